// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtFramer.h"

#include "AtCodes.h"

#include <algorithm>
#include <cstring>

namespace At {

namespace {

// Control bytes are line noise; so are bytes that are no UTF-8 text (a modem asked for IRA sends
// plain ASCII): whether the line needs that check.
bool hasControl(std::string_view line, bool *ascii)
{
    *ascii = true;
    for (const char ch : line) {
        const uchar c = uchar(ch);
        if (c >= 0x20 && c < 0x7F)
            continue;
        if (c < 0x20 ? c != '\t' : c == 0x7F)
            return true;
        *ascii = false;
    }
    return false;
}

// ATD..., ATA, ATO: the only commands whose final result may be NO CARRIER, BUSY, ...
bool isCallCommand(const QByteArray &command)
{
    if (command.size() < 3 || !startsWithNoCase(command, "AT"))
        return false;
    const char c = command.at(2);
    return c == 'D' || c == 'd' || c == 'A' || c == 'a' || c == 'O' || c == 'o';
}

// line == text, their sizes compared first: every line meets these.
template <size_t N>
bool isText(const QByteArray &line, const char (&text)[N])
{
    return size_t(line.size()) == N - 1 && std::memcmp(line.constData(), text, N - 1) == 0;
}

// The result codes V.250 lets a call end with, also sent unsolicited when a call ends.
bool isCallResult(const QByteArray &line)
{
    return isText(line, "NO CARRIER") || isText(line, "BUSY") || isText(line, "NO ANSWER")
           || isText(line, "NO DIALTONE");
}

} // namespace

bool parseFinalResult(const QByteArray &line, AtResponse::Result *result, int *code)
{
    const auto numberAfter = [&](int at) {
        bool ok = false;
        const int n = line.mid(at).trimmed().toInt(&ok);
        return ok && n >= 0 ? n : -1;
    };
    if (isText(line, "OK")) {
        *result = AtResponse::Result::Ok;
        *code = -1;
    } else if (isText(line, "ERROR")) {
        *result = AtResponse::Result::Error;
        *code = -1;
    } else if (startsWithNoCase(line, "+CME ERROR:")) {
        *result = AtResponse::Result::CmeError;
        *code = numberAfter(11);
    } else if (startsWithNoCase(line, "+CMS ERROR:")) {
        *result = AtResponse::Result::CmsError;
        *code = numberAfter(11);
    } else if (isCallResult(line) || isText(line, "COMMAND NOT SUPPORT") || isText(line, "TOO MANY PARAMETERS")) {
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
    std::string_view rest = trimmedOf(viewOf(command));
    if (!startsWithNoCase(rest, "AT"))
        return QByteArray();
    rest.remove_prefix(2);
    if (rest.empty() || (rest[0] != '+' && rest[0] != '^' && rest[0] != '*'))
        return QByteArray();
    size_t end = 1;
    while (end < rest.size() && rest[end] != '=' && rest[end] != '?' && rest[end] != ';')
        ++end;
    // Made once, the colon in place: every command sent asks for it.
    QByteArray prefix(int(end) + 1, ':');
    std::memcpy(prefix.data(), rest.data(), end);
    return std::move(prefix).toUpper();
}

bool isRegistrationReport(const QByteArray &line)
{
    return startsWithNoCase(line, "+CREG:") || startsWithNoCase(line, "+CGREG:") || startsWithNoCase(line, "+CEREG:")
           || startsWithNoCase(line, "+C5GREG:");
}

bool isUnsolicitedResultCode(const QByteArray &line)
{
    // V.250's own, and the reports of 27.007 and 27.005 a modem sends by itself.
    static constexpr std::string_view prefixes[] = {
        "+CRING:", "+CLIP:", "+CCWA:", "+CMTI:", "+CMT:",    "+CBM:",    "+CDS:",  "+CDSI:",
        "+CBMI:",  "+CUSD:", "+CGEV:", "+CIEV:", "+CSSI:",   "+CSSU:",   "+CTZV:", "+CTZE:",
        "+CTZEU:", "+CCCM:", "+CLAV:", "+CALV:", "+CUUS1I:", "+CUUS1U:", "+CCWV",
    };
    if (isText(line, "RING") || isCallResult(line))
        return true;
    // Every report starts with '+': most lines are decided here.
    if (!line.startsWith('+'))
        return false;
    if (isRegistrationReport(line))
        return true;
    const std::string_view text = viewOf(line);
    return std::any_of(std::begin(prefixes), std::end(prefixes),
                       [&](std::string_view prefix) { return startsWithNoCase(text, prefix); });
}

void AtResponseFramer::setPending(const QByteArray &command)
{
    m_command = command.trimmed();
    m_prefixes = replyPrefixes(m_command);
    m_callCommand = isCallCommand(m_command);
    const int equals = m_command.indexOf('=');
    m_setCommand = equals > 0 && viewOf(m_command).substr(size_t(equals)) != "=?";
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
    // One buffer for the line being read, kept from line to line.
    if (m_partial.capacity() < kMaxLineBytes)
        m_partial.reserve(kMaxLineBytes);
    const char *at = bytes.constData();
    const char *const end = at + bytes.size();
    while (at < end) {
        // The bytes up to the next line end or padding byte go in at once.
        const char *stop = at;
        while (stop < end && (uchar(*stop) > '\r' || (*stop != '\0' && *stop != '\r' && *stop != '\n')))
            ++stop;
        if (!m_partialCut) {
            if (m_partial.size() + (stop - at) <= kMaxLineBytes) {
                m_partial.append(at, int(stop - at));
            } else {
                m_partial.resize(0);
                m_partialCut = true;
            }
        }
        if (stop == end)
            break;
        // '\0' is padding some modems send after power-up.
        if (*stop != '\0') {
            // A line cut at the cap is no line the modem sent: none of it is passed on.
            if (!m_partial.isEmpty() && !m_partialCut)
                takeLine(viewOf(m_partial));
            m_partial.resize(0);
            m_partialCut = false;
        }
        at = stop + 1;
    }
}

void AtResponseFramer::addUnsolicited(const QByteArray &line)
{
    if (m_unsolicited.size() >= kMaxQueued)
        m_unsolicited.removeFirst();
    m_unsolicited.append(line);
}

void AtResponseFramer::takeLine(std::string_view bytes)
{
    bytes = trimmedOf(bytes);
    bool ascii = true;
    if (bytes.empty() || hasControl(bytes, &ascii))
        return;
    const QByteArray line(bytes.data(), int(bytes.size()));
    if (!ascii && !isValidUtf8(line))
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
    const std::string_view prefix = prefixOf(bytes);
    const bool ownPrefix = !prefix.empty()
                           && std::any_of(m_prefixes.cbegin(), m_prefixes.cend(), [&](const QByteArray &own) {
                                  return size_t(own.size()) == prefix.size() && startsWithNoCase(prefix, viewOf(own));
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
        // One line is the body as it is: no copy.
        response.body = m_lines.size() == 1 ? m_lines.first() : m_lines.join('\n');
        if (m_responses.size() >= kMaxQueued)
            m_responses.removeFirst();
        m_responses.append(response);
        clearPending();
        return;
    }
    if (!prefix.empty() && !ownPrefix) {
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
