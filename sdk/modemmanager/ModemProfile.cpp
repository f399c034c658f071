// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModemProfile.h"
#include "ProfileBuilder.h"
#include "RadioTechnology.h"
#include "ValueCatalogue.h"
#include "ZemoSdk.h"

#include <ModemManager.h>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace Mm {
namespace MmProfile {

namespace {

// A signal value ModemManager gives: finite and within what a 16-bit field of the profile
// holds (anything else is no measurement).
bool known(double value)
{
    return std::isfinite(value) && std::fabs(value) < 32000.0;
}

// A value of a catalogue row as ModemManager gives it; none where it gives none or one the
// row's record cannot hold (no measurement, not a value to clamp).
std::optional<double> measured(Schema::ValueId id, double value)
{
    const Schema::ValueRow &row = Schema::row(id);
    if (!known(value) || value < row.low || value > row.high)
        return std::nullopt;
    return value;
}

bool anySet(quint32 bits, std::initializer_list<quint32> flags)
{
    for (quint32 flag : flags) {
        if (bits & flag)
            return true;
    }
    return false;
}

// The radio the modem is on first, then the others, for values several radios can give.
std::vector<const SignalValues *> radiosInUse(const ModemValues &modem)
{
    switch (Radio::technologyOfModemManager(modem.accessTechnologies)) {
    case Radio::Technology::Lte:
    case Radio::Technology::NrNsa:
        return {&modem.lte, &modem.umts, &modem.gsm};
    case Radio::Technology::Wcdma:
    case Radio::Technology::NrSa:
        return {&modem.umts, &modem.gsm, &modem.lte};
    default:
        return {&modem.gsm, &modem.umts, &modem.lte};
    }
}

// ModemManager gives an empty text for what it does not know.
std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

void registration(Schema::ProfileBuilder &b, const ModemValues &modem, int mode, bool packetSwitched)
{
    // ModemManager's registration state is its combined one: on 5G standalone the 5GS
    // registration's.
    const int status = registrationStatus(modem.registrationState);
    const Radio::Technology technology = Radio::technologyOfModemManager(modem.accessTechnologies);
    std::optional<QString> lac, ci;
    if (modem.hasLocation && technology == Radio::Technology::NrSa) {
        // Standalone, both rows are the NR cell's: its three-byte tracking area (+C5GREG's
        // <tac>) and 36-bit cell identity. Wider than that is none of NR's: unknown.
        if (modem.trackingAreaCode != 0 && modem.trackingAreaCode < (1u << 24))
            lac = hexText(modem.trackingAreaCode, 6);
        if (modem.cellId != 0 && modem.cellId < (quint64(1) << 36))
            ci = hexText(modem.cellId, 9);
    } else if (modem.hasLocation) {
        // In a tracking area 27.007's <lac> of +CREG and +CGREG is the tracking area code, as
        // +CEREG's is; ModemManager keeps it as the tracking area and gives 0 for an area or
        // cell it does not know. The packet-switched row takes the tracking area first, the
        // circuit-switched one the location area first (a fallback's, where it has one).
        const bool tracking = Radio::registersInTrackingArea(technology);
        const quint32 first = tracking && packetSwitched ? modem.trackingAreaCode : modem.locationAreaCode;
        const quint32 second = tracking ? (packetSwitched ? modem.locationAreaCode : modem.trackingAreaCode) : 0;
        const quint32 area = first != 0 ? first : second;
        if (area != 0)
            lac = hexText(area, 4);
        if (modem.cellId != 0)
            ci = hexText(modem.cellId, 8);
    }
    const std::optional<int> knownStatus = status >= 0 ? std::optional<int>(status) : std::nullopt;
    if (packetSwitched)
        b.psRegistration(mode, knownStatus, lac, ci);
    else
        b.csRegistration(mode, knownStatus, lac, ci);
}

void hostSection(Schema::ProfileBuilder &b, const ModemValues &modem)
{
    if (!modem.operatorName.isEmpty())
        b.networkName(modem.operatorName);
    const QString type = Radio::networkTypeOfModemManager(modem.accessTechnologies);
    if (!type.isEmpty())
        b.networkType(type);
    b.lte(Radio::countsAsLte(Radio::technologyOfModemManager(modem.accessTechnologies)));
    if (modem.hasConnectedBearer) {
        // A bearer without a profile of its own is named after its APN.
        const QString profile = modem.bearerProfileName.isEmpty() ? modem.apn : modem.bearerProfileName;
        if (!profile.isEmpty())
            b.profileName(profile);
        if (!modem.apn.isEmpty())
            b.apn(modem.apn);
    } else {
        // Not connected: on LTE and 5G the default bearer of the attach is up all the same, with
        // the APN it asked for; else, as the AT route does, the first defined context's APN.
        const bool attached = Radio::registersInTrackingArea(Radio::technologyOfModemManager(modem.accessTechnologies));
        const QString apn = attached && !modem.initialEpsApn.isEmpty() ? modem.initialEpsApn : modem.firstProfileApn;
        if (!apn.isEmpty())
            b.apn(apn).profileName(apn);
    }
}

} // namespace

bool SignalValues::anyKnown() const
{
    return known(rssi) || known(rscp) || known(ecio) || known(rsrp) || known(rsrq) || known(snr);
}

int rssiLevel(double dbm, bool tdScdma)
{
    if (!known(dbm))
        return 99;
    // A TD-SCDMA modem's level n stands for -116 + n dBm.
    if (tdScdma)
        return std::clamp(int(Schema::wholeUnits(dbm + 116.0)), 0, 91);
    // +CSQ's level n stands for -113 + 2n dBm; between two levels the whole-unit rule.
    return std::clamp(int(Schema::wholeUnits((dbm + 113.0) / 2.0)), 0, 31);
}

int berLevel(double percent)
{
    if (!known(percent) || percent < 0)
        return 99;
    // RXQUAL: each step doubles the rate, from below 0.2 % to above 12.8 %.
    static const double upper[] = {0.2, 0.4, 0.8, 1.6, 3.2, 6.4, 12.8};
    for (int level = 0; level < 7; ++level) {
        if (percent < upper[level])
            return level;
    }
    return 7;
}

int productType(quint32 c)
{
    if (c == MM_MODEM_CAPABILITY_ANY)
        return -1;
    if (c & MM_MODEM_CAPABILITY_TDS)
        return 2;
    if (anySet(c, {MM_MODEM_CAPABILITY_GSM_UMTS, MM_MODEM_CAPABILITY_LTE, MM_MODEM_CAPABILITY_5GNR}))
        return 0;
    if (c & MM_MODEM_CAPABILITY_CDMA_EVDO)
        return 1;
    return -1;
}

int pinState(int lock)
{
    switch (lock) {
    case MM_MODEM_LOCK_NONE:
        return 1;
    case MM_MODEM_LOCK_SIM_PIN:
        return 2;
    case MM_MODEM_LOCK_SIM_PUK:
        return 3;
    case MM_MODEM_LOCK_SIM_PIN2:
        return 5;
    case MM_MODEM_LOCK_SIM_PUK2:
        return 6;
    case MM_MODEM_LOCK_UNKNOWN:
        return -1;
    default:
        // The personalisation locks (PH-SIM, PH-NET, ...) have no state of their own: unknown.
        return 7;
    }
}

int packetState(int state)
{
    switch (state) {
    case MM_MODEM_3GPP_PACKET_SERVICE_STATE_ATTACHED:
        return 1;
    case MM_MODEM_3GPP_PACKET_SERVICE_STATE_DETACHED:
        return 0;
    default:
        return -1;
    }
}

int registrationStatus(int state)
{
    return state == MM_MODEM_3GPP_REGISTRATION_STATE_UNKNOWN || state < 0 ? -1 : state;
}

QString hexText(quint64 value, int width)
{
    return QString::number(value, 16).toUpper().rightJustified(width, QLatin1Char('0'));
}

int portNumber(const QString &port)
{
    int start = port.size();
    while (start > 0 && port.at(start - 1).isDigit())
        --start;
    if (start == port.size() || port.size() - start > 9)
        return -1;
    return port.mid(start).toInt();
}

QJsonObject buildProfile(const ModemValues &modem, const ReportModes &modes, bool ready)
{
    Schema::ProfileBuilder b;
    if (ready)
        b.devStatus(3);
    const int type = productType(modem.currentCapabilities);
    if (type >= 0)
        b.productType(type);
    if (!modem.manufacturer.isEmpty())
        b.customizeName(modem.manufacturer);
    if (!modem.revision.isEmpty() || !modem.hardwareRevision.isEmpty())
        b.firmwareVersion(nonEmpty(modem.revision), nonEmpty(modem.hardwareRevision));
    // A CDMA-only modem's equipment identifier is its ESN or MEID, not an IMEI.
    if (!modem.equipmentIdentifier.isEmpty() && type != 1)
        b.imei(modem.equipmentIdentifier);
    if (!modem.model.isEmpty())
        b.deviceName(modem.model);
    if (modem.hasCdma && (!modem.esn.isEmpty() || !modem.meid.isEmpty()))
        b.esn(nonEmpty(modem.esn), nonEmpty(modem.meid));
    const int port = portNumber(modem.primaryPort);
    if (port >= 0)
        b.portInfo(port, modem.primaryPort);
    const int pin = pinState(modem.unlockRequired);
    if (pin >= 0)
        b.pinStatus(pin);
    if (modem.hasSim)
        b.simStatus(1);
    if (modem.hasSim && !modem.imsi.isEmpty())
        b.imsi(modem.imsi);
    if (modem.hasSim && !modem.simIdentifier.isEmpty())
        b.iccid(modem.simIdentifier);
    if (!modem.ownNumbers.isEmpty()) {
        // The count, the index of the entry to read and the count of entries to read.
        const int count = modem.ownNumbers.size();
        b.userNumMemAbility(count, 1, count, 0, 0).userNumber(modem.ownNumbers.first());
    }

    if (modem.hasSignal) {
        using Schema::ValueId;
        // The +CSQ level for the record that holds one; the dBm as measured for the library's
        // own (no level round trip: -72 dBm stays -72).
        for (const SignalValues *radio : radiosInUse(modem)) {
            if (known(radio->rssi)) {
                b.rowRssi(rssiLevel(radio->rssi, type == Radio::ProductTdScdma), berLevel(radio->errorRate));
                b.set(ValueId::RssiDbm, measured(ValueId::RssiDbm, radio->rssi));
                break;
            }
        }
        // Each value on its catalogue row's grid, by the rule the AT route uses: the half-dB
        // ones kept in the library's own records, the older whole-dB records by the whole-unit
        // rule (-7.5 dB RSRQ is -7 there, as +CESQ's index for [-7.5, -7) gives on the AT route).
        if (measured(ValueId::Rscp, modem.umts.rscp) && measured(ValueId::EcIo, modem.umts.ecio))
            b.set(ValueId::Rscp, modem.umts.rscp).set(ValueId::EcIo, modem.umts.ecio);
        if (measured(ValueId::LteRsrp, modem.lte.rsrp) && measured(ValueId::LteRsrq, modem.lte.rsrq))
            b.set(ValueId::LteRsrp, modem.lte.rsrp).set(ValueId::LteRsrq, modem.lte.rsrq);
        b.set(ValueId::LteSinr, measured(ValueId::LteSinr, modem.lte.snr));
        // Modem.Signal.Nr5g: on a non-standalone link beside the LTE anchor's values.
        b.set(ValueId::NrRsrp, measured(ValueId::NrRsrp, modem.nr5g.rsrp))
            .set(ValueId::NrRsrq, measured(ValueId::NrRsrq, modem.nr5g.rsrq))
            .set(ValueId::NrSinr, measured(ValueId::NrSinr, modem.nr5g.snr));
    }
    if (modem.has3gpp && Radio::technologyOfModemManager(modem.accessTechnologies) == Radio::Technology::NrSa) {
        // Standalone, the registration and the serving cell are the NR ones (its TAC and
        // 36-bit NR cell identity). Non-standalone, ModemManager's location is the LTE
        // anchor's cell and nothing tells the NR leg's: the function stays absent. An area or
        // cell wider than its field is none of NR's: unknown.
        const int status = registrationStatus(modem.registrationState);
        const bool located = modem.hasLocation;
        b.nrRegistration(status >= 0 ? std::optional<int>(status) : std::nullopt,
                         located && modem.trackingAreaCode != 0 && modem.trackingAreaCode < (1u << 24)
                             ? std::optional<quint32>(modem.trackingAreaCode)
                             : std::nullopt,
                         located && modem.cellId != 0 && modem.cellId < (quint64(1) << 36)
                             ? std::optional<quint64>(modem.cellId)
                             : std::nullopt);
    }

    if (modem.has3gpp) {
        registration(b, modem, modes.circuitSwitched, false);
        registration(b, modem, modes.packetSwitched, true);
        b.regReportSetters();
        // ModemManager does not tell the selection mode: the entry has no "mode".
        const int act = Radio::actOfModemManager(modem.accessTechnologies);
        b.currentPlmn(std::nullopt, act >= 0 ? std::optional<int>(act) : std::nullopt, nonEmpty(modem.operatorName),
                      std::nullopt);
        const int attached = packetState(modem.packetServiceState);
        if (attached >= 0)
            b.psState(attached);
    }
    if (modem.hasConnectedBearer && !modem.ipAddress.isEmpty())
        b.ipAddress(modem.ipAddress);
    if (modem.hasConnectedBearer && !modem.dns.isEmpty())
        b.dns(modem.dns.first());
    if (modem.hasMessaging)
        b.messageCounts({{ZEMO_STORAGE_SIM, modem.messagesOnSim}, {ZEMO_STORAGE_DEVICE, modem.messagesOnDevice}});

    hostSection(b, modem);
    return b.profile();
}

}
}
