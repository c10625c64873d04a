#!/bin/sh
# Runs a program on a virtual X server of its own under the openbox window manager, for
# tests of what only a real window manager does (stacking, placing, frames):
#   under-openbox.sh <program> [arguments...]
# The X server is started by xvfb-run on a free display; the exit status is the program's.
# "-a" picks the first display whose lock is free, so two of these started together can land
# on one display: the second window manager then finds the screen taken and quits (status 75),
# and the whole start is tried again on another display.
if [ -z "$CV_UNDER_OPENBOX" ]; then
    for attempt in 1 2 3; do
        CV_UNDER_OPENBOX=1 xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$0" "$@"
        status=$?
        [ $status -ne 75 ] && exit $status
        echo "openbox did not start (attempt $attempt); trying another display" >&2
    done
    exit $status
fi
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The window manager has taken the screen once it names its check window on the root.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ] || ! kill -0 $wm 2>/dev/null; then
        echo "openbox did not start" >&2
        exit 75
    fi
    sleep 0.05
done
QT_QPA_PLATFORM=xcb "$@"
status=$?
kill $wm 2>/dev/null
wait $wm 2>/dev/null
exit $status
