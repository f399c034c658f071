#include "DiagnosticsUILogic.h"

#include "DeviceText.h"
#include "DiagnosticsConfigParse.h"
#include "DiagnosticsTrace.h"

#include <CommonUtils.h>
#include <SiblingInterfaces.h>
#include <Startup.h>
#include <ZemoSdk.h>

#include <QtGlobal>

#include <memory>
#include <mutex>

DiagnosticsUILogic *DiagnosticsUILogic::_Instance = nullptr;
int DiagnosticsUILogic::m_iInstanceCount = 0;

namespace {

// The device library may call back on its own thread. The callback holds this lock for its
// whole run; the GUI thread takes it only to publish or withdraw the singleton, so a callback
// never sees an object that is being deleted. Recursive, so that a receiver connected directly
// on the callback's thread may still give its reference back.
std::recursive_mutex &instanceMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

const QString kUnknownKey = QStringLiteral("IDS_MAINFRM_UNKNOWN");

// Selector of the phone book whose size and capacity the device count shows.
constexpr int kPhoneBookSelector = 1;

// Bytes of a device text field for a trace line: cut like the displayed text, NUL-terminated.
template <std::size_t N>
QByteArray traceText(const char (&field)[N])
{
    return DeviceText::ascii(field).toLatin1();
}

QByteArray traceText(const QString &text)
{
    return text.toLocal8Bit();
}

QString pair(int first, int second)
{
    return QString::number(first, 10) + QLatin1Char('/') + QString::number(second, 10);
}

// The sibling's object from the host's container; the trace lines carry the caller's name.
QObject *siblingPlugin(const char *id, int code, const char *caller)
{
    PluginContainer *container = Startup::GetPluginContainer();
    if (!container)
        return nullptr;
    DIAG_TRACE_FOR(caller, "%s: %s: %s:Get plugin container succsess");
    QObject *plugin = container->GetPlugin(QLatin1String(id), code);
    if (!plugin)
        return nullptr;
    DIAG_TRACE_FOR(caller, "%s: %s: %s:get plugin success");
    return plugin;
}

}

// ---------------------------------------------------------------------------------------------
// Singleton

DiagnosticsUILogic *DiagnosticsUILogic::GetInstance()
{
    if (_Instance) {
        ++m_iInstanceCount;
        return _Instance;
    }
    // Built outside the lock: construction queries the device, which may be delivering an
    // event to the callback at the same time.
    auto *instance = new DiagnosticsUILogic;
    {
        std::lock_guard<std::recursive_mutex> lock(instanceMutex());
        _Instance = instance;
    }
    ++m_iInstanceCount;
    return instance;
}

void DiagnosticsUILogic::Destroy()
{
    if (!_Instance)
        return;
    if (m_iInstanceCount > 0) {
        --m_iInstanceCount;
        return;
    }
    DiagnosticsUILogic *instance = _Instance;
    {
        // Waits for a callback that is using the object; later ones find no instance.
        std::lock_guard<std::recursive_mutex> lock(instanceMutex());
        _Instance = nullptr;
    }
    delete instance;
}

DiagnosticsUILogic::DiagnosticsUILogic()
    : QObject(nullptr)
{
    DIAG_TRACE("%s: %s: %s: called");
    m_pConfigParse = DiagnosticsConfigParse::GetInstance();
    loadConfigFile();
}

DiagnosticsUILogic::~DiagnosticsUILogic()
{
    if (m_pConfigParse) {
        DiagnosticsConfigParse::DestroyInstance();
        m_pConfigParse = nullptr;
    }
}

void DiagnosticsUILogic::loadConfigFile()
{
    DIAG_TRACE("%s: %s: %s: called");
    if (m_pConfigParse->LoadFile(QStringLiteral("DiagnosisConfig.xml")) != 0)
        DIAG_TRACE("%s: %s: %s:Error in loading Config File");
    else
        DIAG_TRACE("%s: %s: %s:Config File Loaded successfully");
}

// ---------------------------------------------------------------------------------------------
// Device events

void DiagnosticsUILogic::RegisterWithDevice()
{
    DIAG_TRACE("%s: %s: %s: Entered");
    if (ZEMO_DevSrv_RegisterDevMgrCallback(&DiagnosticsUILogic::OnDevEvents) != 0)
        DIAG_TRACE_NO_TIME("%s: %s: ZEMO_DevSrv_RegisterDevMgrCallback failed");
    if (ZEMO_DevSrv_RegisterDevInitEventCallback(&DiagnosticsUILogic::OnDevEvents) != 0)
        DIAG_TRACE_NO_TIME("%s: %s: ZEMO_DevSrv_RegisterDevInitEventCallback failed");
}

void DiagnosticsUILogic::UnRegisterDevice()
{
    DIAG_TRACE("%s: %s: %s: Entered");
    DIAG_TRACE("%s: %s: %s: Calling ZEMO_DevSrv_UnRegisterDevInitEventCallback()");
    if (ZEMO_DevSrv_UnRegisterDevInitEventCallback(&DiagnosticsUILogic::OnDevEvents) != 0)
        DIAG_TRACE("%s: %s: %s: ZEMO_DevSrv_UnRegisterDevInitEventCallback failed");
    DIAG_TRACE("%s: %s: %s: Calling ZEMO_DevSrv_UnRegisterDevMgrCallback ()");
    if (ZEMO_DevSrv_UnRegisterDevMgrCallback(&DiagnosticsUILogic::OnDevEvents) != 0)
        DIAG_TRACE("%s: %s: %s: ZEMO_DevSrv_UnRegisterDevMgrCallback   failed");
    DIAG_TRACE("%s: %s: %s: Exited");
}

