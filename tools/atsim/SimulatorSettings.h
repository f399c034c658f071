// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The simulated modem's settings: what the command line gives the simulator, and what AT
// commands change on the modem.

#include "AtParsers.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace Sim {

// What the command line sets.
struct AtSimulatorOptions
{
    QString profilePath; // resolved profile file
    QString profilesDir; // where shipped profiles are found by name
    QString ptyLink;     // one of the two
    QString socketPath;
    int latencyMs = 0;
    QString logFile; // empty: no log
};

// What commands change on the modem; kept across connections, reset by ATZ / AT&F and by
// power (unplug and plug).
struct AtSettings
{
    bool echo = true;    // E1, as a modem powers up
    bool verbose = true; // V1: text result codes framed by CR LF
    int cmee = 0;        // 0: plain ERROR, 1: +CME ERROR: <n>, 2: +CME ERROR: <text>
    int creg = 0;        // registration report modes (n of +CREG/+CGREG/+CEREG)
    int cgreg = 0;
    int cereg = 0;
    int c5greg = 0;
    bool indicatorEvents = false; // +CMER=3,0,0,1: +CIEV on indicator changes
    int copsFormat = 0;           // 0 long name, 1 short name, 2 numeric
    int cfun = 1;
    int cmgf = 0;
    QByteArray charset = "IRA";
    QByteArray smsStorage[3] = {"SM", "SM", "SM"};
    QByteArray phonebook = "SM";
    // Contexts defined by +CGDCONT=; context 1 is the profile's (host APN) until a client
    // defines or undefines it.
    QMap<int, At::PdpContext> contexts; // defined with +CGDCONT
    bool profileContextUndefined = false;
};

} // namespace Sim
