// The engine's list of input devices: one device a simple class name, replacement in place,
// and the passes over every listed device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Reflect.h"
#include "vexel/VxG.h"
#include "vexel/input/IVxInputManager.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"

namespace vxtest::inputs {

// One log shared by all probes and kept between tests, so a test clears it before the pass it
// measures. Being local to the function, it is built on the first call.
std::vector<std::string>& journal() {
  static std::vector<std::string> passes;
  return passes;
}

// Notes every pass it is given as "label:pass".
class Probe : public rt::Object, public vexel::input::IVxInputManager {
  RT_CLASS(Probe, rt::Object, "vxtest.inputs.Probe")
 public:
  // Empty while the object is being built, because probe() sets it afterwards; a pass run from a
  // constructor would be noted without a name.
  std::string label;
  void destroy() override { note("destroy"); }
  void reset() override { note("reset"); }
  void update() override { note("update"); }
  void onFocus() override { note("onFocus"); }
  void onFocusLost() override { note("onFocusLost"); }

 private:
  void note(const char* pass) { journal().push_back(label + ":" + pass); }
};
RT_REGISTER(Probe)
void Probe::bind(rt::ClassBuilder<Probe>&) {}

class Pad : public Probe {
  RT_CLASS(Pad, Probe, "vxtest.inputs.Pad")
};
RT_REGISTER(Pad)
void Pad::bind(rt::ClassBuilder<Pad>&) {}

}  // namespace vxtest::inputs

// A class of the same simple name in another package.
namespace vxtest::other {
// Derives from the first Probe so that one Ref<Probe> can hold either; the two differ only in
// package, which the list does not look at.
class Probe : public vxtest::inputs::Probe {
  RT_CLASS(Probe, vxtest::inputs::Probe, "vxtest.other.Probe")
};
RT_REGISTER(Probe)
void Probe::bind(rt::ClassBuilder<Probe>&) {}
}  // namespace vxtest::other

namespace {

using vexel::system::frontEnds::InputFrontEnd;
using vxtest::inputs::journal;
using vxtest::inputs::Pad;
using vxtest::inputs::Probe;

template <class T>
rt::Ref<T> probe(const char* label) {
  auto p = rt::make<T>();
  p->label = label;
  return p;
}

std::vector<rt::Value> entries(const InputFrontEnd& inputs) { return inputs.list->items(); }

TEST(InputList, AddListsOneDeviceASimpleClassNameAndReturnsTheOneItWasGiven) {
  auto inputs = rt::make<InputFrontEnd>();
  auto first = probe<Probe>("first");
  auto pad = probe<Pad>("pad");
  EXPECT_EQ(inputs->add(first), first);
  EXPECT_EQ(inputs->add(pad), pad);
  struct Case {
    const char* what;
    rt::Ref<Probe> device;
  };
  // add returns what it was handed even when it lists nothing, so the result does not tell whether
  // the device was taken. The list must stay first, pad after each row.
  for (const Case& k : {Case{"a second of the same class", probe<Probe>("again")},
                        Case{"the same simple name in another package", probe<vxtest::other::Probe>("other")},
                        Case{"none", nullptr}}) {
    EXPECT_EQ(inputs->add(k.device), k.device) << k.what;
    EXPECT_EQ(entries(*inputs), (std::vector<rt::Value>{rt::Value(first), rt::Value(pad)})) << k.what;
  }

  // The engine's own list, by name: a second keyboard comes back but is not listed.
  vxtest::game();
  // By name, add is reached under a method name that spells out the class with underscores for
  // dots. The argument list is kept so that the result can be compared with the very device given.
  auto keyboard = rt::make<vexel::input::keyboard::VxKeyboard>();
  const rt::ValueList given{rt::Value(keyboard)};
  EXPECT_EQ(rt::Reflect::callNamed(rt::Value(vexel::VxG::inputs), "add_vexel_input_keyboard_VxKeyboard", given),
            given[0]);
  EXPECT_EQ(vexel::VxG::inputs->list->length(), 4);
  EXPECT_EQ(vexel::VxG::inputs->list->get(0), rt::Value(vexel::VxG::keys));
  // The list refused this keyboard, so none of the list's passes would reach it; the test has to
  // end it itself.
  keyboard->destroy();
}

TEST(InputList, EveryPassVisitsTheDevicesInOrderAndDestroyKeepsThem) {
  auto inputs = rt::make<InputFrontEnd>();
  inputs->add(probe<Probe>("a"));
  inputs->add(probe<Pad>("b"));
  const rt::Value list(inputs);
  struct Case {
    const char* pass;
    std::vector<std::string> noted;
  };
  // The rows run in turn on the same two devices. A state switch shows up as reset because
  // resetOnStateSwitch starts out true, and destroy comes last.
  for (const Case& k : std::vector<Case>{{"update", {"a:update", "b:update"}},
                                         {"reset", {"a:reset", "b:reset"}},
                                         {"onFocus", {"a:onFocus", "b:onFocus"}},
                                         {"onFocusLost", {"a:onFocusLost", "b:onFocusLost"}},
                                         {"onStateSwitch", {"a:reset", "b:reset"}},
                                         {"destroy", {"a:destroy", "b:destroy"}}}) {
    // Without this a row would also see the notes of the rows before it: reset would find a:update
    // and b:update in front of its own.
    journal().clear();
    rt::Reflect::callNamed(list, k.pass, {});
    EXPECT_EQ(journal(), k.noted) << k.pass;
  }
  EXPECT_EQ(inputs->list->length(), 2);  // destroyed, still listed

  journal().clear();
  // With the flag off a state switch calls nothing at all on the devices, not even another pass in
  // place of reset.
  inputs->resetOnStateSwitch = false;
  inputs->onStateSwitch();
  EXPECT_TRUE(journal().empty());
}

TEST(InputList, ReplacePutsTheNewDeviceInTheOldOnesPlace) {
  auto inputs = rt::make<InputFrontEnd>();
  auto a = probe<Probe>("a");
  auto b = probe<Pad>("b");
  inputs->add(a);
  inputs->add(b);
  // Of the same class as a, so after the swap the list still has one device for each simple class
  // name.
  auto swapped = probe<Probe>("swapped");
  EXPECT_EQ(inputs->replace(a, swapped), swapped);
  EXPECT_EQ(entries(*inputs), (std::vector<rt::Value>{rt::Value(swapped), rt::Value(b)}));
  EXPECT_EQ(inputs->replace(a, probe<Probe>("late")), nullptr);  // no longer listed
  EXPECT_EQ(inputs->replace(b, rt::Ref<Pad>()), nullptr);        // a null is never listed
  // Both refused calls must leave the list as it was: the first has no old device to find, and the
  // second must not take b out before it notices the null.
  EXPECT_EQ(entries(*inputs), (std::vector<rt::Value>{rt::Value(swapped), rt::Value(b)}));
}

}  // namespace