bool DiagnosticsUILogic::OnDevEvents(int event, void *data)
{
    Q_UNUSED(data)
    std::lock_guard<std::recursive_mutex> lock(instanceMutex());
    DIAG_TRACE("%s: %s: %s:  Entered");
    DIAG_TRACE("%s: %s: %s:  Dev Evenet(%d)", event);
    if (!_Instance) {
        DIAG_TRACE("%s: %s: %s: _Instance is NULL ");
        return false;
    }

    bool handled = true;
    switch (event) {
    case ZEMO_EVENT_DEV_DEVICE_INIT_FINISH: {
        DIAG_TRACE("%s: %s: %s: ZEMO_EVENT_DEV_DEVICE_INIT_FINISH ");
        int status = 0;
        if (ZEMO_DevSrv_GetDevStatus(&status) == 0 && status == ZEMO_DEV_STATUS_READY)
            emit _Instance->DeviceAvailable();
        break;
    }
    case ZEMO_EVENT_DEV_ARRIVAL:
    case ZEMO_EVENT_DEV_READY:
        emit _Instance->DeviceAvailable();
        break;
    case ZEMO_EVENT_DEV_REMOVED:
    case ZEMO_EVENT_DEV_LOST:
        emit _Instance->DeviceUnavailable();
        break;
    default:
        handled = false;
        break;
    }
    DIAG_TRACE("%s: %s: %s:  Exit");
    return handled;
}

QString DiagnosticsUILogic::GetDeviceType()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    int type = 3;
    DIAG_TRACE("=======> %s: %s: %s: Calling ZEMO_DevSrv_GetProductType: %d", type);
    const ZEMO_RESULT rc = ZEMO_DevSrv_GetProductType(&type);
    DIAG_TRACE("=======> %s: %s: %s: ZEMO_DevSrv_GetProductType(%d) returned %li:", type, rc);
    if (rc != 0)
        return result;
    switch (type) {
    case 0:
        result = QStringLiteral("WCDMA");
        break;
    case 1:
        result = QStringLiteral("CDMA");
        break;
    case 2:
        result = QStringLiteral("TD_SCDMA");
        break;
    default:
        result = QStringLiteral("UNKNOWN");
        break;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Sibling plug-ins

IStatusBarUI *DiagnosticsUILogic::getStatusBarInstance()
{
    DIAG_TRACE("%s: %s: %s: called");
    return qobject_cast<IStatusBarUI *>(
        siblingPlugin(SiblingPlugin::StatusBarId, SiblingPlugin::StatusBarCode, __func__));
}

bool DiagnosticsUILogic::isLTENetwork()
{
    DIAG_TRACE("%s: %s: %s: Enterd");
    IStatusBarUI *statusBar = getStatusBarInstance();
    if (!statusBar)
        return false;
    const bool lte = statusBar->IIsLTENetwork();
    DIAG_TRACE("%s: %s: %s: Leaved");
    return lte;
}

QString DiagnosticsUILogic::GetNetworkType()
{
    DIAG_TRACE("%s: %s: %s: called");
    IStatusBarUI *statusBar = getStatusBarInstance();
    if (!statusBar)
        return QString();
    QString type;
    return statusBar->IGetNetworkType(type) == 0 ? type : QString();
}

QString DiagnosticsUILogic::GetNetworkName()
{
    DIAG_TRACE("%s: %s: %s: called");
    DIAG_TRACE("%s: %s: %s: calling getStatusBarInstance():");
    IStatusBarUI *statusBar = getStatusBarInstance();
    if (!statusBar)
        return QString();
    DIAG_TRACE("%s: %s: %s: calling IGetServiceName:");
    QString name;
    if (statusBar->IGetServiceName(name) != 0)
        return QString();
    DIAG_TRACE("%s: %s: %s: IGetServiceName success:");
    return name;
}

QString DiagnosticsUILogic::getProfileName()
{
    // Stays null when no dial-up plug-in answers: GetAPN tells that apart from an empty name.
    QString result;
    QObject *plugin = siblingPlugin(SiblingPlugin::DialupId, SiblingPlugin::DialupCode, __func__);
    if (auto *dialup = qobject_cast<IDialupUIService *>(plugin))
        dialup->IGetProfileName(result);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Identity

QString DiagnosticsUILogic::GetSoftwareVersion()
{
    DIAG_TRACE("%s: %s: %s: called");
    DIAG_TRACE("=======> %s: %s: %s: Calling CommonUtils GetSettings():");
    const QString version =
        CommonUtils::GetSettings(QStringLiteral("version"), QStringLiteral("version"));
    DIAG_TRACE("=======> %s: %s: %s: CommonUtils GetSettings() returned %s",
               traceText(version).constData());
    return version;
}

QString DiagnosticsUILogic::GetApplicationPort()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    ZEMO_PORT_INFO port{};
    DIAG_TRACE("=======> %s: %s: %s: Calling ZEMO_DevSrv_GetPortInfo");
    if (ZEMO_DevSrv_GetPortInfo(ZEMO_PORT_APPLICATION, &port) == 0) {
        DIAG_TRACE("%s: %s: %s: Calling ZEMO_DevSrv_GetDevicePort success ");
        result = QString::number(port.iPortNumber, 10);
        result.prepend(QLatin1String("COM"));
    }
    DIAG_TRACE("%s: %s: %s: Exit,stDevicePort.szPort is %s", traceText(result).constData());
    return result;
}

QString DiagnosticsUILogic::GetDeviceName()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    char name[ZEMO_SHORT_TEXT_SIZE] = {};
    DIAG_TRACE("=======> %s: %s: %s: CallingZEMO_DevSrv_GetDeviceName: %s", traceText(name).constData());
    const ZEMO_RESULT rc = ZEMO_DevSrv_GetDeviceName(name);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_DevSrv_GetDeviceName returned: %s, %li:",
               traceText(name).constData(), rc);
    if (rc == 0) {
        DIAG_TRACE("%s: %s: %s: ZEMO_DevSrv_GetDeviceName success %li:", rc);
        result = DeviceText::ascii(name);
        m_strDeviceName = result;
    }
    return result;
}

