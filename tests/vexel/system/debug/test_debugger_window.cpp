// The debugger's floating panel: its look, sizes and bounds, dragging and resizing with
// the pointer, the remembered visibility, closing; and the watch windows built on it.
#include <gtest/gtest.h>

#include "DebuggerFixture.h"
#include "runtime/Function.h"
#include "vexel/system/debug/watch/Watch.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

namespace {

using vexel::VxG;
using vexel::system::debug::Window;

class DebuggerWindow : public vxtest::DebuggerTest {
 protected:
  rt::Ref<Window> shown(double x, double y, double w, double h, bool resizable = true, bool closable = false,
                        rt::Ref<prism::Rectangle> bounds = nullptr) {
    // The title is empty, so no text can disturb the pixels that are read back.
    auto window = rt::make<Window>("", nullptr, w, h, resizable, bounds, closable);
    window->reposition(x, y);
    container->addChild(window);
    frameOfStage();  // on the stage now: it starts listening to the pointer
    return window;
  }
  // Returns the array kept in the save, not a copy, or null when no settings have been stored. The
  // save must have its data for the field to be found.
  static rt::Ref<rt::ArrayBase> settingsOf(const rt::Ref<vexel::util::VxSave>& save) {
    return rt::Reflect::field(save->data, "windowSettings").as<rt::ArrayBase>();
  }
};

TEST_F(DebuggerWindow, HeaderBodyAndShadowOverWhatLiesBelow) {
  // A white background makes the dark shadow and the window's edges stand out in the pixels read
  // below.
  VxG::cameras->set_bgColor(static_cast<int32_t>(0xFFFFFFFFu));
  // Covers 10 to 110 across and 10 to 60 down. The header takes the top 15 rows, up to 25, and the
  // shadow adds rows 60 and 61 under the body.
  shown(10, 10, 100, 50, false);
  show();
  vxtest::expectNear(vxtest::readPixel(100, 15), vxtest::rgb(0x444444), 1, "header");
  vxtest::expectNear(vxtest::readPixel(100, 40), vxtest::rgb(0x747474), 1, "body");
  vxtest::expectNear(vxtest::readPixel(100, 60), vxtest::rgb(0x000000), 1, "shadow");
  vxtest::expectNear(vxtest::readPixel(100, 61), vxtest::rgb(0x000000), 1, "shadow");
  vxtest::expectNear(vxtest::readPixel(100, 62), vxtest::rgb(0xFFFFFF), 1, "below");
  vxtest::expectNear(vxtest::readPixel(111, 40), vxtest::rgb(0xFFFFFF), 1, "right of it");
}

TEST_F(DebuggerWindow, SizesAreWholeAndKeptBetweenTheLimits) {
  struct Case { double w, h; rt::Ref<prism::Rectangle> bounds; int32_t width, height; };
  // Too small a size is raised to 50 x 30. The next case shows the sign dropped and the fraction
  // cut: -120.7 becomes 120. Without bounds there is no upper limit, as the last case shows.
  const Case cases[] = {
      {10, 10, nullptr, 50, 30},
      {-120.7, 80.9, nullptr, 120, 80},
      {100, 100, rt::make<prism::Rectangle>(0, 0, 40, 20), 40, 20},  // the maximum wins
      {5000, 5000, nullptr, 5000, 5000},
  };
  for (const Case& c : cases) {
    auto window = rt::make<Window>("w", nullptr, 100, 100, true, c.bounds);
    window->resize(c.w, c.h);
    EXPECT_EQ(window->_width, c.width) << c.w;
    EXPECT_EQ(window->_height, c.height) << c.h;
    EXPECT_EQ(window->_header->scaleX, c.width);
    // The body starts under the 15-pixel header, so a window 80 high has a body of 65.
    EXPECT_EQ(window->_background->scaleY, c.height - 15);
    EXPECT_EQ(window->_shadow->y, c.height);
    EXPECT_EQ(window->_title->width, c.width - 4);
    EXPECT_EQ(window->_handle->x, c.width);  // the empty handle sits on the corner
  }
  // With no size given the window is not laid out: the parts keep scale 1 and position 0 until a
  // resize.
  auto unlaid = rt::make<Window>("w");
  EXPECT_EQ(unlaid->_header->scaleX, 1);
  EXPECT_EQ(unlaid->_shadow->y, 0);
  // One non-zero side is enough for a layout, and the missing width is then raised to the minimum
  // of 50.
  auto heightOnly = rt::make<Window>("w", nullptr, 0, 40);
  EXPECT_EQ(heightOnly->_width, 50);
}

TEST_F(DebuggerWindow, PositionsStayInsideTheBounds) {
  auto window = rt::make<Window>("w", nullptr, 100, 50, true, rt::make<prism::Rectangle>(0, 0, 300, 200));
  // The limit applies to the window's far edge as well: 300 - 100 allows x up to 200, while -10 is
  // lifted to 0.
  window->reposition(250, -10);
  EXPECT_EQ(window->x, 200);
  EXPECT_EQ(window->y, 0);
  auto wide = rt::make<Window>("w", nullptr, 400, 50);
  wide->updateBounds(rt::make<prism::Rectangle>(0, 0, 300, 200));
  // New bounds lower the maximum size but leave the window 400 wide. Its largest allowed x is then
  // 300 - 400 = -100, below the smallest allowed, 0.
  EXPECT_EQ(wide->maxSize->x, 300);
  wide->bound();
  EXPECT_EQ(wide->x, -100);  // the upper limit wins when the two cross
}

TEST_F(DebuggerWindow, TheHeaderDragsAndBringsItToTheTop) {
  auto window = shown(100, 100, 200, 100), other = shown(400, 400, 60, 40);
  moveTo(150, 105);
  EXPECT_TRUE(window->_overHeader);
  mouseDown(150, 105);
  EXPECT_TRUE(window->_dragging);
  // The other window was added later and so lay on top; the press has moved this one above it.
  EXPECT_EQ(container->getChildIndex(window), container->numChildren() - 1);
  moveTo(250, 205);
  // The window keeps its distance from the pointer: pressed 50 right and 5 below its corner, it
  // follows the pointer's move of 100 both ways.
  EXPECT_EQ(window->x, 200);
  EXPECT_EQ(window->y, 200);
  mouseUp(250, 205);
  EXPECT_FALSE(window->_dragging);
  moveTo(260, 215);
  EXPECT_EQ(window->x, 200);
  // The window now stands at (200, 200), so its header ends at 215 and y = 260 lies on the body.
  moveTo(250, 260);  // over the body: not the header
  EXPECT_FALSE(window->_overHeader);
  moveTo(900, 900);
  EXPECT_FALSE(window->_overHeader);
  EXPECT_FALSE(other->_overHeader);
}

TEST_F(DebuggerWindow, TheEmptyHandleAnswersOnlyAtTheCornerAndADragSubtractsThePressOffset) {
  auto window = shown(100, 100, 200, 100);
  // The corner is at (300, 200). The handle's bitmap is empty, so one pixel short of the corner
  // already misses it.
  moveTo(299, 199);
  EXPECT_FALSE(window->_overHandle);
  moveTo(300, 200);
  EXPECT_TRUE(window->_overHandle);
  // A press with the handle reported under the pointer, two left and three up of the corner.
  window->_overHandle = true;
  mouseDown(298, 197);
  EXPECT_TRUE(window->_resizing);
  moveTo(298, 197);
  // The pointer is 198 from the left edge and was pressed 2 short of the corner: 198 - 2 = 196. In
  // height, 97 - 3 = 94.
  EXPECT_EQ(window->_width, 196);
  EXPECT_EQ(window->_height, 94);
  mouseUp(298, 197);
  EXPECT_FALSE(window->_resizing);
}

TEST_F(DebuggerWindow, AWindowOffTheDisplayListHoversOverNothing) {
  auto window = shown(100, 100, 200, 100);
  moveTo(150, 105);
  EXPECT_TRUE(window->_overHeader);
  container->removeChild(window);
  moveTo(151, 105);
  // Hovering is worked out again on the next move, so the flag clears then even though the window
  // has left the stage.
  EXPECT_FALSE(window->_overHeader);
  EXPECT_FALSE(window->_overHandle);
  container->visible = false;  // a hidden parent: the same
  container->addChild(window);
  moveTo(150, 105);
  EXPECT_FALSE(window->_overHeader);
  container->visible = true;
}

TEST_F(DebuggerWindow, ANonClosableWindowRemembersWhetherItIsShown) {
  std::vector<rt::Ref<Window>> windows;
  for (int i = 0; i < 11; ++i) windows.push_back(rt::make<Window>("w"));
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(windows[i]->_id, i);
    // The eleventh window finds no entry for index 10 and starts hidden.
    EXPECT_EQ(windows[i]->visible, i < 10) << i;  // ten entries are made, all true
  }
  EXPECT_EQ(Window::windowAmount, 11);
  auto closable = rt::make<Window>("c", nullptr, 0, 0, true, nullptr, true);
  // A closable window takes no index and does not advance the counter. Its _id of 0 is also the
  // first window's, so hiding it must leave entry 0 alone.
  EXPECT_EQ(closable->_id, 0);
  EXPECT_EQ(Window::windowAmount, 11);
  closable->setVisible(false);
  EXPECT_EQ(settingsOf(VxG::save)->getValue(0).toBool(), true);

