// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The device library's engine with a live source: the state a source publishes from its own
// thread, its events, readiness, the report-mode setters reaching the modem, and the switch
// back to a profile file.

#include <DeviceEvents.h>
#include <ProfileSource.h>
#include <ZemoSdk.h>
#include <ZemoSimulator.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Sources stopped so far; the engine deletes a source once it has stopped it.
std::atomic<int> g_stopped{0};

// Text that does not parse gives an empty object and no error, so a typo in a literal shows up as
// an empty state.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// A source whose thread does what the test queues: each step runs on the source's thread,
// as a real source's reads would.
class ScriptedSource : public ZemoSim::ProfileSource
{
public:
    using Step = std::function<void(ZemoSim::ProfileSink *)>;

    // The thread uses the mutex and the condition variable, and destroying a joinable std::thread
    // terminates the program, so the thread has to be joined before the members go.
    ~ScriptedSource() override { stop(); }

    // Failing leaves no thread behind, so a later stop() has nothing to join and does not count
    // this source. The sink is stored before the thread is created, which is why run() may read it
    // without the lock.
    bool start(ZemoSim::ProfileSink *sink, QString *error) override
    {
        if (failStart) {
            *error = QStringLiteral("scripted: refused to start");
            return false;
        }
        m_sink = sink;
        m_thread = std::thread([this] { run(); });
        return true;
    }
    // May be called again, as the destructor does: only the call that finds a joinable thread
    // joins it and raises g_stopped, so each started source counts once. A step already running is
    // finished first; steps still queued are dropped.
    void stop() override
    {
        {
            // The flag changes under the lock so that run() cannot test its condition, miss the
            // change and then sleep through the notification.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
            ++g_stopped;
        }
    }
    // Only records the call, under the lock, as (packetSwitched, mode): a circuit-switched request
    // for mode 2 is kept as {false, 2}.
    void setRegReport(bool packetSwitched, int mode) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        reportModes.push_back({packetSwitched, mode});
    }
    QString description() const override { return QStringLiteral("scripted modem"); }

    // Runs step on the source's thread and waits for it.
    void runOnThread(const Step &step)
    {
        // Needs a started source that has not been stopped, or the wait never ends. A step must
        // not call this itself, since m_busy stays true until that step returns.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_steps.push_back(step);
        m_changed.notify_all();
        // An empty queue is not enough, because run() removes a step before executing it. It sets
        // m_busy under the same lock, so there is no moment at which an unfinished step looks
        // done.
        m_changed.wait(lock, [this] { return m_steps.empty() && !m_busy; });
    }

    // Moving the list out leaves it empty, so a second call returns only what was reported in
    // between.
    std::vector<std::pair<bool, int>> takeReportModes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::move(reportModes);
    }

    bool failStart = false;
    std::vector<std::pair<bool, int>> reportModes;

private:
    // Loop of the source's thread: sleeps until there is a step or a stop, and takes the steps in
    // the order they were queued. The stop is tested first, so it wins over waiting steps.
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stopping || !m_steps.empty(); });
            if (m_stopping)
                return;
            const Step step = m_steps.front();
            m_steps.erase(m_steps.begin());
            m_busy = true;
            // The lock is released while the step runs, so setRegReport() and the flag change in
            // stop() do not have to wait for a step that is busy in the sink.
            lock.unlock();
            step(m_sink);
            lock.lock();
            m_busy = false;
            // Wakes runOnThread(), which waits on the same condition variable for the opposite
            // change.
            m_changed.notify_all();
        }
    }

    ZemoSim::ProfileSink *m_sink = nullptr;
    std::thread m_thread;
    // Guards m_steps, m_busy, m_stopping and reportModes. m_sink is left out because it is set
    // before the thread starts and not changed by it.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Step> m_steps;
    bool m_busy = false;
    bool m_stopping = false;
};

// The source the "scripted" kind made last; the engine owns it.
ScriptedSource *g_lastSource = nullptr;
// Copied into each source createScripted() makes, and stays set until init() clears it for the
// next test.
bool g_nextFailsStart = false;

