// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The simulated device library's control functions, declared weak: with another library that
// answers the same C API they are absent (null), and the program measures that library as it
// comes, without setting its latency or loading profiles into it.

#include <ZemoSimulator.h>

namespace ZemoSim {
__attribute__((weak)) bool loadProfile(const QString &path, QString *error);
__attribute__((weak)) bool namesLiveSource(const QString &modem);
__attribute__((weak)) bool useSource(const QString &modem, QString *error);
__attribute__((weak)) bool waitUntilReady(int timeoutMs);
__attribute__((weak)) QJsonObject hostSection();
__attribute__((weak)) void setLatencyMs(int ms);
__attribute__((weak)) QStringList calls();
__attribute__((weak)) void clearCalls();
__attribute__((weak)) void waitForDeviceThread();
}

inline bool haveSimulatorControl()
{
    return &ZemoSim::loadProfile && &ZemoSim::namesLiveSource && &ZemoSim::useSource && &ZemoSim::waitUntilReady
           && &ZemoSim::hostSection && &ZemoSim::setLatencyMs && &ZemoSim::calls && &ZemoSim::clearCalls
           && &ZemoSim::waitForDeviceThread;
}
