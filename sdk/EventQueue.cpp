// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "EventQueue.h"

#include <algorithm>
#include <iterator>

namespace Zemo {

EventQueue::EventQueue(std::function<void(int)> deliver, std::size_t limit)
    : m_deliver(std::move(deliver))
    , m_limit(limit)
{}

EventQueue::~EventQueue()
{
    // Library unload: no thread may outlive the code it runs.
    stop();
}

void EventQueue::post(int event, int delayMs, bool ofModem)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_thread.joinable()) {
        m_stop = false;
        m_thread = std::thread(&EventQueue::run, this);
    }
    // Events pushed faster than the callbacks take them would otherwise pile up without end.
    // The one due first has waited longest; it goes.
    if (m_queue.size() >= m_limit) {
        m_queue.erase(m_queue.begin());
        ++m_dropped;
    }
    m_queue.insert({Clock::now() + std::chrono::milliseconds(std::max(delayMs, 0)), m_nextSequence++, event, ofModem});
    m_changed.notify_all();
}

void EventQueue::dropModemEvents()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_queue.begin(); it != m_queue.end();)
        it = it->ofModem ? m_queue.erase(it) : std::next(it);
    m_changed.notify_all();
}

void EventQueue::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (m_queue.empty()) {
            m_changed.wait(lock);
            continue;
        }
        const auto first = m_queue.begin();
        if (first->due > Clock::now()) {
            // A copy: wait_until reads the time again after waking, when the queue may have
            // been cleared.
            const auto due = first->due;
            m_changed.wait_until(lock, due);
            continue;
        }
        const int event = first->event;
        m_queue.erase(first);
        m_delivering = true;
        lock.unlock();
        m_deliver(event);
        lock.lock();
        m_delivering = false;
        m_changed.notify_all();
    }
}

void EventQueue::waitUntilDelivered()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_thread.get_id() == std::this_thread::get_id())
        return;
    m_changed.wait(lock, [this] { return !m_thread.joinable() || m_stop || (m_queue.empty() && !m_delivering); });
}

void EventQueue::stop()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.clear();
        if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id())
            return;
        m_stop = true;
        m_changed.notify_all();
        thread = std::move(m_thread);
    }
    thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = false;
    m_changed.notify_all();
}

quint64 EventQueue::droppedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

void EventQueue::resetDroppedCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dropped = 0;
}

} // namespace Zemo
