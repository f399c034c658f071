// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "HostCoreExport.h"

#include <QDialog>
#include <QPointer>

class QVBoxLayout;

enum enWidgetType {
    WidgetTypePlain = 0,
    WidgetTypeDialog = 1,
};

// The host's dialog frame: a QDialog around one main widget.
class HOSTCORE_EXPORT ExtendDialog : public QDialog
{
    Q_OBJECT
public:
    ExtendDialog(QWidget *parent, Qt::WindowFlags flags, enWidgetType type);
    ~ExtendDialog() override;

    // The widget becomes the frame's content (re-parented to the frame).
    void AddMainWidget(QWidget *widget);
    QWidget *mainWidget() const;

    void setWindowTitle(const QString &title);
    // Resizes the frame so that content of the given size fits.
    void changeSize(QSize contentSize);

    enWidgetType widgetType() const;

    void done(int result) override;

signals:
    // Emitted exactly once each time the frame closes, however it was closed.
    void dlgCloseEvent();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void notifyClosed();

    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_mainWidget;
    enWidgetType m_type;
    bool m_closeNotified = false;
};
