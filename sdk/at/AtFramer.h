// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The response framer: bytes from a modem's AT port in, complete replies and unsolicited
// lines out. Pure (no I/O), so the source, the tests and the fuzzers drive it alike.

#include "AtTokens.h"

#include <QByteArray>
#include <QList>

namespace At {

struct AtResponse
{
    enum class Result { Ok, Error, CmeError, CmsError, Other };
    Result result = Result::Error;
    int errorCode = -1;   // <n> of +CME ERROR / +CMS ERROR, -1 otherwise
    QByteArray finalLine; // "OK", "ERROR", "+CME ERROR: 10", "NO CARRIER", ...
    QByteArray body;      // the information lines, joined by '\n'
    bool ok() const { return result == Result::Ok; }
};

// The caller tells it the command it sent (setPending) before the reply can arrive; lines that
// come with no command pending, that carry a report prefix other than the command's own, or
// that are unsolicited result codes (RING, NO CARRIER outside a call command, ...) are
// unsolicited. Lines longer than the cap, control bytes and bytes that are no UTF-8 are noise
// and dropped whole.
class AtResponseFramer
{
public:
    static constexpr int kMaxLineBytes = 1024; // longer lines are dropped
    static constexpr int kMaxReplyLines = 64;  // further information lines are dropped
    static constexpr int kMaxQueued = 256;     // unread replies / unsolicited lines kept

    // "AT+CSQ": expects "+CSQ:" lines and drops an echoed "AT+CSQ".
    void setPending(const QByteArray &command);
    void clearPending();
    bool hasPending() const { return !m_command.isEmpty(); }

    void feed(const QByteArray &bytes);
    bool hasResponse() const { return !m_responses.isEmpty(); }
    AtResponse takeResponse();
    QList<QByteArray> takeUnsolicited();
    // Everything buffered is dropped (the port was reopened, or its input discarded).
    void reset();

private:
    void takeLine(std::string_view bytes);
    void addUnsolicited(const QByteArray &line);

    QByteArray m_command;
    QList<QByteArray> m_prefixes; // "+CSQ:"; none for a command without one
    bool m_callCommand = false;
    bool m_setCommand = false; // "AT+CREG=2", not "AT+COPS=?"
    QByteArray m_partial;
    bool m_partialCut = false; // the line being read passed the cap: it is dropped at its end
    QList<QByteArray> m_lines;
    QList<AtResponse> m_responses;
    QList<QByteArray> m_unsolicited;
};

// Whether a line is a final result code; sets result and code when it is. NO CARRIER, BUSY,
// NO ANSWER and NO DIALTONE are among them: the framer takes them as final only after a call
// command (ATD, ATA, ATO).
bool parseFinalResult(const QByteArray &line, AtResponse::Result *result, int *code);

// The report prefix a command's reply lines carry: "AT+CREG?" -> "+CREG:", "AT+CPBS=\"SM\""
// -> "+CPBS:", "ATE0" -> "" (none).
QByteArray replyPrefix(const QByteArray &command);
// Every prefix its reply may carry: replyPrefix(), and for AT+CCID also the vendors' "^ICCID:"
// and "+ICCID:".
QList<QByteArray> replyPrefixes(const QByteArray &command);

// Whether a line is an unsolicited registration report: "+CREG: ...", "+CGREG: ...",
// "+CEREG: ...", "+C5GREG: ...".
bool isRegistrationReport(const QByteArray &line);

// Whether a line is an unsolicited result code of V.250 or 27.007 ("RING", "+CRING: VOICE",
// "NO CARRIER", "+CMTI: \"SM\",3", a registration report, ...): never an information line of
// another command's reply.
bool isUnsolicitedResultCode(const QByteArray &line);

} // namespace At
