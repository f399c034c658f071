// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SimulatedModem.h"
#include "ZemoSimulator.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZemoSim {

namespace {

using Schema::fail;
using Schema::FieldKind;
using Schema::FieldLayout;
using Schema::FunctionLayout;
using Schema::resultOf;

// Copies at most size bytes and adds the NUL only if a byte is left for it. With size 4, "abc"
// gives three bytes and a NUL, while "abcd" gives four bytes and no NUL. The count is in bytes of
// UTF-8, not in characters.
void writeText(const QByteArray &bytes, char *dest, int size)
{
    // A text that fills the field is left without its NUL, as a faulty device does.
    const int n = std::min(int(bytes.size()), size);
    std::memcpy(dest, bytes.constData(), size_t(n));
    if (n < size)
        dest[n] = '\0';
}

// Goes from the JSON double through qint64 to T, so a fraction is cut off (3.9 gives 3) and a
// negative value wraps in an unsigned T (-1 as quint8 gives 255). A value that is not a number
// gives 0. Integers are exact up to 2^53, the limit of a double.
template <typename T>
void writeNumber(const QJsonValue &value, void *dest)
{
    const T number = static_cast<T>(static_cast<qint64>(value.toDouble()));
    // Copied as bytes, so dest may be any pointer with room for a T, whatever its declared type or
    // alignment.
    std::memcpy(dest, &number, sizeof number);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Answer

bool Answer::has(const char *field) const
{
    return m_entry.contains(QLatin1String(field));
}

QJsonValue Answer::value(const char *field) const
{
    return m_entry.value(QLatin1String(field));
}

// The layout, not the caller, decides how many bytes are written, so dest must point to a field of
// the kind the schema gives for this name. A field that the entry does not have leaves dest as the
// caller had it.
void Answer::put(const char *field, void *dest) const
{
    const FieldLayout *layout = m_layout.field(QLatin1String(field));
    Q_ASSERT_X(layout, "Answer::put", field);
    if (!layout || !dest || !has(field))
        return;
    const QJsonValue v = value(field);
    switch (layout->kind) {
    case FieldKind::Int32:
        writeNumber<qint32>(v, dest);
        break;
    case FieldKind::Int16:
        writeNumber<qint16>(v, dest);
        break;
    case FieldKind::UInt32:
        writeNumber<quint32>(v, dest);
        break;
    case FieldKind::UInt64:
        writeNumber<quint64>(v, dest);
        break;
    case FieldKind::UInt8:
        writeNumber<quint8>(v, dest);
        break;
    case FieldKind::Text:
        writeText(v.toString().toUtf8(), static_cast<char *>(dest), layout->size);
        break;
    // The kinds above are single values and texts. Any other kind stops a debug build here and
    // writes nothing in a release build.
    default:
        Q_ASSERT_X(false, "Answer::put", field);
        break;
    }
}

// For a text whose buffer length the caller states. The smaller of that length and the schema's
// size is the limit: capacity 16 with a layout size of 32 writes at most 16 bytes, terminated as
// writeText does it.
void Answer::putText(const char *field, char *dest, int capacity) const
{
    const FieldLayout *layout = m_layout.field(QLatin1String(field));
    Q_ASSERT_X(layout && layout->kind == FieldKind::Text, "Answer::putText", field);
    if (!layout || !dest || !has(field))
        return;
    const int size = std::min(capacity, layout->size);
    if (size > 0)
        writeText(value(field).toString().toUtf8(), dest, size);
}

// Matches array elements to destinations by position. A null destination still uses up its
// element: [5, 7, 9] with {a, null, c} sets a to 5 and c to 9. Destinations past the end of the
// array stay untouched, and so do all of them when the field is absent or not an array.
void Answer::putInts(const char *field, std::initializer_list<int *> dests) const
{
    const QJsonArray values = value(field).toArray();
    int i = 0;
    for (int *dest : dests) {
        if (dest && i < values.size())
            writeNumber<qint32>(values.at(i), dest);
        ++i;
    }
}

// The field is an object keyed by the storage number in decimal, so storage 1 reads the key "1".
// False means that there is no entry for this storage, and nothing was written then.
bool Answer::putStorage(const char *field, int storage, std::initializer_list<int *> dests) const
{
    const QJsonValue v = value(field).toObject().value(QString::number(storage));
    if (v.isUndefined())
        return false;
    // An array fills the destinations by position, as in putInts; a bare number goes to the first
    // one only.
    if (v.isArray()) {
        const QJsonArray values = v.toArray();
        int i = 0;
        for (int *dest : dests) {
            if (dest && i < values.size())
                writeNumber<qint32>(values.at(i), dest);
            ++i;
        }
    } else if (dests.size() > 0 && *dests.begin()) {
        writeNumber<qint32>(v, *dests.begin());
    }
    return true;
}

// The capacity counts UTF-16 units including the terminator, so a text of 10 units in a buffer of
// 8 keeps 7 and ends in a zero. Unlike writeText, this one terminates whatever it writes.
void Answer::putUtf16(const char *field, unsigned short *dest, int capacity) const
{
    if (!dest || capacity <= 0 || !has(field))
        return;
    const QString text = value(field).toString();
    const int units = std::min(int(text.size()), capacity - 1);
    std::memcpy(dest, text.utf16(), size_t(units) * sizeof(unsigned short));
    dest[units] = 0;
}

// ---------------------------------------------------------------------------------------------
// Device calls

SimulatedModem &SimulatedModem::instance()
{
    // Built by the first caller, which C++ makes safe between threads, and destroyed at exit or
    // when the library is unloaded.
    static SimulatedModem modem;
    return modem;
}

SimulatedModem::~SimulatedModem()
{
    // Library unload: no thread may outlive the code it runs.
    stopSource();
    // After the source, not before it: a source still running could post an event, and
    // queueEventLocked would then start the device thread again.
    stopDeviceThread();
}

// The latency is read together with the logging but slept without the lock, so a slow call does
// not hold up other callers, the source or the device thread.
void SimulatedModem::logAndWait(const QString &entry)
{
    int latency = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A full log loses its oldest tenth in one go, so the costly shift of the list comes once
        // in many calls and not at each one. A limit of 1000 would drop 100 entries.
        if (m_calls.size() >= callLogLimit)
            m_calls.erase(m_calls.begin(), m_calls.begin() + callLogLimit / 10);
        m_calls.append(entry);
        latency = m_latencyMs;
    }
    if (latency > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(latency));
}

namespace {
// Entries queued by queueFunction, each answering one call. Taken while m_mutex is held, so the
// order of the two locks is always m_mutex first.
std::mutex queuedMutex;
// Guarded by queuedMutex, not by m_mutex.
QHash<QString, QList<QJsonObject>> queuedEntries;

// First in, first out for each key. A key whose list has run empty stays in the hash, hence the
// second test.
bool takeQueuedEntry(const QString &key, QJsonObject *entry)
{
    std::lock_guard<std::mutex> lock(queuedMutex);
    const auto it = queuedEntries.find(key);
    if (it == queuedEntries.end() || it->isEmpty())
        return false;
    *entry = it->takeFirst();
    return true;
}

void dropQueuedEntries()
{
    std::lock_guard<std::mutex> lock(queuedMutex);
    queuedEntries.clear();
}
}

// The wait comes before the state is read, so a call answers from the profile as it is after the
// latency, including a change made meanwhile. write runs with m_mutex held: it may only fill the
// caller's memory and must not call a method that takes this mutex.
ZEMO_RESULT SimulatedModem::call(const char *key, const QString &arguments,
                                 const std::function<bool(const Answer &)> &write)
{
    const QString name = QLatin1String(key);
    // A null string logs the bare name, while an empty one that is not null logs the name followed
    // by "()".
    logAndWait(arguments.isNull() ? name : name + QLatin1Char('(') + arguments + QLatin1Char(')'));
    std::lock_guard<std::mutex> lock(m_mutex);
    QJsonObject queued;
    // A queued entry comes first and is used up even when write refuses the arguments. It also
    // answers for a function that has no entry of its own. The key must be known to
    // Schema::function, as the layout is dereferenced.
    if (takeQueuedEntry(name, &queued)) {
        const Answer answer(*Schema::function(name), queued);
        return write(answer) ? resultOf(queued) : 1;
    }
    const auto it = m_functions.constFind(name);
    if (it == m_functions.constEnd())
        return 1;
    const Answer answer(*Schema::function(name), *it);
    if (!write(answer))
        return 1;
    return resultOf(*it);
}

// Changes the mode inside the stored registration state, so the next query of stateKey reports it
// without waiting for a source. A result other than 0 changes nothing, and a missing state entry
// does not make the call fail.
ZEMO_RESULT SimulatedModem::setRegReport(const char *key, const char *stateKey, int mode)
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
    // Released before m_sourceMutex is taken. useSource locks the two the other way round, source
    // mutex first, so holding both here could deadlock.
    lock.unlock();
    if (result == 0) {
        // The modem itself learns the mode too; its next state carries it.
        std::lock_guard<std::mutex> sourceLock(m_sourceMutex);
        if (m_source)
            m_source->setRegReport(std::strcmp(key, Schema::Key::NetSrv_SetPSRegReport) == 0, mode);
    }
    return result;
}

