#!/usr/bin/env bash
# Makes docs/screenshot.png: the real program's main window on a private X display, over a
# category with a few clips of each kind (written by scripts/demo_clips.py).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build_project
source "$ROOT/scripts/xsession.sh"
start_x_session

WORK=$(mktemp -d)
cleanup() {
    [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null || true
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

convert -size 240x150 gradient:'#4a90d9-#d6ecff' "$WORK/picture.png"
python3 "$ROOT/scripts/demo_clips.py" "$XDG_DATA_HOME/Stashwell/Default Category.db" "$WORK/picture.png"

"$BUILD_DIR/src/app/stashwell" &
APP_PID=$!
for _ in $(seq 1 100); do
    WIN=$(xdotool search --onlyvisible --name '^Stashwell 2\.3$' 2>/dev/null | head -1) && [ -n "$WIN" ] && break
    sleep 0.1
done
# select the HTML clip (the second row) as a user does, and let the web view render it
sleep 1
xdotool windowactivate --sync "$WIN" key --delay 200 Down Down
sleep 4
# the window is made anew when the web view joins it, so look it up again
WIN=$(xdotool search --onlyvisible --name '^Stashwell 2\.3$' | head -1)
mkdir -p "$ROOT/docs"
import -window "$WIN" "$ROOT/docs/screenshot.png"
echo "Wrote docs/screenshot.png"
