#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/prism/BitmapData.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/math/VxMatrix.h"
#include "runtime/Num.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/LogCapture.h"
#include "vexel/support/RenderMethod.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/util/VxDirectionFlags.h"

using namespace vexel;
using math::VxPoint;
using math::VxRect;
using rt::make;

namespace vxtest {

// Counts the graphics each sprite reports as loaded.
class LoadCountingSprite : public vexel::VxSprite {
  RT_CLASS(LoadCountingSprite, vexel::VxSprite, "vxtest.LoadCountingSprite")
 public:
  int loads = 0;
  void graphicLoaded() override { ++loads; }
};
RT_REGISTER(LoadCountingSprite)
void LoadCountingSprite::bind(rt::ClassBuilder<LoadCountingSprite>&) {}

// Records the cameras it is handed to and counts its frame refreshes.
class HandOverSprite : public vexel::VxSprite {
  RT_CLASS(HandOverSprite, vexel::VxSprite, "vxtest.HandOverSprite")
 public:
  std::vector<const vexel::VxCamera*> handedTo;
  std::vector<bool> refreshes;
  void drawSimple(const rt::Ref<vexel::VxCamera>& camera) override { handedTo.push_back(camera.get()); }
  void drawComplex(const rt::Ref<vexel::VxCamera>& camera) override { handedTo.push_back(camera.get()); }
  void calcFrame(bool runOnTileRenderer) override {
    refreshes.push_back(runOnTileRenderer);
    VxSprite::calcFrame(runOnTileRenderer);
  }
};
RT_REGISTER(HandOverSprite)
void HandOverSprite::bind(rt::ClassBuilder<HandOverSprite>&) {}

}  // namespace vxtest

namespace {

rt::Ref<prism::BitmapData> bitmap(int w, int h, int32_t fill = static_cast<int32_t>(0xFF336699u)) {
  return make<prism::BitmapData>(w, h, true, fill);
}

VxSprite::Ref spriteOf(int w, int h, bool animated = false, int fw = 0, int fh = 0) {
  auto s = make<VxSprite>();
  s->loadGraphic(rt::Value(bitmap(w, h)), animated, fw, fh);
  return s;
}

using vxtest::LogCapture;

class Sprite : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    vxtest::resetLoop();
  }
};

TEST_F(Sprite, AnimatedStripsCutSquareTilesFromTheShorterSide) {
  struct Case { int w, h; };
  for (Case c : {Case{64, 16}, Case{16, 64}}) {
    auto s = spriteOf(c.w, c.h, true);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(s->get_numFrames(), 4);
    EXPECT_EQ(s->frameWidth, 16);
    EXPECT_EQ(s->frameHeight, 16);
    EXPECT_EQ(s->get_width(), 16);
    EXPECT_EQ(s->get_height(), 16);
    EXPECT_EQ(s->origin->x, 8);
    EXPECT_EQ(s->origin->y, 8);
  }
}

TEST_F(Sprite, OversizedFrameWidthWarnsAndShowsTheWholeImage) {
  LogCapture log;
  auto s = spriteOf(50, 40, false, 100);
  EXPECT_EQ(s->frameWidth, 50);
  EXPECT_EQ(s->frameHeight, 40);
  ASSERT_FALSE(log.texts.empty());
  EXPECT_NE(log.texts.back().find("frameWidth:100 is larger than the graphic's width:50"), std::string::npos)
      << log.texts.back();
}

TEST_F(Sprite, UnknownAssetLeavesTheSpriteAsItWas) {
  auto s = spriteOf(10, 10);
  auto before = s->graphic;
  EXPECT_EQ(s->loadGraphic(rt::Value(rt::String("assets/images/nothing-here.png"))).get(), s.get());
  EXPECT_EQ(s->graphic.get(), before.get());
  EXPECT_EQ(s->frameWidth, 10);
}

TEST_F(Sprite, SolidColourGraphicsAreSharedAndUseCounted) {
  auto a = make<VxSprite>(), b = make<VxSprite>();
  a->makeGraphic(16, 16);
  b->makeGraphic(16, 16);
  ASSERT_TRUE(a->graphic);
  EXPECT_EQ(a->graphic.get(), b->graphic.get());
  EXPECT_EQ(a->graphic->key, "16x16:-1");
  EXPECT_EQ(a->graphic->useCount, 2);

  auto u = make<VxSprite>();
  u->makeGraphic(16, 16, -1, true);
  EXPECT_NE(u->graphic.get(), a->graphic.get());

  int32_t uses = a->graphic->useCount;
  a->set_graphic(a->graphic);  // the same graphic again takes no second use
  EXPECT_EQ(a->graphic->useCount, uses);
}

// A picture larger than a frame draws, asked for by name (a script's): refused with a line,
// the sprite's graphic kept.
TEST_F(Sprite, APictureLargerThanAFrameDrawsIsRefusedByName) {
  auto s = make<VxSprite>();
  s->makeGraphic(4, 4);
  const auto before = s->graphic;
  for (const auto& [width, height] : {std::pair{100000, 10}, {10, 16385}, {-1, 10}}) {
    const rt::Value args[] = {rt::Value(width), rt::Value(height)};
    const std::string thrown = vxtest::thrownText([&] { rt::Reflect::callNamed(rt::Value(s), "makeGraphic", args); });
    EXPECT_EQ(thrown.rfind("Cannot make a graphic of " + std::to_string(width) + " x " + std::to_string(height) +
                               ": a picture must be from 0 x 0 to 16384 x 16384 pixels",
                           0),
              0u)
        << thrown;
    EXPECT_EQ(s->graphic.get(), before.get());
  }
  const rt::Value largest[] = {rt::Value(16384), rt::Value(1)};
  rt::Reflect::callNamed(rt::Value(s), "makeGraphic", largest);
  EXPECT_EQ(s->frameWidth, 16384);
}

