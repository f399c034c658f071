// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RadioTechnology.h"

#include "ValueCatalogue.h"
#include "ZemoSdk.h"

#include <initializer_list>
#include <utility>

namespace Radio {

namespace {

struct ActRow
{
    Technology technology; // Wcdma stands for UTRAN, TD-SCDMA on a TD-SCDMA modem
    const char *networkType;
    bool eutran;
    bool nr;
};

// 27.007 section 7.3, <AcT>; the network types by the names the other sources and the shipped
// profiles use (standalone NR "5G SA", E-UTRA-NR dual connectivity "5G NSA").
constexpr ActRow kActs[maxAct + 1] = {
    {Technology::Gsm, "GSM", false, false},        // 0 GSM
    {Technology::Gsm, "GSM", false, false},        // 1 GSM Compact
    {Technology::Wcdma, "UMTS", false, false},     // 2 UTRAN
    {Technology::Gsm, "EDGE", false, false},       // 3 GSM w/EGPRS
    {Technology::Wcdma, "HSDPA", false, false},    // 4 UTRAN w/HSDPA
    {Technology::Wcdma, "HSUPA", false, false},    // 5 UTRAN w/HSUPA
    {Technology::Wcdma, "HSPA", false, false},     // 6 UTRAN w/HSDPA and HSUPA
    {Technology::Lte, "LTE", true, false},         // 7 E-UTRAN
    {Technology::Gsm, "EC-GSM-IoT", false, false}, // 8 EC-GSM-IoT
    {Technology::Lte, "NB-IoT", true, false},      // 9 E-UTRAN (NB-S1)
    {Technology::Lte, "LTE", true, false},         // 10 E-UTRA connected to a 5GCN
    {Technology::NrSa, "5G SA", false, true},      // 11 NR connected to a 5GCN
    {Technology::NrSa, "5G SA", false, true},      // 12 NG-RAN
    {Technology::NrNsa, "5G NSA", true, true},     // 13 E-UTRA-NR dual connectivity
};

// The C API's names for the access technologies are the same numbers.
static_assert(kActs[ZEMO_ACT_UTRAN].technology == Technology::Wcdma, "UTRAN");
static_assert(kActs[ZEMO_ACT_EUTRAN].technology == Technology::Lte, "E-UTRAN");
static_assert(kActs[ZEMO_ACT_EUTRAN_5GCN].technology == Technology::Lte, "E-UTRA on a 5GCN");
static_assert(kActs[ZEMO_ACT_NR_5GCN].technology == Technology::NrSa, "NR on a 5GCN");
static_assert(kActs[ZEMO_ACT_NGRAN].technology == Technology::NrSa, "NG-RAN");
static_assert(kActs[ZEMO_ACT_EUTRAN_NR].technology == Technology::NrNsa, "E-UTRA-NR dual connectivity");

const ActRow *actRow(int act)
{
    return act >= 0 && act <= maxAct ? &kActs[act] : nullptr;
}

bool anySet(quint32 bits, std::initializer_list<quint32> flags)
{
    for (quint32 flag : flags) {
        if (bits & flag)
            return true;
    }
    return false;
}

bool hasLteCarrier(quint32 bits)
{
    return anySet(bits, {MmAccess::Lte, MmAccess::LteCatM, MmAccess::LteNbIot});
}

} // namespace

Technology technologyOf(int productType, int act)
{
    // A CDMA modem's operator reply says nothing of its own air interface.
    if (productType == ProductCdma)
        return Technology::Cdma;
    const ActRow *row = actRow(act);
    if (!row)
        return productType == ProductTdScdma ? Technology::TdScdma : Technology::None;
    if (row->technology == Technology::Wcdma && productType == ProductTdScdma)
        return Technology::TdScdma;
    return row->technology;
}

QString networkTypeOf(int productType, int act)
{
    if (productType == ProductCdma)
        return QStringLiteral("CDMA");
    const ActRow *row = actRow(act);
    return row ? QString::fromLatin1(row->networkType) : QString();
}

bool isEutran(int act)
{
    const ActRow *row = actRow(act);
    return row && row->eutran;
}

bool isNr(int act)
{
    const ActRow *row = actRow(act);
    return row && row->nr;
}

int actOfModemManager(quint32 t)
{
    using namespace MmAccess;
    if (t & Nr5g)
        return hasLteCarrier(t) ? 13 : 11;
    if (t & LteNbIot)
        return 9;
    if (anySet(t, {Lte, LteCatM}))
        return 7;
    if (anySet(t, {Hspa, HspaPlus}) || ((t & Hsdpa) && (t & Hsupa)))
        return 6;
    if (t & Hsupa)
        return 5;
    if (t & Hsdpa)
        return 4;
    if (t & Umts)
        return 2;
    if (t & Edge)
        return 3;
    if (t & GsmCompact)
        return 1;
    if (anySet(t, {Gsm, Gprs}))
        return 0;
    return -1;
}

Technology technologyOfModemManager(quint32 t)
{
    const int act = actOfModemManager(t);
    if (act < 0 && anySet(t, {MmAccess::OneXrtt, MmAccess::Evdo0, MmAccess::EvdoA, MmAccess::EvdoB}))
        return Technology::Cdma;
    return technologyOf(ProductUnknown, act);
}

QString networkTypeOfModemManager(quint32 t)
{
    using namespace MmAccess;
    // 5G beside an LTE anchor is non-standalone, as the shipped 5G profiles name it.
    if (t & Nr5g)
        return hasLteCarrier(t) ? QStringLiteral("5G NSA") : QStringLiteral("5G SA");
    // The most capable first.
    static const std::pair<quint32, const char *> names[] = {
        {Lte, "LTE"},     {LteCatM, "LTE-M"}, {LteNbIot, "NB-IoT"}, {HspaPlus, "HSPA+"},
        {Hspa, "HSPA"},   {Hsupa, "HSUPA"},   {Hsdpa, "HSDPA"},     {Umts, "UMTS"},
        {Edge, "EDGE"},   {Gprs, "GPRS"},     {Gsm, "GSM"},         {GsmCompact, "GSM"},
        {EvdoB, "EV-DO"}, {EvdoA, "EV-DO"},   {Evdo0, "EV-DO"},     {OneXrtt, "1xRTT"},
    };
    for (const auto &name : names) {
        if (t & name.first)
            return QString::fromLatin1(name.second);
    }
    return QString();
}

QString technologyName(Technology technology)
{
    switch (technology) {
    case Technology::Gsm:
        return QStringLiteral("GSM");
    case Technology::Wcdma:
        return QStringLiteral("WCDMA");
    case Technology::TdScdma:
        return QStringLiteral("TD-SCDMA");
    case Technology::Lte:
        return QStringLiteral("LTE");
    case Technology::NrNsa:
        return QStringLiteral("5G NSA");
    case Technology::NrSa:
        return QStringLiteral("5G SA");
    case Technology::Cdma:
        return QStringLiteral("CDMA");
    case Technology::None:
        break;
    }
    return QString();
}

bool countsAsLte(Technology technology)
{
    return technology == Technology::Lte || technology == Technology::NrNsa;
}

bool registersInTrackingArea(Technology technology)
{
    return technology == Technology::Lte || technology == Technology::NrNsa || technology == Technology::NrSa;
}

bool hasLteCellIdentity(Technology technology)
{
    // On NSA the registration is the LTE anchor's.
    return technology == Technology::Lte || technology == Technology::NrNsa;
}

QVector<Quantity> quantitiesOf(Technology technology)
{
    // The catalogue's rows say which technologies have each value, in the order the view
    // stacks them.
    static_assert(quantityCount == Schema::kQuantityCount, "a Quantity for each quantity of the catalogue");
    QVector<Quantity> quantities;
    const unsigned bit = 1u << unsigned(technology);
    for (int i = 0; i < Schema::kQuantityCount; ++i) {
        if (technology != Technology::None && (Schema::quantity(i).quantity->technologies & bit))
            quantities.append(Quantity(i));
    }
    return quantities;
}

QString statusBarNetworkType(Technology current, const QString &reported)
{
    if (current == Technology::NrNsa || current == Technology::NrSa)
        return technologyName(current);
    return reported;
}

} // namespace Radio
