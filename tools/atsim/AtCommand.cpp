// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtCommand.h"

namespace {

bool toInt(const QByteArray &text, int *value)
{
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

}

const char *cmeText(int code)
{
    switch (code) {
    case CmeNotAllowed:
        return "operation not allowed";
    case CmeNotSupported:
        return "operation not supported";
    case CmeSimNotInserted:
        return "SIM not inserted";
    case CmeSimFailure:
        return "SIM failure";
    case CmeSimBusy:
        return "SIM busy";
    case CmeIncorrectParameters:
        return "incorrect parameters";
    default:
        return "unknown";
    }
}

int AtCall::arg(int index, int fallback) const
{
    int value = fallback;
    if (index < args.size() && !toInt(args.at(index), &value))
        return fallback;
    return value;
}

QByteArray quoted(const QByteArray &text)
{
    return '"' + text + '"';
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

int clamp(int value, int low, int high)
{
    return std::max(low, std::min(high, value));
}

QList<QByteArray> splitArguments(const QByteArray &text)
{
    QList<QByteArray> fields;
    QByteArray field;
    bool inQuotes = false;
    bool wasQuoted = false;
    for (const char c : text) {
        if (c == '"') {
            inQuotes = !inQuotes;
            wasQuoted = true;
        } else if (c == ',' && !inQuotes) {
            fields.append(wasQuoted ? field : field.trimmed());
            field.clear();
            wasQuoted = false;
        } else {
            field.append(c);
        }
    }
    fields.append(wasQuoted ? field : field.trimmed());
    return fields;
}

QByteArray numberType(const QByteArray &number)
{
    return number.startsWith('+') ? "145" : "129";
}

AtHandler textQuery(const char *key, const char *field, int absentCode)
{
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
    return [=](AtCall &c) {
        if (c.kind == AtCall::Test && !testReply.isEmpty())
            c.reply.line(c.name + ": " + testReply);
        else if (c.kind == AtCall::Read && !readReply.isEmpty())
            c.reply.line(c.name + ": " + readReply);
        else if (c.kind == AtCall::Action || (c.kind == AtCall::Read && readReply.isEmpty()))
            c.reply.error();
    };
}
