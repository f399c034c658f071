// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AtCodes.h"

namespace At {

const char *const kCcidPrefixes[3] = {"+CCID:", "^ICCID:", "+ICCID:"};

const char *cmeText(int code)
{
    switch (code) {
    case CmeNotAllowed:
        return "operation not allowed";
    case CmeNotSupported:
        return "operation not supported";
    case CmeSimNotInserted:
        return "SIM not inserted";
    case CmeSimFailure:
        return "SIM failure";
    case CmeSimBusy:
        return "SIM busy";
    case CmeIncorrectParameters:
        return "incorrect parameters";
    default:
        return "unknown";
    }
}

namespace {

struct PinCode
{
    int state;
    const char *code;
};
// The codes the device library names; the first row of a state is what a modem answers.
const PinCode kPinCodes[] = {{1, "READY"}, {2, "SIM PIN"}, {3, "SIM PUK"}, {5, "SIM PIN2"}, {6, "SIM PUK2"}};
const int kOtherPinState = 7;
const char *const kOtherPinCode = "PH-SIM PIN";

} // namespace

int pinStateForCode(const QString &code)
{
    for (const PinCode &pin : kPinCodes) {
        if (code.compare(QLatin1String(pin.code), Qt::CaseInsensitive) == 0)
            return pin.state;
    }
    return kOtherPinState;
}

QByteArray cpinCodeForState(int state)
{
    if (state == 8) // ready, as the device library also says it
        state = 1;
    for (const PinCode &pin : kPinCodes) {
        if (pin.state == state)
            return pin.code;
    }
    return kOtherPinCode;
}

int pinStateError(int state)
{
    if (state == 0)
        return CmeSimBusy;
    if (state == 4)
        return CmeSimFailure;
    return 0;
}

bool isRegistered(int status)
{
    return status == 1 || status == 5;
}

} // namespace At
