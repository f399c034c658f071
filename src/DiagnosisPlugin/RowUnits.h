// SPDX-FileCopyrightText: 2027 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The unit of a row whose value the window shows as a bare number ("-95" for RSRP): a screen
// reader says it, a sighted user reads it from the caption's context. Empty for rows whose
// value carries its unit ("-91dBm") or has none.
QString rowUnit(const QString &itemName);
