/*
 * Stage and container events record shared state here: the pointer's position, its press flags,
 * the keys, and whether the pointer is over the debugger. update lets the tools read that state
 * back through this window, then clears the momentary press flags and advances the turn that key
 * releases are measured against. setActiveTool decides which tool is in use and, with it, whether
 * a custom or the system cursor shows and whether the engine's mouse is enabled. The shared state
 * has to exist before tools are added, listening starts last, and destroy stops listening first.
 */
#include "vexel/system/debug/interaction/Interaction.h"

#include <algorithm>

#include "platform/prism/KeyboardEvent.h"
#include "platform/prism/MouseEvent.h"
#include "platform/prism/Stage.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/debug/VxDebugger.h"
#include "vexel/system/debug/interaction/tools/Eraser.h"
#include "vexel/system/debug/interaction/tools/Mover.h"
#include "vexel/system/debug/interaction/tools/Pointer.h"
#include "vexel/system/debug/interaction/tools/ToggleBounds.h"
#include "vexel/system/debug/interaction/tools/Transform.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::system::debug::interaction {

using tools::Tool;
using util::VxDestroyUtil;

// Members are bound by string, so renaming one in C++ leaves its registered name unchanged until
// the string is edited too. The lists in braces name a method's parameters in order.
RT_REGISTER(Interaction)
void Interaction::bind(rt::ClassBuilder<Interaction>& c) {
  c.field("activeTool", &Interaction::activeTool);
  c.field("selectedItems", &Interaction::selectedItems);
  c.field("vexelPointer", &Interaction::vexelPointer);
  c.field("pointerJustPressed", &Interaction::pointerJustPressed);
  c.field("pointerJustReleased", &Interaction::pointerJustReleased);
  c.field("pointerPressed", &Interaction::pointerPressed);
  c.field("shouldDrawItemsSelection", &Interaction::shouldDrawItemsSelection);
  c.field("macKeyboard", &Interaction::macKeyboard);
  c.field("_container", &Interaction::_container);
  c.field("_customCursor", &Interaction::_customCursor);
  c.field("_tools", &Interaction::_tools);
  c.field("_turn", &Interaction::_turn);
  c.field("_keysDown", &Interaction::_keysDown);
  c.field("_keysUp", &Interaction::_keysUp);
  c.field("_wasMouseVisible", &Interaction::_wasMouseVisible);
  c.field("_wasUsingSystemCursor", &Interaction::_wasUsingSystemCursor);
  c.field("_debuggerInteraction", &Interaction::_debuggerInteraction);
  c.field("_vexelPointer", &Interaction::_vexelPointer);
  c.method("destroy", &Interaction::destroy);
  c.method("toggleVisible", &Interaction::toggleVisible);
  c.method("update", &Interaction::update);
  c.method("addTool", &Interaction::addTool, {"tool"});
  c.method("removeTool", &Interaction::removeTool, {"tool"});
  c.method("getTool", &Interaction::getTool, {"className"});
  c.method("countToolsWithUIButton", &Interaction::countToolsWithUIButton);
  c.method("setActiveTool", &Interaction::setActiveTool, {"value"});
  c.method("keyPressed", &Interaction::keyPressed, {"key"});
  c.method("keyJustPressed", &Interaction::keyJustPressed, {"key"});
  c.method("isActive", &Interaction::isActive);
  c.method("isInUse", &Interaction::isInUse);
  c.method("registerCustomCursor", &Interaction::registerCustomCursor, {"name", "icon"});
  c.method("autoResize", &Interaction::autoResize);
  c.method("clearSelection", &Interaction::clearSelection);
  c.method("getDebugGraphics", &Interaction::getDebugGraphics);
  c.method("drawItemsSelection", &Interaction::drawItemsSelection);
  c.method("getItemsWithinState", &Interaction::getItemsWithinState, {"state", "area"});
  c.method("getTopItemWithinState", &Interaction::getTopItemWithinState, {"state", "area"});
  c.method("addItemsWithinArea", &Interaction::addItemsWithinArea, {"items", "members", "area"});
  c.method("addItemsWithinState", &Interaction::addItemsWithinState, {"items", "state", "area"});
  c.method("getTopItemWithinArea", &Interaction::getTopItemWithinArea, {"members", "area"});
  c.method("findItemsWithinArea", &Interaction::findItemsWithinArea, {"items", "members", "area"});
  c.method("findItemsWithinState", &Interaction::findItemsWithinState, {"items", "state", "area"});
  c.method("postDraw", &Interaction::postDraw);
  c.method("updateMouse", &Interaction::updateMouse, {"event"});
  c.method("handleMouseClick", &Interaction::handleMouseClick, {"event"});
  c.method("handleMouseInDebugger", &Interaction::handleMouseInDebugger, {"event"});
  c.method("handleKeyEvent", &Interaction::handleKeyEvent, {"event"});
  c.method("handleDebuggerVisibilityChanged", &Interaction::handleDebuggerVisibilityChanged);
  c.method("belongsToDebugger", &Interaction::belongsToDebugger, {"object"});
  c.method("resizeByTotal", &Interaction::resizeByTotal, {"total"});
  c.method("updateCustomCursors", &Interaction::updateCustomCursors);
  c.method("setToolsCursorVisibility", &Interaction::setToolsCursorVisibility, {"value"});
  c.method("setSystemCursorVisibility", &Interaction::setSystemCursorVisibility, {"value"});
  c.method("saveSystemCursorInfo", &Interaction::saveSystemCursorInfo);
  c.method("restoreSystemCursor", &Interaction::restoreSystemCursor);
  c.constructor<rt::Ref<prism::Sprite>>({"container"});
}

