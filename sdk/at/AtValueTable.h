// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The one table of the 3GPP TS 27.007 reply fields that carry values: which reply, which field,
// its range, and the conversion pair between what the reply carries (an index of a reporting
// table, a code, hexadecimal digits) and the value. The AT source's parsers and profile and the
// simulator's answers all walk it, so a new field is one row.
//
// Indexes of the reporting tables (each index names a step of a 3GPP measurement table):
//   value from index: the lower end of the step the index stands for, exact, in tenths of the
//     unit: (index - zero) * step. Index 0 stands for "below the table" and gives one step below
//     its first bound.
//   index from value: the step the value falls in, floor(value / step) + zero, clamped to the
//     range's end steps. For every index i in the range, index(value(i)) == i; for every value v
//     on the step grid inside the range, value(index(v)) == v.
//
// The value reaches the profile through the catalogue's setter, which puts it on the catalogue
// value's grid: the library's own records (NR) keep the half-dB steps in tenths of a dB, the
// older whole-unit records (Ec/Io, LTE RSRQ) get the one whole-unit rule, floor(x + 0.5)
// (Schema::wholeUnits): index 3 of <rsrq>, -18.5 <= RSRQ < -18, gives -18.
//
// Sources (the index ranges are 27.007's; the steps the measurement specifications'):
//   +CSQ <rssi> 0-31, 99; <ber> 0-7, 99 (27.007 8.5): raw, the plug-in converts.
//   +CESQ (27.007 8.69) <rxlev> 0-63, 99; <ber> 0-7, 99: raw.
//     <rscp> 0-96 (TS 25.133, CPICH RSCP): 0 < -120 dBm, 1 -120 <= x < -119, ..., 96 -25 <= x.
//     <ecno> 0-49 (TS 25.133, CPICH Ec/No): 0 < -24 dB, 1 -24 <= x < -23.5, ..., 49 0 <= x.
//     <rsrq> 0-34 (TS 36.133, RSRQ): 0 < -19.5 dB, 1 -19.5 <= x < -19, ..., 34 -3 <= x.
//     <rsrp> 0-97 (TS 36.133, RSRP): 0 < -140 dBm, 1 -140 <= x < -139, ..., 97 -44 <= x.
//     Release 15's NR fields, TS 38.133 10.1:
//     <ss_rsrq> 0-127 (table 10.1.11.1-1): 0 < -43 dB, 1 -43 <= x < -42.5, ..., 127 20 <= x.
//     <ss_rsrp> 0-126 (table 10.1.6.1-1): 0 < -156 dBm, 1 -156 <= x < -155, ..., 126 -31 <= x.
//     <ss_sinr> 0-127 (table 10.1.16.1-1): 0 < -23 dB, 1 -23 <= x < -22.5, ..., 127 40 <= x.
//     255 is "not known or not detectable" for all of those.
//   +CREG/+CGREG/+CEREG/+C5GREG read form (27.007 7.2, 10.1.20, 10.1.22, 10.1.46):
//     <n> 0-3 (+CGREG 0-4, +CEREG 0-5), <stat> 0-11, <AcT> 0-13: codes, as they are;
//     <lac>/<tac> two bytes in hexadecimal (+C5GREG three), <ci> four bytes (+C5GREG the 36-bit
//     NR cell identity, up to five bytes with leading zeros): the text as the modem wrote it.
//   +COPS? (27.007 7.3) <mode> 0-4, <format> 0-2, <AcT> 0-13: codes.

#include "AtTokens.h"
#include "ValueCatalogue.h"

#include <QString>

#include <optional>

namespace At {

// The replies the table describes.
enum class Reply { Csq, Cesq, Creg, Cgreg, Cereg, C5greg, Cops };

// What a field holds, by name.
enum class ReplyValue {
    Rssi,
    Ber,
    Rxlev,
    Rscp,
    Ecno,
    Rsrq,
    Rsrp,
    SsRsrq,
    SsRsrp,
    SsSinr,
    Mode,
    Format,
    Status,
    Area,
    Cell,
    AccessTechnology,
};

enum class Encoding {
    Index, // decimal digits (at most 3, leading zeros allowed)
    Hex,   // hexadecimal digits, either letter case, leading zeros allowed
};

struct ReplyField
{
    Reply reply;
    ReplyValue value;
    int position;     // the field's number after the prefix, from 0 (the read form's <n> is 0)
    const char *name; // 27.007's name
    Encoding encoding;
    int low, high;  // Index: the range; Hex: 1 to high digits
    int unknown;    // Index: 27.007's "not known or not detectable" (99, 255), -1 none
    int bits;       // Hex: significant bits of the value
    int zero, step; // Index of a reporting table: value = (index - zero) * step tenths; step 0: raw
    int width;      // Hex: the digits a modem writes (the simulator's answers)
    int group;      // a reply carries a group whole or not at all: +CESQ 0, Release 15's NR 1
    // The catalogue's value it is; none where the reply's domain decides (the registrations of
    // +CREG, +CGREG, +CEREG) or nothing holds it (+CESQ <rxlev>).
    std::optional<Schema::ValueId> target;
};

// Every row, in reply and field order.
const ReplyField *replyFieldsBegin();
const ReplyField *replyFieldsEnd();
// The row of a reply's value; null when the reply has no such field.
const ReplyField *replyField(Reply reply, ReplyValue value);
// The registration reply of a prefix ("+CREG:" ...), nullopt for another.
std::optional<Reply> registrationReply(std::string_view prefix);

// An index field: its index when it is digits in the range or the unknown code, else nullopt.
std::optional<int> indexOf(const Field &field, const ReplyField &row);
// A hexadecimal field: its text as written when it is 1 to high digits of at most bits bits.
std::optional<QString> hexOf(const Field &field, const ReplyField &row);

// Whether the row's field is a step of a reporting table (else a raw index or a code).
constexpr bool isMeasurement(const ReplyField &row)
{
    return row.encoding == Encoding::Index && row.step != 0;
}

// value from index, in tenths of dB or dBm for a measurement, the index itself for a raw one;
// nullopt for the unknown code and outside the range.
std::optional<int> valueOfIndex(const ReplyField &row, int index);
// index from value (dB, dBm; a raw field's index): the step the value falls in, clamped to the
// range's end steps; for a raw field the value when it is in the range, else the unknown code.
int indexOfValue(const ReplyField &row, double value);

// Hexadecimal text to its number and back (upper case, padded to the row's width).
std::optional<quint64> hexValue(const QString &text, const ReplyField &row);
QString hexText(quint64 value, const ReplyField &row);

} // namespace At
