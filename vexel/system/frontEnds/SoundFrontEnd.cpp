#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace vexel::system::frontEnds {

RT_REGISTER(SoundFrontEnd)
void SoundFrontEnd::bind(rt::ClassBuilder<SoundFrontEnd>& c) {
  c.field("music", &SoundFrontEnd::music);
  c.field("list", &SoundFrontEnd::list);
  c.field("volume", &SoundFrontEnd::volume);
  c.field("muted", &SoundFrontEnd::muted);
  c.method("update", &SoundFrontEnd::update, {"elapsed"});
  c.method("destroy", &SoundFrontEnd::destroy, {{"forceDestroy", false}});
  c.method("onFocusLost", &SoundFrontEnd::onFocusLost);
  c.method("onFocus", &SoundFrontEnd::onFocus);
  c.constructor<>();
}

namespace {
bool isPersistent(const rt::Ref<VxBasic>& sound) {
  return rt::Reflect::field(rt::Value(sound), "persist").toBool();
}
}  // namespace

void SoundFrontEnd::update(double elapsed) {
  if (music && music->exists && music->active) music->update(elapsed);
  for (int32_t i = 0; i < list->length(); ++i) {
    auto s = list->get(i);
    if (s && s->exists && s->active) s->update(elapsed);
  }
}

void SoundFrontEnd::destroy(bool forceDestroy) {
  if (music && (forceDestroy || !isPersistent(music))) {
    music->destroy();
    music = nullptr;
  }
  for (int32_t i = 0; i < list->length(); ++i) {
    auto s = list->get(i);
    if (s && (forceDestroy || !isPersistent(s))) s->destroy();
  }
}

void SoundFrontEnd::onFocusLost() {
  if (music) rt::Reflect::callNamed(rt::Value(music), "pause", {});
  for (auto& s : *list)
    if (s) rt::Reflect::callNamed(rt::Value(s), "pause", {});
}

void SoundFrontEnd::onFocus() {
  if (music) rt::Reflect::callNamed(rt::Value(music), "resume", {});
  for (auto& s : *list)
    if (s) rt::Reflect::callNamed(rt::Value(s), "resume", {});
}

}  // namespace vexel::system::frontEnds
