// What a script links to itself by name, or nests past the walks' bound, in the engine's
// own structures: a group among its own members (directly, through an inner group, through
// a sprite group), a sub-state that is its own sub-state, a tween chain, the picture pool's
// list, a quad tree's list and child, a camera's draw stack, the display list. Every walk
// over each ends, reaches what lies before the cycle once, says so once on the log, and
// leaves the engine running.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/prism/BitmapData.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/Event.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/WalkGuard.h"
#include "support/ThrownText.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/VxSubState.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/VxLinkedList.h"
#include "vexel/system/VxQuadTree.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/util/VxBitmapDataPool.h"

using namespace vexel;
using group::VxTypedGroup;
using rt::Value;

namespace {

int count(const vxtest::LogCapture& log, const std::string& text) {
  return static_cast<int>(std::count_if(log.texts.begin(), log.texts.end(),
                                        [&](const std::string& t) { return t.find(text) != std::string::npos; }));
}

}  // namespace

namespace linked_fixture {
// A sprite that counts its updates and draws.
class CountedSprite : public VxSprite {
  RT_CLASS(CountedSprite, VxSprite, "fixture.linked.CountedSprite")
 public:
  int passes = 0;
  void update(double) override { ++passes; }
  void draw() override { ++passes; }
};
RT_REGISTER(CountedSprite)
void CountedSprite::bind(rt::ClassBuilder<CountedSprite>&) {}
}  // namespace linked_fixture

