// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <DialogShell.h>
#include <DiagnosticsConfigParse.h>
#include <DiagnosticsUILogic.h>
#include <DiagnosticsUIPlugin.h>
#include <DiagnosticsUIPluginInspector.h>
#include <ExtendDialog.h>
#include <PluginFixture.h>
#include <PluginInterfaces.h>
#include <SiblingInterfaces.h>
#include <TestSupport.h>
#include <ZemoSimulator.h>

#include <QJsonObject>
#include <QPluginLoader>
#include <QPointer>
#include <QTabWidget>
#include <QtTest>

#include <dlfcn.h>
#include <memory>

// The plug-in as the host sees it: Qt's loader, the interface casts, the host operations and
// the order of start-up and teardown.
class tst_Plugin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() before and cleanup() after each test function, and around each row of a
    // data-driven one, so no row sees the plug-in or the simulator settings of the row before.
    void init();
    void cleanup();

    void loaderMetaData();
    void instanceIsSingleUntilDeleted();
    void verificationData();
    void interfaceCasts_data();
    void interfaceCasts();
    void metaObject();
    void constantAnswers();
    void showWindowBeforeInit();
    void initConnectsOnEveryCall();
    void releaseResourcesGivesBackOnce();
    void releaseResourcesLogicFirst();
    void unregisterOnTeardown();
    void tabbedDialogForNonCdmaTypes_data();
    void tabbedDialogForNonCdmaTypes();
    void cdmaObjectIsReused();
    void notifyWithoutDialog();
    void destructorGivesBackButLeavesDialog_data();
    void destructorGivesBackButLeavesDialog();
    void entryTraceLines_data();
    void entryTraceLines();

private:
    static QString pluginPath();
    // Both accessors go through m_fixture without a check, so they may be called only between
    // init() and cleanup().
    QWidget *host() const { return m_fixture->host(); }
    DiagnosticsUIPlugin *plugin() const { return m_fixture->plugin(); }

    // Built in init() and dropped in cleanup(). A test that deletes the plug-in early does it
    // through the fixture's deletePlugin(), so that the fixture takes part in the deletion.
    std::unique_ptr<PluginFixture> m_fixture;
};

// A small configuration with one tab. releaseResourcesGivesBackOnce relies on that: showing the
// window leaves exactly one tab-filled flag.
static const char smallConfig[] = R"(<zemodoc>
  <function><item name="SaveButton" value="true"/></function>
  <tab name="Device" resourceID="IDS_TAB_DEVICE">
    <item name="IMEI" resourceID="IDS_MAINFRM_IMEI"/>
  </tab>
</zemodoc>
)";

QString tst_Plugin::pluginPath()
{
    // The path is put together from the build directory, so the tests load the library of this
    // build and not an installed one.
    return buildBaseDir() + QStringLiteral("/plugins/DiagnosisPlugin/libDiagnosisPlugin.so");
}

void tst_Plugin::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip the test functions, so a missing library is
    // reported once, with its path, instead of as a row of load errors.
    QVERIFY2(QFile::exists(pluginPath()), qPrintable(pluginPath()));
}

void tst_Plugin::init()
{
    // The reset has to come before the two settings, or it would wipe them. Type 0 leads to the
    // tabbed dialog; a test that wants another type sets it again before it starts the plug-in.
    ZemoSim::reset();
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetProductType"), {{"type", 0}});
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetImeiInfo"), {{"imei", "356938035643809"}});
    m_fixture = std::make_unique<PluginFixture>();
    QVERIFY(m_fixture->isValid());
    // Written here because the base directory belongs to the fixture, and before a test calls
    // startPlugin(), so that the plug-in starts with this configuration.
    m_fixture->base().writeConfig(smallConfig);
}

void tst_Plugin::cleanup()
{
    // The result is kept and checked last. QVERIFY2 returns from the function when it fails, so
    // checking it before the reset would leave the old fixture alive.
    const bool singletonsGone = m_fixture->tearDown();
    m_fixture.reset();
    QVERIFY2(singletonsGone, "the plug-in kept a reference after its teardown");
}

