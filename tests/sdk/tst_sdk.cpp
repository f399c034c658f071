// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The device service library over its simulated modem: profiles, outputs, call log, events.

#include <ZemoSdk.h>
#include <ZemoSimulator.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The fill for untouched memory. A byte that the library sets to this very value looks unwritten,
// so outputs used with the buffer should contain other bytes.
const unsigned char kCanary = 0xA5;
// Must be larger than the farthest byte a test lets the library write, with room behind it to show
// an overrun. Nothing checks this at run time; the service centre case with 61 units, for example,
// needs 122 bytes.
const int kBufferSize = 600;

// Takes the place of a caller's record. As it starts out filled with the canary and is larger than
// the record, a test can prove two things: that a failing call wrote nothing and that a successful
// one stayed within its bounds.
struct Buffer
{
    // The alignment lets records with 64-bit members, such as the NR cell identity, lie at offset
    // 0.
    alignas(8) unsigned char bytes[kBufferSize];
    Buffer() { std::memset(bytes, kCanary, sizeof bytes); }
    // The first index in [from, to) that differs from the canary, or -1.
    int firstWritten(int from = 0, int to = kBufferSize) const
    {
        // The upper bound is excluded, so an empty range gives -1. Starting at sizeof(record) asks
        // whether anything behind the record was touched.
        for (int i = from; i < to; ++i) {
            if (bytes[i] != kCanary)
                return i;
        }
        return -1;
    }
    // Views the bytes from the offset on as T, without a check of size or alignment. Offsets must
    // suit the type: 4 for a second int, 8 for the network record behind the mode.
    template <typename T>
    T *as(int offset = 0)
    {
        return reinterpret_cast<T *>(bytes + offset);
    }
};

// Gives an empty object when the text is not valid JSON or not an object. A slip in a literal
// therefore shows up as an entry without outputs, not as a parse error.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// One device function called on a canary buffer; for text outputs, where the field lies.
struct Probe
{
    // The profile key, optionally followed by a space and a word that tells apart two probes of
    // one function. The whole text serves as the row name; keyOf() gives the key alone.
    const char *key;
    // Needs at least one output that changes a byte of the buffer, because
    // failingResultStillWrites() looks for just that.
    const char *outputs; // a valid entry without "result"
    // A plain function pointer, so the lambdas in the table must not capture anything. The
    // arguments of the call are fixed inside them.
    ZEMO_RESULT (*call)(Buffer &);
    // Null for functions without a text output; textLongerThanFieldIsCut() skips those, and the
    // offset and size are then unused.
    const char *textField;
    // Counted from the start of the buffer, not of the record. GetCurPlmn keeps its mode at 0 and
    // its record at 8, so its offsets have 8 added.
    int textOffset;
    // The most bytes the library may write to the field. GetIPAddress is told 64 and keeps to it,
    // while GetDNS is told 1000 and must still stop at ZEMO_ADDRESS_BUFFER_SIZE.
    int textSize;
    // Usually an empty object. The registration states need mode 2 here, since location texts are
    // not written in mode 0.
    const char *textBase; // other fields the text needs to be written
};

ZEMO_RESULT callImei(Buffer &b)
{
    return ZEMO_DevSrv_GetImeiInfo(b.as<char>());
}

// Drives three table tests and the completeness check of the shipped profile, so a function added
// here is covered by all four. Functions with several texts have one probe for each text.
const Probe kProbes[] = {
    {"DevSrv_GetDevStatus", R"({"status": 3})", [](Buffer &b) { return ZEMO_DevSrv_GetDevStatus(b.as<int>()); },
     nullptr, 0, 0, "{}"},
    {"DevSrv_GetProductType", R"({"type": 1})", [](Buffer &b) { return ZEMO_DevSrv_GetProductType(b.as<int>()); },
     nullptr, 0, 0, "{}"},
    {"DevSrv_GetCustomizeName", R"({"name": "c"})",
     [](Buffer &b) { return ZEMO_DevSrv_GetCustomizeName(b.as<char>()); }, "name", 0, ZEMO_CUSTOMIZE_NAME_SIZE, "{}"},
    {"DevSrv_GetFirmwareVersion firmware", R"({"firmware": "f"})",
     [](Buffer &b) { return ZEMO_DevSrv_GetFirmwareVersion(b.as<ZEMO_FIRMWARE_INFO>()); }, "firmware",
     offsetof(ZEMO_FIRMWARE_INFO, szFirmwareVersion), sizeof(ZEMO_FIRMWARE_INFO::szFirmwareVersion), "{}"},
    {"DevSrv_GetFirmwareVersion hardware", R"({"hardware": "h"})",
     [](Buffer &b) { return ZEMO_DevSrv_GetFirmwareVersion(b.as<ZEMO_FIRMWARE_INFO>()); }, "hardware",
     offsetof(ZEMO_FIRMWARE_INFO, szHardwareVersion), sizeof(ZEMO_FIRMWARE_INFO::szHardwareVersion), "{}"},
    {"DevSrv_GetImeiInfo", R"({"imei": "1"})", callImei, "imei", 0, ZEMO_SHORT_TEXT_SIZE, "{}"},
    {"DevSrv_GetSN", R"({"sn": "s"})", [](Buffer &b) { return ZEMO_DevSrv_GetSN(b.as<char>()); }, "sn", 0,
     ZEMO_SHORT_TEXT_SIZE, "{}"},
    {"DevSrv_GetDeviceName", R"({"name": "d"})", [](Buffer &b) { return ZEMO_DevSrv_GetDeviceName(b.as<char>()); },
     "name", 0, ZEMO_SHORT_TEXT_SIZE, "{}"},
    {"DevSrv_GetESN esn", R"({"esn": "e"})", [](Buffer &b) { return ZEMO_DevSrv_GetESN(b.as<ZEMO_ESN_INFO>()); }, "esn",
     offsetof(ZEMO_ESN_INFO, szEsn), sizeof(ZEMO_ESN_INFO::szEsn), "{}"},
    {"DevSrv_GetESN meid", R"({"meid": "m"})", [](Buffer &b) { return ZEMO_DevSrv_GetESN(b.as<ZEMO_ESN_INFO>()); },
     "meid", offsetof(ZEMO_ESN_INFO, szMeid), sizeof(ZEMO_ESN_INFO::szMeid), "{}"},
    {"DevSrv_GetPortInfo", R"({"port": 5, "text": "t"})",
     [](Buffer &b) { return ZEMO_DevSrv_GetPortInfo(ZEMO_PORT_APPLICATION, b.as<ZEMO_PORT_INFO>()); }, "text",
     offsetof(ZEMO_PORT_INFO, szPort), sizeof(ZEMO_PORT_INFO::szPort), "{}"},
    {"DevSrv_GetVoltage", R"({"voltage": 1})", [](Buffer &b) { return ZEMO_DevSrv_GetVoltage(b.as<unsigned int>()); },
     nullptr, 0, 0, "{}"},
    {"DevSrv_GetNumberOfCarrier", R"({"carriers": 1})",
     [](Buffer &b) { return ZEMO_DevSrv_GetNumberOfCarrier(b.as<ZEMO_ULONG>()); }, nullptr, 0, 0, "{}"},
    {"DevSrv_GetPinStatus", R"({"state": 1})",
     [](Buffer &b) { return ZEMO_DevSrv_GetPinStatus(0, b.as<int>(), b.as<char>(4), b.as<char>(5), b.as<char>(6)); },
     nullptr, 0, 0, "{}"},
    {"DevSrv_GetSimStatus", R"({"state": 1})", [](Buffer &b) { return ZEMO_DevSrv_GetSimStatus(b.as<int>()); }, nullptr,
     0, 0, "{}"},
    {"DevSrv_GetImsiInfo", R"({"imsi": "i"})", [](Buffer &b) { return ZEMO_DevSrv_GetImsiInfo(b.as<char>()); }, "imsi",
     0, ZEMO_SHORT_TEXT_SIZE, "{}"},
    {"DevSrv_GetUserNumMemAbility", R"({"values": [1, 2, 3, 4, 5]})",
     [](Buffer &b) {
         // Five separate pointers are laid out side by side at steps of 4 bytes, so each output
         // has its own place in the one buffer.
         return ZEMO_DevSrv_GetUserNumMemAbility(b.as<int>(0), b.as<int>(4), b.as<int>(8), b.as<int>(12),
                                                 b.as<int>(16));
     },
     nullptr, 0, 0, "{}"},
    {"DevSrv_ReadUserNumItem", R"({"number": "n"})",
     [](Buffer &b) { return ZEMO_DevSrv_ReadUserNumItem(1, b.as<ZEMO_USER_NUM_ITEM>()); }, "number",
     offsetof(ZEMO_USER_NUM_ITEM, szNumber), sizeof(ZEMO_USER_NUM_ITEM::szNumber), "{}"},
    {"NetSrv_GetPrlVer", R"({"prl": "p"})", [](Buffer &b) { return ZEMO_NetSrv_GetPrlVer(b.as<char>()); }, "prl", 0,
     ZEMO_PRL_TEXT_SIZE, "{}"},
    {"NetSrv_GetRowRSSI", R"({"rssi": 1, "ber": 2})",
     [](Buffer &b) { return ZEMO_NetSrv_GetRowRSSI(b.as<ZEMO_RSSI_INFO>()); }, nullptr, 0, 0, "{}"},
    {"NetSrv_GetSignalQuality", R"({"rscp": 1, "ecio": 2})",
     [](Buffer &b) { return ZEMO_NetSrv_GetSignalQuality(b.as<ZEMO_SIGNAL_QUALITY>()); }, nullptr, 0, 0, "{}"},
    {"NetSrv_GetLteSignalQuality", R"({"rsrp": 1, "rsrq": 2})",
     [](Buffer &b) { return ZEMO_NetSrv_GetLteSignalQuality(b.as<ZEMO_LTE_SIGNAL_QUALITY>()); }, nullptr, 0, 0, "{}"},
    {"NetSrv_GetLteScInfo", R"({"pci": 1})",
     [](Buffer &b) { return ZEMO_NetSrv_GetLteScInfo(b.as<ZEMO_LTE_SC_INFO>()); }, nullptr, 0, 0, "{}"},
    {"NetSrv_GetLteSinr", R"({"sinr": 1})", [](Buffer &b) { return ZEMO_NetSrv_GetLteSinr(b.as<int16_t>()); }, nullptr,
     0, 0, "{}"},
    {"NetSrv_GetNrSignalQuality", R"({"rsrq": 1})",
     [](Buffer &b) { return ZEMO_NetSrv_GetNrSignalQuality(b.as<ZEMO_NR_SIGNAL_QUALITY>()); }, nullptr, 0, 0, "{}"},
    {"NetSrv_GetNrRegState", R"({"tac": 1})",
     [](Buffer &b) { return ZEMO_NetSrv_GetNrRegState(b.as<ZEMO_NR_REG_STATE>()); }, nullptr, 0, 0, "{}"},
    {"NetSrv_GetCSRegState lac", R"({"mode": 2, "status": 1, "lac": "1"})",
     [](Buffer &b) { return ZEMO_NetSrv_GetCSRegState(b.as<ZEMO_REG_STATE>()); }, "lac",
     offsetof(ZEMO_REG_STATE, szLac), sizeof(ZEMO_REG_STATE::szLac), R"({"mode": 2})"},
    {"NetSrv_GetPSRegState ci", R"({"mode": 2, "ci": "1"})",
     [](Buffer &b) { return ZEMO_NetSrv_GetPSRegState(b.as<ZEMO_REG_STATE>()); }, "ci",
     offsetof(ZEMO_REG_STATE, szCellId), sizeof(ZEMO_REG_STATE::szCellId), R"({"mode": 2})"},
    {"NetSrv_GetCurPlmn long", R"({"mode": 0, "act": 2, "long": "l"})",
     [](Buffer &b) { return ZEMO_NetSrv_GetCurPlmn(b.as<int>(), b.as<ZEMO_PLMN_INFO>(8)); }, "long",
     8 + offsetof(ZEMO_PLMN_INFO, szLongName), sizeof(ZEMO_PLMN_INFO::szLongName), "{}"},
    {"NetSrv_GetCurPlmn short", R"({"short": "s"})",
     [](Buffer &b) { return ZEMO_NetSrv_GetCurPlmn(b.as<int>(), b.as<ZEMO_PLMN_INFO>(8)); }, "short",
     8 + offsetof(ZEMO_PLMN_INFO, szShortName), sizeof(ZEMO_PLMN_INFO::szShortName), "{}"},
    {"NetSrv_GetPSState", R"({"state": 1})", [](Buffer &b) { return ZEMO_NetSrv_GetPSState(b.as<int>()); }, nullptr, 0,
     0, "{}"},
    {"NetSrv_GetIPAddress size 64", R"({"address": "a"})",
     [](Buffer &b) { return ZEMO_NetSrv_GetIPAddress("dev", "profile", b.as<char>(), 64); }, "address", 0, 64, "{}"},
    {"NetSrv_GetDNS size 1000", R"({"address": "a"})",
     [](Buffer &b) { return ZEMO_NetSrv_GetDNS("", "", b.as<char>(), 1000); }, "address", 0, ZEMO_ADDRESS_BUFFER_SIZE,
     "{}"},
    {"NetSrv_GetEFFile", R"({"iccid": "8"})",
     [](Buffer &b) { return ZEMO_NetSrv_GetEFFile(ZEMO_EF_ICCID, b.as<char>()); }, "iccid", 0, ZEMO_EF_FILE_SIZE, "{}"},
    {"PBSrv_PBGetMemAbility", R"({"used": 1, "total": 2})",
     [](Buffer &b) { return ZEMO_PBSrv_PBGetMemAbility(b.as<int>(0), b.as<int>(4)); }, nullptr, 0, 0, "{}"},
    {"PBSrv_GetSize", R"({"size": 1})", [](Buffer &b) { return ZEMO_PBSrv_GetSize(ZEMO_STORAGE_SIM, b.as<int>()); },
     nullptr, 0, 0, "{}"},
    {"PBSrv_GetCapacity", R"({"capacity": 1})",
     [](Buffer &b) { return ZEMO_PBSrv_GetCapacity(ZEMO_STORAGE_SIM, b.as<int>()); }, nullptr, 0, 0, "{}"},
    {"SMSSrv_SMSRecordSetGetRecordCount", R"({"count": {"1": 4}})",
     [](Buffer &b) { return ZEMO_SMSSrv_SMSRecordSetGetRecordCount(b.as<int>(), ZEMO_STORAGE_SIM); }, nullptr, 0, 0,
     "{}"},
    {"SMSSrv_GetRecordInfo", R"({"info": {"1": [4, 5]}})",
     [](Buffer &b) { return ZEMO_SMSSrv_GetRecordInfo(b.as<int>(0), b.as<int>(4), ZEMO_STORAGE_SIM); }, nullptr, 0, 0,
     "{}"},
    {"SMSSrv_GetSMSCentreNumber", R"({"number": "+1"})",
     [](Buffer &b) { return ZEMO_SMSSrv_GetSMSCentreNumber(b.as<int>(), b.as<unsigned short>(8), ZEMO_SMSC_CAPACITY); },
     nullptr, 0, 0, "{}"},
};

