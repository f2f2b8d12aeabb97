#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "platform/prism/Stage.h"
#include "platform/prism/gl/Renderer.h"
#include "runtime/Reflect.h"
#include "support/Headless.h"
#include "support/ThrownText.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/graphics/tile/VxDrawTrianglesItem.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using namespace vexel;
using graphics::VxGraphic;
using graphics::frames::VxFrame;
using graphics::tile::VxDrawBaseItem;
using graphics::tile::VxDrawItemType;
using graphics::tile::VxDrawQuadsItem;
using graphics::tile::VxDrawTrianglesItem;
using Kind = prism::Graphics::Kind;

namespace {

rt::Ref<VxGraphic> graphicOf(int32_t w, int32_t h, uint32_t argb) {
  return VxGraphic::fromBitmapData(rt::make<prism::BitmapData>(w, h, true, static_cast<int32_t>(argb)), true);
}
rt::Ref<VxFrame> frameOf(const rt::Ref<VxGraphic>& g) {
  return graphics::frames::VxImageFrame::fromGraphic(g)->get_frame();
}
rt::Ref<prism::Matrix> at(double x, double y) { return rt::make<prism::Matrix>(1, 0, 0, 1, x, y); }
rt::Ref<rt::Array<double>> floats(std::initializer_list<double> v) { return rt::newArray<double>(v); }
rt::Ref<rt::Array<int32_t>> ints(std::initializer_list<int32_t> v) { return rt::newArray<int32_t>(v); }

// The items of a camera's stack in render order.
std::vector<rt::Ref<VxDrawBaseItem>> stackOf(const rt::Ref<VxCamera>& c) {
  std::vector<rt::Ref<VxDrawBaseItem>> out;
  for (auto item = c->_headOfDrawStack; item; item = item->next) out.push_back(item);
  return out;
}
int32_t quadsIn(const rt::Ref<VxDrawBaseItem>& item) {
  return rt::dynamicCast<VxDrawQuadsItem>(item)->rects->length() / 4;
}
int count(const rt::Ref<VxCamera>& c, Kind kind) {
  int n = 0;
  for (const auto& cmd : c->canvas->graphics()->commands()) n += cmd.kind == kind;
  return n;
}

// An item whose own render runs something else first, as one a script made may.
struct RelinkingItem : VxDrawBaseItem {
  std::function<void()> onRender;
  void render(rt::Ref<VxCamera> camera) override {
    onRender();
    VxDrawBaseItem::render(std::move(camera));
  }
};

class DrawStack : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    // Fresh items: ones other tests gave back would keep their arrays.
    VxCamera::_storageTilesHead = nullptr;
    VxCamera::_storageTrianglesHead = nullptr;
    camera = rt::make<VxCamera>(0.0, 0.0, 1280, 720, 1.0);
    a = graphicOf(4, 4, 0xFFFF0000);
    b = graphicOf(4, 4, 0xFF00FF00);
  }
  void TearDown() override { camera->clearDrawStack(); }
  rt::Ref<VxCamera> camera;
  rt::Ref<VxGraphic> a, b;
};

TEST_F(DrawStack, OnlyTheNewestCompatibleBatchIsJoinedAndItemsComeBackInOrder) {
  auto halfAlpha = rt::make<prism::ColorTransform>(1, 1, 1, 0.5);
  // A, A, B, A: the last A lies apart from everything and still does not rejoin the first.
  auto drawFrame = [&] {
    camera->drawPixels(frameOf(a), nullptr, at(0, 0));
    camera->drawPixels(frameOf(a), nullptr, at(10, 0), halfAlpha);
    camera->drawPixels(frameOf(b), nullptr, at(20, 0));
    camera->drawPixels(frameOf(a), nullptr, at(300, 300));
  };
  drawFrame();
  auto items = stackOf(camera);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(quadsIn(items[0]), 2);
  EXPECT_EQ(quadsIn(items[1]), 1);
  EXPECT_EQ(quadsIn(items[2]), 1);
  auto first = rt::dynamicCast<VxDrawQuadsItem>(items[0]);
  EXPECT_EQ(first->alphas->items(), (std::vector<double>{1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5}));
  EXPECT_FALSE(first->colored);  // an alpha-only transform is no colour
  EXPECT_FALSE(first->colorMultipliers);
  EXPECT_EQ(first->transforms->get(10), 10);
  EXPECT_EQ(camera->_headTiles, items[2]);
  EXPECT_EQ(camera->_headTiles->nextTyped, items[1]);

  camera->canvas->graphics()->clear();
  VxDrawBaseItem::drawCalls = 0;
  camera->render();
  EXPECT_EQ(VxDrawBaseItem::drawCalls, 3);
  EXPECT_EQ(count(camera, Kind::BeginShaderFill), 3);
  EXPECT_EQ(count(camera, Kind::DrawQuads), 3);

  camera->clearDrawStack();
  EXPECT_FALSE(camera->_headOfDrawStack);
  EXPECT_FALSE(camera->_currentDrawItem);
  EXPECT_FALSE(camera->_headTiles);
  EXPECT_FALSE(camera->_headTriangles);
  EXPECT_EQ(VxCamera::_storageTilesHead, items[0]);
  drawFrame();
  EXPECT_EQ(stackOf(camera), items);  // the same items, in the order they were started
  EXPECT_EQ(quadsIn(items[0]), 2);
}

// Notes of interleaved lanes, a shader a lane, drawn row by row: only the newest item is
// joined, so every draw starts a batch of its own.
TEST_F(DrawStack, InterleavedLanesStartABatchADraw) {
  auto lane = [] { return rt::make<graphics::tile::VxGraphicsShader>(); };
  const rt::Ref<graphics::tile::VxGraphicsShader> shaders[] = {lane(), lane(), lane()};
  for (int row = 0; row < 10; ++row)
    for (int l = 0; l < 3; ++l)
      camera->drawPixels(frameOf(a), nullptr, at(l * 100, row * 6), nullptr, std::nullopt, false, shaders[l]);
  const auto items = stackOf(camera);
  ASSERT_EQ(items.size(), 30u);
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(quadsIn(items[i]), 1) << i;
    EXPECT_EQ(rt::dynamicCast<VxDrawQuadsItem>(items[i])->shader, shaders[i % 3]) << i;
  }
}

