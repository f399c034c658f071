// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtProfile.h"

#include "ProfileBuilder.h"
#include "RadioTechnology.h"
#include "ZemoSdk.h"

#include <algorithm>

namespace At {

namespace {

// The area and cell go together: a reply without a location gives two nullopts, so the builder can
// tell "not reported" from a text that happens to be empty.
void registration(Schema::ProfileBuilder &b, const Registration &reg, bool packetSwitched)
{
    const auto lac = reg.hasLocation ? std::optional<QString>(reg.lac) : std::nullopt;
    const auto ci = reg.hasLocation ? std::optional<QString>(reg.ci) : std::nullopt;
    if (packetSwitched)
        b.psRegistration(reg.mode, reg.status, lac, ci);
    else
        b.csRegistration(reg.mode, reg.status, lac, ci);
}

// Each +CESQ measurement the reply has, in the catalogue's value (the builder puts it on the
// value's grid: a whole-unit record gets the whole-unit rule). A record without valid bits is
// written only whole: a value it lacks would read as a measurement.
void cesqValues(Schema::ProfileBuilder &b, const Cesq &cesq)
{
    // Keys of the records that lack a value. contains() below compares the pointers, not the text,
    // so the values of one record must share the same key pointer.
    QList<const char *> incomplete;
    // Held back until every row has been seen: the value a record lacks may come after one it has,
    // and by then the first would already be written.
    QList<std::pair<Schema::ValueId, double>> known;
    for (const ReplyField *row = replyFieldsBegin(); row != replyFieldsEnd(); ++row) {
        if (row->reply != Reply::Cesq || !isMeasurement(*row) || !row->target || !cesq.has(row->value))
            continue;
        // The value comes in tenths, so -1055 is written as -105.5. An index that stands for no
        // value gives nullopt and marks the whole record as incomplete.
        const std::optional<int> tenths = valueOfIndex(*row, cesq.index(row->value));
        if (tenths)
            known.append({*row->target, *tenths / 10.0});
        else
            incomplete.append(Schema::row(*row->target).key);
    }
    for (const auto &value : known) {
        const Schema::ValueRow &target = Schema::row(value.first);
        // A record with a valid bit takes each known value on its own; one without takes its
        // values only if none of them is missing.
        if (target.validBit || !incomplete.contains(target.key))
            b.set(value.first, value.second);
    }
}

// On NR standalone the modem reports its circuit- and packet-switched registrations as not
// registered; the 5G registration is the one it is on (a modem without one has only its own
// replies). The report mode stays that of the domain's own command.
std::optional<Registration> onNrStandalone(const ModemState &state, const std::optional<Registration> &own)
{
    const int product = state.productType ? *state.productType : Radio::ProductUnknown;
    if (!state.c5greg || Radio::technologyOf(product, accessTechnology(state)) != Radio::Technology::NrSa)
        return own;
    // A copy, so the state keeps its own reply. With +C5GREG mode 2 and +CREG mode 1, the result
    // has the 5G status and location but mode 1; without an own reply the 5G mode stays.
    Registration reg = *state.c5greg;
    if (own)
        reg.mode = own->mode;
    return reg;
}

// The first match, or nullptr. It points into the given list, so it must not outlive or survive a
// change of that list.
const StorageUse *storageNamed(const QList<StorageUse> &storages, const char *name)
{
    for (const StorageUse &s : storages) {
        if (s.storage.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

} // namespace

// A negative act means that reply named no technology, so the short-name reply is asked next; both
// may be missing.
int accessTechnology(const ModemState &state)
{
    if (state.copsLong && state.copsLong->act >= 0)
        return state.copsLong->act;
    if (state.copsShort && state.copsShort->act >= 0)
        return state.copsShort->act;
    return -1;
}

std::optional<Registration> circuitRegistration(const ModemState &state)
{
    return onNrStandalone(state, state.creg);
}

std::optional<Registration> packetRegistration(const ModemState &state)
{
    const int act = accessTechnology(state);
    // A known technology decides alone: on E-UTRAN a missing +CEREG gives nothing, even if +CGREG
    // was answered.
    if (act >= 0)
        return onNrStandalone(state, Radio::isEutran(act) ? state.cereg : state.cgreg);
    // Without a technology, +CEREG wins only if it says registered (1 home, 5 roaming); any other
    // status leaves the answer to +CGREG.
    if (state.cereg && (state.cereg->status == 1 || state.cereg->status == 5))
        return state.cereg;
    return state.cgreg;
}

QString apnOf(const ModemState &state)
{
    if (!state.contexts)
        return QString();
    // Copied because the state is const and the sort puts the lowest cid first for the fallback
    // below.
    QList<PdpContext> contexts = *state.contexts;
    std::sort(contexts.begin(), contexts.end(), [](const PdpContext &a, const PdpContext &b) { return a.cid < b.cid; });
    // An active context without an APN falls through: with cid 1 "internet" and an active cid 5
    // that has none, the result is "internet".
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

QJsonObject buildProfile(const ModemState &s, bool readWhole)
{
    Schema::ProfileBuilder b;
    if (readWhole)
        b.devStatus(3);
    // Written for every profile, even from an empty state, as they depend on no reply; most values
    // below are left out until their reply has come.
    b.callbackRegistrations().regReportSetters();

    // Identity
    if (s.productType)
        b.productType(*s.productType);
    if (s.manufacturer)
        b.customizeName(*s.manufacturer);
    if (s.revision)
        b.firmwareVersion(*s.revision);
    if (s.imei)
        b.imei(*s.imei);
    if (s.model)
        b.deviceName(*s.model);
    if (s.imsi)
        b.imsi(*s.imsi);
    if (s.iccid)
        b.iccid(*s.iccid);
    if (s.applicationPort)
        b.portInfo(s.applicationPort->first, s.applicationPort->second);
    if (s.ownNumbers) {
        const int n = s.ownNumbers->size();
        // Two numbers give 2, 1, 2, 0, 0. An empty list is still an answer and gives zeros without
        // a number, whereas no reply writes neither.
        b.userNumMemAbility(n, n > 0 ? 1 : 0, n, 0, 0);
        if (n > 0)
            b.userNumber(s.ownNumbers->first());
    }
    if (s.smsc)
        b.smsCentreNumber(*s.smsc);
    if (s.messageStorages) {
        QMap<int, int> count;
        QMap<int, std::pair<int, int>> info;
        const std::pair<const char *, int> storages[] = {{"SM", ZEMO_STORAGE_SIM}, {"ME", ZEMO_STORAGE_DEVICE}};
        for (const auto &storage : storages) {
            if (const StorageUse *use = storageNamed(*s.messageStorages, storage.first)) {
                // With 3 of 20 used, the count is 3 and the info pair is 20, 3: the total comes
                // first here, but second in the phonebook calls below.
                count.insert(storage.second, use->used);
                info.insert(storage.second, {use->total, use->used});
            }
        }
        // A reply that names neither storage writes nothing, rather than empty maps.
        if (!count.isEmpty())
            b.messageCounts(count).messageInfo(info);
    }
    if (s.simPhonebook)
        b.simPhonebook(s.simPhonebook->used, s.simPhonebook->total);
    if (s.devicePhonebook)
        b.devicePhonebook(s.devicePhonebook->used, s.devicePhonebook->total);

    // SIM state
    if (s.pinCode)
        b.pinStatus(pinStateForCode(*s.pinCode)).simStatus(1);
    else if (s.simBusy)
        b.pinStatus(0);

    // Radio
    if (s.csq)
        b.set(Schema::ValueId::RssiLevel, s.csq->rssi).set(Schema::ValueId::BerLevel, s.csq->ber);
    // 27.007 has no LTE SINR, so NetSrv_GetLteSinr stays absent.
    if (s.cesq)
        cesqValues(b, *s.cesq);

    // Registration and network
    if (const std::optional<Registration> cs = circuitRegistration(s))
        registration(b, *cs, false);
    if (const std::optional<Registration> ps = packetRegistration(s))
        registration(b, *ps, true);
    if (s.c5greg) {
        b.set(Schema::ValueId::NrStatus, s.c5greg->status);
        // Writes a hexadecimal text as a number, "1A2B" as 6699. Without a location, or if the
        // text does not parse, the value is left out.
        const auto hex = [&](const QString &text, ReplyValue value) {
            const ReplyField &row = *replyField(Reply::C5greg, value);
            const std::optional<quint64> number = s.c5greg->hasLocation ? hexValue(text, row) : std::nullopt;
            if (number && row.target)
                b.set(*row.target, double(*number));
        };
        hex(s.c5greg->lac, ReplyValue::Area);
        hex(s.c5greg->ci, ReplyValue::Cell);
    }
    const int act = accessTechnology(s);
    if (s.copsLong || s.copsShort) {
        // The mode comes from the long-name reply if there is one, but act may come from the short
        // one, when the long has no technology.
        const Cops &cops = s.copsLong ? *s.copsLong : *s.copsShort;
        const auto name = [](const std::optional<Cops> &c) {
            return c && !c->oper.isEmpty() ? std::optional<QString>(c->oper) : std::nullopt;
        };
        b.currentPlmn(cops.mode, act >= 0 ? std::optional<int>(act) : std::nullopt, name(s.copsLong),
                      name(s.copsShort));
    }
    if (s.attached)
        b.psState(*s.attached);
    if (s.address)
        b.ipAddress(s.address->address);
    if (s.dns)
        b.dns(*s.dns);

    // What the host's sibling plug-ins answer
    if (s.copsLong && !s.copsLong->oper.isEmpty())
        b.networkName(s.copsLong->oper);
    const int product = s.productType ? *s.productType : Radio::ProductUnknown;
    const QString type = Radio::networkTypeOf(product, act);
    if (!type.isEmpty())
        b.networkType(type);
    // Written even when product and technology are both unknown, unlike the network type above,
    // which is left out when empty.
    b.lte(Radio::countsAsLte(Radio::technologyOf(product, act)));
    const QString apn = apnOf(s);
    if (!apn.isEmpty())
        b.apn(apn).profileName(apn);
    return b.profile();
}

} // namespace At
