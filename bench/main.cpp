// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// diagnosis-bench: how long the tabbed diagnostics window takes, and how much of that is the
// device itself. Not a test: it prints figures and whether they meet the goals below.
//
// Device calls are counted at the C API (CallCounter), whichever library answers them; each
// step is set against a floor measured right after it in the same run: as many device calls as
// the step made.

#include "BenchSession.h"
#include "Measure.h"
#include "PrivateRuntimeDir.h"
#include "ScaledConfig.h"
#include "SimulatorControl.h"
#include "WholeProcess.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <map>
#include <vector>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace {

// Goals. Shipped configuration, no device latency:
const double showWindowGoalMs = 1.5;
// Held against the slowest median among the steps that are neither ShowWindow nor the export, so a
// single slow page misses it however fast the others are.
const double fillGoalMs = 0.5;
// With device latency: wall time against the floor of the same run.
const double floorRatioGoal = 1.10;
// 1000 rows:
const double bigStatusFillGoalMs = 50;
// In units of 1024 kB, as peakRssMb() returns it, and for the whole child process: Qt, the plug-in
// and the window together, not the rows alone.
const double bigStatusRssGoalMb = 40;
const double bigDeviceRefreshGoalMs = 10;
const double bigDeviceShowWindowGoalMs = 60;
// Linear growth: the 1000-row figure against the 100-row one.
const double linearGrowthGoal = 12;
// The whole headless export against the host's --help.
const double processRatioGoal = 1.6;

// This text is the key of the step in the StepTable as well as its printed label. runShippedOnce()
// files samples under it and printShipped() looks the figure up again and excludes it from the
// fills, so all of them must use this constant.
const QString showWindowStep = QStringLiteral("ShowWindow (first page filled, shown)");
const QString exportStep = QStringLiteral("export (saveToFile)");

// Set from --trace once the command line is parsed. The handler is installed before that, so debug
// messages from the start of the program are dropped even with --trace.
bool passTrace = false;
QtMessageHandler previousHandler = nullptr;

// The plug-in traces every step; printing that would time the terminal, not the plug-in.
void benchMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Debug messages are dropped here; warnings and worse still get through, so a failing plug-in
    // can be heard during a run.
    if (type == QtDebugMsg && !passTrace)
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Returns the exit code so that callers can write "return fail(...)". The code 2 means that
// nothing could be measured, which keeps it apart from 1, a finished run with a missed goal.
int fail(const QString &message)
{
    std::fprintf(stderr, "diagnosis-bench: %s\n", qPrintable(message));
    return 2;
}

// Prints the verdict on each goal as it is checked and remembers whether one was missed. A miss
// does not stop the run, so later tables are still printed; main() turns the sum into the exit
// code.
class Goals
{
public:
    void check(bool met, const QString &text)
    {
        std::printf("  goal: %s: %s\n", qPrintable(text), met ? "met" : "MISSED");
        // One miss sticks: a goal met later cannot set this back to true.
        m_allMet = m_allMet && met;
    }
    bool allMet() const { return m_allMet; }

private:
    bool m_allMet = true;
};

// Formats a ratio of wall time to floor: 1.0834 gives "1.083", 0.97 gives "0.970 (<1: noise)", and
// zero or less, where there is no ratio to show, gives "-".
QString ratioText(double ratio)
{
    if (ratio <= 0)
        return QStringLiteral("-");
    QString text = QString::number(ratio, 'f', 3);
    // Wall time cannot be below the device's own time: what is, is measuring noise.
    if (ratio < 1)
        text += QStringLiteral(" (<1: noise)");
    return text;
}

// --- The shipped configuration ------------------------------------------------------------