// Within one walk over the stack a batch whose shader reads as it did for an earlier batch
// records that batch's state again; each fill still holds what a capture of its own gives.
TEST_F(DrawStack, AWalksFillsHoldWhatEachBatchsOwnCaptureHolds) {
  using Shader = graphics::tile::VxGraphicsShader;
  const auto s = rt::make<Shader>(), t = rt::make<Shader>();
  const auto half = rt::make<prism::ColorTransform>(1, 1, 1, 0.5);
  const auto tinted = rt::make<prism::ColorTransform>(1, 0.5, 1, 1);
  const auto plain = rt::make<prism::ColorTransform>();
  struct Draw {
    const char* what;
    const rt::Ref<Shader>& shader;
    const rt::Ref<VxGraphic>& graphic;
    rt::Ref<prism::ColorTransform> transform;
    bool smooth;
    int sameAs;  // the earlier fill whose state it records, -1 for none, -2 either
    rt::Ref<prism::ColorTransform> second;  // a second quad joining the batch, or none
    bool mesh = false;  // drawn as triangles, which set the bitmap to repeat
  };
  std::vector<Draw> draws = {
      {"s", s, a, nullptr, false, -1, nullptr},
      {"t", t, a, nullptr, false, -1, nullptr},
      {"s again", s, a, nullptr, false, 0, nullptr},
      {"t at half alpha", t, a, half, false, -1, nullptr},
      {"s on another bitmap", s, b, nullptr, false, -1, nullptr},
      {"t as before the half alpha", t, a, nullptr, false, 1, nullptr},
      {"t smoothed", t, a, nullptr, true, -1, nullptr},
      {"s as at first, past others", s, a, nullptr, false, 0, nullptr},
      {"t tinted", t, a, tinted, false, -1, nullptr},
      {"s as at first, after another shader's tint", s, a, nullptr, false, 0, nullptr},
      {"s tinted", s, a, tinted, false, -1, nullptr},
      // Its shader still holds the tint's colour values, which a capture reads.
      {"s plain after its own tint", s, a, nullptr, false, -1, nullptr},
      // Alphas that differ within a batch are no single value to compare with.
      // (s between them keeps t's draws in batches of their own.)
      {"t with a half-alpha second quad", t, a, nullptr, false, -1, half},
      {"s between", s, a, nullptr, false, 11, nullptr},
      {"t plain after the mixed alphas", t, a, nullptr, false, -1, nullptr},
      {"s between", s, a, nullptr, false, 11, nullptr},
      {"t with the mixed alphas again", t, a, nullptr, false, 12, half},
      {"s between", s, a, nullptr, false, 11, nullptr},
      {"t with the mixed alphas the other way", t, a, half, false, -1, plain},
      {"s between", s, a, nullptr, false, 11, nullptr},
      {"t at half alpha after them", t, a, half, false, -1, nullptr},
      {"s between", s, a, nullptr, false, 11, nullptr},
      {"t plain again", t, a, nullptr, false, 14, nullptr},
  };
  // Many states of t, each at an alpha of its own, past what a walk can keep at once: a
  // find over them ends at the oldest still kept.
  std::vector<rt::Ref<prism::ColorTransform>> alphas;
  for (int k = 1; k <= 40; ++k) {
    alphas.push_back(rt::make<prism::ColorTransform>(1, 1, 1, k / 64.0));
    draws.push_back({"s between", s, a, nullptr, false, -2, nullptr});
    draws.push_back({"t at an alpha of its own", t, a, alphas.back(), false, -1, nullptr});
  }
  const int newest = static_cast<int>(draws.size()) - 1;
  draws.push_back({"s between", s, a, nullptr, false, -2, nullptr});
  draws.push_back({"t plain, kept before many others", t, a, nullptr, false, -2, nullptr});
  draws.push_back({"s between", s, a, nullptr, false, -2, nullptr});
  draws.push_back({"t at the newest alpha again", t, a, alphas.back(), false, newest, nullptr});
  draws.push_back({"s between", s, a, nullptr, false, -2, nullptr});
  draws.push_back({"t at the first of those alphas", t, a, alphas.front(), false, -2, nullptr});
  // Quads leave the wrap a mesh set: s as at first differs from it in that alone.
  draws.push_back({"s as a mesh at half alpha", s, a, half, false, -1, nullptr, true});
  draws.push_back({"s as at first, but repeating", s, a, nullptr, false, -1, nullptr});
  draws.push_back({"t as a mesh, the newest t before it at the first alpha", t, a, nullptr, false, -1, nullptr, true});
  for (size_t i = 0; i < std::size(draws); ++i) {
    if (draws[i].mesh) {
      const double x = double(i * 10);
      camera->drawTriangles(draws[i].graphic, floats({x, 0, x + 4, 0, x, 4}), ints({0, 1, 2}),
                            floats({0, 0, 1, 0, 0, 1}), nullptr, nullptr, std::nullopt, false, draws[i].smooth,
                            draws[i].transform, draws[i].shader);
      continue;
    }
    camera->drawPixels(frameOf(draws[i].graphic), nullptr, at(double(i * 10), 0), draws[i].transform, std::nullopt,
                       draws[i].smooth, draws[i].shader);
    if (draws[i].second)
      camera->drawPixels(frameOf(draws[i].graphic), nullptr, at(double(i * 10), 5), draws[i].second, std::nullopt,
                         draws[i].smooth, draws[i].shader);
  }
  const auto items = stackOf(camera);
  ASSERT_EQ(items.size(), std::size(draws));
  auto fillsOf = [&] {
    std::vector<prism::FrameShared<const prism::ShaderFillState>> out;
    for (const auto& c : camera->canvas->graphics()->commandsAsGiven())
      if (c.kind == Kind::BeginShaderFill) out.push_back(c.shader);
    camera->canvas->graphics()->clear();
    return out;
  };
  // Both renders start from shaders as made: what a batch leaves in its shader is read by
  // the next capture of it.
  auto fresh = [] (const rt::Ref<Shader>& shader) {
    shader->bitmap->input = nullptr;
    shader->bitmap->wrap = "clamp";
    shader->alpha->value = nullptr;
    shader->colorMultiplier->value = nullptr;
    shader->colorOffset->value = nullptr;
    shader->hasTransform->value = nullptr;
    shader->hasColorTransform->value = nullptr;
  };
  fresh(s), fresh(t);
  camera->canvas->graphics()->clear();
  camera->render();
  const auto walked = fillsOf();
  // A second walk keeps nothing of the first's.
  fresh(s), fresh(t);
  camera->render();
  const auto walkedAgain = fillsOf();
  // Rendered one by one outside a walk, each batch captures its shader afresh.
  fresh(s), fresh(t);
  for (const auto& item : items) item->render(camera);
  const auto own = fillsOf();
  ASSERT_EQ(walked.size(), std::size(draws));
  ASSERT_EQ(walkedAgain.size(), std::size(draws));
  ASSERT_EQ(own.size(), std::size(draws));
  for (const auto* fills : {&walked, &walkedAgain}) {
    for (size_t i = 0; i < std::size(draws); ++i) {
      const Draw& d = draws[i];
      const auto &w = *(*fills)[i], &o = *own[i];
      EXPECT_EQ(w.shader, o.shader) << d.what;
      ASSERT_EQ(w.inputs.size(), o.inputs.size()) << d.what;
      for (size_t k = 0; k < w.inputs.size(); ++k) {
        EXPECT_EQ(w.inputs[k].bitmap, o.inputs[k].bitmap) << d.what;
        EXPECT_EQ(w.inputs[k].linear, o.inputs[k].linear) << d.what;
        EXPECT_EQ(w.inputs[k].repeat, o.inputs[k].repeat) << d.what;
      }
      ASSERT_EQ(w.parameters.size(), o.parameters.size()) << d.what;
      for (size_t k = 0; k < w.parameters.size(); ++k) {
        EXPECT_TRUE(w.parameters[k].name.isSameString(o.parameters[k].name)) << d.what;
        EXPECT_EQ(w.parameters[k].values, o.parameters[k].values) << d.what << " " << o.parameters[k].name.text();
      }
      if (d.sameAs >= 0) {
        EXPECT_EQ((*fills)[i], (*fills)[size_t(d.sameAs)]) << d.what;
      } else if (d.sameAs == -1) {
        for (size_t k = 0; k < i; ++k) EXPECT_NE((*fills)[i], (*fills)[k]) << d.what;
      }
    }
  }
}

