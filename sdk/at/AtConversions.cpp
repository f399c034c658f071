// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtConversions.h"

#include <algorithm>

namespace At {

namespace {

// Integer division truncates toward zero, which would round negative values up. For -49 this gives
// -(50 / 2) = -25, where -49 / 2 would give -24; for -48 it gives -(49 / 2) = -24.
int floorHalf(int value)
{
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// The unknown index 255 needs no case of its own, as it lies above all the last indexes below.
std::optional<int> inRange(int index, int last, int value)
{
    return index >= 0 && index <= last ? std::optional<int>(value) : std::nullopt;
}

// In 64 bits, so that no value a caller passes overflows on the way.
int clampIndex(qint64 index, int last)
{
    return int(std::clamp<qint64>(index, 0, last));
}

// Reader and writer of a pair share one bound, so the two ranges cannot drift apart.
const int kRscpLast = 96, kEcnoLast = 49, kRsrqLast = 34, kRsrpLast = 97;
const int kSsRsrqLast = 127, kSsRsrpLast = 126, kSsSinrLast = 127;

} // namespace

std::optional<int> rscpDbm(int index)
{
    return inRange(index, kRscpLast, index - 121);
}

int rscpIndex(int dbm)
{
    return clampIndex(qint64(dbm) + 121, kRscpLast);
}

std::optional<int> ecnoDb(int index)
{
    return inRange(index, kEcnoLast, floorHalf(index - 49));
}

int ecnoIndex(int db)
{
    // Two indexes share each whole dB, and the lower is written: -1 dB gives 47, though 48 also
    // reads as -1. The bottom value -25 computes to -1 and is clamped to 0, which reads back as
    // -25.
    return clampIndex(2 * qint64(db) + 49, kEcnoLast);
}

std::optional<int> rsrqDb(int index)
{
    return inRange(index, kRsrqLast, floorHalf(index - 40));
}

int rsrqIndex(int db)
{
    // The even offset makes -10 dB index 20; 21 reads as -10 too.
    return clampIndex(2 * qint64(db) + 40, kRsrqLast);
}

std::optional<int> rsrpDbm(int index)
{
    return inRange(index, kRsrpLast, index - 141);
}

int rsrpIndex(int dbm)
{
    return clampIndex(qint64(dbm) + 141, kRsrpLast);
}

std::optional<int> ssRsrqDb(int index)
{
    return inRange(index, kSsRsrqLast, floorHalf(index - 87));
}

int ssRsrqIndex(int db)
{
    return clampIndex(2 * qint64(db) + 87, kSsRsrqLast);
}

std::optional<int> ssRsrpDbm(int index)
{
    return inRange(index, kSsRsrpLast, index - 157);
}

int ssRsrpIndex(int dbm)
{
    return clampIndex(qint64(dbm) + 157, kSsRsrpLast);
}

std::optional<int> ssSinrDb(int index)
{
    return inRange(index, kSsSinrLast, floorHalf(index - 47));
}

int ssSinrIndex(int db)
{
    return clampIndex(2 * qint64(db) + 47, kSsSinrLast);
}

QString iccidFromSwappedBcd(const QByteArray &hex)
{
    if (hex.isEmpty() || hex.size() % 2 != 0)
        return QString();
    QString digits;
    for (int i = 0; i < hex.size(); i += 2) {
        const char a = hex.at(i), b = hex.at(i + 1);
        // The cast matters because isxdigit() is undefined for negative char values. One bad
        // character rejects the whole text.
        if (!isxdigit(uchar(a)) || !isxdigit(uchar(b)))
            return QString();
        digits.append(QLatin1Char(b));
        digits.append(QLatin1Char(a));
    }
    // Strips the whole run of trailing fillers, in either case; an F further in stays.
    while (digits.endsWith(QLatin1Char('F')) || digits.endsWith(QLatin1Char('f')))
        digits.chop(1);
    return digits;
}

QByteArray swappedBcdFromIccid(const QByteArray &digits)
{
    QByteArray bcd = digits;
    // Padding completes the last pair before swapping: "123" becomes "123F", then "21F3".
    if (bcd.size() % 2)
        bcd.append('F');
    for (int i = 0; i + 1 < bcd.size(); i += 2) {
        const char low = bcd.at(i);
        bcd[i] = bcd.at(i + 1);
        bcd[i + 1] = low;
    }
    return bcd;
}

QString numberWithType(const QString &number, int type)
{
    // The check keeps a number that already has its '+' from getting a second one.
    if (type == kToaInternational && !number.startsWith(QLatin1Char('+')))
        return QLatin1Char('+') + number;
    return number;
}

int typeOfNumber(const QByteArray &number)
{
    return number.startsWith('+') ? kToaInternational : 129;
}

} // namespace At
