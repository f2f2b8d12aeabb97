#!/usr/bin/env bash
# The real game under a virtual X display, with one mod whose scripts misuse the play state,
# one run per row of the table at the end (those of one kind when a kind follows the game's
# folder, and of those the runs named after it): the story's song still plays on for
# seconds, and a termination request still ends the game with exit code 0 within two
# seconds of its main thread's processor time (story_song.sh says why that thread's).
# Skipped (77) where Xvfb or xdotool is missing, or when none of the runs named is made in
# this build.
set -u
game_dir="$1"
source "$(dirname "$0")/../../support/virtual_display.sh"
source "$(dirname "$0")/../../support/story_song.sh"

# Every run's mod has this HScript script too: it says when the play state has started,
# keeps it from pausing (the driver's Enter presses stop only once it has read that) and
# says how far the song got once it has played three seconds, with the count a run's
# scripts left in the variable "misuseCount".
protocol='trace("misuse: started");
function onPause() { return Function_Stop; }
var told = false;
// Told once the song has played three seconds and the misuse has been counted: a busy
// machine draws fewer frames of the misuse in those seconds.
function onUpdatePost(elapsed) {
  if (!told && Conductor.songPosition > 3000 && getVar("misuseCount") != null) {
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

# Everything the play state reaches within two steps of fields (from its own fields and its
# class's statics) and the engine within two of VxG's statics that has a destroy: its root
# ("game" or the class) and its path, each object once, in "reachRoots" and "reachPaths".
# Each frame from the first destroys a few of them by name, a call each frame.
reach_lister='var roots = [];
var paths = [];
var objects = [];
var seen = new ObjectMap();
function keep(v, root, path) {
  if (v == null || !Reflect.isObject(v) || Std.isOfType(v, String) || Reflect.isFunction(v)) return false;
  if (seen.exists(v)) return false;
  seen.set(v, true);
  if (Reflect.isFunction(Reflect.field(v, "destroy"))) { roots.push(root); paths.push(path); objects.push(v); }
  return true;
}
function walk(owner, root, names) {
  for (f in names) {
    var v = Reflect.field(owner, f);
    if (!keep(v, root, f)) continue;
    var fields = [];
    // A class scripts may not name has its fields left out.
    try { fields = Type.getInstanceFields(Type.getClass(v)); } catch (e:Dynamic) {}
    for (g in fields) keep(Reflect.field(v, g), root, f + "." + g);
  }
}
walk(game, "game", Type.getInstanceFields(Type.getClass(game)));
walk(PlayState, "states.PlayState", Type.getClassFields(PlayState));
walk(VxG, "vexel.VxG", Type.getClassFields(VxG));
setVar("reachRoots", roots);
setVar("reachPaths", paths);
setVar("misuseCount", paths.length);'
reach_misuse_hx='
var next = 0;
function onUpdatePost(elapsed) {
  for (i in 0...8) {
    if (next >= objects.length) return;
    try { objects[next].destroy(); } catch (e:Dynamic) {}
    next++;
  }
}'
# A Lua destroy loop's step: the object at "next" destroyed by its path from its root.
lua_destroy_next='    -- A path through what is gone now fails alone: the walk goes on.
    if roots[next] == "game" then pcall(callMethod, paths[next] .. ".destroy", {})
    else pcall(callMethodFromClass, roots[next], paths[next] .. ".destroy", {}) end
    next = next + 1'
reach_misuse_lua='local next = 1
function onUpdatePost(elapsed)
  local roots, paths = getVar("reachRoots"), getVar("reachPaths")
  for i = 1, 8 do
    if next > #paths then return end
'"$lua_destroy_next"'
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
# A note whose lane is no number, pushed into the song's empty second section, the song
# started again on it: play passes the note over and goes on past its time.
nan_lane='function onCreatePost() {
  var sn = PlayState.SONG.notes[1].sectionNotes;
  if (sn.length == 0) { sn.push([3000, Math.NaN, 0]); VxG.resetState(); }
  setVar("misuseCount", sn.length);
}'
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

# A list pushed into, emptied or replaced from a callback the engine makes while it walks
# that list: the scripts' own list from onDestroy as the state ends, the queue of chart
# events from eventEarlyTrigger (two events put into the song's record first, so that the
# queue is walked). The first state starts the song again at 1.5 seconds; the count is how
# many states started, so the protocol's line comes from the second.
walks_restart='function onCreatePost() {
  PlayState.SONG.walked = (Reflect.hasField(PlayState.SONG, "walked") ? PlayState.SONG.walked : 0) + 1;
  setVar("misuseCount", PlayState.SONG.walked);
}
var d = false;
function onUpdate(e) {
  if (!d && PlayState.SONG.walked == 1 && Conductor.songPosition > 1500) { d = true; VxG.resetState(); }
}'
walks_destroy_push="$walks_restart"'
function onDestroy() { for (i in 0...200) game.hscriptArray.push(null); }'
walks_destroy_replace="$walks_restart"'
function onDestroy() { game.hscriptArray = []; }'
walks_early_push="$walks_restart"'
PlayState.SONG.events.push([500, [["walks", "", ""]]]);
PlayState.SONG.events.push([900, [["walks", "", ""]]]);
function eventEarlyTrigger(name, a, b, time) {
  for (i in 0...200) game.eventNotes.push(null);
  return 0;
}'