TEST_F(DrawStack, DrawsThatDifferInAnyBatchSettingSplit) {
  auto shader = rt::make<graphics::tile::VxGraphicsShader>();
  auto red = rt::make<prism::ColorTransform>(2, 1, 1, 1);
  auto offset = rt::make<prism::ColorTransform>(1, 1, 1, 1, 0, 0, 0, 10);
  auto plain = rt::make<prism::ColorTransform>(1, 1, 1, 0.25);
  struct Case {
    const char* what;
    std::function<void()> second;
    size_t items;
  };
  for (const Case& k : std::vector<Case>{
           {"same", [&] { camera->drawPixels(frameOf(a), nullptr, at(1, 1), plain); }, 1},
           {"graphic", [&] { camera->drawPixels(frameOf(b), nullptr, at(1, 1)); }, 2},
           // A, A, B: the second A joins the first, B starts its own.
           {"graphic after a join",
            [&] {
              camera->drawPixels(frameOf(a), nullptr, at(4, 0));
              camera->drawPixels(frameOf(b), nullptr, at(8, 0));
            },
            2},
           // A, B, B: the second B joins the newest item.
           {"graphic twice",
            [&] {
              camera->drawPixels(frameOf(b), nullptr, at(4, 0));
              camera->drawPixels(frameOf(b), nullptr, at(8, 0));
            },
            2},
           {"smoothing", [&] { camera->drawPixels(frameOf(a), nullptr, at(1, 1), nullptr, std::nullopt, true); }, 2},
           {"shader",
            [&] { camera->drawPixels(frameOf(a), nullptr, at(1, 1), nullptr, std::nullopt, false, shader); }, 2},
           {"blend", [&] { camera->drawPixels(frameOf(a), nullptr, at(1, 1), nullptr, prism::BlendMode::ADD); }, 2},
           {"colour", [&] { camera->drawPixels(frameOf(a), nullptr, at(1, 1), red); }, 2},
           {"offsets", [&] { camera->drawPixels(frameOf(a), nullptr, at(1, 1), offset); }, 2},
           {"copy", [&] { camera->copyPixels(frameOf(a), nullptr, nullptr, rt::make<prism::Point>(5, 6)); }, 1},
           {"triangles between",
            [&] {
              camera->drawTriangles(a, floats({0, 0, 10, 0, 0, 10}), ints({0, 1, 2}), floats({0, 0, 1, 0, 0, 1}));
              camera->drawPixels(frameOf(a), nullptr, at(1, 1));
            },
            3},
           // A, B, A: the last A lies apart from everything and still does not rejoin the first.
           {"graphic between",
            [&] {
              camera->drawPixels(frameOf(b), nullptr, at(500, 500));
              camera->drawPixels(frameOf(a), nullptr, at(8, 0));
            },
            3},
           {"shader between",
            [&] {
              camera->drawPixels(frameOf(a), nullptr, at(500, 500), nullptr, std::nullopt, false, shader);
              camera->drawPixels(frameOf(a), nullptr, at(8, 0));
            },
            3},
           {"batch filled from outside between",
            [&] {
              camera->startQuadBatch(b, false)->addQuad(frameOf(b), at(500, 500));
              camera->drawPixels(frameOf(a), nullptr, at(8, 0));
            },
            3},
       }) {
    camera->clearDrawStack();
    camera->drawPixels(frameOf(a), nullptr, at(0, 0));
    k.second();
    EXPECT_EQ(stackOf(camera).size(), k.items) << k.what;
  }
  // copyPixels places the frame at the point plus its offset.
  camera->clearDrawStack();
  auto frame = frameOf(a);
  frame->offset.set(2, 3);
  camera->copyPixels(frame, nullptr, nullptr, rt::make<prism::Point>(5, 6));
  EXPECT_EQ(camera->_headTiles->type, VxDrawItemType::TILES);
  auto item = rt::dynamicCast<VxDrawQuadsItem>(camera->_headTiles);
  EXPECT_EQ(item->transforms->get(4), 7);
  EXPECT_EQ(item->transforms->get(5), 9);
  frame->offset.set(0, 0);
}

TEST_F(DrawStack, ColouredQuadsCarryMultipliersAndOffsetsPerVertex) {
  auto transform = rt::make<prism::ColorTransform>(2, 0.5, 1, 0.5, 10, 20, 30, 40);
  camera->drawPixels(frameOf(a), nullptr, at(0, 0), transform);
  camera->drawPixels(frameOf(a), nullptr, at(0, 0), rt::make<prism::ColorTransform>(1, 1, 0.5, 1, 0, 0, 0, 1));
  ASSERT_EQ(stackOf(camera).size(), 1u);  // colours and offsets both on: one batch
  auto item = rt::dynamicCast<VxDrawQuadsItem>(camera->_headTiles);
  item->addQuad(frameOf(a), at(0, 0), nullptr);
  ASSERT_EQ(item->colorMultipliers->length(), 48);
  EXPECT_EQ(item->alphas->get(0), 0.5);
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(item->colorMultipliers->get(v * 4), 2);
    EXPECT_EQ(item->colorMultipliers->get(v * 4 + 1), 0.5);
    EXPECT_EQ(item->colorMultipliers->get(v * 4 + 3), 1);  // alpha travels in alphas only
    EXPECT_EQ(item->colorOffsets->get(v * 4 + 3), 40);
  }
  // Without a transform: multipliers 1 and offsets 0.
  EXPECT_EQ(item->colorMultipliers->get(32), 1);
  EXPECT_EQ(item->colorOffsets->get(32), 0);

  camera->render();
  auto s = a->shader;
  EXPECT_EQ(s->bitmap->input, a->bitmap);
  EXPECT_EQ(s->bitmap->filter, rt::String("nearest"));
  EXPECT_EQ(s->colorMultiplier->value, item->colorMultipliers);
  EXPECT_TRUE(s->hasColorTransform->value->get(0));
  EXPECT_TRUE(s->hasTransform->value->get(0));

  // A recycled item keeps its flags and storage but no values until it is set up again.
  camera->clearDrawStack();
  EXPECT_TRUE(item->colored);
  EXPECT_TRUE(item->colorMultipliers && item->colorMultipliers->empty());
  EXPECT_TRUE(item->rects->empty());
  EXPECT_FALSE(item->graphics);
  camera->antialiasing = true;
  camera->drawPixels(frameOf(a), nullptr, at(0, 0));
  EXPECT_EQ(camera->_headTiles, item);
  EXPECT_FALSE(item->colored);
  camera->render();
  EXPECT_EQ(s->bitmap->filter, rt::String("linear"));
  EXPECT_FALSE(s->hasColorTransform->value->get(0));
}

