#!/usr/bin/env bash
# jalv, an LV2 host nobody here wrote, on a private JACK server with the dummy backend:
# the plug-in loads, lists 20 named programs, and tells the host every current value (the
# defaults, a value the host set, a program the host loaded). The standalone application
# then joins the same server under its own name.
#   check-jalv.sh LV2_BUNDLE STANDALONE
set -uo pipefail
bundle="$1"
standalone="$2"
source "$(dirname "$0")/host-support.sh"
# jalv's window receives the plug-in's messages, and the standalone opens a window.
[ -n "${DISPLAY:-}" ] || fail "needs an X display (run it under xvfb-run)"

install_bundle "$bundle" "$LV2_PATH"
dsp="$LV2_PATH/$(basename "$bundle")/dsp.ttl"

# Every parameter and its default, from the description hosts read: "id value" lines.
defaults="$work/defaults.txt"
sordi -i turtle -o ntriples "$dsp" 2> /dev/null \
    | sed -n "s|^<$VELORA_URI:\([A-Za-z_]*\)> <http://lv2plug.in/ns/lv2core#default> \"\([-0-9.eE]*\)\".*|\1 \2|p" \
    | sort > "$defaults"
[ "$(wc -l < "$defaults")" -eq 41 ] || fail "the description lists $(wc -l < "$defaults") parameter defaults, not 41"

begin_step "start JACK"
start_jackd 200

begin_step "jalv lists the programs"
(sleep 2; echo presets; sleep 1) | timeout 20 jalv "$VELORA_URI" > "$work/presets.txt" 2>&1
status=$?
[ $status -eq 0 ] || { cat "$work/presets.txt"; fail "jalv exited with status $status"; }
labels="$(grep -o "$VELORA_URI:preset[0-9]* (.*)" "$work/presets.txt" | sed 's/.* (\(.*\))$/\1/' | sort -u)"
expected="$(for n in $(seq 1 20); do echo "Program $n"; done | sort -u)"
[ "$labels" = "$expected" ] || { cat "$work/presets.txt"; fail "the program labels are not Program 1 to Program 20"; }

# What the plug-in told the host, from jalv's dump of plug-in messages: "id value" lines,
# the last value for each parameter. jalv's generic window receives them.
heard_values()
{
    local log="$1"
    shift
    timeout -s INT -k 5 6 stdbuf -oL jalv.gtk3 -g -d "$@" "$VELORA_URI" > "$log" 2>&1
    local status=$?
    # Stopped by the time limit (124) is the normal end; anything else is a crash.
    [ $status -eq 124 ] || [ $status -eq 0 ] || { tail -20 "$log"; fail "jalv.gtk3 exited with status $status"; }

    awk -v prefix="<$VELORA_URI:" '
        /^## Plugin => UI/ { fromPlugin = 1; next }
        /^## /             { fromPlugin = 0; next }
        fromPlugin && $1 == "patch:property" { id = $2; sub (prefix, "", id); sub (">", "", id) }
        fromPlugin && $1 == "patch:value" && id != "" { v = $2; gsub (/"|\^\^xsd:float/, "", v); value[id] = v; id = "" }
        END { for (id in value) print id, value[id] }' "$log" | sort
}

# compare_values EXPECTED HEARD: equal ids, values equal to single precision.
compare_values()
{
    join -a 1 -a 2 -e missing -o 0,1.2,2.2 "$1" "$2" | awk '
        $2 == "missing" || $3 == "missing" || ($2 - $3 > 1e-6 || $3 - $2 > 1e-6) { print "  " $1 ": expected " $2 ", host shows " $3; bad = 1 }
        END { exit bad }'
}

begin_step "jalv shows the defaults after loading"
heard_values "$work/defaults-heard.log" > "$work/heard.txt"
compare_values "$defaults" "$work/heard.txt" || fail "the values the host received differ from the defaults"

begin_step "jalv shows a value it set"
heard_values "$work/set-heard.log" -c velora_LowGain=0.8125 -c velora_compOn=1 > "$work/heard.txt"
sed -e 's/^LowGain .*/LowGain 0.8125/' -e 's/^compOn .*/compOn 1/' "$defaults" > "$work/expected.txt"
compare_values "$work/expected.txt" "$work/heard.txt" || fail "the values the host received differ from what it set"

begin_step "jalv loads a program"
# Programs 4 to 20 are empty and set every parameter to 0.
heard_values "$work/program-heard.log" -p "$VELORA_URI:preset5" > "$work/heard.txt"
awk '{ print $1, 0 }' "$defaults" > "$work/expected.txt"
compare_values "$work/expected.txt" "$work/heard.txt" || fail "the values after loading Program 5 are not all 0"

begin_step "the standalone joins JACK as Velora"
start_background "$work/standalone.log" 30 "$standalone"
for _ in $(seq 1 50); do
    jack_lsp 2> /dev/null | grep -q "^Velora:out_1$" && break
    sleep 0.2
done
jack_lsp > "$work/ports.txt" 2>&1
grep -q "^Velora:out_1$" "$work/ports.txt" || { cat "$work/ports.txt" "$work/standalone.log"; fail "no JACK client named Velora"; }
grep -q "no audio device" "$work/standalone.log" && { cat "$work/standalone.log"; fail "the standalone says it has no audio device while JACK runs"; }

stop_background
echo "jalv and JACK: all checks passed"