// The shared state is built before the first addTool because a tool's init reads it back: Mover's,
// for one, copies vexelPointer and checks macKeyboard.
void Interaction::construct(rt::Ref<prism::Sprite> container) {
  _vexelPointer = rt::make<input::VxPointer>();
  _debuggerInteraction = false;
  _keysUp = rt::make<rt::IntMap<int32_t>>();
  _keysDown = rt::make<rt::IntMap<bool>>();
  // Starting at 2 puts the first turn two past a stamp of 0, so such a stamp does not pass
  // keyJustPressed, which wants a difference of exactly 1.
  _turn = 2;
  _tools = rt::make<rt::Array<rt::Ref<Tool>>>();
  pointerJustPressed = pointerJustReleased = pointerPressed = macKeyboard = false;
  shouldDrawItemsSelection = true;
  vexelPointer = math::VxPoint::get(0, 0);
  vexelPointer->_inPool = false;
  selectedItems = rt::make<group::VxTypedGroup>();

  Window::construct("Tools", rt::make<GraphicInteractive>(0, 0), 40, 25, false);
  reposition(2, 100);
  // A null container stops construction here, before any tool is added or any listener attached.
  if (!container) rt::throwNullObject();
  _container = container;
  _customCursor = rt::make<prism::Sprite>();
  // This sprite follows the pointer, so it must not become a mouse target itself.
  _customCursor->mouseEnabled = false;
  container->addChild(_customCursor);

  // The order of these calls is the order in which update and postDraw visit the tools, and in
  // which buttons fill the toolbar. Pointer therefore sees a press before Mover does.
  addTool(rt::make<tools::Pointer>());
  addTool(rt::make<tools::Mover>());
  addTool(rt::make<tools::Eraser>());
  addTool(rt::make<tools::Transform>());
  addTool(rt::make<tools::ToggleBounds>());

  // Comes last so that no handler can run on a half-built window.
  listen(true);
}

