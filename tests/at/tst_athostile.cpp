// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The AT source against a modem that behaves badly on purpose, played by this test on a real
// pseudo-terminal or a Unix socket and read through the device library: whatever the attack,
// every value the library gives is the modem's true one or unknown, never another's.

#include <DeviceEvents.h>
#include <TestFiles.h>
#include <ZemoSdk.h>
#include <ZemoSimulator.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <termios.h>
#include <unistd.h>

namespace {

// Plays a modem on a pseudo-terminal or a Unix socket and compares what the device library reports
// with what that modem truly said. A command arrives in HostilePeer::take(), is answered by the
// test's reply function or by truth(), and goes out through send(); libraryValues() and
// wrongValues() then judge the outcome. The peer runs on the test's own thread, so it answers only
// while the event loop turns, and tests wait with QTRY macros or qWait() instead of blocking. A
// test sets up the peer's behaviour, starts the peer and then the source; cleanup() takes them
// down in reverse.
enum class Transport { Pty, Socket };

// The modem's true identity, as the peer gives it when it behaves.
struct Identity
{
    QByteArray manufacturer = "GENERIC";
    QByteArray model = "ZM-2000";
    QByteArray revision = "WM2201_V1.0.7B12";
    QByteArray imei = "352748104829138";
    QByteArray imsi = "001010123456789";
};

// The default identity, which a new peer also starts with.
const Identity firstModem;
// Every field differs from the first modem's, so a single value left over from it shows up in the
// comparison.
const Identity secondModem{"OTHERCO", "XT-9", "XT9_R2.1", "490154203237518", "001019876543210"};

// A modem behind a port the test owns. reply() gives the bytes for a command (n: how often it
// came); the truthful answer is truth(command).
class HostilePeer : public QObject
{
public:
    HostilePeer(Transport transport, const QString &path)
        : m_transport(transport)
        , m_path(path)
    {
        // The terminal is polled by a timer, which start() sets going for a Pty alone; a socket
        // announces its data by a signal.
        m_poll.setInterval(1);
        connect(&m_poll, &QTimer::timeout, this, &HostilePeer::pollPty);
    }
    ~HostilePeer() override { stop(); }

    QString modemArgument() const
    {
        // Gives for example at:/dir/ttyACM3 for a terminal and at:unix:/dir/modem.sock for a
        // socket.
        return QStringLiteral("at:") + (m_transport == Transport::Socket ? QStringLiteral("unix:") : QString())
               + m_path;
    }

    bool start()
    {
        if (m_transport == Transport::Socket) {
            connect(&m_server, &QLocalServer::newConnection, this, [this] {
                // One signal may stand for several waiting connections, so all are fetched and the
                // last becomes the client.
                while (QLocalSocket *next = m_server.nextPendingConnection()) {
                    if (m_client)
                        m_client->deleteLater();
                    // The newest connection replaces the one before. From here on send() writes to
                    // it, even when the bytes belong to a command that came over the old one.
                    m_client = next;
                    ++connections;
                    connect(next, &QLocalSocket::readyRead, this, [this, next] {
                        // A replaced socket lives until its deferred deletion and may still signal
                        // data; its bytes must not mix with the new client's.
                        if (next == m_client)
                            take(next->readAll());
                    });
                }
            });
            return m_server.listen(m_path);
        }
        // pollPty() reads until nothing is left, so this descriptor has to be non-blocking, or the
        // test thread would hang in the read.
        m_master = openModemTerminal(m_path);
        if (m_master < 0)
            return false;
        m_poll.start();
        return true;
    }

    void stop()
    {
        // The timer stops before the descriptor is closed, so no poll reads a closed one. Setting
        // m_master to -1 lets stop() run again without closing twice.
        m_poll.stop();
        m_server.close();
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
        QFile::remove(m_path);
    }