// The entry's result is looked at before the pointer, so a profile that makes registration fail
// decides the return value even for a null callback. The callbacks are a set: registering the same
// one twice for a kind keeps it once, and one unregistration removes it.
ZEMO_RESULT SimulatedModem::registerCallback(const char *key, CallbackKind kind, ZEMO_EVENT_CALLBACK callback)
{
    logAndWait(QLatin1String(key));
    std::lock_guard<std::mutex> lock(m_mutex);
    const long result = resultOf(m_functions.value(QLatin1String(key)));
    if (result != 0)
        return result;
    if (!callback)
        return 1;
    m_callbacks[kind].insert(callback);
    // Starts the clock of the profile's waiting events. A later registration finds the list empty
    // and starts nothing again.
    startProfileEventsLocked();
    return 0;
}

ZEMO_RESULT SimulatedModem::unregisterCallback(const char *key, CallbackKind kind, ZEMO_EVENT_CALLBACK callback)
{
    logAndWait(QLatin1String(key));
    {
        // This lock ends with its block because fireEvent takes m_dispatchMutex first and m_mutex
        // second; keeping it while waiting for the dispatch mutex would be the opposite order.
        std::lock_guard<std::mutex> lock(m_mutex);
        const long result = resultOf(m_functions.value(QLatin1String(key)));
        if (result != 0)
            return result;
    }
    // Waits for a callback in flight on another thread; the caller may unload it next.
    std::lock_guard<std::recursive_mutex> dispatch(m_dispatchMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Removing a callback that was not registered does nothing and still counts as success.
    m_callbacks[kind].erase(callback);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Events

bool SimulatedModem::isRegistered(CallbackKind kind, ZEMO_EVENT_CALLBACK callback) const
{
    // Takes m_mutex itself, which is not recursive, so the caller must not hold it.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_callbacks[kind].count(callback) != 0;
}

// Runs the callbacks on the calling thread. ZEMO_EVENT_DEV_DEVICE_INIT_FINISH goes to the DevInit
// callbacks and any other event to the DevMgr ones. The dispatch mutex is held throughout, which
// is what unregisterCallback waits for.
int SimulatedModem::fireEvent(int event)
{
    const CallbackKind kind = event == ZEMO_EVENT_DEV_DEVICE_INIT_FINISH ? DevInit : DevMgr;
    std::lock_guard<std::recursive_mutex> dispatch(m_dispatchMutex);
    std::vector<ZEMO_EVENT_CALLBACK> callbacks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A copy, so that m_mutex is free while callbacks run: they may make device calls or
        // register and unregister, which would otherwise deadlock or change the set during the
        // loop.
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

// Caller holds m_mutex. The thread is started by the first event, so a program that never has one
// runs without it. ofModem marks events that belong to the current profile or source and are
// thrown away when that is replaced.
void SimulatedModem::queueEventLocked(int event, int delayMs, bool ofModem)
{
    if (!m_thread.joinable()) {
        m_stopThread = false;
        m_thread = std::thread(&SimulatedModem::deviceThreadLoop, this);
    }
    // Bounded: events pushed faster than the callbacks take them would otherwise pile up
    // without end. The one due first has waited longest; it goes.
    if (m_queue.size() >= std::size_t(maxQueuedEvents)) {
        m_queue.erase(m_queue.begin());
        ++m_droppedEvents;
    }
    // A negative delay counts as 0. The rising sequence number tells apart events that are due at
    // the same instant.
    m_queue.insert({Clock::now() + std::chrono::milliseconds(std::max(delayMs, 0)), m_nextSequence++, event, ofModem});
    // The thread may be asleep until a later event: if it waits for one due in 500 ms and this one
    // is due now, it has to look at the queue again.
    m_queueChanged.notify_all();
}

// Caller holds m_mutex. Each delay counts from this moment, not from the event before: delays of
// 1000 and 3000 ms give events one and three seconds from now.
void SimulatedModem::startProfileEventsLocked()
{
    for (const Schema::ProfileEvent &e : m_profileEvents)
        queueEventLocked(e.event, e.afterMs, true);
    m_profileEvents.clear();
}

void SimulatedModem::fireEventOnDeviceThread(int event, int delayMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Not marked as the modem's, so loading a profile or changing the source leaves this event in
    // the queue.
    queueEventLocked(event, delayMs, false);
}

// Holds m_mutex except while it waits or delivers. After each wake-up it goes back to the top and
// judges the stop flag and the queue anew, so spurious wake-ups and changes made meanwhile do no
// harm.
void SimulatedModem::deviceThreadLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopThread) {
        if (m_queue.empty()) {
            m_queueChanged.wait(lock);
            continue;
        }
        const auto first = m_queue.begin();
        if (first->due > Clock::now()) {
            // A copy: wait_until reads the time again after waking, when the queue may have
            // been cleared.
            const auto due = first->due;
            m_queueChanged.wait_until(lock, due);
            continue;
        }
        const int event = first->event;
        m_queue.erase(first);
        // The event has left the queue but its callbacks have not run yet. This flag keeps
        // waitForDeviceThread from taking the empty queue for finished work.
        m_delivering = true;
        // fireEvent takes m_dispatchMutex and then m_mutex, so it cannot be called with m_mutex
        // held.
        lock.unlock();
        fireEvent(event);
        lock.lock();
        m_delivering = false;
        m_queueChanged.notify_all();
    }
}

// Waits for delayed events too: one due in two seconds keeps the caller here for two seconds.
// Returns at once if no device thread was started.
void SimulatedModem::waitForDeviceThread()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_thread.get_id() == std::this_thread::get_id())
        return; // called from a callback: the queue cannot drain while we wait here
    m_queueChanged.wait(lock,
                        [this] { return !m_thread.joinable() || m_stopThread || (m_queue.empty() && !m_delivering); });
}

