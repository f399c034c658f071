// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The whole AT route: diagnosis-atsim playing a shipped profile on a pseudo-terminal or a Unix
// socket, read by the device library's AT source, shown and exported by the plug-in. The export
// differs from the same profile's file export in exactly the rows sdk/at/README.md lists; a
// recording of the AT path replays to the same export; the modem unplugged or killed and back
// reaches the plug-in as 6601, then 6000 and 6014.

#include <AtSimulatorProcess.h>
#include <Change.h>
#include <DeviceEvents.h>
#include <DiagnosisContract.h>
#include <DiagnosticsUILogic.h>
#include <DiagnosticsUIPlugin.h>
#include <ProgramRun.h>
#include <PluginFixture.h>
#include <SimulatedSiblings.h>
#include <TestFiles.h>
#include <TestSupport.h>
#include <ZemoSdk.h>
#include <ZemoSimulator.h>

#include <QLabel>
#include <QLoggingCategory>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

// Runs the device path end to end as a Qt Test program, partly through a separate host process and
// partly through the device library and plug-in loaded into the test itself. init() gives each
// data row its own temporary directory and simulator object, and cleanup() takes both down again.
// The host tests compare exported text, error output or status bar lines, while the in-process
// tests point the library at the simulator with ZemoSim::useSource() and poll until the expected
// state appears. The simulator is started before whatever is to read it, and the port path and
// modem argument come from the same helpers on both sides.
Q_DECLARE_METATYPE(AtSimulatorProcess::Port)
Q_DECLARE_METATYPE(std::function<QString()>)

namespace {

// Limit for one host run in milliseconds. The last test also passes it as the window's own closing
// time, so its waits of up to 10 s for three status texts share this budget.
const int hostTimeoutMs = 30000;

QString hostPath()
{
    return buildBaseDir() + QStringLiteral("/bin/diagnosis-host");
}

// Non-empty lines of an export, in order.
QStringList exportLines(const QString &path)
{
    // Empty lines are dropped, so two exports that differ just in blank lines or a trailing
    // newline compare as equal.
    return QString::fromUtf8(readFileBytes(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The lines of a that b lacks, in a's order.
QStringList linesMissingFrom(const QStringList &a, const QStringList &b)
{
    // Membership is tested, not count: a line that occurs twice in a and once in b is not
    // reported, while one that b lacks is reported as often as a has it. A change of order between
    // a and b goes unseen too.
    QStringList missing;
    for (const QString &line : a) {
        if (!b.contains(line))
            missing.append(line);
    }
    return missing;
}

} // namespace

// Qt Test calls the private slots by name: a slot ending in _data fills the table for the slot
// without that ending, which then runs once per row. A new test needs both declared here if it
// fetches columns.
class tst_AtRoute : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void exportDiffersOnlyInListedRows_data();
    void exportDiffersOnlyInListedRows();
    void recordingReplays_data();
    void recordingReplays();
    void modemNeverThere_data();
    void modemNeverThere();
    void modemChangesAreFollowed_data();
    void modemChangesAreFollowed();
    void unplugAndReplug_data();
    void unplugAndReplug();
    void hostWindowFollowsTheModem_data();
    void hostWindowFollowsTheModem();

private:
    QProcessEnvironment hostEnvironment() const;
    ProgramRun runHost(const QStringList &arguments);
    // Paths lie in the current row's directory, so this may be called between init() and
    // cleanup(), but not from a _data slot, which runs before init().
    QString work(const QString &name) const { return m_work->filePath(name); }
    // The simulator is told to create this path and the reader is told to open it. The
    // pseudo-terminal rows of the export test expect "Application port COM2" with the name
    // ttyUSB2, so renaming it means checking those rows.
    QString portPath(AtSimulatorProcess::Port port) const
    {
        return work(port == AtSimulatorProcess::Port::Pty ? QStringLiteral("ttyUSB2") : QStringLiteral("modem.sock"));
    }
    // Builds the source text shared by the host's --modem option and ZemoSim::useSource(). A
    // socket at /tmp/x/modem.sock gives "at:unix:/tmp/x/modem.sock", a terminal at /tmp/x/ttyUSB2
    // gives "at:/tmp/x/ttyUSB2".
    static QString modemArgument(AtSimulatorProcess::Port port, const QString &path)
    {
        return QStringLiteral("at:") + (port == AtSimulatorProcess::Port::Socket ? QStringLiteral("unix:") : QString())
               + path;
    }

    // Declared before m_sim so that members destroyed in reverse order release the simulator
    // first, while the directory holding its port still exists. cleanup() follows the same order.
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<AtSimulatorProcess> m_sim;
};

void tst_AtRoute::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    // Both programs are checked before any test runs: a failure here makes Qt Test skip the test
    // functions, so a missing build product is reported once, with its path, instead of as a
    // failed start in each row.
    QVERIFY2(QFileInfo(hostPath()).isExecutable(), qPrintable(hostPath()));
    QVERIFY2(QFileInfo(AtSimulatorProcess::executable()).isExecutable(), qPrintable(AtSimulatorProcess::executable()));
    // unplugAndReplug() looks up the text for an unknown value through Change::tr(), which needs
    // the English catalogue in this process as well as in the host.
    QVERIFY(Change::installTranslation(buildBaseDir() + QStringLiteral("/translations"),
                                       QStringLiteral("DiagnosisPlugin"), QStringLiteral("en")));
}

void tst_AtRoute::cleanupTestCase()
{
    Change::removeTranslation();
}

// Runs before each data row, so files such as at.txt from one row cannot be mistaken for the
// output of the next.
void tst_AtRoute::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    m_sim = std::make_unique<AtSimulatorProcess>();
}

