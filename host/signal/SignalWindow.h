// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The signal view as the host sees it. The view draws with Qt Charts, which a host that never
// opens it should not load: it lives in a module of its own (SignalWindowModule.h), and the host
// knows it only through this interface.

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

class QWidget;

class SignalWindow
{
public:
    // Writes a whole file (path, bytes), the reason on failure or empty: the host's one writer.
    using Writer = std::function<QString(const QString &, const QByteArray &)>;

    virtual ~SignalWindow() = default;

    // The window itself; it owns this interface (deleting the widget ends both).
    virtual QWidget *widget() = 0;

    // The window spans offered, in minutes.
    static QVector<int> spansMinutes() { return {1, 5, 30}; }
    virtual void setSpanMinutes(int minutes) = 0;
    virtual void setSampleInterval(int ms) = 0;
    // One sample now (the timer's job; also for a view that is not shown).
    virtual void sampleNow() = 0;
    // The window as PNG through the writer; false with the reason in *error.
    virtual bool savePng(const QString &fileName, QString *error) = 0;
};

// The module's one export: a new view (a top-level window when parent is null). The version in
// the name changes with this interface.
#define DIAG_SIGNAL_WINDOW_ENTRY "diagnosis_signal_window_v1"
using SignalWindowEntry = SignalWindow *(*)(const SignalWindow::Writer &writer, QWidget *parent);
