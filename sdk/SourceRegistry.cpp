// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SourceRegistry.h"

#include "AtSource.h"
#include "ModemManagerSource.h"

#include <mutex>
#include <utility>
#include <vector>

namespace Zemo {

namespace {

using ZemoSim::SourceFactory;

// Listed here rather than registered from the sources' own files: a static initialiser in a
// static library that nothing else refers to is left out of the link without a word.
const std::pair<const char *, SourceFactory> kLibrarySources[] = {
    {"at", &At::createAtSource},
    {"modemmanager", &Mm::createModemManagerSource},
};

struct RegisteredKinds
{
    std::mutex mutex;
    std::vector<std::pair<QString, SourceFactory>> kinds;
};

RegisteredKinds &registeredKinds()
{
    static RegisteredKinds registry;
    return registry;
}

bool names(const QString &modem, const QString &kind, QString *argument)
{
    if (modem == kind) {
        *argument = QString();
        return true;
    }
    if (modem.startsWith(kind + QLatin1Char(':'))) {
        *argument = modem.mid(kind.size() + 1);
        return true;
    }
    return false;
}

} // namespace

SourceFactory findSourceKind(const QString &modem, QString *argument)
{
    for (const auto &kind : kLibrarySources) {
        if (names(modem, QLatin1String(kind.first), argument))
            return kind.second;
    }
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
