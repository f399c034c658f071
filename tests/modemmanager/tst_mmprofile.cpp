// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The values ModemManager gives, turned into the profile's fields: each conversion on its own,
// the profile built from one modem's values, and that it shows what the AT route shows for the
// same physical value.

#include <AtParsers.h>
#include <AtProfile.h>
#include <ModemProfile.h>
#include <ModemReadiness.h>
#include <RadioTechnology.h>
#include <ValueCatalogue.h>

#include <ModemManager.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace Mm::MmProfile;

using ModemChange = std::function<void(ModemValues &)>;
using ShownValues = QList<std::pair<Schema::ValueId, QString>>;
// QtTest carries table columns in QVariant, so a type used with addColumn() and QFETCH has to be
// declared to the meta-type system. The aliases above are needed for this: a comma inside a
// template argument list, as in ShownValues' std::pair, would split the macro's argument in two.
Q_DECLARE_METATYPE(ModemChange)
Q_DECLARE_METATYPE(ShownValues)
Q_DECLARE_METATYPE(ReadinessFacts)

namespace {

// A registered UMTS modem with a SIM, signal values and a cell.
ModemValues umtsModem()
{
    // Fields not set here keep ModemValues' defaults, and the tests lean on that:
    // profileOfRegisteredModem() expects this modem to give no RSSI, LTE signal or IP address
    // record. Setting one more field here changes what the tests that start from this modem see.
    ModemValues m;
    m.state = MM_MODEM_STATE_REGISTERED;
    m.manufacturer = QStringLiteral("Zemo");
    m.model = QStringLiteral("ZM-2000");
    m.revision = QStringLiteral("WM2201_V1.0.7B12");
    m.equipmentIdentifier = QStringLiteral("352748104829138");
    m.primaryPort = QStringLiteral("ttyUSB2");
    // Two numbers, so that a test can tell the first from the last: DevSrv_ReadUserNumItem is
    // expected to hold the first one.
    m.ownNumbers = QStringList{QStringLiteral("+15550100123"), QStringLiteral("+15550100124")};
    m.unlockRequired = MM_MODEM_LOCK_NONE;
    m.accessTechnologies = MM_MODEM_ACCESS_TECHNOLOGY_UMTS;
    m.currentCapabilities = MM_MODEM_CAPABILITY_GSM_UMTS | MM_MODEM_CAPABILITY_LTE;
    m.has3gpp = true;
    m.registrationState = MM_MODEM_3GPP_REGISTRATION_STATE_HOME;
    m.operatorName = QStringLiteral("Meridian Mobile");
    m.operatorCode = QStringLiteral("00101");
    m.packetServiceState = MM_MODEM_3GPP_PACKET_SERVICE_STATE_ATTACHED;
    m.hasSignal = true;
    // RSCP and Ec/Io are set but no RSSI, which is why NetSrv_GetSignalQuality is in this modem's
    // profile and NetSrv_GetRowRSSI is not. rssiFromTheRadioInUse() adds the RSSI values itself.
    m.umts.rscp = -87.0;
    m.umts.ecio = -6.0;
    m.hasLocation = true;
    m.locationAreaCode = 0x1A2B;
    // The leading zero is deliberate test data: the profile has to show eight digits, "01A3C5F7",
    // and not seven.
    m.cellId = 0x01A3C5F7;
    m.hasSim = true;
    m.imsi = QStringLiteral("001010123456789");
    m.simIdentifier = QStringLiteral("89010100123456789017");
    return m;
}

// Gives the record stored under a key. An absent key gives an undefined value and so an empty
// object, the same answer as for a record without fields. Where that difference matters, a test
// has to ask contains() as well, as fiveGAndSinr() does.
QJsonObject entry(const QJsonObject &profile, const char *key)
{
    return profile.value(QLatin1String(key)).toObject();
}

}

// QtTest runs the private slots in the order they are declared and calls a slot once for each row
// of the slot with the same name plus _data. The first group checks single conversions, the later
// ones whole profiles from buildProfile(), the readiness rule and the agreement with the AT route.
// The object has no fields: each test makes its own ModemValues, so the order does not matter and
// one row cannot affect the next.
class tst_MmProfile : public QObject
{
    Q_OBJECT

private slots:
    void rssiLevel_data();
    void rssiLevel();
    void berLevel_data();
    void berLevel();
    void accessTechnology_data();
    void accessTechnology();
    void productType_data();
    void productType();
    void pinState_data();
    void pinState();
    void packetAndRegistration_data();
    void packetAndRegistration();
    void portNumber_data();
    void portNumber();
    void hexText_data();
    void hexText();

    void profileOfRegisteredModem();
    void absentWhenModemManagerHasNothing_data();
    void absentWhenModemManagerHasNothing();
    void rssiFromTheRadioInUse_data();
    void rssiFromTheRadioInUse();
    void registrationLocation_data();
    void registrationLocation();
    void hostSection_data();
    void hostSection();
    void reportModesAndReadiness();
    void fiveGAndSinr_data();
    void fiveGAndSinr();
    void readiness_data();
    void readiness();
    void routesShowTheSameValue_data();
    void routesShowTheSameValue();
};

// clang-format off
void tst_MmProfile::rssiLevel_data()
{
    // The rows fit (dBm + 113) / 2, rounded and held within 0..31: -111 gives 1, -77 gives 18 and
    // -51 gives 31. Values outside the scale go to its nearer end, while an unknown value gets 99,
    // which lies outside 0..31 and so cannot be mistaken for a level.
    QTest::addColumn<double>("dbm");
    QTest::addColumn<int>("level");
    QTest::newRow("-113 dBm is 0") << -113.0 << 0;
    QTest::newRow("below the scale clamps to 0") << -130.0 << 0;
    QTest::newRow("-111 dBm is 1") << -111.0 << 1;
    QTest::newRow("-77 dBm is 18") << -77.0 << 18;
    // (-76 + 113) / 2 is 18.5, a tie, and it goes up to 19. A conversion that cuts off the
    // fraction would give 18 here and still pass the rows with whole results.
    QTest::newRow("-76 dBm rounds to 19") << -76.0 << 19;
    QTest::newRow("-51 dBm is 31") << -51.0 << 31;
    QTest::newRow("above the scale clamps to 31") << -20.0 << 31;
    // rssiFromTheRadioInUse() recognises unknownValue with std::isnan. Comparisons such as
    // less-than are false for NaN, so a conversion has to look for it before it clamps or rounds.
    QTest::newRow("unknown is 99") << unknownValue << 99;
}
// clang-format on

void tst_MmProfile::rssiLevel()
{
    QFETCH(double, dbm);
    QFETCH(int, level);
    // The full name is needed. Inside this member function a plain rssiLevel would find the test
    // slot of the same name, which takes no argument, and not the function brought in by the using
    // directive. The same holds for the other slots named after the function they test.
    QCOMPARE(Mm::MmProfile::rssiLevel(dbm), level);
}

// clang-format off
void tst_MmProfile::berLevel_data()
{
    // The limits double from level to level: 0.2 % starts level 1, 0.4 % level 2, 0.8 % level 3,
    // and so on to 12.8 % for level 7. So 1 % lies between 0.8 and 1.6 and is level 3. A limit
    // belongs to the level above it, which the pairs 0.19 and 0.2, and 12.7 and 12.8, pin down.
    QTest::addColumn<double>("percent");
    QTest::addColumn<int>("level");
    QTest::newRow("0 %") << 0.0 << 0;
    QTest::newRow("0.19 %") << 0.19 << 0;
    QTest::newRow("0.2 %") << 0.2 << 1;
    QTest::newRow("1 %") << 1.0 << 3;
    QTest::newRow("12.7 %") << 12.7 << 6;
    QTest::newRow("12.8 %") << 12.8 << 7;
    QTest::newRow("50 %") << 50.0 << 7;
    // A negative rate is no measurement, so it counts as unknown. This differs from rssiLevel(),
    // where a value below the scale clamps to 0.
    QTest::newRow("negative") << -1.0 << 99;
    QTest::newRow("unknown") << unknownValue << 99;
}
// clang-format on

void tst_MmProfile::berLevel()
{
    QFETCH(double, percent);
    QFETCH(int, level);
    QCOMPARE(Mm::MmProfile::berLevel(percent), level);
}

