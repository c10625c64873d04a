#!/bin/sh
# Runs a test in the user folders ctest names for it (HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
# XDG_CACHE_HOME, XDG_RUNTIME_DIR, TMPDIR), made afresh first, so that neither the user's own
# settings and profiles nor what an earlier run left shape it:
#   in-test-home.sh <program> [arguments...]
# The runtime folder is private (0700), as a session's is. It and the temporary folder lie
# in /tmp, since local sockets made in them need a short path; a temporary folder found
# there that is a link or someone else's is refused rather than used. The temporary folder
# cannot be listed by others but can be passed through (0711), as tests that open a folder
# of theirs to another user need.
set -e
for name in HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR TMPDIR; do
    eval "folder=\${$name}"
    case "$folder" in
        /?*) ;;
        *) echo "in-test-home.sh: $name is not an absolute path: '$folder'" >&2; exit 1 ;;
    esac
done
# Only folders named as cv_add_qtest names them are emptied: one a test set itself (or the
# real HOME, when this is run by hand) is used as it is.
case "$TMPDIR" in
    /tmp/cv-?*)
        if [ -L "$TMPDIR" ] || { [ -e "$TMPDIR" ] && [ ! -O "$TMPDIR" ]; }; then
            echo "in-test-home.sh: $TMPDIR is a link or not this user's; not using it" >&2
            exit 1
        fi
        rm -rf -- "$TMPDIR"
        mkdir -m 0711 -- "$TMPDIR"
        ;;
esac
case "$HOME" in
    */test-home/?*) rm -rf -- "$HOME" ;;
esac
mkdir -p -- "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
[ -d "$XDG_RUNTIME_DIR" ] || mkdir -p -m 0700 -- "$XDG_RUNTIME_DIR"
exec "$@"
