// Colour effects of atlas instances and key frames as the transforms they hand the walk.
#include <gtest/gtest.h>

#include <cmath>

#include "vxanimate/effects/VxColorEffect.h"
#include "vxanimate/support/AtlasTest.h"

using namespace vxanimate::effects;

namespace {

using ColorEffectTest = vxtest::AtlasTest;

TEST_F(ColorEffectTest, TintsBlendTowardsTheirColourByTheQuantisedMultiplier) {
  struct Case {
    int32_t colour;
    double multiplier;
    int32_t alphaByte;
    double offsets[3];
  };
  // The multiplier is held to 0..1 and stored as a byte: 0.25 * 255 = 63.75 becomes 64. Offsets
  // are the colour scaled by that byte and rounded, so 0x33 gives 51 * 64 / 255 = 12.8, thus 13.
  // The third case shows that a top byte in the given colour, 0xAA, is replaced by the
  // multiplier's.
  const Case cases[] = {{0xFF0000, 0.5, 128, {128, 0, 0}},
                        {0x336699, 0.25, 64, {13, 26, 38}},
                        {static_cast<int32_t>(0xAA336699u), 1.2, 255, {51, 102, 153}},
                        {0x336699, -0.3, 0, {0, 0, 0}}};
  for (const auto& c : cases) {
    auto tint = rt::make<VxTint>(c.colour, c.multiplier);
    EXPECT_EQ((static_cast<uint32_t>(static_cast<int32_t>(tint->tint)) >> 24), static_cast<uint32_t>(c.alphaByte));
    auto t = tint->__create();
    double m = 1 - c.alphaByte / 255.0;
    EXPECT_NEAR(t->redMultiplier, m, 1e-9);
    EXPECT_NEAR(t->blueMultiplier, m, 1e-9);
    EXPECT_DOUBLE_EQ(t->redOffset, c.offsets[0]);
    EXPECT_DOUBLE_EQ(t->greenOffset, c.offsets[1]);
    EXPECT_DOUBLE_EQ(t->blueOffset, c.offsets[2]);
    EXPECT_DOUBLE_EQ(t->alphaMultiplier, 1);
  }
  // Half is not quite half after the trip through a byte: 1 - 128 / 255 = 0.498.
  EXPECT_NEAR(rt::make<VxTint>(0xFF0000, 0.5)->__create()->redMultiplier, 0.498, 1e-3);
}

TEST_F(ColorEffectTest, BrightnessFadesToWhiteOrBlack) {
  auto up = rt::make<VxBrightness>(0.5)->__create();
  EXPECT_DOUBLE_EQ(up->redMultiplier, 0.5);
  // Unlike a tint's, this offset is not rounded: 0.5 * 255 stays 127.5.
  EXPECT_DOUBLE_EQ(up->greenOffset, 127.5);
  auto down = rt::make<VxBrightness>(-0.5)->__create();
  EXPECT_DOUBLE_EQ(down->blueMultiplier, 0.5);
  EXPECT_DOUBLE_EQ(down->redOffset, 0);
  // Turned negative later, the offsets of the earlier value go.
  auto turned = rt::make<VxBrightness>(0.4);
  turned->__create();
  // The first transform had offsets of 0.4 * 255 = 102. The object is used again, so the negative
  // branch has to write zeros, or black would be mixed with leftover white.
  turned->set_brightness(-0.2);
  auto t = turned->__create();
  EXPECT_DOUBLE_EQ(t->redOffset, 0);
  EXPECT_DOUBLE_EQ(t->redMultiplier, 0.8);
}

TEST_F(ColorEffectTest, TransformsAreCachedUntilASettingChanges) {
  auto b = rt::make<VxBrightness>(0.25);
  auto first = b->__create();
  EXPECT_FALSE(b->renderDirty);
  b->set_brightness(0.25);
  EXPECT_FALSE(b->renderDirty);
  EXPECT_EQ(b->__create().get(), first.get());
  first->redOffset = 1;  // nobody rewrites a clean transform
  EXPECT_DOUBLE_EQ(b->__create()->redOffset, 1);
  rt::Reflect::setProperty(rt::Value(b), "brightness", rt::Value::exactFloat(0.5));
  EXPECT_TRUE(b->renderDirty);
  // A change rewrites the same object in place, so whoever kept the earlier reference sees the new
  // values, and the 1 written by hand is gone.
  EXPECT_EQ(b->__create().get(), first.get());
  EXPECT_DOUBLE_EQ(first->redOffset, 127.5);
  // NaN equals nothing, not even itself, so setting it counts as a change. The __create above had
  // left the effect clean.
  b->set_brightness(NAN);
  EXPECT_TRUE(b->renderDirty);
}

TEST_F(ColorEffectTest, AlphaAdvancedAndThePlainEffect) {
  auto a = rt::make<VxAlpha>(0.3)->__create();
  EXPECT_DOUBLE_EQ(a->alphaMultiplier, 0.3);
  EXPECT_DOUBLE_EQ(a->redMultiplier, 1);
  EXPECT_DOUBLE_EQ(a->redOffset, 0);

  auto given = rt::make<prism::ColorTransform>(1, 1, 1, 1, 12, 0, 0, 0);
  auto adv = rt::make<VxAdvanced>(given);
  // The given transform is used itself, not a copy, so later edits to it show through. Null yields
  // a neutral transform instead.
  EXPECT_EQ(adv->__create().get(), given.get());
  given->blueOffset = 9;
  EXPECT_DOUBLE_EQ(adv->__create()->blueOffset, 9);
  auto none = rt::make<VxAdvanced>(nullptr)->__create();
  ASSERT_TRUE(none);
  EXPECT_DOUBLE_EQ(none->redMultiplier, 1);

  // Taken away by name once built, a transform is built again rather than handed out as none.
  rt::Reflect::setProperty(rt::Value(adv), "colorTransform", rt::Value());
  auto rebuilt = adv->__create();
  ASSERT_TRUE(rebuilt);
  // Zero, not the 9 set on the given transform, proves that this is a new object.
  EXPECT_DOUBLE_EQ(rebuilt->blueOffset, 0);
  EXPECT_EQ(adv->get_colorTransform().get(), rebuilt.get());
  auto alpha = rt::make<VxAlpha>(0.3);
  alpha->__create();
  rt::Reflect::setProperty(rt::Value(alpha), "c_Transform", rt::Value());
  ASSERT_TRUE(alpha->__create());
  // The rebuild takes 0.3 from the alpha setting, although no setter had marked the effect dirty.
  EXPECT_DOUBLE_EQ(alpha->__create()->alphaMultiplier, 0.3);

  auto plain = rt::make<VxColorEffect>()->__create();
  EXPECT_DOUBLE_EQ(plain->alphaMultiplier, 1);
  EXPECT_DOUBLE_EQ(plain->redOffset, 0);
}

}  // namespace
