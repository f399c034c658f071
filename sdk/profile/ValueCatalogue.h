// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// One row per device value: the function and field it has in a profile, the slot of the C
// record it lands in, its unit, resolution and range, and, for a radio quantity, how the signal
// view shows it. The profile's layouts, the C wrappers, the builder's generic setter and the
// signal view all walk this table, so a new value is one row here. Pure: no I/O, no engine.
//
// Units: the records of the library's own functions (beyond the first 40) hold dB and dBm in
// tenths (-185 is -18.5 dB); the older records hold what they always held (whole dB, dBm, +CSQ
// levels). A profile writes every value in its own unit (dB, dBm), with decimals where the
// resolution is finer than 1.

#include "ProfileSchema.h"
#include "ZemoSdk.h"

#include <QString>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace Schema {

// The names that only the rows of this table and the C wrapper of the record use.
#define ZEMO_CATALOGUE_NAME(id) inline constexpr char id[] = #id;
namespace Key {
ZEMO_CATALOGUE_NAME(NetSrv_GetLteSinr)
}
namespace Field {
ZEMO_CATALOGUE_NAME(sinr)
}
#undef ZEMO_CATALOGUE_NAME

// Every value of every function's entry, in the order of the C API and of each record.
enum class ValueId {
    DevStatus,
    ProductType,
    CustomizeName,
    FirmwareVersion,
    HardwareVersion,
    Imei,
    SerialNumber,
    DeviceName,
    Esn,
    Meid,
    PortNumber,
    PortText,
    Voltage,
    Carriers,
    PinState,
    SimState,
    Imsi,
    UserNumMemAbility,
    UserNumber,
    PrlVersion,
    RssiLevel, // +CSQ <rssi> level
    BerLevel,  // +CSQ <ber> level
    Rscp,
    EcIo,
    LteRsrp,
    LteRsrq,
    LtePci,
    CsReportMode,
    CsStatus,
    CsLac,
    CsCellId,
    PsReportMode,
    PsStatus,
    PsLac,
    PsCellId,
    PlmnMode,
    PlmnAct,
    PlmnLongName,
    PlmnShortName,
    PsState,
    IpAddress,
    Dns,
    Iccid,
    LteSinr,
    NrRsrp,
    NrRsrq,
    NrSinr,
    NrStatus,
    NrTac,
    NrCellId,
    SimPhonebookUsed,
    SimPhonebookTotal,
    PhonebookSize,
    PhonebookCapacity,
    MessageCount,
    MessageInfo,
    SmscNumber,
    SmscLength,
    RssiDbm, // the source's RSSI in dBm, finer than RssiLevel
};

// How a record's number relates to the profile's: the record holds value * scale.
enum class RecordUnit {
    Plain,  // as the profile writes it
    Tenths, // tenths of the profile's unit (the library's own dB / dBm values)
};

// One bit per radio technology, numbered as Radio::Technology {None, Gsm, Wcdma, TdScdma, Lte,
// NrNsa, NrSa, Cdma}.
namespace Tech {
enum : unsigned {
    Gsm = 1u << 1,
    Wcdma = 1u << 2,
    TdScdma = 1u << 3,
    Lte = 1u << 4,
    NrNsa = 1u << 5,
    NrSa = 1u << 6,
    Cdma = 1u << 7,
};
}

// How the signal view shows a radio quantity.
struct QuantityRow
{
    const char *key;   // CSV column stem and object name part, for example "nr_rsrq"
    const char *label; // shown name, for example "SS-RSRQ" (3GPP names, not translated)
    // Lower edges of excellent, good and fair; below the last one is poor.
    std::array<double, 3> edges;
    const char *bandSource; // where the edges come from
    double axisMin;         // the plot's value axis
    double axisMax;
    unsigned technologies; // Tech bits of the technologies that have it
    // Whether it belongs to the NR leg of a link (drawn beside the LTE anchor's values).
    bool nrLeg;
    // The record holds a +CSQ level (3GPP TS 27.007), not dBm: the view converts it.
    bool csqLevel;
    // A finer value of the same quantity a source may give beside it (its ValueId), read
    // first; -1 for none.
    int finer = -1;
};

struct ValueRow
{
    ValueId id;
    const char *key;   // function key (Schema::Key)
    const char *field; // field of its entry (Schema::Field)
    FieldKind kind;    // how the C slot is typed
    int size;          // text bytes, bits (UInt32, UInt64), or array length; 0 when none applies
    // The C slot: which pointer argument of the function (0 is the first), and the byte offset
    // in the object it points to; output -1 for a value the function writes its own way.
    int output;
    int offset;
    uint32_t validBit; // the record's uValid bit (uValid is a record's first member); 0: none
    RecordUnit recordUnit;
    const char *unit;  // "dBm", "dB", or "" for a number without a unit (or text)
    double resolution; // step of the profile value; 0 for text and structured values
    double low;        // range of the profile value (numbers only)
    double high;
    const QuantityRow *quantity; // null unless the signal view draws it
};

