// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalRows.h"

#include <ValueCatalogue.h>

#include <cmath>

namespace Exporter {

const std::vector<SignalRow> &signalRows()
{
    static const std::vector<SignalRow> rows = [] {
        std::vector<SignalRow> made;
        for (const Schema::ValueRow &value : Schema::values()) {
            if (!value.quantity)
                continue;
            // A +CSQ level is served as the dBm it stands for.
            const QString unit = value.quantity->csqLevel ? QStringLiteral("dBm") : QString::fromLatin1(value.unit);
            // Prometheus' names carry the unit: _dbm, _db.
            made.push_back(
                {QStringLiteral("modem_signal_%1_%2").arg(QLatin1String(value.quantity->key), unit.toLower()),
                 QLatin1String(value.quantity->label), unit, QLatin1String(value.key), QLatin1String(value.field),
                 value.resolution, value.quantity->csqLevel});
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
