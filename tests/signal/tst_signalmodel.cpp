// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The signal view's pure parts: quality bands at their edges, the technology a modem is on,
// the values it has, +CSQ levels in dBm, cell identities, change marks and CSV rows.

#include <SignalTechnology.h>
#include <SignalCsv.h>
#include <SignalCurve.h>
#include <SignalHistory.h>
#include <SignalQuantity.h>
#include <SignalReader.h>

#include <QtTest>

// Checks the signal view's calculations with plain values, without a window or an application
// object. A slot ending in _data fills a table, and QtTest calls the slot of the same name without
// that ending once for each row. The last three slots have no table: they feed long runs of
// generated samples to SignalHistory and SignalCurve and check them against results worked out
// here. The metatype declarations stand before the tables, since QtTest keeps a column's type by
// its metatype.
Q_DECLARE_METATYPE(Quantity)
Q_DECLARE_METATYPE(Band)
Q_DECLARE_METATYPE(Technology)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(SignalSample)

namespace {

// Builds a sample with a time, a technology and an identity but no values; tests that need values
// set them afterwards. The time counts seconds from a fixed moment in UTC, so the CSV rows read
// the same in whatever time zone the test runs: second 1 is 06:00:01.
SignalSample sampleAt(int second, Technology technology, const QString &area, const QString &cell)
{
    SignalSample sample;
    sample.time = QDateTime(QDate(2026, 12, 26), QTime(6, 0, 0), Qt::UTC).addSecs(second);
    sample.technology = technology;
    sample.area = area;
    sample.cell = cell;
    return sample;
}

}

// QtTest finds a test's table by adding _data to its name, so the two slots of a pair have to be
// renamed together. No state is kept between tests, so they can be run singly.
class tst_SignalModel : public QObject
{
    Q_OBJECT

private slots:
    void bandAtEdges_data();
    void bandAtEdges();
    void technology_data();
    void technology();
    void rssiLevel_data();
    void rssiLevel();
    void cellDescription_data();
    void cellDescription();
    void changeMarks_data();
    void changeMarks();
    void csvRows_data();
    void csvRows();
    void windowStatistics();
    void logHistoryKeepsOneSample();
    void curveColumns();
};

