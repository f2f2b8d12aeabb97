#include "vxanimate/filters/BevelFilter.h"

#include <cmath>

namespace vxanimate::filters {

RT_REGISTER(BevelFilter)
void BevelFilter::bind(rt::ClassBuilder<BevelFilter>& c) {
  using B = BevelFilter;
  c.field("__distance", &B::__distance);
  c.field("__angle", &B::__angle);
  c.field("__highlightColor", &B::__highlightColor);
  c.field("__highlightAlpha", &B::__highlightAlpha);
  c.field("__shadowColor", &B::__shadowColor);
  c.field("__shadowAlpha", &B::__shadowAlpha);
  c.field("__blurX", &B::__blurX);
  c.field("__blurY", &B::__blurY);
  c.field("__strength", &B::__strength);
  c.field("__quality", &B::__quality);
  c.field("__type", &B::__type);
  c.field("__knockout", &B::__knockout);
  c.field("__offsetX", &B::__offsetX);
  c.field("__offsetY", &B::__offsetY);
  c.field("__horizontalPasses", &B::__horizontalPasses);
  c.field("__verticalPasses", &B::__verticalPasses);
  c.readOnly("distance", &B::get_distance);
  c.readOnly("angle", &B::get_angle);
  c.readOnly("highlightColor", &B::get_highlightColor);
  c.readOnly("highlightAlpha", &B::get_highlightAlpha);
  c.readOnly("shadowColor", &B::get_shadowColor);
  c.readOnly("shadowAlpha", &B::get_shadowAlpha);
  c.readOnly("blurX", &B::get_blurX);
  c.readOnly("blurY", &B::get_blurY);
  c.readOnly("strength", &B::get_strength);
  c.readOnly("quality", &B::get_quality);
  c.readOnly("type", &B::get_type);
  c.readOnly("knockout", &B::get_knockout);
  c.method("__updateSize", &B::__updateSize);
  c.method("__calculateNumShaderPasses", &B::__calculateNumShaderPasses);
  c.constructor<double, double, int32_t, double, int32_t, double, double, double, double, int32_t, rt::String, bool>(
      {{"distance", 4}, {"angle", 45}, {"highlightColor", 0xFFFFFF}, {"highlightAlpha", 1}, {"shadowColor", 0},
       {"shadowAlpha", 1}, {"blurX", 4}, {"blurY", 4}, {"strength", 1}, {"quality", 1}, {"type", "inner"},
       {"knockout", false}});
}

void BevelFilter::construct(double distance, double angle, int32_t highlightColor, double highlightAlpha,
                            int32_t shadowColor, double shadowAlpha, double blurX, double blurY, double strength,
                            int32_t quality, rt::String type, bool knockout) {
  __offsetX = 0;
  __offsetY = 0;
  __distance = distance;
  __angle = angle;
  __highlightColor = highlightColor;
  __highlightAlpha = highlightAlpha;
  __shadowColor = shadowColor;
  __shadowAlpha = shadowAlpha;
  __blurX = blurX;
  __blurY = blurY;
  __strength = strength;
  __quality = quality;
  __type = type.isNull() ? rt::String("inner") : type;
  __knockout = knockout;
  __updateSize();
  __needSecondBitmapData = true;
  __preserveObject = true;
  __renderDirty = true;
}

void BevelFilter::__updateSize() {
  constexpr double pi = 3.141592653589793;
  bool inner = !__type.isNull() && __type == "inner";
  __offsetX = std::trunc(std::cos(__angle * pi / 180) * __distance);
  __offsetY = std::trunc(std::sin(__angle * pi / 180) * __distance);
  if (inner) {
    __topExtension = __bottomExtension = __leftExtension = __rightExtension = 0;
  } else {
    __topExtension = __bottomExtension = static_cast<int32_t>(std::ceil(std::fabs(__offsetY) + __blurY));
    __leftExtension = __rightExtension = static_cast<int32_t>(std::ceil(std::fabs(__offsetX) + __blurX));
  }
  __calculateNumShaderPasses();
}

void BevelFilter::__calculateNumShaderPasses() {
  int32_t h = __blurX <= 0 ? 0 : static_cast<int32_t>(std::floor(__quality * 0.25 * __blurX + 0.5)) + 1;
  int32_t v = __blurY <= 0 ? 0 : static_cast<int32_t>(std::floor(__blurY * (__quality * 0.25) + 0.5)) + 1;
  __horizontalPasses = h;
  __verticalPasses = v;
  __numShaderPasses = h + v + 1;
}

}  // namespace vxanimate::filters
