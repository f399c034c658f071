// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// GLib's headers use "signals" as a name, which Qt's keyword macro would replace: first.
#include <libmm-glib.h>

#include "ModemManagerList.h"

#include <cstring>

namespace Exporter {

namespace {

// Follows ModemManager over the system D-Bus and reports its modems and its state through two
// callbacks. A connection is made in asynchronous steps: connectBus() leads to busReady(), then
// managerReady(), which subscribes to changes and calls publish(). Later signals call publish()
// again, which sends the whole list and not a difference. A failed step or a closed bus goes
// through fail(), which reports no modems and starts over after kRetryMs.
const char *const kModemPathPrefix = "/org/freedesktop/ModemManager1/Modem/";
constexpr int kRetryMs = 2000;

QString errorText(GError *error)
{
    return error ? QString::fromUtf8(error->message) : QString();
}

} // namespace

ModemManagerList::ModemManagerList(Callbacks callbacks)
    : m_callbacks(std::move(callbacks))
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    // Both timers are members, so their connections end with this object and the captured pointer
    // does not outlive it.
    QObject::connect(&m_retry, &QTimer::timeout, [this] { connectBus(); });
    m_rescan.setSingleShot(true);
    m_rescan.setInterval(500);
    QObject::connect(&m_rescan, &QTimer::timeout, [this] { publish(); });
}

ModemManagerList::~ModemManagerList()
{
    drop();
}

void ModemManagerList::start()
{
    connectBus();
}

// Disconnects before releasing, because the bus connection is shared within the process and may
// live on with handlers that point here. Nulling each pointer makes a second call harmless.
void ModemManagerList::drop()
{
    if (m_cancellable) {
        g_cancellable_cancel(m_cancellable);
        g_object_unref(m_cancellable);
        m_cancellable = nullptr;
    }
    if (m_manager) {
        g_signal_handlers_disconnect_by_data(m_manager, this);
        g_object_unref(m_manager);
        m_manager = nullptr;
    }
    if (m_bus) {
        g_signal_handlers_disconnect_by_data(m_bus, this);
        g_object_unref(m_bus);
        m_bus = nullptr;
    }
}

// Drops first, so no signal of the old connection can publish after the empty list has been
// reported.
void ModemManagerList::fail(const QString &reason)
{
    drop();
    m_callbacks.modemsChanged({});
    m_callbacks.managerChanged(false, reason);
    m_retry.start();
}

namespace {

// A cancelled call must return before it touches self: drop() also cancels from the destructor, so
// the object may be gone by now. On success error is null, which matches nothing and gives an
// empty text.
void onBus(GObject *, GAsyncResult *result, gpointer self)
{
    GError *error = nullptr;
    GDBusConnection *bus = g_bus_get_finish(result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        g_error_free(error);
        return;
    }
    static_cast<ModemManagerList *>(self)->busReady(bus, errorText(error));
    g_clear_error(&error);
}

void onManager(GObject *, GAsyncResult *result, gpointer self)
{
    GError *error = nullptr;
    MMManager *manager = mm_manager_new_finish(result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        g_error_free(error);
        return;
    }
    static_cast<ModemManagerList *>(self)->managerReady(manager, errorText(error));
    g_clear_error(&error);
}

void onObject(GDBusObjectManager *, GDBusObject *, gpointer self)
{
    static_cast<ModemManagerList *>(self)->publish();
}

void onOwner(GObject *, GParamSpec *, gpointer self)
{
    static_cast<ModemManagerList *>(self)->publish();
}

void onClosed(GDBusConnection *, gboolean, GError *, gpointer self)
{
    static_cast<ModemManagerList *>(self)->fail(QStringLiteral("the system D-Bus went away"));
}

} // namespace

void ModemManagerList::connectBus()
{
    drop();
    // A new one for each attempt, since a cancelled one stays cancelled.
    m_cancellable = g_cancellable_new();
    // DBUS_SYSTEM_BUS_ADDRESS points it at another bus, as for every client of the system bus.
    g_bus_get(G_BUS_TYPE_SYSTEM, m_cancellable, &onBus, this);
}

void ModemManagerList::busReady(GDBusConnection *bus, const QString &error)
{
    if (!bus) {
        fail(QStringLiteral("cannot connect to the system D-Bus: %1").arg(error));
        return;
    }
    m_bus = bus;
    // GIO would otherwise end the process when the shared bus connection closes, and onClosed()
    // could not start a retry.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    g_signal_connect(bus, "closed", G_CALLBACK(&onClosed), this);
    // Without auto-start, watching does not launch ModemManager; the proxy then simply has no name
    // owner, which publish() reports as not running.
    mm_manager_new(bus, G_DBUS_OBJECT_MANAGER_CLIENT_FLAGS_DO_NOT_AUTO_START, m_cancellable, &onManager, this);
}

void ModemManagerList::managerReady(MMManager *manager, const QString &error)
{
    if (!manager) {
        fail(QStringLiteral("cannot reach ModemManager: %1").arg(error));
        return;
    }
    m_manager = manager;
    g_signal_connect(manager, "object-added", G_CALLBACK(&onObject), this);
    g_signal_connect(manager, "object-removed", G_CALLBACK(&onObject), this);
    // The proxy outlives a restart of ModemManager, so a change of owner needs a new list but no
    // new connection.
    g_signal_connect(manager, "notify::name-owner", G_CALLBACK(&onOwner), this);
    publish();
}

void ModemManagerList::publish()
{
    // The rescan timer can still fire after drop().
    if (!m_manager)
        return;
    gchar *owner = g_dbus_object_manager_client_get_name_owner(G_DBUS_OBJECT_MANAGER_CLIENT(m_manager));
    const bool running = owner != nullptr;
    g_free(owner);
    std::vector<ManagedModem> modems;
    bool incomplete = false;
    if (running) {
        GList *objects = g_dbus_object_manager_get_objects(G_DBUS_OBJECT_MANAGER(m_manager));
        for (GList *item = objects; item; item = item->next) {
            MMObject *object = MM_OBJECT(item->data);
            MMModem *modem = mm_object_peek_modem(object);
            const char *path = mm_object_get_path(object);
            // The modem and the path are borrowed from the object, so neither is freed. A path
            // ending in Modem/3 gives index 3.
            if (!modem || !path || std::strncmp(path, kModemPathPrefix, std::strlen(kModemPathPrefix)) != 0)
                continue;
            bool ok = false;
            const int index = QString::fromUtf8(path + std::strlen(kModemPathPrefix)).toInt(&ok);
            const QString identifier = QString::fromUtf8(mm_modem_get_device_identifier(modem));
            if (!ok)
                continue;
            // The identifier is what ModemFleet matches modems by, so one without it is held back
            // and the list is published again after the rescan interval.
            if (identifier.isEmpty()) {
                incomplete = true;
                continue;
            }
            modems.push_back({index, identifier});
        }
        // The list comes with a reference on each object, so both are released.
        g_list_free_full(objects, g_object_unref);
    }
    if (incomplete)
        m_rescan.start();
    m_callbacks.modemsChanged(modems);
    m_callbacks.managerChanged(running,
                               running ? QString() : QStringLiteral("ModemManager is not running on the system bus"));
}

} // namespace Exporter
