// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The value queries against the simulated modem: display text, and the exact device calls
// with their arguments.

#include <DiagnosticsConfigParse.h>
#include <DiagnosticsUILogic.h>
#include <SimulatedSiblings.h>
#include <Startup.h>
#include <TestSupport.h>
#include <ZemoSimulator.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <functional>
#include <memory>

using Logic = DiagnosticsUILogic;

namespace {

// Display texts are expected as resource keys, so an unknown value shows up as this key itself.
const QString kUnknown = QStringLiteral("IDS_MAINFRM_UNKNOWN");

using Query = std::function<QString(Logic &)>;

// IsPesn is the one query that answers with a bool; this turns it into text, so that it fits the
// same table and column as the others.
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

const QHash<QString, Query> &queries()
{
    // Maps the name used in a data row to the call. Member functions without parameters go in
    // directly, while IsPesn and GetMessageCount need a lambda, one for its result type and the
    // other for its argument. A new query has to be added here before a row can name it.
    static const QHash<QString, Query> table = {
        {"GetApplicationPort", &Logic::GetApplicationPort},
        {"GetDeviceName", &Logic::GetDeviceName},
        {"GetIMEI", &Logic::GetIMEI},
        {"GetSerialNumber", &Logic::GetSerialNumber},
        {"GetFirmwareVersion", &Logic::GetFirmwareVersion},
        {"GetHardwareVersion", &Logic::GetHardwareVersion},
        {"GetEsn", &Logic::GetEsn},
        {"GetMeid", &Logic::GetMeid},
        {"IsPesn", [](Logic &l) { return boolText(l.IsPesn()); }},
        {"GetPrlVersion", &Logic::GetPrlVersion},
        {"GetVoltage", &Logic::GetVoltage},
        {"GetMulticarrier", &Logic::GetMulticarrier},
        {"GetRSSI", &Logic::GetRSSI},
        {"GetSignalStrength", &Logic::GetSignalStrength},
        {"GetRSQUAL", &Logic::GetRSQUAL},
        {"GetRSCP", &Logic::GetRSCP},
        {"GetECIO", &Logic::GetECIO},
        {"GetECNO", &Logic::GetECNO},
        {"GetRSRP", &Logic::GetRSRP},
        {"GetRSRQ", &Logic::GetRSRQ},
        {"GetLtePCI", &Logic::GetLtePCI},
        {"GetCellID", &Logic::GetCellID},
        {"GetLTECellID", &Logic::GetLTECellID},
        {"GetLACCode", &Logic::GetLACCode},
        {"GetCsRegister", &Logic::GetCsRegister},
        {"GetPsRegister", &Logic::GetPsRegister},
        {"GetPsAttachment", &Logic::GetPsAttachment},
        {"GetSelectionMode", &Logic::GetSelectionMode},
        {"getNetwork", &Logic::getNetwork},
        {"GetIPAddress", &Logic::GetIPAddress},
        {"GetDNSServer", &Logic::GetDNSServer},
        {"GetIMSINumber", &Logic::GetIMSINumber},
        {"GetICCID", &Logic::GetICCID},
        {"GetOwnNumber", &Logic::GetOwnNumber},
        {"GetSMSC", &Logic::GetSMSC},
        {"GetPinStatus", &Logic::GetPinStatus},
        {"GetSimStatus", &Logic::GetSimStatus},
        {"GetContactCountinSim", &Logic::GetContactCountinSim},
        {"GetContactCountinDevice", &Logic::GetContactCountinDevice},
        {"GetMessageCount(1)", [](Logic &l) { return l.GetMessageCount(1); }},
        {"GetMessageCount(2)", [](Logic &l) { return l.GetMessageCount(2); }},
    };
    return table;
}

// "A+B" runs the queries in order on one object; the results are joined with "|".
QString runQueries(Logic &logic, const QString &sequence)
{
    QStringList results;
    const QStringList names = sequence.split(QLatin1Char('+'));
    for (const QString &name : names) {
        // value() gives an empty function for a name that is not in the table. It is caught below
        // and turned into a text that fails the comparison, since calling an empty std::function
        // would throw.
        const Query query = queries().value(name);
        if (!query)
            return QStringLiteral("no such query: ") + name;
        results << query(logic);
    }
    return results.join(QLatin1Char('|'));
}

// The modem: function key -> entry, or -> array of entries answered one per call, in order.
bool applyModem(const QJsonObject &modem, QString *error)
{
    // An object is a standing answer to a function, while an array is queued entry by entry. With
    // {reg0, reg2} the first call sees reg0 and the second reg2, which is how the rows model a
    // state that changes between two reads.
    for (auto it = modem.begin(); it != modem.end(); ++it) {
        if (!it.value().isArray()) {
            // Stops at the first entry the simulator rejects and leaves the reason in `error`, so
            // a mistake in a row's data is reported as such and not as a wrong query result.
            if (!ZemoSim::setFunction(it.key(), it.value().toObject(), error))
                return false;
            continue;
        }
        const QJsonArray entries = it.value().toArray();
        for (const QJsonValue &entry : entries) {
            if (!ZemoSim::queueFunction(it.key(), entry.toObject(), error))
                return false;
        }
    }
    return true;
}

QJsonObject fn(const char *key, const QJsonObject &entry)
{
    // One function with one answer. Several of these are put together with merged().
    return QJsonObject{{QLatin1String(key), entry}};
}

QJsonObject merged(std::initializer_list<QJsonObject> parts)
{
    // When two parts name the same function, the later one replaces the earlier.
    QJsonObject all;
    for (const QJsonObject &part : parts) {
        for (auto it = part.begin(); it != part.end(); ++it)
            all.insert(it.key(), it.value());
    }
    return all;
}

QJsonObject failing(QJsonObject entry, int result = 1)
{
    // Takes the entry by value and leaves its fields in, so the simulated call reports an error
    // but still has data to deliver. A query that ignored the result would show that data and fail
    // its row.
    entry.insert(QStringLiteral("result"), result);
    return entry;
}

// A text of n characters that shows where it was cut.
QString longText(int n, char first = '0')
{
    // Counts up from `first` and starts again after ten characters: longText(12) is "012345678901"
    // and longText(12, 'A') is "ABCDEFGHIJAB". A text cut at the wrong place therefore ends in the
    // wrong character.
    QString text;
    for (int i = 0; i < n; ++i)
        text += QLatin1Char(char(first + i % 10));
    return text;
}

QStringList calls(std::initializer_list<const char *> names)
{
    // Spares the rows the conversion from plain literals. The order of the names is the order in
    // which the calls are expected.
    QStringList list;
    for (const char *name : names)
        list << QLatin1String(name);
    return list;
}

void row(const QString &name, const QString &query, const QJsonObject &modem, const QString &expected,
         const QStringList &expectedCalls, const QJsonObject &host = QJsonObject())
{
    // The values must be streamed in the order in which addColumns() declares the columns. `host`
    // comes last in the parameters, so that rows can leave it out, but third in the table.
    QTest::newRow(qPrintable(name)) << query << modem << host << expected << expectedCalls;
}

const QString kProductType = QStringLiteral("DevSrv_GetProductType");

}

class tst_Queries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void identity_data();
    // The one-line test bodies differ only in their data. Qt Test runs them once for each row of
    // the matching _data function, and runRow() fetches that row.
    void identity() { runRow(); }
    void radio_data();
    void radio() { runRow(); }
    void rssi_data();
    void rssi() { runRow(); }
    void location_data();
    void location() { runRow(); }
    void registration_data();
    void registration() { runRow(); }
    void addresses_data();
    void addresses() { runRow(); }
    void sim_data();
    void sim() { runRow(); }
    void storage_data();
    void storage() { runRow(); }
    void longTexts_data();
    void longTexts() { runRow(); }

    void softwareVersion();
    void apn_data();
    void apn();
    void traceLines_data();
    void traceLines();

private:
    // Called first in each _data function whose rows are made with row(); apn and traceLines
    // declare columns of their own.
    void addColumns();
    void runRow();

    std::unique_ptr<TempBaseDir> m_base;
    std::unique_ptr<SimulatedSiblings> m_siblings;
    // Not owned: the object belongs to the singleton functions of its class, and cleanup() gives
    // it back there.
    Logic *m_logic = nullptr;
};

