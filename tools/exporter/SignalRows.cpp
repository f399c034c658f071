// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalRows.h"

#include <cmath>

namespace Exporter {

namespace {

struct RadioQuantity
{
    const char *stem;
    const char *label;
    const char *unit;
    const char *key;
    const char *field;
    double resolution;
    bool csqLevel;
};

// Until the value catalogue lists them: the radio quantities of the profile.
const RadioQuantity kQuantities[] = {
    {"rssi", "RSSI", "dBm", "NetSrv_GetRowRSSI", "rssi", 1, true},
    {"rscp", "RSCP", "dBm", "NetSrv_GetSignalQuality", "rscp", 1, false},
    {"ecio", "Ec/Io", "dB", "NetSrv_GetSignalQuality", "ecio", 1, false},
    {"rsrp", "RSRP", "dBm", "NetSrv_GetLteSignalQuality", "rsrp", 1, false},
    {"rsrq", "RSRQ", "dB", "NetSrv_GetLteSignalQuality", "rsrq", 1, false},
    {"sinr", "SINR", "dB", "NetSrv_GetLteSinr", "sinr", 0.5, false},
    {"nr_rsrp", "SS-RSRP", "dBm", "NetSrv_GetNrSignalQuality", "rsrp", 1, false},
    {"nr_rsrq", "SS-RSRQ", "dB", "NetSrv_GetNrSignalQuality", "rsrq", 0.5, false},
    {"nr_sinr", "SS-SINR", "dB", "NetSrv_GetNrSignalQuality", "sinr", 0.5, false},
};

// Prometheus' base-unit suffixes for the units of the radio values.
QString unitSuffix(const QString &unit)
{
    return unit.toLower();
}

} // namespace

const std::vector<SignalRow> &signalRows()
{
    static const std::vector<SignalRow> rows = [] {
        std::vector<SignalRow> made;
        for (const RadioQuantity &q : kQuantities) {
            const QString unit = QLatin1String(q.unit);
            made.push_back({QStringLiteral("modem_signal_%1_%2").arg(QLatin1String(q.stem), unitSuffix(unit)),
                            QLatin1String(q.label), unit, QLatin1String(q.key), QLatin1String(q.field), q.resolution,
                            q.csqLevel});
        }
        return made;
    }();
    return rows;
}

std::optional<double> signalValue(const SignalRow &row, const QJsonObject &profile)
{
    const QJsonObject entry = profile.value(row.key).toObject();
    if (entry.value(QLatin1String("result")).toDouble(0) != 0)
        return std::nullopt;
    const QJsonValue value = entry.value(row.field);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return std::nullopt;
    if (row.csqLevel) {
        // 3GPP TS 27.007 +CSQ <rssi>: 0 is -113 dBm or less, 31 is -51 dBm or more, 99 unknown.
        if (number < 0 || number > 31)
            return std::nullopt;
        return -113 + 2 * number;
    }
    return number;
}

} // namespace Exporter
