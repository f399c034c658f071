// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Pure parsers of AT command replies (3GPP TS 27.007, ITU-T V.250).
// No I/O: every function works on the bytes it is given, so the source, the tests and the
// fuzzers call them alike. A parser takes a reply's information text (the lines before the
// final result, joined by '\n', as AtResponse::body holds them) and returns false when the
// reply does not have the expected shape; the outputs are then left as they were.

#include "AtCodes.h"
#include "AtConversions.h"
#include "AtValueTable.h"
#include "AtFramer.h"
#include "AtTokens.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace At {

// ---------------------------------------------------------------------------------------------
// Identity
//
// Each identity reply is checked for what it can be; a reply that fails is no identity (the
// parser returns false) and, since the modem said OK, a sign that the reply belongs to another
// command (see identityMismatch in AtCommandTable.h).

constexpr int kMaxIdentityText = 128;

// Manufacturer, model, revision (+CGMI, +CGMM, +CGMR): the first non-empty line with an
// optional "<prefix>" dropped and one pair of quotes removed; printable ASCII (the modem was
// asked for IRA), 1 to kMaxIdentityText characters.
//   AT+CGMR -> "WM2201_V1.0.7B12"  or  "+CGMR: \"WM2201_V1.0.7B12\""
bool parseIdentity(const QByteArray &body, const char *prefix, QString *text);

// AT+CGSN -> "352748104829138" or "+CGSN: \"352748104829138\"": 14 to 16 digits (an IMEI,
// with or without its check digit, or an IMEISV).
bool parseImei(const QByteArray &body, QString *imei);
// AT+CIMI -> "001010123456789": 6 to 15 digits.
bool parseImsi(const QByteArray &body, QString *imsi);

// +GCAP -> product type: 0 for a 3GPP capability, 1 for CDMA only.
//   "+GCAP: +CGSM,+FCLASS,+DS"  -> 0
//   "+GCAP: +CIS707-A,+MS,+ES"  -> 1
bool parseGcap(const QByteArray &body, int *productType);

// An ICCID: 18 to 22 digits once the 'F' padding is dropped.
bool isIccid(const QString &digits);
// ICCID from the EF_ICCID read, BCD with swapped nibbles and 'F' padding.
//   AT+CRSM=176,12258,0,0,10 -> "+CRSM: 144,0,\"98101010325476981070\"" -> "89010101234567890107"
bool parseCrsmIccid(const QByteArray &body, QString *iccid);
// AT+CCID -> "+CCID: 89010100123456789017"; vendors answer "^ICCID:" or "+ICCID:", some a bare
// line; quoted or not, 'F' padding dropped.
bool parseCcid(const QByteArray &body, QString *iccid);

// AT+CNUM -> the numbers in order.
//   +CNUM: "Own","+15550100123",145
//   +CNUM: ,"5550100124",129
bool parseCnum(const QByteArray &body, QStringList *numbers);

// AT+CSCA? -> "+CSCA: \"+15550100100\",145"; a '+' is put in front for type 145 without one.
bool parseCsca(const QByteArray &body, QString *number);

// AT+CPIN? -> "+CPIN: READY" -> "READY" (also "SIM PIN", "SIM PUK", ...).
bool parseCpin(const QByteArray &body, QString *code);

struct StorageUse
{
    QString storage; // "SM", "ME", ...
    int used = 0;
    int total = 0;
};

// AT+CPMS? -> "+CPMS: \"SM\",3,50,\"ME\",17,1000,\"SM\",3,50": the three storages in order.
bool parseCpms(const QByteArray &body, QList<StorageUse> *storages);
// AT+CPBS? -> "+CPBS: \"SM\",12,250".
bool parseCpbs(const QByteArray &body, StorageUse *storage);

// ---------------------------------------------------------------------------------------------
// Radio and registration

struct Csq
{
    int rssi = 99;
    int ber = 99;
};
// AT+CSQ -> "+CSQ: 18,99": rssi 0-31 or 99, ber 0-7 or 99, else unparsable.
bool parseCsq(const QByteArray &body, Csq *csq);

// The indexes of +CESQ in reply order, each field of AtValueTable.h's rows of the groups the
// reply carries whole: 6 fields, or 9 with Release 15's NR fields.
struct Cesq
{
    QList<int> indexes;

