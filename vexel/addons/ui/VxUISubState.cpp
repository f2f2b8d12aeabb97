/*
 * Runs the UI life cycle of an overlay screen, mostly by passing the sub-state itself to the
 * shared helpers in states. create opens the container, loads a layout into it, places the cursor
 * and then takes the parent's resize setting. After that, update runs the base state first and the
 * UI helper second, while onResize goes through rebuildOnResize. destroy takes the pieces down in
 * a fixed order, ending with the base class. Cursor events are turned into getEvent calls, so a
 * screen that overrides getEvent receives them along with its widget events.
 */
#include "vexel/addons/ui/VxUISubState.h"

#include "vexel/VxG.h"
#include "vexel/addons/ui/UIStates.h"
#include "vexel/addons/ui/VxUIState.h"
#include "vexel/input/mouse/VxMouse.h"

namespace vexel::addons::ui {

using rt::String;

RT_REGISTER(VxUISubState)
void VxUISubState::bind(rt::ClassBuilder<VxUISubState>& c) {
  c.field("destroyed", &VxUISubState::destroyed);
  c.field("cursor", &VxUISubState::cursor);
  c.field("_makeCursor", &VxUISubState::_makeCursor);
  c.field("tooltips", &VxUISubState::tooltips);
  c.field("_xml_id", &VxUISubState::_xml_id);
  c.field("_ui", &VxUISubState::_ui);
  c.field("_tongue", &VxUISubState::_tongue);
  c.field("reload_ui_on_resize", &VxUISubState::reload_ui_on_resize);
  c.field("_reload", &VxUISubState::_reload);
  c.field("_reload_countdown", &VxUISubState::_reload_countdown);
  c.field("getTextFallback", &VxUISubState::getTextFallback).unlisted();

  c.method("create", &VxUISubState::create);
  c.method("update", &VxUISubState::update, {"elapsed"});
  c.method("destroy", &vexel::VxState::destroy);
  c.method("onResize", &VxUISubState::onResize, {"width", "height"});
  c.method("getEvent", &VxUISubState::getEvent, {"name", "sender", "data", "params"});
  c.method("getRequest", &VxUISubState::getRequest, {"name", "sender", "data", "params"});
  c.method("forceFocus", &VxUISubState::forceFocus, {"b", "thing"});
  c.method("getText", &VxUISubState::getText, {"flag", {"context", "ui"}, {"safe", true}});
  c.method("createUI", &VxUISubState::createUI, {"data", "ptr", "superIndex", "tongue", {"liveFilePath", ""}});
  c.method("createCursor", &VxUISubState::createCursor);
  c.method("reloadUI", &VxUISubState::reloadUI);
  c.method("cleanup", &VxUISubState::cleanup);
  c.method("onCursorEvent", &VxUISubState::onCursorEvent, {"code", "target"});
  c.method("onShowTooltip", &VxUISubState::onShowTooltip, {"t"});
  c.method("forceScrollFactor", &VxUISubState::forceScrollFactor, {"scrollX", "scrollY"});
  c.constructor<int32_t>({{"BGColor", 0}});
}

void VxUISubState::construct(int32_t bgColor) { VxSubState::construct(bgColor); }

// openUI has to come first, because the lines after it use _ui without a null check. The tooltip
// manager is built by a callback that passes null and this sub-state to allocate. placeCursor
// follows the layout load, so it is handed a container that has already been filled.
void VxUISubState::create() {
  states::openUI(*this, VxUIState::static_tongue,
                 [&] { return VxUITooltipManager::allocate(nullptr, rt::Ref<VxState>(this)); });
  // A null id and an empty id are treated alike: the container is still loaded, with no data. A
  // non-empty id whose look-up returns nothing skips load altogether.
  if (!_xml_id.isNull() && !_xml_id.empty()) {
    // Nothing is caught here: a look-up that throws leaves create.
    if (auto data = states::findLayout(_xml_id, false)) _ui->load(data);
  } else {
    _ui->load(nullptr);
  }
  states::placeCursor(*this, cursor, _ui);
  if (VxG::mouse) VxG::mouse->set_visible(true);
  states::readyUI(*this);
  // The parent's setting replaces whatever a subclass chose before calling this create. A parent
  // that is gone, or is not a VxUIState, leaves the sub-state's own value in place.
  if (auto parent = rt::dynamicCast<VxUIState>(_parentState.lock())) reload_ui_on_resize = parent->reload_ui_on_resize;
}

void VxUISubState::update(double elapsed) {
  VxSubState::update(elapsed);
  states::updateUI(*this, elapsed);
}

void VxUISubState::destroy() {
  // The flag goes up before anything is torn down, so code that runs during the teardown can
  // already see it. Tooltips go before the UI, and the base state goes last.
  destroyed = true;
  states::dropTooltips(*this);
  states::dropUI(*this);
  VxSubState::destroy();
}

void VxUISubState::onResize(int32_t width, int32_t height) { states::rebuildOnResize(*this, width, height, 5); }

void VxUISubState::forceFocus(bool give, rt::Ref<VxSprite> widget) { states::focus(*this, give, std::move(widget)); }

String VxUISubState::getText(String flag, String context, bool safe) { return states::text(*this, flag, context, safe); }

VxUI::Ref VxUISubState::createUI(VxUI::XmlRef data, rt::Ref<rt::Object> owner, VxUI::Ref superIndex,
                                 rt::Ref<rt::Object> tongue, String liveFilePath) {
  return states::makeUI(std::move(data), std::move(owner), std::move(superIndex), std::move(tongue), liveFilePath,
                        nullptr);
}

VxUICursor::Ref VxUISubState::createCursor() { return states::cursorFor(rt::Ref<VxState>(this)); }

void VxUISubState::reloadUI() {
  // Loaded whether or not a document was found: without one the container reports
  // "finish_load" all the same.
  auto data = states::remakeUI(*this);
  _ui->load(data);
  states::rebuilt(*this);
}

void VxUISubState::cleanup() {
  if (_ui) _ui->cleanup();
}

void VxUISubState::onCursorEvent(String name, rt::Ref<VxSprite> widget) {
  getEvent(name, rt::Value(widget), rt::Value(), nullptr);
}

void VxUISubState::forceScrollFactor(double x, double y) {
  if (!_ui) return;
  if (_ui->group && _ui->group->members) {
    // Visits the direct members of the root container and does not descend into nested groups
    // itself. The container's own factor is set afterwards, and is set even when there is no group
    // or member list.
    for (const auto& member : *_ui->group->members) {
      // Empty slots and members without a scroll factor are skipped.
      auto object = rt::dynamicCast<VxObject>(member);
      if (!object || !object->scrollFactor) continue;
      object->scrollFactor.set_x(x);
      object->scrollFactor.set_y(y);
    }
  }
  if (_ui->scrollFactor) {
    _ui->scrollFactor.set_x(x);
    _ui->scrollFactor.set_y(y);
  }
}

}  // namespace vexel::addons::ui