// Attaches or detaches every handler in one place, so the two directions cannot drift apart. The
// remove branches bind anew, and so depend on two bindings of the same object and method comparing
// equal.
void Interaction::listen(bool add) {
  // Held weakly, and quiet once the window is gone: the engine's signals and the stage
  // outlive it.
  const rt::Value postDrawFn = rt::bindWeakQuiet(this, &Interaction::postDraw);
  const rt::Value visibilityFn = rt::bindWeakQuiet(this, &Interaction::handleDebuggerVisibilityChanged);
  if (add) {
    VxG::signals->postDraw->add(postDrawFn);
    VxG::debugger->visibilityChanged->add(visibilityFn);
  } else {
    VxG::signals->postDraw->remove(postDrawFn);
    VxG::debugger->visibilityChanged->remove(visibilityFn);
  }
  const std::pair<const char*, void (Interaction::*)(rt::Value)> onStage[] = {
      {prism::MouseEvent::MOUSE_MOVE, &Interaction::updateMouse},
      {prism::MouseEvent::MOUSE_DOWN, &Interaction::handleMouseClick},
      {prism::MouseEvent::MOUSE_UP, &Interaction::handleMouseClick},
      {prism::KeyboardEvent::KEY_DOWN, &Interaction::handleKeyEvent},
      {prism::KeyboardEvent::KEY_UP, &Interaction::handleKeyEvent},
  };
  // Without a stage the pointer and key handlers are skipped, while the signals above stay
  // connected.
  if (rt::Ref<prism::Stage> stage = VxG::get_stage()) {
    for (const auto& [type, method] : onStage) {
      if (add) stage->addEventListener(type, rt::bindWeakQuiet(this, method));
      else stage->removeEventListener(type, rt::bindWeakQuiet(this, method));
    }
  }
  // The container is held weakly and may already be gone at teardown; there is then nothing left
  // to detach from.
  if (rt::Ref<prism::Sprite> container = _container.lock()) {
    const rt::Value inDebugger = rt::bindWeakQuiet(this, &Interaction::handleMouseInDebugger);
    for (const char* type : {prism::MouseEvent::MOUSE_OVER, prism::MouseEvent::MOUSE_OUT}) {
      if (add) container->addEventListener(type, inDebugger);
      else container->removeEventListener(type, inDebugger);
    }
  }
}

// ---- toolbar ----

void Interaction::addTool(rt::Ref<Tool> tool) {
  if (!tool) rt::throwNullObject();
  // init runs before the button is looked at because it may be what creates it, as Mover's does
  // through setButton.
  tool->init(rt::Ref<Interaction>(this));
  _tools->push(tool);
  if (!tool->button) return;
  // The new tool is already in _tools, so n includes it and its slot is n - 1. For a third button,
  // rows = (3 + 2 - 1) / 2 = 2 and column = 2 % 2 = 0, which gives x = 10 and y = 40.
  const int32_t n = countToolsWithUIButton();
  const int32_t rows = (n + TOOL_BUTTONS_PER_ROW - 1) / TOOL_BUTTONS_PER_ROW;
  const int32_t column = (n - 1) % TOOL_BUTTONS_PER_ROW;
  tool->button->x = column * TOOL_BUTTON_STEP + TOOL_BUTTON_MARGIN;
  tool->button->y = rows * 20;
  addChild(tool->button);
  resizeByTotal(n);
}

// Closes the gap in the toolbar by handing each later button the place of the button before it.
// With buttons at (10, 20), (35, 20) and (10, 40), removing the first moves the second to (10, 20)
// and the third to (35, 20). A tool that is not in the list is ignored.
void Interaction::removeTool(rt::Ref<Tool> tool) {
  const int32_t index = _tools->indexOf(tool);
  if (index < 0) return;
  // A tool without a button held no slot, so neither the layout nor the window size changes.
  if (!tool->button) {
    _tools->splice(index, 1);
    return;
  }
  double freeX = tool->button->x, freeY = tool->button->y;
  _tools->splice(index, 1);
  removeChild(tool->button);
  for (int32_t i = index; i < _tools->length(); ++i) {
    rt::Ref<Tool> later = _tools->get(i);
    if (!later) rt::throwNullObject();
    // Tools without buttons pass the free slot on untouched to the next one that has a button.
    if (!later->button) continue;
    const double x0 = later->button->x, y0 = later->button->y;
    later->button->x = freeX;
    later->button->y = freeY;
    freeX = x0;
    freeY = y0;
  }
  resizeByTotal(countToolsWithUIButton());
}

