// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// diagnosis-firstpagebench: how long a user waits for the diagnostics window on a slow AT modem.
// Not a test: it prints figures and whether they meet the goal.
//
// The demo host runs whole, as a user starts it (window mode, --modem at:unix:SOCKET), against
// diagnosis-atsim answering each command after a latency. Timed from the host's start: the
// window shown with its first page filled ("ShowWindow: shown"), and the modem read whole (the
// host refreshing the page on screen). The simulator's log gives the commands the first page
// took. Goal: first page <= commands x latency + 10 % + start-up, start-up being the first
// page's time at no latency, and under 0.8 s at 50 ms.

#include "Measure.h"
#include "PrivateRuntimeDir.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const double latencyGoal = 1.10; // of commands x latency
const double absoluteGoalMs = 800;
// Used twice: waitForError gives up when the clock passes it, and the host gets it as
// --close-after-ms.
const int waitMs = 30000;

// The last of the first page's commands, as the simulator logs it.
const QByteArray lastFirstPageCommand = "< AT+GCAP";

// Exit status 2 means that nothing could be judged, apart from main's 1 for a missed goal and 0
// for goals met.
int fail(const QString &message)
{
    std::fprintf(stderr, "diagnosis-firstpagebench: %s\n", qPrintable(message));
    return 2;
}

// A child process, stopped by its own pid.
class Child
{
public:
    // Runs before the QProcess member is destroyed, so an early return from runHost or main still
    // ends the child in an orderly way.
    ~Child() { stop(); }
    QProcess process;
    void stop()
    {
        // stop() is called by hand and again by the destructor; the second call ends here.
        if (process.state() == QProcess::NotRunning)
            return;
        // The child gets 5 seconds to end by itself before it is killed. The wait after kill()
        // lets QProcess collect the ended process.
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Reads standard error until it holds text; the time it arrived, or -1.
    qint64 waitForError(const QByteArray &text, const QElapsedTimer &clock)
    {
        // err keeps what earlier calls read, so text that came in together with an earlier match
        // is found at once, without another read.
        while (!err.contains(text)) {
            // The limit is measured on the caller's clock, not from this call: if the window took
            // 12 s to show, the second wait has 18 s left of the 30.
            if (process.state() == QProcess::NotRunning || clock.elapsed() > waitMs)
                return -1;
            // Waits at most 20 ms at a time, so that the process state and the time limit are
            // looked at again between reads.
            process.waitForReadyRead(20);
            err += process.readAllStandardError();
        }
        return clock.nsecsElapsed();
    }
    QByteArray err;
};

// Commands the log took from its line `from` on, up to and including the first page's last.
int firstPageCommands(const QString &log, int from, int *lines)
{
    // A log that cannot be opened leaves *lines untouched, so the caller has to set it beforehand.
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int line = 0, count = 0;
    bool done = false;
    while (!file.atEnd()) {
        const QByteArray text = file.readLine();
        // The increment has to stand first: with done in front, || would skip it after the last
        // first-page command, and *lines would no longer be the length of the whole log.
        if (line++ < from || done)
            continue;
        // Counted before the test for the last command, so that AT+GCAP itself is included.
        if (text.contains(" < "))
            ++count;
        // trimmed() takes off the line ending, which would otherwise keep endsWith from matching.
        if (text.trimmed().endsWith(lastFirstPageCommand))
            done = true;
    }
    *lines = line;
    // A log without the last command gives -1, not a partial count that would look like a short
    // first page.
    return done ? count : -1;
}

// One host start, filled in by runHost; both times count from just before the process is started.
struct Run
{
    double firstPageMs = 0;
    double readWholeMs = 0;
    int commands = 0;
};

bool runHost(const QString &buildDir, const QString &socket, const QString &log, const QString &home, Run *run,
             QString *error)
{
    int lines = 0;
    firstPageCommands(log, 0, &lines);
    Child host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.value(QStringLiteral("DISPLAY")).isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The lines waited for below belong to the category diagnosis.host; without its info messages
    // the waits could run into the time limit.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("diagnosis.host.info=true"));
    // Home, state and configuration lie in the bench's temporary directory, apart from the user's
    // own. The runs share them, so what the warm-up leaves there is present in the measured ones.
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    host.process.setProcessEnvironment(env);
    QElapsedTimer clock;
    // Started before the process, so that launching and loading the host are part of the figures.
    clock.start();
    host.process.start(buildDir + QStringLiteral("/bin/diagnosis-host"),
                       {QStringLiteral("--modem"), QStringLiteral("at:unix:") + socket, QStringLiteral("--trace"),
                        QStringLiteral("--close-after-ms"), QString::number(waitMs)});
    const qint64 shown = host.waitForError("diagnosis.host: ShowWindow: shown", clock);
    // A modem read whole before the window opened needs no refresh: the window came with it.
    const bool early = host.err.contains("diagnosis.host: the modem is not read whole yet");
    // A failed first wait is passed on as -1 without a second one. If the host never said that the
    // modem was still being read, no later line is awaited and both times are equal.
    const qint64 whole = shown < 0 ? -1
                         : early   ? host.waitForError("diagnosis.host: the modem is read whole", clock)
                                   : shown;
    // The host is stopped before the log is read and before the next run takes its starting line,
    // so that the runs do not overlap on the simulator.
    host.stop();
    if (shown < 0 || whole < 0) {
        *error = QStringLiteral("the host did not show the window and read the modem within %1 s:\n%2")
                     .arg(waitMs / 1000)
                     .arg(QString::fromUtf8(host.err.right(2000)));
        return false;
    }
    // Nanoseconds to milliseconds: 412,000,000 becomes 412.
    run->firstPageMs = double(shown) / 1e6;
    run->readWholeMs = double(whole) / 1e6;
    int ignored = 0;
    // Starts at the line noted before the host was started, so the commands of earlier runs are
    // not counted again.
    run->commands = firstPageCommands(log, lines, &ignored);
    if (run->commands <= 0) {
        *error = QStringLiteral("the simulator's log shows no first page");
        return false;
    }
    return true;
}

} // namespace

