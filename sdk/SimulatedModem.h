// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The simulated modem behind the ZEMO_* functions: the loaded profile, the call log, the
// registered callbacks and the library's own event thread. Internal to the library.

#include "ProfileSchema.h"
#include "ProfileSource.h"
#include "ZemoSdk.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace ZemoSim {

// A profile entry of one function as the device call sees it. Every output goes through the
// field's declared type and size, so nothing is written beyond the caller's object.
class Answer
{
public:
    Answer(const Schema::FunctionLayout &layout, const QJsonObject &entry)
        : m_layout(layout)
        , m_entry(entry)
    {}

    bool has(const char *field) const;
    QJsonValue value(const char *field) const;
    // Writes the field as its type says (text cut to its field size, integers in their width);
    // an absent field writes nothing.
    void put(const char *field, void *dest) const;
    // A text field written into at most capacity bytes (the caller tells the size).
    void putText(const char *field, char *dest, int capacity) const;
    // An array field, one integer per destination.
    void putInts(const char *field, std::initializer_list<int *> dests) const;
    // A field mapping storages ("1", "2") to an integer or an array of integers; false when the
    // storage is not listed (nothing written).
    bool putStorage(const char *field, int storage, std::initializer_list<int *> dests) const;
    // A UTF-16 text of at most capacity code units, the terminating zero included.
    void putUtf16(const char *field, unsigned short *dest, int capacity) const;

private:
    const Schema::FunctionLayout &m_layout;
    const QJsonObject &m_entry;
};

class SimulatedModem : private ProfileSink
{
public:
    enum CallbackKind { DevMgr, DevInit };

    static SimulatedModem &instance();
    ~SimulatedModem();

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
    void removeFunction(const QString &key);
    void setResult(const QString &key, long result);
    QJsonObject hostSection() const;
    void setLatencyMs(int ms);
    int latencyMs() const;
    QStringList calls() const;
    void clearCalls();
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
    void setStateListener(std::function<void()> listener);

private:
    using Clock = std::chrono::steady_clock;
    struct QueuedEvent
    {
        Clock::time_point due;
        quint64 sequence;
        int event;
        bool ofModem; // from the profile or the source: dropped when the modem is replaced
        bool operator<(const QueuedEvent &other) const
        {
            return due != other.due ? due < other.due : sequence < other.sequence;
        }
    };
    SimulatedModem() = default;
    void logAndWait(const QString &entry);
    // Caller holds m_mutex.
    void queueEventLocked(int event, int delayMs, bool ofModem);
    // Checks a profile object and makes it the modem's state; the caller says which keys it may
    // hold. Caller holds no lock.
    bool applyProfile(const QJsonObject &profile, const QString &sourceName, bool live, QString *error);
    void notifyStateListener();
    // ProfileSink, called from the live source's thread.
    bool publish(const QJsonObject &profile, QString *error) override;
    void postEvent(int event) override;
    void reportProblem(const SourceProblem &problem) override;
    void startProfileEventsLocked();
    void stopDeviceThread();
    void deviceThreadLoop();
    bool isRegistered(CallbackKind kind, ZEMO_EVENT_CALLBACK callback) const;

    // Guards every member below. Never held while a callback runs.
    mutable std::mutex m_mutex;
    // Held while callbacks run, so that an unregistration waits for a callback in flight.
    // Recursive: a callback may fire or unregister on its own thread.
    std::recursive_mutex m_dispatchMutex;

    QHash<QString, QJsonObject> m_functions;
    QJsonObject m_host;
    int m_latencyMs = 0;
    QStringList m_calls;
    std::set<ZEMO_EVENT_CALLBACK> m_callbacks[2];
    std::vector<Schema::ProfileEvent> m_profileEvents; // waiting for the first registration

    std::condition_variable m_queueChanged;
    std::multiset<QueuedEvent> m_queue;
    quint64 m_droppedEvents = 0; // since the last reset()
    quint64 m_nextSequence = 0;
    bool m_delivering = false;
    bool m_stopThread = false;
    std::thread m_thread;

    // The live source, if any. Its own mutex: stopping it may wait for its thread, which
    // publishes under m_mutex.
    mutable std::mutex m_sourceMutex;
    std::unique_ptr<ProfileSource> m_source;
    // Under m_mutex: the live source has its first complete state (it posted 6014).
    bool m_ready = true;
    std::condition_variable m_readyChanged;
    // Under m_mutex: what the live source last said keeps it from its modem.
    SourceProblem m_sourceProblem;

    std::mutex m_listenerMutex;
    std::function<void()> m_stateListener;
};

}
