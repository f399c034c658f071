// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ControlCommand.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QMap>

namespace Sim {

namespace {

// Large enough for any test, small enough that a typo cannot stall the simulator.
constexpr int MaxCount = 1 << 20;
// One minute. parseControlCommand applies it to "latency", while the other numeric commands are
// held to MaxCount.
constexpr int MaxLatencyMs = 60000;

// The shape of what follows the verb; parseControlCommand switches on it to choose the checks and
// the ControlCommand field to fill. Text is taken as it stands, Escaped goes through
// decodeEscapes.
enum class Argument { None, Key, KeyAndObject, Object, Text, Escaped, Count };

struct VerbInfo
{
    ControlCommand::Verb verb;
    Argument argument;
};

// The one table of accepted words, built on first use. It is returned by reference so that
// constFind and constEnd in parseControlCommand refer to the same map. Lookup is case-sensitive:
// "SET" is unknown. A new command that reuses an existing argument shape needs only a Verb and a
// row here to be parsed.
const QMap<QByteArray, VerbInfo> &verbs()
{
    static const QMap<QByteArray, VerbInfo> table{
        {"set", {ControlCommand::Set, Argument::KeyAndObject}},
        {"remove", {ControlCommand::Remove, Argument::Key}},
        {"host", {ControlCommand::Host, Argument::Object}},
        {"load", {ControlCommand::Load, Argument::Text}},
        {"reload", {ControlCommand::Reload, Argument::None}},
        {"unplug", {ControlCommand::Unplug, Argument::None}},
        {"plug", {ControlCommand::Plug, Argument::None}},
        {"hangup", {ControlCommand::Hangup, Argument::None}},
        {"mute", {ControlCommand::Mute, Argument::None}},
        {"unmute", {ControlCommand::Unmute, Argument::None}},
        {"latency", {ControlCommand::Latency, Argument::Count}},
        {"urc", {ControlCommand::Urc, Argument::Escaped}},
        {"send", {ControlCommand::Send, Argument::Escaped}},
        {"garbage", {ControlCommand::Garbage, Argument::Count}},
        {"longline", {ControlCommand::LongLine, Argument::Count}},
        {"quit", {ControlCommand::Quit, Argument::None}},
    };
    return table;
}

// The verb keeps its default, Invalid, so a caller can tell failure by the verb alone. Returning a
// fresh command also drops whatever was already parsed.
ControlCommand invalid(const QString &error)
{
    ControlCommand command;
    command.error = error;
    return command;
}

// The object is written only on success, the error only on failure. Valid JSON of another type,
// such as [1], is refused too, and empty text counts as a parse error.
bool parseObject(const QByteArray &text, QJsonObject *object, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("bad JSON at offset %1: %2").arg(parseError.offset).arg(parseError.errorString());
        return false;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("expected a JSON object");
        return false;
    }
    *object = document.object();
    return true;
}

// Accepts both cases and returns -1 for other characters, so the caller can reject them with a
// sign check.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}

// On a malformed escape the output holds what was decoded up to that point, so it is meaningful
// only when true is returned.
bool decodeEscapes(const QByteArray &text, QByteArray *bytes)
{
    bytes->clear();
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '\\') {
            bytes->append(c);
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end has none and
        // is malformed.
        if (++i >= text.size())
            return false;
        switch (text.at(i)) {
        case 'r':
            bytes->append('\r');
            break;
        case 'n':
            bytes->append('\n');
            break;
        case 't':
            bytes->append('\t');
            break;
        case '0':
            // Takes no digits after it: "\012" is a NUL followed by the characters 1 and 2.
            bytes->append('\0');
            break;
        case '\\':
            bytes->append('\\');
            break;
        case 'x': {
            // Exactly two hex digits must follow. For "\x1A" high is 1 and low is 10, giving byte
            // 26; "\x4" at the end fails. The index then skips both digits, and the loop steps
            // past the last one.
            if (i + 2 >= text.size())
                return false;
            const int high = hexDigit(text.at(i + 1));
            const int low = hexDigit(text.at(i + 2));
            if (high < 0 || low < 0)
                return false;
            bytes->append(char(high * 16 + low));
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

ControlCommand parseControlCommand(const QByteArray &rawLine)
{
    // Only the first space separates the verb from the rest; a tab does not. An empty line gives
    // an empty word, which is reported as unknown.
    const QByteArray line = rawLine.trimmed();
    const int space = line.indexOf(' ');
    const QByteArray word = space < 0 ? line : line.left(space);
    const QByteArray rest = space < 0 ? QByteArray() : line.mid(space + 1).trimmed();
    const auto info = verbs().constFind(word);
    if (info == verbs().constEnd())
        return invalid(QStringLiteral("unknown command '%1'").arg(QString::fromUtf8(word)));

    ControlCommand command;
    command.verb = info->verb;
    const QString name = QString::fromUtf8(word);
    QString error;
    switch (info->argument) {
    case Argument::None:
        if (!rest.isEmpty())
            return invalid(QStringLiteral("%1 takes no argument").arg(name));
        break;
    case Argument::Key:
        if (rest.isEmpty() || rest.contains(' '))
            return invalid(QStringLiteral("%1 needs a function key").arg(name));
        command.key = QString::fromUtf8(rest);
        break;
    case Argument::KeyAndObject: {
        // The key ends at the first space, and everything behind it is JSON, which may contain
        // spaces itself. Without a space the index is -1 and the object is missing.
        const int gap = rest.indexOf(' ');
        if (gap <= 0)
            return invalid(QStringLiteral("%1 needs a function key and a JSON object").arg(name));
        command.key = QString::fromUtf8(rest.left(gap));
        if (!parseObject(rest.mid(gap + 1), &command.object, &error))
            return invalid(QStringLiteral("%1 %2: %3").arg(name, command.key, error));
        break;
    }
    case Argument::Object:
        if (!parseObject(rest, &command.object, &error))
            return invalid(QStringLiteral("%1: %2").arg(name, error));
        break;
    case Argument::Text:
        // Spaces are allowed here, unlike in a key, so a path may contain them.
        if (rest.isEmpty())
            return invalid(QStringLiteral("%1 needs an argument").arg(name));
        command.key = QString::fromUtf8(rest);
        break;
    case Argument::Escaped:
        // Decodes from the untrimmed line, not from rest, so leading blanks of the text survive:
        // "urc  X" with two spaces sends " X". Trailing blanks were trimmed with the line and have
        // to be written as \x20. Without a space the slice is empty and is refused below.
        if (!decodeEscapes(line.mid(space < 0 ? line.size() : space + 1), &command.bytes))
            return invalid(QStringLiteral("%1: malformed escape").arg(name));
        if (command.bytes.isEmpty())
            return invalid(QStringLiteral("%1 needs a text").arg(name));
        break;
    case Argument::Count: {
        bool ok = false;
        // An empty, non-numeric or overflowing argument clears ok. Zero is accepted.
        command.count = rest.toInt(&ok);
        const int limit = command.verb == ControlCommand::Latency ? MaxLatencyMs : MaxCount;
        if (!ok || command.count < 0 || command.count > limit)
            return invalid(QStringLiteral("%1 needs a number from 0 to %2").arg(name).arg(limit));
        break;
    }
    }
    return command;
}

} // namespace Sim
