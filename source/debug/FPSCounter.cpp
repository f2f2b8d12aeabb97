#include "source/debug/FPSCounter.h"

namespace debug {

RT_REGISTER(FPSCounter)
void FPSCounter::bind(rt::ClassBuilder<FPSCounter>& c) {
  c.field("currentFPS", &FPSCounter::currentFPS);
  c.field("times", &FPSCounter::times);
  c.field("deltaTimeout", &FPSCounter::deltaTimeout);
  c.constructor<double, double, int32_t>({{"x", 10}, {"y", 10}, {"color", 0x000000}});
}

void FPSCounter::construct(double x, double y, int32_t color) {
  deltaTimeout = 0;
  this->x = x;
  this->y = y;
  currentFPS = 0;
  // A display-only overlay: it never takes a selection. Mouse events off and sizing
  // to the text wait for the text field to have those settings.
  selectable = false;
  defaultTextFormat = rt::make<prism::TextFormat>("_sans", 14, color);
  multiline = true;
  text = "FPS: ";
  times = rt::make<rt::Array<double>>();
}

}  // namespace debug
