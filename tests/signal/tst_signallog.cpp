// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// diagnosis-host --signal-log end to end: the host as a process reading the simulated AT modem,
// whose values the test changes through the simulator's control commands while the log runs.

#include <AtSimulatorProcess.h>
#include <ProgramRun.h>
#include <TestSupport.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

namespace {

// Starts the host as a child process, splits the CSV it writes into named columns and compares
// them with what the simulated modem was told to serve. The two table tests and
// modemGoneAndBackMarked share one long-running log: initTestCase starts the simulator and the
// host and takes the header line, then nextRow and applyAndWait consume rows in order from
// m_pending. Modem state carries over from one table row to the next and from one test to the
// next, so their order matters. The other tests each start a host of their own and take from the
// shared setup the folder and, where they parse rows, the header.
const int waitMs = 20000;

QString hostPath()
{
    return buildBaseDir() + QStringLiteral("/bin/diagnosis-host");
}

// Starts from the test's own environment so that search paths survive, then takes out what would
// change the host's output. With the display variables gone it has to run without a screen, and
// LC_ALL overrides the other locale variables, which keeps the messages that refused() compares in
// one language. HOME and XDG_RUNTIME_DIR point into the test's folder, away from the user's own
// files.
QProcessEnvironment hostEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LANG", "LC_MESSAGES", "QT_LOGGING_RULES"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    return env;
}

// One CSV line, RFC 4180 quotes undone.
QStringList fields(const QByteArray &line)
{
    QStringList out;
    QString current;
    bool quoted = false;
    // Trimming takes off the line ending. An empty last column survives it, because the comma
    // before that column stays.
    const QString text = QString::fromUtf8(line).trimmed();
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes a doubled quote stands for one literal quote, so one is kept and the
        // second skipped. This has to be tested before the single quote below, which would
        // otherwise close the field and open it again, losing the character.
        if (quoted && c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
            current += c;
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            // Commas inside quotes fall through to the last branch. That matters for the change
            // column: "area 3E08, cell 2C01A01" in quotes stays one field instead of two.
            out.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field has no comma after it, so it is added here even when empty. A line with n
    // separating commas gives n + 1 fields, and an empty line gives one empty field, so first()
    // and last() on the result are valid.
    out.append(current);
    return out;
}

using Row = QMap<QString, QString>;

// For failure messages: empty columns are left out, and the rest come in alphabetical order of
// their names, as QMap keeps them, not in the order of the header.
QString describe(const Row &row)
{
    QStringList parts;
    for (auto it = row.begin(); it != row.end(); ++it)
        if (!it.value().isEmpty())
            parts.append(it.key() + QLatin1Char('=') + it.value());
    return parts.join(QLatin1Char(' '));
}

// "key=value" pairs; every one must be in the row.
bool rowHas(const Row &row, const QStringList &expected, QString *missing = nullptr)
{
    // Stops at the first pair that does not match and describes that one in *missing; on success
    // *missing is left as it was.
    for (const QString &pair : expected) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first '=', so a value may itself contain one. "rscp_dbm="
        // gives an empty value and so demands an empty column; the contains() check below keeps a
        // column that does not exist from passing as an empty one.
        const QString value = pair.section(QLatin1Char('='), 1);
        if (!row.contains(key) || row.value(key) != value) {
            if (missing)
                *missing = QStringLiteral("%1 is '%2', not '%3'").arg(key, row.value(key), value);
            return false;
        }
    }
    return true;
}

}

// Qt Test runs the private slots in the order they are declared, and the tests on the shared log
// build on that: the cell changes begin with "back on LTE" because the band table ends on GSM, and
// the modem is taken away after both tables are through.
class tst_SignalLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void servedValuesAndBands_data();
    void servedValuesAndBands();
    void cellChangesMarkedOnTheirRow_data();
    void cellChangesMarkedOnTheirRow();
    void modemGoneAndBackMarked();
    void onePerInterval();
    void killedRunKeepsItsRows();
    void pictureAfterTheRun();
    void refused_data();
    void refused();

