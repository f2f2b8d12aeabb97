// The generated test atlas's document, in short keys and in long keys, read through the
// views into timelines, layers, key frames and elements.
#include <gtest/gtest.h>

#include "platform/gale/System.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "vxanimate/animate/VxSymbol.h"
#include "vxanimate/data/AnimationViews.h"
#include "vxanimate/support/AtlasTest.h"

using namespace vxanimate;
using namespace vxanimate::data;
using animate::VxElement;
using animate::VxTimeline;

namespace {

// Turns an atlas document into plain text, so two documents can be compared as strings. document()
// loads one from the test data, and dump() writes the main animation, the stage instance and the
// dictionary's symbols through timeline(), element() and filters(), each calling the next. Because
// equal dumps cannot show that either is right, the second test checks chosen values of the
// short-key document itself.
class DocumentTest : public vxtest::AtlasTest {
 protected:
  static rt::Value document(const char* folder) {
    std::string path = gale::System::applicationDirectory().text() + "testdata/" + folder + "/Animation.json";
    return rt::Json::parse(rt::FileSystem::readText(path));
  }
  // Everything the readers took from the document, as text.
  static std::string dump(const rt::Value& doc) {
    std::string out;
    rt::Value an = AnimAtlas::get_AN(doc);
    out += "name " + Animation::get_N(an).text() + " main " + SymbolData::get_SN(an).text() + " rate " +
           std::to_string(MetaData::get_FRT(AnimAtlas::get_MD(doc))) + "\n";
    out += "stage " + element(VxElement::fromJSON(Animation::get_STI(an))) + "\n";
    out += timeline(VxTimeline::fromJSON(SymbolData::get_TL(an)));
    auto symbols = SymbolDictionary::get_S(AnimAtlas::get_SD(doc));
    // A document without a dictionary gives no list here, and the loop then ends before length()
    // is called.
    for (int32_t i = 0; symbols && i < symbols->length(); ++i) {
      rt::Value s = symbols->getValue(i);
      out += "symbol " + SymbolData::get_SN(s).text() + "\n" + timeline(VxTimeline::fromJSON(SymbolData::get_TL(s)));
    }
    return out;
  }
  static std::string filters(const rt::Ref<prism::FilterList>& list) {
    std::string out = "[";
    // A filter is written as its class name and a space, without its settings. A null list gives
    // the same "[]" as an empty one.
    for (int32_t i = 0; list && i < list->length(); ++i) out += list->get(i)->getClass()->name().text() + " ";
    return out + "]";
  }
  static std::string element(const VxElement::Ref& e) {
    std::string out = "bitmap " + e->bitmap.text() + " matrix " + e->matrix->toString().text();
    // An element with just a bitmap has no parameters, so its line ends after the matrix.
    if (auto p = e->symbol) {
      out += " symbol " + p->name.text() + " instance " + p->instance.text() + " type " +
             std::to_string(p->type ? static_cast<int>(*p->type) : -1) + " loop " +
             std::to_string(p->loop ? static_cast<int>(*p->loop) : -1) + " reverse " + std::to_string(p->reverse) +
             " first " + std::to_string(p->firstFrame) + " point " + p->transformationPoint.toString().text() +
             " effect " + (p->colorEffect ? p->colorEffect->getClass()->name().text() : "none") + " filters " +
             filters(p->filters);
    }
    return out;
  }
  static std::string timeline(const VxTimeline::Ref& t) {
    std::string out;
    for (const auto& layer : *t->getList()) {
      out += " layer " + layer->name.text() + " " + layer->type->toString().text() + "\n";
      for (const auto& k : *layer->_keyframes) {
        out += "  key " + k->toString().text() + " " + k->name.text() + " effect " +
               (k->colorEffect ? k->colorEffect->getClass()->name().text() : "none") + " filters " +
               filters(k->filters) + "\n";
        for (const auto& e : *k->getList()) out += "   " + element(e) + "\n";
      }
    }
    return out;
  }
};

TEST_F(DocumentTest, TheLongKeyTwinReadsTheSame) {
  std::string shortKeys = dump(document("atlas"));
  EXPECT_EQ(dump(document("atlas-long")), shortKeys);
  // The log is checked after both reads, so a report from either key form fails the test.
  EXPECT_TRUE(log.texts.empty());
}

TEST_F(DocumentTest, TheDocumentsPartsArriveWhereTheyBelong) {
  rt::Value doc = document("atlas");
  rt::Value an = AnimAtlas::get_AN(doc);
  EXPECT_EQ(MetaData::get_FRT(AnimAtlas::get_MD(doc)), 24);
  auto main = rt::make<animate::VxSymbol>(SymbolData::get_SN(an), VxTimeline::fromJSON(SymbolData::get_TL(an)));
  EXPECT_EQ(main->get_layers()->items(), (std::vector<rt::String>{"limbs", "mask", "face"}));
  EXPECT_EQ(main->get_length(), 8);
  EXPECT_EQ(main->getFrameLabelNames()->items(), (std::vector<rt::String>{"idle", "wave", "blink"}));
  // get() takes a layer's name here; further down it takes a position.
  auto face = main->timeline->get(rt::Value("face"));
  EXPECT_EQ(face->type->constructorName(), "Clipped");
  // A clipped layer carries the name of its mask as an argument, and the layer of that name has to
  // be the clipper.
  EXPECT_EQ(face->type->args()[0], rt::Value("mask"));
  EXPECT_EQ(main->timeline->get(rt::Value("mask"))->type->constructorName(), "Clipper");

  auto wave = main->getFrameLabel("wave");
  EXPECT_TRUE(rt::dynamicCast<effects::VxAlpha>(wave->colorEffect));
  // The space before the closing bracket comes from filters(), which puts one after each name.
  EXPECT_EQ(filters(wave->filters), "[prism.filters.BlurFilter vxanimate.filters.BevelFilter ]");
  // The search is by instance name at a given frame, so the number has to be a frame where the
  // instance stands.
  auto arm = main->getElementByName("arm", rt::Value(5));
  ASSERT_TRUE(arm);
  EXPECT_EQ(arm->symbol->loop, Loop::SingleFrame);
  // Direction is kept apart from the loop mode: an instance held on a single frame can still be
  // marked reversed.
  EXPECT_TRUE(arm->symbol->reverse);
  auto head = main->getElementByName("head", rt::Value(0));
  ASSERT_TRUE(head);
  EXPECT_EQ(head->symbol->type, SymbolT::MovieClip);
  EXPECT_EQ(filters(head->symbol->filters), "[prism.filters.GlowFilter prism.filters.ColorMatrixFilter ]");
  auto button = main->getElementByName("press", rt::Value(6));
  ASSERT_TRUE(button);
  auto advanced = rt::dynamicCast<effects::VxAdvanced>(button->symbol->colorEffect);
  ASSERT_TRUE(advanced);
  // The document's offset is read back through the colour transform that the effect gives.
  EXPECT_EQ(advanced->get_colorTransform()->redOffset, 12);
  EXPECT_TRUE(rt::dynamicCast<effects::VxBrightness>(main->getFrameLabel("blink")->colorEffect));

  // The dictionary's symbols keep their folder in the table key.
  auto symbols = SymbolDictionary::get_S(AnimAtlas::get_SD(doc));
  ASSERT_EQ(symbols->length(), 3);
  EXPECT_EQ(SymbolData::get_SN(symbols->getValue(0)), "limbs/arm");
  auto armTimeline = VxTimeline::fromJSON(SymbolData::get_TL(symbols->getValue(0)));
  // The first get(0) picks the layer by position, getAt(2) the key frame covering frame 2, and the
  // last get(0) that key frame's first element.
  auto hand = armTimeline->get(rt::Value(0))->getAt(2)->get(0);
  EXPECT_EQ(hand->bitmap, "hand");
  EXPECT_EQ(hand->matrix->tx, 4);
  EXPECT_EQ(hand->matrix->ty, 5);
}

}  // namespace