void tst_AtRoute::cleanup()
{
    // Qt Test also comes here after a failed check, which returns early from the test, so the
    // teardown belongs here rather than at the end of a test. The source stops first, while the
    // simulator it reads still runs. Rows that used no source or callback pass through as well, so
    // these calls have to tolerate having nothing to undo.
    ZemoSim::stopSource();
    ZEMO_DevSrv_UnRegisterDevMgrCallback(&DeviceEvents::record);
    ZEMO_DevSrv_UnRegisterDevInitEventCallback(&DeviceEvents::record);
    m_sim.reset(); // stopped by its own process id
    m_work.reset();
}

// Gives the host surroundings that do not depend on who runs the test: no display server, a fixed
// locale, and the row's directory as home and runtime directory, so settings in the user's home do
// not affect the result.
QProcessEnvironment tst_AtRoute::hostEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LANGUAGE has to go as well as LANG, because it can steer the choice of translation even when
    // LC_ALL is set; the expected rows are English text.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LANG", "LC_MESSAGES"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), m_work->path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_work->path());
    return env;
}

// Blocks until the host has ended or the time limit has passed. Callers check finished before they
// rely on exitCode, and print describe() when either is wrong.
ProgramRun tst_AtRoute::runHost(const QStringList &arguments)
{
    return runProgram(hostPath(), arguments, hostEnvironment(), hostTimeoutMs, m_work->path());
}

// ---------------------------------------------------------------------------------------------