private:
    // The next row of the running log; false when none came in time.
    bool nextRow(Row *row, int timeoutMs = waitMs);
    // Sends the commands, then reads rows until one has every expected pair. The rows read on
    // the way (the first matching one last) go to *seen.
    bool applyAndWait(const QStringList &commands, const QStringList &expected, QList<Row> *seen, QString *why);

    // Holds the modem's socket, the files of the separate runs and the hosts' HOME. It is declared
    // before the two processes so that, destroyed in reverse order, the log goes first, then the
    // simulator, then the folder.
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<AtSimulatorProcess> m_sim;
    std::unique_ptr<QProcess> m_log;
    // Column names from the log's first line. nextRow pairs them with the values by position, and
    // the separate runs must produce the same header.
    QStringList m_header;
    // Output read from m_log but not yet consumed. It may hold several rows and end in the middle
    // of one; nextRow takes a line out once its newline has arrived.
    QByteArray m_pending;
};

// A failed check returns from here at once and Qt Test then runs none of the tests, but it still
// calls cleanupTestCase, which therefore has to cope with members that were never set.
void tst_SignalLog::initTestCase()
{
    QVERIFY2(QFileInfo(hostPath()).isExecutable(), qPrintable(hostPath()));
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    m_sim = std::make_unique<AtSimulatorProcess>();
    const QString socket = m_work->filePath(QStringLiteral("modem.sock"));
    QVERIFY2(m_sim->start(QStringLiteral("lte"), AtSimulatorProcess::Port::Socket, socket),
             qPrintable(m_sim->errorOutput()));

    // One log for the table tests: rows every 200 ms, far longer than the tests need.
    m_log = std::make_unique<QProcess>();
    m_log->setProcessEnvironment(hostEnvironment(m_work->path()));
    m_log->setWorkingDirectory(m_work->path());
    m_log->start(hostPath(), {QStringLiteral("--modem"), QStringLiteral("at:unix:") + socket,
                              QStringLiteral("--signal-log"), QStringLiteral("-"), QStringLiteral("--duration"),
                              QStringLiteral("600"), QStringLiteral("--interval"), QStringLiteral("200")});
    QVERIFY(m_log->waitForStarted(waitMs));
    QElapsedTimer timer;
    timer.start();
    // Waits in slices of 200 ms so that the loop notices soon when the host has exited, for
    // instance over a bad argument. The check below then fails with the host's error output
    // instead of after the full waitMs.
    while (!m_pending.contains('\n') && timer.elapsed() < waitMs && m_log->state() == QProcess::Running) {
        m_log->waitForReadyRead(200);
        m_pending += m_log->readAllStandardOutput();
    }
    QVERIFY2(m_pending.contains('\n'), qPrintable(QString::fromLocal8Bit(m_log->readAllStandardError())));
    const int end = m_pending.indexOf('\n');
    m_header = fields(m_pending.left(end));
    // Removes just the header and its newline. Rows that arrived in the same read stay in
    // m_pending for nextRow.
    m_pending.remove(0, end + 1);
    QCOMPARE(m_header.first(), QStringLiteral("time"));
    QCOMPARE(m_header.last(), QStringLiteral("change"));
}

void tst_SignalLog::cleanupTestCase()
{
    // The log was asked for 600 s, so it is normally still running here. It gets 5 s to end on
    // terminate() before it is killed.
    if (m_log && m_log->state() != QProcess::NotRunning) {
        m_log->terminate();
        if (!m_log->waitForFinished(5000)) {
            m_log->kill();
            m_log->waitForFinished(5000);
        }
    }
    // The reader goes before the modem it reads, and the folder last, since the socket and the
    // host's working directory are in it.
    m_log.reset();
    m_sim.reset(); // stopped by its own process id
    m_work.reset();
}

