// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeviceEvents.h"

#include <QStringList>

#include <algorithm>
#include <mutex>

namespace DeviceEvents {

namespace {
// Keeps one process-wide list of event codes, filled by record() and shared by all callers until
// clear(). The mutex guards every access, and readers work on a copy from recorded(), so the lock
// is not held while they search or format.
std::mutex eventsMutex;
std::vector<int> events;
}

bool record(int event, void *)
{
    std::lock_guard<std::mutex> lock(eventsMutex);
    events.push_back(event);
    return true;
}

std::vector<int> recorded()
{
    std::lock_guard<std::mutex> lock(eventsMutex);
    return events;
}

QString recordedText()
{
    QStringList codes;
    for (int event : recorded())
        codes.append(QString::number(event));
    return codes.join(QLatin1Char(' '));
}

bool wasRecorded(int event)
{
    // One copy, because both iterators must come from the same vector.
    const std::vector<int> all = recorded();
    return std::find(all.begin(), all.end(), event) != all.end();
}

void clear()
{
    std::lock_guard<std::mutex> lock(eventsMutex);
    events.clear();
}

}
