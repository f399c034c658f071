// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Interfaces of the three sibling plug-ins the diagnostics plug-in asks for network and profile
// data. They are reached through the host's plug-in container by ID and code.

#include <QtPlugin>
#include <QString>

#include <cstddef>

// One connection profile as the connection-settings plug-in keeps it.
struct NetProfileInfo
{
    QString strProfileName;
    QString strDialNumber;
    QString strUserName;
    QString strPassword;
    QString strAuthMode;
    QString strIpMode;
    QString strStaticIp;
    QString strApnMode;
    QString strApn;
    QString strDnsMode;
    QString strPrimaryDns;
    QString strSecondaryDns;
    QString strWinsMode;
    QString strPrimaryWins;
    QString strSecondaryWins;
    QString strPdpType;
    QString strReadOnly;
    QString strDefault;
    QString strReserved;
};
static_assert(sizeof(NetProfileInfo) == 19 * sizeof(QString), "profile record holds 19 strings");
static_assert(offsetof(NetProfileInfo, strApn) == 8 * sizeof(QString), "APN is field 8");

class IStatusBarUI
{
public:
    virtual ~IStatusBarUI() = default;
    virtual int IGetServiceName(QString &name) = 0;
    virtual int IGetNetworkType(QString &type) = 0;
    virtual int IGetSignalLevel(int &level) = 0;
    virtual bool IIsLTENetwork() = 0;
};

class IDialupUIService
{
public:
    virtual ~IDialupUIService() = default;
    virtual void IGetProfileName(QString &name) = 0;
};

class INetConnectSetting
{
public:
    virtual ~INetConnectSetting() = default;
    virtual int IGetProfileInfo(QString profileName, NetProfileInfo *info) = 0;
};

#define IStatusBarUI_iid "com.orvane.quillbridge.plugin.IStatusBarUI"
#define IDialupUIService_iid "com.orvane.quillbridge.plugin.IDialupUIService"
#define INetConnectSetting_iid "com.orvane.quillbridge.plugin.INetConnectSetting"

Q_DECLARE_INTERFACE(IStatusBarUI, IStatusBarUI_iid)
Q_DECLARE_INTERFACE(IDialupUIService, IDialupUIService_iid)
Q_DECLARE_INTERFACE(INetConnectSetting, INetConnectSetting_iid)

// Registration keys of the siblings in the plug-in container: ID and code.
namespace SiblingPlugin {
constexpr char StatusBarId[] = "5c2d8f41-7a3e-4b19-9d60-e1f4a8b27c35";
constexpr int StatusBarCode = 0x1004;
constexpr char DialupId[] = "a91e3b7c-04d2-4f6e-8b15-6c7d9e2f0a48";
constexpr int DialupCode = 0x4011;
constexpr char ConnectionSettingsId[] = "e47b0c93-2f5a-41d8-a6c3-9b8e1d0f7254";
constexpr int ConnectionSettingsCode = 0x7011;
}
