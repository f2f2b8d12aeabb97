#pragma once
// Where every file of the game is found, mods first, and the caches of the images and
// sounds loaded through it.
//
// Two kinds of location come out: asset ids of the preloaded libraries ("assets/shared/
// ..." in "default", or "library:path"), and file paths relative to the working folder
// (every mod file). Nothing is remembered between lookups, so files added while the game
// runs are found by the next one. Static state.
//
// Decoding ahead, kept files and uploads.
//
//   Pictures a screen is about to load can be decoded ahead (`backend::Paths::decodeAhead`,
//   `gale::Image::decodeAhead`): one short worker per file reads and decodes it into pixels
//   alone, touching no engine object, and converts them to the display kit's pixel words
//   (`gale::ImageBuffer::argbAhead`, taken once by the bitmap made of the whole picture),
//   keeping those alone while the result waits (`ImageBuffer::heldAsWords`: one copy of each
//   picture, not two): a bitmap of the file takes them as they are
//   (`prism::BitmapData::fromDecodedAhead`, which `BitmapData::fromFile` and
//   `prism::Assets::getBitmapData` try first), an image of the path gets its bytes written
//   back from them (`restoreBytes`); the
//   main thread's own decoding of that path takes the result while the file is unchanged,
//   and the memory clean-ups drop what nobody took. Sounds are decoded ahead the same way
//   (`backend::Paths::decodeSoundsAhead`, `gale::AudioBuffer::decodeAhead`; both kinds share
//   `gale::DecodedAhead`). Decoded sound is kept as 16-bit words (`gale::Samples`, read as word /
//   32767; samples made in code stay floats), half the memory of floats; a file whose words
//   would take a megabyte or more by the length its pages declare (one stream; read from the
//   pages, since the library's seekable opening keeps a few bytes of a chained file) is kept as the file itself (`gale::VorbisFile`)
//   once it is read through and opening it for seeking agrees with that reading (one stream,
//   the same frame count; else it is decoded whole), and decoded as it plays: each voice
//   has a `gale::VorbisReader` holding the frames it last decoded, whose seeks are exact
//   to the frame, so it plays the very words a whole decoding gives. The device's thread
//   decodes a block's frames before it takes the mixer's lock (`AudioMixer::framesAhead`),
//   so the main thread never waits on a decoding; a mixer run by hand decodes as it mixes. A bitmap of a
//   whole picture file keeps the file's bytes while its pixels are unchanged (the kit's own
//   reads only, `gale::ImageBuffer::fileBytes`: a caller's bytes may change), and lets its
//   pixels go once they are uploaded (`prism::BitmapData::releaseDecodedPixels`): the
//   texture draws, and a later use of the pixels decodes the bytes again. The loading
//   screen's pictures, held in case they are used, are held as their files' bytes from the
//   start (`prism::BitmapData::fromFileKeptEncoded`). The play state asks for its characters' and notes' sheets and its
//   hit and miss sounds as soon as it begins (`Character::sheetOf`, `Note::sheetOf`): a guess
//   it does not take only costs a worker. A texture upload of several strips
//   (`prism::gl::uploadPremultiplied`) premultiplies each strip on a short helper of its own
//   while the main thread hands the one before to GL; only the main thread makes GL calls
//   (which the render thread runs). A
//   bitmap whose pixels changed since its upload goes to a new texture (`gl::Renderer::texture`),
//   and the old name is deleted, which the driver frees once the frames still drawing from it
//   are done: writing the old storage would make the render wait for the rasteriser. A
//   bitmap keeps the areas of its last eight changes (`BitmapData::changedSince`; a change
//   without an area, such as `editPixels()` or a new size, is not known in part): changed in
//   less than half its pixels since its texture was made, only that area is premultiplied
//   and uploaded, and the rest is copied from the old texture by a framebuffer blit where the
//   GL calls run (`Renderer::copyTexelsAround`).
#include <mutex>

#include "platform/prism/Sound.h"
#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Reflect.h"
#include "source/backend/CoolUtil.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"

namespace vxanimate {
class VxAnimate;
}

namespace backend {

class Paths : public rt::Object {
  RT_CLASS(Paths, rt::Object, "backend.Paths")
 public:
  static constexpr const char* SOUND_EXT = "ogg";
  static constexpr const char* VIDEO_EXT = "mp4";

  using GraphicMap = rt::StringMap<rt::Ref<vexel::graphics::VxGraphic>>;
  using SoundMap = rt::StringMap<rt::Ref<prism::Sound>>;

  // Folder of the current level inside "week_assets"; null when none.
  static rt::String currentLevel;
  static rt::Ref<TextList> dumpExclusions;
  // Every path image, cacheBitmap and returnSound recorded since the last
  // clearStoredMemory, duplicates included.
  static rt::Ref<TextList> localTrackedAssets;
  static rt::Ref<GraphicMap> currentTrackedAssets;
  static rt::Ref<SoundMap> currentTrackedSounds;

  // ---- resolution ----
  static rt::String getPath(const rt::String& file, const rt::String& type = "TEXT", const rt::String& library = nullptr,
                            bool modsAllowed = false);
  static rt::String getLibraryPath(const rt::String& file, const rt::String& library = "shared");
  static rt::String getLibraryPathForce(const rt::String& file, const rt::String& library,
                                        const rt::String& level = nullptr);
  static rt::String getSharedPath(const rt::String& file = "");
  static void setCurrentLevel(const rt::String& name);

