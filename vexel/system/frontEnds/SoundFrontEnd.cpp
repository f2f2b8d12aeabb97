/*
 * Keeps one music object apart from a recycled list of effect sounds and applies a shared volume
 * and mute to the game. Effects come from play, load or stream, which take a sound from the list,
 * load it and pass it to loadHelper for volume, group and start; playMusic reuses its own object
 * instead. update advances both and turns released keys into volume or mute changes, which go to
 * volumeHandler and the tray. Script calls that carry a volume or a time enter through the ByName
 * variants, which check the number before running the same code as C++ callers.
 */
#include "vexel/system/frontEnds/SoundFrontEnd.h"

#include <cmath>

#include "platform/prism/Assets.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/VxInput.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/ScriptRanges.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/ui/VxSoundTray.h"
#include "vexel/util/VxSave.h"

namespace vexel::system::frontEnds {

namespace ranges = system::ranges;
using sound::VxSound;
using sound::VxSoundGroup;

RT_REGISTER(SoundFrontEnd)
void SoundFrontEnd::bind(rt::ClassBuilder<SoundFrontEnd>& c) {
  c.field("music", &SoundFrontEnd::music);
  c.field("muted", &SoundFrontEnd::muted);
  c.field("volumeHandler", &SoundFrontEnd::volumeHandler);
  c.field("volumeUpKeys", &SoundFrontEnd::volumeUpKeys);
  c.field("volumeDownKeys", &SoundFrontEnd::volumeDownKeys);
  c.field("muteKeys", &SoundFrontEnd::muteKeys);
  c.field("soundTrayEnabled", &SoundFrontEnd::soundTrayEnabled);
  c.field("defaultMusicGroup", &SoundFrontEnd::defaultMusicGroup);
  c.field("defaultSoundGroup", &SoundFrontEnd::defaultSoundGroup);
  c.field("list", &SoundFrontEnd::list);
  // Assigning the volume from a script goes through the checked setter, so clamping and the call
  // to volumeHandler are not bypassed.
  c.field("volume", &SoundFrontEnd::volume).property(nullptr, &SoundFrontEnd::setVolumeByName);
  c.readOnly("soundTray", &SoundFrontEnd::get_soundTray);
  c.method("load", &SoundFrontEnd::load,
           {"embeddedSound", {"volume", 1}, {"looped", false}, "group", {"autoDestroy", false}, {"autoPlay", false},
            "url", "onComplete", "onLoad"});
  c.method("loadHelper", &SoundFrontEnd::loadHelper, {"sound", "volume", "group", {"playNow", false}});
  c.method("cache", &SoundFrontEnd::cache, {"embeddedSound"});
  c.method("cacheAll", &SoundFrontEnd::cacheAll);
  // autoDestroy defaults to true here and in stream but to false in load, matching the C++
  // declarations; the two sets of defaults must be kept in step.
  c.method("play", &SoundFrontEnd::play,
           {"embeddedSound", {"volume", 1}, {"looped", false}, "group", {"autoDestroy", true}, "onComplete"});
  c.method("stream", &SoundFrontEnd::stream,
           {"url", {"volume", 1}, {"looped", false}, "group", {"autoDestroy", true}, "onComplete", "onLoad"});
  c.method("playMusic", &SoundFrontEnd::playMusic, {"embeddedMusic", {"volume", 1}, {"looped", true}, "group"});
  c.method("pause", &SoundFrontEnd::pause);
  c.method("resume", &SoundFrontEnd::resume);
  c.method("destroy", &SoundFrontEnd::destroy, {{"forceDestroy", false}});
  c.method("toggleMuted", &SoundFrontEnd::toggleMuted);
  c.method("changeVolume", &SoundFrontEnd::changeVolumeByName, {"Amount"});
  c.method("showSoundTray", &SoundFrontEnd::showSoundTray, {{"up", false}});
  c.method("update", &SoundFrontEnd::updateByName, {"elapsed"});
  c.method("onFocusLost", &SoundFrontEnd::onFocusLost);
  c.method("onFocus", &SoundFrontEnd::onFocus);
  c.method("loadSavedPrefs", &SoundFrontEnd::loadSavedPrefs);
  c.method("set_volume", &SoundFrontEnd::setVolumeByName, {"Volume"});
  c.method("get_soundTray", &SoundFrontEnd::get_soundTray);
  c.constructor<>();
}

namespace {
rt::Ref<rt::DynArray> keyCodes(std::initializer_list<int32_t> codes) {
  auto out = rt::make<rt::DynArray>();
  for (int32_t code : codes) out->push(code);
  return out;
}
}  // namespace

void SoundFrontEnd::construct() {
  using input::keyboard::VxKey;
  volumeUpKeys = keyCodes({VxKey::PLUS, VxKey::NUMPADPLUS});
  volumeDownKeys = keyCodes({VxKey::MINUS, VxKey::NUMPADMINUS});
  muteKeys = keyCodes({VxKey::ZERO, VxKey::NUMPADZERO});
  defaultMusicGroup = rt::make<VxSoundGroup>(1.0);
  defaultSoundGroup = rt::make<VxSoundGroup>(1.0);
  list = rt::make<group::VxTypedGroup>(0);
  // Runs last so that saved values replace the defaults. It has an effect only if VxG::save is
  // already bound by then.
  loadSavedPrefs();
}

rt::Ref<VxSound> SoundFrontEnd::recycleSound() {
  return rt::dynamicCast<VxSound>(list->recycle(&VxSound::staticClass()));
}

// The asset wins when both an asset and a URL are given. With neither, the call warns and returns
// null, so callers must check the result.
rt::Ref<VxSound> SoundFrontEnd::load(rt::Value asset, double vol, bool looped, rt::Ref<VxSoundGroup> group,
                                     bool autoDestroy, bool playNow, rt::String url, rt::Value onComplete,
                                     rt::Value onLoad) {
  if (asset.isNull() && url.isNull()) {
    VxG::log->warn("VxG.sound.load() requires either\nan embedded sound or a URL to work.");
    return nullptr;
  }
  auto sound = recycleSound();
  if (!asset.isNull()) {
    sound->loadEmbedded(asset, looped, autoDestroy, onComplete);
    loadHelper(sound, vol, group, playNow);
    // An embedded sound loads at once, so onLoad runs here, inside load and after any start of
    // playback; it is skipped when loading left no sound data.
    if (!onLoad.isNull() && sound->_sound) rt::call(onLoad, {});
  } else {
    rt::Value loadCallback = onLoad;
    if (playNow) {
      // The stream plays once its data is there, then the caller hears of the load.
      rt::WeakRef<VxSound> weak(sound);
      // The weak reference keeps the callback from holding the sound alive. If the sound is gone
      // when the data arrives, the play is skipped but onLoad is still called.
      loadCallback = rt::closure([weak, onLoad](rt::Args) {
        if (auto s = weak.lock()) s->play();
        if (!onLoad.isNull()) rt::call(onLoad, {});
        return rt::Value();
      });
    }
    sound->loadStream(url, looped, autoDestroy, onComplete, loadCallback);
    // playNow is left out on purpose here: the callback above starts the stream, and starting it
    // now would come before its data.
    loadHelper(sound, vol, group);
  }
  return sound;
}

// Volume and group are set before play, so the sound does not start with settings left from an
// earlier use. A null group means defaultSoundGroup.
rt::Ref<VxSound> SoundFrontEnd::loadHelper(rt::Ref<VxSound> sound, double vol, rt::Ref<VxSoundGroup> group,
                                           bool playNow) {
  if (!group) group = defaultSoundGroup;
  sound->set_volume(vol);
  group->add(sound);
  if (playNow) sound->play();
  return sound;
}

rt::Ref<prism::Sound> SoundFrontEnd::cache(rt::String id) { return VxSound::findSoundAsset(id); }

// Uses the same lookup as play with an id, so it goes through every id the asset library lists as
// a sound; the results are dropped.
void SoundFrontEnd::cacheAll() {
  auto ids = prism::Assets::list("SOUND");
  for (int32_t i = 0; i < ids->length(); ++i) cache(ids->get(i));
}

// Accepts a sound asset or its id. An id that is not found becomes a null asset, yet a sound
// object is still recycled, set up and returned.
rt::Ref<VxSound> SoundFrontEnd::play(rt::Value asset, double vol, bool looped, rt::Ref<VxSoundGroup> group,
                                     bool autoDestroy, rt::Value onComplete) {
  // A null asset is taken as an id too, so that it is reported.
  if (asset.isString() || asset.isNull()) {
    const rt::String id = asset.isNull() ? rt::String() : asset.asString();
    rt::Ref<prism::Sound> found = VxSound::findSoundAsset(id);
    asset = found ? rt::Value(found) : rt::Value();
  }
  auto sound = recycleSound();
  sound->loadEmbedded(asset, looped, autoDestroy, onComplete);
  return loadHelper(sound, vol, group, true);
}

rt::Ref<VxSound> SoundFrontEnd::stream(rt::String url, double vol, bool looped, rt::Ref<VxSoundGroup> group,
                                       bool autoDestroy, rt::Value onComplete, rt::Value onLoad) {
  return load(rt::Value(), vol, looped, group, autoDestroy, true, url, onComplete, onLoad);
}

void SoundFrontEnd::playMusic(rt::Value asset, double vol, bool looped, rt::Ref<VxSoundGroup> group) {
  if (!group) group = defaultMusicGroup;
  // One object serves all tracks, so a running track is stopped before the new one is loaded into
  // it. A reference held to the music therefore follows the change of track.
  if (!music) music = rt::make<VxSound>();
  else if (music->active) music->stop();
  music->loadEmbedded(asset, looped);
  music->set_volume(vol);
  // Marks the music to survive destroy() without the flag; only destroy(true) removes it while
  // this stays set.
  music->persist = true;
  group->add(music);
  music->play();
}

// Only sounds that both exist and are active are paused. resume asks only for exists, so it also
// reaches sounds that are inactive.
void SoundFrontEnd::pause() {
  if (music && music->exists && music->active) music->pause();
  for (int32_t i = 0; i < list->members->length(); ++i) {
    auto s = rt::dynamicCast<VxSound>(list->members->get(i));
    if (s && s->exists && s->active) s->pause();
  }
}

void SoundFrontEnd::resume() {
  if (music && music->exists) music->resume();
  for (int32_t i = 0; i < list->members->length(); ++i) {
    auto s = rt::dynamicCast<VxSound>(list->members->get(i));
    if (s && s->exists) s->resume();
  }
}

void SoundFrontEnd::destroy(bool includePersistent) {
  if (music && (includePersistent || !music->persist)) {
    music->destroy();
    // Clearing the reference makes the next playMusic create a new object rather than load into a
    // destroyed one.
    music = nullptr;
  }
  // A sound's destroy may take it out of the group.
  for (const auto& member : *list->members) {
    auto s = rt::dynamicCast<VxSound>(member);
    if (s && (includePersistent || !s->persist)) s->destroy();
  }
}

// The stored volume is untouched, so unmuting restores it: at 0.7 the handler gets 0.0 on muting
// and 0.7 on the next toggle.
void SoundFrontEnd::toggleMuted() {
  muted = !muted;
  if (!volumeHandler.isNull()) rt::callWith(volumeHandler, muted ? 0.0 : volume);
  showSoundTray(true);
}

void SoundFrontEnd::changeVolume(double delta) {
  // Mute is lifted first, because set_volume would otherwise report 0.0 to the handler. From 0.95,
  // a step of 0.1 gives 1.05, which is clamped to 1.
  muted = false;
  set_volume(volume + delta);
  showSoundTray(delta > 0);
}

void SoundFrontEnd::showSoundTray(bool louder) {
  auto tray = get_soundTray();
  if (tray && soundTrayEnabled) tray->show(louder);
}

// The music is not in the list and needs its own update. Sounds advance even without a keyboard;
// only the key handling below is left out.
void SoundFrontEnd::update(double elapsed) {
  if (music && music->active) music->update(elapsed);
  if (list && list->active) list->update(elapsed);
  auto keys = VxG::keys;
  if (!keys) return;
  auto released = [&](const rt::Ref<rt::DynArray>& codes) {
    return codes && keys->checkKeyArrayState(codes, input::InputStatus::JUST_RELEASED);
  };
  // At most one action runs per update, with mute taking precedence over up and up over down. Keys
  // act on release, so holding one does not repeat the step.
  if (released(muteKeys)) toggleMuted();
  else if (released(volumeUpKeys)) changeVolume(0.1);
  else if (released(volumeDownKeys)) changeVolume(-0.1);
}

void SoundFrontEnd::onFocusLost() {
  if (music) music->onFocusLost();
  for (int32_t i = 0; i < list->members->length(); ++i) {
    if (auto s = rt::dynamicCast<VxSound>(list->members->get(i))) s->onFocusLost();
  }
}

void SoundFrontEnd::onFocus() {
  if (music) music->onFocus();
  for (int32_t i = 0; i < list->members->length(); ++i) {
    if (auto s = rt::dynamicCast<VxSound>(list->members->get(i))) s->onFocus();
  }
}

// Reads the fields that VxSoundTray writes when it hides. A missing field leaves the current
// value, and a saved volume outside the range is clamped, so 1.5 becomes 1.
void SoundFrontEnd::loadSavedPrefs() {
  auto& save = VxG::save;
  if (!save || !save->get_isBound()) return;
  rt::Value savedVolume = rt::Reflect::field(save->data, "volume");
  if (!savedVolume.isNull()) set_volume(savedVolume.toFloat());
  rt::Value savedMute = rt::Reflect::field(save->data, "mute");
  if (!savedMute.isNull()) muted = savedMute.toBool();
}

double SoundFrontEnd::set_volume(double value) {
  // A volume that is no number (a save file's, say) would pass both bounds and silence
  // every sound: the one in force stays, so the volume never leaves 0..1.
  if (std::isnan(value)) value = volume;
  value = value < 0 ? 0 : value > 1 ? 1 : value;
  // The handler runs before the field is stored, so a handler that reads volume still sees the old
  // value; it should use its argument, which is 0.0 while muted.
  if (!volumeHandler.isNull()) rt::callWith(volumeHandler, muted ? 0.0 : value);
  volume = value;
  return value;
}

double SoundFrontEnd::setVolumeByName(double value) {
  ranges::volume("set the volume to", value);
  return set_volume(value);
}

void SoundFrontEnd::changeVolumeByName(double delta) {
  ranges::volume("change the volume by", delta);
  changeVolume(delta);
}

void SoundFrontEnd::updateByName(double elapsed) {
  ranges::stepTime("update the sounds by", elapsed);
  update(elapsed);
}

rt::Ref<ui::VxSoundTray> SoundFrontEnd::get_soundTray() const { return VxG::game ? VxG::game->soundTray : nullptr; }

}  // namespace vexel::system::frontEnds
