// The plug-in list the game loop updates and draws beside the current state.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "runtime/Reflect.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/PluginFrontEnd.h"
#include "vexel/tweens/VxTween.h"

namespace vxtest::plugins {

// Counts its updates and draws; what it does during an update is up to the test.
class Counter : public vexel::VxBasic {
  RT_CLASS(Counter, vexel::VxBasic, "vxtest.plugins.Counter")
 public:
  int updates = 0;
  int draws = 0;
  std::function<void()> duringUpdate;
  void update(double) override {
    ++updates;
    if (duringUpdate) duringUpdate();
  }
  void draw() override { ++draws; }
};
RT_REGISTER(Counter)
void Counter::bind(rt::ClassBuilder<Counter>&) {}

class LoudCounter : public Counter {
  RT_CLASS(LoudCounter, Counter, "vxtest.plugins.LoudCounter")
};
RT_REGISTER(LoudCounter)
void LoudCounter::bind(rt::ClassBuilder<LoudCounter>&) {}

}  // namespace vxtest::plugins

// A class of the same simple name in another package.
namespace vxtest::other {
class Counter : public vexel::VxBasic {
  RT_CLASS(Counter, vexel::VxBasic, "vxtest.other.Counter")
};
RT_REGISTER(Counter)
void Counter::bind(rt::ClassBuilder<Counter>&) {}
}  // namespace vxtest::other

namespace {

using vexel::VxBasic;
using vexel::VxG;
using vxtest::plugins::Counter;
using vxtest::plugins::LoudCounter;

// The engine's list, put back as it was after each test.
class Plugins : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    vxtest::resetLoop();
    saved_ = VxG::plugins->list->items();
    savedOnTop_ = VxG::plugins->drawOnTop;
  }
  void TearDown() override {
    VxG::plugins->list->mutableItems() = saved_;
    VxG::plugins->drawOnTop = savedOnTop_;
  }
  static vexel::system::frontEnds::PluginFrontEnd& plugins() { return *VxG::plugins; }
  static int32_t length() { return plugins().list->length(); }

 private:
  std::vector<rt::Ref<VxBasic>> saved_;
  bool savedOnTop_ = false;
};

TEST_F(Plugins, EachListedOccurrenceIsUpdatedAndDrawnByItsFlags) {
  struct Case {
    const char* what;
    bool exists, active, visible;
    int updates, draws;
  };
  const Case cases[] = {
      {"plain", true, true, true, 2, 2},          // added twice: twice per step and frame
      {"inactive", true, false, true, 0, 2},      // drawn, not updated
      {"invisible", true, true, false, 2, 0},     // updated, not drawn
      {"not existing", false, true, true, 0, 0},  // neither
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = rt::make<Counter>();
    p->exists = c.exists;
    p->active = c.active;
    p->visible = c.visible;
    const int32_t before = length();
    EXPECT_EQ(plugins().addPlugin(p), p);
    plugins().addPlugin(p);
    EXPECT_EQ(length(), before + 2);
    vxtest::step(17);
    EXPECT_EQ(p->updates, c.updates);
    EXPECT_EQ(p->draws, c.draws);
    EXPECT_EQ(plugins().remove(p), p);  // the first occurrence only
    EXPECT_EQ(length(), before + 1);
    plugins().remove(p);
  }
  EXPECT_FALSE(plugins().addPlugin(nullptr));
  EXPECT_FALSE(plugins().list->contains(nullptr));
}

TEST_F(Plugins, UniqueTypeGoesBySimpleClassName) {
  const int32_t before = length();
  auto second = rt::make<vexel::tweens::VxTweenManager>();
  EXPECT_EQ(plugins().addIfUniqueType(second), second);
  EXPECT_EQ(length(), before);  // the engine's tween manager is listed already

  auto mine = rt::make<Counter>();
  EXPECT_EQ(plugins().addIfUniqueType(mine), mine);
  EXPECT_EQ(length(), before + 1);
  auto namesake = rt::make<vxtest::other::Counter>();
  EXPECT_EQ(plugins().addIfUniqueType(namesake), namesake);
  EXPECT_EQ(length(), before + 1);  // another package, the same simple name
  EXPECT_FALSE(plugins().list->contains(namesake));
}

