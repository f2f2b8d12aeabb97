// Mod scripts taking memory call after call, and objects a script draws at a scale of next
// to nothing. A script that keeps what its calls make (in its own variables or in the
// game's hands, strings or pictures it loads) is stopped at its memory limit (a setting,
// lowered here) with its line, and the song plays on; the memory it held goes back once
// nothing holds it. A backdrop of a 10 px picture at a scale of 0.001 lays the draw
// bound's copies a frame, says so once, and the song plays on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/support/ScriptMisuseTest.h"
#include "platform/scriptkit/ScriptKit.h"
#include "runtime/HeapTally.h"
#include "source/veradid/JambleLua.h"
#include "support/ArchiveWriter.h"
#include "vexel/support/LogCapture.h"
#include "vexel/support/RenderMethod.h"

namespace {

using gametest::MisuseTest;

constexpr double kLimitMB = 32;

// A PNG of one colour, width x height, at the path.
std::vector<uint8_t> solidPng(int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0xFF);
  return vxtest::pngImage(width, height, rgba);
}

class ScriptMemory : public MisuseTest {
 protected:
  void SetUp() override {
    MisuseTest::SetUp();
    savedHScript_ = scriptkit::ScriptKit::memoryLimit;
    savedLua_ = veradid::JambleLua::memoryLimit;
    scriptkit::ScriptKit::memoryLimit = veradid::JambleLua::memoryLimit = kLimitMB * 1024 * 1024;
  }
  void TearDown() override {
    scriptkit::ScriptKit::memoryLimit = savedHScript_;
    veradid::JambleLua::memoryLimit = savedLua_;
    MisuseTest::TearDown();
  }

 private:
  double savedHScript_ = 0, savedLua_ = 0;
};

}  // namespace

// Each script keeps a few megabytes a frame, one call after another; none comes near the
// limit in one call. Within a dozen frames it is stopped with one line, the heap having
// grown by no more than the limit and a little, and the song plays on; what the script
// itself held is let go.
TEST_F(ScriptMemory, AScriptKeepingMemoryFrameAfterFrameIsStoppedWithALineAndPlayGoesOn) {
  if (!rt::heapTallyKept()) GTEST_SKIP() << "the sanitizer's allocator charges nothing to a script";
  rt::FileSystem::createDirectory("mods/images");
  rt::FileSystem::writeBytes("mods/images/big.png", solidPng(1024, 1024));  // 4 MB decoded
  struct Case {
    const char* name;
    bool lua;
    const char* script;
    bool heldByTheScript;  // let go once the script is stopped
  };
  const Case cases[] = {
      {"strings", false,
       "var kept = [];\nfunction onUpdate(elapsed) {\n  for (i in 0...4) kept.push(StringTools.lpad('', 'x', 1048576));\n}",
       true},
      {"pictures", false,
       "var kept = [];\nfunction onUpdate(elapsed) {\n  kept.push(prism.display.BitmapData.fromFile('mods/images/big.png'));\n}",
       true},
      // The game keeps them, in the scripts' variables: they stay, as much as was let in.
      {"strings the game keeps", true,
       "local n = 0\nfunction onUpdate(elapsed)\n  for i = 1, 4 do\n    n = n + 1\n    setVar('kept' .. n, "
       "string.rep('x', 1048576))\n  end\nend",
       false},
  };
  const std::string past = "ran past its memory limit of 32 MB";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startScript(c.script, c.lua);
    const int64_t before = rt::heapBytesInUse();  // the song and its stage loaded
    int64_t most = 0;
    std::vector<std::string> errors;
    int frames = 0;
    for (; frames < 40 && errors.empty(); ++frames) {
      frame();
      most = std::max(most, rt::heapBytesInUse() - before);
      errors = errorLines();
    }
    ASSERT_EQ(errors.size(), 1u) << "after " << frames << " frames";
    EXPECT_GT(frames, 2);  // stopped across calls, not in one
    EXPECT_EQ(errors[0].rfind("ERROR (onUpdate)", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(past), std::string::npos) << errors[0];
    EXPECT_LT(most, static_cast<int64_t>((kLimitMB + 24) * 1024 * 1024));
    playsOn(30);
    EXPECT_EQ(errorLines().size(), 1u);
    if (c.heldByTheScript) {
      EXPECT_LT(rt::heapBytesInUse() - before, 16 << 20);
    }
  }
}

namespace {

// The backdrop's copies are laid by the GPU's batches and by the software window's blits.
class ScriptDrawing : public vxtest::InEachRenderMethod<MisuseTest> {};

VX_DRAWN_BOTH_WAYS(ScriptDrawing);

}  // namespace

TEST_P(ScriptDrawing, ABackdropAtAScaleOfNextToNothingDrawsTheBoundAndPlayGoesOn) {
  rt::FileSystem::createDirectory("mods/images");
  rt::FileSystem::writeBytes("mods/images/tile.png", solidPng(10, 10));
  const char* const scripts[2] = {
      "var b = new vexel.addons.display.VxBackdrop(new prism.display.BitmapData(10, 10, true, -1));\n"
      "  b.scale.set(0.001, 0.001);\n  game.add(b);",
      "makeLuaSprite('tile', 'tile')\n  createInstance('bd', 'vexel.addons.display.VxBackdrop', {})\n"
      "  callMethod('bd.loadGraphic', {instanceArg('tile.graphic')})\n  setProperty('bd.scale.x', 0.001)\n"
      "  setProperty('bd.scale.y', 0.001)\n  addInstance('bd')",
  };
  for (bool lua : {false, true}) {
    SCOPED_TRACE(lua ? "lua" : "hscript");
    vxtest::LogCapture log;
    EXPECT_TRUE(start(scripts[lua], lua).empty());
    playsOn(2);
    const int64_t before = rt::heapBytesInUse();  // its first draws made what they make
    playsOn(10);
    int cuts = 0;
    for (const std::string& line : log.texts) cuts += line.find("VxBackdrop tiles: laid ") != std::string::npos;
    EXPECT_EQ(cuts, 1);
    if (rt::heapTallyKept()) {
      EXPECT_LT(rt::heapBytesInUse() - before, 64 << 20);
    }
  }
}