void tst_Queries::init()
{
    // Takes away answers and queues a former row may have left over.
    ZemoSim::reset();
    m_base = std::make_unique<TempBaseDir>();
    QVERIFY(m_base->isValid());
    // The configuration has to be on disk, and the siblings registered, before the logic is
    // created, so that it starts up against the surroundings the tests mean it to have.
    m_base->writeConfig("<zemodoc><tab name=\"Device\" resourceID=\"IDS_TAB_DEVICE\"/></zemodoc>\n");
    m_siblings = std::make_unique<SimulatedSiblings>();
    m_siblings->registerIn(Startup::CreatePluginContainer());
    m_logic = Logic::GetInstance();
    QVERIFY(m_logic);
    // Drops the calls made while starting up. runRow() compares the complete call list, so a
    // single leftover entry would fail each row.
    ZemoSim::clearCalls();
}

void tst_Queries::cleanup()
{
    // Deleting takes one give-back more than there were references; extra ones do nothing.
    for (int i = 0; i < 4; ++i)
        Logic::Destroy();
    // The configuration follows after the logic, which holds a reference to it until it is deleted
    // itself.
    for (int i = 0; i < 4; ++i)
        DiagnosticsConfigParse::DestroyInstance();
    m_logic = nullptr;
    // The container goes before the siblings registered in it, so it is not left pointing to
    // objects that are gone.
    Startup::DestroyPluginContainer();
    m_siblings.reset();
    m_base.reset();
    ZemoSim::reset();
}

void tst_Queries::addColumns()
{
    // The names are those that runRow() fetches and the order is that of row(). Both have to
    // change together with this list.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QJsonObject>("modem");
    QTest::addColumn<QJsonObject>("host");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("expectedCalls");
}

void tst_Queries::runRow()
{
    QFETCH(QString, query);
    QFETCH(QJsonObject, modem);
    QFETCH(QJsonObject, host);
    QFETCH(QString, expected);
    QFETCH(QStringList, expectedCalls);

    // Registers the siblings again, now set up as the row's host object asks. configure() returns
    // the selection of siblings to register, and an empty host object stands for the defaults.
    m_siblings->registerIn(Startup::GetPluginContainer(), m_siblings->configure(host));
    QString error;
    // Fails here, with the simulator's own message, when a row names a function or field it does
    // not accept.
    QVERIFY2(applyModem(modem, &error), qPrintable(error));
    QCOMPARE(runQueries(*m_logic, query), expected);
    // The call list is compared as a whole: a missing, additional or reordered call fails the row,
    // and so does a wrong argument, even when the text is right.
    QCOMPARE(ZemoSim::calls(), expectedCalls);
}

void tst_Queries::identity_data()
{
    addColumns();
    // The argument is written into the call's name, so asking for another kind of port would be
    // noticed.
    const QStringList port = calls({"DevSrv_GetPortInfo(2)"});
    // The text is made from the number: 5 becomes "COM5". The text field the device delivers
    // beside it must not show up.
    row("port", "GetApplicationPort", fn("DevSrv_GetPortInfo", {{"port", 5}, {"text", "ignored"}}), "COM5", port);
    row("port 0", "GetApplicationPort", fn("DevSrv_GetPortInfo", {{"port", 0}}), "COM0", port);
    // There is no range check on the number; a negative one is simply appended.
    row("port negative", "GetApplicationPort", fn("DevSrv_GetPortInfo", {{"port", -12}}), "COM-12", port);
    // The failing call still delivers port 5, yet the answer has to be empty.
    row("port fails", "GetApplicationPort", fn("DevSrv_GetPortInfo", failing({{"port", 5}})), "", port);

    row("device name", "GetDeviceName", fn("DevSrv_GetDeviceName", {{"name", "ZM-2000"}}), "ZM-2000",
        calls({"DevSrv_GetDeviceName"}));
    row("device name fails", "GetDeviceName", fn("DevSrv_GetDeviceName", failing({{"name", "ZM-2000"}})), "",
        calls({"DevSrv_GetDeviceName"}));
    row("IMEI", "GetIMEI", fn("DevSrv_GetImeiInfo", {{"imei", "356938035643809"}}), "356938035643809",
        calls({"DevSrv_GetImeiInfo"}));
    // A negative result counts as a failure just as the positive one in the rows above does.
    row("IMEI fails", "GetIMEI", fn("DevSrv_GetImeiInfo", failing({{"imei", "356938035643809"}}, -3)), "",
        calls({"DevSrv_GetImeiInfo"}));
    // With no answer set for the function the call is still made and recorded, and its failure
    // gives an empty text.
    row("IMEI no device", "GetIMEI", QJsonObject(), "", calls({"DevSrv_GetImeiInfo"}));
    // Leading and trailing spaces, zeros and mixed case come through unchanged: the query neither
    // trims nor reformats.
    row("serial number kept as delivered", "GetSerialNumber", fn("DevSrv_GetSN", {{"sn", " 00ab12CD "}}), " 00ab12CD ",
        calls({"DevSrv_GetSN"}));

    // One device call delivers both versions. The two queries below read different fields of the
    // same answer, and a mix-up would show the other text.
    const QJsonObject firmware =
        fn("DevSrv_GetFirmwareVersion", {{"firmware", "11.608.12.02.00"}, {"hardware", "CH1E3531M"}});
    const QStringList oneFirmware = calls({"DevSrv_GetFirmwareVersion"});
    row("firmware", "GetFirmwareVersion", firmware, "11.608.12.02.00", oneFirmware);
    row("hardware", "GetHardwareVersion", firmware, "CH1E3531M", oneFirmware);
    // Nothing is kept from the first query: each of the two asks the device anew.
    row("firmware then hardware: two calls", "GetFirmwareVersion+GetHardwareVersion", firmware,
        "11.608.12.02.00|CH1E3531M", calls({"DevSrv_GetFirmwareVersion", "DevSrv_GetFirmwareVersion"}));
    row("hardware fails", "GetHardwareVersion", fn("DevSrv_GetFirmwareVersion", failing({{"hardware", "CH1E3531M"}})),
        "", oneFirmware);

    const QJsonObject esn = fn("DevSrv_GetESN", {{"esn", "80A1B2C3"}, {"meid", "A0000012345678"}});
    const QStringList oneEsn = calls({"DevSrv_GetESN"});
    row("ESN", "GetEsn", esn, "80A1B2C3", oneEsn);
    row("MEID", "GetMeid", esn, "A0000012345678", oneEsn);
    row("MEID fails", "GetMeid", fn("DevSrv_GetESN", failing({{"meid", "A0000012345678"}})), "", oneEsn);
    // Needs the number to begin with "80". The rows that follow come close to it: "8A" shares the
    // first character, "08" has the same digits in the wrong order, and "8" is too short to hold a
    // prefix of two.
    row("pseudo-ESN 80", "IsPesn", esn, "true", oneEsn);
    row("ESN 8A", "IsPesn", fn("DevSrv_GetESN", {{"esn", "8A0B2C3D"}}), "false", oneEsn);
    row("ESN 08", "IsPesn", fn("DevSrv_GetESN", {{"esn", "080B2C3D"}}), "false", oneEsn);
    // Guards the reading of the second character, which such a short number does not have.
    row("ESN of one character", "IsPesn", fn("DevSrv_GetESN", {{"esn", "8"}}), "false", oneEsn);
    row("ESN empty", "IsPesn", fn("DevSrv_GetESN", {{"esn", ""}}), "false", oneEsn);
    row("ESN call fails", "IsPesn", fn("DevSrv_GetESN", failing({{"esn", "80A1B2C3"}})), "false", oneEsn);
    // The queue gives a success and then a failure with the same number. The second answer must be
    // false, so the first one may not be remembered.
    row("ESN fails after a success", "IsPesn+IsPesn",
        {{"DevSrv_GetESN", QJsonArray{QJsonObject{{"esn", "80A1B2C3"}}, failing({{"esn", "80A1B2C3"}})}}}, "true|false",
        calls({"DevSrv_GetESN", "DevSrv_GetESN"}));

    row("PRL", "GetPrlVersion", fn("NetSrv_GetPrlVer", {{"prl", "10023"}}), "10023", calls({"NetSrv_GetPrlVer"}));
    row("PRL fails", "GetPrlVersion", fn("NetSrv_GetPrlVer", failing({{"prl", "10023"}})), "",
        calls({"NetSrv_GetPrlVer"}));
    row("voltage", "GetVoltage", fn("DevSrv_GetVoltage", {{"voltage", 3700}}), "3700", calls({"DevSrv_GetVoltage"}));
    // This is 2^32 - 1. Printed as a signed 32-bit number it would read -1, so the row requires
    // unsigned output. The JSON double holds the value exactly.
    row("voltage top bit set", "GetVoltage", fn("DevSrv_GetVoltage", {{"voltage", 4294967295.0}}), "4294967295",
        calls({"DevSrv_GetVoltage"}));
    // As a signed number this would read -2147483647.
    row("voltage 0x80000001", "GetVoltage", fn("DevSrv_GetVoltage", {{"voltage", 2147483649.0}}), "2147483649",
        calls({"DevSrv_GetVoltage"}));
    row("voltage fails", "GetVoltage", fn("DevSrv_GetVoltage", failing({{"voltage", 3700}})), "",
        calls({"DevSrv_GetVoltage"}));
    row("carriers", "GetMulticarrier", fn("DevSrv_GetNumberOfCarrier", {{"carriers", 3}}), "3",
        calls({"DevSrv_GetNumberOfCarrier"}));
    // As a signed number this would read -2.
    row("carriers top bit set", "GetMulticarrier", fn("DevSrv_GetNumberOfCarrier", {{"carriers", 4294967294.0}}),
        "4294967294", calls({"DevSrv_GetNumberOfCarrier"}));
    row("carriers fail", "GetMulticarrier", fn("DevSrv_GetNumberOfCarrier", failing({{"carriers", 3}})), "",
        calls({"DevSrv_GetNumberOfCarrier"}));
}

