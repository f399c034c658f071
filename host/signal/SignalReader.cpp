// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalReader.h"

#include <ValueCatalogue.h>
#include <ZemoSdk.h>

#include <cstring>

namespace {

QString fieldText(const char *field, size_t size)
{
    return QString::fromLatin1(field, int(strnlen(field, size)));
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
    const QVector<Quantity> wanted = quantitiesOf(sample.technology);
    if (wanted.contains(Quantity::Rssi)) {
        ZEMO_RSSI_INFO rssi{};
        if (ZEMO_NetSrv_GetRowRSSI(&rssi) == 0)
            sample.setValue(Quantity::Rssi, rssiDbm(rssi.sRssi, productType == Radio::ProductTdScdma));
    }
    if (wanted.contains(Quantity::Rscp)) {
        ZEMO_SIGNAL_QUALITY quality{};
        if (ZEMO_NetSrv_GetSignalQuality(&quality) == 0) {
            sample.setValue(Quantity::Rscp, quality.sRscp);
            sample.setValue(Quantity::EcIo, quality.sEcio);
        }
    }
    if (wanted.contains(Quantity::Rsrp)) {
        ZEMO_LTE_SIGNAL_QUALITY quality{};
        if (ZEMO_NetSrv_GetLteSignalQuality(&quality) == 0) {
            sample.setValue(Quantity::Rsrp, quality.sRsrp);
            sample.setValue(Quantity::Rsrq, quality.sRsrq);
        }
    }
    if (wanted.contains(Quantity::Sinr)) {
        int16_t sinr = 0;
        if (ZEMO_NetSrv_GetLteSinr(&sinr) == 0)
            sample.setValue(Quantity::Sinr, Schema::fromRecord(Schema::row(Schema::ValueId::LteSinr), sinr));
    }
    if (wanted.contains(Quantity::NrRsrp)) {
        ZEMO_NR_SIGNAL_QUALITY nr{};
        if (ZEMO_NetSrv_GetNrSignalQuality(&nr) == 0) {
            if (nr.uValid & ZEMO_NR_SIGNAL_RSRP)
                sample.setValue(Quantity::NrRsrp, Schema::fromRecord(Schema::row(Schema::ValueId::NrRsrp), nr.sRsrp));
            if (nr.uValid & ZEMO_NR_SIGNAL_RSRQ)
                sample.setValue(Quantity::NrRsrq, Schema::fromRecord(Schema::row(Schema::ValueId::NrRsrq), nr.sRsrq));
            if (nr.uValid & ZEMO_NR_SIGNAL_SINR)
                sample.setValue(Quantity::NrSinr, Schema::fromRecord(Schema::row(Schema::ValueId::NrSinr), nr.sSinr));
        }
    }
}
