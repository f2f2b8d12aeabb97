// The player's note keys: key events and polled gamepad buttons become presses and
// releases of the four lanes; a press hits the lane's best note, held keys carry
// sustains.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/prism/KeyboardEvent.h"
#include "runtime/ExactCast.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "source/states/HitRules.h"
#include "source/states/PlayState.h"
#include "source/veradid/LuaUtils.h"
#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace states {

using backend::Conductor;
using objects::Note;
using veradid::LuaUtils;

namespace {

constexpr int32_t kPressed = 1, kJustPressed = 2;  // the key managers' statuses

int32_t eventKeyCode(const rt::Value& event) {
  auto keyboard = event.as<prism::KeyboardEvent>();
  if (!keyboard) rt::throwNullObject();
  return keyboard->keyCode;
}

bool anyTrue(const std::vector<bool>& list) { return std::find(list.begin(), list.end(), true) != list.end(); }

}  // namespace

void PlayState::onKeyPress(const rt::Value& event) {
  const int32_t key = eventKeyCode(event);
  if (paused) noteKeyWhilePaused(key, true);
  const int32_t lane = getKeyFromEvent(keysArray, key);
  if (!get_controls()->controllerMode && vexel::VxG::keys && vexel::VxG::keys->checkStatus(key, kJustPressed))
    keyPressed(lane);
}

void PlayState::onKeyRelease(const rt::Value& event) {
  const int32_t key = eventKeyCode(event);
  if (paused) noteKeyWhilePaused(key, false);
  const int32_t lane = getKeyFromEvent(keysArray, key);
  if (!get_controls()->controllerMode && lane >= 0) keyReleased(lane);
}

void PlayState::keyPressed(int32_t key) {
  const int32_t lanes = playerStrums ? playerStrums->members->length() : 0;
  if (cpuControlled || paused || inCutscene || key < 0 || key >= lanes || !generatedMusic || endingSong ||
      (radoruriv && radoruriv->stunned))
    return;
  const rt::Value laneArg[] = {rt::Value(key)};
  if (callOnScripts("onKeyPressPre", laneArg) == LuaUtils::Function_Stop) return;

  const double lastTime = Conductor::songPosition;
  if (Conductor::songPosition >= 0) Conductor::songPosition = hitRules::musicPlayingPosition(Conductor::songPosition);

  std::vector<rt::Ref<Note>> candidates;
  if (notes)
    for (const auto& member : *notes->members) {
      auto* note = rt::castExactFirst<Note>(member.get());
      if (note && !laneBlocked(note->noteData) && hitRules::awaitsPlayer(*note) && !note->isSustainNote &&
          note->noteData == key)
        candidates.push_back(rt::Ref<Note>(note));
    }

  if (const hitRules::Press press = hitRules::choosePress(candidates); press.hit) {
    // A stacked copy of the same note goes without a miss.
    if (press.copy) invalidateNote(press.copy);
    goodNoteHit(press.hit);
  } else if (!backend::ClientPrefs::data->ghostTapping) {
    callOnScripts("onGhostTap", laneArg);
    noteMissPress(key);
  }

  if (keysPressed->indexOf(key) < 0) keysPressed->push(key);
  Conductor::songPosition = lastTime;

  auto strum = laneStrum(playerStrums, key);
  if (!laneBlocked(key) && strum && strum->animation->get_name() != "confirm") {
    strum->playAnim("pressed");
    strum->resetAnim = 0;
  }
  callOnScripts("onKeyPress", laneArg);
}

void PlayState::keyReleased(int32_t key) {
  const int32_t lanes = playerStrums ? playerStrums->members->length() : 0;
  if (cpuControlled || !startedCountdown || paused || key < 0 || key >= lanes) return;
  const rt::Value laneArg[] = {rt::Value(key)};
  if (callOnScripts("onKeyReleasePre", laneArg) == LuaUtils::Function_Stop) return;
  if (auto strum = laneStrum(playerStrums, key)) {
    strum->playAnim("static");
    strum->resetAnim = 0;
  }
  callOnScripts("onKeyRelease", laneArg);
}

namespace {

// The keyboard's key codes of a lane's bind name.
rt::Ref<backend::BindList> keyCodesOf(const rt::String& bind) {
  const auto& binds = backend::Controls::instance ? backend::Controls::instance->keyboardBinds : nullptr;
  return binds ? binds->get(bind) : nullptr;
}

bool keyDown(int32_t code) { return vexel::VxG::keys && vexel::VxG::keys->checkStatus(code, kPressed); }

}  // namespace

void PlayState::rememberKeysDownAtPause() {
  keysDownAtPause_.clear();
  padLanesHeldAtPause_.clear();
  if (!keysArray) return;
  backend::Controls& controls = *get_controls();
  for (int32_t lane = 0; lane < keysArray->length(); ++lane) {
    if (const auto codes = keyCodesOf(keysArray->get(lane)))
      for (int32_t code : *codes)
        if (keyDown(code)) keysDownAtPause_.push_back({lane, code, false});
    if (controls.controllerMode && controls.pressed(keysArray->get(lane))) padLanesHeldAtPause_.push_back(lane);
  }
}