QString keyOf(const Probe &probe)
{
    // Takes the part before the first space: "NetSrv_GetCurPlmn long" becomes "NetSrv_GetCurPlmn",
    // and a key without a space stays whole.
    return QString::fromLatin1(probe.key).section(QLatin1Char(' '), 0, 0);
}

// What the test callbacks saw.
struct Delivery
{
    char kind; // 'M' DevMgr callback, 'I' DevInit callback
    int event;
    // Lets a test tell an event delivered by fireEvent(), on the caller's own thread, from one
    // that came through the library's thread.
    std::thread::id thread;
};
// Guards the two variables below, which callbacks may write from the library's thread while the
// test thread reads or clears them.
std::mutex g_deliveryMutex;
std::vector<Delivery> g_deliveries;
// What the device answered from within the latest callback. It stays at -1 when no callback has
// run, or when the status call failed and wrote nothing.
int g_statusInCallback = -1;

// Shared by both recording callbacks. It also makes a device call, so a library that held its own
// lock while delivering would hang here.
void record(char kind, int event)
{
    // A callback may ask the device while the library delivers.
    int status = -1;
    // Asked before the mutex is taken, so the test's lock is never held across a call into the
    // library and the two locks cannot wait for each other.
    ZEMO_DevSrv_GetDevStatus(&status);
    std::lock_guard<std::mutex> lock(g_deliveryMutex);
    g_deliveries.push_back({kind, event, std::this_thread::get_id()});
    g_statusInCallback = status;
}

// One function for each kind of registration. The letter they record is how a test sees through
// which registration an event arrived.
bool devMgrCallback(int event, void *)
{
    record('M', event);
    return true;
}
bool devInitCallback(int event, void *)
{
    record('I', event);
    return true;
}

// Hands out a copy made under the mutex, so the caller can inspect it at leisure while further
// events may still come in.
std::vector<Delivery> deliveries()
{
    std::lock_guard<std::mutex> lock(g_deliveryMutex);
    return g_deliveries;
}

// The event codes in order of delivery, without the kind and thread, for tests that are about
// order alone.
QList<int> deliveredEvents()
{
    QList<int> events;
    for (const Delivery &d : deliveries())
        events.append(d.event);
    return events;
}

// A callback that stays inside until released.
QSemaphore g_entered;
// Each permit lets one waiting callback leave. The semaphore is global and init() does not reset
// it, so a test that releases more permits than are used must take the rest back.
QSemaphore g_release;
// Set as the last step before the callback returns. Reading it right after an unregistration shows
// whether that call waited for the callback.
std::atomic<bool> g_blockingFinished{false};

// Announces itself through g_entered and then waits on g_release, which holds the delivering
// thread at a known point. The test can act in between without guessing at timing.
bool blockingCallback(int, void *)
{
    g_entered.release();
    g_release.acquire();
    // Calls the device after the release, at a moment when another thread may be waiting in the
    // unregistration. If that wait held a lock which device calls need, neither side could go on.
    int status = 0;
    ZEMO_DevSrv_GetDevStatus(&status);
    g_blockingFinished = true;
    return true;
}

// The check digit rule of IMEI and ICCID: from the right, each second digit is doubled, with 9
// taken off results above 9, and the sum must be a multiple of 10. For "18" the 8 counts as it is
// and the 1 as 2, which gives 10 and passes.
bool luhnValid(const QString &digits)
{
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        // Counts from the end, because the doubling starts at the check digit whatever the length.
        // A character that is not a digit gives -1 and makes the whole text invalid.
        int d = digits.at(digits.size() - 1 - i).digitValue();
        if (d < 0)
            return false;
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
    }
    // The sum of an empty text is 0 and would pass the division, so it is refused separately.
    return !digits.isEmpty() && sum % 10 == 0;
}

} // namespace

// Device calls and the checks of what they wrote.
using SdkCheck = std::function<void()>;
// Lets a data row carry a function. The table can then hold whole checks instead of values.
Q_DECLARE_METATYPE(SdkCheck)

class tst_Sdk : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each row of a table as well as around each test,
    // so rows cannot influence one another through the library's state.
    void init();
    void cleanup();

    void profileAnswersEveryOutput_data();
    void profileAnswersEveryOutput();
    void refusesMalformedProfile_data();
    void refusesMalformedProfile();
    void shippedWcdmaProfileLoads();

    void absentKeyFailsWithoutWriting_data();
    void absentKeyFailsWithoutWriting();
    void failingResultStillWrites_data();
    void failingResultStillWrites();
    void textLongerThanFieldIsCut_data();
    void textLongerThanFieldIsCut();
    void controlFunctionsEditEntries();

    void reportModeGatesLocation_data();
    void reportModeGatesLocation();
    void smscLengthAndCapacity_data();
    void smscLengthAndCapacity();

    void callLogRecordsValueArguments();
    void callLogIsThreadSafe();
    void callLogKeepsTheNewest();
    void callLogLimitChosenByTheProgram();

    void eventsReachCallbacksOfTheirKind_data();
    void eventsReachCallbacksOfTheirKind();
    void callbackRegistration();
    void deviceThreadDeliversInDueOrder();
    void unregistrationWaitsForCallbackInFlight();
    void profileEventsStartAtRegistration();
    void resetDropsPendingEvents();
    void fullQueueDropsTheStalest();
    void latencyDelaysDeviceCallsOnly();