// clang-format off
void tst_SignalModel::bandAtEdges_data()
{
    QTest::addColumn<Quantity>("quantity");
    QTest::addColumn<std::optional<double>>("value");
    QTest::addColumn<Band>("band");

    // Streaming into a row takes the type from the argument, and it has to be the column's own.
    // That is why this is an optional<double> and not std::nullopt, and why the numbers below are
    // wrapped: a bare -44 would arrive as an int.
    const std::optional<double> none;
    // A band's lower limit belongs to the band: -80 is still excellent, -90 still good and -100
    // still fair. The value is compared with its fraction: -80.5 is already good, while cutting
    // the fraction off would make it excellent.
    QTest::newRow("RSRP -44 (top of range)")  << Quantity::Rsrp << std::optional<double>(-44)   << Band::Excellent;
    QTest::newRow("RSRP -80")                  << Quantity::Rsrp << std::optional<double>(-80)   << Band::Excellent;
    QTest::newRow("RSRP -80.5")                << Quantity::Rsrp << std::optional<double>(-80.5) << Band::Good;
    QTest::newRow("RSRP -90")                  << Quantity::Rsrp << std::optional<double>(-90)   << Band::Good;
    QTest::newRow("RSRP -91")                  << Quantity::Rsrp << std::optional<double>(-91)   << Band::Fair;
    QTest::newRow("RSRP -100")                 << Quantity::Rsrp << std::optional<double>(-100)  << Band::Fair;
    QTest::newRow("RSRP -101")                 << Quantity::Rsrp << std::optional<double>(-101)  << Band::Poor;
    QTest::newRow("RSRP unknown")              << Quantity::Rsrp << none                         << Band::Unknown;
    QTest::newRow("RSRQ -10")                  << Quantity::Rsrq << std::optional<double>(-10)   << Band::Excellent;
    QTest::newRow("RSRQ -11")                  << Quantity::Rsrq << std::optional<double>(-11)   << Band::Good;
    QTest::newRow("RSRQ -15")                  << Quantity::Rsrq << std::optional<double>(-15)   << Band::Good;
    QTest::newRow("RSRQ -20")                  << Quantity::Rsrq << std::optional<double>(-20)   << Band::Fair;
    QTest::newRow("RSRQ -20.5")                << Quantity::Rsrq << std::optional<double>(-20.5) << Band::Poor;
    QTest::newRow("SINR 20")                   << Quantity::Sinr << std::optional<double>(20)    << Band::Excellent;
    QTest::newRow("SINR 19.5")                 << Quantity::Sinr << std::optional<double>(19.5)  << Band::Good;
    QTest::newRow("SINR 13")                   << Quantity::Sinr << std::optional<double>(13)    << Band::Good;
    QTest::newRow("SINR 0")                    << Quantity::Sinr << std::optional<double>(0)     << Band::Fair;
    QTest::newRow("SINR -0.5")                 << Quantity::Sinr << std::optional<double>(-0.5)  << Band::Poor;
    QTest::newRow("RSCP -75")                  << Quantity::Rscp << std::optional<double>(-75)   << Band::Excellent;
    QTest::newRow("RSCP -76")                  << Quantity::Rscp << std::optional<double>(-76)   << Band::Good;
    QTest::newRow("RSCP -85")                  << Quantity::Rscp << std::optional<double>(-85)   << Band::Good;
    QTest::newRow("RSCP -95")                  << Quantity::Rscp << std::optional<double>(-95)   << Band::Fair;
    QTest::newRow("RSCP -96")                  << Quantity::Rscp << std::optional<double>(-96)   << Band::Poor;
    QTest::newRow("Ec/Io -6")                  << Quantity::EcIo << std::optional<double>(-6)    << Band::Excellent;
    QTest::newRow("Ec/Io -7")                  << Quantity::EcIo << std::optional<double>(-7)    << Band::Good;
    QTest::newRow("Ec/Io -10")                 << Quantity::EcIo << std::optional<double>(-10)   << Band::Good;
    QTest::newRow("Ec/Io -20")                 << Quantity::EcIo << std::optional<double>(-20)   << Band::Fair;
    QTest::newRow("Ec/Io -21")                 << Quantity::EcIo << std::optional<double>(-21)   << Band::Poor;
    // Lower limits -65, -75 and -85. The rows just below them are 2 dB away, because +CSQ levels
    // step by two: level 24 is -113 + 48 = -65, and the next one down, 23, is -67.
    QTest::newRow("RSSI -65")                  << Quantity::Rssi << std::optional<double>(-65)   << Band::Excellent;
    QTest::newRow("RSSI -67")                  << Quantity::Rssi << std::optional<double>(-67)   << Band::Good;
    QTest::newRow("RSSI -75")                  << Quantity::Rssi << std::optional<double>(-75)   << Band::Good;
    QTest::newRow("RSSI -85")                  << Quantity::Rssi << std::optional<double>(-85)   << Band::Fair;
    QTest::newRow("RSSI -87")                  << Quantity::Rssi << std::optional<double>(-87)   << Band::Poor;
    // The 5G quantities are enum values of their own but expect the bands LTE has at the same
    // numbers: -80 is excellent for both, -101 poor, and a SINR of 13 good. A limit moved for one
    // has to move for the other.
    QTest::newRow("SS-RSRP -80 (as LTE)")      << Quantity::NrRsrp << std::optional<double>(-80) << Band::Excellent;
    QTest::newRow("SS-RSRP -101")              << Quantity::NrRsrp << std::optional<double>(-101) << Band::Poor;
    QTest::newRow("SS-RSRQ -15")               << Quantity::NrRsrq << std::optional<double>(-15) << Band::Good;
    QTest::newRow("SS-SINR 13")                << Quantity::NrSinr << std::optional<double>(13)  << Band::Good;
    QTest::newRow("SS-SINR -1")                << Quantity::NrSinr << std::optional<double>(-1)  << Band::Poor;
}
// clang-format on

