// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// When the modem counts as read whole (DevSrv_GetDevStatus 3, event 6014). Pure, so that the
// rule is tested by a table and not only through the daemon.

#include "ModemProfile.h"

namespace Mm {
namespace MmProfile {

// What the source knows besides the values themselves.
struct ReadinessFacts
{
    bool enabled = false;         // state enabled or beyond
    bool wasReady = false;        // already announced ready while enabled
    bool loading = false;         // a fetch or a set-up has not answered yet
    bool settled = false;         // the time the first reports may take after the set-up is over
    bool signalAwaited = false;   // a Signal interface whose set-up was not refused
    bool locationAwaited = false; // a Location interface whose set-up was not refused
};

// Once ready, a modem stays ready while it is enabled: a reload is no new start. Before that,
// every fetch and set-up has answered and, until settled, the signal values, the location, the
// registration and (registered) the operator name are there.
bool isReady(const ReadinessFacts &facts, const ModemValues &values);

}
}
