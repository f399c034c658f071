// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CallCounter.h"

#include <ZemoSdk.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <dlfcn.h>

namespace {

// Every wrapped device function runs through the same path: on its first call it looks up the real
// function behind it, then a guard object raises the call total, the real function runs, and the
// guard's destructor adds the elapsed time. The two totals are process-wide and only grow, so a
// caller takes a snapshot before and after a step and subtracts. Calls that overlap on several
// threads each add their full time: two parallel calls of 10 ms add 20 ms, so the time total can
// exceed the wall time.
std::atomic<long> callCount{0};
std::atomic<std::int64_t> inCallNs{0};

// The monotonic clock is not stepped when the system time is set, so a difference of two readings
// cannot go negative.
std::int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The cast comes before the multiplication so that the product is 64-bit everywhere: 2 s and 5
    // ns give 2000000005.
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// RTLD_NEXT starts the search after the object that makes this call. A default lookup would find
// the wrapper itself, which would then call itself without end.
void *nextDefinition(const char *name)
{
    void *function = dlsym(RTLD_NEXT, name);
    // Without a target there is nothing to forward to and no result to return, so the process ends
    // here. The lookup is lazy, so a missing function shows only when it is first called.
    if (!function) {
        std::fprintf(stderr, "diagnosis-bench: no device library after this program defines %s\n", name);
        std::abort();
    }
    return function;
}

// Counted when the call starts, timed until it returns.
class CountedCall
{
public:
    CountedCall()
        : m_start(monotonicNs())
    {
        // Relaxed order is enough because the totals are plain sums and no other data is published
        // through them. A snapshot taken while another thread is inside a call has that call in
        // the count but not yet its time.
        callCount.fetch_add(1, std::memory_order_relaxed);
    }
    ~CountedCall() { inCallNs.fetch_add(monotonicNs() - m_start, std::memory_order_relaxed); }
    // A copy would add the same interval a second time when it is destroyed.
    CountedCall(const CountedCall &) = delete;
    CountedCall &operator=(const CountedCall &) = delete;

private:
    std::int64_t m_start;
};

}

