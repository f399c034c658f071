// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FuzzQuiet.h"
#include "FuzzTargets.h"

#include <AtPort.h>
#include <AtSession.h>
#include <ProfileSource.h>
#include <ZemoSdk.h>
#include <ZemoSimulator.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

using namespace At;

namespace {

// The modem's side in memory: each command the session writes is answered with the next
// piece of the input (its first byte says how long the piece is), until the input is used up
// and the port goes away.
class MemoryPort : public AtPort
{
public:
    MemoryPort(const QByteArray &input)
        : AtPort(QStringLiteral("/dev/ttyUSB2"))
        , m_input(input)
    {}

    void open() override
    {
        m_open = true;
        QTimer::singleShot(0, this, [this] { emit opened(); });
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    void discardInput() override {}
    void write(const QByteArray &) override { m_asked = true; }
    // Whether a command went out since the last piece.
    bool asked() const { return m_asked; }

    // One piece of the input to the session; false once it is used up.
    bool deliver()
    {
        if (m_at >= m_input.size()) {
            if (m_open) {
                m_open = false;
                emit closed(QStringLiteral("end of input"));
            }
            return false;
        }
        const int size = 1 + uchar(m_input.at(m_at)) % 64;
        // The session copies what it keeps.
        const QByteArray piece =
            QByteArray::fromRawData(m_input.constData() + m_at + 1, qMin(size, int(m_input.size()) - m_at - 1));
        m_at += 1 + size;
        m_asked = false;
        if (m_open)
            emit received(piece);
        return true;
    }

private:
    QByteArray m_input;
    int m_at = 0;
    bool m_asked = false;
    bool m_open = false;
};

// A text the window would show: no replacement character, no control character.
bool cleanText(const QString &text)
{
    for (const QChar c : text) {
        if (c == QChar(0xFFFD) || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool cleanValue(const QJsonValue &value)
{
    if (value.isString())
        return cleanText(value.toString());
    if (value.isArray()) {
        for (const QJsonValue &v : value.toArray()) {
            if (!cleanValue(v))
                return false;
        }
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!cleanText(it.key()) || !cleanValue(it.value()))
                return false;
        }
    }
    return true;
}

// The engine as the session sees it: every state it publishes must load as a profile and
// hold clean texts; the events come in the order the device library promises.
class CheckingSink : public ZemoSim::ProfileSink
{
public:
    bool publish(const QJsonObject &profile, QString *error) override
    {
        if (!cleanValue(profile))
            problem = "a published state holds U+FFFD or a control character";
        if (!profile.isEmpty()
            && !ZemoSim::loadProfileData(QJsonDocument(profile).toJson(QJsonDocument::Compact),
                                         QStringLiteral("AT session"), error))
            problem = "a published state does not load in the engine";
        published = !profile.isEmpty();
        return true;
    }

    void postEvent(int event) override
    {
        // 6000, then 6014 once the state is published; 6601/6603 only for a modem announced.
        switch (event) {
        case ZEMO_EVENT_DEV_ARRIVAL:
            if (announced)
                problem = "6000 twice for one appearance";
            announced = true;
            ready = false;
            break;
        case ZEMO_EVENT_DEV_DEVICE_INIT_FINISH:
            if (!announced || ready || !published)
                problem = "6014 without 6000 or before a state";
            ready = true;
            break;
        case ZEMO_EVENT_DEV_REMOVED:
        case ZEMO_EVENT_DEV_LOST:
            if (!announced || published)
                problem = "6601/6603 without 6000, or with a state left";
            announced = ready = false;
            break;
        default:
            problem = "an event the AT source never posts";
        }
    }

    const char *problem = nullptr;
    bool announced = false;
    bool ready = false;
    bool published = false;
};

QCoreApplication *application()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        return app;
    static int argc = 1;
    static char name[] = "fuzz_atsession";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return &app;
}

} // namespace

const char *fuzzAtSession(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    application();
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    CheckingSink sink;
    ReportModes modes;
    // Nothing waits: the pieces come at once, and a timeout never fires before them.
    AtSession::Timing timing;
    timing.pollIntervalMs = 0;
    timing.minPassSpacingMs = 0;
    timing.settleQuietMs = 0;
    timing.settleMaxMs = 0;
    timing.reopenIntervalMs = 3600000;
    timing.commandTimeoutMs = 3600000;
    auto *port = new MemoryPort(input);
    {
        AtSession session(port, timing, &sink, &modes);
        session.start();
        // A piece once a command is out, or once the session has nothing more to do by itself:
        // a round of the loop that handled nothing (measured: no later round ever did).
        QAbstractEventDispatcher *const loop = QAbstractEventDispatcher::instance();
        bool more = true;
        while (more) {
            for (int round = 0; round < 8 && !port->asked(); ++round) {
                if (!loop->processEvents(QEventLoop::AllEvents))
                    break;
            }
            more = port->deliver();
        }
        QCoreApplication::processEvents();
    }
    ZemoSim::reset();
    return sink.problem;
}
