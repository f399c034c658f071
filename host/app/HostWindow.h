// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class SimulatedSiblings;

// The connection manager's main window: a Diagnostics... action and a status bar with the
// network as the status-bar sibling reports it.
class HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    // modemName: a profile's name, or for a real modem the source's description (live).
    HostWindow(const QString &modemName, bool live, SimulatedSiblings *siblings, bool statusBarPresent);

    QAction *diagnosticsAction() const { return m_diagnosticsAction; }

    // Reads network name and type from the status-bar sibling again.
    void updateNetworkStatus();
    // Without a modem the status bar says so instead of showing a network.
    void setModemPresent(bool present);
    // What the window shows of the network (or of the missing modem).
    QString networkStatus() const;

signals:
    void diagnosticsRequested();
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
    QLabel *m_networkLabel = nullptr;
    QLabel *m_networkName = nullptr;
    QLabel *m_networkType = nullptr;
    bool m_closing = false;
    bool m_placedSent = false;
    bool m_modemPresent = true;
};
