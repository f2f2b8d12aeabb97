#pragma once
// The engine's sound service (VxG.sound): the music track, the recycled list of sound
// objects, the two default groups, the global volume and mute with their keys, and
// the link to the volume tray.
#include "runtime/Array.h"
#include "runtime/Function.h"
#include "vexel/group/VxGroup.h"
#include "vexel/sound/VxSound.h"
#include "vexel/sound/VxSoundGroup.h"

namespace prism {
class Sound;
}
namespace vexel::system::ui {
class VxSoundTray;
}

namespace vexel::system::frontEnds {

class SoundFrontEnd : public rt::Object {
  RT_CLASS(SoundFrontEnd, rt::Object, "vexel.system.frontEnds.SoundFrontEnd")
 public:
  rt::Ref<sound::VxSound> music;
  bool muted = false;
  rt::Value volumeHandler;  // called with the effective volume, or null
  // Key codes; replaced as a whole by the game's preferences (empty switches a set off).
  rt::Ref<rt::DynArray> volumeUpKeys;
  rt::Ref<rt::DynArray> volumeDownKeys;
  rt::Ref<rt::DynArray> muteKeys;
  bool soundTrayEnabled = true;
  rt::Ref<sound::VxSoundGroup> defaultMusicGroup;
  rt::Ref<sound::VxSoundGroup> defaultSoundGroup;
  rt::Ref<group::VxTypedGroup> list;
  double volume = 1;

  void construct();

  rt::Ref<sound::VxSound> load(rt::Value asset = {}, double volume = 1, bool looped = false,
                               rt::Ref<sound::VxSoundGroup> group = nullptr, bool autoDestroy = false,
                               bool playNow = false, rt::String url = nullptr, rt::Value onComplete = {},
                               rt::Value onLoad = {});
  rt::Ref<sound::VxSound> loadHelper(rt::Ref<sound::VxSound> sound, double volume,
                                     rt::Ref<sound::VxSoundGroup> group, bool playNow = false);
  rt::Ref<prism::Sound> cache(rt::String embeddedSound);
  void cacheAll();
  rt::Ref<sound::VxSound> play(rt::Value asset, double volume = 1, bool looped = false,
                               rt::Ref<sound::VxSoundGroup> group = nullptr, bool autoDestroy = true,
                               rt::Value onComplete = {});
  rt::Ref<sound::VxSound> stream(rt::String url, double volume = 1, bool looped = false,
                                 rt::Ref<sound::VxSoundGroup> group = nullptr, bool autoDestroy = true,
                                 rt::Value onComplete = {}, rt::Value onLoad = {});
  void playMusic(rt::Value asset, double volume = 1, bool looped = true, rt::Ref<sound::VxSoundGroup> group = nullptr);
  void pause();
  void resume();
  // Destroys the music and every listed sound unless persistent (all with the flag).
  void destroy(bool includePersistent = false);
  void toggleMuted();
  void changeVolume(double delta);
  void showSoundTray(bool louder = false);
  void update(double elapsed);
  void onFocusLost();
  void onFocus();
  void loadSavedPrefs();
  double get_volume() const { return volume; }
  // Clamps to 0..1 and returns what it stored.
  double set_volume(double value);
  rt::Ref<ui::VxSoundTray> get_soundTray() const;

 private:
  rt::Ref<sound::VxSound> recycleSound();
  // By name (scripts): a volume that is no number, or a time no step covers, is refused.
  double setVolumeByName(double value);
  void changeVolumeByName(double delta);
  void updateByName(double elapsed);
};

}  // namespace vexel::system::frontEnds
