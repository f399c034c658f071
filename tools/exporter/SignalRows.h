// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The radio values the exporter serves as gauges, one per row of the value catalogue that is a
// radio quantity: a new quantity there is a new metric here, without code of the exporter's.

#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace Exporter {

struct SignalRow
{
    QString metric; // "modem_signal_nr_rsrq_db"
    QString label;  // "SS-RSRQ"
    QString unit;   // "dBm", "dB"
    QString key;    // the profile's function key
    QString field;  // the field of its entry
    double resolution;
    bool csqLevel; // the profile holds a +CSQ level, served as dBm
    // The finer value of the same quantity a source may give beside it (the catalogue's
    // finer row), served first; empty for none.
    QString finerKey;
    QString finerField;
};

const std::vector<SignalRow> &signalRows();

// The row's value in its unit, as the profile holds it, the finer value where the profile has
// it; nullopt when the modem reports none (function or field absent, the function failed,
// +CSQ's 99).
std::optional<double> signalValue(const SignalRow &row, const QJsonObject &profile);

} // namespace Exporter
