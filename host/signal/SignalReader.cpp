// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalReader.h"

#include <ValueCatalogue.h>
#include <ZemoSdk.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Stops at the first NUL or at size, so a field filled to its last byte without a terminator is
// not read past its end.
QString fieldText(const char *field, size_t size)
{
    return QString::fromLatin1(field, int(strnlen(field, size)));
}

// A record as the library wrote it, large enough for each the quantities are in.
struct RecordBytes
{
    alignas(8) unsigned char bytes[64] = {};
};

}

namespace {

// Also hands back the product type, -1 when that call fails. The access technology passed to
// technologyOf() is likewise -1 when the network call fails or leaves the field at 0xFF.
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
    return Schema::csqLevelDbm(level, tdScdma);
}

SignalSample SignalReader::read(const QDateTime &time)
{
    SignalSample sample;
    sample.time = time.toUTC();

    int productType = -1;
    sample.technology = readTechnology(&productType);
    if (sample.technology == Technology::None) {
        // No network, or no modem at all: one that is there answers its status or its IMEI
        // (the first thing a source reads).
        int status = 0;
        char imei[ZEMO_SHORT_TEXT_SIZE] = {};
        sample.modem = ZEMO_DevSrv_GetDevStatus(&status) == 0 || ZEMO_DevSrv_GetImeiInfo(imei) == 0;
        return sample;
    }

    // Standalone NR registers with the 5G core (+C5GREG): its area and cell are NR's own.
    if (sample.technology == Technology::NrSa) {
        ZEMO_NR_REG_STATE nr{};
        if (ZEMO_NetSrv_GetNrRegState(&nr) == 0) {
            if (nr.uValid & ZEMO_NR_REG_TAC)
                sample.area = Schema::hexText(Schema::row(Schema::ValueId::NrTac), nr.uTac);
            if (nr.uValid & ZEMO_NR_REG_CELL_ID)
                sample.cell = Schema::hexText(Schema::row(Schema::ValueId::NrCellId), double(nr.ullCellId));
        }
        readValues(sample, productType);
        return sample;
    }
    // LTE and the NSA anchor register on the packet-switched side (+CEREG); the others on both.
    const bool packet = Radio::registersInTrackingArea(sample.technology);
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
    std::vector<std::pair<const char *, std::optional<RecordBytes>>> records;
    const auto recordOf = [&](const char *key) -> const RecordBytes * {
        auto it = std::find_if(records.begin(), records.end(), [&](const auto &r) { return r.first == key; });
        if (it == records.end()) {
            RecordBytes record;
            const bool read = Schema::readRecord(key, record.bytes, sizeof record.bytes);
            records.emplace_back(key, read ? std::optional<RecordBytes>(record) : std::nullopt);
            it = records.end() - 1;
        }
        return it->second ? &*it->second : nullptr;
    };
    for (const Quantity quantity : quantitiesOf(sample.technology)) {
        const Schema::ValueRow &primary = valueRow(quantity);
        // A finer value the source gives wins over the quantity's older record.
        for (const Schema::ValueRow *row : {Schema::finerOf(primary), &primary}) {
            const RecordBytes *record = row ? recordOf(row->key) : nullptr;
            if (!record || (row->validBit && !(Schema::validBitsOf(record->bytes) & row->validBit)))
                continue;
            const double raw = Schema::slotNumber(*row, record->bytes);
            const bool level = row->quantity && row->quantity->csqLevel;
            sample.setValue(quantity, level ? rssiDbm(int(raw), productType == Radio::ProductTdScdma)
                                            : std::optional<double>(Schema::fromRecord(*row, raw)));
            break;
        }
    }
}
