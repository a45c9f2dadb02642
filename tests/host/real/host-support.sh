# Shared by the real-host checks: a throw-away HOME, named steps with a time limit, and
# servers and programs started in the background and stopped by their process ids.
# Source it; then call begin_step before each step and fail to stop with its name.

VELORA_URI="https://velora-audio.org/plugins/velora"

work="$(mktemp -d)"
export HOME="$work/home"
mkdir -p "$HOME"
# Nothing from the user's setup: the plug-in folders, JACK's server name, audio config.
export LV2_PATH="$HOME/.lv2"
export VST3_PATH="$HOME/.vst3"
export JACK_DEFAULT_SERVER="velora-test-1" # start_jackd picks the name it gets
export JACK_NO_START_SERVER=1
export JACK_NO_AUDIO_RESERVATION=1
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME

background_pids=()
step="setup"

stop_background()
{
    local pid
    for pid in "${background_pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || continue
        # Give it a moment to close cleanly, then make sure.
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    background_pids=()
}

cleanup()
{
    stop_background
    # VELORA_KEEP_HOST_TEST=1 keeps the logs and sessions for a look after a failure.
    if [ "${VELORA_KEEP_HOST_TEST:-0}" = 1 ]; then
        echo "kept: $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

begin_step()
{
    step="$1"
    echo "--- $step"
}

fail()
{
    echo "FAILED in step '$step': $*"
    exit 1
}

# start_background LOG SECONDS COMMAND...: runs COMMAND for at most SECONDS; its pid is
# remembered so that every exit path stops it.
start_background()
{
    local log="$1" seconds="$2"
    shift 2
    timeout -s TERM -k 5 "$seconds" "$@" > "$log" 2>&1 &
    background_pids+=("$!")
    last_pid=$!
}

# A JACK server on the dummy backend (no sound card needed), private to this run. Its name
# comes from a small set rather than one per run: JACK's shared registry has room for eight
# servers, and a server that ended uncleanly keeps its entry until a server of the same
# name starts. A name that a live server (another run) holds is skipped.
start_jackd()
{
    local n
    for n in 1 2 3 4 5 6; do
        export JACK_DEFAULT_SERVER="velora-test-$n"
        start_background "$work/jackd.log" "$1" jackd --no-realtime -d dummy -r 48000 -p 512
        for _ in $(seq 50); do
            [ "$(jack_wait -c 2> /dev/null)" = running ] && return 0
            kill -0 "$last_pid" 2> /dev/null || break
            sleep 0.2
        done
        kill -0 "$last_pid" 2> /dev/null && break # running but not answering: no use trying more
    done
    cat "$work/jackd.log"
    fail "the JACK server did not start"
}

install_bundle()
{
    local bundle="$1" folder="$2"
    mkdir -p "$folder"
    cp -r "$bundle" "$folder/"
}