QString DiagnosticsUILogic::GetIMEI()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    char imei[ZEMO_SHORT_TEXT_SIZE] = {};
    DIAG_TRACE("=======> %s: %s: %s: CallingZEMO_DevSrv_GetImeiInfo: %s", traceText(imei).constData());
    const ZEMO_RESULT rc = ZEMO_DevSrv_GetImeiInfo(imei);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_DevSrv_GetImeiInfo returned: %s, %li:",
               traceText(imei).constData(), rc);
    if (rc == 0) {
        DIAG_TRACE("%s: %s: %s: ZEMO_DevSrv_GetImeiInfo success %li:", rc);
        result = DeviceText::ascii(imei);
    }
    return result;
}

QString DiagnosticsUILogic::GetSerialNumber()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    char sn[ZEMO_SHORT_TEXT_SIZE] = {};
    DIAG_TRACE("=======> %s: %s: %s: CallingZEMO_DevSrv_GetSN: %s", traceText(sn).constData());
    const ZEMO_RESULT rc = ZEMO_DevSrv_GetSN(sn);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_DevSrv_GetSN returned: %s, %li:", traceText(sn).constData(), rc);
    if (rc == 0) {
        DIAG_TRACE("%s: %s: %s: ZEMO_DevSrv_GetSN success %li:", rc);
        result = DeviceText::ascii(sn);
    }
    return result;
}

QString DiagnosticsUILogic::GetFirmwareVersion()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    ZEMO_FIRMWARE_INFO info{};
    DIAG_TRACE("=======> %s: %s: %s: Calling ZEMO_DevSrv_GetFirmwareVersion: %s",
               traceText(info.szFirmwareVersion).constData());
    const ZEMO_RESULT rc = ZEMO_DevSrv_GetFirmwareVersion(&info);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_DevSrv_GetFirmwareVersion returned: %s, %li:",
               traceText(info.szFirmwareVersion).constData(), rc);
    if (rc == 0) {
        DIAG_TRACE("%s: %s: %s: ZEMO_DevSrv_GetFirmwareVersion success %li:", rc);
        result = DeviceText::ascii(info.szFirmwareVersion);
    }
    return result;
}

QString DiagnosticsUILogic::GetHardwareVersion()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    ZEMO_FIRMWARE_INFO info{};
    DIAG_TRACE("=======> %s: %s: %s: Calling ZEMO_DevSrv_GetFirmwareVersion: %s",
               traceText(info.szHardwareVersion).constData());
    const ZEMO_RESULT rc = ZEMO_DevSrv_GetFirmwareVersion(&info);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_DevSrv_GetFirmwareVersion returned: %s, %li:",
               traceText(info.szHardwareVersion).constData(), rc);
    if (rc == 0) {
        DIAG_TRACE("%s: %s: %s: ZEMO_DevSrv_GetFirmwareVersion success %li:", rc);
        result = DeviceText::ascii(info.szHardwareVersion);
    }
    return result;
}

QString DiagnosticsUILogic::GetEsn()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    ZEMO_ESN_INFO info{};
    DIAG_TRACE("========> %s: %s: %s: calling ZEMO_DevSrv_GetESN(%s)", traceText(info.szEsn).constData());
    const ZEMO_RESULT rc = ZEMO_DevSrv_GetESN(&info);
    DIAG_TRACE("========> %s: %s: %s: ZEMO_DevSrv_GetESN(%s) returning %li", traceText(info.szEsn).constData(), rc);
    if (rc == 0) {
        DIAG_TRACE("========> %s: %s: %s: ZEMO_DevSrv_GetESN(%s) success", traceText(info.szEsn).constData());
        result = DeviceText::ascii(info.szEsn);
    }
    return result;
}

