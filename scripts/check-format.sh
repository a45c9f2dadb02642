#!/usr/bin/env bash
# Checks, and never changes, that C++ sources follow .clang-format: lists the files that
# differ and fails if any does. With no arguments, every tracked source; otherwise the
# files given. To format instead, run clang-format -i on the same files:
#   git ls-files '*.cpp' '*.h' '*.inc' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.inc')
fi

failed=()
for f in "${files[@]}"; do
    clang-format --style=file --dry-run --Werror "$f" > /dev/null 2>&1 || failed+=("$f")
done

if [ ${#failed[@]} -gt 0 ]; then
    printf 'not formatted: %s\n' "${failed[@]}" >&2
    echo "check-format.sh: ${#failed[@]} of ${#files[@]} files differ from .clang-format" >&2
    exit 1
fi

echo "check-format.sh: ${#files[@]} files follow .clang-format"
