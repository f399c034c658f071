// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The codes of 3GPP TS 27.007 / 27.005 and ITU-T V.250 that both ends of an AT conversation
// know: final result codes, +CME / +CMS errors, +CPIN codes, registration states. Each
// mapping is written once, with its inverse beside it.

#include <QByteArray>
#include <QString>

namespace At {

// ---------------------------------------------------------------------------------------------
// Error codes (final result codes themselves: AtFramer.h)

// +CME ERROR codes (27.007 section 9.2) the project names.
enum CmeCode {
    CmeNotAllowed = 3,
    CmeNotSupported = 4,
    CmeSimNotInserted = 10,
    CmeSimFailure = 13,
    CmeSimBusy = 14,
    CmeIncorrectParameters = 50,
    CmeUnknown = 100,
};
// The verbose text of a code (AT+CMEE=2); "unknown" for one not named above.
const char *cmeText(int code);

// +CMS ERROR codes (27.005 section 3.2.5).
enum CmsCode {
    CmsNotAllowed = 302,
    CmsNotSupported = 303,
};

// ---------------------------------------------------------------------------------------------
// Reply prefixes

// What AT+CCID is answered with: 27.007's "+CCID:" and the vendors' "^ICCID:" and "+ICCID:".
extern const char *const kCcidPrefixes[3];

// ---------------------------------------------------------------------------------------------
// +CPIN? codes and the device library's PIN states

// "READY" 1, "SIM PIN" 2, "SIM PUK" 3, "SIM PIN2" 5, "SIM PUK2" 6, any other code
// ("PH-SIM PIN", "PH-NET PIN", ...) 7.
int pinStateForCode(const QString &code);
// The inverse for the states a +CPIN: line carries: 1 and 8 "READY", 2, 3, 5, 6 as above,
// others "PH-SIM PIN". States 0 (SIM busy) and 4 (blocked) are errors, not codes:
// pinStateError() gives them.
QByteArray cpinCodeForState(int state);
// +CME ERROR code for a PIN state that +CPIN? answers with an error (0 busy: 14, 4 blocked:
// 13); 0 for the others.
int pinStateError(int state);

// ---------------------------------------------------------------------------------------------
// Registration state (<stat>); the access technology (<AcT>) is RadioTechnology.h's

constexpr int kMaxRegistrationStatus = 11;
// Registered on the home network (1) or roaming (5).
bool isRegistered(int status);

} // namespace At
