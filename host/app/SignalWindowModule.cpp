// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SignalWindowModule.h"

#include <QFile>

#include <dlfcn.h>

namespace SignalWindowModule {

// Only joins text and checks nothing on disk; a wrong folder shows up when create() hands the
// result to dlopen().
QString path(const QString &libraryDir)
{
    return libraryDir + QStringLiteral("/" DIAG_HOST_MODULE_DIR "/signalview.so");
}

SignalWindow *create(const QString &libraryDir, const SignalWindow::Writer &writer, QWidget *parent, QString *error)
{
    // Found once; a view's widgets and their types stay loaded with the process.
    static SignalWindowEntry entry = nullptr;
    const QString file = path(libraryDir);
    // A failed attempt leaves entry null, so the next call tries again; after a success libraryDir
    // no longer matters.
    if (!entry) {
        // RTLD_NOW makes an unresolved function fail here, with a reason from dlerror(), instead
        // of at its first call; RTLD_LOCAL keeps the module's symbols out of later libraries'
        // lookups.
        void *handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            *error = QStringLiteral("the signal view cannot be loaded: %1").arg(QString::fromLocal8Bit(dlerror()));
            return nullptr;
        }
        entry = reinterpret_cast<SignalWindowEntry>(dlsym(handle, DIAG_SIGNAL_WINDOW_ENTRY));
        if (!entry) {
            *error = QStringLiteral("the signal view cannot be loaded from %1: it has no %2 (a module of another "
                                    "version?)")
                         .arg(file, QLatin1String(DIAG_SIGNAL_WINDOW_ENTRY));
            return nullptr;
        }
    }
    // *error is left untouched on this path.
    return entry(writer, parent);
}

} // namespace SignalWindowModule
