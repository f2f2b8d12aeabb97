/*
 * Holds the plug-in list and runs it for update and draw. Construction creates the timer, tween
 * and mouse event managers, publishes each as its class's global manager and lists it, so the
 * globals and the list share the same objects. Later plug-ins join behind them, and both passes
 * walk the list in that order, skipping entries whose flags rule them out. Lookup and removal by
 * type share one subclass test, and the by-name versions first turn a script's class value into
 * class info.
 */
#include "vexel/system/frontEnds/PluginFrontEnd.h"

#include "vexel/input/mouse/VxMouseEvent.h"
#include "vexel/input/mouse/VxMouseEventManager.h"
#include "vexel/system/ScriptRanges.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/util/VxPassBound.h"
#include "vexel/util/VxStringUtil.h"
#include "vexel/util/VxTimer.h"

namespace vexel::system::frontEnds {

RT_REGISTER(PluginFrontEnd)
void PluginFrontEnd::bind(rt::ClassBuilder<PluginFrontEnd>& c) {
  c.field("list", &PluginFrontEnd::list);
  c.field("drawOnTop", &PluginFrontEnd::drawOnTop);
  c.method("addPlugin", &PluginFrontEnd::addPlugin, {"plugin"});
  c.method("addIfUniqueType", &PluginFrontEnd::addIfUniqueType, {"plugin"});
  c.method("get", &PluginFrontEnd::getByName, {"type"});
  c.method("remove", &PluginFrontEnd::remove, {"plugin"});
  c.method("removeAllByType", &PluginFrontEnd::removeAllByTypeByName, {"type"});
  // Two script names lead to one method, so `removeType` and `removeAllByType` behave alike.
  c.method("removeType", &PluginFrontEnd::removeAllByTypeByName, {"type"});
  c.method("update", &PluginFrontEnd::updateByName, {"elapsed"});
  c.method("draw", &PluginFrontEnd::draw);
  c.constructor<>();
}

namespace {
bool isInstance(const rt::Ref<VxBasic>& plugin, const rt::ClassInfo* type) {
  // A null type matches nothing: a name that resolves to no class makes `get` return null and
  // `removeAllByType` return false, with the list unchanged.
  return plugin && type && plugin->getClass()->isSubclassOf(type);
}
}  // namespace

void PluginFrontEnd::construct() {
  auto timers = rt::make<util::VxTimerManager>();
  // Constructing another front end points the globals at its own new managers, so code using the
  // globals then works with those.
  util::VxTimer::globalManager = timers;
  // The order of these calls is the update order: timers first, then tweens, then mouse events.
  addPlugin(timers);
  auto tweens = rt::make<tweens::VxTweenManager>();
  tweens::VxTween::globalManager = tweens;
  addPlugin(tweens);
  auto mouseEvents = rt::make<input::mouse::VxMouseEventManager>();
  input::mouse::VxMouseEvent::globalManager = mouseEvents;
  addPlugin(mouseEvents);
}

rt::Ref<VxBasic> PluginFrontEnd::addPlugin(rt::Ref<VxBasic> plugin) {
  if (plugin) list->push(plugin);
  return plugin;
}

rt::Ref<VxBasic> PluginFrontEnd::addIfUniqueType(rt::Ref<VxBasic> plugin) {
  if (!plugin) return plugin;
  for (const auto& listed : *list)
    if (listed && util::VxStringUtil::sameClassName(rt::Value(listed), rt::Value(plugin), true)) return plugin;
  // The given plug-in is returned whether or not it was pushed, so the result does not tell the
  // caller if it was added.
  list->push(plugin);
  return plugin;
}

rt::Ref<VxBasic> PluginFrontEnd::get(const rt::ClassInfo* type) const {
  for (const auto& plugin : *list)
    if (isInstance(plugin, type)) return plugin;
  return nullptr;
}

rt::Ref<VxBasic> PluginFrontEnd::remove(rt::Ref<VxBasic> plugin) {
  list->remove(plugin);
  return plugin;
}

bool PluginFrontEnd::removeAllByType(const rt::ClassInfo* type) {
  bool removed = false;
  // Going from the end keeps the indexes still to visit valid after a splice. With matches at 1
  // and 2, taking out 2 leaves 1 where it was; going forward, taking out 1 would move the other
  // match into its place and skip it.
  for (int32_t i = list->length() - 1; i >= 0; --i) {
    if (isInstance(list->get(i), type)) {
      list->splice(i, 1);
      removed = true;
    }
  }
  return removed;
}

// Both passes read the list's length before each plug-in, as a plug-in may add another
// (up to the pass bound).
void PluginFrontEnd::update(double elapsed) {
  util::VxLiveLengthWalk<rt::Ref<VxBasic>> plugins(list, "PluginFrontEnd.update");
  while (plugins.next()) {
    const rt::Ref<VxBasic>& p = plugins.item();
    // The flags are read when the plug-in's turn comes, so one switched off by an earlier plug-in
    // in this pass is already skipped.
    if (p && p->exists && p->active) p->update(elapsed);
  }
}

void PluginFrontEnd::updateByName(double elapsed) {
  // The check runs before the pass, so a refused time updates no plug-in. C++ callers of `update`
  // do not go through it.
  system::ranges::stepTime("update the plug-ins by", elapsed);
  update(elapsed);
}

void PluginFrontEnd::draw() {
  util::VxLiveLengthWalk<rt::Ref<VxBasic>> plugins(list, "PluginFrontEnd.draw");
  while (plugins.next()) {
    const rt::Ref<VxBasic>& p = plugins.item();
    // Drawing depends on `visible` and not on `active`, so a paused plug-in can still be drawn.
    if (p && p->exists && p->visible) p->draw();
  }
}

}  // namespace vexel::system::frontEnds
