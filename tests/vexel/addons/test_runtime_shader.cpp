#include <gtest/gtest.h>

#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/display/VxRuntimeShader.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/LogCapture.h"

using namespace vexel;
using vexel::addons::display::VxRuntimeShader;
namespace Type = prism::ShaderParameterType;

namespace {

// A fresh fixture is made for each test, so the log capture holds only messages from that test and
// log.saw cannot match an earlier one.
class RuntimeShader : public ::testing::Test {
 protected:
  void SetUp() override { vxtest::game(); }
  static rt::Ref<VxRuntimeShader> fragment(const char* text) { return rt::make<VxRuntimeShader>(text); }
  // The cast gives null both for a name that is not registered and for a texture input, which is a
  // ShaderInput and not a parameter. Tests use that null to show that a declaration was not picked
  // up.
  static rt::Ref<prism::ShaderParameterBase> param(const rt::Ref<VxRuntimeShader>& s, const char* name) {
    return s->get_data()->get(name).as<prism::ShaderParameterBase>();
  }
  vxtest::LogCapture log;
};

}  // namespace

TEST_F(RuntimeShader, TheBaseTextsHaveTheirLayout) {
  struct Case { const char* name; const rt::String* text; size_t length; } cases[] = {
      {"BASE_VERTEX_HEADER", &VxRuntimeShader::BASE_VERTEX_HEADER, 419},
      {"BASE_VERTEX_BODY", &VxRuntimeShader::BASE_VERTEX_BODY, 261},
      {"BASE_VERTEX_SOURCE", &VxRuntimeShader::BASE_VERTEX_SOURCE, 350},
      {"BASE_FRAGMENT_HEADER", &VxRuntimeShader::BASE_FRAGMENT_HEADER, 1121},
      {"BASE_FRAGMENT_BODY", &VxRuntimeShader::BASE_FRAGMENT_BODY, 793},
      {"BASE_FRAGMENT_SOURCE", &VxRuntimeShader::BASE_FRAGMENT_SOURCE, 105},
  };
  const auto& cls = VxRuntimeShader::staticClass();
  for (const auto& c : cases) {
    // The lengths count bytes, tabs and line breaks included, so a change of whitespace alone
    // fails here.
    EXPECT_EQ(c.text->bytes().size(), c.length) << c.name;
    // The value read by name must equal the C++ static, since scripts reach these texts through
    // reflection.
    EXPECT_EQ(*rt::Reflect::getStatic(cls, c.name), rt::Value(*c.text)) << c.name;
  }
  EXPECT_EQ(VxRuntimeShader::BASE_FRAGMENT_SOURCE.bytes(),
            "#pragma header\n\n\t\tvoid main(void)\n\t\t{\n\t\t\tgl_FragColor = vexel_texture2D(bitmap, "
            "prism_TextureCoordv);\n\t\t}");
  EXPECT_EQ(VxRuntimeShader::BASE_VERTEX_BODY.bytes().substr(0, 30), "prism_Alphav = prism_Alpha;\n\t\t");
  EXPECT_NE(VxRuntimeShader::BASE_VERTEX_BODY.bytes().find("\n\t\t{\n\t\t\tprism_ColorMultiplierv"), std::string::npos);
  EXPECT_NE(VxRuntimeShader::BASE_FRAGMENT_BODY.bytes().find("= 1.0; // prism_ColorMultiplierv.w;"), std::string::npos);
}

