/*
 * Shows the frame rate and memory use as an on-screen text. __enterFrame() keeps the timestamps of
 * the last second in times, takes their number as the rate and calls updateText, which by default
 * writes and colours the text.
 */
#include "source/debug/FPSCounter.h"

#include <algorithm>
#include <string>

#include "platform/gale/System.h"
#include "platform/prism/System.h"
#include "runtime/Function.h"
#include "vexel/VxG.h"
#include "vexel/util/VxStringUtil.h"

namespace debug {

rt::Ref<FPSCounter> FPSCounter::shown;

RT_REGISTER(FPSCounter)
void FPSCounter::bind(rt::ClassBuilder<FPSCounter>& c) {
  c.field("currentFPS", &FPSCounter::currentFPS);
  c.readOnly("memoryMegas", &FPSCounter::get_memoryMegas);
  c.field("times", &FPSCounter::times);
  c.field("deltaTimeout", &FPSCounter::deltaTimeout);
  c.field("updateText", &FPSCounter::updateText);
  c.method("__enterFrame", &FPSCounter::__enterFrame, {"deltaTime"});
  c.method("get_memoryMegas", &FPSCounter::get_memoryMegas);
  c.constructor<double, double, int32_t>({{"x", 10}, {"y", 10}, {"color", 0x000000}});
}

void FPSCounter::construct(double x, double y, int32_t color) {
  deltaTimeout = 0;
  this->x = x;
  this->y = y;
  currentFPS = 0;
  // A display-only overlay: no selection, and the kit gives text fields no mouse events.
  selectable = false;
  // This colour lasts until defaultUpdateText() first runs and applies red or white.
  defaultTextFormat = rt::make<prism::TextFormat>("_sans", 14, color);
  autoSize = prism::TextFieldAutoSize::LEFT;
  multiline = true;
  text = "FPS: ";
  times = rt::make<rt::Array<double>>();
  // The object stores this function itself, so a strong binding would keep it alive through its
  // own field.
  updateText = rt::bindWeak(this, &FPSCounter::defaultUpdateText);
}

void FPSCounter::__enterFrame(int32_t deltaTime) {
  // After more than 1000 ms have added up, one call is skipped without a timestamp: with 16 ms
  // frames, 63 calls reach 1008 and the 64th returns here.
  if (deltaTimeout > 1000) {
    deltaTimeout = 0;
    return;
  }
  const double now = std::max(0, gale::System::getTimer());
  // Pushing first guarantees that the loop below stops, at the latest at this entry.
  times->push(now);
  while (times->get(0) < now - 1000) times->shift();
  currentFPS = std::min(times->length(), vexel::VxG::updateFramerate);
  rt::call(updateText, {});
  deltaTimeout += deltaTime;
}

void FPSCounter::defaultUpdateText() {
  std::string shown = "FPS: " + std::to_string(currentFPS) + "\nMemory: ";
  shown += vexel::util::VxStringUtil::formatBytes(get_memoryMegas()).view();
  // The same figures keep the text they showed: nearly every frame shows what the last did.
  if (text.isNull() || text.view() != shown) text = rt::String(std::move(shown));
  // At a draw rate of 60, 29 is red and 30 is white.
  const uint32_t color = currentFPS < vexel::VxG::drawFramerate * 0.5 ? 0xFF0000 : 0xFFFFFF;
  if (!colourFormat_) colourFormat_ = rt::make<prism::TextFormat>();
  colourFormat_->color = rt::Value(static_cast<int32_t>(color));
  setTextFormat(colourFormat_);
}

double FPSCounter::get_memoryMegas() { return static_cast<double>(prism::System::totalMemory()); }

}  // namespace debug