// Each latency gets its own simulator, which serves the warm-up and all measured runs. The first
// latency only sets the start-up figure; the later ones are judged against it, so a single latency
// prints figures and checks no goal.
int main(int argc, char *argv[])
{
    const PrivateRuntimeDir runtimeDir;
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times the demo host's diagnostics window on a modem read through its AT port: the first page "
                       "shown, and the modem read whole."));
    parser.addHelpOption();
    const QCommandLineOption profileOption(QStringLiteral("modem"), QStringLiteral("Shipped profile (default wcdma)."),
                                           QStringLiteral("PROFILE"), QStringLiteral("wcdma"));
    const QCommandLineOption latencyOption(QStringLiteral("latency"),
                                           QStringLiteral("Simulator latency per command in ms, repeatable "
                                                          "(default 0 and 50; the first is the start-up)."),
                                           QStringLiteral("MS"));
    const QCommandLineOption runsOption(QStringLiteral("runs"),
                                        QStringLiteral("Measured runs per latency (default 7)."), QStringLiteral("N"),
                                        QStringLiteral("7"));
    const QCommandLineOption buildOption(
        QStringLiteral("build-dir"),
        QStringLiteral("Build tree whose diagnosis-host and diagnosis-atsim run (default: this one's), so that "
                       "another version can be timed the same way."),
        QStringLiteral("DIR"));
    parser.addOptions({profileOption, latencyOption, runsOption, buildOption});
    parser.process(app);

    bool ok = false;
    const int runs = parser.value(runsOption).toInt(&ok);
    if (!ok || runs < 1)
        return fail(QStringLiteral("--runs needs a positive number"));
    std::vector<int> latencies;
    for (const QString &value : parser.values(latencyOption)) {
        const int latency = value.toInt(&ok);
        // toInt gives 0 for text that is no number, and 0 is a valid latency, so only ok tells the
        // two apart.
        if (!ok || latency < 0)
            return fail(QStringLiteral("--latency needs a number of milliseconds >= 0"));
        latencies.push_back(latency);
    }
    if (latencies.empty())
        latencies = {0, 50};
    const QString buildDir = parser.isSet(buildOption)
                                 ? QDir(parser.value(buildOption)).absolutePath()
                                 : QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    // Holds sockets, logs and the hosts' home. It is declared outside the loop, so each simulator
    // is stopped before the directory is removed.
    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("no temporary directory"));

    std::printf("diagnosis-firstpagebench: %s, profile %s, the demo host in window mode (%s), %d runs per latency "
                "after one warm-up, %d processors; ms from the host's start, medians\n\n",
                qPrintable(buildDir), qPrintable(parser.value(profileOption)),
                qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen platform" : "the display's platform", runs,
                QThread::idealThreadCount());
    std::printf("  %10s %10s %16s %16s\n", "latency ms", "commands", "first page, ms", "read whole, ms");

    bool allMet = true;
    double startUpMs = -1;
    for (const int latency : latencies) {
        const QString socket = work.filePath(QStringLiteral("modem-%1.sock").arg(latency));
        const QString log = work.filePath(QStringLiteral("atsim-%1.log").arg(latency));
        Child simulator;
        simulator.process.start(buildDir + QStringLiteral("/bin/diagnosis-atsim"),
                                {QStringLiteral("--modem"), parser.value(profileOption), QStringLiteral("--socket"),
                                 socket, QStringLiteral("--latency"), QString::number(latency), QStringLiteral("--log"),
                                 log});
        QByteArray out;
        // Reads up to the first full line. The loop also ends when the simulator exits or stays
        // silent for 10 s, and the test for "ready " then fails.
        while (!out.contains('\n') && simulator.process.waitForReadyRead(10000))
            out += simulator.process.readAllStandardOutput();
        if (!out.startsWith("ready "))
            return fail(QStringLiteral("the simulator did not start: ")
                        + QString::fromUtf8(simulator.process.readAllStandardError()));
        std::vector<double> firstPage, readWhole;
        int commands = 0;
        // One run more than asked for: with 7, eight hosts are started and the first is thrown
        // away.
        for (int i = 0; i <= runs; ++i) {
            Run run;
            QString error;
            if (!runHost(buildDir, socket, log, work.filePath(QStringLiteral("home")), &run, &error))
                return fail(error);
            if (i == 0)
                continue; // warm-up
            firstPage.push_back(run.firstPageMs);
            readWhole.push_back(run.readWholeMs);
            // The largest count of the measured runs goes into the bound, while the times are
            // medians.
            commands = std::max(commands, run.commands);
        }
        simulator.stop();
        const double firstMs = median(firstPage);
        std::printf("  %10d %10d %16.0f %16.0f\n", latency, commands, firstMs, median(readWhole));
        // Negative only until the first latency has been measured.
        if (startUpMs < 0) {
            // This is pure start-up only if the first latency is 0; otherwise it also holds the
            // time spent waiting for the commands.
            startUpMs = firstMs;
            continue;
        }
        // With 10 commands at 50 ms and 300 ms of start-up: 10 x 50 x 1.10 + 300 = 850 ms.
        const double boundMs = commands * latency * latencyGoal + startUpMs;
        // Up to 50 ms both limits apply: 820 ms is within a bound of 850 but still misses. At 100
        // ms only the bound counts.
        const bool met = firstMs <= boundMs && (latency > 50 || firstMs < absoluteGoalMs);
        allMet = allMet && met;
        std::printf("  goal at %d ms: first page <= %d commands x %d ms + 10 %% + start-up %.0f ms = %.0f ms%s: %s\n",
                    latency, commands, latency, startUpMs, boundMs, latency <= 50 ? ", and < 800 ms" : "",
                    met ? "met" : "MISSED");
    }
    return allMet ? 0 : 1;
}
