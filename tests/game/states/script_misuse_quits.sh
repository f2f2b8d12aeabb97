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

# The numbers no song gives, for the clock, the play state and the song's record.
numbers_hx='var values = [1e-300, 1e-5, 1e9, Math.NaN];'
# Every number static of the clock, every number field of the play state and every number
# of the song's record and its first section given each of them (a refused one stays as it
# was, the last taken stands for the rest of the song). A song position the clock takes is
# a jump the music then pulls back, not a pace: it is put back, so the song's three seconds
# still take three.
number_misuse_hx="$numbers_hx"'
var count = 0;
function misuse(on, f) {
  var old = Reflect.field(on, f);
  if (!Std.isOfType(old, Float)) return;
  for (v in values) {
    try { Reflect.setProperty(on, f, v); } catch (e:Dynamic) {}
    count++;
  }
  if (f == "songPosition") Conductor.songPosition = old;
}
function onCreatePost() {
  for (f in Type.getClassFields(Conductor)) misuse(Conductor, f);
  for (f in Type.getInstanceFields(Type.getClass(game))) misuse(game, f);
  for (f in Reflect.fields(PlayState.SONG)) misuse(PlayState.SONG, f);
  for (f in Reflect.fields(PlayState.SONG.notes[0])) misuse(PlayState.SONG.notes[0], f);
  setVar("misuseCount", count);
}'
# The same for Lua, the names listed by HScript.
number_lister='var names = [];
for (f in Type.getClassFields(Conductor))
  if (Std.isOfType(Reflect.field(Conductor, f), Float)) names.push("Conductor." + f);
for (f in Type.getInstanceFields(Type.getClass(game)))
  if (Std.isOfType(Reflect.field(game, f), Float)) names.push(f);
for (f in Reflect.fields(PlayState.SONG))
  if (Std.isOfType(Reflect.field(PlayState.SONG, f), Float)) names.push("SONG." + f);
for (f in Reflect.fields(PlayState.SONG.notes[0]))
  if (Std.isOfType(Reflect.field(PlayState.SONG.notes[0], f), Float)) names.push("SONG.notes[0]." + f);
setVar("misuseNumbers", names);
setVar("misuseCount", names.length * 4);'
number_misuse_lua='function onCreatePost()
  for _, f in ipairs(getVar("misuseNumbers")) do
    local class, name = nil, f
    if f:sub(1, 10) == "Conductor." then class, name = "backend.Conductor", f:sub(11)
    elseif f:sub(1, 5) == "SONG." then class = "states.PlayState" end
    local function set(v)
      if class then setPropertyFromClass(class, name, v) else setProperty(name, v) end
    end
    local old = class and getPropertyFromClass(class, name) or getProperty(name)
    for _, v in ipairs({1e-300, 1e-5, 1e9, 0/0}) do set(v) end
    if name == "songPosition" then set(old) end
  end
end'
# Every field of the song's record and of its first section set to null, its numbers first
# given the values above, then the song started again on it once: the set-up reads the
# record as it is now. Its name stays (a song of no name has no music, and ends as it starts).
song_misuse_hx="$numbers_hx"'
var count = 0;
function misuse(on) {
  for (f in Reflect.fields(on)) {
    if (f == "song") continue;
    for (v in values) try { Reflect.setField(on, f, v); } catch (e:Dynamic) {}
    try { Reflect.setField(on, f, null); } catch (e:Dynamic) {}
    count += 5;
  }
}
function onCreatePost() {
  if (!Reflect.hasField(PlayState.SONG, "misused")) {
    misuse(PlayState.SONG.notes[0]);
    misuse(PlayState.SONG);
    PlayState.SONG.misused = count;
    VxG.resetState();
  }
  setVar("misuseCount", PlayState.SONG.misused);
}'
# The lines players and mod makers met, each in a mod of its own.
tempo_line='function onCreatePost() {
  if (PlayState.SONG.bpm > 0) { PlayState.SONG.bpm = 0; VxG.resetState(); }
  setVar("misuseCount", 1);
}'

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
play_misuse numbers-hscript "misuse.hx=$number_misuse_hx"
play_misuse numbers-lua "lister.hx=$number_lister" "misuse.lua=$number_misuse_lua"
play_misuse song-hscript "misuse.hx=$song_misuse_hx"
play_misuse tempo-again-hscript "misuse.hx=$tempo_line"
