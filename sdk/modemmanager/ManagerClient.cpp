// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// GLib's headers use "signals" as a name, which Qt's keyword macro would replace: first.
#include "ManagerClient.h"

#include "GlibText.h"

#include <utility>

namespace Mm {

namespace {

// Between attempts to reach a bus or a ModemManager that refused us.
const guint retryMs = 2000;

}

// The timer's callback looks up m_retryStep only when it fires, so retryLater() must set the step
// before it starts the timer.
ManagerClient::ManagerClient(GCancellable *cancellable, Callbacks callbacks)
    : m_cancellable(cancellable)
    , m_callbacks(std::move(callbacks))
    , m_retry([this] { (this->*m_retryStep)(); })
{}

ManagerClient::~ManagerClient()
{
    stop();
}

void ManagerClient::start()
{
    connectBus();
}

void ManagerClient::stop()
{
    // Stopped first, so that no waiting retry connects again after the teardown.
    m_retry.stop();
    dropManager();
    if (m_bus) {
        // Disconnected before the close, so that closing the bus ourselves does not run
        // onBusClosed() and schedule a new connection.
        g_signal_handlers_disconnect_by_data(m_bus, this);
        g_dbus_connection_close(m_bus, nullptr, nullptr, nullptr);
        g_object_unref(m_bus);
        m_bus = nullptr;
    }
}

void ManagerClient::retryLater(void (ManagerClient::*step)())
{
    // One timer serves both steps, so a later request replaces a waiting one together with its
    // step.
    m_retryStep = step;
    m_retry.startAfter(retryMs);
}

void ManagerClient::connectBus()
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
    // Reached with m_bus null whether the address lookup or the connection failed; error then
    // holds the reason of whichever did.
    if (!m_bus) {
        m_callbacks.trouble(Trouble::NoBus, glibErrorText(error));
        g_clear_error(&error);
        retryLater(&ManagerClient::connectBus);
        return;
    }
    g_signal_connect(m_bus, "closed", G_CALLBACK(+[](GDBusConnection *, gboolean, GError *, gpointer self) {
                         static_cast<ManagerClient *>(self)->onBusClosed();
                     }),
                     this);
    createManager();
}

void ManagerClient::onBusClosed()
{
    // Called while the manager and the bus are still held, so the owner can let go of its objects
    // before they are released here.
    m_callbacks.lost();
    dropManager();
    g_signal_handlers_disconnect_by_data(m_bus, this);
    g_object_unref(m_bus);
    m_bus = nullptr;
    m_callbacks.trouble(Trouble::BusGone, QString());
    // The retry starts over from the address lookup, as the old connection can't be used again.
    retryLater(&ManagerClient::connectBus);
}

void ManagerClient::dropManager()
{
    if (m_manager) {
        // Dropping our reference need not destroy the manager, and its handlers carry a bare
        // pointer to this client, so they are disconnected first.
        g_signal_handlers_disconnect_by_data(m_manager, this);
        g_object_unref(m_manager);
        m_manager = nullptr;
    }
}

void ManagerClient::createManager()
{
    // Synchronous on purpose: the asynchronous form initialises the object manager on a
    // worker thread, whose signal subscriptions would then be dispatched in the process's
    // default main context (the GUI thread's) instead of ours.
    GError *error = nullptr;
    // With DO_NOT_AUTO_START the call does not launch ModemManager. It can succeed while the
    // service is not running, which is why serviceRunning() asks separately.
    MMManager *manager =
        mm_manager_new_sync(m_bus, G_DBUS_OBJECT_MANAGER_CLIENT_FLAGS_DO_NOT_AUTO_START, m_cancellable, &error);
    if (!manager) {
        // A cancelled call means the client is being shut down: it is neither reported nor tried
        // again.
        if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            m_callbacks.trouble(g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED) ? Trouble::Refused
                                                                                                 : Trouble::Unreachable,
                                glibErrorText(error));
            // Only this step is repeated, on the bus connection that is still open.
            retryLater(&ManagerClient::createManager);
        }
        g_clear_error(&error);
        return;
    }
    m_manager = manager;
    g_signal_connect(m_manager, "object-added", G_CALLBACK(+[](GDBusObjectManager *, GDBusObject *, gpointer self) {
                         static_cast<ManagerClient *>(self)->m_callbacks.modemsChanged();
                     }),
                     this);
    g_signal_connect(m_manager, "object-removed",
                     G_CALLBACK(+[](GDBusObjectManager *, GDBusObject *object, gpointer self) {
                         static_cast<ManagerClient *>(self)->m_callbacks.objectRemoved(object);
                     }),
                     this);
    // The name's owner changes when the service starts, ends or restarts. The manager object stays
    // in place, so the owner is only told to look again.
    g_signal_connect(m_manager, "notify::name-owner", G_CALLBACK(+[](GObject *, GParamSpec *, gpointer self) {
                         static_cast<ManagerClient *>(self)->m_callbacks.modemsChanged();
                     }),
                     this);
    // Objects found during the construction above came before the handlers were connected, so this
    // first call announces them. m_manager is already set, and manager() can be used from the
    // callback.
    m_callbacks.modemsChanged();
}

bool ManagerClient::serviceRunning() const
{
    if (!m_manager)
        return false;
    // Returns a string of our own to free, or null when nobody holds the name.
    gchar *owner = g_dbus_object_manager_client_get_name_owner(G_DBUS_OBJECT_MANAGER_CLIENT(m_manager));
    const bool running = owner != nullptr;
    g_free(owner);
    return running;
}

}
