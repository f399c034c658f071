// diagnosis-host: the demo connection manager around the diagnostics plug-in.

#include "HostOptions.h"
#include "HostStyle.h"
#include "PluginHost.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QStringList>

#include <csignal>
#include <cstdio>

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

    // Without a display Qt would abort on its default platform; the offscreen one serves the
    // headless modes (and --help). A platform the user chose is left alone.
    bool offscreenByDefault = false;
    if (!hasDisplay() && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        offscreenByDefault = true;
    }
    if (headless) {
        // One line on standard error is the whole report of a headless run; QT_LOGGING_RULES
        // brings the plug-in's trace back.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
        // The file dialog is answered by the host, which needs Qt's own dialog for that.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("diagnosis-host"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DIAG_HOST_VERSION));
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
    if (!options.headless() && offscreenByDefault)
        return failWith(HostExit::Failed,
                        QStringLiteral("no display (DISPLAY and WAYLAND_DISPLAY are unset): "
                                       "use --export FILE or --screenshot FILE, or run under a display"));

    PluginHost host(options);
    if (!host.start())
        return failWith(host.exitCode(), host.error());
    const int code = host.exec();
    print(stdout, host.output());
    if (code != HostExit::Ok)
        return failWith(code, host.error().isEmpty() ? QStringLiteral("failed") : host.error());
    return code;
}