    // The truthful answer of the modem whose identity is current.
    QByteArray truth(const QByteArray &command)
    {
        // Frames a line as a full reply: ZM-2000 becomes CR LF ZM-2000 CR LF, CR LF OK CR LF.
        const auto info = [](const QByteArray &line) { return "\r\n" + line + "\r\n\r\nOK\r\n"; };
        if (command == "AT+CGMI")
            return info(identity.manufacturer);
        if (command == "AT+CGMM")
            return info(identity.model);
        if (command == "AT+CGMR")
            return info(identity.revision);
        if (command == "AT+CGSN")
            return info(identity.imei);
        if (command == "AT+CIMI")
            return info(identity.imsi);
        if (command == "AT+GCAP")
            return info("+GCAP: +CGSM,+DS");
        // The pin is read at each question, so a test can change the SIM's state while the source
        // is running.
        if (command == "AT+CPIN?")
            return info("+CPIN: " + pin);
        if (command == "AT+CSQ")
            return info("+CSQ: 18,99");
        if (command == "AT+CREG?")
            return info("+CREG: 2,1,\"1A2B\",\"01A3C5F7\",2");
        if (command == "AT+CNUM")
            return info("+CNUM: \"Own\",\"+15551234567\",145");
        if (command == "AT+CGPADDR")
            return info("+CGPADDR: 1,\"10.1.2.3\"");
        // The name depends on the format set last: 0 gives the long name, which trueValues()
        // expects, anything else the short one.
        if (command == "AT+COPS?")
            return info(m_copsFormat == 0 ? "+COPS: 0,0,\"Meridian Mobile\",2" : "+COPS: 0,1,\"Meridian\",2");
        // The prefix is 10 characters long, so mid(10) of AT+COPS=3,0 is "0". There is no return
        // here: the command goes on to the rule for '=' below and gets its OK.
        if (command.startsWith("AT+COPS=3,"))
            m_copsFormat = command.mid(10).toInt();
        // Any setting is accepted without effect. AT+CRSM also contains '=' but is a request for
        // data, so it ends in ERROR like an unknown command. The known commands have to be tested
        // before this line.
        if (command.startsWith("ATE") || command == "AT" || (command.contains('=') && !command.startsWith("AT+CRSM")))
            return "\r\nOK\r\n";
        return "\r\nERROR\r\n";
    }

    void send(const QByteArray &bytes)
    {
        if (m_transport == Transport::Socket) {
            // Without a client the bytes are dropped, as nobody is there to receive them.
            if (m_client) {
                m_client->write(bytes);
                m_client->flush();
            }
        } else {
            // New bytes queue behind those the terminal has not taken yet, which keeps replies in
            // order.
            m_out.append(bytes);
            flushPty();
        }
    }

    // Left empty, the peer answers truthfully. It is called for each command with n starting at 1,
    // and an empty result sends nothing, which is how a test withholds or delays an answer.
    std::function<QByteArray(const QByteArray &command, int n)> reply;
    Identity identity = firstModem;
    QByteArray pin = "READY";
    // The log of commands in order of arrival. Tests count AT+CPIN? in it to measure how many
    // passes the source has made.
    QByteArrayList commands;
    int connections = 0;

private:
    void take(const QByteArray &bytes)
    {
        m_pending.append(bytes);
        int end;
        // A command ends at CR, and an unfinished one waits in m_pending for the next bytes. If
        // the sender adds LF, it stays at the front of the next command and trimmed() removes it.
        while ((end = m_pending.indexOf('\r')) >= 0) {
            const QByteArray command = m_pending.left(end).trimmed();
            m_pending.remove(0, end + 1);
            if (command.isEmpty())
                continue;
            // Logged before the reply is made, so the first occurrence counts as 1 and the very
            // first command sees a log of size 1. The attacks below rely on both.
            commands.append(command);
            send(reply ? reply(command, int(commands.count(command))) : truth(command));
        }
    }

    void pollPty()
    {
        char buffer[512];
        QByteArray in;
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            // Zero and errors both end the reading, including the error for no data at the moment;
            // the next poll tries again.
            if (n <= 0)
                break;
            in.append(buffer, int(n));
        }
        if (!in.isEmpty())
            take(in);
        // Run at every tick, with or without input, so the rest of a long reply goes out once the
        // reader has made room.
        flushPty();
    }

