#pragma once
// The test play over the chart editor. For now the least of it: the instrumental plays
// from the editor's song position at its playback rate under a dimmed screen that counts
// the chart's notes still ahead (their types named as the play state names them), and
// Escape, the back action or the song's end closes it, handing back to the editor.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatSubstate.h"
#include "vexel/text/VxText.h"

namespace states::editors {

class EditorPlayState : public backend::MusicBeatSubstate {
  RT_CLASS(EditorPlayState, backend::MusicBeatSubstate, "states.editors.EditorPlayState")
 public:
  double playbackRate = 1;
  double startPos = 0;
  // The notes from the start position on, each [time, lane, sustain, type name].
  rt::Ref<rt::DynArray> unspawnNotes;
  rt::Ref<vexel::text::VxText> dataTxt;
  bool ending = false;

  void construct(double playbackRate = 1);
  void create() override;
  void update(double elapsed) override;
  void generateSong();
  void endSong();
};

}  // namespace states::editors
