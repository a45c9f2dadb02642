#!/usr/bin/env bash
# The standalone answers its command line without opening a window or an audio device:
# each case runs without a display, so anything that tried to open one would fail or hang.
#     check-command-line.sh APP VERSION
set -uo pipefail
app="$1"
version="$2"
failures=0

#     arguments     exit status   output that must appear
cases=(
    "--help         0             ^usage: velora"
    "-h             0             --version"
    "--version      0             ^velora $version\$"
    "--bogus        2             unknown argument '--bogus'"
    "file.wav       2             unknown argument 'file.wav'"
)

for case in "${cases[@]}"; do
    read -r arguments expected pattern <<< "$case"
    output="$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$app" $arguments 2>&1)"
    status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "FAILED: velora $arguments exits with $status, not $expected"
        failures=$((failures + 1))
    elif ! grep -qE -- "$pattern" <<< "$output"; then
        echo "FAILED: velora $arguments does not print /$pattern/: $output"
        failures=$((failures + 1))
    fi
done

[ $failures -eq 0 ] && echo "${#cases[@]} command lines answered"
[ $failures -eq 0 ]
