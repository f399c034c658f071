// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtCommand.h"
#include "AtParsers.h"
#include "AtValueTable.h"
#include "RadioTechnology.h"

namespace Sim {

namespace {

using At::isRegistered;

// The registration state one of +CREG/+CGREG/+CEREG reports.
struct Registration
{
    // True when the profile holds the function's entry with result 0. While it is false, state
    // keeps its defaults and must not be reported as a registration.
    bool answers = false;
    // Tells an entry that failed from one the profile lacks; the read command picks its error code
    // by it.
    bool present = false;
    At::Registration state; // mode unused: the report mode is the modem's setting

    // Compares what a report would show. The present flag is left out because it matters just for
    // the choice of an error code, and hasLocation because it follows from the other values.
    bool operator==(const Registration &o) const
    {
        const At::Registration &a = state, &b = o.state;
        return answers == o.answers && a.status == b.status && a.lac == b.lac && a.ci == b.ci && a.act == b.act;
    }
};

// Chooses the profile entry a registration is read from. Gprs and Eps share the packet-switched
// entry; registration() tells them apart by the access technology.
enum class RegKind { Cs, Gprs, Eps, Nr5gs };

// +C5GREG: the profile's NR registration; its numbers as 27.007 writes them, hexadecimal, the
// tracking area code in 3 bytes and the NR cell identity in 36 bits.
Registration nrRegistration(const AtCall &c, Registration r)
{
    // Called by registration() once the NR entry is known to answer, so the values can be read
    // without checking the result again.
    const char *key = Key::NetSrv_GetNrRegState;
    At::Registration &s = r.state;
    s.status = c.integer(key, Field::status);
    // The location needs both numbers. With just one of them lac and ci stay empty, so half a
    // location is never formatted.
    if (c.has(key, Field::tac) && c.has(key, Field::nci)) {
        const QJsonObject entry = c.entry(key);
        const auto hex = [&](const char *field, At::ReplyValue value) {
            // A cell identity of 36 bits does not fit an int, but a double holds it exactly (up to
            // 53 bits), so the JSON number is read as a double and then widened. The reply row is
            // dereferenced unchecked: the table must keep Area and Cell rows for C5greg.
            return At::hexText(quint64(entry.value(QLatin1String(field)).toDouble()),
                               *At::replyField(At::Reply::C5greg, value));
        };
        s.lac = hex(Field::tac, At::ReplyValue::Area);
        s.ci = hex(Field::nci, At::ReplyValue::Cell);
        s.hasLocation = true;
    }
    // The current network's technology is taken over just when it is an NR one. The fallback -1
    // keeps an entry without act from being read as technology 0.
    if (c.answers(Key::NetSrv_GetCurPlmn) && Radio::isNr(c.integer(Key::NetSrv_GetCurPlmn, Field::act, -1)))
        s.act = c.integer(Key::NetSrv_GetCurPlmn, Field::act);
    return r;
}

// Reads one registration from a profile, without a command being answered. That lets
// registrationReports() apply the same rules to an older and a newer profile as the read commands
// do to the present one.
Registration registration(const QJsonObject &profile, RegKind kind)
{
    const char *key = kind == RegKind::Cs      ? Key::NetSrv_GetCSRegState
                      : kind == RegKind::Nr5gs ? Key::NetSrv_GetNrRegState
                                               : Key::NetSrv_GetPSRegState;
    // AtCall is used here for its profile accessors alone. It holds references, so the scratch
    // settings and reply have to live as long as the call, and what they contain is dropped.
    AtSettings scratch;
    AtReply unused;
    const AtCall c{profile, scratch, unused, QByteArray(), AtCall::Read, {}};
    Registration r;
    r.present = c.present(key);
    r.answers = c.answers(key);
    if (!r.answers)
        return r;
    if (kind == RegKind::Nr5gs)
        return nrRegistration(c, r);
    At::Registration &s = r.state;
    s.status = c.integer(key, Field::status);
    s.lac = QString::fromUtf8(c.text(key, Field::lac));
    s.ci = QString::fromUtf8(c.text(key, Field::ci));
    // Either value is enough for a location here, unlike the NR registration, which wants both.
    s.hasLocation = !s.lac.isEmpty() || !s.ci.isEmpty();
    if (c.answers(Key::NetSrv_GetCurPlmn) && c.has(Key::NetSrv_GetCurPlmn, Field::act))
        s.act = c.integer(Key::NetSrv_GetCurPlmn, Field::act);
    // A modem reports its EPS registration only on an E-UTRAN cell, its GPRS one elsewhere; on
    // NR standalone only its 5G registration (the profile's rows then are that one's).
    const int product = c.integer(Key::DevSrv_GetProductType, Field::type, Radio::ProductUnknown);
    // The check on the NR entry matters: without an NR registration to show instead, the other
    // registrations are kept even on a standalone cell.
    const bool nrStandalone = Radio::technologyOf(product, s.act) == Radio::Technology::NrSa
                              && c.answers(Key::NetSrv_GetNrRegState);
    // Clears the status to 0 but leaves answers true, so the command still replies "not
    // registered" instead of failing. The technology is kept. Nr5gs has returned above and is not
    // affected.
    if ((kind == RegKind::Eps && !Radio::isEutran(s.act)) || nrStandalone)
        s = At::Registration{0, 0, QString(), QString(), s.act, false};
    return r;
}

// "stat[,"lac","ci"[,act]]": the location only in report mode 2.
QByteArray registrationFields(const Registration &r, int mode)
{
    return At::formatRegistration(r.state, mode == 2);
}

// What differs between the four registration commands, so that one handler can serve them all.
struct RegCommand
{
    RegKind kind;
    // Points to the settings member holding this command's report mode. Each command has its own,
    // so +CREG=2 leaves +CGREG as it was.
    int AtSettings::*mode;
    // The profile function that has to answer before a new mode is accepted.
    const char *setKey;
};

// The returned handler keeps its own copy of command, because it stays in the command table after
// this function has returned.
AtHandler registrationCommand(RegCommand command)
{
    return [=](AtCall &c) {
        switch (c.kind) {
        case AtCall::Test:
            c.reply.line(c.name + ": (0-2)");
            return;
        case AtCall::Read: {
            const Registration r = registration(c.profile, command.kind);
            if (!r.answers) {
                // The same choice of code as AtCall::require() makes, written out here because the
                // registration has already been read.
                c.reply.cme(r.present ? int(At::CmeUnknown) : int(At::CmeNotSupported));
                return;
            }
            // The mode goes into the reply and also decides its length: with mode 2 the location
            // may follow the status, with mode 0 or 1 it does not.
            const int mode = c.settings.*command.mode;
            c.reply.line(c.name + ": " + number(mode) + ',' + registrationFields(r, mode));
            return;
        }
        case AtCall::Set: {
            // A missing or non-numeric argument comes back as -1 and is refused with the values
            // out of range.
            const int mode = c.arg(0);
            if (mode < 0 || mode > 2) {
                c.reply.cme(At::CmeIncorrectParameters);
                return;
            }
            // On failure require() has already written the error, and the old mode stays in force.
            if (c.require(command.setKey))
                c.settings.*command.mode = mode;
            return;
        }
        case AtCall::Action:
            c.reply.error();
        }
    };
}

// Eps needs no check of its own: it reads the same entry as Gprs and is cleared in every case
// where Gprs is, so it cannot be registered alone.
bool anyRegistered(const QJsonObject &profile)
{
    return isRegistered(registration(profile, RegKind::Cs).state.status)
           || isRegistered(registration(profile, RegKind::Gprs).state.status)
           || isRegistered(registration(profile, RegKind::Nr5gs).state.status);
}

// The operator in +COPS format 2: MCC and MNC, the IMSI's first five digits.
QByteArray numericOperator(const AtCall &c)
{
    // An IMSI of 001010123456789 gives "00101". Without an IMSI the result is empty, which makes
    // +COPS? leave the operator out.
    if (!c.answers(Key::DevSrv_GetImsiInfo))
        return QByteArray();
    return c.text(Key::DevSrv_GetImsiInfo, Field::imsi).left(5);
}

// The network comes from the profile and cannot be changed here; the one thing a client can set is
// the format in which +COPS? names the operator.
void cops(AtCall &c)
{
    const char *key = Key::NetSrv_GetCurPlmn;
    if (c.kind == AtCall::Test) {
        if (!c.require(key))
            return;
        // The list holds a single network, the current one, which status 2 stands for. Its
        // technology is added just when the profile has it.
        QByteArray network = "(2," + quoted(c.text(key, Field::longName)) + ',' + quoted(c.text(key, Field::shortName))
                             + ',' + quoted(numericOperator(c));
        if (c.has(key, Field::act))
            network += ',' + number(c.integer(key, Field::act));
        c.reply.line(c.name + ": " + network + "),,(0-4),(0-2)");
        return;
    }
    if (c.kind == AtCall::Set) {
        const int mode = c.arg(0);
        // Mode 3 sets the name format alone and is remembered for later reads; a missing format is
        // refused as -1. Mode 0, automatic selection, is accepted and changes nothing.
        if (mode == 3) {
            const int format = c.arg(1);
            if (format < 0 || format > 2)
                c.reply.cme(At::CmeIncorrectParameters);
            else
                c.settings.copsFormat = format;
        } else if (mode != 0) {
            // Manual selection and deregistration would change the network the profile describes.
            c.reply.cme(At::CmeNotAllowed);
        }
        return;
    }
    if (c.kind != AtCall::Read) {
        c.reply.error();
        return;
    }
    if (!c.require(key))
        return;
    QByteArray line = c.name + ": " + number(c.integer(key, Field::mode));
    QByteArray name;
    // Without a registration the reply ends after the mode, as in "+COPS: 0", even if the profile
    // still names a network.
    if (anyRegistered(c.profile)) {
        if (c.settings.copsFormat == 0)
            name = c.text(key, Field::longName);
        else if (c.settings.copsFormat == 1)
            name = c.text(key, Field::shortName);
        else
            name = numericOperator(c);
    }
    // The fields are positional, so format, name and technology are left out together when the
    // name is empty. With format 2 and technology 7 a full line reads +COPS: 0,2,"00101",7.
    if (!name.isEmpty()) {
        line += ',' + number(c.settings.copsFormat) + ',' + quoted(name);
        if (c.has(key, Field::act))
            line += ',' + number(c.integer(key, Field::act));
    }
    c.reply.line(line);
}

// The rows of a reply that this modem answers: every group of +CESQ whose entries the profile
// has (the first always; a modem with an NR leg answers Release 15's form).
QList<const At::ReplyField *> answeredFields(const AtCall &c, At::Reply reply)
{
    // Needs two passes over the table: one entry that answers brings in its whole group, including
    // rows that stand before it, so the groups must be known before rows are collected. The rows
    // keep the table's order, which is the order of the fields in the reply.
    QList<const At::ReplyField *> rows;
    QMap<int, bool> groupAnswered{{0, true}};
    for (const At::ReplyField *row = At::replyFieldsBegin(); row != At::replyFieldsEnd(); ++row) {
        // Rows without a target can never switch a group on, but they are answered along with it.
        // The entry has to answer; whether it has the row's field is checked in valueFields().
        if (row->reply == reply && row->target && c.answers(Schema::row(*row->target).key))
            groupAnswered[row->group] = true;
    }
    for (const At::ReplyField *row = At::replyFieldsBegin(); row != At::replyFieldsEnd(); ++row) {
        if (row->reply == reply && groupAnswered.value(row->group))
            rows.append(row);
    }
    return rows;
}

// Each field as the AT source's table reads it back: the index the profile's value falls in,
// the unknown code when the profile lacks it.
QByteArray valueFields(const AtCall &c, At::Reply reply)
{
    QByteArrayList fields;
    for (const At::ReplyField *row : answeredFields(c, reply)) {
        // Starting from the unknown code keeps the field in place when its value is missing;
        // dropping it would shift the fields after it.
        int index = row->unknown;
        if (row->target) {
            const Schema::ValueRow &value = Schema::row(*row->target);
            if (c.answers(value.key) && c.has(value.key, value.field))
                index = At::indexOfValue(*row, c.entry(value.key).value(QLatin1String(value.field)).toDouble());
        }
        fields.append(number(index));
    }
    return fields.join(',');
}

// "(0-96,255)" per field.
QByteArray valueRanges(const AtCall &c, At::Reply reply)
{
    // Uses the same rows as valueFields(), so the test reply has as many ranges as the command has
    // values.
    QByteArrayList ranges;
    for (const At::ReplyField *row : answeredFields(c, reply))
        ranges.append('(' + number(row->low) + '-' + number(row->high) + ',' + number(row->unknown) + ')');
    return ranges.join(',');
}

// The test reply takes its ranges from the table, while the values come straight from the profile,
// without the conversion +CESQ uses. A profile entry without ber reports 0.
void csq(AtCall &c)
{
    if (c.kind == AtCall::Test) {
        c.reply.line(c.name + ": " + valueRanges(c, At::Reply::Csq));
    } else if (c.kind != AtCall::Action) {
        c.reply.error();
    } else if (c.require(Key::NetSrv_GetRowRSSI)) {
        // As the profile has it, also outside 27.007's range (the AT source then reads nothing).
        c.reply.line(c.name + ": " + number(c.integer(Key::NetSrv_GetRowRSSI, Field::rssi)) + ','
                     + number(c.integer(Key::NetSrv_GetRowRSSI, Field::ber)));
    }
}

// There is no require() here: with no signal values in the profile the first group is still
// answered, with its unknown codes.
void cesq(AtCall &c)
{
    if (c.kind == AtCall::Test)
        c.reply.line(c.name + ": " + valueRanges(c, At::Reply::Cesq));
    else if (c.kind != AtCall::Action)
        c.reply.error();
    else
        c.reply.line(c.name + ": " + valueFields(c, At::Reply::Cesq));
}

void cgatt(AtCall &c)
{
    if (c.kind == AtCall::Test) {
        c.reply.line(c.name + ": (0,1)");
    } else if (c.kind == AtCall::Read) {
        if (!c.require(Key::NetSrv_GetPSState))
            return;
        const int state = c.integer(Key::NetSrv_GetPSState, Field::state);
        // Other numbers in the profile have no +CGATT form and are reported as an unknown error.
        // An entry without a state counts as 0, detached.
        if (state == 0 || state == 1)
            c.reply.line(c.name + ": " + number(state));
        else
            c.reply.cme(At::CmeUnknown);
    } else {
        // Attaching or detaching would change the state the profile describes.
        c.reply.cme(At::CmeNotAllowed);
    }
}

// Only context 1 exists: the one the profile's addresses belong to.
bool contextOne(const AtCall &c)
{
    // The bare command names no context and so means context 1. A read is not accepted, so
    // +CGPADDR? and +CGCONTRDP? end in an incorrect-parameters error.
    return c.kind == AtCall::Action || (c.kind == AtCall::Set && c.arg(0) == 1);
}

void cgpaddr(AtCall &c)
{
    if (c.kind == AtCall::Test) {
        c.reply.line(c.name + ": (1)");
    } else if (!contextOne(c)) {
        c.reply.cme(At::CmeIncorrectParameters);
    } else if (c.require(Key::NetSrv_GetIPAddress)) {
        c.reply.line(c.name + ": 1," + quoted(c.text(Key::NetSrv_GetIPAddress, Field::address)));
    }
}

// Context cid as the modem has it now; false when it is not defined.
bool pdpContext(const AtCall &c, int cid, At::PdpContext *context)
{
    // What a client defined comes first, so it hides the profile's context 1 as well.
    if (c.settings.contexts.contains(cid)) {
        *context = c.settings.contexts.value(cid);
        return true;
    }
    const QJsonObject host = c.profile.value(QLatin1String(Top::host)).toObject();
    // The flag is needed because the profile is read-only: without it context 1 would come back
    // right after +CGDCONT=1 had removed it.
    if (cid != 1 || c.settings.profileContextUndefined || !host.contains(QLatin1String(Host::apn)))
        return false;
    *context = {cid, QStringLiteral("IP"), host.value(QLatin1String(Host::apn)).toString()};
    return true;
}

QByteArray apn(const AtCall &c)
{
    At::PdpContext context;
    return pdpContext(c, 1, &context) ? context.apn.toUtf8() : QByteArray();
}

void cgcontrdp(AtCall &c)
{
    if (c.kind == AtCall::Test) {
        c.reply.line(c.name + ": (1)");
        return;
    }
    if (!contextOne(c)) {
        c.reply.cme(At::CmeIncorrectParameters);
        return;
    }
    const bool address = c.answers(Key::NetSrv_GetIPAddress);
    const bool dns = c.answers(Key::NetSrv_GetDNS);
    if (!address && !dns) {
        // Called for its error reply, not its result: the DNS entry is known not to answer, so
        // this always writes the failure.
        c.require(Key::NetSrv_GetDNS);
        return;
    }
    QByteArray local;
    if (address)
        local = c.text(Key::NetSrv_GetIPAddress, Field::address) + ".255.255.255.0";
    // cid, bearer id, APN, local address and subnet mask, gateway, primary and secondary DNS.
    c.reply.line(c.name + ": 1,5," + quoted(apn(c)) + ',' + quoted(local) + ",\"\","
                 + quoted(dns ? c.text(Key::NetSrv_GetDNS, Field::address) : QByteArray()) + ",\"\"");
}

// The highest context id accepted and listed. The test reply spells out its range "(1-16)" by
// itself, so the two must be changed together.
constexpr int MaxContext = 16;

void cgdcont(AtCall &c)
{
    if (c.kind == AtCall::Test) {
        for (const char *type : {"IP", "IPV6", "IPV4V6"})
            c.reply.line(c.name + ": (1-16)," + quoted(type) + ",,,(0-2),(0-4)");
    } else if (c.kind == AtCall::Read) {
        // Undefined ids are skipped, so the reply has one line per defined context in ascending
        // order, and no line when there is none.
        for (int cid = 1; cid <= MaxContext; ++cid) {
            At::PdpContext context;
            if (!pdpContext(c, cid, &context))
                continue;
            // Only context 1 is active: the profile's address is its address.
            const QByteArray address = cid == 1 && c.answers(Key::NetSrv_GetIPAddress)
                                           ? c.text(Key::NetSrv_GetIPAddress, Field::address)
                                           : QByteArray("0.0.0.0");
            c.reply.line(c.name + ": " + number(cid) + ',' + quoted(context.type.toUtf8()) + ','
                         + quoted(context.apn.toUtf8()) + ',' + quoted(address) + ",0,0");
        }
    } else if (c.kind == AtCall::Set) {
        const int cid = c.arg(0);
        // An argument that is not there yields an empty text. The type is therefore checked just
        // when a second argument was given, which leaves the form with the id alone valid. Lower
        // case is accepted: "ip" is stored as "IP".
        const QByteArray type = c.args.value(1).toUpper();
        if (cid < 1 || cid > MaxContext || (c.args.size() > 1 && type != "IP" && type != "IPV6" && type != "IPV4V6")) {
            c.reply.cme(At::CmeIncorrectParameters);
        } else if (c.args.size() == 1) {
            // +CGDCONT=<cid> undefines the context.
            c.settings.contexts.remove(cid);
            // Removing the stored entry is enough for the other ids; context 1 also has to stop
            // falling back to the profile.
            if (cid == 1)
                c.settings.profileContextUndefined = true;
        } else {
            // The flag for context 1 can stay set, since pdpContext() looks at the stored contexts
            // first. A missing APN is stored as an empty one.
            c.settings.contexts.insert(cid, {cid, QString::fromUtf8(type), QString::fromUtf8(c.args.value(2))});
        }
    } else {
        c.reply.error();
    }
}

// Context 1 counts as active when the profile's IP address entry answers. Activation and the bare
// command are refused.
void cgact(AtCall &c)
{
    if (c.kind == AtCall::Test)
        c.reply.line(c.name + ": (0,1)");
    else if (c.kind == AtCall::Read)
        c.reply.line(c.name + ": 1," + number(c.answers(Key::NetSrv_GetIPAddress) ? 1 : 0));
    else
        c.reply.cme(At::CmeNotAllowed);
}

// +CIND values: battchg (always full), signal 0..5 from the rssi, service, call, roam, smsfull,
// callsetup. +CIEV numbers them from 1.
QList<int> indicators(const QJsonObject &profile)
{
    // The order of the values is shared with the names in the +CIND=? reply and with the numbers
    // in +CIEV, so a change here must be made there too.
    AtSettings scratch;
    AtReply unused;
    const AtCall c{profile, scratch, unused, QByteArray(), AtCall::Read, {}};
    int signal = 0;
    if (c.answers(Key::NetSrv_GetRowRSSI)) {
        const int rssi = c.integer(Key::NetSrv_GetRowRSSI, Field::rssi);
        // Rounds up in steps of six: 0 gives 0, 1 gives 1, 10 gives 2 and 25 gives 5. At 31 the
        // division gives 6, hence the limit. A value outside 0 to 31, such as 99 for unknown,
        // leaves the signal at 0.
        if (rssi >= 0 && rssi <= 31)
            signal = std::min(5, (rssi + 5) / 6);
    }
    const Registration cs = registration(profile, RegKind::Cs);
    const Registration ps = registration(profile, RegKind::Gprs);
    const bool service = isRegistered(cs.state.status) || isRegistered(ps.state.status);
    // Status 5 is "registered, roaming" in 27.007; one of the two domains is enough.
    const bool roaming = cs.state.status == 5 || ps.state.status == 5;
    return {5, signal, int(service), 0, int(roaming), 0, 0};
}

void cind(AtCall &c)
{
    if (c.kind == AtCall::Test) {
        // The names must stand in the order in which indicators() returns the values, because a
        // client matches them by position.
        c.reply.line(c.name
                     + ": (\"battchg\",(0-5)),(\"signal\",(0-5)),(\"service\",(0,1)),(\"call\",(0,1)),"
                       "(\"roam\",(0,1)),(\"smsfull\",(0,1)),(\"callsetup\",(0-3))");
        return;
    }
    if (c.kind != AtCall::Read) {
        c.reply.error();
        return;
    }
    QList<QByteArray> values;
    for (const int value : indicators(c.profile))
        values.append(number(value));
    c.reply.line(c.name + ": " + values.join(','));
}

// +CMER=<mode>,<keyp>,<disp>,<ind>: mode 3 with ind 1 or 2 turns +CIEV reports on.
void cmer(AtCall &c)
{
    if (c.kind == AtCall::Test) {
        c.reply.line(c.name + ": (0,3),(0),(0),(0-2),(0)");
    } else if (c.kind == AtCall::Read) {
        // Just on or off is stored, so reports turned on with ind 2 read back as 1.
        c.reply.line(c.name + ": " + number(c.settings.indicatorEvents ? 3 : 0) + ",0,0,"
                     + number(c.settings.indicatorEvents ? 1 : 0) + ",0");
    } else if (c.kind == AtCall::Set && (c.arg(0) == 0 || c.arg(0) == 3)) {
        // A missing ind counts as 0: +CMER=3 alone turns the reports off, +CMER=3,0,0,1 turns them
        // on. The arguments keyp and disp are not looked at.
        c.settings.indicatorEvents = c.arg(0) == 3 && (c.arg(3, 0) == 1 || c.arg(3, 0) == 2);
    } else {
        c.reply.cme(At::CmeIncorrectParameters);
    }
}

// The level is stored and read back; the other handlers here do not look at it, so +CFUN=0 leaves
// the registration as the profile has it.
void cfun(AtCall &c)
{
    if (c.kind == AtCall::Test) {
        c.reply.line(c.name + ": (0,1,4),(0)");
    } else if (c.kind == AtCall::Read) {
        c.reply.line(c.name + ": " + number(c.settings.cfun));
    } else if (c.kind == AtCall::Set && (c.arg(0) == 0 || c.arg(0) == 1 || c.arg(0) == 4)) {
        c.settings.cfun = c.arg(0);
    } else {
        c.reply.cme(At::CmeIncorrectParameters);
    }
}

// Access technologies selectable with +WS46 (3GPP TS 27.007): 25 is "all 3GPP systems".
void ws46(AtCall &c)
{
    // A set command is accepted without looking at its argument, and a later read still gives 25.
    if (c.kind == AtCall::Test)
        c.reply.line(c.name + ": (12,22,25,28,29,30,31)");
    else if (c.kind == AtCall::Read)
        c.reply.line(c.name + ": 25");
    else if (c.kind != AtCall::Set)
        c.reply.error();
}

}

// Compares two states of the profile under one set of report modes and changes neither.
// Registration lines come first, in the order of the array, then the indicator lines.
QList<QByteArray> registrationReports(const QJsonObject &before, const QJsonObject &now, const AtSettings &settings)
{
    struct Report
    {
        const char *name;
        RegKind kind;
        int mode;
    };
    const Report reports[] = {{"+CREG", RegKind::Cs, settings.creg},
                              {"+CGREG", RegKind::Gprs, settings.cgreg},
                              {"+CEREG", RegKind::Eps, settings.cereg},
                              {"+C5GREG", RegKind::Nr5gs, settings.c5greg}};
    QList<QByteArray> lines;
    for (const Report &report : reports) {
        if (report.mode == 0)
            continue;
        const Registration was = registration(before, report.kind);
        const Registration is = registration(now, report.kind);
        // A function that stops answering causes no report, as there is no state to show. One that
        // starts to answer differs from before and is reported.
        if (!is.answers || was == is)
            continue;
        // Mode 1 reports only a change of the status.
        if (report.mode == 1 && was.answers && was.state.status == is.state.status)
            continue;
        // If just the cell changes, mode 2 gives a line with the new location, while mode 1 has
        // skipped it above.
        lines.append(QByteArray(report.name) + ": " + registrationFields(is, report.mode));
    }
    if (settings.indicatorEvents) {
        const QList<int> was = indicators(before);
        const QList<int> is = indicators(now);
        // Both lists come from indicators() and have the same length, so one index serves both. An
        // rssi going from 10 to 20 moves the signal from 2 to 4 and gives "+CIEV: 2,4".
        for (int i = 0; i < is.size(); ++i) {
            if (was.at(i) != is.at(i))
                lines.append("+CIEV: " + number(i + 1) + ',' + number(is.at(i)));
        }
    }
    return lines;
}

// The keys are the command names with their plus sign, in the form AtCall::name has. A name
// already in the table gets the handler given here.
void addNetworkCommands(AtCommandTable &t)
{
    t.insert("+CREG", registrationCommand({RegKind::Cs, &AtSettings::creg, Key::NetSrv_SetCSRegReport}));
    // This command and the next two depend on the same profile function, so one entry lets all
    // three be set or refuses them all, though each keeps its own mode.
    t.insert("+CGREG", registrationCommand({RegKind::Gprs, &AtSettings::cgreg, Key::NetSrv_SetPSRegReport}));
    t.insert("+CEREG", registrationCommand({RegKind::Eps, &AtSettings::cereg, Key::NetSrv_SetPSRegReport}));
    t.insert("+C5GREG", registrationCommand({RegKind::Nr5gs, &AtSettings::c5greg, Key::NetSrv_SetPSRegReport}));
    t.insert("+COPS", cops);
    t.insert("+CSQ", csq);
    t.insert("+CESQ", cesq);
    t.insert("+CGATT", cgatt);
    t.insert("+CGACT", cgact);
    t.insert("+CGPADDR", cgpaddr);
    t.insert("+CGCONTRDP", cgcontrdp);
    t.insert("+CGDCONT", cgdcont);
    t.insert("+CIND", cind);
    t.insert("+CMER", cmer);
    t.insert("+WS46", ws46);
    t.insert("+CFUN", cfun);
}

} // namespace Sim
