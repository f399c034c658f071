// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// diagnosis-atbench: the diagnostics window on a modem read through its AT port, against the
// same window on the profile file. Not a test: it prints figures and whether they meet the goals.
//
// diagnosis-atsim plays the profile and answers each command after --latency ms (default 50).
// Every step on the GUI thread (ShowWindow, each page's first fill, Refresh, the export) is
// timed on the file source at no latency and on the AT source; the AT source's own thread takes
// the modem's latency, so the two must come out alike. The file is the AT modem's own state,
// recorded at the start, so that both windows show the same text. Each round runs both sources,
// each after the same pause (the AT source's wait for its first complete state), and a step's
// ratio is the median over the rounds of its AT time / its file time in that round.
// The time to the first complete state is set against the commands it took times the latency.

#include "BenchSession.h"
#include "Measure.h"
#include "PrivateRuntimeDir.h"
#include "SimulatorControl.h"

#include <ProfileSchema.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

const double stepRatioGoal = 1.10;
const double firstStateGoal = 1.10; // of commands x latency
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
            *error = QStringLiteral("the simulator did not start: ")
                     + QString::fromUtf8(m_process.readAllStandardError());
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

const QString diskStep = QStringLiteral("disk: the export's file saved again");

QString ratioText(double ratio)
{
    QString text = QString::number(ratio, 'f', 3);
    // The AT source cannot do less on the GUI thread than the file source: below 1 is noise.
    if (ratio < 1)
        text += QStringLiteral(" (<1: noise)");
    return text;
}

