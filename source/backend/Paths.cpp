/*
 * Turns short names into file paths or asset ids, and loads and caches the pictures, sounds and
 * sheet descriptions behind them. Lookups try the mod folders first where mods are allowed, then
 * the game's assets. Loaded items sit in two maps under their resolved names, and each request
 * also notes its name in localTrackedAssets. The clearing functions use that list to tell what is
 * still wanted: clearStoredMemory restarts it, and clearUnusedMemory later drops the pictures that
 * have not been asked for since. One recursive lock covers loading, decoding ahead and clearing.
 */
#include "source/backend/Paths.h"

#include "vxanimate/VxAnimate.h"

#include "platform/gale/Assets.h"
#include "platform/gale/AudioBuffer.h"
#include "platform/gale/Image.h"
#include "platform/prism/Assets.h"
#include "platform/prism/Stage.h"
#include "platform/prism/System.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Num.h"
#include "runtime/Regex.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Files.h"
#include "source/backend/Mods.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace backend {

using vexel::graphics::VxGraphic;

RT_REGISTER(Paths)
void Paths::bind(rt::ClassBuilder<Paths>& c) {
  c.staticField("currentLevel", &Paths::currentLevel);
  c.staticField("dumpExclusions", &Paths::dumpExclusions);
  c.staticField("localTrackedAssets", &Paths::localTrackedAssets);
  c.staticField("currentTrackedAssets", &Paths::currentTrackedAssets);
  c.staticField("currentTrackedSounds", &Paths::currentTrackedSounds);
  // The null default of the optional arguments, shared by the registrations below.
  const rt::Value none;
  c.staticMethod("getPath", &Paths::getPath, {"file", {"type", "TEXT"}, {"library", none}, {"modsAllowed", false}});
  c.staticMethod("getLibraryPath", &Paths::getLibraryPath, {"file", {"library", "shared"}});
  c.staticMethod("getLibraryPathForce", &Paths::getLibraryPathForce, {"file", "library", {"level", none}});
  c.staticMethod("getSharedPath", &Paths::getSharedPath, {{"file", ""}});
  c.staticMethod("setCurrentLevel", &Paths::setCurrentLevel, {"name"});
  c.staticMethod("modFolders", &Paths::modFolders, {"key"});
  c.staticMethod("mods", &Paths::mods, {{"key", ""}});
  c.staticMethod("modsFont", &Paths::modsFont, {"key"});
  c.staticMethod("modsJson", &Paths::modsJson, {"key"});
  c.staticMethod("modsImages", &Paths::modsImages, {"key"});
  c.staticMethod("modsImagesJson", &Paths::modsImagesJson, {"key"});
  c.staticMethod("modsTxt", &Paths::modsTxt, {"key"});
  c.staticMethod("modsXml", &Paths::modsXml, {"key"});
  c.staticMethod("modsVideo", &Paths::modsVideo, {"key"});
  c.staticMethod("modsSounds", &Paths::modsSounds, {"path", "key"});
  c.staticMethod("txt", &Paths::txt, {"key", {"library", none}});
  c.staticMethod("xml", &Paths::xml, {"key", {"library", none}});
  c.staticMethod("json", &Paths::json, {"key", {"library", none}});
  c.staticMethod("lua", &Paths::lua, {"key", {"library", none}});
  c.staticMethod("shaderFragment", &Paths::shaderFragment, {"key", {"library", none}});
  c.staticMethod("shaderVertex", &Paths::shaderVertex, {"key", {"library", none}});
  c.staticMethod("font", &Paths::font, {"key"});
  c.staticMethod("video", &Paths::video, {"key"});
  c.staticMethod("fileExists", &Paths::fileExists, {"key", "type", {"ignoreMods", false}, {"library", none}});
  c.staticMethod("getTextFromFile", &Paths::getTextFromFile, {"key", {"ignoreMods", false}});
  c.staticMethod("formatToSongPath", &Paths::formatToSongPath, {"path"});
  c.staticMethod("image", &Paths::image, {"key", {"library", none}, {"allowGPU", true}});
  c.staticMethod("cacheBitmap", &Paths::cacheBitmap, {"file", {"bitmap", none}, {"allowGPU", true}});
  c.staticMethod("returnSound", &Paths::returnSound, {"path", "key", {"library", none}});
  c.staticMethod("sound", &Paths::sound, {"key", {"library", none}});
  c.staticMethod("music", &Paths::music, {"key", {"library", none}});
  c.staticMethod("soundRandom", &Paths::soundRandom, {"key", "min", "max", {"library", none}});
  c.staticMethod("inst", &Paths::inst, {"song"});
  c.staticMethod("voices", &Paths::voices, {"song", {"postfix", none}});
  c.staticMethod("excludeAsset", &Paths::excludeAsset, {"key"});
  c.staticMethod("getSparrowAtlas", &Paths::getSparrowAtlas, {"key", {"library", none}, {"allowGPU", true}});
  c.staticMethod("getPackerAtlas", &Paths::getPackerAtlas, {"key", {"library", none}, {"allowGPU", true}});
  c.staticMethod("getAsepriteAtlas", &Paths::getAsepriteAtlas, {"key", {"library", none}, {"allowGPU", true}});
  c.staticMethod("getAtlas", &Paths::getAtlas, {"key", {"library", none}, {"allowGPU", true}});
  c.staticMethod("loadAnimateAtlas", &Paths::loadAnimateAtlas,
                 {"spr", "folderOrImg", {"spriteJson", none}, {"animationJson", none}});
  c.staticMethod("clearUnusedMemory", &Paths::clearUnusedMemory);
  c.staticMethod("clearStoredMemory", &Paths::clearStoredMemory);
}

