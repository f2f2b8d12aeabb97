// Atlas sprites drawn headless and read back: limbs through nested symbol matrices,
// layer order, frames of graphic children, colour effects, flips, scroll factor, zoom,
// the on-screen test, batching, and a symbol that contains itself.
#include <gtest/gtest.h>

#include <string>

#include "platform/gale/System.h"
#include "support/Headless.h"
#include "vxanimate/frames/VxAnimateFrames.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/LogCapture.h"
#include "vexel/support/TestLibrary.h"
#include "vxanimate/VxAnimate.h"
#include "vxanimate/animate/VxKeyFrame.h"

using vxanimate::VxAnimate;
using vxtest::expectNear;
using vxtest::readPixel;
using vxtest::rgb;

namespace {

// Limbs of a 40 x 10 spritemap: red, green, blue and white squares of 10 x 10.
const char* kSpritemap =
    "{\"ATLAS\": {\"SPRITES\": ["
    "{\"SPRITE\": {\"name\": \"red\", \"x\": 0, \"y\": 0, \"w\": 10, \"h\": 10, \"rotated\": false}},"
    "{\"SPRITE\": {\"name\": \"green\", \"x\": 10, \"y\": 0, \"w\": 10, \"h\": 10, \"rotated\": false}},"
    "{\"SPRITE\": {\"name\": \"blue\", \"x\": 20, \"y\": 0, \"w\": 10, \"h\": 10, \"rotated\": false}},"
    "{\"SPRITE\": {\"name\": \"white\", \"x\": 30, \"y\": 0, \"w\": 10, \"h\": 10, \"rotated\": false}}"
    "]}, \"meta\": {\"size\": {\"w\": 40, \"h\": 10}}}";

// Lets the helpers below write JSON with single quotes. Every apostrophe is replaced, so names and
// values in a test document must not contain one.
std::string quotes(std::string text) {
  for (char& c : text)
    if (c == '\'') c = '"';
  return text;
}

// The matrix is written column by column: the scale stands at positions 0 and 5, x and y at 12 and
// 13 counted from 0. moved(40, 0, 2) therefore doubles what it holds and then shifts it 40 to the
// right.
std::string moved(double x, double y, double scale = 1) {
  return "[" + std::to_string(scale) + ",0,0,0,0," + std::to_string(scale) + ",0,0,0,0,1,0," + std::to_string(x) +
         "," + std::to_string(y) + ",0,1]";
}
// Like the other helpers it returns single-quoted text, which becomes valid JSON only once
// document() has passed it through quotes().
std::string limb(const std::string& name, double x = 0, double y = 0) {
  return "{'ASI': {'N': '" + name + "', 'M3D': " + moved(x, y) + "}}";
}
// The loop mode is fixed to LP and the first frame to 0; tests that need other values write out
// the whole SI element themselves. extra follows the matrix and must begin with a comma.
std::string instance(const std::string& symbol, const std::string& type, const std::string& m3d,
                     const std::string& extra = "") {
  return "{'SI': {'SN': '" + symbol + "', 'IN': '', 'ST': '" + type + "', 'LP': 'LP', 'FF': 0, 'TRP': {'x': 0, "
         "'y': 0}, 'M3D': " + m3d + extra + "}}";
}
// An empty frames string gives a layer without key frames, which the zero-length test relies on.
std::string layer(const std::string& name, const std::string& frames) {
  return "{'LN': '" + name + "', 'FR': [" + frames + "]}";
}
// keyFrame(10, 10, ...) covers frames 10 to 19. extra goes between the duration and the elements,
// again with its own leading comma; empty elements make a key frame that shows nothing.
std::string keyFrame(int index, int duration, const std::string& elements, const std::string& extra = "") {
  return "{'I': " + std::to_string(index) + ", 'DU': " + std::to_string(duration) + extra + ", 'E': [" + elements +
         "]}";
}
// An atlas document: the main symbol's layers and the dictionary's symbols (name, layers).
std::string document(const std::string& mainLayers, std::vector<std::pair<std::string, std::string>> symbols = {}) {
  // Symbols are joined with a comma before each one but the first. Quotes are converted once, over
  // the finished text, so layers and symbols passed in should still be single-quoted.
  std::string sd;
  for (const auto& [name, layers] : symbols) {
    if (!sd.empty()) sd += ",";
    sd += "{'SN': '" + name + "', 'TL': {'L': [" + layers + "]}}";
  }
  return quotes("{'AN': {'N': 'test', 'SN': 'main', 'TL': {'L': [" + mainLayers +
                "]}, 'STI': {'SI': {'SN': 'main', 'IN': '', 'ST': 'G', 'LP': 'LP', 'TRP': {'x': 0, 'y': 0}, "
                "'M3D': " + moved(0, 0) + "}}}, 'SD': {'S': [" + sd + "]}, 'MD': {'FRT': 24}}");
}

class AtlasDrawing : public vxtest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    sheet = rt::make<prism::BitmapData>(40, 10, true, 0);
    // In the order of the names in kSpritemap: square i starts at x = 10 i, so red is at 0 and
    // white at 30.
    const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int i = 0; i < 4; ++i)
      sheet->fillRect(rt::make<prism::Rectangle>(i * 10, 0, 10, 10), static_cast<int32_t>(colours[i]));
  }
  // The sprite joins the game's state and is drawn by each show() until it is removed. Tests that
  // load several at one place therefore remove each before the next.
  VxAnimate::Ref load(const std::string& doc, double x = 100, double y = 50) {
    auto sprite = rt::make<VxAnimate>(x, y);
    sprite->loadAtlasEx(rt::Value(sheet), kSpritemap, rt::Value(rt::String(doc)));
    vxtest::game()._state->add(sprite);
    return sprite;
  }
  // Walks the camera's linked draw stack from its head. It counts draw items, not limbs: limbs
  // that share an item count once.
  static int drawItems(const rt::Ref<vexel::VxCamera>& camera) {
    int n = 0;
    for (auto item = camera->_headOfDrawStack; item; item = item->next) ++n;
    return n;
  }

  vxtest::TestLibrary images{"atlas-drawing"};
  rt::Ref<prism::BitmapData> sheet;
  vxtest::LogCapture log;
};

