#!/usr/bin/env bash
# lv2_validate on the built LV2 bundle: no error beyond the ones listed, with their
# reasons, in lv2-validate-known.txt (and the README).
#   check-lv2-validate.sh LV2_BUNDLE
set -uo pipefail
bundle="$1"
known="$(dirname "$0")/lv2-validate-known.txt"
source "$(dirname "$0")/host-support.sh"

begin_step "lv2_validate"
timeout 120 lv2_validate "$bundle"/*.ttl > "$work/validate.log" 2>&1
status=$?
[ $status -le 1 ] || { cat "$work/validate.log"; fail "lv2_validate did not run (status $status)"; }
grep -q "^Found [0-9]* errors" "$work/validate.log" || { cat "$work/validate.log"; fail "lv2_validate printed no summary"; }

# One line per error: the message and the statement it is about.
awk '
    /^error: / { if (record != "") print record; record = substr ($0, 8); next }
    /^       / && record != "" { line = $0; sub (/^ +/, "", line); if (line != "") record = record " | " line; next }
    { if (record != "") print record; record = "" }
    END { if (record != "") print record }' "$work/validate.log" | sort > "$work/errors.txt"

grep -v '^#' "$known" | grep -v '^$' | sort > "$work/known.txt"
unexpected="$(comm -23 "$work/errors.txt" "$work/known.txt")"

[ -z "$unexpected" ] || { echo "$unexpected"; fail "errors that are not known"; }
echo "$(wc -l < "$work/errors.txt") errors, all of them known and explained"