// Tests the tools in the order they were added and gives null when none matches.
rt::Ref<Tool> Interaction::getTool(rt::Value toolClass) {
  const rt::ClassInfo* cls = rt::classInfoOf(toolClass);
  for (int32_t i = 0; i < _tools->length(); ++i) {
    rt::Ref<Tool> tool = _tools->get(i);
    if (!tool) rt::throwNullObject();
    if (rt::Type::isOfClass(rt::Value(tool), cls)) return tool;
  }
  return nullptr;
}

int32_t Interaction::countToolsWithUIButton() {
  int32_t n = 0;
  for (int32_t i = 0; i < _tools->length(); ++i) {
    rt::Ref<Tool> tool = _tools->get(i);
    if (!tool) rt::throwNullObject();
    if (tool->button) ++n;
  }
  return n;
}

// Rounds the row count up. Three buttons give two rows and a 60 by 60 window (2 * 25 + 10 each
// way); one button gives 35 by 35, and none leaves just the margin, 10 by 10.
void Interaction::resizeByTotal(int32_t total) {
  const int32_t rows = (total + TOOL_BUTTONS_PER_ROW - 1) / TOOL_BUTTONS_PER_ROW;
  resize(std::min(total, TOOL_BUTTONS_PER_ROW) * TOOL_BUTTON_STEP + TOOL_BUTTON_MARGIN,
         rows * TOOL_BUTTON_STEP + TOOL_BUTTON_MARGIN);
}

// ---- the active tool ----

void Interaction::setActiveTool(rt::Ref<Tool> tool) {
  // A tool without a button switches like the others; only its missing button is left
  // alone.
  if (rt::Ref<Tool> previous = activeTool) {
    // Runs while activeTool still points at the old tool. The toggled flag is the reverse of being
    // active: true for a tool switched off, false for the one switched on.
    previous->deactivate();
    if (previous->button) previous->button->set_toggled(true);
  }
  // Choosing the active tool again turns it off, which is how a second click on the same button
  // can act as a toggle.
  if (activeTool == tool) tool = nullptr;
  // Stored before activate is called, because activate may call back into this method. Eraser's
  // does so with null, and that inner call has to find Eraser as the active tool in order to
  // switch it off.
  activeTool = tool;
  if (tool) {
    setToolsCursorVisibility(true);
    if (tool->button) tool->button->set_toggled(false);
    tool->activate();
    updateCustomCursors();
  } else {
    setSystemCursorVisibility(true);
  }
  // The engine's mouse is disabled while a tool is in use, so a click meant for a tool does not
  // also reach the game through it.
  if (VxG::mouse) VxG::mouse->enabled = !isInUse();
}

// Both the debugger and this window must be showing. Otherwise update and postDraw return at once,
// and _turn stands still.
bool Interaction::isActive() { return VxG::debugger && VxG::debugger->visible && visible; }

bool Interaction::isInUse() { return isActive() && activeTool; }

void Interaction::toggleVisible() {
  Window::toggleVisible();
  if (!visible) {
    // Switching the tool off turns the system cursor on, so the saved cursor settings are restored
    // after it; in the other order they would be overwritten.
    setActiveTool(nullptr);
    restoreSystemCursor();
  }
}

void Interaction::update() {
  if (!isActive()) return;
  updateCustomCursors();
  // A copy: a tool may add or remove tools.
  const auto tools = _tools->items();
  // Because the loop walks the copy, a tool removed by an earlier one still gets its update this
  // time, and one added now waits for the next.
  for (const rt::Ref<Tool>& tool : tools) {
    if (!tool) rt::throwNullObject();
    tool->update();
  }
  // Cleared only after every tool has run, so that all of them see the same press or release, and
  // see it in one update only.
  pointerJustPressed = false;
  pointerJustReleased = false;
  ++_turn;
}

