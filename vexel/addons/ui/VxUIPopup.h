#pragma once
// The modal message box: a UI sub-state opened over a screen that dims it and shows a
// title, a body and one to three buttons from the toolkit's built-in layout (or another).
// A press of one of its buttons is reported to the screen below as "click_popup" with the
// button's number, and closes the popup. It is also a widget, whose widget properties are
// stored only.
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "vexel/addons/ui/VxUISubState.h"
#include "vexel/addons/ui/interfaces/IVxUIWidget.h"

namespace vexel::addons::ui {

class VxUIPopup : public VxUISubState, public interfaces::IVxUIWidget {
  RT_CLASS(VxUIPopup, VxUISubState, "vexel.addons.ui.VxUIPopup")
 public:
  using Ref = rt::Ref<VxUIPopup>;
  using LabelList = rt::Ref<rt::Array<rt::String>>;

  static constexpr const char* CLICK_EVENT = "click_popup";
  static constexpr const char* DEFAULT_LAYOUT = "vexel/vexel-ui/xml/default_popup";

  rt::String name;
  bool broadcastToVxUI = true;
  bool immovable = false;
  double angle = 0;
  int32_t facing = 0;
  bool moves = false;
  math::VxPoint offset, origin, scale;
  math::VxPoint velocity, maxVelocity, acceleration, drag;
  math::VxPoint scrollFactor;
  double x = 0, y = 0;
  ParamList params;
  double alpha = 1;
  double _width = 0, _height = 0;
  // {title, body, button_labels}, consumed by create.
  rt::Ref<rt::Record> _quickSetupParams;

  void construct(int32_t bgColor = 0);

  // Call before the popup opens; "<yes>", "<no>" and "<cancel>" stand for the local word.
  void quickSetup(rt::String title, rt::String body, LabelList buttonLabels);
  void create() override;
  void getEvent(rt::String id, rt::Value sender, rt::Value data, ParamList params = nullptr) override;
  rt::String myGetTextFallback(rt::String flag, rt::String context, bool safe);
  rt::Ref<VxState> castParent();
  void _doQuickSetup();
  void _doQuickSetupButtons();

  // ---- IVxBasic, forwarded to the sub-state ----
  int32_t get_ID() const override { return ID; }
  bool get_active() const override { return active; }
  bool get_visible() const override { return visible; }
  bool get_alive() const override { return alive; }
  bool get_exists() const override { return exists; }
  bool set_active(bool value) override { return VxUISubState::set_active(value); }
  bool set_visible(bool value) override { return VxUISubState::set_visible(value); }
  bool set_alive(bool value) override { return VxUISubState::set_alive(value); }
  bool set_exists(bool value) override { return VxUISubState::set_exists(value); }
  void draw() override { VxUISubState::draw(); }
  void update(double elapsed) override { VxUISubState::update(elapsed); }
  void destroy() override { VxUISubState::destroy(); }
  void kill() override { VxUISubState::kill(); }
  void revive() override { VxUISubState::revive(); }
  rt::String toString() const override { return VxUISubState::toString(); }

  // ---- the widget's stored properties ----
  double get_x() const override { return x; }
  double get_y() const override { return y; }
  double set_x(double value) override { return x = value; }
  double set_y(double value) override { return y = value; }
  double get_width() override { return _width; }
  double set_width(double value) override { return _width = value; }
  double get_height() override { return _height; }
  double set_height(double value) override { return _height = value; }
  double get_alpha() const override { return alpha; }
  double set_alpha(double value) override { return alpha = value; }
  double get_angle() const override { return angle; }
  double set_angle(double value) override { return angle = value; }
  int32_t get_facing() const override { return facing; }
  int32_t set_facing(int32_t value) override { return facing = value; }
  bool get_moves() const override { return moves; }
  bool set_moves(bool value) override { return moves = value; }
  bool get_immovable() const override { return immovable; }
  bool set_immovable(bool value) override { return immovable = value; }
  math::VxPoint get_offset() const override { return offset; }
  math::VxPoint get_origin() const override { return origin; }
  math::VxPoint get_scale() const override { return scale; }
  math::VxPoint get_velocity() const override { return velocity; }
  math::VxPoint get_maxVelocity() const override { return maxVelocity; }
  math::VxPoint get_acceleration() const override { return acceleration; }
  math::VxPoint get_drag() const override { return drag; }
  math::VxPoint get_scrollFactor() const override { return scrollFactor; }
  math::VxPoint set_offset(math::VxPoint value) { return offset = value; }
  math::VxPoint set_origin(math::VxPoint value) { return origin = value; }
  math::VxPoint set_scale(math::VxPoint value) { return scale = value; }
  math::VxPoint set_scrollFactor(math::VxPoint value) { return scrollFactor = value; }
  void reset(double atX, double atY) override { setPosition(atX, atY); }
  void setPosition(double atX = 0, double atY = 0) override {
    set_x(atX);
    set_y(atY);
  }
  rt::String get_name() const override { return name; }
  rt::String set_name(rt::String value) override { return name = value; }
  bool get_broadcastToVxUI() const override { return broadcastToVxUI; }
  bool set_broadcastToVxUI(bool value) override { return broadcastToVxUI = value; }
};

}  // namespace vexel::addons::ui
