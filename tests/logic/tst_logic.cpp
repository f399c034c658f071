// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The logic singleton itself: reference counting, construction, device (un)registration, the
// event callback and the questions put to the sibling plug-ins.

#include <DiagnosticsConfigParse.h>
#include <DiagnosticsUILogic.h>
#include <SimulatedSiblings.h>
#include <Startup.h>
#include <TestSupport.h>
#include <ZemoSdk.h>
#include <ZemoSimulator.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

// init writes this text to the temporary base directory before a test first asks for the
// singleton, because a new logic object loads its configuration while it is being built.
// constructionWithoutConfig deletes the file again.
const QByteArray kConfig = R"(<zemodoc>
  <function><item name="SaveButton" value="true"/></function>
  <customize name="ZM-CUSTOM"><simmsgprompt>SIM</simmsgprompt></customize>
  <tab name="Device" resourceID="IDS_TAB_DEVICE"><item name="IMEI" resourceID="IDS_IMEI"/></tab>
</zemodoc>
)";

// Enough give-backs for every reference a test can hold; extra ones do nothing.
void releaseSingletons()
{
    // An object goes away at the Destroy that finds its count already at 0, so n references need n
    // + 1 calls: one GetInstance takes two, two take three. Sixteen rounds cover up to 15
    // references left over by a test.
    for (int i = 0; i < 16; ++i)
        DiagnosticsUILogic::Destroy();
    for (int i = 0; i < 16; ++i)
        DiagnosticsConfigParse::DestroyInstance();
}

// Atomic because the handler adds to it on whichever thread logs, while the main thread reads it
// in the loop condition of callbackWhileDestroying.
std::atomic<int> nullInstanceLines{0};

// Replaces Qt's message handler during callbackWhileDestroying. Two threads can be inside it at
// once, so it touches nothing but the atomic counter. Other messages are dropped instead of
// printing the trace of hundreds of cycles.
void countingHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    // The trailing space belongs to the logged text. If just one side lost it, the count would
    // stay 0 and the test would cycle until its time limit and then fail.
    if (message.endsWith(QLatin1String(": _Instance is NULL ")))
        ++nullInstanceLines;
}

}

// QtTest calls init and cleanup around each test function and, where there is a _data partner,
// around each row. So a row starts with a reset simulator, a fresh configuration file, a new
// container and no singleton, and a test may leave references behind.
class tst_Logic : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void referenceCounting();
    void constructionWithoutConfig();
    void events_data();
    void events();
    void eventsWithoutInstance();
    void deviceType_data();
    void deviceType();
    void statusBar_data();
    void statusBar();
    void profileName_data();
    void profileName();
    void siblingLookupTrace_data();
    void siblingLookupTrace();
    void registration_data();
    void registration();
    void unregistration_data();
    void unregistration();
    void callbackWhileDestroying();

private:
    std::unique_ptr<TempBaseDir> m_base;
    // Owns the sibling objects that the container refers to. Tests set the siblings' answers by
    // changing their fields through this pointer.
    std::unique_ptr<SimulatedSiblings> m_siblings;
};

void tst_Logic::init()
{
    ZemoSim::reset();
    m_base = std::make_unique<TempBaseDir>();
    QVERIFY(m_base->isValid());
    m_base->writeConfig(kConfig);
    m_siblings = std::make_unique<SimulatedSiblings>();
    // Tests that need a sibling missing register again with a smaller mask or take it out of this
    // container.
    m_siblings->registerIn(Startup::CreatePluginContainer());
}

// Takes things down from the user to the used: the logic object goes while container, siblings and
// directory still exist, then the container, then the siblings it refers to. Freeing the siblings
// first would leave the container with dangling pointers.
void tst_Logic::cleanup()
{
    releaseSingletons();
    Startup::DestroyPluginContainer();
    m_siblings.reset();
    m_base.reset();
    ZemoSim::reset();
}

