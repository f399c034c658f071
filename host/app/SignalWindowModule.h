// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Loads the signal view's module (and with it Qt Charts) the first time a view is made, from
// the host's own library folder, and keeps it for the life of the process.

#include <SignalWindow.h>

#include <QString>

namespace SignalWindowModule {

// Where the module is: in DIAG_HOST_MODULE_DIR under libraryDir (the build tree's lib/, or the
// installed base directory).
QString path(const QString &libraryDir);

// A new view, or null with *error naming the file and why it cannot be loaded.
SignalWindow *create(const QString &libraryDir, const SignalWindow::Writer &writer, QWidget *parent, QString *error);

} // namespace SignalWindowModule
