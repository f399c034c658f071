// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the AT source has learnt from the modem, and the profile (device library format) that
// it gives. Pure: the table in README.md, as code.

#include "AtParsers.h"

#include <QJsonObject>

#include <optional>
#include <utility>

namespace At {

struct ModemState
{
    // Identity, read once per appearance of the modem.
    std::optional<QString> manufacturer;              // +CGMI
    std::optional<QString> model;                     // +CGMM
    std::optional<QString> revision;                  // +CGMR
    std::optional<QString> imei;                      // +CGSN
    std::optional<int> productType;                   // +GCAP
    std::optional<QString> imsi;                      // +CIMI
    std::optional<QString> iccid;                     // +CRSM / +CCID
    std::optional<QStringList> ownNumbers;            // +CNUM
    std::optional<QString> smsc;                      // +CSCA?
    std::optional<QList<StorageUse>> messageStorages; // +CPMS?
    std::optional<StorageUse> simPhonebook;           // +CPBS="SM"; +CPBS?
    std::optional<StorageUse> devicePhonebook;        // +CPBS="ME"; +CPBS?

    // The port the source opened, not a modem value: "ttyUSB2" and 2.
    std::optional<std::pair<int, QString>> applicationPort;

    // State, read every second.
    std::optional<QString> pinCode; // +CPIN? code
    bool simBusy = false;           // +CPIN? answered +CME ERROR: 14
    std::optional<Csq> csq;
    std::optional<Cesq> cesq;
    std::optional<Registration> creg, cgreg, cereg, c5greg;
    std::optional<Cops> copsLong;              // after +COPS=3,0
    std::optional<Cops> copsShort;             // after +COPS=3,1
    std::optional<int> attached;               // +CGATT?
    std::optional<PdpAddress> address;         // active context of +CGPADDR
    std::optional<QString> dns;                // +CGCONTRDP
    std::optional<QList<PdpContext>> contexts; // +CGDCONT?
};

// The access technology the modem reports (+COPS?), -1 when none.
int accessTechnology(const ModemState &state);

// The circuit-switched registration: +CREG, on NR standalone +C5GREG.
std::optional<Registration> circuitRegistration(const ModemState &state);
// The packet-switched registration: +CEREG on E-UTRAN, +C5GREG on NR standalone, else +CGREG.
std::optional<Registration> packetRegistration(const ModemState &state);

// The APN of the active context, else of the lowest cid with one; empty when none.
QString apnOf(const ModemState &state);

// The profile of the state: function entries, the callback and report-mode setter keys, and
// "host"; "DevSrv_GetDevStatus" 3 only once the state is read whole (a first page read ahead
// of the rest has none, so that status 3 keeps meaning the whole modem).
QJsonObject buildProfile(const ModemState &state, bool readWhole = true);

} // namespace At
