// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Loads the module of one of the library's own source kinds, once, from the folder beside the
// library, and keeps it loaded for the life of the process (its threads may outlive any caller).

#include "ProfileSource.h"

#include <QString>

namespace Zemo {

// The factory of the module of kind ("at" -> zemosdk-sources/zemosource-at.so); null, with
// *error saying which file and why, when it cannot be loaded or is not that kind's module.
ZemoSim::SourceFactory loadSourceModule(const char *kind, QString *error);

// Starts loading the module of kind on a thread of its own and returns at once, so that the
// program's own start-up and the loading overlap; loadSourceModule() then waits for it.
void preloadSourceModule(const char *kind);

// Where the module of kind is looked for.
QString sourceModulePath(const char *kind);

} // namespace Zemo