// clang-format off
void tst_MmProfile::accessTechnology_data()
{
    // The input is a bit mask, since ModemManager can report several technologies at once. The
    // act, the name and the LTE flag are expected separately because none follows from another:
    // GSM and GPRS share act 0 under two names, and 5G NSA counts as LTE while 5G SA does not.
    QTest::addColumn<quint32>("technologies");
    QTest::addColumn<int>("act");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("lte");
    // No bit set: the act is -1 and the name empty. Act 0 could not stand for "none", as it is the
    // value for GSM.
    QTest::newRow("none") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_UNKNOWN) << -1 << QString() << false;
    QTest::newRow("gsm") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_GSM) << 0 << "GSM" << false;
    QTest::newRow("gprs") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_GPRS) << 0 << "GPRS" << false;
    QTest::newRow("gsm compact") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_GSM_COMPACT) << 1 << "GSM" << false;
    QTest::newRow("umts") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_UMTS) << 2 << "UMTS" << false;
    QTest::newRow("edge") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_EDGE) << 3 << "EDGE" << false;
    QTest::newRow("hsdpa") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_HSDPA) << 4 << "HSDPA" << false;
    QTest::newRow("hsupa") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_HSUPA) << 5 << "HSUPA" << false;
    // Two bits together make an act of their own: HSDPA alone is 4, HSUPA alone is 5, both are 6.
    // The name does not change with it and stays that of HSUPA.
    QTest::newRow("hsdpa and hsupa")
        << quint32(MM_MODEM_ACCESS_TECHNOLOGY_HSDPA | MM_MODEM_ACCESS_TECHNOLOGY_HSUPA) << 6 << "HSUPA" << false;
    // The older UMTS bit stays set next to the newer one, and the newer one has to decide. The act
    // is the same 6 as for HSDPA with HSUPA, so here the name alone tells the two apart.
    QTest::newRow("hspa+ over umts")
        << quint32(MM_MODEM_ACCESS_TECHNOLOGY_UMTS | MM_MODEM_ACCESS_TECHNOLOGY_HSPA_PLUS) << 6 << "HSPA+" << false;
    QTest::newRow("lte") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_LTE) << 7 << "LTE" << true;
    QTest::newRow("lte-m") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_LTE_CAT_M) << 7 << "LTE-M" << true;
    QTest::newRow("nb-iot") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_LTE_NB_IOT) << 9 << "NB-IoT" << true;
    QTest::newRow("5g nr (sa)") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_5GNR) << 11 << "5G SA" << false;
    // The LTE bit next to the NR bit is what separates NSA (13) from SA (11). Code that looks at
    // one of the bits alone would answer 11 or 7 for this mask, so the pair has to be tested
    // before the single bits.
    QTest::newRow("lte with 5g nr (nsa)")
        << quint32(MM_MODEM_ACCESS_TECHNOLOGY_LTE | MM_MODEM_ACCESS_TECHNOLOGY_5GNR) << 13 << "5G NSA" << true;
    // CDMA technologies have a name to show but no 3GPP act. An act of -1 therefore does not mean
    // that there is no network.
    QTest::newRow("evdo (no 3gpp act)") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_EVDOA) << -1 << "EV-DO" << false;
    QTest::newRow("1xrtt") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_1XRTT) << -1 << "1xRTT" << false;
}
// clang-format on

void tst_MmProfile::accessTechnology()
{
    QFETCH(quint32, technologies);
    QFETCH(int, act);
    QFETCH(QString, type);
    QFETCH(bool, lte);
    QCOMPARE(Radio::actOfModemManager(technologies), act);
    QCOMPARE(Radio::networkTypeOfModemManager(technologies), type);
    // countsAsLte() takes the technology worked out from the mask, not the mask, so this line also
    // covers technologyOfModemManager().
    QCOMPARE(Radio::countsAsLte(Radio::technologyOfModemManager(technologies)), lte);
}

// clang-format off
void tst_MmProfile::productType_data()
{
    // Another bit mask, reduced to one number: 0 for the 3GPP families, 1 for CDMA, 2 for TD-SCDMA
    // and -1 when no cellular capability is known. The rows with two bits fix which family wins:
    // TDS before the other 3GPP ones, and those before CDMA.
    QTest::addColumn<quint32>("capabilities");
    QTest::addColumn<int>("type");
    QTest::newRow("none") << quint32(MM_MODEM_CAPABILITY_NONE) << -1;
    QTest::newRow("pots only") << quint32(MM_MODEM_CAPABILITY_POTS) << -1;
    // MM_MODEM_CAPABILITY_ANY has every bit set. It has to be caught as a whole before single bits
    // are tested, or it would pass for a TDS modem and give 2.
    QTest::newRow("any (not known yet)") << quint32(MM_MODEM_CAPABILITY_ANY) << -1;
    QTest::newRow("gsm-umts") << quint32(MM_MODEM_CAPABILITY_GSM_UMTS) << 0;
    QTest::newRow("lte") << quint32(MM_MODEM_CAPABILITY_LTE) << 0;
    QTest::newRow("5gnr") << quint32(MM_MODEM_CAPABILITY_5GNR) << 0;
    QTest::newRow("cdma-evdo") << quint32(MM_MODEM_CAPABILITY_CDMA_EVDO) << 1;
    QTest::newRow("cdma and gsm: 3gpp wins")
        << quint32(MM_MODEM_CAPABILITY_CDMA_EVDO | MM_MODEM_CAPABILITY_GSM_UMTS) << 0;
    QTest::newRow("tds") << quint32(MM_MODEM_CAPABILITY_TDS | MM_MODEM_CAPABILITY_GSM_UMTS) << 2;
}
// clang-format on

void tst_MmProfile::productType()
{
    QFETCH(quint32, capabilities);
    QFETCH(int, type);
    QCOMPARE(Mm::MmProfile::productType(capabilities), type);
}

// clang-format off
void tst_MmProfile::pinState_data()
{
    // The lock goes through the table as an int, so the enum needs no meta-type declaration.
    // Unknown (-1) and no lock (1) are kept apart because the profile leaves the PIN record out
    // for the first and reports a state for the second. The network and the phone-to-SIM lock
    // share state 7.
    QTest::addColumn<int>("lock");
    QTest::addColumn<int>("state");
    QTest::newRow("unknown") << int(MM_MODEM_LOCK_UNKNOWN) << -1;
    QTest::newRow("none") << int(MM_MODEM_LOCK_NONE) << 1;
    QTest::newRow("sim-pin") << int(MM_MODEM_LOCK_SIM_PIN) << 2;
    QTest::newRow("sim-puk") << int(MM_MODEM_LOCK_SIM_PUK) << 3;
    QTest::newRow("sim-pin2") << int(MM_MODEM_LOCK_SIM_PIN2) << 5;
    QTest::newRow("sim-puk2") << int(MM_MODEM_LOCK_SIM_PUK2) << 6;
    QTest::newRow("ph-net-pin") << int(MM_MODEM_LOCK_PH_NET_PIN) << 7;
    QTest::newRow("ph-sim-pin") << int(MM_MODEM_LOCK_PH_SIM_PIN) << 7;
}
// clang-format on

void tst_MmProfile::pinState()
{
    QFETCH(int, lock);
    QFETCH(int, state);
    QCOMPARE(Mm::MmProfile::pinState(lock), state);
}

