// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The value catalogue against what it describes: each row's slot against the C records as the
// exported functions write them (members named here, not the catalogue's offsets), each range
// and resolution against the profile checks, the whole-unit rule and the display of half-dB
// values, and the builder's generic setter through the library to the record.

#include <ProfileBuilder.h>
#include <ProfileSchema.h>
#include <RadioTechnology.h>
#include <ValueCatalogue.h>
#include <ZemoSdk.h>
#include <ZemoSimulator.h>

#include <QJsonDocument>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>

using Schema::ValueId;
using Schema::ValueRow;

namespace {

// Non-zero on purpose: zero padding or a stray terminator written past the end of an output shows
// up as well as real data does.
constexpr unsigned char kCanary = 0xA5;
// Larger than every size listed in calls(), so that some canary bytes remain behind each object.
// An output that filled all 512 bytes would leave untouchedFrom() nothing to check.
constexpr int kOutputSize = 512;

// The outputs of one call, each filled with a canary.
struct Outputs
{
    // The records are read in place through as<T>(), so the storage must be aligned for their
    // members, 64-bit ones included. The second output starts at byte 512, a multiple of 8, and is
    // therefore aligned like the first.
    alignas(8) unsigned char bytes[2][kOutputSize];
    Outputs() { std::memset(bytes, kCanary, sizeof bytes); }
    template <typename T>
    T *as(int output)
    {
        // No check is made here: output must be 0 or 1, and T must fit in kOutputSize bytes.
        return reinterpret_cast<T *>(bytes[output]);
    }
    template <typename T>
    const T *as(int output) const
    {
        return reinterpret_cast<const T *>(bytes[output]);
    }
    bool untouchedFrom(int output, int from) const
    {
        // With from = 0 the whole buffer must still hold the canary, which is how an output the
        // function does not have is checked. A write of the canary's own value cannot be noticed.
        for (int i = from; i < kOutputSize; ++i) {
            if (bytes[output][i] != kCanary)
                return false;
        }
        return true;
    }
};

// Each function with outputs, called as a caller would, with the size of each output object.
struct Call
{
    // Returns the function's own result, which the tests compare with 0 before they look at the
    // outputs.
    std::function<ZEMO_RESULT(Outputs &)> call;
    // Bytes the function may write from the start of each output; 0 stands for an output that is
    // not passed. The slot test hands these to untouchedFrom(), so a size given too large would
    // hide an overrun.
    std::array<int, 2> sizes;
};

// Keyed by the row's key in the catalogue. A new row with an output needs its function here and
// its id in members(), otherwise the slot test fails with a message naming what is absent.
const std::map<QString, Call> &calls()
{
    using O = Outputs;
    static const std::map<QString, Call> all{
        {"DevSrv_GetDevStatus", {[](O &o) { return ZEMO_DevSrv_GetDevStatus(o.as<int>(0)); }, {4, 0}}},
        {"DevSrv_GetProductType", {[](O &o) { return ZEMO_DevSrv_GetProductType(o.as<int>(0)); }, {4, 0}}},
        {"DevSrv_GetCustomizeName",
         {[](O &o) { return ZEMO_DevSrv_GetCustomizeName(o.as<char>(0)); }, {ZEMO_CUSTOMIZE_NAME_SIZE, 0}}},
        {"DevSrv_GetFirmwareVersion",
         {[](O &o) { return ZEMO_DevSrv_GetFirmwareVersion(o.as<ZEMO_FIRMWARE_INFO>(0)); },
          {sizeof(ZEMO_FIRMWARE_INFO), 0}}},
        {"DevSrv_GetImeiInfo",
         {[](O &o) { return ZEMO_DevSrv_GetImeiInfo(o.as<char>(0)); }, {ZEMO_SHORT_TEXT_SIZE, 0}}},
        {"DevSrv_GetSN", {[](O &o) { return ZEMO_DevSrv_GetSN(o.as<char>(0)); }, {ZEMO_SHORT_TEXT_SIZE, 0}}},
        {"DevSrv_GetDeviceName",
         {[](O &o) { return ZEMO_DevSrv_GetDeviceName(o.as<char>(0)); }, {ZEMO_SHORT_TEXT_SIZE, 0}}},
        {"DevSrv_GetESN",
         {[](O &o) { return ZEMO_DevSrv_GetESN(o.as<ZEMO_ESN_INFO>(0)); }, {sizeof(ZEMO_ESN_INFO), 0}}},
        {"DevSrv_GetPortInfo",
         {[](O &o) { return ZEMO_DevSrv_GetPortInfo(ZEMO_PORT_APPLICATION, o.as<ZEMO_PORT_INFO>(0)); },
          {sizeof(ZEMO_PORT_INFO), 0}}},
        {"DevSrv_GetVoltage", {[](O &o) { return ZEMO_DevSrv_GetVoltage(o.as<unsigned>(0)); }, {4, 0}}},
        {"DevSrv_GetNumberOfCarrier",
         {[](O &o) { return ZEMO_DevSrv_GetNumberOfCarrier(o.as<ZEMO_ULONG>(0)); }, {sizeof(ZEMO_ULONG), 0}}},
        {"DevSrv_GetPinStatus",
         {[](O &o) {
              // The function has more outputs than Outputs has room for. Those without a row of
              // their own go to this local buffer, one byte apiece, and are not compared.
              char unused[3];
              return ZEMO_DevSrv_GetPinStatus(0, o.as<int>(0), unused, unused + 1, unused + 2);
          },
          {4, 0}}},
        {"DevSrv_GetSimStatus", {[](O &o) { return ZEMO_DevSrv_GetSimStatus(o.as<int>(0)); }, {4, 0}}},
        {"DevSrv_GetImsiInfo",
         {[](O &o) { return ZEMO_DevSrv_GetImsiInfo(o.as<char>(0)); }, {ZEMO_SHORT_TEXT_SIZE, 0}}},
        {"DevSrv_ReadUserNumItem",
         {[](O &o) { return ZEMO_DevSrv_ReadUserNumItem(1, o.as<ZEMO_USER_NUM_ITEM>(0)); },
          {sizeof(ZEMO_USER_NUM_ITEM), 0}}},
        {"NetSrv_GetPrlVer", {[](O &o) { return ZEMO_NetSrv_GetPrlVer(o.as<char>(0)); }, {ZEMO_PRL_TEXT_SIZE, 0}}},
        {"NetSrv_GetRowRSSI",
         {[](O &o) { return ZEMO_NetSrv_GetRowRSSI(o.as<ZEMO_RSSI_INFO>(0)); }, {sizeof(ZEMO_RSSI_INFO), 0}}},
        {"NetSrv_GetSignalQuality",
         {[](O &o) { return ZEMO_NetSrv_GetSignalQuality(o.as<ZEMO_SIGNAL_QUALITY>(0)); },
          {sizeof(ZEMO_SIGNAL_QUALITY), 0}}},
        {"NetSrv_GetLteSignalQuality",
         {[](O &o) { return ZEMO_NetSrv_GetLteSignalQuality(o.as<ZEMO_LTE_SIGNAL_QUALITY>(0)); },
          {sizeof(ZEMO_LTE_SIGNAL_QUALITY), 0}}},
        {"NetSrv_GetLteScInfo",
         {[](O &o) { return ZEMO_NetSrv_GetLteScInfo(o.as<ZEMO_LTE_SC_INFO>(0)); }, {sizeof(ZEMO_LTE_SC_INFO), 0}}},
        {"NetSrv_GetCSRegState",
         {[](O &o) { return ZEMO_NetSrv_GetCSRegState(o.as<ZEMO_REG_STATE>(0)); }, {sizeof(ZEMO_REG_STATE), 0}}},
        {"NetSrv_GetPSRegState",
         {[](O &o) { return ZEMO_NetSrv_GetPSRegState(o.as<ZEMO_REG_STATE>(0)); }, {sizeof(ZEMO_REG_STATE), 0}}},
        {"NetSrv_GetCurPlmn",
         {[](O &o) { return ZEMO_NetSrv_GetCurPlmn(o.as<int>(0), o.as<ZEMO_PLMN_INFO>(1)); },
          {4, sizeof(ZEMO_PLMN_INFO)}}},
        {"NetSrv_GetPSState", {[](O &o) { return ZEMO_NetSrv_GetPSState(o.as<int>(0)); }, {4, 0}}},
        {"NetSrv_GetEFFile",
         {[](O &o) { return ZEMO_NetSrv_GetEFFile(ZEMO_EF_ICCID, o.as<char>(0)); }, {ZEMO_EF_FILE_SIZE, 0}}},
        {"NetSrv_GetLteSinr", {[](O &o) { return ZEMO_NetSrv_GetLteSinr(o.as<int16_t>(0)); }, {2, 0}}},
        {"NetSrv_GetNrSignalQuality",
         {[](O &o) { return ZEMO_NetSrv_GetNrSignalQuality(o.as<ZEMO_NR_SIGNAL_QUALITY>(0)); },
          {sizeof(ZEMO_NR_SIGNAL_QUALITY), 0}}},
        {"NetSrv_GetNrRegState",
         {[](O &o) { return ZEMO_NetSrv_GetNrRegState(o.as<ZEMO_NR_REG_STATE>(0)); }, {sizeof(ZEMO_NR_REG_STATE), 0}}},
        {"NetSrv_GetRssiDbm",
         {[](O &o) { return ZEMO_NetSrv_GetRssiDbm(o.as<ZEMO_RSSI_DBM_INFO>(0)); }, {sizeof(ZEMO_RSSI_DBM_INFO), 0}}},
        {"PBSrv_PBGetMemAbility",
         {[](O &o) { return ZEMO_PBSrv_PBGetMemAbility(o.as<int>(0), o.as<int>(1)); }, {4, 4}}},
        {"PBSrv_GetSize", {[](O &o) { return ZEMO_PBSrv_GetSize(ZEMO_STORAGE_DEVICE, o.as<int>(0)); }, {4, 0}}},
        {"PBSrv_GetCapacity", {[](O &o) { return ZEMO_PBSrv_GetCapacity(ZEMO_STORAGE_DEVICE, o.as<int>(0)); }, {4, 0}}},
    };
    return all;
}

// Where the C API puts each value: the record's member, named as the header names it.
using Reader = std::function<QVariant(const Outputs &)>;
// Builds a reader from a pointer to member, so the compiler works out the offset from the header.
// That keeps the expectation independent of the catalogue's offsets, which are what is being
// tested.
template <typename Record, typename Member>
Reader member(int output, Member Record::*slot)
{
    // Captured by value: the reader outlives this call, as it is kept in the static map of
    // members().
    return [=](const Outputs &o) -> QVariant {
        // Kept as a reference so that an array member stays an array: sizeof then gives its full
        // length and strnlen stops there even without a terminator. A copy by plain auto would
        // decay to a pointer and lose the length.
        const auto &value = o.as<Record>(output)->*slot;
        if constexpr (std::is_array_v<Member>)
            return QByteArray(value, int(strnlen(value, sizeof value)));
        else
            return double(value);
    };
}
// For outputs that are a bare number or a bare text buffer rather than a record.
template <typename T>
Reader plain(int output)
{
    // Text is bounded by the whole buffer, not by the size the function was promised. If the
    // terminator were left out, the text would run on into the canary bytes and compare unequal to
    // the sample.
    return [=](const Outputs &o) -> QVariant {
        if constexpr (std::is_same_v<T, char>)
            return QByteArray(o.as<char>(output), int(strnlen(o.as<char>(output), kOutputSize)));
        else
            return double(*o.as<T>(output));
    };
}

// Keyed by id rather than by record, because the circuit and packet registration rows share
// ZEMO_REG_STATE and its members; what tells them apart is the function that calls() runs. The
// output number matters where a function has two: the PLMN mode is in output 0 and the PLMN record
// in output 1.
const std::map<ValueId, Reader> &members()
{
    static const std::map<ValueId, Reader> all{
        {ValueId::DevStatus, plain<int>(0)},
        {ValueId::ProductType, plain<int>(0)},
        {ValueId::CustomizeName, plain<char>(0)},
        {ValueId::FirmwareVersion, member(0, &ZEMO_FIRMWARE_INFO::szFirmwareVersion)},
        {ValueId::HardwareVersion, member(0, &ZEMO_FIRMWARE_INFO::szHardwareVersion)},
        {ValueId::Imei, plain<char>(0)},
        {ValueId::SerialNumber, plain<char>(0)},
        {ValueId::DeviceName, plain<char>(0)},
        {ValueId::Esn, member(0, &ZEMO_ESN_INFO::szEsn)},
        {ValueId::Meid, member(0, &ZEMO_ESN_INFO::szMeid)},
        {ValueId::PortNumber, member(0, &ZEMO_PORT_INFO::iPortNumber)},
        {ValueId::PortText, member(0, &ZEMO_PORT_INFO::szPort)},
        {ValueId::Voltage, plain<unsigned>(0)},
        {ValueId::Carriers, plain<ZEMO_ULONG>(0)},
        {ValueId::PinState, plain<int>(0)},
        {ValueId::SimState, plain<int>(0)},
        {ValueId::Imsi, plain<char>(0)},
        {ValueId::UserNumber, member(0, &ZEMO_USER_NUM_ITEM::szNumber)},
        {ValueId::PrlVersion, plain<char>(0)},
        {ValueId::RssiLevel, member(0, &ZEMO_RSSI_INFO::sRssi)},
        {ValueId::BerLevel, member(0, &ZEMO_RSSI_INFO::sBer)},
        {ValueId::Rscp, member(0, &ZEMO_SIGNAL_QUALITY::sRscp)},
        {ValueId::EcIo, member(0, &ZEMO_SIGNAL_QUALITY::sEcio)},
        {ValueId::LteRsrp, member(0, &ZEMO_LTE_SIGNAL_QUALITY::sRsrp)},
        {ValueId::LteRsrq, member(0, &ZEMO_LTE_SIGNAL_QUALITY::sRsrq)},
        {ValueId::LtePci, member(0, &ZEMO_LTE_SC_INFO::iPci)},
        {ValueId::CsReportMode, member(0, &ZEMO_REG_STATE::iReportMode)},
        {ValueId::CsStatus, member(0, &ZEMO_REG_STATE::iStatus)},
        {ValueId::CsLac, member(0, &ZEMO_REG_STATE::szLac)},
        {ValueId::CsCellId, member(0, &ZEMO_REG_STATE::szCellId)},
        {ValueId::PsReportMode, member(0, &ZEMO_REG_STATE::iReportMode)},
        {ValueId::PsStatus, member(0, &ZEMO_REG_STATE::iStatus)},
        {ValueId::PsLac, member(0, &ZEMO_REG_STATE::szLac)},
        {ValueId::PsCellId, member(0, &ZEMO_REG_STATE::szCellId)},
        {ValueId::PlmnMode, plain<int>(0)},
        {ValueId::PlmnAct, member(1, &ZEMO_PLMN_INFO::ucAct)},
        {ValueId::PlmnLongName, member(1, &ZEMO_PLMN_INFO::szLongName)},
        {ValueId::PlmnShortName, member(1, &ZEMO_PLMN_INFO::szShortName)},
        {ValueId::PsState, plain<int>(0)},
        {ValueId::Iccid, plain<char>(0)},
        {ValueId::LteSinr, plain<int16_t>(0)},
        {ValueId::NrRsrp, member(0, &ZEMO_NR_SIGNAL_QUALITY::sRsrp)},
        {ValueId::NrRsrq, member(0, &ZEMO_NR_SIGNAL_QUALITY::sRsrq)},
        {ValueId::NrSinr, member(0, &ZEMO_NR_SIGNAL_QUALITY::sSinr)},
        {ValueId::NrStatus, member(0, &ZEMO_NR_REG_STATE::iStatus)},
        {ValueId::NrTac, member(0, &ZEMO_NR_REG_STATE::uTac)},
        {ValueId::NrCellId, member(0, &ZEMO_NR_REG_STATE::ullCellId)},
        {ValueId::RssiDbm, member(0, &ZEMO_RSSI_DBM_INFO::sRssi)},
        {ValueId::SimPhonebookUsed, plain<int>(0)},
        {ValueId::SimPhonebookTotal, plain<int>(1)},
        {ValueId::PhonebookSize, plain<int>(0)},
        {ValueId::PhonebookCapacity, plain<int>(0)},
    };
    return all;
}

// A value of the row that shows where it lands: every byte of it differs from its neighbours'.
QJsonValue sampleValue(const ValueRow &row)
{
    // The sample is in the profile's unit, not the record's; a test that compares it with a record
    // passes it through Schema::toRecord() first. It also has to be a value the loader accepts for
    // the row.
    switch (row.kind) {
    case Schema::FieldKind::Text:
        return QStringLiteral("catalogue");
    // Above 127, so a byte taken as signed would read back as 201 - 256 = -55 and fail.
    case Schema::FieldKind::UInt8:
        return 201;
    // The cast is there because QJsonValue holds numbers as a double or a signed integer and has
    // no unsigned constructor.
    case Schema::FieldKind::UInt32:
        return double(0xABCDEF);
    // Wider than 32 bits, so a slot cut to 32 bits would read back 0xBCDEF012. It is also well
    // below 2^53, so the trip through a JSON double is exact.
    case Schema::FieldKind::UInt64:
        return double(0xABCDEF012ull);
    // The remaining kinds are the signed numbers, which share the two samples below. In 16 bits
    // -1234 is 0xFB2E, two different bytes, so swapped or shifted bytes give another number.
    default:
        break;
    }
    // Half-dB rows: a half step; whole rows: a negative number of several bytes.
    return row.resolution < 1 ? -18.5 : -1234.0;
}

// Returns the inner object of one function; the caller puts it under row.key to make a profile.
QJsonObject entryFor(const ValueRow &row)
{
    // Nothing but the row's own field is given, which is what lets the tests expect a validity
    // mask with exactly that row's bit.
    QJsonObject entry{{QLatin1String(row.field), sampleValue(row)}};
    // Registration areas and cells are written only in the report mode that carries them.
    if (std::strcmp(row.field, Schema::Field::lac) == 0 || std::strcmp(row.field, Schema::Field::ci) == 0)
        entry.insert(QLatin1String(Schema::Field::mode), ZEMO_REG_REPORT_LOCATION);
    return entry;
}

// Must come before the C calls of a test: they take no profile argument and answer from the one
// loaded last. The JSON goes in as bytes, with the file name as a label beside it. On failure
// error holds the text that the tests print.
bool load(const QJsonObject &profile, QString *error)
{
    return ZemoSim::loadProfileData(QJsonDocument(profile).toJson(), QStringLiteral("catalogue.json"), error);
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill the table
// of the slot it is named after. The class has no members, but the loaded profile is shared by the
// process, so each test that calls the library loads its own.
class tst_ValueCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void rowsFollowTheIdsAndTheLayouts();
    void slotsAreWhereTheRecordsHaveThem_data();
    void slotsAreWhereTheRecordsHaveThem();
    void rangesAndResolutionsAreChecked_data();
    void rangesAndResolutionsAreChecked();
    void wholeUnitRule_data();
    void wholeUnitRule();
    void wholeUnitRuleStaysInTheReportedInterval();
    void formatting_data();
    void formatting();
    void builderSetsOnTheGrid_data();
    void builderSetsOnTheGrid();
    void builderClears();
    void quantities();
    void recordsOfQuantitiesRead();
};

void tst_ValueCatalogue::rowsFollowTheIdsAndTheLayouts()
{
    int index = 0;
    for (const ValueRow &row : Schema::values()) {
        // The ids count up from 0 in table order, with no gap and no repeat. Inserting an id
        // without its row at the same place fails here.
        QCOMPARE(int(row.id), index++);
        QVERIFY2(Schema::function(QLatin1String(row.key)), row.key);
        // Compares addresses, not contents: find() must return the catalogue's own row. Two rows
        // with the same key and field could not both pass.
        QCOMPARE(Schema::find(row.key, row.field), &row);
        // The function pointer was checked above, and QVERIFY2 leaves the test on failure, so it
        // can be followed here.
        const Schema::FieldLayout *field = Schema::function(QLatin1String(row.key))->field(row.field);
        QVERIFY(field);
        QCOMPARE(field->value, &row);
    }
    // Every field of every function is a row.
    int fields = 0;
    // The loop above showed that each row has a field pointing back to it, so different rows have
    // different fields. Equal totals then leave no field without a row.
    for (const Schema::FunctionLayout &function : Schema::functions())
        fields += int(function.fields.size());
    QCOMPARE(fields, index);
    // A known function with a field it does not have gives null.
    QVERIFY(!Schema::find("NetSrv_GetNrSignalQuality", "ecio"));
}

void tst_ValueCatalogue::slotsAreWhereTheRecordsHaveThem_data()
{
    // The id travels as an int because a column type must be known to Qt's meta-type system; the
    // test casts it back to ValueId.
    QTest::addColumn<int>("id");
    for (const ValueRow &row : Schema::values()) {
        // Rows with a negative output have no place in a C record, and the number is used as an
        // index into Outputs.
        if (row.output >= 0)
            QTest::newRow(QByteArray(row.key).append('.').append(row.field).constData()) << int(row.id);
    }
}

void tst_ValueCatalogue::slotsAreWhereTheRecordsHaveThem()
{
    QFETCH(int, id);
    const ValueRow &row = Schema::row(ValueId(id));
    const auto call = calls().find(QLatin1String(row.key));
    QVERIFY2(call != calls().end(), "no caller for the function in this test");
    const auto read = members().find(row.id);
    QVERIFY2(read != members().end(), "no member for the value in this test");

    QString error;
    const QJsonValue sample = sampleValue(row);
    QVERIFY2(load({{QLatin1String(row.key), entryFor(row)}}, &error), qPrintable(error));
    // Filled afresh for each row, so bytes left by an earlier call cannot pass for a write by this
    // one.
    Outputs outputs;
    // QCOMPARE wants the same type on both sides, hence the long literal.
    QCOMPARE(call->second.call(outputs), 0L);

    // Read through the header's member, then compared with the sample in the record's unit: -18.5
    // dB for SS-RSRQ is expected as -185.
    const QVariant written = read->second(outputs);
    if (row.kind == Schema::FieldKind::Text)
        QCOMPARE(written.toByteArray(), sample.toString().toUtf8());
    else
        QCOMPARE(written.toDouble(), Schema::toRecord(row, sample.toDouble()));
    // Nothing beyond the caller's objects.
    for (int output = 0; output < 2; ++output)
        QVERIFY(outputs.untouchedFrom(output, call->second.sizes[size_t(output)]));
    // A record with uValid tells exactly this value.
    if (row.validBit)
        QCOMPARE(*outputs.as<uint32_t>(row.output), row.validBit);
}

void tst_ValueCatalogue::rangesAndResolutionsAreChecked_data()
{
    QTest::addColumn<int>("id");
    for (const ValueRow &row : Schema::values()) {
        // A resolution of 0 marks a row without a numeric grid, so there is no range to test.
        if (row.resolution > 0)
            QTest::newRow(QByteArray(row.key).append('.').append(row.field).constData()) << int(row.id);
    }
}

void tst_ValueCatalogue::rangesAndResolutionsAreChecked()
{
    QFETCH(int, id);
    const ValueRow &row = Schema::row(ValueId(id));
    QVERIFY(row.low < row.high);
    QVERIFY(row.resolution == 1 || row.resolution == 0.5);
    // The older records hold whole units as the profile writes them.
    if (row.recordUnit == Schema::RecordUnit::Plain)
        QCOMPARE(row.resolution, 1.0);
    // Both ends must lie on the grid, or the range would end at a value that the profile check
    // refuses. Steps of 1 and 0.5 are exact in binary, so fmod leaves no rounding remainder.
    QCOMPARE(std::fmod(row.low, row.resolution), 0.0);
    QCOMPARE(std::fmod(row.high, row.resolution), 0.0);
    // An empty string means the entry is accepted; otherwise it is the message for the user.
    const auto check = [&](double value) {
        return Schema::checkEntry(QLatin1String(row.key), QJsonObject{{QLatin1String(row.field), value}});
    };
    QCOMPARE(check(row.low), QString());
    QCOMPARE(check(row.high), QString());
    // One step outside, still on the grid, so the refusal can only come from the range.
    QVERIFY(!check(row.low - row.resolution).isEmpty());
    QVERIFY(!check(row.high + row.resolution).isEmpty());
    // Off the grid: refused, saying what the grid is.
    const QString offGrid = check(row.low + row.resolution / 2);
    // Half a step past the low end is low + 0.5 for whole rows and low + 0.25 for half-dB rows.
    // Both messages start alike, and the next check tells the two grids apart by the word
    // half-integer.
    QVERIFY(offGrid.startsWith(QStringLiteral("%1.%2: expected an integer").arg(row.key, row.field)));
    QCOMPARE(offGrid.contains(QLatin1String("half-integer")), row.resolution < 1);
    // Both ends fit the record in its unit.
    if (row.kind == Schema::FieldKind::Int16) {
        // For SS-RSRQ in tenths, -3276.5 dB becomes -32765 and fits, while the next half step
        // down, -3277.0, would be -32770 and wrap around.
        QVERIFY(Schema::toRecord(row, row.low) >= -32768);
        QVERIFY(Schema::toRecord(row, row.high) <= 32767);
    }
}

void tst_ValueCatalogue::wholeUnitRule_data()
{
    // Halves go towards plus infinity, as floor(value + 0.5) does: -18.5 gives floor(-18.0) = -18,
    // where std::round would give -19.
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("whole");
    // clang-format off
    QTest::newRow("SS-RSRQ index 50: -18.5 dB") << -18.5 << -18.0;
    QTest::newRow("SS-SINR index 80: 16.5 dB")  << 16.5 << 17.0;
    QTest::newRow("a finer value")              << -7.3 << -7.0;
    // Together with the row before, this tells rounding to nearest from cutting: floor(-7.3 + 0.5)
    // is -7 and floor(-7.6 + 0.5) is -8.
    QTest::newRow("just below a half")          << -7.6 << -8.0;
    QTest::newRow("minus a half")               << -0.5 << 0.0;
    QTest::newRow("a half")                     << 0.5 << 1.0;
    QTest::newRow("whole stays")                << -19.0 << -19.0;
    // clang-format on
}

void tst_ValueCatalogue::wholeUnitRule()
{
    QFETCH(double, value);
    QFETCH(double, whole);
    QCOMPARE(Schema::wholeUnits(value), whole);
    // A whole-unit row of an older record takes it so.
    QCOMPARE(*Schema::profileValue(Schema::row(ValueId::LteRsrq), value), whole);
}

void tst_ValueCatalogue::wholeUnitRuleStaysInTheReportedInterval()
{
    // 27.007 +CESQ's half-dB indices stand for [a, a + 0.5) (TS 36.133 RSRQ, TS 38.133 SS-RSRQ,
    // SS-SINR): whole a is kept; otherwise no integer is inside and the upper end is taken.
    for (int steps = -88; steps <= 80; ++steps) {
        // Runs from -44.0 to 40.0 in half steps, all exact in a double.
        const double a = steps / 2.0;
        const double whole = Schema::wholeUnits(a);
        // Tested against 0 because the remainder of a negative odd number is -1 in C++, not 1. For
        // steps = -37, a is -18.5 and the expected result -18.0.
        if (steps % 2 == 0)
            QCOMPARE(whole, a);
        else
            QCOMPARE(whole, a + 0.5);
    }
}

void tst_ValueCatalogue::formatting_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("value");
    // The decimals belong to the value, not to the number passed: -7.0 is shown with its ".0" for
    // SS-RSRQ, while SS-RSRP and RSRP show none.
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("SS-RSRQ half")      << int(ValueId::NrRsrq) << -18.5 << "-18.5";
    QTest::newRow("SS-SINR half")      << int(ValueId::NrSinr) << 16.5 << "16.5";
    QTest::newRow("SS-RSRQ whole")     << int(ValueId::NrRsrq) << -7.0 << "-7.0";
    // Negative zero must lose its sign, or the display would read "-0.0".
    QTest::newRow("LTE SINR zero")     << int(ValueId::LteSinr) << -0.0 << "0.0";
    QTest::newRow("SS-RSRP whole dB")  << int(ValueId::NrRsrp) << -105.0 << "-105";
    QTest::newRow("RSRP whole")        << int(ValueId::LteRsrp) << -87.0 << "-87";
    // A mean can be finer than the row's grid. It is shown to the nearest tenth, although a
    // profile holds this value in whole units.
    QTest::newRow("RSRQ mean")         << int(ValueId::LteRsrq) << -10.26 << "-10.3";
    QTest::newRow("RSRP near zero")    << int(ValueId::LteRsrp) << -0.0 << "0";
    // clang-format on
}