// clang-format off
void tst_AtRoute::exportDiffersOnlyInListedRows_data()
{
    QTest::addColumn<QString>("profile");
    // A type used as a column must be known to Qt's meta-type system, which is what the
    // declaration of Port near the top of the file provides.
    QTest::addColumn<AtSimulatorProcess::Port>("port");
    // Both lists follow the row order of their export, because they are compared as whole lists. A
    // row missing from both lists must read the same in the two exports, so a new difference fails
    // the test even if it looks harmless.
    QTest::addColumn<QStringList>("fileOnly");  // rows of the file export the AT export lacks
    QTest::addColumn<QStringList>("atOnly");    // and what it shows instead

    const auto pty = AtSimulatorProcess::Port::Pty;
    const auto socket = AtSimulatorProcess::Port::Socket;
    QTest::newRow("wcdma on a pseudo-terminal") << "wcdma" << pty
        << QStringList{"Application port COM7", "Serial number ZM2K4A7719002183",
                       "Hardware version WM2201-HW-C01", "Network type HSPA+"}
        << QStringList{"Application port COM2", "Serial number Unknown", "Hardware version Unknown",
                       "Network type UMTS"};
    QTest::newRow("lte on a socket") << "lte" << socket
        << QStringList{"Application port COM9", "Serial number ZL3M9C1204007716",
                       "Hardware version LM3100-HW-A03", "PCI 271"}
        << QStringList{"Application port Unknown", "Serial number Unknown", "Hardware version Unknown",
                       "PCI Unknown"};
    QTest::newRow("td-scdma on a pseudo-terminal") << "td-scdma" << pty
        << QStringList{"Application port COM4", "Serial number ZT1H6D3308001945",
                       "Hardware version TD1800-HW-B01", "Network type TD-SCDMA", "RSSI -85dBm"}
        << QStringList{"Application port COM2", "Serial number Unknown", "Hardware version Unknown",
                       "Network type UMTS", "RSSI >= -51dBm"};
    // On NR standalone the registration rows, the cell and the area come from +C5GREG.
    QTest::newRow("5g-sa on a socket") << "5g-sa" << socket
        << QStringList{"Application port COM11", "Serial number ZN5M2A2309002260",
                       "Hardware version NM5200-HW-A01"}
        << QStringList{"Application port Unknown", "Serial number Unknown", "Hardware version Unknown"};
    // The lists need not pair up: six file rows stand against four AT rows here. PRL version and
    // MEID have no replacement line, and "Pseudo ESN 80A1B2C3" gives way to "ESN Unknown", with a
    // different label.
    QTest::newRow("cdma on a socket") << "cdma" << socket
        << QStringList{"Hardware version CE3300-HW-B02", "Voltage (mV) 3812", "PRL version 51024",
                       "Number of carriers 2", "Pseudo ESN 80A1B2C3", "MEID A1000031F4C2D7"}
        << QStringList{"Hardware version Unknown", "Voltage (mV) Unknown", "Number of carriers Not available",
                       "ESN Unknown"};
}
// clang-format on

void tst_AtRoute::exportDiffersOnlyInListedRows()
{
    QFETCH(QString, profile);
    QFETCH(AtSimulatorProcess::Port, port);
    QFETCH(QStringList, fileOnly);
    QFETCH(QStringList, atOnly);

    // The reference export comes from the profile alone; the simulator is not started until this
    // run has succeeded.
    const ProgramRun fromFile =
        runHost({QStringLiteral("--modem"), profile, QStringLiteral("--export"), work("file.txt")});
    QVERIFY2(fromFile.finished && fromFile.exitCode == 0, qPrintable(fromFile.describe()));

    QVERIFY2(m_sim->start(profile, port, portPath(port)), qPrintable(m_sim->errorOutput()));
    const ProgramRun fromModem = runHost({QStringLiteral("--modem"), modemArgument(port, portPath(port)),
                                          QStringLiteral("--export"), work("at.txt")});
    QVERIFY2(fromModem.finished && fromModem.exitCode == 0, qPrintable(fromModem.describe()));

    const QStringList file = exportLines(work("file.txt"));
    const QStringList at = exportLines(work("at.txt"));
    // Guards against an export cut down to a few lines, and stops with a plain failure before the
    // row lists are compared.
    QVERIFY(file.size() > 10);
    // Comparing in both directions is what makes the test exact: the first finds rows lost or
    // changed on the AT path, the second finds the text shown in their place and any row that was
    // added.
    QCOMPARE(linesMissingFrom(file, at), fileOnly);
    QCOMPARE(linesMissingFrom(at, file), atOnly);
    // The comparison above would also pass if both exports had the same wrong text in these rows,
    // so their values are pinned here. The loop reports the missing line by name.
    if (profile == QLatin1String("5g-sa")) {
        for (const char *line : {"CS network registration Registered", "PS network registration Registered",
                                 "Cell ID FEFF68102", "LAC code 00A1B3"})
            QVERIFY2(at.contains(QLatin1String(line)), line);
    }
}

// clang-format off
void tst_AtRoute::recordingReplays_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<AtSimulatorProcess::Port>("port");
    QTest::newRow("wcdma on a socket") << "wcdma" << AtSimulatorProcess::Port::Socket;
    QTest::newRow("lte on a pseudo-terminal") << "lte" << AtSimulatorProcess::Port::Pty;
}
// clang-format on