    // The field's index; its unknown code when the reply has no such field.
    int index(ReplyValue value) const;
    bool has(ReplyValue value) const;
};
// AT+CESQ -> "+CESQ: 99,99,34,37,255,255" (UTRAN), "+CESQ: 99,99,255,255,22,47" (E-UTRAN),
// "+CESQ: 99,99,255,255,22,47,101,63,80" (E-UTRAN and NR: SS-RSRQ 7 dB, SS-RSRP -94 dBm,
// SS-SINR 16.5 dB) or "+CESQ: 99,99,255,255,255,255,101,63,80" (NR alone). A field outside its
// 27.007 range makes the reply unparsable.
bool parseCesq(const QByteArray &body, Cesq *cesq);
// The writer's side: the line a modem sends for those indexes.
QByteArray formatCesq(const Cesq &cesq);

// Which registration command a reply or report belongs to.
enum class Domain { Cs, Gprs, Eps, Nr5gs };
// "+CREG:", "+CGREG:", "+CEREG:", "+C5GREG:".
const char *registrationPrefix(Domain domain);
std::optional<Domain> registrationDomain(const QByteArray &prefix);

struct Registration
{
    int mode = 0;   // <n>
    int status = 4; // <stat>
    QString lac;    // <lac> / <tac>, as delivered, empty when absent
    QString ci;
    int act = -1; // -1 when absent
    bool hasLocation = false;
};
// Read form of +CREG?, +CGREG?, +CEREG?, +C5GREG? (prefix "+CREG:" ...):
//   <n>,<stat>[,<lac>,<ci>[,<AcT>...]]
//   "+CREG: 2,1,\"1A2B\",\"01A3C5F7\",2"   "+CGREG: 0,1"   "+CEREG: 2,1,\"3E07\",\"1B4D207\",7"
//   "+C5GREG: 2,1,\"00A1B2\",\"0012345A7\",11"
// The ranges are AtValueTable.h's; a field outside them makes the line no registration. The
// shapes of real modems are read too: blanks around fields, quoted or bare identities (both the
// same), either letter case, leading zeros in <n> and <stat> ("+CREG:002,001,..."), a field
// that is no number where the AcT belongs and anything after it (vendor fields after the
// identities: "+CREG: 2,1,000B,2816, B, C2816"), and a routing area between the area and the
// cell when an AcT follows the cell ("+CEREG: 2,1, 1F00, 20 ,79D903 ,7").
// The unsolicited form of the same prefix (<stat>[,<lac>,<ci>...]) that a modem may put into
// the reply is told apart by its shape and passed over.
bool parseRegistration(const QByteArray &body, const char *prefix, Registration *reg);
// Unsolicited form, one line with its prefix: "+CREG: 1,\"1A2B\",\"01A3C5F7\",2", "+CEREG: 5".
// mode is left 0. Without <n> to anchor the fields, the AcT must be a number in its range (or
// empty, or after a routing area as above): a read form line is no report.
bool parseRegistrationReport(const QByteArray &line, Domain *domain, Registration *reg);
// The writer's side: "<stat>[,\"<lac>\",\"<ci>\"[,<AcT>]]", the location when withLocation and
// the state has one (report mode 2 and up). The read form is "<n>," and this.
QByteArray formatRegistration(const Registration &reg, bool withLocation);

struct Cops
{
    int mode = 0;
    int format = -1; // -1: no operator
    QString oper;
    int act = -1; // -1: not reported
};
// AT+COPS? -> "+COPS: 0,0,\"Meridian Mobile\",2" or "+COPS: 0" (not registered).
bool parseCops(const QByteArray &body, Cops *cops);

// AT+CGATT? -> "+CGATT: 1".
bool parseCgatt(const QByteArray &body, int *state);

struct PdpAddress
{
    int cid = 0;
    QString address; // the first address, empty when none
};
// AT+CGPADDR -> "+CGPADDR: 1,\"10.64.12.87\"" per defined context.
bool parseCgpaddr(const QByteArray &body, QList<PdpAddress> *addresses);
// The first context with an address that is not empty and not 0.0.0.0.
std::optional<PdpAddress> activeAddress(const QList<PdpAddress> &addresses);

// AT+CGCONTRDP=1 ->
//   "+CGCONTRDP: 1,5,\"internet\",\"10.64.12.87.255.255.255.0\",\"10.64.12.1\",\"10.64.0.10\",\"10.64.0.11\""
// -> the primary DNS of context cid (or of the first line when none is of cid).
bool parseCgcontrdpDns(const QByteArray &body, int cid, QString *dns);

struct PdpContext
{
    int cid = 0;
    QString type; // "IP", "IPV6", "IPV4V6"
    QString apn;
};
// AT+CGDCONT? -> "+CGDCONT: 1,\"IP\",\"internet.meridian.example\",\"0.0.0.0\",0,0".
bool parseCgdcont(const QByteArray &body, QList<PdpContext> *contexts);

} // namespace At
