// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer's entry for one target; DIAG_FUZZ_ENTRY names the function of FuzzTargets.h.
#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (const char *problem = DIAG_FUZZ_ENTRY(data, size)) {
        std::fprintf(stderr, "fuzz target: %s\n", problem);
        std::abort();
    }
    return 0;
}
