// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Device events waiting for the library's own thread, delivered in due order. Bounded: an event
// queued beyond the limit drops the one due first (the stalest), and the drops are counted.

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace Zemo {

class EventQueue
{
public:
    // deliver runs on the queue's thread, with no lock of the queue held.
    explicit EventQueue(std::function<void(int event)> deliver, std::size_t limit);
    ~EventQueue();

    EventQueue(const EventQueue &) = delete;
    EventQueue &operator=(const EventQueue &) = delete;

    // Delivers the event after delayMs; starts the thread on first use. An event of the modem
    // (from its profile or its source) goes when the modem is replaced (dropModemEvents()).
    void post(int event, int delayMs, bool ofModem);
    void dropModemEvents();
    // Drops every event not delivered yet and joins the thread. On the thread itself (from a
    // callback) it only drops: the thread cannot join itself, it just finds no work.
    void stop();
    // Blocks until every queued event has been delivered; at once on the queue's own thread,
    // where the queue cannot drain while it waits.
    void waitUntilDelivered();
    quint64 droppedCount() const;
    void resetDroppedCount();

private:
    using Clock = std::chrono::steady_clock;
    struct Queued
    {
        Clock::time_point due;
        quint64 sequence;
        int event;
        bool ofModem;
        bool operator<(const Queued &other) const
        {
            return due != other.due ? due < other.due : sequence < other.sequence;
        }
    };
    void run();

    const std::function<void(int)> m_deliver;
    const std::size_t m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::multiset<Queued> m_queue;
    quint64 m_dropped = 0;
    quint64 m_nextSequence = 0;
    bool m_delivering = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace Zemo
