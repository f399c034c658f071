// diagnosis-bench: how long the tabbed diagnostics window takes on the simulated modem, and how
// much of that is the device itself. For each step it prints the median wall time of repeated
// runs, the number of device calls and the ratio wall time / (calls x latency per call).

#include <Change.h>
#include <CommonUtils.h>
#include <DiagnosticsUIPlugin.h>
#include <PluginInterfaces.h>
#include <SimulatedSiblings.h>
#include <Startup.h>
#include <ZemoSdk.h>
#include <ZemoSimulator.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPluginLoader>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace {

const int closeEvent = 0x1004;
const double showWindowGoalMs = 15.0;
const double ratioGoal = 1.05;

bool passTrace = false;
long droppedTraceLines = 0;
QtMessageHandler previousHandler = nullptr;

// The plug-in traces every step; printing that would time the terminal, not the plug-in.
void benchMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg && !passTrace) {
        ++droppedTraceLines;
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

struct Sample
{
    double ms = 0;
    int calls = 0;
};

template <typename Step>
Sample timed(Step step)
{
    ZemoSim::clearCalls();
    QElapsedTimer timer;
    timer.start();
    step();
    Sample sample;
    sample.ms = double(timer.nsecsElapsed()) / 1e6;
    sample.calls = ZemoSim::calls().size();
    return sample;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The samples of one step, in the order the steps first ran.
class Table
{
public:
    void add(const QString &step, const Sample &sample)
    {
        for (auto &row : m_rows) {
            if (row.first == step) {
                row.second.push_back(sample);
                return;
            }
        }
        m_rows.push_back({step, {sample}});
    }

    struct Figure
    {
        QString step;
        double medianMs = 0;
        int calls = 0;
        bool callsVary = false;
    };

    std::vector<Figure> figures() const
    {
        std::vector<Figure> result;
        for (const auto &row : m_rows) {
            std::vector<double> ms;
            std::vector<double> calls;
            for (const Sample &sample : row.second) {
                ms.push_back(sample.ms);
                calls.push_back(sample.calls);
            }
            Figure figure;
            figure.step = row.first;
            figure.medianMs = median(ms);
            figure.calls = int(median(calls));
            figure.callsVary = *std::min_element(calls.begin(), calls.end())
                               != *std::max_element(calls.begin(), calls.end());
            result.push_back(figure);
        }
        return result;
    }

private:
    std::vector<std::pair<QString, std::vector<Sample>>> m_rows;
};

class Bench
{
public:
    explicit Bench(const QString &baseDir) : m_baseDir(baseDir) {}
    ~Bench();

    bool setUp(const QString &profile);
    // One run of every step; false (with error()) when the window did not behave.
    bool runOnce(Table &table);
    QString error() const { return m_error; }
    QString pluginPath() const { return m_loader.fileName(); }

private:
    bool fail(const QString &message)
    {
        m_error = message;
        return false;
    }
    bool checkFirstPage(QTabWidget *tabs);
    void closeWindow();

    QString m_baseDir;
    QString m_error;
    QPluginLoader m_loader;
    SimulatedSiblings m_siblings;
    IUIPlugin *m_plugin = nullptr;
    INotify *m_notify = nullptr;
    DiagnosticsUIPlugin *m_diagnostics = nullptr;
    QWidget m_host;
    QTemporaryDir m_exportDir;
    QList<CommonUtils::Message> m_messages;
};

Bench::~Bench()
{
    CommonUtils::SetMessageHandler({});
    if (m_plugin) {
        closeWindow();
        m_plugin->ReleaseResources();
        m_plugin->UnSDKRegisterEvent();
        m_loader.unload();
    }
    Startup::DestroyPluginContainer();
}

bool Bench::setUp(const QString &profile)
{
    CommonUtils::SetPluginLibraryPath(m_baseDir);
    const QString profilePath = QFileInfo(profile).isFile()
                                    ? profile
                                    : m_baseDir + QStringLiteral("/profiles/") + profile + QStringLiteral(".json");
    QString error;
    if (!ZemoSim::loadProfile(profilePath, &error))
        return fail(QStringLiteral("cannot load the modem profile: ") + error);
    if (!Change::installTranslation(m_baseDir + QStringLiteral("/translations"), QStringLiteral("DiagnosisPlugin"),
                                    QStringLiteral("en")))
        return fail(QStringLiteral("no DiagnosisPlugin_en.qm in %1/translations").arg(m_baseDir));

    PluginContainer *container = Startup::CreatePluginContainer();
    m_siblings.registerIn(container, m_siblings.configure(ZemoSim::hostSection()));

    m_loader.setFileName(m_baseDir + QStringLiteral("/" DIAG_PLUGIN_SUBDIR "/libDiagnosisPlugin.so"));
    QObject *instance = m_loader.instance();
    if (!instance)
        return fail(QStringLiteral("cannot load the plug-in: ") + m_loader.errorString());
    m_plugin = qobject_cast<IUIPlugin *>(instance);
    m_notify = qobject_cast<INotify *>(instance);
    m_diagnostics = qobject_cast<DiagnosticsUIPlugin *>(instance);
    if (!m_plugin || !m_notify || !m_diagnostics)
        return fail(m_loader.fileName() + QStringLiteral(" is not the diagnostics plug-in this program was built with"));
    if (!m_plugin->Init())
        return fail(QStringLiteral("Init failed"));
    // Let the profile's start-up events play out now, not in the middle of a measurement.
    ZemoSim::waitForDeviceThread();
    QCoreApplication::processEvents();

    if (!m_exportDir.isValid())
        return fail(QStringLiteral("no temporary directory for the export"));
    CommonUtils::SetMessageHandler([this](const CommonUtils::Message &message) { m_messages.append(message); });
    m_host.resize(800, 600);
    m_host.show();
    QCoreApplication::processEvents();
    return true;
}

bool Bench::checkFirstPage(QTabWidget *tabs)
{
    if (!tabs->window()->isVisible())
        return fail(QStringLiteral("ShowWindow returned before the window was shown"));
    QWidget *page = tabs->widget(0);
    if (!page)
        return fail(QStringLiteral("the window has no page"));
    const QList<QLabel *> labels = page->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->objectName().endsWith(QLatin1String("Value")) && label->text().isEmpty())
            return fail(QStringLiteral("ShowWindow left %1 empty").arg(label->objectName()));
    }
    return true;
}