# Every way an object is held below the play state, its class's statics and VxG's statics,
# at any depth: each field of a class once, each list's elements and each map's entries once,
# with the first object found held that way that has a destroy, in "deepObjects" (and, for
# Lua, the ones a path can name: "deepRoots" and "deepPaths"). Three objects of a class are
# looked into, which meets every field of its kind at once.
deep_lister='var deepObjects = [];
var deepRoots = [];
var deepPaths = [];
var kinds = new Map();
var looked = new Map();
var seen = new ObjectMap();
var queue = [];
function meet(v, kind, root, path) {
  if (v == null || !Reflect.isObject(v) || Std.isOfType(v, String) || Reflect.isFunction(v)) return;
  if (!kinds.exists(kind) && Reflect.isFunction(Reflect.field(v, "destroy"))) {
    kinds.set(kind, true);
    deepObjects.push(v);
    if (path != null) { deepRoots.push(root); deepPaths.push(path); }
  }
  if (seen.exists(v)) return;
  seen.set(v, true);
  queue.push([v, kind, root, path]);
}
function lookInto(v, kind, root, path) {
  if (Std.isOfType(v, Array)) {
    for (i in 0...v.length) meet(v[i], kind + "[]", root, path == null ? null : path + "[" + i + "]");
    return;
  }
  // A class scripts may not name is left out.
  var cls = null;
  var name = null;
  try { cls = Type.getClass(v); if (cls != null) name = Type.getClassName(cls); } catch (e:Dynamic) { return; }
  if (cls == null) {
    if (Reflect.isFunction(Reflect.field(v, "keys")) && Reflect.isFunction(Reflect.field(v, "get"))) {
      for (k in v.keys()) meet(v.get(k), kind + "{}", root, null);
    } else {
      for (f in Reflect.fields(v)) meet(Reflect.field(v, f), "record." + f, root, path == null ? null : path + "." + f);
    }
    return;
  }
  var n = looked.exists(name) ? looked.get(name) : 0;
  if (n >= 3) return;
  looked.set(name, n + 1);
  var fields = [];
  try { fields = Type.getInstanceFields(cls); } catch (e:Dynamic) {}
  for (f in fields) {
    var x = null;
    try { x = Reflect.getProperty(v, f); } catch (e:Dynamic) {}
    meet(x, name + "." + f, root, path == null ? f : path + "." + f);
  }
}
function listStart() {
  queue.push([game, "", "game", null]);
  for (c in ["states.PlayState", "vexel.VxG"]) {
    var cls = Type.resolveClass(c);
    for (f in Type.getClassFields(cls)) {
      var x = null;
      try { x = Reflect.getProperty(cls, f); } catch (e:Dynamic) {}
      meet(x, c + "." + f, c, f);
    }
  }
}
// Looks into more of what was met for ms milliseconds, a call a frame (the whole walk in
// one call runs past a call'"'"'s time budget in the sanitizer build); true once all of it was
// looked into.
var at = 0;
function listSome(ms) {
  var end = VxG.game.getTimer() + ms;
  while (at < queue.length && VxG.game.getTimer() < end) {
    var q = queue[at];
    at++;
    lookInto(q[0], q[1], q[2], q[3]);
  }
  if (at < queue.length) return false;
  setVar("deepRoots", deepRoots);
  setVar("deepPaths", deepPaths);
  return true;
}'
# Each frame from the first looks into more, and once all is listed destroys a few of them
# by name, a call each frame; the count is given once all were destroyed.
deep_misuse_hx='
function onCreatePost() { listStart(); }
var listed = false;
var next = 0;
function onUpdatePost(elapsed) {
  if (!listed) {
    listed = listSome(100);
    return;
  }
  for (i in 0...8) {
    if (next >= deepObjects.length) {
      setVar("misuseCount", next);
      return;
    }
    try { deepObjects[next].destroy(); } catch (e:Dynamic) {}
    next++;
  }
}'
deep_misuse_lua='local listed, next = false, 1
local roots, paths
function onCreatePost()
  runKestrelCode([==['"$deep_lister"'
listStart();]==])
end
function onUpdatePost(elapsed)
  if not listed then
    listed = runKestrelFunction("listSome", {100})
    if listed then roots, paths = getVar("deepRoots"), getVar("deepPaths") end
    return
  end
  for i = 1, 8 do
    if next > #paths then
      setVar("misuseCount", #paths)
      return
    end
'"$lua_destroy_next"'
  end
end'

# Numbers past what a frame catches up on or draws, deep in what the play state holds: a
# timer of next to no time looping for ever, a receptor's animation at a frame rate and a
# time scale no frame shows, and a text sized past any picture, in the first update (the
# receptors are made after onCreatePost). The timer, a time scale and the text from Lua too.
deep_hx='var done = false;
function onUpdatePost(elapsed) {
  if (done) return;
  done = true;
  new VxTimer().start(1e-300, function(t) {}, 0);
  game.strumLineNotes.members[0].animation.curAnim.frameRate = 1e300;
  game.strumLineNotes.members[1].animation.timeScale = 1e300;
  game.scoreTxt.size = 100000;
  setVar("misuseCount", 4);
}'
deep_lua='local done = false
function onUpdatePost(elapsed)
  if done then return end
  done = true
  runTimer("deep", 1e-300, 0)
  setPropertyFromGroup("playerStrums", 2, "animation.timeScale", 1e300)
  setProperty("scoreTxt.size", 100000)
  setVar("misuseCount", 3)
end'

# Memory a script keeps call after call, a little each call: twenty strings of a megabyte a
# frame, kept by an HScript script or by the game for a Lua script, and a picture of 64 MB
# loaded a frame, 24 of them asked for. Each is stopped with its line at its limit of 256 MB,
# the game's peak staying within it and a little. And a backdrop of a 10 px picture at a
# scale of 0.001, which lays the draw bound's copies a frame and says so in one line.
memory_strings_hx='setVar("misuseCount", 20);
var kept = [];
function onUpdate(elapsed) { for (i in 0...20) kept.push(StringTools.lpad("", "x", 1048576)); }'
memory_strings_lua='setVar("misuseCount", 20)
local n = 0
function onUpdate(elapsed)
  for i = 1, 20 do
    n = n + 1
    setVar("kept" .. n, string.rep("x", 1048576))
  end
end'
memory_pictures_hx='setVar("misuseCount", 24);
var kept = [];
function onUpdate(elapsed) {
  if (kept.length < 24) kept.push(prism.display.BitmapData.fromFile("mods/broken/images/big.png"));
}'
backdrop_hx='function onCreatePost() {
  var b = new vexel.addons.display.VxBackdrop(new prism.display.BitmapData(10, 10, true, -1));
  b.scale.set(0.001, 0.001);
  game.add(b);
  setVar("misuseCount", 1);
}'
# big_picture RUN: the mod's picture of 4096 x 4096 pixels in one colour, 64 MB decoded.
big_picture() {
  mkdir -p "$1/mods/broken/images"
  python3 - "$1/mods/broken/images/big.png" <<'PNG'
import struct, sys, zlib
side = 4096
pixels = zlib.compress((b"\0" + b"\xff\x20\x20\xff" * side) * side, 9)
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b""))
PNG
}
# within NAME MB LINE [ONCE]: the run's peak memory stayed below MB, and LINE is in its
# output (once, with ONCE).
within() {
  local name="$1" most="$2" line="$3" once="${4:-}" seen
  # The sanitizer's shadow and its checks' records take about a gigabyte more of any run
  # (its plain runs peak at 1.3 to 1.5 GB).
  [ -n "$sanitized" ] && most=$((most + 1200))
  seen=$(grep -c -F "$line" "$work/$name/out")
  if [ "$seen" -eq 0 ] || { [ -n "$once" ] && [ "$seen" -ne 1 ]; }; then
    echo "$name: \"$line\" said $seen times"
    exit 1
  fi
  if [ -z "$peak_mb" ] || [ "$peak_mb" -ge "$most" ]; then
    echo "$name: peak memory ${peak_mb:-unknown} MB, not below $most MB"
    exit 1
  fi
}
# said_once NAME PATTERN: the stop is shown once on the debug text (whose lines the play
# state's scripts file traces; the Lua bridge writes the line to its log too), the functions
# the stopped script left with the engine say nothing more, and the run's peak memory stayed
# below 1 GB.
said_once() {
  local name="$1" pattern="$2" told most=1024
  [ -n "$sanitized" ] && most=$((most + 1200))
  told=$(grep -E "$pattern" "$work/$name/out" | grep -c "^PlayStateScripts.cpp")
  if [ "$told" -ne 1 ]; then
    echo "$name: the stop shown $told times"
    exit 1
  fi
  told=$(grep -c -F "The interpreter of this function was destroyed" "$work/$name/out")
  if [ "$told" -ne 0 ]; then
    echo "$name: a call of the stopped script's functions reported $told times"
    exit 1
  fi
  if [ -z "$peak_mb" ] || [ "$peak_mb" -ge "$most" ]; then
    echo "$name: peak memory ${peak_mb:-unknown} MB, not below $most MB"
    exit 1
  fi
}
# Interpreters a script makes of its own, each of which once had its own limit and its own
# frame's budget: kept strings, twenty megabytes a new interpreter each frame, from HScript
# and (its interpreter made by name) from Lua; six interpreters whose functions spin for
# 0.4 s of the clock each frame, called by the engine for HScript and by the script's calls
# for Lua.
# Their memory and their time are the maker's: the maker is stopped with its line. And a Lua
# script that starts a copy of itself each frame: the copies stop starting, with one line,
# once all scripts together hold a quarter of what they may.
own_keeper='var kept = []; for (i in 0...20) kept.push(StringTools.lpad("", "x", 1048576)); function keep() { return kept; }'
own_memory_hx='setVar("misuseCount", 1);
var made = [];
function onUpdate(elapsed) { made.push(new scriptkit.ScriptKit('"'$own_keeper'"')); }'
own_memory_lua='setVar("misuseCount", 1)
local n = 0
function onUpdate(elapsed)
  n = n + 1
  createInstance("kit" .. n, "scriptkit.ScriptKit", {'"'$own_keeper'"'})
