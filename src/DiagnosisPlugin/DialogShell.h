// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <DiagnosisContract.h>

#include <QPointer>
#include <QString>

class ExtendDialog;
class QObject;
class QTabWidget;
class QWidget;

// What the tabbed and the CDMA dialog have in common: the frame's show and close handling and
// the Save prompt. The object names their widgets are found by are the contract's.
namespace DialogShell {

using DiagnosisContract::nameLabelObjectName;
using DiagnosisContract::objectName;
using DiagnosisContract::pageObjectName;
using DiagnosisContract::valueLabelObjectName;

// A new frame for a diagnostics dialog, with its close button only, and the widget that holds
// the dialog's contents.
struct Frame
{
    ExtendDialog *dialog;
    QWidget *main;
};
Frame newFrame(QWidget *parent);

// Whether a slot's sender belongs to the frame: the frame itself or one of its widgets. A
// direct call (no sender) counts as the current frame's. A frame of an earlier build that is
// still open must not act on the current one.
bool isFromFrame(const QObject *sender, const QWidget *frame);

// Ctrl+Tab / Ctrl+PgDown to the next page and Ctrl+Shift+Tab / Ctrl+PgUp to the previous one,
// wrapping around, wherever the focus is in the frame (Escape closes it as any dialog).
void addPageShortcuts(ExtendDialog *frame, QTabWidget *tabs);

// Window-modal on the host's window, titled, shown, centred, deleted once it is closed.
void showFrame(ExtendDialog *frame, const QString &title);

// The frame's close: schedules the current frame's deletion and forgets it; the close of an
// earlier frame (which deletes itself) leaves the current one alone.
void forgetClosedFrame(const QObject *sender, QPointer<ExtendDialog> &frame);

// The Save prompt, starting in the home folder; a null name when the user cancelled.
QString askExportFileName(QWidget *parent);

}