// The green limb sits at 40 + 2 * 5 = 50 across and 2 * 5 = 10 down and is 20 pixels wide and
// high. With the sprite at (100, 50) it covers x 150 to 170 and y 60 to 80 on screen.
TEST_F(AtlasDrawing, LimbsGoThroughNestedMatricesAndTheFirstLayerIsOnTop) {
  images.engineImage("vxanimate/images/pivot.png").engineImage("vxanimate/images/indicator.png");
  // Red over blue at the origin; an arm symbol at (40, 0) scaled by 2 holding green at (5, 5).
  auto sprite = load(document(layer("top", keyFrame(0, 1, limb("red"))) + "," +
                                  layer("mid", keyFrame(0, 1, instance("arm", "G", moved(40, 0, 2)))) + "," +
                                  layer("bottom", keyFrame(0, 1, limb("blue"))),
                              {{"arm", layer("a", keyFrame(0, 1, limb("green", 5, 5)))}}));
  show();
  expectNear(readPixel(105, 55), rgb(0xFF0000), 2, "red over blue");
  expectNear(readPixel(160, 70), rgb(0x00FF00), 2, "green inside the arm");
  expectNear(readPixel(145, 55), rgb(0x000000), 2, "between them");
  // One pixel inside the green square's top-left corner; it would be black if the limb's own
  // offset of 5 were not doubled with the arm.
  expectNear(readPixel(151, 61), rgb(0x00FF00), 2, "the arm's corner");
  // The sprite measures the area its limbs covered.
  EXPECT_DOUBLE_EQ(sprite->width, 70);
  // The area runs from the origin to the far corner of the green limb, 50 + 20 = 70 by 10 + 20 =
  // 30, with the empty gap included.
  EXPECT_DOUBLE_EQ(sprite->height, 30);
  EXPECT_EQ(sprite->frameWidth, 70);
}

