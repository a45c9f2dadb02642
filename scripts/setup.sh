#!/usr/bin/env bash
# Installs what is missing, builds, installs the plug-ins and tools for the current user
# and renders the demo signal through the plug-in.
#   --uninstall   removes what an earlier run installed, nothing else
#   --no-build    installs from an existing build (VELORA_BUILD_DIR, default ./build)
set -euo pipefail
cd "$(dirname "$0")/.."

mode=install
build_first=1
for option in "$@"; do
    case "$option" in
        --uninstall) mode=uninstall ;;
        --no-build) build_first=0 ;;
        *) echo "usage: scripts/setup.sh [--uninstall | --no-build]" >&2; exit 2 ;;
    esac
done

build_dir="${VELORA_BUILD_DIR:-build}"
# Every file and folder an install creates is written here, so that --uninstall removes
# exactly those and never a plug-in or program that came from elsewhere.
manifest="$HOME/.local/share/velora/setup-manifest"
allowed_roots=("$HOME/.vst3/" "$HOME/.lv2/" "$HOME/.local/bin/")

inside_allowed_roots() {
    local root
    for root in "${allowed_roots[@]}"; do
        case "$1" in "$root"?*) [[ "$1" != *"/../"* ]] && return 0 ;; esac
    done
    return 1
}

uninstall() {
    if [ ! -f "$manifest" ]; then
        echo "Nothing to remove: no Velora user install recorded in $manifest"
        return 0
    fi

    # Files and bundles first, then the folders the install created, deepest first and
    # only if nothing else has been put in them since.
    local kind path
    while IFS=' ' read -r kind path; do
        [ "$kind" = path ] || continue
        inside_allowed_roots "$path" || { echo "setup.sh: not removing $path: outside ~/.vst3, ~/.lv2 and ~/.local/bin" >&2; continue; }
        [ -e "$path" ] || [ -L "$path" ] || continue
        rm -rf -- "$path"
        echo "Removed $path"
    done < "$manifest"

    local folders
    folders="$(grep '^folder ' "$manifest" | sort -r || true)"
    rm -f -- "$manifest"

    # Reverse order puts a folder's subfolders before it.
    while IFS=' ' read -r kind path; do
        if [[ "$path" == "$HOME"/?* ]] && [ -d "$path" ]; then
            rmdir --ignore-fail-on-non-empty -- "$path"
        fi
    done <<< "$folders"
}

install_for_user() {
    local artefacts="$build_dir/Velora_artefacts/Release"
    local vst3="$HOME/.vst3/Velora.vst3" lv2="$HOME/.lv2/Velora.lv2" render="$HOME/.local/bin/velora-render"

    # Folders recorded by an earlier install stay recorded: this run finds them present.
    local record=() folder
    if [ -f "$manifest" ]; then mapfile -t record < <(grep '^folder ' "$manifest" || true); fi
    for folder in "$HOME/.local" "$HOME/.local/bin" "$HOME/.local/share" "$(dirname "$manifest")" "$HOME/.vst3" "$HOME/.lv2"; do
        if [ ! -d "$folder" ]; then
            mkdir "$folder"
            record+=("folder $folder")
        fi
    done

    rm -rf "$vst3" "$lv2"
    cp -r "$artefacts/VST3/Velora.vst3" "$vst3"
    cp -r "$artefacts/LV2/Velora.lv2" "$lv2"
    install -m 755 "$build_dir/tools/velora-render/velora-render" "$render"
    record+=("path $vst3" "path $lv2" "path $render")
    printf '%s\n' "${record[@]}" > "$manifest"

    echo "Installed $vst3, $lv2 and $render"
    echo "(scripts/setup.sh --uninstall removes them again)"

    case ":$PATH:" in
        *":$HOME/.local/bin:"*) ;;
        *) echo "Note: $HOME/.local/bin is not on your PATH, so the command velora-render is not found yet."
           echo "      Add it for this shell with: export PATH=\"\$HOME/.local/bin:\$PATH\""
           echo "      and for new shells by putting that line in ~/.profile." ;;
    esac
}

if [ "$mode" = uninstall ]; then
    uninstall
    exit 0
fi

if [ $build_first -eq 1 ]; then
    scripts/install-deps.sh
    scripts/build.sh
fi

install_for_user

mkdir -p "$build_dir/demo"
demo="$(cd "$build_dir/demo" && pwd)"
"$HOME/.local/bin/velora-render" -o "$demo/velora-demo.wav" --plot-eq "$demo/velora-demo-eq.png"