    void flushPty()
    {
        while (!m_out.isEmpty() && m_master >= 0) {
            // A write may take just a part. Those bytes are removed from the front and the loop
            // goes on with the remainder.
            const ssize_t n = ::write(m_master, m_out.constData(), size_t(m_out.size()));
            if (n <= 0)
                break; // the terminal is full: the rest goes at the next poll
            m_out.remove(0, int(n));
        }
    }

    Transport m_transport;
    QString m_path;
    QLocalServer m_server;
    // Owned by m_server, whose child each accepted socket is; it is null until the first
    // connection.
    QLocalSocket *m_client = nullptr;
    int m_master = -1;
    QTimer m_poll;
    QByteArray m_pending;
    QByteArray m_out;
    // Kept between commands, because the format is set by one command and used by a later one.
    int m_copsFormat = 0;
};

const QByteArray unknown("(unknown)");

QByteArray text(const char *buffer)
{
    // The length ends at the first NUL, or at 256 if there is none, so a full buffer without a
    // terminator is not read past its end.
    return QByteArray(buffer, int(qstrnlen(buffer, 256)));
}

// What the library says, by row name; "(unknown)" where it has nothing.
QMap<QString, QByteArray> libraryValues()
{
    QMap<QString, QByteArray> v;
    char buffer[256];
    // The library call is written as the argument, so it has filled the buffer before this body
    // reads it. A call that succeeds with an empty text gives an empty value and not "(unknown)",
    // and wrongValues() reports that as wrong.
    const auto take = [&](const char *name, int result) {
        v.insert(QLatin1String(name), result == 0 ? text(buffer) : unknown);
    };
    // Cleared before each call, so that text of the previous value cannot be mistaken for this
    // one.
    std::memset(buffer, 0, sizeof buffer);
    take("IMEI", ZEMO_DevSrv_GetImeiInfo(buffer));
    std::memset(buffer, 0, sizeof buffer);
    take("manufacturer", ZEMO_DevSrv_GetCustomizeName(buffer));
    std::memset(buffer, 0, sizeof buffer);
    take("model", ZEMO_DevSrv_GetDeviceName(buffer));
    std::memset(buffer, 0, sizeof buffer);
    take("IMSI", ZEMO_DevSrv_GetImsiInfo(buffer));
    ZEMO_FIRMWARE_INFO firmware;
    std::memset(&firmware, 0, sizeof firmware);
    v.insert(QStringLiteral("firmware"),
             ZEMO_DevSrv_GetFirmwareVersion(&firmware) == 0 ? text(firmware.szFirmwareVersion) : unknown);
    ZEMO_USER_NUM_ITEM number;
    std::memset(&number, 0, sizeof number);
    v.insert(QStringLiteral("own number"),
             ZEMO_DevSrv_ReadUserNumItem(1, &number) == 0 ? text(number.szNumber) : unknown);
    ZEMO_REG_STATE reg;
    std::memset(&reg, 0, sizeof reg);
    const bool registered = ZEMO_NetSrv_GetCSRegState(&reg) == 0;
    // Registration can be known without a place, so an empty field counts as unknown here even
    // though the call succeeded. The operator's name is treated the same way.
    v.insert(QStringLiteral("LAC"), registered && reg.szLac[0] ? text(reg.szLac) : unknown);
    v.insert(QStringLiteral("cell"), registered && reg.szCellId[0] ? text(reg.szCellId) : unknown);
    int mode = 0;
    ZEMO_PLMN_INFO plmn;
    std::memset(&plmn, 0, sizeof plmn);
    v.insert(QStringLiteral("operator"),
             ZEMO_NetSrv_GetCurPlmn(&mode, &plmn) == 0 && plmn.szLongName[0] ? text(plmn.szLongName) : unknown);
    std::memset(buffer, 0, sizeof buffer);
    take("IP address", ZEMO_NetSrv_GetIPAddress("", "", buffer, sizeof buffer));
    return v;
}

