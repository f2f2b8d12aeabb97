/*
 * Checks windows that show pixels made by the processor, and compares a stage drawing into such a
 * window with the GPU stage. The first tests open windows by request and by fallback, and watch
 * the context count and the error output. The stage tests then build the same display tree twice,
 * render one on each stage over the same backdrop, and compare the pixels read back. Small
 * differences are allowed case by case, since the two paths round and place edges differently. The
 * GPU stage is shared with the test support code, so both stages must be emptied after use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/Headless.h"
#include "platform/gale/CommandLine.h"
#include "platform/gale/RenderThread.h"
#include "platform/gale/Window.h"
#include "platform/prism/Bitmap.h"
#include "platform/prism/CpuRenderer.h"
#include "platform/prism/Shader.h"
#include "platform/prism/Stage.h"
#include "platform/prism/TextField.h"
#include "platform/prism/geom/Matrix.h"
#include "runtime/Record.h"

namespace {

using prism::Bitmap;
using prism::BitmapData;
using prism::BlendMode;
using prism::DisplayObject;
using prism::Sprite;
using vxtest::Rgba;

// The context record decides the kind of window. The default size is the one the tests use when
// they index pixels by hand.
rt::Ref<gale::Window> openWindow(const rt::Ref<rt::Record>& context, int32_t width = 96, int32_t height = 80) {
  auto attributes = rt::record({{"title", "software"}, {"width", width}, {"height", height}});
  attributes->set("context", context);
  return rt::make<gale::Window>(gale::WindowAttributes::fromRecord(attributes));
}

// Counts line ends, so text without a final newline counts one line fewer.
int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(SoftwareWindow, OpensWithoutAGLContextAndShowsWhatIsPresented) {
  // Compared with a count taken beforehand and not with zero, because an earlier test in the same
  // process may already have made a context.
  const uint64_t contexts = gale::RenderThread::contextCount();
  auto window = openWindow(rt::record({{"type", "software"}}));
  EXPECT_TRUE(window->isSoftware());
  EXPECT_EQ(window->context().type, "software");
  EXPECT_EQ(window->drawableWidth(), 96);
  EXPECT_EQ(window->drawableHeight(), 80);
  EXPECT_EQ(gale::RenderThread::contextCount(), contexts) << "no render thread, so no context, was made";

  std::vector<uint32_t> frame(96 * 80, 0xFF102030u);
  // Rows follow one another from the top, so this is x = 7, y = 5. Reading two pixels from (6, 5)
  // gives one untouched pixel and then this one, which would expose a shifted row or column.
  frame[5 * 96 + 7] = 0xFFFF8000u;
  window->presentPixels(frame.data(), 96, 80);
  window->renderFrame();
  const auto shown = vxtest::readPixels(*window, 6, 5, 2, 1);
  EXPECT_EQ(shown[0], vxtest::rgb(0x102030));
  EXPECT_EQ(shown[1], vxtest::rgb(0xFF8000));

  // Without the hardware flag it is one too; a GL window is none.
  EXPECT_TRUE(openWindow(rt::record({{"hardware", false}}))->isSoftware());
  EXPECT_FALSE(vxtest::window().isSoftware());
  EXPECT_EQ(vxtest::window().context().type, "opengl");
}

TEST(SoftwareWindow, AWindowWithoutAGLContextFallsBackWithOneLine) {
  // The switch is static and affects windows opened later, so it is turned off again before the
  // first expectation.
  gale::Window::failGLContextForTesting(true);
  testing::internal::CaptureStderr();
  auto window = openWindow(rt::record({{"hardware", true}, {"stencil", true}}));
  const std::string err = testing::internal::GetCapturedStderr();
  gale::Window::failGLContextForTesting(false);
  EXPECT_TRUE(window->isSoftware());
  EXPECT_EQ(window->context().type, "software");
  EXPECT_EQ(lineCount(err), 1) << err;
  EXPECT_NE(err.find("software window"), std::string::npos) << err;

  // The option asks for it outright, with nothing said.
  auto attributes = rt::record({{"width", 40}, {"height", 30}});
  // The option is written into the attributes, so it has to be applied before the window is made
  // from them.
  gale::CommandLine::applyWindowOptions(attributes, {"--software"});
  testing::internal::CaptureStderr();
  auto asked = rt::make<gale::Window>(gale::WindowAttributes::fromRecord(attributes));
  // Nothing is reported here because software was asked for; the line above is for a window that
  // wanted GL and did not get it.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(asked->isSoftware());
}

// --- The same display lists on the GPU stage and on a software stage -----------------

constexpr int32_t kWidth = 96, kHeight = 80;
// Three different channel values, none of them 0 or 255, so swapped channels and wrong blending
// both show.
constexpr uint32_t kBackdrop = 0x336699;

// The bitmap takes its colour as a signed number. The cast keeps the bits of values such as
// 0xFFFF0000, which are too large for a positive int32_t.
rt::Ref<BitmapData> solid(int32_t w, int32_t h, uint32_t argb) {
  return rt::make<BitmapData>(w, h, true, static_cast<int32_t>(argb));
}

// Every texel different, some of them translucent.
rt::Ref<BitmapData> pattern(int32_t w, int32_t h) {
  auto b = solid(w, h, 0);
  auto& px = b->editPixels();
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // Each fifth diagonal is half transparent. In a 20 by 16 picture, (0, 0) becomes 0x80000040
      // and (19, 15) becomes 0xFFF2EF40, so a flipped or shifted picture differs from the right
      // one.
      const uint32_t alpha = (x + y) % 5 == 0 ? 0x80 : 0xFF;
      px[size_t(y) * w + x] = (alpha << 24) | (uint32_t(x * 255 / w) << 16) | (uint32_t(y * 255 / h) << 8) | 0x40;
    }
  return b;
}

// The parent may be null, which returns a loose bitmap to be used as the whole tree.
rt::Ref<Bitmap> place(const rt::Ref<prism::DisplayObjectContainer>& parent, const rt::Ref<BitmapData>& data, double x,
                      double y) {
  auto b = rt::make<Bitmap>(data);
  b->x = x;
  b->y = y;
  if (parent) parent->addChild(b);
  return b;
}

// Uses the kit's own shader with its source unchanged, so the test is about the extra passes and
// not about a special effect.
rt::Ref<prism::ShaderFilter> kitFilter() { return rt::make<prism::ShaderFilter>(rt::make<prism::GraphicsShader>()); }

// Keeps one software window and one stage for the whole suite. A test draws through drawBoth, and
// TearDown then empties both stages.
class SoftwareStage : public testing::Test {
 protected:
  // The stage is made from the window, so the window comes first; the teardown lets go of them in
  // the opposite order.
  static void SetUpTestSuite() {
    window_ = openWindow(rt::record({{"type", "software"}}), kWidth, kHeight);
    stage_ = rt::make<prism::Stage>(window_);
  }
  static void TearDownTestSuite() {
    stage_ = nullptr;
    window_ = nullptr;
  }
  // Covers the GPU stage too, as it outlives this suite. The big comparison test also calls this
  // between its cases.
  void TearDown() override {
    for (prism::Stage* s : {&vxtest::stage(), stage_.get()}) {
      while (s->numChildren() > 0) s->removeChildAt(0);
      s->setColor(0);
    }
  }

  // The tree drawn on each stage over the backdrop: what the GPU showed, what the
  // processor did.
  struct Drawn {
    std::vector<Rgba> gpu, processor;
  };
  // Calls make() once for each stage, so the two trees share no display object. The trees stay on
  // their stages afterwards, so drawing again without a TearDown would add to the old picture.
  static Drawn drawBoth(const std::function<rt::Ref<DisplayObject>()>& make) {
    Drawn out;
    prism::Stage& gpu = vxtest::stage();
    gpu.setColor(kBackdrop);
    gpu.addChild(make());
    gpu.render();
    out.gpu = vxtest::readPixels(0, 0, kWidth, kHeight);
    stage_->setColor(kBackdrop);
    stage_->addChild(make());
    stage_->render();
    out.processor = vxtest::readPixels(*window_, 0, 0, kWidth, kHeight);
    return out;
  }
  // Pixels whose largest channel difference is over the tolerance.
  static int unlike(const Drawn& d, int tolerance) {
    // Alpha is left out. For (10, 20, 30) against (11, 18, 30) the largest difference is 2, which
    // counts at a tolerance of 1 but not at 2.
    int n = 0;
    for (size_t i = 0; i < d.gpu.size(); ++i) {
      const Rgba a = d.gpu[i], b = d.processor[i];
      const int most = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      n += most > tolerance;
    }
    return n;
  }
  // Uses the same measure as the count above, and turns the index back into a position: 487 is (7,
  // 5) at a width of 96.
  static std::string firstUnlike(const Drawn& d, int tolerance) {
    for (size_t i = 0; i < d.gpu.size(); ++i) {
      const Rgba a = d.gpu[i], b = d.processor[i];
      if (std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) <= tolerance) continue;
      std::ostringstream text;
      text << "first at (" << i % kWidth << ", " << i / kWidth << "): GPU " << a << ", processor " << b;
      return text.str();
    }
    return "none";
  }

  static rt::Ref<gale::Window> window_;
  static rt::Ref<prism::Stage> stage_;
};
rt::Ref<gale::Window> SoftwareStage::window_;
rt::Ref<prism::Stage> SoftwareStage::stage_;

TEST_F(SoftwareStage, DrawsWhatTheGpuStageDraws) {
  using Make = std::function<rt::Ref<DisplayObject>()>;
  // Returns a maker and not a sprite, because drawBoth needs a new tree at each call. The fill
  // function is captured by value, as the maker outlives this call.
  auto group = [](std::function<void(const rt::Ref<Sprite>&)> fill) {
    return [fill]() -> rt::Ref<DisplayObject> {
      auto s = rt::make<Sprite>();
      fill(s);
      return s;
    };
  };
  // The squares overlap from 20 to 35 both ways. The upper one thus blends with the lower square
  // there and with the backdrop elsewhere, and one case covers both.
  auto blended = [&](BlendMode mode) {
    return group([mode](const rt::Ref<Sprite>& s) {
      place(s, solid(30, 30, 0xFFC08040), 5, 5);
      place(s, solid(30, 30, 0xFF4080C0), 20, 20)->blendMode = mode;
    });
  };
  struct Case {
    const char* what;
    Make make;
    // Pixels allowed beyond the tolerance: along edges, where a pixel's centre falls on
    // either side on the two paths.
    int allowed = 0;
    // A channel's difference anywhere else: one unit of rounding, two where the GPU
    // rounds each pass through a layer.
    int tolerance = 1;
  };
  const Case cases[] = {
      {"a bitmap", [] { return place(nullptr, pattern(20, 16), 5, 7); }},
      {"a bitmap at a fraction of a pixel", [] { return place(nullptr, pattern(20, 16), 5.25, 7.75); }},
      {"a scaled and rotated bitmap",
       [] {
         // Slanted edges cross many pixel centres, so 96 * 80 / 100 = 76 pixels may differ by more
         // than the tolerance.
         auto b = place(nullptr, pattern(20, 16), 40, 5);
         b->scaleX = 1.7;
         b->scaleY = 2.2;
         b->rotation = 30;
         return b;
       },
       kWidth * kHeight / 100},
      {"a smoothed, scaled bitmap",
       [] {
         auto b = place(nullptr, pattern(12, 12), 10, 10);
         b->smoothing = true;
         b->scaleX = b->scaleY = 3.5;
         return b;
       },
       kWidth * kHeight / 100},
      {"a shape: a rectangle and a path",
       group([](const rt::Ref<Sprite>& s) {
         auto& g = *s->graphics();
         g.beginFill(0xFF0000, 0.8);
         g.drawRect(4, 4, 30, 20);
         g.beginFill(0x00FF00);
         // The path ends at its third corner without a line back to the start, so both stages have
         // to close it in the same way.
         g.moveTo(50, 5);
         g.lineTo(90, 30);
         g.lineTo(40, 60);
         g.endFill();
       }),
       20},
      {"an outlined gradient",
       group([](const rt::Ref<Sprite>& s) {
         auto& g = *s->graphics();
         auto box = rt::make<prism::Matrix>();
         box->createGradientBox(50, 40, 0.3, 0, 0);
         g.lineStyle(3, 0xFFFF00);
         g.beginGradientFill("linear", {0x0000FF, 0xFF0000}, {1, 0.6}, {0, 255}, box);
         g.drawRoundRect(10, 10, 50, 40, 12);
       })},
      {"a text field",
       [] {
         auto f = rt::make<prism::TextField>();
         f->defaultTextFormat = rt::make<prism::TextFormat>("_sans", 22, 0xFFEE00);
         f->text = "Ag 42";
         f->x = 6;
         f->y = 10;
         return f;
       }},
      {"a colour transform and alpha",
       [] {
         auto b = place(nullptr, pattern(30, 30), 10, 10);
         // Adding 40 to green passes 255 in the lower rows (246 + 40 = 286), so the limiting at
         // full value is compared as well.
         b->setColorTransform(prism::ColorTransform(0.5, 1, 1.2, 1, 0, 40, -20, 0));
         b->alpha = 0.6;
         return b;
       }},
      {"a faded group: its overlap fades once",
       group([](const rt::Ref<Sprite>& s) {
         place(s, solid(30, 30, 0xFFFF0000), 5, 5);
         place(s, solid(30, 30, 0xFF00FF00), 20, 20);
         // The fade applies to the finished group: in the overlap only the green square shows
         // through, and red there is half the backdrop's 51. Fading each square alone would let
         // some of the lower one's red in.
         s->alpha = 0.5;
       })},
      {"a tinted group of one picture",
       group([](const rt::Ref<Sprite>& s) {
         place(s, pattern(30, 30), 5, 5);
         s->setColorTransform(prism::ColorTransform(1, 0.5, 0.5, 0.7));
       })},
      {"a filter",
       group([](const rt::Ref<Sprite>& s) {
         place(s, pattern(30, 30), 5, 5);
         place(s, solid(20, 20, 0x80FFFFFF), 25, 25);
         // Two filters in a row make the picture pass through layers more than once, hence the
         // tolerance of 2 for this case.
         s->filters = rt::Value(rt::newArray<rt::Value>({rt::Value(kitFilter()), rt::Value(kitFilter())}));
         s->alpha = 0.8;
       }),
       0, 2},
      {"a scroll rectangle",
       group([](const rt::Ref<Sprite>& s) {
         place(s, pattern(40, 40), 0, 0);
         s->x = 10;
         s->y = 12;
         // The rectangle's corner (5, 6) lands on the sprite's position (10, 12), so 25 by 20
         // pixels show from there on.
         s->set_scrollRect(rt::make<prism::Rectangle>(5, 6, 25, 20));
       })},
      {"a scroll rectangle, turned and faded",
       group([](const rt::Ref<Sprite>& s) {
         place(s, pattern(40, 40), 0, 0);
         s->x = 40;
         s->y = 4;
         s->rotation = 25;
         s->alpha = 0.7;
         s->set_scrollRect(rt::make<prism::Rectangle>(5, 6, 25, 20));
       }),
       kWidth * kHeight / 100},
      {"quads of a shader fill",
       group([](const rt::Ref<Sprite>& s) {
         auto shader = rt::make<prism::GraphicsShader>();
         shader->bitmap->input = pattern(20, 20);
         auto& g = *s->graphics();
         g.beginShaderFill(shader);
         // The indices use the second rectangle twice, giving three quads from two rectangles.
         // Their matrices move, double and turn: 0.8 and 0.6 make a pure rotation, as their
         // squares add up to 1.
         g.drawQuads(rt::newArray<double>({0, 0, 10, 10, 10, 5, 10, 15}), rt::newArray<int32_t>({0, 1, 1}),
                     rt::newArray<double>({1, 0, 0, 1, 4, 4, 2, 0, 0, 2, 30, 4, 0.8, 0.6, -0.6, 0.8, 60, 30}));
         s->alpha = 0.9;
       }),
       kWidth * kHeight / 100},
      {"smoothed quads of neighbouring rectangles, each kept to its own", group([](const rt::Ref<Sprite>& s) {
         auto shader = rt::make<prism::GraphicsShader>();
         shader->bitmap->input = pattern(20, 20);
         // Smooth sampling near a rectangle's edge would mix in texels of the next one. Each quad
         // has to stop at its own rectangle on both stages, also when the third matrix turns it
         // upside down.
         shader->bitmap->filter = "linear";
         auto& g = *s->graphics();
         g.beginShaderFill(shader);
         g.drawQuads(rt::newArray<double>({0, 0, 10, 10, 10, 0, 10, 10, 0, 10, 10, 10}), nullptr,
                     rt::newArray<double>({2.3, 0, 0, 2.3, 3.4, 4.6, 1.9, 0.8, -0.8, 1.9, 52.3, 2.7,  //
                                           -2.1, 0, 0, 2.1, 40.6, 50.2}));
       }),
       kWidth * kHeight / 100},
      {"triangles of a bitmap fill",
       group([](const rt::Ref<Sprite>& s) {
         auto& g = *s->graphics();
         g.beginBitmapFill(pattern(16, 16));
         // Two triangles share the side between corners 1 and 2, where a gap or a double draw
         // would show.
         g.drawTriangles(rt::newArray<double>({5, 5, 60, 10, 20, 70, 70, 40}), rt::newArray<int32_t>({0, 1, 2, 1, 3, 2}),
                         rt::newArray<double>({0, 0, 1, 0, 0, 1, 1, 1}));
       }),
       kWidth * kHeight / 50},
      {"adding", blended(BlendMode::ADD)},
      {"multiplying", blended(BlendMode::MULTIPLY)},
      {"screening", blended(BlendMode::SCREEN)},
      {"subtracting", blended(BlendMode::SUBTRACT)},
      {"lightening", blended(BlendMode::LIGHTEN)},
      {"darkening", blended(BlendMode::DARKEN)},
  };
  for (const Case& c : cases) {
    const Drawn d = drawBoth(c.make);
    EXPECT_LE(unlike(d, c.tolerance), c.allowed) << c.what << ": " << firstUnlike(d, c.tolerance);
    // Clears both stages before the next case, since drawBoth leaves its trees in place.
    TearDown();
  }
}

TEST_F(SoftwareStage, DrawsTheBlendModesTheGpuDrawsAsNormal) {
  // The GPU lays an overlay as a plain draw; the processor overlays, as bitmaps do.
  auto make = [] {
    auto s = rt::make<Sprite>();
    place(s, solid(30, 30, 0xFF4080C0), 5, 5)->blendMode = BlendMode::OVERLAY;
    return s;
  };
  const Drawn d = drawBoth(make);
  // Red and green use the first formula below: 2 * 51 * 64 / 255 = 25.6 and 2 * 102 * 128 / 255 =
  // 102.4. The backdrop's blue is above half, so it takes the second: 255 - 2 * 102 * 63 / 255 =
  // 204.6.
  const size_t inside = size_t(15) * kWidth + 15;
  EXPECT_EQ(d.gpu[inside], vxtest::rgb(0x4080C0));
  // Over 0x336699: 2ab below a half, 1 - 2(1 - a)(1 - b) above.
  vxtest::expectNear(d.processor[inside], {26, 102, 205, 255}, 1, "overlaid");
}

TEST_F(SoftwareStage, AShaderWithoutAProcessorFormIsDrawnWithoutItAndSaidOnce) {
  // The note is remembered between draws, so an earlier test could otherwise have used it up.
  prism::cpu::Renderer::forgetShaderNoteForTesting();
  // The shader reorders the channels so that red comes out as blue. The GPU result then shows that
  // the filter ran there, while the processor's stays red.
  auto tinting = [] {
    auto s = rt::make<prism::GraphicsShader>();
    s->set_glFragmentSource("varying vec2 prism_TextureCoordv;\nuniform sampler2D bitmap;\n"
                            "void main() { gl_FragColor = texture2D(bitmap, prism_TextureCoordv).gbra; }\n");
    return s;
  };
  auto make = [&] {
    auto s = rt::make<Sprite>();
    place(s, solid(10, 10, 0xFFFF0000), 5, 5);
    s->filters = rt::Value(rt::newArray<rt::Value>({rt::Value(rt::make<prism::ShaderFilter>(tinting()))}));
    return s;
  };
  testing::internal::CaptureStderr();
  const Drawn d = drawBoth(make);
  // Renders the same tree a second time within the captured output; a note given at every draw
  // would make two lines.
  stage_->render();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(lineCount(err), 1) << err;
  const size_t inside = size_t(8) * kWidth + 8;
  EXPECT_EQ(d.gpu[inside], vxtest::rgb(0x0000FF));
  EXPECT_EQ(d.processor[inside], vxtest::rgb(0xFF0000));
}

TEST_F(SoftwareStage, MakesNoGpuContextAndFollowsItsWindowsSize) {
  EXPECT_EQ(stage_->context3D(), nullptr);
  EXPECT_EQ(stage_->stageWidth(), kWidth);
  stage_->setColor(0x204060);
  stage_->render();
  // The last pixel of the last row is filled only if the stage covers the full window in both
  // directions.
  EXPECT_EQ(vxtest::readPixels(*window_, kWidth - 1, kHeight - 1, 1, 1)[0], vxtest::rgb(0x204060));
}

}  // namespace
