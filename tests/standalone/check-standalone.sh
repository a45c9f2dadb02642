#!/usr/bin/env bash
# The standalone application starts with no audio device, says so, and exits cleanly on
# SIGTERM; then it starts again over a damaged settings file (nested far deeper than any
# XML reader's stack holds), sets the file aside, says so, and still runs.
# It runs in a world of its own so that the machine's audio servers cannot answer: a fresh
# HOME (no saved device), a JACK server name nobody runs (and no server started for it),
# and an ALSA configuration that defines no device.
set -uo pipefail
app="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
log="$scratch/log"
: > "$scratch/asound.conf"

run_app() {
    HOME="$scratch" XDG_CONFIG_HOME="$scratch/.config" \
    JACK_DEFAULT_SERVER="velora-test-no-server-$$" JACK_NO_START_SERVER=1 \
    ALSA_CONFIG_PATH="$scratch/asound.conf" \
        timeout --preserve-status -s TERM 4 "$app" > "$log" 2>&1
    status=$?
    cat "$log"
    [ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
}

run_app
grep -q "no audio device could be opened" "$log" || { echo "no message about the missing audio device"; exit 1; }

settings="$scratch/.config/Velora.settings"
mkdir -p "$(dirname "$settings")"
python3 -c 'import sys; n=100000; sys.stdout.write("<PROPERTIES>" + "<a>"*n + "</a>"*n + "</PROPERTIES>")' > "$settings"
run_app
grep -q "Velora.settings' nests its elements more than 32 deep" "$log" || { echo "no word about the damaged settings file"; exit 1; }
[ -f "$settings.damaged" ] || { echo "the damaged settings file was not kept aside"; exit 1; }
