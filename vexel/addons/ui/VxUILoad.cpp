// VxUI: the loading pipeline: declarations, injections and includes, the first pass that
// makes one widget per element, the second pass once every widget exists, the default
// mode, the failure checks and "finish_load".
#include <string>

#include "runtime/NestingBound.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIBar.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUILine.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUIRadioGroup.h"
#include "vexel/addons/ui/VxUIRegion.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/addons/ui/VxUITileTest.h"
#include "vexel/addons/ui/interfaces/IResizable.h"
#include "vexel/system/debug/log/LogStyle.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel::addons::ui {

using rt::String;
using system::debug::log::LogStyle;

namespace {

// The root element of a layout document of the asset libraries, or null.
rt::Ref<rt::Xml> layoutDocument(const String& id) { return U::xml(id, "xml", false).as<rt::Xml>(); }

// The levels of elements the loads of this thread are in: "load_if" blocks and layouts
// nest as deep as a document likes, each level a few calls, a nested layout a load of its own.
thread_local int32_t loadDepth = 0;

// Gives null for a null reference as well as for a sprite that does not implement the interface,
// so callers test the result before using it.
interfaces::IVxUIWidget* widgetOf(const rt::Ref<VxSprite>& thing) {
  return dynamic_cast<interfaces::IVxUIWidget*>(thing.get());
}

}  // namespace

// Works in a fixed order: injected documents are spliced in, declarations are collected, one
// widget is made per remaining element, and _postLoad then goes over the elements a second time.
// Each step relies on what the earlier ones left behind, so a new step has to go after the one
// that provides its input.
void VxUI::load(XmlRef data) {
  // Held until the function returns. The counter is shared with _loadSub and _postLoadThing, so a
  // layout that contains itself adds to one growing count instead of starting from zero in each
  // nested load.
  const rt::NestingLevel level(loadDepth, "VxUI");
  _group_index = rt::make<rt::StringMap<rt::Ref<VxTypedUIGroup>>>();
  _asset_index = rt::make<rt::StringMap<WidgetRef>>();
  _tag_index = rt::make<rt::StringMap<StringList>>();
  _definition_index = rt::make<rt::StringMap<XmlRef>>();
  _mode_index = rt::make<rt::StringMap<XmlRef>>();
  // Unlike the indexes above, the variables outlive a reload: those set before this call remain,
  // and a "variable" element of the same name replaces its entry.
  if (!_variable_index) _variable_index = rt::make<rt::StringMap<String>>();
  if (!data) {
    _onFinishLoad();
    return;
  }
  // A container with none above it registers a "screen" region before any element is loaded, so
  // that elements can refer to it by name. In "screen_override" the game's size is only the
  // fallback for a missing width or height.
  if (!_superIndexUI.lock()) {
    auto screen = rt::make<VxUIRegion>(0, 0, VxG::width, VxG::height);
    screen->name = "screen";
    addAsset("screen", screen);
    if (XmlRef override_ = data->firstElementNamed("screen_override"); override_ && _loadTest(override_)) {
      _loadPosition(override_, screen);
      screen->set_width(_loadWidth(override_, VxG::width));
      screen->set_height(_loadHeight(override_, VxG::height));
    }
  }
  // _postLoad compares its argument with this to tell whether _modeOrder belongs to the document
  // it was given.
  _data = data;
  // Has to come before gatherDeclarations, which looks at the direct children of data: the
  // definitions, modes and groups of an injected document are among them only after this call.
  injectDocuments(data);
  gatherDeclarations(data);
  for (const XmlRef& element : data->elements()) _loadSub(element);
  _postLoad(data);
}

void VxUI::injectDocuments(const XmlRef& data) {
  int32_t injections = 0;
  while (XmlRef inject = data->firstElementNamed("inject")) {
    // An injected document may hold "inject" elements of its own, even one naming itself, and the
    // search starts again from the top each time, so the loop needs a cap. Only documents that
    // were found count towards it; a failed one has its element removed, which also brings the
    // loop closer to its end.
    if (injections == MAX_INJECTIONS) {
      VxG::log->advanced(rt::Value("VxUI: more than " + std::to_string(MAX_INJECTIONS) +
                                   " injections in one load, the rest are left out"),
                         LogStyle::WARNING);
      for (const XmlRef& rest : data->elementsNamed("inject")) data->removeChild(rest);
      return;
    }
    XmlRef injected = layoutDocument(U::xml_name(inject));
    // The position is taken before the element is removed and afterwards names the gap it left.
    // With children a, inject, b it is 1; injected elements x and y then go in at 1 and 2, giving
    // a, x, y, b.
    int32_t at = 0;
    for (const XmlRef& node : data->children()) {
      if (node == inject) break;
      ++at;
    }
    data->removeChild(inject);
    // A document that cannot be loaded leaves nothing where the element stood.
    if (!injected) continue;
    ++injections;
    for (const XmlRef& element : injected->elements()) data->insertChild(at++, element);
  }
}