// Drops the events not yet delivered, then waits for a callback in progress to return. The caller
// must not hold m_mutex or m_dispatchMutex, since the thread needs both to finish its delivery.
void SimulatedModem::stopDeviceThread()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.clear();
        if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id())
            return; // inside a callback the thread cannot join itself; it just finds no work
        m_stopThread = true;
        m_queueChanged.notify_all();
        // Moved out so that the join happens without m_mutex, which the loop must take again
        // before it can see the flag and end.
        thread = std::move(m_thread);
    }
    thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopThread = false;
    m_queueChanged.notify_all();
}

// Counts the events pushed out of a full queue since the last reset.
quint64 SimulatedModem::droppedEventCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_droppedEvents;
}

int SimulatedModem::registeredCallbackCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A callback registered for both kinds counts twice.
    return int(m_callbacks[DevMgr].size() + m_callbacks[DevInit].size());
}

// ---------------------------------------------------------------------------------------------
// Control

namespace {

// The dotted path of the first key that one object of the JSON text gives twice, or empty.
// A JSON reader would keep one of the two silently (and Qt 5.15's loses memory for each), so a
// profile that says two things for one key is refused instead. Only looks at the structure;
// whether the text is valid JSON the parser says afterwards.
QString duplicateKey(const QByteArray &json)
{
    // One object or array that is open at the current position. lastKey is the key whose value is
    // being read; arrays leave keys and lastKey empty.
    struct Container
    {
        bool object;
        QSet<QString> keys;
        QString lastKey;
    };
    std::vector<Container> open;
    // Names the enclosing objects' current keys and then the repeated one: in {"host": {"a": 1,
    // "a": 2}} the result is "host.a". Arrays add no part. The innermost object is left out
    // because its lastKey is a sibling of the repeated key, not a parent.
    const auto path = [&open](const QString &key) {
        QStringList parts;
        for (const Container &c : open) {
            if (c.object && &c != &open.back())
                parts << c.lastKey;
        }
        parts << key;
        return parts.join(QLatin1Char('.'));
    };
    const int size = json.size();
    for (int i = 0; i < size; ++i) {
        const char c = json.at(i);
        if (c == '{' || c == '[') {
            open.push_back({c == '{', {}, {}});
        } else if (c == '}' || c == ']') {
            // A bracket that closes nothing is invalid JSON; the empty result leaves the message
            // to the parser.
            if (open.empty())
                return QString();
            open.pop_back();
        } else if (c == '"') {
            // Finds the closing quote. A backslash takes the next byte with it, so \" does not end
            // the string. The whole string is stepped over, which is why brackets inside a text
            // never count as structure.
            int end = i + 1;
            bool escaped = false;
            for (; end < size && json.at(end) != '"'; ++end) {
                if (json.at(end) == '\\') {
                    escaped = true;
                    ++end;
                }
            }
            if (end >= size)
                return QString();
            QByteArray raw = json.mid(i + 1, end - i - 1);
            i = end;
            // A string is a key only when it stands directly in an object and a colon follows
            // after optional blanks; a text value has a comma or a closing bracket there.
            int next = end + 1;
            while (next < size
                   && (json.at(next) == ' ' || json.at(next) == '\t' || json.at(next) == '\n' || json.at(next) == '\r'))
                ++next;
            if (open.empty() || !open.back().object || next >= size || json.at(next) != ':')
                continue;
            // Escapes decoded by the parser itself, on a one-string array (no keys, no leak).
            QString key = QString::fromUtf8(raw);
            if (escaped) {
                const QJsonDocument one = QJsonDocument::fromJson("[\"" + raw + "\"]");
                key = one.isArray() ? one.array().at(0).toString() : key;
            }
            Container &object = open.back();
            if (object.keys.contains(key))
                return path(key);
            object.keys.insert(key);
            object.lastKey = key;
        }
    }
    return QString();
}

}

