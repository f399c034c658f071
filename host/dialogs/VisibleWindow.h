// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <QWidget>

// The first visible window of the given class that the test accepts. Looked up among all
// windows: under offscreen a dialog is not always the active modal one.
template <typename Widget, typename Accept>
Widget *visibleWindow(Accept accept)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *widget = qobject_cast<Widget *>(window);
        if (widget && widget->isVisible() && accept(widget))
            return widget;
    }
    return nullptr;
}

template <typename Widget>
Widget *visibleWindow()
{
    return visibleWindow<Widget>([](Widget *) { return true; });
}
