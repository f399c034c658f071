// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Builds a profile entry by entry in the schema's names, for the live sources: each call gives
// one function (or one "host" value) what the modem told; a value left out (std::nullopt) is
// absent from the entry, and a function never called is absent from the profile.

#include "ValueCatalogue.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

namespace Schema {

class ProfileBuilder
{
public:
    using Text = std::optional<QString>;
    using Int = std::optional<int>;

    // Any numeric value of the catalogue, in its profile unit (dB, dBm), put on the value's
    // resolution grid and in its range by Schema::profileValue (the whole-unit rule for whole
    // units): set(ValueId::LteRsrq, -18.5) writes -18, set(ValueId::NrRsrq, -18.5) -18.5. The
    // function's entry is created on the first value. A value with no number (text) is ignored.
    ProfileBuilder &set(ValueId id, double value);
    // As set, and clear for nullopt.
    ProfileBuilder &set(ValueId id, const std::optional<double> &value);
    ProfileBuilder &set(ValueId id, const QString &text);
    // Removes the value; an entry left empty is removed with it (the function is absent).
    ProfileBuilder &clear(ValueId id);

    // The device has initialised (DevSrv_GetDevStatus 3).
    ProfileBuilder &devStatus(int status);
    ProfileBuilder &productType(int type);
    ProfileBuilder &customizeName(const QString &name);
    ProfileBuilder &firmwareVersion(const Text &firmware, const Text &hardware = std::nullopt);
    ProfileBuilder &imei(const QString &imei);
    ProfileBuilder &deviceName(const QString &name);
    ProfileBuilder &esn(const Text &esn, const Text &meid);
    ProfileBuilder &portInfo(int port, const QString &text);
    ProfileBuilder &pinStatus(int state);
    ProfileBuilder &simStatus(int state);
    ProfileBuilder &imsi(const QString &imsi);
    ProfileBuilder &iccid(const QString &iccid);
    ProfileBuilder &userNumMemAbility(int v1, int v2, int v3, int v4, int v5);
    ProfileBuilder &userNumber(const QString &number);
    ProfileBuilder &smsCentreNumber(const QString &number);
    // Storage (1 SIM, 2 device) to the record count, and to (total, used).
    ProfileBuilder &messageCounts(const QMap<int, int> &counts);
    ProfileBuilder &messageInfo(const QMap<int, std::pair<int, int>> &info);
    ProfileBuilder &simPhonebook(int used, int total);
    ProfileBuilder &devicePhonebook(int size, int capacity);

    // The four callback (un)registrations, answering with success.
    ProfileBuilder &callbackRegistrations();
    // NetSrv_SetCSRegReport and NetSrv_SetPSRegReport, answering with success.
    ProfileBuilder &regReportSetters();

    ProfileBuilder &rowRssi(int rssi, int ber);
    ProfileBuilder &umtsSignal(int rscp, int ecio);
    ProfileBuilder &lteSignal(int rsrp, int rsrq);
    // +C5GREG's status, the tracking area code (24 bits) and the NR cell identity (36 bits);
    // nothing at all leaves the function absent.
    ProfileBuilder &nrRegistration(const Int &status, const std::optional<quint32> &tac,
                                   const std::optional<quint64> &cellId);
    ProfileBuilder &csRegistration(int mode, const Int &status, const Text &lac = std::nullopt,
                                   const Text &ci = std::nullopt);
    ProfileBuilder &psRegistration(int mode, const Int &status, const Text &lac = std::nullopt,
                                   const Text &ci = std::nullopt);
    // Only what is given; nothing at all leaves the function absent.
    ProfileBuilder &currentPlmn(const Int &mode, const Int &act, const Text &longName, const Text &shortName);
    ProfileBuilder &psState(int state);
    ProfileBuilder &ipAddress(const QString &address);
    ProfileBuilder &dns(const QString &address);

    // The "host" section; present once anything is set.
    ProfileBuilder &networkName(const QString &name);
    ProfileBuilder &networkType(const QString &type);
    ProfileBuilder &lte(bool onLte);
    ProfileBuilder &apn(const QString &apn);
    ProfileBuilder &profileName(const QString &name);

    QJsonObject profile() const;

private:
    ProfileBuilder &put(const char *key, const QJsonObject &entry);
    ProfileBuilder &registration(const char *key, int mode, const Int &status, const Text &lac, const Text &ci);

    QJsonObject m_profile;
    QJsonObject m_host;
};

} // namespace Schema
