// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SignalSample.h"

#include <optional>

// The received signal level of +CSQ in dBm (Schema::csqLevelDbm: level 18 is -77 dBm; on a
// TD-SCDMA modem 1 dB steps from -116 dBm). Out of range: unknown.
std::optional<double> rssiDbm(int level, bool tdScdma);

// The technology the modem is on now, from the library's state (as SignalReader reads it).
Technology currentTechnology();

// Reads one sample from the device library's C API, as the diagnostics plug-in does. The
// live sources keep the library's state current on their own threads, so this costs
// microseconds and never waits for the modem.
class SignalReader
{
public:
    SignalSample read(const QDateTime &time);

private:
    void readValues(SignalSample &sample, int productType);

    // The registration reports carry area and cell only in report mode 2; asked once.
    bool m_askedCsLocation = false;
    bool m_askedPsLocation = false;
};
