#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/support/FoundationState.h"
#include "game/support/GameHarness.h"
#include "game/support/PrefsState.h"
#include "game/support/TestAssets.h"
#include "game/support/WorkingFolder.h"
#include "runtime/FileSystem.h"
#include "runtime/Trace.h"
#include "source/Cache.h"
#include "source/states/TitleState.h"
#include "support/ArchiveWriter.h"
#include "support/Headless.h"
#include "support/ProcessorTime.h"
#include "support/TestAudio.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxRect.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSave.h"

namespace {

std::vector<std::string> texts(const rt::Ref<rt::Array<rt::String>>& list) {
  std::vector<std::string> out;
  for (const rt::String& s : *list) out.push_back(s.text());
  return out;
}

// A working folder with pictures in the three folders, two song folders, the loading
// picture and the warm-up song in the libraries; a fresh graphic cache, the foundation
// and the preferences put back afterwards.
class LoadingScreen : public ::testing::Test {
 protected:
  gametest::WorkingFolder folder;
  gametest::PrefsState prefs;
  gametest::FoundationState state;
  gametest::TestLibraries libraries;
  gametest::FreshGraphics graphics;

  void SetUp() override {
    const std::string root = folder.path().string();
    gametest::writePicture("assets/shared/images/Zindle.png", gametest::kSwatchPng);
    const auto tone = vxtest::sineSamples(440, 50);
    vxtest::writeOgg(root + "/assets/songs/kessolin/Inst.ogg", tone);
    vxtest::writeOgg(root + "/assets/songs/kessolin/Voices.ogg", tone);
    rt::FileSystem::createDirectory("assets/songs/other");
    libraries.add("default", root, {{"assets/shared/images/Zindle.png", "assets/shared/images/Zindle.png", "IMAGE"}});
    libraries.add("songs", root,
                  {{"assets/songs/kessolin/Inst.ogg", "assets/songs/kessolin/Inst.ogg", "MUSIC"},
                   {"assets/songs/kessolin/Voices.ogg", "assets/songs/kessolin/Voices.ogg", "MUSIC"}});
  }
  void TearDown() override {
    vexel::VxG::mouse->set_visible(true);
    // The title some tests reach reads keys and plays music: the next test starts on a
    // screen that does neither.
    gametest::switchTo(rt::make<gametest::ProbeScreen>());
  }
  void pictures() {
    gametest::writePicture("mods/images/a.png", gametest::kRadioPng);
    gametest::writePicture("mods/images/custHPsys/b.png", gametest::kRadioPng);
    gametest::writePicture("assets/shared/images/characters/a.png", gametest::kCheckPng);
    gametest::writePicture("assets/shared/images/characters/c.png", gametest::kSwatchPng);
    gametest::writePicture("assets/shared/images/characters/D.PNG", gametest::kSwatchPng);
  }
  // Steps the game until the loading screen has asked for the title screen, for at most ten
  // seconds of the process's processor time: the worker is a real thread, which a busy
  // machine holds back for as many steps as it likes, but not for that much of its work.
  static bool untilTheSwitchIsRequested() {
    const auto until = vxtest::ProcessTime::now() + std::chrono::seconds(10);
    while (vxtest::ProcessTime::now() < until) {
      if (!vexel::VxG::game->_nextState.isNull()) return true;
      gametest::step(16);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !vexel::VxG::game->_nextState.isNull();
  }
};

}  // namespace

TEST_F(LoadingScreen, ShowsItsPictureAndLabelWarmsTheSoundDecodesEveryPassThenGoesToTheTitle) {
  pictures();
  gale::Window::setDisplayRefreshRateForTesting(75);
  rt::TraceCapture traces;
  auto loading = rt::make<Cache>();
  gametest::switchTo(loading);
  EXPECT_FALSE(vexel::VxG::mouse->visible);
  EXPECT_EQ(vexel::VxG::worldBounds->width, 0);
  EXPECT_EQ(texts(loading->images), (std::vector<std::string>{"a.png", "b.png", "a.png", "c.png"}));
  EXPECT_EQ(texts(loading->music), (std::vector<std::string>{"kessolin", "other"}));
  // The picture, the label and the UI state's root layout container, added last.
  ASSERT_EQ(loading->members->length(), 3);
  EXPECT_EQ(loading->members->get(2), rt::Ref<vexel::VxBasic>(loading->_ui));
  auto picture = rt::dynamicCast<vexel::VxSprite>(loading->members->get(0));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->frameWidth, 16);
  EXPECT_DOUBLE_EQ(picture->x, (vexel::VxG::width - 16) / 2.0);
  EXPECT_DOUBLE_EQ(picture->y, (vexel::VxG::height - 16) / 2.0);
  EXPECT_EQ(loading->members->get(1), rt::Ref<vexel::VxBasic>(loading->shitz));
  EXPECT_EQ(loading->shitz->x, 12);
  EXPECT_EQ(loading->shitz->text.text(), "Loading...");
  EXPECT_EQ(loading->shitz->scrollFactor->x, 0);
  EXPECT_EQ(loading->shitz->y, 12);
  EXPECT_EQ(loading->shitz->get_font().text(), "Solvanne Mono");
  EXPECT_EQ(loading->shitz->get_size(), 32);
  EXPECT_EQ(loading->shitz->get_alignment().text(), "left");
  EXPECT_EQ(loading->shitz->borderStyle, vexel::text::VxTextBorderStyle::OUTLINE);
  EXPECT_EQ(static_cast<uint32_t>(loading->shitz->borderColor), 0xFF000000u);

