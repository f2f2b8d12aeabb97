#pragma once
// The base of the dialogue tests: the gameplay test's folder and libraries, a plain state
// drawn on opaque black, the keyboard reset, the mixer on its manual clock, and the sounds, tweens and music of the run
// stopped on the way out. Portrait files are written into the test's mod folder; the
// accept key arrives as real key events through the controls.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/support/AcceptKey.h"
#include "game/support/GameplayTest.h"
#include "game/support/PlayField.h"
#include "platform/gale/AudioDevice.h"
#include "runtime/Json.h"
#include "source/cutscenes/DialogueBoxVorn.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxTween.h"

namespace gametest {

class DialogueTest : public GameplayTest {
 protected:
  std::optional<PlayField> field;

  void SetUp() override {
    GameplayTest::SetUp();
    field.emplace();
    vexel::VxG::keys->reset();
    vexel::VxG::sound->destroy(true);
    // Sounds end only when a test moves the mixer on.
    gale::AudioDevice::setManualForTesting(true);
  }
  void TearDown() override {
    vexel::VxG::keys->reset();
    vexel::tweens::VxTween::globalManager->clear();
    vexel::VxG::sound->destroy(true);
    gale::AudioDevice::setManualForTesting(false);
    field.reset();
    GameplayTest::TearDown();
  }

  // A dialogue file of the lines, each a JSON object's text.
  static rt::Value dialogueOf(const std::string& lines) { return rt::Json::parse("{\"dialogue\": [" + lines + "]}"); }

  // A portrait on the shared stand-in sheet, at that side, in the mod folder.
  static void writePortrait(const std::string& name, const std::string& side, const std::string& extra = "") {
    writeText("mods/images/dialogue/" + name + ".json",
              "{\"image\": \"bf\", \"dialogue_pos\": \"" + side + "\", \"scale\": 1, \"position\": [10, 20]" + extra +
                  ", \"animations\": [{\"anim\": \"talk\", \"loop_name\": \"bf talk\", \"loop_offsets\": [4, 8],"
                  " \"idle_name\": \"bf idle\", \"idle_offsets\": [0, 2]}]}");
  }

  // The box, outside any state, updated once by dt while accept is just pressed.
  static void acceptDuring(const rt::Ref<cutscenes::DialogueBoxVorn>& box, double dt) {
    acceptKey(SDL_KEYDOWN);
    step(17);
    box->update(dt);
    acceptKey(SDL_KEYUP);
    step(17);
  }
  // Sounds the front end has alive.
  static int32_t sounding() { return vexel::VxG::sound->list->countLiving(); }
};

}  // namespace gametest
