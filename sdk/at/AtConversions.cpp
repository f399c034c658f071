// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtConversions.h"

#include <algorithm>

namespace At {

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
