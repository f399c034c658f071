#include <DiagnosticsConfigParse.h>
#include <DiagnosticsUILogic.h>
#include <DiagnosticsUIPlugin.h>
#include <ExtendDialog.h>
#include <PluginInterfaces.h>
#include <SimulatedSiblings.h>
#include <Startup.h>
#include <TestSupport.h>
#include <ZemoSimulator.h>

#include <QJsonObject>
#include <QPluginLoader>
#include <QPointer>
#include <QTabWidget>
#include <QtTest>

#include <dlfcn.h>

// The plug-in as the host sees it: Qt's loader, the interface casts, the host operations and
// the order of start-up and teardown.
class tst_Plugin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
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
    void unregisterOnTeardown();
    void tabbedDialogForNonCdmaTypes_data();
    void tabbedDialogForNonCdmaTypes();
    void cdmaObjectIsReused();
    void notifyWithoutDialog();

private:
    static QString pluginPath();
    DiagnosticsUIPlugin *newInitialisedPlugin();
    // Gives back the references the test's plug-in object left and checks that both
    // singletons are gone, so that the next test reads its configuration afresh.
    void dropSingletons();

    TempBaseDir *m_base = nullptr;
    SimulatedSiblings *m_siblings = nullptr;
    QWidget *m_host = nullptr;
    DiagnosticsUIPlugin *m_plugin = nullptr;
    QPointer<DiagnosticsUILogic> m_logic;
};

static const char smallConfig[] = R"(<zemodoc>
  <function><item name="SaveButton" value="true"/></function>
  <tab name="Device" resourceID="IDS_TAB_DEVICE">
    <item name="IMEI" resourceID="IDS_MAINFRM_IMEI"/>
  </tab>
</zemodoc>
)";

QString tst_Plugin::pluginPath()
{
    return buildBaseDir() + QStringLiteral("/plugins/DiagnosisPlugin/libDiagnosisPlugin.so");
}

void tst_Plugin::initTestCase()
{
    QVERIFY2(QFile::exists(pluginPath()), qPrintable(pluginPath()));
}

void tst_Plugin::init()
{
    ZemoSim::reset();
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetProductType"), {{"type", 0}});
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetImeiInfo"), {{"imei", "356938035643809"}});
    m_base = new TempBaseDir;
    QVERIFY(m_base->isValid());
    m_base->writeConfig(smallConfig);
    m_siblings = new SimulatedSiblings;
    m_siblings->registerIn(Startup::CreatePluginContainer());
    m_host = new QWidget;
}

void tst_Plugin::cleanup()
{
    delete m_host; // takes any dialog with it
    m_host = nullptr;
    if (m_plugin) {
        m_plugin->ReleaseResources();
        delete m_plugin;
        m_plugin = nullptr;
        dropSingletons();
    }
    Startup::DestroyPluginContainer();
    delete m_siblings;
    m_siblings = nullptr;
    delete m_base;
    m_base = nullptr;
}

DiagnosticsUIPlugin *tst_Plugin::newInitialisedPlugin()
{
    m_plugin = new DiagnosticsUIPlugin;
    if (!m_plugin->Init())
        return nullptr;
    m_logic = DiagnosticsUILogic::GetInstance();
    DiagnosticsUILogic::Destroy();
    return m_plugin;
}

void tst_Plugin::dropSingletons()
{
    if (!m_logic)
        return;
    // The plug-in held one reference on each; both are back at 0 now, so one more give-back
    // deletes the logic, whose destructor hands back its own configuration reference.
    DiagnosticsUILogic::Destroy();
    QVERIFY(m_logic.isNull());
    DiagnosticsConfigParse::DestroyInstance();
}

void tst_Plugin::loaderMetaData()
{
    QPluginLoader loader(pluginPath());
    const QJsonObject meta = loader.metaData();
    QCOMPARE(meta.value(QLatin1String("IID")).toString(), QStringLiteral(IUIPlugin_iid));
    QCOMPARE(meta.value(QLatin1String("className")).toString(), QStringLiteral("DiagnosticsUIPlugin"));
    QCOMPARE(meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("name")).toString(),
             QStringLiteral("DiagnosticsUIPlugin"));
}