// The static pointer is set once, on the first call, and thread-safely. It stands before the guard
// so that the symbol lookup is not booked as device time. Its type comes from the declaration in
// ZemoSdk.h.
#define ZEMO_COUNTED(name, params, args)                                                                               \
    extern "C" __attribute__((visibility("default"))) ZEMO_RESULT name params                                          \
    {                                                                                                                  \
        static const auto next = reinterpret_cast<decltype(&name)>(nextDefinition(#name));                             \
        CountedCall counted;                                                                                           \
        return next args;                                                                                              \
    }

// The inner parentheses keep a parameter list with commas together as one macro argument. A
// function left out of this list binds straight to the library and is not counted.
ZEMO_COUNTED(ZEMO_DevSrv_GetDevStatus, (int *status), (status))
ZEMO_COUNTED(ZEMO_DevSrv_GetProductType, (int *type), (type))
ZEMO_COUNTED(ZEMO_DevSrv_GetCustomizeName, (char *name), (name))
ZEMO_COUNTED(ZEMO_DevSrv_GetFirmwareVersion, (ZEMO_FIRMWARE_INFO * info), (info))
ZEMO_COUNTED(ZEMO_DevSrv_GetImeiInfo, (char *imei), (imei))
ZEMO_COUNTED(ZEMO_DevSrv_GetSN, (char *sn), (sn))
ZEMO_COUNTED(ZEMO_DevSrv_GetDeviceName, (char *name), (name))
ZEMO_COUNTED(ZEMO_DevSrv_GetESN, (ZEMO_ESN_INFO * info), (info))
ZEMO_COUNTED(ZEMO_DevSrv_GetPortInfo, (int selector, ZEMO_PORT_INFO *info), (selector, info))
ZEMO_COUNTED(ZEMO_DevSrv_GetVoltage, (unsigned int *voltage), (voltage))
ZEMO_COUNTED(ZEMO_DevSrv_GetNumberOfCarrier, (ZEMO_ULONG * carriers), (carriers))
ZEMO_COUNTED(ZEMO_DevSrv_GetPinStatus, (int reserved, int *state, char *out1, char *out2, char *out3),
             (reserved, state, out1, out2, out3))
ZEMO_COUNTED(ZEMO_DevSrv_GetSimStatus, (int *state), (state))
ZEMO_COUNTED(ZEMO_DevSrv_GetImsiInfo, (char *imsi), (imsi))
ZEMO_COUNTED(ZEMO_DevSrv_GetUserNumMemAbility, (int *v1, int *v2, int *v3, int *v4, int *v5), (v1, v2, v3, v4, v5))
ZEMO_COUNTED(ZEMO_DevSrv_ReadUserNumItem, (int index, ZEMO_USER_NUM_ITEM *item), (index, item))
ZEMO_COUNTED(ZEMO_DevSrv_RegisterDevMgrCallback, (ZEMO_EVENT_CALLBACK callback), (callback))
ZEMO_COUNTED(ZEMO_DevSrv_RegisterDevInitEventCallback, (ZEMO_EVENT_CALLBACK callback), (callback))
ZEMO_COUNTED(ZEMO_DevSrv_UnRegisterDevMgrCallback, (ZEMO_EVENT_CALLBACK callback), (callback))
ZEMO_COUNTED(ZEMO_DevSrv_UnRegisterDevInitEventCallback, (ZEMO_EVENT_CALLBACK callback), (callback))
ZEMO_COUNTED(ZEMO_NetSrv_GetPrlVer, (char *prl), (prl))
ZEMO_COUNTED(ZEMO_NetSrv_GetRowRSSI, (ZEMO_RSSI_INFO * info), (info))
ZEMO_COUNTED(ZEMO_NetSrv_GetSignalQuality, (ZEMO_SIGNAL_QUALITY * info), (info))
ZEMO_COUNTED(ZEMO_NetSrv_GetLteSignalQuality, (ZEMO_LTE_SIGNAL_QUALITY * info), (info))
ZEMO_COUNTED(ZEMO_NetSrv_GetLteScInfo, (ZEMO_LTE_SC_INFO * info), (info))
ZEMO_COUNTED(ZEMO_NetSrv_GetCSRegState, (ZEMO_REG_STATE * state), (state))
ZEMO_COUNTED(ZEMO_NetSrv_GetPSRegState, (ZEMO_REG_STATE * state), (state))
ZEMO_COUNTED(ZEMO_NetSrv_SetCSRegReport, (int mode), (mode))
ZEMO_COUNTED(ZEMO_NetSrv_SetPSRegReport, (int mode), (mode))
ZEMO_COUNTED(ZEMO_NetSrv_GetCurPlmn, (int *mode, ZEMO_PLMN_INFO *info), (mode, info))
ZEMO_COUNTED(ZEMO_NetSrv_GetPSState, (int *state), (state))
ZEMO_COUNTED(ZEMO_NetSrv_GetIPAddress, (const char *deviceName, const char *profileName, char *buffer, int size),
             (deviceName, profileName, buffer, size))
ZEMO_COUNTED(ZEMO_NetSrv_GetDNS, (const char *deviceName, const char *profileName, char *buffer, int size),
             (deviceName, profileName, buffer, size))
ZEMO_COUNTED(ZEMO_NetSrv_GetEFFile, (int selector, char *buffer), (selector, buffer))
// The library's own, beyond the 40: the window asks them too.
ZEMO_COUNTED(ZEMO_NetSrv_GetLteSinr, (int16_t * sinr), (sinr))
ZEMO_COUNTED(ZEMO_NetSrv_GetNrSignalQuality, (ZEMO_NR_SIGNAL_QUALITY * info), (info))
ZEMO_COUNTED(ZEMO_NetSrv_GetNrRegState, (ZEMO_NR_REG_STATE * state), (state))
ZEMO_COUNTED(ZEMO_PBSrv_PBGetMemAbility, (int *used, int *total), (used, total))
ZEMO_COUNTED(ZEMO_PBSrv_GetSize, (int storage, int *size), (storage, size))
ZEMO_COUNTED(ZEMO_PBSrv_GetCapacity, (int storage, int *capacity), (storage, capacity))
ZEMO_COUNTED(ZEMO_SMSSrv_SMSRecordSetGetRecordCount, (int *count, int storage), (count, storage))
ZEMO_COUNTED(ZEMO_SMSSrv_GetRecordInfo, (int *info1, int *info2, int storage), (info1, info2, storage))
ZEMO_COUNTED(ZEMO_SMSSrv_GetSMSCentreNumber, (int *length, unsigned short *number, int capacity),
             (length, number, capacity))

namespace CallCounter {

// The two loads are separate, so the pair matches exactly only when no device call is running at
// that moment.
Snapshot now()
{
    Snapshot snapshot;
    snapshot.calls = callCount.load(std::memory_order_relaxed);
    snapshot.inCallNs = inCallNs.load(std::memory_order_relaxed);
    return snapshot;
}

// One name stands for the whole list, since the same macro defines and exports every wrapper.
bool interposed()
{
    // The address the dynamic linker hands out for the name is this program's own definition.
    void *bound = dlsym(RTLD_DEFAULT, "ZEMO_DevSrv_GetDevStatus");
    return bound == reinterpret_cast<void *>(&ZEMO_DevSrv_GetDevStatus);
}

}