bool SimulatedModem::loadProfileData(const QByteArray &json, const QString &sourceName, QString *error)
{
    const QString twice = duplicateKey(json);
    QJsonParseError parseError;
    // The parser does not run on a text with a repeated key.
    const QJsonDocument document = twice.isEmpty() ? QJsonDocument::fromJson(json, &parseError) : QJsonDocument();
    QString problem;
    if (!twice.isEmpty())
        problem = twice + QStringLiteral(": given twice");
    else if (parseError.error != QJsonParseError::NoError)
        problem =
            QStringLiteral("not valid JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
    else if (!document.isObject())
        problem = QStringLiteral("expected a JSON object");
    if (!problem.isEmpty()) {
        const QString text = sourceName + QStringLiteral(": ") + problem;
        if (error)
            *error = text;
        else
            qWarning("%s", qPrintable(text));
        return false;
    }
    return applyProfile(document.object(), sourceName, false, error);
}

// Everything is checked and gathered in local variables first, so a refused profile leaves the
// state, the running source and the queued events alone. A live profile comes from the source's
// own thread and must not stop the source, which would be waiting for itself.
bool SimulatedModem::applyProfile(const QJsonObject &profile, const QString &sourceName, bool live, QString *error)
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
            // May store an entry that was just found wrong; the locals are discarded with the
            // refusal below.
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
        // Taken after stopSource, which locks m_mutex itself and may wait for a source thread that
        // needs it to publish.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Replaced whole, not merged: a function that the new profile leaves out is absent from
        // now on.
        m_functions = functions;
        m_host = host;
        // A live state leaves the latency and the queued events as they are, so a latency from
        // setLatencyMs outlasts each update.
        if (!live) {
            m_latencyMs = latency;
            // Events of the modem that was replaced are not delivered any more.
            for (auto it = m_queue.begin(); it != m_queue.end();)
                it = it->ofModem ? m_queue.erase(it) : std::next(it);
            m_profileEvents = events;
            // The clock starts when a plug-in registers; one that already has starts it now.
            if (!m_callbacks[DevMgr].empty() || !m_callbacks[DevInit].empty())
                startProfileEventsLocked();
        }
    }
    // Called without m_mutex, so the listener can read the new state. For a live state it runs on
    // the source's thread.
    notifyStateListener();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Live sources

