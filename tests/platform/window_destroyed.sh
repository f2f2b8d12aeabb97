#!/usr/bin/env bash
# The program's window destroyed from outside (as a window manager's kill does) on a
# virtual X display, at a few moments of its start-up: each time it ends at once, with
# exit code 1 and one line on standard error saying why, whatever its threads were
# doing. Skipped (77) where Xvfb or xdotool is missing.
set -u
exe="$1"
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "no Xvfb or xdotool: skipped"
  exit 77
fi
work=$(mktemp -d)
game=""
xvfb=""
cleanup() {
  [ -n "$game" ] && kill -KILL "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start"
  cat "$work/xvfb.log"
  exit 1
fi
display=":$(head -n 1 "$work/display")"

for wait_before in 0 0.5 1.5; do
  DISPLAY="$display" SDL_VIDEODRIVER=x11 HOME="$work" XDG_DATA_HOME="$work/data" \
    "$exe" >/dev/null 2>"$work/err" &
  game=$!
  window=""
  # Up to 30 s: beside a full parallel test run the start-up can take seconds.
  for _ in $(seq 1 600); do
    window=$(DISPLAY="$display" xdotool search --name "VQZ" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$game" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$window" ]; then
    if kill -0 "$game" 2>/dev/null; then state="still running"; else wait "$game"; state="ended with $?"; game=""; fi
    echo "after ${wait_before} s: no window appeared ($state)"
    cat "$work/err"
    exit 1
  fi
  sleep "$wait_before"
  DISPLAY="$display" xdotool windowclose "$window" 2>/dev/null
  for _ in $(seq 1 200); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$game" 2>/dev/null; then
    echo "after ${wait_before} s: still running 10 s after its window was destroyed"
    exit 1
  fi
  wait "$game"
  rc=$?
  game=""
  if [ "$rc" -ne 1 ]; then
    echo "after ${wait_before} s: exit code $rc, expected 1"
    cat "$work/err"
    exit 1
  fi
  if ! grep -q "the game ends" "$work/err"; then
    echo "after ${wait_before} s: no reason on standard error"
    cat "$work/err"
    exit 1
  fi
  echo "after ${wait_before} s: ended with 1: $(grep "the game ends" "$work/err" | head -n 1)"
done