// Returns the oldest unread row, without waiting if a whole line is already buffered, so no row is
// skipped between calls. False means that time ran out, that the host ended without another full
// line, or that the line did not have as many fields as the header; in that last case the line is
// consumed all the same.
bool tst_SignalLog::nextRow(Row *row, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!m_pending.contains('\n') && timer.elapsed() < timeoutMs && m_log->state() == QProcess::Running) {
        m_log->waitForReadyRead(100);
        m_pending += m_log->readAllStandardOutput();
    }
    const int end = m_pending.indexOf('\n');
    if (end < 0)
        return false;
    const QStringList values = fields(m_pending.left(end));
    m_pending.remove(0, end + 1);
    if (values.size() != m_header.size())
        return false;
    row->clear();
    for (int i = 0; i < values.size(); ++i)
        row->insert(m_header.at(i), values.at(i));
    return true;
}

bool tst_SignalLog::applyAndWait(const QStringList &commands, const QStringList &expected, QList<Row> *seen,
                                 QString *why)
{
    // Rows already written show the state before the commands.
    m_pending += m_log->readAllStandardOutput();
    m_pending.truncate(m_pending.lastIndexOf('\n') + 1);
    for (const QString &command : commands) {
        // The commands go one by one while the log keeps running, so a row may show some of them
        // applied and others not. Such rows land in *seen and the wait goes on until all expected
        // pairs hold in one row. If the simulator refuses a command, the ones before it stay in
        // effect.
        const QString answer = m_sim->control(command.toUtf8());
        if (answer != QLatin1String("ok")) {
            *why = QStringLiteral("simulator: %1: %2").arg(command, answer);
            return false;
        }
    }
    QElapsedTimer timer;
    timer.start();
    Row row;
    QString missing;
    // The time is checked between rows, and nextRow may itself wait up to waitMs, so a silent log
    // can hold this for almost twice that. A false from nextRow ends the wait at once.
    while (timer.elapsed() < waitMs && nextRow(&row)) {
        seen->append(row);
        if (rowHas(row, expected, &missing))
            return true;
    }
    *why = QStringLiteral("no row with %1 (last: %2; %3)").arg(expected.join(QLatin1Char(' ')), describe(row), missing);
    return false;
}

