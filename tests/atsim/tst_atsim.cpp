// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The AT modem simulator as a process: AT over a real pseudo-terminal and a real Unix socket,
// answered from a profile fixture, with echo, latency, unsolicited reports, control commands
// and faults.

#include "AtSimulatorProcess.h"
#include "AtTestClient.h"
#include "ModemManagerTestBed.h"
#include "TestFiles.h"
#include "TestSupport.h"

#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <csignal>

using Port = AtSimulatorProcess::Port;
// The test tables keep Port values in a QVariant, through addColumn<Port>() and QFETCH(Port,
// port), and that needs the enum known to Qt's meta-type system. The macro has to stand at global
// scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(AtSimulatorProcess::Port)

namespace {

// Builds a successful reply as it looks with echo off: information text framed by CR LF on both
// sides, then the final OK in its own frame. ok("+CSQ: 21,3") gives "\r\n+CSQ:
// 21,3\r\n\r\nOK\r\n"; without text only "\r\nOK\r\n" is left. Text of several lines must come in
// with its inner "\r\n" already in place.
QByteArray ok(const QByteArray &info = QByteArray())
{
    return info.isEmpty() ? QByteArray("\r\nOK\r\n") : "\r\n" + info + "\r\n\r\nOK\r\n";
}

// Frames one line with no OK after it. That fits both an error code, which ends a command by
// itself, and an unsolicited report, which belongs to no command.
QByteArray result(const QByteArray &code)
{
    return "\r\n" + code + "\r\n";
}

// Reads a profile from the build directory, so that expected values come from the same JSON the
// simulator is started with by name. Text that does not parse gives an empty object rather than an
// error, which is why the callers check for content before they compare anything.
QJsonObject shippedProfile(const QString &name)
{
    return QJsonDocument::fromJson(readFileBytes(buildBaseDir() + QStringLiteral("/profiles/") + name
                                                 + QStringLiteral(".json")))
        .object();
}

// waitForFinished() returns false for a process that has already ended, so the state is asked
// first. Otherwise a quick exit would look like a timeout.
bool finished(QProcess &process)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(5000);
}

// A missing key, a value that is not an object and a member that is not a string all come out as
// an empty string; numbers are not converted.
QString field(const QJsonObject &profile, const char *key, const char *name)
{
    return profile.value(QLatin1String(key)).toObject().value(QLatin1String(name)).toString();
}

const char modemManager[] = "org.freedesktop.ModemManager1";

// Reads one property through the standard Get call. The answer is a variant inside a D-Bus
// variant, so it is unwrapped twice. A failed call gives an invalid QVariant, which the callers
// then see as an empty string, list or path.
QVariant dbusProperty(const QDBusConnection &bus, const QString &path, const QString &interface, const QString &name)
{
    QDBusInterface properties(QLatin1String(modemManager), path, QStringLiteral("org.freedesktop.DBus.Properties"),
                              bus);
    const QDBusReply<QDBusVariant> reply = properties.call(QStringLiteral("Get"), interface, name);
    return reply.isValid() ? reply.value().variant() : QVariant();
}

// The cell id of ModemManager's 3GPP location ("MCC,MNC,LAC,CI,TAC", hexadecimal), as a number.
quint32 locationCellId(const QDBusConnection &bus, const QString &modem)
{
    QDBusInterface location(QLatin1String(modemManager), modem,
                            QStringLiteral("org.freedesktop.ModemManager1.Modem.Location"), bus);
    const QDBusMessage reply = location.call(QStringLiteral("GetLocation"));
    // Zero stands for "no cell known yet". The callers poll with QTRY_COMPARE, so a failed call
    // only means another attempt until the time runs out.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    QMap<uint, QDBusVariant> sources;
    // The dictionary arrives still marshalled as a QDBusArgument and has to be streamed into a map
    // of the same key and value types before a source can be looked up.
    reply.arguments().first().value<QDBusArgument>() >> sources;
    const QString lacCi = sources.value(1).variant().toString(); // the 3GPP LAC/CI source
    // Counting from 0, field 3 is the cell id: "262,01,00C1,A1B2C3,0000" gives A1B2C3, which is
    // 10597059. If the source is absent the string is empty, section() finds nothing and the
    // result is 0.
    return lacCi.section(QLatin1Char(','), 3, 3).toUInt(nullptr, 16);
}

// Names the port in failure messages where a test loops over both kinds itself and so has no data
// row name to tell them apart.
QString portName(Port port)
{
    return port == Port::Pty ? QStringLiteral("pty") : QStringLiteral("socket");
}

}

// Each test row runs against a simulator process of its own: init() makes an empty directory, the
// test starts m_sim on a path in it and talks through m_client, and cleanup() takes all of it
// down. Requests reach the simulator in two ways, AT commands through the client's port and
// control lines through m_sim.control(), which answers "ok" or "error: ...". Settings changed in
// one row therefore cannot leak into the next.
class tst_AtSim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once for each
    // row of that table. A renamed test must take its table along.
    void replies_data();
    void replies();
    void failingFunctions_data();
    void failingFunctions();
    void echo_data();
    void echo();
    void latency();
    void unsolicitedReports_data();
    void unsolicitedReports();
    void controlErrors_data();
    void controlErrors();
    void unplugAndPlug_data();
    void unplugAndPlug();
    void hangupServesAgain();
    void oneSocketClientAtATime();
    void mute();
    void faultBytes_data();
    void faultBytes();
    void overlongCommand();
    void twoSimulatorsAtOnce();
    void logRecordsCommandsAndReplies();
    void reloadOnHangupSignal();
    void stopRemovesPort_data();
    void stopRemovesPort();
    void staleLinkAndSocketReplaced();
    void refusesPortInUse();
    void commandLineErrors_data();
    void commandLineErrors();
    void underModemManager_data();
    void underModemManager();

private:
    // The replies expected below are the values of this fixture, so an edit to the JSON file has
    // to be matched in the tables.
    QString fixture() const { return QFINDTESTDATA("data/modem.json"); }
    // The two kinds of port have different names, so one test can serve both in the same
    // directory, as twoSimulatorsAtOnce() does.
    QString portPath(Port port) const
    {
        return m_dir.filePath(port == Port::Pty ? QStringLiteral("tty") : QStringLiteral("modem.sock"));
    }
    // Starts the simulator on the fixture (or profile) and connects the client to it.
    bool startModem(Port port, const QString &profile = QString(), const QStringList &extra = QStringList());
    // The second argument tells the client whether to connect to a socket or to open a terminal.
    // The result also serves as a negative check: after "unplug" it has to be false.
    bool connectClient(Port port) { return m_client.open(portPath(port), port == Port::Socket); }

    // Held by pointer because one test object lives through all tests, while each row needs a new
    // directory. m_dir only names the path and does not own the directory.
    std::unique_ptr<QTemporaryDir> m_tempDir;
    QDir m_dir;
    // Shared by all tests, so a test that starts it a second time has to stop or kill the first
    // run beforehand.
    AtSimulatorProcess m_sim;
    AtTestClient m_client;
};

// A failed check here keeps the test function from running, so no test works with an invalid
// directory.
void tst_AtSim::init()
{
    m_tempDir.reset(new QTemporaryDir);
    QVERIFY(m_tempDir->isValid());
    m_dir = QDir(m_tempDir->path());
}

// Runs after failed tests too. The client lets go of the port first, then the simulator stops and
// removes its port, and only then does the directory vanish. If the stop fails, the check returns
// early and the next init() replaces the directory instead.
void tst_AtSim::cleanup()
{
    m_client.close();
    // A simulator still running must stop cleanly (a sanitizer report would end it otherwise).
    if (m_sim.isRunning())
        QVERIFY2(m_sim.stop(), qPrintable(m_sim.errorOutput()));
    m_tempDir.reset();
}

// An empty profile means the fixture; otherwise it is the name of a shipped profile or the path of
// a JSON file. Extra options are handed on to the simulator. The bare false that QVERIFY sees
// would hide why the start failed, so the simulator's error output is printed first.
bool tst_AtSim::startModem(Port port, const QString &profile, const QStringList &extra)
{
    if (!m_sim.start(profile.isEmpty() ? fixture() : profile, port, portPath(port), extra)) {
        qWarning("simulator did not start: %s", qPrintable(m_sim.errorOutput()));
        return false;
    }
    return connectClient(port);
}