TEST_F(AtlasDrawing, FlipsScrollFactorAndZoom) {
  auto sprite = load(document(layer("l", keyFrame(0, 1, limb("red") + "," + limb("green", 20, 0)))));
  show();
  expectNear(readPixel(105, 55), rgb(0xFF0000), 2, "red first");
  expectNear(readPixel(125, 55), rgb(0x00FF00), 2, "green after");
  // Red covers 0 to 10 and green 20 to 30, so the measured width is 30. Mirroring turns x into 30
  // - x, which brings green to 0 to 10 and red to 20 to 30.
  sprite->set_flipX(true);
  show();
  expectNear(readPixel(105, 55), rgb(0x00FF00), 2, "mirrored: green first");
  expectNear(readPixel(125, 55), rgb(0xFF0000), 2, "mirrored: red last");
  sprite->set_flipX(false);

  // Flipped from the first draw on: it mirrors with the size of the spritemap's first
  // frame, then with the size it measured.
  auto early = load(document(layer("l", keyFrame(0, 1, limb("red") + "," + limb("green", 20, 0)))), 100, 150);
  // Set before anything was measured, so the first draw mirrors over the first frame's width of
  // 10: red stays at 0 to 10, while green goes from 20 to 30 to -20 to -10, on screen 80 to 90.
  // The next draw uses the measured 30.
  early->set_flipX(true);
  show();
  expectNear(readPixel(105, 155), rgb(0xFF0000), 2, "first draw: red mirrored over its own width");
  expectNear(readPixel(85, 155), rgb(0x00FF00), 2, "first draw: green mirrored left of the position");
  show();
  expectNear(readPixel(125, 155), rgb(0xFF0000), 2, "later: red mirrored over the measured width");
  expectNear(readPixel(105, 155), rgb(0x00FF00), 2, "later: green first");
  vxtest::game()._state->remove(early);

  auto camera = vexel::VxG::camera;
  // A scroll of 50 moves the picture left by 50 times the scroll factor: red is read at 105 with
  // factor 0 and at 105 - 50 = 55 with factor 1.
  camera->scroll->set(50, 0);
  sprite->scrollFactor->set(0, 0);
  show();
  expectNear(readPixel(105, 55), rgb(0xFF0000), 2, "no scrolling with factor 0");
  sprite->scrollFactor->set(1, 1);
  show();
  expectNear(readPixel(55, 55), rgb(0xFF0000), 2, "scrolled with factor 1");
  camera->scroll->set(0, 0);
  // Zoom 2 about the camera's centre doubles the distance from it.
  const int cx = camera->width / 2, cy = camera->height / 2;
  // At zoom 2 red runs from 20 to 40 pixels off the centre and green starts at 60, so 38 lies in
  // red only if position and size both double, and 50 falls in the gap.
  sprite->setPosition(cx + 10, cy + 10);
  camera->set_zoom(2);
  show();
  expectNear(readPixel(cx + 38, cy + 38), rgb(0xFF0000), 2, "red, twice as far from the centre and as large");
  expectNear(readPixel(cx + 50, cy + 30), rgb(0), 2, "the gap before green, doubled");
  // The camera is the game's shared one, so its zoom is put back, as its scroll was above.
  camera->set_zoom(1);
}

// The two effects sit at different levels: the tint on a key frame that holds a limb, the alpha on
// an instance whose limb lies one symbol deeper. Half red plus half blue gives about (127, 0,
// 128); white at alpha 0.5 over black gives 128 in each channel.
TEST_F(AtlasDrawing, ColourEffectsOfKeyFramesAndInstancesReachTheLimbs) {
  auto sprite = load(document(
      layer("tinted", keyFrame(0, 1, limb("red"), ", 'C': {'M': 'T', 'TC': '#0000FF', 'TM': 0.5}")) + "," +
      layer("faded", keyFrame(0, 1, instance("w", "G", moved(20, 0), ", 'C': {'M': 'CA', 'AM': 0.5}"))),
      {{"w", layer("a", keyFrame(0, 1, limb("white")))}}));
  show();
  expectNear(readPixel(105, 55), {127, 0, 128, 255}, 3, "red tinted half blue");
  expectNear(readPixel(125, 55), {128, 128, 128, 255}, 3, "white at half alpha over black");
  // A tint whose transform a script took away is built again for the next frame.
  auto tinted = sprite->anim->get_curSymbol()->timeline->get(rt::Value("tinted"))->get(rt::Value(0));
  ASSERT_TRUE(tinted && tinted->colorEffect);
  // Cleared by name through reflection, as a script would do it. The walk has to cope with the
  // null and rebuild the transform from the tint's own values.
  rt::Reflect::setProperty(rt::Value(tinted->colorEffect), "c_Transform", rt::Value());
  show();
  expectNear(readPixel(105, 55), {127, 0, 128, 255}, 3, "red tinted half blue again");
  sprite->alpha = 0;
  show();
  expectNear(readPixel(105, 55), rgb(0), 2, "nothing at alpha 0");
  // No limb was drawn, so there is no area to measure, and the size drops to 0 instead of keeping
  // that of the last draw.
  EXPECT_DOUBLE_EQ(sprite->width, 0);
  EXPECT_DOUBLE_EQ(sprite->height, 0);
  // A colour whose alpha multiplier is 0 draws nothing, whatever its alpha offset.
  sprite->alpha = 1;
  sprite->colorTransform->alphaMultiplier = 0;
  // If the offset counted, 255 would make the limbs fully opaque; the multiplier of 0 has to
  // decide first.
  sprite->colorTransform->alphaOffset = 255;
  show();
  expectNear(readPixel(105, 55), rgb(0), 2, "nothing at an alpha multiplier of 0");
  EXPECT_DOUBLE_EQ(sprite->width, 0);
}