QMap<QString, QByteArray> trueValues(const Identity &identity)
{
    // The keys must match those of libraryValues(). The identity's five rows change with the
    // modem; the other five repeat the fixed lines of truth().
    return {{"IMEI", identity.imei},
            {"manufacturer", identity.manufacturer},
            {"model", identity.model},
            {"IMSI", identity.imsi},
            {"firmware", identity.revision},
            {"own number", "+15551234567"},
            {"LAC", "1A2B"},
            {"cell", "01A3C5F7"},
            {"operator", "Meridian Mobile"},
            {"IP address", "10.1.2.3"}};
}

// Every value true or unknown; the rows named in known must be true.
QString wrongValues(const QMap<QString, QByteArray> &shown, const QMap<QString, QByteArray> &truth,
                    const QStringList &known)
{
    QStringList wrong;
    for (auto it = truth.cbegin(); it != truth.cend(); ++it) {
        // A key the library side lacks gives an empty value, which is neither true nor unknown and
        // so is reported.
        const QByteArray value = shown.value(it.key());
        // With the IMEI at "(unknown)" the row passes unless known lists it; a different number
        // fails in either case.
        if (value != it.value() && (value != unknown || known.contains(it.key())))
            wrong.append(QStringLiteral("%1 \"%2\" (true: \"%3\")")
                             .arg(it.key(), QString::fromLatin1(value.toPercentEncoding(" +.,-_()")),
                                  QString::fromLatin1(it.value())));
    }
    // Empty when everything is right, which is what the tests check.
    return wrong.join(QStringLiteral("; "));
}

using Attack = std::function<void(HostilePeer *peer)>;

QByteArray ringed(HostilePeer *peer, const QByteArray &command)
{
    QByteArray reply = peer->truth(command);
    // These five replies carry no prefix, so a RING between their lines could be taken for the
    // value itself.
    static const QByteArrayList identities = {"AT+CGMI", "AT+CGMM", "AT+CGMR", "AT+CGSN", "AT+CIMI"};
    if (identities.contains(command))
        reply = "\r\nRING\r\n" + reply.left(reply.indexOf("\r\nOK")) + "\r\n\r\nRING\r\n\r\nOK\r\n";
    return reply;
}

// Bytes of every value, CR and LF among them, the same in every run.
QByteArray garbage(int size)
{
    QByteArray bytes(size, '\0');
    // The fixed start value makes a failure repeatable. The state is unsigned, so its overflow
    // wraps by definition.
    quint32 state = 12345;
    for (char &c : bytes) {
        state = state * 1103515245u + 12345u;
        // Taken from the middle of the state, since the lowest bits of such a generator repeat
        // after very few steps.
        c = char(state >> 16);
    }
    return bytes;
}

} // namespace

// Lets both types be used as columns of test data.
Q_DECLARE_METATYPE(Attack)
Q_DECLARE_METATYPE(Transport)

class tst_AtHostile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void valuesTrueOrUnknown_data();
    void valuesTrueOrUnknown();
    void registrationReportFlood_data();
    void registrationReportFlood();
    void anotherModemBehindThePort_data();
    void anotherModemBehindThePort();
    void swappedDuringTheFirstPass_data();
    void swappedDuringTheFirstPass();
    void registrationReportStartsARead();
    void identityReadWhenThePinTurnsReady();

private:
    bool startSource();
    QString path(Transport transport) const
    {
        return m_dir->filePath(transport == Transport::Pty ? QStringLiteral("ttyACM3") : QStringLiteral("modem.sock"));
    }

    // Declared before the peer, so it outlives it: stop() removes a file inside this directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostilePeer> m_peer;
};

void tst_AtHostile::init()
{
    ZemoSim::reset();
    DeviceEvents::clear();
    // Both kinds of callback go to one recorder, so its text shows the order of events across
    // them.
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(&DeviceEvents::record), 0);
    QCOMPARE(ZEMO_DevSrv_RegisterDevInitEventCallback(&DeviceEvents::record), 0);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_AtHostile::cleanup()
{
    // The source is stopped while its port still exists; after that the peer goes, and the
    // directory last.
    ZemoSim::stopSource();
    ZemoSim::reset();
    m_peer.reset();
    m_dir.reset();
}

