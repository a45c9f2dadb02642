#!/usr/bin/env bash
# Ardour 7 without its window (ardour7-lua, ardour7-export) on its dummy backend: a session
# with a mono track carrying the VST3 and a stereo track carrying the LV2, recorded from
# the backend's test signal. Ardour lists the 20 programs of each; the VST3's values right
# after insertion are the defaults; a program and values set through Ardour's controls
# are shown; exports of the saved session, each track alone, equal velora-render of what
# the track fed Velora, with the same settings and seed (both formats restore their values
# when Ardour loads the session); after reopening, the programs are listed, the program is
# recalled in both formats, and the controls show the saved values.
#   check-ardour.sh VST3_BUNDLE LV2_BUNDLE VELORA_RENDER
set -uo pipefail
vst3="$1"
lv2="$2"
render="$3"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/host-support.sh"

for tool in ardour7-lua ardour7-export sox; do
    command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed (scripts/install-deps.sh --ardour)"; exit 77; }
done

seed=7
tolerance=1e-4
# The program chosen in Ardour (its label counts from 1, velora-render's --program from 0)
# and the settings made after it, in velora-render's form.
program=2
settings=(outputGain=0.6 LowGain=0.8125 compOn=1 phaseInvert=1)
export VELORA_RANDOM_SEED=$seed
session="$work/session"

begin_step "install the plug-ins for Ardour"
install_bundle "$vst3" "$HOME/.vst3"
install_bundle "$lv2" "$HOME/.lv2"
# The scanner lives in Ardour's own library folder and needs its libraries.
ardour_lib=/usr/lib/ardour7
# Ardour takes a scan as current only when it is newer than the module, to the second.
find "$HOME/.vst3" -exec touch -d "@$(( $(date +%s) - 60 ))" {} +
LD_LIBRARY_PATH="$ardour_lib" timeout 120 "$ardour_lib/ardour-vst3-scanner" -f "$HOME/.vst3/$(basename "$vst3")" \
    > "$work/scan.log" 2>&1 || { cat "$work/scan.log"; fail "Ardour's VST3 scanner failed"; }
grep -q "Found Plugin: Velora" "$work/scan.log" || { cat "$work/scan.log"; fail "Ardour's VST3 scanner did not find Velora"; }

# The defaults as the LV2 description states them, and the settings to make.
{
    echo "config = {"
    echo "  folder = \"$session\", name = \"velora\", uri = \"$VELORA_URI\","
    echo "  record_seconds = 3, program = \"Program $program\","
    echo "  settings = { $(printf '%s, ' "${settings[@]}") },"
    echo "  defaults = {"
    sordi -i turtle -o ntriples "$LV2_PATH/$(basename "$lv2")/dsp.ttl" 2> /dev/null \
        | sed -n "s|^<$VELORA_URI:\([A-Za-z_]*\)> <http://lv2plug.in/ns/lv2core#default> \"\([-0-9.eE]*\)\".*|    \1 = \2,|p"
    echo "  },"
    echo "}"
} > "$work/config.lua"
[ "$(grep -c ' = [-0-9.eE]*,$' "$work/config.lua")" -eq 41 ] || fail "the LV2 description does not list 41 values"

# run_lua SCRIPT MARKER: the script ends by printing MARKER once every check passed.
run_lua()
{
    cat "$work/config.lua" "$here/ardour/common.lua" "$here/ardour/$1" > "$work/$1"
    timeout -k 10 180 ardour7-lua "$work/$1" > "$work/$1.log" 2>&1
    local status=$?
    grep -q "ARDOUR CHECK FAILED" "$work/$1.log" && fail "$(grep -o 'ARDOUR CHECK FAILED: .*' "$work/$1.log" | head -1 | cut -d' ' -f4-)"
    grep "^NOTICE: " "$work/$1.log"
    grep -q "^$2\$" "$work/$1.log" || { tail -30 "$work/$1.log"; fail "ardour7-lua ended with status $status before its checks were done"; }
    # Ardour's session program can crash while it shuts down, after the script's last word
    # (the same fault as its export tool's, below); the checks had all passed by then.
    [ $status -eq 0 ] || echo "(ardour7-lua crashed at exit with status $status, after all its checks passed)"
}

begin_step "Ardour: create, record, insert, check programs and values, save"
run_lua create-session.lua "session created"

# export_snapshot NAME: the session range through the master bus as 32-bit float.
export_snapshot()
{
    local out="$work/$1.wav"
    # Ardour's export tool sometimes aborts at exit with a double free, even with no
    # plug-in in the session; one more try then. A comparison that fails is never retried.
    local try
    for try in 1 2; do
        rm -f "$out"
        timeout -k 10 180 ardour7-export -b float -o "$out" "$session" "$1" > "$work/export-$1.log" 2>&1 && [ -s "$out" ] && return 0
        echo "(ardour7-export of $1 failed on try $try)"; tail -5 "$work/export-$1.log"
    done
    fail "ardour7-export of $1 failed twice"
}

level() { sox "$1" -n stat 2>&1 | sed -n 's/^Maximum amplitude: *//p'; }

# compare_track TRACK FORMAT CHANNELS: the track's export with Velora equals velora-render
# of its export without Velora, with the same program, settings and seed.
compare_track()
{
    local track="$1" format="$2" channels="$3"
    begin_step "Ardour: export the $track track ($format) with and without Velora"
    export_snapshot "$track-wet"
    export_snapshot "$track-dry"

    begin_step "compare the $track track's export ($format) with velora-render"
    local wet="$work/$track-wet.wav" dry="$work/$track-dry.wav"
    if [ "$channels" -eq 1 ]; then
        sox "$work/$track-wet.wav" "$work/$track-wet-1.wav" remix 1 2> /dev/null && wet="$work/$track-wet-1.wav"
        sox "$work/$track-dry.wav" "$work/$track-dry-1.wav" remix 1 2> /dev/null && dry="$work/$track-dry-1.wav"
    fi
    timeout 120 "$render" "$dry" -o "$work/$track-render.wav" --bits 32f --seed "$seed" --program $((program - 1)) \
        $(printf -- '--set %s ' "${settings[@]}") > "$work/render.log" 2>&1 \
        || { cat "$work/render.log"; fail "velora-render failed"; }

    [ "$(soxi -s "$wet" 2> /dev/null)" -eq "$(soxi -s "$work/$track-render.wav" 2> /dev/null)" ] \
        || fail "the export and velora-render's file differ in length"

    sox -m -v 1 "$wet" -v -1 "$work/$track-render.wav" -b 32 -e floating-point "$work/$track-difference.wav" 2> /dev/null
    local peak difference
    peak="$(level "$work/$track-render.wav")"
    difference="$(level "$work/$track-difference.wav")"
    echo "peak of the render $peak, largest difference $difference (tolerance $tolerance)"
    awk -v d="$difference" -v t="$tolerance" 'BEGIN { exit ! (d <= t) }' || fail "the export differs from velora-render by $difference"
    awk -v p="$peak" 'BEGIN { exit ! (p > 0.01) }' || fail "the render is silent"
}

compare_track stereo LV2 2
compare_track mono VST3 1

begin_step "Ardour: reopen, check values and programs"
run_lua reopen-session.lua "session reopened"

echo "Ardour: all checks passed"
