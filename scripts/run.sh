#!/usr/bin/env bash
# Installs what is missing, builds Stashwell and starts it on the current display.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages "${BUILD_PACKAGES[@]}"
build_project
exec "$BUILD_DIR/src/app/stashwell"
