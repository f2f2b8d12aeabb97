#include "source/states/PlayState.h"

#include "runtime/StringTools.h"

namespace states {

RT_REGISTER(PlayState)
void PlayState::bind(rt::ClassBuilder<PlayState>& c) {
  c.field("playbackRate", &PlayState::playbackRate);
  c.field("songSpeed", &PlayState::songSpeed);
  c.staticField("STRUM_X", &PlayState::STRUM_X);
  c.staticField("STRUM_X_MIDDLESCROLL", &PlayState::STRUM_X_MIDDLESCROLL);
  c.staticField("daPixelZoom", &PlayState::daPixelZoom);
  c.staticField("SONG", &PlayState::SONG);
  c.staticField("instance", &PlayState::instance);
  c.staticField("stageUI", &PlayState::stageUI);
  c.staticProperty("isPixelStage", &PlayState::get_isPixelStage);
  c.staticMethod("get_isPixelStage", &PlayState::get_isPixelStage);
  c.staticField("isStoryMode", &PlayState::isStoryMode);
  c.staticField("storyDifficulty", &PlayState::storyDifficulty);
  c.staticField("storyWeek", &PlayState::storyWeek);
  c.constructor<>();
}

int32_t PlayState::STRUM_X = 42;
int32_t PlayState::STRUM_X_MIDDLESCROLL = -278;
double PlayState::daPixelZoom = 6;
rt::Ref<rt::Record> PlayState::SONG;
rt::Ref<PlayState> PlayState::instance;
rt::String PlayState::stageUI = "normal";
bool PlayState::isStoryMode = false;
int32_t PlayState::storyDifficulty = 1;
int32_t PlayState::storyWeek = 0;

bool PlayState::get_isPixelStage() { return stageUI == "pixel" || rt::endsWith(stageUI, "-pixel"); }

}  // namespace states
