// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// ModemManager's signal values at a rate and the 3GPP location as signalled properties: both
// then arrive as property changes, without polling. Either set-up may be refused (polkit's
// Device.Control, or a bus policy); the source then keeps what ModemManager gives anyway.
// Both set-ups are the daemon's, shared by every client: only what is off is turned on, and
// what the source turned on itself is put back when it lets go of the modem.

#include "AsyncLoad.h"
#include "ContextTimer.h"

#include <libmm-glib.h>

#include <functional>

namespace Mm {

class ReportSetup
{
public:
    // changed: a set-up answered or the settle time is over.
    ReportSetup(PendingCalls *calls, GCancellable *cancellable, std::function<void()> changed);
    ~ReportSetup();
    ReportSetup(const ReportSetup &) = delete;
    ReportSetup &operator=(const ReportSetup &) = delete;

    bool requested() const { return m_requested; }
    // Sets up what the modem has (either may be null) where it is off; its first values may
    // take the settle time.
    void start(MMModemSignal *signal, MMModemLocation *location);
    // Forgets the set-up: the next start makes it again (the modem disabled, or an interface
    // added). What the source turned on is still its own to put back.
    void reset();
    // Another modem object (or a new daemon): nothing on it was turned on by the source.
    void forgetOwnSetup();
    // Puts back what the source turned on and is still as it set it; the calls are counted
    // and given up after a short wait, so that a daemon that hangs does not hold the exit.
    void restore(MMModemSignal *signal, MMModemLocation *location);
    // The calls restore made have not answered (nor been given up) yet.
    bool restoring() const { return m_restoreSignal.running() || m_restoreLocation.running(); }
    bool running() const { return m_signal.running() || m_location.running(); }
    bool settled() const;
    bool signalRefused() const { return m_signalRefused; }
    bool locationRefused() const { return m_locationRefused; }

private:
    void answered(bool *refused, const GError *error);

    GCancellable *const m_cancellable;
    const std::function<void()> m_changed;
    AsyncLoad m_signal;
    AsyncLoad m_location;
    AsyncLoad m_restoreSignal;
    AsyncLoad m_restoreLocation;
    GCancellable *m_restoreCancellable = nullptr;
    ContextTimer m_restoreDeadline;
    ContextTimer m_settle;
    bool m_requested = false;
    bool m_signalRefused = false;
    bool m_locationRefused = false;
    gint64 m_settleDeadline = 0;
    // What the source itself turned on, to put back.
    bool m_ownSignalRate = false;
    bool m_own3gppSource = false;
    bool m_ownLocationSignals = false;
};

// A set-up refused for want of authorisation, not failed for another reason.
bool isRefusal(const GError *error);

}
