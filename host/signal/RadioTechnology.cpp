// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RadioTechnology.h"

namespace {

constexpr int productCdma = 1;
constexpr int productTdScdma = 2;

}

Technology technologyOf(int productType, int accessTechnology)
{
    // A CDMA modem's operator reply says nothing of its own air interface.
    if (productType == productCdma)
        return Technology::Cdma;
    const Technology utran = productType == productTdScdma ? Technology::TdScdma : Technology::Wcdma;
    switch (accessTechnology) {
    case 0: // GSM
    case 1: // GSM Compact
    case 3: // GSM w/EGPRS
    case 8: // EC-GSM-IoT
        return Technology::Gsm;
    case 2: // UTRAN
    case 4: // UTRAN w/HSDPA
    case 5: // UTRAN w/HSUPA
    case 6: // UTRAN w/HSDPA and HSUPA
        return utran;
    case 7:  // E-UTRAN
    case 9:  // E-UTRAN (NB-S1)
    case 10: // E-UTRA connected to a 5GCN
        return Technology::Lte;
    case 11: // NR connected to a 5GCN
    case 12: // NG-RAN
        return Technology::NrSa;
    case 13: // E-UTRA-NR dual connectivity
        return Technology::NrNsa;
    default:
        break;
    }
    // Without an operator reply only a TD-SCDMA modem says what it is.
    return productType == productTdScdma ? Technology::TdScdma : Technology::None;
}

QString technologyName(Technology technology)
{
    switch (technology) {
    case Technology::Gsm:
        return QStringLiteral("GSM");
    case Technology::Wcdma:
        return QStringLiteral("WCDMA");
    case Technology::TdScdma:
        return QStringLiteral("TD-SCDMA");
    case Technology::Lte:
        return QStringLiteral("LTE");
    case Technology::NrNsa:
        return QStringLiteral("5G NSA");
    case Technology::NrSa:
        return QStringLiteral("5G SA");
    case Technology::Cdma:
        return QStringLiteral("CDMA");
    case Technology::None:
        break;
    }
    return QString();
}

QVector<Quantity> quantitiesOf(Technology technology)
{
    // The catalogue says which technologies have a quantity; its order is the view's.
    QVector<Quantity> list;
    for (int i = 0; i < quantityCount; ++i) {
        if (valueRow(Quantity(i)).quantity->technologies & (1u << unsigned(technology)))
            list.append(Quantity(i));
    }
    return list;
}

bool hasLteCellIdentity(Technology technology)
{
    // On NSA the registration is the LTE anchor's.
    return technology == Technology::Lte || technology == Technology::NrNsa;
}

QString describeCell(Technology technology, const QString &cellId)
{
    bool isHex = false;
    const qulonglong value = cellId.toULongLong(&isHex, 16);
    // A 28-bit E-UTRAN cell identity (3GPP TS 36.413): 20-bit eNB ID, 8-bit cell.
    if (!hasLteCellIdentity(technology) || !isHex || value > 0xFFFFFFFull)
        return cellId;
    const qulonglong enb = value >> 8;
    const qulonglong sector = value & 0xFF;
    return QStringLiteral("%1 (eNB %2 / 0x%3, sector %4 / 0x%5)")
        .arg(cellId)
        .arg(enb)
        .arg(QString::number(enb, 16).toUpper())
        .arg(sector)
        .arg(QString::number(sector, 16).toUpper().rightJustified(2, QLatin1Char('0')));
}
