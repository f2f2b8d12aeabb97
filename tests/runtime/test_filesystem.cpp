/*
 * Runs the file functions against real files in a folder of its own for each test, and the path
 * functions on plain strings. The fixture makes the folder before a test and removes it after, and
 * at() turns a relative name into a path inside it. Contents are written and read back byte for
 * byte, while failures are judged by the text of the error, which has to name the operation and
 * the path. The path tests are tables of inputs with their expected results and touch no files.
 */
#include <gtest/gtest.h>

#include "support/ThrownText.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "runtime/Error.h"
#include "runtime/FileSystem.h"

using namespace rt;

namespace {

using vxtest::thrownText;

// A fresh folder per test, removed afterwards.
class FileSystemTest : public ::testing::Test {
 protected:
  // The process id keeps runs side by side apart, and the test's name keeps the tests of one run
  // apart. Process ids are reused, so a folder left by an earlier run is removed first.
  void SetUp() override {
    auto base = std::filesystem::temp_directory_path() /
                ("rt_fs_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    root_ = base.string();
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  String at(const std::string& rel) const { return String(root_ + "/" + rel); }
  std::string root_;
};

}  // namespace

TEST_F(FileSystemTest, WholeFilesKeepEveryByte) {
  // Holds a two-byte character, a CRLF and a bare LF: a conversion of line ends or of the encoding
  // would change it.
  String text = "caf\xC3\xA9\r\nline two\n\tend";
  FileSystem::writeText(at("a.txt"), text);
  EXPECT_EQ(FileSystem::readText(at("a.txt")), text);
  FileSystem::writeText(at("a.txt"), "short");  // replaces, not appends
  EXPECT_EQ(FileSystem::readText(at("a.txt")), "short");

  // Zero bytes at the start and in the middle: a read that took the content for a C string would
  // stop there, so the text must also count all 6.
  std::vector<uint8_t> bytes = {0, 255, 13, 10, 0, 'x'};
  FileSystem::writeBytes(at("b.bin"), bytes);
  EXPECT_EQ(FileSystem::readBytes(at("b.bin"))->data(), bytes);
  EXPECT_EQ(FileSystem::readText(at("b.bin")).bytes().size(), bytes.size());
  FileSystem::writeBytes(at("c.bin"), Bytes(std::vector<uint8_t>{}));
  EXPECT_EQ(FileSystem::readBytes(at("c.bin"))->length(), 0);
  EXPECT_EQ(FileSystem::readText(at("c.bin")), "");
}

TEST_F(FileSystemTest, FilesOfAnySizeReadWhole) {
  // Around the sizes where a read of the file's length meets the reads that follow it.
  for (size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{300001}}) {
    std::vector<uint8_t> bytes(size);
    // i * 7 alone repeats every 256 bytes; i / 251 shifts the pattern, so a block that is repeated
    // or out of place shows. Byte 65536 is 5, for example, while byte 0 is 0.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    FileSystem::writeBytes(at("b.bin"), bytes);
    EXPECT_EQ(FileSystem::readBytes(at("b.bin"))->data(), bytes) << size;
    EXPECT_EQ(FileSystem::readText(at("b.bin")).bytes().size(), size);
  }
  // A file that tells no size is read to its end.
  EXPECT_NE(FileSystem::readText("/proc/self/status").view().find("Name:"), std::string_view::npos);
}

TEST_F(FileSystemTest, ExistenceAndKinds) {
  FileSystem::writeText(at("file"), "x");
  FileSystem::createDirectory(at("dir"));
  EXPECT_TRUE(FileSystem::exists(at("file")));
  EXPECT_FALSE(FileSystem::isDirectory(at("file")));
  EXPECT_TRUE(FileSystem::exists(at("dir")));
  EXPECT_TRUE(FileSystem::isDirectory(at("dir")));
  EXPECT_TRUE(FileSystem::exists(at("dir//")));  // doubled separators are accepted
  EXPECT_FALSE(FileSystem::exists(at("missing")));
  EXPECT_FALSE(FileSystem::isDirectory(at("missing")));
  // A null path is answered with false and doesn't throw.
  EXPECT_FALSE(FileSystem::exists(String()));
}

TEST_F(FileSystemTest, OnlyRegularFilesAreReadAndNothingIsWaitedOn) {
  FileSystem::writeText(at("file"), "text");
  FileSystem::createDirectory(at("dir"));
  ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0644), 0);  // no writer: an open that waits would never return
  // Links are judged by what they lead to: to-file reads like the file itself, the other two are
  // refused. /dev/zero has no end, so a read of it to the end would never return.
  std::filesystem::create_symlink(root_ + "/file", root_ + "/to-file");
  std::filesystem::create_symlink("/dev/zero", root_ + "/to-zero");
  std::filesystem::create_symlink(root_ + "/pipe", root_ + "/to-pipe");
  struct Case { const char* name; const char* refusal; };  // none for a file that reads
  const Case cases[] = {
      {"file", nullptr},
      {"to-file", nullptr},
      {"dir", "is a folder"},
      {"pipe", "not a regular file"},
      {"to-pipe", "not a regular file"},
      {"to-zero", "not a regular file"},
      {"missing", "No such file or directory"},
  };
  for (const Case& c : cases) {
    // isFile has to agree with the reads: true just for the names that can be read, false for a
    // missing one.
    EXPECT_EQ(FileSystem::isFile(at(c.name)), c.refusal == nullptr) << c.name;
    if (!c.refusal) {
      EXPECT_EQ(FileSystem::readText(at(c.name)), "text");
      EXPECT_EQ(FileSystem::readBytes(at(c.name))->length(), 4);
      continue;
    }
    // Both reads must refuse in the same words. The part compared runs from the name over the
    // closing quote to the reason, as in pipe": not a regular file, so the path is checked too.
    for (const auto& read : {std::function<void()>([&] { FileSystem::readText(at(c.name)); }),
                             std::function<void()>([&] { FileSystem::readBytes(at(c.name)); })}) {
      const std::string thrown = thrownText(read);
      EXPECT_NE(thrown.find(std::string(c.name) + "\": " + c.refusal), std::string::npos) << thrown;
    }
  }
  EXPECT_FALSE(FileSystem::isFile(String()));
}

