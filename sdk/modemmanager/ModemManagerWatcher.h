// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// One modem as ModemManager shows it, followed through libmm-glib: the bus, the object manager,
// the wanted modem object and the objects it refers to. Everything runs on the source's thread,
// inside the main context it made the thread's default; the profile and the events go to the
// sink. No GLib header here: Qt's "signals" keyword would break them in a file that includes
// Qt first.

#include "ModemProfile.h"
#include "ProfileSource.h"

#include <QJsonObject>
#include <QString>

#include <atomic>
#include <vector>

typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GDBusObject GDBusObject;
typedef struct _MMBearer MMBearer;
typedef struct _MMManager MMManager;
typedef struct _MMModem MMModem;
typedef struct _MMModem3gpp MMModem3gpp;
typedef struct _MMModemCdma MMModemCdma;
typedef struct _MMModemLocation MMModemLocation;
typedef struct _MMModemMessaging MMModemMessaging;
typedef struct _MMModemSignal MMModemSignal;
typedef struct _MMObject MMObject;
typedef struct _MMSim MMSim;

namespace ZemoSim {

class ModemManagerWatcher
{
public:
    // selector: empty for the first modem, else an index or an equipment identifier. The
    // report modes are the source's, set from the caller's thread.
    ModemManagerWatcher(ProfileSink *sink, const QString &selector, GCancellable *cancellable,
                        const std::atomic<int> *csMode, const std::atomic<int> *psMode);
    ~ModemManagerWatcher();
    ModemManagerWatcher(const ModemManagerWatcher &) = delete;
    ModemManagerWatcher &operator=(const ModemManagerWatcher &) = delete;

    void begin();
    // Lets go of everything; async calls still running finish (cancelled) in the context.
    void shutdown();
    int pendingCalls() const { return m_pending; }
    // The state is read and published again soon (once, however often asked).
    void scheduleUpdate();

private:
    enum class Announced { None, Available, Ready, Down };

    void setProblem(ZemoSim::SourceProblem::Kind kind, const QString &detail);
    void retryLater(void (ModemManagerWatcher::*step)());

    // The bus and ModemManager on it.
    void connectBus();
    void onBusClosed();
    void createManager();
    void dropManager();
    bool serviceRunning() const;
    bool matches(MMObject *object) const;
    // Binds the wanted modem when none is bound: the lowest index that matches.
    void pickModem();
    void onObjectRemoved(GDBusObject *object);

    // The bound modem.
    void bind(MMObject *object);
    void unbind(bool removed);
    void connectNotify(void *object);
    void dropInterfaces();
    // The optional interfaces come and go with the modem's state (enabling adds some).
    void refreshInterfaces();
    void loadSim();
    void dropBearers();
    void loadBearers();
    void loadMessages();
    // Signal values at a rate and the 3GPP location as signalled properties: both then arrive
    // as property changes, without polling.
    void setUpSignalAndLocation();
    MmProfile::ModemValues readValues() const;
    // Whether everything the modem will tell has been read once.
    bool complete(const MmProfile::ModemValues &values) const;
    void update();

    ProfileSink *const m_sink;
    const QString m_selector;
    GCancellable *const m_cancellable;
    const std::atomic<int> *const m_csMode;
    const std::atomic<int> *const m_psMode;

    GDBusConnection *m_bus = nullptr;
    MMManager *m_manager = nullptr;
    MMObject *m_object = nullptr;
    MMModem *m_modem = nullptr;
    MMModem3gpp *m_3gpp = nullptr;
    MMModemSignal *m_signal = nullptr;
    MMModemLocation *m_location = nullptr;
    MMModemMessaging *m_messaging = nullptr;
    MMModemCdma *m_cdma = nullptr;
    MMSim *m_sim = nullptr;
    std::vector<MMBearer *> m_bearers;

    bool m_simLoading = false;
    bool m_bearersLoading = false;
    bool m_messagesLoading = false;
    bool m_messagesListed = false;
    int m_messagesOnSim = 0;
    int m_messagesOnDevice = 0;
    bool m_setupRequested = false;
    bool m_signalSetting = false;
    bool m_locationSetting = false;
    qint64 m_settleDeadline = 0;

    unsigned m_updateSource = 0;
    unsigned m_retrySource = 0;
    unsigned m_settleSource = 0;
    void (ModemManagerWatcher::*m_retryStep)() = nullptr;
    int m_pending = 0;

    Announced m_announced = Announced::None;
    QJsonObject m_last;
    ZemoSim::SourceProblem m_problem;
};

}