// clang-format off
void tst_MmProfile::packetAndRegistration_data()
{
    // Two independent conversions share a row: packetService should give attached, and
    // registration should give status. For both, -1 means that ModemManager does not know; 0 is a
    // real answer, detached or not searching.
    QTest::addColumn<int>("packetService");
    QTest::addColumn<int>("attached");
    QTest::addColumn<int>("registration");
    QTest::addColumn<int>("status");
    QTest::newRow("attached, home") << int(MM_MODEM_3GPP_PACKET_SERVICE_STATE_ATTACHED) << 1
                                    << int(MM_MODEM_3GPP_REGISTRATION_STATE_HOME) << 1;
    QTest::newRow("detached, idle") << int(MM_MODEM_3GPP_PACKET_SERVICE_STATE_DETACHED) << 0
                                    << int(MM_MODEM_3GPP_REGISTRATION_STATE_IDLE) << 0;
    QTest::newRow("unknown, searching") << int(MM_MODEM_3GPP_PACKET_SERVICE_STATE_UNKNOWN) << -1
                                        << int(MM_MODEM_3GPP_REGISTRATION_STATE_SEARCHING) << 2;
    QTest::newRow("denied") << int(MM_MODEM_3GPP_PACKET_SERVICE_STATE_DETACHED) << 0
                            << int(MM_MODEM_3GPP_REGISTRATION_STATE_DENIED) << 3;
    // ModemManager's own number for this state is 4, as in 27.007, yet -1 is expected. The enum
    // value can therefore not be passed through unchanged, although the other states here keep
    // their 27.007 numbers.
    QTest::newRow("registration unknown") << int(MM_MODEM_3GPP_PACKET_SERVICE_STATE_ATTACHED) << 1
                                          << int(MM_MODEM_3GPP_REGISTRATION_STATE_UNKNOWN) << -1;
    QTest::newRow("roaming") << int(MM_MODEM_3GPP_PACKET_SERVICE_STATE_ATTACHED) << 1
                             << int(MM_MODEM_3GPP_REGISTRATION_STATE_ROAMING) << 5;
    QTest::newRow("home, sms only (27.007 6)") << int(MM_MODEM_3GPP_PACKET_SERVICE_STATE_ATTACHED) << 1
                                               << int(MM_MODEM_3GPP_REGISTRATION_STATE_HOME_SMS_ONLY) << 6;
}
// clang-format on

void tst_MmProfile::packetAndRegistration()
{
    QFETCH(int, packetService);
    QFETCH(int, attached);
    QFETCH(int, registration);
    QFETCH(int, status);
    // No namespace is needed here, because this slot's name differs from both functions it calls.
    QCOMPARE(packetState(packetService), attached);
    QCOMPARE(registrationStatus(registration), status);
}

// clang-format off
void tst_MmProfile::portNumber_data()
{
    // The number is the run of digits at the end of the name, read whole: ttyACM12 is 12 and not
    // 2. Since 0 is a real port number (cdc-wdm0), a missing one is -1, and a caller has to test
    // for a negative value, not for zero.
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("number");
    QTest::newRow("ttyUSB2") << "ttyUSB2" << 2;
    QTest::newRow("cdc-wdm0") << "cdc-wdm0" << 0;
    QTest::newRow("ttyACM12") << "ttyACM12" << 12;
    QTest::newRow("socket path") << "/tmp/m/modem.sock" << -1;
    QTest::newRow("empty") << "" << -1;
    // 12345678901 is above 2147483647, the largest 32-bit int. The answer has to be "no number",
    // not a value that wrapped round.
    QTest::newRow("digits beyond an int") << "tty12345678901" << -1;
}
// clang-format on

void tst_MmProfile::portNumber()
{
    QFETCH(QString, port);
    QFETCH(int, number);
    QCOMPARE(Mm::MmProfile::portNumber(port), number);
}

// clang-format off
void tst_MmProfile::hexText_data()
{
    // The width is a minimum: 0x2B with width 4 becomes 002B, but 0x123456789 with width 8 keeps
    // its nine digits, as cutting one would name another cell. The value is 64 bits wide because
    // an NR cell identity has 36 bits and would not fit in 32.
    QTest::addColumn<quint64>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::newRow("lac") << quint64(0x1A2B) << 4 << "1A2B";
    QTest::newRow("small lac padded") << quint64(0x2B) << 4 << "002B";
    QTest::newRow("cell id with leading zero") << quint64(0x01A3C5F7) << 8 << "01A3C5F7";
    QTest::newRow("28-bit cell id") << quint64(0x1B4D207) << 8 << "01B4D207";
    QTest::newRow("wider than width") << quint64(0x123456789) << 8 << "123456789";
}
// clang-format on

void tst_MmProfile::hexText()
{
    QFETCH(quint64, value);
    QFETCH(int, width);
    QFETCH(QString, text);
    QCOMPARE(Mm::MmProfile::hexText(value, width), text);
}

void tst_MmProfile::profileOfRegisteredModem()
{
    // The last argument says whether the modem is ready. It is true here, and
    // reportModesAndReadiness() shows that DevSrv_GetDevStatus is missing without it. The default
    // ReportModes is where the mode 2 in the registration record below comes from.
    const QJsonObject p = buildProfile(umtsModem(), ReportModes(), true);
    // The records are compared as whole objects, so a field too many fails the test just as a
    // missing or wrong one does.
    QCOMPARE(entry(p, "DevSrv_GetDevStatus"), QJsonObject({{"status", 3}}));
    QCOMPARE(entry(p, "DevSrv_GetProductType"), QJsonObject({{"type", 0}}));
    QCOMPARE(entry(p, "DevSrv_GetCustomizeName"), QJsonObject({{"name", "Zemo"}}));
    QCOMPARE(entry(p, "DevSrv_GetFirmwareVersion"), QJsonObject({{"firmware", "WM2201_V1.0.7B12"}}));
    QCOMPARE(entry(p, "DevSrv_GetImeiInfo"), QJsonObject({{"imei", "352748104829138"}}));
    QCOMPARE(entry(p, "DevSrv_GetDeviceName"), QJsonObject({{"name", "ZM-2000"}}));
    QCOMPARE(entry(p, "DevSrv_GetPortInfo"), QJsonObject({{"port", 2}, {"text", "ttyUSB2"}}));
    QCOMPARE(entry(p, "DevSrv_GetPinStatus"), QJsonObject({{"state", 1}}));
    QCOMPARE(entry(p, "DevSrv_GetSimStatus"), QJsonObject({{"state", 1}}));
    QCOMPARE(entry(p, "DevSrv_GetImsiInfo"), QJsonObject({{"imsi", "001010123456789"}}));
    QCOMPARE(entry(p, "NetSrv_GetEFFile"), QJsonObject({{"iccid", "89010100123456789017"}}));
    QCOMPARE(entry(p, "DevSrv_GetUserNumMemAbility"), QJsonObject({{"values", QJsonArray{2, 1, 2, 0, 0}}}));
    QCOMPARE(entry(p, "DevSrv_ReadUserNumItem"), QJsonObject({{"number", "+15550100123"}}));
    QCOMPARE(entry(p, "NetSrv_GetSignalQuality"), QJsonObject({{"rscp", -87}, {"ecio", -6}}));
    // The location appears as padded hexadecimal text, not as a number: 0x1A2B with four digits,
    // 0x01A3C5F7 with eight.
    QCOMPARE(entry(p, "NetSrv_GetCSRegState"),
             QJsonObject({{"mode", 2}, {"status", 1}, {"lac", "1A2B"}, {"ci", "01A3C5F7"}}));
    QCOMPARE(entry(p, "NetSrv_GetCurPlmn"), QJsonObject({{"act", 2}, {"long", "Meridian Mobile"}}));
    QCOMPARE(entry(p, "NetSrv_GetPSState"), QJsonObject({{"state", 1}}));
    QCOMPARE(entry(p, "NetSrv_SetCSRegReport"), QJsonObject());
    QVERIFY(p.contains(QLatin1String("NetSrv_SetPSRegReport")));
    // What ModemManager cannot tell.
    for (const char *key :
         {"DevSrv_GetSN", "DevSrv_GetVoltage", "DevSrv_GetNumberOfCarrier", "NetSrv_GetPrlVer", "NetSrv_GetLteScInfo",
          "PBSrv_PBGetMemAbility", "PBSrv_GetSize", "PBSrv_GetCapacity", "SMSSrv_GetRecordInfo",
          "SMSSrv_GetSMSCentreNumber", "DevSrv_GetESN", "NetSrv_GetRowRSSI", "NetSrv_GetLteSignalQuality",
          "NetSrv_GetIPAddress", "NetSrv_GetDNS", "SMSSrv_SMSRecordSetGetRecordCount"})
        QVERIFY2(!p.contains(QLatin1String(key)), key);
}

