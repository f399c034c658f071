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
};

WholeProcessFigures timeWholeProcess(const QString &hostProgram, int runs);
