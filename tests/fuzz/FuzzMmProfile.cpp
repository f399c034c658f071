// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The ModemManager source's profile conversion on any property set ModemManager could send:
// whatever the values, the profile built from them loads in the engine (a refused profile would
// leave the source publishing nothing), and an unready one carries no device status.

#include "FuzzQuiet.h"
#include "FuzzTargets.h"

#include <ModemProfile.h>
#include <ModemReadiness.h>
#include <ZemoSimulator.h>

#include <QJsonDocument>

#include <cstring>

using namespace Mm::MmProfile;

namespace {

// The input read field by field, in the order of readModem(); past its end every read is 0.
class Input
{
public:
    Input(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {}

    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    quint32 u32()
    {
        quint32 value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | byte();
        return value;
    }
    quint64 u64() { return quint64(u32()) << 32 | u32(); }
    // A tag byte: 0 unknown, 1 any double (infinities, NaN, huge), else a dBm-like tenth.
    double value()
    {
        switch (byte()) {
        case 0:
            return unknownValue;
        case 1: {
            const quint64 bits = u64();
            double raw;
            std::memcpy(&raw, &bits, sizeof raw);
            return raw;
        }
        default:
            return qint16(quint16(byte() << 8 | byte())) / 10.0;
        }
    }
    // A length byte (up to 63) and that many bytes, as ModemManager's UTF-8 text.
    QString text()
    {
        QByteArray bytes;
        for (int length = byte() % 64; length > 0; --length)
            bytes.append(char(byte()));
        return QString::fromUtf8(bytes);
    }
    QStringList texts()
    {
        QStringList list;
        for (int count = byte() % 4; count > 0; --count)
            list.append(text());
        return list;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

SignalValues readSignal(Input &in)
{
    SignalValues s;
    s.rssi = in.value();
    s.rscp = in.value();
    s.ecio = in.value();
    s.rsrp = in.value();
    s.rsrq = in.value();
    s.snr = in.value();
    s.errorRate = in.value();
    return s;
}

ModemValues readModem(Input &in)
{
    ModemValues m;
    const uint8_t has = in.byte();
    m.has3gpp = has & 1;
    m.hasSignal = has & 2;
    m.hasLocation = has & 4;
    m.hasSim = has & 8;
    m.hasMessaging = has & 16;
    m.hasConnectedBearer = has & 32;
    m.hasCdma = has & 64;
    m.state = qint8(in.byte());
    m.unlockRequired = in.byte();
    m.accessTechnologies = in.u32();
    m.currentCapabilities = in.u32();
    m.registrationState = in.byte();
    m.packetServiceState = in.byte();
    m.manufacturer = in.text();
    m.model = in.text();
    m.revision = in.text();
    m.hardwareRevision = in.text();
    m.equipmentIdentifier = in.text();
    m.primaryPort = in.text();
    m.ownNumbers = in.texts();
    m.operatorName = in.text();
    m.operatorCode = in.text();
    m.gsm = readSignal(in);
    m.umts = readSignal(in);
    m.lte = readSignal(in);
    m.nr5g = readSignal(in);
    m.locationAreaCode = in.u32();
    m.trackingAreaCode = in.u32();
    m.cellId = in.u64();
    m.imsi = in.text();
    m.simIdentifier = in.text();
    m.messagesOnSim = int(in.u32() % 100000);
    m.messagesOnDevice = int(in.u32() % 100000);
    m.ipAddress = in.text();
    m.dns = in.texts();
    m.apn = in.text();
    m.bearerProfileName = in.text();
    m.esn = in.text();
    m.meid = in.text();
    return m;
}

}

const char *fuzzMmProfile(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    Input in(data, size);
    ModemValues modem = readModem(in);
    const ReportModes modes{in.byte() % 4, in.byte() % 4};
    const uint8_t facts = in.byte();
    // Read last, so that the older seeds keep their meaning.
    modem.initialEpsApn = in.text();
    modem.firstProfileApn = in.text();
    ReadinessFacts readiness;
    readiness.enabled = facts & 1;
    readiness.wasReady = facts & 2;
    readiness.loading = facts & 4;
    readiness.settled = facts & 8;
    readiness.signalAwaited = facts & 16;
    readiness.locationAwaited = facts & 32;
    const bool ready = isReady(readiness, modem);
    if (ready && !readiness.enabled)
        return "a disabled modem counted as ready";

    const QJsonObject profile = buildProfile(modem, modes, ready);
    if (profile.contains(QLatin1String("DevSrv_GetDevStatus")) != ready)
        return "the device status does not follow the readiness";
    static char message[512];
    QString error;
    ZemoSim::reset();
    if (!ZemoSim::loadProfileData(QJsonDocument(profile).toJson(QJsonDocument::Compact), QStringLiteral("mm.json"),
                                  &error)) {
        qsnprintf(message, sizeof message, "the engine refuses the profile: %s", qPrintable(error));
        return message;
    }
    ZemoSim::reset();
    return nullptr;
}