// clang-format off
void tst_SignalLog::servedValuesAndBands_data()
{
    // Rows of this table build on each other: one that sends just signal values relies on the
    // technology an earlier row selected. Neighbouring rows differ in at least one expected value,
    // so a log row still showing the previous state cannot match. When adding a row, keep both
    // properties.
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("values");   // what the row shows once the modem serves it
    QTest::addColumn<QStringList>("bands");    // and the bands it names for them

    const QString lte = "set NetSrv_GetCurPlmn {\"mode\":0,\"act\":7,\"long\":\"Meridian Mobile\",\"short\":\"Meridian\"}";
    const QString wcdma = "set NetSrv_GetCurPlmn {\"mode\":0,\"act\":2,\"long\":\"Meridian Mobile\",\"short\":\"Meridian\"}";
    const QString gsm = "set NetSrv_GetCurPlmn {\"mode\":0,\"act\":0,\"long\":\"Meridian Mobile\",\"short\":\"Meridian\"}";
    // The values are picked in pairs on either side of a band's limit: an RSRP of -80 is excellent
    // and -81 good, -90 good and -91 fair, -100 fair and -101 poor.
    const auto lteValues = [](int rsrp, int rsrq) {
        return QString("set NetSrv_GetLteSignalQuality {\"rsrp\":%1,\"rsrq\":%2}").arg(rsrp).arg(rsrq);
    };
    const auto umtsValues = [](int rscp, int ecio) {
        return QString("set NetSrv_GetSignalQuality {\"rscp\":%1,\"ecio\":%2}").arg(rscp).arg(ecio);
    };
    // The modem reports GSM strength as a level, which the log turns into dBm as -113 + 2 * level:
    // 24 gives -65, 23 gives -67, 14 gives -85 and 13 gives -87. Level 99 means not known.
    const auto rssiLevel = [](int level) { return QString("set NetSrv_GetRowRSSI {\"rssi\":%1,\"ber\":99}").arg(level); };

    // No SINR is sent, yet its band reads "unknown" rather than being empty: LTE has the quantity,
    // the modem just gave no value for it.
    QTest::newRow("LTE -80/-10: excellent")
        << QStringList{lte, lteValues(-80, -10)} << QStringList{"technology=LTE", "rsrp_dbm=-80", "rsrq_db=-10"}
        << QStringList{"rsrp_band=excellent", "rsrq_band=excellent", "sinr_band=unknown"};
    QTest::newRow("LTE -81/-11: good")
        << QStringList{lteValues(-81, -11)} << QStringList{"rsrp_dbm=-81", "rsrq_db=-11"}
        << QStringList{"rsrp_band=good", "rsrq_band=good"};
    QTest::newRow("LTE -90/-15: good")
        << QStringList{lteValues(-90, -15)} << QStringList{"rsrp_dbm=-90", "rsrq_db=-15"}
        << QStringList{"rsrp_band=good", "rsrq_band=good"};
    QTest::newRow("LTE -91/-16: fair")
        << QStringList{lteValues(-91, -16)} << QStringList{"rsrp_dbm=-91", "rsrq_db=-16"}
        << QStringList{"rsrp_band=fair", "rsrq_band=fair"};
    QTest::newRow("LTE -100/-20: fair")
        << QStringList{lteValues(-100, -20)} << QStringList{"rsrp_dbm=-100", "rsrq_db=-20"}
        << QStringList{"rsrp_band=fair", "rsrq_band=fair"};
    QTest::newRow("LTE -101: poor")
        << QStringList{lteValues(-101, -20)} << QStringList{"rsrp_dbm=-101"}
        << QStringList{"rsrp_band=poor"};
    // After the switch the LTE columns must be empty, the band included. An empty band says that
    // the quantity does not belong to the technology, which differs from "unknown".
    QTest::newRow("WCDMA -75/-6: excellent")
        << QStringList{umtsValues(-75, -6), wcdma} << QStringList{"technology=WCDMA", "rscp_dbm=-75", "ecio_db=-6"}
        << QStringList{"rscp_band=excellent", "ecio_band=excellent", "rsrp_dbm=", "rsrp_band="};
    QTest::newRow("WCDMA -76/-7: good")
        << QStringList{umtsValues(-76, -7)} << QStringList{"rscp_dbm=-76", "ecio_db=-7"}
        << QStringList{"rscp_band=good", "ecio_band=good"};
    QTest::newRow("WCDMA -95/-20: fair")
        << QStringList{umtsValues(-95, -20)} << QStringList{"rscp_dbm=-95", "ecio_db=-20"}
        << QStringList{"rscp_band=fair", "ecio_band=fair"};
    QTest::newRow("WCDMA -96/-21: poor")
        << QStringList{umtsValues(-96, -21)} << QStringList{"rscp_dbm=-96", "ecio_db=-21"}
        << QStringList{"rscp_band=poor", "ecio_band=poor"};
    QTest::newRow("GSM level 24: -65 excellent")
        << QStringList{rssiLevel(24), gsm} << QStringList{"technology=GSM", "rssi_dbm=-65"}
        << QStringList{"rssi_band=excellent", "rscp_dbm="};
    QTest::newRow("GSM level 23: -67 good")
        << QStringList{rssiLevel(23)} << QStringList{"rssi_dbm=-67"} << QStringList{"rssi_band=good"};
    QTest::newRow("GSM level 14: -85 fair")
        << QStringList{rssiLevel(14)} << QStringList{"rssi_dbm=-85"} << QStringList{"rssi_band=fair"};
    QTest::newRow("GSM level 13: -87 poor")
        << QStringList{rssiLevel(13)} << QStringList{"rssi_dbm=-87"} << QStringList{"rssi_band=poor"};
    // The strength column becomes empty while its band says "unknown", so a missing reading cannot
    // be taken for a number.
    QTest::newRow("GSM level 99: unknown")
        << QStringList{rssiLevel(99)} << QStringList{"rssi_dbm="} << QStringList{"rssi_band=unknown"};
}
// clang-format on

