#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The package as a user gets it: lint it, install it with apt (which resolves Depends), run the
# installed host from an unrelated folder with a clean environment, remove it, and check that
# nothing it brought is left. Needs root; leaves the machine as it found it (also on failure).
#   tests/package/test-package.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
name=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
work=$(mktemp -d)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; }

if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed"; then
    echo "$name is installed already; this test installs and removes it itself" >&2
    exit 1
fi
cleanup() {
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" &&
        DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq "$name" >/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Lint the package (errors fail; warnings are shown) and the desktop files in the tree.
lintian --allow-root --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
if grep -q '^E:' "$work/lintian.log"; then fail "lintian reports errors"; else pass "lintian: no error"; fi
(cd "$root" && reuse lint > "$work/reuse.log" 2>&1) && pass "reuse lint" || { cat "$work/reuse.log"; fail "reuse lint"; }

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" > "$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "apt-get install"; exit 1; }
pass "apt-get install $(basename "$deb")"
dpkg -L "$name" | sort > "$work/files.list"

desktop=$(grep '^/usr/share/applications/.*\.desktop$' "$work/files.list" || true)
metainfo=$(grep '^/usr/share/metainfo/.*\.metainfo\.xml$' "$work/files.list" || true)
[ -n "$desktop" ] && desktop-file-validate "$desktop" && pass "desktop-file-validate" || fail "desktop entry"
[ -n "$metainfo" ] && appstreamcli validate --no-net "$metainfo" >/dev/null && pass "appstreamcli validate" ||
    fail "AppStream metainfo"
for page in diagnosis-host diagnosis-atsim; do
    grep -q "^/usr/share/man/man1/$page.1.gz$" "$work/files.list" && pass "man page $page" || fail "man page $page"
done
grep -q '^/usr/share/icons/hicolor/.*/apps/' "$work/files.list" && pass "icon" || fail "icon"

# From an unrelated folder, with nothing in the environment that points at a tree.
mkdir "$work/run"
run_host() {
    (cd "$work/run" && env -i PATH=/usr/bin:/bin HOME="$work/run" XDG_RUNTIME_DIR="$work/run" \
        QT_QPA_PLATFORM=offscreen "$@")
}
sed "s/@HOST_VERSION@/$version/" "$root/tests/host/data/export-wcdma.txt" > "$work/golden.txt"
if run_host LD_DEBUG=files /usr/bin/diagnosis-host --export export.txt > "$work/export.out" 2> "$work/export.err"; then
    cmp -s "$work/run/export.txt" "$work/golden.txt" && pass "installed host exports the golden file" ||
        { diff "$work/golden.txt" "$work/run/export.txt" | head -20; fail "export differs from the golden file"; }
else
    grep -v '^ *[0-9]*:' "$work/export.err" | tail -5
    fail "installed host --export"
fi
plugin=$(grep '^/usr/lib/.*/libDiagnosisPlugin\.so$' "$work/files.list" || true)
if [ -n "$plugin" ] && grep -q "file=$plugin \[0\]; *dynamically loaded" "$work/export.err"; then
    pass "plug-in loaded from $plugin"
else
    fail "plug-in not loaded from its installed place"
fi
if run_host /usr/bin/diagnosis-host --screenshot shot.png --tab 3 2> "$work/shot.err" &&
    [ "$(head -c 8 "$work/run/shot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]; then
    pass "installed host --screenshot writes a PNG"
else
    cat "$work/shot.err"
    fail "installed host --screenshot"
fi
run_host /usr/bin/diagnosis-atsim --help > /dev/null && pass "diagnosis-atsim runs" || fail "diagnosis-atsim --help"
# The simulator finds the installed profiles: it refuses an unknown name by listing the known ones.
refusal=$(run_host /usr/bin/diagnosis-atsim --modem nonesuch --socket "$work/run/s" 2>&1 || true)
case $refusal in
    *"/usr/share/diagnosis/profiles/"*wcdma*) pass "diagnosis-atsim finds the installed profiles" ;;
    *) echo "$refusal"; fail "diagnosis-atsim does not find the installed profiles" ;;
esac

DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq "$name" > "$work/remove.log" 2>&1 ||
    { cat "$work/remove.log"; fail "apt-get remove"; }
left=0
while read -r path; do
    case $path in
        /usr|/usr/bin|/usr/lib|/usr/lib/*-linux-gnu|/usr/share|/usr/share/applications|/usr/share/metainfo|\
        /usr/share/doc|/usr/share/man|/usr/share/man/man1|/usr/share/icons|/usr/share/icons/hicolor|\
        /usr/share/icons/hicolor/*|/usr/lib/systemd|/usr/lib/systemd/system|/.) continue ;;
    esac
    if [ -e "$path" ] || [ -L "$path" ]; then
        echo "left behind: $path"
        left=$((left + 1))
    fi
done < "$work/files.list"
[ "$left" -eq 0 ] && pass "removal leaves none of the package's files" || fail "$left files left after removal"

echo "package test: $failures failed"
[ "$failures" -eq 0 ]
