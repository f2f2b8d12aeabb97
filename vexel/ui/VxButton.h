#pragma once
// Clickable sprites: the typed button, which follows the mouse and the touches through
// four statuses, shows the status frames of its graphic, fires up (the click), down, over
// and out events and carries a label sprite; and the text button, whose label is a
// centred caption.
#include <cstdint>
#include <limits>

#include "runtime/Array.h"
#include "vexel/VxSprite.h"
#include "vexel/input/VxInput.h"
#include "vexel/input/VxPointer.h"
#include "vexel/sound/VxSound.h"
#include "vexel/sound/VxSoundGroup.h"
#include "vexel/text/VxText.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel::graphics::atlas { class VxAtlas; }

namespace vexel::ui {

// The values of a button's status.
struct VxButtonStatus {
  static constexpr int32_t NORMAL = 0;
  static constexpr int32_t HIGHLIGHT = 1;
  static constexpr int32_t PRESSED = 2;
  static constexpr int32_t DISABLED = 3;
};

// One of a button's four events: a callback, then a sound played from its start.
class VxButtonEvent : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxButtonEvent, rt::Object, "vexel.ui._VxButton.VxButtonEvent")
 public:
  rt::Value callback;
  rt::Ref<sound::VxSound> sound;  // owned

  void construct(rt::Value callback = rt::Value(), rt::Ref<sound::VxSound> sound = nullptr);
  void fire();
  void destroy() override;
};

// The label's sprite type T is VxSprite or a subclass; the two instances below are the
// ones that exist, each a class of its own by name.
template <class T>
class VxTypedButton : public VxSprite, public input::IVxInput {
 public:
  using Super = VxSprite;
  static const char* const className;
  static const ::rt::ClassInfo& staticClass();
  const ::rt::ClassInfo* getClass() const override { return &staticClass(); }
  static void bind(::rt::ClassBuilder<VxTypedButton>& c);

  static constexpr const char* DEFAULT_GRAPHIC = "vexel/images/ui/button.png";

  rt::Ref<T> label;
  rt::Ref<rt::Array<math::VxPoint>> labelOffsets;
  rt::Ref<rt::Array<double>> labelAlphas;
  rt::Ref<rt::Array<rt::String>> statusAnimations;
  bool allowSwiping = true;
  rt::Ref<rt::Array<int32_t>> mouseButtons;
  double maxInputMovement = std::numeric_limits<double>::infinity();
  int32_t status = VxButtonStatus::NORMAL;
  rt::Ref<VxButtonEvent> onUp;
  rt::Ref<VxButtonEvent> onDown;
  rt::Ref<VxButtonEvent> onOver;
  rt::Ref<VxButtonEvent> onOut;
  rt::Ref<VxSprite> _spriteLabel;  // always the label, seen as a plain sprite
  rt::Ref<input::VxInput> input;
  rt::Ref<rt::Object> currentInput;  // the mouse button or touch that pressed; borrowed
  int32_t lastStatus = -1;
  rt::Value _upListener;  // the stage's "mouseUp" listener, kept to remove it

  void construct(double x = 0, double y = 0, rt::Value onClick = rt::Value());

  // ---- overrides of the sprite ----
  void destroy() override;
  void update(double elapsed) override;
  void draw() override;
  double set_x(double value) override;
  double set_y(double value) override;
  void graphicLoaded() override;
  double set_alpha(double value) override;

  // ---- added operations, overridden by the widget toolkit's button ----
  virtual void loadDefaultGraphic();
  virtual void updateStatusAnimation();
  virtual void updateButton();
  virtual void onUpHandler();
  virtual void onDownHandler();
  virtual void onOverHandler();
  virtual void onOutHandler();

  rt::Ref<T> set_label(rt::Ref<T> value);
  int32_t set_status(int32_t value);
  void setupAnimation(rt::String animationName, int32_t frameIndex);
  bool stampOnAtlas(rt::Ref<graphics::atlas::VxAtlas> atlas);
  bool checkMouseOverlap();
  bool checkTouchOverlap();
  bool checkInput(rt::Ref<input::VxPointer> pointer, rt::Ref<rt::Object> input, math::VxPoint justPressedPosition,
                  rt::Ref<VxCamera> camera);
  void updateStatus(rt::Ref<rt::Object> input);
  void updateLabelPosition();
  void updateLabelAlpha();
  void onUpEventListener(rt::Value event);

  // ---- the button's own input state ----
  bool get_justReleased() const override { return input && input->get_justReleased(); }
  bool get_released() const override { return input && input->get_released(); }
  bool get_pressed() const override { return input && input->get_pressed(); }
  bool get_justPressed() const override { return input && input->get_justPressed(); }

 private:
  rt::Value self() { return rt::Value(rt::Ref<VxTypedButton>(this)); }
};

template <>
const char* const VxTypedButton<VxSprite>::className;
template <>
const char* const VxTypedButton<text::VxText>::className;
extern template class VxTypedButton<VxSprite>;
extern template class VxTypedButton<text::VxText>;

using VxSpriteButton = VxTypedButton<VxSprite>;

// The ready-made text button, whose label is a centred caption in dark grey.
class VxButton : public VxTypedButton<text::VxText> {
  RT_CLASS(VxButton, VxTypedButton<text::VxText>, "vexel.ui.VxButton")
 public:
  // The status values by name, for scripts; the engine's own code reads VxButtonStatus.
  static inline int32_t NORMAL = VxButtonStatus::NORMAL;
  static inline int32_t HIGHLIGHT = VxButtonStatus::HIGHLIGHT;
  static inline int32_t PRESSED = VxButtonStatus::PRESSED;
  static inline int32_t DISABLED = VxButtonStatus::DISABLED;

  // No text makes no label; an empty text makes one.
  void construct(double x = 0, double y = 0, rt::String text = rt::String(), rt::Value onClick = rt::Value());

  void resetHelpers() override;
  void initLabel(rt::String text);
  rt::String get_text();
  rt::String set_text(rt::String text);
};

}  // namespace vexel::ui
