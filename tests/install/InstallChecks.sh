# Checks shared by the install tree and the Debian package tests. Each prints what is wrong
# and returns non-zero.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The files a prefix holds after installing, relative to it, one a line, sorted.
expected_files() {
    local app_id=$1 size
    {
        echo "bin/stashwell"
        echo "libexec/stashwell/stashwell-fetch"
        echo "libexec/stashwell/stashwell-preview"
        echo "share/applications/$app_id.desktop"
        echo "share/metainfo/$app_id.metainfo.xml"
        echo "share/man/man1/stashwell.1.gz"
        echo "share/icons/hicolor/scalable/apps/$app_id.svg"
        for size in 16 22 24 32 48 64 128 256; do
            echo "share/icons/hicolor/${size}x${size}/apps/$app_id.png"
        done
        echo "share/stashwell/transl.dt"
    } | sort
}

# Width and height of a PNG file, from its header.
png_size() {
    python3 - "$1" <<'PY'
import struct, sys
with open(sys.argv[1], "rb") as f:
    head = f.read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print("%dx%d" % struct.unpack(">II", head[16:24]))
PY
}

# Everything under the prefix APREFIX: the file list, the icons, the desktop entry, the
# AppStream file, the man page and the installed program itself.
check_prefix() {
    local prefix=$1 app_id=$2 version=$3 size actual out
    actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
    [ "$actual" = "$(expected_files "$app_id")" ] ||
        fail "installed files differ:"$'\n'"$(diff <(expected_files "$app_id") <(echo "$actual"))"
    [ -x "$prefix/bin/stashwell" ] || fail "bin/stashwell is not executable"

    for size in 16 22 24 32 48 64 128 256; do
        out=$(png_size "$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
        [ "$out" = "${size}x${size}" ] || fail "the ${size}px icon is $out"
    done
    grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" || fail "SVG icon"

    local desktop=$prefix/share/applications/$app_id.desktop
    out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
    grep -qx 'Exec=stashwell' "$desktop" || fail "the desktop entry does not start stashwell"
    grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not name the icon"

    local metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
    out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
        fail "appstreamcli validate: $out"
    grep -q "<id>$app_id</id>" "$metainfo" || fail "AppStream id"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "AppStream launchable"
    grep -q '<screenshot type="default">' "$metainfo" || fail "AppStream screenshot"
    grep -q "<release version=\"$version\"" "$metainfo" || fail "AppStream release"

    out=$(zcat "$prefix/share/man/man1/stashwell.1.gz" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww 2>&1 >/dev/null)
    [ -z "$out" ] || fail "the man page has faults: $out"
    zcat "$prefix/share/man/man1/stashwell.1.gz" | grep -q '^\.TH STASHWELL 1 ' || fail "man page title"

    # The program runs from the tree, with no display and nothing of the build tree.
    out=$(env -u DISPLAY "$prefix/bin/stashwell" --version) || fail "--version failed"
    [ "$out" = "Stashwell $version" ] || fail "--version printed '$out'"
    # It finds its data by its prefix: with German chosen, --help comes from share/stashwell/transl.dt.
    local home
    home=$(mktemp -d)
    mkdir -p "$home/run" && chmod 700 "$home/run"
    out=$(env -u DISPLAY -u LC_ALL -u LC_MESSAGES LANGUAGE=de LANG=de_DE.UTF-8 \
        XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
        "$prefix/bin/stashwell" --help) || fail "--help failed"
    rm -rf "$home"
    [[ "$out" == "Aufruf: stashwell"* ]] || fail "the translation was not found by the prefix: $out"
}
