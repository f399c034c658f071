// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ValueCatalogue.h"

#include "RadioTechnology.h"
#include "ZemoSdk.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace Schema {

namespace {

using namespace Key;
using namespace Field;

constexpr double kInt32Low = std::numeric_limits<int32_t>::min();
constexpr double kInt32High = std::numeric_limits<int32_t>::max();
constexpr double kInt16Low = std::numeric_limits<int16_t>::min();
constexpr double kInt16High = std::numeric_limits<int16_t>::max();
// What a 16-bit record in tenths holds, on the grid of 1 dB and of 0.5 dB.
constexpr double kTenthsWholeLow = -3276, kTenthsWholeHigh = 3276;
constexpr double kTenthsHalfLow = -3276.5, kTenthsHalfHigh = 3276.5;

// The quality bands: lower edges of excellent / good / fair, poor below.
//
// The edges are the four-step tables that operators' coverage guides, modem makers' field
// notes and antenna-pointing tools publish alike:
//   RSRP  >= -80 / -90 / -100 dBm    RSRQ >= -10 / -15 / -20 dB    SINR >= 20 / 13 / 0 dB
//   RSCP  >= -75 / -85 / -95 dBm     Ec/Io >= -6 / -10 / -20 dB    RSSI >= -65 / -75 / -85 dBm
// checked against what the modem can report at all: 3GPP TS 36.133 (RSRP -140..-44 dBm, RSRQ
// -19.5..-3 dB, RS-SINR -23..40 dB in 0.5 dB steps), TS 25.133 (CPICH RSCP -120..-25 dBm, Ec/No
// -24..0 dB), TS 27.007 +CSQ (RSSI -113..-51 dBm) and TS 38.133 (SS-RSRP -156..-31 dBm,
// SS-RSRQ -43..20 dB, SS-SINR -23..40 dB, both in 0.5 dB steps).
// Where the published tables differ we keep the common one, because:
// - RSRQ: some put "good" at -9 and "fair" at -12 dB. -10 / -15 / -20 is the more common table,
//   and -20 dB lies just below the lowest regular step (-19.5 dB), so "poor" is what the modem
//   barely reports.
// - SINR: some call 13 dB and up "excellent". 20 / 13 / 0 keeps "poor" for a signal below its
//   noise (0 dB), which is where a data link stops working.
// - RSSI (GSM): handset tables use -70 / -85 / -100 dBm. A USB modem for data needs more than a
//   voice call; the -65 / -75 / -85 table published for data links fits it.
// - NR: no table of its own is commonly published; TS 38.133's reporting mirrors LTE's, so NR
//   uses the LTE edges, as most tools do.
// The value axes span the usual range in five steps; a value beyond is drawn at the edge.
constexpr char kCoverageTables[] = "published coverage tables";
constexpr char kDataLinkTable[] = "published data-link table (handset tables: -70 / -85 / -100)";
constexpr char kLteEdgesForNr[] = "the LTE edges (TS 38.133 reporting mirrors TS 36.133)";

constexpr unsigned bitOf(Radio::Technology technology)
{
    return 1u << unsigned(technology);
}
static_assert(Tech::Gsm == bitOf(Radio::Technology::Gsm) && Tech::Wcdma == bitOf(Radio::Technology::Wcdma)
                  && Tech::TdScdma == bitOf(Radio::Technology::TdScdma) && Tech::Lte == bitOf(Radio::Technology::Lte)
                  && Tech::NrNsa == bitOf(Radio::Technology::NrNsa) && Tech::NrSa == bitOf(Radio::Technology::NrSa)
                  && Tech::Cdma == bitOf(Radio::Technology::Cdma),
              "one bit per Radio::Technology");

constexpr unsigned kTwoG = Tech::Gsm | Tech::Cdma;
constexpr unsigned kThreeG = Tech::Wcdma | Tech::TdScdma;
constexpr unsigned kLteAnchor = Tech::Lte | Tech::NrNsa;
constexpr unsigned kNrLeg = Tech::NrNsa | Tech::NrSa;

constexpr QuantityRow kRssi{"rssi", "RSSI", {-65, -75, -85}, kDataLinkTable, -115,
                            -40,    kTwoG,  false,           true,           int(ValueId::RssiDbm)};
constexpr QuantityRow kRscp{"rscp", "RSCP", {-75, -85, -95}, kCoverageTables, -125, -25, kThreeG, false, false};
constexpr QuantityRow kEcIo{"ecio", "Ec/Io", {-6, -10, -20}, kCoverageTables, -25, 0, kThreeG, false, false};
constexpr QuantityRow kRsrp{"rsrp", "RSRP", {-80, -90, -100}, kCoverageTables, -140, -40, kLteAnchor, false, false};
constexpr QuantityRow kRsrq{"rsrq", "RSRQ", {-10, -15, -20}, kCoverageTables, -25, 0, kLteAnchor, false, false};
constexpr QuantityRow kSinr{"sinr", "SINR", {20, 13, 0}, kCoverageTables, -10, 40, kLteAnchor, false, false};
constexpr QuantityRow kNrRsrp{"nr_rsrp", "SS-RSRP", {-80, -90, -100}, kLteEdgesForNr, -140, -40, kNrLeg, true, false};
constexpr QuantityRow kNrRsrq{"nr_rsrq", "SS-RSRQ", {-10, -15, -20}, kLteEdgesForNr, -25, 0, kNrLeg, true, false};
constexpr QuantityRow kNrSinr{"nr_sinr", "SS-SINR", {20, 13, 0}, kLteEdgesForNr, -10, 40, kNrLeg, true, false};

constexpr RecordUnit kPlain = RecordUnit::Plain;
constexpr RecordUnit kTenths = RecordUnit::Tenths;

// Rows of the common kinds.
constexpr ValueRow int32At(ValueId id, const char *key, const char *field, int output = 0, int offset = 0)
{
    return {id, key, field, FieldKind::Int32, 0, output, offset, 0, kPlain, "", 1, kInt32Low, kInt32High, nullptr};
}
constexpr ValueRow uint32At(ValueId id, const char *key, const char *field, int bits, int offset = 0,
                            uint32_t valid = 0)
{
    return {id,
            key,
            field,
            FieldKind::UInt32,
            bits,
            0,
            offset,
            valid,
            kPlain,
            "",
            1,
            0,
            double((bits == 32 ? 0xFFFFFFFFull : (1ull << bits) - 1)),
            nullptr};
}
constexpr ValueRow textAt(ValueId id, const char *key, const char *field, int size, int output = 0, int offset = 0)
{
    return {id, key, field, FieldKind::Text, size, output, offset, 0, kPlain, "", 0, 0, 0, nullptr};
}
// A 16-bit signal value of an older record (whole units, or a +CSQ level).
constexpr ValueRow int16At(ValueId id, const char *key, const char *field, int offset, const char *unit,
                           const QuantityRow *quantity = nullptr)
{
    return {id, key, field, FieldKind::Int16, 0, 0, offset, 0, kPlain, unit, 1, kInt16Low, kInt16High, quantity};
}
// A 16-bit value of the library's own records, in tenths of dB or dBm.
constexpr ValueRow tenthsAt(ValueId id, const char *key, const char *field, int offset, uint32_t valid,
                            const char *unit, double resolution, const QuantityRow *quantity)
{
    const bool half = resolution < 1;
    return {id,
            key,
            field,
            FieldKind::Int16,
            0,
            0,
            offset,
            valid,
            kTenths,
            unit,
            resolution,
            half ? kTenthsHalfLow : kTenthsWholeLow,
            half ? kTenthsHalfHigh : kTenthsWholeHigh,
            quantity};
}
// A value the function writes its own way (arrays, storage maps, UTF-16, caller-sized text).
constexpr ValueRow special(ValueId id, const char *key, const char *field, FieldKind kind, int size)
{
    return {id, key, field, kind, size, -1, 0, 0, kPlain, "", 0, 0, 0, nullptr};
}

constexpr ValueRow kRows[] = {
    int32At(ValueId::DevStatus, DevSrv_GetDevStatus, status),
    int32At(ValueId::ProductType, DevSrv_GetProductType, type),
    textAt(ValueId::CustomizeName, DevSrv_GetCustomizeName, name, ZEMO_CUSTOMIZE_NAME_SIZE),
    textAt(ValueId::FirmwareVersion, DevSrv_GetFirmwareVersion, firmware, 40, 0,
           offsetof(ZEMO_FIRMWARE_INFO, szFirmwareVersion)),
    textAt(ValueId::HardwareVersion, DevSrv_GetFirmwareVersion, hardware, 40, 0,
           offsetof(ZEMO_FIRMWARE_INFO, szHardwareVersion)),
    textAt(ValueId::Imei, DevSrv_GetImeiInfo, imei, ZEMO_SHORT_TEXT_SIZE),
    textAt(ValueId::SerialNumber, DevSrv_GetSN, sn, ZEMO_SHORT_TEXT_SIZE),
    textAt(ValueId::DeviceName, DevSrv_GetDeviceName, name, ZEMO_SHORT_TEXT_SIZE),
    textAt(ValueId::Esn, DevSrv_GetESN, esn, 32, 0, offsetof(ZEMO_ESN_INFO, szEsn)),
    textAt(ValueId::Meid, DevSrv_GetESN, meid, 32, 0, offsetof(ZEMO_ESN_INFO, szMeid)),
    int32At(ValueId::PortNumber, DevSrv_GetPortInfo, port, 0, offsetof(ZEMO_PORT_INFO, iPortNumber)),
    textAt(ValueId::PortText, DevSrv_GetPortInfo, Field::text, 260, 0, offsetof(ZEMO_PORT_INFO, szPort)),
    uint32At(ValueId::Voltage, DevSrv_GetVoltage, voltage, 32),
    uint32At(ValueId::Carriers, DevSrv_GetNumberOfCarrier, carriers, 32),
    int32At(ValueId::PinState, DevSrv_GetPinStatus, state),
    int32At(ValueId::SimState, DevSrv_GetSimStatus, state),
    textAt(ValueId::Imsi, DevSrv_GetImsiInfo, imsi, ZEMO_SHORT_TEXT_SIZE),
    special(ValueId::UserNumMemAbility, DevSrv_GetUserNumMemAbility, Field::values, FieldKind::Ints, 5),
    textAt(ValueId::UserNumber, DevSrv_ReadUserNumItem, number, 128, 0, offsetof(ZEMO_USER_NUM_ITEM, szNumber)),
    textAt(ValueId::PrlVersion, NetSrv_GetPrlVer, prl, ZEMO_PRL_TEXT_SIZE),
    int16At(ValueId::RssiLevel, NetSrv_GetRowRSSI, rssi, offsetof(ZEMO_RSSI_INFO, sRssi), "", &kRssi),
    int16At(ValueId::BerLevel, NetSrv_GetRowRSSI, ber, offsetof(ZEMO_RSSI_INFO, sBer), ""),
    int16At(ValueId::Rscp, NetSrv_GetSignalQuality, rscp, offsetof(ZEMO_SIGNAL_QUALITY, sRscp), "dBm", &kRscp),
    int16At(ValueId::EcIo, NetSrv_GetSignalQuality, ecio, offsetof(ZEMO_SIGNAL_QUALITY, sEcio), "dB", &kEcIo),
    int16At(ValueId::LteRsrp, NetSrv_GetLteSignalQuality, rsrp, offsetof(ZEMO_LTE_SIGNAL_QUALITY, sRsrp), "dBm",
            &kRsrp),
    int16At(ValueId::LteRsrq, NetSrv_GetLteSignalQuality, rsrq, offsetof(ZEMO_LTE_SIGNAL_QUALITY, sRsrq), "dB", &kRsrq),
    int32At(ValueId::LtePci, NetSrv_GetLteScInfo, pci, 0, offsetof(ZEMO_LTE_SC_INFO, iPci)),
    int32At(ValueId::CsReportMode, NetSrv_GetCSRegState, mode, 0, offsetof(ZEMO_REG_STATE, iReportMode)),
    int32At(ValueId::CsStatus, NetSrv_GetCSRegState, status, 0, offsetof(ZEMO_REG_STATE, iStatus)),
    textAt(ValueId::CsLac, NetSrv_GetCSRegState, lac, 16, 0, offsetof(ZEMO_REG_STATE, szLac)),
    textAt(ValueId::CsCellId, NetSrv_GetCSRegState, ci, 16, 0, offsetof(ZEMO_REG_STATE, szCellId)),
    int32At(ValueId::PsReportMode, NetSrv_GetPSRegState, mode, 0, offsetof(ZEMO_REG_STATE, iReportMode)),
    int32At(ValueId::PsStatus, NetSrv_GetPSRegState, status, 0, offsetof(ZEMO_REG_STATE, iStatus)),
    textAt(ValueId::PsLac, NetSrv_GetPSRegState, lac, 16, 0, offsetof(ZEMO_REG_STATE, szLac)),
    textAt(ValueId::PsCellId, NetSrv_GetPSRegState, ci, 16, 0, offsetof(ZEMO_REG_STATE, szCellId)),
    int32At(ValueId::PlmnMode, NetSrv_GetCurPlmn, mode, 0),
    {ValueId::PlmnAct, NetSrv_GetCurPlmn, act, FieldKind::UInt8, 0, 1, offsetof(ZEMO_PLMN_INFO, ucAct), 0, kPlain, "",
     1, 0, 255, nullptr},
    textAt(ValueId::PlmnLongName, NetSrv_GetCurPlmn, longName, 64, 1, offsetof(ZEMO_PLMN_INFO, szLongName)),
    textAt(ValueId::PlmnShortName, NetSrv_GetCurPlmn, shortName, 64, 1, offsetof(ZEMO_PLMN_INFO, szShortName)),
    int32At(ValueId::PsState, NetSrv_GetPSState, state),
    special(ValueId::IpAddress, NetSrv_GetIPAddress, address, FieldKind::Text, ZEMO_ADDRESS_BUFFER_SIZE),
    special(ValueId::Dns, NetSrv_GetDNS, address, FieldKind::Text, ZEMO_ADDRESS_BUFFER_SIZE),
    textAt(ValueId::Iccid, NetSrv_GetEFFile, iccid, ZEMO_EF_FILE_SIZE),
    // The library's own: LTE RS-SINR (TS 36.133 9.1.17, 0.5 dB steps) and the NR serving cell
    // (TS 38.133 10.1.6 SS-RSRP in 1 dB, 10.1.11 SS-RSRQ and 10.1.16 SS-SINR in 0.5 dB steps).
    tenthsAt(ValueId::LteSinr, NetSrv_GetLteSinr, sinr, 0, 0, "dB", 0.5, &kSinr),
    tenthsAt(ValueId::NrRsrp, NetSrv_GetNrSignalQuality, rsrp, offsetof(ZEMO_NR_SIGNAL_QUALITY, sRsrp),
             ZEMO_NR_SIGNAL_RSRP, "dBm", 1, &kNrRsrp),
    tenthsAt(ValueId::NrRsrq, NetSrv_GetNrSignalQuality, rsrq, offsetof(ZEMO_NR_SIGNAL_QUALITY, sRsrq),
             ZEMO_NR_SIGNAL_RSRQ, "dB", 0.5, &kNrRsrq),
    tenthsAt(ValueId::NrSinr, NetSrv_GetNrSignalQuality, sinr, offsetof(ZEMO_NR_SIGNAL_QUALITY, sSinr),
             ZEMO_NR_SIGNAL_SINR, "dB", 0.5, &kNrSinr),
    {ValueId::NrStatus, NetSrv_GetNrRegState, status, FieldKind::Int32, 0, 0, offsetof(ZEMO_NR_REG_STATE, iStatus),
     ZEMO_NR_REG_STATUS, kPlain, "", 1, kInt32Low, kInt32High, nullptr},
    uint32At(ValueId::NrTac, NetSrv_GetNrRegState, tac, 24, offsetof(ZEMO_NR_REG_STATE, uTac), ZEMO_NR_REG_TAC),
    // 36 bits: a JSON number holds them exactly.
    {ValueId::NrCellId, NetSrv_GetNrRegState, nci, FieldKind::UInt64, 36, 0, offsetof(ZEMO_NR_REG_STATE, ullCellId),
     ZEMO_NR_REG_CELL_ID, kPlain, "", 1, 0, double((1ull << 36) - 1), nullptr},
    int32At(ValueId::SimPhonebookUsed, PBSrv_PBGetMemAbility, used, 0),
    int32At(ValueId::SimPhonebookTotal, PBSrv_PBGetMemAbility, total, 1),
    int32At(ValueId::PhonebookSize, PBSrv_GetSize, size),
    int32At(ValueId::PhonebookCapacity, PBSrv_GetCapacity, capacity),
    special(ValueId::MessageCount, SMSSrv_SMSRecordSetGetRecordCount, count, FieldKind::StorageInt, 0),
    special(ValueId::MessageInfo, SMSSrv_GetRecordInfo, info, FieldKind::StorageInts, 2),
    special(ValueId::SmscNumber, SMSSrv_GetSMSCentreNumber, number, FieldKind::Utf16, 0),
    // Written only when the entry gives it (else the number's length): output -1.
    {ValueId::SmscLength, SMSSrv_GetSMSCentreNumber, length, FieldKind::Int32, 0, -1, 0, 0, kPlain, "", 1, kInt32Low,
     kInt32High, nullptr},
    // The library's own: RSSI in dBm as the source measured it (ModemManager's Signal.Rssi).
    tenthsAt(ValueId::RssiDbm, NetSrv_GetRssiDbm, rssi, offsetof(ZEMO_RSSI_DBM_INFO, sRssi), ZEMO_RSSI_DBM_RSSI, "dBm",
             1, nullptr),
};
constexpr int kRowCount = int(sizeof kRows / sizeof kRows[0]);

constexpr bool inIdOrder()
{
    for (int i = 0; i < kRowCount; ++i) {
        if (int(kRows[i].id) != i)
            return false;
    }
    return true;
}
static_assert(inIdOrder(), "the rows follow ValueId");
static_assert(kRowCount == int(ValueId::RssiDbm) + 1, "one row per ValueId");

constexpr int countQuantities()
{
    int n = 0;
    for (const ValueRow &r : kRows)
        n += r.quantity ? 1 : 0;
    return n;
}
static_assert(countQuantities() == kQuantityCount, "kQuantityCount counts the rows with a quantity");

} // namespace