// clang-format off
void tst_AtSim::replies_data()
{
    // The rows assume echo off and numeric error codes, which replies() sets up first; hence "+CME
    // ERROR: 50" and not a text. Commands joined by ";" share one line and get one final result
    // code, and a setting made early in the line already holds for the rest of it.
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("AT") << QByteArray("AT") << ok();
    QTest::newRow("lower case") << QByteArray("at+csq") << ok("+CSQ: 21,3");
    QTest::newRow("ATV1 ATX4 AT&C1") << QByteArray("ATV1X4&C1") << ok();
    QTest::newRow("ATE0 V1 with space") << QByteArray("ATE0 V1") << ok();
    QTest::newRow("manufacturer") << QByteArray("AT+CGMI") << ok("TESTMAKER");
    QTest::newRow("model") << QByteArray("AT+CGMM") << ok("TX-500");
    QTest::newRow("revision") << QByteArray("AT+CGMR") << ok("TX500_V2.0.1");
    QTest::newRow("IMEI") << QByteArray("AT+CGSN") << ok("490154203237518");
    QTest::newRow("IMEI, snt 1") << QByteArray("AT+CGSN=1") << ok("+CGSN: \"490154203237518\"");
    QTest::newRow("capabilities") << QByteArray("AT+GCAP") << ok("+GCAP: +CGSM,+DS,+ES");
    QTest::newRow("ATI") << QByteArray("ATI")
                         << ok("Manufacturer: TESTMAKER\r\nModel: TX-500\r\nRevision: TX500_V2.0.1\r\n"
                               "IMEI: 490154203237518\r\n+GCAP: +CGSM,+DS,+ES");
    // The home network code in this IMSI is 262 plus the two digits 01. The MNC length row below
    // ends in 02 for the same reason.
    QTest::newRow("IMSI") << QByteArray("AT+CIMI") << ok("262019876543210");
    QTest::newRow("ICCID, odd length padded with F")
        << QByteArray("AT+CRSM=176,12258,0,0,10") << ok("+CRSM: 144,0,\"989410103254769810F2\"");
    // The same number as in the row above, here in plain order. There the digits of each pair are
    // swapped: 89 49 01 becomes 98 94 10, and the nineteenth digit, 2, is paired with a filler to
    // give F2.
    QTest::newRow("ICCID, +CCID") << QByteArray("AT+CCID") << ok("+CCID: 8949010123456789012");
    QTest::newRow("MNC length") << QByteArray("AT+CRSM=176,28589,0,0,4") << ok("+CRSM: 144,0,\"00000002\"");
    // After the first byte come 54 4E 52, the ASCII codes of "TNR", and FF pads the record.
    QTest::newRow("SPN") << QByteArray("AT+CRSM=176,28486,0,0,17")
                         << ok("+CRSM: 144,0,\"01544E52FFFFFFFFFFFFFFFFFFFFFFFFFF\"");
    // A SIM status is given as two decimal bytes. 144,0 is hexadecimal 90 00, success; 106,130 is
    // 6A 82, file not found. The AT command itself still ends with OK.
    QTest::newRow("file not found") << QByteArray("AT+CRSM=176,28423,0,0,9") << ok("+CRSM: 106,130");
    QTest::newRow("own number") << QByteArray("AT+CNUM") << ok("+CNUM: \"\",\"+4915550123\",145");
    QTest::newRow("SMSC") << QByteArray("AT+CSCA?") << ok("+CSCA: \"+4915550999\",145");
    QTest::newRow("message storages") << QByteArray("AT+CPMS=?")
                                      << ok("+CPMS: (\"SM\",\"ME\"),(\"SM\",\"ME\"),(\"SM\",\"ME\")");
    // Each storage is followed by the messages used and the total: 4 of 40 on the SIM, 12 of 200
    // in the device.
    QTest::newRow("message storages in use") << QByteArray("AT+CPMS?")
                                             << ok("+CPMS: \"SM\",4,40,\"ME\",12,200,\"ME\",12,200");
    QTest::newRow("message storage ME") << QByteArray("AT+CPMS=\"ME\",\"ME\",\"ME\"")
                                        << ok("+CPMS: 12,200,12,200,12,200");
    // Only the first two storages are named, so the third stays "ME" with 12,200. Both answers
    // share one block, joined by a single CR LF, in front of one OK.
    QTest::newRow("message storage SM, then read") << QByteArray("AT+CPMS=\"SM\",\"SM\";+CPMS?")
                                                   << ok("+CPMS: 4,40,4,40,12,200\r\n"
                                                         "+CPMS: \"SM\",4,40,\"SM\",4,40,\"ME\",12,200");
    QTest::newRow("message storage unknown") << QByteArray("AT+CPMS=\"MT\"") << result("+CMS ERROR: 302");
    QTest::newRow("phonebook SM") << QByteArray("AT+CPBS?") << ok("+CPBS: \"SM\",7,150");
    QTest::newRow("phonebook ME") << QByteArray("AT+CPBS=\"ME\";+CPBS?") << ok("+CPBS: \"ME\",20,1000");
    QTest::newRow("phonebooks") << QByteArray("AT+CPBS=?") << ok("+CPBS: (\"SM\",\"ME\")");
    QTest::newRow("PIN") << QByteArray("AT+CPIN?") << ok("+CPIN: READY");
    // The last digit of 63Cx is the number of tries left, in hexadecimal: 63C3 means 3 for the
    // PIN, and 63CA in the next row means 10 for the PUK.
    QTest::newRow("PIN retries") << QByteArray("AT+CSIM=10,\"0020000100\"") << ok("+CSIM: 4,\"63C3\"");
    QTest::newRow("PUK retries") << QByteArray("AT+CSIM=10,\"002C000100\"") << ok("+CSIM: 4,\"63CA\"");
    QTest::newRow("PIN lock") << QByteArray("AT+CLCK=\"SC\",2") << ok("+CLCK: 0");
    QTest::newRow("signal") << QByteArray("AT+CSQ") << ok("+CSQ: 21,3");
    QTest::newRow("extended signal") << QByteArray("AT+CESQ") << ok("+CESQ: 99,3,41,35,18,40");
    QTest::newRow("operator, long") << QByteArray("AT+COPS?") << ok("+COPS: 1,0,\"Testnet Roaming\",7");
    // Mode 3 sets only the name format for later queries. The registration mode in the reply stays
    // 1, and the format number follows it.
    QTest::newRow("operator, short") << QByteArray("AT+COPS=3,1;+COPS?") << ok("+COPS: 1,1,\"TNR\",7");
    QTest::newRow("operator, numeric") << QByteArray("AT+COPS=3,2;+COPS?") << ok("+COPS: 1,2,\"26201\",7");
    QTest::newRow("operator format out of range") << QByteArray("AT+COPS=3,3") << result("+CME ERROR: 50");
    QTest::newRow("CS registration, mode 0") << QByteArray("AT+CREG?") << ok("+CREG: 0,5");
    // Mode 2 adds the area code, the cell and the access technology to the status. Modes 0 and 1
    // answer with the status alone.
    QTest::newRow("CS registration, mode 2") << QByteArray("AT+CREG=2;+CREG?")
                                             << ok("+CREG: 2,5,\"00C1\",\"0A1B2C3\",7");
    QTest::newRow("GPRS registration, mode 2") << QByteArray("AT+CGREG=2;+CGREG?")
                                               << ok("+CGREG: 2,5,\"7D01\",\"1C2D3E4\",7");
    QTest::newRow("EPS registration, mode 2") << QByteArray("AT+CEREG=2;+CEREG?")
                                              << ok("+CEREG: 2,5,\"7D01\",\"1C2D3E4\",7");
    QTest::newRow("EPS registration, mode 1") << QByteArray("AT+CEREG=1;+CEREG?") << ok("+CEREG: 1,5");
    QTest::newRow("report mode out of range") << QByteArray("AT+CREG=7") << result("+CME ERROR: 50");
    QTest::newRow("report modes") << QByteArray("AT+CREG=?") << ok("+CREG: (0-2)");
    QTest::newRow("attached") << QByteArray("AT+CGATT?") << ok("+CGATT: 1");
    QTest::newRow("address") << QByteArray("AT+CGPADDR") << ok("+CGPADDR: 1,\"100.64.1.2\"");
    QTest::newRow("address of context 1") << QByteArray("AT+CGPADDR=1") << ok("+CGPADDR: 1,\"100.64.1.2\"");
    QTest::newRow("address of context 2") << QByteArray("AT+CGPADDR=2") << result("+CME ERROR: 50");
    QTest::newRow("dynamic parameters")
        << QByteArray("AT+CGCONTRDP")
        << ok("+CGCONTRDP: 1,5,\"apn.test\",\"100.64.1.2.255.255.255.0\",\"\",\"100.64.0.53\",\"\"");
    QTest::newRow("contexts") << QByteArray("AT+CGDCONT?") << ok("+CGDCONT: 1,\"IP\",\"apn.test\",\"100.64.1.2\",0,0");
    QTest::newRow("context types") << QByteArray("AT+CGDCONT=?")
                                   << ok("+CGDCONT: (1-16),\"IP\",,,(0-2),(0-4)\r\n"
                                         "+CGDCONT: (1-16),\"IPV6\",,,(0-2),(0-4)\r\n"
                                         "+CGDCONT: (1-16),\"IPV4V6\",,,(0-2),(0-4)");
    QTest::newRow("access technologies") << QByteArray("AT+WS46=?") << ok("+WS46: (12,22,25,28,29,30,31)");
    QTest::newRow("character sets") << QByteArray("AT+CSCS=?") << ok("+CSCS: (\"IRA\",\"GSM\")");
    QTest::newRow("character set IRA") << QByteArray("AT+CSCS=\"IRA\";+CSCS?") << ok("+CSCS: \"IRA\"");
    QTest::newRow("character set UCS2") << QByteArray("AT+CSCS=\"UCS2\"") << result("+CME ERROR: 4");
    QTest::newRow("functionality") << QByteArray("AT+CFUN?") << ok("+CFUN: 1");
    QTest::newRow("functionality 4") << QByteArray("AT+CFUN=4;+CFUN?") << ok("+CFUN: 4");
    QTest::newRow("message list") << QByteArray("AT+CMGL=4") << ok();
    QTest::newRow("new message indications") << QByteArray("AT+CNMI=2,1,2,1,0") << ok();
    QTest::newRow("packet events") << QByteArray("AT+CGEREP=2,1") << ok();
    QTest::newRow("indicators") << QByteArray("AT+CIND?") << ok("+CIND: 5,4,1,0,1,0,0");
    QTest::newRow("signal ranges") << QByteArray("AT+CESQ=?")
                                   << ok("+CESQ: (0-63,99),(0-7,99),(0-96,255),(0-49,255),(0-34,255),(0-97,255)");
    QTest::newRow("error codes, verbose") << QByteArray("AT+CMEE=2;+CREG=7")
                                          << result("+CME ERROR: incorrect parameters");
    QTest::newRow("error codes off") << QByteArray("AT+CMEE=0;+CREG=7") << result("ERROR");
    // ATV0 changes the framing as well as the code: information text loses its leading CR LF, and
    // the result is a bare digit with CR. This applies from the very line that sends it, so its
    // own OK is already "0\r".
    QTest::newRow("numeric result codes") << QByteArray("ATV0;+CSQ") << QByteArray("+CSQ: 21,3\r\n0\r");
    QTest::newRow("numeric error") << QByteArray("ATV0;+CXYZ") << QByteArray("4\r");
    QTest::newRow("numeric, error code text kept") << QByteArray("ATV0;+CREG=7") << QByteArray("+CME ERROR: 50\r\n");
    QTest::newRow("unknown command") << QByteArray("AT+CXYZ?") << result("ERROR");
    QTest::newRow("dial refused") << QByteArray("ATD*99#") << result("ERROR");
    QTest::newRow("SMSC cannot be changed") << QByteArray("AT+CSCA=\"+1\"") << result("+CME ERROR: 3");
    // The signal query after the failing command must not run, which shows in the absence of any
    // +CSQ text before ERROR.
    QTest::newRow("stops at the first error") << QByteArray("AT+CXYZ;+CSQ") << result("ERROR");
}
// clang-format on

