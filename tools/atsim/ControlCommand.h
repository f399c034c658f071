// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The commands diagnosis-atsim reads on its standard input while it runs, one a line:
//   set KEY JSON     replace a function's entry ("set NetSrv_GetCSRegState {\"status\":5}")
//   remove KEY       the function is then absent
//   host JSON        replace the "host" section
//   load PROFILE     another profile (a name or a path); reload: the one given at start again
//   unplug / plug    the port goes away / comes back (powered on afresh)
//   hangup           drop the socket client now (it may connect again)
//   mute / unmute    stop answering / answer again
//   latency MS       delay before each reply
//   urc TEXT         send an unsolicited line ("\r\n" TEXT "\r\n")
//   send TEXT        send raw bytes; \r \n \t \0 \\ and \xHH are decoded
//   garbage N        send N random bytes (NUL, CR, LF and 8-bit bytes among them)
//   longline N       send a line of N characters
//   quit             stop
// Each command is answered on standard output by "ok" or "error: <reason>".

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace Sim {

struct ControlCommand
{
    enum Verb {
        Invalid,
        Set,
        Remove,
        Host,
        Load,
        Reload,
        Unplug,
        Plug,
        Hangup,
        Mute,
        Unmute,
        Latency,
        Urc,
        Send,
        Garbage,
        LongLine,
        Quit,
    };
    Verb verb = Invalid;
    QString key;        // Set, Remove; the profile for Load
    QJsonObject object; // Set, Host
    QByteArray bytes;   // Urc, Send (decoded)
    int count = 0;      // Latency, Garbage, LongLine
    QString error;      // Invalid: why
};

ControlCommand parseControlCommand(const QByteArray &line);

// "\r\n" -> CR LF, "\x00" -> NUL, ...; false for a malformed escape.
bool decodeEscapes(const QByteArray &text, QByteArray *bytes);

} // namespace Sim
