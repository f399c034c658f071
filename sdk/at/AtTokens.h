// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The one tokenizer of AT lines (3GPP TS 27.007, ITU-T V.250), shared by the AT source's
// parsers and the simulator's command interpreter: report prefixes, comma-separated fields,
// quoted strings, and the UTF-8 check every text goes through.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstring>
#include <optional>
#include <string_view>

namespace At {

// One comma-separated field: its text without blanks around it and without its pair of
// quotes; quoted says whether it had them.
struct Field
{
    QString text;
    bool quoted = false;
};
using Fields = QList<Field>;

// Whether the bytes are UTF-8 as Unicode defines it: no overlong form, no surrogate, nothing
// above U+10FFFF, no cut sequence.
bool isValidUtf8(const QByteArray &bytes);

// "18, 99" or "\"SM\",3,50" -> fields. A field is either bare (no '"' in it) or one quoted
// string with at most blanks around it; anything else (an unclosed quote, text after the
// closing one, a quote inside a bare field, a control byte such as a tab inside a field) or
// bytes that are no UTF-8 make the whole text unparsable: nullopt. An empty text has no fields.
std::optional<Fields> splitFields(const QByteArray &text);

// "+CREG: 1" -> "+CREG:"; empty for a line without a report prefix (+, ^ or * and a name).
QByteArray prefixOfLine(const QByteArray &line);

// splitFields() and prefixOfLine() on a view into a line, without a copy of it.
std::optional<Fields> splitFieldsOf(std::string_view text);
std::string_view prefixOf(std::string_view line);

// The non-empty lines of a reply body (lines joined by '\n'), blanks around them dropped.
QList<QByteArray> linesOf(const QByteArray &body);

// What QByteArray::trimmed() takes away; most bytes are decided by the first test.
inline bool isSpace(char c)
{
    return uchar(c) <= ' ' && (c == ' ' || (c >= '\t' && c <= '\r'));
}

inline std::string_view viewOf(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

// QByteArray::trimmed() on a view.
inline std::string_view trimmedOf(std::string_view text)
{
    // Pointers, not indexes: the fuzz build traces every integer comparison, and every line of a
    // reply passes here once for each parser.
    const char *first = text.data();
    const char *last = first + text.size();
    while (first < last && isSpace(*first))
        ++first;
    while (last > first && isSpace(last[-1]))
        --last;
    return std::string_view(first, size_t(last - first));
}

// The lines of linesOf() as views into the body, in order, until visit returns false: a parser
// walks every line of a reply and keeps few, so none is copied.
template <typename Visit>
void forEachLine(const QByteArray &body, Visit visit)
{
    const char *at = body.constData();
    const char *const end = at + body.size();
    for (;;) {
        const char *stop = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
        if (!stop)
            stop = end;
        const std::string_view line = trimmedOf(std::string_view(at, size_t(stop - at)));
        if ((!line.empty() && !visit(line)) || stop == end)
            return;
        at = stop + 1;
    }
}

bool startsWithNoCase(const QByteArray &text, const QByteArray &prefix);
// The same for a literal, without making a QByteArray of it (every line meets many).
bool startsWithNoCase(const QByteArray &text, const char *prefix);
// And for a line the parsers walk by position.
bool startsWithNoCase(std::string_view text, std::string_view prefix);

// The fields after the prefix of each body line that carries it ("+CSQ:" -> "18,99"), in
// order. nullopt when one of those lines does not parse: a reply with a broken line is not
// trusted in part.
std::optional<QList<Fields>> allFieldsOf(const QByteArray &body, const char *prefix);
// The fields of the first such line; empty when there is none or the reply does not parse.
Fields fieldsOf(const QByteArray &body, const char *prefix);

// A field as a decimal integer in [low, high].
std::optional<int> fieldInt(const Fields &fields, int index, int low, int high);

// The writer's side: a string field as a modem sends it.
QByteArray quoted(const QByteArray &text);

} // namespace At
