// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SourceModule.h"

#include "SourceModuleEntry.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <cstring>
#include <future>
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

struct Loaded
{
    ZemoSim::SourceFactory factory = nullptr;
    QString error;
};

Loaded load(const std::string &kind)
{
    const QString path = sourceModulePath(kind.c_str());
    Loaded loaded;
    const auto refuse = [&](const QString &why) {
        loaded.error =
            QStringLiteral("the %1 source module cannot be loaded: %2").arg(QString::fromStdString(kind), why);
        return loaded;
    };
    // Never unloaded: a source's thread and its Qt types live as long as the process. Local, so
    // that the module's own copies of the static parts stay its own.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return refuse(QString::fromLocal8Bit(dlerror()));
    const auto entry = reinterpret_cast<ZemoSourceModuleEntry>(dlsym(handle, ZEMO_SOURCE_MODULE_ENTRY));
    if (!entry)
        return refuse(QStringLiteral("%1 has no %2 (a module of another version?)")
                          .arg(path, QLatin1String(ZEMO_SOURCE_MODULE_ENTRY)));
    const ZemoSim::SourceModule *module = entry();
    if (!module || !module->kind || kind != module->kind || !module->factory)
        return refuse(QStringLiteral("%1 is the module of another kind").arg(path));
    loaded.factory = module->factory;
    return loaded;
}

// One load per kind, whoever asks first: a preload on its own thread, or the first source made.
struct Modules
{
    std::mutex mutex;
    std::map<std::string, std::shared_future<Loaded>> loads;
};

Modules &modules()
{
    static Modules all;
    return all;
}

std::shared_future<Loaded> loadOf(const char *kind, std::launch how)
{
    Modules &all = modules();
    std::lock_guard<std::mutex> lock(all.mutex);
    auto known = all.loads.find(kind);
    if (known == all.loads.end())
        known = all.loads.emplace(kind, std::async(how, &load, std::string(kind)).share()).first;
    return known->second;
}

} // namespace

QString sourceModulePath(const char *kind)
{
    return libraryDirectory() + QStringLiteral("/" ZEMO_SOURCE_MODULE_DIR "/zemosource-") + QLatin1String(kind)
           + QStringLiteral(".so");
}

ZemoSim::SourceFactory loadSourceModule(const char *kind, QString *error)
{
    // Deferred when nobody preloaded it: loaded here, on the caller's thread, once.
    const Loaded loaded = loadOf(kind, std::launch::deferred).get();
    if (!loaded.factory && error)
        *error = loaded.error;
    return loaded.factory;
}

void preloadSourceModule(const char *kind)
{
    loadOf(kind, std::launch::async);
}

} // namespace Zemo