namespace {

struct SourceKinds
{
    std::mutex mutex;
    std::vector<std::pair<QString, SourceFactory>> kinds;
};

// A static inside a function exists from its first use, so a kind can be registered while other
// static objects are still being set up.
SourceKinds &sourceKinds()
{
    static SourceKinds registry;
    return registry;
}

// "at:/dev/ttyUSB2" -> the "at" factory and "/dev/ttyUSB2"; "modemmanager" -> its factory and "".
SourceFactory findSourceKind(const QString &modem, QString *argument)
{
    SourceKinds &registry = sourceKinds();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Searched in order of registration, so the first of two equal kinds wins.
    for (const auto &kind : registry.kinds) {
        if (modem == kind.first) {
            *argument = QString();
            return kind.second;
        }
        // Only the colon right after the kind separates; later ones belong to the argument, so
        // "at:a:b" gives "a:b".
        if (modem.startsWith(kind.first + QLatin1Char(':'))) {
            *argument = modem.mid(kind.first.size() + 1);
            return kind.second;
        }
    }
    return nullptr;
}

} // namespace

// Returns true in every case, so a call can initialise a static variable.
bool registerSourceKind(const char *kind, SourceFactory factory)
{
    SourceKinds &registry = sourceKinds();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.kinds.emplace_back(QString::fromLatin1(kind), factory);
    return true;
}

