// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The AT source through the device library, against a modem this test plays itself on a real
// pseudo-terminal: faults of the line (garbage, NUL bytes, overlong and split replies, echo),
// a port that is no modem, a modem that stops answering or vanishes mid-command and comes
// back, the report-mode setter reaching the modem, and stopping at any point.

#include <DeviceEvents.h>
#include <TestFiles.h>
#include <TestSupport.h>
#include <ZemoSdk.h>
#include <ZemoSimulator.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs the library's AT source against PtyModem, a modem played on the master end of a
// pseudo-terminal, and judges it by the library's getters and the event codes DeviceEvents
// records. A test sets the modem's reply or onCommand, plugs it in and starts the source; init()
// gives each row a new directory, link and modem, and cleanup() stops the source before they go.
// The modem answers from a timer on the test's own thread, so a test has to wait with calls that
// run the event loop; a blocking wait would silence the modem.
QByteArray imei()
{
    char text[ZEMO_SHORT_TEXT_SIZE] = {};
    if (ZEMO_DevSrv_GetImeiInfo(text) != 0)
        return QByteArray("(failed)");
    return QByteArray(text, int(qstrnlen(text, sizeof text)));
}

// Turns a failed call into the text "(failed)", so a test can compare success and value in one
// step.
QByteArray deviceName()
{
    char text[ZEMO_SHORT_TEXT_SIZE] = {};
    if (ZEMO_DevSrv_GetDeviceName(text) != 0)
        return QByteArray("(failed)");
    // Bounded by the buffer's size, so a text that fills it without a terminator is not read past
    // its end.
    return QByteArray(text, int(qstrnlen(text, sizeof text)));
}

// The literal is split after the first \0 because an octal escape takes the digits that follow:
// \04 would be one character and the 4 of the IMEI would be lost. With the NUL bytes dropped the
// digits read 352748104829138.
const char nulReply[] = "\r\n3527\0"
                        "48104829138\r\n\0\0OK\r\n";

using Reply = std::function<QByteArray(const QByteArray &command)>;

// The modem's answers: a few identity and state commands, OK to the set commands the source
// sends, ERROR to the rest.
QByteArray plainModem(const QByteArray &command)
{
    static const QHash<QByteArray, QByteArray> info = {
        {"AT+CGMI", "GENERIC"},          {"AT+CGMM", "ZM-2000"},
        {"AT+CGMR", "WM2201_V1.0.7B12"}, {"AT+CGSN", "352748104829138"},
        {"AT+GCAP", "+GCAP: +CGSM,+DS"}, {"AT+CPIN?", "+CPIN: READY"},
        {"AT+CSQ", "+CSQ: 18,99"},       {"AT+CREG?", "+CREG: 2,1,\"1A2B\",\"01A3C5F7\",2"},
    };
    // Looked up before the general rules below, so a command in the table gets its text whatever
    // characters it holds.
    const auto it = info.constFind(command);
    if (it != info.constEnd())
        return "\r\n" + *it + "\r\n\r\nOK\r\n";
    // The equals sign covers more than set commands: a read such as AT+CRSM=... also gets a bare
    // OK, a success without data.
    if (command.startsWith("ATE") || command.contains('=') || command == "AT")
        return "\r\nOK\r\n";
    // AT+CIMI and AT+CCID end up here, so the tests also show that the source gets ready with a
    // modem that refuses some identity commands.
    return "\r\nERROR\r\n";
}