private:
    // Kept out of the slots section, as Qt Test would otherwise run it as a test of its own.
    void loadFixture();
};

void tst_Sdk::init()
{
    // The reset comes before the lists are cleared. Since it drops pending events, nothing from
    // the previous test is left to be recorded after the clearing.
    ZemoSim::reset();
    std::lock_guard<std::mutex> lock(g_deliveryMutex);
    g_deliveries.clear();
    g_statusInCallback = -1;
}

void tst_Sdk::cleanup()
{
    // Also runs when a test ended early on a failed check, so callbacks and profile do not stay
    // installed beyond it.
    ZemoSim::reset();
}

void tst_Sdk::loadFixture()
{
    QString error;
    // QFINDTESTDATA finds the file whether the test is started from the source or the build tree.
    // On failure the macro leaves only this helper: the test is marked as failed, but its caller
    // carries on.
    QVERIFY2(ZemoSim::loadProfile(QFINDTESTDATA("data/modem.json"), &error), qPrintable(error));
}

// One row per device function group of data/modem.json, so that one wrong output does not
// hide the others.
// clang-format off
void tst_Sdk::profileAnswersEveryOutput_data()
{
    // Each row is a self-contained check that runs on a freshly loaded fixture. The expected
    // values are those of data/modem.json, and many sit at the edge of a type's range.
    QTest::addColumn<SdkCheck>("check");

    QTest::newRow("device status and product type") << SdkCheck([] {
        int value = 0;
        QCOMPARE(ZEMO_DevSrv_GetDevStatus(&value), 0L);
        QCOMPARE(value, 3);
        QCOMPARE(ZEMO_DevSrv_GetProductType(&value), 0L);
        QCOMPARE(value, 2);
    });
    QTest::newRow("customisation name") << SdkCheck([] {
        // Left uninitialised on purpose in this and similar rows: reading it as a C string gives
        // the expected text only if the library also wrote the terminator.
        char name[ZEMO_CUSTOMIZE_NAME_SIZE];
        QCOMPARE(ZEMO_DevSrv_GetCustomizeName(name), 0L);
        QCOMPARE(QByteArray(name), QByteArray("Mod\xc3\xa8m")); // non-ASCII text as UTF-8 bytes
    });
    QTest::newRow("firmware record") << SdkCheck([] {
        ZEMO_FIRMWARE_INFO firmware;
        QCOMPARE(ZEMO_DevSrv_GetFirmwareVersion(&firmware), 0L);
        QCOMPARE(QByteArray(firmware.szFirmwareVersion), QByteArray("FW-1.0"));
        QCOMPARE(QByteArray(firmware.szHardwareVersion), QByteArray("HW-B"));
    });
    QTest::newRow("short texts") << SdkCheck([] {
        char shortText[ZEMO_SHORT_TEXT_SIZE];
        QCOMPARE(ZEMO_DevSrv_GetImeiInfo(shortText), 0L);
        QCOMPARE(QByteArray(shortText), QByteArray("356938035643809"));
        QCOMPARE(ZEMO_DevSrv_GetSN(shortText), 0L);
        // The same array held 15 digits a moment ago, so the shorter text compares equal only when
        // its own terminator was written behind it.
        QCOMPARE(QByteArray(shortText), QByteArray("SN123"));
        QCOMPARE(ZEMO_DevSrv_GetDeviceName(shortText), 0L);
        QCOMPARE(QByteArray(shortText), QByteArray("ZM-2000"));
        QCOMPARE(ZEMO_DevSrv_GetImsiInfo(shortText), 0L);
        QCOMPARE(QByteArray(shortText), QByteArray("001010000000001"));
    });
    QTest::newRow("ESN record") << SdkCheck([] {
        ZEMO_ESN_INFO esn;
        QCOMPARE(ZEMO_DevSrv_GetESN(&esn), 0L);
        QCOMPARE(QByteArray(esn.szEsn), QByteArray("80A1B2C3"));
        QCOMPARE(QByteArray(esn.szMeid), QByteArray("A0000012345678"));
    });
    QTest::newRow("port") << SdkCheck([] {
        ZEMO_PORT_INFO port;
        QCOMPARE(ZEMO_DevSrv_GetPortInfo(ZEMO_PORT_APPLICATION, &port), 0L);
        QCOMPARE(port.iPortNumber, -3);
        QCOMPARE(QByteArray(port.szPort), QByteArray("port text"));
    });
    QTest::newRow("voltage and carriers") << SdkCheck([] {
        unsigned int voltage = 0;
        QCOMPARE(ZEMO_DevSrv_GetVoltage(&voltage), 0L);
        // The largest 32-bit unsigned value. It would turn into -1 on a path through a signed int.
        QCOMPARE(voltage, 4294967295u);
        ZEMO_ULONG carriers = 0;
        QCOMPARE(ZEMO_DevSrv_GetNumberOfCarrier(&carriers), 0L);
        // Just above the largest signed 32-bit value, 2147483647, to show that the count is
        // carried unsigned.
        QCOMPARE(carriers, ZEMO_ULONG(2147483649u));
    });
    QTest::newRow("PIN and SIM status") << SdkCheck([] {
        int value = 0;
        char pinBytes[3] = {'0', '0', '1'};
        QCOMPARE(ZEMO_DevSrv_GetPinStatus(0, &value, &pinBytes[0], &pinBytes[1], &pinBytes[2]), 0L);
        QCOMPARE(value, 8);
        // The three characters hold the same values before and after the call.
        QCOMPARE(QByteArray(pinBytes, 3), QByteArray("001"));
        QCOMPARE(ZEMO_DevSrv_GetSimStatus(&value), 0L);
        QCOMPARE(value, 240);
    });
    QTest::newRow("user numbers") << SdkCheck([] {
        int v[5] = {};
        QCOMPARE(ZEMO_DevSrv_GetUserNumMemAbility(&v[0], &v[1], &v[2], &v[3], &v[4]), 0L);
        // The list has its own parentheses because the preprocessor does not treat braces as
        // grouping, and its commas would otherwise split the macro's arguments. The values include
        // -1 and the largest int, which must pass through unchanged.
        QCOMPARE(std::vector<int>(v, v + 5), (std::vector<int>{-1, 3, 7, 0, 2147483647}));
        ZEMO_USER_NUM_ITEM item;
        QCOMPARE(ZEMO_DevSrv_ReadUserNumItem(v[1], &item), 0L);
        QCOMPARE(QByteArray(item.szNumber), QByteArray("+15550100123"));
    });
    QTest::newRow("PRL version") << SdkCheck([] {
        char prl[ZEMO_PRL_TEXT_SIZE];
        QCOMPARE(ZEMO_NetSrv_GetPrlVer(prl), 0L);
        QCOMPARE(QByteArray(prl), QByteArray("PRL 1.2"));
    });
    QTest::newRow("signal records") << SdkCheck([] {
        ZEMO_RSSI_INFO rssi;
        QCOMPARE(ZEMO_NetSrv_GetRowRSSI(&rssi), 0L);
        QCOMPARE(rssi.sRssi, qint16(-5));
        QCOMPARE(rssi.sBer, qint16(99));
        ZEMO_SIGNAL_QUALITY quality;
        QCOMPARE(ZEMO_NetSrv_GetSignalQuality(&quality), 0L);
        // Both ends of the 16-bit range, one in each field, so a swap of the two or a narrower
        // conversion would show.
        QCOMPARE(quality.sRscp, qint16(-32768));
        QCOMPARE(quality.sEcio, qint16(32767));
        ZEMO_LTE_SIGNAL_QUALITY lte;
        QCOMPARE(ZEMO_NetSrv_GetLteSignalQuality(&lte), 0L);
        QCOMPARE(lte.sRsrp, qint16(-110));
        QCOMPARE(lte.sRsrq, qint16(-12));
        ZEMO_LTE_SC_INFO cell;
        QCOMPARE(ZEMO_NetSrv_GetLteScInfo(&cell), 0L);
        QCOMPARE(cell.iPci, 301);
    });
    QTest::newRow("LTE SINR and NR records") << SdkCheck([] {
        Buffer sinr;
        QCOMPARE(ZEMO_NetSrv_GetLteSinr(sinr.as<int16_t>()), 0L);
        // The library's own records hold tenths of a dB: -7 dB is -70.
        QCOMPARE(*sinr.as<int16_t>(), qint16(-70));
        QCOMPARE(sinr.firstWritten(sizeof(int16_t)), -1);
        // Only what the entry gives is valid; the rest of the record is zero, nothing beyond it
        // is touched.
        Buffer signal;
        QCOMPARE(ZEMO_NetSrv_GetNrSignalQuality(signal.as<ZEMO_NR_SIGNAL_QUALITY>()), 0L);
        const ZEMO_NR_SIGNAL_QUALITY *nr = signal.as<ZEMO_NR_SIGNAL_QUALITY>();
        // The mask says which fields hold a value. RSRQ is not among them, so the 0 checked below
        // means not given and must not be read as a measurement.
        QCOMPARE(nr->uValid, uint32_t(ZEMO_NR_SIGNAL_RSRP | ZEMO_NR_SIGNAL_SINR));
        // In tenths as well: -1560 is -156.0, and the 400 of the SINR below is 40.0.
        QCOMPARE(nr->sRsrp, qint16(-1560));
        QCOMPARE(nr->sRsrq, qint16(0));
        QCOMPARE(nr->sSinr, qint16(400));
        QCOMPARE(nr->reserved, qint16(0));
        QCOMPARE(signal.firstWritten(sizeof(ZEMO_NR_SIGNAL_QUALITY)), -1);
        Buffer reg;
        QCOMPARE(ZEMO_NetSrv_GetNrRegState(reg.as<ZEMO_NR_REG_STATE>()), 0L);
        const ZEMO_NR_REG_STATE *state = reg.as<ZEMO_NR_REG_STATE>();
        QCOMPARE(state->uValid, uint32_t(ZEMO_NR_REG_STATUS | ZEMO_NR_REG_TAC | ZEMO_NR_REG_CELL_ID));
        QCOMPARE(state->iStatus, 1);
        // The largest value of a 24-bit tracking area code, 2^24 - 1. One more is refused when the
        // profile is loaded.
        QCOMPARE(state->uTac, 16777215u);
        QCOMPARE(state->ullCellId, Q_UINT64_C(68719476735)); // all 36 bits
        QCOMPARE(reg.firstWritten(sizeof(ZEMO_NR_REG_STATE)), -1);
        // No record to write into: a failure, not a crash.
        QCOMPARE(ZEMO_NetSrv_GetLteSinr(nullptr), 1L);
        QCOMPARE(ZEMO_NetSrv_GetNrSignalQuality(nullptr), 1L);
        QCOMPARE(ZEMO_NetSrv_GetNrRegState(nullptr), 1L);
    });
    QTest::newRow("CS registration, PS registration absent") << SdkCheck([] {
        ZEMO_REG_STATE reg;
        // Cleared first so that the record has a defined content whatever the library leaves
        // alone.
        std::memset(&reg, 0, sizeof reg);
        QCOMPARE(ZEMO_NetSrv_GetCSRegState(&reg), 0L);
        QCOMPARE(reg.iReportMode, 2);
        QCOMPARE(reg.iStatus, 5);
        // The location is text, not a number: leading zeros and the mix of upper and lower case
        // have to come through as they stand in the profile.
        QCOMPARE(QByteArray(reg.szLac), QByteArray("00aF"));
        QCOMPARE(QByteArray(reg.szCellId), QByteArray("0BEEF"));
        QCOMPARE(ZEMO_NetSrv_GetPSRegState(&reg), 1L); // not in the profile
    });
    QTest::newRow("current network") << SdkCheck([] {
        int value = 0;
        // A canary buffer instead of a plain record, so the check can also see which parts of the
        // record were left alone.
        Buffer plmn;
        QCOMPARE(ZEMO_NetSrv_GetCurPlmn(&value, plmn.as<ZEMO_PLMN_INFO>()), 0L);
        QCOMPARE(value, 1);
        ZEMO_PLMN_INFO *info = plmn.as<ZEMO_PLMN_INFO>();
        QCOMPARE(int(info->ucAct), 7);
        QCOMPARE(QByteArray(info->szLongName), QByteArray("Long Name"));
        QCOMPARE(QByteArray(info->szShortName), QByteArray("Short"));
        QCOMPARE(plmn.firstWritten(0, 8), -1); // the two leading integers are not the profile's
        QCOMPARE(plmn.firstWritten(sizeof(ZEMO_PLMN_INFO)), -1);
    });
    QTest::newRow("PS state") << SdkCheck([] {
        int value = 0;
        QCOMPARE(ZEMO_NetSrv_GetPSState(&value), 0L);
        QCOMPARE(value, 255);
    });
    QTest::newRow("addresses") << SdkCheck([] {
        char address[ZEMO_ADDRESS_BUFFER_SIZE] = {};
        QCOMPARE(ZEMO_NetSrv_GetIPAddress("ZM-2000", "Internet", address, 64), 0L);
        QCOMPARE(QByteArray(address), QByteArray("10.0.0.2"));
        // The entry gives result 4 together with an address. The result and the outputs are
        // independent, and a caller cannot infer from a failure that its buffer is unchanged.
        QCOMPARE(ZEMO_NetSrv_GetDNS("ZM-2000", "Internet", address, 64), 4L);
        QCOMPARE(QByteArray(address), QByteArray("10.0.0.53"));
    });
    QTest::newRow("EF files") << SdkCheck([] {
        char iccid[ZEMO_EF_FILE_SIZE];
        QCOMPARE(ZEMO_NetSrv_GetEFFile(ZEMO_EF_ICCID, iccid), 0L);
        QCOMPARE(QByteArray(iccid), QByteArray("8949a0000000000000F"));
        Buffer otherFile;
        // The fixture has no content for a file other than the ICCID, so the call fails and the
        // buffer keeps its canary.
        QCOMPARE(ZEMO_NetSrv_GetEFFile(2, otherFile.as<char>()), 1L);
        QCOMPARE(otherFile.firstWritten(), -1);
    });
    QTest::newRow("phone book") << SdkCheck([] {
        int value = 0;
        int used = 0, total = 0;
        QCOMPARE(ZEMO_PBSrv_PBGetMemAbility(&used, &total), 0L);
        QCOMPARE(used, 10);
        QCOMPARE(total, 250);
        QCOMPARE(ZEMO_PBSrv_GetSize(ZEMO_STORAGE_SIM, &value), 0L);
        QCOMPARE(value, 0);
        QCOMPARE(ZEMO_PBSrv_GetCapacity(ZEMO_STORAGE_SIM, &value), 0L);
        QCOMPARE(value, 500);
    });
    QTest::newRow("message storage") << SdkCheck([] {
        int value = 0;
        int used = 0, total = 0;
        QCOMPARE(ZEMO_SMSSrv_SMSRecordSetGetRecordCount(&value, ZEMO_STORAGE_SIM), 0L);
        QCOMPARE(value, 3);
        QCOMPARE(ZEMO_SMSSrv_SMSRecordSetGetRecordCount(&value, ZEMO_STORAGE_DEVICE), 0L);
        QCOMPARE(value, 17);
        QCOMPARE(ZEMO_SMSSrv_GetRecordInfo(&used, &total, ZEMO_STORAGE_DEVICE), 0L);
        // More used than total. The library passes the profile's numbers on without comparing
        // them, so an implausible modem can be simulated too.
        QCOMPARE(used, 1000);
        QCOMPARE(total, 8);
        // -7 marks the variables as untouched. With 0, or with the values left from the previous
        // calls, a stray write could go unnoticed.
        value = -7;
        used = total = -7;
        QCOMPARE(ZEMO_SMSSrv_SMSRecordSetGetRecordCount(&value, 3), 1L); // storage not listed
        QCOMPARE(ZEMO_SMSSrv_GetRecordInfo(&used, &total, 3), 1L);
        QCOMPARE(value, -7);
        QCOMPARE(used, -7);
        QCOMPARE(total, -7);
    });
    QTest::newRow("host section") << SdkCheck([] {
        // This part of the profile answers no device function. It is handed back as JSON for the
        // host's side of a test to interpret.
        const QJsonObject host = ZemoSim::hostSection();
        QCOMPARE(host.value("networkType").toString(), QString("WCDMA"));
        QCOMPARE(host.value("lte").toBool(), true);
        QCOMPARE(host.value("siblings").toArray(), QJsonArray({"dialup"}));
    });
}
// clang-format on

