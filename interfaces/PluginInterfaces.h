// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The host's plug-in framework: what every plug-in the connection manager loads implements.

#include <QtPlugin>
#include <QString>

class QWidget;

class IBaseInterface
{
public:
    virtual ~IBaseInterface() = default;
    virtual void BaseHook() = 0;
    virtual int BaseQuery() = 0;
};

// Called by the host, in this order, before it lets a plug-in library go.
class IDestroyEvent
{
public:
    virtual ~IDestroyEvent() = default;
    virtual void ReleaseResources() = 0;
    virtual void UnSDKRegisterEvent() = 0;
};

class IBasePlugin : public IBaseInterface, public IDestroyEvent
{
public:
    ~IBasePlugin() override = default;
    virtual bool Init() = 0;
    virtual int PluginQueryA() = 0;
    virtual QString PluginText() = 0;
    virtual int PluginQueryB() = 0;
    virtual QString PluginName() = 0;
    virtual int PluginQueryC() = 0;
    virtual int PluginQueryD() = 0;
};

class IUIPlugin : public IBasePlugin
{
public:
    ~IUIPlugin() override = default;
    virtual bool ShowWindow(QWidget *parent) = 0;
    virtual int WindowQueryA() = 0;
    virtual void WindowHookA() = 0;
    virtual void WindowHookB() = 0;
    virtual int WindowQueryB() = 0;
    virtual bool HasText(const QString &text) = 0;
};

class INotify
{
public:
    virtual ~INotify() = default;
    virtual int Notify(int event) = 0;
};

// Host event codes delivered through INotify::Notify.
namespace HostEvent {
constexpr int ApplicationClosing = 0x1004;
}

#define IBasePlugin_iid "com.orvane.quillbridge.plugin.IBasePlugin"
#define IUIPlugin_iid "com.orvane.quillbridge.plugin.IUIPlugin"
#define INotify_iid "com.orvane.quillbridge.plugin.INotify"

Q_DECLARE_INTERFACE(IBasePlugin, IBasePlugin_iid)
Q_DECLARE_INTERFACE(IUIPlugin, IUIPlugin_iid)
Q_DECLARE_INTERFACE(INotify, INotify_iid)
