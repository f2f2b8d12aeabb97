/*
 * Crashes child processes on purpose and reads back what they leave: the exit status, standard
 * error, standard output and the files in the crash folder. A thrown error goes through
 * Main::onCrash, a native signal through what Main::watchNativeFaults installs, and a script's
 * error through the stage's guard. Each crash runs inside EXPECT_EXIT, so the parent survives it
 * and can then look into the working folder. Expected text is largely built by calling
 * Main::crashReport in the parent with the child's input, which keeps most of the wording out of
 * the tests.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "game/support/CameraFault.h"
#include "game/support/ScriptTest.h"
#include "game/support/WorkingFolder.h"
#include "platform/prism/Event.h"
#include "platform/prism/Stage.h"
#include "runtime/Date.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Function.h"
#include "source/Main.h"
#include "source/backend/DiscordClient.h"
#include "source/veradid/HScript.h"
#include "support/Headless.h"

namespace {

// The optional group at the end admits the number added when a name is taken, as in
// VornEngine_2024-08-03_14'05'09_2.txt.
const std::regex kCrashFileName(R"(VornEngine_\d{4}-\d{2}-\d{2}_\d{2}'\d{2}'\d{2}(_\d+)?\.txt)");

// Runs the handler as the stage would, with standard output going to "stdout.txt".
[[noreturn]] void crash(const rt::Value& error, std::vector<rt::StackEntry> stack = {}) {
  // EXPECT_EXIT matches standard error only, so standard output has to go to a file to be checked.
  // A failed redirect aborts, and that signal can't pass for the expected exit code 1.
  if (!std::freopen("stdout.txt", "w", stdout)) std::abort();
  auto main = rt::make<Main>();  // off the stage: nothing is set up
  // The function is declared noreturn, so it relies on onCrash ending the process itself.
  main->onCrash(rt::Value(rt::make<prism::UncaughtErrorEvent>(error, std::move(stack))));
}

// Cuts the fixed tail out of a real report: for the error "x" and no stack, the first 18
// characters are the error line, and the rest starts with the line break that ends it.
std::string closingText() {
  const std::string report = Main::crashReport("x").text();
  return report.substr(std::string("\nUncaught Error: x").size());
}

}  // namespace

// Named, not anonymous, so the program's symbol table names them in a stack.
namespace nativefault {

// Kept out of line so that it has a stack frame of its own to be named, and exempt from the
// undefined-behaviour sanitizer so that the store itself raises the signal.
[[gnu::noinline, gnu::no_sanitize("undefined")]] void writeThroughNull() {
  // Both the pointer and what it points to are volatile: the compiler must load the pointer and
  // carry out the store, and can't drop either because it sees a null.
  volatile int* volatile target = nullptr;
  *target = 1;
}

[[gnu::noinline, gnu::no_sanitize("undefined")]] void divideByZero() {
  // Volatile operands keep the compiler from working out the quotient in advance; the division has
  // to happen at run time to trap.
  volatile int one = 1, zero = 0;
  volatile int quotient = one / zero;
  (void)quotient;
}

// Read afresh on each call, so the compiler can't conclude that the recursion never ends.
volatile bool deeper = true;
[[gnu::noinline]] int overflowTheStack(int depth) {
  // Each call uses at least 1 KiB, so a stack of 8 MiB is gone within 8192 calls. Reading room[0]
  // after the inner call returns keeps the frame alive and stops the recursion from becoming a
  // loop.
  volatile char room[1024];
  room[0] = static_cast<char>(depth);
  return (deeper ? overflowTheStack(depth + 1) : 0) + room[0];
}

// Ends by the signal. The sanitizer build's report, which follows ours for the faults the
// sanitizer takes too, exits with a code of its own.
auto endsBy(int signal) {
  // Gets the raw wait status from EXPECT_EXIT; WTERMSIG has a meaning only once WIFSIGNALED is
  // true.
  return [signal](int status) {
    if (WIFSIGNALED(status)) return WTERMSIG(status) == signal;
#if defined(VX_SANITIZE)
    // Which signal it was can't be told from such an exit, so here only the report's text shows
    // it.
    return WIFEXITED(status) && WEXITSTATUS(status) != 0;
#else
    return false;
#endif
  };
}

// The handlers are installed in the child, just before the fault. The cause is a plain function
// pointer, so lambdas passed here must not capture anything.
[[noreturn]] void crash(void (*cause)()) {
  Main::watchNativeFaults();
  cause();
  std::abort();  // not reached: that would be a report of the wrong signal
}

// Counts stack lines by the "[0x" that opens an address. The search resumes one character past the
// last hit, so no hit counts twice.
size_t frameLines(const std::string& report) {
  size_t n = 0;
  for (size_t at = report.find("[0x"); at != std::string::npos; at = report.find("[0x", at + 1)) ++n;
  return n;
}

const char* const kSavedLine = "Crash dump saved in crash/VornEngine_[-0-9_']+\\.txt\n";

}  // namespace nativefault

TEST(CrashFile, NameIsTheLocalDateWithBlanksAndColonsReplaced) {
  // The month counts from zero: 7 becomes 08 in the name, 0 becomes 01 and 11 becomes 12.
  struct Case { int32_t year, month, day, hour, minute, second; const char* expected; };
  for (const Case& c : {Case{2024, 7, 3, 14, 5, 9, "./crash/VornEngine_2024-08-03_14'05'09.txt"},
                        Case{2025, 0, 1, 0, 0, 0, "./crash/VornEngine_2025-01-01_00'00'00.txt"},
                        Case{1999, 11, 31, 23, 59, 59, "./crash/VornEngine_1999-12-31_23'59'59.txt"}}) {
    // Built from local time, as the name is, so the expected text holds in whatever time zone the
    // test runs.
    auto date = rt::Date::local(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(Main::crashFileName(*date).text(), c.expected);
  }
}

TEST(CrashFile, ATakenNameKeepsItsFileAndTheNextCrashGetsASuffix) {
  gametest::WorkingFolder folder;
  auto date = rt::Date::local(2024, 7, 3, 14, 5, 9);
  EXPECT_EQ(Main::crashFilePath(*date).text(), "./crash/VornEngine_2024-08-03_14'05'09.txt");
  rt::FileSystem::createDirectory("crash");
  folder.write("crash/VornEngine_2024-08-03_14'05'09.txt", "first");
  // The date stays the same throughout; what changes the answer is the files found on disk.
  // Numbering starts at 2, as the plain name counts as the first.
  EXPECT_EQ(Main::crashFilePath(*date).text(), "./crash/VornEngine_2024-08-03_14'05'09_2.txt");
  folder.write("crash/VornEngine_2024-08-03_14'05'09_2.txt", "second");
  EXPECT_EQ(Main::crashFilePath(*date).text(), "./crash/VornEngine_2024-08-03_14'05'09_3.txt");
}

TEST(CrashReport, ErrorLineComesFirstWithTheValueVerbatimThenTheFixedClosing) {
  struct Case { rt::Value error; const char* text; };
  const std::string closing = closingText();
  for (const Case& c : {Case{rt::Value(), "null"}, Case{"plain text", "plain text"},
                        Case{"two\nlines", "two\nlines"}, Case{42, "42"}}) {
    EXPECT_EQ(Main::crashReport(c.error).text(), "\nUncaught Error: " + std::string(c.text) + closing) << c.text;
  }
  // A line break, the request with the issue page, an empty line, the credit line.
  EXPECT_TRUE(std::regex_match(closing, std::regex("\n[^\n]*https://[^\n]+\n\n> [^\n]+")));
}

// A fresh fixture, and with it a fresh working folder, is made for each test. The suite's name
// ends in DeathTest because gtest runs such suites ahead of the others.
class CrashHandlerDeathTest : public ::testing::Test {
 protected:
  gametest::WorkingFolder folder;

  std::vector<std::string> crashFiles() const { return folder.entries("crash"); }
  // Holds the output of the latest child only, as each redirect opens the file with "w" and
  // empties it.
  std::string output() const { return folder.read("stdout.txt"); }
};

TEST_F(CrashHandlerDeathTest, WritesTheDatedFileReportsAndEndsWithCodeOne) {
  const std::vector<rt::StackEntry> stack = {rt::StackEntry::other("frame one"),
                                             rt::StackEntry::position("vexel/VxCamera.cpp", 12),
                                             rt::StackEntry::other("frame two")};
  EXPECT_EXIT(crash("boom", stack), ::testing::ExitedWithCode(1),
              "Error!: vexel/VxCamera.cpp \\(line 12\\)\n\nUncaught Error: boom\n");

  const std::string report = Main::crashReport("boom", stack).text();
  ASSERT_EQ(crashFiles().size(), 1u);
  const std::string name = crashFiles()[0];
  EXPECT_TRUE(std::regex_match(name, kCrashFileName)) << name;
  EXPECT_EQ(folder.read("crash/" + name), report + "\n");
  // Stack entries without a position first, then the report, then where it went.
  EXPECT_EQ(output(), "frame one\nframe two\n" + report + "\nCrash dump saved in crash/" + name + "\n");
}

TEST_F(CrashHandlerDeathTest, ReusesTheFolderAndWritesANullErrorAsNull) {
  rt::FileSystem::createDirectory("crash");
  folder.write("crash/notes.txt", "kept");
  EXPECT_EXIT(crash(rt::Value()), ::testing::ExitedWithCode(1), "Uncaught Error: null");

  std::vector<std::string> files = crashFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(folder.read("crash/notes.txt"), "kept");
  // The order of the folder's entries is not relied on: whichever of the two is not the note is
  // the crash file.
  const std::string written = files[0] == "notes.txt" ? files[1] : files[0];
  // With 0 as its second argument rfind looks at the very start only, so this asks whether the
  // file begins with the text.
  EXPECT_EQ(folder.read("crash/" + written).rfind("\nUncaught Error: null\n", 0), 0u);
}

TEST_F(CrashHandlerDeathTest, AFolderThatCannotBeMadeStillReportsAlertsAndExits) {
  // A plain file holding the name keeps the folder from being created.
  folder.write("crash", "a file where the folder should be");
  EXPECT_EXIT(crash("boom"), ::testing::ExitedWithCode(1), "Error!: \nUncaught Error: boom");

  const std::string out = output();
  EXPECT_NE(out.find(Main::crashReport("boom").text() + "\n"), std::string::npos);
  EXPECT_EQ(out.find("Crash dump saved in"), std::string::npos);
  EXPECT_NE(out.find("Crash dump could not be saved: "), std::string::npos);
  EXPECT_EQ(folder.read("crash"), "a file where the folder should be");
}

TEST_F(CrashHandlerDeathTest, ThePresenceClientIsShutDownAfterTheReport) {
  auto crashWithShutdown = [](rt::Value shutdown) {
    // Set in the child, so the replacement is gone with it and the parent's own stays in place.
    backend::DiscordClient::shutdown = std::move(shutdown);
    crash("boom");
  };
  EXPECT_EXIT(crashWithShutdown(rt::closure([](rt::Args) {
                std::puts("presence shut down");
                return rt::Value();
              })),
              ::testing::ExitedWithCode(1), "Uncaught Error: boom");
  const std::string out = output();
  const size_t saved = out.find("Crash dump saved in");
  ASSERT_NE(saved, std::string::npos);
  // Searching from the saved line onwards is what proves the order of the two.
  EXPECT_NE(out.find("presence shut down\n", saved), std::string::npos);

  // A replaced shutdown that fails does not change how the process ends.
  EXPECT_EXIT(crashWithShutdown(rt::closure([](rt::Args) -> rt::Value { rt::throwError("no pipe"); })),
              ::testing::ExitedWithCode(1), "Uncaught Error: boom");
}

TEST_F(CrashHandlerDeathTest, EachNativeFaultWritesItsSignalAndStackAndEndsByIt) {
  using namespace nativefault;
  // The field happened is compared literally, so its parentheses are not escaped. It stops before
  // whatever varies from run to run, such as the process id or the address.
  struct Case {
    const char* what;
    int signal;
    void (*cause)();
    const char* happened;
  };
  const Case cases[] = {
      {"raised SIGSEGV", SIGSEGV, [] { raise(SIGSEGV); }, "SIGSEGV (segmentation fault) sent by process "},
      {"raised SIGBUS", SIGBUS, [] { raise(SIGBUS); }, "SIGBUS (bus error) sent by process "},
      {"raised SIGFPE", SIGFPE, [] { raise(SIGFPE); }, "SIGFPE (arithmetic error) sent by process "},
      {"raised SIGILL", SIGILL, [] { raise(SIGILL); }, "SIGILL (illegal instruction) sent by process "},
      {"abort", SIGABRT, [] { std::abort(); }, "SIGABRT (abort) sent by process "},
      {"a write through null", SIGSEGV, writeThroughNull, "SIGSEGV (segmentation fault) at address 0x0\n"},
      {"an integer division by zero", SIGFPE, divideByZero, "SIGFPE (arithmetic error) at address 0x"},
      // Caught on the alternate stack: the thread's own has no room left.
      {"a stack overflow", SIGSEGV, [] { overflowTheStack(0); }, "SIGSEGV (segmentation fault) at address 0x"},
  };
  const std::string closing = closingText() + "\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(crash(c.cause), endsBy(c.signal), kSavedLine);

    const std::vector<std::string> files = crashFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0], kCrashFileName)) << files[0];
    const std::string report = folder.read("crash/" + files[0]);
    EXPECT_EQ(report.rfind("\nUncaught Signal: " + std::string(c.happened), 0), 0u) << report;
    EXPECT_GE(frameLines(report), 3u) << report;
    ASSERT_GE(report.size(), closing.size());
    EXPECT_EQ(report.substr(report.size() - closing.size()), closing);
    // The stack starts at the fault, not in the handler.
    if (c.cause == writeThroughNull) {
      // Searching from 1 skips the line break the report opens with. For "SIGSEGV (segmentation
      // fault) at address 0x0" the next break is at 61, so the first frame starts at 62.
      const size_t firstFrame = report.find('\n', 1) + 1;
      EXPECT_NE(report.substr(firstFrame, report.find('\n', firstFrame) - firstFrame).find("writeThroughNull"),
                std::string::npos)
          << report;
    }
    // Each case expects exactly one file with a name of its own, so the last case's file has to
    // go.
    std::filesystem::remove_all(folder.path() / "crash");
  }
}

TEST_F(CrashHandlerDeathTest, ANativeFaultKeepsATakenFileAndTakesTheNextName) {
  // Every name the next seconds could take is taken, by the child just before its fault:
  // however long a loaded machine takes to start it, its fault comes in those seconds.
  rt::FileSystem::createDirectory("crash");
  EXPECT_EXIT(nativefault::crash([] {
                const double now = rt::Date::now()->getTime();
                // Times are in milliseconds, so the three names are for this second and the two
                // after it. The fault then finds its plain name in use and gets "_2".
                for (int second = 0; second < 3; ++second)
                  std::ofstream(Main::crashFileName(*rt::Date::fromTime(now + second * 1000.0)).text()) << "taken";
                raise(SIGILL);
              }),
              nativefault::endsBy(SIGILL), "Crash dump saved in crash/VornEngine_[-0-9_']+_2\\.txt\n");

  size_t taken = 0;
  for (const std::string& name : crashFiles()) {
    const std::string text = folder.read("crash/" + name);
    if (text == "taken") ++taken;
    else EXPECT_EQ(text.rfind("\nUncaught Signal: SIGILL", 0), 0u) << name;
  }
  EXPECT_EQ(taken, 3u);
  // The three placeholders, untouched, and the one report.
  EXPECT_EQ(crashFiles().size(), 4u);
}

TEST_F(CrashHandlerDeathTest, ANativeFaultWithoutAFolderPutsItsReportOnStandardError) {
  folder.write("crash", "a file where the folder should be");
  // The .* has to span the stack lines between the signal and the closing. "Not a directory" is
  // the system's text for a path that leads through a plain file.
  EXPECT_EXIT(nativefault::crash([] { raise(SIGABRT); }), nativefault::endsBy(SIGABRT),
              "\nUncaught Signal: SIGABRT \\(abort\\).*Please report this error.*\n"
              "Crash dump could not be saved: crash/VornEngine_[-0-9_']+\\.txt: Not a directory\n");
  EXPECT_EQ(folder.read("crash"), "a file where the folder should be");
}

// A script's call whose error reaches the crash handler (one a guarded step it started let
// escape) is reported with the script's own lines among the engine's.
class CrashInAScriptDeathTest : public gametest::ScriptTest {
 protected:
  // What the scripts call: the engine raises an error in a step the stage guards.
  static rt::Value crashInTheEngine(rt::Args) {
    // Runs while the script's functions are still being called, which is how their lines can get
    // into the engine's report.
    vxtest::stage().guard(gametest::followWithoutScroll);
    return rt::Value();
  }
};

TEST_F(CrashInAScriptDeathTest, TheReportNamesTheScriptsFileAndLinesInBothLanguages) {
  offer("crashNow", &CrashInAScriptDeathTest::crashInTheEngine);
  writeFile("mods/scripts/crash.hx", "function inner() {\n  crashNow();\n}\nfunction outer() {\n  inner();\n}\n");
  writeFile("mods/scripts/crash.lua", "function inner()\n  crashNow()\nend\nfunction outer()\n  inner()\nend\n");
  struct Case {
    const char* file;
    void (*callOuter)(const char* file);
  };
  const Case cases[] = {
      {"mods/scripts/crash.hx",
       [](const char* file) {
         auto hscript = rt::make<veradid::HScript>(nullptr, rt::String(file));
         hscript->set("crashNow", rt::closure(&CrashInAScriptDeathTest::crashInTheEngine));
         hscript->executeFunction("outer");
       }},
      {"mods/scripts/crash.lua",
       [](const char* file) { rt::make<veradid::JambleLua>(rt::String(file))->call("outer"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The empty pattern matches any standard error; the text is checked in the crash file instead.
    EXPECT_EXIT(
        {
          if (!std::freopen("stdout.txt", "w", stdout)) std::abort();
          c.callOuter(c.file);
        },
        ::testing::ExitedWithCode(1), "");
    const std::vector<std::string> files = folder.entries("crash");
    ASSERT_EQ(files.size(), 1u);
    const std::string report = folder.read("crash/" + files[0]);
    // Inside out: the engine's line, the script's inner function at its call, the outer
    // one at its call of inner, then the error.
    const size_t engine = report.find("vexel/VxCamera.cpp (line ");
    const size_t inner = report.find(std::string(c.file) + " (line 2)\n");
    const size_t outer = report.find(std::string(c.file) + " (line 5)\n");
    const size_t error = report.find("\nUncaught Error: Null Object Reference\n");
    EXPECT_LT(engine, inner) << report;
    EXPECT_LT(inner, outer) << report;
    EXPECT_LT(outer, error) << report;
    // A missing engine, inner or outer line gives npos, the largest value, and fails the
    // comparison in which it should be smaller. A missing error line would pass them all, so it
    // needs this check.
    EXPECT_NE(error, std::string::npos) << report;
    std::filesystem::remove_all(folder.path() / "crash");
  }
}
