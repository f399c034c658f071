// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DiagnosticsConfigParse.h"
#include "NetworkRows.h"

#include <QList>
#include <QString>

class DiagnosticsUILogic;

// What the device says of the network beyond the status bar's LTE answer (the NR leg, the LTE
// SINR): asked at most once per fill or export, and only when a row shows or hides with it.
class NetworkBeyondLte
{
public:
    // Without a logic object (or while the device is away) nothing is asked: no NR leg.
    explicit NetworkBeyondLte(DiagnosticsUILogic *logic);
    // The network a page of these items is laid out for.
    NetworkRows::Network with(bool isLte, const QList<DiagItemInfo> *items);
    // The network one row follows.
    NetworkRows::Network with(bool isLte, const QString &itemName);

private:
    NetworkRows::Network with(bool isLte, bool needed);

    DiagnosticsUILogic *m_logic;
    bool m_asked = false;
    NetworkRows::NrLink m_nr = NetworkRows::NrLink::None;
    bool m_lteSinr = false;
};
