#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ManifestResources.h"
#include "platform/gale/Assets.h"
#include "platform/gale/System.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/Stage.h"
#include "runtime/FileSystem.h"
#include "runtime/Function.h"
#include "runtime/StringTools.h"
#include "source/Cache.h"
#include "source/Main.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/DiscordRpc.h"
#include "source/backend/Paths.h"
#include "source/states/TitleState.h"
#include "support/Headless.h"
#include "support/ProcessorTime.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSave.h"
#include "vexel/util/VxSignal.h"

namespace {

// The picture the generator paints for the loading screen: 320 x 180, this colour
// inside a white frame.
constexpr uint32_t kPictureFill = 0x3078D6;

bool nearWhite(const vxtest::Rgba& c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// Frames run until done, for at most that much of the process's processor time: what they
// wait for is the loading worker, a real thread that a busy machine can hold back for many
// frames and seconds, but whose work, and the frames' meanwhile, that time counts alike.
template <class F>
bool framesUntil(F done, std::chrono::milliseconds limit) {
  const auto deadline = vxtest::ProcessTime::now() + limit;
  while (!done()) {
    if (vxtest::ProcessTime::now() > deadline) return false;
    vxtest::runFrames(1);
    std::this_thread::yield();
  }
  return true;
}

}  // namespace

// The program as it starts: the libraries its manifests describe, the working folder
// beside the executable, the game set up on the stage. The loading screen's worker is
// held at the asset caches' lock until the screen has been looked at.
TEST(HeadlessRun, StartsOnTheLoadingScreenAndReachesTheTitleWithThePreferencesLoaded) {
  vxtest::app();
  const std::string runtimeDir = vxtest::storageRoot() + "/runtime";
  std::filesystem::create_directories(runtimeDir);
  backend::discord::setSocketFolderForTesting(runtimeDir);  // no chat client listens there
  gale::Window::setDisplayRefreshRateForTesting(120);
  rt::FileSystem::setWorkingDirectory(gale::System::applicationDirectory());
  ManifestResources::init(nullptr);
  for (const char* library : {"songs", "week_assets", "default"}) ASSERT_TRUE(gale::Assets::loadLibrary(library));
  vexel::boot();

  std::unique_lock<std::recursive_mutex> held(backend::Paths::cacheLock());
  Main::main();
  auto loading = rt::dynamicCast<Cache>(vexel::VxG::get_state());
  ASSERT_TRUE(loading);
  // Every picture of the characters' folder, the gameplay sheets among them.
  std::vector<rt::String> pictures;
  for (const rt::String& name :
       rt::FileSystem::readDirectory(rt::FileSystem::absolutePath("assets/shared/images/characters")))
    if (name.view().ends_with(".png")) pictures.push_back(rt::replace(name, ".png", ""));
  std::vector<rt::String> listed;
  for (const rt::String& name : *loading->images) listed.push_back(rt::replace(name, ".png", ""));
  EXPECT_EQ(std::multiset<rt::String>(listed.begin(), listed.end()),
            std::multiset<rt::String>(pictures.begin(), pictures.end()));
  EXPECT_GE(listed.size(), 2u);
  EXPECT_TRUE(loading->music->contains(rt::String("kessolin")));

  // Every step, what the sound list holds: the warm-up sounds are there between the
  // hand-over and the switch.
  int warmSounds = 0;
  rt::Value listener = rt::closure([&](rt::Args) {
    int playing = 0;
    for (const auto& member : *vexel::VxG::sound->list->members) {
      auto sound = rt::dynamicCast<vexel::sound::VxSound>(member);
      if (sound && sound->exists && sound->get_playing() && sound->get_volume() == 0.00001) ++playing;
    }
    warmSounds = std::max(warmSounds, playing);
    return rt::Value();
  });
  vexel::VxG::signals->postUpdate->add(listener);

  // The fade uncovers the screen in under a second.
  vxtest::runFrames(60);
  ASSERT_TRUE(rt::dynamicCast<Cache>(vexel::VxG::get_state()));
  vxtest::stage().render();
  EXPECT_EQ(vxtest::readPixel(640, 360), vxtest::rgb(kPictureFill));
  EXPECT_EQ(vxtest::readPixel(481, 271), vxtest::rgb(kPictureFill));
  EXPECT_TRUE(nearWhite(vxtest::readPixel(480, 270)));  // the picture's corner, centred
  EXPECT_EQ(vxtest::readPixel(478, 268), vxtest::rgb(0x000000));
  EXPECT_TRUE(nearWhite(vxtest::readPixel(799, 449)));
  bool label = false;  // "Loading..." in white from (12, 12)
  for (int y = 12; y < 60 && !label; ++y)
    for (int x = 12; x < 60 && !label; ++x) label = nearWhite(vxtest::readPixel(x, y));
  EXPECT_TRUE(label);
  for (int y = 0; y < 10; ++y) EXPECT_FALSE(nearWhite(vxtest::readPixel(30, y))) << y;

  held.unlock();
  ASSERT_TRUE(framesUntil([] { return rt::dynamicCast<states::TitleState>(vexel::VxG::get_state()) != nullptr; },
                          std::chrono::seconds(30)));
  vexel::VxG::signals->postUpdate->remove(listener);
  EXPECT_EQ(warmSounds, 2);
  EXPECT_EQ(Cache::bitmapData->keys(), listed);
  for (const auto& [key, graphic] : *Cache::bitmapData) {
    auto decoded = prism::BitmapData::fromFile("assets/shared/images/characters/" + key + ".png");
    ASSERT_TRUE(decoded) << key.text();
    EXPECT_EQ(graphic->width, decoded->get_width()) << key.text();
    EXPECT_TRUE(graphic->persist);
  }
  EXPECT_EQ(Cache::bitmapData->get("keeper")->width, 48);
  // The title screen bound the save and loaded the preferences: a first run takes the
  // display's rate.
  EXPECT_EQ(vexel::VxG::save->get_name().text(), "jamble");
  EXPECT_EQ(backend::ClientPrefs::data->framerate, 120);
  EXPECT_EQ(vexel::VxG::updateFramerate, 120);
  EXPECT_EQ(vexel::VxG::drawFramerate, 120);
}
