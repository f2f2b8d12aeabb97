#pragma once
// Images the program carries, served as the game's default asset library serves them:
// written out to a folder of this run's own and listed there. For the widget benchmarks.
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "platform/gale/AssetLibrary.h"
#include "platform/gale/AssetManifest.h"
#include "platform/gale/Assets.h"
#include "platform/gale/Resources.h"
#include "runtime/FileSystem.h"

namespace benchgame {

class ServedImages {
 public:
  // `ok()` is false when one of the images is not in the program.
  ServedImages(const char* program, std::initializer_list<const char*> ids) {
    folder_ = (std::filesystem::temp_directory_path() / (std::string(program) + "_" + std::to_string(getpid())))
                  .string() + "/";
    std::filesystem::create_directories(folder_);
    std::string listed;
    for (const char* id : ids) {
      std::string flat = id;
      for (char& ch : flat)
        if (ch == '/' || ch == '.' || ch == '-') ch = '_';
      auto bytes = gale::Resources::get(rt::String("__ASSET__:image___ASSET__" + flat));
      if (!bytes) return;
      rt::FileSystem::writeBytes(folder_ + flat, *bytes);
      listed += std::string(listed.empty() ? "" : ",") + R"({"id": ")" + id + R"(", "path": ")" + flat +
                R"(", "type": "IMAGE"})";
    }
    auto manifest = gale::AssetManifest::parse(rt::String("{\"assets\": [" + listed + "]}"), rt::String(folder_));
    gale::Assets::registerLibrary("default", gale::AssetLibrary::fromManifest(manifest));
    ok_ = true;
  }
  ~ServedImages() { std::filesystem::remove_all(folder_); }
  ServedImages(const ServedImages&) = delete;
  ServedImages& operator=(const ServedImages&) = delete;

  bool ok() const { return ok_; }

 private:
  std::string folder_;
  bool ok_ = false;
};

}  // namespace benchgame
