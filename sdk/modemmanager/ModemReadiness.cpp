// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModemReadiness.h"

#include <ModemManager.h>

namespace Mm {
namespace MmProfile {

// The order of the tests is the rule: a disabled modem is never ready, even if it was before, and
// an outstanding fetch holds readiness back even once the settle time is over.
bool isReady(const ReadinessFacts &facts, const ModemValues &values)
{
    if (!facts.enabled)
        return false;
    if (facts.wasReady)
        return true;
    if (facts.loading)
        return false;
    if (facts.settled)
        return true;
    if (facts.signalAwaited && !values.hasSignal)
        return false;
    if (facts.locationAwaited && !values.hasLocation)
        return false;
    // Enabling: the registration (and, once registered, the operator) follows shortly.
    if (values.has3gpp) {
        if (registrationStatus(values.registrationState) < 0)
            return false;
        // Only home and roaming wait for a name: a modem still searching has a known status and
        // passes without one.
        const bool registered = values.registrationState == MM_MODEM_3GPP_REGISTRATION_STATE_HOME
                                || values.registrationState == MM_MODEM_3GPP_REGISTRATION_STATE_ROAMING;
        if (registered && values.operatorName.isEmpty())
            return false;
    }
    return true;
}

}
}
