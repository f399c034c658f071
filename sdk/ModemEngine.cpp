// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModemEngine.h"

#include "ProfileFile.h"
#include "SourceRegistry.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace Zemo {

using Schema::fail;
using Schema::resultOf;

// ---------------------------------------------------------------------------------------------
// Device calls

ModemEngine::ModemEngine()
    : m_events([this](int event) { fireEvent(event); }, std::size_t(ZemoSim::maxQueuedEvents))
{}

ModemEngine &ModemEngine::instance()
{
    static ModemEngine engine;
    return engine;
}

ModemEngine::~ModemEngine()
{
    // Library unload: no thread may outlive the code it runs.
    stopSource();
    m_events.stop();
}

// Runs before the device call takes m_mutex itself. The lock here covers only the log and the copy
// of the latency, so the sleep holds nothing and other threads can go on calling.
void ModemEngine::logAndWait(const QString &entry)
{
    int latency = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_callLogLimit > 0) {
            // A full log loses its oldest tenth in one go, so that the trimming is not repeated on
            // each call: a limit of 1000 drops 100 entries, a limit below 20 drops 1.
            if (m_calls.size() >= m_callLogLimit)
                m_calls.erase(m_calls.begin(), m_calls.begin() + std::max(1, m_callLogLimit / 10));
            m_calls.append(entry);
        }
        latency = m_latencyMs;
    }
    if (latency > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(latency));
}

// Hands out the oldest one-shot entry for key and removes it; false, with entry untouched, when
// none is waiting. The caller must hold m_mutex.
bool ModemEngine::takeQueuedEntryLocked(const QString &key, QJsonObject *entry)
{
    const auto it = m_queuedEntries.find(key);
    if (it == m_queuedEntries.end() || it->isEmpty())
        return false;
    *entry = it->takeFirst();
    return true;
}

// Picks the entry, lets write copy its fields out, then returns the entry's result. Queued entries
// are used up first: with two queued, the third call gets the standing entry again. No entry, or a
// write that returns false, gives 1. write runs under m_mutex, so it must not call back into the
// engine.
ZEMO_RESULT ModemEngine::call(const char *key, const QString &arguments,
                              const std::function<bool(const Answer &)> &write)
{
    const QString name = QLatin1String(key);
    logAndWait(arguments.isNull() ? name : name + QLatin1Char('(') + arguments + QLatin1Char(')'));
    std::lock_guard<std::mutex> lock(m_mutex);
    QJsonObject queued;
    if (takeQueuedEntryLocked(name, &queued)) {
        const Answer answer(*Schema::function(name), queued);
        return write(answer) ? resultOf(queued) : 1;
    }
    const auto it = m_functions.constFind(name);
    if (it == m_functions.constEnd())
        return 1;
    const Answer answer(*Schema::function(name), *it);
    if (!write(answer))
        return 1;
    // The outputs are already written by now, even when the entry holds a failing result.
    return resultOf(*it);
}

// Stores the mode in the state entry named by stateKey, so that a later read of that state reports
// it. This needs a result of 0 and an existing state entry. Entries from queueFunction() are not
// looked at here.
ZEMO_RESULT ModemEngine::setRegReport(const char *key, const char *stateKey, int mode)
{
    const QString name = QLatin1String(key);
    logAndWait(name + QStringLiteral("(%1)").arg(mode));
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto it = m_functions.constFind(name);
    if (it == m_functions.constEnd())
        return 1;
    const long result = resultOf(*it);
    const auto state = m_functions.find(QLatin1String(stateKey));
    if (result == 0 && state != m_functions.end())
        state->insert(QLatin1String(Schema::Field::mode), mode);
    // m_mutex must go before m_sourceMutex is taken: useSource() locks the two in the opposite
    // order, and holding both here could deadlock.
    lock.unlock();
    if (result == 0) {
        // The modem itself learns the mode too; its next state carries it.
        std::lock_guard<std::mutex> sourceLock(m_sourceMutex);
        if (m_source)
            m_source->setRegReport(std::strcmp(key, Schema::Key::NetSrv_SetPSRegReport) == 0, mode);
    }
    return result;
}

