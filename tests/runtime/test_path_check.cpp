/*
 * Checks how a path is resolved through dots, backslashes and symbolic links, and which resolved
 * paths may be read or written. The fixture builds two temporary folders, one serving as the
 * working folder and one outside it, with links between them. Since relative paths start from the
 * process-wide working directory, the fixture changes it before each test and puts it back
 * afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "runtime/FileSystem.h"
#include "runtime/PathCheck.h"
#include "support/ThrownText.h"

using rt::PathCheck;

namespace {

// A working folder with mods/, links inside and out, and a folder outside it.
class PathCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = rt::FileSystem::workingDirectory();
    // mkdtemp writes the generated name over the X's, so these must be writable arrays and not
    // pointers to literals.
    char work[] = "/tmp/pathcheck-work-XXXXXX";
    char out[] = "/tmp/pathcheck-out-XXXXXX";
    work_ = mkdtemp(work);
    out_ = mkdtemp(out);
    namespace fs = std::filesystem;
    fs::create_directories(work_ + "/mods/real/deep");
    fs::create_directories(out_ + "/dir");
    // A relative target is read from the folder that holds the link, so "real" means mods/real.
    fs::create_directory_symlink("real", work_ + "/mods/rel");              // relative, stays inside
    fs::create_directory_symlink(out_ + "/dir", work_ + "/mods/away");      // absolute, leads out
    // The two links point at each other, so following either one never ends at a file.
    fs::create_symlink("loop2", work_ + "/mods/loop1");
    fs::create_symlink("loop1", work_ + "/mods/loop2");
    rt::FileSystem::setWorkingDirectory(rt::String(work_));
  }
  void TearDown() override {
    // Restored first, so that the process is not left standing in a deleted folder. remove_all
    // deletes links without following them.
    rt::FileSystem::setWorkingDirectory(saved_);
    std::filesystem::remove_all(work_);
    std::filesystem::remove_all(out_);
  }
  std::string resolved(const std::string& p) { return PathCheck::resolve(rt::String(p)).text(); }
  rt::String saved_;
  std::string work_, out_;
};

TEST_F(PathCheckTest, ResolvesWhereAPathReallyLeads) {
  const struct { std::string path, expected; } cases[] = {
      {"a/b", work_ + "/a/b"},
      {"a/./b/../c", work_ + "/a/c"},
      {"a\\b", work_ + "/a/b"},
      {"", work_},
      {"/x/../..", "/"},
      {"mods/rel/deep", work_ + "/mods/real/deep"},
      {"mods/away/f.txt", out_ + "/dir/f.txt"},
      {"mods/away/../f.txt", out_ + "/f.txt"},  // ".." after a link leaves from the link's target
      {"mods/missing/../real", work_ + "/mods/real"},
  };
  for (const auto& c : cases) EXPECT_EQ(resolved(c.path), c.expected) << c.path;
  EXPECT_EQ(vxtest::thrownText([&] { resolved("mods/loop1/x"); }),
            "Too many symbolic links in \"mods/loop1/x\"");
}

TEST_F(PathCheckTest, ReadsInsideTheFolderWritesUnderMods) {
  using Use = PathCheck::Use;
  // Permission follows the resolved place and not the spelling: mods/away/x begins with mods/ but
  // leads out, and mods/../x lands beside mods, where only reading is allowed. The mods folder
  // itself is not writable, only what lies under it.
  const struct { std::string path; bool read, write; } cases[] = {
      {"readme.txt", true, false},
      {".", true, false},
      {"mods", true, false},
      {"mods/a.txt", true, true},
      {"mods/rel/deep/x", true, true},
      {"mods/away/x", false, false},
      {"mods/../x", true, false},
      {"../x", false, false},
      {"/etc/passwd", false, false},
      {work_ + "/mods/b", true, true},
      {work_ + "-other/mods/b", false, false},  // a folder whose name only starts the same
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathCheck::isAllowed(rt::String(c.path), Use::Read), c.read) << c.path;
    EXPECT_EQ(PathCheck::isAllowed(rt::String(c.path), Use::Write), c.write) << c.path;
  }
  // On success the caller gets the resolved path, with the link rel already replaced by real.
  EXPECT_EQ(PathCheck::allowed(rt::String("mods/rel/n.txt"), Use::Write).text(), work_ + "/mods/real/n.txt");
  EXPECT_EQ(vxtest::thrownText([] { PathCheck::allowed(rt::String("../x"), Use::Write); }),
            "Scripts may only write under mods/, not \"../x\"");
  EXPECT_FALSE(PathCheck::isAllowed(rt::String(), Use::Read));
}

}  // namespace