end'
own_spinner='function spin() { var t = Sys.time(); while (Sys.time() - t < 0.4) {} }'
own_time_hx='setVar("misuseCount", 1);
var made = [];
function onCreatePost() {
  for (i in 0...6) {
    var k = new scriptkit.ScriptKit("'"$own_spinner"'");
    made.push(k);
    VxG.signals.postUpdate.add(k.doString("spin"));
  }
}
function onUpdate(elapsed) {}'
# The Lua script's calls spin two each, each call within its own budget of a second: from
# its update, its late update and a listener of the engine's.
own_time_lua='setVar("misuseCount", 1)
function spinTwo(first)
  for i = first, first + 1 do callMethod("spinner" .. i .. ".call", {"spin"}) end
end
function onCreatePost()
  for i = 1, 6 do createInstance("spinner" .. i, "scriptkit.ScriptKit", {"'"$own_spinner"'"}) end
  callMethodFromClass("vexel.VxG", "signals.postUpdate.add", {function() spinTwo(5) end})
end
function onUpdate(elapsed) spinTwo(1) end
function onUpdatePost(elapsed) spinTwo(3) end'
copies_lua='setVar("misuseCount", 1)
function onUpdate(elapsed) addLuaScript("scripts/misuse", true) end'
# What ended the game in a native crash or froze it: a value, a group, a sub-state, a tween
# chain and the picture pool's list linked into themselves, a nesting 300,000 deep made text
# and pushed into the song's record before the song starts again, and draws retried from a
# generator whose state stays 0.
cycles_hx="$walks_restart"'
var cycled = false;
function onUpdatePost(elapsed) {
  if (cycled || PlayState.SONG.walked != 1) return;
  cycled = true;
  var a = []; a.push(a); trace(a);
  var g = new vexel.group.VxTypedGroup(); g.members.push(g); game.add(g); g.forEach(function(m) {}, true);
  VxG.mouse.overlaps(g);
  var s = new vexel.VxSubState(); s.subState = s; game.subState = s;
  var d:Dynamic = 1; for (i in 0...300000) d = [d]; Std.string(d);
  PlayState.SONG.notes[0].sectionNotes.push(d);
  var t = VxTween.num(0, 1, 1); t._nextTweenInChain = t; t.cancelChain();
  vexel.util.VxBitmapDataPool.put(new prism.display.BitmapData(4, 4));
  vexel.util.VxBitmapDataPool._head.next = vexel.util.VxBitmapDataPool._head;
  vexel.util.VxBitmapDataPool.get(8, 8);
  VxG.random.internalSeed = 0; VxG.random.int(0, 1, [0]); VxG.random.float(0, 1, [0]);
}'
cycles_lua='local cycled = false
function onUpdatePost(elapsed)
  if cycled then return end
  cycled = true
  local t = {1} t[2] = t setVar("cycle", t)
  local d = 1 for i = 1, 300000 do d = {d} end setVar("deep", d)
  callMethod("notes.members.push", {instanceArg("notes")})
  setPropertyFromClass("vexel.VxG", "random.internalSeed", 0)
  getRandomInt(0, 1, "0")
  getRandomFloat(0, 1, "0")
  setVar("misuseCount", 1)