TEST_F(RuntimeShader, ABaseShaderRegistersTheEngineDeclarationsInScanOrder) {
  auto s = rt::make<VxRuntimeShader>();
  auto data = s->get_data();
  // The lists are compared in order as well as content, so registering the same names in another
  // sequence fails.
  EXPECT_EQ(data->fieldNames(),
            (std::vector<rt::String>{"prism_Alpha", "prism_ColorMultiplier", "prism_ColorOffset", "prism_Position",
                                     "prism_TextureCoord", "alpha", "colorMultiplier", "colorOffset", "prism_Matrix",
                                     "prism_HasColorTransform", "prism_TextureSize", "hasColorTransform", "bitmap",
                                     "hasTransform"}));
  // length counts the components: 1 for a float, 2 for a vec2, 4 for a vec4 and 16 for the matrix.
  // arrayLength is 1 except for the matrix, where it is 4.
  struct Case { const char* name; int32_t type, length, arrayLength; bool uniform; } cases[] = {
      {"prism_Alpha", Type::FLOAT, 1, 1, false},      {"prism_ColorMultiplier", Type::FLOAT4, 4, 1, false},
      {"prism_TextureCoord", Type::FLOAT2, 2, 1, false}, {"colorOffset", Type::FLOAT4, 4, 1, false},
      {"prism_Matrix", Type::MATRIX4X4, 16, 4, true},  {"prism_HasColorTransform", Type::BOOL, 1, 1, true},
      {"hasColorTransform", Type::BOOL, 1, 1, true},   {"hasTransform", Type::BOOL, 1, 1, true},
  };
  for (const auto& c : cases) {
    auto p = param(s, c.name);
    ASSERT_TRUE(p) << c.name;
    EXPECT_EQ(p->type, c.type) << c.name;
    EXPECT_EQ(p->__length, c.length) << c.name;
    EXPECT_EQ(p->__arrayLength, c.arrayLength) << c.name;
    EXPECT_EQ(p->__isUniform, c.uniform) << c.name;
  }
  // The typed fields and the entries in the data object must be the same parameters, otherwise a
  // value set through one would be missed through the other.
  EXPECT_EQ(rt::Value(s->alpha), data->get("alpha"));
  EXPECT_EQ(rt::Value(s->hasTransform), data->get("hasTransform"));
  EXPECT_EQ(rt::Value(s->prism_Matrix), data->get("prism_Matrix"));
  EXPECT_EQ(rt::Value(s->bitmap), data->get("bitmap"));
  EXPECT_EQ(s->__bitmap, s->bitmap);
  EXPECT_EQ(s->__hasColorTransform, s->prism_HasColorTransform);
  EXPECT_EQ(s->prism_Matrix->__uniformMatrix.size(), 16u);
  // Building the shader has already done the first scan, so nothing is left pending.
  EXPECT_FALSE(s->__glSourceDirty);
  EXPECT_TRUE(s->__isGenerated);
  EXPECT_EQ(s->get_glFragmentSource().bytes().find("#pragma"), std::string::npos);
  EXPECT_EQ(s->get_glVertexSource().bytes().find("#pragma"), std::string::npos);
}

TEST_F(RuntimeShader, SourcesExpandTheirMarkersAndAnEmptyOneIsTheBase) {
  EXPECT_EQ(rt::make<VxRuntimeShader>("")->get_glFragmentSource(),
            rt::make<VxRuntimeShader>()->get_glFragmentSource());
  // Each marker is replaced, not just the first, and the text around them is kept as written.
  auto twice = fragment("#pragma header\n#pragma header\nvoid main(void) {}");
  const std::string& text = twice->get_glFragmentSource().bytes();
  EXPECT_EQ(text, VxRuntimeShader::BASE_FRAGMENT_HEADER.bytes() + "\n" + VxRuntimeShader::BASE_FRAGMENT_HEADER.bytes() +
                      "\nvoid main(void) {}");
  // Without a marker the source stays exactly as given: no header is added, yet its own uniform is
  // still registered.
  auto own = fragment("uniform float amount;\nvoid main(void) { gl_FragColor = vec4(amount); }");
  EXPECT_EQ(own->get_glFragmentSource().bytes(), "uniform float amount;\nvoid main(void) { gl_FragColor = vec4(amount); }");
  EXPECT_TRUE(param(own, "amount"));
  EXPECT_FALSE(param(own, "hasTransform"));  // only the base vertex source declares more

  const rt::String saved = VxRuntimeShader::BASE_FRAGMENT_BODY;
  // The body text is looked up when a shader is built, so a replaced static affects shaders made
  // afterwards.
  rt::Reflect::setStatic(VxRuntimeShader::staticClass(), "BASE_FRAGMENT_BODY", rt::Value("/*mine*/"));
  auto later = fragment("void main(void) {\n#pragma body\n}");
  // Put back before the check, because the static is shared with the other tests. The check still
  // sees the replaced text, which shows that the marker was expanded during construction.
  VxRuntimeShader::BASE_FRAGMENT_BODY = saved;
  EXPECT_EQ(later->get_glFragmentSource().bytes(), "void main(void) {\n/*mine*/\n}");
}

