#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (skipped when present), then
# configures the build folder. Works as root or through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache lld python3
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  libusb-1.0-0-dev libudev-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  srecord locales xvfb xauth openbox libx11-dev libxtst-dev qt6-qpa-plugins
  # The controls' sans serif of Arial's widths (framework/controls/uifont.h).
  fonts-liberation2
  umockdev libumockdev-dev
  # The sanitizer and fuzzing builds: clang with its sanitizer and libFuzzer runtimes, and the
  # symbolizer that turns their reports' addresses into source lines.
  clang libclang-rt-dev llvm
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, for the tests that prove numbers stay in the C locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 || true
fi

BUILD_DIR="${VANTREL_BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
