// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// GLib's headers use "signals" as a name, which Qt's keyword macro would replace: first.
#include "ManagerClient.h"
#include "ModemBinding.h"
#include "ReportSetup.h"

#include "ContextTimer.h"
#include "GlibText.h"
#include "ModemManagerWatcher.h"
#include "ModemReadiness.h"

#include <ZemoSdk.h>

#include <QStringList>

#include <cstring>

namespace Mm {

namespace {

// The closing slash matters: what follows the prefix must be the bare number that modemIndex()
// converts.
const char *const managerPathPrefix = "/org/freedesktop/ModemManager1/Modem/";

// The number at the end of the object path, so ".../Modem/3" gives 3. A path outside the prefix,
// or one whose rest is not a number, gives -1.
int modemIndex(MMObject *object)
{
    const QString path = glibText(mm_object_get_path(object));
    if (!path.startsWith(QLatin1String(managerPathPrefix)))
        return -1;
    bool ok = false;
    const int index = path.mid(int(strlen(managerPathPrefix))).toInt(&ok);
    return ok ? index : -1;
}

// An object on its way out may have lost its modem interface already.
bool hasModem(MMObject *object)
{
    GDBusInterface *modem = g_dbus_object_get_interface(G_DBUS_OBJECT(object), MM_DBUS_INTERFACE_MODEM);
    if (modem)
        g_object_unref(modem);
    // The reference is already given back here; the pointer is only compared with null, not
    // followed.
    return modem != nullptr;
}

// Only the troubles whose text has a place for it use the bus's reason; for the others the kind
// says it all.
QString troubleText(ManagerClient::Trouble trouble, const QString &reason)
{
    switch (trouble) {
    case ManagerClient::Trouble::None:
        return QString();
    case ManagerClient::Trouble::NoBus:
        return QStringLiteral("cannot connect to the system D-Bus: %1").arg(reason);
    case ManagerClient::Trouble::BusGone:
        return QStringLiteral("the system D-Bus went away");
    case ManagerClient::Trouble::NotRunning:
        return QStringLiteral("ModemManager is not running on the system bus");
    case ManagerClient::Trouble::Refused:
        return QStringLiteral("ModemManager refused access: %1").arg(reason);
    case ManagerClient::Trouble::Unreachable:
        return QStringLiteral("cannot reach ModemManager: %1").arg(reason);
    }
    return reason;
}

SourceProblem::Kind troubleKind(ManagerClient::Trouble trouble)
{
    switch (trouble) {
    case ManagerClient::Trouble::None:
        return SourceProblem::Kind::None;
    case ManagerClient::Trouble::Refused:
        return SourceProblem::Kind::AccessRefused;
    default:
        // No bus, or ModemManager not (yet) on it: both heal when the system starts them.
        return SourceProblem::Kind::ServiceNotRunning;
    }
}

// What a refused set-up costs, in one line.
QString refusalText(bool signal, bool location)
{
    // At least one of the two flags has to be true, which modemProblem() checks: with both false
    // the location text would come out.
    const QString signalText =
        QStringLiteral("ModemManager refused the signal set-up (not authorised): RSCP, Ec/Io, RSRP, RSRQ stay unknown");
    const QString locationText =
        QStringLiteral("ModemManager refused the location set-up (not authorised): LAC code and Cell ID stay unknown");
    if (signal && location)
        return signalText + QStringLiteral("; so are LAC code and Cell ID (location set-up refused)");
    return signal ? signalText : locationText;
}

} // namespace

// Everything below runs on the source's thread, inside its main context.

ModemManagerWatcher::ModemManagerWatcher(ProfileSink *sink, const QString &selector, GCancellable *cancellable,
                                         const std::atomic<int> *csMode, const std::atomic<int> *psMode)
    : m_sink(sink)
    , m_selector(selector)
    , m_csMode(csMode)
    , m_psMode(psMode)
    , m_calls(std::make_unique<PendingCalls>())
    , m_updateTimer(std::make_unique<ContextTimer>([this] { update(); }))
{
    // These callbacks reach m_setup and m_modem, which are made further down. That works because
    // the client is started only in begin(), once the constructor is done.
    m_client = std::make_unique<ManagerClient>(
        cancellable, ManagerClient::Callbacks{
                         [this] { pickModem(); },
                         [this](GDBusObject *object) { onObjectRemoved(object); },
                         [this] { unbind(true); },
                         [this](ManagerClient::Trouble trouble, const QString &reason) {
                             setProblem(troubleKind(trouble), QString(), troubleText(trouble, reason));
                         },
                     });
    m_setup = std::make_unique<ReportSetup>(m_calls.get(), cancellable, [this] { scheduleUpdate(); });
    // A new Signal or Location interface clears the set-up state. The binding then reports a
    // change too, and the update() this schedules asks for the set-up again if it is not marked as
    // requested.
    m_modem = std::make_unique<ModemBinding>(m_calls.get(), cancellable,
                                             ModemBinding::Callbacks{
                                                 [this] { scheduleUpdate(); },
                                                 [this] { m_setup->reset(); },
                                             });
}

// The source's thread has usually called shutdown() already; a second call finds no bound modem
// and restores nothing again.
ModemManagerWatcher::~ModemManagerWatcher()
{
    shutdown();
}

// The source turns its main context after shutdown() until this reaches zero, within a limit of
// rounds.
int ModemManagerWatcher::pendingCalls() const
{
    return m_calls->count();
}

void ModemManagerWatcher::begin()
{
    m_client->start();
}

void ModemManagerWatcher::shutdown()
{
    // A waiting update is dropped first, so it does not run in the iterations below.
    m_updateTimer->stop();
    // The daemon's set-up outlives this client: what it turned on is put back first, and
    // answered before the bus connection closes (else the calls may never leave).
    if (m_modem->isBound()) {
        // Has to come before unbind(), which releases the very proxies the restoring calls are
        // made on.
        m_setup->restore(m_modem->signalInterface(), m_modem->locationInterface());
        GMainContext *context = g_main_context_get_thread_default();
        // The source's main loop is no longer running at this point, so the context is turned by
        // hand to let the answers in. Each round blocks until something happens, and the loop ends
        // only when restoring() turns false.
        while (m_setup->restoring())
            g_main_context_iteration(context, TRUE);
    }
    // The modem is still there and only this client leaves, so no removal is announced to the
    // sink.
    unbind(false);
    m_client->stop();
}

// Changes come in bursts: binding a modem alone reports several. The timer drops a start while one
// is waiting, so a burst ends in a single update(), which also sees all of its changes together.
void ModemManagerWatcher::scheduleUpdate()
{
    m_updateTimer->startIdle();
}

void ModemManagerWatcher::setProblem(SourceProblem::Kind kind, const QString &subject, const QString &detail)
{
    const SourceProblem problem = kind == SourceProblem::Kind::None ? SourceProblem::none()
                                                                    : SourceProblem::of(kind, subject, detail);
    // update() comes through here on each run; without this test the sink would get the same
    // problem again with each signal reading.
    if (problem == m_problem)
        return;
    m_problem = problem;
    m_sink->reportProblem(problem);
}

// An empty selector takes any modem, else the index is tried before the equipment identifier. The
// comparison is between texts: "1" matches index 1, while "01" does not.
bool ModemManagerWatcher::matches(MMObject *object) const
{
    if (m_selector.isEmpty())
        return true;
    if (QString::number(modemIndex(object)) == m_selector)
        return true;
    // hasModem() goes first because the peeked modem would be null for an object that has lost its
    // interface.
    return hasModem(object) && glibText(mm_modem_get_equipment_identifier(mm_object_peek_modem(object))) == m_selector;
}

// Called when the client reports a change and after the bound modem is gone. It never swaps a
// bound modem for another: with modem 1 in use, a modem 0 plugged in later is left alone.
void ModemManagerWatcher::pickModem()
{
    MMManager *manager = m_client->manager();
    if (!manager)
        return;
    // The object manager can exist while nobody owns ModemManager's name, and its empty list would
    // then be mistaken for "no modem".
    if (!m_client->serviceRunning()) {
        setProblem(troubleKind(ManagerClient::Trouble::NotRunning), QString(),
                   troubleText(ManagerClient::Trouble::NotRunning, QString()));
        return;
    }
    if (m_modem->isBound())
        return;
    MMObject *best = nullptr;
    QStringList modems;
    GList *objects = g_dbus_object_manager_get_objects(G_DBUS_OBJECT_MANAGER(manager));
    for (GList *item = objects; item; item = item->next) {
        MMObject *object = MM_OBJECT(item->data);
        if (!hasModem(object))
            continue;
        modems.append(QString::number(modemIndex(object)));
        // The lowest index wins whatever the order of the list: 2, 0, 1 ends with 0. The
        // comparison is of numbers, so 9 comes before 10.
        if (matches(object) && (!best || modemIndex(object) < modemIndex(best)))
            best = object;
    }
    if (best)
        bind(best);
    else if (m_selector.isEmpty() || modems.isEmpty())
        // A modem plugged in later is picked up: waiting helps.
        setProblem(SourceProblem::Kind::NoModem, m_selector,
                   m_selector.isEmpty() ? QStringLiteral("ModemManager manages no modem")
                                        : QStringLiteral("ModemManager has no modem %1").arg(m_selector));
    else
        // ModemManager has modems, and the one asked for is none of them: a mistyped index or
        // IMEI, which waiting does not mend.
        setProblem(SourceProblem::Kind::UnknownModem, m_selector,
                   QStringLiteral("ModemManager has no modem %1 (its modems: %2)")
                       .arg(m_selector, modems.join(QStringLiteral(", "))));
    // Frees the list with its references to the objects. The chosen one survives because the
    // binding took its own reference.
    g_list_free_full(objects, g_object_unref);
}

void ModemManagerWatcher::onObjectRemoved(GDBusObject *object)
{
    // Removal of any other object is of no interest. The order below matters: pickModem() returns
    // at once while a modem is bound, so unbinding has to come first for another one to take over.
    if (m_modem->isBound() && G_OBJECT(object) == G_OBJECT(m_modem->object())) {
        unbind(true);
        pickModem();
    }
}

void ModemManagerWatcher::bind(MMObject *object)
{
    // All state left from an earlier modem is cleared before the binding starts, since its
    // callbacks already reach m_setup and schedule an update while it binds. The update itself
    // runs later from the idle callback, with the modem fully bound.
    setProblem(SourceProblem::Kind::None);
    m_announced = Announced::None;
    m_setup->reset();
    m_setup->forgetOwnSetup();
    m_modem->bind(object);
}

// removed tells a modem or bus that has gone from a plain shutdown. Only the former is announced,
// with an empty profile followed by the event.
void ModemManagerWatcher::unbind(bool removed)
{
    if (!m_modem->isBound())
        return;
    m_setup->reset();
    // A removed modem takes its set-up with it.
    if (removed)
        m_setup->forgetOwnSetup();
    m_modem->unbind();
    // update() compares with this, so the next modem's first profile is published even if it
    // equals the last one of the old modem.
    m_last = QJsonObject();
    // A modem that goes before its first update() was never announced, so its removal is not
    // either.
    if (removed && m_announced != Announced::None) {
        m_sink->publish(QJsonObject());
        m_sink->postEvent(ZEMO_EVENT_DEV_REMOVED);
    }
    m_announced = Announced::None;
}

// The state comes from the caller, so that the problem and the rest of one update() rest on the
// same reading.
SourceProblem ModemManagerWatcher::modemProblem(int state) const
{
    const QString index = QString::number(modemIndex(m_modem->object()));
    if (state == MM_MODEM_STATE_DISABLED)
        return SourceProblem::of(SourceProblem::Kind::ModemDisabled, index,
                                 QStringLiteral("ModemManager's modem %1 is disabled").arg(index));
    if (state == MM_MODEM_STATE_FAILED) {
        const auto reason = mm_modem_get_state_failed_reason(m_modem->modem());
        return SourceProblem::of(SourceProblem::Kind::Other, index,
                                 QStringLiteral("ModemManager's modem %1 failed: %2")
                                     .arg(index, glibText(mm_modem_state_failed_reason_get_string(reason))));
    }
    // Refusals count only in an enabled modem, as the set-up is not requested below that state. A
    // locked or still enabling modem therefore shows no problem.
    if (state >= MM_MODEM_STATE_ENABLED && (m_setup->signalRefused() || m_setup->locationRefused()))
        return SourceProblem::of(SourceProblem::Kind::SetupRefused, index,
                                 refusalText(m_setup->signalRefused(), m_setup->locationRefused()));
    return SourceProblem::none();
}

// The one place where a bound modem's condition turns into set-up calls, a problem, a profile and
// events. It works from the current state, not from what changed, so it can run at any time and
// repeats neither an unchanged profile nor an event already sent.
void ModemManagerWatcher::update()
{
    if (!m_modem->isBound())
        return;
    const int state = mm_modem_get_state(m_modem->modem());
    const bool enabled = state >= MM_MODEM_STATE_ENABLED;
    // Forgetting the set-up while the modem is not enabled makes the next enabling request it
    // again.
    if (!enabled)
        m_setup->reset();
    else if (!m_setup->requested())
        m_setup->start(m_modem->signalInterface(), m_modem->locationInterface());

    const SourceProblem problem = modemProblem(state);
    setProblem(problem.kind, problem.subject, problem.detail);

    const MmProfile::ModemValues values = m_modem->values();
    MmProfile::ReadinessFacts facts;
    facts.enabled = enabled;
    facts.wasReady = m_announced == Announced::Ready;
    // Read after the set-up may have been started above, so a request made in this very run is
    // taken into account.
    facts.loading = m_modem->loading() || m_setup->running();
    facts.settled = m_setup->settled();
    // Values are awaited only where they can still come: not without the interface, and not after
    // a refusal.
    facts.signalAwaited = m_modem->signalInterface() && !m_setup->signalRefused();
    facts.locationAwaited = m_modem->locationInterface() && !m_setup->locationRefused();
    const bool ready = MmProfile::isReady(facts, values);
    // These two are written by setRegReport(), which may be called from another thread, hence the
    // atomics. It schedules an update, so a new mode reaches the profile without any change in the
    // modem.
    const MmProfile::ReportModes modes{m_csMode->load(), m_psMode->load()};
    const QJsonObject profile = MmProfile::buildProfile(values, modes, ready);
    if (profile != m_last) {
        QString error;
        // The profile is remembered only once the sink has taken it; after a failure the next
        // update() tries again even if nothing has changed.
        if (m_sink->publish(profile, &error))
            m_last = profile;
        else
            g_warning("ModemManager source: %s", qPrintable(error));
    }

    // Events follow the profile, so the sink has the data when they arrive. A modem that is ready
    // in its first update gets both events in this one run, the arrival before the end of
    // initialisation.
    if (m_announced == Announced::None) {
        m_announced = Announced::Available;
        m_sink->postEvent(ZEMO_EVENT_DEV_ARRIVAL);
    }
    // Also reached from Down: a modem that is enabled again and becomes ready announces the end of
    // its initialisation once more, without a new arrival.
    if (ready && m_announced != Announced::Ready) {
        m_announced = Announced::Ready;
        m_sink->postEvent(ZEMO_EVENT_DEV_DEVICE_INIT_FINISH);
    } else if ((state == MM_MODEM_STATE_FAILED || state == MM_MODEM_STATE_DISABLED) && m_announced != Announced::Down) {
        // Remembering Down keeps the loss from being posted at each further update. Other states
        // short of enabled, such as locked, post nothing and leave m_announced as it was.
        m_announced = Announced::Down;
        m_sink->postEvent(ZEMO_EVENT_DEV_LOST);
    }
}

}
