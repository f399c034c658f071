// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtValueTable.h"

#include "RadioTechnology.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace At {

namespace {

using E = Encoding;
using R = Reply;
using V = ReplyValue;
using Id = Schema::ValueId;
// An empty target, for table rows that name no catalogue value.
constexpr std::optional<Schema::ValueId> None;

// The conversion rules and their sources are in AtValueTable.h.
// clang-format off
constexpr ReplyField kFields[] = {
    // reply      value             pos name       encoding  low high unknown bits zero step width group  catalogue value
    {R::Csq,    V::Rssi,             0, "rssi",    E::Index, 0,  31,  99,  0,   0,   0,   0, 0, Id::RssiLevel},
    {R::Csq,    V::Ber,              1, "ber",     E::Index, 0,  7,   99,  0,   0,   0,   0, 0, Id::BerLevel},

    {R::Cesq,   V::Rxlev,            0, "rxlev",   E::Index, 0,  63,  99,  0,   0,   0,   0, 0, None},
    {R::Cesq,   V::Ber,              1, "ber",     E::Index, 0,  7,   99,  0,   0,   0,   0, 0, Id::BerLevel},
    {R::Cesq,   V::Rscp,             2, "rscp",    E::Index, 0,  96,  255, 0,   121, 10,  0, 0, Id::Rscp},
    {R::Cesq,   V::Ecno,             3, "ecno",    E::Index, 0,  49,  255, 0,   49,  5,   0, 0, Id::EcIo},
    {R::Cesq,   V::Rsrq,             4, "rsrq",    E::Index, 0,  34,  255, 0,   40,  5,   0, 0, Id::LteRsrq},
    {R::Cesq,   V::Rsrp,             5, "rsrp",    E::Index, 0,  97,  255, 0,   141, 10,  0, 0, Id::LteRsrp},
    {R::Cesq,   V::SsRsrq,           6, "ss_rsrq", E::Index, 0,  127, 255, 0,   87,  5,   0, 1, Id::NrRsrq},
    {R::Cesq,   V::SsRsrp,           7, "ss_rsrp", E::Index, 0,  126, 255, 0,   157, 10,  0, 1, Id::NrRsrp},
    {R::Cesq,   V::SsSinr,           8, "ss_sinr", E::Index, 0,  127, 255, 0,   47,  5,   0, 1, Id::NrSinr},

    {R::Creg,   V::Mode,             0, "n",       E::Index, 0,  3,   -1,  0,   0,   0,   0, 0, None},
    {R::Creg,   V::Status,           1, "stat",    E::Index, 0,  11,  -1,  0,   0,   0,   0, 0, None},
    {R::Creg,   V::Area,             2, "lac",     E::Hex,   1,  4,   -1,  16,  0,   0,   4, 0, None},
    {R::Creg,   V::Cell,             3, "ci",      E::Hex,   1,  8,   -1,  32,  0,   0,   8, 0, None},
    {R::Creg,   V::AccessTechnology, 4, "AcT",     E::Index, 0,  Radio::maxAct, -1,  0,   0,   0,   0, 0, None},

    {R::Cgreg,  V::Mode,             0, "n",       E::Index, 0,  4,   -1,  0,   0,   0,   0, 0, None},
    {R::Cgreg,  V::Status,           1, "stat",    E::Index, 0,  11,  -1,  0,   0,   0,   0, 0, None},
    {R::Cgreg,  V::Area,             2, "lac",     E::Hex,   1,  4,   -1,  16,  0,   0,   4, 0, None},
    {R::Cgreg,  V::Cell,             3, "ci",      E::Hex,   1,  8,   -1,  32,  0,   0,   8, 0, None},
    {R::Cgreg,  V::AccessTechnology, 4, "AcT",     E::Index, 0,  Radio::maxAct, -1,  0,   0,   0,   0, 0, None},

    {R::Cereg,  V::Mode,             0, "n",       E::Index, 0,  5,   -1,  0,   0,   0,   0, 0, None},
    {R::Cereg,  V::Status,           1, "stat",    E::Index, 0,  11,  -1,  0,   0,   0,   0, 0, None},
    {R::Cereg,  V::Area,             2, "tac",     E::Hex,   1,  4,   -1,  16,  0,   0,   4, 0, None},
    {R::Cereg,  V::Cell,             3, "ci",      E::Hex,   1,  8,   -1,  32,  0,   0,   8, 0, None},
    {R::Cereg,  V::AccessTechnology, 4, "AcT",     E::Index, 0,  Radio::maxAct, -1,  0,   0,   0,   0, 0, None},

    {R::C5greg, V::Mode,             0, "n",       E::Index, 0,  3,   -1,  0,   0,   0,   0, 0, None},
    {R::C5greg, V::Status,           1, "stat",    E::Index, 0,  11,  -1,  0,   0,   0,   0, 0, Id::NrStatus},
    {R::C5greg, V::Area,             2, "tac",     E::Hex,   1,  6,   -1,  24,  0,   0,   6, 0, Id::NrTac},
    {R::C5greg, V::Cell,             3, "ci",      E::Hex,   1,  10,  -1,  36,  0,   0,   9, 0, Id::NrCellId},
    {R::C5greg, V::AccessTechnology, 4, "AcT",     E::Index, 0,  Radio::maxAct, -1,  0,   0,   0,   0, 0, None},

    {R::Cops,   V::Mode,             0, "mode",    E::Index, 0,  4,   -1,  0,   0,   0,   0, 0, Id::PlmnMode},
    {R::Cops,   V::Format,           1, "format",  E::Index, 0,  2,   -1,  0,   0,   0,   0, 0, None},
    {R::Cops,   V::AccessTechnology, 3, "AcT",     E::Index, 0,  Radio::maxAct, -1,  0,   0,   0,   0, 0, Id::PlmnAct},
};
// clang-format on

constexpr int kMaxIndexDigits = 3;

// Floor division for a positive divisor.
qint64 floorDiv(qint64 a, qint64 b)
{
    // Plain division rounds toward zero, which would put negative levels one step too high. For a
    // = -1405 and b = 10 it gives -140, while the floor is -((1405 + 9) / 10) = -141.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int hexDigit(QChar c)
{
    // A character outside Latin-1 becomes 0 here and ends at -1, so digits of other scripts are
    // refused.
    const char l = c.toLatin1();
    if (l >= '0' && l <= '9')
        return l - '0';
    if (l >= 'A' && l <= 'F')
        return l - 'A' + 10;
    if (l >= 'a' && l <= 'f')
        return l - 'a' + 10;
    return -1;
}

} // namespace

const ReplyField *replyFieldsBegin()
{
    // Points into a constant table that lasts as long as the program; together with
    // replyFieldsEnd() it forms a half-open range to iterate.
    return std::begin(kFields);
}

const ReplyField *replyFieldsEnd()
{
    return std::end(kFields);
}

const ReplyField *replyField(Reply reply, ReplyValue value)
{
    // A linear search is enough for so small a table. Each pair of reply and value has one row, so
    // the first match is the only one; a new row must keep that so.
    for (const ReplyField &row : kFields) {
        if (row.reply == reply && row.value == value)
            return &row;
    }
    return nullptr;
}

std::optional<Reply> registrationReply(std::string_view prefix)
{
    static const std::pair<const char *, Reply> prefixes[] = {{"+CREG:", Reply::Creg},
                                                              {"+CGREG:", Reply::Cgreg},
                                                              {"+CEREG:", Reply::Cereg},
                                                              {"+C5GREG:", Reply::C5greg}};
    for (const auto &p : prefixes) {
        // Equal length makes this a whole match. Without it a full line such as "+CREG: 1" would
        // pass as the prefix. The colon belongs to the compared text, as prefixOf() returns it.
        if (prefix.size() == std::strlen(p.first) && startsWithNoCase(prefix, p.first))
            return p.second;
    }
    return std::nullopt;
}

std::optional<int> indexOf(const Field &field, const ReplyField &row)
{
    const QString &text = field.text;
    // The digit limit also keeps the sum below from overflowing: 999 is the most it can reach.
    // Quoted digits are refused, unlike in fieldInt().
    if (row.encoding != Encoding::Index || field.quoted || text.isEmpty() || text.size() > kMaxIndexDigits)
        return std::nullopt;
    int index = 0;
    for (const QChar c : text) {
        // Signs and blanks inside the field fail here too, so index cannot be negative and an
        // unknown code of -1 matches nothing.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        index = index * 10 + (c.unicode() - '0');
    }
    // The unknown code lies outside the range and is let through as itself: for <rssi> 31 and 99
    // pass, 32 does not. Callers tell it apart through valueOfIndex(), which gives nullopt for it.
    if ((index < row.low || index > row.high) && index != row.unknown)
        return std::nullopt;
    return index;
}

std::optional<QString> hexOf(const Field &field, const ReplyField &row)
{
    // hexValue() checks the digits and the significant bits, but its number is dropped: the text
    // is returned with its letter case and leading zeros, so "00a1" stays "00a1".
    if (row.encoding != Encoding::Hex || field.text.size() < row.low || field.text.size() > row.high
        || !hexValue(field.text, row))
        return std::nullopt;
    return field.text;
}

std::optional<int> valueOfIndex(const ReplyField &row, int index)
{
    // Drops the unknown code as well, since 99 and 255 lie above the range in the rows that use
    // them.
    if (index < row.low || index > row.high)
        return std::nullopt;
    if (!isMeasurement(row))
        return index;
    // For <rsrq> index 3 gives (3 - 40) * 5 = -185, that is -18.5 dB. Callers must divide by ten
    // for a measurement but not for a raw index.
    return (index - row.zero) * row.step;
}

int indexOfValue(const ReplyField &row, double value)
{
    if (!isMeasurement(row)) {
        // NaN and infinities must be caught before the conversion to int, which is undefined for
        // them. A fraction inside the range is cut off, so 18.7 becomes 18. A row without an
        // unknown code returns -1 for a value it cannot hold.
        const bool inRange = std::isfinite(value) && value >= row.low && value <= row.high;
        return inRange ? int(value) : row.unknown;
    }
    // NaN needs its own exit because clamping does not remove it. Infinities may go on: they end
    // at the lowest or highest index.
    if (std::isnan(value))
        return row.unknown;
    // In tenths and 64 bits, so that no value a caller passes overflows on the way.
    const double tenths = std::clamp(std::round(value * 10), -1e12, 1e12);
    // Takes dB or dBm, whereas valueOfIndex() gives tenths. For <rsrp> at -140.5 the tenths are
    // -1405, the floor by 10 is -141, and adding 141 gives index 0; at -140.0 the result is index
    // 1.
    const qint64 index = floorDiv(qint64(tenths), row.step) + row.zero;
    return int(std::clamp<qint64>(index, row.low, row.high));
}

std::optional<quint64> hexValue(const QString &text, const ReplyField &row)
{
    // The length limit bounds the loop below: the longest row allows 10 digits, or 40 bits, which
    // fit in 64.
    if (row.encoding != Encoding::Hex || text.isEmpty() || text.size() > row.high)
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint64(digit);
    }
    // Digits alone can hold more than the field: the NR <ci> takes 10 digits but 36 bits, so
    // "0FFFFFFFFF" passes and "1000000000" does not. The test on 64 comes first because a shift by
    // the full width is undefined.
    if (row.bits < 64 && value >> row.bits)
        return std::nullopt;
    return value;
}

QString hexText(quint64 value, const ReplyField &row)
{
    // Padding only adds zeros and does not cut: with width 4, 0xA1 becomes "00A1", while a value
    // of five digits keeps all five. The caller must keep the value within the row's bits for
    // hexValue() to read it back.
    return QString::number(value, 16).toUpper().rightJustified(row.width, QLatin1Char('0'));
}

} // namespace At