rt::String Paths::currentLevel;
// Names listed here survive both clearing functions. They must be spelled as the cache keys are,
// folder and extension included, since they are compared as whole strings.
rt::Ref<TextList> Paths::dumpExclusions =
    rt::make<TextList>(std::initializer_list<rt::String>{rt::String("assets/shared/music/menuLoop.") + SOUND_EXT});
// Names of pictures and sounds together, in order of request and with repeats; it grows until
// clearStoredMemory replaces it.
rt::Ref<TextList> Paths::localTrackedAssets = rt::make<TextList>();
rt::Ref<Paths::GraphicMap> Paths::currentTrackedAssets = rt::make<GraphicMap>();
rt::Ref<Paths::SoundMap> Paths::currentTrackedSounds = rt::make<SoundMap>();

// The lock is recursive because image holds it while calling cacheBitmap, which takes it again; a
// plain mutex would hang there. As a static inside the function it is made on first use.
std::recursive_mutex& Paths::cacheLock() {
  static std::recursive_mutex lock;
  return lock;
}

namespace {

rt::String orEmpty(const rt::String& s) { return s.isNull() ? rt::String("") : s; }

}  // namespace

// ---- resolution ----

rt::String Paths::getPath(const rt::String& file, const rt::String& type, const rt::String& library,
                          bool modsAllowed) {
  const rt::String kind = type.isNull() ? rt::String("TEXT") : type;
  if (modsAllowed) {
    // With a library, the mod's file is looked for in a folder of that name: file "a.txt" of
    // library "songs" becomes "songs/a.txt" in the mod folders.
    const rt::String modded = modFolders(library.isNull() ? file : library + "/" + file);
    if (files::exists(modded)) return modded;
  }
  // A named library settles the answer here, so the current level is considered just for requests
  // without one.
  if (!library.isNull()) return getLibraryPath(file, library);
  if (!currentLevel.isNull() && currentLevel != "shared") {
    // With the level "week2", "images/a.png" becomes "week_assets:assets/week2/images/a.png"; it
    // is used if that asset exists, and the shared path otherwise.
    const rt::String levelPath = getLibraryPathForce(file, "week_assets", currentLevel);
    if (prism::Assets::exists(levelPath, kind)) return levelPath;
  }
  return getSharedPath(file);
}

// The shared library has plain paths without a prefix. Any other gets its name twice: "songs" and
// "a/b.txt" give "songs:assets/songs/a/b.txt".
rt::String Paths::getLibraryPath(const rt::String& file, const rt::String& library) {
  const rt::String lib = library.isNull() ? rt::String("shared") : library;
  return lib == "shared" ? getSharedPath(file) : lib + ":assets/" + lib + "/" + file;
}