QString DiagnosticsUILogic::GetMeid()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    ZEMO_ESN_INFO info{};
    DIAG_TRACE("========> %s: %s: %s: calling ZEMO_DevSrv_GetESN(%s)", traceText(info.szMeid).constData());
    const ZEMO_RESULT rc = ZEMO_DevSrv_GetESN(&info);
    DIAG_TRACE("========> %s: %s: %s: ZEMO_DevSrv_GetESN(%s) returning %li", traceText(info.szMeid).constData(), rc);
    if (rc == 0) {
        DIAG_TRACE("========> %s: %s: %s: ZEMO_DevSrv_GetESN(%s) success", traceText(info.szMeid).constData());
        result = DeviceText::ascii(info.szMeid);
    }
    return result;
}

bool DiagnosticsUILogic::IsPesn()
{
    DIAG_TRACE("%s: %s: %s: called");
    ZEMO_ESN_INFO info{};
    DIAG_TRACE("========> %s: %s: %s: calling ZEMO_DevSrv_GetESN(%s)", traceText(info.szEsn).constData());
    const ZEMO_RESULT rc = ZEMO_DevSrv_GetESN(&info);
    DIAG_TRACE("========> %s: %s: %s: ZEMO_DevSrv_GetESN(%s) returning %li", traceText(info.szEsn).constData(), rc);
    if (rc != 0)
        return false;
    DIAG_TRACE("========> %s: %s: %s: ZEMO_DevSrv_GetESN(%s) success", traceText(info.szEsn).constData());
    // A pseudo-ESN has the first byte 0x80: compared as characters, not as a number.
    const QString esn = DeviceText::ascii(info.szEsn);
    return esn.size() >= 2 && esn.at(0) == QLatin1Char('8') && esn.at(1) == QLatin1Char('0');
}

QString DiagnosticsUILogic::GetPrlVersion()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    char prl[ZEMO_PRL_TEXT_SIZE] = {};
    DIAG_TRACE("========> %s: %s: %s: calling ZEMO_NetSrv_GetPrlVer(%s)", traceText(prl).constData());
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetPrlVer(prl);
    DIAG_TRACE("========> %s: %s: %s: ZEMO_NetSrv_GetPrlVer(%s) returning %li", traceText(prl).constData(), rc);
    if (rc == 0) {
        DIAG_TRACE("========> %s: %s: %s: ZEMO_NetSrv_GetPrlVer(%s) success", traceText(prl).constData());
        result = DeviceText::ascii(prl);
    }
    return result;
}

QString DiagnosticsUILogic::GetVoltage()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    unsigned int voltage = 0;
    DIAG_TRACE("========> %s: %s: %s: calling ZEMO_DevSrv_GetVoltage(%u)", voltage);
    const ZEMO_RESULT rc = ZEMO_DevSrv_GetVoltage(&voltage);
    DIAG_TRACE("========> %s: %s: %s: ZEMO_DevSrv_GetVoltage(%u) returning %li", voltage, rc);
    if (rc == 0) {
        DIAG_TRACE("========> %s: %s: %s: ZEMO_DevSrv_GetVoltage(%u) success", voltage);
        result = QString::number(voltage, 10);
    }
    return result;
}

QString DiagnosticsUILogic::GetMulticarrier()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    ZEMO_ULONG carriers = 0;
    DIAG_TRACE("========> %s: %s: %s: calling ZEMO_DevSrv_GetNumberOfCarrier");
    const ZEMO_RESULT rc = ZEMO_DevSrv_GetNumberOfCarrier(&carriers);
    DIAG_TRACE("========> %s: %s: %s: ZEMO_DevSrv_GetNumberOfCarrier  returned");
    if (rc == 0) {
        DIAG_TRACE("========> %s: %s: %s: ZEMO_DevSrv_GetNumberOfCarrier success");
        result = QString::number(carriers, 10);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Radio

QString DiagnosticsUILogic::GetRSSI()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result = kUnknownKey;
    ZEMO_RSSI_INFO info{};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetRowRSSI(%d)", int(info.sRssi));
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetRowRSSI(&info);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetRowRSSI(%d) returned %li:", int(info.sRssi), rc);
    if (rc != 0)
        return result;
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetRowRSSI(%d) success %li:", int(info.sRssi), rc);

    const int level = info.sRssi;
    if (GetDeviceType() != QLatin1String("TD_SCDMA"))
        return returnString(level);
    if (level == 0)
        result = QStringLiteral("<= -116dBm");
    else if (level == 1)
        result = QStringLiteral("-115dBm");
    else if (level >= 2 && level <= 90)
        result = QString::number(level - 116, 10) + QLatin1String("dBm");
    else if (level == 91)
        result = QStringLiteral(">=-25dBm");
    return result;
}

QString DiagnosticsUILogic::returnString(int level)
{
    DIAG_TRACE("%s: %s: %s: called");
    if (level == 0)
        return QStringLiteral("<= -113dBm");
    if (level == 1)
        return QStringLiteral("-111dBm");
    if (level >= 2 && level <= 30)
        return QString::number(2 * level - 113, 10) + QLatin1String("dBm");
    if (level == 31)
        return QStringLiteral(">= -51dBm");
    return kUnknownKey;
}

QString DiagnosticsUILogic::GetSignalStrength()
{
    DIAG_TRACE("%s: %s: %s: called");
    ZEMO_RSSI_INFO info{};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetRowRSSI()");
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetRowRSSI(&info);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetRowRSSI(%d, %d) returned %li:", int(info.sRssi),
               int(info.sBer), rc);
    if (rc != 0)
        return QString();
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetRowRSSI(%d, %d) success %li:", int(info.sRssi), int(info.sBer), rc);
    return QString::number(info.sRssi, 10) + QLatin1String(", ") + QString::number(info.sBer, 10);
}

