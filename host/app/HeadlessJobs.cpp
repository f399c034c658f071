// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HeadlessJobs.h"

#include "HostOptions.h"

#include <VisibleWindow.h>

#include <CommonUtils.h>
#include <OutputFile.h>
#include <DiagnosisContract.h>
#include <ExtendDialog.h>
#include <SaveQuestion.h>
#include <ZemoSdk.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

#include <cstring>


namespace {

using DiagnosisContract::ConfigurationStatus;
using DiagnosisContract::ExportResult;

// Runs the diagnostics window without a user: one job presses its Save button and reports what was
// exported, the other draws a page into a PNG file. Both work on a window that is already open,
// such as the one findDiagnosticsWindow returns, and hand back a JobResult with an exit code, text
// to print and an error. The export job checks the configuration, the button, the interface and
// the target in that order before it clicks, then judges the outcome by the plug-in's own record
// of its last export and not by the messages it showed.
const char *const saveButtonRoles[] = {DiagnosisContract::Role::SaveButton, DiagnosisContract::Role::CdmaSaveButton};

JobResult failure(int code, const QString &error)
{
    JobResult result;
    result.code = code;
    result.error = error;
    return result;
}

// The pair "\r\n" goes first so that it becomes one space: "a\r\nb" gives "a b". Replacing "\n"
// first would leave the "\r" behind.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// A path as one line shows it: a line break in a file name is written as \n (\r as \r), so
// that "wrote FILE:" and a failure stay one line each.
QString shownPath(QString path)
{
    path.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    path.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return path;
}

// The system's reason the plug-in gave with its failure, and what a user needs to know
// beyond it.
QString failureReason(const ExportResult &result, const QString &target)
{
    if (result.reason.isEmpty())
        return QStringLiteral("the plug-in gave no reason");
    QString reason = oneLine(result.reason);
    // The folder is the target without its file name: for /tmp/x/out.txt it is /tmp/x. The hint is
    // added only when that folder is absent or is something else; otherwise the plug-in's reason
    // stands alone.
    const QFileInfo folder(QFileInfo(target).absolutePath());
    if (!folder.exists())
        reason += QStringLiteral(" (there is no folder %1)").arg(QDir::toNativeSeparators(folder.filePath()));
    else if (!folder.isDir())
        reason += QStringLiteral(" (%1 is not a folder)").arg(QDir::toNativeSeparators(folder.filePath()));
    return reason;
}

// Why the window has no Save button, or cannot export what it shows: a configuration that
// did not load. Null when it loaded.
QString configurationFailure(const IDiagnosticsWindow *diagnostics, const QString &configPath)
{
    const QString path = QDir::toNativeSeparators(configPath);
    ConfigurationStatus status;
    if (diagnostics) {
        status = diagnostics->configurationStatus();
    } else {
        // A plug-in without the contract's interface: what the file system tells.
        const QFileInfo config(configPath);
        if (!config.exists())
            status.problem = ConfigurationStatus::Problem::Missing;
        else if (!config.isFile() || !config.isReadable())
            status.problem = ConfigurationStatus::Problem::Unreadable;
    }
    switch (status.problem) {
    case ConfigurationStatus::Problem::None:
        return QString();
    case ConfigurationStatus::Problem::Missing:
        return QStringLiteral("no configuration: there is no %1, so the diagnostics window has no Save button")
            .arg(path);
    case ConfigurationStatus::Problem::NotAFile:
    case ConfigurationStatus::Problem::Unreadable:
        return QStringLiteral("no configuration: %1 cannot be read, so the diagnostics window has no Save button")
            .arg(path);
    case ConfigurationStatus::Problem::Malformed:
        break;
    }
    // Only a malformed configuration gets here, and only from the plug-in's own status, since the
    // file system check above tells no more than missing or unreadable.
    return status.describe();
}

}