void tst_ValueCatalogue::formatting()
{
    QFETCH(int, id);
    QFETCH(double, value);
    QFETCH(QString, shown);
    QCOMPARE(Schema::formatValue(ValueId(id), value), shown);
}

void tst_ValueCatalogue::builderSetsOnTheGrid_data()
{
    // The columns are the value handed to the builder, what it writes into the profile, and what
    // the C record holds in tenths.
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("profile");
    QTest::addColumn<int>("record");
    // clang-format off
    QTest::newRow("SS-RSRQ half step")       << int(ValueId::NrRsrq) << -18.5 << -18.5 << -185;
    QTest::newRow("SS-SINR half step")       << int(ValueId::NrSinr) << 16.5 << 16.5 << 165;
    // Rounded to the nearest half: 16.7 is 33.4 half steps, so 33 of them, 16.5. In the next row
    // 16.75 is 33.5 half steps, and the tie goes up to 34, 17.0.
    QTest::newRow("SS-SINR finer, down")     << int(ValueId::NrSinr) << 16.7 << 16.5 << 165;
    QTest::newRow("SS-SINR finer, up")       << int(ValueId::NrSinr) << 16.75 << 17.0 << 170;
    QTest::newRow("SS-RSRP whole dBm")       << int(ValueId::NrRsrp) << -104.6 << -105.0 << -1050;
    // Limited to the range instead of refused: -3276.5 is the lowest half step whose tenths fit a
    // signed 16-bit slot.
    QTest::newRow("SS-RSRQ beyond the record") << int(ValueId::NrRsrq) << -5000.0 << -3276.5 << -32765;
    // -7.3 is -14.6 half steps, which rounds to -15, that is -7.5.
    QTest::newRow("LTE SINR finer")          << int(ValueId::LteSinr) << -7.3 << -7.5 << -75;
    // The +CSQ levels lie 2 dB apart, at -113 + 2n dBm: level 20 is -73 and level 21 is -71. A
    // value of -72 therefore survives only if it does not pass through a level.
    QTest::newRow("RSSI in dBm, no +CSQ step") << int(ValueId::RssiDbm) << -72.0 << -72.0 << -720;
    // clang-format on
}

