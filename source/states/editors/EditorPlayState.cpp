/*
 * Runs a test play of the chart in PlayState::SONG over the screen beneath, starting where the
 * clock stood when it was opened. The constructor builds strums, texts and voice tracks and turns
 * the chart into a queue of notes sorted by time. After a lead-in of one beat, each frame moves
 * due notes from that queue into the live group and settles their hits and misses. Keyboard
 * presses come as stage events and gamepad presses through a poll, and both end in the same
 * judging. Conductor::songPosition is the shared clock: frames advance it and a resync sets it
 * from the music. Ending happens once, and destruction gives back the listeners, the mouse cursor
 * and the cameras.
 */
#include "source/states/editors/EditorPlayState.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/prism/KeyboardEvent.h"
#include "platform/prism/Stage.h"
#include "runtime/Error.h"
#include "runtime/ExactCast.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "source/backend/ChartData.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Paths.h"
#include "source/backend/Song.h"
#include "source/objects/NoteSkinBatch.h"
#include "source/objects/SustainTrail.h"
#include "source/states/HitRules.h"
#include "source/states/PlayState.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSort.h"

namespace states::editors {

using backend::ClientPrefs;
using backend::Conductor;
using objects::Note;
using objects::StrumNote;
using vexel::VxG;

RT_REGISTER(EditorPlayState)
void EditorPlayState::bind(rt::ClassBuilder<EditorPlayState>& c) {
  using Self = EditorPlayState;
  c.field("finishTimer", &Self::finishTimer);
  c.field("noteKillOffset", &Self::noteKillOffset);
  c.field("spawnTime", &Self::spawnTime);
  c.field("startingSong", &Self::startingSong);
  c.field("playbackRate", &Self::playbackRate);
  c.field("vocals", &Self::vocals);
  c.field("opponentVocals", &Self::opponentVocals);
  c.field("inst", &Self::inst);
  c.field("notes", &Self::notes);
  c.field("unspawnNotes", &Self::unspawnNotes);
  c.field("ratingsData", &Self::ratingsData);
  c.field("strumLineNotes", &Self::strumLineNotes);
  c.field("opponentStrums", &Self::opponentStrums);
  c.field("playerStrums", &Self::playerStrums);
  c.field("grpNoteSplashes", &Self::grpNoteSplashes);
  c.field("combo", &Self::combo);
  c.field("lastRating", &Self::lastRating);
  c.field("lastCombo", &Self::lastCombo);
  c.field("lastScore", &Self::lastScore);
  c.field("keysArray", &Self::keysArray);
  c.field("songHits", &Self::songHits);
  c.field("songMisses", &Self::songMisses);
  c.field("songLength", &Self::songLength);
  c.field("songSpeed", &Self::songSpeed);
  c.field("totalPlayed", &Self::totalPlayed);
  c.field("totalNotesHit", &Self::totalNotesHit);
  c.field("ratingPercent", &Self::ratingPercent);
  c.field("ratingFC", &Self::ratingFC);
  c.field("showCombo", &Self::showCombo);
  c.field("showComboNum", &Self::showComboNum);
  c.field("showRating", &Self::showRating);
  c.field("startOffset", &Self::startOffset);
  c.field("startPos", &Self::startPos);
  c.field("timerToStart", &Self::timerToStart);
  c.field("scoreTxt", &Self::scoreTxt);
  c.field("dataTxt", &Self::dataTxt);
  c.field("unifiedSustains", &Self::unifiedSustains);
  c.field("lastStepHit", &Self::lastStepHit);
  c.field("lastBeatHit", &Self::lastBeatHit);
  c.method("create", &Self::create);
  c.method("draw", &Self::draw);
  c.method("destroy", &vexel::VxState::destroy);
  c.method("update", &Self::update, {"elapsed"});
  c.method("stepHit", &Self::stepHit);
  c.method("beatHit", &Self::beatHit);
  c.method("sectionHit", &Self::sectionHit);
  c.method("generateSong", &Self::generateSong, {"songData"});
  c.method("generateStaticArrows", &Self::generateStaticArrows, {"player"});
  c.method("loadCharacterFile", &Self::loadCharacterFile, {"char"});
  c.method("cachePopUpScore", &Self::cachePopUpScore);
  c.method("startSong", &Self::startSong);
  c.method("onKeyPress", &Self::onKeyPress, {"event"});
  c.method("onKeyRelease", &Self::onKeyRelease, {"event"});
  c.method("keyPressed", &Self::keyPressed, {"key"});
  c.method("keyReleased", &Self::keyReleased, {"key"});
  c.method("keysCheck", &Self::keysCheck);
  c.method("goodNoteHit", &Self::goodNoteHit, {"note"});
  c.method("opponentNoteHit", &Self::opponentNoteHit, {"note"});
  c.method("noteMiss", &Self::noteMiss, {"daNote"});
  c.method("invalidateNote", &Self::invalidateNote, {"note"});
  c.method("spawnNoteSplashOnNote", &Self::spawnNoteSplashOnNote, {"note"});
  c.method("spawnNoteSplash", &Self::spawnNoteSplash, {"x", "y", "data", {"note", rt::Value()}});
  c.method("resyncVocals", &Self::resyncVocals);
  c.method("finishSong", &Self::finishSong);
  c.method("endSong", &Self::endSong);
  c.method("popUpScore", &Self::popUpScore, {"note"});
  c.method("RecalculateRating", &Self::RecalculateRating, {{"badHit", false}});
  c.method("fullComboUpdate", &Self::fullComboUpdate);
  c.method("updateScore", &Self::updateScore, {{"miss", false}});
  c.constructor<double>({{"playbackRate", 1}});
}

namespace {

constexpr int32_t kJustPressed = 2;  // the key manager's status of a key just pressed

// The character's own voices name, else the side's default.
rt::String vocalsSuffix(const rt::Value& characterFile, const char* fallback) {
  // A missing, non-text or empty entry gives the fallback, so a character without its own name
  // still leads to the "Player" or "Opponent" track.
  const rt::Value own = chart::field(characterFile, "vocals_file");
  return own.isString() && !own.asString().empty() ? own.asString() : rt::String(fallback);
}

rt::Ref<StrumNote> laneStrum(const rt::Ref<vexel::group::VxTypedGroup>& side, int32_t lane) {
  return PlayState::laneStrum(side, lane);
}

// The music's position now: a press between two frames is judged there.
bool hasLength(const rt::Ref<vexel::sound::VxSound>& track) { return track && track->get_length() > 0; }

// Player notes go to the right half; with middle scroll the opponent's lanes stand
// aside, the upper two past the middle.
void placeOnItsSide(vexel::VxObject& object, bool player, int32_t lane) {
  // A player object moves right by half the screen width. An opponent object moves only with
  // middle scroll: lanes 0 and 1 by 310, lanes 2 and 3 by 310 plus half the width plus 25, which
  // leaves the middle free for the player's lanes.
  if (player) {
    object.set_x(object.x + VxG::width * 0.5);
  } else if (ClientPrefs::data->middleScroll) {
    object.set_x(object.x + 310);
    if (lane > 1) object.set_x(object.x + VxG::width * 0.5 + 25);
  }
}

rt::Ref<vexel::text::VxText> hudText(double x, double y, double width, const rt::String& text, int32_t size,
                                     const char* alignment, double border) {
  auto made = rt::make<vexel::text::VxText>(x, y, width, text, size);
  made->setFormat(backend::Paths::font("osdmono.ttf"), size, static_cast<int32_t>(0xFFFFFFFFu), alignment,
                  vexel::text::VxTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFF000000u));
  // A zero scroll factor pins the text to the screen wherever the camera scrolls.
  made->scrollFactor.set(0, 0);
  made->borderSize = border;
  return made;
}

}  // namespace

