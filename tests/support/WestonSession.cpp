// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "WestonSession.h"
#include "XSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace {

// Runs a headless Weston compositor for a test and observes its windows from outside. start()
// makes a private runtime folder, launches the compositor and polls its scene graph until the
// desktop is up. The folder and this socket name together are the address that toolEnvironment()
// gives the helper programs and clientEnvironment() builds on for the program under test.
// topLevelWindows() and screenshot() each run one helper to its end and read what it leaves. The
// name can be fixed because every session has a folder of its own.
const char socketName[] = "wayland-test";

}

WestonSession::~WestonSession()
{
    stop();
}

QStringList WestonSession::missingPrograms()
{
    QStringList missing;
    for (const char *program : {"weston", "weston-debug", "weston-screenshooter"}) {
        // Searched along PATH; an empty result means that all three were found.
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            missing.append(QLatin1String(program));
    }
    return missing;
}

bool WestonSession::fail(const QString &error)
{
    // Callers build the text from the process, the folder or the log before stop() discards them.
    // Returning false lets start() leave with one statement.
    m_error = error;
    stop();
    return false;
}

bool WestonSession::start(const QSize &output)
{
    // Wayland wants its runtime folder private to the user.
    m_runtime = std::make_unique<QTemporaryDir>();
    if (!m_runtime->isValid())
        return fail(QStringLiteral("no runtime folder: %1").arg(m_runtime->errorString()));
    QFile::setPermissions(m_runtime->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_display = QLatin1String(socketName);
    m_weston = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These name the display of a surrounding desktop session, which the test's compositor must
    // not inherit.
    for (const char *name : {"WAYLAND_DISPLAY", "DISPLAY", "WAYLAND_SOCKET"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
    m_weston->setProcessEnvironment(env);
    m_weston->setProcessChannelMode(QProcess::MergedChannels);
    const QString log = m_runtime->path() + QStringLiteral("/weston.log");
    // The headless backend needs no screen and pixman no graphics hardware. The debug option opens
    // the interface weston-debug connects to, and an idle time of 0 keeps the compositor from
    // going idle during a long test.
    m_weston->start(QStringLiteral("weston"),
                    {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
                     QStringLiteral("--debug"), QStringLiteral("--idle-time=0"),
                     QStringLiteral("--socket=%1").arg(m_display), QStringLiteral("--width=%1").arg(output.width()),
                     QStringLiteral("--height=%1").arg(output.height()), QStringLiteral("--log=%1").arg(log)});
    if (!m_weston->waitForStarted(10000))
        return fail(QStringLiteral("weston did not start: %1").arg(m_weston->errorString()));
    // Ready once its shell has put the background up: the scene graph shows it.
    QElapsedTimer timer;
    timer.start();
    const QString socket = m_runtime->path() + QLatin1Char('/') + m_display;
    // Ends early when weston exits. The time is checked only between rounds, so a weston-debug run
    // begun just before 15 seconds can add up to 5 more.
    while (timer.elapsed() < 15000 && m_weston->state() == QProcess::Running) {
        // Until the socket exists weston-debug has nothing to connect to; its existence alone does
        // not show that the shell has drawn anything.
        if (QFileInfo(socket).exists()) {
            QProcess debug;
            debug.setProcessEnvironment(toolEnvironment());
            debug.start(QStringLiteral("weston-debug"), {QStringLiteral("scene-graph")});
            if (debug.waitForFinished(5000) && debug.readAllStandardOutput().contains("background for output"))
                return true;
        }
        QThread::msleep(100);
    }
    // Read before fail(), because stop() removes the folder the log lies in. The last 2000 bytes
    // are kept, where the latest messages stand.
    QFile file(log);
    file.open(QIODevice::ReadOnly);
    return fail(QStringLiteral("weston did not come up: %1").arg(QString::fromLocal8Bit(file.readAll().right(2000))));
}

void WestonSession::stop()
{
    // The compositor ends before its folder goes, since its socket and log lie in there.
    XSession::stopProgram(m_weston.get());
    m_weston.reset();
    m_runtime.reset();
}

QProcessEnvironment WestonSession::toolEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without DISPLAY no tool can fall back to an X server of the surrounding session.
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_display);
    return env;
}

QProcessEnvironment WestonSession::clientEnvironment(const QString &home) const
{
    QProcessEnvironment env = toolEnvironment();
    // Settings of whoever runs the test that could change the program's language, look or logging.
    for (const char *name : {"QT_LOGGING_RULES", "LANGUAGE", "LANG", "LC_MESSAGES", "XAUTHORITY",
                             "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORMTHEME"})
        env.remove(QLatin1String(name));
    // LC_ALL outranks LANG and the single LC_ variables, so this one value fixes texts and
    // formats.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    // No session bus to autolaunch; the windows' frames drawn by Qt itself.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    return env;
}

// Weston's scene-graph stream, for each view:
//   View 0 (role xdg_toplevel, PID 16033, surface ID 26, top-level window 'Signal' of
//   org.diagnosisplugin.Diagnosis, 0x5631e7990e50):
//           position: (167, 222) -> (1033, 975)
QList<WestonSession::Window> WestonSession::topLevelWindows()
{
    QProcess debug;
    debug.setProcessEnvironment(toolEnvironment());
    debug.start(QStringLiteral("weston-debug"), {QStringLiteral("scene-graph")});
    // A failed query looks the same as having no windows, and m_error is left unchanged.
    if (!debug.waitForFinished(5000))
        return {};
    const QString graph = QString::fromUtf8(debug.readAllStandardOutput());
    // The role picks out application windows and passes over the background. The title is matched
    // greedily up to the last "' of " in its line, so a title with an apostrophe stays whole.
    // Coordinates may be negative, for a window partly beyond the left or top edge.
    static const QRegularExpression view(QStringLiteral(
        "View \\d+ \\(role xdg_toplevel, PID (\\d+), surface ID \\d+, top-level window '(.*)' of "
        "([^,]*), 0x[0-9a-f]+\\):\\s*\\n\\s*position: \\((-?\\d+), (-?\\d+)\\) -> \\((-?\\d+), (-?\\d+)\\)"));
    QList<Window> windows;
    for (auto it = view.globalMatch(graph); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        Window window;
        window.pid = match.captured(1).toLongLong();
        window.title = match.captured(2);
        window.appId = match.captured(3);
        // Weston's second corner lies just outside the window, while QRect's belongs to it, hence
        // the -1. The sample above, (167, 222) to (1033, 975), gives the corner (1032, 974) and a
        // size of 866 by 753.
        window.geometry = QRect(QPoint(match.captured(4).toInt(), match.captured(5).toInt()),
                                QPoint(match.captured(6).toInt() - 1, match.captured(7).toInt() - 1));
        windows.append(window);
    }
    return windows;
}

QString WestonSession::screenshot(const QString &folder)
{
    // The shooter names its picture by the second: the one before goes first.
    QDir dir(folder);
    // Used for clearing and for finding, so every file in the folder that matches is deleted,
    // whoever made it.
    const QStringList pattern{QStringLiteral("wayland-screenshot-*.png")};
    for (const QString &name : dir.entryList(pattern, QDir::Files))
        dir.remove(name);
    QProcess shooter;
    shooter.setProcessEnvironment(toolEnvironment());
    // The shooter gets no file name and writes into its working directory.
    shooter.setWorkingDirectory(folder);
    shooter.setProcessChannelMode(QProcess::MergedChannels);
    shooter.start(QStringLiteral("weston-screenshooter"));
    if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0) {
        m_error = QStringLiteral("weston-screenshooter failed: %1").arg(QString::fromLocal8Bit(shooter.readAll()));
        return QString();
    }
    const QStringList written = dir.entryList(pattern, QDir::Files);
    // After the clearing just one match can be the new picture; with none or several the result is
    // empty and m_error has the count.
    if (written.size() != 1) {
        m_error = QStringLiteral("weston-screenshooter wrote %1 pictures").arg(written.size());
        return QString();
    }
    return dir.filePath(written.first());
}