// Fills the indexes that the first pass reads, so a declaration works wherever it stands in the
// document. Storing under a key that is already taken replaces the entry, and includes are read
// first, so the document's own "default" for a kind of element wins over an included one.
void VxUI::gatherDeclarations(const XmlRef& data) {
  for (const XmlRef& include : data->elementsNamed("include")) {
    XmlRef included = layoutDocument(U::xml_name(include));
    if (!included) continue;
    for (const XmlRef& definition : included->elementsNamed("definition")) {
      included->removeChild(definition);
      // The prefix keeps included definitions apart from the document's own: "panel" from an
      // include is stored as "include:panel" and cannot replace a local "panel".
      _definition_index->set("include:" + U::xml_name(definition), definition);
    }
    if (included->firstElementNamed("point_size")) _loadPointSize(included);
    for (const XmlRef& def : included->elementsNamed("default")) {
      if (!_loadTest(def)) continue;
      included->removeChild(def);
      _definition_index->set("default:" + U::xml_name(def), def);
    }
  }
  // Read after the includes, so the document's own point size overrides an included one,
  // separately for each axis it gives.
  if (data->firstElementNamed("point_size")) _loadPointSize(data);
  for (const XmlRef& definition : data->elementsNamed("definition")) {
    if (!_loadTest(definition)) continue;
    const String name = U::xml_name(definition);
    String prefix;
    // Plain, default and included definitions share one index, told apart by these prefixes. A
    // plain definition named "default:button" would take the place of the defaults of every
    // button, so such names are refused. The null test below relies on prefix staying null, not
    // empty, when neither matches.
    if (name.indexOf("default:") >= 0) prefix = "'default:'";
    if (name.indexOf("include:") >= 0) prefix = "'include:'";
    if (!prefix.isNull()) {
      VxG::log->advanced(rt::Value("Can't create VxUI definition '" + name + "', because '" + prefix +
                                   "' is a reserved name prefix!"),
                         LogStyle::WARNING);
      continue;
    }
    data->removeChild(definition);
    _definition_index->set(name, definition);
  }
  for (const XmlRef& def : data->elementsNamed("default")) {
    if (!_loadTest(def)) continue;
    data->removeChild(def);
    _definition_index->set("default:" + U::xml_name(def), def);
  }
  for (const XmlRef& variable : data->elementsNamed("variable")) {
    const String name = U::xml_name(variable);
    if (_loadTest(variable) && !name.empty()) _variable_index->set(name, U::xml_str(variable, "value"));
  }
  // The index built below is keyed by name, while _postLoad needs the modes in document order to
  // pick the first default one, so the list is kept until then.
  _modeOrder = data->elementsNamed("mode");
  for (const XmlRef& mode : _modeOrder) {
    if (!_loadTest(mode)) continue;
    XmlRef stored = applyNodeConditionals(mode);
    U::unparentXML(stored);
    _mode_index->set(U::xml_name(mode), stored);
  }
  // Groups are created and added before the first pass, so an element can name a group that stands
  // further down in the document.
  for (const XmlRef& element : data->elementsNamed("group")) {
    if (!_loadTest(element)) continue;
    rt::Ref<VxTypedUIGroup> g;
    const String custom = U::xml_str(element, "custom");
    // The owner may supply its own group class. No answer, or an answer that is not a group, falls
    // through to a plain group.
    if (auto* o = owner(); o && !custom.empty()) {
      g = rt::dynamicCast<VxTypedUIGroup>(
          o->getRequest("ui_get_group:", rt::Value(Ref(this)), rt::Value(custom), nullptr).asObject());
    }
    if (!g) g = rt::make<VxTypedUIGroup>();
    const String name = U::xml_name(element);
    g->name = name;
    _group_index->set(name, g);
    add(g);
  }
}