TEST_F(Sprite, TheLastUserOfAThrowawayGraphicTakesItFromTheCache) {
  auto s = make<VxSprite>();
  s->makeGraphic(7, 3, static_cast<int32_t>(0xFF00FF00u));
  auto graphic = s->graphic;
  graphic->destroyOnNoUse = true;
  graphic->persist = false;
  rt::String key = graphic->key;
  ASSERT_TRUE(VxG::bitmap->get(key));
  s->destroy();
  EXPECT_FALSE(VxG::bitmap->get(key));
  EXPECT_TRUE(graphic->get_isDestroyed());
}

TEST_F(Sprite, NullFrameFallsBackToTheFirstFrameOnlyWhenThereAreFrames) {
  auto s = spriteOf(64, 16, true);
  s->animation->set_frameIndex(2);
  s->frameWidth = 99;  // left alone by the fallback
  s->dirty = false;
  EXPECT_EQ(s->set_frame(nullptr).get(), s->frames->frames->get(0).get());
  EXPECT_TRUE(s->dirty);
  EXPECT_EQ(s->frameWidth, 99);

  auto bare = make<VxSprite>();
  bare->dirty = false;
  EXPECT_FALSE(bare->set_frame(nullptr));
  EXPECT_FALSE(bare->dirty);
}

TEST_F(Sprite, GraphicSizeScalesAndHitBoxFollowsOnlyOnUpdate) {
  struct Case { double w, h, sx, sy; };
  for (Case c : {Case{100, 0, 2, 2}, Case{0, 100, 4, 4}, Case{100, 100, 2, 4}}) {
    auto s = spriteOf(50, 25);
    s->setGraphicSize(c.w, c.h);
    EXPECT_EQ(s->scale->x, c.sx);
    EXPECT_EQ(s->scale->y, c.sy);
    EXPECT_EQ(s->get_width(), 50);  // unchanged until updateHitbox
  }
  auto s = spriteOf(50, 25);
  s->setGraphicSize(0, 0);
  EXPECT_EQ(s->scale->x, 1);

  auto m = spriteOf(10, 10);
  m->scale.set(-2, 1);
  m->updateHitbox();
  EXPECT_EQ(m->get_width(), 20);
  EXPECT_EQ(m->get_height(), 10);
  EXPECT_EQ(m->offset->x, -5);
  EXPECT_EQ(m->offset->y, 0);
  EXPECT_EQ(m->origin->x, 5);
}

TEST_F(Sprite, OffsetsAndMidpoint) {
  auto s = spriteOf(10, 10);
  s->setSize(6, 6);
  s->setPosition(100, 100);
  s->centerOffsets(true);
  EXPECT_EQ(s->offset->x, 2);
  EXPECT_EQ(s->offset->y, 2);
  EXPECT_EQ(s->x, 102);
  EXPECT_EQ(s->y, 102);

  auto m = spriteOf(10, 10);
  m->scale.set(2, 2);
  auto mid = m->getGraphicMidpoint();
  EXPECT_EQ(mid->x, 10);
  EXPECT_EQ(mid->y, 10);
}

TEST_F(Sprite, TintAndAlphaDecideTheColourTransform) {
  auto s = spriteOf(4, 4);
  EXPECT_FALSE(s->useColorTransform);
  s->set_color(static_cast<int32_t>(0xFFFFFFFFu));  // opaque white counts as a tint
  EXPECT_TRUE(s->useColorTransform);
  EXPECT_EQ(s->colorTransform->redMultiplier, 1);
  s->set_color(0x00FFFFFF);
  EXPECT_FALSE(s->useColorTransform);
  s->set_color(0x336699);  // red, green and blue all differ: a swap of two would show
  EXPECT_DOUBLE_EQ(s->colorTransform->redMultiplier, 0x33 / 255.0);
  EXPECT_DOUBLE_EQ(s->colorTransform->greenMultiplier, 0x66 / 255.0);
  EXPECT_DOUBLE_EQ(s->colorTransform->blueMultiplier, 0x99 / 255.0);
  s->set_color(0x00FFFFFF);

  EXPECT_EQ(s->set_alpha(1.5), 1);
  EXPECT_EQ(s->set_alpha(-0.2), 0);
  s->dirty = false;
  s->set_alpha(0);
  EXPECT_FALSE(s->dirty);  // the same value again does nothing

  auto t = spriteOf(4, 4);
  t->setColorTransform(2, 0.5, 0.5, 1);
  EXPECT_EQ(t->color, 0xFF8080);
  EXPECT_EQ(t->colorTransform->redMultiplier, 2);
  EXPECT_TRUE(t->useColorTransform);

  auto u = spriteOf(4, 4);
  u->setColorTransform(1, 1, 1, 1, 0, 0, 0, 50);
  EXPECT_FALSE(u->useColorTransform);  // an alpha offset alone is no tint
  u->setColorTransform(1, 1, 1, 1, 1, 0, 0, 0);
  EXPECT_TRUE(u->useColorTransform);
}

