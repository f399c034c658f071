// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtFramer.h"

#include "AtCodes.h"

#include <algorithm>

namespace At {

namespace {

// Line noise: control bytes, or bytes that are no UTF-8 text (a modem asked for IRA sends
// plain ASCII).
bool isNoise(const QByteArray &line)
{
    for (const char ch : line) {
        const uchar c = uchar(ch);
        if (c < 0x20 ? c != '\t' : c == 0x7F)
            return true;
    }
    return !isValidUtf8(line);
}

// ATD..., ATA, ATO: the only commands whose final result may be NO CARRIER, BUSY, ...
bool isCallCommand(const QByteArray &command)
{
    if (command.size() < 3 || !startsWithNoCase(command, "AT"))
        return false;
    const char c = command.at(2);
    return c == 'D' || c == 'd' || c == 'A' || c == 'a' || c == 'O' || c == 'o';
}

// The result codes V.250 lets a call end with, also sent unsolicited when a call ends.
bool isCallResult(const QByteArray &line)
{
    return line == "NO CARRIER" || line == "BUSY" || line == "NO ANSWER" || line == "NO DIALTONE";
}

} // namespace

bool parseFinalResult(const QByteArray &line, AtResponse::Result *result, int *code)
{
    const auto numberAfter = [&](int at) {
        bool ok = false;
        const int n = line.mid(at).trimmed().toInt(&ok);
        return ok && n >= 0 ? n : -1;
    };
    if (line == "OK") {
        *result = AtResponse::Result::Ok;
        *code = -1;
    } else if (line == "ERROR") {
        *result = AtResponse::Result::Error;
        *code = -1;
    } else if (startsWithNoCase(line, "+CME ERROR:")) {
        *result = AtResponse::Result::CmeError;
        *code = numberAfter(11);
    } else if (startsWithNoCase(line, "+CMS ERROR:")) {
        *result = AtResponse::Result::CmsError;
        *code = numberAfter(11);
    } else if (isCallResult(line) || line == "COMMAND NOT SUPPORT" || line == "TOO MANY PARAMETERS") {
        *result = AtResponse::Result::Other;
        *code = -1;
    } else {
        return false;
    }
    return true;
}

QList<QByteArray> replyPrefixes(const QByteArray &command)
{
    const QByteArray own = replyPrefix(command);
    if (own == kCcidPrefixes[0])
        return {kCcidPrefixes[0], kCcidPrefixes[1], kCcidPrefixes[2]};
    return own.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{own};
}

QByteArray replyPrefix(const QByteArray &command)
{
    QByteArray rest = command.trimmed();
    if (!startsWithNoCase(rest, "AT"))
        return QByteArray();
    rest = rest.mid(2);
    if (rest.isEmpty() || (rest.at(0) != '+' && rest.at(0) != '^' && rest.at(0) != '*'))
        return QByteArray();
    int end = 1;
    while (end < rest.size() && rest.at(end) != '=' && rest.at(end) != '?' && rest.at(end) != ';')
        ++end;
    return rest.left(end).toUpper() + ':';
}

bool isRegistrationReport(const QByteArray &line)
{
    return startsWithNoCase(line, "+CREG:") || startsWithNoCase(line, "+CGREG:") || startsWithNoCase(line, "+CEREG:")
           || startsWithNoCase(line, "+C5GREG:");
}

bool isUnsolicitedResultCode(const QByteArray &line)
{
    // V.250's own, and the reports of 27.007 and 27.005 a modem sends by itself.
    static const char *const prefixes[] = {
        "+CRING:", "+CLIP:", "+CCWA:", "+CMTI:", "+CMT:",    "+CBM:",    "+CDS:",  "+CDSI:",
        "+CBMI:",  "+CUSD:", "+CGEV:", "+CIEV:", "+CSSI:",   "+CSSU:",   "+CTZV:", "+CTZE:",
        "+CTZEU:", "+CCCM:", "+CLAV:", "+CALV:", "+CUUS1I:", "+CUUS1U:", "+CCWV",
    };
    if (line == "RING" || isCallResult(line) || isRegistrationReport(line))
        return true;
    for (const char *prefix : prefixes) {
        if (startsWithNoCase(line, prefix))
            return true;
    }
    return false;
}

void AtResponseFramer::setPending(const QByteArray &command)
{
    m_command = command.trimmed();
    m_prefixes = replyPrefixes(m_command);
    m_callCommand = isCallCommand(m_command);
    const int equals = m_command.indexOf('=');
    m_setCommand = equals > 0 && m_command.mid(equals) != "=?";
    m_lines.clear();
}

void AtResponseFramer::clearPending()
{
    m_command.clear();
    m_prefixes.clear();
    m_callCommand = false;
    m_setCommand = false;
    m_lines.clear();
}

void AtResponseFramer::feed(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (c == '\0')
            continue; // padding some modems send after power-up
        if (c == '\r' || c == '\n') {
            // A line cut at the cap is no line the modem sent: none of it is passed on.
            if (!m_partial.isEmpty() && !m_partialCut)
                takeLine(m_partial);
            m_partial.clear();
            m_partialCut = false;
            continue;
        }
        if (m_partialCut)
            continue;
        if (m_partial.size() < kMaxLineBytes) {
            m_partial.append(c);
        } else {
            m_partial.clear();
            m_partialCut = true;
        }
    }
}