void tst_Plugin::loaderMetaData()
{
    // metaData() reads the JSON embedded in the library and needs no plug-in object, so there is
    // no instance to delete here.
    QPluginLoader loader(pluginPath());
    const QJsonObject meta = loader.metaData();
    QCOMPARE(meta.value(QLatin1String("IID")).toString(), QStringLiteral(IUIPlugin_iid));
    QCOMPARE(meta.value(QLatin1String("className")).toString(), QStringLiteral("DiagnosticsUIPlugin"));
    // Qt nests the plug-in's own JSON under "MetaData", beside the IID and className entries that
    // moc adds.
    QCOMPARE(meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("name")).toString(),
             QStringLiteral("DiagnosticsUIPlugin"));
}

void tst_Plugin::instanceIsSingleUntilDeleted()
{
    QPluginLoader loader(pluginPath());
    // The counter is compared as a difference, since objects constructed earlier in this process
    // may already have been counted.
    const int constructedBefore = DiagnosticsUIPluginInspector::constructedCount();
    QObject *first = loader.instance();
    QVERIFY2(first, qPrintable(loader.errorString()));
    // The second instance() call must give the same pointer, and the counter may rise by one only:
    // two requests, one construction.
    QCOMPARE(loader.instance(), first);
    QCOMPARE(DiagnosticsUIPluginInspector::constructedCount(), constructedBefore + 1);
    // Without a parent nobody else deletes the root object, which is why the test may delete it
    // itself below.
    QVERIFY(first->parent() == nullptr);
    QVERIFY(first->objectName().isEmpty());

    // Qt's entry point hands out the same guarded object.
    auto entry = reinterpret_cast<QObject *(*)()>(QLibrary(pluginPath()).resolve("qt_plugin_instance"));
    // Checked before the call, since resolve() gives null when the symbol is not exported.
    QVERIFY(entry);
    QCOMPARE(entry(), first);

    // Deleting the object clears the guarded pointer inside the library. The next instance()
    // therefore constructs a second object, and the counter stands at the starting value + 2.
    delete first;
    QObject *second = loader.instance();
    QVERIFY(second);
    QCOMPARE(DiagnosticsUIPluginInspector::constructedCount(), constructedBefore + 2);
    QCOMPARE(entry(), second);
    delete second;
}

