#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Tries the ModemManager source without a modem: a private D-Bus, ModemManager's test session on
# it, diagnosis-atsim serving a profile as the modem, then diagnosis-host on that modem. When the
# host exits, each process started here is stopped by its id and the scratch folder removed; the
# caller's shell and the machine's ModemManager are left alone.
#   scripts/try-modemmanager.sh [--profile NAME|FILE] [--build DIR] [-- HOST ARGUMENTS...]
# Needs: dbus-daemon (dbus), ModemManager and mmcli (modemmanager), gdbus (libglib2.0-bin).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
profile=lte
host_args=()
while [ $# -gt 0 ]; do
    case $1 in
    --profile) profile=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --) shift; host_args=("$@"); break ;;
    -h | --help) sed -n '4,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "try-modemmanager.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    esac
done
for program in dbus-daemon /usr/sbin/ModemManager mmcli gdbus "$build/bin/diagnosis-atsim" \
    "$build/bin/diagnosis-host"; do
    command -v "$program" > /dev/null || { echo "try-modemmanager.sh: $program is missing" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/try-modemmanager.XXXXXX")
pids=()
stop_all() {
    # The last started first: the simulator, then ModemManager, then the bus.
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2> /dev/null || true
        wait "${pids[i]}" 2> /dev/null || true
    done
    rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# Waits up to 15 s for a check to hold.
wait_for() {
    local tries
    for ((tries = 0; tries < 150; tries++)); do
        "$@" > /dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

bus=unix:path=$work/bus
dbus-daemon --session --nofork --address="$bus" --print-address=1 > "$work/bus.address" 2> "$work/bus.log" &
pids+=($!)
wait_for test -s "$work/bus.address" || { echo "try-modemmanager.sh: dbus-daemon did not start" >&2; cat "$work/bus.log" >&2; exit 1; }

DBUS_SESSION_BUS_ADDRESS=$bus /usr/sbin/ModemManager --test-session --test-enable --test-no-udev --no-auto-scan \
    --log-file="$work/ModemManager.log" > /dev/null 2>&1 &
pids+=($!)
has_modemmanager() {
    gdbus call --address "$bus" -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.NameHasOwner org.freedesktop.ModemManager1 | grep -q true
}
wait_for has_modemmanager || { echo "try-modemmanager.sh: ModemManager did not take its name on the bus" >&2; exit 1; }

"$build/bin/diagnosis-atsim" --modem "$profile" --socket "$work/modem.sock" < /dev/null > "$work/atsim.out" 2>&1 &
pids+=($!)
wait_for test -S "$work/modem.sock" || { echo "try-modemmanager.sh: diagnosis-atsim did not start" >&2; cat "$work/atsim.out" >&2; exit 1; }

gdbus call --address "$bus" -d org.freedesktop.ModemManager1 -o /org/freedesktop/ModemManager1 \
    -m org.freedesktop.ModemManager1.Test.SetProfile try generic "['$work/modem.sock']" > /dev/null
wait_for env DBUS_SYSTEM_BUS_ADDRESS="$bus" mmcli -m 0 \
    || { echo "try-modemmanager.sh: ModemManager made no modem of the simulator" >&2; exit 1; }
# As NetworkManager would; the probing may still be busy at first.
wait_for env DBUS_SYSTEM_BUS_ADDRESS="$bus" mmcli -m 0 --enable \
    || { echo "try-modemmanager.sh: the modem could not be enabled" >&2; exit 1; }

status=0
DBUS_SYSTEM_BUS_ADDRESS=$bus "$build/bin/diagnosis-host" --modem modemmanager "${host_args[@]}" || status=$?
exit $status
