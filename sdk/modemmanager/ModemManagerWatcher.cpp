// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// GLib's headers use "signals" as a name, which Qt's keyword macro would replace: first.
#include <libmm-glib.h>

#include "ModemManagerWatcher.h"

#include <ZemoSdk.h>

#include <cstring>

namespace ZemoSim {

namespace {

const char *const managerPathPrefix = "/org/freedesktop/ModemManager1/Modem/";
// Between attempts to reach a bus or a ModemManager that refused us.
const guint retrySeconds = 2;
// Signal values arrive at this rate once set up.
const guint signalRateSeconds = 1;
// How long the first signal values and location may take after set-up before the state counts
// as complete without them (a modem that reports none).
const gint64 settleMicroseconds = 3 * G_USEC_PER_SEC;

QString text(const gchar *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

QString errorText(const GError *error)
{
    return error ? text(error->message) : QString();
}

int modemIndex(MMObject *object)
{
    const QString path = text(mm_object_get_path(object));
    if (!path.startsWith(QLatin1String(managerPathPrefix)))
        return -1;
    bool ok = false;
    const int index = path.mid(int(strlen(managerPathPrefix))).toInt(&ok);
    return ok ? index : -1;
}

MmProfile::SignalValues signalValues(MMSignal *signal)
{
    MmProfile::SignalValues values;
    if (!signal)
        return values;
    const auto read = [](double value) { return value == MM_SIGNAL_UNKNOWN ? MmProfile::unknownValue : value; };
    values.rssi = read(mm_signal_get_rssi(signal));
    values.rscp = read(mm_signal_get_rscp(signal));
    values.ecio = read(mm_signal_get_ecio(signal));
    values.rsrp = read(mm_signal_get_rsrp(signal));
    values.rsrq = read(mm_signal_get_rsrq(signal));
    values.errorRate = read(mm_signal_get_error_rate(signal));
    return values;
}

// g_idle_add() and g_timeout_add() would use the process's default context, not ours.
guint addToOwnContext(GSource *source, GSourceFunc function, gpointer data)
{
    g_source_set_callback(source, function, data, nullptr);
    const guint id = g_source_attach(source, g_main_context_get_thread_default());
    g_source_unref(source);
    return id;
}

// Removes a source of our context by its id (g_source_remove() looks in the default one).
void removeFromOwnContext(guint *id)
{
    if (*id) {
        if (GSource *source = g_main_context_find_source_by_id(g_main_context_get_thread_default(), *id))
            g_source_destroy(source);
        *id = 0;
    }
}

template <typename T>
void dropObject(T **object, gpointer handlerData)
{
    if (*object) {
        g_signal_handlers_disconnect_by_data(*object, handlerData);
        g_object_unref(*object);
        *object = nullptr;
    }
}

// An object on its way out may have lost its modem interface already.
bool hasModem(MMObject *object)
{
    GDBusInterface *modem = g_dbus_object_get_interface(G_DBUS_OBJECT(object), MM_DBUS_INTERFACE_MODEM);
    if (modem)
        g_object_unref(modem);
    return modem != nullptr;
}

} // namespace

// Everything below runs on the source's thread, inside its main context.

ModemManagerWatcher::ModemManagerWatcher(ProfileSink *sink, const QString &selector, GCancellable *cancellable,
                                         const std::atomic<int> *csMode, const std::atomic<int> *psMode)
    : m_sink(sink)
    , m_selector(selector)
    , m_cancellable(cancellable)
    , m_csMode(csMode)
    , m_psMode(psMode)
{}

ModemManagerWatcher::~ModemManagerWatcher()
{
    shutdown();
}

void ModemManagerWatcher::begin()
{
    connectBus();
}

void ModemManagerWatcher::dropManager()
{
    dropObject(&m_manager, this);
}

void ModemManagerWatcher::shutdown()
{
    removeFromOwnContext(&m_updateSource);
    removeFromOwnContext(&m_retrySource);
    removeFromOwnContext(&m_settleSource);
    unbind(false);
    dropManager();
    if (m_bus) {
        g_signal_handlers_disconnect_by_data(m_bus, this);
        g_dbus_connection_close(m_bus, nullptr, nullptr, nullptr);
        g_object_unref(m_bus);
        m_bus = nullptr;
    }
}

void ModemManagerWatcher::scheduleUpdate()
{
    if (m_updateSource)
        return;
    m_updateSource = addToOwnContext(
        g_idle_source_new(),
        [](gpointer self) -> gboolean {
            auto *watcher = static_cast<ModemManagerWatcher *>(self);
            watcher->m_updateSource = 0;
            watcher->update();
            return G_SOURCE_REMOVE;
        },
        this);
}

void ModemManagerWatcher::setProblem(ZemoSim::SourceProblem::Kind kind, const QString &detail)
{
    const ZemoSim::SourceProblem problem = kind == ZemoSim::SourceProblem::Kind::None
                                               ? ZemoSim::SourceProblem::none()
                                               : ZemoSim::SourceProblem::of(kind, m_selector, detail);
    if (problem == m_problem)
        return;
    m_problem = problem;
    m_sink->reportProblem(problem);
}

void ModemManagerWatcher::retryLater(void (ModemManagerWatcher::*step)())
{
    removeFromOwnContext(&m_retrySource);
    m_retryStep = step;
    m_retrySource = addToOwnContext(
        g_timeout_source_new_seconds(retrySeconds),
        [](gpointer self) -> gboolean {
            auto *watcher = static_cast<ModemManagerWatcher *>(self);
            watcher->m_retrySource = 0;
            (watcher->*watcher->m_retryStep)();
            return G_SOURCE_REMOVE;
        },
        this);
}

void ModemManagerWatcher::connectBus()
{
    // A connection of our own: the shared one would end the process when the bus goes.
    GError *error = nullptr;
    gchar *address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, m_cancellable, &error);
    if (address) {
        m_bus = g_dbus_connection_new_for_address_sync(
            address,
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                 | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, m_cancellable, &error);
        g_free(address);
    }
    if (!m_bus) {
        setProblem(ZemoSim::SourceProblem::Kind::ServiceNotRunning,
                   QStringLiteral("cannot connect to the system D-Bus: %1").arg(errorText(error)));
        g_clear_error(&error);
        retryLater(&ModemManagerWatcher::connectBus);
        return;
    }
    g_signal_connect(m_bus, "closed", G_CALLBACK(+[](GDBusConnection *, gboolean, GError *, gpointer self) {
                         static_cast<ModemManagerWatcher *>(self)->onBusClosed();
                     }),
                     this);
    createManager();
}

void ModemManagerWatcher::onBusClosed()
{
    unbind(true);
    dropManager();
    g_signal_handlers_disconnect_by_data(m_bus, this);
    g_object_unref(m_bus);
    m_bus = nullptr;
    setProblem(ZemoSim::SourceProblem::Kind::ServiceNotRunning, QStringLiteral("the system D-Bus went away"));
    retryLater(&ModemManagerWatcher::connectBus);
}

void ModemManagerWatcher::createManager()
{
    // Synchronous on purpose: the asynchronous form initialises the object manager on a
    // worker thread, whose signal subscriptions would then be dispatched in the process's
    // default main context (the GUI thread's) instead of ours.
    GError *error = nullptr;
    MMManager *manager =
        mm_manager_new_sync(m_bus, G_DBUS_OBJECT_MANAGER_CLIENT_FLAGS_DO_NOT_AUTO_START, m_cancellable, &error);
    if (!manager) {
        if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED))
                setProblem(ZemoSim::SourceProblem::Kind::AccessRefused,
                           QStringLiteral("ModemManager refused access: %1").arg(errorText(error)));
            else
                setProblem(ZemoSim::SourceProblem::Kind::ServiceNotRunning,
                           QStringLiteral("cannot reach ModemManager: %1").arg(errorText(error)));
            retryLater(&ModemManagerWatcher::createManager);
        }
        g_clear_error(&error);
        return;
    }
    m_manager = manager;
    g_signal_connect(m_manager, "object-added", G_CALLBACK(+[](GDBusObjectManager *, GDBusObject *, gpointer self) {
                         static_cast<ModemManagerWatcher *>(self)->pickModem();
                     }),
                     this);
    g_signal_connect(m_manager, "object-removed",
                     G_CALLBACK(+[](GDBusObjectManager *, GDBusObject *object, gpointer self) {
                         static_cast<ModemManagerWatcher *>(self)->onObjectRemoved(object);
                     }),
                     this);
    g_signal_connect(m_manager, "notify::name-owner", G_CALLBACK(+[](GObject *, GParamSpec *, gpointer self) {
                         static_cast<ModemManagerWatcher *>(self)->pickModem();
                     }),
                     this);
    pickModem();
}

