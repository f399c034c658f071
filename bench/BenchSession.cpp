// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BenchSession.h"

#include <Change.h>
#include <DiagnosticsUIPlugin.h>
#include <PluginInterfaces.h>
#include <Startup.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {
const int closeEvent = 0x1004;
// Upper bound for a live source to come up. setUp() divides it by 1000 for its message, so 15000
// is reported as 15 s, and a value that is not a whole number of seconds would be reported rounded
// down.
const int sourceReadyMs = 15000;
}

// Only stores the two paths. Nothing is loaded until setUp(), which has to succeed before the
// timed steps run, because they use the plug-in pointers without checking them.
BenchSession::BenchSession(const QString &buildDir, const QString &configDir)
    : m_buildDir(buildDir)
    , m_configDir(configDir)
{}

// Takes down what setUp() built. m_plugin is still null when setUp() failed before the plug-in was
// loaded; then only the message handler and the container are dealt with.
BenchSession::~BenchSession()
{
    // The handler holds this object's address and appends to m_messages, so it is removed before
    // anything else goes.
    CommonUtils::SetMessageHandler({});
    if (m_plugin) {
        closeWindow();
        m_plugin->ReleaseResources();
        m_plugin->UnSDKRegisterEvent();
        // Comes after the calls above because they run code inside the library, and unloading also
        // deletes the instance the interface pointers refer to.
        m_loader.unload();
    }
    Startup::DestroyPluginContainer();
}

// Returns false in every case, so a caller can store the message and give up in one return
// statement. A later success does not clear the stored message.
bool BenchSession::fail(const QString &message)
{
    m_error = message;
    return false;
}

// The order matters: configuration path, modem, translation and sibling plug-ins are all in place
// before the plug-in is loaded and Init() runs. The first step that fails ends the set-up with its
// message in error().
bool BenchSession::setUp(const QString &modem)
{
    CommonUtils::SetPluginLibraryPath(m_configDir);
    QJsonObject hostSection;
    if (haveSimulatorControl()) {
        QString error;
        if (ZemoSim::namesLiveSource(modem)) {
            if (!ZemoSim::useSource(modem, &error))
                return fail(QStringLiteral("cannot use %1: %2").arg(modem, error));
            if (!ZemoSim::waitUntilReady(sourceReadyMs))
                return fail(QStringLiteral("%1 did not get ready within %2 s").arg(modem).arg(sourceReadyMs / 1000));
        } else {
            // An existing file is taken as it is; any other text is a profile name, so "abc"
            // becomes profiles/abc.json under the build directory. A relative name is looked up in
            // the working directory first, and a file found there wins over the profile of that
            // name.
            const QString path = QFileInfo(modem).isFile()
                                     ? modem
                                     : m_buildDir + QStringLiteral("/profiles/") + modem + QStringLiteral(".json");
            if (!ZemoSim::loadProfile(path, &error))
                return fail(QStringLiteral("cannot load the modem profile: ") + error);
        }
        hostSection = ZemoSim::hostSection();
        m_deviceDescription = QStringLiteral("simulated device library, modem ") + modem;
    } else {
        m_deviceDescription = QStringLiteral("a device library without the simulator's controls (--modem ignored)");
    }
    if (!Change::installTranslation(m_buildDir + QStringLiteral("/translations"), QStringLiteral("DiagnosisPlugin"),
                                    QStringLiteral("en")))
        return fail(QStringLiteral("no DiagnosisPlugin_en.qm in %1/translations").arg(m_buildDir));

    PluginContainer *container = Startup::CreatePluginContainer();
    // Without the simulator's controls hostSection is still empty here, and the siblings are
    // configured from that empty object.
    m_siblings.registerIn(container, m_siblings.configure(hostSection));

    m_loader.setFileName(m_buildDir + QStringLiteral("/" DIAG_PLUGIN_SUBDIR "/libDiagnosisPlugin.so"));
    QObject *instance = m_loader.instance();
    if (!instance)
        return fail(QStringLiteral("cannot load the plug-in: ") + m_loader.errorString());
    // Each cast gives null when the instance is not of that type. The concrete class is needed as
    // well as the two interfaces, because exportToFile() calls its saveToFile() directly.
    m_plugin = qobject_cast<IUIPlugin *>(instance);
    m_notify = qobject_cast<INotify *>(instance);
    m_diagnostics = qobject_cast<DiagnosticsUIPlugin *>(instance);
    if (!m_plugin || !m_notify || !m_diagnostics)
        return fail(m_loader.fileName()
                    + QStringLiteral(" is not the diagnostics plug-in this program was built with"));
    const CallCounter::Snapshot beforeInit = CallCounter::now();
    if (!m_plugin->Init())
        return fail(QStringLiteral("Init failed"));
    // Init registers the device callbacks: calls that did not pass here would not be counted.
    if (!CallCounter::interposed() || CallCounter::now().calls == beforeInit.calls)
        return fail(QStringLiteral("the plug-in's device calls bypass the counter (was the program linked with its "
                                   "export list?)"));
    // Let the profile's start-up events play out now, not in the middle of a measurement.
    if (haveSimulatorControl())
        ZemoSim::waitForDeviceThread();
    // Runs after the wait, so that whatever the device thread has queued for this thread by then
    // is delivered here.
    QCoreApplication::processEvents();

    if (!m_exportDir.isValid())
        return fail(QStringLiteral("no temporary directory for the export"));
    // Set only after Init(), so messages from the start-up are not collected.
    CommonUtils::SetMessageHandler([this](const CommonUtils::Message &message) { m_messages.append(message); });
    m_host.resize(800, 600);
    // The host window is shown and its events are handled now, so that its own first appearance is
    // not part of the time showWindow() measures.
    m_host.show();
    QCoreApplication::processEvents();
    return true;
}

