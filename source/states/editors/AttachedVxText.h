#pragma once
// A text that sticks to another sprite: each frame, after its own update, it moves to the
// tracked sprite's position plus an offset and takes its angle and opacity. The chart
// editor labels its notes and events with these; the text does not own what it tracks.
#include "runtime/Reflect.h"
#include "vexel/text/VxText.h"

namespace states::editors {

class AttachedVxText : public vexel::text::VxText {
  RT_CLASS(AttachedVxText, vexel::text::VxText, "states.editors.AttachedVxText")
 public:
  rt::Ref<vexel::VxSprite> sprTracker;
  double xAdd = 0;
  double yAdd = 0;

  void construct(double x = 0, double y = 0, double fieldWidth = 0, rt::String text = nullptr, int32_t size = 8,
                 bool embeddedFont = true);
  void update(double elapsed) override;
};

}  // namespace states::editors
