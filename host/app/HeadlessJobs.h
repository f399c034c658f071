// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class IDiagnosticsWindow;
class QWidget;

// What a headless run did: exit code, the line for standard error on failure, and what goes
// to standard output.
struct JobResult
{
    int code = 0;
    QString error;
    QString output;
};

// The diagnostics window the plug-in opened on the host window (tabbed or CDMA), or null.
QWidget *findDiagnosticsWindow(QWidget *hostWindow);

// Presses the window's Save button and answers the plug-in's save question with fileName.
// Succeeds when the plug-in (diagnostics, the loader's instance) reports the file written.
// Fails with the configuration's own line when it did not load.
JobResult exportDiagnostics(QWidget *window, IDiagnosticsWindow *diagnostics, const QString &fileName);

// Makes page `tab` current (tabbed window only) and writes a PNG of the window.
JobResult screenshotDiagnostics(QWidget *window, const QString &fileName, int tab);

// Null when the modem gave at least one value of its own (identity, SIM, signal, network);
// otherwise the line that says an export or record of it would hold nothing. description
// names the modem.
QString nothingReadFrom(const QString &description);
