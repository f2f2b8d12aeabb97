#pragma once
// The base of the debugger's floating panels: a translucent grey body under a dark
// header bar with a title and an optional icon, an optional resize handle at the lower
// right and an optional close button at the upper right. Dragged by its header, resized
// by its handle, kept within optional bounds and minimum and maximum sizes. A window that
// cannot be closed remembers whether it is shown, in the default save's
// "windowSettings" at the index of its creation number.
//
// The window handles the pointer by itself once it is on a stage: until then its
// "enterFrame" listener waits. Its owner adds it to the display list, calls update and
// removes it when closed.
#include <cstdint>

#include "platform/prism/Bitmap.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/TextField.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "vexel/system/debug/DebuggerIcon.h"
#include "vexel/system/ui/VxSystemButton.h"

namespace vexel::system::debug {

namespace _Window {
VX_DEBUGGER_ICON(GraphicWindowHandle, "vexel.system.debug._Window.GraphicWindowHandle")
}  // namespace _Window

class Window : public prism::Sprite {
  RT_CLASS(Window, prism::Sprite, "vexel.system.debug.Window")
 public:
  static constexpr int32_t BG_COLOR = static_cast<int32_t>(0xDD5F5F5Fu);
  static constexpr int32_t HEADER_COLOR = static_cast<int32_t>(0xBB000000u);
  static constexpr double HEADER_ALPHA = 0.8;
  static constexpr int32_t HEADER_HEIGHT = 15;
  // Non-closable windows made so far; the next one takes it as its index.
  static int32_t windowAmount;

  rt::Ref<prism::Point> minSize;
  rt::Ref<prism::Point> maxSize;
  // A button elsewhere whose toggled state setVisible keeps to "not visible"; not owned.
  rt::Ref<ui::VxSystemButton> toggleButton;
  int32_t _width = 0;
  int32_t _height = 0;  // header included
  rt::Ref<prism::Rectangle> _bounds;
  rt::Ref<prism::Bitmap> _background;
  rt::Ref<prism::Bitmap> _header;
  rt::Ref<prism::Bitmap> _shadow;
  rt::Ref<prism::TextField> _title;
  rt::Ref<prism::Bitmap> _handle;
  rt::Ref<prism::Bitmap> _icon;
  rt::Ref<ui::VxSystemButton> _closeButton;
  bool _overHeader = false;
  bool _overHandle = false;
  rt::Ref<prism::Point> _drag;  // kept from a press for the moves that follow
  bool _dragging = false;
  bool _resizing = false;
  bool _resizable = false;
  bool _closable = false;
  bool _alwaysOnTop = false;
  int32_t _id = 0;

  void construct(rt::String title, rt::Ref<prism::BitmapData> icon = nullptr, double width = 0, double height = 0,
                 bool resizable = true, rt::Ref<prism::Rectangle> bounds = nullptr, bool closable = false,
                 bool alwaysOnTop = true);

  virtual void destroy();
  virtual void toggleVisible();
  // The owner's per-update hook; nothing here.
  virtual void update() {}

  void resize(double width, double height);
  void reposition(double x, double y);
  // Replaces the bounds and the maximum size; neither moves nor resizes.
  void updateBounds(rt::Ref<prism::Rectangle> bounds);
  void bound();
  void updateSize();
  void setVisible(bool value);
  void putOnTop();
  void close();
  void loadSaveData();
  void saveWindowVisibility();
  static void initWindowsSave();

  void init(rt::Value event);
  void onMouseDown(rt::Value event);
  void onMouseMove(rt::Value event);
  void onMouseUp(rt::Value event);

  // Creation by name with the window's eight arguments, for windows that add none.
  template <class W>
  static void bindWindowConstructor(rt::ClassBuilder<W>& c) {
    c.template constructor<rt::String, rt::Ref<prism::BitmapData>, double, double, bool, rt::Ref<prism::Rectangle>,
                           bool, bool>({"Title",
                                        {"Icon", rt::Value()},
                                        {"Width", 0},
                                        {"Height", 0},
                                        {"Resizable", true},
                                        {"Bounds", rt::Value()},
                                        {"Closable", false},
                                        {"AlwaysOnTop", true}});
  }

 private:
  // Makes the parent add the window again, on top of its other children.
  void raise();
};

}  // namespace vexel::system::debug