TEST_F(Sprite, FlipsFacingAndClipping) {
  auto s = spriteOf(4, 4);
  s->dirty = false;
  s->set_flipX(false);
  EXPECT_FALSE(s->dirty);
  s->set_flipX(true);
  EXPECT_TRUE(s->dirty);
  s->set_flipX(false);

  s->setFacingFlip(util::VxDirectionFlags::LEFT, true, false);
  s->set_facing(util::VxDirectionFlags::LEFT);
  EXPECT_TRUE(s->flipX);
  EXPECT_FALSE(s->flipY);
  s->set_facing(util::VxDirectionFlags::UP);  // no record: flips stay
  EXPECT_TRUE(s->flipX);
  EXPECT_EQ(s->facing, util::VxDirectionFlags::UP);

  auto clip = VxRect::get(0.4, 0.5, 10.5, 9.49);
  s->set_clipRect(clip);
  EXPECT_EQ(s->clipRect.get(), clip.get());
  EXPECT_EQ(clip->x, 0);
  EXPECT_EQ(clip->y, 1);
  EXPECT_EQ(clip->width, 11);
  EXPECT_EQ(clip->height, 9);

  // The clip applies to the frame shown at once, and clearing it shows the whole frame.
  auto framed = spriteOf(8, 4, true, 4, 4);
  framed->animation->set_frameIndex(1);
  framed->set_clipRect(VxRect::get(1, 1, 2, 2));
  auto working = [&] { return rt::Reflect::getProperty(rt::Value(framed), "_frame").as<graphics::frames::VxFrame>(); };
  EXPECT_EQ(working()->frame->width, 2);
  EXPECT_EQ(working()->frame->x, 5);
  framed->set_clipRect(nullptr);
  EXPECT_FALSE(framed->clipRect);
  EXPECT_EQ(working()->frame->width, 4);
  EXPECT_EQ(working()->frame->x, 4);

  // A record for the direction already faced waits for the next set_facing.
  s->set_facing(util::VxDirectionFlags::RIGHT);
  s->setFacingFlip(util::VxDirectionFlags::RIGHT, false, true);
  EXPECT_FALSE(s->flipY);
  s->set_facing(util::VxDirectionFlags::RIGHT);
  EXPECT_FALSE(s->flipX);
  EXPECT_TRUE(s->flipY);
}

TEST_F(Sprite, TheWorkingFrameCopiesTheFrameAsItWasWhenShown) {
  auto s = spriteOf(8, 4, true, 4, 4);
  auto shown = s->frames->frames->get(1);
  s->animation->set_frameIndex(1);
  // Changed in place after it was shown, before anything read the copy: the copy is not.
  shown->offset.set(3, 2);
  shown->flipX = true;
  auto working = rt::Reflect::field(rt::Value(s), "_frame").as<graphics::frames::VxFrame>();
  ASSERT_TRUE(working);
  EXPECT_NE(working.get(), shown.get());
  EXPECT_EQ(working->frame->x, 4);
  EXPECT_EQ(working->offset->x, 0);
  EXPECT_FALSE(working->flipX);
  EXPECT_EQ(rt::Reflect::field(rt::Value(s), "_frame"), rt::Value(working));
  // Clipping a sprite never drawn writes into its copy, which keeps the shown frame's flips.
  auto clipped = spriteOf(8, 4, true, 4, 4);
  clipped->frames->frames->get(1)->flipX = true;
  clipped->animation->set_frameIndex(1);
  clipped->set_clipRect(VxRect::get(0, 0, 2, 2));
  auto part = rt::Reflect::getProperty(rt::Value(clipped), "_frame").as<graphics::frames::VxFrame>();
  ASSERT_TRUE(part);
  EXPECT_TRUE(part->flipX);
  EXPECT_EQ(part->frame->width, 2);
  // A write, null included, is kept.
  rt::Reflect::setField(rt::Value(s), "_frame", rt::Value());
  EXPECT_TRUE(rt::Reflect::field(rt::Value(s), "_frame").isNull());
}

TEST_F(Sprite, AngleCacheRefreshesOnlyOnChange) {
  auto s = spriteOf(4, 4);
  s->updateTrig();
  EXPECT_FALSE(s->_angleChanged);
  s->set_angle(0);
  EXPECT_FALSE(s->_angleChanged);
  s->set_angle(90);
  EXPECT_TRUE(s->_angleChanged);
  s->updateTrig();
  EXPECT_EQ(s->_sinAngle, 1);
}

// A draw's flips are the sprite's own against its frame's, then against its playing
// animation's, each axis apart from the other.
TEST_F(Sprite, DrawFlipsCombineSpriteFrameAndAnimation) {
  for (int bits = 0; bits < 16; ++bits) {
    const bool frameFlip = bits & 1, spriteFlip = bits & 2, animFlip = bits & 4, playing = bits & 8;
    auto s = spriteOf(8, 4, true, 4, 4);
    if (playing) {
      // The animation flips the other axis the opposite way, so a mixed-up axis shows.
      s->animation->add("a", rt::newArray<int32_t>({0, 1}), 30, true, animFlip, !animFlip);
      s->animation->play("a");
    }
    s->workingFrame()->flipX = frameFlip;
    s->workingFrame()->flipY = !frameFlip;
    s->set_flipX(spriteFlip);
    s->set_flipY(spriteFlip);
    const bool wantX = (frameFlip != spriteFlip) != (playing && animFlip);
    const bool wantY = (!frameFlip != spriteFlip) != (playing && !animFlip);
    EXPECT_EQ(s->checkFlipX(), wantX) << bits;
    EXPECT_EQ(s->checkFlipY(), wantY) << bits;
  }
}

