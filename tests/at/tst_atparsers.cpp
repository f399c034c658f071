// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The AT reply parsers and the profile they build, on reply shapes real modems send.

#include <AtParsers.h>
#include <AtProfile.h>
#include <RadioTechnology.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <limits>

using namespace At;

// Table-driven Qt tests for the AT reply parsers, the value table behind them and the profile
// built from their results. A data function fills rows of a reply and its expected text; the test
// function of the same name runs once per row, flattens what the parser returned into one string
// and compares. An empty expected text mostly means that the parser must refuse the reply. The
// later tests go the other way as well, from a value back to its index or reply line, and the last
// ones fill a ModemState by hand or through the parsers and check the JSON that buildProfile makes
// of it. The metatype declaration lets a ModemState travel through a test table as a column.
Q_DECLARE_METATYPE(At::ModemState)

namespace {

// Puts the quotes back around fields that had them, so the expected text tells a quoted 1 from a
// bare 1. Empty fields still show as separators: a reply that starts with a comma gives a text
// that starts with a bar. No fields at all and one empty bare field both give an empty text.
QString fieldsText(const QList<Field> &fields)
{
    QStringList parts;
    for (const Field &f : fields)
        parts.append(f.quoted ? QLatin1Char('"') + f.text + QLatin1Char('"') : f.text);
    return parts.join(QLatin1Char('|'));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and calls a slot ending in _data
// first to fill the table for the slot of the same name. A slot without such a partner, such as
// valueTable, runs once. A new test needs both declarations here, or its rows are never used.
class tst_AtParsers : public QObject
{
    Q_OBJECT

private slots:
    void splitFields_data();
    void splitFields();
    void utf8_data();
    void utf8();

    void identity_data();
    void identity();
    void gcap_data();
    void gcap();
    void iccid_data();
    void iccid();
    void cnum_data();
    void cnum();
    void csca_data();
    void csca();
    void cpin_data();
    void cpin();
    void storages_data();
    void storages();

    void csq_data();
    void csq();
    void cesq_data();
    void cesq();
    void conversions_data();
    void conversions();
    void conversionsRoundTrip_data();
    void conversionsRoundTrip();
    void valueTable();
    void measurementIntervals_data();
    void measurementIntervals();
    void valueRanges_data();
    void valueRanges();
    void registration_data();
    void registration();
    void registrationReport_data();
    void registrationReport();
    void realWorldRegistration_data();
    void realWorldRegistration();
    void accessTechnology_data();
    void accessTechnology();
    void cops_data();
    void cops();
    void packetData_data();
    void packetData();

    void profile_data();
    void profile();
    void nrStandalone_data();
    void nrStandalone();
};

// ---------------------------------------------------------------------------------------------

// clang-format off
void tst_AtParsers::splitFields_data()
{
    QTest::addColumn<QByteArray>("text");
    // Fields joined with a bar by fieldsText, or the words "not parsed" when the splitter must
    // refuse the whole text.
    QTest::addColumn<QString>("fields");
    QTest::newRow("numbers") << QByteArray("18,99") << "18|99";
    QTest::newRow("blanks") << QByteArray("  18 ,  99  ") << "18|99";
    // The comma inside the quotes must not split: four fields come out, the third being the text
    // with its comma. Operator names and APN texts rely on this.
    QTest::newRow("quoted with comma") << QByteArray("0,0,\"A, B\",7") << "0|0|\"A, B\"|7";
    QTest::newRow("empty fields") << QByteArray(",\"+1555\",145") << "|\"+1555\"|145";
    QTest::newRow("blanks inside quotes kept") << QByteArray("\" A B \" ,1") << "\" A B \"|1";
    // Blanks alone are a success without content, not a failure: the expected text is empty, while
    // a refusal would read "not parsed".
    QTest::newRow("nothing") << QByteArray("   ") << "";
    // A field that opens a quote must close it, with nothing but blanks after it.
    QTest::newRow("unterminated quote") << QByteArray("1,\"abc") << "not parsed";
    // The fourth field opens a quote that never closes. The three good fields before it do not
    // save the text; one bad field refuses it whole, so no caller gets a shortened list.
    QTest::newRow("quote closed, then text") << QByteArray("1,\"01A3C5F7\",2,\"ope") << "not parsed";
    QTest::newRow("text after the closing quote") << QByteArray("\"10.1.2.3\"x,1") << "not parsed";
    QTest::newRow("quote inside a bare field") << QByteArray("0,ab\"c\"") << "not parsed";
    QTest::newRow("lone quote") << QByteArray("\"") << "not parsed";
    // The bytes ED A0 80 would encode U+D800, a surrogate, which UTF-8 does not allow. The quotes
    // are balanced here, so only the check of the encoding can refuse this text.
    QTest::newRow("no UTF-8") << QByteArray("1,\"\xed\xa0\x80\"") << "not parsed";
    // Tabs are blanks around a field, never part of its value.
    QTest::newRow("tabs around fields") << QByteArray("\t18,\t\"SM\"\t") << "18|\"SM\"";
    QTest::newRow("tab inside a quoted field") << QByteArray("0,0,\"\tMeridian Mobile\",2") << "not parsed";
    QTest::newRow("tab inside a bare field") << QByteArray("1\t8,99") << "not parsed";
    QTest::newRow("other control byte inside quotes") << QByteArray("0,0,\"Meridian\x1b[2J\",2") << "not parsed";
}
// clang-format on

void tst_AtParsers::splitFields()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, fields);
    // An empty optional becomes "not parsed", so one comparison covers both the fields and the
    // refusal.
    const std::optional<Fields> split = At::splitFields(text);
    QCOMPARE(split ? fieldsText(*split) : QStringLiteral("not parsed"), fields);
}

// clang-format off
void tst_AtParsers::utf8_data()
{
    // The raw bytes of one line, fed both to the validity check and, with line ends added, to the
    // framer.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ASCII") << QByteArray("GENERIC 1.0") << true;
    QTest::newRow("two bytes") << QByteArray("Telef\xc3\xb3nica") << true;
    QTest::newRow("three bytes") << QByteArray("\xe2\x82\xac") << true;
    // ED 9F BF is U+D7FF, the last code point below the surrogate range, and EE 80 80 in the next
    // row is U+E000, the first above it. Together they pin both edges, so a check that refuses
    // every sequence starting with ED fails here.
    QTest::newRow("last before the surrogates") << QByteArray("\xed\x9f\xbf") << true;
    QTest::newRow("first after the surrogates") << QByteArray("\xee\x80\x80") << true;
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x93\xb6") << true;
    // The highest code point there is. The row "above U+10FFFF" changes 8F BF BF to 90 80 80, one
    // code point more, and must be refused.
    QTest::newRow("U+10FFFF") << QByteArray("\xf4\x8f\xbf\xbf") << true;
    QTest::newRow("high surrogate") << QByteArray("HX1\xed\xa0\x80REV") << false;
    QTest::newRow("low surrogate") << QByteArray("\xed\xbf\xbf") << false;
    // E0 80 AF carries the value 2F, a plain slash, in three bytes. UTF-8 allows just the shortest
    // form of a code point, so such a sequence is invalid although its bits add up to a character.
    QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << false;
    // The upper edge of the overlong range: E0 9F BF would be U+07FF, which still fits in two
    // bytes. E0 A0 80 is the first three-byte sequence that needs its length.
    QTest::newRow("overlong three bytes, last") << QByteArray("\xe0\x9f\xbf") << false;
    QTest::newRow("overlong four bytes") << QByteArray("\xf0\x80\x80\xaf") << false;
    // F0 8F BF BF would be U+FFFF, which fits in three bytes, so this is the last overlong form
    // with four.
    QTest::newRow("overlong four bytes, last") << QByteArray("\xf0\x8f\xbf\xbf") << false;
    QTest::newRow("overlong two bytes") << QByteArray("\xc0\xaf") << false;
    QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    // A lead byte F5 would start at U+140000, beyond the last code point, so no continuation bytes
    // can make it valid.
    QTest::newRow("lead byte F5") << QByteArray("\xf5\x80\x80\x80") << false;
    QTest::newRow("lone continuation") << QByteArray("a\x80") << false;
    // E2 announces three bytes but the text ends after two, so the check must look at the
    // remaining length before it reads a continuation byte.
    QTest::newRow("cut sequence") << QByteArray("ab\xe2\x82") << false;
    // C3 needs a byte from 80 to BF after it. The bracket is 28, so the sequence is broken though
    // the length would fit.
    QTest::newRow("ASCII where a continuation belongs") << QByteArray("\xc3(") << false;
}
// clang-format on

void tst_AtParsers::utf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(isValidUtf8(bytes), valid);
    // The framer drops such a line whole.
    AtResponseFramer framer;
    framer.setPending("AT+CGMR");
    framer.feed(bytes + "\r\nOK\r\n");
    QCOMPARE(framer.takeResponse().body, valid ? bytes : QByteArray());
}

// ---------------------------------------------------------------------------------------------

// clang-format off
void tst_AtParsers::identity_data()
{
    // The name of the command picks the parser: CGSN and CIMI have their own, the others go
    // through parseIdentity with a prefix made from the name.
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");  // empty: no identity
    QTest::newRow("bare text") << QByteArray("CGMI") << QByteArray("GENERIC") << "GENERIC";
    QTest::newRow("prefixed and quoted") << QByteArray("CGMR")
        << QByteArray("+CGMR: \"WM2201_V1.0.7B12\"") << "WM2201_V1.0.7B12";
    QTest::newRow("blanks around") << QByteArray("CGMM") << QByteArray("   ZM-2000  ") << "ZM-2000";
    // A free text comes from the first line and the second one is dropped. The IMEI rows further
    // down behave differently: there a line that is no number is passed over and the next one is
    // taken.
    QTest::newRow("first of several lines") << QByteArray("CGMR")
        << QByteArray("V1.0.7B12\nBuilt 2026-01-01") << "V1.0.7B12";
    QTest::newRow("blanks and commas inside kept") << QByteArray("CGMI")
        << QByteArray("Meridian Devices, Inc.") << "Meridian Devices, Inc.";
    // Exactly kMaxIdentityText characters are still accepted; the row below has one more and is
    // refused, not cut to the limit.
    QTest::newRow("text of the longest sane length") << QByteArray("CGMR") << QByteArray(kMaxIdentityText, 'A')
        << QString(kMaxIdentityText, QLatin1Char('A'));
    QTest::newRow("text too long") << QByteArray("CGMR") << QByteArray(kMaxIdentityText + 1, 'A') << "";
    // This text is valid UTF-8, as the row "two bytes" of the UTF-8 table shows, yet it is no
    // identity: parseIdentity accepts less than the framer lets through.
    QTest::newRow("text not ASCII") << QByteArray("CGMI") << QByteArray("Telef\xc3\xb3nica") << "";
    QTest::newRow("text with a control byte") << QByteArray("CGMM") << QByteArray("ZM\x1b[0m") << "";
    QTest::newRow("text with an unclosed quote") << QByteArray("CGMR") << QByteArray("\"WM2201") << "";
    QTest::newRow("text with a quote inside") << QByteArray("CGMR") << QByteArray("WM\"2201\"") << "";
    QTest::newRow("empty reply") << QByteArray("CGMI") << QByteArray() << "";
    // Once the prefix is taken off, nothing is left, and an empty identity counts as none.
    QTest::newRow("prefix only") << QByteArray("CGMM") << QByteArray("+CGMM: ") << "";

    QTest::newRow("IMEI") << QByteArray("CGSN") << QByteArray("352748104829138") << "352748104829138";
    QTest::newRow("IMEI prefixed, quoted") << QByteArray("CGSN") << QByteArray("+CGSN: \"352748104829138\"")
        << "352748104829138";
    QTest::newRow("IMEI without blank") << QByteArray("CGSN") << QByteArray("+CGSN:352748104829138")
        << "352748104829138";
    // Fourteen, fifteen and sixteen digits are accepted: without the check digit, with it, and
    // with a software version. Thirteen and seventeen digits, in the rows below, are refused.
    QTest::newRow("IMEI without check digit") << QByteArray("CGSN") << QByteArray("35274810482913")
        << "35274810482913";
    QTest::newRow("IMEISV") << QByteArray("CGSN") << QByteArray("3527481048291301") << "3527481048291301";
    QTest::newRow("IMEI too short") << QByteArray("CGSN") << QByteArray("3527481048291") << "";
    QTest::newRow("IMEI too long") << QByteArray("CGSN") << QByteArray("35274810482913012") << "";
    QTest::newRow("IMEI is a ring") << QByteArray("CGSN") << QByteArray("RING") << "";
    // An unsolicited line can land in the middle of a reply. It has no digits to offer, so it is
    // skipped and the number on the next line counts.
    QTest::newRow("IMEI after a stray line") << QByteArray("CGSN") << QByteArray("RING\n352748104829138")
        << "352748104829138";
    QTest::newRow("IMEI is a firmware text") << QByteArray("CGSN") << QByteArray("WM2201_V1.0.7B12") << "";
    QTest::newRow("IMEI of overlong line") << QByteArray("CGSN") << QByteArray(1024, 'A') << "";
    // Both lines are well-formed numbers, and nothing tells which one is the modem's. The parser
    // gives none instead of taking the first.
    QTest::newRow("two different IMEIs") << QByteArray("CGSN")
        << QByteArray("352748104829138\n490154203237518") << "";
    QTest::newRow("IMSI") << QByteArray("CIMI") << QByteArray("001010123456789") << "001010123456789";
    QTest::newRow("IMSI prefixed") << QByteArray("CIMI") << QByteArray("+CIMI: 001010123456789")
        << "001010123456789";
    // The lower limit is six digits and the upper fifteen: the two rows below have five and
    // sixteen and are refused.
    QTest::newRow("IMSI shortest") << QByteArray("CIMI") << QByteArray("001010") << "001010";
    QTest::newRow("IMSI too short") << QByteArray("CIMI") << QByteArray("00101") << "";
    QTest::newRow("IMSI too long") << QByteArray("CIMI") << QByteArray("0010101234567890") << "";
    QTest::newRow("IMSI of garbage") << QByteArray("CIMI") << QByteArray("'@np") << "";
}
// clang-format on

