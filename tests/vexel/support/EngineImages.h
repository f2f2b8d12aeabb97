#pragma once
// The engine's own pictures ("vexel/images/...") as the game's asset library serves
// them, for tests: each is written from the resource store to this run's storage folder
// and listed in a default library registered while the object lives.
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/gale/AssetLibrary.h"
#include "platform/gale/AssetManifest.h"
#include "platform/gale/Assets.h"
#include "platform/gale/Resources.h"
#include "platform/prism/Assets.h"
#include "runtime/FileSystem.h"
#include "support/Headless.h"

namespace vxtest {

class EngineImages {
 public:
  EngineImages(std::initializer_list<const char*> ids) : EngineImages(std::vector<const char*>(ids)) {}
  explicit EngineImages(const std::vector<const char*>& ids) {
    const std::string dir = storageRoot() + "/engine-images/";
    rt::FileSystem::createDirectory(dir);
    std::string assets;
    for (const char* id : ids) {
      std::string flat = id;
      for (char& ch : flat)
        if (ch == '/' || ch == '.' || ch == '-' || ch == ' ') ch = '_';
      auto bytes = gale::Resources::get(rt::String("__ASSET__:image___ASSET__" + flat));
      if (!bytes) continue;
      rt::FileSystem::writeBytes(dir + flat, *bytes);
      if (!assets.empty()) assets += ",";
      assets += std::string(R"({"id": ")") + id + R"(", "path": ")" + flat + R"(", "type": "IMAGE"})";
    }
    auto manifest = gale::AssetManifest::parse(rt::String("{\"assets\": [" + assets + "]}"), rt::String(dir));
    gale::Assets::registerLibrary("default", gale::AssetLibrary::fromManifest(manifest));
  }
  ~EngineImages() {
    gale::Assets::reset();
    prism::Assets::cache->clear();
  }
  EngineImages(const EngineImages&) = delete;
  EngineImages& operator=(const EngineImages&) = delete;
};

}  // namespace vxtest