TEST_F(Sprite, ScreenBoundsAgainstTheViewMargins) {
  auto s = spriteOf(10, 10);
  auto camera = VxG::camera;
  s->setPosition(camera->viewMarginX - 10, 0);  // right edge on the margin: off screen
  EXPECT_FALSE(s->isOnScreen(camera));
  s->setPosition(camera->viewMarginX - 9, 0);
  EXPECT_TRUE(s->isOnScreen(camera));

  s->scale.set(-2, 1);
  auto bounds = s->getScreenBounds(nullptr, camera);
  EXPECT_EQ(bounds->width, 20);
  bounds->put();
}

// Each camera of the list that is visible, exists and sees the sprite gets it once; a
// sprite that is wholly clear or clipped to nothing reaches none and is not refreshed.
TEST_F(Sprite, DrawHandsTheFrameToEachCameraThatShowsIt) {
  auto s = make<vxtest::HandOverSprite>();
  s->loadGraphic(rt::Value(bitmap(10, 10)));
  auto seeing = make<VxCamera>(0, 0, 100, 100, 1);
  auto hidden = make<VxCamera>(0, 0, 100, 100, 1);
  auto gone = make<VxCamera>(0, 0, 100, 100, 1);
  auto elsewhere = make<VxCamera>(0, 0, 100, 100, 1);
  hidden->visible = false;
  gone->exists = false;
  elsewhere->scroll.set(1000, 0);
  s->set_cameras(rt::newArray<rt::Ref<VxCamera>>({hidden, seeing, gone, elsewhere}));
  s->draw();
  EXPECT_EQ(s->handedTo, std::vector<const VxCamera*>{seeing.get()});

  struct Case { const char* how; double alpha; bool clipped; size_t handOvers; };
  for (const Case& k : {Case{"clear", 0, false, 0}, Case{"nearly clear", 0.0001, false, 1},
                        Case{"NaN alpha", std::nan(""), false, 1}, Case{"clipped to nothing", 1, true, 0}}) {
    s->handedTo.clear();
    s->set_clipRect(k.clipped ? VxRect::get(50, 50, 5, 5) : nullptr);
    s->alpha = k.alpha;
    s->dirty = true;
    s->refreshes.clear();
    s->draw();
    EXPECT_EQ(s->handedTo.size(), k.handOvers) << k.how;
    EXPECT_EQ(s->workingFrame()->type == graphics::frames::VxFrameKind::EMPTY, k.clipped) << k.how;
    if (k.handOvers == 0) {
      EXPECT_TRUE(s->refreshes.empty()) << k.how;
      EXPECT_TRUE(s->dirty) << k.how;
    }
  }
}

// The complex draw's matrix and the screen bounds are those their steps give, worked out
// here one by one with the matrix and rectangle operations, bit for bit.
TEST_F(Sprite, TheComplexDrawAndTheScreenBoundsFollowTheirSteps) {
  ASSERT_TRUE(VxG::renderTile);
  struct Look { double x, y, angle, scaleX, scaleY, originX, originY, offsetX, offsetY, factor, baked;
                bool flipX, wholeRender, wholePosition; };
  const Look looks[] = {
      {50.3, 60.7, 30, 1.5, -2, 3, 4, 1, 2, 0.5, 0, false, false, false},
      {50.3, 60.7, 397, 1, 1, 3, 4, 1, 2, 0.5, 0, true, true, false},
      {-10.5, 60.7, -45, 0.7, 1.3, 5, 1, -1, 2, 1.5, 0, false, true, true},
      {10.7, -0.5, 45, 1, 1, 0, 0, 0, 0, 0, 10, false, true, false},  // baked: no turn, bounds still turn
      {12.2, 13.9, 212, 2, 1, 7, 3, 0.5, 0.25, 1, 0, false, false, true},
  };
  for (const Look& l : looks) {
    SCOPED_TRACE(l.angle);
    auto s = make<vxtest::HandOverSprite>();  // a class of its own: the overridable steps
    s->loadGraphic(rt::Value(bitmap(16, 12)));
    s->setPosition(l.x, l.y);
    s->set_angle(l.angle);
    s->scale.set(l.scaleX, l.scaleY);
    s->origin.set(l.originX, l.originY);
    s->offset.set(l.offsetX, l.offsetY);
    s->scrollFactor.set(l.factor, l.factor);
    s->bakedRotationAngle = l.baked;
    s->set_flipX(l.flipX);
    s->set_pixelPerfectRender(l.wholeRender);
    s->pixelPerfectPosition = l.wholePosition;
    auto camera = make<VxCamera>(0, 0, 200, 200, 1);
    camera->scroll.set(-13.7, 5.2);
    s->VxSprite::drawComplex(camera);
    ASSERT_TRUE(camera->_headTiles);
    const std::vector<double> drawn = camera->_headTiles->transforms.get()->items();

    auto m = make<math::VxMatrix>();
    s->workingFrame()->prepareMatrix(m, 0, s->checkFlipX(), s->checkFlipY());
    m->translate(-s->origin->x, -s->origin->y);
    m->scale(s->scale->x, s->scale->y);
    if (s->bakedRotationAngle <= 0) {
      s->updateTrig();
      if (s->angle != 0) m->rotateWithTrig(s->_cosAngle, s->_sinAngle);
    }
    VxPoint at = s->getScreenPosition(VxPoint::get(0, 0), camera);
    m->translate(at->x - s->offset->x + s->origin->x, at->y - s->offset->y + s->origin->y);
    at.put();
    if (s->isPixelPerfectRender(camera)) {
      m->tx = rt::floorInt(m->tx);
      m->ty = rt::floorInt(m->ty);
    }
    EXPECT_EQ(drawn, (std::vector<double>{m->a, m->b, m->c, m->d, m->tx, m->ty}));

    auto want = VxRect::get(s->x, s->y, 0, 0);
    if (s->pixelPerfectPosition) want->floor();
    VxPoint scaledOrigin = VxPoint::get(s->origin->x * s->scale->x, s->origin->y * s->scale->y);
    want->x += -static_cast<double>(rt::toInt(camera->scroll->x * s->scrollFactor->x)) - s->offset->x +
               s->origin->x - scaledOrigin->x;
    want->y += -static_cast<double>(rt::toInt(camera->scroll->y * s->scrollFactor->y)) - s->offset->y +
               s->origin->y - scaledOrigin->y;
    if (s->isPixelPerfectRender(camera)) want->floor();
    want->width = std::abs(s->scale->x) * s->frameWidth;
    want->height = std::abs(s->scale->y) * s->frameHeight;
    want->getRotatedBounds(s->angle, scaledOrigin, want);
    auto bounds = s->getScreenBounds(nullptr, camera);
    EXPECT_EQ((std::vector<double>{bounds->x, bounds->y, bounds->width, bounds->height}),
              (std::vector<double>{want->x, want->y, want->width, want->height}));
    bounds->put();
    want->put();
    scaledOrigin.put();
  }
}