// Searches the host's dialogs from the end of the list and skips hidden ones, so a closed dialog
// that is not yet deleted is not taken for the open window. Without a host, or with no visible
// dialog under it, any visible ExtendDialog found by visibleWindow will do.
QWidget *findDiagnosticsWindow(QWidget *hostWindow)
{
    if (hostWindow) {
        const QList<ExtendDialog *> dialogs = hostWindow->findChildren<ExtendDialog *>();
        for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it) {
            if ((*it)->isVisible())
                return *it;
        }
    }
    return visibleWindow<ExtendDialog>();
}

JobResult exportDiagnostics(QWidget *window, IDiagnosticsWindow *diagnostics, const QString &fileName)
{
    const QString configPath = CommonUtils::GetPluginLibraryPath() + QLatin1Char('/')
                               + DiagnosisContract::configurationRelativePath();
    // A window built from a part of its configuration would export only that part.
    const QString configProblem = configurationFailure(diagnostics, configPath);
    if (!configProblem.isEmpty())
        return failure(HostExit::Failed, configProblem);

    QPushButton *save = nullptr;
    for (const char *role : saveButtonRoles) {
        if (!save)
            save = window->findChild<QPushButton *>(DiagnosisContract::objectName(role));
    }
    if (!save)
        return failure(HostExit::Failed,
                       QStringLiteral("the diagnostics window has no Save button (%1 is not \"%2\" in %3)")
                           .arg(QLatin1String(DiagnosisContract::SaveButtonSetting),
                                QLatin1String(DiagnosisContract::SettingOn), QDir::toNativeSeparators(configPath)));
    if (!diagnostics)
        return failure(HostExit::Failed, QStringLiteral("the diagnostics plug-in does not report its exports (no %1)")
                                             .arg(QLatin1String(IDiagnosticsWindow_iid)));

    const QString target = QFileInfo(fileName).absoluteFilePath();
    if (QFileInfo(target).isDir())
        return failure(HostExit::Failed,
                       QStringLiteral("cannot export to %1: it is a directory").arg(shownPath(target)));
    if (SaveQuestion::holdsWildcard(target))
        return failure(
            HostExit::Failed,
            QStringLiteral("cannot export to %1: a name holding * or ? is not a file name").arg(shownPath(target)));

    QList<CommonUtils::Message> messages;
    CommonUtils::SetMessageHandler([&messages](const CommonUtils::Message &message) { messages.append(message); });
    // The plug-in asks for the file name through the host's save question: answered here,
    // without a file dialog.
    bool asked = false;
    {
        // Taken away again at once: a later Save in a window must ask the user.
        const SaveQuestion::AnswerScope answered([&asked, &target](QWidget *, const QString &, const QString &) {
            asked = true;
            return target;
        });
        save->click();
    }
    CommonUtils::SetMessageHandler({});

    JobResult result;
    QStringList said;
    for (const CommonUtils::Message &message : messages)
        said.append(oneLine(message.caption) + QStringLiteral(": ") + oneLine(message.text));
    const auto lines = [](const QStringList &texts) {
        QString text;
        for (const QString &line : texts)
            text += line + QLatin1Char('\n');
        return text;
    };
    result.output = lines(said);
    const ExportResult exported = diagnostics->lastExport();
    if (!asked) {
        result.error = QStringLiteral("pressing Save asked for no file name");
    } else if (exported.path != target) {
        result.error = QStringLiteral("the plug-in reported nothing; %1 was not written").arg(target);
    } else {
        switch (exported.status) {
        case ExportResult::Status::Written:
            break;
        case ExportResult::Status::OpenFailed:
        case ExportResult::Status::WriteFailed:
            result.error =
                QStringLiteral("export to %1 failed: %2").arg(shownPath(target), failureReason(exported, target));
            break;
        case ExportResult::Status::NothingToWrite:
            result.error =
                QStringLiteral("export to %1 failed: the diagnostics window had nothing to write").arg(target);
            break;
        case ExportResult::Status::None:
        case ExportResult::Status::Cancelled:
            result.error = QStringLiteral("the plug-in reported nothing; %1 was not written").arg(target);
            break;
        }
    }
    if (!result.error.isEmpty()) {
        result.code = HostExit::Failed;
        return result;
    }
    // The success line names the file, as the screenshot's does.
    if (said.isEmpty())
        said.append(QStringLiteral("exported"));
    said.last() = QStringLiteral("wrote %1: %2").arg(shownPath(target), said.last());
    result.output = lines(said);
    return result;
}