void tst_Sdk::profileAnswersEveryOutput()
{
    // The fixture is loaded for each row before its check runs. A failed comparison inside the
    // check leaves only the lambda, and as nothing follows the call, no later step depends on it.
    QFETCH(SdkCheck, check);
    loadFixture();
    check();
}

// clang-format off
void tst_Sdk::refusesMalformedProfile_data()
{
    // The message is only a part of the expected error text; the file name in front of it is
    // checked separately. For most rows it holds the full path of the offending field, so that an
    // author of a profile can find it.
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QString>("message");

    // One closing brace short, which makes the text as a whole unreadable. There is no key to name
    // in the message.
    QTest::newRow("not JSON") << QByteArray(R"({"DevSrv_GetImeiInfo": {"imei": "1"})")
                              << "not valid JSON";
    QTest::newRow("not an object") << QByteArray("[1, 2]") << "expected a JSON object";
    QTest::newRow("unknown key") << QByteArray(R"({"DevSrv_GetImei": {}})") << "DevSrv_GetImei: unknown key";
    QTest::newRow("text given a number") << QByteArray(R"({"DevSrv_GetImeiInfo": {"imei": 5}})")
                                         << "DevSrv_GetImeiInfo.imei: expected a string";
    QTest::newRow("unknown field") << QByteArray(R"({"DevSrv_GetImeiInfo": {"IMEI": "1"}})")
                                   << "DevSrv_GetImeiInfo.IMEI: unknown field";
    QTest::newRow("entry not an object") << QByteArray(R"({"DevSrv_GetSN": "x"})")
                                         << "DevSrv_GetSN: expected an object";
    // The length of the array is part of the rule: the function has five outputs and a shorter
    // list would leave one without a value.
    QTest::newRow("four values") << QByteArray(R"({"DevSrv_GetUserNumMemAbility": {"values": [1, 2, 3, 4]}})")
                                 << "DevSrv_GetUserNumMemAbility.values: expected an array of 5 integers";
    QTest::newRow("fractional result") << QByteArray(R"({"DevSrv_GetSN": {"result": 1.5}})")
                                       << "DevSrv_GetSN.result: expected an integer";
    QTest::newRow("result as text") << QByteArray(R"({"DevSrv_GetSN": {"result": "0"}})")
                                    << "DevSrv_GetSN.result: expected an integer";
    // 32768 is one above the largest 16-bit signed value and would wrap round to -32768 if it were
    // merely converted.
    QTest::newRow("16-bit overflow") << QByteArray(R"({"NetSrv_GetRowRSSI": {"rssi": 32768}})")
                                     << "NetSrv_GetRowRSSI.rssi: expected an integer from -32768 to 32767";
    QTest::newRow("negative voltage") << QByteArray(R"({"DevSrv_GetVoltage": {"voltage": -1}})")
                                      << "DevSrv_GetVoltage.voltage: expected an integer from 0 to 4294967295";
    // 16777216 is 2^24, one more than the largest code, and the next row does the same with 2^36
    // for the NR cell identity. The fixture uses the values one lower, so both sides of each limit
    // are covered.
    QTest::newRow("TAC beyond 24 bits") << QByteArray(R"({"NetSrv_GetNrRegState": {"tac": 16777216}})")
                                        << "NetSrv_GetNrRegState.tac: expected an integer from 0 to 16777215";
    QTest::newRow("NR cell beyond 36 bits") << QByteArray(R"({"NetSrv_GetNrRegState": {"nci": 68719476736}})")
                                            << "NetSrv_GetNrRegState.nci: expected an integer from 0 to 68719476735";
    QTest::newRow("NR SINR as text") << QByteArray(R"({"NetSrv_GetNrSignalQuality": {"sinr": "12"}})")
                                     << "NetSrv_GetNrSignalQuality.sinr: expected an integer";
    // Storages are keyed by their number as text, such as "1", so a name in that place is refused.
    // The message gives the path down to the inner key.
    QTest::newRow("storage name") << QByteArray(R"({"SMSSrv_SMSRecordSetGetRecordCount": {"count": {"sim": 1}}})")
                                  << "SMSSrv_SMSRecordSetGetRecordCount.count.sim";
    QTest::newRow("one record value") << QByteArray(R"({"SMSSrv_GetRecordInfo": {"info": {"1": [5]}}})")
                                      << "SMSSrv_GetRecordInfo.info.1: expected an array of 2 integers";
    QTest::newRow("host lte as text") << QByteArray(R"({"host": {"lte": "yes"}})") << "host.lte";
    // Array elements are named by their index from 0, as in siblings[0] here and events[0] below.
    QTest::newRow("host sibling") << QByteArray(R"({"host": {"siblings": ["statusbar"]}})")
                                  << "host.siblings[0]";
    QTest::newRow("host unknown field") << QByteArray(R"({"host": {"colour": "red"}})")
                                        << "host.colour: unknown field";
    QTest::newRow("event without code") << QByteArray(R"({"events": [{"afterMs": 5}]})") << "events[0].event";
    QTest::newRow("negative latency") << QByteArray(R"({"latencyMs": -1})") << "latencyMs";
    // One key with two meanings: refused, not one of them picked silently.
    QTest::newRow("key given twice") << QByteArray(R"({"DevSrv_GetSN": {"sn": "1"}, "DevSrv_GetSN": {"sn": "2"}})")
                                     << "DevSrv_GetSN: given twice";
    QTest::newRow("nested key given twice") << QByteArray(R"({"host": {"lte": true, "apn": "a", "lte": false}})")
                                            << "host.lte: given twice";
    QTest::newRow("key given twice, once escaped")
        << QByteArray(R"({"host": {"apn": "a"}, "host": {}})") << "host: given twice";
    // Everything valid before the bad key must not be taken either.
    QTest::newRow("good keys before a bad one")
        << QByteArray(R"({"DevSrv_GetImeiInfo": {"imei": "999"}, "host": {}, "latencyMs": 9,
                         "events": [{"afterMs": 0, "event": 6000}], "NetSrv_GetPrlVer": {"prl": 1}})")
        << "NetSrv_GetPrlVer.prl: expected a string";
}
// clang-format on