void tst_AtRoute::recordingReplays()
{
    QFETCH(QString, profile);
    QFETCH(AtSimulatorProcess::Port, port);
    QVERIFY2(m_sim->start(profile, port, portPath(port)), qPrintable(m_sim->errorOutput()));
    const QString modemText = modemArgument(port, portPath(port));

    // The recording and the live export are two separate host runs against one simulator, so the
    // simulator has to accept a second reader after the first has gone, with its state unchanged.
    const ProgramRun record =
        runHost({QStringLiteral("--modem"), modemText, QStringLiteral("--record"), work("modem.json")});
    QVERIFY2(record.finished && record.exitCode == 0, qPrintable(record.describe()));
    const ProgramRun live = runHost({QStringLiteral("--modem"), modemText, QStringLiteral("--export"), work("at.txt")});
    QVERIFY2(live.finished && live.exitCode == 0, qPrintable(live.describe()));
    // The modem is stopped before the replay, so the replayed export has to come from modem.json
    // and cannot be helped by a port that still answers.
    QVERIFY(m_sim->stop());
    const ProgramRun replay =
        runHost({QStringLiteral("--modem"), work("modem.json"), QStringLiteral("--export"), work("replay.txt")});
    QVERIFY2(replay.finished && replay.exitCode == 0, qPrintable(replay.describe()));

    // Two empty exports would compare as equal, so a minimum size is required before the
    // comparison. That comparison is of whole lists, so order and repeated lines count here,
    // unlike in linesMissingFrom().
    QVERIFY(exportLines(work("at.txt")).size() > 10);
    QCOMPARE(exportLines(work("replay.txt")), exportLines(work("at.txt")));
}

// clang-format off
void tst_AtRoute::modemNeverThere_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("reason");
    // The @ stands for the row's directory, which does not exist yet when this table is filled.
    // The test replaces it, so "unix:@/ttyUSB9" becomes "unix:" followed by a full path that
    // nothing has created.
    QTest::newRow("serial port") << "@/ttyUSB9" << "no such port";
    QTest::newRow("socket") << "unix:@/ttyUSB9" << "no such socket";
}
// clang-format on

void tst_AtRoute::modemNeverThere()
{
    QFETCH(QString, port);
    QFETCH(QString, reason);
    port.replace(QLatin1Char('@'), m_work->path());
    const ProgramRun run =
        runHost({QStringLiteral("--modem"), QStringLiteral("at:") + port, QStringLiteral("--ready-timeout"),
                 QStringLiteral("300"), QStringLiteral("--export"), work("at.txt")});
    QVERIFY2(run.finished, qPrintable(run.describe()));
    // Giving up has to be visible to a calling script: a non-zero exit code, one line of error
    // text and no export file. The 300 passed as the ready timeout must come back in that line as
    // "300 ms".
    QVERIFY(run.exitCode != 0);
    const QStringList errors = QString::fromUtf8(run.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(work("ttyUSB9")) && errors.first().contains(QLatin1String("300 ms")),
             qPrintable(errors.first()));
    // And why: the port is not there.
    QVERIFY2(errors.first().contains(QLatin1String("cannot open the modem's AT port")), qPrintable(errors.first()));
    // The reason has to close the message, and it differs by kind of port, so a socket reported as
    // a missing serial port fails here.
    QVERIFY2(errors.first().endsWith(reason), qPrintable(errors.first()));
    QVERIFY(!QFile::exists(work("at.txt")));
}

// What the modem says now, read through the device library as the plug-in reads it.
using Probe = std::function<QString()>;