bool ModemManagerWatcher::serviceRunning() const
{
    gchar *owner = g_dbus_object_manager_client_get_name_owner(G_DBUS_OBJECT_MANAGER_CLIENT(m_manager));
    const bool running = owner != nullptr;
    g_free(owner);
    return running;
}

bool ModemManagerWatcher::matches(MMObject *object) const
{
    if (m_selector.isEmpty())
        return true;
    if (QString::number(modemIndex(object)) == m_selector)
        return true;
    return hasModem(object) && text(mm_modem_get_equipment_identifier(mm_object_peek_modem(object))) == m_selector;
}

void ModemManagerWatcher::pickModem()
{
    if (!m_manager)
        return;
    if (!serviceRunning()) {
        setProblem(ZemoSim::SourceProblem::Kind::ServiceNotRunning,
                   QStringLiteral("ModemManager is not running on the system bus"));
        return;
    }
    if (m_object)
        return;
    MMObject *best = nullptr;
    GList *objects = g_dbus_object_manager_get_objects(G_DBUS_OBJECT_MANAGER(m_manager));
    for (GList *item = objects; item; item = item->next) {
        MMObject *object = MM_OBJECT(item->data);
        if (hasModem(object) && matches(object) && (!best || modemIndex(object) < modemIndex(best)))
            best = object;
    }
    if (best)
        bind(best);
    else
        setProblem(ZemoSim::SourceProblem::Kind::NoModem,
                   m_selector.isEmpty() ? QStringLiteral("ModemManager manages no modem")
                                        : QStringLiteral("ModemManager has no modem %1").arg(m_selector));
    g_list_free_full(objects, g_object_unref);
}