bool runShippedOnce(BenchSession &session, StepTable &table)
{
    // One round on a fresh window. The order matters: a page's first fill happens once per window,
    // so all the fills are timed before the Refresh loop visits the pages again, and closing the
    // window at the end lets the next round fill them anew. On false the reason is in
    // session.error().
    bool ok = false;
    table.add(showWindowStep, session.showWindow(&ok));
    if (!ok)
        return false;
    // The first page was filled by ShowWindow; the others are filled when they first become current.
    for (int i = 1; i < session.pageCount(); ++i)
        table.add(QStringLiteral("first fill: ") + session.pageCaption(i), session.makeCurrent(i));
    for (int i = 0; i < session.pageCount(); ++i) {
        // Refresh works on the current page, so the page is switched first, and untimed, to keep
        // the cost of the switch out of the Refresh figure.
        session.makeCurrentUntimed(i);
        table.add(QStringLiteral("Refresh: ") + session.pageCaption(i), session.refresh());
    }
    table.add(exportStep, session.exportToFile(&ok));
    // The window is closed before the export's result is returned, so a failed export does not
    // leave it open.
    session.closeWindow();
    return ok;
}

// Prints one line per step and then checks the goals that fit the latency: absolute times at 0,
// the ratio to the floor otherwise. A latency of -1 stands for a library whose latency cannot be
// set, and takes the ratio branch.
void printShipped(const StepTable &table, int latency, Goals &goals)
{
    std::printf("  %-38s %9s %6s %9s %9s %s\n", "step", "median ms", "calls", "in calls", "floor ms", "ratio to floor");
    bool anyVary = false;
    bool anyDisagree = false;
    double worstRatio = 0;
    QString worstStep;
    double worstFillMs = 0;
    QString worstFill;
    for (const StepTable::Figure &figure : table.figures()) {
        // At latency 0 the floor is too small to compare with, and a step that made no device call
        // has no floor. Both show "-" and stay out of the worst ratio.
        const bool withRatio = latency != 0 && figure.calls > 0;
        std::printf("  %-38s %9.3f %5ld%s %9.3f %9.3f %s%s\n", qPrintable(figure.step), figure.medianMs, figure.calls,
                    figure.callsVary ? "*" : " ", figure.medianInCallMs, figure.medianFloorMs,
                    qPrintable(withRatio ? ratioText(figure.medianRatio) : QStringLiteral("-")),
                    figure.logDisagrees ? "  !" : "");
        anyVary = anyVary || figure.callsVary;
        anyDisagree = anyDisagree || figure.logDisagrees;
        if (withRatio && figure.medianRatio > worstRatio) {
            worstRatio = figure.medianRatio;
            worstStep = figure.step;
        }
        // Fills and Refreshes are recognised by exclusion: a new kind of step added to
        // runShippedOnce() would count against the fill goal unless it is excluded here too.
        if (figure.step != showWindowStep && figure.step != exportStep && figure.medianMs > worstFillMs) {
            worstFillMs = figure.medianMs;
            worstFill = figure.step;
        }
    }
    if (anyVary)
        std::printf("  (* the number of device calls differed between runs; the median is shown)\n");
    if (anyDisagree)
        std::printf("  (! the simulated library logged other calls than the C API counted)\n");
    // The two kinds of goal exclude each other. With the default latencies 0 and 1 the first table
    // is judged by milliseconds and the second by its ratio.
    if (latency == 0) {
        const double showMs = table.figure(showWindowStep).medianMs;
        goals.check(showMs <= showWindowGoalMs,
                    QStringLiteral("ShowWindow at most %1 ms (%2 ms)").arg(showWindowGoalMs).arg(showMs, 0, 'f', 3));
        goals.check(worstFillMs <= fillGoalMs,
                    QStringLiteral("every fill and Refresh at most %1 ms (highest %2 ms, %3)")
                        .arg(fillGoalMs)
                        .arg(worstFillMs, 0, 'f', 3)
                        .arg(worstFill));
    } else {
        goals.check(worstRatio <= floorRatioGoal, QStringLiteral("every step at most %1 x its floor (highest %2, %3)")
                                                      .arg(floorRatioGoal, 0, 'f', 2)
                                                      .arg(worstRatio, 0, 'f', 3)
                                                      .arg(worstStep));
    }
    // Checked only on a mismatch, so a run in which both counts agree prints no line for it. A
    // mismatch fails the whole run, because the floors rest on these counts.
    if (anyDisagree)
        goals.check(false, QStringLiteral("the C API count equals the library's own log"));
}

