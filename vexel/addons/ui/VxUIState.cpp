/*
 * Runs a game state that owns a widget UI, leaving most of the work to helpers in the states
 * namespace, which take the state itself as their first argument. create opens the UI, loads a
 * layout, places the cursor and then marks the UI ready; destroy drops the UI and tooltips before
 * the base state goes. Variables set while there is no UI wait in _ui_vars until createUI passes
 * them to the next one.
 */
#include "vexel/addons/ui/VxUIState.h"

#include "vexel/VxG.h"
#include "vexel/addons/ui/UIStates.h"
#include "vexel/system/debug/log/LogStyle.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel::addons::ui {

using rt::String;

// One object for the class, not one per state; create passes on whatever it holds at that moment.
rt::Ref<rt::Object> VxUIState::static_tongue;

RT_REGISTER(VxUIState)
void VxUIState::bind(rt::ClassBuilder<VxUIState>& c) {
  c.field("destroyed", &VxUIState::destroyed);
  c.field("cursor", &VxUIState::cursor);
  c.field("hideCursorOnSubstate", &VxUIState::hideCursorOnSubstate);
  c.field("_cursorHidden", &VxUIState::_cursorHidden);
  c.field("tooltips", &VxUIState::tooltips);
  c.field("_xml_id", &VxUIState::_xml_id);
  c.field("_makeCursor", &VxUIState::_makeCursor);
  c.field("_ui_vars", &VxUIState::_ui_vars);
  c.field("_ui", &VxUIState::_ui);
  c.field("_tongue", &VxUIState::_tongue);
  c.field("reload_ui_on_resize", &VxUIState::reload_ui_on_resize);
  c.field("_reload", &VxUIState::_reload);
  c.field("_reload_countdown", &VxUIState::_reload_countdown);
  c.field("getTextFallback", &VxUIState::getTextFallback).unlisted();
  c.staticField("static_tongue", &VxUIState::static_tongue);

  c.method("create", &VxUIState::create);
  c.method("update", &VxUIState::update, {"elapsed"});
  c.method("destroy", &vexel::VxState::destroy);
  c.method("openSubState", &VxUIState::openSubState, {"subState"});
  c.method("closeSubState", &VxUIState::closeSubState);
  c.method("onResize", &VxUIState::onResize, {"width", "height"});
  c.method("getEvent", &VxUIState::getEvent, {"name", "sender", "data", "params"});
  c.method("getRequest", &VxUIState::getRequest, {"name", "sender", "data", "params"});
  c.method("forceFocus", &VxUIState::forceFocus, {"b", "thing"});
  c.method("getText", &VxUIState::getText, {"flag", {"context", "ui"}, {"safe", true}});
  c.method("setUIVariable", &VxUIState::setUIVariable, {"key", "value"});
  c.method("createUI", &VxUIState::createUI, {"data", "ptr", "superIndex", "tongue", {"liveFilePath", ""}});
  c.method("createCursor", &VxUIState::createCursor);
  c.method("loadUIFromData", &VxUIState::loadUIFromData, {"data"});
  c.method("reloadUI", &VxUIState::reloadUI);
  c.method("cleanup", &VxUIState::cleanup);
  c.method("_cleanupUIVars", &VxUIState::_cleanupUIVars);
  c.method("onCursorEvent", &VxUIState::onCursorEvent, {"code", "target"});
  c.method("onShowTooltip", &VxUIState::onShowTooltip, {"t"});
  c.method("resizeScreen", &VxUIState::resizeScreen, {"width", "height"});
  c.constructor<rt::Ref<transition::TransitionData>, rt::Ref<transition::TransitionData>>(
      {{"transIn", rt::Value()}, {"transOut", rt::Value()}});
}

void VxUIState::construct(rt::Ref<transition::TransitionData> transIn, rt::Ref<transition::TransitionData> transOut) {
  VxTransitionableState::construct(std::move(transIn), std::move(transOut));
}

