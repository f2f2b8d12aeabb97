#pragma once
// Asset libraries and pictures for one test, made from files the test writes: a
// library registered from a manifest of the given entries, every library and the
// display kit's cache emptied on the way out.
#include <string>
#include <vector>

#include "platform/gale/AssetLibrary.h"
#include "platform/gale/Assets.h"
#include "platform/gale/Resources.h"
#include "platform/prism/Assets.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/Record.h"
#include "platform/gale/System.h"

namespace gametest {

// Pictures of the resource store, written out as PNG files.
inline constexpr const char* kRadioPng = "__ASSET__:image___ASSET__vexel_vexel_ui_img_radio_png";     // 11 x 11
inline constexpr const char* kSwatchPng = "__ASSET__:image___ASSET__vexel_vexel_ui_img_swatch_png";   // 16 x 16
inline constexpr const char* kCheckPng = "__ASSET__:image___ASSET__vexel_vexel_ui_img_check_box_png"; // 16 x 16

inline void writePicture(const std::string& path, const char* block = kRadioPng) {
  const rt::String dir = rt::Path::directory(path);
  if (!dir.empty()) rt::FileSystem::createDirectory(dir);
  rt::FileSystem::writeBytes(path, *gale::Resources::get(block));
}

inline void writeText(const std::string& path, const std::string& text) {
  const rt::String dir = rt::Path::directory(path);
  if (!dir.empty()) rt::FileSystem::createDirectory(dir);
  rt::FileSystem::writeText(path, text);
}

// A chart of "Kessolin" that makes 1,000,998 notes, four times what a song may have: 999
// held for a quarter of a second at a step of a quarter of a millisecond (60,000 beats a
// minute), each head with its 1,001 pieces, all within the song's two seconds.
inline std::string millionNoteChart() {
  std::string chart = R"({"song": {"song": "Kessolin", "bpm": 60000, "speed": 1, "events": [], "notes": [{"sectionNotes": [)";
  for (int i = 0; i < 999; ++i) chart += (i ? ",[" : "[") + std::to_string(i) + ",0,250]";
  return chart + "]}]}}";
}
inline constexpr const char* kMillionNoteRefusal =
    "The chart makes 1000998 notes, more than the 250000 a song can have";

class TestLibraries {
 public:
  struct Entry {
    std::string id;
    std::string path;  // relative to the root folder
    std::string type;
  };
  TestLibraries() { clear(); }
  ~TestLibraries() { clear(); }
  TestLibraries(const TestLibraries&) = delete;
  TestLibraries& operator=(const TestLibraries&) = delete;

  // Registers one of the game's own libraries ("default", "songs") from its manifest
  // beside the program, with the stand-in assets the build generated.
  void addShipped(const std::string& name) {
    gale::Assets::libraryPaths->set(name, gale::System::applicationDirectory() + "manifest/" + name + ".json");
    gale::Assets::loadLibrary(name);
  }

  // Registers the library; root is the folder the entries' paths are relative to.
  void add(const std::string& name, const std::string& root, const std::vector<Entry>& entries) {
    auto assets = rt::make<rt::DynArray>();
    for (const Entry& e : entries)
      assets->push(rt::record({{"id", e.id}, {"path", e.path}, {"type", e.type}}));
    auto manifest = gale::AssetManifest::parse(rt::Json::stringify(rt::record({{"assets", assets}})),
                                               root.empty() || root.back() == '/' ? root : root + "/");
    gale::Assets::registerLibrary(name, gale::AssetLibrary::fromManifest(manifest));
  }

 private:
  static void clear() {
    gale::Assets::reset();
    prism::Assets::cache->clear();
  }
};

}  // namespace gametest