void tst_SignalLog::servedValuesAndBands()
{
    QFETCH(QStringList, commands);
    QFETCH(QStringList, values);
    QFETCH(QStringList, bands);
    QList<Row> seen;
    QString why;
    // Waits for the values alone and then checks the bands on that same row, so a band that
    // followed its value one row late would fail.
    QVERIFY2(applyAndWait(commands, values, &seen, &why), qPrintable(why));
    QString missing;
    QVERIFY2(rowHas(seen.last(), bands, &missing), qPrintable(missing + QStringLiteral(": ") + describe(seen.last())));
    // And it stays so: the next row shows what the modem still serves.
    Row next;
    QVERIFY(nextRow(&next));
    QVERIFY2(rowHas(next, values + bands, &missing), qPrintable(missing));
}

// clang-format off
void tst_SignalLog::cellChangesMarkedOnTheirRow_data()
{
    // The expected mark names just the parts that differ from the row before, in the order
    // technology, area, cell. Area and cell are compared as padded hexadecimal text: the 5G
    // tracking area 41395 is 0xA1B3 and is logged as 00A1B3.
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("state");   // the row that first shows the new state
    QTest::addColumn<QString>("change");      // and its mark

    const QString lte = "set NetSrv_GetCurPlmn {\"mode\":0,\"act\":7,\"long\":\"Meridian Mobile\",\"short\":\"Meridian\"}";
    const QString wcdma = "set NetSrv_GetCurPlmn {\"mode\":0,\"act\":2,\"long\":\"Meridian Mobile\",\"short\":\"Meridian\"}";
    const auto ps = [](const char *lac, const char *ci) {
        return QString("set NetSrv_GetPSRegState {\"mode\":2,\"status\":1,\"lac\":\"%1\",\"ci\":\"%2\"}").arg(lac, ci);
    };
    // The circuit-switched registration, which the WCDMA rows take their area and cell from, while
    // the LTE rows follow the packet-switched one above. The first table row already sets it, and
    // "to WCDMA" relies on that.
    const auto cs = [](const char *lac, const char *ci) {
        return QString("set NetSrv_GetCSRegState {\"mode\":2,\"status\":1,\"lac\":\"%1\",\"ci\":\"%2\"}").arg(lac, ci);
    };

    // The registrations are sent before the operator's technology, so that the first LTE row can
    // already carry the new cell. In the mark the cell's last two hex digits are the sector and
    // the rest is the eNB: 1B4D207 splits into 0x1B4D2, which is 111826, and 0x07.
    QTest::newRow("back on LTE") << QStringList{ps("3E07", "1B4D207"), cs("1A2B", "01A3C5F7"), lte}
        << QStringList{"technology=LTE", "cell=1B4D207", "area=3E07"}
        << "LTE, area 3E07, cell 1B4D207 (eNB 111826 / 0x1B4D2, sector 7 / 0x07)";
    QTest::newRow("LTE: next sector") << QStringList{ps("3E07", "1B4D208")}
        << QStringList{"technology=LTE", "cell=1B4D208", "area=3E07"}
        << "cell 1B4D208 (eNB 111826 / 0x1B4D2, sector 8 / 0x08)";
    QTest::newRow("LTE: other eNB and area") << QStringList{ps("3E08", "2C01A01")}
        << QStringList{"cell=2C01A01", "area=3E08"}
        << "area 3E08, cell 2C01A01 (eNB 180250 / 0x2C01A, sector 1 / 0x01)";
    QTest::newRow("to WCDMA") << QStringList{wcdma}
        << QStringList{"technology=WCDMA", "cell=01A3C5F7", "area=1A2B"}
        << "WCDMA, area 1A2B, cell 01A3C5F7";
    QTest::newRow("WCDMA: area only") << QStringList{cs("1A2C", "01A3C5F7")}
        << QStringList{"technology=WCDMA", "cell=01A3C5F7", "area=1A2C"} << "area 1A2C";
    // NR's tracking area is three bytes, as +C5GREG and the window write it.
    QTest::newRow("to 5G SA") << QStringList{"set NetSrv_GetNrRegState {\"status\":1,\"tac\":41395,\"nci\":68450418946}",
                                             "set NetSrv_GetCurPlmn {\"mode\":0,\"act\":11,\"long\":\"Meridian Mobile\",\"short\":\"Meridian\"}"}
        << QStringList{"technology=5G SA", "cell=FEFF68102", "area=00A1B3"}
        << "5G SA, area 00A1B3, cell FEFF68102";
    // A 36-bit cell identity keeps its leading zeros too.
    QTest::newRow("5G SA: leading zeros") << QStringList{"set NetSrv_GetNrRegState {\"status\":1,\"tac\":41394,\"nci\":19088807}",
                                             "set NetSrv_GetCurPlmn {\"mode\":0,\"act\":11,\"long\":\"Meridian Mobile\",\"short\":\"Meridian\"}"}
        << QStringList{"technology=5G SA", "cell=0012345A7", "area=00A1B2"} << "area 00A1B2, cell 0012345A7";
}
// clang-format on

