// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DiagnosticsTrace.h"

#include <QDateTime>
#include <QTime>

#include <cstring>

namespace DiagTrace {

QByteArray timeStamp()
{
    // Local time re-reads the time zone (a stat of the zone file) at every call, and there are
    // several trace lines per device call: the "hh:mm:ss:" part is worked out once a second.
    // The cache is plain data: a thread_local with a destructor registers a thread-exit
    // handler that keeps the library mapped after the host unloads it.
    thread_local qint64 cachedSecond = -1;
    thread_local char cachedPrefix[16] = {};
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = now / 1000;
    if (second != cachedSecond) {
        const QByteArray prefix =
            QDateTime::fromMSecsSinceEpoch(second * 1000).time().toString(QStringLiteral("hh:mm:ss:")).toLocal8Bit();
        qstrncpy(cachedPrefix, prefix.constData(), sizeof cachedPrefix);
        cachedSecond = second;
    }
    return QByteArray(cachedPrefix) + QByteArray::number(now % 1000).rightJustified(3, '0');
}

QByteArray sourcePath(const char *file)
{
    const char *name = std::strrchr(file, '/');
    return QByteArray("../../src/DiagnosisPlugin/") + (name ? name + 1 : file);
}

}
