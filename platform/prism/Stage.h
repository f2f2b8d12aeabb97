#pragma once
// The root of a window's display list.
//
// The stage turns the window's native happenings into events: "enterFrame" once per
// frame at the frame rate, "activate" and "deactivate" on focus changes, "resize"
// when the drawable size changes, and the keyboard and mouse events of KeyboardEvent.h
// and MouseEvent.h. Keyboard events target the stage itself; mouse events target the
// object under the pointer (hitTarget), through which they reach the stage, and a change
// of that object raises "mouseOut" on the old one and "mouseOver" on the new one, both
// bubbling. While a listener for "uncaughtError" exists on
// uncaughtErrorEvents(), an error escaping any of those listeners is caught and
// raised there as an UncaughtErrorEvent; without one it propagates out of the loop.
//
// Pointer events and the debugger's panels.
//
// - The stage sends each mouse event to the object under the pointer (`prism::hitTarget`:
//   the topmost shown bitmap, text field or drawing inside every clip rectangle, then its
//   nearest sprite or text field with `mouseEnabled`), so it flows down through capture,
//   to the target and back up, and the stage's own listeners see it too. A change of
//   that object raises "mouseOut" and "mouseOver", both bubbling. A drawing is hit by its
//   bounds, measured in place from quads held back as runs (never written out for it) and
//   kept until the drawing changes, which keeps a hit over the cameras' canvases cheap.
// - "enterFrame" goes to every display object that listens, on the display list or not,
//   after the stage's own; the kit keeps them weakly, so listening keeps nothing alive.
// - The debugger's panels (`vexel/system/debug/`) are display-kit sprites outside the
//   engine's object tree, under a `VxDebugger` root: windows start listening to the stage
//   at their first "enterFrame" on it, and the interaction window's owner calls its
//   `update` once per engine update. Every listener they put on the stage, on the engine's
//   signals or on themselves is a quiet weak binding (`rt::bindWeakQuiet`): a panel dropped
//   without its `destroy` is freed and its listeners do nothing. A weak binding whose
//   object is gone equals no other binding, so a new object at the same address is never
//   taken for it.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "platform/gale/Input.h"
#include "platform/gale/Window.h"
#include "platform/prism/DisplayObject.h"

namespace prism {

namespace gl {
class Renderer;
}
namespace cpu {
class Renderer;
}
class BitmapData;
class Context3D;
class MouseEvent;

enum class StageScaleMode : uint8_t { ShowAll, ExactFit, NoBorder, NoScale };
enum class StageAlign : uint8_t { None, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };

class Stage : public DisplayObjectContainer {
 public:
  explicit Stage(rt::Ref<gale::Window> window);
  ~Stage() override;

  rt::Ref<Stage> stage() const override { return rt::Ref<Stage>(const_cast<Stage*>(this)); }
  const rt::Ref<gale::Window>& window() const { return window_; }

  // The window's drawable size in pixels.
  int32_t stageWidth() const { return width_; }
  int32_t stageHeight() const { return height_; }

  double frameRate() const { return window_->frameRate(); }
  void setFrameRate(double fps) { window_->setFrameRate(fps); }

  // Background colour (0xRRGGBB) every frame starts from.
  uint32_t color() const { return color_; }
  void setColor(uint32_t rgb) { color_ = rgb & 0xFFFFFFu; }

  StageScaleMode scaleMode = StageScaleMode::ShowAll;
  StageAlign align = StageAlign::None;

  const rt::Ref<EventDispatcher>& uncaughtErrorEvents() const { return uncaughtErrorEvents_; }
  // Raises the error on uncaughtErrorEvents() when a listener is there; false when
  // none is (the caller then lets the error go on).
  bool handleError(const std::exception& error);
  // Runs f, handing an escaping error to handleError while uncaught-error listeners
  // exist (checked before f starts); otherwise the error propagates.
  void guard(const std::function<void()>& f);

  // The last mouse position over the window, in stage pixels.
  double mouseX() const { return mouseX_; }
  double mouseY() const { return mouseY_; }

  // One frame: the outcome of a file dialog that has ended (FileReference), "enterFrame",
  // every display object's frame hook, then the display list is drawn into the back buffer
  // (a software window's surface).
  void frame();
  void render();
  // The GPU renderer of a GL window (made on first use, once the window has its context).
  gl::Renderer& renderer();
  // The GPU context of the window (made on first use); null in a software window.
  rt::Ref<Context3D> context3D();

 private:
  void onResize();
  void renderOnProcessor();
  void dispatchGuarded(const char* type);
  void onKey(const gale::KeyInput& key);
  void onMouseButton(gale::MouseButton button, bool down, double x, double y);
  void onMouseMove(double x, double y);
  void onMouseWheel(int32_t delta);
  void dispatchMouse(const char* type, int32_t delta = 0);
  rt::Ref<MouseEvent> mouseEvent(const char* type, const rt::Ref<DisplayObject>& target, int32_t delta = 0) const;
  // Raises "mouseOut" and "mouseOver" when the object under the pointer is not the one
  // it was over (none: nothing but the stage, or the pointer off the window).
  void pointerOver(const rt::Ref<DisplayObject>& target);
  void moveMouse(double x, double y);

  rt::Ref<gale::Window> window_;
  rt::Ref<EventDispatcher> uncaughtErrorEvents_;
  std::unique_ptr<gl::Renderer> renderer_;
  // A software window's: the frame drawn on the processor, then shown.
  std::unique_ptr<cpu::Renderer> processorRenderer_;
  rt::Ref<BitmapData> processorFrame_;
  rt::Ref<Context3D> context3D_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  uint32_t color_ = 0;
  double mouseX_ = 0, mouseY_ = 0;
  uint32_t buttonsDown_ = 0;
  rt::WeakRef<DisplayObject> over_;
  int32_t lastFrameMs_ = -1;
  gale::Signal<>::Id renderId_ = 0, activateId_ = 0, deactivateId_ = 0;
  gale::Signal<int32_t, int32_t>::Id resizeId_ = 0;
  uint64_t touchId_ = 0, keyId_ = 0, textId_ = 0, buttonId_ = 0, moveId_ = 0, wheelId_ = 0, leaveId_ = 0;
};

}  // namespace prism
