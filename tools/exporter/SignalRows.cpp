// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalRows.h"

#include <RadioTechnology.h>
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
            const Schema::ValueRow *finer = Schema::finerOf(value);
            // Prometheus' names carry the unit: _dbm, _db.
            made.push_back(
                {QStringLiteral("modem_signal_%1_%2").arg(QLatin1String(value.quantity->key), unit.toLower()),
                 QLatin1String(value.quantity->label), unit, QLatin1String(value.key), QLatin1String(value.field),
                 value.resolution, value.quantity->csqLevel, finer ? QString::fromLatin1(finer->key) : QString(),
                 finer ? QString::fromLatin1(finer->field) : QString()});
        }
        return made;
    }();
    return rows;
}

namespace {

// A number of a function's entry; nullopt when absent, failed or no number.
std::optional<double> numberOf(const QJsonObject &profile, const QString &key, const QString &field)
{
    const QJsonObject entry = profile.value(key).toObject();
    if (entry.value(QLatin1String("result")).toDouble(0) != 0)
        return std::nullopt;
    const QJsonValue value = entry.value(field);
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

} // namespace

std::optional<double> signalValue(const SignalRow &row, const QJsonObject &profile)
{
    // The source's own measurement wins over the older record's coarser form of it.
    if (!row.finerKey.isEmpty()) {
        if (const std::optional<double> finer = numberOf(profile, row.finerKey, row.finerField))
            return finer;
    }
    const std::optional<double> value = numberOf(profile, row.key, row.field);
    if (!value)
        return std::nullopt;
    const double number = *value;
    if (row.csqLevel) {
        // A TD-SCDMA modem counts the level on a scale of its own.
        const bool tdScdma = numberOf(profile, QStringLiteral("DevSrv_GetProductType"), QStringLiteral("type"))
                             == double(Radio::ProductTdScdma);
        // A level beyond any scale is unknown (and no int to convert).
        if (number < 0 || number > 255)
            return std::nullopt;
        return Schema::csqLevelDbm(int(number), tdScdma);
    }
    return number;
}

} // namespace Exporter