void ModemManagerWatcher::onObjectRemoved(GDBusObject *object)
{
    if (m_object && G_OBJECT(object) == G_OBJECT(m_object)) {
        unbind(true);
        pickModem();
    }
}

void ModemManagerWatcher::bind(MMObject *object)
{
    setProblem(ZemoSim::SourceProblem::Kind::None, QString());
    m_object = MM_OBJECT(g_object_ref(object));
    m_modem = mm_object_get_modem(object);
    m_announced = Announced::None;
    m_setupRequested = false;
    g_signal_connect(m_object, "interface-added", G_CALLBACK(+[](GDBusObject *, GDBusInterface *, gpointer self) {
                         static_cast<ModemManagerWatcher *>(self)->refreshInterfaces();
                     }),
                     this);
    g_signal_connect(m_object, "interface-removed", G_CALLBACK(+[](GDBusObject *, GDBusInterface *, gpointer self) {
                         static_cast<ModemManagerWatcher *>(self)->refreshInterfaces();
                     }),
                     this);
    g_signal_connect(m_modem, "state-changed", G_CALLBACK(+[](MMModem *, gint, gint, guint, gpointer self) {
                         static_cast<ModemManagerWatcher *>(self)->scheduleUpdate();
                     }),
                     this);
    connectNotify(m_modem);
    g_signal_connect(m_modem, "notify::sim", G_CALLBACK(+[](GObject *, GParamSpec *, gpointer self) {
                         static_cast<ModemManagerWatcher *>(self)->loadSim();
                     }),
                     this);
    g_signal_connect(m_modem, "notify::bearers", G_CALLBACK(+[](GObject *, GParamSpec *, gpointer self) {
                         static_cast<ModemManagerWatcher *>(self)->loadBearers();
                     }),
                     this);
    refreshInterfaces();
    loadSim();
    loadBearers();
    scheduleUpdate();
}

void ModemManagerWatcher::unbind(bool removed)
{
    if (!m_object)
        return;
    removeFromOwnContext(&m_settleSource);
    dropInterfaces();
    dropObject(&m_sim, this);
    dropBearers();
    dropObject(&m_modem, this);
    dropObject(&m_object, this);
    m_simLoading = m_bearersLoading = m_messagesLoading = m_messagesListed = false;
    m_messagesOnSim = m_messagesOnDevice = 0;
    m_signalSetting = m_locationSetting = false;
    m_last = QJsonObject();
    if (removed && m_announced != Announced::None) {
        m_sink->publish(QJsonObject());
        m_sink->postEvent(ZEMO_EVENT_DEV_REMOVED);
    }
    m_announced = Announced::None;
}

void ModemManagerWatcher::connectNotify(void *object)
{
    g_signal_connect(object, "notify", G_CALLBACK(+[](GObject *, GParamSpec *, gpointer self) {
                         static_cast<ModemManagerWatcher *>(self)->scheduleUpdate();
                     }),
                     this);
}

