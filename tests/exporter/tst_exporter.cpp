// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// diagnosis-exporter as a process among real parts: the ModemManager daemon on a bus of the
// test's own with diagnosis-atsim as its modems, AT ports, a Prometheus server scraping it every
// second, node_exporter reading its textfile, promtool on its output and on the shipped rules.

#include "ModemFleet.h"
#include "ScrapeParts.h"

#include <AtSimulatorProcess.h>
#include <ModemManagerTestBed.h>
#include <ProgramRun.h>
#include <TestSupport.h>

#include <QCryptographicHash>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// Runs the exporter against simulated modems and compares what it publishes with the profiles
// those modems play. Values are read back in two ways: straight from the text of /metrics, through
// samples() and valueOf(), or as JSON from a Prometheus query, through byModem() and
// sampleValue(). Each test starts its processes into the fixture's members, and cleanup() takes
// them down, readers before the parts they read. The parts work on their own schedules, so a state
// is polled for up to a time limit such as this one before details are checked.
const int upTimeoutMs = 40000;

QString exporterPath()
{
    return buildBaseDir() + QStringLiteral("/bin/diagnosis-exporter");
}

QString rulesDir()
{
    return sourceDir() + QStringLiteral("/packaging/prometheus");
}

// One sample line of the text format: labels in the order written.
struct Sample
{
    std::map<QString, QString> labels;
    double value = 0;
};

// The samples of one metric name in a scrape.
std::vector<Sample> samples(const QByteArray &scrape, const QString &name)
{
    // For modem_up{modem="x"} 1 group 1 is the name, group 3 the text between the braces and group
    // 4 the value. Comment lines starting with # and blank lines do not match and are passed over.
    static const QRegularExpression line(QStringLiteral("^([a-zA-Z_:][a-zA-Z0-9_:]*)(\\{(.*)\\})? (\\S+)$"));
    // A value may hold escaped quotes: a backslash and the character after it are taken as a pair,
    // so \" does not end it. The escapes stay in the captured text as written.
    static const QRegularExpression label(QStringLiteral("([a-zA-Z_][a-zA-Z0-9_]*)=\"((?:[^\"\\\\]|\\\\.)*)\""));
    std::vector<Sample> found;
    for (const QByteArray &raw : scrape.split('\n')) {
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw));
        if (!m.hasMatch() || m.captured(1) != name)
            continue;
        Sample sample;
        for (auto it = label.globalMatch(m.captured(3)); it.hasNext();) {
            const QRegularExpressionMatch l = it.next();
            sample.labels[l.captured(1)] = l.captured(2);
        }
        sample.value = m.captured(4).toDouble();
        found.push_back(sample);
    }
    return found;
}

// The value of name for the modem, or NaN when the scrape has none.
double valueOf(const QByteArray &scrape, const QString &name, const QString &modem)
{
    // NaN stands for "no such series", so that a missing value can be told from a reported 0; the
    // tests ask for it with qIsNaN.
    for (const Sample &s : samples(scrape, name)) {
        if (s.labels.count(QStringLiteral("modem")) && s.labels.at(QStringLiteral("modem")) == modem)
            return s.value;
    }
    return qQNaN();
}

QString labelOf(const Sample &s, const char *name)
{
    // An absent label reads as an empty one, as in Prometheus itself.
    const auto it = s.labels.find(QLatin1String(name));
    return it == s.labels.end() ? QString() : it->second;
}

// A field of a shipped profile (undefined when it has none).
QJsonValue profileField(const QString &profile, const char *key, const char *field)
{
    QFile file(sourceDir() + QStringLiteral("/profiles/%1.json").arg(profile));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonValue(QJsonValue::Undefined);
    // A missing key gives an empty object on the way down, so a wrong key ends as undefined just
    // like a wrong field.
    return QJsonDocument::fromJson(file.readAll())
        .object()
        .value(QLatin1String(key))
        .toObject()
        .value(QLatin1String(field));
}

double profileNumber(const QString &profile, const char *key, const char *field)
{
    // The NaN default keeps a field that is absent or not a number from passing as an expected
    // value of 0.
    return profileField(profile, key, field).toDouble(qQNaN());
}

QString profileText(const QString &profile, const char *key, const char *field)
{
    return profileField(profile, key, field).toString();
}

// The labels of every series of an instant query's result, by their modem label.
std::map<QString, QJsonObject> byModem(const QJsonArray &result)
{
    std::map<QString, QJsonObject> series;
    for (const QJsonValue &item : result) {
        const QJsonObject metric = item.toObject().value(QLatin1String("metric")).toObject();
        // The whole series is stored, with its labels under "metric" and its number under "value".
        // Two series with the same modem label share one entry, the later one winning, so the size
        // of the map counts distinct modems.
        series[metric.value(QLatin1String("modem")).toString()] = item.toObject();
    }
    return series;
}

