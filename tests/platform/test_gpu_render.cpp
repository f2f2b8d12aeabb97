#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <functional>
#include <string>
#include <vector>

#include "support/Headless.h"
#include "platform/gale/RenderContext.h"
#include "platform/gale/RenderThread.h"
#include "platform/prism/Bitmap.h"
#include "platform/prism/Graphics.h"
#include "platform/prism/Shader.h"
#include "platform/prism/Stage.h"
#include "platform/prism/gl/Renderer.h"
#include "platform/prism/geom/Matrix.h"

namespace {

using prism::Bitmap;
using prism::BitmapData;
using prism::BlendMode;
using prism::Sprite;
using vxtest::Rgba;
using vxtest::expectNear;

// The engine's batch program in the older dialect mod shaders use: per-vertex alpha,
// colour multiplier and offset on top of the kit's textured fill.
class BatchShader : public prism::GraphicsShader {
  RT_CLASS(BatchShader, prism::GraphicsShader, "platform.test.BatchShader")
 public:
  rt::Ref<prism::ShaderParameterFloat> alpha, colorMultiplier, colorOffset;
  rt::Ref<prism::ShaderParameterBool> hasTransform, hasColorTransform;

  // placedByMatrixAlone false: the same placement, written so that the kit cannot tell
  // the matrix serves gl_Position alone.
  void construct(bool placedByMatrixAlone = true) {
    set_glVertexSource(
        "attribute float prism_Alpha;\nattribute vec4 prism_ColorMultiplier;\nattribute vec4 prism_ColorOffset;\n"
        "attribute vec4 prism_Position;\nattribute vec2 prism_TextureCoord;\n"
        "varying float prism_Alphav;\nvarying vec4 prism_ColorMultiplierv;\nvarying vec4 prism_ColorOffsetv;\n"
        "varying vec2 prism_TextureCoordv;\n"
        "uniform mat4 prism_Matrix;\nuniform bool prism_HasColorTransform;\nuniform vec2 prism_TextureSize;\n"
        "attribute float alpha;\nattribute vec4 colorMultiplier;\nattribute vec4 colorOffset;\n"
        "uniform bool hasColorTransform;\n"
        "void main(void) {\n"
        "  prism_Alphav = prism_Alpha;\n  prism_TextureCoordv = prism_TextureCoord;\n"
        "  if (prism_HasColorTransform) {\n"
        "    prism_ColorMultiplierv = prism_ColorMultiplier;\n    prism_ColorOffsetv = prism_ColorOffset / 255.0;\n"
        "  }\n"
        + std::string(placedByMatrixAlone ? "  gl_Position = prism_Matrix * prism_Position;\n"
                                          : "  gl_Position = prism_Matrix * prism_Position; // prism_Matrix\n") +
        "  prism_Alphav = prism_Alpha * alpha;\n"
        "  if (hasColorTransform) {\n"
        "    prism_ColorOffsetv = colorOffset / 255.0;\n    prism_ColorMultiplierv = colorMultiplier;\n"
        "  }\n"
        "}\n");
    set_glFragmentSource(
        "varying float prism_Alphav;\nvarying vec4 prism_ColorMultiplierv;\nvarying vec4 prism_ColorOffsetv;\n"
        "varying vec2 prism_TextureCoordv;\n"
        "uniform bool prism_HasColorTransform;\nuniform vec2 prism_TextureSize;\nuniform sampler2D bitmap;\n"
        "uniform bool hasTransform;\nuniform bool hasColorTransform;\n"
        "vec4 batch_texture2D(sampler2D bitmap, vec2 coord) {\n"
        "  vec4 color = texture2D(bitmap, coord);\n"
        "  if (!hasTransform) return color;\n"
        "  if (color.a == 0.0) return vec4(0.0, 0.0, 0.0, 0.0);\n"
        "  if (!hasColorTransform) return color * prism_Alphav;\n"
        "  color = vec4(color.rgb / color.a, color.a);\n"
        "  mat4 m = mat4(0);\n"
        "  m[0][0] = prism_ColorMultiplierv.x; m[1][1] = prism_ColorMultiplierv.y;\n"
        "  m[2][2] = prism_ColorMultiplierv.z; m[3][3] = prism_ColorMultiplierv.w;\n"
        "  color = clamp(prism_ColorOffsetv + (color * m), 0.0, 1.0);\n"
        "  if (color.a > 0.0) return vec4(color.rgb * color.a * prism_Alphav, color.a * prism_Alphav);\n"
        "  return vec4(0.0, 0.0, 0.0, 0.0);\n"
        "}\n"
        "void main(void) { gl_FragColor = batch_texture2D(bitmap, prism_TextureCoordv); }\n");
    prism::GraphicsShader::construct();
  }

  // One batch's values, as a camera's quad item hands them over.
  void configure(const rt::Ref<BitmapData>& texture, std::vector<double> alphas, std::vector<double> multipliers = {},
                 std::vector<double> offsets = {}) {
    bitmap->input = texture;
    alpha->value = rt::make<rt::Array<double>>(std::move(alphas));
    const bool coloured = !multipliers.empty();
    if (coloured) {
      colorMultiplier->value = rt::make<rt::Array<double>>(std::move(multipliers));
      colorOffset->value = rt::make<rt::Array<double>>(std::move(offsets));
    }
    hasTransform->value = rt::newArray<bool>({true});
    hasColorTransform->value = rt::newArray<bool>({coloured});
  }
};
RT_REGISTER(BatchShader)
void BatchShader::bind(rt::ClassBuilder<BatchShader>& c) {
  c.field("alpha", &BatchShader::alpha);
  c.field("colorMultiplier", &BatchShader::colorMultiplier);
  c.field("colorOffset", &BatchShader::colorOffset);
  c.field("hasTransform", &BatchShader::hasTransform);
  c.field("hasColorTransform", &BatchShader::hasColorTransform);
}

// A shader whose hook before each draw leaves GL in another state than the renderer set:
// another texture on unit 0, no program, a blend that draws black.
class MeddlingShader : public prism::GraphicsShader {
  RT_CLASS(MeddlingShader, prism::GraphicsShader, "platform.test.MeddlingShader")
 public:
  int calls = 0;
  GLuint green = 0;
  ~MeddlingShader() override {
    if (green) glDeleteTextures(1, &green);
  }
  void __update() override {
    ++calls;
    if (!green) {
      const uint8_t texel[4] = {0, 255, 0, 255};
      glGenTextures(1, &green);
      glBindTexture(GL_TEXTURE_2D, green);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, green);
    glUseProgram(0);
    glBlendFunc(GL_ZERO, GL_ZERO);
  }
};
RT_REGISTER(MeddlingShader)
void MeddlingShader::bind(rt::ClassBuilder<MeddlingShader>&) {}

std::vector<double> repeat(std::vector<double> group, int times) {
  std::vector<double> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), group.begin(), group.end());
  return out;
}

rt::Ref<BitmapData> solid(int32_t w, int32_t h, uint32_t argb) {
  return rt::make<BitmapData>(w, h, true, static_cast<int32_t>(argb));
}

rt::Ref<Bitmap> place(const rt::Ref<prism::DisplayObjectContainer>& parent, const rt::Ref<BitmapData>& data, double x,
                      double y) {
  auto b = rt::make<Bitmap>(data);
  b->x = x;
  b->y = y;
  parent->addChild(b);
  return b;
}

