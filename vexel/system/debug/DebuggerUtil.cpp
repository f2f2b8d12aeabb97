/*
 * Styles text fields for the debugger. createTextField makes a new field and passes it through
 * initTextField, which changes the field it is given and returns that same one, so a caller can
 * also style a field it made itself.
 */
#include "vexel/system/debug/DebuggerUtil.h"

#include "runtime/Error.h"
#include "vexel/system/VxAssets.h"

namespace vexel::system::debug {

RT_REGISTER(DebuggerUtil)
void DebuggerUtil::bind(rt::ClassBuilder<DebuggerUtil>& c) {
  c.staticMethod("createTextField", &DebuggerUtil::createTextField, {{"X", 0}, {"Y", 0}, {"Color", WHITE}, {"Size", 12}});
  c.staticMethod("initTextField", &DebuggerUtil::initTextField,
                 {"f", {"X", 0}, {"Y", 0}, {"Color", WHITE}, {"Size", 12}});
  c.staticMethod("fixSize", &DebuggerUtil::fixSize, {"bitmapData"});
}

rt::Ref<prism::TextField> DebuggerUtil::createTextField(double x, double y, int32_t color, int32_t size) {
  return initTextField(rt::make<prism::TextField>(), x, y, color, size);
}

rt::Ref<prism::TextField> DebuggerUtil::initTextField(rt::Ref<prism::TextField> field, double x, double y,
                                                      int32_t color, int32_t size) {
  if (!field) rt::throwNullObject();
  field->x = x;
  field->y = y;
  field->multiline = false;
  field->wordWrap = false;
  field->embedFonts = true;
  field->selectable = false;
  // Unsigned, so that the shift below brings in zeros; a signed colour with its top bit set would
  // give a negative alpha. 0x80FFFFFF gives 128 / 255, about 0.5, and white text.
  const uint32_t argb = static_cast<uint32_t>(color);
  field->defaultTextFormat =
      rt::make<prism::TextFormat>(VxAssets::FONT_DEBUGGER, rt::Value(size), rt::Value(int32_t(argb & 0xFFFFFFu)));
  field->alpha = double(argb >> 24) / 255.0;
  field->autoSize = prism::TextFieldAutoSize::LEFT;
  return field;
}

}  // namespace vexel::system::debug