// A free item a script changes by name between frames is reset when a draw takes it: the
// batch then holds that draw alone, however the free item was changed.
TEST_F(DrawStack, AFreeItemChangedByNameHoldsOnlyTheDrawThatTakesIt) {
  auto set = [](const rt::Ref<VxDrawQuadsItem>& item, const char* name, const rt::Value& v) {
    rt::Reflect::setField(rt::Value(item), name, v);
  };
  // Holders from before the release, who may change the lists while the item is free.
  rt::Ref<rt::Array<double>> alphasReadBefore;
  rt::Ref<graphics::tile::VxGraphicsShader> shaderDrawnWith;
  using Step = std::function<void(const rt::Ref<VxDrawQuadsItem>&)>;
  const struct {
    const char* what;
    Step change;
    Step before = nullptr;  // before the release
  } changes[] = {
      {"nothing", [](const auto&) {}},
      {"its alphas read before the release and pushed to", [&](const auto&) { alphasReadBefore->push(0.5); },
       [&](const auto& item) { alphasReadBefore = item->alphas; }},
      {"its shader's alphas read and pushed to", [&](const auto&) { shaderDrawnWith->alpha->value->push(0.5); },
       [&](const auto& item) { shaderDrawnWith = item->graphics->shader; }},
      {"its next item written", [&](const auto& item) { set(item, "next", rt::Value(rt::make<VxDrawQuadsItem>())); }},
      {"a quad added", [&](const auto& item) { item->addQuad(frameOf(b), at(50, 50)); }},
      {"its rectangles read and pushed to", [](const auto& item) { item->rects->push(7); }},
      {"its matrices read and pushed to", [](const auto& item) { item->transforms->push(7); }},
      {"its alphas written", [&](const auto& item) { set(item, "alphas", rt::Value(floats({0.25, 0.25}))); }},
      {"its colour offsets written",
       [&](const auto& item) { set(item, "colorOffsets", rt::Value(floats({1, 2, 3, 4}))); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    camera->clearDrawStack();
    VxCamera::_storageTilesHead = nullptr;
    camera->drawPixels(frameOf(a), nullptr, at(0, 0));
    camera->render();
    const auto item = camera->_headTiles;
    if (c.before) c.before(item);
    camera->clearDrawStack();
    ASSERT_EQ(VxCamera::_storageTilesHead, item);
    c.change(item);
    camera->canvas->graphics()->clear();
    camera->drawPixels(frameOf(a), nullptr, at(20, 30));
    ASSERT_EQ(camera->_headTiles, item);
    EXPECT_EQ(stackOf(camera).size(), 1u);
    camera->render();
    ASSERT_EQ(count(camera, Kind::DrawQuads), 1);
    const auto& quads = camera->canvas->graphics()->commands().back();
    EXPECT_EQ(quads.data1, (std::vector<float>{0, 0, 4, 4}));
    EXPECT_EQ(quads.data2, (std::vector<float>{1, 0, 0, 1, 20, 30}));
    EXPECT_EQ(item->alphas->items(), (std::vector<double>{1, 1, 1, 1}));
    EXPECT_TRUE(!item->colorOffsets || item->colorOffsets->empty());
  }
}

// Appends are kept as runs of equal groups and written out when read: every read sees
// the list as if each corner had been appended on its own, in order.
TEST(CornerValues, ReadsSeeEveryCornerInOrder) {
  graphics::tile::VxCornerValues<2> values(rt::newArray<double>());
  values.append({1, 2}, 2);
  values.append({1, 2}, 1);
  EXPECT_EQ(values->items(), (std::vector<double>{1, 2, 1, 2, 1, 2}));
  // Appends after a read follow what was read; groups equal in value but not in bits
  // (negative zero) stay apart.
  values.append({0.0, -0.0}, 1);
  values.append({0.0, 0.0}, 1);
  ASSERT_EQ(values->length(), 10);
  EXPECT_TRUE(std::signbit(values->get(7)));
  EXPECT_FALSE(std::signbit(values->get(9)));
  values.clear();
  EXPECT_TRUE(values->empty());
  values.append({3, 4}, 2);  // nothing of what was cleared counts on
  EXPECT_EQ(values->items(), (std::vector<double>{3, 4, 3, 4}));
  graphics::tile::VxCornerValues<1> none;
  EXPECT_FALSE(none);
  EXPECT_EQ(vxtest::thrownText([&] { none.append({1}, 1); }), "Null Object Reference");
}

// A clear takes effect before whatever use comes next, and never reaches values a record
// or a parameter was given before it.
TEST(CornerValues, WhateverUseFollowsAClearSeesNothingOfWhatWasCleared) {
  using Values = graphics::tile::VxCornerValues<2>;
  auto items = [](const prism::SharedRuns<2>& shared) {
    std::vector<double> out;
    if (shared.runs)
      for (const auto& r : *shared.runs)
        for (size_t i = 0; i < r.count; ++i) out.insert(out.end(), r.group, r.group + 2);
    return out;
  };
  const struct {
    const char* what;
    std::function<std::vector<double>(Values&)> use;  // what that use sees
    std::vector<double> seen = {};
  } uses[] = {
      {"a read", [](Values& v) { return v->items(); }},
      {"an append, then a read",
       [](Values& v) {
         v.append({5, 6}, 1);
         return v->items();
       },
       {5, 6}},
      {"a share", [&](Values& v) { return items(v.shareHeldRuns()); }},
      {"a hand-over to a parameter, then its read",
       [](Values& v) {
         auto parameter = rt::make<prism::ShaderParameterFloat>();
         v.handTo(parameter->value);
         return parameter->value->items();
       }},
      {"a copy's read", [](Values& v) { return Values(v)->items(); }},
      {"another clear, then a read",
       [](Values& v) {
         v.clear();
         return v->items();
       }},
  };
  for (const auto& u : uses) {
    for (bool sharedFirst : {false, true}) {
      SCOPED_TRACE(testing::Message() << u.what << (sharedFirst ? ", after a share" : ""));
      Values values;
      values.makeList();
      values.append({1, 2}, 3);
      prism::SharedRuns<2> recorded;
      if (sharedFirst) recorded = values.shareHeldRuns();
      values.clear();
      EXPECT_TRUE(values.cleared());
      EXPECT_EQ(u.use(values), u.seen);
      if (sharedFirst) {
        EXPECT_EQ(items(recorded), (std::vector<double>{1, 2, 1, 2, 1, 2}));
      }
    }
  }
}

// Handed to a shader parameter without being written out, runs must give the capture
// the floats the written-out list gives: with every group size the capture asks for,
// groups that only match as floats (a difference past float precision) counting as the
// same, signed zeros and NaN kept apart by their bits, and a list that held values first.
TEST(CornerValues, HandedOverTheyConvertAsTheWrittenListDoes) {
  using Values = graphics::tile::VxCornerValues<2>;
  const double nan = std::nan("");
  struct Case {
    const char* what;
    std::vector<double> before;                     // a list given by name first
    std::vector<std::pair<std::vector<double>, size_t>> runs;  // a group and its corners
  };
  const Case cases[] = {
      {"one run", {}, {{{0.5, 1}, 4}}},
      {"equal as floats", {}, {{{0.5, 1}, 2}, {{0.5 + 1e-12, 1}, 3}}},
      {"different", {}, {{{0.5, 1}, 2}, {{0.25, 1}, 1}, {{0.5, 1}, 1}}},
      {"signed zero", {}, {{{0.0, 1}, 1}, {{-0.0, 1}, 1}}},
      {"not a number", {}, {{{nan, 1}, 2}, {{nan, 1}, 2}}},
      {"after a given list", {0.5, 1, 0.5, 1}, {{{0.5, 1}, 2}}},
      {"after a different list", {0.5, 1, 7, 1}, {{{0.5, 1}, 2}}},
      {"given list alone", {0.5, 1, 0.5, 1}, {}},
      {"one corner", {}, {{{3, 4}, 1}}},
      {"quads' corners", {}, {{{0.5, 1}, 4}, {{0.25, 1}, 4}, {{nan, 1}, 4}, {{0.5, 1}, 3}}},
      {"nothing", {}, {}},
  };
  auto fill = [](Values& v, const Case& c) {
    if (c.before.empty()) v.makeList();
    else v = rt::make<rt::Array<double>>(c.before);
    for (const auto& [group, corners] : c.runs) v.append({group[0], group[1]}, corners);
  };
  auto bits = [](const std::vector<float>& f) {
    std::vector<uint32_t> out(f.size());
    if (!f.empty()) std::memcpy(out.data(), f.data(), f.size() * sizeof(float));  // no null copies
    return out;
  };
  for (const Case& c : cases) {
    for (size_t sameGroups : {0, 1, 2, 4}) {
      SCOPED_TRACE(testing::Message() << c.what << ", groups of " << sameGroups);
      Values held, read;
      fill(held, c);
      fill(read, c);
      auto deferred = rt::make<prism::ShaderParameterFloat>();
      held.handTo(deferred->value);
      EXPECT_TRUE(deferred->value.deferred() || !c.before.empty());
      auto written = rt::make<prism::ShaderParameterFloat>();
      written->value = read.get();
      std::vector<float> asHeld, asWritten;
      deferred->valuesAsFloats(asHeld, sameGroups);
      written->valuesAsFloats(asWritten, sameGroups);
      EXPECT_EQ(bits(asHeld), bits(asWritten));
      // The capture wrote nothing out; a read of the parameter does, and sees every corner.
      EXPECT_EQ(held.everRead(), !c.before.empty());
      EXPECT_EQ(bits(std::vector<float>(deferred->value->items().begin(), deferred->value->items().end())),
                bits(std::vector<float>(read->items().begin(), read->items().end())));
      EXPECT_TRUE(held.everRead());
    }
  }
}

// A batch's lists no one read reach its shader held back; reading the parameter by name
// after drawing gives every corner, and from then on the batch's lists count as read.
TEST_F(DrawStack, AShaderParameterReadByNameSeesTheBatchsValues) {
  camera->drawPixels(frameOf(a), nullptr, at(0, 0), rt::make<prism::ColorTransform>(0.5, 1, 1, 0.25, 0, 0, 0, 9));
  camera->drawPixels(frameOf(a), nullptr, at(8, 0), rt::make<prism::ColorTransform>(1, 1, 0.5, 0.75, 0, 0, 0, 1));
  ASSERT_EQ(stackOf(camera).size(), 1u);
  auto item = rt::dynamicCast<VxDrawQuadsItem>(camera->_headTiles);
  camera->render();
  EXPECT_FALSE(item->alphas.everRead());
  EXPECT_FALSE(item->colorOffsets.everRead());
  auto shader = a->shader;
  auto byName = [](const rt::Ref<prism::ShaderParameterFloat>& p) {
    return rt::Reflect::field(rt::Value(p), "value").as<rt::Array<double>>();
  };
  const auto alphas = byName(shader->alpha);
  EXPECT_EQ(alphas->items(), (std::vector<double>{0.25, 0.25, 0.25, 0.25, 0.75, 0.75, 0.75, 0.75}));
  EXPECT_TRUE(item->alphas.everRead());
  EXPECT_EQ(alphas, item->alphas);
  EXPECT_FALSE(item->colorOffsets.everRead());
  const auto multipliers = shader->colorMultiplier->value.get();  // from C++ alike
  ASSERT_EQ(multipliers->length(), 32);
  EXPECT_EQ(multipliers->get(0), 0.5);
  EXPECT_EQ(multipliers->get(16), 1);
  EXPECT_EQ(byName(shader->colorOffset)->get(3), 9);
  EXPECT_EQ(byName(shader->colorOffset)->get(19), 1);
  EXPECT_TRUE(item->colorOffsets.everRead());
}

TEST_F(DrawStack, CornerValuesByNameAreThePerVertexLists) {
  camera->drawPixels(frameOf(a), nullptr, at(0, 0), rt::make<prism::ColorTransform>(1, 1, 1, 0.25));
  auto item = rt::dynamicCast<VxDrawQuadsItem>(camera->_headTiles);
  auto read = [&] { return rt::Reflect::field(rt::Value(item), "alphas").as<rt::Array<double>>()->items(); };
  EXPECT_EQ(read(), (std::vector<double>{0.25, 0.25, 0.25, 0.25}));
  // A list written by name replaces the values; later quads append to it.
  rt::Reflect::setField(rt::Value(item), "alphas", rt::Value(floats({9})));
  camera->drawPixels(frameOf(a), nullptr, at(0, 0));
  EXPECT_EQ(read(), (std::vector<double>{9, 1, 1, 1, 1}));
  EXPECT_EQ(item->alphas, rt::Reflect::field(rt::Value(item), "alphas").as<rt::Array<double>>());
}


// What a script reads of draw items: settings kept through reset, kind and lists let go by
// dispose, the counts by their accessors, the triangle batch's stand-ins as plain statics.
TEST_F(DrawStack, ItemsByNameKeepTheirSettingsThroughResetAndAnswerTheirCountsAndStandIns) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.graphics.tile.VxDrawQuadsItem");
  ASSERT_TRUE(cls);
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "VERTICES_PER_QUAD").value_or(rt::Value()), rt::Value(4));
  rt::Value item = rt::Type::createInstance(cls, {});
  auto field = [&](const char* name) { return rt::Reflect::field(item, name).toText().text(); };
  rt::Reflect::setField(item, "colored", rt::Value(true));
  rt::Reflect::callNamed(item, "reset", {});
  EXPECT_EQ(field("colored"), "true");
  EXPECT_EQ(field("type"), "TILES");
  rt::Reflect::callNamed(item, "dispose", {});
  EXPECT_EQ(field("type"), "null");
  EXPECT_EQ(field("rects"), "null");
  EXPECT_EQ(field("colored"), "true");
  // The counts' accessors answer by name as well as the properties.
  rt::Value triangles = rt::Type::createInstance(rt::Type::resolveClass("vexel.graphics.tile.VxDrawTrianglesItem"), {});
  EXPECT_EQ(rt::Reflect::callNamed(triangles, "get_numVertices", {}), rt::Value(0));
  EXPECT_EQ(rt::Reflect::callNamed(item, "get_numTriangles", {}), rt::Value(0));
  const rt::ClassInfo* tri = rt::Type::resolveClass("vexel.graphics.tile.VxDrawTrianglesItem");
  EXPECT_TRUE(rt::Reflect::getStatic(*tri, "point").value_or(rt::Value()).as<vexel::math::VxBasePoint>());
  EXPECT_TRUE(rt::Reflect::getStatic(*tri, "rect").value_or(rt::Value()).as<vexel::math::VxRect>());
}
// The record shares a batch's runs rather than copying them: what the batch does next
// (quads after the render, a reset and new quads, with the record cleared before or
// after) never changes what a record was given, and the batch's lists still read whole.
TEST_F(DrawStack, ARecordKeepsTheQuadsItWasGivenWhateverTheBatchDoesNext) {
  const auto& g = camera->canvas->graphics();
  auto draw = [&](std::initializer_list<double> xs) {
    for (double x : xs) camera->drawPixels(frameOf(a), nullptr, at(x, 0));
  };
  // The quads of the record's DrawQuads commands, by where they are placed.
  auto recorded = [&] {
    std::vector<std::vector<double>> out;
    for (const auto& c : g->commands()) {
      if (c.kind != Kind::DrawQuads) continue;
      out.emplace_back();
      for (size_t q = 0; q < prism::Graphics::quadCount(c); ++q)
        out.back().push_back(prism::Graphics::quadTransform(c, q).tx);
    }
    return out;
  };
  auto allHeldBack = [&] {
    for (const auto& c : g->commandsAsGiven())
      if (c.kind == Kind::DrawQuads && !c.heldBack()) return false;
    return true;
  };
  using Lists = std::vector<std::vector<double>>;

  draw({0, 8});
  camera->render();
  draw({16});  // joins the batch the record holds
  camera->render();
  camera->clearDrawStack();  // the record still holds both
  draw({24});
  camera->render();
  EXPECT_TRUE(allHeldBack());
  EXPECT_EQ(recorded(), (Lists{{0, 8}, {0, 8, 16}, {24}}));

  // Cleared first, as frames are: the batch takes back storage the record let go of.
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    camera->clearDrawStack();
    g->clear();
    draw({32, 40 + double(frame)});
    camera->render();
    EXPECT_TRUE(allHeldBack());
    EXPECT_EQ(recorded(), (Lists{{32, 40 + double(frame)}}));
  }
  draw({48});  // after the record let go of them
  auto item = rt::dynamicCast<VxDrawQuadsItem>(camera->_headTiles);
  EXPECT_EQ(quadsIn(item), 3);
  const auto& transforms = item->transforms->items();
  ASSERT_EQ(transforms.size(), 18u);
  EXPECT_EQ((std::vector<double>{transforms[4], transforms[10], transforms[16]}), (std::vector<double>{32, 42, 48}));
}