void tst_SignalLog::cellChangesMarkedOnTheirRow()
{
    QFETCH(QStringList, commands);
    QFETCH(QStringList, state);
    QFETCH(QString, change);
    // Settle first: rows of the previous state carry no mark once it is logged.
    Row row;
    QVERIFY(nextRow(&row));
    QList<Row> seen;
    QString why;
    QVERIFY2(applyAndWait(commands, state, &seen, &why), qPrintable(why));
    // applyAndWait stops at the first row with the new state, so the mark is demanded on exactly
    // that row, not on a later one.
    QCOMPARE(seen.last().value(QStringLiteral("change")), change);
    // Rows before it still show the old state, the ones after it no new mark.
    for (int i = 0; i + 1 < seen.size(); ++i)
        QVERIFY2(!rowHas(seen.at(i), state), qPrintable(describe(seen.at(i))));
    // The mark belongs to the change, not to the state: three more rows must show the same cell
    // with an empty change column.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(nextRow(&row));
        QVERIFY2(rowHas(row, state), qPrintable(describe(row)));
        QCOMPARE(row.value(QStringLiteral("change")), QString());
    }
}

void tst_SignalLog::modemGoneAndBackMarked()
{
    // A modem that goes away is "no modem", not a modem without a network; the rows go on.
    QVERIFY(m_sim->stop());
    QList<Row> seen;
    QString why;
    // No commands go out here, since the simulator that would answer them is stopped. The call
    // just reads rows until the loss shows.
    QVERIFY2(applyAndWait({}, {QStringLiteral("technology="), QStringLiteral("change=no modem")}, &seen, &why),
             qPrintable(why));
    // Checks the rows leading up to the mark as well, so a short "no network" before "no modem"
    // fails too.
    for (const Row &row : seen)
        QVERIFY2(row.value(QStringLiteral("change")) != QLatin1String("no network"), qPrintable(describe(row)));
    // The same path as in initTestCase: the running host was given this address at its start and
    // has to find the modem there again by itself.
    const QString socket = m_work->filePath(QStringLiteral("modem.sock"));
    QVERIFY2(m_sim->start(QStringLiteral("lte"), AtSimulatorProcess::Port::Socket, socket),
             qPrintable(m_sim->errorOutput()));
    // Emptied so that last() below is the first LTE row after the return, which must carry a mark
    // that opens with the technology.
    seen.clear();
    QVERIFY2(applyAndWait({}, {QStringLiteral("technology=LTE")}, &seen, &why), qPrintable(why));
    QVERIFY2(seen.last().value(QStringLiteral("change")).startsWith(QLatin1String("LTE")),
             qPrintable(describe(seen.last())));
}

