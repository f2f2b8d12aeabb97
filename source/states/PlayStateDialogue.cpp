// The play state's dialogue: the box opened over the HUD before or after the song, its
// line and skip events for the scripts, and the continuation once it is over.
#include "runtime/Function.h"
#include "source/backend/Dyn.h"
#include "source/states/PlayState.h"
#include "vexel/VxG.h"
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

}  // namespace states
