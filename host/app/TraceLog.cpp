// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TraceLog.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace TraceLog {

namespace {

FILE *logFile = nullptr;
QString logPath;

const char folderName[] = "diagnosis-host";
const char fileName[] = "trace.log";

QString inFolder(const QString &base)
{
    return base + QLatin1Char('/') + QLatin1String(folderName) + QLatin1Char('/') + QLatin1String(fileName);
}

void writeMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray line = (qFormatLogMessage(type, context, message) + QLatin1Char('\n')).toLocal8Bit();
    // One call per line: lines from the source's thread and the GUI thread never interleave.
    std::fwrite(line.constData(), 1, size_t(line.size()), logFile);
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
    }
    if (type == QtFatalMsg)
        std::fflush(logFile);
}

// Opens path afresh, the previous log moved aside; the reason on failure.
QString openLog(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create %1").arg(folder);
    const QByteArray name = QFile::encodeName(path);
    const QByteArray old = QFile::encodeName(path + QStringLiteral(".old"));
    std::rename(name.constData(), old.constData());
    FILE *file = std::fopen(name.constData(), "we");
    if (!file)
        return QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    // Line-buffered: the log is complete up to the last line also when the host is killed.
    std::setvbuf(file, nullptr, _IOLBF, 0);
    logFile = file;
    logPath = path;
    return QString();
}

}

QString defaultPath()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return inFolder(base);
}

QString install()
{
    QString reason = openLog(defaultPath());
    if (!reason.isEmpty()) {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (cache.isEmpty() || !openLog(inFolder(cache)).isEmpty())
            return reason;
    }
    qInstallMessageHandler(writeMessage);
    return QString();
}

QString path()
{
    return logPath;
}

}
