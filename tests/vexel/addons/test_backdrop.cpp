/*
 * Checks where a backdrop puts its copies, when its pre-rendered image is painted, and which
 * colours reach the screen. The Backdrop tests draw into the camera's draw stack and read the
 * quads' positions back through drawn(), or look at the pre-rendered image itself. The
 * BackdropPixels tests put the sprite in the running state, call show() and read screen pixels,
 * under tile and blit rendering alike. Each of those takes its sprite out of the state before
 * destroying it, so the state is not left holding a destroyed member.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "runtime/Reflect.h"
#include "vexel/VxCamera.h"
#include "vexel/addons/display/VxBackdrop.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/support/DrawingTest.h"

using namespace vexel;
using vexel::addons::display::BackdropBlitMode;
using vexel::addons::display::VxBackdrop;
using vexel::util::VxAxes;

namespace {

// Backdrops drawn on one fresh 1280 x 720 camera; the quads they leave in its draw stack
// are read before the camera renders them.
class Backdrop : public vxtest::DrawingTest {
 protected:
  // The bitmap is filled with -1, which is 0xFFFFFFFF, opaque white. The default size of 160 goes
  // into the 1280 wide view exactly 8 times but into 720 only 4.5 times, so the tests meet both an
  // even and an uneven fit.
  static rt::Ref<VxBackdrop> backdrop(int32_t size = 160, VxAxes axes = VxAxes::XY, double sx = 0, double sy = 0) {
    auto b = rt::make<VxBackdrop>(rt::Value(rt::make<prism::BitmapData>(size, size, true, -1)), axes, sx, sy);
    return b;
  }
  static rt::Ref<VxCamera> camera() { return VxG::camera; }
  struct Copies {
    int32_t batches = 0;
    std::vector<std::pair<double, double>> at;  // each quad's translation
  };
  // Draws the backdrop alone and returns what it queued. The stack is emptied first so that no
  // earlier quads are counted, and again afterwards so that these are not left for the camera or
  // the next call.
  static Copies drawn(const rt::Ref<VxBackdrop>& b) {
    camera()->clearDrawStack();
    b->draw();
    Copies out;
    for (auto item = camera()->_headOfDrawStack; item; item = item->next) {
      auto quads = rt::dynamicCast<graphics::tile::VxDrawQuadsItem>(item);
      // Items of another kind carry no quad transforms and are passed over.
      if (!quads) continue;
      ++out.batches;
      // A quad's transform is six numbers, a b c d tx ty, so its translation is at offsets 4 and
      // 5: quad 2 has its x at index 16 and its y at 17.
      for (int32_t q = 0; q * 6 < quads->transforms->length(); ++q)
        out.at.emplace_back(quads->transforms->get(q * 6 + 4), quads->transforms->get(q * 6 + 5));
    }
    camera()->clearDrawStack();
    return out;
  }
  // The different x (or y) positions in rising order, so front() is the first column or row.
  // Sorting has to come first, because unique drops only equal neighbours. Positions are compared
  // exactly, with no tolerance.
  static std::vector<double> distinct(const Copies& c, bool xs) {
    std::vector<double> v;
    for (auto& p : c.at) v.push_back(xs ? p.first : p.second);
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
  }
};

}  // namespace

TEST_F(Backdrop, CopiesCoverTheViewFromTheFirstStepBeforeIt) {
  // At x 0 the columns run from -160 to 1280, ten of them. At x 10 they run from -150 to 1130, and
  // the ninth already reaches 1290. With a spacing of 20 the step is 180, so the copy before 0
  // would cover -180 to -20 and is left out, and eight columns reach 1260.
  struct Case { double x; double spacingX; size_t columns; double firstX, stepX; } cases[] = {
      {0, 0, 10, -160, 160}, {10, 0, 9, -150, 160}, {0, 20, 8, 0, 180}};  // the gap covers x < 0
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    auto b = backdrop(160, VxAxes::XY, c.spacingX);
    b->set_x(c.x);
    auto copies = drawn(b);
    EXPECT_EQ(copies.batches, 1);
    auto xs = distinct(copies, true), ys = distinct(copies, false);
    ASSERT_EQ(xs.size(), c.columns);
    EXPECT_EQ(xs.front(), c.firstX);
    EXPECT_EQ(xs[1] - xs[0], c.stepX);
    // Rows start at -160 and the sixth, at 640, reaches 800, past the bottom edge at 720.
    ASSERT_EQ(ys.size(), 6u);
    EXPECT_EQ(ys.front(), -160);
    // Each column has a quad in each row: 10 x 6 is 60 in the first case.
    EXPECT_EQ(copies.at.size(), c.columns * 6);
  }
  // modMin steps a value down to the lowest one not under the limit: 170 less 160 is 10. modMax
  // steps up towards its limit and may land on it: 0 plus eight steps of 160 is 1280.
  EXPECT_EQ(VxBackdrop::modMin(160, 160, 0), 0);
  EXPECT_EQ(VxBackdrop::modMin(170, 160, 0), 10);
  EXPECT_EQ(VxBackdrop::modMax(0, 160, 1280), 1280);
}

// Only a repeating axis ignores the sprite's position when deciding whether it is on screen; along
// the other axis the sprite counts as a plain one, so a row at y 800 is below the 720 high view.
TEST_F(Backdrop, OneRepeatingAxisDrawsOneRowAtTheSpritesOwnPlace) {
  auto row = backdrop(160, VxAxes::X);
  row->set_y(300);
  auto copies = drawn(row);
  EXPECT_EQ(distinct(copies, true).size(), 10u);
  EXPECT_EQ(distinct(copies, false), (std::vector<double>{300}));
  EXPECT_TRUE(row->isOnScreen(camera()));
  row->set_y(800);
  EXPECT_FALSE(row->isOnScreen(camera()));
  row->set_x(-5000);  // along the repeating axis the place does not matter
  row->set_y(100);
  EXPECT_TRUE(row->isOnScreen(camera()));

  auto both = backdrop();
  both->set_x(99999);
  EXPECT_TRUE(both->isOnScreen(camera()));

  auto plain = backdrop(160, VxAxes::NONE);
  plain->set_x(300);
  auto one = drawn(plain);
  ASSERT_EQ(one.at.size(), 1u);
  EXPECT_EQ(one.at[0].first, 300);
  plain->set_x(99999);
  EXPECT_FALSE(plain->isOnScreen(camera()));
}

TEST_F(Backdrop, NothingIsDrawnWithoutAlphaScaleOrASizedCopy) {
  auto b = backdrop();
  b->set_alpha(0);
  EXPECT_TRUE(drawn(b).at.empty());
  b->set_alpha(1);
  b->scale.set(0, 1);
  EXPECT_TRUE(drawn(b).at.empty());
  b->scale.set(1, 1);
  // The step is the copy's width plus the spacing, here 160 - 160 = 0.
  b->spacing.set(-160, 0);  // copies of no width would repeat forever
  EXPECT_TRUE(drawn(b).at.empty());
  b->spacing.set(0, 0);
  // Back at the ordinary settings all 10 x 6 copies return, so the empty draws above left nothing
  // behind that stops later ones.
  EXPECT_EQ(drawn(b).at.size(), 60u);
}

TEST_F(Backdrop, ThePreRenderedImageHoldsAsManyCopiesAsItsModeSays) {
  // Sizes are whole copies of 160: AUTO and SPLIT(1) hold 9 x 6, MAX_TILES(4) holds 4 x 4,
  // MAX_TILES_XY(2, 3) holds 2 x 3, and SPLIT(2) holds 5 x 4, a little over half of the full block
  // each way.
  struct Case {
    BackdropBlitMode mode;
    int32_t width, height;
  } cases[] = {
      {BackdropBlitMode::AUTO(), 1440, 960},         {BackdropBlitMode::MAX_TILES(4), 640, 640},
      {BackdropBlitMode::MAX_TILES_XY(2, 3), 320, 480}, {BackdropBlitMode::SPLIT(2), 800, 640},
      {BackdropBlitMode::SPLIT(1), 1440, 960},
  };
  for (const auto& c : cases) {
    auto b = backdrop();
    b->drawBlit = true;
    b->blitMode = c.mode;
    auto copies = drawn(b);
    ASSERT_TRUE(b->_blitGraphic);
    EXPECT_EQ(b->_blitGraphic->width, c.width);
    EXPECT_EQ(b->_blitGraphic->height, c.height);
    EXPECT_FALSE(copies.at.empty());
    // The image itself is repeated to fill the view, still in a single batch.
    EXPECT_EQ(copies.batches, 1);
  }
  // A count of zero or less on either axis gives neither an image nor quads, and the draw returns
  // normally.
  for (auto bad : {BackdropBlitMode::SPLIT(0), BackdropBlitMode::MAX_TILES(0), BackdropBlitMode::MAX_TILES_XY(1, -2)}) {
    auto b = backdrop();
    b->drawBlit = true;
    b->blitMode = bad;
    EXPECT_TRUE(drawn(b).at.empty());
    EXPECT_FALSE(b->_blitGraphic);
  }
}

TEST_F(Backdrop, ThePreRenderedImageIsRebuiltOnlyWhenItsParametersChange) {
  auto b = backdrop(160, VxAxes::X);
  b->set_y(50);
  b->drawBlit = true;
  drawn(b);
  auto image = b->_blitGraphic;
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 1440);
  EXPECT_EQ(image->height, 160);  // as high as the sprite
  // A marker pixel: painting the image again would overwrite it, so finding it intact shows that
  // the image was reused. Comparing the graphic alone would miss a repaint into the same bitmap.
  image->bitmap->setPixel32(0, 0, 0x12345678);
  drawn(b);
  EXPECT_EQ(b->_blitGraphic, image);
  EXPECT_EQ(image->bitmap->getPixel32(0, 0), 0x12345678);  // untouched
  // Setting a value counts as no change when it equals the one last drawn with: the parameters are
  // compared by value.
  b->spacing.set(0, 0);
  b->scale.set(1, 1);
  drawn(b);
  EXPECT_EQ(image->bitmap->getPixel32(0, 0), 0x12345678);  // the same values again
  b->spacing.set(20, 0);
  drawn(b);
  EXPECT_NE(b->_blitGraphic->bitmap->getPixel32(0, 0), 0x12345678);
  // The parameters kept from the last draw are the ones the next draw is compared with, so they
  // must already hold the new spacing.
  auto params = b->_prevDrawParams;
  EXPECT_EQ(params->get("spacingX").toFloat(), 20);
  EXPECT_EQ(params->get("tilesX").toInt(), 9);
  EXPECT_EQ(params->get("repeatAxes").toInt(), VxAxes::X);
}

TEST_F(Backdrop, ARotatedPreRenderedImageDrawsACopyBeyondEachEnd) {
  // A square turned 10 degrees leaves the image's left edge uncovered near its top; the
  // copy before the first reaches in there.
  auto b = rt::make<VxBackdrop>(rt::Value(rt::make<prism::BitmapData>(40, 40, true, -1)), VxAxes::X);
  b->drawBlit = true;
  b->set_angle(10);
  drawn(b);
  ASSERT_TRUE(b->_blitGraphic);
  auto alpha = [&](int x, int y) { return static_cast<uint32_t>(b->_blitGraphic->bitmap->getPixel32(x, y)) >> 24; };
  // The bounds of a 40 pixel square turned by 10 degrees measure 40 x (cos 10 + sin 10), about
  // 46.34, rounded up to 47 whole pixels. The extra 6.34 is shared by both sides, which gives the
  // offset of -3.17 below.
  EXPECT_EQ(b->_blitGraphic->height, 47);  // the turned square's bounds
  EXPECT_NEAR(b->_blitOffset.get_y(), -3.17, 0.01);
  // Alpha is read from the top byte of the pixel. At (0, 12) it comes from the copy before the
  // first; the corner at (0, 0) is reached by no copy.
  EXPECT_GT(alpha(0, 12), 200u);
  EXPECT_EQ(alpha(0, 0), 0u);
  EXPECT_EQ(alpha(2, 45), 0u);  // below the first copy's bottom edge: no row repeats
}

TEST_F(Backdrop, TheSimplePathAsksForPixelPerfectRenderingEvenWithThePreRenderedImage) {
  // Pixel-perfect rendering is needed in every simple case. A scale of 2 rules the simple path out
  // when copies are drawn one by one, but not with the pre-rendered image, as the scale is painted
  // into it. With no repeating axis the pre-rendered image does not help, and the scaled sprite
  // stays off the simple path.
  struct Case {
    VxAxes axes;
    double scale;
    bool drawBlit;
    rt::Value pixelPerfect;  // the sprite's own setting; null counts as off
    bool simple;
  } cases[] = {
      {VxAxes::XY, 1, false, rt::Value(true), true},  {VxAxes::XY, 1, false, rt::Value(), false},
      {VxAxes::XY, 2, false, rt::Value(true), false}, {VxAxes::XY, 2, true, rt::Value(true), true},
      {VxAxes::X, 2, true, rt::Value(false), false},  {VxAxes::NONE, 2, true, rt::Value(true), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int32_t>(c.axes) << " " << c.scale << " " << c.drawBlit);
    auto b = backdrop(160, c.axes);
    b->scale.set(c.scale, c.scale);
    b->drawBlit = c.drawBlit;
    b->pixelPerfectRender = c.pixelPerfect;
    EXPECT_EQ(b->isSimpleRenderBlit(nullptr), c.simple);
  }
}

TEST_F(Backdrop, AFramesScreenBoundsFollowScrollScaleAndThePreRenderedImage) {
  // From x 10, a scroll of 5 leaves 5. Doubling the width about the middle moves the left edge 80
  // further, to -75. At half the scroll factor 2.5 is cut to 2 before it is taken off, giving 8;
  // cutting the final 7.5 would give 7.
  struct Case {
    double scaleX, factorX;
    double x, y, width, height;
  } cases[] = {
      {1, 1, 5, 13, 160, 160},     // scrolled by (5, 7)
      {2, 1, -75, 13, 320, 160},   // scaled about its origin
      {1, 0.5, 8, 13, 160, 160},   // half the scroll, truncated
  };
  camera()->scroll.set(5, 7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scaleX);
    auto b = backdrop();
    b->setPosition(10, 20);
    b->scale.set(c.scaleX, 1);
    b->scrollFactor.set(c.factorX, 1);
    auto r = b->getFrameScreenBounds(camera());
    EXPECT_EQ(r->x, c.x);
    EXPECT_EQ(r->y, c.y);
    EXPECT_EQ(r->width, c.width);
    EXPECT_EQ(r->height, c.height);
    r->put();
  }
  auto blit = backdrop();
  blit->setPosition(10, 20);
  blit->drawBlit = true;
  // Nothing has been drawn yet, so the image is made by hand here. The camera is still scrolled by
  // (5, 7), yet the bounds below stay at (10, 20): with the pre-rendered image the scroll is not
  // taken off.
  blit->regenGraphic(camera());
  auto r = blit->getFrameScreenBounds(camera());
  EXPECT_EQ(r->x, 10);  // at the sprite's own place, the image's size
  EXPECT_EQ(r->y, 20);
  EXPECT_EQ(r->width, 1440);
  EXPECT_EQ(r->height, 960);
  r->put();
}

// Tile rendering draws every copy as a quad; blit rendering copies a pre-rendered block
// of copies, by pixel copies at whole pixels, else through its matrix.
class BackdropPixels : public vxtest::DrawnBothWays {};
VX_DRAWN_BOTH_WAYS(BackdropPixels);

TEST_P(BackdropPixels, CopiesDrawAcrossTheScreen) {
  auto bitmap = rt::make<prism::BitmapData>(64, 64, true, 0);
  // Only the top left quarter of each copy is red and the rest is clear, so a pixel tells where
  // within a copy it lies.
  bitmap->fillRect(0, 0, 32, 32, static_cast<int32_t>(0xFFFF0000u));
  auto b = rt::make<VxBackdrop>(rt::Value(bitmap));
  b->set_x(10);
  vxtest::game()._state->add(b);
  show();
  vxtest::expectNear(vxtest::readPixel(15, 5), vxtest::rgb(0xFF0000), 2, "first copy");
  // The copy ten columns and five rows on starts at (650, 320). Five pixels in is red; 40 pixels
  // across, past the 32 wide red part, is clear.
  vxtest::expectNear(vxtest::readPixel(10 + 64 * 10 + 5, 64 * 5 + 5), vxtest::rgb(0xFF0000), 2, "far copy");
  vxtest::expectNear(vxtest::readPixel(10 + 64 * 10 + 40, 64 * 5 + 5), vxtest::rgb(0x000000), 2, "gap");
  // This pixel lies in the copy that starts at -54, 59 pixels across, in its clear half.
  vxtest::expectNear(vxtest::readPixel(5, 5), vxtest::rgb(0x000000), 2, "left of the first");
  // The test never sets drawBlit: a new backdrop takes it from the rendering in use.
  EXPECT_EQ(b->drawBlit, blit());
  vxtest::game()._state->remove(b);
  b->destroy();
}

TEST_P(BackdropPixels, ScaledCopiesOffWholePixelsDrawThroughTheirMatrix) {
  auto bitmap = rt::make<prism::BitmapData>(32, 32, true, 0);
  bitmap->fillRect(0, 0, 16, 16, static_cast<int32_t>(0xFF00FF00u));
  auto b = rt::make<VxBackdrop>(rt::Value(bitmap), VxAxes::X);
  // The opaque quarter grows to 32 x 32, so each copy is green for its first 32 columns and from y
  // 84 to 116, and the row ends at y 148.
  b->scale.set(2, 2);  // about the centre: each copy covers 64 x 64 from (-16, 84)
  b->set_y(100);
  b->set_pixelPerfectRender(false);
  vxtest::game()._state->add(b);
  show();
  vxtest::expectNear(vxtest::readPixel(0, 90), vxtest::rgb(0x00FF00), 2, "first copy");
  // The eighth copy starts at -16 + 448 = 432; 20 pixels in is green and 40 is clear.
  vxtest::expectNear(vxtest::readPixel(-16 + 64 * 7 + 20, 110), vxtest::rgb(0x00FF00), 2, "a later copy");
  vxtest::expectNear(vxtest::readPixel(-16 + 64 * 7 + 40, 110), vxtest::rgb(0x000000), 2, "its clear half");
  vxtest::expectNear(vxtest::readPixel(100, 150), vxtest::rgb(0x000000), 2, "below the row");
  vxtest::expectNear(vxtest::readPixel(100, 80), vxtest::rgb(0x000000), 2, "above the row");
  vxtest::game()._state->remove(b);
  b->destroy();
}

// A row of 40 x 20 copies at (100, 100), red on their first quarter and blue beyond,
// mirrored: each copy shows its blue part first, drawn copy by copy or through the
// pre-rendered image, by pixel copies or through a matrix.
TEST_P(BackdropPixels, AFlippedRowShowsMirroredCopiesHoweverItIsDrawn) {
  struct Case {
    const char* name;
    bool preRendered, pixelPerfect;
    double scale;
  } cases[] = {
      {"copy by copy", false, true, 1},          {"copy by copy, through the matrix", false, false, 1},
      {"pre-rendered", true, true, 1},           {"pre-rendered, through the matrix", true, false, 1},
      {"pre-rendered and scaled", true, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bitmap = rt::make<prism::BitmapData>(40, 20, true, static_cast<int32_t>(0xFF0000FFu));
    bitmap->fillRect(0, 0, 10, 20, static_cast<int32_t>(0xFFFF0000u));
    auto b = rt::make<VxBackdrop>(rt::Value(bitmap), VxAxes::X);
    b->setPosition(100, 100);
    b->set_flipX(true);
    b->scale.set(c.scale, 1);
    b->drawBlit = c.preRendered;
    b->set_pixelPerfectRender(c.pixelPerfect);
    vxtest::game()._state->add(b);
    show();
    // Scaled about its middle, the sprite's own copy covers 80 to 160.
    const int from = c.scale == 1 ? 100 : 80, width = static_cast<int>(40 * c.scale);
    const int redStart = from + width * 3 / 4;
    vxtest::expectNear(vxtest::readPixel(from + 2, 110), vxtest::rgb(0x0000FF), 2, "its blue part first");
    vxtest::expectNear(vxtest::readPixel(redStart + 2, 110), vxtest::rgb(0xFF0000), 2, "its red part last");
    vxtest::expectNear(vxtest::readPixel(redStart - width + 2, 110), vxtest::rgb(0xFF0000), 2, "the copy before");
    vxtest::game()._state->remove(b);
    b->destroy();
  }
}

// The pre-rendered image is painted from the first frame of the animation and kept while
// only the frame changes; drawn copy by copy, the frame shown is the current one.
TEST_P(BackdropPixels, ThePreRenderedImageShowsTheFirstFrameOfTheAnimation) {
  auto bitmap = rt::make<prism::BitmapData>(80, 20, true, static_cast<int32_t>(0xFF0000FFu));
  bitmap->fillRect(40, 0, 40, 20, static_cast<int32_t>(0xFFFF0000u));  // frame 1 red, frame 0 blue
  auto b = rt::make<VxBackdrop>(rt::Value(), VxAxes::X);
  b->loadGraphic(rt::Value(bitmap), true, 40, 20);
  b->setPosition(100, 100);
  b->animation->set_frameIndex(1);
  b->drawBlit = true;
  vxtest::game()._state->add(b);
  show();
  vxtest::expectNear(vxtest::readPixel(105, 105), vxtest::rgb(0x0000FF), 2, "painted from frame 0");
  // Painting the image moved the animation to frame 0 and left it there, although frame 1 was set
  // before the draw.
  EXPECT_EQ(b->animation->frameIndex, 0);
  auto image = b->_blitGraphic;
  // The frame is set again because the first draw reset it. It is not among the parameters that
  // cause a repaint, so the blue image stays until drawBlit is turned off, and then frame 1 shows
  // its red.
  b->animation->set_frameIndex(1);
  show();
  EXPECT_EQ(b->_blitGraphic, image);
  vxtest::expectNear(vxtest::readPixel(105, 105), vxtest::rgb(0x0000FF), 2, "not painted again");
  b->drawBlit = false;
  show();
  vxtest::expectNear(vxtest::readPixel(105, 105), vxtest::rgb(0xFF0000), 2, "copy by copy");
  vxtest::game()._state->remove(b);
  b->destroy();
}

// A faint white backdrop over a coloured camera, faded and tinted after its first draw
// (the key-binding page fades its grid in): every draw shows the strength it has then.
TEST_P(BackdropPixels, AFadeOrATintSinceTheFirstDrawShowsAtTheStrengthItHasNow) {
  const uint32_t under = 0x3060A0;
  VxG::cameras->set_bgColor(static_cast<int32_t>(0xFF000000u | under));
  const auto faint = static_cast<int32_t>(0x33FFFFFFu);  // white at 0.2
  auto b = rt::make<VxBackdrop>(rt::Value(rt::make<prism::BitmapData>(64, 64, true, faint)));
  vxtest::game()._state->add(b);
  // The last case repeats the first after a full-strength draw and a red tint, so a fade or tint
  // that stuck from an earlier draw would show.
  struct Case {
    double alpha;
    uint32_t tint;
  } cases[] = {{0.5, 0xFFFFFF}, {1, 0xFFFFFF}, {1, 0xFF0000}, {0.5, 0xFFFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE("alpha " + std::to_string(c.alpha) + ", tint " + std::to_string(c.tint));
    b->set_alpha(c.alpha);
    b->set_color(static_cast<int32_t>(c.tint));
    show();
    // The bitmap's alpha 0x33 is 51 of 255, or 0.2, and the sprite's alpha multiplies it.
    const double strength = 0.2 * c.alpha;
    // Blends one channel and puts it back in its place, so the three can be joined with |. At
    // alpha 0.5 with no tint the red channel is 48 + (255 - 48) x 0.1 = 68.7, so 69; under the red
    // tint at full alpha the green falls from 96 to 77.
    auto over = [&](int shift) {
      const double below = (under >> shift) & 0xFF, above = (c.tint >> shift) & 0xFF;
      return static_cast<uint32_t>(std::lround(below + (above - below) * strength)) << shift;
    };
    const uint32_t want = over(16) | over(8) | over(0);
    // Three points far apart, the last one near the bottom right corner, fall in different copies,
    // so the strength has to be the same across the whole grid.
    for (auto [x, y] : {std::pair{5, 5}, std::pair{300, 500}, std::pair{1270, 710}})
      vxtest::expectNear(vxtest::readPixel(x, y), vxtest::rgb(want), 2, "over the camera");
  }
  vxtest::game()._state->remove(b);
  b->destroy();
}

TEST_F(Backdrop, TheModeAndTheClassAnswerByName) {
  const auto& modes = BackdropBlitMode::enumInfo();
  rt::Value four[] = {rt::Value(4)};
  auto b = backdrop();
  rt::Reflect::setField(rt::Value(b), "blitMode", modes.create("MAX_TILES", four));
  EXPECT_EQ(b->blitMode.kind, BackdropBlitMode::Kind::MAX_TILES);
  EXPECT_EQ(b->blitMode.a, 4);
  EXPECT_EQ(rt::Reflect::field(rt::Value(b), "blitMode").toText(), "MAX_TILES(4)");
  // SPLIT takes an argument, so making it by name without one gives null and not a mode with a
  // default count.
  EXPECT_TRUE(modes.create("SPLIT").isNull());
  const auto* cls = rt::Type::resolveClass("vexel.addons.display.VxBackdrop");
  ASSERT_TRUE(cls);
  // The arguments go in constructor order: the bitmap, the repeat axes as a plain integer (1 is
  // X), then the horizontal spacing. Those left out keep their defaults.
  rt::Value args[] = {rt::Value(rt::make<prism::BitmapData>(8, 8)), rt::Value(1), rt::Value(3)};
  auto made = rt::Type::createInstance(cls, args).as<VxBackdrop>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->repeatAxes, VxAxes::X);
  EXPECT_EQ(made->spacing.get_x(), 3);
  EXPECT_FALSE(made->drawBlit);
  made->destroy();
  // After destroy the object can still be read through this reference, but its points are gone, so
  // code that may run later has to test them before use.
  EXPECT_FALSE(made->spacing);
  EXPECT_FALSE(made->_blitOffset);
}
