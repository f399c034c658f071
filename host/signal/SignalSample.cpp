// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalSample.h"

#include <QStringList>

// Builds the mark from up to three parts: technology, area, cell. The modem flag is compared too,
// because "no network" and "no modem" both have Technology::None. An area or cell that becomes
// empty adds no part.
QString describeChange(const SignalSample &before, const SignalSample &now, const ChangeWords &words)
{
    QStringList parts;
    if (now.technology != before.technology || now.modem != before.modem) {
        if (now.technology != Technology::None)
            parts.append(technologyName(now.technology));
        else
            parts.append(now.modem ? words.noNetwork : words.noModem);
    }
    if (now.area != before.area && !now.area.isEmpty())
        parts.append(words.area.arg(now.area));
    if (now.cell != before.cell && !now.cell.isEmpty())
        parts.append(words.cell.arg(describeCell(now.technology, now.cell, words.lteCell)));
    return parts.join(QStringLiteral(", "));
}
