// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtCommandTable.h"

namespace At {

namespace {

// A parser's value when the reply is OK and parses; nullopt otherwise. An OK reply with text
// that does not parse is no reply of this command: outcome.mismatch.
template <typename T, typename Parser>
std::optional<T> checked(const AtResponse &r, Outcome &outcome, Parser parse)
{
    // Value-initialised, so a parser that fails partway never hands out an indeterminate number;
    // the value leaves this function only when parse() returns true.
    T value{};
    if (!r.ok())
        return std::nullopt;
    if (parse(r.body, &value))
        return value;
    // An OK with a blank body counts as "no value" and leaves the conversation in step. Leftover
    // text sets mismatch, which makes CommandQueue::done() return false.
    if (!r.body.trimmed().isEmpty())
        outcome.mismatch = true;
    return std::nullopt;
}

// The tolerant counterpart of checked(): an error, an empty OK and an OK with unreadable text all
// give nullopt, and the walk goes on.
template <typename T, typename Parser>
std::optional<T> parsed(const AtResponse &r, Parser parse)
{
    T value{};
    if (r.ok() && parse(r.body, &value))
        return value;
    return std::nullopt;
}

// The prefix is a template argument so that each instantiation has the two-argument shape
// checked() calls. A string literal cannot be such an argument, hence the named arrays below.
template <const char *Prefix>
bool textIdentity(const QByteArray &body, QString *text)
{
    return parseIdentity(body, Prefix, text);
}
constexpr char kCgmi[] = "+CGMI:";
constexpr char kCgmm[] = "+CGMM:";
constexpr char kCgmr[] = "+CGMR:";

// Identity

void cgmi(const AtResponse &r, ModemState &s, Outcome &o)
{
    // Assigned whatever the outcome, as in the other readers: a failed reply clears the value of
    // an earlier pass instead of leaving a stale one.
    s.manufacturer = checked<QString>(r, o, textIdentity<kCgmi>);
}

void cgmm(const AtResponse &r, ModemState &s, Outcome &o)
{
    s.model = checked<QString>(r, o, textIdentity<kCgmm>);
}

void cgmr(const AtResponse &r, ModemState &s, Outcome &o)
{
    s.revision = checked<QString>(r, o, textIdentity<kCgmr>);
}

void cgsn(const AtResponse &r, ModemState &s, Outcome &o)
{
    s.imei = checked<QString>(r, o, parseImei);
}

void gcap(const AtResponse &r, ModemState &s, Outcome &)
{
    s.productType = parsed<int>(r, parseGcap);
}

void cimi(const AtResponse &r, ModemState &s, Outcome &o)
{
    s.imsi = checked<QString>(r, o, parseImsi);
}

void ccid(const AtResponse &r, ModemState &s, Outcome &o)
{
    s.iccid = checked<QString>(r, o, parseCcid);
}

void crsmIccid(const AtResponse &r, ModemState &s, Outcome &o)
{
    // parsed() rather than checked(), because unreadable text here is a reason to try AT+CCID, not
    // to drop the pass. The follow-up's reader then overwrites iccid and does report a mismatch.
    s.iccid = parsed<QString>(r, parseCrsmIccid);
    if (!s.iccid)
        o.followUps.append({"AT+CCID", ccid, "iccid"});
}

void cnum(const AtResponse &r, ModemState &s, Outcome &)
{
    s.ownNumbers = parsed<QStringList>(r, parseCnum);
}

void csca(const AtResponse &r, ModemState &s, Outcome &)
{
    s.smsc = parsed<QString>(r, parseCsca);
}

void cpms(const AtResponse &r, ModemState &s, Outcome &)
{
    s.messageStorages = parsed<QList<StorageUse>>(r, parseCpms);
}

// Each phone book is read after selecting it; the reply must name the storage selected.
template <std::optional<StorageUse> ModemState::*Into, const char *Storage>
void cpbsRead(const AtResponse &r, ModemState &s, Outcome &)
{
    // The storage name is compared without regard to case. If ME was selected but the reply names
    // "SM", the result is discarded, so one phone book's counts are not filed under the other.
    std::optional<StorageUse> use = parsed<StorageUse>(r, parseCpbs);
    if (use && use->storage.compare(QLatin1String(Storage), Qt::CaseInsensitive) != 0)
        use.reset();
    s.*Into = use;
}

template <std::optional<StorageUse> ModemState::*Into, const char *Storage>
void cpbsSelect(const AtResponse &r, ModemState &s, Outcome &o)
{
    // Cleared before the reply is judged: when the selection fails no read follows, and the counts
    // of an earlier pass would otherwise remain.
    s.*Into = std::nullopt;
    if (r.ok())
        o.followUps.append({"AT+CPBS?", cpbsRead<Into, Storage>, "simPhonebook, devicePhonebook"});
}
constexpr char kMe[] = "ME";
constexpr char kSm[] = "SM";

// State

void cpin(const AtResponse &r, ModemState &s, Outcome &)
{
    s.pinCode = parsed<QString>(r, parseCpin);
    // "+CME ERROR: 14" gives an empty pinCode with simBusy true; any other error gives both empty
    // and false. This relies on the numeric errors set by AT+CMEE=1, since the framer turns a
    // verbose text into code -1.
    s.simBusy = r.result == AtResponse::Result::CmeError && r.errorCode == CmeSimBusy;
}

void csq(const AtResponse &r, ModemState &s, Outcome &)
{
    s.csq = parsed<Csq>(r, parseCsq);
}

void cesq(const AtResponse &r, ModemState &s, Outcome &)
{
    s.cesq = parsed<Cesq>(r, parseCesq);
}

template <std::optional<Registration> ModemState::*Into, Domain D>
void registration(const AtResponse &r, ModemState &s, Outcome &)
{
    // D is a template parameter, so the lambda needs no capture, and each domain gets a plain
    // function that fits the ReplyHandler pointer.
    s.*Into = parsed<Registration>(r, [](const QByteArray &b, Registration *reg) {
        return parseRegistration(b, registrationPrefix(D), reg);
    });
}

// An operator in another format than the one asked for is no name of this kind; so is any
// operator when setting the format failed.
template <std::optional<Cops> ModemState::*Into, int Format, bool FormatSet>
void copsRead(const AtResponse &r, ModemState &s, Outcome &)
{
    std::optional<Cops> cops = parsed<Cops>(r, parseCops);
    // With Format 0, a reply in format 1 loses its operator text, and format becomes -1. The other
    // fields of the reply are kept, so a usable answer is not thrown away for its name alone. A
    // format that is already negative is left as it is.
    if (cops && cops->format >= 0 && (!FormatSet || cops->format != Format)) {
        cops->format = -1;
        cops->oper.clear();
    }
    s.*Into = cops;
}

template <std::optional<Cops> ModemState::*Into, int Format>
void copsFormat(const AtResponse &r, ModemState &s, Outcome &o)
{
    s.*Into = std::nullopt;
    // Queued even when setting the format failed, because the reply has more to give than the
    // name. ReplyHandler is a bare function pointer without room for state, so the outcome of this
    // step travels in the choice of instantiation.
    o.followUps.append({"AT+COPS?", r.ok() ? copsRead<Into, Format, true> : copsRead<Into, Format, false>,
                        "copsLong, copsShort"});
}

void cgatt(const AtResponse &r, ModemState &s, Outcome &)
{
    s.attached = parsed<int>(r, parseCgatt);
}

void cgcontrdp(const AtResponse &r, ModemState &s, Outcome &)
{
    // Reads the context id that cgpaddr() has just stored, so it has to run after that reader. The
    // id lets the parser pick the matching context's lines.
    const int cid = s.address ? s.address->cid : 0;
    s.dns = parsed<QString>(r, [cid](const QByteArray &b, QString *dns) { return parseCgcontrdpDns(b, cid, dns); });
}

void cgpaddr(const AtResponse &r, ModemState &s, Outcome &o)
{
    const std::optional<QList<PdpAddress>> addresses = parsed<QList<PdpAddress>>(r, parseCgpaddr);
    s.address = addresses ? activeAddress(*addresses) : std::nullopt;
    // The DNS text belongs to the address found in an earlier pass. It is dropped here because no
    // AT+CGCONTRDP follows when there is no active address.
    s.dns = std::nullopt;
    if (s.address)
        o.followUps.append({"AT+CGCONTRDP=" + QByteArray::number(s.address->cid), cgcontrdp, "dns"});
}

void cgdcont(const AtResponse &r, ModemState &s, Outcome &)
{
    s.contexts = parsed<QList<PdpContext>>(r, parseCgdcont);
}

} // namespace

const QList<CommandRow> &commandTable()
{
    // clang-format off
    static const QList<CommandRow> table = {
        {Phase::Init, Page::First, {"ATE0", nullptr, ""}},
        {Phase::Init, Page::First, {"AT+CMEE=1", nullptr, ""}},
        {Phase::Init, Page::First, {"AT+CSCS=\"IRA\"", nullptr, ""}},

        {Phase::Identity, Page::First, {"AT+CGMI", cgmi, "manufacturer"}},
        {Phase::Identity, Page::First, {"AT+CGMM", cgmm, "model"}},
        {Phase::Identity, Page::First, {"AT+CGMR", cgmr, "revision"}},
        {Phase::Identity, Page::First, {"AT+CGSN", cgsn, "imei"}},
        {Phase::Identity, Page::First, {"AT+GCAP", gcap, "productType"}},
        {Phase::Identity, Page::Later, {"AT+CIMI", cimi, "imsi"}},
        {Phase::Identity, Page::Later, {"AT+CRSM=176,12258,0,0,10", crsmIccid, "iccid (else AT+CCID)"}},
        {Phase::Identity, Page::Later, {"AT+CNUM", cnum, "ownNumbers"}},
        {Phase::Identity, Page::Later, {"AT+CSCA?", csca, "smsc"}},
        {Phase::Identity, Page::Later, {"AT+CPMS?", cpms, "messageStorages"}},
        // The SIM's phone book is selected last, as modems start.
        {Phase::Identity, Page::Later, {"AT+CPBS=\"ME\"", cpbsSelect<&ModemState::devicePhonebook, kMe>, "devicePhonebook (AT+CPBS?)"}},
        {Phase::Identity, Page::Later, {"AT+CPBS=\"SM\"", cpbsSelect<&ModemState::simPhonebook, kSm>, "simPhonebook (AT+CPBS?)"}},

        {Phase::State, Page::Later, {"AT+CPIN?", cpin, "pinCode, simBusy"}},
        {Phase::State, Page::Later, {"AT+CSQ", csq, "csq"}},
        {Phase::State, Page::Later, {"AT+CESQ", cesq, "cesq"}},
        {Phase::State, Page::Later, {"AT+CREG?", registration<&ModemState::creg, Domain::Cs>, "creg"}},
        {Phase::State, Page::Later, {"AT+CGREG?", registration<&ModemState::cgreg, Domain::Gprs>, "cgreg"}},
        {Phase::State, Page::Later, {"AT+CEREG?", registration<&ModemState::cereg, Domain::Eps>, "cereg"}},
        {Phase::State, Page::Later, {"AT+C5GREG?", registration<&ModemState::c5greg, Domain::Nr5gs>, "c5greg"}},
        {Phase::State, Page::Later, {"AT+COPS=3,0", copsFormat<&ModemState::copsLong, 0>, "copsLong (AT+COPS?)"}},
        {Phase::State, Page::Later, {"AT+COPS=3,1", copsFormat<&ModemState::copsShort, 1>, "copsShort (AT+COPS?)"}},
        {Phase::State, Page::Later, {"AT+CGATT?", cgatt, "attached"}},
        {Phase::State, Page::Later, {"AT+CGPADDR", cgpaddr, "address (AT+CGCONTRDP=<cid>: dns)"}},
        {Phase::State, Page::Later, {"AT+CGDCONT?", cgdcont, "contexts"}},
    };
    // clang-format on
    return table;
}

// Returns copies in table order, so a queue can consume them without touching the shared table.
QList<Command> commandsOf(Phase phase)
{
    QList<Command> commands;
    for (const CommandRow &row : commandTable()) {
        if (row.phase == phase)
            commands.append(row.command);
    }
    return commands;
}

QList<Command> commandsOf(Phase phase, Page page)
{
    QList<Command> commands;
    for (const CommandRow &row : commandTable()) {
        if (row.phase == phase && row.page == page)
            commands.append(row.command);
    }
    return commands;
}

// Without readers, done() accepts any final result for these, so a modem that rejects one of them,
// such as AT+C5GREG, does not stop the pass.
QList<Command> reportModeCommands(int cs, int ps)
{
    return {{"AT+CREG=" + QByteArray::number(cs), nullptr, ""},
            {"AT+CGREG=" + QByteArray::number(ps), nullptr, ""},
            {"AT+CEREG=" + QByteArray::number(ps), nullptr, ""},
            {"AT+C5GREG=" + QByteArray::number(ps), nullptr, ""}};
}

bool CommandQueue::done(const Command &command, const AtResponse &reply, ModemState &state)
{
    // No reader means that even an ERROR reply counts as in step and leaves the state untouched.
    if (!command.read)
        return true;
    // Follow-ups are prepended from last to first to keep their order: A and B before a waiting X
    // go in as B, then A, giving A, B, X. Going in front matters for AT+CPBS?, which must be sent
    // before the next row selects another storage.
    Outcome outcome;
    command.read(reply, state, outcome);
    // In front, in order; the rest of the queue stays where it is.
    for (int i = int(outcome.followUps.size()); i-- > 0;)
        m_commands.prepend(outcome.followUps.at(i));
    return !outcome.mismatch;
}

} // namespace At
