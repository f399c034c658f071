// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DiagnosticsCdmaUI.h"

#include "DialogShell.h"
#include "RowUnits.h"
#include "ValueLabel.h"
#include "DiagnosticsConfigParse.h"
#include "DiagnosticsTrace.h"
#include "DiagnosticsUILogic.h"
#include "ExportTextFile.h"

#include <Change.h>
#include <CommonUtils.h>
#include <ExtendDialog.h>
#include <ZemoSdk.h>

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds and runs the window that lists a CDMA modem's data as name/value rows. One table couples
// each row's resource key with its setting and the function that reads its value; the list of keys
// chosen from it drives label creation, refresh and export. ShowCdmaDiagWidget drops the state of
// the last dialog, chooses the rows, builds the widgets and then adjusts label texts, in that
// order. Labels are found again by object names made from the resource key, and the button slots
// check which dialog sent the signal before they act.
const int Success = 0;
const int Failure = 13;

// Layout of the list: every row takes RowHeight of the frame's fixed height.
const int RowHeight = 35;
const int ListWidth = 420;
// Of the 420 pixels of ListWidth this leaves at most 205 for the value column, before margins and
// spacing.
const int NameLabelMinWidth = 215;
const int RowSpacing = 20;
const int ButtonSpacing = 5;

// The possible rows in display order. The resource key names the row's label, its widgets
// and its value at once.
struct CdmaRow
{
    const char *resourceKey;
    // Key into the settings map, matched as it stands; a name the map lacks hides the row.
    const char *settingName;
    // Called anew whenever a value is shown or exported, so the table caches nothing. The lambdas
    // below capture nothing, which lets them convert to this plain function pointer.
    QString (*value)(DiagnosticsUILogic &logic);
};

// Indexes into kCdmaRows, so both must keep the same order. populateList walks RowDeviceMessages
// to RowVoltage as one block, so a row put between them joins that block. RowCount must stay last,
// as it sizes the table.
enum CdmaRowIndex {
    RowSimMessages,
    RowSimContacts,
    RowDeviceMessages,
    RowDeviceContacts,
    RowImsi,
    RowFirmware,
    RowHardware,
    RowVoltage,
    RowPrl,
    RowCarriers,
    RowEsn,
    RowMeid,
    RowCount
};

// Because the size is given, a missing entry would still compile: the later rows would shift away
// from their indexes and the last one would hold null pointers.
const CdmaRow kCdmaRows[RowCount] = {
    {"IDS_MAINFRM_SIM_MESSAGE_CONTENT_PROMPT", "Messages in SIM/USIM",
     [](DiagnosticsUILogic &l) { return l.GetMessageCount(ZEMO_STORAGE_SIM); }},
    {"IDS_MAINFRM_SIM_CONTACT_CONTENT", "Contacts in SIM/USIM",
     [](DiagnosticsUILogic &l) { return l.GetContactCountinSim(); }},
    {"IDS_MAINFRM_NV_MESSAGE_CONTENT", "Messages in device",
     [](DiagnosticsUILogic &l) { return l.GetMessageCount(ZEMO_STORAGE_DEVICE); }},
    {"IDS_MAINFRM_NV_CONTACT_CONTENT", "Contacts in device",
     [](DiagnosticsUILogic &l) { return l.GetContactCountinDevice(); }},
    {"IDS_MAINFRM_IMSI", "IMSI Number", [](DiagnosticsUILogic &l) { return l.GetIMSINumber(); }},
    {"IDS_MAINFRM_FIRMWARE_VERSION", "Firmware Version", [](DiagnosticsUILogic &l) { return l.GetFirmwareVersion(); }},
    {"IDS_MAINFRM_HARDWARE_VERSION", "Hardware Version", [](DiagnosticsUILogic &l) { return l.GetHardwareVersion(); }},
    {"IDS_MAINFRM_VOLTAGE", "Voltage(Millivolt)", [](DiagnosticsUILogic &l) { return l.GetVoltage(); }},
    {"IDS_DIAGNOSE_PRL_VER", "PRL Version", [](DiagnosticsUILogic &l) { return l.GetPrlVersion(); }},
    {"IDS_NUM_CARRIERS_PROMPT", "Carriers", [](DiagnosticsUILogic &l) { return l.GetMulticarrier(); }},
    {"IDS_MAINFRM_ESN", "ESN", [](DiagnosticsUILogic &l) { return l.GetEsn(); }},
    {"IDS_DIAGNOSE_MEID", "MEID", [](DiagnosticsUILogic &l) { return l.GetMeid(); }},
};

