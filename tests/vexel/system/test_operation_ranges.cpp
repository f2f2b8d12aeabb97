// The engine's operations given values outside their ranges by name, as scripts reach
// them: each such value is refused with a line saying why and changes nothing, so the
// game goes on stepping (its time moving) and drawing in both render methods. The ends of
// each range are still taken.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/prism/BitmapData.h"
#include "runtime/Reflect.h"
#include "support/Headless.h"
#include "support/ThrownText.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxTimer.h"

namespace {

using namespace vexel;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One operation by name: a call, or a property write of its one argument, on VxG itself
// (on "") or on what the path from VxG leads to.
struct ByName {
  const char* on;
  const char* name;
  bool write;
  std::vector<rt::Value> args;
};

rt::Value runByName(const ByName& op) {
  const rt::Value facade = VxG::staticClass().asValue();
  const rt::Value target = *op.on ? rt::Reflect::getPath(facade, op.on) : facade;
  if (op.write) return rt::Reflect::setProperty(target, op.name, op.args.at(0));
  return rt::Reflect::callNamed(target, op.name, op.args);
}

std::string described(const ByName& op) {
  std::string out = std::string(*op.on ? op.on : "VxG") + "." + op.name + (op.write ? " = " : "(");
  for (size_t i = 0; i < op.args.size(); ++i) out += (i ? ", " : "") + op.args[i].toText().text();
  return out + (op.write ? "" : ")");
}

class OperationRanges : public vxtest::DrawnBothWays {
 protected:
  void SetUp() override {
    vxtest::DrawnBothWays::SetUp();
    // A green square at the game's corner, a looping animation elsewhere, and a timer that
    // ticks every step: they stop when the game stops drawing or its time stops moving.
    auto square = rt::make<VxSprite>(
        0.0, 0.0, rt::Value(rt::make<prism::BitmapData>(8, 8, true, static_cast<int32_t>(0xFF00FF00u))));
    vxtest::probe()->add(square);
    auto looping = rt::make<VxSprite>(600.0, 300.0);
    looping->loadGraphic(rt::Value(rt::make<prism::BitmapData>(8, 4, true, -1)), true, 4, 4);
    looping->animation->add("loop", rt::Array<int32_t>::of({0, 1}), 30, true);
    looping->animation->play("loop");
    vxtest::probe()->add(looping);
    timer_ = rt::make<util::VxTimer>();
    timer_->start(1.0 / 120, rt::closure([ticks = ticks_](rt::Args) {
                    ++*ticks;
                    return rt::Value();
                  }),
                  0);
  }
  void TearDown() override {
    timer_->cancel();
    vxtest::DrawnBothWays::TearDown();
  }

  // New cameras, as after a state switch, then a measure of the window as it is, as at
  // any resize, each followed by frames of one step (fixed, then of the frame's time, as
  // the game plays), each testing the state's members for overlaps: the probe state steps
  // by a positive time, the timer ticks, and the square is in the window's corner.
  void expectSteppingAndDrawing() {
    VxG::cameras->reset();
    expectFrames("on new cameras");
    VxG::game->onResize(rt::Value());
    VxG::fixedTimestep = false;
    expectFrames("measured again, in steps of the frame's time");
    VxG::fixedTimestep = true;
  }
  void expectFrames(const char* after) {
    SCOPED_TRACE(after);
    const int updates = vxtest::probe()->updates;
    const int ticks = *ticks_;
    for (int i = 0; i < 3; ++i) {
      vxtest::step(17);
      VxG::overlap();
    }
    vxtest::stage().render();
    EXPECT_EQ(vxtest::probe()->updates, updates + 3);
    EXPECT_GT(vxtest::probe()->lastElapsed, 0);
    EXPECT_LT(vxtest::probe()->lastElapsed, 1);
    EXPECT_GT(*ticks_, ticks);
    EXPECT_EQ(vxtest::readPixel(4, 4), vxtest::rgb(0x00FF00));
    EXPECT_EQ(vxtest::readPixel(12, 12), vxtest::rgb(0x000000));
  }

  // What an accepted value may have changed, back as the fixture starts.
  static void restore() {
    VxG::initialWidth = vxtest::kWindowWidth;
    VxG::initialHeight = vxtest::kWindowHeight;
    VxG::game->onResize(rt::Value());
    VxG::timeScale = VxG::animationTimeScale = 1;
    VxG::maxElapsed = 0.1;
    VxG::worldDivisions = 6;
    VxG::debugger->precision = 3;
    VxG::sound->set_volume(1);
    VxG::cameras->list->get(0)->stopFX();
    VxG::set_updateFramerate(60);
    VxG::set_drawFramerate(60);
  }

