// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What one scrape serves for a modem's state: table tests of the exporter's metric families.

#include "ModemFleet.h"
#include "ModemMetrics.h"
#include "SignalRows.h"

#include <QJsonDocument>
#include <QCryptographicHash>
#include <QtTest>

using Exporter::FleetReading;
using Exporter::ModemReading;
using Kind = ZemoSim::SourceProblem::Kind;

namespace {

// "name{label=value,...} value" per sample, in the order served.
QStringList lines(const std::vector<prometheus::MetricFamily> &families)
{
    // Everything is flattened to text so that a test can compare names, labels and values in one
    // string. Families, metrics and labels keep the order they come in, so an expected line must
    // list its labels in that same order.
    QStringList out;
    for (const prometheus::MetricFamily &family : families) {
        for (const prometheus::ClientMetric &metric : family.metric) {
            QStringList labels;
            for (const auto &label : metric.label)
                labels << QStringLiteral("%1=%2").arg(QString::fromStdString(label.name),
                                                      QString::fromStdString(label.value));
            // Only the gauge field is read, so a family filled in as another metric type would
            // print 0 here. The number goes through QString's default format of six significant
            // digits: -65.0 prints as -65 and 16.5 as 16.5. A metric without labels still gets its
            // braces.
            out << QStringLiteral("%1{%2} %3")
                       .arg(QString::fromStdString(family.name), labels.join(QLatin1Char(',')))
                       .arg(metric.gauge.value);
        }
    }
    return out;
}

// Text that does not parse gives an empty object instead of a failure, so a typo in a row's JSON
// shows up as missing lines, and a row that only lists absent ones would still pass.
QJsonObject profileOf(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

class tst_ExporterMetrics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest pairs this slot with modemState by the _data suffix, runs it first, and then calls
    // modemState once for each row it added.
    void modemState_data();
    void modemState();
    void everyRadioQuantityIsAGauge();
    void identityOnlyWhenAsked();
    void managerState();
    void imeiLabelHidesTheImei();
};

void tst_ExporterMetrics::modemState_data()
{
    QTest::addColumn<bool>("ready");
    // Held as int because a column type must be known to Qt's meta-type system; modemState casts
    // it back to Kind.
    QTest::addColumn<int>("problem");
    QTest::addColumn<QByteArray>("profile");
    // Entries of both lists are looked for as substrings of the whole output. One may therefore
    // stop in the middle of a line, and a bare metric name among the absent ones rules out that
    // metric for every label and value.
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // Shared by four rows, so that they differ only in readiness and problem. The NR reply carries
    // result 1 beside an rsrp of -80, and the first row expects that value not to be served.
    const QByteArray lte = R"({
        "DevSrv_GetProductType": {"type": 0},
        "NetSrv_GetRowRSSI": {"rssi": 24, "ber": 99},
        "NetSrv_GetLteSignalQuality": {"rsrp": -94, "rsrq": -9},
        "NetSrv_GetLteSinr": {"sinr": 16.5},
        "NetSrv_GetNrSignalQuality": {"result": 1, "rsrp": -80},
        "NetSrv_GetPSRegState": {"mode": 2, "status": 5, "lac": "A1B2", "ci": "01B4D207"},
        "NetSrv_GetCurPlmn": {"act": 7, "long": "Meridian Mobile"}
    })";
    // The +CSQ level 24 becomes -113 + 2 * 24 = -65 dBm. Registration status 5 reads as roaming
    // and access technology 7 as LTE, while area and cell pass through as the hexadecimal text
    // they arrive in.
    QTest::newRow("current LTE modem")
        << true << int(Kind::None) << lte
        << QStringList{QStringLiteral("modem_up{modem=m1} 1"), QStringLiteral("modem_signal_rssi_dbm{modem=m1} -65"),
                       QStringLiteral("modem_signal_rsrp_dbm{modem=m1} -94"),
                       QStringLiteral("modem_signal_sinr_db{modem=m1} 16.5"),
                       QStringLiteral("modem_network_info{modem=m1,registration=roaming,technology=LTE,"
                                      "operator=Meridian Mobile,area=A1B2,cell=01B4D207} 1")}
        << QStringList{QStringLiteral("modem_signal_nr_rsrp_dbm"), QStringLiteral("modem_signal_rscp_dbm"),
                       QStringLiteral("modem_problem")};
    // Level 99 is the +CSQ code for not known or not detectable. Put through the formula it would
    // give a plausible-looking 85 dBm, so the sample must be left out altogether.
    QTest::newRow("unknown +CSQ level is no RSSI")
        << true << int(Kind::None) << QByteArray(R"({"NetSrv_GetRowRSSI": {"rssi": 99, "ber": 99}})")
        << QStringList{QStringLiteral("modem_up{modem=m1} 1")}
        << QStringList{QStringLiteral("modem_signal_rssi_dbm"), QStringLiteral("modem_network_info")};
    // The two replies disagree on purpose: level 21 would give -113 + 2 * 21 = -71, so -72 can
    // only come from the measured value.
    QTest::newRow("RSSI in dBm as measured, not its +CSQ level")
        << true << int(Kind::None)
        << QByteArray(R"({"NetSrv_GetRowRSSI": {"rssi": 21, "ber": 99}, "NetSrv_GetRssiDbm": {"rssi": -72}})")
        << QStringList{QStringLiteral("modem_signal_rssi_dbm{modem=m1} -72")}
        << QStringList{QStringLiteral("modem_signal_rssi_dbm{modem=m1} -71")};
    // Product type 2 selects the other scale: 45 - 116 = -71 dBm. The usual 2 dB steps from -113
    // would give -23.
    QTest::newRow("TD-SCDMA modem's +CSQ level in 1 dB steps from -116 dBm")
        << true << int(Kind::None)
        << QByteArray(R"({"DevSrv_GetProductType": {"type": 2}, "NetSrv_GetRowRSSI": {"rssi": 45, "ber": 99}})")
        << QStringList{QStringLiteral("modem_signal_rssi_dbm{modem=m1} -71")} << QStringList{};
    // The expected text ends after the registration label, because this profile has no operator
    // reply and the row makes no claim about the labels that follow.
    QTest::newRow("attached for restricted local operator services (stat 11)")
        << true << int(Kind::None) << QByteArray(R"({"NetSrv_GetPSRegState": {"mode": 2, "status": 11}})")
        << QStringList{QStringLiteral("modem_network_info{modem=m1,registration=attached_rlos,")}
        << QStringList{QStringLiteral("registration=unknown")};
    // The profile is still the full LTE one, so the values have to be held back because of the
    // modem's state, not for want of data.
    QTest::newRow("not answering serves no stale value")
        << false << int(Kind::NotAnswering) << lte
        << QStringList{QStringLiteral("modem_up{modem=m1} 0"),
                       QStringLiteral("modem_problem{modem=m1,reason=not_answering} 1")}
        << QStringList{QStringLiteral("modem_signal_"), QStringLiteral("modem_network_info"),
                       QStringLiteral("modem_device_info")};
    // No problem is set here, so the reason initialising has to follow from the modem not being
    // ready.
    QTest::newRow("source before its first complete state")
        << false << int(Kind::None) << lte
        << QStringList{QStringLiteral("modem_up{modem=m1} 0"),
                       QStringLiteral("modem_problem{modem=m1,reason=initialising} 1")}
        << QStringList{QStringLiteral("modem_signal_")};
    // A problem alone does not silence a modem: with ready true, modem_up stays 1 and the signal
    // values are served beside the reason.
    QTest::newRow("refused set-up: up, with what it has")
        << true << int(Kind::SetupRefused) << lte
        << QStringList{QStringLiteral("modem_up{modem=m1} 1"),
                       QStringLiteral("modem_problem{modem=m1,reason=setup_refused} 1"),
                       QStringLiteral("modem_signal_rsrp_dbm{modem=m1} -94")}
        << QStringList{};
    // The packet-domain status is 0 and the NR one is 1, so registration=home shows which of them
    // counts. The decimal numbers turn into padded hexadecimal: 41394 is A1B2, served as 00A1B2,
    // and 68450418693 is FEFF68005, which does not fit in 32 bits.
    QTest::newRow("standalone 5G registers in the 5G core")
        << true << int(Kind::None) << QByteArray(R"({"NetSrv_GetCurPlmn": {"act": 11, "long": "Meridian"},
                          "NetSrv_GetPSRegState": {"mode": 2, "status": 0},
                          "NetSrv_GetNrRegState": {"status": 1, "tac": 41394, "nci": 68450418693},
                          "NetSrv_GetNrSignalQuality": {"rsrp": -87, "rsrq": -11.5, "sinr": 18}})")
        << QStringList{QStringLiteral(
                           "modem_network_info{modem=m1,registration=home,technology=5G SA,operator=Meridian,"
                           "area=00A1B2,cell=FEFF68005}"),
                       QStringLiteral("modem_signal_nr_rsrq_db{modem=m1} -11.5")}
        << QStringList{QStringLiteral("modem_signal_rsrp_dbm")};
    // A 24-bit TAC in six hex digits and a 36-bit cell identity in nine, as the modem writes them.
    QTest::newRow("standalone 5G keeps the leading zeros of area and cell")
        << true << int(Kind::None) << QByteArray(R"({"NetSrv_GetCurPlmn": {"act": 11, "long": "Meridian"},
                          "NetSrv_GetNrRegState": {"status": 5, "tac": 161, "nci": 19088807}})")
        << QStringList{QStringLiteral(
               "modem_network_info{modem=m1,registration=roaming,technology=5G SA,operator=Meridian,"
               "area=0000A1,cell=0012345A7}")}
        << QStringList{QStringLiteral("area=A1,"), QStringLiteral("cell=12345A7}")};
}

