#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs the whole test suite.
#   scripts/test.sh            normal build in build/
#   scripts/test.sh --sanitize AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   scripts/test.sh --qt5      the same suite on Qt 5.15 in build-qt5/ (no benchmarks)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = "--sanitize" ]; then
    build=$root/build-asan
    "$root/scripts/setup.sh" --preset asan "$build"
    # Leaks fail the run; scripts/lsan.supp names the few outside the project. Qt and the
    # system libraries have no frame pointers: the slow unwinder gives the whole allocation
    # stack, which the suppressions match against.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0
    export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
elif [ "${1:-}" = "--qt5" ]; then
    build=$root/build-qt5
    "$root/scripts/setup.sh" --preset qt5 "$build"
else
    build=$root/build
    "$root/scripts/setup.sh" "$build"
fi
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
# A build without its tests fails here instead of passing with "No tests were found".
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"
