// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HeadlessJobs.h"

#include "HostOptions.h"

#include <DialogShell.h>
#include <FileDialogAnswerer.h>
#include <SaveTarget.h>
#include <VisibleWindow.h>

#include <Change.h>
#include <CommonUtils.h>
#include <ExtendDialog.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

#include <sys/stat.h>


namespace {

const char *const saveButtonRoles[] = {"pushButtonSave", "pushButtonCdmaSave"};

JobResult failure(int code, const QString &error)
{
    JobResult result;
    result.code = code;
    result.error = error;
    return result;
}

QString pluginText(const char *key)
{
    return Change::tr(QLatin1String(key), QStringLiteral("DiagnosisPlugin"));
}

// A terminal or /dev/null takes an export in place.
bool isCharacterDevice(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// The system's reason the plug-in gave with its failure message, and what a user needs to
// know beyond it; the message text itself without a reason.
QString failureReason(const CommonUtils::Message &message, const QString &target)
{
    if (message.details.isEmpty())
        return oneLine(message.text);
    QString reason = oneLine(message.details);
    const QFileInfo folder(QFileInfo(target).absolutePath());
    if (!folder.exists())
        reason += QStringLiteral(" (there is no folder %1)").arg(QDir::toNativeSeparators(folder.filePath()));
    else if (!folder.isDir())
        reason += QStringLiteral(" (%1 is not a folder)").arg(QDir::toNativeSeparators(folder.filePath()));
    return reason;
}

}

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

JobResult exportDiagnostics(QWidget *window, const QString &fileName)
{
    QPushButton *save = nullptr;
    for (const char *role : saveButtonRoles) {
        if (!save)
            save = window->findChild<QPushButton *>(DialogShell::objectName(QLatin1String(role)));
    }
    const QString configPath = CommonUtils::GetPluginLibraryPath()
                               + QStringLiteral("/plugins/DiagnosisPlugin/DiagnosisConfig.xml");
    if (!save) {
        const QFileInfo config(configPath);
        const QString path = QDir::toNativeSeparators(configPath);
        if (!config.exists())
            return failure(
                HostExit::Failed,
                QStringLiteral("no configuration: there is no %1, so the diagnostics window has no Save button")
                    .arg(path));
        if (!config.isFile() || !config.isReadable())
            return failure(HostExit::Failed,
                           QStringLiteral("no configuration: %1 cannot be read, so the diagnostics window has no Save "
                                          "button")
                               .arg(path));
        return failure(
            HostExit::Failed,
            QStringLiteral("the diagnostics window has no Save button (SaveButton is not \"true\" in %1)").arg(path));
    }

    const QString target = QFileInfo(fileName).absoluteFilePath();
    if (QFileInfo(target).isDir())
        return failure(HostExit::Failed, QStringLiteral("cannot export to %1: it is a directory").arg(target));

    QList<CommonUtils::Message> messages;
    CommonUtils::SetMessageHandler([&messages](const CommonUtils::Message &message) { messages.append(message); });
    bool sawDialog = false;
    QString dialogError;
    {
        FileDialogAnswerer answerer(target);
        save->click();
        sawDialog = answerer.sawDialog();
        dialogError = answerer.error();
    }
    CommonUtils::SetMessageHandler({});

    JobResult result;
    QStringList said;
    for (const CommonUtils::Message &message : messages)
        said.append(oneLine(message.caption) + QStringLiteral(": ") + oneLine(message.text));
    if (!sawDialog)
        result.error = QStringLiteral("pressing Save opened no file dialog");
    else if (!dialogError.isEmpty())
        result.error = dialogError;
    else if (messages.isEmpty())
        result.error = QStringLiteral("the plug-in reported nothing; %1 was not written").arg(target);
    const auto lines = [](const QStringList &texts) {
        QString text;
        for (const QString &line : texts)
            text += line + QLatin1Char('\n');
        return text;
    };
    if (!result.error.isEmpty()) {
        result.output = lines(said);
        result.code = HostExit::Failed;
        return result;
    }

    // Told apart by their texts; without translations both are empty and the file decides.
    const CommonUtils::Message &last = messages.last();
    const bool successText = last.caption == pluginText("IDS_PROMPT_CAPTION")
                             && last.text == pluginText("IDS_EXPORTSUCCESS_PROMPT");
    const bool failureText = last.caption == pluginText("IDS_ERROR_CAPTION")
                             && last.text == pluginText("IDS_EXPORTFAILURE_PROMPT");
    if (failureText && !successText) {
        result.code = HostExit::Failed;
        result.error = QStringLiteral("export to %1 failed: %2").arg(target, failureReason(last, target));
    } else if (!QFileInfo(target).isFile() && !isCharacterDevice(target)) {
        result.code = HostExit::Failed;
        result.error =
            QStringLiteral("the plug-in reported \"%1\" but %2 is not a written file").arg(oneLine(last.text), target);
    } else {
        // The success line names the file, as the screenshot's does.
        said.last() = QStringLiteral("wrote %1: %2").arg(target, said.last());
    }
    result.output = lines(said);
    return result;
}

JobResult screenshotDiagnostics(QWidget *window, const QString &fileName, int tab)
{
    QString what = QStringLiteral("CDMA window");
    if (auto *tabs = window->findChild<QTabWidget *>(DialogShell::objectName(QStringLiteral("tabWidgetDiag")))) {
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
        return failure(HostExit::Failed, QStringLiteral("cannot write the screenshot %1").arg(fileName));
    SaveTarget target(fileName);
    if (!target.open(QIODevice::WriteOnly))
        return failure(HostExit::Failed,
                       QStringLiteral("cannot write the screenshot %1: %2").arg(fileName, target.errorString()));
    if (target.device()->write(png) != png.size()) {
        const QString reason = target.device()->errorString();
        target.cancel();
        return failure(HostExit::Failed, QStringLiteral("cannot write the screenshot %1: %2").arg(fileName, reason));
    }
    if (!target.commit())
        return failure(HostExit::Failed,
                       QStringLiteral("cannot write the screenshot %1: %2").arg(fileName, target.errorString()));
    JobResult result;
    result.output = QStringLiteral("wrote %1: %2\n").arg(fileName, what);
    return result;
}