void tst_AtParsers::identity()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    // A marker in the output shows what a refusing parser does with it: the value must still be
    // the marker afterwards, so a caller keeps what it had before.
    QString value = QStringLiteral("untouched");
    bool ok;
    // All three parsers share the signature of a body and an output pointer, which is why one
    // table serves them. The prefix for parseIdentity is a temporary that lives until the end of
    // the call, long enough for the pointer taken from it.
    if (command == "CGSN")
        ok = parseImei(body, &value);
    else if (command == "CIMI")
        ok = parseImsi(body, &value);
    else
        ok = parseIdentity(body, ("+" + command + ":").constData(), &value);
    QCOMPARE(ok, !text.isEmpty());
    QCOMPARE(value, ok ? text : QStringLiteral("untouched"));
}

// clang-format off
void tst_AtParsers::gcap_data()
{
    QTest::addColumn<QByteArray>("body");
    // The number 0 stands for a 3GPP modem and 1 for a CDMA one. These are the same numbers as
    // productType in the profile tests.
    QTest::addColumn<int>("type");  // -1: not parsed
    QTest::newRow("3GPP modem") << QByteArray("+GCAP: +CGSM,+FCLASS,+DS") << 0;
    QTest::newRow("no blanks") << QByteArray("+GCAP:+CGSM,+DS,+ES") << 0;
    QTest::newRow("LTE capability") << QByteArray("+GCAP: +CLTE2,+MS") << 0;
    QTest::newRow("CDMA modem") << QByteArray("+GCAP: +CIS707-A,+MS,+ES,+DS,+FCLASS") << 1;
    // A second token that marks a CDMA modem; the row above has the other one.
    QTest::newRow("EV-DO") << QByteArray("+GCAP: +CIS856,+MS") << 1;
    // The CDMA token comes first in the list here, so the result must not depend on order: a 3GPP
    // token anywhere wins over it.
    QTest::newRow("multi-mode counts as 3GPP") << QByteArray("+GCAP: +CIS707-A,+CGSM") << 0;
    // A capability that says nothing about the network is not enough to choose a type, so the
    // reply is refused instead of falling back to 0.
    QTest::newRow("fax only") << QByteArray("+GCAP: +FCLASS") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
}
// clang-format on

void tst_AtParsers::gcap()
{
    QFETCH(QByteArray, body);
    QFETCH(int, type);
    // Starts at the marker that the table uses for "not parsed". The second comparison therefore
    // also checks that a refused reply leaves the type alone.
    int value = -1;
    QCOMPARE(parseGcap(body, &value), type >= 0);
    QCOMPARE(value, type);
}

// clang-format off
void tst_AtParsers::iccid_data()
{
    // CRSM replies hold the raw bytes of the SIM file, CCID replies the number as text, so the two
    // go to different parsers with the same expected result.
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("iccid");  // empty: not parsed
    // The SIM file stores two digits per byte with the low half first, so each pair is swapped: 98
    // 10 10 10 32 becomes 89 01 01 01 23. The last pair 70 gives 07.
    QTest::newRow("EF read") << QByteArray("CRSM")
        << QByteArray("+CRSM: 144,0,\"98101010325476981070\"") << "89010101234567890107";
    // The final byte F0 swaps to 0F. The F is a filler for an odd number of digits and is dropped,
    // which leaves 19 digits.
    QTest::newRow("EF read, F padding") << QByteArray("CRSM")
        << QByteArray("+CRSM: 144,0,\"981010103254769810F0\"") << "8901010123456789010";
    QTest::newRow("EF read, lower case, unquoted") << QByteArray("CRSM")
        << QByteArray("+CRSM: 144,0,981010103254769810f0") << "8901010123456789010";
    // The first two numbers are the status of the card. 145 is accepted like 144 and the data is
    // used; 106 in the next row is a refusal.
    QTest::newRow("EF read, warning status") << QByteArray("CRSM")
        << QByteArray("+CRSM: 145,2,\"98101010325476981070\"") << "89010101234567890107";
    QTest::newRow("EF read refused") << QByteArray("CRSM") << QByteArray("+CRSM: 106,130,\"\"") << "";
    // Three hexadecimal digits do not make whole bytes, so there are no pairs to swap.
    QTest::newRow("EF read, odd length") << QByteArray("CRSM") << QByteArray("+CRSM: 144,0,\"981\"") << "";
    QTest::newRow("EF read, not hex") << QByteArray("CRSM") << QByteArray("+CRSM: 144,0,\"98ZZ\"") << "";
    QTest::newRow("CCID prefixed") << QByteArray("CCID") << QByteArray("+CCID: 89010100123456789017")
        << "89010100123456789017";
    QTest::newRow("CCID quoted") << QByteArray("CCID") << QByteArray("+CCID: \"89010100123456789017\"")
        << "89010100123456789017";
    // The number is already in reading order here, so nothing is swapped; the filler F at the end
    // is dropped all the same.
    QTest::newRow("vendor ICCID prefix, padding dropped") << QByteArray("CCID")
        << QByteArray("^ICCID: 8901010012345678901F") << "8901010012345678901";
    QTest::newRow("other vendor ICCID prefix") << QByteArray("CCID") << QByteArray("+ICCID: \"89010100123456789017\"")
        << "89010100123456789017";
    // Eighteen digits are the least and twenty-two the most. The rows "too short" and "too long"
    // have seventeen and twenty-three.
    QTest::newRow("CCID, shortest") << QByteArray("CCID") << QByteArray("+CCID: 890101001234567890") << "890101001234567890";
    QTest::newRow("CCID, longest") << QByteArray("CCID") << QByteArray("+CCID: 8901010012345678901234")
        << "8901010012345678901234";
    QTest::newRow("CCID too short") << QByteArray("CCID") << QByteArray("+CCID: 89010100123456789") << "";
    QTest::newRow("CCID too long") << QByteArray("CCID") << QByteArray("+CCID: 89010100123456789012345") << "";
    QTest::newRow("CCID unclosed quote") << QByteArray("CCID") << QByteArray("+CCID: \"89010100123456789017") << "";
    QTest::newRow("CCID bare, after a stray line") << QByteArray("CCID")
        << QByteArray("RING\n89010100123456789017") << "89010100123456789017";
    // Sixteen hexadecimal digits swap cleanly to sixteen digits, which is below the least length
    // of eighteen. The limit holds for the SIM file as well as for the text form.
    QTest::newRow("EF read, too short") << QByteArray("CRSM") << QByteArray("+CRSM: 144,0,\"9810101032547698\"") << "";
    QTest::newRow("CCID bare") << QByteArray("CCID") << QByteArray("89010100123456789017")
        << "89010100123456789017";
    QTest::newRow("CCID bare words") << QByteArray("CCID") << QByteArray("COMMAND NOT SUPPORTED") << "";
}
// clang-format on

void tst_AtParsers::iccid()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, body);
    QFETCH(QString, iccid);
    // Left empty, as the rows for refused replies expect an empty text: a parser that wrote half a
    // number before it failed would be caught by the last comparison.
    QString value;
    const bool ok = command == "CRSM" ? parseCrsmIccid(body, &value) : parseCcid(body, &value);
    QCOMPARE(ok, !iccid.isEmpty());
    QCOMPARE(value, iccid);
}

// clang-format off
void tst_AtParsers::cnum_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("with alpha") << QByteArray("+CNUM: \"Own\",\"+15550100123\",145") << true
        << QStringList{"+15550100123"};
    // The type 145 marks an international number, so the plus that the modem left out is added. In
    // the row above the plus is there already and must not be doubled. Type 129 below adds
    // nothing.
    QTest::newRow("international without plus") << QByteArray("+CNUM: ,\"15550100123\",145") << true
        << QStringList{"+15550100123"};
    QTest::newRow("national") << QByteArray("+CNUM: \"\",\"5550100\",129") << true
        << QStringList{"5550100"};
    QTest::newRow("two lines") << QByteArray("+CNUM: \"Voice\",\"+1555011\",145\n+CNUM: \"Data\",\"+1555012\",145")
        << true << QStringList{"+1555011", "+1555012"};
    // An empty reply is a success: the SIM has no number stored. The list must come back empty, so
    // the parser has to clear the marker that the test puts in it.
    QTest::newRow("none stored") << QByteArray() << true << QStringList();
    // The opposite of the row above: a line that cannot be read is a failure, and the list keeps
    // what it held.
    QTest::newRow("malformed") << QByteArray("+CNUM: 1") << false << QStringList{"untouched"};
}
// clang-format on

void tst_AtParsers::cnum()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    QFETCH(QStringList, numbers);
    QStringList value{QStringLiteral("untouched")};
    QCOMPARE(parseCnum(body, &value), ok);
    QCOMPARE(value, numbers);
}

// clang-format off
void tst_AtParsers::csca_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("number");  // empty: not parsed
    QTest::newRow("international") << QByteArray("+CSCA: \"+15550100100\",145") << "+15550100100";
    // The same rule as for own numbers: type 145 puts a plus before a number that lacks one.
    QTest::newRow("plus added for type 145") << QByteArray("+CSCA: \"15550100100\",145") << "+15550100100";
    QTest::newRow("national") << QByteArray("+CSCA: \"5550100\",129") << "5550100";
    // The type is optional. Without it the number is taken as written.
    QTest::newRow("no type") << QByteArray("+CSCA: \"+4917\"") << "+4917";
    // The line is well-formed but names no service centre, so it counts as not parsed. Callers
    // need no separate test for an empty number.
    QTest::newRow("empty number") << QByteArray("+CSCA: \"\",129") << "";
    QTest::newRow("other prefix") << QByteArray("+CSQ: 1,2") << "";
}
// clang-format on

void tst_AtParsers::csca()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, number);
    QString value;
    QCOMPARE(parseCsca(body, &value), !number.isEmpty());
    QCOMPARE(value, number);
}

// clang-format off
void tst_AtParsers::cpin_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("code");
    // The number that pinStateForCode gives for the code. The codes themselves stay text in the
    // parser, so a lock such as the one in the row "network lock" keeps its exact name.
    QTest::addColumn<int>("state");  // -1: not parsed
    QTest::newRow("ready") << QByteArray("+CPIN: READY") << "READY" << 1;
    QTest::newRow("ready quoted, no blank") << QByteArray("+CPIN:\"READY\"") << "READY" << 1;
    QTest::newRow("PIN") << QByteArray("+CPIN: SIM PIN") << "SIM PIN" << 2;
    QTest::newRow("PUK") << QByteArray("+CPIN: SIM PUK") << "SIM PUK" << 3;
    // A code that continues another one: a match on the beginning alone would take "SIM PIN2" for
    // "SIM PIN" and give 2 instead of 5.
    QTest::newRow("PIN2") << QByteArray("+CPIN: SIM PIN2") << "SIM PIN2" << 5;
    QTest::newRow("PUK2") << QByteArray("+CPIN: SIM PUK2") << "SIM PUK2" << 6;
    QTest::newRow("network lock") << QByteArray("+CPIN: PH-NET PIN") << "PH-NET PIN" << 7;
    QTest::newRow("empty") << QByteArray("+CPIN: ") << "" << -1;
}
// clang-format on

void tst_AtParsers::cpin()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, code);
    QFETCH(int, state);
    QString value;
    QCOMPARE(parseCpin(body, &value), state >= 0);
    QCOMPARE(value, code);
    // A refused reply has no code to map, so the state is compared just for parsed ones.
    if (state >= 0)
        QCOMPARE(pinStateForCode(value), state);
}

// clang-format off
void tst_AtParsers::storages_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("storages");  // "SM 3/50, ME 17/1000"; empty: not parsed
    // The reply has three groups of name, used and total. A storage that appears twice is listed
    // twice here; merging is left to the profile, as its rows with a repeated SM show.
    QTest::newRow("messages, three storages") << QByteArray("CPMS")
        << QByteArray("+CPMS: \"SM\",3,50,\"ME\",17,1000,\"SM\",3,50") << "SM 3/50, ME 17/1000, SM 3/50";
    QTest::newRow("messages, blanks") << QByteArray("CPMS")
        << QByteArray("+CPMS: \"ME\", 0, 255 ,\"ME\",0,255,\"ME\",0,255") << "ME 0/255, ME 0/255, ME 0/255";
    QTest::newRow("messages, one storage") << QByteArray("CPMS") << QByteArray("+CPMS: \"SM\",3,50")
        << "SM 3/50";
    // The group breaks off after the used count. No total is made up for it; the reply is refused.
    QTest::newRow("messages, count missing") << QByteArray("CPMS") << QByteArray("+CPMS: \"SM\",3") << "";
    QTest::newRow("messages, not a number") << QByteArray("CPMS")
        << QByteArray("+CPMS: \"SM\",x,50") << "";
    // 99999999999 does not fit in a 32-bit number, whose signed limit is 2147483647, so the
    // conversion must report the overflow instead of wrapping.
    QTest::newRow("messages, count overflows") << QByteArray("CPMS")
        << QByteArray("+CPMS: \"SM\",99999999999,50") << "";
    QTest::newRow("phone book") << QByteArray("CPBS") << QByteArray("+CPBS: \"SM\",12,250") << "SM 12/250";
    QTest::newRow("phone book, no counts") << QByteArray("CPBS") << QByteArray("+CPBS: \"SM\"") << "";
    QTest::newRow("phone book, negative") << QByteArray("CPBS") << QByteArray("+CPBS: \"ME\",-1,500") << "";
}
// clang-format on

void tst_AtParsers::storages()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, body);
    QFETCH(QString, storages);
    QList<StorageUse> found;
    bool ok;
    if (command == "CPMS") {
        ok = parseCpms(body, &found);
    } else {
        // The phone book reply has a single group. It is put in a list of one so that the text
        // below is built the same way for both commands.
        StorageUse one;
        ok = parseCpbs(body, &one);
        if (ok)
            found.append(one);
    }
    QStringList parts;
    for (const StorageUse &s : found)
        parts.append(QStringLiteral("%1 %2/%3").arg(s.storage).arg(s.used).arg(s.total));
    // The text is compared for refused replies too. The list must then be empty, so a parser may
    // not leave the groups it had read before the bad one.
    QCOMPARE(ok, !storages.isEmpty());
    QCOMPARE(parts.join(QLatin1String(", ")), storages);
}