void tst_Sdk::refusesMalformedProfile()
{
    QFETCH(QByteArray, profile);
    QFETCH(QString, message);
    // A valid modem is loaded first, so that the test can show afterwards that the refused profile
    // changed none of it.
    loadFixture();
    // Without a registered callback an event taken from the bad profile would have no receiver,
    // and the empty list at the end would prove nothing.
    QVERIFY(ZEMO_DevSrv_RegisterDevMgrCallback(devMgrCallback) == 0);

    QString error;
    // The second argument is only the name used in error messages; the text itself comes from
    // memory.
    QVERIFY(!ZemoSim::loadProfileData(profile, "profiles/bad.json", &error));
    QVERIFY2(error.startsWith("profiles/bad.json: "), qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // The error stays on a single line even when the profile has several, so it can be shown or
    // logged as it is.
    QVERIFY(!error.contains('\n'));

    // The previous modem stays, all of it.
    char imei[ZEMO_SHORT_TEXT_SIZE];
    QCOMPARE(ZEMO_DevSrv_GetImeiInfo(imei), 0L);
    QCOMPARE(QByteArray(imei), QByteArray("356938035643809"));
    QCOMPARE(ZemoSim::hostSection().value("networkName").toString(), QString("Test"));
    // One of the bad profiles sets 9 before its faulty key. Seeing 0 shows that nothing is applied
    // until the whole profile has been accepted.
    QCOMPARE(ZemoSim::latencyMs(), 0);
    // Gives an event that was wrongly queued the time to arrive before the list is checked.
    ZemoSim::waitForDeviceThread();
    QVERIFY(deliveries().empty());
}

void tst_Sdk::shippedWcdmaProfileLoads()
{
    const QString path = QStringLiteral(DIAG_TEST_SOURCE_DIR "/profiles/wcdma.json");
    QString error;
    QVERIFY2(ZemoSim::loadProfile(path, &error), qPrintable(error));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Parsed here a second time, independently of the library, because the library does not tell
    // which keys a profile contained.
    const QJsonObject profile = QJsonDocument::fromJson(bytes).object();
    // An absent key makes a function fail with 1, so the shipped profile has to list each function
    // to simulate a complete modem.
    for (const Probe &probe : kProbes)
        QVERIFY2(profile.contains(keyOf(probe)), probe.key);
    // These have no outputs and therefore no probe, so their keys are checked by name.
    for (const char *key :
         {"DevSrv_RegisterDevMgrCallback", "DevSrv_RegisterDevInitEventCallback", "DevSrv_UnRegisterDevMgrCallback",
          "DevSrv_UnRegisterDevInitEventCallback", "NetSrv_SetCSRegReport", "NetSrv_SetPSRegReport"})
        QVERIFY2(profile.contains(key), key);

    char imei[ZEMO_SHORT_TEXT_SIZE], imsi[ZEMO_SHORT_TEXT_SIZE], iccid[ZEMO_EF_FILE_SIZE];
    QCOMPARE(ZEMO_DevSrv_GetImeiInfo(imei), 0L);
    // An IMEI has 15 digits, the last of which is the check digit. The length is tested as well,
    // since the Luhn rule accepts any length.
    QVERIFY2(luhnValid(imei) && strlen(imei) == 15, imei);
    QCOMPARE(ZEMO_DevSrv_GetImsiInfo(imsi), 0L);
    QCOMPARE(strlen(imsi), size_t(15));
    QCOMPARE(ZEMO_NetSrv_GetEFFile(ZEMO_EF_ICCID, iccid), 0L);
    // 89 is the prefix that card numbers of the telecommunications industry begin with.
    QVERIFY2(QByteArray(iccid).startsWith("89") && luhnValid(iccid), iccid);
    ZEMO_REG_STATE reg;
    for (auto get : {ZEMO_NetSrv_GetCSRegState, ZEMO_NetSrv_GetPSRegState}) {
        // Cleared before each call, so an empty location field shows that the library did not
        // write one.
        std::memset(&reg, 0, sizeof reg);
        QCOMPARE(get(&reg), 0L);
        QCOMPARE(reg.iReportMode, 0); // the plug-in has to ask for mode 2
        QCOMPARE(reg.szLac[0], '\0');
    }
    int type = -1, status = -1;
    QCOMPARE(ZEMO_DevSrv_GetProductType(&type), 0L);
    QCOMPARE(type, 0);
    QCOMPARE(ZEMO_DevSrv_GetDevStatus(&status), 0L);
    QCOMPARE(status, int(ZEMO_DEV_STATUS_READY));
    const QJsonObject host = ZemoSim::hostSection();
    QVERIFY(QStringList({"WCDMA", "HSPA+"}).contains(host.value("networkType").toString()));
    // Compared as a JSON value and not through toBool(), which would also give false for an absent
    // key. The key must be there and be false.
    QCOMPARE(host.value("lte"), QJsonValue(false));

    // The build tree carries the same file.
    QFile copy(QStringLiteral(DIAG_TEST_BASE_DIR "/profiles/wcdma.json"));
    // Tests and programs may read either copy, so the two have to be equal byte for byte. An
    // outdated copy in the build tree fails here.
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), bytes);

    // A file that cannot be opened is reported with its path in front, in the same form as a
    // malformed one.
    QVERIFY(!ZemoSim::loadProfile(path + ".missing", &error));
    QVERIFY2(error.startsWith(path + ".missing: "), qPrintable(error));
}

// clang-format off
void tst_Sdk::absentKeyFailsWithoutWriting_data()
{
    // The row holds an index into kProbes instead of the probe itself, which avoids declaring
    // another metatype.
    QTest::addColumn<int>("probe");
    for (int i = 0; i < int(std::size(kProbes)); ++i)
        QTest::newRow(kProbes[i].key) << i;
}
// clang-format on

void tst_Sdk::absentKeyFailsWithoutWriting()
{
    QFETCH(int, probe);
    Buffer buffer;
    // init() has reset the library and no profile is loaded, so each key is absent. Such a
    // function fails with 1, and the whole buffer is checked, not just the place of the output.
    QCOMPARE(kProbes[probe].call(buffer), 1L);
    QCOMPARE(buffer.firstWritten(), -1);
}

void tst_Sdk::failingResultStillWrites_data()
{
    // Uses the same table, one row for each probe.
    absentKeyFailsWithoutWriting_data();
}

void tst_Sdk::failingResultStillWrites()
{
    QFETCH(int, probe);
    const Probe &p = kProbes[probe];
    QJsonObject entry = json(p.outputs);
    // The outputs in the table come without a result so that one can be added here. 7 differs from
    // both 0 and the 1 of an absent key, which shows that the number is passed through.
    entry.insert("result", 7);
    QVERIFY(ZemoSim::setFunction(keyOf(p), entry));
    Buffer buffer;
    QCOMPARE(p.call(buffer), 7L);
    // It is enough that something was written; whether the values are right is the business of
    // profileAnswersEveryOutput().
    QVERIFY(buffer.firstWritten() >= 0);
}

// clang-format off
void tst_Sdk::textLongerThanFieldIsCut_data()
{
    QTest::addColumn<int>("probe");
    for (int i = 0; i < int(std::size(kProbes)); ++i) {
        // Probes without a text field have nothing to cut and get no row.
        if (kProbes[i].textField)
            QTest::newRow(kProbes[i].key) << i;
    }
}
// clang-format on

