#pragma once
// Widget toolkit tests run inside the engine's game object; the toolkit's font-name map
// is put back and the graphic cache emptied on the way out.
#include <gtest/gtest.h>

#include "vexel/VxG.h"
#include "vexel/addons/ui/FontFixer.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace vxtest {

class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    game();
    resetLoop();
    savedFonts_ = vexel::addons::ui::FontFixer::name2File;
    vexel::addons::ui::FontFixer::name2File = nullptr;
  }
  void TearDown() override {
    vexel::addons::ui::FontFixer::name2File = savedFonts_;
    resetLoop();
    vexel::VxG::bitmap->reset();
  }

 private:
  rt::Ref<rt::StringMap<rt::String>> savedFonts_;
};

}  // namespace vxtest