// Only the argument "bad" is refused, with a null result and a message; other arguments are
// accepted and ignored. A refusal leaves g_lastSource as it was.
std::unique_ptr<ZemoSim::ProfileSource> createScripted(const QString &argument, QString *error)
{
    if (argument == QLatin1String("bad")) {
        *error = QStringLiteral("scripted: bad argument");
        return nullptr;
    }
    auto source = std::make_unique<ScriptedSource>();
    source->failStart = g_nextFailsStart;
    // The address is noted before ownership leaves with the return value; the object itself does
    // not move.
    g_lastSource = source.get();
    return source;
}

// Initialising this constant does the registration, before main() runs, so the kind exists by the
// time the first test asks for it.
const bool registered = ZemoSim::registerSourceKind("scripted", &createScripted);

// Has a setter entry for the CS report mode but none for PS, which reportModeReachesTheModem()
// relies on. It must stay free of "events" and "latencyMs", which a live state may not contain.
const char kState[] = R"({
    "DevSrv_GetDevStatus": { "status": 3 },
    "DevSrv_GetImeiInfo": { "imei": "490154203237518" },
    "NetSrv_GetCSRegState": { "mode": 0, "status": 1 },
    "NetSrv_SetCSRegReport": {},
    "host": { "networkName": "Test Net", "networkType": "LTE", "lte": true }
})";

// A failed call becomes the marker "(failed)", so it cannot be mistaken for an empty answer. The
// buffer is zeroed and has one byte more than the text size, which keeps a full-length text
// terminated.
QByteArray imei()
{
    char text[ZEMO_SHORT_TEXT_SIZE + 1] = {};
    return ZEMO_DevSrv_GetImeiInfo(text) == 0 ? QByteArray(text) : QByteArray("(failed)");
}

} // namespace

class tst_LiveSource : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void modemArguments_data();
    void modemArguments();
    void refusedSources_data();
    void refusedSources();
    void publishedStateAnswers();
    void publishRefusesFileOnlyKeys_data();
    void publishRefusesFileOnlyKeys();
    void eventsAndReadiness();
    void reportModeReachesTheModem();
    void currentProfileReplays();
    void fileProfileStopsTheSource();
    void newSourceDropsTheOldState();
    void publishWhileQuerying();

private:
    ScriptedSource *startScripted();
};

// Runs before every test and every data row. The recorded events are cleared after the reset, so
// anything recorded up to then does not reach the next test.
void tst_LiveSource::init()
{
    QVERIFY(registered);
    ZemoSim::reset();
    g_lastSource = nullptr;
    g_nextFailsStart = false;
    DeviceEvents::clear();
}

// Runs after failed tests too. The listener goes first because the one in publishedStateAnswers()
// refers to a local variable that no longer exists here.
void tst_LiveSource::cleanup()
{
    ZemoSim::setStateListener(nullptr);
    ZemoSim::reset();
}

