// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalQuantity.h"

namespace {

// The one table of quality bands: lower edges of excellent / good / fair, poor below.
//
// These are the values most operator guides, modem vendors' application notes and antenna
// pointing tools publish for LTE (for example the band tables of the LTE and 3G signal guides
// that tools such as router status pages and field-test apps show):
//   RSRP  >= -80 / -90 / -100 dBm    RSRQ >= -10 / -15 / -20 dB    SINR >= 20 / 13 / 0 dB
//   RSCP  >= -75 / -85 / -95 dBm     Ec/Io >= -6 / -10 / -20 dB    RSSI >= -65 / -75 / -85 dBm
// Where sources differ:
// - RSRQ: some guides put "good" at -9 and "fair" at -12 dB. -10 / -15 / -20 is what most of
//   them and the list use, and it matches 3GPP TS 36.133's reporting range (-19.5 dB
//   is the lowest regular step), so "poor" is what the modem barely reports.
// - SINR: some put "excellent" at 13 dB and use 20 dB nowhere; we keep 20 / 13 / 0, the
//   common four-step table, so 0 dB (signal equal to noise) is where "poor" starts.
// - RSSI (GSM): tables for GSM handsets use -70 / -85 / -100 dBm; for a stationary USB modem the
//   -65 / -75 / -85 table is the one published for data links, so we keep that.
// - NR (SS-RSRP, SS-RSRQ, SS-SINR): no separate table is commonly published; the reporting
//   ranges of 3GPP TS 38.133 mirror LTE's, so NR uses the LTE edges, as most tools do.
// The value axes span the usual range in five steps; a value beyond is drawn at the edge.
constexpr QuantityInfo quantities[quantityCount] = {
    {Quantity::Rssi, "rssi", "RSSI", "dBm", {-65, -75, -85}, -115, -40},
    {Quantity::Rscp, "rscp", "RSCP", "dBm", {-75, -85, -95}, -125, -25},
    {Quantity::EcIo, "ecio", "Ec/Io", "dB", {-6, -10, -20}, -25, 0},
    {Quantity::Rsrp, "rsrp", "RSRP", "dBm", {-80, -90, -100}, -140, -40},
    {Quantity::Rsrq, "rsrq", "RSRQ", "dB", {-10, -15, -20}, -25, 0},
    {Quantity::Sinr, "sinr", "SINR", "dB", {20, 13, 0}, -10, 40},
    {Quantity::NrRsrp, "nr_rsrp", "SS-RSRP", "dBm", {-80, -90, -100}, -140, -40},
    {Quantity::NrRsrq, "nr_rsrq", "SS-RSRQ", "dB", {-10, -15, -20}, -25, 0},
    {Quantity::NrSinr, "nr_sinr", "SS-SINR", "dB", {20, 13, 0}, -10, 40},
};

}

const QuantityInfo &quantityInfo(Quantity quantity)
{
    return quantities[int(quantity)];
}

Band bandOf(Quantity quantity, std::optional<double> value)
{
    if (!value)
        return Band::Unknown;
    const auto &edges = quantityInfo(quantity).edges;
    if (*value >= edges[0])
        return Band::Excellent;
    if (*value >= edges[1])
        return Band::Good;
    if (*value >= edges[2])
        return Band::Fair;
    return Band::Poor;
}

const char *bandKey(Band band)
{
    switch (band) {
    case Band::Excellent:
        return "excellent";
    case Band::Good:
        return "good";
    case Band::Fair:
        return "fair";
    case Band::Poor:
        return "poor";
    case Band::Unknown:
        break;
    }
    return "unknown";
}