// ---------------------------------------------------------------------------------------------

// clang-format off
void tst_AtParsers::csq_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("values");  // "rssi,ber"; empty: not parsed
    QTest::newRow("usual") << QByteArray("+CSQ: 18,99") << "18,99";
    QTest::newRow("no blank") << QByteArray("+CSQ:18,99") << "18,99";
    QTest::newRow("extra blanks") << QByteArray("+CSQ:  18 , 0 ") << "18,0";
    QTest::newRow("unknown") << QByteArray("+CSQ: 99,99") << "99,99";
    // The first line does not have the prefix and is passed over; the reply is found on the
    // second.
    QTest::newRow("after garbage") << QByteArray("~x~\n+CSQ: 31,7") << "31,7";
    QTest::newRow("ber missing") << QByteArray("+CSQ: 18") << "";
    QTest::newRow("negative") << QByteArray("+CSQ: -1,99") << "";
    // This number is 100 times 2 to the power of 64. Arithmetic that wraps at 64 bits would turn
    // it into 0, a valid rssi, so the row catches a missing overflow check that a merely large
    // number might not.
    QTest::newRow("overlong number") << QByteArray("+CSQ: 1844674407370955161600,99") << "";
    QTest::newRow("not a number") << QByteArray("+CSQ: x,99") << "";
    QTest::newRow("empty") << QByteArray() << "";
}
// clang-format on

void tst_AtParsers::csq()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, values);
    // No valid reply can give -5, so the comparison at the end shows that a refused reply has not
    // written the rssi.
    Csq value{-5, -5};
    const bool ok = parseCsq(body, &value);
    QCOMPARE(ok, !values.isEmpty());
    if (ok)
        QCOMPARE(QStringLiteral("%1,%2").arg(value.rssi).arg(value.ber), values);
    else
        QCOMPARE(value.rssi, -5);
}

// clang-format off
void tst_AtParsers::cesq_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("values");  // six raw values; empty: not parsed
    QTest::newRow("UTRAN") << QByteArray("+CESQ: 99,99,34,37,255,255") << "99 99 34 37 255 255";
    QTest::newRow("E-UTRAN, blanks") << QByteArray("+CESQ: 99, 99, 255, 255, 22, 47")
        << "99 99 255 255 22 47";
    // Seven fields are too few for the three NR values, so the seventh is dropped and the result
    // is the six older ones. The NR values count just when all three are there.
    QTest::newRow("later-release fields alone ignored") << QByteArray("+CESQ: 99,99,34,37,255,255,1")
        << "99 99 34 37 255 255";
    QTest::newRow("E-UTRAN and NR") << QByteArray("+CESQ: 99,99,255,255,22,47,101,63,79")
        << "99 99 255 255 22 47 101 63 79";
    QTest::newRow("NR alone") << QByteArray("+CESQ: 99,99,255,255,255,255,101,63,79")
        << "99 99 255 255 255 255 101 63 79";
    // The value 255 means unknown and stays in the list as a raw index. Turning it into "no value"
    // is the work of valueOfIndex and of the profile.
    QTest::newRow("NR unknown") << QByteArray("+CESQ: 99,99,255,255,22,47,255,255,255")
        << "99 99 255 255 22 47 255 255 255";
    // Ten fields: the first nine are kept and the last is dropped.
    QTest::newRow("NR, further fields ignored") << QByteArray("+CESQ:99,99,255,255,22,47,101,63,79,5")
        << "99 99 255 255 22 47 101 63 79";
    // An NR field that is no number refuses the whole reply. It does not fall back to the six
    // older values, though these are all readable.
    QTest::newRow("NR field not a number") << QByteArray("+CESQ: 99,99,255,255,22,47,101,x,79") << "";
    QTest::newRow("too few") << QByteArray("+CESQ: 99,99,34,37") << "";
    QTest::newRow("out of range") << QByteArray("+CESQ: 99,99,256,37,255,255") << "";
    QTest::newRow("quoted index") << QByteArray("+CESQ: 99,99,\"34,37,255,255") << "";
}
// clang-format on

void tst_AtParsers::cesq()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, values);
    // Holds the raw indexes, six or nine of them. The comparison joins them all, so their count is
    // checked together with their values, and a refused reply ends the test before that.
    Cesq v;
    const bool ok = parseCesq(body, &v);
    QCOMPARE(ok, !values.isEmpty());
    if (!ok)
        return;
    QStringList text;
    for (const int index : v.indexes)
        text.append(QString::number(index));
    QCOMPARE(text.join(QLatin1Char(' ')), values);
    // The simulator writes the same line back.
    QCOMPARE(formatCesq(v), "+CESQ: " + values.toLatin1().replace(' ', ','));
}

namespace {

// Each +CESQ measurement of the value table, with the whole values a command can carry
// (README: "values outside what a command can carry").
struct Conversion
{
    const char *unit;
    // The lowest whole value is the one at index 0 where that is whole, as -121 for rscp, and else
    // the one at index 1: ecno starts at -24.5, so its lowest is -24.
    int lowest, highest; // whole values that come back exactly
};
// Written out here instead of being taken from the value table, so an error in the table shows as
// a difference. The names must match the names of the table's rows, since cesqRow finds the row by
// them.
const Conversion kConversions[] = {
    {"rscp", -121, -25},  {"ecno", -24, 0},       {"rsrq", -20, -3},    {"rsrp", -141, -44},
    {"ss_rsrq", -43, 20}, {"ss_rsrp", -157, -31}, {"ss_sinr", -23, 40},
};

// Looks up the row of the value table for one +CESQ measurement. The result points into the table
// and is null for a name that is not there, so the callers verify it before they use it.
const ReplyField *cesqRow(const QString &unit)
{
    for (const ReplyField *row = replyFieldsBegin(); row != replyFieldsEnd(); ++row) {
        // The table has rows for other replies as well, so the name is compared just among those
        // of +CESQ.
        if (row->reply == Reply::Cesq && unit == QLatin1String(row->name))
            return row;
    }
    return nullptr;
}

// Tenths as the table's text: "-6.5", "-121", "-" for none.
QString tenthsText(const std::optional<int> &tenths)
{
    // No value is written as a dash, which cannot be mistaken for a number.
    if (!tenths)
        return QStringLiteral("-");
    // Whole values are printed without a decimal and halves with one: -1210 gives -121 and -65
    // gives -6.5. The second case divides as floating point because whole-number division would
    // lose the fraction, and for -5 the sign as well, giving 0 instead of -0.5.
    return *tenths % 10 ? QString::number(*tenths / 10.0, 'f', 1) : QString::number(*tenths / 10);
}

} // namespace

// Fixed points of the table from index to value. With one dB per step, rscp 34 is -121 + 34 = -87;
// with half a dB, ecno 36 is -24.5 + 18 = -6.5. For each measurement the rows include the first
// index, the last one and the one just after it.
void tst_AtParsers::conversions_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("value");
    // The lower end of each reporting step, exact.
    const struct
    {
        const char *unit;
        int index;
        // The text that tenthsText makes, or a dash where the index has no value: past the last
        // step, at 255 for unknown, or below 0.
        const char *value;
    } rows[] = {
        {"rscp", 0, "-121"},
        {"rscp", 1, "-120"},
        {"rscp", 34, "-87"},
        {"rscp", 96, "-25"},
        {"rscp", 97, "-"},
        {"rscp", 255, "-"},
        {"ecno", 49, "0"},
        {"ecno", 37, "-6"},
        {"ecno", 36, "-6.5"},
        {"ecno", 1, "-24"},
        {"ecno", 0, "-24.5"},
        {"ecno", 50, "-"},
        {"ecno", 255, "-"},
        {"rsrq", 22, "-9"},
        {"rsrq", 21, "-9.5"},
        {"rsrq", 0, "-20"},
        {"rsrq", 34, "-3"},
        {"rsrq", 35, "-"},
        {"rsrp", 47, "-94"},
        {"rsrp", 0, "-141"},
        {"rsrp", 97, "-44"},
        {"rsrp", 98, "-"},
        {"rsrp", -1, "-"},
        // TS 38.133: SS-RSRQ 0.5 dB steps from -43 dB, SS-RSRP 1 dB steps from -156 dBm,
        // SS-SINR 0.5 dB steps from -23 dB.
        {"ss_rsrq", 0, "-43.5"},
        {"ss_rsrq", 1, "-43"},
        {"ss_rsrq", 2, "-42.5"},
        {"ss_rsrq", 3, "-42"},
        {"ss_rsrq", 50, "-18.5"},
        {"ss_rsrq", 86, "-0.5"},
        {"ss_rsrq", 87, "0"},
        {"ss_rsrq", 101, "7"},
        {"ss_rsrq", 127, "20"},
        {"ss_rsrq", 128, "-"},
        {"ss_rsrq", 255, "-"},
        {"ss_rsrp", 0, "-157"},
        {"ss_rsrp", 1, "-156"},
        {"ss_rsrp", 63, "-94"},
        {"ss_rsrp", 126, "-31"},
        {"ss_rsrp", 127, "-"},
        {"ss_rsrp", 255, "-"},
        {"ss_sinr", 0, "-23.5"},
        {"ss_sinr", 1, "-23"},
        {"ss_sinr", 46, "-0.5"},
        {"ss_sinr", 47, "0"},
        {"ss_sinr", 79, "16"},
        {"ss_sinr", 80, "16.5"},
        {"ss_sinr", 127, "40"},
        {"ss_sinr", 128, "-"},
        {"ss_sinr", 255, "-"},
    };
    // The unit and the index make the row's name, such as "rscp 34", so a failure names its case
    // without a separate label in the array above.
    for (const auto &r : rows)
        QTest::addRow("%s %d", r.unit, r.index)
            << QString::fromLatin1(r.unit) << r.index << QString::fromLatin1(r.value);
}

// Checks one direction, from index to value. conversionsRoundTrip and measurementIntervals check
// the way back.
void tst_AtParsers::conversions()
{
    QFETCH(QString, unit);
    QFETCH(int, index);
    QFETCH(QString, value);
    const ReplyField *row = cesqRow(unit);
    QVERIFY(row);
    // valueOfIndex returns tenths of a unit in a whole number, which keeps half steps exact; the
    // text form is compared, so no floating-point tolerance is involved.
    QCOMPARE(tenthsText(valueOfIndex(*row, index)), value);
}

// One row per measurement, with just its name. The test finds the limits again by that name, since
// the names come from the same array.
void tst_AtParsers::conversionsRoundTrip_data()
{
    QTest::addColumn<QString>("unit");
    for (const Conversion &c : kConversions)
        QTest::newRow(c.unit) << QString::fromLatin1(c.unit);
}

// Every whole value a command can carry comes back exactly from the index the simulator
// writes for it; values beyond come back as the end steps.
void tst_AtParsers::conversionsRoundTrip()
{
    QFETCH(QString, unit);
    const ReplyField *row = cesqRow(unit);
    QVERIFY(row);
    // Always finds an entry, as the row names were taken from this array, so the pointer is used
    // without a check.
    const Conversion *c = std::find_if(std::begin(kConversions), std::end(kConversions),
                                       [&](const Conversion &k) { return unit == QLatin1String(k.unit); });
    // Takes whole units and returns tenths. For ecno, -6 becomes index 37, and that index gives
    // back -60.
    const auto back = [&](double v) { return valueOfIndex(*row, indexOfValue(*row, v)); };
    for (int v = c->lowest; v <= c->highest; ++v)
        QCOMPARE(back(v), std::optional<int>(v * 10));
    // Below the table: its first step (index 0, one step below the first bound).
    const std::optional<int> first = valueOfIndex(*row, row->low), last = valueOfIndex(*row, row->high);
    // The first step lies less than one unit below the lowest whole value or exactly on it. For
    // ecno it is -245, between -250 and -240; for rscp it is -1210, equal to the lowest itself.
    QVERIFY(first && *first <= c->lowest * 10 && *first > c->lowest * 10 - 10);
    QCOMPARE(last, std::optional<int>(c->highest * 10));
    // One unit outside is the nearest whole value that must be held at the end: -25 for ecno gives
    // index 0 and so -24.5, not an index of -1.
    QCOMPARE(back(c->lowest - 1), first);
    QCOMPARE(back(-100000), first);
    QCOMPARE(back(c->highest + 1), last);
    QCOMPARE(back(100000), last);
    // The extreme numbers must end at the same steps as a value just outside. For infinity a plain
    // conversion to int is undefined in C++, so these lines depend on the limits being applied
    // before any such conversion.
    QCOMPARE(back(std::numeric_limits<int>::max()), last);
    QCOMPARE(back(std::numeric_limits<int>::min()), first);
    QCOMPARE(back(std::numeric_limits<double>::infinity()), last);
    QCOMPARE(back(-std::numeric_limits<double>::infinity()), first);
}

