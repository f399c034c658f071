// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtParsers.h"

#include <limits>

namespace At {

namespace {

bool startsWithNoCase(const QByteArray &text, const QByteArray &prefix)
{
    return text.size() >= prefix.size() && qstrnicmp(text.constData(), prefix.constData(), prefix.size()) == 0;
}

QList<QByteArray> linesOf(const QByteArray &body)
{
    QList<QByteArray> lines;
    for (const QByteArray &line : body.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

Field makeField(const QByteArray &raw)
{
    QByteArray text = raw.trimmed();
    Field field;
    if (text.startsWith('"')) {
        field.quoted = true;
        text.remove(0, 1);
        if (text.endsWith('"'))
            text.chop(1);
    }
    field.text = QString::fromUtf8(text);
    return field;
}

QString unquoted(const QByteArray &text)
{
    return makeField(text).text;
}

// Text of a number with the international '+' when its type of address says so.
QString withInternationalPlus(const QString &number, const QList<Field> &fields, int typeIndex)
{
    const std::optional<int> type = fieldInt(fields, typeIndex, 0, 255);
    if (type && *type == 145 && !number.startsWith(QLatin1Char('+')))
        return QLatin1Char('+') + number;
    return number;
}

int floorHalf(int value)
{
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

const int kIntMax = std::numeric_limits<int>::max();

} // namespace

// ---------------------------------------------------------------------------------------------
// Fields

QList<Field> splitFields(const QByteArray &text)
{
    QList<Field> fields;
    if (text.trimmed().isEmpty())
        return fields;
    bool inQuotes = false;
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        if (i == text.size() || (text.at(i) == ',' && !inQuotes)) {
            fields.append(makeField(text.mid(start, i - start)));
            start = i + 1;
        } else if (text.at(i) == '"') {
            inQuotes = !inQuotes;
        }
    }
    return fields;
}

QList<QList<Field>> allFieldsOf(const QByteArray &body, const char *prefix)
{
    QList<QList<Field>> all;
    const QByteArray p(prefix);
    for (const QByteArray &line : linesOf(body)) {
        if (startsWithNoCase(line, p))
            all.append(splitFields(line.mid(p.size())));
    }
    return all;
}

QList<Field> fieldsOf(const QByteArray &body, const char *prefix)
{
    const QList<QList<Field>> all = allFieldsOf(body, prefix);
    return all.isEmpty() ? QList<Field>() : all.first();
}

std::optional<int> fieldInt(const QList<Field> &fields, int index, int low, int high)
{
    if (index < 0 || index >= fields.size())
        return std::nullopt;
    bool ok = false;
    const int value = fields.at(index).text.toInt(&ok, 10);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// ---------------------------------------------------------------------------------------------
// Identity

bool parseIdentity(const QByteArray &body, const char *prefix, QString *text)
{
    const QByteArray p(prefix);
    for (QByteArray line : linesOf(body)) {
        if (!p.isEmpty() && startsWithNoCase(line, p))
            line = line.mid(p.size());
        const QString value = unquoted(line);
        if (!value.isEmpty()) {
            *text = value;
            return true;
        }
    }
    return false;
}

bool parseGcap(const QByteArray &body, int *productType)
{
    const QList<Field> fields = fieldsOf(body, "+GCAP:");
    bool threeGpp = false;
    bool cdma = false;
    for (const Field &field : fields) {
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
    if (!threeGpp && !cdma)
        return false;
    *productType = threeGpp ? 0 : 1;
    return true;
}

QString iccidFromSwappedBcd(const QByteArray &hex)
{
    if (hex.isEmpty() || hex.size() % 2 != 0)
        return QString();
    QString digits;
    for (int i = 0; i < hex.size(); i += 2) {
        const char a = hex.at(i), b = hex.at(i + 1);
        if (!isxdigit(uchar(a)) || !isxdigit(uchar(b)))
            return QString();
        digits.append(QLatin1Char(b));
        digits.append(QLatin1Char(a));
    }
    while (digits.endsWith(QLatin1Char('F')) || digits.endsWith(QLatin1Char('f')))
        digits.chop(1);
    return digits;
}

bool parseCrsmIccid(const QByteArray &body, QString *iccid)
{
    const QList<Field> fields = fieldsOf(body, "+CRSM:");
    const std::optional<int> sw1 = fieldInt(fields, 0, 0, 255);
    if (!sw1 || (*sw1 != 144 && *sw1 != 145) || fields.size() < 3)
        return false;
    const QString digits = iccidFromSwappedBcd(fields.at(2).text.toLatin1());
    if (digits.isEmpty())
        return false;
    *iccid = digits;
    return true;
}

bool parseCcid(const QByteArray &body, QString *iccid)
{
    for (const char *prefix : {"+CCID:", "^ICCID:", "+ICCID:"}) {
        if (!fieldsOf(body, prefix).isEmpty())
            return parseIdentity(body, prefix, iccid);
    }
    QString text;
    if (!parseIdentity(body, "", &text))
        return false;
    // A bare reply must look like an ICCID (digits, maybe an 'F' pad), not like a stray line.
    for (const QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char('F') && c != QLatin1Char('f'))
            return false;
    }
    *iccid = text;
    return true;
}

bool parseCnum(const QByteArray &body, QStringList *numbers)
{
    const QList<QList<Field>> lines = allFieldsOf(body, "+CNUM:");
    QStringList found;
    for (const QList<Field> &fields : lines) {
        if (fields.size() < 2 || fields.at(1).text.isEmpty())
            continue;
        found.append(withInternationalPlus(fields.at(1).text, fields, 2));
    }
    if (!lines.isEmpty() && found.isEmpty())
        return false;
    *numbers = found;
    return true;
}

bool parseCsca(const QByteArray &body, QString *number)
{
    const QList<Field> fields = fieldsOf(body, "+CSCA:");
    if (fields.isEmpty() || fields.at(0).text.isEmpty())
        return false;
    *number = withInternationalPlus(fields.at(0).text, fields, 1);
    return true;
}

bool parseCpin(const QByteArray &body, QString *code)
{
    const QList<Field> fields = fieldsOf(body, "+CPIN:");
    if (fields.isEmpty() || fields.at(0).text.isEmpty())
        return false;
    *code = fields.at(0).text;
    return true;
}

int pinStateForCode(const QString &code)
{
    const QString c = code.toUpper();
    if (c == QLatin1String("READY"))
        return 1;
    if (c == QLatin1String("SIM PIN"))
        return 2;
    if (c == QLatin1String("SIM PUK"))
        return 3;
    if (c == QLatin1String("SIM PIN2"))
        return 5;
    if (c == QLatin1String("SIM PUK2"))
        return 6;
    return 7;
}

bool parseCpms(const QByteArray &body, QList<StorageUse> *storages)
{
    const QList<Field> fields = fieldsOf(body, "+CPMS:");
    QList<StorageUse> found;
    for (int i = 0; i + 2 < fields.size(); i += 3) {
        const std::optional<int> used = fieldInt(fields, i + 1, 0, kIntMax);
        const std::optional<int> total = fieldInt(fields, i + 2, 0, kIntMax);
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
    const QList<Field> fields = fieldsOf(body, "+CPBS:");
    const std::optional<int> used = fieldInt(fields, 1, 0, kIntMax);
    const std::optional<int> total = fieldInt(fields, 2, 0, kIntMax);
    if (fields.isEmpty() || fields.at(0).text.isEmpty() || !used || !total)
        return false;
    *storage = {fields.at(0).text, *used, *total};
    return true;
}

// ---------------------------------------------------------------------------------------------
// Radio and registration

bool parseCsq(const QByteArray &body, Csq *csq)
{
    const QList<Field> fields = fieldsOf(body, "+CSQ:");
    const std::optional<int> rssi = fieldInt(fields, 0, 0, 255);
    const std::optional<int> ber = fieldInt(fields, 1, 0, 255);
    if (!rssi || !ber)
        return false;
    *csq = {*rssi, *ber};
    return true;
}

bool parseCesq(const QByteArray &body, Cesq *cesq)
{
    const QList<Field> fields = fieldsOf(body, "+CESQ:");
    int values[6];
    for (int i = 0; i < 6; ++i) {
        const std::optional<int> v = fieldInt(fields, i, 0, 255);
        if (!v)
            return false;
        values[i] = *v;
    }
    *cesq = {values[0], values[1], values[2], values[3], values[4], values[5]};
    return true;
}

std::optional<int> rscpDbm(int index)
{
    return index >= 0 && index <= 96 ? std::optional<int>(index - 121) : std::nullopt;
}

std::optional<int> ecnoDb(int index)
{
    return index >= 0 && index <= 49 ? std::optional<int>(floorHalf(index - 49)) : std::nullopt;
}

std::optional<int> rsrqDb(int index)
{
    return index >= 0 && index <= 34 ? std::optional<int>(floorHalf(index - 40)) : std::nullopt;
}

std::optional<int> rsrpDbm(int index)
{
    return index >= 0 && index <= 97 ? std::optional<int>(index - 141) : std::nullopt;
}

bool parseRegistration(const QByteArray &body, const char *prefix, Registration *reg)
{
    for (const QList<Field> &fields : allFieldsOf(body, prefix)) {
        // The read form starts with two plain numbers; an unsolicited report has one, then
        // the quoted location.
        if (fields.size() < 2 || fields.at(0).quoted || fields.at(1).quoted)
            continue;
        const std::optional<int> mode = fieldInt(fields, 0, 0, 255);
        const std::optional<int> status = fieldInt(fields, 1, 0, 255);
        if (!mode || !status)
            continue;
        Registration r;
        r.mode = *mode;
        r.status = *status;
        if (fields.size() >= 4 && !fields.at(2).text.isEmpty() && !fields.at(3).text.isEmpty()) {
            r.lac = fields.at(2).text;
            r.ci = fields.at(3).text;
            r.hasLocation = true;
        }
        r.act = fieldInt(fields, 4, 0, 255).value_or(-1);
        *reg = r;
        return true;
    }
    return false;
}

bool parseCops(const QByteArray &body, Cops *cops)
{
    const QList<Field> fields = fieldsOf(body, "+COPS:");
    const std::optional<int> mode = fieldInt(fields, 0, 0, 255);
    if (!mode)
        return false;
    Cops c;
    c.mode = *mode;
    if (fields.size() >= 3 && !fields.at(2).text.isEmpty()) {
        c.format = fieldInt(fields, 1, 0, 255).value_or(-1);
        c.oper = fields.at(2).text;
        c.act = fieldInt(fields, 3, 0, 255).value_or(-1);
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
    QList<PdpAddress> found;
    for (const QList<Field> &fields : allFieldsOf(body, "+CGPADDR:")) {
        const std::optional<int> cid = fieldInt(fields, 0, 0, 255);
        if (!cid)
            continue;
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
    const QList<QList<Field>> lines = allFieldsOf(body, "+CGCONTRDP:");
    if (lines.isEmpty())
        return false;
    QList<Field> chosen = lines.first();
    for (const QList<Field> &fields : lines) {
        if (fieldInt(fields, 0, 0, 255) == cid) {
            chosen = fields;
            break;
        }
    }
    if (chosen.size() < 6 || chosen.at(5).text.isEmpty())
        return false;
    *dns = chosen.at(5).text;
    return true;
}

bool parseCgdcont(const QByteArray &body, QList<PdpContext> *contexts)
{
    QList<PdpContext> found;
    for (const QList<Field> &fields : allFieldsOf(body, "+CGDCONT:")) {
        const std::optional<int> cid = fieldInt(fields, 0, 0, 255);
        if (!cid)
            continue;
        found.append({*cid, fields.value(1).text, fields.value(2).text});
    }
    if (found.isEmpty())
        return false;
    *contexts = found;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Host section helpers

QString networkTypeForAct(int act)
{
    static const char *const names[] = {"GSM", "GSM",        "UMTS",   "EDGE", "HSDPA", "HSUPA",  "HSPA",
                                        "LTE", "EC-GSM-IoT", "NB-IoT", "LTE",  "NR",    "NG-RAN", "LTE/NR"};
    if (act < 0 || act >= int(sizeof(names) / sizeof(names[0])))
        return QString();
    return QLatin1String(names[act]);
}

bool isEutran(int act)
{
    return act == 7 || act == 9 || act == 10 || act == 13;
}

} // namespace At