// A pseudo-terminal whose slave side a symbolic link names, as a USB modem's port; the test
// plays the modem on the master side.
class PtyModem : public QObject
{
public:
    // Creates no terminal yet: until plug() is called the link does not exist.
    explicit PtyModem(const QString &link)
        : m_link(link)
    {
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, &PtyModem::poll);
    }
    ~PtyModem() override { unplug(); }

    bool plug()
    {
        // Lets plug() be called again at any time: the old terminal is closed and its link removed
        // before the new one takes the same name.
        unplug();
        m_master = openModemTerminal(m_link);
        if (m_master < 0)
            return false;
        m_timer.start();
        return true;
    }
    // The port goes away: master closed and the link removed.
    void unplug()
    {
        m_timer.stop();
        if (m_master >= 0)
            ::close(m_master);
        // poll() looks for this value after onCommand, to notice that the modem was unplugged
        // under it.
        m_master = -1;
        // Removes the link itself, not the terminal it points to, so the port's name disappears as
        // it does when a USB modem is pulled.
        QFile::remove(m_link);
        // Half a command or an unsent reply must not carry over to the next terminal.
        m_pending.clear();
        m_out.clear();
    }

    // The terminal the source opens (the link's target).
    QString slavePath() const { return m_master >= 0 ? QString::fromLocal8Bit(ptsname(m_master)) : QString(); }

    // Answers a command whose answer onCommand held back.
    void answer(const QByteArray &command) { m_out.append(reply(command)); }

    // Called once for each command that is answered. It can be replaced at any time; the tests do
    // so before plug().
    Reply reply = plainModem;
    // Called with each command before it is answered; returns false to drop the answer.
    std::function<bool(const QByteArray &)> onCommand;
    // Holds dropped commands too, and is not cleared by unplug(), so counts run on over a
    // reconnection.
    QByteArrayList commands;

private:
    void poll()
    {
        char buffer[512];
        // Reads until nothing is left, which relies on the master not blocking: a blocking read
        // would stop the test's only thread.
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break; // EAGAIN, or EIO while no one has the slave open
            m_pending.append(buffer, int(n));
        }
        int end;
        // A carriage return ends a command. A part without one stays in m_pending for the next
        // poll.
        while ((end = m_pending.indexOf('\r')) >= 0) {
            const QByteArray command = m_pending.left(end).trimmed();
            // Taken out before onCommand is called, since that may unplug the modem and clear
            // m_pending.
            m_pending.remove(0, end + 1);
            if (command.isEmpty())
                continue;
            // Recorded before onCommand may drop the answer; stopWhileACommandIsOut() waits for
            // exactly such an unanswered command to show up here.
            commands.append(command);
            if (onCommand && !onCommand(command))
                continue;
            if (m_master < 0)
                return; // onCommand unplugged the modem
            m_out.append(reply(command));
        }
        // A write may take only part of the data. The reply of 100000 bytes in lineFaults() goes
        // out over several polls, as the source reads.
        while (!m_out.isEmpty()) {
            const ssize_t n = ::write(m_master, m_out.constData(), size_t(m_out.size()));
            if (n <= 0)
                break; // the terminal is full: the rest goes at the next poll
            m_out.remove(0, int(n));
        }
    }

    QString m_link;
    int m_master = -1;
    QTimer m_timer;
    QByteArray m_pending;
    QByteArray m_out;
};

} // namespace

// Needed for a type used as a test data column. It specialises a template of Qt's, so it stands
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Reply)
Q_DECLARE_METATYPE(ZemoSim::SourceProblem::Kind)

class tst_AtSource : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before, and cleanup() after, each data row and not just each test.
    void init();
    void cleanup();

    void refusedModemArguments_data();
    void refusedModemArguments();
    void lineFaults_data();
    void lineFaults();
    void portThatComesLater();
    void portThatIsNoModem_data();
    void portThatIsNoModem();
    void modemThatStopsAnswering();
    void modemThatVanishesMidCommand();
    void reportModeReachesTheModem();
    void halfDbStepsReachTheRecords();
    void stopWhileACommandIsOut();
    void healthyModemStaysInStep();
    void firstPageAheadOfTheRest();
    void portProblems_data();
    void portProblems();

private:
    bool startSource();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyModem> m_modem;
    QString m_link;
};

void tst_AtSource::init()
{
    ZemoSim::reset();
    // Emptied before the callbacks are registered, so the record starts with this row's first
    // event.
    DeviceEvents::clear();
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(&DeviceEvents::record), 0);
    // Both callbacks write to the same record, so recordedText() shows the events of both as one
    // sequence, such as "6000 6014".
    QCOMPARE(ZEMO_DevSrv_RegisterDevInitEventCallback(&DeviceEvents::record), 0);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The name is part of the test: healthyModemStaysInStep() expects port number 2 and the name
    // ttyUSB2 from it.
    m_link = m_dir->filePath(QStringLiteral("ttyUSB2"));
    m_modem = std::make_unique<PtyModem>(m_link);
}

