// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The ModemManager source against the real ModemManager daemon: a bus of the test's own, the
// daemon's test session on it, and diagnosis-atsim serving a shipped profile as the modem on a
// Unix socket. End to end through diagnosis-host and in-process through the plug-in.

#include <AtSimulatorProcess.h>
#include <DeviceEvents.h>
#include <DiagnosisContract.h>
#include <ModemManagerTestBed.h>
#include <PluginFixture.h>
#include <TestFiles.h>
#include <TestSupport.h>

#include <Change.h>
#include <DiagnosticsUILogic.h>
#include <DiagnosticsUIPlugin.h>
#include <ZemoSdk.h>
#include <ZemoSimulator.h>

#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <signal.h>
#include <unistd.h>
#include <mutex>
#include <vector>

namespace {

using Kind = ZemoSim::SourceProblem::Kind;
// Upper bound in milliseconds for the waits that span a modem being read whole. A QTRY wait ends
// as soon as its condition holds, so the full 20 s pass in one only when it fails.
const int readyTimeoutMs = 20000;

// Taken from the build tree, so that the tests run the host just built and not an installed one;
// initTestCase() checks that it can be executed.
QString hostPath()
{
    return buildBaseDir() + QStringLiteral("/bin/diagnosis-host");
}

// A file that cannot be opened and one that is not valid JSON both come out as an empty object, so
// field() then reads an empty string from it.
QJsonObject profileFile(const QString &name)
{
    QFile file(sourceDir() + QStringLiteral("/profiles/%1.json").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Reads a string two levels down, as in field(profile, "DevSrv_GetImeiInfo", "imei"). A missing
// key gives an empty string, and so does a JSON number, because toString() does not convert
// numbers.
QString field(const QJsonObject &profile, const char *key, const char *name)
{
    return profile.value(QLatin1String(key)).toObject().value(QLatin1String(name)).toString();
}

// A file that ends in a newline gives an empty last element. Empty lines are kept, so that two
// exports can be compared line by line at the same index.
QStringList exportLines(const QString &path)
{
    return QString::fromUtf8(readFileBytes(path)).split(QLatin1Char('\n'));
}

// The rows sdk/modemmanager/README.md says differ for the profile: its table
// "| `Row` | `wcdma` | `lte` | `wcdma`, AT route | `lte`, AT route | Why |", the column named.
QStringList documentedDifferences(const QString &profile, QStringList *allRows)
{
    QFile file(sourceDir() + QStringLiteral("/sdk/modemmanager/README.md"));
    // With the README unreadable, allRows stays empty; the caller checks that first and fails with
    // the column's name.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<README unreadable>")};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // indexOf() compares whole lines, so the heading has to be spelled exactly like this. When it
    // is not found, start is -1, the loop below does not run and allRows stays empty, which the
    // caller treats as a failure.
    const int start = lines.indexOf(QStringLiteral("## What differs from a profile file and from the AT route"));
    int column = -1;
    QStringList rows;
    // Drops the outer bars, the rest is split at the inner ones: "| `IMEI` | same | differs |"
    // becomes IMEI, same, differs once the cells are trimmed and the backticks removed. A cell
    // must therefore not contain a bar itself.
    static const QRegularExpression cells(QStringLiteral("^\\|(.*)\\|$"));
    for (int i = start; i >= 0 && i < lines.size(); ++i) {
        const QRegularExpressionMatch row = cells.match(lines.at(i).trimmed());
        // Text between table lines is passed over and does not end the search: the loop runs to
        // the end of the README, and the column stays in force until another header line sets it
        // anew.
        if (!row.hasMatch())
            continue;
        QStringList values = row.captured(1).split(QLatin1Char('|'));
        for (QString &value : values)
            value = value.trimmed().remove(QLatin1Char('`'));
        if (values.first() == QLatin1String("Row")) {
            // The backticks are already gone, so the header "`wcdma`, AT route" is found as
            // "wcdma, AT route", the form the caller builds. A column that is not there gives -1,
            // and the rows under it are skipped.
            column = values.indexOf(profile);
            continue;
        }
        // Passes over rows before a usable header, rows too short to have the column, and the
        // dashes under the header. The size test has to come before the at(column) below.
        if (column < 0 || values.size() <= column || values.first().startsWith(QLatin1String("---")))
            continue;
        // Rows that do not differ are collected too: the caller needs the names of the whole table
        // to recognise the lines of an export.
        allRows->append(values.first());
        if (values.at(column) == QLatin1String("differs"))
            rows.append(values.first());
    }
    return rows;
}

// The row name a line of the export starts with, out of the names given; else the line.
QString rowName(const QString &line, const QStringList &names)
{
    // The space after the name keeps it from matching a longer word: "LAC" is found in "LAC 1A2B"
    // but not in "LACX 1A2B". The first name that fits wins, so the order of the names counts when
    // one is the beginning of another.
    for (const QString &name : names) {
        if (line.startsWith(name + QLatin1Char(' ')))
            return name;
    }
    // For a row the README does not list, the whole line stands in for the name.
    // exportMatchesFileExport() then demands that the other export's line starts with all of it,
    // value included, so an undocumented row may not differ.
    return line;
}

const char *const modemManagerService = "org.freedesktop.ModemManager1";
const char *const signalInterface = "org.freedesktop.ModemManager1.Modem.Signal";
const char *const locationInterface = "org.freedesktop.ModemManager1.Modem.Location";

// What the daemon holds for every client: the signal rate and whether the location is signalled.
struct ReportSettings
{
    // In seconds, as the daemon's Signal interface takes it; 0 switches the periodic reading off.
    uint rate = 0;
    bool signalsLocation = false;
    bool operator==(const ReportSettings &other) const
    {
        return rate == other.rate && signalsLocation == other.signalsLocation;
    }
    // The tests compare settings through this text, so that a failed QCOMPARE prints both sides
    // readably.
    QString text() const
    {
        return QStringLiteral("rate %1, location %2").arg(rate).arg(signalsLocation ? "signalled" : "not signalled");
    }
};

// Asks the daemon with a blocking Get on every call, so the answer is its present value and not
// one cached here. A failed call gives an invalid QVariant, which the callers' conversions turn
// into 0 or false.
QVariant modemProperty(const QDBusConnection &bus, const QString &modem, const char *interface, const char *name)
{
    QDBusInterface properties(QLatin1String(modemManagerService), modem,
                              QStringLiteral("org.freedesktop.DBus.Properties"), bus);
    const QDBusReply<QDBusVariant> reply =
        properties.call(QStringLiteral("Get"), QLatin1String(interface), QLatin1String(name));
    return reply.isValid() ? reply.value().variant() : QVariant();
}

// Two separate calls, not one snapshot: a change between them can show in one value and not in the
// other. A read that fails looks like rate 0 or location not signalled.
ReportSettings reportSettings(const QDBusConnection &bus, const QString &modem)
{
    return {modemProperty(bus, modem, signalInterface, "Rate").toUInt(),
            modemProperty(bus, modem, locationInterface, "SignalsLocation").toBool()};
}

// As another client (mmcli -m 0 --signal-setup=5) would set them; empty when the daemon took them.
QString setReportSettings(const QDBusConnection &bus, const QString &modem, const ReportSettings &settings)
{
    QDBusInterface signal(QLatin1String(modemManagerService), modem, QLatin1String(signalInterface), bus);
    // The signal rate goes first; when the daemon refuses it, the location is left untouched and
    // the error text is returned.
    QDBusMessage reply = signal.call(QStringLiteral("Setup"), settings.rate);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorMessage();
    // The location's Setup takes the sources and the signalling flag together. The sources now
    // enabled are read and handed back, so that the call changes nothing but the flag.
    const uint sources = modemProperty(bus, modem, locationInterface, "Enabled").toUInt();
    QDBusInterface location(QLatin1String(modemManagerService), modem, QLatin1String(locationInterface), bus);
    reply = location.call(QStringLiteral("Setup"), sources, settings.signalsLocation);
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage() : QString();
}

}

// Every test, and every data row of one, runs between init() and cleanup() with a bus and a
// scratch folder of its own. ModemManager and the simulators are started by the tests themselves,
// because several of them are about a daemon or a modem that is missing or comes later.
class tst_ModemManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void exportMatchesFileExport_data();
    void exportMatchesFileExport();
    void recordReplaysTheSameExport_data();
    void recordReplaysTheSameExport();
    void modemByIndexOrImei_data();
    void modemByIndexOrImei();
    void valuesFollowTheModem_data();
    void valuesFollowTheModem();
    void reportModeSetterReachesTheState();
    void eventsFollowTheModemState();
    void modemThatStopsAnsweringIsRemoved();
    void noModemManager_data();
    void noModemManager();
    void modemNotThere_data();
    void modemNotThere();
    void setUpRefused();
    void setUpLeftAsTheUserSetIt_data();
    void setUpLeftAsTheUserSetIt();
    void tryScriptExportsTheSimulatedModem();
    void modemManagerStartedAfterTheHost();
    void modemManagerRestarted();
    void modemManagerStoppedWhileTheWindowIsOpen_data();
    void modemManagerStoppedWhileTheWindowIsOpen();

private:
    QString work(const QString &name) const { return m_work->path() + QLatin1Char('/') + name; }
    bool startModemManager();
    // A simulator serving the profile and the modem object ModemManager made of it, enabled
    // and registered unless told otherwise; empty path on failure.
    QString addModem(const QString &profile, bool enable = true);
    // The caller names the bus, so that a test can also point the host at an address where nothing
    // listens.
    QProcessEnvironment hostEnvironment(const QString &systemBus) const;
    ProgramRun runHost(const QStringList &arguments) const;
    // The plug-in in this process, on the ModemManager source, with its window's frame.
    bool startPluginOnSource(const QString &modem);
    // Taken from the translation that startPluginOnSource() installs, so that the tests do not
    // repeat the wording.
    QString unknownText() const
    {
        return Change::tr(QStringLiteral("IDS_MAINFRM_UNKNOWN"), QStringLiteral("DiagnosisPlugin"));
    }
    // The label the window shows an item's value in, or null when the host has no such child. It
    // needs m_fixture, so startPluginOnSource() must have run.
    QLabel *valueLabel(const QString &item) const;

    // Holds the sockets, the daemon's log and the exports. Destroying it deletes the folder, so
    // cleanup() lets it go after the processes that use it.
    std::unique_ptr<QTemporaryDir> m_work;
    // init() starts a plain bus; a test that needs a bus configuration of its own puts another in
    // its place and sets DBUS_SYSTEM_BUS_ADDRESS again.
    std::unique_ptr<PrivateBus> m_bus;
    // Null until startModemManager(). After a failed start it is still set, so that the caller can
    // read lastError() from it.
    std::unique_ptr<ModemManagerProcess> m_modemManager;
    // In the order of addModem(), so front() is the simulator behind the first modem. They live
    // until cleanup(), also when the daemon has been stopped in between.
    std::vector<std::unique_ptr<AtSimulatorProcess>> m_simulators;
    // Null in the tests that use the source without the plug-in; cleanup() allows for that.
    std::unique_ptr<PluginFixture> m_fixture;
    // What the plug-in's logic says, from before the source starts.
    std::unique_ptr<QSignalSpy> m_available;
    std::unique_ptr<QSignalSpy> m_unavailable;
    // Modems asked for in this test so far; gives the next one its letter.
    int m_modemCount = 0;
};

void tst_ModemManager::initTestCase()
{
    // The plug-in's trace is not what these tests look at.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    // A failure in initTestCase() makes Qt Test skip all the test functions, so a missing program
    // is reported once and by name instead of as a row of timeouts.
    QVERIFY2(QFileInfo(ModemManagerProcess::executable()).isExecutable(),
             "ModemManager is not installed (scripts/setup.sh installs it)");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty(), "dbus-daemon is missing");
    QVERIFY2(QFileInfo(AtSimulatorProcess::executable()).isExecutable(), qPrintable(AtSimulatorProcess::executable()));
    QVERIFY2(QFileInfo(hostPath()).isExecutable(), qPrintable(hostPath()));
}

