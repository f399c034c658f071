// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FuzzQuiet.h"
#include "FuzzTargets.h"

#include <CommonUtils.h>
#include <DiagnosticsConfigParse.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

const char *fuzzConfigReader(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    // One base directory for the whole run: <dir>/plugins/DiagnosisPlugin/DiagnosisConfig.xml.
    static QTemporaryDir base;
    static const bool ready = base.isValid() && QDir(base.path()).mkpath(QStringLiteral("plugins/DiagnosisPlugin"));
    if (!ready)
        return "no temporary base directory";
    CommonUtils::SetPluginLibraryPath(base.path());
    {
        // A new file each time, not the old one truncated: ext4 writes a file truncated to
        // nothing and written again out to the disk when it is closed, and the run would wait
        // for the disk on every input.
        const QString path = base.path() + QStringLiteral("/plugins/DiagnosisPlugin/DiagnosisConfig.xml");
        QFile::remove(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            return "cannot write the configuration file";
    }

    DiagnosticsConfigParse *config = DiagnosticsConfigParse::GetInstance();
    const int first = config->LoadFile(QStringLiteral("DiagnosisConfig.xml"));
    const int second = config->LoadFile(QStringLiteral("DiagnosisConfig.xml"));
    const char *problem = nullptr;
    if ((first != 0 && first != 3) || (second != 0 && second != 3))
        problem = "LoadFile returned neither 0 nor 3";
    else if (first != second)
        problem = "the same file loaded twice gave two results";
    config->ReleaseData();
    // Counted: one give-back for the reference, one more deletes it, so every input starts
    // from a new object.
    DiagnosticsConfigParse::DestroyInstance();
    DiagnosticsConfigParse::DestroyInstance();
    return problem;
}