void tst_ExporterMetrics::modemState()
{
    QFETCH(bool, ready);
    QFETCH(int, problem);
    QFETCH(QByteArray, profile);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    ModemReading modem;
    modem.label = QStringLiteral("m1");
    modem.source = QStringLiteral("at");
    modem.ready = ready;
    // For None the reading keeps its default-constructed problem, so these rows also check that
    // such a problem adds no modem_problem line where they list it as absent.
    if (problem != int(Kind::None))
        modem.problem = ZemoSim::SourceProblem::of(Kind(problem), QString(), QStringLiteral("line"));
    modem.profile = profileOf(profile.constData());
    FleetReading fleet;
    fleet.modems.push_back(modem);
    const QStringList served = lines(Exporter::metricFamilies(fleet, false));
    // Since the search is for substrings, an expected value has to be written out in full: -9
    // would also be found in -94.
    const QString all = served.join(QLatin1Char('\n'));
    for (const QString &line : present)
        QVERIFY2(all.contains(line), qPrintable(QStringLiteral("missing %1 in\n%2").arg(line, all)));
    for (const QString &name : absent)
        QVERIFY2(!all.contains(name), qPrintable(QStringLiteral("%1 served in\n%2").arg(name, all)));
}

void tst_ExporterMetrics::everyRadioQuantityIsAGauge()
{
    // Each radio quantity of the catalogue, named with its unit as Prometheus' names carry them.
    QStringList names;
    for (const Exporter::SignalRow &row : Exporter::signalRows()) {
        // Both endings are needed, as a name in _dbm does not end in _db.
        QVERIFY2(row.metric.endsWith(QLatin1String("_dbm")) || row.metric.endsWith(QLatin1String("_db")),
                 qPrintable(row.metric));
        names << row.metric;
    }
    // These nine are a minimum: a new row in the catalogue passes without being added here, but
    // renaming or dropping one of them fails.
    for (const char *name : {"modem_signal_rssi_dbm", "modem_signal_rscp_dbm", "modem_signal_ecio_db",
                             "modem_signal_rsrp_dbm", "modem_signal_rsrq_db", "modem_signal_sinr_db",
                             "modem_signal_nr_rsrp_dbm", "modem_signal_nr_rsrq_db", "modem_signal_nr_sinr_db"})
        QVERIFY2(names.contains(QLatin1String(name)), name);
    // removeDuplicates returns how many entries it took out, so 0 means that no two rows share a
    // metric name.
    QCOMPARE(names.removeDuplicates(), 0);
}