// Traces the count: two GetInstance calls bring it to 2, two Destroy calls bring it back to 0 with
// the object alive, and the third deletes it. The next GetInstance builds a second object, which
// cleanup gives back.
void tst_Logic::referenceCounting()
{
    TraceCapture trace;
    DiagnosticsUILogic *first = DiagnosticsUILogic::GetInstance();
    QVERIFY(first);
    QCOMPARE(DiagnosticsUILogic::GetInstance(), first);
    // A QPointer turns null when its object is deleted, so the test sees the deletion without
    // touching the memory behind first.
    QPointer<DiagnosticsUILogic> alive(first);
    QCOMPARE(ZemoSim::calls().count(QStringLiteral("DevSrv_GetCustomizeName")), 1);

    DiagnosticsUILogic::Destroy();
    DiagnosticsUILogic::Destroy();
    QVERIFY(alive); // two references given back: count 0, still alive
    DiagnosticsUILogic::Destroy();
    QVERIFY(!alive);

    // A new object loads the configuration again.
    QVERIFY(DiagnosticsUILogic::GetInstance());
    // The call list has not been cleared since the first object, so this is the running total, 1 +
    // 1.
    QCOMPARE(ZemoSim::calls().count(QStringLiteral("DevSrv_GetCustomizeName")), 2);
    QCOMPARE(logicTraceCount(trace.lines(), QStringLiteral("loadConfigFile"),
                             QStringLiteral("Config File Loaded successfully")),
             2);
}

void tst_Logic::constructionWithoutConfig()
{
    // Checking the removal proves that init had put a file there; otherwise the test could pass
    // without having taken anything away.
    QVERIFY(QFile::remove(m_base->configPath()));
    TraceCapture trace;
    DiagnosticsUILogic *logic = DiagnosticsUILogic::GetInstance();
    QVERIFY(logic);
    QCOMPARE(logicTraceCount(trace.lines(), QStringLiteral("loadConfigFile"),
                             QStringLiteral("Error in loading Config File")),
             1);
    // Usable all the same.
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetProductType"), {{"type", 0}});
    QCOMPARE(logic->GetDeviceType(), QStringLiteral("WCDMA"));
}

// clang-format off
void tst_Logic::events_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QJsonObject>("devStatus"); // empty: no entry, the status call fails
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("unavailable");
    QTest::addColumn<bool>("asksStatus");

    const QJsonObject ready{{"status", 3}};
    // Of the events listed, 6014 is the one that makes the logic ask for the device status.
    // DeviceAvailable follows when the call succeeds and gives 3; in the other rows for 6014 the
    // event still counts as handled, with no signal.
    QTest::newRow("6014 status 3") << 6014 << ready << true << 1 << 0 << true;
    QTest::newRow("6014 status 2") << 6014 << QJsonObject{{"status", 2}} << true << 0 << 0 << true;
    // A status of 3 does not help when the call itself returns 1: the result has to be checked
    // before the value.
    QTest::newRow("6014 status 3, call fails")
        << 6014 << QJsonObject{{"status", 3}, {"result", 1}} << true << 0 << 0 << true;
    QTest::newRow("6014 no status") << 6014 << QJsonObject() << true << 0 << 0 << true;
    // The call succeeds without setting a status, so the logic's own starting value is what
    // counts, and it must not pass for 3.
    QTest::newRow("6014 status untouched") << 6014 << QJsonObject{{"result", 0}} << true << 0 << 0 << true;
    // Status 0 is in place so that a handler which wrongly asked for it would send no signal and
    // fail the row.
    QTest::newRow("6000") << 6000 << QJsonObject{{"status", 0}} << true << 1 << 0 << false;
    QTest::newRow("6011") << 6011 << QJsonObject{{"status", 0}} << true << 1 << 0 << false;
    QTest::newRow("6601") << 6601 << ready << true << 0 << 1 << false;
    QTest::newRow("6603") << 6603 << ready << true << 0 << 1 << false;
    QTest::newRow("6001 unlisted") << 6001 << ready << false << 0 << 0 << false;
    QTest::newRow("0 unlisted") << 0 << ready << false << 0 << 0 << false;
}
// clang-format on