// ---- set-up ----

bool EditorPlayState::holdsEditorPicture = true;

// The lists are made before the base constructor runs, and playbackRate and startPos are set
// before anything derives from them: the hit window below, and generateSong, which leaves out
// notes earlier than startPos.
void EditorPlayState::construct(double rate) {
  keysArray = rt::make<backend::TextList>(
      std::initializer_list<rt::String>{"note_left", "note_down", "note_up", "note_right"});
  lastScore = rt::make<SpriteList>();
  ratingsData = backend::Rating::loadDefault();
  unspawnNotes = rt::make<NoteList>();
  heads_ = rt::make<NoteList>();
  MusicBeatSubstate::construct();
  playbackRate = rate;
  startPos = Conductor::songPosition;
  // The hit window in song milliseconds, widened with the rate so that it lasts equally long in
  // real time. With safeFrames at 10 it is 10 / 60 * 1000 = 166.7 at rate 1 and 250 at rate 1.5.
  Conductor::safeZoneOffset = ClientPrefs::data->safeFrames / 60.0 * 1000 * playbackRate;
  startOffset = Conductor::crochet;
  timerToStart = startOffset;
  if (auto& music = VxG::sound->music) music->stop();
  cachePopUpScore();
  unifiedSustains = ClientPrefs::data->unifiedSustains;
  // The returned sound is not used here; asking for it now moves the loading away from the first
  // hit.
  if (ClientPrefs::data->hitsoundVolume > 0) backend::Paths::sound("hitsound");

  auto bg = rt::make<vexel::VxSprite>();
  bg->loadGraphic(rt::Value(backend::Paths::image("menuDesat")));
  bg->set_antialiasing(ClientPrefs::data->antialiasing);
  bg->scrollFactor.set(0, 0);
  bg->set_color(static_cast<int32_t>(0xFF101010u));
  bg->set_alpha(0.9);
  add(bg);

  strumLineNotes = rt::make<Group>();
  add(strumLineNotes);
  grpNoteSplashes = rt::make<Group>();
  add(grpNoteSplashes);
  // One splash made now, so the first hit finds its sheet loaded.
  auto splash = rt::make<objects::NoteSplash>(100, 100);
  grpNoteSplashes->add(splash);
  splash->set_alpha(0.000001);

  opponentStrums = rt::make<Group>();
  playerStrums = rt::make<Group>();
  // The opponent's side goes first, so strumLineNotes holds the opponent's four strums and then
  // the player's four.
  generateStaticArrows(0);
  generateStaticArrows(1);

  scoreTxt = hudText(10, VxG::height - 50, VxG::width - 20, "", 20, "center", 1.25);
  scoreTxt->set_visible(!ClientPrefs::data->hideHud);
  add(scoreTxt);
  dataTxt = hudText(10, 580, VxG::width - 20, "Section: 0", 20, "center", 1.25);
  add(dataTxt);
  add(hudText(10, VxG::height - 24, 0, "Press ESC to Go Back to Chart Editor", 16, "left", 2));
  VxG::mouse->set_visible(false);

  // Needs the rate, startPos and unspawnNotes set above. It also creates the notes group, which
  // update and the key handlers use without a null check, so the listeners are added after it.
  generateSong(chart::field(PlayState::SONG, chart::names().song).toText());
  // The bindings are weak, so the stage does not keep this state alive. destroy removes them again
  // and has to name the same events and methods.
  if (auto stage = VxG::get_stage()) {
    stage->addEventListener(prism::KeyboardEvent::KEY_DOWN, rt::bindWeak(this, &EditorPlayState::onKeyPress));
    stage->addEventListener(prism::KeyboardEvent::KEY_UP, rt::bindWeak(this, &EditorPlayState::onKeyRelease));
  }
  backend::DiscordClient::changePresence("Playtesting on Chart Editor",
                                         chart::field(PlayState::SONG, chart::names().song).toText(), nullptr, true,
                                         rt::Value::exactFloat(songLength));
  RecalculateRating();
}