void tst_ValueCatalogue::builderSetsOnTheGrid()
{
    QFETCH(int, id);
    QFETCH(double, value);
    QFETCH(double, profile);
    QFETCH(int, record);
    const ValueRow &row = Schema::row(ValueId(id));
    const QJsonObject built = Schema::ProfileBuilder().set(row.id, value).profile();
    const QJsonObject entry = built.value(QLatin1String(row.key)).toObject();
    // The builder must add nothing beside the field that was set.
    QCOMPARE(entry.keys(), QStringList{QLatin1String(row.field)});
    QCOMPARE(entry.value(QLatin1String(row.field)).toDouble(), profile);
    // What the builder writes has to pass the same check as a profile written by hand, also after
    // rounding and limiting.
    QCOMPARE(Schema::checkEntry(QLatin1String(row.key), entry), QString());

    // Through the library into the record, in tenths.
    QString error;
    QVERIFY2(load(built, &error), qPrintable(error));
    Outputs outputs;
    // at() throws for an absent key, so a row added to the table above needs its entry in both
    // maps.
    QCOMPARE(calls().at(QLatin1String(row.key)).call(outputs), 0L);
    QCOMPARE(members().at(row.id)(outputs).toDouble(), double(record));
}

void tst_ValueCatalogue::builderClears()
{
    Schema::ProfileBuilder b;
    // Two values share one function's entry and the third belongs to another, so the steps below
    // can show that clearing leaves the neighbours alone.
    b.set(ValueId::NrRsrq, -18.5).set(ValueId::NrSinr, 16.5).set(ValueId::CsStatus, 1.0);
    b.clear(ValueId::NrRsrq);
    QCOMPARE(b.profile().value(QLatin1String("NetSrv_GetNrSignalQuality")).toObject(), QJsonObject({{"sinr", 16.5}}));
    // The entry's last value gone, the function is absent.
    b.set(ValueId::NrSinr, std::nullopt);
    // Asks for the key itself, because value().toObject() would give the same empty object for an
    // absent entry and an empty one.
    QVERIFY(!b.profile().contains(QLatin1String("NetSrv_GetNrSignalQuality")));
    QCOMPARE(b.profile().value(QLatin1String("NetSrv_GetCSRegState")).toObject(), QJsonObject({{"status", 1}}));
    // Text values take text; a number for them is ignored.
    b.set(ValueId::Imei, QStringLiteral("356938035643809")).set(ValueId::DeviceName, 5.0);
    QCOMPARE(b.profile().value(QLatin1String("DevSrv_GetImeiInfo")).toObject(),
             QJsonObject({{"imei", "356938035643809"}}));
    // The ignored number must not leave an empty entry behind either.
    QVERIFY(!b.profile().contains(QLatin1String("DevSrv_GetDeviceName")));
}

