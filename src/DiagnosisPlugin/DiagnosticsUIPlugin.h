// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DiagnosisPluginExport.h"
#include "DiagnosticsConfigParse.h"
#include "NetworkRows.h"
#include "PageLabelIndex.h"

#include <DiagnosisContract.h>
#include <PluginInterfaces.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class DiagnosticsCdmaUI;
class DiagnosticsUILogic;
class ExtendDialog;
class NetworkBeyondLte;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;

// The object the host loads: answers the host interfaces, chooses the diagnostics window for
// the attached modem and owns the tabbed one (GSM family). CDMA modems get DiagnosticsCdmaUI.
class DIAGNOSIS_EXPORT DiagnosticsUIPlugin : public QObject, public IUIPlugin, public INotify, public IDiagnosticsWindow
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IUIPlugin_iid FILE "DiagnosisPlugin.json")
    Q_INTERFACES(IUIPlugin : IBasePlugin INotify IDiagnosticsWindow)

public:
    DiagnosticsUIPlugin();
    ~DiagnosticsUIPlugin() override;

    // IBaseInterface
    void BaseHook() override;
    int BaseQuery() override;
    // IDestroyEvent
    void ReleaseResources() override;
    void UnSDKRegisterEvent() override;
    // IBasePlugin
    bool Init() override;
    int PluginQueryA() override;
    QString PluginText() override;
    int PluginQueryB() override;
    QString PluginName() override;
    int PluginQueryC() override;
    int PluginQueryD() override;
    // IUIPlugin
    bool ShowWindow(QWidget *parent) override;
    int WindowQueryA() override;
    void WindowHookA() override;
    void WindowHookB() override;
    int WindowQueryB() override;
    bool HasText(const QString &text) override;
    // INotify
    int Notify(int event) override;
    // IDiagnosticsWindow
    DiagnosisContract::ExportResult lastExport() const override;
    DiagnosisContract::ConfigurationStatus configurationStatus() const override;

    QString tr(const QString &key);

    // Building the tabbed dialog; the int steps return 0, or 13 on failure.
    bool createWcdmaDialog(QWidget *parent);
    int createDiagWidget(QWidget *parent);
    int createLayout();
    int dynamicTabCreation();
    int createTab(DiagTabInfo tabInfo);
    int applyDeviceCustomization();

    // Values of the rows, read from the device at every call.
    void getValueLabelVal(QString tabName, QString itemName, QString &value);
    QString getDeviceNetTabItemValue(QString itemName);
    QString getSimTabItemValue(QString itemName);
    QString getNetSetTabItemValue(QString itemName);
    QString getNetSetTabItemValueVer2(QString itemName);

    // Rebuilds the rows of the "Network status" page for an LTE or a non-LTE network without
    // an NR leg.
    void setNewLayout(QWidget *page, QList<DiagItemInfo> *items, bool isLte);
    // The same for any network, the NR rows and the LTE SINR included.
    void setNewLayout(QWidget *page, QList<DiagItemInfo> *items, const NetworkRows::Network &network);

    // 0 written, 3 the file could not be opened, 13 nothing to write from or a write failed.
    int saveToFile(QString fileName);

private slots:
    void onTabChange(int index);
    void onButtonCancelClicked();
    void onButtonSaveClicked();
    void onButtonRefreshClicked();
    void onDeviceAvailable();
    void onDeviceUnavailable();
    void onDlgClose();

private:
    QString itemValue(const DiagTabInfo &tab, const DiagItemInfo &item);
    void fillItem(const DiagTabInfo &tab, const DiagItemInfo &item, QWidget *page, QLabel *valueLabel,
                  NetworkBeyondLte &network);
    void showExportMessage(const char *captionKey, const char *textKey, const QString &reason = QString());

    DiagnosticsUILogic *m_pLogic = nullptr;
    DiagnosticsConfigParse *m_pConfig = nullptr;
    DiagnosticsCdmaUI *m_pCdmaUI = nullptr;
    bool m_bDeviceAvailable = true;
    // The dialog deletes itself when it closes, or with the host's window: guarded so that
    // nothing here is used after that.
    QPointer<ExtendDialog> m_pdialogDiagnostics;
    QPointer<QWidget> m_pwidgetDiagnostic;
    QPointer<QVBoxLayout> m_pvboxLayoutMain;
    QPointer<QHBoxLayout> m_phboxLayoutTop;
    QPointer<QHBoxLayout> m_phboxLayoutBottom;
    QPointer<QTabWidget> m_ptabWidgetDiag;
    QPointer<QPushButton> m_ppushButtonSave;
    QPointer<QPushButton> m_ppushButtonCancel;
    QPointer<QPushButton> m_ppushButtonRefresh;
    std::unique_ptr<bool[]> m_pbTabFilled;
    int m_iTabFilledCount = 0;
    // The current dialog's pages and row labels by object name.
    PageLabelIndex m_pageIndex;
    // Why the last saveToFile failed, as the system said it; shown with the failure message.
    QString m_sExportError;

    static int s_iConstructed;

    // Reads the fill flags and the construction count for the tests (a private header).
    friend class DiagnosticsUIPluginInspector;
};