// clang-format off
void tst_MmProfile::absentWhenModemManagerHasNothing_data()
{
    // A row holds a function that spoils one thing in a complete modem and the keys of the records
    // that must disappear for it. To add a row, list every record that goes, because the test also
    // compares the number of records.
    QTest::addColumn<ModemChange>("change");
    QTest::addColumn<QStringList>("gone");
    // The registration state, the operator and the packet state keep their values in the struct;
    // the flag alone has to remove all six records. The signal record is not listed and so has to
    // stay: it depends on hasSignal.
    QTest::newRow("no 3gpp interface") << ModemChange([](ModemValues &m) { m.has3gpp = false; })
                                       << QStringList{"NetSrv_GetCSRegState", "NetSrv_GetPSRegState",
                                                      "NetSrv_GetCurPlmn", "NetSrv_GetPSState",
                                                      "NetSrv_SetCSRegReport", "NetSrv_SetPSRegReport"};
    // The IMSI and the SIM identifier are still filled in. hasSim decides, so values left over
    // from a removed SIM do not show.
    QTest::newRow("no SIM") << ModemChange([](ModemValues &m) { m.hasSim = false; })
                            << QStringList{"DevSrv_GetSimStatus", "DevSrv_GetImsiInfo", "NetSrv_GetEFFile"};
    QTest::newRow("no own number")
        << ModemChange([](ModemValues &m) { m.ownNumbers.clear(); })
        << QStringList{"DevSrv_GetUserNumMemAbility", "DevSrv_ReadUserNumItem"};
    QTest::newRow("lock unknown")
        << ModemChange([](ModemValues &m) { m.unlockRequired = MM_MODEM_LOCK_UNKNOWN; })
        << QStringList{"DevSrv_GetPinStatus"};
    // The IMEI record is not listed, so it has to survive here. With no capabilities known, the
    // equipment identifier still counts as an IMEI; it stops doing so for a modem known to be CDMA
    // only, in the last row.
    QTest::newRow("no capabilities")
        << ModemChange([](ModemValues &m) { m.currentCapabilities = 0; })
        << QStringList{"DevSrv_GetProductType"};
    QTest::newRow("packet service unknown")
        << ModemChange([](ModemValues &m) {
               m.packetServiceState = MM_MODEM_3GPP_PACKET_SERVICE_STATE_UNKNOWN;
           })
        << QStringList{"NetSrv_GetPSState"};
    // The RSCP is still known, but the record goes as a whole. The NR signal record follows
    // another rule: fiveGAndSinr() expects it to stay with the fields that are known.
    QTest::newRow("ecio unknown: no half record")
        << ModemChange([](ModemValues &m) { m.umts.ecio = unknownValue; })
        << QStringList{"NetSrv_GetSignalQuality"};
    QTest::newRow("no signal interface values")
        << ModemChange([](ModemValues &m) { m.hasSignal = false; })
        << QStringList{"NetSrv_GetSignalQuality"};
    // The path could still serve as the record's text, but without a number the whole record is
    // left out.
    QTest::newRow("port without a number")
        << ModemChange([](ModemValues &m) { m.primaryPort = QStringLiteral("/run/modem.sock"); })
        << QStringList{"DevSrv_GetPortInfo"};
    QTest::newRow("no revision")
        << ModemChange([](ModemValues &m) { m.revision.clear(); })
        << QStringList{"DevSrv_GetFirmwareVersion"};
    // The identifier itself is unchanged. The product type record stays, now for a CDMA modem, so
    // it is not in the list.
    QTest::newRow("cdma-only: the identifier is no IMEI")
        << ModemChange([](ModemValues &m) {
               m.currentCapabilities = MM_MODEM_CAPABILITY_CDMA_EVDO;
           })
        << QStringList{"DevSrv_GetImeiInfo"};
}
// clang-format on

void tst_MmProfile::absentWhenModemManagerHasNothing()
{
    QFETCH(ModemChange, change);
    QFETCH(QStringList, gone);
    const QJsonObject before = buildProfile(umtsModem(), ReportModes(), true);
    ModemValues modem = umtsModem();
    change(modem);
    const QJsonObject after = buildProfile(modem, ReportModes(), true);
    for (const QString &key : gone) {
        // This check guards the table. A misspelt key would be missing from the changed profile
        // too, and the next line would then pass without testing anything.
        QVERIFY2(before.contains(key), qPrintable(key));
        QVERIFY2(!after.contains(key), qPrintable(key));
    }
    // Nothing else went.
    QCOMPARE(after.size(), before.size() - gone.size());
}

// clang-format off
void tst_MmProfile::rssiFromTheRadioInUse_data()
{
    // The three levels go in as the RSSI of each radio. The results are the level in
    // NetSrv_GetRowRSSI and the plain dBm in NetSrv_GetRssiDbm. A level of -1 in the table means
    // that neither record may exist.
    QTest::addColumn<quint32>("technologies");
    QTest::addColumn<double>("gsm");
    QTest::addColumn<double>("umts");
    QTest::addColumn<double>("lte");
    QTest::addColumn<int>("rssi");
    QTest::addColumn<double>("dbm"); // the library's own RSSI record, without the +CSQ step
    QTest::addColumn<quint32>("capabilities");
    const double none = unknownValue;
    const quint32 umtsLte = MM_MODEM_CAPABILITY_GSM_UMTS | MM_MODEM_CAPABILITY_LTE;
    const quint32 tds = MM_MODEM_CAPABILITY_TDS | MM_MODEM_CAPABILITY_GSM_UMTS;
    // The three radios have different values, so the result shows which one was read: -77 gives
    // (-77 + 113) / 2 = 18, -65 gives 24 and -101 gives 6.
    QTest::newRow("umts network: the umts value") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_UMTS) << -101.0 << -77.0 << -65.0 << 18 << -77.0 << umtsLte;
    QTest::newRow("lte network: the lte value") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_LTE) << -101.0 << -77.0 << -65.0 << 24 << -65.0 << umtsLte;
    QTest::newRow("gsm network: the gsm value") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_GSM) << -101.0 << -77.0 << -65.0 << 6 << -101.0 << umtsLte;
    // When the radio in use has no RSSI, one that is known stands in for it, here GSM: (-101 +
    // 113) / 2 = 6.
    QTest::newRow("umts network, only gsm known") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_UMTS) << -101.0 << none << none << 6 << -101.0 << umtsLte;
    // (-72 + 113) / 2 is 20.5 and goes up to 21, which read back is -113 + 2 * 21 = -71. A level
    // in 2 dB steps cannot hold -72, so the second record carries the dBm unrounded.
    QTest::newRow("even dBm: level 21 is -71, the record -72") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_UMTS) << none << -72.0 << none << 21 << -72.0 << umtsLte;
    QTest::newRow("no rssi anywhere") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_UMTS) << none << none << none << -1 << none << umtsLte;
    // A TD-SCDMA modem's level counts 1 dB steps from -116 dBm (0..91), as its readers take it.
    QTest::newRow("td-scdma modem: -72 dBm is level 44") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_UMTS) << none << -72.0 << none << 44 << -72.0 << tds;
    // -20 + 116 would be 96, so the level stops at 91. The dBm record is not clamped and keeps
    // -20.
    QTest::newRow("td-scdma modem: -20 dBm clamps to 91") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_UMTS) << none << -20.0 << none << 91 << -20.0 << tds;
    QTest::newRow("td-scdma modem: -130 dBm clamps to 0") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_UMTS) << none << -130.0 << none << 0 << -130.0 << tds;
}
// clang-format on