TEST_F(RuntimeShader, TheScanFindsDeclarationsByTextAlone) {
  // Each line is one quirk of the scan. A gl_ name is skipped without stopping the search on that
  // line, an array size is ignored, and a declaration inside a comment counts like any other.
  auto s = fragment(
      "uniform vec2 gl_Skipped; uniform float after;\n"
      "uniform lowp float hidden;\n"
      "uniform float list[4];\n"
      "// uniform int commented;\n"
      "uniform sampler2D extra;\n"
      "uniform weird unknownType;\n"
      "void main(void) {}");
  EXPECT_FALSE(param(s, "gl_Skipped"));
  EXPECT_EQ(param(s, "after")->type, Type::FLOAT);
  auto qualified = param(s, "float");  // the precision word took the type's place
  ASSERT_TRUE(qualified);
  // In "uniform lowp float hidden" the scan reads lowp as the type and float as the name. An
  // unknown type word gets type NONE and the Float kind, as unknownType below does too.
  EXPECT_EQ(qualified->type, Type::NONE);
  EXPECT_EQ(qualified->kind(), prism::ShaderParameterKind::Float);
  EXPECT_FALSE(param(s, "hidden"));
  EXPECT_EQ(param(s, "list")->__length, 1);
  EXPECT_EQ(param(s, "commented")->kind(), prism::ShaderParameterKind::Int);
  EXPECT_TRUE(s->get_data()->get("extra").as<prism::ShaderInput>());
  EXPECT_EQ(param(s, "unknownType")->type, Type::NONE);
  // The single entry is the int from the commented line; unknown types do not end up in this list.
  EXPECT_EQ(s->__paramInt.size(), 1u);
  EXPECT_TRUE(s->getFloat("hidden").isNull());
  EXPECT_TRUE(log.saw("Shader float property \"hidden\" not found."));
}

TEST_F(RuntimeShader, TypedAccessChecksTheKindOfTheNamedParameter) {
  auto s = fragment(
      "uniform float amount; uniform vec2 offset; uniform int count; uniform bool on; uniform sampler2D mask;\n"
      "void main(void) {}");
  // A name that exists with another kind is reported in the same words as a missing one, so the
  // message does not tell the two apart.
  EXPECT_TRUE(s->getInt("amount").isNull());
  EXPECT_TRUE(log.saw("Shader int property \"amount\" not found."));
  s->setBool("count", true);  // not a Bool: nothing changes
  EXPECT_TRUE(log.saw("Shader bool property \"count\" not found."));
  // Still null after the refused setBool, so nothing was written to the Int parameter.
  EXPECT_FALSE(s->getIntArray("count"));
  EXPECT_FALSE(s->getSampler2D("amount"));
  EXPECT_TRUE(log.saw("Shader sampler2D property \"amount\" not found."));
  EXPECT_FALSE(s->getFloatArray("nothing"));
  EXPECT_TRUE(log.saw("Shader float[] property \"nothing\" not found."));

  // A declared float without a value throws when read as a single number, while the array getter
  // gives null. An unknown name or a wrong kind gives null and a log line instead.
  EXPECT_EQ(vxtest::thrownValueText([&] { s->getFloat("amount"); }), "Null Object Reference");
  EXPECT_FALSE(s->getFloatArray("amount"));
  // A vec2 is also of the Float kind, so setFloat accepts it and stores a list of one number, not
  // two.
  s->setFloat("offset", 0.5);
  EXPECT_EQ(s->getFloatArray("offset")->length(), 1);
  EXPECT_EQ(s->getFloat("offset").toFloat(), 0.5);
  auto list = rt::newArray<double>({1, 2});
  s->setFloatArray("offset", list);
  // The parameter keeps the caller's list and not a copy: changing element 0 from 1 to 7
  // afterwards is seen by getFloat.
  list->set(0, 7);
  EXPECT_EQ(s->getFloatArray("offset"), list);
  EXPECT_EQ(s->getFloat("offset").toFloat(), 7);
  s->setFloatArray("offset", rt::newArray<double>());
  EXPECT_EQ(s->getFloat("offset").toFloat(), 0.0);  // an empty list reads as zero
  s->setInt("count", 3);
  EXPECT_EQ(s->getInt("count").toInt(), 3);
  s->setBool("on", true);
  EXPECT_EQ(s->getBool("on").toBool(), true);
  auto bitmap = rt::make<prism::BitmapData>(2, 2);
  s->setSampler2D("mask", bitmap);
  EXPECT_EQ(s->getSampler2D("mask"), bitmap);
  EXPECT_FALSE(s->getSampler2D("bitmap"));  // the other inputs keep theirs
}

