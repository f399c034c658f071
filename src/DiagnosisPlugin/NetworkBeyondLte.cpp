// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "NetworkBeyondLte.h"

#include "DiagnosticsUILogic.h"

#include <algorithm>

// Fills in the network that rows are tested against, querying the logic object only if a row needs
// it. Both public overloads reduce to the private one, which keeps the first answers, so fresh
// values need a new object.
NetworkBeyondLte::NetworkBeyondLte(DiagnosticsUILogic *logic)
    : m_logic(logic)
{}

NetworkRows::Network NetworkBeyondLte::with(bool isLte, const QList<DiagItemInfo> *items)
{
    // A null list or an item that is not shown never causes a query.
    const bool needed = items && std::any_of(items->cbegin(), items->cend(), [](const DiagItemInfo &item) {
                            return item.show && NetworkRows::dependsOnMoreThanLte(item.name);
                        });
    return with(isLte, needed);
}

NetworkRows::Network NetworkBeyondLte::with(bool isLte, const QString &itemName)
{
    return with(isLte, NetworkRows::dependsOnMoreThanLte(itemName));
}

NetworkRows::Network NetworkBeyondLte::with(bool isLte, bool needed)
{
    NetworkRows::Network network;
    network.isLte = isLte;
    // The defaults returned here hide the NR and LTE SINR rows.
    if (!needed || !m_logic)
        return network;
    if (!m_asked) {
        m_asked = true;
        m_nr = m_logic->GetNrLink();
        m_lteSinr = !m_logic->GetLteSinr().isEmpty();
    }
    network.nr = m_nr;
    network.lteSinr = m_lteSinr;
    return network;
}