QString DiagnosticsUILogic::GetRSQUAL()
{
    DIAG_TRACE("%s: %s: %s: called");
    ZEMO_RSSI_INFO info{};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetRowRSSI()");
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetRowRSSI(&info);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetRowRSSI(%d) returned %li:", int(info.sBer), rc);
    if (rc != 0)
        return QString();
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetRowRSSI(%d) success %li:", int(info.sBer), rc);
    return QString::number(info.sBer, 10);
}

QString DiagnosticsUILogic::GetRSCP()
{
    DIAG_TRACE("%s: %s: %s: called");
    ZEMO_SIGNAL_QUALITY info{};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetSignalQuality()");
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetSignalQuality(&info);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetSignalQuality(%d) returned %li:", int(info.sRscp), rc);
    if (rc != 0)
        return QString();
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetSignalQuality(%d) success %li:", int(info.sRscp), rc);
    return QString::number(info.sRscp, 10);
}

QString DiagnosticsUILogic::GetECIO()
{
    DIAG_TRACE("%s: %s: %s: called");
    ZEMO_SIGNAL_QUALITY info{};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetSignalQuality()");
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetSignalQuality(&info);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetSignalQuality(%d) returned %li:", int(info.sEcio), rc);
    if (rc != 0)
        return QString();
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetSignalQuality(%d) success %li:", int(info.sEcio), rc);
    return QString::number(info.sEcio, 10);
}

QString DiagnosticsUILogic::GetECNO()
{
    DIAG_TRACE("%s: %s: %s: called");
    return QStringLiteral("not implement");
}

QString DiagnosticsUILogic::GetRSRP()
{
    DIAG_TRACE("%s: %s: %s: called");
    ZEMO_LTE_SIGNAL_QUALITY info{};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetLteSignalQuality()");
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetLteSignalQuality(&info);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetLteSignalQuality(%d) returned %li:", int(info.sRsrp), rc);
    if (rc != 0)
        return QString();
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetLteSignalQuality(%d) success %li:", int(info.sRsrp), rc);
    return QString::number(info.sRsrp, 10);
}

QString DiagnosticsUILogic::GetRSRQ()
{
    DIAG_TRACE("%s: %s: %s: called");
    ZEMO_LTE_SIGNAL_QUALITY info{};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetLteSignalQuality()");
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetLteSignalQuality(&info);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetLteSignalQuality(%d) returned %li:", int(info.sRsrq), rc);
    if (rc != 0)
        return QString();
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetLteSignalQuality(%d) success %li:", int(info.sRsrq), rc);
    return QString::number(info.sRsrq, 10);
}

QString DiagnosticsUILogic::GetLtePCI()
{
    DIAG_TRACE("%s: %s: %s: called");
    ZEMO_LTE_SC_INFO info{};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetLteScInfo()");
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetLteScInfo(&info);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetLteScInfo(%d) returned %li:", int(info.iPci), rc);
    if (rc != 0)
        return QString();
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetLteScInfo(%d) success %li:", int(info.iPci), rc);
    return QString::number(info.iPci, 10);
}

QString DiagnosticsUILogic::GetCellID()
{
    DIAG_TRACE("%s: %s: %s: called");
    if (isLTENetwork())
        return GetLTECellID();

    ZEMO_REG_STATE state{};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetCSRegState()");
    ZEMO_RESULT rc = ZEMO_NetSrv_GetCSRegState(&state);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetCSRegState(%d) returned %li:", int(state.iReportMode), rc);
    if (rc != 0)
        return QString();
    if (state.iReportMode != ZEMO_REG_REPORT_LOCATION) {
        DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_SetCSRegReport(%d)", int(ZEMO_REG_REPORT_LOCATION));
        rc = ZEMO_NetSrv_SetCSRegReport(ZEMO_REG_REPORT_LOCATION);
        DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_SetCSRegReport(%d) returned %li:", int(ZEMO_REG_REPORT_LOCATION), rc);
    }
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetCSRegState()");
    rc = ZEMO_NetSrv_GetCSRegState(&state);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetCSRegState(%s) returned %li:", traceText(state.szCellId).constData(), rc);
    if (rc != 0)
        return QString();
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetCSRegState(%s) success %li:", traceText(state.szCellId).constData(), rc);
    return DeviceText::ascii(state.szCellId);
}

QString DiagnosticsUILogic::GetLTECellID()
{
    DIAG_TRACE("%s: %s: %s: Enterd");
    QString result;
    ZEMO_REG_STATE state{};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetPSRegState()");
    ZEMO_RESULT rc = ZEMO_NetSrv_GetPSRegState(&state);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetPSRegState(%d) returned %li:", int(state.iReportMode), rc);
    if (rc == 0) {
        if (state.iReportMode == ZEMO_REG_REPORT_LOCATION) {
            result = DeviceText::ascii(state.szCellId);
        } else {
            DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_SetPSRegReport(%d)", int(ZEMO_REG_REPORT_LOCATION));
            rc = ZEMO_NetSrv_SetPSRegReport(ZEMO_REG_REPORT_LOCATION);
            DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_SetPSRegReport(%d) returned %li:", int(ZEMO_REG_REPORT_LOCATION), rc);
            DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetPSRegState()");
            rc = ZEMO_NetSrv_GetPSRegState(&state);
            DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetPSRegState(%s) returned %li:", traceText(state.szCellId).constData(), rc);
            if (rc == 0)
                result = DeviceText::ascii(state.szCellId);
        }
    }
    DIAG_TRACE("%s: %s: %s: Leaved");
    return result;
}