void EditorPlayState::create() {
  MusicBeatSubstate::create();
  // Clear, so the screen beneath shows through where the test play draws nothing.
  camera_ = rt::make<vexel::VxCamera>();
  camera_->bgColor = 0;
  VxG::cameras->add(camera_, false);
  // Everything drawn by this state goes to its own camera. That is what lets the other cameras be
  // frozen without stopping the test play's picture.
  set_cameras(rt::newArray<rt::Ref<vexel::VxCamera>>({camera_}));
}

// ---- drawing ----

void EditorPlayState::draw() {
  // The hold is looked at anew each frame, so changing holdsEditorPicture while the test play runs
  // takes effect with the next draw.
  MusicBeatSubstate::draw();
  // Decided after this frame's drawing: the screen beneath was drawn in it.
  if (holdsEditorPicture && camera_) holdScreenBeneath();
  else releaseScreenBeneath();
}

// Freezes the picture of the other cameras and stops the parent state from drawing, so the editor
// stays visible without being redrawn. The parent must have been drawn once before this, which is
// why draw calls it last.
void EditorPlayState::holdScreenBeneath() {
  // Called every frame, but a hold already in place is left alone. A second pass would save
  // persistentDraw as false and lose the parent's own setting.
  if (heldScreen_.lock()) return;
  const rt::Ref<vexel::VxState> screen = _parentState.lock();
  if (!screen) return;
  for (const auto& camera : *VxG::cameras->list) {
    // Cameras that are already frozen are passed over and not recorded, so the release thaws just
    // those frozen here.
    if (!camera || camera == camera_ || camera->pictureFrozen) continue;
    camera->pictureFrozen = true;
    heldCameras_.push_back(camera);
  }
  heldScreen_ = screen;
  screenDrew_ = screen->persistentDraw;
  screen->persistentDraw = false;
}

// Undoes the hold and does nothing when there is none: the camera list is then empty and the weak
// reference gives null. Both draw and destroy rely on this.
void EditorPlayState::releaseScreenBeneath() {
  for (const auto& camera : heldCameras_) camera->pictureFrozen = false;
  heldCameras_.clear();
  // The parent may be gone by now, so its flag is put back only if it can still be locked.
  if (const rt::Ref<vexel::VxState> screen = heldScreen_.lock()) screen->persistentDraw = screenDrew_;
  heldScreen_ = nullptr;
}

// Builds the four strums of one side, 0 for the opponent and 1 for the player. Each goes into its
// side's group, where laneStrum looks it up, and into strumLineNotes, before postAddedToGroup is
// called on it.
void EditorPlayState::generateStaticArrows(int32_t player) {
  const bool middleScroll = ClientPrefs::data->middleScroll, downScroll = ClientPrefs::data->downScroll;
  const double x0 = middleScroll ? PlayState::STRUM_X_MIDDLESCROLL : PlayState::STRUM_X;
  // With downscroll the row stands 150 above the bottom edge, otherwise 50 below the top.
  const double y0 = downScroll ? VxG::height - 150 : 50;
  for (int32_t i = 0; i < 4; ++i) {
    double targetAlpha = 1;
    if (player < 1) {
      // Hidden opponent strums are still created with alpha 0, because the opponent's notes follow
      // them. Hiding wins over the 0.35 that middle scroll would give.
      if (!ClientPrefs::data->opponentStrums) targetAlpha = 0;
      else if (middleScroll) targetAlpha = 0.35;
    }
    auto arrow = rt::make<StrumNote>(x0, y0, i, player);
    arrow->downScroll = downScroll;
    arrow->set_alpha(targetAlpha);
    if (player == 1) {
      playerStrums->add(arrow);
    } else {
      placeOnItsSide(*arrow, false, i);
      opponentStrums->add(arrow);
    }
    strumLineNotes->add(arrow);
    arrow->postAddedToGroup();
  }
}

// Passes on only the record of what was read; vocalsSuffix copes with a record that lacks the
// voices name.
rt::Value EditorPlayState::loadCharacterFile(const rt::String& name) {
  return ChartingState::readCharacterFile(name).record;
}

// Asks for each rating's image and the digits "num0" to "num9" ahead of play, so that the first
// score popup does not have to wait for them. The results are dropped.
void EditorPlayState::cachePopUpScore() {
  for (const auto& rating : *ratingsData)
    if (rating) backend::Paths::image(rating->image);
  for (int32_t digit = 0; digit < 10; ++digit) backend::Paths::image("num" + rt::Value(digit).toText());
}

