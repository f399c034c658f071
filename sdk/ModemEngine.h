// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The engine behind the ZEMO_* functions, whatever keeps the modem's state: the profile in
// memory (a file's or a live source's), the call log, the registered callbacks and their
// events. Internal to the library; ZemoSimulator.h is its control API.

#include "Answer.h"
#include "EventQueue.h"
#include "ProfileSchema.h"
#include "ProfileSource.h"
#include "ZemoSimulator.h"
#include "SourceProblem.h"
#include "ZemoSdk.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace Zemo {

using ZemoSim::SourceProblem;

class ModemEngine : private ZemoSim::ProfileSink
{
public:
    enum CallbackKind { DevMgr, DevInit };

    // The default instance, behind the ZEMO_* functions and the control API.
    static ModemEngine &instance();
    // A further modem of its own (ZemoSim::ModemInstance), for a program that serves several.
    ModemEngine();
    ~ModemEngine();
    ModemEngine(const ModemEngine &) = delete;
    ModemEngine &operator=(const ModemEngine &) = delete;

    // One device call: logs it, waits the latency, and answers from the function's entry.
    // Absent entry: 1, nothing written. The writer may refuse the arguments (false): 1.
    ZEMO_RESULT call(const char *key, const QString &arguments, const std::function<bool(const Answer &)> &write);
    // NetSrv_SetCSRegReport / NetSrv_SetPSRegReport: on success the matching registration
    // state reports in the new mode.
    ZEMO_RESULT setRegReport(const char *key, const char *stateKey, int mode);
    ZEMO_RESULT registerCallback(const char *key, CallbackKind kind, ZEMO_EVENT_CALLBACK callback);
    ZEMO_RESULT unregisterCallback(const char *key, CallbackKind kind, ZEMO_EVENT_CALLBACK callback);

    // Control (ZemoSimulator.h).
    bool loadProfileData(const QByteArray &json, const QString &sourceName, QString *error);
    void reset();
    bool setFunction(const QString &key, const QJsonObject &entry, QString *error);
    bool queueFunction(const QString &key, const QJsonObject &entry, QString *error);
    void removeFunction(const QString &key);
    void setResult(const QString &key, long result);
    QJsonObject hostSection() const;
    void setLatencyMs(int ms);
    int latencyMs() const;
    QStringList calls() const;
    void clearCalls();
    void setCallLogLimit(int entries);
    int fireEvent(int event);
    void fireEventOnDeviceThread(int event, int delayMs);
    void waitForDeviceThread();
    int registeredCallbackCount() const;
    quint64 droppedEventCount() const;

    // Live sources (ProfileSource.h).
    bool useSource(const QString &modem, QString *error);
    void stopSource();
    QString sourceDescription() const;
    SourceProblem sourceProblem() const;
    QJsonObject currentProfile() const;
    bool waitUntilReady(int timeoutMs);
    bool firstPageRead() const;
    void setStateListener(std::function<void()> listener);

private:
    void logAndWait(const QString &entry);
    // Checks a profile object and makes it the modem's state; the caller says which keys it may
    // hold. Caller holds no lock.
    bool applyProfile(const QJsonObject &profile, const QString &sourceName, bool live, QString *error);
    void notifyStateListener();
    // ProfileSink, called from the live source's thread.
    bool publish(const QJsonObject &profile, QString *error) override;
    void postEvent(int event) override;
    void reportProblem(const SourceProblem &problem) override;
    void firstPagePublished() override;
    // Caller holds m_mutex.
    void startProfileEventsLocked();
    bool takeQueuedEntryLocked(const QString &key, QJsonObject *entry);
    bool isRegistered(CallbackKind kind, ZEMO_EVENT_CALLBACK callback) const;

    // Guards every member below but the event queue (its own lock, always taken after this
    // one). Never held while a callback runs.
    mutable std::mutex m_mutex;
    // Held while callbacks run, so that an unregistration waits for a callback in flight.
    // Recursive: a callback may fire or unregister on its own thread.
    std::recursive_mutex m_dispatchMutex;

    QHash<QString, QJsonObject> m_functions;
    // Entries queued by queueFunction, each answering one call before the function's own.
    QHash<QString, QList<QJsonObject>> m_queuedEntries;
    QJsonObject m_host;
    int m_latencyMs = 0;
    QStringList m_calls;
    int m_callLogLimit = ZemoSim::callLogLimit;
    std::set<ZEMO_EVENT_CALLBACK> m_callbacks[2];
    std::vector<Schema::ProfileEvent> m_profileEvents; // waiting for the first registration

    // The live source, if any. Its own mutex: stopping it may wait for its thread, which
    // publishes under m_mutex.
    mutable std::mutex m_sourceMutex;
    std::unique_ptr<ZemoSim::ProfileSource> m_source;
    // Under m_mutex: the live source has its first complete state (it posted 6014).
    bool m_ready = true;
    std::condition_variable m_readyChanged;
    // Under m_mutex: the live source has published its first page, or is ready.
    bool m_firstPageRead = true;
    // Under m_mutex: what the live source last said keeps it from its modem.
    SourceProblem m_sourceProblem;

    std::mutex m_listenerMutex;
    std::function<void()> m_stateListener;

    // Last: its thread delivers through the members above, so it stops first.
    EventQueue m_events;
};

} // namespace Zemo