void AtResponseFramer::addUnsolicited(const QByteArray &line)
{
    if (m_unsolicited.size() >= kMaxQueued)
        m_unsolicited.removeFirst();
    m_unsolicited.append(line);
}

void AtResponseFramer::takeLine(QByteArray line)
{
    line = line.trimmed();
    if (line.isEmpty() || isNoise(line))
        return;
    if (m_command.isEmpty()) {
        AtResponse::Result result;
        int code;
        // A final result without a command is the late answer to one that timed out; a call
        // result is a call that ended.
        if (!parseFinalResult(line, &result, &code) || isCallResult(line))
            addUnsolicited(line);
        return;
    }
    if (qstricmp(line.constData(), m_command.constData()) == 0)
        return; // echo
    const QByteArray prefix = prefixOfLine(line);
    const bool ownPrefix = !prefix.isEmpty()
                           && std::any_of(m_prefixes.cbegin(), m_prefixes.cend(), [&](const QByteArray &own) {
                                  return qstricmp(prefix.constData(), own.constData()) == 0;
                              });
    // A set command answers with no line of its own prefix: "+CREG: 1" during AT+CREG=2 is a
    // report.
    const bool unsolicited = isCallResult(line) ? !m_callCommand
                                                : (!ownPrefix || m_setCommand) && isUnsolicitedResultCode(line);
    if (unsolicited) {
        addUnsolicited(line);
        return;
    }
    AtResponse response;
    if (parseFinalResult(line, &response.result, &response.errorCode)) {
        response.finalLine = line;
        response.body = m_lines.join('\n');
        if (m_responses.size() >= kMaxQueued)
            m_responses.removeFirst();
        m_responses.append(response);
        clearPending();
        return;
    }
    if (!prefix.isEmpty() && !ownPrefix) {
        addUnsolicited(line);
        return;
    }
    if (m_lines.size() < kMaxReplyLines)
        m_lines.append(line);
}

AtResponse AtResponseFramer::takeResponse()
{
    return m_responses.isEmpty() ? AtResponse() : m_responses.takeFirst();
}

QList<QByteArray> AtResponseFramer::takeUnsolicited()
{
    QList<QByteArray> lines;
    lines.swap(m_unsolicited);
    return lines;
}

void AtResponseFramer::reset()
{
    clearPending();
    m_partial.clear();
    m_partialCut = false;
    m_responses.clear();
    m_unsolicited.clear();
}

} // namespace At
