// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// diagnosis-host: the demo connection manager around the diagnostics plug-in.

#include "HostOptions.h"
#include "HostStyle.h"
#include "OffScreenWindows.h"
#include "StopSignals.h"
#include "PluginHost.h"
#include "TraceLog.h"

#include <QtCompat.h>
#include <ZemoSimulator.h>

#include <QApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

void print(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

int failWith(int code, QString message)
{
    message.replace(QLatin1Char('\n'), QLatin1String("; "));
    print(stderr, QStringLiteral("diagnosis-host: %1\n").arg(message));
    return code;
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool connectsTo(const QByteArray &path, bool abstract)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int offset = abstract ? 1 : 0;
    if (path.size() + offset >= int(sizeof(address.sun_path))) {
        ::close(fd);
        return false;
    }
    std::memcpy(address.sun_path + offset, path.constData(), size_t(path.size()));
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), length) == 0;
    ::close(fd);
    return connected;
}

// A local X display (":N" or "unix:N") whose server is gone. Qt would abort on it with its own
// advice; remote displays and other platforms are left to Qt.
bool isStaleLocalXDisplay()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    const QString display = qEnvironmentVariable("DISPLAY");
    const QRegularExpressionMatch local =
        QRegularExpression(QStringLiteral("^(?:unix)?:(\\d+)(?:\\.\\d+)?$")).match(display);
    if (!local.hasMatch())
        return false;
    const QByteArray socketPath = "/tmp/.X11-unix/X" + local.captured(1).toLatin1();
    return !connectsTo(socketPath, true) && !connectsTo(socketPath, false);
}

}

int main(int argc, char *argv[])
{
    // Past the file-size limit (ulimit -f) a write then fails with EFBIG and is reported like a
    // full disk, instead of the signal ending the host mid-write.
    std::signal(SIGXFSZ, SIG_IGN);

    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments.append(QString::fromLocal8Bit(argv[i]));
    const bool headless = wantsHeadlessRun(rawArguments);

    // The headless modes (and --help) need no display: they run on a platform of their own, so a
    // stale DISPLAY cannot abort them. Without a display Qt would abort on its default platform.
    // A run that draws no picture (an export, a record, a log, --help) takes the minimal
    // platform, which reads no font configuration (a quarter of such a run); a picture is drawn
    // on the offscreen platform. A platform the user chose is left alone.
    bool offscreenByDefault = false;
    bool staleDisplay = false;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        staleDisplay = !headless && isStaleLocalXDisplay();
        if (headless || !hasDisplay() || staleDisplay) {
            qputenv("QT_QPA_PLATFORM", headless && !wantsPicture(rawArguments) ? "minimal" : "offscreen");
            offscreenByDefault = !hasDisplay();
        }
    }
    // One line on standard error is the whole report of a failure: Qt's own warnings (such as
    // the one about XDG_RUNTIME_DIR) stay quiet until the command line is accepted, and for
    // the whole of a headless run. QT_LOGGING_RULES brings them and the plug-in's trace back.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));

    // A live source's module (libmm-glib, Qt Serial Port) loads while Qt starts; a run that only
    // prints its help or version reads no modem.
    if (!wantsOnlyText(rawArguments))
        ZemoSim::preloadSource(modemNamedIn(rawArguments));
    // The host reads no call log: a long --signal-log or a window left open keeps none.
    ZemoSim::setCallLogLimit(0);

    QtCompat::enableHighDpiScaling();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("diagnosis-host"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DIAG_HOST_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.diagnosisplugin.Diagnosis"));
    QApplication::setFont(HostStyle::font());

    const ParsedCommandLine commandLine = parseCommandLine(QCoreApplication::arguments());
    switch (commandLine.outcome) {
    case ParsedCommandLine::Error:
        return failWith(HostExit::Usage, commandLine.error + QStringLiteral(" (see --help)"));
    case ParsedCommandLine::ShowHelp:
    case ParsedCommandLine::ShowVersion:
        print(stdout, commandLine.text);
        return HostExit::Ok;
    case ParsedCommandLine::Run:
        break;
    }
    const HostOptions &options = commandLine.options;
    if (!options.headless() || options.trace)
        QLoggingCategory::setFilterRules(QString());
    if (!options.headless() && offscreenByDefault)
        return failWith(HostExit::Failed,
                        QStringLiteral("no display (DISPLAY and WAYLAND_DISPLAY are unset): "
                                       "use --export FILE or --screenshot FILE, or run under a display"));
    if (!options.headless() && staleDisplay)
        return failWith(HostExit::Failed,
                        QStringLiteral("no X server at DISPLAY %1: use --export FILE or --screenshot FILE, "
                                       "or run under a display")
                            .arg(qEnvironmentVariable("DISPLAY")));

    // The window's trace fills a log, not the terminal the user started it from.
    if (!options.headless() && !options.trace) {
        const QString reason = TraceLog::install();
        if (!reason.isEmpty())
            print(stderr,
                  QStringLiteral("diagnosis-host: the trace is not kept (%1); --trace shows it here\n").arg(reason));
    }

    OffScreenWindows offScreen;
    if (options.drawsNothing()) {
        app.installEventFilter(&offScreen);
        // Texts nobody sees are measured without shaping them (a third of making the window).
        QFont font = QApplication::font();
        font.setStyleStrategy(QFont::PreferNoShaping);
        QApplication::setFont(font);
    }

    const StopSignals stopSignals;
    int code = HostExit::Ok;
    QString error;
    QString output;
    {
        PluginHost host(options);
        if (host.start()) {
            code = host.exec();
            output = host.output();
            error = host.error().isEmpty() ? QStringLiteral("failed") : host.error();
        } else {
            code = host.exitCode();
            error = host.error();
        }
    }
    // Stopped by a signal: everything is let go of by now; the process ends as the signal says.
    StopSignals::endAsReceived();
    print(stdout, output);
    if (code != HostExit::Ok)
        return failWith(code, error);
    return code;
}
