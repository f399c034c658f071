#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Peer comparison on one ModemManager modem: the time of
#   diagnosis-host --modem modemmanager --export FILE
# (start, read the modem whole through libmm-glib, open the window, save it) against the mmcli
# calls that read the same values (mmcli -m 0, --signal-get, --location-get, -i 0), side by side
# in one run, with the same daemon and the same simulated modem; and, for scale, the same export
# from the profile file.
#   bench/modemmanager-peer.sh [BUILD_DIR] [RUNS]     defaults: build, 10
# It starts a D-Bus daemon of its own, ModemManager's test session on it and diagnosis-atsim with
# the wcdma profile, and stops each of them by its own process id when it ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-10}
host=$build/bin/diagnosis-host
atsim=$build/bin/diagnosis-atsim
for program in "$host" "$atsim" /usr/sbin/ModemManager; do
    [ -x "$program" ] || { echo "missing: $program (build first: scripts/setup.sh)" >&2; exit 1; }
done
command -v mmcli >/dev/null || { echo "missing: mmcli (Debian package modemmanager)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    # Our own processes only, newest first.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "${pids[i]}" 2>/dev/null || break; sleep 0.1; done
        kill -9 "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

dbus-daemon --session --nofork --address="unix:path=$work/bus" --print-address=1 >"$work/address" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/address" ] && break; sleep 0.05; done
address=$(head -n1 "$work/address")
export DBUS_SYSTEM_BUS_ADDRESS=$address   # the host and mmcli (without --test-session) use it
export DBUS_SESSION_BUS_ADDRESS=$address  # ModemManager's test session

/usr/sbin/ModemManager --test-session --test-enable --test-no-udev --no-auto-scan \
    --log-file="$work/ModemManager.log" >/dev/null 2>&1 &
pids+=($!)
mkfifo "$work/atsim-control"
# The simulator reads control commands on standard input; it stays open while it runs.
sleep infinity >"$work/atsim-control" &
pids+=($!)
"$atsim" --modem wcdma --socket "$work/modem.sock" <"$work/atsim-control" >"$work/atsim.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    grep -q '^ready' "$work/atsim.out" 2>/dev/null && \
        gdbus call --system -d org.freedesktop.DBus -o /org/freedesktop/DBus \
            -m org.freedesktop.DBus.NameHasOwner org.freedesktop.ModemManager1 2>/dev/null | grep -q true && break
    sleep 0.1
done
gdbus call --system -d org.freedesktop.ModemManager1 -o /org/freedesktop/ModemManager1 \
    -m org.freedesktop.ModemManager1.Test.SetProfile bench generic "['$work/modem.sock']" >/dev/null
for _ in $(seq 100); do mmcli -m 0 >/dev/null 2>&1 && break; sleep 0.1; done
mmcli -m 0 --enable >/dev/null
for _ in $(seq 100); do mmcli -m 0 2>/dev/null | grep -q 'state: .*registered' && break; sleep 0.1; done
# Both sides read a modem whose signal and location are already set up.
mmcli -m 0 --signal-setup=1 >/dev/null
"$host" --modem modemmanager --export "$work/warm-up.txt" >/dev/null
# The export holds the modem's values, not the unknown text.
grep -q "IMEI 352748104829138" "$work/warm-up.txt" || { echo "the export did not read the modem" >&2; exit 1; }

now() { date +%s%N; }
mmcli_reads() {
    mmcli -m 0 && mmcli -m 0 --signal-get && mmcli -m 0 --location-get && mmcli -i 0
}
host_ms=()
mmcli_ms=()
file_ms=()
for ((run = 0; run < runs; run++)); do
    start=$(now)
    "$host" --modem modemmanager --export "$work/export.txt" >/dev/null
    host_ms+=($(( ($(now) - start) / 1000 )))
    start=$(now)
    mmcli_reads >/dev/null 2>&1
    mmcli_ms+=($(( ($(now) - start) / 1000 )))
    # The same window on the same profile from its file: what the host costs without a modem.
    start=$(now)
    "$host" --modem wcdma --export "$work/file-export.txt" >/dev/null
    file_ms+=($(( ($(now) - start) / 1000 )))
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
host_median=$(median "${host_ms[@]}")
mmcli_median=$(median "${mmcli_ms[@]}")
file_median=$(median "${file_ms[@]}")
awk -v runs="$runs" -v host="$host_median" -v mmcli="$mmcli_median" -v file="$file_median" -v version="$(mmcli --version | awk 'NR == 1 { print $2 }')" 'BEGIN {
    printf "ModemManager %s, %d runs each, median wall time:\n", version, runs
    printf "  %-58s %8.1f ms\n", "diagnosis-host --modem modemmanager --export FILE", host / 1000
    printf "  %-58s %8.1f ms\n", "mmcli -m 0; mmcli -m 0 --signal-get; --location-get; -i 0", mmcli / 1000
    printf "  ratio host / mmcli: %.2f\n", host / mmcli
    printf "  %-58s %8.1f ms\n", "diagnosis-host --modem wcdma --export FILE (no modem)", file / 1000
    printf "  goal: the host no slower than the mmcli calls (ratio at most 1.00): %s\n", host <= mmcli ? "met" : "MISSED"
}'
