// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What keeps a live source from its modem. The kind lets the host say it in the user's words
// (and know whether waiting can help); the detail is the one English line for logs and
// standard error.

#include <QString>

namespace ZemoSim {

struct SourceProblem
{
    enum class Kind {
        None,              // nothing: the source reads its modem, or is about to
        NoModem,           // no modem there (ModemManager manages none, the port has none)
        PortMissing,       // the port does not exist (yet)
        PermissionDenied,  // the port exists, the user may not open it
        PortBusy,          // another program holds the port
        NotSerialPort,     // the path is no terminal
        NotAnswering,      // the port opens, the modem stays silent
        ModemDisabled,     // ModemManager lists the modem, it is not enabled
        ServiceNotRunning, // ModemManager is not on the bus
        AccessRefused,     // the bus or ModemManager refuses this client
        UnknownModem,      // the selector names no modem that can ever match
        SetupRefused,      // ModemManager refused a set-up; some values stay unknown
        Other,
    };

    Kind kind = Kind::None;
    // The port ("/dev/ttyUSB2") or ModemManager's index of the modem ("0"), where the kind has one.
    QString subject;
    // One line in English, as the source would log it.
    QString detail;

    bool isNone() const { return kind == Kind::None; }

    // True for what does not heal without the user doing something: waiting is pointless.
    bool permanent() const
    {
        switch (kind) {
        case Kind::PermissionDenied:
        case Kind::PortBusy:
        case Kind::NotSerialPort:
        case Kind::UnknownModem:
        case Kind::AccessRefused:
            return true;
        default:
            return false;
        }
    }

    bool operator==(const SourceProblem &other) const
    {
        return kind == other.kind && subject == other.subject && detail == other.detail;
    }
    bool operator!=(const SourceProblem &other) const { return !(*this == other); }

    static SourceProblem none() { return {}; }
    static SourceProblem of(Kind kind, const QString &subject, const QString &detail)
    {
        SourceProblem problem;
        problem.kind = kind;
        problem.subject = subject;
        problem.detail = detail;
        return problem;
    }
};

}
