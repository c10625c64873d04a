#!/usr/bin/env bash
# docs/tracks.png: the Tracks page for a film with two sound tracks (English, French), two
# subtitle tracks (English, French forced) and chapters, on a virtual screen under openbox.
# Needs xvfb-run, openbox and ImageMagick's import, and cv_screenshot_window built:
#   bash /work/wt/build-here.sh cv_screenshot_window && tools/screenshot/tracks.sh [build] [docs]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$here/build}"
shots="${2:-$here/docs}"
tool="$(find "$build" -name cv_screenshot_window -type f -perm -u+x | head -1)"
[ -n "$tool" ] || { echo "build cv_screenshot_window first" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf '1\n00:00:00,500 --> 00:00:02,500\nHello\n' >"$work/en.srt"
printf '1\n00:00:01,000 --> 00:00:02,000\nBonjour\n' >"$work/fr.srt"
printf ';FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=2000\ntitle=Opening\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=4000\ntitle=Ending\n' >"$work/chapters.txt"
ffmpeg -nostdin -loglevel error \
    -f lavfi -i "testsrc2=duration=4:size=640x360:rate=25" \
    -f lavfi -i "sine=frequency=440:duration=4" -f lavfi -i "sine=frequency=660:duration=4" \
    -i "$work/en.srt" -i "$work/fr.srt" -i "$work/chapters.txt" \
    -map 0 -map 1 -map 2 -map 3 -map 4 -map_chapters 5 \
    -c:v libx264 -pix_fmt yuv420p -c:a aac -ac:a:1 6 -c:s srt \
    -metadata:s:a:0 language=eng -metadata:s:a:1 language=fra -metadata:s:a:1 title="Version française" \
    -metadata:s:s:0 language=eng -metadata:s:s:1 language=fra \
    -disposition:a:0 default -disposition:s:0 0 -disposition:s:1 forced \
    "$work/Holiday film.mkv"

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" CV_TOOL="$tool" CV_WORK="$work" CV_SHOT="$shots/tracks.png"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    sleep 1
    "$CV_TOOL" --profile 25 --select 0 --page Tracks --size 1240x620 --output "$CV_WORK" "$CV_WORK/Holiday film.mkv" >/dev/null 2>&1 &
    app=$!
    sleep 5
    import -window root -crop 1280x660+0+0 +repage -colors 256 "PNG8:$CV_SHOT"
    kill $app $wm 2>/dev/null || true
    wait 2>/dev/null || true
'
echo "screenshot: $shots/tracks.png"