void tst_Queries::radio_data()
{
    addColumns();
    const QStringList rssi = calls({"NetSrv_GetRowRSSI"});
    // Both numbers of one reading are shown, the strength first and the error rate second, joined
    // with a comma and a space.
    row("signal strength", "GetSignalStrength", fn("NetSrv_GetRowRSSI", {{"rssi", 20}, {"ber", 99}}), "20, 99", rssi);
    row("signal strength negative", "GetSignalStrength", fn("NetSrv_GetRowRSSI", {{"rssi", -5}, {"ber", 0}}), "-5, 0",
        rssi);
    row("signal strength fails", "GetSignalStrength", fn("NetSrv_GetRowRSSI", failing({{"rssi", 20}, {"ber", 99}})), "",
        rssi);
    // Comes from the same device call as the signal strength, but shows the second field only: 7
    // and not 20.
    row("bit error rate", "GetRSQUAL", fn("NetSrv_GetRowRSSI", {{"rssi", 20}, {"ber", 7}}), "7", rssi);
    row("bit error rate fails", "GetRSQUAL", fn("NetSrv_GetRowRSSI", failing({{"ber", 7}})), "", rssi);

    // The two values differ, so a query that reads the wrong field of the shared record fails its
    // row.
    const QJsonObject quality = fn("NetSrv_GetSignalQuality", {{"rscp", -95}, {"ecio", -7}});
    const QStringList qualityCall = calls({"NetSrv_GetSignalQuality"});
    row("RSCP", "GetRSCP", quality, "-95", qualityCall);
    row("Ec/Io", "GetECIO", quality, "-7", qualityCall);
    row("RSCP fails", "GetRSCP", fn("NetSrv_GetSignalQuality", failing({{"rscp", -95}})), "", qualityCall);
    // This query gives a fixed text without asking the device, which is why the expected call list
    // is empty.
    row("Ec/No, no device", "GetECNO", QJsonObject(), "not implement", QStringList());

    const QJsonObject lte = fn("NetSrv_GetLteSignalQuality", {{"rsrp", -101}, {"rsrq", -12}});
    const QStringList lteCall = calls({"NetSrv_GetLteSignalQuality"});
    row("RSRP", "GetRSRP", lte, "-101", lteCall);
    row("RSRQ", "GetRSRQ", lte, "-12", lteCall);
    row("RSRQ fails", "GetRSRQ", fn("NetSrv_GetLteSignalQuality", failing({{"rsrq", -12}})), "", lteCall);
    row("PCI", "GetLtePCI", fn("NetSrv_GetLteScInfo", {{"pci", 503}}), "503", calls({"NetSrv_GetLteScInfo"}));
    row("PCI fails", "GetLtePCI", fn("NetSrv_GetLteScInfo", failing({{"pci", 503}})), "",
        calls({"NetSrv_GetLteScInfo"}));
}

void tst_Queries::rssi_data()
{
    addColumns();
    struct Level
    {
        int level;
        // Null stands for a level outside the scale, which has to come out as the unknown key.
        const char *text;
    };
    // The scale runs in steps of 2 dBm from -113: level 16 gives -113 + 2 * 16 = -81 and level 30
    // gives -53. The two ends, 0 and 31, are open and carry a comparison sign. 32 and above, and
    // negative levels, are unknown.
    const Level standard[] = {{0, "<= -113dBm"}, {1, "-111dBm"}, {2, "-109dBm"}, {16, "-81dBm"}, {30, "-53dBm"},
                              {31, ">= -51dBm"}, {32, nullptr},  {45, nullptr},  {99, nullptr},  {-1, nullptr}};
    // The scale for TD-SCDMA runs in steps of 1 dBm from -116: level 45 gives -116 + 45 = -71 and
    // level 90 gives -26. Its upper end is 91. The text there has no space after the sign, unlike
    // the standard scale, and is compared like that.
    const Level tdScdma[] = {{0, "<= -116dBm"}, {1, "-115dBm"}, {2, "-114dBm"}, {45, "-71dBm"}, {90, "-26dBm"},
                             {91, ">=-25dBm"},  {92, nullptr},  {99, nullptr},  {-1, nullptr}};
    // The level is read first and the product type after it, to choose the scale.
    const QStringList both = calls({"NetSrv_GetRowRSSI", "DevSrv_GetProductType"});
    const auto text = [](const Level &l) { return l.text ? QString::fromLatin1(l.text) : kUnknown; };

    for (const Level &l : standard)
        row(QStringLiteral("WCDMA level %1").arg(l.level), "GetRSSI",
            merged({fn("NetSrv_GetRowRSSI", {{"rssi", l.level}}), fn("DevSrv_GetProductType", {{"type", 0}})}), text(l),
            both);
    for (const Level &l : tdScdma)
        row(QStringLiteral("TD-SCDMA level %1").arg(l.level), "GetRSSI",
            merged({fn("NetSrv_GetRowRSSI", {{"rssi", l.level}}), fn("DevSrv_GetProductType", {{"type", 2}})}), text(l),
            both);

    // Every type but TD_SCDMA, an unreadable one included, takes the standard scale.
    const struct
    {
        const char *name;
        QJsonObject type;
    } others[] = {{"CDMA", {{"type", 1}}},
                  {"UNKNOWN", {{"type", 7}}},
                  {"type fails", failing({{"type", 2}})},
                  {"type untouched", {{"result", 0}}},
                  {"no type", QJsonObject()}};
    // The two levels are picked to tell the scales apart. Level 16 is -81 on the standard scale
    // but would be -100 on the other; level 45 is unknown on the standard scale but would be -71
    // on the other.
    for (const auto &other : others) {
        QJsonObject modem = fn("NetSrv_GetRowRSSI", {{"rssi", 16}});
        // An empty entry means that the function gets no answer at all. "type untouched" is a
        // different case: there the call succeeds but writes no type.
        if (!other.type.isEmpty())
            modem.insert(kProductType, other.type);
        row(QStringLiteral("%1 level 16").arg(QLatin1String(other.name)), "GetRSSI", modem, "-81dBm", both);
        // insert() replaces the earlier answer, so the second row keeps the type and changes only
        // the level.
        modem.insert(QStringLiteral("NetSrv_GetRowRSSI"), QJsonObject{{"rssi", 45}});
        row(QStringLiteral("%1 level 45").arg(QLatin1String(other.name)), "GetRSSI", modem, kUnknown, both);
    }
    // Without a level there is no scale to choose, so the product type is not even asked for.
    row("RSSI fails", "GetRSSI",
        merged({fn("NetSrv_GetRowRSSI", failing({{"rssi", 16}})), fn("DevSrv_GetProductType", {{"type", 0}})}),
        kUnknown, calls({"NetSrv_GetRowRSSI"}));
}

