/*
 * Plays one sound through a channel that exists only while it is heard: having a channel is what
 * counts as playing, and pausing, stopping and seeking all drop it. A load empties the object
 * through cleanup and reset, sets the source and ends in init, which makes it playable; play or
 * resume then reach startSound, which opens the channel. While it plays, update tracks the
 * position, works out the proximity factor and tests the end time. That test and the channel's own
 * completion event both lead to stopped, which runs the callback and then loops or cleans up.
 * Volume changes meet in updateTransform, which multiplies the factors and hands the transform to
 * the channel.
 */
#include "vexel/sound/VxSound.h"

#include <algorithm>
#include <cmath>

#include "platform/prism/Assets.h"
#include "runtime/Function.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/sound/VxSoundGroup.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::sound {

RT_REGISTER(VxSound)
void VxSound::bind(rt::ClassBuilder<VxSound>& c) {
  c.field("x", &VxSound::x);
  c.field("y", &VxSound::y);
  c.field("persist", &VxSound::persist);
  c.field("name", &VxSound::name);
  c.field("artist", &VxSound::artist);
  c.field("amplitude", &VxSound::amplitude);
  c.field("amplitudeLeft", &VxSound::amplitudeLeft);
  c.field("amplitudeRight", &VxSound::amplitudeRight);
  c.field("autoDestroy", &VxSound::autoDestroy);
  c.field("onComplete", &VxSound::onComplete);
  c.property("pan", &VxSound::get_pan, &VxSound::set_pan);
  c.readOnly("playing", &VxSound::get_playing);
  c.property("volume", &VxSound::get_volume, &VxSound::set_volume);
  c.property("pitch", &VxSound::get_pitch, &VxSound::set_pitch);
  c.property("time", &VxSound::get_time, &VxSound::set_time);
  c.readOnly("length", &VxSound::get_length);
  // Bound with its accessors, so that a script's assignment goes through set_group and the group's
  // own list stays in step with this field.
  c.field("group", &VxSound::group).property(&VxSound::get_group, &VxSound::set_group);
  c.field("looped", &VxSound::looped);
  c.field("loopTime", &VxSound::loopTime);
  c.field("endTime", &VxSound::endTime);
  c.field("fadeTween", &VxSound::fadeTween);
  c.field("_sound", &VxSound::_sound);
  c.field("_channel", &VxSound::_channel);
  c.field("_transform", &VxSound::_transform);
  c.field("_paused", &VxSound::_paused);
  c.field("_volume", &VxSound::_volume);
  c.field("_time", &VxSound::_time);
  c.field("_length", &VxSound::_length);
  c.field("_pitch", &VxSound::_pitch);
  c.field("_volumeAdjust", &VxSound::_volumeAdjust);
  c.field("_target", &VxSound::_target);
  c.field("_radius", &VxSound::_radius);
  c.field("_proximityPan", &VxSound::_proximityPan);
  c.field("_alreadyPaused", &VxSound::_alreadyPaused);
  c.method("reset", &VxSound::reset);
  // The defaults given to scripts here repeat those in the class declaration; a change to one
  // needs the same change to the other, or scripts and C++ callers will behave differently.
  c.method("loadEmbedded", &VxSound::loadEmbedded,
           {"embeddedSound", {"looped", false}, {"autoDestroy", false}, "onComplete"});
  c.method("loadStream", &VxSound::loadStream,
           {"soundURL", {"looped", false}, {"autoDestroy", false}, "onComplete", "onLoad"});
  c.method("init", &VxSound::init, {{"looped", false}, {"autoDestroy", false}, "onComplete"});
  c.method("play", &VxSound::play, {{"forceRestart", false}, {"startTime", 0}, "endTime"});
  c.method("resume", &VxSound::resume);
  c.method("pause", &VxSound::pause);
  c.method("stop", &VxSound::stop);
  c.method("fadeIn", &VxSound::fadeIn, {{"duration", 1}, {"from", 0}, {"to", 1}, "onComplete"});
  c.method("fadeOut", &VxSound::fadeOut, {{"duration", 1}, {"to", 0}, "onComplete"});
  c.method("volumeTween", &VxSound::volumeTween, {"f"});
  c.method("proximity", &VxSound::proximity, {"x", "y", "targetObject", "radius", {"pan", true}});
  c.method("setPosition", &VxSound::setPosition, {{"x", 0}, {"y", 0}});
  c.method("getActualVolume", &VxSound::getActualVolume);
  c.method("updateTransform", &VxSound::updateTransform);
  c.method("onFocusLost", &VxSound::onFocusLost);
  c.method("onFocus", &VxSound::onFocus);
  c.method("update", &VxSound::update, {"elapsed"});
  c.method("kill", &VxSound::kill);
  c.method("destroy", &VxSound::destroy);
  c.method("toString", &VxSound::toString);
  c.method("startSound", &VxSound::startSound, {"startTime"});
  c.method("stopped", &VxSound::stopped, {"_"});
  c.method("cleanup", &VxSound::cleanup, {"destroySound", {"resetPosition", true}});
  c.method("gotID3", &VxSound::gotID3, {"_"});
  c.method("get_pan", &VxSound::get_pan);
  c.method("set_pan", &VxSound::set_pan, {"pan"});
  c.method("get_playing", &VxSound::get_playing);
  c.method("get_volume", &VxSound::get_volume);
  c.method("set_volume", &VxSound::set_volume, {"Volume"});
  c.method("get_pitch", &VxSound::get_pitch);
  c.method("set_pitch", &VxSound::set_pitch, {"v"});
  c.method("get_time", &VxSound::get_time);
  c.method("set_time", &VxSound::set_time, {"time"});
  c.method("get_length", &VxSound::get_length);
  c.method("set_group", &VxSound::set_group, {"group"});
  c.constructor<>();
}