void tst_SignalModel::bandAtEdges()
{
    QFETCH(Quantity, quantity);
    QFETCH(std::optional<double>, value);
    QFETCH(Band, band);
    QCOMPARE(bandOf(quantity, value), band);
}

// clang-format off
void tst_SignalModel::technology_data()
{
    // Two numbers decide the technology: the modem's product type and the access technology (AcT)
    // it reports, with -1 for none. Name and quantities stand in the same row, so the three
    // functions are checked against each other.
    QTest::addColumn<int>("productType");
    QTest::addColumn<int>("act");
    QTest::addColumn<Technology>("technology");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quantities");

    QTest::newRow("GSM")                 << 0 << 0  << Technology::Gsm     << "GSM"      << "RSSI";
    QTest::newRow("EGPRS")               << 0 << 3  << Technology::Gsm     << "GSM"      << "RSSI";
    QTest::newRow("UTRAN")               << 0 << 2  << Technology::Wcdma   << "WCDMA"    << "RSCP Ec/Io";
    QTest::newRow("HSPA")                << 0 << 6  << Technology::Wcdma   << "WCDMA"    << "RSCP Ec/Io";
    // Product type 2 turns AcT 2 from WCDMA into TD-SCDMA and gives TD-SCDMA even where no AcT is
    // known. With product type 0 the same -1 means no technology at all.
    QTest::newRow("TD-SCDMA modem")      << 2 << 2  << Technology::TdScdma << "TD-SCDMA" << "RSCP Ec/Io";
    QTest::newRow("TD-SCDMA, no AcT")    << 2 << -1 << Technology::TdScdma << "TD-SCDMA" << "RSCP Ec/Io";
    QTest::newRow("E-UTRAN")             << 0 << 7  << Technology::Lte     << "LTE"      << "RSRP RSRQ SINR";
    QTest::newRow("E-UTRA to 5GCN")      << 0 << 10 << Technology::Lte     << "LTE"      << "RSRP RSRQ SINR";
    QTest::newRow("NR to 5GCN")          << 0 << 11 << Technology::NrSa    << "5G SA"    << "SS-RSRP SS-RSRQ SS-SINR";
    QTest::newRow("NG-RAN")              << 0 << 12 << Technology::NrSa    << "5G SA"    << "SS-RSRP SS-RSRQ SS-SINR";
    QTest::newRow("EN-DC")               << 0 << 13 << Technology::NrNsa   << "5G NSA"
                                         << "RSRP RSRQ SINR SS-RSRP SS-RSRQ SS-SINR";
    QTest::newRow("CDMA modem, GSM AcT") << 1 << 0  << Technology::Cdma    << "CDMA"     << "RSSI";
    QTest::newRow("no AcT")              << 0 << -1 << Technology::None    << ""         << "";
    QTest::newRow("AcT out of table")    << 0 << 14 << Technology::None    << ""         << "";
}
// clang-format on

void tst_SignalModel::technology()
{
    QFETCH(int, productType);
    QFETCH(int, act);
    QFETCH(Technology, technology);
    QFETCH(QString, name);
    QFETCH(QString, quantities);
    QCOMPARE(technologyOf(productType, act), technology);
    QCOMPARE(technologyName(technology), name);
    QStringList labels;
    for (const Quantity quantity : quantitiesOf(technology))
        labels.append(QLatin1String(quantityInfo(quantity).label));
    QCOMPARE(labels.join(QLatin1Char(' ')), quantities);
}

