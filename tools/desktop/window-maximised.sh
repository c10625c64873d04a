#!/usr/bin/env bash
# The window maximised on a 1920x1080 desktop (Xvfb with openbox, driven by xdotool) with a
# long list: fifty videos of a new user, listed at start as a file manager hands them over,
# the window maximised by a double click on its top strip as on a title bar, one entry
# previewed. Screenshot: docs/window-maximised.png.
# With SCALE=2 the same on a 3840x2160 desktop at twice the scale (QT_SCALE_FACTOR=2), for a
# look at the pictures on a screen of twice the density: window-maximised-2x.png.
# Needs what desktop-session.sh needs.
#
#   tools/desktop/window-maximised.sh [build folder] [folder for the screenshot]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$here/build}"
shots="${2:-$here/docs}"
program="$build/bin/Cindervale"
[ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 2; }
mkdir -p "$shots"
scale="${SCALE:-1}"

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# GStreamer's list of its plugins as this user has it: a fresh home would build a new one at
# the first preview, which then comes too late for the picture.
registry="${XDG_CACHE_HOME:-$HOME/.cache}/gstreamer-1.0/registry.$(uname -m).bin"
[ -f "$registry" ] && export GST_REGISTRY="$registry"
. "$here/tools/desktop/lib.sh"
# No sound device here: the preview plays its picture through GStreamer's silent sink.
export GST_PLUGIN_FEATURE_RANK="pulsesink:NONE,alsasink:NONE,jackaudiosink:NONE,oss4sink:NONE,osssink:NONE,openalsink:NONE"
mkdir -p "$work/out" "$work/videos" "$XDG_CONFIG_HOME/Cindervale"
printf '[General]\nRecordDir=%s\nUpdate=0\n' "$work/out" >"$XDG_CONFIG_HOME/Cindervale/Settings.conf"

# A few kinds of clip, each under many names, as a folder of holiday videos would be.
make() {
    ffmpeg -nostdin -loglevel error -f lavfi -i "$2" -f lavfi -i "sine=frequency=$3:duration=4" \
        -t 4 -shortest "${@:4}" "$work/$1"
}
make a.mp4 "testsrc2=size=1280x720:rate=25" 440 -c:v libx264 -pix_fmt yuv420p -c:a aac
make b.mkv "mandelbrot=size=640x480:rate=25" 550 -c:v mpeg4 -q:v 4
make c.avi "smptehdbars=size=1920x1080:rate=30" 660 -c:v mpeg4 -q:v 6
make d.mov "life=size=480x360:rate=15:mold=10:ratio=0.3:death_color=#331100:life_color=#ffaa33" 330 \
    -c:v libx264 -pix_fmt yuv420p -c:a aac
make e.mkv "cellauto=size=854x480:rate=25:rule=110" 770 -c:v libx264 -pix_fmt yuv420p
places=(Lisbon Porto Sintra Madeira Faro Coimbra Braga Evora Lagos Aveiro)
files=()
n=0
for place in "${places[@]}"; do
    for day in 1 2 3 4 5; do
        kind=$(( (n % 5) ))
        src=("$work/a.mp4" "$work/b.mkv" "$work/c.avi" "$work/d.mov" "$work/e.mkv")
        ext="${src[$kind]##*.}"
        name="$work/videos/$place day $day.$ext"
        cp "${src[$kind]}" "$name"
        files+=("$name")
        n=$((n + 1))
    done
done

if [ "$scale" = 2 ]; then
    screen=3840x2160
    export QT_SCALE_FACTOR=2
    shot="$shots/window-maximised-2x.png"
else
    screen=1920x1080
    shot="$shots/window-maximised.png"
fi
start_desktop

"$program" "${files[@]}" >"$work/program.log" 2>&1 &
pids+=($!)
wait_for 200 xdotool search --onlyvisible --name '^Cindervale$' || { echo "no window" >&2; cat "$work/program.log" >&2; exit 1; }
main="$(xdotool search --onlyvisible --name '^Cindervale$' | head -1)"
# The list is written once every file has been probed.
wait_for 600 sh -c "[ \"\$(grep -c '\"path\"' '$XDG_DATA_HOME/Cindervale/list.json' 2>/dev/null)\" -ge ${#files[@]} ]" ||
    { echo "the list did not fill" >&2; exit 1; }
read -r X Y W H <<<"$(where "$main")"
# A double click on the top strip, left of the banner: maximised.
xdotool mousemove $((X + 250 * scale)) $((Y + 8 * scale)) click --repeat 2 --delay 80 1
read -r sw sh <<<"$(echo "$screen" | tr x ' ')"
wait_for 100 sh -c "[ \"\$(xwininfo -id $main | awk '/Width:/ {print \$NF}')\" = $sw ]" ||
    { echo "the window was not maximised" >&2; exit 1; }
# The first entry previewed: a double click on it.
xdotool mousemove $((200 * scale)) $(( (47 + 30) * scale)) click --repeat 2 --delay 80 1
sleep 4 # the preview plays a moment
xdotool mousemove $((sw - 5)) $((sh - 5))
import -window root -colors 256 "PNG8:$shot"
echo "screenshot: $shot"
