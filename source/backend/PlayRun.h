#pragma once
// What one play run shares with the parts below the play screen: the chart being played,
// the story run, the stage's look and the lanes' place. The play screen owns these and
// binds them under its own names (PlayState.SONG, PlayState.isStoryMode, ...), so scripts
// see them there; notes, strums, stages and week lists read them here.
#include <cstdint>

#include "runtime/Record.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace backend {

class MusicBeatState;

struct PlayRun {
  static rt::Ref<rt::Record> SONG;
  static bool isStoryMode;
  static int32_t storyWeek;
  static int32_t storyDifficulty;
  static bool seenCutscene;
  static rt::String stageUI;
  static double daPixelZoom;
  static int32_t STRUM_X;
  static int32_t STRUM_X_MIDDLESCROLL;

  // Whether the stage's look is a pixel one ("pixel" or a name ending in "-pixel").
  static bool isPixelStage();

  // The play screen sits above: it registers these at start-up. Until then there is no
  // play screen and no state is one.
  static rt::Ref<MusicBeatState> (*screen)();  // the play screen running, or null
  static bool (*isScreen)(const rt::Value& state);
};

}  // namespace backend