TEST_F(Plugins, LookupAndRemovalByTypeTakeSubclasses) {
  auto loud = rt::make<LoudCounter>();
  auto plain = rt::make<Counter>();
  auto loud2 = rt::make<LoudCounter>();
  for (auto& p : std::vector<rt::Ref<VxBasic>>{loud, plain, loud2}) plugins().addPlugin(p);
  const int32_t before = length();

  EXPECT_EQ(plugins().get(&Counter::staticClass()), loud);  // the first of any subclass
  EXPECT_EQ(plugins().get(&LoudCounter::staticClass()), loud);
  EXPECT_FALSE(plugins().get(&vxtest::other::Counter::staticClass()));
  EXPECT_FALSE(plugins().get(nullptr));

  EXPECT_TRUE(plugins().removeType(&LoudCounter::staticClass()));
  EXPECT_EQ(length(), before - 2);
  EXPECT_TRUE(plugins().list->contains(plain));
  EXPECT_FALSE(plugins().removeAllByType(&LoudCounter::staticClass()));  // none left

  // By name the operations take class values.
  const rt::Value self(VxG::plugins), cls = Counter::staticClass().asValue();
  const rt::Value args[] = {cls};
  EXPECT_EQ(rt::Reflect::callNamed(self, "get", rt::Args(args)).as<Counter>(), plain);
  EXPECT_TRUE(rt::Reflect::callNamed(self, "removeAllByType", rt::Args(args)).toBool());
  EXPECT_EQ(length(), before - 3);
  const rt::Value absent[] = {rt::Value(plain)};
  EXPECT_EQ(rt::Reflect::callNamed(self, "remove", rt::Args(absent)).as<Counter>(), plain);  // absent: still returned
  EXPECT_EQ(length(), before - 3);
}

TEST_F(Plugins, ThePassReadsTheListAsItChanges) {
  auto late = rt::make<Counter>();
  auto adder = rt::make<Counter>();
  adder->duringUpdate = [&] {
    if (adder->updates == 1) plugins().addPlugin(late);
  };
  plugins().addPlugin(adder);
  vxtest::step(17);
  EXPECT_EQ(late->updates, 1);  // appended during the pass, updated in it

  auto leaver = rt::make<Counter>();
  auto next = rt::make<Counter>();
  leaver->duringUpdate = [&] { plugins().remove(leaver); };
  plugins().addPlugin(leaver);
  plugins().addPlugin(next);
  vxtest::step(17);
  EXPECT_EQ(next->updates, 0);  // took the leaver's place behind the walk
  vxtest::step(17);
  EXPECT_EQ(next->updates, 1);  // for that pass only
}

class PluginDrawing : public vxtest::DrawingTest {
 protected:
  void TearDown() override {
    VxG::plugins->remove(overlay_);
    VxG::plugins->drawOnTop = false;
    DrawingTest::TearDown();
  }
  rt::Ref<vexel::VxSprite> overlay_;
};

TEST_F(PluginDrawing, DrawOnTopPutsThePluginsAboveTheState) {
  overlay_ = rt::make<vexel::VxSprite>(40, 40);
  overlay_->makeGraphic(10, 10, static_cast<int32_t>(0xFFFF0000u));
  VxG::plugins->addPlugin(overlay_);
  auto below = rt::make<vexel::VxSprite>(40, 40);
  below->makeGraphic(10, 10, static_cast<int32_t>(0xFF00FF00u));
  vxtest::probe()->add(below);

  show();
  EXPECT_EQ(vxtest::readPixel(45, 45), vxtest::rgb(0x00FF00));  // the state covers the plug-in
  VxG::plugins->drawOnTop = true;
  show();
  EXPECT_EQ(vxtest::readPixel(45, 45), vxtest::rgb(0xFF0000));
}

}  // namespace
