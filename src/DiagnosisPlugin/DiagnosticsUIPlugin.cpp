// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DiagnosticsUIPlugin.h"

#include "DialogShell.h"
#include "RowUnits.h"
#include "ValueLabel.h"
#include "DiagnosticsCdmaUI.h"
#include "DiagnosticsTrace.h"
#include "DiagnosticsUIPluginInspector.h"
#include "DiagnosticsUILogic.h"
#include "ExportTextFile.h"
#include "NetworkBeyondLte.h"

#include <Change.h>
#include <ExtendDialog.h>
#include <ZemoSdk.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstddef>
#include <optional>

// Qt 4's plug-in verification text for the Qt this library is built with; Qt 5 exports the
// other entry points (qt_plugin_instance, qt_plugin_query_metadata) from Q_PLUGIN_METADATA, as Qt 6 does.
#define DIAG_STRINGIFY2(x) #x
// The extra level makes the argument expand before it is turned into text:
// DIAG_STRINGIFY(__GNUC__) gives "13" under GCC 13, where DIAG_STRINGIFY2 alone would give
// "__GNUC__".
#define DIAG_STRINGIFY(x) DIAG_STRINGIFY2(x)

#if defined(Q_PROCESSOR_X86_64)
// The DIAG_BUILD_ macros must all stay plain string literals, because the verification text below
// is joined from adjacent literals at compile time.
#define DIAG_BUILD_ARCH "x86_64"
#elif defined(Q_PROCESSOR_X86_32)
#define DIAG_BUILD_ARCH "i386"
#elif defined(Q_PROCESSOR_ARM_64)
#define DIAG_BUILD_ARCH "arm64"
#elif defined(Q_PROCESSOR_ARM)
#define DIAG_BUILD_ARCH "arm"
#else
#define DIAG_BUILD_ARCH "unknown"
#endif

#if defined(Q_OS_LINUX)
#define DIAG_BUILD_OS "linux"
#elif defined(Q_OS_WIN)
#define DIAG_BUILD_OS "Windows"
#elif defined(Q_OS_MACOS)
#define DIAG_BUILD_OS "macx"
#else
#define DIAG_BUILD_OS "unknown"
#endif

#if defined(Q_CC_CLANG)
// Clang has to be tested before GNU: Qt defines Q_CC_GNU for Clang as well, so the other order
// would report Clang as g++.
#define DIAG_BUILD_COMPILER "clang"
#elif defined(Q_CC_GNU)
#define DIAG_BUILD_COMPILER "g++-" DIAG_STRINGIFY(__GNUC__)
#elif defined(Q_CC_MSVC)
#define DIAG_BUILD_COMPILER "msvc"
#else
#define DIAG_BUILD_COMPILER "unknown"
#endif

// "debug=" tells how this library was compiled; the build key names the Qt build the host
// runs on, a release build.
#if defined(QT_NO_DEBUG)
#define DIAG_BUILD_DEBUG "false"
#else
#define DIAG_BUILD_DEBUG "true"
#endif

// C linkage keeps the exported name unmangled, since the loader looks the function up by exactly
// this name.
extern "C" Q_DECL_EXPORT const char *qt_plugin_query_verification_data()
{
    // Static, so the returned pointer stays valid after the call. Built with GCC 13 for 64-bit x86
    // Linux, the last line reads "buildkey=x86_64 linux g++-13 release full-config".
    static const char data[] = "pattern=QT_PLUGIN_VERIFICATION_DATA\n"
                               "version=" QT_VERSION_STR "\n"
                               "debug=" DIAG_BUILD_DEBUG "\n"
                               "buildkey=" DIAG_BUILD_ARCH " " DIAG_BUILD_OS " " DIAG_BUILD_COMPILER
                               " release full-config";
    return data;
}

