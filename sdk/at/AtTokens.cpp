// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtTokens.h"

#include <algorithm>

namespace At {

namespace {

// Walked by pointer, as the tokenizer's other loops: the fuzz build traces integer comparisons.
bool validUtf8(std::string_view bytes)
{
    // Bytes are read as uchar because char may be signed; 0xC3 would then be negative and pass for
    // ASCII in the test below 0x80.
    const uchar *at = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = at + bytes.size();
    while (at < end) {
        const uchar c = *at;
        if (c < 0x80) {
            ++at;
            continue;
        }
        int length;
        // The usual range is 80..BF; four lead bytes narrow it, since the second byte alone tells
        // their forbidden forms apart. E0 80 80, for instance, fails because 80 is below A0, and
        // ED A0 80 because A0 is above 9F.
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
        // Must come before at[1] is read: a sequence cut by the end, such as E2 82 with nothing
        // after it, has 2 bytes left where 3 are needed.
        if (end - at < length)
            return false;
        if (at[1] < low || at[1] > high)
            return false;
        // The second byte has had its own range test, so the rest need only the top bits 10. A
        // two-byte sequence skips this loop.
        for (int k = 2; k < length; ++k) {
            if ((at[k] & 0xC0) != 0x80)
                return false;
        }
        at += length;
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

// One field of [first, last): bare, or blanks, a quoted string, blanks.
std::optional<Field> takeField(const char *first, const char *last)
{
    while (first < last && isBlank(*first))
        ++first;
    while (last > first && isBlank(last[-1]))
        --last;
    Field field;
    if (first < last && *first == '"') {
        // A lone quote is both the first and the last character, so the length test keeps it from
        // closing itself. Blanks are already gone here, which is why the closing quote has to be
        // the very last character.
        if (last - first < 2 || last[-1] != '"')
            return std::nullopt;
        ++first;
        --last;
        field.quoted = true;
    }
    // Any quote still left is misplaced: ab"c, or "a"b" once its outer pair is removed. There is
    // no escape form for a quote inside a string.
    if (std::memchr(first, '"', size_t(last - first)))
        return std::nullopt;
    // A value is shown as it stands: a control byte in it (the framer lets a tab through, as a
    // blank between fields) would be one on screen and in an export.
    if (std::any_of(first, last, [](char c) { return uchar(c) < 0x20 || c == 0x7F; }))
        return std::nullopt;
    // splitFieldsOf() has checked the whole text as UTF-8 and cuts it only at ASCII commas, so no
    // sequence is split and no replacement character can appear here.
    field.text = QString::fromUtf8(first, int(last - first));
    return field;
}

} // namespace

std::optional<Fields> splitFieldsOf(std::string_view text)
{
    Fields fields;
    if (!validUtf8(text))
        return std::nullopt;
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    // Blank text is a success with an empty list, not nullopt. A single comma is different: it
    // gives two empty fields.
    if (std::all_of(begin, end, isSpace))
        return fields;
    // One allocation: at most one field more than there are commas.
    int commas = 0;
    for (const char *comma = begin; (comma = static_cast<const char *>(std::memchr(comma, ',', size_t(end - comma))));
         ++comma)
        ++commas;
    // Commas inside quotes are counted too, so this may reserve too much but not too little.
    fields.reserve(commas + 1);
    bool inQuotes = false;
    const char *start = begin;
    for (const char *at = begin;; ++at) {
        // The end is tested before the character is read, and it closes the last field even inside
        // an open quote, which takeField() then refuses. For "a,b",3 the first comma is passed
        // over as quoted, giving the fields a,b and 3.
        if (at == end || (*at == ',' && !inQuotes)) {
            std::optional<Field> field = takeField(start, at);
            if (!field)
                return std::nullopt;
            fields.append(std::move(*field));
            if (at == end)
                break;
            start = at + 1;
        } else if (*at == '"') {
            // Quotes are only paired here, to know which commas separate fields; whether they
            // stand in a permitted place is left to takeField().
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
    // A colon at index 1 means there is no name between the sign and the colon.
    if (colon == std::string_view::npos || colon < 2)
        return std::string_view();
    // One other character before the colon rules the prefix out: "+CME ERROR: 10" has a space
    // there, so it yields an empty view.
    for (size_t i = 1; i < colon; ++i) {
        const char c = line[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return std::string_view();
    }
    // The colon is included. The result points into the caller's line and must not outlive that
    // buffer.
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
        // Copied because the view points into body, while the returned list may be kept longer.
        lines.append(QByteArray(line.data(), int(line.size())));
        return true;
    });
    return lines;
}

bool startsWithNoCase(const QByteArray &text, const QByteArray &prefix)
{
    // The length test comes first so that a text shorter than the prefix cannot match; after it
    // only the prefix's length is compared, so "+creg: 1" matches "+CREG:".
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
        line.remove_prefix(own.size());
        std::optional<Fields> fields = splitFieldsOf(line);
        if (fields)
            all.append(std::move(*fields));
        else
            valid = false;
        // Ends the walk at the first broken line, since the whole result is discarded then. Lines
        // with another prefix return true above and are not parsed, so they cannot spoil the
        // reply.
        return valid;
    });
    // No matching line gives an empty list rather than nullopt. A line with the prefix and nothing
    // after it still adds an entry, one without fields.
    if (!valid)
        return std::nullopt;
    return all;
}

Fields fieldsOf(const QByteArray &body, const char *prefix)
{
    // Every matching line is parsed before the first is taken, so a broken second line empties
    // this result as well.
    const std::optional<QList<Fields>> all = allFieldsOf(body, prefix);
    return all && !all->isEmpty() ? all->first() : Fields();
}

std::optional<int> fieldInt(const Fields &fields, int index, int low, int high)
{
    if (index < 0 || index >= fields.size())
        return std::nullopt;
    bool ok = false;
    // An empty field, stray text or a number too large for int clears ok. Whether the field was
    // quoted is not looked at, so "18" in quotes reads as 18 too.
    const int value = fields.at(index).text.toInt(&ok, 10);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

QByteArray quoted(const QByteArray &text)
{
    // Nothing is escaped, so text must hold no quote of its own: splitFields() would refuse the
    // field.
    return '"' + text + '"';
}

} // namespace At
