#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with clang, ASan, UBSan and libFuzzer in build-fuzz/ and runs each fuzz
# target of tests/fuzz for SECONDS (default 60) over a scratch copy of its committed corpus.
# Fails on any crash, sanitizer report, leak, slow input (10 s) or memory blow-up (2 GB); the
# input that did it is kept in build-fuzz/fuzz/artifacts/. Prints the executions per target
# against the goal of 100,000 inputs a minute; a miss fails only with FUZZ_REQUIRE_GOAL=1 (how
# fast a run is depends on the machine and its load more than on the targets).
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=$root/build-fuzz
BUILD_TARGETS=fuzz_targets "$root/scripts/setup.sh" --preset fuzz "$build"

# libFuzzer runs at full speed: ASan's fast unwinder, and leaks found as libFuzzer finds them
# (-detect_leaks). Qt has no frame pointers, so only the slow unwinder keeps allocation stacks
# whole enough for the suppressions (leaks outside the project) to match and for a project
# leak to show its own frames: the run's new inputs are replayed once with it afterwards.
# Two frames of allocation stack are enough to run on (the slow run repeats any find with ten).
fast_asan=detect_leaks=1:fast_unwind_on_malloc=1:malloc_context_size=2
slow_asan=detect_leaks=1:fast_unwind_on_malloc=0:malloc_context_size=10
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
artifacts=$build/fuzz/artifacts
mkdir -p "$artifacts"

# The trace lines are dropped anyway (the targets' message handler); switched off, they are not
# even formatted in the libFuzzer run; and Qt's own event loop is lighter than GLib's. The
# replay formats the lines and runs GLib's loop, as the host does, for every new input.
fast_qt=default.debug=false

# One line per target: fuzz_NAME, seeded from tests/fuzz/corpus/NAME, and its longest input.
# libFuzzer would take the largest seed's size, and every input would grow towards it: the
# bound is what the target is about (the framer's 1,024-byte line and a reply around it, in
# pieces for the session; a profile or configuration file like the shipped ones, twice over).
# The committed seeds beyond it still run whole in tst_fuzz.
targets=(
    "configreader 8192"
    "profile 8192"
    "atreplies 1536"
    "mmprofile 1024"
    "atsession 2048"
)
goal=$((100000 * seconds / 60))

status=0
summary=""
for line in "${targets[@]}"; do
    read -r target max_len <<< "$line"
    work=$build/fuzz/work-$target
    rm -rf "$work"
    mkdir -p "$work"
    log=$build/fuzz/$target.log
    started=$build/fuzz/$target.started
    touch "$started"
    echo "fuzz_$target: ${seconds} s"
    # New inputs go to the scratch folder; the committed seeds are only read.
    if QT_LOGGING_RULES=$fast_qt QT_NO_GLIB=1 ASAN_OPTIONS=$fast_asan timeout $((seconds + 120)) "$build/fuzz/fuzz_$target" \
        -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -detect_leaks=1 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$target-" "$work" "$root/tests/fuzz/corpus/$target" > "$log" 2>&1; then
        result=ok
    else
        result="FAILED (exit $?, see $log)"
        status=1
        tail -n 60 "$log"
        # What it found, again with whole stacks and the trace on.
        find "$artifacts" -name "$target-*" -newer "$started" -type f | while read -r artifact; do
            echo "fuzz_$target: $artifact again with the slow unwinder:"
            ASAN_OPTIONS=$slow_asan "$build/fuzz/fuzz_$target" -runs=1 "$artifact" 2>&1 | tail -n 60 || true
        done
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    # The run's new inputs, each once, with the slow unwinder and the suppressions.
    replay=$build/fuzz/$target-replay.log
    found=$(find "$work" -type f | wc -l)
    if [ "$found" -eq 0 ]; then
        replayed="no new inputs"
    elif ASAN_OPTIONS=$slow_asan timeout $((seconds * 5 + 120)) "$build/fuzz/fuzz_$target" -runs=0 -timeout=60 \
        -rss_limit_mb=2048 -artifact_prefix="$artifacts/$target-replay-" "$work" > "$replay" 2>&1; then
        replayed="$found new inputs replayed"
    else
        replayed="replay FAILED (exit $?, see $replay)"
        status=1
        tail -n 60 "$replay"
    fi
    if [ "${runs:-0}" -ge "$goal" ]; then
        speed="goal of $goal met"
    else
        speed="goal of $goal MISSED"
        [ "${FUZZ_REQUIRE_GOAL:-0}" = 1 ] && status=1
    fi
    summary+="fuzz_$target: ${runs:-0} inputs in ${seconds} s (max_len $max_len, $speed): $result; $replayed"$'\n'
done
printf '%s' "$summary"
exit $status
