// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DiagnosisPluginExport.h"
#include "NetworkRows.h"

#include <QObject>
#include <QString>

class DiagnosticsConfigParse;
class IStatusBarUI;

// The plug-in's gateway to the modem: device events become signals, and every value query
// returns display text (empty when the device or a sibling plug-in could not answer).
// A counted singleton, like the configuration.
class DIAGNOSIS_EXPORT DiagnosticsUILogic : public QObject
{
    Q_OBJECT
public:
    // Counted: every GetInstance takes a reference; Destroy gives one back and deletes the
    // object only when it finds none left (one give-back more than there were references).
    static DiagnosticsUILogic *GetInstance();
    static void Destroy();

    // Takes a reference on the configuration and loads DiagnosisConfig.xml.
    DiagnosticsUILogic();
    ~DiagnosticsUILogic() override;

    void loadConfigFile();
    // (Un)registers OnDevEvents with both device event registrations.
    void RegisterWithDevice();
    void UnRegisterDevice();
    // Turns a device event into DeviceAvailable() or DeviceUnavailable(); false for an event
    // it does not know or when there is no object. Any thread.
    static bool OnDevEvents(int event, void *data);

    // Unless a line says otherwise, a query returns empty text when its device call (or the
    // sibling plug-in) fails, and device text as delivered, cut at its field's end.

    // "WCDMA", "CDMA", "TD_SCDMA" or "UNKNOWN" (any other product type).
    QString GetDeviceType();
    // The status bar's LTE answer; false without the status bar.
    bool isLTENetwork();
    // The status bar sibling, or null when the container or the sibling is missing.
    IStatusBarUI *getStatusBarInstance();
    // The status bar's network type ("LTE", "WCDMA", ...); empty on a non-zero answer.
    QString GetNetworkType();
    // The status bar's service (operator) name; empty on a non-zero answer.
    QString GetNetworkName();
    // The dial-up plug-in's profile name; null (not just empty) without the dial-up plug-in.
    QString getProfileName();

    // Identity
    // The host's setting "version" (no device call); empty when it is not set.
    QString GetSoftwareVersion();
    // "COM" and the application port's number, for example "COM5".
    QString GetApplicationPort();
    // The device name; also kept for the address queries.
    QString GetDeviceName();
    QString GetIMEI();
    QString GetSerialNumber();
    // The firmware version field of the firmware record.
    QString GetFirmwareVersion();
    // The hardware version field of the firmware record.
    QString GetHardwareVersion();
    // The ESN (or pseudo-ESN) as hexadecimal text.
    QString GetEsn();
    QString GetMeid();
    // True when the ESN begins with "80" (a pseudo-ESN); false also when the call fails.
    bool IsPesn();
    QString GetPrlVersion();
    // Millivolts in decimal.
    QString GetVoltage();
    // The number of carriers in decimal.
    QString GetMulticarrier();

    // Radio
    // The level in dBm on the product type's scale ("-81dBm", "<= -113dBm"); the key
    // "IDS_MAINFRM_UNKNOWN" for a level off the scale or a failing call, never empty.
    QString GetRSSI();
    // The dBm text of a level on the standard scale, or the key "IDS_MAINFRM_UNKNOWN".
    QString returnString(int level);
    // The raw level and bit error rate, "20, 99".
    QString GetSignalStrength();
    // The bit error rate in decimal.
    QString GetRSQUAL();
    // RSCP in decimal.
    QString GetRSCP();
    // Ec/Io in decimal.
    QString GetECIO();
    // Always "not implement" (no device call).
    QString GetECNO();
    // LTE RSRP in decimal.
    QString GetRSRP();
    // LTE RSRQ in decimal.
    QString GetRSRQ();
    // LTE physical cell id in decimal.
    QString GetLtePCI();
    // On LTE the PS registration's cell id, otherwise the CS registration's (location reports
    // switched on when needed).
    QString GetCellID();
    // The PS registration's cell id (location reports switched on when needed).
    QString GetLTECellID();
    // The CS registration's location area code (location reports switched on when needed).
    QString GetLACCode();

    // Newer networks, from the library's own records (dB values in tenths there). Empty also
    // when the record does not hold the value.
    // Whether, and how, the network has an NR leg: from the operator's access technology.
    NetworkRows::NrLink GetNrLink();
    // SS-RSRP in whole dBm ("-105").
    QString GetNrRsrp();
    // SS-RSRQ in dB with one decimal ("-11.5").
    QString GetNrRsrq();
    // SS-SINR in dB with one decimal ("16.5").
    QString GetNrSinr();
    // The NR cell identity (36 bits) as upper-case hexadecimal ("FF0000105").
    QString GetNrCellID();
    // The 5G tracking area code as upper-case hexadecimal ("A1B2").
    QString GetNrTac();
    // The LTE SINR in dB with one decimal.
    QString GetLteSinr();

    // Registration and network settings
    // A resource key for the CS registration state ("IDS_LANG_REGISTERED", ...).
    QString GetCsRegister();
    // A resource key for the PS registration state.
    QString GetPsRegister();
    // Writes the resource key of a registration state; "IDS_MAINFRM_UNKNOWN" for others.
    void switchCase(int status, QString *out);
    // "IDS_LANG_ATTACHED", "IDS_LANG_NOT_ATTACHED" or "IDS_MAINFRM_UNKNOWN" (state 255);
    // empty for any other state.
    QString GetPsAttachment();
    // "IDS_LANG_AUTOMATIC" or "IDS_LANG_MANUAL"; empty for another mode. The mode counts even
    // when the call fails.
    QString GetSelectionMode();
    // "3G" on a UTRAN network, "UNKNOWN" on any other.
    QString getNetwork();
    // The connection's IP address for the device name and the dial-up profile.
    QString GetIPAddress();
    // The connection's DNS server for the device name and the dial-up profile.
    QString GetDNSServer();
    // The APN of the dial-up profile from the connection settings sibling (no device call);
    // empty without either sibling or the profile.
    QString GetAPN();

    // SIM and storage
    QString GetIMSINumber();
    // The ICCID from the SIM's EF file.
    QString GetICCID();
    // The own number at the entry the device names; empty when it names none.
    QString GetOwnNumber();
    // The message centre number (read in two calls, the second with the length).
    QString GetSMSC();
    // A resource key for the PIN state ("IDS_LANG_READY", ...; "IDS_MAINFRM_UNKNOWN" for others).
    QString GetPinStatus();
    // "Roaming" for SIM state 240, "Unknown" for any other.
    QString GetSimStatus();
    // The SIM phone book's two counts as "first/second", for example "10/250".
    QString GetContactCountinSim();
    // "size/capacity" of the device phone book; empty when either call fails.
    QString GetContactCountinDevice();
    // The storage's message count and its first record value, "3/1000" (storage 1 SIM, 2 device);
    // empty when either call fails.
    QString GetMessageCount(int storage);

signals:
    void DeviceAvailable();
    void DeviceUnavailable();

private:
    DiagnosticsConfigParse *m_pConfigParse = nullptr;
    QString m_strDeviceName;

    static DiagnosticsUILogic *_Instance;
    static int m_iInstanceCount;

    friend struct SingletonTeardown;
};