// clang-format off
void tst_AtRoute::modemChangesAreFollowed_data()
{
    QTest::addColumn<QByteArray>("control");
    // Probe is an alias of std::function<QString()>, so the meta-type declaration for that type
    // near the top covers this column too.
    QTest::addColumn<Probe>("probe");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    // A probe returns the values as one string, so one comparison covers them together. A failed
    // call gives "(failed)", which matches neither the before nor the after text and therefore
    // shows up in the test output.
    const Probe cell = [] {
        ZEMO_REG_STATE state{};
        if (ZEMO_NetSrv_GetCSRegState(&state) != 0)
            return QStringLiteral("(failed)");
        // The length is capped at 16 characters, so a field filled without a terminating zero is
        // not read past that point. The wcdma profile gives "1A2B 01A3C5F7", and "1A2C 01A3C5F8"
        // after the control command.
        return QStringLiteral("%1 %2").arg(QString::fromLatin1(state.szLac, int(qstrnlen(state.szLac, 16))),
                                           QString::fromLatin1(state.szCellId, int(qstrnlen(state.szCellId, 16))));
    };
    QTest::newRow("moved to another cell")
        << QByteArray(R"(set NetSrv_GetCSRegState {"mode":0,"status":1,"lac":"1A2C","ci":"01A3C5F8"})") << cell
        << "1A2B 01A3C5F7" << "1A2C 01A3C5F8";
    QTest::newRow("another operator")
        << QByteArray(R"(set NetSrv_GetCurPlmn {"mode":1,"act":7,"long":"Harbour Telecom","short":"Harbour"})")
        << Probe([] {
               const QJsonObject host = ZemoSim::hostSection();
               return host.value(QStringLiteral("networkName")).toString() + QLatin1Char(' ')
                   + host.value(QStringLiteral("networkType")).toString();
           })
        << "Meridian Mobile UMTS" << "Harbour Telecom LTE";
    QTest::newRow("signal")
        << QByteArray(R"(set NetSrv_GetRowRSSI {"rssi":25,"ber":3})")
        << Probe([] {
               ZEMO_RSSI_INFO rssi{};
               return ZEMO_NetSrv_GetRowRSSI(&rssi) == 0 ? QStringLiteral("%1, %2").arg(rssi.sRssi).arg(rssi.sBer)
                                                         : QStringLiteral("(failed)");
           })
        << "18, 99" << "25, 3";
}
// clang-format on

void tst_AtRoute::modemChangesAreFollowed()
{
    QFETCH(QByteArray, control);
    QFETCH(Probe, probe);
    QFETCH(QString, before);
    QFETCH(QString, after);
    const auto port = AtSimulatorProcess::Port::Socket;
    QVERIFY2(m_sim->start(QStringLiteral("wcdma"), port, portPath(port)), qPrintable(m_sim->errorOutput()));
    QString error;
    QVERIFY2(ZemoSim::useSource(modemArgument(port, portPath(port)), &error), qPrintable(error));
    // The starting value is compared once, without retries, so the library must have finished its
    // first reading of the modem by then.
    QVERIFY(ZemoSim::waitUntilReady(10000));
    QCOMPARE(probe(), before);
    QCOMPARE(m_sim->control(control), QStringLiteral("ok"));
    // The macro calls probe() again on each attempt and runs the event loop in between, so the new
    // value may arrive late. The reply "ok" shows that the simulator took the command, not that
    // the library has seen the change.
    QTRY_COMPARE_WITH_TIMEOUT(probe(), after, 10000);
}

// ---------------------------------------------------------------------------------------------

// clang-format off
void tst_AtRoute::unplugAndReplug_data()
{
    QTest::addColumn<AtSimulatorProcess::Port>("port");
    // Unplugging leaves the simulator process running and able to take "plug" later; killing it
    // ends the process, so coming back needs a new one on the same path.
    QTest::addColumn<bool>("kill");
    QTest::newRow("unplugged, pseudo-terminal") << AtSimulatorProcess::Port::Pty << false;
    QTest::newRow("unplugged, socket") << AtSimulatorProcess::Port::Socket << false;
    QTest::newRow("killed, pseudo-terminal") << AtSimulatorProcess::Port::Pty << true;
    QTest::newRow("killed, socket") << AtSimulatorProcess::Port::Socket << true;
}
// clang-format on

