// Loads a generated texture atlas (an "Animation.json" of about 10 MB and two spritemaps of
// 1,000 pieces each) from a folder and from a zip archive and prints the milliseconds of
// each stage: parse (the document read and parsed; for the archive also read and
// inflated), tree (every symbol's timeline, layers, key frames and elements built) and
// frames (the spritemaps and their images). Then steps 10,000 layers frame by frame and
// prints the nanoseconds of one layer's _setCurFrame.
//
//   animate_bench [runs=5] [megabytes=10] [folder to keep the atlas in]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "support/ArchiveWriter.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vxanimate/animate/VxSymbol.h"
#include "vxanimate/data/AnimationViews.h"
#include "vxanimate/frames/VxAnimateFrames.h"
#include "vxanimate/zip/Zip.h"

using namespace vxanimate;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Symbols of layers of key frames, each key frame one symbol instance and one sprite.
std::string animationJson(size_t targetBytes) {
  // Sixteen numbers of a 4 x 4 matrix: the identity with a translation in its last four, varied by
  // i. For i = 100 they are "3.0" (100 % 97 and 100 % 10) and 47 (100 % 53).
  auto matrix = [](int i) {
    return "[1,0,0,0,0,1,0,0,0,0,1,0," + std::to_string(i % 97) + "." + std::to_string(i % 10) + "," +
           std::to_string(i % 53) + ",0,1]";
  };
  // Key frame k starts at 2k and lasts 2 frames, so a layer has no gaps: 12 key frames cover
  // frames 0 to 23. Every fifth one carries a label and every seventh a colour tint, so the
  // optional fields are parsed too.
  auto keyFrames = [&](int seed, int count) {
    std::string out;
    for (int k = 0; k < count; ++k) {
      // Spreads the references over symbols and pieces: seed 2 and k = 3 give i = 65, which names
      // "sym15" and "piece65". The modulus of 2000 below must match the number of pieces the two
      // spritemaps hold.
      int i = seed * 31 + k;
      if (k) out += ",";
      out += "{\"I\":" + std::to_string(k * 2) + ",\"DU\":2" + (k % 5 == 0 ? ",\"N\":\"label" + std::to_string(k) + "\"" : "") +
             ",\"E\":[{\"SI\":{\"SN\":\"sym" + std::to_string(i % 50) + "\",\"IN\":\"part" + std::to_string(k) +
             "\",\"ST\":\"G\",\"LP\":\"LP\",\"FF\":0,\"TRP\":{\"x\":12.5,\"y\":-3.25},\"M3D\":" + matrix(i) +
             (k % 7 == 0 ? ",\"C\":{\"M\":\"T\",\"TC\":\"#FF8040\",\"TM\":0.5}" : "") +
             "}},{\"ASI\":{\"N\":\"piece" + std::to_string(i % 2000) + "\",\"POS\":{\"x\":0,\"y\":0},\"M3D\":" +
             matrix(i + 1) + "}}]}";
    }
    return out;
  };
  auto timeline = [&](int seed, int layers, int frames) {
    std::string out = "{\"L\":[";
    for (int l = 0; l < layers; ++l) {
      if (l) out += ",";
      out += "{\"LN\":\"layer" + std::to_string(l) + "\",\"FR\":[" + keyFrames(seed + l, frames) + "]}";
    }
    return out + "]}";
  };
  std::string symbols;
  // Whole symbols are added until the text reaches the target, so it overshoots by less than one
  // symbol and its comma; the main timeline and the closing parts come on top.
  for (int s = 0; symbols.size() < targetBytes; ++s) {
    if (s) symbols += ",";
    symbols += "{\"SN\":\"folder/sym" + std::to_string(s) + "\",\"TL\":" + timeline(s, 4, 12) + "}";
  }
  return "{\"AN\":{\"N\":\"bench\",\"SN\":\"main\",\"TL\":" + timeline(7, 8, 30) +
         ",\"STI\":{\"SI\":{\"SN\":\"main\",\"IN\":\"\",\"ST\":\"MC\",\"TRP\":{\"x\":0,\"y\":0},\"M3D\":" + matrix(0) +
         "}}},\"SD\":{\"S\":[" + symbols + "]},\"MD\":{\"FRT\":24}}";
}