void tst_Queries::location_data()
{
    addColumns();
    // The two states differ in the mode only. Area code and cell are filled in both, so the mode
    // alone decides whether the report is switched.
    const QJsonObject reg2{{"mode", 2}, {"status", 1}, {"lac", "00aF"}, {"ci", "0A1b2C3d"}};
    const QJsonObject reg0{{"mode", 0}, {"status", 1}, {"lac", "00aF"}, {"ci", "0A1b2C3d"}};
    // An empty entry makes the set call succeed without delivering data.
    const QJsonObject setOk = fn("NetSrv_SetCSRegReport", QJsonObject());
    const QJsonObject psSetOk = fn("NetSrv_SetPSRegReport", QJsonObject());
    // These two queries read the state a second time even when the mode is 2 already. The
    // packet-switched query below does not, so the two sequences must not be merged into one.
    const QStringList readTwice = calls({"NetSrv_GetCSRegState", "NetSrv_GetCSRegState"});
    const QStringList switchAndRead =
        calls({"NetSrv_GetCSRegState", "NetSrv_SetCSRegReport(2)", "NetSrv_GetCSRegState"});

    struct
    {
        const char *query;
        const char *value;
    } const fields[] = {{"GetCellID", "0A1b2C3d"}, {"GetLACCode", "00aF"}};
    for (const auto &f : fields) {
        const QString q = QLatin1String(f.query);
        // The answer is given back in the device's own mixed case.
        row(q + QStringLiteral(", mode 2: read twice"), q, fn("NetSrv_GetCSRegState", reg2), f.value, readTwice);
        // With mode 0 the report is switched to mode 2 between the two reads.
        row(q + QStringLiteral(", mode 0: switched"), q, merged({fn("NetSrv_GetCSRegState", reg0), setOk}), f.value,
            switchAndRead);
        // The set call's result is not looked at: the second read decides.
        row(q + QStringLiteral(", set fails"), q,
            merged({{{"NetSrv_GetCSRegState", QJsonArray{reg0, reg2}}},
                    fn("NetSrv_SetCSRegReport", failing(QJsonObject()))}),
            f.value, switchAndRead);
        // The set call fails and the second read still says mode 0. The answer is then empty,
        // although the record carries an area code and a cell.
        row(q + QStringLiteral(", set fails, mode stays 0"), q,
            merged({fn("NetSrv_GetCSRegState", reg0), fn("NetSrv_SetCSRegReport", failing(QJsonObject()))}), "",
            switchAndRead);
        // A failed first read ends the query: no switching and no second read.
        row(q + QStringLiteral(", first read fails"), q, fn("NetSrv_GetCSRegState", failing(reg2)), "",
            calls({"NetSrv_GetCSRegState"}));
        // The first read was good, but its value must not be used when the second one fails.
        row(q + QStringLiteral(", second read fails"), q, {{"NetSrv_GetCSRegState", QJsonArray{reg2, failing(reg2)}}},
            "", readTwice);
    }

    // The cell differs from the circuit-switched one above, so the rows at the end of this
    // function can tell which of the two was read.
    const QJsonObject ps2{{"mode", 2}, {"lac", "1F"}, {"ci", "LTE0001ab"}};
    const QJsonObject ps0{{"mode", 0}, {"lac", "1F"}, {"ci", "LTE0001ab"}};
    const QStringList psSwitch = calls({"NetSrv_GetPSRegState", "NetSrv_SetPSRegReport(2)", "NetSrv_GetPSRegState"});
    // With mode 2 the first read is enough, so the list holds a single call.
    row("LTE cell ID, mode 2: read once", "GetLTECellID", fn("NetSrv_GetPSRegState", ps2), "LTE0001ab",
        calls({"NetSrv_GetPSRegState"}));
    row("LTE cell ID, mode 0: switched", "GetLTECellID", merged({fn("NetSrv_GetPSRegState", ps0), psSetOk}),
        "LTE0001ab", psSwitch);
    row("LTE cell ID, set fails", "GetLTECellID",
        merged({{{"NetSrv_GetPSRegState", QJsonArray{ps0, ps2}}}, fn("NetSrv_SetPSRegReport", failing(QJsonObject()))}),
        "LTE0001ab", psSwitch);
    // As with the circuit-switched queries, the mode of a failed read is not acted upon.
    row("LTE cell ID, first read fails", "GetLTECellID", fn("NetSrv_GetPSRegState", failing(ps2)), "",
        calls({"NetSrv_GetPSRegState"}));
    // The queued entries give mode 0 first and a failure second. Only the last read counts, so the
    // answer is empty.
    row("LTE cell ID, second read fails", "GetLTECellID",
        merged({{{"NetSrv_GetPSRegState", QJsonArray{ps0, failing(ps2)}}}, psSetOk}), "", psSwitch);

    const QJsonObject both = merged({fn("NetSrv_GetCSRegState", reg2), fn("NetSrv_GetPSRegState", ps2)});
    // On LTE the cell ID query takes the packet-switched path and its call sequence. Both
    // functions have an answer here, so the choice shows in the text as well as in the calls.
    row("cell ID on LTE: no circuit-switched call", "GetCellID", both, "LTE0001ab", calls({"NetSrv_GetPSRegState"}),
        {{"lte", true}});
    // The host still says LTE, but the status bar is left out of the siblings, and the query falls
    // back to the circuit-switched path. So it learns about LTE through the status bar.
    row("cell ID without status bar: circuit-switched", "GetCellID", both, "0A1b2C3d", readTwice,
        {{"lte", true}, {"siblings", QJsonArray{"dialup", "connectionSettings"}}});
}

void tst_Queries::registration_data()
{
    addColumns();
    struct
    {
        // Covers the known states and the gaps around them: 4, 6 and -1 all have to end in the
        // unknown key.
        int status;
        const char *key;
    } const statuses[] = {{0, "IDS_LANG_NOT_REGISTERED"}, {1, "IDS_LANG_REGISTERED"}, {2, "IDS_LANG_REGISTERING"},
                          {3, "IDS_LANG_REG_DENIED"},     {4, "IDS_MAINFRM_UNKNOWN"}, {5, "IDS_LANG_ROAMING"},
                          {6, "IDS_MAINFRM_UNKNOWN"},     {-1, "IDS_MAINFRM_UNKNOWN"}};
    struct
    {
        const char *query;
        const char *function;
    } const kinds[] = {{"GetCsRegister", "NetSrv_GetCSRegState"}, {"GetPsRegister", "NetSrv_GetPSRegState"}};
    // Both queries translate the states in the same way and differ in the device function only, so
    // they share the table.
    for (const auto &kind : kinds) {
        // A single call is expected although the rows deliver mode 0: unlike the location queries,
        // these do not switch the report on.
        const QStringList one{QLatin1String(kind.function)};
        for (const auto &s : statuses)
            row(QStringLiteral("%1 %2").arg(QLatin1String(kind.query)).arg(s.status), kind.query,
                fn(kind.function, {{"mode", 0}, {"status", s.status}}), s.key, one);
        // A failed call gives an empty text, not the unknown key, which is kept for states that
        // were read but have no meaning.
        row(QStringLiteral("%1 fails").arg(QLatin1String(kind.query)), kind.query,
            fn(kind.function, failing({{"status", 1}})), "", one);
    }

    const QStringList ps = calls({"NetSrv_GetPSState"});
    row("PS state 1", "GetPsAttachment", fn("NetSrv_GetPSState", {{"state", 1}}), "IDS_LANG_ATTACHED", ps);
    row("PS state 0", "GetPsAttachment", fn("NetSrv_GetPSState", {{"state", 0}}), "IDS_LANG_NOT_ATTACHED", ps);
    // Unknown is a state of its own here, 255. The row below shows that a call which succeeds
    // without writing a state is treated alike.
    row("PS state 255", "GetPsAttachment", fn("NetSrv_GetPSState", {{"state", 255}}), kUnknown, ps);
    row("PS state untouched", "GetPsAttachment", fn("NetSrv_GetPSState", QJsonObject()), kUnknown, ps);
    // Neither a known state nor 255, so the text is empty. The unknown key is not a catch-all in
    // this query.
    row("PS state 2", "GetPsAttachment", fn("NetSrv_GetPSState", {{"state", 2}}), "", ps);
    row("PS state -1", "GetPsAttachment", fn("NetSrv_GetPSState", {{"state", -1}}), "", ps);
    row("PS state fails", "GetPsAttachment", fn("NetSrv_GetPSState", failing({{"state", 1}})), "", ps);

    const QStringList plmn = calls({"NetSrv_GetCurPlmn"});
    row("selection automatic", "GetSelectionMode", fn("NetSrv_GetCurPlmn", {{"mode", 0}, {"act", 2}}),
        "IDS_LANG_AUTOMATIC", plmn);
    row("selection manual", "GetSelectionMode", fn("NetSrv_GetCurPlmn", {{"mode", 1}}), "IDS_LANG_MANUAL", plmn);
    // A mode that is neither 0 nor 1 gives an empty text, not the unknown key.
    row("selection 4", "GetSelectionMode", fn("NetSrv_GetCurPlmn", {{"mode", 4}}), "", plmn);
    // This query does not look at the call's result: the call fails with 4 but has written mode 1,
    // and that mode is shown. The empty answer in the next row comes from the missing value, not
    // from the failure.
    row("selection fails, writes manual", "GetSelectionMode", fn("NetSrv_GetCurPlmn", failing({{"mode", 1}}, 4)),
        "IDS_LANG_MANUAL", plmn);
    row("selection fails, writes nothing", "GetSelectionMode", fn("NetSrv_GetCurPlmn", failing(QJsonObject())), "",
        plmn);
    row("selection untouched", "GetSelectionMode", fn("NetSrv_GetCurPlmn", QJsonObject()), "", plmn);
    row("selection, no device", "GetSelectionMode", QJsonObject(), "", plmn);
    // Reads the `act` field of the answer that the selection mode also comes from: 2 becomes "3G".
    row("network UTRAN", "getNetwork", fn("NetSrv_GetCurPlmn", {{"mode", 0}, {"act", 2}}), "3G", plmn);
    // The value 7 has no name in this query, so it comes out as "UNKNOWN", which is a plain text
    // and not a resource key.
    row("network E-UTRAN", "getNetwork", fn("NetSrv_GetCurPlmn", {{"act", 7}}), "UNKNOWN", plmn);
    row("network untouched", "getNetwork", fn("NetSrv_GetCurPlmn", {{"mode", 0}}), "UNKNOWN", plmn);
    // The network query does look at the result, unlike the selection mode above, and gives
    // nothing when the call fails.
    row("network fails", "getNetwork", fn("NetSrv_GetCurPlmn", failing({{"act", 2}})), "", plmn);
}

