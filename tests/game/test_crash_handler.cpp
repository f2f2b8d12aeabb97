#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "game/support/WorkingFolder.h"
#include "platform/prism/Event.h"
#include "runtime/Date.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Function.h"
#include "source/Main.h"
#include "source/backend/DiscordClient.h"

namespace {

const std::regex kCrashFileName(R"(VornEngine_\d{4}-\d{2}-\d{2}_\d{2}'\d{2}'\d{2}(_\d+)?\.txt)");

// Runs the handler as the stage would, with standard output going to "stdout.txt".
[[noreturn]] void crash(const rt::Value& error, std::vector<std::string> stack = {}) {
  if (!std::freopen("stdout.txt", "w", stdout)) std::abort();
  auto main = rt::make<Main>();  // off the stage: nothing is set up
  main->onCrash(rt::Value(rt::make<prism::UncaughtErrorEvent>(error, std::move(stack))));
}

std::string closingText() {
  const std::string report = Main::crashReport("x").text();
  return report.substr(std::string("\nUncaught Error: x").size());
}

}  // namespace

TEST(CrashFile, NameIsTheLocalDateWithBlanksAndColonsReplaced) {
  struct Case { int32_t year, month, day, hour, minute, second; const char* expected; };
  for (const Case& c : {Case{2024, 7, 3, 14, 5, 9, "./crash/VornEngine_2024-08-03_14'05'09.txt"},
                        Case{2025, 0, 1, 0, 0, 0, "./crash/VornEngine_2025-01-01_00'00'00.txt"},
                        Case{1999, 11, 31, 23, 59, 59, "./crash/VornEngine_1999-12-31_23'59'59.txt"}}) {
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

class CrashHandlerDeathTest : public ::testing::Test {
 protected:
  gametest::WorkingFolder folder;

  std::vector<std::string> crashFiles() const { return folder.entries("crash"); }
  std::string output() const { return folder.read("stdout.txt"); }
};

TEST_F(CrashHandlerDeathTest, WritesTheDatedFileReportsAndEndsWithCodeOne) {
  EXPECT_EXIT(crash("boom", {"frame one", "frame two"}), ::testing::ExitedWithCode(1),
              "Error!: \nUncaught Error: boom\n");

  const std::string report = Main::crashReport("boom").text();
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
  const std::string written = files[0] == "notes.txt" ? files[1] : files[0];
  EXPECT_EQ(folder.read("crash/" + written).rfind("\nUncaught Error: null\n", 0), 0u);
}

TEST_F(CrashHandlerDeathTest, AFolderThatCannotBeMadeStillReportsAlertsAndExits) {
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
  EXPECT_NE(out.find("presence shut down\n", saved), std::string::npos);

  // A replaced shutdown that fails does not change how the process ends.
  EXPECT_EXIT(crashWithShutdown(rt::closure([](rt::Args) -> rt::Value { rt::throwError("no pipe"); })),
              ::testing::ExitedWithCode(1), "Uncaught Error: boom");
}