// The exported text saved once more the export's way (QSaveFile: write, fdatasync, rename)
// outside the plug-in, right after the export: what the disk alone does in the same moment.
Sample saveAgain(const QString &exported)
{
    QFile in(exported);
    const QByteArray text = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    return measure([&] {
        QSaveFile out(exported + QStringLiteral(".again"));
        if (out.open(QIODevice::WriteOnly) && out.write(text) == text.size())
            out.commit();
    });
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
    table.add(diskStep, saveAgain(session.exportPath()));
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
// both see the same machine; the first round warms up, and every other round the AT source goes
// first, so that neither is always the one that runs right after the other. The AT run starts
// after the GUI thread slept through the source's start; the file run gets the same pause
// first, so that both start from a thread that was idle as long.
bool measureInTurn(const QString &buildDir, const QString &profile, const QString &modem, const QString &log, int runs,
                   Figures *figures, QString *error)
{
    BenchSession session(buildDir, buildDir);
    if (!session.setUp(profile)) {
        *error = session.error();
        return false;
    }
    // The file source plays the AT modem's own state, recorded once it was read whole, with
    // the profile's events: the profile has values the modem does not answer over AT, and a
    // window with other text is other work.
    const QString profilePath = buildDir + QStringLiteral("/profiles/") + profile + QStringLiteral(".json");
    QFile shipped(profilePath);
    if (!shipped.open(QIODevice::ReadOnly)) {
        *error = profilePath + QStringLiteral(": ") + shipped.errorString();
        return false;
    }
    if (!ZemoSim::useSource(modem, error))
        return false;
    if (!ZemoSim::waitUntilReady(readyTimeoutMs)) {
        *error = QStringLiteral("%1 not read whole within %2 s").arg(modem).arg(readyTimeoutMs / 1000);
        return false;
    }
    QJsonObject recorded = ZemoSim::currentProfile();
    const QJsonObject shippedProfile = QJsonDocument::fromJson(shipped.readAll()).object();
    const QLatin1String events(Schema::Top::events);
    recorded.insert(events, shippedProfile.value(events));
    const QByteArray fileProfile = QJsonDocument(recorded).toJson(QJsonDocument::Compact);
    const QString fileProfileName = QStringLiteral("%1 as read over AT").arg(profile);

    double pauseMs = 0;
    StepTable warmUp;
    const auto onFile = [&](StepTable &table) {
        if (!ZemoSim::loadProfileData(fileProfile, fileProfileName, error))
            return false;
        ZemoSim::setLatencyMs(0);
        ZemoSim::waitForDeviceThread();
        QCoreApplication::processEvents();
        QThread::usleep(static_cast<unsigned long>(pauseMs * 1000));
        return runOnce(session, table, error);
    };
    const auto onModem = [&](StepTable &table, bool measured) {
        const int commandsBefore = commandsLogged(log);
        QElapsedTimer timer;
        timer.start();
        if (!ZemoSim::useSource(modem, error))
            return false;
        if (!ZemoSim::waitUntilReady(readyTimeoutMs)) {
            *error = QStringLiteral("%1 not read whole within %2 s").arg(modem).arg(readyTimeoutMs / 1000);
            return false;
        }
        const double firstMs = double(timer.nsecsElapsed()) / 1e6;
        pauseMs = firstMs;
        const int commands = commandsLogged(log) - commandsBefore;
        ZemoSim::waitForDeviceThread();
        QCoreApplication::processEvents(); // the plug-in hears of the modem before it is timed
        if (measured) {
            figures->firstStateMs.push_back(firstMs);
            figures->commands.push_back(commands);
        }
        return runOnce(session, table, error);
    };
    for (int round = 0; round <= runs; ++round) {
        const bool measured = round > 0;
        StepTable &fileTable = measured ? figures->file : warmUp;
        StepTable &modemTable = measured ? figures->at : warmUp;
        const bool ok = round % 2 ? onModem(modemTable, measured) && onFile(fileTable)
                                  : onFile(fileTable) && onModem(modemTable, measured);
        if (!ok)
            return false;
    }
    ZemoSim::stopSource();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const PrivateRuntimeDir runtimeDir;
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
    const QCommandLineOption runsOption(QStringLiteral("runs"),
                                        QStringLiteral("Measured runs per source (default 21)."), QStringLiteral("N"),
                                        QStringLiteral("21"));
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
    const QString modem = QStringLiteral("at:unix:") + socket;

    Simulator simulator;
    QString error;
    if (!simulator.start(buildDir + QStringLiteral("/bin/diagnosis-atsim"),
                         {QStringLiteral("--modem"), profile, QStringLiteral("--socket"), socket,
                          QStringLiteral("--latency"), QString::number(latency), QStringLiteral("--log"), log},
                         &error))
        return fail(error);

    std::printf("diagnosis-atbench: profile %s, simulator latency %d ms per command, %d processors; the file: the "
                "modem's state as read over AT; file and AT source in turn (each first every other round) after the "
                "same pause, %d rounds after one warm-up; ms: medians; ratio: median over the rounds of AT / file, "
                "worst pair: the highest\n",
                qPrintable(profile), latency, QThread::idealThreadCount(), runs);

    Figures figures;
    const bool measured = measureInTurn(buildDir, profile, modem, log, runs, &figures, &error);
    ZemoSim::stopSource();
    if (!measured)
        return fail(error);
    QStringList steps;
    for (const StepTable::Figure &figure : figures.file.figures())
        steps.append(figure.step);
    const double firstStateMs = median(figures.firstStateMs);
    // A command of the previous source still on its way when it stopped can land in the next
    // round's count: the fewest is the count of a start alone.
    const int commands = *std::min_element(figures.commands.begin(), figures.commands.end());
    if (commands <= 0)
        return fail(QStringLiteral("the simulator logged no commands"));
    const double boundMs = commands * latency * firstStateGoal;

    bool allMet = true;
    std::printf("\n  %-38s %9s %9s  %-17s %-17s %15s\n", "step (GUI thread)", "file, ms", "AT, ms", "ratio",
                "worst pair", "in device calls");
    double worst = 0;
    QString worstStep;
    for (const QString &step : steps) {
        const std::vector<Sample> file = figures.file.samples(step), at = figures.at.samples(step);
        std::vector<double> fileMs, atMs, fileCallMs, atCallMs, ratios;
        for (size_t i = 0; i < file.size() && i < at.size(); ++i) {
            fileMs.push_back(file[i].ms);
            atMs.push_back(at[i].ms);
            fileCallMs.push_back(file[i].inCallMs);
            atCallMs.push_back(at[i].inCallMs);
            if (file[i].ms > 0)
                ratios.push_back(at[i].ms / file[i].ms);
        }
        const double ratio = median(ratios);
        const double worstPair = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
        // The disk line is no step of the window: it shows how far the file system alone moves.
        if (step != diskStep && ratio > worst) {
            worst = ratio;
            worstStep = step;
        }
        std::printf("  %-38s %9.3f %9.3f  %-17s %-17s %7.3f %7.3f\n", qPrintable(step), median(fileMs), median(atMs),
                    qPrintable(ratioText(ratio)), qPrintable(ratioText(worstPair)), median(fileCallMs),
                    median(atCallMs));
    }
    const bool stepsMet = worst <= stepRatioGoal;
    allMet = allMet && stepsMet;
    std::printf("  goal: every step on the AT source within %.2f x the file source: %s (highest %.3f, %s)\n",
                stepRatioGoal, stepsMet ? "met" : "MISSED", worst, qPrintable(worstStep));
    const bool firstMet = firstStateMs <= boundMs;
    allMet = allMet && firstMet;
    std::printf("\n  first complete state: %.0f ms for %d commands x %d ms = %d ms (ratio %.3f)\n", firstStateMs,
                commands, latency, commands * latency, firstStateMs / (commands * latency));
    std::printf("  goal: first complete state within (commands x latency) + 10 %% = %.0f ms: %s\n", boundMs,
                firstMet ? "met" : "MISSED");
    return allMet ? 0 : 1;
}