// Works out the scroll speed, loads the voices and the instrumental, then turns each chart entry
// into a head note and its sustain pieces. Notes wait in unspawnNotes until spawnNotes moves them
// into the live group.
void EditorPlayState::generateSong(const rt::String& songName) {
  const auto& n = chart::names();
  const rt::Ref<rt::Record>& song = PlayState::SONG;
  const double chartSpeed = chart::field(song, n.speed).toFloat();
  songSpeed = chartSpeed;
  const rt::String scrollType = ClientPrefs::getGameplaySetting("scrolltype").toText();
  // With a chart speed of 2 and a setting of 1.5, "multiplicative" gives 3 and "constant" gives
  // 1.5. Other scroll types keep the chart's 2.
  if (scrollType == "multiplicative")
    songSpeed = chartSpeed * ClientPrefs::getGameplaySetting("scrollspeed").toFloat();
  else if (scrollType == "constant")
    songSpeed = ClientPrefs::getGameplaySetting("scrollspeed").toFloat();
  // How far past its time a note may run before noteStep retires it, never less than one step. At
  // speed 2 and rate 1 the second term is 350 / 2 = 175 ms: a 100 ms step leaves 175, a 250 ms
  // step raises it to 250.
  noteKillOffset = std::max(Conductor::stepCrochet, 350 / songSpeed * playbackRate);
  Conductor::set_bpm(chart::field(song, n.bpm).toFloat());

  const rt::String playerSuffix = vocalsSuffix(loadCharacterFile(chart::field(song, "player1").toText()), "Player");
  const rt::String opponentSuffix = vocalsSuffix(loadCharacterFile(chart::field(song, "player2").toText()), "Opponent");
  vocals = rt::make<vexel::sound::VxSound>();
  opponentVocals = rt::make<vexel::sound::VxSound>();
  try {
    if (chart::flag(song, n.needsVoices)) {
      rt::Ref<prism::Sound> player = backend::Paths::voices(songName, playerSuffix);
      // The player falls back to the song's plain voices. The opponent has no such fallback: its
      // track then stays empty, and opponentNoteHit turns up the player's track instead.
      if (!player) player = backend::Paths::voices(songName);
      if (player) vocals->loadEmbedded(rt::Value(player));
      if (auto opponent = backend::Paths::voices(songName, opponentSuffix))
        opponentVocals->loadEmbedded(rt::Value(opponent));
    }
  } catch (const rt::Thrown&) {
    // The test play goes on with whatever voices loaded.
  }
  for (const auto& track : {vocals, opponentVocals}) {
    // Silent until startSong raises the volume to 1.
    track->set_volume(0);
    track->set_pitch(playbackRate);
    // A track that loaded nothing stays out of the sound list: the list hands its dead
    // members to the next sound effect, which would then play as that voice track.
    if (track->_sound) VxG::sound->list->add(track);
  }
  // This track supplies the song's length for cutting sustains, and its sound is what startSong
  // hands to playMusic. The playing itself is done by the global music, not by this object.
  inst = rt::make<vexel::sound::VxSound>();
  try {
    if (auto instrumental = backend::Paths::inst(songName)) inst->loadEmbedded(rt::Value(instrumental));
  } catch (const rt::Thrown&) {
    // No instrumental: the clock runs on, the end of the song never comes.
  }
  VxG::sound->list->add(inst);
  if (auto& music = VxG::sound->music) music->set_volume(0);

  notes = rt::make<Group>();
  add(notes);

  const bool pixel = PlayState::get_isPixelStage();
  const bool downScroll = ClientPrefs::data->downScroll;
  const rt::Value creator{rt::Ref<EditorPlayState>(this)};
  // No script runs while the notes are made: notes of one skin look it up once.
  std::optional<objects::NoteSkinBatch> skins(std::in_place);
  // Sustains end with the song, as in play: a length the chart gives is not trusted.
  const double songEnd = backend::Song::songEnd(song, inst->get_length());
  backend::Song::forEachNote(song, [&](const rt::Value& section, const chart::NoteEntry& entry) {
    const double time = entry.time;
    // An entry earlier than the start is left out along with its sustain. Starting at 5000, a note
    // at 4990 held for 200 ms does not appear, while one at exactly 5000 does.
    if (startPos > time) return;
    // Lanes 4 to 7 are the other side's.
    const int32_t lane = entry.lane % 4;
    const bool mustHit = chart::flag(section, n.mustHitSection);
    // In a mustHit section lanes 0 to 3 are the player's and 4 to 7 the opponent's; in other
    // sections it is the reverse. So entry lane 6 is always lane 2, played by the opponent in the
    // first case and by the player in the second.
    const bool mustPress = entry.lane > 3 ? !mustHit : mustHit;
    // The last note queued in chart order, whatever its lane, and possibly the tail piece of a
    // long note; null for the first. The queue is sorted only after the loop, so this link follows
    // the chart's order.
    rt::Ref<Note> previous = unspawnNotes->length() > 0 ? unspawnNotes->get(unspawnNotes->length() - 1) : nullptr;
    auto head = rt::make<Note>(time, lane, previous, false, false, creator);
    head->mustPress = mustPress;
    head->sustainLength = backend::Song::cutSustain(time, entry.sustain, songEnd);
    head->setChartType(entry.type, chart::noteTypeNamed(entry.type));
    head->scrollFactor.set(0, 0);
    unspawnNotes->push(head);
    // Keeps the head alive after invalidateNote has taken it out of the group. Its pieces hold
    // only a weak parent, and keysCheck still has to read from it whether the head was hit.
    heads_->push(head);

    const auto pieces = rt::clampToInt(backend::Song::sustainPieces(head->sustainLength, Conductor::stepCrochet));
    for (int32_t k = 0; k < pieces; ++k) {
      previous = unspawnNotes->get(unspawnNotes->length() - 1);
      // The pieces are one step apart and the first shares the head's time: a head at 1000 with
      // 100 ms steps has pieces at 1000, 1100, 1200 and so on.
      auto piece = rt::make<Note>(time + Conductor::stepCrochet * k, lane, previous, true, false, creator);
      piece->mustPress = mustPress;
      piece->set_noteType(head->noteType);
      piece->scrollFactor.set(0, 0);
      unspawnNotes->push(piece);
      objects::joinTrail(head, previous, piece, pixel, downScroll, playbackRate);
      placeOnItsSide(*piece, mustPress, lane);
    }
    placeOnItsSide(*head, mustPress, lane);
  });
  // Ends the skin batch as soon as the last note is made, before the function goes on.
  skins.reset();
  auto& queue = unspawnNotes->mutableItems();
  // spawnNotes takes from the front and stops at the first note that is not due, so the queue must
  // be in time order. The sort has to be stable, because a head and its first piece have equal
  // times and the head must stay in front.
  std::stable_sort(queue.begin(), queue.end(),
                   [](const rt::Ref<Note>& a, const rt::Ref<Note>& b) { return a->strumTime < b->strumTime; });
}