void ModemManagerWatcher::dropInterfaces()
{
    dropObject(&m_3gpp, this);
    dropObject(&m_signal, this);
    dropObject(&m_location, this);
    dropObject(&m_messaging, this);
    dropObject(&m_cdma, this);
}

void ModemManagerWatcher::refreshInterfaces()
{
    if (!m_object)
        return;
    const bool hadSignal = m_signal, hadLocation = m_location, hadMessaging = m_messaging;
    dropInterfaces();
    m_3gpp = mm_object_get_modem_3gpp(m_object);
    m_signal = mm_object_get_modem_signal(m_object);
    m_location = mm_object_get_modem_location(m_object);
    m_messaging = mm_object_get_modem_messaging(m_object);
    m_cdma = mm_object_get_modem_cdma(m_object);
    for (gpointer proxy : {gpointer(m_3gpp), gpointer(m_signal), gpointer(m_location), gpointer(m_cdma)}) {
        if (proxy)
            connectNotify(proxy);
    }
    if (m_messaging) {
        for (const char *change : {"added", "deleted"}) {
            g_signal_connect(m_messaging, change,
                             G_CALLBACK(+[](MMModemMessaging *, const gchar *, gboolean, gpointer self) {
                                 static_cast<ModemManagerWatcher *>(self)->loadMessages();
                             }),
                             this);
        }
    }
    // An interface that is new since the set-up is set up too.
    if ((m_signal && !hadSignal) || (m_location && !hadLocation))
        m_setupRequested = false;
    if (m_messaging && !hadMessaging)
        loadMessages();
    scheduleUpdate();
}

void ModemManagerWatcher::loadSim()
{
    dropObject(&m_sim, this);
    const QString path = m_modem ? text(mm_modem_get_sim_path(m_modem)) : QString();
    if (path.isEmpty() || path == QLatin1String("/")) {
        m_simLoading = false;
        scheduleUpdate();
        return;
    }
    m_simLoading = true;
    ++m_pending;
    mm_modem_get_sim(
        m_modem, m_cancellable,
        [](GObject *source, GAsyncResult *result, gpointer self) {
            auto *watcher = static_cast<ModemManagerWatcher *>(self);
            --watcher->m_pending;
            MMSim *sim = mm_modem_get_sim_finish(MM_MODEM(source), result, nullptr);
            if (source != G_OBJECT(watcher->m_modem)) {
                if (sim)
                    g_object_unref(sim);
                return;
            }
            dropObject(&watcher->m_sim, watcher);
            watcher->m_sim = sim;
            if (sim)
                watcher->connectNotify(sim);
            watcher->m_simLoading = false;
            watcher->scheduleUpdate();
        },
        this);
}

void ModemManagerWatcher::dropBearers()
{
    for (MMBearer *&bearer : m_bearers)
        dropObject(&bearer, this);
    m_bearers.clear();
}

void ModemManagerWatcher::loadBearers()
{
    if (!m_modem)
        return;
    m_bearersLoading = true;
    ++m_pending;
    mm_modem_list_bearers(
        m_modem, m_cancellable,
        [](GObject *source, GAsyncResult *result, gpointer self) {
            auto *watcher = static_cast<ModemManagerWatcher *>(self);
            --watcher->m_pending;
            GList *bearers = mm_modem_list_bearers_finish(MM_MODEM(source), result, nullptr);
            if (source == G_OBJECT(watcher->m_modem)) {
                watcher->dropBearers();
                for (GList *item = bearers; item; item = item->next) {
                    MMBearer *bearer = MM_BEARER(g_object_ref(item->data));
                    watcher->connectNotify(bearer);
                    watcher->m_bearers.push_back(bearer);
                }
                watcher->m_bearersLoading = false;
                watcher->scheduleUpdate();
            }
            g_list_free_full(bearers, g_object_unref);
        },
        this);
}

