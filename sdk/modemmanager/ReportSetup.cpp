// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReportSetup.h"

#include <utility>

namespace Mm {

namespace {

// Signal values arrive at this rate once set up by the source.
const guint signalRateSeconds = 1;
// How long the first signal values and location may take after set-up before the state counts
// as complete without them (a modem that reports none).
const gint64 settleMicroseconds = 3 * G_USEC_PER_SEC;
// How long putting back the set-up may hold the source's end.
const guint restoreWaitMs = 3000;

// A set-up that failed: not the source's to put back. One cancelled on the way out may
// have reached the daemon all the same, so it still counts as made.
bool failed(const GError *error)
{
    return error && !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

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
    , m_restoreSignal(calls)
    , m_restoreLocation(calls)
    , m_restoreDeadline([this] {
        if (m_restoreCancellable)
            g_cancellable_cancel(m_restoreCancellable);
    })
    , m_settle([this] { m_changed(); })
{}

ReportSetup::~ReportSetup()
{
    if (m_restoreCancellable)
        g_object_unref(m_restoreCancellable);
}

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

void ReportSetup::forgetOwnSetup()
{
    m_ownSignalRate = m_own3gppSource = m_ownLocationSignals = false;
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
    m_settle.startAfter(guint(settleMicroseconds / 1000) + 50);
    // A rate another client set stays, also a slower one: the values then come at its rate.
    if (signal && mm_modem_signal_get_rate(signal) == 0) {
        m_ownSignalRate = true;
        m_signal.start(
            [this, signal](GAsyncReadyCallback callback, gpointer data) {
                mm_modem_signal_setup(signal, signalRateSeconds, m_cancellable, callback, data);
            },
            &mm_modem_signal_setup_finish,
            [this](gboolean, const GError *error) {
                if (failed(error))
                    m_ownSignalRate = false;
                answered(&m_signalRefused, error);
            });
    }
    if (location) {
        const guint enabled = mm_modem_location_get_enabled(location);
        const bool has3gpp = enabled & MM_MODEM_LOCATION_SOURCE_3GPP_LAC_CI;
        const bool signals = mm_modem_location_signals_location(location);
        if (!has3gpp || !signals) {
            m_own3gppSource = m_own3gppSource || !has3gpp;
            m_ownLocationSignals = m_ownLocationSignals || !signals;
            const auto sources = MMModemLocationSource(enabled | MM_MODEM_LOCATION_SOURCE_3GPP_LAC_CI);
            m_location.start(
                [this, location, sources](GAsyncReadyCallback callback, gpointer data) {
                    mm_modem_location_setup(location, sources, TRUE, m_cancellable, callback, data);
                },
                &mm_modem_location_setup_finish,
                [this, has3gpp, signals](gboolean, const GError *error) {
                    if (failed(error)) {
                        m_own3gppSource = m_own3gppSource && has3gpp;
                        m_ownLocationSignals = m_ownLocationSignals && signals;
                    }
                    answered(&m_locationRefused, error);
                });
        }
    }
}

void ReportSetup::restore(MMModemSignal *signal, MMModemLocation *location)
{
    reset();
    if (!m_restoreCancellable)
        m_restoreCancellable = g_cancellable_new();
    bool calling = false;
    // A rate that is no longer the source's (another client set one since) stays; 0 is asked
    // again in case the source's own set-up is still on its way.
    const guint rate = signal ? mm_modem_signal_get_rate(signal) : 0;
    if (signal && m_ownSignalRate && (rate == signalRateSeconds || rate == 0)) {
        calling = true;
        m_restoreSignal.start(
            [this, signal](GAsyncReadyCallback callback, gpointer data) {
                mm_modem_signal_setup(signal, 0, m_restoreCancellable, callback, data);
            },
            &mm_modem_signal_setup_finish, [](gboolean, const GError *) {});
    }
    if (location && (m_own3gppSource || m_ownLocationSignals)) {
        const guint enabled = mm_modem_location_get_enabled(location);
        const auto sources =
            MMModemLocationSource(m_own3gppSource ? enabled & ~guint(MM_MODEM_LOCATION_SOURCE_3GPP_LAC_CI) : enabled);
        const gboolean signals = m_ownLocationSignals ? FALSE : mm_modem_location_signals_location(location);
        calling = true;
        m_restoreLocation.start(
            [this, location, sources, signals](GAsyncReadyCallback callback, gpointer data) {
                mm_modem_location_setup(location, sources, signals, m_restoreCancellable, callback, data);
            },
            &mm_modem_location_setup_finish, [](gboolean, const GError *) {});
    }
    forgetOwnSetup();
    if (calling)
        m_restoreDeadline.startAfter(restoreWaitMs);
}

}