// --- Scaling: one configuration per child process, so that each has its own peak RSS -------

struct ScalePoint
{
    // The figures of one child process: medians over its measured runs, except the peak RSS, which
    // is a single value for the process. measureScalePoint() fills them from the child's output
    // line.
    double showWindowMs = 0;
    double fillMs = -1; // -1: the page is filled inside ShowWindow
    double refreshMs = 0;
    double exportMs = 0;
    double peakRssMb = 0;
};

// The highest resident size this process has had so far. The kernel gives it in kB, so "VmHWM:
// 30720 kB" becomes 30. Where /proc or the line is absent the result is 0, which reads as "not
// known" and not as a measurement.
double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The file is read in one go and split afterwards: files under /proc report a size of 0, so a
    // loop that relies on the size or on atEnd() could stop before the first line.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// In the child: prints "scale-point SHOW FILL REFRESH EXPORT RSS".
int runScalePoint(const QString &buildDir, const QString &modem, const QString &tabName, int rows, int runs)
{
    // DIAG_PLUGIN_SUBDIR is joined to its neighbours by the preprocessor, so it must be defined as
    // a string literal.
    QFile shippedFile(buildDir + QStringLiteral("/" DIAG_PLUGIN_SUBDIR "/DiagnosisConfig.xml"));
    if (!shippedFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(shippedFile.fileName()));
    QString error;
    const QByteArray config = scaledConfig(shippedFile.readAll(), tabName, rows, &error);
    // An empty result is the sign of failure; the reason is then in error.
    if (config.isEmpty())
        return fail(error);
    // Declared before the session, so it is destroyed after it: the directory with the
    // configuration exists for as long as the session does.
    QTemporaryDir configDir;
    // The same path below the temporary directory as the shipped file has below the build tree, so
    // that the session finds it with just another base directory.
    const QString configPath = configDir.filePath(QStringLiteral(DIAG_PLUGIN_SUBDIR "/DiagnosisConfig.xml"));
    QFile configFile(configPath);
    // The order counts, since each test relies on the one before: a valid directory, then the
    // subdirectory, then the open file. flush() is tested too because write() may merely fill a
    // buffer, and a full disk would show up only here.
    if (!configDir.isValid() || !QDir().mkpath(QFileInfo(configPath).path()) || !configFile.open(QIODevice::WriteOnly)
        || configFile.write(config) != config.size() || !configFile.flush())
        return fail(QStringLiteral("cannot write %1").arg(configPath));
    configFile.close();

    BenchSession session(buildDir, configDir.path());
    if (!session.setUp(modem))
        return fail(session.error());
    // The scaling table is about the cost of rows, so simulated calls are made free of delay. A
    // library without these controls runs at its own speed.
    if (haveSimulatorControl())
        ZemoSim::setLatencyMs(0);
    StepTable table;
    // One run more than asked for: run 0 goes into a table that is thrown away with the loop body,
    // so loading and first-time work do not enter the medians. With 5 runs the window is opened 6
    // times.
    for (int run = 0; run <= runs; ++run) {
        StepTable warmUp;
        StepTable &into = run == 0 ? warmUp : table;
        bool ok = false;
        into.add(QStringLiteral("show"), session.showWindow(&ok));
        const int page = session.pageIndex(tabName);
        // Tells two failures apart: a window that did not open, and one that opened without a page
        // for this tab.
        if (!ok || page < 0)
            return fail(ok ? QStringLiteral("no page for the tab ") + tabName : session.error());
        // Page 0 has been filled by ShowWindow already. No "fill" step is recorded for it, which
        // the output line below turns into -1.
        if (page != 0)
            into.add(QStringLiteral("fill"), session.makeCurrent(page));
        // Acts on the tab under test: either makeCurrent() has just selected it, or it is the
        // first page and current since the window was shown.
        into.add(QStringLiteral("refresh"), session.refresh());
        into.add(QStringLiteral("export"), session.exportToFile(&ok));
        if (!ok)
            return fail(session.error());
        session.closeWindow();
    }
    // measureScalePoint() reads these fields by position, so the order and number here must match
    // it. The peak is taken after the last run and so covers everything the process did, warm-up
    // included.
    std::printf("scale-point %.4f %.4f %.4f %.4f %.2f\n", table.figure(QStringLiteral("show")).medianMs,
                table.figure(QStringLiteral("fill")).runs ? table.figure(QStringLiteral("fill")).medianMs : -1.0,
                table.figure(QStringLiteral("refresh")).medianMs, table.figure(QStringLiteral("export")).medianMs,
                peakRssMb());
    return 0;
}

