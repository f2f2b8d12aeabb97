#!/usr/bin/env bash
# An error escaping the program entry (here: no usable video driver) is shown as
# "Error" with its text (on standard error, as there is no display) and the process
# returns -1.
set -u
exe="$1"
err=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=no-such-driver "$exe" 2>&1 >/dev/null)
rc=$?
if [ "$rc" -ne 255 ]; then
  echo "exit code $rc, expected 255 (-1)"
  exit 1
fi
case "$err" in
  "Error: "*no-such-driver*) echo "reported: $err" ;;
  *) echo "unexpected report: $err"; exit 1 ;;
esac