void tst_AtSource::cleanup()
{
    // The source stops while the terminal is still there, so taking the modem away afterwards is
    // not seen as a lost port.
    ZemoSim::stopSource();
    ZemoSim::reset();
    // Before the directory, because the modem's destructor removes its link from there.
    m_modem.reset();
    m_dir.reset();
}

// True means only that the argument was accepted. The port need not exist or be usable; what is
// wrong with it shows later in sourceProblem().
bool tst_AtSource::startSource()
{
    QString error;
    const bool ok = ZemoSim::useSource(QStringLiteral("at:") + m_link, &error);
    if (!ok)
        qWarning("%s", qPrintable(error));
    return ok;
}

// clang-format off
void tst_AtSource::refusedModemArguments_data()
{
    QTest::addColumn<QString>("modem");
    QTest::newRow("no port") << "at";
    QTest::newRow("empty port") << "at:";
    QTest::newRow("socket without a path") << "at:unix:";
}
// clang-format on

void tst_AtSource::refusedModemArguments()
{
    QFETCH(QString, modem);
    QString error;
    QVERIFY(!ZemoSim::useSource(modem, &error));
    // These arguments are refused at once, without trying a port, and the message has to show the
    // form that would be accepted.
    QVERIFY2(error.contains(QLatin1String("at:/dev/ttyUSB2")), qPrintable(error));
}

// clang-format off
void tst_AtSource::lineFaults_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QByteArray>("imei");
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("clean") << Reply(plainModem) << QByteArray("352748104829138") << QByteArray("ZM-2000");
    // The garbage holds line ends of its own, so it arrives as complete lines in front of the
    // answer and must not be taken for the IMEI or the model.
    QTest::newRow("garbage before every reply")
        << Reply([](const QByteArray &c) { return QByteArray("\x01\xfe#junk#\r\n\xff\r\n") + plainModem(c); })
        << QByteArray("352748104829138") << QByteArray("ZM-2000");
    QTest::newRow("NUL bytes inside a reply")
        << Reply([](const QByteArray &c) {
               QByteArray r = plainModem(c);
               // The length is given because a QByteArray made from the bare pointer would end at
               // the first NUL; the 1 taken off is the literal's own terminator.
               if (c == "AT+CGSN")
                   r = QByteArray(nulReply, sizeof nulReply - 1);
               return r;
           })
        << QByteArray("352748104829138") << QByteArray("ZM-2000");
    // An overlong reply costs only its own value: the name fails, while the IMEI is read and the
    // source still gets ready.
    QTest::newRow("model longer than a line may be")
        << Reply([](const QByteArray &c) {
               return c == "AT+CGMM" ? "\r\n" + QByteArray(100000, 'M') + "\r\n\r\nOK\r\n" : plainModem(c);
           })
        << QByteArray("352748104829138") << QByteArray("(failed)");
    QTest::newRow("echo left on")
        << Reply([](const QByteArray &c) { return c + "\r" + plainModem(c); })
        << QByteArray("352748104829138") << QByteArray("ZM-2000");
    // The report has the same prefix as the answer to AT+CREG?, and it stands around that answer
    // as well as all the others.
    QTest::newRow("registration reports between replies")
        << Reply([](const QByteArray &c) { return "\r\n+CREG: 1,\"1A2B\",\"01A3C5F7\"\r\n" + plainModem(c) + "\r\n+CEREG: 0\r\n"; })
        << QByteArray("352748104829138") << QByteArray("ZM-2000");
    // The reply ends in OK but holds no IMEI, so the value stays unknown and the start still
    // completes.
    QTest::newRow("garbage instead of the IMEI")
        << Reply([](const QByteArray &c) { return c == "AT+CGSN" ? QByteArray("\r\n\xff\xfe\r\n\r\nOK\r\n") : plainModem(c); })
        << QByteArray("(failed)") << QByteArray("ZM-2000");
}
// clang-format on

