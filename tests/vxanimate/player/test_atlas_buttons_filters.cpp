// Button symbols driven by the real mouse, and the off-screen caches of filtered key
// frames and of instances cached as bitmaps.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Record.h"
#include "support/Headless.h"
#include "vexel/VxCamera.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/LogCapture.h"
#include "vexel/support/TestLibrary.h"
#include "vexel/ui/ButtonFixture.h"
#include "platform/prism/filters/BitmapFilter.h"
#include "vxanimate/VxAnimate.h"
#include "vxanimate/animate/VxLayer.h"
#include "vxanimate/animate/VxTimeline.h"

using vxanimate::VxAnimate;

namespace {

// The x values 0, 10 and 20 must match the places where sheet() fills its squares. A limb finds
// its picture by name through this table, so a shifted entry would cut out another colour or an
// empty area.
const char* kSpritemap =
    "{\"ATLAS\": {\"SPRITES\": ["
    "{\"SPRITE\": {\"name\": \"red\", \"x\": 0, \"y\": 0, \"w\": 10, \"h\": 10, \"rotated\": false}},"
    "{\"SPRITE\": {\"name\": \"green\", \"x\": 10, \"y\": 0, \"w\": 10, \"h\": 10, \"rotated\": false}},"
    "{\"SPRITE\": {\"name\": \"blue\", \"x\": 20, \"y\": 0, \"w\": 10, \"h\": 10, \"rotated\": false}}"
    "]}, \"meta\": {}}";
// A 4 x 4 matrix as 16 numbers. With ones on the diagonal and zeros elsewhere, a limb or an
// instance stays at its parent's origin, unscaled.
const char* kIdentity = "[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]";

// Square i covers x from 10 i to 10 i + 9 on a transparent image. The colours are held as uint32_t
// because 0xFFFF0000 is past the range of int32_t; the cast hands fillRect the same bits.
rt::Ref<prism::BitmapData> sheet() {
  auto b = rt::make<prism::BitmapData>(30, 10, true, 0);
  const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  for (int i = 0; i < 3; ++i) b->fillRect(rt::make<prism::Rectangle>(i * 10, 0, 10, 10), static_cast<int32_t>(colours[i]));
  return b;
}

std::string limb(const char* name) { return std::string("{\"ASI\": {\"N\": \"") + name + "\", \"M3D\": " + kIdentity + "}}"; }

// A main symbol whose frames 0, 1 and 2 show red, green and blue, its stage instance of
// the given type.
std::string threeFrames(const char* type, const std::string& keyFrameExtra = "") {
  // Key frame f starts at frame f and lasts one frame, so its index is also the frame it shows on.
  // keyFrameExtra is put in straight after the DU value and has to bring its own leading comma, as
  // the bevel and glow strings below do; an empty one adds nothing.
  std::string frames;
  const char* names[] = {"red", "green", "blue"};
  for (int f = 0; f < 3; ++f)
    frames += std::string(f ? "," : "") + "{\"I\": " + std::to_string(f) + ", \"DU\": 1" + keyFrameExtra +
              ", \"E\": [" + limb(names[f]) + "]}";
  return "{\"AN\": {\"N\": \"b\", \"SN\": \"main\", \"TL\": {\"L\": [{\"LN\": \"l\", \"FR\": [" + frames +
         "]}]}, \"STI\": {\"SI\": {\"SN\": \"main\", \"IN\": \"\", \"ST\": \"" + type +
         "\", \"TRP\": {\"x\": 0, \"y\": 0}, \"M3D\": " + kIdentity + "}}}, \"MD\": {\"FRT\": 24}}";
}

class AtlasButton : public vxtest::ButtonTest {};

// The sprite stands at (100, 100) with a 10 x 10 limb, so (105, 105) is over the button and (400,
// 400) is away from it. Both counters run on through the whole test: each expected count includes
// the clicks and releases of the parts before it.
TEST_F(AtlasButton, OverPressedAndReleasedFramesFireTheirCallbacksOnce) {
  auto sprite = placed<VxAnimate>(100, 100);
  sprite->loadAtlasEx(rt::Value(sheet()), kSpritemap, rt::Value(rt::String(threeFrames("B"))));
  int clicks = 0, releases = 0;
  auto callbacks = rt::make<rt::Record>();
  callbacks->set("OnClick", rt::closure([&](rt::Args) { return rt::Value(++clicks); }));
  callbacks->set("OnRelease", rt::closure([&](rt::Args) { return rt::Value(++releases); }));
  sprite->setButtonPack("main", rt::Value(callbacks), nullptr);
  // A step of the loop, then the walk that reads the mouse for the button.
  auto tick = [&] {
    // Each group of mouse changes below is followed by a tick before anything is checked, since
    // the button takes them in during draw().
    vxtest::step(17);
    sprite->draw();
  };

  tick();
  EXPECT_EQ(sprite->setButtonFrames(0), 0) << "up while the mouse is away";
  pointAt(105, 105);
  tick();
  tick();
  EXPECT_EQ(sprite->setButtonFrames(0), 1) << "over";
  press();
  tick();
  tick();
  // Two ticks have passed with the button held, yet the count is 1: the callback goes with the
  // change to pressed, not with each walk that finds the button down.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sprite->setButtonFrames(0), 2) << "held";
  release();
  tick();
  EXPECT_EQ(releases, 1);
  // The mouse is still over the limb after the release, so the frame falls back to 1 (over) and
  // not to 0 (up).
  EXPECT_EQ(sprite->setButtonFrames(0), 1);

  // Pressed outside and moved in: held, but no click; the release there fires nothing.
  pointAt(400, 400);
  press();
  tick();
  pointAt(105, 105);
  tick();
  // The frame follows where the mouse is and whether it is held, while the callbacks also need the
  // press to have begun over the button. So frame 2 shows here with clicks still at 1.
  EXPECT_EQ(sprite->setButtonFrames(0), 2);
  release();
  tick();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(releases, 1);

  // Pressed over it and released outside: pressed stays until the next release over it.
  press();
  tick();
  pointAt(400, 400);
  release();
  tick();
  // The release at (400, 400) went unnoticed by the button, so its flag is still set when the next
  // press arrives.
  EXPECT_TRUE(sprite->pressed);
  EXPECT_EQ(releases, 1);
  pointAt(105, 105);
  press();
  tick();
  // This 2 was reached by the earlier press over the button. The press just made adds nothing
  // because pressed was still set, and the release that follows brings releases from 1 to 2.
  EXPECT_EQ(clicks, 2);
  release();
  tick();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(releases, 2);
}

TEST_F(AtlasButton, ButtonSettingsMakeTheInstanceAButtonAndOtherSettingsApply) {
  vxtest::LogCapture log;
  auto sprite = placed<VxAnimate>(0, 0);
  sprite->loadAtlasEx(rt::Value(sheet()), kSpritemap, rt::Value(rt::String(threeFrames("G"))));
  auto settings = rt::make<rt::Record>();
  // The map is empty: the key being there is enough to turn the instance from a graphic into a
  // button.
  settings->set("ButtonSettings", rt::Value(rt::make<rt::StringMap<rt::Value>>()));
  settings->set("FrameRate", rt::Value(-3));
  settings->set("ShowPivot", rt::Value(true));
  // Turned on beforehand, so that the settings record, which has no Antialiasing key, can be seen
  // to turn it off.
  sprite->set_antialiasing(true);
  sprite->setTheSettings(rt::Value(settings));
  EXPECT_EQ(sprite->anim->get_symbolType(), vxanimate::data::SymbolT::Button);
  EXPECT_EQ(sprite->anim->get_loopType(), vxanimate::data::Loop::SingleFrame);
  EXPECT_DOUBLE_EQ(sprite->anim->framerate, 24) << "a rate of 0 or less takes the atlas's";
  EXPECT_TRUE(sprite->showPivot);
  EXPECT_FALSE(sprite->antialiasing) << "no Antialiasing turns it off";

  // An instance that is a button already keeps its type and loop mode; the points given
  // become the sprite's own, and a positive rate is taken as it stands.
  auto button = placed<VxAnimate>(0, 0);
  button->loadAtlasEx(rt::Value(sheet()), kSpritemap, rt::Value(rt::String(threeFrames("B"))));
  // PlayOnce differs from the SingleFrame that a newly made button gets, so a loop mode written
  // over by the settings would show in the check below.
  button->anim->curInstance->symbol->loop = vxanimate::data::Loop::PlayOnce;
  auto scroll = rt::make<vexel::math::VxBasePoint>(0.5, 0.25);
  auto shift = rt::make<vexel::math::VxBasePoint>(3, 4);
  auto again = rt::make<rt::Record>();
  again->set("ButtonSettings", rt::Value(rt::make<rt::StringMap<rt::Value>>()));
  again->set("FrameRate", rt::Value(30));
  again->set("ScrollFactor", rt::Value(scroll));
  again->set("Offset", rt::Value(shift));
  button->setTheSettings(rt::Value(again));
  EXPECT_EQ(button->anim->get_loopType(), vxanimate::data::Loop::PlayOnce);
  EXPECT_DOUBLE_EQ(button->anim->framerate, 30);
  // The delay is kept beside the rate as its inverse, so a new rate has to update both: 30 gives
  // 1/30 of a second.
  EXPECT_DOUBLE_EQ(button->anim->frameDelay, 1.0 / 30);
  // Pointers are compared, not coordinates: the sprite holds the very point objects from the
  // record, so a later change to scroll or shift would also change the sprite.
  EXPECT_EQ(button->scrollFactor.ptr(), scroll.get());
  EXPECT_EQ(button->offset.ptr(), shift.get());

  // A key set to null counts as absent; the others are taken as they stand.
  int completed = 0;
  auto more = rt::make<rt::Record>();
  more->set("Antialiasing", rt::Value(true));
  more->set("Reversed", rt::Value(true));
  more->set("OnComplete", rt::closure([&](rt::Args) { return rt::Value(++completed); }));
  more->set("ShowPivot", rt::Value());
  more->set("FrameRate", rt::Value());
  // Set to true first, so that a null ShowPivot read as false would be noticed.
  button->showPivot = true;
  button->setTheSettings(rt::Value(more));
  EXPECT_TRUE(button->antialiasing);
  EXPECT_TRUE(button->anim->get_reversed());
  EXPECT_TRUE(button->showPivot);
  // The 30 comes from the settings applied before; the null FrameRate neither clears it nor brings
  // back the atlas's 24.
  EXPECT_DOUBLE_EQ(button->anim->framerate, 30);
  // Called by hand, so the check covers the storing of the callback without playing the animation
  // to its end.
  rt::callWith(button->anim->onComplete);
  EXPECT_EQ(completed, 1);
  auto off = rt::make<rt::Record>();
  off->set("Antialiasing", rt::Value());
  button->setTheSettings(rt::Value(off));
  EXPECT_FALSE(button->antialiasing) << "a null Antialiasing turns it off";

  // Settings that need an atlas, or of another kind, are skipped with an error line.
  auto bare = rt::make<VxAnimate>();
  auto odd = rt::make<rt::Record>();
  odd->set("Reversed", rt::Value(true));
  odd->set("Offset", rt::Value(3));
  bare->setTheSettings(rt::Value(odd));
  EXPECT_TRUE(log.saw("The setting Reversed needs a loaded atlas"));
  EXPECT_TRUE(log.saw("The setting Offset is not a point"));
  // The rejected number leaves the old offset in place, so code that reads the point does not meet
  // a null.
  EXPECT_TRUE(bare->offset);
}

class AtlasFilterCache : public vxtest::DrawingTest {
 protected:
  vxtest::TestLibrary images{"atlas-filters"};
};

// A filter that only asks for room: by default 4 pixels left and right, 2 above and below.
class Roomy : public prism::BitmapFilter {
  RT_CLASS(Roomy, prism::BitmapFilter, "vxtest.Roomy")
 public:
  // The four fields belong to the base class, and the filter renderer reads them to size its area.
  // This filter overrides no drawing, so what the tests measure is room alone.
  void construct(int32_t left = 4, int32_t right = 4, int32_t top = 2, int32_t bottom = 2) {
    __leftExtension = left;
    __rightExtension = right;
    __topExtension = top;
    __bottomExtension = bottom;
  }
};
RT_REGISTER(Roomy)
void Roomy::bind(rt::ClassBuilder<Roomy>& c) {
  // The defaults are given a second time for construction through the runtime and have to agree
  // with those of construct().
  c.constructor<int32_t, int32_t, int32_t, int32_t>({{"left", 4}, {"right", 4}, {"top", 2}, {"bottom", 2}});
}

// The limb is 10 x 10 and drawn at (30, 20). With 4 pixels of room left and right and 2 above and
// below, the image is 10 + 4 + 4 = 18 by 10 + 2 + 2 = 14, and its placement moves back to (30 - 4,
// 20 - 2) = (26, 18).
TEST_F(AtlasFilterCache, TheCollectedImageGrowsByTheExtensionsAndThePlacementFollows) {
  auto sprite = rt::make<VxAnimate>();
  sprite->loadAtlasEx(rt::Value(sheet()), kSpritemap, rt::Value(rt::String(threeFrames("G"))));
  auto camera = rt::make<vexel::VxCamera>();
  auto cameras = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
  cameras->push(camera);
  // The limb goes to the camera's draw stack, from which renderFilter collects it. Each render
  // empties that stack, so a limb has to be drawn again before the next one.
  sprite->drawLimb(sprite->frames->getByName("red"), rt::make<vexel::math::VxMatrix>(1, 0, 0, 1, 30, 20), nullptr,
                   true, cameras);
  // Starting at 1 x 1 makes a replaced image easy to tell by its size.
  auto cache = vexel::graphics::VxGraphic::fromRectangle(1, 1, 0, true)->get_imageFrame()->get_frame();
  auto placement = rt::make<vexel::math::VxMatrix>();
  auto filters = rt::make<prism::FilterList>();
  filters->push(rt::make<Roomy>());
  sprite->renderFilter(camera, filters, cache, placement, sprite->renderer);
  // A render puts a new bitmap into the graphic behind the frame, so the bitmap is fetched again
  // after each one. The frame holds its graphic weakly, hence the lock().
  auto image = cache->parent.lock()->bitmap;
  ASSERT_EQ(image->get_width(), 18);
  ASSERT_EQ(image->get_height(), 14);
  EXPECT_EQ(static_cast<uint32_t>(image->getPixel32(4, 2)), 0xFFFF0000u);
  EXPECT_EQ(static_cast<uint32_t>(image->getPixel32(3, 2)) >> 24, 0u);
  // The last red pixel of the limb: 4 + 9 = 13 across and 2 + 9 = 11 down. Together with (4, 2) it
  // shows that the content is neither scaled nor cut.
  EXPECT_EQ(static_cast<uint32_t>(image->getPixel32(13, 11)), 0xFFFF0000u);
  EXPECT_DOUBLE_EQ(placement->tx, 26);
  EXPECT_DOUBLE_EQ(placement->ty, 18);
  EXPECT_DOUBLE_EQ(cache->frame->width, 18);
  EXPECT_FALSE(camera->_headOfDrawStack) << "the camera is cleared";

  // Nothing collected: the cache keeps its image and placement.
  sprite->renderFilter(camera, filters, cache, placement, sprite->renderer);
  // The same bitmap object, not merely one of equal size.
  EXPECT_EQ(cache->parent.lock()->bitmap.get(), image.get());
  EXPECT_DOUBLE_EQ(placement->tx, 26);

  // Two filters reach as far as either does on each side; the image is centred in the
  // grown area, so uneven room moves the content from where it was drawn.
  filters->push(rt::make<Roomy>(1, 10, 0, 6));
  sprite->drawLimb(sprite->frames->getByName("red"), rt::make<vexel::math::VxMatrix>(1, 0, 0, 1, 30, 20), nullptr,
                   true, cameras);
  // Reset, because the earlier render left 26 and 18 in it, the same values that are expected
  // again below.
  placement->identity();
  sprite->renderFilter(camera, filters, cache, placement, sprite->renderer);
  auto uneven = cache->parent.lock()->bitmap;
  // The larger request counts on each side: left 4, right 10, top 2, bottom 6. That gives 10 + 14
  // = 24 by 10 + 8 = 18, and centring puts the limb at ((24 - 10) / 2, (18 - 10) / 2) = (7, 4).
  // Placed at (26, 18), it appears at (33, 22), not at the (30, 20) it was drawn at.
  ASSERT_EQ(uneven->get_width(), 24);
  ASSERT_EQ(uneven->get_height(), 18);
  EXPECT_EQ(static_cast<uint32_t>(uneven->getPixel32(7, 4)), 0xFFFF0000u);
  EXPECT_EQ(static_cast<uint32_t>(uneven->getPixel32(6, 4)) >> 24, 0u);
  EXPECT_EQ(static_cast<uint32_t>(uneven->getPixel32(16, 13)), 0xFFFF0000u);
  EXPECT_DOUBLE_EQ(placement->tx, 26);
  EXPECT_DOUBLE_EQ(placement->ty, 18);
}

// The room of the filters is the box around what each asks for, a filter that asks for
// room on one axis only (a blur along x alone) included.
TEST_F(AtlasFilterCache, TheAreaGrowsByWhatAnyFilterAsksOnEachSide) {
  struct Case {
    std::vector<std::array<int32_t, 4>> rooms;  // left, right, top, bottom
    double x, y, width, height;
  };
  // Requests are not added up. In the third case the left side takes 6, the larger of 2 and 6, and
  // the top keeps 2, which gives x = -6, y = -2, width 10 + 12 = 22 and height 10 + 4 = 14.
  // Without filters the area stays as it was.
  const Case cases[] = {
      {{{4, 4, 2, 2}}, -4, -2, 18, 14},
      {{{4, 4, 2, 2}, {1, 10, 0, 6}}, -4, -2, 24, 18},
      {{{2, 2, 2, 2}, {6, 6, 0, 0}}, -6, -2, 22, 14},
      {{{6, 6, 0, 0}, {0, 0, 3, 3}}, -6, -3, 22, 16},
      {{{0, 0, 0, 0}, {3, 3, 0, 0}}, -3, 0, 16, 10},
      {{}, 0, 0, 10, 10},
  };
  auto image = rt::make<prism::BitmapData>(10, 10, true, static_cast<int32_t>(0xFFFF0000u));
  auto renderer = rt::make<vxanimate::display::VxAnimateFilterRenderer>();
  for (const Case& c : cases) {
    auto filters = rt::make<prism::FilterList>();
    for (const auto& r : c.rooms) filters->push(rt::make<Roomy>(r[0], r[1], r[2], r[3]));
    // applyFilter changes this rectangle in place, so each case needs a fresh one the size of the
    // image.
    auto area = rt::make<prism::Rectangle>(0, 0, 10, 10);
    VxAnimate::applyFilter(renderer, image, filters, area);
    // The label names the number of filters and the left and top room of the last. The empty()
    // test has to come first, as back() on an empty vector is undefined.
    const std::string what = std::to_string(c.rooms.size()) + " filters, the last asking " +
                             (c.rooms.empty() ? "nothing" : std::to_string(c.rooms.back()[0]) + " " +
                                                                 std::to_string(c.rooms.back()[2]));
    EXPECT_DOUBLE_EQ(area->x, c.x) << what;
    EXPECT_DOUBLE_EQ(area->y, c.y) << what;
    EXPECT_DOUBLE_EQ(area->width, c.width) << what;
    EXPECT_DOUBLE_EQ(area->height, c.height) << what;
  }
}

TEST_F(AtlasFilterCache, AnImageLargerThanTheGpuTakesIsNotMade) {
  vxtest::LogCapture log;
  auto sprite = rt::make<VxAnimate>();
  sprite->loadAtlasEx(rt::Value(sheet()), kSpritemap, rt::Value(rt::String(threeFrames("G"))));
  auto camera = rt::make<vexel::VxCamera>();
  auto cameras = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
  cameras->push(camera);
  auto cache = vexel::graphics::VxGraphic::fromRectangle(1, 1, 0, true)->get_imageFrame()->get_frame();
  auto before = cache->parent.lock()->bitmap;
  auto placement = rt::make<vexel::math::VxMatrix>(1, 0, 0, 1, 3, 4);
  // The limb is 10 pixels wide, so this scale makes it 10 pixels wider than the limit. With a
  // limit of 4096 the scale would be 410.6 and the width 4106.
  const double huge = vxanimate::display::VxAnimateFilterRenderer::maxImageSize() / 10.0 + 1;
  sprite->drawLimb(sprite->frames->getByName("red"), rt::make<vexel::math::VxMatrix>(huge, 0, 0, 1, 0, 0), nullptr,
                   true, cameras);
  // No filters are passed, so the size limit is seen to hold for a plain render into the cache
  // too.
  sprite->renderFilter(camera, nullptr, cache, placement, sprite->renderer);
  EXPECT_TRUE(log.saw("larger than the GPU's largest texture"));
  EXPECT_EQ(cache->parent.lock()->bitmap.get(), before.get());
  EXPECT_DOUBLE_EQ(placement->tx, 3);
  // The stack is emptied even though no image was made; otherwise the huge limb would be collected
  // again by the next render.
  EXPECT_FALSE(camera->_headOfDrawStack);
}

TEST_F(AtlasFilterCache, ACleanFilteredKeyFrameIsRenderedOnceAndDrawnFromItsCache) {
  const std::string bevel =
      ", \"F\": {\"BF\": {\"DST\": 2, \"AL\": 45, \"BLX\": 2, \"BLY\": 2, \"Q\": 1, \"TP\": \"inner\", "
      "\"HC\": \"#FFFFFF\", \"HA\": 1, \"SC\": \"#000000\", \"SA\": 1, \"STR\": 1}}";
  auto sprite = rt::make<VxAnimate>(100, 50);
  sprite->loadAtlasEx(rt::Value(sheet()), kSpritemap, rt::Value(rt::String(threeFrames("G", bevel))));
  vxtest::game()._state->add(sprite);
  // The counter is static and shared by all sprites, so only the difference from this starting
  // value means anything.
  long before = VxAnimate::offscreenRenders;
  show();
  EXPECT_EQ(VxAnimate::offscreenRenders - before, 1);
  // The wide tolerance of 40 leaves room for the bevel's shading inside the square.
  vxtest::expectNear(vxtest::readPixel(105, 55), vxtest::rgb(0xFF0000), 40, "the filtered red square");
  show();
  show();
  EXPECT_EQ(VxAnimate::offscreenRenders - before, 1) << "drawn from the cache";
  vxtest::expectNear(vxtest::readPixel(105, 55), vxtest::rgb(0xFF0000), 40, "still there");
}

TEST_F(AtlasFilterCache, AGlowDrawsAroundItsLimbAndAChangedSettingRendersItAgain) {
  const std::string glow =
      ", \"F\": {\"GF\": {\"C\": \"#00FF00\", \"A\": 1, \"BLX\": 4, \"BLY\": 4, \"STR\": 2, \"Q\": 1, "
      "\"IN\": false, \"KK\": false}}";
  auto sprite = rt::make<VxAnimate>(100, 50);
  sprite->loadAtlasEx(rt::Value(sheet()), kSpritemap, rt::Value(rt::String(threeFrames("G", glow))));
  // Held on the first key frame, so that a further render can be put down to the changed filter
  // and not to another key frame.
  sprite->anim->pause();
  vxtest::game()._state->add(sprite);
  long before = VxAnimate::offscreenRenders;
  show();
  vxtest::expectNear(vxtest::readPixel(105, 55), vxtest::rgb(0xFF0000), 8, "the limb over its glow");
  const vxtest::Rgba around = vxtest::readPixel(98, 55);
  EXPECT_GT(around.g, 60) << "green glow 2 pixels left of the limb";
  EXPECT_LT(around.r, 10);
  // This point is 6 pixels left of the limb, past a blur of 4, so the background must be exactly
  // black there.
  EXPECT_EQ(vxtest::readPixel(94, 55), vxtest::rgb(0x000000)) << "beyond the glow's reach";
  show();
  // A second show without a render proves the cache was in use before the colour changes, which
  // gives the count of 2 below its meaning.
  EXPECT_EQ(VxAnimate::offscreenRenders - before, 1);

  auto layer = sprite->anim->get_curSymbol()->timeline->getList()->get(0);
  // The filter object built from the GF entry is changed in place; neither the list nor the key
  // frame is replaced, so only the filter itself can tell the cache that it is out of date.
  auto filter = rt::dynamicCast<prism::GlowFilter>(layer->_currFrame->filters->get(0));
  ASSERT_TRUE(filter);
  filter->set_color(0x0000FF);
  show();
  EXPECT_EQ(VxAnimate::offscreenRenders - before, 2) << "the filter's dirty flag renders the cache again";
  const vxtest::Rgba blue = vxtest::readPixel(98, 55);
  EXPECT_GT(blue.b, 60);
  // Hardly any green is left, so the new image replaced the old glow and was not drawn over it.
  EXPECT_LT(blue.g, 10);
}

}  // namespace