bool tst_AtHostile::startSource()
{
    QString error;
    const bool ok = ZemoSim::useSource(m_peer->modemArgument(), &error);
    // The reason is printed here because the caller's QVERIFY would show no more than a false.
    if (!ok)
        qWarning("%s", qPrintable(error));
    return ok;
}

// clang-format off
void tst_AtHostile::valuesTrueOrUnknown_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<Attack>("attack");
    QTest::addColumn<QStringList>("known"); // what must be read nevertheless

    const QStringList all = trueValues(firstModem).keys();
    // Builds an attack that falsifies one command and leaves the others truthful. The command and
    // line are captured by value, since the attack runs long after this function has returned; the
    // peer's pointer is held by the peer's own reply and does not outlive it.
    const auto replace = [](const QByteArray &command, const QByteArray &line) {
        return Attack([command, line](HostilePeer *peer) {
            peer->reply = [peer, command, line](const QByteArray &c, int) {
                return c == command ? "\r\n" + line + "\r\n\r\nOK\r\n" : peer->truth(c);
            };
        });
    };

    // An empty attack leaves reply unset, so these two rows show that every value can be read over
    // both transports.
    QTest::newRow("behaving, pty") << Transport::Pty << Attack() << all;
    QTest::newRow("behaving, socket") << Transport::Socket << Attack() << all;
    QTest::newRow("RING inside identity replies") << Transport::Pty << Attack([](HostilePeer *peer) {
        peer->reply = [peer](const QByteArray &c, int) { return ringed(peer, c); };
    }) << all;
    // The noise may spoil any reply, so no row is required. What remains checked is that nothing
    // in it passes for a value.
    QTest::newRow("binary garbage between replies") << Transport::Socket << Attack([](HostilePeer *peer) {
        peer->reply = [peer](const QByteArray &c, int) {
            // After the reply, so that it lands while the next command is out.
            QTimer::singleShot(2, peer, [peer] { peer->send(garbage(4096)); });
            return peer->truth(c);
        };
    }) << QStringList();
    // The true reply begins with a line end, which closes the line of 10240 letters. The IMEI then
    // stands on a line of its own.
    QTest::newRow("overlong line before the IMEI") << Transport::Pty << Attack([](HostilePeer *peer) {
        peer->reply = [peer](const QByteArray &c, int) {
            return c == "AT+CGSN" ? "\r\n" + QByteArray(10240, 'A') + peer->truth(c) : peer->truth(c);
        };
    }) << QStringList();
    QTest::newRow("surrogate in the revision") << Transport::Socket << replace("AT+CGMR", "HX1\xed\xa0\x80REV") << QStringList();
    // The literal is split because the digits of 2000 are hexadecimal and would otherwise be read
    // as part of the escape.
    QTest::newRow("overlong 3-byte form in the model") << Transport::Pty << replace("AT+CGMM", "ZM\xe0\x80\xaf" "2000") << QStringList();
    QTest::newRow("overlong 4-byte form in the maker") << Transport::Socket << replace("AT+CGMI", "GEN\xf0\x8f\xbf\xbf") << QStringList();
    QTest::newRow("above U+10FFFF in the revision") << Transport::Pty << replace("AT+CGMR", "HX1\xf4\x90\x80\x80REV") << QStringList();
    // Each quote left open runs on to the next one, so a lax parser would read a number such as
    // +15551234567,145, with the following field in it. The IMEI and the model are answered
    // properly and must still be read.
    QTest::newRow("unbalanced quotes") << Transport::Socket << Attack([](HostilePeer *peer) {
        peer->reply = [peer](const QByteArray &c, int) -> QByteArray {
            if (c == "AT+CNUM")
                return "\r\n+CNUM: \"Own\",\"+15551234567,145,\"open\r\n\r\nOK\r\n";
            if (c == "AT+CREG?")
                return "\r\n+CREG: 2,1,\"1A2B\",\"01A3C5F7,2,\"ope\r\n\r\nOK\r\n";
            if (c == "AT+CGPADDR")
                return "\r\n+CGPADDR: 1,\"10.1.2.3,\"open\r\n\r\nOK\r\n";
            return peer->truth(c);
        };
    }) << QStringList{"IMEI", "model"};
    QTest::newRow("late reply after a timeout") << Transport::Socket << Attack([](HostilePeer *peer) {
        peer->reply = [peer](const QByteArray &c, int n) {
            if (c != "AT+CGMM" || n != 1)
                return peer->truth(c);
            // Past the timeout and the reopening: it lands in the next conversation.
            const QByteArray late = peer->truth(c);
            // send() picks the client at the moment the timer fires, so after a reopening the old
            // reply goes into the new connection. The peer as context cancels the call if it is
            // gone by then.
            QTimer::singleShot(4400, peer, [peer, late] { peer->send(late); });
            return QByteArray();
        };
    }) << QStringList{"IMEI"};
    // The first command gets the maker's reply at once and its own 20 ms later. A source that
    // takes replies as they come would stay one behind and show each value under the wrong name;
    // here all must come out right.
    QTest::newRow("one reply behind from the start") << Transport::Pty << Attack([](HostilePeer *peer) {
        peer->reply = [peer](const QByteArray &c, int) {
            if (peer->commands.size() == 1) {
                // A reply left from before, then this command's a moment later.
                const QByteArray own = peer->truth(c);
                QTimer::singleShot(20, peer, [peer, own] { peer->send(own); });
                return peer->truth("AT+CGMI");
            }
            return peer->truth(c);
        };
    }) << all;
    // Just the first AT+CGSN is slow. All values are required, so the source has to wait for it
    // and not give up early.
    QTest::newRow("answers just within the timeout") << Transport::Pty << Attack([](HostilePeer *peer) {
        peer->reply = [peer](const QByteArray &c, int n) {
            if (c != "AT+CGSN" || n != 1)
                return peer->truth(c);
            const QByteArray slow = peer->truth(c);
            QTimer::singleShot(2900, peer, [peer, slow] { peer->send(slow); });
            return QByteArray();
        };
    }) << all;
}
// clang-format on