void tst_MmProfile::rssiFromTheRadioInUse()
{
    QFETCH(quint32, technologies);
    QFETCH(double, gsm);
    QFETCH(double, umts);
    QFETCH(double, lte);
    QFETCH(int, rssi);
    QFETCH(double, dbm);
    QFETCH(quint32, capabilities);
    ModemValues modem = umtsModem();
    modem.currentCapabilities = capabilities;
    modem.accessTechnologies = technologies;
    modem.gsm.rssi = gsm;
    modem.umts.rssi = umts;
    modem.lte.rssi = lte;
    // Set for the UMTS radio alone, so that the check at the end can tell whose error rate was
    // used. berLevel() turns 1 % into level 3.
    modem.umts.errorRate = 1.0;
    const QJsonObject p = buildProfile(modem, ReportModes(), true);
    // The records have to be absent, not filled with 99. There is nothing further to compare,
    // hence the early return.
    if (rssi < 0) {
        QVERIFY(!p.contains(QLatin1String("NetSrv_GetRowRSSI")));
        QVERIFY(!p.contains(QLatin1String("NetSrv_GetRssiDbm")));
        return;
    }
    QCOMPARE(entry(p, "NetSrv_GetRowRSSI").value(QLatin1String("rssi")).toInt(), rssi);
    QCOMPARE(entry(p, "NetSrv_GetRssiDbm"), QJsonObject({{"rssi", dbm}}));
    // The error rate of that same radio: only the umts one is known.
    const int ber = entry(p, "NetSrv_GetRowRSSI").value(QLatin1String("ber")).toInt();
    // Level 3 is expected when UMTS is in use and its RSSI is known. In the row where just the GSM
    // value is known, GSM supplies the RSSI, so its unknown error rate applies and gives 99,
    // although UMTS has a rate. The test for NaN separates these two cases.
    QCOMPARE(ber, technologies == MM_MODEM_ACCESS_TECHNOLOGY_UMTS && !std::isnan(umts) ? 3 : 99);
}

// clang-format off
void tst_MmProfile::registrationLocation_data()
{
    // A zero area code or cell stands for "not known". The cs and ps columns are the
    // circuit-switched and packet-switched registration records, which differ when LTE has both a
    // location area and a tracking area.
    QTest::addColumn<quint32>("technologies");
    QTest::addColumn<quint32>("lac");
    QTest::addColumn<quint32>("tac");
    QTest::addColumn<quint64>("ci");
    QTest::addColumn<QJsonObject>("cs");
    QTest::addColumn<QJsonObject>("ps");
    QTest::newRow("umts: the location area for both")
        << quint32(MM_MODEM_ACCESS_TECHNOLOGY_UMTS) << quint32(0x1A2B) << quint32(0) << quint64(0x01A3C5F7)
        << QJsonObject{{"mode", 2}, {"status", 1}, {"lac", "1A2B"}, {"ci", "01A3C5F7"}}
        << QJsonObject{{"mode", 2}, {"status", 1}, {"lac", "1A2B"}, {"ci", "01A3C5F7"}};
    // On E-UTRAN +CREG's <lac> is the tracking area code (27.007 7.2), as the AT route shows it.
    QTest::newRow("lte: the tracking area for both, no location area")
        << quint32(MM_MODEM_ACCESS_TECHNOLOGY_LTE) << quint32(0) << quint32(0x3E07) << quint64(0x1B4D207)
        << QJsonObject{{"mode", 2}, {"status", 1}, {"lac", "3E07"}, {"ci", "01B4D207"}}
        << QJsonObject{{"mode", 2}, {"status", 1}, {"lac", "3E07"}, {"ci", "01B4D207"}};
    // The one row in which the two records differ: the circuit-switched side takes the location
    // area 1A2B, the packet side the tracking area 3E07. The cell is the same for both.
    QTest::newRow("lte with a fallback's location area: that for circuit-switched")
        << quint32(MM_MODEM_ACCESS_TECHNOLOGY_LTE) << quint32(0x1A2B) << quint32(0x3E07) << quint64(0x1B4D207)
        << QJsonObject{{"mode", 2}, {"status", 1}, {"lac", "1A2B"}, {"ci", "01B4D207"}}
        << QJsonObject{{"mode", 2}, {"status", 1}, {"lac", "3E07"}, {"ci", "01B4D207"}};
    // The tracking area is missing, so the packet side falls back to the location area and does
    // not show 0000.
    QTest::newRow("lte, the tracking area not known yet: the location area for both")
        << quint32(MM_MODEM_ACCESS_TECHNOLOGY_LTE) << quint32(0x1A2B) << quint32(0) << quint64(0x1B4D207)
        << QJsonObject{{"mode", 2}, {"status", 1}, {"lac", "1A2B"}, {"ci", "01B4D207"}}
        << QJsonObject{{"mode", 2}, {"status", 1}, {"lac", "1A2B"}, {"ci", "01B4D207"}};
    // Standalone both rows are the 5GS registration's NR cell: the three-byte TAC, the 36-bit NCI.
    QTest::newRow("5g sa: the NR cell's tracking area and 36-bit cell for both")
        << quint32(MM_MODEM_ACCESS_TECHNOLOGY_5GNR) << quint32(0) << quint32(0xA1B2C3) << quint64(0xFF0123405ULL)
        << QJsonObject{{"mode", 2}, {"status", 1}, {"lac", "A1B2C3"}, {"ci", "FF0123405"}}
        << QJsonObject{{"mode", 2}, {"status", 1}, {"lac", "A1B2C3"}, {"ci", "FF0123405"}};
    // On NR the widths change to six and nine digits: 0xA1B2 becomes 00A1B2 and 0x12345678 becomes
    // 012345678. With the LTE widths the zeros would be lost. The location area is filled in to
    // show that, unlike on LTE, it does not reach the circuit-switched record.
    QTest::newRow("5g sa: leading zeros to three bytes and 36 bits, a location area ignored")
        << quint32(MM_MODEM_ACCESS_TECHNOLOGY_5GNR) << quint32(0x1A2B) << quint32(0xA1B2) << quint64(0x12345678ULL)
        << QJsonObject{{"mode", 2}, {"status", 1}, {"lac", "00A1B2"}, {"ci", "012345678"}}
        << QJsonObject{{"mode", 2}, {"status", 1}, {"lac", "00A1B2"}, {"ci", "012345678"}};
    // Zeros leave the lac and ci fields out altogether; the mode and the status remain, as the
    // registration itself is known.
    QTest::newRow("nothing known yet")
        << quint32(MM_MODEM_ACCESS_TECHNOLOGY_UMTS) << quint32(0) << quint32(0) << quint64(0)
        << QJsonObject{{"mode", 2}, {"status", 1}} << QJsonObject{{"mode", 2}, {"status", 1}};
}
// clang-format on

void tst_MmProfile::registrationLocation()
{
    QFETCH(quint32, technologies);
    QFETCH(quint32, lac);
    QFETCH(quint32, tac);
    QFETCH(quint64, ci);
    QFETCH(QJsonObject, cs);
    QFETCH(QJsonObject, ps);
    ModemValues modem = umtsModem();
    modem.accessTechnologies = technologies;
    modem.locationAreaCode = lac;
    modem.trackingAreaCode = tac;
    modem.cellId = ci;
    const QJsonObject p = buildProfile(modem, ReportModes(), true);
    QCOMPARE(entry(p, "NetSrv_GetCSRegState"), cs);
    QCOMPARE(entry(p, "NetSrv_GetPSRegState"), ps);
}

// clang-format off
void tst_MmProfile::hostSection_data()
{
    // The rows fix the order in which the APN is chosen: that of a connected bearer first, then,
    // on LTE or 5G, that of the initial EPS bearer, then that of the first defined context. If
    // none applies, the record has neither apn nor profileName.
    QTest::addColumn<quint32>("technologies");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("profileName");
    QTest::addColumn<QString>("initialEpsApn");
    QTest::addColumn<QString>("firstProfileApn");
    QTest::addColumn<QJsonObject>("host");
    const quint32 lte = MM_MODEM_ACCESS_TECHNOLOGY_LTE;
    const QString attach = QStringLiteral("attach.meridian.example");
    const QString context = QStringLiteral("context.meridian.example");
    const QJsonObject lteHost{{"networkName", "Meridian Mobile"}, {"networkType", "LTE"}, {"lte", true}};
    // Takes the host object by value, so lteHost itself stays as it is for the other rows. The APN
    // goes into both fields because it also serves as the profile's name when there is no other.
    const auto with = [](QJsonObject host, const QString &apn) {
        host.insert(QStringLiteral("apn"), apn);
        host.insert(QStringLiteral("profileName"), apn);
        return host;
    };
    QTest::newRow("not connected, nothing defined") << lte << false << QString() << QString() << QString() << lteHost;
    QTest::newRow("connected, bearer without a profile name: its APN names it")
        << lte << true << QString() << QString() << QString() << with(lteHost, QStringLiteral("lte.meridian.example"));
    QTest::newRow("connected, bearer with a profile name")
        << lte << true << QStringLiteral("Meridian LTE") << QString() << QString()
        << QJsonObject{{"networkName", "Meridian Mobile"}, {"networkType", "LTE"}, {"lte", true},
                       {"profileName", "Meridian LTE"}, {"apn", "lte.meridian.example"}};
    QTest::newRow("connected: the bearer's APN before the others")
        << lte << true << QString() << attach << context << with(lteHost, QStringLiteral("lte.meridian.example"));
    QTest::newRow("not connected on LTE: the initial EPS bearer's APN before the contexts")
        << lte << false << QString() << attach << context << with(lteHost, attach);
    // The lte flag is false here, yet the initial EPS bearer's APN is used. The choice can
    // therefore not rest on that flag.
    QTest::newRow("not connected on 5G SA: the initial EPS bearer's APN")
        << quint32(MM_MODEM_ACCESS_TECHNOLOGY_5GNR) << false << QString() << attach << QString()
        << with(QJsonObject{{"networkName", "Meridian Mobile"}, {"networkType", "5G SA"}, {"lte", false}}, attach);
    QTest::newRow("not connected on LTE, no initial settings: the first defined context's")
        << lte << false << QString() << QString() << context << with(lteHost, context);
    // The initial EPS APN is known but has to be passed over on UMTS, although it comes before the
    // contexts on LTE.
    QTest::newRow("not connected on UMTS: no EPS attach, the first defined context's")
        << quint32(MM_MODEM_ACCESS_TECHNOLOGY_UMTS) << false << QString() << attach << context
        << with(QJsonObject{{"networkName", "Meridian Mobile"}, {"networkType", "UMTS"}, {"lte", false}}, context);
}
// clang-format on

