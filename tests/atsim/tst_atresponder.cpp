// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The simulator's AT interpreter and control-line parser without a port: command-line syntax,
// settings, unsolicited reports from a profile change, control lines and escapes.

#include "AtResponder.h"
#include "ControlCommand.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Sim;

namespace {

// Builds a successful reply: with no info only the framed OK, otherwise the info in its own CR LF
// frame followed by a second frame for OK. For example ok("+CSQ: 21,3") gives \r\n+CSQ:
// 21,3\r\n\r\nOK\r\n, so a blank line separates the two.
QByteArray ok(const QByteArray &info = QByteArray())
{
    return info.isEmpty() ? QByteArray("\r\nOK\r\n") : "\r\n" + info + "\r\n\r\nOK\r\n";
}

// Frames a single line with no OK after it. The same frame serves final error codes and
// unsolicited reports while text result codes are on.
QByteArray result(const QByteArray &code)
{
    return "\r\n" + code + "\r\n";
}

// Works on a copy, so the caller's profile stays as it was. The entry is replaced as a whole, not
// merged: fields that the new entry does not name are gone afterwards.
QJsonObject withEntry(QJsonObject profile, const QString &key, const QJsonObject &entry)
{
    profile.insert(key, entry);
    return profile;
}

// Also works on a copy. The key is missing altogether afterwards, which is a different case from
// an entry that is present but reports a failure.
QJsonObject without(QJsonObject profile, const QString &key)
{
    profile.remove(key);
    return profile;
}

}

// The AT tests build a fresh AtResponder for every data row and compare complete replies byte for
// byte, so framing is tested along with content. The control-line and escape tests call free
// functions and need neither a responder nor the profile. Qt Test runs the private slots in
// declaration order, pairing a slot with the one of the same name ending in _data.
class tst_AtResponder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commandLines_data();
    void commandLines();
    void settingsLastUntilReset();
    void nrAnswers_data();
    void nrAnswers();
    void reportsOfAChange_data();
    void reportsOfAChange();
    void controlLines_data();
    void controlLines();
    void escapes_data();
    void escapes();

private:
    // The base profile, filled once by initTestCase. The tests change copies of it, so no row can
    // influence a later one.
    QJsonObject m_profile;
};

