/*
 * Drives a keyboard by dispatching key events on the engine's stage, or by setting key states
 * directly, and then asks it about single keys, arrays of codes and its four key lists. A stage
 * event changes the key's state at once, and update ages it, so most checks follow the order
 * event, update, question. The code -2 stands for any key and -1 for none. The later tests cover
 * the mapping between key names and codes, and the key lists on their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prism/KeyboardEvent.h"
#include "platform/prism/Stage.h"
#include "runtime/Function.h"
#include "support/ThrownText.h"
#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/support/EngineHarness.h"

using namespace vexel;
using input::VxBaseKeyList;
using input::VxInput;
using input::VxKeyManager;
using input::keyboard::VxKey;
using input::keyboard::VxKeyboard;
using input::keyboard::VxKeyList;

namespace {

// Takes the key code first, although the event's constructor wants the character code before it.
rt::Ref<prism::KeyboardEvent> keyEvent(const char* type, int32_t keyCode, int32_t charCode = 0) {
  return rt::make<prism::KeyboardEvent>(type, true, false, charCode, keyCode);
}

// A fresh keyboard on the engine's stage, with stage helpers.
class Keyboard : public testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    keys = rt::make<VxKeyboard>();
  }
  // A keyboard that is still enabled would go on recording the keys that later tests send to the
  // shared stage.
  void TearDown() override { keys->enabled = false; }  // its stage listeners stay, as the engine's do
  // The stage is the engine's own, so VxG::keys hears these events as well as the keyboard under
  // test.
  static void down(int32_t code, int32_t charCode = 0) { VxG::get_stage()->dispatchEvent(keyEvent("keyDown", code, charCode)); }
  static void up(int32_t code, int32_t charCode = 0) { VxG::get_stage()->dispatchEvent(keyEvent("keyUp", code, charCode)); }
  static rt::Ref<rt::DynArray> codes(std::initializer_list<rt::Value> values) {
    auto a = rt::make<rt::DynArray>();
    for (auto& v : values) a->push(v);
    return a;
  }
  rt::Ref<VxKeyboard> keys;
};

}  // namespace

TEST_F(Keyboard, KeyDownIsJustPressedForOneStep) {
  down(VxKey::A, 'a');  // with no character, code 65 would be corrected to END
  keys->update();
  EXPECT_TRUE(keys->checkStatus(VxKey::A, 2));
  // One matching key is enough: B was never pressed, but A was.
  EXPECT_TRUE(keys->anyJustPressed(codes({VxKey::B, VxKey::A})));
  EXPECT_TRUE(keys->justPressedKeys()->get_A());
  // A just-pressed key counts as pressed too, so both lists answer for A in the same step.
  EXPECT_TRUE(keys->pressedKeys()->get_A());
  EXPECT_TRUE(keys->justPressed->get_ANY());
  EXPECT_FALSE(keys->justPressed->get_NONE());
  keys->update();
  EXPECT_FALSE(keys->checkStatus(VxKey::A, 2));
  EXPECT_TRUE(keys->checkStatus(VxKey::A, 1));
  EXPECT_FALSE(keys->justPressedKeys()->get_A());
  EXPECT_TRUE(keys->anyPressed(codes({VxKey::A})));
  up(VxKey::A, 'a');
  keys->update();
  EXPECT_TRUE(keys->anyJustReleased(codes({VxKey::A})));
  EXPECT_TRUE(keys->justReleasedKeys()->get_A());
  EXPECT_TRUE(keys->releasedKeys()->get_A());
  keys->update();
  EXPECT_FALSE(keys->justReleased->get_ANY());
}

TEST_F(Keyboard, DisabledManagerStillStopsPreventedKeys) {
  int later = 0;
  rt::Value after = rt::closure([&](rt::Args) { ++later; return rt::Value(); });
  // Added after the keyboard's own listener, so it counts only the events that the keyboard lets
  // pass.
  VxG::get_stage()->addEventListener("keyDown", after);
  keys->preventDefaultKeys->push(rt::Value(VxKey::SPACE));
  keys->enabled = false;
  down(VxKey::SPACE);
  EXPECT_EQ(later, 0);  // stopped at the keyboard
  EXPECT_EQ(keys->getKey(VxKey::SPACE)->current, 0);
  down(VxKey::B);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(keys->getKey(VxKey::B)->current, 0);
  keys->enabled = true;
  down(0, 69);  // corrected to no key: changes nothing, stops nothing
  EXPECT_EQ(later, 2);
  EXPECT_TRUE(keys->pressed->get_NONE());
  // The closure refers to a local variable, so it must leave the stage before the test returns.
  VxG::get_stage()->removeEventListener("keyDown", after);
}

TEST_F(Keyboard, SpecialCodesAndArrays) {
  EXPECT_FALSE(keys->checkStatus(-2, 2));
  // None is not simply the opposite of any: with no key down it holds for status 1, yet for the
  // unknown status 5 both codes answer false.
  EXPECT_TRUE(keys->checkStatus(-1, 1));  // no key down
  EXPECT_TRUE(keys->checkStatus(-2, 0));
  EXPECT_FALSE(keys->checkStatus(-2, 5));
  EXPECT_FALSE(keys->checkStatus(-1, 5));
  EXPECT_FALSE(keys->checkStatus(44, 0));  // no key has code 44
  EXPECT_FALSE(keys->checkKeyArrayState(codes({}), 0));
  EXPECT_FALSE(keys->checkKeyArrayState(nullptr, 0));
  EXPECT_FALSE(keys->checkKeyArrayState(codes({-2}), 2));
  // Pressed directly, with no event and no update, so Z is at 2 at once. That answers for status 2
  // and, as a just-pressed key is also pressed, for status 1.
  keys->getKey(VxKey::Z)->press();
  EXPECT_TRUE(keys->checkKeyArrayState(codes({-2}), 2));
  EXPECT_FALSE(keys->checkStatus(-1, 1));
  EXPECT_TRUE(keys->checkKeyArrayState(codes({rt::Value(), -2}), 1));
  // The any code matches an event even when no key has its code. Other entries are compared after
  // the native correction, so key code 64 without a character is found as INSERT.
  EXPECT_TRUE(keys->inKeyArray(codes({-2}), keyEvent("keyDown", 44)));
  EXPECT_TRUE(keys->inKeyArray(codes({VxKey::INSERT}), keyEvent("keyDown", 64, 0)));
  // A null entry is not read as code 0, or it would match this event.
  EXPECT_FALSE(keys->inKeyArray(codes({rt::Value()}), keyEvent("keyDown", 0)));
  EXPECT_FALSE(keys->inKeyArray(nullptr, keyEvent("keyDown", 65)));
}

TEST_F(Keyboard, FirstKeysAndKeysDown) {
  EXPECT_EQ(keys->firstJustPressed(), -1);
  EXPECT_EQ(keys->getIsDown()->length(), 0);
  // C is pressed before B on purpose: the first key is the first in the key array, not the first
  // one pressed.
  keys->getKey(VxKey::C)->press();
  keys->getKey(VxKey::B)->press();
  // D at 1 is held but no longer just pressed, and E at -1 is already up. The keys down are
  // therefore B, C and D.
  keys->getKey(VxKey::D)->current = 1;
  keys->getKey(VxKey::E)->current = -1;
  EXPECT_EQ(keys->firstJustPressed(), VxKey::B);  // B comes before C in the key array
  EXPECT_EQ(keys->firstPressed(), VxKey::B);
  EXPECT_EQ(keys->firstJustReleased(), VxKey::E);
  auto isDown = keys->getIsDown();
  ASSERT_EQ(isDown->length(), 3);
  EXPECT_EQ((*isDown)[0]->ID, rt::Value(VxKey::B));
  EXPECT_EQ((*isDown)[2]->ID, rt::Value(VxKey::D));
}

TEST_F(Keyboard, FocusLossReleasesHeldKeys) {
  down(VxKey::UP);
  keys->update();
  keys->onFocus();
  EXPECT_TRUE(keys->checkStatus(VxKey::UP, 2));
  // A held key goes through just released, as if it had been let go: -1 now, still -1 after one
  // update, 0 after the next. A key that was up stays at 0.
  keys->onFocusLost();
  EXPECT_EQ(keys->getKey(VxKey::UP)->current, -1);
  EXPECT_EQ(keys->getKey(VxKey::DOWN)->current, 0);
  keys->update();
  EXPECT_TRUE(keys->checkStatus(VxKey::UP, -1));
  keys->update();
  EXPECT_EQ(keys->getKey(VxKey::UP)->current, 0);
}

TEST_F(Keyboard, NativeCorrection) {
  struct Case { int32_t charCode, keyCode, pressed; };
  for (Case c : {Case{0, 64, VxKey::INSERT}, Case{47, 79, VxKey::SLASH}, Case{97, 65, VxKey::A},
                 Case{0, 84, VxKey::F5}, Case{53, 69, VxKey::NUMPADFIVE}, Case{126, 233, VxKey::GRAVEACCENT}}) {
    // Clears the key of the row before, so that the count of keys down sees only this row's key.
    keys->reset();
    keys->update();
    // The character code and the key code together decide the key: code 65 with character 97 is A,
    // whereas code 65 without a character becomes END.
    down(c.keyCode, c.charCode);
    EXPECT_EQ(keys->firstJustPressed(), c.pressed) << c.charCode << "_" << c.keyCode;
    EXPECT_EQ(keys->getIsDown()->length(), 1);
  }
  EXPECT_EQ(keys->_nativeCorrection->size(), 46);
  // The name map has 100 entries, one of which is ANY; the other 99 are real keys.
  EXPECT_EQ(keys->_keyListArray->length(), 99);
  EXPECT_EQ(keys->_keyListMap->size(), 99);
}

TEST_F(Keyboard, DestroyDropsTheKeyTables) {
  keys->destroy();
  down(VxKey::A, 'a');  // still listening: ignored
  keys->update();
  // With the tables gone a key is not found, which answers false even for the released state, and
  // getKey gives null instead of failing.
  EXPECT_FALSE(keys->checkStatus(VxKey::A, 0));
  EXPECT_EQ(keys->getKey(VxKey::A), nullptr);
  EXPECT_EQ(keys->firstPressed(), -1);
}

TEST_F(Keyboard, EngineKeyboardSeesStageEvents) {
  ASSERT_TRUE(VxG::keys);
  VxG::keys->update();
  down(VxKey::ENTER);
  VxG::keys->update();
  EXPECT_TRUE(VxG::keys->justPressedKeys()->get_ENTER());
  // The engine's keyboard outlives this test, so ENTER is let go and its state cleared for the
  // tests that follow.
  up(VxKey::ENTER);
  VxG::keys->reset();
  VxG::keys->update();
  VxG::keys->update();
}

TEST(KeyNames, FromAndToString) {
  struct Case { const char* name; int32_t code; };
  // Case does not matter but spelling does: SCROLL_LOCK is known and SCROLLLOCK is not. An unknown
  // or empty name gives -1, the same as NONE, so a caller cannot tell them apart.
  for (Case c : {Case{"SPACE", 32}, Case{"Space", 32}, Case{"space", 32}, Case{"a", 65}, Case{"NONE", -1},
                 Case{"ANY", -2}, Case{"any", -2}, Case{"", -1}, Case{"SCROLLLOCK", -1}, Case{"SCROLL_LOCK", 145},
                 Case{"NUMPAD0", -1}, Case{"NUMPADZERO", 96}, Case{"F13", -1}, Case{"MENU", 302}}) {
    EXPECT_EQ(VxKey::fromString(c.name), c.code) << c.name;
  }
  EXPECT_EQ(VxKey::fromString(rt::String()), -1);
  EXPECT_EQ(VxKey::toString(-2).text(), "ANY");
  EXPECT_EQ(VxKey::toString(65).text(), "A");
  for (int32_t code : {-1, 44, 300}) EXPECT_TRUE(VxKey::toString(code).isNull()) << code;
  // The map has no lower-case entry; ignoring case is the work of fromString.
  EXPECT_FALSE(VxKey::fromStringMap()->exists("a"));
}

TEST(KeyNames, MapsAreExactInverses) {
  const auto& from = VxKey::fromStringMap();
  const auto& to = VxKey::toStringMap();
  ASSERT_EQ(from->size(), 100);
  ASSERT_EQ(to->size(), 100);
  EXPECT_EQ(from->items().front().first.text(), "ANY");
  EXPECT_EQ(from->items()[1].first.text(), "A");
  EXPECT_EQ(from->items().back().first.text(), "NUMPADSLASH");
  // Equal sizes and a round trip for every pair show that no two names share a code. A second name
  // for a code would fail here, as toString can return only one of them.
  for (const auto& [name, code] : *from) {
    EXPECT_EQ(VxKey::toString(code), name);
    EXPECT_EQ(VxKey::fromString(name), code);
  }
}

TEST(KeyNames, ByName) {
  const auto& cls = VxKey::staticClass();
  auto names = cls.staticNames();
  // More than the 100 key names, because functions such as fromStringMap and toString are listed
  // as well.
  ASSERT_EQ(names.size(), 105u);
  EXPECT_EQ(names[0].text(), "fromStringMap");
  EXPECT_EQ(names[2].text(), "ANY");
  EXPECT_EQ(names[104].text(), "toString");
  auto fromString = rt::Reflect::getStatic(cls, "fromString");
  ASSERT_TRUE(fromString);
  EXPECT_EQ(rt::callWith(*fromString, rt::Value("enter")), rt::Value(13));
  EXPECT_EQ(rt::callWith(*rt::Reflect::getStatic(cls, "toString"), rt::Value(13)), rt::Value("ENTER"));
  auto a = rt::Reflect::getStatic(cls, "A");
  EXPECT_TRUE(!a || a->isNull());
}

TEST(KeyLists, AnswerFromTheManagersKeys) {
  vxtest::game();
  auto keys = rt::make<VxKeyboard>();
  keys->enabled = false;
  auto pressed = keys->pressedKeys();
  EXPECT_EQ(pressed->status, 1);
  EXPECT_EQ(keys->released->status, 0);
  EXPECT_EQ(keys->justPressed->status, 2);
  EXPECT_EQ(keys->justReleased->status, -1);
  EXPECT_FALSE(keys->released->get_NONE());  // released.ANY holds nearly always
  // Any and none look at all the keys, so none released can hold only once no key is left at 0 or
  // -1.
  for (int32_t i = 0; i < keys->_keyListArray->length(); ++i) (*keys->_keyListArray)[i]->current = 1;
  EXPECT_TRUE(keys->released->get_NONE());
  (*keys->_keyListArray)[5]->current = -1;
  // This entry was just set to -1, which would count as released, so the next check passes only if
  // the null in its place is skipped.
  keys->_keyListArray->set(5, nullptr);  // null entries are skipped
  EXPECT_TRUE(keys->released->get_NONE());
  EXPECT_EQ(pressed->check(65), pressed->get_A());
  // Nearly all keys are at 1 here, yet check does not take -2 as the any code; that question
  // belongs to get_ANY.
  EXPECT_FALSE(pressed->check(-2));
  EXPECT_TRUE(pressed->get_MENU());
  rt::Value v(pressed);
  EXPECT_EQ(rt::Reflect::getProperty(v, "ENTER"), rt::Value(true));
  EXPECT_TRUE(rt::Reflect::field(v, "ENTER").isNull());
  for (const char* name : {"A", "ANY", "NONE"})
    EXPECT_EQ(vxtest::thrownText([&] { rt::Reflect::setProperty(v, name, rt::Value(true)); }),
              std::string("Invalid field:") + name);
  // A value that is no key manager is stored as null, and the list then throws as soon as it has
  // to ask its manager.
  rt::Reflect::setField(v, "keyManager", rt::Value(5));
  EXPECT_FALSE(pressed->keyManager);
  EXPECT_EQ(vxtest::thrownText([&] { pressed->get_ANY(); }), "Null Object Reference");
  auto fields = VxKeyList::staticClass().fieldNames();
  ASSERT_EQ(fields.size(), 103u);
  EXPECT_EQ(fields[92].text(), "NUMPADNINE");
  EXPECT_EQ(fields[93].text(), "NUMPADZERO");
  EXPECT_EQ(fields[99].text(), "ANY");
  EXPECT_EQ(fields[102].text(), "keyManager");
}

TEST(KeyLists, EmptyManager) {
  vxtest::game();
  // The manager calls this function to make its four lists, passing the status and itself, so the
  // kind of list is the caller's choice.
  auto m = rt::make<VxKeyManager>(rt::closure([](rt::Args a) {
    return rt::Value(rt::make<VxBaseKeyList>(a[0].toInt(), a[1].as<VxKeyManager>()));
  }));
  m->enabled = false;
  for (auto& list : {m->pressed, m->released, m->justPressed, m->justReleased}) {
    // With no keys at all, any is false and none is true for each of the four states, released
    // included.
    EXPECT_FALSE(list->get_ANY());
    EXPECT_TRUE(list->get_NONE());
  }
  auto made = rt::Type::createInstance(&VxKeyList::staticClass(), rt::ValueList{}).as<VxKeyList>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->status, 0);
  EXPECT_FALSE(made->keyManager);
}