TEST_F(AtlasDrawing, GraphicChildrenFollowTheirParentsTimelineFromTheirKeyFrame) {
  // "steps" shows white at x = 12 k on its frame k.
  std::string steps;
  // Each key frame lasts one frame and moves the square by 12, more than its width of 10, so
  // squares of neighbouring frames do not overlap.
  for (int k = 0; k < 5; ++k) steps += (k ? "," : "") + keyFrame(k, 1, limb("white", 12 * k, 0));
  for (const char* type : {"G", "MC"}) {
    auto sprite = load(document(layer("l", keyFrame(0, 10, "") + "," +
                                               keyFrame(10, 10, instance("steps", type, moved(0, 0)))),
                                {{"steps", layer("s", steps)}}));
    // Frame 13 is 3 frames into the key frame that starts at 10. A graphic child shows its frame
    // 3, at x = 36; a movie clip does not follow the parent and shows its frame 0, at x = 0.
    sprite->anim->set_curFrame(13);
    show();
    int x = std::string(type) == "G" ? 36 : 0;
    expectNear(readPixel(100 + x + 5, 55), rgb(0xFFFFFF), 2, type);
    // The place where the other type would have drawn must stay black.
    expectNear(readPixel(100 + (x ? 0 : 36) + 5, 55), rgb(0), 2, type);
    vxtest::game()._state->remove(sprite);
  }
}

// A first frame the document gives past any animation's is held to the most a key frame
// keeps: the walk adds the parent's frame to it.
TEST_F(AtlasDrawing, AFirstFramePastAnyAnimationIsHeldWhereTheWalkAddsToIt) {
  std::string steps;
  for (int k = 0; k < 5; ++k) steps += (k ? "," : "") + keyFrame(k, 1, limb("white", 12 * k, 0));
  // Written out because instance() fixes the first frame at 0. 2147483647 is the largest int, so
  // adding the parent's frame to it unheld would overflow.
  const std::string far =
      "{'SI': {'SN': 'steps', 'IN': '', 'ST': 'G', 'LP': 'LP', 'FF': 2147483647, 'TRP': {'x': 0, 'y': 0}, 'M3D': " +
      moved(0, 0) + "}}";
  auto sprite = load(document(layer("l", keyFrame(0, 10, far)), {{"steps", layer("s", steps)}}));
  sprite->anim->set_curFrame(3);
  show();
  // The child loops over 5 frames, so the sum is taken modulo 5. Working it out from the constant
  // keeps the test right if the limit changes.
  const int shown = (vxanimate::animate::VxKeyFrame::MOST_FRAMES + 3) % 5;
  expectNear(readPixel(100 + 12 * shown + 5, 55), rgb(0xFFFFFF), 2, "the held first frame, 3 frames on");
  vxtest::game()._state->remove(sprite);
}