TEST_F(DrawStack, DestroyedGraphicsAreRefused) {
  auto doomed = graphicOf(2, 2, 0xFFFFFFFF);
  auto frame = frameOf(doomed);
  camera->drawPixels(frameOf(a), nullptr, at(0, 0));
  doomed->destroy();
  EXPECT_EQ(vxtest::thrownText([&] { camera->drawPixels(frame, nullptr, at(0, 0)); }),
            "Attempted to queue an invalid VxDrawItem, did you destroy a cached sprite?");
  EXPECT_EQ(stackOf(camera).size(), 1u);

  // A graphic destroyed after its draw was queued fails at render.
  auto late = graphicOf(2, 2, 0xFFFFFFFF);
  camera->drawPixels(frameOf(late), nullptr, at(0, 0));
  late->destroy();
  EXPECT_EQ(vxtest::thrownText([&] { camera->render(); }),
            "Attempted to render an invalid VxDrawItem, did you destroy a cached sprite?");
}

TEST_F(DrawStack, EmptyBatchesDrawNothing) {
  auto quads = rt::make<VxDrawQuadsItem>();
  quads->graphics = a;
  auto triangles = rt::make<VxDrawTrianglesItem>();
  triangles->graphics = a;
  VxDrawBaseItem::drawCalls = 0;
  quads->render(camera);
  triangles->render(camera);
  EXPECT_EQ(VxDrawBaseItem::drawCalls, 0);
  EXPECT_TRUE(camera->canvas->graphics()->commands().empty());
  EXPECT_EQ(quads->get_numVertices(), 0);
  EXPECT_EQ(VxDrawBaseItem::blendToInt(prism::BlendMode::MULTIPLY), 0);
}

