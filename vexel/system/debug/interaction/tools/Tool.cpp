/*
 * Supplies what the tools share: the link to their window, the toolbar button with its tooltip,
 * and the cursor. A tool's init calls the base's first to store the window, then sets its name,
 * then calls setButton and setCursor, which read that name. A click on the button reaches
 * onButtonClicked, which asks the window to switch tools, and isActive later compares the window's
 * choice with this tool.
 */
#include "vexel/system/debug/interaction/tools/Tool.h"

#include "runtime/Error.h"
#include "runtime/Function.h"
#include "vexel/system/debug/Tooltip.h"
#include "vexel/system/debug/interaction/Interaction.h"

namespace vexel::system::debug::interaction::tools {

RT_REGISTER(Tool)
void Tool::bind(rt::ClassBuilder<Tool>& c) {
  c.field("button", &Tool::button);
  c.field("cursor", &Tool::cursor);
  c.field("cursorInUse", &Tool::cursorInUse);
  c.field("_name", &Tool::_name);
  c.field("_shortcut", &Tool::_shortcut);
  c.field("_brain", &Tool::_brain);
  c.method("init", &Tool::init, {"Brain"});
  c.method("update", &Tool::update);
  c.method("draw", &Tool::draw);
  c.method("activate", &Tool::activate);
  c.method("deactivate", &Tool::deactivate);
  c.method("onButtonClicked", &Tool::onButtonClicked);
  c.method("destroy", &Tool::destroy);
  c.method("isActive", &Tool::isActive);
  c.method("getName", &Tool::getName);
  c.method("setButton", &Tool::setButton, {"Icon"});
  c.method("setCursor", &Tool::setCursor, {"Icon"});
  c.method("setCursorInUse", &Tool::setCursorInUse, {"Name"});
  c.method("useDefaultCursor", &Tool::useDefaultCursor);
  c.constructor<>();
}

rt::Ref<Interaction> Tool::brain() const {
  // The lock gives a strong reference, so the window stays alive for as long as the caller holds
  // the result.
  rt::Ref<Interaction> b = _brain.lock();
  if (!b) rt::throwNullObject();
  return b;
}

math::VxPoint Tool::keptPoint(double x, double y) {
  math::VxPoint p = math::VxPoint::get(x, y);
  p->_inPool = false;
  return p;
}

rt::Ref<Tool> Tool::init(rt::Ref<Interaction> b) {
  _brain = b;
  return rt::Ref<Tool>(this);
}

void Tool::onButtonClicked() { brain()->setActiveTool(rt::Ref<Tool>(this)); }

bool Tool::isActive() {
  // Goes through brain(), so asking before init throws rather than answering false.
  rt::Ref<Interaction> b = brain();
  return b->activeTool.get() == this && b->visible;
}

void Tool::setButton(rt::Value iconClass) {
  // The button holds its handler, and the tool its button: the handler holds the tool
  // weakly.
  const rt::Value handler = rt::bindWeakQuiet(this, &Tool::onButtonClicked);
  const rt::Value zero(0);
  const rt::Value size[] = {zero, zero};
  auto icon = rt::Type::createInstance(rt::classInfoOf(iconClass), rt::Args(size, 2)).as<prism::BitmapData>();
  button = rt::make<ui::VxSystemButton>(icon, handler, true);
  button->set_toggled(true);
  // The text is put together once, here: name "Pen" with shortcut "P" gives "Pen (P)". A name or
  // shortcut set later does not reach the tooltip.
  rt::String text = _name;
  if (!_shortcut.isNull()) text = text + " (" + _shortcut + ")";
  Tooltip::add(button, text);
}

void Tool::setCursor(rt::Ref<prism::BitmapData> icon) {
  cursor = icon;
  // Needs both the window and the final _name; called too early, it would throw or register the
  // image under the placeholder name.
  brain()->registerCustomCursor(_name, cursor);
}

void Tool::useDefaultCursor() {
  // A null name is also turned into the empty string, the value that stands for the tool's own
  // cursor.
  if (cursorInUse.isNull() || cursorInUse != "") cursorInUse = "";
}

}  // namespace vexel::system::debug::interaction::tools
