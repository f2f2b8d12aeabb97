/*
 * Checks how shader source text becomes parameter objects, how a drawing records its calls as
 * commands, and how a sprite hands out its scroll rectangle and transform. A shader's declarations
 * are scanned into parameters, callers put values on them, and beginShaderFill copies those values
 * into a state held by the command it records. Two helpers support the capture tests: one builds
 * the expected state straight from the shader's lists, the other compares it with the recorded
 * one. States and command slots are reused after a clear(), so several tests fill, clear and fill
 * again, looking for leftovers or for references still held. The expectations read recorded data
 * and compare no drawn pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/prism/DisplayObject.h"
#include "platform/prism/Graphics.h"
#include "platform/prism/Shader.h"

namespace {

using prism::Graphics;
using prism::ShaderParameterBool;
using prism::ShaderParameterFloat;
using prism::ShaderParameterInt;
namespace Type = prism::ShaderParameterType;

// A generated shader whose fields take parameters by name, as engine shaders do.
class TintShader : public prism::GraphicsShader {
  RT_CLASS(TintShader, prism::GraphicsShader, "platform.test.TintShader")
 public:
  // Declared as a vec4 uniform, so this one float parameter has a length of 4.
  rt::Ref<ShaderParameterFloat> tint;
  rt::Ref<ShaderParameterBool> enabled;
  rt::Ref<ShaderParameterFloat> steps;  // declared as an int: must stay empty
  // Declared as an attribute in the vertex text: attributes reach float fields the same way
  // uniforms do.
  rt::Ref<ShaderParameterFloat> weight;

  // Both sources are set before the base's construct() is called, and the fields are filled by the
  // time rt::make returns: tests below write to shader->tint straight away.
  void construct() {
    // Only a null source is replaced. A class derived from this one could therefore set its own
    // text first and then call up, as this one does with its base.
    if (glVertexSource_.isNull()) {
      set_glVertexSource(
          "attribute vec4 prism_Position;\n"
          "attribute float weight;\n"
          "uniform mat4 prism_Matrix;\n"
          "uniform bool enabled;\n"
          "void main(void) { gl_Position = prism_Matrix * prism_Position * weight; }\n");
    }
    // The fragment text gathers the awkward declarations: a repeated name, an int whose field
    // expects floats, a name with the gl_ prefix, and a uniform inside a comment.
    if (glFragmentSource_.isNull()) {
      set_glFragmentSource(
          "uniform sampler2D bitmap;\n"
          "uniform bool enabled;\n"            // already registered from the vertex text
          "uniform vec4 tint;\n"
          "uniform int steps;\n"
          "uniform float gl_Reserved;\n"
          "// uniform vec2 unusedInComment;\n"  // the linker would drop it; the scan keeps it
          "void main(void) { gl_FragColor = texture2D(bitmap, vec2(0.0)) * tint; }\n");
    }
    prism::GraphicsShader::construct();
  }
};
RT_REGISTER(TintShader)
void TintShader::bind(rt::ClassBuilder<TintShader>& c) {
  // The strings must match the names declared in the shader text, since a field is paired with its
  // parameter by name. A matching name is not enough for "steps", where the kinds differ.
  c.field("tint", &TintShader::tint);
  c.field("enabled", &TintShader::enabled);
  c.field("steps", &TintShader::steps);
  c.field("weight", &TintShader::weight);
}

// Walks a table of expected declarations, then compares the fields with the shader's data by
// address. Sharing one object is the point: a value set through a field is then also the value
// found under that name in the data.
TEST(PrismShader, DeclarationsBecomeParametersFiledByNameAndMirroredOntoFields) {
  auto shader = rt::make<TintShader>();
  auto data = shader->get_data();

  // The length counts components: 1 for a float, 4 for a vec4, 16 for a 4x4 matrix.
  struct Expect {
    const char* name;
    int32_t type;
    int32_t length;
    bool uniform;
  };
  // The first two rows are the attributes of the vertex text, hence not uniforms. "enabled" stands
  // in both texts but needs one row, as its second declaration adds nothing.
  const Expect table[] = {
      {"prism_Position", Type::FLOAT4, 4, false}, {"weight", Type::FLOAT, 1, false},
      {"prism_Matrix", Type::MATRIX4X4, 16, true}, {"enabled", Type::BOOL, 1, true},
      {"tint", Type::FLOAT4, 4, true},            {"steps", Type::INT, 1, true},
      {"unusedInComment", Type::FLOAT2, 2, true},
  };
  for (const auto& e : table) {
    SCOPED_TRACE(e.name);
    // Read through the common base, because the rows mix float, int and bool parameters. The
    // assertion below stops the test before a missing name is dereferenced.
    auto p = data->get(e.name).as<prism::ShaderParameterBase>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->type, e.type);
    EXPECT_EQ(p->__length, e.length);
    EXPECT_EQ(p->__isUniform, e.uniform);
  }
  EXPECT_EQ(data->get("prism_Matrix").as<ShaderParameterFloat>()->__uniformMatrix.size(), 16u);
  // GLSL keeps the gl_ prefix for its own names, so this declaration must leave no entry.
  EXPECT_FALSE(data->has("gl_Reserved"));
  EXPECT_EQ(shader->__paramBool.size(), 1u);  // "enabled" once, though declared twice
  // The int parameter does exist, which shows that the empty field checked below comes from its
  // kind and not from a failed scan.
  EXPECT_TRUE(data->get("steps").as<ShaderParameterInt>());

  // Fields take the parameter of their own kind; the sampler lands in the kit's field.
  EXPECT_EQ(shader->tint.get(), data->get("tint").as<ShaderParameterFloat>().get());
  EXPECT_EQ(shader->enabled.get(), data->get("enabled").as<ShaderParameterBool>().get());
  EXPECT_EQ(shader->weight.get(), data->get("weight").as<ShaderParameterFloat>().get());
  EXPECT_FALSE(shader->steps);
  ASSERT_TRUE(shader->bitmap);
  // The kit reaches the same objects through a second pair of members, so both must point to one
  // parameter. Were they to part, an input set on one would not be seen through the other.
  EXPECT_EQ(shader->bitmap.get(), shader->__bitmap.get());
  EXPECT_EQ(shader->prism_Matrix.get(), shader->__matrix.get());
  EXPECT_FALSE(shader->get_glVertexSource().isNull());
}

// Follows the dirty flag: setting a source raises it, and the scan waits until the data is read.
TEST(PrismShader, DefaultSourcesAndRescanOnlyAfterAChange) {
  auto plain = rt::make<prism::GraphicsShader>();
  EXPECT_EQ(plain->get_glVertexSource(), prism::GraphicsShader::kDefaultVertexSource);
  EXPECT_TRUE(plain->prism_Alpha && plain->prism_ColorOffset && plain->prism_HasColorTransform && plain->bitmap);

  // Holding a reference keeps the old object alive, so a replacement could not turn up at the same
  // address and pass the comparisons below.
  auto first = plain->prism_Alpha;
  plain->__initGL();  // nothing changed: the same objects stay
  EXPECT_EQ(plain->prism_Alpha.get(), first.get());

  plain->set_glFragmentSource("uniform float extra;\nvoid main(void) {}\n");
  // This has to be checked before get_data(), which clears the flag by scanning.
  EXPECT_TRUE(plain->__glSourceDirty);
  auto data = plain->get_data();  // reading the data rescans
  EXPECT_FALSE(plain->__glSourceDirty);
  EXPECT_TRUE(data->get("extra").as<ShaderParameterFloat>());
  // Names already filed keep their parameter across a rescan.
  EXPECT_EQ(data->get("prism_Alpha").as<ShaderParameterFloat>().get(), first.get());
}

// Records one shader twice with changes in between. If the first command shared anything with the
// shader, it would show the later values.
TEST(PrismShader, ShaderFillCapturesValuesAtTheCall) {
  auto shader = rt::make<TintShader>();
  auto a = rt::make<prism::BitmapData>(2, 2);
  auto b = rt::make<prism::BitmapData>(4, 4);
  auto g = rt::make<Graphics>();

  // 0.5 and 0.25 are exact in binary, so the double values can be compared with the captured
  // floats without a tolerance.
  shader->tint->value = rt::newArray<double>({1, 0.5, 0, 1});
  shader->enabled->value = rt::newArray<bool>({true});
  shader->bitmap->input = a;
  shader->bitmap->filter = "linear";
  g->beginShaderFill(shader);
  // The same shader reconfigured for the next fill, and the first value list changed in place.
  shader->tint->value->set(1, 0.25);
  // The edit above touches the list the first capture read from, while this line swaps in another
  // list. The first is the harder test, as a capture that kept a reference to the list would now
  // read 0.25 in place of 0.5.
  shader->tint->value = rt::newArray<double>({0, 0, 1, 1});
  // Taking the list away makes the parameter unset in the second capture. The first must still
  // report it as set.
  shader->enabled->value = nullptr;
  shader->bitmap->input = b;
  shader->bitmap->filter = "nearest";
  shader->bitmap->wrap = "repeat";
  g->beginShaderFill(shader);

  ASSERT_EQ(g->commands().size(), 2u);
  const auto& first = *g->commands()[0].shader;
  const auto& second = *g->commands()[1].shader;
  EXPECT_EQ(first.findParameter("tint")->values, (std::vector<float>{1, 0.5f, 0, 1}));
  EXPECT_EQ(second.findParameter("tint")->values, (std::vector<float>{0, 0, 1, 1}));
  EXPECT_TRUE(first.findParameter("enabled")->set);
  EXPECT_FALSE(second.findParameter("enabled")->set);
  EXPECT_EQ(first.findInput("bitmap")->bitmap.get(), a.get());
  EXPECT_TRUE(first.findInput("bitmap")->linear);
  // No wrap mode had been chosen at the first fill. The "repeat" set afterwards must not reach
  // back to it.
  EXPECT_FALSE(first.findInput("bitmap")->repeat);
  EXPECT_EQ(second.findInput("bitmap")->bitmap.get(), b.get());
  EXPECT_FALSE(second.findInput("bitmap")->linear);
  EXPECT_TRUE(second.findInput("bitmap")->repeat);
}

// What a capture of the shader must hold, built here from the shader's lists as they are
// now, with none of the capture's pooled storage.
prism::ShaderFillState referenceCapture(const rt::Ref<prism::Shader>& shader) {
  // Scans first if a source has changed, so that the lists read below belong to the current text.
  shader->__initGL();
  prism::ShaderFillState s;
  s.shader = shader;
  s.vertexSource = shader->get_glVertexSource();
  s.fragmentSource = shader->get_glFragmentSource();
  // Only the exact words "linear" and "repeat" turn the flags on; another value, or none, gives
  // false.
  for (const auto& in : shader->__inputBitmapData)
    s.inputs.push_back({in->name, in->input, in->filter == "linear", in->wrap == "repeat"});
  auto add = [&](const prism::ShaderParameterBase& p) {
    prism::ShaderFillState::Parameter out;
    out.name = p.name;
    out.type = p.type;
    out.length = p.__length;
    out.isUniform = p.__isUniform;
    // A float parameter is marked by both flags being false.
    out.isBool = p.kind() == prism::ShaderParameterKind::Bool;
    out.isInt = p.kind() == prism::ShaderParameterKind::Int;
    out.kitName = p.name.view().starts_with("prism_");
    // The second argument is the group size within which repeated values fold into one. A uniform
    // passes 0, for no folding; an attribute passes its component count, held between 1 and 4.
    // Three values of 0.5 for an attribute of length 1 thus come out as a single 0.5, and a length
    // of 16 would be grouped by 4.
    p.valuesAsFloats(out.values, p.__isUniform ? 0 : static_cast<size_t>(std::clamp(p.__length, 1, 4)));
    // Taken from the converted values, so it must follow the call above. A parameter that yields
    // no values counts as unset.
    out.set = !out.values.empty();
    s.parameters.push_back(std::move(out));
  };
  // Bool, int, float is the order the comparison depends on, since it pairs parameters by index
  // and not by name.
  for (const auto& p : shader->__paramBool) add(*p);
  for (const auto& p : shader->__paramInt) add(*p);
  for (const auto& p : shader->__paramFloat) add(*p);
  return s;
}

// A failed assertion in here returns from this helper only, so the calling test carries on with
// its next capture.
void expectSameCapture(const prism::ShaderFillState& got, const prism::ShaderFillState& want, const std::string& when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(got.shader.get(), want.shader.get());
  // Compared inside EXPECT_TRUE, so that a mismatch does not print two whole shader texts.
  EXPECT_TRUE(got.vertexSource == want.vertexSource);
  EXPECT_TRUE(got.fragmentSource == want.fragmentSource);
  // The sizes must agree before the loop indexes both lists; the same holds for the parameters
  // below. A longer list would also mean entries left from an earlier use of the state.
  ASSERT_EQ(got.inputs.size(), want.inputs.size());
  for (size_t i = 0; i < want.inputs.size(); ++i) {
    EXPECT_TRUE(got.inputs[i].name == want.inputs[i].name) << want.inputs[i].name.text();
    EXPECT_EQ(got.inputs[i].bitmap.get(), want.inputs[i].bitmap.get());
    EXPECT_EQ(got.inputs[i].linear, want.inputs[i].linear);
    EXPECT_EQ(got.inputs[i].repeat, want.inputs[i].repeat);
  }
  ASSERT_EQ(got.parameters.size(), want.parameters.size());
  for (size_t i = 0; i < want.parameters.size(); ++i) {
    const auto &g = got.parameters[i], &w = want.parameters[i];
    SCOPED_TRACE(w.name.text());
    EXPECT_TRUE(g.name == w.name);
    EXPECT_EQ(g.type, w.type);
    EXPECT_EQ(g.length, w.length);
    EXPECT_EQ(g.isUniform, w.isUniform);
    EXPECT_EQ(g.isBool, w.isBool);
    EXPECT_EQ(g.isInt, w.isInt);
    EXPECT_EQ(g.kitName, w.kitName);
    EXPECT_EQ(g.set, w.set);
    EXPECT_EQ(g.values, w.values);
  }
  // No fill compared here is given a matrix, so one found in the state can only be a leftover.
  EXPECT_FALSE(got.matrix.has_value());
}

// Captures reuse pooled states (names, lists) that a drawing gave back; whichever state a
// capture takes, it holds what a capture made from nothing would, and a kept capture holds
// what the shader had when it was taken, whatever the shader does later.
TEST(PrismShader, PooledCapturesMatchFreshOnesAndKeptOnesDoNotFollowTheShader) {
  auto tint = rt::make<TintShader>();
  // A second shader with different parameters, so that a reused state may have to change its names
  // and list lengths, not just its values.
  auto plain = rt::make<prism::GraphicsShader>();
  auto a = rt::make<prism::BitmapData>(2, 2);
  auto b = rt::make<prism::BitmapData>(4, 4);
  tint->tint->value = rt::newArray<double>({1, 0.5, 0, 1});
  // Three equal values for an attribute of length 1 fold into one. A later step changes the middle
  // one to 0.125, and all three must then be kept.
  tint->weight->value = rt::newArray<double>({0.5, 0.5, 0.5});
  tint->bitmap->input = a;
  plain->prism_Alpha->value = rt::newArray<double>({0.25, 0.25});

  // The steps build on one another: each change applies to the shaders as the earlier steps left
  // them, so their order matters.
  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"first capture", [] {}},
      {"the same shaders again, unchanged", [] {}},
      {"a parameter given a new list", [&] { tint->tint->value = rt::newArray<double>({0, 0, 1, 1}); }},
      {"a list edited in place", [&] { tint->tint->value->set(2, 0.75); }},
      {"an attribute's groups made to differ", [&] { tint->weight->value->set(1, 0.125); }},
      {"a list taken away", [&] { tint->weight->value = nullptr; }},
      {"a bool and an int set", [&] {
         // The shader's own "steps" field is empty because of its kind, so the int parameter is
         // reached through the shader's list instead. The assertion leaves only this lambda if the
         // list is not as expected.
         tint->enabled->value = rt::newArray<bool>({true});
         ASSERT_EQ(tint->__paramInt.size(), 1u);
         tint->__paramInt[0]->value = rt::newArray<int32_t>({3});
       }},
      {"flags edited in place and lengthened", [&] {
         // Turns {true} into {false, true, true}; the next step's shift then leaves {true, true}.
         // A state that kept its earlier length would be caught by either step.
         tint->enabled->value->set(0, false);
         tint->enabled->value->push(true);
         tint->enabled->value->push(true);
       }},
      {"a flag shifted off the front: the list shortens", [&] { tint->enabled->value->shift(); }},
      {"a uniform made an attribute and lengthened, an attribute renamed, by hand", [&] {
         // These members normally come from the scan, so changing them by hand shows whether a
         // capture reads them anew. With a length of 2, the tint values {0, 0, 0.75, 1} form the
         // unequal groups {0, 0} and {0.75, 1}, and all four stay.
         tint->enabled->__isUniform = false;
         tint->tint->__isUniform = false;
         tint->tint->__length = 2;
         tint->weight->name = rt::String("heft");
       }},
      {"the input bitmap swapped and sampled otherwise", [&] {
         tint->bitmap->input = b;
         tint->bitmap->filter = "linear";
         tint->bitmap->wrap = "repeat";
       }},
      {"sources changed: other names in the same slots", [&] {
         // This marks the sources dirty; the scan itself happens in referenceCapture, before the
         // real capture is taken.
         tint->set_glFragmentSource("uniform sampler2D bitmap;\nuniform vec2 prism_Shift;\nuniform float gain;\n"
                                    "void main(void) {}\n");
       }},
      {"the kit's own attribute given values", [&] {
         plain->prism_ColorMultiplier->value = rt::newArray<double>({1, 1, 1, 1, 1, 1, 1, 1});
       }},
  };
  // The two drawings play opposite parts. The scratch one is cleared at each step and so hands its
  // states back, while the kept one is never cleared and its states must stay as they were.
  auto scratch = rt::make<Graphics>();
  auto kept = rt::make<Graphics>();
  std::vector<std::pair<std::string, prism::ShaderFillState>> wanted;
  for (const auto& step : steps) {
    step.change();
    // The scratch drawing gives its states back each step, so the next captures take
    // pooled ones, filled before by either shader.
    scratch->clear();
    for (const auto& shader : {rt::Ref<prism::Shader>(tint), rt::Ref<prism::Shader>(plain)}) {
      // Built with no change to the shader before the two captures that follow, so all three
      // describe the same moment.
      const prism::ShaderFillState want = referenceCapture(shader);
      scratch->beginShaderFill(shader);
      expectSameCapture(*scratch->commands().back().shader, want, step.what);
      kept->beginShaderFill(shader);
      wanted.emplace_back(std::string("kept from: ") + step.what, want);
    }
  }
  // Thirteen steps with two shaders each make 26 kept commands, in the same order as the wanted
  // list.
  ASSERT_EQ(kept->commands().size(), wanted.size());
  // Checked only once all the steps have run, so that each later change had its chance to leak
  // into an earlier capture.
  for (size_t i = 0; i < wanted.size(); ++i)
    expectSameCapture(*kept->commands()[i].shader, wanted[i].second, wanted[i].first);
}

// A vertex attribute whose every vertex carries the same values is captured as one group
// (the renderer repeats it); anything that is not exactly that keeps every value.
TEST(PrismShader, BatchWideAttributeValuesAreCapturedAsOneGroup) {
  // The parameter needs no shader here, as the group size is passed with each call.
  auto param = rt::make<ShaderParameterFloat>();
  struct Case {
    const char* what;
    std::vector<double> values;
    // How many floats must remain. Zero and minus zero compare equal as numbers, yet all 8 values
    // are kept, so groups must match more strictly than that. Six ones are not a whole number of
    // groups of 4 and stay as they are. Adding 1e-12 to 0.1 is lost in the conversion to float, so
    // those two groups fold into one.
    size_t kept;
  } cases[] = {
      {"every group alike", {1, 0.5, 0, 1, 1, 0.5, 0, 1, 1, 0.5, 0, 1}, 4},
      {"the last group differs", {1, 0.5, 0, 1, 1, 0.5, 0, 1, 1, 0.5, 0, 0.9}, 12},
      {"a zero of the other sign", {0, 0, 0, 0, -0.0, 0, 0, 0}, 8},
      {"not whole groups", {1, 1, 1, 1, 1, 1}, 6},
      {"one group only", {1, 2, 3, 4}, 4},
      {"doubles equal as floats", {0.1, 0, 0, 0, 0.1 + 1e-12, 0, 0, 0}, 4},
  };
  for (const auto& c : cases) {
    param->value = rt::make<rt::Array<double>>(c.values);
    std::vector<float> out;
    param->valuesAsFloats(out, 4);
    // Also keeps the loop below within the input, since none of the expected counts is larger than
    // its list.
    ASSERT_EQ(out.size(), c.kept) << c.what;
    // What remains must be the front of the input. This comparison cannot tell 0 from -0, so in
    // that case the size check above does the work.
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], static_cast<float>(c.values[i])) << c.what;
  }

  // Captured from a shader: the attribute shrinks, a uniform of the same values does not.
  auto shader = rt::make<TintShader>();
  // One value for each of three vertices, at length 1: the capture needs to hold just one of them.
  shader->weight->value = rt::newArray<double>({0.5, 0.5, 0.5});
  shader->tint->value = rt::newArray<double>({1, 1, 1, 1});
  auto g = rt::make<Graphics>();
  g->beginShaderFill(shader);
  const auto& fill = *g->commands()[0].shader;
  EXPECT_EQ(fill.findParameter("weight")->values, (std::vector<float>{0.5f}));
  EXPECT_EQ(fill.findParameter("tint")->values, (std::vector<float>{1, 1, 1, 1}));
}

// Uses each list once, changes two of them afterwards, and then reads the commands back.
TEST(PrismGraphics, CommandsKeepCallOrderAndCopiesOfTheirLists) {
  auto g = rt::make<Graphics>();
  auto rects = rt::newArray<double>({0, 0, 8, 4});
  // The six numbers are a, b, c, d, tx and ty: no scaling or turning, and a move to (10, 20).
  auto transforms = rt::newArray<double>({1, 0, 0, 1, 10, 20});
  auto vertices = rt::newArray<double>({0, 0, 4, 0, 0, 4});
  g->beginFill(0xFF0000);
  g->drawRect(1, 2, 3, 4);
  g->overrideBlendMode(prism::BlendMode::ADD);
  g->beginShaderFill(rt::make<prism::GraphicsShader>());
  // With null for the indices, the first transform goes with the first rectangle.
  g->drawQuads(rects, nullptr, transforms);
  g->drawTriangles(vertices, nullptr, rt::newArray<double>({0, 0, 1, 0, 0, 1}), "positive");
  g->overrideBlendMode(std::nullopt);
  g->endFill();
  rects->set(2, 100);  // the caller reuses its lists
  vertices->clear();

  using K = Graphics::Kind;
  std::vector<K> kinds;
  for (const auto& c : g->commands()) kinds.push_back(c.kind);
  // Ending the override with nullopt is recorded as a command of its own, so the kind appears
  // twice and the second one carries no mode.
  EXPECT_EQ(kinds, (std::vector<K>{K::BeginFill, K::DrawRect, K::OverrideBlendMode, K::BeginShaderFill, K::DrawQuads,
                                   K::DrawTriangles, K::OverrideBlendMode, K::EndFill}));
  const auto& cmds = g->commands();
  EXPECT_EQ(cmds[2].blendMode, prism::BlendMode::ADD);
  EXPECT_FALSE(cmds[6].blendMode.has_value());
  // The width is still 8, although the caller's list now says 100. The triangle list likewise
  // keeps its 6 numbers after the caller emptied its own.
  EXPECT_EQ(cmds[4].data1, (std::vector<float>{0, 0, 8, 4}));
  EXPECT_EQ(cmds[5].data1.size(), 6u);
  EXPECT_EQ(cmds[5].culling, Graphics::Culling::Positive);

  // The quad reaches (10, 20) to (18, 24), the rectangle (1, 2) to (4, 6).
  auto b = g->bounds();
  // The triangle has a corner at (0, 0), which pulls the start of the bounds there. The far corner
  // is the quad's: 10 + 8 = 18 and 20 + 4 = 24.
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.width, 18);
  EXPECT_EQ(b.height, 24);
}

TEST(PrismGraphics, QuadsGivenAsRunsReadAsTheListsTheirValuesMakeOneByOne) {
  // Values that do not fit a float exactly, runs of one and of several, and the runs
  // changed by their owner once given: readers see the lists of the values at the call.
  std::vector<prism::ValueRun<4>> rectRuns{{{0.1, 2, 8, 4}, 2}, {{1, 1.3, 2, 2}, 1}};
  std::vector<prism::ValueRun<6>> matrixRuns{{{1, 0, 0, 1, 10.7, 20}, 1}, {{0.3, 0.1, -0.1, 0.3, 5, 6}, 2}};
  // Written out, the rectangles are the first one twice and the second once, against one use of
  // the first matrix and two of the second. The runs break at different places, so the middle quad
  // pairs the first rectangle with the second matrix.
  std::vector<double> rects, transforms;
  for (const auto& r : rectRuns)
    for (size_t i = 0; i < r.count; ++i) rects.insert(rects.end(), std::begin(r.group), std::end(r.group));
  for (const auto& r : matrixRuns)
    for (size_t i = 0; i < r.count; ++i) transforms.insert(transforms.end(), std::begin(r.group), std::end(r.group));
  auto fromLists = rt::make<Graphics>(), fromRuns = rt::make<Graphics>();
  // The fill takes index 0 in both drawings, so the quads are found at index 1.
  for (const auto& g : {fromLists, fromRuns}) g->beginShaderFill(rt::make<prism::GraphicsShader>());
  fromLists->drawQuads(rt::make<rt::Array<double>>(rects), nullptr, rt::make<rt::Array<double>>(transforms));
  fromRuns->drawQuads(rectRuns, matrixRuns);
  // Both changes come after the call. Had the drawing kept a link to these vectors, the first
  // quads would be 100 wide and the matrices gone.
  rectRuns[0].group[2] = 100;
  matrixRuns.clear();

  // This must be read before commands(), which writes the runs out as lists; the command is no
  // longer held back after that.
  EXPECT_TRUE(fromRuns->commandsAsGiven()[1].heldBack());
  const auto& listed = fromLists->commands()[1];
  const auto& written = fromRuns->commands()[1];
  EXPECT_FALSE(written.heldBack());
  EXPECT_EQ(written.data1, listed.data1);
  EXPECT_EQ(written.data2, listed.data2);
  EXPECT_EQ(Graphics::quadCount(written), 3u);
  const auto a = fromLists->bounds(), b = fromRuns->bounds();
  EXPECT_EQ(std::tie(a.x, a.y, a.width, a.height), std::tie(b.x, b.y, b.width, b.height));
}

// Every member of two commands, read as a renderer reads them.
void expectSameCommand(const Graphics::Command& a, const Graphics::Command& b, const std::string& what) {
  EXPECT_EQ(a.kind, b.kind) << what;
  EXPECT_EQ(std::tie(a.color, a.alpha, a.x, a.y, a.width, a.height), std::tie(b.color, b.alpha, b.x, b.y, b.width, b.height))
      << what;
  EXPECT_EQ(a.bitmap.get(), b.bitmap.get()) << what;
  // Only the presence of a matrix is compared, not its numbers. The steps recorded after the clear
  // pass none.
  EXPECT_EQ(a.matrix.has_value(), b.matrix.has_value()) << what;
  EXPECT_EQ(std::tie(a.repeat, a.smooth), std::tie(b.repeat, b.smooth)) << what;
  EXPECT_EQ(a.shader.get(), b.shader.get()) << what;
  EXPECT_EQ(a.blendMode, b.blendMode) << what;
  EXPECT_EQ(a.data1, b.data1) << what;
  EXPECT_EQ(a.data2, b.data2) << what;
  EXPECT_EQ(a.indices, b.indices) << what;
  // Runs are compared by what the command refers to and by their group count, so a run left over
  // from before a clear shows up here.
  EXPECT_EQ(std::tie(a.rectRuns.runs, a.rectRuns.groups), std::tie(b.rectRuns.runs, b.rectRuns.groups)) << what;
  EXPECT_EQ(std::tie(a.transformRuns.runs, a.transformRuns.groups),
            std::tie(b.transformRuns.runs, b.transformRuns.groups))
      << what;
  EXPECT_EQ(std::tie(a.cover.anywhere, a.cover.count), std::tie(b.cover.anywhere, b.cover.count)) << what;
  EXPECT_EQ(a.culling, b.culling) << what;
  // Compared by address, so the two are equal only if both are null or both refer to the same
  // object.
  EXPECT_EQ(a.line.get(), b.line.get()) << what;
  EXPECT_EQ(a.gradient.get(), b.gradient.get()) << what;
}

TEST(PrismGraphics, ACommandAfterAClearReadsAsInAFreshDrawingAndTheClearLetsGoOfWhatItHeld) {
  // What a drawing records is kept in place between frames: whatever a command held
  // before the clear must neither linger in it nor leak into the next command there.
  auto bitmap = rt::make<prism::BitmapData>(2, 2);
  auto matrix = rt::make<prism::Matrix>();
  matrix->tx = 5;
  // Captured here, outside a drawing, so that the test owns the one reference and can see from the
  // count whether a drawing still holds another.
  auto state = prism::ShaderFillState::capture(rt::make<prism::GraphicsShader>());
  auto rectRuns = prism::makeFrameShared<const std::vector<prism::ValueRun<4>>>(1, prism::ValueRun<4>{{0, 0, 8, 4}, 2});
  auto matrixRuns =
      prism::makeFrameShared<const std::vector<prism::ValueRun<6>>>(1, prism::ValueRun<6>{{1, 0, 0, 1, 3, 4}, 2});
  prism::QuadsCover cover;
  cover.add(prism::QuadsCover::Box{0, 0, 8, 4});
  const auto rects = rt::newArray<double>({0, 0, 8, 4}), transforms = rt::newArray<double>({1, 0, 0, 1, 3, 4});
  const auto indices = rt::newArray<int32_t>({0, 0});
  using Step = std::pair<const char*, std::function<void(Graphics&)>>;
  // Each kind with every member it can set away from a fresh command's.
  const std::vector<Step> before{
      {"solid fill", [](Graphics& g) { g.beginFill(0x123456, 0.5); }},
      {"bitmap fill", [&](Graphics& g) { g.beginBitmapFill(bitmap, matrix, false, true); }},
      {"shader fill", [&](Graphics& g) { g.beginShaderFill(state); }},
      {"path", [](Graphics& g) { g.moveTo(1, 2), g.lineTo(3, 4), g.drawRect(1, 2, 3, 4); }},
      {"quads as lists", [&](Graphics& g) { g.drawQuads(rects, indices, transforms); }},
      {"quads as runs", [&](Graphics& g) { g.drawQuads({rectRuns, 2}, {matrixRuns, 2}, cover); }},
      {"quads as runs read", [&](Graphics& g) { g.drawQuads({rectRuns, 2}, {matrixRuns, 2}, cover), g.commands(); }},
      {"triangles", [&](Graphics& g) { g.drawTriangles(transforms, rt::newArray<int32_t>({0, 1, 2}), rects, "negative"); }},
      {"blend", [](Graphics& g) { g.overrideBlendMode(prism::BlendMode::ADD); }},
      {"outline", [](Graphics& g) { g.lineStyle(2, 0xFF, 0.5); }},
      {"gradient", [](Graphics& g) { g.beginGradientFill("radial", {0xFF, 0xFF00}, {1, 1}, {0, 255}); }},
  };
  // Each kind with as few members set as its call allows.
  const std::vector<Step> after{
      {"solid fill", [](Graphics& g) { g.beginFill(); }},
      {"bitmap fill", [](Graphics& g) { g.beginBitmapFill(nullptr); }},
      {"shader fill", [](Graphics& g) { g.beginShaderFill(prism::FrameShared<const prism::ShaderFillState>()); }},
      {"end", [](Graphics& g) { g.endFill(); }},
      {"path", [](Graphics& g) { g.moveTo(0, 0), g.lineTo(0, 0), g.drawRect(0, 0, 0, 0); }},
      {"quads as lists", [](Graphics& g) { g.drawQuads(rt::newArray<double>()); }},
      {"quads as runs", [](Graphics& g) { g.drawQuads(prism::SharedRuns<4>{}, prism::SharedRuns<6>{}); }},
      {"triangles", [](Graphics& g) { g.drawTriangles(rt::newArray<double>()); }},
      {"blend", [](Graphics& g) { g.overrideBlendMode(std::nullopt); }},
      {"outline", [](Graphics& g) { g.lineStyle(); }},
  };
  // The steps capture the bitmap by reference and so add no owner. This count is what a clear must
  // bring it back to.
  const int32_t bitmapRefs = bitmap->refCount();
  // Tries 11 earlier uses against 10 later ones, 110 pairs in all, because a leftover may show
  // only when the next kind does not overwrite that member.
  for (const auto& [was, record] : before) {
    for (const auto& [now, next] : after) {
      const std::string what = std::string(was) + " then " + now;
      auto reused = rt::make<Graphics>(), fresh = rt::make<Graphics>();
      record(*reused);
      record(*reused);  // two of each: slots past the first come back too
      // The counts are checked before anything new is recorded: a new command could overwrite the
      // slot and hide a reference that the clear had kept.
      reused->clear();
      EXPECT_EQ(bitmap->refCount(), bitmapRefs) << what;
      EXPECT_EQ(state.use_count(), 1) << what;
      EXPECT_EQ(rectRuns.use_count(), 1) << what;
      EXPECT_EQ(matrixRuns.use_count(), 1) << what;
      EXPECT_TRUE(reused->commands().empty()) << what;
      for (const auto& g : {reused, fresh}) next(*g), next(*g);
      // Read as given, since commands() would write the runs out first and so change the members
      // being compared.
      ASSERT_EQ(reused->commandsAsGiven().size(), fresh->commandsAsGiven().size()) << what;
      for (size_t i = 0; i < fresh->commandsAsGiven().size(); ++i)
        expectSameCommand(reused->commandsAsGiven()[i], fresh->commandsAsGiven()[i], what);
      // Bounds can go wrong even when the commands agree, for instance if a cover from before the
      // clear were still counted.
      const auto a = reused->bounds(), b = fresh->bounds();
      EXPECT_EQ(std::tie(a.x, a.y, a.width, a.height), std::tie(b.x, b.y, b.width, b.height)) << what;
    }
  }
}

// Changes the objects passed in and handed out, and expects the sprite to move only when something
// is assigned back.
TEST(PrismDisplayObject, ScrollRectAndTransformAreCopies) {
  auto s = rt::make<prism::Sprite>();
  EXPECT_FALSE(s->get_scrollRect());
  auto r = rt::make<prism::Rectangle>(1, 2, 30, 40);
  s->set_scrollRect(r);
  r->width = 5;
  EXPECT_EQ(s->get_scrollRect()->width, 30);
  // Writes to the copy that the getter returned, which is then dropped; the sprite's own rectangle
  // stays 30 wide.
  s->get_scrollRect()->width = 7;
  EXPECT_EQ(s->scrollRect()->width, 30);
  s->set_scrollRect(nullptr);
  EXPECT_FALSE(s->scrollRect());

  auto ct = s->get_transform()->get_colorTransform();
  ct->redMultiplier = 0.5;
  EXPECT_EQ(s->colorTransform().redMultiplier, 1);  // not yet assigned back
  // Each get_transform() call may give another object, but assigning through it must still reach
  // the sprite.
  s->get_transform()->set_colorTransform(ct);
  EXPECT_EQ(s->colorTransform().redMultiplier, 0.5);

  s->x = 10;
  s->scaleX = 2;
  s->rotation = 90;
  auto m = s->get_transform()->get_matrix();
  // Turned by 90 degrees at scale 2, a is 2 * cos 90 = 0 and b is 2 * sin 90 = 2. The tolerance is
  // there because 90 degrees has no exact value in radians.
  EXPECT_NEAR(m->a, 0, 1e-12);
  EXPECT_NEAR(m->b, 2, 1e-12);
  EXPECT_EQ(m->tx, 10);
  auto other = rt::make<prism::Sprite>();
  // The way back: (a, b) = (0, 2) has length 2, the scale, and points at 90 degrees, the rotation.
  other->get_transform()->set_matrix(m);
  EXPECT_NEAR(other->scaleX, 2, 1e-12);
  EXPECT_NEAR(other->rotation, 90, 1e-9);
  EXPECT_EQ(other->x, 10);
}

}  // namespace
