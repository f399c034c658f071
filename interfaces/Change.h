// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "HostCoreExport.h"

#include <QString>

// The host's translation service.
class HOSTCORE_EXPORT Change
{
public:
    // Display text of a resource key in a context, from the translators installed on the
    // application; an empty string when none of them translates the key.
    static QString tr(const QString &key, const QString &context);

    // Loads "<dir>/<catalog>_<language>.qm" and installs it on the application, replacing the
    // catalogue this function installed before. False when the file cannot be loaded.
    static bool installTranslation(const QString &dir, const QString &catalog, const QString &language);
    // Removes the catalogue installed by installTranslation(), if any.
    static void removeTranslation();
};