// Every byte of the window, rows from the bottom.
std::vector<uint8_t> windowPixels() {
  const int32_t w = vxtest::kWindowWidth, h = vxtest::kWindowHeight;
  std::vector<uint8_t> pixels(size_t(w) * h * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

size_t differingBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n + std::max(a.size(), b.size()) - std::min(a.size(), b.size());
}

class GpuRender : public testing::Test {
 protected:
  void SetUp() override { vxtest::stage().setColor(0); }
  void TearDown() override {
    auto& s = vxtest::stage();
    while (s.numChildren() > 0) s.removeChildAt(0);
  }
  rt::Ref<prism::Stage> stage() { return rt::Ref<prism::Stage>(&vxtest::stage()); }
  static void draw() { vxtest::stage().render(); }
  static Rgba at(int32_t x, int32_t y) { return vxtest::readPixel(x, y); }
};

TEST_F(GpuRender, BitmapsShowWherePlacedAndFollowPixelChanges) {
  auto data = solid(4, 4, 0xFFFF0000);
  auto b = place(stage(), data, 10, 20);
  draw();
  EXPECT_EQ(at(10, 20), vxtest::rgb(0xFF0000));
  EXPECT_EQ(at(13, 23), vxtest::rgb(0xFF0000));
  EXPECT_EQ(at(14, 23), vxtest::rgb(0x000000));
  EXPECT_EQ(at(10, 24), vxtest::rgb(0x000000));

  // A changed pixel is uploaded again before the next draw.
  data->setPixel32(0, 0, static_cast<int32_t>(0xFF00FF00));
  draw();
  EXPECT_EQ(at(10, 20), vxtest::rgb(0x00FF00));
  EXPECT_EQ(at(11, 20), vxtest::rgb(0xFF0000));

  // Changed every frame, beside a second picture and shown twice (each change goes to a
  // new texture while frames before may still read the old one).
  auto other = solid(2, 2, 0xFF0000FF);
  place(stage(), other, 30, 20);
  auto twice = place(stage(), data, 40, 20);
  const uint32_t colours[] = {0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFF808080};
  for (uint32_t colour : colours) {
    data->setPixel32(1, 0, static_cast<int32_t>(colour));
    draw();
    EXPECT_EQ(at(11, 20), vxtest::rgb(colour & 0xFFFFFF));
    EXPECT_EQ(at(41, 20), vxtest::rgb(colour & 0xFFFFFF));
    EXPECT_EQ(at(10, 20), vxtest::rgb(0x00FF00));
    EXPECT_EQ(at(31, 21), vxtest::rgb(0x0000FF));
  }
  data->setPixel32(1, 0, static_cast<int32_t>(0xFFFF0000));
  stage()->removeChild(twice);

  // Scaled, and hidden.
  b->scaleX = 2;
  draw();
  EXPECT_EQ(at(17, 21), vxtest::rgb(0xFF0000));
  b->visible = false;
  draw();
  EXPECT_EQ(at(11, 21), vxtest::rgb(0x000000));
}

TEST_F(GpuRender, AHeldPictureShowsItsLastDrawingUntilItMovesOrIsLetGo) {
  auto group = rt::make<Sprite>();
  stage()->addChild(group);
  place(group, solid(8, 8, 0xFF0000FF), 0, 0);
  auto top = solid(4, 4, 0x80FF0000);  // half red over the blue
  place(group, top, 2, 2);
  draw();
  const auto live = windowPixels();
  // A hold is asked for one frame at a time: the renderer lets it go as it draws.
  const auto heldDraw = [&] {
    group->holdsPicture = true;
    draw();
    EXPECT_FALSE(group->holdsPicture);
  };
  // Held: drawn once into its layer and laid over the target, the same pixels.
  heldDraw();
  EXPECT_LE(differingBytes(windowPixels(), live), 8u) << "a byte or two may round apart";
  top->setPixel32(1, 1, static_cast<int32_t>(0xFF00FF00));
  heldDraw();
  EXPECT_LE(differingBytes(windowPixels(), live), 8u) << "the change does not show while held";
  // Moved, it is drawn afresh, change and all.
  group->x = 10;
  heldDraw();
  EXPECT_EQ(at(13, 3), vxtest::rgb(0x00FF00));
  expectNear(at(12, 2), {128, 0, 127, 255}, 2, "half red over blue");
  EXPECT_EQ(at(3, 3), vxtest::rgb(0x000000));
  // Not asked, it follows its content again.
  top->setPixel32(1, 1, static_cast<int32_t>(0xFFFFFF00));
  draw();
  EXPECT_EQ(at(13, 3), vxtest::rgb(0xFFFF00));
  // Held again after a frame let go: drawn afresh first.
  top->setPixel32(1, 1, static_cast<int32_t>(0xFF00FFFF));
  heldDraw();
  EXPECT_EQ(at(13, 3), vxtest::rgb(0x00FFFF));

  // A tree that blends otherwise than normal is drawn in place every frame: over a clear
  // layer its colours would not be the same.
  auto added = place(group, solid(2, 2, 0xFF640000), 0, 0);
  added->blendMode = BlendMode::ADD;
  heldDraw();
  EXPECT_EQ(at(10, 0), vxtest::rgb(0x6400FF));
  top->setPixel32(1, 1, static_cast<int32_t>(0xFFFF00FF));
  heldDraw();
  EXPECT_EQ(at(13, 3), vxtest::rgb(0xFF00FF));
}

TEST_F(GpuRender, BlendModesActOnPremultipliedColour) {
  struct Case {
    BlendMode mode;
    uint32_t top;  // ARGB, straight
    Rgba expect;
  };
  // Under each: opaque (100, 150, 200).
  const Case cases[] = {
      {BlendMode::NORMAL, 0x80FF0000, {178, 75, 100, 255}},
      {BlendMode::ADD, 0xFF646464, {200, 250, 255, 255}},
      {BlendMode::MULTIPLY, 0xFF808080, {50, 75, 100, 255}},
      {BlendMode::SCREEN, 0xFF808080, {178, 203, 228, 255}},
      {BlendMode::SUBTRACT, 0xFF323232, {50, 100, 150, 255}},
      {BlendMode::LIGHTEN, 0xFF8080FF, {128, 150, 255, 255}},
      {BlendMode::DARKEN, 0xFF8080FF, {100, 128, 200, 255}},
  };
  int i = 0;
  for (const auto& c : cases) {
    place(stage(), solid(4, 4, 0xFF6496C8), i * 8, 0);
    place(stage(), solid(4, 4, c.top), i * 8, 0)->blendMode = c.mode;
    ++i;
  }
  draw();
  i = 0;
  for (const auto& c : cases) {
    expectNear(at(i * 8 + 1, 1), c.expect, 1, ("mode " + std::to_string(i)).c_str());
    ++i;
  }
}

TEST_F(GpuRender, ColourTransformActsOnStraightColourOnce) {
  // A straight texel (255, 0, 0, 128), green offset 255 and alpha multiplier 0.5, over
  // black: once through a display object's transform, once through a batch's attributes.
  auto texel = solid(2, 2, 0x80FF0000);
  auto viaObject = place(stage(), texel, 0, 0);
  viaObject->setColorTransform(prism::ColorTransform(1, 1, 1, 0.5, 0, 255, 0, 0));

  auto batch = rt::make<Sprite>();
  batch->x = 10;
  stage()->addChild(batch);
  auto shader = rt::make<BatchShader>();
  shader->configure(texel, repeat({0.5}, 4), repeat({1, 1, 1, 1}, 4), repeat({0, 255, 0, 0}, 4));
  batch->graphics()->beginShaderFill(shader);
  batch->graphics()->drawQuads(rt::newArray<double>({0, 0, 2, 2}), nullptr,
                               rt::newArray<double>({1, 0, 0, 1, 0, 0}));

  // A parent's colour concatenates with its child's: the offset is applied once.
  auto parent = rt::make<Sprite>();
  parent->x = 20;
  parent->setColorTransform(prism::ColorTransform(1, 1, 1, 0.5));
  stage()->addChild(parent);
  place(parent, texel, 0, 0)->setColorTransform(prism::ColorTransform(1, 1, 1, 1, 0, 255, 0, 0));

  draw();
  expectNear(at(0, 0), {64, 64, 0, 255}, 1, "object");
  expectNear(at(11, 1), {64, 64, 0, 255}, 1, "batch");
  expectNear(at(21, 1), {64, 64, 0, 255}, 1, "parent and child");
}

TEST_F(GpuRender, AValueEveryVertexSharesDrawsAsTheSameValuesPerVertex) {
  // Quad A's alpha, multipliers and offsets, drawn once beside a quad B with other values
  // (so each value differs between vertices) and once beside a copy of itself (so every
  // vertex has the same values): A's pixels must not change.
  auto texel = solid(2, 2, 0xC0806040);
  const std::vector<double> a = {0.6}, aMul = {0.5, 0.75, 1, 1}, aOff = {10, 0, 30, -20};
  const std::vector<double> b = {1}, bMul = {1, 1, 1, 1}, bOff = {0, 0, 0, 0};
  auto frame = [&](bool same) {
    auto batch = rt::make<Sprite>();
    stage()->addChild(batch);
    auto shader = rt::make<BatchShader>();
    auto join = [](const std::vector<double>& first, const std::vector<double>& second) {
      auto out = repeat(first, 4);
      auto rest = repeat(second, 4);
      out.insert(out.end(), rest.begin(), rest.end());
      return out;
    };
    shader->configure(texel, join(a, same ? a : b), join(aMul, same ? aMul : bMul), join(aOff, same ? aOff : bOff));
    batch->graphics()->beginShaderFill(shader);
    batch->graphics()->drawQuads(rt::newArray<double>({0, 0, 2, 2}), rt::newArray<int32_t>({0, 0}),
                                 rt::newArray<double>({1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 10, 0}));
    draw();
    const Rgba pixel = at(1, 1);
    stage()->removeChild(batch);
    return pixel;
  };
  const Rgba perVertex = frame(false), shared = frame(true);
  EXPECT_EQ(perVertex, shared);
  // Straight (128, 96, 64) at alpha 192: (74, 72, 94) after the transform, at 0.6 * 172 / 255.
  expectNear(shared, {30, 29, 38, 255}, 2, "quad A");
}

TEST_F(GpuRender, QuadsOfOneAtlasAreOneDrawWithFourVerticesEach) {
  // Atlas: left 2 x 2 red, right 2 x 2 blue.
  auto atlas = solid(4, 2, 0xFFFF0000);
  atlas->fillRect(2, 0, 2, 2, static_cast<int32_t>(0xFF0000FF));
  auto canvas = rt::make<Sprite>();
  stage()->addChild(canvas);
  auto shader = rt::make<BatchShader>();
  // Second quad at half alpha: the alpha values are read four per quad, in quad order.
  shader->configure(atlas, {1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5});
  auto g = canvas->graphics();
  g->beginShaderFill(shader);
  g->drawQuads(rt::newArray<double>({0, 0, 2, 2, 2, 0, 2, 2}), nullptr,
               rt::newArray<double>({1, 0, 0, 1, 100, 100,     // red at (100, 100)
                                     3, 0, 0, 3, 200, 100}));  // blue, scaled 3x, at (200, 100)
  // Indices pick rectangles: blue again, at (300, 100).
  g->drawQuads(rt::newArray<double>({0, 0, 2, 2, 2, 0, 2, 2}), rt::newArray<int32_t>({1}),
               rt::newArray<double>({1, 0, 0, 1, 300, 100}));
  draw();
  EXPECT_EQ(vxtest::stage().renderer().drawCalls(), 2);
  EXPECT_EQ(at(101, 101), vxtest::rgb(0xFF0000));
  EXPECT_EQ(at(102, 101), vxtest::rgb(0x000000));
  expectNear(at(205, 105), {0, 0, 128, 255}, 1, "second quad");
  EXPECT_EQ(at(206, 105), vxtest::rgb(0x000000));
  EXPECT_EQ(at(301, 101), vxtest::rgb(0x0000FF));
}

TEST_F(GpuRender, SmoothedQuadsOfAnAtlasSampleNoTexelBeyondTheirRectangles) {
  // Atlas: red rectangle (0, 0) 4 x 4, blue (4, 0) beside it, green (0, 4) under it. A
  // smoothed quad scaled at a fractional place samples within half a texel of its edges,
  // where the texels beyond are its neighbours'.
  auto atlas = solid(8, 8, 0xFFFF0000);
  atlas->fillRect(4, 0, 4, 4, static_cast<int32_t>(0xFF0000FF));
  atlas->fillRect(0, 4, 4, 4, static_cast<int32_t>(0xFF00FF00));
  struct Fill {
    const char* what;
    std::function<void(prism::Graphics&)> begin;
  };
  const Fill fills[] = {
      {"a smoothed bitmap fill", [&](prism::Graphics& g) { g.beginBitmapFill(atlas, nullptr, false, true); }},
      {"a batch program's own texts, sampling smoothed",
       [&](prism::Graphics& g) {
         auto shader = rt::make<BatchShader>();
         shader->configure(atlas, repeat({1}, 12));
         shader->bitmap->filter = "linear";
         g.beginShaderFill(shader);
       }},
  };
  struct Quad {
    double rect[4];
    double matrix[6];
    Rgba colour;
  };
  const Quad quads[] = {
      {{0, 0, 4, 4}, {5.3, 0, 0, 4.7, 100.4, 100.7}, {255, 0, 0, 255}},
      {{4, 0, 4, 4}, {4.6, 1.2, -1.2, 4.6, 200.6, 100.2}, {0, 0, 255, 255}},
      {{0, 4, 4, 4}, {-5.1, 0, 0, 5.1, 330.3, 100.6}, {0, 255, 0, 255}},
  };
  for (const Fill& fill : fills) {
    auto canvas = rt::make<Sprite>();
    stage()->addChild(canvas);
    auto& g = *canvas->graphics();
    fill.begin(g);
    std::vector<double> rects, matrices;
    for (const Quad& q : quads) {
      rects.insert(rects.end(), std::begin(q.rect), std::end(q.rect));
      matrices.insert(matrices.end(), std::begin(q.matrix), std::end(q.matrix));
    }
    g.drawQuads(rt::make<rt::Array<double>>(rects), nullptr, rt::make<rt::Array<double>>(matrices));
    draw();
    // Each quad's pixels mix its colour with the black behind it and nothing else.
    for (size_t i = 0; i < std::size(quads); ++i) {
      const int32_t x0 = 80 + 110 * static_cast<int32_t>(i);
      int shown = 0, mixed = 0;
      for (const Rgba& p : vxtest::readPixels(x0, 80, 110, 50)) {
        const Rgba& own = quads[i].colour;
        shown += p.r + p.g + p.b > 200;
        mixed += (own.r == 0 && p.r > 0) || (own.g == 0 && p.g > 0) || (own.b == 0 && p.b > 0);
      }
      EXPECT_GT(shown, 300) << fill.what << ", quad " << i;
      EXPECT_EQ(mixed, 0) << fill.what << ", quad " << i << ": pixels with a neighbour's colour";
    }
    stage()->removeChild(canvas);
  }
}

TEST_F(GpuRender, QuadsOverTheWindowEdgesShowTheSamePixelsWhateverTheProgramPlacesThemBy) {
  // A program that places vertices by the kit's matrix alone is drawn through a wider
  // viewport, so that quads over the edges need no clipping; one that places them any
  // other way is not. Rotated, scaled quads at fractional positions over each edge and
  // corner, sampled nearest and tinted, must come out the same, every byte of the window.
  auto texels = rt::make<BitmapData>(8, 8, true, 0);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      texels->setPixel32(x, y, static_cast<int32_t>(0xFF000080u | uint32_t(x * 32) << 16 | uint32_t(y * 32) << 8));
  const int32_t w = vxtest::kWindowWidth, h = vxtest::kWindowHeight;
  const double places[][2] = {{-3.3, 200.6}, {w - 4.7, 300.2}, {600.4, -2.9}, {700.1, h - 3.6},
                              {-2.2, -3.1},  {w - 5.5, h - 4.4}, {640.3, 360.7}};
  std::vector<double> rects, transforms;
  for (size_t i = 0; i < std::size(places); ++i) {
    const double angle = 0.3 + 0.7 * double(i), scale = 1.3 + 0.2 * double(i);
    rects.insert(rects.end(), {0, 0, 8, 8});
    transforms.insert(transforms.end(), {scale * std::cos(angle), scale * std::sin(angle), -scale * std::sin(angle),
                                         scale * std::cos(angle), places[i][0], places[i][1]});
  }
  const int quads = static_cast<int>(std::size(places));
  auto window = [&](bool placedByMatrixAlone) {
    auto canvas = rt::make<Sprite>();
    stage()->addChild(canvas);
    auto shader = rt::make<BatchShader>(placedByMatrixAlone);
    shader->configure(texels, repeat({0.8}, quads * 4), repeat({0.9, 0.7, 1, 1}, quads * 4),
                      repeat({0, 0, 0, 0}, quads * 4));
    canvas->graphics()->beginShaderFill(shader);
    canvas->graphics()->drawQuads(rt::make<rt::Array<double>>(rects), nullptr, rt::make<rt::Array<double>>(transforms));
    draw();
    auto pixels = windowPixels();
    stage()->removeChild(canvas);
    return pixels;
  };
  const auto wide = window(true), narrow = window(false);
  // Rows from the bottom: the quad over the left edge shows in the leftmost column.
  EXPECT_NE(wide[(size_t(h - 1 - 203) * w) * 4], 0) << "the quad over the left edge shows";
  EXPECT_EQ(differingBytes(wide, narrow), 0u);
}

TEST_F(GpuRender, QuadsInTheirListsOrderShowTheSamePixelsAsTheSameQuadsPickedByIndicesOrGivenAsRuns) {
  // Quads in order have their corners written straight into the vertex stream, from the
  // lists or from the runs a batch gives; quads picked by indices go through a list
  // first. Rotated, scaled quads at fractional places, neighbours sharing a rectangle of
  // an atlas, must come out the same every way.
  auto atlas = rt::make<BitmapData>(8, 8, true, 0);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      atlas->setPixel32(x, y, static_cast<int32_t>(0xFF000000u | uint32_t(x * 36) << 16 | uint32_t(y * 36) << 8 |
                                                   uint32_t((x + y) % 2 * 255)));
  std::vector<double> rects, transforms;
  std::vector<int32_t> order;
  std::vector<prism::ValueRun<4>> rectRuns;
  std::vector<prism::ValueRun<6>> matrixRuns;
  for (int32_t i = 0; i < 12; ++i) {
    const double angle = 0.4 * i, scale = 2.5 + 0.5 * (i % 3);
    const prism::ValueRun<4> rect{{double(i / 2 % 2 * 4), double(i / 4 % 2 * 4), 4, 4}, 1};
    const prism::ValueRun<6> matrix{{scale * std::cos(angle), scale * std::sin(angle), -scale * std::sin(angle),
                                     scale * std::cos(angle), 60.3 + 90.7 * i, 100.6 + 20.2 * (i % 5)},
                                    1};
    rects.insert(rects.end(), std::begin(rect.group), std::end(rect.group));
    transforms.insert(transforms.end(), std::begin(matrix.group), std::end(matrix.group));
    order.push_back(i);
    if (i % 2 == 1) {
      ++rectRuns.back().count;
    } else {
      rectRuns.push_back(rect);
    }
    matrixRuns.push_back(matrix);
  }
  enum class Given { InOrder, ByIndices, AsRuns };
  auto window = [&](Given given) {
    auto canvas = rt::make<Sprite>();
    stage()->addChild(canvas);
    auto shader = rt::make<BatchShader>();
    const int quads = static_cast<int>(order.size());
    shader->configure(atlas, repeat({0.7}, quads * 4), repeat({1, 0.8, 0.9, 1}, quads * 4),
                      repeat({10, 0, 0, 0}, quads * 4));
    canvas->graphics()->beginShaderFill(shader);
    if (given == Given::AsRuns) {
      canvas->graphics()->drawQuads(rectRuns, matrixRuns);
    } else {
      canvas->graphics()->drawQuads(rt::make<rt::Array<double>>(rects),
                                    given == Given::ByIndices ? rt::make<rt::Array<int32_t>>(order) : nullptr,
                                    rt::make<rt::Array<double>>(transforms));
    }
    draw();
    auto pixels = windowPixels();
    stage()->removeChild(canvas);
    return pixels;
  };
  draw();
  const auto empty = windowPixels();
  const auto inOrder = window(Given::InOrder);
  EXPECT_GT(differingBytes(inOrder, empty), 12u * 40) << "the quads show";
  EXPECT_EQ(differingBytes(inOrder, window(Given::ByIndices)), 0u);
  EXPECT_EQ(differingBytes(inOrder, window(Given::AsRuns)), 0u);
}

TEST_F(GpuRender, AQuadWithoutARectangleIsNeitherDrawnNorBounded) {
  auto atlas = solid(2, 2, 0xFFFF0000);
  auto canvas = rt::make<Sprite>();
  stage()->addChild(canvas);
  auto g = canvas->graphics();
  g->beginBitmapFill(atlas);
  // Indices -1 and 5 name no rectangle: only the third quad (rectangle 0) is drawn.
  g->drawQuads(rt::newArray<double>({0, 0, 2, 2}), rt::newArray<int32_t>({-1, 5, 0}),
               rt::newArray<double>({1, 0, 0, 1, 100, 100, 1, 0, 0, 1, 200, 100, 1, 0, 0, 1, 300, 100}));
  draw();
  EXPECT_EQ(at(101, 101), vxtest::rgb(0x000000));
  EXPECT_EQ(at(201, 101), vxtest::rgb(0x000000));
  EXPECT_EQ(at(301, 101), vxtest::rgb(0xFF0000));
  const auto b = g->bounds();
  EXPECT_EQ(b.x, 300);
  EXPECT_EQ(b.width, 2);
}

TEST_F(GpuRender, TrianglesTakeAttributesPerDrawnCorner) {
  auto white = solid(2, 2, 0xFFFFFFFF);
  auto canvas = rt::make<Sprite>();
  stage()->addChild(canvas);
  auto shader = rt::make<BatchShader>();
  // Four shared vertices, two triangles: six corners, so six alphas, not four.
  shader->configure(white, {1, 1, 1, 0.25, 0.25, 0.25});
  auto g = canvas->graphics();
  g->beginShaderFill(shader);
  g->drawTriangles(rt::newArray<double>({0, 0, 40, 0, 40, 40, 0, 40}), rt::newArray<int32_t>({0, 1, 2, 2, 3, 0}),
                   rt::newArray<double>({0, 0, 1, 0, 1, 1, 0, 1}));
  g->endFill();
  // Solid triangles, culled by winding on request.
  g->beginFill(0x00FF00);
  g->drawTriangles(rt::newArray<double>({100, 0, 140, 0, 100, 40}), nullptr, nullptr, "positive");
  g->drawTriangles(rt::newArray<double>({200, 0, 240, 0, 200, 40}), nullptr, nullptr, "negative");
  g->endFill();
  draw();
  EXPECT_EQ(at(35, 5), vxtest::rgb(0xFFFFFF));                // first triangle (upper right)
  expectNear(at(5, 35), {64, 64, 64, 255}, 1, "second triangle");
  EXPECT_EQ(at(105, 5), vxtest::rgb(0x000000));               // clockwise on screen: culled
  EXPECT_EQ(at(205, 5), vxtest::rgb(0x00FF00));
}

TEST_F(GpuRender, DrawsLaterInAFrameReadTheirOwnVerticesAndAttributes) {
  // The same drawing three times in one frame, each after the vertices of the ones before:
  // a solid fill, indexed triangles with values per corner (one and four per corner), and
  // quads with values per vertex.
  auto white = solid(2, 2, 0xFFFFFFFF);
  struct Probe {
    int32_t x, y;
    Rgba expect;
  };
  const Probe probes[] = {
      {35, 5, {255, 255, 255, 255}},   // upper triangle: opaque white
      {5, 35, {64, 0, 0, 255}},        // lower triangle: red at a quarter
      {61, 1, {255, 255, 255, 255}},   // first quad: opaque
      {71, 1, {128, 128, 128, 255}},   // second quad: at half
  };
  for (int copy = 0; copy < 3; ++copy) {
    auto canvas = rt::make<Sprite>();
    canvas->x = 100 * copy;
    stage()->addChild(canvas);
    auto g = canvas->graphics();
    g->beginFill(0x0000FF);
    // Each copy's rectangle where the others' are not; as triangles, so not a clear.
    const double top = 42 + 8 * copy;
    g->drawTriangles(rt::newArray<double>({0, top, 10, top, 10, top + 6, 0, top + 6}),
                     rt::newArray<int32_t>({0, 1, 2, 2, 3, 0}));
    g->endFill();
    auto triangles = rt::make<BatchShader>();
    triangles->configure(white, {1, 1, 1, 0.25, 0.25, 0.25}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1},
                         repeat({0, 0, 0, 0}, 6));
    g->beginShaderFill(triangles);
    g->drawTriangles(rt::newArray<double>({0, 0, 40, 0, 40, 40, 0, 40}), rt::newArray<int32_t>({0, 1, 2, 2, 3, 0}),
                     rt::newArray<double>({0, 0, 1, 0, 1, 1, 0, 1}));
    g->endFill();
    auto quads = rt::make<BatchShader>();
    quads->configure(white, {1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5});
    g->beginShaderFill(quads);
    g->drawQuads(rt::newArray<double>({0, 0, 2, 2}), rt::newArray<int32_t>({0, 0}),
                 rt::newArray<double>({2, 0, 0, 2, 60, 0, 2, 0, 0, 2, 70, 0}));
    g->endFill();
  }
  draw();
  for (int copy = 0; copy < 3; ++copy) {
    for (const Probe& p : probes)
      expectNear(at(100 * copy + p.x, p.y), p.expect, 1,
                 ("copy " + std::to_string(copy) + " at " + std::to_string(p.x) + ", " + std::to_string(p.y)).c_str());
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(at(100 * copy + 5, 45 + 8 * row), vxtest::rgb(row == copy ? 0x0000FF : 0x000000))
          << "copy " << copy << ", rectangle row " << row;
  }
}