// A failing result in the entry refuses the registration before the callback is looked at; a null
// callback gives 1. An accepted one also starts the clock of the profile's pending events.
ZEMO_RESULT ModemEngine::registerCallback(const char *key, CallbackKind kind, ZEMO_EVENT_CALLBACK callback)
{
    logAndWait(QLatin1String(key));
    std::lock_guard<std::mutex> lock(m_mutex);
    const long result = resultOf(m_functions.value(QLatin1String(key)));
    if (result != 0)
        return result;
    if (!callback)
        return 1;
    m_callbacks[kind].insert(callback);
    startProfileEventsLocked();
    return 0;
}

ZEMO_RESULT ModemEngine::unregisterCallback(const char *key, CallbackKind kind, ZEMO_EVENT_CALLBACK callback)
{
    logAndWait(QLatin1String(key));
    {
        // Released before the dispatch mutex is taken: fireEvent() holds that one while it waits
        // for m_mutex, so keeping m_mutex would risk a deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        const long result = resultOf(m_functions.value(QLatin1String(key)));
        if (result != 0)
            return result;
    }
    // Waits for a callback in flight on another thread; the caller may unload it next.
    std::lock_guard<std::recursive_mutex> dispatch(m_dispatchMutex);
    // Locked after the dispatch mutex, as in fireEvent(). The dispatch mutex is recursive, so a
    // callback can unregister itself while it runs.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callbacks[kind].erase(callback);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Events

bool ModemEngine::isRegistered(CallbackKind kind, ZEMO_EVENT_CALLBACK callback) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_callbacks[kind].count(callback) != 0;
}

// Calls the callbacks on the calling thread and returns how many ran. The init-finished event goes
// to the DevInit set, every other one to DevMgr. The dispatch mutex stays held throughout, so
// events are delivered one at a time, while m_mutex is free during each callback, which can
// therefore make device calls.
int ModemEngine::fireEvent(int event)
{
    const CallbackKind kind = event == ZEMO_EVENT_DEV_DEVICE_INIT_FINISH ? DevInit : DevMgr;
    std::lock_guard<std::recursive_mutex> dispatch(m_dispatchMutex);
    std::vector<ZEMO_EVENT_CALLBACK> callbacks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A copy, since a callback may change the set during the loop. One registered meanwhile
        // waits for the next event.
        callbacks.assign(m_callbacks[kind].begin(), m_callbacks[kind].end());
    }
    int called = 0;
    for (ZEMO_EVENT_CALLBACK callback : callbacks) {
        // An earlier callback of this event may have unregistered it.
        if (!isRegistered(kind, callback))
            continue;
        callback(event, nullptr);
        ++called;
    }
    return called;
}

// Called with m_mutex held. Clearing the list makes a profile event go out once, so a second
// registration does not repeat it.
void ModemEngine::startProfileEventsLocked()
{
    for (const Schema::ProfileEvent &e : m_profileEvents)
        m_events.post(e.event, e.afterMs, true);
    m_profileEvents.clear();
}

// Not marked as the modem's, so a change of profile or source does not drop the event; reset()
// still does.
void ModemEngine::fireEventOnDeviceThread(int event, int delayMs)
{
    m_events.post(event, delayMs, false);
}

void ModemEngine::waitForDeviceThread()
{
    m_events.waitUntilDelivered();
}

quint64 ModemEngine::droppedEventCount() const
{
    return m_events.droppedCount();
}

int ModemEngine::registeredCallbackCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_callbacks[DevMgr].size() + m_callbacks[DevInit].size());
}

// ---------------------------------------------------------------------------------------------
// Profiles

bool ModemEngine::loadProfileData(const QByteArray &json, const QString &sourceName, QString *error)
{
    QJsonObject profile;
    const QString problem = parseProfileText(json, &profile);
    if (!problem.isEmpty()) {
        const QString text = sourceName + QStringLiteral(": ") + problem;
        if (error)
            *error = text;
        else
            qWarning("%s", qPrintable(text));
        return false;
    }
    return applyProfile(profile, sourceName, false, error);
}

