#pragma once

#include "DiagnosisPluginExport.h"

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
    static DiagnosticsUILogic *GetInstance();
    static void Destroy();

    DiagnosticsUILogic();
    ~DiagnosticsUILogic() override;

    void loadConfigFile();
    void RegisterWithDevice();
    void UnRegisterDevice();
    static bool OnDevEvents(int event, void *data);

    QString GetDeviceType();
    bool isLTENetwork();
    IStatusBarUI *getStatusBarInstance();
    QString GetNetworkType();
    QString GetNetworkName();
    QString getProfileName();

    // Identity
    QString GetSoftwareVersion();
    QString GetApplicationPort();
    QString GetDeviceName();
    QString GetIMEI();
    QString GetSerialNumber();
    QString GetFirmwareVersion();
    QString GetHardwareVersion();
    QString GetEsn();
    QString GetMeid();
    bool IsPesn();
    QString GetPrlVersion();
    QString GetVoltage();
    QString GetMulticarrier();

    // Radio
    QString GetRSSI();
    QString returnString(int level);
    QString GetSignalStrength();
    QString GetRSQUAL();
    QString GetRSCP();
    QString GetECIO();
    QString GetECNO();
    QString GetRSRP();
    QString GetRSRQ();
    QString GetLtePCI();
    QString GetCellID();
    QString GetLTECellID();
    QString GetLACCode();

    // Registration and network settings
    QString GetCsRegister();
    QString GetPsRegister();
    void switchCase(int status, QString *out);
    QString GetPsAttachment();
    QString GetSelectionMode();
    QString getNetwork();
    QString GetIPAddress();
    QString GetDNSServer();
    QString GetAPN();

    // SIM and storage
    QString GetIMSINumber();
    QString GetICCID();
    QString GetOwnNumber();
    QString GetSMSC();
    QString GetPinStatus();
    QString GetSimStatus();
    QString GetContactCountinSim();
    QString GetContactCountinDevice();
    QString GetMessageCount(int storage);

signals:
    void DeviceAvailable();
    void DeviceUnavailable();

private:
    DiagnosticsConfigParse *m_pConfigParse = nullptr;
    QString m_strDeviceName;

    static DiagnosticsUILogic *_Instance;
    static int m_iInstanceCount;
};
