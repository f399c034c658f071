// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointer>

#include <memory>

class DiagnosticsUILogic;
class DiagnosticsUIPlugin;
class QWidget;
class SimulatedSiblings;
class TempBaseDir;

// What one test needs around the plug-in object: a base directory of its own, the three
// sibling plug-ins in the host's container, a host window, and the plug-in as the host
// starts it. The configuration is read at Init, so write it into base() before startPlugin().
class PluginFixture
{
public:
    PluginFixture();
    ~PluginFixture();
    PluginFixture(const PluginFixture &) = delete;
    PluginFixture &operator=(const PluginFixture &) = delete;

    bool isValid() const;
    TempBaseDir &base() const;
    SimulatedSiblings &siblings() const;
    QWidget *host() const;
    DiagnosticsUIPlugin *plugin() const;
    // The logic singleton the plug-in holds, null once it has been deleted.
    DiagnosticsUILogic *logic() const;

    // Creates the plug-in object and runs Init; null when Init fails.
    DiagnosticsUIPlugin *startPlugin();
    // Deletes the plug-in object without ReleaseResources first, as unloading the library does.
    void deletePlugin();

    // Deletes the host window with its dialogs, gives back the plug-in's references and
    // deletes it, then deletes both counted singletons so that the next test reads its
    // configuration afresh, and removes the container, the siblings and the base directory.
    // False when the logic outlived the give-backs: some reference was not returned.
    bool tearDown();

private:
    std::unique_ptr<TempBaseDir> m_base;
    std::unique_ptr<SimulatedSiblings> m_siblings;
    QWidget *m_host = nullptr;
    DiagnosticsUIPlugin *m_plugin = nullptr;
    QPointer<DiagnosticsUILogic> m_logic;
    bool m_tornDown = false;
};
