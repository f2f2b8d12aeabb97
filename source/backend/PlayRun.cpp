/*
 * Holds the starting values of the state shared during a play run; the two default functions at
 * the end can be called before a play screen registers its own.
 */
#include "source/backend/PlayRun.h"

#include "source/backend/MusicBeatState.h"

namespace backend {

rt::Ref<rt::Record> PlayRun::SONG;
bool PlayRun::isStoryMode = false;
int32_t PlayRun::storyWeek = 0;
int32_t PlayRun::storyDifficulty = 1;
bool PlayRun::seenCutscene = false;
rt::String PlayRun::stageUI = "normal";
double PlayRun::daPixelZoom = 6;
int32_t PlayRun::STRUM_X = 42;
int32_t PlayRun::STRUM_X_MIDDLESCROLL = -278;

bool PlayRun::isPixelStage() {
  const std::string_view ui = stageUI.view();  // a null stage look throws
  // The dash counts: "my-pixel" is a pixel look, "mypixel" is not.
  return ui == "pixel" || ui.ends_with("-pixel");
}

rt::Ref<MusicBeatState> (*PlayRun::screen)() = [] { return rt::Ref<MusicBeatState>(); };
bool (*PlayRun::isScreen)(const rt::Value&) = [](const rt::Value&) { return false; };

}  // namespace backend
