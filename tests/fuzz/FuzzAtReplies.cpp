// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FuzzTargets.h"

#include <AtFramer.h>
#include <AtParsers.h>

#include <QByteArray>

using namespace At;

namespace {

const char *const prefixes[] = {"+CREG:", "+CGREG:", "+CEREG:", "+CGMR:", "+CGSN:", "+CIMI:", "+CCID:", ""};

// Every parser on the body; only crashes and sanitizer reports count.
void parseAll(const QByteArray &body)
{
    QString text;
    QStringList list;
    int number = 0;
    for (const char *prefix : prefixes) {
        parseIdentity(body, prefix, &text);
        Registration registration;
        parseRegistration(body, prefix, &registration);
        const QList<Field> fields = fieldsOf(body, prefix);
        for (int i = -1; i <= fields.size(); ++i)
            fieldInt(fields, i, -1000, 1000);
        allFieldsOf(body, prefix);
    }
    splitFields(body);
    parseGcap(body, &number);
    parseCrsmIccid(body, &text);
    iccidFromSwappedBcd(body);
    parseCcid(body, &text);
    parseCnum(body, &list);
    parseCsca(body, &text);
    if (parseCpin(body, &text))
        pinStateForCode(text);
    QList<StorageUse> storages;
    parseCpms(body, &storages);
    StorageUse storage;
    parseCpbs(body, &storage);
    Csq csq;
    parseCsq(body, &csq);
    Cesq cesq;
    if (parseCesq(body, &cesq)) {
        rscpDbm(cesq.rscp);
        ecnoDb(cesq.ecno);
        rsrqDb(cesq.rsrq);
        rsrpDbm(cesq.rsrp);
    }
    Cops cops;
    if (parseCops(body, &cops)) {
        networkTypeForAct(cops.act);
        isEutran(cops.act);
    }
    parseCgatt(body, &number);
    QList<PdpAddress> addresses;
    if (parseCgpaddr(body, &addresses))
        activeAddress(addresses);
    parseCgcontrdpDns(body, 1, &text);
    QList<PdpContext> contexts;
    parseCgdcont(body, &contexts);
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
    parseAll(input);

    // The same bytes from a port: the first byte picks the command pending and the size of the
    // pieces they arrive in.
    static const char *const commands[] = {"AT+CSQ", "AT+CREG?", "AT+CGMR", "ATE0", "AT+CPMS?", "AT+CGPADDR"};
    AtResponseFramer framer;
    const unsigned char first = size > 0 ? data[0] : 0;
    framer.setPending(commands[first % (sizeof commands / sizeof *commands)]);
    const int piece = 1 + first / 8;
    int taken = 0;
    for (int at = 1; at < input.size(); at += piece) {
        framer.feed(input.mid(at, piece));
        while (framer.hasResponse()) {
            const AtResponse response = framer.takeResponse();
            parseAll(response.body);
            if (++taken % 2 == 0)
                framer.setPending(commands[taken % (sizeof commands / sizeof *commands)]);
        }
        const QList<QByteArray> unsolicited = framer.takeUnsolicited();
        if (unsolicited.size() > AtResponseFramer::kMaxQueued)
            return "the framer kept more unsolicited lines than it may";
        for (const QByteArray &line : unsolicited) {
            if (line.size() > AtResponseFramer::kMaxLineBytes)
                return "the framer passed on a line longer than it may";
            // What the source does with an unsolicited line.
            Registration registration;
            if (isRegistrationReport(line)) {
                for (const char *prefix : {"+CREG:", "+CGREG:", "+CEREG:"})
                    parseRegistration(line, prefix, &registration);
            }
        }
    }
    return nullptr;
}