double sampleValue(const QJsonObject &series)
{
    return series.value(QLatin1String("value")).toArray().at(1).toString().toDouble();
}

} // namespace

// The fixture of all the tests. A test fills the members it needs; init() gives it a new folder,
// and cleanup() empties the process members again after each test and each data row.
class tst_Exporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void prometheusScrapesModemManagersModems();
    void atPortThatStopsAnsweringAndDisappears();
    void unreachableModemManager_data();
    void unreachableModemManager();
    void textfileReadByNodeExporter();
    void shippedRulesPassTheirTests();
    void unitFileVerifies();

private:
    QString work(const QString &name) const { return m_work->filePath(name); }
    QProcessEnvironment environment(const QString &systemBus) const;
    // The exporter on a port of its own; its URL of /metrics.
    QString startExporter(const QStringList &arguments, const QString &systemBus);
    // Every call is a new GET, so two calls may see different states. Checks that belong together
    // keep one result in a variable.
    QByteArray scrape() { return httpGet(m_metricsUrl); }
    // The fixture owns the simulator; the pointer is for sending it control commands and is null
    // when it did not start.
    AtSimulatorProcess *startSimulator(const QString &profile, const QString &socket);
    QString addModem(const QString &profile);
    QString deviceIdentifier(const QString &modemPath) const;

    // Members are destroyed in reverse order, so the folder, declared first, outlives the
    // processes that have their sockets and logs in it.
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<ModemManagerProcess> m_modemManager;
    std::vector<std::unique_ptr<AtSimulatorProcess>> m_simulators;
    std::unique_ptr<ServedProcess> m_exporter;
    std::unique_ptr<PrometheusServer> m_prometheus;
    std::unique_ptr<ServedProcess> m_nodeExporter;
    QString m_metricsUrl;
    int m_modemCount = 0;
    // Kept so that a second ModemManager can be given the sockets of simulators that are still
    // running.
    QHash<QString, QString> m_sockets; // by the modem's id in ModemManager's test session
};

// A failure here makes QtTest skip the tests that follow, so a missing program is reported once
// and by name. systemd-analyze is not in the list: the one test that needs it skips itself.
void tst_Exporter::initTestCase()
{
    QVERIFY2(QFileInfo(exporterPath()).isExecutable(), qPrintable(exporterPath()));
    QVERIFY2(QFileInfo(AtSimulatorProcess::executable()).isExecutable(), qPrintable(AtSimulatorProcess::executable()));
    QVERIFY2(QFileInfo(ModemManagerProcess::executable()).isExecutable(),
             "ModemManager is not installed (scripts/setup.sh installs it)");
    for (const char *program : {"dbus-daemon", "prometheus", "promtool", "prometheus-node-exporter"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(program)).isEmpty(),
                 qPrintable(
                     QStringLiteral("%1 is not installed (scripts/setup.sh installs it)").arg(QLatin1String(program))));
}

void tst_Exporter::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    // The count starts over because prometheusScrapesModemManagersModems names its modems modem-a
    // and modem-b outright.
    m_modemCount = 0;
    m_sockets.clear();
}

void tst_Exporter::cleanup()
{
    // The logs are fetched before anything is reset, since they go with their objects. The last
    // 3000 characters of each are printed.
    if (QTest::currentTestFailed()) {
        if (m_exporter)
            qWarning().noquote() << "exporter output:" << m_exporter->output().right(3000);
        if (m_modemManager)
            qWarning().noquote() << "ModemManager log (end):" << m_modemManager->log().right(3000);
    }
    // Node exporter and Prometheus go first, then the exporter, then the modems, ModemManager and
    // the bus it uses. The exporter is thus asked to stop while the parts it reads are still
    // there.
    m_nodeExporter.reset();
    m_prometheus.reset();
    // This makes a clean exit part of every test that started an exporter. One that crashed
    // earlier fails here as well, because stop() then reports how it ended.
    if (m_exporter)
        QVERIFY2(m_exporter->stop(), "the exporter did not stop cleanly on SIGTERM");
    m_exporter.reset();
    m_simulators.clear();
    m_modemManager.reset();
    m_bus.reset();
    m_work.reset();
}

QProcessEnvironment tst_Exporter::environment(const QString &systemBus) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // D-Bus libraries take the system bus address from this variable, so the exporter sees the bus
    // the test chose and not the machine's own.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBus);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return environment;
}