void tst_ModemManager::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    m_bus = std::make_unique<PrivateBus>();
    QVERIFY2(m_bus->start(), qPrintable(m_bus->errorOutput()));
    // The source in this process talks to the test's bus as to the system bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus->address().toUtf8());
    // The first modem of each test is "modem-a" again; modemManagerRestarted() relies on that when
    // it names modem-a.sock.
    m_modemCount = 0;
    // The record outlives a single test, so events of the one before would otherwise stand at the
    // front of recordedText().
    DeviceEvents::clear();
}

void tst_ModemManager::cleanup()
{
    // The source goes first, before the callbacks, the spies and the plug-in that listen to it are
    // taken down.
    ZemoSim::stopSource();
    ZEMO_DevSrv_UnRegisterDevMgrCallback(DeviceEvents::record);
    ZEMO_DevSrv_UnRegisterDevInitEventCallback(DeviceEvents::record);
    // The spies watch the logic object that belongs to the fixture, so they go before it.
    m_available.reset();
    m_unavailable.reset();
    // Kept for the check at the very end: a failing QVERIFY2 returns from the function at once and
    // would leave the processes, the bus and the environment variable behind for the next test.
    // Without a fixture there is nothing to tear down, which counts as success.
    const bool singletonsGone = !m_fixture || m_fixture->tearDown();
    m_fixture.reset();
    Change::removeTranslation();
    ZemoSim::reset();
    // Has to happen before the daemon object is destroyed below. The last 3000 characters are
    // enough to show what led up to the failure without flooding the output.
    if (QTest::currentTestFailed() && m_modemManager)
        qWarning().noquote() << "ModemManager log (end):" << m_modemManager->log().right(3000);
    // Simulators, daemon, bus, then the folder with their sockets and log: what the others depend
    // on goes last.
    m_simulators.clear();
    m_modemManager.reset();
    m_bus.reset();
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    m_work.reset();
    QVERIFY2(singletonsGone, "the plug-in kept a reference after its teardown");
}

bool tst_ModemManager::startModemManager()
{
    // Also replaces a daemon stopped earlier in the test, as modemManagerRestarted() does. The
    // object is stored before it is started, so that lastError() can be read whether start()
    // succeeds or not. The bus has to be running.
    m_modemManager = std::make_unique<ModemManagerProcess>();
    return m_modemManager->start(*m_bus, work(QStringLiteral("ModemManager.log")));
}

