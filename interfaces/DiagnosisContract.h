// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the diagnostics plug-in and its host agree on, beside the plug-in framework's
// interfaces: the object names of its widgets, where its configuration lives and the keys the
// host reads in it, what came of the last export and whether the configuration was read.
// The host knows the plug-in only through this header and PluginInterfaces.h.

#include <QString>
#include <QtPlugin>

namespace DiagnosisContract {

// --- Configuration --------------------------------------------------------------------------

// Relative to the host's base directory (CommonUtils::GetPluginLibraryPath()).
constexpr char PluginFolder[] = "plugins/DiagnosisPlugin";
constexpr char ConfigurationFileName[] = "DiagnosisConfig.xml";

inline QString configurationRelativePath()
{
    return QLatin1String(PluginFolder) + QLatin1Char('/') + QLatin1String(ConfigurationFileName);
}

// The <function> item that gives the dialogs their Save button, and the value that does.
constexpr char SaveButtonSetting[] = "SaveButton";
constexpr char SettingOn[] = "true";

// --- Object names ---------------------------------------------------------------------------

inline QString objectName(const QString &role)
{
    return QStringLiteral("DiagnosticsUIPlugin_") + role;
}

// Roles of objectName(): the tabbed dialog's and the CDMA dialog's widgets.
namespace Role {
constexpr char TabWidget[] = "tabWidgetDiag";
constexpr char SaveButton[] = "pushButtonSave";
constexpr char RefreshButton[] = "pushButtonRefresh";
constexpr char CancelButton[] = "pushButtonCancel";
constexpr char CdmaDialog[] = "dialogCdma";
constexpr char CdmaSaveButton[] = "pushButtonCdmaSave";
constexpr char CdmaRefreshButton[] = "pushButtonCdmaRefresh";
constexpr char CdmaCancelButton[] = "pushButtonCdmaCancel";
}

inline QString objectName(const char *role)
{
    return objectName(QLatin1String(role));
}

// A row's name label: the tabbed dialog names it by item name, the CDMA dialog by resource key.
inline QString nameLabelObjectName(const QString &row)
{
    return objectName(QStringLiteral("label") + row);
}

inline QString valueLabelObjectName(const QString &row)
{
    return nameLabelObjectName(row) + QStringLiteral("Value");
}

// A page of the tabbed dialog, by tab name.
inline QString pageObjectName(const QString &tabName)
{
    return objectName(tabName + QStringLiteral("Tab"));
}

// --- Results the host reads -----------------------------------------------------------------

// What came of the last press of Save in either dialog.
struct ExportResult
{
    enum class Status {
        None,          // Save was not pressed yet
        Cancelled,     // the file question was cancelled
        Written,       // every line reached path
        OpenFailed,    // path could not be opened (or is a FIFO, socket, folder)
        WriteFailed,   // a write or the final replace failed; an earlier file is as it was
        NothingToWrite // the dialog had nothing to write from (no configuration)
    };
    Status status = Status::None;
    QString path;   // the file the question was answered with
    QString reason; // the system's reason of a failure, as it gave it (not translated)

    bool written() const { return status == Status::Written; }
};

// Whether the configuration was read whole, and if not, where reading it stopped.
struct ConfigurationStatus
{
    enum class Problem {
        None,       // read whole
        Missing,    // there is no file at path
        NotAFile,   // a folder, a device node, or too large to be a configuration
        Unreadable, // it cannot be opened
        Malformed,  // not XML, empty, or cut short: line and column say where
    };
    Problem problem = Problem::None;
    QString path;    // the file the plug-in read, absolute
    qint64 line = 0; // 1-based; 0 when the problem has no position
    qint64 column = 0;
    QString detail; // the reader's or the system's own words (English)

    bool loaded() const { return problem == Problem::None; }

    // One line in English, for standard error: "cannot read PATH: line L, column C: DETAIL".
    QString describe() const
    {
        if (loaded())
            return QString();
        QString text = QStringLiteral("cannot read %1").arg(path);
        if (line > 0)
            text += QStringLiteral(": line %1, column %2").arg(line).arg(column);
        if (!detail.isEmpty())
            text += QStringLiteral(": ") + detail;
        return text;
    }
};

}

// The plug-in object answers this beside IUIPlugin (reach it with qobject_cast on the
// loader's instance): what the host needs beyond pressing Save and grabbing a page.
class IDiagnosticsWindow
{
public:
    virtual ~IDiagnosticsWindow() = default;
    // The outcome of the last Save, of the tabbed or the CDMA dialog.
    virtual DiagnosisContract::ExportResult lastExport() const = 0;
    // The configuration as the plug-in last read it.
    virtual DiagnosisContract::ConfigurationStatus configurationStatus() const = 0;
};

#define IDiagnosticsWindow_iid "org.diagnosisplugin.IDiagnosticsWindow"
Q_DECLARE_INTERFACE(IDiagnosticsWindow, IDiagnosticsWindow_iid)
