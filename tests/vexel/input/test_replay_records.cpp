/*
 * Checks the records that input replay is built from, and how keyboard and mouse write and read
 * them. Record turns the current state into a small object, or null when there is nothing to note,
 * and playback writes such an object back into the input state. The keyboard tests use keyboards
 * of their own, while the mouse tests use the engine's shared mouse and stage, which the fixture
 * sets to zero beforehand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prism/KeyboardEvent.h"
#include "platform/prism/Stage.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/input/VxSwipe.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/replay/CodeValuePair.h"
#include "vexel/system/replay/MouseRecord.h"

using namespace vexel;
using input::keyboard::VxKey;
using input::keyboard::VxKeyboard;
using system::replay::CodeValuePair;
using system::replay::MouseRecord;

TEST(ReplayRecords, AreMadeByNameWithTheirFieldsInOrder) {
  std::vector<rt::Value> pair{rt::Value(65), rt::Value(2)};
  // Constructor arguments are given in order, so 65 becomes code and 2 becomes value. The mouse
  // record below likewise takes x, y, button and wheel.
  auto p = rt::Type::createInstance(rt::Type::resolveClass("vexel.system.replay.CodeValuePair"), pair);
  EXPECT_EQ(rt::Reflect::field(p, "code").toInt(), 65);
  EXPECT_EQ(rt::Reflect::field(p, "value").toInt(), 2);
  std::vector<rt::Value> mouse{rt::Value(1), rt::Value(2), rt::Value(-1), rt::Value(3)};
  auto m = rt::Type::createInstance(rt::Type::resolveClass("vexel.system.replay.MouseRecord"), mouse).as<MouseRecord>();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->x, 1);
  EXPECT_EQ(m->y, 2);
  EXPECT_EQ(m->button, -1);
  EXPECT_EQ(m->wheel, 3);
  EXPECT_EQ(rt::Reflect::fields(rt::Value(m)), (std::vector<rt::String>{"x", "y", "button", "wheel"}));
}

TEST(KeyboardReplay, RecordsTheKeysDownAndPlaysThemBack) {
  vxtest::game();
  auto keys = rt::make<VxKeyboard>();
  keys->enabled = false;  // fed by hand, not by the stage
  // With no key down the result is null, not an empty list.
  EXPECT_FALSE(keys->record());
  // The return type is spelled out so that the lambda gives a reference into the keyboard's map. A
  // deduced type would copy the input, and the writes below would not reach the keyboard.
  auto state = [&](int32_t code) -> input::VxInput& { return *keys->_keyListMap->get(code); };
  state(VxKey::A).current = 1;
  state(VxKey::B).current = 2;
  state(VxKey::C).current = -1;  // just released keys are not recorded
  auto r = keys->record();
  ASSERT_TRUE(r);
  std::vector<std::pair<int32_t, int32_t>> got;
  for (auto& e : r->items()) got.emplace_back(e->code, e->value);
  std::vector<std::pair<int32_t, int32_t>> want;
  // The expected list is built by walking the keyboard's key array, so the test holds whatever
  // place A and B have in it.
  for (auto& key : keys->_keyListArray->items())  // in the keyboard's own key order
    if (key->ID.toInt() == VxKey::A) want.emplace_back(VxKey::A, 1);
    else if (key->ID.toInt() == VxKey::B) want.emplace_back(VxKey::B, 2);
  EXPECT_EQ(got, want);

  auto other = rt::make<VxKeyboard>();
  other->enabled = false;
  other->_keyListMap->get(VxKey::D)->current = 1;
  auto replay = rt::make<VxKeyboard::Record>();
  replay->push(rt::make<CodeValuePair>(VxKey::A, 2));
  replay->push(nullptr);                              // skipped
  replay->push(rt::make<CodeValuePair>(12345, 1));    // no such key: skipped
  other->playback(replay);
  // Playback writes just the current state: A reads as just pressed while its last value stays 0.
  EXPECT_TRUE(other->checkStatus(VxKey::A, 2));
  EXPECT_EQ(other->_keyListMap->get(VxKey::A)->last, 0);  // left as it was
  EXPECT_TRUE(other->checkStatus(VxKey::D, 1));           // not named: unchanged
  other->update();
  // An update ages a played-back key like a real one, from just pressed (2) to held (1).
  EXPECT_TRUE(other->checkStatus(VxKey::A, 1));
  other->playback(nullptr);
}

namespace {

class MouseReplay : public testing::Test {
 protected:
  // Record compares the mouse with the _last values, so both sides are set to zero and the first
  // record finds no change. No update follows, since that would feed the stage's pointer position
  // in again.
  void SetUp() override {
    vxtest::game();
    m = VxG::mouse;
    m->reset();
    m->_lastX = m->_lastY = m->_lastWheel = m->_lastLeftButtonState = 0;
    m->_globalScreenX = m->_globalScreenY = 0;
    m->wheel = 0;
  }
  void TearDown() override {
    m->reset();
    m->_lastLeftButtonState = 0;
    vxtest::clearSwipes();
  }
  rt::Ref<input::mouse::VxMouse> m;
};

}  // namespace

TEST_F(MouseReplay, RecordsOnlyChanges) {
  // Everything equals the stored state, so there is nothing to record and the result is null.
  EXPECT_FALSE(m->record());
  m->_globalScreenX = 40;
  m->_globalScreenY = 30;
  auto r = m->record();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->x, 40);
  EXPECT_EQ(r->y, 30);
  EXPECT_EQ(r->button, 0);
  EXPECT_FALSE(m->record());  // nothing changed since
  m->wheel = 2;
  auto wheel = m->record();
  ASSERT_TRUE(wheel);
  EXPECT_EQ(wheel->wheel, 2);
  // A change of the left button is enough for a record, although position and wheel are the same
  // as in the last one.
  m->_leftButton->current = 2;
  ASSERT_TRUE(m->record());
  EXPECT_EQ(m->_lastLeftButtonState, 2);
}

TEST_F(MouseReplay, PlaybackSetsTheStateAndSendsTheLeftRelease) {
  std::vector<std::string> ups;
  rt::Value listener = rt::closure([&](rt::Args a) {
    auto e = a[0].as<prism::MouseEvent>();
    ups.push_back(std::to_string(static_cast<int>(e->localX)) + "," + std::to_string(static_cast<int>(e->localY)));
    return rt::Value();
  });
  // The listener stays in a variable because removing it needs the same value that was added. It
  // captures a local vector by reference, so it has to be off the stage before the test returns.
  VxG::get_stage()->addEventListener(prism::MouseEvent::MOUSE_UP, listener);
  m->playback(rt::make<MouseRecord>(100, 50, 1, 0));
  EXPECT_EQ(m->_leftButton->current, 1);
  EXPECT_EQ(m->_globalScreenX, 100);
  // Playback works out the world position at once, without an update: the record's x plus the
  // camera's scroll.
  EXPECT_EQ(m->x, 100 + static_cast<int>(VxG::camera->scroll->x));
  EXPECT_TRUE(ups.empty());
  // The button goes from held to 0, so playback sends a mouse-up to the stage at the record's
  // position, letting listeners react as to a real release.
  m->playback(rt::make<MouseRecord>(120, 60, 0, -1));
  EXPECT_EQ(ups, (std::vector<std::string>{"120,60"}));
  EXPECT_EQ(m->_leftButton->current, 0);  // the record's state, after the release it sent
  EXPECT_EQ(m->wheel, -1);
  m->playback(rt::make<MouseRecord>(120, 60, 0, 0));
  EXPECT_EQ(ups.size(), 1u);  // released already: no second event
  // A null record must be accepted, as when a replay has nothing for a step.
  m->playback(nullptr);
  VxG::get_stage()->removeEventListener(prism::MouseEvent::MOUSE_UP, listener);
}