// Builds the prefixed form even for "shared", and lets the folder differ from the library; without
// a level the library's name serves as the folder.
rt::String Paths::getLibraryPathForce(const rt::String& file, const rt::String& library, const rt::String& level) {
  return library + ":assets/" + (level.isNull() ? library : level) + "/" + file;
}

rt::String Paths::getSharedPath(const rt::String& file) { return "assets/shared/" + orEmpty(file); }

// Null is kept as null, which turns the level lookup in getPath off.
void Paths::setCurrentLevel(const rt::String& name) { currentLevel = name.isNull() ? name : name.toLowerCase(); }

// The current mod comes first, then the global mods in list order, then the plain mods folder. The
// last path is returned without a test, so a caller must check that the file is there before
// reading it.
rt::String Paths::modFolders(const rt::String& key) {
  const rt::String& current = Mods::currentModDirectory;
  if (!current.isNull() && !current.empty()) {
    const rt::String path = "mods/" + current + "/" + key;
    if (files::exists(path)) return path;
  }
  if (auto global = Mods::getGlobalMods()) {
    // The loading screen's worker finds files here beside the main thread.
    for (const rt::String& folder : global->items()) {  // raw walk: looks at files only
      const rt::String path = "mods/" + folder + "/" + key;
      if (files::exists(path)) return path;
    }
  }
  return "mods/" + key;
}

// Joins the path without searching the current or global mods, unlike the helpers below that go
// through modFolders.
rt::String Paths::mods(const rt::String& key) { return "mods/" + orEmpty(key); }
rt::String Paths::modsFont(const rt::String& key) { return modFolders("fonts/" + key); }
rt::String Paths::modsJson(const rt::String& key) { return modFolders("data/" + key + ".json"); }
rt::String Paths::modsImages(const rt::String& key) { return modFolders("images/" + key + ".png"); }
rt::String Paths::modsImagesJson(const rt::String& key) { return modFolders("images/" + key + ".json"); }
rt::String Paths::modsTxt(const rt::String& key) { return modFolders("images/" + key + ".txt"); }
rt::String Paths::modsXml(const rt::String& key) { return modFolders("images/" + key + ".xml"); }
rt::String Paths::modsVideo(const rt::String& key) { return modFolders("videos/" + key + "." + VIDEO_EXT); }
rt::String Paths::modsSounds(const rt::String& path, const rt::String& key) {
  return modFolders(path + "/" + key + "." + SOUND_EXT);
}

rt::String Paths::txt(const rt::String& key, const rt::String& library) {
  return getPath("data/" + key + ".txt", "TEXT", library);
}
rt::String Paths::xml(const rt::String& key, const rt::String& library) {
  return getPath("data/" + key + ".xml", "TEXT", library);
}
rt::String Paths::json(const rt::String& key, const rt::String& library) {
  return getPath("data/" + key + ".json", "TEXT", library);
}
rt::String Paths::lua(const rt::String& key, const rt::String& library) {
  return getPath(key + ".lua", "TEXT", library);
}
rt::String Paths::shaderFragment(const rt::String& key, const rt::String& library) {
  return getPath("shaders/" + key + ".frag", "TEXT", library);
}
rt::String Paths::shaderVertex(const rt::String& key, const rt::String& library) {
  return getPath("shaders/" + key + ".vert", "TEXT", library);
}

rt::String Paths::font(const rt::String& key) {
  const rt::String modded = modsFont(key);
  // A folder under a font's name is no font: the asset path is the one that can load.
  return files::isFile(modded) ? modded : "assets/fonts/" + key;
}

rt::String Paths::video(const rt::String& key) {
  const rt::String modded = modsVideo(key);
  // The asset path is returned unchecked, so a missing video still yields a path.
  return files::exists(modded) ? modded : "assets/videos/" + key + "." + VIDEO_EXT;
}

// Answers whether the key is found in any global mod, the current mod or the mods folder, and then
// whether it is an asset. With ignoreMods the assets alone decide.
bool Paths::fileExists(const rt::String& key, const rt::String& type, bool ignoreMods, const rt::String& library) {
  if (!ignoreMods) {
    if (auto global = Mods::getGlobalMods()) {
      for (const rt::String& folder : global->items())  // raw walk: looks at files only
        if (files::exists("mods/" + folder + "/" + key)) return true;
    }
    if (files::exists("mods/" + Mods::currentModDirectory + "/" + key) || files::exists("mods/" + key)) return true;
  }
  // Mods are switched off for this path, as they were either searched above or are to be ignored.
  return prism::Assets::exists(getPath(key, type, library, false));
}

