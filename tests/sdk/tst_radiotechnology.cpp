// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The radio technology module: every 27.007 AcT on every product type, every ModemManager
// access technology and the combinations modems report, and what each technology is.

#include <RadioTechnology.h>

#include <ModemManager.h>

#include <QtTest>

using namespace Radio;

// Qt Test keeps table cells in QVariant, so an enum used as a column type has to be a declared
// metatype. The macro must stand at global scope with the qualified name, before the first
// addColumn or QFETCH that uses it.
Q_DECLARE_METATYPE(Radio::Technology)

namespace {

// Joins the quantities into one string, so that a data row can state both the set and its order in
// a single cell: WCDMA gives "RSCP EcIo". An empty list gives an empty string, which is what the
// row for no technology expects.
QString quantityNames(const QVector<Quantity> &quantities)
{
    // Indexed by the integer value of Quantity, so the names must stand in the order of the
    // enumerators. The array has quantityCount slots: a surplus name does not compile, but a
    // quantity added without a name leaves a null pointer in the last slot.
    static const char *const names[quantityCount] = {"RSSI", "RSCP",    "EcIo",    "RSRP",   "RSRQ",
                                                     "SINR", "NR-RSRP", "NR-RSRQ", "NR-SINR"};
    QStringList out;
    for (Quantity q : quantities)
        out.append(QLatin1String(names[int(q)]));
    return out.join(QLatin1Char(' '));
}

} // namespace

// Most slots work in pairs: the _data slot fills a table and the slot of the same name runs once
// for each row, fetching the cells by column name. Two slots without a table loop over their cases
// themselves.
class tst_RadioTechnology : public QObject
{
    Q_OBJECT

private slots:
    void fromAct_data();
    void fromAct();
    void modemManagerBitsAreModemManagers();
    void fromModemManager_data();
    void fromModemManager();
    void bothRoutesAgree();
    void technology_data();
    void technology();
};

