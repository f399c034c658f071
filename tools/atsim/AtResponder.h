// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The AT command interpreter of the simulated modem: answers command lines from a profile
// (the device library's JSON form) and the settings earlier commands made. No I/O: the
// caller feeds it lines and sends back the bytes it returns.

#include "AtParsers.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>

struct AtReply;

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

class AtResponder
{
public:
    // The report modes start from the profile's registration states ("mode").
    explicit AtResponder(const QJsonObject &profile = QJsonObject());

    const QJsonObject &profile() const { return m_profile; }
    const AtSettings &settings() const { return m_settings; }

    // Replaces the profile and returns the unsolicited reports (+CREG:, +CGREG:, +CEREG:)
    // the change causes under the report modes now set, framed as the modem sends them.
    QByteArray changeProfile(const QJsonObject &profile);

    // Power cycle: the settings as the profile gives them at start.
    void powerOn();

    // The whole reply to one command line (without its terminating CR), result code included;
    // empty for a line that is not a command (it does not begin with AT).
    QByteArray respond(const QByteArray &line);

    // ERROR, as the modem frames it (for a line it could not take at all).
    QByteArray errorResult() const;

    // One unsolicited line framed as the modem sends it ("\r\n" TEXT "\r\n").
    QByteArray unsolicited(const QByteArray &text) const;

private:
    int basicCommand(const QByteArray &line, int pos, AtReply &reply);
    void extendedCommand(const QByteArray &command, AtReply &reply);
    QByteArray render(const AtReply &reply) const;

    QJsonObject m_profile;
    AtSettings m_settings;
};