TEST_F(FileSystemTest, AFileLargerThanItsLimitIsRefusedBeforeAnythingIsRead) {
  {
    // 200 MB that take no room: only the size the file tells is read.
    std::ofstream(root_ + "/huge.json");
    // Extends the empty file to 200 * 1048576 bytes without writing any.
    std::filesystem::resize_file(root_ + "/huge.json", 200u << 20);
  }
  // The size has no part in isFile; the limit applies when the file is read, and is 64 MB where
  // the caller gives none.
  EXPECT_TRUE(FileSystem::isFile(at("huge.json")));
  EXPECT_NE(thrownText([&] { FileSystem::readText(at("huge.json")); }).find("huge.json\": 200 MB, more than the 64 MB it may be"),
            std::string::npos);
  // Exactly the limit reads; a byte more is refused, its size named to the tenth.
  FileSystem::writeBytes(at("bytes"), std::vector<uint8_t>(3 << 20, 7));
  EXPECT_EQ(FileSystem::readBytes(at("bytes"), 3 << 20)->length(), 3 << 20);
  // 3145728 + 200000 = 3345728 bytes, which is 3.19 MB of 1048576 bytes each and is shown as 3.2.
  FileSystem::writeBytes(at("bytes"), std::vector<uint8_t>((3 << 20) + 200000, 7));
  EXPECT_NE(thrownText([&] { FileSystem::readBytes(at("bytes"), 3 << 20); }).find("3.2 MB, more than the 3 MB it may be"),
            std::string::npos);
}

TEST_F(FileSystemTest, FoldersAreCreatedListedAndDeleted) {
  // The missing parents x and x/y are made along with z.
  FileSystem::createDirectory(at("x/y/z"));
  FileSystem::createDirectory(at("x/y/z"));  // already there: fine
  EXPECT_TRUE(FileSystem::isDirectory(at("x/y/z")));
  for (const char* name : {"b.json", "a.json", "C.txt", "\xC3\xA9t\xC3\xA9", "_under"}) {
    FileSystem::writeText(at(std::string("x/") + name), "1");
  }
  // Names come without their folder and sorted by byte, so the capital C comes before the
  // underscore, that before the small letters, and the accented name last, as its first byte is
  // 0xC3. The subfolder y is listed among the files.
  EXPECT_EQ(FileSystem::readDirectory(at("x")),
            (std::vector<String>{"C.txt", "_under", "a.json", "b.json", "y", "\xC3\xA9t\xC3\xA9"}));
  EXPECT_EQ(FileSystem::readDirectory(at("x/y/z")), std::vector<String>{});

  // x/y still holds z, and a folder that isn't empty is refused, not emptied. Once z itself is
  // empty it can go.
  EXPECT_NE(thrownText([&] { FileSystem::deleteDirectory(at("x/y")); }).find("x/y"), std::string::npos);
  FileSystem::deleteDirectory(at("x/y/z"));
  EXPECT_FALSE(FileSystem::exists(at("x/y/z")));
  FileSystem::deleteFile(at("x/a.json"));
  EXPECT_FALSE(FileSystem::exists(at("x/a.json")));
}