// The helpers report failure by an empty or null result: QVERIFY returns from the function without
// a value, so it can stand only in the void test functions that call them.
QString tst_Exporter::startExporter(const QStringList &arguments, const QString &systemBus)
{
    const QString address = QStringLiteral("127.0.0.1:%1").arg(freeLocalPort());
    m_metricsUrl = QStringLiteral("http://%1/metrics").arg(address);
    m_exporter = std::make_unique<ServedProcess>();
    if (!m_exporter->start(exporterPath(), arguments + QStringList{QStringLiteral("--listen"), address},
                           environment(systemBus), m_metricsUrl)) {
        qWarning().noquote() << "the exporter did not start:" << m_exporter->output();
        return QString();
    }
    return address;
}

AtSimulatorProcess *tst_Exporter::startSimulator(const QString &profile, const QString &socket)
{
    auto simulator = std::make_unique<AtSimulatorProcess>();
    // Until the start has succeeded the simulator belongs to this function alone, so one that
    // failed is destroyed on return and does not enter the list.
    if (!simulator->start(profile, AtSimulatorProcess::Port::Socket, socket)) {
        qWarning().noquote() << "diagnosis-atsim did not start:" << simulator->errorOutput();
        return nullptr;
    }
    m_simulators.push_back(std::move(simulator));
    // The list holds pointers, so the returned address stays valid when more simulators are added;
    // it ends when cleanup() clears the list.
    return m_simulators.back().get();
}

QString tst_Exporter::addModem(const QString &profile)
{
    // The counter becomes a letter: 0 gives modem-a, 1 gives modem-b. The id also names the
    // socket, as in modem-a.sock.
    const QString id = QStringLiteral("modem-%1").arg(QChar(QLatin1Char('a' + m_modemCount++)));
    const QString socket = work(id + QStringLiteral(".sock"));
    // The simulator has to be listening before ModemManager is given its socket.
    if (!startSimulator(profile, socket))
        return QString();
    m_sockets.insert(id, socket);
    const QString path = m_modemManager->addModem(id, socket);
    if (path.isEmpty() || !m_modemManager->enableAndRegister(path)) {
        qWarning().noquote() << m_modemManager->lastError();
        return QString();
    }
    return path;
}

QString tst_Exporter::deviceIdentifier(const QString &modemPath) const
{
    // The property is read through the standard Properties interface on the test's own bus
    // connection, not the machine's system bus.
    QDBusInterface properties(QStringLiteral("org.freedesktop.ModemManager1"), modemPath,
                              QStringLiteral("org.freedesktop.DBus.Properties"), m_bus->connection());
    const QDBusReply<QDBusVariant> reply = properties.call(QStringLiteral("Get"),
                                                           QStringLiteral("org.freedesktop.ModemManager1.Modem"),
                                                           QStringLiteral("DeviceIdentifier"));
    // Get returns a D-Bus variant inside the reply, hence the two steps to the text. An error
    // reply gives an empty string.
    return reply.isValid() ? reply.value().variant().toString() : QString();
}

