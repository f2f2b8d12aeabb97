#include "source/states/StoryMenuState.h"

#include "source/backend/SavedMap.h"
#include "source/backend/WeekData.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

namespace states {

RT_REGISTER(StoryMenuState)
void StoryMenuState::bind(rt::ClassBuilder<StoryMenuState>& c) {
  c.staticField("weekCompleted", &StoryMenuState::weekCompleted);
  c.method("weekIsLocked", &StoryMenuState::weekIsLocked, {"name"});
  c.constructor<>();
}

rt::Ref<StoryMenuState::Completed> StoryMenuState::weekCompleted = rt::make<StoryMenuState::Completed>();

void StoryMenuState::loadCompletedWeeks() {
  if (vexel::VxG::save) backend::restoreSavedMap(vexel::VxG::save->data, "weekCompleted", weekCompleted);
}

bool StoryMenuState::isWeekLocked(const rt::String& name) {
  rt::Ref<backend::WeekData> week = backend::WeekData::weeksLoaded->get(name);
  if (!week || week->startUnlocked || week->weekBefore.isNull() || week->weekBefore.length() == 0) return false;
  return !weekCompleted->get(week->weekBefore);
}

}  // namespace states
