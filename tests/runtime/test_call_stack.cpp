/*
 * Runs known chains of calls that end in a thrown script error and checks the stack the error
 * carries. CALLED_HERE records the line of each call as it is made, so the expected lines come
 * from the run itself and are not written down by hand. stackOfThrow empties that shared record,
 * runs one chain and returns the caught stack, which the tests then search by file and line.
 * ScriptCall objects put script positions between the native frames, and they last only as long as
 * their scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/CallStack.h"
#include "runtime/Error.h"
#include "runtime/ScriptPlace.h"
#include "support/ScriptCall.h"

namespace {

// Compared for equality with the file of a stack entry, so it must be spelled just as the entries
// spell it.
const char* const kThisFile = "tests/runtime/test_call_stack.cpp";

// The line of each call on the way to a throw, innermost first.
std::vector<int32_t> callLines;
// The comma makes the line go in before the call runs, so a deeper call lands in front of its
// caller: outer() leaves raiseError's line, middle's, then outer's. The call must stand on the
// same source line as the macro.
#define CALLED_HERE(call) (callLines.insert(callLines.begin(), __LINE__), call)

[[gnu::noinline]] void raiseError() { CALLED_HERE(rt::throwError("raised")); }
[[gnu::noinline]] void middle() { CALLED_HERE(raiseError()); }
[[gnu::noinline]] void outer() { CALLED_HERE(middle()); }

// Has no native frame of its own: one frame must give two entries, this line and the one in
// callsInlined.
[[gnu::always_inline]] inline void raiseInlined() { CALLED_HERE(rt::throwError("raised")); }
[[gnu::noinline]] void callsInlined() { CALLED_HERE(raiseInlined()); }

// The record is shared by all chains, so it is cleared first; lines of an earlier chain would
// otherwise stay behind the new ones.
std::vector<rt::StackEntry> stackOfThrow(void (*f)()) {
  callLines.clear();
  try {
    f();
  } catch (const rt::Thrown& thrown) {
    return thrown.stack();
  }
  // Not FAIL(), which returns without a value and so cannot stand in a function that returns one.
  ADD_FAILURE() << "nothing was thrown";
  return {};
}

std::vector<int32_t> linesIn(const std::vector<rt::StackEntry>& stack, const std::string& file) {
  std::vector<int32_t> lines;
  for (const rt::StackEntry& entry : stack)
    if (entry.file == file) lines.push_back(entry.line);
  return lines;
}

std::string shown(const std::vector<rt::StackEntry>& stack) {
  std::string text;
  for (const rt::StackEntry& entry : stack)
    text += (entry.isPosition() ? entry.file + " (line " + std::to_string(entry.line) + ")" : "[" + entry.text + "]") +
            "\n";
  return text;
}

using vxtest::ScriptCall;

[[gnu::noinline]] void middleInScript() {
  // A named local, so that the script call is still open when the error is raised and ends as the
  // throw unwinds.
  const ScriptCall call("inner.hx", 7);
  CALLED_HERE(raiseError());
}
[[gnu::noinline]] void outerInScript() {
  const ScriptCall call("outer.hx", 3);
  CALLED_HERE(middleInScript());
}

// Gives the stack's size for an entry that is missing, which is larger than any real index.
size_t indexOf(const std::vector<rt::StackEntry>& stack, const rt::StackEntry& entry) {
  for (size_t i = 0; i < stack.size(); ++i)
    if (stack[i] == entry) return i;
  return stack.size();
}

}  // namespace

TEST(CallStack, AThrownErrorNamesTheFileAndLineOfEachCallInOrder) {
  struct Case {
    const char* what;
    void (*f)();
  };
  // A function inlined into its caller keeps its own line and the caller's.
  for (const Case& c : {Case{"calls", outer}, Case{"an inlined call", callsInlined}}) {
    const std::vector<rt::StackEntry> stack = stackOfThrow(c.f);
    std::vector<int32_t> lines = linesIn(stack, kThisFile);
    // Guards the resize below, which would pad a list that is too short with zeros. A longer one
    // is expected: stackOfThrow and the test body are in this file too, and their lines are cut
    // off.
    ASSERT_GE(lines.size(), callLines.size()) << c.what << "\n" << shown(stack);
    lines.resize(callLines.size());
    EXPECT_EQ(lines, callLines) << c.what << "\n" << shown(stack);
    // The stack starts where the error was raised, not in its taking.
    ASSERT_FALSE(stack.empty());
    EXPECT_EQ(stack[0].file, "runtime/Error.cpp") << shown(stack);
  }
}

TEST(CallStack, ScriptFramesStandAtThePlaceOfTheNativeFrameThatRanThem) {
  const std::vector<rt::StackEntry> stack = stackOfThrow(outerInScript);
  ASSERT_EQ(callLines.size(), 3u);
  const size_t raised = indexOf(stack, rt::StackEntry::position(kThisFile, callLines[0]));
  const size_t inner = indexOf(stack, rt::StackEntry::position("inner.hx", 7));
  const size_t middle = indexOf(stack, rt::StackEntry::position(kThisFile, callLines[1]));
  const size_t outerScript = indexOf(stack, rt::StackEntry::position("outer.hx", 3));
  const size_t outer = indexOf(stack, rt::StackEntry::position(kThisFile, callLines[2]));
  // The strict order also proves that each entry was found: the last check puts outer below the
  // stack's size, and the others are below outer.
  EXPECT_LT(raised, inner) << shown(stack);
  EXPECT_LT(inner, middle) << shown(stack);
  EXPECT_LT(middle, outerScript) << shown(stack);
  EXPECT_LT(outerScript, outer) << shown(stack);
  EXPECT_LT(outer, stack.size()) << shown(stack);
  // Once the calls ended, a stack has none of their frames.
  EXPECT_EQ(rt::ScriptFrames::innermost(), nullptr);
}

// Where a script made something: the innermost call's line, or an outer call's where the
// innermost has none (a library function called from a script); nothing while none runs.
TEST(CallStack, TheNearestScriptPositionIsTheInnermostCallsLine) {
  struct Found {
    bool found;
    std::string file;
    int32_t line;
  };
  auto nearest = [] {
    rt::ScriptPosition at;
    const bool found = rt::nearestScriptPosition(at);
    return Found{found, at.file.isNull() ? std::string() : at.file.text(), at.line};
  };
  Found none = nearest();
  EXPECT_FALSE(none.found);
  const ScriptCall outerCall("outer.hx", 3);
  Found one = nearest();
  EXPECT_TRUE(one.found);
  EXPECT_EQ(one.file, "outer.hx");
  EXPECT_EQ(one.line, 3);
  {
    // Closed at the end of this block, so the call without a line below lies directly on outer.hx.
    const ScriptCall innerCall("inner.hx", 7);
    Found inner = nearest();
    EXPECT_EQ(inner.file, "inner.hx");
    EXPECT_EQ(inner.line, 7);
  }
  const ScriptCall noLine(nullptr, 0);
  Found past = nearest();
  EXPECT_TRUE(past.found);
  EXPECT_EQ(past.file, "outer.hx");
  EXPECT_EQ(past.line, 3);
}

TEST(CallStack, AFrameWithoutLineInformationIsAnEntryNamingItsFunctionAndModule) {
  // The test framework's library is built without line tables: its frames below this test.
  const std::vector<rt::StackEntry> stack = rt::CallStack::here().entries();
  ASSERT_FALSE(stack.empty());
  EXPECT_EQ(stack[0].file, kThisFile) << shown(stack);
  // One matching frame is enough. The offset after +0x changes with the build and is not compared.
  bool named = false;
  for (const rt::StackEntry& entry : stack)
    named |= !entry.isPosition() && entry.text.starts_with("testing::Test::Run()+0x") &&
             entry.text.ends_with(" (runtime_tests)");
  EXPECT_TRUE(named) << shown(stack);
}
