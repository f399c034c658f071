// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SignalHistory.h"

#include <QByteArray>

// The signal history as CSV (RFC 4180, CRLF-free: one "\n" per row): time (ISO 8601, UTC,
// milliseconds), technology, cell, area code, then each quantity's value and band, then what
// changed at that row. A quantity the technology does not have is left empty; one it has but
// the modem did not give is empty with the band "unknown".
namespace SignalCsv {

QByteArray header();
QByteArray row(const SignalEntry &entry);

}
