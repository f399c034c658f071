// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Pure parsers of AT command replies (3GPP TS 27.007, ITU-T V.250). No I/O: every function
// works on the bytes it is given, so the source, the tests and the fuzzers call them alike. A
// parser takes a reply's information text (the lines before the final result, joined by '\n',
// as AtResponse::body holds them) and returns false when the reply does not have the expected
// shape; the outputs are then left as they were.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace At {

// ---------------------------------------------------------------------------------------------
// Fields

// One comma-separated field: its text without blanks around it and without one pair of
// quotes; quoted says whether it had them.
struct Field
{
    QString text;
    bool quoted = false;
};

// "+CSQ: 18,99" with prefix "+CSQ:" -> fields of the first line that carries it; blanks, quotes
// (commas inside quotes stay) handled. Empty without such a line.
QList<Field> fieldsOf(const QByteArray &body, const char *prefix);
QList<QList<Field>> allFieldsOf(const QByteArray &body, const char *prefix);
// Splits "18, 99" or "\"SM\",3,50" into fields.
QList<Field> splitFields(const QByteArray &text);
// A field as a decimal integer in [low, high].
std::optional<int> fieldInt(const QList<Field> &fields, int index, int low, int high);

// ---------------------------------------------------------------------------------------------
// Identity

// Identity text of +CGMI, +CGMM, +CGMR, +CGSN, +CIMI, +CCID: the first non-empty line with an
// optional "<prefix>" (e.g. "+CGMR:") dropped and one pair of quotes removed.
//   AT+CGMR -> "WM2201_V1.0.7B12"  or  "+CGMR: \"WM2201_V1.0.7B12\""
bool parseIdentity(const QByteArray &body, const char *prefix, QString *text);

// +GCAP -> product type: 0 for a 3GPP capability, 1 for CDMA only.
//   "+GCAP: +CGSM,+FCLASS,+DS"  -> 0
//   "+GCAP: +CIS707-A,+MS,+ES"  -> 1
bool parseGcap(const QByteArray &body, int *productType);

// ICCID from the EF_ICCID read, BCD with swapped nibbles and 'F' padding.
//   AT+CRSM=176,12258,0,0,10 -> "+CRSM: 144,0,\"98101010325476981070\"" -> "89010101234567890107"
bool parseCrsmIccid(const QByteArray &body, QString *iccid);
// "98101010325476981070" -> "89010101234567890107"; "...F1" padding dropped. Empty when the
// text is not hexadecimal of even length.
QString iccidFromSwappedBcd(const QByteArray &hex);
// AT+CCID -> "+CCID: 89010100123456789017" (also "^ICCID:", quoted or bare).
bool parseCcid(const QByteArray &body, QString *iccid);

// AT+CNUM -> the numbers in order.
//   +CNUM: "Own","+15550100123",145
//   +CNUM: ,"5550100124",129
bool parseCnum(const QByteArray &body, QStringList *numbers);

// AT+CSCA? -> "+CSCA: \"+15550100100\",145"; a '+' is put in front for type 145 without one.
bool parseCsca(const QByteArray &body, QString *number);

// AT+CPIN? -> "+CPIN: READY" -> "READY" (also "SIM PIN", "SIM PUK", ...).
bool parseCpin(const QByteArray &body, QString *code);
// The PIN state of the device library for a +CPIN? code.
int pinStateForCode(const QString &code);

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
// AT+CSQ -> "+CSQ: 18,99".
bool parseCsq(const QByteArray &body, Csq *csq);

struct Cesq
{
    int rxlev = 99, ber = 99, rscp = 255, ecno = 255, rsrq = 255, rsrp = 255;
};
// AT+CESQ -> "+CESQ: 99,99,34,37,255,255" (UTRAN) or "+CESQ: 99,99,255,255,22,47" (E-UTRAN).
bool parseCesq(const QByteArray &body, Cesq *cesq);

// +CESQ indexes to the units of the device records; nullopt for 255 or out of range.
std::optional<int> rscpDbm(int index); // 0..96 -> index - 121
std::optional<int> ecnoDb(int index);  // 0..49 -> floor((index - 49) / 2)
std::optional<int> rsrqDb(int index);  // 0..34 -> floor((index - 40) / 2)
std::optional<int> rsrpDbm(int index); // 0..97 -> index - 141

struct Registration
{
    int mode = 0;   // <n>
    int status = 4; // <stat>
    QString lac;    // as delivered, empty when absent
    QString ci;
    int act = -1; // -1 when absent
    bool hasLocation = false;
};
// Read form of +CREG?, +CGREG?, +CEREG? (prefix "+CREG:" ...): <n>,<stat>[,<lac>,<ci>[,<AcT>...]].
//   "+CREG: 2,1,\"1A2B\",\"01A3C5F7\",2"   "+CGREG: 0,1"   "+CEREG: 2,1,\"3E07\",\"1B4D207\",7"
// Unsolicited lines of the same prefix in the body (<stat>[,<lac>,<ci>...]) are passed over.
bool parseRegistration(const QByteArray &body, const char *prefix, Registration *reg);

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
    QString type;
    QString apn;
};
// AT+CGDCONT? -> "+CGDCONT: 1,\"IP\",\"internet.meridian.example\",\"0.0.0.0\",0,0".
bool parseCgdcont(const QByteArray &body, QList<PdpContext> *contexts);

// ---------------------------------------------------------------------------------------------
// Host section helpers

// The network type text for a 27.007 access technology; empty when unknown.
QString networkTypeForAct(int act);
// Whether the access technology is of the E-UTRAN family (7, 9, 10, 13).
bool isEutran(int act);

} // namespace At
