#!/usr/bin/env bash
# Sets up, builds and starts Vantrel Studio. Set VANTREL_SIM=kit to run it on simulated boards.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR="${VANTREL_BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --target VantrelStudio all
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: DISPLAY and WAYLAND_DISPLAY are not set." >&2
  echo "Run this from a desktop session, or on a virtual display:" >&2
  echo "  xvfb-run -a $BUILD_DIR/bin/VantrelStudio" >&2
  exit 2
fi
exec "$BUILD_DIR/bin/VantrelStudio" "$@"