void ModemManagerWatcher::loadMessages()
{
    if (!m_messaging)
        return;
    m_messagesLoading = true;
    ++m_pending;
    mm_modem_messaging_list(
        m_messaging, m_cancellable,
        [](GObject *source, GAsyncResult *result, gpointer self) {
            auto *watcher = static_cast<ModemManagerWatcher *>(self);
            --watcher->m_pending;
            GError *error = nullptr;
            GList *messages = mm_modem_messaging_list_finish(MM_MODEM_MESSAGING(source), result, &error);
            if (source == G_OBJECT(watcher->m_messaging)) {
                watcher->m_messagesListed = !error;
                watcher->m_messagesOnSim = watcher->m_messagesOnDevice = 0;
                for (GList *item = messages; item; item = item->next) {
                    const MMSmsStorage storage = mm_sms_get_storage(MM_SMS(item->data));
                    if (storage == MM_SMS_STORAGE_SM)
                        ++watcher->m_messagesOnSim;
                    else if (storage == MM_SMS_STORAGE_ME || storage == MM_SMS_STORAGE_MT)
                        ++watcher->m_messagesOnDevice;
                }
                watcher->m_messagesLoading = false;
                watcher->scheduleUpdate();
            }
            g_clear_error(&error);
            g_list_free_full(messages, g_object_unref);
        },
        this);
}

void ModemManagerWatcher::setUpSignalAndLocation()
{
    m_setupRequested = true;
    m_settleDeadline = g_get_monotonic_time() + settleMicroseconds;
    removeFromOwnContext(&m_settleSource);
    m_settleSource = addToOwnContext(
        g_timeout_source_new(guint(settleMicroseconds / 1000) + 50),
        [](gpointer self) -> gboolean {
            auto *watcher = static_cast<ModemManagerWatcher *>(self);
            watcher->m_settleSource = 0;
            watcher->scheduleUpdate();
            return G_SOURCE_REMOVE;
        },
        this);
    if (m_signal) {
        m_signalSetting = true;
        ++m_pending;
        mm_modem_signal_setup(
            m_signal, signalRateSeconds, m_cancellable,
            [](GObject *source, GAsyncResult *result, gpointer self) {
                auto *watcher = static_cast<ModemManagerWatcher *>(self);
                --watcher->m_pending;
                mm_modem_signal_setup_finish(MM_MODEM_SIGNAL(source), result, nullptr);
                if (source == G_OBJECT(watcher->m_signal)) {
                    watcher->m_signalSetting = false;
                    watcher->scheduleUpdate();
                }
            },
            this);
    }
    if (m_location) {
        const MMModemLocationSource sources =
            MMModemLocationSource(mm_modem_location_get_enabled(m_location) | MM_MODEM_LOCATION_SOURCE_3GPP_LAC_CI);
        m_locationSetting = true;
        ++m_pending;
        mm_modem_location_setup(
            m_location, sources, TRUE, m_cancellable,
            [](GObject *source, GAsyncResult *result, gpointer self) {
                auto *watcher = static_cast<ModemManagerWatcher *>(self);
                --watcher->m_pending;
                mm_modem_location_setup_finish(MM_MODEM_LOCATION(source), result, nullptr);
                if (source == G_OBJECT(watcher->m_location)) {
                    watcher->m_locationSetting = false;
                    watcher->scheduleUpdate();
                }
            },
            this);
    }
}