void tst_Plugin::verificationData()
{
    // The library is opened with the plain dynamic linker, because the verification text is read
    // through an exported function and not through QPluginLoader. RTLD_LOCAL keeps its symbols out
    // of the global scope.
    void *handle = dlopen(QFile::encodeName(pluginPath()).constData(), RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(handle, dlerror());
    auto query = reinterpret_cast<const char *(*)()>(dlsym(handle, "qt_plugin_query_verification_data"));
    QVERIFY(query);
    // The text is copied into QStrings before dlclose(), since the returned pointer refers to
    // memory of the library, which may be unmapped afterwards.
    const QStringList lines = QString::fromLatin1(query()).split(QLatin1Char('\n'));
    dlclose(handle);

    // The size is checked first, so that the at() calls up to index 3 below stay in range.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QStringLiteral("pattern=QT_PLUGIN_VERIFICATION_DATA"));
    QCOMPARE(lines.at(1), QStringLiteral("version=" QT_VERSION_STR));
#ifdef QT_NO_DEBUG
    // The expected value follows the mode this test is compiled in, so test and plug-in have to be
    // built in the same mode.
    QCOMPARE(lines.at(2), QStringLiteral("debug=false"));
#else
    QCOMPARE(lines.at(2), QStringLiteral("debug=true"));
#endif
    // The key names the Qt build the host runs on, whatever this library's own mode.
    QVERIFY2(lines.at(3).endsWith(QLatin1String(" release full-config")), qPrintable(lines.at(3)));
    // Cuts the 9 characters of "buildkey=" and splits the rest at the spaces. A key such as
    // "x86_64 linux g++-13 release full-config" gives the five parts counted below.
    const QStringList key = lines.at(3).mid(int(qstrlen("buildkey="))).split(QLatin1Char(' '));
    QVERIFY2(lines.at(3).startsWith(QLatin1String("buildkey=")), qPrintable(lines.at(3)));
    QCOMPARE(key.size(), 5);
#if defined(Q_PROCESSOR_X86_64) && defined(Q_OS_LINUX)
    QCOMPARE(key.at(0), QStringLiteral("x86_64"));
    QCOMPARE(key.at(1), QStringLiteral("linux"));
#endif
#if defined(Q_CC_GNU) && !defined(Q_CC_CLANG)
    // Clang defines __GNUC__ as well, so it has to be excluded for the number to be the major
    // version of g++.
    QCOMPARE(key.at(2), QStringLiteral("g++-%1").arg(__GNUC__));
#endif
}

// clang-format off
void tst_Plugin::interfaceCasts_data()
{
    // "name" is handed to qt_metacast(); "view" says which base-class pointer must come back, with
    // "none" standing for null.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("view");

    QTest::newRow("class name") << QByteArray("DiagnosticsUIPlugin") << "object";
    QTest::newRow("IUIPlugin") << QByteArray("IUIPlugin") << "IUIPlugin";
    QTest::newRow("INotify") << QByteArray("INotify") << "INotify";
    QTest::newRow("IBasePlugin identifier") << QByteArray(IBasePlugin_iid) << "IUIPlugin";
    QTest::newRow("IUIPlugin identifier") << QByteArray(IUIPlugin_iid) << "IUIPlugin";
    QTest::newRow("INotify identifier") << QByteArray(INotify_iid) << "INotify";
    QTest::newRow("QObject") << QByteArray("QObject") << "object";
    // The bare class name is not known to the cast, although the interface's identifier string two
    // groups above is. Only the identifier of IBasePlugin leads to it.
    QTest::newRow("bare IBasePlugin") << QByteArray("IBasePlugin") << "none";
    QTest::newRow("IBaseInterface") << QByteArray("IBaseInterface") << "none";
    QTest::newRow("IDestroyEvent") << QByteArray("IDestroyEvent") << "none";
    // The identifier of an interface the plug-in does not implement must give null, not some other
    // view.
    QTest::newRow("other identifier") << QByteArray(IStatusBarUI_iid) << "none";
}
// clang-format on

void tst_Plugin::interfaceCasts()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, view);

    QPluginLoader loader(pluginPath());
    QObject *object = loader.instance();
    QVERIFY(object);
    auto *plugin = static_cast<DiagnosticsUIPlugin *>(object);

    // Stays null for "none". The other views are taken with static_cast, which shifts the pointer
    // to the base subobject just as the cast under test has to.
    void *expected = nullptr;
    if (view == QLatin1String("object"))
        expected = object;
    else if (view == QLatin1String("IUIPlugin"))
        expected = static_cast<IUIPlugin *>(plugin);
    else if (view == QLatin1String("INotify"))
        expected = static_cast<INotify *>(plugin);
    // qt_metacast() returns a void pointer, so this compares raw addresses. Returning the object's
    // own address for an interface name would fail here and would break callers that use it as
    // that interface.
    QCOMPARE(object->qt_metacast(name.constData()), expected);
    // The IUIPlugin view is also the IBasePlugin base, and INotify a view of its own.
    QVERIFY(static_cast<void *>(static_cast<IUIPlugin *>(plugin))
            != static_cast<void *>(static_cast<INotify *>(plugin)));
    // qobject_cast on an interface asks by the identifier declared for it, so this goes through
    // the same lookup as the identifier rows, but with the types a host would write.
    QCOMPARE(qobject_cast<IBasePlugin *>(object), static_cast<IBasePlugin *>(plugin));
    delete object;
}

