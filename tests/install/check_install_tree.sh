#!/usr/bin/env bash
# `cmake --install` into a temporary DESTDIR with the prefix /usr, then the tree is checked.
# Usage: check_install_tree.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/InstallChecks.sh"
build=$1 app_id=$2 version=$3
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

DESTDIR=$dest cmake --install "$build" --prefix /usr >"$dest/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$dest/install.log")"
rm "$dest/install.log"
[ "$(ls "$dest")" = "usr" ] || fail "files outside the prefix: $(ls "$dest")"
check_prefix "$dest/usr" "$app_id" "$version"
echo "install tree: $(cd "$dest/usr" && find . -type f | wc -l) files checked"
