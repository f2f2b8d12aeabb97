# Sourced after virtual_display.sh by the tests that play the story's song in the real game
# with one mod: $game_dir is the game's folder. start_game sets $game, which the display's
# clean-up kills when the test ends early.

# game_with_mod RUN MOD FILE=TEXT...: a fresh copy of the game in RUN with the one mod MOD
# enabled, each script FILE=TEXT in mods/MOD/scripts/.
game_with_mod() {
  local run="$1" mod="$2" script
  shift 2
  mkdir -p "$run/mods/$mod/scripts"
  cp -r "$game_dir/." "$run/"
  echo "$mod|1" >"$run/modsList.txt"
  for script in "$@"; do printf '%s\n' "${script#*=}" >"$run/mods/$mod/scripts/${script%%=*}"; done
}

# start_game NAME RUN ENV...: starts the copy in RUN on the display, with HOME there and ENV
# (the audio driver, say) in its environment, its output in RUN/out and RUN/err; sets $game
# and $window. Fails the test when no window appears.
start_game() {
  local name="$1" run="$2"
  shift 2
  (cd "$run" && exec env DISPLAY="$display" SDL_VIDEODRIVER=x11 HOME="$run" XDG_DATA_HOME="$run/data" "$@" \
    ./Solvenna >"$run/out" 2>"$run/err") &
  game=$!
  window=""
  for _ in $(seq 1 600); do
    window=$(DISPLAY="$display" xdotool search --name "VQZ" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$game" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$window" ]; then
    echo "$name: no window appeared"
    cat "$run/err"
    exit 1
  fi
}

# enter_story RUN MARKER: Enter on the title, Enter on "Story Mode", pressed every few
# seconds until a mod script has written MARKER (once the play state has started), however
# long the loading screen and the menus' fades take. The script should keep the play state
# from pausing: a press can land after it started.
enter_story() {
  local run="$1" marker="$2" i
  for i in $(seq 1 900); do
    grep -q "$marker" "$run/out" && return 0
    kill -0 "$game" 2>/dev/null || return 1
    [ $((i % 30)) -eq 0 ] && DISPLAY="$display" xdotool key --window "$window" Return
    sleep 0.1
  done
  return 1
}

# wait_for RUN PATTERN SECONDS: prints the first match of PATTERN in RUN/out once it is
# there; fails (1) when the game ends or the time runs out first.
wait_for() {
  local run="$1" pattern="$2" found
  for _ in $(seq 1 $((10 * $3))); do
    found=$(grep -m 1 -o "$pattern" "$run/out")
    [ -n "$found" ] && echo "$found" && return 0
    kill -0 "$game" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# quit_game NAME RUN: a termination request must end the game with 0 within two seconds.
quit_game() {
  local name="$1" run="$2" rc
  kill -TERM "$game"
  for _ in $(seq 1 20); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game" 2>/dev/null; then
    echo "$name: still running 2 s after SIGTERM"
    tail -n 30 "$run/err"
    exit 1
  fi
  wait "$game"
  rc=$?
  game=""
  if [ "$rc" -ne 0 ]; then
    echo "$name: exit code $rc after SIGTERM, expected 0"
    tail -n 30 "$run/err"
    exit 1
  fi
}