void tst_AtHostile::valuesTrueOrUnknown()
{
    QFETCH(Transport, transport);
    QFETCH(Attack, attack);
    QFETCH(QStringList, known);
    m_peer = std::make_unique<HostilePeer>(transport, path(transport));
    // Set before the start, so that the first command already meets the attack.
    if (attack)
        attack(m_peer.get());
    QVERIFY(m_peer->start());
    QVERIFY(startSource());
    // A wait of 0 returns at once; the macro repeats it and turns the event loop in between, which
    // a blocking wait would not.
    QTRY_VERIFY_WITH_TIMEOUT(ZemoSim::waitUntilReady(0), 20000); // the peer answers from this thread
    // A few more passes: what they publish is checked as well.
    const int passes = int(m_peer->commands.count("AT+CPIN?"));
    // With 3 questions so far it waits for the fifth. By then the pass begun with the fourth is
    // over and its values are published.
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->commands.count("AT+CPIN?") >= passes + 2, 10000);
    const QString wrong = wrongValues(libraryValues(), trueValues(firstModem), known);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // Events are recorded from the library's thread, so it has to catch up before the text is
    // read.
    ZemoSim::waitForDeviceThread();
    // The end alone is compared, because an attack may cause further events before the source
    // settles.
    QVERIFY2(DeviceEvents::recordedText().endsWith(QLatin1String("6000 6014")),
             qPrintable(DeviceEvents::recordedText()));
}

// clang-format off
void tst_AtHostile::registrationReportFlood_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::newRow("pty") << Transport::Pty;
    QTest::newRow("socket") << Transport::Socket;
}
// clang-format on