void tst_AtSource::lineFaults()
{
    QFETCH(Reply, reply);
    QFETCH(QByteArray, imei);
    QFETCH(QByteArray, name);
    // Set before the modem is plugged in, so the very first command already meets the fault.
    m_modem->reply = reply;
    QVERIFY(m_modem->plug());
    QVERIFY(startSource());
    QTRY_VERIFY_WITH_TIMEOUT(ZemoSim::waitUntilReady(0), 10000); // the modem here answers from this thread
    // The record is compared once below and not polled, so the device thread is waited for first.
    ZemoSim::waitForDeviceThread();
    QCOMPARE(DeviceEvents::recordedText(), QStringLiteral("6000 6014"));
    // The double colon reaches the helper function, which the local variable of the same name
    // hides.
    QCOMPARE(::imei(), imei);
    QCOMPARE(deviceName(), name);
    int status = 0;
    QCOMPARE(ZEMO_DevSrv_GetDevStatus(&status), 0);
    QCOMPARE(status, 3);
}

void tst_AtSource::portThatComesLater()
{
    // Started with no link in place. The source is not restarted after plug(), so it has to find
    // the port by itself.
    QVERIFY(startSource());
    // Gives the source time to try the port, so the checks below do not pass merely because
    // nothing has happened yet.
    QTest::qWait(300);
    QVERIFY(!ZemoSim::waitUntilReady(0));
    QCOMPARE(::imei(), QByteArray("(failed)"));
    QVERIFY(m_modem->plug());
    QTRY_VERIFY_WITH_TIMEOUT(ZemoSim::waitUntilReady(0), 10000); // the modem here answers from this thread
    QCOMPARE(::imei(), QByteArray("352748104829138"));
}

// clang-format off
void tst_AtSource::portThatIsNoModem_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::newRow("silent") << Reply([](const QByteArray &) { return QByteArray(); });
    // Lines keep coming but neither OK nor ERROR does, so being talkative must not count as
    // answering.
    QTest::newRow("talks, never a final result") << Reply([](const QByteArray &) { return QByteArray("\r\nhello\r\n"); });
    QTest::newRow("a GPS port") << Reply([](const QByteArray &) {
        return QByteArray("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n");
    });
}
// clang-format on

void tst_AtSource::portThatIsNoModem()
{
    QFETCH(Reply, reply);
    m_modem->reply = reply;
    QVERIFY(m_modem->plug());
    QVERIFY(startSource());
    // ATE0 opens a session: healthyModemStaysInStep() sees it just once. A second one shows that
    // the first attempt was given up and a new one begun.
    QTRY_VERIFY_WITH_TIMEOUT(m_modem->commands.count("ATE0") >= 2, 10000); // timed out, reopened, tried again
    ZemoSim::waitForDeviceThread();
    // Not even 6000 is reported for a port that never answered.
    QCOMPARE(DeviceEvents::recordedText(), QString());
    QVERIFY(!ZemoSim::waitUntilReady(0));
    QCOMPARE(::imei(), QByteArray("(failed)"));
    QVERIFY2(ZemoSim::sourceProblem().detail.endsWith(QLatin1String(" does not answer")),
             qPrintable(ZemoSim::sourceProblem().detail));
}

