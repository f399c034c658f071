// SPDX-FileCopyrightText: 2027 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RowUnits.h"

namespace {

struct RowUnit
{
    const char *item;
    const char *unit;
};

// Power in dBm, ratios in dB, as the modem reports them.
constexpr RowUnit units[] = {
    {"RSCP", "dBm"},    {"Ec/Io", "dB"},   {"RSRP", "dBm"},   {"RSRQ", "dB"},
    {"SS-RSRP", "dBm"}, {"SS-RSRQ", "dB"}, {"SS-SINR", "dB"}, {"LTE SINR", "dB"},
};

}

QString rowUnit(const QString &itemName)
{
    for (const RowUnit &row : units) {
        if (itemName == QLatin1String(row.item))
            return QLatin1String(row.unit);
    }
    return QString();
}