// Uses a run of its own with a short duration, because the number of rows can be counted only once
// the host has ended by itself.
void tst_SignalLog::onePerInterval()
{
    const ProgramRun run = runProgram(hostPath(),
                                      {QStringLiteral("--modem"), QStringLiteral("lte"), QStringLiteral("--signal-log"),
                                       QStringLiteral("-"), QStringLiteral("--duration"), QStringLiteral("2"),
                                       QStringLiteral("--interval"), QStringLiteral("250")},
                                      hostEnvironment(m_work->path()), waitMs, m_work->path());
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
    QList<QByteArray> lines = run.out.split('\n');
    // Splitting after a final newline leaves one empty element. Taking it off here also proves
    // that the last row was finished.
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(fields(lines.takeFirst()), m_header);
    // 2 s at 250 ms: rows at 0, 250, ..., 1750 ms, none past the duration.
    QCOMPARE(lines.size(), 8);
    QDateTime first;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList row = fields(lines.at(i));
        QCOMPARE(row.size(), m_header.size());
        const QDateTime time = QDateTime::fromString(row.first(), Qt::ISODateWithMs);
        QVERIFY2(time.isValid() && time.timeSpec() == Qt::UTC, qPrintable(row.first()));
        // The slots are counted from the first row's time, not from the start of the process, so
        // slow start-up does not matter. The check allows 5 ms for rounding and timer jitter: row
        // 4 must come at least 995 ms after row 0.
        if (i == 0)
            first = time;
        // Never ahead of its slot (a loaded machine may make it late, never early).
        QVERIFY2(first.msecsTo(time) >= i * 250 - 5, qPrintable(lines.at(i)));
        QCOMPARE(row.at(m_header.indexOf(QStringLiteral("rsrp_dbm"))), QStringLiteral("-94"));
        QCOMPARE(row.at(m_header.indexOf(QStringLiteral("cell"))), QStringLiteral("1B4D207"));
    }
}

// Shows that rows reach the file while the host runs. The process is a local object, so a check
// that fails early still ends it through QProcess's destructor.
void tst_SignalLog::killedRunKeepsItsRows()
{
    const QString file = m_work->filePath(QStringLiteral("killed.csv"));
    QProcess host;
    host.setProcessEnvironment(hostEnvironment(m_work->path()));
    host.start(hostPath(), {QStringLiteral("--modem"), QStringLiteral("wcdma"), QStringLiteral("--signal-log"), file,
                            QStringLiteral("--duration"), QStringLiteral("60"), QStringLiteral("--interval"),
                            QStringLiteral("100")});
    QVERIFY(host.waitForStarted(waitMs));
    QElapsedTimer timer;
    timer.start();
    QByteArray content;
    // Five newlines are the header and four rows. The file is opened afresh on each round and read
    // as any other program would see it.
    while (timer.elapsed() < waitMs && content.count('\n') < 5) {
        QTest::qWait(50);
        QFile read(file);
        if (read.open(QIODevice::ReadOnly))
            content = read.readAll();
    }
    // On Unix this is SIGKILL, which leaves the host no chance to flush or tidy up; whatever is
    // found afterwards had been handed to the system before.
    host.kill();
    QVERIFY(host.waitForFinished(5000));
    QFile read(file);
    QVERIFY(read.open(QIODevice::ReadOnly));
    // Read again, because rows may have been added between the last poll and the kill.
    content = read.readAll();
    // Everything written is there, in whole rows.
    QVERIFY2(content.count('\n') >= 5, content.constData());
    QVERIFY(content.endsWith('\n'));
    // Trimming first drops the final newline, which would otherwise give an empty last line and
    // fail the column count below.
    const QList<QByteArray> lines = content.trimmed().split('\n');
    QCOMPARE(fields(lines.first()), m_header);
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList row = fields(lines.at(i));
        QCOMPARE(row.size(), m_header.size());
        QCOMPARE(row.at(1), QStringLiteral("WCDMA"));
        QCOMPARE(row.at(m_header.indexOf(QStringLiteral("rscp_dbm"))), QStringLiteral("-87"));
    }
}

void tst_SignalLog::pictureAfterTheRun()
{
    // The picture and the log of one run: the picture once the duration is over.
    const QString picture = m_work->filePath(QStringLiteral("signal.png"));
    const QString log = m_work->filePath(QStringLiteral("signal.csv"));
    QElapsedTimer timer;
    timer.start();
    const ProgramRun run =
        runProgram(hostPath(),
                   {QStringLiteral("--modem"), QStringLiteral("5g-nsa"), QStringLiteral("--signal-png"), picture,
                    QStringLiteral("--signal-log"), log, QStringLiteral("--duration"), QStringLiteral("2"),
                    QStringLiteral("--interval"), QStringLiteral("500")},
                   hostEnvironment(m_work->path()), waitMs, m_work->path());
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
    // The host must stay for the whole 2 s; an exit as soon as the picture could be drawn would
    // fail here.
    QVERIFY(timer.elapsed() >= 2000);
    QCOMPARE(run.out, QByteArray());
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The header and the rows at 0, 500, 1000 and 1500 ms.
    QCOMPARE(file.readAll().count('\n'), 5);
    QFile png(picture);
    QVERIFY(png.open(QIODevice::ReadOnly));
    // The eight bytes that open any PNG file, so a different image format under a .png name is
    // caught.
    QVERIFY(png.read(8) == QByteArray("\x89PNG\r\n\x1a\n"));
    QVERIFY(png.size() > 10000);
}