QString DiagnosticsUILogic::GetLACCode()
{
    DIAG_TRACE("%s: %s: %s: called");
    ZEMO_REG_STATE state{};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetCSRegState()");
    ZEMO_RESULT rc = ZEMO_NetSrv_GetCSRegState(&state);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetCSRegState(%d) returned %li:", int(state.iReportMode), rc);
    if (rc != 0)
        return QString();
    if (state.iReportMode != ZEMO_REG_REPORT_LOCATION) {
        DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_SetCSRegReport(%d)", int(ZEMO_REG_REPORT_LOCATION));
        rc = ZEMO_NetSrv_SetCSRegReport(ZEMO_REG_REPORT_LOCATION);
        DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_SetCSRegReport(%d) returned %li:", int(ZEMO_REG_REPORT_LOCATION), rc);
    }
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetCSRegState()");
    rc = ZEMO_NetSrv_GetCSRegState(&state);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetCSRegState(%s) returned %li:", traceText(state.szLac).constData(), rc);
    if (rc != 0)
        return QString();
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetCSRegState(%s) success %li:", traceText(state.szLac).constData(), rc);
    return DeviceText::ascii(state.szLac);
}

// ---------------------------------------------------------------------------------------------
// Registration and network settings

QString DiagnosticsUILogic::GetCsRegister()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    ZEMO_REG_STATE state{};
    DIAG_TRACE("=======> %s: %s: %s: Calling ZEMO_NetSrv_GetCSRegState(%d):", int(state.iStatus));
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetCSRegState(&state);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetCSRegState(%d) returned %li:", int(state.iStatus), rc);
    if (rc != 0)
        return result;
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetCSRegState(%d) success %li:", int(state.iStatus), rc);
    switchCase(state.iStatus, &result);
    return result;
}

QString DiagnosticsUILogic::GetPsRegister()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    ZEMO_REG_STATE state{};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetPSRegState(%d):", int(state.iStatus));
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetPSRegState(&state);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetPSRegState(%d) returned %li:", int(state.iStatus), rc);
    if (rc != 0)
        return result;
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetPSRegState(%d) success %li:", int(state.iStatus), rc);
    switchCase(state.iStatus, &result);
    return result;
}

void DiagnosticsUILogic::switchCase(int status, QString *out)
{
    DIAG_TRACE("%s: %s: %s: called");
    if (!out)
        return;
    // Unsigned, so every negative status falls to the unknown key.
    switch (static_cast<unsigned int>(status)) {
    case 0:
        *out = QStringLiteral("IDS_LANG_NOT_REGISTERED");
        break;
    case 1:
        *out = QStringLiteral("IDS_LANG_REGISTERED");
        break;
    case 2:
        *out = QStringLiteral("IDS_LANG_REGISTERING");
        break;
    case 3:
        *out = QStringLiteral("IDS_LANG_REG_DENIED");
        break;
    case 5:
        *out = QStringLiteral("IDS_LANG_ROAMING");
        break;
    default:
        *out = kUnknownKey;
        break;
    }
}

QString DiagnosticsUILogic::GetPsAttachment()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    int state = 255;
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetPSState(%d):", state);
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetPSState(&state);
    DIAG_TRACE("<======== %s: %s: %s: ZEMO_NetSrv_GetPSState(%d) returned %li:", state, rc);
    if (rc != 0)
        return result;
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetPSState(%d) success %li:", state, rc);
    if (state == 1)
        result = QStringLiteral("IDS_LANG_ATTACHED");
    else if (state == 255)
        result = kUnknownKey;
    else if (state == 0)
        result = QStringLiteral("IDS_LANG_NOT_ATTACHED");
    return result;
}

namespace {
ZEMO_PLMN_INFO presetPlmn()
{
    ZEMO_PLMN_INFO info{};
    info.ucAct = 1;
    return info;
}
}

QString DiagnosticsUILogic::GetSelectionMode()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    int mode = -1;
    ZEMO_PLMN_INFO info = presetPlmn();
    DIAG_TRACE("========> %s: %s: %s: calling ZEMO_NetSrv_GetCurPlmn(%d)", mode);
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetCurPlmn(&mode, &info);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetCurPlmn(%d) returned %li:", mode, rc);
    // The result code is not looked at: a mode left behind by a failing call still counts.
    if (mode == 0)
        result = QStringLiteral("IDS_LANG_AUTOMATIC");
    else if (mode == 1)
        result = QStringLiteral("IDS_LANG_MANUAL");
    return result;
}