  static rt::String modFolders(const rt::String& key);
  static rt::String mods(const rt::String& key = "");
  static rt::String modsFont(const rt::String& key);
  static rt::String modsJson(const rt::String& key);
  static rt::String modsImages(const rt::String& key);
  static rt::String modsImagesJson(const rt::String& key);
  static rt::String modsTxt(const rt::String& key);
  static rt::String modsXml(const rt::String& key);
  static rt::String modsVideo(const rt::String& key);
  static rt::String modsSounds(const rt::String& path, const rt::String& key);

  // Game assets only: these never look into mods.
  static rt::String txt(const rt::String& key, const rt::String& library = nullptr);
  static rt::String xml(const rt::String& key, const rt::String& library = nullptr);
  static rt::String json(const rt::String& key, const rt::String& library = nullptr);
  static rt::String lua(const rt::String& key, const rt::String& library = nullptr);
  static rt::String shaderFragment(const rt::String& key, const rt::String& library = nullptr);
  static rt::String shaderVertex(const rt::String& key, const rt::String& library = nullptr);
  static rt::String font(const rt::String& key);
  static rt::String video(const rt::String& key);

  static bool fileExists(const rt::String& key, const rt::String& type, bool ignoreMods = false,
                         const rt::String& library = nullptr);
  static rt::String getTextFromFile(const rt::String& key, bool ignoreMods = false);
  // The name of a song's folders and files.
  static rt::String formatToSongPath(const rt::String& path);

  // ---- caches ----
  static rt::Ref<vexel::graphics::VxGraphic> image(const rt::String& key, const rt::String& library = nullptr,
                                                   bool allowGPU = true);
  // Starts decoding, on worker threads, the pictures `image` will decode for these keys
  // (found the way it finds them; none already cached): for a screen about to load them.
  // The clean-ups drop what was not asked for.
  static void decodeAhead(std::initializer_list<rt::String> keys, const rt::String& library = nullptr);
  static rt::Ref<vexel::graphics::VxGraphic> cacheBitmap(const rt::String& file,
                                                         rt::Ref<prism::BitmapData> bitmap = nullptr,
                                                         bool allowGPU = true);
  // A mod's sound that is there but cannot be read or decoded answers null, with a
  // diagnostic line; readSound throws instead, naming the file.
  static rt::Ref<prism::Sound> returnSound(const rt::String& path, const rt::String& key,
                                           const rt::String& library = nullptr);
  static rt::Ref<prism::Sound> readSound(const rt::String& path, const rt::String& key,
                                         const rt::String& library = nullptr);
  static rt::Ref<prism::Sound> sound(const rt::String& key, const rt::String& library = nullptr);
  // Starts decoding, on worker threads, the sounds `sound` will decode for these keys
  // (found the way it finds them; none already cached). The clean-ups drop what was not
  // asked for.
  static void decodeSoundsAhead(std::initializer_list<rt::String> keys, const rt::String& library = nullptr);
  static rt::Ref<prism::Sound> music(const rt::String& key, const rt::String& library = nullptr);
  static rt::Ref<prism::Sound> soundRandom(const rt::String& key, int32_t min, int32_t max,
                                           const rt::String& library = nullptr);
  static rt::Ref<prism::Sound> inst(const rt::String& song);
  // inst, but an instrumental that cannot be read throws: a song is not played without it.
  static rt::Ref<prism::Sound> readInst(const rt::String& song);
  static rt::Ref<prism::Sound> voices(const rt::String& song, const rt::String& postfix = nullptr);
  static void excludeAsset(const rt::String& key);

  // ---- sprite sheets: the picture under "images/" with its description beside it ----
  using AtlasRef = rt::Ref<vexel::graphics::frames::VxAtlasFrames>;
  static AtlasRef getSparrowAtlas(const rt::String& key, const rt::String& library = nullptr, bool allowGPU = true);
  static AtlasRef getPackerAtlas(const rt::String& key, const rt::String& library = nullptr, bool allowGPU = true);
  static AtlasRef getAsepriteAtlas(const rt::String& key, const rt::String& library = nullptr, bool allowGPU = true);
  // Whichever description exists: Sparrow XML, then packer JSON, then packer text.
  static AtlasRef getAtlas(const rt::String& key, const rt::String& library = nullptr, bool allowGPU = true);
  // Fills an atlas sprite from a folder under "images/" (its "Animation.json" and the
  // first of "spritemap", "spritemap1" ... "spritemap9"), mods first; or passes a picture
  // given instead of a folder name straight on. Description files given are file paths.
  static void loadAnimateAtlas(rt::Ref<vxanimate::VxAnimate> sprite, rt::Value folderOrImg,
                               const rt::String& spriteJson = nullptr, const rt::String& animationJson = nullptr);
  // Destroys the tracked graphics not asked for since the last clearStoredMemory.
  static void clearUnusedMemory();
  // Destroys untracked cached graphics, drops unused sounds, starts a new local list.
  static void clearStoredMemory();

  // Held by every cache operation: the loading screen's worker loads song audio while
  // the main thread runs.
  static std::recursive_mutex& cacheLock();
};

}  // namespace backend
