/*
 * Checks single cameras built directly, without adding them to the game's list, first with a
 * canvas and then, from BlitCamera on, with a pixel buffer. Setting the size or zoom recomputes
 * the margins at once, while the flash sprite's place and the filters wait for update() and new
 * blit bitmaps for checkResize(). Many expected numbers come from one rule: margin = 0.5 x size x
 * (scale - initial zoom) / scale. The scale mode, the default zoom and the static scratch objects
 * are shared by all cameras, so whatever changes them puts them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/Function.h"
#include "support/ThrownText.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "platform/prism/Bitmap.h"
#include "platform/prism/BitmapData.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/RenderMethod.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/util/VxSignal.h"

using namespace vexel;

namespace {

// The engine at its 1280 x 720 game size with the scale mode's scale put back after
// each test.
class CameraObject : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    // Saved because the tests write these directly, and every camera multiplies its own scale by
    // them.
    scaleX = VxG::scaleMode->scale->x;
    scaleY = VxG::scaleMode->scale->y;
  }
  void TearDown() override {
    VxG::scaleMode->scale->x = scaleX;
    VxG::scaleMode->scale->y = scaleY;
  }
  // Counts cameraResized dispatches for one camera.
  int resizedCountFor(const rt::Ref<VxCamera>& camera, const std::function<void()>& action) {
    int count = 0;
    auto listener = rt::closure([&](rt::Args a) {
      if (a.size() > 0 && a[0].as<VxCamera>() == camera) ++count;
      return rt::Value();
    });
    VxG::cameras->cameraResized->add(listener);
    action();
    VxG::cameras->cameraResized->remove(listener);
    return count;
  }
  double scaleX = 1, scaleY = 1;
};

TEST_F(CameraObject, DefaultCameraCoversTheGameScreen) {
  auto c = rt::make<VxCamera>();
  EXPECT_EQ(c->width, VxG::width);
  EXPECT_EQ(c->height, VxG::height);
  EXPECT_EQ(c->zoom, 1);
  EXPECT_EQ(c->initialZoom, 1);
  EXPECT_EQ(c->viewMarginX, 0);
  EXPECT_EQ(c->viewMarginY, 0);
  EXPECT_EQ(c->canvas->x, 0);
  EXPECT_EQ(c->canvas->scaleX, 1);
  // The flash sprite sits at the camera's centre, so that turning it turns the view about its
  // middle.
  EXPECT_EQ(c->flashSprite->x, VxG::width / 2.0);
  EXPECT_EQ(c->flashSprite->y, VxG::height / 2.0);
  EXPECT_EQ(c->alpha, 1);
  EXPECT_EQ(static_cast<uint32_t>(c->color), 0xFFFFFFFFu);
  EXPECT_EQ(c->bgColor, VxG::cameras->get_bgColor());
  EXPECT_DOUBLE_EQ(c->followLerp, 1);
  // The display tree: flash sprite > clip sprite > canvas.
  ASSERT_EQ(c->flashSprite->numChildren(), 1);
  EXPECT_EQ(c->flashSprite->getChildAt(0), c->_scrollRect);
  EXPECT_EQ(c->_scrollRect->getChildAt(0), c->canvas);
  auto clip = c->_scrollRect->get_scrollRect();
  EXPECT_EQ(clip->width, 1280);
  EXPECT_EQ(clip->height, 720);
  // Half the width back from the flash sprite, which brings the clip's left edge to the camera's
  // own: 640 - 640 = 0.
  EXPECT_EQ(c->_scrollRect->x, -640);
}

TEST_F(CameraObject, SizeBelowOneTakesTheGameSize) {
  struct Case { int32_t w, h, expectW, expectH; };
  // Each axis falls back by itself: -1 x 300 becomes 1280 x 300, while 1 x 1 is already large
  // enough to be kept.
  for (Case k : {Case{0, -5, 1280, 720}, Case{1, 1, 1, 1}, Case{-1, 300, 1280, 300}}) {
    auto c = rt::make<VxCamera>(0.0, 0.0, k.w, k.h, 0.0);
    EXPECT_EQ(c->width, k.expectW) << k.w;
    EXPECT_EQ(c->height, k.expectH) << k.h;
  }
}

TEST_F(CameraObject, ZoomScalesTheCanvasAboutTheCentre) {
  auto c = rt::make<VxCamera>(0.0, 0.0, 1280, 720, 1.0);
  int dispatched = resizedCountFor(c, [&] { EXPECT_EQ(c->set_zoom(2), 2); });
  EXPECT_EQ(dispatched, 1);
  EXPECT_EQ(c->scaleX, 2);
  // 0.5 x 1280 x (2 - 1) / 2 = 320 world pixels are hidden on each side. The canvas moves by that
  // margin times the scale, 320 x 2 = 640 to the left.
  EXPECT_EQ(c->viewMarginX, 320);
  EXPECT_EQ(c->viewMarginY, 180);
  EXPECT_EQ(c->canvas->x, -640);
  EXPECT_EQ(c->canvas->scaleX, 2);
  // A zoom of 0 is never stored.
  EXPECT_EQ(c->set_zoom(0), 1);
  EXPECT_EQ(c->viewMarginX, 0);
  c->set_zoom(0.5);
  // Zooming out gives a negative margin, 0.5 x 1280 x (0.5 - 1) / 0.5 = -640: the view reaches
  // past the camera's size on both sides.
  EXPECT_EQ(c->viewMarginX, -640);
  // The footprint stays that of the initial zoom.
  EXPECT_EQ(c->_scrollRect->get_scrollRect()->width, 1280);
}

// A zoom of 0 means the class's default zoom wherever it is asked for; any other
// zoom, a negative one too, is kept as given.
TEST_F(CameraObject, ZeroZoomTakesTheDefaultZoomAndOthersAreKept) {
  // A static that every later camera would read, so it is restored as soon as the checks that need
  // it are done.
  const double kept = VxCamera::defaultZoom;
  VxCamera::defaultZoom = 2;
  auto c = rt::make<VxCamera>(0.0, 0.0, 640, 360);
  EXPECT_EQ(c->zoom, 2);
  EXPECT_EQ(c->initialZoom, 2);
  EXPECT_EQ(c->viewMarginX, 0);
  // The clip is the size times the initial zoom, 640 x 2, and the margin is 0 because the zoom
  // still equals the initial one.
  EXPECT_EQ(c->_scrollRect->get_scrollRect()->width, 1280);
  c->set_zoom(1);
  EXPECT_EQ(rt::Reflect::setProperty(rt::Value(c), "zoom", 0).toFloat(), 2);
  EXPECT_EQ(c->zoom, 2);
  VxCamera::defaultZoom = kept;
  EXPECT_EQ(c->set_zoom(-2), -2);
  EXPECT_EQ(c->zoom, -2);
  EXPECT_EQ(c->scaleX, -2);
  EXPECT_EQ(c->viewMarginX, 640);  // 0.5 x 640 x (-2 - 2) / -2, the initial zoom being 2
}

// Listeners hear of a new camera's size while it is built (each size setter, then the
// zoom), and of every scale call even when nothing changed.
TEST_F(CameraObject, ConstructionAndEveryScaleCallAnnounceTheSize) {
  std::vector<rt::Ref<VxCamera>> heard;
  // This listener cannot filter by camera, since c is not assigned until construction ends. It
  // keeps whatever it hears, and the comparison comes afterwards.
  auto listener = rt::closure([&](rt::Args a) {
    heard.push_back(a.size() > 0 ? a[0].as<VxCamera>() : nullptr);
    return rt::Value();
  });
  VxG::cameras->cameraResized->add(listener);
  auto c = rt::make<VxCamera>(0.0, 0.0, 640, 360, 1.0);
  VxG::cameras->cameraResized->remove(listener);
  ASSERT_EQ(heard.size(), 3u);
  for (const auto& camera : heard) EXPECT_EQ(camera, c);
  EXPECT_EQ(resizedCountFor(c, [&] { c->setScale(c->scaleX, c->scaleY); }), 1);
  EXPECT_EQ(resizedCountFor(c, [&] { c->set_zoom(c->zoom); }), 1);
}

TEST_F(CameraObject, InitialZoomFixesTheFootprint) {
  auto c = rt::make<VxCamera>(0.0, 0.0, 640, 360, 2.0);
  EXPECT_EQ(c->_scrollRect->get_scrollRect()->width, 1280);
  // Half the clip's width: 640 x 2 / 2.
  EXPECT_EQ(c->_flashOffset->x, 640);
  EXPECT_EQ(c->viewMarginX, 0);
  EXPECT_EQ(c->viewMarginY, 0);
}

TEST_F(CameraObject, SetScaleZoomsOneAxisWithoutTouchingZoom) {
  auto c = rt::make<VxCamera>(0.0, 0.0, 1280, 720, 1.0);
  c->setScale(2, 1);
  // Only x differs from the initial zoom, so only x gets a margin. The zoom field still reads 1
  // afterwards and no longer tells the scale of both axes.
  EXPECT_EQ(c->viewMarginX, 320);
  EXPECT_EQ(c->viewMarginY, 0);
  EXPECT_EQ(c->zoom, 1);
}

TEST_F(CameraObject, SizeSettersIgnoreUnchangedAndNonPositiveValues) {
  auto c = rt::make<VxCamera>(0.0, 0.0, 1280, 720, 1.0);
  int dispatched = resizedCountFor(c, [&] {
    EXPECT_EQ(c->set_width(1280), 1280);
    // The setter returns the value it was given even when it refuses it, so the result does not
    // tell the stored width, which stays 1280.
    EXPECT_EQ(c->set_width(0), 0);
    EXPECT_EQ(c->set_height(-3), -3);
  });
  EXPECT_EQ(dispatched, 0);
  EXPECT_EQ(c->width, 1280);
  EXPECT_EQ(c->height, 720);
  dispatched = resizedCountFor(c, [&] { c->setSize(640, 360); });
  // One dispatch from the width setter and one from the height setter.
  EXPECT_EQ(dispatched, 2);
  EXPECT_EQ(c->_scrollRect->get_scrollRect()->width, 640);
  // The flash sprite takes its new place at the next update.
  EXPECT_EQ(c->flashSprite->x, 640);
  c->update(0);
  EXPECT_EQ(c->flashSprite->x, 320);
}

TEST_F(CameraObject, DisplayProperties) {
  auto c = rt::make<VxCamera>();
  // The setter returns its argument but stores it held within 0 to 1, so 1.5 comes back while
  // alpha reads 1.
  EXPECT_EQ(c->set_alpha(1.5), 1.5);
  EXPECT_EQ(c->alpha, 1);
  EXPECT_EQ(c->set_alpha(-1), -1);
  EXPECT_EQ(c->alpha, 0);

  auto ct = c->canvas->get_transform()->get_colorTransform();
  // An alpha set beforehand shows that the tint replaces the three colour multipliers only: 0.25
  // remains, and the 0x80 in the tint's own alpha is not used.
  ct->alphaMultiplier = 0.25;
  c->canvas->get_transform()->set_colorTransform(ct);
  c->set_color(static_cast<int32_t>(0x80FF0000u));
  ct = c->canvas->get_transform()->get_colorTransform();
  EXPECT_EQ(ct->redMultiplier, 1);
  EXPECT_EQ(ct->greenMultiplier, 0);
  EXPECT_EQ(ct->blueMultiplier, 0);
  EXPECT_EQ(ct->alphaMultiplier, 0.25);

  c->set_angle(90);
  EXPECT_EQ(c->flashSprite->rotation, 90);
  c->set_visible(false);
  EXPECT_FALSE(c->flashSprite->visible);
  EXPECT_FALSE(c->visible);
}

TEST_F(CameraObject, ResizeFollowsTheScaleModesScale) {
  auto c = rt::make<VxCamera>(0.0, 0.0, 640, 360, 1.0);
  // Writing the scale directly does not tell the camera, which takes it up in onResize(). The clip
  // then becomes 640 x 1 x 2 = 1280 wide and its half, 640, the flash offset.
  VxG::scaleMode->scale->x = 2;
  VxG::scaleMode->scale->y = 2;
  int dispatched = resizedCountFor(c, [&] { c->onResize(); });
  EXPECT_EQ(dispatched, 1);
  EXPECT_EQ(c->totalScaleX, 2);
  EXPECT_EQ(c->_scrollRect->get_scrollRect()->width, 1280);
  EXPECT_EQ(c->_flashOffset->x, 640);
}

TEST_F(CameraObject, NamedWritesGoThroughSetters) {
  auto c = rt::make<VxCamera>(0.0, 0.0, 1280, 720, 1.0);
  rt::Value v(c);
  // The write returns what was stored, the default zoom of 1, and not the 0 that was passed.
  EXPECT_EQ(rt::Reflect::setProperty(v, "zoom", 0).toFloat(), 1);
  rt::Reflect::setProperty(v, "zoom", 2);
  EXPECT_EQ(c->viewMarginX, 320);
  rt::Reflect::setProperty(v, "x", 10);
  EXPECT_EQ(c->flashSprite->x, 10 + 640);
  EXPECT_EQ(rt::Reflect::getProperty(v, "viewWidth").toFloat(), 640);
  // These two names raise an error on a camera, shown here by reading one and writing the other.
  EXPECT_EQ(vxtest::thrownText([&] { rt::Reflect::getProperty(v, "camera"); }), "don't reference camera.camera");
  EXPECT_EQ(vxtest::thrownText([&] { rt::Reflect::setProperty(v, "cameras", rt::Value()); }),
            "don't reference camera.cameras");
}

TEST_F(CameraObject, TheDisplayTreeReadsByNameWithItsPlacementAndScale) {
  // Window pixels per game pixel unlike on the two axes, so each product shows.
  VxG::scaleMode->scale->x = 1.5;
  VxG::scaleMode->scale->y = 0.5;
  struct Read { const char* path; rt::Value want; };
  struct Mode { VxRenderMethod method; const char* name; std::vector<Read> reads; };
  // These hold in both render modes. The zoom of 2 leaves them alone, since the clip keeps the
  // footprint of the initial zoom: 400 x 1 x 1.5 = 600 wide and 200 x 1 x 0.5 = 100 high.
  const std::vector<Read> common = {
      {"flashSprite.x", 315.0},  // 10 x 1.5 + half of 400 x 1.5
      {"flashSprite.y", 60.0},   // 20 x 0.5 + half of 200 x 0.5
      {"flashSprite.rotation", 30.0},
      {"flashSprite.scaleX", 1.0},
      {"flashSprite.numChildren", 1},
      {"_scrollRect.x", -300.0},
      {"_scrollRect.y", -50.0},
      {"_scrollRect.scrollRect.width", 600.0},
      {"_scrollRect.scrollRect.height", 100.0},
  };
  // The shown object takes zoom times window scale: 2 x 1.5 = 3 and 2 x 0.5 = 1. The canvas is
  // also shifted by half the growth, -0.5 x 400 x (2 - 1) x 1.5 = -300, while the bitmap stays at
  // 0 and is 400 x 3 = 1200 wide. The object belonging to the other mode reads as null.
  const Mode modes[] = {
      {VxRenderMethod::DRAW_TILES, "tiles",
       {{"canvas.scaleX", 3.0}, {"canvas.scaleY", 1.0}, {"canvas.x", -300.0}, {"canvas.y", -50.0},
        {"_flashBitmap", rt::Value()}}},
      {VxRenderMethod::BLITTING, "blit",
       {{"_flashBitmap.scaleX", 3.0}, {"_flashBitmap.scaleY", 1.0}, {"_flashBitmap.x", 0.0},
        {"_flashBitmap.width", 1200.0}, {"_flashBitmap.alpha", 0.25}, {"canvas", rt::Value()}}},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    // Chosen before the camera is made, because construction decides between a canvas and a
    // bitmap.
    vxtest::useRenderMethod(mode.method);
    auto c = rt::make<VxCamera>(10.0, 20.0, 400, 200, 1.0);
    c->set_zoom(2);
    c->set_angle(30);
    c->set_alpha(0.25);
    const rt::Value camera(c);
    std::vector<Read> reads = common;
    reads.insert(reads.end(), mode.reads.begin(), mode.reads.end());
    for (const Read& r : reads) {
      EXPECT_EQ(rt::Reflect::getPath(camera, r.path), r.want) << r.path;
      // A plain read of each step finds the same.
      rt::Value plain = camera;
      for (const rt::String& part : rt::String(r.path).split(".")) plain = rt::Reflect::field(plain, part);
      EXPECT_EQ(plain, r.want) << r.path << " read plainly";
    }
    const char* shown = mode.method == VxRenderMethod::BLITTING ? "_flashBitmap" : "canvas";
    const char* shownClass = mode.method == VxRenderMethod::BLITTING ? "prism.display.Bitmap" : "prism.display.Sprite";
    struct Named { const char* field; const char* cls; };
    for (const Named& n : {Named{"flashSprite", "prism.display.Sprite"}, Named{"_scrollRect", "prism.display.Sprite"},
                           Named{shown, shownClass}}) {
      EXPECT_EQ(rt::Type::getClassName(rt::Type::getClass(rt::Reflect::field(camera, n.field))), rt::String(n.cls)) << n.field;
    }
    // A write by name moves the display object itself.
    rt::Reflect::setPath(camera, rt::String(std::string(shown) + ".y"), 7.0);
    EXPECT_EQ(mode.method == VxRenderMethod::BLITTING ? c->_flashBitmap->y : c->canvas->y, 7);
  }
  // The loop ends on blitting, so the choice is withdrawn before other tests make their cameras.
  vxtest::useRenderMethod(std::nullopt);
}

TEST_F(CameraObject, TriangleScratchStaticsAnswerByName) {
  const rt::ClassInfo& cls = VxCamera::staticClass();
  auto vertices = rt::Reflect::getStatic(cls, "drawVertices");
  ASSERT_TRUE(vertices);
  EXPECT_EQ(vertices->as<rt::Array<double>>(), VxCamera::drawVertices());
  auto sprite = rt::Reflect::getStatic(cls, "trianglesSprite");
  ASSERT_TRUE(sprite);
  EXPECT_TRUE(sprite->as<prism::Sprite>());
  auto point = rt::Reflect::getStatic(cls, "renderPoint");
  ASSERT_TRUE(point);
  // Compared by address, to show that the name leads to the very point the static accessor holds
  // and not to an equal one.
  EXPECT_EQ(point->as<math::VxBasePoint>().get(), VxCamera::renderPoint().ptr());
  auto rect = rt::Reflect::getStatic(cls, "renderRect");
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->as<math::VxRect>(), VxCamera::renderRect());
  EXPECT_EQ(VxCamera::renderRect()->width, 0);

  auto other = math::VxRect::get(1, 2, 3, 4);
  // The write below replaces the shared object itself rather than its numbers, so the first one is
  // held here and put back through the accessor's reference.
  auto kept = VxCamera::renderRect();
  rt::Reflect::setStatic(cls, "renderRect", rt::Value(other));
  EXPECT_EQ(VxCamera::renderRect(), other);
  VxCamera::renderRect() = kept;
}

TEST_F(CameraObject, CopyFromTakesBoundsTargetAndDeadZoneOnly) {
  auto source = rt::make<VxCamera>();
  auto copy = rt::make<VxCamera>();
  source->setScrollBounds(0, 2000, rt::Value(), 900);
  // copyFrom() treats the dead zone in three ways, taken in turn here: a source without a target
  // leaves it alone, one with a target but no zone clears it, and one with both gives a copy.
  copy->deadzone = math::VxRect::get(1, 2, 3, 4);
  copy->set_zoom(2);
  copy->copyFrom(source);
  EXPECT_EQ(copy->maxScrollX.toFloat(), 2000);
  EXPECT_TRUE(copy->minScrollY.isNull());
  EXPECT_FALSE(copy->target);
  ASSERT_TRUE(copy->deadzone);  // kept: the source has no target
  EXPECT_EQ(copy->zoom, 2);

  auto target = rt::make<VxObject>(0.0, 0.0, 10.0, 10.0);
  // Assigned directly, because follow() with its default style would also build a dead zone and
  // the middle case could not arise.
  source->target = target;
  copy->copyFrom(source);
  EXPECT_EQ(copy->target, target);
  EXPECT_FALSE(copy->deadzone);  // the source has a target and no dead zone

  source->follow(target, followStyleValue(VxCameraFollowStyle::TOPDOWN));
  copy->copyFrom(source);
  ASSERT_TRUE(copy->deadzone);
  // The copy gets a rectangle of its own, so that changing one camera's zone or giving it back to
  // the pool leaves the other's alone.
  EXPECT_NE(copy->deadzone, source->deadzone);
  EXPECT_EQ(copy->deadzone->width, source->deadzone->width);
}

TEST_F(CameraObject, FiltersApplyAtTheNextUpdate) {
  auto c = rt::make<VxCamera>();
  auto list = rt::newArray<rt::Value>();
  c->filtersEnabled = false;
  c->setFilters(rt::Value(list));
  // With filters disabled an update leaves the sprite with none, although the list is kept.
  // Enabling them changes nothing until the next update hands over that same list.
  c->update(0);
  EXPECT_TRUE(c->flashSprite->filters.isNull());
  c->filtersEnabled = true;
  EXPECT_TRUE(c->flashSprite->filters.isNull());
  c->update(0);
  EXPECT_EQ(c->flashSprite->filters.as<rt::Object>(), list);
}

TEST_F(CameraObject, DestroyReleasesTheTree) {
  auto c = rt::make<VxCamera>();
  // Held here because destroy() clears the camera's field, and the sprite's children are counted
  // afterwards.
  auto root = c->flashSprite;
  c->destroy();
  EXPECT_EQ(root->numChildren(), 0);
  EXPECT_FALSE(c->flashSprite);
  EXPECT_FALSE(c->canvas);
  EXPECT_FALSE(c->scroll);
  EXPECT_FALSE(c->exists);
}

// ---- view rectangle ----

TEST_F(CameraObject, ViewQuantitiesFollowZoomAndScroll) {
  auto c = rt::make<VxCamera>(0.0, 0.0, 1280, 720, 1.0);
  c->set_zoom(2);
  c->scroll.set(100, 50);
  EXPECT_EQ(c->get_viewWidth(), 640);
  EXPECT_EQ(c->get_viewHeight(), 360);
  // Scroll plus margin, 100 + 320. The right edge is 100 + 1280 - 320 = 1060, and the bottom 50 +
  // 720 - 180 = 590.
  EXPECT_EQ(c->get_viewLeft(), 420);
  EXPECT_EQ(c->get_viewRight(), 1060);
  EXPECT_EQ(c->get_viewTop(), 230);
  EXPECT_EQ(c->get_viewBottom(), 590);
  // Measured from the camera's own left edge, without the scroll: 1280 - 320. The offset height
  // below is likewise 720 - 180.
  EXPECT_EQ(c->get_viewMarginRight(), 960);
  EXPECT_EQ(c->get_viewOffsetHeight(), 540);
  c->set_zoom(0.5);
  EXPECT_EQ(c->viewMarginX, -640);
  EXPECT_EQ(c->viewMarginY, -360);
  // The size less both margins: 1280 - 2 x (-640).
  EXPECT_EQ(c->get_viewWidth(), 2560);
  // The alias writes the margin until the next scale change.
  c->set_viewOffsetX(10);
  EXPECT_EQ(c->get_viewMarginLeft(), 10);
  // The width is worked out from the margin as it stands, 1280 - 2 x 10, so a margin written by
  // hand changes it although the zoom is still 0.5.
  EXPECT_EQ(c->get_viewWidth(), 1260);
  c->set_zoom(1);
  EXPECT_EQ(c->get_viewMarginLeft(), 0);
  // A new size while zoomed gives new margins at once.
  c->set_zoom(2);
  c->setSize(640, 360);
  // 0.5 x 640 x (2 - 1) / 2 = 160, which leaves 640 - 2 x 160 = 320 in view.
  EXPECT_EQ(c->viewMarginX, 160);
  EXPECT_EQ(c->viewMarginY, 90);
  EXPECT_EQ(c->get_viewWidth(), 320);
  // A script writes the aliases through their setters by name as well.
  EXPECT_EQ(rt::Reflect::callNamed(rt::Value(c), "set_viewOffsetX", std::vector<rt::Value>{rt::Value(12)}).toFloat(), 12);
  rt::Reflect::callNamed(rt::Value(c), "set_viewOffsetY", std::vector<rt::Value>{rt::Value(7)});
  EXPECT_EQ(c->viewMarginX, 12);
  EXPECT_EQ(c->viewMarginY, 7);
}

TEST_F(CameraObject, ViewRectanglesAreInCameraSpace) {
  auto c = rt::make<VxCamera>(0.0, 0.0, 1280, 720, 1.0);
  c->set_zoom(2);
  c->scroll.set(100, 50);
  auto given = math::VxRect::get();
  // A rectangle passed in is filled and returned; called without one, as on the next line, the
  // method supplies its own.
  EXPECT_EQ(c->getViewRect(given), given);
  auto made = c->getViewMarginRect();
  EXPECT_TRUE(made->equals(given));
  // The margin alone. With the scroll of 100 added this would be the 420 of the view's left edge
  // in the world.
  EXPECT_EQ(given->x, 320);
  EXPECT_EQ(given->y, 180);
  EXPECT_EQ(given->width, 640);
  EXPECT_EQ(given->height, 360);
}

TEST_F(CameraObject, ContainmentExcludesEdges) {
  auto c = rt::make<VxCamera>(0.0, 0.0, 1280, 720, 1.0);
  c->set_zoom(2);  // visible: x 320..960, y 180..540
  struct Case { double x, y, w, h; bool inside; };
  // Both comparisons are strict. A point at 960 is outside, as is a box that ends at 300 + 20 =
  // 320, while one ending at 321 is inside. Vertically, 170 + 10 = 180 only touches the top edge
  // and 181 crosses it.
  for (Case k : {Case{960, 300, 0, 0, false}, Case{320, 300, 0, 0, false}, Case{321, 300, 0, 0, true},
                 Case{300, 300, 20, 0, false}, Case{300, 300, 21, 0, true}, Case{500, 540, 10, 10, false},
                 Case{500, 170, 10, 10, false}, Case{500, 170, 10, 11, true}}) {
    auto point = math::VxPoint::weak(k.x, k.y);
    EXPECT_EQ(c->containsPoint(point, k.w, k.h), k.inside) << k.x << "," << k.y << " " << k.w << "x" << k.h;
    EXPECT_TRUE(point->_inPool);  // a weak point goes back
    // A new rectangle for every call, since the check gives a weak one back to its pool and it
    // must not be used after that.
    auto rect = math::VxRect::weak(k.x, k.y, k.w, k.h);
    EXPECT_EQ(c->containsRect(rect), k.inside) << k.x << "," << k.y;
    EXPECT_TRUE(rect->_inPool);
  }
}

// ---- blit rendering ----

// Cameras made while the engine blits: a buffer bitmap instead of the canvas.
using BlitCamera = vxtest::Blitting<CameraObject>;

TEST_F(BlitCamera, ShowsItsBufferThroughTheScreenSpriteAndABitmap) {
  auto c = rt::make<VxCamera>(10.0, 20.0, 300, 200, 1.0);
  EXPECT_FALSE(c->canvas);
  ASSERT_TRUE(c->buffer);
  EXPECT_EQ(c->buffer->get_width(), 300);
  EXPECT_EQ(c->buffer->get_height(), 200);
  EXPECT_EQ(uint32_t(c->buffer->getPixel32(0, 0)), 0u);
  ASSERT_TRUE(c->screen);
  // The screen sprite and the bitmap share the camera's buffer, so pixels copied into it show
  // through both without a further copy.
  EXPECT_EQ(c->screen->get_pixels(), c->buffer);
  EXPECT_EQ(c->screen->origin->x, 0);
  EXPECT_EQ(c->screen->origin->y, 0);
  ASSERT_TRUE(c->_flashBitmap);
  EXPECT_EQ(c->_flashBitmap->bitmapData, c->buffer);
  EXPECT_EQ(c->_scrollRect->getChildIndex(c->_flashBitmap), 0);
  ASSERT_TRUE(c->_fill);
  EXPECT_EQ(c->_fill->get_width(), 300);
  EXPECT_TRUE(c->pixelPerfectRender);
}

TEST_F(BlitCamera, TheBitmapScalesByTheZoomAndThroughTheBlitMatrixWhileZoomedOut) {
  auto c = rt::make<VxCamera>(0.0, 0.0, 1280, 720, 1.0);
  c->set_zoom(2);
  EXPECT_FALSE(c->_useBlitMatrix);
  EXPECT_EQ(c->_flashBitmap->scaleX, 2);
  // Unlike the canvas, which moves to -640 at this zoom, the bitmap stays in place: the margins
  // are taken off when pixels are copied into the buffer.
  EXPECT_EQ(c->_flashBitmap->x, 0);
  c->set_zoom(0.5);
  EXPECT_TRUE(c->_useBlitMatrix);
  // The buffer keeps its size when zoomed out, so the wider view is shrunk by the matrix while it
  // is drawn, and scaling the bitmap as well would shrink it twice.
  EXPECT_EQ(c->_flashBitmap->scaleX, 1);  // the buffer holds the shrunk view
  c->checkResize();                       // the matrix takes the new margins
  EXPECT_EQ(c->_blitMatrix->tx, 320);     // -viewMarginX (-640) scaled by 0.5
  EXPECT_EQ(c->_blitMatrix->a, 0.5);
}

TEST_F(BlitCamera, ACopyLandsAtItsPointLessTheMarginsCutToWholePixels) {
  auto c = rt::make<VxCamera>(0.0, 0.0, 10, 10, 1.0);
  c->set_zoom(2);  // margins of 2.5
  auto red = rt::make<prism::BitmapData>(1, 1, true, static_cast<int32_t>(0xFFFF0000u));
  auto whole = rt::make<prism::Rectangle>(0, 0, 1, 1);
  struct Case { double x, y; int32_t landsX, landsY; };
  // The margin comes off first and the rest is cut towards zero: 4.9 - 2.5 = 2.4 lands at 2, and 2
  // - 2.5 = -0.5 lands at 0, where rounding down would give -1.
  for (Case k : {Case{3.2, 4.9, 0, 2}, Case{2, 2, 0, 0}, Case{7.9, 3.5, 5, 1}}) {
    // Cleared for each case, so that a red pixel from the one before cannot satisfy the check.
    c->buffer->fillRect(c->_flashRect, 0);
    c->copyPixels(nullptr, red, whole, rt::make<prism::Point>(k.x, k.y));
    EXPECT_EQ(c->_helperPoint->x, k.landsX) << k.x;
    EXPECT_EQ(c->_helperPoint->y, k.landsY) << k.y;
    EXPECT_EQ(static_cast<uint32_t>(c->buffer->getPixel32(k.landsX, k.landsY)), 0xFFFF0000u) << k.x << "," << k.y;
  }
}

TEST_F(BlitCamera, DisplayPropertiesReachTheBitmap) {
  auto c = rt::make<VxCamera>();
  c->set_alpha(0.25);
  EXPECT_EQ(c->_flashBitmap->alpha, 0.25);
  c->set_color(static_cast<int32_t>(0x80FF8000u));
  auto ct = c->_flashBitmap->get_transform()->get_colorTransform();
  EXPECT_EQ(ct->redMultiplier, 1);
  // Each channel is divided by 255: 0xFF gives 1, 0x80 gives 128 / 255 and 0x00 gives 0.
  EXPECT_NEAR(ct->greenMultiplier, 128 / 255.0, 1e-12);
  EXPECT_EQ(ct->blueMultiplier, 0);
  c->set_antialiasing(true);
  EXPECT_TRUE(c->_flashBitmap->smoothing);
}

TEST_F(BlitCamera, ANewSizeGetsNewBitmapsAtTheNextCheck) {
  auto c = rt::make<VxCamera>(0.0, 0.0, 300, 200, 1.0);
  auto oldBuffer = c->buffer, oldFill = c->_fill;
  // Taken before the size changes, because the screen sprite has another graphic after the check
  // and the old key could no longer be read from it.
  const rt::String oldKey = c->screen->graphic->key;
  c->checkResize();
  EXPECT_EQ(c->buffer, oldBuffer);  // unchanged size: kept
  c->setSize(100, 50);
  EXPECT_EQ(c->buffer, oldBuffer);  // only the check makes new ones
  c->checkResize();
  EXPECT_NE(c->buffer, oldBuffer);
  EXPECT_EQ(c->buffer->get_width(), 100);
  EXPECT_EQ(c->buffer->get_height(), 50);
  EXPECT_EQ(c->screen->get_pixels(), c->buffer);
  EXPECT_EQ(c->_flashBitmap->bitmapData, c->buffer);
  EXPECT_EQ(c->_flashRect->width, 100);
  EXPECT_EQ(c->_fill->get_width(), 100);
  // The replaced fill bitmap is disposed of and not merely dropped: the reference held here finds
  // it unreadable.
  EXPECT_FALSE(oldFill->get_readable());
  EXPECT_FALSE(VxG::bitmap->get(oldKey));  // the old buffer's graphic left the cache
}

TEST_F(BlitCamera, DestroyReleasesTheBuffer) {
  auto c = rt::make<VxCamera>();
  // Kept past destroy() to show that the bitmap's pixels are released even while something still
  // refers to it.
  auto fill = c->_fill;
  auto root = c->flashSprite;
  c->destroy();
  EXPECT_EQ(root->numChildren(), 0);
  EXPECT_FALSE(c->buffer);
  EXPECT_FALSE(c->screen);
  EXPECT_FALSE(c->_flashBitmap);
  EXPECT_FALSE(c->_fill);
  EXPECT_FALSE(fill->get_readable());
}

}  // namespace