 private:
  rt::Ref<util::VxTimer> timer_;
  std::shared_ptr<int> ticks_ = std::make_shared<int>(0);
};

VX_DRAWN_BOTH_WAYS(OperationRanges);

TEST_P(OperationRanges, ValuesOutsideARangeAreRefusedAndTheGameGoesOn) {
  const rt::Value game(VxG::game);
  const struct {
    ByName op;
    const char* refusal;
  } cases[] = {
      // Sizes: the game measured for no window would show nothing until the window changed.
      // Sizes: the game measured for no window, or for one larger than any display,
      // shows nothing (or one pixel of it) until the window changes.
      {{"", "resizeGame", false, {-5, 0}},
       "Cannot resize the game to -5 x 0: a size must be from 1 x 1 to 16384 x 16384"},
      {{"", "resizeGame", false, {1280, 0}}, "Cannot resize the game to 1280 x 0: "},
      {{"", "resizeGame", false, {2147483647, 720}}, "Cannot resize the game to 2147483647 x 720: "},
      {{"", "resizeWindow", false, {0, 720}}, "Cannot resize the window to 0 x 720: "},
      {{"", "resizeWindow", false, {100000, 100000}}, "Cannot resize the window to 100000 x 100000: "},
      {{"", "init", false, {game, 0, -720}}, "Cannot start the game at 0 x 720: "},
      {{"", "width", true, {0}}, "Cannot set VxG.width to 0: a size must be from 1 to 16384"},
      {{"", "height", true, {-720}}, "Cannot set VxG.height to -720: "},
      {{"", "initialWidth", true, {kNaN}}, "Cannot set VxG.initialWidth to -2147483648: "},
      {{"", "initialHeight", true, {0}}, "Cannot set VxG.initialHeight to 0: "},
      {{"scaleMode", "onMeasure", false, {-5, 0}}, "Cannot measure the game for a window of -5 x 0: "},
      {{"scaleMode", "updateGameSize", false, {0, 0}}, "Cannot fit the game to a window of 0 x 0: "},
      {{"scaleMode", "updateDeviceSize", false, {640, -1}}, "Cannot take a window of 640 x -1: "},
      // Frame rates: none would give no steps, too many a frame of endless steps.
      {{"", "updateFramerate", true, {0}},
       "Cannot set VxG.updateFramerate to 0: a frame rate must be from 1 to 1000 a second"},
      {{"", "set_updateFramerate", false, {1000000}}, "Cannot set VxG.updateFramerate to 1000000: "},
      {{"", "drawFramerate", true, {0}}, "Cannot set VxG.drawFramerate to 0: "},
      {{"", "set_drawFramerate", false, {-5000}}, "Cannot set VxG.drawFramerate to -5000: "},
      // The time a step covers: backwards, not a number, or so long no timer or
      // animation could count it out.
      {{"", "timeScale", true, {-1}}, "Cannot set VxG.timeScale to -1: a time scale must be a number from 0 to 100"},
      {{"", "timeScale", true, {kNaN}}, "Cannot set VxG.timeScale to NaN: "},
      {{"", "timeScale", true, {1e300}}, "Cannot set VxG.timeScale to 1e+300: "},
      {{"", "animationTimeScale", true, {kInfinity}}, "Cannot set VxG.animationTimeScale to Infinity: "},
      {{"", "maxElapsed", true, {0}},
       "Cannot set VxG.maxElapsed to 0: a step's longest time must be above 0 and at most 60 seconds"},
      {{"", "maxElapsed", true, {kNaN}}, "Cannot set VxG.maxElapsed to NaN: "},
      {{"", "elapsed", true, {-1}}, "Cannot set VxG.elapsed to -1: a step's time must be from 0 to 60 seconds"},
      {{"cameras", "update", false, {kNaN}}, "Cannot update the cameras by NaN: a step's time must be from 0 to 60"},
      {{"plugins", "update", false, {1e300}}, "Cannot update the plug-ins by 1e+300: "},
      {{"sound", "update", false, {-0.5}}, "Cannot update the sounds by -0.5: "},
      // The game's own step: none stops the steps, past a second it rushes the game's
      // time, and a frame catching up on more than the slowest draws ask runs steps for it.
      {{"game", "_stepMS", true, {0}}, "Cannot set VxG.game._stepMS to 0: a fixed step must last from 1 to 1000 ms"},
      {{"game", "_stepMS", true, {1e-300}}, "Cannot set VxG.game._stepMS to 1e-300: "},
      {{"game", "_stepSeconds", true, {kNaN}},
       "Cannot set VxG.game._stepSeconds to NaN: a fixed step must last from 0.001 to 1 second"},
      {{"game", "_stepSeconds", true, {1e300}}, "Cannot set VxG.game._stepSeconds to 1e+300: "},
      {{"game", "_maxAccumulation", true, {1e300}},
       "Cannot set VxG.game._maxAccumulation to 1e+300: a frame must catch up on 0 to 2000 ms"},
      {{"game", "_maxAccumulation", true, {kNaN}}, "Cannot set VxG.game._maxAccumulation to NaN: "},
      // The quad tree: no division, or cells so small it would split them for ever.
      {{"", "worldDivisions", true, {0}},
       "Cannot set VxG.worldDivisions to 0: the world (1300 x 740) must be divided from 1 to 1020 times, into "
       "cells of a pixel or more"},
      {{"", "worldDivisions", true, {1021}}, "Cannot set VxG.worldDivisions to 1021: "},
      // Camera effects that would never end.
      {{"cameras", "fade", false, {static_cast<int32_t>(0xFF000000u), kInfinity}},
       "Cannot fade the cameras over Infinity: a duration must be a finite number of seconds"},
      {{"cameras", "flash", false, {-1, kNaN}}, "Cannot flash the cameras for NaN: "},
      {{"cameras", "shake", false, {kNaN, 1}}, "Cannot shake the cameras by NaN: an intensity must be a finite number"},
      {{"cameras", "shake", false, {0.05, kInfinity}}, "Cannot shake the cameras for Infinity: "},
      // A volume that is no number, which no clamp turns into one.
      {{"sound", "volume", true, {kNaN}}, "Cannot set the volume to NaN: a volume must be a number"},
      {{"sound", "set_volume", false, {kNaN}}, "Cannot set the volume to NaN: "},
      {{"sound", "changeVolume", false, {kNaN}}, "Cannot change the volume by NaN: "},
      // More decimals than a Float has, rounding debug texts (and graphics' keys) to NaN.
      {{"debugger", "precision", true, {400}},
       "Cannot set VxG.debugger.precision to 400: a precision must be from 0 to 15 decimals"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(described(c.op));
    const std::string thrown = vxtest::thrownText([&] { runByName(c.op); });
    EXPECT_EQ(thrown.rfind(c.refusal, 0), 0u) << thrown;
    expectSteppingAndDrawing();
    restore();
  }
}

TEST_P(OperationRanges, TheEndsOfEachRangeAreTaken) {
  const ByName cases[] = {
      {"", "resizeGame", false, {1, 1}},
      {"", "resizeGame", false, {16384, 16384}},
      {"", "width", true, {16384}},
      {"", "timeScale", true, {0}},
      {"", "timeScale", true, {100}},
      {"", "animationTimeScale", true, {100}},
      {"", "maxElapsed", true, {60}},
      {"", "elapsed", true, {0}},
      {"", "elapsed", true, {60}},
      {"", "updateFramerate", true, {-1000}},
      {"", "drawFramerate", true, {1}},
      {"", "worldDivisions", true, {1}},
      {"", "worldDivisions", true, {1020}},
      {"cameras", "update", false, {0}},
      {"cameras", "flash", false, {-1, 0}},  // ends at the next update
      {"cameras", "shake", false, {-1e300, -1}},
      {"sound", "volume", true, {kInfinity}},  // kept within 0 to 1
      {"debugger", "precision", true, {15}},
      {"debugger", "precision", true, {0}},
  };
  for (const ByName& op : cases) {
    SCOPED_TRACE(described(op));
    EXPECT_EQ(vxtest::thrownValueText([&] { runByName(op); }), "(nothing thrown)");
    restore();
  }
  // What the clamps and the engine's own rules make of them.
  runByName({"sound", "volume", true, {-kInfinity}});
  EXPECT_EQ(VxG::sound->volume, 0);
  runByName({"", "updateFramerate", true, {-120}});
  EXPECT_EQ(VxG::updateFramerate, -120);
  EXPECT_NEAR(VxG::game->_stepMS, 1000.0 / 120, 1e-9);
  restore();
}

}  // namespace
