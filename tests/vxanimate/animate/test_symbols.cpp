// Symbols: playhead and length, frame labels and their callbacks, elements at a frame;
// and the small label and button-event classes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vxanimate/animate/ButtonEvent.h"
#include "vxanimate/animate/VxLabel.h"
#include "vxanimate/animate/VxSymbol.h"
#include "vxanimate/support/AtlasTest.h"

using namespace vxanimate;
using animate::VxElement;
using animate::VxKeyFrame;
using animate::VxLayer;
using animate::VxSymbol;
using animate::VxTimeline;

namespace {

// Checks symbol behaviour against a small two-layer timeline that is rebuilt before each test. The
// symbol answers questions about frames, labels and elements by going through its timeline to the
// layers and on to their key frames. Layer order matters throughout: the layer added last comes
// first, which makes "top" layer 0. Refused changes and failed lookups are mostly checked twice,
// by the value returned and by the error text that reaches the inherited log.
class SymbolTest : public vxtest::AtlasTest {
 protected:
  // Two layers: "top" with labels "a" at 10 and "b" at 14, "bottom" with label "c" at 2.
  void SetUp() override {
    AtlasTest::SetUp();
    timeline = rt::make<VxTimeline>();
    bottom = timeline->add(rt::Value("bottom"));
    // Added second but listed first, so counting elements over the layers and lookups that default
    // to layer 0 start with this one.
    top = timeline->add(rt::Value("top"));
    top->add(key(0, 10));
    top->add(key(10, 2, "a"));
    top->add(key(12, 2));
    top->add(key(14, 2, "b"));
    bottom->add(key(0, 2));
    // This span ends at 2 + 20 = 22, past the 14 + 2 = 16 of the top layer, and so sets the
    // symbol's length.
    bottom->add(key(2, 20, "c"));
    symbol = rt::make<VxSymbol>("sym", timeline);
  }
  static VxKeyFrame::Ref key(int32_t index, int32_t duration, rt::String name = nullptr) {
    return rt::make<VxKeyFrame>(index, duration, nullptr, rt::Value(), name);
  }
  // The closure holds a reference to the caller's counter, so the counter has to outlive the last
  // firing.
  static rt::Value counter(int& n) {
    return rt::closure([&n](rt::Args) {
      ++n;
      return rt::Value();
    });
  }
  // Takes the instance name first, while SymbolParameters is given the symbol name first; mixing
  // the two up would turn the name lookups round.
  static VxElement::Ref named(rt::String instance, rt::String symbolName) {
    auto p = rt::make<animate::SymbolParameters>(symbolName, instance);
    return rt::make<VxElement>(nullptr, p);
  }