// Tries the mod's file, then the shared folder on disk, then the asset id, which may lead to the
// current level's folder. Null means that none was found, which keeps a missing file apart from an
// empty one.
rt::String Paths::getTextFromFile(const rt::String& key, bool ignoreMods) {
  if (!ignoreMods) {
    const rt::String modded = modFolders(key);
    // Only a regular file can be read whole; a folder of that name is passed over.
    if (files::isFile(modded)) return rt::FileSystem::readText(modded);
  }
  const rt::String shared = getSharedPath(key);
  if (files::isFile(shared)) return rt::FileSystem::readText(shared);
  const rt::String id = getPath(key, "TEXT");
  if (prism::Assets::exists(id, "TEXT")) return prism::Assets::getText(id);
  return nullptr;
}

// Produces the folder name of a song. "Rock & Roll!" becomes "Rock-&-Roll!", then "Rock---Roll!",
// then "Rock---Roll" and at last "rock---roll"; neighbouring dashes are not merged.
rt::String Paths::formatToSongPath(const rt::String& path) {
  // One expression object per thread: the loading screen forms song paths on its worker.
  thread_local rt::Regex invalid("[~&\\\\;:<>#]");
  thread_local rt::Regex hidden("[.,'\"%?!]");
  const rt::String dashed = rt::replace(orEmpty(path), " ", "-");
  return hidden.replace(invalid.replace(dashed, "-"), "").toLowerCase();
}

// ---- caches ----

namespace {

// The stage's GPU context, when there is a stage.
rt::Ref<prism::Context3D> gpuContext() {
  // The game object may not be there yet, so each link of the chain is tested and null stands for
  // no context.
  auto stage = vexel::VxG::game ? vexel::VxG::game->stage() : nullptr;
  return stage ? stage->context3D() : nullptr;
}

// Returns the bitmap to go on with. After a successful move the one passed in is disposed, so the
// caller must replace its reference with the result.
rt::Ref<prism::BitmapData> moveToGpu(rt::Ref<prism::BitmapData> bitmap) {
  auto context = gpuContext();
  // Without a GPU context the pixels stay where they are.
  if (!context) return bitmap;
  auto texture = context->createRectangleTexture(bitmap->get_width(), bitmap->get_height(), "bgra", true);
  if (!texture) return bitmap;
  // The upload reads the bitmap's pixels and has to come before the dispose.
  texture->uploadFromBitmapData(bitmap);
  bitmap->dispose();
  return prism::BitmapData::fromTexture(texture);
}

// Where `Paths::image` finds a picture: a mod's file first, then the assets; either may
// already be cached under its name.
struct ImageSource {
  // Missing still carries the last path tried, which image prints in its message.
  enum Kind { Cached, ModFile, Asset, Missing };
  Kind kind;
  rt::String file;
  rt::Ref<VxGraphic> cached;  // the cached graphic, for Cached
};

// The mod's path is tried in the cache and on disk before the asset's, so a mod's picture wins
// even when the game's own picture of the same key is already cached.
ImageSource findImage(const rt::String& key, const rt::String& library) {
  // Per-hit pop-ups ask for images many times a second: the name is joined once, the
  // cache asked once per candidate.
  const rt::String relative = "images/" + key + ".png";
  rt::String file = Paths::modFolders(relative);  // as modsImages
  if (auto cached = Paths::currentTrackedAssets->find(file)) return {ImageSource::Cached, file, *cached};
  // Only a regular file can be decoded; a folder of the picture's name is passed over.
  if (files::isFile(file)) return {ImageSource::ModFile, file, nullptr};
  file = Paths::getPath(relative, "IMAGE", library);
  if (auto cached = Paths::currentTrackedAssets->find(file)) return {ImageSource::Cached, file, *cached};
  if (prism::Assets::exists(file, "IMAGE")) return {ImageSource::Asset, file, nullptr};
  return {ImageSource::Missing, file, nullptr};
}

}  // namespace

