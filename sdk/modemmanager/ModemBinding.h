// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The one modem object the source follows, the interfaces it has now and the objects it refers
// to (its SIM, its bearers, its messages), fetched again when they change; every change of
// them is passed on. Its values are read from libmm-glib's cached proxies.

#include "AsyncLoad.h"
#include "ModemProfile.h"

#include <libmm-glib.h>

#include <QString>

#include <functional>
#include <vector>

namespace Mm {

class ModemBinding
{
public:
    struct Callbacks
    {
        // A property, the state, an interface or a fetched object changed.
        std::function<void()> changed;
        // The Signal or Location interface appeared: a set-up made before does not cover it.
        std::function<void()> reportInterfaceAdded;
    };

    ModemBinding(PendingCalls *calls, GCancellable *cancellable, Callbacks callbacks);
    ~ModemBinding();
    ModemBinding(const ModemBinding &) = delete;
    ModemBinding &operator=(const ModemBinding &) = delete;

    void bind(MMObject *object);
    void unbind();
    bool isBound() const { return m_object != nullptr; }
    MMObject *object() const { return m_object; }
    MMModem *modem() const { return m_modem; }
    MMModemSignal *signalInterface() const { return m_signal; }
    MMModemLocation *locationInterface() const { return m_location; }
    // A fetch has not answered yet.
    bool loading() const
    {
        return m_sim.running() || m_bearers.running() || m_messages.running() || m_profiles.running();
    }
    MmProfile::ModemValues values() const;

private:
    void connectNotify(gpointer object);
    void dropInterfaces();
    void refreshInterfaces();
    void loadSim();
    void dropBearers();
    void loadBearers();
    void loadMessages();
    void loadProfiles();

    GCancellable *const m_cancellable;
    const Callbacks m_callbacks;
    MMObject *m_object = nullptr;
    MMModem *m_modem = nullptr;
    MMModem3gpp *m_3gpp = nullptr;
    MMModemSignal *m_signal = nullptr;
    MMModemLocation *m_location = nullptr;
    MMModemMessaging *m_messaging = nullptr;
    MMModemCdma *m_cdma = nullptr;
    MMModem3gppProfileManager *m_profileManager = nullptr;
    MMSim *m_simObject = nullptr;
    std::vector<MMBearer *> m_bearerObjects;
    bool m_messagesListed = false;
    int m_messagesOnSim = 0;
    int m_messagesOnDevice = 0;
    // The APN of the defined context with the lowest profile ID that has one.
    QString m_firstProfileApn;

    AsyncLoad m_sim;
    AsyncLoad m_bearers;
    AsyncLoad m_messages;
    AsyncLoad m_profiles;
};

}
