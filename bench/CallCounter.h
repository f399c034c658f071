// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Counts the device calls the process makes through the C API of ZemoSdk.h, whichever library
// answers them: this program defines every ZEMO_* function itself (exported, so the plug-in's
// calls bind here first) and forwards each call to the next definition in load order, the
// device library's, timing the call on the way.

#include <cstdint>

namespace CallCounter {

struct Snapshot
{
    long calls = 0;
    std::int64_t inCallNs = 0; // wall time spent inside the device library
};

Snapshot now();

// Whether the plug-in's calls reach this counter: false when the dynamic linker bound them to
// the device library directly (the program was linked without its export list).
bool interposed();

}
