// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtResponder.h"

#include "AtCommand.h"

#include <cctype>

namespace Sim {

namespace {

// The value set here is read by render(), which uses it to choose how a CME error is worded. The
// bare form, such as AT+CMEE, matches no branch and ends in ERROR, as does a value outside 0 to 2.
void cmee(AtCall &c)
{
    if (c.kind == AtCall::Test) {
        c.reply.line(c.name + ": (0-2)");
    } else if (c.kind == AtCall::Read) {
        c.reply.line(c.name + ": " + number(c.settings.cmee));
    } else if (c.kind == AtCall::Set && c.arg(0) >= 0 && c.arg(0) <= 2) {
        c.settings.cmee = c.arg(0);
    } else {
        c.reply.error();
    }
}

// The test reply and the check in the set branch of cscs() share this list, so what is offered and
// what is accepted stay the same.
const QList<QByteArray> &charsets()
{
    static const QList<QByteArray> names{"IRA", "GSM"};
    return names;
}

void cscs(AtCall &c)
{
    if (c.kind == AtCall::Test) {
        QList<QByteArray> names;
        for (const QByteArray &name : charsets())
            names.append(quoted(name));
        c.reply.line(c.name + ": (" + names.join(',') + ')');
    } else if (c.kind == AtCall::Read) {
        c.reply.line(c.name + ": " + quoted(c.settings.charset));
    } else if (c.kind == AtCall::Set && charsets().contains(c.args.value(0).toUpper())) {
        // Stored in upper case, so a set with "gsm" reads back as "GSM". A missing argument yields
        // an empty name, which is not in the list and is refused below.
        c.settings.charset = c.args.value(0).toUpper();
    } else {
        c.reply.cme(At::CmeNotSupported);
    }
}

// Built once, on first use, and shared by all responders; a handler reaches the state of its own
// responder through the AtCall. Keys are in upper case because extendedCommand() converts the name
// before the lookup.
const AtCommandTable &extendedCommands()
{
    static const AtCommandTable table = [] {
        AtCommandTable t;
        addIdentityCommands(t);
        addNetworkCommands(t);
        addStorageCommands(t);
        t.insert("+CMEE", cmee);
        t.insert("+CSCS", cscs);
        t.insert("+CNMI", harmless("(0-2),(0-3),(0,2),(0-2),(0,1)"));
        t.insert("+CGEREP", harmless("(0-2),(0,1)", "0,0"));
        t.insert("+CRC", harmless("(0,1)", "0"));
        t.insert("+CLIP", harmless("(0,1)"));
        t.insert("+CSSN", harmless("(0,1),(0,1)"));
        t.insert("+CCWA", harmless("(0,1)"));
        return t;
    }();
    return table;
}

}

AtResponder::AtResponder(const QJsonObject &profile)
    : m_profile(profile)
{
    powerOn();
}

// Needs m_profile to be set already, since the start values derive from it. Everything earlier
// commands set is dropped first.
void AtResponder::powerOn()
{
    m_settings = AtSettings();
    // A missing key or a value that is not a number gives 0, and others are limited to the range:
    // 5 becomes 2, -1 becomes 0.
    const auto mode = [this](const char *key) {
        return clamp(m_profile.value(QLatin1String(key)).toObject().value(QLatin1String(Field::mode)).toInt(0), 0, 2);
    };
    m_settings.creg = mode(Key::NetSrv_GetCSRegState);
    m_settings.cgreg = mode(Key::NetSrv_GetPSRegState);
    m_settings.cereg = m_settings.cgreg;
    m_settings.c5greg = m_settings.cgreg;
    selectDefaultStorages(m_profile, &m_settings);
}

// The old profile is kept until the two have been compared. m_settings is left alone, so modes the
// host has set survive the change.
QByteArray AtResponder::changeProfile(const QJsonObject &profile)
{
    const QJsonObject before = m_profile;
    m_profile = profile;
    QByteArray bytes;
    for (const QByteArray &report : registrationReports(before, m_profile, m_settings))
        bytes += unsolicited(report);
    return bytes;
}

QByteArray AtResponder::unsolicited(const QByteArray &text) const
{
    return m_settings.verbose ? "\r\n" + text + "\r\n" : text + "\r\n";
}

// A basic command at pos (E0, V1, &C1, I, Z, ...); returns the position after it.
int AtResponder::basicCommand(const QByteArray &line, int pos, AtReply &reply)
{
    QByteArray name(1, char(toupper(line.at(pos++))));
    // The ampersand takes the next character into the name, so &F is one command. A lone ampersand
    // at the end of the line falls through to ERROR.
    if (name == "&" && pos < line.size())
        name += char(toupper(line.at(pos++)));
    const int start = pos;
    while (pos < line.size() && isdigit(uchar(line.at(pos))))
        ++pos;
    const bool hasValue = pos > start;
    // No digits count as 0, so ATE turns the echo off just as ATE0 does.
    const int value = hasValue ? line.mid(start, pos - start).toInt() : 0;

    if (name == "E" || name == "V") {
        if (value > 1) {
            reply.error();
        } else if (name == "E") {
            m_settings.echo = value == 1;
        } else {
            m_settings.verbose = value == 1;
        }
    } else if (name == "Z" || name == "&F") {
        // The result format survives the reset: after ATV0, ATZ is still answered with a numeric
        // code. Echo and report modes return to their start values.
        const bool verbose = m_settings.verbose;
        powerOn();
        m_settings.verbose = verbose;
    } else if (name == "I") {
        if (value != 0) {
            reply.error();
            return pos;
        }
        const AtCall c{m_profile, m_settings, reply, QByteArray(), AtCall::Read, {}};
        reply.lines += identification(c);
    } else if ((name == "Q" && value == 0) || (name == "X" && value <= 4) || (name == "&C" && value <= 1)
               || (name == "&D" && value <= 2) || name == "&K" || name == "&W" || name == "H" || name == "L"
               || name == "M") {
        // Result-code, DCD/DTR, flow-control and speaker settings mean nothing on this port.
    } else if (name == "S" && pos < line.size() && line.at(pos) == '=') {
        // A register write is accepted but not stored. For S7=30 the 7 was read as the value
        // above, and this skips =30 so that parsing resumes after it.
        ++pos;
        while (pos < line.size() && isdigit(uchar(line.at(pos))))
            ++pos;
    } else {
        reply.error();
    }
    return pos;
}

// Splits the command into name and form, then calls the handler: +creg=2 gives the name +CREG, the
// kind Set and the argument 2. Malformed text is refused before a handler runs.
void AtResponder::extendedCommand(const QByteArray &command, AtReply &reply)
{
    int pos = 1;
    while (pos < command.size() && isalnum(uchar(command.at(pos))))
        ++pos;
    AtCall c{m_profile, m_settings, reply, command.left(pos).toUpper(), AtCall::Action, {}};
    const QByteArray rest = command.mid(pos).trimmed();
    if (rest == "?") {
        c.kind = AtCall::Read;
    } else if (rest == "=?") {
        // Must be tested before the plain equals sign, which would otherwise take the question
        // mark as an argument.
        c.kind = AtCall::Test;
    } else if (rest.startsWith('=')) {
        c.kind = AtCall::Set;
        const std::optional<QList<QByteArray>> args = splitArguments(rest.mid(1));
        if (!args) {
            reply.error();
            return;
        }
        c.args = *args;
    } else if (!rest.isEmpty()) {
        reply.error();
        return;
    }
    const auto handler = extendedCommands().constFind(c.name);
    if (handler == extendedCommands().constEnd())
        reply.error();
    else
        (*handler)(c);
}

// Commands run from left to right into one shared reply, and the first failure stops the rest.
// Information lines and settings from the commands before it remain. A bare AT skips the loop and
// gives OK.
QByteArray AtResponder::respond(const QByteArray &rawLine)
{
    const QByteArray line = rawLine.trimmed();
    if (line.size() < 2 || qstrnicmp(line.constData(), "AT", 2) != 0)
        return QByteArray();
    AtReply reply;
    int pos = 2;
    while (pos < line.size() && !reply.failed()) {
        const char c = line.at(pos);
        if (c == ' ' || c == ';') {
            ++pos;
        } else if (c == '+' || c == '$' || c == '^' || c == '%' || c == '*') {
            int end = pos;
            bool inQuotes = false;
            // A semicolon inside quotes belongs to the argument, so +X="a;b";+Y splits only at the
            // second one. An unclosed quote runs to the end of the line.
            while (end < line.size() && (inQuotes || line.at(end) != ';')) {
                if (line.at(end) == '"')
                    inQuotes = !inQuotes;
                ++end;
            }
            extendedCommand(line.mid(pos, end - pos), reply);
            pos = end;
        } else {
            pos = basicCommand(line, pos, reply);
        }
    }
    // Rendered after all commands have run, so ATV0 already changes the format of its own reply.
    return render(reply);
}

QByteArray AtResponder::errorResult() const
{
    AtReply reply;
    reply.error();
    return render(reply);
}

QByteArray AtResponder::render(const AtReply &reply) const
{
    // Information lines as most modems send them: one CR LF before the first, one after each.
    QByteArray bytes;
    if (!reply.lines.isEmpty())
        bytes = unsolicited(reply.lines.join("\r\n"));
    QByteArray result;
    int numeric = 4;
    switch (reply.result) {
    case AtReply::Ok:
        result = "OK";
        numeric = 0;
        break;
    case AtReply::Error:
        result = "ERROR";
        break;
    case AtReply::CmeError:
        if (m_settings.cmee == 1)
            result = "+CME ERROR: " + number(reply.code);
        else if (m_settings.cmee == 2)
            result = QByteArray("+CME ERROR: ") + At::cmeText(reply.code);
        else
            result = "ERROR";
        break;
    case AtReply::CmsError:
        // Unlike CME errors, these carry their code whatever the CMEE setting is.
        result = "+CMS ERROR: " + number(reply.code);
        break;
    }
    if (m_settings.verbose)
        return bytes + "\r\n" + result + "\r\n";
    // Compares the text, not the enum, because a CME error under CMEE 0 has also become ERROR and
    // must be sent as 4 and a CR. Errors with a code keep their text even without verbose results.
    if (result == "OK" || result == "ERROR")
        return bytes + number(numeric) + '\r';
    return bytes + result + "\r\n";
}

} // namespace Sim