// Follows two modems the whole way from simulator through ModemManager and exporter to Prometheus.
// First come the values and labels, then the scrape text itself, and last a restart of
// ModemManager that must leave the WCDMA modem's series unbroken.
void tst_Exporter::prometheusScrapesModemManagersModems()
{
    m_bus = std::make_unique<PrivateBus>();
    QVERIFY2(m_bus->start(), qPrintable(m_bus->errorOutput()));
    m_modemManager = std::make_unique<ModemManagerProcess>();
    QVERIFY2(m_modemManager->start(*m_bus, work(QStringLiteral("ModemManager.log"))),
             qPrintable(m_modemManager->lastError()));
    // The order matters for the restart below: WCDMA is added first and becomes modem-a, LTE
    // second and becomes modem-b.
    const QString wcdmaPath = addModem(QStringLiteral("wcdma"));
    QVERIFY(!wcdmaPath.isEmpty());
    const QString ltePath = addModem(QStringLiteral("lte"));
    QVERIFY(!ltePath.isEmpty());
    const QString wcdma = deviceIdentifier(wcdmaPath);
    const QString lte = deviceIdentifier(ltePath);
    // The two identifiers must differ, or byModem() would fold both modems into one entry and the
    // comparisons below would mean nothing.
    QVERIFY(!wcdma.isEmpty() && !lte.isEmpty() && wcdma != lte);

    const QString address = startExporter({}, m_bus->address());
    QVERIFY(!address.isEmpty());
    m_prometheus = std::make_unique<PrometheusServer>();
    QString error;
    // The exporter is started first because its address, with the port just picked, goes into the
    // Prometheus configuration.
    QVERIFY2(m_prometheus->start(address, &error), qPrintable(error));

    // Both modems, by their DeviceIdentifier, each with its own values.
    QTRY_COMPARE_WITH_TIMEOUT(m_prometheus->query(QStringLiteral("modem_up == 1")).size(), 2, upTimeoutMs);
    // Each metric is waited for separately: modem_up may be stored in one scrape and the signal
    // values in a later one.
    QTRY_COMPARE_WITH_TIMEOUT(m_prometheus->query(QStringLiteral("modem_signal_rscp_dbm")).size(), 1, upTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_prometheus->query(QStringLiteral("modem_signal_rsrp_dbm")).size(), 1, upTimeoutMs);
    const auto up = byModem(m_prometheus->query(QStringLiteral("modem_up")));
    // The query without "== 1" also returns modems that are down, so a size of 2 shows that there
    // is no third modem in any state.
    QCOMPARE(up.size(), std::size_t(2));
    QVERIFY(up.count(wcdma) && up.count(lte));
    const auto rscp = byModem(m_prometheus->query(QStringLiteral("modem_signal_rscp_dbm")));
    QVERIFY2(rscp.count(wcdma), "the WCDMA modem's RSCP is not under its DeviceIdentifier");
    // The expected number is read from the profile the simulator plays, so a changed profile needs
    // no change here.
    QCOMPARE(sampleValue(rscp.at(wcdma)), profileNumber(QStringLiteral("wcdma"), "NetSrv_GetSignalQuality", "rscp"));
    const auto ecio = byModem(m_prometheus->query(QStringLiteral("modem_signal_ecio_db")));
    QCOMPARE(sampleValue(ecio.at(wcdma)), profileNumber(QStringLiteral("wcdma"), "NetSrv_GetSignalQuality", "ecio"));
    const auto rsrp = byModem(m_prometheus->query(QStringLiteral("modem_signal_rsrp_dbm")));
    QVERIFY2(rsrp.count(lte), "the LTE modem's RSRP is not under its DeviceIdentifier");
    QCOMPARE(sampleValue(rsrp.at(lte)), profileNumber(QStringLiteral("lte"), "NetSrv_GetLteSignalQuality", "rsrp"));
    const auto rsrq = byModem(m_prometheus->query(QStringLiteral("modem_signal_rsrq_db")));
    QCOMPARE(sampleValue(rsrq.at(lte)), profileNumber(QStringLiteral("lte"), "NetSrv_GetLteSignalQuality", "rsrq"));
    // A value a modem does not report is no series at all, not a 0.
    QVERIFY(!rsrp.count(wcdma));
    // The other half of the check: RSCP belongs to the WCDMA modem and RSRP to the LTE one, and
    // neither appears under the other's label.
    QVERIFY(!rscp.count(lte));
    QTRY_COMPARE_WITH_TIMEOUT(m_prometheus->query(QStringLiteral("modem_network_info")).size(), 2, upTimeoutMs);
    const auto network = byModem(m_prometheus->query(QStringLiteral("modem_network_info")));
    // Here the labels carry the information, so the metric object is compared and not the sample
    // value.
    const QJsonObject wcdmaNetwork = network.at(wcdma).value(QLatin1String("metric")).toObject();
    const QJsonObject lteNetwork = network.at(lte).value(QLatin1String("metric")).toObject();
    QCOMPARE(wcdmaNetwork.value(QLatin1String("technology")).toString(), QStringLiteral("WCDMA"));
    QCOMPARE(lteNetwork.value(QLatin1String("technology")).toString(), QStringLiteral("LTE"));
    QCOMPARE(lteNetwork.value(QLatin1String("operator")).toString(),
             profileText(QStringLiteral("lte"), "NetSrv_GetCurPlmn", "long"));
    QCOMPARE(lteNetwork.value(QLatin1String("registration")).toString(), QStringLiteral("home"));
    qInfo().noquote() << "Prometheus, modem_up and the signal gauges of both modems:"
                      << QJsonDocument(m_prometheus->query(QStringLiteral("{__name__=~\"modem_up|modem_signal_.*\"}")))
                             .toJson(QJsonDocument::Compact);

    // No personal number without --expose-identity, and a scrape promtool finds clean.
    const QByteArray text = scrape();
    // One number of each modem is looked for in the raw text, so it would be found in any label,
    // value or comment.
    QVERIFY(!text.contains(profileText(QStringLiteral("wcdma"), "DevSrv_GetImeiInfo", "imei").toLatin1()));
    QVERIFY(!text.contains(profileText(QStringLiteral("lte"), "DevSrv_GetImsiInfo", "imsi").toLatin1()));
    QFile scrapeFile(work(QStringLiteral("scrape.txt")));
    QVERIFY(scrapeFile.open(QIODevice::WriteOnly));
    scrapeFile.write(text);
    scrapeFile.close();
    // promtool reads the metrics from standard input, hence the shell. The file name is passed as
    // $0 and not pasted into the command, so characters in the path have no meaning to the shell.
    const ProgramRun lint =
        runProgram(QStringLiteral("sh"),
                   {QStringLiteral("-c"), QStringLiteral("promtool check metrics < \"$0\""), scrapeFile.fileName()},
                   QProcessEnvironment::systemEnvironment());
    // Any message counts as a failure, even with exit code 0.
    QVERIFY2(lint.finished && lint.exitCode == 0 && lint.out.trimmed().isEmpty() && lint.err.trimmed().isEmpty(),
             qPrintable(lint.describe()));

    // Plugged in again: ModemManager (started anew, the LTE modem first) gives it a new index, the
    // exporter its old label and series.
    const double samplesBefore = sampleValue(
        byModem(m_prometheus->query(QStringLiteral("count_over_time(modem_signal_rscp_dbm[5m])"))).at(wcdma));
    // Only ModemManager stops; both simulators, the exporter and Prometheus run on, so the stored
    // series can be continued.
    m_modemManager->stop();
    // The old modems must be seen to vanish before the new ModemManager starts. Otherwise the
    // later wait for modem_up could be met by values from before the stop.
    QTRY_VERIFY_WITH_TIMEOUT(samples(scrape(), QStringLiteral("modem_up")).empty(), 10000);
    // The exporter still answers and says that ModemManager is down: this gauge stays, with the
    // value 0, while the modem series are gone.
    QCOMPARE(samples(scrape(), QStringLiteral("diagnosis_exporter_modemmanager_up")).front().value, 0.0);
    m_modemManager = std::make_unique<ModemManagerProcess>();
    // A second log name keeps the first run's log from being written over.
    QVERIFY2(m_modemManager->start(*m_bus, work(QStringLiteral("ModemManager-2.log"))),
             qPrintable(m_modemManager->lastError()));
    // ModemManager numbers its modems from 0 in each run. WCDMA had 0 and LTE 1; with LTE added
    // first, LTE gets 0 and WCDMA 1.
    const QString lteAgain =
        m_modemManager->addModem(QStringLiteral("modem-b"), m_sockets.value(QStringLiteral("modem-b")));
    QVERIFY(!lteAgain.isEmpty() && m_modemManager->enableAndRegister(lteAgain));
    const QString replugged =
        m_modemManager->addModem(QStringLiteral("modem-a"), m_sockets.value(QStringLiteral("modem-a")));
    QVERIFY(!replugged.isEmpty());
    // Makes sure the index really changed; with the same path the test would not show that the
    // label is independent of it.
    QVERIFY(replugged != wcdmaPath);
    // Same simulator, same identifier: this is what lets the exporter use the old label again.
    QCOMPARE(deviceIdentifier(replugged), wcdma);
    QVERIFY(m_modemManager->enableAndRegister(replugged));
    QCOMPARE(deviceIdentifier(lteAgain), lte);
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(scrape(), QStringLiteral("modem_up"), wcdma), 1.0, upTimeoutMs);
    // The lambda is called in place, so each retry sends a new query and looks at the current
    // count.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const auto counts =
                byModem(m_prometheus->query(QStringLiteral("count_over_time(modem_signal_rscp_dbm[5m])")));
            // One entry means that no second modem label appeared within the five minutes. The
            // count must grow by at least two: from 20 before the stop, 21 is not enough and 22
            // is. New samples have therefore joined the old label.
            return counts.size() == 1 && counts.count(wcdma) && sampleValue(counts.at(wcdma)) > samplesBefore + 1;
        }(),
        upTimeoutMs);
    QCOMPARE(sampleValue(byModem(m_prometheus->query(QStringLiteral("modem_signal_rscp_dbm"))).at(wcdma)),
             profileNumber(QStringLiteral("wcdma"), "NetSrv_GetSignalQuality", "rscp"));
}