void Interaction::postDraw() {
  if (!isActive()) return;
  const auto tools = _tools->items();
  for (const rt::Ref<Tool>& tool : tools) {
    if (!tool) rt::throwNullObject();
    tool->draw();
  }
  // In blit rendering this starts by clearing the shared drawing surface, so a tool that used it
  // must have put its result on screen within its own draw.
  if (shouldDrawItemsSelection) drawItemsSelection();
}

// ---- pointer and keys ----

void Interaction::updateMouse(rt::Value event) {
  auto e = event.as<prism::MouseEvent>();
  if (!e) return;
  double offsetX = 0, offsetY = 0;
  // Half the cursor's size, divided by the scale, is added to both the sprite and the world
  // position. A cursor 16 wide at scale 2 gives 16 / 2 * 0.5 = 4. Without an active tool that has
  // a cursor, the offset is zero.
  if (activeTool && activeTool->cursor) {
    const math::VxPoint& scale = VxG::scaleMode->scale;
    offsetX = activeTool->cursor->get_width() / scale->x * 0.5;
    offsetY = activeTool->cursor->get_height() / scale->y * 0.5;
  }
  _customCursor->x = e->stageX + offsetX;
  _customCursor->y = e->stageY + offsetY;
  const math::VxPoint& scale = VxG::scaleMode->scale;
  // The stage position is divided by the scale and made whole: 101 at scale 2 becomes 50.
  // updatePositions must follow, since the x and y read below come from these raw values.
  _vexelPointer->_globalScreenX = rt::toInt(e->stageX / scale->x);
  _vexelPointer->_globalScreenY = rt::toInt(e->stageY / scale->y);
  _vexelPointer->updatePositions();
  vexelPointer.set(_vexelPointer->x + offsetX, _vexelPointer->y + offsetY);
}

void Interaction::handleMouseClick(rt::Value event) {
  auto e = event.as<prism::MouseEvent>();
  if (!e) return;
  const bool down = e->type() == prism::MouseEvent::MOUSE_DOWN;
  // Only presses on the debugger are dropped. A release counts wherever it happens, so a drag that
  // ends over a debugger window still clears pointerPressed.
  if (down && belongsToDebugger(rt::dynamicCast<prism::DisplayObject>(e->target()))) return;
  pointerJustPressed = down;
  pointerJustReleased = e->type() == prism::MouseEvent::MOUSE_UP;
  // pointerPressed lasts from press to release, whereas the two flags above are reset by the next
  // active update.
  if (pointerJustPressed) pointerPressed = true;
  else if (pointerJustReleased) pointerPressed = false;
}

void Interaction::handleMouseInDebugger(rt::Value event) {
  auto e = event.as<prism::Event>();
  if (!e || !isActive()) return;
  if (e->type() == prism::MouseEvent::MOUSE_OVER) _debuggerInteraction = true;
  else if (e->type() == prism::MouseEvent::MOUSE_OUT) _debuggerInteraction = false;
  // Keeps the event from travelling on to the container's ancestors.
  e->stopPropagation();
}

void Interaction::handleKeyEvent(rt::Value event) {
  auto e = event.as<prism::KeyboardEvent>();
  // The maps are null once destroy has run.
  if (!e || !_keysDown || !_keysUp) return;
  if (e->type() == prism::KeyboardEvent::KEY_DOWN) {
    _keysDown->set(e->keyCode, true);
  } else if (e->type() == prism::KeyboardEvent::KEY_UP) {
    _keysDown->set(e->keyCode, false);
    // Stamps the release with the current turn. A key released at turn 7 is not reported in the
    // update of turn 7 (difference 0), but is in the update of turn 8 (difference 1), and no
    // longer at turn 9.
    _keysUp->set(e->keyCode, _turn);
  }
}

