// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalQuantity.h"

// Turns the catalogue's rows into the short table the view reads, and sorts values into quality
// bands. The table is indexed by the quantity's number, so the enum and the catalogue's rows must
// share one order.
static_assert(quantityCount == Schema::kQuantityCount, "one curve per quantity of the catalogue");

namespace {

// The quantities as the view reads them, from the catalogue's rows (bands and their sources are
// there).
const std::array<QuantityInfo, quantityCount> &quantities()
{
    // Built on the first call and shared afterwards; at() in quantityInfo throws for a number
    // outside it.
    static const std::array<QuantityInfo, quantityCount> all = [] {
        std::array<QuantityInfo, quantityCount> list{};
        for (int i = 0; i < quantityCount; ++i) {
            const Schema::ValueRow &row = Schema::quantity(i);
            const Schema::QuantityRow &q = *row.quantity;
            // A +CSQ level is shown in dBm.
            const char *unit = q.csqLevel ? "dBm" : row.unit;
            list[size_t(i)] = {Quantity(i), q.key, q.label, unit, q.edges, q.axisMin, q.axisMax};
        }
        return list;
    }();
    return all;
}

}

const QuantityInfo &quantityInfo(Quantity quantity)
{
    return quantities().at(size_t(quantity));
}

const Schema::ValueRow &valueRow(Quantity quantity)
{
    return Schema::quantity(int(quantity));
}

Band bandOf(Quantity quantity, std::optional<double> value)
{
    if (!value)
        return Band::Unknown;
    const auto &edges = quantityInfo(quantity).edges;
    // Edges run from best to poorest, so the first one reached decides. With edges of, say, -80,
    // -90 and -100, a value of -90 is good and -90.5 is fair.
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

QString valueText(Quantity quantity, double value)
{
    return Schema::formatValue(valueRow(quantity), value);
}
