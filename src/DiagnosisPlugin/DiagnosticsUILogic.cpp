// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DiagnosticsUILogic.h"

#include "DeviceText.h"
#include "DiagnosticsConfigParse.h"
#include "DiagnosticsTrace.h"

#include <CommonUtils.h>
#include <SiblingInterfaces.h>
#include <Startup.h>
#include <ValueCatalogue.h>
#include <ZemoSdk.h>

#include <QtGlobal>

#include <memory>
#include <mutex>
#include <optional>

// Answers the questions of a diagnostics view about a mobile broadband device, mostly as
// ready-to-show text. A getter usually runs one device library call, often through a helper in the
// unnamed namespace that traces it, and turns the result into text, an IDS_ key, or an empty
// string on failure. Network name, LTE state, dial-up profile and APN come from sibling plug-ins
// looked up in the host's container. Readings are fetched anew each time; only the device name is
// kept, for the address queries. The object is a counted singleton, and the static device callback
// reaches it under a lock to emit its signals.
DiagnosticsUILogic *DiagnosticsUILogic::_Instance = nullptr;
// Goes up by one at each GetInstance, including the one that builds the object, and down by one at
// each Destroy that finds it above zero.
int DiagnosticsUILogic::m_iInstanceCount = 0;

namespace {

// The device library may call back on its own thread. The callback holds this lock for its
// whole run; the GUI thread takes it only to publish or withdraw the singleton, so a callback
// never sees an object that is being deleted. Recursive, so that a receiver connected directly
// on the callback's thread may still give its reference back.
std::recursive_mutex &instanceMutex()
{
    // A function-local static is built on first use, and the language makes that first use
    // thread-safe, so a callback and the GUI thread can both arrive here first.
    static std::recursive_mutex mutex;
    return mutex;
}

// Stands for a reading the code has no text for. It differs from an empty string, which most
// getters return when the device call itself fails.
const QString kUnknownKey = QStringLiteral("IDS_MAINFRM_UNKNOWN");

// Selector of the phone book whose size and capacity the device count shows.
constexpr int kPhoneBookSelector = 1;

// Bytes of a device text field for a trace line: cut like the displayed text, NUL-terminated.
template <std::size_t N>
QByteArray traceText(const char (&field)[N])
{
    // The array reference lets the compiler supply N, so the overload takes only real arrays. A
    // plain char pointer does not match it, because the field size would be lost.
    return DeviceText::ascii(field).toLatin1();
}

QByteArray traceText(const QString &text)
{
    // Callers use constData() of the returned temporary inside the trace statement. The bytes live
    // until that full statement ends, so the pointer must not be kept in a variable.
    return text.toLocal8Bit();
}

QString pair(int first, int second)
{
    // Joins two counts in the order given: 12 and 250 become "12/250".
    return QString::number(first, 10) + QLatin1Char('/') + QString::number(second, 10);
}

// The helpers below run one device call for a query and trace it in the query's name; `name`
// is the device function's name as the lines spell it.

// A short text field (device name, IMEI, serial number); nothing when the call fails.
std::optional<QString> shortText(const char *caller, ZEMO_RESULT (*query)(char *), const char *name)
{
    // Zeroed so that the trace line before the call prints an empty text and not stray bytes, and
    // so that the buffer is already terminated if the call writes less than the whole of it.
    char text[ZEMO_SHORT_TEXT_SIZE] = {};
    DIAG_TRACE_FOR(caller, "=======> %s: %s: %s: Calling%s: %s", name, traceText(text).constData());
    // The device call stands outside the trace statements on purpose: their arguments are not
    // evaluated while debug output is off, so a call placed inside one would then not run at all.
    const ZEMO_RESULT rc = query(text);
    DIAG_TRACE_FOR(caller, "<======= %s: %s: %s: %s returned: %s, %li:", name, traceText(text).constData(), rc);
    // Failure is nullopt and not an empty string, because GetDeviceName must tell a failed call
    // from a name that is really empty before it overwrites the stored one.
    if (rc != 0)
        return std::nullopt;
    DIAG_TRACE_FOR(caller, "%s: %s: %s: %s success %li:", name, rc);
    return DeviceText::ascii(text);
}

using FirmwareField = char (ZEMO_FIRMWARE_INFO::*)[sizeof(ZEMO_FIRMWARE_INFO::szFirmwareVersion)];

// One field of the firmware record; empty when the call fails.
QString firmwareText(const char *caller, FirmwareField field)
{
    // The whole record is fetched for one field. The member pointer type carries the array size of
    // szFirmwareVersion, so only fields of exactly that size can be passed; a field of another
    // length would not compile.
    ZEMO_FIRMWARE_INFO info{};
    DIAG_TRACE_FOR(caller, "=======> %s: %s: %s: Calling ZEMO_DevSrv_GetFirmwareVersion: %s",
                   traceText(info.*field).constData());
    const ZEMO_RESULT rc = ZEMO_DevSrv_GetFirmwareVersion(&info);
    DIAG_TRACE_FOR(caller, "<======= %s: %s: %s: ZEMO_DevSrv_GetFirmwareVersion returned: %s, %li:",
                   traceText(info.*field).constData(), rc);
    if (rc != 0)
        return QString();
    DIAG_TRACE_FOR(caller, "%s: %s: %s: ZEMO_DevSrv_GetFirmwareVersion success %li:", rc);
    return DeviceText::ascii(info.*field);
}

using EsnField = char (ZEMO_ESN_INFO::*)[sizeof(ZEMO_ESN_INFO::szEsn)];

// One field of the ESN record; nothing when the call fails.
std::optional<QString> esnText(const char *caller, EsnField field)
{
    // Serves both szEsn and szMeid, which works because the member pointer type demands the same
    // array size for both. GetEsn and GetMeid therefore each fetch the full record again.
    ZEMO_ESN_INFO info{};
    DIAG_TRACE_FOR(caller, "========> %s: %s: %s: calling ZEMO_DevSrv_GetESN(%s)", traceText(info.*field).constData());
    const ZEMO_RESULT rc = ZEMO_DevSrv_GetESN(&info);
    DIAG_TRACE_FOR(caller, "========> %s: %s: %s: ZEMO_DevSrv_GetESN(%s) returning %li",
                   traceText(info.*field).constData(), rc);
    if (rc != 0)
        return std::nullopt;
    DIAG_TRACE_FOR(caller, "========> %s: %s: %s: ZEMO_DevSrv_GetESN(%s) success", traceText(info.*field).constData());
    return DeviceText::ascii(info.*field);
}

// The status of a registration record (CS or PS); nothing when the call fails. `calling` is
// the verb its first line starts with, spelt as each query has always spelt it.
std::optional<int> registrationStatus(const char *caller, ZEMO_RESULT (*query)(ZEMO_REG_STATE *), const char *name,
                                      const char *calling)
{
    // The record starts at zero, so the first trace line shows status 0. That number is also a
    // real status in switchCase, which is why a failed call must come back as nullopt and never as
    // 0.
    ZEMO_REG_STATE state{};
    DIAG_TRACE_FOR(caller, "=======> %s: %s: %s: %s %s(%d):", calling, name, int(state.iStatus));
    const ZEMO_RESULT rc = query(&state);
    DIAG_TRACE_FOR(caller, "<======= %s: %s: %s: %s(%d) returned %li:", name, int(state.iStatus), rc);
    if (rc != 0)
        return std::nullopt;
    DIAG_TRACE_FOR(caller, "%s: %s: %s: %s(%d) success %li:", name, int(state.iStatus), rc);
    return state.iStatus;
}

// One number of a record the device fills in, as decimal text; empty when the call fails.
template <typename Record, typename Field>
QString recordNumber(const char *caller, ZEMO_RESULT (*query)(Record *), const char *name, Field Record::*field)
{
    // Record and Field are deduced from the query and the member pointer, so a query can only be
    // paired with a field of the record it fills. The number is printed as the library gives it,
    // with no unit or scaling. The trace casts the field to int because its format uses %d, while
    // the returned text is made from the field itself.
    Record info{};
    DIAG_TRACE_FOR(caller, "=======> %s: %s: %s: calling %s()", name);
    const ZEMO_RESULT rc = query(&info);
    DIAG_TRACE_FOR(caller, "<======= %s: %s: %s: %s(%d) returned %li:", name, int(info.*field), rc);
    if (rc != 0)
        return QString();
    DIAG_TRACE_FOR(caller, "%s: %s: %s: %s(%d) success %li:", name, int(info.*field), rc);
    return QString::number(info.*field, 10);
}

using RegStateField = char (ZEMO_REG_STATE::*)[sizeof(ZEMO_REG_STATE::szLac)];

// A location field of the CS registration. The device fills it in only while it reports the
// location, so the mode is switched on first where needed; empty when a read fails.
QString csLocationText(const char *caller, RegStateField field)
{
    // Makes up to three device calls: read the registration, switch the report mode if it is not
    // yet the location mode, then read again. The text comes from the second read only.
    ZEMO_REG_STATE state{};
    DIAG_TRACE_FOR(caller, "=======> %s: %s: %s: calling ZEMO_NetSrv_GetCSRegState()");
    ZEMO_RESULT rc = ZEMO_NetSrv_GetCSRegState(&state);
    DIAG_TRACE_FOR(caller, "<======= %s: %s: %s: ZEMO_NetSrv_GetCSRegState(%d) returned %li:", int(state.iReportMode),
                   rc);
    if (rc != 0)
        return QString();
    // The mode change is made only when needed and is not undone afterwards, so later queries
    // normally find the mode on and skip this step.
    if (state.iReportMode != ZEMO_REG_REPORT_LOCATION) {
        DIAG_TRACE_FOR(caller, "=======> %s: %s: %s: calling ZEMO_NetSrv_SetCSRegReport(%d)",
                       int(ZEMO_REG_REPORT_LOCATION));
        rc = ZEMO_NetSrv_SetCSRegReport(ZEMO_REG_REPORT_LOCATION);
        DIAG_TRACE_FOR(caller, "<======= %s: %s: %s: ZEMO_NetSrv_SetCSRegReport(%d) returned %li:",
                       int(ZEMO_REG_REPORT_LOCATION), rc);
    }
    // The second read runs in both cases, also when the mode was already right. Its result code
    // replaces that of the mode change, so it alone decides between text and an empty string.
    DIAG_TRACE_FOR(caller, "=======> %s: %s: %s: calling ZEMO_NetSrv_GetCSRegState()");
    rc = ZEMO_NetSrv_GetCSRegState(&state);
    DIAG_TRACE_FOR(caller, "<======= %s: %s: %s: ZEMO_NetSrv_GetCSRegState(%s) returned %li:",
                   traceText(state.*field).constData(), rc);
    if (rc != 0)
        return QString();
    DIAG_TRACE_FOR(caller,
                   "%s: %s: %s: ZEMO_NetSrv_GetCSRegState(%s) success %li:", traceText(state.*field).constData(), rc);
    return DeviceText::ascii(state.*field);
}

// A number of the library's own records as shown everywhere: the catalogue knows its unit in
// the record (tenths of a dB) and its resolution (one decimal for half-dB values).
QString recordValueText(Schema::ValueId id, double raw)
{
    // The catalogue row drives both steps: fromRecord turns the raw number into the value's unit,
    // and formatValue then writes it out. An id that does not belong to the raw value would give a
    // wrong scale without any error.
    const Schema::ValueRow &row = Schema::row(id);
    return Schema::formatValue(row, Schema::fromRecord(row, raw));
}

// One value of the NR signal record; empty when the call fails or the record lacks it.
QString nrSignalText(const char *caller, uint32_t validBit, int16_t ZEMO_NR_SIGNAL_QUALITY::*field, Schema::ValueId id)
{
    ZEMO_NR_SIGNAL_QUALITY info{};
    DIAG_TRACE_FOR(caller, "=======> %s: %s: %s: calling ZEMO_NetSrv_GetNrSignalQuality()");
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetNrSignalQuality(&info);
    DIAG_TRACE_FOR(caller,
                   "<======= %s: %s: %s: ZEMO_NetSrv_GetNrSignalQuality(%d, %u) returned %li:", int(info.*field),
                   unsigned(info.uValid), rc);
    // A successful call may still leave a value out. The record starts zeroed, so without the bit
    // test a missing value would be shown as a reading of 0.
    if (rc != 0 || !(info.uValid & validBit))
        return QString();
    return recordValueText(id, info.*field);
}

// The NR registration record, when the call succeeds and holds the value.
std::optional<ZEMO_NR_REG_STATE> nrRegistration(const char *caller, uint32_t validBit)
{
    // Returns a copy of the whole record, but only the bit passed in was tested. A caller may
    // therefore read just the field which that bit stands for.
    ZEMO_NR_REG_STATE state{};
    DIAG_TRACE_FOR(caller, "=======> %s: %s: %s: calling ZEMO_NetSrv_GetNrRegState()");
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetNrRegState(&state);
    DIAG_TRACE_FOR(caller, "<======= %s: %s: %s: ZEMO_NetSrv_GetNrRegState(%u) returned %li:", unsigned(state.uValid),
                   rc);
    if (rc != 0 || !(state.uValid & validBit))
        return std::nullopt;
    return state;
}

using AddressQuery = ZEMO_RESULT (*)(const char *deviceName, const char *profileName, char *buffer, int size);

// An address of the connection that the device and the dial-up profile name; empty when the call fails.
QString connectionAddress(const char *caller, AddressQuery query, const char *name, const QString &deviceName,
                          const QString &profileName)
{
    char address[ZEMO_ADDRESS_BUFFER_SIZE] = {};
    // The converted names are held in variables because the query receives bare pointers into
    // them; they have to stay alive until it returns.
    const QByteArray device = deviceName.toLatin1();
    const QByteArray profile = profileName.toLatin1();
    DIAG_TRACE_FOR(caller, "=======> %s: %s: %s: calling %s(%s)", name, traceText(address).constData());
    const ZEMO_RESULT rc = query(device.constData(), profile.constData(), address, 64);
    DIAG_TRACE_FOR(caller, "<======= %s: %s: %s: %s(%s) returned %li:", name, traceText(address).constData(), rc);
    if (rc != 0)
        return QString();
    DIAG_TRACE_FOR(caller, "%s: %s: %s: %s(%s) success %li:", name, traceText(address).constData(), rc);
    return DeviceText::local8Bit(address);
}

// The sibling's object from the host's container; the trace lines carry the caller's name.
QObject *siblingPlugin(const char *id, int code, const char *caller)
{
    // Either lookup step may find nothing: no container, or no plug-in under this id and code.
    // Both give nullptr, which callers can hand straight to qobject_cast. The object is only
    // borrowed from the container, so callers must not delete it.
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
    // The usual path: the object exists, so only the count changes and no lock is taken.
    if (_Instance) {
        ++m_iInstanceCount;
        return _Instance;
    }
    // Built outside the lock: construction queries the device, which may be delivering an
    // event to the callback at the same time.
    auto *instance = new DiagnosticsUILogic;
    {
        // The lock covers just the pointer assignment. Until then a callback finds _Instance null
        // and returns false, so it never sees a half-built object.
        std::lock_guard<std::recursive_mutex> lock(instanceMutex());
        _Instance = instance;
    }
    // The caller that builds the object is counted like later ones, so the count is 1 after the
    // first call.
    ++m_iInstanceCount;
    return instance;
}

// Gives one count back. With the count above zero the object stays; the call that finds it at zero
// withdraws the pointer and deletes the object. Without an instance the call does nothing.
void DiagnosticsUILogic::Destroy()
{
    if (!_Instance)
        return;
    if (m_iInstanceCount > 0) {
        --m_iInstanceCount;
        return;
    }
    // The pointer is copied first, so that _Instance can be cleared under the lock and the object
    // deleted after the lock is released. Deleting before clearing would let a callback emit on a
    // dead object.
    DiagnosticsUILogic *instance = _Instance;
    {
        // Waits for a callback that is using the object; later ones find no instance.
        std::lock_guard<std::recursive_mutex> lock(instanceMutex());
        _Instance = nullptr;
    }
    delete instance;
}

// The object has no parent, so its life is ruled by GetInstance and Destroy alone. The parser must
// be fetched before loadConfigFile, which uses m_pConfigParse without a null check.
DiagnosticsUILogic::DiagnosticsUILogic()
    : QObject(nullptr)
{
    DIAG_TRACE("%s: %s: %s: called");
    m_pConfigParse = DiagnosticsConfigParse::GetInstance();
    loadConfigFile();
}

// Gives back the parser instance that the constructor obtained. It does not unregister the device
// callbacks; that is the separate job of UnRegisterDevice.
DiagnosticsUILogic::~DiagnosticsUILogic()
{
    if (m_pConfigParse) {
        DiagnosticsConfigParse::DestroyInstance();
        m_pConfigParse = nullptr;
    }
}

// A configuration that cannot be loaded is only traced. Construction goes on, and the object
// remains usable for device queries.
void DiagnosticsUILogic::loadConfigFile()
{
    DIAG_TRACE("%s: %s: %s: called");
    // LoadFile reports success as 0. The trace macro expands to a for statement and not to an if,
    // so the else below still binds to this condition although there are no braces.
    if (m_pConfigParse->LoadFile(QLatin1String(DiagnosisContract::ConfigurationFileName)) != 0)
        DIAG_TRACE("%s: %s: %s:Error in loading Config File");
    else
        DIAG_TRACE("%s: %s: %s:Config File Loaded successfully");
}

// ---------------------------------------------------------------------------------------------
// Device events

void DiagnosticsUILogic::RegisterWithDevice()
{
    DIAG_TRACE("%s: %s: %s: Entered");
    // The same static function serves both event sources, as the library takes a plain function
    // pointer that carries no object. The two registrations are independent: if one fails, that is
    // traced and the other is still tried.
    if (ZEMO_DevSrv_RegisterDevMgrCallback(&DiagnosticsUILogic::OnDevEvents) != 0)
        DIAG_TRACE_NO_TIME("%s: %s: ZEMO_DevSrv_RegisterDevMgrCallback failed");
    if (ZEMO_DevSrv_RegisterDevInitEventCallback(&DiagnosticsUILogic::OnDevEvents) != 0)
        DIAG_TRACE_NO_TIME("%s: %s: ZEMO_DevSrv_RegisterDevInitEventCallback failed");
}

// Undoes RegisterWithDevice in reverse order, passing the same function pointer. A failure of the
// first step does not stop the second.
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

// Translates device events into the DeviceAvailable and DeviceUnavailable signals. The lock is
// held until return, so receivers connected directly run inside it, on the thread the library
// calls from; long work in them also holds up GetInstance and Destroy when those publish or
// withdraw the object. The return value says whether the event is one of those listed here.
bool DiagnosticsUILogic::OnDevEvents(int event, void *data)
{
    Q_UNUSED(data)
    std::lock_guard<std::recursive_mutex> lock(instanceMutex());
    DIAG_TRACE("%s: %s: %s:  Entered");
    DIAG_TRACE("%s: %s: %s:  Dev Evenet(%d)", event);
    // Must be tested after the lock is taken. The pointer may be cleared while this call waits for
    // Destroy, or may not be published yet because GetInstance is still building the object.
    if (!_Instance) {
        DIAG_TRACE("%s: %s: %s: _Instance is NULL ");
        return false;
    }

    // Stays true for every event listed below, also when no signal is emitted for it.
    bool handled = true;
    switch (event) {
    // A finished initialisation alone is not enough: the status is asked for, and the signal is
    // sent only if that call succeeds and reports the device ready. Otherwise the event still
    // counts as handled, without a signal.
    case ZEMO_EVENT_DEV_DEVICE_INIT_FINISH: {
        DIAG_TRACE("%s: %s: %s: ZEMO_EVENT_DEV_DEVICE_INIT_FINISH ");
        int status = 0;
        if (ZEMO_DevSrv_GetDevStatus(&status) == 0 && status == ZEMO_DEV_STATUS_READY)
            emit _Instance->DeviceAvailable();
        break;
    }
    // Arrival and ready lead to the same signal, so one device may cause several DeviceAvailable
    // signals. Receivers have to cope with repeats.
    case ZEMO_EVENT_DEV_ARRIVAL:
    case ZEMO_EVENT_DEV_READY:
        emit _Instance->DeviceAvailable();
        break;
    case ZEMO_EVENT_DEV_REMOVED:
    case ZEMO_EVENT_DEV_LOST:
        emit _Instance->DeviceUnavailable();
        break;
    // Events not listed send no signal and return false to the library.
    default:
        handled = false;
        break;
    }
    DIAG_TRACE("%s: %s: %s:  Exit");
    return handled;
}

// The texts are compared as well as shown: GetRSSI looks for exactly "TD_SCDMA" to choose its
// scale, so a change of spelling here must be made there too. A failed call gives an empty string,
// not "UNKNOWN".
QString DiagnosticsUILogic::GetDeviceType()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    // Preset to a value outside 0 to 2, so a call that succeeds without writing the type ends in
    // the default branch and not as "WCDMA".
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
    // qobject_cast gives nullptr both for a null object and for one that does not implement the
    // interface, so callers need a single null test. The plug-in is looked up on each call and
    // never stored.
    return qobject_cast<IStatusBarUI *>(siblingPlugin(SiblingPlugin::StatusBarId, SiblingPlugin::StatusBarCode,
                                                      __func__));
}