void tst_Plugin::instanceIsSingleUntilDeleted()
{
    QPluginLoader loader(pluginPath());
    const int constructedBefore = DiagnosticsUIPlugin::constructedCount();
    QObject *first = loader.instance();
    QVERIFY2(first, qPrintable(loader.errorString()));
    QCOMPARE(loader.instance(), first);
    QCOMPARE(DiagnosticsUIPlugin::constructedCount(), constructedBefore + 1);
    QVERIFY(first->parent() == nullptr);
    QVERIFY(first->objectName().isEmpty());

    // Qt's entry point hands out the same guarded object.
    auto entry = reinterpret_cast<QObject *(*)()>(QLibrary(pluginPath()).resolve("qt_plugin_instance"));
    QVERIFY(entry);
    QCOMPARE(entry(), first);

    delete first;
    QObject *second = loader.instance();
    QVERIFY(second);
    QCOMPARE(DiagnosticsUIPlugin::constructedCount(), constructedBefore + 2);
    QCOMPARE(entry(), second);
    delete second;
}

void tst_Plugin::verificationData()
{
    void *handle = dlopen(QFile::encodeName(pluginPath()).constData(), RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(handle, dlerror());
    auto query = reinterpret_cast<const char *(*)()>(dlsym(handle, "qt_plugin_query_verification_data"));
    QVERIFY(query);
    const QStringList lines = QString::fromLatin1(query()).split(QLatin1Char('\n'));
    dlclose(handle);

    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QStringLiteral("pattern=QT_PLUGIN_VERIFICATION_DATA"));
    QCOMPARE(lines.at(1), QStringLiteral("version=" QT_VERSION_STR));
#ifdef QT_NO_DEBUG
    QCOMPARE(lines.at(2), QStringLiteral("debug=false"));
    QVERIFY2(lines.at(3).endsWith(QLatin1String(" release full-config")), qPrintable(lines.at(3)));
#else
    QCOMPARE(lines.at(2), QStringLiteral("debug=true"));
    QVERIFY2(lines.at(3).endsWith(QLatin1String(" debug full-config")), qPrintable(lines.at(3)));
#endif
    const QStringList key = lines.at(3).mid(int(qstrlen("buildkey="))).split(QLatin1Char(' '));
    QVERIFY2(lines.at(3).startsWith(QLatin1String("buildkey=")), qPrintable(lines.at(3)));
    QCOMPARE(key.size(), 5);
#if defined(Q_PROCESSOR_X86_64) && defined(Q_OS_LINUX)
    QCOMPARE(key.at(0), QStringLiteral("x86_64"));
    QCOMPARE(key.at(1), QStringLiteral("linux"));
#endif
#if defined(Q_CC_GNU) && !defined(Q_CC_CLANG)
    QCOMPARE(key.at(2), QStringLiteral("g++-%1").arg(__GNUC__));
#endif
}

void tst_Plugin::interfaceCasts_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("view");

    QTest::newRow("class name") << QByteArray("DiagnosticsUIPlugin") << "object";
    QTest::newRow("IUIPlugin") << QByteArray("IUIPlugin") << "IUIPlugin";
    QTest::newRow("INotify") << QByteArray("INotify") << "INotify";
    QTest::newRow("IBasePlugin identifier") << QByteArray(IBasePlugin_iid) << "IUIPlugin";
    QTest::newRow("IUIPlugin identifier") << QByteArray(IUIPlugin_iid) << "IUIPlugin";
    QTest::newRow("INotify identifier") << QByteArray(INotify_iid) << "INotify";
    QTest::newRow("QObject") << QByteArray("QObject") << "object";
    QTest::newRow("bare IBasePlugin") << QByteArray("IBasePlugin") << "none";
    QTest::newRow("IBaseInterface") << QByteArray("IBaseInterface") << "none";
    QTest::newRow("IDestroyEvent") << QByteArray("IDestroyEvent") << "none";
    QTest::newRow("other identifier") << QByteArray(IStatusBarUI_iid) << "none";
}

void tst_Plugin::interfaceCasts()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, view);

    QPluginLoader loader(pluginPath());
    QObject *object = loader.instance();
    QVERIFY(object);
    auto *plugin = static_cast<DiagnosticsUIPlugin *>(object);

    void *expected = nullptr;
    if (view == QLatin1String("object"))
        expected = object;
    else if (view == QLatin1String("IUIPlugin"))
        expected = static_cast<IUIPlugin *>(plugin);
    else if (view == QLatin1String("INotify"))
        expected = static_cast<INotify *>(plugin);
    QCOMPARE(object->qt_metacast(name.constData()), expected);
    // The IUIPlugin view is also the IBasePlugin base, and INotify a view of its own.
    QVERIFY(static_cast<void *>(static_cast<IUIPlugin *>(plugin)) != static_cast<void *>(static_cast<INotify *>(plugin)));
    QCOMPARE(qobject_cast<IBasePlugin *>(object), static_cast<IBasePlugin *>(plugin));
    delete object;
}

