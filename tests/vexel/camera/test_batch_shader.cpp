#include <gtest/gtest.h>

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

}  // namespace