namespace {
// Result codes of the int methods below. Their callers compare with Success alone, so the two
// failure values lead to the same handling.
const int Success = 0;
const int Failure = 13;
const int OpenFailure = 3;

// All sizes are in pixels. The window is fixed at 425 x 426 and the tab widget may take 365 of the
// height, which leaves 61 for the button row, spacing and margins.
const int DialogWidth = 425;
const int DialogHeight = 426;
const int TabWidgetMaxWidth = 420;
const int TabWidgetMaxHeight = 365;
// One fixed width for the names makes the value column start at the same place on every page; of
// the tab widget's 420 pixels at most 205 remain for the values.
const int NameLabelWidth = 215;
const int ButtonSpacing = 26;
const int BottomRightMargin = 15;
// The LTE "Network status" page shows 16 rows in the fixed-height tab widget: with the style's
// row spacing they need more height than the page has and the layout squeezes each row below
// its text's height. A pixel less between rows lets every row keep its full line.
const int PageRowSpacing = 5;
// The rows of the configuration before 5G (16 of them shown on LTE): a page with more shown at
// once scrolls.
const int RowsWithoutScrolling = 18;

// The tab's name in the configuration, not its translated caption. getValueLabelVal and fillItem
// compare with it to pick the lookup table and to rebuild the rows.
const char NetworkStatusTab[] = "Network status";

using DialogShell::nameLabelObjectName;
using DialogShell::pageObjectName;
using DialogShell::valueLabelObjectName;

// The name/value form of a page; createTab and setNewLayout must lay rows out alike.
std::unique_ptr<QFormLayout> newPageForm()
{
    // Held by a unique_ptr so that a caller that returns early frees the form; on success the
    // caller releases it to the page, which then owns it.
    auto form = std::make_unique<QFormLayout>();
    form->setVerticalSpacing(PageRowSpacing);
    return form;
}

// A page that shows more rows at once than the fixed-size window was laid out for (the Network
// status page on 5G: up to 23) scrolls instead of squeezing its rows below their text's height.
// The page stays the rows' parent and keeps its form; only its tab holds it in a scroll area.
// Counted in rows, not pixels, so that a page is built alike on every Qt and font.
bool scrolls(const DiagTabInfo &tab)
{
    // A tab without an item list has no rows to count; createTab rejects such a tab later.
    if (!tab.plistItem)
        return false;
    QStringList rows;
    for (const DiagItemInfo &item : qAsConst(*tab.plistItem)) {
        if (item.show)
            rows << item.name;
    }
    // The comparison is strict: 18 rows at once still give a plain page, 19 put it into a scroll
    // area.
    return NetworkRows::mostShown(rows) > RowsWithoutScrolling;
}

// What the tab widget holds for a page: the page, or a scroll area around it.
QWidget *tabFor(QWidget *page, bool scrolling)
{
    if (!scrolling)
        return page;
    // Created without a parent: the caller hands it straight to addTab, which takes ownership. The
    // scroll area in turn owns the page, so for such a tab the tab widget's own widget is the
    // scroll area and not the page.
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the width of the view, so long values wrap. With the horizontal bar
    // switched off, a page wider than the view would have text nobody could scroll to.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(page);
    return scroll;
}

// The item lookups of the tabbed dialog, one ordered table per lookup function: the first row
// whose item name equals the configured one (exactly) answers.
enum class ItemText {
    // An empty answer stays empty here; getValueLabelVal replaces it with the "unknown" text
    // later.
    AsIs,
    Translated,        // the query returns a resource key
    UnknownTranslated, // only the "unknown" key is translated; other text is shown as it is
    PinStatus,         // translated; an untranslated "not initialized" key gets a fixed text
};

// One row of a lookup table. The lambdas capture nothing and so convert to plain function
// pointers; they take the logic by reference, which is why tableValue checks for null before it
// calls one.
struct ItemQuery
{
    const char *itemName;
    QString (*query)(DiagnosticsUILogic &logic);
    ItemText text;
};

// Serves two tabs, "Device" and "Network settings". A configured item without a row here shows as
// unknown, so a new item needs both its configuration entry and a row with exactly the same name.
const ItemQuery kDeviceNetItems[] = {
    {"Device name", [](DiagnosticsUILogic &l) { return l.GetDeviceName(); }, ItemText::AsIs},
    {"Application port", [](DiagnosticsUILogic &l) { return l.GetApplicationPort(); }, ItemText::AsIs},
    {"Serial number", [](DiagnosticsUILogic &l) { return l.GetSerialNumber(); }, ItemText::AsIs},
    {"IMEI", [](DiagnosticsUILogic &l) { return l.GetIMEI(); }, ItemText::AsIs},
    {"Hardware version", [](DiagnosticsUILogic &l) { return l.GetHardwareVersion(); }, ItemText::AsIs},
    // The configuration's item name is spelt this way.
    {"Fireware version", [](DiagnosticsUILogic &l) { return l.GetFirmwareVersion(); }, ItemText::AsIs},
    {"Software version", [](DiagnosticsUILogic &l) { return l.GetSoftwareVersion(); }, ItemText::AsIs},
    {"APN", [](DiagnosticsUILogic &l) { return l.GetAPN(); }, ItemText::AsIs},
    {"Network selection mode", [](DiagnosticsUILogic &l) { return l.GetSelectionMode(); }, ItemText::Translated},
};

// applyDeviceCustomization finds the labels of "Messages in SIM/USIM" and "Contacts in SIM/USIM"
// by these same names, so renaming one of them means changing both places and the configuration.
const ItemQuery kSimItems[] = {
    {"IMSI number", [](DiagnosticsUILogic &l) { return l.GetIMSINumber(); }, ItemText::AsIs},
    {"Own number(MSISDN)", [](DiagnosticsUILogic &l) { return l.GetOwnNumber(); }, ItemText::AsIs},
    {"Messages in SIM/USIM", [](DiagnosticsUILogic &l) { return l.GetMessageCount(ZEMO_STORAGE_SIM); }, ItemText::AsIs},
    {"Contacts in SIM/USIM", [](DiagnosticsUILogic &l) { return l.GetContactCountinSim(); }, ItemText::AsIs},
    {"SMSC(Message center number)", [](DiagnosticsUILogic &l) { return l.GetSMSC(); }, ItemText::AsIs},
    {"PIN code status", [](DiagnosticsUILogic &l) { return l.GetPinStatus(); }, ItemText::PinStatus},
    {"ICCID", [](DiagnosticsUILogic &l) { return l.GetICCID(); }, ItemText::AsIs},
};

// The names also go to NetworkRows::isExcluded, which decides whether a row is shown for the
// current network. RSSI is the one row that can answer either finished text such as "-81dBm" or a
// resource key, hence its own text rule.
const ItemQuery kNetStatusItems[] = {
    {"Network name", [](DiagnosticsUILogic &l) { return l.GetNetworkName(); }, ItemText::AsIs},
    {"Network type", [](DiagnosticsUILogic &l) { return l.GetNetworkType(); }, ItemText::AsIs},
    {"Signal strength", [](DiagnosticsUILogic &l) { return l.GetSignalStrength(); }, ItemText::AsIs},
    {"RSSI", [](DiagnosticsUILogic &l) { return l.GetRSSI(); }, ItemText::UnknownTranslated},
    {"RSQUAL(BER)", [](DiagnosticsUILogic &l) { return l.GetRSQUAL(); }, ItemText::AsIs},
    {"RSCP", [](DiagnosticsUILogic &l) { return l.GetRSCP(); }, ItemText::AsIs},
    {"Ec/Io", [](DiagnosticsUILogic &l) { return l.GetECIO(); }, ItemText::AsIs},
    {"Ec/No", [](DiagnosticsUILogic &l) { return l.GetECNO(); }, ItemText::AsIs},
    {"Cell ID", [](DiagnosticsUILogic &l) { return l.GetCellID(); }, ItemText::AsIs},
    {"RSRP", [](DiagnosticsUILogic &l) { return l.GetRSRP(); }, ItemText::AsIs},
    {"RSRQ", [](DiagnosticsUILogic &l) { return l.GetRSRQ(); }, ItemText::AsIs},
    {"PCI", [](DiagnosticsUILogic &l) { return l.GetLtePCI(); }, ItemText::AsIs},
    {"LTE SINR", [](DiagnosticsUILogic &l) { return l.GetLteSinr(); }, ItemText::AsIs},
    {"SS-RSRP", [](DiagnosticsUILogic &l) { return l.GetNrRsrp(); }, ItemText::AsIs},
    {"SS-RSRQ", [](DiagnosticsUILogic &l) { return l.GetNrRsrq(); }, ItemText::AsIs},
    {"SS-SINR", [](DiagnosticsUILogic &l) { return l.GetNrSinr(); }, ItemText::AsIs},
    {"NR cell ID", [](DiagnosticsUILogic &l) { return l.GetNrCellID(); }, ItemText::AsIs},
    {"NR TAC", [](DiagnosticsUILogic &l) { return l.GetNrTac(); }, ItemText::AsIs},
};

// Consulted when kNetStatusItems has no row of that name; if a name stood in both tables, the row
// there would win and the one here would never be read.
const ItemQuery kNetStatusItemsVer2[] = {
    {"LAC Code", [](DiagnosticsUILogic &l) { return l.GetLACCode(); }, ItemText::AsIs},
    {"CS network registration", [](DiagnosticsUILogic &l) { return l.GetCsRegister(); }, ItemText::Translated},
    {"PS network registration", [](DiagnosticsUILogic &l) { return l.GetPsRegister(); }, ItemText::Translated},
    {"PS network attachment", [](DiagnosticsUILogic &l) { return l.GetPsAttachment(); }, ItemText::Translated},
    {"IP address", [](DiagnosticsUILogic &l) { return l.GetIPAddress(); }, ItemText::AsIs},
    {"DNS server", [](DiagnosticsUILogic &l) { return l.GetDNSServer(); }, ItemText::AsIs},
};

// One table per tab's lookup: the rows and how many there are.
struct ItemTable
{
    // Points into one of the constant tables above, which live as long as the library. The struct
    // owns nothing and can be passed around freely.
    const ItemQuery *rows;
    std::size_t count;