void tst_AtSource::modemThatStopsAnswering()
{
    bool mute = false;
    // The lambda reads the flag at each command, so the test can silence the modem and bring it
    // back without touching the terminal.
    m_modem->onCommand = [&mute](const QByteArray &) { return !mute; };
    QVERIFY(m_modem->plug());
    QVERIFY(startSource());
    QTRY_VERIFY_WITH_TIMEOUT(ZemoSim::waitUntilReady(0), 10000); // the modem here answers from this thread
    mute = true;
    // Here the port stays and only the answers stop, which gives 6603;
    // modemThatVanishesMidCommand() gets 6601 for a port that goes away.
    QTRY_VERIFY_WITH_TIMEOUT(DeviceEvents::recordedText() == QLatin1String("6000 6014 6603"), 10000);
    // A value read earlier must not be served once the modem is silent.
    QCOMPARE(::imei(), QByteArray("(failed)"));
    QVERIFY2(ZemoSim::sourceProblem().detail.endsWith(QLatin1String(" does not answer")),
             qPrintable(ZemoSim::sourceProblem().detail));
    QCOMPARE(ZemoSim::sourceProblem().kind, ZemoSim::SourceProblem::Kind::NotAnswering);
    QVERIFY(!ZemoSim::sourceProblem().permanent()); // a modem that comes back is read again
    mute = false;
    // The whole start sequence comes again: after a silence the modem is read anew and not simply
    // resumed.
    QTRY_COMPARE_WITH_TIMEOUT(DeviceEvents::recordedText(), QStringLiteral("6000 6014 6603 6000 6014"), 10000);
    QCOMPARE(::imei(), QByteArray("352748104829138"));
    QVERIFY(ZemoSim::sourceProblem().isNone());
}

void tst_AtSource::modemThatVanishesMidCommand()
{
    int csq = 0;
    PtyModem *modem = m_modem.get();
    m_modem->onCommand = [&csq, modem](const QByteArray &command) {
        // The first AT+CSQ is answered so that the start can finish. The test for exactly 2 pulls
        // the modem once: after it is plugged in again the count is 3 or more.
        if (command == "AT+CSQ" && ++csq == 2) {
            modem->unplug(); // in the middle of the second pass, with the command out
            return false;
        }
        return true;
    };
    QVERIFY(m_modem->plug());
    QVERIFY(startSource());
    QTRY_VERIFY_WITH_TIMEOUT(DeviceEvents::recordedText() == QLatin1String("6000 6014 6601"), 10000);
    QCOMPARE(::imei(), QByteArray("(failed)"));
    // A new terminal under the same link name, with the source still running.
    QVERIFY(m_modem->plug());
    QTRY_VERIFY_WITH_TIMEOUT(ZemoSim::waitUntilReady(0), 10000); // the modem here answers from this thread
    ZemoSim::waitForDeviceThread();
    QCOMPARE(DeviceEvents::recordedText(), QStringLiteral("6000 6014 6601 6000 6014"));
    QCOMPARE(::imei(), QByteArray("352748104829138"));
}

void tst_AtSource::reportModeReachesTheModem()
{
    int creg = 2;
    m_modem->reply = [&creg](const QByteArray &command) {
        // "AT+CREG=" has eight characters, so mid(8) is the number: AT+CREG=1 gives 1.
        if (command.startsWith("AT+CREG="))
            creg = command.mid(8).toInt();
        if (command == "AT+CREG?")
            return creg == 2 ? plainModem(command) : "\r\n+CREG: " + QByteArray::number(creg) + ",1\r\n\r\nOK\r\n";
        return plainModem(command);
    };
    QVERIFY(m_modem->plug());
    QVERIFY(startSource());
    QTRY_VERIFY_WITH_TIMEOUT(ZemoSim::waitUntilReady(0), 10000); // the modem here answers from this thread
    // The source sets mode 2 by itself at the start, before anyone calls the setter.
    QVERIFY(m_modem->commands.contains("AT+CREG=2"));

    QCOMPARE(ZEMO_NetSrv_SetCSRegReport(1), 0);
    // The setter's return of 0 does not show that the command has gone out, so the modem's own
    // record is polled for it.
    QTRY_VERIFY_WITH_TIMEOUT(m_modem->commands.contains("AT+CREG=1"), 5000);
    ZEMO_REG_STATE state;
    // The comma expression clears the structure before each attempt, so the empty area code must
    // come from this call and not from leftovers. It holds once a later pass has read "+CREG:
    // 1,1".
    QTRY_VERIFY_WITH_TIMEOUT((std::memset(&state, 0, sizeof state), ZEMO_NetSrv_GetCSRegState(&state) == 0
                                                                        && state.iReportMode == 1
                                                                        && state.szLac[0] == '\0'),
                             5000);
    QCOMPARE(state.iStatus, 1);
}