  container->addChild(windows[3]);
  auto button = rt::make<vexel::system::ui::VxSystemButton>(nullptr, rt::Value());
  windows[3]->toggleButton = button;
  windows[3]->setVisible(false);
  // The button's state is the reverse of the window's: toggled means hidden.
  EXPECT_TRUE(button->toggled);
  EXPECT_EQ(settingsOf(VxG::save)->getValue(3).toBool(), false);

  // The next run: the window made with that index starts hidden.
  VxG::save = saveOfNextRun();
  // The test does not flush the save itself, so the settings read back here show that setVisible
  // wrote them to the file.
  ASSERT_TRUE(settingsOf(VxG::save));
  EXPECT_EQ(settingsOf(VxG::save)->getValue(3).toBool(), false);
  // The index comes from this counter, so setting it to 3 stands for three windows already made.
  // The next one takes entry 3, which is false, and the one after it entry 4, still true.
  Window::windowAmount = 3;
  EXPECT_FALSE(rt::make<Window>("again")->visible);
  EXPECT_TRUE(rt::make<Window>("next")->visible);
}

TEST_F(DebuggerWindow, WithoutABoundSaveNothingIsReadOrWritten) {
  VxG::save = rt::make<vexel::util::VxSave>();
  auto window = rt::make<Window>("w");
  EXPECT_TRUE(window->visible);
  container->addChild(window);
  window->setVisible(false);
  EXPECT_TRUE(VxG::save->data.isNull());
  // The counter still advances, so the indexes do not depend on whether a save is bound.
  EXPECT_EQ(Window::windowAmount, 1);
}

