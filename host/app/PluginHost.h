// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DiagnosticsRefresh.h"
#include "HostOptions.h"
#include "ModemStatus.h"

#include <SimulatedSiblings.h>

#include <OutputFile.h>

#include <QObject>
#include <QPluginLoader>
#include <QPointer>
#include <QString>

#include <memory>

class DeviceWatch;
class QFile;
class SignalLogger;
class SignalWindow;
class HostWindow;
class QTranslator;
class INotify;
class IUIPlugin;

// Drives the diagnostics plug-in the way the connection manager does: base directory, modem
// profile, translation, sibling plug-ins, QPluginLoader, Init, ShowWindow, and on closing
// Notify(0x1004), ReleaseResources, UnSDKRegisterEvent and unloading.
class PluginHost : public QObject
{
    Q_OBJECT
public:
    explicit PluginHost(const HostOptions &options);
    ~PluginHost() override;

    // Everything up to the shown host window; the diagnostics window opens from the event
    // loop once the host window is placed. False with exitCode()/error() set.
    bool start();
    // Runs the event loop (and the headless job) until the host window has closed; then
    // lets the plug-in go. Returns the exit code.
    int exec();

    int exitCode() const { return m_exitCode; }
    QString error() const { return m_error; }
    // What a headless job prints on standard output.
    QString output() const { return m_output; }

private:
    bool fail(int code, const QString &message);
    // <base>/relativePath when it exists there, else the host's own tree's, else empty.
    QString findInTrees(const QString &relativePath) const;
    QStringList trees() const;

    bool resolveBaseDir();
    bool loadProfile();
    // Headless runs on a real modem wait until it has been read whole.
    bool waitForModem();
    bool recordProfile();
    // Headless: the wait, then --record when asked.
    bool readModemFirst();
    // The siblings and the status bar follow a live modem's state.
    void followModem();
    void reportSourceProblem();
    // A configuration the plug-in could not read whole, said once in the window and on
    // standard error.
    void reportConfiguration();
    // Takes the live modem's current state into the siblings and the status bar.
    void showModemState();
    bool installTranslation();
    bool loadPlugin();
    bool openDiagnostics();
    void openAtStartUp();
    void installHostTranslation(const QString &language);
    void installQtTranslation(const QString &language);
    void watchDevice();
    void setPresence(ModemStatus::Presence presence);
    // The window's modem line from the presence and the source's problem.
    void applyModemState();
    // A first page read says the modem answered, also when its 6000 came before the watch or
    // is still queued.
    bool firstPageShowsModem() const;
    // On a live source the diagnostics window opens once the modem's first page is read.
    bool readyToOpen() const;
    // The window opened before the modem was read whole: its page on screen is read again,
    // once, as Refresh does, when the rest has come.
    void refreshOnceRead();
    // A live source's problem stands between the host and its modem.
    bool modemKeptAway() const;
    // Says once that the window waits for the modem to be read; whether it is kept away.
    bool sayIfKeptAway();
    void runHeadlessJob();
    // --signal-log: no plug-in, no window; the logger runs on the event loop.
    bool startSignalLog();
    void openSignalView();
    // Loads the signal view's module and makes the one view; false with the reason.
    bool makeSignalView(QWidget *parent, QString *error);
    SignalWindow *signalView() const;
    void signalJobDone(const QString &what, const QString &error);
    void onWindowClosing();
    void releasePlugin();
    void unloadPlugin();

    HostOptions m_options;
    QString m_ownTree;
    QString m_ownLibraries;
    QString m_baseDir;
    QString m_profileName;
    bool m_live = false;
    QString m_sourceProblem;
    QString m_configurationProblem;
    ModemStatus::Presence m_presence = ModemStatus::Presence::Absent;
    bool m_waitingToOpen = false;
    bool m_refreshWhenRead = false;
    bool m_saidKeptAway = false;
    SimulatedSiblings m_siblings;
    int m_siblingsPresent = 0;
    std::unique_ptr<HostWindow> m_window;
    std::unique_ptr<DeviceWatch> m_deviceWatch;
    // The open diagnostics window's Refresh: its reads in the status bar, and one more when
    // the modem comes back.
    DiagnosticsRefresh m_refresh;
    std::unique_ptr<QTranslator> m_hostTranslator;
    // Qt's own texts: the file dialog, the standard buttons.
    std::unique_ptr<QTranslator> m_qtTranslator;
    std::unique_ptr<QFile> m_signalLogFile; // standard output
    std::unique_ptr<OutputFile::Stream> m_signalLogStream;
    std::unique_ptr<SignalLogger> m_signalLogger;
    // A child window of the host window, or --signal-png's own; the interface lives as long as
    // the widget.
    QPointer<QWidget> m_signalWidget;
    SignalWindow *m_signalWindow = nullptr;
    int m_signalJobs = 0; // --signal-log and --signal-png still running
    QPluginLoader m_loader;
    IUIPlugin *m_plugin = nullptr;
    INotify *m_notify = nullptr;
    bool m_released = false;
    int m_exitCode = HostExit::Ok;
    QString m_error;
    QString m_output;
};