JobResult screenshotDiagnostics(QWidget *window, const QString &fileName, int tab)
{
    QString what = QStringLiteral("CDMA window");
    if (auto *tabs =
            window->findChild<QTabWidget *>(DiagnosisContract::objectName(DiagnosisContract::Role::TabWidget))) {
        if (tab >= tabs->count())
            return failure(HostExit::NoSuchPage,
                           QStringLiteral("the diagnostics window has no page %1 (it has %2 pages, counted from 0)")
                               .arg(tab)
                               .arg(tabs->count()));
        tabs->setCurrentIndex(tab);
        what = QStringLiteral("page %1 of %2 (%3)").arg(tab).arg(tabs->count()).arg(tabs->tabText(tab));
    } else if (tab > 0) {
        return failure(HostExit::NoSuchPage,
                       QStringLiteral("the CDMA diagnostics window has only page 0, not page %1").arg(tab));
    }
    // Let the page's layout settle before it is drawn.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    // Encoded in memory first, then written by the same rule as the plug-in's export: a file is
    // replaced only once it is complete, a character device is written in place, a FIFO or
    // socket is refused. The encoder never sees a failing write (it would leave half its work
    // behind); the write is checked here.
    const QPixmap pixmap = window->grab();
    QByteArray png;
    QBuffer buffer(&png);
    if (pixmap.isNull() || !buffer.open(QIODevice::WriteOnly) || !pixmap.save(&buffer, "PNG"))
        return failure(HostExit::Failed, QStringLiteral("cannot write the screenshot %1").arg(shownPath(fileName)));
    const QString error = OutputFile::write(fileName, png);
    if (!error.isEmpty())
        return failure(HostExit::Failed,
                       QStringLiteral("cannot write the screenshot %1: %2").arg(shownPath(fileName), error));
    JobResult result;
    result.output = QStringLiteral("wrote %1: %2\n").arg(shownPath(fileName), what);
    return result;
}

QString nothingReadFrom(const QString &description)
{
    char text[256];
    const auto gives = [&text](ZEMO_RESULT (*read)(char *)) {
        std::memset(text, 0, sizeof text);
        return read(text) == 0 && text[0] != '\0';
    };
    if (gives(&ZEMO_DevSrv_GetImeiInfo) || gives(&ZEMO_DevSrv_GetCustomizeName) || gives(&ZEMO_DevSrv_GetDeviceName)
        || gives(&ZEMO_DevSrv_GetImsiInfo))
        return QString();
    ZEMO_FIRMWARE_INFO firmware;
    std::memset(&firmware, 0, sizeof firmware);
    if (ZEMO_DevSrv_GetFirmwareVersion(&firmware) == 0 && firmware.szFirmwareVersion[0] != '\0')
        return QString();
    ZEMO_RSSI_INFO rssi;
    std::memset(&rssi, 0, sizeof rssi);
    if (ZEMO_NetSrv_GetRowRSSI(&rssi) == 0)
        return QString();
    int mode = 0;
    ZEMO_PLMN_INFO plmn;
    std::memset(&plmn, 0, sizeof plmn);
    if (ZEMO_NetSrv_GetCurPlmn(&mode, &plmn) == 0)
        return QString();
    ZEMO_REG_STATE registration;
    std::memset(&registration, 0, sizeof registration);
    if (ZEMO_NetSrv_GetCSRegState(&registration) == 0 || ZEMO_NetSrv_GetPSRegState(&registration) == 0)
        return QString();
    int pin = 0;
    if (ZEMO_DevSrv_GetPinStatus(0, &pin, nullptr, nullptr, nullptr) == 0)
        return QString();
    return QStringLiteral("the modem (%1) answered, but no value could be read from it (no identity, SIM, signal or "
                          "network): nothing to write")
        .arg(description);
}