// Every row of the value table: each index gives a value that gives the index back, each
// measurement index stands for one step [value, value + step) (the first from below the table,
// the last up), and a hexadecimal field holds exactly its bits.
void tst_AtParsers::valueTable()
{
    // Counted so that the loop cannot pass without having checked anything.
    int rows = 0;
    for (const ReplyField *row = replyFieldsBegin(); row != replyFieldsEnd(); ++row, ++rows) {
        const QByteArray name = row->name;
        if (row->encoding == Encoding::Hex) {
            // The largest number the field can hold, for instance FFFFFF for 24 bits. The shift is
            // done in 64 bits because a 5G cell has 36, more than a 32-bit number can take.
            const quint64 top = (quint64(1) << row->bits) - 1;
            for (const quint64 v : {quint64(0), quint64(1), quint64(0x5A), top}) {
                // Written and read back, each number must be the same, and its text may not use
                // more digits than the row allows. For a hexadecimal row, high is the greatest
                // number of digits, not a value.
                QCOMPARE(hexValue(hexText(v, *row), *row), std::optional<quint64>(v));
                QVERIFY2(hexText(v, *row).size() <= row->high, name);
            }
            // One more than the largest number needs one more bit, so it is refused even where its
            // digits would still fit.
            QVERIFY2(!hexValue(hexText(top + 1, *row), *row), name);
            // A row of zeros that is one digit too long has the value 0, which fits in any width.
            // Just the limit on digits can refuse it, so the two limits are checked apart.
            QVERIFY2(!hexValue(QString(row->high + 1, QLatin1Char('0')), *row), name);
            QVERIFY2(!hexValue(QString(), *row), name);
            continue;
        }
        // From here on, low and high are the first and last index. Just outside them there must be
        // no value at all, not the value of the nearest end.
        QVERIFY2(!valueOfIndex(*row, row->low - 1) && !valueOfIndex(*row, row->high + 1), name);
        // A negative number means that the row has no index for "unknown". Where there is one it
        // must lie above the range, as 255 does above 96; inside it, a real measurement would read
        // as unknown.
        if (row->unknown >= 0) {
            QVERIFY2(row->unknown > row->high, name);
            QVERIFY2(!valueOfIndex(*row, row->unknown), name);
        }
        for (int i = row->low; i <= row->high; ++i) {
            const std::optional<int> v = valueOfIndex(*row, i);
            QVERIFY2(v, name);
            // Measurements come as tenths and are divided back to units before the way back; other
            // rows give the plain number. The division must not push a value into the step below,
            // so this holds for each index in the table.
            QCOMPARE(indexOfValue(*row, isMeasurement(*row) ? *v / 10.0 : *v), i);
            // For a row that is no measurement, the index and the value are the same number, and
            // there are no steps to check.
            if (!isMeasurement(*row)) {
                QCOMPARE(*v, i);
                continue;
            }
            // The step's upper end (one tenth below it) is still this index, the next tenth the next.
            if (i < row->high) {
                // The step is in tenths too. For rsrq it is 5: index 21 is -95 and index 22 is
                // -90, so -9.1 must still give 21 and -9.0 must give 22.
                QCOMPARE(*valueOfIndex(*row, i + 1) - *v, row->step);
                QCOMPARE(indexOfValue(*row, (*v + row->step - 1) / 10.0), i);
                QCOMPARE(indexOfValue(*row, (*v + row->step) / 10.0), i + 1);
            } else {
                // The last step has no upper end, so a value 1000 units above it stays at this
                // index.
                QCOMPARE(indexOfValue(*row, *v / 10.0 + 1000), i);
            }
            // The first step has no lower end, so 1000 units less still gives it. For each other
            // index, one tenth less belongs to the index before, which closes the gap between two
            // steps from below.
            if (i == row->low)
                QCOMPARE(indexOfValue(*row, *v / 10.0 - 1000), i);
            else
                QCOMPARE(indexOfValue(*row, (*v - 1) / 10.0), i - 1);
        }
        // Here a number beyond the range is not held at the end as a measurement is: it becomes
        // the index for "unknown", or the negative mark in a row without one.
        if (!isMeasurement(*row))
            QCOMPARE(indexOfValue(*row, row->high + 1), row->unknown);
    }
    // A lower limit, not an exact count: rows may be added freely, but removing some until fewer
    // than 31 are left fails the test.
    QVERIFY(rows >= 31);
}

// The limits are written as numbers here and not read from the table, so table and test can
// differ. valueTable by itself would accept a table that agrees with itself but starts at the
// wrong value.
void tst_AtParsers::measurementIntervals_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("firstBound"); // index 1 stands for [firstBound, firstBound + step)
    QTest::addColumn<double>("lastBound");  // the last index for lastBound and up
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("last");
    // The reporting ranges of TS 25.133, 36.133 and 38.133 as 27.007 +CESQ numbers them.
    QTest::newRow("UTRAN RSCP") << "rscp" << -120.0 << -25.0 << 1.0 << 96;
    QTest::newRow("UTRAN Ec/No") << "ecno" << -24.0 << 0.0 << 0.5 << 49;
    QTest::newRow("E-UTRAN RSRQ") << "rsrq" << -19.5 << -3.0 << 0.5 << 34;
    QTest::newRow("E-UTRAN RSRP") << "rsrp" << -140.0 << -44.0 << 1.0 << 97;
    QTest::newRow("SS-RSRQ") << "ss_rsrq" << -43.0 << 20.0 << 0.5 << 127;
    QTest::newRow("SS-RSRP") << "ss_rsrp" << -156.0 << -31.0 << 1.0 << 126;
    QTest::newRow("SS-SINR") << "ss_sinr" << -23.0 << 40.0 << 0.5 << 127;
}

// Checks the edges of the first and last steps in both directions. Each boundary value belongs to
// the step above it, and the tenth just below to the step under it.
void tst_AtParsers::measurementIntervals()
{
    QFETCH(QString, unit);
    QFETCH(double, firstBound);
    QFETCH(double, lastBound);
    QFETCH(double, step);
    QFETCH(int, last);
    const ReplyField *row = cesqRow(unit);
    QVERIFY(row);
    QCOMPARE(row->low, 0);
    QCOMPARE(row->high, last);
    // All the +CESQ measurements use 255 for unknown. The two older fields, which use 99, are not
    // in this table.
    QCOMPARE(row->unknown, 255);
    // Bounds are in units and the table in tenths, so -19.5 for rsrq is compared as -195. Index 0
    // is then one step lower, at -200.
    QCOMPARE(valueOfIndex(*row, 1), std::optional<int>(qRound(firstBound * 10)));
    QCOMPARE(valueOfIndex(*row, 0), std::optional<int>(qRound((firstBound - step) * 10)));
    QCOMPARE(valueOfIndex(*row, last), std::optional<int>(qRound(lastBound * 10)));
    QCOMPARE(indexOfValue(*row, firstBound), 1);
    // Most tenths have no exact binary form, so the conversion has to cope with a value such as
    // -19.6 and still give index 0. The same bound plus a step less a tenth, -19.1, gives index 1.
    QCOMPARE(indexOfValue(*row, firstBound - 0.1), 0);
    QCOMPARE(indexOfValue(*row, firstBound + step - 0.1), 1);
    // For rsrq, -3.1 must still give index 33 and -3.0 the last one, 34.
    QCOMPARE(indexOfValue(*row, lastBound - 0.1), last - 1);
    QCOMPARE(indexOfValue(*row, lastBound), last);
}

// clang-format off
void tst_AtParsers::valueRanges_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("read"); // within 27.007's range: read; outside: the reply is unknown
    // +CSQ (27.007 8.5): rssi 0-31, 99; ber 0-7, 99.
    QTest::newRow("+CSQ rssi 31") << QByteArray("+CSQ: 31,0") << true;
    QTest::newRow("+CSQ rssi 32") << QByteArray("+CSQ: 32,0") << false;
    QTest::newRow("+CSQ rssi 98") << QByteArray("+CSQ: 98,0") << false;
    QTest::newRow("+CSQ rssi 100") << QByteArray("+CSQ: 100,0") << false;
    QTest::newRow("+CSQ ber 7") << QByteArray("+CSQ: 18,7") << true;
    QTest::newRow("+CSQ ber 8") << QByteArray("+CSQ: 18,8") << false;
    QTest::newRow("+CSQ ber 18") << QByteArray("+CSQ: 18,18") << false;
    // A plus sign is refused in front of any number; the row with +5 shows that this does not
    // depend on the range, since 5 alone would be valid.
    QTest::newRow("+CSQ ber +18") << QByteArray("+CSQ: 18,+18") << false;
    QTest::newRow("+CSQ ber +5") << QByteArray("+CSQ: 18,+5") << false;
    // Up to three digits are read, leading zeros included, so 099 is the value 99. The same number
    // with four digits is refused in the next row.
    QTest::newRow("+CSQ ber 099") << QByteArray("+CSQ: 18,099") << true;
    QTest::newRow("+CSQ ber 0099") << QByteArray("+CSQ: 18,0099") << false;
    // +CESQ (27.007 8.69): the last index of each field and the one after it.
    const struct { int field; int last; } cesq[] = {
        {0, 63}, {1, 7}, {2, 96}, {3, 49}, {4, 34}, {5, 97}, {6, 127}, {7, 126}, {8, 127}};
    for (const auto &f : cesq) {
        // Five numbers for each field. Which of them are valid depends on the field: 99 is unknown
        // in the first two, refused in field 5, whose last index is 97, and a plain measurement in
        // field 6, which goes up to 127.
        for (const int index : {f.last, f.last + 1, 255, 99, -1}) {
            // All fields start as unknown and just one is replaced, so a refused line can be
            // blamed on that field. With nine fields present, the NR values are read as well.
            QList<QByteArray> fields{"99", "99", "255", "255", "255", "255", "255", "255", "255"};
            fields[f.field] = QByteArray::number(index);
            const int unknown = f.field < 2 ? 99 : 255;
            QTest::addRow("+CESQ field %d: %d", f.field, index)
                << "+CESQ: " + fields.join(',') << ((index >= 0 && index <= f.last) || index == unknown);
        }
    }
    // Registration: n, stat and AcT.
    QTest::newRow("+CREG n 3") << QByteArray("+CREG: 3,1") << true;
    QTest::newRow("+CREG n 4") << QByteArray("+CREG: 4,1") << false;
    QTest::newRow("+CGREG n 4") << QByteArray("+CGREG: 4,1") << true;
    QTest::newRow("+CEREG n 5") << QByteArray("+CEREG: 5,1") << true;
    QTest::newRow("+C5GREG n 3") << QByteArray("+C5GREG: 3,1") << true;
    QTest::newRow("+C5GREG n 4") << QByteArray("+C5GREG: 4,1") << false;
    QTest::newRow("+C5GREG stat 11") << QByteArray("+C5GREG: 0,11") << true;
    QTest::newRow("+C5GREG stat 12") << QByteArray("+C5GREG: 0,12") << false;
    QTest::newRow("+CEREG AcT 13") << QByteArray("+CEREG: 2,1,\"3E07\",\"1B4D207\",13") << true;
    QTest::newRow("+CEREG AcT 14") << QByteArray("+CEREG: 2,1,\"3E07\",\"1B4D207\",14") << false;
    QTest::newRow("+CEREG AcT 99") << QByteArray("+CEREG: 2,1,\"3E07\",\"1B4D207\",99") << false;
    // Four and eight digits, each at its largest: an area of 16 bits and a cell of 32.
    QTest::newRow("+CREG cell of 32 bits") << QByteArray("+CREG: 2,1,\"FFFF\",\"FFFFFFFF\"") << true;
    QTest::newRow("+C5GREG TAC of 24 bits") << QByteArray("+C5GREG: 2,1,\"FFFFFF\",\"FFFFFFFFF\"") << true;
    // The cell has ten digits, a length that is allowed for 5G, but its first digit is 1 and sets
    // a 37th bit. So the value is refused for its size, not for its length.
    QTest::newRow("+C5GREG NCI of 37 bits") << QByteArray("+C5GREG: 2,1,\"FFFFFF\",\"1FFFFFFFFF\"") << false;
}
// clang-format on

void tst_AtParsers::valueRanges()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, read);
    // The reply itself says which parser it belongs to. What is neither +CSQ nor +CESQ goes to the
    // registration parser with the prefix found here.
    const QByteArray prefix = prefixOfLine(reply);
    bool parsed = false;
    if (prefix == "+CSQ:") {
        Csq csq;
        parsed = parseCsq(reply, &csq);
    } else if (prefix == "+CESQ:") {
        Cesq cesq;
        parsed = parseCesq(reply, &cesq);
        // The lines in the table have no blanks and exactly nine fields, so writing the parsed
        // indexes back must give the same bytes, unknown marks included.
        if (parsed)
            QCOMPARE(formatCesq(cesq), reply);
    } else {
        Registration reg;
        parsed = parseRegistration(reply, prefix.constData(), &reg);
    }
    QCOMPARE(parsed, read);
}