// The result points into the static table, so it stays valid and can be compared with the address
// of a given row. Null for a key that no row has.
const CdmaRow *findRow(const QString &resourceKey)
{
    for (const CdmaRow &row : kCdmaRows) {
        if (resourceKey == QLatin1String(row.resourceKey))
            return &row;
    }
    return nullptr;
}

using DialogShell::nameLabelObjectName;
using DialogShell::valueLabelObjectName;

// Takes ui because a free function needs the class's own tr to look up the two keys. The reason
// stays empty for a success message.
void showCdmaExportMessage(DiagnosticsCdmaUI *ui, QWidget *parent, const char *captionKey, const char *textKey,
                           const QString &reason = QString())
{
    showExportMessage(parent, ui->tr(QLatin1String(captionKey)), ui->tr(QLatin1String(textKey)), reason);
}

}

DiagnosticsCdmaUI *DiagnosticsCdmaUI::m_pInstance = nullptr;

DiagnosticsCdmaUI::DiagnosticsCdmaUI()
{
    m_pConfig = DiagnosticsConfigParse::GetInstance();
    m_pLogic = DiagnosticsUILogic::GetInstance();
    m_plistCdma = new QList<QString>;
    if (!m_pConfig || !m_pLogic) {
        DIAG_TRACE("%s: %s: %s: Memory allocation is null");
        return;
    }
    m_bPesn = false;
    // Borrowed from the configuration object, so the destructor only clears the pointer.
    m_pSettingInfo = m_pConfig->GetSettingInformation();
    populateList();
}

DiagnosticsCdmaUI::~DiagnosticsCdmaUI()
{
    if (m_pConfig)
        DiagnosticsConfigParse::DestroyInstance();
    if (m_pLogic)
        DiagnosticsUILogic::Destroy();
    delete m_plistCdma;
    m_plistCdma = nullptr;
    m_pConfig = nullptr;
    m_pLogic = nullptr;
    m_pSettingInfo = nullptr;
}

DiagnosticsCdmaUI *DiagnosticsCdmaUI::CreateInstance()
{
    DIAG_TRACE("%s: %s: %s: Entered");
    if (!m_pInstance)
        m_pInstance = new DiagnosticsCdmaUI;
    return m_pInstance;
}

// One call ends the object for all holders of the pointer, however often CreateInstance was
// called. The reset to null lets a later CreateInstance build a new one.
void DiagnosticsCdmaUI::DestroyInstance()
{
    DIAG_TRACE("%s: %s: %s: Entered");
    if (m_pInstance) {
        delete m_pInstance;
        m_pInstance = nullptr;
    }
}

// Hides QObject::tr: the key is a resource name passed at run time and looked up under
// DiagnosisPlugin.
QString DiagnosticsCdmaUI::tr(QString key)
{
    DIAG_TRACE("%s: %s: %s: called");
    return Change::tr(key, QStringLiteral("DiagnosisPlugin"));
}

// The guarded pointer turns null when the dialog is deleted, so the answer is then false.
bool DiagnosticsCdmaUI::IsCdmaDiagWidgetVisible()
{
    return m_pdialogCdmaDiagnostics && m_pdialogCdmaDiagnostics->isVisible();
}

// Runs the Cancel slot directly rather than through a button's signal. The result is true even
// when no dialog is open.
bool DiagnosticsCdmaUI::CloseCdmaDiagWidget()
{
    onCancelClicked();
    return true;
}

void DiagnosticsCdmaUI::onCancelClicked()
{
    DIAG_TRACE("%s: %s: %s: called");
    if (!DialogShell::isFromFrame(sender(), m_pdialogCdmaDiagnostics))
        return;
    if (m_pdialogCdmaDiagnostics)
        m_pdialogCdmaDiagnostics->close();
}