void tst_Sdk::textLongerThanFieldIsCut()
{
    QFETCH(int, probe);
    const Probe &p = kProbes[probe];
    const int begin = p.textOffset;
    const int end = p.textOffset + p.textSize;

    // Longer than the field: cut to it, no NUL, nothing after it touched.
    QJsonObject entry = json(p.textBase);
    // With a field of 64 bytes this makes 84 characters, of which the first 64 must arrive and the
    // other 20 must vanish.
    entry.insert(p.textField, QString(p.textSize + 20, QLatin1Char('X')));
    QVERIFY(ZemoSim::setFunction(keyOf(p), entry));
    Buffer buffer;
    QCOMPARE(p.call(buffer), 0L);
    // Built with an explicit length, because a cut text fills its field to the last byte and has
    // no terminator to stop at. Callers of the library have to read these fields in the same way.
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer.bytes) + begin, p.textSize), QByteArray(p.textSize, 'X'));
    QCOMPARE(buffer.firstWritten(end), -1);

    // One byte shorter fits with its NUL.
    entry.insert(p.textField, QString(p.textSize - 1, QLatin1Char('Y')));
    QVERIFY(ZemoSim::setFunction(keyOf(p), entry));
    // A new buffer brings the canary back, and the other letter makes sure that nothing of the
    // first text is taken for the second.
    Buffer fitting;
    QCOMPARE(p.call(fitting), 0L);
    // Read up to the terminator this time: for a field of 64 bytes that is 63 letters, with the
    // NUL in the last byte of the field.
    QCOMPARE(QByteArray(reinterpret_cast<char *>(fitting.bytes) + begin), QByteArray(p.textSize - 1, 'Y'));
    QCOMPARE(fitting.firstWritten(end), -1);
}

void tst_Sdk::controlFunctionsEditEntries()
{
    QString error;
    // Keys are case-sensitive: the last word differs from the real key only in its capitals and is
    // refused.
    QVERIFY(!ZemoSim::setFunction("DevSrv_GetIMEI", json(R"({"imei": "1"})"), &error));
    QVERIFY2(error.contains("DevSrv_GetIMEI: unknown key"), qPrintable(error));
    QVERIFY(ZemoSim::setFunction("DevSrv_GetImeiInfo", json(R"({"imei": "12345"})")));
    // An entry set from code passes the same checks as one from a file, with the same messages.
    QVERIFY(!ZemoSim::setFunction("DevSrv_GetImeiInfo", json(R"({"imei": 12345})"), &error));
    QVERIFY2(error.contains("DevSrv_GetImeiInfo.imei: expected a string"), qPrintable(error));

    char imei[ZEMO_SHORT_TEXT_SIZE] = {};
    QCOMPARE(ZEMO_DevSrv_GetImeiInfo(imei), 0L); // the refused entry changed nothing
    QCOMPARE(QByteArray(imei), QByteArray("12345"));

    // Replaces the result alone. A test can thus make a working function fail without having to
    // repeat its outputs.
    ZemoSim::setResult("DevSrv_GetImeiInfo", 9);
    std::memset(imei, 0, sizeof imei);
    QCOMPARE(ZEMO_DevSrv_GetImeiInfo(imei), 9L);
    QCOMPARE(QByteArray(imei), QByteArray("12345")); // outputs kept

    // For a key that is not there the call creates an entry. The function then succeeds but has no
    // text to give, so the buffer stays as it was.
    ZemoSim::setResult("DevSrv_GetSN", 0); // absent before: an entry without outputs
    Buffer sn;
    QCOMPARE(ZEMO_DevSrv_GetSN(sn.as<char>()), 0L);
    QCOMPARE(sn.firstWritten(), -1);

    // Takes the function back to the state of an absent key, with result 1, and not to an empty
    // entry, which would succeed.
    ZemoSim::removeFunction("DevSrv_GetImeiInfo");
    QCOMPARE(ZEMO_DevSrv_GetImeiInfo(imei), 1L);
}

// clang-format off
void tst_Sdk::reportModeGatesLocation_data()
{
    // The CS and the PS functions share one test. The names address the profile entries, and the
    // pointers are the functions to be called.
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("setter");
    // Function pointers travel as void * because QVariant can store that type without a
    // declaration. The test has to cast them back to their exact original type before calling
    // them.
    QTest::addColumn<void *>("set");
    QTest::addColumn<void *>("get");
    QTest::addColumn<void *>("getOther");
    QTest::newRow("CS") << "NetSrv_GetCSRegState" << "NetSrv_GetPSRegState" << "NetSrv_SetCSRegReport"
                        << reinterpret_cast<void *>(ZEMO_NetSrv_SetCSRegReport)
                        << reinterpret_cast<void *>(ZEMO_NetSrv_GetCSRegState)
                        << reinterpret_cast<void *>(ZEMO_NetSrv_GetPSRegState);
    // The mirror image of the row above, so each of the two states is once the one that is
    // switched and once the one that must stay.
    QTest::newRow("PS") << "NetSrv_GetPSRegState" << "NetSrv_GetCSRegState" << "NetSrv_SetPSRegReport"
                        << reinterpret_cast<void *>(ZEMO_NetSrv_SetPSRegReport)
                        << reinterpret_cast<void *>(ZEMO_NetSrv_GetPSRegState)
                        << reinterpret_cast<void *>(ZEMO_NetSrv_GetCSRegState);
}
// clang-format on

void tst_Sdk::reportModeGatesLocation()
{
    using Get = ZEMO_RESULT (*)(ZEMO_REG_STATE *);
    using Set = ZEMO_RESULT (*)(int);
    QFETCH(QString, state);
    QFETCH(QString, other);
    QFETCH(QString, setter);
    QFETCH(void *, set);
    QFETCH(void *, get);
    QFETCH(void *, getOther);
    const Set setReport = reinterpret_cast<Set>(set);
    const Get getState = reinterpret_cast<Get>(get);
    const Get getOtherState = reinterpret_cast<Get>(getOther);

    const QJsonObject entry = json(R"({"mode": 0, "status": 1, "lac": "1A2B", "ci": "00C0FFEE"})");
    // Both states get the same entry. Any difference between them later on can only come from the
    // report setter.
    QVERIFY(ZemoSim::setFunction(state, entry));
    QVERIFY(ZemoSim::setFunction(other, entry));
    QCOMPARE(setReport(2), 1L); // no entry for the setter: fails, mode unchanged

    Buffer reg;
    QCOMPARE(getState(reg.as<ZEMO_REG_STATE>()), 0L);
    QCOMPARE(reg.as<ZEMO_REG_STATE>()->iReportMode, 0);
    QCOMPARE(reg.as<ZEMO_REG_STATE>()->iStatus, 1);
    // Everything from the location text onwards still has the canary, although the entry contains
    // both texts. The mode decides whether they are written.
    QCOMPARE(reg.firstWritten(offsetof(ZEMO_REG_STATE, szLac)), -1); // no location in mode 0

    // An empty entry is enough for the setter to succeed, since it has no outputs and its result
    // defaults to 0.
    QVERIFY(ZemoSim::setFunction(setter, QJsonObject()));
    QCOMPARE(setReport(2), 0L);
    Buffer located;
    QCOMPARE(getState(located.as<ZEMO_REG_STATE>()), 0L);
    // The mode that was set takes the place of the 0 in the entry, and the location texts appear
    // with it.
    QCOMPARE(located.as<ZEMO_REG_STATE>()->iReportMode, 2);
    QCOMPARE(QByteArray(located.as<ZEMO_REG_STATE>()->szLac), QByteArray("1A2B"));
    QCOMPARE(QByteArray(located.as<ZEMO_REG_STATE>()->szCellId), QByteArray("00C0FFEE"));

    Buffer untouched; // the other registration state keeps its own mode
    QCOMPARE(getOtherState(untouched.as<ZEMO_REG_STATE>()), 0L);
    QCOMPARE(untouched.as<ZEMO_REG_STATE>()->iReportMode, 0);
    QCOMPARE(untouched.firstWritten(offsetof(ZEMO_REG_STATE, szLac)), -1);

    // With the setter failing with 3, the request for mode 0 must be ignored, so the state still
    // reports 2.
    ZemoSim::setResult(setter, 3); // a failing set changes nothing
    QCOMPARE(setReport(0), 3L);
    Buffer still;
    QCOMPARE(getState(still.as<ZEMO_REG_STATE>()), 0L);
    QCOMPARE(still.as<ZEMO_REG_STATE>()->iReportMode, 2);
}

// clang-format off
void tst_Sdk::smscLengthAndCapacity_data()
{
    // The length column is what the library reports, counted in 16-bit units with the terminator.
    // Capacity is what the caller claims to have room for, in the same units.
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("capacity");
    // Declared as long because it is compared directly with the function's result, and QCOMPARE
    // wants one type on both sides.
    QTest::addColumn<long>("result");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("written"); // the units written, terminator excluded; null: none

    // Five characters and the terminator make 6. A caller can ask with capacity 0 first, allocate
    // that many units and then call again.
    QTest::newRow("capacity 0 sets only the length") << QByteArray(R"({"number": "+4917"})") << 0 << 0L << 6
                                                     << QString();
    QTest::newRow("length as capacity") << QByteArray(R"({"number": "+4917"})") << 6 << 0L << 6
                                        << QString("+4917");
    // Room for 3 units means two characters and the terminator, so "+4" is written. The length
    // still reports the 6 that the full number needs.
    QTest::newRow("small capacity keeps the terminator") << QByteArray(R"({"number": "+4917"})") << 3 << 0L << 6
                                                         << QString("+4");
    // An explicit length in the profile replaces the counted one, which lets a test simulate a
    // modem that reports more than the number takes.
    QTest::newRow("profile length") << QByteArray(R"({"number": "+4917", "length": 40})") << 0 << 0L << 40
                                    << QString();
    QTest::newRow("failing call still writes") << QByteArray(R"({"number": "+4917", "result": 2})") << 6 << 2L
                                               << 6 << QString("+4917");
    // The sign and two digits are 3 units, the euro sign 1 and the emoji a surrogate pair of 2,
    // together 6 and with the terminator 7. Counting characters would give one less.
    QTest::newRow("UTF-16 code units") << QByteArray(R"({"number": "+49\u20ac\ud83d\ude00"})") << 10 << 0L << 7
                                       << QString::fromUtf8("+49\u20ac\U0001F600");
    // Trusts the capacity it is told, past ZEMO_SMSC_CAPACITY (the caller's buffer here is larger).
    QTest::newRow("capacity beyond 50") << QByteArray(R"({"number": "012345678901234567890123456789012345678901234567890123456789"})")
                                        << 61 << 0L << 61
                                        << QString("012345678901234567890123456789012345678901234567890123456789");
}
// clang-format on