TEST_F(GpuRender, BlendModeOverridePerCall) {
  auto grey = solid(2, 2, 0xFF646464);
  auto canvas = rt::make<Sprite>();
  stage()->addChild(canvas);
  auto g = canvas->graphics();
  g->beginBitmapFill(grey);
  g->drawRect(0, 0, 20, 10);
  g->overrideBlendMode(BlendMode::ADD);
  g->drawRect(0, 0, 10, 10);  // added on top of the first
  g->overrideBlendMode(std::nullopt);
  g->drawRect(10, 0, 10, 10);  // normal again: covers
  draw();
  EXPECT_EQ(at(5, 5), vxtest::rgb(0xC8C8C8));
  EXPECT_EQ(at(15, 5), vxtest::rgb(0x646464));
}

TEST_F(GpuRender, PathsFillByTheEvenOddRule) {
  // A U, which a fan from its first corner would fill across the notch; and a square
  // with the same U inside a clip, where it is drawn in an offscreen layer.
  const std::vector<std::pair<double, double>> u = {{0, 0}, {30, 0}, {30, 30}, {20, 30},
                                                    {20, 10}, {10, 10}, {10, 30}, {0, 30}};
  auto shape = [&](const rt::Ref<Sprite>& s) {
    auto g = s->graphics();
    g->beginFill(0xFFFFFF);
    g->moveTo(u[0].first, u[0].second);
    for (size_t i = 1; i < u.size(); ++i) g->lineTo(u[i].first, u[i].second);
    g->endFill();
    g->beginFill(0x00FF00);
    g->moveTo(40, 0);
    g->lineTo(60, 0);
    g->lineTo(60, 20);
    g->lineTo(40, 20);
    g->endFill();
  };
  auto plain = rt::make<Sprite>();
  stage()->addChild(plain);
  shape(plain);
  auto clipped = rt::make<Sprite>();
  clipped->y = 100;
  clipped->set_scrollRect(rt::make<prism::Rectangle>(0, 0, 100, 50));
  stage()->addChild(clipped);
  auto inner = rt::make<Sprite>();
  clipped->addChild(inner);
  shape(inner);
  draw();
  for (int32_t top : {0, 100}) {
    EXPECT_EQ(at(5, top + 20), vxtest::rgb(0xFFFFFF)) << top;
    EXPECT_EQ(at(25, top + 20), vxtest::rgb(0xFFFFFF)) << top;
    EXPECT_EQ(at(15, top + 5), vxtest::rgb(0xFFFFFF)) << top;
    EXPECT_EQ(at(15, top + 20), vxtest::rgb(0x000000)) << top;  // the notch
    EXPECT_EQ(at(50, top + 10), vxtest::rgb(0x00FF00)) << top;
  }
}

