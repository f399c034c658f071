// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <SourceProblem.h>

#include <QString>

// What the status bar says about the modem: what keeps the source from it first, then whether
// one is there and read, then the network. Pure, so that every text can be checked alone.
namespace ModemStatus {

enum class Presence {
    Absent,  // no modem has answered, or it went away
    Reading, // it answered (6000), it is not read whole yet
    Read,    // read whole (6014 with status 3)
};

// network: the network as the status-bar sibling reports it ("Meridian Mobile · HSPA+", or
// "No service"); shown only for a modem that is read.
QString text(const ZemoSim::SourceProblem &problem, Presence presence, const QString &network);

// What the user can do about a problem, in a sentence; empty where the problem's own text says
// it already or nothing helps but waiting.
QString hint(const ZemoSim::SourceProblem &problem);

// Whether the problem stands in front of the modem's state (a refused set-up does not: the
// modem is read, some values stay unknown).
bool hides(const ZemoSim::SourceProblem &problem);

}