// Returns null after logging the reason, so callers check the result before using it. On success
// createScripted() has just set g_lastSource to the new source.
ScriptedSource *tst_LiveSource::startScripted()
{
    QString error;
    if (!ZemoSim::useSource(QStringLiteral("scripted"), &error)) {
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    return g_lastSource;
}

// clang-format off
void tst_LiveSource::modemArguments_data()
{
    // The rows expect a kind to count only as the whole text or when a colon follows it:
    // "scripted" and "scripted:/dev/ttyUSB2" do, "scriptedx" does not. A colon alone is not
    // enough, as "/tmp/a:b.json" shows.
    QTest::addColumn<QString>("modem");
    QTest::addColumn<bool>("live");
    QTest::newRow("bare kind") << "scripted" << true;
    QTest::newRow("kind with argument") << "scripted:/dev/ttyUSB2" << true;
    QTest::newRow("kind as a prefix of a word") << "scriptedx" << false;
    QTest::newRow("profile name") << "wcdma" << false;
    QTest::newRow("path with a colon") << "/tmp/a:b.json" << false;
    QTest::newRow("empty") << "" << false;
    // The library's own kinds, there without any registration of the program's.
    QTest::newRow("AT port") << "at:/dev/ttyUSB2" << true;
    QTest::newRow("AT socket") << "at:unix:/run/modem.sock" << true;
    QTest::newRow("ModemManager") << "modemmanager" << true;
    QTest::newRow("ModemManager modem") << "modemmanager:1" << true;
    QTest::newRow("AT as a prefix of a word") << "atlas.json" << false;
}
// clang-format on

void tst_LiveSource::modemArguments()
{
    QFETCH(QString, modem);
    QFETCH(bool, live);
    QCOMPARE(ZemoSim::namesLiveSource(modem), live);
}

// clang-format off
void tst_LiveSource::refusedSources_data()
{
    QTest::addColumn<QString>("modem");
    QTest::addColumn<bool>("failStart");
    QTest::addColumn<QString>("message");
    // Each row fails at a later stage: no such kind, then createScripted() returning null, then
    // start() returning false. The last two expect the source's own message unchanged.
    QTest::newRow("unknown kind") << "nosuchkind:x" << false << "nosuchkind:x: not a kind of modem source";
    QTest::newRow("argument refused") << "scripted:bad" << false << "scripted: bad argument";
    QTest::newRow("start refused") << "scripted" << true << "scripted: refused to start";
}
// clang-format on

void tst_LiveSource::refusedSources()
{
    QFETCH(QString, modem);
    QFETCH(bool, failStart);
    QFETCH(QString, message);
    QString error;
    // A valid profile is loaded first, so the refusal is tested with a modem already in place and
    // the checks below cannot pass just because nothing was ever loaded.
    QVERIFY(ZemoSim::loadProfileData(kState, QStringLiteral("state"), &error));
    g_nextFailsStart = failStart;
    QVERIFY(!ZemoSim::useSource(modem, &error));
    QCOMPARE(error, message);
    QVERIFY(ZemoSim::sourceDescription().isEmpty());
    // Nobody waits for a source that is not there.
    QVERIFY(ZemoSim::waitUntilReady(0));
}

void tst_LiveSource::publishedStateAnswers()
{
    ScriptedSource *source = startScripted();
    QVERIFY(source);
    QCOMPARE(ZemoSim::sourceDescription(), QStringLiteral("scripted modem"));
    // Nothing published yet: the modem answers nothing.
    QCOMPARE(imei(), QByteArray("(failed)"));
    QVERIFY(ZemoSim::hostSection().isEmpty());

    // Atomic because the listener need not run on the test's thread.
    std::atomic<int> notified{0};
    ZemoSim::setStateListener([&] { ++notified; });
    bool published = false;
    // A plain bool is enough for the result: runOnThread() returns only after the step has ended,
    // and the mutex passes the write on to this thread.
    source->runOnThread([&](ZemoSim::ProfileSink *sink) { published = sink->publish(json(kState)); });
    QVERIFY(published);
    QCOMPARE(notified.load(), 1);
    QCOMPARE(imei(), QByteArray("490154203237518"));
    QCOMPARE(ZemoSim::hostSection().value(QLatin1String("networkName")).toString(), QStringLiteral("Test Net"));

    // Whole states replace each other: a function left out is absent again.
    source->runOnThread([&](ZemoSim::ProfileSink *sink) {
        published = sink->publish(json(R"({"DevSrv_GetDevStatus": {"status": 3}})"));
    });
    QVERIFY(published);
    QCOMPARE(imei(), QByteArray("(failed)"));
    QCOMPARE(notified.load(), 2);
}

// clang-format off
void tst_LiveSource::publishRefusesFileOnlyKeys_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("message");
    QTest::newRow("events") << R"({"events": []})" << "live state: events: not part of a live state";
    QTest::newRow("latency") << R"({"latencyMs": 5})" << "live state: latencyMs: not part of a live state";
    QTest::newRow("wrong field type") << R"({"DevSrv_GetImeiInfo": {"imei": 5}})"
                                      << "live state: DevSrv_GetImeiInfo.imei: expected a string";
}
// clang-format on

void tst_LiveSource::publishRefusesFileOnlyKeys()
{
    QFETCH(QString, state);
    QFETCH(QString, message);
    ScriptedSource *source = startScripted();
    QVERIFY(source);
    // A failing QVERIFY inside a step returns from the lambda only. The failure is recorded, but
    // the test itself carries on.
    source->runOnThread([&](ZemoSim::ProfileSink *sink) { QVERIFY(sink->publish(json(kState))); });
    QString error;
    // Starts as true so that the check below passes only if publish() itself returned false.
    bool published = true;
    source->runOnThread([&](ZemoSim::ProfileSink *sink) {
        published = sink->publish(QJsonDocument::fromJson(state.toUtf8()).object(), &error);
    });
    QVERIFY(!published);
    QCOMPARE(error, message);
    // The state before stays.
    QCOMPARE(imei(), QByteArray("490154203237518"));
}