// Loads one element of the first pass. The widget is created, given its common properties,
// indexed, and added to its group or to this container, and it is positioned last. A null from
// _loadThing ends the work early, which is the normal outcome for elements that act on other
// widgets or only declare something.
void VxUI::_loadSub(XmlRef data) {
  const rt::NestingLevel level(loadDepth, "VxUI");
  const String type = data->nodeName().toLowerCase();
  if (type == "load_if") {
    if (_loadTest(data))
      for (const XmlRef& element : data->elements()) _loadSub(element);
    return;
  }
  const String name = U::xml_name(data);
  rt::Ref<VxTypedUIGroup> g;
  if (data->exists("group")) g = getGroup(U::xml_str(data, "group"));
  WidgetRef thing = _loadThing(type, data);
  if (!thing) return;
  // This and the calls below read the element as written, not the copy merged with its definitions
  // that _loadThing works from.
  _loadGlobals(data, thing);
  if (!name.empty()) {
    // A second element with the same name takes over the index entry, while the first widget stays
    // in the container.
    _asset_index->set(name, thing);
    if (auto* widget = widgetOf(thing)) widget->set_name(name);
    if (const String tags = U::xml_str(data, "tags"); !tags.empty())
      _addTags(rt::make<rt::Array<String>>(tags.split(",")), name);
  }
  _loadTooltip(thing, data);
  if (g) g->add(thing);
  else add(thing);
  _loadPosition(data, thing);
}

VxUI::WidgetRef VxUI::loadThing(String type, XmlRef data) { return _loadThing(std::move(type), std::move(data)); }

// Merges the element with the defaults of its kind first and with its "use_def" definition second.
// Values already present win each time, so the element comes before the default and the default
// before the definition: with width 100 in the default, 80 in the definition and none on the
// element, the result is 100. "use_def" is read after the first merge, so a default can supply it.
VxUI::XmlRef VxUI::_loadThingGetInfo(XmlRef data) {
  if (!data) return nullptr;
  if (XmlRef def = getDefinition("default:" + data->nodeName())) data = consolidateData(data, def, true);
  if (const String useDef = U::xml_str(data, "use_def", true); !useDef.empty())
    if (XmlRef def = getDefinition(useDef)) data = consolidateData(data, def, false);
  data = applyNodeConditionals(data);
  return _loadTest(data) ? data : nullptr;
}

VxUI::WidgetRef VxUI::_loadThing(String type, XmlRef data) {
  XmlRef info = _loadThingGetInfo(data);
  if (!info) return nullptr;
  if (type == "region") return _loadRegion(info);
  if (type == "chrome" || type == "nine_slice" || type == "nine_slice_sprite" || type == "nineslice" ||
      type == "nineslicesprite")
    return _load9SliceSprite(info);
  if (type == "tile_test") return _loadTileTest(info);
  if (type == "line") return _loadLine(info);
  if (type == "box") return _loadBox(info);
  if (type == "sprite") return _loadSprite(info);
  if (type == "bar") return _loadBar(info);
  if (type == "text") return _loadText(info);
  if (type == "input_text") return _loadInputText(info);
  if (type == "num_stepper" || type == "numeric_stepper" || type == "numstepper") return _loadNumericStepper(info);
  if (type == "button") return _loadButton(info, true, false);
  if (type == "button_toggle") return _loadButton(info, true, true);
  if (type == "tab_menu") return _loadTabMenu(info);
  if (type == "dropdown" || type == "dropdown_menu" || type == "pulldown" || type == "pulldown_menu")
    return _loadDropDownMenu(info);
  if (type == "checkbox") return _loadCheckBox(info);
  if (type == "radio_group") return _loadRadioGroup(info);
  if (type == "layout" || type == "ui") return _loadLayout(info);
  // Only collected here; _postLoad runs the checks once everything has its final size and place.
  if (type == "failure") {
    U::unparentXML(info);
    if (!_failure_checks) _failure_checks = rt::make<rt::Array<XmlRef>>();
    _failure_checks->push(info);
    return nullptr;
  }
  if (type == "align") {
    _alignThing(info, true);
    return nullptr;
  }
  if (type == "change") {
    _changeThing(info);
    return nullptr;
  }
  // In this pass only assets loaded so far can be found. _postLoadThing handles the element again
  // when the later ones exist too.
  if (type == "position") {
    if (WidgetRef thing = getAsset(U::xml_name(info))) _loadPosition(info, thing);
    return nullptr;
  }
  // These are dealt with elsewhere in the load. Returning here keeps them from reaching the owner
  // as unknown types.
  if (type == "default" || type == "group" || type == "include" || type == "inject" || type == "load_if" ||
      type == "mode")
    return nullptr;
  // An unknown type is offered to the owner, with the merged element as data and the element as
  // written as the parameter. An answer that is not a sprite counts as none, and nothing is added.
  auto* o = owner();
  if (!o) return nullptr;
  ParamList params = rt::newArray<rt::Value>({rt::Value(data)});
  rt::Value answer = o->getRequest("ui_get:" + type, rt::Value(Ref(this)), rt::Value(info), params);
  return rt::dynamicCast<VxSprite>(answer.asObject());
}