TEST_F(DebuggerWindow, ClosingLeavesTheIconAndTheCloseButton) {
  auto window = rt::make<Window>("t", rt::make<prism::BitmapData>(6, 6, true, -1), 200, 100, true, nullptr, true);
  // Left margin, icon width and gap: the title starts at 13.
  EXPECT_EQ(window->_title->x, 5 + 6 + 2);
  EXPECT_EQ(window->_closeButton->x, 200 - 3);
  window->reposition(100, 100);
  container->addChild(window);
  frameOfStage();
  // Kept because close() clears the window's own reference, while the test still has to look at
  // the button afterwards.
  auto closeButton = window->_closeButton;
  window->close();
  EXPECT_FALSE(window->_header);
  EXPECT_FALSE(window->_title);
  EXPECT_FALSE(window->_closeButton);
  EXPECT_EQ(window->numChildren(), 2);  // the icon and the destroyed close button
  EXPECT_EQ(window->getChildAt(0), window->_icon);
  EXPECT_EQ(window->getChildAt(1), closeButton);
  EXPECT_FALSE(closeButton->upHandler.isFunction());
  moveTo(150, 105);
  EXPECT_FALSE(window->_overHeader);  // no longer told of moves
}

TEST_F(DebuggerWindow, ByNameItIsMadeWithEightArgumentsAndOnlyTheCounterIsAStaticToUse) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.system.debug.Window");
  ASSERT_TRUE(cls);
  const std::vector<rt::String> statics{"BG_COLOR", "HEADER_COLOR", "HEADER_ALPHA", "HEADER_HEIGHT", "windowAmount"};
  // The constants are still listed by name, although the loop below shows that reading and writing
  // them by name are both refused.
  EXPECT_EQ(cls->staticNames(), statics);
  for (const char* hidden : {"BG_COLOR", "HEADER_COLOR", "HEADER_ALPHA", "HEADER_HEIGHT", "initWindowsSave"}) {
    EXPECT_FALSE(rt::Reflect::getStatic(*cls, hidden)) << hidden;
    EXPECT_FALSE(rt::Reflect::setStatic(*cls, hidden, rt::Value(3))) << hidden;
  }
  EXPECT_EQ(Window::HEADER_HEIGHT, 15);
  // Set through reflection on purpose: the same counter gives the plain window below its _id of 4.
  ASSERT_TRUE(rt::Reflect::setStatic(*cls, "windowAmount", rt::Value(4)));
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "windowAmount")->toInt(), 4);

  const rt::Value args[] = {rt::Value("T"), rt::Value(rt::make<prism::BitmapData>(8, 6)), rt::Value(-120.7),
                            rt::Value(80.9), rt::Value(false), rt::Value(rt::make<prism::Rectangle>(10, 20, 300, 200)),
                            rt::Value(true), rt::Value(false)};
  auto window = rt::Type::createInstance(cls, rt::Args(args, 8)).as<Window>();
  ASSERT_TRUE(window);
  // The constructor treats sizes as resize does: sign dropped, fraction cut.
  EXPECT_EQ(window->_width, 120);
  EXPECT_EQ(window->_height, 80);
  EXPECT_EQ(window->x, 10);  // moved into its bounds
  EXPECT_EQ(window->y, 20);
  // A window that cannot be resized gets no handle at all, so code that uses the handle has to
  // check for null.
  EXPECT_FALSE(window->_handle);
  ASSERT_TRUE(window->_closeButton);
  EXPECT_EQ(window->_closeButton->x, 120 - 3);
  EXPECT_FALSE(window->_alwaysOnTop);
  EXPECT_EQ(window->_id, 0);  // closable: no entry taken
  EXPECT_EQ(Window::windowAmount, 4);
  // With a title alone the defaults apply: resizable, always on top and not closable, so this one
  // does take an index.
  const rt::Value titleOnly[] = {rt::Value("only")};
  auto plain = rt::Type::createInstance(cls, rt::Args(titleOnly, 1)).as<Window>();
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->_resizable);
  EXPECT_TRUE(plain->_alwaysOnTop);
  EXPECT_EQ(plain->_id, 4);
  EXPECT_EQ(Window::windowAmount, 5);
}

