#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gale/AudioBuffer.h"
#include "platform/gale/Image.h"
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

// The loudest of samples.
float peakOf(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

// A sound file's loudest sample, as decoded; an unreadable file fails the test.
float peakOf(const std::string& path) {
  auto buffer = gale::AudioBuffer::fromFile(path);
  if (!buffer || !buffer->pcm) {
    ADD_FAILURE() << "no sound in " << path;
    return 0;
  }
  return peakOf(floatsOf(buffer->pcm->samples));
}

// A song's instrumental and its voices (where it has them) as they play together, at
// full volume: their decoded samples added up.
std::vector<float> songTracks(const std::string& folder) {
  auto inst = gale::AudioBuffer::fromFile(folder + "Inst.ogg");
  if (!inst || !inst->pcm) {
    ADD_FAILURE() << "no instrumental in " << folder;
    return {};
  }
  std::vector<float> sum = floatsOf(inst->pcm->samples);
  if (rt::FileSystem::exists(folder + "Voices.ogg")) {
    auto voices = gale::AudioBuffer::fromFile(folder + "Voices.ogg");
    if (!voices || !voices->pcm || voices->pcm->channels != inst->pcm->channels) {
      ADD_FAILURE() << "voices unlike the instrumental in " << folder;
      return {};
    }
    const std::vector<float> v = floatsOf(voices->pcm->samples);
    for (size_t i = 0; i < std::min(sum.size(), v.size()); ++i) sum[i] += v[i];
  }
  return sum;
}

std::vector<std::string> songFolders() {
  std::vector<std::string> out;
  for (const rt::String& song : rt::FileSystem::readDirectory(gamePack() + "assets/songs"))
    out.push_back(gamePack() + "assets/songs/" + song.text() + "/");
  return out;
}

// A song's instrumental and voices play together at full volume: their sum, as decoded,
// stays below full scale, with room left for the sounds played over them.
TEST(Packs, TheGamePacksSongsLeaveHeadroomTogether) {
  int songs = 0;
  for (const std::string& folder : songFolders()) {
    EXPECT_LT(peakOf(songTracks(folder)), 0.9f) << folder;
    ++songs;
  }
  EXPECT_GE(songs, 4);
}

// What the game plays at once, at the volumes it sets, peaks below full scale (where the
// mixer clips): the loudest samples of the parts, at their volumes, added up.
TEST(Packs, TheGamePacksSoundsPlayedTogetherStayBelowFullScale) {
  const std::string shared = gamePack() + "assets/shared/";
  const auto music = [&](const char* name) { return shared + "music/" + name + ".ogg"; };
  const auto sound = [&](const char* name) { return shared + "sounds/" + name + ".ogg"; };
  const std::string song = gamePack() + "assets/songs/kessolin/";
  struct Part {
    std::string file;
    double volume;
  };
  const std::vector<std::pair<const char*, std::vector<Part>>> together = {
      // The menus' music comes back at 1 after a song or a game over.
      {"a menu confirm", {{music("menuLoop"), 1}, {sound("confirmMenu"), 1}}},
      {"a menu scroll", {{music("menuLoop"), 1}, {sound("scrollMenu"), 1}}},
      {"a menu cancel", {{music("menuLoop"), 1}, {sound("cancelMenu"), 1}}},
      {"a song's preview with a cancel", {{song + "Inst.ogg", 0.8}, {song + "Voices.ogg", 0.8}, {sound("cancelMenu"), 1}}},
      {"a song's preview with a scroll", {{song + "Inst.ogg", 0.8}, {song + "Voices.ogg", 0.8}, {sound("scrollMenu"), 1}}},
      // The game-over music starts while the death sound rings; a confirm plays the end.
      {"a death", {{sound("vqz_loss_sfx"), 1}, {music("gameOver"), 1}}},
      {"a confirm at a death", {{sound("vqz_loss_sfx"), 1}, {music("gameOverEnd"), 1}}},
      {"a game-over line", {{sound("quonGameover/quonGameover-1"), 1}, {music("gameOver"), 0.2}}},
      {"the dialogue's typing", {{music("breezeLoop"), 1}, {sound("dialogue"), 1}}},
      {"the dialogue's close", {{music("breezeLoop"), 1}, {sound("dialogueClose"), 1}}},
  };
  for (const auto& [what, parts] : together) {
    double sum = 0;
    for (const Part& part : parts) sum += peakOf(part.file) * part.volume;
    EXPECT_LT(sum, 0.97) << what;
  }
  // A song's two tracks, as summed, with a hit sound at its full volume, a miss (at up
  // to 0.2) or the countdown's last word (at 0.6) over the song's start.
  const double hit = peakOf(sound("hitsound")), go = peakOf(sound("introGo")) * 0.6;
  double miss = 0;
  for (const char* name : {"missnote1", "missnote2", "missnote3"}) miss = std::max(miss, peakOf(sound(name)) * 0.2);
  int songs = 0;
  for (const std::string& folder : songFolders()) {
    EXPECT_LT(peakOf(songTracks(folder)) + std::max({hit, miss, go}), 0.97) << folder;
    ++songs;
  }
  EXPECT_GE(songs, 4);
}

// The countdown's words glow: the glow fades out inside each picture, its outermost rows
// and columns clear, so it ends softly rather than at the picture's edges.
TEST(Packs, TheCountdownsGlowEndsInsideItsPictures) {
  for (const char* name : {"ready", "set", "go"}) {
    const std::string path = gamePack() + "assets/shared/images/" + name + ".png";
    const auto bytes = rt::FileSystem::readBytes(path);
    int32_t w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(bytes && gale::readCommonPng(bytes->data().data(), bytes->data().size(), w, h, rgba)) << path;
    const auto alpha = [&](int32_t x, int32_t y) { return int(rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]); };
    int border = 0;
    for (int32_t x = 0; x < w; ++x) border = std::max({border, alpha(x, 0), alpha(x, h - 1)});
    for (int32_t y = 0; y < h; ++y) border = std::max({border, alpha(0, y), alpha(w - 1, y)});
    EXPECT_EQ(border, 0) << path;
  }
}

