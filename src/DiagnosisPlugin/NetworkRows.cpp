// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "NetworkRows.h"

#include <RadioTechnology.h>

#include <algorithm>
#include <initializer_list>

namespace NetworkRows {

namespace {

// Decides from a row's name and the state of the network whether the row is shown. Names are
// sorted into groups by exact, case-sensitive comparison, and isExcluded() applies one rule to
// each group. Nothing is stored, so the same name and network give the same answer.
bool isOneOf(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *candidate : names) {
        if (name == QLatin1String(candidate))
            return true;
    }
    return false;
}

bool isLteOnly(const QString &itemName)
{
    return isOneOf(itemName, {"RSRP", "RSRQ", "PCI"});
}

bool isRegistration(const QString &itemName)
{
    return isOneOf(itemName, {"CS network registration", "PS network registration"});
}

bool isNr(const QString &itemName)
{
    return isOneOf(itemName, {"SS-RSRP", "SS-RSRQ", "SS-SINR", "NR cell ID", "NR TAC"});
}

bool isLteSinr(const QString &itemName)
{
    return itemName == QLatin1String("LTE SINR");
}

}

NrLink nrLinkOf(int accessTechnology)
{
    // The library's radio technology module decides; a modem of the GSM family, since the
    // tabbed window is for those.
    switch (Radio::technologyOf(Radio::ProductWcdma, accessTechnology)) {
    case Radio::Technology::NrSa:
        return NrLink::Standalone;
    case Radio::Technology::NrNsa:
        return NrLink::NonStandalone;
    default:
        return NrLink::None;
    }
}

bool dependsOnMoreThanLte(const QString &itemName)
{
    return isNr(itemName) || isLteSinr(itemName);
}

bool isExcluded(const QString &itemName, const Network &network)
{
    // The groups share no name, so the order of these tests does not matter. On LTE without an NR
    // link, "RSRP" stays while "PS network registration" and "NR TAC" go.
    if (isRegistration(itemName))
        return network.isLte;
    if (isLteOnly(itemName))
        return !network.isLte;
    if (isNr(itemName))
        return network.nr == NrLink::None;
    if (isLteSinr(itemName))
        return !network.isLte || !network.lteSinr;
    // A name in none of the groups is shown on every network.
    return false;
}

int mostShown(const QStringList &itemNames)
{
    int most = 0;
    for (const bool isLte : {false, true}) {
        for (const NrLink nr : {NrLink::None, NrLink::NonStandalone, NrLink::Standalone}) {
            // The SINR flag stays true because false can only hide a row. For "RSRP", "PCI" and
            // "CS network registration" the LTE passes count 2 and the others 1, so the result is
            // 2.
            const Network network{isLte, nr, true};
            const auto shown = std::count_if(itemNames.cbegin(), itemNames.cend(),
                                             [&](const QString &name) { return !isExcluded(name, network); });
            most = std::max(most, int(shown));
        }
    }
    return most;
}

}
