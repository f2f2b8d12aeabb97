#pragma once
// A horizontal slider bound to a numeric field of any object by the field's name: a track,
// a draggable handle and labels for the field's name, its value and the two ends.
// Dragging writes the value the handle stands for into the field and calls the callback
// with the handle's place along the track (0 to 1); every frame the field is read back,
// the handle moved to match and the value shown. Its widget form, VxUISlider, also
// reports each change as "change_slider".
#include "runtime/Reflect.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/math/VxRect.h"
#include "vexel/text/VxText.h"
#include "vexel/addons/ui/VxUIWidgetBase.h"

namespace vexel::addons::ui {

class VxSlider : public group::VxTypedSpriteGroup {
  RT_CLASS(VxSlider, group::VxTypedSpriteGroup, "vexel.addons.ui.VxSlider")
 public:
  using Ref = rt::Ref<VxSlider>;

  VxSprite::Ref body;
  VxSprite::Ref handle;
  text::VxText::Ref minLabel;
  text::VxText::Ref maxLabel;
  text::VxText::Ref nameLabel;
  text::VxText::Ref valueLabel;
  double value = 0;
  double minValue = 0;
  double maxValue = 10;
  int32_t decimals = 0;
  rt::String clickSound;
  rt::String hoverSound;
  double hoverAlpha = 0.5;
  rt::Value callback;  // (relative position) -> nothing
  bool setVariable = true;
  rt::String varString;  // through set_varString
  math::VxRect::Ref _bounds;
  int32_t _width = 100;
  int32_t _height = 15;
  int32_t _thickness = 3;
  int32_t _color = static_cast<int32_t>(0xFF000000u);
  int32_t _handleColor = static_cast<int32_t>(0xFF828282u);
  rt::Value _object;
  double _lastPos = 0;
  bool _justClicked = false;
  bool _justHovered = false;

  void construct(rt::Value object, rt::String varString, double x = 0, double y = 0, double minValue = 0,
                 double maxValue = 10, int32_t width = 100, int32_t height = 15, int32_t thickness = 3,
                 int32_t color = static_cast<int32_t>(0xFF000000u),
                 int32_t handleColor = static_cast<int32_t>(0xFF828282u));

  void destroy() override;
  void update(double elapsed) override;
  double set_x(double value) override;
  double set_y(double value) override;

  // Binds the field by name; a name whose read fails leaves the slider unbound.
  rt::String set_varString(rt::String name);
  // x of the handle for the current value, kept on the track.
  double get_expectedPos();
  // The handle's place along the track: 0 at the left end, at most 1. A slider whose
  // track leaves the handle no room, or whose ends are equal, keeps it at 0.
  double get_relativePos();
  void updateBounds();
  // Writes the field and calls back when the handle moved since the last time.
  void updateValue();
  bool mouseInRect(math::VxRect::Ref rect);
  void setTexts(rt::String name, bool showValue = true, rt::String min = nullptr, rt::String max = nullptr,
                int32_t size = 8);
  void createSlider();

 protected:
  // The value the handle's place stands for, for a change report.
  double valueAtHandle() { return minValue + (maxValue - minValue) * get_relativePos(); }
  // After a change the handle made (the field written, the callback called).
  virtual void afterChange() {}

 private:
  bool degenerate() const;
  rt::Reflect::MemberHandle _field;  // varString on the object's class, resolved at binding
};

class VxUISlider : public VxUIWidgetBase<VxSlider> {
  RT_CLASS(VxUISlider, VxSlider, "vexel.addons.ui.VxUISlider")
 public:
  using Ref = rt::Ref<VxUISlider>;

  static constexpr const char* CHANGE_EVENT = "change_slider";

  rt::String name;
  bool broadcastToVxUI = true;

  void construct(rt::Value object, rt::String varString, double x = 0, double y = 0, double minValue = 0,
                 double maxValue = 10, int32_t width = 100, int32_t height = 15, int32_t thickness = 3,
                 int32_t color = static_cast<int32_t>(0xFF000000u),
                 int32_t handleColor = static_cast<int32_t>(0xFF828282u));

  rt::String get_name() const override { return name; }
  rt::String set_name(rt::String value) override { return name = value; }
  bool get_broadcastToVxUI() const override { return broadcastToVxUI; }
  bool set_broadcastToVxUI(bool value) override { return broadcastToVxUI = value; }

 protected:
  void afterChange() override;
};

}  // namespace vexel::addons::ui