// Returns the cached graphic or loads and caches it, and gives null after a trace when there is
// nothing to load. The lock is held from the search to the store, so two threads asking for one
// picture do not both decode it.
rt::Ref<VxGraphic> Paths::image(const rt::String& key, const rt::String& library, bool allowGPU) {
  std::lock_guard<std::recursive_mutex> hold(cacheLock());
  const ImageSource source = findImage(key, library);
  rt::Ref<prism::BitmapData> bitmap;
  switch (source.kind) {
    case ImageSource::Cached:
      // A cache hit is noted as well; otherwise a picture loaded for an earlier screen and used
      // again would be dropped by clearUnusedMemory.
      localTrackedAssets->push(source.file);
      return source.cached;
    case ImageSource::ModFile: bitmap = prism::BitmapData::fromFile(source.file); break;
    case ImageSource::Asset: bitmap = prism::Assets::getBitmapData(source.file, true); break;
    case ImageSource::Missing: break;
  }
  if (bitmap) {
    // cacheBitmap notes the name itself, so this path does not push it.
    if (auto graphic = cacheBitmap(source.file, bitmap, allowGPU)) return graphic;
  }
  RT_TRACE(rt::String("oh no its returning null NOOOO (") + source.file + ")");
  return nullptr;
}

// Hands the files of pictures that are not cached yet to the image decoder. It leaves the picture
// map and the request list alone, so a later image call still does the caching, and clearing drops
// results left unused.
void Paths::decodeAhead(std::initializer_list<rt::String> keys, const rt::String& library) {
  std::lock_guard<std::recursive_mutex> hold(cacheLock());
  for (const rt::String& key : keys) {
    const ImageSource source = findImage(key, library);
    if (source.kind == ImageSource::ModFile) {
      gale::Image::decodeAhead(source.file);
    } else if (source.kind == ImageSource::Asset) {
      // A bitmap already held by the asset cache needs no decoding.
      if (prism::Assets::cache->enabled && prism::Assets::cache->getBitmapData(source.file)) continue;
      // The decoder works on files, so the asset id is turned into its path first.
      gale::Image::decodeAhead(gale::Assets::getPath(source.file));
    }
  }
}

// Stores a picture under the given name, loading it by that name when no bitmap is passed. An
// entry already there is replaced without a check, so callers that want reuse go through image.
// Null comes back when nothing could be loaded, and then the name is not noted either.
rt::Ref<VxGraphic> Paths::cacheBitmap(const rt::String& file, rt::Ref<prism::BitmapData> bitmap, bool allowGPU) {
  std::lock_guard<std::recursive_mutex> hold(cacheLock());
  if (!bitmap) {
    if (files::isFile(file)) bitmap = prism::BitmapData::fromFile(file);
    else if (prism::Assets::exists(file, "IMAGE")) bitmap = prism::Assets::getBitmapData(file, true);
    if (!bitmap) return nullptr;
  }
  localTrackedAssets->push(file);
  // Blit rendering draws from the pixels on the processor, which a texture has not.
  if (allowGPU && ClientPrefs::data->cacheOnGPU && vexel::VxG::renderTile) bitmap = moveToGpu(bitmap);
  auto graphic = VxGraphic::fromBitmapData(bitmap, false, file, true);
  // These two settings keep the graphic alive while no sprite uses it, which leaves its end to
  // clearUnusedMemory; that function reverses both before destroying it.
  graphic->persist = true;
  graphic->set_destroyOnNoUse(false);
  currentTrackedAssets->set(file, graphic);
  return graphic;
}

namespace {

// Where `Paths::returnSound` finds a sound: a mod's file first (cached under its file
// name), then the assets (cached under the asset path without its library, loaded by
// its id).
struct SoundSource {
  // For a mod's file the cache key is also the path to load from.
  bool modFile;
  rt::String cacheKey;
  rt::String loadId;  // the asset's id; null for a mod's file
};

// For the song "abc" the key is "abc/Inst", the library "songs" and the folder null. Without a mod
// file the id is "songs:assets/songs/abc/Inst" plus the extension, and the cache key is the same
// without "songs:".
SoundSource findSound(const rt::String& path, const rt::String& key, const rt::String& library) {
  const rt::String ext = rt::String(".") + Paths::SOUND_EXT;
  // The library and "/", then the folder: a song's sounds (a library, no folder) are
  // looked for at "songs//<song>/Inst.ogg", which the file system reads as one separator.
  const rt::String modFolder = (library.isNull() ? rt::String("") : library + "/") + orEmpty(path);
  const rt::String modded = Paths::modFolders(modFolder + "/" + key + ext);
  if (files::isFile(modded)) return {true, modded, nullptr};
  const rt::String name = (path.isNull() ? rt::String("") : path + "/") + key + ext;
  rt::String loadId = Paths::getPath(name, "SOUND", library);
  // A path without a colon gives index -1, so the cut starts at 0 and keeps the whole path.
  const rt::String gottenPath = loadId.substr(loadId.indexOf(":") + 1);
  if (path == "songs") loadId = "songs:" + loadId;
  return {false, gottenPath, loadId};
}

}  // namespace