// clang-format off
void tst_AtParsers::registration_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("body");
    // An area and cell that are not given show as dashes and an AcT that is not given as -1. Both
    // identities are compared as text, so case and leading zeros count.
    QTest::addColumn<QString>("expected");  // "mode status lac ci act"; empty: not parsed

    QTest::newRow("location, hex quoted, AcT") << QByteArray("+CREG:")
        << QByteArray("+CREG: 2,1,\"1A2B\",\"01A3C5F7\",2") << "2 1 1A2B 01A3C5F7 2";
    QTest::newRow("mode 0, no location") << QByteArray("+CREG:") << QByteArray("+CREG: 0,1") << "0 1 - - -1";
    QTest::newRow("location without AcT") << QByteArray("+CREG:")
        << QByteArray("+CREG: 2,5,\"5D21\",\"0C7F1A3B\"") << "2 5 5D21 0C7F1A3B -1";
    QTest::newRow("hex unquoted") << QByteArray("+CREG:") << QByteArray("+CREG: 2,1,1A2B,01A3C5F7,2")
        << "2 1 1A2B 01A3C5F7 2";
    // The digits could be decimal or hexadecimal, and the reply does not say. The parser keeps the
    // text and leaves the choice open.
    QTest::newRow("decimal kept as delivered") << QByteArray("+CREG:")
        << QByteArray("+CREG: 2,1,6699,27641335") << "2 1 6699 27641335 -1";
    QTest::newRow("extra blanks") << QByteArray("+CREG:")
        << QByteArray("+CREG:  2 , 1 , \"1A2B\" , \"01A3C5F7\" ") << "2 1 1A2B 01A3C5F7 -1";
    QTest::newRow("lower case kept, routing area ignored") << QByteArray("+CGREG:")
        << QByteArray("+CGREG: 2,1,\"1a2b\",\"01a3c5f7\",6,\"05\"") << "2 1 1a2b 01a3c5f7 6";
    QTest::newRow("tracking area and 28-bit cell") << QByteArray("+CEREG:")
        << QByteArray("+CEREG: 2,1,\"3E07\",\"1B4D207\",7") << "2 1 3E07 1B4D207 7";
    // Fields after the AcT may be empty or quoted and do not change the result, so a modem that
    // reports more than is needed here is still read.
    QTest::newRow("later-release fields ignored") << QByteArray("+CEREG:")
        << QByteArray("+CEREG: 4,1,\"3E07\",\"1B4D207\",7,,,\"00100100\",\"01000111\"") << "4 1 3E07 1B4D207 7";
    // Two empty strings are no location: hasLocation must be false, not true with empty
    // identities.
    QTest::newRow("searching, empty location") << QByteArray("+CREG:") << QByteArray("+CREG: 2,2,\"\",\"\"")
        << "2 2 - - -1";
    // In the first line a quoted area stands where the read form has its status, so it is an
    // unsolicited report that slipped in. It is passed over and the second line is read.
    QTest::newRow("unsolicited report before the read form") << QByteArray("+CREG:")
        << QByteArray("+CREG: 1,\"1A2B\",\"01A3C5F7\"\n+CREG: 2,5,\"1A2B\",\"01A3C5F7\",2")
        << "2 5 1A2B 01A3C5F7 2";
    // A single number cannot be the read form, which has at least a mode and a status. Taking it
    // would mistake the status of a report for the mode.
    QTest::newRow("only an unsolicited status") << QByteArray("+CREG:") << QByteArray("+CREG: 1") << "";
    QTest::newRow("only an unsolicited report with AcT") << QByteArray("+CEREG:")
        << QByteArray("+CEREG: 1,\"3E07\",\"1B4D207\",7") << "";
    QTest::newRow("another command's reply") << QByteArray("+CREG:") << QByteArray("+CGREG: 2,1") << "";
    QTest::newRow("status out of range") << QByteArray("+CREG:") << QByteArray("+CREG: 2,99999") << "";
    QTest::newRow("garbage") << QByteArray("+CREG:") << QByteArray("+CREG: ,,,") << "";
    // 27.007's forms and ranges.
    QTest::newRow("unquoted unsolicited form inside the read reply") << QByteArray("+CREG:")
        << QByteArray("+CREG: 1,0012,00A3C5F7,2") << "";
    // The unquoted 0011 would be a valid status, 11, if its value alone counted. Its four digits
    // mark it as an area, since a status has at most three, so the first line is passed over and
    // the status 1 comes from the second.
    QTest::newRow("unquoted unsolicited form, then the read form") << QByteArray("+CREG:")
        << QByteArray("+CREG: 1,0011,00A3C5F7,2\n+CREG: 2,1,\"0011\",\"00A3C5F7\",2") << "2 1 0011 00A3C5F7 2";
    // The greatest mode depends on the prefix: 3 for +CREG and +C5GREG, 4 for +CGREG and 5 for
    // +CEREG. The rows below test the values on both sides.
    QTest::newRow("n above 3") << QByteArray("+CREG:") << QByteArray("+CREG: 9,1") << "";
    QTest::newRow("n 3, reject cause") << QByteArray("+CREG:")
        << QByteArray("+CREG: 3,3,\"1A2B\",\"01A3C5F7\",2,0,13") << "3 3 1A2B 01A3C5F7 2";
    QTest::newRow("+CGREG n 4") << QByteArray("+CGREG:") << QByteArray("+CGREG: 4,1") << "4 1 - - -1";
    QTest::newRow("+CGREG n 5") << QByteArray("+CGREG:") << QByteArray("+CGREG: 5,1") << "";
    QTest::newRow("+CEREG n 5") << QByteArray("+CEREG:") << QByteArray("+CEREG: 5,1") << "5 1 - - -1";
    QTest::newRow("+CEREG n 6") << QByteArray("+CEREG:") << QByteArray("+CEREG: 6,1") << "";
    QTest::newRow("stat 11") << QByteArray("+CEREG:") << QByteArray("+CEREG: 0,11") << "0 11 - - -1";
    QTest::newRow("stat 12") << QByteArray("+CREG:") << QByteArray("+CREG: 0,12") << "";
    // Leading zeros are allowed up to three digits in all; four digits in the next row are
    // refused, which keeps a status apart from an unquoted area.
    QTest::newRow("stat with leading zeros") << QByteArray("+CREG:") << QByteArray("+CREG: 0,001") << "0 1 - - -1";
    QTest::newRow("stat of four digits") << QByteArray("+CREG:") << QByteArray("+CREG: 0,0001") << "";
    // The status is a bare number by its form. A quoted one is refused, since quotes in this place
    // mark the area of an unsolicited report.
    QTest::newRow("quoted stat") << QByteArray("+CREG:") << QByteArray("+CREG: 0,\"1\"") << "";
    // The area and the cell come together or not at all. One without the other refuses the reply
    // instead of giving half a location.
    QTest::newRow("area without cell") << QByteArray("+CREG:") << QByteArray("+CREG: 2,1,\"1A2B\"") << "";
    QTest::newRow("area of 5 digits") << QByteArray("+CREG:") << QByteArray("+CREG: 2,1,\"1A2B3\",\"01A3C5F7\"")
        << "";
    QTest::newRow("cell of 9 digits") << QByteArray("+CEREG:")
        << QByteArray("+CEREG: 2,1,\"3E07\",\"01B4D2070\",7") << "";
    QTest::newRow("cell not hexadecimal") << QByteArray("+CREG:") << QByteArray("+CREG: 2,1,\"1A2B\",\"ope\"") << "";
    QTest::newRow("AcT 14") << QByteArray("+CREG:") << QByteArray("+CREG: 2,1,\"1A2B\",\"01A3C5F7\",14") << "";
    QTest::newRow("unclosed quote in the cell") << QByteArray("+CREG:")
        << QByteArray("+CREG: 2,1,\"1A2B\",\"01A3C5F7,2") << "";
    // The broken field comes after all the fields that are used, yet the line is refused, since
    // splitFields rejects the text as a whole before any field is looked at.
    QTest::newRow("quote leaking into the next field") << QByteArray("+CREG:")
        << QByteArray("+CREG: 2,1,\"1A2B\",\"01A3C5F7\",2,\"ope") << "";
    // The 5G prefix has wider limits: six digits for the area instead of four, and up to ten for
    // the cell instead of eight.
    QTest::newRow("5G: TAC of 6 digits, 36-bit cell, NR") << QByteArray("+C5GREG:")
        << QByteArray("+C5GREG: 2,1,\"00A1B2\",\"0012345A7\",11") << "2 1 00A1B2 0012345A7 11";
    QTest::newRow("5G: NG-RAN, NSSAI ignored") << QByteArray("+C5GREG:")
        << QByteArray("+C5GREG: 2,5,\"00A1B2\",\"0012345A7\",12,4,\"01.000001\"") << "2 5 00A1B2 0012345A7 12";
    QTest::newRow("5G: dual connectivity") << QByteArray("+C5GREG:")
        << QByteArray("+C5GREG: 2,1,\"00A1B2\",\"0012345A7\",13") << "2 1 00A1B2 0012345A7 13";
    QTest::newRow("5G: not registered") << QByteArray("+C5GREG:") << QByteArray("+C5GREG: 0,0") << "0 0 - - -1";
    QTest::newRow("5G: TAC of 7 digits") << QByteArray("+C5GREG:")
        << QByteArray("+C5GREG: 2,1,\"00A1B20\",\"0012345A7\",11") << "";
    // Ten digits would make 40 bits, but the leading zero keeps the value within 36. The text is
    // kept with its zeros.
    QTest::newRow("5G: cell of 10 digits") << QByteArray("+C5GREG:")
        << QByteArray("+C5GREG: 2,1,\"00A1B2\",\"00012345A7\",11") << "2 1 00A1B2 00012345A7 11";
    // The same length with a leading 1 needs 37 bits and is refused. The next row has eleven
    // digits and a small value, and is refused for its length.
    QTest::newRow("5G: cell of 10 digits beyond 36 bits") << QByteArray("+C5GREG:")
        << QByteArray("+C5GREG: 2,1,\"00A1B2\",\"10012345A7\",11") << "";
    QTest::newRow("5G: cell of 11 digits") << QByteArray("+C5GREG:")
        << QByteArray("+C5GREG: 2,1,\"00A1B2\",\"000012345A7\",11") << "";
    QTest::newRow("5G: n 4") << QByteArray("+C5GREG:") << QByteArray("+C5GREG: 4,1") << "";
}
// clang-format on

void tst_AtParsers::registration()
{
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    Registration reg;
    const bool ok = parseRegistration(body, prefix.constData(), &reg);
    QCOMPARE(ok, !expected.isEmpty());
    if (!ok)
        return;
    // The flag and the text must agree, because the comparison below prints the identities just
    // when the flag is set and would otherwise hide a stray one.
    QCOMPARE(reg.hasLocation, !reg.lac.isEmpty());
    const QString text = QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(reg.mode)
                             .arg(reg.status)
                             .arg(reg.hasLocation ? reg.lac : QStringLiteral("-"))
                             .arg(reg.hasLocation ? reg.ci : QStringLiteral("-"))
                             .arg(reg.act);
    QCOMPARE(text, expected);
}

// clang-format off
void tst_AtParsers::registrationReport_data()
{
    QTest::addColumn<QByteArray>("line");
    // A report has no mode, so the text starts with the prefix of the domain that the parser found
    // and goes on with the status.
    QTest::addColumn<QString>("expected");  // "prefix status lac ci act"; empty: not a report
    QTest::newRow("status only") << QByteArray("+CREG: 5") << "+CREG: 5 - - -1";
    QTest::newRow("location and AcT") << QByteArray("+CEREG: 1,\"3E07\",\"1B4D207\",7") << "+CEREG: 1 3E07 1B4D207 7";
    // Without quotes, the four digits of 0012 tell that the second field is an area. In the read
    // form a status of at most three digits stands there.
    QTest::newRow("unquoted location") << QByteArray("+CREG: 1,0012,00A3C5F7,2") << "+CREG: 1 0012 00A3C5F7 2";
    QTest::newRow("location without AcT") << QByteArray("+CGREG: 1,\"1A2B\",\"01A3C5F8\"")
        << "+CGREG: 1 1A2B 01A3C5F8 -1";
    QTest::newRow("5G") << QByteArray("+C5GREG: 1,\"00A1B2\",\"0012345A7\",11") << "+C5GREG: 1 00A1B2 0012345A7 11";
    // The second field is a bare 1, which is a status and not an area, so this is an answer to a
    // question and no report.
    QTest::newRow("read form is no report") << QByteArray("+CREG: 2,1,\"1A2B\",\"01A3C5F7\",2") << "";
    QTest::newRow("status out of range") << QByteArray("+CREG: 12") << "";
    QTest::newRow("other prefix") << QByteArray("+CSQ: 1") << "";
    QTest::newRow("unclosed quote") << QByteArray("+CEREG: 1,\"3E07,\"1B4D207\",7") << "";
}
// clang-format on

void tst_AtParsers::registrationReport()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    // Has a value before the call so that it is defined whatever the parser does with a line it
    // refuses.
    Domain domain = Domain::Cs;
    Registration reg;
    const bool ok = parseRegistrationReport(line, &domain, &reg);
    QCOMPARE(ok, !expected.isEmpty());
    // isRegistrationReport is the coarser question: it is true for every line here with a
    // registration prefix, even for those that parseRegistrationReport then refuses. The +CSQ line
    // is the only one in the table that fails both.
    QCOMPARE(isRegistrationReport(line), prefixOfLine(line) != "+CSQ:");
    if (!ok)
        return;
    QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(QLatin1String(registrationPrefix(domain)))
                 .arg(reg.status)
                 .arg(reg.hasLocation ? reg.lac : QStringLiteral("-"))
                 .arg(reg.hasLocation ? reg.ci : QStringLiteral("-"))
                 .arg(reg.act),
             expected);
    // Written back as the simulator sends it, it reads the same.
    Domain again;
    Registration back;
    // The line is built anew from the parsed data, so quotes and blanks may differ from the
    // original. What must survive is the domain, the status, both identities and the AcT.
    QVERIFY(parseRegistrationReport(registrationPrefix(domain) + QByteArray(" ") + formatRegistration(reg, true),
                                    &again, &back));
    QCOMPARE(again, domain);
    QCOMPARE(QStringLiteral("%1 %2 %3 %4").arg(back.status).arg(back.lac, back.ci).arg(back.act),
             QStringLiteral("%1 %2 %3 %4").arg(reg.status).arg(reg.lac, reg.ci).arg(reg.act));
}