TEST_F(GpuRender, ScrollRectClipsAndScrollsInWindowPixels) {
  // Content: red 50 x 50 with a green pixel at (10, 10).
  auto data = solid(50, 50, 0xFFFF0000);
  data->setPixel32(10, 10, static_cast<int32_t>(0xFF00FF00));
  auto clip = rt::make<Sprite>();
  clip->x = 100;
  clip->y = 100;
  clip->set_scrollRect(rt::make<prism::Rectangle>(10, 10, 20, 20));
  stage()->addChild(clip);
  place(clip, data, 0, 0);
  draw();
  EXPECT_EQ(at(100, 100), vxtest::rgb(0x00FF00));  // the clip's corner shows at the origin
  EXPECT_EQ(at(119, 119), vxtest::rgb(0xFF0000));
  EXPECT_EQ(at(120, 110), vxtest::rgb(0x000000));
  EXPECT_EQ(at(110, 120), vxtest::rgb(0x000000));
  EXPECT_EQ(at(99, 110), vxtest::rgb(0x000000));

  // Scaled by 2: the clip covers 40 x 40 window pixels.
  clip->scaleX = clip->scaleY = 2;
  draw();
  EXPECT_EQ(at(101, 101), vxtest::rgb(0x00FF00));
  EXPECT_EQ(at(139, 139), vxtest::rgb(0xFF0000));
  EXPECT_EQ(at(140, 139), vxtest::rgb(0x000000));

  // An empty clip shows nothing.
  for (auto [w, h] : {std::pair{0.0, 20.0}, {20.0, -5.0}}) {
    clip->set_scrollRect(rt::make<prism::Rectangle>(0, 0, w, h));
    draw();
    EXPECT_EQ(at(105, 105), vxtest::rgb(0x000000)) << w << " x " << h;
  }
}

