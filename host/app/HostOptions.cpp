// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HostOptions.h"

#include "TraceLog.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <initializer_list>

namespace {

// Turns the host's command line into options, in two separate ways. parseCommandLine() reads it
// through QCommandLineParser, checks values and combinations, and returns filled options, a help
// or version text, or the first error found; it prints nothing and does not end the process.
// modemNamedIn() and the wants...() functions scan the raw argument list instead, so they work
// without a parser and also on a line that parseCommandLine() would refuse. The option names stand
// in both places: renaming one means changing the scans too.
bool readCount(const QString &text, int *value)
{
    bool ok = false;
    // toInt() clears ok for empty text, for trailing letters such as "10s" and for a number too
    // large for int. Zero passes; callers that need at least 1 test for it themselves.
    const int number = text.toInt(&ok);
    // On failure *value stays untouched, so an option's default is not overwritten by a bad text.
    if (!ok || number < 0)
        return false;
    *value = number;
    return true;
}

// Whether one of the options is given ("--export", "-export", "--export=FILE"), before "--".
bool namesOneOf(const QStringList &arguments, std::initializer_list<const char *> options)
{
    for (const QString &argument : arguments) {
        // What follows "--" is no option, whatever it looks like.
        if (argument == QLatin1String("--"))
            break;
        QString name = argument;
        while (name.startsWith(QLatin1Char('-')))
            name.remove(0, 1);
        // Cuts the value off at the first "=": "--export=a=b.txt" has become "export=a=b.txt" and
        // is compared as "export".
        name = name.section(QLatin1Char('='), 0, 0);
        if (!argument.startsWith(QLatin1Char('-')))
            continue;
        for (const char *option : options) {
            if (name == QLatin1String(option))
                return true;
        }
    }
    return false;
}

}