void tst_Sdk::smscLengthAndCapacity()
{
    QFETCH(QByteArray, entry);
    QFETCH(int, capacity);
    QFETCH(long, result);
    QFETCH(int, length);
    QFETCH(QString, written);
    QVERIFY(ZemoSim::setFunction("SMSSrv_GetSMSCentreNumber", json(entry.constData())));

    // Preset to a value that no row expects, so a length that was never written is noticed.
    int lengthOut = -7;
    Buffer buffer;
    unsigned short *number = buffer.as<unsigned short>();
    QCOMPARE(ZEMO_SMSSrv_GetSMSCentreNumber(&lengthOut, number, capacity), result);
    QCOMPARE(lengthOut, length);
    // Tells a null string from an empty one: null stands for nothing written at all, in which case
    // even a terminator would be an error.
    if (written.isNull()) {
        QCOMPARE(buffer.firstWritten(), -1);
        return;
    }
    QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t *>(number), written.size()), written);
    QCOMPARE(number[written.size()], (unsigned short)0);
    // Two bytes for each unit, and one more unit for the terminator: after "+4" the canary has to
    // begin at byte 6.
    QCOMPARE(buffer.firstWritten(2 * (written.size() + 1)), -1);
}

void tst_Sdk::callLogRecordsValueArguments()
{
    // Loaded so that the calls find their entries, but the log is about the calls themselves, and
    // their results are not looked at.
    loadFixture();
    char text[ZEMO_ADDRESS_BUFFER_SIZE];
    int value = 0, other = 0, length = 0;
    ZEMO_PORT_INFO port;
    ZEMO_USER_NUM_ITEM item;
    unsigned short smsc[ZEMO_SMSC_CAPACITY];

    ZEMO_DevSrv_GetImeiInfo(text);
    ZEMO_DevSrv_GetPortInfo(ZEMO_PORT_APPLICATION, &port);
    ZEMO_NetSrv_SetCSRegReport(2);
    ZEMO_NetSrv_GetIPAddress("ZM-2000", "Internet", text, 64);
    // A null pointer and a text with quotes and backslashes, to show that the log tells null from
    // "" and escapes what would make an entry ambiguous.
    ZEMO_NetSrv_GetDNS(nullptr, "say \"hi\" \\o/", text, 64);
    ZemoSim::setFunction("PBSrv_GetSize", json(R"({"size": 1})")); // control calls are not logged
    ZemoSim::fireEvent(6000);
    ZEMO_DevSrv_GetPinStatus(0, &value, text, text + 1, text + 2);
    ZEMO_DevSrv_ReadUserNumItem(3, &item);
    ZEMO_PBSrv_GetCapacity(ZEMO_STORAGE_SIM, &value);
    ZEMO_SMSSrv_GetRecordInfo(&value, &other, ZEMO_STORAGE_DEVICE);
    ZEMO_SMSSrv_GetSMSCentreNumber(&length, smsc, 0);
    ZEMO_DevSrv_RegisterDevMgrCallback(devMgrCallback);
    ZEMO_DevSrv_UnRegisterDevMgrCallback(devMgrCallback);

    // Values passed in are logged, output pointers are not. The list also has no entry for
    // setFunction() and fireEvent(), and callbacks are left out because their addresses change
    // from run to run.
    const QStringList expected = {
        "DevSrv_GetImeiInfo",
        "DevSrv_GetPortInfo(2)",
        "NetSrv_SetCSRegReport(2)",
        "NetSrv_GetIPAddress(\"ZM-2000\", \"Internet\", 64)",
        "NetSrv_GetDNS(null, \"say \\\"hi\\\" \\\\o/\", 64)",
        "DevSrv_GetPinStatus(0)",
        "DevSrv_ReadUserNumItem(3)",
        "PBSrv_GetCapacity(1)",
        "SMSSrv_GetRecordInfo(2)",
        "SMSSrv_GetSMSCentreNumber(0)",
        "DevSrv_RegisterDevMgrCallback",
        "DevSrv_UnRegisterDevMgrCallback",
    };
    QCOMPARE(ZemoSim::calls(), expected);

    // Starts the log afresh without touching the profile, so a test can look at one phase of its
    // calls only.
    ZemoSim::clearCalls();
    QVERIFY(ZemoSim::calls().isEmpty());
    ZEMO_DevSrv_GetDevStatus(&value);
    QCOMPARE(ZemoSim::calls(), QStringList{"DevSrv_GetDevStatus"});
}

void tst_Sdk::callLogIsThreadSafe()
{
    // A constant with a literal value, which is why the inner lambda can use it without capturing
    // it. The four threads make 1200 calls, so the log limit has to be at least that for the count
    // to come out.
    const int perThread = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread's number is the logged argument, so the calls can be counted by thread
        // afterwards. The null output pointer does no harm because the key is absent, and calls
        // are logged whether they succeed or not.
        threads.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                ZEMO_PBSrv_GetSize(t, nullptr);
        });
    }
    // All threads must be done before the log is read, and a std::thread that is destroyed while
    // still joinable ends the program.
    for (std::thread &thread : threads)
        thread.join();

    const QStringList calls = ZemoSim::calls();
    QCOMPARE(calls.size(), 4 * perThread);
    for (int t = 0; t < 4; ++t)
        QCOMPARE(calls.count(QStringLiteral("PBSrv_GetSize(%1)").arg(t)), perThread);
}

void tst_Sdk::callLogKeepsTheNewest()
{
    // Half as many calls again as the log may hold, so it is certain to overflow.
    const int total = ZemoSim::callLogLimit + ZemoSim::callLogLimit / 2;
    for (int i = 0; i < total; ++i)
        ZEMO_PBSrv_GetSize(i, nullptr);
    const QStringList calls = ZemoSim::calls();
    QVERIFY2(calls.size() <= ZemoSim::callLogLimit, qPrintable(QString::number(calls.size())));
    // The log may be shorter than its limit by up to a tenth, which leaves the library free to
    // discard old calls in blocks instead of one at a time.
    QVERIFY(calls.size() >= ZemoSim::callLogLimit * 9 / 10);
    // Oldest first, none missing in between, the last call last.
    const int first = total - int(calls.size());
    // Samples the log at intervals; comparing each entry would add time and little else.
    for (int i = 0; i < calls.size(); i += 997)
        QCOMPARE(calls.at(i), QStringLiteral("PBSrv_GetSize(%1)").arg(first + i));
    QCOMPARE(calls.last(), QStringLiteral("PBSrv_GetSize(%1)").arg(total - 1));
}

void tst_Sdk::callLogLimitChosenByTheProgram()
{
    // A program that reads no log keeps none; one that keeps a few keeps the newest.
    ZemoSim::setCallLogLimit(0);
    for (int i = 0; i < 50; ++i)
        ZEMO_PBSrv_GetSize(i, nullptr);
    QVERIFY(ZemoSim::calls().isEmpty());
    // The calls made under limit 0 were not kept, so the log is empty when the second series
    // begins.
    ZemoSim::setCallLogLimit(20);
    for (int i = 0; i < 50; ++i)
        ZEMO_PBSrv_GetSize(i, nullptr);
    const QStringList calls = ZemoSim::calls();
    // Restored before the first check, because a failed check returns at once and the small limit
    // would remain.
    ZemoSim::setCallLogLimit(ZemoSim::callLogLimit);
    // 18 is nine tenths of 20, the same tolerance as in callLogKeepsTheNewest().
    QVERIFY2(calls.size() >= 18 && calls.size() <= 20, qPrintable(QString::number(calls.size())));
    QCOMPARE(calls.last(), QStringLiteral("PBSrv_GetSize(49)"));
    QCOMPARE(calls.first(), QStringLiteral("PBSrv_GetSize(%1)").arg(50 - calls.size()));
    // Back to the default, the calls are logged again.
    ZemoSim::clearCalls();
    ZEMO_PBSrv_GetSize(7, nullptr);
    QCOMPARE(ZemoSim::calls(), QStringList{"PBSrv_GetSize(7)"});
}

// clang-format off
void tst_Sdk::eventsReachCallbacksOfTheirKind_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<char>("kind");
    // The one event in this table that goes to the initialisation callback. The last row uses a
    // code without a special meaning here and shows that the others go to the device manager
    // callback.
    QTest::newRow("6014 init finished") << 6014 << 'I';
    QTest::newRow("6000 arrival") << 6000 << 'M';
    QTest::newRow("6011 ready") << 6011 << 'M';
    QTest::newRow("6601 removed") << 6601 << 'M';
    QTest::newRow("6603 lost") << 6603 << 'M';
    QTest::newRow("6001 other") << 6001 << 'M';
}
// clang-format on

void tst_Sdk::eventsReachCallbacksOfTheirKind()
{
    QFETCH(int, event);
    QFETCH(char, kind);
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(devMgrCallback), 0L);
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(devMgrCallback), 0L); // once per kind
    QCOMPARE(ZEMO_DevSrv_RegisterDevInitEventCallback(devInitCallback), 0L);
    // Three registrations but two entries: the repeated one succeeds without adding a second
    // delivery.
    QCOMPARE(ZemoSim::registeredCallbackCount(), 2);

    // Calls the callbacks before it returns, on this thread, and reports how many were called. The
    // other kind is registered too but must not count.
    QCOMPARE(ZemoSim::fireEvent(event), 1);
    std::vector<Delivery> seen = deliveries();
    QCOMPARE(int(seen.size()), 1);
    QCOMPARE(seen[0].kind, kind);
    QCOMPARE(seen[0].event, event);
    QVERIFY(seen[0].thread == std::this_thread::get_id());

    ZemoSim::fireEventOnDeviceThread(event);
    // The delivery happens on another thread, so the list can be read only after this wait.
    ZemoSim::waitForDeviceThread();
    seen = deliveries();
    QCOMPARE(int(seen.size()), 2);
    QCOMPARE(seen[1].kind, kind);
    QCOMPARE(seen[1].event, event);
    QVERIFY(seen[1].thread != std::this_thread::get_id());
}

