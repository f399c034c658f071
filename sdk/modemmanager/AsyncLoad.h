// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// One kind of asynchronous libmm-glib call (listing the bearers, fetching the SIM, a set-up):
// only the result of the call started last counts, and only until the load is cancelled (the
// proxy it ran on was let go); an older or cancelled result is finished and freed unseen. Every
// call in flight is counted, so that the source can let them complete before it goes.

#include <gio/gio.h>

#include <functional>
#include <memory>

namespace Mm {

// The calls of one watcher still in flight.
class PendingCalls
{
public:
    int count() const { return m_count; }

private:
    friend class AsyncLoad;
    int m_count = 0;
};

// Frees a result that nobody wants.
inline void releaseResult(gboolean) {}
inline void releaseResult(GObject *object)
{
    if (object)
        g_object_unref(object);
}
inline void releaseResult(GList *objects)
{
    g_list_free_full(objects, g_object_unref);
}
template <typename T>
void releaseResult(T *object)
{
    releaseResult(G_OBJECT(object));
}

class AsyncLoad
{
public:
    explicit AsyncLoad(PendingCalls *calls)
        : m_calls(calls)
    {}
    ~AsyncLoad() { cancel(); }
    AsyncLoad(const AsyncLoad &) = delete;
    AsyncLoad &operator=(const AsyncLoad &) = delete;

    bool running() const { return m_running; }
    // Results of the calls in flight will be dropped.
    void cancel();

    // begin(callback, data) starts the call; finish is its _finish function; done(result,
    // error) gets the result (its owner from then on) and the error, if any.
    template <typename Source, typename Result, typename Done>
    void start(const std::function<void(GAsyncReadyCallback, gpointer)> &begin,
               Result (*finish)(Source *, GAsyncResult *, GError **), Done done)
    {
        startCall(begin, [finish, done = std::move(done)](GObject *object, GAsyncResult *result, bool wanted) {
            GError *error = nullptr;
            Result value = finish(reinterpret_cast<Source *>(object), result, &error);
            if (wanted)
                done(value, error);
            else
                releaseResult(value);
            g_clear_error(&error);
        });
    }

private:
    using Completion = std::function<void(GObject *, GAsyncResult *, bool wanted)>;
    struct Call;
    struct Token;

    void startCall(const std::function<void(GAsyncReadyCallback, gpointer)> &begin, Completion completion);

    PendingCalls *const m_calls;
    // Shared with the calls in flight, which outlive a cancel (and, through it, this load).
    std::shared_ptr<Token> m_token;
    bool m_running = false;
};

}