QString tst_ModemManager::addModem(const QString &profile, bool enable)
{
    // The letter counts up with every call, failed ones included: 0 gives modem-a, 1 gives
    // modem-b. One letter is enough for 26 modems in a test.
    const QString id = QStringLiteral("modem-%1").arg(QChar(QLatin1Char('a' + m_modemCount++)));
    const QString socket = work(id + QStringLiteral(".sock"));
    auto simulator = std::make_unique<AtSimulatorProcess>();
    // On failure the simulator is still owned by the local pointer, so it is destroyed on return
    // and never enters m_simulators.
    if (!simulator->start(profile, AtSimulatorProcess::Port::Socket, socket)) {
        qWarning().noquote() << "diagnosis-atsim did not start:" << simulator->errorOutput();
        return QString();
    }
    // Stored before ModemManager hears of the socket: the daemon talks to the simulator while it
    // probes the port, so the process has to outlive this function.
    m_simulators.push_back(std::move(simulator));
    const QString path = m_modemManager->addModem(id, socket);
    // With enable false the second half is not evaluated and the modem stays as ModemManager found
    // it. If enabling fails, modem and simulator remain until cleanup(), although the caller gets
    // an empty path.
    if (path.isEmpty() || (enable && !m_modemManager->enableAndRegister(path))) {
        qWarning().noquote() << m_modemManager->lastError();
        return QString();
    }
    return path;
}

QProcessEnvironment tst_ModemManager::hostEnvironment(const QString &systemBus) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // insert() replaces an inherited value, so the bus named here counts and not the one the test
    // was started with.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBus);
    // Offscreen, so that the window opens without a display server. DISPLAY is taken out below for
    // the same reason.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    // What the host looks up or writes through HOME lands in the scratch folder; the settings of
    // the user who runs the tests neither count nor change.
    environment.insert(QStringLiteral("HOME"), m_work->path());
    environment.remove(QStringLiteral("DISPLAY"));
    return environment;
}

ProgramRun tst_ModemManager::runHost(const QStringList &arguments) const
{
    // English is forced on the runs made here, because the exports are compared with each other
    // and with the README's row names as text. A run that needs another bus address than m_bus has
    // calls runProgram() itself.
    return runProgram(hostPath(), arguments + QStringList{QStringLiteral("--lang"), QStringLiteral("en")},
                      hostEnvironment(m_bus->address()));
}

bool tst_ModemManager::startPluginOnSource(const QString &modem)
{
    // Installed before the plug-in starts, so that the window's texts are the English ones;
    // cleanup() removes it again.
    if (!Change::installTranslation(buildBaseDir() + QStringLiteral("/translations"), QStringLiteral("DiagnosisPlugin"),
                                    QStringLiteral("en")))
        return false;
    if (ZEMO_DevSrv_RegisterDevMgrCallback(DeviceEvents::record) != 0
        || ZEMO_DevSrv_RegisterDevInitEventCallback(DeviceEvents::record) != 0)
        return false;
    // The plug-in and the spies first, so that they hear the source's first events.
    m_fixture = std::make_unique<PluginFixture>();
    // Evaluated from left to right: the configuration has to be in place in the fixture's folder
    // before the plug-in starts.
    if (!m_fixture->isValid() || !m_fixture->base().copyConfig(shippedConfigPath()) || !m_fixture->startPlugin())
        return false;
    m_available = std::make_unique<QSignalSpy>(m_fixture->logic(), &DiagnosticsUILogic::DeviceAvailable);
    m_unavailable = std::make_unique<QSignalSpy>(m_fixture->logic(), &DiagnosticsUILogic::DeviceUnavailable);
    QString error;
    // Success means that the source was accepted, not that a modem or even the daemon is there:
    // noModemManager() gets true here and then looks at sourceProblem().
    if (!ZemoSim::useSource(modem, &error)) {
        qWarning().noquote() << error;
        return false;
    }
    return true;
}

QLabel *tst_ModemManager::valueLabel(const QString &item) const
{
    return m_fixture->host()->findChild<QLabel *>(DiagnosisContract::valueLabelObjectName(item));
}

// clang-format off
void tst_ModemManager::exportMatchesFileExport_data()
{
    // The row names are the names of the profiles and, with ", AT route" added, the column heads
    // of the README's table.
    QTest::addColumn<QString>("profile");
    QTest::newRow("wcdma") << QStringLiteral("wcdma");
    QTest::newRow("lte") << QStringLiteral("lte");
}
// clang-format on

void tst_ModemManager::exportMatchesFileExport()
{
    // Exports the same profile three times, through ModemManager, from the profile file and over
    // AT commands, and compares the first with each of the other two. What differs must be exactly
    // what the README's table says for that column.
    QFETCH(QString, profile);
    QVERIFY2(startModemManager(), qPrintable(m_modemManager->lastError()));
    QVERIFY(!addModem(profile).isEmpty());

    const ProgramRun live = runHost({QStringLiteral("--modem"), QStringLiteral("modemmanager"),
                                     QStringLiteral("--export"), work(QStringLiteral("live.txt"))});
    QVERIFY2(live.finished && live.exitCode == 0, qPrintable(live.describe()));
    // The same option with a bare profile name makes the host read the shipped file; neither the
    // daemon nor a simulator takes part in this export.
    const ProgramRun file =
        runHost({QStringLiteral("--modem"), profile, QStringLiteral("--export"), work(QStringLiteral("file.txt"))});
    QVERIFY2(file.finished && file.exitCode == 0, qPrintable(file.describe()));
    // The AT route on the same modem: a simulator of its own serving the same profile.
    AtSimulatorProcess atModem;
    // The simulators of addModem() are talked to by ModemManager, so the host gets a second one on
    // a socket of its own. As a local object it goes when the test function ends.
    const QString atSocket = work(QStringLiteral("at-route.sock"));
    QVERIFY2(atModem.start(profile, AtSimulatorProcess::Port::Socket, atSocket), qPrintable(atModem.errorOutput()));
    const ProgramRun at = runHost({QStringLiteral("--modem"), QStringLiteral("at:unix:") + atSocket,
                                   QStringLiteral("--export"), work(QStringLiteral("at.txt"))});
    QVERIFY2(at.finished && at.exitCode == 0, qPrintable(at.describe()));

    const QStringList liveLines = exportLines(work(QStringLiteral("live.txt")));
    // Against the profile file and against the AT route: every row either route fills that
    // ModemManager has is filled through it with the same text; only the documented ones differ.
    const std::pair<QString, QString> others[] = {{QStringLiteral("file.txt"), profile},
                                                  {QStringLiteral("at.txt"), profile + QStringLiteral(", AT route")}};
    for (const auto &[other, column] : others) {
        QStringList documentedRows;
        QStringList documented = documentedDifferences(column, &documentedRows);
        // Catches a README whose heading, table or column was renamed: with no rows found, the
        // check would otherwise have nothing to go by.
        QVERIFY2(!documentedRows.isEmpty(), qPrintable(column));
        // Both lists are sorted before they are compared, so the order of the rows in the README
        // need not be that of the export.
        documented.sort();
        const QStringList otherLines = exportLines(work(other));
        // The same rows in the same order: the same window, only values differ.
        QCOMPARE(liveLines.size(), otherLines.size());
        QStringList differing;
        for (int i = 0; i < otherLines.size(); ++i) {
            const QString row = rowName(otherLines.at(i), documentedRows);
            // For a documented row just the name has to agree at this position; for any other line
            // rowName() returned the whole line, so its value has to agree as well.
            QVERIFY2(liveLines.at(i).startsWith(row),
                     qPrintable(liveLines.at(i) + QStringLiteral(" / ") + otherLines.at(i)));
            if (liveLines.at(i) != otherLines.at(i))
                differing.append(row);
        }
        differing.sort();
        // Equal in both directions: a difference nobody documented fails, and so does a row the
        // README calls different that has become the same. A row name differing on two lines would
        // count twice and fail too.
        QVERIFY2(differing == documented,
                 qPrintable(other + QStringLiteral(": ") + differing.join(QLatin1String(", "))));
    }
}