void Bench::closeWindow()
{
    m_notify->Notify(closeEvent);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool Bench::runOnce(Table &table)
{
    bool shown = false;
    table.add(QStringLiteral("ShowWindow (first page filled, shown)"),
              timed([&] { shown = m_plugin->ShowWindow(&m_host); }));
    auto *tabs = m_host.findChild<QTabWidget *>(QStringLiteral("DiagnosticsUIPlugin_tabWidgetDiag"));
    auto *refresh = m_host.findChild<QPushButton *>(QStringLiteral("DiagnosticsUIPlugin_pushButtonRefresh"));
    if (!shown || !tabs || !refresh) {
        closeWindow();
        return fail(QStringLiteral("ShowWindow did not open the tabbed diagnostics window"));
    }
    if (!checkFirstPage(tabs)) {
        closeWindow();
        return false;
    }

    // The first page was filled by ShowWindow; the others are filled when they first become current.
    for (int i = 1; i < tabs->count(); ++i)
        table.add(QStringLiteral("first fill: ") + tabs->tabText(i), timed([&] { tabs->setCurrentIndex(i); }));
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        table.add(QStringLiteral("Refresh: ") + tabs->tabText(i), timed([&] { refresh->click(); }));
    }

    m_messages.clear();
    const QString file = m_exportDir.filePath(QStringLiteral("diagnostics.txt"));
    int result = -1;
    table.add(QStringLiteral("export (saveToFile)"), timed([&] { result = m_diagnostics->saveToFile(file); }));
    const QString success = Change::tr(QStringLiteral("IDS_EXPORTSUCCESS_PROMPT"), QStringLiteral("DiagnosisPlugin"));
    if (result != 0 || m_messages.size() != 1 || m_messages.constFirst().text != success) {
        closeWindow();
        return fail(QStringLiteral("the export to %1 failed (result %2)").arg(file).arg(result));
    }
    closeWindow();
    return true;
}

// What one device call really costs here: the simulated latency is a sleep, which the kernel
// lets overrun by its timer slack.
double deviceCallMs()
{
    const int calls = 200;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i) {
        int status = 0;
        ZEMO_DevSrv_GetDevStatus(&status);
    }
    return double(timer.nsecsElapsed()) / 1e6 / calls;
}

// Wall time over the device floor: calls x the nominal latency, or x what a call measured here.
QString ratioText(const Table::Figure &figure, int latencyMs, double callMs)
{
    if (latencyMs <= 0 || figure.calls == 0)
        return QStringLiteral("-");
    return QString::number(figure.medianMs / (figure.calls * callMs), 'f', 3);
}

}

