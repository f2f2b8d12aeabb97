/*
 * Checks that a storage folder's path is made of root, company and file, and that the folder
 * exists once asked for. The tests work under a root of their own; the last one lifts it for a
 * single call to see the platform's choice.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "support/Headless.h"
#include "platform/gale/System.h"

namespace {

namespace fs = std::filesystem;

TEST(Storage, FolderIsRootCompanyFileWithClosingSeparator) {
  const std::string root = vxtest::storageRoot();
  struct Case {
    const char* company;
    const char* file;
    std::string expected;
  };
  const Case cases[] = {
      {"Quillhart", "Solvenna", root + "/Quillhart/Solvenna/"},
      {"", "Solvenna", root + "/Solvenna/"},  // no company: its level is left out
      {"Other Co", "Game 2", root + "/Other Co/Game 2/"},
  };
  for (const Case& c : cases) {
    const std::string path = gale::System::storageDirectory(c.company, c.file).text();
    EXPECT_EQ(path, c.expected);
    EXPECT_TRUE(fs::is_directory(path)) << path;
  }
}

TEST(Storage, ApplicationFolderComesFromTheMetaData) {
  // Called for its effect, not its result: the app is there before its folder is asked for.
  vxtest::app();
  EXPECT_EQ(gale::System::applicationStorageDirectory().text(), vxtest::storageRoot() + "/Quillhart/Solvenna/");
}

TEST(Storage, EveryTestRunHasItsOwnRoot) {
  const std::string root = vxtest::storageRoot();
  EXPECT_TRUE(fs::is_directory(root));
  EXPECT_NE(root.find("vxtest-storage-"), std::string::npos);
}

TEST(Storage, PlatformRootIsTheUsersDataFolder) {
  // Without the test root the per-user data folder is used; point it somewhere harmless.
  const fs::path dataHome = fs::path(vxtest::storageRoot()) / "xdg";
  fs::create_directories(dataHome);
  const char* old = getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer getenv returned; after that, old only tells
  // whether the variable was set.
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  gale::System::setStorageRootForTesting(rt::String());

  const std::string path = gale::System::storageDirectory("Quillhart", "Solvenna").text();

  // The test root and the variable are put back before the checks, since both are shared by the
  // whole process. A variable that was not set is removed again, not left empty.
  gale::System::setStorageRootForTesting(rt::String(vxtest::storageRoot()));
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(path, dataHome.string() + "/Quillhart/Solvenna/");
  EXPECT_TRUE(fs::is_directory(path));
}

}  // namespace