// Takes one modem on an AT port through silence, recovery, loss of the port and its return. The
// label has to stay the same throughout, so every wait looks the modem up by it.
void tst_Exporter::atPortThatStopsAnsweringAndDisappears()
{
    const QString socket = work(QStringLiteral("lte.sock"));
    AtSimulatorProcess *simulator = startSimulator(QStringLiteral("lte"), socket);
    QVERIFY(simulator);
    QVERIFY(!startExporter({QStringLiteral("--no-modemmanager"), QStringLiteral("--at"),
                            QStringLiteral("unix:") + socket},
                           QString())
                 .isEmpty());
    // The label is a hash of the IMEI keyed with this machine's id, never the IMEI.
    const QString imei = profileText(QStringLiteral("lte"), "DevSrv_GetImeiInfo", "imei");
    // The test works out the label with the exporter's own functions. That fits because both run
    // on the same machine and so get the same key.
    const QString label = Exporter::ModemFleet::imeiLabel(imei, Exporter::ModemFleet::machineKey());
    const double rsrp = profileNumber(QStringLiteral("lte"), "NetSrv_GetLteSignalQuality", "rsrp");
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(scrape(), QStringLiteral("modem_up"), label), 1.0, upTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(scrape(), QStringLiteral("modem_signal_rsrp_dbm"), label), rsrp, upTimeoutMs);
    QVERIFY(!scrape().contains(imei.toLatin1()));

    // Gives the reason of this modem's modem_problem sample, or an empty string when it has none.
    // It takes the scrape as an argument, so it can look at the same text as the checks around it.
    const auto problemOf = [&](const QByteArray &text) {
        for (const Sample &s : samples(text, QStringLiteral("modem_problem")))
            if (labelOf(s, "modem") == label)
                return labelOf(s, "reason");
        return QString();
    };
    // Silent: down with the reason, and none of its values as if they were current.
    QCOMPARE(simulator->control("mute"), QStringLiteral("ok"));
    // A silent modem is reported as 0, not dropped: a missing series would read as NaN and not
    // meet this wait.
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(scrape(), QStringLiteral("modem_up"), label), 0.0, upTimeoutMs);
    // One scrape is kept for the next checks, so reason and missing values are seen at the same
    // moment.
    QByteArray text = scrape();
    QCOMPARE(problemOf(text), QStringLiteral("not_answering"));
    QVERIFY(qIsNaN(valueOf(text, QStringLiteral("modem_signal_rsrp_dbm"), label)));
    QVERIFY(samples(text, QStringLiteral("modem_network_info")).empty());

    QCOMPARE(simulator->control("unmute"), QStringLiteral("ok"));
    // Recovery is awaited in full, signal value included, so that the unplug below starts from a
    // working modem and not from leftovers of the silence.
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(scrape(), QStringLiteral("modem_up"), label), 1.0, upTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(scrape(), QStringLiteral("modem_signal_rsrp_dbm"), label), rsrp, upTimeoutMs);

    // The port goes: still served, under the same label, with the reason.
    QCOMPARE(simulator->control("unplug"), QStringLiteral("ok"));
    // Waits for the reason itself, which tells a lost port from a silent one; modem_up is 0 in
    // both cases.
    QTRY_COMPARE_WITH_TIMEOUT(problemOf(scrape()), QStringLiteral("port_missing"), upTimeoutMs);
    text = scrape();
    QCOMPARE(valueOf(text, QStringLiteral("modem_up"), label), 0.0);
    QVERIFY(qIsNaN(valueOf(text, QStringLiteral("modem_signal_rsrp_dbm"), label)));
    QCOMPARE(simulator->control("plug"), QStringLiteral("ok"));
    // The same exporter process picks the port up again once it is back; nothing is restarted
    // here.
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(scrape(), QStringLiteral("modem_up"), label), 1.0, upTimeoutMs);
}

