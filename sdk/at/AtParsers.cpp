// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtParsers.h"

#include "RadioTechnology.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace At {

namespace {

// The bound for storage counts, which the parsers limit only by what an int can hold.
const int kIntMax = std::numeric_limits<int>::max();

} // namespace

// ---------------------------------------------------------------------------------------------
// Identity

namespace {

// One value line: an optional prefix dropped, blanks trimmed, one pair of quotes removed. A
// quote that opens must close, with nothing after it.
std::optional<std::string_view> valueOfLine(std::string_view line, std::string_view prefix)
{
    // The blanks after the prefix go before the quote check: left in, they would hide the opening
    // quote of +CGSN: "3527..." and the value would be refused.
    if (!prefix.empty() && startsWithNoCase(line, prefix)) {
        line.remove_prefix(prefix.size());
        line = trimmedOf(line);
    }
    if (!line.empty() && line.front() == '"') {
        // A lone quote is both the first and the last character, so the size is checked before two
        // characters are cut off.
        if (line.size() < 2 || line.back() != '"')
            return std::nullopt;
        line.remove_prefix(1);
        line.remove_suffix(1);
        if (line.find('"') != std::string_view::npos)
            return std::nullopt;
    } else if (line.find('"') != std::string_view::npos) {
        return std::nullopt;
    }
    // Blanks inside the quotes go too, so a quoted blank becomes an empty value, not a failed one.
    return trimmedOf(line);
}

// Bytes from 0x80 up fail whether char is signed or not: they are then either negative or above
// 0x7E. An empty text passes, so callers check for that themselves.
bool isPrintableAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Both bounds are inclusive. The range test takes only ASCII digits and does not depend on the
// locale.
bool isDigits(std::string_view text, size_t least, size_t most)
{
    return text.size() >= least && text.size() <= most
           && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view withoutPadding(std::string_view digits)
{
    // Only the end is stripped; an F between digits stays and makes isDigits fail.
    while (!digits.empty() && (digits.back() == 'F' || digits.back() == 'f'))
        digits.remove_suffix(1);
    return digits;
}

// A line's digit identity of least..most digits (after the prefix and the padding).
std::optional<std::string_view> digitValue(std::string_view line, std::string_view prefix, size_t least, size_t most,
                                           bool padded)
{
    std::optional<std::string_view> value = valueOfLine(line, prefix);
    // Padding goes after the quotes, which would otherwise hide it, and before the count: 19
    // digits and one F count as 19, not 20.
    if (value && padded)
        value = withoutPadding(*value);
    if (!value || !isDigits(*value, least, most))
        return std::nullopt;
    return value;
}

// The one line of the body that is a digit identity of least..most digits (after the prefix
// and the padding); false when none is, or two different ones are.
bool digitIdentity(const QByteArray &body, std::string_view prefix, size_t least, size_t most, bool padded,
                   QString *text)
{
    // A view that outlives the callback, so it must point into body and not into something made
    // for one line.
    std::optional<std::string_view> found;
    bool twice = false;
    forEachLine(body, [&](std::string_view line) {
        const std::optional<std::string_view> value = digitValue(line, prefix, least, most, padded);
        // Lines that are no digit identity are passed over, and the same number given twice counts
        // once. A second, different number makes the reply ambiguous and ends the walk.
        if (value && found && *found != *value)
            twice = true;
        else if (value)
            found = value;
        return !twice;
    });
    if (!found || twice)
        return false;
    *text = QString::fromLatin1(found->data(), int(found->size()));
    return true;
}

// Each pair is the least and the most digits, both inclusive; for an ICCID they are counted
// without the padding.
const size_t kImeiDigits[2] = {14, 16};
const size_t kImsiDigits[2] = {6, 15};
const size_t kIccidDigits[2] = {18, 22};

} // namespace

bool parseIdentity(const QByteArray &body, const char *prefix, QString *text)
{
    // The first line with a value decides.
    bool parsed = false;
    forEachLine(body, [&](std::string_view line) {
        const std::optional<std::string_view> value = valueOfLine(line, prefix);
        // An empty value moves on to the next line. Any other line ends the walk, so one with
        // stray quotes, too much text or unprintable bytes fails the reply even if a good line
        // follows.
        if (value && value->empty())
            return true;
        if (value && value->size() <= size_t(kMaxIdentityText) && isPrintableAscii(*value)) {
            *text = QString::fromLatin1(value->data(), int(value->size()));
            parsed = true;
        }
        return false;
    });
    return parsed;
}

bool parseImei(const QByteArray &body, QString *imei)
{
    // No padding is allowed here, so a trailing F makes the number fail.
    return digitIdentity(body, "+CGSN:", kImeiDigits[0], kImeiDigits[1], false, imei);
}

bool parseImsi(const QByteArray &body, QString *imsi)
{
    return digitIdentity(body, "+CIMI:", kImsiDigits[0], kImsiDigits[1], false, imsi);
}

bool parseGcap(const QByteArray &body, int *productType)
{
    const Fields fields = fieldsOf(body, "+GCAP:");
    bool threeGpp = false;
    bool cdma = false;
    for (const Field &field : fields) {
        // Upper case makes the match independent of the modem's spelling, and matching the start
        // lets suffixes through: "+cis707-a" counts as "+CIS707".
        const QString cap = field.text.toUpper();
        if (cap.startsWith(QLatin1String("+CGSM")) || cap.startsWith(QLatin1String("+CLTE"))
            || cap.startsWith(QLatin1String("+CW")))
            threeGpp = true;
        else if (cap.startsWith(QLatin1String("+CIS707")) || cap.startsWith(QLatin1String("+CIS856"))
                 || cap.startsWith(QLatin1String("+CIS-856")) || cap.startsWith(QLatin1String("+IS707"))
                 || cap.startsWith(QLatin1String("+IS95")) || cap.startsWith(QLatin1String("+IS-95"))
                 || cap.startsWith(QLatin1String("+CDMA")))
            cdma = true;
    }
    // A modem that lists both families is 3GPP: "+CIS707-A,+CGSM" gives 0. With neither family the
    // product type is left untouched.
    if (!threeGpp && !cdma)
        return false;
    *productType = threeGpp ? 0 : 1;
    return true;
}

bool isIccid(const QString &digits)
{
    // The view points into the temporary that toLatin1() returns, which lives until the end of
    // this statement. Keeping the view in a variable would leave it dangling.
    return isDigits(withoutPadding(viewOf(digits.toLatin1())), kIccidDigits[0], kIccidDigits[1]);
}

bool parseCrsmIccid(const QByteArray &body, QString *iccid)
{
    const Fields fields = fieldsOf(body, "+CRSM:");
    // Asked before the number of fields is known, here and in other parsers, so fieldInt has to
    // cope with an index past the end.
    const std::optional<int> sw1 = fieldInt(fields, 0, 0, 255);
    // The data is the third field, after two status fields. It is read only when the first of them
    // is 144 or 145.
    if (!sw1 || (*sw1 != 144 && *sw1 != 145) || fields.size() < 3)
        return false;
    // Each pair of digits is swapped back: 98 10 10 becomes 89 01 01. The length is checked on the
    // result.
    const QString digits = iccidFromSwappedBcd(fields.at(2).text.toLatin1());
    if (!isIccid(digits))
        return false;
    *iccid = digits;
    return true;
}

bool parseCcid(const QByteArray &body, QString *iccid)
{
    // The first line of the first prefix that has one, in the order of kCcidPrefixes.
    constexpr size_t kPrefixes = sizeof kCcidPrefixes / sizeof *kCcidPrefixes;
    // The earliest line seen for each prefix, by rank. Ranking needs the whole body, since a
    // preferred prefix may come after a lesser one.
    std::optional<std::string_view> first[kPrefixes];
    forEachLine(body, [&](std::string_view line) {
        for (size_t i = 0; i < kPrefixes; ++i) {
            if (!first[i] && startsWithNoCase(line, kCcidPrefixes[i]))
                first[i] = line;
        }
        // Nothing outranks the first prefix, so the walk ends once it is found.
        return !first[0];
    });
    for (size_t i = 0; i < kPrefixes; ++i) {
        if (!first[i])
            continue;
        const std::optional<std::string_view> value =
            digitValue(*first[i], kCcidPrefixes[i], kIccidDigits[0], kIccidDigits[1], true);
        // A prefixed line with a bad value fails the reply; neither a lower prefix nor a bare line
        // is tried instead.
        if (!value)
            return false;
        *iccid = QString::fromLatin1(value->data(), int(value->size()));
        return true;
    }
    // A bare reply must look like an ICCID, not like a stray line.
    return digitIdentity(body, std::string_view(), kIccidDigits[0], kIccidDigits[1], true, iccid);
}

bool parseCnum(const QByteArray &body, QStringList *numbers)
{
    const std::optional<QList<Fields>> lines = allFieldsOf(body, "+CNUM:");
    if (!lines)
        return false;
    QStringList found;
    for (const Fields &fields : *lines) {
        // An entry without a number is left out and does not fail the others.
        if (fields.size() < 2 || fields.at(1).text.isEmpty())
            continue;
        // A type that is missing or outside 0 to 255 is passed on as -1.
        found.append(numberWithType(fields.at(1).text, fieldInt(fields, 2, 0, 255).value_or(-1)));
    }
    // No lines at all is a valid answer and gives an empty list. Lines that all lack a number are
    // a failure.
    if (!lines->isEmpty() && found.isEmpty())
        return false;
    *numbers = found;
    return true;
}

bool parseCsca(const QByteArray &body, QString *number)
{
    const Fields fields = fieldsOf(body, "+CSCA:");
    if (fields.isEmpty() || fields.at(0).text.isEmpty())
        return false;
    *number = numberWithType(fields.at(0).text, fieldInt(fields, 1, 0, 255).value_or(-1));
    return true;
}

// The code is handed over as delivered: it is not compared with a list of known codes and its
// letter case is kept.
bool parseCpin(const QByteArray &body, QString *code)
{
    const Fields fields = fieldsOf(body, "+CPIN:");
    if (fields.isEmpty() || fields.at(0).text.isEmpty())
        return false;
    *code = fields.at(0).text;
    return true;
}

bool parseCpms(const QByteArray &body, QList<StorageUse> *storages)
{
    const Fields fields = fieldsOf(body, "+CPMS:");
    QList<StorageUse> found;
    // Three fields per storage: the nine of the usual reply are read at 0, 3 and 6. One or two
    // fields left over at the end are ignored. A storage named twice stays twice, because its
    // place in the list matters.
    for (int i = 0; i + 2 < fields.size(); i += 3) {
        const std::optional<int> used = fieldInt(fields, i + 1, 0, kIntMax);
        const std::optional<int> total = fieldInt(fields, i + 2, 0, kIntMax);
        // One bad group fails the whole reply, since leaving it out would shift the storages after
        // it.
        if (fields.at(i).text.isEmpty() || !used || !total)
            return false;
        found.append({fields.at(i).text, *used, *total});
    }
    if (found.isEmpty())
        return false;
    *storages = found;
    return true;
}

bool parseCpbs(const QByteArray &body, StorageUse *storage)
{
    const Fields fields = fieldsOf(body, "+CPBS:");
    const std::optional<int> used = fieldInt(fields, 1, 0, kIntMax);
    const std::optional<int> total = fieldInt(fields, 2, 0, kIntMax);
    if (fields.isEmpty() || fields.at(0).text.isEmpty() || !used || !total)
        return false;
    *storage = {fields.at(0).text, *used, *total};
    return true;
}

// ---------------------------------------------------------------------------------------------
// Radio and registration

namespace {

// The last field of a group of a reply's rows.
int lastPosition(Reply reply, int group)
{
    // Stays -1 when the reply has no row in the group. A group is whole when this position is
    // below the number of fields.
    int last = -1;
    for (const ReplyField *row = replyFieldsBegin(); row != replyFieldsEnd(); ++row) {
        if (row->reply == reply && row->group == group)
            last = std::max(last, row->position);
    }
    return last;
}

// The fields of a reply, each in its row's range, for every group the reply carries whole;
// nullopt when one is outside its range or the first group is not whole.
std::optional<QList<int>> indexesOf(const Fields &fields, Reply reply)
{
    // Filled in table order and later read by position, so a reply's rows must stand in the table
    // by position, without gaps and with group 0 first.
    QList<int> indexes;
    for (const ReplyField *row = replyFieldsBegin(); row != replyFieldsEnd(); ++row) {
        if (row->reply != reply)
            continue;
        // Checked before the field is touched, so at() stays in range. With seven +CESQ fields the
        // first group is whole and the second, which ends at position 8, is not: six indexes
        // result and the seventh field is ignored.
        if (lastPosition(reply, row->group) >= fields.size()) {
            if (row->group == 0)
                return std::nullopt;
            break;
        }
        const std::optional<int> index = indexOf(fields.at(row->position), *row);
        if (!index)
            return std::nullopt;
        indexes.append(*index);
    }
    return indexes;
}

} // namespace

bool parseCsq(const QByteArray &body, Csq *csq)
{
    // Success means that the first group is whole, which is what makes reading the two indexes
    // below valid.
    const std::optional<QList<int>> indexes = indexesOf(fieldsOf(body, "+CSQ:"), Reply::Csq);
    if (!indexes)
        return false;
    *csq = {indexes->at(0), indexes->at(1)};
    return true;
}

int Cesq::index(ReplyValue value) const
{
    const ReplyField *row = replyField(Reply::Cesq, value);
    if (!row)
        return -1;
    // A field the reply left out reads as that row's own unknown code, while -1 means that +CESQ
    // has no such value at all.
    return row->position < indexes.size() ? indexes.at(row->position) : row->unknown;
}

// True for a field that was delivered, even when it holds its unknown code; index() alone cannot
// tell the two apart.
bool Cesq::has(ReplyValue value) const
{
    const ReplyField *row = replyField(Reply::Cesq, value);
    return row && row->position < indexes.size();
}

bool parseCesq(const QByteArray &body, Cesq *cesq)
{
    const std::optional<QList<int>> indexes = indexesOf(fieldsOf(body, "+CESQ:"), Reply::Cesq);
    if (!indexes)
        return false;
    cesq->indexes = *indexes;
    return true;
}

// Writes as many indexes as it is given and checks no ranges, so six give the short form and nine
// the long one.
QByteArray formatCesq(const Cesq &c)
{
    QByteArray line = "+CESQ: ";
    for (int i = 0; i < c.indexes.size(); ++i)
        line += (i ? "," : "") + QByteArray::number(c.indexes.at(i));
    return line;
}

namespace {

// Ties a domain to its rows in the value table and to the prefix on the wire.
struct DomainRules
{
    Domain domain;
    Reply reply;
    const char *prefix;
};
// Lookup by prefix goes through registrationReply() and not through the text here, so the two must
// agree on every prefix.
const DomainRules kDomains[] = {
    {Domain::Cs, Reply::Creg, "+CREG:"},
    {Domain::Gprs, Reply::Cgreg, "+CGREG:"},
    {Domain::Eps, Reply::Cereg, "+CEREG:"},
    {Domain::Nr5gs, Reply::C5greg, "+C5GREG:"},
};

// The result points into the static table and is never owned by the caller; nullptr means that the
// prefix is no registration prefix.
const DomainRules *rulesOf(std::string_view prefix)
{
    const std::optional<Reply> reply = registrationReply(prefix);
    for (const DomainRules &rules : kDomains) {
        if (reply && rules.reply == *reply)
            return &rules;
    }
    return nullptr;
}

std::optional<int> codeOf(const Fields &fields, int index, Reply reply, ReplyValue value)
{
    if (index >= fields.size())
        return std::nullopt;
    // The row is used without a check, so callers may ask only for values that the table holds for
    // this reply.
    return indexOf(fields.at(index), *replyField(reply, value));
}

// Decimal digits, unquoted: what 27.007 writes a number as.
bool isBareNumber(const Field &field)
{
    // The test for empty is needed because all_of is true for an empty text. A quoted "7" is not a
    // bare number.
    return !field.quoted && !field.text.isEmpty() && std::all_of(field.text.begin(), field.text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// A routing area code: one byte in hexadecimal.
bool isRoutingArea(const Field &field)
{
    // hexOf takes its limits from a row, so one is made here. It is not part of the value table,
    // and indexesOf never meets it.
    static const ReplyField rac{Reply::Cgreg, ReplyValue::Area, 0, "rac", Encoding::Hex, 1, 2, -1, 8, 0, 0, 2, 0,
                                std::nullopt};
    return hexOf(field, rac).has_value();
}

// <stat>[,<lac>,<ci>[,<AcT>[,...]]] from field first on. anchored: the fields came after <n>,
// so a field that is no number where the AcT belongs is a vendor's, not a sign of another form.
bool readState(const Fields &fields, int first, Reply reply, bool anchored, Registration *reg)
{
    const std::optional<int> status = codeOf(fields, first, reply, ReplyValue::Status);
    if (!status)
        return false;
    Registration r;
    r.status = *status;
    // The number of fields after the status. The read form "0,1" taken as a report has status 0
    // and one field left, and so is refused just below.
    const int rest = fields.size() - first - 1;
    if (rest == 1)
        return false; // a location area without its cell
    int cellAt = first + 2, actAt = first + 3;
    // A routing area between an area written in full and the cell: the AcT one field later.
    const ReplyField &areaRow = *replyField(reply, ReplyValue::Area);
    // In "2,1,1F00,20,79D903,7" with first at 1, field 4 (79D903) is no number where the AcT
    // belongs, 1F00 has the full width, 20 is one byte and field 5 (7) is a valid AcT. The cell is
    // then field 4 and the AcT field 5. The count comes first, as it keeps the later fields in
    // range.
    if (rest >= 4 && !fields.at(actAt).text.isEmpty() && !isBareNumber(fields.at(actAt))
        && fields.at(first + 1).text.size() == areaRow.width && isRoutingArea(fields.at(first + 2))
        && codeOf(fields, first + 4, reply, ReplyValue::AccessTechnology)) {
        ++cellAt;
        ++actAt;
    }
    if (rest >= 2) {
        const Field &area = fields.at(first + 1), &cell = fields.at(cellAt);
        // Two empty fields mean a state without a location, which is valid.
        if (!area.text.isEmpty() || !cell.text.isEmpty()) {
            // Modems quote both identities or neither. Differing quotes betray a shifted line: the
            // read form 2,1,"1A2B","01A3C5F7",2 taken as a report would pair a bare 1 with a
            // quoted "1A2B".
            if (area.quoted != cell.quoted || !hexOf(area, areaRow)
                || !hexOf(cell, *replyField(reply, ReplyValue::Cell)))
                return false;
            r.lac = area.text;
            r.ci = cell.text;
            r.hasLocation = true;
        }
    }
    // An empty AcT stays -1. A number outside the range always fails. Other text is passed over
    // only when anchored: in "2,1,000B,2816,B,C2816" the B leaves the AcT at -1 and the state is
    // kept.
    if (actAt < fields.size() && !fields.at(actAt).text.isEmpty()) {
        const std::optional<int> act = codeOf(fields, actAt, reply, ReplyValue::AccessTechnology);
        if (act)
            r.act = *act;
        else if (isBareNumber(fields.at(actAt)) || !anchored)
            return false;
    }
    *reg = r;
    return true;
}

} // namespace

const char *registrationPrefix(Domain domain)
{
    for (const DomainRules &rules : kDomains) {
        if (rules.domain == domain)
            return rules.prefix;
    }
    // Empty and not null, so the result can be used as a string for any value.
    return "";
}

std::optional<Domain> registrationDomain(const QByteArray &prefix)
{
    const DomainRules *rules = rulesOf(prefix.constData());
    return rules ? std::optional<Domain>(rules->domain) : std::nullopt;
}

bool parseRegistration(const QByteArray &body, const char *prefix, Registration *reg)
{
    const DomainRules *rules = rulesOf(prefix);
    if (!rules)
        return false;
    const std::optional<QList<Fields>> lines = allFieldsOf(body, prefix);
    if (!lines)
        return false;
    // The first line in read form wins. A report such as "+CREG: 1" mixed into the reply has a
    // mode but no status after it, and the walk goes on.
    for (const Fields &fields : *lines) {
        const std::optional<int> mode = codeOf(fields, 0, rules->reply, ReplyValue::Mode);
        Registration r;
        if (!mode || !readState(fields, 1, rules->reply, true, &r))
            continue; // an unsolicited report, or not a registration at all
        // Set after readState, which overwrites the whole registration and with it the mode.
        r.mode = *mode;
        *reg = r;
        return true;
    }
    return false;
}

bool parseRegistrationReport(const QByteArray &line, Domain *domain, Registration *reg)
{
    const std::string_view trimmed = trimmedOf(viewOf(line));
    const std::string_view prefix = prefixOf(trimmed);
    const DomainRules *rules = rulesOf(prefix);
    if (!rules)
        return false;
    const std::optional<Fields> fields = splitFieldsOf(trimmed.substr(prefix.size()));
    Registration r;
    // Field 0 is already the status here, and nothing anchors it, so readState applies its
    // stricter rule for the AcT.
    if (!fields || !readState(*fields, 0, rules->reply, false, &r))
        return false;
    *domain = rules->domain;
    *reg = r;
    return true;
}

QByteArray formatRegistration(const Registration &r, bool withLocation)
{
    QByteArray fields = QByteArray::number(r.status);
    // The AcT is written only behind a location, because its meaning comes from its place after
    // the two identities. Status 1 with 1A2B, 01A3C5F7 and AcT 2 gives 1,"1A2B","01A3C5F7",2.
    if (withLocation && r.hasLocation) {
        fields += ',' + quoted(r.lac.toLatin1()) + ',' + quoted(r.ci.toLatin1());
        if (r.act >= 0)
            fields += ',' + QByteArray::number(r.act);
    }
    return fields;
}

bool parseCops(const QByteArray &body, Cops *cops)
{
    const Fields fields = fieldsOf(body, "+COPS:");
    const std::optional<int> mode = codeOf(fields, 0, Reply::Cops, ReplyValue::Mode);
    if (!mode)
        return false;
    Cops c;
    c.mode = *mode;
    // Without a name the format and the AcT are not read either, so "+COPS: 0" succeeds with both
    // at -1.
    if (fields.size() >= 3 && !fields.at(2).text.isEmpty()) {
        // A format or AcT outside its range is unknown; the operator's name stays.
        c.format = codeOf(fields, 1, Reply::Cops, ReplyValue::Format).value_or(-1);
        c.oper = fields.at(2).text;
        c.act = codeOf(fields, 3, Reply::Cops, ReplyValue::AccessTechnology).value_or(-1);
    }
    *cops = c;
    return true;
}

bool parseCgatt(const QByteArray &body, int *state)
{
    const std::optional<int> s = fieldInt(fieldsOf(body, "+CGATT:"), 0, 0, 1);
    if (!s)
        return false;
    *state = *s;
    return true;
}

bool parseCgpaddr(const QByteArray &body, QList<PdpAddress> *addresses)
{
    const std::optional<QList<Fields>> lines = allFieldsOf(body, "+CGPADDR:");
    if (!lines)
        return false;
    QList<PdpAddress> found;
    for (const Fields &fields : *lines) {
        const std::optional<int> cid = fieldInt(fields, 0, 0, 255);
        // A line without a readable context number is left out; the reply fails only when no line
        // has one.
        if (!cid)
            continue;
        // A context without an address is kept with an empty one. A second address on the line is
        // ignored.
        found.append({*cid, fields.size() > 1 ? fields.at(1).text : QString()});
    }
    if (found.isEmpty())
        return false;
    *addresses = found;
    return true;
}

std::optional<PdpAddress> activeAddress(const QList<PdpAddress> &addresses)
{
    for (const PdpAddress &a : addresses) {
        if (!a.address.isEmpty() && a.address != QLatin1String("0.0.0.0"))
            return a;
    }
    return std::nullopt;
}

bool parseCgcontrdpDns(const QByteArray &body, int cid, QString *dns)
{
    const std::optional<QList<Fields>> lines = allFieldsOf(body, "+CGCONTRDP:");
    if (!lines || lines->isEmpty())
        return false;
    // The fallback when no line is of cid. first() needs the check for an empty list above.
    Fields chosen = lines->first();
    for (const Fields &fields : *lines) {
        // An unreadable context number compares unequal to every cid, so such a line is never
        // matched here.
        if (fieldInt(fields, 0, 0, 255) == cid) {
            chosen = fields;
            break;
        }
    }
    // The primary DNS is the sixth field, after the context, bearer, APN, address and gateway. If
    // the chosen line has none, the parser fails and does not try another line.
    if (chosen.size() < 6 || chosen.at(5).text.isEmpty())
        return false;
    *dns = chosen.at(5).text;
    return true;
}

bool parseCgdcont(const QByteArray &body, QList<PdpContext> *contexts)
{
    const std::optional<QList<Fields>> lines = allFieldsOf(body, "+CGDCONT:");
    if (!lines)
        return false;
    QList<PdpContext> found;
    for (const Fields &fields : *lines) {
        const std::optional<int> cid = fieldInt(fields, 0, 0, 255);
        if (!cid)
            continue;
        // value() gives an empty field where at() would run past the end, so a line with only a
        // context number is kept with an empty type and APN.
        found.append({*cid, fields.value(1).text, fields.value(2).text});
    }
    if (found.isEmpty())
        return false;
    *contexts = found;
    return true;
}

} // namespace At
