#pragma once

// Control of the simulated modem that answers the ZEMO_* functions. Tests and the demo host
// drive it; production code only ever calls the C functions of ZemoSdk.h.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#if defined(ZEMO_SDK_LIBRARY)
#define ZEMOSIM_EXPORT __attribute__((visibility("default")))
#else
#define ZEMOSIM_EXPORT
#endif

namespace ZemoSim {

// Replaces the modem with the one a profile describes (JSON, see profiles/README.md).
// On any error nothing changes and error says which file and which key is wrong.
ZEMOSIM_EXPORT bool loadProfile(const QString &path, QString *error = nullptr);
ZEMOSIM_EXPORT bool loadProfileData(const QByteArray &json, const QString &sourceName,
                                    QString *error = nullptr);

// An empty modem: every query fails, callback (un)registration succeeds, the call log is
// empty, no latency, no callbacks registered, no pending events.
ZEMOSIM_EXPORT void reset();

// One function's entry in the profile's own form; key without "ZEMO_", for example
// setFunction("DevSrv_GetImeiInfo", {{"imei", "356938035643809"}}) or with {"result", 1}.
// A previous entry of that key is replaced. False (and nothing changed) for an unknown key
// or a field of the wrong type.
ZEMOSIM_EXPORT bool setFunction(const QString &key, const QJsonObject &entry,
                                QString *error = nullptr);
// The function then returns 1 and writes nothing (the callback functions succeed).
ZEMOSIM_EXPORT void removeFunction(const QString &key);
// Only the result code; the outputs stay (an absent key gets an entry without outputs).
ZEMOSIM_EXPORT void setResult(const QString &key, long result);

// The profile's "host" object (what the demo host's sibling plug-ins answer).
ZEMOSIM_EXPORT QJsonObject hostSection();

// Delay added to every device call.
ZEMOSIM_EXPORT void setLatencyMs(int ms);
ZEMOSIM_EXPORT int latencyMs();

// Every call since the last reset()/clearCalls(), oldest first: the key, and in parentheses
// the arguments passed by value, for example "DevSrv_GetImeiInfo",
// "NetSrv_SetCSRegReport(2)", "DevSrv_GetPortInfo(2)",
// "NetSrv_GetIPAddress(\"ZM-2000\", \"Internet\", 64)", "SMSSrv_GetSMSCentreNumber(0)".
ZEMOSIM_EXPORT QStringList calls();
ZEMOSIM_EXPORT void clearCalls();

// Delivers an event to the registered callbacks: 6014 to those of
// ZEMO_DevSrv_RegisterDevInitEventCallback, every other event to those of
// ZEMO_DevSrv_RegisterDevMgrCallback. Each callback function is registered at most once per
// kind. Returns the number of callbacks called.
ZEMOSIM_EXPORT int fireEvent(int event);
// The same on the library's own event thread, after delayMs; returns at once.
ZEMOSIM_EXPORT void fireEventOnDeviceThread(int event, int delayMs = 0);
// Blocks until every event queued on the library's thread has been delivered.
ZEMOSIM_EXPORT void waitForDeviceThread();
ZEMOSIM_EXPORT int registeredCallbackCount();

}