int main(int argc, char *argv[])
{
#if defined(__linux__)
    // The device calls sleep on this thread; without this the kernel's default slack of 50 us
    // would add 5 % to every 1 ms call, which is not the plug-in's time.
    const bool exactSleeps = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
#else
    const bool exactSleeps = false;
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(benchMessageHandler);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("diagnosis-bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Times the tabbed diagnostics window on the simulated modem with the shipped configuration."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Measured runs per latency (default 11)."),
                                        QStringLiteral("N"), QStringLiteral("11"));
    const QCommandLineOption profileOption(QStringLiteral("modem"),
                                           QStringLiteral("Modem profile: a shipped name or a JSON file (default wcdma)."),
                                           QStringLiteral("PROFILE"), QStringLiteral("wcdma"));
    const QCommandLineOption latencyOption(QStringLiteral("latency"),
                                           QStringLiteral("Device latency in ms per call; repeatable (default 0 and 1)."),
                                           QStringLiteral("MS"));
    const QCommandLineOption baseOption(QStringLiteral("base-dir"),
                                        QStringLiteral("Build tree to load the plug-in from (default: this program's)."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption traceOption(QStringLiteral("trace"), QStringLiteral("Print the plug-in's trace."));
    parser.addOptions({runsOption, profileOption, latencyOption, baseOption, traceOption});
    parser.process(app);

    passTrace = parser.isSet(traceOption);
    bool ok = false;
    const int runs = parser.value(runsOption).toInt(&ok);
    if (!ok || runs < 1) {
        std::fprintf(stderr, "diagnosis-bench: --runs needs a positive number\n");
        return 2;
    }
    std::vector<int> latencies;
    const QStringList latencyValues = parser.values(latencyOption);
    for (const QString &value : latencyValues) {
        const int ms = value.toInt(&ok);
        if (!ok || ms < 0) {
            std::fprintf(stderr, "diagnosis-bench: --latency needs a number of milliseconds >= 0\n");
            return 2;
        }
        latencies.push_back(ms);
    }
    if (latencies.empty())
        latencies = {0, 1};
    const QString baseDir = parser.isSet(baseOption)
                                ? QDir::cleanPath(QFileInfo(parser.value(baseOption)).absoluteFilePath())
                                : QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));

    Bench bench(baseDir);
    if (!bench.setUp(parser.value(profileOption))) {
        std::fprintf(stderr, "diagnosis-bench: %s\n", qPrintable(bench.error()));
        return 2;
    }
    std::printf("diagnosis-bench: %s, modem profile %s, configuration %s/%s/DiagnosisConfig.xml\n",
                qPrintable(bench.pluginPath()), qPrintable(parser.value(profileOption)), qPrintable(baseDir),
                DIAG_PLUGIN_SUBDIR);
    std::printf("%s build, %d processors, platform %s, timer slack %s; median of %d runs after one warm-up run\n",
                DIAG_BENCH_BUILD_TYPE, QThread::idealThreadCount(), qPrintable(QGuiApplication::platformName()),
                exactSleeps ? "1 ns" : "system default", runs);

    bool goalsMet = true;
    for (const int latency : latencies) {
        ZemoSim::setLatencyMs(latency);
        const double callMs = deviceCallMs();
        Table warmUp;
        Table table;
        for (int run = 0; run <= runs; ++run) {
            if (!bench.runOnce(run == 0 ? warmUp : table)) {
                std::fprintf(stderr, "diagnosis-bench: %s\n", qPrintable(bench.error()));
                return 2;
            }
        }
        std::printf("\ndevice latency %d ms per call (one device call takes %.3f ms here; warm-up ShowWindow %.2f ms)\n",
                    latency, callMs, warmUp.figures().front().medianMs);
        std::printf("  %-42s %10s %7s %9s %13s\n", "step", "median ms", "calls", "ratio", "vs measured");
        double worstRatio = 0;
        bool anyVary = false;
        QString worstStep;
        for (const Table::Figure &figure : table.figures()) {
            std::printf("  %-42s %10.3f %7d%s %9s %13s\n", qPrintable(figure.step), figure.medianMs, figure.calls,
                        figure.callsVary ? "*" : " ", qPrintable(ratioText(figure, latency, latency)),
                        qPrintable(ratioText(figure, latency, callMs)));
            anyVary = anyVary || figure.callsVary;
            if (latency > 0 && figure.calls > 0) {
                const double ratio = figure.medianMs / (figure.calls * latency);
                if (ratio > worstRatio) {
                    worstRatio = ratio;
                    worstStep = figure.step;
                }
            }
            if (latency == 0 && figure.step.startsWith(QLatin1String("ShowWindow"))) {
                const bool met = figure.medianMs < showWindowGoalMs;
                goalsMet = goalsMet && met;
                std::printf("  goal: ShowWindow under %.0f ms at 0 ms latency: %s\n", showWindowGoalMs,
                            met ? "met" : "MISSED");
            }
        }
        if (latency > 0) {
            const bool met = worstRatio <= ratioGoal;
            goalsMet = goalsMet && met;
            std::printf("  goal: ratio at most %.2f: %s (highest %.3f, %s)\n", ratioGoal, met ? "met" : "MISSED",
                        worstRatio, qPrintable(worstStep));
        }
        if (anyVary)
            std::printf("  (* the number of device calls differed between runs; the median is shown)\n");
    }
    return goalsMet ? 0 : 1;
}
