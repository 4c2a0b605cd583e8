#!/bin/sh
# Drags box panel 2 onto panel 4 with the mouse on a virtual display with a window
# manager, and takes a screenshot of the designer on the way.
#   drag_under_xvfb.sh PROGRAM OUTDIR
set -eu

if [ -z "${VANTOR_IN_XVFB:-}" ]; then
    [ $# -eq 2 ] || { echo "usage: $0 PROGRAM OUTDIR" >&2; exit 2; }
    mkdir -p "$2"
    rm -f "$2/ready" "$2/quit" "$2/designer.png" "$2/canvas-after-drag.png"
    runtime=$(mktemp -d)
    chmod 700 "$runtime"
    status=0
    VANTOR_IN_XVFB=1 XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS=disabled: \
        QT_QPA_PLATFORM=xcb \
        xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@" || status=$?
    rm -rf "$runtime"
    exit $status
fi

program=$1
out=$2
wm=""
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
}
trap cleanup EXIT

openbox >/dev/null 2>&1 &
wm=$!
sleep 1

wait_ready() {
    n=0
    while [ ! -s "$out/ready" ]; do
        n=$((n + 1))
        if [ $n -gt 200 ]; then
            echo "the designer did not come up" >&2
            return 1
        fi
        sleep 0.1
    done
}

# A look at the window as the user sees it.
"$program" show "$out" &
app=$!
wait_ready
sleep 0.5
import -window root "$out/designer.png"
touch "$out/quit"
wait "$app" || true
app=""
rm -f "$out/ready" "$out/quit"

# The drag: press on panel 2 outside its controls, move in steps, release on panel 4.
"$program" drag "$out" &
app=$!
wait_ready
read -r x2 y2 x4 y4 < "$out/ready"
xdotool mousemove "$x2" "$y2"
sleep 0.3
xdotool mousedown 1
sleep 0.3
steps=10
i=1
while [ $i -le $steps ]; do
    xdotool mousemove $((x2 + (x4 - x2) * i / steps)) $((y2 + (y4 - y2) * i / steps))
    sleep 0.05
    i=$((i + 1))
done
sleep 0.3
xdotool mouseup 1
status=0
wait "$app" || status=$?
app=""
exit $status