TEST_F(Sprite, PixelQueriesAndOverlap) {
  auto s = spriteOf(10, 10);
  s->setPosition(0, 0);
  VxG::camera->scroll.set(0, 0);
  EXPECT_EQ(s->getPixelAt(VxPoint::get(10, 5)), rt::Value(0));  // one past the edge reads 0
  EXPECT_TRUE(s->getPixelAt(VxPoint::get(-0.01, 5)).isNull());
  EXPECT_EQ(static_cast<uint32_t>(s->getPixelAt(VxPoint::get(3, 3)).toInt()), 0xFF336699u);

  // Half transparent: the sprite's alpha counts once (the frame pixels already carry it).
  s->set_alpha(0.5);
  EXPECT_FALSE(s->pixelsOverlapPoint(VxPoint::get(3, 3)));
  EXPECT_TRUE(s->pixelsOverlapPoint(VxPoint::get(3, 3), 127));
  EXPECT_FALSE(s->pixelsOverlapPoint(VxPoint::get(3, 3), 129));
}

TEST_F(Sprite, ReplaceColorReportsWhatChanged) {
  auto s = spriteOf(3, 3);
  s->dirty = false;
  EXPECT_FALSE(s->replaceColor(0x12345678, 0));
  EXPECT_FALSE(s->dirty);
  auto none = s->replaceColor(0x12345678, 0, true);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->length(), 0);
  EXPECT_TRUE(s->dirty);
  auto some = s->replaceColor(static_cast<int32_t>(0xFF336699u), 0);
  ASSERT_TRUE(some);
  EXPECT_EQ(some->length(), 0);
  EXPECT_EQ(s->graphic->bitmap->getPixel32(1, 1), 0);
}

TEST_F(Sprite, StampNeedsGraphicsOnBothSides) {
  auto target = spriteOf(8, 8);
  auto bare = make<VxSprite>();
  bare->graphic = nullptr;
  EXPECT_EQ(vxtest::thrownText([&] { target->stamp(bare); }), "Cannot stamp to or from a VxSprite with no graphics.");
}

// The simple path copies the brush's frame pixels unscaled at (x, y); the other path draws
// them through the brush's own scale about its origin.
TEST_F(Sprite, StampCopiesOrDrawsTheBrushByTheTargetsOwnLook) {
  constexpr uint32_t RED = 0xFFFF0000u, BASE = 0xFF336699u;
  for (bool simple : {true, false}) {
    SCOPED_TRACE(simple);
    auto target = spriteOf(8, 8);
    target->pixelPerfectRender = rt::Value(simple);
    auto brush = make<VxSprite>();
    brush->loadGraphic(rt::Value(bitmap(2, 2, static_cast<int32_t>(RED))));
    brush->scale.set(2, 2);
    target->stamp(brush, 1, 1);
    auto at = [&](int x, int y) { return static_cast<uint32_t>(target->graphic->bitmap->getPixel32(x, y)); };
    // Simple: 2 x 2 at (1, 1). Otherwise scaled about the brush origin (1, 1), then moved
    // by (1, 1) plus that origin: 4 x 4 from (0, 0).
    EXPECT_EQ(at(0, 0), simple ? BASE : RED);
    EXPECT_EQ(at(1, 1), RED);
    EXPECT_EQ(at(2, 2), RED);
    EXPECT_EQ(at(3, 3), simple ? BASE : RED);
    EXPECT_EQ(at(4, 4), BASE);
  }
}

