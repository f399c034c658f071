// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Device events as the tests see them: a callback for both registrations that keeps every
// event it is given, from whatever thread the device library delivers it on.

#include <QString>

#include <vector>

namespace DeviceEvents {

// Register it with ZEMO_DevSrv_RegisterDevMgrCallback and ...RegisterDevInitEventCallback.
bool record(int event, void *data);

std::vector<int> recorded();
// The recorded codes separated by spaces, oldest first: "6000 6014".
QString recordedText();
bool wasRecorded(int event);
void clear();

}
