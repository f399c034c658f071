// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FuzzQuiet.h"
#include "FuzzTargets.h"

#include <DiagnosticsUILogic.h>
#include <ZemoSdk.h>
#include <ZemoSimulator.h>

#include <QByteArray>

namespace {

using Query = QString (DiagnosticsUILogic::*)();

// Every value query the dialogs ask.
const Query queries[] = {
    &DiagnosticsUILogic::GetDeviceType,
    &DiagnosticsUILogic::GetNetworkType,
    &DiagnosticsUILogic::GetNetworkName,
    &DiagnosticsUILogic::getProfileName,
    &DiagnosticsUILogic::GetSoftwareVersion,
    &DiagnosticsUILogic::GetApplicationPort,
    &DiagnosticsUILogic::GetDeviceName,
    &DiagnosticsUILogic::GetIMEI,
    &DiagnosticsUILogic::GetSerialNumber,
    &DiagnosticsUILogic::GetFirmwareVersion,
    &DiagnosticsUILogic::GetHardwareVersion,
    &DiagnosticsUILogic::GetEsn,
    &DiagnosticsUILogic::GetMeid,
    &DiagnosticsUILogic::GetPrlVersion,
    &DiagnosticsUILogic::GetVoltage,
    &DiagnosticsUILogic::GetMulticarrier,
    &DiagnosticsUILogic::GetRSSI,
    &DiagnosticsUILogic::GetSignalStrength,
    &DiagnosticsUILogic::GetRSQUAL,
    &DiagnosticsUILogic::GetRSCP,
    &DiagnosticsUILogic::GetECIO,
    &DiagnosticsUILogic::GetECNO,
    &DiagnosticsUILogic::GetRSRP,
    &DiagnosticsUILogic::GetRSRQ,
    &DiagnosticsUILogic::GetLtePCI,
    &DiagnosticsUILogic::GetCellID,
    &DiagnosticsUILogic::GetLTECellID,
    &DiagnosticsUILogic::GetLACCode,
    &DiagnosticsUILogic::GetCsRegister,
    &DiagnosticsUILogic::GetPsRegister,
    &DiagnosticsUILogic::GetPsAttachment,
    &DiagnosticsUILogic::GetSelectionMode,
    &DiagnosticsUILogic::getNetwork,
    &DiagnosticsUILogic::GetIPAddress,
    &DiagnosticsUILogic::GetDNSServer,
    &DiagnosticsUILogic::GetAPN,
    &DiagnosticsUILogic::GetIMSINumber,
    &DiagnosticsUILogic::GetICCID,
    &DiagnosticsUILogic::GetOwnNumber,
    &DiagnosticsUILogic::GetSMSC,
    &DiagnosticsUILogic::GetPinStatus,
    &DiagnosticsUILogic::GetSimStatus,
    &DiagnosticsUILogic::GetContactCountinSim,
    &DiagnosticsUILogic::GetContactCountinDevice,
};

}

// Loads the input as a profile and then asks every query even when the load was refused, so the
// queries also run on the state a refusal leaves behind. The strings they return are dropped: for
// them a crash or a sanitizer report is the finding. The checks that do compare something return a
// literal message, and null means nothing was found.
const char *fuzzProfileQueries(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    // The pointer is fetched on the first call and kept for the run, so one logic object serves
    // all inputs. What differs between inputs comes from the profile loaded below.
    static DiagnosticsUILogic *logic = DiagnosticsUILogic::GetInstance();
    if (!logic)
        return "no logic object";

    // The early returns further down skip the reset at the end, so each input clears the engine
    // first and does not start on its predecessor's profile.
    ZemoSim::reset();
    QString error;
    // The byte array wraps the caller's buffer without copying it. The buffer must stay alive
    // during the load, which holds because it belongs to the caller until this function returns.
    const bool loaded = ZemoSim::loadProfileData(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)), QStringLiteral("fuzz.json"), &error);
    if (!loaded && error.isEmpty())
        return "a refused profile without a reason";
    // A profile's latency is real sleep; the queries are what is tried here.
    ZemoSim::setLatencyMs(0);

    for (Query query : queries)
        (logic->*query)();
    // Nine levels, -2 to 6, so that negative arguments are tried too.
    for (int level = -2; level <= 6; ++level)
        logic->returnString(level);
    logic->GetMessageCount(1);
    logic->GetMessageCount(2);
    logic->isLTENetwork();
    logic->IsPesn();
    // The library's own functions, which the plug-in does not ask: records of their exact size
    // (a write beyond one is the sanitizer's find), holding no value the record does not name.
    int16_t sinr = 0;
    ZEMO_NetSrv_GetLteSinr(&sinr);
    ZEMO_NR_SIGNAL_QUALITY signal;
    const uint32_t signalBits = ZEMO_NR_SIGNAL_RSRP | ZEMO_NR_SIGNAL_RSRQ | ZEMO_NR_SIGNAL_SINR;
    // The record is declared without initial values, so it is read only after the call returned 0;
    // the && keeps that order. Any bit of uValid outside the three named ones makes the masked
    // value non-zero.
    if (ZEMO_NetSrv_GetNrSignalQuality(&signal) == 0 && (signal.uValid & ~signalBits))
        return "an NR signal record valid for a value it has not";
    ZEMO_NR_REG_STATE registration;
    const uint32_t regBits = ZEMO_NR_REG_STATUS | ZEMO_NR_REG_TAC | ZEMO_NR_REG_CELL_ID;
    // The limits are the widths of the two identifiers: 24 bits for the tracking area code, so
    // 0x1000000 is the first value reported, and 36 bits for the NR cell identity, nine
    // hexadecimal digits.
    if (ZEMO_NetSrv_GetNrRegState(&registration) == 0
        && ((registration.uValid & ~regBits) || registration.uTac > 0xFFFFFFu
            || registration.ullCellId > Q_UINT64_C(0xFFFFFFFFF)))
        return "an NR registration beyond its record's fields";
    ZEMO_RSSI_DBM_INFO rssi;
    if (ZEMO_NetSrv_GetRssiDbm(&rssi) == 0 && (rssi.uValid & ~uint32_t(ZEMO_RSSI_DBM_RSSI)))
        return "an RSSI record valid for a value it has not";
    // Leaves no profile loaded behind a run that found nothing.
    ZemoSim::reset();
    return nullptr;
}