void tst_AtResponder::initTestCase()
{
    // QFINDTESTDATA gives an empty name when the file is not found; opening then fails, and Qt
    // Test does not run the remaining test functions.
    QFile file(QFINDTESTDATA("data/modem.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_profile = QJsonDocument::fromJson(file.readAll()).object();
    // Invalid JSON yields an empty object rather than an error, so looking for a known key also
    // catches a file that could not be parsed. The rows that remove or replace this entry depend
    // on it being there.
    QVERIFY(m_profile.contains(QLatin1String("NetSrv_GetCSRegState")));
}

// clang-format off
void tst_AtResponder::commandLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("reply");

    // An empty expected reply means that the responder stays silent. A line that does not begin
    // with AT gets no answer at all, not even ERROR.
    QTest::newRow("empty: not a command") << QByteArray("") << QByteArray();
    QTest::newRow("text: not a command") << QByteArray("hello") << QByteArray();
    QTest::newRow("A alone") << QByteArray("A") << QByteArray();
    QTest::newRow("at") << QByteArray("at") << ok();
    QTest::newRow("blanks around") << QByteArray("  AT+CSQ  ") << ok("+CSQ: 21,3");
    QTest::newRow("blank after AT") << QByteArray("AT +CSQ") << ok("+CSQ: 21,3");
    // The information of all commands on a line is joined with one CR LF inside one frame, and a
    // single OK ends the whole line.
    QTest::newRow("two commands") << QByteArray("AT+CSQ;+CGMM") << ok("+CSQ: 21,3\r\nTX-500");
    QTest::newRow("empty command between") << QByteArray("AT+CSQ;;+CGMM") << ok("+CSQ: 21,3\r\nTX-500");
    QTest::newRow("lower-case name") << QByteArray("at+creg?") << ok("+CREG: 0,5");
    // Splitting at the quoted semicolon would leave an argument with an unclosed quote, which is
    // answered with a plain ERROR. The +CMS code shows that the storage name arrived whole and was
    // then refused.
    QTest::newRow("semicolon inside quotes") << QByteArray("AT+CPMS=\"S;M\"") << result("+CMS ERROR: 302");
    // The name is accepted in lower case but stored and reported in upper case.
    QTest::newRow("quoted storage, lower case") << QByteArray("AT+CPBS=\"me\";+CPBS?") << ok("+CPBS: \"ME\",20,1000");
    QTest::newRow("S register set") << QByteArray("ATS0=0") << ok();
    QTest::newRow("S register read") << QByteArray("ATS0?") << result("ERROR");
    QTest::newRow("E2") << QByteArray("ATE2") << result("ERROR");
    QTest::newRow("Q1") << QByteArray("ATQ1") << result("ERROR");
    QTest::newRow("X5") << QByteArray("ATX5") << result("ERROR");
    QTest::newRow("I1") << QByteArray("ATI1") << result("ERROR");
    QTest::newRow("&V") << QByteArray("AT&V") << result("ERROR");
    QTest::newRow("H") << QByteArray("ATH") << ok();
    // The accepted forms depend on the command: +CSQ has the action form but no read or set form,
    // while +CREG below is the reverse and refuses the action form.
    QTest::newRow("read form of an action") << QByteArray("AT+CSQ?") << result("ERROR");
    QTest::newRow("set form of an action") << QByteArray("AT+CSQ=1") << result("ERROR");
    QTest::newRow("test form of a query") << QByteArray("AT+CGMI=?") << ok();
    QTest::newRow("action form of a read") << QByteArray("AT+CREG") << result("ERROR");
    QTest::newRow("garbage after the name") << QByteArray("AT+CSQ!") << result("ERROR");
    QTest::newRow("CRSM without a file") << QByteArray("AT+CRSM=176") << result("ERROR");
    // An unsupported SIM command is not an AT error: the line ends with OK and the refusal is in
    // the status words. 109,0 in decimal is 6D 00 in hex, the same pair that the +CSIM row below
    // expects.
    QTest::newRow("CRSM other command") << QByteArray("AT+CRSM=192,12258") << ok("+CRSM: 109,0");
    QTest::newRow("CSIM without an APDU") << QByteArray("AT+CSIM=10") << result("ERROR");
    // The length counts hex characters, not bytes: the 7-byte APDU is announced as 14, and the
    // 2-byte status as 4.
    QTest::newRow("CSIM other APDU") << QByteArray("AT+CSIM=14,\"00A4000C023F00\"") << ok("+CSIM: 4,\"6D00\"");
    QTest::newRow("CGSN snt 2") << QByteArray("AT+CGSN=2") << result("ERROR");
    QTest::newRow("CPMS four storages") << QByteArray("AT+CPMS=\"SM\",\"SM\",\"SM\",\"SM\"") << result("ERROR");
    // The second command already sees the setting made by the first: in text mode the +CMGL test
    // form lists status names. Commands on a line must therefore take effect one after the other.
    QTest::newRow("CMGF 1, then list test") << QByteArray("AT+CMGF=1;+CMGL=?")
                                            << ok("+CMGL: (\"REC UNREAD\",\"REC READ\",\"STO UNSENT\",\"STO SENT\",\"ALL\")");
    // Four values are set but five are read back; the one left out reads as 0.
    QTest::newRow("CMER read") << QByteArray("AT+CMER=3,0,0,1;+CMER?") << ok("+CMER: 3,0,0,1,0");
    QTest::newRow("CMER bad mode") << QByteArray("AT+CMER=1") << result("ERROR");
    QTest::newRow("COPS automatic") << QByteArray("AT+COPS=0") << ok();
    QTest::newRow("COPS manual refused") << QByteArray("AT+COPS=1,2,\"26201\"") << result("ERROR");
    // The empty field between the two commas separates the list of networks from the supported
    // modes and formats that follow.
    QTest::newRow("COPS networks") << QByteArray("AT+COPS=?")
                                   << ok("+COPS: (2,\"Testnet Roaming\",\"TNR\",\"26201\",7),,(0-4),(0-2)");
    QTest::newRow("CGATT set refused") << QByteArray("AT+CGATT=0") << result("ERROR");
    QTest::newRow("CGACT read") << QByteArray("AT+CGACT?") << ok("+CGACT: 1,1");
    QTest::newRow("context defined") << QByteArray("AT+CGDCONT=3,\"IPV4V6\",\"other.apn\";+CGDCONT?")
                                     << ok("+CGDCONT: 1,\"IP\",\"apn.test\",\"100.64.1.2\",0,0\r\n"
                                           "+CGDCONT: 3,\"IPV4V6\",\"other.apn\",\"0.0.0.0\",0,0");
    // Redefining the active context changes its APN in both answers but keeps its address.
    // +CGCONTRDP writes address and mask as one dotted string of eight numbers.
    QTest::newRow("context 1 redefined") << QByteArray("AT+CGDCONT=1,\"IP\",\"new.apn\";+CGDCONT?;+CGCONTRDP")
                                         << ok("+CGDCONT: 1,\"IP\",\"new.apn\",\"100.64.1.2\",0,0\r\n"
                                               "+CGCONTRDP: 1,5,\"new.apn\",\"100.64.1.2.255.255.255.0\",\"\","
                                               "\"100.64.0.53\",\"\"");
    // A context number without further arguments deletes the context. The list is then empty, and
    // an empty list is answered with OK alone.
    QTest::newRow("context 1 undefined") << QByteArray("AT+CGDCONT=1;+CGDCONT?") << ok();
    QTest::newRow("context type unknown") << QByteArray("AT+CGDCONT=2,\"PPP\",\"a\"") << result("ERROR");
    QTest::newRow("context 17") << QByteArray("AT+CGDCONT=17,\"IP\",\"a\"") << result("ERROR");
    QTest::newRow("harmless read without a reading") << QByteArray("AT+CLIP?") << result("ERROR");
    QTest::newRow("harmless read") << QByteArray("AT+CGEREP?") << ok("+CGEREP: 0,0");
}
// clang-format on

void tst_AtResponder::commandLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, reply);
    // A new responder for each row keeps echo, report modes and contexts set by one row out of the
    // next.
    AtResponder responder(m_profile);
    QCOMPARE(responder.respond(line), reply);
}