void tst_LiveSource::eventsAndReadiness()
{
    // One recorder serves both registrations, so the list shows the order across the two
    // callbacks, and an event delivered to both would appear twice.
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(&DeviceEvents::record), 0);
    QCOMPARE(ZEMO_DevSrv_RegisterDevInitEventCallback(&DeviceEvents::record), 0);
    ScriptedSource *source = startScripted();
    QVERIFY(source);
    QVERIFY(!ZemoSim::waitUntilReady(20));

    source->runOnThread([](ZemoSim::ProfileSink *sink) {
        sink->postEvent(ZEMO_EVENT_DEV_ARRIVAL);
        sink->publish(json(kState));
        sink->postEvent(ZEMO_EVENT_DEV_DEVICE_INIT_FINISH);
    });
    QVERIFY(ZemoSim::waitUntilReady(5000));
    // The list is read only after the pending deliveries are done.
    ZemoSim::waitForDeviceThread();
    QCOMPARE(DeviceEvents::recorded(), (std::vector<int>{ZEMO_EVENT_DEV_ARRIVAL, ZEMO_EVENT_DEV_DEVICE_INIT_FINISH}));

    // Gone, or not answering: not ready until it is back.
    for (const int gone : {ZEMO_EVENT_DEV_REMOVED, ZEMO_EVENT_DEV_LOST}) {
        source->runOnThread([gone](ZemoSim::ProfileSink *sink) { sink->postEvent(gone); });
        QVERIFY(!ZemoSim::waitUntilReady(20));
        // No state is published again here: the arrival and the finished initialisation are enough
        // to be ready once more.
        source->runOnThread([](ZemoSim::ProfileSink *sink) {
            sink->postEvent(ZEMO_EVENT_DEV_ARRIVAL);
            sink->postEvent(ZEMO_EVENT_DEV_DEVICE_INIT_FINISH);
        });
        QVERIFY(ZemoSim::waitUntilReady(5000));
    }
    ZemoSim::waitForDeviceThread();
    // Eight events: two from the first start, then three for each of the two ways of going away.
    QCOMPARE(DeviceEvents::recorded(),
             (std::vector<int>{ZEMO_EVENT_DEV_ARRIVAL, ZEMO_EVENT_DEV_DEVICE_INIT_FINISH, ZEMO_EVENT_DEV_REMOVED,
                               ZEMO_EVENT_DEV_ARRIVAL, ZEMO_EVENT_DEV_DEVICE_INIT_FINISH, ZEMO_EVENT_DEV_LOST,
                               ZEMO_EVENT_DEV_ARRIVAL, ZEMO_EVENT_DEV_DEVICE_INIT_FINISH}));
    QCOMPARE(ZEMO_DevSrv_UnRegisterDevMgrCallback(&DeviceEvents::record), 0);
    QCOMPARE(ZEMO_DevSrv_UnRegisterDevInitEventCallback(&DeviceEvents::record), 0);
}

void tst_LiveSource::reportModeReachesTheModem()
{
    ScriptedSource *source = startScripted();
    QVERIFY(source);
    source->runOnThread([](ZemoSim::ProfileSink *sink) { QVERIFY(sink->publish(json(kState))); });
    QCOMPARE(ZEMO_NetSrv_SetCSRegReport(2), 0);
    ZEMO_REG_STATE state;
    std::memset(&state, 0, sizeof state);
    QCOMPARE(ZEMO_NetSrv_GetCSRegState(&state), 0);
    // The published state says mode 0 and nothing was published since, so the 2 comes from the
    // setter.
    QCOMPARE(state.iReportMode, 2);
    // The state has no PS setter: that one fails and the modem is not told.
    QCOMPARE(ZEMO_NetSrv_SetPSRegReport(2), 1);
    // Exactly one entry: had the failed PS call been passed on, {true, 2} would follow.
    QCOMPARE(source->takeReportModes(), (std::vector<std::pair<bool, int>>{{false, 2}}));
}