QString DiagnosticsUILogic::getNetwork()
{
    DIAG_TRACE("%s: %s: %s: called");
    int mode = -1;
    ZEMO_PLMN_INFO info = presetPlmn();
    DIAG_TRACE("========> %s: %s: %s: calling ZEMO_NetSrv_GetCurPlmn()");
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetCurPlmn(&mode, &info);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetCurPlmn() returned %li:", rc);
    if (rc != 0)
        return QString();
    return info.ucAct == ZEMO_ACT_UTRAN ? QStringLiteral("3G") : QStringLiteral("UNKNOWN");
}

QString DiagnosticsUILogic::GetIPAddress()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    char address[ZEMO_ADDRESS_BUFFER_SIZE] = {};
    const QByteArray deviceName = QString(m_strDeviceName).toLatin1();
    const QByteArray profileName = getProfileName().toLatin1();
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetIPAddress(%s)", traceText(address).constData());
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetIPAddress(deviceName.constData(), profileName.constData(), address, 64);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetIPAddress(%s) returned %li:", traceText(address).constData(), rc);
    if (rc != 0)
        return result;
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetIPAddress(%s) success %li:", traceText(address).constData(), rc);
    result = DeviceText::local8Bit(address);
    return result;
}

QString DiagnosticsUILogic::GetDNSServer()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    char address[ZEMO_ADDRESS_BUFFER_SIZE] = {};
    const QByteArray deviceName = QString(m_strDeviceName).toLatin1();
    const QByteArray profileName = getProfileName().toLatin1();
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetDNS(%s)", traceText(address).constData());
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetDNS(deviceName.constData(), profileName.constData(), address, 64);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetDNS(%s) returned %li:", traceText(address).constData(), rc);
    if (rc != 0)
        return result;
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetDNS(%s) success %li:", traceText(address).constData(), rc);
    result = DeviceText::local8Bit(address);
    return result;
}

QString DiagnosticsUILogic::GetAPN()
{
    DIAG_TRACE("%s: %s: %s: called");
    const QString profileName = getProfileName();
    if (profileName.isNull())
        return QString();
    QObject *plugin =
        siblingPlugin(SiblingPlugin::ConnectionSettingsId, SiblingPlugin::ConnectionSettingsCode, __func__);
    auto *settings = qobject_cast<INetConnectSetting *>(plugin);
    if (!settings)
        return QString();
    auto profile = std::make_unique<NetProfileInfo>();
    if (settings->IGetProfileInfo(profileName, profile.get()) != 0)
        return QString();
    return profile->strApn;
}

// ---------------------------------------------------------------------------------------------
// SIM and storage

QString DiagnosticsUILogic::GetIMSINumber()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    char imsi[ZEMO_SHORT_TEXT_SIZE] = {};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_DevSrv_GetImsiInfo(%s)", traceText(imsi).constData());
    const ZEMO_RESULT rc = ZEMO_DevSrv_GetImsiInfo(imsi);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_DevSrv_GetImsiInfo(%s) returned %li:", traceText(imsi).constData(), rc);
    if (rc == 0) {
        DIAG_TRACE("%s: %s: %s: ZEMO_DevSrv_GetImsiInfo(%s) success %li:", traceText(imsi).constData(), rc);
        result = DeviceText::ascii(imsi);
    }
    return result;
}

QString DiagnosticsUILogic::GetICCID()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    char iccid[ZEMO_EF_FILE_SIZE] = {};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetEFFile(%d)", int(ZEMO_EF_ICCID));
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetEFFile(ZEMO_EF_ICCID, iccid);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetEFFile(%s) returned %li:", traceText(iccid).constData(), rc);
    if (rc == 0) {
        DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetEFFile(%s) success %li:", traceText(iccid).constData(), rc);
        result = DeviceText::ascii(iccid);
    }
    return result;
}

QString DiagnosticsUILogic::GetOwnNumber()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    int values[5] = {};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_DevSrv_GetUserNumMemAbility()");
    ZEMO_RESULT rc = ZEMO_DevSrv_GetUserNumMemAbility(&values[0], &values[1], &values[2], &values[3], &values[4]);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_DevSrv_GetUserNumMemAbility(%d, %d) returned %li:", values[1],
               values[2], rc);
    if (rc != 0 || values[2] == 0)
        return result;

    auto item = std::make_unique<ZEMO_USER_NUM_ITEM>();
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_DevSrv_ReadUserNumItem(%d)", values[1]);
    rc = ZEMO_DevSrv_ReadUserNumItem(values[1], item.get());
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_DevSrv_ReadUserNumItem(%s) returned %li:",
               traceText(item->szNumber).constData(), rc);
    if (rc == 0) {
        DIAG_TRACE("%s: %s: %s: ZEMO_DevSrv_ReadUserNumItem(%s) success %li:", traceText(item->szNumber).constData(), rc);
        result = DeviceText::ascii(item->szNumber);
    }
    return result;
}

QString DiagnosticsUILogic::GetSMSC()
{
    DIAG_TRACE("%s: %s: %s: called");
    int length = 0;
    unsigned short number[ZEMO_SMSC_CAPACITY] = {};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_SMSSrv_GetSMSCentreNumber(%d)", 0);
    ZEMO_RESULT rc = ZEMO_SMSSrv_GetSMSCentreNumber(&length, number, 0);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_SMSSrv_GetSMSCentreNumber(%d) returned %li:", length, rc);
    if (rc != 0)
        return QString();

    // The library takes this as the capacity it may write: never more than the buffer holds.
    const int capacity = qBound(0, length, int(ZEMO_SMSC_CAPACITY));
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_SMSSrv_GetSMSCentreNumber(%d)", capacity);
    rc = ZEMO_SMSSrv_GetSMSCentreNumber(&length, number, capacity);
    const QString text = DeviceText::utf16(number, ZEMO_SMSC_CAPACITY);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_SMSSrv_GetSMSCentreNumber()returned VALUE: %s, ZEMO_ERROR = %li:",
               traceText(text).constData(), rc);
    return rc == 0 ? text : QString();
}