// QtTest runs the test once per row, with init() and cleanup() around each. The first row has no
// bus at all, the second a bus without ModemManager on it.
void tst_Exporter::unreachableModemManager_data()
{
    QTest::addColumn<bool>("withBus");
    QTest::addColumn<QString>("reason");
    // The first reason ends in a colon because the bus error follows it, so the test compares the
    // beginning of the text and not all of it.
    QTest::newRow("no system bus") << false << QStringLiteral("cannot connect to the system D-Bus: ");
    QTest::newRow("bus without ModemManager")
        << true << QStringLiteral("ModemManager is not running on the system bus");
}

void tst_Exporter::unreachableModemManager()
{
    QFETCH(bool, withBus);
    QFETCH(QString, reason);
    // Nothing creates this socket, so connecting to it fails. The second row replaces the address
    // with that of a running bus.
    QString busAddress = QStringLiteral("unix:path=") + work(QStringLiteral("no-bus"));
    if (withBus) {
        m_bus = std::make_unique<PrivateBus>();
        QVERIFY2(m_bus->start(), qPrintable(m_bus->errorOutput()));
        busAddress = m_bus->address();
    }
    const QString socket = work(QStringLiteral("wcdma.sock"));
    QVERIFY(startSimulator(QStringLiteral("wcdma"), socket));
    // ModemManager is not switched off here, so the exporter has two sources at once: one that
    // fails and an AT port that works.
    QVERIFY(!startExporter({QStringLiteral("--at"), QStringLiteral("unix:") + socket}, busAddress).isEmpty());
    const QString manager = QStringLiteral("diagnosis_exporter_modemmanager_up");
    QTRY_COMPARE_WITH_TIMEOUT(samples(scrape(), manager).size(), std::size_t(1), 10000);
    const Sample state = samples(scrape(), manager).front();
    QCOMPARE(state.value, 0.0);
    // On failure the whole reason is printed, since the row holds just its beginning.
    QVERIFY2(labelOf(state, "reason").startsWith(reason), qPrintable(labelOf(state, "reason")));
    // The AT port's modem is served all the same.
    QTRY_COMPARE_WITH_TIMEOUT(samples(scrape(), QStringLiteral("modem_signal_rscp_dbm")).size(), std::size_t(1),
                              upTimeoutMs);
    // Without a bus there is nowhere for ModemManager to appear, so the first row ends here.
    if (!withBus)
        return;
    // ModemManager comes later: picked up, with its modem.
    m_modemManager = std::make_unique<ModemManagerProcess>();
    QVERIFY2(m_modemManager->start(*m_bus, work(QStringLiteral("ModemManager.log"))),
             qPrintable(m_modemManager->lastError()));
    // addModem() uses m_modemManager, so this has to come after its start. It also brings up a
    // second simulator beside the WCDMA one.
    const QString path = addModem(QStringLiteral("lte"));
    QVERIFY(!path.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(samples(scrape(), manager).front().value, 1.0, 10000);
    // Two modems are served by now, so the LTE one is picked out by its identifier; the AT port's
    // modem_up alone would not do.
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(scrape(), QStringLiteral("modem_up"), deviceIdentifier(path)), 1.0, upTimeoutMs);
}

