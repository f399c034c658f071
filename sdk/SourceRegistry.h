// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The kinds of live source the --modem text may name: the library's own, from one explicit
// list, and those registered at run time (registerSourceKind).

#include "ProfileSource.h"

#include <QString>

namespace Zemo {

// The factory of the kind the text names and its argument: "at:/dev/ttyUSB2" -> the "at"
// factory and "/dev/ttyUSB2"; "modemmanager" -> its factory and "". Null for a text that
// names no kind (a profile file).
ZemoSim::SourceFactory findSourceKind(const QString &modem, QString *argument);

// Starts loading the module of the library's own kind the text names (nothing for another text).
void preloadSourceKind(const QString &modem);

} // namespace Zemo