void tst_Logic::events()
{
    QFETCH(int, event);
    QFETCH(QJsonObject, devStatus);
    QFETCH(bool, handled);
    QFETCH(int, available);
    QFETCH(int, unavailable);
    QFETCH(bool, asksStatus);

    DiagnosticsUILogic *logic = DiagnosticsUILogic::GetInstance();
    if (!devStatus.isEmpty())
        QVERIFY(ZemoSim::setFunction(QStringLiteral("DevSrv_GetDevStatus"), devStatus));
    QSignalSpy availableSpy(logic, &DiagnosticsUILogic::DeviceAvailable);
    QSignalSpy unavailableSpy(logic, &DiagnosticsUILogic::DeviceUnavailable);
    // Construction makes a library call of its own, DevSrv_GetCustomizeName, which would spoil the
    // exact comparison of the call list below.
    ZemoSim::clearCalls();
    TraceCapture trace;

    QCOMPARE(DiagnosticsUILogic::OnDevEvents(event, nullptr), handled);
    QCOMPARE(availableSpy.count(), available);
    QCOMPARE(unavailableSpy.count(), unavailable);
    QCOMPARE(ZemoSim::calls(), asksStatus ? QStringList{QStringLiteral("DevSrv_GetDevStatus")} : QStringList());

    const QStringList lines = trace.lines();
    QCOMPARE(logicTraceCount(lines, QStringLiteral("OnDevEvents"), QStringLiteral("  Entered")), 1);
    QCOMPARE(logicTraceCount(lines, QStringLiteral("OnDevEvents"), QStringLiteral("  Dev Evenet(%1)").arg(event)), 1);
    QCOMPARE(logicTraceCount(lines, QStringLiteral("OnDevEvents"),
                             QStringLiteral(" ZEMO_EVENT_DEV_DEVICE_INIT_FINISH ")),
             event == 6014 ? 1 : 0);
    QCOMPARE(logicTraceCount(lines, QStringLiteral("OnDevEvents"), QStringLiteral("  Exit")), 1);
}

void tst_Logic::eventsWithoutInstance()
{
    // Status 3 is the answer that would lead to DeviceAvailable, so the signal missing below
    // cannot be put down to the device's state.
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetDevStatus"), {{"status", 3}});
    {
        TraceCapture trace;
        QCOMPARE(DiagnosticsUILogic::OnDevEvents(6000, nullptr), false);
        QCOMPARE(logicTraceCount(trace.lines(), QStringLiteral("OnDevEvents"), QStringLiteral(" _Instance is NULL ")),
                 1);
    }

    // After the deleting Destroy: no signal, no "Exit", no device call.
    QPointer<DiagnosticsUILogic> logic(DiagnosticsUILogic::GetInstance());
    // The spy outlives the object it watches and keeps its count, so it can still be asked after
    // the deletion.
    QSignalSpy availableSpy(logic.data(), &DiagnosticsUILogic::DeviceAvailable);
    DiagnosticsUILogic::Destroy();
    DiagnosticsUILogic::Destroy();
    QVERIFY(!logic);
    ZemoSim::clearCalls();
    TraceCapture trace;
    QCOMPARE(DiagnosticsUILogic::OnDevEvents(6014, nullptr), false);
    QCOMPARE(availableSpy.count(), 0);
    QVERIFY(ZemoSim::calls().isEmpty());
    QCOMPARE(logicTraceCount(trace.lines(), QStringLiteral("OnDevEvents"), QStringLiteral(" _Instance is NULL ")), 1);
    QCOMPARE(logicTraceCount(trace.lines(), QStringLiteral("OnDevEvents"), QStringLiteral("  Exit")), 0);
}

// clang-format off
void tst_Logic::deviceType_data()
{
    QTest::addColumn<QJsonObject>("entry"); // empty: no entry
    QTest::addColumn<QString>("expected");

    QTest::newRow("0") << QJsonObject{{"type", 0}} << QStringLiteral("WCDMA");
    QTest::newRow("1") << QJsonObject{{"type", 1}} << QStringLiteral("CDMA");
    QTest::newRow("2") << QJsonObject{{"type", 2}} << QStringLiteral("TD_SCDMA");
    QTest::newRow("3") << QJsonObject{{"type", 3}} << QStringLiteral("UNKNOWN");
    QTest::newRow("7") << QJsonObject{{"type", 7}} << QStringLiteral("UNKNOWN");
    QTest::newRow("-1") << QJsonObject{{"type", -1}} << QStringLiteral("UNKNOWN");
    // The call succeeds but writes no type. Expecting UNKNOWN rules out a starting value of 0,
    // which would read as WCDMA.
    QTest::newRow("type untouched") << QJsonObject{{"result", 0}} << QStringLiteral("UNKNOWN");
    // A failing call gives an empty text and not UNKNOWN, even with a valid type 0 in the entry.
    QTest::newRow("failing call") << QJsonObject{{"type", 0}, {"result", 5}} << QString();
    QTest::newRow("no device") << QJsonObject() << QString();
}
// clang-format on

