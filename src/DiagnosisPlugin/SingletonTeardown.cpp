// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DiagnosticsConfigParse.h"
#include "DiagnosticsUILogic.h"

// Deleting a counted singleton takes one give-back more than there were references, so the
// host's teardown leaves both objects in place. Once the library is unloaded nothing can reach
// them: its static destructors free them, the logic first (it holds a reference on the
// configuration).
struct SingletonTeardown
{
    ~SingletonTeardown()
    {
        if (DiagnosticsUILogic::_Instance) {
            DiagnosticsUILogic::m_iInstanceCount = 0;
            DiagnosticsUILogic::Destroy();
        }
        if (DiagnosticsConfigParse::m_pInstance) {
            DiagnosticsConfigParse::m_iInstanceCount = 0;
            DiagnosticsConfigParse::DestroyInstance();
        }
    }
};

static SingletonTeardown teardownAtUnload;