// clang-format off
void tst_AtParsers::realWorldRegistration_data()
{
    // Picks between parseRegistrationReport and parseRegistration. The same bytes can be good for
    // one and unknown to the other, so the row has to say which one is meant.
    QTest::addColumn<bool>("report");      // the unsolicited form, else the read form
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("expected");  // "[mode ]status lac ci act"; empty: unknown
    // The shapes ModemManager's own tests (src/tests/test-modem-helpers.c, the +CREG, +CGREG,
    // +CEREG and +C5GREG tables) hold from real devices; the row names their device.
    QTest::newRow("MM CREG=1") << false << QByteArray("+CREG: 1,3") << "1 3 - - -1";
    QTest::newRow("MM Sierra Mercury, bare identities") << false << QByteArray("+CREG: 1,1,84CD,00D30173")
        << "1 1 84CD 00D30173 -1";
    QTest::newRow("MM Sony Ericsson K850i") << false << QByteArray("+CREG: 2,1,\"CE00\",\"01CEAD8F\"")
        << "2 1 CE00 01CEAD8F -1";
    // The identities are zeros but they are there, so they are delivered as written. Whether zeros
    // mean a real cell is not decided by the parser.
    QTest::newRow("MM Huawei E160G unregistered") << false << QByteArray("+CREG: 2,0,00,0") << "2 0 00 0 -1";
    QTest::newRow("MM Huawei E160G") << false << QByteArray("+CREG: 2,1,8BE3,2BAF") << "2 1 8BE3 2BAF -1";
    QTest::newRow("MM Sony Ericsson TM-506, leading zeros in the cell") << false
        << QByteArray("+CREG: 2,1,\"8BE3\",\"00002BAF\"") << "2 1 8BE3 00002BAF -1";
    // Three digits each for the mode and the status, and no blank after the colon. The numbers
    // come out as 2 and 1.
    QTest::newRow("MM Iridium, leading zeros in n and stat, lower case") << false
        << QByteArray("+CREG:002,001,\"18d8\",\"ffff\"") << "2 1 18d8 ffff -1";
    QTest::newRow("MM no leading zeros") << false << QByteArray("+CREG:2,1,0001,0010") << "2 1 0001 0010 -1";
    QTest::newRow("MM leading zeros") << false << QByteArray("+CREG:002,001,\"0001\",\"0010\"")
        << "2 1 0001 0010 -1";
    QTest::newRow("MM u-blox TOBY-L2 on LTE, SMS only") << false
        << QByteArray("+CREG: 2,6,\"8B37\",\"0A265185\",7") << "2 6 8B37 0A265185 7";
    QTest::newRow("MM CGREG=1") << false << QByteArray("+CGREG: 1,3") << "1 3 - - -1";
    QTest::newRow("MM Ericsson F3607gw") << false << QByteArray("+CGREG: 2,1,\"8BE3\",\"00002B5D\",3")
        << "2 1 8BE3 00002B5D 3";
    QTest::newRow("MM Sony Ericsson MD400") << false << QByteArray("+CREG: 2,5,\"0502\",\"0404736D\"")
        << "2 5 0502 0404736D -1";
    QTest::newRow("MM Alcatel One-Touch X220D, blanks") << false << QByteArray("+CGREG: 2,1, 81ED, 1A9CEB")
        << "2 1 81ED 1A9CEB -1";
    // A letter where the AcT would stand does not refuse this read reply: the area and the cell
    // are kept and the AcT is -1. A report with such a field is refused in the last row of this
    // table.
    QTest::newRow("MM Samsung Wave S8500, vendor fields after the identities") << false
        << QByteArray("+CREG: 2,1,000B,2816, B, C2816") << "2 1 000B 2816 -1";
    // ModemManager reads LAC 0 from "  0 5"; a blank inside a number makes no number.
    QTest::newRow("MM Qualcomm Gobi 1000, blank inside the area: unknown") << false
        << QByteArray("+CREG: 2,1,  0 5, 2715") << "";
    QTest::newRow("MM CEREG=1") << false << QByteArray("+CEREG: 1,3") << "1 3 - - -1";
    QTest::newRow("MM CEREG=2, blanks") << false << QByteArray("+CEREG: 2,1, 1F00, 79D903 ,7")
        << "2 1 1F00 79D903 7";
    QTest::newRow("MM Altair LTE") << false << QByteArray("+CEREG: 1, 2, 0001, 00000100, 7")
        << "1 2 0001 00000100 7";
    // Five fields with a short one between the area and the cell. The two digits are skipped, so
    // the cell is taken from the next field and the AcT from the one after it.
    QTest::newRow("MM Novatel E362, routing area before the cell") << false
        << QByteArray("+CEREG: 2,1, 1F00, 20 ,79D903 ,7") << "2 1 1F00 79D903 7";
    QTest::newRow("MM Thuraya, blanks around quotes") << false << QByteArray("+CGREG: 2, 1, \"0426\", \"F00F\"")
        << "2 1 0426 F00F -1";
    QTest::newRow("MM C5GREG=1") << false << QByteArray("+C5GREG: 1,3") << "1 3 - - -1";
    // The bare word after the slice length is past the AcT and is not looked at, though it would
    // pass for a cell by its digits.
    QTest::newRow("MM C5GREG=2, NSSAI after the AcT") << false << QByteArray("+C5GREG: 2,1,1F00,79D903,11,6,ABCDEF")
        << "2 1 1F00 79D903 11";

    QTest::newRow("MM unsolicited CREG=1") << true << QByteArray("+CREG: 3") << "3 - - -1";
    QTest::newRow("MM unsolicited Sierra Mercury") << true << QByteArray("+CREG: 1,84CD,00D30156")
        << "1 84CD 00D30156 -1";
    QTest::newRow("MM unsolicited Sony Ericsson K850i") << true << QByteArray("+CREG: 1,\"CE00\",\"00005449\"")
        << "1 CE00 00005449 -1";
    QTest::newRow("MM unsolicited Huawei E160G") << true << QByteArray("+CREG: 1,8BE3,2BAF") << "1 8BE3 2BAF -1";
    // Commas without anything between them mean the same as empty quotes: the status stands and
    // there is no location.
    QTest::newRow("MM unsolicited Novatel XU870, empty identities") << true << QByteArray("+CREG: 2,,")
        << "2 - - -1";
    // The 0 at the end is an AcT, GSM, and must not be confused with the -1 for none.
    QTest::newRow("MM unsolicited, no leading zeros") << true << QByteArray("+CREG: 1,0001,0010,0")
        << "1 0001 0010 0";
    QTest::newRow("MM unsolicited, leading zeros") << true << QByteArray("+CREG: 001,\"0001\",\"0010\",000")
        << "1 0001 0010 0";
    QTest::newRow("MM unsolicited u-blox TOBY-L2") << true << QByteArray("+CREG: 6,\"8B37\",\"0A265185\",7")
        << "6 8B37 0A265185 7";
    QTest::newRow("MM unsolicited Ericsson F3607gw") << true << QByteArray("+CGREG: 1,\"8BE3\",\"00002B5D\",3")
        << "1 8BE3 00002B5D 3";
    QTest::newRow("MM unsolicited Sony Ericsson MD400") << true << QByteArray("+CGREG: 5,\"0502\",\"0404736D\",2")
        << "5 0502 0404736D 2";
    QTest::newRow("MM unsolicited with the routing area") << true
        << QByteArray("+CGREG: 1,\"1422\",\"00000142\",3,\"00\"") << "1 1422 00000142 3";
    QTest::newRow("MM unsolicited CEREG=2") << true << QByteArray("+CEREG: 1, 1F00, 79D903 ,7")
        << "1 1F00 79D903 7";
    QTest::newRow("MM unsolicited Altair LTE") << true << QByteArray("+CEREG: 2, 0001, 00000100, 7")
        << "2 0001 00000100 7";
    QTest::newRow("MM unsolicited Novatel E362") << true << QByteArray("+CEREG: 1, 1F00, 20 ,79D903 ,7")
        << "1 1F00 79D903 7";
    QTest::newRow("MM unsolicited Thuraya") << true << QByteArray("+CGREG: 1, \"0426\", \"F00F\"")
        << "1 0426 F00F -1";
    QTest::newRow("MM unsolicited C5GREG=2") << true << QByteArray("+C5GREG: 1,1F00,79D903,11,6,ABCDEF")
        << "1 1F00 79D903 11";

    // A hostile modem's: unknown.
    QTest::newRow("unbalanced quote") << false << QByteArray("+CREG: 2,1,\"1A2B,\"01A3C5F7\"") << "";
    // The string is split after the control byte because C5F7 are hexadecimal digits too, and the
    // compiler would read them as part of the escape.
    QTest::newRow("control byte in the cell") << false << QByteArray("+CREG: 2,1,\"1A2B\",\"01A3\x01" "C5F7\"")
        << "";
    QTest::newRow("escape sequence after the identities") << false
        << QByteArray("+CREG: 2,1,\"1A2B\",\"01A3C5F7\",\x1b[2J") << "";
    // The area and the cell must be written alike, both quoted or both bare. A mix refuses the
    // reply.
    QTest::newRow("quoted area, bare cell") << false << QByteArray("+CREG: 2,1,\"1A2B\",01A3C5F7") << "";
    QTest::newRow("only an unsolicited line in the reply") << false << QByteArray("+CREG: 1,\"1A2B\",\"01A3C5F7\"")
        << "";
    QTest::newRow("status 12") << false << QByteArray("+CREG: 2,12,\"1A2B\",\"01A3C5F7\"") << "";
    // Ten digits are allowed for +C5GREG alone. Here the value would fit without its leading
    // zeros, but the length refuses it.
    QTest::newRow("+CEREG cell of ten digits") << false << QByteArray("+CEREG: 2,1,\"3E07\",\"0001B4D207\",7") << "";
    QTest::newRow("AcT 14") << false << QByteArray("+CEREG: 2,1,\"3E07\",\"1B4D207\",14") << "";
    QTest::newRow("read form is no report, bare") << true << QByteArray("+CREG: 2,1,1A2B,01A3C5F7,2") << "";
    // An area of two digits must not lead the parser to read the fields shifted by one: the 1
    // before it is still a status, and the line stays a read form.
    QTest::newRow("read form is no report, short area") << true << QByteArray("+CREG: 2,1,1A,01A3C5F7,2") << "";
    QTest::newRow("read form is no report, quoted") << true << QByteArray("+CREG: 2,5,\"0502\",\"0404736D\"") << "";
    QTest::newRow("report with a vendor field where the AcT belongs") << true
        << QByteArray("+CREG: 1,\"1A2B\",\"01A3C5F7\",B") << "";
}
// clang-format on

void tst_AtParsers::realWorldRegistration()
{
    QFETCH(bool, report);
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    Registration reg;
    bool ok = false;
    // Stays empty for a report, which has no mode, so the same comparison at the end serves both
    // forms.
    QString mode;
    if (report) {
        Domain domain;
        ok = parseRegistrationReport(line, &domain, &reg);
        if (ok)
            QCOMPARE(QByteArray(registrationPrefix(domain)), prefixOfLine(line).toUpper());
    } else {
        ok = parseRegistration(line, prefixOfLine(line).constData(), &reg);
        mode = QString::number(reg.mode) + QLatin1Char(' ');
    }
    QCOMPARE(ok, !expected.isEmpty());
    if (!ok)
        return;
    QCOMPARE(mode
                 + QStringLiteral("%1 %2 %3 %4")
                       .arg(reg.status)
                       .arg(reg.hasLocation ? reg.lac : QStringLiteral("-"))
                       .arg(reg.hasLocation ? reg.ci : QStringLiteral("-"))
                       .arg(reg.act),
             expected);
}

// clang-format off
void tst_AtParsers::accessTechnology_data()
{
    QTest::addColumn<int>("act");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("eutran");  // +CEREG reports it
    // Both flags are false for the GSM and UTRAN types, and both are true for one value alone, 13.
    QTest::addColumn<bool>("nr");      // +C5GREG and the NR +CESQ fields report it
    QTest::newRow("0 GSM") << 0 << "GSM" << false << false;
    QTest::newRow("1 GSM Compact") << 1 << "GSM" << false << false;
    QTest::newRow("2 UTRAN") << 2 << "UMTS" << false << false;
    QTest::newRow("3 EGPRS") << 3 << "EDGE" << false << false;
    QTest::newRow("4 HSDPA") << 4 << "HSDPA" << false << false;
    QTest::newRow("5 HSUPA") << 5 << "HSUPA" << false << false;
    QTest::newRow("6 HSPA") << 6 << "HSPA" << false << false;
    QTest::newRow("7 E-UTRAN") << 7 << "LTE" << true << false;
    QTest::newRow("8 EC-GSM-IoT") << 8 << "EC-GSM-IoT" << false << false;
    QTest::newRow("9 E-UTRAN NB-S1") << 9 << "NB-IoT" << true << false;
    // The radio is E-UTRA although the core is 5G, so it counts as LTE and not as 5G.
    QTest::newRow("10 E-UTRA to 5GCN") << 10 << "LTE" << true << false;
    QTest::newRow("11 NR to 5GCN") << 11 << "5G SA" << false << true;
    QTest::newRow("12 NG-RAN") << 12 << "5G SA" << false << true;
    // Dual connectivity uses both radios at once: +CEREG describes the LTE anchor and +C5GREG the
    // NR side, so both flags are set.
    QTest::newRow("13 E-UTRA-NR dual connectivity") << 13 << "5G NSA" << true << true;
    // An unknown number and none at all give an empty name and no flags.
    QTest::newRow("14 unknown") << 14 << "" << false << false;
    QTest::newRow("-1 none") << -1 << "" << false << false;
}
// clang-format on

void tst_AtParsers::accessTechnology()
{
    QFETCH(int, act);
    QFETCH(QString, type);
    QFETCH(bool, eutran);
    QFETCH(bool, nr);
    // With an unknown product type the AcT alone decides the name. The profile rows show that a
    // CDMA modem overrides it.
    QCOMPARE(Radio::networkTypeOf(Radio::ProductUnknown, act), type);
    QCOMPARE(Radio::isEutran(act), eutran);
    QCOMPARE(Radio::isNr(act), nr);
    // The profile's packet-switched state comes from +CEREG exactly on E-UTRAN.
    ModemState state;
    state.cgreg = Registration{2, 1, QStringLiteral("1A2B"), QStringLiteral("01A3C5F8"), act, true};
    state.cereg = Registration{2, 5, QStringLiteral("3E07"), QStringLiteral("1B4D207"), act, true};
    state.copsLong = Cops{0, 0, QStringLiteral("Meridian Mobile"), act};
    const QJsonObject ps = buildProfile(state).value(QLatin1String("NetSrv_GetPSRegState")).toObject();
    QCOMPARE(ps.value(QLatin1String("status")).toInt(), eutran || act < 0 ? 5 : 1); // no AcT: a registered +CEREG
    // The flag follows the radio, not the name: it is true for NB-IoT, for E-UTRA on a 5G core and
    // for dual connectivity.
    QCOMPARE(buildProfile(state).value(QLatin1String("host")).toObject().value(QLatin1String("lte")).toBool(), eutran);
}

