// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Control of the engine that answers the ZEMO_* functions, whatever keeps its modem: a profile
// loaded here, values a test sets, or a live source. Tests and the demo host drive it;
// production code only ever calls the C functions of ZemoSdk.h.

#include "SourceProblem.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

#if defined(ZEMO_SDK_LIBRARY)
#define ZEMOSIM_EXPORT __attribute__((visibility("default")))
#else
#define ZEMOSIM_EXPORT
#endif

namespace ZemoSim {

// Replaces the modem with the one a profile describes (JSON, see profiles/README.md): the
// function entries, the "host" section and the latency. On any error nothing changes and error
// (or, without one, a warning) says in one line which file and which key is wrong, for example
// "profiles/x.json: DevSrv_GetImeiInfo.imei: expected a string". The profile's "events" start
// at the first successful callback registration after the load (at once when a callback is
// already registered); events still queued from the previous profile are dropped. The call
// log and the registered callbacks are kept.
ZEMOSIM_EXPORT bool loadProfile(const QString &path, QString *error = nullptr);
ZEMOSIM_EXPORT bool loadProfileData(const QByteArray &json, const QString &sourceName, QString *error = nullptr);

// An empty modem: every query fails, callback (un)registration succeeds, the call log is
// empty, no latency, no callbacks registered, no pending events.
ZEMOSIM_EXPORT void reset();

// One function's entry in the profile's own form; key without "ZEMO_", for example
// setFunction("DevSrv_GetImeiInfo", {{"imei", "356938035643809"}}) or with {"result", 1}.
// A previous entry of that key is replaced. False (and nothing changed) for an unknown key
// or a field of the wrong type.
ZEMOSIM_EXPORT bool setFunction(const QString &key, const QJsonObject &entry, QString *error = nullptr);
// The function then returns 1 and writes nothing (the callback (un)registrations succeed).
ZEMOSIM_EXPORT void removeFunction(const QString &key);
// Only the result code; the outputs stay (an absent key gets an entry without outputs).
ZEMOSIM_EXPORT void setResult(const QString &key, long result);
// An entry that answers only the function's next call, instead of its own entry; several are
// used in the order queued, then the function's own entry (or its absence) applies again.
// For the query functions (not the callback (un)registrations or the report-mode setters).
// reset() drops them. False (nothing queued) for an unknown key or a field of the wrong type.
ZEMOSIM_EXPORT bool queueFunction(const QString &key, const QJsonObject &entry, QString *error = nullptr);

// The profile's "host" object (what the demo host's sibling plug-ins answer).
ZEMOSIM_EXPORT QJsonObject hostSection();

// Delay added to every device call.
ZEMOSIM_EXPORT void setLatencyMs(int ms);
ZEMOSIM_EXPORT int latencyMs();

// Every device call since the last reset()/clearCalls() (the newest callLogLimit), oldest first, logged when the call
// starts (before the latency): the key, and when the function takes arguments by value, those
// in parentheses in the order of the signature, separated by ", ". Integers in decimal; 8-bit
// strings read as Latin-1 in double quotes, with \ and " escaped by a backslash, and a null
// pointer as null; pointers to outputs and callbacks are not logged. For example
// "DevSrv_GetImeiInfo", "DevSrv_RegisterDevMgrCallback", "NetSrv_SetCSRegReport(2)",
// "DevSrv_GetPortInfo(2)", "DevSrv_GetPinStatus(0)", "SMSSrv_GetRecordInfo(1)",
// "NetSrv_GetIPAddress(\"ZM-2000\", \"Internet\", 64)", "SMSSrv_GetSMSCentreNumber(0)".
// The control functions of this header are not logged. A host that runs for days never clears
// the log, so it keeps the newest calls only: past callLogLimit entries the oldest tenth goes.
constexpr int callLogLimit = 100000;
ZEMOSIM_EXPORT QStringList calls();
ZEMOSIM_EXPORT void clearCalls();
// Keeps the newest `entries` calls from now on instead of callLogLimit (0: none), for a program
// that never reads the log, such as the demo host: a day's run keeps no calls it will not read.
ZEMOSIM_EXPORT void setCallLogLimit(int entries);

// Delivers an event to the registered callbacks: 6014 to those of
// ZEMO_DevSrv_RegisterDevInitEventCallback, every other event to those of
// ZEMO_DevSrv_RegisterDevMgrCallback. Each callback function is registered at most once per
// kind. Returns the number of callbacks called.
ZEMOSIM_EXPORT int fireEvent(int event);
// The same on the library's own event thread, after delayMs; returns at once. The thread is
// started on first use and joined by reset() (which drops undelivered events) and at unload.
// While a callback runs, an unregistration on another thread waits for it to return.
ZEMOSIM_EXPORT void fireEventOnDeviceThread(int event, int delayMs = 0);
// Blocks until every event queued on the library's thread has been delivered (profile events
// count once their clock has started). Returns at once when called from a callback.
ZEMOSIM_EXPORT void waitForDeviceThread();
// Callbacks registered, both kinds together.
ZEMOSIM_EXPORT int registeredCallbackCount();
// At most maxQueuedEvents events wait for the library's thread; an event queued beyond that
// drops the one due first (the stalest), and each drop is counted here until reset().
constexpr int maxQueuedEvents = 1024;
ZEMOSIM_EXPORT quint64 droppedEventCount();

// Live sources: a real modem keeps the profile current from a thread of the library's own.
// Whether the --modem text names one ("at:/dev/ttyUSB2", "at:unix:/run/modem.sock",
// "modemmanager", "modemmanager:1"); anything else is a profile file for loadProfile().
ZEMOSIM_EXPORT bool namesLiveSource(const QString &modem);
// Starts loading what the source the text names needs (its module and the libraries under it)
// on a thread of its own and returns at once: called early, the loading overlaps the program's
// own start-up, and useSource() finds it done. Nothing for a text that names no source.
ZEMOSIM_EXPORT void preloadSource(const QString &modem);
// Stops the source in use, empties the modem (every query fails, no latency, no events of the
// previous modem) and starts the source the text names. False, with the reason, for a text
// that names no source or that the source refuses. loadProfile(), reset() and unloading the library
// stop the source.
ZEMOSIM_EXPORT bool useSource(const QString &modem, QString *error = nullptr);
ZEMOSIM_EXPORT void stopSource();
// The source in use, for messages ("AT port /dev/ttyUSB2"); empty without one.
ZEMOSIM_EXPORT QString sourceDescription();
// What keeps the source in use from its modem: its kind, the port or modem it concerns, and one
// line ("ModemManager is not running on the system bus"); none without a source or without a
// problem. The state listener hears changes.
ZEMOSIM_EXPORT SourceProblem sourceProblem();
// Blocks until the source has its first complete state (it posted 6014; 6601 and 6603 take
// that back)
// or timeoutMs passed. True at once without a live source.
ZEMOSIM_EXPORT bool waitUntilReady(int timeoutMs);
// Whether the source has published what the diagnostics window's first page shows, ahead of
// the rest (the AT source reads it first); true also once it is ready, and without a live
// source. 6601 and 6603 take it back. The state listener hears it change.
ZEMOSIM_EXPORT bool firstPageRead();
// The modem's state now as a profile (function entries and "host"), for saving it to a file
// that replays the modem with loadProfile().
ZEMOSIM_EXPORT QJsonObject currentProfile();
// Called after every change of the state and every event of a live source, on whatever thread
// made it (the source's own, mostly); null removes it. Once this returns the old listener is
// not running and will not be called again.
ZEMOSIM_EXPORT void setStateListener(std::function<void()> listener);

}