TEST_F(AtlasDrawing, HiddenLayersAreSkippedOnlyInTheMainSymbol) {
  auto sprite = load(document(layer("hidden", keyFrame(0, 1, limb("red"))) + "," +
                                  layer("nest", keyFrame(0, 1, instance("n", "G", moved(20, 0)))),
                              {{"n", layer("hiddenInside", keyFrame(0, 1, limb("green")))}}));
  // Index 0 is the first layer in the document. Its visibility is respected here, while the same
  // call on the nested symbol's layer below has no effect on what is drawn.
  sprite->anim->get_curSymbol()->timeline->getList()->get(0)->set_visible(false);
  sprite->anim->symbolDictionary->get("n")->timeline->getList()->get(0)->set_visible(false);
  show();
  expectNear(readPixel(105, 55), rgb(0), 2, "the main symbol's hidden layer");
  expectNear(readPixel(125, 55), rgb(0x00FF00), 2, "a nested symbol's hidden layer");
}

// "four" shows white at x = 12 k on its frame k; a graphic child walks at its first frame
// plus the parent's frame, bounded by its loop mode.
TEST_F(AtlasDrawing, TheLoopModeBoundsTheFrameAChildShows) {
  std::string steps;
  for (int k = 0; k < 4; ++k) steps += (k ? "," : "") + keyFrame(k, 1, limb("white", 12 * k, 0));
  struct Case {
    const char* loop;
    int firstFrame, parentFrame, shown;
  };
  // The sum of first frame and parent's frame meets a symbol of 4 frames. LP wraps: 0 + 6 gives 6
  // % 4 = 2, and 5 + 0 gives 1. PO clamps at both ends: 9 becomes 3 and -2 becomes 0. SF ignores
  // the parent and stays at 2.
  for (const Case& c : {Case{"LP", 0, 6, 2}, Case{"LP", 5, 0, 1}, Case{"PO", 0, 9, 3}, Case{"PO", -2, 0, 0},
                        Case{"SF", 2, 3, 2}}) {
    const std::string child = "{'SI': {'SN': 'four', 'IN': '', 'ST': 'G', 'LP': '" + std::string(c.loop) +
                              "', 'FF': " + std::to_string(c.firstFrame) + ", 'TRP': {'x': 0, 'y': 0}, 'M3D': " +
                              moved(0, 0) + "}}";
    auto sprite = load(document(layer("l", keyFrame(0, 20, child)), {{"four", layer("s", steps)}}));
    sprite->anim->curInstance->symbol->set_loop(vxanimate::data::Loop::SingleFrame);
    // The key frame that holds the child lasts 20 frames, so each parentFrame in the table, up to
    // 9, falls inside it.
    sprite->anim->set_curFrame(c.parentFrame);
    show();
    std::string what = std::string(c.loop) + " from " + std::to_string(c.firstFrame) + " at " +
                       std::to_string(c.parentFrame);
    // All four places are checked, so a child that drew a second frame as well would fail too.
    for (int k = 0; k < 4; ++k)
      expectNear(readPixel(100 + 12 * k + 5, 55), rgb(k == c.shown ? 0xFFFFFF : 0), 2, (what + ", frame " + std::to_string(k)).c_str());
    vxtest::game()._state->remove(sprite);
  }
}

// A limb's drawing stops at the first camera that is hidden or does not show it.
TEST_F(AtlasDrawing, ACameraThatCannotShowALimbEndsItForTheCamerasAfter) {
  auto sprite = load(document(layer("l", keyFrame(0, 1, limb("red")))));
  auto first = rt::make<vexel::VxCamera>(0, 0, 200, 200);
  auto second = rt::make<vexel::VxCamera>(0, 0, 200, 200);
  auto cameras = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
  cameras->push(first);
  cameras->push(second);
  sprite->set_cameras(cameras);
  // Draws add to the stacks, so both are emptied first. The two counts are returned as one text,
  // such as "1 0" for a limb that reached only the first camera.
  auto drawOnce = [&] {
    first->clearDrawStack();
    second->clearDrawStack();
    sprite->draw();
    return std::to_string(drawItems(first)) + " " + std::to_string(drawItems(second));
  };
  EXPECT_EQ(drawOnce(), "1 1");
  first->set_visible(false);
  // The second camera could show the limb but gets nothing, because the hidden first one ends the
  // loop over the cameras. The order of the cameras therefore matters.
  EXPECT_EQ(drawOnce(), "0 0") << "the first camera hidden";
  first->set_visible(true);
  first->scroll->set(1000, 0);
  EXPECT_EQ(drawOnce(), "0 0") << "the limb outside the first camera's view";
  first->scroll->set(0, 0);
  second->scroll->set(1000, 0);
  // The first camera had its item before the second was tested, and that item stays.
  EXPECT_EQ(drawOnce(), "1 0") << "outside the last camera's view only";
  first->clearDrawStack();
  second->clearDrawStack();
}