// The whole table, in ValueId order.
struct ValueRows
{
    const ValueRow *first;
    int count;
    const ValueRow *begin() const { return first; }
    const ValueRow *end() const { return first + count; }
};
ValueRows values();
const ValueRow &row(ValueId id);
// The row of a function's field; null when the function has no such field.
const ValueRow *find(const char *key, const char *field);
const ValueRow *find(const QString &key, const QString &field);

// The radio quantities the signal view draws, in the order it stacks them and the CSV writes
// them (the order of the table).
inline constexpr int kQuantityCount = 9;
const ValueRow &quantity(int index);
// Index of a value among the quantities; -1 when it is none.
int quantityIndex(ValueId id);
// The finer value a quantity's row names (QuantityRow::finer); null when it names none.
const ValueRow *finerOf(const ValueRow &row);

// The whole-unit rule for an older record's whole-unit field fed from a finer value: round half
// up, floor(x + 0.5): -18.5 -> -18, 16.5 -> 17, -7.3 -> -7. 3GPP TS 27.007 +CESQ reports half-dB
// steps as the interval [a, a + 0.5) (TS 36.133 RSRQ, TS 38.133 SS-RSRQ and SS-SINR); the rule
// gives a when a is whole (inside the interval) and the upper end a + 0.5 otherwise (no integer
// lies inside). Both live sources use it, so they agree on one modem.
double wholeUnits(double value);
// The value as its row's profile holds it: on the row's resolution grid by the same rule
// (round half up on the grid), within its range. nullopt for a row that holds no number.
std::optional<double> profileValue(const ValueRow &row, double value);

// The number as shown everywhere (view, CSV, log): one decimal for a value of half-dB (finer
// than 1) resolution ("-18.5", "16.5", "-7.0"); whole values of whole-unit rows as integers
// ("-87"), and one decimal for what is not whole (a mean).
QString formatValue(const ValueRow &row, double value);
QString formatValue(ValueId id, double value);

// An identity number as upper-case hex text with the digits its row's bit width gives, leading
// zeros kept: a 24-bit TAC 0xA1B2 is "00A1B2", a 36-bit NR cell identity 0x12345A7 "0012345A7".
// Empty for a value that is no whole number in the row's range, or a row without a bit width.
QString hexText(const ValueRow &row, double value);

// The received signal level of +CSQ (3GPP TS 27.007) in dBm, the lower end of its step:
//   +CSQ: 18,99      level 18 is -77 dBm (0: -113 dBm or less, 31: -51 dBm or more, 99: unknown)
// A TD-SCDMA modem counts 0..91 in 1 dB steps from -116 dBm. Out of range: unknown.
std::optional<double> csqLevelDbm(int level, bool tdScdma);

// Reads the profile value back from a record slot holding `raw` (Tenths: raw / 10).
double fromRecord(const ValueRow &row, double raw);
// The record's number for a profile value (Tenths: value * 10, to the nearest).
double toRecord(const ValueRow &row, double value);

// The raw number in the row's slot of a record as the C API wrote it (in the record's unit);
// 0 for a row that holds no number.
double slotNumber(const ValueRow &row, const void *record);
// A record's uValid (its first member).
uint32_t validBitsOf(const void *record);

namespace Detail {
template <typename Record, ZEMO_RESULT (*Read)(Record *)>
bool readInto(void *record, size_t size)
{
    if (sizeof(Record) > size)
        return false;
    Record typed{};
    const bool read = Read(&typed) == 0;
    std::memcpy(record, &typed, sizeof typed);
    return read;
}
} // namespace Detail

// For callers that link the device library: reads, through the C API, the record of a function
// whose only output is the record the drawn quantities are in, into `record` (at most `size`
// bytes). False when the call fails or the key is none of these. Inline, so that what links only
// the schema refers to no C function. A new record of quantities is one line here.
inline bool readRecord(const char *key, void *record, size_t size)
{
    struct Reader
    {
        const char *key;
        bool (*read)(void *, size_t);
    };
    static const Reader readers[] = {
        {Key::NetSrv_GetRowRSSI, Detail::readInto<ZEMO_RSSI_INFO, ZEMO_NetSrv_GetRowRSSI>},
        {Key::NetSrv_GetSignalQuality, Detail::readInto<ZEMO_SIGNAL_QUALITY, ZEMO_NetSrv_GetSignalQuality>},
        {Key::NetSrv_GetLteSignalQuality, Detail::readInto<ZEMO_LTE_SIGNAL_QUALITY, ZEMO_NetSrv_GetLteSignalQuality>},
        {Key::NetSrv_GetLteSinr, Detail::readInto<int16_t, ZEMO_NetSrv_GetLteSinr>},
        {Key::NetSrv_GetNrSignalQuality, Detail::readInto<ZEMO_NR_SIGNAL_QUALITY, ZEMO_NetSrv_GetNrSignalQuality>},
        {Key::NetSrv_GetRssiDbm, Detail::readInto<ZEMO_RSSI_DBM_INFO, ZEMO_NetSrv_GetRssiDbm>},
    };
    for (const Reader &reader : readers) {
        if (std::strcmp(reader.key, key) == 0)
            return reader.read(record, size);
    }
    return false;
}

} // namespace Schema