void tst_Queries::addresses_data()
{
    addColumns();
    const QJsonObject internet{{"profileName", "Internet"}};
    // Leaves the dial-up sibling out of the list. The profile name is still set but can no longer
    // be reached.
    const QJsonObject noDialup{{"profileName", "Internet"},
                               {"siblings", QJsonArray{"statusBar", "connectionSettings"}}};
    const QJsonObject device = fn("DevSrv_GetDeviceName", {{"name", "ZM-2000"}});
    struct
    {
        const char *query;
        const char *function;
        const char *address;
    } const kinds[] = {{"GetIPAddress", "NetSrv_GetIPAddress", "10.64.12.7"},
                       {"GetDNSServer", "NetSrv_GetDNS", "192.168.8.1"}};
    for (const auto &k : kinds) {
        const QString q = QLatin1String(k.query);
        // The expected call shows its arguments: the device name, the profile name and the buffer
        // size of 64. The first two are filled in by each row.
        const QString call = QLatin1String(k.function) + QStringLiteral("(\"%1\", \"%2\", 64)");
        const QJsonObject answer = fn(k.function, {{"address", k.address}});
        // The device name is still empty, since no query has read it. The address query does not
        // fetch it by itself.
        row(q + QStringLiteral(" before any device name"), q, answer, k.address,
            {call.arg(QString(), QStringLiteral("Internet"))}, internet);
        // The name read by GetDeviceName stays in the object and becomes the first argument of the
        // address call. This is a case where the order of queries changes a device call.
        row(q + QStringLiteral(" after a device name"), QStringLiteral("GetDeviceName+") + q, merged({device, answer}),
            QStringLiteral("ZM-2000|") + k.address,
            {QStringLiteral("DevSrv_GetDeviceName"), call.arg(QStringLiteral("ZM-2000"), QStringLiteral("Internet"))},
            internet);
        // The second name call fails and delivers "XY". Its own answer is empty, but the stored
        // name must still be "ZM-2000", so a failure may not overwrite it.
        row(q + QStringLiteral(" after a failed device name"), QStringLiteral("GetDeviceName+GetDeviceName+") + q,
            merged({{{"DevSrv_GetDeviceName", QJsonArray{QJsonObject{{"name", "ZM-2000"}}, failing({{"name", "XY"}})}}},
                    answer}),
            QStringLiteral("ZM-2000||") + k.address,
            {QStringLiteral("DevSrv_GetDeviceName"), QStringLiteral("DevSrv_GetDeviceName"),
             call.arg(QStringLiteral("ZM-2000"), QStringLiteral("Internet"))},
            internet);
        // Without the sibling the profile name is passed as an empty text. The call is still made
        // and its answer is used.
        row(q + QStringLiteral(" without the dial-up plug-in"), q, answer, k.address, {call.arg(QString(), QString())},
            noDialup);
        row(q + QStringLiteral(" fails"), q, fn(k.function, failing({{"address", k.address}})), "",
            {call.arg(QString(), QStringLiteral("Internet"))}, internet);
    }
}

void tst_Queries::sim_data()
{
    addColumns();
    row("IMSI", "GetIMSINumber", fn("DevSrv_GetImsiInfo", {{"imsi", "460001234567890"}}), "460001234567890",
        calls({"DevSrv_GetImsiInfo"}));
    row("IMSI fails", "GetIMSINumber", fn("DevSrv_GetImsiInfo", failing({{"imsi", "460001234567890"}})), "",
        calls({"DevSrv_GetImsiInfo"}));
    // The digits are neither swapped in pairs nor changed in case: the text is shown as the device
    // delivers it.
    row("ICCID as delivered", "GetICCID", fn("NetSrv_GetEFFile", {{"iccid", "98684000a1B2c3D4e5F6"}}),
        "98684000a1B2c3D4e5F6", calls({"NetSrv_GetEFFile(1)"}));
    row("ICCID fails", "GetICCID", fn("NetSrv_GetEFFile", failing({{"iccid", "8986"}})), "",
        calls({"NetSrv_GetEFFile(1)"}));

    const QStringList ability = calls({"DevSrv_GetUserNumMemAbility"});
    // The second value of the ability answer is the entry that is read: 3 here, and 1 in the long
    // text rows further down.
    const QStringList readThree = calls({"DevSrv_GetUserNumMemAbility", "DevSrv_ReadUserNumItem(3)"});
    const QJsonObject number = fn("DevSrv_ReadUserNumItem", {{"number", "+4917612345678"}});
    row("own number, entry 3", "GetOwnNumber",
        merged({fn("DevSrv_GetUserNumMemAbility", {{"values", QJsonArray{0, 3, 1, 0, 0}}}), number}), "+4917612345678",
        readThree);
    // The second value is 3 again, yet no entry is read. The other values decide whether there is
    // something to read.
    row("own number, nothing to read", "GetOwnNumber",
        merged({fn("DevSrv_GetUserNumMemAbility", {{"values", QJsonArray{1, 3, 0, 1, 1}}}), number}), "", ability);
    // The values would allow a read, but the failed call must not be acted upon.
    row("own number, ability fails", "GetOwnNumber",
        merged({fn("DevSrv_GetUserNumMemAbility", failing({{"values", QJsonArray{0, 3, 1, 0, 0}}})), number}), "",
        ability);
    row("own number, read fails", "GetOwnNumber",
        merged({fn("DevSrv_GetUserNumMemAbility", {{"values", QJsonArray{0, 3, 1, 0, 0}}}),
                fn("DevSrv_ReadUserNumItem", failing({{"number", "+4917612345678"}}))}),
        "", readThree);

    // The number has 14 characters. The first call passes size 0 to learn the length, and the
    // second passes 14 + 1 = 15, which leaves room for the terminating NUL.
    const QString smsc = QStringLiteral("+8613800100500");
    row("SMSC with plus sign", "GetSMSC", fn("SMSSrv_GetSMSCentreNumber", {{"number", smsc}}), smsc,
        calls({"SMSSrv_GetSMSCentreNumber(0)", "SMSSrv_GetSMSCentreNumber(15)"}));
    // Without a length there is no second call.
    row("SMSC first call fails", "GetSMSC", fn("SMSSrv_GetSMSCentreNumber", failing({{"number", smsc}})), "",
        calls({"SMSSrv_GetSMSCentreNumber(0)"}));
    // The queue lets the first call succeed and the second fail. The number must not appear,
    // although the first answer held it.
    row("SMSC second call fails", "GetSMSC",
        {{"SMSSrv_GetSMSCentreNumber", QJsonArray{QJsonObject{{"number", smsc}}, failing({{"number", smsc}})}}}, "",
        calls({"SMSSrv_GetSMSCentreNumber(0)", "SMSSrv_GetSMSCentreNumber(15)"}));
    // A length far beyond the buffer is passed back cut to the buffer's 50 code units.
    row("SMSC length beyond the buffer", "GetSMSC",
        fn("SMSSrv_GetSMSCentreNumber", {{"number", longText(120)}, {"length", 4000}}), longText(49),
        calls({"SMSSrv_GetSMSCentreNumber(0)", "SMSSrv_GetSMSCentreNumber(50)"}));
    // A negative length is raised to 0 instead of being passed on, where it could turn into a huge
    // size. The second call is still made and the text stays empty.
    row("SMSC negative length", "GetSMSC", fn("SMSSrv_GetSMSCentreNumber", {{"number", smsc}, {"length", -8}}), "",
        calls({"SMSSrv_GetSMSCentreNumber(0)", "SMSSrv_GetSMSCentreNumber(0)"}));

    struct
    {
        // Two states, 1 and 8, share the ready key. State 7 lies between known ones but has no
        // meaning of its own, and the last three check both ends of the range.
        int state;
        const char *key;
    } const pins[] = {{0, "IDS_LANG_PIN_NOT_INITIALIZED"}, {1, "IDS_LANG_READY"},       {2, "IDS_LANG_PIN_REQUIRED"},
                      {3, "IDS_LANG_PUK_REQUIRED"},        {4, "IDS_LANG_PIN_BLOCKED"}, {5, "IDS_LANG_PIN2_REQUIRED"},
                      {6, "IDS_LANG_PUK2_REQUIRED"},       {7, "IDS_MAINFRM_UNKNOWN"},  {8, "IDS_LANG_READY"},
                      {9, "IDS_MAINFRM_UNKNOWN"},          {-1, "IDS_MAINFRM_UNKNOWN"}, {1000, "IDS_MAINFRM_UNKNOWN"}};
    // The argument 0 is part of the expected call.
    const QStringList pin = calls({"DevSrv_GetPinStatus(0)"});
    for (const auto &p : pins)
        row(QStringLiteral("PIN state %1").arg(p.state), "GetPinStatus",
            fn("DevSrv_GetPinStatus", {{"state", p.state}}), p.key, pin);
    // When the call succeeds but writes no state, the value the query started with is used. The
    // result is that of state 0.
    row("PIN state untouched", "GetPinStatus", fn("DevSrv_GetPinStatus", QJsonObject()), "IDS_LANG_PIN_NOT_INITIALIZED",
        pin);
    row("PIN state fails", "GetPinStatus", fn("DevSrv_GetPinStatus", failing({{"state", 1}})), "", pin);

    const QStringList sim = calls({"DevSrv_GetSimStatus"});
    // The one state with a name of its own. These answers are fixed English words, not resource
    // keys.
    row("SIM 240", "GetSimStatus", fn("DevSrv_GetSimStatus", {{"state", 240}}), "Roaming", sim);
    // -16 has the same low byte as 240 (0xF0). The row makes sure that the whole number is
    // compared and not a value cut down to a byte.
    for (int state : {0, 1, 255, -16})
        row(QStringLiteral("SIM %1").arg(state), "GetSimStatus", fn("DevSrv_GetSimStatus", {{"state", state}}),
            "Unknown", sim);
    row("SIM untouched", "GetSimStatus", fn("DevSrv_GetSimStatus", QJsonObject()), "Unknown", sim);
    row("SIM fails", "GetSimStatus", fn("DevSrv_GetSimStatus", failing({{"state", 240}})), "", sim);
}