TEST_F(GpuRender, NestedClipsCutEachOtherAndKeepTheirLayersBlending) {
  auto outer = rt::make<Sprite>();
  outer->x = outer->y = 100;
  outer->set_scrollRect(rt::make<prism::Rectangle>(0, 0, 40, 40));
  stage()->addChild(outer);
  auto inner = rt::make<Sprite>();
  inner->x = inner->y = 30;
  inner->set_scrollRect(rt::make<prism::Rectangle>(0, 0, 40, 40));
  outer->addChild(inner);
  place(inner, solid(50, 50, 0xFFFF0000), 0, 0);
  draw();
  EXPECT_EQ(at(135, 135), vxtest::rgb(0xFF0000));
  EXPECT_EQ(at(141, 135), vxtest::rgb(0x000000));  // past the outer clip
  EXPECT_EQ(at(125, 125), vxtest::rgb(0x000000));  // before the inner one

  // A clip's content blends inside its own layer: an added bitmap over nothing is
  // itself, then laid over what is below; without the clip it adds to what is below.
  place(stage(), solid(200, 200, 0xFF808080), 200, 0);
  auto clip = rt::make<Sprite>();
  clip->x = 200;
  clip->set_scrollRect(rt::make<prism::Rectangle>(0, 0, 20, 20));
  stage()->addChild(clip);
  place(clip, solid(20, 20, 0xFF404040), 0, 0)->blendMode = BlendMode::ADD;
  place(stage(), solid(20, 20, 0xFF404040), 250, 0)->blendMode = BlendMode::ADD;
  draw();
  expectNear(at(210, 10), {0x40, 0x40, 0x40, 255}, 1, "added in a clip");
  expectNear(at(260, 10), {0xC0, 0xC0, 0xC0, 255}, 1, "added to the stage");
}