QString DiagnosticsUILogic::GetPinStatus()
{
    DIAG_TRACE("%s: %s: %s: called");
    int state = 0;
    char out1 = '0';
    char out2 = '0';
    char out3 = '1';
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_DevSrv_GetPinStatus(%d)", state);
    const ZEMO_RESULT rc = ZEMO_DevSrv_GetPinStatus(0, &state, &out1, &out2, &out3);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_DevSrv_GetPinStatus(%d) returned %li:", state, rc);
    if (rc != 0)
        return QString();
    DIAG_TRACE("%s: %s: %s: ZEMO_DevSrv_GetPinStatus(%d) success %li:", state, rc);
    // Unsigned, so every negative state falls to the unknown key.
    switch (static_cast<unsigned int>(state)) {
    case 0:
        return QStringLiteral("IDS_LANG_PIN_NOT_INITIALIZED");
    case 1:
    case 8:
        return QStringLiteral("IDS_LANG_READY");
    case 2:
        return QStringLiteral("IDS_LANG_PIN_REQUIRED");
    case 3:
        return QStringLiteral("IDS_LANG_PUK_REQUIRED");
    case 4:
        return QStringLiteral("IDS_LANG_PIN_BLOCKED");
    case 5:
        return QStringLiteral("IDS_LANG_PIN2_REQUIRED");
    case 6:
        return QStringLiteral("IDS_LANG_PUK2_REQUIRED");
    default:
        return kUnknownKey;
    }
}

QString DiagnosticsUILogic::GetSimStatus()
{
    DIAG_TRACE("%s: %s: %s: called");
    int state = 255;
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_DevSrv_GetSimStatus(%d)", state);
    const ZEMO_RESULT rc = ZEMO_DevSrv_GetSimStatus(&state);
    DIAG_TRACE("========> %s: %s: %s: ZEMO_DevSrv_GetSimStatus(%d) returned", state);
    if (rc != 0)
        return QString();
    return state == 240 ? QStringLiteral("Roaming") : QStringLiteral("Unknown");
}

QString DiagnosticsUILogic::GetContactCountinSim()
{
    DIAG_TRACE("%s: %s: %s: called");
    int first = 0;
    int second = 0;
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_PBSrv_PBGetMemAbility()");
    const ZEMO_RESULT rc = ZEMO_PBSrv_PBGetMemAbility(&first, &second);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_PBSrv_PBGetMemAbility(%d, %d) returned %li:", first, second, rc);
    if (rc != 0)
        return QString();
    DIAG_TRACE("%s: %s: %s: ZEMO_PBSrv_PBGetMemAbility(%d, %d) success %li:", first, second, rc);
    return pair(first, second);
}

QString DiagnosticsUILogic::GetContactCountinDevice()
{
    DIAG_TRACE("%s: %s: %s: called");
    int size = 0;
    int capacity = 0;
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_PBSrv_GetSize(%d)", kPhoneBookSelector);
    const ZEMO_RESULT sizeRc = ZEMO_PBSrv_GetSize(kPhoneBookSelector, &size);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_PBSrv_GetSize(%d) returned %li:", size, sizeRc);
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_PBSrv_GetCapacity(%d)", kPhoneBookSelector);
    const ZEMO_RESULT capacityRc = ZEMO_PBSrv_GetCapacity(kPhoneBookSelector, &capacity);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_PBSrv_GetCapacity(%d) returned %li:", capacity, capacityRc);
    if (sizeRc != 0 || capacityRc != 0)
        return QString();
    DIAG_TRACE("%s: %s: %s: ZEMO_PBSrv_GetSize/ZEMO_PBSrv_GetCapacity(%d, %d) success %li:", size, capacity, 0L);
    return pair(size, capacity);
}

QString DiagnosticsUILogic::GetMessageCount(int storage)
{
    DIAG_TRACE("%s: %s: %s: called");
    int count = 0;
    int info1 = 0;
    int info2 = 0;
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_SMSSrv_SMSRecordSetGetRecordCount(%d)", storage);
    const ZEMO_RESULT countRc = ZEMO_SMSSrv_SMSRecordSetGetRecordCount(&count, storage);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_SMSSrv_SMSRecordSetGetRecordCount(%d) returned %li:", count, countRc);
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_SMSSrv_GetRecordInfo(%d)", storage);
    const ZEMO_RESULT infoRc = ZEMO_SMSSrv_GetRecordInfo(&info1, &info2, storage);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_SMSSrv_GetRecordInfo(%d) returned %li:", info1, infoRc);
    if (countRc != 0 || infoRc != 0)
        return QString();
    DIAG_TRACE("%s: %s: %s: ZEMO_SMSSrv_GetRecordInfo(%d, %d) success %li:", count, info1, 0L);
    return pair(count, info1);
}
