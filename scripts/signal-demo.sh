#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The signal view on a simulated modem that is carried around: its signal drifts, it moves to
# the next sector, to another eNB and tracking area, and steps up from LTE to 5G NSA.
#   scripts/signal-demo.sh [diagnosis-host options...]
# With a display the host opens its window with the signal view on it (Tools > Signal...,
# Ctrl+G, opens it again). Without one it samples for SECONDS (default 90, DIAG_DEMO_SECONDS)
# and writes a picture of the view to build/signal-demo.png and the log to build/signal-demo.csv.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DIAG_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh" --window "$build" >&2

work=$(mktemp -d)
socket=$work/modem.sock
sim_pid=
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/control"
"$build/bin/diagnosis-atsim" --modem lte --socket "$socket" <"$work/control" >"$work/sim.out" &
sim_pid=$!
exec 3>"$work/control"
for _ in $(seq 100); do
    grep -q '^ready' "$work/sim.out" 2>/dev/null && break
    sleep 0.1
done
grep -q '^ready' "$work/sim.out" || { echo "signal-demo: the simulated modem did not start" >&2; exit 1; }

say() { printf '%s\n' "$1" >&3; }
operator='"long":"Meridian Mobile","short":"Meridian"'
cell() { say "set NetSrv_GetPSRegState {\"mode\":2,\"status\":1,\"lac\":\"$1\",\"ci\":\"$2\"}"; }
lte() { say "set NetSrv_GetLteSignalQuality {\"rsrp\":$1,\"rsrq\":$2}"; }
nr() { say "set NetSrv_GetNrSignalQuality {\"rsrp\":$1,\"rsrq\":$2,\"sinr\":$3}"; }

# One step a second: a walk away from the first cell, a hand-over to the next sector, a move
# into the next eNB's area, then 5G NSA with the NR leg beside the LTE anchor. Then again.
walk() {
    local i
    while :; do
        say "set NetSrv_GetCurPlmn {\"mode\":0,\"act\":7,$operator}"
        say "remove NetSrv_GetNrSignalQuality"
        cell 3E07 1B4D207
        for i in 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14; do lte $((-84 - i)) $((-8 - i / 3)); sleep 1; done
        cell 3E07 1B4D208
        for i in 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14; do lte $((-90 + i % 5)) $((-12 + i % 3)); sleep 1; done
        cell 3E08 2C01A01
        for i in 0 1 2 3 4 5 6 7 8 9; do lte $((-88 + i)) -10; sleep 1; done
        say "set NetSrv_GetCurPlmn {\"mode\":0,\"act\":13,$operator}"
        for i in 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19; do
            lte $((-80 - i % 4)) -9
            nr $((-86 + i % 6)) $((-12 + i % 4)) $((12 + i % 7))
            sleep 1
        done
    done
}
walk >/dev/null 2>&1 &
walk_pid=$!
trap 'kill $walk_pid 2>/dev/null; cleanup' EXIT

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$build/bin/diagnosis-host" --modem "at:unix:$socket" --signal-view "$@"
else
    seconds=${DIAG_DEMO_SECONDS:-90}
    echo "No display: sampling the walking modem for $seconds s into $build/signal-demo.png and .csv" >&2
    "$build/bin/diagnosis-host" --modem "at:unix:$socket" --duration "$seconds" \
        --signal-png "$build/signal-demo.png" --signal-log "$build/signal-demo.csv" "$@"
fi
