// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DiagnosisPluginExport.h"

#include <DiagnosisContract.h>

#include <QHash>
#include <QList>
#include <QString>

class QXmlStreamReader;

struct DiagItemInfo
{
    QString name;
    QString resourceID;
    bool show = true;
};

// One configured tab. Copies share the item list, which the configuration object owns.
struct DiagTabInfo
{
    QString name;
    QString resourceID;
    bool show = true;
    QList<DiagItemInfo> *plistItem = nullptr;
};

// Reads DiagnosisConfig.xml once and answers the tab list, the settings map and the device
// customisation map. A counted singleton: deleting it takes one give-back more than there
// were references.
class DIAGNOSIS_EXPORT DiagnosticsConfigParse
{
public:
    static DiagnosticsConfigParse *GetInstance();
    static void DestroyInstance();

    // 0 when the file under "<plug-in library path>/plugins/DiagnosisPlugin/" was read
    // completely, 3 otherwise. What was read before an error is kept.
    int LoadFile(QString fileName);
    // How the last LoadFile went: read whole, or which file and where reading it stopped.
    DiagnosisContract::ConfigurationStatus configurationStatus() const;

    QList<DiagTabInfo> *GetTabInformation();
    QHash<QString, QString> *GetSettingInformation();
    QHash<QString, QString> *GetDeviceCustomizationInformation();

    void ReleaseData();

    DiagnosticsConfigParse(const DiagnosticsConfigParse &) = delete;
    DiagnosticsConfigParse &operator=(const DiagnosticsConfigParse &) = delete;

private:
    DiagnosticsConfigParse();
    ~DiagnosticsConfigParse();

    bool readFile(QXmlStreamReader &reader);
    void populateHash(QXmlStreamReader &reader);
    void readTabInfo(QXmlStreamReader &reader);
    QString getCustomizeName();

    QList<DiagTabInfo> *m_listDiagTab = nullptr;
    QHash<QString, QString> *m_pHashFunction = nullptr;
    QString m_strName;
    QString m_strValue;
    QString m_strSection;
    QString m_strCustomize;
    QHash<QString, QString> *m_pHashSetting = nullptr;
    DiagnosisContract::ConfigurationStatus m_status;

    static DiagnosticsConfigParse *m_pInstance;
    static int m_iInstanceCount;

    friend struct SingletonTeardown;
};