// Pitch, length and _alreadyPaused are set here because reset does not touch them. The closing
// reset also leaves exists false, so a new sound ignores play until init has run.
void VxSound::construct() {
  _alreadyPaused = false;
  _volumeAdjust = 1;
  _pitch = 1;
  _length = 0;
  _time = 0;
  loopTime = 0;
  VxBasic::construct();
  reset();
}

// Puts the object back to an empty, reusable state. The transform has to be made after destroy,
// which drops the old one, and exists stays false until the next init.
void VxSound::reset() {
  destroy();  // destroy reviewed: the sound resets itself for what it plays next
  x = y = 0;
  _time = 0;
  _paused = false;
  _volume = 1;
  _volumeAdjust = 1;
  looped = false;
  loopTime = 0;
  endTime = 0;
  _target = nullptr;
  _radius = 0;
  _proximityPan = false;
  visible = false;
  amplitude = amplitudeLeft = amplitudeRight = 0;
  autoDestroy = false;
  if (!_transform) {
    _transform = rt::make<prism::SoundTransform>();
    _transform->pan = 0;
  }
}

void VxSound::destroy() {
  // The group may hold the last counted reference, so a caller that goes on using the object needs
  // one of its own.
  if (auto g = group.lock()) g->remove(rt::Ref<VxSound>(this));
  _transform = nullptr;
  exists = false;
  active = false;
  _target = nullptr;
  name = nullptr;
  artist = nullptr;
  // A fade left running would go on driving a sound without a transform, or a
  // recycled one that has nothing to do with it any more.
  if (fadeTween) fadeTween->cancel();
  stopChannel();
  if (_sound) {
    _sound->removeEventListener(prism::Sound::ID3, rt::bindWeak(this, &VxSound::gotID3));
    _sound = nullptr;
  }
  onComplete = rt::Value();
  VxBasic::destroy();
}

rt::Ref<VxSound> VxSound::loadEmbedded(rt::Value asset, bool loop, bool destroyAtEnd, rt::Value completed) {
  rt::Ref<VxSound> self(this);
  // An absent asset leaves the present sound as it is, still playing if it was, because the return
  // comes before the cleanup.
  if (asset.isNull()) return self;
  cleanup(true);
  if (auto sound = asset.as<prism::Sound>()) {
    _sound = sound;
  } else if (auto cls = asset.as<rt::ClassValue>()) {
    _sound = cls->info()->createInstance({}).as<prism::Sound>();
  } else if (asset.isString()) {
    _sound = findSoundAsset(asset.asString());
  }
  // Reached even when no source was found: _sound is then null, the length becomes 0 and a later
  // startSound returns without opening a channel.
  return init(loop, destroyAtEnd, std::move(completed));
}

