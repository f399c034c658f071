// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The AT command interpreter of the simulated modem: answers command lines from a profile
// (the device library's JSON form) and the settings earlier commands made. No I/O: the
// caller feeds it lines and sends back the bytes it returns.

#include "AtReply.h"
#include "SimulatorSettings.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>

namespace Sim {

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

} // namespace Sim