end'

# Chains of one operator 300,000 long, in a file of the mod and through the Lua callback
# that runs HScript text: each is refused at loading with its line, and the song plays on.
chain_files() {
  python3 - "$1/mods/broken/scripts" <<'CHAINS'
import sys
folder = sys.argv[1]
terms = 300000
with open(folder + "/chain.hx", "w") as f:
    f.write("function onCreatePost() { var x = 1" + "+1" * terms + "; trace(x); }\n")
with open(folder + "/strings.hx", "w") as f:
    f.write("function onCreatePost() { var s = \"a\"" + " + \"a\"" * terms + "; trace(s.length); }\n")
CHAINS
}
chain_count_hx='setVar("misuseCount", 1);'
# (The first text a Lua script runs makes its interpreter, which keeps a refusal unsaid.)
chain_lua='function onCreatePost()
  runKestrelCode("var started = 1;")
  runKestrelCode("var x = 1" .. string.rep("+1", 300000) .. "; trace(x);")
  setVar("misuseCount", 1)
end'

# One line of a mod that ended the game in the engine's own code: a null written into a field
# the engine reads each frame (of the script's own sprite, and of the opponent), a path whose
# completion destroys it and its sprite, a layout's blocks and a property list's arrays nested
# 200,000 deep, and a Lua script that loads itself at its top level. And what real scripts
# write that was refused: an else-if chain, a switch and a block of thousands. Each null is a
# file of its own, refused at its line; the song plays on.
crash_nulls="scale offset origin scrollFactor animation frames"
crash_null_files() {
  local field
  for field in $crash_nulls; do
    printf 'function onCreatePost() {\n  var s = new VxSprite(0, 0).makeGraphic(10, 10); game.add(s);\n  s.%s = null;\n}\n' \
      "$field" >"$1/mods/broken/scripts/null-$field.hx"
  done
  crash_files "$1"
}
crash_files() {
  python3 - "$1/mods/broken" <<'DEEP'
import sys
folder = sys.argv[1]
deep = 200000
with open(folder + "/deep_layout.xml", "w") as f:
    f.write("<load_if>" * deep + "<sprite/>" + "</load_if>" * deep)
with open(folder + "/deep.plist", "w") as f:
    f.write("<plist><dict><key>a</key>" + "<array>" * deep + "</array>" * deep + "</dict></plist>")
branches = 3000
with open(folder + "/scripts/branches.hx", "w") as f:
    f.write("function onCreatePost() {\n  var x = %d; var r = -1;\n  " % (branches - 1))
    f.write(" else ".join("if (x == %d) r = %d" % (i, i) for i in range(branches)) + ";\n")
    f.write("  switch (x) {" + "".join(" case %d: r += %d;" % (i, i) for i in range(branches)) + " }\n")
    f.write("  {" + " r += 1;" * (branches * 4) + " }\n")
    f.write("  trace('branches: ' + r);\n}\n")
with open(folder + "/scripts/branches.lua", "w") as f:
    f.write("function onCreatePost()\n  local x, r = %d, -1\n  " % (branches - 1))
    f.write(" else".join("if x == %d then r = %d\n" % (i, i) for i in range(branches)) + " end\n")
    f.write("  debugPrint('lua branches: ' .. r)\nend\n")
DEEP
}
crashes_hx='function onCreatePost() {
  game.dad.animOffsets = null;
}
function onSongStart() {
  try new vexel.addons.ui.VxUI(vexel.addons.ui.U.readXml("mods/broken/deep_layout.xml")) catch (e:Dynamic) trace("layout: " + e);
  try vxanimate.frames.PropertyList.parse(File.getContent("mods/broken/deep.plist")) catch (e:Dynamic) trace("plist: " + e);
  var s = new VxSprite(0, 0).makeGraphic(10, 10);
  game.add(s);
  var p = new vexel.path.VxPath([new vexel.math.VxBasePoint(0, 0), new vexel.math.VxBasePoint(1, 0)]);
  p.onComplete = function(q) { q.destroy(); s.destroy(); trace("path: destroyed"); };
  s.path = p.start(null, 100000);
  setVar("misuseCount", 1);
}'
# From Lua each null is a file of its own too: a refused callback ends the function it is in.
crash_null_files_lua() {
  local field
  for field in $crash_nulls; do
    printf 'luaDebugMode = true\nfunction onCreatePost()\n  makeLuaSprite("%s", "", 0, 0)\n  makeGraphic("%s", 10, 10, "FFFFFF")\n  addLuaSprite("%s")\n  setProperty("%s.%s", nil)\nend\n' \
      "$field" "$field" "$field" "$field" "$field" >"$1/mods/broken/scripts/null-$field.lua"
  done
  crash_files "$1"
}
crashes_lua='luaDebugMode = true
function onCreatePost()
  setVar("misuseCount", 1)
  setProperty("dad.animOffsets", nil)
end'
plist_lua='luaDebugMode = true
function onCreatePost()
  callMethodFromClass("vxanimate.frames.PropertyList", "parse", {getTextFromFile("deep.plist")})
end'
again_lua="addLuaScript('scripts/again', true)"