// One report a millisecond for 3 s: at most 5 passes a second, and the values stay right.
void tst_AtHostile::registrationReportFlood()
{
    QFETCH(Transport, transport);
    m_peer = std::make_unique<HostilePeer>(transport, path(transport));
    QVERIFY(m_peer->start());
    QVERIFY(startSource());
    QTRY_VERIFY_WITH_TIMEOUT(ZemoSim::waitUntilReady(0), 20000); // the peer answers from this thread
    QTimer flood;
    flood.setInterval(1);
    HostilePeer *peer = m_peer.get();
    connect(&flood, &QTimer::timeout, peer, [peer] { peer->send("\r\n+CREG: 1,\"1A2B\",\"01A3C5F7\"\r\n"); });
    const int before = int(m_peer->commands.count("AT+CPIN?"));
    QElapsedTimer clock;
    clock.start();
    flood.start();
    QTest::qWait(3000);
    flood.stop();
    const int passes = int(m_peer->commands.count("AT+CPIN?")) - before;
    // The real time is used, since qWait() may overrun. At exactly 3 s the limit is 5 * 3 + 1 = 16
    // passes.
    const double seconds = clock.elapsed() / 1000.0;
    QVERIFY2(passes <= 5 * seconds + 1, qPrintable(QStringLiteral("%1 passes in %2 s").arg(passes).arg(seconds)));
    // The lower bound shows that the flood does not keep the source from reading at all.
    QVERIFY2(passes >= 2, qPrintable(QStringLiteral("%1 passes in %2 s").arg(passes).arg(seconds)));
    const QString wrong = wrongValues(libraryValues(), trueValues(firstModem), trueValues(firstModem).keys());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// clang-format off
void tst_AtHostile::anotherModemBehindThePort_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::newRow("pty") << Transport::Pty;
    QTest::newRow("socket") << Transport::Socket;
}
// clang-format on

// The modem reset and came back as another, on the same open connection: the old one goes
// (6601), the new one is read whole (6000, 6014), and nothing of the old one is mixed in.
void tst_AtHostile::anotherModemBehindThePort()
{
    QFETCH(Transport, transport);
    m_peer = std::make_unique<HostilePeer>(transport, path(transport));
    QVERIFY(m_peer->start());
    QVERIFY(startSource());
    QTRY_VERIFY_WITH_TIMEOUT(ZemoSim::waitUntilReady(0), 20000); // the peer answers from this thread
    QCOMPARE(libraryValues().value(QStringLiteral("IMEI")), firstModem.imei);
    // The port stays open; from the next command on, truth() answers as the second modem.
    m_peer->identity = secondModem;
    // The whole text is compared, so an event repeated or out of order fails as well.
    QTRY_VERIFY_WITH_TIMEOUT(DeviceEvents::recordedText() == QLatin1String("6000 6014 6601 6000 6014"), 15000);
    const QString wrong = wrongValues(libraryValues(), trueValues(secondModem), trueValues(secondModem).keys());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // Connections are counted for sockets alone, so a terminal stays at 0.
    QCOMPARE(m_peer->connections, transport == Transport::Socket ? 1 : 0); // never reopened
}

// clang-format off
void tst_AtHostile::swappedDuringTheFirstPass_data()
{
    QTest::addColumn<Transport>("transport");
    // The command before whose answer the second modem takes the port.
    QTest::addColumn<QByteArray>("swapAt");
    const QByteArrayList points = {"AT+CGMI", "AT+CGMM", "AT+CGMR", "AT+CGSN", "AT+CIMI", "AT+CPIN?",
                                   "AT+CSQ", "AT+CREG?", "AT+COPS?", "AT+CNUM", "AT+CGPADDR"};
    for (const QByteArray &point : points) {
        QTest::newRow(("pty, at " + point).constData()) << Transport::Pty << point;
        QTest::newRow(("socket, at " + point).constData()) << Transport::Socket << point;
    }
}
// clang-format on

