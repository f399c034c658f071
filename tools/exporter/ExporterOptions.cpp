// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ExporterOptions.h"

#include "ModemMetrics.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <cstdio>

namespace Exporter {

namespace {

// Turns the exporter's argument list into checked settings, or into an exit code when the program
// should stop at once. The work runs in stages: Qt splits the arguments, stray words are refused,
// help and version are answered, and then the values are checked in turn, so the first problem
// found is the one reported. Errors go to stderr and requested text to stdout. The returned
// options are meant for use only if the exit code was left untouched, so a caller has to preset it
// to something other than 0 and 2.
QString description()
{
    QString text = QStringLiteral(
        "Serves the values of every modem ModemManager manages, and of the AT ports given, as Prometheus "
        "metrics. Each modem is labelled modem=\"ID\": ModemManager's DeviceIdentifier (the same when the modem "
        "is plugged in again), or for an AT port \"imei-\" and a hash of its IMEI. A value the modem does not "
        "report is absent, never 0; a modem whose source has no current state serves only modem_up 0 and "
        "modem_problem.\n\nMetrics:\n");
    // The three-argument arg() fills all places in one pass, so a percent sign and digit inside a
    // metric's help text is not taken for another placeholder.
    for (const MetricDescription &d : metricDescriptions())
        text += QStringLiteral("  %1{%2}\n      %3\n").arg(d.name, d.labels, d.help);
    // buildInfo() makes this family apart from the metric table, so its name and labels have to be
    // kept in step here by hand.
    text += QStringLiteral("  diagnosis_exporter_build_info{qt_version, version}\n      1 for the exporter's build\n");
    return text;
}

void print(FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text), stream);
    std::fflush(stream);
}

} // namespace

QString checkListenAddress(const QString &address)
{
    // A host outside brackets may not contain a colon, which keeps the port separator unambiguous:
    // [::1]:9898 matches, ::1:9898 does not. Only the form is checked; the name is not resolved.
    static const QRegularExpression form(QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9.-]+):([0-9]{1,5})$"));
    const QRegularExpressionMatch match = form.match(address);
    if (!match.hasMatch())
        return QStringLiteral("--listen %1: expected HOST:PORT, for example 127.0.0.1:9898").arg(address);
    // The pattern allows at most five digits, so the conversion cannot overflow; 0 and 70000 get
    // this far and fail the range check.
    const int port = match.captured(2).toInt();
    if (port < 1 || port > 65535)
        return QStringLiteral("--listen %1: the port is 1 to 65535").arg(address);
    return QString();
}

ExporterOptions parseOptions(const QStringList &arguments, int *exitCode)
{
    // The initial member values double as the parser's defaults below, so value() yields them for
    // an option not given and they pass through the same checks.
    ExporterOptions options;
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and the metrics."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Shows the version."));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Serves /metrics on ADDRESS (default 127.0.0.1:9898: the local "
                                                   "machine only; 0.0.0.0:9898 for every interface)."),
                                    QStringLiteral("ADDRESS"), options.listenAddress);
    const QCommandLineOption textfile(QStringLiteral("textfile"),
                                      QStringLiteral("Writes DIR/diagnosis.prom for node_exporter's textfile collector "
                                                     "instead of serving HTTP (atomically: a temporary file renamed "
                                                     "into place)."),
                                      QStringLiteral("DIR"));
    const QCommandLineOption interval(QStringLiteral("interval"),
                                      QStringLiteral("Seconds between two writes of --textfile (default 15)."),
                                      QStringLiteral("SECONDS"), QString::number(options.textfileIntervalSeconds));
    const QCommandLineOption at(QStringLiteral("at"),
                                QStringLiteral("Also reads the modem on AT port PORT: a device path (/dev/ttyUSB2) or "
                                               "unix:SOCKET. Repeatable."),
                                QStringLiteral("PORT"));
    const QCommandLineOption noManager(QStringLiteral("no-modemmanager"),
                                       QStringLiteral("Reads only the --at ports, not ModemManager's modems."));
    const QCommandLineOption identity(QStringLiteral("expose-identity"),
                                      QStringLiteral("Also serves IMEI, IMSI, ICCID and the own number "
                                                     "(modem_identity_info); personal data, off by default."));
    for (const QCommandLineOption &option : {help, version, listen, textfile, interval, at, noManager, identity})
        parser.addOption(option);

    // Hands back the options as filled so far; the exit code of 2 is what tells the caller to
    // stop.
    const auto refuse = [&](const QString &message) {
        print(stderr, QStringLiteral("diagnosis-exporter: %1\n").arg(message));
        *exitCode = 2;
        return options;
    };
    // parse() reports failure to the caller, where process() would end the program itself. An
    // unknown option is refused here even when --help is also given.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
    if (parser.isSet(help)) {
        print(stdout, parser.helpText());
        *exitCode = 0;
        return options;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("diagnosis-exporter %1\n").arg(QLatin1String(DIAG_EXPORTER_VERSION)));
        *exitCode = 0;
        return options;
    }
    options.listenAddress = parser.value(listen);
    const QString listenProblem = checkListenAddress(options.listenAddress);
    if (!listenProblem.isEmpty())
        return refuse(listenProblem);
    options.textfileDirectory = parser.value(textfile);
    bool ok = false;
    // Text that is no integer, or one too large for int, clears ok. The range is checked even
    // without --textfile.
    options.textfileIntervalSeconds = parser.value(interval).toInt(&ok);
    if (!ok || options.textfileIntervalSeconds < 1 || options.textfileIntervalSeconds > 86400)
        return refuse(QStringLiteral("--interval %1: expected seconds from 1 to 86400").arg(parser.value(interval)));
    // Holds one entry for each --at, in the order given, repeats included; empty when there is
    // none.
    options.atPorts = parser.values(at);
    for (const QString &port : options.atPorts) {
        if (port.isEmpty() || port == QLatin1String("unix:"))
            return refuse(QStringLiteral("--at: expected a device path or unix:SOCKET"));
    }
    options.watchModemManager = !parser.isSet(noManager);
    options.exposeIdentity = parser.isSet(identity);
    // Without ModemManager and without a port there would be nothing to read.
    if (!options.watchModemManager && options.atPorts.isEmpty())
        return refuse(QStringLiteral("--no-modemmanager needs at least one --at PORT"));
    return options;
}

} // namespace Exporter