void tst_ModemManager::recordReplaysTheSameExport_data()
{
    exportMatchesFileExport_data();
}

void tst_ModemManager::recordReplaysTheSameExport()
{
    QFETCH(QString, profile);
    QVERIFY2(startModemManager(), qPrintable(m_modemManager->lastError()));
    QVERIFY(!addModem(profile).isEmpty());

    const QString recorded = work(QStringLiteral("recorded.json"));
    // Recorded and exported by one run, so that both files come from the same session with the
    // modem.
    const ProgramRun live =
        runHost({QStringLiteral("--modem"), QStringLiteral("modemmanager"), QStringLiteral("--record"), recorded,
                 QStringLiteral("--export"), work(QStringLiteral("live.txt"))});
    QVERIFY2(live.finished && live.exitCode == 0, qPrintable(live.describe()));
    // The replay needs no ModemManager: the daemon is gone before it runs.
    m_modemManager->stop();
    // The option takes the path of a recorded file as well as the name of a shipped profile.
    const ProgramRun replay =
        runHost({QStringLiteral("--modem"), recorded, QStringLiteral("--export"), work(QStringLiteral("replay.txt"))});
    QVERIFY2(replay.finished && replay.exitCode == 0, qPrintable(replay.describe()));
    QCOMPARE(exportLines(work(QStringLiteral("replay.txt"))), exportLines(work(QStringLiteral("live.txt"))));
    // And it is the modem's own state, not an empty one.
    QVERIFY(readFileBytes(work(QStringLiteral("live.txt")))
                .contains(field(profileFile(profile), "DevSrv_GetImeiInfo", "imei").toUtf8()));
}

// clang-format off
void tst_ModemManager::modemByIndexOrImei_data()
{
    QTest::addColumn<QString>("modem");
    QTest::addColumn<QString>("profile");
    QTest::newRow("modemmanager: the first") << QStringLiteral("modemmanager") << QStringLiteral("wcdma");
    QTest::newRow("modemmanager:0") << QStringLiteral("modemmanager:0") << QStringLiteral("wcdma");
    QTest::newRow("modemmanager:1, the second") << QStringLiteral("modemmanager:1") << QStringLiteral("lte");
    // The IMEI is read from the profile the second simulator serves, so the row stays right when
    // the profile changes.
    QTest::newRow("the second by its IMEI")
        << QStringLiteral("modemmanager:%1").arg(field(profileFile(QStringLiteral("lte")), "DevSrv_GetImeiInfo", "imei"))
        << QStringLiteral("lte");
}
// clang-format on

void tst_ModemManager::modemByIndexOrImei()
{
    QFETCH(QString, modem);
    QFETCH(QString, profile);
    QVERIFY2(startModemManager(), qPrintable(m_modemManager->lastError()));
    // Pins the numbering the data rows count on: wcdma has to be modem 0 and lte modem 1. With the
    // two the other way round, the rows by index would look at the wrong profile.
    QCOMPARE(addModem(QStringLiteral("wcdma")), QStringLiteral("/org/freedesktop/ModemManager1/Modem/0"));
    QCOMPARE(addModem(QStringLiteral("lte")), QStringLiteral("/org/freedesktop/ModemManager1/Modem/1"));

    QString error;
    QVERIFY2(ZemoSim::useSource(modem, &error), qPrintable(error));
    QVERIFY(ZemoSim::waitUntilReady(readyTimeoutMs));
    char imei[ZEMO_SHORT_TEXT_SIZE] = {};
    // The functions of the device interface return 0 on success; the tests with a missing modem
    // expect 1 from the same call.
    QCOMPARE(ZEMO_DevSrv_GetImeiInfo(imei), 0L);
    QCOMPARE(QString::fromLatin1(imei), field(profileFile(profile), "DevSrv_GetImeiInfo", "imei"));
}

// clang-format off
void tst_ModemManager::valuesFollowTheModem_data()
{
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    // The simulator reports the new cell unsolicited (+CREG: with the report mode ModemManager
    // set); ModemManager's location property changes.
    QTest::newRow("another cell")
        << QByteArray(R"(set NetSrv_GetCSRegState {"mode":2,"status":1,"lac":"2B3C","ci":"01A3C5F8"})")
        << QStringLiteral("NetSrv_GetCSRegState") << QStringLiteral("ci") << QStringLiteral("01A3C5F8");
    // ModemManager reads the signal at the rate the source set up; the property changes.
    QTest::newRow("weaker signal")
        << QByteArray(R"(set NetSrv_GetSignalQuality {"rscp":-101,"ecio":-11})")
        << QStringLiteral("NetSrv_GetSignalQuality") << QStringLiteral("rscp") << QStringLiteral("-101");
}
// clang-format on