rt::Ref<prism::Sound> VxSound::findSoundAsset(const rt::String& id) {
  if (prism::Assets::exists(id, "SOUND") || prism::Assets::exists(id, "MUSIC")) return prism::Assets::getSound(id);
  VxG::log->error(rt::String("Could not find a Sound asset with an ID of '") + id + "'.");
  return nullptr;
}

rt::Ref<VxSound> VxSound::loadStream(rt::String url, bool loop, bool destroyAtEnd, rt::Value completed,
                                     rt::Value onLoad) {
  cleanup(true);
  _sound = rt::make<prism::Sound>();
  // The load and the channel go on when nothing holds this sound any more (a script may
  // empty the list that did): their events then find nothing to do.
  _sound->addEventListener(prism::Sound::ID3, rt::bindWeakQuiet(this, &VxSound::gotID3));
  // Has to be set after cleanup and before the load starts, as do the listeners, so that an event
  // raised during the load finds them in place.
  _streamLoadCallback = std::move(onLoad);
  _sound->addEventListener(prism::Sound::COMPLETE, rt::bindWeakQuiet(this, &VxSound::onStreamComplete));
  _sound->load(rt::make<prism::URLRequest>(url));
  return init(loop, destroyAtEnd, std::move(completed));
}

void VxSound::onStreamComplete(rt::Value event) {
  auto e = event.as<prism::Event>();
  if (!e) return;
  auto target = e->target();
  if (target) target->removeEventListener(e->type(), rt::bindWeak(this, &VxSound::onStreamComplete));
  // Only the stream that is still the current source may set the length and run the callback; one
  // replaced by a later load is ignored. The callback is taken out of its field before the call,
  // so it runs once and may itself start another load that stores a new one.
  if (target && target.get() == _sound.get()) {
    _length = _sound->get_length();
    rt::Value callback = std::exchange(_streamLoadCallback, rt::Value());
    if (!callback.isNull()) rt::call(callback, {});
  }
}

// The last step of both loads. Setting exists lets play work again after the reset, and the pitch
// goes back to 1 because reset leaves the old one.
rt::Ref<VxSound> VxSound::init(bool loop, bool destroyAtEnd, rt::Value completed) {
  looped = loop;
  autoDestroy = destroyAtEnd;
  updateTransform();
  exists = true;
  onComplete = std::move(completed);
  set_pitch(1);
  _length = _sound ? _sound->get_length() : 0;
  // Holds only until play, which replaces it with its own argument; a plain play() leaves null and
  // so no end test.
  endTime = _length;
  return rt::Ref<VxSound>(this);
}

// Does nothing on a sound that does not exist, and without forceRestart a playing one keeps its
// position and its end time. A paused sound resumes from where it was and ignores startTime;
// forceRestart clears the pause first, so that startTime counts.
rt::Ref<VxSound> VxSound::play(bool forceRestart, double startTime, rt::Value end) {
  rt::Ref<VxSound> self(this);
  if (!exists) return self;
  if (forceRestart) {
    cleanup(false, true);
  } else if (_channel) {
    return self;
  }
  if (_paused) resume();
  else startSound(startTime);
  endTime = std::move(end);
  return self;
}

rt::Ref<VxSound> VxSound::resume() {
  if (_paused) startSound(_time);
  return rt::Ref<VxSound>(this);
}

rt::Ref<VxSound> VxSound::pause() {
  if (_channel) {
    // The position must be read before cleanup drops the channel. Passing false for resetPosition
    // keeps _time and _paused, which resume relies on.
    _time = _channel->get_position();
    _paused = true;
    cleanup(false, false);
  }
  return rt::Ref<VxSound>(this);
}

rt::Ref<VxSound> VxSound::stop() {
  // With autoDestroy set this is a full reset, and the sound must be loaded again before it can
  // play. Otherwise the source stays and the position returns to 0.
  cleanup(autoDestroy, true);
  return rt::Ref<VxSound>(this);
}

namespace {
rt::Ref<rt::Record> fadeOptions(const rt::Value& onComplete) {
  auto options = rt::make<rt::Record>();
  options->set("onComplete", onComplete);
  return options;
}
}  // namespace