bool Interaction::keyPressed(int32_t key) { return _keysDown->get(key); }

// Despite its name this answers for a key that went up, not one that went down. It holds for a
// single turn, so a tool has to ask in each update.
bool Interaction::keyJustPressed(int32_t key) { return _turn - _keysUp->get(key) == 1; }

bool Interaction::belongsToDebugger(rt::Ref<prism::DisplayObject> object) {
  // Starts with the object itself and climbs to the root. Null, which is also what a target that
  // is no display object becomes, counts as outside the debugger.
  for (rt::Ref<prism::DisplayObject> o = object; o; o = o->parent())
    if (rt::dynamicCast<VxDebugger>(o)) return true;
  return false;
}

// ---- cursors ----

void Interaction::registerCustomCursor(rt::String name, rt::Ref<prism::BitmapData> icon) {
  // A missing icon registers nothing. The sprite's name is the key by which updateCustomCursors
  // picks it, so it must equal the tool's getName or its cursorInUse.
  if (!icon) return;
  auto sprite = rt::make<prism::Sprite>();
  sprite->visible = false;
  sprite->name = name;
  sprite->addChild(rt::make<prism::Bitmap>(icon));
  _customCursor->addChild(sprite);
}

// Runs on each active update, since the pointer can enter or leave the debugger at any time: over
// the debugger the system cursor takes over, elsewhere the active tool's image shows.
void Interaction::updateCustomCursors() {
  if (activeTool && !_debuggerInteraction && activeTool->cursor) {
    const rt::String wanted = activeTool->cursorInUse != "" ? activeTool->cursorInUse : activeTool->getName();
    // Shows the matching image and hides the others; if no image has the wanted name, all of them
    // end up hidden.
    for (const auto& child : _customCursor->children()) child->visible = child->name == wanted;
    if (VxG::mouse->visible) VxG::mouse->set_visible(false);
    return;
  }
  VxG::mouse->set_useSystemCursor(true);
}

// Turns the system cursor off for either value; only the custom images depend on the argument.
void Interaction::setToolsCursorVisibility(bool value) {
  VxG::mouse->set_useSystemCursor(false);
  _customCursor->visible = value;
  if (!value)
    for (const auto& child : _customCursor->children()) child->visible = false;
}

// Keeps the two cursors exclusive: showing one hides the other.
void Interaction::setSystemCursorVisibility(bool value) {
  VxG::mouse->set_useSystemCursor(value);
  _customCursor->visible = !value;
}

void Interaction::saveSystemCursorInfo() {
  _wasMouseVisible = VxG::mouse->visible;
  _wasUsingSystemCursor = VxG::mouse->useSystemCursor;
}

// Puts back what saveSystemCursorInfo last stored, and hides the custom cursor so that the two do
// not show together.
void Interaction::restoreSystemCursor() {
  VxG::mouse->set_useSystemCursor(_wasUsingSystemCursor);
  VxG::mouse->set_visible(_wasMouseVisible);
  _customCursor->visible = false;
}

// Saves the cursor settings as the debugger opens, before a tool picked in it changes them, and
// restores them as it closes.
void Interaction::handleDebuggerVisibilityChanged() {
  if (VxG::debugger->visible) saveSystemCursorInfo();
  else restoreSystemCursor();
}

// ---- the end ----

void Interaction::destroy() {
  // Comes first, while the container and the members that the handlers use are still there.
  listen(false);
  if (_customCursor) {
    if (rt::Ref<prism::DisplayObjectContainer> p = _customCursor->parent()) p->removeChild(_customCursor);
    _customCursor = nullptr;
  }
  // The tools are destroyed along with the list, as this window owns them.
  _tools = VxDestroyUtil::destroyArray(_tools);
  selectedItems = VxDestroyUtil::destroy(selectedItems);
  if (vexelPointer) vexelPointer->destroy();
  vexelPointer = nullptr;
  _keysDown = nullptr;
  _keysUp = nullptr;
}

}  // namespace vexel::system::debug::interaction