void tst_AtResponder::settingsLastUntilReset()
{
    AtResponder responder(m_profile);
    QVERIFY(responder.settings().echo);
    // The one OK covers all five settings, since a refused command would have turned the reply
    // into an error. +COPS=3 changes just the format of the operator name, not the network
    // selection.
    QCOMPARE(responder.respond("ATE0;+CMEE=2;+CREG=2;+COPS=3,1;+CPBS=\"ME\""), ok());
    QVERIFY(!responder.settings().echo);
    QCOMPARE(responder.settings().cmee, 2);
    QCOMPARE(responder.settings().creg, 2);
    QCOMPARE(responder.settings().copsFormat, 1);
    QCOMPARE(responder.settings().phonebook, QByteArray("ME"));

    // A profile change keeps them.
    responder.changeProfile(withEntry(m_profile, QStringLiteral("NetSrv_GetRowRSSI"), {{"rssi", 5}, {"ber", 0}}));
    QCOMPARE(responder.settings().creg, 2);
    // The reading follows the new profile although the settings were kept: readings and settings
    // are held apart.
    QCOMPARE(responder.respond("AT+CSQ"), ok("+CSQ: 5,0"));

    // AT&F (as ATZ) goes back to power-on, the text result codes stay.
    QCOMPARE(responder.respond("ATV0"), QByteArray("0\r"));
    // ATV0 already applied to its own reply: the result is the digit 0 and a lone CR in place of
    // the framed OK.
    QCOMPARE(responder.respond("AT&F"), QByteArray("0\r"));
    QVERIFY(responder.settings().echo);
    QCOMPARE(responder.settings().cmee, 0);
    QCOMPARE(responder.settings().creg, 0);
    QCOMPARE(responder.settings().phonebook, QByteArray("SM"));
    // Numeric result codes outlive AT&F, so the replies that follow are still expected as 0 and
    // CR.
    QVERIFY(!responder.settings().verbose);
    // Alters the context list in both directions, deleting the profile's context 1 and adding a
    // context 4, so that the reset on the next line has something to undo.
    QCOMPARE(responder.respond("AT+CGDCONT=1;+CGDCONT=4,\"IP\",\"x\""), QByteArray("0\r"));
    // ATZ acts before the read on the same line: context 1 is back and 4 is gone. With numeric
    // codes an information line keeps its closing CR LF but loses the leading one.
    QCOMPARE(responder.respond("ATZ;+CGDCONT?"),
             QByteArray("+CGDCONT: 1,\"IP\",\"apn.test\",\"100.64.1.2\",0,0\r\n0\r"));

    // Power-on: report modes from the profile, text result codes again.
    responder.changeProfile(withEntry(m_profile, QStringLiteral("NetSrv_GetCSRegState"),
                                      {{"mode", 2}, {"status", 1}, {"lac", "00C1"}, {"ci", "1"}}));
    // Unlike AT&F, powerOn also brings back text result codes. The report mode 2 is taken from the
    // entry just put into the profile.
    responder.powerOn();
    QCOMPARE(responder.settings().creg, 2);
    QVERIFY(responder.settings().verbose);
    // Area and cell are passed on as the profile writes them, so the cell "1" is not padded. The
    // final 7 is the access technology, which comes from the operator entry and not from the
    // registration entry.
    QCOMPARE(responder.respond("AT+CREG?"), ok("+CREG: 2,1,\"00C1\",\"1\",7"));
}