    // Deduces the length from the array, so rows can be added without keeping a count: kSimItems
    // gives 7. The constructor is deliberately not explicit, so that tableValue can be called with
    // a table's name directly.
    template <std::size_t N>
    constexpr ItemTable(const ItemQuery (&table)[N])
        : rows(table)
        , count(N)
    {}

    // The comparison is case-sensitive: "imei" does not find "IMEI". Null means that the table has
    // no such row.
    const ItemQuery *find(const QString &itemName) const
    {
        for (std::size_t i = 0; i < count; ++i) {
            if (itemName == QLatin1String(rows[i].itemName))
                return &rows[i];
        }
        return nullptr;
    }
};

// A free function, so that the table code here can translate without a plug-in object;
// DiagnosticsUIPlugin::tr forwards to it.
QString translate(const QString &key)
{
    return Change::tr(key, QStringLiteral("DiagnosisPlugin"));
}

QString itemQueryValue(DiagnosticsUILogic &logic, const ItemQuery &row)
{
    // The query runs once per call and nothing is cached, so every read of a row that needs the
    // device is a new device call.
    const QString value = row.query(logic);
    switch (row.text) {
    case ItemText::AsIs:
        return value;
    case ItemText::Translated:
        return translate(value);
    case ItemText::UnknownTranslated:
        // "-81dBm" passes through unchanged, while the key "IDS_MAINFRM_UNKNOWN" becomes display
        // text.
        return value == QLatin1String("IDS_MAINFRM_UNKNOWN") ? translate(value) : value;
    case ItemText::PinStatus: {
        const QString text = translate(value);
        // Tests the key as well as the empty translation: any other PIN key without a translation
        // stays empty and ends up as "unknown" in getValueLabelVal.
        if (value == QLatin1String("IDS_LANG_PIN_NOT_INITIALIZED") && text.isEmpty())
            return QStringLiteral("the PIN doesn't Initialized");
        return text;
    }
    }
    // Reached only for a value outside the enumerators; it gives every path a return value.
    return value;
}

// A row's value from one lookup table; nothing when the table has no such row. Without the
// logic every row is unknown, also one the table lacks.
std::optional<QString> tableValue(DiagnosticsUILogic *logic, const ItemTable &table, const QString &itemName)
{
    // The optional tells "no such row" from "a row with an empty answer". A "Cell ID" query that
    // fails gives an optional holding empty text, not nullopt.
    if (!logic)
        return translate(QStringLiteral("IDS_MAINFRM_UNKNOWN"));
    if (const ItemQuery *row = table.find(itemName))
        return itemQueryValue(*logic, *row);
    return std::nullopt;
}
}

// Counts constructions, not living objects: the destructor does not lower it.
int DiagnosticsUIPlugin::s_iConstructed = 0;

DiagnosticsUIPlugin::DiagnosticsUIPlugin()
    : QObject(nullptr)
{
    ++s_iConstructed;
}

DiagnosticsUIPlugin::~DiagnosticsUIPlugin()
{
    // Must come before the pointers are cleared: ReleaseResources reads them to know which
    // references this object still has to give back.
    ReleaseResources();
    m_pLogic = nullptr;
    m_pConfig = nullptr;
    m_pCdmaUI = nullptr;
    // The tabbed dialog is left alone: it belongs to its parent and deletes itself on close.
    m_pdialogDiagnostics = nullptr;
    // The widgets and layouts are forgotten, not deleted: they belong to the dialog's widget tree
    // and go away with it.
    m_pwidgetDiagnostic = nullptr;
    m_pvboxLayoutMain = nullptr;
    m_phboxLayoutTop = nullptr;
    m_phboxLayoutBottom = nullptr;
    m_ptabWidgetDiag = nullptr;
    m_ppushButtonSave = nullptr;
    m_ppushButtonCancel = nullptr;
    m_ppushButtonRefresh = nullptr;
}

int DiagnosticsUIPluginInspector::constructedCount()
{
    return DiagnosticsUIPlugin::s_iConstructed;
}

// The hooks and queries from here to WindowQueryB are empty or return constants. They read no
// member, so they answer the same before Init and after ReleaseResources.
void DiagnosticsUIPlugin::BaseHook() {}

int DiagnosticsUIPlugin::BaseQuery()
{
    return 0;
}

int DiagnosticsUIPlugin::PluginQueryA()
{
    return 0;
}

QString DiagnosticsUIPlugin::PluginText()
{
    return QString();
}

int DiagnosticsUIPlugin::PluginQueryB()
{
    return 0;
}

QString DiagnosticsUIPlugin::PluginName()
{
    return QStringLiteral("DiagnosticsUIPlugin");
}

int DiagnosticsUIPlugin::PluginQueryC()
{
    return 0;
}

int DiagnosticsUIPlugin::PluginQueryD()
{
    return 0;
}

int DiagnosticsUIPlugin::WindowQueryA()
{
    return 0;
}

void DiagnosticsUIPlugin::WindowHookA() {}

void DiagnosticsUIPlugin::WindowHookB() {}

int DiagnosticsUIPlugin::WindowQueryB()
{
    return 0;
}

// Blanks count as text: " " gives true, and only a null or zero-length string gives false.
bool DiagnosticsUIPlugin::HasText(const QString &text)
{
    return !text.isEmpty();
}

// Hides QObject::tr inside this class: an unqualified tr() here takes a resource key and looks it
// up through Change, not in Qt's translation files.
QString DiagnosticsUIPlugin::tr(const QString &key)
{
    return translate(key);
}

bool DiagnosticsUIPlugin::Init()
{
    DIAG_TRACE("%s: %s: %s: called");
    // Both references are taken together, and a repeated Init that finds both pointers set takes
    // no further ones. ReleaseResources gives back one for each pointer that is set.
    if (!m_pLogic || !m_pConfig) {
        m_pLogic = DiagnosticsUILogic::GetInstance();
        m_pConfig = DiagnosticsConfigParse::GetInstance();
        if (!m_pLogic || !m_pConfig)
            return false;
    }
    m_pLogic->RegisterWithDevice();
    // Every Init connects again (the host calls it once).
    connect(m_pLogic, &DiagnosticsUILogic::DeviceAvailable, this, &DiagnosticsUIPlugin::onDeviceAvailable);
    // OnDevEvents may run on any thread. With Qt's default connection type a signal emitted on
    // another thread is queued to this object's thread, so the slots change m_bDeviceAvailable
    // there and the flag needs no lock.
    connect(m_pLogic, &DiagnosticsUILogic::DeviceUnavailable, this, &DiagnosticsUIPlugin::onDeviceUnavailable);
    return true;
}

