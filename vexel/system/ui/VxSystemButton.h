#pragma once
// The debugger's small icon button: a display-kit sprite showing one icon that reacts to
// the pointer on itself. Hovering dims it, a completed click (a press on it, then a
// release on it) flips its toggled state and then calls its handler, and in toggle mode
// the toggled state shows as transparency.
#include "platform/prism/Bitmap.h"
#include "platform/prism/DisplayObject.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel::system::ui {

class VxSystemButton : public prism::Sprite, public util::IVxDestroyable {
  RT_CLASS(VxSystemButton, prism::Sprite, "vexel.system.ui.VxSystemButton")
 public:
  rt::Value upHandler;  // a function of nothing, or null
  bool enabled = true;
  bool toggleMode = false;
  bool toggled = false;
  rt::Ref<prism::Bitmap> _icon;
  // A press on the button not yet used up by a click; it outlasts a release elsewhere.
  bool _mouseDown = false;

  void construct(rt::Ref<prism::BitmapData> icon, rt::Value upHandler, bool toggleMode = false);

  void changeIcon(rt::Ref<prism::BitmapData> icon);
  // In toggle mode, shows the state: alpha 0.3 when toggled, 1 when not.
  bool set_toggled(bool value);
  // Stops the reactions for good; the icon stays shown.
  void destroy() override;

  void onMouseUp(rt::Value event);
  void onMouseDown(rt::Value event);
  void onMouseOut(rt::Value event);
  void onMouseOver(rt::Value event);

 private:
  // The four listeners, in the order they are added and removed.
  void listen(bool add);
};

}  // namespace vexel::system::ui
