// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A headless run that draws no picture (an export, a record) still shows its windows, as the
// plug-in and its save question expect, but nobody sees them: installed on the application,
// this keeps every window off the screen. Shown, visible and modal as asked, such a window is
// never exposed, so nothing is painted (painting the diagnostics window and its message box was
// a third of an export's work).

#include <QObject>

class OffScreenWindows : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