void tst_ExporterMetrics::identityOnlyWhenAsked()
{
    ModemReading modem;
    modem.label = QStringLiteral("m1");
    // Ready and without a problem, so that the flag given to metricFamilies is the one thing that
    // differs between the two calls below.
    modem.ready = true;
    modem.profile = profileOf(R"({"DevSrv_GetImeiInfo": {"imei": "358241096613573"},
                                  "DevSrv_GetImsiInfo": {"imsi": "001010123456789"},
                                  "NetSrv_GetEFFile": {"iccid": "8901010012345678901"},
                                  "DevSrv_ReadUserNumItem": {"number": "+15550100"}})");
    FleetReading fleet;
    fleet.modems.push_back(modem);
    const QString hidden = lines(Exporter::metricFamilies(fleet, false)).join(QLatin1Char('\n'));
    // The bare numbers are searched for in the whole output, so one leaking through another metric
    // or label fails as well.
    for (const char *secret : {"358241096613573", "001010123456789", "8901010012345678901", "+15550100"})
        QVERIFY2(!hidden.contains(QLatin1String(secret)), secret);
    const QString shown = lines(Exporter::metricFamilies(fleet, true)).join(QLatin1Char('\n'));
    QVERIFY2(shown.contains(QStringLiteral("modem_identity_info{modem=m1,imei=358241096613573,imsi=001010123456789,"
                                           "iccid=8901010012345678901,number=+15550100} 1")),
             qPrintable(shown));
}

