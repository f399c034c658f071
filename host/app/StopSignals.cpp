// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StopSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace {

const int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> caught{0};
int wakeFds[2] = {-1, -1};

void onSignal(int signal)
{
    // Only what is safe in a handler: note it, wake the event loop.
    caught.store(signal);
    const char byte = 1;
    if (wakeFds[0] >= 0)
        (void)!::write(wakeFds[0], &byte, 1);
}

} // namespace

StopSignals::StopSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeFds) != 0)
        return;
    m_notifier = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [] {
        char bytes[16];
        while (::read(wakeFds[1], bytes, sizeof bytes) > 0) {
        }
        // Every event loop, nested ones too (a message box): the host then lets go in order.
        QCoreApplication::exit(1);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // The handler is used once: a second signal ends the process at once.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int signal : stopSignals) {
        // A signal the caller ignores (nohup) stays ignored.
        struct sigaction previous = {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

StopSignals::~StopSignals()
{
    for (int signal : stopSignals) {
        struct sigaction current = {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == onSignal)
            std::signal(signal, SIG_DFL);
    }
    delete m_notifier;
    m_notifier = nullptr;
    for (int &fd : wakeFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

int StopSignals::received()
{
    return caught.load();
}

void StopSignals::endAsReceived()
{
    const int signal = caught.load();
    if (signal == 0)
        return;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
