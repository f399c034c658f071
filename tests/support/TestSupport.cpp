// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestSupport.h"

#include <CommonUtils.h>

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QtGlobal>

// Gives a test its own plug-in base directory and captures Qt's messages for inspection. The
// directory is set as a process-wide path here and the former path is put back by the destructor,
// so nested objects have to end in reverse order. TraceCapture objects share one list and one
// handler behind a mutex, and logicTraceCount examines the lines they return.
TempBaseDir::TempBaseDir()
    : m_previousPath(CommonUtils::GetPluginLibraryPath())
{
    QDir(m_dir.path()).mkpath(QStringLiteral("plugins/DiagnosisPlugin"));
    CommonUtils::SetPluginLibraryPath(m_dir.path());
}

TempBaseDir::~TempBaseDir()
{
    CommonUtils::SetPluginLibraryPath(m_previousPath);
}

bool TempBaseDir::isValid() const
{
    return m_dir.isValid();
}

QString TempBaseDir::path() const
{
    return m_dir.path();
}

QString TempBaseDir::configPath() const
{
    return m_dir.path() + QStringLiteral("/plugins/DiagnosisPlugin/DiagnosisConfig.xml");
}

QString TempBaseDir::writeConfig(const QByteArray &xml)
{
    QFile file(configPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(xml);
    return configPath();
}

bool TempBaseDir::copyConfig(const QString &sourcePath)
{
    // QFile::copy does not replace an existing file, so a configuration written earlier is removed
    // first.
    QFile::remove(configPath());
    return QFile::copy(sourcePath, configPath());
}

void TempBaseDir::writeSettings(const QByteArray &ini)
{
    QFile file(m_dir.path() + QStringLiteral("/settings.ini"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(ini);
}

namespace {
// Messages can come from any thread, so the list is touched only under this mutex.
QMutex captureMutex;
QStringList capturedLines;
QtMessageHandler previousHandler = nullptr;
int captureDepth = 0;

void captureHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        abort();
    QMutexLocker lock(&captureMutex);
    capturedLines.append(message);
}
}

TraceCapture::TraceCapture()
{
    QMutexLocker lock(&captureMutex);
    // The list is shared, so a nested capture also discards what the outer one has collected.
    capturedLines.clear();
    // Only the outermost capture installs the handler. A nested one would otherwise save
    // captureHandler as the previous handler, and the real one would never come back.
    if (captureDepth++ == 0)
        previousHandler = qInstallMessageHandler(captureHandler);
}

TraceCapture::~TraceCapture()
{
    QMutexLocker lock(&captureMutex);
    if (--captureDepth == 0)
        qInstallMessageHandler(previousHandler);
}

QStringList TraceCapture::lines() const
{
    QMutexLocker lock(&captureMutex);
    return capturedLines;
}

QStringList TraceCapture::matching(const QString &text) const
{
    return lines().filter(text);
}

void TraceCapture::clear()
{
    QMutexLocker lock(&captureMutex);
    capturedLines.clear();
}

int logicTraceCount(const QStringList &lines, const QString &function, const QString &rest, const QString &prefix)
{
    // Everything but the time is escaped and matched literally, and both ends are anchored, so
    // extra text on either side rules a line out. With an empty prefix a line has to begin with a
    // time such as 12:34:56:789 followed by a colon and a space.
    const QRegularExpression line(
        QLatin1Char('^') + QRegularExpression::escape(prefix) + QStringLiteral("\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d: ")
        + QRegularExpression::escape(QStringLiteral("../../src/DiagnosisPlugin/DiagnosticsUILogic.cpp: ") + function
                                     + QLatin1Char(':') + rest)
        + QLatin1Char('$'));
    int count = 0;
    for (const QString &text : lines)
        count += line.match(text).hasMatch() ? 1 : 0;
    return count;
}

QString shippedConfigPath()
{
    // The macro is a string literal that the compiler joins with the rest, so the path is fixed at
    // build time.
    return QStringLiteral(DIAG_TEST_SOURCE_DIR "/config/DiagnosisConfig.xml");
}

QString buildBaseDir()
{
    return QStringLiteral(DIAG_TEST_BASE_DIR);
}

QString sourceDir()
{
    return QStringLiteral(DIAG_TEST_SOURCE_DIR);
}