// 1,000 pieces of 16 x 16 on a 512 x 512 image, every fourth one stored turned.
void spritemap(int first, const std::string& image, std::string& json, std::vector<uint8_t>& png) {
  // 32 pieces fit in a row, so 1,000 pieces take 32 rows, the last holding only 8, and just fit
  // the height of 512. Piece 33 lies at x = 16, y = 16.
  const int size = 512, cell = 16, perRow = size / cell;
  json = "{\"ATLAS\":{\"SPRITES\":[";
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
  for (int i = 0; i < 1000; ++i) {
    int x = (i % perRow) * cell, y = (i / perRow) * cell;
    if (i) json += ",";
    // A turned piece needs no other rectangle here, because the cells are square.
    json += "{\"SPRITE\":{\"name\":\"piece" + std::to_string(first + i) + "\",\"x\":" + std::to_string(x) +
            ",\"y\":" + std::to_string(y) + ",\"w\":16,\"h\":16,\"rotated\":" + (i % 4 == 0 ? "true" : "false") + "}}";
    for (int py = 0; py < cell; ++py)
      for (int px = 0; px < cell; ++px) {
        uint8_t* p = &rgba[(static_cast<size_t>(y + py) * size + x + px) * 4];
        // The casts keep the low eight bits, so the colours run round: piece 100 has a red of 700
        // - 512 = 188. Pixels outside the pieces stay fully transparent.
        p[0] = static_cast<uint8_t>(i * 7);
        p[1] = static_cast<uint8_t>(i * 13 + px);
        p[2] = static_cast<uint8_t>(py * 16);
        p[3] = 255;
      }
  }
  json += "]},\"meta\":{\"app\":\"bench\",\"image\":\"" + image + "\",\"size\":{\"w\":512,\"h\":512},\"resolution\":\"1\"}}";
  png = vxtest::pngImage(size, size, rgba);
}

// The figures of one load. The three stages are wall clock milliseconds, and total() adds only
// these; cpu and faults span the whole load and are not split by stage.
struct Stages {
  double parse = 0, tree = 0, frames = 0;
  // Processor time of the three stages and the pages the kernel had to hand over.
  double cpu = 0;
  long faults = 0;
  double total() const { return parse + tree + frames; }
};

// The thread's processor time (ms) and minor page faults so far.
struct Usage {
  double cpu;
  long faults;
  static Usage now() {
    rusage u{};
    // Counts the calling thread alone, so work a load hands to other threads shows in the wall
    // clock times but not here. User and system time are added together.
    getrusage(RUSAGE_THREAD, &u);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {ms(u.ru_utime) + ms(u.ru_stime), u.ru_minflt};
  }
  void since(const Usage& before, Stages& s) const {
    s.cpu = cpu - before.cpu;
    s.faults = faults - before.faults;
  }
};

using SymbolTable = rt::StringMap<animate::VxSymbol::Ref>;

// Every symbol of the document made from its timeline, as the player's loader does.
size_t buildTree(const rt::Value& doc, rt::Ref<SymbolTable>& symbols) {
  using namespace data;
  size_t layers = 0;
  rt::Value an = AnimAtlas::get_AN(doc);
  symbols = rt::make<SymbolTable>();
  // A symbol without a timeline still enters the table but adds nothing to the layer count. In the
  // generated document the main symbol has 8 layers and each symbol of the dictionary 4.
  auto add = [&](const rt::Value& s) {
    auto timeline = animate::VxTimeline::fromJSON(SymbolData::get_TL(s));
    rt::String name = SymbolData::get_SN(s);
    symbols->set(name, rt::make<animate::VxSymbol>(name, timeline));
    if (timeline) layers += static_cast<size_t>(timeline->get_length());
  };
  add(an);
  if (auto list = SymbolDictionary::get_S(AnimAtlas::get_SD(doc)))
    for (int32_t i = 0; i < list->length(); ++i) add(list->getValue(i));
  // The result is dropped: the stage instance is built only so that its cost counts in the tree
  // stage.
  animate::VxElement::fromJSON(Animation::get_STI(an));
  return layers;
}