// Called by update when the lead-in has run out. Music and both voice tracks are set to the same
// startPos, so they begin together.
void EditorPlayState::startSong() {
  startingSong = false;
  if (inst->_sound) VxG::sound->playMusic(rt::Value(inst->_sound), 1, false);
  auto& music = VxG::sound->music;
  if (music) {
    music->set_time(startPos);
    music->set_pitch(playbackRate);
    // The weak reference keeps the music from holding this state alive; if the state is gone when
    // the music ends, nothing happens.
    music->onComplete = rt::closure([self = rt::WeakRef<EditorPlayState>(this)](rt::Args) {
      if (auto alive = self.lock()) alive->finishSong();
      return rt::Value();
    });
  }
  for (const auto& track : {vocals, opponentVocals}) {
    track->set_volume(1);
    track->set_time(startPos);
    track->play();
  }
  songLength = music ? music->get_length() : 0;
}

// ---- the frame loop ----

void EditorPlayState::update(double elapsed) {
  // After endSong the voice tracks have been discarded, so no further frame may touch them.
  if (ended_) return;
  const bool escape = VxG::keys && VxG::keys->justPressed->check(vexel::input::keyboard::VxKey::ESCAPE);
  if (get_controls()->get_BACK() || escape) {
    endSong();
    MusicBeatSubstate::update(elapsed);
    return;
  }
  if (startingSong) {
    timerToStart -= elapsed * 1000;
    // The clock runs up to startPos during the lead-in. From 8000 with a 500 ms beat it begins at
    // 7500, and after 0.2 s the timer is at 300 and the clock at 7700. Notes can already spawn and
    // scroll meanwhile.
    Conductor::songPosition = startPos - timerToStart;
    if (timerToStart < 0) startSong();
  } else {
    // Song time passes at the playback rate: a 16 ms frame at rate 1.5 adds 24 ms. Drift against
    // the audio is put right in stepHit.
    Conductor::songPosition += elapsed * 1000 * playbackRate;
  }
  // New notes come first, so input in this frame can reach them. Input comes before noteStep, so a
  // note hit in this frame is not counted as missed in the same one.
  spawnNotes();
  keysCheck();
  if (notes->length > 0) {
    // Milliseconds per beat from the song's own bpm, for example 500 at 120.
    const double beatLength = 60 / chart::field(PlayState::SONG, chart::names().bpm).toFloat() * 1000;
    notes->forEachAliveDo([this, beatLength](const rt::Ref<vexel::VxBasic>& member) {
      if (auto note = rt::castExactFirst<Note>(member)) noteStep(note, beatLength);
    });
  }
  dataTxt->set_text(readout());
  MusicBeatSubstate::update(elapsed);
}

void EditorPlayState::spawnNotes() {
  if (unspawnNotes->length() == 0 || !unspawnNotes->get(0)) return;
  // The window is how early a note enters, in song milliseconds. Slow notes need longer to cross
  // the screen, so speeds below 1 widen it: 2000 at songSpeed 0.5 becomes 4000, and a front note
  // with multSpeed 0.5 makes it 8000. The front note's multSpeed serves for the whole batch.
  double window = spawnTime * playbackRate;
  if (songSpeed < 1) window /= songSpeed;
  if (unspawnNotes->get(0)->multSpeed < 1) window /= unspawnNotes->get(0)->multSpeed;
  // Taken from the front in one go: the queue is long only when the test play opens.
  int32_t taken = 0;
  while (taken < unspawnNotes->length()) {
    const rt::Ref<Note>& note = unspawnNotes->get(taken);
    // The queue is in time order, so nothing behind the first note that is not due needs a look.
    if (!note || note->strumTime - Conductor::songPosition >= window) break;
    notes->insert(0, note);
    note->spawned = true;
    ++taken;
  }
  if (taken > 0) unspawnNotes->erase(0, taken);
}