// Wraps readSound so that a runtime error while loading becomes a trace and null. Callers
// therefore have to expect null, for a broken sound as well as for one that was not found.
rt::Ref<prism::Sound> Paths::returnSound(const rt::String& path, const rt::String& key, const rt::String& library) {
  try {
    return readSound(path, key, library);
  } catch (const rt::Thrown& error) {
    // A broken sound of a mod is silent: the game goes on without it.
    RT_TRACE(error.value().toText() + "; it plays as none");
    return nullptr;
  }
}

// Does the lookup, load and caching, and lets errors through to the caller.
rt::Ref<prism::Sound> Paths::readSound(const rt::String& path, const rt::String& key, const rt::String& library) {
  std::lock_guard<std::recursive_mutex> hold(cacheLock());
  const SoundSource source = findSound(path, key, library);
  // Loads on the first request alone; when neither a mod file nor an asset exists, the map is left
  // without an entry.
  if (!currentTrackedSounds->exists(source.cacheKey)) {
    if (source.modFile) currentTrackedSounds->set(source.cacheKey, prism::Sound::fromFile(source.cacheKey));
    else if (prism::Assets::exists(source.loadId, "SOUND"))
      currentTrackedSounds->set(source.cacheKey, prism::Assets::getSound(source.loadId, true));
  }
  // Noted on each request, including cache hits, so that clearStoredMemory keeps sounds asked for
  // since the list was last restarted.
  localTrackedAssets->push(source.cacheKey);
  return currentTrackedSounds->get(source.cacheKey);
}

// The sound counterpart of decodeAhead. It searches the "sounds" folder, so the keys are those one
// would pass to sound, and music or songs are not covered.
void Paths::decodeSoundsAhead(std::initializer_list<rt::String> keys, const rt::String& library) {
  std::lock_guard<std::recursive_mutex> hold(cacheLock());
  for (const rt::String& key : keys) {
    const SoundSource source = findSound("sounds", key, library);
    // A sound already in the map needs no decoding.
    if (currentTrackedSounds->exists(source.cacheKey)) continue;
    if (source.modFile) {
      gale::AudioBuffer::decodeAhead(source.cacheKey);
    } else if (prism::Assets::exists(source.loadId, "SOUND")) {
      if (prism::Assets::cache->enabled && prism::Assets::cache->getSound(source.loadId)) continue;
      gale::AudioBuffer::decodeAhead(gale::Assets::getPath(source.loadId));
    }
  }
}

rt::Ref<prism::Sound> Paths::sound(const rt::String& key, const rt::String& library) {
  return returnSound("sounds", key, library);
}

rt::Ref<prism::Sound> Paths::music(const rt::String& key, const rt::String& library) {
  return returnSound("music", key, library);
}

rt::Ref<prism::Sound> Paths::soundRandom(const rt::String& key, int32_t min, int32_t max, const rt::String& library) {
  // The drawn number is appended to the key: "hit" with a draw of 2 asks for the sound "hit2".
  return sound(key + rt::String(rt::intToText(vexel::VxG::random->int_(min, max))), library);
}

rt::Ref<prism::Sound> Paths::inst(const rt::String& song) {
  // The folder is null because the library already names it; "My Song" asks for "my-song/Inst".
  return returnSound(nullptr, formatToSongPath(song) + "/Inst", "songs");
}

// Same sound and same cache entry as inst, but a loading error reaches the caller instead of
// turning into null.
rt::Ref<prism::Sound> Paths::readInst(const rt::String& song) {
  return readSound(nullptr, formatToSongPath(song) + "/Inst", "songs");
}

