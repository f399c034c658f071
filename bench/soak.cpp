// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// diagnosis-soak: the diagnostics window opened and closed many times while the device library
// reports events without pause; prints the resident memory along the way (not a test).
//   diagnosis-soak [--cycles N] [--events-per-second N] [--burst N] [--profile NAME]
// --burst N pushes N events back to back every millisecond, faster than the library's thread
// delivers them, so that its bounded queue fills and drops.
// One cycle: ShowWindow, every page made current, Refresh, Cancel, the frame deleted. Exit 1
// when the memory grows by 1 MB or more between cycle 100 and the last one.

#include "PrivateRuntimeDir.h"

#include <Change.h>
#include <CommonUtils.h>
#include <PluginInterfaces.h>
#include <SimulatedSiblings.h>
#include <Startup.h>
#include <ZemoSimulator.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPluginLoader>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

// Resident set size in KiB.
long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// The build tree the program runs from: <base>/bin/diagnosis-soak.
QString baseDir()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Device events from a thread of their own into the library's event thread, at a steady rate
// or in bursts: arrival, ready and removal in turn, as a flapping modem reports them.
class EventPump
{
public:
    // perSecond events spread over each second, plus burst events at once every millisecond.
    EventPump(int perSecond, int burst)
        : m_thread([this, perSecond, burst] { run(perSecond, burst); })
    {}
    ~EventPump()
    {
        m_stop = true;
        m_thread.join();
    }
    long pushed() const { return m_pushed; }

private:
    void run(int perSecond, int burst)
    {
        static const int events[] = {6000, 6011, 6601};
        const auto start = std::chrono::steady_clock::now();
        long sent = 0;
        long steady = 0;
        while (!m_stop) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const long due = long(elapsed * perSecond);
            for (; steady < due; ++steady, ++sent)
                ZemoSim::fireEventOnDeviceThread(events[sent % 3]);
            for (int i = 0; i < burst; ++i, ++sent)
                ZemoSim::fireEventOnDeviceThread(events[sent % 3]);
            m_pushed = sent;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<long> m_pushed{0};
    std::thread m_thread;
};

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const PrivateRuntimeDir runtimeDir;
    QApplication app(argc, argv);
    // The plug-in's trace would be most of the work measured.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("cycles"), QStringLiteral("Window cycles (default 1000)."), QStringLiteral("N"),
                      QStringLiteral("1000")});
    parser.addOption({QStringLiteral("events-per-second"), QStringLiteral("Device events (default 3000)."),
                      QStringLiteral("N"), QStringLiteral("3000")});
    parser.addOption({QStringLiteral("burst"),
                      QStringLiteral("Also N device events at once every millisecond, faster than they are delivered "
                                     "(default 0)."),
                      QStringLiteral("N"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("profile"), QStringLiteral("Shipped modem profile (default wcdma)."),
                      QStringLiteral("NAME"), QStringLiteral("wcdma")});
    parser.process(app);
    const int cycles = qMax(1, parser.value(QStringLiteral("cycles")).toInt());
    const int perSecond = qMax(0, parser.value(QStringLiteral("events-per-second")).toInt());
    const int burst = qMax(0, parser.value(QStringLiteral("burst")).toInt());

    const QString base = baseDir();
    CommonUtils::SetPluginLibraryPath(base);
    if (!Change::installTranslation(base + QStringLiteral("/translations"), QStringLiteral("DiagnosisPlugin"),
                                    QStringLiteral("en"))) {
        std::fprintf(stderr, "diagnosis-soak: no translations under %s/translations\n", qPrintable(base));
        return 2;
    }
    QString error;
    if (!ZemoSim::loadProfile(base + QStringLiteral("/profiles/%1.json").arg(parser.value(QStringLiteral("profile"))),
                              &error)) {
        std::fprintf(stderr, "diagnosis-soak: %s\n", qPrintable(error));
        return 2;
    }
    ZemoSim::setLatencyMs(0);
    SimulatedSiblings siblings;
    PluginContainer *container = Startup::CreatePluginContainer();
    siblings.registerIn(container, siblings.configure(ZemoSim::hostSection()));

    QPluginLoader loader(base + QStringLiteral("/plugins/DiagnosisPlugin/libDiagnosisPlugin.so"));
    auto *plugin = qobject_cast<IUIPlugin *>(loader.instance());
    if (!plugin || !plugin->Init()) {
        std::fprintf(stderr, "diagnosis-soak: cannot start the plug-in: %s\n", qPrintable(loader.errorString()));
        return 2;
    }

    QWidget host;
    host.resize(800, 600);
    host.show();
    std::printf("diagnosis-soak: %d cycles, %d device events a second, bursts of %d every ms, profile %s\n", cycles,
                perSecond, burst, qPrintable(parser.value(QStringLiteral("profile"))));
    std::fflush(stdout);

    long rssAt100 = -1;
    long rssLast = -1;
    QElapsedTimer clock;
    clock.start();
    {
        std::unique_ptr<EventPump> pump;
        if (perSecond > 0 || burst > 0)
            pump = std::make_unique<EventPump>(perSecond, burst);
        for (int cycle = 1; cycle <= cycles; ++cycle) {
            if (!plugin->ShowWindow(&host)) {
                std::fprintf(stderr, "diagnosis-soak: ShowWindow failed in cycle %d\n", cycle);
                return 2;
            }
            settle();
            if (auto *tabs = host.findChild<QTabWidget *>(QStringLiteral("DiagnosticsUIPlugin_tabWidgetDiag"))) {
                for (int page = 0; page < tabs->count(); ++page) {
                    tabs->setCurrentIndex(page);
                    settle();
                }
            }
            const QList<QPushButton *> buttons = host.findChildren<QPushButton *>();
            for (QPushButton *button : buttons) {
                if (button->objectName().endsWith(QLatin1String("Refresh")))
                    button->click();
            }
            settle();
            // Cancel of whichever window is open (its object name ends in "Cancel").
            const QList<QPushButton *> cancels = host.findChildren<QPushButton *>();
            for (QPushButton *button : cancels) {
                if (button->objectName().endsWith(QLatin1String("Cancel")))
                    button->click();
            }
            settle();
            settle();
            // The simulated library logs every device call for the tests until told otherwise;
            // that log is not the plug-in's memory.
            ZemoSim::clearCalls();
            if (cycle == 1 || cycle == 100 || cycle == cycles) {
                const long rss = residentKb();
                if (cycle == 100)
                    rssAt100 = rss;
                rssLast = rss;
                // Every window closed in its cycle is gone by now.
                const int alive = host.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size();
                std::printf("cycle %5d: RSS %ld KiB (%.1f s, %ld events pushed, %llu dropped by the full queue, "
                            "%d windows left on the host)\n",
                            cycle, rss, clock.elapsed() / 1000.0, pump ? pump->pushed() : 0L,
                            static_cast<unsigned long long>(ZemoSim::droppedEventCount()), alive);
                std::fflush(stdout);
            }
        }
    }
    ZemoSim::waitForDeviceThread();
    settle();

    if (auto *notify = qobject_cast<INotify *>(loader.instance()))
        notify->Notify(HostEvent::ApplicationClosing);
    plugin->ReleaseResources();
    plugin->UnSDKRegisterEvent();
    siblings.unregisterFrom(container);
    Startup::DestroyPluginContainer();

    if (rssAt100 < 0) {
        std::printf("fewer than 100 cycles: no growth figure\n");
        return 0;
    }
    const long growth = rssLast - rssAt100;
    std::printf("growth from cycle 100 to cycle %d: %+ld KiB (goal: under 1024 KiB)\n", cycles, growth);
    return growth < 1024 ? 0 : 1;
}