// The checks run in a fixed order and stop at the first failure, so one error is reported even
// when several things are wrong. The outcome is assigned only for help, version and errors; a good
// line leaves it at its initial value.
ParsedCommandLine parseCommandLine(const QStringList &arguments)
{
    ParsedCommandLine result;
    // A reference into result: what is stored here travels with it, also the options read before
    // an error.
    HostOptions &options = result.options;

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Demo connection manager that loads the diagnostics plug-in on a simulated or a real modem.\n"
                       "\n"
                       "Exit codes: 0 success, 1 failure (one line on standard error), 2 bad command line,\n"
                       "3 --tab names a page the window does not have. Stopped by SIGINT, SIGTERM or SIGHUP,\n"
                       "it first lets go of the modem (its port and lock file) and the plug-in, then ends as\n"
                       "the signal ends a process.\n"
                       "In the window the trace of the plug-in and the device library goes to\n"
                       "%1\n"
                       "(the one before it to trace.log.old), errors to standard error; --trace prints the\n"
                       "trace on standard error instead. Headless runs keep it quiet unless --trace or\n"
                       "QT_LOGGING_RULES=\"default.debug=true\" asks for it.")
            .arg(TraceLog::defaultPath()));
    // These two calls add their options to the parser themselves, which is why help and version
    // are absent from the list given to addOption() below.
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // No option here is given a default value: value() returns an empty string for one not on the
    // line, and the defaults named in the help texts have to be kept in step with HostOptions by
    // hand.
    const QCommandLineOption modem(
        QStringLiteral("modem"),
        QStringLiteral("Modem profile: a JSON file, or the name of a shipped profile in <base>/profiles "
                       "(wcdma, lte, td-scdma, cdma, 5g-nsa, 5g-sa, no-device). A real modem: at:PORT (its AT port, "
                       "e.g. at:/dev/ttyUSB2, or at:unix:SOCKET), modemmanager (the first modem "
                       "ModemManager manages) or modemmanager:N (index N, or that IMEI). Default: wcdma."),
        QStringLiteral("PROFILE"));
    const QCommandLineOption record(
        QStringLiteral("record"),
        QStringLiteral("Write the modem's current state as a profile file, which --modem FILE replays; "
                       "alone, exit once it is written. A real modem is read whole first."),
        QStringLiteral("FILE"));
    const QCommandLineOption readyTimeout(
        QStringLiteral("ready-timeout"),
        QStringLiteral("How long --export, --screenshot and --record wait for a real modem to be read "
                       "whole (default 20000)."),
        QStringLiteral("MS"));
    const QCommandLineOption baseDir(
        QStringLiteral("base-dir"),
        QStringLiteral("Base directory the plug-in reads its configuration from "
                       "(DIR/plugins/DiagnosisPlugin/DiagnosisConfig.xml, DIR/settings.ini). The plug-in "
                       "library, translations and profiles are taken from DIR when it has them, else from "
                       "the host's own tree. Default: the host's own tree."),
        QStringLiteral("DIR"));
    const QCommandLineOption lang(
        QStringLiteral("lang"),
        QStringLiteral("Translation to load (en, de). Default: from the locale, falling back to en."),
        QStringLiteral("CODE"));
    // Without a value name the option is a plain switch; the parser refuses "--rtl=1".
    const QCommandLineOption rtl(QStringLiteral("rtl"), QStringLiteral("Right-to-left layout direction."));
    const QCommandLineOption trace(QStringLiteral("trace"),
                                   QStringLiteral("The trace of the plug-in and the device library on standard error, "
                                                  "not in the log file (see above)."));
    const QCommandLineOption exportFile(
        QStringLiteral("export"),
        QStringLiteral("Headless: open the diagnostics window, press Save, answer the file dialog with "
                       "FILE, print the message the plug-in shows and exit (0 when FILE was written)."),
        QStringLiteral("FILE"));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Headless: open the diagnostics window, make page --tab current, save a PNG of the "
                       "window to FILE and exit."),
        QStringLiteral("FILE"));
    const QCommandLineOption tab(
        QStringLiteral("tab"),
        QStringLiteral("Page for --screenshot, counted from 0 (default 0; the CDMA window has one page)."),
        QStringLiteral("N"));
    const QCommandLineOption closeAfter(
        QStringLiteral("close-after-ms"),
        QStringLiteral("Test aid: close the host window MS milliseconds after start-up, as the user would."),
        QStringLiteral("MS"));
    const QCommandLineOption signalLog(
        QStringLiteral("signal-log"),
        QStringLiteral("Headless: write the signal values to FILE as CSV (- for standard output), one row per "
                       "--interval for --duration seconds, each row flushed as it is written. A real modem "
                       "is read whole first."),
        QStringLiteral("FILE"));
    const QCommandLineOption signalPng(
        QStringLiteral("signal-png"),
        QStringLiteral("Headless: write a PNG of the signal window to FILE at once (a file that cannot be "
                       "written ends the run there), sample the signal every --interval for --duration "
                       "seconds, then write the picture with the last sample over it (also together with "
                       "--signal-log)."),
        QStringLiteral("FILE"));
    const QCommandLineOption signalView(
        QStringLiteral("signal-view"),
        QStringLiteral("Open the signal window at start-up too (Tools > Signal..., Ctrl+G)."));
    const QCommandLineOption duration(QStringLiteral("duration"),
                                      QStringLiteral("How long --signal-log and --signal-png sample, in seconds."),
                                      QStringLiteral("SECONDS"));
    const QCommandLineOption interval(QStringLiteral("interval"),
                                      QStringLiteral("Time between two --signal-log rows (default 1000)."),
                                      QStringLiteral("MS"));
    // An option missing from this list would be rejected by parse() as unknown. The help text
    // shows the options in this order.
    for (const QCommandLineOption &option :
         {modem, record, readyTimeout, baseDir, lang, rtl, trace, exportFile, screenshot, tab, closeAfter, signalLog,
          signalPng, signalView, duration, interval})
        parser.addOption(option);

    // Captures result by reference and returns a copy of it, so that each check below can leave
    // with a single return.
    const auto fail = [&](const QString &error) {
        result.outcome = ParsedCommandLine::Error;
        result.error = error;
        return result;
    };

    // parse() only reports, where process() would print the message and exit by itself. An unknown
    // option fails here even when --help is given too.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Answered before the values are checked: "--help --tab x" shows the help, not an error about
    // the page.
    if (parser.isSet(help)) {
        result.outcome = ParsedCommandLine::ShowHelp;
        result.text = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.outcome = ParsedCommandLine::ShowVersion;
        result.text = QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()
                      + QLatin1Char('\n');
        return result;
    }
    // The host takes no bare arguments, so a profile name without --modem is refused, and so is
    // whatever follows "--".
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));

    // Assigned only when given, since value() would otherwise replace the default profile with an
    // empty string.
    if (parser.isSet(modem))
        options.modem = parser.value(modem);
    if (options.modem.isEmpty())
        return fail(QStringLiteral("--modem needs a profile name or file"));
    options.baseDir = parser.value(baseDir);
    // An empty value is an error only if the option was given ("--base-dir="); when it is absent,
    // the empty string stands for the default. The checks of --lang and the file names follow the
    // same pattern.
    if (parser.isSet(baseDir) && options.baseDir.isEmpty())
        return fail(QStringLiteral("--base-dir needs a directory"));
    options.lang = parser.value(lang);
    if (parser.isSet(lang) && options.lang.isEmpty())
        return fail(QStringLiteral("--lang needs a language code"));
    options.rtl = parser.isSet(rtl);
    options.trace = parser.isSet(trace);
    options.exportFile = parser.value(exportFile);
    options.screenshotFile = parser.value(screenshot);
    if ((parser.isSet(exportFile) && options.exportFile.isEmpty())
        || (parser.isSet(screenshot) && options.screenshotFile.isEmpty()))
        return fail(QStringLiteral("--export and --screenshot need a file name"));
    if (parser.isSet(exportFile) && parser.isSet(screenshot))
        return fail(QStringLiteral("--export and --screenshot cannot be combined"));
    options.recordFile = parser.value(record);
    if (parser.isSet(record) && options.recordFile.isEmpty())
        return fail(QStringLiteral("--record needs a file name"));
    // readCount() writes straight into the options, so the default timeout remains when the option
    // is absent. 0 is accepted.
    if (parser.isSet(readyTimeout) && !readCount(parser.value(readyTimeout), &options.readyTimeoutMs))
        return fail(
            QStringLiteral("--ready-timeout needs a number of milliseconds, not '%1'").arg(parser.value(readyTimeout)));
    if (parser.isSet(tab)) {
        if (!parser.isSet(screenshot))
            return fail(QStringLiteral("--tab only applies to --screenshot"));
        // Only the lower bound can be checked here. Whether the window has that page is known once
        // it is open: screenshotDiagnostics() then fails with NoSuchPage.
        if (!readCount(parser.value(tab), &options.tab))
            return fail(QStringLiteral("--tab needs a page number from 0, not '%1'").arg(parser.value(tab)));
    }
    options.signalLogFile = parser.value(signalLog);
    options.signalPngFile = parser.value(signalPng);
    options.signalView = parser.isSet(signalView);
    if (parser.isSet(signalLog) && options.signalLogFile.isEmpty())
        return fail(QStringLiteral("--signal-log needs a file name (- for standard output)"));
    // "-" means standard output for --signal-log only; a picture needs a real file name.
    if (parser.isSet(signalPng) && (options.signalPngFile.isEmpty() || options.signalPngFile == QLatin1String("-")))
        return fail(QStringLiteral("--signal-png needs a file name"));
    if (options.signalLog()) {
        // With both signal options given, the messages name --signal-log.
        const QString which = parser.isSet(signalLog) ? QStringLiteral("--signal-log") : QStringLiteral("--signal-png");
        if (parser.isSet(exportFile) || parser.isSet(screenshot))
            return fail(QStringLiteral("%1 cannot be combined with --export or --screenshot").arg(which));
        // The duration has no usable default and must be given; --interval may be left out.
        if (!parser.isSet(duration))
            return fail(QStringLiteral("%1 needs --duration SECONDS").arg(which));
    } else if (parser.isSet(duration) || parser.isSet(interval)) {
        return fail(QStringLiteral("--duration and --interval only apply to --signal-log and --signal-png"));
    }
    // readCount() lets 0 through, hence the second test: "0", "-5" and "1m" all end in this error.
    // The order matters, as signalDurationS holds the given number only after readCount() has
    // succeeded.
    if (parser.isSet(duration)
        && (!readCount(parser.value(duration), &options.signalDurationS) || options.signalDurationS == 0))
        return fail(
            QStringLiteral("--duration needs a number of seconds from 1, not '%1'").arg(parser.value(duration)));
    if (parser.isSet(interval)
        && (!readCount(parser.value(interval), &options.signalIntervalMs) || options.signalIntervalMs == 0))
        return fail(
            QStringLiteral("--interval needs a number of milliseconds from 1, not '%1'").arg(parser.value(interval)));
    if (parser.isSet(closeAfter)) {
        // Unlike the duration and the interval, 0 is allowed here.
        if (!readCount(parser.value(closeAfter), &options.closeAfterMs))
            return fail(QStringLiteral("--close-after-ms needs a number of milliseconds, not '%1'")
                            .arg(parser.value(closeAfter)));
    }
    return result;
}