// One frame of a live note: it follows its strum, an opponent's note is played, a sustain is
// clipped, and a note past noteKillOffset is retired.
void EditorPlayState::noteStep(const rt::Ref<Note>& note, double beatLength) {
  const auto strum = laneStrum(note->mustPress ? playerStrums : opponentStrums, note->noteData);
  // The clock runs faster at higher rates, so the speed is divided by the rate to keep the
  // movement on screen the same: speed 3 at rate 1.5 is passed as 2.
  if (strum) note->followStrumNote(strum, beatLength, songSpeed / playbackRate);
  // hitByOpponent makes this happen once per note. Sustain pieces need it, since they stay in the
  // group after being hit.
  if (!note->mustPress && note->wasGoodHit && !note->hitByOpponent && !note->ignoreNote) opponentNoteHit(note);
  if (strum && note->isSustainNote && strum->sustainReduce) note->clipToStrumNote(strum);
  // With an offset of 175 a note at 1000 is retired once the clock is past 1175. Sustain pieces
  // that were hit also leave here, without a miss, because goodNoteHit keeps them in the group.
  if (Conductor::songPosition - note->strumTime > noteKillOffset) {
    if (note->mustPress && !note->ignoreNote && (note->tooLate || !note->wasGoodHit)) noteMiss(note);
    note->active = false;
    note->set_visible(false);
    invalidateNote(note);
  }
}

rt::String EditorPlayState::readout() const {
  auto number = [](double v) { return rt::Value::exactFloat(v).toText(); };
  // Seconds cut down to one decimal, after taking off the note offset: a clock of 12345 with no
  // offset reads 12.3.
  const double time = backend::CoolUtil::floorDecimal((Conductor::songPosition - ClientPrefs::data->noteOffset) / 1000, 1);
  const rt::String gap = "\n\t\t\t\t\t\t\n";
  return "Time: " + number(time) + " / " + number(songLength / 1000) + gap + "Section: " + rt::Value(curSection).toText() +
         gap + "Beat: " + rt::Value(curBeat).toText() + gap + "Step: " + rt::Value(curStep).toText();
}

void EditorPlayState::stepHit() {
  // Before the music starts nothing plays that could drift, and resyncing would start
  // the music early at its start position.
  if (!startingSong && hitRules::audioDrifted(vocals, opponentVocals, playbackRate)) resyncVocals();
  MusicBeatSubstate::stepHit();
  lastStepHit = curStep;
}

void EditorPlayState::beatHit() {
  // A resync can move the clock back, so a beat that was already handled is not handled again.
  if (curBeat <= lastBeatHit) return;
  // Later notes lie lower on the screen in upscroll and higher in downscroll, so the direction
  // flips to keep later notes ahead of earlier ones in the group, the same order spawnNotes builds
  // by inserting at the front.
  const int32_t order = ClientPrefs::data->downScroll ? vexel::util::VxSort::ASCENDING : vexel::util::VxSort::DESCENDING;
  vexel::util::VxSort::sortByYOfValues(order, *notes->members);
  MusicBeatSubstate::beatHit();
  lastBeatHit = curBeat;
}

void EditorPlayState::sectionHit() {
  const rt::Value sections = chart::field(PlayState::SONG, chart::names().notes);
  // The section counter can lie outside the chart's list, for instance past its last section; the
  // tempo then stays as it is.
  if (curSection >= 0 && curSection < chart::length(sections)) {
    const rt::Value section = chart::at(sections, curSection);
    if (chart::flag(section, chart::names().changeBPM))
      Conductor::set_bpm(chart::field(section, chart::names().bpm).toFloat());
  }
  MusicBeatSubstate::sectionHit();
}

// Makes the music the reference: the clock takes its position, and the voice tracks are moved to
// the clock.
void EditorPlayState::resyncVocals() {
  // A waiting finishTimer means the music has already ended, and play() below would set it going
  // again.
  if (finishTimer) return;
  auto& music = VxG::sound->music;
  if (!music) return;
  music->set_pitch(playbackRate);
  music->play();
  Conductor::songPosition = music->get_time();
  for (const auto& track : {vocals, opponentVocals}) {
    // A voice track shorter than the current position is not moved: at 95 s a track of 90 s keeps
    // its own time.
    if (Conductor::songPosition <= track->get_length()) {
      track->set_time(Conductor::songPosition);
      track->set_pitch(playbackRate);
    }
  }
  vocals->play();
  opponentVocals->play();
}

// ---- input ----

void EditorPlayState::onKeyPress(const rt::Value& event) {
  auto keyboard = event.as<prism::KeyboardEvent>();
  if (!keyboard) return;
  const int32_t lane = PlayState::getKeyFromEvent(keysArray, keyboard->keyCode);
  // The status check lets through the first event of a key and not the repeats sent while it is
  // held. In controller mode keysCheck reports the presses instead, so none is counted twice.
  if (!get_controls()->controllerMode && VxG::keys && VxG::keys->checkStatus(keyboard->keyCode, kJustPressed))
    keyPressed(lane);
}

void EditorPlayState::onKeyRelease(const rt::Value& event) {
  auto keyboard = event.as<prism::KeyboardEvent>();
  if (!keyboard) return;
  const int32_t lane = PlayState::getKeyFromEvent(keysArray, keyboard->keyCode);
  // A key bound to no lane gives a negative number and is dropped here, since keyReleased does not
  // test for it.
  if (!get_controls()->controllerMode && lane >= 0) keyReleased(lane);
}

