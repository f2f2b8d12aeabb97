/*
 * Writes test assets as numbered files and serves them through the "default" asset library. Each
 * public method stores one file and passes it to add(), which extends a growing JSON list and
 * registers a library made from the whole list. Calls can be chained, and each asset is available
 * as soon as its call returns.
 */
#include "vexel/support/TestLibrary.h"

#include <cstdint>
#include <vector>

#include "platform/gale/AssetLibrary.h"
#include "platform/gale/AssetManifest.h"
#include "platform/gale/Assets.h"
#include "platform/gale/Resources.h"
#include "platform/prism/Assets.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "support/ArchiveWriter.h"
#include "support/Headless.h"

namespace vxtest {

TestLibrary::TestLibrary(const std::string& folder) : dir_(storageRoot() + "/" + folder + "/") {
  rt::FileSystem::createDirectory(dir_);
  // Libraries and cached assets from an earlier test could otherwise answer for the same ids.
  gale::Assets::reset();
  prism::Assets::cache->clear();
}

TestLibrary::~TestLibrary() {
  gale::Assets::reset();
  prism::Assets::cache->clear();
}

void TestLibrary::add(const std::string& id, const std::string& file, const char* type) {
  std::string quoted;
  // Only the id comes from the caller and needs JSON quoting; file names are generated here and
  // types are fixed words.
  rt::Json::quote(quoted, id);
  if (!entries_.empty()) entries_ += ",";
  entries_ += "{\"id\": " + quoted + ", \"path\": \"" + file + "\", \"type\": \"" + type + "\"}";
  auto manifest = gale::AssetManifest::parse(rt::String("{\"assets\": [" + entries_ + "]}"), rt::String(dir_));
  gale::Assets::registerLibrary("default", gale::AssetLibrary::fromManifest(manifest));
}

TestLibrary& TestLibrary::text(const std::string& id, const std::string& content) {
  // One counter serves all kinds of file, so a text and then an image become f1.txt and f2.png.
  const std::string file = "f" + std::to_string(++files_) + ".txt";
  rt::FileSystem::writeText(dir_ + file, content);
  add(id, file, "TEXT");
  return *this;
}

TestLibrary& TestLibrary::image(const std::string& id, const rt::Ref<prism::BitmapData>& bitmap) {
  const int w = bitmap->get_width(), h = bitmap->get_height();
  std::vector<uint8_t> rgba;
  rgba.reserve(static_cast<size_t>(w) * h * 4);
  for (uint32_t argb : bitmap->pixels()) {
    // Reorders ARGB to the RGBA bytes the PNG writer is given: 0x80FF4020 becomes FF 40 20 80.
    rgba.push_back(static_cast<uint8_t>(argb >> 16));
    rgba.push_back(static_cast<uint8_t>(argb >> 8));
    rgba.push_back(static_cast<uint8_t>(argb));
    rgba.push_back(static_cast<uint8_t>(argb >> 24));
  }
  const std::string file = "f" + std::to_string(++files_) + ".png";
  rt::FileSystem::writeBytes(dir_ + file, pngImage(w, h, rgba));
  add(id, file, "IMAGE");
  return *this;
}

TestLibrary& TestLibrary::engineImage(const std::string& id) {
  std::string flat = id;
  // Resource names are flattened: "vexel/images/a-b.png" is looked up as "vexel_images_a_b_png".
  for (char& ch : flat)
    if (ch == '/' || ch == '.' || ch == '-' || ch == ' ') ch = '_';
  auto bytes = gale::Resources::get(rt::String("__ASSET__:image___ASSET__" + flat));
  // An unknown picture adds no entry and raises no error, so its id is simply absent from the
  // library.
  if (!bytes) return *this;
  const std::string file = "f" + std::to_string(++files_) + ".png";
  rt::FileSystem::writeBytes(dir_ + file, *bytes);
  add(id, file, "IMAGE");
  return *this;
}

TestLibrary& TestLibrary::font(const std::string& id, const std::string& dejavuFile) {
  const std::string file = "f" + std::to_string(++files_) + ".ttf";
  rt::FileSystem::writeBytes(dir_ + file, *rt::FileSystem::readBytes("/usr/share/fonts/truetype/dejavu/" + dejavuFile));
  add(id, file, "FONT");
  return *this;
}

}  // namespace vxtest
