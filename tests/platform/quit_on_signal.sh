#!/usr/bin/env bash
# Runs the program headless and asks it to quit the way a desktop session does
# (SIGTERM, then SIGINT in a second run); it must end with exit code 0.
set -u
# Job control: background jobs then keep the default SIGINT action instead of ignoring it.
set -m
exe="$1"

signal_number() { kill -l "$1"; }
# The processor ticks of the program's main thread: its start's own work, which a loaded
# machine does not stretch as it stretches the clock's seconds.
hz=$(getconf CLK_TCK)
main_ticks() { sed 's/.*) //' "/proc/$1/task/$1/stat" 2>/dev/null | awk '{print $12 + $13}'; }

for sig in TERM INT; do
  "$exe" &
  pid=$!
  num=$(signal_number "$sig")
  # Wait until the program handles the signal itself (it then becomes a quit event), for
  # 20 s of its main thread's processor time at most, or a minute in which it used none.
  caught=0
  first=""
  last=""
  since=$SECONDS
  while kill -0 "$pid" 2>/dev/null; do
    mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
    if [ -n "$mask" ] && (( (0x$mask >> (num - 1)) & 1 )); then caught=1; break; fi
    ticks=$(main_ticks "$pid")
    [ -n "$ticks" ] || break
    [ -z "$first" ] && first=$ticks
    [ "$ticks" != "$last" ] && last=$ticks && since=$SECONDS
    if ((ticks - first > 20 * hz)) || ((SECONDS - since >= 60)); then break; fi
    sleep 0.05
  done
  if [ "$caught" -ne 1 ]; then
    echo "SIG$sig: the program ended or never took over the signal"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid"
    exit 1
  fi
  sleep 1  # let it run frames first
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "SIG$sig: the program ended by itself with $?"
    exit 1
  fi
  kill "-$sig" "$pid"
  wait "$pid"
  rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "SIG$sig: exit code $rc, expected 0"
    exit 1
  fi
  echo "SIG$sig: exit code 0"
done