void tst_ValueCatalogue::quantities()
{
    QStringList keys;
    for (int i = 0; i < Schema::kQuantityCount; ++i) {
        const ValueRow &row = Schema::quantity(i);
        QVERIFY(row.quantity);
        // Position and id must map to each other both ways, since the index is used in place of
        // the id for the drawn values.
        QCOMPARE(Schema::quantityIndex(row.id), i);
        keys.append(QLatin1String(row.quantity->key));
        // Bands best first, inside the axis; every quantity belongs to some technology.
        const auto &edges = row.quantity->edges;
        // Higher is better for all of these quantities, so the edges fall from the best band to
        // the worst.
        QVERIFY(edges[0] > edges[1] && edges[1] > edges[2]);
        // Strict at the bottom, so the lowest band has some height on the axis; the top edge may
        // coincide with the axis end.
        QVERIFY(row.quantity->axisMin < edges[2] && edges[0] <= row.quantity->axisMax);
        QVERIFY(row.quantity->technologies != 0);
        QVERIFY(row.quantity->bandSource && *row.quantity->bandSource);
        // Drawn values are read from a record of one output.
        QCOMPARE(row.output, 0);
    }
    // The CSV's columns, in order.
    QCOMPARE(keys, (QStringList{"rssi", "rscp", "ecio", "rsrp", "rsrq", "sinr", "nr_rsrp", "nr_rsrq", "nr_sinr"}));
    // A value that is not drawn has no index, and callers get -1.
    QCOMPARE(Schema::quantityIndex(ValueId::Imei), -1);
    // RSSI is read in dBm where the source gives it, else from the +CSQ level.
    QCOMPARE(Schema::finerOf(Schema::row(ValueId::RssiLevel)), &Schema::row(ValueId::RssiDbm));
    QVERIFY(!Schema::finerOf(Schema::row(ValueId::NrSinr)));

    // The radio module and the catalogue agree on what each technology has, in one order.
    for (int t = int(Radio::Technology::None); t <= int(Radio::Technology::Cdma); ++t) {
        QVector<int> fromCatalogue, fromRadio;
        for (int i = 0; i < Schema::kQuantityCount; ++i) {
            // Bit t of the mask belongs to the technology whose enumerator is t, so reordering
            // Radio::Technology would change what the catalogue's masks mean.
            if (Schema::quantity(i).quantity->technologies & (1u << t))
                fromCatalogue.append(i);
        }
        for (const Radio::Quantity q : Radio::quantitiesOf(Radio::Technology(t)))
            fromRadio.append(int(q));
        // Vectors compare element by element, so the order counts as well as the content.
        QCOMPARE(fromCatalogue, fromRadio);
    }
    // Radio::Quantity values are cast to catalogue indexes above, which needs both sides to count
    // the same quantities.
    QCOMPARE(Radio::quantityCount, Schema::kQuantityCount);
}