// clang-format off
void tst_RadioTechnology::fromAct_data()
{
    // Cells are streamed in the order of these columns and have to match their types. In the rows
    // below, product type 0 is the WCDMA family, 1 is CDMA, 2 is TD-SCDMA, -1 means not known and
    // 7 is a number outside the list.
    QTest::addColumn<int>("productType");
    QTest::addColumn<int>("act");
    QTest::addColumn<Technology>("technology");
    QTest::addColumn<QString>("networkType");
    QTest::addColumn<bool>("eutran");
    QTest::addColumn<bool>("nr");

    // Every AcT on a WCDMA-family modem.
    QTest::newRow("0 GSM")                     << 0 << 0  << Technology::Gsm   << "GSM"        << false << false;
    // Several AcT values fold into one Technology while the network type may keep them apart: 0
    // and 1 both read "GSM", but 3 reads "EDGE" and 8 reads "EC-GSM-IoT", all four with
    // Technology::Gsm.
    QTest::newRow("1 GSM Compact")             << 0 << 1  << Technology::Gsm   << "GSM"        << false << false;
    QTest::newRow("2 UTRAN")                   << 0 << 2  << Technology::Wcdma << "UMTS"       << false << false;
    QTest::newRow("3 GSM w/EGPRS")             << 0 << 3  << Technology::Gsm   << "EDGE"       << false << false;
    QTest::newRow("4 UTRAN w/HSDPA")           << 0 << 4  << Technology::Wcdma << "HSDPA"      << false << false;
    QTest::newRow("5 UTRAN w/HSUPA")           << 0 << 5  << Technology::Wcdma << "HSUPA"      << false << false;
    QTest::newRow("6 UTRAN w/HSDPA and HSUPA") << 0 << 6  << Technology::Wcdma << "HSPA"       << false << false;
    QTest::newRow("7 E-UTRAN")                 << 0 << 7  << Technology::Lte   << "LTE"        << true  << false;
    QTest::newRow("8 EC-GSM-IoT")              << 0 << 8  << Technology::Gsm   << "EC-GSM-IoT" << false << false;
    QTest::newRow("9 E-UTRAN NB-S1")           << 0 << 9  << Technology::Lte   << "NB-IoT"     << true  << false;
    // The flags follow the radio and not the core network: LTE cells attached to a 5G core stay
    // LTE, with nr false.
    QTest::newRow("10 E-UTRA to a 5GCN")       << 0 << 10 << Technology::Lte   << "LTE"        << true  << false;
    QTest::newRow("11 NR to a 5GCN")           << 0 << 11 << Technology::NrSa  << "5G SA"      << false << true;
    QTest::newRow("12 NG-RAN")                 << 0 << 12 << Technology::NrSa  << "5G SA"      << false << true;
    // Dual connectivity is the one AcT for which both flags are true, because LTE is the anchor
    // and NR is added to it.
    QTest::newRow("13 E-UTRA-NR dual conn.")   << 0 << 13 << Technology::NrNsa << "5G NSA"     << true  << true;
    // With -1 there is no AcT to read and a WCDMA modem yields neither a technology nor a name.
    // The next row uses 14, the first value past the highest known one, which has to end the same
    // way.
    QTest::newRow("no AcT")                    << 0 << -1 << Technology::None  << ""           << false << false;
    QTest::newRow("14 beyond the table")       << 0 << 14 << Technology::None  << ""           << false << false;

    // A modem without a product type reads the AcT alone.
    QTest::newRow("unknown product, UTRAN")    << -1 << 2  << Technology::Wcdma << "UMTS"  << false << false;
    QTest::newRow("unknown product, EN-DC")    << -1 << 13 << Technology::NrNsa << "5G NSA" << true << true;
    QTest::newRow("unknown product, no AcT")   << -1 << -1 << Technology::None  << ""      << false << false;
    QTest::newRow("unlisted product, E-UTRAN") << 7  << 7  << Technology::Lte   << "LTE"   << true  << false;

    // TD-SCDMA: UTRAN is its own; without an AcT the product type tells it; others as given.
    QTest::newRow("TD-SCDMA, UTRAN")           << 2 << 2  << Technology::TdScdma << "UMTS"  << false << false;
    QTest::newRow("TD-SCDMA, HSPA")            << 2 << 6  << Technology::TdScdma << "HSPA"  << false << false;
    QTest::newRow("TD-SCDMA, GSM")             << 2 << 0  << Technology::Gsm     << "GSM"   << false << false;
    QTest::newRow("TD-SCDMA, E-UTRAN")         << 2 << 7  << Technology::Lte     << "LTE"   << true  << false;
    // Without an AcT the technology is known from the product type, but the network type stays
    // empty since no service was reported. CDMA differs: its row without an AcT still gives
    // "CDMA".
    QTest::newRow("TD-SCDMA, no AcT")          << 2 << -1 << Technology::TdScdma << ""      << false << false;

    // CDMA whatever the operator reply says.
    QTest::newRow("CDMA, GSM AcT")             << 1 << 0  << Technology::Cdma << "CDMA" << false << false;
    // isEutran() sees only the AcT and therefore answers true for 7 even though the technology is
    // Cdma. This row is the reason why the closing check of fromAct() leaves CDMA modems out.
    QTest::newRow("CDMA, E-UTRAN AcT")         << 1 << 7  << Technology::Cdma << "CDMA" << true  << false;
    QTest::newRow("CDMA, no AcT")              << 1 << -1 << Technology::Cdma << "CDMA" << false << false;
}
// clang-format on

void tst_RadioTechnology::fromAct()
{
    QFETCH(int, productType);
    QFETCH(int, act);
    QFETCH(Technology, technology);
    QFETCH(QString, networkType);
    QFETCH(bool, eutran);
    QFETCH(bool, nr);
    // The first two functions take the product type as well, the last two only the AcT. Rows that
    // differ in nothing but the product type must therefore expect equal flags: AcT 7 gives eutran
    // for product types 0, 1, 2 and 7 alike.
    QCOMPARE(technologyOf(productType, act), technology);
    QCOMPARE(networkTypeOf(productType, act), networkType);
    QCOMPARE(isEutran(act), eutran);
    QCOMPARE(isNr(act), nr);
    // The registration reports follow the technology: an E-UTRAN AcT is LTE or its 5G anchor.
    if (productType != ProductCdma)
        QCOMPARE(eutran, technology == Technology::Lte || technology == Technology::NrNsa);
}

