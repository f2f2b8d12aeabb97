#pragma once
// The base of the gameplay object tests: a fresh working folder and song-model state,
// start-up done, a fresh graphic cache, and the game's own default library with the
// generated stand-ins (note and receptor sheets, splashes, characters, icons, bars).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/GameHarness.h"
#include "game/support/SongModelState.h"
#include "game/support/TestAssets.h"
#include "game/support/WorkingFolder.h"
#include "platform/prism/FileReference.h"
#include "source/backend/ClientPrefs.h"
#include "support/ArchiveWriter.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace gametest {

class GameplayTest : public ::testing::Test {
 protected:
  WorkingFolder folder;
  SongModelState state;
  TestLibraries libraries;

  void SetUp() override {
    startUp();
    // A frame the event loop has due (an earlier test moved or set back the kit's clock)
    // is played now, before the test: its own event polls then play none between its steps.
    vxtest::app().poll();
    kitClockAtStart_ = vxtest::clock().now();
    engineCache_ = vexel::VxG::bitmap;
    vexel::VxG::bitmap = rt::make<vexel::system::frontEnds::BitmapFrontEnd>();
    libraries.addShipped("default");
    backend::ClientPrefs::data->downScroll = false;
    // Music a play state or menu started in an earlier test would answer for this one.
    vexel::VxG::sound->destroy(true);
  }
  void TearDown() override {
    vexel::VxG::sound->destroy(true);
    vexel::VxG::bitmap = engineCache_;
    // A screen's focused text field leaves the volume keys off; a test's dialog answers
    // would answer the next test's dialogs.
    backend::ClientPrefs::toggleVolumeKeys(true);
    prism::FileReference::setProviderForTesting(nullptr);
    // Frames a test played were not the event loop's: the next test's loop starts afresh.
    vxtest::clock().set(kitClockAtStart_);
  }

  // A PNG of one colour in the working folder (a mod's images are files).
  static void writeSolidPng(const std::string& path, int width, int height, uint32_t argb = 0xFFFF0000) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) {
      rgba.push_back(static_cast<uint8_t>(argb >> 16));
      rgba.push_back(static_cast<uint8_t>(argb >> 8));
      rgba.push_back(static_cast<uint8_t>(argb));
      rgba.push_back(static_cast<uint8_t>(argb >> 24));
    }
    const rt::String dir = rt::Path::directory(path);
    if (!dir.empty()) rt::FileSystem::createDirectory(dir);
    rt::FileSystem::writeBytes(path, vxtest::pngImage(width, height, rgba));
  }

 private:
  rt::Ref<vexel::system::frontEnds::BitmapFrontEnd> engineCache_;
  double kitClockAtStart_ = 0;
};

}  // namespace gametest