// Checks the whole profile into local copies before touching the engine, so one bad key leaves the
// current modem as it was. What passes replaces the previous entries as a whole; nothing is
// merged. The problem goes to error, or to the log when error is null.
bool ModemEngine::applyProfile(const QJsonObject &profile, const QString &sourceName, bool live, QString *error)
{
    const auto refuse = [&](const QString &message) {
        const QString text = sourceName + QStringLiteral(": ") + message;
        if (error)
            *error = text;
        else
            qWarning("%s", qPrintable(text));
        return false;
    };

    QHash<QString, QJsonObject> functions;
    QJsonObject host;
    int latency = 0;
    std::vector<Schema::ProfileEvent> events;
    for (auto it = profile.begin(); it != profile.end(); ++it) {
        const QString &key = it.key();
        QString problem;
        if (Schema::function(key)) {
            problem = Schema::checkEntry(key, it.value());
            functions.insert(key, it.value().toObject());
        } else if (key == QLatin1String(Schema::Top::host)) {
            problem = Schema::checkHost(it.value());
            host = it.value().toObject();
        } else if (key == QLatin1String(Schema::Top::events) && !live) {
            problem = Schema::readEvents(it.value(), &events);
        } else if (key == QLatin1String(Schema::Top::latencyMs) && !live) {
            problem = Schema::checkInteger(it.value(), key, 0, Schema::maxLatencyMs);
            latency = it.value().toInt();
        } else {
            problem = fail(key, live ? QStringLiteral("not part of a live state") : QStringLiteral("unknown key"));
        }
        if (!problem.isEmpty())
            return refuse(problem);
    }

    // A file replaces whatever source kept the modem current before.
    if (!live)
        stopSource();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_functions = functions;
        m_host = host;
        if (!live) {
            m_latencyMs = latency;
            // Events of the modem that was replaced are not delivered any more.
            m_events.dropModemEvents();
            m_profileEvents = events;
            // The clock starts when a plug-in registers; one that already has starts it now.
            if (!m_callbacks[DevMgr].empty() || !m_callbacks[DevInit].empty())
                startProfileEventsLocked();
        }
    }
    // Sent after m_mutex is released, so the listener can read the engine's state.
    notifyStateListener();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Live sources

bool ModemEngine::useSource(const QString &modem, QString *error)
{
    QString argument;
    const ZemoSim::SourceFactory factory = findSourceKind(modem, &argument);
    const auto refuse = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (!factory)
        return refuse(QStringLiteral("%1: not a kind of modem source").arg(modem));
    QString problem;
    // The new source is built before the old one is stopped: an unknown kind or a refused argument
    // leaves the current modem running.
    std::unique_ptr<ZemoSim::ProfileSource> source = factory(argument, &problem);
    if (!source)
        return refuse(problem.isEmpty() ? QStringLiteral("%1: cannot be used").arg(modem) : problem);

    std::lock_guard<std::mutex> sourceLock(m_sourceMutex);
    // Stopped before the state is cleared, and with m_mutex free, because a source publishes
    // through calls that take m_mutex.
    if (m_source) {
        m_source->stop();
        m_source.reset();
    }
    {
        // Nothing of the previous modem stays: no entries, no latency, none of its events.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_functions.clear();
        m_host = QJsonObject();
        m_latencyMs = 0;
        m_profileEvents.clear();
        m_events.dropModemEvents();
        // From here waitUntilReady() blocks until the init-finished event is posted, the start
        // fails or the source is stopped.
        m_ready = false;
        m_firstPageRead = false;
        m_sourceProblem = SourceProblem::none();
    }
    notifyStateListener();
    // A failed start does not bring the previous modem back; the engine is left without a source.
    // The flags are set so that waiting threads do not wait for a state that will not come.
    if (!source->start(this, &problem)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ready = true;
        m_firstPageRead = true;
        m_readyChanged.notify_all();
        return refuse(problem.isEmpty() ? QStringLiteral("%1: cannot be started").arg(source->description()) : problem);
    }
    m_source = std::move(source);
    return true;
}

// The last published entries stay readable; only the source goes. The pointer is declared outside
// both locks, so the source is destroyed after they are released.
void ModemEngine::stopSource()
{
    std::unique_ptr<ZemoSim::ProfileSource> source;
    {
        std::lock_guard<std::mutex> sourceLock(m_sourceMutex);
        source = std::move(m_source);
        if (source)
            source->stop();
    }
    if (!source)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // With no source there is nothing left to wait for, so waiting threads are let go.
    m_ready = true;
    m_firstPageRead = true;
    m_sourceProblem = SourceProblem::none();
    m_readyChanged.notify_all();
}

QString ModemEngine::sourceDescription() const
{
    std::lock_guard<std::mutex> sourceLock(m_sourceMutex);
    return m_source ? m_source->description() : QString();
}

SourceProblem ModemEngine::sourceProblem() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sourceProblem;
}

void ModemEngine::reportProblem(const SourceProblem &problem)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sourceProblem = problem;
    }
    notifyStateListener();
}