void tst_Logic::deviceType()
{
    QFETCH(QJsonObject, entry);
    QFETCH(QString, expected);
    DiagnosticsUILogic *logic = DiagnosticsUILogic::GetInstance();
    if (!entry.isEmpty())
        QVERIFY(ZemoSim::setFunction(QStringLiteral("DevSrv_GetProductType"), entry));
    ZemoSim::clearCalls();
    QCOMPARE(logic->GetDeviceType(), expected);
    QCOMPARE(ZemoSim::calls(), QStringList{QStringLiteral("DevSrv_GetProductType")});
}

// Puts the status bar sibling into the row's state; a plain object stands in for a sibling
// without the interface.
using StatusBarSetup = std::function<void(StatusBarSibling &bar, QObject &plain)>;
// QtTest stores row values by meta type, and this std::function has to be declared as one before
// it can fill a column.
Q_DECLARE_METATYPE(StatusBarSetup)

// clang-format off
void tst_Logic::statusBar_data()
{
    QTest::addColumn<StatusBarSetup>("setup");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("lte");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");

    const auto answering = [](StatusBarSibling &bar, int serviceNameResult, int networkTypeResult) {
        bar.serviceNameResult = serviceNameResult;
        bar.networkTypeResult = networkTypeResult;
    };
    QTest::newRow("answering") << StatusBarSetup([answering](StatusBarSibling &bar, QObject &) {
        answering(bar, 0, 0);
    }) << true << true << QStringLiteral("LTE") << QStringLiteral("Orvane Net");
    // The sibling is there but answers 2 and 1, so both texts must come back empty although
    // statusBar() has filled them in. isLTENetwork follows the flag, which is turned off here.
    QTest::newRow("answering non-zero") << StatusBarSetup([answering](StatusBarSibling &bar, QObject &) {
        answering(bar, 2, 1);
        bar.lte = false;
    }) << true << false << QString() << QString();
    QTest::newRow("absent") << StatusBarSetup([answering](StatusBarSibling &bar, QObject &) {
        answering(bar, 2, 1);
        Startup::GetPluginContainer()->UnregisterPlugin(QLatin1String(SiblingPlugin::StatusBarId),
                                                        SiblingPlugin::StatusBarCode);
    }) << false << false << QString() << QString();
    // The plain object takes the status bar's id and code, so the lookup meets a plug-in that
    // lacks the interface and must give null.
    QTest::newRow("without the interface") << StatusBarSetup([answering](StatusBarSibling &bar, QObject &plain) {
        answering(bar, 2, 1);
        Startup::GetPluginContainer()->RegisterPlugin(QLatin1String(SiblingPlugin::StatusBarId),
                                                      SiblingPlugin::StatusBarCode, &plain);
    }) << false << false << QString() << QString();
    QTest::newRow("no container") << StatusBarSetup([answering](StatusBarSibling &bar, QObject &) {
        answering(bar, 2, 1);
        Startup::DestroyPluginContainer();
    }) << false << false << QString() << QString();
}
// clang-format on