// Returns false both for a network that is not LTE and for an absent status bar. GetCellID then
// reads the CS registration in either case.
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

// The status bar fills the text through a reference. Whatever it left there is dropped unless the
// call returns 0.
QString DiagnosticsUILogic::GetNetworkType()
{
    DIAG_TRACE("%s: %s: %s: called");
    IStatusBarUI *statusBar = getStatusBarInstance();
    if (!statusBar)
        return QString();
    QString type;
    return statusBar->IGetNetworkType(type) == 0 ? type : QString();
}

// Empty when there is no status bar or when it cannot give a name; the two cases can be told apart
// only by the trace lines.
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
    // The result code of IGetProfileName is not used; the content of the string is all that
    // callers go by. They ask again on each query, so a change of profile is picked up at once.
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
    // Read from the application's settings, not from the device, so it is available without one.
    const QString version = CommonUtils::GetSettings(QStringLiteral("version"), QStringLiteral("version"));
    DIAG_TRACE("=======> %s: %s: %s: CommonUtils GetSettings() returned %s", traceText(version).constData());
    return version;
}

QString DiagnosticsUILogic::GetApplicationPort()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    ZEMO_PORT_INFO port{};
    DIAG_TRACE("=======> %s: %s: %s: Calling ZEMO_DevSrv_GetPortInfo");
    // The port number gets the prefix of a Windows port name: 5 becomes "COM5". When the call
    // fails the text stays empty and no bare "COM" is shown.
    if (ZEMO_DevSrv_GetPortInfo(ZEMO_PORT_APPLICATION, &port) == 0) {
        DIAG_TRACE("%s: %s: %s: Calling ZEMO_DevSrv_GetDevicePort success ");
        result = QString::number(port.iPortNumber, 10);
        result.prepend(QLatin1String("COM"));
    }
    DIAG_TRACE("%s: %s: %s: Exit,stDevicePort.szPort is %s", traceText(result).constData());
    return result;
}

