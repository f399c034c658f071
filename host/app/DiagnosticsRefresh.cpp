// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DiagnosticsRefresh.h"

#include <DiagnosisContract.h>

#include <QPushButton>
#include <QWidget>

// Holds on to one window's Refresh button, turning its clicks into read() with the current time
// and letting refresh() press it. Each follow() first lets go of the previous button, even when
// the new window is null or has no such button.
void DiagnosticsRefresh::follow(QWidget *window)
{
    if (m_button)
        disconnect(m_button, nullptr, this, nullptr);
    m_button = nullptr;
    if (!window)
        return;
    for (const char *role : {DiagnosisContract::Role::RefreshButton, DiagnosisContract::Role::CdmaRefreshButton}) {
        if (auto *button = window->findChild<QPushButton *>(DiagnosisContract::objectName(role))) {
            m_button = button;
            break;
        }
    }
    // Connected after the plug-in's own slot: this runs once the page is filled.
    if (m_button)
        connect(m_button, &QAbstractButton::clicked, this, [this] { emit read(QTime::currentTime()); });
}

bool DiagnosticsRefresh::following() const
{
    // The QPointer turns null when the button is destroyed, so a deleted window counts as not
    // followed.
    return m_button && m_button->window()->isVisible();
}

bool DiagnosticsRefresh::refresh()
{
    if (!following() || !m_button->isEnabled())
        return false;
    m_button->click();
    return true;
}