// clang-format off
void tst_SignalModel::rssiLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("tdScdma");
    QTest::addColumn<std::optional<double>>("dbm");

    const std::optional<double> none;
    // Levels 0 to 31 step by 2 dB from -113: level 18 gives -113 + 2 * 18 = -77 and level 31 gives
    // -51. The two ends are open ranges that are given as their limit.
    QTest::newRow("0: -113 or less")  << 0  << false << std::optional<double>(-113);
    QTest::newRow("1")                << 1  << false << std::optional<double>(-111);
    QTest::newRow("18")               << 18 << false << std::optional<double>(-77);
    QTest::newRow("31: -51 or more")  << 31 << false << std::optional<double>(-51);
    // Outside 0 to 31 there is no value: 32 is the first level past the end, 99 is the modem's own
    // mark for unknown, and -1 must not come out as -115.
    QTest::newRow("32")               << 32 << false << none;
    QTest::newRow("99 unknown")       << 99 << false << none;
    QTest::newRow("-1")               << -1 << false << none;
    // The TD-SCDMA scale starts at -116 and steps by 1 dB up to level 91: level 45 gives -116 + 45
    // = -71. The same 45 without the flag would be out of range.
    QTest::newRow("TD-SCDMA 0")       << 0  << true  << std::optional<double>(-116);
    QTest::newRow("TD-SCDMA 45")      << 45 << true  << std::optional<double>(-71);
    QTest::newRow("TD-SCDMA 91")      << 91 << true  << std::optional<double>(-25);
    QTest::newRow("TD-SCDMA 92")      << 92 << true  << none;
}
// clang-format on

void tst_SignalModel::rssiLevel()
{
    QFETCH(int, level);
    QFETCH(bool, tdScdma);
    QFETCH(std::optional<double>, dbm);
    QCOMPARE(rssiDbm(level, tdScdma), dbm);
}

// clang-format off
void tst_SignalModel::cellDescription_data()
{
    QTest::addColumn<Technology>("technology");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("described");

    // The low 8 bits are the sector and the bits above them the eNB: 0x1B4D207 splits into
    // 0x1B4D2, which is 111826, and 0x07. Both are shown in decimal and hex, the hex sector with
    // two digits.
    QTest::newRow("LTE")                 << Technology::Lte   << "1B4D207"  << "1B4D207 (eNB 111826 / 0x1B4D2, sector 7 / 0x07)";
    QTest::newRow("LTE, leading zeros")  << Technology::Lte   << "00A1B2C3" << "00A1B2C3 (eNB 41394 / 0xA1B2, sector 195 / 0xC3)";
    QTest::newRow("LTE, 28 bits full")   << Technology::Lte   << "FFFFFFF"  << "FFFFFFF (eNB 1048575 / 0xFFFFF, sector 255 / 0xFF)";
    QTest::newRow("NSA anchor")          << Technology::NrNsa << "1b4d2ff"  << "1b4d2ff (eNB 111826 / 0x1B4D2, sector 255 / 0xFF)";
    // 0x10000000 is the first number that needs a 29th bit, one more than the FFFFFFF above. A
    // cell that cannot be split, being too large or not hex, is returned unchanged.
    QTest::newRow("LTE, over 28 bits")   << Technology::Lte   << "10000000" << "10000000";
    QTest::newRow("LTE, not hex")        << Technology::Lte   << "12G4"     << "12G4";
    // The split is for LTE cells and the LTE anchor of 5G NSA. The 5G SA row has the same digits
    // as the first one and still has to stay whole.
    QTest::newRow("WCDMA left as is")    << Technology::Wcdma << "01A3C5F7" << "01A3C5F7";
    QTest::newRow("5G SA left as is")    << Technology::NrSa  << "1B4D207"  << "1B4D207";
}
// clang-format on

void tst_SignalModel::cellDescription()
{
    QFETCH(Technology, technology);
    QFETCH(QString, cell);
    QFETCH(QString, described);
    QCOMPARE(describeCell(technology, cell), described);
}