// The sender goes along because the dialog that closes may be an earlier one, while
// m_pdialogCdmaDiagnostics already points to its successor.
void DiagnosticsCdmaUI::onDlgClose()
{
    DIAG_TRACE("%s: %s: %s: called");
    DialogShell::forgetClosedFrame(sender(), m_pdialogCdmaDiagnostics);
}

// A row is listed when its setting contains "true" in any letter case: "TRUE" passes, while "1" or
// a missing setting, which reads as an empty string, leaves the row out.
void DiagnosticsCdmaUI::addItemIfShown(QString settingName, QString resourceKey)
{
    const QString setting = m_pSettingInfo ? m_pSettingInfo->value(settingName) : QString();
    if (m_plistCdma && setting.contains(QLatin1String("true"), Qt::CaseInsensitive))
        m_plistCdma->append(resourceKey);
}

// The order of the calls is the order on screen and in the export. The list is not cleared here,
// so a caller that repeats this must clear it first or the rows appear twice.
void DiagnosticsCdmaUI::populateList()
{
    DIAG_TRACE("%s: %s: %s: called");
    if (!m_pLogic)
        return;
    auto add = [this](int row) {
        addItemIfShown(QLatin1String(kCdmaRows[row].settingName), QLatin1String(kCdmaRows[row].resourceKey));
    };
    // The two SIM rows are left out while the status reads exactly "Roaming"; no other row depends
    // on it.
    if (m_pLogic->GetSimStatus() != QLatin1String("Roaming")) {
        add(RowSimMessages);
        add(RowSimContacts);
    }
    for (int row = RowDeviceMessages; row <= RowVoltage; ++row)
        add(row);
    // Tested only when the list is built: a PRL version that becomes available later gets no row
    // until the window is shown again.
    if (!m_pLogic->GetPrlVersion().isEmpty())
        add(RowPrl);
    add(RowCarriers);
    add(RowEsn);
    if (m_pLogic->IsPesn()) {
        add(RowMeid);
        // Set even when the setting hides the MEID row, because changeSimString uses it to rename
        // the ESN row. It is not set back to false here, so ShowCdmaDiagWidget does that before
        // the call.
        m_bPesn = true;
    }
}

bool DiagnosticsCdmaUI::ShowCdmaDiagWidget(QWidget *parent)
{
    DIAG_TRACE("%s: %s: %s: called");
    // Only the pointers are dropped; this does not close an earlier dialog.
    m_pdialogCdmaDiagnostics = nullptr;
    m_pwidgetCdmaDiagnostic = nullptr;
    m_pvboxLayoutCdmaMain = nullptr;
    m_phboxLayoutCdmaTop = nullptr;
    m_phboxLayoutCdmaBottom = nullptr;
    m_pframeCdmaDiag = nullptr;
    // Must be null before createCdmaDialog, which creates this button only if the setting asks for
    // it and later tests the pointer to lay it out. An old value would stand for a button of the
    // previous dialog.
    m_ppushButtonCdmaSave = nullptr;
    m_ppushButtonCdmaCancel = nullptr;
    m_ppushButtonCdmaRefresh = nullptr;
    // createCdmaLabels counts up from here and the frame height follows from the count, so a
    // leftover would make the list too tall.
    m_iLabelCount = 0;
    m_bPesn = false;
    if (m_plistCdma)
        m_plistCdma->clear();

    populateList();
    if (createCdmaDialog(parent) != Success) {
        DIAG_TRACE("%s: %s: %s: Creation of dialog is failed");
        return false;
    }
    DIAG_TRACE("%s: %s: %s: Creation of dialog is successful");
    // Needs the labels to exist, and comes before sizeHint so that the window is measured with the
    // final texts.
    changeSimString();

    m_pdialogCdmaDiagnostics->changeSize(m_pwidgetCdmaDiagnostic->sizeHint());
    DialogShell::showFrame(m_pdialogCdmaDiagnostics, tr(QStringLiteral("IDS_PLUGIN_NAME")));
    return true;
}