void tst_Plugin::metaObject()
{
    const QMetaObject &meta = DiagnosticsUIPlugin::staticMetaObject;
    QCOMPARE(meta.className(), "DiagnosticsUIPlugin");
    QCOMPARE(meta.superClass(), &QObject::staticMetaObject);
    QCOMPARE(meta.propertyCount(), meta.propertyOffset());
    QCOMPARE(meta.classInfoCount(), meta.classInfoOffset());

    QStringList methods;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        QCOMPARE(method.access(), QMetaMethod::Private);
        methods << QString::fromLatin1(method.methodSignature());
    }
    QCOMPARE(methods, QStringList({"onTabChange(int)", "onButtonCancelClicked()", "onButtonSaveClicked()",
                                   "onButtonRefreshClicked()", "onDeviceAvailable()", "onDeviceUnavailable()",
                                   "onDlgClose()"}));
    QCOMPARE(meta.method(meta.methodOffset()).parameterNames(), QList<QByteArray>({"index"}));
}

void tst_Plugin::constantAnswers()
{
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
    QVERIFY(ui->PluginText().isNull());
    QCOMPARE(ui->PluginName(), QStringLiteral("DiagnosticsUIPlugin"));
    QCOMPARE(ui->PluginName(), QStringLiteral("DiagnosticsUIPlugin"));
    QVERIFY(!ui->HasText(QString()));
    QVERIFY(!ui->HasText(QStringLiteral("")));
    QVERIFY(ui->HasText(QStringLiteral(" ")));
    QVERIFY(ui->HasText(QStringLiteral("x")));
    QCOMPARE(notify->Notify(0), 0);
    QCOMPARE(notify->Notify(0x1005), 0);
    QCOMPARE(notify->Notify(HostEvent::ApplicationClosing), 0);
    // Nothing was taken, so the teardown has nothing to give back.
    ui->ReleaseResources();
}

void tst_Plugin::showWindowBeforeInit()
{
    DiagnosticsUIPlugin plugin;
    ZemoSim::clearCalls();
    QVERIFY(!plugin.ShowWindow(m_host));
    QVERIFY(!m_host->findChild<ExtendDialog *>());
    QVERIFY(ZemoSim::calls().isEmpty());
}

void tst_Plugin::initConnectsOnEveryCall()
{
    TraceCapture trace;
    QVERIFY(newInitialisedPlugin());
    QVERIFY(m_plugin->Init());
    QCOMPARE(ZemoSim::calls().filter(QStringLiteral("DevSrv_RegisterDevMgrCallback")).size(), 2);
    QCOMPARE(ZemoSim::calls().filter(QStringLiteral("DevSrv_RegisterDevInitEventCallback")).size(), 2);

    trace.clear();
    QVERIFY(ZemoSim::fireEvent(6601) > 0);
    QCOMPARE(trace.matching(QStringLiteral("onDeviceUnavailable: called")).size(), 2);
    QVERIFY(ZemoSim::fireEvent(6000) > 0);
    QCOMPARE(trace.matching(QStringLiteral("onDeviceAvailable: called")).size(), 2);

    // From the device's own thread the signal arrives through the event loop.
    trace.clear();
    ZemoSim::fireEventOnDeviceThread(6603);
    ZemoSim::waitForDeviceThread();
    QTRY_COMPARE(trace.matching(QStringLiteral("onDeviceUnavailable: called")).size(), 2);
}