rt::Ref<VxSound> VxSound::fadeIn(double duration, double from, double to, rt::Value completed) {
  // A silent sound is started, or resumed if paused, with its end time cleared by the default
  // argument; one already playing is only faded.
  if (!_channel) play();
  if (fadeTween) fadeTween->cancel();
  fadeTween = tweens::VxTween::num(from, to, duration, fadeOptions(completed), rt::bindWeak(this, &VxSound::volumeTween));
  return rt::Ref<VxSound>(this);
}

// Starts from the sound's own volume, without the global, group and proximity factors. Reaching
// the target does not stop the channel; a sound that should end there needs the completion
// callback to do it.
rt::Ref<VxSound> VxSound::fadeOut(double duration, double to, rt::Value completed) {
  if (fadeTween) fadeTween->cancel();
  fadeTween =
      tweens::VxTween::num(_volume, to, duration, fadeOptions(completed), rt::bindWeak(this, &VxSound::volumeTween));
  return rt::Ref<VxSound>(this);
}

// Only stores the settings; update applies them while a channel is open. A null target brings the
// factor back to 1 at the next update.
rt::Ref<VxSound> VxSound::proximity(double px, double py, rt::Ref<VxObject> targetObject, double radius, bool pan) {
  x = px;
  y = py;
  _target = std::move(targetObject);
  _radius = radius;
  _proximityPan = pan;
  return rt::Ref<VxSound>(this);
}

void VxSound::updateTransform() {
  // A destroyed sound handed out again without a load (an absent asset) gets a
  // transform back instead of failing on the first volume it is given.
  if (!_transform) _transform = rt::make<prism::SoundTransform>();
  auto& front = VxG::sound;
  const double global = front ? (front->muted ? 0 : 1) * front->get_volume() : 1;
  auto g = group.lock();
  // With a global volume of 0.5, a group at 0.8, an own volume of 0.5 and a proximity factor of 1,
  // the result is 0.2. Muting makes the product 0 without changing any stored volume.
  _transform->volume = global * (g ? g->volume : 1) * _volume * _volumeAdjust;
  if (_channel) _channel->set_soundTransform(_transform);
}

void VxSound::onFocusLost() {
  // Remembers a pause made before the focus went, so that onFocus does not start a sound the game
  // had paused. A sound with no channel is not marked paused here, and onFocus leaves it silent
  // too.
  _alreadyPaused = _paused;
  pause();
}

void VxSound::onFocus() {
  if (!_alreadyPaused) resume();
}

void VxSound::update(double elapsed) {
  if (!_channel) return;
  _time = _channel->get_position();
  double factor = 1;
  if (_target) {
    math::VxPoint position = _target->getPosition();
    const double distance = position.distanceTo(math::VxPoint::weak(x, y));
    position.put();
    // With no radius the sound is heard only at its own position, the limit of the
    // fall-off as the radius shrinks; the pan takes the side of the target.
    if (_radius > 0) factor = 1 - std::min(1.0, std::max(0.0, distance / _radius));
    else factor = distance == 0 ? 1 : 0;
    // The sign follows the sound's side of the target: with radius 200, a sound 50 to the left
    // gives a pan of -0.25, and at that distance on the same height a factor of 0.75.
    if (_proximityPan) {
      const double dx = x - _target->x;
      _transform->pan = _radius > 0 ? std::min(1.0, std::max(-1.0, dx / _radius)) : (dx > 0) - (dx < 0);
    }
  }
  _volumeAdjust = factor;
  updateTransform();
  // Peaks are divided by the applied volume, so a peak of 0.1 at volume 0.2 reads 0.5. At volume 0
  // the division has no meaning and the readings are set to 0.
  if (_transform->volume > 0) {
    amplitudeLeft = _channel->get_leftPeak() / _transform->volume;
    amplitudeRight = _channel->get_rightPeak() / _transform->volume;
    amplitude = (amplitudeRight + amplitudeLeft) * 0.5;
  } else {
    amplitudeLeft = amplitudeRight = amplitude = 0;
  }
  // Must stay last: stopped may reset the sound, which drops the channel and the transform used
  // above.
  if (!endTime.isNull() && _time >= endTime.toFloat()) stopped();
}

void VxSound::kill() {
  VxBasic::kill();
  // Stops and rewinds but keeps the source and settings, whatever autoDestroy says.
  cleanup(false);
}

