// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtSource.h"

#include "AtPort.h"
#include "SourceModuleEntry.h"

#include <QCoreApplication>

namespace At {

// Runs an AT session on a thread of its own for the port the argument names. start() launches the
// thread, and run() builds the session on that thread's stack and publishes its address in
// m_session. setRegReport() stores a mode and posts a notice to the session, while stop() ends the
// loop and joins. m_mutex guards the session pointer and the stopping flag.
std::unique_ptr<ZemoSim::ProfileSource> createAtSource(const QString &argument, QString *error)
{
    if (argument.isEmpty() || argument == QLatin1String("unix:")) {
        *error = QStringLiteral("at: name the modem's AT port, as in at:/dev/ttyUSB2 or at:unix:/run/modem.sock");
        return nullptr;
    }
    return std::make_unique<AtSource>(argument);
}


AtSource::AtSource(const QString &target)
    : m_target(target)
    , m_thread(this)
{
    m_thread.setObjectName(QStringLiteral("AT port"));
}

AtSource::~AtSource()
{
    // run() uses the members through m_source, so the thread must be joined before they go.
    stop();
}

bool AtSource::start(ZemoSim::ProfileSink *sink, QString *error)
{
    if (!QCoreApplication::instance()) {
        *error = QStringLiteral("%1: needs a running Qt application").arg(description());
        return false;
    }
    m_sink = sink;
    m_thread.start();
    return true;
}

void AtSource::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    // QThread::quit() called before the loop runs makes exec() return at once, and needs no
    // event delivery: it also works while the application object is being destroyed.
    m_thread.quit();
    m_thread.wait();
}

void AtSource::setRegReport(bool packetSwitched, int mode)
{
    {
        std::lock_guard<std::mutex> lock(m_modes.mutex);
        (packetSwitched ? m_modes.ps : m_modes.cs) = mode;
    }
    // Held across the post, so that run() can't clear the pointer and destroy the session in
    // between.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_session)
        QMetaObject::invokeMethod(m_session, &AtSession::reportModesChanged, Qt::QueuedConnection);
}

QString AtSource::description() const
{
    // mid(5) drops "unix:", so "unix:/run/modem.sock" reads "AT socket /run/modem.sock".
    return AtPort::isSocket(m_target) ? QStringLiteral("AT socket %1").arg(m_target.mid(5))
                                      : QStringLiteral("AT port %1").arg(m_target);
}

void AtSource::Thread::run()
{
    AtSession session(m_source->m_target, m_source->m_sink, &m_source->m_modes);
    {
        std::lock_guard<std::mutex> lock(m_source->m_mutex);
        // A stop() that came first is seen here, before a session is published or started.
        if (m_source->m_stopping)
            return;
        m_source->m_session = &session;
    }
    session.start();
    exec();
    // Declared after the session, so released before it is destroyed: by then no caller can reach
    // it.
    std::lock_guard<std::mutex> lock(m_source->m_mutex);
    m_source->m_session = nullptr;
}

} // namespace At

ZEMO_DECLARE_SOURCE_MODULE("at", At::createAtSource)