  ASSERT_TRUE(untilTheSwitchIsRequested());
  EXPECT_TRUE(rt::dynamicCast<Cache>(vexel::VxG::get_state()));
  // Two warm-up sounds, playing nearly silently.
  int warm = 0;
  for (const auto& member : *vexel::VxG::sound->list->members) {
    auto sound = rt::dynamicCast<vexel::sound::VxSound>(member);
    if (sound && sound->exists && sound->get_playing()) {
      EXPECT_DOUBLE_EQ(sound->get_volume(), 0.00001);
      ++warm;
    }
  }
  EXPECT_EQ(warm, 2);
  // Every pass over every name: only the last folder's pictures stay under their names.
  ASSERT_TRUE(Cache::bitmapData);
  EXPECT_EQ(Cache::bitmapData->keys(), (std::vector<rt::String>{"a", "b", "c"}));
  EXPECT_EQ(Cache::bitmapData->get("a")->width, 16);
  EXPECT_EQ(Cache::bitmapData->get("c")->width, 16);
  EXPECT_FALSE(Cache::bitmapData->get("b")->bitmap);
  // Held as the files' bytes until something draws or reads them.
  EXPECT_TRUE(Cache::bitmapData->get("a")->bitmap->keptEncoded());
  EXPECT_TRUE(Cache::bitmapData->get("a")->persist);
  EXPECT_FALSE(Cache::bitmapData->get("a")->destroyOnNoUse);
  EXPECT_EQ(Cache::bitmapData2->size(), 0);
  int eleven = 0;  // the mods' pictures stay in the graphic cache
  int sixteen = 0;
  for (const auto& [key, graphic] : *vexel::VxG::bitmap->_cache) {
    if (graphic && graphic->width == 11) ++eleven;
    if (graphic && graphic->width == 16) ++sixteen;
  }
  EXPECT_EQ(eleven, 3);  // "a.png" is listed twice, so the first pass decodes its file twice
  // The characters' pictures, named by every pass, are decoded by the last one only (and
  // once more for "a.png", listed twice); beside them the loading picture.
  EXPECT_EQ(sixteen, 1 + 3);
  std::vector<std::string> lines;
  for (const std::string& line : traces.lines())
    if (line.find("Cache.cpp") != std::string::npos) lines.push_back(line.substr(line.find(' ') + 1));
  EXPECT_EQ(lines.size(), 14u);  // 3 passes of 4 names, then 2 folders
  EXPECT_EQ(lines.back(), "other");

  gametest::step(16);
  EXPECT_TRUE(rt::dynamicCast<states::TitleState>(vexel::VxG::get_state()));
  EXPECT_EQ(vexel::VxG::save->get_name().text(), "jamble");
  EXPECT_EQ(backend::ClientPrefs::data->framerate, 75);  // the preferences were loaded
  EXPECT_EQ(loading->images->length(), 4);
}