void tst_LiveSource::currentProfileReplays()
{
    ScriptedSource *source = startScripted();
    QVERIFY(source);
    source->runOnThread([](ZemoSim::ProfileSink *sink) { QVERIFY(sink->publish(json(kState))); });
    const QJsonObject recorded = ZemoSim::currentProfile();
    QCOMPARE(recorded, json(kState));

    QString error;
    // The counter runs on through all the tests, so only the difference means anything.
    const int stoppedBefore = g_stopped;
    QVERIFY2(ZemoSim::loadProfileData(QJsonDocument(recorded).toJson(), QStringLiteral("recorded"), &error),
             qPrintable(error));
    // The source must already be stopped when the load returns, not some time later.
    QCOMPARE(g_stopped.load(), stoppedBefore + 1);
    QCOMPARE(ZemoSim::currentProfile(), json(kState));
    QCOMPARE(imei(), QByteArray("490154203237518"));
}

void tst_LiveSource::fileProfileStopsTheSource()
{
    ScriptedSource *source = startScripted();
    QVERIFY(source);
    // The source has posted no events, so it is not ready. The same call after the load succeeds,
    // as a file profile leaves nothing to wait for.
    QVERIFY(!ZemoSim::waitUntilReady(0));
    QString error;
    QVERIFY(ZemoSim::loadProfileData(R"({"DevSrv_GetImeiInfo": {"imei": "1"}})", QStringLiteral("file"), &error));
    QVERIFY(ZemoSim::sourceDescription().isEmpty());
    QVERIFY(ZemoSim::waitUntilReady(0));
    QCOMPARE(imei(), QByteArray("1"));
}

void tst_LiveSource::newSourceDropsTheOldState()
{
    QString error;
    // Latency and a pending event are both things a live state cannot carry, so if either showed
    // up later it could only be left over from this file.
    QVERIFY(ZemoSim::loadProfileData(R"({"DevSrv_GetImeiInfo": {"imei": "1"}, "latencyMs": 30,
                                         "events": [{"afterMs": 60000, "event": 6000}]})",
                                     QStringLiteral("file"), &error));
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(&DeviceEvents::record), 0);
    ScriptedSource *first = startScripted();
    QVERIFY(first);
    QCOMPARE(ZemoSim::latencyMs(), 0);
    QCOMPARE(imei(), QByteArray("(failed)"));
    first->runOnThread([](ZemoSim::ProfileSink *sink) { QVERIFY(sink->publish(json(kState))); });
    ScriptedSource *second = startScripted();
    QVERIFY(second);
    QVERIFY(first != second);
    // The first source had published an IMEI, so a failed answer here shows that its state was
    // dropped before the second one published anything.
    QCOMPARE(imei(), QByteArray("(failed)"));
    // The file's event, still a minute away, went with its modem: nothing is left to wait for.
    ZemoSim::waitForDeviceThread();
    QVERIFY(DeviceEvents::recorded().empty());
    QCOMPARE(ZEMO_DevSrv_UnRegisterDevMgrCallback(&DeviceEvents::record), 0);
}

void tst_LiveSource::publishWhileQuerying()
{
    ScriptedSource *source = startScripted();
    QVERIFY(source);
    std::atomic<bool> done{false};
    std::atomic<int> answered{0};
    // The queries run on this thread while the source swaps states; each answer is one of the
    // two whole states, never a mix.
    std::thread querier([&] {
        while (!done) {
            const QByteArray value = imei();
            // "(failed)" counts as whole too, since the querier may ask before the first state is
            // published.
            if (value == "111111111111111" || value == "222222222222222" || value == "(failed)")
                ++answered;
            else
                qFatal("torn answer: %s", value.constData());
        }
    });
    // Swaps go on until the querier has asked often enough, however the threads are scheduled.
    source->runOnThread([&](ZemoSim::ProfileSink *sink) {
        // Runs at least 2000 swaps and then on until 1000 answers are in. Even rounds publish the
        // 2s and odd rounds the 1s, so each publish changes the answer.
        for (int i = 0; i < 2000 || answered < 1000; ++i)
            sink->publish(json(i % 2 ? R"({"DevSrv_GetImeiInfo": {"imei": "111111111111111"}})"
                                     : R"({"DevSrv_GetImeiInfo": {"imei": "222222222222222"}})"));
    });
    // Set only after the step has returned, because the step's loop needs the querier to keep
    // counting. The join comes before the check, which could otherwise leave the function with the
    // thread still running.
    done = true;
    querier.join();
    QVERIFY(answered >= 1000);
}

QTEST_GUILESS_MAIN(tst_LiveSource)
#include "tst_livesource.moc"
