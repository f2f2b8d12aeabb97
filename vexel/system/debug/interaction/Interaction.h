#pragma once
// The debugger window titled "Tools", from which objects of the running state are picked
// and changed with the pointer. It owns its tools and shows a toolbar button for each
// tool that has one; at most one tool is active. Around the tools it keeps what they
// share: the pointer in world coordinates and its button, which keys are held and which
// went up in the turn before, the selection (outlined after every draw) with the queries
// that find objects inside a rectangle, and custom cursors shown in place of the engine's.
//
// Its owner gives it the display container of the debugger's elements (it must lie under
// a VxDebugger root) and calls update once per engine update.
#include <cstdint>

#include "platform/prism/Graphics.h"
#include "runtime/Map.h"
#include "vexel/VxObject.h"
#include "vexel/VxState.h"
#include "vexel/group/VxGroup.h"
#include "vexel/input/VxPointer.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/debug/Window.h"
#include "vexel/system/debug/interaction/tools/Tool.h"

namespace vexel::system::debug::interaction {

using ObjectList = rt::Array<rt::Ref<VxObject>>;
using MemberArray = rt::Array<rt::Ref<VxBasic>>;

class Interaction : public Window {
  RT_CLASS(Interaction, Window, "vexel.system.debug.interaction.Interaction")
 public:
  static constexpr int32_t TOOL_BUTTONS_PER_ROW = 2;
  static constexpr int32_t TOOL_BUTTON_STEP = 25;
  static constexpr int32_t TOOL_BUTTON_MARGIN = 10;

  rt::Ref<tools::Tool> activeTool;
  rt::Ref<group::VxTypedGroup> selectedItems;
  math::VxPoint vexelPointer;  // the pointer in world coordinates, plus the cursor offset
  bool pointerJustPressed = false;
  bool pointerJustReleased = false;
  bool pointerPressed = false;
  bool shouldDrawItemsSelection = true;
  bool macKeyboard = false;
  // Held weakly: the window usually lies inside it. Its owner keeps it.
  rt::WeakRef<prism::Sprite> _container;
  rt::Ref<prism::Sprite> _customCursor;  // one hidden sprite per registered cursor image
  rt::Ref<rt::Array<rt::Ref<tools::Tool>>> _tools;
  int32_t _turn = 2;  // window updates while active; key releases are stamped with it
  rt::Ref<rt::IntMap<bool>> _keysDown;
  rt::Ref<rt::IntMap<int32_t>> _keysUp;
  bool _wasMouseVisible = false;
  bool _wasUsingSystemCursor = false;
  bool _debuggerInteraction = false;  // the pointer is over the debugger's container
  rt::Ref<input::VxPointer> _vexelPointer;

  void construct(rt::Ref<prism::Sprite> container);

  void destroy() override;
  void toggleVisible() override;
  void update() override;

  void addTool(rt::Ref<tools::Tool> tool);
  void removeTool(rt::Ref<tools::Tool> tool);
  // The first tool of the class or of a subclass of it.
  rt::Ref<tools::Tool> getTool(rt::Value toolClass);
  int32_t countToolsWithUIButton();
  // A tool that is already active switches off (null: none active).
  void setActiveTool(rt::Ref<tools::Tool> tool);
  bool keyPressed(int32_t key);
  // Released in the turn before this one.
  bool keyJustPressed(int32_t key);
  bool isActive();
  bool isInUse();
  void registerCustomCursor(rt::String name, rt::Ref<prism::BitmapData> icon);
  void autoResize() { resizeByTotal(countToolsWithUIButton()); }

  // The selection and the queries of the tools (selection ones in InteractionSelection.cpp).
  void clearSelection();
  // The shared vector surface, cleared, in blit rendering; null otherwise.
  rt::Ref<prism::Graphics> getDebugGraphics();
  void drawItemsSelection();
  rt::Ref<ObjectList> getItemsWithinState(rt::Ref<VxState> state, rt::Ref<math::VxRect> area);
  rt::Ref<VxObject> getTopItemWithinState(rt::Ref<VxState> state, rt::Ref<math::VxRect> area);
  void addItemsWithinArea(rt::Ref<ObjectList> items, rt::Ref<MemberArray> members, rt::Ref<math::VxRect> area);
  void addItemsWithinState(rt::Ref<ObjectList> items, rt::Ref<VxState> state, rt::Ref<math::VxRect> area);
  rt::Ref<VxObject> getTopItemWithinArea(rt::Ref<MemberArray> members, rt::Ref<math::VxRect> area);
  void findItemsWithinArea(rt::Ref<ObjectList> items, rt::Ref<MemberArray> members, rt::Ref<math::VxRect> area) {
    addItemsWithinArea(items, members, area);
  }
  void findItemsWithinState(rt::Ref<ObjectList> items, rt::Ref<VxState> state, rt::Ref<math::VxRect> area) {
    addItemsWithinState(items, state, area);
  }

  // Handlers and steps of the window's own.
  void postDraw();
  void updateMouse(rt::Value event);
  void handleMouseClick(rt::Value event);
  void handleMouseInDebugger(rt::Value event);
  void handleKeyEvent(rt::Value event);
  void handleDebuggerVisibilityChanged();
  bool belongsToDebugger(rt::Ref<prism::DisplayObject> object);
  void resizeByTotal(int32_t total);
  void updateCustomCursors();
  void setToolsCursorVisibility(bool value);
  void setSystemCursorVisibility(bool value);
  void saveSystemCursorInfo();
  void restoreSystemCursor();

 private:
  void listen(bool add);
};

}  // namespace vexel::system::debug::interaction
