#!/usr/bin/env bash
# Each manual page lists exactly the options its program's --help lists.
#     check-manpages.sh MAN-FOLDER PROGRAM...
# PROGRAM's page is MAN-FOLDER/<name>.1.
set -euo pipefail
man_dir="$1"
shift

# Options on the option lines of --help: lines that start with "  -", up to the two
# spaces before the description (which may name other options).
help_options() {
    "$1" --help | grep -E '^ +-' | sed -E 's/^ +//; s/ {2,}.*//' \
        | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u
}

# Options on the tag line after each .TP, with roff's \- turned into -.
man_options() {
    awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' "$1" | sed 's/\\-/-/g' \
        | grep -oE '(^|[ "])--?[a-z][a-z-]*' | tr -d ' "' | sort -u
}

failed=0
for program in "$@"; do
    name="$(basename "$program")"
    [ "$name" = Velora ] && name=velora  # the standalone is built as Velora, installed as velora
    page="$man_dir/$name.1"
    from_help="$(help_options "$program")"
    from_page="$(man_options "$page")"

    [ -n "$from_help" ] || { echo "$name: --help lists no options"; failed=1; continue; }

    if [ "$from_help" != "$from_page" ]; then
        echo "$name: the manual page and --help list different options"
        diff <(echo "$from_help") <(echo "$from_page") | sed 's/^</  only in --help:/; s/^>/  only in the page:/' | grep only || true
        failed=1
    else
        echo "$name: $(echo "$from_help" | wc -l) options, the same in both"
    fi
done
exit $failed