// clang-format off
void tst_AtParsers::cops_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");  // "mode|format|oper|act"; empty: not parsed
    QTest::newRow("long name with AcT") << QByteArray("+COPS: 0,0,\"Meridian Mobile\",2")
        << "0|0|Meridian Mobile|2";
    QTest::newRow("short name, manual") << QByteArray("+COPS: 1,1,\"Harbour\",2") << "1|1|Harbour|2";
    QTest::newRow("numeric") << QByteArray("+COPS: 0,2,\"00101\",7") << "0|2|00101|7";
    QTest::newRow("no AcT") << QByteArray("+COPS: 0,0,\"Meridian Mobile\"") << "0|0|Meridian Mobile|-1";
    QTest::newRow("comma in the name") << QByteArray("+COPS: 0,0,\"A, B\",7") << "0|0|A, B|7";
    QTest::newRow("blanks") << QByteArray("+COPS: 0 , 0 , \"Meridian Mobile\" , 7 ") << "0|0|Meridian Mobile|7";
    // Without an operator the reply is just the mode. The format and the AcT are then -1 and the
    // name is empty, but the parse is a success.
    QTest::newRow("not registered") << QByteArray("+COPS: 0") << "0|-1||-1";
    QTest::newRow("manual/automatic") << QByteArray("+COPS: 4,0,\"X\",7") << "4|0|X|7";
    QTest::newRow("garbage") << QByteArray("+COPS: x,0,\"X\"") << "";
    // 27.007's ranges: mode 0-4, format 0-2, AcT 0-13; outside, the field is unknown (the mode
    // the whole reply).
    QTest::newRow("mode 5") << QByteArray("+COPS: 5,0,\"X\",7") << "";
    // The name is kept though its format is unknown. Just the mode is strict, as the rest of the
    // reply is of no use without it.
    QTest::newRow("format 3") << QByteArray("+COPS: 0,3,\"X\",7") << "0|-1|X|7";
    QTest::newRow("AcT 13") << QByteArray("+COPS: 0,0,\"X\",13") << "0|0|X|13";
    QTest::newRow("AcT 14: unknown") << QByteArray("+COPS: 0,0,\"X\",14") << "0|0|X|-1";
    // A signed number is no number for these parsers, so the AcT is unknown even though 7 would be
    // in range.
    QTest::newRow("AcT +7: unknown") << QByteArray("+COPS: 0,0,\"X\",+7") << "0|0|X|-1";
}
// clang-format on

void tst_AtParsers::cops()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    Cops c;
    const bool ok = parseCops(body, &c);
    QCOMPARE(ok, !expected.isEmpty());
    if (ok)
        QCOMPARE(QStringLiteral("%1|%2|%3|%4").arg(c.mode).arg(c.format).arg(c.oper).arg(c.act), expected);
}

// clang-format off
void tst_AtParsers::packetData_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");  // empty: not parsed
    QTest::newRow("attached") << QByteArray("CGATT") << QByteArray("+CGATT: 1") << "1";
    QTest::newRow("detached") << QByteArray("CGATT") << QByteArray("+CGATT:0") << "0";
    QTest::newRow("attach state out of range") << QByteArray("CGATT") << QByteArray("+CGATT: 2") << "";
    QTest::newRow("address") << QByteArray("CGPADDR") << QByteArray("+CGPADDR: 1,\"10.64.12.87\"")
        << "1 10.64.12.87";
    QTest::newRow("address unquoted") << QByteArray("CGPADDR") << QByteArray("+CGPADDR: 1,10.64.12.87")
        << "1 10.64.12.87";
    // The first context has the all-zero address, which means that none is assigned, so the second
    // one is active. Of its two addresses the first is reported.
    QTest::newRow("second context active") << QByteArray("CGPADDR")
        << QByteArray("+CGPADDR: 1,\"0.0.0.0\"\n+CGPADDR: 2,\"10.1.2.3\",\"254.128.0.0.0.0.0.0.0.0.0.0.0.0.0.1\"")
        << "2 10.1.2.3";
    // Both contexts are listed without an address. The reply is well-formed, so the parse succeeds
    // and it is activeAddress that finds nothing.
    QTest::newRow("no address") << QByteArray("CGPADDR") << QByteArray("+CGPADDR: 1\n+CGPADDR: 2,\"\"")
        << "none";
    // The first name server is the sixth field, after the address with its mask and the gateway;
    // the second server is not used.
    QTest::newRow("DNS of the context") << QByteArray("CGCONTRDP")
        << QByteArray("+CGCONTRDP: 1,5,\"internet\",\"10.64.12.87.255.255.255.0\",\"10.64.12.1\",\"10.64.0.10\",\"10.64.0.11\"")
        << "10.64.0.10";
    // The line of another context comes first and has a server of its own. The identifier at the
    // start of the line decides, not the order.
    QTest::newRow("DNS of the right line") << QByteArray("CGCONTRDP")
        << QByteArray("+CGCONTRDP: 3,6,\"ims\",\"\",\"\",\"10.9.9.9\"\n+CGCONTRDP: 1,5,\"internet\",\"\",\"\",\"10.64.0.10\"")
        << "10.64.0.10";
    // The line for the context is there but ends before the server. That counts as a failure, so
    // no empty address is delivered.
    QTest::newRow("no DNS") << QByteArray("CGCONTRDP") << QByteArray("+CGCONTRDP: 1,5,\"internet\"") << "";
    // An empty APN is kept as an empty text, which is why the expected text ends in a blank.
    QTest::newRow("contexts") << QByteArray("CGDCONT")
        << QByteArray("+CGDCONT: 1,\"IP\",\"internet.meridian.example\",\"0.0.0.0\",0,0\n+CGDCONT: 2,\"IPV4V6\",\"\",\"\",0,0")
        << "1 IP internet.meridian.example; 2 IPV4V6 ";
    QTest::newRow("no contexts") << QByteArray("CGDCONT") << QByteArray("+CGDCONT: x") << "";
}
// clang-format on

void tst_AtParsers::packetData()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    QString text;
    bool ok = false;
    if (command == "CGATT") {
        int state = -1;
        ok = parseCgatt(body, &state);
        text = QString::number(state);
    } else if (command == "CGPADDR") {
        QList<PdpAddress> addresses;
        ok = parseCgpaddr(body, &addresses);
        const std::optional<PdpAddress> active = activeAddress(addresses);
        text = active ? QStringLiteral("%1 %2").arg(active->cid).arg(active->address) : QStringLiteral("none");
    } else if (command == "CGCONTRDP") {
        // Asks for context 1, which the rows of this command are written for.
        ok = parseCgcontrdpDns(body, 1, &text);
    } else {
        QList<PdpContext> contexts;
        ok = parseCgdcont(body, &contexts);
        QStringList parts;
        for (const PdpContext &c : contexts)
            parts.append(QStringLiteral("%1 %2 %3").arg(c.cid).arg(c.type, c.apn));
        text = parts.join(QLatin1String("; "));
    }
    // A refused reply may leave a default text behind, such as -1 or "none", so the text is
    // compared just after a success.
    QCOMPARE(ok, !expected.isEmpty());
    if (ok)
        QCOMPARE(text, expected);
}

// ---------------------------------------------------------------------------------------------

// clang-format off
void tst_AtParsers::profile_data()
{
    QTest::addColumn<ModemState>("state");
    QTest::addColumn<QByteArray>("present");  // JSON object: entries that must be exactly these
    // Keys that must not be in the profile at all. An entry without data is left out, not written
    // as null or empty.
    QTest::addColumn<QStringList>("absent");

    // No field is set, as when the modem has answered none of the commands. A few entries are
    // there regardless, and the flag for LTE is false rather than missing.
    ModemState empty;
    QTest::newRow("nothing answered") << empty
        << QByteArray(R"({"DevSrv_GetDevStatus": {"status": 3}, "NetSrv_SetCSRegReport": {},
                          "DevSrv_RegisterDevMgrCallback": {}, "host": {"lte": false}})")
        << QStringList{"DevSrv_GetImeiInfo", "NetSrv_GetRowRSSI", "NetSrv_GetCSRegState",
                       "NetSrv_GetCurPlmn", "DevSrv_GetSN", "DevSrv_GetESN", "DevSrv_GetPortInfo",
                       "DevSrv_GetVoltage", "NetSrv_GetLteScInfo", "DevSrv_GetPinStatus"};

    ModemState utran;
    // Index 34 is -121 + 34 = -87 for the RSCP and index 37 is -24.5 + 18.5 = -6 for Ec/No. Both
    // E-UTRAN values are unknown, so there is no LTE signal entry.
    utran.cesq = Cesq{{99, 99, 34, 37, 255, 255}};
    utran.creg = Registration{2, 1, QStringLiteral("1A2B"), QStringLiteral("01A3C5F7"), 2, true};
    utran.cgreg = Registration{2, 5, QStringLiteral("1A2B"), QStringLiteral("01A3C5F8"), 2, true};
    // Not registered and without an AcT, so it does not displace the +CGREG above, whose status is
    // 5.
    utran.cereg = Registration{2, 0, QString(), QString(), -1, false};
    utran.copsLong = Cops{0, 0, QStringLiteral("Meridian Mobile"), 2};
    utran.copsShort = Cops{0, 1, QStringLiteral("Meridian"), 2};
    // Context 2 is listed first on purpose. The address below belongs to context 1, so the APN
    // must come from there and not from the head of the list.
    utran.contexts = QList<PdpContext>{{2, "IP", "other.example"}, {1, "IP", "internet.meridian.example"}};
    utran.address = PdpAddress{1, QStringLiteral("10.64.12.87")};
    utran.dns = QStringLiteral("10.64.0.10");
    QTest::newRow("UTRAN: PS from +CGREG, signal quality, host") << utran
        << QByteArray(R"({"NetSrv_GetSignalQuality": {"rscp": -87, "ecio": -6},
              "NetSrv_GetCSRegState": {"mode": 2, "status": 1, "lac": "1A2B", "ci": "01A3C5F7"},
              "NetSrv_GetPSRegState": {"mode": 2, "status": 5, "lac": "1A2B", "ci": "01A3C5F8"},
              "NetSrv_GetCurPlmn": {"mode": 0, "act": 2, "long": "Meridian Mobile", "short": "Meridian"},
              "NetSrv_GetIPAddress": {"address": "10.64.12.87"}, "NetSrv_GetDNS": {"address": "10.64.0.10"},
              "host": {"networkName": "Meridian Mobile", "networkType": "UMTS", "lte": false,
                       "apn": "internet.meridian.example", "profileName": "internet.meridian.example"}})")
        << QStringList{"NetSrv_GetLteSignalQuality"};

    // Starts from the UTRAN state and changes what a move to LTE changes. +CGREG stays registered,
    // so the result shows that +CEREG is preferred once its AcT is E-UTRAN.
    ModemState eutran = utran;
    eutran.cesq = Cesq{{99, 99, 255, 255, 22, 47}};
    eutran.cereg = Registration{2, 1, QStringLiteral("3E07"), QStringLiteral("1B4D207"), 7, true};
    eutran.copsLong->act = 7;
    eutran.copsShort->act = 7;
    // Without an address no context is known to be active. The APN is still that of context 1,
    // though context 2 comes first in the list.
    eutran.address.reset();
    eutran.dns.reset();
    QTest::newRow("E-UTRAN: PS from +CEREG, LTE signal, first APN") << eutran
        << QByteArray(R"({"NetSrv_GetLteSignalQuality": {"rsrp": -94, "rsrq": -9},
              "NetSrv_GetPSRegState": {"mode": 2, "status": 1, "lac": "3E07", "ci": "1B4D207"},
              "host": {"networkName": "Meridian Mobile", "networkType": "LTE", "lte": true,
                       "apn": "internet.meridian.example", "profileName": "internet.meridian.example"}})")
        << QStringList{"NetSrv_GetSignalQuality", "NetSrv_GetIPAddress", "NetSrv_GetDNS"};

    ModemState cdma = utran;
    cdma.productType = 1;
    // An AcT of 0 would be GSM by itself. The product type 1 has to win over it.
    cdma.copsLong->act = 0;
    cdma.copsShort->act = 0;
    QTest::newRow("CDMA modem: a CDMA network whatever AcT it gives") << cdma
        << QByteArray(R"({"DevSrv_GetProductType": {"type": 1},
              "host": {"networkName": "Meridian Mobile", "networkType": "CDMA", "lte": false,
                       "apn": "internet.meridian.example", "profileName": "internet.meridian.example"}})")
        << QStringList();

    // Neither registration has an AcT to choose by, so the one that is registered is taken: +CEREG
    // with 5, not +CGREG with 0. The operator reply has just a mode, and its entry must then hold
    // nothing else.
    ModemState noAct;
    noAct.cgreg = Registration{0, 0, QString(), QString(), -1, false};
    noAct.cereg = Registration{0, 5, QString(), QString(), -1, false};
    noAct.copsLong = Cops{1, -1, QString(), -1};
    QTest::newRow("no AcT: registered +CEREG wins, mode only") << noAct
        << QByteArray(R"({"NetSrv_GetPSRegState": {"mode": 0, "status": 5},
                          "NetSrv_GetCurPlmn": {"mode": 1}, "host": {"lte": false}})")
        << QStringList();

    ModemState sim;
    sim.pinCode = QStringLiteral("SIM PIN");
    sim.ownNumbers = QStringList{"+15550100123", "+15550100124"};
    // SM appears twice, as message commands repeat a storage for different uses. It must be
    // counted once: 3 messages, not 6. The record info lists the total before the used count, so 3
    // of 50 becomes [50, 3].
    sim.messageStorages = QList<StorageUse>{{"SM", 3, 50}, {"ME", 17, 1000}, {"SM", 3, 50}};
    sim.simPhonebook = StorageUse{"SM", 12, 250};
    sim.devicePhonebook = StorageUse{"ME", 3, 500};
    sim.csq = Csq{18, 99};
    // The RSCP is known but Ec/No is not, and the whole signal entry is left out. The NR entry
    // behaves differently, as the row with just SS-RSRP shows.
    sim.cesq = Cesq{{99, 99, 34, 255, 255, 255}};
    QTest::newRow("SIM, storages, numbers, one +CESQ value unknown") << sim
        << QByteArray(R"({"DevSrv_GetPinStatus": {"state": 2}, "DevSrv_GetSimStatus": {"state": 1},
              "DevSrv_GetUserNumMemAbility": {"values": [2, 1, 2, 0, 0]},
              "DevSrv_ReadUserNumItem": {"number": "+15550100123"},
              "SMSSrv_SMSRecordSetGetRecordCount": {"count": {"1": 3, "2": 17}},
              "SMSSrv_GetRecordInfo": {"info": {"1": [50, 3], "2": [1000, 17]}},
              "PBSrv_PBGetMemAbility": {"used": 12, "total": 250},
              "PBSrv_GetSize": {"size": 3}, "PBSrv_GetCapacity": {"capacity": 500},
              "NetSrv_GetRowRSSI": {"rssi": 18, "ber": 99}})")
        << QStringList{"NetSrv_GetSignalQuality", "NetSrv_GetLteSignalQuality"};

    ModemState nsa;
    // Index 21 is -9.5 for the RSRQ and shows as -9, as the older entries have whole units. The NR
    // values are whole by themselves: 65 is -43.5 + 32.5 = -11, 70 is -87 and 83 is -23.5 + 41.5 =
    // 18.
    nsa.cesq = Cesq{{99, 99, 255, 255, 21, 54, 65, 70, 83}};
    // The NR entry gives the area and the cell as numbers and not as text: 00A1B2 is 41394. The
    // cell has 36 bits, which does not fit a 32-bit number but is exact in a JSON double.
    nsa.c5greg = Registration{2, 1, QStringLiteral("00A1B2"), QStringLiteral("FEFF01A05"), 13, true};
    nsa.copsLong = Cops{0, 0, QStringLiteral("Meridian Mobile"), 13};
    QTest::newRow("5G NSA: LTE anchor and NR leg, NR cell as numbers") << nsa
        << QByteArray(R"({"NetSrv_GetLteSignalQuality": {"rsrp": -87, "rsrq": -9},
              "NetSrv_GetNrSignalQuality": {"rsrq": -11, "rsrp": -87, "sinr": 18},
              "NetSrv_GetNrRegState": {"status": 1, "tac": 41394, "nci": 68449999365},
              "host": {"networkName": "Meridian Mobile", "networkType": "5G NSA", "lte": true}})")
        << QStringList{"NetSrv_GetLteSinr", "NetSrv_GetSignalQuality"};

    ModemState halfDb;
    // Ec/No at index 36 is -6.5 and the RSRQ at index 3 is -18.5. The older entries drop the half
    // towards zero, to -6 and -18, while the NR entry keeps -18.5 and 16.5.
    halfDb.cesq = Cesq{{99, 99, 60, 36, 3, 54, 50, 70, 80}};
    halfDb.copsLong = Cops{0, 0, QStringLiteral("Meridian Mobile"), 13};
    QTest::newRow("half-dB steps: exact in the NR record, whole-unit rule in the older ones") << halfDb
        << QByteArray(R"({"NetSrv_GetSignalQuality": {"rscp": -61, "ecio": -6},
              "NetSrv_GetLteSignalQuality": {"rsrp": -87, "rsrq": -18},
              "NetSrv_GetNrSignalQuality": {"rsrq": -18.5, "rsrp": -87, "sinr": 16.5}})")
        << QStringList{"NetSrv_GetLteSinr"};

    ModemState halfDbLow;
    halfDbLow.cesq = Cesq{{99, 99, 255, 255, 0, 0, 0, 0, 0}};
    QTest::newRow("below the tables: one step below the first bound") << halfDbLow
        << QByteArray(R"({"NetSrv_GetLteSignalQuality": {"rsrp": -141, "rsrq": -20},
              "NetSrv_GetNrSignalQuality": {"rsrq": -43.5, "rsrp": -157, "sinr": -23.5}})")
        << QStringList{"NetSrv_GetSignalQuality"};

    ModemState nrUnknown;
    // Just one of the three NR values is known. The entry is there with this one and leaves out
    // the others, where the older signal entries need both of theirs.
    nrUnknown.cesq = Cesq{{99, 99, 255, 255, 255, 255, 255, 63, 255}};
    // Searching, with no area and no cell: the entry then has the status alone, without zeros for
    // the identities.
    nrUnknown.c5greg = Registration{0, 2, QString(), QString(), -1, false};
    QTest::newRow("NR: only SS-RSRP known, searching without location") << nrUnknown
        << QByteArray(R"({"NetSrv_GetNrSignalQuality": {"rsrp": -94}, "NetSrv_GetNrRegState": {"status": 2}})")
        << QStringList{"NetSrv_GetLteSignalQuality", "NetSrv_GetLteSinr"};

    ModemState nrNone;
    nrNone.cesq = Cesq{{99, 99, 255, 255, 22, 47, 255, 255, 255}};
    QTest::newRow("NR fields all 255: no NR signal") << nrNone
        << QByteArray(R"({"NetSrv_GetLteSignalQuality": {"rsrp": -94, "rsrq": -9}})")
        << QStringList{"NetSrv_GetNrSignalQuality", "NetSrv_GetNrRegState"};

    ModemState busy;
    // A busy SIM gives the PIN state 0 and no SIM state at all, so it is not reported as missing
    // or locked.
    busy.simBusy = true;
    // An empty list is an answer, namely that no number is stored, and differs from a list that
    // was never set. It gives the ability entry but no number item.
    busy.ownNumbers = QStringList();
    // Neither name stands for one store that the counts are listed by, so the count entries are
    // left out instead of being empty.
    busy.messageStorages = QList<StorageUse>{{"MT", 20, 1050}, {"SR", 0, 10}, {"MT", 20, 1050}};
    QTest::newRow("SIM busy, no own number, combined storages only") << busy
        << QByteArray(R"({"DevSrv_GetPinStatus": {"state": 0},
                          "DevSrv_GetUserNumMemAbility": {"values": [0, 0, 0, 0, 0]}})")
        << QStringList{"DevSrv_GetSimStatus", "DevSrv_ReadUserNumItem",
                       "SMSSrv_SMSRecordSetGetRecordCount", "SMSSrv_GetRecordInfo"};
}
// clang-format on

