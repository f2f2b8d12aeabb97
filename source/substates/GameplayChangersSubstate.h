#pragma once
// The overlay that sets the gameplay modifiers before a song: one row per key of the
// preferences' gameplay settings, each change written there at once; closing it saves
// the preferences.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatSubstate.h"
#include "source/substates/GameplayOption.h"
#include "source/substates/RowRules.h"
#include "vexel/group/VxGroup.h"

namespace substates {

class GameplayChangersSubstate : public backend::MusicBeatSubstate {
  RT_CLASS(GameplayChangersSubstate, backend::MusicBeatSubstate, "substates.GameplayChangersSubstate")
 public:
  // Frames after opening in which accept, left, right and reset are ignored, so the key
  // that opened the menu changes no row.
  static constexpr int32_t kIgnoredFrames = rowrules::kIgnoredUpdates;

  rt::Ref<GameplayOption> curOption;
  int32_t curSelected = 0;
  rt::Ref<rt::Array<rt::Ref<GameplayOption>>> optionsArray;
  rt::Ref<vexel::group::VxTypedGroup> grpOptions;
  rt::Ref<vexel::group::VxTypedGroup> checkboxGroup;
  rt::Ref<vexel::group::VxTypedGroup> grpTexts;
  int32_t nextAccept = kIgnoredFrames;
  double holdTime = 0;
  double holdValue = 0;

  void construct();
  void update(double elapsed) override;

  void getOptions();
  void changeSelection(int32_t change = 0);
  void updateTextFrom(rt::Ref<GameplayOption> option);
  void reloadCheckboxes();
  void clearHold();
  rt::Ref<GameplayOption> getOptionByName(const rt::String& name) const;

 private:
  void addRow(int32_t index, const rt::Ref<GameplayOption>& option);
  // `left`: left is held (the way of a number's step); `leftPressed`: left went down in
  // this frame (the way of a choice's step).
  void stepOnce(const rt::Ref<GameplayOption>& row, bool left, bool leftPressed);
  void holdStep(const rt::Ref<GameplayOption>& row, double elapsed, bool left);
  void resetAll();
  // The scroll speed's limit and its "X" follow the scroll type: a constant speed is the
  // notes' own, a multiplicative one a factor on the chart's.
  void followScrollType(bool constant);
};

}  // namespace substates