// +CESQ's half-dB steps through the port and the C records: the NR record in tenths of a dB,
// exact; the older LTE record in whole dB by the whole-unit rule.
void tst_AtSource::halfDbStepsReachTheRecords()
{
    m_modem->reply = [](const QByteArray &command) {
        if (command == "AT+CESQ")
            return QByteArray("\r\n+CESQ: 99,99,255,255,3,54,50,70,80\r\n\r\nOK\r\n");
        if (command == "AT+COPS?")
            return QByteArray("\r\n+COPS: 0,0,\"Meridian Mobile\",13\r\n\r\nOK\r\n");
        return plainModem(command);
    };
    QVERIFY(m_modem->plug());
    QVERIFY(startSource());
    QTRY_VERIFY_WITH_TIMEOUT(ZemoSim::waitUntilReady(0), 10000); // the modem here answers from this thread
    ZEMO_NR_SIGNAL_QUALITY nr{};
    QTRY_VERIFY_WITH_TIMEOUT(ZEMO_NetSrv_GetNrSignalQuality(&nr) == 0, 5000);
    QCOMPARE(nr.uValid, uint32_t(ZEMO_NR_SIGNAL_RSRP | ZEMO_NR_SIGNAL_RSRQ | ZEMO_NR_SIGNAL_SINR));
    QCOMPARE(int(nr.sRsrq), -185); // index 50: -18.5 <= SS-RSRQ < -18
    QCOMPARE(int(nr.sSinr), 165);  // index 80: 16.5 <= SS-SINR < 17
    QCOMPARE(int(nr.sRsrp), -870); // index 70: -87 <= SS-RSRP < -86
    ZEMO_LTE_SIGNAL_QUALITY lte{};
    QCOMPARE(ZEMO_NetSrv_GetLteSignalQuality(&lte), 0);
    QCOMPARE(int(lte.sRsrq), -18); // index 3: -18.5 dB, floor(x + 0.5)
    QCOMPARE(int(lte.sRsrp), -87);
}

void tst_AtSource::stopWhileACommandIsOut()
{
    // Only AT+CGMM stays unanswered, so the source is caught in the middle of the identity
    // commands.
    m_modem->onCommand = [](const QByteArray &command) { return command != "AT+CGMM"; };
    QVERIFY(m_modem->plug());
    QVERIFY(startSource());
    QTRY_VERIFY_WITH_TIMEOUT(m_modem->commands.contains("AT+CGMM"), 10000);
    ZemoSim::stopSource();
    ZemoSim::waitForDeviceThread();
    const QString before = DeviceEvents::recordedText();
    // The modem had answered, hence 6000, but its identity was not complete, so 6014 is not there.
    QCOMPARE(before, QStringLiteral("6000"));
    // Time for a late event to turn up; none may be reported once the source is stopped.
    QTest::qWait(300);
    QCOMPARE(DeviceEvents::recordedText(), before);
}

// Pass after pass, nothing is dropped and nothing is reopened: the modem is read once.
void tst_AtSource::healthyModemStaysInStep()
{
    m_modem->reply = [](const QByteArray &c) { return c + "\r" + plainModem(c); }; // echo left on
    QVERIFY(m_modem->plug());
    QVERIFY(startSource());
    QTRY_VERIFY_WITH_TIMEOUT(ZemoSim::waitUntilReady(0), 10000); // the modem here answers from this thread
    // AT+CPIN? serves as the pass counter. The count is taken after the start, so three more mean
    // passes beyond the first.
    const int passes = int(m_modem->commands.count("AT+CPIN?"));
    QTRY_VERIFY_WITH_TIMEOUT(m_modem->commands.count("AT+CPIN?") >= passes + 3, 10000);
    ZemoSim::waitForDeviceThread();
    QCOMPARE(DeviceEvents::recordedText(), QStringLiteral("6000 6014"));
    // One ATE0 means the port was opened once, and one AT+CGMI that the full identity was not read
    // again.
    QCOMPARE(m_modem->commands.count("ATE0"), 1);
    QCOMPARE(m_modem->commands.count("AT+CGMI"), 1);
    QVERIFY(m_modem->commands.count("AT+CGSN") >= 3); // the identity check, once a pass
    ZEMO_PORT_INFO port;
    std::memset(&port, 0, sizeof port);
    QCOMPARE(ZEMO_DevSrv_GetPortInfo(ZEMO_PORT_APPLICATION, &port), 0);
    // Number and name come from the link the source was given, not from the pseudo-terminal behind
    // it.
    QCOMPARE(port.iPortNumber, 2);
    QCOMPARE(QByteArray(port.szPort), QByteArray("ttyUSB2"));
}

