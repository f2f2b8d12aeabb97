// The debugger's front ends behind VxG: their settings at start-up, and every operation
// reached from a script by name, answering null and changing nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scriptkit/ScriptKit.h"
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "vexel/VxG.h"
#include "vexel/math/VxPoint.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/ConsoleFrontEnd.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"

namespace {

using namespace vexel;

// Counts the dispatches of both debugger signals while it lives.
class SignalCount {
 public:
  // Needs VxG::debugger to exist already, so a test calls vxtest::game() before making one. Both
  // signals get the same listener, so the count is their sum and doesn't tell which one fired.
  SignalCount() {
    VxG::debugger->drawDebugChanged->add(listener_);
    VxG::debugger->visibilityChanged->add(listener_);
  }
  // Takes out the very listener that was added, as the debugger is shared through VxG and would
  // otherwise keep calling it after the test.
  ~SignalCount() {
    VxG::debugger->drawDebugChanged->remove(listener_);
    VxG::debugger->visibilityChanged->remove(listener_);
  }
  int dispatched() const { return *count_; }

 private:
  // Declared before listener_, whose initializer copies it: members are built in declaration
  // order. The closure shares ownership of the number, so it stays valid for as long as the
  // closure does.
  std::shared_ptr<int> count_ = std::make_shared<int>(0);
  rt::Value listener_ = rt::closure([count = count_](rt::Args) {
    ++*count;
    return rt::Value();
  });
};

// Runs the script's text and gives what it returns, failing on a script fault.
rt::Value run(const std::string& text) {
  auto kit = rt::make<scriptkit::ScriptKit>(rt::String(text.c_str()), true, true);
  // A parse failure is recorded without stopping, so the caller still gets a return value and must
  // check it before use.
  EXPECT_FALSE(kit->parsingException) << (kit->parsingException ? kit->parsingException->message.text() : "");
  return kit->returnValue;
}

TEST(DebugFrontEnds, HoldTheirSettingsFromStartUp) {
  vxtest::game();
  EXPECT_TRUE(VxG::console->autoPause);
  EXPECT_TRUE(VxG::console->stepAfterCommand);
  const auto& debugger = *VxG::debugger;
  EXPECT_EQ(debugger.precision, 3);
  ASSERT_TRUE(debugger.toggleKeys);
  // Compares the whole list, so a changed order of the keys fails as well as a changed key.
  EXPECT_EQ(debugger.toggleKeys->items(), (std::vector<int32_t>{113, 192, 220}));
  EXPECT_FALSE(debugger.visible);
  EXPECT_FALSE(debugger.drawDebug);
  ASSERT_TRUE(debugger.drawDebugChanged && debugger.visibilityChanged);
}

TEST(DebugFrontEnds, EveryOperationAnswersNullByNameWithAnyArgumentsAndChangesNothing) {
  vxtest::game();
  struct Call {
    const char* frontEnd;
    const char* operation;
    const char* arguments;  // as written in the script
  };
  // The arguments are script source pasted between the parentheses, so texts carry their own
  // quotes and an empty entry means a call with nothing in it.
  const Call calls[] = {
      {"console", "registerClass", "Math"},
      {"console", "removeClass", "Math"},
      {"console", "registerEnum", "null"},
      {"console", "removeEnum", "3"},
      {"console", "registerFunction", "'f', function() return 1"},
      {"console", "registerObject", "'o', {a: 1}"},
      {"console", "removeByAlias", "'o'"},
      {"console", "removeFunction", "function() return 1"},
      {"console", "removeObject", "[1, 2]"},
      {"watch", "add", "vexel.VxG.debugger, 'precision', 'decimals'"},
      {"watch", "addExpression", "'1 + 1', 'two'"},
      {"watch", "addFunction", "'f', function() return 1"},
      {"watch", "addQuick", "'frame', 12"},
      {"watch", "remove", "vexel.VxG.debugger, 'precision'"},
      {"watch", "removeExpression", "'two'"},
      {"watch", "removeFunction", "'f'"},
      {"watch", "removeQuick", "'frame'"},
      {"watch", "addMouse", ""},
      {"watch", "removeMouse", ""},
      {"bitmapLog", "add", "null, 'none'"},
      {"bitmapLog", "clear", ""},
      {"bitmapLog", "clearAt", "-1"},
      {"bitmapLog", "viewCache", ""},
      {"debugger", "addButton", "1, null, function() return 1, true, false"},
      {"debugger", "removeButton", "null, true"},
      {"debugger", "addTrackerProfile", "{}"},
      {"debugger", "track", "vexel.VxG.camera, 'camera'"},
      {"debugger", "setLayout", "'TOP'"},
      {"debugger", "resetLayout", ""},
  };
  // Made after the game exists and before the first call, so a dispatch by any row is counted.
  SignalCount signals;
  for (const Call& c : calls) {
    const std::string call = std::string("vexel.VxG.") + c.frontEnd + "." + c.operation;
    SCOPED_TRACE(call);
    // With the interface's arguments, with none and with more than it takes.
    const std::string extra = *c.arguments ? std::string(c.arguments) + ", 'more'" : std::string("'more'");
    // One script makes the three calls and returns their answers as an array. For removeByAlias
    // the arguments are 'o', then none, then 'o', 'more'. A row without arguments passes just
    // 'more', since a leading comma would not parse.
    const rt::Value results =
        run("[" + call + "(" + c.arguments + "), " + call + "(), " + call + "(" + extra + ")];");
    const auto list = results.as<rt::DynArray>();
    // Fatal, because the list is read next; a script that fails to give an array ends the test at
    // that row.
    ASSERT_TRUE(list);
    ASSERT_EQ(list->length(), 3);
    for (const rt::Value& result : *list) EXPECT_TRUE(result.isNull());
  }
  // Checked once after the loop, so a failure here does not say which operation caused it.
  EXPECT_EQ(signals.dispatched(), 0);
  EXPECT_TRUE(VxG::console->autoPause && VxG::console->stepAfterCommand);
  EXPECT_EQ(VxG::debugger->precision, 3);
  EXPECT_FALSE(VxG::debugger->visible || VxG::debugger->drawDebug);
  EXPECT_EQ(VxG::debugger->toggleKeys->length(), 3);
}

// The setters are called as script functions and hand back the value given, while the C++ fields
// show that it was stored.
TEST(DebugFrontEnds, TheDebuggerSettersStoreAndGiveTheValueWithoutASignal) {
  vxtest::game();
  SignalCount signals;
  EXPECT_EQ(run("vexel.VxG.debugger.set_visible(true);"), rt::Value(true));
  EXPECT_TRUE(VxG::debugger->visible);
  EXPECT_EQ(run("vexel.VxG.debugger.set_drawDebug(true);"), rt::Value(true));
  EXPECT_TRUE(VxG::debugger->drawDebug);
  // Plain writes of the fields store too.
  run("vexel.VxG.debugger.visible = false; vexel.VxG.debugger.drawDebug = false;");
  // Both flags are false again here, which also leaves the shared debugger as the start-up test
  // expects it.
  EXPECT_FALSE(VxG::debugger->visible);
  EXPECT_FALSE(VxG::debugger->drawDebug);
  EXPECT_EQ(signals.dispatched(), 0);
}

TEST(DebugFrontEnds, ThePrecisionWrittenByNameIsTheOneDebugTextsRoundTo) {
  vxtest::game();
  // The value refers to the same debugger object as VxG, so writes by name through it reach the
  // precision the points read.
  const rt::Value debugger(VxG::debugger);
  struct Write { const char* how; std::function<void(int32_t)> write; };
  const Write writes[] = {
      {"script", [](int32_t n) { run("vexel.VxG.debugger.precision = " + std::to_string(n) + ";"); }},
      {"plain", [&](int32_t n) { rt::Reflect::setField(debugger, "precision", n); }},
      {"property", [&](int32_t n) { rt::Reflect::setProperty(debugger, "precision", n); }},
  };
  // Each way writes 1, 0 and then 3. Ending on 3 puts the start-up precision back for the next way
  // and for other tests.
  for (const Write& w : writes) {
    SCOPED_TRACE(w.how);
    w.write(1);
    EXPECT_EQ(rt::Reflect::field(debugger, "precision"), rt::Value(1));
    // One decimal turns 1.23456 into 1.2, while 2 is written without a padded zero.
    EXPECT_EQ(math::VxPoint::get(1.23456, 2)->toString().text(), "(x: 1.2 | y: 2)");
    w.write(0);
    // With no decimals the half in 2.5 goes up to 3, and -0.4 becomes 0 with no minus sign.
    EXPECT_EQ(math::VxPoint::get(2.5, -0.4)->toString().text(), "(x: 3 | y: 0)");
    w.write(3);
    EXPECT_EQ(math::VxPoint::get(1.23456, 2)->toString().text(), "(x: 1.235 | y: 2)");
  }
}

}  // namespace
