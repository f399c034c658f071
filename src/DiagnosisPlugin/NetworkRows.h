// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// Which rows of the "Network status" page (and of the export) the current network has. The
// LTE rows and the two registration rows follow the status bar's LTE answer alone; the 5G NR
// rows follow the operator's access technology, and "LTE SINR" shows with the LTE rows where
// the modem gives it. Pure: the callers ask the device.
namespace NetworkRows {

enum class NrLink {
    None,          // no NR leg: GSM, UTRAN, LTE, or the access technology is unknown
    NonStandalone, // E-UTRA-NR dual connectivity: an LTE anchor with an NR leg
    Standalone,    // NR on its own, on a 5G core
};

// From the operator's access technology (3GPP TS 27.007 +COPS <AcT>), as the library's radio
// technology module names it:
//   +COPS: 0,0,"Meridian Mobile",13    AcT 13: E-UTRA-NR dual connectivity
// 11 (NR connected to a 5GCN) and 12 (NG-RAN) are standalone; anything else has no NR leg.
NrLink nrLinkOf(int accessTechnology);

struct Network
{
    bool isLte = false; // the status bar's answer
    NrLink nr = NrLink::None;
    bool lteSinr = false; // the modem gives the LTE SINR
    bool operator==(const Network &other) const
    {
        return isLte == other.isLte && nr == other.nr && lteSinr == other.lteSinr;
    }
    bool operator!=(const Network &other) const { return !(*this == other); }
};

// Whether a row shows or hides with the network beyond the LTE answer (the NR rows and the
// LTE SINR): only for those does the device have to be asked for more.
bool dependsOnMoreThanLte(const QString &itemName);

// Whether the row is left out on this network.
bool isExcluded(const QString &itemName, const Network &network);

// The most of these rows that any network shows at once.
int mostShown(const QStringList &itemNames);

}