TEST_F(RuntimeShader, ANewSourceIsScannedAgainAndKeepsOldValues) {
  auto s = fragment("uniform float amount; uniform sampler2D mask; void main(void) {}");
  s->setFloat("amount", 2);
  // Kept to compare identity after the second scan.
  auto mask = s->get_data()->get("mask");
  s->set_glFragmentSource("uniform float amount; uniform float more; uniform sampler2D mask; void main(void) {}");
  // This has to be checked before any getter runs, because reading the data does the scan and
  // clears the flag.
  EXPECT_TRUE(s->__glSourceDirty);
  EXPECT_EQ(s->getFloat("amount").toFloat(), 2);  // reading data rescanned, the old parameter stays
  EXPECT_FALSE(s->__glSourceDirty);
  EXPECT_TRUE(param(s, "more"));
  EXPECT_NE(s->get_data()->get("mask"), mask);  // texture inputs are made again
  s->set_glFragmentSource(s->get_glFragmentSource());
  EXPECT_FALSE(s->__glSourceDirty);  // the same text changes nothing
}

TEST_F(RuntimeShader, ScriptsMakeAndDriveItByName) {
  // Finds the class by its full name in the runtime's registry, so the test covers construction
  // and method calls without the C++ type.
  const auto* cls = rt::Type::resolveClass("vexel.addons.display.VxRuntimeShader");
  ASSERT_TRUE(cls);
  rt::Value args[] = {rt::Value("uniform float amount; void main(void) {}")};
  rt::Value s = rt::Type::createInstance(cls, args);
  ASSERT_TRUE(s.as<VxRuntimeShader>());
  rt::Value set[] = {rt::Value("amount"), rt::Value(0.25)};
  rt::Reflect::callNamed(s, "setFloat", set);
  rt::Value get[] = {rt::Value("amount")};
  EXPECT_EQ(rt::Reflect::callNamed(s, "getFloat", get).toFloat(), 0.25);
}

class RuntimeShaderDrawing : public vxtest::DrawingTest {
 protected:
  // A blue 40 x 40 square at (100, 100) on the current state, drawn through the shader.
  rt::Ref<VxSprite> shadedSquare(const rt::Ref<VxRuntimeShader>& shader) {
    auto sprite = rt::make<VxSprite>(100, 100);
    sprite->makeGraphic(40, 40, static_cast<int32_t>(0xFF0000FFu));
    sprite->shader = shader;
    // The state belongs to the shared game, so each test that adds a square has to call takeAway
    // before it ends.
    vxtest::game()._state->add(sprite);
    return sprite;
  }
  void takeAway(const rt::Ref<VxSprite>& sprite) {
    // Removed first, so that the state does not go on holding a destroyed sprite.
    vxtest::game()._state->remove(sprite);
    sprite->destroy();
  }
};

