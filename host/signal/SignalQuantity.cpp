// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalQuantity.h"

namespace {

// The one table of quality bands: lower edges of excellent / good / fair, poor below.
//
// The edges are the four-step tables that operators' coverage guides, modem makers' field
// notes and antenna-pointing tools publish alike:
//   RSRP  >= -80 / -90 / -100 dBm    RSRQ >= -10 / -15 / -20 dB    SINR >= 20 / 13 / 0 dB
//   RSCP  >= -75 / -85 / -95 dBm     Ec/Io >= -6 / -10 / -20 dB    RSSI >= -65 / -75 / -85 dBm
// checked against what the modem can report at all: 3GPP TS 36.133 (RSRP -140..-44 dBm, RSRQ
// -19.5..-3 dB), TS 25.133 (CPICH RSCP -120..-25 dBm, Ec/No -24..0 dB), TS 27.007 +CSQ (RSSI
// -113..-51 dBm) and TS 38.133 (SS-RSRP -156..-31 dBm, SS-RSRQ -43..20 dB, SS-SINR -23..40 dB).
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