TEST_F(GpuRender, OpaqueRectanglesCoverThePixelsWhoseCentresTheyHold) {
  // An opaque rectangle replaces what it covers; a translucent one blends over the same
  // pixels. Both cover the pixels whose centres lie inside, whatever the edges' fractions.
  struct Case { double left, right; int first, last; };
  const Case cases[] = {{10, 20, 10, 19}, {10.3, 20.7, 10, 20}, {10.6, 20.4, 11, 19}, {-5, 3.2, 0, 2}};
  auto canvas = rt::make<Sprite>();
  stage()->addChild(canvas);
  for (const auto& c : cases) {
    for (double alpha : {1.0, 0.5}) {
      auto g = canvas->graphics();
      g->clear();
      g->beginFill(0x0000FF);
      g->drawRect(0, 0, 40, 40);
      g->beginFill(0xFF0000, alpha);
      g->drawRect(c.left, 5, c.right - c.left, 10);
      g->endFill();
      draw();
      const Rgba covered = alpha == 1 ? Rgba{255, 0, 0, 255} : Rgba{128, 0, 127, 255};
      for (int x = std::max(0, c.first - 1); x <= c.last + 1; ++x) {
        const bool inside = x >= c.first && x <= c.last;
        expectNear(at(x, 10), inside ? covered : Rgba{0, 0, 255, 255}, 1,
                   ("x " + std::to_string(x) + " of " + std::to_string(c.left) + " .. " + std::to_string(c.right) +
                    " at alpha " + std::to_string(alpha))
                       .c_str());
      }
      expectNear(at(c.first, 4), {0, 0, 255, 255}, 1, "above");
      expectNear(at(c.first, 15), {0, 0, 255, 255}, 1, "below");
    }
  }
}

TEST_F(GpuRender, AGLErrorInAFrameFailsTheDrawingTest) {
  place(stage(), solid(4, 4, 0xFFFFFFFF), 0, 0);
  EXPECT_NONFATAL_FAILURE(
      {
        glBindTexture(GL_TEXTURE_2D, 0x7FFFFFF0u);  // a name GL never made
        vxtest::stage().render();
        gale::RenderThread::finish();  // the frame's calls run and report
      },
      "GL error 0x0502");
  draw();  // the error was taken: the next frame is clean
  EXPECT_EQ(at(1, 1), vxtest::rgb(0xFFFFFF));
}

TEST_F(GpuRender, ClippedCanvasAppliesAlphaAndColourOnce) {
  // The shape of a camera: a clip container, and in it a canvas with alpha and colour
  // whose fills overlap (background, then a sprite batch on top).
  auto clip = rt::make<Sprite>();
  clip->set_scrollRect(rt::make<prism::Rectangle>(0, 0, 40, 40));
  stage()->addChild(clip);
  auto canvas = rt::make<Sprite>();
  canvas->alpha = 0.5;
  canvas->setColorTransform(prism::ColorTransform(1, 0, 1));  // no green
  clip->addChild(canvas);
  auto shader = rt::make<BatchShader>();
  shader->configure(solid(2, 2, 0xFFFFFFFF), repeat({1}, 4), repeat({1, 1, 1, 1}, 4), repeat({0, 0, 0, 0}, 4));
  auto g = canvas->graphics();
  g->beginFill(0x0000FF);
  g->drawRect(0, 0, 40, 40);
  g->endFill();
  g->beginShaderFill(shader);
  g->drawQuads(rt::newArray<double>({0, 0, 2, 2}), nullptr, rt::newArray<double>({10, 0, 0, 10, 0, 0}));
  draw();
  // The white quad covers the blue fill; the canvas is composited at half alpha and
  // without green, though the batch carries a colour transform of its own.
  expectNear(at(5, 5), {128, 0, 128, 255}, 1, "quad");
  expectNear(at(30, 30), {0, 0, 128, 255}, 1, "background fill");
}

TEST_F(GpuRender, OlderDialectShadersCompileAndBrokenOnesDrawNothing) {
  auto make = [](const char* fragment) {
    auto s = rt::make<prism::GraphicsShader>();
    s->set_glFragmentSource(fragment);
    s->__initGL();
    return s;
  };
  auto modShader = make(
      "#version 120\n"
      "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
      "varying vec2 prism_TextureCoordv;\nuniform sampler2D bitmap;\nuniform vec4 tint;\n"
      "void main() { gl_FragColor = texture2D(bitmap, prism_TextureCoordv) * tint; }\n");
  auto broken = make("void main() { gl_FragColor = undefinedThing; }\n");
  rt::Reflect::setField(modShader->get_data()->get("tint"), "value", rt::Value(rt::newArray<double>({0, 1, 0, 1})));

  auto canvas = rt::make<Sprite>();
  stage()->addChild(canvas);
  for (auto [shader, x] : {std::pair{modShader, 0.0}, {broken, 20.0}}) {
    shader->bitmap->input = solid(2, 2, 0xFFFFFFFF);
    canvas->graphics()->beginShaderFill(shader);
    canvas->graphics()->drawQuads(rt::newArray<double>({0, 0, 2, 2}), nullptr,
                                  rt::newArray<double>({5, 0, 0, 5, x, 0}));
  }
  draw();
  EXPECT_EQ(at(2, 2), vxtest::rgb(0x00FF00));
  EXPECT_EQ(at(22, 2), vxtest::rgb(0x000000));
  EXPECT_NE(vxtest::stage().renderer().lastCompileError(), "");
}

TEST_F(GpuRender, AShadersOwnHookBeforeADrawMayChangeGLStateFreely) {
  // The same program and texture as the draw before: only what the hook changed differs.
  auto red = solid(2, 2, 0xFFFF0000);
  auto plain = rt::make<prism::GraphicsShader>();
  auto meddling = rt::make<MeddlingShader>();
  for (const rt::Ref<prism::GraphicsShader>& shader : {plain, rt::Ref<prism::GraphicsShader>(meddling)}) {
    auto canvas = rt::make<Sprite>();
    canvas->x = shader == plain ? 0 : 20;
    stage()->addChild(canvas);
    shader->bitmap->input = red;
    canvas->graphics()->beginShaderFill(shader);
    canvas->graphics()->drawQuads(rt::newArray<double>({0, 0, 2, 2}), nullptr,
                                  rt::newArray<double>({5, 0, 0, 5, 0, 0}));
  }
  for (int frame = 1; frame <= 2; ++frame) {
    draw();
    EXPECT_EQ(meddling->calls, frame);
    EXPECT_EQ(at(2, 2), vxtest::rgb(0xFF0000)) << "frame " << frame;
    EXPECT_EQ(at(22, 2), vxtest::rgb(0xFF0000)) << "frame " << frame;
  }
}