bool DiagnosticsUIPlugin::ShowWindow(QWidget *parent)
{
    DIAG_TRACE("%s: %s: %s: called");
    // Without a successful Init there is no logic to ask, and no window opens.
    if (!m_pLogic)
        return false;
    const QString deviceType = m_pLogic->GetDeviceType();
    // Only the exact answer "CDMA" opens the separate window. "WCDMA", "TD_SCDMA", "UNKNOWN" and
    // the empty text of a failed device call all lead to the tabbed dialog.
    if (deviceType == QLatin1String("CDMA")) {
        // Created at first need and then kept, so showing the window again takes no second
        // reference that nobody would give back.
        if (!m_pCdmaUI)
            m_pCdmaUI = DiagnosticsCdmaUI::CreateInstance();
        if (!m_pCdmaUI)
            return false;
        return m_pCdmaUI->ShowCdmaDiagWidget(parent);
    }
    return createWcdmaDialog(parent);
}

// Reacts to ApplicationClosing alone; other events change nothing, and the answer is 0 in every
// case.
int DiagnosticsUIPlugin::Notify(int event)
{
    DIAG_TRACE("%s: %s: %s: called");
    if (event == HostEvent::ApplicationClosing) {
        if (m_pdialogDiagnostics)
            m_pdialogDiagnostics->close();
        // When its window is not visible, the CDMA object is left for ReleaseResources to give
        // back.
        if (m_pCdmaUI && m_pCdmaUI->IsCdmaDiagWidgetVisible()) {
            m_pCdmaUI->CloseCdmaDiagWidget();
            DiagnosticsCdmaUI::DestroyInstance();
            // Cleared so that ReleaseResources does not give the same reference back a second
            // time.
            m_pCdmaUI = nullptr;
        }
    }
    return 0;
}

DiagnosisContract::ExportResult DiagnosticsUIPlugin::lastExport() const
{
    // The record is not a member of this object, so the answer does not depend on Init or on a
    // dialog being open.
    return ExportRecord::last();
}

DiagnosisContract::ConfigurationStatus DiagnosticsUIPlugin::configurationStatus() const
{
    if (m_pConfig)
        return m_pConfig->configurationStatus();
    // Used before Init and again after ReleaseResources: with no configuration to ask, the state
    // is reported as Unreadable with a fixed reason.
    DiagnosisContract::ConfigurationStatus status;
    status.problem = DiagnosisContract::ConfigurationStatus::Problem::Unreadable;
    status.detail = QStringLiteral("the plug-in was not initialised");
    return status;
}

void DiagnosticsUIPlugin::ReleaseResources()
{
    // Each pointer stands for one reference and is cleared once that is given back, so a second
    // call, such as the destructor's, does nothing. The logic holds its own reference on the
    // configuration, separate from the one given back below.
    if (m_pLogic) {
        DiagnosticsUILogic::Destroy();
        m_pLogic = nullptr;
    }
    if (m_pConfig) {
        DiagnosticsConfigParse::DestroyInstance();
        m_pConfig = nullptr;
    }
    if (m_pCdmaUI) {
        DiagnosticsCdmaUI::DestroyInstance();
        m_pCdmaUI = nullptr;
    }
    if (m_pbTabFilled) {
        // The flags and their count are reset together, because the count is the only bound that
        // onTabChange and the inspector have for the array.
        m_pbTabFilled.reset();
        m_iTabFilledCount = 0;
    }
}

void DiagnosticsUIPlugin::UnSDKRegisterEvent()
{
    DIAG_TRACE_NO_TIME("%s: %s called");
    if (DiagnosticsUILogic *logic = DiagnosticsUILogic::GetInstance())
        logic->UnRegisterDevice();
    DIAG_TRACE_NO_TIME("%s: %s exit");
}

int DiagnosticsUIPluginInspector::tabFilledFlagCount(const DiagnosticsUIPlugin &plugin)
{
    return plugin.m_pbTabFilled ? plugin.m_iTabFilledCount : 0;
}

bool DiagnosticsUIPluginInspector::isTabFilled(const DiagnosticsUIPlugin &plugin, int index)
{
    // The order of the tests matters: the array must exist and the index be in range before the
    // flag is read. With 4 flags, index 4 answers false.
    return plugin.m_pbTabFilled && index >= 0 && index < plugin.m_iTabFilledCount && plugin.m_pbTabFilled[index];
}

// --- Building the tabbed dialog ---------------------------------------------------------

bool DiagnosticsUIPlugin::createWcdmaDialog(QWidget *parent)
{
    DIAG_TRACE("%s: %s: %s: called");
    // m_pCdmaUI stays: it is the only reference through which the CDMA object is given back.
    m_pdialogDiagnostics = nullptr;
    // The pointers are only cleared: an earlier dialog may still be open, and its widgets belong
    // to it.
    m_ppushButtonRefresh = nullptr;
    m_ppushButtonCancel = nullptr;
    m_phboxLayoutBottom = nullptr;
    m_phboxLayoutTop = nullptr;
    m_pvboxLayoutMain = nullptr;
    // Has to be cleared because createDiagWidget makes a Save button only when the setting asks
    // for one. createLayout would otherwise find the earlier dialog's button here and move it into
    // the new dialog.
    m_ppushButtonSave = nullptr;

    // Builds everything, including the values of the first page, before the frame is shown; on
    // failure showFrame is never reached.
    if (createDiagWidget(parent) != Success) {
        DIAG_TRACE("%s: %s: %s: Creation of dialog is failed");
        return false;
    }
    DIAG_TRACE("%s: %s: %s: Creation of dialog is successful");
    m_pdialogDiagnostics->setFixedSize(DialogWidth, DialogHeight);
    DialogShell::addPageShortcuts(m_pdialogDiagnostics, m_ptabWidgetDiag);
    DialogShell::showFrame(m_pdialogDiagnostics, tr(QStringLiteral("IDS_PLUGIN_NAME")));
    return true;
}