// Runs this program again with --scale for one tab and row count, and reads the figures from its
// output. The point is written only when the child ended normally with code 0 and printed a line
// of the right form; otherwise the error is set.
bool measureScalePoint(const QString &program, const QStringList &common, const QString &tabName, int rows,
                       ScalePoint *point, QString *error)
{
    QProcess child;
    // The child's stderr goes straight to the terminal, so its own message appears before the
    // general one set below. Its stdout stays captured, as it carries the figures.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The tab and the row count travel as one argument, such as "Network status:1000". QProcess
    // passes the list as it is, without a shell, so the space needs no quoting.
    child.start(program,
                common + QStringList{QStringLiteral("--scale"), tabName + QLatin1Char(':') + QString::number(rows)});
    // -1 waits without a time limit, since 1000 rows may take long. A program that cannot be
    // started also makes waitForFinished() return false.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        *error = QStringLiteral("the %1-row run on %2 failed").arg(rows).arg(tabName);
        return false;
    }
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    // Six fields are the marker word and five numbers. Any further output on the child's stdout
    // would change the count and be refused here instead of being read as a figure.
    if (fields.size() != 6 || fields.at(0) != "scale-point") {
        *error = QStringLiteral("the %1-row run on %2 printed no figures").arg(rows).arg(tabName);
        return false;
    }
    point->showWindowMs = fields.at(1).toDouble();
    point->fillMs = fields.at(2).toDouble();
    point->refreshMs = fields.at(3).toDouble();
    point->exportMs = fields.at(4).toDouble();
    point->peakRssMb = fields.at(5).toDouble();
    return true;
}

// A negative time is the mark for a page filled inside ShowWindow, not a measurement.
QString msText(double ms)
{
    return ms < 0 ? QStringLiteral("(in ShowWindow)") : QString::number(ms, 'f', 3);
}

