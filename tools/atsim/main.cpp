// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// diagnosis-atsim: a modem that answers AT commands from a profile, on a pseudo-terminal or a
// Unix socket. Tests use it as their real modem; users reproduce a modem's replies with it.

#include "AtSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace Exit {
constexpr int Ok = 0;
constexpr int Failed = 1;
constexpr int Usage = 2;
}

// Both ends stay -1 until main fills them with socketpair. The handler writes to end 1 and the
// notifier in main reads from end 0. It is global because a signal handler gets no context
// pointer.
int signalPipe[2] = {-1, -1};

// Passes the signal number itself as one byte, so the reader can tell SIGHUP from the stop
// signals. The three numbers installed in main are small enough to fit a char.
void onSignal(int signal)
{
    const char byte = char(signal);
    // Nothing else is safe in a signal handler; the event loop reads the byte.
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
}

// Answers one control command on standard output. An empty string means success, the same
// convention that control() and reload() results are read by below.
void reply(const QString &error)
{
    const QByteArray line = error.isEmpty() ? QByteArray("ok\n") : "error: " + error.toUtf8() + '\n';
    fwrite(line.constData(), 1, size_t(line.size()), stdout);
    // Standard output is fully buffered when it is a pipe, so without the flush a program driving
    // the simulator could wait for an answer still held in the buffer.
    fflush(stdout);
}