TEST_F(FileSystemTest, FailuresThrowWithTheOperationAndPath) {
  FileSystem::writeText(at("file"), "x");
  FileSystem::createDirectory(at("dir"));
  // op is the method's name as it must appear in the message. The rows mix missing targets with
  // ones of the wrong kind, such as deleteFile on a folder, and one writes a null text.
  struct Case { const char* op; std::function<void()> run; };
  const Case cases[] = {
      {"readText", [&] { FileSystem::readText(at("missing.txt")); }},
      {"readText", [&] { FileSystem::readText(at("dir")); }},
      {"readBytes", [&] { FileSystem::readBytes(at("missing.bin")); }},
      {"writeText", [&] { FileSystem::writeText(at("no/such/folder.txt"), "x"); }},
      {"writeText", [&] { FileSystem::writeText(at("null.txt"), String()); }},
      {"writeBytes", [&] { FileSystem::writeBytes(at("dir"), std::vector<uint8_t>{1}); }},
      {"readDirectory", [&] { FileSystem::readDirectory(at("missing")); }},
      {"readDirectory", [&] { FileSystem::readDirectory(at("file")); }},
      {"createDirectory", [&] { FileSystem::createDirectory(at("file/sub")); }},
      {"createDirectory", [&] { FileSystem::createDirectory(at("file")); }},
      {"deleteFile", [&] { FileSystem::deleteFile(at("missing")); }},
      {"deleteFile", [&] { FileSystem::deleteFile(at("dir")); }},
      {"deleteDirectory", [&] { FileSystem::deleteDirectory(at("file")); }},
      {"deleteDirectory", [&] { FileSystem::deleteDirectory(at("missing")); }},
      {"rename", [&] { FileSystem::rename(at("missing"), at("other")); }},
  };
  for (const auto& c : cases) {
    std::string msg = thrownText(c.run);
    // rfind with position 0 matches only at the very start, so nothing may come before the
    // operation's name and the quoted path.
    EXPECT_EQ(msg.rfind(std::string("FileSystem.") + c.op + ": \"" + root_, 0), 0u) << msg;
  }
  // The refused calls must have no effect: deleteFile was tried on dir and deleteDirectory on
  // file, and both are still there.
  EXPECT_TRUE(FileSystem::exists(at("file")));
  EXPECT_TRUE(FileSystem::exists(at("dir")));
}

TEST_F(FileSystemTest, RenameReplacesTheTarget) {
  FileSystem::writeText(at("a"), "new");
  FileSystem::writeText(at("b"), "old");
  // An existing target is no error: b takes the content of a, and the old name is gone.
  FileSystem::rename(at("a"), at("b"));
  EXPECT_FALSE(FileSystem::exists(at("a")));
  EXPECT_EQ(FileSystem::readText(at("b")), "new");
}

TEST_F(FileSystemTest, FullAndAbsolutePaths) {
  FileSystem::createDirectory(at("real/inner"));
  std::filesystem::create_directory_symlink(root_ + "/real", root_ + "/link");
  // Asked of fullPath and not built from root_, since the temporary folder may itself be reached
  // through a link.
  String real = FileSystem::fullPath(at("real"));
  ASSERT_FALSE(real.isNull());
  // The link is resolved before the .. is applied: link/inner is real/inner, and its parent is
  // real. A path that doesn't exist gives null, not an error.
  EXPECT_EQ(FileSystem::fullPath(at("link/inner/..")), real);
  EXPECT_TRUE(FileSystem::fullPath(at("nothing")).isNull());

  // The working folder belongs to the whole process, so it is put back at the end; otherwise later
  // tests would run in a folder that TearDown has removed.
  String before = FileSystem::workingDirectory();
  FileSystem::setWorkingDirectory(at("real"));
  EXPECT_EQ(FileSystem::workingDirectory(), real);
  // Neither x nor y.txt exists: unlike fullPath, absolutePath needs no file there and works out
  // the dots from the names.
  EXPECT_EQ(FileSystem::absolutePath("inner/../x/./y.txt"), real + "/x/y.txt");
  EXPECT_EQ(FileSystem::absolutePath("/abs//p"), "/abs/p");
  EXPECT_TRUE(FileSystem::exists("inner"));  // relative paths follow the working folder
  FileSystem::setWorkingDirectory(before);
  EXPECT_EQ(FileSystem::workingDirectory(), before);
}

