// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SignalTechnology.h"

#include <ValueCatalogue.h>

#include <QString>

#include <array>
#include <optional>

// Quality bands, best first; Unknown for a value the modem did not give.
enum class Band { Excellent, Good, Fair, Poor, Unknown };

struct QuantityInfo
{
    Quantity quantity;
    const char *key;   // CSV column stem, for example "rsrp"
    const char *label; // shown name, for example "RSRP" (not translated: 3GPP names)
    const char *unit;  // "dBm" or "dB"
    // Lower edges of excellent, good and fair; below the last one is poor.
    std::array<double, 3> edges;
    // The range of the plot's value axis.
    double axisMin;
    double axisMax;
};

const QuantityInfo &quantityInfo(Quantity quantity);
// The catalogue's row of the quantity.
const Schema::ValueRow &valueRow(Quantity quantity);

// The band a value falls in: a value on an edge belongs to the better band.
Band bandOf(Quantity quantity, std::optional<double> value);

// "excellent", "good", "fair", "poor" or "unknown" (the CSV's words; the view translates).
const char *bandKey(Band band);

// The value as the view, the CSV and the log show it: half-dB values with one decimal
// ("-18.5", "16.0"), whole ones as integers ("-87").
QString valueText(Quantity quantity, double value);
