// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What ModemManager tells about one modem, as plain values, and the profile built from it.
// Pure: no D-Bus here, so every conversion can be tested on its own.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>

namespace Mm {
namespace MmProfile {

constexpr double unknownValue = std::numeric_limits<double>::quiet_NaN();

// One radio's extended signal values (dBm, dB, percent); NaN where ModemManager has none.
struct SignalValues
{
    double rssi = unknownValue;
    double rscp = unknownValue;
    double ecio = unknownValue;
    double rsrp = unknownValue;
    double rsrq = unknownValue;
    double snr = unknownValue; // LTE and 5G NR: the SINR
    double errorRate = unknownValue;

    bool anyKnown() const;
};

// The modem object and the objects it refers to, read from ModemManager's cached properties.
struct ModemValues
{
    // org.freedesktop.ModemManager1.Modem
    int state = 0; // MMModemState
    QString manufacturer;
    QString model;
    QString revision;
    QString hardwareRevision;
    QString equipmentIdentifier;
    QString primaryPort;
    QStringList ownNumbers;
    int unlockRequired = 0;          // MMModemLock
    quint32 accessTechnologies = 0;  // MMModemAccessTechnology bits
    quint32 currentCapabilities = 0; // MMModemCapability bits

    // .Modem.Modem3gpp
    bool has3gpp = false;
    int registrationState = 4; // MMModem3gppRegistrationState (4: unknown)
    QString operatorName;
    QString operatorCode;
    int packetServiceState = 0; // MMModem3gppPacketServiceState
    QString initialEpsApn;      // InitialEpsBearerSettings: the APN an LTE attach asks for

    // .Modem.Signal
    bool hasSignal = false;
    SignalValues gsm;
    SignalValues umts;
    SignalValues lte;
    SignalValues nr5g;

    // .Modem.Location, 3GPP source
    bool hasLocation = false;
    quint32 locationAreaCode = 0;
    quint32 trackingAreaCode = 0;
    quint64 cellId = 0;

    // .Sim
    bool hasSim = false;
    QString imsi;
    QString simIdentifier;

    // .Modem.Messaging
    bool hasMessaging = false;
    int messagesOnSim = 0;
    int messagesOnDevice = 0;

    // .Modem.Modem3gpp.ProfileManager: the defined contexts' first APN (lowest profile ID)
    QString firstProfileApn;

    // The connected .Bearer
    bool hasConnectedBearer = false;
    QString ipAddress;
    QStringList dns;
    QString apn;
    QString bearerProfileName;

    // .Modem.ModemCdma
    bool hasCdma = false;
    QString esn;
    QString meid;
};

// The registration report modes the engine's setters chose (2: the location fields are given).
struct ReportModes
{
    int circuitSwitched = 2;
    int packetSwitched = 2;
};

// The profile (function keys and "host") for the modem; ready adds DevSrv_GetDevStatus 3.
QJsonObject buildProfile(const ModemValues &modem, const ReportModes &modes, bool ready);

// Received signal level of 3GPP TS 27.007 +CSQ (0 <= -113 dBm ... 31 >= -51 dBm), 99 unknown;
// on a TD-SCDMA modem its own scale (0 <= -116 dBm ... 91 >= -25 dBm).
int rssiLevel(double dbm, bool tdScdma = false);
// Bit error rate of +CSQ (RXQUAL 0..7) from a rate in percent, 99 unknown.
int berLevel(double percent);
// 0 WCDMA family, 1 CDMA, 2 TD-SCDMA; -1 when the capabilities say nothing.
int productType(quint32 capabilities);
// PIN state of the device library (1 ready, 2 PIN, 3 PUK, 5 PIN2, 6 PUK2, 7 another lock);
// -1 when ModemManager does not know.
int pinState(int lock);
// 1 attached, 0 detached, -1 unknown.
int packetState(int packetServiceState);
// Registration status of +CREG (ModemManager's numbering is the same); -1 when not known.
int registrationStatus(int registrationState);
// Upper-case hexadecimal with at least width digits, as 27.007 writes <lac> and <ci>.
QString hexText(quint64 value, int width);
// The number a port name ends in ("ttyUSB2" -> 2); -1 when it ends in none.
int portNumber(const QString &port);

}
}