ValueRows values()
{
    return {kRows, kRowCount};
}

const ValueRow &row(ValueId id)
{
    return kRows[int(id)];
}

const ValueRow *find(const QString &key, const QString &field)
{
    static const QHash<QString, const ValueRow *> byName = [] {
        QHash<QString, const ValueRow *> index;
        for (const ValueRow &r : kRows)
            index.insert(QLatin1String(r.key) + QLatin1Char('.') + QLatin1String(r.field), &r);
        return index;
    }();
    return byName.value(key + QLatin1Char('.') + field);
}

const ValueRow *find(const char *key, const char *field)
{
    return find(QLatin1String(key), QLatin1String(field));
}

const ValueRow &quantity(int index)
{
    static const std::array<const ValueRow *, kQuantityCount> quantities = [] {
        std::array<const ValueRow *, kQuantityCount> list{};
        int n = 0;
        for (const ValueRow &r : kRows) {
            if (r.quantity)
                list[size_t(n++)] = &r;
        }
        return list;
    }();
    return *quantities.at(size_t(index));
}

int quantityIndex(ValueId id)
{
    if (!row(id).quantity)
        return -1;
    int n = 0;
    for (const ValueRow &r : kRows) {
        if (r.id == id)
            return n;
        n += r.quantity ? 1 : 0;
    }
    return -1;
}

