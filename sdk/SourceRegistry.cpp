// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SourceRegistry.h"

#include "SourceModule.h"

#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

namespace Zemo {

namespace {

using ZemoSim::SourceFactory;

// The library's own kinds, each a module of its own (zemosdk-sources/zemosource-KIND.so),
// loaded only when a source of that kind is made.
const char *const kLibraryKinds[] = {"at", "modemmanager"};

// The index is a template argument, so each library kind gets a plain function of its own with the
// signature of SourceFactory. The module is asked for only when a source is made; if it gives no
// factory the result is a null source, and error stays as loadSourceModule left it.
template <std::size_t Kind>
std::unique_ptr<ZemoSim::ProfileSource> createFromModule(const QString &argument, QString *error)
{
    const SourceFactory factory = loadSourceModule(kLibraryKinds[Kind], error);
    return factory ? factory(argument, error) : nullptr;
}

// Indexed like kLibraryKinds: entry i has to serve kind i. The assertion below compares only the
// lengths, so it would not notice a swapped order.
const SourceFactory kLibraryFactories[] = {&createFromModule<0>, &createFromModule<1>};
static_assert(std::size(kLibraryFactories) == std::size(kLibraryKinds), "a factory for every kind");

struct RegisteredKinds
{
    std::mutex mutex;
    std::vector<std::pair<QString, SourceFactory>> kinds;
};

RegisteredKinds &registeredKinds()
{
    // A local static is constructed on the first call, so registerSourceKind also works from the
    // static initialisers of other files.
    static RegisteredKinds registry;
    return registry;
}

bool names(const QString &modem, const QString &kind, QString *argument)
{
    if (modem == kind) {
        *argument = QString();
        return true;
    }
    // The colon is part of the match: for the kind "at", "at:unix:/run/modem.sock" gives
    // "unix:/run/modem.sock", while "attic" does not match and leaves argument untouched.
    if (modem.startsWith(kind + QLatin1Char(':'))) {
        *argument = modem.mid(kind.size() + 1);
        return true;
    }
    return false;
}

} // namespace

void preloadSourceKind(const QString &modem)
{
    QString argument;
    for (const char *kind : kLibraryKinds) {
        if (names(modem, QLatin1String(kind), &argument))
            preloadSourceModule(kind);
    }
}

SourceFactory findSourceKind(const QString &modem, QString *argument)
{
    for (std::size_t i = 0; i < std::size(kLibraryKinds); ++i) {
        if (names(modem, QLatin1String(kLibraryKinds[i]), argument))
            return kLibraryFactories[i];
    }
    // The library's kinds were tried first, so a registered kind of the same name never replaces
    // one. Among registered duplicates the earliest wins.
    RegisteredKinds &registry = registeredKinds();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const auto &kind : registry.kinds) {
        if (names(modem, kind.first, argument))
            return kind.second;
    }
    return nullptr;
}

} // namespace Zemo

namespace ZemoSim {

bool registerSourceKind(const char *kind, SourceFactory factory)
{
    Zemo::RegisteredKinds &registry = Zemo::registeredKinds();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.kinds.emplace_back(QString::fromLatin1(kind), factory);
    return true;
}

} // namespace ZemoSim