// Besides returning the name, this stores it in m_strDeviceName, which GetIPAddress and
// GetDNSServer pass to the library. It therefore has to succeed before those two can name the
// device.
QString DiagnosticsUILogic::GetDeviceName()
{
    DIAG_TRACE("%s: %s: %s: called");
    const std::optional<QString> name = shortText(__func__, ZEMO_DevSrv_GetDeviceName, "ZEMO_DevSrv_GetDeviceName");
    // Only a successful call replaces the stored name. After a failure the caller gets an empty
    // string, while the address queries go on using the last known name.
    if (name)
        m_strDeviceName = *name;
    return name.value_or(QString());
}

QString DiagnosticsUILogic::GetIMEI()
{
    DIAG_TRACE("%s: %s: %s: called");
    return shortText(__func__, ZEMO_DevSrv_GetImeiInfo, "ZEMO_DevSrv_GetImeiInfo").value_or(QString());
}

QString DiagnosticsUILogic::GetSerialNumber()
{
    DIAG_TRACE("%s: %s: %s: called");
    return shortText(__func__, ZEMO_DevSrv_GetSN, "ZEMO_DevSrv_GetSN").value_or(QString());
}

QString DiagnosticsUILogic::GetFirmwareVersion()
{
    DIAG_TRACE("%s: %s: %s: called");
    return firmwareText(__func__, &ZEMO_FIRMWARE_INFO::szFirmwareVersion);
}

