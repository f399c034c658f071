#include "DiagnosticsTrace.h"

#include <QDateTime>
#include <QTime>

#include <cstring>

namespace DiagTrace {

QByteArray timeStamp()
{
    // Local time re-reads the time zone (a stat of the zone file) at every call, and there are
    // several trace lines per device call: the "hh:mm:ss:" part is worked out once a second.
    thread_local qint64 cachedSecond = -1;
    thread_local QByteArray cachedPrefix;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = now / 1000;
    if (second != cachedSecond) {
        cachedPrefix = QDateTime::fromMSecsSinceEpoch(second * 1000).time()
                           .toString(QStringLiteral("hh:mm:ss:")).toLocal8Bit();
        cachedSecond = second;
    }
    return cachedPrefix + QByteArray::number(now % 1000).rightJustified(3, '0');
}

QByteArray sourcePath(const char *file)
{
    const char *name = std::strrchr(file, '/');
    return QByteArray("../../src/DiagnosisPlugin/") + (name ? name + 1 : file);
}

}
