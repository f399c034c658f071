// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "CallCounter.h"
#include "SimulatorControl.h"

#include <ZemoSdk.h>

#include <QElapsedTimer>
#include <QString>

#include <vector>

// One run of one step.
struct Sample
{
    double ms = 0;         // wall time of the step
    long calls = 0;        // device calls the step made (counted at the C API)
    double inCallMs = 0;   // of the wall time, spent inside the device library
    double floorMs = 0;    // the same number of device calls, timed right after the step
    long loggedCalls = -1; // the simulated library's own log of the step, when it is that library
};

// Runs the step, then its floor: as many calls of the cheapest device query as the step made,
// so that each step is set against what the device cost in the same moment.
template <typename Step>
Sample measure(Step step)
{
    const bool logged = haveSimulatorControl();
    if (logged)
        ZemoSim::clearCalls();
    const CallCounter::Snapshot before = CallCounter::now();
    QElapsedTimer timer;
    timer.start();
    step();
    const qint64 stepNs = timer.nsecsElapsed();
    const CallCounter::Snapshot after = CallCounter::now();

    Sample sample;
    sample.ms = double(stepNs) / 1e6;
    sample.calls = after.calls - before.calls;
    sample.inCallMs = double(after.inCallNs - before.inCallNs) / 1e6;
    if (logged)
        sample.loggedCalls = ZemoSim::calls().size();

    timer.restart();
    for (long i = 0; i < sample.calls; ++i) {
        int status = 0;
        ZEMO_DevSrv_GetDevStatus(&status);
    }
    sample.floorMs = double(timer.nsecsElapsed()) / 1e6;
    return sample;
}

double median(std::vector<double> values);

// The samples of the steps, in the order the steps first ran, and their medians.
class StepTable
{
public:
    void add(const QString &step, const Sample &sample);

    struct Figure
    {
        QString step;
        int runs = 0;
        double medianMs = 0;
        double medianInCallMs = 0;
        double medianFloorMs = 0;
        double medianRatio = 0; // of the runs' wall time / floor
        long calls = 0;
        bool callsVary = false;
        bool logDisagrees = false; // the library's log counted other calls than the C API
    };
    std::vector<Figure> figures() const;
    Figure figure(const QString &step) const;
    // The step's samples in the order they were taken (none for an unknown step).
    std::vector<Sample> samples(const QString &step) const;

private:
    std::vector<std::pair<QString, std::vector<Sample>>> m_rows;
};