int DiagnosticsUIPlugin::createDiagWidget(QWidget *parent)
{
    DIAG_TRACE("%s: %s: %s: called");
    // Checked before any widget is made, so a missing configuration leaves nothing behind.
    if (!m_pConfig) {
        DIAG_TRACE("%s: %s: %s: Config instance is null");
        return Failure;
    }
    const DialogShell::Frame frame = DialogShell::newFrame(parent);
    m_pdialogDiagnostics = frame.dialog;
    m_pwidgetDiagnostic = frame.main;
    // The tab widget and the buttons are children of the main widget from the start, so Qt deletes
    // them with it, also when a later step returns early.
    m_ptabWidgetDiag = new QTabWidget(m_pwidgetDiagnostic);
    m_ppushButtonCancel = new QPushButton(m_pwidgetDiagnostic);
    m_ppushButtonRefresh = new QPushButton(m_pwidgetDiagnostic);
    m_pwidgetDiagnostic->setObjectName(DialogShell::objectName(QStringLiteral("widgetDiagnostic")));
    m_ptabWidgetDiag->setObjectName(DialogShell::objectName(DiagnosisContract::Role::TabWidget));
    m_ppushButtonCancel->setObjectName(DialogShell::objectName(DiagnosisContract::Role::CancelButton));
    m_ppushButtonRefresh->setObjectName(DialogShell::objectName(DiagnosisContract::Role::RefreshButton));
    m_ptabWidgetDiag->setMaximumSize(TabWidgetMaxWidth, TabWidgetMaxHeight);

    // The tabs come first because the customisation that follows changes captions and labels that
    // must already exist.
    if (dynamicTabCreation() != Success) {
        DIAG_TRACE("%s: %s: %s: dynamic Tab creation Failed");
        return Failure;
    }
    if (applyDeviceCustomization() != Success) {
        DIAG_TRACE("%s: %s: %s: Applying Device Customization Failed");
        return Failure;
    }

    QString saveSetting;
    // Without a settings table, or without the entry, the text stays empty; the Save button is
    // made only when it equals SettingOn exactly.
    if (const QHash<QString, QString> *settings = m_pConfig->GetSettingInformation())
        saveSetting = settings->value(QLatin1String(DiagnosisContract::SaveButtonSetting));
    if (saveSetting == QLatin1String(DiagnosisContract::SettingOn)) {
        m_ppushButtonSave = new QPushButton(m_pwidgetDiagnostic);
        m_ppushButtonSave->setObjectName(DialogShell::objectName(DiagnosisContract::Role::SaveButton));
        m_ppushButtonSave->setText(tr(QStringLiteral("IDS_MAINFRM_SAVE_PROMPT")));
        connect(m_ppushButtonSave, &QPushButton::clicked, this, &DiagnosticsUIPlugin::onButtonSaveClicked);
    }

    m_ppushButtonRefresh->setText(tr(QStringLiteral("IDS_MAINFRM_REFRESH_PROMPT")));
    connect(m_ppushButtonRefresh, &QPushButton::clicked, this, &DiagnosticsUIPlugin::onButtonRefreshClicked);
    m_ppushButtonCancel->setText(tr(QStringLiteral("IDS_MAINFRM_CANCEL_PROMPT")));
    connect(m_ppushButtonCancel, &QPushButton::clicked, this, &DiagnosticsUIPlugin::onButtonCancelClicked);
    connect(m_pdialogDiagnostics, &ExtendDialog::dlgCloseEvent, this, &DiagnosticsUIPlugin::onDlgClose);
    // Only now: adding the pages above must not run the tab change.
    connect(m_ptabWidgetDiag, &QTabWidget::currentChanged, this, &DiagnosticsUIPlugin::onTabChange);

    // Comes after the Save button has been decided on, because the layout places that button only
    // when it exists.
    if (createLayout() != Success) {
        DIAG_TRACE("%s: %s: %s: Layout creation failed");
        return Failure;
    }
    return Success;
}

int DiagnosticsUIPlugin::createLayout()
{
    DIAG_TRACE("%s: %s: %s: called");
    if (!m_pwidgetDiagnostic || !m_ppushButtonCancel) {
        DIAG_TRACE("%s: %s: %s: Memory assignment Failed");
        return Failure;
    }
    // The layouts are made without a parent: addLayout hands both rows to the main layout, and
    // setLayout hands that one to the main widget, which then owns them all.
    m_pvboxLayoutMain = new QVBoxLayout;
    m_phboxLayoutTop = new QHBoxLayout;
    m_phboxLayoutBottom = new QHBoxLayout;
    m_pvboxLayoutMain->setObjectName(DialogShell::objectName(QStringLiteral("vboxLayoutMain")));
    m_phboxLayoutTop->setObjectName(DialogShell::objectName(QStringLiteral("hboxLayoutTop")));
    m_phboxLayoutBottom->setObjectName(DialogShell::objectName(QStringLiteral("hboxLayoutBottom")));
    m_pvboxLayoutMain->addLayout(m_phboxLayoutTop, 0);
    m_pvboxLayoutMain->addLayout(m_phboxLayoutBottom, 0);
    m_pwidgetDiagnostic->setLayout(m_pvboxLayoutMain);

    m_phboxLayoutTop->addWidget(m_ptabWidgetDiag);
    // From left to right the row reads Save (when there is one), Refresh, Cancel.
    if (m_ppushButtonSave)
        m_phboxLayoutBottom->addWidget(m_ppushButtonSave, 0);
    m_phboxLayoutBottom->addSpacing(ButtonSpacing);
    m_phboxLayoutBottom->addWidget(m_ppushButtonRefresh, 0);
    m_phboxLayoutBottom->addSpacing(ButtonSpacing);
    m_phboxLayoutBottom->addWidget(m_ppushButtonCancel, 0);
    m_phboxLayoutBottom->setContentsMargins(0, 0, BottomRightMargin, 0);
    m_phboxLayoutBottom->setAlignment(Qt::AlignRight);
    m_ppushButtonCancel->setFocus(Qt::OtherFocusReason);
    return Success;
}

int DiagnosticsUIPlugin::dynamicTabCreation()
{
    DIAG_TRACE("%s: %s: %s: called");
    if (!m_pConfig) {
        DIAG_TRACE("%s: %s: %s: Config instance is null");
        return Failure;
    }
    const QList<DiagTabInfo> *tabs = m_pConfig->GetTabInformation();
    if (!tabs) {
        DIAG_TRACE("%s: %s: %s: Memory Allocation Failed");
        return Failure;
    }

    // One flag per configured tab, hidden ones included, while the flags are used with the tab
    // widget's index. With 5 tabs configured and 1 hidden, the widget uses indexes 0 to 3 of 5
    // flags, so the array is never too short.
    m_pbTabFilled.reset(new bool[tabs->size()]);
    m_iTabFilledCount = tabs->size();
    // The index still describes the pages of the previous dialog; left in place, lookups by name
    // could return labels of that one.
    m_pageIndex.clear();

    int result = Success;
    for (int i = 0; i < tabs->size(); ++i) {
        const DiagTabInfo &tab = tabs->at(i);
        // Set before the hidden tabs are skipped: new bool[] leaves its elements uninitialised,
        // and each flag needs a defined value.
        m_pbTabFilled[i] = false;
        if (!tab.show)
            continue;
        auto *page = new QWidget(m_ptabWidgetDiag);
        page->setObjectName(pageObjectName(tab.name));
        m_pageIndex.addPage(page);
        m_ptabWidgetDiag->addTab(tabFor(page, scrolls(tab)), tr(tab.resourceID));
    }
    for (const DiagTabInfo &tab : *tabs) {
        // The first tab that fails ends the loop; the failure is returned only after the first
        // page has been filled below.
        if (tab.show && createTab(tab) != Success) {
            DIAG_TRACE("%s: %s: %s: tab creation failed");
            result = Failure;
            break;
        }
    }
    // currentChanged is not connected yet, so the first page is filled by a direct call. The
    // device customisation has not run either, so the caption is still the configured text.
    onTabChange(0);
    return result;
}