QString DiagnosticsUILogic::GetHardwareVersion()
{
    DIAG_TRACE("%s: %s: %s: called");
    // Compiles only because this field has the same size as szFirmwareVersion, as the helper's
    // member pointer type requires.
    return firmwareText(__func__, &ZEMO_FIRMWARE_INFO::szHardwareVersion);
}

QString DiagnosticsUILogic::GetEsn()
{
    DIAG_TRACE("%s: %s: %s: called");
    return esnText(__func__, &ZEMO_ESN_INFO::szEsn).value_or(QString());
}

QString DiagnosticsUILogic::GetMeid()
{
    DIAG_TRACE("%s: %s: %s: called");
    return esnText(__func__, &ZEMO_ESN_INFO::szMeid).value_or(QString());
}

bool DiagnosticsUILogic::IsPesn()
{
    DIAG_TRACE("%s: %s: %s: called");
    // Reads the ESN again on each call. A failed call counts as "not a pseudo-ESN".
    const std::optional<QString> esn = esnText(__func__, &ZEMO_ESN_INFO::szEsn);
    // A pseudo-ESN has the first byte 0x80: compared as characters, not as a number.
    return esn && esn->size() >= 2 && esn->at(0) == QLatin1Char('8') && esn->at(1) == QLatin1Char('0');
}