// Returns the exit code instead of exiting, so main can report and leave in one return statement.
int usage(const QString &message)
{
    fprintf(stderr, "diagnosis-atsim: %s\n", qPrintable(message));
    return Exit::Usage;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("diagnosis-atsim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DIAG_ATSIM_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A modem that answers 3GPP TS 27.007 AT commands from a modem profile, on a pseudo-terminal\n"
                       "or a Unix socket. Prints \"ready PATH\" once it serves, then reads control commands on\n"
                       "standard input (set, remove, host, load, reload, unplug, plug, hangup, mute, unmute,\n"
                       "latency, urc, send, garbage, longline, quit; see tools/atsim/README.md), each answered\n"
                       "by \"ok\" or \"error: ...\". SIGHUP re-reads the profile; SIGTERM and SIGINT stop it.\n"
                       "Exit codes: 0 stopped, 1 failure (one line on standard error), 2 bad command line."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption modem(QStringLiteral("modem"),
                                   QStringLiteral("Modem profile: a JSON file or a shipped profile name "
                                                  "(wcdma, lte, td-scdma, cdma, 5g-nsa, 5g-sa, no-device)."),
                                   QStringLiteral("PROFILE"));
    const QCommandLineOption pty(QStringLiteral("pty"),
                                 QStringLiteral("Serve a pseudo-terminal; LINK becomes a symbolic link to it."),
                                 QStringLiteral("LINK"));
    const QCommandLineOption socket(QStringLiteral("socket"),
                                    QStringLiteral("Serve a Unix socket at PATH (absolute), one client at a time."),
                                    QStringLiteral("PATH"));
    const QCommandLineOption latency(QStringLiteral("latency"),
                                     QStringLiteral("Answer each command MS milliseconds after it came (default 0)."),
                                     QStringLiteral("MS"));
    const QCommandLineOption logFile(QStringLiteral("log"),
                                     QStringLiteral("Append every command and reply, time-stamped, to FILE."),
                                     QStringLiteral("FILE"));
    for (const QCommandLineOption &option : {modem, pty, socket, latency, logFile})
        parser.addOption(option);
    // parse() is used rather than process(), which would exit by itself with code 1 on a bad
    // option. The price is that help and version have to be handled by hand below.
    if (!parser.parse(QCoreApplication::arguments()))
        return usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        fputs(qPrintable(parser.helpText()), stdout);
        return Exit::Ok;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        printf("diagnosis-atsim %s\n", DIAG_ATSIM_VERSION);
        return Exit::Ok;
    }
    if (!parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    if (!parser.isSet(modem) || parser.value(modem).isEmpty())
        return usage(QStringLiteral("--modem needs a profile name or file"));
    // Equal flags mean both options were given or neither was, and both cases are refused.
    if (parser.isSet(pty) == parser.isSet(socket))
        return usage(QStringLiteral("give one of --pty LINK and --socket PATH"));

    Sim::AtSimulatorOptions options;
    options.ptyLink = parser.value(pty);
    options.socketPath = parser.value(socket);
    // An option that was not given also yields an empty value, so isSet() is what separates "--pty
    // ''" from a missing --pty.
    if ((parser.isSet(pty) && options.ptyLink.isEmpty()) || (parser.isSet(socket) && options.socketPath.isEmpty()))
        return usage(QStringLiteral("--pty and --socket need a path"));
    if (parser.isSet(latency)) {
        bool ok = false;
        options.latencyMs = parser.value(latency).toInt(&ok);
        // toInt() returns 0 for text such as "abc", which is within the range, so ok must be
        // tested as well. 0 and 60000 pass, -1 and 60001 do not.
        if (!ok || options.latencyMs < 0 || options.latencyMs > 60000)
            return usage(
                QStringLiteral("--latency needs milliseconds from 0 to 60000, not '%1'").arg(parser.value(latency)));
    }
    options.logFile = parser.value(logFile);

    QString error;
    // The build tree keeps the profiles beside bin/; an installed simulator finds them in its data folder.
    const QString programDir = QCoreApplication::applicationDirPath();
    // A program in /x/build/bin gets /x/build/profiles, since cleanPath folds the "..".
    options.profilesDir = QDir::cleanPath(programDir + QStringLiteral("/../profiles"));
#ifdef DIAG_INSTALLED_DATA_FROM_BIN
    if (!QFileInfo(options.profilesDir).isDir())
        options.profilesDir =
            QDir::cleanPath(programDir + QStringLiteral("/" DIAG_INSTALLED_DATA_FROM_BIN "/profiles"));
#endif
    options.profilePath = Sim::resolveProfile(parser.value(modem), options.profilesDir, &error);
    if (options.profilePath.isEmpty()) {
        fprintf(stderr, "diagnosis-atsim: %s\n", qPrintable(error));
        return Exit::Failed;
    }

    // The pair must exist before the handlers are installed, or an early signal would be written
    // to descriptor -1 and lost. SOCK_CLOEXEC keeps both ends out of any program executed from
    // here.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        perror("diagnosis-atsim: socketpair");
        return Exit::Failed;
    }
    struct sigaction action
    {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Lets interrupted calls such as read and write resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    // A client that goes away mid-write must not end the simulator.
    std::signal(SIGPIPE, SIG_IGN);

    // Declared before the notifiers, whose lambdas use it by reference. Locals are destroyed in
    // reverse order, so the notifiers go first.
    Sim::AtSimulator simulator(options);
    if (!simulator.start(&error)) {
        fprintf(stderr, "diagnosis-atsim: %s\n", qPrintable(error));
        return Exit::Failed;
    }
    // Queued, so a quit requested inside control() takes effect only after control has returned
    // and its reply has been printed.
    QObject::connect(&simulator, &Sim::AtSimulator::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    // Takes one byte per activation. The notifier fires again while bytes remain, so signals that
    // arrive close together, or before the event loop runs, are handled in turn.
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
        char signal = 0;
        if (read(signalPipe[0], &signal, 1) != 1)
            return;
        if (signal == SIGHUP) {
            const QString reloadError = simulator.reload();
            // A failed reload is reported on standard error, apart from the control replies on
            // standard output, and the simulator keeps running.
            if (!reloadError.isEmpty())
                fprintf(stderr, "diagnosis-atsim: %s\n", qPrintable(reloadError));
        } else {
            QCoreApplication::quit();
        }
    });

    // Control commands, one a line; at the end of the input the simulator goes on serving.
    QByteArray controlInput;
    QSocketNotifier control(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&control, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // At end of input the descriptor stays readable, so an enabled notifier would fire
            // without pause.
            control.setEnabled(false);
            return;
        }
        // A read can stop in the middle of a line, so the rest is kept for the next one. After
        // "unplug\nplu", unplug runs and "plu" waits until "g\n" arrives.
        controlInput.append(buffer, int(n));
        int end;
        while ((end = controlInput.indexOf('\n')) >= 0) {
            const QByteArray line = controlInput.left(end);
            controlInput.remove(0, end + 1);
            // Blank lines get no answer, so replies match the non-blank lines in number and order.
            if (!line.trimmed().isEmpty())
                reply(simulator.control(line));
        }
    });

    // Printed only after start() has succeeded. Control input is read only once exec() runs, so
    // this line comes before any "ok" or "error".
    printf("ready %s\n", qPrintable(simulator.portPath()));
    fflush(stdout);
    // quit() makes exec() return 0, which equals Exit::Ok.
    return app.exec();
}