// clang-format off
void tst_AtResponder::reportsOfAChange_data()
{
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<QJsonObject>("changed");
    QTest::addColumn<QByteArray>("reports");

    // The empty object is a marker for the test function, not a profile to load. Mode 1 reports
    // the status alone, without the location.
    QTest::newRow("CS state appears, mode 1") << QByteArray("AT+CREG=1")
                                              << QJsonObject() // filled in the test: the state removed first
                                              << result("+CREG: 5");
    QTest::newRow("CS state removed: none") << QByteArray("AT+CREG=2")
                                            << without(m_profile, QStringLiteral("NetSrv_GetCSRegState"))
                                            << QByteArray();
    // The entry is present but its call fails. No state can be read from it, so it is as silent as
    // a removed entry and does not count as a lost registration.
    QTest::newRow("CS state failing: none")
        << QByteArray("AT+CREG=2")
        << withEntry(m_profile, QStringLiteral("NetSrv_GetCSRegState"), {{"result", 1}}) << QByteArray();
    // With empty area and cell the location fields are left out even in mode 2, instead of being
    // sent as empty strings.
    QTest::newRow("location cleared, mode 2") << QByteArray("AT+CREG=2")
                                              << withEntry(m_profile, QStringLiteral("NetSrv_GetCSRegState"),
                                                           {{"mode", 0}, {"status", 2}, {"lac", ""}, {"ci", ""}})
                                              << result("+CREG: 2");
    // The registration itself stays the same; losing the access technology is enough to cause a
    // report, which then ends after the cell.
    QTest::newRow("unknown access technology: none in the report")
        << QByteArray("AT+CREG=2")
        << without(m_profile, QStringLiteral("NetSrv_GetCurPlmn")) << result("+CREG: 5,\"00C1\",\"0A1B2C3\"");
    // The EPS state depends on the access technology too: moving from 7 (E-UTRAN) to 2 (UTRAN)
    // ends it although the registration entries are untouched. +CGREG=0 keeps the packet-domain
    // reports off, so a single report is expected.
    QTest::newRow("EPS state lost with E-UTRAN")
        << QByteArray("AT+CEREG=2;+CGREG=0")
        << withEntry(m_profile, QStringLiteral("NetSrv_GetCurPlmn"), {{"mode", 1}, {"act", 2}})
        << result("+CEREG: 0");
    // Unsolicited reports follow ATV as well: with numeric codes the leading CR LF is dropped and
    // the closing one stays.
    QTest::newRow("numeric framing") << QByteArray("ATV0;+CREG=1")
                                     << withEntry(m_profile, QStringLiteral("NetSrv_GetCSRegState"),
                                                  {{"mode", 0}, {"status", 1}, {"lac", "00C1"}, {"ci", "0A1B2C3"}})
                                     << QByteArray("+CREG: 1\r\n");
    // Status 1 is registration at home and 5 is roaming. Both domains are set to 1 so that neither
    // still says roaming, and indicator 5 goes to 0.
    QTest::newRow("roaming indicator off")
        << QByteArray("AT+CMER=3,0,0,2")
        << withEntry(withEntry(m_profile, QStringLiteral("NetSrv_GetCSRegState"),
                               {{"mode", 0}, {"status", 1}, {"lac", "00C1"}, {"ci", "0A1B2C3"}}),
                     QStringLiteral("NetSrv_GetPSRegState"), {{"mode", 0}, {"status", 1}})
        << result("+CIEV: 5,0");
    QTest::newRow("NR registration appears, mode 1") << QByteArray("AT+C5GREG=1")
        << withEntry(m_profile, QStringLiteral("NetSrv_GetNrRegState"), {{"status", 5}, {"tac", 1}, {"nci", 2}})
        << result("+C5GREG: 5");
    // An RSSI of 99 means not known, not a strong signal, so it must map to indicator value 0 and
    // not to the top of the scale.
    QTest::newRow("signal out of range: indicator 0")
        << QByteArray("AT+CMER=3,0,0,1")
        << withEntry(m_profile, QStringLiteral("NetSrv_GetRowRSSI"), {{"rssi", 99}, {"ber", 99}})
        << result("+CIEV: 2,0");
}
// clang-format on

