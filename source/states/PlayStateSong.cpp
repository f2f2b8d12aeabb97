// Turning the chart into what play consumes: music and voices, every note and sustain
// piece in time order, the receptors of each side and the queued chart events.
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/prism/Assets.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/BaseStage.h"
#include "source/backend/ChartCheck.h"
#include "source/backend/ChartData.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Files.h"
#include "source/backend/Paths.h"
#include "source/backend/Song.h"
#include "source/objects/NoteSkinBatch.h"
#include "source/objects/SustainTrail.h"
#include "source/states/PlayState.h"
#include "source/veradid/LuaUtils.h"
#include "vexel/VxG.h"
#include "vexel/system/ScriptRanges.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/misc/VarTween.h"

namespace states {

using backend::ClientPrefs;
using backend::Conductor;
using objects::Note;
using vexel::VxG;

namespace {

// The character's own vocals file, else the side's default name.
rt::String vocalsSuffix(const rt::Ref<objects::Character>& character, const char* fallback) {
  const rt::String own = character ? character->vocalsFile : rt::String();
  return own.isNull() || own.empty() ? rt::String(fallback) : own;
}

// An empty slot a script pushed goes after every note.
bool sortNotesByTime(const rt::Ref<Note>& a, const rt::Ref<Note>& b) {
  if (!a || !b) return a && !b;
  return a->strumTime < b->strumTime;
}

}  // namespace

void PlayState::generateSong(const rt::String&) {
  // Scripts may have changed the chart since set-up checked it.
  const backend::chart::Report sayFault = [this](const rt::String& fault) { sayChartFault(fault); };
  backend::chart::checkRecord(SONG, sayFault);
  const double chartSpeed = backend::chart::scrollSpeed(SONG, sayFault);
  double speed = chartSpeed;
  songSpeedType = ClientPrefs::getGameplaySetting("scrolltype").toText();
  if (songSpeedType == "multiplicative") speed = chartSpeed * ClientPrefs::getGameplaySetting("scrollspeed").toFloat();
  else if (songSpeedType == "constant") speed = ClientPrefs::getGameplaySetting("scrollspeed").toFloat();
  // Notes scroll at the nearest speed play takes (the player's setting may give any).
  using vexel::system::ranges::kFastestScroll, vexel::system::ranges::kSlowestScroll;
  set_songSpeed(std::isnan(speed) ? 1 : std::clamp(speed, kSlowestScroll, kFastestScroll));

  Conductor::set_bpm(chartTempo());
  curSong = SONG->get("song").toText();
  vocals = rt::make<vexel::sound::VxSound>();
  opponentVocals = rt::make<vexel::sound::VxSound>();
  try {
    if (SONG->get("needsVoices").toBool()) {
      rt::Ref<prism::Sound> player = backend::Paths::voices(curSong, vocalsSuffix(radoruriv, "Player"));
      if (!player) player = backend::Paths::voices(curSong);
      vocals->loadEmbedded(rt::Value(player));
      if (auto opponent = backend::Paths::voices(curSong, vocalsSuffix(dad, "Opponent")))
        opponentVocals->loadEmbedded(rt::Value(opponent));
    }
  } catch (const rt::Thrown&) {
    // Play goes on with whatever voices loaded.
  }
  vocals->set_pitch(playbackRate);
  opponentVocals->set_pitch(playbackRate);
  // A track that loaded nothing stays out of the sound list: the list hands its dead
  // members to the next sound effect, which would then play as that voice track.
  for (const auto& track : {vocals, opponentVocals})
    if (track->_sound) VxG::sound->list->add(track);
  inst = rt::make<vexel::sound::VxSound>();
  inst->loadEmbedded(rt::Value(backend::Paths::inst(curSong)));
  VxG::sound->list->add(inst);

  notes = rt::make<Group>();
  noteGroup->add(notes);

  const rt::String eventsKey = "data/" + songName + "/events.json";
  const rt::String eventsAsset = backend::Paths::getPath(eventsKey, "TEXT", nullptr, false);
  if (backend::files::isFile(backend::Paths::modFolders(eventsKey)) || backend::files::isFile(eventsAsset) ||
      prism::Assets::exists(eventsAsset, "TEXT")) {
    // Its faults were said as it was read.
    rt::Ref<rt::Record> eventsChart = backend::Song::loadFromJson("events", songName);
    backend::chart::forEachEvent(eventsChart ? eventsChart->get("events") : rt::Value(),
                                 [this](const backend::chart::EventEntry& event) { pushEvent(event); });
  }

  const bool pixel = get_isPixelStage();
  const bool downScroll = ClientPrefs::data->downScroll, middleScroll = ClientPrefs::data->middleScroll;
  auto placeSide = [&](const rt::Ref<Note>& note) {
    if (note->mustPress) {
      note->set_x(note->x + VxG::width * 0.5);
    } else if (middleScroll) {
      note->set_x(note->x + 310);
      if (note->noteData > 1) note->set_x(note->x + VxG::width * 0.5 + 25);
    }
  };
  // Sustains end with the song. A chart that would still make more notes than any song
  // can have (the song list refuses those) plays without them.
  const double songEnd = backend::Song::songEnd(SONG, inst->get_length());
  const double noteCount = backend::Song::noteCount(SONG, songEnd);
  const bool tooMany = noteCount > backend::Song::kMostNotes;
  if (tooMany)
    RT_TRACE("The chart makes " + rt::Value::exactFloat(noteCount).toText() + " notes, more than a song can have: none are played");
  int32_t sustainsCut = 0;
  // No script runs while the chart's notes are made (the events' hooks come after): notes
  // of one skin look it up once.
  std::optional<objects::NoteSkinBatch> skins(std::in_place);
  // A section's flags are read once for all its notes, by the chart's interned names.
  const auto& chartNames = backend::chart::names();
  const rt::Object* flagsOf = nullptr;
  bool mustHit = false, gfSection = false;
  const auto makeNote = [&](const rt::Value& section, const backend::chart::NoteEntry& entry) {
    if (!section.isObject() || section.asObject().get() != flagsOf) {
      flagsOf = section.isObject() ? section.asObject().get() : nullptr;
      mustHit = backend::chart::flag(section, chartNames.mustHitSection);
      gfSection = backend::chart::flag(section, chartNames.gfSection);
    }
    const double t = entry.time;
    // Lanes 4 to 7 are the other side's.
    const int32_t lane = entry.lane % 4;
    const bool mustPress = entry.lane > 3 ? !mustHit : mustHit;
    const bool gfNote = gfSection && entry.lane < 4;
    rt::Ref<Note> previous = unspawnNotes->length() > 0 ? unspawnNotes->get(unspawnNotes->length() - 1) : nullptr;
    auto head = rt::make<Note>(t, lane, previous);
    head->mustPress = mustPress;
    const double cut = backend::Song::cutSustain(t, entry.sustain, songEnd);
    head->sustainLength = entry.sustain;
    if (cut < entry.sustain) {
      head->sustainLength = cut;
      ++sustainsCut;
    }
    head->gfNote = gfNote;
    head->setChartType(entry.type, backend::chart::noteTypeNamed(entry.type));
    head->scrollFactor.set(0, 0);
    unspawnNotes->push(head);

    const auto pieces = rt::clampToInt(backend::Song::sustainPieces(head->sustainLength, Conductor::stepCrochet));
    for (int32_t k = 0; k < pieces; ++k) {
      previous = unspawnNotes->get(unspawnNotes->length() - 1);
      auto piece = rt::make<Note>(t + Conductor::stepCrochet * k, lane, previous, true);
      piece->mustPress = mustPress;
      piece->gfNote = gfNote;
      piece->set_noteType(head->noteType);
      piece->scrollFactor.set(0, 0);
      unspawnNotes->push(piece);
      objects::joinTrail(head, previous, piece, pixel, downScroll, playbackRate);
      placeSide(piece);
    }
    placeSide(head);
    if (noteTypes->indexOf(head->noteType) < 0) noteTypes->push(head->noteType);
  };
  // Too many notes: the entries' faults are still said, and none is made.
  backend::Song::forEachNote(
      SONG,
      [&](const rt::Value& section, const backend::chart::NoteEntry& entry) {
        if (!tooMany) makeNote(section, entry);
      },
      sayFault);
  if (sustainsCut > 0)
    RT_TRACE("Sustains cut at the song's end (" + rt::Value::exactFloat(songEnd).toText() + " ms): " +
             rt::Value(sustainsCut).toText());
  skins.reset();

  backend::chart::forEachEvent(
      SONG->get("events"), [this](const backend::chart::EventEntry& event) { pushEvent(event); }, sayFault);
  auto& queue = unspawnNotes->mutableItems();
  std::stable_sort(queue.begin(), queue.end(), sortNotesByTime);
  generatedMusic = true;
}

void PlayState::generateStaticArrows(int32_t player) {
  const bool middleScroll = ClientPrefs::data->middleScroll, downScroll = ClientPrefs::data->downScroll;
  const double x0 = middleScroll ? STRUM_X_MIDDLESCROLL : STRUM_X;
  const double y0 = downScroll ? VxG::height - 150 : 50;
  for (int32_t i = 0; i < 4; ++i) {
    double targetAlpha = 1;
    if (player < 1) {
      if (!ClientPrefs::data->opponentStrums) targetAlpha = 0;
      else if (middleScroll) targetAlpha = 0.35;
    }
    auto arrow = rt::make<objects::StrumNote>(x0, y0, i, player);
    arrow->downScroll = downScroll;
    if (!isStoryMode && !skipArrowStartTween) {
      arrow->set_alpha(0);
      auto options = rt::record({{"ease", rt::function(&vexel::tweens::VxEase::circOut)},
                                 {"startDelay", rt::Value::exactFloat(0.5 + 0.2 * i)}});
      vexel::tweens::VxTween::tween(rt::Value(arrow), rt::Value(rt::record({{"alpha", rt::Value::exactFloat(targetAlpha)}})),
                                    1, options);
    } else {
      arrow->set_alpha(targetAlpha);
    }
    if (player == 1) {
      playerStrums->add(arrow);
    } else {
      if (middleScroll) {
        arrow->set_x(arrow->x + 310);
        if (i > 1) arrow->set_x(arrow->x + VxG::width * 0.5 + 25);
      }
      opponentStrums->add(arrow);
    }
    strumLineNotes->add(arrow);
    arrow->postAddedToGroup();
  }
}

void PlayState::makeEvent(const rt::Value& event, int32_t i) {
  // A script's entry: what the chart's walk would pass over is passed over.
  if (const auto taken = backend::chart::readEvent(event, 0, i)) pushEvent(*taken);
}

void PlayState::pushEvent(const backend::chart::EventEntry& event) {
  auto note = rt::record({{"strumTime", rt::Value::exactFloat(event.time + ClientPrefs::data->noteOffset)},
                          {"event", rt::Value(event.name)},
                          {"value1", rt::Value(event.value1)},
                          {"value2", rt::Value(event.value2)}});
  eventNotes->push(note);
  eventPushed(note);
  // The scripts get empty texts for values the chart left out; the queued event keeps them absent.
  auto orEmpty = [](const rt::Value& v) { return v.isNull() ? rt::Value("") : v; };
  const rt::Value args[] = {note->get("event"), orEmpty(note->get("value1")), orEmpty(note->get("value2")),
                            note->get("strumTime")};
  callOnScripts("onEventPushed", args);
}

void PlayState::eventPushed(const rt::Ref<EventNote>& event) {
  eventPushedUnique(event);
  const rt::String name = event->get("event").toText();
  if (eventsPushed && eventsPushed->indexOf(name) >= 0) return;
  stagesFunc([&](backend::BaseStage& stage) { stage.eventPushed(rt::Value(event)); });
  if (eventsPushed) eventsPushed->push(name);
}

void PlayState::eventPushedUnique(const rt::Ref<EventNote>& event) {
  const rt::String name = event->get("event").toText();
  const rt::String value1 = event->get("value1").toText();
  if (name == "Change Character") {
    const rt::String kind = value1.isNull() ? rt::String("") : value1.toLowerCase();
    int32_t type;
    if (kind == "1" || kind == "gf" || kind == "girlfriend") type = 2;
    else if (kind == "0" || kind == "dad" || kind == "opponent") type = 1;
    else {
      type = rt::parseInt(kind.view()).value_or(0);
    }
    addCharacterToList(event->get("value2").toText(), type);
  } else if (name == "Play Sound") {
    backend::Paths::sound(value1);
  }
  stagesFunc([&](backend::BaseStage& stage) { stage.eventPushedUnique(rt::Value(event)); });
}

double PlayState::eventEarlyTrigger(const rt::Ref<EventNote>& event) {
  auto zero = rt::make<rt::DynArray>();
  zero->push(rt::Value(0));
  const rt::Value args[] = {event->get("event"), event->get("value1"), event->get("value2"), event->get("strumTime")};
  const rt::Value answer = callOnScripts("eventEarlyTrigger", args, true, nullptr, zero);
  if (!answer.isNull() && answer != veradid::LuaUtils::Function_Continue) {
    const double early = answer.isNumber() ? answer.toFloat() : rt::parseFloat(answer.toText().view());
    if (!std::isnan(early) && early != 0) return early;
  }
  if (event->get("event").toText() == "Clear Crowd") return 280;
  return 0;
}

}  // namespace states