void tst_AtSim::replies()
{
    // The first reply still carries the echo, since ATE0 is received while echo is on. From then
    // on ok() and result() describe the replies in full.
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QVERIFY(startModem(Port::Pty));
    QCOMPARE(m_client.command("ATE0"), QByteArray("ATE0\r\r\nOK\r\n"));
    QCOMPARE(m_client.command("AT+CMEE=1"), ok());
    QCOMPARE(m_client.command(command), reply);
}

// clang-format off
void tst_AtSim::failingFunctions_data()
{
    // A change holds one or more control lines separated by newlines, applied to the running
    // simulator before the command is sent. They take away or replace single answers of the modem,
    // and the reply shows how AT reports that: with an error code, an "unknown" value or a shorter
    // answer.
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("no IMSI: no SIM") << QByteArray("remove DevSrv_GetImsiInfo") << QByteArray("AT+CIMI")
                                     << result("+CME ERROR: 10");
    QTest::newRow("IMSI failing") << QByteArray("set DevSrv_GetImsiInfo {\"result\": 1, \"imsi\": \"1\"}")
                                  << QByteArray("AT+CIMI") << result("+CME ERROR: 100");
    QTest::newRow("no signal") << QByteArray("set NetSrv_GetRowRSSI {\"result\": 2}") << QByteArray("AT+CSQ")
                               << result("+CME ERROR: 100");
    QTest::newRow("no operator") << QByteArray("remove NetSrv_GetCurPlmn") << QByteArray("AT+COPS?")
                                 << result("+CME ERROR: 4");
    // Both the packet and the circuit registration have to be lost, hence two lines. The query
    // then still succeeds, but only with the mode.
    QTest::newRow("unregistered: no operator name")
        << QByteArray("set NetSrv_GetPSRegState {\"mode\": 0, \"status\": 2}\n"
                      "set NetSrv_GetCSRegState {\"mode\": 0, \"status\": 0}")
        << QByteArray("AT+COPS?") << ok("+COPS: 1");
    QTest::newRow("no report-mode setter") << QByteArray("remove NetSrv_SetCSRegReport")
                                           << QByteArray("AT+CREG=2") << result("+CME ERROR: 4");
    QTest::newRow("PIN required") << QByteArray("set DevSrv_GetPinStatus {\"state\": 2}")
                                  << QByteArray("AT+CPIN?") << ok("+CPIN: SIM PIN");
    QTest::newRow("PUK required") << QByteArray("set DevSrv_GetPinStatus {\"state\": 3}")
                                  << QByteArray("AT+CPIN?") << ok("+CPIN: SIM PUK");
    QTest::newRow("PIN state 8 ready") << QByteArray("set DevSrv_GetPinStatus {\"state\": 8}")
                                       << QByteArray("AT+CPIN?") << ok("+CPIN: READY");
    QTest::newRow("PIN state unnamed") << QByteArray("set DevSrv_GetPinStatus {\"state\": 7}")
                                       << QByteArray("AT+CPIN?") << ok("+CPIN: PH-SIM PIN");
    QTest::newRow("PIN blocked: SIM failure") << QByteArray("set DevSrv_GetPinStatus {\"state\": 4}")
                                              << QByteArray("AT+CPIN?") << result("+CME ERROR: 13");
    // With device counts gone, ATZ restores the power-up settings against the changed profile
    // before the storages are read, and all three places are then on the SIM.
    QTest::newRow("only the SIM counts messages")
        << QByteArray("set SMSSrv_SMSRecordSetGetRecordCount {\"count\": {\"1\": 4}}")
        << QByteArray("ATZ;+CPMS?") << ok("+CPMS: \"SM\",4,40,\"SM\",4,40,\"SM\",4,40");
    QTest::newRow("SIM not initialised") << QByteArray("set DevSrv_GetPinStatus {\"state\": 0}")
                                         << QByteArray("AT+CPIN?") << result("+CME ERROR: 14");
    QTest::newRow("PIN required: lock on") << QByteArray("set DevSrv_GetPinStatus {\"state\": 2}")
                                           << QByteArray("AT+CLCK=\"SC\",2") << ok("+CLCK: 1");
    QTest::newRow("PUK required: no PIN retries") << QByteArray("set DevSrv_GetPinStatus {\"state\": 3}")
                                                  << QByteArray("AT+CSIM=10,\"0020000100\"")
                                                  << ok("+CSIM: 4,\"63C0\"");
    QTest::newRow("no message counts") << QByteArray("remove SMSSrv_SMSRecordSetGetRecordCount")
                                       << QByteArray("AT+CPMS?") << result("+CMS ERROR: 303");
    // 255 marks the two 3G fields as unknown. The LTE values after them, 18 and 40, are untouched.
    QTest::newRow("no 3G quality") << QByteArray("set NetSrv_GetSignalQuality {\"result\": 1}")
                                   << QByteArray("AT+CESQ") << ok("+CESQ: 99,3,255,255,18,40");
    // The RSRQ field comes before the RSRP field. An RSRQ of 5 is above the range and is held at
    // its top, 34; an RSRP of -160 is below it and is held at 0. Neither turns into the unknown
    // value 255.
    QTest::newRow("quality clamped") << QByteArray("set NetSrv_GetLteSignalQuality {\"rsrp\": -160, \"rsrq\": 5}")
                                     << QByteArray("AT+CESQ") << ok("+CESQ: 99,3,41,35,34,0");
    // One access technology governs both queries: with 2 in place of 7 the EPS registration reads
    // as 0, while GPRS keeps its area and cell and reports technology 2.
    QTest::newRow("UTRAN: no EPS registration")
        << QByteArray("set NetSrv_GetCurPlmn {\"mode\": 0, \"act\": 2, \"long\": \"L\", \"short\": \"S\"}")
        << QByteArray("AT+CEREG=2;+CEREG?;+CGREG=2;+CGREG?")
        << ok("+CEREG: 2,0\r\n+CGREG: 2,5,\"7D01\",\"1C2D3E4\",2");
    // The new value replaces the old one as a whole, so the short name is really missing and not
    // filled in from the fixture. Without a name in the requested format the reply shrinks to the
    // mode.
    QTest::newRow("no short name") << QByteArray("set NetSrv_GetCurPlmn {\"mode\": 0, \"act\": 7, \"long\": \"L\"}")
                                   << QByteArray("AT+COPS=3,1;+COPS?") << ok("+COPS: 0");
    QTest::newRow("no own number entries") << QByteArray("set DevSrv_GetUserNumMemAbility {\"values\": [1,1,0,1,40]}")
                                           << QByteArray("AT+CNUM") << ok();
    QTest::newRow("no ICCID") << QByteArray("remove NetSrv_GetEFFile") << QByteArray("AT+CRSM=176,12258,0,0,10")
                              << ok("+CRSM: 106,130");
    QTest::newRow("CDMA capabilities") << QByteArray("set DevSrv_GetProductType {\"type\": 1}")
                                       << QByteArray("AT+GCAP") << ok("+GCAP: +CIS707-A,+MS,+ES,+DS");
    // An APN is what makes a context appear. Without one the list is empty, which is a plain OK
    // and not an error.
    QTest::newRow("no APN: no context") << QByteArray("host {\"networkName\": \"N\"}") << QByteArray("AT+CGDCONT?")
                                        << ok();
}
// clang-format on