const ValueRow *finerOf(const ValueRow &r)
{
    return r.quantity && r.quantity->finer >= 0 ? &row(ValueId(r.quantity->finer)) : nullptr;
}

double wholeUnits(double value)
{
    return std::floor(value + 0.5);
}

std::optional<double> profileValue(const ValueRow &row, double value)
{
    if (row.resolution <= 0 || !std::isfinite(value))
        return std::nullopt;
    const double onGrid = wholeUnits(value / row.resolution) * row.resolution;
    return std::clamp(onGrid, row.low, row.high);
}

QString formatValue(const ValueRow &row, double value)
{
    const bool oneDecimal = (row.resolution > 0 && row.resolution < 1) || value != std::round(value);
    // No "-0": a value that shows as zero is zero.
    const int decimals = oneDecimal ? 1 : 0;
    const double shown = std::round(value * (oneDecimal ? 10 : 1)) == 0 ? 0.0 : value;
    return QString::number(shown, 'f', decimals);
}

QString formatValue(ValueId id, double value)
{
    return formatValue(row(id), value);
}

QString hexText(const ValueRow &row, double value)
{
    const bool bits = row.kind == FieldKind::UInt32 || row.kind == FieldKind::UInt64;
    if (!bits || row.size <= 0 || !std::isfinite(value) || value != std::floor(value) || value < 0 || value > row.high)
        return QString();
    return QString::number(qulonglong(value), 16).toUpper().rightJustified((row.size + 3) / 4, QLatin1Char('0'));
}

