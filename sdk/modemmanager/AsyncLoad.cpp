// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AsyncLoad.h"

namespace Mm {

// Alive while the load still wants the latest call's result.
struct AsyncLoad::Token
{
    AsyncLoad *load;
};

struct AsyncLoad::Call
{
    std::shared_ptr<Token> token;
    PendingCalls *calls;
    Completion completion;
};

void AsyncLoad::cancel()
{
    if (m_token)
        m_token->load = nullptr;
    m_token.reset();
    m_running = false;
}

void AsyncLoad::startCall(const std::function<void(GAsyncReadyCallback, gpointer)> &begin, Completion completion)
{
    cancel();
    m_token = std::make_shared<Token>(Token{this});
    m_running = true;
    ++m_calls->m_count;
    auto *call = new Call{m_token, m_calls, std::move(completion)};
    begin(
        [](GObject *object, GAsyncResult *result, gpointer data) {
            std::unique_ptr<Call> call(static_cast<Call *>(data));
            --call->calls->m_count;
            AsyncLoad *load = call->token->load;
            // Only the latest call of a load still wanted sets it idle and sees its result.
            const bool wanted = load && load->m_token == call->token;
            if (wanted)
                load->m_running = false;
            call->completion(object, result, wanted);
        },
        call);
}

}