QString DiagnosticsUILogic::GetPrlVersion()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    // The PRL buffer has its own size constant, so this query does not go through shortText, which
    // always hands out a buffer of ZEMO_SHORT_TEXT_SIZE.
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
    // The number is shown as the device gives it, without a unit. A failed call leaves the text
    // empty, so it cannot be mistaken for a voltage of 0.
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
    // As with the voltage, the count becomes text only after success; the initial 0 is never shown
    // for a failed call.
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
    // This getter returns the unknown key and not an empty string on failure, and also for a level
    // outside the TD-SCDMA scale below.
    QString result = kUnknownKey;
    ZEMO_RSSI_INFO info{};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetRowRSSI(%d)", int(info.sRssi));
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetRowRSSI(&info);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetRowRSSI(%d) returned %li:", int(info.sRssi), rc);
    if (rc != 0)
        return result;
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetRowRSSI(%d) success %li:", int(info.sRssi), rc);

    const int level = info.sRssi;
    // The device type picks the scale, at the cost of a second device call. If that call fails,
    // the type is empty and the level goes through returnString like that of any other device.
    if (GetDeviceType() != QLatin1String("TD_SCDMA"))
        return returnString(level);
    // One step is 1 dBm here. Level 2 gives 2 - 116 = -114dBm and level 90 gives -26dBm. The two
    // ends, 0 and 91, are open ranges, and anything else, such as 92 or a negative level, keeps
    // the unknown key.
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

// The scale for devices other than TD-SCDMA, in steps of 2 dBm: level 2 gives 2 * 2 - 113 =
// -109dBm and level 30 gives -53dBm. Levels 0 and 31 are open ends, and any other level, such as
// 99, gives the unknown key.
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
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetRowRSSI(%d, %d) returned %li:", int(info.sRssi), int(info.sBer),
               rc);
    if (rc != 0)
        return QString();
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetRowRSSI(%d, %d) success %li:", int(info.sRssi), int(info.sBer), rc);
    // Shows the raw level and sBer and not dBm: a level of 20 with an sBer of 3 reads "20, 3".
    // GetRSSI gives the converted form of the same level.
    return QString::number(info.sRssi, 10) + QLatin1String(", ") + QString::number(info.sBer, 10);
}