// The library keeps its own copy of the access technology bits, and this test ties the copy to the
// ModemManager header. The values arrive from ModemManager as a plain mask, so one shifted
// constant would make every later lookup read the wrong technology.
void tst_RadioTechnology::modemManagerBitsAreModemManagers()
{
    // Both sides are converted to quint32 by the pair, because QCOMPARE needs operands of one type
    // and the header's constants are enumerators.
    const std::pair<quint32, quint32> bits[] = {
        {MmAccess::Unknown, MM_MODEM_ACCESS_TECHNOLOGY_UNKNOWN},
        {MmAccess::Pots, MM_MODEM_ACCESS_TECHNOLOGY_POTS},
        {MmAccess::Gsm, MM_MODEM_ACCESS_TECHNOLOGY_GSM},
        {MmAccess::GsmCompact, MM_MODEM_ACCESS_TECHNOLOGY_GSM_COMPACT},
        {MmAccess::Gprs, MM_MODEM_ACCESS_TECHNOLOGY_GPRS},
        {MmAccess::Edge, MM_MODEM_ACCESS_TECHNOLOGY_EDGE},
        {MmAccess::Umts, MM_MODEM_ACCESS_TECHNOLOGY_UMTS},
        {MmAccess::Hsdpa, MM_MODEM_ACCESS_TECHNOLOGY_HSDPA},
        {MmAccess::Hsupa, MM_MODEM_ACCESS_TECHNOLOGY_HSUPA},
        {MmAccess::Hspa, MM_MODEM_ACCESS_TECHNOLOGY_HSPA},
        {MmAccess::HspaPlus, MM_MODEM_ACCESS_TECHNOLOGY_HSPA_PLUS},
        {MmAccess::OneXrtt, MM_MODEM_ACCESS_TECHNOLOGY_1XRTT},
        {MmAccess::Evdo0, MM_MODEM_ACCESS_TECHNOLOGY_EVDO0},
        {MmAccess::EvdoA, MM_MODEM_ACCESS_TECHNOLOGY_EVDOA},
        {MmAccess::EvdoB, MM_MODEM_ACCESS_TECHNOLOGY_EVDOB},
        {MmAccess::Lte, MM_MODEM_ACCESS_TECHNOLOGY_LTE},
        {MmAccess::Nr5g, MM_MODEM_ACCESS_TECHNOLOGY_5GNR},
        {MmAccess::LteCatM, MM_MODEM_ACCESS_TECHNOLOGY_LTE_CAT_M},
        {MmAccess::LteNbIot, MM_MODEM_ACCESS_TECHNOLOGY_LTE_NB_IOT},
    };
    // Collects the bits of the table for a check on gaps. The highest bit shifted left once, minus
    // one, is a run of ones from bit 0 up to it: with NB-IoT at 1 << 17 this is 0x3FFFF. A bit
    // left out of the table leaves a hole in the sum, so a comparison pair by pair would not
    // notice it but this does.
    quint32 all = 0;
    for (const auto &bit : bits) {
        QCOMPARE(bit.first, bit.second);
        all |= bit.first;
    }
    // Every technology ModemManager names is one of them (ANY is the mask of all).
    QCOMPARE(all, quint32((MM_MODEM_ACCESS_TECHNOLOGY_LTE_NB_IOT << 1) - 1));
}

