#pragma once
// What every debugger element shares: its text fields in one fixed style (the debugger
// font, one line, not selectable, sized to the text) and the hook every icon passes
// through before it is shown.
#include <cstdint>

#include "platform/prism/BitmapData.h"
#include "platform/prism/TextField.h"
#include "runtime/Reflect.h"

namespace vexel::system::debug {

class DebuggerUtil : public rt::Object {
  RT_CLASS(DebuggerUtil, rt::Object, "vexel.system.debug.DebuggerUtil")
 public:
  static constexpr int32_t WHITE = static_cast<int32_t>(0xFFFFFFFFu);

  static rt::Ref<prism::TextField> createTextField(double x = 0, double y = 0, int32_t color = WHITE,
                                                   int32_t size = 12);
  // The colour's alpha byte becomes the field's alpha; its other bytes the text colour.
  static rt::Ref<prism::TextField> initTextField(rt::Ref<prism::TextField> field, double x = 0, double y = 0,
                                                 int32_t color = WHITE, int32_t size = 12);
  // Gives the bitmap back as it is.
  static rt::Ref<prism::BitmapData> fixSize(rt::Ref<prism::BitmapData> bitmap) { return bitmap; }
};

}  // namespace vexel::system::debug
