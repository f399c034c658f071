// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The exported control API: each function hands over to the engine.

#include "ZemoSimulator.h"

#include "ModemEngine.h"
#include "ProfileFile.h"
#include "SourceRegistry.h"

namespace ZemoSim {

namespace {

// The same instance that answers the ZEMO_* functions, so what is set through this API shows in
// their next calls.
Zemo::ModemEngine &engine()
{
    return Zemo::ModemEngine::instance();
}

} // namespace

bool loadProfile(const QString &path, QString *error)
{
    QByteArray json;
    // The returned text is the problem itself; an empty one means that json holds the file's
    // content.
    const QString problem = Zemo::readProfileFile(path, &json);
    if (!problem.isEmpty()) {
        // The path is put in front here because the problem text comes without it. This branch
        // returns before the engine is touched, so an unreadable file leaves the current modem in
        // place.
        const QString text = path + QStringLiteral(": ") + problem;
        if (error)
            *error = text;
        else
            qWarning("%s", qPrintable(text));
        return false;
    }
    // The path doubles as the source name, so that errors in the content can name the file as
    // well.
    return engine().loadProfileData(json, path, error);
}

bool loadProfileData(const QByteArray &json, const QString &sourceName, QString *error)
{
    return engine().loadProfileData(json, sourceName, error);
}

void reset()
{
    engine().reset();
}

bool setFunction(const QString &key, const QJsonObject &entry, QString *error)
{
    return engine().setFunction(key, entry, error);
}

void removeFunction(const QString &key)
{
    engine().removeFunction(key);
}
void setResult(const QString &key, long result)
{
    engine().setResult(key, result);
}

bool queueFunction(const QString &key, const QJsonObject &entry, QString *error)
{
    return engine().queueFunction(key, entry, error);
}

QJsonObject hostSection()
{
    return engine().hostSection();
}
void setLatencyMs(int ms)
{
    engine().setLatencyMs(ms);
}
int latencyMs()
{
    return engine().latencyMs();
}
QStringList calls()
{
    return engine().calls();
}
void clearCalls()
{
    engine().clearCalls();
}
void setCallLogLimit(int entries)
{
    engine().setCallLogLimit(entries);
}
int fireEvent(int event)
{
    return engine().fireEvent(event);
}

void fireEventOnDeviceThread(int event, int delayMs)
{
    engine().fireEventOnDeviceThread(event, delayMs);
}

void waitForDeviceThread()
{
    engine().waitForDeviceThread();
}
int registeredCallbackCount()
{
    return engine().registeredCallbackCount();
}
quint64 droppedEventCount()
{
    return engine().droppedEventCount();
}

bool namesLiveSource(const QString &modem)
{
    QString argument;
    // Only looks the factory up and does not call it, so the question neither makes a source nor
    // loads a module. The argument is needed for the lookup and then dropped.
    return Zemo::findSourceKind(modem, &argument) != nullptr;
}

void preloadSource(const QString &modem)
{
    // Goes to the registry and not to the engine, so the source in use stays. Kinds registered at
    // run time load nothing here, since only the library's own kinds are compared.
    Zemo::preloadSourceKind(modem);
}

bool useSource(const QString &modem, QString *error)
{
    return engine().useSource(modem, error);
}
void stopSource()
{
    engine().stopSource();
}
QString sourceDescription()
{
    return engine().sourceDescription();
}
SourceProblem sourceProblem()
{
    return engine().sourceProblem();
}
bool waitUntilReady(int timeoutMs)
{
    return engine().waitUntilReady(timeoutMs);
}
bool firstPageRead()
{
    return engine().firstPageRead();
}
QJsonObject currentProfile()
{
    return engine().currentProfile();
}

void setStateListener(std::function<void()> listener)
{
    // listener is already this function's own copy, so it is moved on and not copied again.
    engine().setStateListener(std::move(listener));
}

} // namespace ZemoSim
