#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gale/AudioBuffer.h"
#include "platform/gale/PngReader.h"
#include "platform/gale/System.h"
#include "runtime/Bytes.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/Record.h"
#include "runtime/Xml.h"
#include "source/backend/Dyn.h"

namespace {

// The test pack lies beside the test programs, the game pack beside the program.
std::string testPack() { return gale::System::applicationDirectory().text(); }
std::string gamePack() { return testPack() + "../game/"; }

// A library's entries: id to type.
std::map<std::string, std::string> entries(const std::string& pack, const char* library) {
  std::map<std::string, std::string> out;
  const rt::Value manifest = rt::Json::parse(rt::FileSystem::readText(pack + "manifest/" + library + ".json"));
  const rt::Value assets = backend::dyn::get(manifest, "assets");
  for (int32_t i = 0; i < backend::dyn::length(assets); ++i) {
    const rt::Value entry = backend::dyn::at(assets, i);
    out[backend::dyn::get(entry, "id").toText().text()] = backend::dyn::get(entry, "type").toText().text();
  }
  return out;
}

// A PNG file's width and height from its header.
std::pair<uint32_t, uint32_t> pictureSize(const std::string& path) {
  const auto bytes = rt::FileSystem::readBytes(path);
  if (!bytes || !gale::startsAsPng(bytes->data().data(), bytes->data().size()) || bytes->data().size() < 24) return {0, 0};
  auto word = [&](size_t at) {
    const auto& d = bytes->data();
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | uint32_t(d[at + 3]);
  };
  return {word(16), word(20)};
}

// A Sparrow sheet's frames: name to width and height (where they sit may differ).
std::map<std::string, std::pair<std::string, std::string>> frames(const std::string& path) {
  std::map<std::string, std::pair<std::string, std::string>> out;
  auto atlas = rt::Xml::parse(rt::FileSystem::readText(path))->firstElementNamed("TextureAtlas");
  if (!atlas) return out;
  for (const auto& frame : atlas->elementsNamed("SubTexture"))
    out[frame->get("name").text()] = {frame->get("width").text(), frame->get("height").text()};
  return out;
}

}  // namespace

// What the game ships and what the tests read come from one table: the same files, the
// same picture sizes and the same frames, so a test on the flat pack holds for the
// drawn one.
TEST(Packs, TheGamePackCarriesTheTestPacksNamesFramesAndSizes) {
  ASSERT_TRUE(rt::FileSystem::exists(gamePack() + "manifest/default.json")) << gamePack();
  int pictures = 0, sheets = 0;
  for (const char* library : {"default", "songs", "week_assets"}) {
    const auto tested = entries(testPack(), library), shipped = entries(gamePack(), library);
    EXPECT_EQ(tested, shipped) << library;
    for (const auto& [id, type] : tested) {
      if (!shipped.count(id) || id.rfind("assets/", 0) != 0) continue;
      if (type == "IMAGE" && id.ends_with(".png")) {
        ++pictures;
        EXPECT_EQ(pictureSize(testPack() + id), pictureSize(gamePack() + id)) << id;
      } else if (id.ends_with(".xml") && id.find("/images/") != std::string::npos) {
        const auto tests = frames(testPack() + id);
        if (tests.empty()) continue;
        ++sheets;
        EXPECT_EQ(tests, frames(gamePack() + id)) << id;
      }
    }
  }
  // The check saw the packs' pictures and sheets, not an empty list.
  EXPECT_GT(pictures, 100);
  EXPECT_GT(sheets, 20);
}

// A sound's samples as floats, read whole: a song is kept as its file, whose reads one
// by one would each seek.
std::vector<float> floatsOf(const gale::Samples& samples) {
  std::vector<float> out;
  if (samples.file()) {
    for (int16_t word : samples.file()->decodeWhole()) out.push_back(gale::Samples::wordToFloat(word));
  } else {
    for (size_t i = 0; i < samples.size(); ++i) out.push_back(samples[i]);
  }
  return out;
}

// A song's instrumental and voices play together at full volume: their sum, as decoded,
// stays below full scale, with room left for the sounds played over them.
TEST(Packs, TheGamePacksSongsLeaveHeadroomTogether) {
  int songs = 0;
  for (const rt::String& song : rt::FileSystem::readDirectory(gamePack() + "assets/songs")) {
    const std::string folder = gamePack() + "assets/songs/" + song.text() + "/";
    auto inst = gale::AudioBuffer::fromFile(folder + "Inst.ogg");
    ASSERT_TRUE(inst && inst->pcm) << folder;
    std::vector<float> sum = floatsOf(inst->pcm->samples);
    if (rt::FileSystem::exists(folder + "Voices.ogg")) {
      auto voices = gale::AudioBuffer::fromFile(folder + "Voices.ogg");
      ASSERT_TRUE(voices && voices->pcm && voices->pcm->channels == inst->pcm->channels) << folder;
      const std::vector<float> v = floatsOf(voices->pcm->samples);
      for (size_t i = 0; i < std::min(sum.size(), v.size()); ++i) sum[i] += v[i];
    }
    float peak = 0;
    for (float s : sum) peak = std::max(peak, std::abs(s));
    EXPECT_LT(peak, 0.9f) << folder;
    ++songs;
  }
  EXPECT_GE(songs, 4);
}
