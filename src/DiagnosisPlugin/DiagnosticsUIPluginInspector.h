// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DiagnosisPluginExport.h"

class DiagnosticsUIPlugin;

// What the tests read of the plug-in object's inner state. Not part of the host interface:
// the header is not installed and production code does not include it.
class DIAGNOSIS_EXPORT DiagnosticsUIPluginInspector
{
public:
    // The per-tab "filled" flags of the current dialog (one per configured tab).
    static int tabFilledFlagCount(const DiagnosticsUIPlugin &plugin);
    static bool isTabFilled(const DiagnosticsUIPlugin &plugin, int index);

    // How many plug-in objects this library has constructed (each instance() after a
    // deletion makes a new one).
    static int constructedCount();
};
