// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModemInstance.h"

#include "ModemEngine.h"

namespace ZemoSim {

// Passes each call on to a private engine created here and kept for the object's whole life; no
// state or lock is held beside it, so thread rules and results are the engine's own.
ModemInstance::ModemInstance()
    : m_engine(std::make_unique<Zemo::ModemEngine>())
{}

ModemInstance::~ModemInstance()
{
    // The listener may point into the owner, which is going: silence it before the source stops.
    m_engine->setStateListener(nullptr);
    // The engine is freed only after this body ends, so the source's thread still has a live sink
    // while it stops.
    m_engine->stopSource();
}

bool ModemInstance::loadProfileData(const QByteArray &json, const QString &sourceName, QString *error)
{
    // error is null when the caller leaves it out, and is handed on as it is.
    return m_engine->loadProfileData(json, sourceName, error);
}

bool ModemInstance::useSource(const QString &modem, QString *error)
{
    return m_engine->useSource(modem, error);
}

void ModemInstance::stopSource()
{
    m_engine->stopSource();
}

QString ModemInstance::sourceDescription() const
{
    return m_engine->sourceDescription();
}

SourceProblem ModemInstance::sourceProblem() const
{
    return m_engine->sourceProblem();
}

bool ModemInstance::isReady() const
{
    // A timeout of 0 ms turns the wait into a check of the present state.
    return m_engine->waitUntilReady(0);
}

bool ModemInstance::waitUntilReady(int timeoutMs)
{
    return m_engine->waitUntilReady(timeoutMs);
}

QJsonObject ModemInstance::currentProfile() const
{
    return m_engine->currentProfile();
}

void ModemInstance::setStateListener(std::function<void()> listener)
{
    m_engine->setStateListener(std::move(listener));
}

} // namespace ZemoSim
