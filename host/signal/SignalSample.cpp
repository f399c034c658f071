// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalSample.h"

#include <QStringList>

QString describeChange(const SignalSample &before, const SignalSample &now)
{
    QStringList parts;
    if (now.technology != before.technology)
        parts.append(now.technology == Technology::None ? QStringLiteral("no network")
                                                        : technologyName(now.technology));
    if (now.area != before.area && !now.area.isEmpty())
        parts.append(QStringLiteral("area ") + now.area);
    if (now.cell != before.cell && !now.cell.isEmpty())
        parts.append(QStringLiteral("cell ") + describeCell(now.technology, now.cell));
    return parts.join(QStringLiteral(", "));
}