void tst_Queries::storage_data()
{
    addColumns();
    // Used entries come first and the total second, separated by a slash.
    row("contacts in SIM", "GetContactCountinSim", fn("PBSrv_PBGetMemAbility", {{"used", 10}, {"total", 250}}),
        "10/250", calls({"PBSrv_PBGetMemAbility"}));
    row("contacts in SIM fail", "GetContactCountinSim",
        fn("PBSrv_PBGetMemAbility", failing({{"used", 10}, {"total", 250}})), "", calls({"PBSrv_PBGetMemAbility"}));

    // Both calls are expected in the failing rows too: the capacity is asked for even when the
    // size call has failed, and either failure empties the answer.
    const QStringList device = calls({"PBSrv_GetSize(1)", "PBSrv_GetCapacity(1)"});
    // A size of 0 is a valid answer and must show as "0/500", not as a failure.
    const QJsonObject size = fn("PBSrv_GetSize", {{"size", 0}});
    const QJsonObject capacity = fn("PBSrv_GetCapacity", {{"capacity", 500}});
    row("contacts in device", "GetContactCountinDevice", merged({size, capacity}), "0/500", device);
    row("contacts in device, size fails", "GetContactCountinDevice",
        merged({fn("PBSrv_GetSize", failing({{"size", 0}})), capacity}), "", device);
    row("contacts in device, capacity fails", "GetContactCountinDevice",
        merged({size, fn("PBSrv_GetCapacity", failing({{"capacity", 500}}))}), "", device);

    // The counts are kept by storage number: "1" for the SIM and "2" for the device. The negative
    // one shows that the count is printed with its sign.
    const QJsonObject counts = fn("SMSSrv_SMSRecordSetGetRecordCount", {{"count", QJsonObject{{"1", 3}, {"2", -2}}}});
    // The first number of each pair is the total that is shown. The second, 7 or 9, must not turn
    // up in the text.
    const QJsonObject info =
        fn("SMSSrv_GetRecordInfo", {{"info", QJsonObject{{"1", QJsonArray{50, 7}}, {"2", QJsonArray{100, 9}}}}});
    row("messages in SIM", "GetMessageCount(1)", merged({counts, info}), "3/50",
        calls({"SMSSrv_SMSRecordSetGetRecordCount(1)", "SMSSrv_GetRecordInfo(1)"}));
    row("messages in device", "GetMessageCount(2)", merged({counts, info}), "-2/100",
        calls({"SMSSrv_SMSRecordSetGetRecordCount(2)", "SMSSrv_GetRecordInfo(2)"}));
    // The second call follows even when the count has failed, as with the contacts above.
    row("messages, count fails", "GetMessageCount(1)",
        merged({fn("SMSSrv_SMSRecordSetGetRecordCount", failing({{"count", QJsonObject{{"1", 3}}}})), info}), "",
        calls({"SMSSrv_SMSRecordSetGetRecordCount(1)", "SMSSrv_GetRecordInfo(1)"}));
    row("messages, info fails", "GetMessageCount(1)",
        merged({counts, fn("SMSSrv_GetRecordInfo", failing({{"info", QJsonObject{{"1", QJsonArray{50, 7}}}}}))}), "",
        calls({"SMSSrv_SMSRecordSetGetRecordCount(1)", "SMSSrv_GetRecordInfo(1)"}));
}