QString DiagnosticsUILogic::GetRSQUAL()
{
    DIAG_TRACE("%s: %s: %s: called");
    // Takes sBer from the same record that GetRSSI and GetSignalStrength read, but with a device
    // call of its own, so the values shown side by side may stem from different moments.
    return recordNumber(__func__, ZEMO_NetSrv_GetRowRSSI, "ZEMO_NetSrv_GetRowRSSI", &ZEMO_RSSI_INFO::sBer);
}

QString DiagnosticsUILogic::GetRSCP()
{
    DIAG_TRACE("%s: %s: %s: called");
    // The raw field value, without conversion. The NR getters further down differ: they pass their
    // values through the catalogue, which applies a scale.
    return recordNumber(__func__, ZEMO_NetSrv_GetSignalQuality, "ZEMO_NetSrv_GetSignalQuality",
                        &ZEMO_SIGNAL_QUALITY::sRscp);
}

QString DiagnosticsUILogic::GetECIO()
{
    DIAG_TRACE("%s: %s: %s: called");
    return recordNumber(__func__, ZEMO_NetSrv_GetSignalQuality, "ZEMO_NetSrv_GetSignalQuality",
                        &ZEMO_SIGNAL_QUALITY::sEcio);
}

QString DiagnosticsUILogic::GetECNO()
{
    DIAG_TRACE("%s: %s: %s: called");
    return QStringLiteral("not implement");
}

QString DiagnosticsUILogic::GetRSRP()
{
    DIAG_TRACE("%s: %s: %s: called");
    // Raw like RSCP, whereas GetLteSinr formats its value through the catalogue.
    return recordNumber(__func__, ZEMO_NetSrv_GetLteSignalQuality, "ZEMO_NetSrv_GetLteSignalQuality",
                        &ZEMO_LTE_SIGNAL_QUALITY::sRsrp);
}

QString DiagnosticsUILogic::GetRSRQ()
{
    DIAG_TRACE("%s: %s: %s: called");
    return recordNumber(__func__, ZEMO_NetSrv_GetLteSignalQuality, "ZEMO_NetSrv_GetLteSignalQuality",
                        &ZEMO_LTE_SIGNAL_QUALITY::sRsrq);
}

QString DiagnosticsUILogic::GetLtePCI()
{
    DIAG_TRACE("%s: %s: %s: called");
    return recordNumber(__func__, ZEMO_NetSrv_GetLteScInfo, "ZEMO_NetSrv_GetLteScInfo", &ZEMO_LTE_SC_INFO::iPci);
}

QString DiagnosticsUILogic::GetCellID()
{
    DIAG_TRACE("%s: %s: %s: called");
    // On LTE the cell comes from the packet-switched registration, otherwise from the
    // circuit-switched one. The choice depends on the status bar plug-in and not on the device
    // library.
    if (isLTENetwork())
        return GetLTECellID();
    return csLocationText(__func__, &ZEMO_REG_STATE::szCellId);
}

// The packet-switched counterpart of csLocationText, with one difference: if the first read
// already reports the location, its cell id is used and no second read is made.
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
            // The first read came without the location mode, so its cell id is not used. The mode
            // is switched on and the record read again; only that second read's result code
            // decides whether there is a text.
            DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_SetPSRegReport(%d)", int(ZEMO_REG_REPORT_LOCATION));
            rc = ZEMO_NetSrv_SetPSRegReport(ZEMO_REG_REPORT_LOCATION);
            DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_SetPSRegReport(%d) returned %li:",
                       int(ZEMO_REG_REPORT_LOCATION), rc);
            DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetPSRegState()");
            rc = ZEMO_NetSrv_GetPSRegState(&state);
            DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetPSRegState(%s) returned %li:",
                       traceText(state.szCellId).constData(), rc);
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
    // Reads the CS registration on every network; unlike GetCellID there is no separate path for
    // LTE.
    return csLocationText(__func__, &ZEMO_REG_STATE::szLac);
}

namespace {
// Starting record for the queries of the current network. All fields are zero except ucAct, so if
// a call succeeds without filling that field, GetNrLink and getNetwork judge the value 1 and not
// 0.
ZEMO_PLMN_INFO presetPlmn()
{
    ZEMO_PLMN_INFO info{};
    info.ucAct = 1;
    return info;
}
}

// ---------------------------------------------------------------------------------------------
// Newer networks

NetworkRows::NrLink DiagnosticsUILogic::GetNrLink()
{
    DIAG_TRACE("%s: %s: %s: called");
    // The library call returns the selection mode and the network record together. Only the record
    // matters here; GetSelectionMode uses the mode.
    int mode = -1;
    ZEMO_PLMN_INFO info = presetPlmn();
    DIAG_TRACE("========> %s: %s: %s: calling ZEMO_NetSrv_GetCurPlmn()");
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetCurPlmn(&mode, &info);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetCurPlmn(%d) returned %li:", int(info.ucAct), rc);
    // A failed call must stop here, or the preset ucAct would be classified as if the device had
    // reported it.
    if (rc != 0)
        return NetworkRows::NrLink::None;
    return NetworkRows::nrLinkOf(info.ucAct);
}

QString DiagnosticsUILogic::GetNrRsrp()
{
    DIAG_TRACE("%s: %s: %s: called");
    // The valid bit, the record field and the catalogue id must all name the same quantity. The
    // compiler cannot check this, since the three NR signal fields share one type.
    return nrSignalText(__func__, ZEMO_NR_SIGNAL_RSRP, &ZEMO_NR_SIGNAL_QUALITY::sRsrp, Schema::ValueId::NrRsrp);
}

QString DiagnosticsUILogic::GetNrRsrq()
{
    DIAG_TRACE("%s: %s: %s: called");
    return nrSignalText(__func__, ZEMO_NR_SIGNAL_RSRQ, &ZEMO_NR_SIGNAL_QUALITY::sRsrq, Schema::ValueId::NrRsrq);
}

