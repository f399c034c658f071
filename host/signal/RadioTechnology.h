// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SignalQuantity.h"

#include <QString>
#include <QVector>

// The radio access technology the modem is on, as far as the signal view tells them apart.
enum class Technology { None, Gsm, Wcdma, TdScdma, Lte, NrNsa, NrSa, Cdma };

// From the product type (ZEMO_DevSrv_GetProductType: 1 CDMA, 2 TD-SCDMA; -1 unknown) and the
// access technology of the current operator (3GPP TS 27.007 +COPS <AcT>; -1 unknown).
//   +COPS: 0,0,"Meridian Mobile",7    AcT 7: E-UTRAN
Technology technologyOf(int productType, int accessTechnology);

// "GSM", "WCDMA", "TD-SCDMA", "LTE", "5G NSA", "5G SA", "CDMA"; empty for None.
QString technologyName(Technology technology);

// The values a technology has, in the order the view stacks them (NSA: the LTE anchor, then
// the NR leg).
QVector<Quantity> quantitiesOf(Technology technology);

// Whether the cell identity is an E-UTRAN one (28 bits: eNB ID and sector).
bool hasLteCellIdentity(Technology technology);

// The cell identity as the view and the log name it: the modem's hex text, and on LTE also the
// eNB ID (the upper 20 bits) and the sector (the lower 8 bits), in decimal and hex:
// "1B4D207 (eNB 111826 / 0x1B4D2, sector 7 / 0x07)". Text that is not hex stays as it is.
QString describeCell(Technology technology, const QString &cellId);