rt::String VxSound::toString() const {
  using util::LabelValuePair;
  return util::VxStringUtil::getDebugString({LabelValuePair::weak("playing", get_playing()),
                                             LabelValuePair::weak("time", _time),
                                             LabelValuePair::weak("length", _length),
                                             LabelValuePair::weak("volume", _volume)});
}

void VxSound::startSound(double startTime) {
  if (!_sound) return;
  _time = startTime;
  _paused = false;
  // The loop count is 0 even for a looped sound; stopped does the repeating, so that each pass can
  // begin at loopTime.
  _channel = _sound->play(startTime, 0, _transform);
  if (_channel) {
    // The pitch belongs to the channel's audio source, so each new channel has to be given the
    // stored value.
    set_pitch(_pitch);
    // Quiet, as the stream's events: the channel plays out when nothing holds this sound.
    _channel->addEventListener(prism::SoundChannel::SOUND_COMPLETE, rt::bindWeakQuiet(this, &VxSound::stopped));
    active = true;
  } else {
    exists = false;
    active = false;
  }
}

void VxSound::stopped(rt::Value) {
  rt::Ref<VxSound> keep(this);  // a callback may drop the last other reference
  // Runs before the cleanup and before looped is read, so the callback can still clear looped to
  // end the repetition. A looped sound calls it at the end of each pass.
  if (!onComplete.isNull()) rt::call(onComplete, {});
  if (looped) {
    cleanup(false);
    // Hands the end time on, since play would otherwise replace it with null and the next pass
    // would run to the end of the source.
    play(false, loopTime, endTime);
  } else {
    cleanup(autoDestroy);
  }
}

// Either resets the whole object, in which case resetPosition has no effect, or just closes the
// channel and keeps the source.
void VxSound::cleanup(bool destroySound, bool resetPosition) {
  if (destroySound) {
    reset();
    return;
  }
  stopChannel();
  active = false;
  if (resetPosition) {
    _time = 0;
    _paused = false;
  }
}

void VxSound::stopChannel() {
  if (!_channel) return;
  // Removed before the stop, so that closing a channel on purpose is not taken for a sound that
  // has finished.
  _channel->removeEventListener(prism::SoundChannel::SOUND_COMPLETE, rt::bindWeak(this, &VxSound::stopped));
  _channel->stop();
  _channel = nullptr;
}

void VxSound::gotID3(rt::Value) {
  if (_sound) {
    auto id3 = _sound->get_id3();
    name = id3->get("songName").isString() ? id3->get("songName").asString() : rt::String();
    artist = id3->get("artist").isString() ? id3->get("artist").asString() : rt::String();
    _sound->removeEventListener(prism::Sound::ID3, rt::bindWeak(this, &VxSound::gotID3));
  }
}

double VxSound::get_pan() const { return _transform ? _transform->pan : 0; }

double VxSound::set_pan(double value) {
  if (!_transform) _transform = rt::make<prism::SoundTransform>();
  _transform->pan = value;
  updateTransform();
  return value;
}

double VxSound::set_volume(double value) {
  // The result is clamped but the caller gets back the value passed in: 1.5 stores 1 and returns
  // 1.5. NaN is stored as it is; the min and max calls alone would turn it into 0.
  _volume = std::isnan(value) ? value : std::min(1.0, std::max(0.0, value));
  updateTransform();
  return value;
}

// Without a channel the value is only stored, and startSound applies it later.
double VxSound::set_pitch(double value) {
  if (_channel && _channel->__audioSource) _channel->__audioSource->set_pitch(value);
  _pitch = value;
  return value;
}

// A playing sound seeks by closing its channel and opening another at the new time. A paused one
// just stores the time, and resume starts from it.
double VxSound::set_time(double value) {
  if (_channel) {
    cleanup(false, true);
    startSound(value);
  }
  _time = value;
  return value;
}

rt::Ref<VxSoundGroup> VxSound::set_group(rt::Ref<VxSoundGroup> value) {
  // The group's add and remove write the group field, so nothing is assigned here. Null takes the
  // sound out of its present group, if it has one.
  if (value) value->add(rt::Ref<VxSound>(this));
  else if (auto current = group.lock()) current->remove(rt::Ref<VxSound>(this));
  return value;
}

}  // namespace vexel::sound
