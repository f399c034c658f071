// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "HostCoreExport.h"

#include <QHash>
#include <QPair>
#include <QPointer>
#include <QString>

class QObject;

// The host's registry of loaded plug-ins, looked up by plug-in ID (a GUID string) and code.
class HOSTCORE_EXPORT PluginContainer
{
public:
    // Registers (or replaces) the plug-in object under id and code. The container does not
    // own it and forgets it when the object is destroyed.
    void RegisterPlugin(const QString &id, int code, QObject *plugin);
    void UnregisterPlugin(const QString &id, int code);
    void Clear();

    // The plug-in's QObject, or null.
    QObject *GetPlugin(const QString &id, int code) const;

private:
    QHash<QPair<QString, int>, QPointer<QObject>> m_plugins;
};

class HOSTCORE_EXPORT Startup
{
public:
    // The host's plug-in container, or null while the host has none.
    static PluginContainer *GetPluginContainer();

    // The host creates the container at start-up and destroys it at exit.
    static PluginContainer *CreatePluginContainer();
    static void DestroyPluginContainer();
};