void tst_AtSim::failingFunctions()
{
    // Runs over the socket, so the two large tables between them cover both kinds of port. Each
    // control line is confirmed before the next step, which makes sure that the command sees the
    // whole change.
    QFETCH(QByteArray, change);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QVERIFY(startModem(Port::Socket));
    QCOMPARE(m_client.command("ATE0;+CMEE=1"), QByteArray("ATE0;+CMEE=1\r\r\nOK\r\n"));
    for (const QByteArray &line : change.split('\n'))
        QCOMPARE(m_sim.control(line), QStringLiteral("ok"));
    QCOMPARE(m_client.command(command), reply);
}

// clang-format off
void tst_AtSim::echo_data()
{
    // Also called by the tables of unplugAndPlug() and stopRemovesPort(), so a row added here runs
    // in those tests as well.
    QTest::addColumn<Port>("port");
    QTest::newRow("pty") << Port::Pty;
    QTest::newRow("socket") << Port::Socket;
}
// clang-format on

void tst_AtSim::echo()
{
    // An echoed line comes back with its own CR, followed by the CR LF that opens the reply; this
    // is where the "\r\r\n" in the expected text comes from. Whether a line is echoed depends on
    // the setting in force when it arrives, so ATE0 is echoed and ATE1 is not.
    QFETCH(Port, port);
    QVERIFY(startModem(port));
    // A modem powers up echoing; ATE0 itself is still echoed.
    QCOMPARE(m_client.command("AT+CSQ"), QByteArray("AT+CSQ\r\r\n+CSQ: 21,3\r\n\r\nOK\r\n"));
    QCOMPARE(m_client.command("ATE0"), QByteArray("ATE0\r\r\nOK\r\n"));
    QCOMPARE(m_client.command("AT+CSQ"), ok("+CSQ: 21,3"));
    QCOMPARE(m_client.command("ATE1"), ok());
    QCOMPARE(m_client.command("AT"), QByteArray("AT\r\r\nOK\r\n"));
    // ATZ restores the power-up settings.
    QCOMPARE(m_client.command("ATE0;+CMEE=1"), QByteArray("ATE0;+CMEE=1\r\r\nOK\r\n"));
    QCOMPARE(m_client.command("ATZ"), ok());
    // Proves both halves of the reset at once: the line is echoed again, and an out-of-range value
    // gives plain ERROR instead of "+CME ERROR: 50".
    QCOMPARE(m_client.command("AT+CREG=9"), QByteArray("AT+CREG=9\r\r\nERROR\r\n"));
}

// Checks both sides of the delay: an upper limit for what must come at once, a lower limit for
// what must wait. There is no tight upper limit on the delayed reply, so a slow machine does not
// fail the test.
void tst_AtSim::latency()
{
    const int latencyMs = 1000;
    QVERIFY(startModem(Port::Pty, QString(), {QStringLiteral("--latency"), QString::number(latencyMs)}));
    QVERIFY(m_client.write("AT+CSQ\r"));
    QElapsedTimer clock;
    clock.start();
    // The echo comes at once, the reply after the delay.
    QCOMPARE(m_client.readUntil("\r", 5000), QByteArray("AT+CSQ\r"));
    QVERIFY2(clock.elapsed() < latencyMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_client.readUntil("OK\r\n", 5000), ok("+CSQ: 21,3"));
    QVERIFY2(clock.elapsed() >= latencyMs, qPrintable(QString::number(clock.elapsed())));

    // Two commands in one write are answered one after the other, each after the delay.
    clock.restart();
    QVERIFY(m_client.write("ATE0\rAT\r"));
    // Waits for both results together, since a single "OK\r\n" would already match after the
    // first. The second command shows no echo: it is taken up only after ATE0 has been carried
    // out. Two delays of 1000 ms add up to at least 2000 ms.
    const QByteArray both = m_client.readUntil("OK\r\n\r\nOK\r\n", 5000);
    QCOMPARE(both, QByteArray("ATE0\r\r\nOK\r\n\r\nOK\r\n"));
    QVERIFY2(clock.elapsed() >= 2 * latencyMs, qPrintable(QString::number(clock.elapsed())));

    // The delay can be changed while the simulator runs and applies to the next command.
    QCOMPARE(m_sim.control("latency 0"), QStringLiteral("ok"));
    clock.restart();
    QCOMPARE(m_client.command("AT"), ok());
    QVERIFY2(clock.elapsed() < latencyMs, qPrintable(QString::number(clock.elapsed())));
}