void tst_ModemManager::valuesFollowTheModem()
{
    QFETCH(QByteArray, change);
    QFETCH(QString, key);
    // Hides the helper field() inside this function; here the name stands for the member of the
    // profile object that is expected to change.
    QFETCH(QString, field);
    QFETCH(QString, value);
    QVERIFY2(startModemManager(), qPrintable(m_modemManager->lastError()));
    QVERIFY(!addModem(QStringLiteral("wcdma")).isEmpty());
    QString error;
    QVERIFY2(ZemoSim::useSource(QStringLiteral("modemmanager"), &error), qPrintable(error));
    QVERIFY(ZemoSim::waitUntilReady(readyTimeoutMs));
    // Fetches the profile anew on every call, as the wait below needs. Going through QVariant
    // makes numbers and strings comparable with the text column: the JSON number -101 becomes
    // "-101".
    const auto current = [&] {
        return ZemoSim::currentProfile().value(key).toObject().value(field).toVariant().toString();
    };
    // The new value must not be there already, or the wait below would succeed without any change
    // having arrived.
    QVERIFY(current() != value);
    QCOMPARE(m_simulators.front()->control(change), QStringLiteral("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(current(), value, 10000);
}

void tst_ModemManager::reportModeSetterReachesTheState()
{
    QVERIFY2(startModemManager(), qPrintable(m_modemManager->lastError()));
    QVERIFY(!addModem(QStringLiteral("wcdma")).isEmpty());
    QString error;
    QVERIFY2(ZemoSim::useSource(QStringLiteral("modemmanager"), &error), qPrintable(error));
    QVERIFY(ZemoSim::waitUntilReady(readyTimeoutMs));
    const auto csState = [] {
        return ZemoSim::currentProfile().value(QLatin1String("NetSrv_GetCSRegState")).toObject();
    };
    // Starting point: mode 2 with the location filled in, so that the change to 0 below is a real
    // one.
    QCOMPARE(csState().value(QLatin1String("mode")).toInt(), 2);
    QCOMPARE(csState().value(QLatin1String("lac")).toString(), QStringLiteral("1A2B"));

    // Mode 0 in the engine at once, and in the state the source publishes for the next cell.
    QCOMPARE(ZEMO_NetSrv_SetCSRegReport(0), 0L);
    QCOMPARE(csState().value(QLatin1String("mode")).toInt(), 0);
    // The modem's own state still says mode 2 here and only the cell differs, so a source that
    // copied the modem's mode would bring 2 back.
    QCOMPARE(
        m_simulators.front()->control(R"(set NetSrv_GetCSRegState {"mode":2,"status":1,"lac":"1A2B","ci":"01A3C5F8"})"),
        QStringLiteral("ok"));
    // The new cell shows that the source has published a state after the setter. Only then does
    // the mode check below say that the publishing kept the 0.
    QTRY_COMPARE_WITH_TIMEOUT(csState().value(QLatin1String("ci")).toString(), QStringLiteral("01A3C5F8"), 10000);
    QCOMPARE(csState().value(QLatin1String("mode")).toInt(), 0);
    QCOMPARE(ZEMO_NetSrv_SetCSRegReport(2), 0L);
    // Waited for, unlike the mode 0 above. The area code is compared afterwards to show that it is
    // still there once mode 2 is back.
    QTRY_COMPARE(csState().value(QLatin1String("mode")).toInt(), 2);
    QCOMPARE(csState().value(QLatin1String("lac")).toString(), QStringLiteral("1A2B"));
}

void tst_ModemManager::eventsFollowTheModemState()
{
    QVERIFY2(startModemManager(), qPrintable(m_modemManager->lastError()));
    // Added but not enabled, so that the first events are those of a modem that is present and
    // cannot be read yet.
    const QString modem = addModem(QStringLiteral("wcdma"), false);
    QVERIFY(!modem.isEmpty());
    QVERIFY(startPluginOnSource(QStringLiteral("modemmanager")));

    // A disabled modem: there, but not answering.
    QTRY_VERIFY_WITH_TIMEOUT(DeviceEvents::wasRecorded(ZEMO_EVENT_DEV_LOST), readyTimeoutMs);
    // The text holds the events' codes in the order they came, so an extra, missing or repeated
    // event fails as well as a wrong one.
    QCOMPARE(DeviceEvents::recordedText(), QStringLiteral("6000 6603"));
    // Listed by ModemManager, only not enabled: said so, with the index to enable.
    QCOMPARE(ZemoSim::sourceProblem().kind, Kind::ModemDisabled);
    QCOMPARE(ZemoSim::sourceProblem().subject, QStringLiteral("0"));
    // Not permanent, because enabling the modem cures it, as the next step shows.
    QVERIFY(!ZemoSim::sourceProblem().permanent());
    // The plug-in hears them on its own thread, a little later.
    QTRY_COMPARE(m_available->count(), 1);
    QTRY_COMPARE(m_unavailable->count(), 1);

    // Enabled by the system (as NetworkManager would): read whole, then ready.
    QVERIFY2(m_modemManager->enableAndRegister(modem), qPrintable(m_modemManager->lastError()));
    QVERIFY(ZemoSim::waitUntilReady(readyTimeoutMs));
    QTRY_VERIFY(DeviceEvents::wasRecorded(ZEMO_EVENT_DEV_DEVICE_INIT_FINISH));
    QCOMPARE(DeviceEvents::recordedText(), QStringLiteral("6000 6603 6014"));
    QCOMPARE(ZemoSim::sourceProblem().kind, Kind::None);
    // One signal came when the modem appeared and the second comes when it is ready, which makes
    // two. modemManagerRestarted() sees that pair twice and expects four.
    QTRY_COMPARE(m_available->count(), 2);
    int status = 0;
    QCOMPARE(ZEMO_DevSrv_GetDevStatus(&status), 0L);
    QCOMPARE(status, 3);

    // Disabled again.
    QDBusInterface control(QStringLiteral("org.freedesktop.ModemManager1"), modem,
                           QStringLiteral("org.freedesktop.ModemManager1.Modem"), m_bus->connection());
    // The call below blocks until the daemon has switched the modem off; this bounds the wait at
    // 15 s.
    control.setTimeout(15000);
    QCOMPARE(control.call(QStringLiteral("Enable"), false).type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceEvents::recordedText(), QStringLiteral("6000 6603 6014 6603"), readyTimeoutMs);
    QTRY_COMPARE(m_unavailable->count(), 2);
    // The call now fails, so the 3 that status still holds from before means nothing.
    QCOMPARE(ZEMO_DevSrv_GetDevStatus(&status), 1L);
    // The problem is waited for, since it need not be set at the moment the event is recorded.
    QTRY_COMPARE(ZemoSim::sourceProblem().kind, Kind::ModemDisabled);
}

void tst_ModemManager::modemThatStopsAnsweringIsRemoved()
{
    QVERIFY2(startModemManager(), qPrintable(m_modemManager->lastError()));
    const QString modem = addModem(QStringLiteral("wcdma"));
    QVERIFY(!modem.isEmpty());
    QVERIFY(startPluginOnSource(QStringLiteral("modemmanager")));
    QVERIFY(ZemoSim::waitUntilReady(readyTimeoutMs));

    // ModemManager gives a modem up after ten commands timed out (a few seconds each).
    QCOMPARE(m_simulators.front()->control("mute"), QStringLiteral("ok"));
    // First the daemon's removal, with 60 s for its timeouts, and then the source's event with 10
    // s of its own: a failure shows which of the two did not happen.
    QVERIFY2(m_modemManager->waitForRemoval(modem, 60000), "ModemManager kept the modem");
    QTRY_VERIFY_WITH_TIMEOUT(DeviceEvents::wasRecorded(ZEMO_EVENT_DEV_REMOVED), 10000);
    QTRY_COMPARE(m_unavailable->count(), 1);
    char imei[ZEMO_SHORT_TEXT_SIZE] = {};
    // After the removal the IMEI read earlier is no longer handed out; the call fails instead.
    QCOMPARE(ZEMO_DevSrv_GetImeiInfo(imei), 1L);
    QCOMPARE(ZemoSim::sourceProblem().detail, QStringLiteral("ModemManager manages no modem"));
}

// clang-format off
void tst_ModemManager::noModemManager_data()
{
    QTest::addColumn<QString>("busConfig");
    QTest::addColumn<bool>("withModemManager");
    QTest::addColumn<bool>("badAddress");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<int>("kind");
    // The problem column is the beginning of the message. The texts that end in a colon and a
    // space are followed by a reason that the test does not pin down.
    QTest::newRow("bus without ModemManager")
        << QString() << false << false << QStringLiteral("ModemManager is not running on the system bus")
        << int(Kind::ServiceNotRunning);
    QTest::newRow("no system bus")
        << QString() << false << true << QStringLiteral("cannot connect to the system D-Bus: ")
        << int(Kind::ServiceNotRunning);
    QTest::newRow("ModemManager refuses access")
        << QFINDTESTDATA("data/refusing-bus.conf") << true << false << QStringLiteral("ModemManager refused access: ")
        << int(Kind::AccessRefused);
}
// clang-format on

void tst_ModemManager::noModemManager()
{
    QFETCH(QString, busConfig);
    QFETCH(bool, withModemManager);
    QFETCH(bool, badAddress);
    QFETCH(QString, problem);
    QFETCH(int, kind);
    // init() has already started a plain bus; here one with the row's configuration takes its
    // place, and the variable has to follow it to the new address.
    if (!busConfig.isEmpty()) {
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY2(m_bus->start(busConfig), qPrintable(m_bus->errorOutput()));
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus->address().toUtf8());
    }
    if (withModemManager)
        QVERIFY2(startModemManager(), qPrintable(m_modemManager->lastError()));
    // A path in the scratch folder that nothing creates, so connecting fails although m_bus itself
    // is running.
    const QString address = badAddress ? QStringLiteral("unix:path=%1").arg(work(QStringLiteral("no-bus")))
                                       : m_bus->address();
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());

    // In this process: every function fails, the window opens with the unknown text.
    QVERIFY(startPluginOnSource(QStringLiteral("modemmanager")));
    QTRY_VERIFY2_WITH_TIMEOUT(ZemoSim::sourceProblem().detail.startsWith(problem),
                              qPrintable(ZemoSim::sourceProblem().detail), 10000);
    // Compared as int because the data column is one, which spares the enum a registration as a
    // meta type.
    QCOMPARE(int(ZemoSim::sourceProblem().kind), kind);
    // Refused access does not heal by waiting; a missing bus or daemon does.
    QCOMPARE(ZemoSim::sourceProblem().permanent(), kind == int(Kind::AccessRefused));
    char imei[ZEMO_SHORT_TEXT_SIZE] = {};
    QCOMPARE(ZEMO_DevSrv_GetImeiInfo(imei), 1L);
    int type = -1;
    QCOMPARE(ZEMO_DevSrv_GetProductType(&type), 1L);
    QVERIFY(m_fixture->plugin()->ShowWindow(m_fixture->host()));
    QLabel *imeiValue = valueLabel(QStringLiteral("IMEI"));
    QVERIFY(imeiValue);
    // If the translation were missing and the text empty, an empty label would pass the comparison
    // below.
    QVERIFY(!unknownText().isEmpty());
    QCOMPARE(imeiValue->text(), unknownText());
    // The callbacks are registered, so an empty record means that no device was ever announced,
    // not even as lost.
    QVERIFY(DeviceEvents::recorded().empty());

    // The host opens its window and says in one line what is missing.
    const ProgramRun host = runProgram(hostPath(),
                                       {QStringLiteral("--modem"), QStringLiteral("modemmanager"),
                                        QStringLiteral("--close-after-ms"), QStringLiteral("1500")},
                                       hostEnvironment(address));
    QVERIFY2(host.finished && host.exitCode == 0, qPrintable(host.describe()));
    // Its own lines; the plug-in's trace may go to the same stream.
    const QStringList lines = QString::fromLocal8Bit(host.err)
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                  .filter(QRegularExpression(QStringLiteral("^diagnosis-host: ")));
    // Exactly one line, so a host that repeated the message while it waits would fail.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QStringLiteral("diagnosis-host: ") + problem), qPrintable(lines.first()));
}

