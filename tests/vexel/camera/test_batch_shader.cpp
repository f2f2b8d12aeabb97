#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "support/Headless.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/CpuRenderer.h"
#include "platform/prism/Stage.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"

using vexel::graphics::tile::VxGraphicsShader;

namespace {

// A shader of the system that brings only a fragment program of its own.
class TintShader : public VxGraphicsShader {
  RT_CLASS(TintShader, VxGraphicsShader, "vxtest.TintShader")
 public:
  rt::Ref<prism::ShaderParameterFloat> tint;
  static constexpr const char* kFragment =
      "varying float prism_Alphav;\n"
      "varying vec2 prism_TextureCoordv;\n"
      "uniform sampler2D bitmap;\n"
      "uniform vec4 tint;\n"
      "void main(void) { gl_FragColor = texture2D(bitmap, prism_TextureCoordv) * tint * prism_Alphav; }\n";
  void construct() {
    set_glFragmentSource(kFragment);
    VxGraphicsShader::construct();
  }
};

RT_REGISTER(TintShader)
void TintShader::bind(rt::ClassBuilder<TintShader>& c) {
  c.field("tint", &TintShader::tint);
  c.constructor<>();
}

TEST(BatchShader, BindsItsParametersByName) {
  auto s = rt::make<VxGraphicsShader>();
  ASSERT_TRUE(s->bitmap);
  ASSERT_TRUE(s->alpha);
  ASSERT_TRUE(s->colorMultiplier);
  ASSERT_TRUE(s->colorOffset);
  ASSERT_TRUE(s->hasColorTransform);
  ASSERT_TRUE(s->hasTransform);
  EXPECT_FALSE(s->alpha->__isUniform);
  EXPECT_EQ(s->colorMultiplier->__length, 4);
  EXPECT_TRUE(s->hasTransform->__isUniform);
  EXPECT_TRUE(s->__isGenerated);
  // The kit's own declarations are there too, for it to feed.
  EXPECT_TRUE(s->prism_Alpha);
  EXPECT_TRUE(s->prism_Matrix);
}

TEST(BatchShader, NamesAcceptOnlyTheirOwnKindOfParameter) {
  auto s = rt::make<VxGraphicsShader>();
  auto before = s->alpha;
  rt::Reflect::setField(rt::Value(s), "alpha", rt::Value(rt::make<prism::ShaderParameterBool>()));
  EXPECT_FALSE(s->alpha);  // an object field keeps only an instance of its class
  rt::Reflect::setField(rt::Value(s), "alpha", rt::Value(before));
  EXPECT_EQ(s->alpha, before);
}

TEST(BatchShader, SubclassKeepsItsTextAndGetsTheOther) {
  auto s = rt::make<TintShader>();
  EXPECT_EQ(s->get_glFragmentSource(), rt::String(TintShader::kFragment));
  EXPECT_EQ(s->get_glVertexSource(), rt::String(VxGraphicsShader::kVertexSource));
  EXPECT_TRUE(s->tint);
  // The vertex program's batch attributes are still declared and bound.
  EXPECT_TRUE(s->alpha);
  EXPECT_TRUE(s->colorOffset);
  // Its own fragment program declares no hasTransform.
  EXPECT_FALSE(s->hasTransform);
}

TEST(BatchShader, ItsQuadsDrawOnTheProcessorAsOnTheGpu) {
  auto texels = rt::make<prism::BitmapData>(8, 8, true, 0);
  auto& px = texels->editPixels();
  for (size_t i = 0; i < px.size(); ++i) px[i] = (i % 3 ? 0xFF000000u : 0x80000000u) | uint32_t(i * 0x030507);
  // Per quad: no tint, faded, tinted and offset; the program's own texts, and none
  // (a subclass with a program of its own, which the processor cannot run).
  auto make = [&](bool transformed) {
    auto shader = rt::make<VxGraphicsShader>();
    shader->bitmap->input = texels;
    auto corners = [](std::vector<double> group) {
      std::vector<double> out;
      for (int q = 0; q < 3; ++q)
        for (int corner = 0; corner < 4; ++corner)
          out.insert(out.end(), group.begin() + q * (group.size() / 3), group.begin() + (q + 1) * (group.size() / 3));
      return rt::make<rt::Array<double>>(out);
    };
    shader->alpha->value = corners({1, 0.5, 0.8});
    shader->colorMultiplier->value = corners({1, 1, 1, 1, 1, 1, 1, 1, 0.5, 1, 0.2, 1});
    shader->colorOffset->value = corners({0, 0, 0, 0, 0, 0, 0, 0, 60, -30, 0, 0});
    shader->hasTransform->value = rt::newArray<bool>({transformed});
    shader->hasColorTransform->value = rt::newArray<bool>({true});
    auto sprite = rt::make<prism::Sprite>();
    auto& g = *sprite->graphics();
    g.beginShaderFill(shader);
    g.drawQuads(rt::newArray<double>({0, 0, 8, 8}), rt::newArray<int32_t>({0, 0, 0}),
                rt::newArray<double>({2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 20, 0, 2, 0, 0, 2, 40, 0}));
    sprite->alpha = 0.9;
    return sprite;
  };
  EXPECT_NE(rt::make<VxGraphicsShader>()->processorProgram(), nullptr);
  EXPECT_EQ(rt::make<TintShader>()->processorProgram(), nullptr);
  for (bool transformed : {true, false}) {
    // Whatever an earlier test left on the stage (a game, a preloader) is hidden while the
    // quads are drawn, so the read sees them alone.
    prism::Stage& stage = vxtest::stage();
    std::vector<std::pair<prism::DisplayObject*, bool>> hidden;
    for (int32_t i = 0; i < stage.numChildren(); ++i) {
      prism::DisplayObject* child = stage.getChildAt(i).get();
      hidden.emplace_back(child, child->visible);
      child->visible = false;
    }
    stage.setColor(0x204080);
    stage.addChild(make(transformed));
    stage.render();
    const auto gpu = vxtest::readPixels(0, 0, 60, 20);
    stage.removeChildAt(stage.numChildren() - 1);
    stage.setColor(0);
    for (auto& [child, visible] : hidden) child->visible = visible;
    auto frame = rt::make<prism::BitmapData>(60, 20, false, 0x204080);
    prism::cpu::Renderer().render(*make(transformed), *frame);
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 60; ++x) {
        const uint32_t p = frame->pixels()[size_t(y) * 60 + x];
        const vxtest::Rgba g = gpu[size_t(y) * 60 + x];
        const int most = std::max({std::abs(int(p >> 16 & 0xFF) - g.r), std::abs(int(p >> 8 & 0xFF) - g.g),
                                   std::abs(int(p & 0xFF) - g.b)});
        ASSERT_LE(most, 1) << "at " << x << ", " << y << (transformed ? "" : ", drawn as they are");
      }
  }
}

}  // namespace
