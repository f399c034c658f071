// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReportSetup.h"

#include <utility>

namespace Mm {

namespace {

// Signal values arrive at this rate once set up.
const guint signalRateSeconds = 1;
// How long the first signal values and location may take after set-up before the state counts
// as complete without them (a modem that reports none).
const gint64 settleMicroseconds = 3 * G_USEC_PER_SEC;

}

// A null error, as on success, is no refusal, so answered() can pass on whatever it is given.
bool isRefusal(const GError *error)
{
    return error
           && (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED)
               || g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_AUTH_FAILED)
               || g_error_matches(error, MM_CORE_ERROR, MM_CORE_ERROR_UNAUTHORIZED));
}

ReportSetup::ReportSetup(PendingCalls *calls, GCancellable *cancellable, std::function<void()> changed)
    : m_cancellable(cancellable)
    , m_changed(std::move(changed))
    , m_signal(calls)
    , m_location(calls)
    , m_settle([this] { m_changed(); })
{}

// Compares the clock with the deadline start() set; before the first start and after reset() it is
// false whatever the deadline holds.
bool ReportSetup::settled() const
{
    return m_requested && g_get_monotonic_time() >= m_settleDeadline;
}

void ReportSetup::reset()
{
    m_signal.cancel();
    m_location.cancel();
    m_settle.stop();
    m_requested = false;
    m_signalRefused = m_locationRefused = false;
}

// The flag is written before m_changed runs, so a listener that reads signalRefused() or
// locationRefused() from the callback sees this answer and not the previous one.
void ReportSetup::answered(bool *refused, const GError *error)
{
    *refused = isRefusal(error);
    m_changed();
}

void ReportSetup::start(MMModemSignal *signal, MMModemLocation *location)
{
    reset();
    m_requested = true;
    m_settleDeadline = g_get_monotonic_time() + settleMicroseconds;
    // In milliseconds, 3 s gives 3050: the extra 50 let the deadline pass first, so settled() is
    // already true when the timer calls m_changed.
    m_settle.startAfter(guint(settleMicroseconds / 1000) + 50);
    // An interface the modem lacks makes no call, and its refused flag stays false from the reset
    // above.
    if (signal) {
        m_signal.start(
            [this, signal](GAsyncReadyCallback callback, gpointer data) {
                mm_modem_signal_setup(signal, signalRateSeconds, m_cancellable, callback, data);
            },
            &mm_modem_signal_setup_finish,
            [this](gboolean, const GError *error) { answered(&m_signalRefused, error); });
    }
    if (location) {
        // The set-up replaces the whole set of enabled sources, so those already on are kept by
        // adding the 3GPP bit to them.
        const auto sources =
            MMModemLocationSource(mm_modem_location_get_enabled(location) | MM_MODEM_LOCATION_SOURCE_3GPP_LAC_CI);
        m_location.start(
            [this, location, sources](GAsyncReadyCallback callback, gpointer data) {
                // TRUE asks ModemManager to publish the location in its property; without it no
                // change would be signalled.
                mm_modem_location_setup(location, sources, TRUE, m_cancellable, callback, data);
            },
            &mm_modem_location_setup_finish,
            [this](gboolean, const GError *error) { answered(&m_locationRefused, error); });
    }
}

}