void tst_Plugin::metaObject()
{
    const QMetaObject &meta = DiagnosticsUIPlugin::staticMetaObject;
    QCOMPARE(meta.className(), "DiagnosticsUIPlugin");
    QCOMPARE(meta.superClass(), &QObject::staticMetaObject);
    // A count equal to the offset means that the class adds none of its own: whatever is below the
    // offset is inherited from QObject.
    QCOMPARE(meta.propertyCount(), meta.propertyOffset());
    QCOMPARE(meta.classInfoCount(), meta.classInfoOffset());

    QStringList methods;
    // Starting at methodOffset() leaves out the methods inherited from QObject. The checks inside
    // the loop then require each own method to be a private slot, so a new signal or public slot
    // fails here.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        QCOMPARE(method.access(), QMetaMethod::Private);
        methods << QString::fromLatin1(method.methodSignature());
    }
    // The order is compared too, and moc numbers slots in the order of their declaration. Moving a
    // slot in the header changes this list.
    QCOMPARE(methods,
             QStringList({"onTabChange(int)", "onButtonCancelClicked()", "onButtonSaveClicked()",
                          "onButtonRefreshClicked()", "onDeviceAvailable()", "onDeviceUnavailable()", "onDlgClose()"}));
    QCOMPARE(meta.method(meta.methodOffset()).parameterNames(), QList<QByteArray>({"index"}));
}

void tst_Plugin::constantAnswers()
{
    // Constructed directly and not initialised. The calls go through the interface pointers, so
    // they take the same virtual path as the host's.
    DiagnosticsUIPlugin plugin;
    IUIPlugin *ui = &plugin;
    INotify *notify = &plugin;

    ui->BaseHook();
    ui->WindowHookA();
    ui->WindowHookB();
    QCOMPARE(ui->BaseQuery(), 0);
    QCOMPARE(ui->PluginQueryA(), 0);
    QCOMPARE(ui->PluginQueryB(), 0);
    QCOMPARE(ui->PluginQueryC(), 0);
    QCOMPARE(ui->PluginQueryD(), 0);
    QCOMPARE(ui->WindowQueryA(), 0);
    QCOMPARE(ui->WindowQueryB(), 0);
    // isNull() is stricter than isEmpty(): an empty but non-null string would fail.
    QVERIFY(ui->PluginText().isNull());
    QCOMPARE(ui->PluginName(), QStringLiteral("DiagnosticsUIPlugin"));
    QCOMPARE(ui->PluginName(), QStringLiteral("DiagnosticsUIPlugin"));
    // Null and empty strings count as no text, while a single space counts as text, so nothing is
    // trimmed before the test.
    QVERIFY(!ui->HasText(QString()));
    QVERIFY(!ui->HasText(QStringLiteral("")));
    QVERIFY(ui->HasText(QStringLiteral(" ")));
    QVERIFY(ui->HasText(QStringLiteral("x")));
    // A code without meaning to the plug-in and the closing event get the same answer, 0, as long
    // as no dialog exists.
    QCOMPARE(notify->Notify(0), 0);
    QCOMPARE(notify->Notify(0x1005), 0);
    QCOMPARE(notify->Notify(HostEvent::ApplicationClosing), 0);
    // Nothing was taken, so the teardown has nothing to give back.
    ui->ReleaseResources();
}

void tst_Plugin::showWindowBeforeInit()
{
    // A plug-in of its own, on which Init was not called. ShowWindow must refuse before it creates
    // a dialog or asks the device for its type.
    DiagnosticsUIPlugin plugin;
    ZemoSim::clearCalls();
    QVERIFY(!plugin.ShowWindow(host()));
    QVERIFY(!host()->findChild<ExtendDialog *>());
    QVERIFY(ZemoSim::calls().isEmpty());
}

void tst_Plugin::initConnectsOnEveryCall()
{
    TraceCapture trace;
    QVERIFY(m_fixture->startPlugin());
    // Init does not remember that it ran: together with the one made by startPlugin(), each of the
    // two registrations has been called twice.
    QVERIFY(plugin()->Init());
    QCOMPARE(ZemoSim::calls().filter(QStringLiteral("DevSrv_RegisterDevMgrCallback")).size(), 2);
    QCOMPARE(ZemoSim::calls().filter(QStringLiteral("DevSrv_RegisterDevInitEventCallback")).size(), 2);

    trace.clear();
    // The slots are connected twice as well, so one event runs the matching slot two times. Event
    // 6601 ends in the unavailable slot, 6000 in the available one.
    QVERIFY(ZemoSim::fireEvent(6601) > 0);
    QCOMPARE(trace.matching(QStringLiteral("onDeviceUnavailable: called")).size(), 2);
    QVERIFY(ZemoSim::fireEvent(6000) > 0);
    QCOMPARE(trace.matching(QStringLiteral("onDeviceAvailable: called")).size(), 2);

    // From the device's own thread the signal arrives through the event loop.
    trace.clear();
    ZemoSim::fireEventOnDeviceThread(6603);
    ZemoSim::waitForDeviceThread();
    // QTRY_COMPARE processes events while it polls. A plain QCOMPARE could look before the queued
    // slot calls had been delivered.
    QTRY_COMPARE(trace.matching(QStringLiteral("onDeviceUnavailable: called")).size(), 2);
}