// Lays data over a copy of the definition, which must itself stay unchanged because other elements
// use it too. If either side is null the other is returned as it is, not copied.
VxUI::XmlRef VxUI::consolidateData(XmlRef data, XmlRef definition, bool combineUniqueChildren) {
  if (!data) return definition;
  if (!definition) return data;
  XmlRef copy = definition->deepCopy();
  for (const auto& [attribute, value] : data->attributes()) copy->set(attribute, value);
  copy->setNodeName(data->nodeName());
  // A definition's own name never passes to the elements that use it.
  copy->set("name", data->exists("name") || data->exists("id") ? U::xml_name(data) : String(""));
  for (const XmlRef& child : data->elements()) {
    const String kind = child->nodeName();
    // When both sides have exactly one child of this kind, the attributes are merged into one
    // child instead of leaving two. A button with its own "text" thus keeps the default's text
    // attributes that it does not set.
    if (combineUniqueChildren && data->elementsNamed(kind).size() == 1) {
      std::vector<XmlRef> theirs = copy->elementsNamed(kind);
      if (theirs.size() == 1) {
        for (const auto& [attribute, value] : child->attributes()) theirs[0]->set(attribute, value);
        continue;
      }
    }
    // Inserting at the front puts the element's children ahead of the definition's, so a search
    // for the first of a kind finds the element's own. Among themselves they end up reversed: a, b
    // over c gives b, a, c.
    copy->insertChild(0, child->deepCopy());
  }
  return copy;
}

// Missing attributes are written as well, as visible, active, id 0 and alpha 1, so these replace
// whatever the widget's loader had set.
void VxUI::_loadGlobals(XmlRef data, WidgetRef thing) {
  if (!thing) return;
  const bool visible = U::xml_bool(data, "visible", true), active = U::xml_bool(data, "active", true);
  const int32_t id = U::xml_i(data, "num_id", 0);
  thing->set_visible(visible);
  thing->set_active(active);
  thing->ID = id;
  thing->set_alpha(U::xml_f(data, "alpha", 1));
}

void VxUI::_postLoad(XmlRef data) {
  // Set before the elements are visited; _postLoadThing looks at this flag of a nested container
  // to decide whether it still needs its "post_load" event.
  _postLoaded = true;
  for (const XmlRef& element : data->elements()) _postLoadThing(element->nodeName().toLowerCase(), element);
  // The stored order serves only the document that load() was given, and only once, since it is
  // cleared below. Otherwise the modes are looked up in the document.
  std::vector<XmlRef> modes = data == _data && !_modeOrder.empty() ? _modeOrder : data->elementsNamed("mode");
  _modeOrder.clear();
  for (const XmlRef& mode : modes) {
    if (!U::xml_bool(mode, "is_default")) continue;
    setMode(U::xml_name(mode));
    break;
  }
  // Runs after the default mode is applied, so the checks see the layout in that mode. The first
  // failing check settles the result and the others are skipped.
  if (_failure_checks) {
    for (const XmlRef& check : *_failure_checks) {
      if (!_checkFailure(check)) continue;
      failed = true;
      break;
    }
    U::clearArraySoft(_failure_checks);
    _failure_checks = nullptr;
  }
  _onFinishLoad();
}

