#pragma once
// The achievements list: every defined achievement but the hidden locked ones as icons,
// four to a row in the registry's order, with the selected one's name, description and
// progress in a panel at the bottom; reset asks before it clears one.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/MusicBeatSubstate.h"
#include "source/objects/Alphabet.h"
#include "source/objects/Bar.h"
#include "vexel/VxObject.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxTween.h"

namespace states {

class AchievementsMenuState : public backend::MusicBeatState {
  RT_CLASS(AchievementsMenuState, backend::MusicBeatState, "states.AchievementsMenuState")
 public:
  int32_t curSelected = 0;
  // One record per listed achievement: maxProgress, ID, mod, curProgress, decProgress,
  // displayName, name (the key), unlocked, description.
  rt::Ref<rt::Array<rt::Ref<rt::Record>>> options;
  rt::Ref<vexel::group::VxTypedSpriteGroup> grpOptions;
  rt::Ref<vexel::text::VxText> nameText;
  rt::Ref<vexel::text::VxText> descText;
  rt::Ref<vexel::text::VxText> progressTxt;
  rt::Ref<objects::Bar> progressBar;
  rt::Ref<vexel::VxObject> camFollow;
  int32_t MAX_PER_ROW = 4;
  bool goingBack = false;
  rt::Ref<vexel::tweens::VxTween> barTween;

  void construct();
  void create() override;
  void update(double elapsed) override;
  rt::Ref<rt::Record> makeAchievement(const rt::String& achievement, const rt::Ref<rt::Record>& data, bool unlocked,
                                      const rt::String& mod = nullptr);
  static int32_t sortByID(const rt::Value& a, const rt::Value& b);
  void _changeSelection();

  // The progress bar tweened to the percent, redrawn on every step.
  void tweenBar(double percent);
  // The icon of entry n (its picture, or the locked one) placed in the grid.
  void addIcon(const rt::Ref<rt::Record>& option);
};

// Asks whether to reset the achievements list's selected entry: "Yes" takes it out of
// the unlocked list, clears its progress and saves at once.
class ResetAchievementSubstate : public backend::MusicBeatSubstate {
  RT_CLASS(ResetAchievementSubstate, backend::MusicBeatSubstate, "states.ResetAchievementSubstate")
 public:
  bool onYes = false;
  rt::Ref<objects::Alphabet> yesText;
  rt::Ref<objects::Alphabet> noText;

  void construct();
  void update(double elapsed) override;
  void updateOptions();

 private:
  void reset(AchievementsMenuState& menu);
};

}  // namespace states
