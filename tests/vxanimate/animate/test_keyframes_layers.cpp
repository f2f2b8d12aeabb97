// Key frames, layers and timelines: reading, the layout of key frames in a layer, the
// current key frame, labels and layer names.
#include <gtest/gtest.h>

#include "vxanimate/animate/VxTimeline.h"
#include "vxanimate/support/AtlasTest.h"

using namespace vxanimate;
using animate::VxElement;
using animate::VxKeyFrame;
using animate::VxLayer;
using animate::VxTimeline;

namespace {

class LayerTest : public vxtest::AtlasTest {
 protected:
  static VxKeyFrame::Ref key(int32_t index, int32_t duration = 1, rt::String name = nullptr) {
    return rt::make<VxKeyFrame>(index, duration, nullptr, rt::Value(), name);
  }
  // The layer's key frames as "index+duration" texts.
  static std::string layout(const VxLayer::Ref& layer) {
    std::string out;
    for (const auto& k : *layer->_keyframes) {
      if (!out.empty()) out += " ";
      out += std::to_string(k->index) + "+" + std::to_string(k->duration);
    }
    return out;
  }
  static VxLayer::Ref layerOf(std::initializer_list<std::pair<int32_t, int32_t>> keys) {
    auto layer = rt::make<VxLayer>("L");
    for (auto [index, duration] : keys) layer->add(key(index, duration));
    return layer;
  }
};

TEST_F(LayerTest, KeyFramesReadFromTheDocument) {
  EXPECT_FALSE(VxKeyFrame::fromJSON(rt::Value()));
  auto k = VxKeyFrame::fromJSON(json("{'I': 4, 'N': 'intro', 'E': [{'ASI': {'N': 'a'}}, {'ASI': {'N': 'b'}}]}"));
  ASSERT_TRUE(k);
  EXPECT_EQ(k->index, 4);
  EXPECT_EQ(k->duration, 1);
  EXPECT_EQ(k->name, "intro");
  ASSERT_EQ(k->getList()->length(), 2);
  EXPECT_EQ(k->get(0)->bitmap, "a");
  EXPECT_EQ(k->get(1)->bitmap, "b");
  EXPECT_EQ(k->get(1)->_parent.lock().get(), k.get());
  EXPECT_FALSE(k->get(-1));
  EXPECT_FALSE(k->get(2));
  // Reading always sets the filter cache dirty, filters or not.
  EXPECT_TRUE(k->_renderDirty);
  EXPECT_FALSE(k->filters);
  EXPECT_EQ(VxKeyFrame::fromJSON(json("{'index': 1, 'duration': 0}"))->duration, 1);
  EXPECT_EQ(k->toString(), "{index: 4, duration: 1}");
  EXPECT_EQ(k->set_duration(0), 0);
  EXPECT_EQ(k->duration, 1);
}

TEST_F(LayerTest, KeyFrameItemsAndTheirReports) {
  auto k = key(0);
  EXPECT_TRUE(k->add(rt::Value()).isNull());
  EXPECT_TRUE(log.saw("[ERROR] this callback is null!"));
  int fired = 0;
  rt::Value cb = rt::closure([&](rt::Args) {
    ++fired;
    return rt::Value();
  });
  EXPECT_EQ(k->add(cb), cb);
  EXPECT_EQ(k->callbacks->length(), 1);
  k->fireCallbacks();
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(k->remove(rt::Value(rt::make<VxElement>())).isNull());
  EXPECT_TRUE(log.saw("[ERROR] this element doesn't exist!"));
  size_t before = log.texts.size();
  EXPECT_TRUE(k->remove(rt::Value()).isNull());
  EXPECT_EQ(log.texts.size(), before);
  EXPECT_EQ(k->remove(cb), cb);
  EXPECT_TRUE(k->remove(cb).isNull());
  EXPECT_TRUE(log.saw("[ERROR] this callback doesn't exist!"));

  // A callback added while firing runs in the same pass.
  int chained = 0;
  k->add(rt::closure([&](rt::Args) {
    k->add(rt::closure([&](rt::Args) {
      ++chained;
      return rt::Value();
    }));
    return rt::Value();
  }));
  k->fireCallbacks();
  EXPECT_EQ(chained, 1);
}

// The scratch members made on first use read as if made at construction.
TEST_F(LayerTest, MembersMadeOnFirstUseReadAsMadeAtOnce) {
  auto k = key(0);
  rt::Value self(k);
  rt::Value callbacks = rt::Reflect::field(self, "callbacks");
  ASSERT_TRUE(callbacks.as<rt::DynArray>());
  EXPECT_EQ(callbacks.as<rt::DynArray>()->length(), 0);
  EXPECT_EQ(rt::Reflect::getProperty(self, "callbacks"), callbacks);
  auto matrix = rt::Reflect::field(self, "_bitmapMatrix").as<vexel::math::VxMatrix>();
  ASSERT_TRUE(matrix);
  EXPECT_EQ(matrix->a, 1);
  EXPECT_EQ(matrix->tx, 0);

  // A clone shares the callback list even when neither read it before.
  auto original = key(1);
  auto copy = original->clone();
  copy->callbacks->push(rt::Value(7));
  EXPECT_EQ(original->callbacks->length(), 1);

  // A null written by name stays null; an instance made without its constructor has none.
  rt::Reflect::setField(self, "_bitmapMatrix", rt::Value());
  EXPECT_TRUE(rt::Reflect::field(self, "_bitmapMatrix").isNull());
  EXPECT_FALSE(k->_bitmapMatrix);
  rt::Value empty = rt::Type::createEmptyInstance(&VxKeyFrame::staticClass());
  EXPECT_TRUE(rt::Reflect::field(empty, "callbacks").isNull());
  rt::Value params = rt::Value(rt::make<animate::SymbolParameters>());
  EXPECT_TRUE(rt::Reflect::field(params, "cacheAsBitmapMatrix").as<vexel::math::VxMatrix>());
  EXPECT_TRUE(rt::Reflect::field(params, "_cacheBitmapMatrix").as<vexel::math::VxMatrix>());
  rt::Value emptyParams = rt::Type::createEmptyInstance(&animate::SymbolParameters::staticClass());
  EXPECT_TRUE(rt::Reflect::field(emptyParams, "cacheAsBitmapMatrix").isNull());
}

TEST_F(LayerTest, KeyFrameUpdateMarksItsFilterCache) {
  enum Filters { None, Empty, One };
  struct Case {
    Filters filters;
    bool filterChanged, elementRenderDirty, elementLayerDirty;
    bool marked;
  };
  const Case cases[] = {
      {None, false, false, true, false},  // no filters: nothing to redraw
      {Empty, false, true, true, false},
      {One, false, false, false, false},
      {One, true, false, false, true},
      {One, false, true, false, true},
      {One, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "filters " << c.filters << ", filter changed " << c.filterChanged
                                    << ", element render " << c.elementRenderDirty << ", layer " << c.elementLayerDirty);
    auto k = key(0);
    k->add(rt::Value(rt::make<VxElement>("bitmap only")));
    auto element = rt::make<VxElement>(nullptr, rt::make<animate::SymbolParameters>());
    k->add(rt::Value(element));
    if (c.filters != None) {
      auto filters = rt::make<prism::FilterList>();
      if (c.filters == One) filters->push(rt::make<prism::BlurFilter>());
      k->set_filters(filters);
      if (c.filters == One) filters->get(0)->__renderDirty = c.filterChanged;
    }
    k->_renderDirty = false;
    element->symbol->_renderDirty = c.elementRenderDirty;
    element->symbol->_layerDirty = c.elementLayerDirty;
    k->update(0);
    EXPECT_EQ(k->_renderDirty, c.marked);
  }
}

// A key frame holds the player's colour-effect object, whatever form it is given in, and
// no change flag moves.
TEST_F(LayerTest, KeyFrameColourEffectsAreThePlayersObjects) {
  auto k = rt::make<VxKeyFrame>(0, 1, nullptr, rt::Value(data::ColorEffect::Tint(0xFF0000, 1)));
  EXPECT_TRUE(rt::dynamicCast<effects::VxTint>(k->colorEffect));
  k->_renderDirty = false;
  EXPECT_FALSE(k->set_colorEffect(rt::Value(data::ColorEffect::None())));
  EXPECT_FALSE(k->colorEffect);
  EXPECT_TRUE(rt::dynamicCast<effects::VxAlpha>(k->set_colorEffect(rt::Value(data::ColorEffect::Alpha(0.5)))));
  EXPECT_FALSE(k->set_colorEffect(rt::Value()));
  auto own = rt::make<effects::VxBrightness>(0.5);
  EXPECT_EQ(k->set_colorEffect(rt::Value(own)).get(), own.get());
  EXPECT_FALSE(k->set_colorEffect(rt::Value("tint")));
  EXPECT_FALSE(k->colorEffect);
  EXPECT_FALSE(k->_renderDirty);
  // Written by name as a property, through the setter.
  rt::Reflect::setProperty(rt::Value(k), "colorEffect", rt::Value(data::ColorEffect::Brightness(0.25)));
  EXPECT_TRUE(rt::dynamicCast<effects::VxBrightness>(k->colorEffect));
}

TEST_F(LayerTest, AddingKeyFramesLaysThemOut) {
  auto empty = rt::make<VxLayer>("L");
  EXPECT_EQ(empty->get_length(), 0);
  EXPECT_FALSE(empty->getAt(0));
  EXPECT_FALSE(empty->add(nullptr));

  auto three = layerOf({{0, 1}, {1, 1}, {2, 1}});
  EXPECT_EQ(layout(three), "0+1 1+1 2+1");
  EXPECT_EQ(three->getAt(2).get(), three->_keyframes->get(2).get());
  EXPECT_FALSE(three->getAt(3));
  EXPECT_EQ(three->getAt(-5).get(), three->_keyframes->get(0).get());

  // A first key frame after the start leaves a placeholder before it.
  auto late = layerOf({{4, 2}});
  EXPECT_EQ(layout(late), "0+4 4+2");
  EXPECT_EQ(late->get_length(), 6);
  // A key frame past the end stretches the last one to meet it.
  EXPECT_EQ(layout(layerOf({{0, 5}, {7, 1}})), "0+7 7+1");
  // A key frame at the start of another replaces it and takes its span.
  auto replaced = layerOf({{0, 5}});
  auto old = replaced->_keyframes->get(0);
  old->set_name("gone");
  replaced->add(key(0, 1));
  EXPECT_EQ(layout(replaced), "0+5");
  EXPECT_FALSE(replaced->getLabel("gone"));
  EXPECT_FALSE(old->_parent.lock());
  // One replaced by a key frame of the same name: the name stays with the new one.
  auto sameName = rt::make<VxLayer>("L");
  sameName->add(key(0, 3, "intro"));
  auto newer = sameName->add(key(0, 1, "intro"));
  EXPECT_EQ(sameName->getLabel("intro").get(), newer.get());
  // Inside a key frame with later ones, the later ones keep their starts.
  EXPECT_EQ(layout(layerOf({{0, 6}, {6, 2}, {2, 1}})), "0+2 2+4 6+2");
  EXPECT_EQ(layout(layerOf({{0, 6}, {6, 2}, {8, 3}, {2, 3}})), "0+2 2+4 6+2 8+3");
}

TEST_F(LayerTest, IndexAndDurationChangesMoveNeighbours) {
  auto layer = layerOf({{0, 4}, {4, 2}});
  layer->_keyframes->get(0)->set_duration(2);
  EXPECT_EQ(layout(layer), "0+2 2+2");
  auto moved = layerOf({{0, 2}, {2, 2}, {4, 2}});
  moved->_keyframes->get(2)->set_index(3);
  EXPECT_EQ(layout(moved), "0+2 2+1 3+2");
}

TEST_F(LayerTest, RemovingByFrameShortensOrTakesOut) {
  auto layer = layerOf({{0, 3}, {3, 2}, {5, 2}});
  EXPECT_FALSE(layer->remove(rt::Value(7)));
  auto shortened = layer->remove(rt::Value(1));
  EXPECT_EQ(shortened.get(), layer->_keyframes->get(0).get());
  EXPECT_EQ(layout(layer), "0+2 2+2 4+2");
  auto single = layerOf({{0, 1}, {1, 2}});
  single->remove(rt::Value(0));
  EXPECT_EQ(layout(single), "1+2");
  // A key frame taken out keeps its label in the layer's map.
  auto labelled = rt::make<VxLayer>("L");
  auto intro = labelled->add(key(0, 2, "intro"));
  EXPECT_EQ(labelled->remove(rt::Value(intro)).get(), intro.get());
  EXPECT_EQ(labelled->get(rt::Value("intro")).get(), intro.get());
}

TEST_F(LayerTest, TheCurrentKeyFrameFollowsTheFrame) {
  auto layer = layerOf({{0, 5}, {5, 5}});
  auto first = layer->_keyframes->get(0), second = layer->_keyframes->get(1);
  struct Step {
    int32_t frame;
    VxKeyFrame* want;
  };
  for (const Step& s : {Step{7, second.get()}, Step{2, first.get()}, Step{10, nullptr}, Step{3, first.get()},
                        Step{11, nullptr}, Step{9, second.get()}, Step{-1, nullptr}}) {
    layer->_setCurFrame(s.frame);
    EXPECT_EQ(layer->_currFrame.get(), s.want) << s.frame;
  }
  rt::make<VxLayer>("empty")->_setCurFrame(0);
  // A current key frame that left the list: the next frame outside it searches from the start.
  layer->_setCurFrame(2);
  layer->remove(rt::Value(first));
  layer->_setCurFrame(6);
  EXPECT_EQ(layer->_currFrame.get(), second.get());
}

TEST_F(LayerTest, LabelsFollowNamesAndDestruction) {
  auto layer = rt::make<VxLayer>("L");
  auto k = layer->add(key(0, 2, "a"));
  k->set_name("b");
  EXPECT_FALSE(layer->getLabel("a"));
  EXPECT_EQ(layer->getLabel("b").get(), k.get());
  k->set_name(nullptr);
  EXPECT_EQ(layer->_labels->size(), 0);
  auto next = layer->add(key(2, 1, "c"));
  next->destroy();
  EXPECT_FALSE(layer->getLabel("c"));
  // The layer keeps its list; the destroyed key frame no longer moves anything.
  ASSERT_EQ(layer->_keyframes->length(), 2);
  EXPECT_EQ(layer->_keyframes->get(1).get(), next.get());
  EXPECT_EQ(layout(layer), "0+2 0+1");
  EXPECT_FALSE(next->callbacks);
}

TEST_F(LayerTest, LayersReadFromTheDocument) {
  EXPECT_FALSE(VxLayer::fromJSON(rt::Value()));
  auto layer = VxLayer::fromJSON(json("{'LN': 'arm', 'FR': [{'I': 0, 'DU': 3}, null, {'I': 3, 'DU': 2, 'N': 'wave'}]}"));
  EXPECT_EQ(layer->name, "arm");
  EXPECT_EQ(layout(layer), "0+3 3+2");
  EXPECT_EQ(layer->getLabel("wave")->index, 3);
  EXPECT_EQ(layer->type->constructorName(), "Normal");
  EXPECT_FALSE(layer->_parent.lock());
  struct Case {
    const char* doc;
    const char* type;
  };
  for (const Case& c : {Case{"{'LT': 'Clipper', 'Clpb': 'mask'}", "Clipper"}, Case{"{'Layer_type': null}", "Clipper"},
                        Case{"{'Clipped_by': 'mask'}", "Clipped"}}) {
    auto l = VxLayer::fromJSON(json(c.doc));
    EXPECT_EQ(l->type->constructorName(), c.type) << c.doc;
  }
  EXPECT_EQ(VxLayer::fromJSON(json("{'Clpb': 'mask'}"))->type->args()[0], rt::Value("mask"));
}

// Reading appends in order without a search; whatever the order of the frames, the layout,
// the labels and the owners are those of adding each key frame in turn.
TEST_F(LayerTest, ReadLayersLayOutAsAddingInTurn) {
  const std::vector<std::vector<std::pair<int32_t, int32_t>>> orders = {
      {{0, 2}, {2, 3}, {5, 1}, {6, 4}},      // in order
      {{3, 2}, {5, 1}},                      // a placeholder first
      {{0, 2}, {5, 1}, {9, 3}},              // gaps stretch the last one
      {{0, 2}, {2, 2}, {2, 5}, {4, 1}},      // one replaced, then past its longer end
      {{0, 5}, {5, 5}, {0, 20}, {30, 2}, {31, 1}},  // a replacement reaching past later ones
      {{0, 6}, {6, 2}, {2, 1}, {8, 1}},      // inside, then at the end again
      {{4, 2}, {-3, 2}, {1, 1}, {7, 1}},     // before the start
      {{0, 1}, {0, 1}, {1, 1}},              // the same start twice
  };
  for (const auto& keys : orders) {
    std::string doc = "{'FR': [";
    for (size_t i = 0; i < keys.size(); ++i) {
      doc += (i ? ", " : "") + std::string("{'I': ") + std::to_string(keys[i].first) +
             ", 'DU': " + std::to_string(keys[i].second) + ", 'N': 'k" + std::to_string(i) + "'}";
    }
    auto read = VxLayer::fromJSON(json(doc + "]}"));
    auto added = rt::make<VxLayer>("L");
    for (size_t i = 0; i < keys.size(); ++i)
      added->add(key(keys[i].first, keys[i].second, rt::String("k" + std::to_string(i))));
    SCOPED_TRACE(doc);
    EXPECT_EQ(layout(read), layout(added));
    ASSERT_EQ(read->_keyframes->length(), added->_keyframes->length());
    for (int32_t i = 0; i < read->_keyframes->length(); ++i) {
      const auto &r = read->_keyframes->get(i), &a = added->_keyframes->get(i);
      EXPECT_EQ(r->name, a->name) << i;
      // The placeholder a first key frame after the start leaves has no owner.
      EXPECT_EQ(r->_parent.lock().get() == read.get(), a->_parent.lock().get() == added.get()) << i;
    }
    ASSERT_EQ(read->_labels->size(), added->_labels->size());
    for (size_t i = 0; i < keys.size(); ++i) {
      rt::String label("k" + std::to_string(i));
      auto r = read->getLabel(label), a = added->getLabel(label);
      ASSERT_EQ(!r, !a) << label.text();
      if (r) {
        EXPECT_EQ(r->index * 1000 + r->duration, a->index * 1000 + a->duration) << label.text();
      }
    }
  }
}

// Starts and spans a document gives past any animation's (up to the 32-bit extremes) are
// held to the most a key frame keeps, so that the layout's sums of them stay in range.
TEST_F(LayerTest, FrameNumbersPastAnyAnimationAreHeld) {
  const int32_t most = VxKeyFrame::MOST_FRAMES;
  const std::string m = std::to_string(most);
  auto layer = VxLayer::fromJSON(json("{'FR': [{'I': 0, 'DU': 2147483647}, {'I': 2147483647, 'DU': 2147483647}]}"));
  EXPECT_EQ(layout(layer), "0+" + m + " " + m + "+" + m);
  EXPECT_EQ(layer->get_length(), 2 * most);
  EXPECT_EQ(layer->getAt(2 * most - 1), layer->_keyframes->get(1));
  auto early = VxKeyFrame::fromJSON(json("{'I': -2147483648, 'DU': -5}"));
  EXPECT_EQ(early->index, -most);
  EXPECT_EQ(early->duration, 1);
  // A span set past the most on a key frame that does not start at 0.
  auto grown = layerOf({{0, 2}, {2, 2}});
  grown->_keyframes->get(1)->set_duration(2147483647);
  EXPECT_EQ(layout(grown), "0+2 2+" + m);
}

TEST_F(LayerTest, TimelinesNameAndPlaceTheirLayers) {
  EXPECT_FALSE(VxTimeline::fromJSON(rt::Value()));
  EXPECT_FALSE(VxTimeline::fromJSON(json("{'layers': []}")));
  auto read = VxTimeline::fromJSON(json("{'LAYERS': [{'LN': 'a'}, {'Layer_name': 'b'}]}"));
  EXPECT_EQ(read->getListNames()->items(), (std::vector<rt::String>{"a", "b"}));
  EXPECT_FALSE(read->get(rt::Value(0))->_parent.lock());
  // A null entry reads as no layer.
  EXPECT_EQ(VxTimeline::fromJSON(json("{'L': [null, {'LN': 'c'}]}"))->getListNames()->items(),
            (std::vector<rt::String>{"c"}));

  auto t = rt::make<VxTimeline>();
  auto first = t->add(rt::Value());
  EXPECT_EQ(first->name, "Layer 0");
  auto second = t->add(rt::Value());
  EXPECT_EQ(second->name, "Layer 1");
  EXPECT_EQ(t->get(rt::Value(0)).get(), second.get());
  EXPECT_EQ(t->add(rt::Value("Layer 0"))->name, "Layer 0 copy");
  auto last = t->add(-1, rt::Value("before last"));
  EXPECT_EQ(t->getListNames()->items(), (std::vector<rt::String>{"Layer 0 copy", "Layer 1", "before last", "Layer 0"}));
  t->add(10, rt::Value("end"));
  EXPECT_EQ(t->getListNames()->get(4), "end");
  EXPECT_FALSE(t->get(rt::Value(-1)));
  EXPECT_FALSE(t->get(rt::Value(5)));
  EXPECT_EQ(t->get(rt::Value("Layer 1")).get(), second.get());
  EXPECT_FALSE(t->add(rt::Value(3.5)));
  // Renaming a layer of a timeline to its own name finds itself; asking for no name keeps
  // the name of a layer already in the list, and numbers an unnamed one.
  last->rename("before last");
  EXPECT_EQ(last->name, "before last copy");
  second->rename();
  EXPECT_EQ(second->name, "Layer 1");
  second->name = "";
  second->rename();
  EXPECT_EQ(second->name, "Layer 5");
  second->name = "Layer 1";

  EXPECT_EQ(t->remove(rt::Value("end"))->name, "end");
  EXPECT_FALSE(t->remove(rt::Value(1)));
  EXPECT_TRUE(log.saw("[ERROR] There's no layer called \"1\"!"));
  t->hide(rt::Value("Layer 1"));
  EXPECT_FALSE(second->visible);
  t->hide(rt::Value(1));
  EXPECT_TRUE(log.saw("[ERROR] The layer called \"Layer 1\" is already hidden!"));
  EXPECT_FALSE(second->visible);
  t->show(rt::Value("Layer 0"));
  EXPECT_TRUE(log.saw("[ERROR] The layer called \"Layer 0\" is not hidden!"));
  t->show(rt::Value("nothing"));
  EXPECT_TRUE(log.saw("[ERROR] There's no layer called \"nothing\"!"));
}

// By name, a layer's type and timeline are written through their setters, and a timeline's
// add takes a lone argument as the position.
TEST_F(LayerTest, LayersAndTimelinesAnswerByName) {
  auto t = rt::make<VxTimeline>();
  rt::Value self(t);
  rt::Value mask = rt::Reflect::callNamed(self, "add", rt::ValueList{rt::Value("mask")});
  ASSERT_TRUE(mask.as<VxLayer>());
  EXPECT_EQ(mask.as<VxLayer>()->name, "Layer 0");
  rt::Value clipped = rt::Reflect::callNamed(self, "add", rt::ValueList{rt::Value(1), rt::Value("clipped")});
  EXPECT_EQ(t->getListNames()->items(), (std::vector<rt::String>{"Layer 0", "clipped"}));
  EXPECT_EQ(rt::Reflect::getProperty(self, "length"), rt::Value(2));
  rt::Reflect::setField(mask, "type", rt::Value(data::LayerType::Clipper()));
  rt::Reflect::setField(clipped, "type", rt::Value(data::LayerType::Clipped("Layer 0")));
  rt::Reflect::callNamed(clipped, "_get", rt::ValueList{rt::Value(0)});
  EXPECT_FALSE(mask.as<VxLayer>()->_renderable);
  rt::Reflect::setField(clipped, "type", rt::Value(data::LayerType::Normal()));
  EXPECT_TRUE(mask.as<VxLayer>()->_renderable);
  // Joining by name renames: a name the timeline has gets " copy".
  auto joining = rt::make<VxLayer>("clipped");
  rt::Reflect::setField(rt::Value(joining), "_parent", self);
  EXPECT_EQ(joining->name, "clipped copy");
  EXPECT_EQ(joining->_parent.lock().get(), t.get());
  joining->add(key(0, 4));
  EXPECT_EQ(rt::Reflect::getProperty(rt::Value(joining), "length"), rt::Value(4));
  t->getList()->push(joining);
  EXPECT_EQ(rt::Reflect::getProperty(self, "totalFrames"), rt::Value(4));
}

TEST_F(LayerTest, TotalFramesIsTheLongestLayer) {
  EXPECT_EQ(rt::make<VxTimeline>()->get_totalFrames(), 0);
  auto layers = rt::make<VxTimeline::LayerList>();
  for (int32_t n : {3, 10, 7}) layers->push(layerOf({{0, n}}));
  EXPECT_EQ(rt::make<VxTimeline>(layers)->get_totalFrames(), 10);
}

TEST_F(LayerTest, ClippingBookkeepingMarksTheMaskLayer) {
  auto t = rt::make<VxTimeline>();
  auto clipped = t->add(rt::Value("clipped"));
  auto mask = t->add(rt::Value("mask"));
  mask->set_type(data::LayerType::Clipper());
  clipped->set_type(data::LayerType::Clipped("mask"));
  clipped->_get(rt::Value(0));
  EXPECT_FALSE(mask->_renderable);
  clipped->set_type(data::LayerType::Normal());
  EXPECT_TRUE(mask->_renderable);
}

}  // namespace