void VxUIState::create() {
  // Has to come first, because loadUIFromData goes straight through _ui. The tooltip manager is
  // passed as a function, so openUI decides when it is built.
  states::openUI(*this, static_tongue, [&] { return VxUITooltipManager::allocate(rt::Ref<VxState>(this), nullptr); });
  // An id whose layout is not found is logged and nothing is loaded, yet the cursor and ready
  // steps below still run. With no id, the UI is loaded with null data.
  if (!_xml_id.isNull() && !_xml_id.empty()) {
    if (auto data = states::findLayout(_xml_id, true)) {
      loadUIFromData(data);
    } else {
      VxG::log->advanced(rt::Value("VxUISubState: Could not load _xml_id \"" + _xml_id + "\""),
                         system::debug::log::LogStyle::ERROR, true);
    }
  } else {
    loadUIFromData(nullptr);
  }
  states::placeCursor(*this, cursor, _ui);
  states::readyUI(*this);
}

void VxUIState::update(double elapsed) {
  VxTransitionableState::update(elapsed);
  states::updateUI(*this, elapsed);
}

void VxUIState::destroy() {
  // Set before anything is taken down, so code that runs during the teardown can already see it.
  destroyed = true;
  states::dropUI(*this);
  states::dropTooltips(*this);
  VxTransitionableState::destroy();
}

void VxUIState::openSubState(rt::Ref<VxSubState> sub) {
  if (cursor && hideCursorOnSubstate && cursor->visible) {
    // Records that the cursor was hidden here. One that was already invisible does not set the
    // flag, so closeSubState will not show it by mistake.
    _cursorHidden = true;
    cursor->set_visible(false);
  }
  VxTransitionableState::openSubState(std::move(sub));
}

void VxUIState::closeSubState() {
  if (cursor && hideCursorOnSubstate && _cursorHidden) {
    _cursorHidden = false;
    cursor->set_visible(true);
  }
  VxTransitionableState::closeSubState();
}

void VxUIState::onResize(int32_t width, int32_t height) { states::rebuildOnResize(*this, width, height, 1); }

void VxUIState::forceFocus(bool give, rt::Ref<VxSprite> widget) { states::focus(*this, give, std::move(widget)); }

String VxUIState::getText(String flag, String context, bool safe) { return states::text(*this, flag, context, safe); }

void VxUIState::setUIVariable(String key, String value) {
  // With a UI the variable goes straight to it. Without one it is stored, and a later value for
  // the same key replaces the earlier one.
  if (_ui) {
    _ui->setVariable(key, value);
    return;
  }
  if (!_ui_vars) _ui_vars = rt::make<rt::StringMap<String>>();
  _ui_vars->set(key, value);
}

VxUI::Ref VxUIState::createUI(VxUI::XmlRef data, rt::Ref<rt::Object> owner, VxUI::Ref superIndex,
                              rt::Ref<rt::Object> tongue, String liveFilePath) {
  auto ui = states::makeUI(std::move(data), std::move(owner), std::move(superIndex), std::move(tongue), liveFilePath,
                           _ui_vars);
  // The stored variables serve one UI only; without this they would also reach the next one built.
  _cleanupUIVars();
  return ui;
}

VxUICursor::Ref VxUIState::createCursor() { return states::cursorFor(rt::Ref<VxState>(this)); }

// Needs _ui to be set already, as create and reloadUI arrange before calling it.
void VxUIState::loadUIFromData(VxUI::XmlRef data) { _ui->load(std::move(data)); }

void VxUIState::reloadUI() {
  // Null data skips the load, but the rebuilt step runs either way.
  if (auto data = states::remakeUI(*this)) loadUIFromData(data);
  states::rebuilt(*this);
}

void VxUIState::cleanup() {
  if (_ui) _ui->cleanup();
}

void VxUIState::_cleanupUIVars() {
  if (!_ui_vars) return;
  // Empties the map itself before letting go of it, so anything still holding the same map sees it
  // empty too; makeUI must have used the values by then.
  _ui_vars->clear();
  _ui_vars = nullptr;
}

// Cursor events join the state's ordinary event path, with the widget as sender and no data or
// params, so a getEvent handler must accept both being absent.
void VxUIState::onCursorEvent(String name, rt::Ref<VxSprite> widget) { getEvent(name, rt::Value(widget), rt::Value(), nullptr); }

}  // namespace vexel::addons::ui
