// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModemBinding.h"

#include "GlibText.h"

#include <utility>

namespace Mm {

namespace {

// The list's _finish in the form the loads take: the profiles, or null on an error.
GList *listProfilesFinish(MMModem3gppProfileManager *manager, GAsyncResult *result, GError **error)
{
    GList *profiles = nullptr;
    // An empty GList is a null pointer as well, so a null return alone does not tell "no profiles"
    // from a failure; only the error does.
    if (!mm_modem_3gpp_profile_manager_list_finish(manager, result, &profiles, error))
        return nullptr;
    return profiles;
}

// Handlers go before the reference does: the object manager may keep the object alive, and a
// handler left on it would still be called with handlerData. Matching by data removes all of this
// binding's handlers on the object at once. A null pointer is skipped and a dropped one becomes
// null, so dropping twice does no harm.
template <typename T>
void dropObject(T **object, gpointer handlerData)
{
    if (*object) {
        g_signal_handlers_disconnect_by_data(*object, handlerData);
        g_object_unref(*object);
        *object = nullptr;
    }
}

}

// The four loads share one PendingCalls, so its owner can wait for whatever this binding has in
// flight. Nothing is bound until bind() is called.
ModemBinding::ModemBinding(PendingCalls *calls, GCancellable *cancellable, Callbacks callbacks)
    : m_cancellable(cancellable)
    , m_callbacks(std::move(callbacks))
    , m_sim(calls)
    , m_bearers(calls)
    , m_messages(calls)
    , m_profiles(calls)
{}

ModemBinding::~ModemBinding()
{
    unbind();
}

// "notify" without a property name fires for each property of the object, so one handler is enough
// per proxy. It carries a bare pointer to this binding, which is why whatever is passed here has
// to go through dropObject() later.
void ModemBinding::connectNotify(gpointer object)
{
    g_signal_connect(object, "notify", G_CALLBACK(+[](GObject *, GParamSpec *, gpointer self) {
                         static_cast<ModemBinding *>(self)->m_callbacks.changed();
                     }),
                     this);
}

// The object must have its modem interface: m_modem is used below without a null check, and the
// watcher's pickModem() passes on only objects that have one. Both references taken here, the
// explicit one and the one mm_object_get_modem() returns, are given back in unbind().
void ModemBinding::bind(MMObject *object)
{
    unbind();
    m_object = MM_OBJECT(g_object_ref(object));
    m_modem = mm_object_get_modem(object);
    for (const char *change : {"interface-added", "interface-removed"}) {
        g_signal_connect(m_object, change, G_CALLBACK(+[](GDBusObject *, GDBusInterface *, gpointer self) {
                             static_cast<ModemBinding *>(self)->refreshInterfaces();
                         }),
                         this);
    }
    // Only crossing the enabled threshold reloads the profiles. Going from ENABLING to ENABLED
    // does; going from REGISTERED to CONNECTED, with both states above it, only reports a change.
    g_signal_connect(m_modem, "state-changed", G_CALLBACK(+[](MMModem *, gint old, gint state, guint, gpointer data) {
                         auto *self = static_cast<ModemBinding *>(data);
                         // The defined contexts are listed only once the modem is enabled.
                         if (old < MM_MODEM_STATE_ENABLED && state >= MM_MODEM_STATE_ENABLED)
                             self->loadProfiles();
                         self->m_callbacks.changed();
                     }),
                     this);
    connectNotify(m_modem);
    // The property holds just the SIM's object path, so a new path means fetching a new proxy.
    // This handler runs besides the plain "notify" one, which has reported the change by itself.
    g_signal_connect(m_modem, "notify::sim", G_CALLBACK(+[](GObject *, GParamSpec *, gpointer self) {
                         static_cast<ModemBinding *>(self)->loadSim();
                     }),
                     this);
    g_signal_connect(m_modem, "notify::bearers", G_CALLBACK(+[](GObject *, GParamSpec *, gpointer self) {
                         static_cast<ModemBinding *>(self)->loadBearers();
                     }),
                     this);
    // After unbind() the interface pointers are all null, so each interface found here counts as
    // new: messages and profiles get listed, and a Signal or Location interface triggers
    // reportInterfaceAdded().
    refreshInterfaces();
    loadSim();
    loadBearers();
    m_callbacks.changed();
}

// m_object doubles as the "bound" flag, so a second call returns at once. Loads are cancelled
// before the proxies they were started on are released, and m_object goes last of the objects.
void ModemBinding::unbind()
{
    if (!m_object)
        return;
    m_sim.cancel();
    m_bearers.cancel();
    m_messages.cancel();
    m_profiles.cancel();
    dropInterfaces();
    dropObject(&m_simObject, this);
    dropBearers();
    dropObject(&m_modem, this);
    dropObject(&m_object, this);
    // Without this, values() would report the old modem's message counts for the next one until
    // its own list arrives.
    m_messagesListed = false;
    m_messagesOnSim = m_messagesOnDevice = 0;
    m_firstProfileApn.clear();
}

// The modem proxy is not among these: it stays for as long as the object is bound, while these six
// are replaced at each refresh.
void ModemBinding::dropInterfaces()
{
    dropObject(&m_3gpp, this);
    dropObject(&m_signal, this);
    dropObject(&m_location, this);
    dropObject(&m_messaging, this);
    dropObject(&m_cdma, this);
    dropObject(&m_profileManager, this);
}

// Runs at binding and whenever an interface comes or goes. It does not look at which one changed
// but fetches all six again and compares with what was there before. If Messaging appears beside
// an existing Signal, only the messages are loaded and the report set-up is left alone.
void ModemBinding::refreshInterfaces()
{
    if (!m_object)
        return;
    // Taken before dropInterfaces() clears the pointers. Read afterwards they would all be false,
    // and each refresh would list everything again and reset the report set-up.
    const bool hadSignal = m_signal, hadLocation = m_location, hadMessaging = m_messaging;
    const bool hadProfiles = m_profileManager;
    dropInterfaces();
    m_3gpp = mm_object_get_modem_3gpp(m_object);
    m_signal = mm_object_get_modem_signal(m_object);
    m_location = mm_object_get_modem_location(m_object);
    m_messaging = mm_object_get_modem_messaging(m_object);
    m_cdma = mm_object_get_modem_cdma(m_object);
    m_profileManager = mm_object_get_modem_3gpp_profile_manager(m_object);
    // Messaging and the profile manager are left out because they announce changes through signals
    // of their own, connected below.
    for (gpointer proxy : {gpointer(m_3gpp), gpointer(m_signal), gpointer(m_location), gpointer(m_cdma)}) {
        if (proxy)
            connectNotify(proxy);
    }
    if (m_messaging) {
        // The handler ignores which message it was and lists them all again, so the counts cannot
        // drift from the modem's.
        for (const char *change : {"added", "deleted"}) {
            g_signal_connect(m_messaging, change,
                             G_CALLBACK(+[](MMModemMessaging *, const gchar *, gboolean, gpointer self) {
                                 static_cast<ModemBinding *>(self)->loadMessages();
                             }),
                             this);
        }
    }
    // The counts may stay as they are, since values() reports them only while m_messaging is set.
    if (!m_messaging)
        m_messages.cancel();
    if (m_profileManager) {
        g_signal_connect(m_profileManager, "updated", G_CALLBACK(+[](MMModem3gppProfileManager *, gpointer self) {
                             static_cast<ModemBinding *>(self)->loadProfiles();
                         }),
                         this);
    } else {
        m_profiles.cancel();
        // Unlike the message counts, this text is copied by values() without a check for the
        // interface, so it has to be emptied here.
        m_firstProfileApn.clear();
    }
    if ((m_signal && !hadSignal) || (m_location && !hadLocation))
        m_callbacks.reportInterfaceAdded();
    if (m_messaging && !hadMessaging)
        loadMessages();
    if (m_profileManager && !hadProfiles)
        loadProfiles();
    m_callbacks.changed();
}

// The old SIM is dropped before the new one is asked for, so values() shows no SIM in between
// instead of the previous card's IMSI.
void ModemBinding::loadSim()
{
    dropObject(&m_simObject, this);
    const QString path = m_modem ? glibText(mm_modem_get_sim_path(m_modem)) : QString();
    // D-Bus has no null object path; "/" is the usual way to say there is none. A fetch still
    // running for an earlier path is cancelled, so it cannot bring that SIM back.
    if (path.isEmpty() || path == QLatin1String("/")) {
        m_sim.cancel();
        m_callbacks.changed();
        return;
    }
    MMModem *modem = m_modem;
    m_sim.start([this, modem](GAsyncReadyCallback callback,
                              gpointer data) { mm_modem_get_sim(modem, m_cancellable, callback, data); },
                &mm_modem_get_sim_finish,
                [this](MMSim *sim, const GError *) {
                    // The finish call hands over a reference, which m_simObject keeps until the
                    // next drop. On an error sim is null, and the modem counts as having no SIM.
                    dropObject(&m_simObject, this);
                    m_simObject = sim;
                    if (sim)
                        connectNotify(sim);
                    m_callbacks.changed();
                });
}

void ModemBinding::dropBearers()
{
    // The loop variable is a reference to the stored pointer, because dropObject() writes null
    // through it.
    for (MMBearer *&bearer : m_bearerObjects)
        dropObject(&bearer, this);
    m_bearerObjects.clear();
}

// The known bearers stay in place until the answer comes, so a connected bearer's address does not
// vanish during a reload. A failed listing gives a null list and leaves no bearers.
void ModemBinding::loadBearers()
{
    if (!m_modem)
        return;
    MMModem *modem = m_modem;
    m_bearers.start([this, modem](GAsyncReadyCallback callback,
                                  gpointer data) { mm_modem_list_bearers(modem, m_cancellable, callback, data); },
                    &mm_modem_list_bearers_finish,
                    [this](GList *bearers, const GError *) {
                        dropBearers();
                        for (GList *item = bearers; item; item = item->next) {
                            // A reference of our own is needed: g_list_free_full() below releases
                            // the ones the list holds.
                            MMBearer *bearer = MM_BEARER(g_object_ref(item->data));
                            connectNotify(bearer);
                            m_bearerObjects.push_back(bearer);
                        }
                        g_list_free_full(bearers, g_object_unref);
                        m_callbacks.changed();
                    });
}

void ModemBinding::loadMessages()
{
    if (!m_messaging)
        return;
    MMModemMessaging *messaging = m_messaging;
    m_messages.start([this,
                      messaging](GAsyncReadyCallback callback,
                                 gpointer data) { mm_modem_messaging_list(messaging, m_cancellable, callback, data); },
                     &mm_modem_messaging_list_finish,
                     [this](GList *messages, const GError *error) {
                         // A failed listing leaves the counts unknown, whereas an empty list
                         // without an error is a real count of zero.
                         m_messagesListed = !error;
                         m_messagesOnSim = m_messagesOnDevice = 0;
                         for (GList *item = messages; item; item = item->next) {
                             const MMSmsStorage storage = mm_sms_get_storage(MM_SMS(item->data));
                             // SM is the SIM's storage, ME and MT count as the device's. Messages
                             // in SM, ME, MT and SM give 2 and 2; one in another storage is
                             // counted in neither.
                             if (storage == MM_SMS_STORAGE_SM)
                                 ++m_messagesOnSim;
                             else if (storage == MM_SMS_STORAGE_ME || storage == MM_SMS_STORAGE_MT)
                                 ++m_messagesOnDevice;
                         }
                         g_list_free_full(messages, g_object_unref);
                         m_callbacks.changed();
                     });
}

void ModemBinding::loadProfiles()
{
    if (!m_profileManager)
        return;
    MMModem3gppProfileManager *manager = m_profileManager;
    m_profiles.start(
        [this, manager](GAsyncReadyCallback callback, gpointer data) {
            mm_modem_3gpp_profile_manager_list(manager, m_cancellable, callback, data);
        },
        &listProfilesFinish,
        [this](GList *profiles, const GError *) {
            m_firstProfileApn.clear();
            // The starting value is never compared: while no APN has been found, the test below
            // accepts the first profile that has one, whatever its ID.
            int lowest = 0;
            for (GList *item = profiles; item; item = item->next) {
                MM3gppProfile *profile = MM_3GPP_PROFILE(item->data);
                const QString apn = glibText(mm_3gpp_profile_get_apn(profile));
                const int id = mm_3gpp_profile_get_profile_id(profile);
                // For the profiles 3 "a", 1 without an APN and 2 "b", it takes "a", skips 1, then
                // takes "b" because 2 < 3. With equal IDs the earlier one stays.
                if (!apn.isEmpty() && (m_firstProfileApn.isEmpty() || id < lowest)) {
                    m_firstProfileApn = apn;
                    lowest = id;
                }
            }
            g_list_free_full(profiles, g_object_unref);
            m_callbacks.changed();
        });
}

}
