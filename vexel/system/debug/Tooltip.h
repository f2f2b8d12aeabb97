#pragma once
// The debugger's tooltips: small dark boxes of light text. Tooltip keeps every one made
// through it and the container they are put in; a TooltipOverlay shows next to the
// pointer while the pointer is over its owner, or, without an owner, where its user puts
// it. An overlay sizes itself to its text (or to a set size), comes to the top of its
// container when shown and keeps itself inside the stage.
#include <cstdint>

#include "platform/prism/Bitmap.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/TextField.h"
#include "platform/prism/geom/Point.h"
#include "runtime/Array.h"

namespace vexel::system::debug {

class TooltipOverlay : public prism::Sprite {
  RT_CLASS(TooltipOverlay, prism::Sprite, "vexel.system.debug.TooltipOverlay")
 public:
  static constexpr int32_t BG_COLOR = static_cast<int32_t>(0xFF3A3A3Au);
  static constexpr double TEXT_ALPHA = 0.8;
  static constexpr int32_t MARGIN_X = 10;
  static constexpr double MARGIN_Y = 10.0;

  int32_t _width = 0;
  int32_t _height = 0;
  rt::Ref<prism::Bitmap> _background;
  rt::Ref<prism::Bitmap> _shadow;  // a 2-pixel black line under the box
  rt::Ref<prism::TextField> textField;
  rt::Ref<prism::Sprite> owner;
  // The box size wanted; 0 (or less) on an axis fits the text there.
  rt::Ref<prism::Point> maxSize;

  void construct(rt::Ref<prism::Sprite> owner, rt::String text, double width = 0, double height = 0);

  void destroy();
  void resize(double width, double height);
  void reposition(double x, double y);
  void setVisible(bool value);
  void setText(rt::String text);
  void toggleVisible();
  void putOnTop();
  void update() {}
  void updateSize();
  void ensureOnScreen();
  void handleMouseEvents(rt::Value event);
};

class Tooltip : public rt::Object {
  RT_CLASS(Tooltip, rt::Object, "vexel.system.debug.Tooltip")
 public:
  static rt::Ref<rt::Array<rt::Ref<TooltipOverlay>>> _tooltips;
  static rt::Ref<prism::Sprite> _container;

  static void init(rt::Ref<prism::Sprite> container) { _container = container; }
  // A hidden tooltip for the element (null: one its user shows by hand), put on top of
  // the container given to init.
  static rt::Ref<TooltipOverlay> add(rt::Ref<prism::Sprite> element, rt::String text);
  // Destroys the first tooltip of the element; false when it has none.
  static bool remove(rt::Ref<prism::Sprite> element);
};

}  // namespace vexel::system::debug
