// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SignalSample.h"

#include <QVector>

#include <deque>
#include <optional>

// A sample with what changed since the one before it (see describeChange).
struct SignalEntry
{
    SignalSample sample;
    QString change;      // in English, as the log writes it
    QString shownChange; // in the history's words
};

struct SignalStats
{
    double min = 0;
    double average = 0;
    double max = 0;
};

// The samples of the last half hour, the longest window the view shows; or, for a reader that
// needs only the change since the sample before (the log), the newest sample alone.
class SignalHistory
{
public:
    static constexpr qint64 viewKeptMs = 30 * 60 * 1000;

    explicit SignalHistory(qint64 keptMs = viewKeptMs)
        : m_keptMs(keptMs)
    {}

    // Adds the newest sample and drops those older than keptMs before it; returns its entry.
    // The first sample marks no change: there is nothing before it to differ from.
    const SignalEntry &add(const SignalSample &sample);
    void clear() { m_entries.clear(); }
    // The words of shownChange for the samples added from now on.
    void setWords(const ChangeWords &words) { m_words = words; }

    const std::deque<SignalEntry> &entries() const { return m_entries; }
    const SignalEntry *latest() const { return m_entries.empty() ? nullptr : &m_entries.back(); }

    // Minimum, mean and maximum of the quantity's known values at or after `from`.
    std::optional<SignalStats> stats(Quantity quantity, const QDateTime &from) const;

private:
    qint64 m_keptMs;
    std::deque<SignalEntry> m_entries;
    ChangeWords m_words;
};