void tst_Plugin::releaseResourcesGivesBackOnce()
{
    QVERIFY(m_fixture->startPlugin());
    QVERIFY(plugin()->ShowWindow(host()));
    // Only the tab on view has been filled. The teardown below has to bring this count back to 0,
    // or a later window would take its tabs for filled.
    QVERIFY(DiagnosticsUIPluginInspector::tabFilledFlagCount(*plugin()) == 1);

    // Called twice on purpose: the second call must find nothing left to give back, since it would
    // otherwise take a reference that belongs to someone else.
    plugin()->ReleaseResources();
    plugin()->ReleaseResources();
    // Exactly the plug-in's own reference went back: the logic lives until one more give-back.
    QVERIFY(m_fixture->logic());
    QCOMPARE(DiagnosticsUIPluginInspector::tabFilledFlagCount(*plugin()), 0);
    // After the teardown the plug-in behaves as before Init and refuses to show a window.
    QVERIFY(!plugin()->ShowWindow(host()));
    // The open dialog is not the teardown's business.
    QVERIFY(host()->findChild<ExtendDialog *>());

    // A new Init after the teardown takes both references again.
    QVERIFY(plugin()->Init());
    QVERIFY(plugin()->ShowWindow(host()));
    plugin()->ReleaseResources();
    QVERIFY(m_fixture->logic());
}

// The logic goes back before the configuration: the logic's own configuration reference is
// still outstanding while the logic is deleted.
void tst_Plugin::releaseResourcesLogicFirst()
{
    QVERIFY(m_fixture->startPlugin());
    // A QPointer becomes null when the object is deleted, so the test can tell deletion from a
    // mere give-back.
    QPointer<DiagnosticsUILogic> logic = m_fixture->logic();
    QVERIFY(logic);
    // Leaves the plug-in's reference the last one, so that its give-back deletes the logic.
    DiagnosticsUILogic::Destroy();
    QVERIFY(logic);

    TraceCapture trace;
    const QString configGiveBack = QStringLiteral("DiagnosticsConfigParse.cpp: DestroyInstance: called");
    // The value -1 marks that the logic was not deleted at all, which a count of 0 could not show.
    int configGiveBacksWhenLogicWent = -1;
    // QObject emits destroyed() from its own destructor, after the destructor body of the derived
    // class has run. The logic's own give-back is therefore already in the trace, which makes the
    // count 1 at this moment.
    connect(logic.data(), &QObject::destroyed, this,
            [&] { configGiveBacksWhenLogicWent = trace.matching(configGiveBack).size(); });
    plugin()->ReleaseResources();
    QVERIFY(!logic);
    // The logic's destructor gave its reference back; the plug-in's followed.
    QCOMPARE(configGiveBacksWhenLogicWent, 1);
    // One line from the logic's destructor plus one from the plug-in. With the order reversed the
    // total would still be 2, but the count taken above would then be 2 instead of 1.
    QCOMPARE(trace.matching(configGiveBack).size(), 2);
    // Both counts are at 0: one more give-back deletes the configuration.
    DiagnosticsConfigParse::DestroyInstance();
}

