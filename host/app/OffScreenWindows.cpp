// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "OffScreenWindows.h"

#include <QEvent>
#include <QWidget>

bool OffScreenWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow())
        return false;
    switch (event->type()) {
    case QEvent::Show:
        // Heard before the window is put on the screen: it stays off it.
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        return false;
    case QEvent::UpdateRequest:
        // Off the screen a window would still paint itself into its backing store.
        return widget->testAttribute(Qt::WA_DontShowOnScreen);
    default:
        return false;
    }
}