// Creates the labels for all shown items of one tab and leaves the values empty; onTabChange fills
// them when the page is first visited. Rows that exclude each other by network are all created
// here, and setNewLayout later picks the ones to lay out.
int DiagnosticsUIPlugin::createTab(DiagTabInfo tabInfo)
{
    DIAG_TRACE("%s: %s: %s: called");
    if (!m_ptabWidgetDiag) {
        DIAG_TRACE("%s: %s: %s: Diag widget is null");
        return Failure;
    }
    QWidget *page = m_pageIndex.page(m_ptabWidgetDiag, pageObjectName(tabInfo.name));
    auto form = newPageForm();
    if (!page) {
        DIAG_TRACE("%s: %s: %s: Memory Allocation Failed");
        return Failure;
    }
    if (!tabInfo.plistItem) {
        DIAG_TRACE("%s: %s: %s: Input Parameter has a problem");
        return Failure;
    }
    // qAsConst keeps the loop from detaching the implicitly shared list, which would copy it.
    for (const DiagItemInfo &item : qAsConst(*tabInfo.plistItem)) {
        if (!item.show)
            continue;
        auto *nameLabel = new QLabel(page);
        auto *valueLabel = new ValueLabel(page);
        nameLabel->setText(tr(item.resourceID));
        nameLabel->setFixedWidth(NameLabelWidth);
        // The object names are the keys by which the filling, setNewLayout and
        // applyDeviceCustomization find these labels again; they are built from the item's
        // configured name and not from its translation.
        nameLabel->setObjectName(nameLabelObjectName(item.name));
        valueLabel->setObjectName(valueLabelObjectName(item.name));
        m_pageIndex.addLabel(page, nameLabel);
        m_pageIndex.addLabel(page, valueLabel);
        valueLabel->setWordWrap(true);
        valueLabel->setCaption(nameLabel, rowUnit(item.name));
        form->addRow(nameLabel, valueLabel);
    }
    // From here on the page owns the form, so the unique_ptr has to let go of it.
    page->setLayout(form.release());
    DIAG_TRACE("%s: %s: %s: %s Tab creation successful", tabInfo.name.toLocal8Bit().constData());
    return Success;
}

int DiagnosticsUIPlugin::applyDeviceCustomization()
{
    DIAG_TRACE("%s: %s: %s: called");
    if (!m_pConfig) {
        DIAG_TRACE("%s: %s: %s: config instance is NULL");
        return Failure;
    }
    const QHash<QString, QString> *customization = m_pConfig->GetDeviceCustomizationInformation();
    if (!customization) {
        DIAG_TRACE("%s: %s: %s: No customization for Device: ");
        return Failure;
    }
    const QString simText = customization->value(QStringLiteral("simmsgprompt"));
    const QString simDefault = QStringLiteral("SIM/USIM");
    // "SIM/USIM" is what the captions say already, so there is nothing to replace.
    if (simText == simDefault) {
        DIAG_TRACE("%s: %s: %s: No customization for Device: ");
        return Success;
    }
    if (!m_ptabWidgetDiag) {
        DIAG_TRACE("%s: %s: %s: tab widget is null: ");
        return Failure;
    }
    int simPage = 0;
    for (int i = 0; i < m_ptabWidgetDiag->count(); ++i) {
        // The first caption containing "sim" in any case is taken, for example "SIM/USIM".
        if (m_ptabWidgetDiag->tabText(i).contains(QLatin1String("sim"), Qt::CaseInsensitive)) {
            simPage = i;
            break;
        }
    }
    m_ptabWidgetDiag->setTabText(simPage, simText);

    // Only the "SIM/USIM" part of a label is exchanged: with "SIM" configured, "Messages in
    // SIM/USIM" becomes "Messages in SIM". findChild searches all levels, so it also finds labels
    // on a page inside a scroll area.
    for (const QString &item : {QStringLiteral("Messages in SIM/USIM"), QStringLiteral("Contacts in SIM/USIM")}) {
        if (auto *label = m_ptabWidgetDiag->findChild<QLabel *>(nameLabelObjectName(item)))
            label->setText(label->text().replace(simDefault, simText));
    }
    return Success;
}

// --- Row values ---------------------------------------------------------------------------

void DiagnosticsUIPlugin::getValueLabelVal(QString tabName, QString itemName, QString &value)
{
    DIAG_TRACE("%s: %s: %s: called");
    // Compares configured tab names, not captions, so the choice does not depend on the language.
    // For a tab name not listed here the value stays as the caller passed it.
    if (tabName == QLatin1String("Device") || tabName == QLatin1String("Network settings"))
        value = getDeviceNetTabItemValue(itemName);
    else if (tabName == QLatin1String("SIM/USIM"))
        value = getSimTabItemValue(itemName);
    else if (tabName == QLatin1String(NetworkStatusTab))
        value = getNetSetTabItemValue(itemName);
    // The one place where an empty answer, whether from a failed device call or a missing
    // translation, becomes the "unknown" text. Both the pages and the export get their values
    // through here.
    if (value.isEmpty())
        value = tr(QStringLiteral("IDS_MAINFRM_UNKNOWN"));
}

QString DiagnosticsUIPlugin::getDeviceNetTabItemValue(QString itemName)
{
    DIAG_TRACE("%s: %s: %s: called");
    // The fallback is for a name the table lacks; a row that answers with empty text returns empty
    // and is handled in getValueLabelVal.
    return tableValue(m_pLogic, kDeviceNetItems, itemName).value_or(tr(QStringLiteral("IDS_MAINFRM_UNKNOWN")));
}

QString DiagnosticsUIPlugin::getSimTabItemValue(QString itemName)
{
    DIAG_TRACE("%s: %s: %s: called");
    return tableValue(m_pLogic, kSimItems, itemName).value_or(tr(QStringLiteral("IDS_MAINFRM_UNKNOWN")));
}

QString DiagnosticsUIPlugin::getNetSetTabItemValue(QString itemName)
{
    DIAG_TRACE("%s: %s: %s: called");
    // Only a name missing from the first table goes on to the second. A row found here whose query
    // failed returns its empty text at once.
    if (const std::optional<QString> value = tableValue(m_pLogic, kNetStatusItems, itemName))
        return *value;
    return getNetSetTabItemValueVer2(itemName);
}

QString DiagnosticsUIPlugin::getNetSetTabItemValueVer2(QString itemName)
{
    DIAG_TRACE("%s: %s: %s: called");
    return tableValue(m_pLogic, kNetStatusItemsVer2, itemName).value_or(tr(QStringLiteral("IDS_MAINFRM_UNKNOWN")));
}

// --- Filling, Refresh and dialog events ---------------------------------------------------

QString DiagnosticsUIPlugin::itemValue(const DiagTabInfo &tab, const DiagItemInfo &item)
{
    // Without the device only the two rows that do not ask it are read.
    if (!m_bDeviceAvailable && item.name != QLatin1String("Software version") && item.name != QLatin1String("APN"))
        return tr(QStringLiteral("IDS_MAINFRM_UNKNOWN"));
    // Starts empty, because getValueLabelVal assigns nothing for a tab name it does not know and
    // then turns the empty text into "unknown".
    QString value;
    getValueLabelVal(tab.name, item.name, value);
    return value;
}