void tst_Plugin::unregisterOnTeardown()
{
    QVERIFY(m_fixture->startPlugin());
    QCOMPARE(ZemoSim::registeredCallbackCount(), 2);
    TraceCapture trace;
    plugin()->ReleaseResources();
    // Called after the teardown, when the plug-in holds no logic any more. Unregistering still has
    // to work and leave no callback behind.
    plugin()->UnSDKRegisterEvent();
    QCOMPARE(ZemoSim::registeredCallbackCount(), 0);
    const QStringList lines = trace.lines();
    const QString path = QStringLiteral("../../src/DiagnosisPlugin/DiagnosticsUIPlugin.cpp");
    QVERIFY(lines.contains(path + QStringLiteral(": UnSDKRegisterEvent called")));
    // The exit line must be the last one, so nothing else may be traced after it.
    QCOMPARE(lines.last(), path + QStringLiteral(": UnSDKRegisterEvent exit"));
    // Unregistering asked the logic for a reference of its own, which it keeps.
    DiagnosticsUILogic::Destroy();
    // If unregistering had given its reference back, the Destroy() just above would have been one
    // too many and the logic would be gone.
    QVERIFY(m_fixture->logic());
}

// clang-format off
void tst_Plugin::tabbedDialogForNonCdmaTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("result");

    QTest::newRow("WCDMA") << 0 << 0;
    QTest::newRow("TD_SCDMA") << 2 << 0;
    QTest::newRow("UNKNOWN") << 7 << 0;
    // The failing call still delivers type 1, which is the CDMA type. The result has to win over
    // the value, so the tabbed dialog appears.
    QTest::newRow("type not readable") << 1 << 1;
}
// clang-format on

void tst_Plugin::tabbedDialogForNonCdmaTypes()
{
    QFETCH(int, type);
    QFETCH(int, result);
    // Set before the plug-in starts, so it cannot have read the default type from init().
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetProductType"), {{"type", type}, {"result", result}});
    QVERIFY(m_fixture->startPlugin());
    TraceCapture trace;
    QVERIFY(plugin()->ShowWindow(host()));
    auto *dialog = host()->findChild<ExtendDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->findChild<QTabWidget *>(DialogShell::objectName(QStringLiteral("tabWidgetDiag"))));
    QVERIFY(trace.matching(QStringLiteral("DiagnosticsCdmaUI")).isEmpty());
}

void tst_Plugin::cdmaObjectIsReused()
{
    // Type 1 selects the CDMA dialog, which has no tab widget.
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetProductType"), {{"type", 1}});
    QVERIFY(m_fixture->startPlugin());
    TraceCapture trace;
    plugin()->ShowWindow(host());
    plugin()->ShowWindow(host());
    // Two windows shown, one "Entered" line: the second ShowWindow reuses the object made by the
    // first.
    QCOMPARE(trace.matching(QStringLiteral("CreateInstance: Entered")).size(), 1);
    QVERIFY(!host()->findChild<QTabWidget *>(DialogShell::objectName(QStringLiteral("tabWidgetDiag"))));

    // The teardown gives the CDMA object back after the two counted singletons.
    trace.clear();
    plugin()->ReleaseResources();
    const QStringList lines = trace.lines();
    // indexOf() with a regular expression wants the whole line to match, hence the ".*" at both
    // ends of the patterns.
    const int config =
        lines.indexOf(QRegularExpression(QStringLiteral(".*DiagnosticsConfigParse.cpp: DestroyInstance.*")));
    const int cdma = lines.indexOf(QRegularExpression(QStringLiteral(".*DiagnosticsCdmaUI.cpp: DestroyInstance.*")));
    // A missing CDMA line gives -1 and fails as well, because the configuration index must be 0 or
    // more.
    QVERIFY2(config >= 0 && cdma > config, qPrintable(lines.join(QLatin1Char('\n'))));
    plugin()->ReleaseResources();
    // The trace was not cleared between the two teardowns, so a count of 1 shows that the second
    // one did not give the CDMA object back again.
    QCOMPARE(trace.matching(QStringLiteral("DiagnosticsCdmaUI.cpp: DestroyInstance")).size(), 1);
}