rt::Ref<prism::Sound> Paths::voices(const rt::String& song, const rt::String& postfix) {
  rt::String name = formatToSongPath(song) + "/Voices";
  // The postfix is added after the song's name has been formatted, so its case is kept: "My Song"
  // with "Player" gives "my-song/Voices-Player".
  if (!postfix.isNull()) name = name + "-" + postfix;
  return returnSound(nullptr, name, "songs");
}

// Takes the full cache key, such as "assets/shared/images/a.png"; a short name would match nothing
// when the caches are cleared. Repeats are not added.
void Paths::excludeAsset(const rt::String& key) {
  if (!dumpExclusions->contains(key)) dumpExclusions->push(key);
}

// ---- sprite sheets ----

namespace {

using vexel::graphics::frames::VxAtlasFrames;

// The description: the mod file's text when there is one, else the asset id of the
// shared or library path, unchecked.
rt::String sheetDescription(const rt::String& modded, const rt::String& key, const char* extension,
                            const rt::String& library) {
  // The result is either the description's text or an asset id, and the atlas reader it is passed
  // to receives both in the same argument.
  if (files::isFile(modded)) return rt::FileSystem::readText(modded);
  return Paths::getPath("images/" + key + extension, "TEXT", library, false);
}

// The candidate of getAtlas: an asset's id as it is, a file's text, or null.
rt::Value atlasCandidate(const rt::String& key, const char* extension, const rt::String& library) {
  // Mods are allowed here, so the path may be a mod's file; such a file is read from disk if the
  // asset system does not know it.
  const rt::String path = Paths::getPath("images/" + key + extension, "TEXT", library, true);
  if (prism::Assets::exists(path)) return path;
  if (files::isFile(path)) return rt::FileSystem::readText(path);
  return rt::Value();
}

}  // namespace

// Picture and description are searched for separately, so a mod can supply one of them and leave
// the other to the game's assets.
Paths::AtlasRef Paths::getSparrowAtlas(const rt::String& key, const rt::String& library, bool allowGPU) {
  auto graphic = image(key, library, allowGPU);
  return VxAtlasFrames::fromSparrow(graphic, sheetDescription(modsXml(key), key, ".xml", library));
}

Paths::AtlasRef Paths::getPackerAtlas(const rt::String& key, const rt::String& library, bool allowGPU) {
  auto graphic = image(key, library, allowGPU);
  return VxAtlasFrames::fromSpriteSheetPacker(graphic, sheetDescription(modsTxt(key), key, ".txt", library));
}

Paths::AtlasRef Paths::getAsepriteAtlas(const rt::String& key, const rt::String& library, bool allowGPU) {
  auto graphic = image(key, library, allowGPU);
  return VxAtlasFrames::fromTexturePackerJson(graphic, sheetDescription(modsImagesJson(key), key, ".json", library));
}

// Picks the format by which description exists: .xml first, then .json, and the packer's .txt when
// neither is there. A sheet with both an .xml and a .json is read from the .xml.
Paths::AtlasRef Paths::getAtlas(const rt::String& key, const rt::String& library, bool allowGPU) {
  auto graphic = image(key, library, allowGPU);
  rt::Value xml = atlasCandidate(key, ".xml", library);
  if (!xml.isNull()) return VxAtlasFrames::fromSparrow(graphic, xml);
  rt::Value json = atlasCandidate(key, ".json", library);
  if (!json.isNull()) return VxAtlasFrames::fromTexturePackerJson(graphic, json);
  // This asks for the picture again and gets the cached one if the call above found it.
  return getPackerAtlas(key, library);
}