namespace {

using linked_fixture::CountedSprite;

// A sprite in a group, visited by every walk of the group, which holds itself by `how`.
struct LoopedGroup {
  rt::Ref<VxTypedGroup> top = rt::make<VxTypedGroup>();
  rt::Ref<CountedSprite> sprite = rt::make<CountedSprite>();
  std::function<void()> undo;
};

LoopedGroup loopedGroup(const std::string& how) {
  LoopedGroup g;
  g.sprite->makeGraphic(10, 10);
  g.top->add(g.sprite);
  if (how == "directly") {
    g.top->members->push(g.top);
  } else if (how == "through an inner group") {
    auto inner = rt::make<VxTypedGroup>();
    g.top->add(inner);
    inner->members->push(g.top);
  } else {  // a sprite group holding the group inside its own group
    auto sprites = rt::make<group::VxSpriteGroup>();
    g.top->add(sprites);
    sprites->group->members->push(g.top);
    sprites->group->members->push(sprites);
    // The sprite group holds itself too: its loop is undone with the top's.
    g.undo = [top = g.top, sprites] {
      top->members->clear();
      sprites->group->members->clear();
    };
    return g;
  }
  g.undo = [top = g.top] { top->members->clear(); };
  return g;
}

// A group nested 5000 deep (each written into the next's member array by hand), a sprite
// in the innermost.
LoopedGroup deepGroup() {
  LoopedGroup g;
  g.sprite->makeGraphic(10, 10);
  rt::Ref<VxTypedGroup> inner = rt::make<VxTypedGroup>();
  inner->add(g.sprite);
  for (int i = 0; i < 5000; ++i) {
    auto outer = rt::make<VxTypedGroup>();
    outer->members->push(inner);
    ++outer->length;
    inner = outer;
  }
  g.top = inner;
  g.undo = [] {};
  return g;
}

class LinkedWalks : public ::testing::Test {
 protected:
  void SetUp() override { vxtest::game(); }
};

// Each walk and search through groups: those over a group holding itself reach the sprite
// once; those over a nesting past the bound end without reaching it, and say where. (The
// mouse's overlap is asked only to end: where the pointer stands is the harness's.)
TEST_F(LinkedWalks, EveryWalkThroughGroupsEndsAtALoopAndPastTheBound) {
  struct Walk {
    const char* name;
    std::function<int(LoopedGroup&)> run;  // the sprite's visits, or -1 where only the end counts
    const char* logged;                    // the walk's name on its line
  };
  auto visits = [](LoopedGroup& g, auto each) {
    int seen = 0;
    each(rt::closure([&](rt::Args a) {
      if (a[0].asObject().get() == g.sprite.get()) ++seen;
      return Value();
    }));
    return seen;
  };
  const Walk walks[] = {
      {"forEach", [&](LoopedGroup& g) { return visits(g, [&](Value f) { g.top->forEach(f, true); }); },
       "VxGroup.forEach"},
      {"forEachAlive", [&](LoopedGroup& g) { return visits(g, [&](Value f) { g.top->forEachAlive(f, true); }); },
       "VxGroup.forEach"},
      {"forEachOfType",
       [&](LoopedGroup& g) {
         return visits(g, [&](Value f) { g.top->forEachOfType(&VxSprite::staticClass(), f, true); });
       },
       "VxGroup.forEach"},
      {"the mouse's overlaps",
       [](LoopedGroup& g) {
         VxG::mouse->overlaps(g.top);
         return -1;
       },
       "nested groups"},
      {"an object's overlaps",
       [](LoopedGroup& g) {
         auto probe = rt::make<VxSprite>(0, 0);
         probe->makeGraphic(10, 10);
         return probe->overlaps(g.top) ? 1 : 0;
       },
       "nested groups"},
      {"an object's overlapsAt",
       [](LoopedGroup& g) {
         auto probe = rt::make<VxSprite>(0, 0);
         probe->makeGraphic(10, 10);
         return probe->overlapsAt(0, 0, g.top) ? 1 : 0;
       },
       "nested groups"},
      {"VxG.overlap",
       [](LoopedGroup& g) {
         auto probe = rt::make<VxSprite>(0, 0);
         probe->makeGraphic(10, 10);
         int pairs = 0;
         VxG::overlap(probe, g.top, rt::closure([&](rt::Args) {
                        ++pairs;
                        return Value();
                      }));
         return pairs;
       },
       "nested groups"},
      {"update",
       [](LoopedGroup& g) {
         g.top->update(0.1);
         return g.sprite->passes;
       },
       "VxGroup.update"},
      {"draw",
       [](LoopedGroup& g) {
         g.top->draw();
         return g.sprite->passes;
       },
       "VxGroup.draw"},
  };
  for (const bool deep : {false, true}) {
    for (const Walk& w : walks) {
      for (const char* how : {"directly", "through an inner group", "through a sprite group"}) {
        if (deep && how != std::string("directly")) continue;
        SCOPED_TRACE(std::string(w.name) + (deep ? " over a nesting 5000 deep" : std::string(" over a group in itself ") + how));
        vxtest::LogCapture log;
        LoopedGroup g = deep ? deepGroup() : loopedGroup(how);
        const int seen = w.run(g);
        if (seen >= 0) {
          EXPECT_EQ(seen, deep ? 0 : 1);
        }
        if (deep) {
          EXPECT_EQ(count(log, std::string(w.logged)), 1) << log.texts.size();
          EXPECT_TRUE(log.saw(std::to_string(rt::WalkPath::kMostDepth) + " levels deep"));
        }
        g.undo();
      }
    }
  }
}

// A sprite group in its own group would pass every change of its place to itself without
// end: the change reaches the other members once.
TEST_F(LinkedWalks, ASpriteGroupInItselfPassesAChangeOnOnce) {
  auto sprites = rt::make<group::VxSpriteGroup>();
  auto member = rt::make<VxSprite>(0, 0);
  sprites->add(member);
  sprites->group->members->push(sprites);
  sprites->set_x(10);
  sprites->set_alpha(0.5);
  EXPECT_EQ(member->x, 10);
  EXPECT_EQ(member->alpha, 0.5);
  sprites->group->members->clear();
}

// A sub-state that is its own sub-state, or its parent's parent: the state's update, draw
// and destroy go up the chain once, and so does the guard of destroys by name.
TEST_F(LinkedWalks, ASubStateChainLinkedIntoALoopIsWalkedOnce) {
  for (const bool viaAnother : {false, true}) {
    SCOPED_TRACE(viaAnother ? "through another" : "itself");
    vxtest::resetLoop();
    const rt::Ref<vxtest::ProbeState> state = vxtest::probe();
    auto first = rt::make<VxSubState>(0);
    auto second = rt::make<VxSubState>(0);
    state->openSubState(first);
    vxtest::step();
    ASSERT_EQ(state->subState, first);
    if (viaAnother) {
      first->subState = second;
      second->subState = first;
    } else {
      first->subState = first;
    }
    vxtest::LogCapture log;
    vxtest::step();
    vxtest::step();
    EXPECT_EQ(count(log, "VxState.tryUpdate"), 2);
    EXPECT_EQ(count(log, "VxState.draw"), 2);
    // The running chain is walked to judge a destroy by name.
    EXPECT_NE(vxtest::thrownText([&] { rt::Reflect::callNamed(Value(first), "destroy", {}); }).find("Cannot destroy"),
              std::string::npos);
    first->subState = nullptr;
    second->subState = nullptr;
    state->closeSubState();
    vxtest::step();
  }
  // A state whose chain loops is destroyed once.
  auto loop = rt::make<VxSubState>(0);
  loop->subState = loop;
  loop->destroy();
  EXPECT_EQ(loop->subState, nullptr);
}

// The engine's own linked lists, each linked into a loop by name as a script would: a tween
// chain cancelled, the picture pool asked for a bitmap, filled, emptied and cut down, a
// linked list destroyed, a quad tree run and destroyed, a camera's draw stack rendered, a
// camera's batches of one kind released.
TEST_F(LinkedWalks, EachLinkedListLinkedIntoALoopByNameEndsItsWalks) {
  struct Loop {
    const char* name;
    std::function<void()> make, walk, undo;
    const char* logged;
  };
  rt::Ref<tweens::VxTween> a, b;
  const rt::Ref<prism::BitmapData> bitmap = rt::make<prism::BitmapData>(4, 4, true, 0);
  rt::Ref<system::VxLinkedList> node;
  rt::Ref<system::VxQuadTree> tree;
  const rt::Ref<graphics::tile::VxDrawBaseItem> item = rt::make<graphics::tile::VxDrawBaseItem>();
  const rt::Ref<graphics::tile::VxDrawQuadsItem> quads = rt::make<graphics::tile::VxDrawQuadsItem>();
  auto set = [](const Value& on, const char* name, const Value& v) {
    const rt::Reflect::OwnKindOnly script;
    rt::Reflect::setProperty(on, name, v);
  };
  const Loop loops[] = {
      {"a tween chain, in itself",
       [&] {
         a = tweens::VxTween::num(0, 1, 1);
         set(Value(a), "_nextTweenInChain", Value(a));
       },
       [&] { a->cancelChain(); }, [&] { a->_nextTweenInChain = nullptr; }, "VxTween.cancelChain"},
      {"a tween chain, through another",
       [&] {
         a = tweens::VxTween::num(0, 1, 1);
         b = tweens::VxTween::num(0, 1, 1);
         set(Value(a), "_nextTweenInChain", Value(b));
         set(Value(b), "_nextTweenInChain", Value(a));
       },
       [&] {
         a->cancelChain();
         EXPECT_FALSE(b->active);
       },
       [&] { a->_nextTweenInChain = b->_nextTweenInChain = nullptr; }, "VxTween.cancelChain"},
      {"the picture pool's list",
       [&] {
         util::VxBitmapDataPool::put(bitmap);
         set(Value(util::VxBitmapDataPool::_head), "next", Value(util::VxBitmapDataPool::_head));
       },
       [&] {
         util::VxBitmapDataPool::get(100, 100);
         util::VxBitmapDataPool::put(rt::make<prism::BitmapData>(4, 4, true, 0));
         util::VxBitmapDataPool::set_maxLength(0);
         util::VxBitmapDataPool::clear();
         util::VxBitmapDataPool::set_maxLength(8);
       },
       [] { util::VxBitmapDataPool::clear(); }, "VxBitmapDataPool"},
      {"a linked list",
       [&] {
         node = system::VxLinkedList::recycle();
         set(Value(node), "next", Value(node));
       },
       [&] { node->destroy(); }, [&] { node->next = nullptr; }, "VxLinkedList.destroy"},
      {"a quad tree's child",
       [&] {
         tree = system::VxQuadTree::recycle(0, 0, 100, 100, nullptr);
         set(Value(tree), "_northWestTree", Value(tree));
       },
       [&] {
         tree->execute();
         tree->destroy();
       },
       [&] { tree->_northWestTree = nullptr; }, "VxQuadTree's walk"},
      {"a camera's draw stack",
       [&] {
         set(Value(item), "next", Value(item));
         VxG::camera->_headOfDrawStack = item;
       },
       [&] { VxG::camera->render(); },
       [&] {
         item->next = nullptr;
         VxG::camera->_headOfDrawStack = nullptr;
       },
       "VxCamera.render"},
      {"a camera's batches of one kind",
       [&] {
         set(Value(quads), "nextTyped", Value(quads));
         VxG::camera->_headTiles = quads;
       },
       [&] {
         VxG::camera->clearDrawStack();
         // Released once: the free list goes on past it.
         EXPECT_EQ(VxCamera::_storageTilesHead, quads);
         EXPECT_NE(quads->nextTyped, quads);
       },
       [&] {
         VxCamera::_storageTilesHead = rt::dynamicCast<graphics::tile::VxDrawQuadsItem>(quads->nextTyped);
         quads->nextTyped = nullptr;
       },
       "VxCamera's release of its batches"},
  };
  for (const Loop& l : loops) {
    SCOPED_TRACE(l.name);
    vxtest::LogCapture log;
    l.make();
    l.walk();
    EXPECT_GE(count(log, l.logged), 1) << (log.texts.empty() ? "" : log.texts.back());
    l.undo();
    vxtest::step();
  }
}

// The display list stays a tree no deeper than the walks' bound: an object joins it
// neither inside itself, also where a listener of its removal from its old parent moves
// the new parent under it, nor below that depth.
TEST_F(LinkedWalks, TheDisplayListRefusesALoopAndADepthPastTheBound) {
  auto top = rt::make<prism::Sprite>();
  rt::Ref<prism::Sprite> chain = rt::make<prism::Sprite>();
  for (int i = 1; i < rt::WalkPath::kMostDepth - 1; ++i) {
    auto outer = rt::make<prism::Sprite>();
    outer->addChild(chain);
    chain = outer;
  }
  VxG::game->addChild(top);
  EXPECT_NE(vxtest::thrownValueText([&] { top->addChild(chain); }).find("nested more than"), std::string::npos);
  EXPECT_EQ(chain->parent(), nullptr);
  VxG::game->removeChild(top);
  // The other way round: the child's removal from its old parent puts the new parent under it.
  auto oldParent = rt::make<prism::Sprite>();
  auto child = rt::make<prism::Sprite>();
  auto newParent = rt::make<prism::Sprite>();
  oldParent->addChild(child);
  child->addEventListener(prism::Event::REMOVED, rt::closure([&](rt::Args) {
                            if (!newParent->parent()) child->addChild(newParent);
                            return Value();
                          }));
  EXPECT_NE(vxtest::thrownValueText([&] { newParent->addChild(child); }).find("one of its children"),
            std::string::npos);
  EXPECT_EQ(newParent->parent(), child);
  EXPECT_EQ(child->parent(), nullptr);
}

}  // namespace