// clang-format off
void tst_SignalModel::changeMarks_data()
{
    QTest::addColumn<Technology>("beforeTechnology");
    QTest::addColumn<QString>("beforeArea");
    QTest::addColumn<QString>("beforeCell");
    QTest::addColumn<Technology>("nowTechnology");
    QTest::addColumn<QString>("nowArea");
    QTest::addColumn<QString>("nowCell");
    QTest::addColumn<QString>("change");

    QTest::newRow("nothing")      << Technology::Lte << "3E07" << "1B4D207" << Technology::Lte << "3E07" << "1B4D207" << "";
    QTest::newRow("cell")         << Technology::Lte << "3E07" << "1B4D207" << Technology::Lte << "3E07" << "1B4D208"
                                  << "cell 1B4D208 (eNB 111826 / 0x1B4D2, sector 8 / 0x08)";
    QTest::newRow("area")         << Technology::Wcdma << "1A2B" << "01A3C5F7" << Technology::Wcdma << "1A2C" << "01A3C5F7"
                                  << "area 1A2C";
    QTest::newRow("LTE to NSA")   << Technology::Lte << "3E07" << "1B4D207" << Technology::NrNsa << "3E07" << "1B4D207"
                                  << "5G NSA";
    // Technology, area and cell come in this order, separated by commas. The cell's description
    // has a comma of its own, which is why a CSV row has to quote such a text.
    QTest::newRow("all three")    << Technology::Wcdma << "1A2B" << "01A3C5F7" << Technology::Lte << "3E07" << "1B4D207"
                                  << "LTE, area 3E07, cell 1B4D207 (eNB 111826 / 0x1B4D2, sector 7 / 0x07)";
    QTest::newRow("network lost") << Technology::Lte << "3E07" << "1B4D207" << Technology::None << "" << ""
                                  << "no network";
}
// clang-format on

void tst_SignalModel::changeMarks()
{
    QFETCH(Technology, beforeTechnology);
    QFETCH(QString, beforeArea);
    QFETCH(QString, beforeCell);
    QFETCH(Technology, nowTechnology);
    QFETCH(QString, nowArea);
    QFETCH(QString, nowCell);
    QFETCH(QString, change);
    QCOMPARE(describeChange(sampleAt(0, beforeTechnology, beforeArea, beforeCell),
                            sampleAt(1, nowTechnology, nowArea, nowCell)),
             change);
}

// Each row gives the exact bytes of one CSV line. After time, technology, cell and area come pairs
// of a value and its band for nine quantities, then the change: 23 columns, so 22 separators.
void tst_SignalModel::csvRows_data()
{
    QTest::addColumn<SignalSample>("sample");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArray>("row");

    SignalSample lte = sampleAt(1, Technology::Lte, QStringLiteral("3E07"), QStringLiteral("1B4D208"));
    lte.time = lte.time.addMSecs(250);
    lte.setValue(Quantity::Rsrp, -80);
    // The SINR of this sample stays unset. Since LTE has a SINR, its value is written empty and
    // its band as unknown; quantities that LTE does not have leave both columns empty.
    lte.setValue(Quantity::Rsrq, -10.5);
    // A value of another technology is not logged.
    lte.setValue(Quantity::Rscp, -70);
    QTest::newRow("LTE, cell change")
        << lte << QStringLiteral("cell 1B4D208 (eNB 111826 / 0x1B4D2, sector 8 / 0x08)")
        << QByteArray("2026-12-26T06:00:01.250Z,LTE,1B4D208,3E07,,,,,,,-80,excellent,-10.5,good,,unknown,,,,,,,"
                      "\"cell 1B4D208 (eNB 111826 / 0x1B4D2, sector 8 / 0x08)\"\n");
    SignalSample wcdma = sampleAt(0, Technology::Wcdma, QStringLiteral("1A2B"), QStringLiteral("01A3C5F7"));
    wcdma.setValue(Quantity::Rscp, -87);
    wcdma.setValue(Quantity::EcIo, -6);
    QTest::newRow("WCDMA") << wcdma << QString()
                           << QByteArray("2026-12-26T06:00:00.000Z,WCDMA,01A3C5F7,1A2B,,,-87,fair,-6,excellent,"
                                         ",,,,,,,,,,,,\n");
    SignalSample none = sampleAt(0, Technology::None, QString(), QString());
    QTest::newRow("no network") << none << QStringLiteral("no network")
                                << QByteArray("2026-12-26T06:00:00.000Z,,,,,,,,,,,,,,,,,,,,,,no network\n");
}