int DiagnosticsCdmaUI::createCdmaDialog(QWidget *parent)
{
    DIAG_TRACE("%s: %s: %s: called");
    if (!m_pConfig) {
        DIAG_TRACE("%s: %s: %s: Config instance is null");
        return Failure;
    }
    const DialogShell::Frame frame = DialogShell::newFrame(parent);
    m_pdialogCdmaDiagnostics = frame.dialog;
    m_pwidgetCdmaDiagnostic = frame.main;
    m_pvboxLayoutCdmaMain = new QVBoxLayout;
    m_phboxLayoutCdmaTop = new QHBoxLayout;
    m_phboxLayoutCdmaBottom = new QHBoxLayout;
    m_pframeCdmaDiag = new QFrame(m_pwidgetCdmaDiagnostic);
    m_ppushButtonCdmaCancel = new QPushButton(m_pframeCdmaDiag);
    m_ppushButtonCdmaRefresh = new QPushButton(m_pframeCdmaDiag);

    m_pframeCdmaDiag->setFrameStyle(QFrame::Box);
    m_pdialogCdmaDiagnostics->setObjectName(DialogShell::objectName(DiagnosisContract::Role::CdmaDialog));
    m_pwidgetCdmaDiagnostic->setObjectName(DialogShell::objectName(QStringLiteral("widgetCdmaDiagnostic")));
    m_pvboxLayoutCdmaMain->setObjectName(DialogShell::objectName(QStringLiteral("vboxLayoutCdmaMain")));
    m_phboxLayoutCdmaTop->setObjectName(DialogShell::objectName(QStringLiteral("hboxLayoutCdmaTop")));
    m_phboxLayoutCdmaBottom->setObjectName(DialogShell::objectName(QStringLiteral("hboxLayoutCdmaBottom")));
    m_pframeCdmaDiag->setObjectName(DialogShell::objectName(QStringLiteral("frameCdmaDiag")));
    m_ppushButtonCdmaCancel->setObjectName(DialogShell::objectName(DiagnosisContract::Role::CdmaCancelButton));
    m_ppushButtonCdmaRefresh->setObjectName(DialogShell::objectName(DiagnosisContract::Role::CdmaRefreshButton));

    m_pvboxLayoutCdmaMain->addLayout(m_phboxLayoutCdmaTop, 0);
    m_pvboxLayoutCdmaMain->addLayout(m_phboxLayoutCdmaBottom, 0);
    // With the layout installed on the main widget, buttons added to the bottom row later become
    // children of that widget, although they are created as children of the frame.
    m_pwidgetCdmaDiagnostic->setLayout(m_pvboxLayoutCdmaMain);
    m_phboxLayoutCdmaTop->addWidget(m_pframeCdmaDiag, 0);

    if (createCdmaLabels() != Success) {
        DIAG_TRACE("%s: %s: %s: dynamic Tab creation Failed");
        return Failure;
    }
    // Possible only after createCdmaLabels has counted the rows: all 12 give 35 * 12 = 420 pixels,
    // 9 give 315.
    m_pframeCdmaDiag->setFixedHeight(RowHeight * m_iLabelCount);
    m_pframeCdmaDiag->setFixedWidth(ListWidth);

    const QString saveSetting =
        m_pSettingInfo ? m_pSettingInfo->value(QLatin1String(DiagnosisContract::SaveButtonSetting)) : QString();
    // Unlike the row settings, this one must equal SettingOn exactly, letter case included.
    if (saveSetting == QLatin1String(DiagnosisContract::SettingOn)) {
        m_ppushButtonCdmaSave = new QPushButton(m_pframeCdmaDiag);
        m_ppushButtonCdmaSave->setObjectName(DialogShell::objectName(DiagnosisContract::Role::CdmaSaveButton));
        m_ppushButtonCdmaSave->setText(tr(QStringLiteral("IDS_MAINFRM_SAVE_PROMPT")));
        connect(m_ppushButtonCdmaSave, &QPushButton::clicked, this, &DiagnosticsCdmaUI::onSaveClicked);
    }
    m_ppushButtonCdmaRefresh->setText(tr(QStringLiteral("IDS_MAINFRM_REFRESH_PROMPT")));
    connect(m_ppushButtonCdmaRefresh, &QPushButton::clicked, this, &DiagnosticsCdmaUI::onRefreshClicked);
    m_ppushButtonCdmaCancel->setText(tr(QStringLiteral("IDS_MAINFRM_CANCEL_PROMPT")));
    connect(m_ppushButtonCdmaCancel, &QPushButton::clicked, this, &DiagnosticsCdmaUI::onCancelClicked);
    connect(m_pdialogCdmaDiagnostics, &ExtendDialog::dlgCloseEvent, this, &DiagnosticsCdmaUI::onDlgClose);

    // Still null when the setting is off; then neither the button nor the gap after it is added.
    if (m_ppushButtonCdmaSave) {
        m_phboxLayoutCdmaBottom->addWidget(m_ppushButtonCdmaSave, 0);
        m_phboxLayoutCdmaBottom->addSpacing(ButtonSpacing);
    }
    m_phboxLayoutCdmaBottom->addWidget(m_ppushButtonCdmaRefresh, 0);
    m_phboxLayoutCdmaBottom->addSpacing(ButtonSpacing);
    m_phboxLayoutCdmaBottom->addWidget(m_ppushButtonCdmaCancel, 0);
    m_phboxLayoutCdmaBottom->setAlignment(Qt::AlignRight);
    return Success;
}

