// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeviceWatch.h"

#include <ZemoSdk.h>

#include <mutex>

namespace {
// Turns the device library's callbacks into Qt signals. The library calls a static function that
// gets no object from here, so currentWatch names the one watch that receives events, and
// watchMutex guards that pointer between the library's thread and the thread that starts or
// destroys the watch. start() claims the pointer before it registers, so the first event already
// finds its receiver.
std::mutex watchMutex;
DeviceWatch *currentWatch = nullptr;
}

DeviceWatch::DeviceWatch(QObject *parent)
    : QObject(parent)
{}

DeviceWatch::~DeviceWatch()
{
    // Unregistered before the mutex is taken: the library waits for a running callback, and
    // onEvent needs the same mutex, so holding it here would deadlock.
    if (m_registeredManager)
        ZEMO_DevSrv_UnRegisterDevMgrCallback(&DeviceWatch::onEvent);
    if (m_registeredInit)
        ZEMO_DevSrv_UnRegisterDevInitEventCallback(&DeviceWatch::onEvent);
    std::lock_guard<std::mutex> lock(watchMutex);
    if (currentWatch == this)
        currentWatch = nullptr;
}

bool DeviceWatch::start()
{
    {
        std::lock_guard<std::mutex> lock(watchMutex);
        if (currentWatch && currentWatch != this)
            return false;
        currentWatch = this;
    }
    m_registeredManager = ZEMO_DevSrv_RegisterDevMgrCallback(&DeviceWatch::onEvent) == 0;
    m_registeredInit = ZEMO_DevSrv_RegisterDevInitEventCallback(&DeviceWatch::onEvent) == 0;
    return m_registeredManager || m_registeredInit;
}

bool DeviceWatch::onEvent(int event, void *)
{
    // Held through the emit as well, so that the destructor cannot clear the pointer halfway
    // through an event.
    std::lock_guard<std::mutex> lock(watchMutex);
    if (!currentWatch)
        return false;
    switch (event) {
    case ZEMO_EVENT_DEV_DEVICE_INIT_FINISH: {
        // Initialisation finished counts only for a modem that is ready.
        int status = 0;
        if (ZEMO_DevSrv_GetDevStatus(&status) == 0 && status == ZEMO_DEV_STATUS_READY)
            emit currentWatch->deviceReady();
        return true;
    }
    case ZEMO_EVENT_DEV_ARRIVAL:
        emit currentWatch->deviceArrived();
        return true;
    case ZEMO_EVENT_DEV_READY:
        emit currentWatch->deviceReady();
        return true;
    case ZEMO_EVENT_DEV_REMOVED:
    case ZEMO_EVENT_DEV_LOST:
        emit currentWatch->deviceUnavailable();
        return true;
    default:
        return false;
    }
}
