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

# The game's main thread's processor time (its user and system time) in hundredths of a
# second: its frames' own work. A load beside the game stretches the clock's seconds, not
# these: the waits below are measured in them, so a frame stalled by the machine fails
# nothing, while a game spinning in a frame that never ends, or waiting for what never
# comes, still fails. The whole process's time is no such figure: the software GL driver's
# threads (one a core) draw each frame between them, and on a loaded machine they spend
# the more of it the longer the wait lasts on the clock.
cpu_hz=$(getconf CLK_TCK)
main_cpu() {
  sed 's/.*) //' "/proc/$game/task/$game/stat" 2>/dev/null | awk -v hz="$cpu_hz" '{ printf "%d\n", ($12 + $13) * 100 / hz }'
}

# The seconds of the clock a game's main thread may use no processor time at all before a
# wait gives up on it (no running game is that idle, however loaded the machine).
idle_limit=60

# wait_for RUN PATTERN CPU_SECONDS [ACTION]: prints the first match of PATTERN in RUN/out once
# it is there, running ACTION (a command) every three seconds or so meanwhile. Fails with 1
# when the game ends first, 2 when its main thread has used CPU_SECONDS of processor time in
# the wait, 3 when it has used none for $idle_limit seconds.
wait_for() {
  local run="$1" pattern="$2" budget=$(($3 * 100)) action="${4:-}" found start now last since=$SECONDS tick=0
  start=$(main_cpu)
  last=$start
  while :; do
    found=$(grep -m 1 -o "$pattern" "$run/out")
    [ -n "$found" ] && echo "$found" && return 0
    kill -0 "$game" 2>/dev/null || return 1
    now=$(main_cpu)
    [ -n "$now" ] || return 1
    [ $((now - start)) -gt "$budget" ] && return 2
    if [ "$now" != "$last" ]; then
      last=$now
      since=$SECONDS
    elif [ $((SECONDS - since)) -ge "$idle_limit" ]; then
      return 3
    fi
    tick=$((tick + 1))
    [ -n "$action" ] && [ $((tick % 30)) -eq 0 ] && $action
    sleep 0.1
  done
}

# wait_failure CODE CPU_SECONDS: what a failed wait_for's code means.
wait_failure() {
  case "$1" in
    1) echo "the game ended" ;;
    2) echo "not within $2 s of the game's main thread's processor time" ;;
    *) echo "the game's main thread used no processor time for $idle_limit s" ;;
  esac
}

press_return() { DISPLAY="$display" xdotool key --window "$window" Return; }

# enter_story RUN MARKER: Enter on the title, Enter on "Story Mode", pressed every few
# seconds until a mod script has written MARKER (once the play state has started), however
# long the loading screen and the menus' fades take; fails as wait_for does, within
# $story_cpu s of the main thread's processor time (it takes about half a second of it, in
# a frame's worth of work each frame). The script should keep the play state from pausing:
# a press can land after it started.
story_cpu=30
enter_story() { wait_for "$1" "$2" "$story_cpu" press_return >/dev/null; }

# quit_game NAME RUN: a termination request must end the game with 0 within two seconds of
# its main thread's processor time (a loaded machine may stretch them on the clock), and
# before that thread has used none for $idle_limit seconds.
quit_game() {
  local name="$1" run="$2" rc start now last since=$SECONDS
  start=$(main_cpu)
  last=$start
  kill -TERM "$game"
  while kill -0 "$game" 2>/dev/null; do
    now=$(main_cpu)
    [ -n "$now" ] || break
    [ "$now" != "$last" ] && last=$now && since=$SECONDS
    if [ $((now - start)) -gt 200 ] || [ $((SECONDS - since)) -ge "$idle_limit" ]; then
      echo "$name: still running after SIGTERM, $(((now - start) * 10)) ms of its main thread's processor time later"
      tail -n 30 "$run/err"
      exit 1
    fi
    sleep 0.05
  done
  wait "$game"
  rc=$?
  game=""
  if [ "$rc" -ne 0 ]; then
    echo "$name: exit code $rc after SIGTERM, expected 0"
    tail -n 30 "$run/err"
    exit 1
  fi
}
