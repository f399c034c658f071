// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The bound modem's values, read from libmm-glib's cached proxies.

#include "ModemBinding.h"

#include "GlibText.h"

namespace Mm {

namespace {

// A null signal, meaning the modem reports nothing for that technology, gives the defaults of
// SignalValues.
MmProfile::SignalValues signalValues(MMSignal *signal)
{
    MmProfile::SignalValues values;
    if (!signal)
        return values;
    // The library marks a missing reading with a fixed number, not a measured one, so an exact
    // comparison of doubles is right here. It is replaced by the profile's own marker, so it
    // cannot pass for a level.
    const auto read = [](double value) { return value == MM_SIGNAL_UNKNOWN ? MmProfile::unknownValue : value; };
    values.rssi = read(mm_signal_get_rssi(signal));
    values.rscp = read(mm_signal_get_rscp(signal));
    values.ecio = read(mm_signal_get_ecio(signal));
    values.rsrp = read(mm_signal_get_rsrp(signal));
    values.rsrq = read(mm_signal_get_rsrq(signal));
    values.snr = read(mm_signal_get_snr(signal));
    values.errorRate = read(mm_signal_get_error_rate(signal));
    return values;
}

// The array ends with a null pointer, and a null array is accepted as an empty one.
QStringList texts(const gchar *const *values)
{
    QStringList list;
    for (; values && *values; ++values)
        list.append(glibText(*values));
    return list;
}

}

// Builds a fresh snapshot each time and changes nothing in the binding. Unbound, it is all
// defaults; otherwise the has... flags tell which optional groups were filled in, so an empty text
// or a zero in a group without its flag means "not known".
MmProfile::ModemValues ModemBinding::values() const
{
    MmProfile::ModemValues v;
    if (!m_modem)
        return v;
    v.state = mm_modem_get_state(m_modem);
    v.manufacturer = glibText(mm_modem_get_manufacturer(m_modem));
    v.model = glibText(mm_modem_get_model(m_modem));
    v.revision = glibText(mm_modem_get_revision(m_modem));
    v.hardwareRevision = glibText(mm_modem_get_hardware_revision(m_modem));
    v.equipmentIdentifier = glibText(mm_modem_get_equipment_identifier(m_modem));
    v.primaryPort = glibText(mm_modem_get_primary_port(m_modem));
    v.ownNumbers = texts(mm_modem_get_own_numbers(m_modem));
    v.unlockRequired = mm_modem_get_unlock_required(m_modem);
    v.accessTechnologies = mm_modem_get_access_technologies(m_modem);
    v.currentCapabilities = mm_modem_get_current_capabilities(m_modem);
    if (m_3gpp) {
        v.has3gpp = true;
        v.registrationState = mm_modem_3gpp_get_registration_state(m_3gpp);
        v.operatorName = glibText(mm_modem_3gpp_get_operator_name(m_3gpp));
        v.operatorCode = glibText(mm_modem_3gpp_get_operator_code(m_3gpp));
        v.packetServiceState = mm_modem_3gpp_get_packet_service_state(m_3gpp);
        // The peek calls here and below lend the object without a reference, so nothing is
        // released; null means the modem gave none.
        if (MMBearerProperties *initial = mm_modem_3gpp_peek_initial_eps_bearer_settings(m_3gpp))
            v.initialEpsApn = glibText(mm_bearer_properties_get_apn(initial));
    }
    if (m_signal) {
        v.gsm = signalValues(mm_modem_signal_peek_gsm(m_signal));
        v.umts = signalValues(mm_modem_signal_peek_umts(m_signal));
        v.lte = signalValues(mm_modem_signal_peek_lte(m_signal));
        v.nr5g = signalValues(mm_modem_signal_peek_nr5g(m_signal));
        // The interface alone is not enough: it can be there with all readings unknown, for
        // instance before the signal set-up has taken effect.
        v.hasSignal = v.gsm.anyKnown() || v.umts.anyKnown() || v.lte.anyKnown() || v.nr5g.anyKnown();
    }
    if (m_location) {
        if (MMLocation3gpp *location = mm_modem_location_peek_signaled_3gpp(m_location)) {
            v.hasLocation = true;
            v.locationAreaCode = quint32(mm_location_3gpp_get_location_area_code(location));
            v.trackingAreaCode = quint32(mm_location_3gpp_get_tracking_area_code(location));
            v.cellId = mm_location_3gpp_get_cell_id(location);
        }
    }
    if (m_simObject) {
        v.hasSim = true;
        v.imsi = glibText(mm_sim_get_imsi(m_simObject));
        v.simIdentifier = glibText(mm_sim_get_identifier(m_simObject));
    }
    // Both conditions matter: the interface must be present now, and its list must have been read
    // without an error. Only then does a count of 0 mean there are no messages.
    if (m_messaging && m_messagesListed) {
        v.hasMessaging = true;
        v.messagesOnSim = m_messagesOnSim;
        v.messagesOnDevice = m_messagesOnDevice;
    }
    // The first connected bearer in the modem's list order supplies the address, DNS servers and
    // APN. With one disconnected bearer followed by two connected ones, the second is used and the
    // third is not looked at.
    for (MMBearer *bearer : m_bearerObjects) {
        if (!mm_bearer_get_connected(bearer))
            continue;
        v.hasConnectedBearer = true;
        // Only the IPv4 settings are read; a bearer without them still counts as connected, with
        // its address left empty.
        if (MMBearerIpConfig *ip = mm_bearer_peek_ipv4_config(bearer)) {
            v.ipAddress = glibText(mm_bearer_ip_config_get_address(ip));
            v.dns = texts(mm_bearer_ip_config_get_dns(ip));
        }
        if (MMBearerProperties *properties = mm_bearer_peek_properties(bearer)) {
            v.apn = glibText(mm_bearer_properties_get_apn(properties));
            v.bearerProfileName = glibText(mm_bearer_properties_get_profile_name(properties));
        }
        break;
    }
    // Copied whether or not a bearer is connected, so a defined APN is available before any
    // connection is up.
    v.firstProfileApn = m_firstProfileApn;
    if (m_cdma) {
        v.hasCdma = true;
        v.esn = glibText(mm_modem_cdma_get_esn(m_cdma));
        v.meid = glibText(mm_modem_cdma_get_meid(m_cdma));
    }
    return v;
}

}
