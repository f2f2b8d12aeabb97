#pragma once
// Puts the foundation's shared state (the mod state, the asset lookups' level and
// tracked caches) back to how the program starts, when made and again on the way out.
// Start-up runs first: its loading screen's worker records its sounds there.
#include "game/support/GameHarness.h"
#include "runtime/Reflect.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"

namespace gametest {

class FoundationState {
 public:
  FoundationState() {
    startUp();
    reset();
  }
  ~FoundationState() { reset(); }
  FoundationState(const FoundationState&) = delete;
  FoundationState& operator=(const FoundationState&) = delete;

  static void reset() {
    using backend::Mods;
    using backend::Paths;
    Mods::currentModDirectory = "";
    Mods::globalMods = rt::make<backend::TextList>();
    Mods::updatedOnState = false;
    Paths::currentLevel = nullptr;
    Paths::dumpExclusions = rt::make<backend::TextList>(
        std::initializer_list<rt::String>{rt::String("assets/shared/music/menuLoop.") + Paths::SOUND_EXT});
    Paths::localTrackedAssets = rt::make<backend::TextList>();
    Paths::currentTrackedAssets = rt::make<Paths::GraphicMap>();
    Paths::currentTrackedSounds = rt::make<Paths::SoundMap>();
    backend::ClientPrefs::data->cacheOnGPU = false;
  }
};

}  // namespace gametest
