// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <memory>

// Without XDG_RUNTIME_DIR (a bare root shell, CI) Qt prints a warning the first time it asks
// for the runtime folder, which would land in the middle of the figures. Such a run gets a
// folder of its own (0700, as Qt wants it), removed at exit. Create it before the QApplication;
// the programs this one starts inherit it.
class PrivateRuntimeDir
{
public:
    PrivateRuntimeDir()
    {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return;
        m_dir = std::make_unique<QTemporaryDir>();
        if (m_dir->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir->path()));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