// Measures every tab at every row count, one child after the other so that they do not compete for
// the processor, then checks the goals. False means that a child failed and the table is
// incomplete; missed goals go to the Goals object and still return true.
bool runScaling(const QString &program, const QStringList &common, const std::vector<int> &rowCounts, Goals &goals)
{
    const QStringList tabNames{QStringLiteral("Device"), QStringLiteral("Network status")};
    std::printf("\nscaling: one tab with N rows (the shipped ones, then rows that ask no device query), device "
                "latency 0, own process per line\n");
    std::printf("  %-15s %6s %14s %15s %12s %12s %13s\n", "page", "rows", "ShowWindow ms", "fill ms", "Refresh ms",
                "export ms", "peak RSS MB");
    // Tab name, then row count. A row count given twice is measured and printed twice, and the
    // later point replaces the earlier one for the goals.
    std::map<QString, std::map<int, ScalePoint>> points;
    for (const QString &tabName : tabNames) {
        for (const int rows : rowCounts) {
            ScalePoint point;
            QString error;
            if (!measureScalePoint(program, common, tabName, rows, &point, &error)) {
                fail(error);
                return false;
            }
            points[tabName][rows] = point;
            std::printf("  %-15s %6d %14.3f %15s %12.3f %12.3f %13.1f\n", qPrintable(tabName), rows, point.showWindowMs,
                        qPrintable(msText(point.fillMs)), point.refreshMs, point.exportMs, point.peakRssMb);
            // Each line takes a while to measure, and stdout is buffered when it goes to a file or
            // pipe; flushing shows the progress and keeps the lines in order with the children's
            // messages on stderr.
            std::fflush(stdout);
        }
    }
    const auto &status = points[QStringLiteral("Network status")];
    const auto &device = points[QStringLiteral("Device")];
    // The absolute goals hold for 1000 rows. With --rows 10,100 there is no such point and they
    // are left out, neither met nor missed.
    if (status.count(1000)) {
        const ScalePoint &big = status.at(1000);
        goals.check(big.fillMs <= bigStatusFillGoalMs && big.refreshMs <= bigStatusFillGoalMs,
                    QStringLiteral("1000 rows on Network status: fill and Refresh at most %1 ms (%2, %3)")
                        .arg(bigStatusFillGoalMs)
                        .arg(big.fillMs, 0, 'f', 1)
                        .arg(big.refreshMs, 0, 'f', 1));
        goals.check(big.peakRssMb <= bigStatusRssGoalMb,
                    QStringLiteral("1000 rows on Network status: peak RSS at most %1 MB (%2)")
                        .arg(bigStatusRssGoalMb)
                        .arg(big.peakRssMb, 0, 'f', 1));
    }
    if (device.count(1000)) {
        const ScalePoint &big = device.at(1000);
        goals.check(big.refreshMs <= bigDeviceRefreshGoalMs,
                    QStringLiteral("1000 rows on Device: Refresh at most %1 ms (%2)")
                        .arg(bigDeviceRefreshGoalMs)
                        .arg(big.refreshMs, 0, 'f', 1));
        goals.check(big.showWindowMs <= bigDeviceShowWindowGoalMs,
                    QStringLiteral("1000 rows on Device: ShowWindow at most %1 ms (%2)")
                        .arg(bigDeviceShowWindowGoalMs)
                        .arg(big.showWindowMs, 0, 'f', 1));
    }
    for (const QString &tabName : tabNames) {
        const auto &byRows = points[tabName];
        // Growth needs both ends of the comparison, so a tab without one of the two row counts
        // gets no verdict.
        if (!byRows.count(100) || !byRows.count(1000))
            continue;
        const ScalePoint &small = byRows.at(100);
        const ScalePoint &big = byRows.at(1000);
        // Tenfold rows make a strictly linear step take at most 10 times as long, less if part of
        // it is a fixed cost; a quadratic one would come near 100. The goal of 12 leaves room for
        // noise between the two.
        const std::vector<std::pair<const char *, std::pair<double, double>>> steps{
            {"ShowWindow", {small.showWindowMs, big.showWindowMs}},
            {"fill", {small.fillMs, big.fillMs}},
            {"Refresh", {small.refreshMs, big.refreshMs}},
            {"export", {small.exportMs, big.exportMs}},
        };
        double worst = 0;
        QString worstStep;
        for (const auto &step : steps) {
            // Skips a fill marked -1, and a figure that rounded to 0 in the child's output, by
            // which nothing can be divided.
            if (step.second.first <= 0)
                continue;
            // For example, 2 ms with 100 rows and 22 ms with 1000 give 11, which is within the
            // goal; 26 ms would give 13 and miss it.
            const double growth = step.second.second / step.second.first;
            if (growth > worst) {
                worst = growth;
                worstStep = QLatin1String(step.first);
            }
        }
        goals.check(worst <= linearGrowthGoal, QStringLiteral("%1: every step with 1000 rows at most %2 x its 100-row "
                                                              "figure (highest %3 x, %4)")
                                                   .arg(tabName)
                                                   .arg(linearGrowthGoal)
                                                   .arg(worst, 0, 'f', 1)
                                                   .arg(worstStep));
    }
    return true;
}