// The new source is made before anything is touched: an unknown kind or a malformed argument
// leaves the present source and profile in use. If the start fails, the old ones are already gone
// and the modem stays empty, without a source.
bool SimulatedModem::useSource(const QString &modem, QString *error)
{
    QString argument;
    const SourceFactory factory = findSourceKind(modem, &argument);
    const auto refuse = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (!factory)
        return refuse(QStringLiteral("%1: not a kind of modem source").arg(modem));
    QString problem;
    std::unique_ptr<ProfileSource> source = factory(argument, &problem);
    if (!source)
        return refuse(problem.isEmpty() ? QStringLiteral("%1: cannot be used").arg(modem) : problem);

    std::lock_guard<std::mutex> sourceLock(m_sourceMutex);
    // Stopped before the state is cleared, or its thread could publish the old modem's state into
    // the cleared one.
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
        for (auto it = m_queue.begin(); it != m_queue.end();)
            it = it->ofModem ? m_queue.erase(it) : std::next(it);
        // Set before the start, because the new thread may post its first events before start has
        // returned.
        m_ready = false;
        m_sourceProblem = SourceProblem::none();
    }
    // m_sourceMutex is held here, so the listener must not call a method that takes it, such as
    // sourceDescription or stopSource.
    notifyStateListener();
    if (!source->start(this, &problem)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // No source is left to wait for, so callers of waitUntilReady are let go.
        m_ready = true;
        m_readyChanged.notify_all();
        return refuse(problem.isEmpty() ? QStringLiteral("%1: cannot be started").arg(source->description()) : problem);
    }
    m_source = std::move(source);
    return true;
}

// The last published profile stays in memory and goes on answering calls; only the updates end.
// stop runs under m_sourceMutex but not m_mutex, because the source's thread may need m_mutex to
// finish a publish before it can end.
void SimulatedModem::stopSource()
{
    std::unique_ptr<ProfileSource> source;
    {
        std::lock_guard<std::mutex> sourceLock(m_sourceMutex);
        source = std::move(m_source);
        if (source)
            source->stop();
    }
    if (!source)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ready = true;
    m_sourceProblem = SourceProblem::none();
    m_readyChanged.notify_all();
}

QString SimulatedModem::sourceDescription() const
{
    std::lock_guard<std::mutex> sourceLock(m_sourceMutex);
    return m_source ? m_source->description() : QString();
}

SourceProblem SimulatedModem::sourceProblem() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sourceProblem;
}

void SimulatedModem::reportProblem(const SourceProblem &problem)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sourceProblem = problem;
    }
    notifyStateListener();
}

// Rebuilds the profile from the state in memory, with changes by setFunction and setResult
// included. It holds function keys and a "host" that is not empty, but neither latency nor events,
// so it has the form publish accepts.
QJsonObject SimulatedModem::currentProfile() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QJsonObject profile;
    for (auto it = m_functions.constBegin(); it != m_functions.constEnd(); ++it)
        profile.insert(it.key(), it.value());
    if (!m_host.isEmpty())
        profile.insert(QLatin1String(Schema::Top::host), m_host);
    return profile;
}