# Objects of a script's that fail in an engine pass over them, where no script is on the
# stack to take the error: in the tween manager's (a field that is not there, a null root, a
# properties record that holds itself, a number function that fails), in the timer
# manager's (a callback that fails) and in the bars' reading of their values (the script's
# bar, and the game's health bar given the script's function). Each object ends alone with
# its line, and the song plays on.
pass_errors_hx='var holds:Dynamic = null;
function onCreatePost() {
  VxTween.tween(game.radoruriv, {x: 100, zz: 1}, 1);
  VxTween.tween(null, {x: 100}, 1);
  holds = {y: 100};
  holds.self = holds;
  VxTween.tween(game.radoruriv, holds, 1);
  VxTween.num(0, 1, 1, null, VxTween.tween);
  new VxTimer().start(0.1, VxTween.tween);
  game.add(new objects.Bar(0, 0, "healthBar", VxTween.tween));
  game.healthBar.valueFunction = VxTween.tween;
  setVar("misuseCount", 7);
}
// A record that holds itself outlives every count of its holders: it lets go at the end.
function onDestroy() { holds.self = null; }'
# The same from Lua: startTween refuses a field that is not there at once, so the field
# of its tween goes before the start delay has passed; the tween maker called by name;
# a timer and a bar given a function that fails.
pass_errors_lua='function onCreatePost()
  setVar("rec", {x = 1})
  startTween("gone", "rec", {x = 5}, 1, {startDelay = 0.2})
  setProperty("rec.x", "gone")
  callMethodFromClass("vexel.tweens.VxTween", "tween", {instanceArg("radoruriv"), {zz = 1}, 1})
  createInstance("timer", "vexel.util.VxTimer", {})
  callMethod("timer.start", {0.1, instanceArg("tween", "vexel.tweens.VxTween")})
  createInstance("bar", "objects.Bar", {0, 0, "healthBar"})
  callMethodFromClass("scriptkit.Reflect", "setField",
    {instanceArg("bar"), "valueFunction", instanceArg("tween", "vexel.tweens.VxTween")})
  addInstance("bar")
  setVar("misuseCount", 4)
end'
# What froze the game with no line: a change of a point of the outermost of forty nested
# sprite groups, forty nested layouts, a global replace over two million characters (and
# one over the tags of a layout file of 100,000 elements), and the play state's create
# called again. Each gives 1 as its count when the change reached the innermost sprite
# once and every result is whole; the create is refused with a line.
freeze_groups_hx='function onCreatePost() {
  var top = new vexel.group.VxTypedSpriteGroup();
  var inner = top;
  for (i in 0...40) { var next = new vexel.group.VxTypedSpriteGroup(); inner.add(next); inner = next; }
  var reports = 0;
  var leaf = new vexel.VxSprite();
  leaf.scrollFactor = new vexel.math.VxCallbackPoint(function(p) reports++);
  inner.add(leaf);
  reports = 0;
  top.scrollFactor.x = 2;
  game.add(top);
  setVar("misuseCount", reports == 1 && leaf.scrollFactor.x == 2 ? 1 : 0);
}'
freeze_groups_lua='function onCreatePost()
  createInstance("g0", "vexel.group.VxTypedSpriteGroup", {})
  for i = 1, 40 do
    createInstance("g" .. i, "vexel.group.VxTypedSpriteGroup", {})
    callMethod("g" .. (i - 1) .. ".add", {instanceArg("g" .. i)})
  end
  local reports = 0
  createInstance("leaf", "vexel.VxSprite", {})
  createInstance("point", "vexel.math.VxCallbackPoint", {function() reports = reports + 1 end})
  callMethodFromClass("scriptkit.Reflect", "setField", {instanceArg("leaf"), "scrollFactor", instanceArg("point")})
  callMethod("g40.add", {instanceArg("leaf")})
  reports = 0
  setProperty("g0.scrollFactor.x", 2)
  addInstance("g0")
  setVar("misuseCount", (reports == 1 and getProperty("leaf.scrollFactor.x") == 2) and 1 or 0)