// Finds the modem without parsing the rest. The result is null when --modem is not given: the
// default profile is not filled in here. With several, the last one wins, as it does with the
// parser's value().
QString modemNamedIn(const QStringList &arguments)
{
    QString modem;
    // Starts at 1 because the first argument is the program's name.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        // ++i steps over the value, so it is not looked at as an option itself. A final "--modem"
        // with nothing after it is passed over here; parseCommandLine() reports it.
        if (argument == QLatin1String("--modem") && i + 1 < arguments.size())
            modem = arguments.at(++i);
        else if (argument.startsWith(QLatin1String("--modem=")))
            modem = argument.mid(8);
    }
    return modem;
}

// Help and version count as headless too, since they open no window. --signal-view and --tab do
// not make a run headless by themselves.
bool wantsHeadlessRun(const QStringList &arguments)
{
    return namesOneOf(arguments, {"export", "screenshot", "record", "signal-log", "signal-png"})
           || wantsOnlyText(arguments);
}

// The headless runs whose result is an image of a window; --export, --record and --signal-log
// write data instead.
bool wantsPicture(const QStringList &arguments)
{
    return namesOneOf(arguments, {"screenshot", "signal-png"});
}

// Lists the short forms as well, because namesOneOf() compares whole names after removing the
// dashes: "-h" becomes "h", which would not match "help".
bool wantsOnlyText(const QStringList &arguments)
{
    return namesOneOf(arguments, {"help", "h", "help-all", "version", "v"});
}