int DiagnosticsCdmaUI::createCdmaLabels()
{
    DIAG_TRACE("%s: %s: %s: called");
    if (!m_plistCdma || !m_pframeCdmaDiag) {
        DIAG_TRACE("%s: %s: %s: Memory allocation failed");
        return Failure;
    }
    auto *form = new QFormLayout;
    for (const QString &key : qAsConst(*m_plistCdma)) {
        ++m_iLabelCount;
        auto *labelName = new QLabel(m_pframeCdmaDiag);
        auto *labelValue = new ValueLabel(m_pframeCdmaDiag);
        labelName->setText(tr(key));
        int width = 0;
        int height = 0;
        // Only the height is used: it sets the name label's minimum and the value label's fixed
        // height, so both follow the measured name.
        CommonUtils::GetApplicationStringHeightAndWidth(tr(key), width, height);
        labelName->setMinimumSize(NameLabelMinWidth, height);
        // The object names are the only link back to the labels: changeSimString, onRefreshClicked
        // and saveFile derive them again from the same key, so no label pointers are kept.
        labelName->setObjectName(nameLabelObjectName(key));

        labelValue->setText(getLabelValuebyName(key));
        labelValue->setFixedHeight(height);
        labelValue->setObjectName(valueLabelObjectName(key));
        labelValue->setCaption(labelName, rowUnit(key));

        form->addRow(labelName, labelValue);
        form->setVerticalSpacing(RowSpacing);
    }
    m_pframeCdmaDiag->setLayout(form);
    DIAG_TRACE("%s: %s: %s:  label creation successful");
    return Success;
}

void DiagnosticsCdmaUI::changeSimString()
{
    DIAG_TRACE("%s: %s: %s: called");
    if (!m_pwidgetCdmaDiagnostic)
        return;
    // A name such as "Messages in SIM/USIM" becomes "Messages in UIM"; a translation without that
    // exact text stays as it is. A row that populateList left out has no label, hence the null
    // check.
    for (int row : {RowSimMessages, RowSimContacts}) {
        auto *label = m_pwidgetCdmaDiagnostic->findChild<QLabel *>(
            nameLabelObjectName(QLatin1String(kCdmaRows[row].resourceKey)));
        if (label)
            label->setText(label->text().replace(QLatin1String("SIM/USIM"), QLatin1String("UIM")));
    }
    // Only the caption changes; the value of this row still comes from GetEsn.
    if (m_bPesn) {
        auto *esn = m_pwidgetCdmaDiagnostic->findChild<QLabel *>(
            nameLabelObjectName(QLatin1String(kCdmaRows[RowEsn].resourceKey)));
        if (esn)
            esn->setText(tr(QStringLiteral("IDS_MAINFRM_PESN")));
    }
}

// May return an empty string, which getLabelValuebyName replaces with the unknown text.
QString DiagnosticsCdmaUI::getLabelValue(QString resourceKey)
{
    DIAG_TRACE("%s: %s: %s: called");
    const CdmaRow *row = findRow(resourceKey);
    if (!m_pLogic || !row)
        return tr(QStringLiteral("IDS_MAINFRM_UNKNOWN"));
    const QString value = row->value(*m_pLogic);
    // An empty carrier value gets its own text here, before getLabelValuebyName could turn it into
    // the general unknown text.
    if (row == &kCdmaRows[RowCarriers] && value.isEmpty())
        return tr(QStringLiteral("IDS_CARRIERS_NUM_NA"));
    return value;
}

