#include "DiagnosticsTrace.h"

#include <QTime>

#include <cstring>

namespace DiagTrace {

QByteArray timeStamp()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss:zzz")).toLocal8Bit();
}

QByteArray sourcePath(const char *file)
{
    const char *name = std::strrchr(file, '/');
    return QByteArray("../../src/DiagnosisPlugin/") + (name ? name + 1 : file);
}

}
