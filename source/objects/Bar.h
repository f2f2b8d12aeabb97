#pragma once
// A horizontal gauge: a frame image over two full-size rectangles, each clipped to its
// share of the frame's inner area at the percentage a polled value function gives
// within its bounds. Only the clip rectangles change when the value does.
#include <cstdint>

#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/util/VxPassFault.h"

namespace objects {

class Bar : public vexel::group::VxTypedSpriteGroup {
  RT_CLASS(Bar, vexel::group::VxTypedSpriteGroup, "objects.Bar")
 public:
  vexel::VxSprite::Ref leftBar;
  vexel::VxSprite::Ref rightBar;
  vexel::VxSprite::Ref bg;
  rt::Value valueFunction;
  double percent = 0;
  rt::Ref<rt::Record> bounds;
  bool leftToRight = true;
  double barCenter = 0;
  int32_t barWidth = 1;
  int32_t barHeight = 1;
  vexel::math::VxPoint barOffset;
  bool enabled = true;
  vexel::util::VxMadeAt madeAt;  // where a script made the bar, for the line when its value fails

  void construct(double x, double y, const rt::String& image = "healthBar", const rt::Value& valueFunction = {},
                 double boundMin = 0, double boundMax = 1);

  void update(double elapsed) override;
  // The percent of the value function's value, clamped to the bounds. A function that fails
  // there, where no script is on the stack to take its error, stops the bar's polling
  // (`enabled` false: the percent stays), said in one line.
  void updatePercent();
  void setBounds(double min, double max);
  void setColors(const rt::Value& left = {}, const rt::Value& right = {});
  void updateBar();
  void regenerateClips();
  double set_percent(double value);
  bool set_leftToRight(bool value);
  int32_t set_barWidth(int32_t value);
  int32_t set_barHeight(int32_t value);

 private:
  void clipTo(const vexel::VxSprite::Ref& part, double x, double y, double width, double height);
};

}  // namespace objects
