// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Conversions between what an AT reply carries and the device library's text, each as a pair:
// the reader's and the writer's. The reply fields that carry measurements and codes are in
// AtValueTable.h.

#include <QByteArray>
#include <QString>

#include <optional>

namespace At {

// ---------------------------------------------------------------------------------------------
// EF_ICCID (TS 31.102 / ETSI TS 102 221): BCD digits, low nibble first, padded with 'F'.

// "98101010325476981070" -> "89010101234567890107"; "...F1" padding dropped. Empty when the
// text is not hexadecimal of even length.
QString iccidFromSwappedBcd(const QByteArray &hex);
// "8901010123456789010" -> "981010103254769810F0".
QByteArray swappedBcdFromIccid(const QByteArray &digits);

// ---------------------------------------------------------------------------------------------
// Type of address (TS 24.008 10.5.4.7): 145 international, 129 national / unknown.

constexpr int kToaInternational = 145;
// The number with the international '+' when its type says so.
QString numberWithType(const QString &number, int type);
// The type for a number: 145 with a leading '+', else 129.
int typeOfNumber(const QByteArray &number);

} // namespace At