QString DiagnosticsUILogic::GetNrSinr()
{
    DIAG_TRACE("%s: %s: %s: called");
    return nrSignalText(__func__, ZEMO_NR_SIGNAL_SINR, &ZEMO_NR_SIGNAL_QUALITY::sSinr, Schema::ValueId::NrSinr);
}

QString DiagnosticsUILogic::GetNrCellID()
{
    DIAG_TRACE("%s: %s: %s: called");
    const std::optional<ZEMO_NR_REG_STATE> state = nrRegistration(__func__, ZEMO_NR_REG_CELL_ID);
    // The catalogue takes a double, which holds whole numbers exactly up to 2^53. An NR cell
    // identity has 36 bits, so no digit is lost on the way to the hexadecimal text.
    return state ? Schema::hexText(Schema::row(Schema::ValueId::NrCellId), double(state->ullCellId)) : QString();
}

QString DiagnosticsUILogic::GetNrTac()
{
    DIAG_TRACE("%s: %s: %s: called");
    const std::optional<ZEMO_NR_REG_STATE> state = nrRegistration(__func__, ZEMO_NR_REG_TAC);
    // An NR tracking area code has 24 bits, so it too passes through the double unchanged.
    return state ? Schema::hexText(Schema::row(Schema::ValueId::NrTac), double(state->uTac)) : QString();
}

QString DiagnosticsUILogic::GetLteSinr()
{
    DIAG_TRACE("%s: %s: %s: called");
    int16_t sinr = 0;
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetLteSinr()");
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetLteSinr(&sinr);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_NetSrv_GetLteSinr(%d) returned %li:", int(sinr), rc);
    // Unlike the NR record, this call has no valid bits, so its result code alone separates a real
    // 0 from no reading.
    if (rc != 0)
        return QString();
    return recordValueText(Schema::ValueId::LteSinr, sinr);
}

// ---------------------------------------------------------------------------------------------
// Registration and network settings

QString DiagnosticsUILogic::GetCsRegister()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    // The condition tests whether there is a status, not its value: status 0 still enters the
    // branch and becomes "IDS_LANG_NOT_REGISTERED". Only a failed call leaves the text empty.
    if (const std::optional<int> status =
            registrationStatus(__func__, ZEMO_NetSrv_GetCSRegState, "ZEMO_NetSrv_GetCSRegState", "Calling"))
        switchCase(*status, &result);
    return result;
}

QString DiagnosticsUILogic::GetPsRegister()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    if (const std::optional<int> status =
            registrationStatus(__func__, ZEMO_NetSrv_GetPSRegState, "ZEMO_NetSrv_GetPSRegState", "calling"))
        switchCase(*status, &result);
    return result;
}

// Shared by the CS and PS queries, so both show the same key for the same status. With a null
// target it does nothing.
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
    // Besides negative values, status 4 and anything above 5 end here.
    default:
        *out = kUnknownKey;
        break;
    }
}

QString DiagnosticsUILogic::GetPsAttachment()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    // Preset to the value that the code below shows as unknown, so a call that succeeds without
    // writing the state is not taken for "not attached".
    int state = 255;
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_NetSrv_GetPSState(%d):", state);
    const ZEMO_RESULT rc = ZEMO_NetSrv_GetPSState(&state);
    DIAG_TRACE("<======== %s: %s: %s: ZEMO_NetSrv_GetPSState(%d) returned %li:", state, rc);
    if (rc != 0)
        return result;
    DIAG_TRACE("%s: %s: %s: ZEMO_NetSrv_GetPSState(%d) success %li:", state, rc);
    // Only 1, 255 and 0 have a text. Any other state leaves the result empty and does not give the
    // unknown key.
    if (state == 1)
        result = QStringLiteral("IDS_LANG_ATTACHED");
    else if (state == 255)
        result = kUnknownKey;
    else if (state == 0)
        result = QStringLiteral("IDS_LANG_NOT_ATTACHED");
    return result;
}

QString DiagnosticsUILogic::GetSelectionMode()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    // Preset to a value that is neither 0 nor 1, so if the call leaves the mode untouched the
    // result stays empty.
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
    // Tells only one access technology apart: ZEMO_ACT_UTRAN gives "3G" and any other gives
    // "UNKNOWN". An empty string means that the call failed.
    return info.ucAct == ZEMO_ACT_UTRAN ? QStringLiteral("3G") : QStringLiteral("UNKNOWN");
}

QString DiagnosticsUILogic::GetIPAddress()
{
    DIAG_TRACE("%s: %s: %s: called");
    // Uses the device name stored by the last successful GetDeviceName, while the profile name is
    // asked for on the spot. This method does not refresh the device name itself.
    return connectionAddress(__func__, ZEMO_NetSrv_GetIPAddress, "ZEMO_NetSrv_GetIPAddress", m_strDeviceName,
                             getProfileName());
}

QString DiagnosticsUILogic::GetDNSServer()
{
    DIAG_TRACE("%s: %s: %s: called");
    return connectionAddress(__func__, ZEMO_NetSrv_GetDNS, "ZEMO_NetSrv_GetDNS", m_strDeviceName, getProfileName());
}

// Involves two sibling plug-ins in turn: the dial-up plug-in names the profile, and the connection
// settings plug-in then looks up the record of that name. If either is absent or the lookup fails,
// the result is empty.
QString DiagnosticsUILogic::GetAPN()
{
    DIAG_TRACE("%s: %s: %s: called");
    const QString profileName = getProfileName();
    // Tests for null and not for empty: an empty profile name is still passed on to the settings
    // plug-in.
    if (profileName.isNull())
        return QString();
    QObject *plugin =
        siblingPlugin(SiblingPlugin::ConnectionSettingsId, SiblingPlugin::ConnectionSettingsCode, __func__);
    auto *settings = qobject_cast<INetConnectSetting *>(plugin);
    if (!settings)
        return QString();
    // The record is lent to the plug-in for the call, and the unique_ptr frees it on both the
    // failing and the successful return.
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
        // The text is taken only after success, so whatever a failing call left in the buffer
        // shows up in the trace but never in the result.
        result = DeviceText::ascii(imsi);
    }
    return result;
}

