// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SignalHistory.h"
#include "SignalReader.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QIODevice;

// The headless signal log: a header row, then one row per interval for the duration, each
// row flushed as it is written, so a run that is killed keeps every row it wrote.
class SignalLogger : public QObject
{
    Q_OBJECT
public:
    // output: open for writing, owned by the caller, outliving the logger.
    SignalLogger(QIODevice *output, int intervalMs, qint64 durationMs);

    // Writes the header and the first row at once, the others on the event loop.
    void start();

    qint64 rowsWritten() const { return m_rows; }

signals:
    // Once: after the last row (error empty), or when a write failed (the device's reason).
    void finished(const QString &error);

private:
    void sampleOnce();
    bool write(const QByteArray &data);
    void scheduleNext();

    QIODevice *m_output;
    int m_intervalMs;
    qint64 m_rowsWanted;
    qint64 m_rows = 0;
    bool m_done = false;
    SignalReader m_reader;
    // The change column needs the sample before only: memory stays flat however long the run.
    SignalHistory m_history{0};
    QElapsedTimer m_clock;
    QTimer m_timer;
};
