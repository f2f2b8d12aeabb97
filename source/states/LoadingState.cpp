/*
 * Shows a picture and a progress bar while the song library, the chart's sounds and the week
 * library load, then switches to the target state. create loads the song library, and onSongsReady
 * enters each further load in a shared MultiCallback that leads to onLoad once all its entries are
 * done. One entry belongs to a 1.5 second timer, which keeps the screen up even when the loads
 * finish at once. A load that throws goes through giveUp straight to onLoad. getNextState and
 * loadAndSwitchState set the asset folder and pass on the target itself, without this screen.
 */
#include "source/states/LoadingState.h"

#include "platform/gale/Assets.h"
#include "platform/prism/Assets.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/Paths.h"
#include "source/backend/StageData.h"
#include "source/states/PlayState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/math/VxMath.h"
#include "vexel/util/VxAxes.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxTimer.h"

namespace states {

using backend::Paths;
using vexel::VxG;
using vexel::VxSprite;

RT_REGISTER(LoadingState)
void LoadingState::bind(rt::ClassBuilder<LoadingState>& c) {
  c.field("target", &LoadingState::target);
  c.field("stopMusic", &LoadingState::stopMusic);
  c.field("directory", &LoadingState::directory);
  c.field("callbacks", &LoadingState::callbacks);
  c.field("targetShit", &LoadingState::targetShit);
  c.field("zindle", &LoadingState::zindle);
  c.field("loadBar", &LoadingState::loadBar);
  c.method("create", &LoadingState::create);
  c.method("update", &LoadingState::update, {"elapsed"});
  c.method("destroy", &vexel::VxState::destroy);
  c.method("checkLoadSong", &LoadingState::checkLoadSong, {"path"});
  c.method("checkLibrary", &LoadingState::checkLibrary, {"library"});
  c.method("onLoad", &LoadingState::onLoad);
  c.staticMethod("getNextState", &LoadingState::getNextState, {"target", {"stopMusic", false}});
  c.staticMethod("loadAndSwitchState", &LoadingState::loadAndSwitchState, {"target", {"stopMusic", false}});
  c.staticMethod("getSongPath", &LoadingState::getSongPath);
  c.staticMethod("getVocalPath", &LoadingState::getVocalPath);
  c.staticMethod("initSongsManifest", &LoadingState::initSongsManifest);
  c.constructor<rt::Ref<vexel::VxState>, bool, rt::String>({"target", "stopMusic", "directory"});
}

namespace {

void stopMenuMusic() {
  if (auto music = VxG::sound ? VxG::sound->music : nullptr) music->cleanup(music->autoDestroy, true);
}

rt::String songFolder() {
  return Paths::formatToSongPath(rt::Reflect::field(rt::Value(PlayState::SONG), "song").toText());
}

// The asset id of the current chart's sound in the "songs" library.
rt::String songAssetId(const char* track) {
  return Paths::getPath(songFolder() + "/" + track + "." + Paths::SOUND_EXT, "SOUND", "songs");
}

// Null, empty and "shared" all mean that no week library has to be loaded.
bool needsLoading(const rt::String& directory) {
  return !directory.isNull() && !directory.empty() && directory != "shared";
}

}  // namespace

// The stop flag is only stored here; the music plays on until onLoad acts on it.
void LoadingState::construct(rt::Ref<vexel::VxState> next, bool stop, const rt::String& folder) {
  MusicBeatState::construct();
  target = std::move(next);
  stopMusic = stop;
  directory = folder;
}

rt::Ref<vexel::VxState> LoadingState::getNextState(rt::Ref<vexel::VxState> target, bool stopMusic) {
  rt::String directory = "shared";
  // The forced directory is read and then cleared, so it holds for one call; the next call falls
  // back to "shared" unless it is set again.
  const rt::String requested = backend::StageData::forceNextDirectory;
  backend::StageData::forceNextDirectory = nullptr;
  if (!requested.isNull() && !requested.empty()) directory = requested;
  Paths::setCurrentLevel(directory);
  RT_TRACE("Setting asset folder to " + directory);
  if (stopMusic) stopMenuMusic();
  return target;
}

void LoadingState::loadAndSwitchState(rt::Ref<vexel::VxState> target, bool stopMusic) {
  MusicBeatState::switchState(getNextState(std::move(target), stopMusic));
}

rt::Ref<prism::Sound> LoadingState::getSongPath() { return Paths::returnSound(nullptr, songFolder() + "/Inst", "songs"); }

rt::Ref<prism::Sound> LoadingState::getVocalPath() {
  return Paths::returnSound(nullptr, songFolder() + "/Voices", "songs");
}

rt::Ref<gale::AssetLibrary> LoadingState::initSongsManifest() {
  // A library that is already loaded is reused, so repeated calls do not load it again.
  if (auto library = gale::Assets::getLibrary("songs")) return library;
  return gale::Assets::loadLibrary("songs");
}

void LoadingState::create() {
  const bool antialiasing = backend::ClientPrefs::data->antialiasing;
  auto backdrop = rt::make<VxSprite>(0, 0);
  backdrop->makeGraphic(VxG::width, VxG::height, static_cast<int32_t>(0xFFCAFF4Du));
  backdrop->set_antialiasing(antialiasing);
  add(backdrop);

  zindle = rt::make<VxSprite>(0, 0, rt::Value(Paths::getPath("images/zindle.png", "IMAGE", nullptr, false)));
  zindle->setGraphicSize(0, VxG::height);
  zindle->updateHitbox();
  add(zindle);
  zindle->set_antialiasing(antialiasing);
  zindle->scrollFactor->set(0, 0);
  zindle->screenCenter();

  loadBar = rt::make<VxSprite>(0, VxG::height - 20);
  loadBar->makeGraphic(VxG::width, 10, static_cast<int32_t>(0xFFFF16D2u));
  loadBar->screenCenter(vexel::util::VxAxes::X.value);
  add(loadBar);

  // The kit loads libraries at once; a failure the screen would otherwise wait on for
  // ever is reported and play goes on without the library.
  try {
    initSongsManifest();
  } catch (const rt::Thrown& e) {
    // callbacks is still null at this point, so giveUp switches directly, and the return keeps
    // onSongsReady from starting loads for a screen that is being left.
    giveUp(e.value().toText());
    return;
  }
  onSongsReady();
}

void LoadingState::onSongsReady() {
  // The screen owns callbacks, and callbacks holds this closure. A strong reference would close a
  // cycle and keep the screen alive; with the weak one, a call after the screen is gone does
  // nothing.
  rt::WeakRef<LoadingState> self(this);
  callbacks = rt::make<MultiCallback>(rt::closure([self](rt::Args) {
    if (auto screen = self.lock()) screen->onLoad();
    return rt::Value();
  }));
  // This entry must come before the loads. They finish inside their own calls, so without an open
  // entry the first finished sound would bring the count to zero and switch states before the next
  // one was entered.
  const rt::Value introComplete = callbacks->add("introComplete");
  try {
    if (PlayState::SONG) {
      checkLoadSong(songAssetId("Inst"));
      if (rt::Reflect::field(rt::Value(PlayState::SONG), "needsVoices").toBool()) checkLoadSong(songAssetId("Voices"));
    }
    if (needsLoading(directory)) checkLibrary("week_assets");
  } catch (const rt::Thrown& e) {
    // introComplete has not been called and its timer is never started on this path, so the switch
    // made by giveUp is the only one.
    giveUp(e.value().toText());
    return;
  }
  VxG::camera->fade(VxG::camera->bgColor, 0.5, true);
  rt::make<vexel::util::VxTimer>()->start(1.5, rt::closure([introComplete](rt::Args) {
    rt::call(introComplete, {});
    return rt::Value();
  }));
}

void LoadingState::giveUp(const rt::String& why) {
  RT_TRACE("Loading failed: " + why);
  onLoad();
}

void LoadingState::checkLoadSong(const rt::String& path) {
  // A cached sound adds no entry and so has no share in the bar.
  if (prism::Assets::cache->getSound(path)) return;
  // Entered before loading and called after it: if getSound throws, the entry stays open and the
  // exception reaches onSongsReady, which gives up.
  const rt::Value loaded = callbacks->add("song:" + path);
  prism::Assets::getSound(path);
  rt::call(loaded, {});
}

void LoadingState::checkLibrary(const rt::String& library) {
  RT_TRACE(rt::String(gale::Assets::hasLibrary(library) ? "true" : "false"));
  if (gale::Assets::getLibrary(library)) return;
  // Thrown before an entry is added; onSongsReady catches it and goes on to the target without the
  // library.
  if (!gale::Assets::libraryPaths->exists(library)) rt::throwValue(rt::Value("Missing library: " + library));
  const rt::Value loaded = callbacks->add("library:" + library);
  gale::Assets::loadLibrary(library);
  rt::call(loaded, {});
}

void LoadingState::update(double elapsed) {
  MusicBeatState::update(elapsed);
  const double wide = 0.88 * VxG::width;
  // Each update keeps 90% of the gap between the picture's width and 88% of the screen. On a
  // screen 1280 wide the goal is 1126.4, so a width of 1280 becomes about 1264.6 before it is made
  // an integer. ACCEPT adds 60, which the same easing then takes back.
  zindle->setGraphicSize(rt::clampToInt(wide + 0.9 * (zindle->get_width() - wide)), 0);
  zindle->updateHitbox();
  if (backend::Controls::instance->get_ACCEPT()) {
    zindle->setGraphicSize(rt::clampToInt(zindle->get_width() + 60), 0);
    zindle->updateHitbox();
  }
  // callbacks is null when the song library failed to load, and after destroy.
  if (callbacks) {
    // Maps the share still open, 1 to 0, onto progress 0 to 1. With the timer, Inst and Voices
    // entered and both sounds loaded, 1 of 3 is open and the goal is 2/3; the bar covers half the
    // remaining distance each update.
    targetShit = vexel::math::VxMath::remapToRange(
        static_cast<double>(callbacks->numRemaining) / callbacks->length, 1, 0, 0, 1);
    loadBar->scale->x += 0.5 * (targetShit - loadBar->scale->x);
  }
}

void LoadingState::onLoad() {
  if (stopMusic) stopMenuMusic();
  MusicBeatState::switchState(target);
}

void LoadingState::destroy() {
  MusicBeatState::destroy();
  callbacks = nullptr;
}

}  // namespace states
