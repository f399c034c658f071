// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Measure.h"

#include <algorithm>

// Collects the samples of the benchmark's steps and condenses them to medians. Samples are grouped
// by step name in the order the steps first appeared, and the figures are worked out afresh from
// the stored samples at each request. The median sorts its own copy, gives 0 for no values and
// averages the middle two of an even count: 4, 1, 3, 2 gives 2.5.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void StepTable::add(const QString &step, const Sample &sample)
{
    for (auto &row : m_rows) {
        if (row.first == step) {
            row.second.push_back(sample);
            return;
        }
    }
    m_rows.push_back({step, {sample}});
}

std::vector<StepTable::Figure> StepTable::figures() const
{
    std::vector<Figure> result;
    for (const auto &row : m_rows) {
        std::vector<double> ms, inCall, floor, ratio, calls;
        Figure figure;
        figure.step = row.first;
        for (const Sample &sample : row.second) {
            ms.push_back(sample.ms);
            inCall.push_back(sample.inCallMs);
            floor.push_back(sample.floorMs);
            // A floor of 0 cannot be divided by, so such a run is left out; if no run remains, the
            // median ratio is 0.
            if (sample.floorMs > 0)
                ratio.push_back(sample.ms / sample.floorMs);
            calls.push_back(double(sample.calls));
            // A negative log count means there was no log to compare with, which is not a
            // disagreement.
            if (sample.loggedCalls >= 0 && sample.loggedCalls != sample.calls)
                figure.logDisagrees = true;
        }
        figure.runs = int(row.second.size());
        figure.medianMs = median(ms);
        figure.medianInCallMs = median(inCall);
        figure.medianFloorMs = median(floor);
        figure.medianRatio = median(ratio);
        // The cast drops a half: runs with 3 and 4 calls show 3, and callsVary tells that they
        // differed.
        figure.calls = long(median(calls));
        // Dereferencing is valid because add() creates a row together with its first sample, so no
        // row is empty.
        figure.callsVary = *std::min_element(calls.begin(), calls.end())
                           != *std::max_element(calls.begin(), calls.end());
        result.push_back(figure);
    }
    return result;
}

StepTable::Figure StepTable::figure(const QString &step) const
{
    for (const Figure &figure : figures()) {
        if (figure.step == step)
            return figure;
    }
    return {};
}

std::vector<Sample> StepTable::samples(const QString &step) const
{
    for (const auto &row : m_rows) {
        if (row.first == step)
            return row.second;
    }
    return {};
}