// Second pass over one element, now that every widget exists: alignments and changes are repeated,
// and sizes and positions worked out again, so they can depend on widgets that stand later in the
// document.
void VxUI::_postLoadThing(String type, XmlRef data) {
  const rt::NestingLevel level(loadDepth, "VxUI");
  if (type == "load_if") {
    if (_loadTest(data))
      for (const XmlRef& element : data->elements()) _postLoadThing(element->nodeName().toLowerCase(), element);
    return;
  }
  if (!_loadTest(data)) return;
  const String name = U::xml_name(data);
  WidgetRef thing;
  rt::Ref<VxTypedUIGroup> g;
  if (type == "group") g = getGroup(name);
  else thing = getAsset(name);
  if (type == "align") _alignThing(data);
  if (type == "change") _changeThing(data);
  if (type == "position") {
    if (thing) _loadPosition(data, thing);
    return;
  }
  if (type == "cursor") _loadCursor(data);
  if (!thing && !g) return;
  if (thing) {
    if (dynamic_cast<interfaces::IResizable*>(thing.get())) {
      if (auto limits = calcMaxMinSize(data)) {
        // Turns an explicit size into limits that allow just that size. With limits of 50 to 200,
        // a width of 300 is cut to 200 and both limits become 200. A size of 0, or one equal to
        // the current size, leaves the limits alone.
        auto pin = [&](const char* target, const char* attribute, double current, const char* minName,
                       const char* maxName) {
          double size = _getDataSize(target, U::xml_str(data, attribute, true), 0);
          if (size == 0 || size == current) return;
          const double low = limits->get(minName).toFloat(), high = limits->get(maxName).toFloat();
          if (size < low) size = low;
          if (size > high) size = high;
          limits->set(minName, rt::Value::exactFloat(size));
          limits->set(maxName, rt::Value::exactFloat(size));
        };
        pin("w", "width", thing->get_width(), "min_width", "max_width");
        pin("h", "height", thing->get_height(), "min_height", "max_height");
        _resizeThing(thing, rt::Value(limits));
      }
    }
    // Moves the widget back to 0, 0, so that the position is worked out afresh and not on top of
    // what the first pass set.
    _delta(thing, -thing->x, -thing->y);
    _loadPosition(data, thing);
  }
  const String sendTo = U::xml_str(data, "send_to", true);
  rt::Ref<VxSprite> moved = thing ? thing : rt::Ref<VxSprite>(g);
  if (sendTo == "back" || sendTo == "bottom") _sendTo(moved, -1);
  else if (sendTo == "front" || sendTo == "top") _sendTo(moved, 1);
  if (auto nested = rt::dynamicCast<VxUI>(thing); nested && !nested->_postLoaded)
    nested->getEvent("post_load", rt::Value(Ref(this)), rt::Value(), nullptr);
}

void VxUI::_onFinishLoad() {
  if (auto* o = owner()) o->getEvent("finish_load", rt::Value(Ref(this)), rt::Value(), nullptr);
}

VxUI::Ref VxUI::_loadLayout(XmlRef data) {
  const String name = U::xml_str(data, "name", true);
  const double x = _loadWidth(data, 0, "x"), y = _loadHeight(data, 0, "y");
  Ref nested = createUI(data);
  nested->set_x(x);
  nested->set_y(y);
  nested->name = name;
  return nested;
}

// An axis that is not given reads as -1 and keeps its present value: x of 3 alone changes only
// _pointX. If neither axis reaches 1, "value" is used for both.
void VxUI::_loadPointSize(XmlRef data) {
  XmlRef size = data->firstElementNamed("point_size");
  if (!size) return;
  double x = _loadWidth(size, -1, "x"), y = _loadHeight(size, -1, "y");
  if (x < 1 && y < 1) x = y = _loadHeight(size, -1, "value");
  if (x > 0) _pointX = x;
  if (y > 0) _pointY = y;
}

String VxUI::_loadString(XmlRef data, String attributeName) {
  return getText(U::xml_str(data, attributeName), U::xml_str(data, "context", true, "ui"), true,
                 U::xml_str(data, "code", true, ""));
}

// A missing or unrecognised value means no tiling.
int32_t VxUI::_loadTileRule(XmlRef data) {
  const String tile = U::xml_str(data, "tile", true);
  if (tile == "h" || tile == "horizontal") return VxUI9SliceSprite::TILE_H;
  if (tile == "v" || tile == "vertical") return VxUI9SliceSprite::TILE_V;
  if (tile == "all" || tile == "both" || tile == "hv" || tile == "vh" || tile == "true") return VxUI9SliceSprite::TILE_BOTH;
  return VxUI9SliceSprite::TILE_NONE;
}

// Called in the second pass, so the ids may name widgets from anywhere in the document. Ids that
// find nothing are left out, and each "list" is appended to those already there.
void VxUI::_loadCursor(XmlRef data) {
  std::vector<XmlRef> lists = data->elementsNamed("list");
  if (lists.empty()) return;
  if (!cursorLists) cursorLists = rt::make<rt::Array<WidgetList>>();
  for (const XmlRef& list : lists) {
    std::vector<String> ids = U::xml_str(list, "ids").split(",");
    if (ids.empty()) continue;
    auto widgets = rt::make<rt::Array<WidgetRef>>();
    for (const String& id : ids)
      if (WidgetRef thing = getAsset(id, true)) widgets->push(thing);
    cursorLists->push(widgets);
  }
}

}  // namespace vexel::addons::ui