// clang-format off
void tst_AtSim::unsolicitedReports_data()
{
    // An empty report means that the modem has to stay silent. The modes column holds the AT
    // command that turns reports on or off before the change is made.
    QTest::addColumn<QByteArray>("modes");
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QByteArray>("report");

    // Each change differs from the fixture in as little as possible. This one alters only the last
    // digit of the cell, the next only the status, from 5 to 1, so a row shows which difference
    // triggers a report.
    const QByteArray newCell("set NetSrv_GetCSRegState {\"mode\": 0, \"status\": 5, \"lac\": \"00C1\", \"ci\": \"0A1B2C4\"}");
    const QByteArray homeNetwork("set NetSrv_GetCSRegState {\"mode\": 0, \"status\": 1, \"lac\": \"00C1\", \"ci\": \"0A1B2C3\"}");
    const QByteArray newTrackingArea(
        "set NetSrv_GetPSRegState {\"mode\": 0, \"status\": 5, \"lac\": \"7D02\", \"ci\": \"1C2D3E5\"}");
    // Unlike the answer to a query, a report leaves out the mode: "+CREG: 5,..." here against
    // "+CREG: 2,5,..." there.
    QTest::newRow("CS cell change, mode 2") << QByteArray("AT+CREG=2") << newCell
                                            << result("+CREG: 5,\"00C1\",\"0A1B2C4\",7");
    QTest::newRow("CS status change, mode 1") << QByteArray("AT+CREG=1") << homeNetwork << result("+CREG: 1");
    // In mode 1 only a change of status counts. The cell is new but the status is still 5, so
    // nothing is sent.
    QTest::newRow("CS cell change, mode 1: none") << QByteArray("AT+CREG=1") << newCell << QByteArray();
    QTest::newRow("CS cell change, mode 0: none") << QByteArray("AT+CREG=0") << newCell << QByteArray();
    // One change of the packet state feeds both registrations. The two reports are compared as one
    // string, so their order, GPRS before EPS, is part of the test.
    QTest::newRow("EPS and GPRS, mode 2") << QByteArray("AT+CGREG=2;+CEREG=2") << newTrackingArea
                                          << result("+CGREG: 5,\"7D02\",\"1C2D3E5\",7") + result("+CEREG: 5,\"7D02\",\"1C2D3E5\",7");
    QTest::newRow("access technology change, mode 2")
        << QByteArray("AT+CREG=2")
        << QByteArray("set NetSrv_GetCurPlmn {\"mode\": 1, \"act\": 2, \"long\": \"Testnet Roaming\", \"short\": \"TNR\"}")
        << result("+CREG: 5,\"00C1\",\"0A1B2C3\",2");
    // The profile has these as decimal numbers, the report as padded hexadecimal: 41394 is A1B2,
    // written with six digits as 00A1B2, and 68450418693 is FEFF68005.
    QTest::newRow("NR registration appears, mode 2") << QByteArray("AT+C5GREG=2")
        << QByteArray("set NetSrv_GetNrRegState {\"status\": 5, \"tac\": 41394, \"nci\": 68450418693}")
        << result("+C5GREG: 5,\"00A1B2\",\"FEFF68005\"");
    // Nothing is reported here; the test function checks the effect afterwards by asking for the
    // signal again.
    QTest::newRow("NR signal: 9-field +CESQ from then on") << QByteArray("AT")
        << QByteArray("set NetSrv_GetNrSignalQuality {\"rsrp\": -87, \"rsrq\": -11, \"sinr\": 18}")
        << QByteArray();
    QTest::newRow("profile without change: none") << QByteArray("AT+CREG=2") << QByteArray("host {\"apn\": \"other\"}")
                                                  << QByteArray();
    QTest::newRow("another profile") << QByteArray("AT+CREG=1") << QByteArray("load wcdma") << result("+CREG: 1");
    // The first number is the indicator's place in the +CIND list, the second its new value. The
    // signal is second there and drops from 4 to 2.
    QTest::newRow("signal indicator") << QByteArray("AT+CMER=3,0,0,1")
                                      << QByteArray("set NetSrv_GetRowRSSI {\"rssi\": 7, \"ber\": 99}")
                                      << result("+CIEV: 2,2");
    // Two indicators change together and are reported in list order: the signal goes from 4 to 3,
    // and the fifth one, roaming, from 1 to 0.
    QTest::newRow("service and roaming indicators")
        << QByteArray("AT+CMER=3,0,0,1")
        << QByteArray("load wcdma")
        << result("+CIEV: 2,3") + result("+CIEV: 5,0");
    QTest::newRow("indicators off: none") << QByteArray("AT+CMER=3,0,0,0")
                                          << QByteArray("set NetSrv_GetRowRSSI {\"rssi\": 7, \"ber\": 99}")
                                          << QByteArray();
    QTest::newRow("urc text") << QByteArray("AT") << QByteArray("urc +CMTI: \"SM\",5")
                              << result("+CMTI: \"SM\",5");
}
// clang-format on

void tst_AtSim::unsolicitedReports()
{
    // The mode has to be set before the change, because a report tells of a change seen while
    // reporting is on. Echo goes off first, so that the port carries nothing but replies and
    // reports.
    QFETCH(QByteArray, modes);
    QFETCH(QByteArray, change);
    QFETCH(QByteArray, report);
    QVERIFY(startModem(Port::Pty));
    QCOMPARE(m_client.command("ATE0"), QByteArray("ATE0\r\r\nOK\r\n"));
    QCOMPARE(m_client.command(modes), ok());
    QCOMPARE(m_sim.control(change), QStringLiteral("ok"));
    // Silence can be shown only by listening for a while, here 300 ms. An expected report may take
    // up to 3 s but normally ends the wait at once.
    if (report.isEmpty())
        QCOMPARE(m_client.readFor(300), QByteArray());
    else
        QCOMPARE(m_client.readUntil(report, 3000), report);
    // The signal now answered is the one just set (NR: the Release 15 form).
    if (change.contains("NetSrv_GetNrSignalQuality"))
        QCOMPARE(m_client.command("AT+CESQ"), ok("+CESQ: 99,3,41,35,18,40,65,70,83"));
}

// clang-format off
void tst_AtSim::controlErrors_data()
{
    // The error column is only a part of the message; controlErrors() also requires the "error: "
    // in front. Bad JSON values are reported with function and member, such as
    // DevSrv_GetImeiInfo.imei, so the faulty entry can be found.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("error");

    QTest::newRow("unknown command") << QByteArray("fly") << QStringLiteral("unknown command 'fly'");
    QTest::newRow("unknown function") << QByteArray("set DevSrv_Fly {}") << QStringLiteral("DevSrv_Fly");
    QTest::newRow("wrong type") << QByteArray("set DevSrv_GetImeiInfo {\"imei\": 5}")
                                << QStringLiteral("DevSrv_GetImeiInfo.imei");
    QTest::newRow("not JSON") << QByteArray("set DevSrv_GetImeiInfo imei") << QStringLiteral("bad JSON");
    QTest::newRow("not an object") << QByteArray("host [1]") << QStringLiteral("expected a JSON object");
    QTest::newRow("remove absent") << QByteArray("remove DevSrv_GetSN") << QStringLiteral("DevSrv_GetSN");
    QTest::newRow("negative latency") << QByteArray("latency -1") << QStringLiteral("latency needs a number");
    // One above the limit, as -1 in the row before is one below it: the accepted range runs from 0
    // to 60000 ms.
    QTest::newRow("latency too long") << QByteArray("latency 60001") << QStringLiteral("latency needs a number");
    QTest::newRow("bad escape") << QByteArray("send \\q") << QStringLiteral("malformed escape");
    QTest::newRow("short hex escape") << QByteArray("send \\x4") << QStringLiteral("malformed escape");
    QTest::newRow("unknown profile") << QByteArray("load nosuchmodem") << QStringLiteral("unknown modem profile");
    QTest::newRow("plug twice") << QByteArray("plug") << QStringLiteral("plugged in already");
    // This row depends on controlErrors() using the pseudo-terminal; over a socket "hangup"
    // succeeds, as hangupServesAgain() shows.
    QTest::newRow("hangup on a pty") << QByteArray("hangup") << QStringLiteral("needs a socket");
    QTest::newRow("argument too many") << QByteArray("unplug now") << QStringLiteral("takes no argument");
}
// clang-format on

void tst_AtSim::controlErrors()
{
    // A rejected line must have no side effect. The last command checks this with echo still on
    // and the identity of the fixture.
    QFETCH(QByteArray, line);
    QFETCH(QString, error);
    QVERIFY(startModem(Port::Pty));
    const QString answer = m_sim.control(line);
    QVERIFY2(answer.startsWith(QLatin1String("error: ")) && answer.contains(error), qPrintable(answer));
    // The modem is unchanged and still answers.
    QCOMPARE(m_client.command("AT+CGSN"), QByteArray("AT+CGSN\r\r\n490154203237518\r\n\r\nOK\r\n"));
}