void tst_AtResponder::reportsOfAChange()
{
    QFETCH(QByteArray, setup);
    QFETCH(QJsonObject, changed);
    QFETCH(QByteArray, reports);
    AtResponder responder(m_profile);
    // The responder is still fresh here, with its reports off, so taking the state away must be
    // silent.
    if (changed.isEmpty()) {
        // A state that appears: first gone, then back.
        QCOMPARE(responder.changeProfile(without(m_profile, QStringLiteral("NetSrv_GetCSRegState"))), QByteArray());
        changed = m_profile;
    }
    // The order matters: report modes have to be on before the profile changes, and after the
    // removal above, so that the expected bytes come from this one change.
    QVERIFY(!responder.respond(setup).isEmpty());
    // changeProfile returns the reports as bytes, compared with the state before the call. That
    // state must be updated each time, or the repeated call below would report again.
    QCOMPARE(responder.changeProfile(changed), reports);
    // The same profile again changes nothing.
    QCOMPARE(responder.changeProfile(changed), QByteArray());
}

// clang-format off
void tst_AtResponder::nrAnswers_data()
{
    QTest::addColumn<QJsonObject>("profile");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("reply");

    // NR signal and registration are added while the operator entry still says LTE, so NR answers
    // can be tested with LTE as the serving technology. The cell identity needs more than 32 bits,
    // hence qint64.
    const QJsonObject nr = withEntry(withEntry(m_profile, QStringLiteral("NetSrv_GetNrSignalQuality"),
                                               {{"rsrp", -87}, {"rsrq", -11}, {"sinr", 18}}),
                                     QStringLiteral("NetSrv_GetNrRegState"),
                                     {{"status", 1}, {"tac", 41394}, {"nci", qint64(68450418693)}});
    // The same NR data with access technology 11, which makes NR the serving technology.
    const QJsonObject sa = withEntry(nr, QStringLiteral("NetSrv_GetCurPlmn"), {{"mode", 0}, {"act", 11}, {"long", "Testnet"}});
    QTest::newRow("no NR: 6-field +CESQ") << m_profile << QByteArray("AT+CESQ") << ok("+CESQ: 99,3,41,35,18,40");
    // The three NR fields are table indexes: RSRQ -11 gives (-11 + 43) * 2 + 1 = 65, RSRP -87
    // gives -87 + 157 = 70, and SINR 18 gives (18 + 23) * 2 + 1 = 83.
    QTest::newRow("NR: 9-field +CESQ") << nr << QByteArray("AT+CESQ") << ok("+CESQ: 99,3,41,35,18,40,65,70,83");
    // The replaced entry has neither RSRQ nor SINR, so both become 255, not measured. An RSRP of
    // -200 would give a negative index and is held at 0, which still counts as measured.
    QTest::newRow("NR: SS-RSRP below the table, the others not measured") << withEntry(nr, QStringLiteral("NetSrv_GetNrSignalQuality"), {{"rsrp", -200}})
        << QByteArray("AT+CESQ") << ok("+CESQ: 99,3,41,35,18,40,255,0,255");
    QTest::newRow("NR: ranges of 9 fields") << nr << QByteArray("AT+CESQ=?")
        << ok("+CESQ: (0-63,99),(0-7,99),(0-96,255),(0-49,255),(0-34,255),(0-97,255),(0-127,255),(0-126,255),(0-127,255)");
    // +CMEE=1 turns the plain ERROR into a numbered one, which tells a command that is not
    // supported here from a badly written line.
    QTest::newRow("+C5GREG without NR") << m_profile << QByteArray("AT+CMEE=1;+C5GREG?") << result("+CME ERROR: 4");
    QTest::newRow("+C5GREG mode 0") << nr << QByteArray("AT+C5GREG?") << ok("+C5GREG: 0,1");
    // The area is written as six hex digits and the cell as nine: 41394 is A1B2, padded to 00A1B2.
    // The access technology is left out because the serving one is LTE, not NR.
    QTest::newRow("+C5GREG mode 2 on LTE: no NR AcT") << nr << QByteArray("AT+C5GREG=2;+C5GREG?")
        << ok("+C5GREG: 2,1,\"00A1B2\",\"FEFF68005\"");
    QTest::newRow("+C5GREG mode 2 on NR") << sa << QByteArray("AT+C5GREG=2;+C5GREG?")
        << ok("+C5GREG: 2,1,\"00A1B2\",\"FEFF68005\",11");
    // Both older domains are at status 0, so the operator name can come from the NR registration
    // alone.
    QTest::newRow("operator named on NR registration alone")
        << withEntry(withEntry(sa, QStringLiteral("NetSrv_GetCSRegState"), {{"mode", 0}, {"status", 0}}),
                     QStringLiteral("NetSrv_GetPSRegState"), {{"mode", 0}, {"status", 0}})
        << QByteArray("AT+COPS?") << ok("+COPS: 0,0,\"Testnet\",11");
    QTest::newRow("argument with an unclosed quote") << m_profile << QByteArray("AT+CPBS=\"SM") << result("ERROR");
}
// clang-format on

