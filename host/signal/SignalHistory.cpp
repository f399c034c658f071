// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalHistory.h"

#include <algorithm>

// Keeps samples in time order and marks what changed between neighbours. add compares the new
// sample with the last stored one, so it must do so before the push; then it trims from the front.
// stats walks back from the newest sample. Both loops end at the first entry beyond their limit,
// which holds only while samples arrive in time order.
const SignalEntry &SignalHistory::add(const SignalSample &sample)
{
    SignalEntry entry{sample, QString(), QString()};
    if (!m_entries.empty()) {
        entry.change = describeChange(m_entries.back().sample, sample);
        entry.shownChange = describeChange(m_entries.back().sample, sample, m_words);
    }
    m_entries.push_back(entry);
    const QDateTime oldest = sample.time.addMSecs(-m_keptMs);
    // With m_keptMs 0 the older entries go; the newest stays for the next comparison.
    while (m_entries.size() > 1 && m_entries.front().sample.time < oldest)
        m_entries.pop_front();
    return m_entries.back();
}

std::optional<SignalStats> SignalHistory::stats(Quantity quantity, const QDateTime &from) const
{
    SignalStats stats;
    double sum = 0;
    int count = 0;
    for (auto it = m_entries.rbegin(); it != m_entries.rend() && it->sample.time >= from; ++it) {
        const std::optional<double> value = it->sample.value(quantity);
        if (!value)
            continue;
        stats.min = count ? std::min(stats.min, *value) : *value;
        stats.max = count ? std::max(stats.max, *value) : *value;
        sum += *value;
        ++count;
    }
    if (!count)
        return std::nullopt;
    stats.average = sum / count;
    return stats;
}