// False if the time runs out first. A timeout of 0 or less only tests the present state.
bool SimulatedModem::waitUntilReady(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_readyChanged.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)), [this] { return m_ready; });
}

// Waits for a listener that is running, so the old one is no longer in use on return. An empty
// function removes it.
void SimulatedModem::setStateListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    m_stateListener = std::move(listener);
}

void SimulatedModem::notifyStateListener()
{
    // Held while the listener runs, so the listener must not call setStateListener or anything
    // else that notifies it again.
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    if (m_stateListener)
        m_stateListener();
}

bool SimulatedModem::publish(const QJsonObject &profile, QString *error)
{
    return applyProfile(profile, QStringLiteral("live state"), true, error);
}

// Only queues the event, so the source's thread does not wait for the callbacks. The ready flag
// changes under the same lock and before queueing, so a callback for this event already finds it
// set or cleared.
void SimulatedModem::postEvent(int event)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A modem that went away or stopped answering has no complete state until it is back.
        if (event == ZEMO_EVENT_DEV_DEVICE_INIT_FINISH)
            m_ready = true;
        else if (event == ZEMO_EVENT_DEV_REMOVED || event == ZEMO_EVENT_DEV_LOST)
            m_ready = false;
        m_readyChanged.notify_all();
        queueEventLocked(event, 0, true);
    }
    notifyStateListener();
}

// Ends the threads first, the source before the device thread it could start again. The dispatch
// mutex then waits for a callback that fireEvent is running on another thread, and is taken before
// m_mutex as everywhere.
void SimulatedModem::reset()
{
    stopSource();
    stopDeviceThread();
    std::lock_guard<std::recursive_mutex> dispatch(m_dispatchMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_functions.clear();
    m_host = QJsonObject();
    m_latencyMs = 0;
    m_calls.clear();
    m_callbacks[DevMgr].clear();
    m_callbacks[DevInit].clear();
    m_profileEvents.clear();
    // Cleared again, since another thread may have queued an event after the device thread
    // stopped.
    m_queue.clear();
    m_droppedEvents = 0;
    dropQueuedEntries();
}

// Replaces the whole entry: fields missing from the new one are gone and not kept from the old. On
// an error the present entry stays.
bool SimulatedModem::setFunction(const QString &key, const QJsonObject &entry, QString *error)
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

void SimulatedModem::removeFunction(const QString &key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_functions.remove(key);
}

// An unknown key is ignored. A known function without an entry gets one that holds the result
// alone, so its calls return that result while the output fields stay as the caller had them.
void SimulatedModem::setResult(const QString &key, long result)
{
    if (!Schema::function(key))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_functions[key].insert(QLatin1String(Schema::Field::result), double(result));
}

QJsonObject SimulatedModem::hostSection() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_host;
}

// A negative value counts as 0. A call already sleeping finishes with the latency it started with.
void SimulatedModem::setLatencyMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_latencyMs = std::max(ms, 0);
}

int SimulatedModem::latencyMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_latencyMs;
}

QStringList SimulatedModem::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

void SimulatedModem::clearCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

namespace {

// A profile is a few kilobytes; a file this large is not one.
constexpr qint64 kMaxProfileFileSize = 16 * 1024 * 1024;

// The file's bytes into *json, or why not. Only a regular file is read: a FIFO would block the
// open for ever and a device such as /dev/zero never ends. Opened without blocking and checked
// on what was opened, so a node put in the file's place meanwhile is refused as well.
QString readProfileFile(const QString &path, QByteArray *json)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    // Refuses a FIFO or a device before it is opened. A failed stat is passed over, as the open
    // below then reports the reason.
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; O_CLOEXEC keeps the
    // descriptor out of programs this process starts.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("cannot read: ") + QString::fromLocal8Bit(std::strerror(errno));
    QString problem;
    if (::fstat(fd, &st) != 0)
        problem = QStringLiteral("cannot read: ") + QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISREG(st.st_mode))
        problem = QStringLiteral("not a regular file");
    else if (st.st_size > kMaxProfileFileSize)
        problem = QStringLiteral("%1 bytes, larger than a profile can be (at most 16 MiB)").arg(qint64(st.st_size));
    if (!problem.isEmpty()) {
        ::close(fd);
        return problem;
    }
    QFile file;
    // From here on the QFile owns the descriptor and closes it on each return; only when this open
    // fails does it have to be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("cannot read: ") + file.errorString();
    }
    // Read up to one byte past the limit: a file that grew meanwhile is still refused.
    *json = file.read(kMaxProfileFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("cannot read: ") + file.errorString();
    // 16777216 bytes still pass; 16777217, the most the read can return, do not.
    if (json->size() > kMaxProfileFileSize)
        return QStringLiteral("larger than a profile can be (at most 16 MiB)");
    return QString();
}

}

