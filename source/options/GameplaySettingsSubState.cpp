/*
 * Fills the options page with its rows, each naming the preference it edits, and then lets
 * BaseOptionsMenu build the page from them. Two rows also carry a callback that reads the
 * preference back from ClientPrefs and acts on it, so the new value has to be stored before the
 * callback runs.
 */
#include "source/options/GameplaySettingsSubState.h"

#include "runtime/Function.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/MenuSound.h"
#include "vexel/VxG.h"

namespace options {

RT_REGISTER(GameplaySettingsSubState)
void GameplaySettingsSubState::bind(rt::ClassBuilder<GameplaySettingsSubState>& c) {
  c.method("onChangeAutoPause", &GameplaySettingsSubState::onChangeAutoPause);
  c.method("onChangeHitsoundVolume", &GameplaySettingsSubState::onChangeHitsoundVolume);
  c.constructor<>();
}

void GameplaySettingsSubState::construct() {
  title = "Gameplay Settings";
  rpcTitle = "Gameplay Settings Menu";
  // Returns the added option so that a caller can attach limits or a callback to it.
  auto row = [this](const char* name, const char* description, const char* variable, const char* type) {
    return addOption(rt::make<Option>(name, description, variable, type));
  };

  row("Downscroll", "If checked, notes go Down instead of Up, simple enough.", "downScroll", "bool");
  row("Opponent Notes", "If unchecked, opponent notes get hidden.", "opponentStrums", "bool");
  row("Ghost Tapping",
      "If checked, you won't get misses from pressing keys\nwhile there are no notes able to be hit.", "ghostTapping",
      "bool");
  // The page holds its rows, which hold these: bound weakly.
  row("Auto Pause", "If checked, the game automatically pauses if the screen isn't on focus.", "autoPause", "bool")
      ->onChange = rt::bindWeak(this, &GameplaySettingsSubState::onChangeAutoPause);
  row("Disable Reset Button", "If checked, pressing Reset won't do anything.", "noReset", "bool");

  const rt::Ref<Option> hitsound =
      row("Hitsound Volume", "Funny notes does \"Tick!\" when you hit them.", "hitsoundVolume", "percent");
  hitsound->stepInTenths();
  hitsound->onChange = rt::bindWeak(this, &GameplaySettingsSubState::onChangeHitsoundVolume);

  const rt::Ref<Option> safeFrames =
      row("Safe Frames", "Changes how many frames you have for\nhitting a note earlier or late.", "safeFrames", "float");
  safeFrames->scrollSpeed = 5;
  // From 2 to 10 in steps of 0.1, the row has 80 steps from end to end.
  safeFrames->minValue = 2;
  safeFrames->maxValue = 10;
  safeFrames->changeValue = rt::Value::exactFloat(0.1);

  row("Sustains as One Note",
      "If checked, Hold Notes can't be pressed if you miss,\nand count as a single Hit/Miss.\nUncheck this if you "
      "prefer the old Input System.",
      "unifiedSustains", "bool");

  // Comes last, when the titles and all rows are in place.
  BaseOptionsMenu::construct();
}

// The engine keeps its own copy of this setting, so the changed preference has to be carried over
// to it.
void GameplaySettingsSubState::onChangeAutoPause() { vexel::VxG::autoPause = backend::ClientPrefs::data->autoPause; }

// Takes the volume from the preferences at the moment of the call, so each change is heard at its
// own level.
void GameplaySettingsSubState::onChangeHitsoundVolume() {
  backend::playMenuSound("hitsound", backend::ClientPrefs::data->hitsoundVolume);
}

}  // namespace options
