// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtProfile.h"

#include <QJsonArray>

#include <algorithm>

namespace At {

namespace {

QJsonObject registrationEntry(const Registration &reg)
{
    QJsonObject entry{{QStringLiteral("mode"), reg.mode}, {QStringLiteral("status"), reg.status}};
    if (reg.hasLocation) {
        entry.insert(QStringLiteral("lac"), reg.lac);
        entry.insert(QStringLiteral("ci"), reg.ci);
    }
    return entry;
}

const StorageUse *storageNamed(const QList<StorageUse> &storages, const char *name)
{
    for (const StorageUse &s : storages) {
        if (s.storage.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

} // namespace

int accessTechnology(const ModemState &state)
{
    if (state.copsLong && state.copsLong->act >= 0)
        return state.copsLong->act;
    if (state.copsShort && state.copsShort->act >= 0)
        return state.copsShort->act;
    return -1;
}

std::optional<Registration> packetRegistration(const ModemState &state)
{
    const int act = accessTechnology(state);
    if (act >= 0)
        return isEutran(act) ? state.cereg : state.cgreg;
    if (state.cereg && (state.cereg->status == 1 || state.cereg->status == 5))
        return state.cereg;
    return state.cgreg;
}

QString apnOf(const ModemState &state)
{
    if (!state.contexts)
        return QString();
    QList<PdpContext> contexts = *state.contexts;
    std::sort(contexts.begin(), contexts.end(), [](const PdpContext &a, const PdpContext &b) { return a.cid < b.cid; });
    if (state.address) {
        for (const PdpContext &c : contexts) {
            if (c.cid == state.address->cid && !c.apn.isEmpty())
                return c.apn;
        }
    }
    for (const PdpContext &c : contexts) {
        if (!c.apn.isEmpty())
            return c.apn;
    }
    return QString();
}

QJsonObject buildProfile(const ModemState &s)
{
    QJsonObject p;
    const auto put = [&p](const char *key, const QJsonObject &entry) { p.insert(QLatin1String(key), entry); };
    const auto text = [&put](const char *key, const char *field, const std::optional<QString> &value) {
        if (value)
            put(key, {{QLatin1String(field), *value}});
    };

    put("DevSrv_GetDevStatus", {{QStringLiteral("status"), 3}});
    for (const char *key :
         {"DevSrv_RegisterDevMgrCallback", "DevSrv_RegisterDevInitEventCallback", "DevSrv_UnRegisterDevMgrCallback",
          "DevSrv_UnRegisterDevInitEventCallback", "NetSrv_SetCSRegReport", "NetSrv_SetPSRegReport"})
        put(key, QJsonObject());

    // Identity
    if (s.productType)
        put("DevSrv_GetProductType", {{QStringLiteral("type"), *s.productType}});
    text("DevSrv_GetCustomizeName", "name", s.manufacturer);
    text("DevSrv_GetFirmwareVersion", "firmware", s.revision);
    text("DevSrv_GetImeiInfo", "imei", s.imei);
    text("DevSrv_GetDeviceName", "name", s.model);
    text("DevSrv_GetImsiInfo", "imsi", s.imsi);
    text("NetSrv_GetEFFile", "iccid", s.iccid);
    if (s.ownNumbers) {
        const int n = s.ownNumbers->size();
        put("DevSrv_GetUserNumMemAbility", {{QStringLiteral("values"), QJsonArray{n, n > 0 ? 1 : 0, n, 0, 0}}});
        if (n > 0)
            put("DevSrv_ReadUserNumItem", {{QStringLiteral("number"), s.ownNumbers->first()}});
    }
    if (s.smsc)
        put("SMSSrv_GetSMSCentreNumber", {{QStringLiteral("number"), *s.smsc}});
    if (s.messageStorages) {
        QJsonObject count, info;
        const std::pair<const char *, const char *> storages[] = {{"SM", "1"}, {"ME", "2"}};
        for (const auto &storage : storages) {
            if (const StorageUse *use = storageNamed(*s.messageStorages, storage.first)) {
                count.insert(QLatin1String(storage.second), use->used);
                info.insert(QLatin1String(storage.second), QJsonArray{use->total, use->used});
            }
        }
        if (!count.isEmpty()) {
            put("SMSSrv_SMSRecordSetGetRecordCount", {{QStringLiteral("count"), count}});
            put("SMSSrv_GetRecordInfo", {{QStringLiteral("info"), info}});
        }
    }
    if (s.simPhonebook)
        put("PBSrv_PBGetMemAbility",
            {{QStringLiteral("used"), s.simPhonebook->used}, {QStringLiteral("total"), s.simPhonebook->total}});
    if (s.devicePhonebook) {
        put("PBSrv_GetSize", {{QStringLiteral("size"), s.devicePhonebook->used}});
        put("PBSrv_GetCapacity", {{QStringLiteral("capacity"), s.devicePhonebook->total}});
    }

    // SIM state
    if (s.pinCode) {
        put("DevSrv_GetPinStatus", {{QStringLiteral("state"), pinStateForCode(*s.pinCode)}});
        put("DevSrv_GetSimStatus", {{QStringLiteral("state"), 1}});
    } else if (s.simBusy) {
        put("DevSrv_GetPinStatus", {{QStringLiteral("state"), 0}});
    }

    // Radio
    if (s.csq)
        put("NetSrv_GetRowRSSI", {{QStringLiteral("rssi"), s.csq->rssi}, {QStringLiteral("ber"), s.csq->ber}});
    if (s.cesq) {
        const std::optional<int> rscp = rscpDbm(s.cesq->rscp), ecio = ecnoDb(s.cesq->ecno);
        if (rscp && ecio)
            put("NetSrv_GetSignalQuality", {{QStringLiteral("rscp"), *rscp}, {QStringLiteral("ecio"), *ecio}});
        const std::optional<int> rsrp = rsrpDbm(s.cesq->rsrp), rsrq = rsrqDb(s.cesq->rsrq);
        if (rsrp && rsrq)
            put("NetSrv_GetLteSignalQuality", {{QStringLiteral("rsrp"), *rsrp}, {QStringLiteral("rsrq"), *rsrq}});
    }

    // Registration and network
    if (s.creg)
        put("NetSrv_GetCSRegState", registrationEntry(*s.creg));
    if (const std::optional<Registration> ps = packetRegistration(s))
        put("NetSrv_GetPSRegState", registrationEntry(*ps));
    const int act = accessTechnology(s);
    if (s.copsLong || s.copsShort) {
        const Cops &cops = s.copsLong ? *s.copsLong : *s.copsShort;
        QJsonObject entry{{QStringLiteral("mode"), cops.mode}};
        if (act >= 0)
            entry.insert(QStringLiteral("act"), act);
        if (s.copsLong && !s.copsLong->oper.isEmpty())
            entry.insert(QStringLiteral("long"), s.copsLong->oper);
        if (s.copsShort && !s.copsShort->oper.isEmpty())
            entry.insert(QStringLiteral("short"), s.copsShort->oper);
        put("NetSrv_GetCurPlmn", entry);
    }
    if (s.attached)
        put("NetSrv_GetPSState", {{QStringLiteral("state"), *s.attached}});
    if (s.address)
        put("NetSrv_GetIPAddress", {{QStringLiteral("address"), s.address->address}});
    if (s.dns)
        put("NetSrv_GetDNS", {{QStringLiteral("address"), *s.dns}});

    // What the host's sibling plug-ins answer
    QJsonObject host;
    if (s.copsLong && !s.copsLong->oper.isEmpty())
        host.insert(QStringLiteral("networkName"), s.copsLong->oper);
    // The access technology numbers are 3GPP's; a CDMA modem is on a CDMA network whatever
    // it answers there.
    const bool cdma = s.productType && *s.productType == 1;
    const QString type = cdma ? QStringLiteral("CDMA") : networkTypeForAct(act);
    if (!type.isEmpty())
        host.insert(QStringLiteral("networkType"), type);
    host.insert(QStringLiteral("lte"), !cdma && isEutran(act));
    const QString apn = apnOf(s);
    if (!apn.isEmpty()) {
        host.insert(QStringLiteral("apn"), apn);
        host.insert(QStringLiteral("profileName"), apn);
    }
    p.insert(QStringLiteral("host"), host);
    return p;
}

} // namespace At