Stages loadFolder(const std::string& dir, size_t& layers, int32_t& frames) {
  Stages s;
  const Usage before = Usage::now();
  auto start = Clock::now();
  rt::Value doc = rt::Json::parse(rt::FileSystem::readText(dir + "/Animation.json"));
  s.parse = msSince(start);
  // What a load makes is let go of after the clock stops.
  rt::Ref<SymbolTable> symbols;
  start = Clock::now();
  layers = buildTree(doc, symbols);
  s.tree = msSince(start);
  start = Clock::now();
  auto atlas = frames::VxAnimateFrames::fromTextureAtlas(dir);
  s.frames = msSince(start);
  // Read while the document, the symbols and the atlas are still alive, so freeing them is left
  // out of the processor time and page faults as well.
  Usage::now().since(before, s);
  frames = atlas->get_numFrames();
  return s;
}

Stages loadZip(const std::string& path, size_t& layers, int32_t& frames) {
  Stages s;
  const Usage before = Usage::now();
  auto start = Clock::now();
  // All entries pass through here before the first stage ends, so the spritemaps' share of reading
  // and unpacking the archive counts as parse, not as frames.
  auto entries = zip::Zip::unzip(zip::Zip::readZip(rt::FileSystem::readBytes(path)));
  rt::Value doc;
  auto rest = rt::make<zip::EntryList>();
  for (const auto& e : *entries) {
    // Matches anywhere in the name, so a document inside a folder of the archive is found too. It
    // is parsed straight from the entry's bytes, without a copy into a string, and kept out of the
    // entries passed on.
    if (e->fileName.indexOf("Animation.json") >= 0) {
      const auto& b = e->data->data();
      doc = rt::Json::parse(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    } else {
      rest->push(e);
    }
  }
  s.parse = msSince(start);
  rt::Ref<SymbolTable> symbols;
  start = Clock::now();
  layers = buildTree(doc, symbols);
  s.tree = msSince(start);
  start = Clock::now();
  // The other entries are handed over through this static field, not as an argument, so it must be
  // set before the call below.
  frames::VxAnimateFrames::zip = rest;
  auto atlas = frames::VxAnimateFrames::fromTextureAtlas(path);
  s.frames = msSince(start);
  Usage::now().since(before, s);
  // Cleared once the figures are taken, so that the entries do not stay alive in the static field
  // after the load.
  frames::VxAnimateFrames::zip = nullptr;
  frames = atlas->get_numFrames();
  return s;
}

void report(const char* what, const std::vector<Stages>& runs, size_t layers, int32_t frames) {
  // The best run is chosen by its total, and its stages are not mixed with those of other runs.
  // Two runs totalling 30 and 20 ms give a mean total of 25 and a best of 20.
  Stages best = runs.front(), mean;
  for (const Stages& r : runs) {
    if (r.total() < best.total()) best = r;
    mean.parse += r.parse / runs.size();
    mean.tree += r.tree / runs.size();
    mean.frames += r.frames / runs.size();
  }
  std::printf("%-6s parse %7.2f ms  tree %7.2f ms  frames %7.2f ms  total %7.2f ms (best run %.2f ms; %zu layers, %d frames)\n",
              what, mean.parse, mean.tree, mean.frames, mean.total(), best.total(), layers, frames);
  // Each run apart: the first meets memory the process has never used.
  std::printf("       runs (ms, processor ms, page faults):");
  for (const Stages& r : runs) std::printf("  %.1f %.1f %ld", r.total(), r.cpu, r.faults);
  std::printf("\n");
}

// 10,000 layers of key frames lasting 1 to 4 frames over 120 frames, stepped frame by frame.
double setCurFrameNanoseconds() {
  std::vector<animate::VxLayer::Ref> layers;
  for (int l = 0; l < 10000; ++l) {
    auto layer = rt::make<animate::VxLayer>("layer");
    for (int at = 0, k = 0; at < 120; ++k) {
      // Four key frames in a row always last 1 + 2 + 3 + 4 = 10 frames, so every layer has 48 of
      // them and ends exactly at 120. Starting from l staggers the layers: layer 0 changes key
      // frame at 1, 3, 6 and 10, layer 1 at 2, 5, 9 and 10.
      int duration = 1 + (l + k) % 4;
      layer->add(rt::make<animate::VxKeyFrame>(at, duration));
      at += duration;
    }
    layers.push_back(layer);
  }
  // Frames 0 to 120 are stepped: 120 is already past the last key frame, and the next pass jumps
  // back from there to 0.
  const int passes = 20, frames = 121;
  auto start = Clock::now();
  // All layers take a frame before any takes the next, so successive calls go to different layers.
  for (int p = 0; p < passes; ++p)
    for (int f = 0; f < frames; ++f)
      for (const auto& layer : layers) layer->_setCurFrame(f);
  double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  // The divisor is 20 x 121 x 10,000 = 24.2 million calls, so 242 ms in all would give 10 ns per
  // step.
  return ns / (static_cast<double>(passes) * frames * layers.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const size_t megabytes = argc > 2 ? static_cast<size_t>(std::atoi(argv[2])) : 10;
  vexel::boot();

  // A folder given by the caller is left in place with the atlas in it. Otherwise the process id
  // in the name keeps runs at the same time apart, and the folder is removed at the end.
  const bool keep = argc > 3;
  std::string dir = keep ? std::string(argv[3])
                         : (std::filesystem::temp_directory_path() / ("vx_animate_bench_" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir + "/atlas");
  std::string doc = animationJson(megabytes * 1000 * 1000);
  std::string map1, map2;
  std::vector<uint8_t> png1, png2;
  // The two maps hold pieces 0 to 999 and 1000 to 1999, the whole range the key frames refer to.
  spritemap(0, "spritemap1.png", map1, png1);
  spritemap(1000, "spritemap2.png", map2, png2);
  rt::FileSystem::writeText(dir + "/atlas/Animation.json", doc);
  rt::FileSystem::writeText(dir + "/atlas/spritemap1.json", map1);
  rt::FileSystem::writeText(dir + "/atlas/spritemap2.json", map2);
  rt::FileSystem::writeBytes(dir + "/atlas/spritemap1.png", png1);
  rt::FileSystem::writeBytes(dir + "/atlas/spritemap2.png", png2);
  // The archive holds the same five files as the folder, so both loads do the same work apart from
  // unpacking. The images are stored as they are, since PNG data is already compressed.
  rt::FileSystem::writeBytes(dir + "/atlas.zip",
                             vxtest::zipArchive({{.name = "Animation.json", .data = vxtest::bytesOf(doc)},
                                                 {.name = "spritemap1.json", .data = vxtest::bytesOf(map1)},
                                                 {.name = "spritemap1.png", .data = png1, .deflate = false},
                                                 {.name = "spritemap2.json", .data = vxtest::bytesOf(map2), .descriptor = true},
                                                 {.name = "spritemap2.png", .data = png2, .deflate = false}}));
  std::printf("Animation.json %.2f MB, two spritemaps of 1000 pieces on 512 x 512 images; %d runs each\n",
              doc.size() / 1e6, runs);

  std::vector<Stages> folderRuns, zipRuns;
  size_t layers = 0;
  int32_t frameCount = 0;
  for (int r = 0; r < runs; ++r) {
    folderRuns.push_back(loadFolder(dir + "/atlas", layers, frameCount));
    // Resets the engine's bitmaps outside the timed stages, so that one run's graphics do not
    // carry over into the next.
    vexel::VxG::bitmap->reset();
  }
  report("folder", folderRuns, layers, frameCount);
  // These runs follow all the folder runs in the same process, so they may find memory already in
  // use; compare the page faults before comparing the first runs of the two rows.
  for (int r = 0; r < runs; ++r) {
    zipRuns.push_back(loadZip(dir + "/atlas.zip", layers, frameCount));
    vexel::VxG::bitmap->reset();
  }
  report("zip", zipRuns, layers, frameCount);
  std::printf("_setCurFrame: %.1f ns per layer step (10000 layers, frame by frame)\n", setCurFrameNanoseconds());
  if (!keep) std::filesystem::remove_all(dir);
  return 0;
}
