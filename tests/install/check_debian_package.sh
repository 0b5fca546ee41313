#!/usr/bin/env bash
# Builds the Debian package with CPack, lists it, checks its fields (the dependencies computed
# from the binary and each one satisfied on this system), runs the packaged program, and
# installs and removes it with dpkg in a private root, so the system is not touched.
# Usage: check_debian_package.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/InstallChecks.sh"
build=$1 app_id=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, found ${#debs[@]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "stashwell_${version}_$arch.deb" ] || fail "package name $(basename "$deb")"

echo "== dpkg-deb --contents"
dpkg-deb --contents "$deb" | tee "$work/contents"
while read -r file; do
    grep -q " \./usr/$file\$" "$work/contents" || fail "the package lacks /usr/$file"
done < <(expected_files "$app_id")

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = stashwell ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
description=$(field Description)
[ "$(echo "$description" | head -1)" = "clipboard history manager for the X11 desktop" ] ||
    fail "short description: $(echo "$description" | head -1)"
[ "$(echo "$description" | wc -l)" -ge 2 ] || fail "no long description"

depends=$(field Depends)
echo "== Depends: $depends"
# Computed by dpkg-shlibdeps from the libraries the binary links, the C and Qt libraries with
# the versions the binary needs.
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6webenginewidgets6; do
    [[ ", $depends," == *", $library (>= "* ]] || fail "Depends lacks $library with a version"
done
for library in libqt6gui6 libsqlite3-0 libx11-6 libxcb1; do
    [[ ", $depends," == *", $library,"* || ", $depends," == *", $library ("* ]] ||
        fail "Depends lacks $library"
done
[[ ", $depends," == *", libqt6svg6,"* || ", $depends," == *", libqt6svg6 ("* ]] ||
    fail "Depends lacks the SVG plugin"
# Every dependency is a package this system has, in a version that satisfies it.
IFS=',' read -ra entries <<<"$depends"
for entry in "${entries[@]}"; do
    satisfied=no
    IFS='|' read -ra choices <<<"$entry"
    for choice in "${choices[@]}"; do
        read -r name op wanted <<<"$(echo "$choice" | tr -d '()')"
        name=${name%%:*}
        installed=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || continue
        if [ -z "${op:-}" ] || dpkg --compare-versions "$installed" "$op" "$wanted"; then
            satisfied=yes
        fi
    done
    [ $satisfied = yes ] || fail "dependency not satisfied here: $entry"
done

echo "== the packaged program"
dpkg-deb -x "$deb" "$work/root"
check_prefix "$work/root/usr" "$app_id" "$version"
file -L "$work/root/usr/bin/stashwell" | grep -q ', stripped' || fail "the program is not stripped"

echo "== dpkg -i and -r in a private root"
admin=$work/dpkgroot
mkdir -p "$admin/var/lib/dpkg/info" "$admin/var/lib/dpkg/updates"
touch "$admin/var/lib/dpkg/status"
dpkg --root="$admin" --force-depends --force-not-root --force-script-chrootless \
    --log=/dev/null -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
[ "$(dpkg-query --admindir="$admin/var/lib/dpkg" -W -f='${Status}' stashwell)" = \
    "install ok installed" ] || fail "not installed"
out=$(env -u DISPLAY "$admin/usr/bin/stashwell" --version)
[ "$out" = "Stashwell $version" ] || fail "the installed program printed '$out'"
dpkg --root="$admin" --force-not-root --force-script-chrootless --log=/dev/null \
    -P stashwell >"$work/dpkg.log" 2>&1 || fail "dpkg -P: $(cat "$work/dpkg.log")"
left=$(find "$admin" -path "$admin/var/lib/dpkg" -prune -o -type f -print)
[ -z "$left" ] || fail "left after removal: $left"
echo "debian package: $(basename "$deb") checked"