  VxTimeline::Ref timeline;
  VxLayer::Ref top, bottom;
  VxSymbol::Ref symbol;
};

TEST_F(SymbolTest, PlayheadLengthAndLayers) {
  EXPECT_EQ(symbol->get_curFrame(), 0);
  EXPECT_EQ(symbol->get_length(), 22);
  // Building the symbol makes it the timeline's parent. The link is weak, hence the lock, so the
  // two do not keep each other alive.
  EXPECT_EQ(timeline->_parent.lock().get(), symbol.get());
  // Frame 99 lies well past the length of 22 and is still stored as given: the setter neither
  // wraps nor clamps.
  EXPECT_EQ(symbol->set_curFrame(99), 99);
  EXPECT_EQ(symbol->get_curFrame(), 99);
  EXPECT_EQ(symbol->get_layers()->items(), (std::vector<rt::String>{"top", "bottom"}));
  EXPECT_EQ(rt::Reflect::getProperty(rt::Value(symbol), "length"), rt::Value(22));
  rt::Reflect::setProperty(rt::Value(symbol), "curFrame", rt::Value(4));
  EXPECT_EQ(symbol->_curFrame, 4);
  // Without a timeline a symbol answers as an empty one.
  auto bare = rt::make<VxSymbol>("bare", nullptr);
  EXPECT_EQ(bare->get_length(), 0);
  EXPECT_EQ(bare->getFrameLabels()->length(), 0);
  EXPECT_FALSE(bare->getElement(0));
}

TEST_F(SymbolTest, LabelsListInFrameOrderAndFollowOneAnother) {
  // Labels are merged over the layers and ordered by frame: c at 2, a at 10, b at 14, although c
  // sits in the second layer.
  auto labels = symbol->getFrameLabels();
  ASSERT_EQ(labels->length(), 3);
  EXPECT_EQ(symbol->getFrameLabelNames()->items(), (std::vector<rt::String>{"c", "a", "b"}));
  EXPECT_EQ(symbol->getFrameLabelNames(rt::Value("top"))->items(), (std::vector<rt::String>{"a", "b"}));
  EXPECT_EQ(symbol->getFrameLabels(rt::Value("no layer"))->length(), 0);
  EXPECT_EQ(symbol->getFrameLabel("c")->index, 2);
  // The label exists, but in the bottom layer. Naming a layer confines the search to it, and the
  // miss is logged as well as answered with nothing.
  EXPECT_FALSE(symbol->getFrameLabel("c", rt::Value("top")));
  EXPECT_TRUE(log.saw("[ERROR] The frame label \"c\" does not exist! maybe you misspelled it?"));
  // The next label of a layer skips unnamed key frames; the last one has none after it.
  EXPECT_EQ(symbol->getNextToFrameLabel("a")->name, "b");
  EXPECT_FALSE(symbol->getNextToFrameLabel("b"));
  EXPECT_FALSE(symbol->getNextToFrameLabel("c"));  // layer 0 is "top"
  EXPECT_FALSE(symbol->getNextToFrameLabel("c", rt::Value("bottom")));
}

TEST_F(SymbolTest, CallbacksFireWhenThePlayheadReachesTheirLabel) {
  int a = 0, any = 0;
  rt::Value cb = counter(a);
  EXPECT_TRUE(symbol->addCallbackTo("a", cb));
  EXPECT_FALSE(symbol->addCallbackTo("a", cb));
  EXPECT_TRUE(log.saw("[ERROR] this callback already exists!"));
  EXPECT_FALSE(symbol->addCallbackTo("missing", cb));
  // A null callback is refused: kept, it would stop every firing of its label with an error.
  EXPECT_FALSE(symbol->addCallbackTo("a", rt::Value()));
  EXPECT_TRUE(log.saw("[ERROR] this callback is null!"));
  symbol->onCallback = counter(any);
  symbol->set_curFrame(10);
  // With no argument the playhead's frame, 10, is used. Label a starts there, so its callback and
  // the general onCallback both run.
  symbol->fireCallbacks();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(any, 1);
  symbol->fireCallbacks(rt::Value(11));  // inside the label, not at its start
  EXPECT_EQ(a, 1);
  EXPECT_EQ(any, 2);

  // A callback can be asked for by position or by its own value; position 1 is past the single
  // entry and answers null.
  EXPECT_EQ(symbol->getCallbackFrom("a", rt::Value(0)), cb);
  EXPECT_TRUE(symbol->getCallbackFrom("a", rt::Value(1)).isNull());
  EXPECT_EQ(symbol->getCallbackFrom("a", cb), cb);
  EXPECT_TRUE(symbol->removeCallbackFrom("a", rt::Value(0)));
  symbol->fireCallbacks(rt::Value(10));
  EXPECT_EQ(a, 1);
  // Removing a callback that is not attached is reported and still answers true.
  size_t before = log.texts.size();
  EXPECT_TRUE(symbol->removeCallbackFrom("a", cb));
  EXPECT_EQ(log.texts.size(), before + 1);
  EXPECT_EQ(log.texts.back(), "[ERROR] this callback doesn't exist!");
  // False means that the label itself was not found, unlike the true above for a callback that was
  // not attached.
  EXPECT_FALSE(symbol->removeCallbackFrom("missing", cb));
  // Attached again so that the removal has something to remove; otherwise the unchanged count
  // would prove nothing.
  symbol->addCallbackTo("a", cb);
  EXPECT_TRUE(symbol->removeAllCallbacksFrom("a"));
  symbol->fireCallbacks(rt::Value(10));
  EXPECT_EQ(a, 1);
}

// A callback that adds another on every call would keep one firing going for ever: a key
// frame's and a label's reach 1000 past the callbacks they began with and say so.
TEST_F(SymbolTest, CallbacksAddedWhileTheyFireRunInItUpToItsBound) {
  auto label = rt::make<animate::VxLabel>("intro", 12);
  auto key = top->getAt(0);
  // Holds the name expected in the log, a way to append straight to a callback list and a way to
  // fire it, so that one scenario covers both classes.
  struct Firing {
    const char* pass;
    std::function<void(rt::Value)> add;
    std::function<void()> fire;
  } firings[] = {
      {"VxLabel.fireCallbacks", [&](rt::Value cb) { label->callbacks->push(cb); }, [&] { label->fireCallbacks(); }},
      {"VxKeyFrame.fireCallbacks", [&](rt::Value cb) { key->callbacks->push(cb); }, [&] { key->fireCallbacks(); }},
  };
  for (const Firing& firing : firings) {
    SCOPED_TRACE(firing.pass);
    int calls = 0;
    // A std::function can be named inside its own body, which lets the closure append a fresh copy
    // of itself. It refers to locals of this loop pass, so it must be fired within it.
    std::function<rt::Value()> adder = [&] {
      return rt::closure([&](rt::Args) {
        ++calls;
        firing.add(adder());
        return rt::Value();
      });
    };
    firing.add(adder());
    firing.fire();
    // The one callback present at the start plus the 1000 added ones still allowed to run.
    EXPECT_EQ(calls, 1001);
    EXPECT_TRUE(log.saw(std::string(firing.pass) + ": stopped"));
  }
}

TEST_F(SymbolTest, ElementsAreCountedOverTheLayersInOrder) {
  auto topKey = top->getAt(0), bottomKey = bottom->getAt(0);
  std::vector<VxElement::Ref> all;
  // Top receives elements 0 and 1, bottom 2 to 4, so the expected numbering is by layer and then
  // by place in the key frame.
  for (int i = 0; i < 2; ++i) all.push_back(topKey->add(rt::Value(rt::make<VxElement>("t" + std::to_string(i)))).as<VxElement>());
  for (int i = 0; i < 3; ++i) all.push_back(bottomKey->add(rt::Value(rt::make<VxElement>("b" + std::to_string(i)))).as<VxElement>());
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(symbol->getElement(i).get(), all[static_cast<size_t>(i)].get()) << i;
    EXPECT_EQ(symbol->getElementIndex(all[static_cast<size_t>(i)]), i);
  }
  EXPECT_FALSE(symbol->getElement(5));
  EXPECT_FALSE(symbol->getElement(-1));
  EXPECT_EQ(symbol->getElementIndex(rt::make<VxElement>()), -1);
  // Frame 30 is past the end of both layers, 16 and 22, so no key frame is there to hold an
  // element.
  EXPECT_FALSE(symbol->getElement(0, rt::Value(30)));