// The render walk follows the links as each render leaves them: an item's render that lets
// go of the batches before it and skips the one after it is followed, and nothing freed is
// read.
TEST_F(DrawStack, TheRenderWalkFollowsTheLinksAsEachRenderLeavesThem) {
  auto quadsOf = [&](double x) {
    auto q = rt::make<VxDrawQuadsItem>();
    q->graphics = a;
    q->addQuad(frameOf(a), at(x, 0));
    return q;
  };
  auto first = quadsOf(0), skipped = quadsOf(10), last = quadsOf(20);
  auto relinking = rt::make<RelinkingItem>();
  const rt::WeakRef<VxDrawBaseItem> firstSeen(first), skippedSeen(skipped);
  relinking->onRender = [&] {
    camera->_headOfDrawStack = nullptr;         // the first batch goes
    relinking->next = rt::Ref<VxDrawBaseItem>(last);  // the one after is skipped, and goes
  };
  camera->_headOfDrawStack = first;
  first->next = relinking;
  relinking->next = skipped;
  skipped->next = last;
  first = skipped = nullptr;
  VxDrawBaseItem::drawCalls = 0;
  camera->render();
  EXPECT_EQ(VxDrawBaseItem::drawCalls, 3);
  EXPECT_EQ(count(camera, Kind::DrawQuads), 2);
  EXPECT_TRUE(firstSeen.expired());
  EXPECT_TRUE(skippedSeen.expired());
  relinking->onRender = [] {};
  relinking->next = nullptr;
}

TEST_F(DrawStack, TwoCamerasShareTheFreeLists) {
  auto other = rt::make<VxCamera>();
  camera->drawPixels(frameOf(a), nullptr, at(0, 0));
  auto item = camera->_headTiles;
  camera->clearDrawStack();
  other->drawPixels(frameOf(b), nullptr, at(0, 0));
  EXPECT_EQ(other->_headTiles, item);
  other->destroy();  // a destroyed camera's stack goes back to the free lists
  EXPECT_EQ(VxCamera::_storageTilesHead, item);
}

