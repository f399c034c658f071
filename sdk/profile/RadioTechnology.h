// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The radio access technology a modem is on, decided here and nowhere else: from a 3GPP TS
// 27.007 access technology (<AcT>), from ModemManager's access technology bits and from the
// device library's product type; its name, what the status bar makes of it and which values
// it has. Pure: plain integers in, no ModemManager headers.

#include <QString>
#include <QVector>
#include <QtGlobal>

namespace Radio {

enum class Technology { None, Gsm, Wcdma, TdScdma, Lte, NrNsa, NrSa, Cdma };

// The radio values a technology has, one curve of the signal view each.
enum class Quantity {
    Rssi,
    Rscp,
    EcIo,
    Rsrp,
    Rsrq,
    Sinr,
    NrRsrp,
    NrRsrq,
    NrSinr,
};
constexpr int quantityCount = 9;

// ZEMO_DevSrv_GetProductType's types; ProductUnknown where the modem gave none.
enum ProductType : int { ProductUnknown = -1, ProductWcdma = 0, ProductCdma = 1, ProductTdScdma = 2 };

// ---------------------------------------------------------------------------------------------
// 3GPP TS 27.007 <AcT> (+COPS, +CREG, +CGREG, +CEREG, +C5GREG)
//   +COPS: 0,0,"Meridian Mobile",7    AcT 7: E-UTRAN
// 0 GSM, 1 GSM Compact, 2 UTRAN, 3 GSM w/EGPRS, 4 UTRAN w/HSDPA, 5 UTRAN w/HSUPA, 6 UTRAN
// w/HSDPA and HSUPA, 7 E-UTRAN, 8 EC-GSM-IoT, 9 E-UTRAN (NB-S1), 10 E-UTRA connected to a 5GCN,
// 11 NR connected to a 5GCN, 12 NG-RAN, 13 E-UTRA-NR dual connectivity; -1: none given.
constexpr int maxAct = 13;

// The technology of a modem of a product type on an access technology. A CDMA modem is on
// CDMA whatever its operator reply says; without an AcT only a TD-SCDMA modem tells its own.
Technology technologyOf(int productType, int act);

// The network type a status bar shows, finer than the technology ("HSDPA", "EDGE", "NB-IoT",
// "5G NSA"); "CDMA" on a CDMA modem; empty when unknown.
QString networkTypeOf(int productType, int act);

// E-UTRAN family (7, 9, 10, 13): +CEREG reports it.
bool isEutran(int act);
// An NR leg (11, 12, 13): +C5GREG and the NR values of +CESQ report it.
bool isNr(int act);

// ---------------------------------------------------------------------------------------------
// ModemManager's access technologies (MMModemAccessTechnology, a bit set: the values of
// ModemManager-enums.h, which this module does not include)
namespace MmAccess {
constexpr quint32 Unknown = 0;
constexpr quint32 Pots = 1u << 0;
constexpr quint32 Gsm = 1u << 1;
constexpr quint32 GsmCompact = 1u << 2;
constexpr quint32 Gprs = 1u << 3;
constexpr quint32 Edge = 1u << 4;
constexpr quint32 Umts = 1u << 5;
constexpr quint32 Hsdpa = 1u << 6;
constexpr quint32 Hsupa = 1u << 7;
constexpr quint32 Hspa = 1u << 8;
constexpr quint32 HspaPlus = 1u << 9;
constexpr quint32 OneXrtt = 1u << 10;
constexpr quint32 Evdo0 = 1u << 11;
constexpr quint32 EvdoA = 1u << 12;
constexpr quint32 EvdoB = 1u << 13;
constexpr quint32 Lte = 1u << 14;
constexpr quint32 Nr5g = 1u << 15;
constexpr quint32 LteCatM = 1u << 16;
constexpr quint32 LteNbIot = 1u << 17;
} // namespace MmAccess

// The 27.007 AcT of the best technology set (+COPS has one), -1 when none is: 5G NR beside
// an LTE carrier is E-UTRA-NR dual connectivity (13), 5G NR alone is NR on a 5GCN (11).
int actOfModemManager(quint32 accessTechnologies);
// The technology the bits stand for: that of their AcT, CDMA for the CDMA2000 ones.
Technology technologyOfModemManager(quint32 accessTechnologies);
// The network type a status bar shows ("HSPA+", "LTE-M", "5G NSA", "EV-DO"); empty when
// none is set.
QString networkTypeOfModemManager(quint32 accessTechnologies);

// ---------------------------------------------------------------------------------------------
// What a technology is

// "GSM", "WCDMA", "TD-SCDMA", "LTE", "5G NSA", "5G SA", "CDMA"; empty for None.
QString technologyName(Technology technology);

// Whether the status-bar sibling calls it an LTE network: LTE and 5G NSA (its anchor is LTE),
// not 5G SA.
bool countsAsLte(Technology technology);

// Whether the modem registers in a tracking area on the packet-switched side (EPS or 5GS):
// LTE, both 5G.
bool registersInTrackingArea(Technology technology);

// Whether the registration's cell identity is an E-UTRAN one (on NSA the LTE anchor's).
bool hasLteCellIdentity(Technology technology);

// The values a technology has, as the value catalogue's rows say (Quantity i is the
// catalogue's quantity i), in the order the signal view stacks them (NSA: the LTE anchor, then
// the NR leg).
QVector<Quantity> quantitiesOf(Technology technology);

// The network type the status bar shows for the one its sibling reported: on 5G the name
// above, since the sources name 5G each in their own way ("LTE/NR", "NR", "5G").
QString statusBarNetworkType(Technology current, const QString &reported);

} // namespace Radio
