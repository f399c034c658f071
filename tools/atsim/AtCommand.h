// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// One extended AT command being answered (+CSQ, +CREG=2, +CPMS?), the reply it builds, and
// the command sets of the simulated modem, each answering from the profile.

#include "AtCodes.h"
#include "AtConversions.h"
#include "AtReply.h"
#include "AtTokens.h"
#include "ProfileSchema.h"
#include "SimulatorSettings.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>

#include <functional>

namespace Sim {

// The profile is read in the schema's names.
namespace Key = Schema::Key;
namespace Field = Schema::Field;
namespace Top = Schema::Top;
namespace Host = Schema::Host;

struct AtCall
{
    enum Kind { Action, Read, Test, Set }; // +X, +X?, +X=?, +X=...
    const QJsonObject &profile;
    AtSettings &settings;
    AtReply &reply;
    QByteArray name; // "+CREG"
    Kind kind = Action;
    QList<QByteArray> args; // Set only, unquoted

    QJsonObject entry(const char *key) const { return profile.value(QLatin1String(key)).toObject(); }
    bool present(const char *key) const { return profile.contains(QLatin1String(key)); }
    // Whether the function of that key answers (present with result 0).
    bool answers(const char *key) const
    {
        return present(key) && entry(key).value(QLatin1String(Field::result)).toInt(0) == 0;
    }
    QByteArray text(const char *key, const char *field) const
    {
        return entry(key).value(QLatin1String(field)).toString().toUtf8();
    }
    bool has(const char *key, const char *field) const { return entry(key).contains(QLatin1String(field)); }
    int integer(const char *key, const char *field, int fallback = 0) const
    {
        return entry(key).value(QLatin1String(field)).toInt(fallback);
    }
    // The function's failure as the modem reports it: an absent function as absentCode, one
    // whose result is not 0 as "unknown".
    bool require(const char *key, int absentCode = At::CmeNotSupported) const
    {
        if (answers(key))
            return true;
        reply.cme(present(key) ? int(At::CmeUnknown) : absentCode);
        return false;
    }
    // Argument index as an integer; fallback when missing or not a number.
    int arg(int index, int fallback = -1) const;
};

using AtHandler = std::function<void(AtCall &)>;
using AtCommandTable = QMap<QByteArray, AtHandler>;

using At::quoted;
QByteArray number(qint64 value);
int clamp(int value, int low, int high);
// "176,12258,0,0,10" or "\"SM\",\"ME\"" -> the fields' texts, through the AT source's own
// tokenizer; nullopt for arguments that do not parse (an unclosed quote).
std::optional<QList<QByteArray>> splitArguments(const QByteArray &text);
// "145" (international) for a number with a leading "+", else "129".
QByteArray numberType(const QByteArray &number);

// A command that only reports one profile text as a bare line (+CGMM, +CIMI, ...).
AtHandler textQuery(const char *key, const char *field, int absentCode = At::CmeNotSupported);
// A set command whose effect does not matter to the simulated modem; with the test (=?) and
// read (?) replies it gives.
AtHandler harmless(const QByteArray &testReply, const QByteArray &readReply = QByteArray());

// Identity and SIM: +CGMI, +CGMM, +CGMR, +CGSN, +GCAP, +CIMI, +CRSM, +CCID, +CNUM, +CPIN,
// +CSIM, +CLCK.
void addIdentityCommands(AtCommandTable &table);
// The lines of ATI.
QList<QByteArray> identification(const AtCall &call);

// Network: +CREG, +CGREG, +CEREG, +COPS, +CSQ, +CESQ, +CGATT, +CGACT, +CGPADDR, +CGCONTRDP,
// +CGDCONT, +CIND, +CMER, +WS46, +CFUN.
void addNetworkCommands(AtCommandTable &table);
// The unsolicited reports ("+CREG: 1", "+CIEV: 2,4", ...) a change from before to now causes
// under the report modes of settings.
QList<QByteArray> registrationReports(const QJsonObject &before, const QJsonObject &now, const AtSettings &settings);

// Messages and phone books: +CSCA, +CPMS, +CPBS, +CMGL, +CMGF.
void addStorageCommands(AtCommandTable &table);
// The storages a modem starts with: every message storage the profile counts shows in +CPMS?.
void selectDefaultStorages(const QJsonObject &profile, AtSettings *settings);

} // namespace Sim
