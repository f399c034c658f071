// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QTime>

class QAbstractButton;
class QWidget;

// The diagnostics window's Refresh as the host follows it: it hears each read the button
// makes, after the plug-in has filled the page, and presses the button itself when the modem
// comes back while the window is open, so that the page does not stay "Unknown".
class DiagnosticsRefresh : public QObject
{
    Q_OBJECT
public:
    // Follows the Refresh button of a diagnostics window just shown (the tabbed one or the
    // CDMA one); a window without one is not followed.
    void follow(QWidget *window);
    // Whether a window followed is still open.
    bool following() const;
    // Reads the open window's current page again, as its Refresh button does; false when no
    // window is open.
    bool refresh();

signals:
    // The window has read the modem again.
    void read(const QTime &time);

private:
    QPointer<QAbstractButton> m_button;
};