// Judges a press on one lane. The clock is moved to the music's position for the judging and put
// back afterwards, so that the frame's own time keeping is not disturbed. A press that finds no
// note costs nothing and only shows the pressed strum.
void EditorPlayState::keyPressed(int32_t key) {
  if (key < 0 || ended_) return;
  const double lastTime = Conductor::songPosition;
  // During the lead-in the music stands at the start: the clock is the time.
  if (!startingSong && Conductor::songPosition >= 0) Conductor::songPosition = hitRules::musicPlayingPosition(Conductor::songPosition);

  std::vector<rt::Ref<Note>> candidates;
  for (const auto& member : *notes->members) {
    auto* note = rt::castExactFirst<Note>(member.get());
    // Only heads of this lane that still await the player can be pressed; sustain pieces are hit
    // by holding, in keysCheck.
    if (note && note->exists && hitRules::awaitsPlayer(*note) && !note->isSustainNote && note->noteData == key)
      candidates.push_back(rt::Ref<Note>(note));
  }
  if (const hitRules::Press press = hitRules::choosePress(candidates); press.hit) {
    // The copy goes first and uncounted, so it is not left to become a miss later.
    if (press.copy) invalidateNote(press.copy);
    goodNoteHit(press.hit);
  }
  Conductor::songPosition = lastTime;

  auto strum = laneStrum(playerStrums, key);
  // A hit has just started "confirm" on this strum, and "pressed" must not replace it.
  if (strum && strum->animation->get_name() != "confirm") {
    strum->playAnim("pressed");
    strum->resetAnim = 0;
  }
}

void EditorPlayState::keyReleased(int32_t key) {
  if (auto strum = laneStrum(playerStrums, key)) {
    strum->playAnim("static");
    strum->resetAnim = 0;
  }
}

void EditorPlayState::keysCheck() {
  backend::Controls& controls = *get_controls();
  // By lane: a gamepad that answers first for a later lane switches controller mode on
  // in the middle of the walk, and its press still belongs to that lane.
  const size_t lanes = static_cast<size_t>(keysArray->length());
  std::vector<bool> held(lanes), pressed(lanes), released(lanes);
  for (size_t lane = 0; lane < lanes; ++lane) {
    const rt::String& bind = keysArray->get(static_cast<int32_t>(lane));
    // Held keys are read in both modes, because sustains depend on them. Presses and releases are
    // read only in controller mode, as the keyboard's come through the stage events.
    held[lane] = controls.pressed(bind);
    if (controls.controllerMode) {
      pressed[lane] = controls.justPressed(bind);
      released[lane] = controls.justReleased(bind);
    }
  }
  const auto isHeld = [&](int32_t lane) { return lane >= 0 && lane < static_cast<int32_t>(held.size()) && held[lane]; };
  // Presses run before the sustain pass, so a head hit in this frame already lets its pieces
  // count.
  if (controls.controllerMode)
    for (size_t i = 0; i < pressed.size(); ++i)
      if (pressed[i]) keyPressed(static_cast<int32_t>(i));
  if (notes->length > 0) {
    notes->forEachAliveDo([this, &isHeld](const rt::Ref<vexel::VxBasic>& member) {
      Note* note = rt::castExactFirst<Note>(member.get());
      if (!note || !note->isSustainNote || !isHeld(note->noteData) || !hitRules::awaitsPlayer(*note)) return;
      // With unified sustains a piece counts only when its head was hit; holding the key after a
      // missed head gains nothing.
      if (unifiedSustains) {
        const auto parent = note->parent.lock();
        if (!parent || !parent->wasGoodHit) return;
      }
      goodNoteHit(rt::Ref<Note>(note));
    });
  }
  if (controls.controllerMode)
    for (size_t i = 0; i < released.size(); ++i)
      if (released[i]) keyReleased(static_cast<int32_t>(i));
}

// ---- hits and misses ----

void EditorPlayState::goodNoteHit(const rt::Ref<Note>& note) {
  // Marking the note at once makes a second call do nothing, which matters for sustain pieces, as
  // they stay in the group while the key is held.
  if (!note || note->wasGoodHit) return;
  note->wasGoodHit = true;
  const double hitsoundVolume = ClientPrefs::data->hitsoundVolume;
  if (hitsoundVolume > 0 && !note->hitsoundDisabled)
    VxG::sound->play(rt::Value(backend::Paths::sound("hitsound")), hitsoundVolume);
  const bool isSus = note->isSustainNote;
  // A note that punishes being hit counts as a miss: no combo, no score popup and no strum
  // confirmation, but a splash unless its settings disable it.
  if (note->hitCausesMiss) {
    noteMiss(note);
    const bool splashOff = note->splashSettings() && note->splashSettings()->get("disabled").toBool();
    if (!splashOff && !isSus) spawnNoteSplashOnNote(note);
    if (!isSus) invalidateNote(note);
    return;
  }
  if (!isSus) {
    combo = std::min(combo + 1, 9999);
    popUpScore(note);
  }
  if (auto strum = laneStrum(playerStrums, note->noteData)) strum->playAnim("confirm", true);
  // Brings back the voices that an earlier miss has silenced.
  vocals->set_volume(1);
  if (!isSus) invalidateNote(note);
}

