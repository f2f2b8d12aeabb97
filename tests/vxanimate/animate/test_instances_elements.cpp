// Symbol instance parameters and the elements read from the document.
#include <gtest/gtest.h>

#include "vexel/graphics/VxGraphic.h"
#include "vxanimate/animate/VxElement.h"
#include "vxanimate/data/AnimationViews.h"
#include "vxanimate/support/AtlasTest.h"

using namespace vxanimate;
using animate::SymbolParameters;
using animate::VxElement;
using data::Loop;
using data::SymbolT;

namespace {

// Checks symbol parameters and elements in both ways they arise: filled by setters, and read by
// VxElement::fromJSON from small documents. The setters lean on one another, since the kind
// decides which loop mode, first frame, filters and caching are kept, so the order of calls
// matters. Change flags stay up until something clears them; the tests therefore lower them by
// hand before a step whose own effect they want to see.
class InstanceTest : public vxtest::AtlasTest {
 protected:
  static rt::Ref<prism::FilterList> oneBlur() {
    auto list = rt::make<prism::FilterList>();
    list->push(rt::make<prism::BlurFilter>());
    return list;
  }
  static void expectMatrix(const rt::Ref<vexel::math::VxMatrix>& m, double a, double b, double c, double d, double tx,
                           double ty) {
    // On a null matrix this leaves just the helper, and the calling test goes on with its next
    // line.
    ASSERT_TRUE(m);
    EXPECT_EQ(m->a, a);
    EXPECT_EQ(m->b, b);
    EXPECT_EQ(m->c, c);
    EXPECT_EQ(m->d, d);
    EXPECT_EQ(m->tx, tx);
    EXPECT_EQ(m->ty, ty);
  }
};

TEST_F(InstanceTest, NewParametersHoldTheDefaults) {
  auto p = rt::make<SymbolParameters>();
  // The two texts start differently: the name is null, while the instance name is an empty text.
  EXPECT_TRUE(p->name.isNull());
  EXPECT_EQ(p->instance, "");
  EXPECT_EQ(p->type, SymbolT::Graphic);
  EXPECT_EQ(p->loop, Loop::Loop);
  EXPECT_EQ(p->firstFrame, 0);
  EXPECT_EQ(p->_curFrame, -1);
  EXPECT_FALSE(p->colorEffect);
  EXPECT_FALSE(p->filters);
  EXPECT_EQ(p->transformationPoint->x, 0);
  EXPECT_TRUE(p->cacheAsBitmapMatrix->isIdentity());
  EXPECT_TRUE(p->_cacheBitmapMatrix->isIdentity());
  EXPECT_FALSE(p->_renderDirty || p->_layerDirty || p->_cacheAsBitmap);
  // By name, null arguments take the defaults.
  auto byName = rt::Type::createInstance(rt::Type::resolveClass("vxanimate.animate.SymbolParameters"),
                                         rt::ValueList{rt::Value("sym"), rt::Value(), rt::Value(), rt::Value()})
                    .as<SymbolParameters>();
  ASSERT_TRUE(byName);
  EXPECT_EQ(byName->name, "sym");
  EXPECT_EQ(byName->instance, "");
  EXPECT_EQ(byName->type, SymbolT::Graphic);
}

TEST_F(InstanceTest, TheKindDecidesTheLoopModeAndTheFirstFrame) {
  // A loop mode asked for, and the one that has to be stored for the kind.
  struct Case {
    SymbolT type;
    Loop asked;
    Loop kept;
  };
  for (const Case& c : {Case{SymbolT::MovieClip, Loop::PlayOnce, Loop::Loop},
                        Case{SymbolT::Button, Loop::Loop, Loop::SingleFrame},
                        Case{SymbolT::Graphic, Loop::PlayOnce, Loop::PlayOnce}}) {
    auto p = rt::make<SymbolParameters>();
    p->set_type(c.type);
    // The setter answers with the mode asked for even when it stores another: a movie clip asked
    // for PlayOnce returns PlayOnce and holds Loop.
    EXPECT_EQ(p->set_loop(c.asked), c.asked);
    EXPECT_EQ(p->loop, c.kept);
  }
  auto p = rt::make<SymbolParameters>();
  p->set_loop(Loop::PlayOnce);
  // The rule also works in the other order, as a change of kind corrects a loop mode already
  // stored.
  p->set_type(SymbolT::MovieClip);
  EXPECT_EQ(p->loop, Loop::Loop);
  // On a movie clip the 5 comes back from the setter, but 0 stays stored and the layer is not
  // marked.
  EXPECT_EQ(p->set_firstFrame(5), 5);
  EXPECT_EQ(p->firstFrame, 0);
  EXPECT_FALSE(p->_layerDirty);
  p->set_type(SymbolT::Graphic);
  p->set_firstFrame(5);
  EXPECT_EQ(p->firstFrame, 5);
  EXPECT_TRUE(p->_layerDirty);
  // Lowered by hand, so the next call shows that storing the same 5 again marks nothing.
  p->_layerDirty = false;
  p->set_firstFrame(5);
  EXPECT_FALSE(p->_layerDirty);
}

TEST_F(InstanceTest, OnlySymbolsThatAreNotGraphicsCacheAndCarryFilters) {
  auto p = rt::make<SymbolParameters>();
  // New parameters are graphic, so the filters are refused. Unlike the loop and first frame
  // setters, this one returns what was stored, here null.
  EXPECT_FALSE(p->set_filters(oneBlur()));
  EXPECT_FALSE(p->set_cacheAsBitmap(true));
  EXPECT_FALSE(p->get_cacheAsBitmap());
  EXPECT_FALSE(p->filters);

  p->set_type(SymbolT::MovieClip);
  p->set_filters(oneBlur());
  // Having filters is enough for the getter to answer true; the instance's own flag stays false.
  EXPECT_TRUE(p->get_cacheAsBitmap());
  EXPECT_FALSE(p->_cacheAsBitmap);
  EXPECT_TRUE(p->_renderDirty);
  // A frame and a flag are planted by hand, so that the change to graphic has something to drop.
  p->_filterBitmap = rt::make<vexel::graphics::frames::VxFrame>(nullptr);
  p->_cacheAsBitmap = true;
  p->set_type(SymbolT::Graphic);
  EXPECT_FALSE(p->filters);
  EXPECT_FALSE(p->_filterBitmap);
  EXPECT_FALSE(p->_cacheAsBitmap);
  // Turning back into a movie clip does not bring the dropped filters back.
  p->set_type(SymbolT::MovieClip);
  EXPECT_FALSE(p->filters);

  // An empty list on a clip that asks for no cache lets the cached frame go.
  auto frame = rt::make<vexel::graphics::frames::VxFrame>(nullptr);
  p->_filterBitmap = frame;
  p->_renderDirty = false;
  // The empty list itself is accepted and returned; the frame goes without a redraw being asked
  // for.
  EXPECT_TRUE(p->set_filters(rt::make<prism::FilterList>()));
  EXPECT_FALSE(p->_filterBitmap);
  EXPECT_FALSE(p->_renderDirty);
}

TEST_F(InstanceTest, ColourEffectsAreStoredAsThePlayersObjects) {
  auto p = rt::make<SymbolParameters>();
  // The effect None is stored as no object at all.
  EXPECT_FALSE(p->set_colorEffect(rt::Value(data::ColorEffect::None())));
  EXPECT_TRUE(rt::dynamicCast<effects::VxTint>(p->set_colorEffect(rt::Value(data::ColorEffect::Tint(0xFF, 1)))));
  auto own = rt::make<effects::VxAlpha>(0.5);
  // An effect that is already a player's object is kept as the same object, not copied.
  EXPECT_EQ(p->set_colorEffect(rt::Value(own)).get(), own.get());
  // A value that is neither form of effect clears the stored one.
  EXPECT_FALSE(p->set_colorEffect(rt::Value("tint")));
  // Only a cached instance is marked for redraw.
  EXPECT_FALSE(p->_renderDirty);
  p->set_type(SymbolT::MovieClip);
  p->set_cacheAsBitmap(true);
  p->_renderDirty = false;
  // Clearing the effect counts as a change too: a cached picture has to be redrawn without it.
  p->set_colorEffect(rt::Value());
  EXPECT_TRUE(p->_renderDirty);
}

TEST_F(InstanceTest, UpdateNoticesAChangedFilter) {
  auto p = rt::make<SymbolParameters>();
  p->set_type(SymbolT::MovieClip);
  auto list = oneBlur();
  p->set_filters(list);
  // Setting the filters raised this flag, and a filter has a flag of its own. Both are lowered, so
  // the first update() has no change to find.
  p->_renderDirty = false;
  list->get(0)->__renderDirty = false;
  p->update();
  EXPECT_FALSE(p->_renderDirty);
  // This changes the filter without touching the parameters, which learn of it at the next
  // update().
  rt::dynamicCast<prism::BlurFilter>(list->get(0))->set_blurX(9);
  p->update();
  EXPECT_TRUE(p->_renderDirty);
}

TEST_F(InstanceTest, ResetAndDestroyClearTheParameters) {
  auto p = rt::make<SymbolParameters>("name", "inst", SymbolT::Button);
  p->transformationPoint->set_x(3);
  p->reset();
  EXPECT_TRUE(p->name.isNull());
  EXPECT_EQ(p->type, SymbolT::Graphic);
  EXPECT_EQ(p->instance, "");
  EXPECT_EQ(p->transformationPoint->x, 0);
  // Unlike reset(), destroy() leaves no defaults behind: the instance name is null, and kind and
  // loop mode are empty.
  p->destroy();
  EXPECT_TRUE(p->instance.isNull());
  EXPECT_FALSE(p->type);
  EXPECT_FALSE(p->loop);
  EXPECT_FALSE(p->transformationPoint);

  // Reset makes the symbol graphic before it clears the first frame, so a clip keeps no
  // first frame from its graphic days; destroy drops the kind first, and the frame stays.
  auto clip = rt::make<SymbolParameters>();
  clip->set_firstFrame(4);
  clip->set_type(SymbolT::MovieClip);
  clip->set_colorEffect(rt::Value(data::ColorEffect::Alpha(0.5)));
  // Lowered so that the mark seen after reset() comes from the first frame going from 4 to 0.
  clip->_layerDirty = false;
  clip->reset();
  EXPECT_EQ(clip->firstFrame, 0);
  EXPECT_TRUE(clip->_layerDirty);
  EXPECT_FALSE(clip->colorEffect);
  // Reset has made the symbol graphic again, so the 4 is stored.
  clip->set_firstFrame(4);
  clip->destroy();
  EXPECT_EQ(clip->firstFrame, 4);
}

TEST_F(InstanceTest, AtlasSpriteInstancesGiveBitmapElements) {
  // The sixteen numbers are four rows of four. Entries 0, 1, 4 and 5 give a, b, c and d, and
  // entries 12 and 13 give tx and ty, here 10 and 20.
  auto e = VxElement::fromJSON(json("{'ASI': {'N': 'piece', 'M3D': [1,0,0,0, 0,1,0,0, 0,0,1,0, 10,20,0,1]}}"));
  EXPECT_FALSE(e->symbol);
  EXPECT_EQ(e->bitmap, "piece");
  expectMatrix(e->matrix, 1, 0, 0, 1, 10, 20);
  // The object form orders its members by the number in their names.
  auto o = VxElement::fromJSON(json("{'ATLAS_SPRITE_instance': {'name': 'piece', 'Matrix3D': {"
                                    "'m31': 20, 'm30': 10, 'm00': 1, 'm01': 0, 'm02': 0, 'm03': 0, 'm10': 0, "
                                    "'m11': 1, 'm12': 0, 'm13': 0, 'm20': 0, 'm21': 0, 'm22': 1, 'm23': 0, "
                                    "'m32': 0, 'm33': 1}}}"));
  expectMatrix(o->matrix, 1, 0, 0, 1, 10, 20);
  // By the number, not the text: k12 comes after k5 (entries 0, 1, 4, 5 here are 1, 2, 7, 8).
  auto numbered = VxElement::fromJSON(
      json("{'ASI': {'M3D': {'k12': 7, 'k5': 4, 'k4': 3, 'k13': 8, 'k1': 2, 'k0': 1}}}"));
  // Ordered by number the values are 1, 2, 3, 4, 7, 8, so entries 4 and 5 are 7 and 8. Ordered as
  // text, k12 and k13 would come before k4, and c and d would be 3 and 4. Entries 12 and 13 are
  // absent, so tx and ty are 0.
  expectMatrix(numbered->matrix, 1, 2, 7, 8, 0, 0);
  // A sprite without a matrix stands at the identity, unlike a symbol instance, which gets zeros.
  expectMatrix(VxElement::fromJSON(json("{'ASI': {'N': 'x'}}"))->matrix, 1, 0, 0, 1, 0, 0);
  // A list that ends early is read as far as it goes: c and d come from entries 4 and 5, and the
  // absent offsets are 0.
  expectMatrix(VxElement::fromJSON(json("{'ASI': {'M3D': [2, 3, 0, 0, 4, 5]}}"))->matrix, 2, 3, 4, 5, 0, 0);
  // An empty document still gives an element, with neither symbol nor bitmap.
  auto none = VxElement::fromJSON(json("{}"));
  EXPECT_FALSE(none->symbol);
  EXPECT_TRUE(none->bitmap.isNull());
  expectMatrix(none->matrix, 1, 0, 0, 1, 0, 0);
}

TEST_F(InstanceTest, SymbolInstancesGiveParameters) {
  auto e = VxElement::fromJSON(json("{'SI': {'SN': 'folder/sym', 'IN': 'arm', 'LP': 'LPR', 'FF': 3, 'TRP': {'x': 4, "
                                    "'y': true}, 'BM': {'N': 'bm', 'POS': {'x': 9}}, 'C': {'M': 'CA', 'AM': 0.5}}}"));
  ASSERT_TRUE(e->symbol);
  auto& p = *e->symbol;
  // The parameters point back to their element through a weak link, so the two do not keep each
  // other alive.
  EXPECT_EQ(p._parent.lock().get(), e.get());
  EXPECT_EQ(p.name, "folder/sym");
  EXPECT_EQ(p.instance, "arm");
  EXPECT_EQ(p.type, SymbolT::Graphic);
  // The one text LPR sets two fields, the loop mode here and the reverse flag below.
  EXPECT_EQ(p.loop, Loop::Loop);
  EXPECT_TRUE(p.reverse);
  EXPECT_EQ(p.firstFrame, 3);
  EXPECT_EQ(p.transformationPoint->x, 4);
  // A true in place of a number reads as 1.
  EXPECT_EQ(p.transformationPoint->y, 1);
  EXPECT_TRUE(p.transformationPoint->_weak);
  EXPECT_TRUE(rt::dynamicCast<effects::VxAlpha>(p.colorEffect));
  // The bitmap's name is taken from BM, but its position is not added to the matrix: tx stays 0
  // although x is 9.
  EXPECT_EQ(e->bitmap, "bm");
  // Without M3D a symbol instance's matrix is six zeros.
  expectMatrix(e->matrix, 0, 0, 0, 0, 0, 0);

  struct Case {
    const char* si;
    SymbolT type;
    Loop loop;
    bool reverse;
    bool filters;
  };
  // Short and long spellings are mixed, and a missing kind reads as graphic. The kind's rules hold
  // for reading as well: a movie clip asking for SF still loops, a button asking for playonce
  // holds a single frame, and a graphic loses its filters.
  const Case cases[] = {
      {"{'LP': 'PO'}", SymbolT::Graphic, Loop::PlayOnce, false, false},
      {"{'LP': 'POR'}", SymbolT::Graphic, Loop::PlayOnce, true, false},
      {"{}", SymbolT::Graphic, Loop::Loop, false, false},
      {"{'ST': 'MC', 'LP': 'SF'}", SymbolT::MovieClip, Loop::Loop, false, false},
      {"{'symbolType': 'button', 'loop': 'playonce'}", SymbolT::Button, Loop::SingleFrame, false, false},
      {"{'ST': 'movieclip', 'F': {'BLF': {}}}", SymbolT::MovieClip, Loop::Loop, false, true},
      {"{'F': {'BLF': {}}}", SymbolT::Graphic, Loop::Loop, false, false},
      {"{'LP': 'singleframe'}", SymbolT::Graphic, Loop::SingleFrame, false, false},
  };
  for (const Case& c : cases) {
    auto sym = VxElement::fromJSON(json(std::string("{'SI': ") + c.si + "}"))->symbol;
    ASSERT_TRUE(sym) << c.si;
    EXPECT_EQ(sym->type, c.type) << c.si;
    EXPECT_EQ(sym->loop, c.loop) << c.si;
    EXPECT_EQ(sym->reverse, c.reverse) << c.si;
    EXPECT_EQ(sym->filters != nullptr, c.filters) << c.si;
    // A document without TRP still reads: the point is (0, 0).
    EXPECT_EQ(sym->transformationPoint->x, 0) << c.si;
  }
}

// The reader builds the parameters in one step; they must match what the setters give
// one after another on new parameters, flags included.
TEST_F(InstanceTest, ReadParametersMatchTheSettersInTurn) {
  struct Case {
    const char* si;
    SymbolT type;
    const char* loop;
    // The number handed to the setter, not the one expected afterwards: the movie clip case passes
    // 4 and both sides end with 0.
    int32_t firstFrame;
  };
  const Case cases[] = {
      {"{'IN': 'a', 'FF': 4, 'LP': 'PO'}", SymbolT::Graphic, "PO", 4},
      {"{'ST': 'MC', 'FF': 4, 'F': {'BLF': {}}}", SymbolT::MovieClip, "LP", 4},
      {"{'ST': 'B', 'F': {}, 'C': {'M': 'T', 'TC': '#00FF00', 'TM': 1}}", SymbolT::Button, "LP", 0},
      {"{'ST': 'MC'}", SymbolT::MovieClip, "LP", 0},
      {"{'F': {'BLF': {}}, 'FF': 0}", SymbolT::Graphic, "LP", 0},
  };
  for (const Case& c : cases) {
    rt::Value si = json(std::string("{'SI': ") + c.si + "}");
    auto read = VxElement::fromJSON(si)->symbol;
    rt::Value doc = data::StageInstance::get_SI(si);
    auto set = rt::make<SymbolParameters>();
    set->instance = data::SymbolInstance::get_IN(doc);
    // The kind goes first, because the setters after it judge their values by it; filters set
    // while still graphic would be refused.
    set->set_type(c.type);
    // Making one side a std::string compares the characters rather than two pointers.
    set->set_loop(c.loop == std::string("PO") ? Loop::PlayOnce : Loop::Loop);
    set->set_firstFrame(c.firstFrame);
    set->set_colorEffect(rt::Value(data::AnimationData::fromColorJson(data::SymbolInstance::get_C(doc))));
    set->set_filters(data::AnimationData::fromFilterJson(data::SymbolInstance::get_F(doc)));
    SCOPED_TRACE(c.si);
    EXPECT_EQ(read->instance, set->instance);
    EXPECT_EQ(read->type, set->type);
    EXPECT_EQ(read->loop, set->loop);
    EXPECT_EQ(read->firstFrame, set->firstFrame);
    EXPECT_EQ(read->_layerDirty, set->_layerDirty);
    EXPECT_EQ(read->_renderDirty, set->_renderDirty);
    EXPECT_EQ(read->_cacheAsBitmap, set->_cacheAsBitmap);
    EXPECT_EQ(read->_curFrame, -1);
    EXPECT_EQ(read->get_cacheAsBitmap(), set->get_cacheAsBitmap());
    EXPECT_EQ(!read->filters, !set->filters);
    // The check above does not stop the test on a mismatch, so this guard keeps a null list from
    // being read.
    if (read->filters && set->filters) {
      EXPECT_EQ(read->filters->length(), set->filters->length());
    }
    EXPECT_EQ(!read->colorEffect, !set->colorEffect);
    if (read->colorEffect && set->colorEffect) {
      // Just the classes are compared here, not the colours or amounts inside the effects.
      EXPECT_EQ(read->colorEffect->getClass(), set->colorEffect->getClass());
    }
    ASSERT_TRUE(read->cacheAsBitmapMatrix && read->_cacheBitmapMatrix);
    // The two matrices must be separate objects, or a change to one would show in the other.
    EXPECT_NE(read->cacheAsBitmapMatrix.get(), read->_cacheBitmapMatrix.get());
  }
}

TEST_F(InstanceTest, ElementSettersAndDestroy) {
  auto params = rt::make<SymbolParameters>();
  params->set_type(SymbolT::MovieClip);
  // Caching is switched on because an uncached instance is not marked for redraw, and the bitmap
  // checks below rely on that mark.
  params->set_cacheAsBitmap(true);
  params->_renderDirty = false;
  auto e = rt::make<VxElement>("a", params);
  // The same name again is no change, so the parameters stay unmarked; the different name below
  // marks them.
  e->set_bitmap("a");
  EXPECT_FALSE(params->_renderDirty);
  e->set_bitmap("b");
  EXPECT_TRUE(params->_renderDirty);

  auto m = e->matrix;
  m->tx = 5;
  // Null is returned but not stored: the element keeps its matrix object and sets it back to
  // identity, so m, held from before, sees tx go from 5 to 0.
  EXPECT_FALSE(e->set_matrix(nullptr));
  EXPECT_EQ(e->matrix.get(), m.get());
  EXPECT_TRUE(m->isIdentity());
  EXPECT_EQ(e->toString(), "{matrix: (a=1, b=0, c=0, d=1, tx=0, ty=0), bitmap: b}");

  e->destroy();
  EXPECT_TRUE(e->bitmap.isNull());
  // The element still refers to its parameters after destroy(), but they are destroyed with it, as
  // the empty kind shows.
  EXPECT_EQ(e->symbol.get(), params.get());
  EXPECT_FALSE(params->type);
}

}  // namespace
