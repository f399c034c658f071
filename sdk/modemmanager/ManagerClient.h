// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The system bus, on a connection of the source's own, and ModemManager's object manager on
// it: connected again 2 s after a failure, and the manager's changes passed on.

#include "ContextTimer.h"

#include <libmm-glib.h>

#include <QString>

#include <functional>

namespace Mm {

class ManagerClient
{
public:
    enum class Trouble { None, NoBus, BusGone, NotRunning, Refused, Unreachable };
    struct Callbacks
    {
        // Modems may have appeared, or ModemManager's name changed owner.
        std::function<void()> modemsChanged;
        std::function<void(GDBusObject *)> objectRemoved;
        // The bus closed: every object of it is gone.
        std::function<void()> lost;
        // What keeps the client from ModemManager, with the bus's reason; None once it works.
        std::function<void(Trouble, const QString &reason)> trouble;
    };

    ManagerClient(GCancellable *cancellable, Callbacks callbacks);
    ~ManagerClient();
    ManagerClient(const ManagerClient &) = delete;
    ManagerClient &operator=(const ManagerClient &) = delete;

    void start();
    void stop();
    // Null until ModemManager's object manager is made.
    MMManager *manager() const { return m_manager; }
    bool serviceRunning() const;

private:
    void connectBus();
    void onBusClosed();
    void createManager();
    void dropManager();
    void retryLater(void (ManagerClient::*step)());

    GCancellable *const m_cancellable;
    const Callbacks m_callbacks;
    GDBusConnection *m_bus = nullptr;
    MMManager *m_manager = nullptr;
    void (ManagerClient::*m_retryStep)() = nullptr;
    ContextTimer m_retry;
};

}