TEST_F(LoadingScreen, WithNoPicturesOrSongFoldersOnlyTheSoundIsWarmedBeforeTheTitle) {
  rt::FileSystem::deleteDirectory("assets/songs/other");
  auto loading = rt::make<Cache>();
  gametest::switchTo(loading);
  EXPECT_EQ(loading->images->length(), 0);
  EXPECT_EQ(texts(loading->music), (std::vector<std::string>{"kessolin"}));
  ASSERT_TRUE(untilTheSwitchIsRequested());
  EXPECT_EQ(Cache::bitmapData->size(), 0);
  gametest::step(16);
  EXPECT_TRUE(rt::dynamicCast<states::TitleState>(vexel::VxG::get_state()));
}

TEST_F(LoadingScreen, APictureIsKeptUnderItsNameWithEveryPngTakenOut) {
  gametest::writePicture("assets/shared/images/characters/twice.png.png", gametest::kSwatchPng);
  auto loading = rt::make<Cache>();
  gametest::switchTo(loading);
  EXPECT_EQ(texts(loading->images), std::vector<std::string>{"twice.png.png"});
  ASSERT_TRUE(untilTheSwitchIsRequested());
  EXPECT_EQ(Cache::bitmapData->keys(), std::vector<rt::String>{"twice"});
  EXPECT_EQ(Cache::bitmapData->get("twice")->width, 16);
}

TEST_F(LoadingScreen, LeavingItStopsTheWorkerBetweenImagesAndWaitsForIt) {
  constexpr int kPictures = 30, kHeldAt = 10;
  rt::FileSystem::createDirectory("assets/shared/images/characters");
  for (int i = 0; i < kPictures; ++i)
    gametest::writePicture("assets/shared/images/characters/p" + std::to_string(i) + ".png", gametest::kSwatchPng);
  // The worker waits before its eleventh image until the screen is left, however busy
  // the machine.
  std::atomic<int> reached{0};
  Cache::beforeImageForTesting = [&](const Cache& screen) {
    if (++reached != kHeldAt + 1) return;
    while (!screen.stopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  auto loading = rt::make<Cache>();
  gametest::switchTo(loading);
  while (reached <= kHeldAt) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  gametest::step(16);  // carries out the ten images handed over
  gametest::switchTo(rt::make<gametest::ProbeScreen>());  // destroys the loading screen
  Cache::beforeImageForTesting = nullptr;
  // What was carried out is kept (the first pass's names, no file of them in its folder);
  // the rest was never read.
  EXPECT_EQ(Cache::bitmapData->size(), kHeldAt);
  EXPECT_EQ(reached, kHeldAt + 1);
  for (int i = 0; i < 20; ++i) gametest::step(16);
  EXPECT_EQ(Cache::bitmapData->size(), kHeldAt);
  EXPECT_TRUE(vexel::VxG::game->_nextState.isNull());
  EXPECT_TRUE(rt::dynamicCast<gametest::ProbeScreen>(vexel::VxG::get_state()));
}

TEST_F(LoadingScreen, AWarmUpSoundThatCannotBeReadIsSkippedWithOneLineAndTheTitleFollows) {
  gametest::writeText("mods/songs/kessolin/Voices.ogg", "not a sound");
  gametest::writeText("mods/songs/kessolin/Inst.ogg", "");
  rt::TraceCapture traces;
  std::set<const void*> before;
  for (const auto& member : *vexel::VxG::sound->list->members) before.insert(member.get());
  gametest::switchTo(rt::make<Cache>());
  ASSERT_TRUE(untilTheSwitchIsRequested());
  // Both warm-up sounds still join the list, empty and silent.
  int empty = 0;
  for (const auto& member : *vexel::VxG::sound->list->members) {
    auto sound = rt::dynamicCast<vexel::sound::VxSound>(member);
    if (sound && !before.count(member.get())) {
      ++empty;
      EXPECT_FALSE(sound->get_playing());
      EXPECT_DOUBLE_EQ(sound->get_volume(), 0.00001);
    }
  }
  EXPECT_EQ(empty, 2);
  gametest::step(16);
  EXPECT_TRUE(rt::dynamicCast<states::TitleState>(vexel::VxG::get_state()));
  std::vector<std::string> lines;
  for (const auto& line : traces.lines())
    if (line.find("it plays as none") != std::string::npos) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Error loading sound from file: mods/songs//kessolin/Voices.ogg"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("Error loading sound from file: mods/songs//kessolin/Inst.ogg"), std::string::npos) << lines[1];
}