TEST_F(DebuggerWindow, WatchWindowsAreWindowsAndProfilesPrintTheirLists) {
  using namespace vexel::system::debug::watch;
  const rt::Value args[] = {rt::Value("T"), rt::Value(), rt::Value(200), rt::Value(100)};
  auto tracker = rt::Type::createInstance(rt::Type::resolveClass("vexel.system.debug.watch.Tracker"), rt::Args(args, 4))
                     .as<Tracker>();
  ASSERT_TRUE(tracker);
  EXPECT_EQ(tracker->_title->text.text(), "T");
  EXPECT_EQ(tracker->_width, 200);
  EXPECT_EQ(tracker->_height, 100);
  // SetUp put the counter back to 0, so the tracker, as the first window made, gets entry 0 and
  // causes the settings to be created.
  EXPECT_EQ(tracker->_id, 0);  // non-closable: it has its entry
  EXPECT_TRUE(settingsOf(VxG::save));
  auto profile = rt::make<TrackerProfile>(Window::staticClass().asValue());
  // A list that was not given prints as null, not as empty brackets.
  EXPECT_EQ(profile->toString().text(), "(variables: null | extensions: null)");
  auto listed = rt::make<TrackerProfile>(Window::staticClass().asValue(),
                                         rt::make<rt::Array<rt::String>>(std::vector<rt::String>{"x", "y"}));
  EXPECT_EQ(listed->toString().text(), "(variables: [x,y] | extensions: null)");
}

}  // namespace
