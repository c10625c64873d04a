# What the desktop scripts share: sourced, not run. Sets up a fresh home folder in $work, an
# X server (Xvfb) with openbox, and the helpers wait_for and where. The caller sets `work`
# (a new folder) and `pids` (an array) and kills the pids on exit.

# A new user: nothing stored yet.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Polls a condition (a command) until it holds, for at most the given tenths of a second.
wait_for() {
    local tenths=$1; shift
    for _ in $(seq "$tenths"); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# Where the window manager put a window: x y width height.
where() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                             /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# The X server picks a free display and tells its number on file descriptor 3. Its screen is
# 1280x800 unless the caller sets `screen` (WIDTHxHEIGHT).
start_desktop() {
    Xvfb -displayfd 3 -screen 0 "${screen:-1280x800}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    pids+=($!)
    wait_for 100 test -s "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(cat "$work/display")"
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    wait_for 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        { echo "openbox did not start" >&2; exit 1; }
}