void tst_AtRoute::unplugAndReplug()
{
    QFETCH(AtSimulatorProcess::Port, port);
    QFETCH(bool, kill);

    QVERIFY2(m_sim->start(QStringLiteral("wcdma"), port, portPath(port)), qPrintable(m_sim->errorOutput()));
    PluginFixture fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(fixture.base().copyConfig(shippedConfigPath()));
    DiagnosticsUIPlugin *plugin = fixture.startPlugin();
    QVERIFY(plugin);
    // The spies and the callbacks below must be in place before useSource(), or the first events
    // could pass uncounted and the totals of 2 and 4 would never be reached.
    QSignalSpy available(fixture.logic(), &DiagnosticsUILogic::DeviceAvailable);
    QSignalSpy unavailable(fixture.logic(), &DiagnosticsUILogic::DeviceUnavailable);
    // The counts above do not tell which events came: record the codes too.
    DeviceEvents::clear();
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(&DeviceEvents::record), 0);
    QCOMPARE(ZEMO_DevSrv_RegisterDevInitEventCallback(&DeviceEvents::record), 0);

    QString error;
    QVERIFY2(ZemoSim::useSource(modemArgument(port, portPath(port)), &error), qPrintable(error));
    // 6000, then 6014 with the device status 3: DeviceAvailable twice.
    QTRY_COMPARE_WITH_TIMEOUT(available.count(), 2, 10000);
    // The codes are compared as one string holding the whole history since clear(), so an extra,
    // missing or swapped event fails as surely as a wrong one.
    QTRY_COMPARE_WITH_TIMEOUT(DeviceEvents::recordedText(), QStringLiteral("6000 6014"), 10000);
    QCoreApplication::processEvents();
    fixture.siblings().configure(ZemoSim::hostSection());
    QVERIFY(plugin->ShowWindow(fixture.host()));
    // Widgets are found by the object names in DiagnosisContract, not by position or visible text.
    // A null result means that the window no longer keeps to that contract.
    auto *tabs =
        fixture.host()->findChild<QTabWidget *>(DiagnosisContract::objectName(QStringLiteral("tabWidgetDiag")));
    QVERIFY(tabs);
    auto *refresh =
        fixture.host()->findChild<QPushButton *>(DiagnosisContract::objectName(QStringLiteral("pushButtonRefresh")));
    QVERIFY(refresh);
    QWidget *device = tabs->findChild<QWidget *>(DiagnosisContract::pageObjectName(QStringLiteral("Device")));
    QVERIFY(device);
    // These label pointers are used again after the modem has gone and come back, so the test
    // relies on a refresh writing to the same labels instead of building new ones.
    QLabel *imei = device->findChild<QLabel *>(DiagnosisContract::valueLabelObjectName(QStringLiteral("IMEI")));
    QLabel *serial =
        device->findChild<QLabel *>(DiagnosisContract::valueLabelObjectName(QStringLiteral("Serial number")));
    QVERIFY(imei && serial);
    QCOMPARE(imei->text(), QStringLiteral("352748104829138"));
    // No AT command gives a serial number.
    const QString unknown = Change::tr(QStringLiteral("IDS_MAINFRM_UNKNOWN"), QStringLiteral("DiagnosisPlugin"));
    QVERIFY(!unknown.isEmpty());
    QCOMPARE(serial->text(), unknown);

    if (kill) {
        m_sim->kill();
    } else {
        QCOMPARE(m_sim->control("unplug"), QStringLiteral("ok"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(unavailable.count(), 1, 10000);
    // Unplugged or killed, the port is gone (6601); the modem did not merely stop answering.
    QTRY_COMPARE_WITH_TIMEOUT(DeviceEvents::recordedText(), QStringLiteral("6000 6014 6601"), 10000);
    // The plug-in's slot was queued before the spy counted: let it run.
    QCoreApplication::processEvents();
    refresh->click();
    // The text is read straight after click(), with no waiting, so the refresh has to have updated
    // the label by the time click() returns.
    QCOMPARE(imei->text(), unknown);

    if (kill) {
        // The assignment destroys the old object before start() runs, so its cleanup cannot touch
        // the port that the new process creates at the same path.
        m_sim = std::make_unique<AtSimulatorProcess>();
        QVERIFY2(m_sim->start(QStringLiteral("wcdma"), port, portPath(port)), qPrintable(m_sim->errorOutput()));
    } else {
        QCOMPARE(m_sim->control("plug"), QStringLiteral("ok"));
    }
    // useSource() is not called again: the source already in use has to find the returned port by
    // itself. Its two further events raise the count from 2 to 4.
    QTRY_COMPARE_WITH_TIMEOUT(available.count(), 4, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceEvents::recordedText(), QStringLiteral("6000 6014 6601 6000 6014"), 10000);
    // Coming back must not announce another loss, so the count stays at the single event from the
    // unplugging or killing.
    QCOMPARE(unavailable.count(), 1);
    QCoreApplication::processEvents();
    refresh->click();
    QCOMPARE(imei->text(), QStringLiteral("352748104829138"));

    // The source is stopped while the plug-in is still loaded, ahead of its notification and
    // teardown. cleanup() calls stopSource() once more, so a second call has to do no harm.
    ZemoSim::stopSource();
    QCOMPARE(plugin->Notify(0x1004), 0);
    QVERIFY(fixture.tearDown());
}

// clang-format off
void tst_AtRoute::hostWindowFollowsTheModem_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<AtSimulatorProcess::Port>("port");
    QTest::addColumn<QString>("network");  // the host's status bar for that modem

    QTest::newRow("wcdma on a socket") << "wcdma" << AtSimulatorProcess::Port::Socket << "Meridian Mobile · UMTS";
    QTest::newRow("lte on a pseudo-terminal") << "lte" << AtSimulatorProcess::Port::Pty << "Meridian Mobile · LTE";
}
// clang-format on

void tst_AtRoute::hostWindowFollowsTheModem()
{
    QFETCH(QString, profile);
    QFETCH(AtSimulatorProcess::Port, port);
    QFETCH(QString, network);

    QVERIFY2(m_sim->start(profile, port, portPath(port)), qPrintable(m_sim->errorOutput()));
    // The window as a user opens it: no wait for the modem, which is read while the window opens.
    QProcess host;
    QProcessEnvironment env = hostEnvironment();
    // The test reads the status bar from the host's log on standard error; without this rule, info
    // messages of the diagnosis.host category might be filtered out and the waits below would time
    // out.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("diagnosis.host.info=true"));
    host.setProcessEnvironment(env);
    host.setWorkingDirectory(m_work->path());
    host.start(hostPath(), {QStringLiteral("--modem"), modemArgument(port, portPath(port)), QStringLiteral("--trace"),
                            QStringLiteral("--close-after-ms"), QString::number(hostTimeoutMs)});
    QVERIFY(host.waitForStarted(hostTimeoutMs));
    // A failed check returns from the function at once, so stopping the host is tied to leaving
    // the scope. Being declared after host, this object is destroyed before it, while the process
    // can still be asked to terminate; kill() follows if 5 s are not enough.
    struct Stop
    {
        QProcess &process;
        ~Stop()
        {
            if (process.state() != QProcess::NotRunning) {
                process.terminate();
                if (!process.waitForFinished(5000)) {
                    process.kill();
                    process.waitForFinished(5000);
                }
            }
        }
    } stop{host};

    QStringList shown; // what the status bar said, in order
    QByteArray pending;
    // Drains what the host has written so far and returns the latest status text, or an empty
    // string if there is none yet. It keeps state between calls, so the polling macro can call it
    // repeatedly.
    const auto lastShown = [&] {
        pending += host.readAllStandardError();
        int end;
        // A read may end in the middle of a line, or inside the multi-byte dot of "Meridian Mobile
        // · UMTS". Such a remainder stays in pending until its newline arrives, and whole lines
        // alone are decoded.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            const int at = line.indexOf(QLatin1String("diagnosis.host: status bar: "));
            // 28 is the length of the prefix searched for, including its final space, so the two
            // must change together. Anything logged ahead of the prefix is skipped because the
            // offset starts at the match.
            if (at >= 0)
                shown.append(line.mid(at + 28));
        }
        return shown.isEmpty() ? QString() : shown.last();
    };
    QTRY_COMPARE_WITH_TIMEOUT(lastShown(), network, 10000);
    QCOMPARE(m_sim->control("unplug"), QStringLiteral("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(lastShown(), QStringLiteral("No modem"), 10000);
    QCOMPARE(m_sim->control("plug"), QStringLiteral("ok"));
    // This cannot pass on the earlier text: the wait before it ended with "No modem" as the last
    // entry, so a new status line has to arrive.
    QTRY_COMPARE_WITH_TIMEOUT(lastShown(), network, 10000);
    // The host must have come through the loss and return of the modem in one run, without closing
    // or crashing on the way.
    QCOMPARE(host.state(), QProcess::Running);
}

// Supplies main() with an application object, which the in-process widgets need. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_AtRoute)
#include "tst_atroute.moc"
