// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The modem profile's names and layouts, each spelt once: every function key (a device
// function's name without "ZEMO_"), every field of a function's entry, the top-level keys and
// the "host" section; which fields each function has and how each is written; and the checks a
// profile passes before it is used. Pure: no I/O, no engine. profiles/README.md describes it
// for users.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <vector>

namespace Schema {

// ZEMO_SCHEMA_NAME(id) spells a name once, as the identifier and as its text.
#define ZEMO_SCHEMA_NAME(id) inline constexpr char id[] = #id;

namespace Key {
ZEMO_SCHEMA_NAME(DevSrv_GetDevStatus)
ZEMO_SCHEMA_NAME(DevSrv_GetProductType)
ZEMO_SCHEMA_NAME(DevSrv_GetCustomizeName)
ZEMO_SCHEMA_NAME(DevSrv_GetFirmwareVersion)
ZEMO_SCHEMA_NAME(DevSrv_GetImeiInfo)
ZEMO_SCHEMA_NAME(DevSrv_GetSN)
ZEMO_SCHEMA_NAME(DevSrv_GetDeviceName)
ZEMO_SCHEMA_NAME(DevSrv_GetESN)
ZEMO_SCHEMA_NAME(DevSrv_GetPortInfo)
ZEMO_SCHEMA_NAME(DevSrv_GetVoltage)
ZEMO_SCHEMA_NAME(DevSrv_GetNumberOfCarrier)
ZEMO_SCHEMA_NAME(DevSrv_GetPinStatus)
ZEMO_SCHEMA_NAME(DevSrv_GetSimStatus)
ZEMO_SCHEMA_NAME(DevSrv_GetImsiInfo)
ZEMO_SCHEMA_NAME(DevSrv_GetUserNumMemAbility)
ZEMO_SCHEMA_NAME(DevSrv_ReadUserNumItem)
ZEMO_SCHEMA_NAME(DevSrv_RegisterDevMgrCallback)
ZEMO_SCHEMA_NAME(DevSrv_RegisterDevInitEventCallback)
ZEMO_SCHEMA_NAME(DevSrv_UnRegisterDevMgrCallback)
ZEMO_SCHEMA_NAME(DevSrv_UnRegisterDevInitEventCallback)
ZEMO_SCHEMA_NAME(NetSrv_GetPrlVer)
ZEMO_SCHEMA_NAME(NetSrv_GetRowRSSI)
ZEMO_SCHEMA_NAME(NetSrv_GetSignalQuality)
ZEMO_SCHEMA_NAME(NetSrv_GetLteSignalQuality)
ZEMO_SCHEMA_NAME(NetSrv_GetLteScInfo)
ZEMO_SCHEMA_NAME(NetSrv_GetCSRegState)
ZEMO_SCHEMA_NAME(NetSrv_GetPSRegState)
ZEMO_SCHEMA_NAME(NetSrv_SetCSRegReport)
ZEMO_SCHEMA_NAME(NetSrv_SetPSRegReport)
ZEMO_SCHEMA_NAME(NetSrv_GetCurPlmn)
ZEMO_SCHEMA_NAME(NetSrv_GetPSState)
ZEMO_SCHEMA_NAME(NetSrv_GetIPAddress)
ZEMO_SCHEMA_NAME(NetSrv_GetDNS)
ZEMO_SCHEMA_NAME(NetSrv_GetEFFile)
// Beyond the 40: LTE SINR and 5G NR.
ZEMO_SCHEMA_NAME(NetSrv_GetLteSinr)
ZEMO_SCHEMA_NAME(NetSrv_GetNrSignalQuality)
ZEMO_SCHEMA_NAME(NetSrv_GetNrRegState)
ZEMO_SCHEMA_NAME(NetSrv_GetRssiDbm)
ZEMO_SCHEMA_NAME(PBSrv_PBGetMemAbility)
ZEMO_SCHEMA_NAME(PBSrv_GetSize)
ZEMO_SCHEMA_NAME(PBSrv_GetCapacity)
ZEMO_SCHEMA_NAME(SMSSrv_SMSRecordSetGetRecordCount)
ZEMO_SCHEMA_NAME(SMSSrv_GetRecordInfo)
ZEMO_SCHEMA_NAME(SMSSrv_GetSMSCentreNumber)
} // namespace Key

// The fields of the function entries; which function has which is the layout's business.
namespace Field {
ZEMO_SCHEMA_NAME(result) // every entry: the call's result code
ZEMO_SCHEMA_NAME(status)
ZEMO_SCHEMA_NAME(type)
ZEMO_SCHEMA_NAME(name)
ZEMO_SCHEMA_NAME(firmware)
ZEMO_SCHEMA_NAME(hardware)
ZEMO_SCHEMA_NAME(imei)
ZEMO_SCHEMA_NAME(sn)
ZEMO_SCHEMA_NAME(esn)
ZEMO_SCHEMA_NAME(meid)
ZEMO_SCHEMA_NAME(port)
ZEMO_SCHEMA_NAME(text)
ZEMO_SCHEMA_NAME(voltage)
ZEMO_SCHEMA_NAME(carriers)
ZEMO_SCHEMA_NAME(state)
ZEMO_SCHEMA_NAME(imsi)
ZEMO_SCHEMA_NAME(values)
ZEMO_SCHEMA_NAME(number)
ZEMO_SCHEMA_NAME(prl)
ZEMO_SCHEMA_NAME(rssi)
ZEMO_SCHEMA_NAME(ber)
ZEMO_SCHEMA_NAME(rscp)
ZEMO_SCHEMA_NAME(ecio)
ZEMO_SCHEMA_NAME(rsrp)
ZEMO_SCHEMA_NAME(rsrq)
ZEMO_SCHEMA_NAME(pci)
ZEMO_SCHEMA_NAME(mode)
ZEMO_SCHEMA_NAME(lac)
ZEMO_SCHEMA_NAME(ci)
ZEMO_SCHEMA_NAME(act)
// "long" and "short" are C++ keywords.
inline constexpr char longName[] = "long";
inline constexpr char shortName[] = "short";
ZEMO_SCHEMA_NAME(address)
ZEMO_SCHEMA_NAME(iccid)
ZEMO_SCHEMA_NAME(used)
ZEMO_SCHEMA_NAME(total)
ZEMO_SCHEMA_NAME(size)
ZEMO_SCHEMA_NAME(capacity)
ZEMO_SCHEMA_NAME(count)
ZEMO_SCHEMA_NAME(info)
ZEMO_SCHEMA_NAME(length)
ZEMO_SCHEMA_NAME(sinr)
ZEMO_SCHEMA_NAME(tac)
ZEMO_SCHEMA_NAME(nci) // NR cell identity
} // namespace Field

// The keys beside the function keys.
namespace Top {
ZEMO_SCHEMA_NAME(host)      // what the demo host's sibling plug-ins answer
ZEMO_SCHEMA_NAME(events)    // [{"afterMs": N, "event": CODE}], files only
ZEMO_SCHEMA_NAME(latencyMs) // files only
ZEMO_SCHEMA_NAME(afterMs)
ZEMO_SCHEMA_NAME(event)
} // namespace Top

// The fields of "host", and the sibling plug-ins "siblings" may list.
namespace Host {
ZEMO_SCHEMA_NAME(networkName)
ZEMO_SCHEMA_NAME(networkType)
ZEMO_SCHEMA_NAME(lte)
ZEMO_SCHEMA_NAME(profileName)
ZEMO_SCHEMA_NAME(apn)
ZEMO_SCHEMA_NAME(siblings)
ZEMO_SCHEMA_NAME(statusBar)
ZEMO_SCHEMA_NAME(dialup)
ZEMO_SCHEMA_NAME(connectionSettings)
} // namespace Host

#undef ZEMO_SCHEMA_NAME

// Storages of the message entries' maps ("1" SIM, "2" device).
QString storageKey(int storage);

// How a field is written into the caller's object.
enum class FieldKind {
    Int32,
    Int16,
    UInt32, // `size` bits (0: all 32)
    UInt64, // `size` bits, at most 53 (what a JSON number holds exactly)
    UInt8,
    Text,        // 8-bit text in a field of `size` bytes
    Utf16,       // UTF-16 text, written up to the capacity the caller passes
    Ints,        // array of `size` 32-bit integers
    StorageInt,  // object: storage number -> integer
    StorageInts, // object: storage number -> array of `size` integers
};

struct ValueRow;

struct FieldLayout
{
    const char *name;
    FieldKind kind;
    int size;
    const ValueRow *value; // the field's row of the value catalogue
};

struct FunctionLayout
{
    const char *key;
    std::vector<FieldLayout> fields;

    const FieldLayout *field(const QString &name) const;
    const FieldLayout *field(const char *name) const;
};

// Every function: those with values in the order of the C API, then those without.
const std::vector<FunctionLayout> &functions();
// The layout of a function key; null for a key that names none.
const FunctionLayout *function(const QString &key);

// The checks, each giving an empty string or "path: what was expected", for example
// "DevSrv_GetImeiInfo.imei: expected a string".
QString checkEntry(const QString &key, const QJsonValue &entry); // key must name a function
QString checkHost(const QJsonValue &host);
QString checkInteger(const QJsonValue &value, const QString &path, double low, double high);
QString fail(const QString &path, const QString &message);

// An event of a profile's "events", fired afterMs after the clock starts.
struct ProfileEvent
{
    int afterMs;
    int event;
};
// Checks "events" and appends what it lists.
QString readEvents(const QJsonValue &events, std::vector<ProfileEvent> *out);

// The largest "latencyMs" a profile may ask for.
constexpr int maxLatencyMs = 60000;

// An entry's "result", 0 when it gives none.
long resultOf(const QJsonObject &entry);

} // namespace Schema
