#pragma once
// A widget button as containers and the layout loader drive it, whatever its label type:
// its looks per state (label colours, which are absent or an Int, and label visibility),
// toggling, the pointer's state over it, its skin loaders and a look forced by event name.
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "vexel/math/VxPoint.h"

namespace vexel {
class VxSprite;
}

namespace vexel::addons::ui::interfaces {

class IVxUIButton {
  RT_INTERFACE(IVxUIButton, "vexel.addons.ui.interfaces.IVxUIButton")
 public:
  using AssetList = rt::Ref<rt::DynArray>;
  using IntArray = rt::Ref<rt::Array<int32_t>>;
  using SliceList = rt::Ref<rt::Array<IntArray>>;

  // The label colours and visibilities, by look: 0 up, 1 over, 2 down, 3 to 5 the same
  // while toggled.
  enum Look : int32_t { UP = 0, OVER = 1, DOWN = 2, UP_TOGGLED = 3, OVER_TOGGLED = 4, DOWN_TOGGLED = 5 };

  virtual ~IVxUIButton() = default;
  virtual rt::Value get_lookColor(int32_t look) const = 0;
  virtual rt::Value set_lookColor(int32_t look, rt::Value color) = 0;
  virtual bool get_lookVisible(int32_t look) const = 0;
  virtual bool set_lookVisible(int32_t look, bool visible) = 0;

  virtual double get_resize_ratio() const = 0;
  virtual double set_resize_ratio(double ratio) = 0;
  virtual math::VxPoint get_resize_point() const = 0;
  virtual math::VxPoint set_resize_point(math::VxPoint point) = 0;
  virtual bool get_has_toggle() const = 0;
  virtual bool set_has_toggle(bool value) = 0;
  virtual bool get_toggled() const = 0;
  virtual bool set_toggled(bool value) = 0;
  virtual rt::Ref<VxSprite> get_toggleLabelSprite() const = 0;
  virtual bool get_autoResizeLabel() const = 0;
  virtual bool set_autoResizeLabel(bool value) = 0;
  virtual int32_t get_status() const = 0;
  virtual int32_t set_status(int32_t value) = 0;
  virtual bool get_justMousedOver() const = 0;
  virtual bool get_mouseIsOver() const = 0;
  virtual bool get_mouseIsOut() const = 0;
  virtual bool get_justMousedOut() const = 0;

  virtual void autoCenterLabel() = 0;
  virtual void loadGraphicSlice9(AssetList assets = nullptr, int32_t width = 80, int32_t height = 20,
                                 SliceList slice9 = nullptr, int32_t tile = 0, double resizeRatio = -1,
                                 bool isToggle = false, int32_t srcW = 0, int32_t srcH = 0,
                                 IntArray frameIndices = nullptr) = 0;
  virtual void loadGraphicsMultiple(AssetList assets, rt::String key = "") = 0;
  virtual void loadGraphicsUpOverDown(rt::Value asset, bool forToggle = false, rt::String key = nullptr) = 0;
  virtual void forceStateHandler(rt::String event) = 0;

  static IVxUIButton* of(rt::Object* object) { return dynamic_cast<IVxUIButton*>(object); }
};

}  // namespace vexel::addons::ui::interfaces