// clang-format off
void tst_RadioTechnology::fromModemManager_data()
{
    using namespace MmAccess;
    // The mask column is quint32, so the cells must be too; the constants and their combinations
    // in the rows have that type. An act of -1 means that the mask has no counterpart among the
    // AcT values.
    QTest::addColumn<quint32>("bits");
    QTest::addColumn<int>("act");
    QTest::addColumn<Technology>("technology");
    QTest::addColumn<QString>("networkType");

    // Each bit alone.
    QTest::newRow("unknown")     << Unknown    << -1 << Technology::None  << "";
    QTest::newRow("pots")        << Pots       << -1 << Technology::None  << "";
    QTest::newRow("gsm")         << Gsm        << 0  << Technology::Gsm   << "GSM";
    QTest::newRow("gsm compact") << GsmCompact << 1  << Technology::Gsm   << "GSM";
    // GPRS has no AcT of its own and shares 0 with GSM, yet keeps its name. The name is thus taken
    // from the bits and could not be rebuilt from the AcT. HSPA+ is the same case, sharing 6 with
    // HSPA.
    QTest::newRow("gprs")        << Gprs       << 0  << Technology::Gsm   << "GPRS";
    QTest::newRow("edge")        << Edge       << 3  << Technology::Gsm   << "EDGE";
    QTest::newRow("umts")        << Umts       << 2  << Technology::Wcdma << "UMTS";
    QTest::newRow("hsdpa")       << Hsdpa      << 4  << Technology::Wcdma << "HSDPA";
    QTest::newRow("hsupa")       << Hsupa      << 5  << Technology::Wcdma << "HSUPA";
    QTest::newRow("hspa")        << Hspa       << 6  << Technology::Wcdma << "HSPA";
    QTest::newRow("hspa+")       << HspaPlus   << 6  << Technology::Wcdma << "HSPA+";
    // The CDMA family has no AcT but does have a technology, so technologyOfModemManager() cannot
    // simply go through actOfModemManager() and give up on -1.
    QTest::newRow("1xrtt")       << OneXrtt    << -1 << Technology::Cdma  << "1xRTT";
    QTest::newRow("evdo rev 0")  << Evdo0      << -1 << Technology::Cdma  << "EV-DO";
    QTest::newRow("evdo rev a")  << EvdoA      << -1 << Technology::Cdma  << "EV-DO";
    QTest::newRow("evdo rev b")  << EvdoB      << -1 << Technology::Cdma  << "EV-DO";
    QTest::newRow("lte")         << Lte        << 7  << Technology::Lte   << "LTE";
    // The NR bit means standalone only when no LTE bit is beside it. With Lte, LteCatM or LteNbIot
    // set as well, the rows further down expect 13 and NrNsa.
    QTest::newRow("5g nr alone (sa)") << Nr5g  << 11 << Technology::NrSa  << "5G SA";
    QTest::newRow("lte cat-m")   << LteCatM    << 7  << Technology::Lte   << "LTE-M";
    QTest::newRow("lte nb-iot")  << LteNbIot   << 9  << Technology::Lte   << "NB-IoT";

    // What modems report together: the most capable wins.
    QTest::newRow("lte and 5g nr (nsa)")    << (Lte | Nr5g)           << 13 << Technology::NrNsa << "5G NSA";
    QTest::newRow("cat-m and 5g nr (nsa)")  << (LteCatM | Nr5g)       << 13 << Technology::NrNsa << "5G NSA";
    QTest::newRow("nb-iot and 5g nr (nsa)") << (LteNbIot | Nr5g)      << 13 << Technology::NrNsa << "5G NSA";
    QTest::newRow("lte, umts and gsm")      << (Lte | Umts | Gsm)     << 7  << Technology::Lte   << "LTE";
    // The AcT and the name part ways here: both directions together are AcT 6, the value of HSPA,
    // while the name is that of the higher of the two bits, "HSUPA".
    QTest::newRow("hsdpa and hsupa")        << (Hsdpa | Hsupa)        << 6  << Technology::Wcdma << "HSUPA";
    QTest::newRow("umts and hspa+")         << (Umts | HspaPlus)      << 6  << Technology::Wcdma << "HSPA+";
    QTest::newRow("gsm, gprs and edge")     << (Gsm | Gprs | Edge)    << 3  << Technology::Gsm   << "EDGE";
    // A third-generation bit outranks EDGE, although the AcT number falls from 3 to 2. Picking the
    // largest AcT would be wrong.
    QTest::newRow("umts and edge")          << (Umts | Edge)          << 2  << Technology::Wcdma << "UMTS";
    QTest::newRow("evdo and 1xrtt")         << (EvdoA | OneXrtt)      << -1 << Technology::Cdma  << "EV-DO";
    QTest::newRow("lte beside evdo")        << (Lte | EvdoB)          << 7  << Technology::Lte   << "LTE";
    // Sets the bits above NB-IoT too, which have no name in the table. They must not disturb the
    // result, which is decided by LTE and NR both being present.
    QTest::newRow("any")                    << quint32(0xFFFFFFFF)    << 13 << Technology::NrNsa << "5G NSA";
}
// clang-format on

void tst_RadioTechnology::fromModemManager()
{
    QFETCH(quint32, bits);
    QFETCH(int, act);
    QFETCH(Technology, technology);
    QFETCH(QString, networkType);
    QCOMPARE(actOfModemManager(bits), act);
    QCOMPARE(technologyOfModemManager(bits), technology);
    QCOMPARE(networkTypeOfModemManager(bits), networkType);
}

