/*
 * Holds a user interface's widgets under string keys and connects them with the state that shows
 * them. Static calls such as event and request go to the innermost open state, while a container's
 * own getEvent and getRequest climb from owner to owner. Lookups by key climb a second chain, the
 * super index, when the container's own index has no answer. Both chains are weak links that
 * scripts can bend into loops, so each climb records the containers it has entered. Changes to
 * widgets must keep the key index and the member lists in step, and destroy empties the indexes
 * before the group takes down its members.
 */
#include "vexel/addons/ui/VxUI.h"

#include "platform/prism/BitmapData.h"
#include "runtime/Function.h"
#include "runtime/WalkGuard.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIBar.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUILine.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUIRadioGroup.h"
#include "vexel/addons/ui/VxUIRegion.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/addons/ui/VxUITileTest.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"
#include "vexel/addons/ui/interfaces/IVxUIState.h"
#include "vexel/system/debug/log/LogStyle.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/text/VxText.h"

namespace vexel::addons::ui {

using rt::String;
using system::debug::log::LogStyle;

RT_REGISTER(VxUI)
void VxUI::bind(rt::ClassBuilder<VxUI>& c) {
  c.field("do_safe_input_delay", &VxUI::do_safe_input_delay);
  c.field("safe_input_delay_time", &VxUI::safe_input_delay_time);
  c.field("failed", &VxUI::failed);
  c.field("failed_by", &VxUI::failed_by);
  c.field("liveFilePath", &VxUI::liveFilePath);
  // Even a plain write from a script goes through set_focus, since the drop-down handling depends
  // on the old widget losing focus and the new one gaining it.
  c.field("focus", &VxUI::focus).property(nullptr, &VxUI::set_focus).plainWriteUsesSetter();
  c.field("getTextFallback", &VxUI::getTextFallback).unlisted();
  c.field("cursorLists", &VxUI::cursorLists);
  c.field("_ptr_tongue", &VxUI::_ptr_tongue);
  c.field("_data", &VxUI::_data);
  c.field("_postLoaded", &VxUI::_postLoaded);
  c.field("_pointX", &VxUI::_pointX);
  c.field("_pointY", &VxUI::_pointY);
  c.field("_group_index", &VxUI::_group_index);
  c.field("_asset_index", &VxUI::_asset_index);
  c.field("_tag_index", &VxUI::_tag_index);
  c.field("_definition_index", &VxUI::_definition_index);
  c.field("_variable_index", &VxUI::_variable_index);
  c.field("_mode_index", &VxUI::_mode_index);
  c.field("_curr_mode", &VxUI::_curr_mode);
  c.field("_ptr", &VxUI::_ptr);
  c.field("_superIndexUI", &VxUI::_superIndexUI);
  c.field("_safe_input_delay_elapsed", &VxUI::_safe_input_delay_elapsed);
  c.field("_failure_checks", &VxUI::_failure_checks);
  c.field("_assetsToCleanUp", &VxUI::_assetsToCleanUp);
  c.field("_scaledAssets", &VxUI::_scaledAssets);
  c.readOnly("isRoot", &VxUI::get_isRoot);
  c.property("tongue", &VxUI::get_tongue, &VxUI::set_tongue);
  c.property("currMode", &VxUI::get_currMode, &VxUI::set_currMode);

  c.staticMethod("event", &VxUI::event, {"name", "sender", "data", "params"});
  c.staticMethod("request", &VxUI::request, {"name", "sender", "data", "params"});
  c.staticMethod("forceFocus", &VxUI::forceFocus, {"b", "thing"});
  c.staticMethod("getLeafUIState", &VxUI::getLeafUIState);
  c.staticMethod("__getTongue", &VxUI::__getTongue);
  c.staticMethod("font", &VxUI::font, {"str", {"style", ""}, {"extension", ".ttf"}});
  c.staticMethod("fontSize", &VxUI::fontSize, {"str", "size"});
  c.staticMethod("fontStr", &VxUI::fontStr, {"str", {"style", ""}});
  c.staticMethod("formatFromCode", &VxUI::formatFromCode, {"str", "code"});
  // The registry takes an address, so the constant is copied into a variable that lives as long as
  // the program.
  static int32_t maxInjections = MAX_INJECTIONS;
  c.staticField("MAX_INJECTIONS", &maxInjections);

  c.method("getEvent", &VxUI::getEvent, {"name", "sender", "data", "params"});
  c.method("getRequest", &VxUI::getRequest, {"name", "sender", "data", "params"});
  c.method("callEvent", &VxUI::callEvent, {"name", "sender", "data", "params"});
  c.method("getText", &VxUI::getText, {"flag", {"context", "data"}, {"safe", true}, {"code", ""}});
  c.method("get_tongue", &VxUI::get_tongue);
  c.method("set_tongue", &VxUI::set_tongue, {"t"});
  c.method("_tongueSet", &VxUI::_tongueSet, {"list", "tongue"});
  c.method("get_isRoot", &VxUI::get_isRoot);
  c.method("get_currMode", &VxUI::get_currMode);
  c.method("set_currMode", &VxUI::set_currMode, {"m"});
  c.method("setMode", &VxUI::setMode, {"mode", {"target", ""}});
  c.method("createUI", &VxUI::createUI, {"data"});
  c.method("setSuperIndex", &VxUI::setSuperIndex, {"ui"});
  c.method("load", &VxUI::load, {"data"});
  c.method("_loadSub", &VxUI::_loadSub, {"data"});
  c.method("loadThing", &VxUI::loadThing, {"type", "data"});
  c.method("_loadThing", &VxUI::_loadThing, {"type", "data"});
  c.method("_loadThingGetInfo", &VxUI::_loadThingGetInfo, {"data"});
  c.method("consolidateData", &VxUI::consolidateData, {"data", "definition", {"combineUniqueChildren", false}});
  c.method("_loadGlobals", &VxUI::_loadGlobals, {"data", "thing"});
  c.method("_postLoad", &VxUI::_postLoad, {"data"});
  c.method("_postLoadThing", &VxUI::_postLoadThing, {"type", "data"});
  c.method("_onFinishLoad", &VxUI::_onFinishLoad);
  c.method("_loadLayout", &VxUI::_loadLayout, {"data"});
  c.method("_loadPointSize", &VxUI::_loadPointSize, {"data"});
  c.method("_loadString", &VxUI::_loadString, {"data", "attributeName"});
  c.method("_loadTileRule", &VxUI::_loadTileRule, {"data"});
  c.method("_loadCursor", &VxUI::_loadCursor, {"data"});
  c.method("_loadTest", &VxUI::_loadTest, {"data"});
  c.method("_loadTestSub", &VxUI::_loadTestSub, {"data"});
  c.method("parseVarValue", &VxUI::parseVarValue, {"str"});
  c.method("checkVariable", &VxUI::checkVariable, {"key", "otherValue", "type", {"op", "=="}, {"recursive", true}});
  c.method("applyNodeConditionals", &VxUI::applyNodeConditionals, {"info"});
  c.method("applyNodeChanges", &VxUI::applyNodeChanges, {"data", "nodeName"});
  c.method("_checkFailure", &VxUI::_checkFailure, {"data"});
  c.method("showThing", &VxUI::showThing, {"name", {"visibility", true}, "active"});
  c.method("getAssetProperty", &VxUI::getAssetProperty, {"index", "dimension", "str"});
  c.method("_getDataSize", &VxUI::_getDataSize, {"target", "str", {"default_", 0}});
  c.method("_getStretch", &VxUI::_getStretch, {"index", "target", "str"});
  c.method("_getOperation", &VxUI::_getOperation, {"str"});
  c.method("_doOperation", &VxUI::_doOperation, {"value", "operator", "operand"});
  c.method("getRound", &VxUI::getRound, {"data", {"default_", ""}});
  c.method("doRound", &VxUI::doRound, {"value", "round"});
  c.method("_loadWidth", &VxUI::_loadWidth, {"data", {"default_", 10}, {"str", "width"}, {"defaultRound", ""}});
  c.method("_loadHeight", &VxUI::_loadHeight, {"data", {"default_", 10}, {"str", "height"}, {"defaultRound", ""}});
  c.method("_loadX", &VxUI::_loadX, {"data", {"default_", 0}});
  c.method("_loadY", &VxUI::_loadY, {"data", {"default_", 0}});
  c.method("_loadScale", &VxUI::_loadScale, {"data", {"default_", 1}, {"str", "scale"}});
  c.method("_loadScaleX", &VxUI::_loadScaleX, {"data", {"default_", 1}});
  c.method("_loadScaleY", &VxUI::_loadScaleY, {"data", {"default_", 1}});
  c.method("screenWidth", &VxUI::screenWidth);
  c.method("screenHeight", &VxUI::screenHeight);
  c.method("thisWidth", &VxUI::thisWidth);
  c.method("thisHeight", &VxUI::thisHeight);
  c.method("calcMaxMinSize", &VxUI::calcMaxMinSize, {"data", "width", "height"});
  c.method("_resizeThing", &VxUI::_resizeThing, {"fr", "bounds"});
  c.method("getResizeRatio", &VxUI::getResizeRatio, {"data", {"defaultAxis", 1}});
  c.method("_loadCompass", &VxUI::_loadCompass, {"data", {"str", "resize_point"}});
  c.method("_loadPosition", &VxUI::_loadPosition, {"data", "thing"});
  c.method("_getAnchorPos", &VxUI::_getAnchorPos, {"thing", "axis", "str"});
  c.staticMethod("_center", &VxUI::_center, {"thing", {"X", true}, {"Y", true}});
  c.staticMethod("_delta", &VxUI::_delta, {"thing", {"dX", 0}, {"dY", 0}});
  c.method("_loadAnchor", &VxUI::_loadAnchor, {"data"});
  c.method("_alignThing", &VxUI::_alignThing, {"data", {"suppressError", false}});
  c.method("_doAlign", &VxUI::_doAlign,
           {"objects", "axis", "spacing", "resize", "bounds", {"allowGrow", true}, {"allowShrink", true}});
  c.method("getParams", &VxUI::getParams, {"data"});
  c.staticMethod("sortParams", &VxUI::sortParams, {"a", "b"});
  c.method("_changeThing", &VxUI::_changeThing, {"data"});
  c.method("_changeParamsThing", &VxUI::_changeParamsThing, {"data"});
  c.method("_loadButton", &VxUI::_loadButton,
           {"data", {"setCallback", true}, {"isToggle", false}, {"load_code", ""}});
  c.method("formatButtonText", &VxUI::formatButtonText, {"data", "button"});
  c.method("getLabelStyleFromData", &VxUI::getLabelStyleFromData, {"data"});
  c.method("getLabelStyleFromDefinition", &VxUI::getLabelStyleFromDefinition, {"key", {"recursive", true}});
  c.method("_loadText", &VxUI::_loadText, {"data"});
  c.method("_loadCheckBox", &VxUI::_loadCheckBox, {"data"});
  c.method("_loadColor", &VxUI::_loadColor,
           {"data", {"colorName", "color"}, {"_default", static_cast<int32_t>(0xFFFFFFFFu)}});
  c.method("_loadBorder", &VxUI::_loadBorder, {"data"});
  c.method("_loadFontFace", &VxUI::_loadFontFace, {"data"});
  c.method("_loadFontDef", &VxUI::_loadFontDef, {"data"});
  c.method("_loadInputText", &VxUI::_loadInputText, {"data"});
  c.method("_loadNumericStepper", &VxUI::_loadNumericStepper, {"data", {"setCallback", true}});
  c.method("_loadDropDownMenu", &VxUI::_loadDropDownMenu, {"data"});
  c.method("_loadTabMenu", &VxUI::_loadTabMenu, {"data"});
  c.method("_loadRadioGroup", &VxUI::_loadRadioGroup, {"data"});
  c.method("_loadBar", &VxUI::_loadBar, {"data"});
  c.method("_loadSprite", &VxUI::_loadSprite, {"data"});
  c.method("_load9SliceSprite", &VxUI::_load9SliceSprite, {"data", {"load_code", ""}});
  c.method("load9SliceSprite_scaleSub", &VxUI::load9SliceSprite_scaleSub,
           {"slice9", "data", "src", {"srcString", "src"}});
  c.method("loadScaledSrc", &VxUI::loadScaledSrc,
           {"data", {"attName", "src"}, {"scaleName", "scale"}, {"tileW", 1}, {"tileH", 1}});
  c.method("loadSmooth", &VxUI::loadSmooth, {"scaleNode", "defaultSmooth"});
  c.method("_loadBox", &VxUI::_loadBox, {"data"});
  c.method("_loadLine", &VxUI::_loadLine, {"data"});
  c.method("_loadRegion", &VxUI::_loadRegion, {"data"});
  c.method("_loadTileTest", &VxUI::_loadTileTest, {"data"});
  c.staticMethod("_loadBitmapRect", &VxUI::_loadBitmapRect, {"source", "rect_str"});
  c.method("_loadTooltip", &VxUI::_loadTooltip, {"thing", "data"});
  c.method("_loadTooltipData", &VxUI::_loadTooltipData, {"tNode"});
  c.method("_loadTooltipText", &VxUI::_loadTooltipText, {"node", "fieldName", "tt"});
  c.method("_loadTooltipStyle", &VxUI::_loadTooltipStyle, {"node", "tt"});
  c.method("unparentXML", &VxUI::unparentXML, {"data"});
  c.method("getAsset", &VxUI::getAsset, {"key", {"recursive", true}});
  c.method("hasAsset", &VxUI::hasAsset, {"key", {"recursive", true}});
  c.method("getGroup", &VxUI::getGroup, {"key", {"recursive", true}});
  c.method("getDefinition", &VxUI::getDefinition, {"key", {"recursive", true}});
  c.method("getMode", &VxUI::getMode, {"key", {"recursive", true}});
  c.method("getVariable", &VxUI::getVariable, {"key", {"recursive", true}});
  c.method("getVxText", &VxUI::getVxText, {"key", {"recursive", true}});
  c.method("getAllAssets", &VxUI::getAllAssets);
  c.method("getAssetKeys", &VxUI::getAssetKeys);
  c.method("getAssetGroup", &VxUI::getAssetGroup, {"key", "thing"});
  c.method("getAssetsWithTag", &VxUI::getAssetsWithTag, {"tag"});
  c.method("setVariable", &VxUI::setVariable, {"key", "value"});
  c.method("addAsset", &VxUI::addAsset, {"key", "asset", {"group_name", ""}, {"recursive", false}});
  c.method("removeAsset", &VxUI::removeAsset, {"key", {"destroy", true}});
  c.method("replaceAsset", &VxUI::replaceAsset,
           {"key", "replace", {"center_x", true}, {"center_y", true}, {"destroy_old", true}});
  c.method("replaceInGroup", &VxUI::replaceInGroup, {"original", "replace", {"splice", false}});
  c.method("sendToFront", &VxUI::sendToFront, {"name", {"recursive", true}});
  c.method("sendToBack", &VxUI::sendToBack, {"name", {"recursive", true}});
  c.method("_sendTo", &VxUI::_sendTo, {"thing", "dir"});
  c.method("_addTags", &VxUI::_addTags, {"tags", "name"});
  c.method("showAsset", &VxUI::showAsset, {"key", "visible", "active"});
  c.method("showGroup", &VxUI::showGroup, {"key", "visible", "active"});
  c.method("toggleShow", &VxUI::toggleShow, {"key"});
  c.method("set_focus", &VxUI::set_focus, {"widget"});
  c.method("onFocus", &VxUI::onFocus, {"widget"});
  c.method("onFocusLost", &VxUI::onFocusLost, {"widget"});
  c.method("setWidgetSuppression", &VxUI::setWidgetSuppression, {"s", "butNotThisOne", {"suppressed", true}});
  c.method("addToCleanup", &VxUI::addToCleanup, {"key"});
  c.method("addToScaledAssets", &VxUI::addToScaledAssets, {"key"});
  c.method("cleanup", &VxUI::cleanup);
  c.method("update", &VxUI::update, {"elapsed"});
  c.method("destroy", &VxUI::destroy);

  // The names and their order must match the parameters of construct; vars is known to scripts as
  // uiVars.
  c.constructor<XmlRef, rt::Ref<rt::Object>, Ref, rt::Ref<rt::Object>, String, Vars>(
      {"data", "ptr", "superIndex", "tongue", {"liveFilePath", ""}, "uiVars"});
}

void VxUI::construct(XmlRef data, rt::Ref<rt::Object> owner, Ref superIndex, rt::Ref<rt::Object> tongue,
                     String, Vars vars) {
  // Both lists must exist before load: addToCleanup and addToScaledAssets drop a key without a
  // word when their list is null.
  _scaledAssets = rt::make<rt::Array<String>>();
  _assetsToCleanUp = rt::make<rt::Array<String>>();
  VxTypedUIGroup::construct(0, 0);
  _ptr_tongue = std::move(tongue);
  // Held weakly, so a container does not keep its owner alive; owner and get_isRoot lock it at
  // each use.
  _ptr = owner;
  if (superIndex) setSuperIndex(superIndex);
  if (vars) {
    // The entries are copied into a map of the container's own, so a later setVariable leaves the
    // caller's map as it was.
    _variable_index = rt::make<rt::StringMap<String>>();
    for (const auto& [key, value] : *vars) _variable_index->set(key, value);
  }
  // Comes last, so that the owner, the parent index, the tongue and the variables are in place for
  // whatever the data asks of them.
  if (data) load(data);
}

VxUI::Ref VxUI::allocate(XmlRef data, rt::Ref<rt::Object> owner, Ref superIndex, rt::Ref<rt::Object> tongue,
                         String liveFilePath, Vars vars) {
  return rt::make<VxUI>(std::move(data), std::move(owner), std::move(superIndex), std::move(tongue),
                        std::move(liveFilePath), std::move(vars));
}

// ---- routing ----

rt::Ref<VxState> VxUI::getLeafUIState() {
  if (!VxG::game) return nullptr;
  rt::Ref<VxState> leaf;
  // Each visited state replaces the one before it, which leaves the last open state of the chain.
  VxState::eachOpen(VxG::game->_state, [&](const rt::Ref<VxState>& s) { leaf = s; });
  // If that last state is no IVxUIState the answer is null; there is no falling back to a state
  // further out that is one.
  return leaf && interfaces::IVxUIState::of(leaf.get()) ? leaf : nullptr;
}

namespace {

// The pointer is borrowed. The local reference ends with the return, and what keeps the state
// alive is the game's own chain of states, so callers use the pointer at once and do not store it.
interfaces::IVxUIState* leafState() {
  auto leaf = VxUI::getLeafUIState();
  return leaf ? interfaces::IVxUIState::of(leaf.get()) : nullptr;
}

// This is the tongue of the innermost state, not the one a container holds in _ptr_tongue. Callers
// treat null as no translation and go on with their own arguments.
interfaces::ILocaleHub* leafTongue() { return interfaces::ILocaleHub::of(VxUI::__getTongue()); }

}  // namespace

void VxUI::event(String name, rt::Value sender, rt::Value data, ParamList params) {
  // Without a UI state the event is dropped silently. request warns in the same case, because its
  // caller is waiting for an answer.
  if (auto* state = leafState()) state->getEvent(name, std::move(sender), std::move(data), std::move(params));
}

rt::Value VxUI::request(String name, rt::Value sender, rt::Value data, ParamList params) {
  if (auto* state = leafState()) return state->getRequest(name, std::move(sender), std::move(data), std::move(params));
  VxG::log->advanced(rt::Value("Warning, VxUI event not handled, IVxUIWidgets need to exist within an IVxUIState"),
                     LogStyle::ERROR, true);
  return rt::Value();
}

void VxUI::forceFocus(bool give, WidgetRef widget) {
  // The state decides what the focus change means; with no UI state open the call does nothing.
  if (auto* state = leafState()) state->forceFocus(give, std::move(widget));
}

rt::Ref<rt::Object> VxUI::__getTongue() {
  auto* state = leafState();
  return state ? state->get__tongue() : nullptr;
}

String VxUI::font(String name, String style, String extension) {
  if (style.isNull()) style = "";
  if (extension.isNull()) extension = ".ttf";
  // The locale may name another font, so the name is exchanged before the style and extension are
  // joined to it.
  if (auto* hub = leafTongue()) name = hub->getFont(name);
  return U::font(name, style, extension);
}

int32_t VxUI::fontSize(String name, int32_t size) {
  // The locale can also change the size for a font, for example where its replacement runs larger;
  // without a hub the size comes back as given.
  if (auto* hub = leafTongue()) return hub->getFontSize(name, size);
  return size;
}

String VxUI::fontStr(String name, String style) {
  if (style.isNull()) style = "";
  if (auto* hub = leafTongue()) name = hub->getFont(name);
  return U::fontStr(name, style);
}

String VxUI::formatFromCode(String text, String code) {
  // Codes are compared exactly, so "u" turns "Save" into "SAVE", while "U" or any other unknown
  // code leaves the text as it is. A null text stays null.
  if (text.isNull() || code.isNull()) return text;
  if (code == "fu") return U::FU(text);
  if (code == "fu_") return U::FU_(text);
  if (code == "l") return text.toLowerCase();
  if (code == "u") return text.toUpperCase();
  return text;
}

// ---- the container as an event getter ----

interfaces::IEventGetter* VxUI::owner() const { return interfaces::IEventGetter::of(_ptr.lock().get()); }

namespace {
// The containers an event or a request is being passed up from: an owner a script linked
// by name back to the container, or into a loop through others, is not passed it again.
rt::WalkPath& ownerChain() { return rt::threadWalk<"VxUI's pass to its owner">(); }
// The containers a search by key is going up the indexes of: a parent a script linked by
// name back to the container, or into a loop, ends the search where it comes back.
rt::WalkPath& indexChain() { return rt::threadWalk<"VxUI's search through its parents' indexes">(); }
}  // namespace

void VxUI::getEvent(String name, rt::Value sender, rt::Value data, ParamList params) {
  auto* o = owner();
  // A container without an owner ends here, which also means that it does not fan post_load out to
  // nested containers.
  if (!o) return;
  {
    // The step is bound to this block and is over before the fan-out below. Nested containers pass
    // the event up through this one again, and a step still held would turn them away before they
    // reached the owner. An owner above two childless nested containers thus gets post_load three
    // times: once from here and once through each of them.
    const rt::WalkStep step(ownerChain(), this);
    if (!step.entered()) return;
    o->getEvent(name, sender, data, params);
  }
  // A nested container usually has this one as its owner and passes the event straight
  // back: the fan-out already running answers that, so it ends.
  if (name == "post_load" && !_postLoadFanningOut && _asset_index) {
    _postLoadFanningOut = true;
    // The destructor lowers the flag on every way out, including an exception from a receiver; a
    // flag left raised would block all later fan-outs.
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{_postLoadFanningOut};
    for (const String& key : _asset_index->keys()) {
      // The widget is looked up when its turn comes, and anything that is not a container casts to
      // null and is skipped. Nested containers get null in place of the original params.
      if (auto nested = rt::dynamicCast<VxUI>(_asset_index->get(key))) nested->getEvent("post_load", sender, data, nullptr);
    }
  }
}

rt::Value VxUI::getRequest(String name, rt::Value sender, rt::Value data, ParamList params) {
  auto* o = owner();
  // Held until the owner has answered, so a request that comes round to this container again gets
  // null instead of recursing without end. Unlike getEvent, a request goes up only and is not
  // handed to nested containers.
  const rt::WalkStep step(ownerChain(), this);
  if (!o || !step.entered()) return rt::Value();
  return o->getRequest(name, std::move(sender), std::move(data), std::move(params));
}

void VxUI::callEvent(String name, rt::Value sender, rt::Value data, ParamList params) {
  // Another name for getEvent with the same arguments, so the same loop and fan-out rules hold.
  getEvent(name, std::move(sender), std::move(data), std::move(params));
}

String VxUI::getText(String flag, String context, bool safe, String code) {
  if (context.isNull()) context = "data";
  if (code.isNull()) code = "";
  // The container's own tongue comes first, then the script's fallback function, and last the flag
  // itself. The code is applied to the first two results but not to a bare flag, so a flag of
  // "$OK" with code "l" comes back as "$OK".
  if (auto* hub = tongue()) return formatFromCode(hub->get(flag, context, safe), code);
  if (getTextFallback.isFunction()) {
    rt::Value text = rt::callWith(getTextFallback, flag, context, safe);
    return formatFromCode(text.toText(), code);
  }
  return flag;
}

rt::Ref<rt::Object> VxUI::set_tongue(rt::Ref<rt::Object> t) {
  _ptr_tongue = t;
  // Members that exist now are brought along; one added later does not get the tongue from this
  // call.
  if (group) _tongueSet(group->members, t);
  return _ptr_tongue;
}

void VxUI::_tongueSet(group::MemberList list, rt::Ref<rt::Object> t) {
  if (!list) return;
  for (int32_t i = 0; i < list->length(); ++i) {
    rt::Ref<VxBasic> entry = list->get(i);
    // The test for VxUI comes first because it is a group as well: taken as a plain group, its
    // members would be walked but its own _ptr_tongue would keep the old value. Null slots fail
    // both casts and are passed over.
    if (auto ui = rt::dynamicCast<VxUI>(entry)) ui->set_tongue(t);
    else if (auto g = rt::dynamicCast<VxTypedUIGroup>(entry); g && g->group) _tongueSet(g->group->members, t);
  }
}

bool VxUI::get_isRoot() {
  auto o = _ptr.lock();
  // The answer can change during a container's life: when another UI state opens on top, that one
  // becomes the innermost and the owner no longer matches. A container nested in another has that
  // container as its owner and is not a root.
  return o && o == rt::Ref<rt::Object>(getLeafUIState());
}

String VxUI::set_currMode(String mode) {
  setMode(mode, "");
  // Returns what setMode left in _curr_mode, which need not be the mode asked for.
  return _curr_mode;
}

// ---- loading ----

VxUI::Ref VxUI::createUI(XmlRef data) {
  // The new container has this one both as owner and as super index: its events climb to here and
  // keys it lacks are looked up here. It gets no variables of its own because getVariable finds
  // the parent's through that link.
  return allocate(std::move(data), rt::Ref<rt::Object>(this), Ref(this), _ptr_tongue, liveFilePath, nullptr);
}

void VxUI::setSuperIndex(Ref ui) { _superIndexUI = ui; }

VxUI::XmlRef VxUI::unparentXML(XmlRef data) { return U::unparentXML(std::move(data)); }

// ---- lookups ----

namespace {

// An index that was never made reads as empty.
template <class V>
std::optional<V> lookUp(const rt::Ref<rt::StringMap<V>>& index, const String& key) {
  if (!index || key.isNull()) return std::nullopt;
  return index->find(key);
}

bool present(const String& s) { return !s.isNull() && !s.empty(); }

}  // namespace

VxUI::WidgetRef VxUI::getAsset(String key, bool recursive) {
  // A key stored with a null widget counts as not found here and the search goes on to the parent,
  // whereas hasAsset answers true for the same entry.
  if (auto found = lookUp(_asset_index, key); found && *found) return *found;
  const rt::WalkStep step(indexChain(), this);
  // A step that was not entered means the climb has come back to this container, so the parent is
  // taken as absent and the search ends with null.
  auto parent = step.entered() ? _superIndexUI.lock() : nullptr;
  if (recursive && parent) return parent->getAsset(key, recursive);
  return nullptr;
}

bool VxUI::hasAsset(String key, bool recursive) {
  if (lookUp(_asset_index, key)) return true;
  const rt::WalkStep step(indexChain(), this);
  auto parent = step.entered() ? _superIndexUI.lock() : nullptr;
  // Needs recursive as well as a parent; without recursive the answer covers this container's own
  // index alone.
  return recursive && parent && parent->hasAsset(key, recursive);
}

rt::Ref<VxTypedUIGroup> VxUI::getGroup(String key, bool recursive) {
  // The container's own group wins over a parent's group of the same name.
  if (auto found = lookUp(_group_index, key); found && *found) return *found;
  const rt::WalkStep step(indexChain(), this);
  auto parent = step.entered() ? _superIndexUI.lock() : nullptr;
  if (recursive && parent) return parent->getGroup(key, recursive);
  return nullptr;
}

VxUI::XmlRef VxUI::getDefinition(String key, bool recursive) {
  if (key.isNull()) return nullptr;
  XmlRef found = lookUp(_definition_index, key).value_or(nullptr);
  if (!found && recursive) {
    // The step ends with this block, so the retry below can enter this container again. Were it
    // still held, the search with the prefix would not reach the parents.
    const rt::WalkStep step(indexChain(), this);
    if (auto parent = step.entered() ? _superIndexUI.lock() : nullptr) found = parent->getDefinition(key, recursive);
  }
  // Definitions of included documents carry the prefix.
  if (!found && key.indexOf("include:") < 0) return getDefinition("include:" + key, recursive);
  return found;
}

VxUI::XmlRef VxUI::getMode(String key, bool recursive) {
  if (auto found = lookUp(_mode_index, key); found && *found) return *found;
  const rt::WalkStep step(indexChain(), this);
  auto parent = step.entered() ? _superIndexUI.lock() : nullptr;
  if (recursive && parent) return parent->getMode(key, recursive);
  return nullptr;
}

String VxUI::getVariable(String key, bool recursive) {
  // A variable set to null does not hide the parent's: the search goes on upwards as if it had not
  // been set.
  if (auto found = lookUp(_variable_index, key); found && !found->isNull()) return *found;
  const rt::WalkStep step(indexChain(), this);
  auto parent = step.entered() ? _superIndexUI.lock() : nullptr;
  if (recursive && parent) return parent->getVariable(key, recursive);
  return String();
}

rt::Ref<text::VxText> VxUI::getVxText(String key, bool recursive) {
  // Null also when the key belongs to another kind of widget. Such a widget in this container
  // hides a text of the same key in a parent, because the search stops at the first hit.
  return rt::dynamicCast<text::VxText>(getAsset(key, recursive));
}

VxUI::WidgetList VxUI::getAllAssets() {
  // A new list on each call, empty and not null when there are no assets, so the caller may change
  // it without touching the index.
  auto out = rt::make<rt::Array<WidgetRef>>();
  if (_asset_index)
    for (const String& key : _asset_index->keys()) out->push(getAsset(key));
  return out;
}

VxUI::StringList VxUI::getAssetKeys() {
  auto out = rt::make<rt::Array<String>>();
  if (_asset_index)
    for (const String& key : _asset_index->keys()) out->push(key);
  return out;
}

rt::Ref<VxTypedUIGroup> VxUI::getAssetGroup(String key, WidgetRef thing) {
  // The key is used only when no widget is given, and the lookup may then climb to the parents.
  if (!thing) {
    if (!present(key)) return nullptr;
    thing = getAsset(key, true);
    if (!thing) return nullptr;
  }
  if (!_group_index) return nullptr;
  const rt::Ref<VxBasic> basic(thing);
  // Only this container's groups are searched, and only their direct members. Null therefore
  // covers a widget placed straight in the container, one deeper inside a nested group and one
  // that belongs to a parent.
  for (const auto& [name, g] : *_group_index) {
    if (g && g->group && g->group->members && g->group->members->contains(basic)) return g;
  }
  return nullptr;
}

VxUI::WidgetList VxUI::getAssetsWithTag(String tag) {
  auto names = lookUp(_tag_index, tag);
  // An unknown tag gives null and not an empty list, unlike getAllAssets, so callers have to test
  // the result.
  if (!names || !*names || (*names)->empty()) return nullptr;
  auto out = rt::make<rt::Array<WidgetRef>>();
  // Tags store names, not widgets. removeAsset leaves the names in place, so one that no longer
  // resolves is skipped, and one now held by a replacement gives the new widget.
  for (const String& name : **names)
    if (auto widget = getAsset(name, true)) out->push(widget);
  return out;
}

// ---- changes ----

void VxUI::setVariable(String key, String value) {
  // Made on first use. The value goes into this container's map even when a parent has the same
  // key, and from then on hides the parent's value for lookups that start here.
  if (!_variable_index) _variable_index = rt::make<rt::StringMap<String>>();
  _variable_index->set(key, value);
}

bool VxUI::addAsset(String key, WidgetRef asset, String groupName, bool recursive) {
  // Only the container's own index is checked: a key that a parent uses is allowed and hides the
  // parent's widget from lookups made here.
  if (_asset_index && _asset_index->exists(key)) {
    String text = key == "screen"
                      ? String("Failed to add a widget with the name 'screen', that is reserved by the system for the screen itself")
                      : "Duplicate screen name '" + key + "'";
    VxG::log->advanced(rt::Value(text), LogStyle::NOTICE, true);
    return false;
  }
  // A group name that is not found is no error; the widget is then added straight to the
  // container. With recursive the group may be a parent's, though the key is still recorded here.
  if (auto g = getGroup(groupName.isNull() ? String("") : groupName, recursive)) g->add(asset);
  else add(asset);
  if (!_asset_index) _asset_index = rt::make<rt::StringMap<WidgetRef>>();
  _asset_index->set(key, asset);
  return true;
}

VxUI::WidgetRef VxUI::removeAsset(String key, bool destroyIt) {
  // Looks in this container alone, so a widget of a parent is neither removed nor destroyed
  // through a child.
  WidgetRef widget = getAsset(key, false);
  if (widget) {
    // Takes the slot out of the member list as well. Dropping just the key would leave the widget
    // in its group, still drawn but out of reach of lookups.
    replaceInGroup(widget, nullptr, true);
    _asset_index->remove(key);
  }
  if (destroyIt && widget) {
    util::VxDestroyUtil::discard(widget);
    // Null keeps the caller from holding a destroyed widget; the widget itself comes back only
    // with destroyIt false.
    return nullptr;
  }
  return widget;
}

VxUI::WidgetRef VxUI::replaceAsset(String key, WidgetRef replacement, bool centerX, bool centerY, bool destroyOld) {
  WidgetRef old = getAsset(key, false);
  if (!old) return nullptr;
  // The old widget's place and size are read while it is still intact. Centred, a width of 60 in
  // place of one 80 wide at x 100 lands at 110, and a width of 100 lands at 90. The replacement
  // must not be null.
  replacement->set_x(centerX ? old->x + (old->get_width() - replacement->get_width()) * 0.5 : old->x);
  replacement->set_y(centerY ? old->y + (old->get_height() - replacement->get_height()) * 0.5 : old->y);
  // The new widget takes over the old one's slot, so it keeps the same depth among its neighbours.
  replaceInGroup(old, replacement, false);
  _asset_index->remove(key);
  _asset_index->set(key, replacement);
  if (destroyOld) {
    util::VxDestroyUtil::discard(old);
    // Null has two meanings here: the key was unknown, or the old widget was replaced and
    // destroyed. Callers that need to tell them apart pass destroyOld as false and get the old
    // widget back.
    return nullptr;
  }
  return old;
}

namespace {

// Writes the slot that holds the old sprite directly; true when one did.
bool replaceSlot(const group::MemberList& members, const rt::Ref<VxBasic>& old, const rt::Ref<VxBasic>& replacement,
                 bool splice) {
  if (!members) return false;
  for (int32_t i = 0; i < members->length(); ++i) {
    if (members->get(i) != old) continue;
    members->set(i, replacement);
    // Without splice a null replacement stays as an empty slot and the later members keep their
    // indexes; with it they move down by one.
    if (!replacement && splice) members->splice(i, 1);
    return true;
  }
  return false;
}

}  // namespace

void VxUI::replaceInGroup(WidgetRef original, WidgetRef replacement, bool splice) {
  const rt::Ref<VxBasic> old(original), with(replacement);
  if (_group_index) {
    // Named groups are tried first and the container's own members last. The search ends at the
    // first slot that matches, so one slot at most is changed.
    for (const auto& [name, g] : *_group_index)
      if (g && g->group && replaceSlot(g->group->members, old, with, splice)) return;
  }
  if (group) replaceSlot(group->members, old, with, splice);
}

void VxUI::sendToFront(String name, bool recursive) {
  if (auto thing = getAsset(name, recursive)) _sendTo(thing, 1);
}

void VxUI::sendToBack(String name, bool recursive) {
  if (auto thing = getAsset(name, recursive)) _sendTo(thing, -1);
}

void VxUI::_sendTo(WidgetRef thing, int32_t direction) {
  // A direction other than 1 or -1 is ignored, so the member list is not touched for it.
  if (!thing || (direction != -1 && direction != 1)) return;
  const rt::Ref<VxBasic> basic(thing);
  group::MemberList members;
  // A group from getAssetGroup has been found to have a member list that contains the widget, so
  // it needs no further tests. A widget moves among the members of its own group, not in front of
  // other groups.
  if (auto g = getAssetGroup(nullptr, thing)) members = g->group->members;
  else if (group && group->members && group->members->contains(basic)) members = group->members;
  if (!members) return;
  // Removed before it is put back, as otherwise it would be in the list twice. The end of the list
  // is the front and index 0 the back.
  members->remove(basic);
  if (direction == -1) members->insert(0, basic);
  else members->push(basic);
}

void VxUI::_addTags(StringList tags, String name) {
  if (!tags) return;
  if (!_tag_index) _tag_index = rt::make<rt::StringMap<StringList>>();
  // The index runs from tag to names: tags "a" and "b" for the name "ok" put "ok" into two lists.
  // The list for a new tag is made when the tag first appears.
  for (const String& tag : *tags) {
    StringList names = _tag_index->get(tag);
    if (!names) {
      names = rt::make<rt::Array<String>>();
      _tag_index->set(tag, names);
    }
    // Tagging the same name twice has no effect, so getAssetsWithTag does not return a widget
    // twice for it.
    if (!names->contains(name)) names->push(name);
  }
}

void VxUI::showAsset(String key, bool visible, rt::Value active) {
  if (auto widget = getAsset(key, false)) {
    widget->set_visible(visible);
    // With active null the widget is updated just when it is visible. Hiding it with active true
    // keeps it active while it cannot be seen.
    widget->set_active(active.isNull() ? visible : active.toBool());
  }
}

void VxUI::showGroup(String key, bool visible, rt::Value active) {
  // Own groups only, as with showAsset; an unknown key is passed over without a message.
  if (auto g = getGroup(key, false)) {
    g->set_visible(visible);
    g->set_active(active.isNull() ? visible : active.toBool());
  }
}

bool VxUI::toggleShow(String key) {
  // Only visibility is flipped; unlike showAsset, the active flag stays as it was. A widget comes
  // before a group of the same key, and false can mean either now hidden or not found.
  if (auto widget = getAsset(key, false)) return widget->set_visible(!widget->visible);
  if (auto g = getGroup(key, false)) return g->set_visible(!g->visible);
  return false;
}

// ---- focus ----

VxUI::WidgetRef VxUI::set_focus(WidgetRef widget) {
  // The old widget has to lose focus first. When focus passes from one drop-down to another, the
  // loss frees all widgets and the gain then suppresses them; in the other order the new
  // suppression would be undone at once.
  if (focus) onFocusLost(focus);
  focus = widget;
  if (widget) onFocus(widget);
  return widget;
}

void VxUI::onFocus(WidgetRef widget) {
  // Only a drop-down affects its neighbours: while it has focus, the other clickable widgets are
  // told to skip their updates so that they do not react beneath its open list.
  if (!rt::dynamicCast<VxUIDropDownMenu>(widget) || !group || !group->members) return;
  for (int32_t i = 0; i < group->members->length(); ++i) setWidgetSuppression(group->members->get(i), widget, true);
}

void VxUI::onFocusLost(WidgetRef widget) {
  if (!rt::dynamicCast<VxUIDropDownMenu>(widget) || !group || !group->members) return;
  // Null spares no one, so every clickable widget reached is set back, whoever had suppressed it.
  for (int32_t i = 0; i < group->members->length(); ++i) setWidgetSuppression(group->members->get(i), nullptr, false);
}

void VxUI::setWidgetSuppression(rt::Ref<VxBasic> sprite, WidgetRef butNotThisOne, bool suppressed) {
  if (!sprite) return;
  if (auto* clickable = interfaces::IVxUIClickable::of(sprite.get())) {
    // Being spared takes both a drop-down and the very widget named; other drop-downs are
    // suppressed like any button.
    const bool spared = rt::dynamicCast<VxUIDropDownMenu>(sprite) && sprite == rt::Ref<VxBasic>(butNotThisOne);
    if (!spared) clickable->set_skipButtonUpdate(suppressed);
    return;  // a clickable widget is not looked into
  }
  // Plain groups are searched at any depth, so a button inside nested groups is reached too.
  if (auto g = rt::dynamicCast<VxTypedUIGroup>(sprite); g && g->group && g->group->members) {
    for (int32_t i = 0; i < g->group->members->length(); ++i)
      setWidgetSuppression(g->group->members->get(i), butNotThisOne, suppressed);
  }
}

// ---- clean-up and life cycle ----

void VxUI::addToCleanup(String key) {
  // Each key is kept once. After cleanup or destroy the list is null and further keys are ignored.
  if (_assetsToCleanUp && !_assetsToCleanUp->contains(key)) _assetsToCleanUp->push(key);
}

void VxUI::addToScaledAssets(String key) {
  if (_scaledAssets && !_scaledAssets->contains(key)) _scaledAssets->push(key);
}

void VxUI::cleanup() {
  // destroy forgets these keys without removing their bitmaps, so cleanup has to run before it if
  // the bitmaps are to leave the cache.
  if (_assetsToCleanUp) {
    for (const String& key : *_assetsToCleanUp) VxG::bitmap->removeByKey(key);
  }
  _assetsToCleanUp = nullptr;
  _scaledAssets = nullptr;
}

void VxUI::update(double elapsed) {
  if (do_safe_input_delay) {
    // Engine time, not the argument: a container made mid-step waits as long as any.
    _safe_input_delay_elapsed += VxG::elapsed;
    // Until the delay is over the members are not updated at all, so they see no input. With a
    // delay of 0.1 and frames of 0.016, six frames add up to 0.096 and the seventh, at 0.112, is
    // the first to update them.
    if (_safe_input_delay_elapsed > safe_input_delay_time) {
      do_safe_input_delay = false;
      VxTypedUIGroup::update(elapsed);
    }
    return;
  }
  VxTypedUIGroup::update(elapsed);
}

namespace {

template <class M>
void drop(rt::Ref<M>& index) {
  if (!index) return;
  // Emptied before it is let go, so that a script still holding the map or list does not keep its
  // contents alive.
  index->clear();
  index = nullptr;
}

}  // namespace

void VxUI::destroy() {
  // The indexes go before the group's own destroy. lookUp treats a null index as empty, so a
  // widget that asks for a key while being destroyed gets nothing instead of a half-destroyed
  // neighbour.
  drop(_group_index);
  drop(_asset_index);
  if (_tag_index) {
    // Clearing the map would release only its hold on these lists, so each is emptied first for
    // anyone who still has one.
    for (const auto& [tag, names] : *_tag_index)
      if (names) names->clear();
  }
  drop(_tag_index);
  drop(_definition_index);
  drop(_variable_index);
  drop(_mode_index);
  // With the owner gone, events and requests sent during the rest of the teardown end in this
  // container.
  _ptr = nullptr;
  _superIndexUI = nullptr;
  _ptr_tongue = nullptr;
  if (cursorLists) {
    for (const auto& list : *cursorLists)
      if (list) list->clear();
  }
  drop(cursorLists);
  drop(_failure_checks);
  drop(_assetsToCleanUp);
  drop(_scaledAssets);
  // Has to stay last: the steps above rely on the container's own fields, and the group's members
  // are taken down here.
  VxTypedUIGroup::destroy();
}

}  // namespace vexel::addons::ui
