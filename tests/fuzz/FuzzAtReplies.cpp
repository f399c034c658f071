// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FuzzTargets.h"

#include <AtCommandTable.h>
#include <AtFramer.h>
#include <AtParsers.h>

#include <QByteArray>

using namespace At;

namespace {

const char *const prefixes[] = {"+CREG:", "+CGREG:", "+CEREG:", "+C5GREG:", "+CGMR:", "+CGSN:", "+CIMI:", "+CCID:", ""};
// Those of them whose lines no reader splits (the registration readers split theirs).
const char *const fieldPrefixes[] = {"+CGMR:", "+CGSN:", "+CIMI:", "+CCID:", ""};

// What a parser gives, written back the simulator's way, reads the same.
const char *writtenBack(const QByteArray &body)
{
    Cesq cesq;
    if (parseCesq(body, &cesq)) {
        Cesq again;
        if (!parseCesq(formatCesq(cesq), &again) || again.indexes != cesq.indexes)
            return "a +CESQ reply written back reads otherwise";
    }
    Domain domain;
    Registration reg;
    if (parseRegistrationReport(body, &domain, &reg)) {
        Domain d;
        Registration again;
        const QByteArray line = registrationPrefix(domain) + QByteArray(" ") + formatRegistration(reg, true);
        if (!parseRegistrationReport(line, &d, &again) || again.status != reg.status || again.lac != reg.lac
            || again.ci != reg.ci || (reg.hasLocation && again.act != reg.act))
            return "a registration report written back reads otherwise";
    }
    QString imei;
    if (parseImei(body, &imei) && (imei.size() < 14 || imei.size() > 16))
        return "an IMEI of the wrong length";
    return nullptr;
}

// Every reader of the command table on the body as an OK reply, and the profile of what they
// read: through them every parser of a reply runs.
void readAll(const QByteArray &body)
{
    AtResponse reply;
    reply.result = AtResponse::Result::Ok;
    reply.body = body;
    ModemState state;
    for (const CommandRow &row : commandTable()) {
        if (!row.command.read)
            continue;
        Outcome outcome;
        row.command.read(reply, state, outcome);
        for (const Command &followUp : outcome.followUps) {
            Outcome ignored;
            if (followUp.read)
                followUp.read(reply, state, ignored);
        }
    }
    buildProfile(state);
}

// What no reader runs: the tokenizer and the parsers with other prefixes and arguments. Only
// crashes and sanitizer reports count.
void parseUnread(const QByteArray &body)
{
    QString text;
    for (const char *prefix : prefixes)
        parseIdentity(body, prefix, &text);
    for (const char *prefix : fieldPrefixes) {
        const std::optional<QList<Fields>> all = allFieldsOf(body, prefix);
        const Fields fields = all && !all->isEmpty() ? all->first() : Fields();
        for (int i = -1; i <= fields.size(); ++i)
            fieldInt(fields, i, -1000, 1000);
    }
    splitFields(body);
    iccidFromSwappedBcd(body);
    parseCgcontrdpDns(body, 1, &text);
    AtResponse::Result result;
    int code = 0;
    parseFinalResult(body, &result, &code);
    replyPrefix(body);
    isRegistrationReport(body);
}

}

const char *fuzzAtReplies(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    readAll(input);
    parseUnread(input);
    if (const char *fault = writtenBack(input))
        return fault;

    // The same bytes from a port: the first byte picks the command pending and the size of the
    // pieces they arrive in.
    static const char *const commands[] = {"AT+CSQ", "AT+CREG?", "AT+CGMR", "ATE0", "AT+CPMS?", "AT+CGPADDR"};
    AtResponseFramer framer;
    const unsigned char first = size > 0 ? data[0] : 0;
    framer.setPending(commands[first % (sizeof commands / sizeof *commands)]);
    const int piece = 1 + first / 8;
    int taken = 0;
    for (int at = 1; at < input.size(); at += piece) {
        // A view, not a copy: the framer copies what it keeps.
        framer.feed(QByteArray::fromRawData(input.constData() + at, qMin(piece, int(input.size()) - at)));
        while (framer.hasResponse()) {
            const AtResponse response = framer.takeResponse();
            readAll(response.body);
            parseUnread(response.body);
            if (++taken % 2 == 0)
                framer.setPending(commands[taken % (sizeof commands / sizeof *commands)]);
        }
        const QList<QByteArray> unsolicited = framer.takeUnsolicited();
        if (unsolicited.size() > AtResponseFramer::kMaxQueued)
            return "the framer kept more unsolicited lines than it may";
        for (const QByteArray &line : unsolicited) {
            if (line.size() > AtResponseFramer::kMaxLineBytes)
                return "the framer passed on a line longer than it may";
            // A report the framer set apart, through the registration parsers (the session only
            // tells reports from other lines; the read-form parser must pass them over).
            Registration registration;
            if (isRegistrationReport(line)) {
                for (const char *prefix : {"+CREG:", "+CGREG:", "+CEREG:", "+C5GREG:"})
                    parseRegistration(line, prefix, &registration);
                Domain domain;
                parseRegistrationReport(line, &domain, &registration);
            }
        }
    }
    return nullptr;
}
