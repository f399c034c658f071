// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtTokens.h"

#include <algorithm>

namespace At {

namespace {

bool validUtf8(std::string_view bytes)
{
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        const uchar c = uchar(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length;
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
        const uchar second = uchar(bytes[i + 1]);
        if (second < low || second > high)
            return false;
        for (size_t k = 2; k < length; ++k) {
            if ((uchar(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

} // namespace

bool isValidUtf8(const QByteArray &bytes)
{
    return validUtf8(viewOf(bytes));
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QString utf8Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

// One field of text: bare, or blanks, a quoted string, blanks.
std::optional<Field> takeField(std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    text = text.substr(begin, end - begin);
    Field field;
    if (!text.empty() && text.front() == '"') {
        if (text.size() < 2 || text.back() != '"')
            return std::nullopt;
        text = text.substr(1, text.size() - 2);
        field.quoted = true;
    }
    if (text.find('"') != std::string_view::npos)
        return std::nullopt;
    field.text = utf8Text(text);
    return field;
}

} // namespace

std::optional<Fields> splitFieldsOf(std::string_view text)
{
    Fields fields;
    if (!validUtf8(text))
        return std::nullopt;
    if (std::all_of(text.begin(), text.end(), isSpace))
        return fields;
    // One allocation: at most one field more than there are commas.
    int commas = 0;
    for (size_t at = text.find(','); at != std::string_view::npos; at = text.find(',', at + 1))
        ++commas;
    fields.reserve(commas + 1);
    bool inQuotes = false;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || (text[i] == ',' && !inQuotes)) {
            std::optional<Field> field = takeField(text.substr(start, i - start));
            if (!field)
                return std::nullopt;
            fields.append(std::move(*field));
            start = i + 1;
        } else if (text[i] == '"') {
            inQuotes = !inQuotes;
        }
    }
    if (inQuotes)
        return std::nullopt;
    return fields;
}

std::optional<Fields> splitFields(const QByteArray &text)
{
    return splitFieldsOf(viewOf(text));
}

std::string_view prefixOf(std::string_view line)
{
    if (line.empty() || (line[0] != '+' && line[0] != '^' && line[0] != '*'))
        return std::string_view();
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon < 2)
        return std::string_view();
    for (size_t i = 1; i < colon; ++i) {
        const char c = line[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return std::string_view();
    }
    return line.substr(0, colon + 1);
}

QByteArray prefixOfLine(const QByteArray &line)
{
    const std::string_view prefix = prefixOf(viewOf(line));
    return prefix.empty() ? QByteArray() : line.left(int(prefix.size()));
}

QList<QByteArray> linesOf(const QByteArray &body)
{
    QList<QByteArray> lines;
    forEachLine(body, [&](std::string_view line) {
        lines.append(QByteArray(line.data(), int(line.size())));
        return true;
    });
    return lines;
}

bool startsWithNoCase(const QByteArray &text, const QByteArray &prefix)
{
    return text.size() >= prefix.size() && qstrnicmp(text.constData(), prefix.constData(), prefix.size()) == 0;
}

bool startsWithNoCase(const QByteArray &text, const char *prefix)
{
    return startsWithNoCase(viewOf(text), std::string_view(prefix));
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && qstrnicmp(text.data(), prefix.data(), uint(prefix.size())) == 0;
}

std::optional<QList<Fields>> allFieldsOf(const QByteArray &body, const char *prefix)
{
    QList<Fields> all;
    const std::string_view own(prefix);
    bool valid = true;
    forEachLine(body, [&](std::string_view line) {
        if (!startsWithNoCase(line, own))
            return true;
        std::optional<Fields> fields = splitFieldsOf(line.substr(own.size()));
        if (fields)
            all.append(std::move(*fields));
        else
            valid = false;
        return valid;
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
