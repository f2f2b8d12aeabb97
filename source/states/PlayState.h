#pragma once
// The play state. For now the least of it: the statics and fields that describe the
// song being played, which the song model and the gameplay objects read.
#include <cstdint>

#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace states {

class PlayState : public rt::Object {
  RT_CLASS(PlayState, rt::Object, "states.PlayState")
 public:
  // Left edge of the receptor rows without and with middle scroll.
  static int32_t STRUM_X;
  static int32_t STRUM_X_MIDDLESCROLL;
  static double daPixelZoom;
  // The chart record of the current song; null before one is loaded.
  static rt::Ref<rt::Record> SONG;
  static rt::Ref<PlayState> instance;
  // The current stage's interface style.
  static rt::String stageUI;
  static bool isStoryMode;
  static int32_t storyDifficulty;
  static int32_t storyWeek;

  double playbackRate = 1;
  double songSpeed = 1;

  // The interface style is "pixel" or a name ending in "-pixel".
  static bool get_isPixelStage();
};

}  // namespace states