  auto byInstance = named("arm", "armSymbol"), bySymbol = named("", "leg");
  bottomKey->add(rt::Value(byInstance));
  bottomKey->add(rt::Value(bySymbol));
  // The first element has an instance name and answers to that, so armSymbol finds nothing. The
  // second is found through its symbol name.
  EXPECT_EQ(symbol->getElementByName("arm").get(), byInstance.get());
  EXPECT_FALSE(symbol->getElementByName("armSymbol"));
  EXPECT_EQ(symbol->getElementByName("leg").get(), bySymbol.get());
  EXPECT_FALSE(symbol->getElementByName("leg", rt::Value(), rt::Value("top")));
  EXPECT_FALSE(symbol->getElementByName("leg", rt::Value(), rt::Value("nowhere")));

  // A swap puts the replacement in the replaced element's place.
  auto fresh = rt::make<VxElement>("new");
  // Element 3 less the 2 elements of top gives place 1 in the bottom key frame, which is checked
  // next.
  symbol->swapElements(all[3], fresh);
  EXPECT_EQ(bottomKey->get(1).get(), fresh.get());
  EXPECT_EQ(fresh->_parent.lock().get(), bottomKey.get());
  EXPECT_EQ(symbol->getElementIndex(fresh), 3);
  symbol->swapElements(all[3], fresh);
  EXPECT_TRUE(log.saw("[ERROR] oldElement doesnt exist in this symbol!"));
}

TEST_F(SymbolTest, LayersAreHiddenAndShownThroughTheTimeline) {
  symbol->hideLayer("top");
  EXPECT_FALSE(top->visible);
  symbol->showLayer("top");
  EXPECT_TRUE(top->visible);
  symbol->hideLayer("ghost");
  EXPECT_TRUE(log.saw("[ERROR] There's no layer called \"ghost\"!"));
}

TEST_F(SymbolTest, LabelsAndButtonEvents) {
  auto label = rt::make<animate::VxLabel>("intro", 12);
  EXPECT_EQ(label->toString(), "(frame: 12 || callbacks: [])");
  int n = 0;
  label->callbacks->push(counter(n));
  label->fireCallbacks();
  EXPECT_EQ(n, 1);
  label->removeCallbacks();
  label->fireCallbacks();
  EXPECT_EQ(n, 1);
  // Creation by class name unpacks the untyped values into the constructor's name and frame.
  auto byName = rt::Type::createInstance(rt::Type::resolveClass("vxanimate.animate.VxLabel"),
                                         rt::ValueList{rt::Value("x"), rt::Value(3)});
  EXPECT_EQ(byName.as<animate::VxLabel>()->frame, 3);

  auto event = rt::make<animate::ButtonEvent>(counter(n));
  event->fire();
  EXPECT_EQ(n, 2);
  event->destroy();
  EXPECT_TRUE(event->callback.isNull());
  // Firing after destroy does nothing, since the callback has been dropped; n stays at 2.
  event->fire();
  EXPECT_EQ(n, 2);
}

}  // namespace
