#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The packages as a user gets them: lint the source package and the binary packages (no error,
# no warning), check that debian/copyright says what REUSE says, install them with apt (which
# resolves Depends), run the installed programs from an unrelated folder with a clean
# environment, remove them, and check that nothing they brought is left. Needs root; leaves the
# machine as it found it (also on failure).
#   tests/package/test-package.sh SOURCE.dsc PACKAGE.deb...
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dsc=$(realpath "$1")
shift
debs=()
names=()
for deb in "$@"; do
    deb=$(realpath "$deb")
    # The debug symbols are linted, not installed.
    case $(dpkg-deb -f "$deb" Package) in *-dbgsym) continue ;; esac
    debs+=("$deb")
    names+=("$(dpkg-deb -f "$deb" Package)")
done
version=$(dpkg-deb -f "${debs[0]}" Version)
work=$(mktemp -d)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; }
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
deb_of() { local deb; for deb in "${debs[@]}"; do if [ "$(dpkg-deb -f "$deb" Package)" = "$1" ]; then echo "$deb"; fi; done; }

for name in "${names[@]}"; do
    if installed "$name"; then
        echo "$name is installed already; this test installs and removes it itself" >&2
        exit 1
    fi
done
cleanup() {
    local name
    for name in "${names[@]}"; do
        installed "$name" && DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq "$name" >/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

# The source package and every binary package; an error or a warning fails.
lintian --allow-root --tag-display-limit 0 "$dsc" "$@" > "$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
if grep -q '^[EW]:' "$work/lintian.log"; then fail "lintian reports errors or warnings"; else pass "lintian: no error, no warning"; fi
(cd "$root" && reuse lint > "$work/reuse.log" 2>&1) && pass "reuse lint" || { cat "$work/reuse.log"; fail "reuse lint"; }
"$root/tests/package/check-copyright.py" "$root" > "$work/copyright.log" 2>&1 && pass "debian/copyright matches REUSE" ||
    { cat "$work/copyright.log"; fail "debian/copyright differs from REUSE"; }

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${debs[@]}" > "$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "apt-get install"; exit 1; }
pass "apt-get install ${names[*]}"
for name in "${names[@]}"; do dpkg -L "$name"; done | sort > "$work/files.list"
recommends=$(dpkg-query -W -f='${Recommends}' diagnosis)
case $recommends in *qt6-wayland*|*qtwayland5*) pass "diagnosis recommends Qt's Wayland platform" ;;
    *) fail "diagnosis recommends no Wayland platform ($recommends)" ;; esac

desktop=$(grep '^/usr/share/applications/.*\.desktop$' "$work/files.list" || true)
metainfo=$(grep '^/usr/share/metainfo/.*\.metainfo\.xml$' "$work/files.list" || true)
[ -n "$desktop" ] && desktop-file-validate "$desktop" && pass "desktop-file-validate" || fail "desktop entry"
[ -n "$metainfo" ] && appstreamcli validate --no-net "$metainfo" >/dev/null && pass "appstreamcli validate" ||
    fail "AppStream metainfo"
for page in diagnosis-host diagnosis-atsim; do
    if grep -q "^/usr/share/man/man1/$page.1.gz$" "$work/files.list"; then
        pass "man page $page"
        # Written for whoever reads it, not for the machine that built it.
        zcat "/usr/share/man/man1/$page.1.gz" | grep -E -q '/(root|home)/|/build/|obj-[a-z0-9_]+-linux' &&
            fail "man page $page names a path of the build machine"
    else
        fail "man page $page"
    fi
done
zcat /usr/share/man/man1/diagnosis-host.1.gz | grep -q 'XDG_STATE_HOME/diagnosis\\-host/trace.log\|XDG_STATE_HOME/diagnosis-host/trace.log' &&
    pass "man page diagnosis-host names the trace as \$XDG_STATE_HOME/diagnosis-host/trace.log" ||
    fail "man page diagnosis-host does not name the trace in its XDG form"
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

# The exporter's package serves a machine without a desktop: no Qt Widgets, nothing of the window's.
exporter=$(deb_of diagnosis-exporter)
if [ -n "$exporter" ]; then
    depends=$(dpkg-deb -f "$exporter" Depends)
    case $depends in *widgets*|*"diagnosis ("*) fail "diagnosis-exporter depends on a desktop part: $depends" ;;
        *) pass "diagnosis-exporter needs no Qt Widgets" ;; esac
    for file in /usr/bin/diagnosis-exporter /usr/share/man/man1/diagnosis-exporter.1.gz; do
        grep -q "^$file$" "$work/files.list" && pass "diagnosis-exporter ships $file" || fail "diagnosis-exporter lacks $file"
    done
    grep -q '/systemd/system/diagnosis-exporter.service$' "$work/files.list" && pass "diagnosis-exporter ships its service" ||
        fail "diagnosis-exporter lacks its systemd service"
    run_host /usr/bin/diagnosis-exporter --help > /dev/null && pass "diagnosis-exporter runs" || fail "diagnosis-exporter --help"
    if ldd /usr/bin/diagnosis-exporter | grep -q 'libQt.Widgets'; then fail "diagnosis-exporter maps Qt Widgets"; else pass "diagnosis-exporter maps no Qt Widgets"; fi
else
    echo "SKIP: no diagnosis-exporter package (its sources are not in this tree yet)"
fi

DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq "${names[@]}" > "$work/remove.log" 2>&1 ||
    { cat "$work/remove.log"; fail "apt-get remove"; }
left=0
while read -r path; do
    case $path in
        /usr|/usr/bin|/usr/lib|/usr/lib/*-linux-gnu|/usr/share|/usr/share/applications|/usr/share/metainfo|\
        /usr/share/doc|/usr/share/man|/usr/share/man/man1|/usr/share/icons|/usr/share/icons/hicolor|\
        /usr/share/icons/hicolor/*|/lib|/lib/systemd|/lib/systemd/system|/usr/lib/systemd|/usr/lib/systemd/system|/.) continue ;;
    esac
    if [ -e "$path" ] || [ -L "$path" ]; then
        echo "left behind: $path"
        left=$((left + 1))
    fi
done < "$work/files.list"
[ "$left" -eq 0 ] && pass "removal leaves none of the package's files" || fail "$left files left after removal"

echo "package test: $failures failed"
[ "$failures" -eq 0 ]
