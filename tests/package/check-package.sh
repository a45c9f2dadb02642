#!/usr/bin/env bash
# Checks the Debian package: its file tree (unpacked with dpkg -x into a scratch root), its
# dependencies against what the binaries link, then installs it on this machine, runs the
# host tests on the plug-ins in /usr/lib, removes it and checks that nothing is left.
#     check-package.sh PACKAGE.deb HOST-TESTS-PROGRAM
# The machine is restored whatever happens; if Velora is installed already (a package, or
# files where the package would put them), the install half is skipped rather than touch it.
set -uo pipefail
deb="$(realpath "$1")"
host_tests="$2"
scratch="$(mktemp -d)"
installed_by_us=0

cleanup() {
    if [ $installed_by_us -eq 1 ]; then
        timeout 300 apt-get -qq -o DPkg::Lock::Timeout=240 purge -y velora > /dev/null 2>&1 \
            || dpkg --purge velora > /dev/null 2>&1
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
trap "exit 130" INT TERM HUP

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# --- The tree, unpacked into a scratch root -------------------------------------------
root="$scratch/root"
dpkg-deb -x "$deb" "$root" || { echo "dpkg-deb cannot unpack $deb"; exit 1; }

for f in \
    usr/lib/vst3/Velora.vst3/Contents/x86_64-linux/Velora.so \
    usr/lib/lv2/Velora.lv2/manifest.ttl usr/lib/lv2/Velora.lv2/dsp.ttl usr/lib/lv2/Velora.lv2/libVelora.so \
    usr/bin/velora usr/bin/velora-render \
    usr/share/applications/velora.desktop \
    usr/share/man/man1/velora.1.gz usr/share/man/man1/velora-render.1.gz \
    usr/share/doc/velora/copyright usr/share/doc/velora/changelog.gz; do
    [ -f "$root/$f" ] || fail "missing /$f"
done

for program in velora velora-render; do
    [ -x "$root/usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
done

outside="$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)"
[ -z "$outside" ] || fail "files outside /usr: $outside"

grep -q 'License: GPL-3' "$root/usr/share/doc/velora/copyright" || fail "the copyright file names no GPL-3 licence"

# Each icon is the size its folder says, as icon themes require, and the sizes desktops ask
# for most are there.
for size in 16 32 48 256; do
    [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/velora.png" ] || fail "no ${size}x${size} icon"
done
for icon in "$root"/usr/share/icons/hicolor/*/apps/velora.png; do
    [ -f "$icon" ] || continue
    folder_size="$(basename "$(dirname "$(dirname "$icon")")")"
    image_size="$(file -b "$icon" | sed -nE 's/.* ([0-9]+) x ([0-9]+),.*/\1x\2/p')"
    [ "$folder_size" = "$image_size" ] || fail "icon in $folder_size is $image_size"
done
desktop="$root/usr/share/applications/velora.desktop"
grep -q '^Icon=velora$' "$desktop" || fail "the desktop entry names no velora icon"
grep -q '^Exec=velora$' "$desktop" || fail "the desktop entry does not start velora"
grep -qE '^Categories=(.*;)?Audio;' "$desktop" || fail "the desktop entry is not in the Audio category"

# Every binary is stripped and every library it needs comes from a package it depends on:
# those it links, and those the framework must open at run time to show a window.
depends="$(dpkg-deb -f "$deb" Depends)"
[ -n "$depends" ] || fail "no Depends field"
depended_on="$(tr ',|' '\n\n' <<< "$depends" | sed -E 's/\(.*//; s/ //g')"
while IFS= read -r binary; do
    file -b "$binary" | grep -q ', stripped' || fail "${binary#"$root"} is not stripped"
    opened=""
    for library in libX11.so.6 libXext.so.6; do
        grep -aq "$library" "$binary" && opened+=" $library"
    done
    for library in $(readelf -d "$binary" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p') $opened; do
        path="$(ldconfig -p | awk -v lib="$library" '$1 == lib && /x86-64/ { print $NF; exit }')"
        owner="$(dpkg -S "$(realpath "$path")" 2>/dev/null | head -1 | cut -d: -f1)"
        [ -n "$owner" ] || owner="$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1)"
        if [ -z "$owner" ]; then
            fail "${binary#"$root"} needs $library, which no installed package provides"
        elif ! grep -qxF "$owner" <<< "$depended_on"; then
            fail "${binary#"$root"} needs $library from $owner, which Depends lacks"
        fi
    done
done < <(find "$root" -type f \( -name '*.so' -o -path '*/usr/bin/*' \))

if [ $failures -ne 0 ]; then
    echo "$failures failures in the package's tree"
    exit 1
fi
echo "package tree ok: $(cd "$root" && find . -type f | wc -l) files, Depends: $depends"

# --- Install, use, remove -------------------------------------------------------------
if dpkg-query -W -f='${Status}' velora 2>/dev/null | grep -q 'installed'; then
    echo "SKIPPED install and removal: a velora package is installed on this machine and is left alone"
    exit 0
fi
files="$(dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | grep -v '/$')"
present="$(while IFS= read -r f; do [ -e "$f" ] && echo "$f"; done <<< "$files")"
if [ -n "$present" ]; then
    echo "SKIPPED install and removal: files of the package exist already and are left alone:"
    echo "$present" | head -5
    exit 0
fi

# apt waits for another package operation's lock instead of failing on it; it runs dpkg -i.
installed_by_us=1
timeout 300 apt-get -qq -o DPkg::Lock::Timeout=240 install -y --no-install-recommends "$deb" > "$scratch/install.log" 2>&1 \
    || { cat "$scratch/install.log"; echo "FAILED: the package does not install"; exit 1; }

[ "$(dpkg-query -W -f='${Version}' velora)" = "$(dpkg-deb -f "$deb" Version)" ] || fail "dpkg does not list the package as installed"
timeout 30 /usr/bin/velora-render --help > /dev/null || fail "velora-render from /usr/bin does not run"
timeout 30 /usr/bin/velora --version | grep -q "velora $(dpkg-deb -f "$deb" Version)" || fail "velora --version from /usr/bin is not this version"

# The plug-ins that hosts find in /usr/lib pass the host tests. A first run on a path with
# no plug-in must fail, which shows the tests really load what the variables name.
# (lilv's notes about plug-ins it loads again in the same process are left out.)
run_host_tests() {
    VELORA_TEST_VST3_BUNDLE="$1" VELORA_TEST_LV2_BUNDLE="$2" timeout 600 "$host_tests" --gtest_brief=1 "${@:3}" 2>&1 \
        | grep -v 'warning: Reloading plugin'
    return "${PIPESTATUS[0]}"
}
run_host_tests /nonexistent/Velora.vst3 /nonexistent/Velora.lv2 --gtest_filter='*ListsTheFortyOneParameters*' > /dev/null \
    && fail "the host tests ignore VELORA_TEST_VST3_BUNDLE and VELORA_TEST_LV2_BUNDLE"
run_host_tests /usr/lib/vst3/Velora.vst3 /usr/lib/lv2/Velora.lv2 || fail "the host tests fail on the installed plug-ins"

# A plain removal (dpkg -r), not a purge: with nothing left over, dpkg forgets the package.
if timeout 300 apt-get -qq -o DPkg::Lock::Timeout=240 remove -y velora > "$scratch/remove.log" 2>&1; then
    installed_by_us=0
else
    cat "$scratch/remove.log"
    fail "the package does not remove"
fi

dpkg-query -W velora > /dev/null 2>&1 && fail "dpkg still knows the package after removal: $(dpkg-query -W -f='${Status}' velora)"
left="$(while IFS= read -r f; do [ -e "$f" ] && echo "$f"; done <<< "$files")"
for folder in /usr/lib/vst3/Velora.vst3 /usr/lib/lv2/Velora.lv2 /usr/share/doc/velora; do
    [ -e "$folder" ] && left+=$'\n'"$folder"
done
[ -z "$(tr -d '\n' <<< "$left")" ] || fail "left behind after removal:$(tr '\n' ' ' <<< "$left")"

[ $failures -eq 0 ] && echo "installed, tested from /usr/lib and removed without a trace"
[ $failures -eq 0 ]