void tst_Plugin::notifyWithoutDialog()
{
    QVERIFY(m_fixture->startPlugin());
    // Starting up has already called the device; without this the check for no calls would fail.
    ZemoSim::clearCalls();
    QCOMPARE(plugin()->Notify(HostEvent::ApplicationClosing), 0);
    QCOMPARE(plugin()->Notify(42), 0);
    QVERIFY(ZemoSim::calls().isEmpty());
    // The plug-in still works afterwards.
    QVERIFY(plugin()->ShowWindow(host()));
}

// clang-format off
void tst_Plugin::destructorGivesBackButLeavesDialog_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("dialogName");
    // The last two columns hold the number of give-back lines expected in the trace for the
    // configuration and for the CDMA object.
    QTest::addColumn<int>("configGiveBacks");
    QTest::addColumn<int>("cdmaGiveBacks");

    // The tabbed frame carries no object name; it is the only dialog.
    QTest::newRow("tabbed dialog open") << 0 << QString() << 1 << 0;
    // The CDMA object hands back a configuration reference of its own when it goes.
    QTest::newRow("CDMA dialog open") << 1 << DialogShell::objectName(QStringLiteral("dialogCdma")) << 2 << 1;
}
// clang-format on

void tst_Plugin::destructorGivesBackButLeavesDialog()
{
    QFETCH(int, type);
    QFETCH(QString, dialogName);
    QFETCH(int, configGiveBacks);
    QFETCH(int, cdmaGiveBacks);
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetProductType"), {{"type", type}});
    QVERIFY(m_fixture->startPlugin());
    QVERIFY(plugin()->ShowWindow(host()));
    // A null name matches a child of any name, so the row of the nameless tabbed dialog finds the
    // one dialog there is.
    QPointer<ExtendDialog> dialog = host()->findChild<ExtendDialog *>(dialogName);
    QVERIFY(dialog && dialog->isVisible());

    TraceCapture trace;
    m_fixture->deletePlugin();
    // The references went back with the object (cleanup() fails otherwise), the CDMA object
    // with them; the window is the host's to close.
    QCOMPARE(trace.matching(QStringLiteral("DiagnosticsConfigParse.cpp: DestroyInstance")).size(), configGiveBacks);
    QCOMPARE(trace.matching(QStringLiteral("DiagnosticsCdmaUI.cpp: DestroyInstance")).size(), cdmaGiveBacks);
    QVERIFY(m_fixture->logic());
    // Delivers pending deleteLater() requests now. A destructor that had scheduled the dialog's
    // deletion would otherwise go unnoticed by the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog && dialog->isVisible());
}

// clang-format off
void tst_Plugin::entryTraceLines_data()
{
    QTest::addColumn<QString>("operation");

    QTest::newRow("Init") << "Init";
    QTest::newRow("ShowWindow") << "ShowWindow";
    QTest::newRow("Notify") << "Notify";
}
// clang-format on

void tst_Plugin::entryTraceLines()
{
    QFETCH(QString, operation);
    DiagnosticsUIPlugin *started = m_fixture->startPlugin();
    QVERIFY(started);

    // The capture starts after startPlugin(), so for the Init row the line of the first start is
    // not counted along with the one under test.
    TraceCapture trace;
    if (operation == QLatin1String("Init"))
        QVERIFY(started->Init());
    else if (operation == QLatin1String("ShowWindow"))
        QVERIFY(started->ShowWindow(host()));
    else
        QCOMPARE(started->Notify(HostEvent::ApplicationClosing), 0);

    // Anchored at both ends: a time with milliseconds, the source path, the operation and
    // "called", with nothing before or after.
    const QRegularExpression line(
        QStringLiteral(
            "^\\d\\d:\\d\\d:\\d\\d:\\d{3}: \\.\\./\\.\\./src/DiagnosisPlugin/DiagnosticsUIPlugin\\.cpp: %1: called$")
            .arg(operation));
    QVERIFY(line.isValid());
    // The colon after the operation keeps out lines of functions whose names merely begin with it.
    const QStringList lines =
        trace.matching(QStringLiteral("DiagnosticsUIPlugin.cpp: ") + operation + QLatin1Char(':'));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(line.match(lines.first()).hasMatch(), qPrintable(lines.first()));
}

QTEST_MAIN(tst_Plugin)
#include "tst_plugin.moc"