void tst_Plugin::releaseResourcesGivesBackOnce()
{
    QVERIFY(newInitialisedPlugin());
    QVERIFY(m_plugin->ShowWindow(m_host));
    QVERIFY(m_plugin->tabFilledFlagCount() == 1);

    m_plugin->ReleaseResources();
    m_plugin->ReleaseResources();
    // Exactly the plug-in's own reference went back: the logic lives until one more give-back.
    QVERIFY(!m_logic.isNull());
    QCOMPARE(m_plugin->tabFilledFlagCount(), 0);
    QVERIFY(!m_plugin->ShowWindow(m_host));
    // The open dialog is not the teardown's business.
    QVERIFY(m_host->findChild<ExtendDialog *>());

    // A new Init after the teardown takes both references again.
    QVERIFY(m_plugin->Init());
    QVERIFY(m_plugin->ShowWindow(m_host));
    m_plugin->ReleaseResources();
    QVERIFY(!m_logic.isNull());
}

void tst_Plugin::unregisterOnTeardown()
{
    QVERIFY(newInitialisedPlugin());
    QCOMPARE(ZemoSim::registeredCallbackCount(), 2);
    TraceCapture trace;
    m_plugin->ReleaseResources();
    m_plugin->UnSDKRegisterEvent();
    QCOMPARE(ZemoSim::registeredCallbackCount(), 0);
    const QStringList lines = trace.lines();
    const QString path = QStringLiteral("../../src/DiagnosisPlugin/DiagnosticsUIPlugin.cpp");
    QVERIFY(lines.contains(path + QStringLiteral(": UnSDKRegisterEvent called")));
    QCOMPARE(lines.last(), path + QStringLiteral(": UnSDKRegisterEvent exit"));
    // Unregistering asked the logic for a reference of its own, which it keeps.
    DiagnosticsUILogic::Destroy();
    QVERIFY(!m_logic.isNull());
}

void tst_Plugin::tabbedDialogForNonCdmaTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("result");

    QTest::newRow("WCDMA") << 0 << 0;
    QTest::newRow("TD_SCDMA") << 2 << 0;
    QTest::newRow("UNKNOWN") << 7 << 0;
    QTest::newRow("type not readable") << 1 << 1;
}

void tst_Plugin::tabbedDialogForNonCdmaTypes()
{
    QFETCH(int, type);
    QFETCH(int, result);
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetProductType"), {{"type", type}, {"result", result}});
    QVERIFY(newInitialisedPlugin());
    TraceCapture trace;
    QVERIFY(m_plugin->ShowWindow(m_host));
    auto *dialog = m_host->findChild<ExtendDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->findChild<QTabWidget *>(QStringLiteral("DiagnosticsUIPlugin_tabWidgetDiag")));
    QVERIFY(trace.matching(QStringLiteral("DiagnosticsCdmaUI")).isEmpty());
}

void tst_Plugin::cdmaObjectIsReused()
{
    ZemoSim::setFunction(QStringLiteral("DevSrv_GetProductType"), {{"type", 1}});
    QVERIFY(newInitialisedPlugin());
    TraceCapture trace;
    m_plugin->ShowWindow(m_host);
    m_plugin->ShowWindow(m_host);
    QCOMPARE(trace.matching(QStringLiteral("CreateInstance: Entered")).size(), 1);
    QVERIFY(!m_host->findChild<QTabWidget *>(QStringLiteral("DiagnosticsUIPlugin_tabWidgetDiag")));

    // The teardown gives the CDMA object back after the two counted singletons.
    trace.clear();
    m_plugin->ReleaseResources();
    const QStringList lines = trace.lines();
    const int config = lines.indexOf(QRegularExpression(QStringLiteral(".*DiagnosticsConfigParse.cpp: DestroyInstance.*")));
    const int cdma = lines.indexOf(QRegularExpression(QStringLiteral(".*DiagnosticsCdmaUI.cpp: DestroyInstance.*")));
    QVERIFY2(config >= 0 && cdma > config, qPrintable(lines.join(QLatin1Char('\n'))));
    m_plugin->ReleaseResources();
    QCOMPARE(trace.matching(QStringLiteral("DiagnosticsCdmaUI.cpp: DestroyInstance")).size(), 1);
}

void tst_Plugin::notifyWithoutDialog()
{
    QVERIFY(newInitialisedPlugin());
    ZemoSim::clearCalls();
    QCOMPARE(m_plugin->Notify(HostEvent::ApplicationClosing), 0);
    QCOMPARE(m_plugin->Notify(42), 0);
    QVERIFY(ZemoSim::calls().isEmpty());
    // The plug-in still works afterwards.
    QVERIFY(m_plugin->ShowWindow(m_host));
}

QTEST_MAIN(tst_Plugin)
#include "tst_plugin.moc"