// Rebuilds a profile from the entries in force now, changes by setFunction() and setResult()
// included. Latency and pending events are left out, which leaves just the keys publish() accepts.
QJsonObject ModemEngine::currentProfile() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QJsonObject profile;
    for (auto it = m_functions.constBegin(); it != m_functions.constEnd(); ++it)
        profile.insert(it.key(), it.value());
    if (!m_host.isEmpty())
        profile.insert(QLatin1String(Schema::Top::host), m_host);
    return profile;
}

bool ModemEngine::waitUntilReady(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate covers spurious wake-ups and a state that was ready before the wait began. A
    // timeout of zero or less only looks at the flag.
    return m_readyChanged.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)), [this] { return m_ready; });
}

bool ModemEngine::firstPageRead() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_firstPageRead;
}

void ModemEngine::firstPagePublished()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_firstPageRead = true;
    }
    notifyStateListener();
}

void ModemEngine::setStateListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    m_stateListener = std::move(listener);
}

// The listener runs on the thread that caused the change, under m_listenerMutex. It must therefore
// not set a listener or make a change that notifies again.
void ModemEngine::notifyStateListener()
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    if (m_stateListener)
        m_stateListener();
}

bool ModemEngine::publish(const QJsonObject &profile, QString *error)
{
    return applyProfile(profile, QStringLiteral("live state"), true, error);
}

void ModemEngine::postEvent(int event)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A modem that went away or stopped answering has no complete state until it is back.
        if (event == ZEMO_EVENT_DEV_DEVICE_INIT_FINISH)
            m_ready = m_firstPageRead = true;
        else if (event == ZEMO_EVENT_DEV_REMOVED || event == ZEMO_EVENT_DEV_LOST)
            m_ready = m_firstPageRead = false;
        m_readyChanged.notify_all();
        // Posted under the same lock as the flags, so the flags are set before a callback can see
        // this event, and a profile change cannot slip in between.
        m_events.post(event, 0, true);
    }
    notifyStateListener();
}

void ModemEngine::reset()
{
    stopSource();
    // Joins the event thread before the dispatch mutex is taken: that thread may be waiting for
    // the mutex in fireEvent(), and the join would then never end.
    m_events.stop();
    std::lock_guard<std::recursive_mutex> dispatch(m_dispatchMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_functions.clear();
    m_host = QJsonObject();
    m_latencyMs = 0;
    m_calls.clear();
    m_callbacks[DevMgr].clear();
    m_callbacks[DevInit].clear();
    m_profileEvents.clear();
    m_events.resetDroppedCount();
    m_queuedEntries.clear();
}

// Replaces the whole entry for key, not single fields, until the next profile or live state
// replaces it in turn. The state listener is not told.
bool ModemEngine::setFunction(const QString &key, const QJsonObject &entry, QString *error)
{
    const QString problem = Schema::checkEntry(key, entry);
    if (!problem.isEmpty()) {
        if (error)
            *error = QStringLiteral("setFunction: ") + problem;
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_functions.insert(key, entry);
    return true;
}

// Adds a one-shot answer behind those already waiting. Loading a profile does not discard them;
// reset() does.
bool ModemEngine::queueFunction(const QString &key, const QJsonObject &entry, QString *error)
{
    const QString problem = Schema::checkEntry(key, entry);
    if (!problem.isEmpty()) {
        if (error)
            *error = QStringLiteral("queueFunction: ") + problem;
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queuedEntries[key].append(entry);
    return true;
}

void ModemEngine::removeFunction(const QString &key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_functions.remove(key);
}

void ModemEngine::setResult(const QString &key, long result)
{
    if (!Schema::function(key))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Creates the entry when there is none; it then carries a result and no output fields.
    m_functions[key].insert(QLatin1String(Schema::Field::result), double(result));
}

QJsonObject ModemEngine::hostSection() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_host;
}

void ModemEngine::setLatencyMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_latencyMs = std::max(ms, 0);
}

int ModemEngine::latencyMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_latencyMs;
}

QStringList ModemEngine::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

void ModemEngine::clearCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

void ModemEngine::setCallLogLimit(int entries)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A limit of 0 empties the log and turns logging off; a lower limit drops the oldest entries
    // at once.
    m_callLogLimit = std::max(0, entries);
    while (m_calls.size() > m_callLogLimit)
        m_calls.removeFirst();
}

} // namespace Zemo