TEST_F(Sprite, PreRotatedSheets) {
  // No rotations, or fewer, make a sheet of one: the sprite turns through it without error.
  struct Case { int rotations; bool autoBuffer; int sheet, cell, frames; };
  for (Case c : {Case{16, false, 128, 32, 16}, Case{16, true, 192, 48, 16}, Case{10, false, 128, 32, 12},
                 Case{0, false, 32, 32, 1}, Case{-5, false, 32, 32, 1}}) {
    auto s = make<VxSprite>();
    s->loadRotatedGraphic(rt::Value(bitmap(32, 32)), c.rotations, -1, false, c.autoBuffer);
    SCOPED_TRACE(c.rotations);
    EXPECT_EQ(s->graphic->width, c.sheet);
    EXPECT_EQ(s->get_numFrames(), c.frames);
    EXPECT_EQ(s->frameWidth, c.cell);
    EXPECT_EQ(s->bakedRotationAngle, 360.0 / std::max(1, c.rotations));
    s->set_angle(100);
    s->update(0.1);
    EXPECT_EQ(s->origin->x, c.cell / 2);
    EXPECT_EQ(s->get_width(), 32);
  }
}

TEST_F(Sprite, CloneIsAPlainSpriteWithTheSameFrames) {
  auto source = make<vxtest::LoadCountingSprite>();
  source->loadGraphic(rt::Value(bitmap(64, 16)), true);
  source->setPosition(5, 6);
  auto copy = source->clone();
  EXPECT_EQ(copy->getClass(), rt::Type::resolveClass("vexel.VxSprite"));
  EXPECT_EQ(copy->frames.get(), source->frames.get());
  EXPECT_EQ(copy->x, 0);

  auto counting = make<vxtest::LoadCountingSprite>();
  counting->loadGraphicFromSprite(source);
  EXPECT_EQ(counting->loads, 2);  // once inside the frames setter, once itself
}

TEST_F(Sprite, SetFramesKeepsTheAnimationsAndPlaysTheRunningOneAgainWhenAsked) {
  auto s = spriteOf(64, 16, true);
  s->animation->add("walk", rt::newArray<int32_t>({0, 1, 2, 3}), 30, true);
  s->animation->add("idle", rt::newArray<int32_t>({0}), 30, true);
  s->animation->play("walk", false, true, 2);
  const int32_t index = s->animation->frameIndex, curFrame = s->animation->get_curAnim()->curFrame;
  auto other = spriteOf(64, 16, true, 0, 0);
  other->graphic->bitmap->fillRect(0, 0, 64, 16, static_cast<int32_t>(0xFF00FF00u));

  s->setFrames(other->frames);
  EXPECT_EQ(s->frames.get(), other->frames.get());
  EXPECT_EQ(s->graphic.get(), other->graphic.get());
  EXPECT_TRUE(s->animation->exists("idle"));
  ASSERT_TRUE(s->animation->get_curAnim());
  EXPECT_EQ(s->animation->get_name(), rt::String("walk"));
  EXPECT_TRUE(s->animation->get_curAnim()->reversed);
  EXPECT_EQ(s->animation->get_curAnim()->curFrame, curFrame);
  EXPECT_EQ(s->frame.get(), other->frames->frames->get(index).get());  // the old index, in the new frames

  s->setFrames(other->frames, false);  // without saving, the animations go
  EXPECT_FALSE(s->animation->exists("walk"));
  EXPECT_FALSE(s->animation->get_curAnim());
}

TEST_F(Sprite, ADestroyedGraphicIsReplacedByThePlaceholderAtTheOldHitBoxSize) {
  auto s = spriteOf(10, 10);
  s->setSize(30, 20);
  s->graphic->destroy();
  // The placeholder as the cache holds it once loaded (the image is the program's asset).
  auto placeholder = VxG::bitmap->add(rt::Value(bitmap(6, 4)), false, VxSprite::DEFAULT_GRAPHIC);
  placeholder->persist = true;
  LogCapture log;
  s->checkEmptyFrame();
  EXPECT_TRUE(log.saw("Cannot render a destroyed graphic, the placeholder image will be used instead"));
  EXPECT_EQ(s->graphic.get(), placeholder.get());
  EXPECT_EQ(s->frameWidth, 6);
  EXPECT_EQ(s->get_width(), 30);
  EXPECT_EQ(s->get_height(), 20);
  s->destroy();
  VxG::bitmap->remove(placeholder);  // other tests cache a placeholder of their own
}

TEST_F(Sprite, PixelsShowABitmapAsTheWholeGraphic) {
  auto s = make<VxSprite>();
  EXPECT_FALSE(s->get_pixels());
  auto b = bitmap(6, 4);
  EXPECT_EQ(s->set_pixels(b).get(), b.get());
  ASSERT_TRUE(s->graphic);
  EXPECT_EQ(s->get_pixels().get(), b.get());
  EXPECT_EQ(s->frameWidth, 6);
  EXPECT_EQ(s->frameHeight, 4);
  EXPECT_EQ(VxG::bitmap->get(s->graphic->key).get(), s->graphic.get());  // cached under a fresh key
  // A bitmap the cache knows shows the graphic it is cached in.
  auto second = make<VxSprite>();
  rt::Reflect::setProperty(rt::Value(second), "pixels", rt::Value(b));
  EXPECT_EQ(second->graphic.get(), s->graphic.get());
}