// The draw that takes a batch from the free list gives it its own shader, whichever
// shader the batch held before.
TEST_F(DrawStack, ARecycledBatchHoldsTheShaderOfTheDrawThatTakesIt) {
  using Shader = rt::Ref<graphics::tile::VxGraphicsShader>;
  const Shader s = rt::make<graphics::tile::VxGraphicsShader>(), t = rt::make<graphics::tile::VxGraphicsShader>();
  const struct {
    const char* what;
    Shader before, after;
  } cases[] = {
      {"the same shader", s, s}, {"another shader", s, t},       {"none after one", s, nullptr},
      {"one after none", nullptr, t}, {"none twice", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    camera->clearDrawStack();
    VxCamera::_storageTilesHead = nullptr;
    camera->drawPixels(frameOf(a), nullptr, at(0, 0), nullptr, std::nullopt, false, c.before);
    const auto item = camera->_headTiles;
    camera->clearDrawStack();
    camera->drawPixels(frameOf(a), nullptr, at(0, 0), nullptr, std::nullopt, false, c.after);
    ASSERT_EQ(camera->_headTiles, item);
    EXPECT_EQ(item->shader, c.after);
    EXPECT_EQ(rt::Reflect::field(rt::Value(item), "shader"), rt::Value(c.after));
  }
}

// The stack's links count their items as any reference would: a cleared stack's batches
// are held by the free lists alone, and go with them.
TEST_F(DrawStack, AClearedStackLeavesItsBatchesHeldByTheFreeListsAlone) {
  for (int frame = 0; frame < 2; ++frame) {
    camera->drawPixels(frameOf(a), nullptr, at(0, 0));
    camera->drawPixels(frameOf(b), nullptr, at(10, 0));
    camera->drawPixels(frameOf(a), nullptr, at(20, 0));
    camera->drawTriangles(a, floats({0, 0, 4, 0, 0, 4}), ints({0, 1, 2}), floats({0, 0, 1, 0, 0, 1}));
    camera->drawPixels(frameOf(b), nullptr, at(30, 0));
    std::vector<rt::WeakRef<VxDrawBaseItem>> items;
    for (const auto& item : stackOf(camera)) items.emplace_back(item);
    ASSERT_EQ(items.size(), 5u);
    camera->clearDrawStack();
    for (const auto& item : items) ASSERT_TRUE(item.lock()) << "frame " << frame;
    if (frame == 0) continue;  // the second frame's draws take the same batches again
    VxCamera::_storageTilesHead = nullptr;
    VxCamera::_storageTrianglesHead = nullptr;
    for (const auto& item : items) EXPECT_TRUE(item.expired());
  }
}

TEST_F(DrawStack, ACameraLetGoWithAQueuedStackFreesItsBatches) {
  // Quitting between a frame's draw and its render drops cameras with their stacks queued.
  auto dropped = rt::make<VxCamera>();
  dropped->drawPixels(frameOf(a), nullptr, at(0, 0));
  dropped->drawPixels(frameOf(b), nullptr, at(10, 0));
  dropped->drawPixels(frameOf(a), nullptr, at(20, 0), rt::make<prism::ColorTransform>(1, 1, 1, 0.5));
  dropped->drawTriangles(a, floats({0, 0, 4, 0, 0, 4}), ints({0, 1, 2}), floats({0, 0, 1, 0, 0, 1}));
  std::vector<rt::WeakRef<VxDrawBaseItem>> items;
  for (const auto& item : stackOf(dropped)) items.emplace_back(item);
  ASSERT_GE(items.size(), 3u);
  ASSERT_TRUE(dropped->_headTiles && dropped->_headTiles->nextTyped);
  dropped = nullptr;
  for (const auto& item : items) EXPECT_TRUE(item.expired());
}

// ---- triangle batches ----

class TriangleBatch : public DrawStack {
 protected:
  rt::Ref<VxDrawTrianglesItem> item() {
    auto t = rt::make<VxDrawTrianglesItem>();
    t->graphics = a;
    return t;
  }
};

TEST_F(TriangleBatch, MeshesOutsideTheCameraAreCulled) {
  auto cameraRect = math::VxRect::get(0, 0, 100, 100);
  struct Case { double x; bool kept; };
  // The mesh is 10 wide, so a position of -10 touches the left edge only.
  for (Case k : {Case{-10, false}, Case{-9, true}, Case{100, false}, Case{99, true}, Case{500, false}}) {
    auto t = item();
    t->addTriangles(floats({0, 0, 10, 0, 0, 10}), ints({0, 1, 2}), floats({0, 0, 1, 0, 0, 1}), nullptr,
                    math::VxPoint::weak(k.x, 20), cameraRect);
    EXPECT_EQ(t->vertices->length(), k.kept ? 6 : 0) << k.x;
    EXPECT_EQ(t->indices->length(), k.kept ? 3 : 0) << k.x;
    EXPECT_EQ(t->uvtData->length(), k.kept ? 6 : 0) << k.x;
    EXPECT_EQ(t->alphas->length(), k.kept ? 3 : 0) << k.x;
    EXPECT_EQ(t->verticesPosition, k.kept ? 6 : 0) << k.x;
    EXPECT_EQ(t->bounds->x, k.x);  // moved by the position before the box is taken
    EXPECT_EQ(t->bounds->y, 20);
    EXPECT_EQ(t->bounds->width, 10);
  }
  // Without a camera rectangle the game screen is used.
  auto t = item();
  t->addTriangles(floats({0, 0, 10, 0, 0, 10}), ints({0, 1, 2}), floats({0, 0, 1, 0, 0, 1}), nullptr,
                  math::VxPoint::weak(1275, 715));
  EXPECT_EQ(t->get_numTriangles(), 1);
  t->addTriangles(floats({0, 0, 10, 0, 0, 10}), ints({0, 1, 2}), floats({0, 0, 1, 0, 0, 1}), nullptr,
                  math::VxPoint::weak(1280, 0));
  EXPECT_EQ(t->get_numTriangles(), 1);
}

TEST_F(TriangleBatch, KeptMeshesAreRenumberedAndTheirCornersLineUp) {
  auto t = item();
  t->colored = true;
  auto half = rt::make<prism::ColorTransform>(1, 0.5, 0, 0.5);
  auto mesh = [&](double x, rt::Ref<prism::ColorTransform> ct) {
    t->addTriangles(floats({0, 0, 10, 0, 0, 10}), ints({0, 1, 2}), floats({0, 0, 1, 0, 0, 1}),
                    ints({static_cast<int32_t>(0xFF112233u)}), math::VxPoint::weak(x, 0), nullptr, ct);
  };
  mesh(10, nullptr);
  mesh(-500, half);  // culled: adds no corners
  mesh(20, half);
  EXPECT_EQ(t->indices->items(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(t->get_numVertices(), 6);
  EXPECT_EQ(t->get_numTriangles(), 2);
  ASSERT_EQ(t->alphas->length(), 6);
  EXPECT_EQ(t->alphas->get(2), 1);
  EXPECT_EQ(t->alphas->get(3), 0.5);
  ASSERT_EQ(t->colorMultipliers->length(), 24);
  EXPECT_EQ(t->colorMultipliers->get(12 + 1), 0.5);
  // A colour for the first vertex only; the others take the transform's multipliers.
  EXPECT_EQ(static_cast<uint32_t>(t->colors->get(0)), 0xFF112233u);
  EXPECT_EQ(static_cast<uint32_t>(t->colors->get(4)), 0x80FF8000u);
  EXPECT_EQ(t->colorsPosition, 6);

  t->reset();
  EXPECT_TRUE(t->vertices->empty() && t->alphas->empty() && t->colors->empty());
  EXPECT_EQ(t->verticesPosition, 0);
  EXPECT_TRUE(t->colored);
  EXPECT_EQ(t->bounds->x, 20);
}

TEST_F(TriangleBatch, QuadsBecomeTwoTriangles) {
  auto t = item();
  t->colored = true;
  auto g = graphicOf(64, 32, 0xFFFFFFFF);
  auto frame = graphics::frames::VxImageFrame::fromGraphic(g, math::VxRect::get(32, 16, 32, 16))->get_frame();
  t->addTriangles(floats({0, 0, 10, 0, 0, 10}), ints({0, 1, 2}), floats({0, 0, 1, 0, 0, 1}));
  t->addQuad(frame, at(0, 0), rt::make<prism::ColorTransform>(1, 0.5, 0, 1));
  EXPECT_EQ(t->vertices->items(), (std::vector<double>{0, 0, 10, 0, 0, 10, 0, 0, 32, 0, 32, 16, 0, 16}));
  EXPECT_EQ(t->uvtData->items(), (std::vector<double>{0, 0, 1, 0, 0, 1, 0.5, 0.5, 1, 0.5, 1, 1, 0.5, 1}));
  EXPECT_EQ(t->indices->items(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 5, 6, 3}));
  EXPECT_EQ(static_cast<uint32_t>(t->colors->get(3)), 0xFFFF8000u);
  EXPECT_EQ(t->alphas->length(), 9);  // corners of the mesh and of both quad triangles
}

TEST_F(TriangleBatch, CameraBatchesRecordTheBlendModeAndRenderOneFill) {
  auto mesh = [&](std::optional<prism::BlendMode> blend) {
    camera->drawTriangles(a, floats({0, 0, 10, 0, 0, 10}), ints({0, 1, 2}), floats({0, 0, 1, 0, 0, 1}), nullptr,
                          nullptr, blend);
  };
  mesh(std::nullopt);
  mesh(std::nullopt);
  mesh(prism::BlendMode::ADD);
  auto items = stackOf(camera);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->type, VxDrawItemType::TRIANGLES);
  EXPECT_EQ(items[1]->blend, prism::BlendMode::ADD);
  // An absent offsets flag never matches, so such a batch is not joined.
  camera->startTrianglesBatch(a);
  EXPECT_EQ(stackOf(camera).size(), 3u);

  camera->canvas->graphics()->clear();
  VxDrawBaseItem::drawCalls = 0;
  camera->render();
  EXPECT_EQ(VxDrawBaseItem::drawCalls, 2);  // the empty third batch draws nothing
  EXPECT_EQ(count(camera, Kind::DrawTriangles), 2);
  EXPECT_EQ(count(camera, Kind::EndFill), 2);
  EXPECT_EQ(a->shader->bitmap->wrap, rt::String("repeat"));
  const auto& cmds = camera->canvas->graphics()->commands();
  auto blendOfSecond = std::find_if(cmds.rbegin(), cmds.rend(), [](const prism::Graphics::Command& c) {
    return c.kind == Kind::OverrideBlendMode && c.blendMode;
  });
  ASSERT_NE(blendOfSecond, cmds.rend());
  EXPECT_EQ(*blendOfSecond->blendMode, prism::BlendMode::ADD);
}

TEST_F(TriangleBatch, RenderHandsItsCornersAndFlagsToTheShaderInUse) {
  struct Case { bool ownShader, smoothed, colored; const char* filter; };
  for (Case k : {Case{false, false, false, "nearest"}, Case{false, true, true, "linear"},
                 Case{true, false, true, "nearest"}}) {
    auto t = item();
    if (k.ownShader) t->shader = rt::make<graphics::tile::VxGraphicsShader>();
    t->antialiasing = k.smoothed;
    t->colored = k.colored;
    auto shader = k.ownShader ? t->shader : a->shader;
    shader->colorMultiplier->value = floats({7});  // kept unless the batch is coloured
    t->addTriangles(floats({0, 0, 10, 0, 0, 10}), ints({0, 1, 2}), floats({0, 0, 1, 0, 0, 1}), nullptr, nullptr,
                    nullptr, rt::make<prism::ColorTransform>(1, 0.5, 1, 0.25));
    t->render(camera);
    EXPECT_EQ(shader->bitmap->input, a->bitmap) << k.filter;
    EXPECT_EQ(shader->bitmap->filter, rt::String(k.filter));
    EXPECT_EQ(shader->alpha->value.list()->items(), (std::vector<double>{0.25, 0.25, 0.25}));
    EXPECT_EQ(shader->colorMultiplier->value.list()->length(), k.colored ? 12 : 1) << k.colored;
    EXPECT_TRUE(shader->hasTransform->value->get(0));
    EXPECT_EQ(shader->hasColorTransform->value->get(0), k.colored);
  }
}

TEST(TriangleBounds, InflateGrowsToEachPoint) {
  auto r = math::VxRect::get(10, 10, 0, 0);
  VxDrawTrianglesItem::inflateBounds(r, 5, 20);
  VxDrawTrianglesItem::inflateBounds(r, 30, 0);
  EXPECT_EQ(r->x, 5);
  EXPECT_EQ(r->y, 0);
  EXPECT_EQ(r->width, 25);
  EXPECT_EQ(r->height, 20);
  r->put();
}

// ---- through the whole frame, read back ----

class CameraBatchPixels : public vxtest::DrawingTest {};

TEST_F(CameraBatchPixels, ColourTransformedTexelOverBlack) {
  auto texel = graphicOf(2, 2, 0x80FF0000);
  auto frame = frameOf(texel);
  auto transform = rt::make<prism::ColorTransform>(1, 1, 1, 0.5, 0, 255, 0, 0);
  vxtest::frame(17);
  VxG::camera->drawPixels(frame, nullptr, at(100, 100), transform);
  VxG::camera->drawPixels(frame, nullptr, at(110, 100));
  VxDrawBaseItem::drawCalls = 0;
  VxG::cameras->render();
  EXPECT_EQ(VxDrawBaseItem::drawCalls, 2);
  vxtest::stage().render();
  vxtest::expectNear(vxtest::readPixel(101, 101), {64, 64, 0, 255}, 1, "transformed");
  vxtest::expectNear(vxtest::readPixel(111, 101), {128, 0, 0, 255}, 1, "plain");
  EXPECT_EQ(vxtest::readPixel(112, 101), vxtest::rgb(0));
}

TEST_F(CameraBatchPixels, InterleavedDrawsFillInTheOrderTheyWereDrawn) {
  // Half-transparent lanes that touch, the third lane's quad of one row moved over the
  // second's: where one covers another the order shows.
  auto red = graphicOf(10, 10, 0x80FF0000), green = graphicOf(10, 10, 0x8000FF00);
  const rt::Ref<graphics::tile::VxGraphicsShader> shaders[] = {rt::make<graphics::tile::VxGraphicsShader>(),
                                                               rt::make<graphics::tile::VxGraphicsShader>()};
  vxtest::frame(17);
  for (int row = 0; row < 6; ++row) {
    for (int l = 0; l < 3; ++l) {
      const auto& graphic = l == 1 ? green : red;
      const double x = 100 + l * 10 + (row == 3 && l == 2 ? -5 : 0), y = 100 + row * 7;
      VxG::camera->drawPixels(frameOf(graphic), nullptr, at(x, y), nullptr, std::nullopt, false, shaders[l % 2]);
    }
  }
  VxDrawBaseItem::drawCalls = 0;
  VxG::cameras->render();
  // Only the newest batch is joined: a row's third quad and the next row's first (both red,
  // one shader) follow each other and share one; every other draw starts its own.
  EXPECT_EQ(VxDrawBaseItem::drawCalls, 13);
  vxtest::stage().render();
  vxtest::expectNear(vxtest::readPixel(102, 102), {128, 0, 0, 255}, 1, "red alone");
  vxtest::expectNear(vxtest::readPixel(112, 102), {0, 128, 0, 255}, 1, "green alone");
  vxtest::expectNear(vxtest::readPixel(117, 126), {128, 64, 0, 255}, 1, "red drawn over green");
  vxtest::expectNear(vxtest::readPixel(122, 126), {128, 0, 0, 255}, 1, "red moved off its lane");
  EXPECT_EQ(vxtest::readPixel(127, 126), vxtest::rgb(0));
}

// The camera keeps A, B, A as three batches and the display kit gets three fills; the GL
// renderer may draw the two of A as one only where the picture stays what drawing them one
// by one gives, bit for bit. Half-transparent colours, so that any change of order shows.
TEST_F(CameraBatchPixels, BatchesOfOneSettingDrawAsOneWhereNothingBetweenCoversTheirPixels) {
  // Fresh batches: one whose lists an earlier test read comes back from the free list
  // still counted as read, and such a batch is drawn without its quads' boxes.
  VxCamera::_storageTilesHead = nullptr;
  auto red = graphicOf(10, 10, 0x80FF0000), green = graphicOf(10, 10, 0x8000FF00);
  auto moving = rt::make<graphics::tile::VxGraphicsShader>();
  moving->set_glVertexSource(rt::String(graphics::tile::VxGraphicsShader::kVertexSource) + "\n");
  auto& camera = *VxG::camera;
  auto drawAt = [&](const rt::Ref<VxGraphic>& g, double x, double y) {
    camera.drawPixels(frameOf(g), nullptr, at(x, y));
  };
  struct Case {
    const char* what;
    std::function<void()> draw;
    size_t items;
    int32_t drawsSaved;  // GL draws fewer than the fills
  };
  const auto halfAlpha = rt::make<prism::ColorTransform>(1, 1, 1, 0.5);
  for (const Case& k : std::vector<Case>{
           {"A, B, A apart",
            [&] {
              drawAt(red, 100, 100);
              drawAt(green, 120, 100);
              drawAt(red, 140, 100);
            },
            3, 1},
           {"A, B, A, the second A sharing pixels with B",
            [&] {
              drawAt(red, 100, 100);
              drawAt(green, 105, 100);
              drawAt(red, 110, 104);
            },
            3, 0},
           {"A, B, A, the second A only touching B",
            [&] {
              drawAt(red, 100, 100);
              drawAt(green, 110, 100);
              drawAt(red, 120, 100);
            },
            3, 1},
           {"B apart but between through a shader with its own vertex program",
            [&] {
              drawAt(red, 100, 100);
              camera.drawPixels(frameOf(green), nullptr, at(140, 100), nullptr, std::nullopt, false, moving);
              drawAt(red, 120, 100);
            },
            3, 0},
           {"A through a shader with its own vertex program, apart",
            [&] {
              camera.drawPixels(frameOf(red), nullptr, at(100, 100), nullptr, std::nullopt, false, moving);
              drawAt(green, 120, 100);
              camera.drawPixels(frameOf(red), nullptr, at(140, 100), nullptr, std::nullopt, false, moving);
            },
            3, 0},
           {"triangles apart between",
            [&] {
              drawAt(red, 100, 100);
              camera.drawTriangles(green, floats({200, 100, 210, 100, 200, 110}), ints({0, 1, 2}),
                                   floats({0, 0, 1, 0, 0, 1}));
              drawAt(red, 120, 100);
            },
            3, 0},
           {"a blend between, apart",
            [&] {
              drawAt(red, 100, 100);
              camera.drawPixels(frameOf(green), nullptr, at(140, 100), nullptr, prism::BlendMode::ADD);
              drawAt(red, 120, 100);
            },
            3, 1},
           {"a blend between, under the second A",
            [&] {
              drawAt(red, 100, 100);
              camera.drawPixels(frameOf(green), nullptr, at(125, 105), nullptr, prism::BlendMode::ADD);
              drawAt(red, 120, 100);
            },
            3, 0},
           {"the second A in another blend",
            [&] {
              drawAt(red, 100, 100);
              drawAt(green, 140, 100);
              camera.drawPixels(frameOf(red), nullptr, at(120, 100), nullptr, prism::BlendMode::ADD);
            },
            3, 0},
           // Each alone takes its alpha as a uniform; drawn as one, per vertex.
           {"the second A at another alpha",
            [&] {
              drawAt(red, 100, 100);
              drawAt(green, 140, 100);
              camera.drawPixels(frameOf(red), nullptr, at(120, 100), halfAlpha);
            },
            3, 1},
           // One shader state for both: the part of the bitmap goes through the variant that
           // keeps its samples within the part, the whole through the one that needs not.
           {"the second A smoothed and showing a part of its bitmap, apart",
            [&] {
              camera.drawPixels(frameOf(red), nullptr, at(100, 100), nullptr, std::nullopt, true);
              drawAt(green, 140, 100);
              camera.drawPixels(frameOf(red)->subFrameTo(math::VxRect::get(0, 0, 5, 10)), nullptr, at(120, 100),
                                nullptr, std::nullopt, true);
            },
            3, 0},
           {"two lanes of three rows",
            [&] {
              for (int row = 0; row < 3; ++row) {
                drawAt(red, 100, 100 + row * 12);
                drawAt(green, 110, 100 + row * 12);
              }
            },
            6, 4},
       }) {
    vxtest::frame(17);
    k.draw();
    EXPECT_EQ(stackOf(VxG::camera).size(), k.items) << k.what;
    VxG::cameras->render();
    EXPECT_EQ(count(VxG::camera, Kind::BeginShaderFill), static_cast<int>(k.items)) << k.what;
    vxtest::stage().render();
    const int32_t merged = vxtest::stage().renderer().drawCalls();
    const auto asOne = vxtest::readPixels(90, 90, 140, 60);
    prism::gl::Renderer::mergesFills = false;
    vxtest::stage().render();
    prism::gl::Renderer::mergesFills = true;
    const int32_t apart = vxtest::stage().renderer().drawCalls();
    EXPECT_EQ(apart - merged, k.drawsSaved) << k.what;
    EXPECT_TRUE(vxtest::readPixels(90, 90, 140, 60) == asOne) << k.what;
  }
}

}  // namespace
