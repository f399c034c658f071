// diagnosis-atbench: the diagnostics window on a modem read through its AT port, against the
// same window on the profile file. Not a test: it prints figures and whether they meet the goals.
//
// diagnosis-atsim plays the profile and answers each command after --latency ms (default 50).
// Every step on the GUI thread (ShowWindow, each page's first fill, Refresh, the export) is
// timed on the file source at no latency and on the AT source; the AT source's own thread takes
// the modem's latency, so the two must come out alike. The time to the first complete state is
// set against the commands it took times the latency.

#include "BenchSession.h"
#include "Measure.h"
#include "SimulatorControl.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

const double stepRatioGoal = 1.10;
const double firstStateGoal = 1.10;  // of commands x latency
const int readyTimeoutMs = 60000;

QtMessageHandler previousHandler = nullptr;

// The plug-in traces every step; printing that would time the terminal.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg)
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

int fail(const QString &message)
{
    std::fprintf(stderr, "diagnosis-atbench: %s\n", qPrintable(message));
    return 2;
}

// The simulator as a child process, stopped by its own pid.
class Simulator
{
public:
    ~Simulator()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }
    bool start(const QString &program, const QStringList &arguments, QString *error)
    {
        m_process.start(program, arguments);
        if (!m_process.waitForStarted(10000)) {
            *error = program + QStringLiteral(": ") + m_process.errorString();
            return false;
        }
        QByteArray out;
        while (!out.contains('\n') && m_process.waitForReadyRead(10000))
            out += m_process.readAllStandardOutput();
        if (!out.startsWith("ready ")) {
            *error = QStringLiteral("the simulator did not start: ") + QString::fromUtf8(m_process.readAllStandardError());
            return false;
        }
        return true;
    }

private:
    QProcess m_process;
};

// Commands the simulator's log shows it took.
int commandsLogged(const QString &log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    while (!file.atEnd()) {
        if (file.readLine().contains(" < "))
            ++count;
    }
    return count;
}

bool runOnce(BenchSession &session, StepTable &table, QString *error)
{
    bool ok = false;
    table.add(QStringLiteral("ShowWindow"), session.showWindow(&ok));
    if (!ok) {
        *error = session.error();
        return false;
    }
    for (int i = 1; i < session.pageCount(); ++i)
        table.add(QStringLiteral("fill: ") + session.pageCaption(i), session.makeCurrent(i));
    for (int i = 0; i < session.pageCount(); ++i) {
        session.makeCurrentUntimed(i);
        table.add(QStringLiteral("Refresh: ") + session.pageCaption(i), session.refresh());
    }
    table.add(QStringLiteral("export"), session.exportToFile(&ok));
    session.closeWindow();
    if (!ok)
        *error = session.error();
    return ok;
}

struct Figures
{
    StepTable file;
    StepTable at;
    std::vector<double> firstStateMs;
    std::vector<int> commands;
};