QString DiagnosticsCdmaUI::getLabelValuebyName(QString resourceKey)
{
    DIAG_TRACE("%s: %s: %s: called");
    const QString value = getLabelValue(resourceKey);
    return value.isEmpty() ? tr(QStringLiteral("IDS_MAINFRM_UNKNOWN")) : value;
}

void DiagnosticsCdmaUI::onRefreshClicked()
{
    DIAG_TRACE("%s: %s: %s: called");
    // The Refresh of an earlier dialog still open must not write into the current one's labels.
    if (!DialogShell::isFromFrame(sender(), m_pdialogCdmaDiagnostics))
        return;
    if (!m_plistCdma || !m_pwidgetCdmaDiagnostic) {
        DIAG_TRACE("%s: %s: %s: cdma list or dialog is null");
        return;
    }
    // Values are read anew, but the set of rows and their names stay as they were when the window
    // was shown.
    for (const QString &key : qAsConst(*m_plistCdma)) {
        if (auto *label = m_pwidgetCdmaDiagnostic->findChild<QLabel *>(valueLabelObjectName(key)))
            label->setText(getLabelValuebyName(key));
    }
}

void DiagnosticsCdmaUI::onSaveClicked()
{
    DIAG_TRACE("%s: %s: %s: called");
    if (!DialogShell::isFromFrame(sender(), m_pdialogCdmaDiagnostics))
        return;
    const QString fileName = DialogShell::askExportFileName(m_pwidgetCdmaDiagnostic);
    if (fileName.isNull()) // cancelled
        return;
    // saveFile reports success itself, so only a failure is reported here. The reason is empty
    // when saveFile had no list or dialog to write from.
    if (saveFile(fileName) != 0)
        showCdmaExportMessage(this, m_pwidgetCdmaDiagnostic, "IDS_ERROR_CAPTION", "IDS_EXPORTFAILURE_PROMPT",
                              m_sExportError);
}

// Returns 0 once the file is written, Failure when there is no list or dialog, and otherwise the
// writer's own result.
int DiagnosticsCdmaUI::saveFile(QString fileName)
{
    DIAG_TRACE("%s: %s: %s: called");
    // Keeps the reason of an earlier export from showing up with a later failure.
    m_sExportError.clear();
    if (!m_plistCdma || !m_pwidgetCdmaDiagnostic) {
        DIAG_TRACE("%s: %s: %s: m_plistCdma/ m_pdialogCdmaDiagnostics is null");
        ExportRecord::set(DiagnosisContract::ExportResult::Status::NothingToWrite, fileName);
        return Failure;
    }
    // Written to a temporary file first: a failed export leaves an earlier file untouched.
    const auto writeRows = [this](ExportTextFile &file) {
        for (const QString &key : qAsConst(*m_plistCdma)) {
            // Read again instead of taken from the value label, so the file can hold a newer value
            // than the window shows. The name does come from its label, since changeSimString may
            // have altered it.
            const QString value = getLabelValuebyName(key);
            // Every listed row has its label while the dialog lives; should one be missing, its
            // translated key names the row.
            const auto *label = m_pwidgetCdmaDiagnostic->findChild<QLabel *>(nameLabelObjectName(key));
            const QString name = label ? label->text() : tr(key);
            // A row takes two lines, for example "Messages in UIM 5" and then an empty one.
            file.writeLine(name + QLatin1Char(' ') + value);
            file.writeLine(QString());
        }
    };
    const ExportTextFile::Result written = writeExportFile(fileName, writeRows, &m_sExportError);
    switch (written) {
    case ExportTextFile::Written:
        break;
    case ExportTextFile::OpenFailed:
        DIAG_TRACE("%s: %s: %s: Error in opening file");
        return written;
    case ExportTextFile::WriteFailed:
        DIAG_TRACE("%s: %s: %s: Error in writing file");
        return written;
    }
    DIAG_TRACE("%s: %s: %s: file writing success");
    showCdmaExportMessage(this, m_pwidgetCdmaDiagnostic, "IDS_PROMPT_CAPTION", "IDS_EXPORTSUCCESS_PROMPT");
    return 0;
}
