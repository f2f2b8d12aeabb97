#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/support/PlayField.h"
#include "game/support/SongModelState.h"
#include "source/shaders/RGBPalette.h"
#include "vexel/VxSprite.h"

using shaders::RGBPalette;
using shaders::RGBShaderReference;

namespace {

constexpr int32_t argb(uint32_t c) { return static_cast<int32_t>(c); }

std::vector<double> uniform(const rt::Ref<prism::ShaderParameterFloat>& p) { return p->value->items(); }

rt::Ref<vexel::VxSprite> block(double x, uint32_t color, int32_t size = 40) {
  auto sprite = rt::make<vexel::VxSprite>(x, 40);
  sprite->makeGraphic(size, size, argb(color), true);
  return sprite;
}

}  // namespace

TEST(RGBPaletteData, StartsAsTheIdentityAndKeepsItsUniformsInStep) {
  gametest::startUp();
  auto palette = rt::make<RGBPalette>();
  EXPECT_EQ(palette->r, argb(0xFFFF0000));
  EXPECT_EQ(palette->g, argb(0xFF00FF00));
  EXPECT_EQ(palette->b, argb(0xFF0000FF));
  EXPECT_EQ(palette->mult, 1);
  EXPECT_EQ(uniform(palette->shader->r), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(uniform(palette->shader->g), (std::vector<double>{0, 1, 0}));
  EXPECT_EQ(uniform(palette->shader->b), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(uniform(palette->shader->mult), (std::vector<double>{1}));

  // The alpha byte does not reach the uniform; strengths are clamped, a NaN kept.
  palette->set_r(argb(0x00336699));
  EXPECT_EQ(uniform(palette->shader->r), (std::vector<double>{0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0}));
  EXPECT_EQ(palette->set_mult(-0.5), 0);
  EXPECT_EQ(palette->set_mult(2), 1);
  EXPECT_TRUE(std::isnan(palette->set_mult(std::nan(""))));
  EXPECT_TRUE(std::isnan(uniform(palette->shader->mult)[0]));
  // By name: a property write runs the setter, a plain write stores the field only.
  rt::Reflect::setProperty(palette, "g", argb(0xFF0000FF));
  EXPECT_EQ(uniform(palette->shader->g), (std::vector<double>{0, 0, 1}));
  rt::Reflect::setField(palette, "b", argb(0xFFFF0000));
  EXPECT_EQ(uniform(palette->shader->b), (std::vector<double>{0, 0, 1}));
  rt::Reflect::setField(palette, "shader", "not a shader");
  EXPECT_FALSE(palette->shader);
}

TEST(RGBPaletteData, ReferencesShareTheLanePaletteUntilTheirColoursDiffer) {
  gametest::startUp();
  auto lane = rt::make<RGBPalette>();
  lane->set_r(argb(0xFF112233));
  auto a = rt::make<vexel::VxSprite>();
  auto b = rt::make<vexel::VxSprite>();
  auto refA = rt::make<RGBShaderReference>(a, lane);
  auto refB = rt::make<RGBShaderReference>(b, lane);
  EXPECT_EQ(a->shader.get(), lane->shader.get());
  EXPECT_EQ(refA->r, argb(0xFF112233));

  // A value equal to the shared one goes to the shared palette and copies nothing.
  refA->set_r(argb(0xFF112233));
  EXPECT_TRUE(refA->allowNew);
  EXPECT_EQ(refA->parent.get(), lane.get());

  // A new value makes a private palette that keeps the other values.
  refA->set_g(argb(0xFF445566));
  EXPECT_FALSE(refA->allowNew);
  ASSERT_NE(refA->parent.get(), lane.get());
  EXPECT_EQ(a->shader.get(), refA->parent->shader.get());
  EXPECT_EQ(refA->parent->r, argb(0xFF112233));
  EXPECT_EQ(refA->parent->b, lane->b);
  EXPECT_EQ(lane->g, argb(0xFF00FF00));
  EXPECT_EQ(b->shader.get(), lane->shader.get());
  lane->set_r(argb(0xFF000000));
  EXPECT_EQ(refA->parent->r, argb(0xFF112233));  // no longer reached by the lane

  // Switching off and on; on is the private copy's shader.
  refA->set_enabled(false);
  EXPECT_FALSE(a->shader);
  refA->set_enabled(true);
  EXPECT_EQ(a->shader.get(), refA->parent->shader.get());

  // A reference whose copying was switched off by name writes into the lane's palette.
  rt::Reflect::setField(refB, "allowNew", false);
  refB->set_b(argb(0xFF778899));
  EXPECT_EQ(lane->b, argb(0xFF778899));
  EXPECT_EQ(refB->parent.get(), lane.get());

  // A disabled reference that copies shows its colours again, still marked off.
  auto c = rt::make<vexel::VxSprite>();
  auto refC = rt::make<RGBShaderReference>(c, lane);
  refC->set_enabled(false);
  refC->set_mult(0.5);
  EXPECT_FALSE(refC->enabled);
  EXPECT_EQ(c->shader.get(), refC->parent->shader.get());
  EXPECT_EQ(refC->mult, 0.5);

  // A palette a script put in its place is not copied: the change goes there, the sprite
  // keeps its shader, and copying is over.
  auto d = rt::make<vexel::VxSprite>();
  auto refD = rt::make<RGBShaderReference>(d, lane);
  auto theirs = rt::make<RGBPalette>();
  rt::Reflect::setField(refD, "parent", theirs);
  refD->set_g(argb(0xFF0A0B0C));
  EXPECT_FALSE(refD->allowNew);
  EXPECT_EQ(refD->parent.get(), theirs.get());
  EXPECT_EQ(theirs->g, argb(0xFF0A0B0C));
  EXPECT_EQ(d->shader.get(), lane->shader.get());
  EXPECT_EQ(lane->g, argb(0xFF00FF00));
  // A NaN strength is a change from any strength.
  auto e = rt::make<vexel::VxSprite>();
  auto refE = rt::make<RGBShaderReference>(e, lane);
  refE->set_mult(std::nan(""));
  EXPECT_NE(refE->parent.get(), lane.get());
  EXPECT_EQ(lane->mult, 1);

  // A plain write of enabled leaves the sprite's shader alone.
  rt::Reflect::setField(refB, "enabled", false);
  EXPECT_EQ(b->shader.get(), lane->shader.get());
  rt::Reflect::setProperty(refB, "enabled", false);
  EXPECT_FALSE(b->shader);
  rt::Reflect::setField(refB, "_owner", 3);
  EXPECT_TRUE(rt::Reflect::field(refB, "_owner").isNull());

  // Made by name with the sprite and the palette; either missing is the null error.
  auto made = rt::Type::createInstance(rt::Type::resolveClass("shaders.RGBShaderReference"),
                                       std::vector<rt::Value>{rt::Value(a), rt::Value(lane)});
  EXPECT_TRUE(made.is<RGBShaderReference>());
  EXPECT_ANY_THROW(rt::make<RGBShaderReference>(nullptr, lane));
}

// Solid blocks drawn through palettes: the texture's channels are replaced, capped at 1.
TEST(RGBPaletteDrawing, ReplacesChannelsBlendsByStrengthAndLeavesClearTexelsClear) {
  gametest::PlayField field;
  struct Case { uint32_t texel; uint32_t r, g, b; double mult; uint32_t want; };
  const Case cases[] = {
      {0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 1, 0xFF0000},  // the identity
      {0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFF0000FF, 1, 0x00FF00},  // red drawn as green
      {0xFF0000FF, 0xFF00FF00, 0xFF00FF00, 0xFFC24B99, 1, 0xC24B99},
      {0xFFFFFFFF, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 1, 0xFF0000},  // (3, 0, 0) capped
      {0xFFFF0000, 0xFF0000FF, 0xFF00FF00, 0xFF0000FF, 0, 0xFF0000},  // no strength
      {0xFFFF0000, 0xFF0000FF, 0xFF00FF00, 0xFF0000FF, 0.5, 0x800080},
      {0x00FF0000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 1, 0x000000},  // clear stays clear
  };
  std::vector<rt::Ref<RGBPalette>> palettes;
  double x = 10;
  for (const Case& c : cases) {
    auto sprite = field.add(block(x, c.texel));
    auto palette = rt::make<RGBPalette>();
    palette->set_r(argb(c.r));
    palette->set_g(argb(c.g));
    palette->set_b(argb(c.b));
    palette->set_mult(c.mult);
    sprite->shader = palette->shader;
    palettes.push_back(palette);
    x += 60;
  }
  field.show();
  x = 10;
  for (const Case& c : cases) {
    vxtest::expectNear(field.pixel(x + 20, 60), vxtest::rgb(c.want), 3, ("texel " + std::to_string(c.texel)).c_str());
    x += 60;
  }
}
