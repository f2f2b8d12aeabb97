/*
 * Attaches hover tooltips to interface objects and shows them through one shared panel. add files
 * an entry that pairs a data record with a button; an object that is no button gets a hit-area
 * button laid over it. update copies objects onto their hit areas, adds up hover time per entry
 * and calls show or hide, which keep the entry's list index in current. show completes the
 * record's style, fills and places the panel, flips it at the screen edges and then tells the
 * owner. The owner is held weakly, so it is looked up again at each use.
 */
#include "vexel/addons/ui/VxUITooltipManager.h"

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/interfaces/IVxUIButton.h"

namespace vexel::addons::ui {

using interfaces::IVxUIButton;

namespace {
// Keys read every frame, made once.
const rt::String& key(int which) {
  // The order must match enum Key below, since the enum value is the index: ANCHOR is 4 and picks
  // "anchor".
  static const rt::String keys[] = {"delay", "moving", "init", "style", "anchor", "title", "body", "object"};
  return keys[which];
}
enum Key { DELAY, MOVING, INIT, STYLE, ANCHOR, TITLE, BODY, OBJECT };

// A null result is how callers tell a plain object, which needs a hit area, from something that
// has mouse state of its own.
IVxUIButton* buttonOf(const rt::Ref<VxObject>& thing) { return thing ? IVxUIButton::of(thing.get()) : nullptr; }
}  // namespace

RT_REGISTER(VxUITooltipEntry)
void VxUITooltipEntry::bind(rt::ClassBuilder<VxUITooltipEntry>& c) {
  c.field("obj", &VxUITooltipEntry::obj);
  c.field("btn", &VxUITooltipEntry::btn);
  c.field("count", &VxUITooltipEntry::count);
  c.field("data", &VxUITooltipEntry::data);
  c.field("enabled", &VxUITooltipEntry::enabled);
  c.field("sticky", &VxUITooltipEntry::sticky);
  c.method("destroy", &VxUITooltipEntry::destroy);
  c.constructor<rt::Ref<VxObject>, rt::Ref<rt::Record>, rt::Ref<VxObject>>({"btn", "data", "obj"});
}

// Missing settings are written into the caller's own record, not a copy. A delay of -1 stands for
// no delay of its own, because update honours only values from 0 up.
void VxUITooltipEntry::construct(rt::Ref<VxObject> button, rt::Ref<rt::Record> tooltip, rt::Ref<VxObject> object) {
  btn = std::move(button);
  data = std::move(tooltip);
  obj = std::move(object);
  if (data) {
    if (!data->has(key(DELAY))) data->set(key(DELAY), -1);
    if (!data->has(key(MOVING))) data->set(key(MOVING), false);
  }
}

// Besides dropping its references, the entry empties anchor and style in the record itself, so
// anyone else holding that record sees them gone.
void VxUITooltipEntry::destroy() {
  count = 0;
  obj = nullptr;
  btn = nullptr;
  if (data) {
    data->set(key(ANCHOR), rt::Value());
    data->set(key(STYLE), rt::Value());
  }
  data = nullptr;
}

RT_REGISTER(VxUITooltipManager)
void VxUITooltipManager::bind(rt::ClassBuilder<VxUITooltipManager>& c) {
  using C = VxUITooltipManager;
  c.field("autoFlipAnchor", &C::autoFlipAnchor);
  c.field("defaultAnchor", &C::defaultAnchor);
  c.field("fixedPosition", &C::fixedPosition).property(nullptr, &C::set_fixedPosition);
  c.field("defaultStyle", &C::defaultStyle);
  c.field("showOnClick", &C::showOnClick);
  c.field("delay", &C::delay);
  c.field("showTooltipArrow", &C::showTooltipArrow).property(nullptr, &C::set_showTooltipArrow);
  c.field("cameras", &C::cameras).property(nullptr, &C::set_cameras);
  c.field("_init", &C::_init);
  c.field("list", &C::list);
  c.field("tooltip", &C::tooltip);
  c.field("current", &C::current);
  c.field("lastPosition", &C::lastPosition);
  c.field("state", &C::state);
  c.field("subState", &C::subState);
  c.method("init", &C::init);
  c.method("update", &C::update, {"elapsed"});
  c.method("destroy", &C::destroy);
  c.method("add", &C::add, {"thing", "data"});
  c.method("remove", &C::remove, {"thing"});
  c.method("clear", &C::clear);
  c.method("findBtn", &C::findBtn, {"btn"});
  c.method("findObj", &C::findObj, {"obj"});
  c.method("findThing", &C::findThing, {"thing"});
  c.method("show", &C::show, {"index"});
  c.method("hide", &C::hide, {"index"});
  c.method("hideCurrent", &C::hideCurrent);
  c.method("isVisible", &C::isVisible);
  c.method("enableTooltipFor", &C::enableTooltipFor, {"thing", "enabled"});
  c.method("showTooltipFor", &C::showTooltipFor, {"thing", {"show", true}});
  c.method("stickyTooltipFor", &C::stickyTooltipFor, {"thing", {"sticky", true}});
  c.method("doesCurrentTooltipBelongTo", &C::doesCurrentTooltipBelongTo, {"thing", {"recursive", true}});
  c.method("checkAutoFlip", &C::checkAutoFlip, {"tooltip", "anchor"});
  c.method("set_cameras", &C::set_cameras, {"value"});
  c.method("set_fixedPosition", &C::set_fixedPosition, {"value"});
  c.method("set_showTooltipArrow", &C::set_showTooltipArrow, {"value"});
  c.constructor<rt::Ref<VxState>, rt::Ref<VxState>>({"state", "subState"});
}

// The state wins when both are given, and sub is then ignored. The panel has to exist before the
// defaults, which are cloned from its anchor and style.
void VxUITooltipManager::construct(rt::Ref<VxState> s, rt::Ref<VxState> sub) {
  if (s) state = s;
  else subState = sub;
  list = rt::make<rt::Array<VxUITooltipEntry::Ref>>();
  tooltip = rt::make<VxUITooltip>(100, 50, nullptr, nullptr);
  lastPosition = math::VxPoint::get(0, 0);
  defaultAnchor = tooltip->anchor->clone();
  defaultStyle = VxUITooltip::cloneStyle(tooltip->style);
}

VxUITooltipManager::Ref VxUITooltipManager::allocate(rt::Ref<VxState> s, rt::Ref<VxState> sub) {
  return rt::make<VxUITooltipManager>(std::move(s), std::move(sub));
}

// Null once the owner is gone or if none was given, so each caller tests the result.
rt::Ref<VxState> VxUITooltipManager::owner() const {
  auto s = state.lock();
  return s ? s : subState.lock();
}

// Out-of-range indexes give null. That lets callers pass a lookup's -1, or a current that lies
// past the list, without a check of their own.
VxUITooltipEntry::Ref VxUITooltipManager::entryAt(int32_t index) const {
  if (!list || index < 0 || index >= list->length()) return nullptr;
  return list->get(index);
}

// Takes the default style from the "default:tooltip" definition of the owner's UI, found by field
// name. Without an owner, a UI or that definition, the defaults cloned in construct stay. The null
// passed to _loadTooltipData makes it read the definition alone.
void VxUITooltipManager::init() {
  auto o = owner();
  auto ui = o ? rt::Reflect::field(rt::Value(o), "_ui").as<VxUI>() : nullptr;
  if (!ui || !ui->getDefinition("default:tooltip")) return;
  auto data = ui->_loadTooltipData(nullptr);
  // Completed against the built-in defaults first: every tooltip is fixed against it.
  defaultStyle = VxUITooltip::cloneStyle(VxUITooltip::styleFix(data->get(key(STYLE)).as<rt::Record>(), nullptr));
  if (tooltip) tooltip->set_style(defaultStyle);
}

// Leaves the manager inert: with list null, lookups return -1, add returns at once and the update
// loop does not start.
void VxUITooltipManager::destroy() {
  util::VxDestroyUtil::destroyArray(list);
  list = nullptr;
  tooltip = nullptr;
  lastPosition = nullptr;
  state = nullptr;
  subState = nullptr;
  defaultAnchor = nullptr;
  defaultStyle = nullptr;
}

// ---------------------------------------------------------------- registration

int32_t VxUITooltipManager::findBtn(rt::Ref<VxObject> button) {
  if (!button || !list) return -1;
  for (int32_t i = 0; i < list->length(); ++i)
    if (list->get(i)->btn == button) return i;
  return -1;
}

// The null test matters here: entries of directly registered buttons have a null obj, so a search
// for null would otherwise return the first of those.
int32_t VxUITooltipManager::findObj(rt::Ref<VxObject> object) {
  if (!object || !list) return -1;
  for (int32_t i = 0; i < list->length(); ++i)
    if (list->get(i)->obj == object) return i;
  return -1;
}

// Accepts either side of an entry: the registered object, or the button that drives it, including
// a hit area made by add.
int32_t VxUITooltipManager::findThing(rt::Ref<VxObject> thing) {
  if (!thing || !list) return -1;
  const bool isButton = buttonOf(thing) != nullptr;
  for (int32_t i = 0; i < list->length(); ++i) {
    const auto& entry = list->get(i);
    if (entry->obj == thing || (isButton && entry->btn == thing)) return i;
  }
  return -1;
}

void VxUITooltipManager::add(rt::Ref<VxObject> thing, rt::Ref<rt::Record> data) {
  // Nothing to point at or nothing to show: nothing registers.
  if (!thing || !data || !list) return;
  if (_init) data->set(key(STYLE), rt::Value(VxUITooltip::styleFix(data->get(key(STYLE)).as<rt::Record>(), defaultStyle)));
  if (buttonOf(thing)) {
    // Registering again replaces the record and clears the hover time instead of adding a second
    // entry, so one button keeps one index.
    const int32_t found = findBtn(thing);
    if (found >= 0) {
      list->get(found)->data = data;
      list->get(found)->count = 0;
    } else {
      list->push(rt::make<VxUITooltipEntry>(thing, data, nullptr));
    }
    return;
  }
  // Lays a hit area exactly over its object. The scroll factor is copied by value, so both scroll
  // alike without sharing a point.
  auto copyOnto = [&](const rt::Ref<VxObject>& button) {
    button->set_x(thing->x);
    button->set_y(thing->y);
    button->set_width(thing->get_width());
    button->set_height(thing->get_height());
    if (thing->scrollFactor && button->scrollFactor) button->scrollFactor.set(thing->scrollFactor->x, thing->scrollFactor->y);
  };
  const int32_t found = findObj(thing);
  if (found >= 0) {
    auto entry = list->get(found);
    entry->data = data;
    entry->count = 0;
    if (entry->btn) copyOnto(entry->btn);
    return;
  }
  // A plain object has no mouse state, so a button of the same size stands in for it. It joins the
  // owner, and the entry keeps both: the button to read the pointer, the object to follow.
  auto hitArea = rt::make<VxUIButton>(0, 0, rt::String(""), rt::Value(), false, true);
  hitArea->resize(thing->get_width(), thing->get_height());
  copyOnto(hitArea);
  if (auto o = owner()) o->add(hitArea);
  list->push(rt::make<VxUITooltipEntry>(hitArea, data, thing));
}

// Looks a button up by btn and anything else by obj, the same split add uses when it registers.
void VxUITooltipManager::remove(rt::Ref<VxObject> thing) {
  const int32_t found = buttonOf(thing) ? findBtn(thing) : findObj(thing);
  if (found < 0) return;
  // Hiding comes before the splice, while the index still names this entry; hide ignores any index
  // other than current.
  if (found == current) hide(found);
  auto entry = list->get(found);
  list->splice(found, 1);
  util::VxDestroyUtil::discard(entry);
}

// Empties the list from its end but keeps the array, so new entries can be added afterwards.
void VxUITooltipManager::clear() {
  while (list && list->length() > 0) {
    auto entry = list->pop();
    if (entry) util::VxDestroyUtil::discard(entry);
  }
}

// ---------------------------------------------------------------- every frame

void VxUITooltipManager::update(double elapsed) {
  // Indexed, with the length read again: a shown tooltip's hook may add or remove entries.
  for (int32_t i = 0; list && i < list->length(); ++i) {
    // The counted reference keeps the entry alive during show, even when the owner's hook removes
    // it from the list.
    VxUITooltipEntry::Ref entry = list->get(i);
    if (!entry || !entry->btn) continue;
    const rt::Ref<VxObject>& btn = entry->btn;
    auto* button = buttonOf(btn);
    // A disabled entry closes its panel and loses its hover time, so after enabling it the pointer
    // must rest for the full delay again.
    if (!entry->enabled) {
      if (i == current) hide(i);
      entry->count = 0;
      continue;
    }
    // An entry without data never shows.
    if (!entry->data || !button) continue;
    // The hit area catches up with its object before the pointer tests below. Visibility is copied
    // too, which is how hiding the object closes its tooltip.
    if (const auto& obj = entry->obj) {
      btn->set_x(obj->x);
      btn->set_y(obj->y);
      btn->set_width(obj->get_width());
      btn->set_height(obj->get_height());
      btn->set_visible(obj->visible);
    }
    // Sticky entries skip this reset, so their count and panel survive the pointer leaving. For
    // the others hide is called every frame the pointer is away, which costs nothing unless this
    // entry is the current one.
    if (!entry->sticky && (!btn->visible || button->get_justMousedOut() || button->get_mouseIsOut())) {
      entry->count = 0;
      hide(i);
    } else if (button->get_mouseIsOver()) {
      entry->count += elapsed;
    }
    const rt::Value ownDelay = entry->data->get(key(DELAY));
    // Passing either limit is enough, and both tests are strict. With delay 0.1 and frames of
    // 0.04, the count runs 0.04, 0.08, 0.12 and the third frame shows the panel; a record delay of
    // 0.05 brings that forward to the second. A delay of 0 still needs one hovered frame, as 0 > 0
    // fails.
    const bool due = entry->count > delay ||
                     (ownDelay.isNumber() && ownDelay.toFloat() >= 0 && entry->count > ownDelay.toFloat());
    if (!due) continue;
    // An entry already showing is passed to show again only when its record asks for moving, and
    // show then just shifts the panel.
    if (i != current) show(i);
    else if (entry->data->get(key(MOVING)).toBool()) show(i);
  }
}

// ---------------------------------------------------------------- showing and hiding

void VxUITooltipManager::show(int32_t index) {
  auto entry = entryAt(index);
  if (!entry || !entry->btn || !tooltip) return;
  const auto& btn = entry->btn;
  if (!btn->visible || (entry->obj && !entry->obj->visible)) return;
  // Following a move: the panel shifts by what the button moved since the last call, so a button
  // going from x 100 to 104 moves it by 4. Anchor, text and flipping are left as they were.
  if (index == current) {
    const double dx = btn->x - lastPosition->x, dy = btn->y - lastPosition->y;
    lastPosition.set(btn->x, btn->y);
    tooltip->set_x(tooltip->x + dx);
    tooltip->set_y(tooltip->y + dy);
    return;
  }
  const auto& data = entry->data;
  if (!data) return;
  // Set only after the checks above, so a refused call leaves the current entry as it was.
  current = index;
  // The style is completed against the defaults once per record. The flag lives in the record, so
  // a new record given to add is completed at its own first showing.
  if (!data->get(key(INIT)).asBool()) {
    data->set(key(STYLE), rt::Value(VxUITooltip::styleFix(data->get(key(STYLE)).as<rt::Record>(), defaultStyle)));
    data->set(key(INIT), true);
  }
  // Both stay true when the record has no style, and the panel then sizes itself to its content.
  bool autoV = true, autoH = true;
  if (auto style = data->get(key(STYLE)).as<rt::Record>()) {
    tooltip->set_style(style);
    autoV = style->get("autoSizeVertical").toBool();
    autoH = style->get("autoSizeHorizontal").toBool();
  }
  if (auto anchor = data->get(key(ANCHOR)).as<Anchor>()) tooltip->set_anchor(anchor);
  else if (defaultAnchor) tooltip->set_anchor(defaultAnchor);
  if (auto s = state.lock()) s->add(tooltip);
  if (auto s = subState.lock()) s->add(tooltip);
  const rt::String title = data->get(key(TITLE)).asString(), body = data->get(key(BODY)).asString();
  // The panel is filled and placed by the button first; a fixed position then overrides the place.
  // Both must precede the flip test, which reads the panel's position and size.
  tooltip->show(btn, title, body, autoV, autoH);
  if (fixedPosition) placeAtFixedPosition();
  if (autoFlipAnchor) {
    // With a fixed position its own anchor is flipped, otherwise null lets checkAutoFlip take the
    // panel's. The placement is then repeated once with the mirrored anchor, and the result is not
    // tested again.
    auto fixedAnchor = fixedPosition ? fixedPosition->get(key(ANCHOR)).as<Anchor>() : nullptr;
    if (checkAutoFlip(tooltip, fixedAnchor)) {
      if (fixedPosition) placeAtFixedPosition();
      else tooltip->show(btn, title, body, autoV, autoH, showTooltipArrow);
    }
  }
  // The starting point for the shift that a later call for the same entry computes.
  lastPosition.set(btn->x, btn->y);
  // Called last, so the owner's hook finds the panel filled and in its final place.
  if (auto o = owner()) {
    const rt::Value args[] = {rt::Value(tooltip)};
    rt::Reflect::callNamed(rt::Value(o), "onShowTooltip", args);
  }
}

// The caller must have checked that fixedPosition is set. If its anchor or object is missing, the
// panel stays where it is.
void VxUITooltipManager::placeAtFixedPosition() {
  auto anchor = fixedPosition->get(key(ANCHOR)).as<Anchor>();
  auto object = fixedPosition->get(key(OBJECT)).as<VxObject>();
  if (anchor && object) anchor->anchorThing(tooltip, object);
}

// Ignoring other indexes keeps an entry the pointer has left from closing a panel that belongs to
// another one.
void VxUITooltipManager::hide(int32_t index) {
  if (index != current) return;
  if (tooltip) {
    tooltip->hide();
    if (auto s = state.lock()) s->remove(tooltip, true);
    if (auto s = subState.lock()) s->remove(tooltip, true);
  }
  current = -1;
}

void VxUITooltipManager::hideCurrent() {
  if (current >= 0) hide(current);
}

// Returns whether the thing is registered. Disabling does not close an open panel here; the next
// update does.
bool VxUITooltipManager::enableTooltipFor(rt::Ref<VxObject> thing, bool enabled) {
  auto entry = entryAt(findThing(thing));
  if (!entry) return false;
  entry->enabled = enabled;
  return true;
}

// Shows without waiting for the delay. The next update still closes the panel if the pointer is
// off the button and the entry is not sticky.
void VxUITooltipManager::showTooltipFor(rt::Ref<VxObject> thing, bool visible) {
  const int32_t found = findThing(thing);
  if (found < 0) return;
  if (visible) {
    // Clearing current makes show run its full path; with the index unchanged it would merely
    // shift the panel.
    current = -1;
    show(found);
  } else {
    hide(found);
  }
}

void VxUITooltipManager::stickyTooltipFor(rt::Ref<VxObject> thing, bool sticky) {
  if (auto entry = entryAt(findThing(thing))) entry->sticky = sticky;
}

// A group registered itself answers for itself, and its members are not asked. An unregistered
// group is searched member by member, through nested groups, until one owns the panel.
bool VxUITooltipManager::doesCurrentTooltipBelongTo(rt::Ref<VxObject> thing, bool recursive) {
  if (auto group = rt::dynamicCast<VxTypedUIGroup>(thing)) {
    const int32_t found = findObj(thing);
    if (found >= 0) return found == current;
    if (!recursive) return false;
    for (int32_t i = 0; group->group && group->group->members && i < group->group->members->length(); ++i)
      if (doesCurrentTooltipBelongTo(rt::dynamicCast<VxObject>(group->group->members->get(i)), true)) return true;
    return false;
  }
  if (!thing) return false;
  const int32_t found = rt::dynamicCast<VxUIButton>(thing) ? findBtn(thing) : findObj(thing);
  // The test for found matters: with nothing showing, current is -1 too, and an unregistered thing
  // would seem to own the tooltip.
  return found >= 0 && found == current;
}

// Returns true when the panel crosses an edge, even if there was no anchor to mirror. On a game
// 640 wide, a panel at x 600 with width 100 ends at 700 and flips across; one ending exactly at
// 640 does not.
bool VxUITooltipManager::checkAutoFlip(VxUITooltip::Ref panel, Anchor::Ref anchor) {
  if (!panel) return false;
  const bool flipX = panel->x < 0 || panel->x + panel->get_width() > VxG::width;
  const bool flipY = panel->y < 0 || panel->y + panel->get_height() > VxG::height;
  if (!flipX && !flipY) return false;
  if (!anchor) anchor = panel->anchor;
  if (anchor) anchor->getFlipped(flipX, flipY, anchor);
  return true;
}

CameraList VxUITooltipManager::set_cameras(CameraList value) {
  if (tooltip) tooltip->set_cameras(value);
  return cameras = value;
}

rt::Ref<rt::Record> VxUITooltipManager::set_fixedPosition(rt::Ref<rt::Record> value) {
  fixedPosition = value;
  if (tooltip && tooltip->visible) show(current);
  return value;
}

// Changes an open panel at once. The arrow also needs a graphic to be visible, while its backing
// follows the value alone.
bool VxUITooltipManager::set_showTooltipArrow(bool value) {
  showTooltipArrow = value;
  if (tooltip && tooltip->visible) {
    if (tooltip->_arrow) tooltip->_arrow->set_visible(value && tooltip->_arrow->graphic);
    if (tooltip->_arrowBkg) tooltip->_arrowBkg->set_visible(value);
  }
  return showTooltipArrow;
}

}  // namespace vexel::addons::ui