// clang-format off
void tst_ModemManager::modemNotThere_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<bool>("withModems");
    QTest::addColumn<int>("kind");
    QTest::newRow("modemmanager:7 beside modems 0 and 1") << QStringLiteral("7") << true << int(Kind::UnknownModem);
    QTest::newRow("an IMEI no modem has") << QStringLiteral("490154203237518") << true << int(Kind::UnknownModem);
    // A modem plugged in later is picked up: not yet is not never.
    QTest::newRow("modemmanager:7 without any modem") << QStringLiteral("7") << false << int(Kind::NoModem);
    QTest::newRow("modemmanager without any modem") << QString() << false << int(Kind::NoModem);
}
// clang-format on

void tst_ModemManager::modemNotThere()
{
    QFETCH(QString, selector);
    QFETCH(bool, withModems);
    QFETCH(int, kind);
    QVERIFY2(startModemManager(), qPrintable(m_modemManager->lastError()));
    if (withModems) {
        // Left disabled: to find that no modem has this index or IMEI, it is enough that
        // ModemManager lists them, and the test saves the time of registering.
        QVERIFY(!addModem(QStringLiteral("wcdma"), false).isEmpty());
        QVERIFY(!addModem(QStringLiteral("lte"), false).isEmpty());
    }
    QString error;
    // An empty selector stands for plain "modemmanager"; 7 gives "modemmanager:7".
    const QString modem = selector.isEmpty() ? QStringLiteral("modemmanager")
                                             : QStringLiteral("modemmanager:") + selector;
    QVERIFY2(ZemoSim::useSource(modem, &error), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(int(ZemoSim::sourceProblem().kind), kind, 10000);
    QCOMPARE(ZemoSim::sourceProblem().subject, selector);
    // With other modems present, a selector that fits none of them is final; without any modem the
    // source goes on waiting for one. So the same 7 is permanent in one row and not in the other.
    QCOMPARE(ZemoSim::sourceProblem().permanent(), kind == int(Kind::UnknownModem));
    QVERIFY(DeviceEvents::recorded().empty());
}

void tst_ModemManager::setUpRefused()
{
    // Replaces the bus of init() by one whose configuration refuses the set-up calls. It has to
    // come before the daemon and the source, which both connect to the bus named now.
    m_bus = std::make_unique<PrivateBus>();
    QVERIFY2(m_bus->start(QFINDTESTDATA("data/refusing-setup-bus.conf")), qPrintable(m_bus->errorOutput()));
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus->address().toUtf8());
    QVERIFY2(startModemManager(), qPrintable(m_modemManager->lastError()));
    QVERIFY(!addModem(QStringLiteral("wcdma")).isEmpty());
    QString error;
    QVERIFY2(ZemoSim::useSource(QStringLiteral("modemmanager"), &error), qPrintable(error));

    // Read whole without the reports the set-up would have brought: nothing waits for them.
    QVERIFY(ZemoSim::waitUntilReady(readyTimeoutMs));
    const ZemoSim::SourceProblem problem = ZemoSim::sourceProblem();
    // Ready and with a problem at the same time: a refused set-up costs some values, not the
    // modem.
    QCOMPARE(problem.kind, Kind::SetupRefused);
    QCOMPARE(problem.subject, QStringLiteral("0"));
    QVERIFY(!problem.permanent());
    QVERIFY2(problem.detail.startsWith(QStringLiteral("ModemManager refused the signal set-up (not authorised): RSCP, "
                                                      "Ec/Io, RSRP, RSRQ stay unknown")),
             qPrintable(problem.detail));
    QVERIFY2(!problem.detail.contains(QLatin1Char('\n')), qPrintable(problem.detail));

    // What ModemManager gives without the set-up: the identity and the registration; the
    // values the set-up would have brought stay unknown, never a guess.
    const QJsonObject wcdma = profileFile(QStringLiteral("wcdma"));
    char imei[ZEMO_SHORT_TEXT_SIZE] = {};
    QCOMPARE(ZEMO_DevSrv_GetImeiInfo(imei), 0L);
    QCOMPARE(QString::fromLatin1(imei), field(wcdma, "DevSrv_GetImeiInfo", "imei"));
    const QJsonObject cs = ZemoSim::currentProfile().value(QLatin1String("NetSrv_GetCSRegState")).toObject();
    QCOMPARE(cs.value(QLatin1String("status")).toInt(), 1);
    // The key has to be absent; an empty or zero cell identity would look like a value.
    QVERIFY(!cs.contains(QLatin1String("ci")));
    ZEMO_SIGNAL_QUALITY quality = {};
    QCOMPARE(ZEMO_NetSrv_GetSignalQuality(&quality), 1L);

    // Another client, whom the bus lets set up the signal reports, does: the source shows the
    // values ModemManager then gives, its own set-up still refused.
    if (::getuid() != 0)
        return;
    // From "unix:path=/tmp/x/bus,guid=1" the part after the first equals sign is
    // "/tmp/x/bus,guid=1". What follows the socket's name still belongs to the last component, so
    // the folder comes out as /tmp/x.
    const QString busFolder = QFileInfo(m_bus->address().section(QLatin1Char('='), 1)).absolutePath();
    // The user nobody has to pass through the folder to reach the socket; the permissions already
    // set are kept and those for others added.
    QVERIFY(QFile::setPermissions(busFolder, QFile::permissions(busFolder) | QFile::ExeOther | QFile::ReadOther));
    const ProgramRun other = runProgram(
        QStringLiteral("setpriv"),
        {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
         QStringLiteral("gdbus"), QStringLiteral("call"), QStringLiteral("--address"), m_bus->address(),
         QStringLiteral("-d"), QStringLiteral("org.freedesktop.ModemManager1"), QStringLiteral("-o"),
         QStringLiteral("/org/freedesktop/ModemManager1/Modem/0"), QStringLiteral("-m"),
         QStringLiteral("org.freedesktop.ModemManager1.Modem.Signal.Setup"), QStringLiteral("1")},
        QProcessEnvironment::systemEnvironment(), 20000);
    QVERIFY2(other.finished && other.exitCode == 0, qPrintable(other.describe()));
    // Called again until it returns 0, and the successful call is the one that leaves its values
    // in quality for the comparisons below.
    QTRY_COMPARE_WITH_TIMEOUT(ZEMO_NetSrv_GetSignalQuality(&quality), 0L, 10000);
    const QJsonObject umts = wcdma.value(QLatin1String("NetSrv_GetSignalQuality")).toObject();
    QCOMPARE(int(quality.sRscp), umts.value(QLatin1String("rscp")).toInt());
    QCOMPARE(int(quality.sEcio), umts.value(QLatin1String("ecio")).toInt());
    QCOMPARE(ZemoSim::sourceProblem().kind, Kind::SetupRefused);
}

