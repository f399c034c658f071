// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalReader.h"

#include <ValueCatalogue.h>
#include <ZemoSdk.h>

#include <cstring>

namespace {

constexpr int productTdScdma = 2;

QString fieldText(const char *field, size_t size)
{
    return QString::fromLatin1(field, int(strnlen(field, size)));
}

// A record as the library wrote it, read by the catalogue's slots.
struct RecordBytes
{
    alignas(8) unsigned char bytes[64] = {};

    uint32_t validBits() const
    {
        uint32_t bits = 0;
        std::memcpy(&bits, bytes, sizeof bits);
        return bits;
    }

    template <typename T>
    double number(int offset) const
    {
        T value{};
        std::memcpy(&value, bytes + offset, sizeof value);
        return double(value);
    }

    double slot(const Schema::ValueRow &row) const
    {
        switch (row.kind) {
        case Schema::FieldKind::Int16:
            return number<int16_t>(row.offset);
        case Schema::FieldKind::Int32:
            return number<int32_t>(row.offset);
        case Schema::FieldKind::UInt32:
            return number<uint32_t>(row.offset);
        case Schema::FieldKind::UInt64:
            return number<uint64_t>(row.offset);
        case Schema::FieldKind::UInt8:
            return number<uint8_t>(row.offset);
        default:
            break;
        }
        return 0;
    }
};

template <typename Record, ZEMO_RESULT (*Read)(Record *)>
ZEMO_RESULT readInto(RecordBytes *record)
{
    static_assert(sizeof(Record) <= sizeof record->bytes, "the record fits");
    Record typed{};
    const ZEMO_RESULT result = Read(&typed);
    std::memcpy(record->bytes, &typed, sizeof typed);
    return result;
}

// The functions the quantities are read from: one line per record, none per value.
struct RecordReader
{
    const char *key;
    ZEMO_RESULT (*read)(RecordBytes *);
};
const RecordReader recordReaders[] = {
    {Schema::Key::NetSrv_GetRowRSSI, readInto<ZEMO_RSSI_INFO, ZEMO_NetSrv_GetRowRSSI>},
    {Schema::Key::NetSrv_GetSignalQuality, readInto<ZEMO_SIGNAL_QUALITY, ZEMO_NetSrv_GetSignalQuality>},
    {Schema::Key::NetSrv_GetLteSignalQuality, readInto<ZEMO_LTE_SIGNAL_QUALITY, ZEMO_NetSrv_GetLteSignalQuality>},
    {Schema::Key::NetSrv_GetLteSinr, readInto<int16_t, ZEMO_NetSrv_GetLteSinr>},
    {Schema::Key::NetSrv_GetNrSignalQuality, readInto<ZEMO_NR_SIGNAL_QUALITY, ZEMO_NetSrv_GetNrSignalQuality>},
};

bool readRecord(const char *key, RecordBytes *record)
{
    for (const RecordReader &reader : recordReaders) {
        if (std::strcmp(reader.key, key) == 0)
            return reader.read(record) == 0;
    }
    return false;
}

}

namespace {

Technology readTechnology(int *productType)
{
    if (ZEMO_DevSrv_GetProductType(productType) != 0)
        *productType = -1;
    int mode = 0;
    ZEMO_PLMN_INFO plmn{};
    // Not every reply carries an AcT: a field the source leaves alone stays out of range.
    plmn.ucAct = 0xFF;
    const int act = ZEMO_NetSrv_GetCurPlmn(&mode, &plmn) == 0 && plmn.ucAct != 0xFF ? plmn.ucAct : -1;
    return technologyOf(*productType, act);
}

}

Technology currentTechnology()
{
    int productType = -1;
    return readTechnology(&productType);
}

std::optional<double> rssiDbm(int level, bool tdScdma)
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

SignalSample SignalReader::read(const QDateTime &time)
{
    SignalSample sample;
    sample.time = time.toUTC();

    int productType = -1;
    sample.technology = readTechnology(&productType);
    if (sample.technology == Technology::None)
        return sample;

    // Standalone NR registers with the 5G core (+C5GREG): its area and cell are NR's own.
    if (sample.technology == Technology::NrSa) {
        ZEMO_NR_REG_STATE nr{};
        if (ZEMO_NetSrv_GetNrRegState(&nr) == 0) {
            if (nr.uValid & ZEMO_NR_REG_TAC)
                sample.area = QString::number(nr.uTac, 16).toUpper().rightJustified(4, QLatin1Char('0'));
            if (nr.uValid & ZEMO_NR_REG_CELL_ID)
                sample.cell = QString::number(nr.ullCellId, 16).toUpper().rightJustified(9, QLatin1Char('0'));
        }
        readValues(sample, productType);
        return sample;
    }
    // LTE and the NSA anchor register on the packet-switched side (+CEREG); the others on both.
    const bool packet = sample.technology == Technology::Lte || sample.technology == Technology::NrNsa
                        || sample.technology == Technology::NrSa;
    ZEMO_REG_STATE reg{};
    bool &asked = packet ? m_askedPsLocation : m_askedCsLocation;
    auto readRegistration = packet ? ZEMO_NetSrv_GetPSRegState : ZEMO_NetSrv_GetCSRegState;
    if (readRegistration(&reg) == 0) {
        if (reg.iReportMode != ZEMO_REG_REPORT_LOCATION && !asked) {
            asked = true;
            (packet ? ZEMO_NetSrv_SetPSRegReport : ZEMO_NetSrv_SetCSRegReport)(ZEMO_REG_REPORT_LOCATION);
            reg = ZEMO_REG_STATE{};
            if (readRegistration(&reg) != 0)
                reg = ZEMO_REG_STATE{};
        }
        sample.area = fieldText(reg.szLac, sizeof reg.szLac);
        sample.cell = fieldText(reg.szCellId, sizeof reg.szCellId);
    }

    readValues(sample, productType);
    return sample;
}

void SignalReader::readValues(SignalSample &sample, int productType)
{
    // Each record read once, so that two values of one record come from one state.
    const QVector<Quantity> wanted = quantitiesOf(sample.technology);
    QVector<const char *> read;
    for (const Quantity first : wanted) {
        const char *key = valueRow(first).key;
        if (read.contains(key))
            continue;
        read.append(key);
        RecordBytes record;
        if (!readRecord(key, &record))
            continue;
        for (const Quantity quantity : wanted) {
            const Schema::ValueRow &row = valueRow(quantity);
            if (row.key != key || (row.validBit && !(record.validBits() & row.validBit)))
                continue;
            const double raw = record.slot(row);
            sample.setValue(quantity, row.quantity->csqLevel ? rssiDbm(int(raw), productType == productTdScdma)
                                                             : std::optional<double>(Schema::fromRecord(row, raw)));
        }
    }
}