MmProfile::ModemValues ModemManagerWatcher::readValues() const
{
    MmProfile::ModemValues v;
    v.state = mm_modem_get_state(m_modem);
    v.manufacturer = text(mm_modem_get_manufacturer(m_modem));
    v.model = text(mm_modem_get_model(m_modem));
    v.revision = text(mm_modem_get_revision(m_modem));
    v.hardwareRevision = text(mm_modem_get_hardware_revision(m_modem));
    v.equipmentIdentifier = text(mm_modem_get_equipment_identifier(m_modem));
    v.primaryPort = text(mm_modem_get_primary_port(m_modem));
    if (const gchar *const *numbers = mm_modem_get_own_numbers(m_modem)) {
        for (; *numbers; ++numbers)
            v.ownNumbers.append(text(*numbers));
    }
    v.unlockRequired = mm_modem_get_unlock_required(m_modem);
    v.accessTechnologies = mm_modem_get_access_technologies(m_modem);
    v.currentCapabilities = mm_modem_get_current_capabilities(m_modem);
    if (m_3gpp) {
        v.has3gpp = true;
        v.registrationState = mm_modem_3gpp_get_registration_state(m_3gpp);
        v.operatorName = text(mm_modem_3gpp_get_operator_name(m_3gpp));
        v.operatorCode = text(mm_modem_3gpp_get_operator_code(m_3gpp));
        v.packetServiceState = mm_modem_3gpp_get_packet_service_state(m_3gpp);
    }
    if (m_signal) {
        v.gsm = signalValues(mm_modem_signal_peek_gsm(m_signal));
        v.umts = signalValues(mm_modem_signal_peek_umts(m_signal));
        v.lte = signalValues(mm_modem_signal_peek_lte(m_signal));
        v.hasSignal = v.gsm.anyKnown() || v.umts.anyKnown() || v.lte.anyKnown();
    }
    if (m_location) {
        if (MMLocation3gpp *location = mm_modem_location_peek_signaled_3gpp(m_location)) {
            v.hasLocation = true;
            v.locationAreaCode = quint32(mm_location_3gpp_get_location_area_code(location));
            v.trackingAreaCode = quint32(mm_location_3gpp_get_tracking_area_code(location));
            v.cellId = mm_location_3gpp_get_cell_id(location);
        }
    }
    if (m_sim) {
        v.hasSim = true;
        v.imsi = text(mm_sim_get_imsi(m_sim));
        v.simIdentifier = text(mm_sim_get_identifier(m_sim));
    }
    if (m_messaging && m_messagesListed) {
        v.hasMessaging = true;
        v.messagesOnSim = m_messagesOnSim;
        v.messagesOnDevice = m_messagesOnDevice;
    }
    for (MMBearer *bearer : m_bearers) {
        if (!mm_bearer_get_connected(bearer))
            continue;
        v.hasConnectedBearer = true;
        if (MMBearerIpConfig *ip = mm_bearer_peek_ipv4_config(bearer)) {
            v.ipAddress = text(mm_bearer_ip_config_get_address(ip));
            if (const gchar **dns = mm_bearer_ip_config_get_dns(ip)) {
                for (; *dns; ++dns)
                    v.dns.append(text(*dns));
            }
        }
        if (MMBearerProperties *properties = mm_bearer_peek_properties(bearer)) {
            v.apn = text(mm_bearer_properties_get_apn(properties));
            v.bearerProfileName = text(mm_bearer_properties_get_profile_name(properties));
        }
        break;
    }
    if (m_cdma) {
        v.hasCdma = true;
        v.esn = text(mm_modem_cdma_get_esn(m_cdma));
        v.meid = text(mm_modem_cdma_get_meid(m_cdma));
    }
    return v;
}

bool ModemManagerWatcher::complete(const MmProfile::ModemValues &values) const
{
    if (m_simLoading || m_bearersLoading || m_messagesLoading || m_signalSetting || m_locationSetting)
        return false;
    const bool settled = g_get_monotonic_time() >= m_settleDeadline;
    if (m_signal && !values.hasSignal && !settled)
        return false;
    if (m_location && !values.hasLocation && !settled)
        return false;
    // Enabling: the registration (and, once registered, the operator) follows shortly.
    if (m_3gpp && !settled) {
        if (MmProfile::registrationStatus(values.registrationState) < 0)
            return false;
        const bool registered = values.registrationState == MM_MODEM_3GPP_REGISTRATION_STATE_HOME
                                || values.registrationState == MM_MODEM_3GPP_REGISTRATION_STATE_ROAMING;
        if (registered && values.operatorName.isEmpty())
            return false;
    }
    return true;
}

void ModemManagerWatcher::update()
{
    if (!m_modem)
        return;
    const int state = mm_modem_get_state(m_modem);
    const bool enabled = state >= MM_MODEM_STATE_ENABLED;
    if (!enabled)
        m_setupRequested = false;
    else if (!m_setupRequested)
        setUpSignalAndLocation();

    const MmProfile::ModemValues values = readValues();
    // Once ready, a modem stays ready while it is enabled (a reload is no new start).
    const bool ready = enabled && (m_announced == Announced::Ready || complete(values));
    const MmProfile::ReportModes modes{m_csMode->load(), m_psMode->load()};
    const QJsonObject profile = MmProfile::buildProfile(values, modes, ready);
    if (profile != m_last) {
        QString error;
        if (m_sink->publish(profile, &error))
            m_last = profile;
        else
            g_warning("ModemManager source: %s", qPrintable(error));
    }

    if (m_announced == Announced::None) {
        m_announced = Announced::Available;
        m_sink->postEvent(ZEMO_EVENT_DEV_ARRIVAL);
    }
    if (ready && m_announced != Announced::Ready) {
        m_announced = Announced::Ready;
        m_sink->postEvent(ZEMO_EVENT_DEV_DEVICE_INIT_FINISH);
    } else if ((state == MM_MODEM_STATE_FAILED || state == MM_MODEM_STATE_DISABLED) && m_announced != Announced::Down) {
        m_announced = Announced::Down;
        m_sink->postEvent(ZEMO_EVENT_DEV_LOST);
    }
}

}