void tst_AtSim::unplugAndPlug_data()
{
    echo_data();
}

// Takes the modem away and brings it back in the same process. Echo and report mode are changed
// beforehand, so that the final query can tell a fresh power-up from a mere reconnect.
void tst_AtSim::unplugAndPlug()
{
    QFETCH(Port, port);
    QVERIFY(startModem(port));
    QCOMPARE(m_client.command("ATE0;+CREG=2"), QByteArray("ATE0;+CREG=2\r\r\nOK\r\n"));
    QCOMPARE(m_sim.control("unplug"), QStringLiteral("ok"));
    QVERIFY(m_client.waitForHangup(3000));
    QVERIFY(!QFileInfo::exists(portPath(port)));
    // The client still holds its end of the vanished port and has to drop it before it can try the
    // path again. That try must fail while the modem is unplugged.
    m_client.close();
    QVERIFY(!connectClient(port));

    QCOMPARE(m_sim.control("plug"), QStringLiteral("ok"));
    QVERIFY(connectClient(port));
    // Powered on afresh: echo on and report mode from the profile again.
    QCOMPARE(m_client.command("AT+CREG?"), QByteArray("AT+CREG?\r\r\n+CREG: 0,5\r\n\r\nOK\r\n"));
}

// Unlike "unplug", this drops only the connection: the socket path keeps serving and the modem
// does not restart. With ATE0 sent before, a missing echo afterwards is the proof.
void tst_AtSim::hangupServesAgain()
{
    QVERIFY(startModem(Port::Socket));
    QCOMPARE(m_client.command("ATE0"), QByteArray("ATE0\r\r\nOK\r\n"));
    QCOMPARE(m_sim.control("hangup"), QStringLiteral("ok"));
    QVERIFY(m_client.waitForHangup(3000));
    QVERIFY(connectClient(Port::Socket));
    // The modem itself kept its settings: no echo.
    QCOMPARE(m_client.command("AT"), ok());
}

// The second connection is accepted as far as its client can tell, but nothing is answered while
// the first one is served. Its command waits and gets a complete reply, echo included, as soon as
// the first client closes.
void tst_AtSim::oneSocketClientAtATime()
{
    QVERIFY(startModem(Port::Socket));
    AtTestClient second;
    QVERIFY(second.open(portPath(Port::Socket), true));
    QVERIFY(second.write("AT+CGMM\r"));
    QCOMPARE(second.readFor(300), QByteArray());
    QCOMPARE(m_client.command("AT"), QByteArray("AT\r\r\nOK\r\n"));
    m_client.close();
    // What the second client wrote while it waited is answered once it is served.
    QCOMPARE(second.readUntil("OK\r\n", 3000), QByteArray("AT+CGMM\r\r\nTX-500\r\n\r\nOK\r\n"));
}

// A muted modem does not even echo. The exact comparison after "unmute" also shows that the
// command sent in between is not answered late, since that would put a second reply in front.
void tst_AtSim::mute()
{
    QVERIFY(startModem(Port::Pty));
    QCOMPARE(m_sim.control("mute"), QStringLiteral("ok"));
    QVERIFY(m_client.write("AT\r"));
    QCOMPARE(m_client.readFor(300), QByteArray());
    QCOMPARE(m_sim.control("unmute"), QStringLiteral("ok"));
    QCOMPARE(m_client.command("AT"), QByteArray("AT\r\r\nOK\r\n"));
}

// clang-format off
void tst_AtSim::faultBytes_data()
{
    // The control line uses backslash escapes of its own, so each backslash is doubled in the C++
    // source; the bytes column holds what must arrive once the simulator has resolved them.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("bytes");

    // The length is given because the array would otherwise end at the NUL. It is 14: CR LF, the
    // eight characters of "+CGMM: A", the NUL, B, and CR LF.
    QTest::newRow("NUL inside a reply") << QByteArray("send \\r\\n+CGMM: A\\0B\\r\\n")
                                        << QByteArray("\r\n+CGMM: A\0B\r\n", 14);
    QTest::newRow("8-bit bytes") << QByteArray("send \\xff\\x80\\x01") << QByteArray("\xff\x80\x01");
    QTest::newRow("backslash") << QByteArray("send a\\\\b") << QByteArray("a\\b");
    // The number counts only the filling; with a CR LF on either side 5004 bytes are expected.
    QTest::newRow("long line") << QByteArray("longline 5000") << "\r\n" + QByteArray(5000, 'X') + "\r\n";
}
// clang-format on

void tst_AtSim::faultBytes()
{
    // The simulator sends these bytes without any command having been written, and the comparison
    // allows nothing in front of them.
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, bytes);
    QVERIFY(startModem(Port::Socket));
    QCOMPARE(m_sim.control(line), QStringLiteral("ok"));
    QCOMPARE(m_client.readUntil(bytes, 3000), bytes);
}

void tst_AtSim::overlongCommand()
{
    QVERIFY(startModem(Port::Socket));
    QCOMPARE(m_client.command("ATE0"), QByteArray("ATE0\r\r\nOK\r\n"));
    // No CR is sent, so the ERROR that follows is caused by the length alone and not by the end of
    // a line.
    QVERIFY(m_client.write("AT+CGMM" + QByteArray(5000, 'A')));
    QCOMPARE(m_client.readUntil("\r\n", 3000), QByteArray("\r\nERROR\r\n"));
    // The rest of the overlong line is dropped with it, up to its end; the next line counts.
    QCOMPARE(m_client.command("AAAA\rAT+CGMM"), ok("TX-500"));

    // Only the number of bytes is checked, not their content. The command after it shows that
    // bytes sent to the client do not disturb the reading of commands.
    QCOMPARE(m_sim.control("garbage 64"), QStringLiteral("ok"));
    QCOMPARE(m_client.readFor(300).size(), 64);
    QCOMPARE(m_client.command("AT"), ok());
}

// Shows that two processes share nothing: each answers with its own identity, a change to one is
// not seen in the other, and stopping one leaves the other serving. One uses the terminal, the
// other the socket, so their paths do not meet.
void tst_AtSim::twoSimulatorsAtOnce()
{
    const QJsonObject wcdma = shippedProfile(QStringLiteral("wcdma"));
    const QJsonObject lte = shippedProfile(QStringLiteral("lte"));
    const QByteArray wcdmaImei = wcdma.value("DevSrv_GetImeiInfo").toObject().value("imei").toString().toLatin1();
    const QByteArray lteImei = lte.value("DevSrv_GetImeiInfo").toObject().value("imei").toString().toLatin1();
    // With equal or missing identities the comparisons below could not tell the two simulators
    // apart.
    QVERIFY(!wcdmaImei.isEmpty() && wcdmaImei != lteImei);

    QVERIFY(startModem(Port::Pty, QStringLiteral("wcdma")));
    AtSimulatorProcess other;
    QVERIFY(other.start(QStringLiteral("lte"), Port::Socket, portPath(Port::Socket)));
    AtTestClient otherClient;
    QVERIFY(otherClient.open(portPath(Port::Socket), true));
    QVERIFY(other.pid() != m_sim.pid());

    QCOMPARE(m_client.command("ATE0"), QByteArray("ATE0\r\r\nOK\r\n"));
    QCOMPARE(otherClient.command("ATE0"), QByteArray("ATE0\r\r\nOK\r\n"));
    QCOMPARE(m_client.command("AT+CGSN"), ok(wcdmaImei));
    QCOMPARE(otherClient.command("AT+CGSN"), ok(lteImei));
    QCOMPARE(other.control("set DevSrv_GetImeiInfo {\"imei\": \"1\"}"), QStringLiteral("ok"));
    QCOMPARE(otherClient.command("AT+CGSN"), ok("1"));
    QCOMPARE(m_client.command("AT+CGSN"), ok(wcdmaImei));
    otherClient.close();
    QVERIFY(other.stop());
    QCOMPARE(m_client.command("AT"), ok());
}

