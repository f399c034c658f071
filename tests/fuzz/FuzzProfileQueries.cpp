// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FuzzQuiet.h"
#include "FuzzTargets.h"

#include <DiagnosticsUILogic.h>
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

const char *fuzzProfileQueries(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    static DiagnosticsUILogic *logic = DiagnosticsUILogic::GetInstance();
    if (!logic)
        return "no logic object";

    ZemoSim::reset();
    QString error;
    const bool loaded = ZemoSim::loadProfileData(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)), QStringLiteral("fuzz.json"), &error);
    if (!loaded && error.isEmpty())
        return "a refused profile without a reason";
    // A profile's latency is real sleep; the queries are what is tried here.
    ZemoSim::setLatencyMs(0);

    for (Query query : queries)
        (logic->*query)();
    for (int level = -2; level <= 6; ++level)
        logic->returnString(level);
    logic->GetMessageCount(1);
    logic->GetMessageCount(2);
    logic->isLTENetwork();
    logic->IsPesn();
    ZemoSim::reset();
    return nullptr;
}