void tst_Logic::statusBar()
{
    QFETCH(StatusBarSetup, setup);
    QFETCH(bool, present);
    QFETCH(bool, lte);
    QFETCH(QString, type);
    QFETCH(QString, name);

    StatusBarSibling &bar = m_siblings->statusBar;
    // The texts are written even on failure; a non-zero answer must discard them.
    bar.serviceName = QStringLiteral("Orvane Net");
    bar.networkType = QStringLiteral("LTE");
    bar.lte = true;
    QObject plain;
    setup(bar, plain);

    DiagnosticsUILogic *logic = DiagnosticsUILogic::GetInstance();
    ZemoSim::clearCalls();
    QCOMPARE(logic->getStatusBarInstance() != nullptr, present);
    QCOMPARE(logic->isLTENetwork(), lte);
    // getStatusBarInstance has run before this as well, so a count of 1 shows that the lookup
    // itself does not ask for LTE.
    QCOMPARE(bar.lteQueries, present ? 1 : 0);
    QCOMPARE(logic->GetNetworkType(), type);
    QCOMPARE(logic->GetNetworkName(), name);
    QVERIFY(ZemoSim::calls().isEmpty());
}

// clang-format off
void tst_Logic::profileName_data()
{
    QTest::addColumn<bool>("dialupPresent");
    QTest::addColumn<QString>("sibling");
    QTest::addColumn<QString>("expected");

    QTest::newRow("present") << true << QStringLiteral("Internet") << QStringLiteral("Internet");
    QTest::newRow("present, empty name") << true << QStringLiteral("") << QStringLiteral("");
    QTest::newRow("present, no name") << true << QString() << QString();
    QTest::newRow("absent") << false << QStringLiteral("Internet") << QString();
}
// clang-format on

void tst_Logic::profileName()
{
    QFETCH(bool, dialupPresent);
    QFETCH(QString, sibling);
    QFETCH(QString, expected);

    m_siblings->dialup.profileName = sibling;
    // Registering again with the Dialup bit cleared leaves the container without that sibling,
    // although init had registered it.
    if (!dialupPresent)
        m_siblings->registerIn(Startup::GetPluginContainer(), SimulatedSiblings::All & ~SimulatedSiblings::Dialup);
    const QString name = DiagnosticsUILogic::GetInstance()->getProfileName();
    QCOMPARE(name, expected);
    QCOMPARE(name.isNull(), expected.isNull()); // GetAPN tells a null name from an empty one
}

// The lookup lines name the function that asked for the sibling, not a shared helper.
// clang-format off
void tst_Logic::siblingLookupTrace_data()
{
    QTest::addColumn<QString>("function");
    // A bit mask of SimulatedSiblings flags, not a count.
    QTest::addColumn<int>("present"); // siblings registered
    QTest::addColumn<int>("containerLines");
    QTest::addColumn<int>("pluginLines");

    const int all = SimulatedSiblings::All;
    QTest::newRow("getStatusBarInstance") << QStringLiteral("getStatusBarInstance") << all << 1 << 1;
    QTest::newRow("getStatusBarInstance, absent")
        << QStringLiteral("getStatusBarInstance") << (all & ~SimulatedSiblings::StatusBar) << 1 << 0;
    QTest::newRow("getProfileName") << QStringLiteral("getProfileName") << all << 1 << 1;
    QTest::newRow("GetAPN") << QStringLiteral("GetAPN") << all << 1 << 1;
    QTest::newRow("GetAPN, no connection settings")
        << QStringLiteral("GetAPN") << (all & ~SimulatedSiblings::ConnectionSettings) << 1 << 0;
}
// clang-format on

void tst_Logic::siblingLookupTrace()
{
    QFETCH(QString, function);
    QFETCH(int, present);
    QFETCH(int, containerLines);
    QFETCH(int, pluginLines);

    m_siblings->dialup.profileName = QStringLiteral("Internet");
    m_siblings->registerIn(Startup::GetPluginContainer(), present);
    DiagnosticsUILogic *logic = DiagnosticsUILogic::GetInstance();
    TraceCapture trace;
    // A name other than the two compared here runs GetAPN, so a row for a further function needs a
    // branch of its own.
    if (function == QLatin1String("getStatusBarInstance"))
        logic->getStatusBarInstance();
    else if (function == QLatin1String("getProfileName"))
        logic->getProfileName();
    else
        logic->GetAPN();

    const QStringList lines = trace.lines();
    QCOMPARE(logicTraceCount(lines, function, QStringLiteral("Get plugin container succsess")), containerLines);
    QCOMPARE(logicTraceCount(lines, function, QStringLiteral("get plugin success")), pluginLines);
}

