/*
 * Checks the hue, saturation and brightness holder twice: first as plain data, reading back the
 * shader's uniform list after each kind of write, then as pixels of blocks drawn through the
 * shader. The data test needs only the started runtime. The drawing tests add sprites to a play
 * field, give each the holder's shader, show one frame and compare single pixels with a small
 * tolerance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/PlayField.h"
#include "game/support/SongModelState.h"
#include "platform/prism/BitmapData.h"
#include "source/shaders/ColorSwap.h"
#include "vexel/VxSprite.h"

using shaders::ColorSwap;
using shaders::ColorSwapShader;

namespace {

// A colour with its top alpha bit set does not fit a signed literal, so it is cast: 0xFFFF0000
// becomes -65536 with the same bits.
constexpr int32_t argb(uint32_t c) { return static_cast<int32_t>(c); }

std::vector<double> shifts(const rt::Ref<ColorSwap>& swap) { return swap->shader->uTime->value->items(); }

}  // namespace

TEST(ColorSwapData, TheHoldersAmountsWriteTheShadersUniform) {
  gametest::startUp();
  auto swap = rt::make<ColorSwap>();
  EXPECT_EQ(shifts(swap), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(swap->shader->awesomeOutline->value->items(), (std::vector<bool>{false}));
  EXPECT_EQ(swap->set_hue(0.25), 0.25);
  swap->set_saturation(-0.5);
  swap->set_brightness(2);
  EXPECT_EQ(shifts(swap), (std::vector<double>{0.25, -0.5, 2}));
  // By name: a property write runs the setter, a plain write stores the field only.
  rt::Reflect::setProperty(rt::Value(swap), "hue", 0.75);
  EXPECT_EQ(shifts(swap)[0], 0.75);
  rt::Reflect::setField(rt::Value(swap), "saturation", 0.1);
  EXPECT_EQ(swap->saturation, 0.1);
  EXPECT_EQ(shifts(swap)[1], -0.5);
  // A shorter list grows to the index written.
  swap->shader->uTime->value = rt::make<rt::Array<double>>();
  // The holder's fields still read hue 0.75 and saturation 0.1, yet neither comes back: a setter
  // writes its own entry, here index 2, and the entries grown before it read 0.
  swap->set_brightness(1);
  EXPECT_EQ(shifts(swap), (std::vector<double>{0, 0, 1}));
  // A string is no shader, so the typed field ends up null instead of keeping the old reference.
  rt::Reflect::setField(rt::Value(swap), "shader", "no shader");
  EXPECT_FALSE(swap->shader);
  EXPECT_EQ(swap->set_hue(0.5), 0.5);  // without a shader only the field changes
  auto byName = rt::Type::createInstance(rt::Type::resolveClass("shaders.ColorSwapShader"), std::vector<rt::Value>{});
  ASSERT_TRUE(byName.as<ColorSwapShader>());
  EXPECT_TRUE(byName.as<ColorSwapShader>()->uTime);
}

TEST(ColorSwapDrawing, HueSaturationAndBrightnessShift) {
  gametest::PlayField field;
  struct Case {
    uint32_t texel;
    double hue, saturation, brightness;
    uint32_t want;
  };
  const Case cases[] = {
      {0xFFFF0000, 0.5, 0, 0, 0x00FFFF},   // red half way round is cyan
      {0xFFFF0000, 1.0, 0, 0, 0xFF0000},   // a full turn changes nothing
      {0xFFFF0000, 0, -1, 0, 0xFFFFFF},    // no saturation: grey at its value
      {0xFFFF8080, 0, 5, 0, 0xFF0000},     // saturation capped at 1
      {0xFF00FF00, 0, 0, -1, 0x000000},    // no brightness
      {0xFF404040, 0, 0, 1, 0x808080},     // doubled value
  };
  // Keeps the holders until the frame has been drawn and read.
  std::vector<rt::Ref<ColorSwap>> swaps;
  double x = 10;
  for (const Case& c : cases) {
    auto sprite = field.add(rt::make<vexel::VxSprite>(x, 40));
    sprite->makeGraphic(40, 40, argb(c.texel), true);
    auto swap = rt::make<ColorSwap>();
    swap->set_hue(c.hue);
    swap->set_saturation(c.saturation);
    swap->set_brightness(c.brightness);
    sprite->shader = swap->shader;
    swaps.push_back(swap);
    x += 60;
  }
  // A plain field write changes the field, not the picture.
  auto plain = field.add(rt::make<vexel::VxSprite>(x, 40));
  plain->makeGraphic(40, 40, argb(0xFFFF0000), true);
  auto unchanged = rt::make<ColorSwap>();
  rt::Reflect::setField(rt::Value(unchanged), "hue", 0.5);
  plain->shader = unchanged->shader;
  field.show();
  // Walks the same places again: blocks are 40 wide and 60 apart, so x + 20 and y = 60 hit the
  // middle of each block, whose top is at 40.
  x = 10;
  for (const Case& c : cases) {
    vxtest::expectNear(field.pixel(x + 20, 60), vxtest::rgb(c.want), 4, ("texel " + std::to_string(c.texel)).c_str());
    x += 60;
  }
  vxtest::expectNear(field.pixel(x + 20, 60), vxtest::rgb(0xFF0000), 4, "plain write");
}

TEST(ColorSwapDrawing, TheOutlineIsABandThreeTexelsWideAroundOpaquePixels) {
  gametest::PlayField field;
  auto sprite = field.add(rt::make<vexel::VxSprite>(100, 100));
  sprite->makeGraphic(20, 20, 0, true);
  // Texels 6 to 13 are opaque and the rest clear, which leaves six clear texels on each side for
  // the outline to fall into.
  for (int y = 6; y < 14; ++y)
    for (int x = 6; x < 14; ++x) sprite->get_pixels()->setPixel32(x, y, argb(0xFF0000FF));
  sprite->scale->set(6, 6);
  sprite->updateHitbox();
  sprite->set_antialiasing(false);
  auto swap = rt::make<ColorSwap>();
  swap->shader->awesomeOutline->value = rt::make<rt::Array<bool>>(std::initializer_list<bool>{true});
  sprite->shader = swap->shader;
  field.show();
  // Turns a texel into the middle of its 6 x 6 screen square: texel 3 gives 100 + 18 + 3 = 121.
  // Distances count from the nearest opaque texel, so column 3 is three out from column 6, and row
  // 16 three below row 13.
  auto at = [&](double tx, double ty) { return field.pixel(100 + tx * 6 + 3, 100 + ty * 6 + 3); };
  vxtest::expectNear(at(10, 10), vxtest::rgb(0x0000FF), 4, "inside stays");
  vxtest::expectNear(at(4, 10), vxtest::rgb(0xFFFFFF), 4, "2 texels out");
  vxtest::expectNear(at(3, 10), vxtest::rgb(0xFFFFFF), 4, "3 texels out");
  vxtest::expectNear(at(2, 10), vxtest::rgb(0x000000), 4, "4 texels out");
  vxtest::expectNear(at(10, 16), vxtest::rgb(0xFFFFFF), 4, "below");
  vxtest::expectNear(at(2, 2), vxtest::rgb(0x000000), 4, "diagonal");
}