// clang-format off
void tst_SignalLog::refused_data()
{
    // Exit code 2 stands for arguments that are wrong or do not go together, 1 for an output that
    // cannot be written. Relative names such as "fifo" and "." are resolved in the test's folder,
    // which is the host's working directory.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");

    QTest::newRow("no duration") << QStringList{"--signal-log", "-"} << 2 << "--signal-log needs --duration SECONDS";
    QTest::newRow("duration 0") << QStringList{"--signal-log", "-", "--duration", "0"} << 2
                                << "--duration needs a number of seconds from 1, not '0'";
    QTest::newRow("interval not a number") << QStringList{"--signal-log", "-", "--duration", "1", "--interval", "x"} << 2
                                           << "--interval needs a number of milliseconds from 1, not 'x'";
    QTest::newRow("duration without log") << QStringList{"--duration", "1"} << 2
                                          << "--duration and --interval only apply to --signal-log";
    QTest::newRow("with --export") << QStringList{"--signal-log", "-", "--duration", "1", "--export", "x.txt"} << 2
                                   << "--signal-log cannot be combined with --export or --screenshot";
    QTest::newRow("folder missing") << QStringList{"--signal-log", "no/such/folder.csv", "--duration", "1"} << 1
                                    << "cannot write the signal log to no/such/folder.csv: No such file or directory";
    QTest::newRow("a folder") << QStringList{"--signal-log", ".", "--duration", "1"} << 1
                              << "cannot write the signal log to .: it is a folder";
    QTest::newRow("a pipe") << QStringList{"--signal-log", "fifo", "--duration", "1"} << 1
                            << "cannot write the signal log to fifo: it is a named pipe (FIFO), not a file";
    QTest::newRow("picture to standard output") << QStringList{"--signal-png", "-", "--duration", "1"} << 2
                                                << "--signal-png needs a file name";
    QTest::newRow("picture without duration") << QStringList{"--signal-png", "x.png"} << 2
                                              << "--signal-png needs --duration SECONDS";
    // Said at once, not after the run's 600 s.
    QTest::newRow("picture into a folder") << QStringList{"--signal-png", ".", "--duration", "600"} << 1
                                           << "cannot write the signal picture to .: it is a folder";
}
// clang-format on

void tst_SignalLog::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    const QString fifo = m_work->filePath(QStringLiteral("fifo"));
    // Created by whichever table row runs first and kept for the rest, so a single row can also be
    // run alone. The existence check comes first because mkfifo fails on a name already taken.
    QVERIFY(QFileInfo::exists(fifo) || ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const ProgramRun run = runProgram(hostPath(),
                                      QStringList{QStringLiteral("--modem"), QStringLiteral("lte")} + arguments,
                                      hostEnvironment(m_work->path()), waitMs, m_work->path());
    // runProgram is given waitMs, 20 s, so a host that reported the bad picture path only after
    // its 600 s run would not count as finished.
    QVERIFY2(run.finished, qPrintable(run.describe()));
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(QString::fromLocal8Bit(run.err).startsWith(QStringLiteral("diagnosis-host: ") + error),
             qPrintable(run.describe()));
    // Nothing may reach standard output, not even the header, in the rows that log to "-".
    QCOMPARE(run.out, QByteArray());
}

// Builds a main() with a QCoreApplication, so the test needs no display while processes and qWait
// still have an event loop.
QTEST_GUILESS_MAIN(tst_SignalLog)
#include "tst_signallog.moc"
