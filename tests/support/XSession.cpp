// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "XSession.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QMargins>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace {

// Runs a virtual X server, optionally with a window manager, and looks at its windows through
// command-line tools. start() brings up the server, learns its display number and only then starts
// the clients, since run() and clientEnvironment() hand that display on. Window ids from
// windowsTitled() feed the geometry methods. This helper ends a process and deletes it, leaving a
// null pointer, so stop() can be called repeatedly and after a start that got only halfway.
void stopProcess(std::unique_ptr<QProcess> &process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    process.reset();
}

// Reads the first whole number after the label and a colon, with an optional minus for windows
// placed left of or above the screen: "Width: 640" gives 640. A label that is not found gives 0.
int number(const QString &text, const char *label)
{
    const QRegularExpression pattern(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(label)));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

}

XSession::~XSession()
{
    stop();
}

void XSession::isolateClient(QProcessEnvironment &env)
{
    // An address no bus can be reached at, so the client stays away from the desktop session of
    // whoever runs the tests.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
}

QProcessEnvironment XSession::clientEnvironment(const QString &home) const
{
    // Starts from the test's own environment, so PATH and library settings stay. What would tie
    // the client to the real desktop or change its language is then removed or replaced.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"WAYLAND_DISPLAY", "QT_LOGGING_RULES", "LANGUAGE", "LANG", "LC_MESSAGES", "XAUTHORITY"})
        env.remove(QLatin1String(name));
    // LC_ALL outranks the other locale variables, which gives the same untranslated texts and
    // number formats on every machine.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    isolateClient(env);
    return env;
}

std::unique_ptr<QProcess> XSession::startHost(const QString &home, const QStringList &arguments, int timeoutMs) const
{
    auto host = std::make_unique<QProcess>();
    host->setProcessEnvironment(clientEnvironment(home));
    // Both outputs arrive in one stream in the order they were written, so the caller reads only
    // standard output.
    host->setProcessChannelMode(QProcess::MergedChannels);
    host->start(buildBaseDir() + QStringLiteral("/bin/diagnosis-host"),
                arguments + QStringList{QStringLiteral("--close-after-ms"), QStringLiteral("120000")});
    // On failure the process object is deleted on return. On success the caller owns it and can
    // end it with stopProgram().
    if (!host->waitForStarted(timeoutMs))
        return nullptr;
    return host;
}

void XSession::stopProgram(QProcess *process)
{
    // Unlike the helper above, this leaves the object alone, so the caller can still read its
    // output and exit code.
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
}

QStringList XSession::missingPrograms(bool windowManager)
{
    QStringList programs{QStringLiteral("Xvfb"), QStringLiteral("xdotool"), QStringLiteral("xwininfo"),
                         QStringLiteral("xprop")};
    if (windowManager)
        programs.append(QStringLiteral("openbox"));
    QStringList missing;
    for (const QString &program : programs) {
        // Looks along the PATH of the test process; an empty result of the method means that
        // everything needed is there.
        if (QStandardPaths::findExecutable(program).isEmpty())
            missing.append(program);
    }
    return missing;
}

bool XSession::fail(const QString &error)
{
    // The message is stored before stop() deletes the processes it may have been taken from.
    m_error = error;
    stop();
    return false;
}

bool XSession::start(const QSize &screen, bool windowManager, int dpi)
{
    m_screen = screen;
    m_server.reset(new QProcess);
    // -displayfd: the server picks a free display and writes its number on standard output.
    QStringList arguments{QStringLiteral("-displayfd"),
                          QStringLiteral("1"),
                          QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"),
                          QStringLiteral("-screen"),
                          QStringLiteral("0"),
                          QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())};
    // The resource below lives on the root window: the server must keep it when its last
    // client goes.
    if (dpi > 0)
        arguments << QStringLiteral("-dpi") << QString::number(dpi) << QStringLiteral("-noreset");
    m_server->start(QStringLiteral("Xvfb"), arguments);
    if (!m_server->waitForStarted(10000))
        return fail(QStringLiteral("Xvfb did not start: %1").arg(m_server->errorString()));
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    // Waits for the line end and not just for data, because a number such as 12 could arrive in
    // two pieces. The short waits let the loop notice a server that has ended well before the 15 s
    // are over.
    while (!out.contains('\n') && timer.elapsed() < 15000 && m_server->state() == QProcess::Running) {
        m_server->waitForReadyRead(500);
        out += m_server->readAllStandardOutput();
    }
    if (!out.contains('\n'))
        return fail(
            QStringLiteral("Xvfb gave no display: %1").arg(QString::fromLocal8Bit(m_server->readAllStandardError())));
    // A server that wrote 99 and a line end gives ":99", the form DISPLAY takes.
    m_display = QLatin1Char(':') + QString::fromLatin1(out.trimmed());
    // Qt takes the logical DPI from Xft.dpi (a desktop sets it; Qt 6 ignores the server's -dpi).
    if (dpi > 0
        && run(QStringLiteral("xprop"),
               {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("RESOURCE_MANAGER"), QStringLiteral("8s"),
                QStringLiteral("-set"), QStringLiteral("RESOURCE_MANAGER"), QStringLiteral("Xft.dpi:\t%1\n").arg(dpi)})
               .isNull())
        return fail(QStringLiteral("cannot set Xft.dpi on %1").arg(m_display));

    // A loaded machine has seen openbox give up at start-up now and then; a second one is
    // started before the session counts as failed.
    for (int attempt = 1; windowManager; ++attempt) {
        // An empty text means success. A first failure leads to one more try and a second one ends
        // the session; without a window manager the loop body is not entered at all.
        const QString problem = startWindowManager();
        if (problem.isEmpty())
            break;
        if (attempt == 2)
            return fail(problem);
    }
    return true;
}

