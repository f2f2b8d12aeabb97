#pragma once
// The widget toolkit's button, base of every clickable widget: the engine button with a
// widget's name, parameters and events (each handler reports through VxUI::event), a
// toggle mode with looks of its own and an optional second label, per-look label colours
// and visibilities, a centred label placed on whole pixels, a pointer-over input, and a
// skin built from images (stretched by nine slices, stacked into one strip, shared
// through the graphic cache) that resizing rebuilds.
//
// The label's sprite type T is VxSprite or VxText; the two instances are the ones that
// exist, each a class of its own by name.
#include <cstdint>

#include "platform/prism/BitmapData.h"
#include "runtime/Array.h"
#include "vexel/addons/ui/VxUIClickableBase.h"
#include "vexel/addons/ui/interfaces/ICursorPointable.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/IVxUIButton.h"
#include "vexel/input/VxInput.h"
#include "vexel/math/VxPoint.h"

namespace vexel::addons::ui {

template <class T>
class VxUITypedButton : public VxUIClickableBase<VxUIResizableBase<vexel::ui::VxTypedButton<T>>>,
                        public interfaces::IVxUIButton,
                        public interfaces::IHasParams,
                        public interfaces::ICursorPointable {
  using Parent = VxUIClickableBase<VxUIResizableBase<vexel::ui::VxTypedButton<T>>>;

 public:
  using Super = vexel::ui::VxTypedButton<T>;
  using Ref = rt::Ref<VxUITypedButton>;
  using LabelRef = rt::Ref<T>;
  using BitmapRef = rt::Ref<prism::BitmapData>;
  using StringArray = rt::Ref<rt::Array<rt::String>>;
  static const char* const className;
  static const rt::ClassInfo& staticClass();
  const rt::ClassInfo* getClass() const override { return &staticClass(); }
  static void bind(rt::ClassBuilder<VxUITypedButton>& c);

  static constexpr const char* CLICK_EVENT = "click_button";
  static constexpr const char* OVER_EVENT = "over_button";
  static constexpr const char* DOWN_EVENT = "down_button";
  static constexpr const char* OUT_EVENT = "out_button";

  rt::String name;
  double resize_ratio = -1;
  int32_t resize_ratio_axis = 1;
  math::VxPoint resize_point;  // owned; fractions of the size kept in place by doResize
  int32_t tile = 0;
  bool has_toggle = false;
  bool toggled = false;
  bool broadcastToVxUI = true;
  rt::Ref<input::VxInput> inputOver;
  // Label colours (absent, or an Int) and visibilities per look.
  rt::Value up_color, over_color, down_color, up_toggle_color, over_toggle_color, down_toggle_color;
  bool up_visible = true, over_visible = true, down_visible = true;
  bool up_toggle_visible = true, over_toggle_visible = true, down_toggle_visible = true;
  LabelRef toggle_label;  // shown instead of the label while toggled; the caller's
  bool round_labels = true;
  interfaces::ParamList params;
  bool autoResizeLabel = false;
  bool _autoCleanup = true;
  StringArray _assetsToCleanup;
  bool _no_graphic = false;
  int32_t _src_w = 0;
  int32_t _src_h = 0;
  IntArray _frame_indeces;
  SliceList _slice9_arrays;
  AssetList _slice9_assets;
  math::VxPoint _centerLabelOffset;

  void construct(double x = 0, double y = 0, rt::Value onClick = rt::Value());

  // ---- overrides of the engine button ----
  void destroy() override;
  void update(double elapsed) override;
  void draw() override;
  bool set_visible(bool value) override;
  double set_x(double value) override;
  double set_y(double value) override;
  void graphicLoaded() override;
  void updateStatusAnimation() override;
  void onUpHandler() override;
  void onDownHandler() override;
  void onOverHandler() override;
  void onOutHandler() override;

  // ---- added operations ----
  virtual void copyStyle(Ref cb);
  void resize(double width, double height) override;
  void autoCenterLabel() override;

  bool set_toggled(bool value) override;
  LabelRef set_toggle_label(LabelRef value);
  interfaces::ParamList set_params(interfaces::ParamList p) override { return params = p; }
  interfaces::ParamList get_params() const override { return params; }
  bool get_justMousedOver() const override { return inputOver && inputOver->get_justPressed(); }
  bool get_mouseIsOver() const override { return inputOver && inputOver->get_pressed(); }
  bool get_mouseIsOut() const override { return !inputOver || inputOver->get_released(); }
  bool get_justMousedOut() const override { return inputOver && inputOver->get_justReleased(); }
  void forceStateHandler(rt::String event) override;
  void setAllLabelOffsets(double x, double y);
  void setCenterLabelOffset(double x, double y);
  // A pooled copy the caller owns.
  math::VxPoint getCenterLabelOffset();
  void doResize(double width, double height, bool redraw = true);
  // The label shown for the current toggle state (the other one is hidden); null without one.
  LabelRef fetchAndShowCorrectLabel();

  // ---- skins ----
  BitmapRef getBmp(rt::Value asset);
  void loadGraphicSlice9(AssetList assets = nullptr, int32_t width = 80, int32_t height = 20, SliceList slice9 = nullptr,
                         int32_t tile = 0, double resizeRatio = -1, bool isToggle = false, int32_t srcW = 0,
                         int32_t srcH = 0, IntArray frameIndices = nullptr) override;
  void loadGraphicsUpOverDown(rt::Value asset, bool forToggle = false, rt::String key = nullptr) override;
  void loadGraphicsMultiple(AssetList assets, rt::String key = "") override;
  BitmapRef grabButtonFrame(BitmapRef allFrames, int32_t buttonState, bool hasToggle = false, int32_t srcW = 0,
                            int32_t srcH = 0, rt::String key = nullptr);
  BitmapRef assembleButtonFrames(BitmapRef up, BitmapRef over, BitmapRef down);
  BitmapRef combineToggleBitmaps(BitmapRef normal, BitmapRef toggle);
  void copyGraphic(Ref cb);
  void addToCleanup(rt::String key);
  void cleanup();

  // ---- the widget and button interfaces ----
  rt::String get_name() const override { return name; }
  rt::String set_name(rt::String value) override { return name = value; }
  bool get_broadcastToVxUI() const override { return broadcastToVxUI; }
  bool set_broadcastToVxUI(bool value) override { return broadcastToVxUI = value; }
  rt::Value get_lookColor(int32_t look) const override;
  rt::Value set_lookColor(int32_t look, rt::Value color) override;
  bool get_lookVisible(int32_t look) const override;
  bool set_lookVisible(int32_t look, bool visible) override;
  double get_resize_ratio() const override { return resize_ratio; }
  double set_resize_ratio(double ratio) override { return resize_ratio = ratio; }
  math::VxPoint get_resize_point() const override { return resize_point; }
  math::VxPoint set_resize_point(math::VxPoint point) override;
  bool get_has_toggle() const override { return has_toggle; }
  bool set_has_toggle(bool value) override { return has_toggle = value; }
  bool get_toggled() const override { return toggled; }
  rt::Ref<VxSprite> get_toggleLabelSprite() const override { return toggle_label; }
  bool get_autoResizeLabel() const override { return autoResizeLabel; }
  bool set_autoResizeLabel(bool value) override { return autoResizeLabel = value; }
  int32_t get_status() const override { return this->status; }
  int32_t set_status(int32_t value) override { return Super::set_status(value); }

 protected:
  Ref self() { return Ref(this); }
  // Colour and visibility of one look (toggled looks are 3 to 5) onto the shown label.
  void applyLook(int32_t look);
  void report(const char* event);
  // The label at the button's position plus its offsets, on whole pixels when asked.
  double labelCoordinate(double position, double centre, double offset) const;
  void placeLabel(const LabelRef& shown);
  rt::Value& lookColor(int32_t look);
  bool& lookVisible(int32_t look);
};

template <>
const char* const VxUITypedButton<VxSprite>::className;
template <>
const char* const VxUITypedButton<text::VxText>::className;
extern template class VxUITypedButton<VxSprite>;
extern template class VxUITypedButton<text::VxText>;

}  // namespace vexel::addons::ui
