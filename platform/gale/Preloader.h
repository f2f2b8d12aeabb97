#pragma once
// The library preloader: libraries queued as objects or by name are loaded (libraries
// by name from their manifests) when load() runs, with a progress report after each;
// completion is reported once every queued library is loaded. A library that fails goes
// to the kit's error log (which raises it by default) and never counts as loaded.
#include <vector>

#include "platform/gale/Assets.h"
#include "platform/gale/Signal.h"

namespace gale {

class Preloader : public rt::Object {
 public:
  void addLibrary(const rt::Ref<AssetLibrary>& library);
  void addLibraryName(const rt::String& name);
  void load();

  bool complete() const { return complete_; }
  Signal<int32_t, int32_t> onProgress;  // loaded, total (libraries)
  Signal<> onComplete;

 private:
  std::vector<rt::Ref<AssetLibrary>> libraries_;
  std::vector<rt::String> names_;
  int32_t loaded_ = 0;
  bool complete_ = false;
};

}  // namespace gale