void tst_ExporterMetrics::managerState()
{
    FleetReading fleet;
    // With no manager reading set, the family must be missing, which is different from being
    // served as 0.
    QVERIFY(!lines(Exporter::metricFamilies(fleet, false))
                 .join(QLatin1Char('\n'))
                 .contains(QStringLiteral("modemmanager")));
    fleet.manager = Exporter::ManagerReading{false, QStringLiteral("ModemManager is not running on the system bus")};
    // The complete list is compared, so with no modems in the fleet this has to be the only sample
    // served.
    QCOMPARE(lines(Exporter::metricFamilies(fleet, false)),
             QStringList{QStringLiteral(
                 "diagnosis_exporter_modemmanager_up{reason=ModemManager is not running on the system bus} 0")});
    // An empty reason must drop the label itself, hence the empty braces expected below.
    fleet.manager = Exporter::ManagerReading{true, QString()};
    QCOMPARE(lines(Exporter::metricFamilies(fleet, false)),
             QStringList{QStringLiteral("diagnosis_exporter_modemmanager_up{} 1")});
}

void tst_ExporterMetrics::imeiLabelHidesTheImei()
{
    const QString imei = QStringLiteral("358241096613573");
    const QByteArray key("0123456789abcdef0123456789abcdef");
    const QString label = Exporter::ModemFleet::imeiLabel(imei, key);
    QVERIFY(label.startsWith(QLatin1String("imei-")));
    QVERIFY(!label.contains(imei));
    // The same IMEI and key must give the same label each time, or a modem's time series would
    // break off whenever the label was computed anew.
    QCOMPARE(label, Exporter::ModemFleet::imeiLabel(imei, key));
    // The two IMEIs differ in the last digit only.
    QVERIFY(label != Exporter::ModemFleet::imeiLabel(QStringLiteral("358241096613574"), key));
    // Not the plain hash anyone can compute from a guessed IMEI, and another machine's differs.
    const QByteArray plain = QCryptographicHash::hash(imei.toLatin1(), QCryptographicHash::Sha256).toHex().left(16);
    // This comparison has meaning only while the label is the prefix followed by 16 hexadecimal
    // digits. If that length changes, the cut above has to change with it, or the check passes
    // whatever the label is made from.
    QVERIFY(label != QStringLiteral("imei-") + QString::fromLatin1(plain));
    QVERIFY(label != Exporter::ModemFleet::imeiLabel(imei, QByteArray("fedcba9876543210fedcba9876543210")));
}

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_ExporterMetrics)
#include "tst_exportermetrics.moc"
