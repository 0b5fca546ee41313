#!/usr/bin/env bash
# Makes docs/screenshot.png: the main window with a few clips of each kind, recorded by the real
# program from copies made with xclip on a private X display.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build_project
source "$ROOT/scripts/xsession.sh"
start_x_session

WORK=$(mktemp -d)
cleanup() {
    [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null || true
    pkill -f "xclip -selection clipboard" 2>/dev/null || true
    stop_x_session
    rm -rf "$WORK"
}
trap cleanup EXIT
export XDG_DATA_HOME=$WORK/data XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=xcb
# no tip box in the picture
mkdir -p "$XDG_DATA_HOME/Stashwell"
printf '[ui]\nSelectionCopyHintShown=1\n[form]\nleft=40\ntop=40\nwidth=460\nheight=620\n' \
    > "$XDG_DATA_HOME/Stashwell/settings.ini"

"$BUILD_DIR/src/app/stashwell" &
APP_PID=$!
for _ in $(seq 1 100); do
    WIN=$(xdotool search --onlyvisible --name '^Stashwell 2\.3$' 2>/dev/null | head -1) && [ -n "$WIN" ] && break
    sleep 0.1
done

copy() { # target, data on stdin
    xclip -selection clipboard -t "$1" -i &
    sleep 0.8
}
convert -size 320x200 gradient:'#4a90d9-#d6ecff' "$WORK/picture.png"
printf 'Meeting notes: ship the release on Friday' | copy UTF8_STRING
printf '<p>Quarterly <b>report</b> draft</p>' | copy text/html
copy image/png < "$WORK/picture.png"
printf 'file:///home/me/Documents/budget.ods\r\nfile:///home/me/Documents/plan.odt\r\n' | copy text/uri-list
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 Letter to \\b Ms. Baker\\b0}' | copy text/rtf
printf 'ssh deploy@build-server' | copy UTF8_STRING
sleep 1.5
mkdir -p "$ROOT/docs"
import -window "$WIN" "$ROOT/docs/screenshot.png"
echo "Wrote docs/screenshot.png"