// Collects a picture, a spritemap text and an animation text for the sprite. A string is taken as
// a folder under images and searched; any other value is used as the picture itself, and the texts
// then come from the arguments alone.
void Paths::loadAnimateAtlas(rt::Ref<vxanimate::VxAnimate> sprite, rt::Value folderOrImg, const rt::String& spriteJson,
                             const rt::String& animationJson) {
  // A description file outside the game's folder counts as missing.
  auto readGiven = [](const rt::String& path) -> rt::String {
    return files::isFile(path) ? rt::FileSystem::readText(path) : rt::String();
  };
  // Whether a file was given is remembered apart from its text, so a given file that cannot be
  // read is not replaced by one from the folder.
  bool spritemapGiven = !spriteJson.isNull(), animationGiven = !animationJson.isNull();
  rt::String spritemap = spritemapGiven ? readGiven(spriteJson) : rt::String();
  rt::String animation = animationGiven ? readGiven(animationJson) : rt::String();
  rt::Value picture = folderOrImg;
  if (folderOrImg.isString()) {
    const rt::String folder = folderOrImg.asString();
    bool found = false;
    // Tries "spritemap", then "spritemap1" up to "spritemap9", and stops at the first hit.
    for (int i = 0; i <= 9 && !found; ++i) {
      const rt::String name = folder + "/spritemap" + (i ? rt::String(std::to_string(i)) : rt::String(""));
      // Without a given description the .json decides the hit and its text is kept; with one, the
      // presence of the .png decides.
      if (!spritemapGiven) {
        spritemap = getTextFromFile("images/" + name + ".json");
        found = !spritemap.isNull();
      } else {
        found = fileExists("images/" + name + ".png", "IMAGE");
      }
      if (found) picture = rt::Value(image(name));
    }
    // With no numbered sheet found, the folder's name itself is tried as a picture.
    if (!found) picture = rt::Value(image(folder));
    if (!animationGiven) animation = getTextFromFile("images/" + folder + "/Animation.json");
  }
  sprite->loadAtlasEx(picture, spritemap, animation.isNull() ? rt::Value() : rt::Value(animation));
}

// Destroys the tracked pictures that were neither asked for since the list was restarted nor
// excluded. Its place is after the new screen's pictures have been requested: run straight after
// clearStoredMemory it would find an empty list and drop all but the excluded ones.
void Paths::clearUnusedMemory() {
  std::lock_guard<std::recursive_mutex> hold(cacheLock());
  auto& engineCache = *vexel::VxG::bitmap->_cache;
  for (const rt::String& key : currentTrackedAssets->keys()) {
    if (localTrackedAssets->contains(key) || dumpExclusions->contains(key)) continue;
    auto graphic = currentTrackedAssets->get(key);
    if (!graphic) continue;
    // The graphic leaves the caches before it is destroyed, so that a later lookup does not hand
    // out a dead one.
    engineCache.remove(key);
    prism::Assets::cache->removeBitmapData(key);
    currentTrackedAssets->remove(key);
    graphic->persist = false;
    graphic->set_destroyOnNoUse(true);
    graphic->destroy();  // destroy reviewed: the picture cache's sweep
  }
  // Pictures and sounds decoded ahead but not fetched by now are given up.
  gale::Image::dropDecodedAhead();
  gale::AudioBuffer::dropDecodedAhead();
  // Collection runs last, once the references above have been let go.
  prism::System::gc(true);
}

// Clears the engine's pictures that Paths does not track and the sounds not asked for since the
// last call, then restarts the request list. Tracked pictures are left for clearUnusedMemory, so
// those the next screen also needs can be reused.
void Paths::clearStoredMemory() {
  std::lock_guard<std::recursive_mutex> hold(cacheLock());
  auto& engineCache = *vexel::VxG::bitmap->_cache;
  for (const rt::String& key : engineCache.keys()) {
    auto graphic = engineCache.get(key);
    // An entry in currentTrackedAssets is skipped here, because destroying it would leave that map
    // with a dead graphic.
    if (!graphic || currentTrackedAssets->exists(key)) continue;
    prism::Assets::cache->removeBitmapData(key);
    engineCache.remove(key);
    graphic->destroy();  // destroy reviewed: the picture cache's sweep
  }
  for (const rt::String& key : currentTrackedSounds->keys()) {
    if (localTrackedAssets->contains(key) || dumpExclusions->contains(key) || !currentTrackedSounds->get(key))
      continue;
    gale::Assets::cache->clear(key);
    currentTrackedSounds->remove(key);
  }
  // The restart has to follow the sound loop, which still reads the old list; done earlier, it
  // would make each sound that is not excluded look unused.
  localTrackedAssets = rt::make<TextList>();
  prism::Assets::cache->clear("songs");
  gale::Image::dropDecodedAhead();
  gale::AudioBuffer::dropDecodedAhead();
}

}  // namespace backend
