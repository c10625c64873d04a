#!/usr/bin/env bash
# The program as a new user meets it on a real desktop: an X server (Xvfb) with the openbox
# window manager, driven by real mouse clicks (xdotool) on the real program, with a fresh
# home folder (a first start). It
#   1. starts the program with two clips on its command line and, at this first start, opens
#      the Codec combo list: screenshot desktop-list-first-start.png, and a check that the
#      list opened at its box;
#   2. presses Convert and, while the run's closing box ("Converting completed.") is open,
#      clicks on the main window: screenshot desktop-box-on-top.png, and a check (from the
#      window manager's own stacking list) that the box stayed above the window.
# Needs Xvfb, openbox, xdotool, x11-utils, imagemagick and ffmpeg (scripts/install-deps.sh).
#
#   tools/desktop/desktop-session.sh [build folder] [folder for the screenshots]
#
# The exit status is 0 only when both checks pass.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$here/build}"
shots="${2:-$here/docs}"
program="$build/bin/Cindervale"
[ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 2; }
mkdir -p "$shots"

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

. "$here/tools/desktop/lib.sh"

for n in 1 2; do
    ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc=duration=2:size=320x240:rate=25" \
        -f lavfi -i "sine=frequency=440:duration=2" -c:v mpeg4 -shortest "$work/clip$n.mkv"
done

start_desktop

"$program" "$work/clip1.mkv" "$work/clip2.mkv" >"$work/program.log" 2>&1 &
pids+=($!)
wait_for 200 xdotool search --onlyvisible --name '^Cindervale$' || { echo "no window" >&2; exit 1; }
main="$(xdotool search --onlyvisible --name '^Cindervale$' | head -1)"
# Where the window manager put the window, once it has stopped moving it.
previous=""
for _ in $(seq 50); do
    now="$(where "$main")"
    [ "$now" = "$previous" ] && break
    previous="$now"
    sleep 0.1
done
read -r X Y W H <<<"$(where "$main")"
sleep 1 # the listed clips are probed in the background; let the list fill
failed=0

# 1. The Codec list of the Video page, at the first start. The window is laid out in fixed
#    dialog units, so the box stands at the same place in it on every desktop.
codec_x=$((X + 563)) codec_y=$((Y + 353)) codec_w=195 codec_h=24
xdotool mousemove $((codec_x + codec_w / 2)) $((codec_y + codec_h / 2)) click 1
# The list is an override-redirect window of the program (no frame, placed by the program).
popup_at() {
    xwininfo -root -children | awk '/^ +0x/ {print $1}' | while read -r id; do
        info="$(xwininfo -id "$id" 2>/dev/null)" || continue
        echo "$info" | grep -q 'Override Redirect State: yes' || continue
        echo "$info" | grep -q 'Map State: IsViewable' || continue
        w="$(echo "$info" | awk '/Width:/ {print $NF}')"
        [ "$w" -gt 20 ] || continue
        where "$id"
    done | head -1
}
for _ in $(seq 50); do list="$(popup_at)"; [ -n "$list" ] && break; sleep 0.1; done
if [ -z "${list:-}" ]; then
    echo "FAIL: the combo list did not open" >&2
    failed=1
else
    read -r lx ly lw lh <<<"$list"
    # Over its box or right under it, and lined up with it.
    if [ $((lx - codec_x)) -ge -4 ] && [ $((lx - codec_x)) -le 4 ] &&
        [ "$ly" -ge $((codec_y - lh)) ] && [ "$ly" -le $((codec_y + codec_h + 2)) ]; then
        echo "ok: the combo list opened at its box (list at $lx,$ly; box at $codec_x,$codec_y)"
    else
        echo "FAIL: the combo list opened at $lx,$ly, its box is at $codec_x,$codec_y" >&2
        failed=1
    fi
fi
import -window root -crop "480x300+$((X + 340))+$((Y + 230))" +repage -colors 128 \
    "PNG8:$shots/desktop-list-first-start.png"
# A click outside the list closes it (Escape would reach the window, and close it, once the
# list has gone).
xdotool mousemove $((codec_x + codec_w / 2)) $((codec_y - 40)) click 1
for _ in $(seq 50); do [ -z "$(popup_at)" ] && break; sleep 0.1; done

# 2. Convert, and while the closing box is open, click on the window.
convert_x=$((X + 223)) convert_y=$((Y + 492))
xdotool mousemove "$convert_x" "$convert_y" click 1
box=""
for _ in $(seq 600); do
    box="$(xdotool search --onlyvisible --name '^Cindervale$' | grep -vx "$main" | head -1 || true)"
    [ -n "$box" ] && break
    sleep 0.1
done
if [ -z "$box" ]; then
    echo "FAIL: no box at the end of the run" >&2
    exit 1
fi
sleep 0.5 # let the window manager map and place the box
read -r bx by bw bh <<<"$(where "$box")"
# A free spot on the window's top strip, clear of the box.
xdotool mousemove $((X + 300)) $((Y + 12)) click 1
sleep 0.5 # the window manager raises and activates the window it was clicked on
# The window manager's stacking list, bottom to top, in decimal as xdotool gives window ids.
stack="$(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' |
    while read -r id; do printf '%d\n' "$id"; done)"
main_at="$(echo "$stack" | grep -nx "$main" | cut -d: -f1)"
box_at="$(echo "$stack" | grep -nx "$box" | cut -d: -f1)"
transient="$(xprop -id "$box" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' || true)"
if [ -n "$box_at" ] && [ -n "$main_at" ] && [ "$box_at" -gt "$main_at" ]; then
    echo "ok: the box stayed above the window after a click on it" \
        "(transient for ${transient:-nothing})"
else
    echo "FAIL: the box went behind the window after a click on it" \
        "(transient for ${transient:-nothing})" >&2
    failed=1
fi
# Small pictures for docs/: cut to the window, scaled down, 128 colours.
import -window root -crop "$((W + 40))x$((H + 40))+$((X - 20))+$((Y - 20))" +repage -resize 75% \
    -colors 128 "PNG8:$shots/desktop-box-on-top.png"
xdotool key --window "$box" Return || true
echo "screenshots: $shots/desktop-list-first-start.png $shots/desktop-box-on-top.png"
exit $failed