void tst_SignalModel::csvRows()
{
    QFETCH(SignalSample, sample);
    QFETCH(QString, change);
    QFETCH(QByteArray, row);
    const QByteArray header = SignalCsv::header();
    QCOMPARE(header, QByteArray("time,technology,cell,area,rssi_dbm,rssi_band,rscp_dbm,rscp_band,ecio_db,ecio_band,"
                                "rsrp_dbm,rsrp_band,rsrq_db,rsrq_band,sinr_db,sinr_band,nr_rsrp_dbm,nr_rsrp_band,"
                                "nr_rsrq_db,nr_rsrq_band,nr_sinr_db,nr_sinr_band,change\n"));
    const QByteArray line = SignalCsv::row(SignalEntry{sample, change, QString()});
    QCOMPARE(line, row);
    // Every row has the header's columns (the change text is quoted where it holds commas).
    QCOMPARE(line.count(',') - (line.contains('"') ? line.mid(line.indexOf('"')).count(',') : 0), header.count(','));
}

void tst_SignalModel::windowStatistics()
{
    SignalHistory history;
    // Two hours of samples, one a second; the values ramp, with a gap of unknowns.
    for (int second = 0; second <= 2 * 3600; ++second) {
        SignalSample sample = sampleAt(second, Technology::Lte, QStringLiteral("3E07"), QStringLiteral("1B4D207"));
        // The value climbs from -140 to -41 and starts again after 100 seconds. One second a
        // minute, at 7, 67, 127 and so on, is left without a value, so the statistics have to pass
        // over gaps.
        if (second % 60 != 7)
            sample.setValue(Quantity::Rsrp, -140 + second % 100);
        history.add(sample);
    }
    // Only the last half hour is kept.
    QCOMPARE(history.entries().front().sample.time, history.latest()->sample.time.addSecs(-30 * 60));
    QVERIFY(history.latest()->change.isEmpty());

    const QDateTime now = history.latest()->sample.time;
    // The last 60 s: seconds 7141..7200 have second % 100 = 41..99 and 0; 7147 is unknown.
    const std::optional<SignalStats> minute = history.stats(Quantity::Rsrp, now.addSecs(-59));
    // The start of the span is included: 59 seconds before 7200 is 7141, which makes 60 samples,
    // 59 of them with a value.
    QVERIFY(minute);
    QCOMPARE(minute->min, -140.0);
    QCOMPARE(minute->max, -41.0);
    // Adds up the same 59 values by hand: the sum starts with the -140 of second 7200, and the
    // remainder 47, which is the unknown second 7147, adds nothing. Dividing by 60 would count the
    // gap as a value.
    double sum = -140;
    for (int rest = 41; rest <= 99; ++rest)
        sum += rest == 47 ? 0 : -140 + rest;
    QCOMPARE(minute->average, sum / 59);
    QVERIFY(!history.stats(Quantity::Rsrq, now.addSecs(-59)));

    // A cell change is marked on its own sample only.
    SignalSample moved = sampleAt(2 * 3600 + 1, Technology::Lte, QStringLiteral("3E07"), QStringLiteral("1B4D208"));
    QCOMPARE(history.add(moved).change, QStringLiteral("cell 1B4D208 (eNB 111826 / 0x1B4D2, sector 8 / 0x08)"));
    moved.time = moved.time.addSecs(1);
    QVERIFY(history.add(moved).change.isEmpty());
}