void tst_AtResponder::nrAnswers()
{
    QFETCH(QJsonObject, profile);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, reply);
    AtResponder responder(profile);
    QCOMPARE(responder.respond(line), reply);
}

// clang-format off
void tst_AtResponder::controlLines_data()
{
    QTest::addColumn<QByteArray>("line");
    // The verb travels as an int because QFETCH would need a registered meta type for the enum.
    QTest::addColumn<int>("verb");
    QTest::addColumn<QString>("key");
    // The expected object is compact JSON text. A command that carries no object has an empty one,
    // written as {}.
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");

    QTest::newRow("set") << QByteArray("set DevSrv_GetImeiInfo {\"imei\": \"1\"}") << int(ControlCommand::Set)
                         << QStringLiteral("DevSrv_GetImeiInfo") << QByteArray("{\"imei\":\"1\"}") << QByteArray() << 0;
    QTest::newRow("set, blanks around") << QByteArray("  set  K  {}  ") << int(ControlCommand::Set)
                                        << QStringLiteral("K") << QByteArray("{}") << QByteArray() << 0;
    QTest::newRow("remove") << QByteArray("remove K") << int(ControlCommand::Remove) << QStringLiteral("K")
                            << QByteArray("{}") << QByteArray() << 0;
    QTest::newRow("host") << QByteArray("host {\"apn\": \"a\"}") << int(ControlCommand::Host) << QString()
                          << QByteArray("{\"apn\":\"a\"}") << QByteArray() << 0;
    // The rest of the line is the path, inner blanks included, whereas remove accepts a single key
    // without blanks.
    QTest::newRow("load with blanks in the path") << QByteArray("load /tmp/my modem.json") << int(ControlCommand::Load)
                                                  << QStringLiteral("/tmp/my modem.json") << QByteArray("{}")
                                                  << QByteArray() << 0;
    QTest::newRow("latency") << QByteArray("latency 50") << int(ControlCommand::Latency) << QString()
                             << QByteArray("{}") << QByteArray() << 50;
    QTest::newRow("garbage") << QByteArray("garbage 0") << int(ControlCommand::Garbage) << QString()
                             << QByteArray("{}") << QByteArray() << 0;
    QTest::newRow("urc keeps inner blanks") << QByteArray("urc +CMTI: \"SM\", 5") << int(ControlCommand::Urc)
                                            << QString() << QByteArray("{}") << QByteArray("+CMTI: \"SM\", 5") << 0;
    // The input holds backslashes followed by letters, not control characters; the parser must
    // decode them into the six bytes around and including OK's line ends.
    QTest::newRow("send escapes") << QByteArray("send \\r\\nOK\\r\\n") << int(ControlCommand::Send) << QString()
                                  << QByteArray("{}") << QByteArray("\r\nOK\r\n") << 0;
    QTest::newRow("quit") << QByteArray("quit") << int(ControlCommand::Quit) << QString() << QByteArray("{}")
                          << QByteArray() << 0;
    // From here on the rows are refused lines. The test compares no more than the verb and the
    // presence of an error text, so their remaining columns are fillers.
    QTest::newRow("set without object") << QByteArray("set K") << int(ControlCommand::Invalid) << QString()
                                        << QByteArray("{}") << QByteArray() << 0;
    QTest::newRow("set with an array") << QByteArray("set K [1]") << int(ControlCommand::Invalid) << QString()
                                       << QByteArray("{}") << QByteArray() << 0;
    QTest::newRow("remove two keys") << QByteArray("remove K L") << int(ControlCommand::Invalid) << QString()
                                     << QByteArray("{}") << QByteArray() << 0;
    QTest::newRow("urc without text") << QByteArray("urc") << int(ControlCommand::Invalid) << QString()
                                      << QByteArray("{}") << QByteArray() << 0;
    QTest::newRow("count not a number") << QByteArray("garbage many") << int(ControlCommand::Invalid) << QString()
                                        << QByteArray("{}") << QByteArray() << 0;
    QTest::newRow("count too large") << QByteArray("longline 2000000") << int(ControlCommand::Invalid) << QString()
                                     << QByteArray("{}") << QByteArray() << 0;
    QTest::newRow("upper case verb") << QByteArray("QUIT") << int(ControlCommand::Invalid) << QString()
                                     << QByteArray("{}") << QByteArray() << 0;
}
// clang-format on