std::optional<double> csqLevelDbm(int level, bool tdScdma)
{
    if (tdScdma) {
        if (level < 0 || level > 91)
            return std::nullopt;
        return level - 116;
    }
    if (level < 0 || level > 31)
        return std::nullopt;
    return 2 * level - 113;
}

namespace {
template <typename T>
double numberAt(const void *record, int offset)
{
    T value{};
    std::memcpy(&value, static_cast<const unsigned char *>(record) + offset, sizeof value);
    return double(value);
}
} // namespace

double slotNumber(const ValueRow &row, const void *record)
{
    switch (row.kind) {
    case FieldKind::Int16:
        return numberAt<int16_t>(record, row.offset);
    case FieldKind::Int32:
        return numberAt<int32_t>(record, row.offset);
    case FieldKind::UInt32:
        return numberAt<uint32_t>(record, row.offset);
    case FieldKind::UInt64:
        return numberAt<uint64_t>(record, row.offset);
    case FieldKind::UInt8:
        return numberAt<uint8_t>(record, row.offset);
    default:
        break;
    }
    return 0;
}

uint32_t validBitsOf(const void *record)
{
    uint32_t bits = 0;
    std::memcpy(&bits, record, sizeof bits);
    return bits;
}

double fromRecord(const ValueRow &row, double raw)
{
    return row.recordUnit == RecordUnit::Tenths ? raw / 10 : raw;
}

double toRecord(const ValueRow &row, double value)
{
    return row.recordUnit == RecordUnit::Tenths ? std::round(value * 10) : value;
}

} // namespace Schema