// The file source and the AT source in turn on one window, one run each per round, so that
// both see the same machine; the first round warms up.
bool measureInTurn(const QString &buildDir, const QString &profile, const QString &spec, const QString &log,
                   int runs, Figures *figures, QString *error)
{
    BenchSession session(buildDir, buildDir);
    if (!session.setUp(profile)) {
        *error = session.error();
        return false;
    }
    const QString profilePath = buildDir + QStringLiteral("/profiles/") + profile + QStringLiteral(".json");
    for (int round = 0; round <= runs; ++round) {
        StepTable warmUp;
        if (!ZemoSim::loadProfile(profilePath, error))
            return false;
        ZemoSim::setLatencyMs(0);
        ZemoSim::waitForDeviceThread();
        QCoreApplication::processEvents();
        if (!runOnce(session, round == 0 ? warmUp : figures->file, error))
            return false;

        const int commandsBefore = commandsLogged(log);
        QElapsedTimer timer;
        timer.start();
        if (!ZemoSim::useSource(spec, error))
            return false;
        if (!ZemoSim::waitUntilReady(readyTimeoutMs)) {
            *error = QStringLiteral("%1 not read whole within %2 s").arg(spec).arg(readyTimeoutMs / 1000);
            return false;
        }
        const double firstMs = double(timer.nsecsElapsed()) / 1e6;
        const int commands = commandsLogged(log) - commandsBefore;
        ZemoSim::waitForDeviceThread();
        QCoreApplication::processEvents();  // the plug-in hears of the modem before it is timed
        if (!runOnce(session, round == 0 ? warmUp : figures->at, error))
            return false;
        if (round > 0) {
            figures->firstStateMs.push_back(firstMs);
            figures->commands.push_back(commands);
        }
    }
    ZemoSim::stopSource();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    previousHandler = qInstallMessageHandler(quietHandler);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the diagnostics window on a modem read through its AT "
                                                    "port (diagnosis-atsim) against the same profile's file."));
    parser.addHelpOption();
    const QCommandLineOption profileOption(QStringLiteral("modem"), QStringLiteral("Shipped profile (default wcdma)."),
                                           QStringLiteral("PROFILE"), QStringLiteral("wcdma"));
    const QCommandLineOption latencyOption(QStringLiteral("latency"),
                                           QStringLiteral("Simulator latency per command in ms (default 50)."),
                                           QStringLiteral("MS"), QStringLiteral("50"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Measured runs per source (default 21)."),
                                        QStringLiteral("N"), QStringLiteral("21"));
    parser.addOptions({profileOption, latencyOption, runsOption});
    parser.process(app);

    bool ok = false;
    const int latency = parser.value(latencyOption).toInt(&ok);
    if (!ok || latency < 1)
        return fail(QStringLiteral("--latency needs a number of milliseconds >= 1"));
    const int runs = parser.value(runsOption).toInt(&ok);
    if (!ok || runs < 1)
        return fail(QStringLiteral("--runs needs a positive number"));
    if (!haveSimulatorControl())
        return fail(QStringLiteral("needs the project's own device library"));
    const QString profile = parser.value(profileOption);
    const QString buildDir = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("no temporary directory"));
    const QString socket = work.filePath(QStringLiteral("modem.sock"));
    const QString log = work.filePath(QStringLiteral("atsim.log"));
    const QString spec = QStringLiteral("at:unix:") + socket;

    Simulator simulator;
    QString error;
    if (!simulator.start(buildDir + QStringLiteral("/bin/diagnosis-atsim"),
                         {QStringLiteral("--modem"), profile, QStringLiteral("--socket"), socket,
                          QStringLiteral("--latency"), QString::number(latency), QStringLiteral("--log"), log},
                         &error))
        return fail(error);

    std::printf("diagnosis-atbench: profile %s, simulator latency %d ms per command, %d processors; file and AT "
                "source in turn, median of %d runs each after one warm-up\n",
                qPrintable(profile), latency, QThread::idealThreadCount(), runs);

    Figures figures;
    const bool measured = measureInTurn(buildDir, profile, spec, log, runs, &figures, &error);
    ZemoSim::stopSource();
    if (!measured)
        return fail(error);
    std::map<QString, double> fileMs, atMs, fileCallMs, atCallMs;
    QStringList steps;
    for (const StepTable::Figure &figure : figures.file.figures()) {
        fileMs[figure.step] = figure.medianMs;
        fileCallMs[figure.step] = figure.medianInCallMs;
        steps.append(figure.step);
    }
    for (const StepTable::Figure &figure : figures.at.figures()) {
        atMs[figure.step] = figure.medianMs;
        atCallMs[figure.step] = figure.medianInCallMs;
    }
    const double firstStateMs = median(figures.firstStateMs);
    // A command of the previous source still on its way when it stopped can land in the next
    // round's count: the fewest is the count of a start alone.
    const int commands = *std::min_element(figures.commands.begin(), figures.commands.end());
    if (commands <= 0)
        return fail(QStringLiteral("the simulator logged no commands"));
    const double boundMs = commands * latency * firstStateGoal;

    bool allMet = true;
    std::printf("\n  %-34s %12s %12s %8s %18s\n", "step (GUI thread)", "file, ms", "AT, ms", "ratio",
                "in device calls");
    double worst = 0;
    for (const QString &step : steps) {
        const double f = fileMs[step], a = atMs[step];
        const double ratio = f > 0 ? a / f : 0;
        worst = std::max(worst, ratio);
        std::printf("  %-34s %12.3f %12.3f %8.2f %8.3f %8.3f\n", qPrintable(step), f, a, ratio, fileCallMs[step],
                    atCallMs[step]);
    }
    const bool stepsMet = worst <= stepRatioGoal;
    allMet = allMet && stepsMet;
    std::printf("  goal: every step on the AT source within %.2f x the file source: %s (worst %.2f)\n", stepRatioGoal,
                stepsMet ? "met" : "MISSED", worst);
    const bool firstMet = firstStateMs <= boundMs;
    allMet = allMet && firstMet;
    std::printf("\n  first complete state: %.0f ms for %d commands x %d ms = %d ms (ratio %.3f)\n", firstStateMs,
                commands, latency, commands * latency, firstStateMs / (commands * latency));
    std::printf("  goal: first complete state within (commands x latency) + 10 %% = %.0f ms: %s\n", boundMs,
                firstMet ? "met" : "MISSED");
    return allMet ? 0 : 1;
}
