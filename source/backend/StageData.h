#pragma once
// Stage files: where a song is played (character and camera positions, zoom, interface
// style, the girlfriend switch and the stage's asset folder), the built-in song-to-stage
// table, and the asset folder of a chart's stage for the next switch to play. Static.
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace backend {

class StageData : public rt::Object {
  RT_CLASS(StageData, rt::Object, "backend.StageData")
 public:
  // Asset folder of the next switch to play; taken and cleared by the loading step.
  static rt::String forceNextDirectory;

  // A new record of the default stage.
  static rt::Ref<rt::Record> dummy();
  // "stages/" + name + ".json", mod folders first, else the shared assets; null when
  // there is none. A text the reader refuses, or one that holds no record, counts as no
  // file (one diagnostic line).
  static rt::Ref<rt::Record> getStageFile(const rt::String& stage);
  static rt::String vanillaSongStage(const rt::String& songName);
  static void loadDirectory(const rt::Value& song);
};

}  // namespace backend