// ---------------------------------------------------------------------------------------------
// The exported control API

bool loadProfile(const QString &path, QString *error)
{
    QByteArray json;
    const QString problem = readProfileFile(path, &json);
    if (!problem.isEmpty()) {
        const QString text = path + QStringLiteral(": ") + problem;
        if (error)
            *error = text;
        else
            qWarning("%s", qPrintable(text));
        return false;
    }
    return SimulatedModem::instance().loadProfileData(json, path, error);
}

bool loadProfileData(const QByteArray &json, const QString &sourceName, QString *error)
{
    return SimulatedModem::instance().loadProfileData(json, sourceName, error);
}

void reset()
{
    SimulatedModem::instance().reset();
}

bool setFunction(const QString &key, const QJsonObject &entry, QString *error)
{
    return SimulatedModem::instance().setFunction(key, entry, error);
}

void removeFunction(const QString &key)
{
    SimulatedModem::instance().removeFunction(key);
}
void setResult(const QString &key, long result)
{
    SimulatedModem::instance().setResult(key, result);
}

// After two entries for one key, the first call gets the first, the second call the second, and
// the third the function's own entry again. A refused entry is not queued and leaves those already
// waiting in place.
bool queueFunction(const QString &key, const QJsonObject &entry, QString *error)
{
    const QString problem = Schema::checkEntry(key, entry);
    if (!problem.isEmpty()) {
        if (error)
            *error = QStringLiteral("queueFunction: ") + problem;
        return false;
    }
    std::lock_guard<std::mutex> lock(queuedMutex);
    queuedEntries[key].append(entry);
    return true;
}
QJsonObject hostSection()
{
    return SimulatedModem::instance().hostSection();
}
void setLatencyMs(int ms)
{
    SimulatedModem::instance().setLatencyMs(ms);
}
int latencyMs()
{
    return SimulatedModem::instance().latencyMs();
}
QStringList calls()
{
    return SimulatedModem::instance().calls();
}
void clearCalls()
{
    SimulatedModem::instance().clearCalls();
}
int fireEvent(int event)
{
    return SimulatedModem::instance().fireEvent(event);
}

void fireEventOnDeviceThread(int event, int delayMs)
{
    SimulatedModem::instance().fireEventOnDeviceThread(event, delayMs);
}

void waitForDeviceThread()
{
    SimulatedModem::instance().waitForDeviceThread();
}
int registeredCallbackCount()
{
    return SimulatedModem::instance().registeredCallbackCount();
}
quint64 droppedEventCount()
{
    return SimulatedModem::instance().droppedEventCount();
}

// Looks only at the kind and makes no source, so true does not mean that the argument is usable.
bool namesLiveSource(const QString &modem)
{
    QString argument;
    return findSourceKind(modem, &argument) != nullptr;
}

bool useSource(const QString &modem, QString *error)
{
    return SimulatedModem::instance().useSource(modem, error);
}
void stopSource()
{
    SimulatedModem::instance().stopSource();
}
QString sourceDescription()
{
    return SimulatedModem::instance().sourceDescription();
}
SourceProblem sourceProblem()
{
    return SimulatedModem::instance().sourceProblem();
}
bool waitUntilReady(int timeoutMs)
{
    return SimulatedModem::instance().waitUntilReady(timeoutMs);
}
QJsonObject currentProfile()
{
    return SimulatedModem::instance().currentProfile();
}

void setStateListener(std::function<void()> listener)
{
    SimulatedModem::instance().setStateListener(std::move(listener));
}

} // namespace ZemoSim