// Covers the way without HTTP from the exporter: it writes a file into a folder, and node_exporter
// serves the contents.
void tst_Exporter::textfileReadByNodeExporter()
{
    const QString socket = work(QStringLiteral("lte.sock"));
    QVERIFY(startSimulator(QStringLiteral("lte"), socket));
    const QString folder = work(QStringLiteral("textfile"));
    // The folder is made before either process that uses it is started.
    QVERIFY(QDir().mkpath(folder));
    m_exporter = std::make_unique<ServedProcess>();
    // Started directly, since startExporter() would add --listen. Without a URL to ask, start()
    // returns as soon as the process runs, and the wait for the first file is the polling further
    // down. An interval of 1 keeps that short.
    QVERIFY(m_exporter->start(exporterPath(),
                              {QStringLiteral("--no-modemmanager"), QStringLiteral("--at"),
                               QStringLiteral("unix:") + socket, QStringLiteral("--textfile"), folder,
                               QStringLiteral("--interval"), QStringLiteral("1")},
                              environment(QString()), QString()));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(freeLocalPort());
    m_nodeExporter = std::make_unique<ServedProcess>();
    // The default collectors are turned off and the textfile one is turned on again, so the modem
    // samples on this page come from the folder.
    QVERIFY2(m_nodeExporter->start(
                 QStandardPaths::findExecutable(QStringLiteral("prometheus-node-exporter")),
                 {QStringLiteral("--collector.disable-defaults"), QStringLiteral("--collector.textfile"),
                  QStringLiteral("--collector.textfile.directory=") + folder,
                  QStringLiteral("--web.listen-address=") + address},
                 QProcessEnvironment::systemEnvironment(), QStringLiteral("http://%1/metrics").arg(address)),
             qPrintable(m_nodeExporter->output()));
    const QString url = QStringLiteral("http://%1/metrics").arg(address);
    const double rsrp = profileNumber(QStringLiteral("lte"), "NetSrv_GetLteSignalQuality", "rsrp");
    // Exactly one sample is expected, as one modem is attached; that also allows front() below
    // without a label.
    QTRY_COMPARE_WITH_TIMEOUT(samples(httpGet(url), QStringLiteral("modem_signal_rsrp_dbm")).size(), std::size_t(1),
                              upTimeoutMs);
    const QByteArray text = httpGet(url);
    QCOMPARE(samples(text, QStringLiteral("modem_signal_rsrp_dbm")).front().value, rsrp);
    QCOMPARE(samples(text, QStringLiteral("modem_up")).front().value, 1.0);
    const std::vector<Sample> errors = samples(text, QStringLiteral("node_textfile_scrape_error"));
    QVERIFY(!errors.empty());
    // node_exporter sets this gauge to 1 when it could not read or parse a file, so 0 shows that
    // it accepted the exporter's output.
    QCOMPARE(errors.front().value, 0.0);
    // Only the finished file is there: the temporary ones were renamed into place.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("diagnosis.prom")});
}

