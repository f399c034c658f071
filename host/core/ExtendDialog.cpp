// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ExtendDialog.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
const int frameMargin = 4;
}

ExtendDialog::ExtendDialog(QWidget *parent, Qt::WindowFlags flags, enWidgetType type)
    : QDialog(parent, flags | Qt::WindowCloseButtonHint)
    , m_layout(new QVBoxLayout(this))
    , m_type(type)
{
    m_layout->setContentsMargins(frameMargin, frameMargin, frameMargin, frameMargin);
    m_layout->setSpacing(0);
}

// Destruction is not a close: no dlgCloseEvent() from here (QDialog's destructor only hides).
ExtendDialog::~ExtendDialog() = default;

void ExtendDialog::AddMainWidget(QWidget *widget)
{
    if (!widget || widget == m_mainWidget)
        return;
    if (m_mainWidget) {
        // The previous content stays a child of the frame (deleted with it), out of sight.
        m_layout->removeWidget(m_mainWidget);
        m_mainWidget->hide();
    }
    widget->setParent(this);
    m_layout->addWidget(widget);
    m_mainWidget = widget;
    if (isVisible())
        widget->show();
}

QWidget *ExtendDialog::mainWidget() const
{
    return m_mainWidget;
}

void ExtendDialog::setWindowTitle(const QString &title)
{
    QDialog::setWindowTitle(title);
}

void ExtendDialog::changeSize(QSize contentSize)
{
    if (!contentSize.isValid()) {
        adjustSize();
        return;
    }
    const QMargins margins = m_layout->contentsMargins();
    resize(contentSize + QSize(margins.left() + margins.right(), margins.top() + margins.bottom()));
}

enWidgetType ExtendDialog::widgetType() const
{
    return m_type;
}

void ExtendDialog::done(int result)
{
    // Every way of closing a dialog ends here (reject(), accept(), close() through closeEvent).
    QPointer<ExtendDialog> self(this);
    QDialog::done(result);
    if (self)
        notifyClosed();
}

void ExtendDialog::closeEvent(QCloseEvent *event)
{
    QPointer<ExtendDialog> self(this);
    QDialog::closeEvent(event);
    // A frame that was not visible closes without passing through done().
    if (self && event->isAccepted())
        notifyClosed();
}

void ExtendDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        m_closeNotified = false;
    QDialog::showEvent(event);
}

void ExtendDialog::notifyClosed()
{
    if (m_closeNotified)
        return;
    m_closeNotified = true;
    emit dlgCloseEvent();
}
