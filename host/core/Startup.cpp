// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Startup.h"

#include <QObject>

// Keeps a registry of plug-ins under the pair of ID and code, and the single container the host
// shares. Registering a pair again replaces its entry, and a null plug-in removes it. The registry
// holds QPointers and owns no plug-in.
void PluginContainer::RegisterPlugin(const QString &id, int code, QObject *plugin)
{
    if (!plugin) {
        UnregisterPlugin(id, code);
        return;
    }
    m_plugins.insert(qMakePair(id, code), QPointer<QObject>(plugin));
}

void PluginContainer::UnregisterPlugin(const QString &id, int code)
{
    m_plugins.remove(qMakePair(id, code));
}

void PluginContainer::Clear()
{
    m_plugins.clear();
}

QObject *PluginContainer::GetPlugin(const QString &id, int code) const
{
    // A destroyed plug-in leaves a null QPointer behind, which reads as "absent".
    return m_plugins.value(qMakePair(id, code)).data();
}

namespace {
PluginContainer *hostContainer = nullptr;
}

PluginContainer *Startup::GetPluginContainer()
{
    return hostContainer;
}

PluginContainer *Startup::CreatePluginContainer()
{
    // Repeated calls return the same container, with its registrations intact.
    if (!hostContainer)
        hostContainer = new PluginContainer;
    return hostContainer;
}

void Startup::DestroyPluginContainer()
{
    delete hostContainer;
    // Reset so that the next create call starts with an empty container.
    hostContainer = nullptr;
}