TEST(Path, Parts) {
  struct Case { const char* path; const char* dir; const char* file; const char* ext; const char* noExt; };
  // The extension starts at the last dot of the file name, so the dot in the folder b.c gives
  // none, and x.tar.gz loses only gz. A name that begins with its only dot is all extension. The
  // folder loses its trailing slash except at a root, where / and C:/ stay whole.
  const Case cases[] = {
      {"assets/images/bf.png", "assets/images", "bf.png", "png", "assets/images/bf"},
      {"bf.png", "", "bf.png", "png", "bf"},
      {"a/b.c/file", "a/b.c", "file", "", "a/b.c/file"},
      {"a\\win\\x.tar.gz", "a\\win", "x.tar.gz", "gz", "a\\win\\x.tar"},
      {"/root.txt", "/", "root.txt", "txt", "/root"},
      {"C:/x.zip", "C:/", "x.zip", "zip", "C:/x"},
      {"dir/", "dir", "", "", "dir/"},
      {"dir/.hidden", "dir", ".hidden", "hidden", "dir/"},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Path::directory(c.path).text(), c.dir) << c.path;
    EXPECT_EQ(Path::withoutDirectory(c.path).text(), c.file) << c.path;
    EXPECT_EQ(Path::extension(c.path).text(), c.ext) << c.path;
    EXPECT_EQ(Path::withoutExtension(c.path).text(), c.noExt) << c.path;
  }
}

TEST(Path, Normalize) {
  struct Case { const char* path; const char* expected; };
  // A .. removes the name before it. With no name left, a relative path keeps it, while an
  // absolute one drops it at the root. In ../x/../../y the first inner .. removes x and the second
  // stays, giving ../../y. Backslashes become slashes, a trailing slash is kept, and a path that
  // cancels out is a dot, while an empty one stays empty.
  const Case cases[] = {
      {"./crash/VornEngine_2024-08-03_14'05'09.txt", "crash/VornEngine_2024-08-03_14'05'09.txt"},
      {"songs//x/./Inst.ogg", "songs/x/Inst.ogg"},
      {"a\\b\\..\\c", "a/c"},
      {"a/b/../../..", ".."},
      {"../x/../../y", "../../y"},
      {"/a/../../b", "/b"},
      {"C:\\Games\\.\\mods\\", "C:/Games/mods/"},
      {"a/", "a/"},
      {"a/..", "."},
      {".", "."},
      {"/", "/"},
      {"//", "/"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Path::normalize(c.path).text(), c.expected) << c.path;
}

TEST(Path, JoinAndSlashes) {
  EXPECT_EQ(Path::join({"mods", "pack", "data/week.json"}), "mods/pack/data/week.json");
  // Empty and null parts are skipped, and the joined path is normalized: the slashes that meet
  // between mods/ and /x become one, and a/b with ../c gives a/c.
  EXPECT_EQ(Path::join({"mods/", "", String(), "/x"}), "mods/x");
  EXPECT_EQ(Path::join({"a/b", "../c"}), "a/c");
  EXPECT_EQ(Path::join({}), "");
  struct Case { const char* path; const char* added; const char* removed; };
  // The slash added is of the kind the path already uses, and none is added where one stands. An
  // empty path stays empty, since a slash would turn it into the root. Removing takes all trailing
  // slashes but leaves the root itself.
  const Case cases[] = {
      {"a", "a/", "a"},         {"a/", "a/", "a"},        {"a\\b", "a\\b\\", "a\\b"},
      {"a//", "a//", "a"},      {"", "", ""},             {"/", "/", "/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Path::addTrailingSlash(c.path).text(), c.added) << c.path;
    EXPECT_EQ(Path::removeTrailingSlashes(c.path).text(), c.removed) << c.path;
  }
  EXPECT_TRUE(Path::isAbsolute("/x"));
  EXPECT_TRUE(Path::isAbsolute("\\x"));
  // A drive letter with its colon is enough, even with no slash after it.
  EXPECT_TRUE(Path::isAbsolute("d:x"));
  EXPECT_FALSE(Path::isAbsolute("x/y"));
  EXPECT_FALSE(Path::isAbsolute("./y"));
  EXPECT_FALSE(Path::isAbsolute(""));
}
