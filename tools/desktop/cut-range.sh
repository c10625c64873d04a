#!/usr/bin/env bash
# A stretch to keep marked in the preview on a real desktop (Xvfb with openbox, driven by
# xdotool): one clip listed and played with a double click, paused a frame back with the
# comma key, I marks the in point, period steps a second and a half on frame by frame, O
# marks the out point. Screenshot: docs/cut-range.png (the band on the slider, the range on
# the entry). Needs what desktop-session.sh needs.
#
#   tools/desktop/cut-range.sh [build folder] [folder for the screenshot]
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
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

. "$here/tools/desktop/lib.sh"
mkdir -p "$XDG_CONFIG_HOME/Cindervale"
printf '[General]\nRecordDir=%s\nUpdate=0\n' "$work" >"$XDG_CONFIG_HOME/Cindervale/Settings.conf"
ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc2=duration=4:size=640x360:rate=25" \
    -f lavfi -i "sine=frequency=440:duration=4" -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$work/beach.mp4"

start_desktop
"$program" "$work/beach.mp4" >"$work/program.log" 2>&1 &
pids+=($!)
wait_for 200 xdotool search --onlyvisible --name '^Cindervale$' || { echo "no window" >&2; exit 1; }
main="$(xdotool search --onlyvisible --name '^Cindervale$' | head -1)"
sleep 1.5 # placed by the program; the listed file is probed in the background
read -r X Y W H <<<"$(where "$main")"

list_x=$((X + 9 * W / 554 + 120)) list_y=$((Y + 29 * H / 327 + 8))
xdotool mousemove "$list_x" "$list_y" click --repeat 2 --delay 80 1
sleep 3
xdotool key comma
sleep 0.3
xdotool key i
# One key at a time: after a burst of repeated keys from xdotool the next key went missing.
for _ in $(seq 38); do xdotool key period; sleep 0.04; done
sleep 1
xdotool key o
sleep 0.5
xdotool mousemove 5 5
sleep 0.3
import -window root -crop "$((W + 40))x$((H + 40))+$((X - 20))+$((Y - 20))" +repage \
    -colors 256 "PNG8:$shots/cut-range.png"
grep -o '"cuts"[^]]*]' "$XDG_DATA_HOME/Cindervale/list.json" || true

echo "screenshot: $shots/cut-range.png"
