#!/usr/bin/env bash
# Installs the Debian packages Velora needs to build, test and run, if any is missing.
#   --hardening   also clang with its sanitizer and libFuzzer runtimes, for the test suite
#   --packaging   also what building and checking the .deb needs (lintian is large, so only then)
#   --hosts       also the real hosts the test suite drives: JACK with its dummy backend, jalv,
#                 the LV2 validator (sordi) and lv2info, and xdotool and xwd to size and
#                 photograph a host's window
#   --arm64       also the aarch64 cross compiler, qemu-user and GoogleTest's source, for
#                 scripts/test-arm64.sh
#   --ardour      also Ardour and sox, for tests/host/real/check-ardour.sh (large, so only the
#                 test command asks for it, not the set-up)
set -euo pipefail

packages=(
    cmake g++ ninja-build ccache pkg-config
    juce-modules-source juce-tools lv2-dev
    libasound2-dev libjack-jackd2-dev
    libgtest-dev libbenchmark-dev
    xvfb xauth fonts-dejavu-core
    clang-format
)

for option in "$@"; do
    case "$option" in
        --hardening) packages+=(clang libclang-rt-14-dev llvm-14) ;;
        # dpkg-dev's dpkg-shlibdeps computes the package's dependencies, and CPack needs file
        # to find the binaries to hand it.
        --packaging) packages+=(dpkg-dev file lintian) ;;
        --hosts) packages+=(jackd2 jalv sordi lilv-utils xdotool x11-apps) ;;
        # zlib for arm64 through multiarch: Debian's JUCE uses the system's, not its own copy.
        --arm64) packages+=(g++-aarch64-linux-gnu qemu-user googletest zlib1g-dev:arm64) ;;
        # sox compares Ardour's export with velora-render's file.
        --ardour) packages+=(ardour sox) ;;
        *) echo "install-deps.sh: unknown option $option" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# A package of another architecture (name:arch) needs that architecture known to dpkg first.
for p in "${missing[@]}"; do
    case "$p" in
        *:*) dpkg --print-foreign-architectures | grep -qx "${p#*:}" || $sudo dpkg --add-architecture "${p#*:}" ;;
    esac
done
# Wait for another install (a second build on the same machine) instead of failing on its lock.
$sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
