// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ModemStatus.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QTime;
class SimulatedSiblings;

// The connection manager's main window: a Diagnostics... action and a status bar that says
// what keeps the modem away, or that it is being read, or the network as the status-bar
// sibling reports it.
class HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    // modemName: a profile's name, or for a real modem the source's description (live).
    // Without chrome (the headless modes, which nobody sees) there is no menu bar, toolbar or
    // status bar.
    HostWindow(const QString &modemName, bool live, SimulatedSiblings *siblings, bool statusBarPresent,
               bool chrome = true);

    QAction *diagnosticsAction() const { return m_diagnosticsAction; }
    QAction *signalAction() const { return m_signalAction; }

    // Reads network name and type from the status-bar sibling again.
    void updateNetworkStatus();
    void setModemState(const ZemoSim::SourceProblem &problem, ModemStatus::Presence presence);
    // Without a modem the status bar says so instead of showing a network.
    void setModemPresent(bool present);
    // A line that stands before the modem's (a configuration the plug-in could not read).
    void setNotice(const QString &notice);
    // Says in the status bar when the diagnostics window last read the modem.
    void showReadAt(const QTime &time);
    QString readAt() const;
    // The whole line the window shows about the modem (the status bar may cut it; its tooltip
    // has it whole).
    QString networkStatus() const;
    QString notice() const;
    // What the user can do about what keeps the modem away; empty when nothing does.
    QString hint() const;

signals:
    void diagnosticsRequested();
    void signalViewRequested();
    // The window is about to close; the plug-in is told while its windows still exist.
    void closing();
    // Once, from the event loop, after the window first appeared on the screen: the window
    // manager has framed and placed it by then, so windows centred on it land where it is.
    void placed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SimulatedSiblings *m_siblings;
    bool m_statusBarPresent;
    QAction *m_diagnosticsAction = nullptr;
    QAction *m_signalAction = nullptr;
    QLabel *m_networkLabel = nullptr;
    QLabel *m_networkName = nullptr;
    QLabel *m_networkType = nullptr;
    QLabel *m_readAt = nullptr;
    bool m_chrome;
    QLabel *m_noticeLabel = nullptr;
    QLabel *m_hintLabel = nullptr;
    QLabel *m_statusNotice = nullptr;
    bool m_closing = false;
    bool m_placedSent = false;
    ZemoSim::SourceProblem m_problem;
    ModemStatus::Presence m_presence = ModemStatus::Presence::Absent;
};
