// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The ZEMO_* C API, answered by the engine. Each function names its profile key, the
// arguments it passed by value (for the call log) and where each output field goes.

#include "ZemoSdk.h"
#include "ModemEngine.h"
#include "ProfileSchema.h"

#include <QString>
#include <QStringList>

#include <cstring>
#include <initializer_list>
#include <utility>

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

// A function without value arguments and one output object.
ZEMO_RESULT answer(const char *key, const char *field, void *dest)
{
    // The null check sits inside the callback, so a call with a null pointer still reaches the
    // engine under its key. Returning false tells the engine that the outputs could not be
    // written.
    return modem().call(key, QString(), [&](const Answer &a) {
        if (!dest)
            return false;
        // dest has lost its type on the way here, so the compiler cannot check it: the field named
        // by the caller has to fit the object behind the pointer, an int for a status or a char
        // array for a name.
        a.put(field, dest);
        return true;
    });
}

// Shared by the circuit-switched and packet-switched queries, which differ only in their key. The
// report mode in the entry decides how much of the record is filled.
ZEMO_RESULT answerRegState(const char *key, ZEMO_REG_STATE *state)
{
    return modem().call(key, QString(), [&](const Answer &a) {
        if (!state)
            return false;
        a.put(Field::mode, &state->iReportMode);
        a.put(Field::status, &state->iStatus);
        // Like a real modem: location fields only in the report mode that carries them.
        if (a.has(Field::mode) && a.value(Field::mode).toInt() == ZEMO_REG_REPORT_LOCATION) {
            // Both arrays are skipped in any other report mode, or when the entry has no mode, and
            // then keep what the caller had in them. A caller must look at iReportMode before
            // reading them.
            a.put(Field::lac, state->szLac);
            a.put(Field::ci, state->szCellId);
        }
        return true;
    });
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

// The bits of a record's uValid for the fields the entry gives.
uint32_t validBits(const Answer &a, std::initializer_list<std::pair<const char *, uint32_t>> fields)
{
    // Presence alone sets a bit, whatever the value. An entry with rsrp and sinr but no rsrq gives
    // the bits of the first two, so a caller can tell a reported 0 from a value the modem did not
    // give.
    uint32_t bits = 0;
    for (const auto &field : fields) {
        if (a.has(field.first))
            bits |= field.second;
    }
    return bits;
}

} // namespace

