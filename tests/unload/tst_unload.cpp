// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <PluginInterfaces.h>
#include <TestFiles.h>
#include <TestSupport.h>
#include <ZemoSimulator.h>

#include <QApplication>
#include <QPluginLoader>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

QString pluginPath()
{
    return buildBaseDir() + QStringLiteral("/plugins/DiagnosisPlugin/libDiagnosisPlugin.so");
}

// Whether the library is mapped into this process.
bool isMapped(const QString &library)
{
    const QString real = QFileInfo(library).canonicalFilePath();
    const QList<QByteArray> maps = readFileBytes(QStringLiteral("/proc/self/maps")).split('\n');
    for (const QByteArray &line : maps) {
        if (line.endsWith(' ' + QFile::encodeName(real)))
            return true;
    }
    return false;
}

// What the host does with the plug-in between loading and unloading.
using Session = std::function<void(IUIPlugin *plugin, QWidget *host)>;

}

Q_DECLARE_METATYPE(Session)

// Unloading the plug-in really lets the library go, and loading it again starts it afresh.
class tst_Unload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void unloadUnmapsAndReloadStartsFresh_data();
    void unloadUnmapsAndReloadStartsFresh();

private:
    std::unique_ptr<TempBaseDir> m_base;
    std::unique_ptr<QWidget> m_host;
};

void tst_Unload::initTestCase()
{
    QVERIFY2(QFile::exists(pluginPath()), qPrintable(pluginPath()));
    QVERIFY2(!isMapped(pluginPath()), "the test itself maps the plug-in");
}

void tst_Unload::init()
{
    ZemoSim::reset();
    m_base = std::make_unique<TempBaseDir>();
    QVERIFY(m_base->isValid());
    QVERIFY(m_base->copyConfig(shippedConfigPath()));
}

void tst_Unload::cleanup()
{
    m_host.reset();
    m_base.reset();
    ZemoSim::reset();
}

// clang-format off
void tst_Unload::unloadUnmapsAndReloadStartsFresh_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<Session>("session");

    const Session nothingMore = [](IUIPlugin *, QWidget *) {};
    // References that the teardown does not give back die with the library.
    const Session secondInit = [](IUIPlugin *plugin, QWidget *) { QVERIFY(plugin->Init()); };
    const Session window = [](IUIPlugin *plugin, QWidget *host) {
        host->show();
        QVERIFY(plugin->ShowWindow(host));
        // Trace lines from another thread, the event thread of the device library.
        ZemoSim::fireEventOnDeviceThread(6000);
        ZemoSim::waitForDeviceThread();
        QCoreApplication::processEvents();
    };
    QTest::newRow("started") << "wcdma" << nothingMore;
    QTest::newRow("started twice") << "wcdma" << secondInit;
    QTest::newRow("tabbed window shown") << "wcdma" << window;
    QTest::newRow("CDMA window shown") << "cdma" << window;
}
// clang-format on

void tst_Unload::unloadUnmapsAndReloadStartsFresh()
{
    QFETCH(QString, profile);
    QFETCH(Session, session);
    QString error;
    QVERIFY2(ZemoSim::loadProfile(buildBaseDir() + QStringLiteral("/profiles/%1.json").arg(profile), &error),
             qPrintable(error));

    for (int round = 1; round <= 2; ++round) {
        m_host = std::make_unique<QWidget>();
        QPluginLoader loader(pluginPath());
        // As the host loads it: Qt's loader would otherwise keep every plug-in for good.
        loader.setLoadHints(QLibrary::LoadHints());
        QVERIFY2(loader.load(), qPrintable(loader.errorString()));
        QVERIFY(isMapped(pluginPath()));
        auto *plugin = qobject_cast<IUIPlugin *>(loader.instance());
        QVERIFY(plugin);

        // A fresh library creates its singletons again: the logic object is constructed and
        // reads the configuration at this Init, not a survivor of the round before.
        TraceCapture trace;
        QVERIFY(plugin->Init());
        QCOMPARE(trace.matching(QStringLiteral("DiagnosticsUILogic.cpp: DiagnosticsUILogic: called")).size(), 1);
        QCOMPARE(trace.matching(QStringLiteral("DiagnosticsConfigParse.cpp: LoadFile: called")).size(), 1);
        session(plugin, m_host.get());
        if (QTest::currentTestFailed())
            return;

        // The host's teardown.
        if (auto *notify = qobject_cast<INotify *>(loader.instance()))
            notify->Notify(HostEvent::ApplicationClosing);
        plugin->ReleaseResources();
        plugin->UnSDKRegisterEvent();
        // The host window goes first, with the dialogs on it.
        m_host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TraceCapture unloading;
        QVERIFY(loader.unload());
        QVERIFY2(!isMapped(pluginPath()), qPrintable(QStringLiteral("still mapped after unload %1").arg(round)));
        // What the give-backs left goes with the library, the configuration's data included.
        QCOMPARE(
            unloading.matching(QStringLiteral("DiagnosticsConfigParse.cpp: ~DiagnosticsConfigParse: called")).size(),
            1);
    }
}

QTEST_MAIN(tst_Unload)
#include "tst_unload.moc"