void tst_AtParsers::profile()
{
    QFETCH(ModemState, state);
    QFETCH(QByteArray, present);
    QFETCH(QStringList, absent);
    QJsonParseError error;
    const QJsonObject expected = QJsonDocument::fromJson(present, &error).object();
    // Without this check a typing error in the expected JSON would give an empty object, the loop
    // below would have nothing to compare and the row would pass.
    QCOMPARE(error.error, QJsonParseError::NoError);

    const QJsonObject profile = buildProfile(state);
    // Only the listed entries are compared, so the profile may hold more of them. Inside an entry
    // the match is exact: an additional member there fails. The message shows the actual entry.
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QVERIFY2(profile.value(it.key()) == it.value(),
                 qPrintable(it.key() + QStringLiteral(": ")
                            + QString::fromUtf8(QJsonDocument(QJsonObject{{it.key(), profile.value(it.key())}})
                                                    .toJson(QJsonDocument::Compact))));
    for (const QString &key : absent)
        QVERIFY2(!profile.contains(key), qPrintable(key));
}

namespace {

// The state the replies give, through the parsers.
ModemState stateOf(const QList<QByteArray> &replies)
{
    // A reply that fits no prefix or that its parser refuses leaves its field unset, exactly as if
    // the modem had not answered. The rows with an empty reply or an oversized cell depend on
    // this.
    ModemState s;
    for (const QByteArray &reply : replies) {
        const QByteArray prefix = prefixOfLine(reply);
        // A new object for each reply, so nothing from a previous one can remain in fields that
        // this reply does not have.
        Registration reg;
        Cops cops;
        if (prefix == "+COPS:" && parseCops(reply, &cops))
            s.copsLong = cops;
        else if (prefix == "+CREG:" && parseRegistration(reply, "+CREG:", &reg))
            s.creg = reg;
        else if (prefix == "+CGREG:" && parseRegistration(reply, "+CGREG:", &reg))
            s.cgreg = reg;
        else if (prefix == "+CEREG:" && parseRegistration(reply, "+CEREG:", &reg))
            s.cereg = reg;
        else if (prefix == "+C5GREG:" && parseRegistration(reply, "+C5GREG:", &reg))
            s.c5greg = reg;
    }
    return s;
}

// Returns one profile entry as compact JSON, or "absent" if there is none. QJsonObject keeps its
// keys sorted, so the expected texts list them alphabetically: ci, lac, mode, status.
QString entryText(const QJsonObject &profile, const char *key)
{
    if (!profile.contains(QLatin1String(key)))
        return QStringLiteral("absent");
    return QString::fromUtf8(
        QJsonDocument(profile.value(QLatin1String(key)).toObject()).toJson(QJsonDocument::Compact));
}

} // namespace

// clang-format off
void tst_AtParsers::nrStandalone_data()
{
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<QString>("cs");  // NetSrv_GetCSRegState
    QTest::addColumn<QString>("ps");  // NetSrv_GetPSRegState
    QTest::addColumn<QString>("nr");  // NetSrv_GetNrRegState
    // The three older domains all report status 0 here, so a status other than 0 in the
    // circuit-switched or packet-switched entry can come from +C5GREG alone.
    const QByteArray notRegistered[] = {"+CREG: 2,0", "+CGREG: 2,0", "+CEREG: 2,0"};
    // Builds the full set of replies for a standalone case from the two that differ between the
    // rows. The operator reply gives the AcT, 11 or 12, that makes the profile use +C5GREG.
    const auto sa = [&](const QByteArray &cops, const QByteArray &c5greg) {
        return QList<QByteArray>{cops, notRegistered[0], notRegistered[1], notRegistered[2], c5greg};
    };
    // The same registration appears in two forms: as text in the first two entries and as numbers
    // in the NR entry, where 00A1B3 is 41395.
    QTest::newRow("NR SA, NCI of 9 digits") << sa("+COPS: 0,0,\"Meridian Mobile\",11",
                                                  "+C5GREG: 2,1,\"00A1B3\",\"FEFF68102\",11")
        << R"({"ci":"FEFF68102","lac":"00A1B3","mode":2,"status":1})"
        << R"({"ci":"FEFF68102","lac":"00A1B3","mode":2,"status":1})"
        << R"({"nci":68450418946,"status":1,"tac":41395})";
    // The leading zero is kept in the text form and vanishes in the number. The area 000001
    // likewise becomes 1.
    QTest::newRow("NR SA, NCI of 10 digits, leading zero") << sa("+COPS: 0,0,\"Meridian Mobile\",11",
                                                                 "+C5GREG: 2,1,\"000001\",\"0123456789\",11")
        << R"({"ci":"0123456789","lac":"000001","mode":2,"status":1})"
        << R"({"ci":"0123456789","lac":"000001","mode":2,"status":1})"
        << R"({"nci":4886718345,"status":1,"tac":1})";
    QTest::newRow("NG-RAN, roaming, lower case as written") << sa("+COPS: 0,0,\"Meridian Mobile\",12",
                                                                  "+C5GREG: 2,5,\"00a1b3\",\"0fe1d2c3b4\",12")
        << R"({"ci":"0fe1d2c3b4","lac":"00a1b3","mode":2,"status":5})"
        << R"({"ci":"0fe1d2c3b4","lac":"00a1b3","mode":2,"status":5})"
        << R"({"nci":68213195700,"status":5,"tac":41395})";
    // With report mode 1 there is a status but no location, so all three entries leave the area
    // and the cell out. There is also no +CEREG here, and none is needed.
    QTest::newRow("NR SA, report mode 1: no cell") << QList<QByteArray>{"+COPS: 0,0,\"Meridian Mobile\",11",
                                                                         "+CREG: 1,0", "+CGREG: 1,0", "+C5GREG: 1,1"}
        << R"({"mode":1,"status":1})" << R"({"mode":1,"status":1})" << R"({"status":1})";
    // The cell needs 37 bits, so the parser refuses the line and the state has no 5G registration.
    // The profile then falls back to what the older domains say, status 0, despite the AcT of 11.
    QTest::newRow("NR SA, NCI beyond 36 bits: no 5G registration, the domains' own")
        << sa("+COPS: 0,0,\"Meridian Mobile\",11", "+C5GREG: 2,1,\"00A1B3\",\"1FEFF68102\",11")
        << R"({"mode":2,"status":0})" << R"({"mode":2,"status":0})" << "absent";
    // The empty reply has no prefix, so stateOf passes over it. The result is the same as for the
    // refused line above.
    QTest::newRow("NR SA without +C5GREG: the domains' own") << sa("+COPS: 0,0,\"Meridian Mobile\",11", "")
        << R"({"mode":2,"status":0})" << R"({"mode":2,"status":0})" << "absent";
    // The AcT 13 is NR too, but the core is that of LTE: the circuit-switched entry comes from
    // +CREG and the packet-switched one from +CEREG. +C5GREG fills the NR entry alone.
    QTest::newRow("5G NSA: the LTE anchor's registrations")
        << QList<QByteArray>{"+COPS: 0,0,\"Meridian Mobile\",13", "+CREG: 2,1,\"1A2B\",\"01A3C5F7\",13",
                             "+CEREG: 2,1,\"A1B2\",\"2C4E105\",13", "+C5GREG: 2,1,\"00A1B2\",\"FEFF68005\",13"}
        << R"({"ci":"01A3C5F7","lac":"1A2B","mode":2,"status":1})"
        << R"({"ci":"2C4E105","lac":"A1B2","mode":2,"status":1})"
        << R"({"nci":68450418693,"status":1,"tac":41394})";
    // +C5GREG answers with status 0 and must not touch the other two entries. The NR entry is
    // still written, since the modem did answer.
    QTest::newRow("LTE: +CREG and +CEREG")
        << QList<QByteArray>{"+COPS: 0,0,\"Meridian Mobile\",7", "+CREG: 2,1,\"1A2B\",\"01A3C5F7\",7",
                             "+CEREG: 2,1,\"3E07\",\"1B4D207\",7", "+C5GREG: 2,0"}
        << R"({"ci":"01A3C5F7","lac":"1A2B","mode":2,"status":1})"
        << R"({"ci":"1B4D207","lac":"3E07","mode":2,"status":1})" << R"({"status":0})";
}
// clang-format on

void tst_AtParsers::nrStandalone()
{
    QFETCH(QList<QByteArray>, replies);
    QFETCH(QString, cs);
    QFETCH(QString, ps);
    QFETCH(QString, nr);
    // Goes the whole way from reply lines through the parsers to the profile, where the profile
    // test above starts from a state filled by hand.
    const QJsonObject profile = buildProfile(stateOf(replies));
    QCOMPARE(entryText(profile, "NetSrv_GetCSRegState"), cs);
    QCOMPARE(entryText(profile, "NetSrv_GetPSRegState"), ps);
    QCOMPARE(entryText(profile, "NetSrv_GetNrRegState"), nr);
}

// Makes the main function with a core application and no GUI, so the tests run without a display.
// The class is defined in this source file, so the generated moc code has to be included after it.
QTEST_GUILESS_MAIN(tst_AtParsers)
#include "tst_atparsers.moc"