// The simulated device writes a text longer than its field cut to the field, without NUL.
void tst_Queries::longTexts_data()
{
    addColumns();
    struct
    {
        const char *query;
        const char *function;
        const char *field;
        // The length of the field in the device's record. Without a terminating NUL this is the
        // one limit a query has for the text.
        int size;
        const char *call;
    } const texts[] = {
        {"GetDeviceName", "DevSrv_GetDeviceName", "name", 24, "DevSrv_GetDeviceName"},
        {"GetIMEI", "DevSrv_GetImeiInfo", "imei", 24, "DevSrv_GetImeiInfo"},
        {"GetSerialNumber", "DevSrv_GetSN", "sn", 24, "DevSrv_GetSN"},
        {"GetIMSINumber", "DevSrv_GetImsiInfo", "imsi", 24, "DevSrv_GetImsiInfo"},
        {"GetPrlVersion", "NetSrv_GetPrlVer", "prl", 64, "NetSrv_GetPrlVer"},
        {"GetICCID", "NetSrv_GetEFFile", "iccid", 256, "NetSrv_GetEFFile(1)"},
    };
    // Each text is 9 characters longer than its field. For a field of 24 the device is given 33
    // characters and the answer must hold the first 24: neither 23, as if a place for the NUL were
    // kept, nor more, read from the memory behind the field.
    for (const auto &t : texts)
        row(QLatin1String(t.query), t.query, fn(t.function, {{t.field, longText(t.size + 9)}}), longText(t.size),
            {QLatin1String(t.call)});

    // Two fields of one record: neither may run into the other.
    const QJsonObject firmware =
        fn("DevSrv_GetFirmwareVersion", {{"firmware", longText(47, '0')}, {"hardware", longText(45, 'A')}});
    // 47 and 45 characters go in and 40 come out of each field. The digits and letters make it
    // visible if one field were read on into the other.
    row("firmware", "GetFirmwareVersion", firmware, longText(40, '0'), calls({"DevSrv_GetFirmwareVersion"}));
    row("hardware", "GetHardwareVersion", firmware, longText(40, 'A'), calls({"DevSrv_GetFirmwareVersion"}));
    // The number has 2 + 40 = 42 characters and is cut to 32, that is "80" and 30 digits. The
    // other field goes from 33 to 32.
    const QJsonObject esn =
        fn("DevSrv_GetESN", {{"esn", QStringLiteral("80") + longText(40)}, {"meid", longText(33, 'A')}});
    row("ESN", "GetEsn", esn, (QStringLiteral("80") + longText(40)).left(32), calls({"DevSrv_GetESN"}));
    row("MEID", "GetMeid", esn, longText(32, 'A'), calls({"DevSrv_GetESN"}));
    // A full field without a NUL must still be recognised by its first two characters.
    row("pseudo-ESN", "IsPesn", esn, "true", calls({"DevSrv_GetESN"}));

    // Both texts are longer than their fields of 16 characters. Mode 2 spares the switching call,
    // so the expected calls stay short.
    const QJsonObject reg{{"mode", 2}, {"lac", longText(20, 'A')}, {"ci", longText(21)}};
    row("cell ID", "GetCellID", fn("NetSrv_GetCSRegState", reg), longText(16),
        calls({"NetSrv_GetCSRegState", "NetSrv_GetCSRegState"}));
    row("location area code", "GetLACCode", fn("NetSrv_GetCSRegState", reg), longText(16, 'A'),
        calls({"NetSrv_GetCSRegState", "NetSrv_GetCSRegState"}));
    row("LTE cell ID", "GetLTECellID", fn("NetSrv_GetPSRegState", reg), longText(16), calls({"NetSrv_GetPSRegState"}));
    // The values name entry 1 and allow the read. 140 characters are cut to the field's 128.
    row("own number", "GetOwnNumber",
        merged({fn("DevSrv_GetUserNumMemAbility", {{"values", QJsonArray{0, 1, 1, 0, 0}}}),
                fn("DevSrv_ReadUserNumItem", {{"number", longText(140)}})}),
        longText(128), calls({"DevSrv_GetUserNumMemAbility", "DevSrv_ReadUserNumItem(1)"}));
    // The address calls are told 64 bytes.
    row("IP address", "GetIPAddress", fn("NetSrv_GetIPAddress", {{"address", longText(100)}}), longText(64),
        calls({"NetSrv_GetIPAddress(\"\", \"\", 64)"}));
}

void tst_Queries::softwareVersion()
{
    // Written after init() has created the logic, so a version remembered from the start-up would
    // not match.
    m_base->writeSettings("[version]\nversion=21.005.11.00.03\n");
    QCOMPARE(m_logic->GetSoftwareVersion(), QStringLiteral("21.005.11.00.03"));
    // This version is that of the software and comes from the settings file; the device must not
    // be asked.
    QVERIFY(ZemoSim::calls().isEmpty());
}

// clang-format off
void tst_Queries::apn_data()
{
    QTest::addColumn<int>("siblings");
    QTest::addColumn<QString>("profileName");
    QTest::addColumn<QString>("apn");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("expected");
    // Whether the connection settings sibling must have been called. It tells an empty answer
    // after a call from one given without a call.
    QTest::addColumn<bool>("asked");

    const int all = SimulatedSiblings::All;
    const QString internet = QStringLiteral("Internet");
    const QString apn = QStringLiteral("web.orvane.example");
    QTest::newRow("found") << all << internet << apn << 0 << apn << true;
    // An empty profile name is looked up like any other, while a null one, in the next row, ends
    // the query before the lookup.
    QTest::newRow("empty profile name") << all << QStringLiteral("") << apn << 0 << apn << true;
    QTest::newRow("no profile name") << all << QString() << apn << 0 << QString() << false;
    // Clears one bit of the selection, so the dial-up sibling is not registered and there is no
    // profile name to look up.
    QTest::newRow("without dial-up") << (all & ~SimulatedSiblings::Dialup) << internet << apn << 0 << QString() << false;
    QTest::newRow("without connection settings")
        << (all & ~SimulatedSiblings::ConnectionSettings) << internet << apn << 0 << QString() << false;
    // An answer other than 0 is a failure: the name delivered with it must not be shown.
    QTest::newRow("non-zero answer") << all << internet << apn << 3 << QString() << true;
    QTest::newRow("empty APN") << all << internet << QString() << 0 << QString() << true;
}
// clang-format on

void tst_Queries::apn()
{
    QFETCH(int, siblings);
    QFETCH(QString, profileName);
    QFETCH(QString, apn);
    QFETCH(int, answer);
    QFETCH(QString, expected);
    QFETCH(bool, asked);

    m_siblings->dialup.profileName = profileName;
    m_siblings->connectionSettings.apn = apn;
    m_siblings->connectionSettings.result = answer;
    // Registers again after the siblings' values have been changed, here with the row's own
    // selection instead of the one configure() returns.
    m_siblings->registerIn(Startup::GetPluginContainer(), siblings);

    QCOMPARE(m_logic->GetAPN(), expected);
    // Exactly one lookup when there is something to look up, and none otherwise.
    QCOMPARE(m_siblings->connectionSettings.calls, asked ? 1 : 0);
    // Compared only after a call, since without one there is no last name to speak of.
    if (asked)
        QCOMPARE(m_siblings->connectionSettings.lastProfileName, profileName);
    QVERIFY(ZemoSim::calls().isEmpty());
}

