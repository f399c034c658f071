// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DialogShell.h"

#include "ExportTextFile.h"

#include <CommonUtils.h>
#include <ExtendDialog.h>
#include <SaveQuestion.h>

#include <QDir>
#include <QShortcut>
#include <QTabWidget>

namespace DialogShell {

// Creates, shows and lets go of the window behind a diagnostics dialog, and asks where an export
// goes. A frame from newFrame() is filled through main, then passed to showFrame(). Because an
// older frame may still send signals, isFromFrame() and forgetClosedFrame() compare the sender
// with the current one.
Frame newFrame(QWidget *parent)
{
    auto *dialog = new ExtendDialog(parent, Qt::WindowCloseButtonHint, WidgetTypeDialog);
    auto *main = new QWidget(dialog);
    dialog->AddMainWidget(main);
    return {dialog, main};
}

bool isFromFrame(const QObject *sender, const QWidget *frame)
{
    if (!sender)
        return true;
    for (const QObject *object = sender; object; object = object->parent()) {
        if (object == frame)
            return true;
    }
    return false;
}

void addPageShortcuts(ExtendDialog *frame, QTabWidget *tabs)
{
    if (!frame || !tabs)
        return;
    const auto turn = [tabs](int step) {
        const int count = tabs->count();
        // Adding count keeps the sum from going negative: with 3 pages at index 0, a step of -1
        // gives (0 - 1 + 3) % 3 = 2. The guard also keeps an empty tab widget from dividing by
        // zero.
        if (count > 1)
            tabs->setCurrentIndex((tabs->currentIndex() + step + count) % count);
    };
    const struct
    {
        QKeySequence keys;
        int step;
    } shortcuts[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                     {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                     {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                     {QKeySequence(Qt::CTRL | Qt::Key_Backtab), -1},
                     {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
    for (const auto &shortcut : shortcuts) {
        auto *keys = new QShortcut(shortcut.keys, frame);
        keys->setContext(Qt::WindowShortcut);
        const int step = shortcut.step;
        QObject::connect(keys, &QShortcut::activated, tabs, [turn, step] { turn(step); });
    }
}

void showFrame(ExtendDialog *frame, const QString &title)
{
    // Qt applies a modality change only when a window is shown, so this comes before show().
    frame->setWindowModality(Qt::WindowModal);
    frame->setWindowTitle(title);
    frame->show();
    CommonUtils::MoveCentre(frame);
    frame->setAttribute(Qt::WA_DeleteOnClose);
}

void forgetClosedFrame(const QObject *sender, QPointer<ExtendDialog> &frame)
{
    if (sender && sender != frame.data())
        return;
    if (frame) {
        // Deferred, since the call may come from a signal of the frame itself. The pointer would
        // clear only on destruction, so it is reset at once.
        frame->deleteLater();
        frame = nullptr;
    }
}

QString askExportFileName(QWidget *parent)
{
    // A new press of Save: no earlier export's outcome may pass for this one's.
    ExportRecord::set(DiagnosisContract::ExportResult::Status::None, QString());
    const QString startPath = QDir::homePath() + QStringLiteral("/*.txt");
    const QString filter = QStringLiteral("Text Files (*.txt)");
    // A headless host answers the question itself: no dialog is built, none is shown.
    const QString fileName = SaveQuestion::ask(parent, startPath, filter);
    // Only a null name counts as cancelled; an empty name that is not null leaves the status at
    // None.
    if (fileName.isNull())
        ExportRecord::set(DiagnosisContract::ExportResult::Status::Cancelled, QString());
    return fileName;
}

}