// Reads "10,100,1000" into numbers in the order given. Empty parts are skipped, so "10,,100" is
// accepted; "10,x", "0" and a text with no numbers at all set ok to false. The list returned then
// may hold invalid values and must not be used.
std::vector<int> parseCounts(const QString &text, bool *ok)
{
    std::vector<int> counts;
    *ok = true;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool valid = false;
        const int value = part.trimmed().toInt(&valid);
        if (!valid || value < 1)
            *ok = false;
        counts.push_back(value);
    }
    *ok = *ok && !counts.empty();
    return counts;
}

}

int main(int argc, char *argv[])
{
#if defined(__linux__)
    // The simulated device calls sleep on this thread; without this the kernel's default slack of
    // 50 us would add 5 % to every 1 ms call, which is not the plug-in's time.
    const bool exactSleeps = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
#else
    // Timer slack is a Linux setting; elsewhere the header line of the output says "system
    // default".
    const bool exactSleeps = false;
#endif
    // Must come before QApplication, which reads the variable when it is constructed. A platform
    // chosen by the user is kept, so the same steps can be timed on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to be a named object: a temporary would be destroyed at the end of this statement, not
    // at the end of main().
    const PrivateRuntimeDir runtimeDir;
    // Installed ahead of QApplication so that messages from its construction pass through the
    // filter too.
    previousHandler = qInstallMessageHandler(benchMessageHandler);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("diagnosis-bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the tabbed diagnostics window: the shipped configuration, "
                                                    "the same with N rows on one tab, and the demo host's headless "
                                                    "export as a whole process."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"),
                                        QStringLiteral("Measured runs per latency (default 11)."), QStringLiteral("N"),
                                        QStringLiteral("11"));
    const QCommandLineOption profileOption(QStringLiteral("modem"),
                                           QStringLiteral("Modem profile (shipped name or JSON file) or live source "
                                                          "(default wcdma)."),
                                           QStringLiteral("PROFILE"), QStringLiteral("wcdma"));
    // Has no default value here: an empty list of values is what tells main() to use 0 and 1.
    const QCommandLineOption latencyOption(
        QStringLiteral("latency"), QStringLiteral("Device latency in ms per call; repeatable (default 0 and 1)."),
        QStringLiteral("MS"));
    const QCommandLineOption baseOption(
        QStringLiteral("base-dir"), QStringLiteral("Build tree to load the plug-in from (default: this program's)."),
        QStringLiteral("DIR"));
    const QCommandLineOption rowsOption(QStringLiteral("rows"),
                                        QStringLiteral("Row counts of the scaling table (default 10,100,1000)."),
                                        QStringLiteral("N,..."), QStringLiteral("10,100,1000"));
    const QCommandLineOption scaleRunsOption(QStringLiteral("scale-runs"),
                                             QStringLiteral("Measured runs per scaling line (default 5)."),
                                             QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption processRunsOption(QStringLiteral("process-runs"),
                                               QStringLiteral("Whole-process runs of each command (default 11)."),
                                               QStringLiteral("N"), QStringLiteral("11"));
    const QCommandLineOption noScalingOption(QStringLiteral("no-scaling"),
                                             QStringLiteral("Leave out the scaling table."));
    const QCommandLineOption noProcessOption(QStringLiteral("no-process"),
                                             QStringLiteral("Leave out the whole-process row."));
    // The way in for measureScalePoint(), which starts this same program with it. The form of the
    // value and of the line printed are an agreement between the two.
    const QCommandLineOption scaleOption(QStringLiteral("scale"),
                                         QStringLiteral("Internal: one scaling line, TAB:ROWS, printed as numbers."),
                                         QStringLiteral("TAB:ROWS"));
    const QCommandLineOption traceOption(QStringLiteral("trace"), QStringLiteral("Print the plug-in's trace."));
    parser.addOptions({runsOption, profileOption, latencyOption, baseOption, rowsOption, scaleRunsOption,
                       processRunsOption, noScalingOption, noProcessOption, scaleOption, traceOption});
    // Ends the program itself on --help or on an unknown option, so the code below sees a
    // well-formed command line.
    parser.process(app);

    passTrace = parser.isSet(traceOption);
    bool ok = false;
    const int runs = parser.value(runsOption).toInt(&ok);
    if (!ok || runs < 1)
        return fail(QStringLiteral("--runs needs a positive number"));
    const int scaleRuns = parser.value(scaleRunsOption).toInt(&ok);
    if (!ok || scaleRuns < 1)
        return fail(QStringLiteral("--scale-runs needs a positive number"));
    const int processRuns = parser.value(processRunsOption).toInt(&ok);
    if (!ok || processRuns < 1)
        return fail(QStringLiteral("--process-runs needs a positive number"));
    const std::vector<int> rowCounts = parseCounts(parser.value(rowsOption), &ok);
    if (!ok)
        return fail(QStringLiteral("--rows needs row counts >= 1, separated by commas"));
    std::vector<int> latencies;
    for (const QString &value : parser.values(latencyOption)) {
        const int ms = value.toInt(&ok);
        if (!ok || ms < 0)
            return fail(QStringLiteral("--latency needs a number of milliseconds >= 0"));
        latencies.push_back(ms);
    }
    if (latencies.empty())
        latencies = {0, 1};
    // By default the directory above the program's own: /x/build/bin gives /x/build. A given path
    // is made absolute because it is also handed to the child processes and used to build the
    // host's path.
    const QString buildDir = parser.isSet(baseOption)
                                 ? QDir::cleanPath(QFileInfo(parser.value(baseOption)).absoluteFilePath())
                                 : QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    const QString modem = parser.value(profileOption);
    const bool simulated = haveSimulatorControl();

    // Handled before anything is printed, since the parent expects the figures to be the sole
    // output. The child returns here and so does not start scaling runs of its own.
    if (parser.isSet(scaleOption)) {
        const QString scale = parser.value(scaleOption);
        // The last colon is used, so a tab name may contain colons itself. In "Network
        // status:1000" it is at 14: the name is the 14 characters before it, the count what
        // follows. No colon (-1) and an empty name (0) are both refused below.
        const int colon = scale.lastIndexOf(QLatin1Char(':'));
        const int rows = scale.mid(colon + 1).toInt(&ok);
        if (colon <= 0 || !ok || rows < 1)
            return fail(QStringLiteral("--scale needs TAB:ROWS"));
        return runScalePoint(buildDir, modem, scale.left(colon), rows, scaleRuns);
    }

    Goals goals;
    {
        // The session lives in this block so that the window and plug-in are done with before the
        // child processes are timed.
        BenchSession session(buildDir, buildDir);
        if (!session.setUp(modem))
            return fail(session.error());
        std::printf("diagnosis-bench: %s, %s, configuration %s/%s/DiagnosisConfig.xml\n",
                    qPrintable(session.pluginPath()), qPrintable(session.deviceDescription()), qPrintable(buildDir),
                    DIAG_PLUGIN_SUBDIR);
        std::printf("%s build, %d processors, platform %s, timer slack %s; median of %d runs after one warm-up run\n",
                    DIAG_BENCH_BUILD_TYPE, QThread::idealThreadCount(), qPrintable(QGuiApplication::platformName()),
                    exactSleeps ? "1 ns" : "system default", runs);
        std::printf("device calls counted at the C API; floor: as many GetDevStatus calls as the step made, timed "
                    "right after it\n");
        if (!simulated) {
            std::printf("the device library has no simulator controls: measured at its own latency only\n");
            // Replaces whatever --latency asked for, as it could not be applied. -1 leads to a
            // single table, keeps setLatencyMs() from being called and selects the ratio goal in
            // printShipped().
            latencies = {-1};
        }
        for (const int latency : latencies) {
            if (latency >= 0)
                ZemoSim::setLatencyMs(latency);
            // New tables for each latency, so that samples taken at different latencies do not mix
            // in one median. The warm-up gets its own table and supplies just the ShowWindow time
            // in the heading.
            StepTable warmUp;
            StepTable table;
            for (int run = 0; run <= runs; ++run) {
                if (!runShippedOnce(session, run == 0 ? warmUp : table))
                    return fail(session.error());
            }
            if (latency >= 0)
                std::printf("\nshipped configuration, device latency %d ms per call (warm-up ShowWindow %.2f ms)\n",
                            latency, warmUp.figure(showWindowStep).medianMs);
            else
                std::printf("\nshipped configuration, the library's own latency (warm-up ShowWindow %.2f ms)\n",
                            warmUp.figure(showWindowStep).medianMs);
            printShipped(table, latency, goals);
            std::fflush(stdout);
        }
        if (simulated)
            ZemoSim::setLatencyMs(0);
    }

    if (!parser.isSet(noScalingOption)) {
        // Makes the children load the same plug-in and modem as this process. --latency is not
        // passed on, because runScalePoint() sets its own.
        const QStringList common{QStringLiteral("--base-dir"),   buildDir,
                                 QStringLiteral("--modem"),      modem,
                                 QStringLiteral("--scale-runs"), QString::number(scaleRuns)};
        // The reason has been printed by then, so only the exit code of fail() is repeated here.
        if (!runScaling(QCoreApplication::applicationFilePath(), common, rowCounts, goals))
            return 2;
    }

    if (!parser.isSet(noProcessOption)) {
        const QString host = buildDir + QStringLiteral("/bin/diagnosis-host");
        std::printf("\nwhole process: %s, headless, --export FILE (existing file replaced) and --help alternately\n",
                    qPrintable(host));
        // Both commands are timed in the same series, so that a change in the machine's load
        // touches both medians and largely cancels out in the ratio.
        const WholeProcessFigures figures = timeWholeProcess(host, processRuns);
        if (!figures.error.isEmpty())
            return fail(figures.error);
        std::printf("  %-38s %9s\n", "command", "median ms");
        std::printf("  %-38s %9.2f\n", "--help", figures.helpMedianMs);
        std::printf("  %-38s %9.2f\n", "--export FILE", figures.exportMedianMs);
        std::printf("  an export, from the plug-in's trace (ms, median of %d runs with the trace on): start to Init "
                    "%.0f, to Save pressed %.0f, file dialog %.0f, saveToFile %.0f, written to exit %.0f\n",
                    figures.runs, figures.startToInitMs, figures.initToSaveMs, figures.fileDialogMs, figures.writeMs,
                    figures.writtenToExitMs);
        // The time of --help stands for starting and ending the host without an export. If it
        // takes 100 ms and an export 150 ms, the ratio is 1.5 and the goal of 1.6 is met.
        const double ratio = figures.exportMedianMs / figures.helpMedianMs;
        goals.check(ratio <= processRatioGoal, QStringLiteral("--export at most %1 x --help (median of %2: %3 x)")
                                                   .arg(processRatioGoal)
                                                   .arg(figures.runs)
                                                   .arg(ratio, 0, 'f', 2));
    }
    // 0 when every goal checked was met and 1 when one was missed. Parts left out by an option add
    // no goals and so cannot fail the run.
    return goals.allMet() ? 0 : 1;
}
