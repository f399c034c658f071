// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProfileBuilder.h"

#include "ProfileSchema.h"

#include <QJsonArray>

namespace Schema {

namespace {

// Gathers readings into two JSON objects, one keyed by function name and one for the host values,
// and joins them in profile(). The calls named after a reading build a whole entry and hand it to
// put, which replaces what stood under that key; set and clear instead read the entry, change one
// field and write it back. So a whole-entry call made after a set on the same function drops the
// field set before, while a set made afterwards keeps the entry's other fields. The setters return
// the builder, so calls can be chained.
template <typename T>
void insertIf(QJsonObject *entry, const char *field, const std::optional<T> &value)
{
    // Tests whether a value is held, not what it is: a held 0 or an empty text is still written,
    // and only nullopt leaves the field out.
    if (value)
        entry->insert(QLatin1String(field), *value);
}

QJsonObject one(const char *field, const QJsonValue &value)
{
    return {{QLatin1String(field), value}};
}

} // namespace

// Replaces the entry whole and never merges. A caller that means to keep the other fields must
// read them first, as set does. An empty entry is stored too, and its key then counts as present.
ProfileBuilder &ProfileBuilder::put(const char *key, const QJsonObject &entry)
{
    m_profile.insert(QLatin1String(key), entry);
    return *this;
}

ProfileBuilder &ProfileBuilder::set(ValueId id, double value)
{
    const ValueRow &r = row(id);
    const std::optional<double> held = profileValue(r, value);
    // Without a number to write, the profile stays as it was, an earlier value included; this path
    // does not clear.
    if (!held)
        return *this;
    // An absent key reads as an empty object, so the first value of a function starts its entry,
    // and later values whose rows share the key join it.
    QJsonObject entry = m_profile.value(QLatin1String(r.key)).toObject();
    entry.insert(QLatin1String(r.field), *held);
    return put(r.key, entry);
}

ProfileBuilder &ProfileBuilder::set(ValueId id, const std::optional<double> &value)
{
    // A reading that has gone missing is removed, so the last known one does not linger in the
    // profile. The dereferenced value is a plain double and picks the numeric overload, so this
    // does not call itself.
    return value ? set(id, *value) : clear(id);
}

ProfileBuilder &ProfileBuilder::set(ValueId id, const QString &text)
{
    const ValueRow &r = row(id);
    // Only rows of kind Text take a string here. For another kind, Utf16 included, the call
    // changes nothing.
    if (r.kind != FieldKind::Text)
        return *this;
    QJsonObject entry = m_profile.value(QLatin1String(r.key)).toObject();
    entry.insert(QLatin1String(r.field), text);
    return put(r.key, entry);
}

ProfileBuilder &ProfileBuilder::clear(ValueId id)
{
    const ValueRow &r = row(id);
    const QLatin1String key(r.key);
    if (!m_profile.contains(key))
        return *this;
    QJsonObject entry = m_profile.value(key).toObject();
    entry.remove(QLatin1String(r.field));
    // Storing the entry without fields would leave the function present, with result 0 and no
    // values; taking the key out makes it absent.
    if (entry.isEmpty())
        m_profile.remove(key);
    else
        m_profile.insert(key, entry);
    return *this;
}

ProfileBuilder &ProfileBuilder::devStatus(int status)
{
    return put(Key::DevSrv_GetDevStatus, one(Field::status, status));
}

ProfileBuilder &ProfileBuilder::productType(int type)
{
    return put(Key::DevSrv_GetProductType, one(Field::type, type));
}

ProfileBuilder &ProfileBuilder::customizeName(const QString &name)
{
    return put(Key::DevSrv_GetCustomizeName, one(Field::name, name));
}

ProfileBuilder &ProfileBuilder::firmwareVersion(const Text &firmware, const Text &hardware)
{
    // With both values left out an empty entry is still stored, so the function is present without
    // values; esn does the same. nrRegistration and currentPlmn store nothing in that case.
    QJsonObject entry;
    insertIf(&entry, Field::firmware, firmware);
    insertIf(&entry, Field::hardware, hardware);
    return put(Key::DevSrv_GetFirmwareVersion, entry);
}

ProfileBuilder &ProfileBuilder::imei(const QString &imei)
{
    return put(Key::DevSrv_GetImeiInfo, one(Field::imei, imei));
}

ProfileBuilder &ProfileBuilder::deviceName(const QString &name)
{
    return put(Key::DevSrv_GetDeviceName, one(Field::name, name));
}

ProfileBuilder &ProfileBuilder::esn(const Text &esn, const Text &meid)
{
    QJsonObject entry;
    insertIf(&entry, Field::esn, esn);
    insertIf(&entry, Field::meid, meid);
    return put(Key::DevSrv_GetESN, entry);
}

ProfileBuilder &ProfileBuilder::portInfo(int port, const QString &text)
{
    return put(Key::DevSrv_GetPortInfo, {{QLatin1String(Field::port), port}, {QLatin1String(Field::text), text}});
}

ProfileBuilder &ProfileBuilder::pinStatus(int state)
{
    return put(Key::DevSrv_GetPinStatus, one(Field::state, state));
}

ProfileBuilder &ProfileBuilder::simStatus(int state)
{
    return put(Key::DevSrv_GetSimStatus, one(Field::state, state));
}

ProfileBuilder &ProfileBuilder::imsi(const QString &imsi)
{
    return put(Key::DevSrv_GetImsiInfo, one(Field::imsi, imsi));
}

ProfileBuilder &ProfileBuilder::iccid(const QString &iccid)
{
    return put(Key::NetSrv_GetEFFile, one(Field::iccid, iccid));
}

ProfileBuilder &ProfileBuilder::userNumMemAbility(int v1, int v2, int v3, int v4, int v5)
{
    // The five numbers are told apart only by their place in the array, so their order is part of
    // the format.
    return put(Key::DevSrv_GetUserNumMemAbility, one(Field::values, QJsonArray{v1, v2, v3, v4, v5}));
}

ProfileBuilder &ProfileBuilder::userNumber(const QString &number)
{
    return put(Key::DevSrv_ReadUserNumItem, one(Field::number, number));
}

ProfileBuilder &ProfileBuilder::smsCentreNumber(const QString &number)
{
    return put(Key::SMSSrv_GetSMSCentreNumber, one(Field::number, number));
}

ProfileBuilder &ProfileBuilder::messageCounts(const QMap<int, int> &counts)
{
    QJsonObject map;
    // JSON keys are text, so storageKey spells the number the way checkStorageMap demands: counts
    // of 5 for storage 1 and 0 for storage 2 give {"1": 5, "2": 0}. An empty map still stores the
    // entry, with an empty object in it.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        map.insert(storageKey(it.key()), it.value());
    return put(Key::SMSSrv_SMSRecordSetGetRecordCount, one(Field::count, map));
}

ProfileBuilder &ProfileBuilder::messageInfo(const QMap<int, std::pair<int, int>> &info)
{
    QJsonObject map;
    // The pair's order becomes the array's order: storage 1 with (50, 12) gives "1": [50, 12], a
    // total of 50 with 12 used.
    for (auto it = info.begin(); it != info.end(); ++it)
        map.insert(storageKey(it.key()), QJsonArray{it.value().first, it.value().second});
    return put(Key::SMSSrv_GetRecordInfo, one(Field::info, map));
}

ProfileBuilder &ProfileBuilder::simPhonebook(int used, int total)
{
    return put(Key::PBSrv_PBGetMemAbility, {{QLatin1String(Field::used), used}, {QLatin1String(Field::total), total}});
}

ProfileBuilder &ProfileBuilder::devicePhonebook(int size, int capacity)
{
    // Size and capacity are answers of two functions, so one call fills two entries.
    put(Key::PBSrv_GetSize, one(Field::size, size));
    return put(Key::PBSrv_GetCapacity, one(Field::capacity, capacity));
}

ProfileBuilder &ProfileBuilder::callbackRegistrations()
{
    // Being present is what counts here: an entry without a result field reads as result 0 in
    // resultOf.
    for (const char *key : {Key::DevSrv_RegisterDevMgrCallback, Key::DevSrv_RegisterDevInitEventCallback,
                            Key::DevSrv_UnRegisterDevMgrCallback, Key::DevSrv_UnRegisterDevInitEventCallback})
        put(key, QJsonObject());
    return *this;
}

ProfileBuilder &ProfileBuilder::regReportSetters()
{
    put(Key::NetSrv_SetCSRegReport, QJsonObject());
    return put(Key::NetSrv_SetPSRegReport, QJsonObject());
}

ProfileBuilder &ProfileBuilder::rowRssi(int rssi, int ber)
{
    return put(Key::NetSrv_GetRowRSSI, {{QLatin1String(Field::rssi), rssi}, {QLatin1String(Field::ber), ber}});
}

ProfileBuilder &ProfileBuilder::umtsSignal(int rscp, int ecio)
{
    return put(Key::NetSrv_GetSignalQuality, {{QLatin1String(Field::rscp), rscp}, {QLatin1String(Field::ecio), ecio}});
}

ProfileBuilder &ProfileBuilder::lteSignal(int rsrp, int rsrq)
{
    return put(Key::NetSrv_GetLteSignalQuality,
               {{QLatin1String(Field::rsrp), rsrp}, {QLatin1String(Field::rsrq), rsrq}});
}

ProfileBuilder &ProfileBuilder::nrRegistration(const Int &status, const std::optional<quint32> &tac,
                                               const std::optional<quint64> &cellId)
{
    QJsonObject entry;
    insertIf(&entry, Field::status, status);
    // QJsonValue has no constructor for unsigned integers, so the value goes in as qint64. A
    // 36-bit cell identity fits, and stays below the 53 bits a JSON number holds exactly.
    if (tac)
        entry.insert(QLatin1String(Field::tac), qint64(*tac));
    if (cellId)
        entry.insert(QLatin1String(Field::nci), qint64(*cellId));
    // Nothing given means no write at all, so an entry from an earlier call stays. One given value
    // is enough to replace that entry whole, dropping the fields left out this time.
    return entry.isEmpty() ? *this : put(Key::NetSrv_GetNrRegState, entry);
}

ProfileBuilder &ProfileBuilder::registration(const char *key, int mode, const Int &status, const Text &lac,
                                             const Text &ci)
{
    // The mode is written unconditionally, so this entry is never empty and the function is
    // present even when status, lac and ci are all left out.
    QJsonObject entry = one(Field::mode, mode);
    insertIf(&entry, Field::status, status);
    insertIf(&entry, Field::lac, lac);
    insertIf(&entry, Field::ci, ci);
    return put(key, entry);
}

ProfileBuilder &ProfileBuilder::csRegistration(int mode, const Int &status, const Text &lac, const Text &ci)
{
    return registration(Key::NetSrv_GetCSRegState, mode, status, lac, ci);
}

ProfileBuilder &ProfileBuilder::psRegistration(int mode, const Int &status, const Text &lac, const Text &ci)
{
    return registration(Key::NetSrv_GetPSRegState, mode, status, lac, ci);
}

ProfileBuilder &ProfileBuilder::currentPlmn(const Int &mode, const Int &act, const Text &longName,
                                            const Text &shortName)
{
    QJsonObject entry;
    insertIf(&entry, Field::mode, mode);
    insertIf(&entry, Field::act, act);
    insertIf(&entry, Field::longName, longName);
    insertIf(&entry, Field::shortName, shortName);
    return entry.isEmpty() ? *this : put(Key::NetSrv_GetCurPlmn, entry);
}

ProfileBuilder &ProfileBuilder::psState(int state)
{
    return put(Key::NetSrv_GetPSState, one(Field::state, state));
}

ProfileBuilder &ProfileBuilder::ipAddress(const QString &address)
{
    return put(Key::NetSrv_GetIPAddress, one(Field::address, address));
}

ProfileBuilder &ProfileBuilder::dns(const QString &address)
{
    return put(Key::NetSrv_GetDNS, one(Field::address, address));
}

ProfileBuilder &ProfileBuilder::networkName(const QString &name)
{
    // Host values are kept apart from the function entries until profile() joins them; a later
    // call overwrites the earlier value, and clear does not reach them.
    m_host.insert(QLatin1String(Host::networkName), name);
    return *this;
}

ProfileBuilder &ProfileBuilder::networkType(const QString &type)
{
    m_host.insert(QLatin1String(Host::networkType), type);
    return *this;
}

ProfileBuilder &ProfileBuilder::lte(bool onLte)
{
    m_host.insert(QLatin1String(Host::lte), onLte);
    return *this;
}

ProfileBuilder &ProfileBuilder::apn(const QString &apn)
{
    m_host.insert(QLatin1String(Host::apn), apn);
    return *this;
}

ProfileBuilder &ProfileBuilder::profileName(const QString &name)
{
    m_host.insert(QLatin1String(Host::profileName), name);
    return *this;
}

QJsonObject ProfileBuilder::profile() const
{
    // Works on a copy, so the builder can go on being filled and asked again, and m_profile never
    // holds the host key itself.
    QJsonObject p = m_profile;
    if (!m_host.isEmpty())
        p.insert(QLatin1String(Top::host), m_host);
    return p;
}

} // namespace Schema