extern "C" {

// Device service

ZEMO_RESULT ZEMO_DevSrv_GetDevStatus(int *status)
{
    return answer(Key::DevSrv_GetDevStatus, Field::status, status);
}

ZEMO_RESULT ZEMO_DevSrv_GetProductType(int *type)
{
    return answer(Key::DevSrv_GetProductType, Field::type, type);
}

ZEMO_RESULT ZEMO_DevSrv_GetCustomizeName(char *name)
{
    return answer(Key::DevSrv_GetCustomizeName, Field::name, name);
}

ZEMO_RESULT ZEMO_DevSrv_GetFirmwareVersion(ZEMO_FIRMWARE_INFO *info)
{
    // Two output fields do not fit the one-field helper answer(), so the record is filled in a
    // callback of its own. The same holds for the other functions below that call the engine
    // directly.
    return modem().call(Key::DevSrv_GetFirmwareVersion, QString(), [&](const Answer &a) {
        if (!info)
            return false;
        a.put(Field::firmware, info->szFirmwareVersion);
        a.put(Field::hardware, info->szHardwareVersion);
        return true;
    });
}

ZEMO_RESULT ZEMO_DevSrv_GetImeiInfo(char *imei)
{
    return answer(Key::DevSrv_GetImeiInfo, Field::imei, imei);
}

ZEMO_RESULT ZEMO_DevSrv_GetSN(char *sn)
{
    return answer(Key::DevSrv_GetSN, Field::sn, sn);
}

ZEMO_RESULT ZEMO_DevSrv_GetDeviceName(char *name)
{
    return answer(Key::DevSrv_GetDeviceName, Field::name, name);
}

ZEMO_RESULT ZEMO_DevSrv_GetESN(ZEMO_ESN_INFO *info)
{
    return modem().call(Key::DevSrv_GetESN, QString(), [&](const Answer &a) {
        if (!info)
            return false;
        a.put(Field::esn, info->szEsn);
        a.put(Field::meid, info->szMeid);
        return true;
    });
}

ZEMO_RESULT ZEMO_DevSrv_GetPortInfo(int selector, ZEMO_PORT_INFO *info)
{
    // The selector is only logged. The callback does not look at it, so the entry's text and port
    // are written whichever selector was passed.
    return modem().call(Key::DevSrv_GetPortInfo, arg(selector), [&](const Answer &a) {
        if (!info)
            return false;
        a.put(Field::text, info->szPort);
        a.put(Field::port, &info->iPortNumber);
        return true;
    });
}

ZEMO_RESULT ZEMO_DevSrv_GetVoltage(unsigned int *voltage)
{
    return answer(Key::DevSrv_GetVoltage, Field::voltage, voltage);
}

ZEMO_RESULT ZEMO_DevSrv_GetNumberOfCarrier(ZEMO_ULONG *carriers)
{
    return answer(Key::DevSrv_GetNumberOfCarrier, Field::carriers, carriers);
}

ZEMO_RESULT ZEMO_DevSrv_GetPinStatus(int reserved, int *state, char *out1, char *out2, char *out3)
{
    // The three one-byte outputs carry nothing the profile describes; they are left as passed.
    Q_UNUSED(out1)
    Q_UNUSED(out2)
    Q_UNUSED(out3)
    return modem().call(Key::DevSrv_GetPinStatus, arg(reserved), [&](const Answer &a) {
        // state is the only pointer that has to be valid; the three character outputs may be null
        // because nothing here reads or writes them.
        if (!state)
            return false;
        a.put(Field::state, state);
        return true;
    });
}

ZEMO_RESULT ZEMO_DevSrv_GetSimStatus(int *state)
{
    return answer(Key::DevSrv_GetSimStatus, Field::state, state);
}

ZEMO_RESULT ZEMO_DevSrv_GetImsiInfo(char *imsi)
{
    return answer(Key::DevSrv_GetImsiInfo, Field::imsi, imsi);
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
    // The index appears in the call log but does not choose a record: the callback writes the
    // number of the entry it is given for any index.
    return modem().call(Key::DevSrv_ReadUserNumItem, arg(index), [&](const Answer &a) {
        if (!item)
            return false;
        a.put(Field::number, item->szNumber);
        return true;
    });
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
    return answer(Key::NetSrv_GetPrlVer, Field::prl, prl);
}

ZEMO_RESULT ZEMO_NetSrv_GetRowRSSI(ZEMO_RSSI_INFO *info)
{
    return modem().call(Key::NetSrv_GetRowRSSI, QString(), [&](const Answer &a) {
        if (!info)
            return false;
        a.put(Field::rssi, &info->sRssi);
        a.put(Field::ber, &info->sBer);
        return true;
    });
}

ZEMO_RESULT ZEMO_NetSrv_GetSignalQuality(ZEMO_SIGNAL_QUALITY *info)
{
    return modem().call(Key::NetSrv_GetSignalQuality, QString(), [&](const Answer &a) {
        if (!info)
            return false;
        a.put(Field::rscp, &info->sRscp);
        a.put(Field::ecio, &info->sEcio);
        return true;
    });
}

ZEMO_RESULT ZEMO_NetSrv_GetLteSignalQuality(ZEMO_LTE_SIGNAL_QUALITY *info)
{
    return modem().call(Key::NetSrv_GetLteSignalQuality, QString(), [&](const Answer &a) {
        if (!info)
            return false;
        a.put(Field::rsrp, &info->sRsrp);
        a.put(Field::rsrq, &info->sRsrq);
        return true;
    });
}

ZEMO_RESULT ZEMO_NetSrv_GetLteScInfo(ZEMO_LTE_SC_INFO *info)
{
    return modem().call(Key::NetSrv_GetLteScInfo, QString(), [&](const Answer &a) {
        if (!info)
            return false;
        a.put(Field::pci, &info->iPci);
        return true;
    });
}

ZEMO_RESULT ZEMO_NetSrv_GetCSRegState(ZEMO_REG_STATE *state)
{
    return answerRegState(Key::NetSrv_GetCSRegState, state);
}

ZEMO_RESULT ZEMO_NetSrv_GetPSRegState(ZEMO_REG_STATE *state)
{
    return answerRegState(Key::NetSrv_GetPSRegState, state);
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
    return modem().call(Key::NetSrv_GetCurPlmn, QString(), [&](const Answer &a) {
        // Both pointers are needed even by a caller that wants only one of the outputs; with
        // either one null, neither is written.
        if (!mode || !info)
            return false;
        a.put(Field::mode, mode);
        a.put(Field::longName, info->szLongName);
        a.put(Field::shortName, info->szShortName);
        a.put(Field::act, &info->ucAct);
        return true;
    });
}

ZEMO_RESULT ZEMO_NetSrv_GetPSState(int *state)
{
    return answer(Key::NetSrv_GetPSState, Field::state, state);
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
    return modem().call(Key::NetSrv_GetEFFile, arg(selector), [&](const Answer &a) {
        // ICCID is the only file answered. Any other selector fails and leaves buffer untouched,
        // even when the entry has an iccid.
        if (selector != ZEMO_EF_ICCID || !buffer)
            return false;
        a.put(Field::iccid, buffer);
        return true;
    });
}

// Network service beyond the 40

ZEMO_RESULT ZEMO_NetSrv_GetLteSinr(int16_t *sinr)
{
    return answer(Key::NetSrv_GetLteSinr, Field::sinr, sinr);
}

ZEMO_RESULT ZEMO_NetSrv_GetNrSignalQuality(ZEMO_NR_SIGNAL_QUALITY *info)
{
    return modem().call(Key::NetSrv_GetNrSignalQuality, QString(), [&](const Answer &a) {
        if (!info)
            return false;
        // Cleared first so that a field missing from the entry reads as 0 and not as what the
        // caller's memory held. The LTE query above has no such step and no uValid.
        std::memset(info, 0, sizeof *info);
        a.put(Field::rsrp, &info->sRsrp);
        a.put(Field::rsrq, &info->sRsrq);
        a.put(Field::sinr, &info->sSinr);
        // Set after the clearing, which would otherwise wipe it. The list has to name the same
        // fields as the puts above, or a value would be written without its bit.
        info->uValid = validBits(a, {{Field::rsrp, ZEMO_NR_SIGNAL_RSRP},
                                     {Field::rsrq, ZEMO_NR_SIGNAL_RSRQ},
                                     {Field::sinr, ZEMO_NR_SIGNAL_SINR}});
        return true;
    });
}

ZEMO_RESULT ZEMO_NetSrv_GetNrRegState(ZEMO_NR_REG_STATE *state)
{
    return modem().call(Key::NetSrv_GetNrRegState, QString(), [&](const Answer &a) {
        if (!state)
            return false;
        // Same scheme as in ZEMO_NetSrv_GetNrSignalQuality: clear, write, then mark. With only
        // status and tac in the entry, ullCellId stays 0 and its bit stays off, so that 0 is not
        // to be read as a cell.
        std::memset(state, 0, sizeof *state);
        a.put(Field::status, &state->iStatus);
        a.put(Field::tac, &state->uTac);
        a.put(Field::nci, &state->ullCellId);
        state->uValid = validBits(
            a, {{Field::status, ZEMO_NR_REG_STATUS}, {Field::tac, ZEMO_NR_REG_TAC}, {Field::nci, ZEMO_NR_REG_CELL_ID}});
        return true;
    });
}

// Phone book service

ZEMO_RESULT ZEMO_PBSrv_PBGetMemAbility(int *used, int *total)
{
    return modem().call(Key::PBSrv_PBGetMemAbility, QString(), [&](const Answer &a) {
        if (!used || !total)
            return false;
        a.put(Field::used, used);
        a.put(Field::total, total);
        return true;
    });
}

ZEMO_RESULT ZEMO_PBSrv_GetSize(int storage, int *size)
{
    // storage is logged but does not choose a value, here and in ZEMO_PBSrv_GetCapacity: an entry
    // holds one size or capacity for whatever storage is asked. The message functions below
    // differ, as they hand storage on to putStorage.
    return modem().call(Key::PBSrv_GetSize, arg(storage), [&](const Answer &a) {
        if (!size)
            return false;
        a.put(Field::size, size);
        return true;
    });
}

ZEMO_RESULT ZEMO_PBSrv_GetCapacity(int storage, int *capacity)
{
    return modem().call(Key::PBSrv_GetCapacity, arg(storage), [&](const Answer &a) {
        if (!capacity)
            return false;
        a.put(Field::capacity, capacity);
        return true;
    });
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
