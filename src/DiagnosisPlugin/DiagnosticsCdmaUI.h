// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DiagnosisPluginExport.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class DiagnosticsConfigParse;
class DiagnosticsUILogic;
class ExtendDialog;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The diagnostics window for CDMA modems: one framed list of name/value rows. A plain
// (uncounted) singleton: CreateInstance creates once, DestroyInstance deletes.
class DIAGNOSIS_EXPORT DiagnosticsCdmaUI : public QObject
{
    Q_OBJECT
public:
    static DiagnosticsCdmaUI *CreateInstance();
    static void DestroyInstance();

    bool ShowCdmaDiagWidget(QWidget *parent);
    bool IsCdmaDiagWidgetVisible();
    bool CloseCdmaDiagWidget();

    QString tr(QString key);
    void populateList();
    void addItemIfShown(QString settingName, QString resourceKey);
    int createCdmaDialog(QWidget *parent);
    int createCdmaLabels();
    void changeSimString();
    QString getLabelValue(QString resourceKey);
    QString getLabelValuebyName(QString resourceKey);
    int saveFile(QString fileName);

private slots:
    void onCancelClicked();
    void onSaveClicked();
    void onRefreshClicked();
    void onDlgClose();

private:
    DiagnosticsCdmaUI();
    ~DiagnosticsCdmaUI() override;

    DiagnosticsUILogic *m_pLogic = nullptr;
    DiagnosticsConfigParse *m_pConfig = nullptr;
    // The frame deletes itself when it closes, or with the host's window (no close then):
    // guarded so that neither is used after that.
    QPointer<ExtendDialog> m_pdialogCdmaDiagnostics;
    QPointer<QWidget> m_pwidgetCdmaDiagnostic;
    QVBoxLayout *m_pvboxLayoutCdmaMain = nullptr;
    QHBoxLayout *m_phboxLayoutCdmaTop = nullptr;
    QHBoxLayout *m_phboxLayoutCdmaBottom = nullptr;
    QFrame *m_pframeCdmaDiag = nullptr;
    QPushButton *m_ppushButtonCdmaSave = nullptr;
    QPushButton *m_ppushButtonCdmaCancel = nullptr;
    QPushButton *m_ppushButtonCdmaRefresh = nullptr;
    QList<QString> *m_plistCdma = nullptr;
    bool m_bPesn = false;
    // Why the last saveFile failed, as the system said it; shown with the failure message.
    QString m_sExportError;
    int m_iLabelCount = 0;
    QHash<QString, QString> *m_pSettingInfo = nullptr;

    static DiagnosticsCdmaUI *m_pInstance;
};