end'
freeze_layouts_hx='function onCreatePost() {
  var ui = new vexel.addons.ui.VxUI(vexel.addons.ui.U.readXml("mods/broken/data/deep.xml"));
  game.add(ui);
  setVar("misuseCount", ui.getAsset("l0") != null ? 1 : 0);
}'
freeze_regex_hx='function onCreatePost() {
  var s = "a-";
  for (i in 0...20) s = s + s;
  var under = vexel.util.VxStringUtil.toUnderscoreCase(s);
  var formatted = vexel.addons.ui.U.formatXml(vexel.addons.ui.U.readXml("mods/broken/data/many.xml"));
  setVar("misuseCount", under.length == s.length && under.charAt(1) == "_" && formatted.length > 1000000 ? 1 : 0);
}'
freeze_regex_lua='function onCreatePost()
  local s = string.rep("a-", 1000000)
  local under = callMethodFromClass("vexel.util.VxStringUtil", "toUnderscoreCase", {s})
  setVar("misuseCount", (#under == #s and under:sub(1, 2) == "a_") and 1 or 0)
end'
freeze_create_hx='setVar("misuseCount", 1);
function onCreatePost() { game.create(); }'
# A Lua script shows the errors of its calls when it asks for them.
freeze_create_lua='luaDebugMode = true
function onCreatePost()
  setVar("misuseCount", 1)
  callMethod("create", {})
end'
freeze_create_line="Cannot create the play state again: it was made when it opened"
# freeze_files RUN: the layout of forty nested layouts, and one of 100,000 elements.
freeze_files() {
  python3 - "$1/mods/broken/data" <<'LAYOUTS'
import os, sys
folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
depth = 40
with open(folder + "/deep.xml", "w") as f:
    f.write("<data>" + "".join('<layout name="l%d" x="2">' % i for i in range(depth)) +
            '<region name="leaf" width="3"/>' + "</layout>" * depth + "</data>\n")
with open(folder + "/many.xml", "w") as f:
    f.write("<data>" + '<region name="r" width="3"/>' * 100000 + "</data>\n")
LAYOUTS
}
# A listener a script left in an engine signal when it was destroyed: taken out without a
# line, from HScript (another script's Lua removes it) and from Lua (which closes itself).
signal_listener_hx='function onCreatePost() { VxG.signals.postUpdate.add(function() {}); }'
signal_remover_lua='local frames = 0
function onUpdatePost(elapsed)
  frames = frames + 1
  if frames == 5 then
    removeHScript("scripts/listener")
    setVar("misuseCount", 1)
  end
end'
signal_listener_lua='local frames = 0
function onCreatePost()
  callMethodFromClass("vexel.VxG", "signals.postUpdate.add", {function() frames = frames + 1 end})
end
function onUpdatePost(elapsed)
  if frames == 5 then
    setVar("misuseCount", 1)
    close()
  end
end'
# said NAME COUNT LINE: LINE is in the run's output COUNT times.
said() {
  local seen
  seen=$(grep -c -F "$3" "$work/$1/out")
  if [ "$seen" -ne "$2" ]; then
    echo "$1: \"$3\" said $seen times, not $2; what stopped:"
    grep -F " stopped: " "$work/$1/out" | head -n 20
    exit 1
  fi
}

# Callbacks that each start two more, so that a frame's calls double from one frame to the
# next while each call stays short: a timer's, a tween's (of no length a tween never ends)
# and a signal's, from HScript and from Lua. Each script is stopped once its calls of one
# frame run past the frame's budget, or once what its million timers or tweens hold runs
# past its memory limit, whichever comes first. Each callback's comment "work" is where the
# busy runs put some work in each call ($doubling_work_hx, $doubling_work_lua): a frame's
# calls then reach its budget while their timers and tweens are a few thousand.
doubling_timer_hx='setVar("misuseCount", 1);
function again(t) { /*work*/ new VxTimer().start(0, again); new VxTimer().start(0, again); }
function onCreatePost() { again(null); }'
doubling_tween_hx='setVar("misuseCount", 1);
function again(t) { /*work*/ VxTween.num(0, 1, 0.001, {onComplete: again}); VxTween.num(0, 1, 0.001, {onComplete: again}); }
function onCreatePost() { again(null); }'
doubling_signal_hx='setVar("misuseCount", 1);
function again() {
  VxG.signals.postUpdate.addOnce(function() again());
  VxG.signals.postUpdate.addOnce(function() again());
}
function onCreatePost() { again(); }'
doubling_timer_lua='local n = 0
function onTimerCompleted(tag)
  --[[work]]
  for i = 1, 2 do n = n + 1 runTimer("t" .. n, 0) end
end
function onCreatePost()
  setVar("misuseCount", 1)
  runTimer("t0", 0)
end'
doubling_tween_lua='local n = 0
function onTweenCompleted(tag)
  --[[work]]
  for i = 1, 2 do n = n + 1 doTweenX("t" .. n, "dad", 100, 0.001) end
end
function onCreatePost()
  setVar("misuseCount", 1)
  doTweenX("t0", "dad", 100, 0.001)
end'
# A Lua function handed to the signal by the reflection callbacks.
doubling_signal_lua='function again()
  callMethodFromClass("vexel.VxG", "signals.postUpdate.addOnce", {function() again() end})
  callMethodFromClass("vexel.VxG", "signals.postUpdate.addOnce", {function() again() end})
end
function onCreatePost()
  setVar("misuseCount", 1)
  again()
end'
doubling_work_hx='var i = 0; while (i < 20000) i++;'
doubling_work_lua='for i = 1, 200000 do end'
# The line that stops each, and the main thread's processor time it may take from the play
# state's start.
doubling_line="was stopped: it ran past its time budget of 2 s in one frame"
doubling_or_memory="was stopped: it ran past its (time budget of 2 s in one frame|memory limit of 256 MB)"
doubling_cpu=8

# The main thread's processor time a run has to play three seconds of the song: a whole
# run, a kind's work in its frames (values 300,000 deep, every function called) among it,
# takes up to about 4 s of it in the normal build, several times that in the sanitizer's.
# A game stuck in a frame's worth of work each frame runs past it within some minutes.
song_cpu=60
# One run: its name, then each script of its mod as FILE=TEXT (in mods/broken/scripts/).
# Plays the story's song to three seconds in the real game, then asks it to end. A
# function named in $mod_files adds to the mod's copy first, given its folder.
# With runs named after the kind, each other run is left out: it gives 1 and plays nothing,
# and what checks its output is not reached.
play_misuse() {
  local name="$1" told
  shift
  known_runs+=" $name "
  [ -n "$runs" ] && [[ " $runs " != *" $name "* ]] && return 1
  played_runs=$((played_runs + 1))
  run="$work/$name"
  game_with_mod "$run" broken "protocol.hx=$protocol" "$@"
  [ -n "${mod_files:-}" ] && "$mod_files" "$run"
  start_game "$name" "$run" SDL_AUDIODRIVER=dummy
  local waited
  enter_story "$run" "misuse: started"
  waited=$?
  if [ "$waited" -ne 0 ]; then
    echo "$name: the play state did not start: $(wait_failure "$waited" "$story_cpu")"
    cat "$run/out" "$run/err" | tail -n 30
    exit 1
  fi
  # A run with $stop_line set (a pattern): the line comes within $stop_cpu s of the main
  # thread's processor time.
  if [ -n "${stop_line:-}" ]; then
    local stop_start stopped_after started_at=$SECONDS
    stop_start=$(main_cpu)
    while ! grep -q -E "$stop_line" "$run/out"; do
      stopped_after=$(($(main_cpu) - stop_start))
      if ! kill -0 "$game" 2>/dev/null || [ "$stopped_after" -gt $((stop_cpu * 100)) ]; then
        echo "$name: \"$stop_line\" not said within $stop_cpu s of the main thread's processor time"
        cat "$run/out" "$run/err" | tail -n 30
        exit 1
      fi
      sleep 0.1
    done
    stopped_after=$(($(main_cpu) - stop_start))
    echo "$name: stopped after $((stopped_after / 100)).$((stopped_after % 100 / 10)) s of the main thread's" \
      "processor time, $((SECONDS - started_at)) s on the clock"
  fi
  # The note keys, pressed now and then while the song plays.
  (while kill -0 "$game" 2>/dev/null; do
    DISPLAY="$display" xdotool key --window "$window" Left Down Up Right 2>/dev/null
    sleep 0.2
  done) &
  local presser=$!
  told=$(wait_for "$run" "misuse: ${count:-[0-9]}.*" "$song_cpu")
  waited=$?
  if [ "$waited" -ne 0 ]; then
    kill "$presser" 2>/dev/null
    if kill -0 "$game" 2>/dev/null; then echo "$name: the song did not play three seconds: $(wait_failure "$waited" "$song_cpu")"
    else wait "$game"; echo "$name: the game ended with $?"; game=""; fi
    cat "$run/out" "$run/err" | tail -n 30
    exit 1
  fi
  kill "$presser" 2>/dev/null
  # The most memory the game held, for the report (a picture too large shows here).
  peak_mb=$(awk '/^VmHWM/ { printf "%d", $2 / 1024 }' "/proc/$game/status" 2>/dev/null)
  local used
  used=$(main_cpu)
  quit_game "$name" "$run"
  echo "$name: $told; ended with 0; peak memory ${peak_mb:-unknown} MB, $((used / 100)) s of the main thread's processor time"
}

# The sanitizer's build runs its tests with its options set.
sanitized="${ASAN_OPTIONS:+yes}"
# The runs of one kind, or of every kind: each kind is a test of its own, or, for a kind of
# many runs, each one or two of its runs (named after the kind), so they run side by side.
runs="${*:3}"
known_runs=""
played_runs=0
for kind in ${2:-memory interpreters fields reach numbers numbers-deep song arrays chart destroy-deep walks cycles chains pass-errors doubling crashes freezes}; do
  case "$kind" in
    memory)
      stopped="was stopped: it ran past its memory limit of 256 MB"
      if [ -n "$sanitized" ]; then
        # Its allocator is the sanitizer's, which keeps no script memory budget.
        echo "memory budget runs: left to the normal build"
        known_runs+=" memory-strings-hscript memory-strings-lua memory-pictures-hscript "
      else
        play_misuse memory-strings-hscript "misuse.hx=$memory_strings_hx" &&
          within memory-strings-hscript 1024 "$stopped"
        play_misuse memory-strings-lua "misuse.lua=$memory_strings_lua" &&
          within memory-strings-lua 1024 "$stopped"
        mod_files=big_picture
        play_misuse memory-pictures-hscript "misuse.hx=$memory_pictures_hx" &&
          within memory-pictures-hscript 1024 "$stopped"
        mod_files=""
      fi
      play_misuse backdrop-hscript "misuse.hx=$backdrop_hx" &&
        within backdrop-hscript 1024 "VxBackdrop tiles: laid " once ;;
    interpreters)
      stopped="was stopped: it ran past its memory limit of 256 MB"
      if [ -n "$sanitized" ]; then
        echo "own interpreters' memory runs: left to the normal build"
        known_runs+=" own-memory-hscript own-memory-lua copies-lua "
      else
        play_misuse own-memory-hscript "misuse.hx=$own_memory_hx" &&
          within own-memory-hscript 1024 "$stopped"
        play_misuse own-memory-lua "misuse.lua=$own_memory_lua" &&
          within own-memory-lua 1024 "misuse.lua was stopped: it ran past its memory limit of 256 MB"
        # Said once, on the debug text and in the bridge's log.
        not_started="misuse.lua was not started: the scripts hold 256 MB together, the most at which another starts"
        play_misuse copies-lua "misuse.lua=$copies_lua" &&
          within copies-lua 1024 "$not_started" && said copies-lua 2 "$not_started"
      fi
      stop_cpu=$doubling_cpu
      [ -n "$sanitized" ] && stop_cpu=$((doubling_cpu * 3))
      stop_line="$doubling_line"
      play_misuse own-time-hscript "misuse.hx=$own_time_hx"
      stop_line="misuse.lua was stopped: it ran past its time budget of (1 s a call|2 s in one frame)"
      play_misuse own-time-lua "misuse.lua=$own_time_lua"
      stop_line="" ;;
    fields)
      play_misuse fields-hscript "misuse.hx=$field_lister
