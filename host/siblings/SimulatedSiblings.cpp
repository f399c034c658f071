// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SimulatedSiblings.h"

#include <ProfileSchema.h>

#include <Startup.h>

#include <QJsonArray>

// Stands in for three sibling plug-ins with answers held in public fields. configure() fills those
// fields from a JSON object and returns a bit set of the siblings present; registerIn() takes such
// a set and puts the matching members into a plug-in container. The two steps are separate, so the
// caller passes the set on.
int StatusBarSibling::IGetServiceName(QString &name)
{
    name = serviceName;
    return serviceNameResult;
}

int StatusBarSibling::IGetNetworkType(QString &type)
{
    type = networkType;
    return networkTypeResult;
}

int StatusBarSibling::IGetSignalLevel(int &level)
{
    level = signalLevel;
    return 0;
}

bool StatusBarSibling::IIsLTENetwork()
{
    // Counted so that a caller can tell whether the query was made at all.
    ++lteQueries;
    return lte;
}

void DialupSibling::IGetProfileName(QString &name)
{
    if (!profileName.isNull())
        name = profileName;
}

int ConnectionSettingsSibling::IGetProfileInfo(QString profileName, NetProfileInfo *info)
{
    // The call and its argument are recorded even when info is null or the result reports a
    // failure.
    ++calls;
    lastProfileName = profileName;
    if (info) {
        // Filled whatever the result is, so a caller has to check the return value before using
        // the texts.
        info->strProfileName = profileName;
        info->strApn = apn;
    }
    return result;
}

namespace Host = Schema::Host;

// The result fields follow the presence of a key, not its value: 0 when it is there, 1 when it is
// missing. A networkName that is not a string therefore succeeds with an empty text. The signal
// level is left as it was.
int SimulatedSiblings::configure(const QJsonObject &host)
{
    statusBar.serviceNameResult = host.contains(QLatin1String(Host::networkName)) ? 0 : 1;
    statusBar.serviceName = host.value(QLatin1String(Host::networkName)).toString();
    statusBar.networkTypeResult = host.contains(QLatin1String(Host::networkType)) ? 0 : 1;
    statusBar.networkType = host.value(QLatin1String(Host::networkType)).toString();
    statusBar.lte = host.value(QLatin1String(Host::lte)).toBool(false);
    dialup.profileName = host.contains(QLatin1String(Host::profileName))
                             ? host.value(QLatin1String(Host::profileName)).toString()
                             : QString();
    connectionSettings.apn = host.value(QLatin1String(Host::apn)).toString();
    connectionSettings.result = host.contains(QLatin1String(Host::apn)) ? 0 : 1;

    // A missing list means all three, while an empty list means none.
    if (!host.contains(QLatin1String(Host::siblings)))
        return All;
    int present = 0;
    const QJsonArray names = host.value(QLatin1String(Host::siblings)).toArray();
    // Unknown names add no bit and repeated ones change nothing: "statusBar" with
    // "connectionSettings" gives 0x1 | 0x4 = 0x5.
    for (const QJsonValue &name : names) {
        const QString text = name.toString();
        if (text == QLatin1String(Host::statusBar))
            present |= StatusBar;
        else if (text == QLatin1String(Host::dialup))
            present |= Dialup;
        else if (text == QLatin1String(Host::connectionSettings))
            present |= ConnectionSettings;
    }
    return present;
}

void SimulatedSiblings::registerIn(PluginContainer *container, int which)
{
    if (!container)
        return;
    // Cleared first, so that siblings left over from an earlier, larger set do not stay: going
    // from 0x7 to 0x5 drops the dial-up one.
    unregisterFrom(container);
    // The container gets the address of a member, so this object keeps ownership of what it
    // registers.
    if (which & StatusBar)
        container->RegisterPlugin(QLatin1String(SiblingPlugin::StatusBarId), SiblingPlugin::StatusBarCode, &statusBar);
    if (which & Dialup)
        container->RegisterPlugin(QLatin1String(SiblingPlugin::DialupId), SiblingPlugin::DialupCode, &dialup);
    if (which & ConnectionSettings)
        container->RegisterPlugin(QLatin1String(SiblingPlugin::ConnectionSettingsId),
                                  SiblingPlugin::ConnectionSettingsCode, &connectionSettings);
}

// Removal goes by ID and code alone, so it also takes out another object registered under the same
// pair.
void SimulatedSiblings::unregisterFrom(PluginContainer *container)
{
    if (!container)
        return;
    container->UnregisterPlugin(QLatin1String(SiblingPlugin::StatusBarId), SiblingPlugin::StatusBarCode);
    container->UnregisterPlugin(QLatin1String(SiblingPlugin::DialupId), SiblingPlugin::DialupCode);
    container->UnregisterPlugin(QLatin1String(SiblingPlugin::ConnectionSettingsId),
                                SiblingPlugin::ConnectionSettingsCode);
}
