// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PluginFixture.h"

#include "TestSupport.h"

#include <DiagnosticsConfigParse.h>
#include <DiagnosticsUILogic.h>
#include <DiagnosticsUIPlugin.h>
#include <SimulatedSiblings.h>
#include <Startup.h>

#include <QWidget>

PluginFixture::PluginFixture()
    : m_base(std::make_unique<TempBaseDir>())
    , m_siblings(std::make_unique<SimulatedSiblings>())
    , m_host(new QWidget)
{
    m_siblings->registerIn(Startup::CreatePluginContainer());
}

PluginFixture::~PluginFixture()
{
    tearDown();
}

bool PluginFixture::isValid() const
{
    return m_base && m_base->isValid();
}

TempBaseDir &PluginFixture::base() const
{
    return *m_base;
}

SimulatedSiblings &PluginFixture::siblings() const
{
    return *m_siblings;
}

QWidget *PluginFixture::host() const
{
    return m_host;
}

DiagnosticsUIPlugin *PluginFixture::plugin() const
{
    return m_plugin;
}

DiagnosticsUILogic *PluginFixture::logic() const
{
    return m_logic.data();
}

DiagnosticsUIPlugin *PluginFixture::startPlugin()
{
    m_plugin = new DiagnosticsUIPlugin;
    if (!m_plugin->Init())
        return nullptr;
    // Watch the logic without keeping a reference of our own.
    m_logic = DiagnosticsUILogic::GetInstance();
    DiagnosticsUILogic::Destroy();
    return m_plugin;
}

void PluginFixture::deletePlugin()
{
    delete m_plugin;
    m_plugin = nullptr;
}

bool PluginFixture::tearDown()
{
    if (m_tornDown)
        return true;
    m_tornDown = true;

    delete m_host; // takes any dialog with it
    m_host = nullptr;
    bool singletonsGone = true;
    if (m_plugin) {
        m_plugin->ReleaseResources();
        delete m_plugin;
        m_plugin = nullptr;
    }
    if (m_logic) {
        // The plug-in held one reference on each; both counts are back at 0 now, so one more
        // give-back deletes the logic, whose destructor hands back its own configuration
        // reference, and one more deletes the configuration.
        DiagnosticsUILogic::Destroy();
        singletonsGone = m_logic.isNull();
        DiagnosticsConfigParse::DestroyInstance();
    }
    Startup::DestroyPluginContainer();
    m_siblings.reset();
    m_base.reset();
    return singletonsGone;
}
