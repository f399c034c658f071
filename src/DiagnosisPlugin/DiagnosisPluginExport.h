// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#if defined(DIAGNOSISPLUGIN_LIBRARY)
#define DIAGNOSIS_EXPORT Q_DECL_EXPORT
#else
#define DIAGNOSIS_EXPORT Q_DECL_IMPORT
#endif
