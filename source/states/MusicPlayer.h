#pragma once
// The song list's preview player: in player mode it shows the previewed song, its
// position and length with a progress bar, and the playback rate, and its keys seek,
// re-pitch and rewind the engine music (the instrumental) together with the list's
// preview vocals. In list mode it is hidden and idle.
// Scripts know it in the objects package; it lives beside the song list it plays for.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxGroup.h"
#include "vexel/sound/VxSound.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxBar.h"

namespace states {
class FreeplayState;
}

namespace objects {

class MusicPlayer : public vexel::group::VxTypedGroup {
  RT_CLASS(MusicPlayer, vexel::group::VxTypedGroup, "objects.MusicPlayer")
 public:
  using Text = vexel::text::VxText;
  static constexpr double kMinRate = 0.25, kMaxRate = 3, kRateStep = 0.05;

  // The screen owns the player.
  rt::WeakRef<states::FreeplayState> instance;
  bool playingMusic = false;
  double curTime = 0;
  rt::Ref<vexel::VxSprite> songBG;
  rt::Ref<Text> songTxt;
  rt::Ref<Text> timeTxt;
  rt::Ref<vexel::ui::VxBar> progressBar;
  rt::Ref<vexel::VxSprite> playbackBG;
  rt::Ref<rt::Array<rt::Ref<Text>>> playbackSymbols;
  rt::Ref<Text> playbackTxt;
  bool wasPlaying = false;
  double holdPitchTime = 0;
  double playbackRate = 1;

  void construct(rt::Ref<states::FreeplayState> instance);
  void update(double elapsed) override;

  rt::Ref<states::FreeplayState> get_instance() const { return instance.lock(); }
  bool get_playing() const;
  bool get_paused() const;

  void switchPlayMusic();
  void pauseOrResume(bool resume = false);
  void positionSong();
  void setPlaybackRate();
  double set_playbackRate(double value);
  void updatePlaybackTxt();
  void updateTimeTxt();

 private:
  // Both preview sounds to that time, in ms.
  void seekTo(double time);
  void seekBy(double delta);
  rt::String selectedSongName() const;
};

}  // namespace objects