void tst_MmProfile::hostSection()
{
    QFETCH(quint32, technologies);
    QFETCH(bool, connected);
    QFETCH(QString, profileName);
    QFETCH(QString, initialEpsApn);
    QFETCH(QString, firstProfileApn);
    QFETCH(QJsonObject, host);
    ModemValues modem = umtsModem();
    modem.accessTechnologies = technologies;
    modem.hasConnectedBearer = connected;
    // Filled in for the unconnected rows too, as are the address and the DNS servers below. There
    // hasConnectedBearer alone has to keep them out of the profile.
    modem.apn = QStringLiteral("lte.meridian.example");
    modem.bearerProfileName = profileName;
    modem.initialEpsApn = initialEpsApn;
    modem.firstProfileApn = firstProfileApn;
    modem.ipAddress = QStringLiteral("10.71.203.14");
    modem.dns = QStringList{QStringLiteral("10.71.0.2"), QStringLiteral("10.71.0.3")};
    const QJsonObject p = buildProfile(modem, ReportModes(), true);
    QCOMPARE(entry(p, "host"), host);
    QCOMPARE(p.contains(QLatin1String("NetSrv_GetIPAddress")), connected);
    if (connected) {
        QCOMPARE(entry(p, "NetSrv_GetIPAddress"), QJsonObject({{"address", "10.71.203.14"}}));
        // The modem has two servers; the record holds the first.
        QCOMPARE(entry(p, "NetSrv_GetDNS"), QJsonObject({{"address", "10.71.0.2"}}));
    }
}

void tst_MmProfile::reportModesAndReadiness()
{
    // The two modes differ so that a mix-up of them shows: the first belongs to the
    // circuit-switched record, the second to the packet-switched one. Not being ready takes away
    // the device status, while the registration records are still read below.
    const QJsonObject p = buildProfile(umtsModem(), ReportModes{0, 1}, false);
    QVERIFY(!p.contains(QLatin1String("DevSrv_GetDevStatus")));
    QCOMPARE(entry(p, "NetSrv_GetCSRegState").value(QLatin1String("mode")).toInt(), 0);
    QCOMPARE(entry(p, "NetSrv_GetPSRegState").value(QLatin1String("mode")).toInt(), 1);
}

// clang-format off
void tst_MmProfile::fiveGAndSinr_data()
{
    QTest::addColumn<quint32>("technologies");
    QTest::addColumn<ModemChange>("change");
    QTest::addColumn<QJsonObject>("lteSinr");
    QTest::addColumn<QJsonObject>("nrSignal");
    QTest::addColumn<QJsonObject>("nrRegistration");
    QTest::addColumn<int>("act");
    const quint32 lte = MM_MODEM_ACCESS_TECHNOLOGY_LTE;
    const quint32 nr = MM_MODEM_ACCESS_TECHNOLOGY_5GNR;
    // An LTE anchor and an NR leg, as Modem.Signal gives them, in a cell whose identity is
    // 36 bits wide and a 24-bit tracking area.
    const auto both = [](ModemValues &m) {
        // SINR 13.6 dB is 13.5 on its half-dB grid; SS-RSRQ -10.5 stays, not rounded away.
        m.lte.rsrp = -95.4; m.lte.rsrq = -12.0; m.lte.snr = 13.6;
        // 18.2 lies off the half-dB grid and is expected as 18, just as 13.6 becomes 13.5.
        m.nr5g.rsrp = -87.0; m.nr5g.rsrq = -10.5; m.nr5g.snr = 18.2;
        m.locationAreaCode = 0; m.trackingAreaCode = 0xA1B2C3; m.cellId = 0xFF0123405ULL;
    };
    // The location is filled in, but with NSA it belongs to the LTE anchor. That is why the NR
    // registration is expected to be absent even though a tracking area and a cell are there.
    QTest::newRow("lte with nr (nsa): both legs' values, no nr registration")
        << (lte | nr) << ModemChange(both)
        << QJsonObject{{"sinr", 13.5}} << QJsonObject{{"rsrp", -87}, {"rsrq", -10.5}, {"sinr", 18}} << QJsonObject() << 13;
    // The LTE SINR is still expected without the LTE bit: the measured values decide about the
    // signal records, the technology about the registration record. Here tac and nci are plain
    // numbers, not hexadecimal text as in the other two registration records.
    QTest::newRow("nr alone (sa): the nr registration and cell")
        << nr << ModemChange(both)
        << QJsonObject{{"sinr", 13.5}} << QJsonObject{{"rsrp", -87}, {"rsrq", -10.5}, {"sinr", 18}}
        << QJsonObject{{"status", 1}, {"tac", 0xA1B2C3}, {"nci", 0xFF0123405LL}} << 11;
    // The area and the cell keep their values in the struct; hasLocation alone has to keep them
    // out. The change runs both() first and then alters one thing, as the rows below do too.
    QTest::newRow("sa, no location yet: the status alone")
        << nr << ModemChange([both](ModemValues &m) { both(m); m.hasLocation = false; })
        << QJsonObject{{"sinr", 13.5}} << QJsonObject{{"rsrp", -87}, {"rsrq", -10.5}, {"sinr", 18}}
        << QJsonObject{{"status", 1}} << 11;
    QTest::newRow("sa, roaming") << nr << ModemChange([both](ModemValues &m) {
            both(m); m.registrationState = MM_MODEM_3GPP_REGISTRATION_STATE_ROAMING; })
        << QJsonObject{{"sinr", 13.5}} << QJsonObject{{"rsrp", -87}, {"rsrq", -10.5}, {"sinr", 18}}
        << QJsonObject{{"status", 5}, {"tac", 0xA1B2C3}, {"nci", 0xFF0123405LL}} << 11;
    // These are the smallest values that no longer fit: 1 << 36 needs 37 bits and 1 << 24 needs
    // 25. They are left out, not cut to size, since a shortened number would name another cell or
    // area.
    QTest::newRow("sa, a cell wider than 36 bits and an area wider than 24: neither")
        << nr << ModemChange([both](ModemValues &m) { both(m); m.cellId = quint64(1) << 36; m.trackingAreaCode = 1u << 24; })
        << QJsonObject{{"sinr", 13.5}} << QJsonObject{{"rsrp", -87}, {"rsrq", -10.5}, {"sinr", 18}}
        << QJsonObject{{"status", 1}} << 11;
    // An infinite SNR takes away the LTE SINR record, whose one field it would have been. The huge
    // RSRP costs the NR record just that field; RSRQ and SINR stay.
    QTest::newRow("values no field holds (infinite, huge) are unknown")
        << (lte | nr) << ModemChange([both](ModemValues &m) {
            both(m); m.lte.snr = std::numeric_limits<double>::infinity(); m.nr5g.rsrp = 1e9; })
        << QJsonObject() << QJsonObject{{"rsrq", -10.5}, {"sinr", 18}} << QJsonObject() << 13;
    QTest::newRow("nr leg with its rsrp only")
        << (lte | nr) << ModemChange([both](ModemValues &m) {
            both(m); m.nr5g.rsrq = unknownValue; m.nr5g.snr = unknownValue; })
        << QJsonObject{{"sinr", 13.5}} << QJsonObject{{"rsrp", -87}} << QJsonObject() << 13;
    // A fresh SignalValues has its values unknown, which removes the NR leg that both() had put
    // in.
    QTest::newRow("lte alone, no snr: neither sinr nor nr")
        << lte << ModemChange([both](ModemValues &m) {
            both(m); m.lte.snr = unknownValue; m.nr5g = SignalValues(); })
        << QJsonObject() << QJsonObject() << QJsonObject() << 7;
    QTest::newRow("umts: no nr registration") << quint32(MM_MODEM_ACCESS_TECHNOLOGY_UMTS) << ModemChange([](ModemValues &) {})
        << QJsonObject() << QJsonObject() << QJsonObject() << 2;
}
// clang-format on

