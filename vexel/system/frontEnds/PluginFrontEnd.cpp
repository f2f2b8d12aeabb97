#include "vexel/system/frontEnds/PluginFrontEnd.h"

#include "vexel/input/mouse/VxMouseEvent.h"
#include "vexel/input/mouse/VxMouseEventManager.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/util/VxTimer.h"

namespace vexel::system::frontEnds {

RT_REGISTER(PluginFrontEnd)
void PluginFrontEnd::bind(rt::ClassBuilder<PluginFrontEnd>& c) {
  c.field("list", &PluginFrontEnd::list);
  c.field("drawOnTop", &PluginFrontEnd::drawOnTop);
  c.method("add", &PluginFrontEnd::add, {"plugin"});
  c.method("remove", &PluginFrontEnd::remove, {"plugin"});
  c.constructor<>();
}

void PluginFrontEnd::construct() {
  auto timers = rt::make<util::VxTimerManager>();
  util::VxTimer::globalManager = timers;
  add(timers);
  auto tweens = rt::make<tweens::VxTweenManager>();
  tweens::VxTween::globalManager = tweens;
  add(tweens);
  auto mouseEvents = rt::make<input::mouse::VxMouseEventManager>();
  input::mouse::VxMouseEvent::globalManager = mouseEvents;
  add(mouseEvents);
}

rt::Ref<VxBasic> PluginFrontEnd::add(rt::Ref<VxBasic> plugin) {
  if (plugin && !list->contains(plugin)) list->push(plugin);
  return plugin;
}

bool PluginFrontEnd::remove(rt::Ref<VxBasic> plugin) { return list->remove(plugin); }

void PluginFrontEnd::update(double elapsed) {
  for (int32_t i = 0; i < list->length(); ++i) {
    auto p = list->get(i);
    if (p && p->exists && p->active) p->update(elapsed);
  }
}

void PluginFrontEnd::draw() {
  for (int32_t i = 0; i < list->length(); ++i) {
    auto p = list->get(i);
    if (p && p->exists && p->visible) p->draw();
  }
}

}  // namespace vexel::system::frontEnds
