// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalTechnology.h"

QString describeCell(Technology technology, const QString &cellId, const QString &format)
{
    bool isHex = false;
    const qulonglong value = cellId.toULongLong(&isHex, 16);
    // A 28-bit E-UTRAN cell identity (3GPP TS 36.413): 20-bit eNB ID, 8-bit cell.
    if (!Radio::hasLteCellIdentity(technology) || !isHex || value > 0xFFFFFFFull)
        return cellId;
    const qulonglong enb = value >> 8;
    const qulonglong sector = value & 0xFF;
    return QString(format)
        .arg(cellId)
        .arg(enb)
        .arg(QString::number(enb, 16).toUpper())
        .arg(sector)
        .arg(QString::number(sector, 16).toUpper().rightJustified(2, QLatin1Char('0')));
}
