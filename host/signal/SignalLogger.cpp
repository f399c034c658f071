// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalLogger.h"

#include "SignalCsv.h"

#include <QFileDevice>
#include <QIODevice>

#include <algorithm>

SignalLogger::SignalLogger(QIODevice *output, int intervalMs, qint64 durationMs)
    : m_output(output)
    , m_intervalMs(std::max(1, intervalMs))
    // Rows at 0, interval, 2 x interval, ... while inside the duration: one per interval.
    , m_rowsWanted(std::max<qint64>(1, (durationMs + m_intervalMs - 1) / m_intervalMs))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SignalLogger::sampleOnce);
}

void SignalLogger::start()
{
    m_clock.start();
    if (!write(SignalCsv::header()))
        return;
    sampleOnce();
}

bool SignalLogger::write(const QByteArray &data)
{
    if (m_done)
        return false;
    bool written = m_output->write(data) == data.size();
    if (written)
        if (auto *file = qobject_cast<QFileDevice *>(m_output))
            written = file->flush();
    if (!written) {
        m_done = true;
        m_timer.stop();
        emit finished(m_output->errorString());
    }
    return written;
}

void SignalLogger::sampleOnce()
{
    if (m_done)
        return;
    const SignalEntry &entry = m_history.add(m_reader.read(QDateTime::currentDateTimeUtc()));
    if (!write(SignalCsv::row(entry)))
        return;
    ++m_rows;
    if (m_rows >= m_rowsWanted) {
        m_done = true;
        emit finished(QString());
        return;
    }
    scheduleNext();
}

void SignalLogger::scheduleNext()
{
    // Against the start, not the last row: a late row does not push the later ones back.
    const qint64 due = m_rows * m_intervalMs;
    m_timer.start(int(std::max<qint64>(0, due - m_clock.elapsed())));
}