// clang-format off
void tst_ModemManager::setUpLeftAsTheUserSetIt_data()
{
    QTest::addColumn<uint>("rateBefore");
    QTest::addColumn<bool>("signalledBefore");
    QTest::addColumn<uint>("rateDuring");
    QTest::addColumn<bool>("terminated");
    // Another client's rate set while the host runs (0: none).
    QTest::addColumn<uint>("rateSetMeanwhile");
    // The host needs a rate of 1 s and the location signalled; what it turned on goes again.
    QTest::newRow("both off: the host's while it runs, off after it") << 0u << false << 1u << false << 0u;
    QTest::newRow("both off, the host stopped by SIGTERM") << 0u << false << 1u << true << 0u;
    // Another client's rate stays, a slower one too; so does its location signalling.
    QTest::newRow("rate 5 and location signalled: left alone") << 5u << true << 5u << false << 0u;
    QTest::newRow("rate 5, location not signalled, SIGTERM") << 5u << false << 5u << true << 0u;
    // No longer the host's once another client set it: only the signalling is put back.
    QTest::newRow("both off, another client sets 5 meanwhile: 5 stays") << 0u << false << 1u << false << 5u;
}
// clang-format on

void tst_ModemManager::setUpLeftAsTheUserSetIt()
{
    QFETCH(uint, rateBefore);
    QFETCH(bool, signalledBefore);
    QFETCH(uint, rateDuring);
    QFETCH(bool, terminated);
    QFETCH(uint, rateSetMeanwhile);
    QVERIFY2(startModemManager(), qPrintable(m_modemManager->lastError()));
    const QString modem = addModem(QStringLiteral("lte"));
    QVERIFY(!modem.isEmpty());
    const QDBusConnection bus = m_bus->connection();
    const ReportSettings before{rateBefore, signalledBefore};
    const QString refused = setReportSettings(bus, modem, before);
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
    // Makes sure the daemon really holds the starting values; the comparison at the end says
    // little if it never had them.
    QCOMPARE(reportSettings(bus, modem).text(), before.text());

    // The signal log's first row comes once the modem is read whole, its set-up answered.
    QProcess host;
    // Not runHost(), which returns when the program has ended: the daemon has to be looked at
    // while the host is still running.
    host.setProcessEnvironment(hostEnvironment(m_bus->address()));
    // With a duration of 60 the host is still at work when SIGTERM comes; with 4 it ends by
    // itself, after the checks made meanwhile.
    host.start(hostPath(), {QStringLiteral("--modem"), QStringLiteral("modemmanager"), QStringLiteral("--signal-log"),
                            QStringLiteral("-"), QStringLiteral("--interval"), QStringLiteral("200"),
                            QStringLiteral("--duration"), terminated ? QStringLiteral("60") : QStringLiteral("4")});
    QVERIFY(host.waitForStarted(5000));
    // A failing check returns from the function early; the guard then ends the host before the
    // QProcess is destroyed. After a normal end it does nothing.
    const auto stopHost = qScopeGuard([&host] {
        if (host.state() != QProcess::NotRunning) {
            host.kill();
            host.waitForFinished(5000);
        }
    });
    // Also ends when the host has died, so that a crash is reported by the next line with its
    // error output and not as a timeout.
    QTRY_VERIFY_WITH_TIMEOUT(host.canReadLine() || host.state() == QProcess::NotRunning, readyTimeoutMs);
    QVERIFY2(host.state() == QProcess::Running, host.readAllStandardError().constData());
    // The location is signalled in every row while the host runs, whatever it was before; the rate
    // alone depends on the row.
    const ReportSettings during{rateDuring, true};
    QTRY_COMPARE_WITH_TIMEOUT(reportSettings(bus, modem).text(), during.text(), 5000);
    // And it stays so while the host runs.
    QTest::qWait(600);
    QCOMPARE(reportSettings(bus, modem).text(), during.text());
    // What the host found is what it must leave: from rate 5 without signalling it goes to 5 with
    // signalling and back to 5 without.
    ReportSettings after = before;
    if (rateSetMeanwhile != 0) {
        // The helper sets both values, so the signalling is passed as it already is and the rate
        // alone changes hands. Expected afterwards are the new rate 5 and the signalling from
        // before, off.
        const ReportSettings other{rateSetMeanwhile, true};
        const QString taken = setReportSettings(bus, modem, other);
        QVERIFY2(taken.isEmpty(), qPrintable(taken));
        after.rate = rateSetMeanwhile;
    }

    if (terminated)
        QCOMPARE(::kill(pid_t(host.processId()), SIGTERM), 0);
    QVERIFY(host.waitForFinished(20000));
    // QProcess reports a process killed by a signal as CrashExit. The host therefore has to put
    // the settings back and then still die of the SIGTERM, not leave with an exit code.
    if (terminated)
        QCOMPARE(host.exitStatus(), QProcess::CrashExit);
    else
        QVERIFY2(host.exitStatus() == QProcess::NormalExit && host.exitCode() == 0,
                 host.readAllStandardError().constData());
    // Put back before the host ended: read at once, not waited for.
    QCOMPARE(reportSettings(bus, modem).text(), after.text());
}

void tst_ModemManager::tryScriptExportsTheSimulatedModem()
{
    // The script brings its own bus and daemon: nothing of the test's, and its scratch
    // folder (mktemp -d) inside the test's, so that what it leaves is seen.
    QProcessEnvironment environment = hostEnvironment(QString());
    environment.remove(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"));
    environment.insert(QStringLiteral("TMPDIR"), m_work->path());
    const QString exported = work(QStringLiteral("export.txt"));
    const ProgramRun run = runProgram(
        QStringLiteral("bash"),
        {sourceDir() + QStringLiteral("/scripts/try-modemmanager.sh"), QStringLiteral("--build"), buildBaseDir(),
         QStringLiteral("--"), QStringLiteral("--export"), exported, QStringLiteral("--lang"), QStringLiteral("en")},
        environment, 120000);
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
    const QString imei = field(profileFile(QStringLiteral("lte")), "DevSrv_GetImeiInfo", "imei");
    // With an empty IMEI the search below would look for the bare row name.
    QVERIFY(!imei.isEmpty());
    QVERIFY2(exportLines(exported).contains(QStringLiteral("IMEI ") + imei), readFileBytes(exported).constData());

    // No process of the run is left: none names the scratch folder any more, and it is gone.
    QVERIFY2(QDir(m_work->path()).entryList({QStringLiteral("try-modemmanager.*")}, QDir::Dirs).isEmpty(),
             "the scratch folder was left behind");
    QStringList left;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // Names in /proc that are no number, such as "self", convert to 0 and are passed over. A
        // process that ended since the listing fails to open and is not counted.
        if (pid.toInt() > 0 && cmdline.open(QIODevice::ReadOnly)
            && cmdline.readAll().contains(m_work->path().toUtf8() + "/try-modemmanager."))
            left.append(pid);
    }
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
}