// The window's first page is published as soon as its commands are answered, while the rest
// of the modem is still being read; 6014 and the device status 3 still wait for the whole.
void tst_AtSource::firstPageAheadOfTheRest()
{
    // The reply to the first command after the first page's is held back until the test lets it go.
    QByteArrayList held;
    m_modem->onCommand = [&held](const QByteArray &command) {
        if (!held.isEmpty() || command != "AT+CREG=2")
            return true;
        held.append(command);
        return false;
    };
    QVERIFY(m_modem->plug());
    QVERIFY(startSource());
    QTRY_VERIFY_WITH_TIMEOUT(!held.isEmpty(), 10000); // the modem here answers from this thread
    QTRY_VERIFY_WITH_TIMEOUT(ZemoSim::firstPageRead(), 2000);
    QVERIFY(!ZemoSim::waitUntilReady(0));
    const QByteArrayList firstPage{"ATE0",    "AT",      "AT+CMEE=1", "AT+CSCS=\"IRA\"", "AT+CGSN",
                                   "AT+CGMI", "AT+CGMM", "AT+CGMR",   "AT+GCAP",         "AT+CREG=2"};
    QCOMPARE(m_modem->commands, firstPage);
    QCOMPARE(::imei(), QByteArray("352748104829138"));
    QCOMPARE(deviceName(), QByteArray("ZM-2000"));
    int type = -1;
    QCOMPARE(ZEMO_DevSrv_GetProductType(&type), 0);
    QCOMPARE(type, 0);
    // Nothing of the later pages, and not "read whole".
    int status = 0;
    QCOMPARE(ZEMO_DevSrv_GetDevStatus(&status), 1);
    ZEMO_RSSI_INFO rssi;
    std::memset(&rssi, 0, sizeof rssi);
    QCOMPARE(ZEMO_NetSrv_GetRowRSSI(&rssi), 1);
    ZemoSim::waitForDeviceThread();
    QCOMPARE(DeviceEvents::recordedText(), QStringLiteral("6000"));

    m_modem->answer(held.first());
    QTRY_VERIFY_WITH_TIMEOUT(ZemoSim::waitUntilReady(0), 10000);
    ZemoSim::waitForDeviceThread();
    QCOMPARE(DeviceEvents::recordedText(), QStringLiteral("6000 6014"));
    QCOMPARE(ZEMO_DevSrv_GetDevStatus(&status), 0);
    QCOMPARE(status, 3);
    QCOMPARE(ZEMO_NetSrv_GetRowRSSI(&rssi), 0);
    QVERIFY(ZemoSim::firstPageRead());
    // A modem that goes away takes its first page along.
    m_modem->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!ZemoSim::firstPageRead(), 10000);
    QCOMPARE(::imei(), QByteArray("(failed)"));
}

using Kind = ZemoSim::SourceProblem::Kind;

// clang-format off
void tst_AtSource::portProblems_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("permanent");
    QTest::addColumn<QString>("reason");
    // The only row that is not permanent: a port that is not there may still come, as
    // portThatComesLater() shows.
    QTest::newRow("missing") << "missing" << Kind::PortMissing << false << "no such port";
    QTest::newRow("regular file") << "regular file" << Kind::NotSerialPort << true << "not a serial port";
    QTest::newRow("FIFO") << "FIFO" << Kind::NotSerialPort << true << "not a serial port";
    QTest::newRow("terminal nobody may open") << "no permission" << Kind::PermissionDenied << true << "permission denied";
    QTest::newRow("held by another program") << "busy" << Kind::PortBusy << true << "in use by another program";
}
// clang-format on

