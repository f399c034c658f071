// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// SIGINT, SIGTERM and SIGHUP end the host as they always did (the caller sees the process ended
// by the signal), but only after it has let go of what it holds: the plug-in released and
// unloaded, a live source's port closed with its lock file, the signal log closed. The first
// signal ends the event loop (and a wait for the modem); a second one ends the process at once.

#include <QObject>

class QSocketNotifier;

class StopSignals : public QObject
{
public:
    StopSignals();
    ~StopSignals() override;

    // The signal that asked the host to stop, or 0.
    static int received();
    // After the host has let go of everything: ends the process by the signal received, if any.
    static void endAsReceived();

private:
    QSocketNotifier *m_notifier = nullptr;
};