// Writes one row's value, after bringing the Network status page's rows in line with the network.
// The logic is used unchecked, so callers must have tested m_pLogic, and they pass the same
// NetworkBeyondLte for all rows of one fill.
void DiagnosticsUIPlugin::fillItem(const DiagTabInfo &tab, const DiagItemInfo &item, QWidget *page, QLabel *valueLabel,
                                   NetworkBeyondLte &network)
{
    // Asked again for each row, so a network change in the middle of a fill still reaches the
    // layout; setNewLayout returns early while the rows are unchanged.
    const bool isLte = m_pLogic->isLTENetwork();
    if (tab.name == QLatin1String(NetworkStatusTab))
        setNewLayout(page, tab.plistItem, network.with(isLte, tab.plistItem));
    // A value is shown as the device gave it, also under a right-to-left layout: Qt lays out a
    // text without right-to-left letters left to right, so "-87" reads "-87" there too. Moving
    // the minus behind the digits would make it read "87-".
    valueLabel->setText(itemValue(tab, item));
}

void DiagnosticsUIPlugin::onTabChange(int index)
{
    DIAG_TRACE("%s: %s: %s: called");
    // The page change of an earlier dialog still open must not fill the current one's pages.
    if (!DialogShell::isFromFrame(sender(), m_pdialogDiagnostics))
        return;
    if (!m_pbTabFilled) {
        DIAG_TRACE("Arg is NULL: %s: %s: %s %d", __LINE__);
        return;
    }
    // QTabWidget reports index -1 when it has no current page, which must not reach the flag
    // array.
    if (index < 0 || index >= m_iTabFilledCount || !m_ptabWidgetDiag || !m_pConfig) {
        DIAG_TRACE("%s: %s: %s: no more tab to switch or widget is null");
        return;
    }
    // A filled page is not read again in this dialog until Refresh, even if its values were
    // "unknown" because the device was away.
    if (m_pbTabFilled[index])
        return;

    // The configured tab is found by caption, not by index: hidden tabs shift the positions. With
    // the first configured tab hidden, widget index 0 is the second entry of the list.
    const QString caption = m_ptabWidgetDiag->tabText(index);
    const QList<DiagTabInfo> *tabs = m_pConfig->GetTabInformation();
    if (!tabs) {
        DIAG_TRACE("%s: %s: %s: tabInfolst is null");
        return;
    }
    for (const DiagTabInfo &tab : *tabs) {
        // Contained, not equal: a caption the device customisation shortened still finds its tab.
        if (!tab.show || !tr(tab.resourceID).contains(caption, Qt::CaseInsensitive))
            continue;
        if (tab.plistItem) {
            // Made once per fill, outside the row loop, and given no logic while the device is
            // away.
            NetworkBeyondLte network(m_bDeviceAvailable ? m_pLogic : nullptr);
            for (const DiagItemInfo &item : qAsConst(*tab.plistItem)) {
                if (!item.show || !m_pwidgetDiagnostic)
                    continue;
                // The labels are looked up on the tab's own page: an item name that two tabs
                // share must not fill (or move) the other tab's row.
                QWidget *page = m_pageIndex.page(m_ptabWidgetDiag, pageObjectName(tab.name));
                auto *valueLabel = page ? m_pageIndex.label(page, valueLabelObjectName(item.name)) : nullptr;
                auto *nameLabel = page ? m_pageIndex.label(page, nameLabelObjectName(item.name)) : nullptr;
                if (!valueLabel || !nameLabel || !page || !m_pLogic)
                    continue;
                fillItem(tab, item, page, valueLabel, network);
            }
        }
        // The first match ends the search, so another tab whose text happens to contain the same
        // caption is not filled too.
        break;
    }
    // The network status changes by itself: read it at every visit.
    if (caption != tr(QStringLiteral("IDS_TAB_NETWORK_STATUS")))
        m_pbTabFilled[index] = true;
}

void DiagnosticsUIPlugin::onButtonCancelClicked()
{
    DIAG_TRACE("%s: %s: %s: called");
    // An earlier dialog can still be open with its buttons connected to this object; its Cancel
    // must not close the current dialog.
    if (!DialogShell::isFromFrame(sender(), m_pdialogDiagnostics))
        return;
    if (m_pdialogDiagnostics)
        m_pdialogDiagnostics->close();
}

void DiagnosticsUIPlugin::onButtonRefreshClicked()
{
    DIAG_TRACE("%s: %s: %s: called");
    if (!DialogShell::isFromFrame(sender(), m_pdialogDiagnostics))
        return;
    if (!m_pConfig || !m_ptabWidgetDiag)
        return;
    const QString caption = m_ptabWidgetDiag->tabText(m_ptabWidgetDiag->currentIndex());
    const QList<DiagTabInfo> *tabs = m_pConfig->GetTabInformation();
    if (!tabs) {
        DIAG_TRACE("Arg is NULL: %s: %s: %s %d", __LINE__);
        return;
    }
    for (const DiagTabInfo &tab : *tabs) {
        if (!tab.show || tr(tab.resourceID) != caption)
            continue;
        QWidget *page = m_pageIndex.page(m_ptabWidgetDiag, pageObjectName(tab.name));
        if (tab.plistItem) {
            // Made anew for every Refresh and shared by all rows of the page, as in onTabChange.
            NetworkBeyondLte network(m_bDeviceAvailable ? m_pLogic : nullptr);
            for (const DiagItemInfo &item : qAsConst(*tab.plistItem)) {
                if (!item.show || !page || !m_pwidgetDiagnostic || !m_pLogic)
                    continue;
                auto *valueLabel = m_pageIndex.label(page, valueLabelObjectName(item.name));
                auto *nameLabel = m_pageIndex.label(page, nameLabelObjectName(item.name));
                if (!valueLabel || !nameLabel)
                    continue;
                // Takes the same path as a first fill, but neither reads nor sets the page's
                // filled flag, so Refresh works as often as it is pressed.
                fillItem(tab, item, page, valueLabel, network);
            }
        }
        return;
    }
}

// For callers that know only whether the network is LTE; the other fields of the network keep
// their default values.
void DiagnosticsUIPlugin::setNewLayout(QWidget *page, QList<DiagItemInfo> *items, bool isLte)
{
    NetworkRows::Network network;
    network.isLte = isLte;
    setNewLayout(page, items, network);
}

