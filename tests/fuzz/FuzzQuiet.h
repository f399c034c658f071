// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

// The plug-in traces every step on the debug output; a fuzz run would spend its time writing
// it. Drops every message (a fatal one still aborts).
inline void silenceQtMessages()
{
    static const bool installed = [] {
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &) {
            if (type == QtFatalMsg)
                abort();
        });
        return true;
    }();
    Q_UNUSED(installed);
}
