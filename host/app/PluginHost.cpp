// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PluginHost.h"

#include "DeviceWatch.h"
#include "HeadlessJobs.h"
#include "HostWindow.h"
#include "QtCatalogue.h"
#include "SignalWindowModule.h"
#include "StopSignals.h"

#include <SignalLogger.h>

#include <Change.h>
#include <CommonUtils.h>
#include <OutputFile.h>
#include <DiagnosisContract.h>
#include <PluginInterfaces.h>
#include <Startup.h>
#include <ZemoSdk.h>
#include <ZemoSimulator.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

// The host's steps: quiet unless QT_LOGGING_RULES asks for them ("diagnosis.host.info=true"),
// so that a failure is the one line on standard error.
Q_LOGGING_CATEGORY(lcHost, "diagnosis.host", QtWarningMsg)

namespace {

const char pluginFile[] = DIAG_PLUGIN_SUBDIR "/libDiagnosisPlugin.so";
const char translationCatalog[] = "DiagnosisPlugin";
const char hostCatalog[] = "diagnosis-host";
const char *const refreshButtonRoles[] = {DiagnosisContract::Role::RefreshButton,
                                          DiagnosisContract::Role::CdmaRefreshButton};

QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString buildTree()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

// The build tree has the plug-in beside bin/; an installed host finds it in its private
// folder under the library folder, wherever the package put the tree.
QString ownTree()
{
#ifdef DIAG_INSTALLED_BASE_FROM_BIN
    if (!QFileInfo::exists(buildTree() + QLatin1Char('/') + QLatin1String(pluginFile)))
        return QDir::cleanPath(QCoreApplication::applicationDirPath()
                               + QStringLiteral("/" DIAG_INSTALLED_BASE_FROM_BIN));
#endif
    return buildTree();
}

// The host's own libraries and modules: lib/ of the build tree; installed, the base directory.
QString ownLibraries(const QString &tree)
{
    return tree == buildTree() ? tree + QStringLiteral("/lib") : tree;
}

}

PluginHost::PluginHost(const HostOptions &options)
    : m_options(options)
    , m_ownTree(ownTree())
    , m_ownLibraries(ownLibraries(m_ownTree))
{}

PluginHost::~PluginHost()
{
    ZemoSim::setStateListener(nullptr);
    // A start-up that failed half-way still lets the plug-in go in the host's order.
    if (m_window)
        m_window->close();
    releasePlugin();
    m_window.reset();
    unloadPlugin();
    // A live source's thread ends while the application it may use still exists.
    ZemoSim::stopSource();
}

bool PluginHost::fail(int code, const QString &message)
{
    m_exitCode = code;
    m_error = message;
    return false;
}

QStringList PluginHost::trees() const
{
    QStringList dirs{m_baseDir};
    if (m_ownTree != m_baseDir)
        dirs.append(m_ownTree);
    return dirs;
}

