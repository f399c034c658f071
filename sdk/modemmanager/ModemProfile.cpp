// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModemProfile.h"

#include <ModemManager.h>

#include <QJsonArray>

#include <algorithm>
#include <initializer_list>

namespace ZemoSim {
namespace MmProfile {

namespace {

bool known(double value)
{
    return !std::isnan(value);
}

int rounded(double value)
{
    return static_cast<int>(std::lround(value));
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
    const quint32 tech = modem.accessTechnologies;
    if (isLte(tech))
        return {&modem.lte, &modem.umts, &modem.gsm};
    if (accessTechnology(tech) >= 2)
        return {&modem.umts, &modem.gsm, &modem.lte};
    return {&modem.gsm, &modem.umts, &modem.lte};
}

void insertText(QJsonObject *entry, const char *field, const QString &text)
{
    if (!text.isEmpty())
        entry->insert(QLatin1String(field), text);
}

QJsonObject registration(const ModemValues &modem, int mode, bool packetSwitched)
{
    QJsonObject entry{{QStringLiteral("mode"), mode}};
    const int status = registrationStatus(modem.registrationState);
    if (status >= 0)
        entry.insert(QStringLiteral("status"), status);
    if (modem.hasLocation) {
        // On LTE the packet-switched area is the tracking area. ModemManager gives 0 for an
        // area or cell it does not know (an LTE modem has no location area).
        const bool tracking = packetSwitched && isLte(modem.accessTechnologies) && modem.trackingAreaCode != 0;
        const quint32 area = tracking ? modem.trackingAreaCode : modem.locationAreaCode;
        if (area != 0)
            entry.insert(QStringLiteral("lac"), hexText(area, 4));
        if (modem.cellId != 0)
            entry.insert(QStringLiteral("ci"), hexText(modem.cellId, 8));
    }
    return entry;
}

QJsonObject hostSection(const ModemValues &modem)
{
    QJsonObject host;
    insertText(&host, "networkName", modem.operatorName);
    insertText(&host, "networkType", networkType(modem.accessTechnologies));
    host.insert(QStringLiteral("lte"), isLte(modem.accessTechnologies));
    if (modem.hasConnectedBearer) {
        // A bearer without a profile of its own is named after its APN.
        insertText(&host, "profileName", modem.bearerProfileName.isEmpty() ? modem.apn : modem.bearerProfileName);
        insertText(&host, "apn", modem.apn);
    }
    return host;
}

} // namespace

bool SignalValues::anyKnown() const
{
    return known(rssi) || known(rscp) || known(ecio) || known(rsrp) || known(rsrq);
}

int rssiLevel(double dbm)
{
    if (!known(dbm))
        return 99;
    return std::clamp(rounded((dbm + 113.0) / 2.0), 0, 31);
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

int accessTechnology(quint32 t)
{
    if (t & MM_MODEM_ACCESS_TECHNOLOGY_5GNR)
        return (t & MM_MODEM_ACCESS_TECHNOLOGY_LTE) ? 13 : 11;
    if (t & MM_MODEM_ACCESS_TECHNOLOGY_LTE_NB_IOT)
        return 9;
    if (anySet(t, {MM_MODEM_ACCESS_TECHNOLOGY_LTE, MM_MODEM_ACCESS_TECHNOLOGY_LTE_CAT_M}))
        return 7;
    if (anySet(t, {MM_MODEM_ACCESS_TECHNOLOGY_HSPA, MM_MODEM_ACCESS_TECHNOLOGY_HSPA_PLUS})
        || ((t & MM_MODEM_ACCESS_TECHNOLOGY_HSDPA) && (t & MM_MODEM_ACCESS_TECHNOLOGY_HSUPA)))
        return 6;
    if (t & MM_MODEM_ACCESS_TECHNOLOGY_HSUPA)
        return 5;
    if (t & MM_MODEM_ACCESS_TECHNOLOGY_HSDPA)
        return 4;
    if (t & MM_MODEM_ACCESS_TECHNOLOGY_UMTS)
        return 2;
    if (t & MM_MODEM_ACCESS_TECHNOLOGY_EDGE)
        return 3;
    if (t & MM_MODEM_ACCESS_TECHNOLOGY_GSM_COMPACT)
        return 1;
    if (anySet(t, {MM_MODEM_ACCESS_TECHNOLOGY_GSM, MM_MODEM_ACCESS_TECHNOLOGY_GPRS}))
        return 0;
    return -1;
}

QString networkType(quint32 t)
{
    static const std::pair<quint32, const char *> names[] = {
        {MM_MODEM_ACCESS_TECHNOLOGY_5GNR, "5G"},         {MM_MODEM_ACCESS_TECHNOLOGY_LTE, "LTE"},
        {MM_MODEM_ACCESS_TECHNOLOGY_LTE_CAT_M, "LTE-M"}, {MM_MODEM_ACCESS_TECHNOLOGY_LTE_NB_IOT, "NB-IoT"},
        {MM_MODEM_ACCESS_TECHNOLOGY_HSPA_PLUS, "HSPA+"}, {MM_MODEM_ACCESS_TECHNOLOGY_HSPA, "HSPA"},
        {MM_MODEM_ACCESS_TECHNOLOGY_HSUPA, "HSUPA"},     {MM_MODEM_ACCESS_TECHNOLOGY_HSDPA, "HSDPA"},
        {MM_MODEM_ACCESS_TECHNOLOGY_UMTS, "UMTS"},       {MM_MODEM_ACCESS_TECHNOLOGY_EDGE, "EDGE"},
        {MM_MODEM_ACCESS_TECHNOLOGY_GPRS, "GPRS"},       {MM_MODEM_ACCESS_TECHNOLOGY_GSM, "GSM"},
        {MM_MODEM_ACCESS_TECHNOLOGY_GSM_COMPACT, "GSM"}, {MM_MODEM_ACCESS_TECHNOLOGY_EVDOB, "EV-DO"},
        {MM_MODEM_ACCESS_TECHNOLOGY_EVDOA, "EV-DO"},     {MM_MODEM_ACCESS_TECHNOLOGY_EVDO0, "EV-DO"},
        {MM_MODEM_ACCESS_TECHNOLOGY_1XRTT, "1xRTT"},
    };
    for (const auto &name : names) {
        if (t & name.first)
            return QString::fromLatin1(name.second);
    }
    return QString();
}

bool isLte(quint32 t)
{
    return anySet(t, {MM_MODEM_ACCESS_TECHNOLOGY_LTE, MM_MODEM_ACCESS_TECHNOLOGY_LTE_CAT_M,
                      MM_MODEM_ACCESS_TECHNOLOGY_LTE_NB_IOT});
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
    QJsonObject p;
    const auto put = [&p](const char *key, const QJsonObject &entry) { p.insert(QLatin1String(key), entry); };

    if (ready)
        put("DevSrv_GetDevStatus", {{QStringLiteral("status"), 3}});
    const int type = productType(modem.currentCapabilities);
    if (type >= 0)
        put("DevSrv_GetProductType", {{QStringLiteral("type"), type}});
    if (!modem.manufacturer.isEmpty())
        put("DevSrv_GetCustomizeName", {{QStringLiteral("name"), modem.manufacturer}});
    if (!modem.revision.isEmpty() || !modem.hardwareRevision.isEmpty()) {
        QJsonObject firmware;
        insertText(&firmware, "firmware", modem.revision);
        insertText(&firmware, "hardware", modem.hardwareRevision);
        put("DevSrv_GetFirmwareVersion", firmware);
    }
    // A CDMA-only modem's equipment identifier is its ESN or MEID, not an IMEI.
    if (!modem.equipmentIdentifier.isEmpty() && type != 1)
        put("DevSrv_GetImeiInfo", {{QStringLiteral("imei"), modem.equipmentIdentifier}});
    if (!modem.model.isEmpty())
        put("DevSrv_GetDeviceName", {{QStringLiteral("name"), modem.model}});
    if (modem.hasCdma && (!modem.esn.isEmpty() || !modem.meid.isEmpty())) {
        QJsonObject esn;
        insertText(&esn, "esn", modem.esn);
        insertText(&esn, "meid", modem.meid);
        put("DevSrv_GetESN", esn);
    }
    const int port = portNumber(modem.primaryPort);
    if (port >= 0)
        put("DevSrv_GetPortInfo", {{QStringLiteral("port"), port}, {QStringLiteral("text"), modem.primaryPort}});
    const int pin = pinState(modem.unlockRequired);
    if (pin >= 0)
        put("DevSrv_GetPinStatus", {{QStringLiteral("state"), pin}});
    if (modem.hasSim)
        put("DevSrv_GetSimStatus", {{QStringLiteral("state"), 1}});
    if (modem.hasSim && !modem.imsi.isEmpty())
        put("DevSrv_GetImsiInfo", {{QStringLiteral("imsi"), modem.imsi}});
    if (modem.hasSim && !modem.simIdentifier.isEmpty())
        put("NetSrv_GetEFFile", {{QStringLiteral("iccid"), modem.simIdentifier}});
    if (!modem.ownNumbers.isEmpty()) {
        // The count, the index of the entry to read and the count of entries to read.
        const int count = modem.ownNumbers.size();
        put("DevSrv_GetUserNumMemAbility", {{QStringLiteral("values"), QJsonArray{count, 1, count, 0, 0}}});
        put("DevSrv_ReadUserNumItem", {{QStringLiteral("number"), modem.ownNumbers.first()}});
    }

    if (modem.hasSignal) {
        for (const SignalValues *radio : radiosInUse(modem)) {
            if (known(radio->rssi)) {
                put("NetSrv_GetRowRSSI", {{QStringLiteral("rssi"), rssiLevel(radio->rssi)},
                                          {QStringLiteral("ber"), berLevel(radio->errorRate)}});
                break;
            }
        }
        if (known(modem.umts.rscp) && known(modem.umts.ecio))
            put("NetSrv_GetSignalQuality", {{QStringLiteral("rscp"), rounded(modem.umts.rscp)},
                                            {QStringLiteral("ecio"), rounded(modem.umts.ecio)}});
        if (known(modem.lte.rsrp) && known(modem.lte.rsrq))
            put("NetSrv_GetLteSignalQuality",
                {{QStringLiteral("rsrp"), rounded(modem.lte.rsrp)}, {QStringLiteral("rsrq"), rounded(modem.lte.rsrq)}});
    }

    if (modem.has3gpp) {
        put("NetSrv_GetCSRegState", registration(modem, modes.circuitSwitched, false));
        put("NetSrv_GetPSRegState", registration(modem, modes.packetSwitched, true));
        put("NetSrv_SetCSRegReport", {});
        put("NetSrv_SetPSRegReport", {});
        // ModemManager does not tell the selection mode: the entry has no "mode".
        QJsonObject plmn;
        const int act = accessTechnology(modem.accessTechnologies);
        if (act >= 0)
            plmn.insert(QStringLiteral("act"), act);
        insertText(&plmn, "long", modem.operatorName);
        if (!plmn.isEmpty())
            put("NetSrv_GetCurPlmn", plmn);
        const int attached = packetState(modem.packetServiceState);
        if (attached >= 0)
            put("NetSrv_GetPSState", {{QStringLiteral("state"), attached}});
    }
    if (modem.hasConnectedBearer && !modem.ipAddress.isEmpty())
        put("NetSrv_GetIPAddress", {{QStringLiteral("address"), modem.ipAddress}});
    if (modem.hasConnectedBearer && !modem.dns.isEmpty())
        put("NetSrv_GetDNS", {{QStringLiteral("address"), modem.dns.first()}});
    if (modem.hasMessaging)
        put("SMSSrv_SMSRecordSetGetRecordCount",
            {{QStringLiteral("count"),
              QJsonObject{{QStringLiteral("1"), modem.messagesOnSim}, {QStringLiteral("2"), modem.messagesOnDevice}}}});

    p.insert(QStringLiteral("host"), hostSection(modem));
    return p;
}

}
}