void tst_ValueCatalogue::recordsOfQuantitiesRead()
{
    // Every drawn value, and the finer one beside it, read back by the catalogue's record reader.
    QList<const ValueRow *> rows;
    for (int i = 0; i < Schema::kQuantityCount; ++i) {
        rows.append(&Schema::quantity(i));
        // The RSSI level, for one, brings in the dBm row, which comes from a different function
        // and record.
        if (const ValueRow *finer = Schema::finerOf(Schema::quantity(i)))
            rows.append(finer);
    }
    for (const ValueRow *row : rows) {
        QString error;
        QVERIFY2(load({{QLatin1String(row->key), entryFor(*row)}}, &error), qPrintable(error));
        // Given with its full size to readRecord(), so it must be at least as large as the largest
        // record of a drawn value, and aligned for it.
        alignas(8) unsigned char record[64];
        std::memset(record, kCanary, sizeof record);
        QVERIFY2(Schema::readRecord(row->key, record, sizeof record), row->key);
        // Here the catalogue's own offset finds the number, unlike in the slot test, where the
        // header's member does.
        QCOMPARE(Schema::slotNumber(*row, record), Schema::toRecord(*row, sampleValue(*row).toDouble()));
        if (row->validBit)
            QCOMPARE(Schema::validBitsOf(record), row->validBit);
        // Too small a buffer is not written.
        unsigned char tiny[1] = {kCanary};
        // The size has to be checked before the call into the library; the byte below would
        // otherwise be overwritten.
        QVERIFY(!Schema::readRecord(row->key, tiny, sizeof tiny));
        QCOMPARE(tiny[0], kCanary);
    }
    // A function whose record holds no drawn value is not read so; nor a failing call.
    alignas(8) unsigned char record[64] = {};
    // The buffer has the size that sufficed above, so the refusal comes from the function and not
    // from the room.
    QVERIFY(!Schema::readRecord(Schema::Key::NetSrv_GetCurPlmn, record, sizeof record));
    QString error;
    // The profile itself is valid and loads; the result of 1 makes the call fail, and readRecord()
    // has to report that.
    QVERIFY2(load({{QLatin1String(Schema::Key::NetSrv_GetLteSinr), QJsonObject{{"result", 1}}}}, &error),
             qPrintable(error));
    QVERIFY(!Schema::readRecord(Schema::Key::NetSrv_GetLteSinr, record, sizeof record));
}

// Runs with a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(tst_ValueCatalogue)
#include "tst_valuecatalogue.moc"
