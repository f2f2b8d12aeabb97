#pragma once
// The step into play. `getNextState` is what every screen uses: it points the asset
// lookups at the coming song's folder and hands the state back. The loading screen
// itself (made only by name) loads the song's sounds and the week's library behind a
// picture and a bar, for at least 1.5 s, then switches to its target.
#include "platform/gale/AssetLibrary.h"
#include "platform/prism/Sound.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "source/states/MultiCallback.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"

namespace states {

class LoadingState : public backend::MusicBeatState {
  RT_CLASS(LoadingState, backend::MusicBeatState, "states.LoadingState")
 public:
  rt::Ref<vexel::VxState> target;
  bool stopMusic = false;
  rt::String directory;
  rt::Ref<MultiCallback> callbacks;
  double targetShit = 0;
  rt::Ref<vexel::VxSprite> zindle;
  rt::Ref<vexel::VxSprite> loadBar;

  void construct(rt::Ref<vexel::VxState> target, bool stopMusic, const rt::String& directory);
  void create() override;
  void update(double elapsed) override;
  void destroy() override;
  void checkLoadSong(const rt::String& path);
  void checkLibrary(const rt::String& library);
  void onLoad();

  // Takes the folder the last chart's stage asked for (once), else "shared".
  static rt::Ref<vexel::VxState> getNextState(rt::Ref<vexel::VxState> target, bool stopMusic = false);
  static void loadAndSwitchState(rt::Ref<vexel::VxState> target, bool stopMusic = false);
  static rt::Ref<prism::Sound> getSongPath();
  static rt::Ref<prism::Sound> getVocalPath();
  // The "songs" library, loaded when it is not yet; throws the kit's error text when it
  // cannot be.
  static rt::Ref<gale::AssetLibrary> initSongsManifest();

 private:
  void onSongsReady();
  // A load that cannot start is reported and the screen goes on to its target.
  void giveUp(const rt::String& why);
};

}  // namespace states
