#!/usr/bin/env bash
# scripts/setup.sh installs into a scratch HOME from an existing build, and --uninstall
# removes exactly that: whatever was in the folders before is there afterwards, nothing more.
#     check-setup.sh SOURCE-DIR BUILD-DIR
set -uo pipefail
source_dir="$1"
export VELORA_BUILD_DIR="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() { echo "FAILED ($scenario): $*"; failures=$((failures + 1)); }
tree() { (cd "$HOME" && find . | sort); }
setup() { timeout 120 "$source_dir/scripts/setup.sh" "$@"; }

start() {
    scenario="$1"
    export HOME="$scratch/$scenario"
    mkdir -p "$HOME"
}

# A fresh account whose PATH lacks ~/.local/bin (a new Debian root shell): setup says so,
# installs, a second setup changes nothing in what is recorded, and uninstall leaves HOME empty.
start fresh
out="$(PATH=/usr/bin:/bin setup --no-build 2>&1)" || fail "setup failed: $out"
grep -q "not on your PATH" <<< "$out" || fail "no hint that ~/.local/bin is not on PATH"
for f in .vst3/Velora.vst3/Contents/x86_64-linux/Velora.so .lv2/Velora.lv2/manifest.ttl .local/bin/velora-render; do
    [ -e "$HOME/$f" ] || fail "missing $f"
done
[ -x "$HOME/.local/bin/velora-render" ] || fail "velora-render is not executable"
PATH=/usr/bin:/bin setup --no-build > /dev/null 2>&1 || fail "second setup failed"
setup --uninstall > /dev/null || fail "uninstall failed"
[ -z "$(tree | grep -v '^\.$')" ] || fail "left behind: $(tree | grep -v '^\.$' | tr '\n' ' ')"

# An account that already has other plug-ins and programs, with ~/.local/bin on PATH: no
# hint, and after uninstall the tree is what it was before setup.
start lived-in
mkdir -p "$HOME/.vst3/Other.vst3" "$HOME/.lv2" "$HOME/.local/bin" "$HOME/.local/share/other"
touch "$HOME/.vst3/Other.vst3/plugin.so" "$HOME/.local/bin/tool" "$HOME/.local/share/other/data"
before="$(tree)"
out="$(PATH="$HOME/.local/bin:/usr/bin:/bin" setup --no-build 2>&1)" || fail "setup failed: $out"
grep -q "not on your PATH" <<< "$out" && fail "PATH hint although ~/.local/bin is on PATH"
# Something the user adds to a folder setup created must survive too.
touch "$HOME/.local/share/velora/notes"
setup --uninstall > /dev/null || fail "uninstall failed"
after="$(tree)"
expected="$(printf '%s\n' "$before" ./.local/share/velora ./.local/share/velora/notes | sort)"
[ "$after" = "$expected" ] || fail "tree changed: $(diff <(echo "$expected") <(echo "$after") | grep '^[<>]' | tr '\n' ' ')"

# Nothing installed: uninstall says so and succeeds.
start empty
out="$(setup --uninstall 2>&1)" || fail "uninstall without an install failed"
grep -q "Nothing to remove" <<< "$out" || fail "no word that nothing was installed: $out"

# A manifest edited to name something outside the three folders: that is left alone.
start tampered
mkdir -p "$HOME/.local/share/velora" "$HOME/keep"
touch "$HOME/keep/file"
printf 'path %s\n' "$HOME/keep" "$HOME/.vst3/../keep" > "$HOME/.local/share/velora/setup-manifest"
setup --uninstall > /dev/null 2>&1
[ -e "$HOME/keep/file" ] || fail "removed a path outside ~/.vst3, ~/.lv2 and ~/.local/bin"

[ $failures -eq 0 ] && echo "setup and uninstall ok"
[ $failures -eq 0 ]
