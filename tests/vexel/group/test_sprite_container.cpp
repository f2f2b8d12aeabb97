/*
 * Tests containers that track which container a member belongs to, and sprite containers that hold
 * their members in an inner container. That inner container points back to its sprite, and
 * questions about ownership and cameras pass through this link. The tests cover moving members,
 * camera lookup, access by name and, at the end, real pixels. The shared fixture sets up the
 * engine and resets the loop before each of its tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "platform/prism/Stage.h"
#include "support/Headless.h"
#include "support/ThrownText.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxSpriteContainer.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using namespace vexel;
using group::SpriteContainer;
using group::VxTypedContainer;
using group::VxTypedSpriteContainer;
using rt::make;

namespace {

class SpriteContainers : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    vxtest::resetLoop();
  }
};

TEST_F(SpriteContainers, MovingBetweenContainersEmptiesTheOldSlotAndSignalsRemovalFirst) {
  auto a = make<VxTypedContainer>(), b = make<VxTypedContainer>();
  std::vector<std::string> order;
  // The closures write to the local `order` by reference, so they may only fire while this test is
  // running.
  auto note = [&order](const char* what) {
    return rt::closure([&order, what](rt::Args) {
      order.push_back(what);
      return rt::Value();
    });
  };
  a->get_memberRemoved()->add(note("A removed"));
  b->get_memberAdded()->add(note("B added"));
  auto o = make<VxBasic>();
  a->add(o);
  // o still belongs to a, so this add first takes it out of a. The signal order shows that the
  // removal is complete before b reports its new member.
  b->add(o);
  EXPECT_EQ(order, (std::vector<std::string>{"A removed", "B added"}));
  EXPECT_FALSE(a->members->get(0));
  // The slot is emptied, not cut out, so the length stays 1 and the next add can fill index 0.
  EXPECT_EQ(a->length, 1);
  EXPECT_EQ(o->get_container(), b);
  auto other = make<VxBasic>();
  a->add(other);
  EXPECT_EQ(a->members->get(0), other);  // the empty slot is reused
}

TEST_F(SpriteContainers, InnerContainerLinksMembersAndAnswersForItsParent) {
  auto screen = make<VxTypedContainer>();
  auto sc = make<VxTypedSpriteContainer>(10, 0);
  screen->add(sc);
  auto inner = rt::dynamicCast<SpriteContainer>(sc->group);
  ASSERT_TRUE(inner);
  // The back-reference has to be locked to be read, so it does not keep the sprite container
  // alive.
  EXPECT_EQ(inner->parentSprite.lock(), sc);
  auto s = make<VxSprite>(1, 0);
  sc->add(s);
  // Adding shifts the member by the container's position: 1 + 10 = 11.
  EXPECT_EQ(s->x, 11);
  // The member's container is the inner one, not `sc`, while the inner one answers with the
  // container of its parent sprite.
  EXPECT_EQ(s->get_container().get(), inner.get());
  EXPECT_EQ(inner->get_container(), screen);

  // Cameras: the sprite's none, the inner container's none, then the sprite container's.
  auto list = rt::newArray<rt::Ref<VxCamera>>();
  sc->set_cameras(list);
  EXPECT_FALSE(s->_cameras);  // members are not touched
  // Compared by pointer: the very same list is returned, not a copy.
  EXPECT_EQ(s->getCameras().get(), list.get());
  sc->set_camera(nullptr);
  EXPECT_FALSE(sc->_cameras);
  EXPECT_EQ(s->getCameras().get(), VxCamera::_defaultCameras.get());

  // Taken into another container, only the inner container's plain remove runs.
  auto elsewhere = make<VxTypedContainer>();
  elsewhere->add(s);
  // The offset of 10 is not taken off again, so x stays 11 instead of going back to 1.
  EXPECT_EQ(s->x, 11);
  EXPECT_FALSE(inner->members->get(0));
}

TEST_F(SpriteContainers, GroupCannotBeReplacedAndDrawRestoresTheDefaultCameras) {
  auto sc = make<VxTypedSpriteContainer>();
  auto inner = sc->group;
  EXPECT_EQ(vxtest::thrownText([&] { rt::Reflect::setProperty(rt::Value(sc), "group", rt::Value(inner)); }),
            "VxSpriteContainer.group cannot be set in VxSpriteContainers");
  EXPECT_EQ(sc->group, inner);

  auto before = VxCamera::_defaultCameras;
  // Gives the container a list of its own, so that draw has a reason to swap the default cameras
  // and must put the earlier list back.
  sc->set_cameras(rt::newArray<rt::Ref<VxCamera>>());
  sc->draw();
  EXPECT_EQ(VxCamera::_defaultCameras.get(), before.get());

  // Without a parent sprite there is nobody to ask for the container, so the lookup throws.
  auto orphan = make<SpriteContainer>(nullptr, 0);
  EXPECT_EQ(vxtest::thrownText([&] { orphan->get_container(); }), "Null Object Reference");
}

TEST_F(SpriteContainers, ReachableAndCreatableByName) {
  using rt::Value;
  // The arguments are x, y and maximum size, in that order.
  const Value xyz[] = {Value(1), Value(2), Value(3)};
  auto sc = rt::Type::createInstance(rt::Type::resolveClass("vexel.group.VxTypedSpriteContainer"), rt::Args(xyz))
                .as<VxTypedSpriteContainer>();
  ASSERT_TRUE(sc);
  EXPECT_EQ(sc->x, 1);
  EXPECT_EQ(sc->y, 2);
  EXPECT_EQ(sc->get_maxSize(), 3);
  Value inner(sc->group);
  EXPECT_EQ(rt::Type::getClassName(rt::Type::getClass(inner)).text(),
            "vexel.group._VxSpriteContainer.SpriteContainer");

  // The back-reference reads and writes plainly; anything but a sprite container stores null.
  EXPECT_EQ(rt::Reflect::field(inner, "parentSprite").as<VxTypedSpriteContainer>(), sc);
  // A plain sprite is not an error here: it clears the link, which is then restored through
  // setProperty.
  EXPECT_TRUE(rt::Reflect::setField(inner, "parentSprite", Value(make<VxSprite>())).isNull());
  EXPECT_TRUE(rt::Reflect::field(inner, "parentSprite").isNull());
  rt::Reflect::setProperty(inner, "parentSprite", Value(sc));
  EXPECT_EQ(rt::Reflect::callNamed(inner, "get_container", {}).as<VxTypedContainer>(), sc->get_container());

  // A missing size counts as 0.
  const Value parentOnly[] = {Value(sc)};
  auto made = rt::Type::createInstance(rt::Type::resolveClass("vexel.group._VxSpriteContainer.SpriteContainer"),
                                       rt::Args(parentOnly))
                  .as<SpriteContainer>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->maxSize, 0);
  EXPECT_EQ(made->parentSprite.lock(), sc);
}

// Members without cameras of their own draw through the sprite container's list, that very
// list as it changes, and the default cameras once the container has none.
class SpriteContainerDrawing : public vxtest::DrawnBothWays {};
VX_DRAWN_BOTH_WAYS(SpriteContainerDrawing);

TEST_P(SpriteContainerDrawing, MembersDrawThroughTheContainersCameras) {
  constexpr uint32_t RED = 0xFF0000, BLACK = 0x000000;
  // `side` shows the right half of the window, from x = 640. The false keeps it out of the default
  // cameras; the last check needs this, since the right half must turn black.
  auto side = VxG::cameras->add(make<VxCamera>(640.0, 0.0, 640, 720, 1.0), false);
  side->bgColor = static_cast<int32_t>(0xFF000000u);
  auto sc = make<VxTypedSpriteContainer>();
  vxtest::probe()->add(sc);
  auto s = make<VxSprite>(10, 10);
  // The sprite covers 10 to 29 on both axes, so (15, 15) lies inside it on the main camera and
  // (655, 15) on `side`, as 640 + 15.
  s->makeGraphic(20, 20, static_cast<int32_t>(0xFF000000u | RED));
  sc->add(s);
  auto list = rt::newArray<rt::Ref<VxCamera>>({side});
  sc->set_cameras(list);
  ASSERT_FALSE(s->_cameras);

  show();
  EXPECT_EQ(vxtest::readPixel(655, 15), vxtest::rgb(RED));
  EXPECT_EQ(vxtest::readPixel(15, 15), vxtest::rgb(BLACK));

  // Changes the list in place without calling set_cameras again; the next frame must already
  // follow it.
  list->push(VxG::camera);
  show();
  EXPECT_EQ(vxtest::readPixel(655, 15), vxtest::rgb(RED));
  EXPECT_EQ(vxtest::readPixel(15, 15), vxtest::rgb(RED));

  // With no list left, drawing falls back to the defaults, so red moves to the main camera only.
  sc->set_camera(nullptr);
  show();
  EXPECT_EQ(vxtest::readPixel(655, 15), vxtest::rgb(BLACK));
  EXPECT_EQ(vxtest::readPixel(15, 15), vxtest::rgb(RED));
}

}  // namespace
