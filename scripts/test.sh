#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. The X11 tests get a
# private Xvfb display with the openbox window manager, started and stopped here.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
build_project
# The fuzz targets build with clang in a folder of their own; the test fuzz_regression runs them.
bash "$ROOT/scripts/fuzz.sh" build

source "$ROOT/scripts/xsession.sh"
start_x_session
trap stop_x_session EXIT

# Tests must never touch the user's real data or configuration.
TEST_HOME=$(mktemp -d)
export XDG_DATA_HOME=$TEST_HOME/data XDG_CONFIG_HOME=$TEST_HOME/config XDG_RUNTIME_DIR=$TEST_HOME/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QTWEBENGINE_DISABLE_SANDBOX=1

ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 600 "$@"