void tst_AtResponder::controlLines()
{
    QFETCH(QByteArray, line);
    QFETCH(int, verb);
    QFETCH(QString, key);
    QFETCH(QByteArray, object);
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    const ControlCommand command = parseControlCommand(line);
    QCOMPARE(int(command.verb), verb);
    // Keeps the error text and the verb in step: a text must be there exactly when the line is
    // Invalid.
    QCOMPARE(command.error.isEmpty(), verb != ControlCommand::Invalid);
    if (verb == ControlCommand::Invalid)
        return;
    QCOMPARE(command.key, key);
    QCOMPARE(QJsonDocument(command.object).toJson(QJsonDocument::Compact), object);
    QCOMPARE(command.bytes, bytes);
    QCOMPARE(command.count, count);
}

// clang-format off
void tst_AtResponder::escapes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("plain") << QByteArray("abc") << true << QByteArray("abc");
    QTest::newRow("CR LF tab") << QByteArray("\\r\\n\\t") << true << QByteArray("\r\n\t");
    // The length 3 is given because a byte array built from a plain C string would stop at the
    // NUL.
    QTest::newRow("NUL") << QByteArray("a\\0b") << true << QByteArray("a\0b", 3);
    QTest::newRow("backslash") << QByteArray("\\\\") << true << QByteArray("\\");
    // \x takes two hex digits in either case; a single digit, as in the row below, is refused and
    // not read as a short number.
    QTest::newRow("hex, both cases") << QByteArray("\\x41\\xfF") << true << QByteArray("A\xff");
    QTest::newRow("hex at the end") << QByteArray("a\\x0a") << true << QByteArray("a\n");
    QTest::newRow("lone backslash at the end") << QByteArray("a\\") << false << QByteArray();
    QTest::newRow("one hex digit") << QByteArray("\\x4") << false << QByteArray();
    QTest::newRow("not a hex digit") << QByteArray("\\xg1") << false << QByteArray();
    QTest::newRow("unknown escape") << QByteArray("\\q") << false << QByteArray();
}
// clang-format on

void tst_AtResponder::escapes()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(QByteArray, bytes);
    QByteArray decoded;
    // The return value tells whether the text was valid. After a failure the output is not
    // compared, so callers should not rely on its content.
    QCOMPARE(decodeEscapes(text, &decoded), valid);
    if (valid)
        QCOMPARE(decoded, bytes);
}

// Runs the tests with a QCoreApplication and no GUI, so no display is needed. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_AtResponder)
#include "tst_atresponder.moc"