// Checks the form of each log line and the markers: "<" for a received command, ">" for sent bytes
// with control characters escaped, "#" for a control line. An echo and an unsolicited report carry
// a tag of their own.
void tst_AtSim::logRecordsCommandsAndReplies()
{
    const QString logPath = m_dir.filePath(QStringLiteral("atsim.log"));
    QVERIFY(startModem(Port::Pty, QString(), {QStringLiteral("--log"), logPath}));
    QCOMPARE(m_client.command("AT+CSQ"), QByteArray("AT+CSQ\r\r\n+CSQ: 21,3\r\n\r\nOK\r\n"));
    QCOMPARE(m_sim.control("urc +CRING: VOICE"), QStringLiteral("ok"));
    QCOMPARE(m_client.readUntil("VOICE\r\n", 3000), QByteArray("\r\n+CRING: VOICE\r\n"));
    // The simulator is stopped before the file is read, so that the log is complete.
    QVERIFY(m_sim.stop());

    const QStringList lines = QString::fromUtf8(readFileBytes(logPath)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z "));
    for (const QString &line : lines)
        QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
    const auto has = [&](const QString &tail) {
        for (const QString &line : lines) {
            // The timestamp has a fixed length of 25: 10 for the date, 1 for the T, 12 for the
            // time with milliseconds, 1 for the Z and 1 for the space. The rest has to match as a
            // whole, so a line with extra text does not count.
            if (line.mid(25) == tail)
                return true;
        }
        return false;
    };
    QVERIFY(has(QStringLiteral("< AT+CSQ")));
    QVERIFY(has(QStringLiteral("> (echo) AT+CSQ\\r")));
    QVERIFY(has(QStringLiteral("> \\r\\n+CSQ: 21,3\\r\\n\\r\\nOK\\r\\n")));
    QVERIFY(has(QStringLiteral("# control: urc +CRING: VOICE")));
    QVERIFY(has(QStringLiteral("> (unsolicited) \\r\\n+CRING: VOICE\\r\\n")));
}

// Works on a copy of the fixture in the temporary directory, because the file is rewritten twice.
// The connection and its echo setting must survive both reloads, as the replies without echo show.
void tst_AtSim::reloadOnHangupSignal()
{
    const QString profile = m_dir.filePath(QStringLiteral("modem.json"));
    QJsonObject values = QJsonDocument::fromJson(readFileBytes(fixture())).object();
    QVERIFY(writeFileBytes(profile, QJsonDocument(values).toJson()));
    QVERIFY(startModem(Port::Socket, profile));
    QCOMPARE(m_client.command("ATE0"), QByteArray("ATE0\r\r\nOK\r\n"));
    QCOMPARE(m_client.command("AT+CGMM"), ok("TX-500"));

    values.insert(QStringLiteral("DevSrv_GetDeviceName"),
                  QJsonObject{{QStringLiteral("name"), QStringLiteral("TX-501")}});
    QVERIFY(writeFileBytes(profile, QJsonDocument(values).toJson()));
    QVERIFY(::kill(pid_t(m_sim.pid()), SIGHUP) == 0);
    // A signal gives no confirmation, so the query is repeated until the new name appears. The
    // "reload" control command is answered, and a single query is enough after its "ok".
    QTRY_COMPARE(m_client.command("AT+CGMM"), ok("TX-501"));
    // The control command does the same.
    values.insert(QStringLiteral("DevSrv_GetDeviceName"),
                  QJsonObject{{QStringLiteral("name"), QStringLiteral("TX-502")}});
    QVERIFY(writeFileBytes(profile, QJsonDocument(values).toJson()));
    QCOMPARE(m_sim.control("reload"), QStringLiteral("ok"));
    QCOMPARE(m_client.command("AT+CGMM"), ok("TX-502"));
}

void tst_AtSim::stopRemovesPort_data()
{
    echo_data();
}

// Covers an orderly end in both ways, by stop() and by the "quit" control line. The simulator is
// started twice on the same path, so the first end must also leave the path free for the second
// start.
void tst_AtSim::stopRemovesPort()
{
    QFETCH(Port, port);
    QVERIFY(startModem(port));
    QVERIFY(QFileInfo::exists(portPath(port)));
    m_client.close();
    QVERIFY(m_sim.stop());
    QVERIFY(!QFileInfo::exists(portPath(port)));
    // exists() follows links and is false for one whose target is gone. A link left behind by the
    // terminal would pass the check above, so it is looked for separately.
    QVERIFY(!QFileInfo(portPath(port)).isSymLink());
    // "quit" stops it the same way.
    QVERIFY(startModem(port));
    QCOMPARE(m_sim.control("quit"), QStringLiteral("ok"));
    // The "ok" may arrive before the process has ended, and the exit code is valid only after
    // that.
    QVERIFY(finished(m_sim.process()));
    QCOMPARE(m_sim.process().exitCode(), 0);
    QVERIFY(!QFileInfo(portPath(port)).isSymLink() && !QFileInfo::exists(portPath(port)));
}

// A killed simulator cannot remove its port. The test first makes sure that something was left
// behind, then requires a new start on the same path to succeed.
void tst_AtSim::staleLinkAndSocketReplaced()
{
    for (const Port port : {Port::Pty, Port::Socket}) {
        QVERIFY(startModem(port));
        m_client.close();
        m_sim.kill();
        // Either form counts: the terminal leaves a link that may point nowhere, which exists()
        // reports as absent, and the socket leaves its file.
        QVERIFY2(QFileInfo(portPath(port)).isSymLink() || QFileInfo::exists(portPath(port)),
                 qPrintable(portName(port)));
        QVERIFY2(startModem(port), qPrintable(portName(port)));
        QCOMPARE(m_client.command("AT"), QByteArray("AT\r\r\nOK\r\n"));
        m_client.close();
        // The loop goes on with the same m_sim, so it has to be stopped before the other kind of
        // port is tried.
        QVERIFY(m_sim.stop());
    }
}

// The counterpart of staleLinkAndSocketReplaced(): leftovers may be replaced, but a socket that is
// being served and a file that is no link must be left alone. Both attempts end with exit code 1,
// and afterwards the first simulator still answers and the file keeps its content.
void tst_AtSim::refusesPortInUse()
{
    QVERIFY(startModem(Port::Socket));
    AtSimulatorProcess second;
    QVERIFY(!second.start(fixture(), Port::Socket, portPath(Port::Socket)));
    QVERIFY(finished(second.process()));
    QCOMPARE(second.process().exitCode(), 1);
    QVERIFY(second.errorOutput().contains(QLatin1String("another program already serves")));
    // The first one still serves.
    QCOMPARE(m_client.command("AT"), QByteArray("AT\r\r\nOK\r\n"));

    QVERIFY(writeFileBytes(portPath(Port::Pty), "not a link"));
    AtSimulatorProcess third;
    QVERIFY(!third.start(fixture(), Port::Pty, portPath(Port::Pty)));
    QVERIFY(finished(third.process()));
    QCOMPARE(third.process().exitCode(), 1);
    QVERIFY(third.errorOutput().contains(QLatin1String("is not a symbolic link")));
    QCOMPARE(readFileBytes(portPath(Port::Pty)), QByteArray("not a link"));
}

// clang-format off
void tst_AtSim::commandLineErrors_data()
{
    // Exit code 2 stands for a command line that makes no sense by itself, 1 for valid options
    // with which the simulator cannot start, such as an unknown profile.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // TTY and BADPROFILE are placeholders. The table is built before init() has made the row's
    // directory, so the real paths can be filled in only by the test function.
    const QString tty = QStringLiteral("TTY");
    QTest::newRow("no modem") << QStringList{"--pty", tty} << 2 << QStringLiteral("--modem needs");
    QTest::newRow("no port") << QStringList{"--modem", "wcdma"} << 2 << QStringLiteral("give one of");
    QTest::newRow("two ports") << QStringList{"--modem", "wcdma", "--pty", tty, "--socket", "/tmp/x.sock"} << 2
                               << QStringLiteral("give one of");
    QTest::newRow("bad latency") << QStringList{"--modem", "wcdma", "--pty", tty, "--latency", "soon"} << 2
                                 << QStringLiteral("--latency needs");
    QTest::newRow("unknown option") << QStringList{"--modem", "wcdma", "--pty", tty, "--fast"} << 2
                                    << QStringLiteral("fast");
    QTest::newRow("unknown profile") << QStringList{"--modem", "nosuchmodem", "--pty", tty} << 1
                                     << QStringLiteral("unknown modem profile 'nosuchmodem'");
    QTest::newRow("bad profile") << QStringList{"--modem", "BADPROFILE", "--pty", tty} << 1
                                 << QStringLiteral("DevSrv_GetImeiInfo.imei");
    QTest::newRow("relative socket") << QStringList{"--modem", "wcdma", "--socket", "modem.sock"} << 1
                                     << QStringLiteral("not absolute");
}
// clang-format on

void tst_AtSim::commandLineErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString badProfile = m_dir.filePath(QStringLiteral("bad.json"));
    // The number in place of a string leads to the same function and member name that the "wrong
    // type" row of controlErrors_data() expects.
    QVERIFY(writeFileBytes(badProfile, "{\"DevSrv_GetImeiInfo\": {\"imei\": 1}}"));
    // QFETCH makes a local copy, so replacing the placeholders in place does not alter the table.
    for (QString &argument : arguments) {
        if (argument == QLatin1String("TTY"))
            argument = portPath(Port::Pty);
        else if (argument == QLatin1String("BADPROFILE"))
            argument = badProfile;
    }
    // A plain QProcess passes exactly the arguments of the row, which start() on the helper class
    // could not do for an incomplete command line. The working directory is the temporary one, so
    // relative names resolve there.
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.start(AtSimulatorProcess::executable(), arguments);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QString error = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(error.contains(message), qPrintable(error));
    // A start that fails must not leave a terminal link behind.
    QVERIFY(!QFileInfo(portPath(Port::Pty)).isSymLink());
}