// Ties the two tables together. For each mask the ModemManager route is asked for an AcT, and that
// AcT is then fed to the AT route: Lte gives 7 and both say Lte, Lte with Nr5g gives 13 and both
// say NrNsa.
void tst_RadioTechnology::bothRoutesAgree()
{
    // A modem on one network reports bits to ModemManager and an AcT over AT; whichever route
    // the library reads, the technology, its LTE answer and its 5G name are the same.
    for (quint32 bit = 1; bit <= MmAccess::LteNbIot; bit <<= 1) {
        // Tries the bit alone and beside NR, since NR changes the meaning of an LTE bit. When the
        // loop reaches the NR bit itself the two masks are equal and the case merely runs twice.
        for (const quint32 bits : {bit, bit | MmAccess::Nr5g}) {
            const int act = actOfModemManager(bits);
            // Masks such as Pots or the CDMA bits alone have no AcT, so there is nothing to
            // compare on the AT side.
            if (act < 0)
                continue;
            const Technology viaModemManager = technologyOfModemManager(bits);
            // The product type is fixed to WCDMA because CDMA and TD-SCDMA override what the AcT
            // says, and the routes would then differ by design.
            const Technology viaAt = technologyOf(ProductWcdma, act);
            QCOMPARE(viaModemManager, viaAt);
            // Names are compared for 5G alone. Below it the bits are finer than the AcT: the Gprs
            // bit is called "GPRS" while its AcT 0 is called "GSM".
            if (viaAt == Technology::NrNsa || viaAt == Technology::NrSa)
                QCOMPARE(networkTypeOfModemManager(bits), networkTypeOf(ProductWcdma, act));
        }
    }
}

// clang-format off
void tst_RadioTechnology::technology_data()
{
    QTest::addColumn<Technology>("technology");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("lte");          // the status-bar sibling's answer
    QTest::addColumn<bool>("trackingArea"); // registers in a tracking area
    QTest::addColumn<bool>("lteCell");      // its cell identity is an E-UTRAN one
    QTest::addColumn<QString>("quantities");
    QTest::addColumn<QString>("statusBar"); // the status bar's type for a sibling's "LTE/NR"

    // The last cell is the answer to a sibling's "LTE/NR". For technologies other than the two 5G
    // ones that text has to come back unchanged, even here, where nothing is known.
    QTest::newRow("none")     << Technology::None    << ""         << false << false << false << ""
                              << "LTE/NR";
    QTest::newRow("gsm")      << Technology::Gsm     << "GSM"      << false << false << false << "RSSI"
                              << "LTE/NR";
    QTest::newRow("wcdma")    << Technology::Wcdma   << "WCDMA"    << false << false << false << "RSCP EcIo"
                              << "LTE/NR";
    QTest::newRow("td-scdma") << Technology::TdScdma << "TD-SCDMA" << false << false << false << "RSCP EcIo"
                              << "LTE/NR";
    QTest::newRow("lte")      << Technology::Lte     << "LTE"      << true  << true  << true  << "RSRP RSRQ SINR"
                              << "LTE/NR";
    // The non-standalone case counts as LTE in each of the three flags because the modem is
    // registered on the LTE anchor. Its quantities are the anchor's three followed by the three of
    // NR, in that order.
    QTest::newRow("5g nsa")   << Technology::NrNsa   << "5G NSA"   << true  << true  << true
                              << "RSRP RSRQ SINR NR-RSRP NR-RSRQ NR-SINR" << "5G NSA";
    // Standalone NR separates two questions that LTE answers alike: it registers in a tracking
    // area, but its cell identity is not an E-UTRAN one. Code that decides the cell format by the
    // tracking area would misread it.
    QTest::newRow("5g sa")    << Technology::NrSa    << "5G SA"    << false << true  << false
                              << "NR-RSRP NR-RSRQ NR-SINR" << "5G SA";
    QTest::newRow("cdma")     << Technology::Cdma    << "CDMA"     << false << false << false << "RSSI"
                              << "LTE/NR";
}
// clang-format on

void tst_RadioTechnology::technology()
{
    QFETCH(Technology, technology);
    QFETCH(QString, name);
    QFETCH(bool, lte);
    QFETCH(bool, trackingArea);
    QFETCH(bool, lteCell);
    QFETCH(QString, quantities);
    QFETCH(QString, statusBar);
    QCOMPARE(technologyName(technology), name);
    QCOMPARE(countsAsLte(technology), lte);
    QCOMPARE(registersInTrackingArea(technology), trackingArea);
    QCOMPARE(hasLteCellIdentity(technology), lteCell);
    // Compared as text, so a failure prints the quantities by name, and a changed order fails just
    // like a changed set.
    QCOMPARE(quantityNames(quantitiesOf(technology)), quantities);
    QCOMPARE(statusBarNetworkType(technology, QStringLiteral("LTE/NR")), statusBar);
}

// Creates a QCoreApplication without a GUI, so the test needs no display. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_RadioTechnology)
#include "tst_radiotechnology.moc"