// The markers are drawn at 0.7 of their size: the pivot centred on 0.7 times the origin
// from the sprite's screen position, the indicator centred on that position.
TEST_F(AtlasDrawing, ThePivotMarkersShowTheOriginAndThePositionUnmeasured) {
  auto sprite = load(document(layer("l", keyFrame(0, 1, limb("red")))), 300, 300);
  sprite->origin->set(10, 20);
  auto pivot = rt::make<prism::BitmapData>(20, 20, true, static_cast<int32_t>(0xFFFFFFFFu));
  auto indicator = rt::make<prism::BitmapData>(10, 10, true, static_cast<int32_t>(0xFF00FF00u));
  // The markers are replaced with plain squares of known size, so their edges can be worked out:
  // the pivot is 20 * 0.7 = 14 wide and the indicator 10 * 0.7 = 7.
  sprite->_pivot = vexel::graphics::VxGraphic::fromBitmapData(pivot, true)->get_imageFrame()->get_frame();
  sprite->_indicator = vexel::graphics::VxGraphic::fromBitmapData(indicator, true)->get_imageFrame()->get_frame();
  sprite->showPivot = true;
  show();
  // Pivot: 14 x 14 centred on (307, 314); indicator: 7 x 7 centred on (300, 300).
  expectNear(readPixel(301, 309), rgb(0xFFFFFF), 2, "the pivot's top-left");
  // The pivot covers x 300 to 314 and y 307 to 321, so (313, 320) is just inside, while 316 across
  // and 323 down are just outside.
  expectNear(readPixel(313, 320), rgb(0xFFFFFF), 2, "the pivot's bottom-right");
  expectNear(readPixel(316, 314), rgb(0), 2, "right of the pivot");
  expectNear(readPixel(307, 323), rgb(0), 2, "below the pivot");
  expectNear(readPixel(298, 298), rgb(0x00FF00), 2, "the indicator");
  expectNear(readPixel(295, 300), rgb(0), 2, "left of the indicator");
  // The size is that of the 10 x 10 limb; counting the pivot, which reaches 21 pixels down from
  // the position, would make it larger.
  EXPECT_DOUBLE_EQ(sprite->width, 10);
  EXPECT_DOUBLE_EQ(sprite->height, 10);
}

TEST_F(AtlasDrawing, ALimbTouchingTheViewsEdgeIsOffScreen) {
  auto sprite = load(document(layer("l", keyFrame(0, 1, limb("red")))));
  auto camera = vexel::VxG::camera;
  auto limbFrame = sprite->frames->getByName("red");
  // A plain shift without scale, so the limb covers x to x + 10 and y to y + 10.
  auto at = [&](double x, double y) { return rt::make<vexel::math::VxMatrix>(1, 0, 0, 1, x, y); };
  // Here the limb's right edge falls exactly on the left edge of the view and counts as outside;
  // moved half a pixel to the right, it overlaps and counts as visible.
  EXPECT_FALSE(sprite->limbOnScreen(limbFrame, at(camera->viewMarginX - 10, 0), camera));
  EXPECT_TRUE(sprite->limbOnScreen(limbFrame, at(camera->viewMarginX - 9.5, 0), camera));
  // The same rule on the other side: a left edge that lands exactly on the view's right edge is
  // out.
  EXPECT_FALSE(sprite->limbOnScreen(limbFrame, at(camera->width - camera->viewMarginX, 0), camera));
  EXPECT_FALSE(sprite->limbOnScreen(limbFrame, at(0, camera->height), camera));
}

