/*
 * Loads queued library objects first, then names; one running count, held against their total,
 * decides completion.
 */
#include "platform/gale/Preloader.h"

#include "platform/gale/Log.h"
#include "runtime/Error.h"

namespace gale {

void Preloader::addLibrary(const rt::Ref<AssetLibrary>& library) {
  if (library) libraries_.push_back(library);
}

void Preloader::addLibraryName(const rt::String& name) {
  if (!name.isNull()) names_.push_back(name);
}

void Preloader::load() {
  if (complete_) return;
  const int32_t total = static_cast<int32_t>(libraries_.size() + names_.size());
  for (auto& library : libraries_) {
    library->load();
    onProgress.dispatch(++loaded_, total);
  }
  for (auto& name : names_) {
    // A name Assets already has still counts as loaded.
    if (!Assets::hasLibrary(name)) {
      try {
        Assets::loadLibrary(name);
      } catch (const rt::Thrown& e) {
        Log::error(e.value().toText());
        // Skips the count: one failure among three leaves loaded_ at 2, so onComplete is not
        // dispatched.
        continue;
      }
    }
    onProgress.dispatch(++loaded_, total);
  }
  if (loaded_ < total) return;
  // Set before the dispatch, so a listener calling load() returns at once.
  complete_ = true;
  onComplete.dispatch();
}

}  // namespace gale
