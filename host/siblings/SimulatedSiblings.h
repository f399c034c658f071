// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The three sibling plug-ins of the connection manager (status bar, dial-up UI, connection
// settings) as simple configurable objects. The demo host fills them from a modem profile's
// "host" section; tests set them directly.

#include <SiblingInterfaces.h>

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

class PluginContainer;

class StatusBarSibling : public QObject, public IStatusBarUI
{
    Q_OBJECT
    Q_INTERFACES(IStatusBarUI)
public:
    int IGetServiceName(QString &name) override;
    int IGetNetworkType(QString &type) override;
    int IGetSignalLevel(int &level) override;
    bool IIsLTENetwork() override;

    // The texts are written on every call; the results tell the caller whether to use them.
    QString serviceName;
    int serviceNameResult = 1;
    QString networkType;
    int networkTypeResult = 1;
    int signalLevel = 0;
    bool lte = false;
    int lteQueries = 0;
};

class DialupSibling : public QObject, public IDialupUIService
{
    Q_OBJECT
    Q_INTERFACES(IDialupUIService)
public:
    void IGetProfileName(QString &name) override;

    // A null name leaves the caller's string as it was.
    QString profileName;
};

class ConnectionSettingsSibling : public QObject, public INetConnectSetting
{
    Q_OBJECT
    Q_INTERFACES(INetConnectSetting)
public:
    int IGetProfileInfo(QString profileName, NetProfileInfo *info) override;

    QString apn;
    int result = 0;
    int calls = 0;
    QString lastProfileName;
};

// All three, registered in the host's plug-in container under their IDs and codes.
class SimulatedSiblings
{
public:
    enum Sibling { StatusBar = 0x1, Dialup = 0x2, ConnectionSettings = 0x4, All = 0x7 };

    // Fills the siblings from a profile's "host" object: networkName, networkType (a missing one
    // makes that call fail), lte, profileName, apn, siblings (the names "statusBar", "dialup",
    // "connectionSettings"; default all three). Returns the set of siblings present.
    int configure(const QJsonObject &host);

    // Registers the given siblings and removes the others from the container.
    void registerIn(PluginContainer *container, int which = All);
    void unregisterFrom(PluginContainer *container);

    StatusBarSibling statusBar;
    DialupSibling dialup;
    ConnectionSettingsSibling connectionSettings;
};