void tst_MmProfile::fiveGAndSinr()
{
    QFETCH(quint32, technologies);
    QFETCH(ModemChange, change);
    QFETCH(QJsonObject, lteSinr);
    QFETCH(QJsonObject, nrSignal);
    QFETCH(QJsonObject, nrRegistration);
    QFETCH(int, act);
    ModemValues modem = umtsModem();
    modem.accessTechnologies = technologies;
    // Runs after the technology is set, so a row's function has the last word on the modem's
    // values.
    change(modem);
    const QJsonObject p = buildProfile(modem, ReportModes(), true);
    // An empty object in the table: the function is absent.
    QCOMPARE(p.contains(QLatin1String("NetSrv_GetLteSinr")), !lteSinr.isEmpty());
    QCOMPARE(entry(p, "NetSrv_GetLteSinr"), lteSinr);
    QCOMPARE(p.contains(QLatin1String("NetSrv_GetNrSignalQuality")), !nrSignal.isEmpty());
    QCOMPARE(entry(p, "NetSrv_GetNrSignalQuality"), nrSignal);
    QCOMPARE(p.contains(QLatin1String("NetSrv_GetNrRegState")), !nrRegistration.isEmpty());
    QCOMPARE(entry(p, "NetSrv_GetNrRegState"), nrRegistration);
    QCOMPARE(entry(p, "NetSrv_GetCurPlmn").value(QLatin1String("act")).toInt(), act);
}

// clang-format off
void tst_MmProfile::readiness_data()
{
    // isReady() judges two things: the facts about the set-up, and the modem's values. A row
    // starts from a state that is ready and changes one or the other, so the result can be traced
    // to that change.
    QTest::addColumn<ReadinessFacts>("facts");
    QTest::addColumn<ModemChange>("change");
    QTest::addColumn<bool>("ready");
    // An enabled modem with a Signal and a Location interface whose set-ups answered.
    ReadinessFacts base;
    base.enabled = true;
    base.signalAwaited = true;
    base.locationAwaited = true;
    // The lambda copies base at this point, so base has to be complete before it. Every call then
    // works on a fresh copy, and an edit for one row does not reach the next.
    const auto with = [base](auto edit) { ReadinessFacts f = base; edit(f); return f; };
    const ModemChange same = [](ModemValues &) {};
    QTest::newRow("everything there") << base << same << true;
    QTest::newRow("disabled") << with([](ReadinessFacts &f) { f.enabled = false; }) << same << false;
    QTest::newRow("disabled, though ready before")
        << with([](ReadinessFacts &f) { f.enabled = false; f.wasReady = true; }) << same << false;
    QTest::newRow("a fetch or set-up has not answered")
        << with([](ReadinessFacts &f) { f.loading = true; }) << same << false;
    // The settle time ends the wait for values that may never come, not the wait for an answer
    // that is still due.
    QTest::newRow("still loading after the settle time")
        << with([](ReadinessFacts &f) { f.loading = true; f.settled = true; }) << same << false;
    // Both reasons to wait apply, a load under way and no signal values, and still the modem stays
    // ready. Without this, a reload would make a working modem look unready for a while.
    QTest::newRow("ready before: a reload keeps it ready")
        << with([](ReadinessFacts &f) { f.loading = true; f.wasReady = true; })
        << ModemChange([](ModemValues &m) { m.hasSignal = false; }) << true;
    QTest::newRow("no signal values yet")
        << base << ModemChange([](ModemValues &m) { m.hasSignal = false; }) << false;
    QTest::newRow("no signal values, settled")
        << with([](ReadinessFacts &f) { f.settled = true; })
        << ModemChange([](ModemValues &m) { m.hasSignal = false; }) << true;
    // With the set-up refused no values will come. Waiting for them would hold the modem back
    // until the settle time for nothing.
    QTest::newRow("no signal values, set-up refused: not waited for")
        << with([](ReadinessFacts &f) { f.signalAwaited = false; })
        << ModemChange([](ModemValues &m) { m.hasSignal = false; }) << true;
    QTest::newRow("no location yet")
        << base << ModemChange([](ModemValues &m) { m.hasLocation = false; }) << false;
    QTest::newRow("no location, location set-up refused")
        << with([](ReadinessFacts &f) { f.locationAwaited = false; })
        << ModemChange([](ModemValues &m) { m.hasLocation = false; }) << true;
    QTest::newRow("registration unknown")
        << base << ModemChange([](ModemValues &m) { m.registrationState = MM_MODEM_3GPP_REGISTRATION_STATE_UNKNOWN; })
        << false;
    QTest::newRow("registration unknown, no 3gpp interface")
        << base << ModemChange([](ModemValues &m) {
               m.has3gpp = false;
               m.registrationState = MM_MODEM_3GPP_REGISTRATION_STATE_UNKNOWN;
           }) << true;
    QTest::newRow("registered without the operator's name")
        << base << ModemChange([](ModemValues &m) { m.operatorName.clear(); }) << false;
    QTest::newRow("roaming without the operator's name")
        << base << ModemChange([](ModemValues &m) {
               m.registrationState = MM_MODEM_3GPP_REGISTRATION_STATE_ROAMING;
               m.operatorName.clear();
           }) << false;
    // The operator's name is waited for when the modem is registered, at home or roaming. A
    // searching modem has no operator yet and must not be held up by the empty name.
    QTest::newRow("searching: no operator to wait for")
        << base << ModemChange([](ModemValues &m) {
               m.registrationState = MM_MODEM_3GPP_REGISTRATION_STATE_SEARCHING;
               m.operatorName.clear();
           }) << true;
    QTest::newRow("registered without the operator's name, settled")
        << with([](ReadinessFacts &f) { f.settled = true; })
        << ModemChange([](ModemValues &m) { m.operatorName.clear(); }) << true;
}
// clang-format on

void tst_MmProfile::readiness()
{
    QFETCH(ReadinessFacts, facts);
    QFETCH(ModemChange, change);
    QFETCH(bool, ready);
    ModemValues modem = umtsModem();
    change(modem);
    // Together the rows fix the order of the checks: a disabled modem is not ready; one that was
    // ready stays so; a load under way means not ready; the settle time then ends the waiting; and
    // after that the signal, location, registration and operator name are looked at. Swapping two
    // of these steps can break a row that combines them.
    QCOMPARE(isReady(facts, modem), ready);
}

// No window is opened, so a QCoreApplication is enough and no display is needed. The definitions
// after this line still belong to the test, because the class above declares them.
QTEST_GUILESS_MAIN(tst_MmProfile)
#include "tst_mmprofile.moc"

