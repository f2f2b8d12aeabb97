/*
 * Checks the display tree of prism: how events travel through parents and children, what is
 * announced when objects join or leave the stage, how children are ordered, which changes are
 * refused, and who owns whom. The event tests attach listeners that append a line to one shared
 * log, then compare the whole log, so both a wrong order and an extra call fail. Objects put on
 * the shared stage are taken off again after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Headless.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/Error.h"
#include "runtime/Function.h"

namespace {

using prism::DisplayObject;
using prism::Event;
using prism::EventPhase;
using prism::Sprite;
using Names = std::vector<std::string>;

const char* phaseName(EventPhase p) {
  switch (p) {
    case EventPhase::Capturing: return "capture";
    case EventPhase::AtTarget: return "target";
    case EventPhase::Bubbling: return "bubble";
    default: return "none";
  }
}

// Holds the log that listeners write to and empties the stage between tests, since vxtest::stage()
// is reached by every test that wants one.
class DisplayList : public testing::Test {
 protected:
  // Runs while the fixture still exists. Removing an object can fire "removed" listeners, and
  // those write to log through the captured this.
  void TearDown() override {
    auto& s = vxtest::stage();
    while (s.numChildren() > 0) s.removeChildAt(0);
  }
  // Records "<object> <type> <phase>" for each call.
  void listen(const rt::Ref<DisplayObject>& o, const char* name, const char* type, bool capture = false) {
    // The closure keeps the name and type as bare pointers, so callers must pass text that
    // outlives the listener; the tests pass string literals.
    o->addEventListener(type, rt::closure([this, name, type](rt::Args args) {
                          auto e = args[0].as<Event>();
                          log.push_back(std::string(name) + " " + type + " " + phaseName(e->eventPhase()));
                          return rt::Value();
                        }),
                        capture);
  }
  // Calls in the order they happened. A test with a second step clears it first, so that each
  // comparison covers one step.
  std::vector<std::string> log;
};

TEST_F(DisplayList, EventsFlowDownForCaptureAndBackUpWhenBubbling) {
  auto root = rt::make<Sprite>(), parent = rt::make<Sprite>(), child = rt::make<Sprite>();
  root->addChild(parent);
  parent->addChild(child);
  // "b" is sent as a bubbling event and "n" as one that doesn't bubble, with the same listeners
  // for both. The difference between the two logs is then due to bubbling alone.
  for (const char* type : {"b", "n"}) {
    listen(root, "root", type, true);
    listen(root, "root", type);
    listen(parent, "parent", type, true);
    listen(parent, "parent", type);
    listen(child, "child", type, true);  // capture listeners of the target itself never run
    listen(child, "child", type);
  }
  child->dispatchEvent(rt::make<Event>("b", true));
  EXPECT_EQ(log, (Names{"root b capture", "parent b capture", "child b target", "parent b bubble", "root b bubble"}));

  log.clear();
  // Without the bubbling flag the capture phase still runs from the root down; only the way back
  // up is left out.
  child->dispatchEvent(rt::make<Event>("n"));
  EXPECT_EQ(log, (Names{"root n capture", "parent n capture", "child n target"}));
}

TEST_F(DisplayList, StopPropagationEndsTheFlowAfterTheCurrentObject) {
  auto root = rt::make<Sprite>(), child = rt::make<Sprite>();
  root->addChild(child);
  listen(root, "root", "b", true);
  // A second capture listener on root, added after the logging one, stops the event there. The
  // child is the target, yet its listener never runs.
  root->addEventListener("b", rt::closure([](rt::Args args) {
                           args[0].as<Event>()->stopPropagation();
                           return rt::Value();
                         }),
                         true);
  listen(child, "child", "b");
  child->dispatchEvent(rt::make<Event>("b", true));
  EXPECT_EQ(log, (Names{"root b capture"}));
}

TEST_F(DisplayList, AddingToTheStageAnnouncesTheWholeSubtreeParentsFirst) {
  auto parent = rt::make<Sprite>(), child = rt::make<Sprite>();
  // Joined before the listeners are attached, so the child's own "added" event isn't in the log.
  parent->addChild(child);
  for (const char* type : {"added", "addedToStage", "removed", "removedFromStage"}) {
    listen(parent, "parent", type);
    listen(child, "child", type);
  }
  auto& stage = vxtest::stage();
  // Filled in from inside the event: the child must still see its stage while "removedFromStage"
  // is being handled, and lose it only once removeChild has returned.
  bool stageSeenWhileRemoving = false;
  child->addEventListener("removedFromStage", rt::closure([&](rt::Args) {
                            stageSeenWhileRemoving = child->stage() != nullptr;
                            return rt::Value();
                          }));

  stage.addChild(parent);
  // "added" goes to the object that was moved, while "addedToStage" goes to everything below it as
  // well. The child therefore logs one event and the parent two.
  EXPECT_EQ(log, (Names{"parent added target", "parent addedToStage target", "child addedToStage target"}));
  EXPECT_EQ(child->stage().get(), &stage);
  EXPECT_EQ(parent->parent().get(), &stage);

  log.clear();
  stage.removeChild(parent);
  EXPECT_EQ(log, (Names{"parent removed target", "parent removedFromStage target", "child removedFromStage target"}));
  EXPECT_TRUE(stageSeenWhileRemoving);
  EXPECT_EQ(child->stage(), nullptr);
  EXPECT_EQ(parent->parent(), nullptr);
  // Leaving the stage detaches only the top of the subtree; the links inside it stay.
  EXPECT_EQ(child->parent().get(), parent.get());
}

TEST_F(DisplayList, AddedBubblesToTheNewParentAndMovingReparents) {
  auto a = rt::make<Sprite>(), b = rt::make<Sprite>(), child = rt::make<Sprite>();
  listen(a, "a", "added");
  listen(b, "b", "added");
  listen(a, "a", "removed");
  a->addChild(child);
  // No removeChild is needed first. The child leaves a, which logs "removed", before it joins b,
  // so it never has two parents.
  b->addChild(child);
  EXPECT_EQ(log, (Names{"a added bubble", "a removed bubble", "b added bubble"}));
  EXPECT_EQ(a->numChildren(), 0);
  EXPECT_EQ(b->getChildAt(0).get(), child.get());
  EXPECT_EQ(child->parent().get(), b.get());
}

TEST_F(DisplayList, ChildOrderAndIndices) {
  auto root = rt::make<Sprite>();
  auto x = rt::make<Sprite>(), y = rt::make<Sprite>(), z = rt::make<Sprite>();
  root->addChild(x);
  root->addChild(y);
  // Inserting at 0 shifts the others up: the order becomes z, x, y.
  root->addChildAt(z, 0);
  EXPECT_EQ(root->getChildIndex(z), 0);
  EXPECT_EQ(root->getChildIndex(x), 1);
  EXPECT_EQ(root->getChildIndex(y), 2);
  root->addChild(z);  // already a child: moves to the top
  EXPECT_EQ(root->getChildIndex(z), 2);
  EXPECT_EQ(root->numChildren(), 3);
  // Reading one past the end gives null, whereas removeChildAt with a bad index throws.
  EXPECT_EQ(root->getChildAt(3), nullptr);
  // An object counts as containing itself.
  EXPECT_TRUE(root->contains(root));
  EXPECT_TRUE(root->contains(y));
}

// Runs f and expects an rt::Thrown whose value is an E with exactly this message. The cast gives
// null for another error type, which fails the check, and a call that throws nothing is reported
// as a failure too.
template <class E>
void expectKitError(const std::function<void()>& f, const char* message) {
  try {
    f();
    ADD_FAILURE() << "no error: " << message;
  } catch (const rt::Thrown& t) {
    auto error = t.value().as<E>();
    ASSERT_TRUE(error) << t.what();
    EXPECT_EQ(error->message(), rt::String(message));
  }
}

TEST_F(DisplayList, InvalidChangesAreKitErrors) {
  auto root = rt::make<Sprite>(), child = rt::make<Sprite>(), stranger = rt::make<Sprite>();
  root->addChild(child);
  expectKitError<prism::ArgumentError>([&] { root->addChild(root); }, "An object cannot be added as a child of itself");
  // root is already the parent of child, so this would close the tree into a loop.
  expectKitError<prism::ArgumentError>([&] { child->addChild(root); },
                                       "An object cannot be added as a child of one of its children");
  expectKitError<prism::RangeError>([&] { root->addChildAt(stranger, 5); }, "The supplied index is out of bounds");
  expectKitError<prism::RangeError>([&] { root->removeChildAt(-1); }, "The supplied index is out of bounds");
  expectKitError<prism::ArgumentError>([&] { root->removeChild(stranger); },
                                       "The supplied DisplayObject must be a child of the caller");
  // Refused calls must leave the tree as it was: root still has its one child and stranger has no
  // parent.
  EXPECT_EQ(root->numChildren(), 1);
  EXPECT_EQ(stranger->parent(), nullptr);
}

TEST_F(DisplayList, AParentDoesNotOutliveItsOwnersThroughItsChildren) {
  auto child = rt::make<Sprite>();
  // Watches the parent without owning it, so the block's end drops the last owner even though the
  // child lives on. If the child held its parent strongly, the two would keep each other alive and
  // expired() would be false.
  rt::WeakRef<Sprite> parentWatch;
  {
    auto parent = rt::make<Sprite>();
    parent->addChild(child);
    parentWatch = rt::WeakRef<Sprite>(parent);
  }
  EXPECT_TRUE(parentWatch.expired());
  EXPECT_EQ(child->parent(), nullptr);
}

}  // namespace
