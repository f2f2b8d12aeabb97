/*
 * Drives the preloader by hand and by real stage frames, and checks when its hooks run and what
 * the stock screen draws. A probe subclass counts the calls that the base makes, while the unload
 * event is counted by a listener on the probe itself. The start time is moved back to simulate
 * elapsed time, so nothing has to sleep. The second fixture puts the stock screen on the stage
 * with a minimum time too long to reach, then calls its update and destroy directly. All of them
 * share one stage, so whatever a test adds is remembered and taken off again afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prism/Preloader.h"
#include "platform/prism/ProgressEvent.h"
#include "platform/prism/Stage.h"
#include "runtime/Date.h"
#include "runtime/Function.h"
#include "support/Headless.h"
#include "vexel/VxBoot.h"
#include "vexel/system/VxPreloader.h"

namespace {

using prism::Event;
using vexel::system::VxBasePreloader;
using vexel::system::VxPreloader;

// Records the hooks the base drives.
class Probe : public VxBasePreloader {
 public:
  std::vector<double> updates;
  // Not owned and null by default; a test that sets it must keep the vector alive for as long as
  // destroy can run.
  std::vector<std::string>* journal = nullptr;
  int creates = 0, destroys = 0, unloads = 0;
  void create() override { ++creates; }
  void update(double percent) override { updates.push_back(percent); }
  void destroy() override {
    ++destroys;
    if (journal) journal->push_back("destroy");
  }
  // The end of loading is announced as an event, not as a virtual hook, so it needs a listener.
  // The closure holds a plain pointer to the probe, which is fine because the probe carries the
  // listener itself.
  void countUnloads() {
    addEventListener("unload", rt::closure([this](rt::Args) {
      ++unloads;
      return rt::Value();
    }));
  }
};

// Milliseconds, on the same scale as _startTime, so the two can be compared and subtracted.
double nowMs() { return rt::Date::now()->getTime(); }

class PreloaderBase : public testing::Test {
 protected:
  void SetUp() override { vexel::boot(); }
  // The stage outlives the fixture, so a leftover preloader would go on receiving frames in later
  // tests. The parent check skips those that have already left the stage.
  void TearDown() override {
    for (auto& p : onStage_) {
      if (p->parent()) p->parent()->removeChild(p);
    }
  }
  // Takes the minimum time in seconds. The unload listener goes on before addChild, because
  // reaching the stage is what starts the preloader: create has already run when this returns.
  rt::Ref<Probe> staged(double minDisplayTime) {
    auto p = rt::make<Probe>(minDisplayTime);
    p->countUnloads();
    vxtest::stage().addChild(p);
    onStage_.push_back(p);
    return p;
  }
  std::vector<rt::Ref<prism::DisplayObject>> onStage_;
};

TEST_F(PreloaderBase, ConstructionAlreadyCountsLoadingAsComplete) {
  const double before = nowMs();
  auto p = rt::make<Probe>(2.0);
  const double after = nowMs();
  EXPECT_TRUE(p->_loaded);
  // Progress is a fraction from 0 to 1, so 1 means fully loaded.
  EXPECT_EQ(p->_percent, 1);
  EXPECT_FALSE(p->_destroyed);
  EXPECT_EQ(p->minDisplayTime, 2.0);
  EXPECT_GE(p->_startTime, before);  // as it was made, however long a loaded machine took
  EXPECT_LE(p->_startTime, after);
  EXPECT_EQ(p->creates, 0);  // the screen is built on reaching the stage
}

TEST_F(PreloaderBase, WithoutMinimumTheFirstFrameShowsAllAndFinishes) {
  auto p = staged(0);
  EXPECT_EQ(p->creates, 1);
  EXPECT_EQ(vxtest::stage().scaleMode, prism::StageScaleMode::NoScale);
  EXPECT_EQ(vxtest::stage().align, prism::StageAlign::TopLeft);
  EXPECT_TRUE(p->hasEventListener("enterFrame"));  // it listens on itself
  // Three frames are run, though the first one finishes: the single update, unload and destroy
  // below show that the later two no longer reach the preloader.
  vxtest::runFrames(3);
  EXPECT_FALSE(p->hasEventListener("enterFrame"));
  EXPECT_EQ(p->updates, std::vector<double>{1.0});
  EXPECT_EQ(p->unloads, 1);
  EXPECT_EQ(p->destroys, 1);
  EXPECT_TRUE(p->_destroyed);
}

TEST_F(PreloaderBase, AMinimumTimeDrivesTheShownPercentage) {
  auto p = staged(2.0);
  // The clock is the real one: what a loaded machine took between the two reads counts too.
  const double before = nowMs();
  // Pretends that 500 ms of the 2000 ms minimum have passed, which gives 500 / 2000 = 0.25. The
  // handler is called directly so that no other frame adds an update.
  p->_startTime = before - 500;
  p->onEnterFrame({});
  const double took = nowMs() - before;
  ASSERT_EQ(p->updates.size(), 1u);
  EXPECT_GE(p->updates[0], 0.25 - 0.01);
  // The upper bound grows with the measured time: with 20 ms lost between the reads it is 520 /
  // 2000 + 0.01 = 0.27.
  EXPECT_LE(p->updates[0], (500 + took) / 2000 + 0.01);
  EXPECT_EQ(p->unloads, 0);
  // The whole minimum has now passed, so the time share is 1 or slightly more.
  p->_startTime = nowMs() - 2000;
  p->onEnterFrame({});
  ASSERT_EQ(p->updates.size(), 2u);
  EXPECT_EQ(p->updates[1], 1.0);  // capped by the loading progress
  EXPECT_EQ(p->unloads, 1);
  EXPECT_EQ(p->destroys, 1);
  vxtest::runFrames(2);  // the frame listener is gone
  EXPECT_EQ(p->updates.size(), 2u);
}

TEST_F(PreloaderBase, APreloaderDroppedBeforeItFinishesLeavesTheFramesAlone) {
  {
    // With a minimum of 1000 seconds no frame can finish this one, so it is dropped while still
    // waiting.
    auto p = staged(1000);
    vxtest::stage().removeChild(p);
    // The fixture's own reference has to go too; after this the local p is the last one the test
    // holds, and it ends with the block.
    onStage_.clear();
  }
  EXPECT_NO_THROW(vxtest::runFrames(2));
}

TEST_F(PreloaderBase, ProgressNeverMovesThePercentageAndCompleteIsAlwaysPrevented) {
  auto p = staged(2.0);
  // Taken at face value, 1 of 10 would pull the percentage down to 0.1.
  p->dispatchEvent(rt::make<prism::ProgressEvent>("progress", true, true, 1, 10));
  EXPECT_EQ(p->_percent, 1);
  auto complete = rt::make<Event>("complete", true, true);
  p->dispatchEvent(complete);
  EXPECT_TRUE(complete->isDefaultPrevented());
  EXPECT_TRUE(p->_loaded);
  EXPECT_EQ(p->unloads, 0);  // the screen still waits for its minimum time
  auto again = rt::make<Event>("complete", true, true);
  p->dispatchEvent(again);  // no longer listened for
  EXPECT_FALSE(again->isDefaultPrevented());
}

// Whether the game starts inside the finish or after it depends on whether loading had
// completed by then.
TEST_F(PreloaderBase, TheApplicationStartsInsideTheUnloadWhenLoadingIsDone) {
  for (bool loadedFirst : {true, false}) {
    // Declared ahead of the probe and the wrapper, which keep a pointer and a reference to it, so
    // it is destroyed after them.
    std::vector<std::string> journal;
    auto root = rt::make<prism::Sprite>();
    vxtest::stage().addChild(root);
    onStage_.push_back(root);
    auto p = rt::make<Probe>(0.0);
    p->journal = &journal;
    auto wrapper = rt::make<prism::Preloader>(p, root);
    wrapper->onComplete.add([&] { journal.push_back("start"); });
    // Started early, the wrapper completes during the unload event, which comes before destroy.
    // Started late, it finds the preloader already finished and completes at once, after destroy.
    if (loadedFirst) wrapper->start();
    // The minimum is 0, so this one call runs the whole finish.
    p->onEnterFrame({});
    if (!loadedFirst) wrapper->start();
    EXPECT_EQ(journal, loadedFirst ? (std::vector<std::string>{"start", "destroy"})
                                   : (std::vector<std::string>{"destroy", "start"}));
    EXPECT_FALSE(p->parent());
  }
}

class DefaultScreen : public PreloaderBase {
 protected:
  rt::Ref<VxPreloader> screen() {
    auto p = rt::make<VxPreloader>();
    // Keep it on the stage without letting a frame finish it.
    p->minDisplayTime = 1000;
    vxtest::stage().addChild(p);
    onStage_.push_back(p);
    return p;
  }
  // Reads the number after the label's last space, so "Vexel 5.8.0 50%" would give 50: stoi stops
  // at the first character that is not a digit.
  static int number(const rt::Ref<VxPreloader>& p) {
    std::string text = p->_text->text.text();
    auto space = text.rfind(' ');
    return std::stoi(text.substr(space + 1));
  }
};

TEST_F(DefaultScreen, BuildsItsLayersAtHalfResolution) {
  auto p = screen();
  // Half of the 1280 by 720 stage; the buffer's scale of 2 brings it back to full size.
  EXPECT_EQ(p->_width, 640);
  EXPECT_EQ(p->_height, 360);
  ASSERT_TRUE(p->_buffer);
  EXPECT_EQ(p->_buffer->scaleX, 2);
  ASSERT_EQ(p->_buffer->numChildren(), 8);
  // The child index is the drawing order, from the background at 0 to the scan lines at 7. A layer
  // that is not a bitmap gives null.
  auto layer = [&](int i) { return rt::dynamicCast<prism::Bitmap>(p->_buffer->getChildAt(i)); };

  auto background = layer(0);
  EXPECT_EQ(static_cast<uint32_t>(background->bitmapData->getPixel32(10, 10)), 0xFF00345Eu);
  auto light = layer(1);
  EXPECT_EQ(light->width(), 360);
  EXPECT_EQ(light->height(), 360);
  // The light is a square as tall as the screen and centred: (640 - 360) / 2 = 140.
  EXPECT_EQ(light->x, 140);
  EXPECT_TRUE(light->smoothing);
  EXPECT_EQ(p->_bmpBar->y, 349);
  // The full bar is 632 wide, so starting at 4 leaves the same 4 pixels free on the right.
  EXPECT_EQ(p->_bmpBar->x, 4);
  EXPECT_EQ(p->_text->y, 338);
  EXPECT_EQ(p->_text->width, 200);
  EXPECT_EQ(p->_text->defaultTextFormat->font, "Cellular Pixel FC Small");
  EXPECT_TRUE(p->_text->embedFonts);
  for (const auto& logo : {p->_logo, p->_logoGlow}) {
    // The logo is 100 units square, so 1.8 makes it 180, centred at (640 - 180) / 2 = 230 and (360
    // - 180) / 2 = 90.
    EXPECT_DOUBLE_EQ(logo->scaleX, 1.8);
    EXPECT_DOUBLE_EQ(logo->x, 230);
    EXPECT_DOUBLE_EQ(logo->y, 90);
  }
  EXPECT_EQ(p->_logo->blendMode, prism::BlendMode::NORMAL);
  EXPECT_EQ(p->_logoGlow->blendMode, prism::BlendMode::SCREEN);
  auto corners = layer(6);
  EXPECT_EQ(corners->width(), 640);
  EXPECT_EQ(corners->height(), 360);
  EXPECT_EQ(corners->bitmapData->getPixel32(32, 32), 0);  // the clear middle of the vignette
  auto lines = layer(7);
  EXPECT_EQ(lines->blendMode, prism::BlendMode::OVERLAY);
  EXPECT_EQ(lines->alpha, 0.25);
  // Even rows are black and odd rows white; with 360 rows the last one, 359, is white.
  EXPECT_EQ(static_cast<uint32_t>(lines->bitmapData->getPixel32(5, 358)), 0xFF000000u);
  EXPECT_EQ(static_cast<uint32_t>(lines->bitmapData->getPixel32(5, 359)), 0xFFFFFFFFu);
}

TEST_F(DefaultScreen, AnOddHeightEndsWithABlackScanLine) {
  vxtest::window().resize(1280, 722);
  vxtest::runFrames(2);  // the stage takes the new size from the resize event
  ASSERT_EQ(vxtest::stage().stageHeight(), 722);
  auto p = screen();
  // The size is put back before the assertion on the height, which could end the test early. The
  // screen keeps the 722 / 2 = 361 rows it was built with, so its last row, 360, is even and
  // black.
  vxtest::window().resize(1280, 720);
  vxtest::runFrames(2);
  ASSERT_EQ(p->_height, 361);
  auto lines = rt::dynamicCast<prism::Bitmap>(p->_buffer->getChildAt(7));
  EXPECT_EQ(static_cast<uint32_t>(lines->bitmapData->getPixel32(639, 360)), 0xFF000000u);
  EXPECT_EQ(static_cast<uint32_t>(lines->bitmapData->getPixel32(639, 359)), 0xFFFFFFFFu);
}

TEST_F(DefaultScreen, PercentagesSetBarTextAndAlphas) {
  struct Case { double p; int number; double logo, glow, buffer; };
  // Each row runs on a fresh screen, after 0.6 (logo 1, glow 1/3) where it says so.
  const double kept = -1;
  // The glow rises from 0.45 on: at 0.5 it is 0.05 / 0.45. At 0.85 it has faded to half, and from
  // 0.9 the whole buffer fades, (1 - 0.95) / 0.1 = 0.5. The number is cut, not rounded: 0.29 * 100
  // falls just below 29 in floating point and shows 28.
  for (const Case& c : {Case{0, 0, 0, 0, 1}, Case{0.17, 17, 0, 0, 1}, Case{0.5, 50, 1, 0.05 / 0.45, 1},
                        Case{0.3, 30, 1, 0, 1}, Case{0.75, 75, kept, kept, 1}, Case{0.85, 85, 0, 0.5, 1},
                        Case{0.9, 90, kept, kept, 1}, Case{0.95, 95, kept, kept, 0.5}, Case{0.999, 99, kept, kept, 0.01},
                        Case{0.29, 28, 1, 0, 1}, Case{1, 100, kept, kept, 0}}) {
    auto p = screen();
    // Gives both alphas known nonzero values, so a percentage that leaves them alone can be told
    // from one that sets them to 0.
    p->update(0.6);
    p->update(c.p);
    EXPECT_NEAR(p->_bmpBar->scaleX, c.p * 632, 1e-9) << c.p;
    EXPECT_EQ(number(p), c.number) << c.p;
    EXPECT_EQ(p->_text->text.view().substr(0, 12), "Vexel 5.8.0 ") << c.p;
    EXPECT_NEAR(p->_logo->alpha, c.logo == kept ? 1 : c.logo, 1e-9) << c.p;
    EXPECT_NEAR(p->_logoGlow->alpha, c.glow == kept ? 0.15 / 0.45 : c.glow, 1e-9) << c.p;
    EXPECT_NEAR(p->_buffer->alpha, c.buffer, 1e-9) << c.p;
  }
}

TEST_F(DefaultScreen, FlickerRangesDrawRandomAlphasWithinZeroToOne) {
  auto p = screen();
  for (double at : {0.12, 0.22}) {
    for (int i = 0; i < 20; ++i) {
      p->update(at);
      // At 0.12 the glow flickers and at 0.22 the logo does, while the other one stays dark. The
      // draws are random, so only the range is checked, over 20 of them.
      double flick = at < 0.15 ? p->_logoGlow->alpha : p->_logo->alpha;
      double off = at < 0.15 ? p->_logo->alpha : p->_logoGlow->alpha;
      EXPECT_GE(flick, 0);
      EXPECT_LT(flick, 1);
      EXPECT_EQ(off, 0);
    }
  }
}

TEST_F(DefaultScreen, DestroyTakesTheBufferDownOnce) {
  auto p = screen();
  p->destroy();
  EXPECT_EQ(p->numChildren(), 0);
  EXPECT_FALSE(p->_buffer);
  EXPECT_FALSE(p->_text);
  EXPECT_FALSE(p->_logoGlow);
  // The layers are already released here, so a second call has to cope with a null buffer.
  p->destroy();
  EXPECT_EQ(p->numChildren(), 0);
}

TEST_F(DefaultScreen, ThePicturesKeepTheirOwnSizeWhateverTheArguments) {
  for (const char* name : {"vexel.system._VxPreloader.GraphicLogoLight", "vexel.system._VxPreloader.GraphicLogoCorners"}) {
    // A size of 100 by 100 is passed on purpose; the pictures must ignore it and stay 64 by 64.
    const rt::Value args[] = {rt::Value(100), rt::Value(100)};
    auto bitmap = rt::Type::createInstance(rt::Type::resolveClass(name), args).as<prism::BitmapData>();
    ASSERT_TRUE(bitmap) << name;
    EXPECT_EQ(bitmap->get_width(), 64);
    EXPECT_EQ(bitmap->get_height(), 64);
  }
  auto light = rt::Type::createInstance(rt::Type::resolveClass("vexel.system._VxPreloader.GraphicLogoLight"), {})
                   .as<prism::BitmapData>();
  EXPECT_EQ(static_cast<uint32_t>(light->getPixel32(32, 32)), 0xFF006EA1u);  // full in the middle
  EXPECT_EQ(light->getPixel32(0, 0) >> 24, 0);                                 // gone at the corner
}

}  // namespace
