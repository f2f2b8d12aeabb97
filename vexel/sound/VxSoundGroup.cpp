/*
 * Pauses, resumes and rescales a list of sounds as one. The list and a sound's back link change
 * together: add and remove edit both and only then have the sound update its transform, so the
 * update runs with the new membership in place. construct must make the list before the others
 * run, since all but set_volume use it unchecked.
 */
#include "vexel/sound/VxSoundGroup.h"

#include "vexel/sound/VxSound.h"

namespace vexel::sound {

RT_REGISTER(VxSoundGroup)
void VxSoundGroup::bind(rt::ClassBuilder<VxSoundGroup>& c) {
  c.field("sounds", &VxSoundGroup::sounds);
  c.field("volume", &VxSoundGroup::volume).property(nullptr, &VxSoundGroup::set_volume);
  c.method("add", &VxSoundGroup::add, {"sound"});
  c.method("remove", &VxSoundGroup::remove, {"sound"});
  c.method("pause", &VxSoundGroup::pause);
  c.method("resume", &VxSoundGroup::resume);
  c.method("set_volume", &VxSoundGroup::set_volume, {"volume"});
  c.constructor<double>({{"volume", 1}});
}

void VxSoundGroup::construct(double v) {
  sounds = rt::make<rt::Array<rt::Ref<VxSound>>>();
  set_volume(v);
}

bool VxSoundGroup::add(rt::Ref<VxSound> sound) {
  if (!sound) rt::throwNullObject();
  // A sound already in the list is left as it is, with no second entry and no transform update.
  if (sounds->contains(sound)) return false;
  // The link is written here, never through the sound's setter, which calls back here.
  if (auto former = sound->group.lock()) former->sounds->remove(sound);
  sounds->push(sound);
  sound->group = rt::Ref<VxSoundGroup>(this);
  sound->updateTransform();
  return true;
}

bool VxSoundGroup::remove(rt::Ref<VxSound> sound) {
  if (!sound || !sounds->contains(sound)) return false;
  sound->group = nullptr;
  sounds->remove(sound);
  sound->updateTransform();
  return true;
}

// Walks pass over the empty slots a script may write into the list.
void VxSoundGroup::pause() {
  for (int32_t i = 0; i < sounds->length(); ++i)
    if (auto sound = sounds->get(i)) sound->pause();
}

void VxSoundGroup::resume() {
  for (int32_t i = 0; i < sounds->length(); ++i)
    if (auto sound = sounds->get(i)) sound->resume();
}

double VxSoundGroup::set_volume(double value) {
  volume = value;
  // Without a list the value is only stored; with one, it is stored before the members update.
  if (sounds) {
    for (int32_t i = 0; i < sounds->length(); ++i)
      if (auto sound = sounds->get(i)) sound->updateTransform();
  }
  return value;
}

}  // namespace vexel::sound