void DiagnosticsUIPlugin::setNewLayout(QWidget *page, QList<DiagItemInfo> *items, const NetworkRows::Network &network)
{
    DIAG_TRACE("%s: %s: %s: Enterd");
    if (!page || !m_pwidgetDiagnostic || !items)
        return;
    // A fill calls this once per row: after the first call the page holds these rows already,
    // and building them again would only queue show events for every label.
    if (m_pageIndex.holdsRows(page, *items, network)) {
        DIAG_TRACE("%s: %s: %s: Leaved");
        return;
    }
    // Deleting a layout leaves its widgets where they are: children of the page.
    delete page->layout();
    // Filled before it is installed: rows added to the page's own layout would each be looked
    // for in it first and queue a show of their labels, quadratic in the rows of a long page.
    auto form = newPageForm();
    // Collects what this layout was built from, so that the next call can tell through holdsRows
    // whether the page is still up to date.
    PageLabelIndex::Rows rows;
    rows.items = *items;
    rows.network = network;
    for (const DiagItemInfo &item : qAsConst(*items)) {
        if (!item.show)
            continue;
        // Only this page's labels: the form would re-parent another page's labels to this one.
        QLabel *nameLabel = m_pageIndex.label(page, nameLabelObjectName(item.name));
        QLabel *valueLabel = m_pageIndex.label(page, valueLabelObjectName(item.name));
        // Without one of its labels the page cannot be laid out completely. The rows gathered so
        // far are installed, so that the page still has a layout, and the record is dropped, so
        // that the next call builds again.
        if (!nameLabel || !valueLabel) {
            page->setLayout(form.release());
            m_pageIndex.forgetRows(page);
            return;
        }
        // An excluded row keeps its labels as children of the page but out of the form. They have
        // to be hidden, because labels without a layout would be drawn on top of the others.
        if (NetworkRows::isExcluded(item.name, network)) {
            nameLabel->setVisible(false);
            valueLabel->setVisible(false);
            rows.hidden << nameLabel << valueLabel;
        } else {
            // Needed because an earlier layout for another network may have hidden these labels.
            nameLabel->setVisible(true);
            valueLabel->setVisible(true);
            form->addRow(nameLabel, valueLabel);
        }
    }
    // Count and pointer are taken before release() empties the unique_ptr. The count is in layout
    // items, two per row: 16 rows give 32. The stored pointer does not own the form; the page
    // does.
    rows.layoutItems = form->count();
    rows.layout = form.get();
    page->setLayout(form.release());
    m_pageIndex.setRows(page, rows);
    DIAG_TRACE("%s: %s: %s: Leaved");
}

void DiagnosticsUIPlugin::onDeviceAvailable()
{
    DIAG_TRACE("%s: %s: %s: called");
    // Changes only the flag; an open page keeps its texts until the next fill or Refresh reads the
    // device.
    m_bDeviceAvailable = true;
}

void DiagnosticsUIPlugin::onDeviceUnavailable()
{
    DIAG_TRACE("%s: %s: %s: called");
    // Values already on screen stay. From now on itemValue answers "unknown" without asking the
    // device, except for the two rows that do not need it.
    m_bDeviceAvailable = false;
}

void DiagnosticsUIPlugin::onDlgClose()
{
    DIAG_TRACE("%s: %s: %s: called");
    // The sender is passed along so that the closing of an earlier dialog can be told from that of
    // the current one.
    DialogShell::forgetClosedFrame(sender(), m_pdialogDiagnostics);
}

// --- Export -------------------------------------------------------------------------------

void DiagnosticsUIPlugin::showExportMessage(const char *captionKey, const char *textKey, const QString &reason)
{
    ::showExportMessage(m_pwidgetDiagnostic, tr(QLatin1String(captionKey)), tr(QLatin1String(textKey)), reason);
}

void DiagnosticsUIPlugin::onButtonSaveClicked()
{
    DIAG_TRACE("%s: %s: %s: called");
    if (!DialogShell::isFromFrame(sender(), m_pdialogDiagnostics))
        return;
    const QString fileName = DialogShell::askExportFileName(m_pwidgetDiagnostic);
    // A null name ends the slot without an export or a message; a name that is empty but not null
    // would go on to saveToFile.
    if (fileName.isNull())
        return;
    // Only failures are reported here, since saveToFile shows the success message itself. The
    // reason is empty when the export failed before any writing began.
    if (saveToFile(fileName) != Success)
        showExportMessage("IDS_ERROR_CAPTION", "IDS_EXPORTFAILURE_PROMPT", m_sExportError);
}

int DiagnosticsUIPlugin::saveToFile(QString fileName)
{
    DIAG_TRACE("%s: %s: %s: called");
    // Cleared first, so that a failure without a reason of its own does not show that of an
    // earlier export.
    m_sExportError.clear();
    if (!m_pConfig || !m_ptabWidgetDiag) {
        DIAG_TRACE("%s: %s: %s: ConfigInstance or m_ptabWidgetDiag is null");
        // Recorded for lastExport(), which would otherwise still tell of the export before this
        // one.
        ExportRecord::set(DiagnosisContract::ExportResult::Status::NothingToWrite, fileName);
        return Failure;
    }
    const QList<DiagTabInfo> *tabs = m_pConfig->GetTabInformation();
    if (!tabs) {
        ExportRecord::set(DiagnosisContract::ExportResult::Status::NothingToWrite, fileName);
        return Failure;
    }

    // Written to a temporary file that replaces the chosen one only when every line got
    // through: a full disk or a failing device file leaves an earlier export as it was.
    const auto writeTabs = [this, tabs](ExportTextFile &file) {
        // The device flag does not count here, as for the values.
        NetworkBeyondLte network(m_pLogic);
        for (const DiagTabInfo &tab : *tabs) {
            if (!tab.show)
                continue;
            // Each shown tab becomes a block: its caption, one line per row with name, blank and
            // value, then an empty line. Without the logic the rows are left out and only captions
            // and empty lines remain.
            file.writeLine(tr(tab.resourceID));
            if (m_pLogic && tab.plistItem) {
                for (const DiagItemInfo &item : qAsConst(*tab.plistItem)) {
                    if (!item.show)
                        continue;
                    // Leaves out the rows that do not apply to the current network, by the same
                    // rule setNewLayout uses to hide them on the page.
                    if (NetworkRows::isExcluded(item.name, network.with(m_pLogic->isLTENetwork(), item.name)))
                        continue;
                    QString value;
                    // Reads the values afresh instead of copying the labels, so the file can
                    // differ from what the page shows and also covers pages never opened. It
                    // bypasses itemValue and with it the check of m_bDeviceAvailable.
                    getValueLabelVal(tab.name, item.name, value);
                    file.writeLine(tr(item.resourceID) + QLatin1Char(' ') + value);
                }
            }
            file.writeLine(QString());
        }
    };
    switch (writeExportFile(fileName, writeTabs, &m_sExportError)) {
    case ExportTextFile::Written:
        break;
    case ExportTextFile::OpenFailed:
        DIAG_TRACE("%s: %s: %s: Error in opening file");
        // Returns 3, where a failed write returns 13; onButtonSaveClicked shows the same message
        // for both, with the reason stored in m_sExportError.
        return OpenFailure;
    case ExportTextFile::WriteFailed:
        DIAG_TRACE("%s: %s: %s: Error in writing file");
        return Failure;
    }
    DIAG_TRACE("%s: %s: %s: file writing success");
    // Shown only once the writing has succeeded, so the user never sees both a success and a
    // failure message for one export.
    showExportMessage("IDS_PROMPT_CAPTION", "IDS_EXPORTSUCCESS_PROMPT");
    return Success;
}
