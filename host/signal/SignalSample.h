// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SignalTechnology.h"
#include "SignalQuantity.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

// What the modem reported at one moment.
struct SignalSample
{
    QDateTime time; // UTC
    Technology technology = Technology::None;
    bool modem = true; // whether a modem answered at all; without one there is no technology
    QString cell;      // cell identity as the modem gives it (hex text), empty when unknown
    QString area;      // location or tracking area code (hex text), empty when unknown
    std::array<std::optional<double>, quantityCount> values;

    std::optional<double> value(Quantity quantity) const { return values[size_t(quantity)]; }
    void setValue(Quantity quantity, std::optional<double> value) { values[size_t(quantity)] = value; }
};

// The words of a change mark; English by default (the log's), the view's translated.
struct ChangeWords
{
    QString noNetwork = QStringLiteral("no network");
    QString noModem = QStringLiteral("no modem");
    QString area = QStringLiteral("area %1");
    QString cell = QStringLiteral("cell %1");
    QString lteCell = QLatin1String(lteCellFormat); // see describeCell
};

// What differs between two samples for the time axis: the new technology, area code or cell,
// as a short text ("LTE, area 3E07, cell 1B4D207 (eNB 111826 / 0x1B4D2, sector 7 / 0x07)");
// empty when none changed. A modem that loses its network is marked "no network", a modem
// that goes away "no modem".
QString describeChange(const SignalSample &before, const SignalSample &now, const ChangeWords &words = ChangeWords());