$field_misuse_hx"
      play_misuse fields-lua "lister.hx=$field_lister" "misuse.lua=$field_misuse_lua" ;;
    reach)
      play_misuse reach-hscript "misuse.hx=$reach_lister
$reach_misuse_hx"
      play_misuse reach-lua "lister.hx=$reach_lister" "misuse.lua=$reach_misuse_lua" ;;
    numbers)
      play_misuse numbers-hscript "misuse.hx=$number_misuse_hx"
      play_misuse numbers-lua "lister.hx=$number_lister" "misuse.lua=$number_misuse_lua" ;;
    numbers-deep)
      play_misuse numbers-deep-hscript "misuse.hx=$deep_hx"
      play_misuse numbers-deep-lua "misuse.lua=$deep_lua" ;;
    song)
      play_misuse song-hscript "misuse.hx=$song_misuse_hx"
      play_misuse tempo-again-hscript "misuse.hx=$tempo_line" ;;
    arrays)
      play_misuse arrays-hscript "misuse.hx=$array_lister
$array_misuse_hx"
      # The lister's file stands before the protocol's in the list of HScript scripts, whose
      # first slot the Lua script empties.
      play_misuse arrays-lua "lister.hx=$array_lister" "misuse.lua=$array_misuse_lua" ;;
    chart)
      play_misuse nan-lane-hscript "misuse.hx=$nan_lane" ;;
    destroy-deep)
      play_misuse destroy-deep-hscript "misuse.hx=$deep_lister