// clang-format off
void tst_Queries::traceLines_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QJsonObject>("modem");
    // The three parts of the expected trace line: the arrow before it, if there is one, the name
    // of the traced function, and the text after it. logicTraceCount() puts them together again.
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("rest");

    // Turns plain literals into the column types. `rest` is a QString, because some rows build it
    // with arg().
    const auto line = [](const char *name, const char *query, const QJsonObject &modem, const char *prefix,
                         const char *function, const QString &rest) {
        QTest::newRow(name) << QString::fromLatin1(query) << modem << QString::fromLatin1(prefix)
                            << QString::fromLatin1(function) << rest;
    };
    line("called", "GetIMEI", QJsonObject(), "", "GetIMEI", " called");
    line("IMEI after the call", "GetIMEI", fn("DevSrv_GetImeiInfo", {{"imei", "356938035643809"}}), "<======= ",
         "GetIMEI", " ZEMO_DevSrv_GetImeiInfo returned: 356938035643809, 0:");
    // The 30 characters are cut to 24 in the trace as well, so the trace must not print the raw
    // field, which has no NUL.
    line("IMEI cut in the trace too", "GetIMEI", fn("DevSrv_GetImeiInfo", {{"imei", longText(30)}}), "<======= ",
         "GetIMEI", QStringLiteral(" ZEMO_DevSrv_GetImeiInfo returned: %1, 0:").arg(longText(24)));
    // One query can leave lines of other functions in the trace: here the line comes from
    // GetDeviceType, which the RSSI query uses to choose its scale.
    line("product type", "GetRSSI", merged({fn("NetSrv_GetRowRSSI", {{"rssi", 16}}), fn("DevSrv_GetProductType", {{"type", 2}})}),
         "=======> ", "GetDeviceType", " ZEMO_DevSrv_GetProductType(2) returned 0:");
    // No product type is set, so the standard scale is used, and that one is traced under the name
    // returnString.
    line("standard scale", "GetRSSI", fn("NetSrv_GetRowRSSI", {{"rssi", 16}}), "", "returnString", " called");
    line("RSSI success", "GetRSSI", fn("NetSrv_GetRowRSSI", {{"rssi", 16}}), "", "GetRSSI",
         " ZEMO_NetSrv_GetRowRSSI(16) success 0:");
    line("port", "GetApplicationPort", fn("DevSrv_GetPortInfo", {{"port", 7}}), "", "GetApplicationPort",
         " Exit,stDevicePort.szPort is COM7");
    // After a failed call the text ends behind "is", with its blank, because the port text is
    // empty.
    line("port fails", "GetApplicationPort", QJsonObject(), "", "GetApplicationPort", " Exit,stDevicePort.szPort is ");
    line("carriers", "GetMulticarrier", fn("DevSrv_GetNumberOfCarrier", {{"carriers", 2}}), "========> ",
         "GetMulticarrier", " ZEMO_DevSrv_GetNumberOfCarrier  returned");
    line("ESN", "GetEsn", fn("DevSrv_GetESN", {{"esn", "80A1B2C3"}}), "========> ", "GetEsn",
         " ZEMO_DevSrv_GetESN(80A1B2C3) returning 0");
    // The texts are matched as they stand, spelling and spacing included. Correcting one here
    // without changing the traced text breaks the row.
    line("LTE cell ID entered", "GetLTECellID", QJsonObject(), "", "GetLTECellID", " Enterd");
    line("LTE cell ID left", "GetLTECellID", QJsonObject(), "", "GetLTECellID", " Leaved");
    line("CS registration before", "GetCsRegister", QJsonObject(), "=======> ", "GetCsRegister",
         " Calling ZEMO_NetSrv_GetCSRegState(0):");
    line("PS attachment", "GetPsAttachment", fn("NetSrv_GetPSState", {{"state", 1}}), "<======== ",
         "GetPsAttachment", " ZEMO_NetSrv_GetPSState(1) returned 0:");
    // The line carries the value and the result of the call, so a failed call shows both: mode 1
    // and result 4.
    line("selection mode", "GetSelectionMode", fn("NetSrv_GetCurPlmn", failing({{"mode", 1}}, 4)), "<======= ",
         "GetSelectionMode", " ZEMO_NetSrv_GetCurPlmn(1) returned 4:");
    line("IP address", "GetIPAddress", fn("NetSrv_GetIPAddress", {{"address", "10.1.1.1"}}), "", "GetIPAddress",
         " ZEMO_NetSrv_GetIPAddress(10.1.1.1) success 0:");
    line("SIM state", "GetSimStatus", fn("DevSrv_GetSimStatus", {{"state", 240}}), "========> ", "GetSimStatus",
         " ZEMO_DevSrv_GetSimStatus(240) returned");
    line("SMSC", "GetSMSC", fn("SMSSrv_GetSMSCentreNumber", {{"number", "+8613800100500"}}), "<======= ", "GetSMSC",
         " ZEMO_SMSSrv_GetSMSCentreNumber()returned VALUE: +8613800100500, ZEMO_ERROR = 0:");

    // Queries that share one call pattern: each line names the query and its own device function.
    line("device name before", "GetDeviceName", QJsonObject(), "=======> ", "GetDeviceName",
         " CallingZEMO_DevSrv_GetDeviceName: ");
    line("serial number returned", "GetSerialNumber", fn("DevSrv_GetSN", {{"sn", "SN0042"}}), "<======= ",
         "GetSerialNumber", " ZEMO_DevSrv_GetSN returned: SN0042, 0:");
    line("IMEI success", "GetIMEI", fn("DevSrv_GetImeiInfo", {{"imei", "356938035643809"}}), "", "GetIMEI",
         " ZEMO_DevSrv_GetImeiInfo success 0:");
    line("PS registration before", "GetPsRegister", QJsonObject(), "=======> ", "GetPsRegister",
         " calling ZEMO_NetSrv_GetPSRegState(0):");
    line("PS registration returned", "GetPsRegister", fn("NetSrv_GetPSRegState", {{"status", 5}}), "<======= ",
         "GetPsRegister", " ZEMO_NetSrv_GetPSRegState(5) returned 0:");
    line("CS registration success", "GetCsRegister", fn("NetSrv_GetCSRegState", {{"status", 2}}), "",
         "GetCsRegister", " ZEMO_NetSrv_GetCSRegState(2) success 0:");
    const QJsonObject firmware{{"firmware", "11.608.13"}, {"hardware", "CH1E3531M"}};
    line("hardware version returned", "GetHardwareVersion", fn("DevSrv_GetFirmwareVersion", firmware), "<======= ",
         "GetHardwareVersion", " ZEMO_DevSrv_GetFirmwareVersion returned: CH1E3531M, 0:");
    line("firmware version success", "GetFirmwareVersion", fn("DevSrv_GetFirmwareVersion", firmware), "",
         "GetFirmwareVersion", " ZEMO_DevSrv_GetFirmwareVersion success 0:");
    // Both numbers come with one answer, and each query has to trace its own: GetMeid the MEID,
    // IsPesn the ESN.
    const QJsonObject esn{{"esn", "80A1B2C3"}, {"meid", "A0000012345678"}};
    line("MEID returned", "GetMeid", fn("DevSrv_GetESN", esn), "========> ", "GetMeid",
         " ZEMO_DevSrv_GetESN(A0000012345678) returning 0");
    line("pseudo-ESN success", "IsPesn", fn("DevSrv_GetESN", esn), "========> ", "IsPesn",
         " ZEMO_DevSrv_GetESN(80A1B2C3) success");
    line("RSQUAL success", "GetRSQUAL", fn("NetSrv_GetRowRSSI", {{"rssi", 20}, {"ber", 3}}), "", "GetRSQUAL",
         " ZEMO_NetSrv_GetRowRSSI(3) success 0:");
    line("RSCP before", "GetRSCP", QJsonObject(), "=======> ", "GetRSCP", " calling ZEMO_NetSrv_GetSignalQuality()");
    // The trace shows the value that was delivered although the call failed with 2, while the
    // query's own answer would be empty.
    line("Ec/Io returned, failing", "GetECIO", fn("NetSrv_GetSignalQuality", failing({{"rscp", -80}, {"ecio", -7}}, 2)),
         "<======= ", "GetECIO", " ZEMO_NetSrv_GetSignalQuality(-7) returned 2:");
    line("RSRP success", "GetRSRP", fn("NetSrv_GetLteSignalQuality", {{"rsrp", -95}, {"rsrq", -11}}), "", "GetRSRP",
         " ZEMO_NetSrv_GetLteSignalQuality(-95) success 0:");
    line("RSRQ returned", "GetRSRQ", fn("NetSrv_GetLteSignalQuality", {{"rsrp", -95}, {"rsrq", -11}}), "<======= ",
         "GetRSRQ", " ZEMO_NetSrv_GetLteSignalQuality(-11) returned 0:");
    line("PCI returned", "GetLtePCI", fn("NetSrv_GetLteScInfo", {{"pci", 301}}), "<======= ", "GetLtePCI",
         " ZEMO_NetSrv_GetLteScInfo(301) returned 0:");
    const QJsonObject location{{"mode", 2}, {"lac", "2F1A"}, {"ci", "00aF"}};
    // Mode 0 is what makes the query switch the report on. With mode 2 this line would not be
    // written.
    line("LAC report switched on", "GetLACCode", fn("NetSrv_GetCSRegState", {{"mode", 0}}), "=======> ",
         "GetLACCode", " calling ZEMO_NetSrv_SetCSRegReport(2)");
    line("LAC success", "GetLACCode", fn("NetSrv_GetCSRegState", location), "", "GetLACCode",
         " ZEMO_NetSrv_GetCSRegState(2F1A) success 0:");
    line("cell ID returned", "GetCellID", fn("NetSrv_GetCSRegState", location), "<======= ", "GetCellID",
         " ZEMO_NetSrv_GetCSRegState(00aF) returned 0:");
    line("DNS before", "GetDNSServer", QJsonObject(), "=======> ", "GetDNSServer", " calling ZEMO_NetSrv_GetDNS()");
    line("DNS returned, failing", "GetDNSServer", fn("NetSrv_GetDNS", failing({{"address", "8.8.8.8"}}, 3)),
         "<======= ", "GetDNSServer", " ZEMO_NetSrv_GetDNS(8.8.8.8) returned 3:");
    line("IP address returned", "GetIPAddress", fn("NetSrv_GetIPAddress", {{"address", "10.1.1.1"}}), "<======= ",
         "GetIPAddress", " ZEMO_NetSrv_GetIPAddress(10.1.1.1) returned 0:");
}
// clang-format on

void tst_Queries::traceLines()
{
    QFETCH(QString, query);
    QFETCH(QJsonObject, modem);
    QFETCH(QString, prefix);
    QFETCH(QString, function);
    QFETCH(QString, rest);

    QString error;
    QVERIFY2(applyModem(modem, &error), qPrintable(error));
    // Capturing starts after the modem has been set up, so it covers the query alone.
    TraceCapture trace;
    // The answer is not looked at here; the other tests of this class check it.
    runQueries(*m_logic, query);
    const QStringList lines = trace.lines();
    // Exactly one matching line is required, so a line written twice fails too. On failure the
    // message shows the complete trace, which helps to find the line that differs.
    QVERIFY2(logicTraceCount(lines, function, rest, prefix) == 1, qPrintable(lines.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_Queries)
#include "tst_queries.moc"