void tst_SignalModel::logHistoryKeepsOneSample()
{
    // The log's history: each change against the sample before, however many came before it,
    // and nothing else kept.
    SignalHistory history(0);
    // The list is repeated, and its last cell equals its first, so going round causes no change.
    // In five samples only the third and the fifth differ from the one before.
    const QStringList cells{"1B4D207", "1B4D207", "1B4D208", "1B4D208", "1B4D207"};
    QStringList changes;
    for (int second = 0; second < 10000; ++second) {
        const QString cell = cells.at(second % cells.size());
        changes.append(history.add(sampleAt(second, Technology::Lte, QStringLiteral("3E07"), cell)).change);
        // With a window of 0 the sample just added stays and the one before it goes, but only
        // after the two have been compared: the change is still found.
        QCOMPARE(history.entries().size(), size_t(1));
        QCOMPARE(history.latest()->sample.cell, cell);
    }
    QCOMPARE(changes.at(0), QString());
    QCOMPARE(changes.at(1), QString());
    QCOMPARE(changes.at(2), QStringLiteral("cell 1B4D208 (eNB 111826 / 0x1B4D2, sector 8 / 0x08)"));
    QCOMPARE(changes.at(3), QString());
    QCOMPARE(changes.at(4), QStringLiteral("cell 1B4D207 (eNB 111826 / 0x1B4D2, sector 7 / 0x07)"));
    QCOMPARE(changes.at(9999), QStringLiteral("cell 1B4D207 (eNB 111826 / 0x1B4D2, sector 7 / 0x07)"));
    // Three of every five samples report nothing: 10000 / 5 * 3 = 6000. The count covers the
    // rounds that are not compared one by one.
    QCOMPARE(changes.count(QString()), 6000);
}

void tst_SignalModel::curveColumns()
{
    // Ten thousand samples 250 ms apart into columns of 3 s: twelve samples a column, each
    // column holding its first, lowest, highest and last, the line broken where values are
    // unknown.
    SignalCurve curve;
    curve.reset(3000);
    const auto valueAt = [](int i) -> std::optional<double> {
        if (i >= 5000 && i < 5030) // 7.5 s unknown
            return std::nullopt;
        // 37 and 101 have no common factor, so the value runs through 101 different numbers from
        // -50 to 50 before it repeats. Within a column's twelve samples no two are equal, and
        // lowest and highest are never in doubt.
        return double((i * 37) % 101 - 50);
    };
    for (int i = 0; i < 10000; ++i)
        curve.add(qint64(i) * 250, valueAt(i));
    QCOMPARE(curve.latestMs(), qint64(9999) * 250);
    // 10000 samples need 834 columns, the division rounding up. Samples 5000 to 5029 are unknown:
    // columns 417 and 418 (samples 5004 to 5027) have no value and are not stored, while 416 and
    // 419 are only partly empty and stay. That leaves 832.
    QCOMPARE(int(curve.columns().size()), (10000 + 11) / 12 - 2); // two columns wholly unknown
    for (const SignalCurve::Column &column : curve.columns()) {
        double low = 1e9, high = -1e9;
        int first = -1, last = -1;
        for (int i = int(column.index * 12); i < qMin(10000, int(column.index * 12 + 12)); ++i) {
            if (!valueAt(i))
                continue;
            low = qMin(low, *valueAt(i));
            high = qMax(high, *valueAt(i));
            if (first < 0)
                first = i;
            last = i;
        }
        QCOMPARE(column.low.y(), low);
        QCOMPARE(column.high.y(), high);
        QCOMPARE(column.first, QPointF(first * 250, *valueAt(first)));
        QCOMPARE(column.last, QPointF(last * 250, *valueAt(last)));
        // Joined to the column before unless unknown values stand between.
        QCOMPARE(column.joinsPrevious, column.index != 0 && first % 12 == 0 && !(first >= 5030 && first < 5040));
        // Up to four points make up a column's piece of the line, in order of time, so that it
        // does not run backwards. One sample can fill two places: in column 0 the first value,
        // -50, is also the lowest.
        const QVector<QPointF> points = SignalCurve::points(column);
        QVERIFY(points.size() >= 1 && points.size() <= 4);
        QVERIFY(std::is_sorted(points.begin(), points.end(),
                               [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); }));
    }
    // The window moving on drops what it leaves, and the line into the first column left.
    curve.dropBefore(1500 * 1000);
    QCOMPARE(curve.columns().front().index, qint64(500));
    QVERIFY(!curve.columns().front().joinsPrevious);
}

// Supplies a main() without creating an application object. The .moc file has to be included
// because the class with Q_OBJECT is declared in a .cpp file.
QTEST_APPLESS_MAIN(tst_SignalModel)
#include "tst_signalmodel.moc"