// The modem is swapped for another while the first pass reads it: what is published when the
// source is ready is the second modem's, whole; nothing of the first is beside it.
void tst_AtHostile::swappedDuringTheFirstPass()
{
    QFETCH(Transport, transport);
    QFETCH(QByteArray, swapAt);
    m_peer = std::make_unique<HostilePeer>(transport, path(transport));
    HostilePeer *peer = m_peer.get();
    bool swapped = false;
    m_peer->reply = [peer, swapAt, &swapped](const QByteArray &c, int n) {
        if (c == swapAt && n == 1) {
            peer->identity = secondModem;
            swapped = true;
        }
        return peer->truth(c);
    };
    QVERIFY(m_peer->start());
    QVERIFY(startSource());
    QTRY_VERIFY_WITH_TIMEOUT(ZemoSim::waitUntilReady(0), 20000); // the peer answers from this thread
    QVERIFY2(swapped, "the first pass never sent the command");
    const QString wrong = wrongValues(libraryValues(), trueValues(secondModem), trueValues(secondModem).keys());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// A registration report starts a pass at once, not at the next poll: reports 300 ms apart
// (more than the passes' spacing) give a pass each, well over what the one-second poll gives
// alone. Counted, not timed, so a slow machine does not make it fail and a faster poll in the
// source would not hide a report that starts nothing.
void tst_AtHostile::registrationReportStartsARead()
{
    m_peer = std::make_unique<HostilePeer>(Transport::Pty, path(Transport::Pty));
    QVERIFY(m_peer->start());
    QVERIFY(startSource());
    QTRY_VERIFY_WITH_TIMEOUT(ZemoSim::waitUntilReady(0), 20000); // the peer answers from this thread
    QTimer reports;
    reports.setInterval(300);
    HostilePeer *peer = m_peer.get();
    connect(&reports, &QTimer::timeout, peer, [peer] { peer->send("\r\n+CREG: 1,\"1A2B\",\"01A3C5F7\"\r\n"); });
    const int before = int(m_peer->commands.count("AT+CPIN?"));
    QElapsedTimer clock;
    clock.start();
    reports.start();
    QTest::qWait(4000);
    reports.stop();
    const int passes = int(m_peer->commands.count("AT+CPIN?")) - before;
    const int pollMs = 1000; // the source's own poll
    // Rounded up to allow for a poll at the edge: 4000 ms give 4 + 1 = 5.
    const int polled = int(clock.elapsed() / pollMs) + 1;
    // For 5 polls the bound is 5 * 3 / 2 + 1 = 8 in whole numbers. Polling alone stays below it,
    // while some 13 reports fit into the 4 s and leave a margin.
    QVERIFY2(passes >= polled * 3 / 2 + 1,
             qPrintable(QStringLiteral("%1 passes in %2 ms").arg(passes).arg(clock.elapsed())));
}

// A SIM that asks for its PIN keeps its IMSI to itself; once it is READY the IMSI is read.
void tst_AtHostile::identityReadWhenThePinTurnsReady()
{
    m_peer = std::make_unique<HostilePeer>(Transport::Socket, path(Transport::Socket));
    m_peer->pin = "SIM PIN";
    HostilePeer *peer = m_peer.get();
    // The refusal depends on the pin at the time of the question, so setting it to READY below
    // changes both answers together.
    m_peer->reply = [peer](const QByteArray &c, int) -> QByteArray {
        if (c == "AT+CIMI" && peer->pin != "READY")
            return "\r\n+CME ERROR: 11\r\n";
        return peer->truth(c);
    };
    QVERIFY(m_peer->start());
    QVERIFY(startSource());
    QTRY_VERIFY_WITH_TIMEOUT(ZemoSim::waitUntilReady(0), 20000); // the peer answers from this thread
    // The source becomes ready without the IMSI, which has to show as unknown and not as an empty
    // text.
    QCOMPARE(libraryValues().value(QStringLiteral("IMSI")), unknown);
    m_peer->pin = "READY";
    // Nothing is restarted here, so the running source itself must notice the change and ask
    // again.
    QTRY_COMPARE_WITH_TIMEOUT(libraryValues().value(QStringLiteral("IMSI")), firstModem.imsi, 5000);
}

// The timers and sockets need an event loop but no display.
QTEST_GUILESS_MAIN(tst_AtHostile)
#include "tst_athostile.moc"