// Red and green alternate, so a new item for each change of frame would give 20. All limbs are cut
// from one sheet, and the nested symbol between sprite and limbs does not break the batch either.
TEST_F(AtlasDrawing, LimbsOfOneSpritemapBatchIntoOneDrawItem) {
  std::string limbs;
  for (int i = 0; i < 20; ++i) limbs += (i ? "," : "") + limb(i % 2 ? "red" : "green", i * 11, 0);
  auto sprite = load(document(layer("l", keyFrame(0, 1, instance("inner", "G", moved(0, 0)))),
                              {{"inner", layer("i", keyFrame(0, 1, limbs))}}));
  auto camera = vexel::VxG::camera;
  // Emptied first, so that only this sprite's items are counted.
  camera->clearDrawStack();
  sprite->draw();
  EXPECT_EQ(drawItems(camera), 1);
  camera->clearDrawStack();
}

// The repeat is indirect: loop holds other, and other holds loop again. Followed once more, it
// would put a second red square at 20 + 20 = 40, on screen 140 to 150, which is why x = 145 has to
// be black.
TEST_F(AtlasDrawing, ASymbolThatContainsItselfIsNotWalkedAgainInsideItself) {
  auto sprite = load(document(layer("l", keyFrame(0, 1, instance("loop", "G", moved(0, 0)))),
                              {{"loop", layer("a", keyFrame(0, 1, limb("red") + "," +
                                                                      instance("other", "G", moved(20, 0))))},
                               {"other", layer("b", keyFrame(0, 1, instance("loop", "G", moved(20, 0))))}}));
  show();
  expectNear(readPixel(105, 55), rgb(0xFF0000), 2, "the outer walk draws");
  expectNear(readPixel(145, 55), rgb(0), 2, "the inner repeat draws nothing");
  EXPECT_TRUE(log.saw("contains itself"));
}

TEST_F(AtlasDrawing, AZeroLengthLoopSymbolThrowsInTheWalk) {
  // The layer has no key frames, so the symbol is 0 frames long, and the looping instance takes
  // its frame modulo that length.
  auto sprite = load(document(layer("l", keyFrame(0, 1, instance("none", "G", moved(0, 0)))),
                              {{"none", layer("a", "")}}));
  try {
    sprite->draw();
    // This failure is not fatal, so the test still goes on to the clean-up after the catch.
    ADD_FAILURE() << "nothing thrown";
  } catch (const rt::Thrown& t) {
    EXPECT_EQ(t.value().toText().text(), "Mod by 0 Error.");
  }
  // Left in the state, the sprite would throw again at the next draw of the game. The stack is
  // emptied as well, since the walk was broken off midway.
  vxtest::game()._state->remove(sprite);
  vexel::VxG::camera->clearDrawStack();
}

}  // namespace

namespace {

// The game's stand-in atlas, as a folder and as a zip, loads and draws.
TEST_F(AtlasDrawing, TheStandInAtlasLoadsFromItsFolderAndItsArchive) {
  // The pieces are joined as they are, so the application directory has to end with a separator.
  const std::string base = gale::System::applicationDirectory().text() + "assets/shared/images/atlasStandin";
  for (const std::string& path : {base, base + ".zip"}) {
    auto sprite = rt::make<VxAnimate>(300, 200, rt::String(path));
    // Fatal on failure, because the lines below read through the metadata and the symbols.
    ASSERT_TRUE(sprite->anim->metadata) << path;
    EXPECT_EQ(sprite->anim->metadata->name, "standin");
    EXPECT_EQ(sprite->anim->symbolDictionary->get("button")->get_length(), 3);
    EXPECT_TRUE(sprite->frames->getByName("body")) << path;
    // The same object, not an equal one: the sprite turns about the point of its stage instance,
    // and moving either moves both.
    EXPECT_EQ(sprite->origin.ptr(), sprite->anim->curInstance->symbol->transformationPoint.ptr());
    vxtest::game()._state->add(sprite);
    show();
    EXPECT_GT(sprite->width, 0) << path;
    vxtest::game()._state->remove(sprite);
  }
  // This member is static and would otherwise keep its value past the end of the test.
  vxanimate::frames::VxAnimateFrames::zip = nullptr;
  // Upper-case ZIP is no archive: the folder test applies and reports.
  auto missing = rt::make<VxAnimate>(0, 0, rt::String(base + ".ZIP"));
  EXPECT_TRUE(log.saw("Animation file not found in specified path: \"" + base + ".ZIP\""));
  // A path that cannot be loaded leaves a sprite without an instance and throws nothing, so code
  // that uses curInstance has to expect null.
  EXPECT_FALSE(missing->anim->curInstance);
}

}  // namespace