namespace {

// A picture's straight RGBA pixels; empty when it does not decode.
struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  explicit Picture(const std::string& path) {
    auto image = gale::Image::fromFile(path);
    if (!image || !image->buffer) return;
    width = image->buffer->width;
    height = image->buffer->height;
    rgba = image->buffer->data;
  }
  const uint8_t* at(int32_t x, int32_t y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

struct Box {
  int32_t x0, y0, x1, y1;  // x1 and y1 past the last pixel
  std::string name;
};

// What a picture is drawn from: its sheet's frames where a sheet lies beside it (a pixel
// of the next frame is no neighbour on the screen), else the whole picture.
std::vector<Box> framesOf(const std::string& png, const Picture& picture) {
  std::vector<Box> out;
  const std::string xml = png.substr(0, png.size() - 4) + ".xml";
  auto atlas = rt::FileSystem::exists(xml)
                   ? rt::Xml::parse(rt::FileSystem::readText(xml))->firstElementNamed("TextureAtlas")
                   : nullptr;
  if (atlas) {
    // Sheets may give the size as "w" and "h".
    const auto number = [](const rt::Ref<rt::Xml>& frame, const char* name, const char* shortName) {
      const rt::String text = frame->get(name);
      return std::atoi((text.text().empty() ? frame->get(shortName) : text).text().c_str());
    };
    for (const auto& frame : atlas->elementsNamed("SubTexture")) {
      const int32_t x = number(frame, "x", "x"), y = number(frame, "y", "y");
      out.push_back({std::max(0, x), std::max(0, y), std::min(picture.width, x + number(frame, "width", "w")),
                     std::min(picture.height, y + number(frame, "height", "h")), frame->get("name").text()});
    }
  }
  if (out.empty()) out.push_back({0, 0, picture.width, picture.height, "the whole picture"});
  return out;
}

// Whether a pixel within `reach` of (x, y), other than itself, has an alpha that passes;
// outside the box is clear.
template <class Test>
bool near(const Picture& picture, const Box& box, int32_t x, int32_t y, int32_t reach, Test test) {
  for (int32_t ny = y - reach; ny <= y + reach; ++ny)
    for (int32_t nx = x - reach; nx <= x + reach; ++nx) {
      if (nx == x && ny == y) continue;
      const bool inside = nx >= box.x0 && ny >= box.y0 && nx < box.x1 && ny < box.y1;
      if (test(inside ? picture.at(nx, ny)[3] : 0)) return true;
    }
  return false;
}

// Every picture under a folder, at any depth.
void picturesUnder(const std::string& folder, std::vector<std::string>& out) {
  for (const rt::String& name : rt::FileSystem::readDirectory(folder)) {
    const std::string path = folder + name.text();
    if (rt::FileSystem::isDirectory(path)) picturesUnder(path + "/", out);
    else if (path.ends_with(".png")) out.push_back(path);
  }
}

}  // namespace

// An opaque pixel with no opaque neighbour in its frame is a stray dot on the screen (a
// marker, a seam of the packing), not art.
TEST(Packs, NoGeneratedPictureHasAStrayOpaquePixel) {
  const auto opaque = [](uint8_t alpha) { return alpha == 255; };
  for (const std::string& pack : {testPack(), gamePack()}) {
    // What the generator writes there (the test pack's atlas readers' data beside its
    // libraries), not what the programs beside it may leave.
    std::vector<std::string> pictures;
    for (const char* folder : {"assets/", "testdata/"})
      if (rt::FileSystem::isDirectory(pack + folder)) picturesUnder(pack + folder, pictures);
    EXPECT_GT(pictures.size(), 100u) << pack;
    for (const std::string& path : pictures) {
      const Picture picture(path);
      ASSERT_FALSE(picture.rgba.empty()) << path;
      int strays = 0;
      std::string first;
      for (const Box& box : framesOf(path, picture))
        for (int32_t y = box.y0; y < box.y1; ++y)
          for (int32_t x = box.x0; x < box.x1; ++x)
            if (opaque(picture.at(x, y)[3]) && !near(picture, box, x, y, 1, opaque) && strays++ == 0)
              first = std::to_string(x) + ", " + std::to_string(y);
      EXPECT_EQ(strays, 0) << path << ", the first at (" << first << ")";
    }
  }
}

// The speech bubble's ink runs all round its white, where the tail meets the body too:
// the ink is 5 pixels wide, so no white pixel lies within 3 of one the backdrop shows
// through.
TEST(Packs, TheSpeechBubblesInkClosesRoundItsWhite) {
  const std::string path = gamePack() + "assets/shared/images/speech_bubble.png";
  const Picture picture(path);
  ASSERT_FALSE(picture.rgba.empty()) << path;
  const auto white = [](const uint8_t* p) { return p[3] == 255 && std::min({p[0], p[1], p[2]}) >= 200; };
  const auto seeThrough = [](uint8_t alpha) { return alpha < 255; };
  const auto boxes = framesOf(path, picture);
  ASSERT_GE(boxes.size(), 8u);
  for (const Box& box : boxes) {
    int open = 0;
    for (int32_t y = box.y0; y < box.y1; ++y)
      for (int32_t x = box.x0; x < box.x1; ++x)
        if (white(picture.at(x, y)) && near(picture, box, x, y, 3, seeThrough)) ++open;
    EXPECT_EQ(open, 0) << box.name;
  }
}
