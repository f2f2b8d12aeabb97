// The editors' typing rule: which input counts as focused, and what happens to the volume
// keys with and without one.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/support/GameplayTest.h"
#include "source/backend/ClientPrefs.h"
#include "source/states/TitleState.h"
#include "source/states/editors/EditorTyping.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"

namespace {

using states::editors::EditorTyping;
using vexel::addons::ui::VxInputText;
using vexel::addons::ui::VxUIInputText;
using vexel::addons::ui::VxUINumericStepper;
using Field = rt::Ref<VxUIInputText>;
using Stepper = rt::Ref<VxUINumericStepper>;
using WhenFree = EditorTyping::WhenFree;

class EditorTypingRule : public gametest::GameplayTest {
 protected:
  // Focus is set by writing hasFocus, so a test can have several focused inputs at once, which the
  // order cases need.
  static Field field(bool focused = false) {
    auto made = rt::make<VxUIInputText>();
    made->hasFocus = focused;
    return made;
  }
  static rt::Ref<rt::Array<Field>> list(std::initializer_list<Field> fields) {
    auto made = rt::make<rt::Array<Field>>();
    for (const Field& f : fields) made->push(f);
    return made;
  }
  // Judges the switch by the volume-up keys alone: it counts as on when the sound front end holds
  // the same keys as the title state.
  static bool volumeKeysOn() { return vexel::VxG::sound->volumeUpKeys == states::TitleState::volumeUpKeys; }
};

}  // namespace

TEST_F(EditorTypingRule, TheFirstFocusedInputInListOrderIsTypedInto) {
  // Three of the four are focused, so a search in the wrong order still finds an input, just not
  // the expected one. The idle one, a, stands ahead of focused ones and has to be skipped.
  const Field a = field(), b = field(true), c = field(true), d = field(true);
  struct Case {
    const char* what;
    rt::Ref<rt::Array<Field>> first, second;
    Field expected;
  };
  const std::vector<Case> cases = {
      {"none focused", list({a}), list({field()}), nullptr},
      {"the earlier of two focused", list({a, b, c}), nullptr, b},
      {"the first list before the second", list({a}), list({d, c}), d},
      {"the first list wins over the second", list({c}), list({d}), c},
      {"null entries and lists passed over", nullptr, list({nullptr, a, nullptr, c}), c},
      {"empty lists", list({}), list({}), nullptr},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(EditorTyping::focusedInput(test.first, test.second), test.expected) << test.what;
  }
}

TEST_F(EditorTypingRule, AStepperCountsThroughTheFieldItsValueIsTypedInto) {
  auto stepper = rt::make<VxUINumericStepper>();
  auto typedInto = rt::dynamicCast<VxInputText>(stepper->text_field);
  ASSERT_TRUE(typedInto);
  auto steppers = rt::make<rt::Array<Stepper>>();
  // The null entry comes before the stepper, so the search has to step over it to reach the
  // stepper at all.
  steppers->push(nullptr);
  steppers->push(stepper);
  // The stepper is listed but its inner field has no focus yet, so nothing counts as typed into.
  EXPECT_FALSE(EditorTyping::focusedInput(steppers));
  typedInto->hasFocus = true;
  // The first list holds one idle field, so the search goes on to the second, whose elements are
  // of another type. What comes back is the stepper's inner field, not the stepper.
  EXPECT_EQ(EditorTyping::focusedInput(list({field()}), steppers), typedInto);
  EXPECT_EQ(EditorTyping::inputOf(stepper), typedInto);
  EXPECT_FALSE(EditorTyping::inputOf(Stepper()));
}

TEST_F(EditorTypingRule, FixedListsOfEitherKindOfInputCount) {
  const Field plain = field(), typed = field(true);
  const rt::Ref<VxInputText> bare = rt::make<VxInputText>();
  bare->hasFocus = true;
  EXPECT_EQ(EditorTyping::focusedInput(std::array{plain, typed}), typed);
  // The element type is spelled out because the two entries are references of different types,
  // from which std::array cannot deduce one.
  EXPECT_EQ(EditorTyping::focusedInput(std::array<rt::Ref<VxInputText>, 2>{plain, bare}), bare);
  EXPECT_FALSE(EditorTyping::focusedInput(std::array{plain}));
}

TEST_F(EditorTypingRule, TheVolumeKeysAreOffWhileTypingAndComeBackAsTheEditorSays) {
  const Field focused = field(true), idle = field();
  struct Case {
    const char* what;
    bool onBefore;
    WhenFree whenFree;
    Field input;
    bool onAfter;
  };
  const std::vector<Case> cases = {
      {"typing switches them off", true, WhenFree::VolumeKeysOn, focused, false},
      {"typing switches them off, whatever the editor keeps", true, WhenFree::VolumeKeysKept, focused, false},
      {"the first frame without focus switches them on", false, WhenFree::VolumeKeysOn, idle, true},
      {"kept off without focus", false, WhenFree::VolumeKeysKept, idle, false},
      {"kept on without focus", true, WhenFree::VolumeKeysKept, idle, true},
  };
  for (const Case& test : cases) {
    // The keys are shared state that the previous case has changed, so each case sets its own
    // start. The assertion after it makes sure that volumeKeysOn agrees before the rule is tried.
    backend::ClientPrefs::toggleVolumeKeys(test.onBefore);
    ASSERT_EQ(volumeKeysOn(), test.onBefore) << test.what;
    // The returned input is dropped here: the call is made for what it does to the volume keys.
    EditorTyping::focusedInput(test.whenFree, list({test.input}));
    EXPECT_EQ(volumeKeysOn(), test.onAfter) << test.what;
  }
  // Without a choice, a frame without focus switches them on.
  backend::ClientPrefs::toggleVolumeKeys(false);
  EditorTyping::focusedInput(list({idle}));
  EXPECT_TRUE(volumeKeysOn());
}
