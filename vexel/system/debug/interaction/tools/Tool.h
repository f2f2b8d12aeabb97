#pragma once
// The base of the interaction window's tools: a name, an optional shortcut text, an
// optional toolbar button with a tooltip, an optional cursor image, the window that owns
// the tool, and six hooks the window calls. Everything a tool wants shown is set in its
// init, after the base's: the window places the button once init returns.
#include "platform/prism/BitmapData.h"
#include "platform/prism/DisplayObject.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/ui/VxSystemButton.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel::system::debug::interaction {
class Interaction;
}

namespace vexel::system::debug::interaction::tools {

// The display kit's codes of the keys the tools read.
struct ToolKeys {
  static constexpr int32_t COMMAND = 15;
  static constexpr int32_t SHIFT = 16;
  static constexpr int32_t CONTROL = 17;
  static constexpr int32_t ALT = 18;
  static constexpr int32_t DELETE = 46;
};

class Tool : public prism::Sprite, public util::IVxDestroyable {
  RT_CLASS(Tool, prism::Sprite, "vexel.system.debug.interaction.tools.Tool")
 public:
  rt::Ref<ui::VxSystemButton> button;
  rt::Ref<prism::BitmapData> cursor;
  // The cursor wanted while active; empty: the tool's own, registered under its name.
  rt::String cursorInUse = "";
  rt::String _name = "(Unknown tool)";
  rt::String _shortcut;
  rt::WeakRef<Interaction> _brain;  // the window owns its tools

  virtual rt::Ref<Tool> init(rt::Ref<Interaction> brain);
  virtual void update() {}
  virtual void draw() {}
  virtual void activate() {}
  virtual void deactivate() {}
  // Asks the window to make this tool the active one (or none, when it is already).
  virtual void onButtonClicked();

  void destroy() override {}
  // This very tool is the window's active tool and the window's own flag shows it.
  bool isActive();
  rt::String getName() const { return _name; }
  // iconClass: a class of bitmaps made with a width and a height.
  void setButton(rt::Value iconClass);
  void setCursor(rt::Ref<prism::BitmapData> icon);
  void setCursorInUse(rt::String name) { cursorInUse = name; }
  void useDefaultCursor();

 protected:
  // The window; throws the null-object error before init (or once the window is gone).
  rt::Ref<Interaction> brain() const;
  // A point from the engine's pool that the tool keeps for good.
  static math::VxPoint keptPoint(double x = 0, double y = 0);
};

}  // namespace vexel::system::debug::interaction::tools
