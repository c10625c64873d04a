#!/usr/bin/env bash
# The source list after a run, as a user sees it on a real desktop (Xvfb with openbox,
# driven by xdotool): four files listed, the run started from the second, so that the first
# stays waiting, a file that is no video fails with its reason and the others are converted
# with the proof that they fit. The program is then closed and started again: the list and
# its states come back. Screenshot: docs/list-after-run.png (after the restart).
# Needs what desktop-session.sh needs.
#
#   tools/desktop/list-states.sh [build folder] [folder for the screenshot]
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
mkdir -p "$work/out"
# The output folder of this session.
mkdir -p "$XDG_CONFIG_HOME/Cindervale"
printf '[General]\nRecordDir=%s\nUpdate=0\n' "$work/out" >"$XDG_CONFIG_HOME/Cindervale/Settings.conf"

ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc2=duration=3:size=640x360:rate=25" \
    -f lavfi -i "sine=frequency=440:duration=3" -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$work/beach.mp4"
ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc=duration=2:size=320x240:rate=25" \
    -f lavfi -i "sine=frequency=660:duration=2" -c:v mpeg4 -shortest "$work/party.mkv"
cp "$work/party.mkv" "$work/later.mkv"
echo "not a video at all" >"$work/notes.avi"

start_desktop

start_program() {
    { "$program" "$@" >>"$work/program.log" 2>&1; echo "the program ended with status $?" >>"$work/program.log"; } &
    program_pid=$!
    pids+=($program_pid)
    wait_for 200 xdotool search --onlyvisible --name '^Cindervale$' || { echo "no window" >&2; cat "$work/program.log" >&2; exit 1; }
    main="$(xdotool search --onlyvisible --name '^Cindervale$' | head -1)"
    sleep 1.5 # placed by the program; the listed files are probed in the background
    read -r X Y W H <<<"$(where "$main")"
}

start_program "$work/later.mkv" "$work/beach.mp4" "$work/notes.avi" "$work/party.mkv"
# The second entry, picked with the mouse: the run goes from it to the end of the list.
list_x=$((X + 9 * W / 554 + 120)) list_y=$((Y + 29 * H / 327))
xdotool mousemove "$list_x" $((list_y + 8)) click 1
sleep 0.3
xdotool key Down
sleep 0.3
xdotool mousemove $((X + 223)) $((Y + 492)) click 1
box=""
for _ in $(seq 600); do
    box="$(xdotool search --onlyvisible --name '^Cindervale$' | grep -vx "$main" | head -1 || true)"
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || { echo "FAIL: no box at the end of the run" >&2; exit 1; }
sleep 0.5
# Answered with a click on its button: a key sent to the box would reach the next window.
read -r bx by bw bh <<<"$(where "$box")"
xdotool mousemove $((bx + bw - 45)) $((by + bh - 22)) click 1
wait_for 50 sh -c "! xwininfo -id $box | grep -q IsViewable"
sleep 0.5
# Closed by its own button; then started again, with nothing on its command line.
xdotool mousemove $((X + 540 * W / 554)) $((Y + 20 * H / 327)) click 1
wait_for 100 sh -c "! kill -0 $program_pid" || { echo "FAIL: the window did not close" >&2; exit 1; }
xdotool mousemove 5 5
start_program
import -window root -crop "$((W + 40))x$((H + 40))+$((X - 20))+$((Y - 20))" +repage -resize 75% \
    -colors 128 "PNG8:$shots/list-after-run.png"
grep -c '"state": "converted"' "$XDG_DATA_HOME/Cindervale/list.json" | sed 's/^/converted entries kept: /'
echo "screenshot: $shots/list-after-run.png"
