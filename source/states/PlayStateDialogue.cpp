// The play state handing control elsewhere: the dialogue box opened over the HUD before
// or after the song (its line and skip events, the continuation once it is over), a
// video, which this build cannot play, and the two editors the debug keys open.
#include "runtime/Function.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Dyn.h"
#include "source/states/EditorScreens.h"
#include "source/states/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/system/debug/log/LogStyle.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace states {

void PlayState::startAndEnd() {
  if (endingSong) endSong();
  else startCountdown();
}

void PlayState::startDialogue(const rt::Value& dialogueFile, const rt::String& song) {
  if (vornDialogue) return;
  if (backend::dyn::length(backend::dyn::get(dialogueFile, "dialogue")) == 0) {
    vexel::VxG::log->advanced(rt::Value("Your dialogue file is badly formatted!"),
                              vexel::system::debug::log::LogStyle::WARNING, false);
    startAndEnd();
    return;
  }
  inCutscene = true;
  vornDialogue = rt::make<cutscenes::DialogueBoxVorn>(dialogueFile, song);
  vornDialogue->scrollFactor.set(0, 0);
  // What follows is chosen now: the song ending when the box opened, or the countdown.
  const bool thenEnd = endingSong;
  rt::WeakRef<PlayState> weak(rt::Ref<PlayState>(this));
  vornDialogue->finishThing = rt::closure([weak, thenEnd](rt::Args) {
    if (rt::Ref<PlayState> game = weak.lock()) {
      game->vornDialogue = nullptr;
      if (thenEnd) game->endSong();
      else game->startCountdown();
    }
    return rt::Value();
  });
  vornDialogue->nextDialogueThing = rt::bindWeak(this, &PlayState::startNextDialogue);
  vornDialogue->skipDialogueThing = rt::bindWeak(this, &PlayState::skipDialogue);
  auto hud = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
  hud->push(camHUD);
  vornDialogue->set_cameras(hud);
  add(vornDialogue);
}

void PlayState::startNextDialogue() {
  ++dialogueCount;
  const rt::Value args[] = {rt::Value(dialogueCount)};
  callOnScripts("onNextDialogue", args);
}

void PlayState::skipDialogue() {
  const rt::Value args[] = {rt::Value(dialogueCount)};
  callOnScripts("onSkipDialogue", args);
}

void PlayState::startVideo(const rt::String&) {
  vexel::VxG::log->advanced(rt::Value("Platform not supported!"), vexel::system::debug::log::LogStyle::WARNING, false);
  startAndEnd();
}

namespace {

// What both editor exits do first: the play freezes for good and its music stops.
void leavePlay(PlayState& game) {
  if (vexel::VxG::camera) vexel::VxG::camera->set_followLerp(0);
  game.persistentUpdate = false;
  game.paused = true;
  if (vexel::VxG::sound->music) vexel::VxG::sound->music->stop();
}

}  // namespace

void PlayState::openChartEditor() {
  leavePlay(*this);
  chartingMode = true;
  backend::DiscordClient::changePresence("Chart Editor", nullptr, nullptr, true);
  backend::DiscordClient::resetClientID();
  MusicBeatState::switchState(EditorScreens::chart());
}

void PlayState::openCharacterEditor() {
  leavePlay(*this);
  backend::DiscordClient::resetClientID();
  MusicBeatState::switchState(EditorScreens::character(SONG ? SONG->get("player2").toText() : rt::String()));
}

}  // namespace states
