/*
 * Remembers the lookups that notes made together repeat, in one Batch per thread that opens one.
 * NoteSkinBatch objects nest on that Batch by a depth count, and the static questions reach it
 * through current(), which empties it first when its surroundings have changed. Sheets and
 * pictures pass through remembered(), which also replays the asset tracking a real call would have
 * done. Prefix frames and chart fields carry checks of their own, since a frame collection or a
 * chart can change while mods and level stay the same.
 */
#include "source/objects/NoteSkinBatch.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/PlayRun.h"

namespace objects {

using backend::Mods;
using backend::Paths;
using vexel::animation::VxAnimationController;

namespace {

// A kept answer and the tracked-asset entries its lookup added, added again at each use.
template <class T>
struct Lookup {
  rt::Ref<T> found;
  std::vector<rt::String> tracked;
};
template <class T>
using Kept = std::unordered_map<rt::String, Lookup<T>>;

// Holding the collection keeps another from being allocated at the same address while this entry
// lives. frameCount shows whether it has grown or shrunk since its prefixes were looked up.
struct PrefixFrames {
  rt::Ref<vexel::graphics::frames::VxFramesCollection> frames;  // held: its address is the key
  int32_t frameCount = 0;
  std::unordered_map<rt::String, rt::Ref<NoteSkinBatch::IndexList>> byPrefix;
};

struct Batch {
  int32_t depth = 0;
  // What the kept answers were found for.
  rt::String modDirectory;
  rt::Ref<backend::TextList> globalMods;
  // The list is compared by reference, so a mod added to or taken from that same list shows only
  // in this count.
  int32_t globalModCount = 0;
  rt::String level;
  rt::Ref<backend::TextList> tracked;

  std::unordered_map<rt::String, bool> imageExists;
  Kept<vexel::graphics::frames::VxAtlasFrames> sheets;
  Kept<vexel::graphics::VxGraphic> images;
  std::unordered_map<const void*, PrefixFrames> prefixes;
  rt::Ref<rt::Record> chart;
  uint32_t chartVersion = 0;
  std::vector<std::pair<rt::String, rt::Value>> chartFields;