void tst_Sdk::callbackRegistration()
{
    // Without a key the (un)registrations succeed, with a failing result they change nothing.
    QCOMPARE(ZEMO_DevSrv_RegisterDevInitEventCallback(devInitCallback), 0L);
    // A null callback is refused with 1 and is not counted as registered.
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(nullptr), 1L);
    ZemoSim::setResult("DevSrv_RegisterDevMgrCallback", 4);
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(devMgrCallback), 4L);
    QCOMPARE(ZemoSim::registeredCallbackCount(), 1);
    // The callback that is registered belongs to the other kind, so nobody receives this event.
    QCOMPARE(ZemoSim::fireEvent(6000), 0);

    // A failing unregistration leaves the callback in place, and the event below still reaches it.
    // Whoever frees what a callback uses has to look at this result first.
    ZemoSim::setResult("DevSrv_UnRegisterDevInitEventCallback", 5);
    QCOMPARE(ZEMO_DevSrv_UnRegisterDevInitEventCallback(devInitCallback), 5L);
    QCOMPARE(ZemoSim::fireEvent(6014), 1);
    // Without the key the function goes back to succeeding. This differs from the functions with
    // outputs, which fail when their key is absent.
    ZemoSim::removeFunction("DevSrv_UnRegisterDevInitEventCallback");
    QCOMPARE(ZEMO_DevSrv_UnRegisterDevInitEventCallback(devInitCallback), 0L);
    QCOMPARE(ZemoSim::fireEvent(6014), 0);
    QCOMPARE(ZemoSim::registeredCallbackCount(), 0);
}

void tst_Sdk::deviceThreadDeliversInDueOrder()
{
    // The recording callback asks for the status, and 3 is what it should find at the end of the
    // test.
    QVERIFY(ZemoSim::setFunction("DevSrv_GetDevStatus", json(R"({"status": 3})")));
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(devMgrCallback), 0L);
    QElapsedTimer timer;
    timer.start();
    // The event that is due later is queued first, so a plain first-in, first-out queue would
    // deliver the two in the wrong order.
    ZemoSim::fireEventOnDeviceThread(6000, 60);
    ZemoSim::fireEventOnDeviceThread(6011);
    ZemoSim::waitForDeviceThread();
    // The wait has to cover events that are not yet due, not only those being delivered, so at
    // least the 60 ms must have passed.
    QVERIFY(timer.elapsed() >= 60);

    QCOMPARE(deliveredEvents(), (QList<int>{6011, 6000}));
    const std::vector<Delivery> seen = deliveries();
    QVERIFY(seen[0].thread != std::this_thread::get_id());
    QVERIFY(seen[0].thread == seen[1].thread); // one thread of the library's own
    QCOMPARE(g_statusInCallback, 3);           // the callback could ask the device
}

void tst_Sdk::unregistrationWaitsForCallbackInFlight()
{
    QVERIFY(ZemoSim::setFunction("DevSrv_GetDevStatus", json(R"({"status": 3})")));
    // Global and possibly still true from another test.
    g_blockingFinished = false;
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(blockingCallback), 0L);
    ZemoSim::fireEventOnDeviceThread(6000);
    // Bounded at five seconds, so that a library that never delivers gives a failed test and not
    // one that hangs.
    const bool entered = g_entered.tryAcquire(1, 5000);
    // If the callback comes late after all, the permit lets it leave and the reset in cleanup() is
    // not held up by it.
    if (!entered)
        g_release.release();
    QVERIFY(entered);

    std::atomic<bool> returned{false};
    std::atomic<bool> finishedFirst{false};
    // Runs on a thread of its own because the call is expected to block, and this thread is the
    // one that has to release the callback.
    std::thread unregister([&] {
        ZEMO_DevSrv_UnRegisterDevMgrCallback(blockingCallback);
        // Read immediately after the unregistration returns. It must be true by then, or the
        // caller could destroy what the callback still uses.
        finishedFirst = g_blockingFinished.load();
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Sampled after 50 ms and before the release: an unregistration that does not wait would have
    // returned by now.
    const bool returnedEarly = returned;
    g_release.release(); // the callback now also calls the device before it returns
    // Joined ahead of the checks, since a failed one returns from the test and would destroy a
    // running thread object.
    unregister.join();
    QVERIFY(!returnedEarly);
    QVERIFY(finishedFirst);
    QCOMPARE(ZemoSim::fireEvent(6000), 0);
}

void tst_Sdk::profileEventsStartAtRegistration()
{
    // The later event is listed first, so the test also covers that the events of a profile are
    // put in order by their delay.
    QVERIFY(ZemoSim::loadProfileData(R"({"DevSrv_GetDevStatus": {"status": 3},
        "events": [{"afterMs": 60, "event": 6014}, {"afterMs": 0, "event": 6000}]})",
                                     "events.json"));
    QTest::qWait(80); // longer than the last event's delay: the clock must not have run yet
    ZemoSim::waitForDeviceThread();
    QVERIFY(deliveries().empty());

    QElapsedTimer timer;
    timer.start();
    // This registration starts the clock, so it has to be the one for device manager events: 6000
    // is due at once and might otherwise find no callback. The second registration has 60 ms
    // before 6014 needs it.
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(devMgrCallback), 0L);
    QCOMPARE(ZEMO_DevSrv_RegisterDevInitEventCallback(devInitCallback), 0L);
    ZemoSim::waitForDeviceThread();
    QVERIFY(timer.elapsed() >= 60);
    QCOMPARE(deliveredEvents(), (QList<int>{6000, 6014}));
    QCOMPARE(deliveries()[1].kind, 'I');
    QVERIFY(deliveries()[1].thread != std::this_thread::get_id());
    QCOMPARE(g_statusInCallback, 3);

    // Once per load: a later registration does not replay them.
    ZEMO_DevSrv_UnRegisterDevMgrCallback(devMgrCallback);
    // Registered anew after being removed, which could look like a first registration. The count
    // stays at 2 all the same.
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(devMgrCallback), 0L);
    ZemoSim::waitForDeviceThread();
    QCOMPARE(int(deliveries().size()), 2);
}

void tst_Sdk::resetDropsPendingEvents()
{
    QVERIFY(ZemoSim::loadProfileData(R"({"events": [{"afterMs": 30, "event": 6000}]})", "events.json"));
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(devMgrCallback), 0L);
    // Two kinds of pending events at once, one from the profile and one pushed by the test, both
    // still 30 ms away when the reset comes.
    ZemoSim::fireEventOnDeviceThread(6011, 30);
    ZemoSim::reset();
    // Registered again so that an event which survived the reset would have a receiver and be
    // seen.
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(devMgrCallback), 0L);
    // Twice the delay of the dropped events, so a surviving one would have fallen due.
    QTest::qWait(60);
    ZemoSim::waitForDeviceThread();
    QVERIFY(deliveries().empty());
}

void tst_Sdk::fullQueueDropsTheStalest()
{
    // The library's thread is held inside the first event while far more are pushed than the
    // queue holds: the oldest undelivered ones go, and the drops are counted.
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(blockingCallback), 0L);
    // Both callbacks belong to the same kind, so each event reaches both: the first one holds the
    // thread and this one keeps the record.
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(devMgrCallback), 0L);
    ZemoSim::fireEventOnDeviceThread(1);
    const bool entered = g_entered.tryAcquire(1, 5000);
    // Event 1 is already being delivered and takes no place in the queue. Of the events pushed
    // after it, exactly 100 are too many.
    const int pushed = ZemoSim::maxQueuedEvents + 100;
    for (int event = 2; entered && event < 2 + pushed; ++event)
        ZemoSim::fireEventOnDeviceThread(event);
    // Read while the thread is still held, so no delivery can have made room in the meantime.
    const quint64 dropped = ZemoSim::droppedEventCount();
    // One permit for each event that could arrive, including the first. Dropped events never use
    // theirs, so some are left over.
    g_release.release(pushed + 1);
    ZemoSim::waitForDeviceThread();
    ZEMO_DevSrv_UnRegisterDevMgrCallback(blockingCallback);
    // Takes back the unused permits of both semaphores. They are global, and a leftover would let
    // the blocking callback of another test pass without waiting.
    g_entered.tryAcquire(g_entered.available());
    g_release.tryAcquire(g_release.available());
    // Checked only now, so the thread has been released and the semaphores emptied even when the
    // callback was never entered.
    QVERIFY(entered);

    QCOMPARE(dropped, quint64(100));
    QList<int> expected{1};
    // The pushed events are numbered from 2, so the 100 dropped ones are 2 to 101 and the
    // survivors begin at 102, right after event 1.
    for (int event = 2 + 100; event < 2 + pushed; ++event)
        expected.append(event);
    QCOMPARE(deliveredEvents(), expected);
    ZemoSim::reset();
    QCOMPARE(ZemoSim::droppedEventCount(), quint64(0));
}

void tst_Sdk::latencyDelaysDeviceCallsOnly()
{
    // A latency far above what a stall on a loaded machine costs, so that "not delayed"
    // (under three quarters of it) and "delayed" (at least all of it) cannot be mistaken.
    const int latency = 200;
    const int undelayed = 150;
    // The 200 in the text has to agree with the constant above; the comparison below fails if they
    // drift apart.
    QVERIFY(ZemoSim::loadProfileData(R"({"latencyMs": 200, "DevSrv_GetImeiInfo": {"imei": "1"}})", "slow.json"));
    QCOMPARE(ZemoSim::latencyMs(), latency);

    QElapsedTimer timer;
    timer.start();
    // Control calls are measured together and must stay undelayed as a group, so that the setup of
    // a test costs nothing extra.
    ZemoSim::setFunction("DevSrv_GetSN", json(R"({"sn": "2"})"));
    ZemoSim::calls();
    ZemoSim::fireEvent(6000);
    QVERIFY2(timer.elapsed() < undelayed, qPrintable(QString::number(timer.elapsed())));

    char imei[ZEMO_SHORT_TEXT_SIZE];
    timer.restart();
    QCOMPARE(ZEMO_DevSrv_GetImeiInfo(imei), 0L);
    QVERIFY2(timer.elapsed() >= latency, qPrintable(QString::number(timer.elapsed())));
    timer.restart();
    QCOMPARE(ZEMO_DevSrv_RegisterDevMgrCallback(devMgrCallback), 0L); // every device call
    QVERIFY2(timer.elapsed() >= latency, qPrintable(QString::number(timer.elapsed())));

    // Takes effect from the next call and leaves the profile in place: the same function answers
    // again, now without the delay.
    ZemoSim::setLatencyMs(0);
    timer.restart();
    QCOMPARE(ZEMO_DevSrv_GetImeiInfo(imei), 0L);
    QVERIFY2(timer.elapsed() < undelayed, qPrintable(QString::number(timer.elapsed())));
}

// Needs no display, but does provide the QCoreApplication whose event loop the qWait() calls run.
QTEST_GUILESS_MAIN(tst_Sdk)
#include "tst_sdk.moc"
