// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// ModemManager's signal values at a rate and the 3GPP location as signalled properties: both
// then arrive as property changes, without polling. Either set-up may be refused (polkit's
// Device.Control, or a bus policy); the source then keeps what ModemManager gives anyway.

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

    bool requested() const { return m_requested; }
    // Sets up what the modem has (either may be null); its first values may take the settle time.
    void start(MMModemSignal *signal, MMModemLocation *location);
    // Forgets the set-up: the next start makes it again (a new modem, or the modem disabled).
    void reset();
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
    ContextTimer m_settle;
    bool m_requested = false;
    bool m_signalRefused = false;
    bool m_locationRefused = false;
    gint64 m_settleDeadline = 0;
};

// A set-up refused for want of authorisation, not failed for another reason.
bool isRefusal(const GError *error);

}
