// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The ZEMO_* C API, answered by the engine. Each function names its profile key, the
// arguments it passed by value (for the call log) and its outputs; where each value of an
// output goes is the value catalogue's (Schema::ValueRow), so a new value adds no code here.

#include "ZemoSdk.h"
#include "ModemEngine.h"
#include "ProfileSchema.h"
#include "ValueCatalogue.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <iterator>

using Zemo::Answer;
using Zemo::ModemEngine;
namespace Key = Schema::Key;
namespace Field = Schema::Field;

namespace {

ModemEngine &modem()
{
    return ModemEngine::instance();
}

QString arg(int value)
{
    return QString::number(value);
}

// 8-bit text as the caller passed it, quoted; a null pointer is logged as null.
QString arg(const char *text)
{
    if (!text)
        return QStringLiteral("null");
    QString quoted = QString::fromLatin1(text);
    // Backslashes are doubled first; the other way round, the backslash put before a quote would
    // be doubled too. For example a"b is logged as "a\"b", and a\b as "a\\b".
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString args(const QStringList &values)
{
    return values.join(QLatin1String(", "));
}

using Schema::ValueRow;
// Which of a function's values a call writes; every one unless it says otherwise.
using RowFilter = bool (*)(const ValueRow &, const Answer &);

bool everyValue(const ValueRow &, const Answer &)
{
    return true;
}

// Like a real modem: location fields only in the report mode that carries them.
bool locationInItsMode(const ValueRow &row, const Answer &a)
{
    const bool location = std::strcmp(row.field, Field::lac) == 0 || std::strcmp(row.field, Field::ci) == 0;
    return !location || (a.has(Field::mode) && a.value(Field::mode).toInt() == ZEMO_REG_REPORT_LOCATION);
}

// Writes the function's values the catalogue places in its outputs, each at its offset in its
// type and unit. An output holding a record with uValid (its first member) is zeroed first and
// then told which values the entry gave.
void writeValues(const Answer &a, const char *key, void *const *outputs, const size_t *sizes, size_t count,
                 RowFilter writes)
{
    uint32_t valid[4] = {};
    bool hasValid[4] = {};
    const Schema::FunctionLayout *layout = Schema::function(QLatin1String(key));
    for (const Schema::FieldLayout &field : layout->fields) {
        const ValueRow &row = *field.value;
        if (row.output >= 0 && size_t(row.output) < count && row.validBit && !hasValid[row.output]) {
            hasValid[row.output] = true;
            std::memset(outputs[row.output], 0, sizes[row.output]);
        }
    }
    for (const Schema::FieldLayout &field : layout->fields) {
        const ValueRow &row = *field.value;
        if (row.output < 0 || size_t(row.output) >= count || !writes(row, a))
            continue;
        a.put(row.field, static_cast<char *>(outputs[row.output]) + row.offset);
        if (row.validBit && a.has(row.field))
            valid[row.output] |= row.validBit;
    }
    for (size_t i = 0; i < count; ++i) {
        if (hasValid[i])
            std::memcpy(outputs[i], &valid[i], sizeof valid[i]);
    }
}

// The one wrapper of a function whose outputs are records and plain values: logs its key and
// the arguments it passed by value, fails without an output to write (or when not `accepted`),
// and writes what the catalogue says.
template <typename... Outputs>
ZEMO_RESULT answerValues(const char *key, const QString &logged, bool accepted, RowFilter writes, Outputs *...outputs)
{
    static_assert(sizeof...(Outputs) > 0 && sizeof...(Outputs) <= 4, "one to four outputs");
    void *const pointers[] = {static_cast<void *>(outputs)...};
    const size_t sizes[] = {sizeof(Outputs)...};
    return modem().call(key, logged, [&](const Answer &a) {
        if (!accepted || std::find(std::begin(pointers), std::end(pointers), nullptr) != std::end(pointers))
            return false;
        writeValues(a, key, pointers, sizes, sizeof...(Outputs), writes);
        return true;
    });
}

// A function without value arguments.
template <typename... Outputs>
ZEMO_RESULT answer(const char *key, Outputs *...outputs)
{
    return answerValues(key, QString(), true, everyValue, outputs...);
}

// Shared by the IP address and DNS queries. The names and the size go into the logged arguments in
// the order of the signature; of the three, only size also affects the output, as the limit handed
// to putText.
ZEMO_RESULT answerAddress(const char *key, const char *deviceName, const char *profileName, char *buffer, int size)
{
    return modem().call(key, args({arg(deviceName), arg(profileName), arg(size)}), [&](const Answer &a) {
        if (!buffer)
            return false;
        a.putText(Field::address, buffer, size);
        return true;
    });
}

} // namespace

extern "C" {

// Device service

ZEMO_RESULT ZEMO_DevSrv_GetDevStatus(int *status)
{
    return answer(Key::DevSrv_GetDevStatus, status);
}

ZEMO_RESULT ZEMO_DevSrv_GetProductType(int *type)
{
    return answer(Key::DevSrv_GetProductType, type);
}

ZEMO_RESULT ZEMO_DevSrv_GetCustomizeName(char *name)
{
    return answer(Key::DevSrv_GetCustomizeName, name);
}

ZEMO_RESULT ZEMO_DevSrv_GetFirmwareVersion(ZEMO_FIRMWARE_INFO *info)
{
    return answer(Key::DevSrv_GetFirmwareVersion, info);
}

ZEMO_RESULT ZEMO_DevSrv_GetImeiInfo(char *imei)
{
    return answer(Key::DevSrv_GetImeiInfo, imei);
}

ZEMO_RESULT ZEMO_DevSrv_GetSN(char *sn)
{
    return answer(Key::DevSrv_GetSN, sn);
}

ZEMO_RESULT ZEMO_DevSrv_GetDeviceName(char *name)
{
    return answer(Key::DevSrv_GetDeviceName, name);
}

ZEMO_RESULT ZEMO_DevSrv_GetESN(ZEMO_ESN_INFO *info)
{
    return answer(Key::DevSrv_GetESN, info);
}

ZEMO_RESULT ZEMO_DevSrv_GetPortInfo(int selector, ZEMO_PORT_INFO *info)
{
    return answerValues(Key::DevSrv_GetPortInfo, arg(selector), true, everyValue, info);
}

ZEMO_RESULT ZEMO_DevSrv_GetVoltage(unsigned int *voltage)
{
    return answer(Key::DevSrv_GetVoltage, voltage);
}

ZEMO_RESULT ZEMO_DevSrv_GetNumberOfCarrier(ZEMO_ULONG *carriers)
{
    return answer(Key::DevSrv_GetNumberOfCarrier, carriers);
}

ZEMO_RESULT ZEMO_DevSrv_GetPinStatus(int reserved, int *state, char *out1, char *out2, char *out3)
{
    // The three one-byte outputs carry nothing the profile describes; they are left as passed.
    Q_UNUSED(out1)
    Q_UNUSED(out2)
    Q_UNUSED(out3)
    return answerValues(Key::DevSrv_GetPinStatus, arg(reserved), true, everyValue, state);
}

ZEMO_RESULT ZEMO_DevSrv_GetSimStatus(int *state)
{
    return answer(Key::DevSrv_GetSimStatus, state);
}

ZEMO_RESULT ZEMO_DevSrv_GetImsiInfo(char *imsi)
{
    return answer(Key::DevSrv_GetImsiInfo, imsi);
}

ZEMO_RESULT ZEMO_DevSrv_GetUserNumMemAbility(int *v1, int *v2, int *v3, int *v4, int *v5)
{
    return modem().call(Key::DevSrv_GetUserNumMemAbility, QString(), [&](const Answer &a) {
        // All five pointers are checked before the first write, so one null pointer fails the call
        // with none of the others changed.
        if (!v1 || !v2 || !v3 || !v4 || !v5)
            return false;
        a.putInts(Field::values, {v1, v2, v3, v4, v5});
        return true;
    });
}

ZEMO_RESULT ZEMO_DevSrv_ReadUserNumItem(int index, ZEMO_USER_NUM_ITEM *item)
{
    return answerValues(Key::DevSrv_ReadUserNumItem, arg(index), true, everyValue, item);
}

ZEMO_RESULT ZEMO_DevSrv_RegisterDevMgrCallback(ZEMO_EVENT_CALLBACK callback)
{
    // The kind chooses which events reach the callback: DevInit is for 6014, DevMgr for the other
    // events. The callback pointer itself is not part of the logged arguments.
    return modem().registerCallback(Key::DevSrv_RegisterDevMgrCallback, ModemEngine::DevMgr, callback);
}

ZEMO_RESULT ZEMO_DevSrv_RegisterDevInitEventCallback(ZEMO_EVENT_CALLBACK callback)
{
    return modem().registerCallback(Key::DevSrv_RegisterDevInitEventCallback, ModemEngine::DevInit, callback);
}

ZEMO_RESULT ZEMO_DevSrv_UnRegisterDevMgrCallback(ZEMO_EVENT_CALLBACK callback)
{
    // The kind has to be the one used at registration, since the two kinds are kept apart. A
    // function registered under both needs both unregistrations.
    return modem().unregisterCallback(Key::DevSrv_UnRegisterDevMgrCallback, ModemEngine::DevMgr, callback);
}

ZEMO_RESULT ZEMO_DevSrv_UnRegisterDevInitEventCallback(ZEMO_EVENT_CALLBACK callback)
{
    return modem().unregisterCallback(Key::DevSrv_UnRegisterDevInitEventCallback, ModemEngine::DevInit, callback);
}

// Network service

ZEMO_RESULT ZEMO_NetSrv_GetPrlVer(char *prl)
{
    return answer(Key::NetSrv_GetPrlVer, prl);
}

ZEMO_RESULT ZEMO_NetSrv_GetRowRSSI(ZEMO_RSSI_INFO *info)
{
    return answer(Key::NetSrv_GetRowRSSI, info);
}

ZEMO_RESULT ZEMO_NetSrv_GetSignalQuality(ZEMO_SIGNAL_QUALITY *info)
{
    return answer(Key::NetSrv_GetSignalQuality, info);
}

ZEMO_RESULT ZEMO_NetSrv_GetLteSignalQuality(ZEMO_LTE_SIGNAL_QUALITY *info)
{
    return answer(Key::NetSrv_GetLteSignalQuality, info);
}

ZEMO_RESULT ZEMO_NetSrv_GetLteScInfo(ZEMO_LTE_SC_INFO *info)
{
    return answer(Key::NetSrv_GetLteScInfo, info);
}

ZEMO_RESULT ZEMO_NetSrv_GetCSRegState(ZEMO_REG_STATE *state)
{
    return answerValues(Key::NetSrv_GetCSRegState, QString(), true, locationInItsMode, state);
}

ZEMO_RESULT ZEMO_NetSrv_GetPSRegState(ZEMO_REG_STATE *state)
{
    return answerValues(Key::NetSrv_GetPSRegState, QString(), true, locationInItsMode, state);
}

ZEMO_RESULT ZEMO_NetSrv_SetCSRegReport(int mode)
{
    // Two keys are passed: the setter's own, and that of the state query the mode belongs to. The
    // mode in that query's entry is what answerRegState tests before it gives the location fields.
    // The packet-switched setter below pairs its keys the same way.
    return modem().setRegReport(Key::NetSrv_SetCSRegReport, Key::NetSrv_GetCSRegState, mode);
}

ZEMO_RESULT ZEMO_NetSrv_SetPSRegReport(int mode)
{
    return modem().setRegReport(Key::NetSrv_SetPSRegReport, Key::NetSrv_GetPSRegState, mode);
}

ZEMO_RESULT ZEMO_NetSrv_GetCurPlmn(int *mode, ZEMO_PLMN_INFO *info)
{
    return answer(Key::NetSrv_GetCurPlmn, mode, info);
}

ZEMO_RESULT ZEMO_NetSrv_GetPSState(int *state)
{
    return answer(Key::NetSrv_GetPSState, state);
}

ZEMO_RESULT ZEMO_NetSrv_GetIPAddress(const char *deviceName, const char *profileName, char *buffer, int size)
{
    return answerAddress(Key::NetSrv_GetIPAddress, deviceName, profileName, buffer, size);
}

ZEMO_RESULT ZEMO_NetSrv_GetDNS(const char *deviceName, const char *profileName, char *buffer, int size)
{
    return answerAddress(Key::NetSrv_GetDNS, deviceName, profileName, buffer, size);
}

ZEMO_RESULT ZEMO_NetSrv_GetEFFile(int selector, char *buffer)
{
    return answerValues(Key::NetSrv_GetEFFile, arg(selector), selector == ZEMO_EF_ICCID, everyValue, buffer);
}

// Network service beyond the 40

ZEMO_RESULT ZEMO_NetSrv_GetLteSinr(int16_t *sinr)
{
    return answer(Key::NetSrv_GetLteSinr, sinr);
}

ZEMO_RESULT ZEMO_NetSrv_GetNrSignalQuality(ZEMO_NR_SIGNAL_QUALITY *info)
{
    return answer(Key::NetSrv_GetNrSignalQuality, info);
}

ZEMO_RESULT ZEMO_NetSrv_GetNrRegState(ZEMO_NR_REG_STATE *state)
{
    return answer(Key::NetSrv_GetNrRegState, state);
}

ZEMO_RESULT ZEMO_NetSrv_GetRssiDbm(ZEMO_RSSI_DBM_INFO *info)
{
    return answer(Key::NetSrv_GetRssiDbm, info);
}

// Phone book service

ZEMO_RESULT ZEMO_PBSrv_PBGetMemAbility(int *used, int *total)
{
    return answer(Key::PBSrv_PBGetMemAbility, used, total);
}

ZEMO_RESULT ZEMO_PBSrv_GetSize(int storage, int *size)
{
    return answerValues(Key::PBSrv_GetSize, arg(storage), true, everyValue, size);
}

ZEMO_RESULT ZEMO_PBSrv_GetCapacity(int storage, int *capacity)
{
    return answerValues(Key::PBSrv_GetCapacity, arg(storage), true, everyValue, capacity);
}

// Message service

ZEMO_RESULT ZEMO_SMSSrv_SMSRecordSetGetRecordCount(int *count, int storage)
{
    // A null count stops the expression before putStorage is reached. Otherwise putStorage's own
    // result decides whether the outputs count as written, so an entry can also fail the call for
    // a particular storage.
    return modem().call(Key::SMSSrv_SMSRecordSetGetRecordCount, arg(storage),
                        [&](const Answer &a) { return count && a.putStorage(Field::count, storage, {count}); });
}

ZEMO_RESULT ZEMO_SMSSrv_GetRecordInfo(int *info1, int *info2, int storage)
{
    return modem().call(Key::SMSSrv_GetRecordInfo, arg(storage), [&](const Answer &a) {
        // The two pointers are listed in the order in which the values are to be filled, info1
        // before info2.
        return info1 && info2 && a.putStorage(Field::info, storage, {info1, info2});
    });
}

ZEMO_RESULT ZEMO_SMSSrv_GetSMSCentreNumber(int *length, unsigned short *number, int capacity)
{
    return modem().call(Key::SMSSrv_GetSMSCentreNumber, arg(capacity), [&](const Answer &a) {
        // number may be null when capacity is 0, so a caller can ask for the length first and
        // fetch the text in a second call with a buffer of that size.
        if (!length || (capacity > 0 && !number))
            return false;
        // A length given in the entry wins, even if it differs from the text. Otherwise it is
        // counted in UTF-16 units plus one for the terminator: "+12345" has 6, so 7 is reported.
        // With neither field, *length keeps the caller's value.
        if (a.has(Field::length))
            a.put(Field::length, length);
        else if (a.has(Field::number))
            *length = a.value(Field::number).toString().size() + 1;
        // Trusts the capacity it is told, as a real library does.
        a.putUtf16(Field::number, number, capacity);
        return true;
    });
}

} // extern "C"