void EditorPlayState::opponentNoteHit(const rt::Ref<Note>& note) {
  if (!note) return;
  // Without an opponent track of its own the player's track is the one to hear, and a player's
  // miss may have muted it.
  if (chart::flag(PlayState::SONG, chart::names().needsVoices) && !hasLength(opponentVocals)) vocals->set_volume(1);
  if (auto strum = laneStrum(opponentStrums, Note::laneIndex(note->noteData))) {
    strum->playAnim("confirm", true);
    // Seconds until the strum falls back, one and a quarter steps in real time: a 100 ms step
    // gives 0.125 at rate 1 and 0.0625 at rate 2.
    strum->resetAnim = Conductor::stepCrochet * 1.25 / 1000 / playbackRate;
  }
  note->hitByOpponent = true;
  if (!note->isSustainNote) invalidateNote(note);
}

// Counts a miss, resets the combo and mutes the player's voices. Taking the missed note itself out
// of the group is left to the callers, noteStep and goodNoteHit.
void EditorPlayState::noteMiss(const rt::Ref<Note>& daNote) {
  if (!daNote) return;
  if (daNote->mustPress) {
    // A stacked copy of the missed note goes with it, uncounted.
    std::vector<rt::Ref<Note>> stacked;
    // Copies are collected first and removed afterwards, so the group does not change while it is
    // being walked.
    notes->forEachAliveDo([&](const rt::Ref<vexel::VxBasic>& member) {
      auto other = rt::castExactFirst<Note>(member);
      if (other && hitRules::isStackedCopy(*daNote, *other)) stacked.push_back(other);
    });
    for (const auto& other : stacked) invalidateNote(other);
  }
  if (unifiedSustains) {
    const auto parent = daNote->parent.lock();
    // A piece whose parent can no longer be reached is treated as a head of its own.
    const bool head = !daNote->isSustainNote || !parent;
    if (!head && daNote->missed) return;
    // A long note let pass whole, or a head missed before, counts no miss here.
    if (hitRules::dropMissedLongNote(daNote, head ? nullptr : parent) || (head && daNote->missed)) return;
  }
  ++songMisses;
  ++totalPlayed;
  RecalculateRating(true);
  vocals->set_volume(0);
  combo = 0;
}

// Takes a note out of play for good. Callers must hold their own reference, because the group's is
// dropped here.
void EditorPlayState::invalidateNote(const rt::Ref<Note>& note) {
  if (!note) return;
  note->kill();
  notes->remove(note, true);
  vexel::util::VxDestroyUtil::discard(note);
}

void EditorPlayState::spawnNoteSplashOnNote(const rt::Ref<Note>& note) {
  if (!note) return;
  // The splash appears at the strum's position, not at the note's, which may be some way off when
  // the hit is early or late.
  if (auto strum = laneStrum(playerStrums, note->noteData)) spawnNoteSplash(strum->x, strum->y, note->noteData, note);
}

void EditorPlayState::spawnNoteSplash(double x, double y, int32_t data, const rt::Ref<Note>& note) {
  auto splash = rt::dynamicCast<objects::NoteSplash>(grpNoteSplashes->recycle(&objects::NoteSplash::staticClass()));
  if (!splash) return;
  splash->setupNoteSplash(x, y, data, note);
  grpNoteSplashes->add(splash);
}

// ---- the end ----

void EditorPlayState::finishSong() {
  const double offset = ClientPrefs::data->noteOffset;
  // A positive note offset delays the end by that long, 150 giving 0.15 s; zero or less ends at
  // once. While the timer waits, its presence also holds back resyncVocals.
  if (offset <= 0) {
    endSong();
    return;
  }
  finishTimer = rt::make<vexel::util::VxTimer>()->start(
      offset / 1000.0, rt::closure([self = rt::WeakRef<EditorPlayState>(this)](rt::Args) {
        if (auto alive = self.lock()) alive->endSong();
        return rt::Value();
      }));
}

void EditorPlayState::endSong() {
  // The back key, the end of the music and the finish timer can each lead here, so only the first
  // call does the work. The flag is set before the tracks go, and update and keyPressed test it.
  if (ended_) return;
  ended_ = true;
  for (const auto& track : {vocals, opponentVocals}) {
    if (!track) continue;
    track->pause();
    vexel::util::VxDestroyUtil::discard(track);
  }
  if (finishTimer) {
    finishTimer->cancel();
    finishTimer = vexel::util::VxDestroyUtil::discard(finishTimer);
  }
  close();
}

void EditorPlayState::destroy() {
  if (auto stage = VxG::get_stage()) {
    stage->removeEventListener(prism::KeyboardEvent::KEY_DOWN, rt::bindWeak(this, &EditorPlayState::onKeyPress));
    stage->removeEventListener(prism::KeyboardEvent::KEY_UP, rt::bindWeak(this, &EditorPlayState::onKeyRelease));
  }
  VxG::mouse->set_visible(true);
  if (heads_) heads_->clear();
  // The state can be destroyed while the hold is in place. Without this the other cameras would
  // stay frozen and the parent would not draw again.
  releaseScreenBeneath();
  // The camera may have left the list already, so it is removed only if it is still found there.
  if (camera_ && VxG::cameras->list->indexOf(camera_) >= 0) VxG::cameras->remove(camera_, true);
  camera_ = nullptr;
  MusicBeatSubstate::destroy();
}

}  // namespace states::editors
