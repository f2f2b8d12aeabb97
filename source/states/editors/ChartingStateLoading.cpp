// Bringing a chart and its audio into the editor, the characters' files for their icons
// and vocals, and the autosave in the save data.
#include "runtime/Error.h"
#include "platform/prism/Sound.h"
#include "runtime/Json.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/ChartData.h"
#include "source/backend/Conductor.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Files.h"
#include "source/backend/MenuSound.h"
#include "source/backend/Paths.h"
#include "source/backend/Song.h"
#include "source/backend/TextAssets.h"
#include "source/objects/Character.h"
#include "source/states/PlayState.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSave.h"

namespace states::editors {

using backend::Conductor;
using backend::Paths;
using vexel::VxG;
using vexel::text::VxTextBorderStyle;

namespace {

// Turns the exception into the runtime's own caught value first, so its text reads as the runtime
// gives it.
rt::String errorText(const std::exception& e) { return rt::caughtValue(e).toText(); }

// A song's voices of that suffix; none when the suffix would lead the path out of the
// game's folder (it comes from a character file).
rt::Ref<prism::Sound> voicesOf(const rt::String& song, const rt::String& suffix) {
  if (!suffix.isNull() && backend::files::climbsOut("assets/songs/" + song + "/Voices-" + suffix + ".ogg")) return nullptr;
  return Paths::voices(song, suffix);
}

// Tells a usable suffix from an absent, non-text or empty one, for which loadSong takes its
// default name.
bool present(const rt::Value& v) { return v.isString() && v.asString().length() >= 1; }

}  // namespace

// Loads the song's chart for the current difficulty and restarts the state with it. If loading
// fails the editor stays open and shows the error.
void ChartingState::loadJson(const rt::String& song) {
  const auto& list = backend::Difficulty::list;
  // An index outside the list gives a null name, which leads to the chart without a suffix below,
  // as the default difficulty does.
  const rt::String difficulty =
      list && PlayState::storyDifficulty >= 0 && PlayState::storyDifficulty < list->length()
          ? list->get(PlayState::storyDifficulty)
          : rt::String();
  const rt::String name = song.toLowerCase();
  try {
    // The song name is in lower case but the difficulty keeps its own: "Test" on "Hard" asks for
    // "test-Hard" in "test".
    if (!difficulty.isNull() && difficulty != backend::Difficulty::defaultDifficulty)
      PlayState::SONG = backend::Song::loadFromJson(name + "-" + difficulty, name);
    else
      PlayState::SONG = backend::Song::loadFromJson(name, name);
  } catch (const std::exception& e) {
    // The exception comes before the assignment, so PlayState::SONG still holds the previous
    // chart. Returning here also skips the reset, which would drop the editor's current state.
    const rt::String message = errorText(e);
    RT_TRACE("ERROR! " + message);
    showLoadError(message);
    return;
  }
  MusicBeatState::resetState();
}

void ChartingState::showLoadError(const rt::String& error) {
  static const rt::String kMissing = "[file_contents,assets/data/";
  rt::String message = error;
  // Cuts off the prefix and the closing bracket: "[file_contents,assets/data/test/test.json]"
  // becomes "Missing file: test/test.json".
  if (rt::startsWith(message, kMissing))
    message = "Missing file: " + message.substring(kMissing.length(), message.length() - 1);
  if (!missingText) {
    missingText = rt::make<vexel::text::VxText>(50, 0, VxG::width - 100, "", 24);
    missingText->setFormat(Paths::font("osdmono.ttf"), 24, static_cast<int32_t>(0xFFFFFFFFu), "center",
                           VxTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFF000000u));
    missingText->scrollFactor.set(0, 0);
    add(missingText);
  } else if (missingTextTimer) {
    // A second error within five seconds reuses the text; the earlier timer would otherwise remove
    // the new message too soon.
    missingTextTimer->cancel();
  }
  missingText->set_text("ERROR WHILE LOADING CHART:\n" + message);
  // Centred after the text is set, since the height depends on how many lines the message takes.
  missingText->set_y((VxG::height - missingText->get_height()) * 0.5);
  // The timer holds a weak reference, so it neither keeps a closed editor alive nor touches one
  // that is gone.
  rt::WeakRef<ChartingState> weak(this);
  missingTextTimer = rt::make<vexel::util::VxTimer>()->start(5, rt::closure([weak](rt::Args) {
    auto self = weak.lock();
    if (!self || !self->missingText) return rt::Value();
    self->remove(self->missingText, true);
    self->missingText = vexel::util::VxDestroyUtil::discard(self->missingText);
    return rt::Value();
  }));
  backend::playMenuSound("cancelMenu");
}