// Checks the shipped Prometheus files in three steps: the syntax of the alert rules, their
// behaviour on the series in the test file, and the example configuration. No exporter or server
// is started.
void tst_Exporter::shippedRulesPassTheirTests()
{
    const QString promtool = QStandardPaths::findExecutable(QStringLiteral("promtool"));
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const ProgramRun check = runProgram(
        promtool,
        {QStringLiteral("check"), QStringLiteral("rules"), rulesDir() + QStringLiteral("/diagnosis-alerts.yml")}, env);
    QVERIFY2(check.finished && check.exitCode == 0, qPrintable(check.describe()));
    // The test file is named without a folder, so rulesDir() is passed along as the place to run
    // in. The same goes for the configuration below.
    const ProgramRun test =
        runProgram(promtool,
                   {QStringLiteral("test"), QStringLiteral("rules"), QStringLiteral("diagnosis-alerts.test.yml")}, env,
                   60000, rulesDir());
    QVERIFY2(test.finished && test.exitCode == 0, qPrintable(test.describe()));
    const ProgramRun config =
        runProgram(promtool,
                   {QStringLiteral("check"), QStringLiteral("config"), QStringLiteral("prometheus-example.yml")}, env,
                   60000, rulesDir());
    QVERIFY2(config.finished && config.exitCode == 0, qPrintable(config.describe()));
}

// Installs the exporter into a staging folder and has systemd check the unit file that lands
// there. The machine's own /usr is not written to.
void tst_Exporter::unitFileVerifies()
{
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    // On a system without systemd the test is skipped and not failed.
    if (analyze.isEmpty())
        QSKIP("systemd-analyze is not installed");
    // The unit as installed, beside the program it starts.
    const QString root = work(QStringLiteral("root"));
    // The prefix is /usr, as on a real system, while DESTDIR puts the files under the staging
    // folder: /usr/bin/diagnosis-exporter lands in root/usr/bin/diagnosis-exporter.
    const ProgramRun install =
        runProgram(QStringLiteral("cmake"),
                   {QStringLiteral("--install"), buildBaseDir(), QStringLiteral("--component"),
                    QStringLiteral("exporter"), QStringLiteral("--prefix"), QStringLiteral("/usr")},
                   [&] {
                       QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                       env.insert(QStringLiteral("DESTDIR"), root);
                       return env;
                   }());
    QVERIFY2(install.finished && install.exitCode == 0, qPrintable(install.describe()));
    const QString unit = root + QStringLiteral("/usr/lib/systemd/system/diagnosis-exporter.service");
    QVERIFY2(QFileInfo::exists(unit), qPrintable(unit));
    QVERIFY(QFileInfo(root + QStringLiteral("/usr/bin/diagnosis-exporter")).isExecutable());
    // Verified against this system's units, with ExecStart pointing into the staging root (the
    // only line changed): systemd-analyze checks that the program is there.
    QFile installed(unit);
    QVERIFY(installed.open(QIODevice::ReadOnly));
    QByteArray text = installed.readAll();
    // Guards the replacement below. If the line had another form, nothing would be replaced and
    // the check would look for the program in the machine's own /usr/bin.
    QVERIFY(text.contains("\nExecStart=/usr/bin/diagnosis-exporter "));
    // The leading line break ties the match to the start of a line. With the root /tmp/t/root the
    // line becomes ExecStart=/tmp/t/root/usr/bin/diagnosis-exporter, with its arguments unchanged.
    text.replace("\nExecStart=/usr/bin/", "\nExecStart=" + root.toUtf8() + "/usr/bin/");
    QVERIFY(QDir().mkpath(work(QStringLiteral("unit"))));
    // The copy keeps its full name because systemd takes the type of a unit from the ending
    // .service.
    QFile staged(work(QStringLiteral("unit/diagnosis-exporter.service")));
    QVERIFY(staged.open(QIODevice::WriteOnly));
    staged.write(text);
    // Closing writes out the buffered text, which systemd-analyze is about to read from disk.
    staged.close();
    const ProgramRun verify = runProgram(analyze,
                                         {QStringLiteral("verify"), QStringLiteral("--man=no"), staged.fileName()},
                                         QProcessEnvironment::systemEnvironment());
    // Warnings can come with exit code 0, so the error output has to be empty as well.
    QVERIFY2(verify.finished && verify.exitCode == 0 && verify.err.trimmed().isEmpty(), qPrintable(verify.describe()));
}

// Creates a QCoreApplication and no GUI one, so the tests run without a display. The application
// object is also needed by httpGet(), which runs an event loop for each request.
QTEST_GUILESS_MAIN(tst_Exporter)
#include "tst_exporter.moc"
