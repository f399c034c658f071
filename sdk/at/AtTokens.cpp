// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtTokens.h"

namespace At {

bool isValidUtf8(const QByteArray &bytes)
{
    const int n = bytes.size();
    for (int i = 0; i < n;) {
        const uchar c = uchar(bytes.at(i));
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length;
        uchar low = 0x80, high = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0; // overlong below U+0800
            else if (c == 0xED)
                high = 0x9F; // surrogates U+D800..DFFF
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90; // overlong below U+10000
            else if (c == 0xF4)
                high = 0x8F; // above U+10FFFF
        } else {
            return false; // continuation byte, overlong C0/C1, or F5..FF
        }
        if (i + length > n)
            return false;
        const uchar second = uchar(bytes.at(i + 1));
        if (second < low || second > high)
            return false;
        for (int k = 2; k < length; ++k) {
            if ((uchar(bytes.at(i + k)) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// One field of [begin, end): bare, or blanks, a quoted string, blanks.
std::optional<Field> takeField(const QByteArray &text, int begin, int end)
{
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    Field field;
    if (begin < end && text.at(begin) == '"') {
        if (end - begin < 2 || text.at(end - 1) != '"')
            return std::nullopt;
        const QByteArray inner = text.mid(begin + 1, end - begin - 2);
        if (inner.contains('"'))
            return std::nullopt;
        field.quoted = true;
        field.text = QString::fromUtf8(inner);
        return field;
    }
    const QByteArray bare = text.mid(begin, end - begin);
    if (bare.contains('"'))
        return std::nullopt;
    field.text = QString::fromUtf8(bare);
    return field;
}

} // namespace

std::optional<Fields> splitFields(const QByteArray &text)
{
    Fields fields;
    if (!isValidUtf8(text))
        return std::nullopt;
    if (text.trimmed().isEmpty())
        return fields;
    bool inQuotes = false;
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        if (i == text.size() || (text.at(i) == ',' && !inQuotes)) {
            const std::optional<Field> field = takeField(text, start, i);
            if (!field)
                return std::nullopt;
            fields.append(*field);
            start = i + 1;
        } else if (text.at(i) == '"') {
            inQuotes = !inQuotes;
        }
    }
    if (inQuotes)
        return std::nullopt;
    return fields;
}

QByteArray prefixOfLine(const QByteArray &line)
{
    if (line.isEmpty() || (line.at(0) != '+' && line.at(0) != '^' && line.at(0) != '*'))
        return QByteArray();
    const int colon = line.indexOf(':');
    if (colon < 2)
        return QByteArray();
    for (int i = 1; i < colon; ++i) {
        const char c = line.at(i);
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return QByteArray();
    }
    return line.left(colon + 1);
}

namespace {

// What QByteArray::trimmed() takes away.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Calls visit(begin, end) for each line of the body, its blanks around it left out; empty lines
// are skipped. Works on positions: every parser walks the lines, most of which it drops.
template <typename Visit>
void forEachLine(const QByteArray &body, Visit visit)
{
    const int size = body.size();
    int start = 0;
    while (start <= size) {
        int stop = body.indexOf('\n', start);
        if (stop < 0)
            stop = size;
        int begin = start;
        int end = stop;
        while (begin < end && isSpace(body.at(begin)))
            ++begin;
        while (end > begin && isSpace(body.at(end - 1)))
            --end;
        if (begin < end)
            visit(begin, end);
        start = stop + 1;
    }
}

} // namespace

QList<QByteArray> linesOf(const QByteArray &body)
{
    QList<QByteArray> lines;
    forEachLine(body, [&](int begin, int end) { lines.append(body.mid(begin, end - begin)); });
    return lines;
}

bool startsWithNoCase(const QByteArray &text, const QByteArray &prefix)
{
    return text.size() >= prefix.size() && qstrnicmp(text.constData(), prefix.constData(), prefix.size()) == 0;
}

bool startsWithNoCase(const QByteArray &text, const char *prefix)
{
    const int length = int(qstrlen(prefix));
    return text.size() >= length && qstrnicmp(text.constData(), prefix, length) == 0;
}

std::optional<QList<Fields>> allFieldsOf(const QByteArray &body, const char *prefix)
{
    QList<Fields> all;
    const int length = int(qstrlen(prefix));
    bool valid = true;
    forEachLine(body, [&](int begin, int end) {
        if (!valid || end - begin < length || qstrnicmp(body.constData() + begin, prefix, length) != 0)
            return;
        const std::optional<Fields> fields = splitFields(body.mid(begin + length, end - begin - length));
        if (fields)
            all.append(*fields);
        else
            valid = false;
    });
    if (!valid)
        return std::nullopt;
    return all;
}

Fields fieldsOf(const QByteArray &body, const char *prefix)
{
    const std::optional<QList<Fields>> all = allFieldsOf(body, prefix);
    return all && !all->isEmpty() ? all->first() : Fields();
}

std::optional<int> fieldInt(const Fields &fields, int index, int low, int high)
{
    if (index < 0 || index >= fields.size())
        return std::nullopt;
    bool ok = false;
    const int value = fields.at(index).text.toInt(&ok, 10);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<QString> fieldHex(const Fields &fields, int index, int maxDigits)
{
    if (index < 0 || index >= fields.size())
        return std::nullopt;
    const QString &text = fields.at(index).text;
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    for (const QChar c : text) {
        const char l = c.toLatin1();
        if (!((l >= '0' && l <= '9') || (l >= 'A' && l <= 'F') || (l >= 'a' && l <= 'f')))
            return std::nullopt;
    }
    return text;
}

QByteArray quoted(const QByteArray &text)
{
    return '"' + text + '"';
}

} // namespace At