TEST_F(RuntimeShaderDrawing, AModsUniformChangesWhatTheSpriteDraws) {
  // The shader replaces red with tint and keeps green and blue. The blue square therefore reads
  // 0x0000FF at tint 0 and 0xFF00FF at tint 1.
  auto shader = rt::make<VxRuntimeShader>(
      "#pragma header\n"
      "uniform float tint;\n"
      "void main(void)\n"
      "{\n"
      "  vec4 color = vexel_texture2D(bitmap, prism_TextureCoordv);\n"
      "  gl_FragColor = vec4(tint * color.a, color.g, color.b, color.a);\n"
      "}");
  auto sprite = shadedSquare(shader);
  shader->setFloat("tint", 0);
  show();
  // The square covers 100 to 140 on both axes, so (120, 120) is its middle and (90, 90) lies
  // outside.
  vxtest::expectNear(vxtest::readPixel(120, 120), vxtest::rgb(0x0000FF), 3, "tint 0");
  // Only the uniform changes between the two draws; the shader and the sprite stay the same, so
  // the new value must be picked up by the next draw.
  shader->setFloat("tint", 1);
  show();
  vxtest::expectNear(vxtest::readPixel(120, 120), vxtest::rgb(0xFF00FF), 3, "tint 1");
  vxtest::expectNear(vxtest::readPixel(90, 90), vxtest::rgb(0x000000), 3, "outside");
  takeAway(sprite);
}

// Every kind a script sets reaches the draw: a texture of its own, a Bool, an Int and a
// list for a vec2; a bitmap set on the sprite's own input gives way to the sprite's texture.
TEST_F(RuntimeShaderDrawing, TexturesBoolsIntsAndListsReachTheDraw) {
  auto shader = rt::make<VxRuntimeShader>(
      "#pragma header\n"
      "uniform sampler2D mask;\n"
      "uniform bool useMask;\n"
      "uniform int mode;\n"
      "uniform vec2 pair;\n"
      "void main(void)\n"
      "{\n"
      "  vec4 color = vexel_texture2D(bitmap, prism_TextureCoordv);\n"
      "  if (useMask) color = texture2D(mask, prism_TextureCoordv);\n"
      "  if (mode == 2) color = vec4(pair.x, pair.y, 0.0, 1.0);\n"
      "  gl_FragColor = color;\n"
      "}");
  auto sprite = shadedSquare(shader);
  shader->setSampler2D("mask", rt::make<prism::BitmapData>(4, 4, true, static_cast<int32_t>(0xFF00FF00u)));
  // Red appears in none of the expected colours, so this bitmap showing up in place of the
  // sprite's own texture would fail the first step.
  shader->setSampler2D("bitmap", rt::make<prism::BitmapData>(4, 4, true, static_cast<int32_t>(0xFFFF0000u)));
  shader->setBool("useMask", false);
  shader->setInt("mode", 0);
  shader->setFloatArray("pair", rt::newArray<double>({1.0, 0.5}));
  // The shader tests mode after useMask, so in the last step the pair wins although the mask is
  // still on. The pair (1.0, 0.5) with blue 0 gives 255, about 128 and 0, which is 0xFF8000 within
  // the tolerance of 3.
  struct Step {
    const char* name;
    bool useMask;
    int32_t mode;
    uint32_t rgb;
  } steps[] = {{"the sprite's texture", false, 0, 0x0000FF}, {"the mask", true, 0, 0x00FF00}, {"the pair", true, 2, 0xFF8000}};
  for (const Step& s : steps) {
    shader->setBool("useMask", s.useMask);
    shader->setInt("mode", s.mode);
    show();
    vxtest::expectNear(vxtest::readPixel(120, 120), vxtest::rgb(s.rgb), 3, s.name);
  }
  takeAway(sprite);
}
