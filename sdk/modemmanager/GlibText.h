// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// GLib's texts as Qt's: a null text is an empty one.

#include <glib.h>

#include <QString>

namespace Mm {

inline QString glibText(const gchar *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

inline QString glibErrorText(const GError *error)
{
    return error ? glibText(error->message) : QString();
}

}