// Replaces the voices and the instrumental with those of currentSongName and leaves the music
// paused at the current section. The characters' data must be loaded first, as it names the voice
// files, and _song must be set, as sections may be added to it.
void ChartingState::loadSong() {
  if (auto& music = VxG::sound->music) music->stop();
  for (auto* track : {&vocals, &opponentVocals}) {
    if (!*track) continue;
    (*track)->stop();
    vexel::util::VxDestroyUtil::discard(*track);
  }
  vocals = rt::make<vexel::sound::VxSound>();
  opponentVocals = rt::make<vexel::sound::VxSound>();

  const rt::Value playerSuffix = characterData->get("vocalsP1");
  rt::Ref<prism::Sound> playerVoices =
      voicesOf(currentSongName, present(playerSuffix) ? playerSuffix.asString() : rt::String("Player"));
  // A song without separate player voices falls back to its common voice file. The opponent has no
  // such fallback below, so the common file is not played twice and the opponent's track stays
  // empty.
  if (!playerVoices) playerVoices = Paths::voices(currentSongName);
  vocals->loadEmbedded(rt::Value(playerVoices));
  // Keeps the track after it has played to its end, so it can be rewound and played again.
  vocals->autoDestroy = false;
  VxG::sound->list->add(vocals);

  const rt::Value opponentSuffix = characterData->get("vocalsP2");
  if (auto voices = voicesOf(currentSongName, present(opponentSuffix) ? opponentSuffix.asString() : rt::String("Opponent")))
    opponentVocals->loadEmbedded(rt::Value(voices));
  opponentVocals->autoDestroy = false;
  VxG::sound->list->add(opponentVocals);

  generateSong();
  auto& music = VxG::sound->music;
  music->pause();
  // generateSong has just started the new music, so it is paused and moved to the section shown;
  // the Conductor and the track must agree on the time.
  Conductor::songPosition = sectionStartTime();
  music->set_time(Conductor::songPosition);

  const auto& n = chart::names();
  if (chart::length(_song->get(n.notes)) <= 1) {
    RT_TRACE("first load ever!!");
    // The length of four beats in milliseconds: 120 BPM gives 2000, so a song of 60 seconds gets
    // 30 sections added.
    const double step = 60 / _song->get(n.bpm).toFloat() * 4000;
    for (double t = 0; t < music->get_length(); t += step) {
      addSection();
      if (!(step > 0)) break;  // a tempo of 0 or below would never reach the end
    }
  }
  // A chart with no section at all (and no instrumental to fill it) gets one, so there
  // is always a section to show.
  if (chart::length(_song->get(n.notes)) == 0) addSection();
}

void ChartingState::generateSong() {
  // Without an instrumental the music is an empty sound, never what played before.
  rt::Ref<prism::Sound> inst = Paths::inst(currentSongName);
  VxG::sound->playMusic(rt::Value(inst ? inst : rt::make<prism::Sound>()), 0.6);
  auto& music = VxG::sound->music;
  music->autoDestroy = false;
  // The stepper and the mute box may not exist yet when the first song is loaded; 0.6 then stays.
  // Mute is applied last so that it wins over the stepper.
  if (instVolume) music->set_volume(instVolume->value);
  if (check_mute_inst && check_mute_inst->checked) music->set_volume(0);
  // The music belongs to the global sound front end and can outlive this state, so its callback
  // holds a weak reference.
  rt::WeakRef<ChartingState> weak(this);
  music->onComplete = rt::closure([weak](rt::Args) {
    auto self = weak.lock();
    if (!self) return rt::Value();
    if (auto& track = VxG::sound->music) track->pause();
    Conductor::songPosition = 0;
    for (const auto& voices : {self->vocals, self->opponentVocals}) {
      if (!voices) continue;
      voices->pause();
      voices->set_time(0);
    }
    self->changeSection();
    // Set before the redraw, because updateGrid and the section panel work from curSec.
    curSec = 0;
    self->updateGrid();
    self->updateSectionUI();
    for (const auto& voices : {self->vocals, self->opponentVocals})
      if (voices) voices->play();
    return rt::Value();
  });
}

// Looks for the character in the mod folders, then in the shared ones, and otherwise reads the
// default character. fellBack reports that the requested file was not used; record stays null if
// the default cannot be read either.
ChartingState::CharacterFile ChartingState::readCharacterFile(const rt::String& name) {
  const rt::String relative = "characters/" + name + ".json";
  rt::String path;
  // A name leading out of either folder leaves the path null and so ends at the default character.
  if (!backend::files::climbsOut(Paths::getSharedPath(relative)) && !backend::files::climbsOut("mods/" + relative)) {
    path = Paths::modFolders(relative);
    if (!backend::textassets::exists(path)) path = Paths::getSharedPath(relative);
  }
  CharacterFile file;
  if (!path.isNull() && backend::textassets::exists(path)) {
    try {
      file.record = rt::Json::parse(backend::textassets::require(path));
    } catch (const std::exception& e) {
      RT_TRACE("Character file \"" + path + "\" could not be read: " + errorText(e));
    }
  }
  // Reached when no file was found, when parsing failed, and also when a file holds just a JSON
  // null.
  if (file.record.isNull()) {
    file.fellBack = true;
    const rt::String fallback = Paths::getSharedPath("characters/" + objects::Character::DEFAULT_CHARACTER + ".json");
    try {
      file.record = rt::Json::parse(backend::textassets::require(fallback));
    } catch (const std::exception& e) {
      RT_TRACE("Character file \"" + fallback + "\" could not be read: " + errorText(e));
    }
  }
  return file;
}

rt::Value ChartingState::loadCharacterFile(const rt::String& name) {
  CharacterFile file = readCharacterFile(name);
  // Overwritten by each call, so it tells about the character loaded last; a caller loading two
  // must read it in between.
  characterFailed = file.fellBack;
  // An empty record in place of null lets callers look up fields without checking first.
  return file.record.isNull() ? rt::Value(rt::make<rt::Record>()) : file.record;
}

// Stores the chart as JSON text under the key "song", so the autosave is a copy that later edits
// do not touch.
void ChartingState::autosaveSong() {
  if (!VxG::save) return;
  auto record = rt::make<rt::Record>();
  record->set("song", _song);
  const rt::String json = chartJson(rt::Value(record), {});
  // If no text could be made, the previous autosave is kept.
  if (json.isNull()) return;
  rt::Reflect::setField(VxG::save->data, "autosave", json);
  VxG::save->flush();
}

// The button keeps a list of label offsets; setting them to the same point keeps the label from
// shifting when the button goes from one to another.
void ChartingState::setAllLabelsOffset(const rt::Ref<vexel::ui::VxButton>& button, double x, double y) {
  if (!button || !button->labelOffsets) return;
  for (const auto& point : *button->labelOffsets) point.set(x, y);
}

}  // namespace states::editors
