// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Conversions between what an AT reply carries and the device library's units, each as a
// pair: the reader's (index -> value, nullopt for 255 or outside the range) and the writer's
// (value -> index, clamped to the range's end steps). For every value v inside the range,
// reader(writer(v)) == v.

#include <QByteArray>
#include <QString>

#include <optional>

namespace At {

// ---------------------------------------------------------------------------------------------
// +CESQ (3GPP TS 27.007 section 8.69): each index names a step of a reporting table; the value
// is the lower end of the step, rounded down to a whole dB. Index 0 stands for "below the
// table" and gives one step below its first bound.

constexpr int kCesqUnknown = 255;

// UTRAN RSCP (TS 25.133): 0 < -120 dBm, 1 -120 <= x < -119, ..., 96 -25 <= x. dBm = index - 121.
std::optional<int> rscpDbm(int index);
int rscpIndex(int dbm);
// UTRAN Ec/No (TS 25.133): 0 < -24 dB, 1 -24 <= x < -23.5, ..., 49 0 <= x.
// dB = floor((index - 49) / 2).
std::optional<int> ecnoDb(int index);
int ecnoIndex(int db);
// E-UTRAN RSRQ (TS 36.133): 0 < -19.5 dB, 1 -19.5 <= x < -19, ..., 34 -3 <= x.
// dB = floor((index - 40) / 2).
std::optional<int> rsrqDb(int index);
int rsrqIndex(int db);
// E-UTRAN RSRP (TS 36.133): 0 < -140 dBm, 1 -140 <= x < -139, ..., 97 -44 <= x. dBm = index - 141.
std::optional<int> rsrpDbm(int index);
int rsrpIndex(int dbm);

// NR, the three fields a Release 15 +CESQ adds (TS 38.133 reporting tables):
//   SS-RSRQ (table 10.1.11.1-1): 0 < -43 dB, 1 -43 <= x < -42.5, ..., 126 19.5 <= x < 20,
//     127 20 <= x; dB = floor((index - 87) / 2): 0 -44, 1 -43, 2 -43, 86 -1, 87 0, 127 20.
//   SS-RSRP (table 10.1.6.1-1): 0 < -156 dBm, 1 -156 <= x < -155, ..., 126 -31 <= x;
//     dBm = index - 157: 0 -157, 1 -156, 126 -31.
//   SS-SINR (table 10.1.16.1-1): 0 < -23 dB, 1 -23 <= x < -22.5, ..., 126 39.5 <= x < 40,
//     127 40 <= x; dB = floor((index - 47) / 2): 0 -24, 1 -23, 47 0, 127 40.
std::optional<int> ssRsrqDb(int index);
int ssRsrqIndex(int db);
std::optional<int> ssRsrpDbm(int index);
int ssRsrpIndex(int dbm);
std::optional<int> ssSinrDb(int index);
int ssSinrIndex(int db);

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
