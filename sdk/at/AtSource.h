// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The live source of kind "at": a modem read through its AT port ("at:/dev/ttyUSB2",
// "at:unix:/path.sock") on a thread of its own with its own event loop.

#include "AtSession.h"
#include "ProfileSource.h"

#include <QThread>

#include <mutex>

namespace At {

class AtSource : public ZemoSim::ProfileSource
{
public:
    explicit AtSource(const QString &target);
    ~AtSource() override;

    bool start(ZemoSim::ProfileSink *sink, QString *error) override;
    void stop() override;
    void setRegReport(bool packetSwitched, int mode) override;
    QString description() const override;

private:
    class Thread : public QThread
    {
    public:
        explicit Thread(AtSource *source)
            : m_source(source)
        {}

    protected:
        void run() override;

    private:
        AtSource *m_source;
    };

    QString m_target;
    ZemoSim::ProfileSink *m_sink = nullptr;
    ReportModes m_modes;
    Thread m_thread;
    std::mutex m_mutex; // guards the two below
    AtSession *m_session = nullptr;
    bool m_stopping = false;
};

// The source kind "at": argument is the port ("/dev/ttyUSB2", "unix:/run/modem.sock").
std::unique_ptr<ZemoSim::ProfileSource> createAtSource(const QString &argument, QString *error);

} // namespace At