void tst_ModemManager::modemManagerStartedAfterTheHost()
{
    QVERIFY(startPluginOnSource(QStringLiteral("modemmanager")));
    QTRY_COMPARE_WITH_TIMEOUT(ZemoSim::sourceProblem().detail,
                              QStringLiteral("ModemManager is not running on the system bus"), 10000);
    // A timeout of 0 asks for the present state without waiting.
    QVERIFY(!ZemoSim::waitUntilReady(0));

    QVERIFY2(startModemManager(), qPrintable(m_modemManager->lastError()));
    const QString modem = addModem(QStringLiteral("lte"), false);
    QVERIFY(!modem.isEmpty());
    // The same events as for a modem present from the start: the source has noticed the daemon by
    // itself, without useSource() being called again.
    QTRY_COMPARE_WITH_TIMEOUT(DeviceEvents::recordedText(), QStringLiteral("6000 6603"), readyTimeoutMs);
    QVERIFY2(m_modemManager->enableAndRegister(modem), qPrintable(m_modemManager->lastError()));
    QVERIFY(ZemoSim::waitUntilReady(readyTimeoutMs));
    QTRY_COMPARE(DeviceEvents::recordedText(), QStringLiteral("6000 6603 6014"));
    QCOMPARE(ZemoSim::sourceProblem().detail, QString());
    char imei[ZEMO_SHORT_TEXT_SIZE] = {};
    QCOMPARE(ZEMO_DevSrv_GetImeiInfo(imei), 0L);
    QCOMPARE(QString::fromLatin1(imei), field(profileFile(QStringLiteral("lte")), "DevSrv_GetImeiInfo", "imei"));
}

void tst_ModemManager::modemManagerRestarted()
{
    QVERIFY2(startModemManager(), qPrintable(m_modemManager->lastError()));
    QVERIFY(!addModem(QStringLiteral("wcdma")).isEmpty());
    QVERIFY(startPluginOnSource(QStringLiteral("modemmanager")));
    QVERIFY(ZemoSim::waitUntilReady(readyTimeoutMs));

    // Only the daemon stops. The simulator stays in m_simulators and goes on serving its socket.
    m_modemManager->stop();
    QTRY_COMPARE_WITH_TIMEOUT(DeviceEvents::recordedText(), QStringLiteral("6000 6014 6601"), 10000);
    QVERIFY(!ZemoSim::waitUntilReady(0));

    // A new daemon, and the system hands it the same port again.
    QVERIFY2(startModemManager(), qPrintable(m_modemManager->lastError()));
    // Straight to the daemon's addModem(): the one of this class would start a new simulator,
    // while modem-a.sock is still served by the first.
    const QString modem = m_modemManager->addModem(QStringLiteral("modem-again"), work(QStringLiteral("modem-a.sock")));
    QVERIFY2(!modem.isEmpty(), qPrintable(m_modemManager->lastError()));
    // The record is not cleared in between, so the events of the first daemon stand in front of
    // the new ones.
    QTRY_COMPARE_WITH_TIMEOUT(DeviceEvents::recordedText(), QStringLiteral("6000 6014 6601 6000 6603"), readyTimeoutMs);
    QVERIFY2(m_modemManager->enableAndRegister(modem), qPrintable(m_modemManager->lastError()));
    QVERIFY(ZemoSim::waitUntilReady(readyTimeoutMs));
    QTRY_COMPARE(DeviceEvents::recordedText(), QStringLiteral("6000 6014 6601 6000 6603 6014"));
    QTRY_COMPARE(m_available->count(), 4);
    QCOMPARE(ZemoSim::sourceProblem().detail, QString());
    // The new daemon's signal rate starts at 0: the values come only from a set-up made again.
    QTRY_VERIFY_WITH_TIMEOUT(ZemoSim::currentProfile().contains(QLatin1String("NetSrv_GetSignalQuality")), 10000);
    char imei[ZEMO_SHORT_TEXT_SIZE] = {};
    QCOMPARE(ZEMO_DevSrv_GetImeiInfo(imei), 0L);
    QCOMPARE(QString::fromLatin1(imei), field(profileFile(QStringLiteral("wcdma")), "DevSrv_GetImeiInfo", "imei"));
}

// clang-format off
void tst_ModemManager::modemManagerStoppedWhileTheWindowIsOpen_data()
{
    QTest::addColumn<bool>("busGoes");
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("ModemManager stops") << false << QStringList{QStringLiteral("ModemManager is not running on the system bus")};
    // ModemManager may be seen leaving first; then the bus closes, and 2 s later the source
    // tries it again.
    QTest::newRow("the system bus goes")
        << true << QStringList{QStringLiteral("the system D-Bus went away"), QStringLiteral("cannot connect to the system D-Bus: ")};
}
// clang-format on

void tst_ModemManager::modemManagerStoppedWhileTheWindowIsOpen()
{
    QFETCH(bool, busGoes);
    QFETCH(QStringList, problems);
    // Accepts any of the row's messages, by their beginning, because which one is current depends
    // on how far the source has got with its retries.
    const auto problemIsOneOf = [&problems] {
        const QString problem = ZemoSim::sourceProblem().detail;
        return std::any_of(problems.cbegin(), problems.cend(),
                           [&problem](const QString &expected) { return problem.startsWith(expected); });
    };
    QVERIFY2(startModemManager(), qPrintable(m_modemManager->lastError()));
    QVERIFY(!addModem(QStringLiteral("wcdma")).isEmpty());
    QVERIFY(startPluginOnSource(QStringLiteral("modemmanager")));
    QVERIFY(ZemoSim::waitUntilReady(readyTimeoutMs));
    QVERIFY(m_fixture->plugin()->ShowWindow(m_fixture->host()));
    QLabel *imeiValue = valueLabel(QStringLiteral("IMEI"));
    QVERIFY(imeiValue);
    const QString imei = field(profileFile(QStringLiteral("wcdma")), "DevSrv_GetImeiInfo", "imei");
    // The window has to show the real IMEI first; otherwise the unknown text at the end could have
    // been there all along.
    QCOMPARE(imeiValue->text(), imei);

    if (busGoes)
        m_bus->stop();
    else
        m_modemManager->stop();
    QTRY_VERIFY_WITH_TIMEOUT(DeviceEvents::wasRecorded(ZEMO_EVENT_DEV_REMOVED), 10000);
    QTRY_COMPARE(m_unavailable->count(), 1);
    QTRY_VERIFY2(problemIsOneOf(), qPrintable(ZemoSim::sourceProblem().detail));
    auto *refresh =
        m_fixture->host()->findChild<QPushButton *>(DiagnosisContract::objectName(QStringLiteral("pushButtonRefresh")));
    QVERIFY(refresh);
    // click() runs the connected slots directly and the label is read on the next line, so the
    // refresh has to replace the old value before it returns.
    refresh->click();
    QCOMPARE(imeiValue->text(), unknownText());
}

// Supplies the application object that the widgets of the plug-in's window need in this process.
QTEST_MAIN(tst_ModemManager)
#include "tst_modemmanager.moc"
