#!/usr/bin/env bash
# The real game under a virtual X display with an audio driver that cannot open: one line on
# standard error says so, and the story's song plays on the silent output's clock. Its
# position keeps to real time, a scripted player's hits on the notes score, and the music's
# end, reached after a jump near it, ends the song. A termination request then still ends
# the game with 0. Skipped (77) where Xvfb or xdotool is missing.
set -u
game_dir="$1"
source "$(dirname "$0")/../support/virtual_display.sh"
source "$(dirname "$0")/../support/story_song.sh"

# Hits each of the player's notes as its time comes, before the notes' own step can miss it
# (a frame the machine stalls moves the clock on a long way at once): at the frame's start,
# every note due by where the clock will stand this frame (its step on, or the music's
# position where the clock is pulled to it), and each note due when it comes into play. Once
# the song has passed the first of those notes, says how far the music played in how long by
# the clock, both read as they are then (neither waits for a frame), then jumps to two
# seconds before the end and says how much music was left when the song ended.
clock='trace("clock: started");
function onPause() { return Function_Stop; }
function heard() {
  var music = VxG.sound.music;
  if (music == null || game.startingSong) return -1.0;
  return music._channel != null ? music._channel.position : music.time;
}
function hitDue(now) {
  for (note in game.notes.members)
    if (note != null && note.mustPress && !note.wasGoodHit && note.strumTime <= now) game.goodNoteHit(note);
}
function onUpdate(elapsed) {
  hitDue(Math.max(Conductor.songPosition, heard()) + elapsed * 1000);
}
function onSpawnNote(note) {
  if (note.mustPress && !note.wasGoodHit && note.strumTime <= Conductor.songPosition) game.goodNoteHit(note);
}
var from = -1.0;
var fromClock = 0.0;
var jumped = false;
function onUpdatePost(elapsed) {
  if (jumped || Conductor.songPosition <= 1000) return;
  var now = heard();
  if (from < 0) {
    from = now;
    fromClock = Sys.time() * 1000;
  } else if (now > from + 11500) {
    jumped = true;
    trace("clock: " + Math.round(now - from) + " ms of song in " + Math.round(Sys.time() * 1000 - fromClock)
      + " ms, score " + game.songScore + ", " + game.songMisses + " misses");
    game.clearNotesBefore(game.songLength - 2000);
    game.setSongTime(game.songLength - 2000);
  }
}
function onEndSong() {
  trace("clock: ended " + Math.round(game.songLength - heard()) + " ms before the end");
}'

name=no-sound-device
run="$work/$name"
game_with_mod "$run" clock "clock.hx=$clock"
start_game "$name" "$run" SDL_AUDIODRIVER=no-such-driver
fail() {
  echo "$name: $1"
  tail -n 30 "$run/out" "$run/err"
  exit 1
}
enter_story "$run" "clock: started" || fail "the play state did not start: $(wait_failure $? "$story_cpu")"
played=$(wait_for "$run" "clock: [0-9].*" 30) || fail "the song did not play twelve seconds: $(wait_failure $? 30)"
ended=$(wait_for "$run" "clock: ended.*" 30) || fail "the song did not end: $(wait_failure $? 30)"
said=$(grep -c "no-such-driver" "$run/err")
[ "$said" -eq 1 ] || fail "$said lines name the driver on standard error, expected 1"

read -r song took score misses <<<"$(echo "$played" | sed -E 's/clock: ([0-9]+) ms of song in ([0-9]+) ms, score (-?[0-9]+), ([0-9]+) misses/\1 \2 \3 \4/')"
[ $((song - took)) -le $((took / 20)) ] && [ $((took - song)) -le $((took / 20)) ] ||
  fail "$song ms of song in $took ms"
[ "$score" -gt 0 ] && [ "$misses" -eq 0 ] || fail "scored $score with $misses misses"
late=$(echo "$ended" | sed -E 's/clock: ended (-?[0-9]+) ms.*/\1/')
[ "$late" -le 100 ] || fail "$ended"
quit_game "$name" "$run"
echo "$name: $(grep -m 1 "no-such-driver" "$run/err")"
echo "$name: $played; $ended; ended with 0"
