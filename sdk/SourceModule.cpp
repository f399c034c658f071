// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SourceModule.h"

#include "SourceModuleEntry.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace Zemo {

namespace {

// The folder this library was loaded from: the modules are installed with it, wherever that is.
QString libraryDirectory()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&loadSourceModule), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

struct LoadedModules
{
    std::mutex mutex;
    std::map<std::string, ZemoSim::SourceFactory> factories;
};

LoadedModules &loadedModules()
{
    static LoadedModules modules;
    return modules;
}

} // namespace

QString sourceModulePath(const char *kind)
{
    return libraryDirectory() + QStringLiteral("/" ZEMO_SOURCE_MODULE_DIR "/zemosource-") + QLatin1String(kind)
           + QStringLiteral(".so");
}

ZemoSim::SourceFactory loadSourceModule(const char *kind, QString *error)
{
    LoadedModules &modules = loadedModules();
    std::lock_guard<std::mutex> lock(modules.mutex);
    const auto known = modules.factories.find(kind);
    if (known != modules.factories.end())
        return known->second;

    const QString path = sourceModulePath(kind);
    const auto refuse = [&](const QString &why) -> ZemoSim::SourceFactory {
        if (error)
            *error = QStringLiteral("the %1 source module cannot be loaded: %2").arg(QLatin1String(kind), why);
        return nullptr;
    };
    // Never unloaded: a source's thread and its Qt types live as long as the process. Local
    // binding keeps the module's own copies of the static parts out of everyone else's way.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return refuse(QString::fromLocal8Bit(dlerror()));
    const auto entry = reinterpret_cast<ZemoSourceModuleEntry>(dlsym(handle, ZEMO_SOURCE_MODULE_ENTRY));
    if (!entry)
        return refuse(QStringLiteral("%1 has no %2 (a module of another version?)").arg(path, QLatin1String(ZEMO_SOURCE_MODULE_ENTRY)));
    const ZemoSim::SourceModule *module = entry();
    if (!module || !module->kind || std::strcmp(module->kind, kind) != 0 || !module->factory)
        return refuse(QStringLiteral("%1 is the module of another kind").arg(path));
    modules.factories.emplace(kind, module->factory);
    return module->factory;
}

} // namespace Zemo
