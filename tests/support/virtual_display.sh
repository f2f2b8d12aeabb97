# Sourced by the tests that run the real program on a virtual X display of their own.
# Skips the test (77) where Xvfb or xdotool is missing; makes a folder $work; starts Xvfb
# and sets $display; on exit kills the program whose pid is in $game (when set) and the
# display, and removes $work.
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

# Xvfb picks a free number and writes it to descriptor 3. Without -noreset it resets
# whenever its last client leaves, and drops a connection made meanwhile: each xdotool
# call is such a client, and a game connecting during a reset fails to start ("x11 not
# available" in an error box).
Xvfb -displayfd 3 -noreset -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start"
  cat "$work/xvfb.log"
  exit 1
fi
display=":$(head -n 1 "$work/display")"
