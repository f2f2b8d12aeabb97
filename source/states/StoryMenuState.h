#pragma once
// The week menu: the story weeks as title images under the chosen week's backdrop,
// characters and track list, with its stored score and a difficulty between two arrows;
// accept plays the week as a story playlist. The weeks the player completed, which the
// end of a story run marks and saves, decide which weeks are locked.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/WeekData.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxGroup.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxTween.h"

namespace states {

class StoryMenuState : public backend::MusicBeatState {
  RT_CLASS(StoryMenuState, backend::MusicBeatState, "states.StoryMenuState")
 public:
  using Completed = rt::StringMap<bool>;
  using Text = vexel::text::VxText;
  using Group = vexel::group::VxTypedGroup;

  rt::Ref<Text> scoreText;
  int32_t curDifficulty = 1;
  rt::Ref<Text> txtWeekTitle;
  rt::Ref<vexel::VxSprite> bgSprite;
  rt::Ref<Text> txtTracklist;
  rt::Ref<Group> grpWeekText;
  rt::Ref<Group> grpWeekCharacters;
  rt::Ref<Group> grpLocks;
  rt::Ref<Group> difficultySelectors;
  rt::Ref<vexel::VxSprite> sprDifficulty;
  rt::Ref<vexel::VxSprite> leftArrow;
  rt::Ref<vexel::VxSprite> rightArrow;
  rt::Ref<rt::Array<rt::Ref<backend::WeekData>>> loadedWeeks;
  bool movedBack = false;
  bool selectedWeek = false;
  bool stopspamming = false;
  rt::Ref<vexel::tweens::VxTween> tweenDifficulty;
  int32_t lerpScore = 0;
  int32_t intendedScore = 0;

  // Position of the chosen week among the shown ones.
  static int32_t curWeek;
  static rt::String lastDifficultyName;
  static rt::Ref<Completed> weekCompleted;

  void construct(rt::Ref<vexel::addons::transition::TransitionData> transIn = nullptr,
                 rt::Ref<vexel::addons::transition::TransitionData> transOut = nullptr);
  void create() override;
  void update(double elapsed) override;
  void closeSubState() override;

  void changeWeek(int32_t change = 0);
  void changeDifficulty(int32_t change = 0);
  void selectWeek();
  void updateText();

  // Takes the map kept in the default save under "weekCompleted", when it holds one.
  static void loadCompletedWeeks();
  // A loaded week that does not start unlocked waits for the week it names as before it;
  // a week without that name, or one not loaded, is open.
  static bool isWeekLocked(const rt::String& name);
  bool weekIsLocked(const rt::String& name) const { return isWeekLocked(name); }

  // The chosen week's position in the whole week list (hidden weeks counted), which the
  // play state and the score reset take; -1 without a shown week.
  int32_t chosenWeekIndex() const;

 private:
  rt::Ref<backend::WeekData> chosenWeek() const;
  void buildWeekRows();
  void buildDifficultySelector();
  void browse();
};

}  // namespace states