QString PluginHost::findInTrees(const QString &relativePath) const
{
    for (const QString &tree : trees()) {
        const QString path = tree + QLatin1Char('/') + relativePath;
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

bool PluginHost::start()
{
    qCInfo(lcHost, "platform %s", qPrintable(QGuiApplication::platformName()));
    if (!resolveBaseDir() || !loadProfile())
        return false;
    // A headless window job reads the modem while the plug-in and its window are made, and
    // waits for it only before the window opens; the other jobs need the modem first.
    const bool windowJob = m_options.headless() && !m_options.recordOnly() && !m_options.signalLog();
    if (m_options.headless() && !windowJob && !readModemFirst())
        return false;
    if (m_options.recordOnly())
        return true;
    // The signal picture is in the user's language; the log is not translated.
    if (m_options.signalLog())
        return (m_options.signalPngFile.isEmpty() || installTranslation()) && startSignalLog();
    CommonUtils::SetPluginLibraryPath(m_baseDir);
    if (!installTranslation())
        return false;
    if (m_options.rtl)
        QApplication::setLayoutDirection(Qt::RightToLeft);

    PluginContainer *container = Startup::CreatePluginContainer();
    // A real modem may be read whole at any moment, also before the window exists: follow its
    // state first, then read it, so that no state falls between the two.
    if (m_live)
        followModem();
    m_siblingsPresent = m_siblings.configure(ZemoSim::hostSection());
    m_siblings.registerIn(container, m_siblingsPresent);

    m_window.reset(new HostWindow(m_profileName, m_live, &m_siblings, m_siblingsPresent & SimulatedSiblings::StatusBar,
                                  !m_options.headless()));
    connect(m_window.get(), &HostWindow::diagnosticsRequested, this, [this] { openDiagnostics(); });
    connect(m_window.get(), &HostWindow::signalViewRequested, this, &PluginHost::openSignalView);
    connect(m_window.get(), &HostWindow::closing, this, &PluginHost::onWindowClosing);
    connect(&m_refresh, &DiagnosticsRefresh::read, m_window.get(), [this](const QTime &time) {
        m_window->showReadAt(time);
        qCInfo(lcHost, "read time in the status bar: %s", qPrintable(m_window->readAt()));
    });
    if (!loadPlugin())
        return false;
    reportConfiguration();
    watchDevice();
    // The diagnostics window is centred on the host window: it opens once that one is placed.
    connect(m_window.get(), &HostWindow::placed, this, &PluginHost::openAtStartUp);
    if (m_options.signalView && !m_options.headless())
        connect(m_window.get(), &HostWindow::placed, this, &PluginHost::openSignalView);
    m_window->show();
    return true;
}

void PluginHost::watchDevice()
{
    // After the plug-in's Init, so that the plug-in's callbacks are the first the modem knows.
    m_deviceWatch.reset(new DeviceWatch);
    connect(m_deviceWatch.get(), &DeviceWatch::deviceUnavailable, this,
            [this] { setPresence(ModemStatus::Presence::Absent); });
    connect(m_deviceWatch.get(), &DeviceWatch::deviceArrived, this, [this] {
        // A modem that is read stays so; one that came back is read again.
        if (m_presence == ModemStatus::Presence::Absent)
            setPresence(ModemStatus::Presence::Reading);
    });
    connect(m_deviceWatch.get(), &DeviceWatch::deviceReady, this, [this] { setPresence(ModemStatus::Presence::Read); });
    if (!m_deviceWatch->start())
        qCInfo(lcHost, "device events cannot be followed: the modem refused the callbacks");
    // What the modem is at now, read once its events are followed: an event from before this
    // is in the state read, one from after comes queued behind it.
    if (m_live) {
        m_presence = ZemoSim::waitUntilReady(0) ? ModemStatus::Presence::Read
                     : ZemoSim::firstPageRead() ? ModemStatus::Presence::Reading
                                                : ModemStatus::Presence::Absent;
    } else {
        int status = 0;
        m_presence = ZEMO_DevSrv_GetDevStatus(&status) == 0 && status == ZEMO_DEV_STATUS_READY
                         ? ModemStatus::Presence::Read
                         : ModemStatus::Presence::Absent;
    }
    m_window->setModemState(m_live ? ZemoSim::sourceProblem() : ZemoSim::SourceProblem::none(), m_presence);
    qCInfo(lcHost, "status bar: %s", qPrintable(m_window->networkStatus()));
    if (!m_window->hint().isEmpty())
        qCInfo(lcHost, "status hint: %s", qPrintable(m_window->hint()));
}

void PluginHost::setPresence(ModemStatus::Presence presence)
{
    // A modem read whole again while the diagnostics window was open: the page it shows was
    // filled while the modem was away (or still being read) and is read again.
    // A window that opened on the first page before the modem was read whole is read again by
    // applyModemState already.
    const bool readAgain = presence == ModemStatus::Presence::Read && m_presence != ModemStatus::Presence::Read
                           && m_refresh.following() && !m_refreshWhenRead;
    m_presence = presence;
    applyModemState();
    if (!readAgain)
        return;
    // From the event loop: the plug-in hears of the modem from the same events, queued as well,
    // and reads it only once it knows it is there.
    QTimer::singleShot(0, this, [this] {
        if (m_refresh.refresh())
            qCInfo(lcHost, "the modem is read again: the diagnostics window read its page again");
    });
}

void PluginHost::applyModemState()
{
    if (!m_window)
        return;
    const QString shown = m_window->networkStatus();
    m_window->setModemState(m_live ? ZemoSim::sourceProblem() : ZemoSim::SourceProblem::none(), m_presence);
    if (m_window->networkStatus() != shown) {
        qCInfo(lcHost, "status bar: %s", qPrintable(m_window->networkStatus()));
        if (!m_window->hint().isEmpty())
            qCInfo(lcHost, "status hint: %s", qPrintable(m_window->hint()));
    }
    if (m_waitingToOpen)
        sayIfKeptAway();
    if (m_waitingToOpen && readyToOpen()) {
        m_waitingToOpen = false;
        qCInfo(lcHost, m_presence == ModemStatus::Presence::Read
                           ? "the modem is read: opening the diagnostics window"
                           : "the modem's first page is read: opening the diagnostics window");
        openDiagnostics();
    }
    if (m_refreshWhenRead && m_presence == ModemStatus::Presence::Read)
        refreshOnceRead();
}

bool PluginHost::firstPageShowsModem() const
{
    return m_live && m_presence == ModemStatus::Presence::Absent && ZemoSim::firstPageRead()
           && !ZemoSim::waitUntilReady(0);
}

bool PluginHost::readyToOpen() const
{
    return !m_live || m_presence == ModemStatus::Presence::Read || ZemoSim::firstPageRead();
}

void PluginHost::refreshOnceRead()
{
    m_refreshWhenRead = false;
    QWidget *dialog = findDiagnosticsWindow(m_window.get());
    if (!dialog)
        return;
    for (const char *role : refreshButtonRoles) {
        if (auto *refresh = dialog->findChild<QPushButton *>(DiagnosisContract::objectName(role))) {
            qCInfo(lcHost, "the modem is read whole: refreshing the page on screen");
            refresh->click();
            return;
        }
    }
}

bool PluginHost::modemKeptAway() const
{
    return m_live && ModemStatus::hides(ZemoSim::sourceProblem());
}

bool PluginHost::sayIfKeptAway()
{
    if (!modemKeptAway())
        return false;
    if (!m_saidKeptAway)
        qCInfo(lcHost, "the modem is kept away: the diagnostics window opens once it is read");
    m_saidKeptAway = true;
    return true;
}

void PluginHost::openAtStartUp()
{
    // A window opened before the modem is read would show "Unknown" until the user presses
    // Refresh, and a modal one over the main window would hide why: on a live source it waits
    // for the modem's first page (the rest follows into it). A slow modem gets --ready-timeout,
    // then shows what is read; one kept away (no ModemManager, no port, ...) leaves the reason
    // on screen and the window opens once the modem is read, or when the user asks for it.
    // The window may open on a first page whose news is still queued: the status bar says so first.
    if (!m_options.headless() && firstPageShowsModem())
        setPresence(ModemStatus::Presence::Reading);
    if (!m_options.headless() && !readyToOpen()) {
        m_waitingToOpen = true;
        sayIfKeptAway();
        qCInfo(lcHost, "waiting up to %d ms for the modem before opening the diagnostics window",
               m_options.readyTimeoutMs);
        QTimer::singleShot(m_options.readyTimeoutMs, this, [this] {
            if (!m_waitingToOpen)
                return;
            if (sayIfKeptAway())
                return;
            m_waitingToOpen = false;
            qCInfo(lcHost, "the modem was not read within %d ms: opening the diagnostics window",
                   m_options.readyTimeoutMs);
            openDiagnostics();
        });
        return;
    }
    if (m_options.headless()) {
        if (!readModemFirst()) {
            m_window->close();
            return;
        }
        // The siblings answer from the state the modem was read into (the queued state
        // changes come later).
        m_siblings.configure(ZemoSim::hostSection());
    }
    const bool shown = openDiagnostics();
    if (!m_options.headless())
        return;
    if (shown) {
        runHeadlessJob();
        return;
    }
    m_exitCode = HostExit::Failed;
    m_error = QStringLiteral("the plug-in could not open the diagnostics window");
    m_window->close();
}

bool PluginHost::resolveBaseDir()
{
    m_baseDir = m_options.baseDir.isEmpty() ? m_ownTree : cleanAbsolute(m_options.baseDir);
    const QFileInfo info(m_baseDir);
    if (!info.exists())
        return fail(HostExit::Failed, QStringLiteral("base directory %1 does not exist").arg(m_baseDir));
    if (!info.isDir())
        return fail(HostExit::Failed, QStringLiteral("base directory %1 is not a directory").arg(m_baseDir));
    if (!info.isReadable() || !QDir(m_baseDir).isReadable())
        return fail(HostExit::Failed, QStringLiteral("base directory %1 is not readable").arg(m_baseDir));
    return true;
}

bool PluginHost::loadProfile()
{
    const QString &modem = m_options.modem;
    if (ZemoSim::namesLiveSource(modem)) {
        QString error;
        if (!ZemoSim::useSource(modem, &error))
            return fail(HostExit::Failed, QStringLiteral("cannot use the modem %1: %2").arg(modem, error));
        m_live = true;
        m_profileName = ZemoSim::sourceDescription();
        return true;
    }
    QString path;
    if (modem.contains(QLatin1Char('/')) || modem.endsWith(QLatin1String(".json"))) {
        path = cleanAbsolute(modem);
        m_profileName = QFileInfo(path).completeBaseName();
    } else {
        path = findInTrees(QStringLiteral("profiles/%1.json").arg(modem));
        m_profileName = modem;
        // A profile file in the current directory may be named without "./".
        if (path.isEmpty() && QFileInfo(modem).isFile())
            path = cleanAbsolute(modem);
        if (path.isEmpty()) {
            QStringList shipped;
            for (const QString &tree : trees()) {
                const QStringList files = QDir(tree + QStringLiteral("/profiles"))
                                              .entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
                for (const QString &file : files) {
                    const QString name = QFileInfo(file).completeBaseName();
                    if (!shipped.contains(name))
                        shipped.append(name);
                }
            }
            return fail(HostExit::Failed,
                        QStringLiteral("unknown modem profile '%1': there is no %2 (known profiles: %3)")
                            .arg(modem, m_baseDir + QStringLiteral("/profiles/") + modem + QStringLiteral(".json"),
                                 shipped.isEmpty() ? QStringLiteral("none") : shipped.join(QStringLiteral(", "))));
        }
    }
    QString error;
    if (!ZemoSim::loadProfile(path, &error))
        return fail(HostExit::Failed, QStringLiteral("bad modem profile: %1").arg(error));
    return true;
}

bool PluginHost::readModemFirst()
{
    if (!waitForModem())
        return false;
    // An export or record of a modem that gave nothing would be all "Unknown", yet "saved".
    if (m_live && (!m_options.exportFile.isEmpty() || !m_options.recordFile.isEmpty())) {
        const QString nothing = nothingReadFrom(ZemoSim::sourceDescription());
        if (!nothing.isEmpty())
            return fail(HostExit::Failed, nothing);
    }
    return m_options.recordFile.isEmpty() || recordProfile();
}

bool PluginHost::waitForModem()
{
    // Polled in short steps: the wait ends at once on what cannot heal without the user (no
    // permission, a busy port, ...), and says once what it waits for when that takes a while.
    const int stepMs = 50;
    const int progressAfterMs = 2000;
    QElapsedTimer waited;
    waited.start();
    bool progressSaid = false;
    QString lastReason;
    for (;;) {
        const qint64 left = m_options.readyTimeoutMs - waited.elapsed();
        if (ZemoSim::waitUntilReady(int(qBound(qint64(0), left, qint64(stepMs)))))
            return true;
        if (StopSignals::received())
            return fail(HostExit::Failed, QStringLiteral("stopped while waiting for the modem"));
        const ZemoSim::SourceProblem problem = ZemoSim::sourceProblem();
        // Each new attempt may clear the problem for a moment; the line keeps the last reason.
        if (!problem.detail.isEmpty())
            lastReason = problem.detail;
        if (problem.permanent())
            return fail(
                HostExit::Failed,
                QStringLiteral("the modem (%1) cannot be read: %2").arg(ZemoSim::sourceDescription(), lastReason));
        if (waited.elapsed() >= m_options.readyTimeoutMs)
            break;
        if (!progressSaid && waited.elapsed() >= progressAfterMs) {
            progressSaid = true;
            std::fputs(QStringLiteral("diagnosis-host: waiting up to %1 ms for the modem (%2): %3\n")
                           .arg(m_options.readyTimeoutMs)
                           .arg(ZemoSim::sourceDescription(),
                                lastReason.isEmpty() ? QStringLiteral("it is being read") : lastReason)
                           .toLocal8Bit()
                           .constData(),
                       stderr);
            std::fflush(stderr);
        }
    }
    return fail(HostExit::Failed, QStringLiteral("the modem (%1) was not read whole within %2 ms%3")
                                      .arg(ZemoSim::sourceDescription())
                                      .arg(m_options.readyTimeoutMs)
                                      .arg(lastReason.isEmpty() ? QString() : QStringLiteral(": ") + lastReason));
}

bool PluginHost::recordProfile()
{
    const QByteArray json = QJsonDocument(ZemoSim::currentProfile()).toJson(QJsonDocument::Indented);
    const QString error = OutputFile::write(m_options.recordFile, json);
    if (!error.isEmpty())
        return fail(HostExit::Failed,
                    QStringLiteral("cannot record the modem to %1: %2").arg(m_options.recordFile, error));
    m_output += QStringLiteral("Recorded the modem to %1\n").arg(m_options.recordFile);
    return true;
}

void PluginHost::followModem()
{
    // Called on the source's thread; the siblings and the window belong to this one.
    ZemoSim::setStateListener([this] {
        QMetaObject::invokeMethod(this, &PluginHost::showModemState, Qt::QueuedConnection);
    });
    reportSourceProblem();
}

void PluginHost::showModemState()
{
    if (firstPageShowsModem())
        m_presence = ModemStatus::Presence::Reading;
    m_siblings.configure(ZemoSim::hostSection());
    applyModemState();
    reportSourceProblem();
}

void PluginHost::reportSourceProblem()
{
    // Once per new problem: the window shows the unknown text, this line says why. A headless
    // run says it in its failure line instead.
    if (m_options.headless())
        return;
    const QString problem = ZemoSim::sourceProblem().detail;
    if (problem == m_sourceProblem)
        return;
    m_sourceProblem = problem;
    if (!problem.isEmpty()) {
        std::fputs(QStringLiteral("diagnosis-host: %1\n").arg(problem).toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
}

void PluginHost::reportConfiguration()
{
    // A headless export fails with this line itself; the window says it where the user looks.
    if (m_options.headless() || !m_window)
        return;
    const auto *diagnostics = qobject_cast<IDiagnosticsWindow *>(m_loader.instance());
    const QString problem = diagnostics ? diagnostics->configurationStatus().describe() : QString();
    if (problem == m_configurationProblem)
        return;
    m_configurationProblem = problem;
    m_window->setNotice(problem);
    qCInfo(lcHost, "notice: %s", qPrintable(problem));
    if (!problem.isEmpty()) {
        std::fputs(QStringLiteral("diagnosis-host: %1\n").arg(problem).toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
}

bool PluginHost::installTranslation()
{
    const bool chosen = !m_options.lang.isEmpty();
    const QString wanted = chosen ? m_options.lang : QLocale().name();
    QStringList languages{wanted};
    if (wanted.contains(QLatin1Char('_')))
        languages.append(wanted.section(QLatin1Char('_'), 0, 0));
    if (!chosen)
        languages.append(QStringLiteral("en"));

    for (const QString &language : languages) {
        for (const QString &tree : trees()) {
            if (Change::installTranslation(tree + QStringLiteral("/translations"), QLatin1String(translationCatalog),
                                           language)) {
                qCInfo(lcHost, "translation %s from %s", qPrintable(language), qPrintable(tree));
                installHostTranslation(language);
                installQtTranslation(language);
                return true;
            }
        }
    }
    return fail(HostExit::Failed, QStringLiteral("no translation %1 in %2/translations (%3_%1.qm)")
                                      .arg(languages.last(), m_baseDir, QLatin1String(translationCatalog)));
}

void PluginHost::installHostTranslation(const QString &language)
{
    // The host's own window has a catalogue of its own, looked for in the same trees; without
    // one the window stays in English.
    const QString file = QStringLiteral("%1_%2.qm").arg(QLatin1String(hostCatalog), language);
    const QString path = findInTrees(QStringLiteral("translations/") + file);
    auto translator = std::make_unique<QTranslator>();
    if (path.isEmpty() || !translator->load(path) || !QCoreApplication::installTranslator(translator.get())) {
        qCInfo(lcHost, "no host translation %s; the host window is in English", qPrintable(file));
        return;
    }
    qCInfo(lcHost, "host translation %s", qPrintable(path));
    m_hostTranslator = std::move(translator);
}

void PluginHost::installQtTranslation(const QString &language)
{
    m_qtTranslator = QtCatalogue::install(language);
    if (m_qtTranslator)
        qCInfo(lcHost, "Qt translation qtbase_%s", qPrintable(language));
    else
        qCInfo(lcHost, "no Qt translation qtbase_%s in %s", qPrintable(language), qPrintable(QtCatalogue::directory()));
}

bool PluginHost::loadPlugin()
{
    const QString path = findInTrees(QLatin1String(pluginFile));
    if (path.isEmpty())
        return fail(HostExit::Failed, QStringLiteral("cannot load the diagnostics plug-in: there is no %1")
                                          .arg(m_baseDir + QLatin1Char('/') + QLatin1String(pluginFile)));
    m_loader.setFileName(path);
    // Qt's loader keeps a plug-in mapped for good unless told otherwise; the connection manager
    // lets the library go when it unloads it.
    m_loader.setLoadHints(QLibrary::LoadHints());
    const QString iid = m_loader.metaData().value(QStringLiteral("IID")).toString();
    if (iid.isEmpty())
        return fail(HostExit::Failed,
                    QStringLiteral("cannot load the diagnostics plug-in %1: %2").arg(path, m_loader.errorString()));
    if (iid != QLatin1String(IUIPlugin_iid))
        return fail(HostExit::Failed, QStringLiteral("%1 is not the diagnostics plug-in: it offers %2, not %3")
                                          .arg(path, iid, QLatin1String(IUIPlugin_iid)));
    QObject *instance = m_loader.instance();
    if (!instance)
        return fail(HostExit::Failed,
                    QStringLiteral("cannot load the diagnostics plug-in %1: %2").arg(path, m_loader.errorString()));
    m_plugin = qobject_cast<IUIPlugin *>(instance);
    m_notify = qobject_cast<INotify *>(instance);
    if (!m_plugin)
        return fail(HostExit::Failed,
                    QStringLiteral("%1 does not implement %2").arg(path, QLatin1String(IUIPlugin_iid)));
    qCInfo(lcHost, "loaded %s", qPrintable(path));
    if (!m_plugin->Init())
        return fail(HostExit::Failed, QStringLiteral("the diagnostics plug-in %1 failed to start (Init)").arg(path));
    return true;
}

bool PluginHost::openDiagnostics()
{
    if (!m_plugin || m_released)
        return false;
    m_waitingToOpen = false;
    m_window->updateNetworkStatus();
    // Asked before the window reads its page: a modem read whole while it does still gets the
    // page read again.
    const bool readWhole = !m_live || ZemoSim::waitUntilReady(0);
    m_refreshWhenRead = false;
    const bool shown = m_plugin->ShowWindow(m_window.get());
    qCInfo(lcHost, "ShowWindow: %s", shown ? "shown" : "failed");
    QWidget *dialog = shown ? findDiagnosticsWindow(m_window.get()) : nullptr;
    m_refresh.follow(dialog);
    m_refreshWhenRead = shown && !readWhole;
    if (m_refreshWhenRead)
        qCInfo(lcHost, "the modem is not read whole yet: the page on screen is read again once it is");
    if (m_refreshWhenRead && m_presence == ModemStatus::Presence::Read)
        refreshOnceRead();
    // The dialog is modal to the main window, whose shortcuts it blocks: the signal view, a
    // window of its own, is reached from the dialog too.
    if (dialog)
        dialog->addAction(m_window->signalAction());
    reportConfiguration();
    return shown;
}

bool PluginHost::startSignalLog()
{
    const qint64 durationMs = qint64(m_options.signalDurationS) * 1000;
    if (!m_options.signalLogFile.isEmpty()) {
        const QString &path = m_options.signalLogFile;
        QIODevice *output = nullptr;
        if (path == QLatin1String("-")) {
            m_signalLogFile = std::make_unique<QFile>();
            if (!m_signalLogFile->open(stdout, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
                return fail(HostExit::Failed, QStringLiteral("cannot write the signal log to standard output: %1")
                                                  .arg(m_signalLogFile->errorString()));
            output = m_signalLogFile.get();
        } else {
            // Written as it goes, so that a killed run keeps its rows; by the export's rule.
            m_signalLogStream = std::make_unique<OutputFile::Stream>(path);
            if (!m_signalLogStream->open())
                return fail(HostExit::Failed, QStringLiteral("cannot write the signal log to %1: %2")
                                                  .arg(path, m_signalLogStream->errorString()));
            output = m_signalLogStream->device();
        }
        m_signalLogger = std::make_unique<SignalLogger>(output, m_options.signalIntervalMs, durationMs);
        connect(m_signalLogger.get(), &SignalLogger::finished, this, [this, path](const QString &error) {
            signalJobDone(QStringLiteral("cannot write the signal log to %1").arg(path), error);
        });
        ++m_signalJobs;
        // From the event loop, so that exec() is there to end it.
        QTimer::singleShot(0, m_signalLogger.get(), &SignalLogger::start);
    }
    if (!m_options.signalPngFile.isEmpty()) {
        QString error;
        if (!makeSignalView(nullptr, &error))
            return fail(
                HostExit::Failed,
                QStringLiteral("cannot write the signal picture to %1: %2").arg(m_options.signalPngFile, error));
        SignalWindow *view = signalView();
        view->widget()->setAttribute(Qt::WA_DeleteOnClose);
        view->setSampleInterval(m_options.signalIntervalMs);
        // The shortest window that holds the whole run.
        for (int minutes : SignalWindow::spansMinutes()) {
            view->setSpanMinutes(minutes);
            if (qint64(minutes) * 60000 >= durationMs)
                break;
        }
        view->widget()->show();
        // A first picture at once: a place the writer refuses is said now, not after the whole
        // run; the last picture replaces it.
        QString refused;
        if (!view->savePng(m_options.signalPngFile, &refused))
            return fail(
                HostExit::Failed,
                QStringLiteral("cannot write the signal picture to %1: %2").arg(m_options.signalPngFile, refused));
        ++m_signalJobs;
        // The last sample is due at the end; the picture is taken just after it. Precise: Qt
        // lets a coarse timer of two seconds or more fire up to 5 % early, before the end.
        QTimer::singleShot(int(qMin<qint64>(durationMs, INT_MAX)), Qt::PreciseTimer, view->widget(), [this, view] {
            view->sampleNow();
            QString error;
            const bool saved = view->savePng(m_options.signalPngFile, &error);
            view->widget()->close();
            signalJobDone(QStringLiteral("cannot write the signal picture to %1").arg(m_options.signalPngFile),
                          saved ? QString() : error);
        });
    }
    return true;
}

void PluginHost::signalJobDone(const QString &what, const QString &error)
{
    if (!error.isEmpty() && m_exitCode == HostExit::Ok)
        fail(HostExit::Failed, QStringLiteral("%1: %2").arg(what, error));
    if (--m_signalJobs <= 0 || !error.isEmpty())
        QCoreApplication::exit(m_exitCode);
}

bool PluginHost::makeSignalView(QWidget *parent, QString *error)
{
    if (signalView())
        return true;
    m_signalWindow = SignalWindowModule::create(m_ownLibraries, &OutputFile::write, parent, error);
    m_signalWidget = m_signalWindow ? m_signalWindow->widget() : nullptr;
    return m_signalWindow != nullptr;
}

SignalWindow *PluginHost::signalView() const
{
    return m_signalWidget ? m_signalWindow : nullptr;
}

void PluginHost::openSignalView()
{
    QString error;
    // A top-level window without a parent: the diagnostics dialog's modality (to the main
    // window) does not block it, so both can be compared side by side.
    if (!makeSignalView(nullptr, &error)) {
        // A broken installation: said where the user looks, and where a report is copied from.
        std::fprintf(stderr, "diagnosis-host: %s\n", qPrintable(error));
        QMessageBox::warning(m_window.get(), QString(), error);
        return;
    }
    QWidget *window = signalView()->widget();
    window->show();
    window->raise();
    window->activateWindow();
}

int PluginHost::exec()
{
    if (m_options.recordOnly())
        return m_exitCode;
    if (m_options.signalLog()) {
        const int code = QCoreApplication::exec();
        delete m_signalWidget;
        m_signalLogger.reset();
        m_signalLogFile.reset();
        if (m_signalLogStream && !m_signalLogStream->close() && m_exitCode == HostExit::Ok)
            fail(HostExit::Failed, QStringLiteral("cannot write the signal log to %1: %2")
                                       .arg(m_options.signalLogFile, m_signalLogStream->errorString()));
        m_signalLogStream.reset();
        return m_exitCode == HostExit::Ok ? code : m_exitCode;
    }
    if (!m_options.headless() && m_options.closeAfterMs >= 0)
        QTimer::singleShot(m_options.closeAfterMs, m_window.get(), [this] {
            qCInfo(lcHost, "closing the host window; diagnostics window %s",
                   findDiagnosticsWindow(m_window.get()) ? "open" : "not open");
            m_window->close();
        });
    const int code = QCoreApplication::exec();
    if (m_exitCode == HostExit::Ok)
        m_exitCode = code;
    delete m_signalWidget;
    m_window.reset();
    unloadPlugin();
    return m_exitCode;
}

void PluginHost::runHeadlessJob()
{
    JobResult result;
    if (QWidget *dialog = findDiagnosticsWindow(m_window.get())) {
        result = m_options.exportFile.isEmpty()
                     ? screenshotDiagnostics(dialog, m_options.screenshotFile, m_options.tab)
                     : exportDiagnostics(dialog, qobject_cast<IDiagnosticsWindow *>(m_loader.instance()),
                                         m_options.exportFile);
    } else {
        result.code = HostExit::Failed;
        result.error = QStringLiteral("the plug-in opened no diagnostics window");
    }
    m_exitCode = result.code;
    m_error = result.error;
    m_output += result.output;
    m_window->close();
}

void PluginHost::onWindowClosing()
{
    // The signal view has no parent to take it along.
    if (m_signalWidget)
        m_signalWidget->close();
    releasePlugin();
    QCoreApplication::exit(m_exitCode);
}

void PluginHost::releasePlugin()
{
    m_deviceWatch.reset();
    if (!m_plugin || m_released)
        return;
    m_released = true;
    if (m_notify) {
        qCInfo(lcHost, "Notify(0x%x)", HostEvent::ApplicationClosing);
        m_notify->Notify(HostEvent::ApplicationClosing);
    }
    qCInfo(lcHost, "ReleaseResources");
    m_plugin->ReleaseResources();
    qCInfo(lcHost, "UnSDKRegisterEvent");
    m_plugin->UnSDKRegisterEvent();
}

void PluginHost::unloadPlugin()
{
    // Windows the plug-in closed are deleted later; that must happen while its code is loaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_loader.isLoaded()) {
        m_plugin = nullptr;
        m_notify = nullptr;
        m_loader.unload();
        qCInfo(lcHost, "unloaded the plug-in");
    }
    if (PluginContainer *container = Startup::GetPluginContainer()) {
        m_siblings.unregisterFrom(container);
        Startup::DestroyPluginContainer();
    }
    Change::removeTranslation();
    if (m_hostTranslator) {
        QCoreApplication::removeTranslator(m_hostTranslator.get());
        m_hostTranslator.reset();
    }
    m_qtTranslator.reset();
}
