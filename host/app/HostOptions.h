// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// Exit codes of diagnosis-host.
namespace HostExit {
constexpr int Ok = 0;
constexpr int Failed = 1;
constexpr int Usage = 2;
constexpr int NoSuchPage = 3;
}

// The command line of diagnosis-host.
struct HostOptions
{
    QString modem = QStringLiteral("wcdma");
    QString baseDir; // empty: the tree the executable belongs to
    QString lang;    // empty: from the locale
    bool rtl = false;
    bool trace = false; // the trace on standard error, not in the log file
    QString exportFile;
    QString screenshotFile;
    QString recordFile;
    int tab = 0;
    int readyTimeoutMs = 20000; // how long headless modes wait for a live modem's first state
    int closeAfterMs = -1;      // test aid; negative: the window stays until the user closes it
    QString signalLogFile;      // "-": standard output
    QString signalPngFile;
    bool signalView = false; // open the signal window at start-up
    int signalDurationS = 0;
    int signalIntervalMs = 1000;

    bool headless() const
    {
        return !exportFile.isEmpty() || !screenshotFile.isEmpty() || !recordFile.isEmpty() || signalLog();
    }
    // --record alone: write the profile and exit without opening the diagnostics window.
    bool recordOnly() const
    {
        return !recordFile.isEmpty() && exportFile.isEmpty() && screenshotFile.isEmpty() && !signalLog();
    }
    // --signal-log, --signal-png: sample the signal into a file, with no host window.
    bool signalLog() const { return !signalLogFile.isEmpty() || !signalPngFile.isEmpty(); }
    // A headless run whose windows nobody sees, not even in a picture.
    bool drawsNothing() const { return headless() && screenshotFile.isEmpty() && signalPngFile.isEmpty(); }
};

struct ParsedCommandLine
{
    enum Outcome { Run, ShowHelp, ShowVersion, Error };
    Outcome outcome = Run;
    HostOptions options;
    QString error; // for Error
    QString text;  // help or version text
};

ParsedCommandLine parseCommandLine(const QStringList &arguments);

// Whether the arguments ask for a mode that needs no display. Looked at before the
// application object exists, to choose the platform.
bool wantsHeadlessRun(const QStringList &arguments);
// Whether they ask for a picture (--screenshot, --signal-png), which needs fonts drawn.
bool wantsPicture(const QStringList &arguments);
// Whether they ask only for a text (--help, --version), which reads no modem.
bool wantsOnlyText(const QStringList &arguments);

// The --modem text as the parser will take it (the last one given), or empty. Looked at before
// the application object exists, to start loading a live source's module.
QString modemNamedIn(const QStringList &arguments);
