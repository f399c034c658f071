// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtCommand.h"

namespace Sim {

namespace {

// Surrounding blanks are dropped before the conversion. QByteArray::toInt gives 0 when it fails,
// so *value is overwritten even then and the caller has to look at the returned flag.
bool toInt(const QByteArray &text, int *value)
{
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

}

int AtCall::arg(int index, int fallback) const
{
    // A failed toInt leaves 0 in value, so that path returns fallback itself; a missing argument
    // skips the conversion and keeps the initial value.
    int value = fallback;
    if (index < args.size() && !toInt(args.at(index), &value))
        return fallback;
    return value;
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

int clamp(int value, int low, int high)
{
    return std::max(low, std::min(high, value));
}

std::optional<QList<QByteArray>> splitArguments(const QByteArray &text)
{
    const std::optional<At::Fields> fields = At::splitFields(text);
    if (!fields)
        return std::nullopt;
    QList<QByteArray> arguments;
    for (const At::Field &field : *fields)
        arguments.append(field.text.toUtf8());
    // "AT+CGDCONT=" sets nothing, but is one (empty) argument, as "AT+CGDCONT=," is two.
    if (arguments.isEmpty())
        arguments.append(QByteArray());
    return arguments;
}

QByteArray numberType(const QByteArray &number)
{
    return QByteArray::number(At::typeOfNumber(number));
}

AtHandler textQuery(const char *key, const char *field, int absentCode)
{
    // The handler captures the two pointers, not copies of the strings, so key and field must
    // outlive the table that stores it.
    return [=](AtCall &c) {
        if (c.kind == AtCall::Test)
            return;
        if (c.kind != AtCall::Action) {
            c.reply.error();
            return;
        }
        if (c.require(key, absentCode))
            c.reply.line(c.text(key, field));
    };
}

AtHandler harmless(const QByteArray &testReply, const QByteArray &readReply)
{
    // A set command matches none of the branches and so adds neither a line nor an error, as does
    // a test command with an empty testReply.
    return [=](AtCall &c) {
        if (c.kind == AtCall::Test && !testReply.isEmpty())
            c.reply.line(c.name + ": " + testReply);
        else if (c.kind == AtCall::Read && !readReply.isEmpty())
            c.reply.line(c.name + ": " + readReply);
        else if (c.kind == AtCall::Action || (c.kind == AtCall::Read && readReply.isEmpty()))
            c.reply.error();
    };
}

} // namespace Sim