// clang-format off
void tst_Logic::registration_data()
{
    // The rows use 0L and the like because QtTest checks a streamed value against the column's
    // type, and a plain 0 is an int.
    QTest::addColumn<long>("mgrResult");
    QTest::addColumn<long>("initResult");

    QTest::newRow("both succeed") << 0L << 0L;
    QTest::newRow("first fails") << 1L << 0L;
    QTest::newRow("second fails") << 0L << 7L;
    QTest::newRow("both fail") << 3L << 3L;
}
// clang-format on

void tst_Logic::registration()
{
    QFETCH(long, mgrResult);
    QFETCH(long, initResult);

    DiagnosticsUILogic *logic = DiagnosticsUILogic::GetInstance();
    if (mgrResult)
        ZemoSim::setResult(QStringLiteral("DevSrv_RegisterDevMgrCallback"), mgrResult);
    if (initResult)
        ZemoSim::setResult(QStringLiteral("DevSrv_RegisterDevInitEventCallback"), initResult);
    ZemoSim::clearCalls();
    TraceCapture trace;
    logic->RegisterWithDevice();

    // Both registrations are attempted in this order in each row, also when the first one fails.
    QCOMPARE(ZemoSim::calls(), (QStringList{QStringLiteral("DevSrv_RegisterDevMgrCallback"),
                                            QStringLiteral("DevSrv_RegisterDevInitEventCallback")}));
    const QStringList lines = trace.lines();
    QCOMPARE(logicTraceCount(lines, QStringLiteral("RegisterWithDevice"), QStringLiteral(" Entered")), 1);
    // The failure lines carry no time.
    QCOMPARE(lines.count(QStringLiteral("../../src/DiagnosisPlugin/DiagnosticsUILogic.cpp: RegisterWithDevice: "
                                        "ZEMO_DevSrv_RegisterDevMgrCallback failed")),
             mgrResult ? 1 : 0);
    QCOMPARE(lines.count(QStringLiteral("../../src/DiagnosisPlugin/DiagnosticsUILogic.cpp: RegisterWithDevice: "
                                        "ZEMO_DevSrv_RegisterDevInitEventCallback failed")),
             initResult ? 1 : 0);

    // Whatever registration took effect delivers its events.
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetDevStatus"), {{"status", 3}});
    QSignalSpy availableSpy(logic, &DiagnosticsUILogic::DeviceAvailable);
    // Event 6000 travels through the manager callback and 6014 through the init callback, so the
    // two return values show which registration took effect. In the row "second fails" they are 1
    // and 0, and one signal arrives.
    QCOMPARE(ZemoSim::fireEvent(6000), mgrResult ? 0 : 1);
    QCOMPARE(ZemoSim::fireEvent(6014), initResult ? 0 : 1);
    QCOMPARE(availableSpy.count(), (mgrResult ? 0 : 1) + (initResult ? 0 : 1));
}

// clang-format off
void tst_Logic::unregistration_data()
{
    // The init result comes first here, the other way round from registration_data.
    QTest::addColumn<long>("initResult");
    QTest::addColumn<long>("mgrResult");

    QTest::newRow("both succeed") << 0L << 0L;
    QTest::newRow("init fails") << 1L << 0L;
    QTest::newRow("mgr fails") << 0L << 4L;
}
// clang-format on