void tst_AtSource::portProblems()
{
    QFETCH(QString, port);
    QFETCH(Kind, kind);
    QFETCH(bool, permanent);
    QFETCH(QString, reason);

    std::unique_ptr<OrdinaryUser> user;
    QProcess holder;
    // Runs on every way out, a failed check or a skip included, so the other program does not
    // outlive the row. Declared after holder, it is destroyed first and still finds the process
    // object alive.
    const auto stopHolder = qScopeGuard([&holder] {
        if (holder.state() != QProcess::NotRunning) {
            holder.terminate(); // by its own process id; it lets go of the port and its lock
            if (!holder.waitForFinished(5000)) {
                holder.kill();
                holder.waitForFinished(5000);
            }
        }
    });
    // The "missing" row has no branch, since without plug() nothing exists under the link's name.
    if (port == QLatin1String("regular file")) {
        // The content looks like a modem's talk, so the file has to be refused for what it is and
        // not for what it says. It is closed, and so written out, at the end of this block, before
        // the source starts.
        QFile file(m_link);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("AT\r\nOK\r\n");
    } else if (port == QLatin1String("FIFO")) {
        const QString error = makeNode(m_link, QStringLiteral("FIFO"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } else if (port == QLatin1String("no permission")) {
        // Plugged in before the change of user, so that the terminal belongs to the first user and
        // not to the one who is to be refused.
        QVERIFY(m_modem->plug());
        user = std::make_unique<OrdinaryUser>(); // the terminal is root's, mode 620
        QVERIFY2(user->isActive(), qPrintable(user->error()));
        // AT_EACCESS asks for the effective user, the one that counts when a port is opened; a
        // plain access() would test the real user.
        if (::faccessat(AT_FDCWD, QFile::encodeName(m_modem->slavePath()).constData(), R_OK | W_OK, AT_EACCESS) == 0)
            QSKIP("this user may open its own terminal: run as root to act as nobody");
    } else if (port == QLatin1String("busy")) {
        QVERIFY(m_modem->plug());
        // Another program reading the same modem holds the port (its lock, and it exclusively).
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Lets the program run where there is no display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        holder.setProcessEnvironment(environment);
        holder.start(buildBaseDir() + QStringLiteral("/bin/diagnosis-host"),
                     {QStringLiteral("--modem"), QStringLiteral("at:") + m_link, QStringLiteral("--signal-log"),
                      QStringLiteral("-"), QStringLiteral("--duration"), QStringLiteral("60")});
        QVERIFY(holder.waitForStarted(5000));
        // Its first AT+CPIN? shows that the other program has the port. Without this wait the
        // source below could open it first.
        QTRY_VERIFY_WITH_TIMEOUT(m_modem->commands.contains("AT+CPIN?"), 10000); // it reads the modem
    }
    QVERIFY(startSource());
    QTRY_VERIFY_WITH_TIMEOUT(ZemoSim::sourceProblem().kind != Kind::None, 5000);
    // One copy is taken so that all the checks look at the same problem, even if the source tries
    // again meanwhile.
    const ZemoSim::SourceProblem problem = ZemoSim::sourceProblem();
    QCOMPARE(problem.kind, kind);
    QCOMPARE(problem.permanent(), permanent);
    QCOMPARE(problem.subject, m_link);
    // arg() with both texts at once fills the places in a single pass, so a percent sign in the
    // path is not taken for a placeholder.
    QCOMPARE(problem.detail, QStringLiteral("cannot open the modem's AT port %1: %2").arg(m_link, reason));
    ZemoSim::stopSource();
    user.reset();
    ZemoSim::waitForDeviceThread();
    // A port that could not be opened leaves no device event; it shows in sourceProblem() alone.
    QCOMPARE(DeviceEvents::recordedText(), QString());
}

QTEST_GUILESS_MAIN(tst_AtSource)
#include "tst_atsource.moc"
