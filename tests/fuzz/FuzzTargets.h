// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Entry points of the fuzz targets. libFuzzer calls each through LLVMFuzzerTestOneInput
// (LibFuzzerEntry.cpp); the normal test suite replays the committed corpora through the same
// functions (tst_fuzz.cpp). Each returns null, or what it found wrong beyond a crash or a
// sanitizer report.

#include <cstddef>
#include <cstdint>

// The input as DiagnosisConfig.xml: loaded twice by a fresh configuration object, then its
// data released.
const char *fuzzConfigReader(const uint8_t *data, size_t size);
// The input as a modem profile, then every query of the logic object on that modem.
const char *fuzzProfileQueries(const uint8_t *data, size_t size);
// The input as bytes from an AT port (through the response framer, in pieces) and as the body
// of every reply parser.
const char *fuzzAtReplies(const uint8_t *data, size_t size);
// The input as the values of one ModemManager modem, turned into its profile, which the
// engine must load.
const char *fuzzMmProfile(const uint8_t *data, size_t size);
// The input as what a modem answers, piece by piece, to an AT session over a port in memory
// (framer, command table, parsers and profile builder together): every state it publishes loads
// in the engine and holds no U+FFFD or control character, and its events keep their order.
const char *fuzzAtSession(const uint8_t *data, size_t size);