// Searches the host window's descendants by object name at each call instead of keeping a pointer,
// since the window comes and goes with showWindow() and closeWindow(). Null while there is no such
// widget.
QTabWidget *BenchSession::tabs() const
{
    return m_host.findChild<QTabWidget *>(QStringLiteral("DiagnosticsUIPlugin_tabWidgetDiag"));
}

// Looks at page 0 only. A label counts as a value when its object name ends in "Value"; the first
// empty one found fails the check, and a page without such labels passes.
bool BenchSession::firstPageFilled()
{
    QTabWidget *tabWidget = tabs();
    if (!tabWidget || !tabWidget->window()->isVisible())
        return fail(QStringLiteral("ShowWindow did not open the tabbed diagnostics window"));
    QWidget *page = tabWidget->widget(0);
    if (!page)
        return fail(QStringLiteral("the window has no page"));
    const QList<QLabel *> labels = page->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->objectName().endsWith(QLatin1String("Value")) && label->text().isEmpty())
            return fail(QStringLiteral("ShowWindow left %1 empty").arg(label->objectName()));
    }
    return true;
}

Sample BenchSession::showWindow(bool *ok)
{
    bool shown = false;
    // Only the call itself is inside the measured step; the widget search of firstPageFilled()
    // follows outside it. The sample is returned even when *ok is false.
    const Sample sample = measure([&] { shown = m_plugin->ShowWindow(&m_host); });
    *ok = shown ? firstPageFilled() : fail(QStringLiteral("ShowWindow returned false"));
    return sample;
}

int BenchSession::pageCount() const
{
    QTabWidget *tabWidget = tabs();
    return tabWidget ? tabWidget->count() : 0;
}

QString BenchSession::pageCaption(int index) const
{
    QTabWidget *tabWidget = tabs();
    return tabWidget ? tabWidget->tabText(index) : QString();
}

int BenchSession::pageIndex(const QString &tabName) const
{
    QTabWidget *tabWidget = tabs();
    if (!tabWidget)
        return -1;
    for (int i = 0; i < tabWidget->count(); ++i) {
        // For the tab name "Device" this looks for the object name
        // "DiagnosticsUIPlugin_DeviceTab", not for the caption, which depends on the translation.
        if (tabWidget->widget(i)->objectName()
            == QStringLiteral("DiagnosticsUIPlugin_") + tabName + QStringLiteral("Tab"))
            return i;
    }
    return -1;
}

void BenchSession::makeCurrentUntimed(int index)
{
    if (QTabWidget *tabWidget = tabs())
        tabWidget->setCurrentIndex(index);
}

// Needs the window to be open. Selecting the page that is already current changes nothing in a
// QTabWidget, so a meaningful figure needs another page in front first, which makeCurrentUntimed()
// can arrange.
Sample BenchSession::makeCurrent(int index)
{
    QTabWidget *tabWidget = tabs();
    return measure([&] { tabWidget->setCurrentIndex(index); });
}

Sample BenchSession::refresh()
{
    auto *button = m_host.findChild<QPushButton *>(QStringLiteral("DiagnosticsUIPlugin_pushButtonRefresh"));
    // click() emits the button's signal before it returns, so slots connected directly run within
    // the measured time. On a disabled button it does nothing.
    return measure([&] { button->click(); });
}

// saveToFile() itself, without the file dialog in front of it (the whole-process figures
// include the dialog).
Sample BenchSession::exportToFile(bool *ok)
{
    // Messages left from earlier steps would break the check below, which expects exactly one.
    m_messages.clear();
    const QString file = exportPath();
    int result = -1;
    const Sample sample = measure([&] { result = m_diagnostics->saveToFile(file); });
    const QString success = Change::tr(QStringLiteral("IDS_EXPORTSUCCESS_PROMPT"), QStringLiteral("DiagnosisPlugin"));
    *ok = result == 0 && m_messages.size() == 1 && m_messages.constFirst().text == success;
    if (!*ok)
        fail(QStringLiteral("the export to %1 failed (result %2)").arg(file).arg(result));
    return sample;
}

// The name is the same each time, so a second export in a session meets the file of the first. The
// folder goes away with m_exportDir.
QString BenchSession::exportPath() const
{
    return m_exportDir.filePath(QStringLiteral("diagnostics.txt"));
}

void BenchSession::closeWindow()
{
    m_notify->Notify(closeEvent);
    // processEvents() does not reliably carry out deleteLater() requests made outside a running
    // event loop, so the pending deletions are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
