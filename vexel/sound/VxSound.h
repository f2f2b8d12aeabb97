#pragma once
// One sound effect or music track under the engine's control, over the display kit's
// sound, channel and transform: loading from the engine's asset forms, a pause that
// keeps its position, looping from a loop time, an optional end time, seeking, pitch,
// an own volume combined with the global, group and proximity factors, fades through
// a number tween, amplitude readings and completion callbacks.
//
// Times are milliseconds, volumes 0..1, fade durations seconds.
#include "platform/prism/Sound.h"
#include "vexel/VxObject.h"
#include "vexel/tweens/VxTween.h"

namespace vexel::sound {

class VxSoundGroup;

class VxSound : public VxBasic {
  RT_CLASS(VxSound, VxBasic, "vexel.sound.VxSound")
 public:
  double x = 0;
  double y = 0;
  bool persist = false;
  rt::String name;
  rt::String artist;
  double amplitude = 0;
  double amplitudeLeft = 0;
  double amplitudeRight = 0;
  bool autoDestroy = false;
  rt::Value onComplete;  // no arguments, or null
  // Written only by the group's add and remove; the group holds its sounds.
  rt::WeakRef<VxSoundGroup> group;
  bool looped = false;
  double loopTime = 0;
  rt::Value endTime = 0;  // a Float, or null for no end test
  rt::Ref<tweens::VxTween> fadeTween;
  rt::Ref<prism::Sound> _sound;
  rt::Ref<prism::SoundChannel> _channel;
  rt::Ref<prism::SoundTransform> _transform;
  bool _paused = false;
  double _volume = 1;
  double _time = 0;
  double _length = 0;
  double _pitch = 1;
  double _volumeAdjust = 1;
  rt::Ref<VxObject> _target;
  double _radius = 0;
  bool _proximityPan = false;
  bool _alreadyPaused = false;
  rt::Value _streamLoadCallback;  // the load callback of the stream being loaded

  void construct();

  // The display kit's sound (or music) asset of that id, from its cache; when there is
  // none, logs it and gives null.
  static rt::Ref<prism::Sound> findSoundAsset(const rt::String& id);

  void reset();
  // asset: a prism Sound, a class of them or an asset id.
  rt::Ref<VxSound> loadEmbedded(rt::Value asset, bool looped = false, bool autoDestroy = false,
                                rt::Value onComplete = {});
  rt::Ref<VxSound> loadStream(rt::String url, bool looped = false, bool autoDestroy = false,
                              rt::Value onComplete = {}, rt::Value onLoad = {});
  rt::Ref<VxSound> init(bool looped = false, bool autoDestroy = false, rt::Value onComplete = {});

  rt::Ref<VxSound> play(bool forceRestart = false, double startTime = 0, rt::Value endTime = {});
  rt::Ref<VxSound> resume();
  rt::Ref<VxSound> pause();
  rt::Ref<VxSound> stop();
  rt::Ref<VxSound> fadeIn(double duration = 1, double from = 0, double to = 1, rt::Value onComplete = {});
  rt::Ref<VxSound> fadeOut(double duration = 1, double to = 0, rt::Value onComplete = {});
  void volumeTween(double value) { set_volume(value); }
  rt::Ref<VxSound> proximity(double x, double y, rt::Ref<VxObject> targetObject, double radius, bool pan = true);
  void setPosition(double x = 0, double y = 0) {
    this->x = x;
    this->y = y;
  }
  double getActualVolume() const { return _volume * _volumeAdjust; }
  void updateTransform();
  void onFocusLost();
  void onFocus();

  void update(double elapsed) override;
  void kill() override;
  void destroy() override;
  rt::String toString() const override;

  void startSound(double startTime);
  void stopped(rt::Value event = {});
  void cleanup(bool destroySound, bool resetPosition = true);
  void gotID3(rt::Value event = {});
  void onStreamComplete(rt::Value event);

  double get_pan() const;
  double set_pan(double value);
  bool get_playing() const { return static_cast<bool>(_channel); }
  double get_volume() const { return _volume; }
  double set_volume(double value);
  double get_pitch() const { return _pitch; }
  double set_pitch(double value);
  double get_time() const { return _time; }
  double set_time(double value);
  double get_length() const { return _length; }
  rt::Ref<VxSoundGroup> get_group() const { return group.lock(); }
  rt::Ref<VxSoundGroup> set_group(rt::Ref<VxSoundGroup> value);

 private:
  // Stops the playing channel, if any, without hearing of its completion.
  void stopChannel();
};

}  // namespace vexel::sound
