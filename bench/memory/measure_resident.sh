#!/usr/bin/env bash
# Resident memory and start-up time of the real program on a private Xvfb display with openbox:
# builds the benchmark driver and the program, then runs the driver (see bench_resident.cpp).
# Arguments go to the driver, e.g. --counts 10000 --after 65 --program /path/to/stashwell
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
ninja -C "$BUILD_DIR" bench_resident stashwell >/dev/null
source "$ROOT/scripts/xsession.sh"
start_x_session
RUN_DIR=$(mktemp -d)
trap 'stop_x_session; rm -rf "$RUN_DIR"' EXIT
export XDG_RUNTIME_DIR=$RUN_DIR
# The web engine refuses to start as root with its sandbox on.
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
"$BUILD_DIR/bench/memory/bench_resident" "$@"
