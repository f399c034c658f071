// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The radio technology as the signal view and the log use it: the device library's module
// decides it (RadioTechnology.h); what is the view's own is how it names a cell.

#include <RadioTechnology.h>

#include <QString>

using Technology = Radio::Technology;
// The radio values the signal view draws, one per curve.
using Quantity = Radio::Quantity;
using Radio::quantitiesOf;
using Radio::quantityCount;
using Radio::technologyName;
using Radio::technologyOf;

// The cell identity as the view and the log name it: the modem's hex text, and on LTE also the
// eNB ID (the upper 20 bits) and the sector (the lower 8 bits), in decimal and hex:
// "1B4D207 (eNB 111826 / 0x1B4D2, sector 7 / 0x07)". Text that is not hex stays as it is.
// The view passes its translated form of that text (%1 cell, %2 eNB, %3 eNB hex, %4 sector,
// %5 sector hex); the log keeps the English one.
inline const char *const lteCellFormat = "%1 (eNB %2 / 0x%3, sector %4 / 0x%5)";
QString describeCell(Technology technology, const QString &cellId,
                     const QString &format = QLatin1String(lteCellFormat));