// clang-format off
void tst_MmProfile::routesShowTheSameValue_data()
{
    // One physical value, reported by the modem: as a 27.007 +CESQ index to the AT route, and
    // as ModemManager gives it (its own +CESQ conversion, or a QMI or MBIM modem's dB) to this
    // one. Each index stands for the interval [a, a + step) of TS 25.133, 36.133 and 38.133.
    QTest::addColumn<quint32>("technologies");
    // The reply's fields are, in order, rxlev, ber, RSCP, Ec/No, RSRQ and RSRP, and with 5G also
    // SS-RSRQ, SS-RSRP and SS-SINR. 99 and 255 mean "not known". The reported column has to give
    // the lower end of the interval the index stands for: RSRQ 22 is -20 + 22 / 2 = -9 dB, RSRP 47
    // is -141 + 47 = -94 dBm.
    QTest::addColumn<QByteArray>("cesq");
    QTest::addColumn<ModemChange>("reported");
    QTest::addColumn<ShownValues>("shown");
    using Schema::ValueId;
    const quint32 lte = MM_MODEM_ACCESS_TECHNOLOGY_LTE;
    const quint32 umts = MM_MODEM_ACCESS_TECHNOLOGY_UMTS;
    const quint32 nr = MM_MODEM_ACCESS_TECHNOLOGY_5GNR;
    QTest::newRow("LTE RSRQ 22: [-9, -8.5) dB, RSRP 47: [-94, -93) dBm")
        << lte << QByteArray("+CESQ: 99,99,255,255,22,47")
        << ModemChange([](ModemValues &m) { m.lte.rsrq = -9.0; m.lte.rsrp = -94.0; })
        << ShownValues{{ValueId::LteRsrq, "-9"}, {ValueId::LteRsrp, "-94"}};
    // Half-dB into the whole-dB record: the whole-unit rule on both, the interval's upper end.
    QTest::newRow("LTE RSRQ 25: [-7.5, -7) dB is -7 in the whole-dB record")
        << lte << QByteArray("+CESQ: 99,99,255,255,25,47")
        << ModemChange([](ModemValues &m) { m.lte.rsrq = -7.5; m.lte.rsrp = -94.0; })
        << ShownValues{{ValueId::LteRsrq, "-7"}, {ValueId::LteRsrp, "-94"}};
    // -20 + 1 / 2 is -19.5, which becomes -19: a half goes up, towards the interval's upper end.
    // Rounding halves away from zero, as std::round does, would give -20.
    QTest::newRow("LTE RSRQ 1: [-19.5, -19) dB is -19")
        << lte << QByteArray("+CESQ: 99,99,255,255,1,1")
        << ModemChange([](ModemValues &m) { m.lte.rsrq = -19.5; m.lte.rsrp = -140.0; })
        << ShownValues{{ValueId::LteRsrq, "-19"}, {ValueId::LteRsrp, "-140"}};
    // Ec/No counts from -24.5 dB in half steps, so 36 is -24.5 + 18 = -6.5, shown as -6. RSCP
    // counts from -121 dBm in whole steps: -121 + 34 = -87.
    QTest::newRow("UMTS Ec/No 36: [-6.5, -6) dB is -6, RSCP 34: [-87, -86) dBm")
        << umts << QByteArray("+CESQ: 99,99,34,36,255,255")
        << ModemChange([](ModemValues &m) { m.umts.rscp = -87.0; m.umts.ecio = -6.5; })
        << ShownValues{{ValueId::Rscp, "-87"}, {ValueId::EcIo, "-6"}};
    // The next index, -24.5 + 18.5 = -6, shows the same -6 as the row before. Two neighbouring
    // half-dB steps share one whole-dB value.
    QTest::newRow("UMTS Ec/No 37: [-6, -5.5) dB is -6")
        << umts << QByteArray("+CESQ: 99,99,34,37,255,255")
        << ModemChange([](ModemValues &m) { m.umts.rscp = -87.0; m.umts.ecio = -6.0; })
        << ShownValues{{ValueId::Rscp, "-87"}, {ValueId::EcIo, "-6"}};
    // The library's own records keep the half dB.
    QTest::newRow("5G NSA SS-RSRQ 50: [-18.5, -18) dB, SS-SINR 80: [16.5, 17) dB, SS-RSRP 63: -94 dBm")
        << (lte | nr) << QByteArray("+CESQ: 99,99,255,255,22,47,50,63,80")
        << ModemChange([](ModemValues &m) {
               m.lte.rsrq = -9.0; m.lte.rsrp = -94.0; m.nr5g.rsrq = -18.5; m.nr5g.rsrp = -94.0; m.nr5g.snr = 16.5; })
        << ShownValues{{ValueId::NrRsrq, "-18.5"}, {ValueId::NrSinr, "16.5"}, {ValueId::NrRsrp, "-94"},
                       {ValueId::LteRsrq, "-9"}};
    // Index 1 is the first with a lower end: -43.5 + 0.5 = -43.0 for SS-RSRQ, -23.5 + 0.5 = -23.0
    // for SS-SINR and -157 + 1 = -156 for SS-RSRP. The half-dB values are shown with a decimal
    // even when it is zero.
    QTest::newRow("5G SA, the lowest steps: SS-RSRQ -43.0, SS-SINR -23.0 dB, SS-RSRP -156 dBm")
        << nr << QByteArray("+CESQ: 99,99,255,255,255,255,1,1,1")
        << ModemChange([](ModemValues &m) { m.nr5g.rsrq = -43.0; m.nr5g.rsrp = -156.0; m.nr5g.snr = -23.0; })
        << ShownValues{{ValueId::NrRsrq, "-43.0"}, {ValueId::NrSinr, "-23.0"}, {ValueId::NrRsrp, "-156"}};
    QTest::newRow("5G NSA SS-SINR 81: [17, 17.5) dB, SS-RSRQ 51: [-18, -17.5) dB")
        << (lte | nr) << QByteArray("+CESQ: 99,99,255,255,22,47,51,63,81")
        << ModemChange([](ModemValues &m) {
               m.lte.rsrq = -9.0; m.lte.rsrp = -94.0; m.nr5g.rsrq = -18.0; m.nr5g.rsrp = -94.0; m.nr5g.snr = 17.0; })
        << ShownValues{{ValueId::NrRsrq, "-18.0"}, {ValueId::NrSinr, "17.0"}};
}
// clang-format on

void tst_MmProfile::routesShowTheSameValue()
{
    QFETCH(quint32, technologies);
    QFETCH(QByteArray, cesq);
    QFETCH(ModemChange, reported);
    QFETCH(ShownValues, shown);
    At::ModemState at;
    At::Cesq reply;
    // The reply is used after the parser has accepted it; otherwise the comparison below would run
    // on values that were not read.
    QVERIFY2(At::parseCesq(cesq, &reply), cesq.constData());
    at.cesq = reply;
    const QJsonObject atProfile = At::buildProfile(at);

    // Starts from an empty modem and not from umtsModem(), whose RSCP and Ec/Io would otherwise
    // stand beside the values of an LTE or 5G row.
    ModemValues mm;
    mm.accessTechnologies = technologies;
    reported(mm);
    // The rows' functions set values but not this flag, and without it buildProfile() leaves the
    // signal records out.
    mm.hasSignal = true;
    const QJsonObject mmProfile = buildProfile(mm, ReportModes(), true);

    for (const auto &[id, text] : shown) {
        // The schema row names the record and the field, so the same place is read in both
        // profiles. A difference in where the routes store a value therefore fails as well.
        const Schema::ValueRow &row = Schema::row(id);
        const QJsonValue atValue = atProfile.value(QLatin1String(row.key)).toObject().value(QLatin1String(row.field));
        const QJsonValue mmValue = mmProfile.value(QLatin1String(row.key)).toObject().value(QLatin1String(row.field));
        QVERIFY2(atValue.isDouble() && mmValue.isDouble(), row.key);
        QCOMPARE(mmValue.toDouble(), atValue.toDouble());
        // As the window, the signal view and the CSV show it: through the record's units.
        const auto display = [&row](double value) {
            // The value goes into the record's units and back before it is formatted, so the text
            // shows what the record can hold: -7.5 would lose its half in a whole-dB record, while
            // -18.5 keeps it in a half-dB one.
            return Schema::formatValue(row, Schema::fromRecord(row, Schema::toRecord(row, value)));
        };
        // Each route is held against the expected text, not just against the other: two routes
        // with the same mistake would agree with each other.
        QCOMPARE(display(atValue.toDouble()), text);
        QCOMPARE(display(mmValue.toDouble()), text);
    }
}
