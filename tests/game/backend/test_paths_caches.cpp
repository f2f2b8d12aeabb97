/*
 * Checks how pictures and sounds are loaded, remembered and released. Each ask looks in the mods
 * first and then in the libraries, and notes its key in the list of assets asked for, while what
 * was loaded is kept in separate maps by the same key. The two clearing calls read that list to
 * decide what stays, so the order of asking and clearing matters in those tests. The engine's
 * graphic cache and the asset system's cache are checked beside these maps, since one item may be
 * held in several of them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "game/support/FoundationState.h"
#include "game/support/GameHarness.h"
#include "game/support/TestAssets.h"
#include "game/support/WorkingFolder.h"
#include "platform/gale/Assets.h"
#include "platform/gale/Image.h"
#include "platform/prism/Assets.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "support/TestAudio.h"
#include "support/ThrownText.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using backend::Paths;
using vexel::graphics::VxGraphic;

namespace {

// Keeps order and duplicates, as the tests compare the exact sequence of asks.
std::vector<std::string> texts(const rt::Ref<backend::TextList>& list) {
  std::vector<std::string> out;
  for (const rt::String& s : *list) out.push_back(s.text());
  return out;
}

// The game's start-up has run (a stage, a GPU context); the graphic cache is a fresh one
// for the test, and the libraries hold a shared picture, a menu song, two sounds and a
// song's audio.
class PathsCacheTest : public ::testing::Test {
 protected:
  // The folder is built first and destroyed last, so the state, the libraries and the fresh
  // graphics are set up and torn down while it exists.
  gametest::WorkingFolder folder;
  gametest::FoundationState state;
  gametest::TestLibraries libraries;
  gametest::FreshGraphics graphics;

  void SetUp() override {
    const std::string root = folder.path().string();
    gametest::writePicture("assets/shared/images/pic.png", gametest::kSwatchPng);
    // One tone serves every shipped sound, because the tests tell sounds apart by key and not by
    // content.
    const auto tone = vxtest::sineSamples(440, 40);
    vxtest::writeOgg(root + "/assets/shared/music/menuLoop.ogg", tone);
    vxtest::writeOgg(root + "/assets/shared/sounds/click.ogg", tone);
    vxtest::writeOgg(root + "/assets/songs/tune/Inst.ogg", tone);
    vxtest::writeOgg(root + "/assets/songs/tune/Voices-Player.ogg", tone);
    libraries.add("default", root,
                  {{"assets/shared/images/pic.png", "assets/shared/images/pic.png", "IMAGE"},
                   {"assets/shared/music/menuLoop.ogg", "assets/shared/music/menuLoop.ogg", "MUSIC"},
                   {"assets/shared/sounds/click.ogg", "assets/shared/sounds/click.ogg", "SOUND"}});
    // There is a Voices-Player.ogg but no plain Voices.ogg, which later gives the song tests a
    // missing file to ask for.
    libraries.add("songs", root,
                  {{"assets/songs/tune/Inst.ogg", "assets/songs/tune/Inst.ogg", "MUSIC"},
                   {"assets/songs/tune/Voices-Player.ogg", "assets/songs/tune/Voices-Player.ogg", "MUSIC"}});
  }
  // Only writes the file and registers nothing, so the sound can be found solely by looking in the
  // mod folder.
  void modSound(const std::string& path) { vxtest::writeOgg(folder.path().string() + "/" + path, vxtest::sineSamples(220, 30)); }
};

}  // namespace

TEST_F(PathsCacheTest, APictureIsDecodedOnceAndTrackedEveryTimeItIsAskedFor) {
  auto first = Paths::image("pic");
  ASSERT_TRUE(first);
  auto second = Paths::image("pic");
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->bitmap, first->bitmap);
  const std::string id = "assets/shared/images/pic.png";
  // The list is a record of asks, not a set: two asks for one picture leave its key twice.
  EXPECT_EQ(texts(Paths::localTrackedAssets), (std::vector<std::string>{id, id}));
  EXPECT_EQ(Paths::currentTrackedAssets->get(id), first);
  EXPECT_EQ(vexel::VxG::bitmap->get(id), first);
  EXPECT_TRUE(first->persist);
  EXPECT_FALSE(first->destroyOnNoUse);
  // The swatch is 16 pixels wide and the radio picture 11, so later tests tell by width which file
  // was loaded.
  EXPECT_EQ(first->width, 16);
}

TEST_F(PathsCacheTest, AModPictureWinsAndIsKeyedByItsFile) {
  gametest::writePicture("mods/Cur/images/pic.png", gametest::kRadioPng);
  backend::Mods::currentModDirectory = "Cur";
  auto graphic = Paths::image("pic");
  ASSERT_TRUE(graphic);
  EXPECT_EQ(graphic->width, 11);
  EXPECT_EQ(graphic->key.text(), "mods/Cur/images/pic.png");
  EXPECT_FALSE(prism::Assets::cache->hasBitmapData("assets/shared/images/pic.png"));  // never consulted
}

// Nothing found is kept past its ask: a mod's picture that turns up after the asset was
// cached wins the next ask, and the one after comes from the cache under its own file.
TEST_F(PathsCacheTest, AModPictureAddedAfterTheAssetWasCachedWinsTheNextAsk) {
  auto asset = Paths::image("pic");
  ASSERT_TRUE(asset);
  EXPECT_EQ(Paths::image("pic"), asset);
  gametest::writePicture("mods/images/pic.png", gametest::kRadioPng);
  // The cached asset does not short-circuit the search: the mod folder is looked at again on each
  // ask, so the new file is seen at once.
  auto modded = Paths::image("pic");
  ASSERT_TRUE(modded);
  EXPECT_EQ(modded->key.text(), "mods/images/pic.png");
  EXPECT_EQ(modded->width, 11);
  EXPECT_EQ(Paths::image("pic"), modded);
  // The replaced picture is still tracked under its own key, so both graphics are held at this
  // point.
  EXPECT_EQ(Paths::currentTrackedAssets->get("assets/shared/images/pic.png"), asset);
}

TEST_F(PathsCacheTest, APictureFoundNowhereIsNullWithALine) {
  rt::TraceCapture traces;
  EXPECT_FALSE(Paths::image("none"));
  ASSERT_EQ(traces.lines().size(), 1u);
  EXPECT_NE(traces.lines()[0].find("oh no its returning null NOOOO (assets/shared/images/none.png)"),
            std::string::npos);
  // A missing picture leaves no key behind, unlike a missing sound, whose key is noted.
  EXPECT_EQ(Paths::localTrackedAssets->length(), 0);
  EXPECT_FALSE(Paths::cacheBitmap("images/none.png"));
}

TEST_F(PathsCacheTest, WithTheGpuPreferenceThePixelsLiveOnlyInATexture) {
  // The preference applies to the image call below without any argument for it.
  backend::ClientPrefs::data->cacheOnGPU = true;
  auto gpu = Paths::image("pic");
  ASSERT_TRUE(gpu && gpu->bitmap);
  ASSERT_TRUE(gpu->bitmap->texture());
  EXPECT_TRUE(gpu->bitmap->texture()->uploaded());
  EXPECT_EQ(gpu->bitmap->texture()->format.text(), "bgra");
  EXPECT_EQ(gpu->bitmap->get_width(), 16);
  // The bitmap still reports its width of 16, but its pixel buffer is empty and reading a pixel
  // gives 0. Code that needs the pixels must load the picture without the GPU.
  EXPECT_EQ(gpu->bitmap->pixelWidth(), 0);
  EXPECT_EQ(gpu->bitmap->getPixel32(0, 0), 0);

  gametest::writePicture("loose.png", gametest::kRadioPng);
  // The last argument overrides the preference for this one picture. The null bitmap means that
  // the file is to be read.
  auto cpu = Paths::cacheBitmap("loose.png", nullptr, false);
  ASSERT_TRUE(cpu);
  EXPECT_FALSE(cpu->bitmap->texture());
  EXPECT_EQ(cpu->bitmap->pixelWidth(), 11);
}

// The library's picture decoded ahead is the one the cache takes, without decoding it again.
TEST_F(PathsCacheTest, APictureDecodedAheadIsTakenByTheCache) {
  // The reference pixels are read before anything is decoded ahead, so this read cannot use up the
  // picture that the cache is meant to take.
  const std::vector<uint32_t> filePixels = prism::Assets::getBitmapData("assets/shared/images/pic.png", false)->pixels();
  Paths::decodeAhead({"pic"});
  auto graphic = Paths::image("pic");
  ASSERT_TRUE(graphic && graphic->bitmap);
  // A picture decoded ahead can be taken once. Finding none here shows that the image call took
  // it.
  EXPECT_FALSE(gale::Image::takeDecodedAhead(gale::Assets::getPath("assets/shared/images/pic.png")));
  EXPECT_EQ(graphic->bitmap->pixels(), filePixels);
}

TEST_F(PathsCacheTest, CacheBitmapMakesAGraphicAnewEachCall) {
  gametest::writePicture("mods/icon.png");
  auto first = Paths::cacheBitmap("mods/icon.png");
  ASSERT_TRUE(first);
  auto bitmap = rt::make<prism::BitmapData>(3, 3, true, -1);
  // The second call brings its own bitmap for a key already in use.
  auto second = Paths::cacheBitmap("mods/icon.png", bitmap);
  // The graphic cache hands back what it holds under the key; the map is replaced.
  EXPECT_EQ(Paths::currentTrackedAssets->get("mods/icon.png"), second);
  // Each call notes the key, even when the key is known.
  EXPECT_EQ(texts(Paths::localTrackedAssets), (std::vector<std::string>{"mods/icon.png", "mods/icon.png"}));
}

TEST_F(PathsCacheTest, SoundsComeFromModsOrTheLibrariesUnderKeysWithoutALibrary) {
  modSound("mods/sounds/hit1.ogg");
  modSound("mods/sounds/hit2.ogg");
  modSound("mods/sounds/hit3.ogg");
  // Any of the three files may be drawn, so each draw is only checked to lie within 1 to 3. The
  // eight asks fill places 0 to 7 of the list.
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(Paths::soundRandom("hit", 1, 3));
    const std::string got = Paths::localTrackedAssets->get(i).text();
    EXPECT_TRUE(got == "mods/sounds/hit1.ogg" || got == "mods/sounds/hit2.ogg" || got == "mods/sounds/hit3.ogg") << got;
  }
  auto click = Paths::sound("click");
  ASSERT_TRUE(click);
  EXPECT_EQ(Paths::sound("click"), click);
  EXPECT_EQ(Paths::currentTrackedSounds->get("assets/shared/sounds/click.ogg"), click);

  ASSERT_TRUE(Paths::inst("Tune"));
  ASSERT_TRUE(Paths::voices("Tune", "Player"));
  EXPECT_FALSE(Paths::voices("Tune"));
  // Eight random draws and two clicks fill places 0 to 9, so the song asks start at 10. The
  // missing Voices.ogg is noted as well, which makes three keys.
  const std::vector<std::string> keys = texts(Paths::localTrackedAssets->slice(10));
  EXPECT_EQ(keys, (std::vector<std::string>{"assets/songs/tune/Inst.ogg", "assets/songs/tune/Voices-Player.ogg",
                                            "assets/songs/tune/Voices.ogg"}));
  // The asset system keeps the sound under its full id with the "songs:" prefix, while the keys
  // above leave the prefix out.
  EXPECT_TRUE(prism::Assets::cache->getSound("songs:assets/songs/tune/Inst.ogg"));

  // A library becomes a folder in the mod folder, before the sound's own folder.
  modSound("mods/lib/sounds/tap.ogg");
  modSound("mods/lib/bare.ogg");
  ASSERT_TRUE(Paths::returnSound("sounds", "tap", "lib"));
  // With a null folder the part between the slashes is empty, which gives "mods/lib//bare.ogg".
  // The file system reads that as a single slash, but as a key it differs from
  // "mods/lib/bare.ogg".
  ASSERT_TRUE(Paths::returnSound(nullptr, "bare", "lib"));
  EXPECT_EQ(texts(Paths::localTrackedAssets->slice(13)),
            (std::vector<std::string>{"mods/lib/sounds/tap.ogg", "mods/lib//bare.ogg"}));
}

TEST_F(PathsCacheTest, AMissingSoundIsNullTrackedButNotStored) {
  EXPECT_FALSE(Paths::sound("none"));
  // The ask is noted under the path where the sound would have been, although nothing was loaded.
  EXPECT_EQ(texts(Paths::localTrackedAssets), (std::vector<std::string>{"assets/shared/sounds/none.ogg"}));
  EXPECT_EQ(Paths::currentTrackedSounds->size(), 0);
}

TEST_F(PathsCacheTest, AModPictureThatIsNoRegularFileCountsAsMissingWithOneLine) {
  rt::FileSystem::createDirectory("mods/images");
  ASSERT_EQ(::mkfifo("mods/images/pic.png", 0644), 0);
  rt::TraceCapture trace;
  auto graphic = Paths::image("pic");
  ASSERT_TRUE(graphic);
  // The search goes on past the pipe to the shared picture, and the result is tracked under that
  // picture's path.
  EXPECT_EQ(Paths::currentTrackedAssets->get("assets/shared/images/pic.png"), graphic);
  ASSERT_EQ(trace.lines().size(), 1u);
  EXPECT_NE(trace.lines()[0].find("mods/images/pic.png is not a regular file; it counts as missing"), std::string::npos);
}

TEST_F(PathsCacheTest, AModSoundThatCannotBeReadIsSilentWithOneLineAndRecordsNothing) {
  // A valid sound is written first so that its first third can serve as a file that begins
  // properly and then breaks off.
  const std::string whole = folder.path().string() + "/whole.ogg";
  vxtest::writeOgg(whole, vxtest::sineSamples(220, 30));
  const std::string bytes = rt::FileSystem::readText("whole.ogg").bytes();
  struct Case { const char* what; std::string bytes; };
  const Case cases[] = {{"empty", ""}, {"text", "not a sound"}, {"cut short", bytes.substr(0, bytes.size() / 3)}};
  for (const Case& c : cases) {
    // Each row overwrites the same two files. No state has to be reset between rows, because a
    // failed read records nothing.
    gametest::writeText("mods/sounds/bad.ogg", c.bytes);
    gametest::writeText("mods/songs/tune/Voices.ogg", c.bytes);
    rt::TraceCapture trace;
    // The order of these two calls fixes the order of the captured lines, which are checked by
    // position.
    EXPECT_FALSE(Paths::sound("bad")) << c.what;
    EXPECT_FALSE(Paths::voices("Tune")) << c.what;
    ASSERT_EQ(trace.lines().size(), 2u) << c.what;
    EXPECT_NE(trace.lines()[0].find("Error loading sound from file: mods/sounds/bad.ogg; it plays as none"),
              std::string::npos)
        << trace.lines()[0];
    // A song's sound path has the library's "/" and then its own.
    EXPECT_NE(trace.lines()[1].find("Error loading sound from file: mods/songs//tune/Voices.ogg; it plays as none"),
              std::string::npos)
        << trace.lines()[1];
    EXPECT_EQ(Paths::currentTrackedSounds->size(), 0) << c.what;
    // A sound that exists but cannot be read is not even noted as asked for, unlike one that is
    // missing.
    EXPECT_EQ(Paths::localTrackedAssets->length(), 0) << c.what;
  }
  // Asked to read it, the instrumental that cannot be read raises instead.
  gametest::writeText("mods/songs/tune/Inst.ogg", "not a sound");
  EXPECT_EQ(vxtest::thrownText([] { Paths::readInst("Tune"); }), "Error loading sound from file: mods/songs//tune/Inst.ogg");
  // The songs library has a good Inst.ogg, yet the result is null: a broken mod file still wins
  // over the shipped one and there is no fallback.
  EXPECT_FALSE(Paths::inst("Tune"));
}

TEST_F(PathsCacheTest, ClearStoredMemoryDropsWhatPathsDoesNotTrackAndUnusedSounds) {
  auto tracked = Paths::image("pic");
  // Made directly in the engine's cache and not through Paths, so it is not in the tracked map and
  // the clear destroys it.
  auto untracked = vexel::VxG::bitmap->create(4, 4, -1, false, "generated");
  ASSERT_TRUE(Paths::music("menuLoop"));
  ASSERT_TRUE(Paths::sound("click"));
  ASSERT_TRUE(Paths::inst("tune"));
  Paths::clearStoredMemory();
  // The clear empties the list of asks, so from here on nothing counts as asked for until it is
  // requested again.
  EXPECT_EQ(Paths::localTrackedAssets->length(), 0);
  EXPECT_EQ(vexel::VxG::bitmap->get("assets/shared/images/pic.png"), tracked);
  EXPECT_FALSE(vexel::VxG::bitmap->get("generated"));
  EXPECT_TRUE(untracked->get_isDestroyed());
  // Everything was asked for since the last clear: every sound stays.
  EXPECT_EQ(Paths::currentTrackedSounds->size(), 3);
  // The asset system drops its copy of the song although Paths still holds the sound.
  EXPECT_FALSE(prism::Assets::cache->getSound("songs:assets/songs/tune/Inst.ogg"));

  Paths::clearStoredMemory();  // nothing asked for this time: only the excluded menu music stays
  // None of the three sounds was asked for since the first clear, so the click and the song go,
  // and the menu music stays through the exclusion list.
  EXPECT_EQ(Paths::currentTrackedSounds->keys(), (std::vector<rt::String>{"assets/shared/music/menuLoop.ogg"}));
  EXPECT_EQ(vexel::VxG::bitmap->get("assets/shared/images/pic.png"), tracked);  // tracked graphics stay, used or not
}

TEST_F(PathsCacheTest, ClearUnusedMemoryDestroysTrackedGraphicsNotAskedForSinceTheLastClear) {
  gametest::writePicture("mods/images/kept.png");
  gametest::writePicture("mods/images/excluded.png");
  // Asked for before the clear and not after, so by the time of the second clearing call it counts
  // as unused.
  auto dropped = Paths::image("pic");
  auto excluded = Paths::image("excluded");
  Paths::excludeAsset("mods/images/excluded.png");
  Paths::excludeAsset("mods/images/excluded.png");
  // Excluding the same key twice adds it once. The other entry was there from the start.
  EXPECT_EQ(Paths::dumpExclusions->length(), 2);
  Paths::clearStoredMemory();
  // The clear above emptied the list of asks, so this picture is the only one in use. The excluded
  // one has to survive by its exclusion alone.
  auto kept = Paths::image("kept");
  // A null entry must not stop the walk over the map or be followed as a graphic.
  Paths::currentTrackedAssets->set("emptied by a script", nullptr);
  Paths::clearUnusedMemory();
  EXPECT_TRUE(Paths::currentTrackedAssets->exists("emptied by a script"));  // skipped, not touched
  EXPECT_TRUE(dropped->get_isDestroyed());
  // Destroying a graphic also takes its key out of both the tracked map and the engine's cache, so
  // no later ask can be handed the dead object.
  EXPECT_FALSE(Paths::currentTrackedAssets->exists("assets/shared/images/pic.png"));
  EXPECT_FALSE(vexel::VxG::bitmap->get("assets/shared/images/pic.png"));
  EXPECT_FALSE(excluded->get_isDestroyed());
  EXPECT_FALSE(kept->get_isDestroyed());
  EXPECT_EQ(vexel::VxG::bitmap->get("mods/images/kept.png"), kept);
}

TEST(PathsByName, FieldsAndOperationsAreReachable) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("backend.Paths");
  // Compares addresses: the lookup by name must give the one class record, not an equal copy.
  // ASSERT also stops the test before a null record is used below.
  ASSERT_EQ(cls, &Paths::staticClass());
  for (const char* name : {"currentLevel", "dumpExclusions", "localTrackedAssets", "currentTrackedAssets",
                           "currentTrackedSounds", "image", "returnSound", "clearUnusedMemory", "formatToSongPath"})
    EXPECT_TRUE(cls->findStatic(name)) << name;
  // The constants are deliberately checked as absent: a lookup by name does not find them.
  for (const char* name : {"SOUND_EXT", "VIDEO_EXT"}) EXPECT_FALSE(cls->findStatic(name)) << name;
  // The function is fetched as a value and called through the runtime, so the argument and the
  // result pass as dynamic values.
  auto format = rt::Reflect::getStatic(*cls, "formatToSongPath");
  EXPECT_EQ(rt::callWith(*format, "A B"), rt::Value("a-b"));
}