void PlayState::noteKeyWhilePaused(int32_t code, bool down) {
  for (KeyDownAtPause& key : keysDownAtPause_)
    if (key.code == code) key.letGo = !down;
}

bool PlayState::laneKeyDown(int32_t lane) const {
  const auto codes = keysArray && lane < keysArray->length() ? keyCodesOf(keysArray->get(lane)) : nullptr;
  return codes && std::any_of(codes->items().begin(), codes->items().end(), keyDown);
}

void PlayState::resumeKeysDownAtPause() {
  const std::vector<KeyDownAtPause> remembered = std::move(keysDownAtPause_);
  keysDownAtPause_.clear();
  const std::vector<int32_t> padLanes = std::move(padLanesHeldAtPause_);
  padLanesHeldAtPause_.clear();
  std::vector<int32_t> releasedLanes;
  for (int32_t lane : padLanes)
    if (keysArray && lane < keysArray->length() && !get_controls()->pressed(keysArray->get(lane))) {
      releasedLanes.push_back(lane);
      keyReleased(lane);
    }
  if (!vexel::VxG::keys) return;
  for (const KeyDownAtPause& key : remembered) {
    if (key.letGo) continue;
    rt::Ref<vexel::input::VxInput> input = vexel::VxG::keys->getKey(key.code);
    if (input && !input->get_pressed()) input->current = input->last = kPressed;
  }
  for (const KeyDownAtPause& key : remembered) {
    const bool released = std::find(releasedLanes.begin(), releasedLanes.end(), key.lane) != releasedLanes.end();
    if (released || laneKeyDown(key.lane)) continue;
    releasedLanes.push_back(key.lane);
    keyReleased(key.lane);
  }
}

void PlayState::keysCheck() {
  backend::Controls& controls = *get_controls();
  std::vector<bool> holdArray, pressArray, releaseArray;
  if (keysArray)
    for (const rt::String& bind : *keysArray) {
      holdArray.push_back(controls.pressed(bind));
      // The keyboard answers by its events; only a gamepad is polled for presses.
      if (controls.controllerMode) {
        pressArray.push_back(controls.justPressed(bind));
        releaseArray.push_back(controls.justReleased(bind));
      }
    }
  const auto held = [&](int32_t lane) { return lane >= 0 && lane < static_cast<int32_t>(holdArray.size()) && holdArray[lane]; };

  if (controls.controllerMode && anyTrue(pressArray)) {
    for (size_t i = 0; i < pressArray.size(); ++i)
      if (pressArray[i] && !laneBlocked(static_cast<int32_t>(i))) keyPressed(static_cast<int32_t>(i));
  }

  if (startedCountdown && !inCutscene && !(radoruriv && radoruriv->stunned) && generatedMusic) {
    // With no lane held no piece can be, and the walk only reads.
    if (notes && notes->length > 0 && anyTrue(holdArray)) {
      // Every member, as a press walks them: a piece a script killed but left in the group
      // is still held.
      // The walk in one body, as the frame's pass over notes: its step to the next slot
      // would otherwise be a call for every note.
      auto pass = [this, &held]() __attribute__((flatten)) {
        notes->forEachDo([this, &held](const rt::Ref<vexel::VxBasic>& member) {
          // The walk holds the member; its head is looked up only for a piece that could be held.
          Note* note = rt::castExactFirst<Note>(member.get());
          if (!note || !note->isSustainNote || !held(note->noteData)) return;
          if (laneBlocked(note->noteData) || !hitRules::awaitsPlayer(*note)) return;
          if (unifiedSustains) {
            const auto parent = note->parent.lock();
            if (!parent || !parent->wasGoodHit) return;
          }
          goodNoteHit(rt::Ref<Note>(note));
        });
      };
      pass();
    }
    if (!anyTrue(holdArray) || endingSong) {
      playerDance();
    } else {
      // Made once: the frame loop asks every frame a key is held, and the check only reads it.
      static const rt::Ref<backend::TextList> oversinging = [] {
        auto list = rt::make<backend::TextList>();
        list->push("oversinging");
        return list;
      }();
      checkForAchievement(oversinging);
    }
  }

  const bool anyBlocked = strumsBlocked && strumsBlocked->indexOf(true) >= 0;
  if ((controls.controllerMode || anyBlocked) && anyTrue(releaseArray)) {
    for (size_t i = 0; i < releaseArray.size(); ++i)
      if (releaseArray[i] || laneBlocked(static_cast<int32_t>(i))) keyReleased(static_cast<int32_t>(i));
  }
}

}  // namespace states