$deep_misuse_hx"
      play_misuse destroy-deep-lua "misuse.lua=$deep_misuse_lua" ;;
    walks)
      # The protocol's line must come from the second state, whose count is 2.
      count=2
      play_misuse walks-destroy-push "misuse.hx=$walks_destroy_push"
      play_misuse walks-destroy-replace "misuse.hx=$walks_destroy_replace"
      play_misuse walks-early-push "misuse.hx=$walks_early_push"
      count="" ;;
    chains)
      mod_files=chain_files
      play_misuse chains-hscript "count.hx=$chain_count_hx" &&
        within chains-hscript 1024 "Expression nested too deeply"
      mod_files=""
      play_misuse chains-lua "misuse.lua=$chain_lua" &&
        within chains-lua 1024 "Expression nested too deeply" ;;
    doubling)
      stop_cpu=$doubling_cpu
      # The sanitizer's build runs each call a few times slower and keeps no memory budget,
      # so only the time budget stops a doubling there: a timer's takes about 8 s.
      [ -n "$sanitized" ] && stop_cpu=$((doubling_cpu * 3))
      for doubler in timer-hx tween-hx signal-hx timer-lua tween-lua signal-lua \
        busy-timer-hx busy-tween-hx busy-timer-lua busy-tween-lua; do
        language="${doubler##*-}"
        kind_of="${doubler%-*}"
        text="doubling_${kind_of#busy-}_$language"
        doubling_text="${!text}"
        busywork="doubling_work_$language"
        stop_line="$doubling_line"
        case "$doubler" in
          busy-*) doubling_text="${doubling_text//\/\*work\*\//${!busywork}}"
            doubling_text="${doubling_text//--\[\[work\]\]/${!busywork}}" ;;
          timer-* | tween-*) stop_line="$doubling_or_memory" ;;
        esac
        play_misuse "doubling-$doubler" "misuse.$language=$doubling_text" &&
          said_once "doubling-$doubler" "$stop_line"
      done
      stop_line="" ;;
    cycles)
      count=2
      play_misuse cycles-hscript "misuse.hx=$cycles_hx"
      count=""
      play_misuse cycles-lua "misuse.lua=$cycles_lua" ;;
    crashes)
      mod_files=crash_null_files
      play_misuse crashes-hscript "misuse.hx=$crashes_hx" && {
        for field in $crash_nulls; do
          said crashes-hscript 1 "mods/broken/scripts/null-$field.hx:3: Cannot set $field to null"
        done
        said crashes-hscript 1 "misuse.hx:2: Cannot set animOffsets to null"
        said crashes-hscript 1 "layout: VxUI: nesting too deep"
        said crashes-hscript 1 "plist: PropertyList: nesting too deep"
        said crashes-hscript 1 "path: destroyed"
        said crashes-hscript 1 "branches: 17998"
        said crashes-hscript 1 "lua branches: 2999"
      }
      mod_files=crash_null_files_lua
      play_misuse crashes-lua "misuse.lua=$crashes_lua" "plist.lua=$plist_lua" "again.lua=$again_lua" && {
        for field in $crash_nulls; do
          said crashes-lua 1 "mods/broken/scripts/null-$field.lua:6: CALLBACK ERROR! Cannot set $field to null"
        done
        said crashes-lua 1 "mods/broken/scripts/misuse.lua:4: CALLBACK ERROR! Cannot set animOffsets to null"
        said crashes-lua 1 "PropertyList: nesting too deep"
        # Once, on the bridge's log and on the debug text.
        said crashes-lua 2 "again.lua): not loaded: too many nested script loads"
      }
      mod_files="" ;;
    pass-errors)
      unsupported="Unsupported properties container - use an object containing key/value pairs."
      made="(made at mods/broken/scripts/misuse"
      play_misuse pass-errors-hscript "misuse.hx=$pass_errors_hx"
      said pass-errors-hscript 1 "A tween stopped: The object does not have the property \"zz\" $made.hx:3)"
      said pass-errors-hscript 1 "A tween stopped: The object does not have the property \"x\" $made.hx:4)"
      said pass-errors-hscript 1 "A tween stopped: The object does not have the property \"self\" $made.hx:7)"
      said pass-errors-hscript 1 "A tween stopped: $unsupported $made.hx:8)"
      said pass-errors-hscript 1 "A timer stopped: $unsupported $made.hx:9)"
      said pass-errors-hscript 1 "A bar's value function stopped: $unsupported $made.hx:10)"
      said pass-errors-hscript 2 "A bar's value function stopped: $unsupported"
      play_misuse pass-errors-lua "misuse.lua=$pass_errors_lua"
      # A Lua script is named by the whole path of its file.
      made="(made at $work/pass-errors-lua/mods/broken/scripts/misuse.lua"
      said pass-errors-lua 1 "A tween stopped: The property \"x\" is not numeric. $made:3)"
      said pass-errors-lua 1 "A tween stopped: The object does not have the property \"zz\" $made:5)"
      said pass-errors-lua 1 "A timer stopped: $unsupported $made:6)"
      said pass-errors-lua 1 "A bar's value function stopped: $unsupported $made:8)" ;;
    freezes)
      count=1
      play_misuse freeze-groups-hscript "misuse.hx=$freeze_groups_hx"
      play_misuse freeze-groups-lua "misuse.lua=$freeze_groups_lua"
      mod_files=freeze_files
      play_misuse freeze-layouts-hscript "misuse.hx=$freeze_layouts_hx"
      play_misuse freeze-regex-hscript "misuse.hx=$freeze_regex_hx"
      mod_files=""
      play_misuse freeze-regex-lua "misuse.lua=$freeze_regex_lua"
      play_misuse freeze-create-hscript "misuse.hx=$freeze_create_hx" &&
        said freeze-create-hscript 1 "$freeze_create_line"
      play_misuse freeze-create-lua "misuse.lua=$freeze_create_lua" &&
        said freeze-create-lua 1 "$freeze_create_line"
      destroyed="The interpreter of this function was destroyed"
      play_misuse freeze-signal-hscript "listener.hx=$signal_listener_hx" "remover.lua=$signal_remover_lua" &&
        said freeze-signal-hscript 0 "$destroyed"
      play_misuse freeze-signal-lua "misuse.lua=$signal_listener_lua" &&
        said freeze-signal-lua 0 "$destroyed"
      count="" ;;
    *) echo "no misuse runs of kind $kind"; exit 2 ;;
  esac
done
for name in $runs; do
  [[ "$known_runs" == *" $name "* ]] || { echo "no misuse run $name of kind $2"; exit 2; }
done
if [ "$played_runs" -eq 0 ]; then
  echo "none of these runs is made in this build: skipped"
  exit 77
fi
