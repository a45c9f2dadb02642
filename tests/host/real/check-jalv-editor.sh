#!/usr/bin/env bash
# The editor inside jalv's GTK window, on a private JACK server with the dummy backend: a
# screenshot at the editor's own size, then one after the window is forced wider, as hosts
# with a wide toolbar do. VeloraScreenshotCheck compares them (the panel one picture,
# centred between quiet bands) and writes both as PNG files for a look.
#   check-jalv-editor.sh LV2_BUNDLE SCREENSHOT_CHECK OUTPUT_DIR
set -uo pipefail
bundle="$1"
screenshot_check="$2"
output_dir="$3"
source "$(dirname "$0")/host-support.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display (run it under xvfb-run)"

install_bundle "$bundle" "$LV2_PATH"

begin_step "start JACK"
start_jackd 120

begin_step "jalv opens the editor"
start_background "$work/jalv.log" 90 jalv.gtk3 "$VELORA_URI"
window=""
for _ in $(seq 1 75); do
    window="$(xdotool search --name '^Velora$' 2> /dev/null | head -1)"
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { cat "$work/jalv.log"; fail "no window named Velora"; }

# window_size: "WIDTHxHEIGHT" of the host window.
window_size()
{
    xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p'
}

# Until the editor has painted: the JUCE window maps a moment after the host's.
sleep 2
natural_size="$(window_size)"
xwd -silent -id "$window" -out "$work/natural.xwd" || fail "xwd could not read the window"

begin_step "the window forced to 392 wide"
height="${natural_size#*x}"
xdotool windowsize "$window" 392 "$height"
for _ in $(seq 1 25); do
    [ "$(window_size)" = "392x$height" ] && break
    sleep 0.2
done
[ "$(window_size)" = "392x$height" ] || fail "the window is $(window_size), not 392x$height"
sleep 1.5
xwd -silent -id "$window" -out "$work/wide.xwd" || fail "xwd could not read the window"

begin_step "the panel and its controls are one picture"
"$screenshot_check" "$work/natural.xwd" "$work/wide.xwd" "$output_dir" || fail "the wide window does not show the same panel"

stop_background
echo "jalv editor: all checks passed"
