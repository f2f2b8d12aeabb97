#!/usr/bin/env bash
# The program's window, as its project record and no options make it, on a virtual X
# display: titled "VQZ: Solvanne", 1280 x 720 and resizable (the window manager is given
# no largest size). Skipped (77) where Xvfb, xdotool or xprop is missing.
set -u
exe="$1"
if ! command -v xprop >/dev/null; then
  echo "no xprop: skipped"
  exit 77
fi
source "$(dirname "$0")/../support/virtual_display.sh"

(cd "$work" && exec env DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME="$work" \
  XDG_DATA_HOME="$work/data" "$exe" >"$work/out" 2>"$work/err") &
game=$!
# However long a loaded machine takes: the window comes, or the program ends.
window=""
while [ -z "$window" ]; do
  if ! kill -0 "$game" 2>/dev/null; then
    echo "the program ended before its window appeared"
    cat "$work/err"
    exit 1
  fi
  sleep 0.1
  window=$(DISPLAY="$display" xdotool search --name '^VQZ: Solvanne$' 2>/dev/null | head -n 1)
done

failed=0
geometry=$(DISPLAY="$display" xdotool getwindowgeometry "$window")
if ! grep -q 'Geometry: 1280x720$' <<<"$geometry"; then
  echo "window size: $geometry"
  failed=1
fi
hints=$(DISPLAY="$display" xprop -id "$window" WM_NORMAL_HINTS)
if grep -q 'maximum size' <<<"$hints"; then
  echo "not resizable: $hints"
  failed=1
fi
exit "$failed"
