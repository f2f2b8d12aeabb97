#!/usr/bin/env bash
# The program's window destroyed from outside (as a window manager's kill does) on a
# virtual X display, at a few moments of its start-up: each time it ends at once, with
# exit code 1 and one line on standard error saying why, whatever its threads were
# doing. Skipped (77) where Xvfb or xdotool is missing.
#
# A start may take as long as it keeps moving (on a loaded machine, seconds): the check
# fails before the window only when the game has ended, has made no progress for a long
# stretch (waiting for something that never comes, an unanswered error box among them) or
# is still busy without a window after minutes; then it says where each thread waits.
set -u
exe="$1"
source "$(dirname "$0")/../support/virtual_display.sh"

now_ms() {
  local t=$EPOCHREALTIME
  echo $((10#${t//[.,]/} / 1000))
}
# The game's progress: processor ticks of all its threads plus the pages it waited for
# from the disk (a start held up by a busy disk moves too).
progress() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | awk '{print $10 + $12 + $13}'; }
# The processor ticks of its main thread alone: its own work, which a loaded machine does
# not stretch as it stretches the clock's seconds (nor do the GL driver's threads count).
main_ticks() { sed 's/.*) //' "/proc/$1/task/$1/stat" 2>/dev/null | awk '{print $12 + $13}'; }
hz=$(getconf CLK_TCK)
# Where each of the game's threads waits: the stacks from gdb where it can attach, else
# the kernel's view of each thread.
show_threads() {
  local pid="$1" task stacks
  echo "the game's threads (id, name, state, kernel wait, processor ticks):"
  for task in /proc/"$pid"/task/*; do
    echo "  ${task##*/} $(cat "$task/comm" 2>/dev/null)" \
      "$(sed 's/.*) //' "$task/stat" 2>/dev/null | awk '{print $1}') $(cat "$task/wchan" 2>/dev/null)" \
      "$(sed 's/.*) //' "$task/stat" 2>/dev/null | awk '{print $12 + $13}')"
  done
  if command -v gdb >/dev/null &&
    stacks=$(timeout 60 gdb -batch -nx -p "$pid" -ex 'thread apply all bt' 2>&1) && grep -q '^Thread ' <<<"$stacks"; then
    echo "their stacks (gdb):"
    grep -E '^(Thread |#)' <<<"$stacks"
  else
    echo "their kernel stacks (/proc/$pid/task/*/stack; gdb is missing or could not attach):"
    for task in /proc/"$pid"/task/*; do
      echo "  ${task##*/}:"
      sed 's/^/    /' "$task/stack" 2>/dev/null || echo "    (not readable)"
    done
  fi
  echo "windows on the display: $(for w in $(DISPLAY="$display" timeout 10 xdotool search --maxdepth 1 --class '' 2>/dev/null); do
    DISPLAY="$display" timeout 10 xdotool getwindowname "$w" 2>/dev/null; done | grep -v '^$' | paste -sd ',' -)"
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb has ended:"; cat "$work/xvfb.log"; }
}

# Seconds without progress that count as a stall, the least progress in each 5 s that
# counts as moving (a twentieth of a second's ticks), the longest a start may stay busy
# without a window (seconds of its main thread's processor time), and how much of that
# time it may take to end once its window is gone, or the seconds it may use none then.
quiet_limit=20
moving=$((hz / 20))
busy_limit=120
end_limit=2
idle_limit=60

for wait_before in 0 0.5 1.5; do
  DISPLAY="$display" SDL_VIDEODRIVER=x11 HOME="$work" XDG_DATA_HOME="$work/data" \
    "$exe" >/dev/null 2>"$work/err" &
  game=$!
  window=""
  started=$(now_ms)
  started_ticks=""
  mark=$started
  marked=$(progress "$game")
  quiet=0
  stuck=""
  while :; do
    window=$(DISPLAY="$display" timeout 10 xdotool search --name "VQZ" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$game" 2>/dev/null || break
    now=$(now_ms)
    if ((now - mark >= 5000)); then
      moved=$(progress "$game")
      if [ -n "$moved" ] && [ -n "$marked" ] && ((moved - marked < moving)); then
        quiet=$((quiet + (now - mark) / 1000))
      else
        quiet=0
      fi
      mark=$now
      marked=$moved
    fi
    if ((quiet >= quiet_limit)); then
      stuck="no progress for ${quiet} s"
      break
    fi
    ticks=$(main_ticks "$game")
    [ -z "$started_ticks" ] && started_ticks=$ticks
    if [ -n "$ticks" ] && ((ticks - started_ticks >= busy_limit * hz)); then
      stuck="busy for ${busy_limit} s of its main thread's processor time"
      break
    fi
    sleep 0.05
  done
  waited=$(awk -v ms=$(($(now_ms) - started)) 'BEGIN { printf "%.1f", ms / 1000 }')
  if [ -z "$window" ]; then
    if kill -0 "$game" 2>/dev/null; then state="still running: ${stuck}"; else wait "$game"; state="ended with $?"; game=""; fi
    echo "after ${wait_before} s: no window appeared in ${waited} s (${state})"
    cat "$work/err"
    [ -n "$game" ] && show_threads "$game"
    exit 1
  fi
  sleep "$wait_before"
  DISPLAY="$display" xdotool windowclose "$window" 2>/dev/null
  closed_ticks=$(main_ticks "$game")
  last_ticks=$closed_ticks
  since=$SECONDS
  while kill -0 "$game" 2>/dev/null; do
    ticks=$(main_ticks "$game")
    [ -n "$ticks" ] || break
    [ "$ticks" != "$last_ticks" ] && last_ticks=$ticks && since=$SECONDS
    if ((ticks - closed_ticks > end_limit * hz)) || ((SECONDS - since >= idle_limit)); then
      echo "after ${wait_before} s: still running $(((ticks - closed_ticks) * 1000 / hz)) ms of its main thread's" \
        "processor time after its window was destroyed"
      exit 1
    fi
    sleep 0.05
  done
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
  echo "after ${wait_before} s: window in ${waited} s, ended with 1: $(grep "the game ends" "$work/err" | head -n 1)"
done