// clang-format off
void tst_AtSim::underModemManager_data()
{
    // The two profiles take different paths below: the cell comes from the packet registration for
    // "lte" and from the circuit registration for "wcdma".
    QTest::addColumn<QString>("profile");
    QTest::newRow("wcdma") << QStringLiteral("wcdma");
    QTest::newRow("lte") << QStringLiteral("lte");
}
// clang-format on

// The real ModemManager probes the simulator as a generic modem, enables it, reads the
// profile's values and follows a cell change through the unsolicited reports.
void tst_AtSim::underModemManager()
{
    QFETCH(QString, profile);
    const QJsonObject values = shippedProfile(profile);
    QVERIFY(!values.isEmpty());
    const QString log = m_dir.filePath(QStringLiteral("atsim.log"));
    // Started directly and not with startModem(), because that would connect the test's own
    // client, and the socket serves one client at a time. Here ModemManager has to be that client.
    QVERIFY(m_sim.start(profile, Port::Socket, portPath(Port::Socket), {QStringLiteral("--log"), log}));
    // Declared before the daemon, so that on any return the daemon is destroyed first and the bus
    // it uses last.
    PrivateBus bus;
    QVERIFY2(bus.start(), qPrintable(bus.errorOutput()));
    ModemManagerProcess daemon;
    QVERIFY2(daemon.start(bus, m_dir.filePath(QStringLiteral("mm.log"))), qPrintable(daemon.lastError()));
    // Gives the D-Bus path of the new modem object, on which all later calls depend; an empty path
    // means the probing failed.
    const QString modem = daemon.addModem(QStringLiteral("atsim"), portPath(Port::Socket));
    QVERIFY2(!modem.isEmpty(), qPrintable(daemon.lastError() + daemon.log()));
    QVERIFY2(daemon.enableAndRegister(modem), qPrintable(daemon.lastError() + daemon.log()));

    const QDBusConnection c = bus.connection();
    const QString modemInterface = QStringLiteral("org.freedesktop.ModemManager1.Modem");
    const QString gpp = QStringLiteral("org.freedesktop.ModemManager1.Modem.Modem3gpp");
    const QString imei = field(values, "DevSrv_GetImeiInfo", "imei");
    const QString imsi = field(values, "DevSrv_GetImsiInfo", "imsi");
    QCOMPARE(dbusProperty(c, modem, modemInterface, QStringLiteral("Manufacturer")).toString(),
             field(values, "DevSrv_GetCustomizeName", "name"));
    QCOMPARE(dbusProperty(c, modem, modemInterface, QStringLiteral("Model")).toString(),
             field(values, "DevSrv_GetDeviceName", "name"));
    QCOMPARE(dbusProperty(c, modem, modemInterface, QStringLiteral("Revision")).toString(),
             field(values, "DevSrv_GetFirmwareVersion", "firmware"));
    QCOMPARE(dbusProperty(c, modem, modemInterface, QStringLiteral("EquipmentIdentifier")).toString(), imei);
    QCOMPARE(dbusProperty(c, modem, modemInterface, QStringLiteral("OwnNumbers")).toStringList(),
             QStringList{field(values, "DevSrv_ReadUserNumItem", "number")});
    QCOMPARE(dbusProperty(c, modem, gpp, QStringLiteral("Imei")).toString(), imei);
    QCOMPARE(dbusProperty(c, modem, gpp, QStringLiteral("OperatorName")).toString(),
             field(values, "NetSrv_GetCurPlmn", "long"));
    // Takes the home network from the IMSI, three digits of country and two of network:
    // 262019876543210 would give 26201. A shipped profile with a three-digit network code or a
    // roaming operator would not fit this comparison.
    QCOMPARE(dbusProperty(c, modem, gpp, QStringLiteral("OperatorCode")).toString(), imsi.left(5));
    // The SIM is an object of its own. The modem has only its path, which has to be read before
    // the SIM's properties can be.
    const QString sim = dbusProperty(c, modem, modemInterface, QStringLiteral("Sim")).value<QDBusObjectPath>().path();
    const QString simInterface = QStringLiteral("org.freedesktop.ModemManager1.Sim");
    QCOMPARE(dbusProperty(c, sim, simInterface, QStringLiteral("Imsi")).toString(), imsi);
    QCOMPARE(dbusProperty(c, sim, simInterface, QStringLiteral("SimIdentifier")).toString(),
             field(values, "NetSrv_GetEFFile", "iccid"));

    // Another cell: ModemManager has the report modes on and follows the unsolicited report.
    QDBusInterface location(QLatin1String(modemManager), modem,
                            QStringLiteral("org.freedesktop.ModemManager1.Modem.Location"), c);
    // Source 1 is the 3GPP area and cell, the same key that locationCellId() looks up; false
    // leaves the location out of property signals, so it is polled here.
    const QDBusMessage setup = location.call(QStringLiteral("Setup"), 1u, false);
    QVERIFY2(setup.type() == QDBusMessage::ReplyMessage, qPrintable(setup.errorMessage()));
    const quint32 oldCell =
        field(values, profile == QLatin1String("lte") ? "NetSrv_GetPSRegState" : "NetSrv_GetCSRegState", "ci")
            .toUInt(nullptr, 16);
    QTRY_COMPARE(locationCellId(c, modem), oldCell);
    // The profile writes cells in hexadecimal, so the next one is built the same way. Leading
    // zeros get lost, which is harmless because the comparison is made on numbers.
    const QString newCell = QString::number(oldCell + 1, 16).toUpper();
    // Both registrations move to the new cell, whichever one ModemManager follows. The states are
    // copied and only the cell is changed, so status and area stay as they were.
    for (const char *key : {"NetSrv_GetCSRegState", "NetSrv_GetPSRegState"}) {
        QJsonObject state = values.value(QLatin1String(key)).toObject();
        state.insert(QStringLiteral("ci"), newCell);
        // The compact form has no line breaks, which keeps the whole object on a single control
        // line.
        QCOMPARE(m_sim.control(QByteArray("set ") + key + ' ' + QJsonDocument(state).toJson(QJsonDocument::Compact)),
                 QStringLiteral("ok"));
    }
    QTRY_COMPARE(locationCellId(c, modem), oldCell + 1);
    // Shows that the simulator did send a registration-style report. The new cell alone would not
    // prove that, as ModemManager could also have asked for it.
    QVERIFY(readFileBytes(log).contains("> (unsolicited) \\r\\n+C"));
}

// No window is needed, but QProcess and D-Bus need an application object, which this form of main
// provides without a display. The moc output is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_AtSim)
#include "tst_atsim.moc"