void tst_Logic::unregistration()
{
    QFETCH(long, initResult);
    QFETCH(long, mgrResult);

    DiagnosticsUILogic *logic = DiagnosticsUILogic::GetInstance();
    logic->RegisterWithDevice();
    QCOMPARE(ZemoSim::registeredCallbackCount(), 2);
    if (initResult)
        ZemoSim::setResult(QStringLiteral("DevSrv_UnRegisterDevInitEventCallback"), initResult);
    if (mgrResult)
        ZemoSim::setResult(QStringLiteral("DevSrv_UnRegisterDevMgrCallback"), mgrResult);
    ZemoSim::clearCalls();
    TraceCapture trace;
    logic->UnRegisterDevice();

    // Reverse order of registration; the second is attempted after a failing first.
    QCOMPARE(ZemoSim::calls(), (QStringList{QStringLiteral("DevSrv_UnRegisterDevInitEventCallback"),
                                            QStringLiteral("DevSrv_UnRegisterDevMgrCallback")}));
    // A failed call leaves its callback registered, so "mgr fails" ends with 0 + 1 = 1.
    QCOMPARE(ZemoSim::registeredCallbackCount(), (initResult ? 1 : 0) + (mgrResult ? 1 : 0));

    const QStringList lines = trace.lines();
    const QString fn = QStringLiteral("UnRegisterDevice");
    QCOMPARE(logicTraceCount(lines, fn, QStringLiteral(" Entered")), 1);
    QCOMPARE(logicTraceCount(lines, fn, QStringLiteral(" Calling ZEMO_DevSrv_UnRegisterDevInitEventCallback()")), 1);
    QCOMPARE(logicTraceCount(lines, fn, QStringLiteral(" Calling ZEMO_DevSrv_UnRegisterDevMgrCallback ()")), 1);
    QCOMPARE(logicTraceCount(lines, fn, QStringLiteral(" ZEMO_DevSrv_UnRegisterDevInitEventCallback failed")),
             initResult ? 1 : 0);
    QCOMPARE(logicTraceCount(lines, fn, QStringLiteral(" ZEMO_DevSrv_UnRegisterDevMgrCallback   failed")),
             mgrResult ? 1 : 0);
    QCOMPARE(logicTraceCount(lines, fn, QStringLiteral(" Exited")), 1);
}

// The library may call back on its own thread while the GUI thread deletes the singleton:
// a callback must never reach an object that is being deleted (checked by the sanitizer build).
void tst_Logic::callbackWhileDestroying()
{
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetDevStatus"), {{"status", 3}});
    // The callbacks are registered once and stay registered when the two Destroy calls delete the
    // object. That lets events arrive between two objects, where OnDevEvents finds none.
    DiagnosticsUILogic::GetInstance()->RegisterWithDevice();
    DiagnosticsUILogic::Destroy();
    DiagnosticsUILogic::Destroy();

    nullInstanceLines = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countingHandler);
    std::atomic<bool> stop{false};
    std::atomic<int> delivered{0};
    std::thread device([&stop] {
        // Each of the five sends one of the two signals when an object is alive, 6014 thanks to
        // status 3, so each delivery raises the counter.
        const int events[] = {6014, 6000, 6601, 6011, 6603};
        for (unsigned i = 0; !stop.load(); ++i)
            ZemoSim::fireEvent(events[i % 5]);
    });

    // Keep cycling until the events met both a live object and none.
    QElapsedTimer timer;
    timer.start();
    int cycles = 0;
    // Runs at least 200 cycles, then goes on while one of the two cases is still missing, until 10
    // seconds have passed. With 12 deliveries and no null line after 200 cycles it continues, and
    // the first null line ends it.
    while (cycles < 200 || ((delivered == 0 || nullInstanceLines == 0) && timer.elapsed() < 10000)) {
        DiagnosticsUILogic *logic = DiagnosticsUILogic::GetInstance();
        const auto count = [&delivered] { ++delivered; };
        // A direct connection runs the counter on the device thread, inside the emit. A queued one
        // would wait for the main thread's event loop, which does not turn here, and would be lost
        // with the object.
        connect(logic, &DiagnosticsUILogic::DeviceAvailable, logic, count, Qt::DirectConnection);
        connect(logic, &DiagnosticsUILogic::DeviceUnavailable, logic, count, Qt::DirectConnection);
        // This round took one reference, so the second Destroy deletes the object while the device
        // thread may be inside a callback.
        DiagnosticsUILogic::Destroy();
        DiagnosticsUILogic::Destroy();
        ++cycles;
    }
    stop = true;
    // Joined before the handler is restored and before the checks: a failing QVERIFY2 returns at
    // once, and a std::thread destroyed while joinable ends the program.
    device.join();
    qInstallMessageHandler(previous);

    QVERIFY2(delivered > 0, "no event reached a live object");
    QVERIFY2(nullInstanceLines > 0, "no event arrived between two objects");
}

QTEST_MAIN(tst_Logic)
#include "tst_logic.moc"