TEST_F(Sprite, ARotatedFrameWithoutANameIsKeyedByItsRectangle) {
  auto strip = spriteOf(64, 16, true);
  auto frame = strip->frames->frames->get(1);
  ASSERT_TRUE(frame->name.isNull());
  const rt::String pixelsKey = strip->graphic->key + ":" + frame->frame->toString();
  auto s = make<VxSprite>();
  s->loadRotatedFrame(frame, 4);
  ASSERT_TRUE(VxG::bitmap->get(pixelsKey));
  EXPECT_EQ(VxG::bitmap->get(pixelsKey)->width, 16);
  EXPECT_EQ(s->graphic->key, pixelsKey + ":4:false");
  EXPECT_EQ(s->bakedRotationAngle, 90);
  EXPECT_EQ(s->get_numFrames(), 4);
}

TEST_F(Sprite, TheSimplePathNeedsNoTurnScaleOrBlendAndWholePixels) {
  auto s = spriteOf(8, 8);
  EXPECT_FALSE(s->isSimpleRenderBlit(nullptr));  // no camera: the sprite's own unset flag counts as false
  s->set_pixelPerfectRender(true);
  EXPECT_TRUE(s->isSimpleRenderBlit(nullptr));
  s->set_angle(45);
  EXPECT_FALSE(s->isSimpleRenderBlit(nullptr));
  s->bakedRotationAngle = 10;  // a baked rotation needs no turn of the matrix
  EXPECT_TRUE(s->isSimpleRenderBlit(nullptr));
  s->scale->set_x(-1);
  EXPECT_FALSE(s->isSimpleRenderBlit(nullptr));
  s->scale->set_x(1);
  s->set_blend(prism::BlendMode::ADD);
  EXPECT_FALSE(s->isSimpleRenderBlit(nullptr));
  s->set_blend(std::nullopt);
  // With a camera, the sprite's own flag or else the camera's.
  s->pixelPerfectRender = rt::Value();
  const bool cameraWasWhole = VxG::camera->pixelPerfectRender;
  VxG::camera->pixelPerfectRender = true;
  EXPECT_TRUE(s->isSimpleRenderBlit(VxG::camera));
  VxG::camera->pixelPerfectRender = false;
  EXPECT_FALSE(s->isSimpleRenderBlit(VxG::camera));
  VxG::camera->pixelPerfectRender = cameraWasWhole;
  // Tile rendering never takes the simple path.
  s->set_pixelPerfectRender(true);
  ASSERT_TRUE(VxG::renderTile);
  EXPECT_FALSE(s->isSimpleRender(nullptr));
}

TEST_F(Sprite, FramePixelsInTileRenderingOnlyWhenAsked) {
  ASSERT_TRUE(VxG::renderTile);
  auto s = spriteOf(8, 4);
  EXPECT_FALSE(s->useFramePixels);
  EXPECT_TRUE(s->set_useFramePixels(true));
  ASSERT_TRUE(s->framePixels);
  ASSERT_TRUE(s->_frameGraphic);  // the sprite now draws its own painting
  EXPECT_EQ(s->workingFrame()->parent.lock().get(), s->_frameGraphic.get());
  EXPECT_FALSE(s->dirty);
  EXPECT_FALSE(s->set_useFramePixels(false));
  EXPECT_FALSE(s->_frameGraphic);  // the frame applied again drops it
  EXPECT_TRUE(s->dirty);
  EXPECT_EQ(s->workingFrame()->parent.lock().get(), s->graphic.get());
}

// Blit rendering paints each sprite's frame into its frame pixels; sprites whose
// paintings would be alike hold one.
using BlitSprite = vxtest::Blitting<Sprite>;

// A 4 x 2 graphic of two 2 x 2 frames: red and green on the left, blue and white beside.
rt::Ref<prism::BitmapData> twoFrames() {
  auto b = bitmap(4, 2, static_cast<int32_t>(0xFFFF0000u));
  b->fillRect(1, 0, 1, 2, static_cast<int32_t>(0xFF00FF00u));
  b->fillRect(2, 0, 1, 2, static_cast<int32_t>(0xFF0000FFu));
  b->fillRect(3, 0, 1, 2, static_cast<int32_t>(0xFFFFFFFFu));
  return b;
}

uint32_t pixel(const VxSprite::Ref& s, int x, int y) {
  return static_cast<uint32_t>(s->updateFramePixels()->getPixel32(x, y));
}

