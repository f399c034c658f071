// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The demo host as a whole process, headless: --export FILE (the window, its Save button, the
// file dialog answered, the overwrite question answered, the file written) against --help
// (the same program starting and exiting), run alternately.
struct WholeProcessFigures
{
    int runs = 0;
    double helpMedianMs = 0;
    double exportMedianMs = 0;
    QString error; // empty when every run exited with 0
    // Where an export's time goes, from the plug-in's trace (ms, medians of runs of their own
    // with the trace on): start to Init, Init to Save pressed, the file dialog (Save pressed to
    // saveToFile), saveToFile until its file is written, and from then to the exit.
    double startToInitMs = 0;
    double initToSaveMs = 0;
    double fileDialogMs = 0;
    double writeMs = 0;
    double writtenToExitMs = 0;
};

WholeProcessFigures timeWholeProcess(const QString &hostProgram, int runs);
