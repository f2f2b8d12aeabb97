#!/usr/bin/env bash
# The real game under a virtual X display, with one mod whose scripts misuse the play state,
# one run per table row below: the story's song still plays on for seconds, and a
# termination request still ends the game with exit code 0 within two seconds. Skipped (77)
# where Xvfb or xdotool is missing.
set -u
game_dir="$1"
source "$(dirname "$0")/../../support/virtual_display.sh"

# Every run's mod has this HScript script too: it says when the play state has started,
# keeps it from pausing (the driver's Enter presses stop only once it has read that) and
# says how far the song got once it has played three seconds, with the count a run's
# scripts left in the variable "misuseCount".
protocol='trace("misuse: started");
function onPause() { return Function_Stop; }
var told = false;
function onUpdatePost(elapsed) {
  if (!told && Conductor.songPosition > 3000) {
    told = true;
    trace("misuse: " + getVar("misuseCount") + " misused, song at " + Math.floor(Conductor.songPosition));
  }
}'

# The fields are the play state's own list: every member that is no function, holding an
# object (texts, numbers and flags left out) or nothing yet.
field_lister='var names = [];
for (f in Type.getInstanceFields(Type.getClass(game))) {
  var v = Reflect.field(game, f);
  if (!Reflect.isFunction(v) && (v == null || (Reflect.isObject(v) && !Std.isOfType(v, String)))) names.push(f);
}
setVar("misuseFields", names);
setVar("misuseCount", names.length);'
# Each field written null, then a number, then its value destroyed.
field_misuse_hx='
function onCreatePost() {
  for (f in names) {
    var v = Reflect.field(game, f);
    try { Reflect.setProperty(game, f, null); } catch (e:Dynamic) {}
    try { Reflect.setProperty(game, f, 5); } catch (e:Dynamic) {}
    if (v != null && Reflect.isFunction(Reflect.field(v, "destroy")))
      try { v.destroy(); } catch (e:Dynamic) {}
  }
}'
field_misuse_lua='function onCreatePost()
  for _, f in ipairs(getVar("misuseFields")) do
    setProperty(f, nil)
    setProperty(f, 5)
    callMethod(f .. ".destroy", {})
  end
end'

# The arrays of objects are the play state's own list too, as it stands when onCreatePost
# runs: every member that is such an array, and every member's member list (the groups'),
# found by what the array refuses (a number pushed into an array of objects is the
# script's error, into any other it stays).
array_lister='function holdsObjects(v) {
  if (!Std.isOfType(v, Array)) return false;
  try { v.push(5); v.pop(); } catch (e:Dynamic) { return true; }
  return false;
}
function listArrays() {
  var arrays = [];
  for (f in Type.getInstanceFields(Type.getClass(game))) {
    var v = Reflect.getProperty(game, f);
    if (v == null || Reflect.isFunction(v)) continue;
    if (holdsObjects(v)) arrays.push(f);
    else if (Reflect.isObject(v) && !Std.isOfType(v, String) && holdsObjects(Reflect.getProperty(v, "members")))
      arrays.push(f + ".members");
  }
  setVar("misuseArrays", arrays);
  setVar("misuseCount", (arrays.length + 1) * 3);
  return arrays;
}'
# Each array, and the camera list, given an empty first slot, a number there, an empty slot
# pushed. The Lua script lists them through HScript code of its own.
array_misuse_hx='
function onCreatePost() {
  var lists = [VxG.cameras.list];
  for (path in listArrays()) {
    var v = game;
    for (p in path.split(".")) v = Reflect.getProperty(v, p);
    lists.push(v);
  }
  for (a in lists) {
    a[0] = null;
    try { a[0] = 5; } catch (e:Dynamic) {}
    a.push(null);
  }
}'
array_misuse_lua="function onCreatePost()
  runKestrelCode([==[$array_lister
listArrays();]==])
  for _, a in ipairs(getVar('misuseArrays')) do
    setProperty(a .. '[0]', nil)
    setProperty(a .. '[0]', 5)
    callMethod(a .. '.push', {nil})
  end
  setPropertyFromClass('vexel.VxG', 'cameras.list[0]', nil)
  setPropertyFromClass('vexel.VxG', 'cameras.list[0]', 5)
  callMethodFromClass('vexel.VxG', 'cameras.list.push', {nil})
end"

# One run: its name, then each script of its mod as FILE=TEXT (in mods/broken/scripts/).
# Plays the story's song to three seconds in the real game, then asks it to end.
play_misuse() {
  local name="$1" script
  shift
  run="$work/$name"
  mkdir -p "$run"
  cp -r "$game_dir/." "$run/"
  mkdir -p "$run/mods/broken/scripts"
  echo "broken|1" >"$run/modsList.txt"
  printf '%s\n' "$protocol" >"$run/mods/broken/scripts/protocol.hx"
  for script in "$@"; do printf '%s\n' "${script#*=}" >"$run/mods/broken/scripts/${script%%=*}"; done
  (cd "$run" && exec env DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME="$run" \
    XDG_DATA_HOME="$run/data" ./Solvenna >"$run/out" 2>"$run/err") &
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
  # Enter on the title, Enter on "Story Mode": pressed every few seconds until the play
  # state has started, however long the loading screen and the menus' fades take.
  told=""
  for i in $(seq 1 900); do
    grep -q "misuse: started" "$run/out" && break
    kill -0 "$game" 2>/dev/null || break
    [ $((i % 30)) -eq 0 ] && DISPLAY="$display" xdotool key --window "$window" Return
    sleep 0.1
  done
  for _ in $(seq 1 600); do
    told=$(grep -m 1 -o "misuse: [0-9].*" "$run/out")
    [ -n "$told" ] && break
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$told" ]; then
    if kill -0 "$game" 2>/dev/null; then echo "$name: the song did not play three seconds"
    else wait "$game"; echo "$name: the game ended with $?"; game=""; fi
    cat "$run/out" "$run/err" | tail -n 30
    exit 1
  fi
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
  echo "$name: $told; ended with 0"
}

play_misuse fields-hscript "misuse.hx=$field_lister
$field_misuse_hx"
play_misuse fields-lua "lister.hx=$field_lister" "misuse.lua=$field_misuse_lua"
play_misuse arrays-hscript "misuse.hx=$array_lister
$array_misuse_hx"
# The lister's file stands before the protocol's in the list of HScript scripts, whose first
# slot the Lua script empties.
play_misuse arrays-lua "lister.hx=$array_lister" "misuse.lua=$array_misuse_lua"