TEST_F(GpuRender, EachDrawOfAProgramShowsTheUniformValuesItsFillRecorded) {
  auto shader = rt::make<prism::GraphicsShader>();
  shader->set_glFragmentSource(
      "varying vec2 prism_TextureCoordv;\nuniform sampler2D bitmap;\nuniform vec4 tint;\n"
      "void main() { gl_FragColor = texture2D(bitmap, prism_TextureCoordv) * tint; }\n");
  shader->__initGL();
  shader->bitmap->input = solid(2, 2, 0xFFFFFFFF);
  auto canvas = rt::make<Sprite>();
  stage()->addChild(canvas);
  // Fills side by side: a value again, a change, a value back to one sent before, from
  // frame to frame and within a frame. Fills one after another with the same value go as
  // one draw; a fill after another value stays apart, as its quads may land anywhere.
  struct Frame {
    std::vector<uint32_t> tints;
    int32_t draws;
  };
  const std::vector<Frame> frames = {
      {{0xFF0000, 0xFF0000, 0x00FF00}, 2},
      {{0x00FF00, 0xFF0000, 0x0000FF}, 3},
      {{0x0000FF, 0x0000FF, 0x0000FF}, 1},
      {{0xFF00FF, 0x00FFFF, 0xFF00FF}, 3},
  };
  for (size_t f = 0; f < frames.size(); ++f) {
    auto g = canvas->graphics();
    g->clear();
    for (size_t k = 0; k < frames[f].tints.size(); ++k) {
      const uint32_t c = frames[f].tints[k];
      auto tint = rt::newArray<double>({(c >> 16) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, 1});
      rt::Reflect::setField(shader->get_data()->get("tint"), "value", rt::Value(tint));
      g->beginShaderFill(shader);
      g->drawQuads(rt::newArray<double>({0, 0, 2, 2}), nullptr, rt::newArray<double>({4, 0, 0, 4, 10.0 * k, 0}));
    }
    draw();
    EXPECT_EQ(vxtest::stage().renderer().drawCalls(), frames[f].draws) << "frame " << f;
    for (size_t k = 0; k < frames[f].tints.size(); ++k)
      EXPECT_EQ(at(int32_t(10 * k) + 2, 2), vxtest::rgb(frames[f].tints[k])) << "frame " << f << ", fill " << k;
  }
}

// Fills of two shaders of one source whose inputs and uniforms agree go as one draw, but
// not when one gives its own colour lists and the other leaves them to the kit's constants:
// a draw of both would send that one zeros per vertex instead.
TEST_F(GpuRender, FillsOfOneSourceGoAsOneOnlyWhenTheirSettingsAreAlike) {
  auto texture = solid(2, 2, 0xFFFFFFFF);
  auto red = [&] {
    auto s = rt::make<BatchShader>();
    s->configure(texture, repeat({1}, 4), repeat({1, 0, 0, 1}, 4), repeat({0, 0, 0, 0}, 4));
    return s;
  };
  auto constants = rt::make<BatchShader>();  // black through the kit's constant multiplier
  constants->configure(texture, repeat({1}, 4));
  constants->hasColorTransform->value = rt::newArray<bool>({true});
  struct Case {
    const char* what;
    rt::Ref<BatchShader> second;
    int32_t draws;
    uint32_t shown;
  };
  const Case cases[] = {{"the same values", red(), 1, 0xFF0000}, {"no colour lists", constants, 2, 0x000000}};
  for (const Case& k : cases) {
    auto canvas = rt::make<Sprite>();
    stage()->addChild(canvas);
    auto g = canvas->graphics();
    g->beginFill(0x0000FF);
    g->drawRect(0, 0, 40, 20);
    g->endFill();
    for (const auto& [shader, x] : {std::pair{red(), 0.0}, {k.second, 20.0}}) {
      g->beginShaderFill(shader);
      g->drawQuads(rt::newArray<double>({0, 0, 2, 2}), nullptr, rt::newArray<double>({5, 0, 0, 5, x, 0}));
    }
    draw();
    EXPECT_EQ(vxtest::stage().renderer().drawCalls(), k.draws) << k.what;  // the blue rectangle is a clear
    EXPECT_EQ(at(2, 2), vxtest::rgb(0xFF0000)) << k.what;
    EXPECT_EQ(at(22, 2), vxtest::rgb(k.shown)) << k.what;
    EXPECT_EQ(at(32, 2), vxtest::rgb(0x0000FF)) << k.what;
    stage()->removeChild(canvas);
  }
}

TEST_F(GpuRender, ShaderFiltersDrawTheObjectThroughEachShaderInTurn) {
  auto filter = [](const char* colour) {
    auto s = rt::make<prism::GraphicsShader>();
    s->set_glFragmentSource(std::string("varying vec2 prism_TextureCoordv;\nuniform sampler2D bitmap;\n"
                                        "void main() { vec4 c = texture2D(bitmap, prism_TextureCoordv);\n"
                                        "  gl_FragColor = ") + colour + "; }\n");
    return rt::make<prism::ShaderFilter>(s);
  };
  auto rotate = filter("c.gbra");            // red to blue, yellow to magenta
  auto spread = filter("vec4(c.r, c.r, c.b, c.a)");  // red to yellow, blue stays
  auto sprite = rt::make<Sprite>();
  stage()->addChild(sprite);
  place(sprite, solid(4, 4, 0xFFFF0000), 10, 10);
  struct Case {
    std::vector<rt::Ref<prism::ShaderFilter>> filters;
    uint32_t shown;
  };
  const Case cases[] = {{{rotate}, 0x0000FF}, {{rotate, spread}, 0x0000FF}, {{spread, rotate}, 0xFF00FF}};
  for (const auto& c : cases) {
    auto list = rt::newArray<rt::Value>();
    for (const auto& f : c.filters) list->push(rt::Value(f));
    sprite->filters = rt::Value(list);
    draw();
    EXPECT_EQ(at(11, 11), vxtest::rgb(c.shown)) << c.filters.size() << " filters";
    EXPECT_EQ(at(14, 11), vxtest::rgb(0x000000));
  }
}