  bool answersFor() const {
    const auto& global = Mods::getGlobalMods();
    return modDirectory == Mods::currentModDirectory && globalMods == global &&
           globalModCount == (global ? global->length() : 0) && level == Paths::currentLevel &&
           tracked == Paths::localTrackedAssets;
  }
  // Leaves depth alone, so scopes still open close as counted, and the chart fields, which
  // chartField checks against the record and its version.
  void restart() {
    modDirectory = Mods::currentModDirectory;
    globalMods = Mods::getGlobalMods();
    globalModCount = globalMods ? globalMods->length() : 0;
    level = Paths::currentLevel;
    tracked = Paths::localTrackedAssets;
    imageExists.clear();
    sheets.clear();
    images.clear();
    prefixes.clear();
  }
};

// Notes are made on the main thread; a batch belongs to the thread that opened it. Read
// several times a note: initial-exec finds it at a fixed offset, without a call.
__attribute__((tls_model("initial-exec"))) thread_local Batch* openBatch = nullptr;

Batch* current() {
  Batch* batch = openBatch;
  if (batch && !batch->answersFor()) batch->restart();
  return batch;
}

// The kept answer for key, else lookup's (kept when it found something).
template <class T, class Find>
rt::Ref<T> remembered(Kept<T>& kept, const rt::String& key, Find lookup) {
  // The loading screen's worker may add tracked sounds meanwhile; it holds this lock too.
  std::lock_guard<std::recursive_mutex> hold(Paths::cacheLock());
  if (auto it = kept.find(key); it != kept.end()) {
    for (const rt::String& entry : it->second.tracked) Paths::localTrackedAssets->push(entry);
    return it->second.found;
  }
  // Entries the lookup pushes are found by position: with 10 entries before and 12 after, numbers
  // 10 and 11 are kept, and a later hit pushes those two again.
  const rt::Ref<backend::TextList> tracked = Paths::localTrackedAssets;
  const int32_t before = tracked->length();
  rt::Ref<T> found = lookup();
  // If the lookup put another list in place, before says nothing about it, so the answer is handed
  // back without being kept.
  if (!found || tracked != Paths::localTrackedAssets) return found;
  Lookup<T> entry{found, {}};
  for (int32_t i = before; i < tracked->length(); ++i) entry.tracked.push_back(tracked->get(i));
  kept.emplace(key, std::move(entry));
  return found;
}

}  // namespace

// With two objects nested, depth goes 1, 2, 1, 0 and the answers last until the outer one ends. An
// object must end on the thread it began on, as openBatch is thread-local.
NoteSkinBatch::NoteSkinBatch() {
  if (!openBatch) {
    openBatch = new Batch();
    openBatch->restart();
  }
  ++openBatch->depth;
}

NoteSkinBatch::~NoteSkinBatch() {
  if (--openBatch->depth == 0) {
    delete openBatch;
    openBatch = nullptr;
  }
}

bool NoteSkinBatch::imageExists(const rt::String& path) {
  Batch* batch = current();
  if (!batch) return Paths::fileExists(path, "IMAGE");
  // A picture found missing is remembered too, unlike in remembered(): false is stored and later
  // calls return it.
  auto [it, fresh] = batch->imageExists.try_emplace(path, false);
  if (fresh) it->second = Paths::fileExists(path, "IMAGE");
  return it->second;
}

rt::Ref<vexel::graphics::frames::VxAtlasFrames> NoteSkinBatch::sparrowAtlas(const rt::String& key) {
  Batch* batch = current();
  if (!batch) return Paths::getSparrowAtlas(key);
  return remembered(batch->sheets, key, [&] { return Paths::getSparrowAtlas(key); });
}

rt::Ref<vexel::graphics::VxGraphic> NoteSkinBatch::image(const rt::String& key) {
  Batch* batch = current();
  if (!batch) return Paths::image(key);
  return remembered(batch->images, key, [&] { return Paths::image(key); });
}

rt::Ref<NoteSkinBatch::IndexList> NoteSkinBatch::prefixFrames(vexel::VxSprite& sprite, const rt::String& prefix) {
  Batch* batch = current();
  auto frames = batch && sprite.animation ? sprite.frames : nullptr;
  if (!frames || !frames->frames) return nullptr;
  VxAnimationController& animation = *sprite.animation;
  PrefixFrames& kept = batch->prefixes[frames.get()];
  if (kept.frames != frames || kept.frameCount != frames->frames->length()) {
    kept.frames = frames;
    kept.frameCount = frames->frames->length();
    kept.byPrefix.clear();
  }
  auto [it, fresh] = kept.byPrefix.try_emplace(prefix);
  // A prefix without frames keeps its empty list, so it is searched for once and stays distinct
  // from the null that means no batch, animation or frames.
  if (fresh) {
    auto found = rt::make<VxAnimationController::FrameList>();
    animation.findByPrefix(found, prefix, false);
    auto indices = rt::make<IndexList>();
    if (!found->empty()) animation.byPrefixHelper(indices, found, prefix);
    it->second = indices;
  }
  return it->second;
}

rt::Value NoteSkinBatch::chartField(const rt::String& name) {
  const rt::Ref<rt::Record>& song = backend::PlayRun::SONG;
  if (!song) return rt::Value();
  Batch* batch = current();
  if (!batch) return song->get(name);
  // The same record may have been written to since, which its version shows; either change drops
  // the fields kept.
  if (batch->chart != song || batch->chartVersion != song->version()) {
    batch->chart = song;
    batch->chartVersion = song->version();
    batch->chartFields.clear();
  }
  for (const auto& [key, value] : batch->chartFields)
    if (key == name) return value;
  rt::Value value = song->get(name);
  batch->chartFields.emplace_back(name, value);
  return value;
}

}  // namespace objects
