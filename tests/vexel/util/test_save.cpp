/*
 * Tests save slots against real files under a temporary storage root. A slot is bound to a name
 * and local path, which opens a shared store or finds the one already open. Fields are set on the
 * store's record, and flush writes them as text by way of a temporary file. The fixture empties
 * the root and forgets open stores before each test, and it collects log messages. Forgetting the
 * stores in the middle of a test stands for a new run, after which a bind reads the file again.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gale/Application.h"
#include "runtime/Array.h"
#include "runtime/Error.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/serialization/Storable.h"
#include "support/Headless.h"
#include "support/ThrownText.h"
#include "vexel/util/VxSave.h"

using namespace vexel::util;
using rt::Value;
namespace fs = std::filesystem;

namespace save_fixture {

// Known to reflection but not declared storable: a file naming it cannot be read.
class Unlisted : public rt::Object {
  RT_CLASS(Unlisted, rt::Object, "fixture.save.Unlisted")
 public:
  int32_t n = 0;
};
RT_REGISTER(Unlisted)
void Unlisted::bind(rt::ClassBuilder<Unlisted>& c) { c.field("n", &Unlisted::n); }

// Declared storable: instances go into save files and come back.
class Entry : public rt::Object {
  RT_CLASS(Entry, rt::Object, "fixture.save.Entry")
 public:
  int32_t rank = 0;
  rt::String label;
};
RT_REGISTER(Entry)
void Entry::bind(rt::ClassBuilder<Entry>& c) {
  c.field("rank", &Entry::rank);
  c.field("label", &Entry::label);
}
// The comma expression registers the name while this constant is initialised, before any test
// runs. Without it, reading an Entry back would fail as it does for Unlisted.
const bool entryStorable = (rt::serialization::Storable::addClass("fixture.save.Entry"), true);

// A storable class of the display kit's package, as files of older kit versions named it.
class Legacy : public rt::Object {
  RT_CLASS(Legacy, rt::Object, "prism.save.Legacy")
 public:
  int32_t rank = 0;
};
RT_REGISTER(Legacy)
void Legacy::bind(rt::ClassBuilder<Legacy>& c) { c.field("rank", &Legacy::rank); }
const bool legacyStorable = (rt::serialization::Storable::addClass("prism.save.Legacy"), true);

}  // namespace save_fixture

namespace {

// One message passed to the save log handler, with the flag that tells an error from a notice.
struct LogEntry {
  std::string text;
  bool error;
};

// Gives an empty string for a missing file, so a match with non-empty text also proves that the
// file exists.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces existing content and creates missing folders. The stream is a temporary, so the file is
// closed and complete when the function returns.
void spill(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

using vxtest::thrownText;

// Gives a test an empty storage root, no open stores and an empty log. Slots made by a test may
// outlive nextRun(), because they keep references to their own stores.
class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::app();  // company "Quillhart", file "Solvenna", storage under a temporary root
    root = vxtest::storageRoot();
    for (auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
    VxSharedObject::forgetAllForTesting();
    // The handler captures this fixture, so TearDown has to remove it before the fixture is gone.
    VxSave::logHandler() = [this](const rt::String& m, bool error) { log.push_back({m.text(), error}); };
  }
  void TearDown() override {
    VxSave::logHandler() = nullptr;
    VxSharedObject::forgetAllForTesting();
  }

  // A new run: nothing is open, every store reads its file again.
  void nextRun() { VxSharedObject::forgetAllForTesting(); }

  // Uses EXPECT because the ASSERT macros need a function returning void. A failed bind is
  // reported with its name, and the test goes on. The default path is a null string, which selects
  // the default folder.
  rt::Ref<VxSave> bound(const char* name, rt::String path = rt::String()) {
    auto save = rt::make<VxSave>();
    EXPECT_TRUE(save->bind(name, path)) << name;
    return save;
  }
  // Returns the live record of the store, not a copy: what is set on it is what the next flush
  // writes. It is null while the slot is unbound.
  rt::Ref<rt::Record> dataOf(const rt::Ref<VxSave>& save) { return save->data.as<rt::Record>(); }
  fs::path file(const std::string& relative) const { return fs::path(root) / relative; }
  // Text and severity must match in the same entry. A notice with the right words does not satisfy
  // a check for an error.
  bool logged(const std::string& part, bool error) const {
    for (auto& e : log)
      if (e.error == error && e.text.find(part) != std::string::npos) return true;
    return false;
  }

  std::string root;
  std::vector<LogEntry> log;
};

}  // namespace

TEST_F(SaveTest, FilesLieWhereThePathRulePutsThem) {
  const std::string storage = root + "/Quillhart/Solvenna/";
  EXPECT_EQ(VxSharedObject::getDefaultLocalPath().text(), "Quillhart");
  struct Case { const char* localPath; const char* name; std::string file; };
  // Folders inside the name get a "#" and the last part does not, so "a/b/c" under "L" ends as
  // L/#a/#b/c.sol. Empty parts vanish, "a/.." folds back to the root, and an empty local path
  // becomes the default folder.
  const Case cases[] = {
      {"", "Solvenna", root + "/Quillhart/Solvenna.sol"},
      {"L", "a/b/c", root + "/L/#a/#b/c.sol"},
      {"L", "/a//b/", root + "/L/#a/b.sol"},
      {"L", "a//b", root + "/L/#a/b.sol"},
      {"a/..", "x", root + "/x.sol"},
      {"a/./b", "x", root + "/a/b/x.sol"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VxSharedObject::getPath(c.localPath, c.name).text(), c.file) << c.localPath << " " << c.name;
  // Compared as text, so the doubled slashes matter here, though the file system treats them as
  // one.
  EXPECT_EQ(VxSharedObject::getLegacyPath("L", "a/b").text(), storage + "/L/#a/b.sol");
  EXPECT_EQ(VxSharedObject::getLegacyPath("", "n").text(), storage + "//n.sol");
}

TEST_F(SaveTest, BindCleansNamesAndWritesTheExactFormat) {
  // A run of refused characters becomes a single "-", so two spaces give one dash. Slashes and
  // dots survive, which lets a name hold folders.
  EXPECT_EQ(VxSave::validate("my save:1").text(), "my-save-1");
  EXPECT_EQ(VxSave::validate("a  b").text(), "a-b");
  EXPECT_EQ(VxSave::validate("a/b.c").text(), "a/b.c");
  EXPECT_EQ(VxSave::validate(" ~%&\\;:\"',<>?#x").text(), "-x");
  EXPECT_TRUE(VxSave::hasInvalidChars("a#b"));
  EXPECT_FALSE(VxSave::hasInvalidChars("a/b.c_d-e"));

  auto save = bound("my save:1");
  EXPECT_EQ(save->get_name().text(), "my-save-1");
  EXPECT_TRUE(save->get_path().isNull());
  EXPECT_TRUE(save->get_isBound());
  auto status = rt::Reflect::field(Value(save), "status").as<rt::EnumValue>();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->toString().text(), "BOUND(my-save-1,null)");

  dataOf(save)->set("score", 10);
  dataOf(save)->set("name", "ann");
  EXPECT_TRUE(save->flush());
  // Text is stored with its length in front, so "score" becomes y5:score, followed by i10 for the
  // number. Fields appear in the order they were set.
  EXPECT_EQ(slurp(file("Quillhart/my-save-1.sol")), "oy5:scorei10y4:namey3:anng");
  EXPECT_FALSE(fs::exists(file("Quillhart/my-save-1.sol.tmp")));
}

TEST_F(SaveTest, SlotNameWithFoldersIsStoredInSubfolders) {
  // The name is cleaned first, turning "week one" into "week-one", and then split into "#"
  // folders. The local path "scores" gets no "#".
  auto save = bound("songs/week one/hard", "scores");
  dataOf(save)->set("best", 300);
  EXPECT_TRUE(save->flush());
  EXPECT_EQ(slurp(file("scores/#songs/#week-one/hard.sol")), "oy4:besti300g");
}

TEST_F(SaveTest, DataSurvivesIntoTheNextRunAndIsReadOncePerRun) {
  auto save = bound("progress");
  auto binds = rt::make<rt::StringMap<Value>>();
  binds->set("note_left", Value(rt::make<rt::Array<int32_t>>(std::initializer_list<int32_t>{65, 37})));
  dataOf(save)->set("keyboard", Value(binds));
  dataOf(save)->set("volume", 0.7);
  dataOf(save)->set("colors", Value(rt::make<rt::DynArray>(std::initializer_list<Value>{
                                  Value(rt::make<rt::DynArray>(std::initializer_list<Value>{255, 0, 0}))})));
  ASSERT_TRUE(save->flush());
  const std::string written = slurp(file("Quillhart/progress.sol"));

  // Same run: one store per id, the file is not read again.
  spill(file("Quillhart/progress.sol"), "oy5:otheri1g");
  auto again = bound("progress");
  EXPECT_EQ(again->_sharedObject.get(), save->_sharedObject.get());
  EXPECT_EQ(again->data.asObject().get(), save->data.asObject().get());
  // Puts the saved text back, so the next run reads what was flushed above.
  spill(file("Quillhart/progress.sol"), written);

  nextRun();
  auto later = bound("progress");
  // The first slot still holds its old store, so two live objects are compared and a reused
  // address cannot mislead the check.
  EXPECT_NE(later->_sharedObject.get(), save->_sharedObject.get());
  auto data = dataOf(later);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->get("volume"), Value(0.7));
  auto keyboard = data->get("keyboard").as<rt::StringMap<Value>>();
  ASSERT_TRUE(keyboard);
  // Read through the common array base, so the check does not depend on the element type the array
  // has after reading.
  auto left = keyboard->get("note_left").as<rt::ArrayBase>();
  ASSERT_TRUE(left);
  EXPECT_EQ(left->toString().text(), "[65,37]");
  EXPECT_EQ(data->get("colors").toText().text(), "[[255,0,0]]");
}

TEST_F(SaveTest, EmptyAndDefaultLocalPathAreTwoStoresOfOneFile) {
  // The store's id uses the local path as given, so an empty path and the default folder's name
  // open two stores that lead to one file.
  auto plain = bound("shared");
  auto named = bound("shared", "Quillhart");
  EXPECT_NE(plain->_sharedObject.get(), named->_sharedObject.get());
  dataOf(plain)->set("who", "plain");
  dataOf(named)->set("who", "named");
  plain->flush();
  // The later flush replaces the whole file. The two stores are not merged, so only "named" is
  // left.
  named->flush();
  EXPECT_EQ(slurp(file("Quillhart/shared.sol")), "oy3:whoy5:namedg");
}

TEST_F(SaveTest, LegacyFileIsReadWhenTheOwnPathHasNone) {
  spill(root + "/Quillhart/Solvenna/" + "/old/slot.sol", "oy1:ai7g");
  EXPECT_TRUE(VxSharedObject::legacyExists("slot", "old"));
  EXPECT_FALSE(VxSharedObject::newExists("slot", "old"));
  // exists() takes the path first and the name second, the reverse of the two calls above.
  EXPECT_TRUE(VxSharedObject::exists("old", "slot"));
  auto save = bound("slot", "old");
  EXPECT_EQ(dataOf(save)->get("a"), Value(7));
  dataOf(save)->set("b", 1);
  ASSERT_TRUE(save->flush());
  // The flush goes to the slot's own path and carries the old field along with the new one.
  EXPECT_EQ(slurp(file("old/slot.sol")), "oy1:ai7y1:bi1g");
  EXPECT_EQ(slurp(root + "/Quillhart/Solvenna/old/slot.sol"), "oy1:ai7g");  // left where it is
}

TEST_F(SaveTest, StoreWithoutFieldsWritesNothing) {
  auto save = bound("blank");
  EXPECT_TRUE(save->isEmpty());
  // Having nothing to write counts as success, though no file appears.
  EXPECT_TRUE(save->flush());
  EXPECT_FALSE(fs::exists(file("Quillhart/blank.sol")));

  // An old file whose text is empty opens as an empty store and stays as it is.
  spill(file("Quillhart/hollow.sol"), "");
  auto hollow = bound("hollow");
  EXPECT_TRUE(hollow->isEmpty());
  EXPECT_TRUE(hollow->flush());
  EXPECT_TRUE(fs::exists(file("Quillhart/hollow.sol")));
  // An empty file is not treated as unreadable: no copy is announced and no message logged.
  EXPECT_TRUE(log.empty());

  // An erased slot stays erased through the exit flush.
  auto erased = bound("erased");
  dataOf(erased)->set("x", 1);
  erased->flush();
  ASSERT_TRUE(erased->erase());
  // The store is still open, but erasing removed its fields, so the exit flush has nothing to
  // write.
  VxSharedObject::flushAll();
  EXPECT_FALSE(fs::exists(file("Quillhart/erased.sol")));
}

TEST_F(SaveTest, UnreadableFileIsCopiedAsideBeforeAnythingCanReplaceIt) {
  struct Case { const char* name; std::string content; };
  // The last three rows are well-formed text whose top value is not an object. They must be kept
  // aside just like the broken ones.
  const Case cases[] = {
      {"corrupt", "oy5:scorei1"},                          // ends before the object closes
      {"garbage", "Q not a save"},                         // not the format at all
      {"foreign", "cy21:fixture.save.Unlistedy1:ni1g"},  // names a type that is not storable
      {"selfish", "oy4:selfr0g"},                          // an object that holds itself
      {"flipped", "ny5:scorei1g"},                         // one bit of "o" flipped: null at the top
      {"scalar", "i5"},
      {"list", "ai1ai2hh"},
  };
  for (const auto& c : cases) {
    const fs::path original = file(std::string("Quillhart/") + c.name + ".sol");
    spill(original, c.content);
    log.clear();
    // The bind itself succeeds. The slot starts empty, and the old content is already copied by
    // the time anything can be flushed.
    auto save = bound(c.name);
    EXPECT_TRUE(save->isEmpty()) << c.name;
    EXPECT_EQ(slurp(original), c.content) << "the original stays where it is";
    const fs::path copy = original.string() + ".unreadable";
    EXPECT_EQ(slurp(copy), c.content) << c.name;
    EXPECT_TRUE(logged("could not be read", false)) << c.name;

    // The next run copies nothing again: the same content is kept once.
    nextRun();
    // Reads the same unreadable content again. A second copy would have carried the suffix "-1".
    bound(c.name);
    EXPECT_FALSE(fs::exists(copy.string() + "-1")) << c.name;

    // This slot belongs to the earlier run but still holds its store, so it can write. Only this
    // flush replaces the original, and the copy keeps the old text.
    dataOf(save)->set("fresh", true);
    ASSERT_TRUE(save->flush());
    EXPECT_EQ(slurp(original), "oy5:freshtg");
    EXPECT_EQ(slurp(copy), c.content);
  }
}

TEST_F(SaveTest, LocalPathsThatLeaveTheSaveRootAreRefused) {
  // "a/../x" is refused although it would resolve to a place inside the root, while a path that
  // ends in "..", such as "a/.." below, is accepted.
  for (const char* path : {"../x", "a/../x", "a/../../x", "..", "./.."}) {
    log.clear();
    auto save = rt::make<VxSave>();
    EXPECT_FALSE(save->bind("slot", path)) << path;
    EXPECT_EQ(save->status.kind, VxSaveStatus::Kind::EMPTY);
    EXPECT_TRUE(save->data.isNull());
    ASSERT_EQ(log.size(), 1u) << path;
    // bind() does not throw for a refused path. It logs one error with the name and path as given
    // and returns false.
    EXPECT_EQ(log[0].text, std::string("Error:../ not allowed in localPath name:\"slot\", path:\"") + path + "\".");
    EXPECT_TRUE(log[0].error);
  }
  // Backslashes separate as well once the path is normalised.
  EXPECT_EQ(vxtest::thrownValueText([] { VxSharedObject::getLocal("slot", "..\\x"); }),
            "Error: ../ not allowed in localPath");
  // The refused request must not leave a store registered under its id, or the exit flush would
  // come across it.
  EXPECT_FALSE(VxSharedObject::all->exists("..\\x/slot"));

  // Resolves to the save root itself, which is still allowed, so the file lies directly in it.
  auto inside = bound("slot", "a/..");
  dataOf(inside)->set("k", 1);
  EXPECT_TRUE(inside->flush());
  EXPECT_TRUE(fs::exists(file("slot.sol")));
}

TEST_F(SaveTest, MisuseIsReportedAndNothingIsWritten) {
  auto save = rt::make<VxSave>();
  EXPECT_FALSE(save->bind(""));
  ASSERT_EQ(log.size(), 1u);
  // The path was left out and is shown as "null". The inner error text is wrapped in the outer
  // message, hence the doubled "Error:".
  EXPECT_EQ(log[0].text, "Error:Error: Invalid name:\"\". name:\"\", path:\"null\".");
  EXPECT_EQ(save->status.kind, VxSaveStatus::Kind::EMPTY);
  EXPECT_FALSE(save->bind(rt::String()));  // a null name is refused the same way

  log.clear();
  auto fresh = rt::make<VxSave>();
  EXPECT_TRUE(fresh->isEmpty());
  EXPECT_FALSE(fresh->flush());
  EXPECT_FALSE(fresh->erase());
  EXPECT_FALSE(fresh->mergeDataFrom("other", rt::String()));
  // Merging into an unbound slot copies nothing; with fields to copy it fails at the flush.
  EXPECT_TRUE(fresh->mergeData(Value(rt::make<rt::Record>())));
  EXPECT_FALSE(fresh->mergeData(Value(rt::record({{"a", 1}}))));
  EXPECT_TRUE(fresh->data.isNull());
  // The four messages come from flush, erase, mergeDataFrom and the merge that had a field. Asking
  // isEmpty() and merging an empty record log nothing.
  ASSERT_EQ(log.size(), 4u);
  for (auto& e : log) {
    EXPECT_EQ(e.text, "You must call VxSave.bind() before you can read or write data.");
    EXPECT_FALSE(e.error);
  }
  EXPECT_TRUE(fs::is_empty(root));
}

TEST_F(SaveTest, FailedFlushKeepsThePreviousSaveIntactAndReadable) {
  auto save = bound("settings");
  dataOf(save)->set("volume", 5);
  ASSERT_TRUE(save->flush());
  const fs::path saved = file("Quillhart/settings.sol");
  const std::string before = slurp(saved);

  // Something sits where the temporary file goes: the write cannot even start.
  fs::create_directories(saved.string() + ".tmp/blocker");
  dataOf(save)->set("volume", 9);
  log.clear();
  EXPECT_FALSE(save->flush());
  EXPECT_EQ(save->status.kind, VxSaveStatus::Kind::ERROR);
  // getLocal() finds the store that is already open, so this repeats the failing write one level
  // below the slot.
  EXPECT_EQ(VxSharedObject::getLocal("settings")->flush(), 1);  // the store reports "pending"
  EXPECT_TRUE(logged("VxSave is requesting extra storage space.", true));
  EXPECT_EQ(slurp(saved), before);

  // Stays failed, and says so, until bound again.
  log.clear();
  EXPECT_FALSE(save->flush());
  // A slot in the error state refuses to erase too, so the last good file survives.
  EXPECT_FALSE(save->erase());
  EXPECT_TRUE(logged("VxSave is requesting extra storage space.", true));
  EXPECT_TRUE(fs::exists(saved));
  fs::remove_all(saved.string() + ".tmp");

  nextRun();
  auto reread = bound("settings");
  // The 9 existed only in memory. The new run reads the 5 that was flushed before the failure.
  EXPECT_EQ(dataOf(reread)->get("volume"), Value(5));
}

TEST_F(SaveTest, DataThatCannotBeWrittenFailsTheFlushWithoutThrowing) {
  auto save = bound("stuck");
  dataOf(save)->set("kept", 1);
  ASSERT_TRUE(save->flush());
  const fs::path saved = file("Quillhart/stuck.sol");

  using Slot = rt::Ref<VxSave>;
  auto fields = [](const Slot& slot) { return slot->data.as<rt::Record>(); };
  struct Case {
    const char* what;
    // spoil puts something unwritable into the store and mend takes it out again. The last case
    // swaps the store's data for a number, while the slot's own reference still holds the record
    // that mend puts back.
    std::function<void(const Slot&)> spoil, mend;
    const char* logged;
  };
  const Case cases[] = {
      {"a function", [&](const Slot& s) { fields(s)->set("cb", rt::closure([](rt::Args) { return Value(); })); },
       [&](const Slot& s) { fields(s)->remove("cb"); }, "Cannot serialize function"},
      // The writer has no form for a cycle: it is refused, not followed to the stack's end.
      {"a value that holds itself", [&](const Slot& s) { fields(s)->set("self", s->data); },
       [&](const Slot& s) { fields(s)->remove("self"); }, "nested deeper than"},
      {"data that is no object", [](const Slot& s) { s->_sharedObject->data = Value(5); },
       [](const Slot& s) { s->_sharedObject->data = s->data; }, "not an object"},
  };
  for (const Case& c : cases) {
    // No new run starts between the cases, so each bind meets the same open store. That is why
    // every case has to be mended before the next.
    auto slot = bound("stuck");
    c.spoil(slot);
    log.clear();
    bool result = true;
    EXPECT_NO_THROW(result = slot->flush()) << c.what;
    EXPECT_FALSE(result) << c.what;
    EXPECT_EQ(slot->status.kind, VxSaveStatus::Kind::ERROR) << c.what;
    EXPECT_TRUE(logged(c.logged, true)) << c.what;
    // The values are turned into text before the save is touched, so the last good content
    // remains.
    EXPECT_EQ(slurp(saved), "oy4:kepti1g") << c.what;
    c.mend(slot);
    // Failed until bound again, then written as usual.
    EXPECT_FALSE(slot->flush()) << c.what;
    ASSERT_TRUE(slot->bind("stuck"));
    EXPECT_TRUE(slot->flush()) << c.what;
  }
}

TEST_F(SaveTest, ClassesFiledUnderTheKitsOldPackageNamesAreFoundUnderItsCurrentOne) {
  for (const char* old : {"nexa.", "native.", "flash.", "prism._v2.", "prism._legacy."}) {
    const std::string name = std::string(old) + "save.Legacy";
    // The class name's length is worked out per prefix: "nexa.save.Legacy" has 16 characters and
    // is written as y16. A wrong length would make the file unreadable for another reason than its
    // name.
    spill(file("Quillhart/legacy.sol"),
          "oy1:ecy" + std::to_string(name.size()) + ":" + name + "y4:ranki7gg");
    nextRun();
    auto entry = dataOf(bound("legacy"))->get("e").as<save_fixture::Legacy>();
    ASSERT_TRUE(entry) << old;
    EXPECT_EQ(entry->rank, 7) << old;
  }
  // Other prefixes are names of their own.
  spill(file("Quillhart/legacy.sol"), "oy1:ecy17:other.save.Legacyy4:ranki7gg");
  nextRun();
  // One unknown class makes the whole file unreadable, so the store opens empty rather than with a
  // gap.
  EXPECT_TRUE(bound("legacy")->isEmpty());
}

TEST_F(SaveTest, WriteInterruptedHalfwayLeavesNoHalfFile) {
  auto save = bound("chart");
  dataOf(save)->set("notes", "short");
  ASSERT_TRUE(save->flush());
  const fs::path saved = file("Quillhart/chart.sol");
  const std::string before = slurp(saved);

  // The disk takes the first bytes of the new text and then refuses more.
  dataOf(save)->set("notes", std::string(4096, 'n'));
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
  // it lets the write fail with an error that flush can handle.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // The 4096 letters go well past 100 bytes, so the write stops partway. Only the soft limit is
  // lowered, since an unprivileged process could not raise the hard one again.
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool flushed = save->flush();
  // Restored before the checks, because the limit holds for every file this process writes.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(flushed);
  EXPECT_EQ(slurp(saved), before);
  // A write that fails partway removes its own temporary file.
  EXPECT_FALSE(fs::exists(saved.string() + ".tmp"));
  nextRun();
  EXPECT_EQ(dataOf(bound("chart"))->get("notes"), Value("short"));
}

// A bind that fails (a script asking for a slot outside the save root) leaves the slot
// bound where it was: the session's scores still reach their file.
TEST_F(SaveTest, AFailedBindKeepsTheSlotBoundAsItWas) {
  auto save = bound("scores", "mod");
  dataOf(save)->set("week1", 100);
  // The first pair fails on its path and the second on its empty name, so both kinds of refusal
  // are covered.
  for (const auto& [name, path] : {std::pair<const char*, const char*>{"x", "../../x"}, {"", nullptr}}) {
    log.clear();
    EXPECT_FALSE(save->bind(name, path)) << name;
    EXPECT_EQ(log.size(), 1u) << name;
    EXPECT_TRUE(save->get_isBound()) << name;
    EXPECT_EQ(save->get_name(), rt::String("scores"));
    EXPECT_EQ(save->get_path(), rt::String("mod"));
  }
  dataOf(save)->set("week2", 200);
  // The store's record was never replaced, so week1, set before the failed binds, is written
  // together with week2.
  EXPECT_TRUE(save->flush());
  nextRun();
  auto reread = bound("scores", "mod");
  EXPECT_EQ(dataOf(reread)->get("week1"), Value(100));
  EXPECT_EQ(dataOf(reread)->get("week2"), Value(200));
}

// Scripts reach slots by name: the status is read and written as the enum value, and
// the name, path and bound flag are read only.
TEST_F(SaveTest, SlotMembersByName) {
  auto save = bound("named", "mod");
  const Value v(save);
  struct Read { const char* member; std::string text; };
  const Read reads[] = {{"name", "named"}, {"path", "mod"}, {"status", "BOUND(named,mod)"}, {"isBound", "true"},
                        {"_sharedObject", "vexel.util._VxSave.VxSharedObject"}, {"data", "{}"}};
  for (const auto& r : reads) EXPECT_EQ(rt::Reflect::getProperty(v, r.member).toText().text(), r.text) << r.member;
  // Finding the prefix at position 0 means the message starts with it. The rest of the text is
  // left open.
  for (const char* member : {"name", "path", "isBound"})
    EXPECT_EQ(thrownText([&] { rt::Reflect::setProperty(v, member, Value("x")); }).rfind("Invalid field:", 0), 0u) << member;

  rt::Reflect::getProperty(v, "data").as<rt::Record>()->set("by", 1);
  EXPECT_EQ(rt::Reflect::callNamed(v, "flush", {}), Value(true));
  EXPECT_EQ(slurp(file("mod/named.sol")), "oy2:byi1g");
  // The status of a slot never bound is the empty one. Writing it by name unbinds this slot, and
  // the flush below is refused with a notice.
  rt::Reflect::setProperty(v, "status", rt::Reflect::getProperty(Value(rt::make<VxSave>()), "status"));
  EXPECT_FALSE(save->get_isBound());
  log.clear();
  EXPECT_EQ(rt::Reflect::callNamed(v, "flush", {}), Value(false));
  EXPECT_TRUE(logged("You must call VxSave.bind()", false));
}

// A kill during a write leaves the temporary file beside the save; the save itself is
// whole. The next run's bind of that slot takes the leftover away, no other slot's.
TEST_F(SaveTest, AWritesLeftoverTemporaryFileGoesAtTheNextBind) {
  auto save = bound("chart");
  dataOf(save)->set("notes", "whole");
  ASSERT_TRUE(save->flush());
  const fs::path saved = file("Quillhart/chart.sol");
  const fs::path other = file("Quillhart/other.sol.tmp");
  spill(saved.string() + ".tmp", "half a wri");
  spill(other, "half");
  // Forgetting the stores makes the next bind open the file afresh, and that is when the leftover
  // is removed.
  nextRun();
  log.clear();
  auto again = bound("chart");
  EXPECT_FALSE(fs::exists(saved.string() + ".tmp"));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(dataOf(again)->get("notes"), Value("whole"));
  // Clearing the leftover away is routine and is not logged.
  EXPECT_TRUE(log.empty());
}

TEST_F(SaveTest, EraseCloseAndMerge) {
  auto save = bound("slot");
  dataOf(save)->set("old", 1);
  save->flush();
  ASSERT_TRUE(save->erase());
  EXPECT_FALSE(fs::exists(file("Quillhart/slot.sol")));
  // The slot stays bound after erasing, with its fields gone, so the new file holds "new" and
  // nothing of "old".
  dataOf(save)->set("new", 2);
  save->flush();
  EXPECT_EQ(slurp(file("Quillhart/slot.sol")), "oy3:newi2g");

  EXPECT_TRUE(save->mergeData(Value(rt::make<rt::Record>())));
  // Without the overwrite flag an existing field wins: "new" stays 2, and only "extra" is added.
  EXPECT_TRUE(save->mergeData(Value(rt::record({{"new", 5}, {"extra", 3}}))));
  EXPECT_EQ(dataOf(save)->get("new"), Value(2));
  EXPECT_TRUE(save->mergeData(Value(rt::record({{"new", 5}})), true));
  EXPECT_EQ(dataOf(save)->get("new"), Value(5));
  // mergeData() flushes by itself, so no flush is called here. The overwritten field keeps its
  // place ahead of "extra".
  EXPECT_EQ(slurp(file("Quillhart/slot.sol")), "oy3:newi5y5:extrai3g");

  EXPECT_TRUE(save->close());
  EXPECT_TRUE(save->data.isNull());
  EXPECT_EQ(save->status.kind, VxSaveStatus::Kind::EMPTY);
  EXPECT_FALSE(save->close());  // unbound now: the flush fails
}

TEST_F(SaveTest, MergeDataFromCopiesAnotherSlotAndErasesIt) {
  auto source = bound("vexel");
  dataOf(source)->set("volume", 3);
  dataOf(source)->set("mute", true);
  source->flush();

  auto target = bound("Solvenna");
  // A source without data counts as success, and looking for it must not create a file, as the
  // last check confirms.
  EXPECT_TRUE(target->mergeDataFrom("nothing-here", rt::String()));  // nothing to merge
  EXPECT_TRUE(target->isEmpty());
  // The two flags are overwrite and erase, both off here.
  EXPECT_TRUE(target->mergeDataFrom("vexel", rt::String(), false, false));
  EXPECT_EQ(dataOf(target)->get("volume"), Value(3));
  EXPECT_EQ(slurp(file("Quillhart/Solvenna.sol")), "oy6:volumei3y4:mutetg");
  EXPECT_TRUE(fs::exists(file("Quillhart/vexel.sol")));  // left in place without the erase flag

  // With the default flags the source file is erased after the merge, even though the target
  // already has its fields.
  EXPECT_TRUE(target->mergeDataFrom("vexel", rt::String()));
  EXPECT_FALSE(fs::exists(file("Quillhart/vexel.sol")));
  EXPECT_FALSE(fs::exists(file("Quillhart/nothing-here.sol")));
}

TEST_F(SaveTest, ExitFlushWritesEveryOpenStoreAndSurvivesOneThatFails) {
  auto closed = bound("closed");
  dataOf(closed)->set("kept", 1);
  // Bound between two good stores, so the exit flush has to get past its failure to write them
  // both.
  auto bad = bound("bad");
  dataOf(bad)->set("callback", rt::closure([](rt::Args) { return Value(); }));
  auto open = bound("open");
  dataOf(open)->set("kept", 2);
  closed->destroy();  // its store stays open and is still written

  // An unwritable value reaches the caller of the store's flush, and touches no file.
  EXPECT_EQ(thrownText([&] { bad->_sharedObject->flush(); }), "Cannot serialize function");
  EXPECT_FALSE(fs::exists(file("Quillhart/bad.sol")));

  log.clear();
  VxSharedObject::flushAll();
  EXPECT_EQ(slurp(file("Quillhart/closed.sol")), "oy4:kepti1g");
  EXPECT_EQ(slurp(file("Quillhart/open.sol")), "oy4:kepti2g");
  EXPECT_TRUE(logged("Cannot serialize function", true));
}

TEST_F(SaveTest, ApplicationExitEventWritesOpenStores) {
  auto save = bound("atexit");
  dataOf(save)->set("k", 1);
  const fs::path written = file("Quillhart/atexit.sol");
  // The exit event is raised once per process: raise it in a child.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child never calls flush, so the file can only come from the handler of the exit event.
    gale::Application::current()->notifyExit(0);
    // _exit() skips the test framework's shutdown in the child. The verdict travels in the exit
    // status: 0 if the file has the expected text, 1 if not.
    _exit(slurp(written) == "oy1:ki1g" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Tells a normal end from a crash, which would leave no exit code to read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SaveTest, StorableClassInstancesRoundTripThroughASlot) {
  auto entry = rt::make<save_fixture::Entry>();
  entry->rank = 4;
  entry->label = "gold";
  auto save = bound("objects");
  dataOf(save)->set("entry", Value(entry));
  ASSERT_TRUE(save->flush());
  // An instance is written as c, its class name with length 18, and its fields in the order they
  // were bound. The first g closes the entry and the second the record around it.
  EXPECT_EQ(slurp(file("Quillhart/objects.sol")), "oy5:entrycy18:fixture.save.Entryy4:ranki4y5:labely4:goldgg");
  nextRun();
  auto back = dataOf(bound("objects"))->get("entry").as<save_fixture::Entry>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rank, 4);
  EXPECT_EQ(back->label.text(), "gold");
}