QString DiagnosticsUILogic::GetICCID()
{
    DIAG_TRACE("%s: %s: %s: called");
    QString result;
    // Sized for a whole SIM file and not for a short text, because the call is a general file read
    // and ZEMO_EF_ICCID merely selects which file.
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
    // The call needs all five outputs, but only two are used: values[2] decides whether there is
    // anything to read, and values[1] is the index of the item read.
    int values[5] = {};
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_DevSrv_GetUserNumMemAbility()");
    ZEMO_RESULT rc = ZEMO_DevSrv_GetUserNumMemAbility(&values[0], &values[1], &values[2], &values[3], &values[4]);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_DevSrv_GetUserNumMemAbility(%d, %d) returned %li:", values[1], values[2], rc);
    // With values[2] at 0 the second call is skipped. The result is then empty, just as after a
    // failed call.
    if (rc != 0 || values[2] == 0)
        return result;

    auto item = std::make_unique<ZEMO_USER_NUM_ITEM>();
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_DevSrv_ReadUserNumItem(%d)", values[1]);
    // Reads a single item, at the index the first call gave. If several numbers are stored, only
    // that one is shown.
    rc = ZEMO_DevSrv_ReadUserNumItem(values[1], item.get());
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_DevSrv_ReadUserNumItem(%s) returned %li:",
               traceText(item->szNumber).constData(), rc);
    if (rc == 0) {
        DIAG_TRACE("%s: %s: %s: ZEMO_DevSrv_ReadUserNumItem(%s) success %li:", traceText(item->szNumber).constData(),
                   rc);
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
    // The number is fetched in two steps. This first call passes a capacity of 0 and is made for
    // the length alone; the second call then asks for the text with that length as capacity.
    ZEMO_RESULT rc = ZEMO_SMSSrv_GetSMSCentreNumber(&length, number, 0);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_SMSSrv_GetSMSCentreNumber(%d) returned %li:", length, rc);
    if (rc != 0)
        return QString();

    // The library takes this as the capacity it may write: never more than the buffer holds.
    const int capacity = qBound(0, length, int(ZEMO_SMSC_CAPACITY));
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_SMSSrv_GetSMSCentreNumber(%d)", capacity);
    rc = ZEMO_SMSSrv_GetSMSCentreNumber(&length, number, capacity);
    // Converted before the result code is looked at because the trace line prints the text in
    // either case. The caller receives it only after success.
    const QString text = DeviceText::utf16(number, ZEMO_SMSC_CAPACITY);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_SMSSrv_GetSMSCentreNumber()returned VALUE: %s, ZEMO_ERROR = %li:",
               traceText(text).constData(), rc);
    return rc == 0 ? text : QString();
}

QString DiagnosticsUILogic::GetPinStatus()
{
    DIAG_TRACE("%s: %s: %s: called");
    int state = 0;
    // The library call requires these three outputs, but their values are not used afterwards; the
    // text depends on the state alone.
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
    // States 1 and 8 are shown alike.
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
    // Takes state 7 and anything above 8, as well as the negative ones.
    default:
        return kUnknownKey;
    }
}

QString DiagnosticsUILogic::GetSimStatus()
{
    DIAG_TRACE("%s: %s: %s: called");
    // A call that succeeds without writing the state leaves 255, which reads "Unknown". The texts
    // here are plain words, not IDS_ keys as in GetPinStatus.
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
    // The two numbers are shown in the order in which the library returns them.
    return pair(first, second);
}

QString DiagnosticsUILogic::GetContactCountinDevice()
{
    DIAG_TRACE("%s: %s: %s: called");
    int size = 0;
    int capacity = 0;
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_PBSrv_GetSize(%d)", kPhoneBookSelector);
    // Both calls use the same selector, so size and capacity describe the same phone book. The
    // second is made even if the first failed, so the trace shows both outcomes.
    const ZEMO_RESULT sizeRc = ZEMO_PBSrv_GetSize(kPhoneBookSelector, &size);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_PBSrv_GetSize(%d) returned %li:", size, sizeRc);
    DIAG_TRACE("=======> %s: %s: %s: calling ZEMO_PBSrv_GetCapacity(%d)", kPhoneBookSelector);
    const ZEMO_RESULT capacityRc = ZEMO_PBSrv_GetCapacity(kPhoneBookSelector, &capacity);
    DIAG_TRACE("<======= %s: %s: %s: ZEMO_PBSrv_GetCapacity(%d) returned %li:", capacity, capacityRc);
    // Both must succeed: a pair with one real number and one initial 0 would look like a valid
    // count.
    if (sizeRc != 0 || capacityRc != 0)
        return QString();
    // The format has one place for a result code, and both codes are 0 here. The literal is
    // written 0L because %li expects a long.
    DIAG_TRACE("%s: %s: %s: ZEMO_PBSrv_GetSize/ZEMO_PBSrv_GetCapacity(%d, %d) success %li:", size, capacity, 0L);
    return pair(size, capacity);
}

// The storage number goes unchanged to both calls, so the caller chooses which message store is
// counted. An invalid one shows up only as an empty result, if the library rejects it.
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
    // The two halves come from different calls, the count from the first and info1 from the
    // second, so one failure discards both. info2 is only there because the call needs it.
    if (countRc != 0 || infoRc != 0)
        return QString();
    DIAG_TRACE("%s: %s: %s: ZEMO_SMSSrv_GetRecordInfo(%d, %d) success %li:", count, info1, 0L);
    return pair(count, info1);
}
