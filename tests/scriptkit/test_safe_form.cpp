// What scripts may not do: reach refused classes by any road, touch files outside the
// allowed folders, or start processes and change the environment through Sys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Fixtures.h"
#include "runtime/FileSystem.h"

using kittest::run;

namespace {

// In the first test `expected` is the whole result text; the folder-change test at the end reuses
// the struct with only the path that the refusal quotes.
struct Case {
  const char* source;
  const char* expected;
};

TEST(ScriptSafeForm, RefusedClassesAreRefusedOnEveryRoad) {
  // The counter is shared by the whole process, so it starts from zero here; the check after the
  // loop then proves that no refused code ran, even where the error text was right.
  kittest::RefusedEntry::ran = 0;
  const Case cases[] = {
      {"import Main;", "error: hscript:1: Tried to import Main which is not allowed."},
      {"new Main()", "error: hscript:1: Tried to create Main which is not allowed."},
      {"Main.run()", "error: hscript:1: Tried to use Main which is not allowed."},
      {"Type.resolveClass('Main')", "error: hscript:1: Tried to resolve Main which is not allowed."},
      {"kittest.RefusedChild", "error: hscript:1: Tried to use kittest.RefusedChild which is not allowed."},
      {"new kittest.RefusedChild()", "error: hscript:1: Tried to create kittest.RefusedChild which is not allowed."},
      {"Type.getClass(child)", "error: hscript:1: Tried to resolve kittest.RefusedChild which is not allowed."},
      {"ScriptKit.notAllowedClasses", "null"},
      {"ScriptKit.notAllowedClasses = []", "error: hscript:1: Invalid field:notAllowedClasses"},
  };
  for (const auto& c : cases) {
    // Built by hand instead of through `run`, because `child` has to be set before the script
    // executes.
    auto k = rt::make<scriptkit::ScriptKit>(rt::String(c.source), true, false);
    // Holding the instance is fine, but going from it to its class with `Type.getClass(child)` is
    // refused.
    k->set(rt::String("child"), rt::Value(rt::make<kittest::RefusedChild>()));  // an instance may pass
    k->execute();
    // An exception takes precedence over the return value, and its "error: " prefix lets one
    // string comparison cover both outcomes.
    std::string got = k->parsingException ? "error: " + k->parsingException->message.text() : kittest::describe(k->returnValue);
    EXPECT_EQ(got, c.expected) << c.source;
  }
  EXPECT_EQ(kittest::RefusedEntry::ran, 0);
}

TEST(ScriptSafeForm, SysHasNoProcessesEnvironmentExitOrFolderChange) {
  // A missing field reads as null instead of raising an error, so the filter drops all ten names
  // and leaves 0. If one of them became reachable, the result would be "Int 1".
  EXPECT_EQ(run("[Sys.command, Sys.exit, Sys.getEnv, Sys.putEnv, Sys.environment, Sys.setCwd, Sys.getCwd, "
                "Sys.programPath, Sys.executablePath, Sys.args].filter(f -> f != null).length"),
            "Int 0");
  EXPECT_EQ(run("Sys.systemName()"), "String Linux");
  // 1.7e9 seconds after the Unix epoch falls in November 2023, so this fails on a machine whose
  // clock is set earlier.
  EXPECT_EQ(run("Sys.time() > 1.7e9 && Sys.cpuTime() >= 0"), "Bool true");
  // A sleep that would stand the game still is refused; a short one, or none, sleeps.
  for (const char* seconds : {"1.5", "2147483648"})
    EXPECT_EQ(run("try { Sys.sleep(" + std::string(seconds) + "); 'slept'; } catch (e:String) { e; }"),
              "String Cannot sleep for " + std::string(seconds) + " seconds: a script sleeps at most 1 second");
  // Negative and NaN durations count as no wait and raise no error, even -1e300, which no integer
  // tick count could hold.
  EXPECT_EQ(run("Sys.sleep(0.001); Sys.sleep(-1e300); Sys.sleep(Math.NaN); 'slept'"), "String slept");
}

// A working folder with a mods folder, a file outside both and links leading out.
class ScriptFiles : public ::testing::Test {
 protected:
  // The old working folder is saved first, since the last step changes it. `mkdtemp` overwrites
  // the X's in place, so the templates are writable arrays, and the results are copied into
  // strings that outlive them.
  void SetUp() override {
    saved_ = rt::FileSystem::workingDirectory();
    char work[] = "/tmp/scriptkit-files-XXXXXX";
    char out[] = "/tmp/scriptkit-outside-XXXXXX";
    work_ = mkdtemp(work);
    outside_ = mkdtemp(out);
    std::filesystem::create_directories(work_ + "/mods/sub");
    rt::FileSystem::writeText(rt::String(work_ + "/readme.txt"), rt::String("inside"));
    rt::FileSystem::writeText(rt::String(outside_ + "/secret.txt"), rt::String("outside"));
    std::filesystem::create_directory_symlink(outside_, work_ + "/mods/out");
    // The target is never created, so the link dangles: a write through it would make new.txt
    // outside.
    std::filesystem::create_symlink(outside_ + "/new.txt", work_ + "/mods/dangling.txt");
    std::filesystem::create_symlink(outside_ + "/secret.txt", work_ + "/secret-link.txt");
    rt::FileSystem::setWorkingDirectory(rt::String(work_));
  }
  // The process leaves the temporary folder before it is deleted. `remove_all` removes links
  // without following them, so the outside folder needs its own call.
  void TearDown() override {
    rt::FileSystem::setWorkingDirectory(saved_);
    std::filesystem::remove_all(work_);
    std::filesystem::remove_all(outside_);
  }
  // Looks at the link itself, not its target, so a dangling link counts as present.
  bool has(const std::string& path) { return std::filesystem::exists(std::filesystem::symlink_status(path)); }
  rt::String saved_;
  std::string work_, outside_;
};

TEST_F(ScriptFiles, WritesStayUnderMods) {
  const std::string refused = "Scripts may only write under mods/, not ";
  // `path` is what the script passes, `landsAt` where an unchecked write would end up:
  // "mods/out/x.txt" would arrive as x.txt in the outside folder.
  const struct { std::string path; std::string landsAt; bool allowed; } cases[] = {
      {"mods/a.txt", work_ + "/mods/a.txt", true},
      {"mods/sub/../b.txt", work_ + "/mods/b.txt", true},
      {work_ + "/mods/c.txt", work_ + "/mods/c.txt", true},
      {"../x.txt", std::filesystem::path(work_).parent_path().string() + "/x.txt", false},
      {outside_ + "/x.txt", outside_ + "/x.txt", false},
      {"mods/out/x.txt", outside_ + "/x.txt", false},        // through a link leading out
      {"mods/dangling.txt", outside_ + "/new.txt", false},   // a link to a file not made yet
      {"mods/../x.txt", work_ + "/x.txt", false},
      {"x.txt", work_ + "/x.txt", false},
      {"mods", work_ + "/mods", false},
  };
  for (const auto& c : cases) {
    std::string got = run("File.saveContent('" + c.path + "', 'w'); 'ok'");
    if (c.allowed) {
      EXPECT_EQ(got, "String ok") << c.path;
      EXPECT_EQ(rt::FileSystem::readText(rt::String(c.landsAt)).text(), "w") << c.path;
    } else {
      // The message quotes the path as the script wrote it, not the resolved one.
      EXPECT_EQ(got, "error: hscript:1: " + refused + "\"" + c.path + "\"") << c.path;
      // `SetUp` made the mods folder itself, so its absence can't be expected.
      if (c.path != "mods") {
        EXPECT_FALSE(std::filesystem::exists(c.landsAt)) << c.path;
      }
    }
  }
}

TEST_F(ScriptFiles, ReadsStayInsideTheWorkingFolder) {
  EXPECT_EQ(run("File.getContent('readme.txt')"), "String inside");
  EXPECT_EQ(run("FileSystem.exists('readme.txt') && FileSystem.isDirectory('mods')"), "Bool true");
  // The three entries are sub, out and dangling.txt: links are listed even when they lead outside
  // or nowhere.
  EXPECT_EQ(run("FileSystem.readDirectory('mods').length"), "Int 3");
  for (const std::string& path : {outside_ + "/secret.txt", std::string("secret-link.txt"), std::string("mods/out/secret.txt"),
                                  std::string("../")}) {
    EXPECT_EQ(run("File.getContent('" + path + "')"),
              "error: hscript:1: Scripts may only read inside the game folder, not \"" + path + "\"")
        << path;
  }
  // An outside path raises an error instead of answering true or false, so a script can't probe
  // what exists there.
  EXPECT_EQ(run("FileSystem.exists('/etc')"),
            "error: hscript:1: Scripts may only read inside the game folder, not \"/etc\"");
}

TEST_F(ScriptFiles, FolderChangesDeletesAndRenamesStayUnderMods) {
  // The steps build on each other: this file is renamed into the folder made next, and
  // mods/new/a.txt then serves the refused rename and the last check.
  rt::FileSystem::writeText(rt::String("mods/a.txt"), rt::String("a"));
  EXPECT_EQ(run("FileSystem.createDirectory('mods/new/deeper'); FileSystem.isDirectory('mods/new/deeper')"),
            "Bool true");
  EXPECT_EQ(run("FileSystem.rename('mods/a.txt', 'mods/new/a.txt'); File.getContent('mods/new/a.txt')"), "String a");
  // The source only needs to be readable, so it may lie outside mods; the destination must be
  // under it.
  EXPECT_EQ(run("File.copy('readme.txt', 'mods/copy.txt'); File.getContent('mods/copy.txt')"), "String inside");
  EXPECT_EQ(run("FileSystem.deleteFile('mods/copy.txt'); FileSystem.exists('mods/copy.txt')"), "Bool false");
  // For the rename and the copy, the quoted path is the destination, as their sources are
  // permitted. The link mods/out sits under mods but leads outside, so deleting it is refused too.
  const Case refused[] = {
      {"FileSystem.createDirectory('made')", "made"},
      {"FileSystem.deleteFile('readme.txt')", "readme.txt"},
      {"FileSystem.deleteFile('mods/out/secret.txt')", "mods/out/secret.txt"},
      {"FileSystem.deleteDirectory('mods/out')", "mods/out"},
      {"FileSystem.rename('mods/new/a.txt', 'a.txt')", "a.txt"},
      {"File.copy('readme.txt', 'copy.txt')", "copy.txt"},
  };
  for (const auto& c : refused)
    EXPECT_EQ(run(c.source), std::string("error: hscript:1: Scripts may only write under mods/, not \"") + c.expected + "\"")
        << c.source;
  // A refusal message alone doesn't show that nothing happened, so the disk is checked for what
  // each refused call would have made or removed.
  EXPECT_FALSE(has(work_ + "/made"));
  EXPECT_TRUE(has(work_ + "/readme.txt"));
  EXPECT_TRUE(has(outside_ + "/secret.txt"));
  EXPECT_TRUE(has(work_ + "/mods/out"));
  EXPECT_TRUE(has(work_ + "/mods/new/a.txt"));
}

}  // namespace
