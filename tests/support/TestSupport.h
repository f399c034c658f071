// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Fixtures shared by the test areas.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A base directory of its own, set as the host's plug-in library path while it lives:
//   <dir>/plugins/DiagnosisPlugin/DiagnosisConfig.xml, <dir>/settings.ini
class TempBaseDir
{
public:
    TempBaseDir();
    ~TempBaseDir();

    bool isValid() const;
    QString path() const;
    QString configPath() const;

    // Writes the configuration file (bytes as given) and returns its path.
    QString writeConfig(const QByteArray &xml);
    // Copies a configuration file into place.
    bool copyConfig(const QString &sourcePath);
    void writeSettings(const QByteArray &ini);

private:
    QTemporaryDir m_dir;
    QString m_previousPath;
};

// Collects the debug output while it lives (and still prints nothing).
class TraceCapture
{
public:
    TraceCapture();
    ~TraceCapture();

    QStringList lines() const;
    // Lines that contain the text.
    QStringList matching(const QString &text) const;
    void clear();
};

// How many of the lines are the logic class's trace line
//   "<prefix><hh:mm:ss:zzz>: ../../src/DiagnosisPlugin/DiagnosticsUILogic.cpp: <function>:<rest>"
// (the prefix is an arrow such as "=======> ", or empty).
int logicTraceCount(const QStringList &lines, const QString &function, const QString &rest,
                    const QString &prefix = QString());

// The shipped configuration and the build tree's base directory.
QString shippedConfigPath();
QString buildBaseDir();
QString sourceDir();