TEST_F(BlitSprite, SpritesShowingAFrameAlikeShareOnePaintingThatNoneChanges) {
  auto first = make<VxSprite>();
  first->loadGraphic(rt::Value(twoFrames()), true, 2, 2);
  auto sprite = [&] {
    auto s = make<VxSprite>();
    s->loadGraphicFromSprite(first);
    return s;
  };
  auto same = sprite(), flipped = sprite(), faded = sprite(), fadedToo = sprite(), later = sprite();
  EXPECT_EQ(same->updateFramePixels().get(), first->updateFramePixels().get());

  // Each change of its own paints the sprite a bitmap apart, and what the others show stays.
  flipped->set_flipX(true);
  faded->set_alpha(0.5);
  fadedToo->set_alpha(0.5);
  EXPECT_EQ(pixel(flipped, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(pixel(faded, 0, 0) >> 24, 0x80u);
  EXPECT_EQ(faded->framePixels.get(), fadedToo->updateFramePixels().get());  // alike again
  EXPECT_NE(flipped->framePixels.get(), first->framePixels.get());
  EXPECT_NE(faded->framePixels.get(), first->framePixels.get());
  EXPECT_EQ(pixel(first, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(pixel(first, 1, 0), 0xFF00FF00u);

  // A sprite moving on to another frame leaves the one it showed to the others.
  same->animation->set_frameIndex(1);
  EXPECT_EQ(pixel(same, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(pixel(first, 0, 0), 0xFFFF0000u);

  // A change of the graphic reaches the sprites painted after it; the others
  // keep their painting until they are painted again.
  first->graphic->bitmap->fillRect(0, 0, 1, 2, static_cast<int32_t>(0xFF123456u));
  later->dirty = true;
  EXPECT_EQ(pixel(later, 0, 0), 0xFF123456u);
  EXPECT_EQ(pixel(first, 0, 0), 0xFFFF0000u);

  // A sprite destroyed lets its painting go without taking it from the others.
  auto keeps = sprite();
  keeps->graphic->bitmap->fillRect(0, 0, 1, 2, static_cast<int32_t>(0xFFFF0000u));
  first->dirty = true;
  keeps->dirty = true;
  EXPECT_EQ(first->updateFramePixels().get(), keeps->updateFramePixels().get());
  first->destroy();
  EXPECT_TRUE(keeps->framePixels->get_readable());
  EXPECT_EQ(pixel(keeps, 1, 0), 0xFF00FF00u);
}

// Blitting, a forced redraw refreshes a clean sprite and an unforced one leaves it be.
TEST_F(BlitSprite, DrawFrameRefreshesACleanSpriteOnlyWhenForced) {
  auto s = make<vxtest::HandOverSprite>();
  s->loadGraphic(rt::Value(bitmap(4, 4)));
  s->updateFramePixels();
  ASSERT_FALSE(s->dirty);
  s->refreshes.clear();
  s->drawFrame();
  EXPECT_TRUE(s->refreshes.empty());
  s->drawFrame(true);
  EXPECT_EQ(s->refreshes, std::vector<bool>{false});
  EXPECT_FALSE(s->dirty);
}

// Blitting, the stamped sprite repaints its frame pixels at once.
TEST_F(BlitSprite, StampRepaintsTheFramePixels) {
  auto target = spriteOf(4, 4);
  target->updateFramePixels();
  auto brush = make<VxSprite>();
  brush->loadGraphic(rt::Value(bitmap(2, 2, static_cast<int32_t>(0xFFFF0000u))));
  target->stamp(brush, 2, 2);
  EXPECT_FALSE(target->dirty);
  EXPECT_EQ(static_cast<uint32_t>(target->framePixels->getPixel32(3, 3)), 0xFFFF0000u);
  EXPECT_EQ(static_cast<uint32_t>(target->framePixels->getPixel32(1, 1)), 0xFF336699u);
}

TEST_F(BlitSprite, FramePixelsReadByNameAreTheSpritesOwnAndStayItsPainting) {
  auto first = make<VxSprite>();
  first->loadGraphic(rt::Value(twoFrames()), true, 2, 2);
  auto other = make<VxSprite>();
  other->loadGraphicFromSprite(first);
  ASSERT_EQ(first->updateFramePixels().get(), other->updateFramePixels().get());

  for (bool property : {false, true}) {
    SCOPED_TRACE(property);
    auto reader = make<VxSprite>();
    reader->loadGraphicFromSprite(first);
    reader->updateFramePixels();
    const rt::Value v(reader);
    auto read = (property ? rt::Reflect::getProperty(v, "framePixels") : rt::Reflect::field(v, "framePixels"))
                    .as<prism::BitmapData>();
    ASSERT_TRUE(read);
    EXPECT_NE(read.get(), other->framePixels.get());
    EXPECT_EQ(read->getPixel32(1, 0), static_cast<int32_t>(0xFF00FF00u));
    read->setPixel32(0, 0, 0);
    EXPECT_EQ(pixel(other, 0, 0), 0xFFFF0000u);

    // The sprite goes on painting into the bitmap the reader holds.
    reader->animation->set_frameIndex(1);
    reader->updateFramePixels();
    EXPECT_EQ(reader->framePixels.get(), read.get());
    EXPECT_EQ(read->getPixel32(0, 0), static_cast<int32_t>(0xFF0000FFu));
    // Nor is it handed to a sprite painted alike.
    auto alike = make<VxSprite>();
    alike->loadGraphicFromSprite(first);
    alike->animation->set_frameIndex(1);
    EXPECT_NE(alike->updateFramePixels().get(), read.get());
  }
}

TEST_F(Sprite, FieldsByName) {
  auto s = spriteOf(4, 4);
  rt::Value v(s);
  auto names = rt::Reflect::fields(v);
  ASSERT_GE(names.size(), 6u);
  EXPECT_EQ(names[0], "animation");
  EXPECT_EQ(names[5], "pixels");
  EXPECT_EQ(rt::Reflect::getProperty(v, "numFrames"), rt::Value(1));
  rt::Reflect::setProperty(v, "alpha", rt::Value(3));
  EXPECT_EQ(s->alpha, 1);  // through the clamping setter
  rt::Reflect::setField(v, "alpha", rt::Value(3));
  EXPECT_EQ(s->alpha, 3);  // a plain write stores
}

}  // namespace