TEST_F(GpuRender, GradientsAndOutlinesMatchTheProcessorPath) {
  using Paint = std::function<void(prism::Graphics&)>;
  auto box = [](double w, double h, double rotation = 0, double tx = 0, double ty = 0) {
    auto m = rt::make<prism::Matrix>();
    m->createGradientBox(w, h, rotation, tx, ty);
    return m;
  };
  struct Case {
    const char* name;
    Paint paint;
    double x, y, scale, rotation, alpha;
    bool clipped = false;  // inside a parent with a scroll rectangle, drawn through a layer
  };
  const std::vector<Case> cases = {
      {"linear sRGB, thick mitred outline over it",
       [&](prism::Graphics& g) {
         g.lineStyle(4, 0xFF8000, 1, false, "normal", rt::String(), "miter");
         g.beginGradientFill("linear", {0x0000FF, 0xFFFF00}, {1, 1}, {0, 255}, box(40, 30));
         g.drawRect(0, 0, 40, 30);
       },
       10, 10, 1, 0, 1},
      {"radial, focal point, reflected, half-transparent stop",
       [&](prism::Graphics& g) {
         g.beginGradientFill("radial", {0xFF0000, 0x00FF00, 0x0000FF}, {1, 0.5, 1}, {0, 128, 255}, box(20, 20),
                             "reflect", "rgb", 0.6);
         g.drawCircle(20, 20, 20);
       },
       5, 5, 1.5, 0, 1},
      {"linear light, repeated, turned and faded",
       [&](prism::Graphics& g) {
         g.beginGradientFill("linear", {0xFFFFFF, 0x000000}, {1, 1}, {0, 255}, box(10, 10, 0.5), "repeat",
                             "linearRGB");
         g.drawRoundRect(0, 0, 40, 30, 10);
       },
       30, 5, 1, 0.4, 0.5},
      {"open outlines: square caps, a hairline, one that keeps its width",
       [&](prism::Graphics& g) {
         g.lineStyle(6, 0x00FFFF, 0.7, false, "normal", "square", "bevel");
         g.moveTo(0, 0);
         g.lineTo(30, 10);
         g.lineTo(10, 30);
         g.lineStyle(0, 0xFFFFFF);
         g.moveTo(0, 35);
         g.curveTo(20, 50, 40, 35);
         g.lineStyle(2, 0xFF00FF, 1, false, "none");
         g.moveTo(40, 0);
         g.lineTo(40, 30);
       },
       8, 8, 2, 0, 1},
      // Only the part on the target is rasterised; a solid fill keeps its place under the outline.
      {"solid fill and round outline, partly off the target",
       [&](prism::Graphics& g) {
         g.lineStyle(5, 0xFFFFFF, 0.8);
         g.beginFill(0x3366CC, 0.9);
         g.drawEllipse(0, 0, 60, 40);
       },
       -20, -10, 1, 0, 1},
      {"gradient and outline in a clipped, tinted parent",
       [&](prism::Graphics& g) {
         g.lineStyle(3, 0x00FF00);
         g.beginGradientFill("linear", {0xFF0000, 0x0000FF}, {1, 1}, {0, 255}, box(50, 50, 1));
         g.drawRect(0, 0, 50, 50);
       },
       -10, 5, 1, 0, 1, true},
  };
  constexpr int32_t kSize = 100;
  for (const Case& c : cases) {
    auto s = rt::make<Sprite>();
    c.paint(*s->graphics());
    s->x = c.x;
    s->y = c.y;
    s->scaleX = s->scaleY = c.scale;
    s->rotation = c.rotation * 180 / M_PI;
    s->alpha = c.alpha;
    rt::Ref<prism::DisplayObject> top = s;
    if (c.clipped) {
      auto parent = rt::make<Sprite>();
      parent->x = parent->y = 20;
      parent->alpha = 0.6;
      parent->set_scrollRect(rt::make<prism::Rectangle>(0, 0, 40, 45));
      parent->addChild(s);
      top = parent;
    }
    stage()->addChild(top);
    draw();
    auto cpu = solid(kSize, kSize, 0xFF000000);
    cpu->draw(stage());
    int drawn = 0, mismatched = 0;
    for (int32_t y = 0; y < kSize; ++y) {
      for (int32_t x = 0; x < kSize; ++x) {
        const uint32_t p = static_cast<uint32_t>(cpu->getPixel32(x, y));
        const Rgba want = vxtest::rgb(p & 0xFFFFFF), got = at(x, y);
        if (want != vxtest::rgb(0)) ++drawn;
        const int d = std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
        if (d > 3) {
          if (++mismatched <= 3) ADD_FAILURE() << c.name << " at " << x << "," << y << ": " << got << " vs " << want;
        }
      }
    }
    EXPECT_GT(drawn, 200) << c.name;
    EXPECT_EQ(mismatched, 0) << c.name;
    stage()->removeChild(top);
  }
}

// A quad's box is the box of the corners the renderer writes, worked out two values at a
// time; corners far from the picture take the one-at-a-time path, which must give the
// same answer, box and all, bit for bit.
TEST(QuadsCover, AQuadsBoxIsTheSameWhicheverWayItsCornersAreWorkedOut) {
  using Box = prism::QuadsCover::Box;
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  struct Case {
    const char* what;
    double w, h, m[6];
    bool boxed;
  };
  for (const Case& c : std::vector<Case>{
           {"moved", 10, 20, {1, 0, 0, 1, 100.25, 40.5}, true},
           {"scaled and mirrored", 7, 3, {-2.5, 0, 0, 0.1, 33, -0.0}, true},
           {"turned a little", 12.3, 4.56, {0.9950041652780258, 0.09983341664682815, -0.09983341664682815,
                                            0.9950041652780258, 17.3, 9.7}, true},
           {"at minus zero", 0, 0, {-0.0, -0.0, -0.0, -0.0, -0.0, -0.0}, true},
           {"far off, its corners' sum finite", 1, 1, {1, 0, 0, 1, 1e37, -1e37}, true},
           {"far off, its corners' sum too large", 1, 1, {1, 0, 0, 1, 1.5e38, 1.5e38}, false},
           {"beyond a float's range", 1, 1, {1, 0, 0, 1, 1e39, 0}, false},
           {"an infinite scale", 1, 1, {inf, 0, 0, 1, 0, 0}, false},
           {"an infinite scale on an empty rectangle", 0, 0, {inf, 0, 0, 1, 0, 0}, false},
           {"not a number", 1, 1, {1, 0, 0, 1, nan, 0}, false},
       }) {
    Box fast{}, general{};
    const bool boxed = prism::QuadsCover::quadBox(c.w, c.h, c.m, fast);
    EXPECT_EQ(boxed, c.boxed) << c.what;
    EXPECT_EQ(prism::QuadsCover::quadBoxOfAnySize(c.w, c.h, c.m, general), c.boxed) << c.what;
    if (boxed && c.boxed) {
      EXPECT_EQ(std::memcmp(&fast, &general, sizeof fast), 0) << c.what;
    }
  }
  Box moved{};
  ASSERT_TRUE(prism::QuadsCover::quadBox(10, 20, {1, 0, 0, 1, 100.25, 40.5}, moved));
  EXPECT_EQ(moved.x0, 100.25f);
  EXPECT_EQ(moved.y0, 40.5f);
  EXPECT_EQ(moved.x1, 110.25f);
  EXPECT_EQ(moved.y1, 60.5f);
}

TEST(GpuContext, TheKitReportsAnOpenGLContextThatAnswersStateQueries) {
  EXPECT_EQ(vxtest::window().context().type, "opengl");
  EXPECT_TRUE(vxtest::window().context().coreProfile);
  vxtest::app();
  auto context = gale::NativeOpenGLRenderContext::current();
  ASSERT_TRUE(context);
  EXPECT_EQ(context->get_type(), "opengl");
  EXPECT_GE(context->getParameter(0x0D33).toInt(), 2048);  // GL_MAX_TEXTURE_SIZE
  EXPECT_TRUE(context->getParameter(0x1F02).isString());   // GL_VERSION
  EXPECT_TRUE(context->getParameter(0x1234).isNull());     // not a GL name
}

// Every picture decoded asks the largest texture side: once known, asking again must not
// wait for the render thread to run through the frame queued before it.
TEST(GpuContext, TheLargestTextureSideIsAskedOnce) {
  vxtest::app();
  auto context = gale::NativeOpenGLRenderContext::current();
  ASSERT_TRUE(context);
  ASSERT_TRUE(gale::RenderThread::queuesCalls());
  const rt::Value first = context->getParameter(0x0D33);
  const uint64_t queued = gale::RenderThread::posted();
  EXPECT_EQ(context->getParameter(0x0D33), first);
  EXPECT_EQ(gale::RenderThread::posted(), queued);
  // Other names are still asked each time.
  context->getParameter(0x0D3A);  // GL_MAX_VIEWPORT_DIMS
  EXPECT_GT(gale::RenderThread::posted(), queued);
}

}  // namespace
