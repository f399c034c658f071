#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with clang, ASan, UBSan and libFuzzer in build-fuzz/ and runs each fuzz
# target of tests/fuzz for SECONDS (default 60) over a scratch copy of its committed corpus.
# Fails on any crash, sanitizer report, leak, slow input (10 s) or memory blow-up (2 GB); the
# input that did it is kept in build-fuzz/fuzz/artifacts/. Prints the executions per target.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=$root/build-fuzz
CC=clang CXX=clang++ BUILD_TARGETS=fuzz_targets "$root/scripts/setup.sh" "$build" -DDIAG_SANITIZE=ON -DDIAG_FUZZ=ON

# Qt has no frame pointers: the slow unwinder keeps the allocation stacks whole, so that the
# suppressions (leaks outside the project) match and a project leak shows its own frames.
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:malloc_context_size=10
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
artifacts=$build/fuzz/artifacts
mkdir -p "$artifacts"

status=0
summary=""
for target in configreader profile atreplies mmprofile; do
    work=$build/fuzz/work-$target
    rm -rf "$work"
    mkdir -p "$work"
    log=$build/fuzz/$target.log
    echo "fuzz_$target: ${seconds} s"
    # New inputs go to the scratch folder; the committed seeds are only read.
    if timeout $((seconds + 120)) "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
        "$work" "$root/tests/fuzz/corpus/$target" > "$log" 2>&1; then
        result=ok
    else
        result="FAILED (exit $?, see $log)"
        status=1
        tail -n 60 "$log"
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    summary+="fuzz_$target: ${runs:-0} inputs in ${seconds} s: $result"$'\n'
done
printf '%s' "$summary"
exit $status
