#pragma once
// Tile-map tests: the engine booted, and the game's default library (with the generated
// tile stand-ins) loaded while a test wants it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gale/Assets.h"
#include "platform/gale/System.h"
#include "platform/prism/Assets.h"
#include "support/TestTilemap.h"
#include "vexel/support/EngineHarness.h"

namespace vxtest {

class TilemapTest : public testing::Test {
 protected:
  void SetUp() override { vxtest::game(); }
  void TearDown() override {
    if (libraryLoaded_) {
      gale::Assets::unloadLibrary("default");
      prism::Assets::cache->clear();
    }
  }
  void loadDefaultLibrary() {
    gale::Assets::libraryPaths->set("default", gale::System::applicationDirectory() + "manifest/default.json");
    ASSERT_TRUE(gale::Assets::loadLibrary("default"));
    libraryLoaded_ = true;
  }
  static std::vector<int32_t> data(const vexel::tile::VxBaseTilemap& map) { return map._data->items(); }
  static rt::Ref<rt::Array<int32_t>> ints(std::vector<int32_t> values) {
    return rt::make<rt::Array<int32_t>>(std::move(values));
  }

 private:
  bool libraryLoaded_ = false;
};

}  // namespace vxtest