QString XSession::startWindowManager()
{
    // Replaces the object of a failed first attempt, so each attempt starts with a fresh process.
    m_windowManager.reset(new QProcess);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    m_windowManager->setProcessEnvironment(env);
    // Error messages of openbox go straight to the test's own standard error and appear in its
    // log.
    m_windowManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_windowManager->waitForStarted(10000))
        return QStringLiteral("openbox did not start: %1").arg(m_windowManager->errorString());
    // Running once it announces itself on the root window.
    QElapsedTimer timer;
    timer.start();
    // A failed xprop call gives a null string, which contains nothing, so it counts as not ready
    // and is repeated.
    while (!run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains(QLatin1String("window id"))) {
        if (m_windowManager->state() != QProcess::Running) {
            // The exit code has to be read before stopProcess deletes the process object.
            const QString problem = QStringLiteral("openbox ended (exit %1) before it took over the screen")
                                        .arg(m_windowManager->exitCode());
            stopProcess(m_windowManager);
            return problem;
        }
        if (timer.elapsed() > 15000) {
            stopProcess(m_windowManager);
            return QStringLiteral("openbox did not take over the screen within 15 s");
        }
        QThread::msleep(50);
    }
    return QString();
}

void XSession::stop()
{
    // The window manager is a client of the server, so it goes first and can end in good order.
    stopProcess(m_windowManager);
    stopProcess(m_server);
}

QString XSession::run(const QString &program, const QStringList &arguments, int timeoutMs) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // A null string stands for failure throughout: a program that could not start, ran too long,
    // crashed or returned a code other than 0. Callers use isNull() to tell that from success
    // without output.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return QString();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    // Success with no output is an empty, not a null, string.
    return out.isNull() ? QStringLiteral("") : out;
}

QStringList XSession::windowsTitled(const QString &title) const
{
    // xdotool takes a regular expression that matches anywhere in a name. Escaping and anchoring
    // make it the exact title, so "Log (1)" finds neither "Log 1" nor "Log (1) copy".
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    // A failed search gives a null string, which splits into an empty list, the same as no window
    // found.
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QRect XSession::clientGeometry(const QString &window) const
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    if (info.isEmpty())
        return QRect();
    // Position and size of the window without its frame, in screen coordinates. If the size is
    // missing from the output, width and height are 0 and the rectangle is invalid, which
    // frameGeometry() checks for.
    return QRect(number(info, "Absolute upper-left X"), number(info, "Absolute upper-left Y"), number(info, "Width"),
                 number(info, "Height"));
}

QMargins XSession::frameExtents(const QString &window) const
{
    const QString info =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)")).match(info);
    // A window without the property, as when no window manager runs, has no frame and gets margins
    // of 0.
    if (!match.hasMatch())
        return QMargins();
    // left, right, top, bottom
    return QMargins(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(2).toInt(),
                    match.captured(4).toInt());
}

QRect XSession::frameGeometry(const QString &window) const
{
    const QRect client = clientGeometry(window);
    // The frame grows the client area outwards: a client at 101,120 of size 640x480 with margins
    // left 1, top 20, right 1 and bottom 5 gives a frame at 100,100 of size 642x505.
    return client.isValid() ? client.marginsAdded(frameExtents(window)) : QRect();
}
