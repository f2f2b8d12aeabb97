// The editors' load and save procedure, with the dialogs answered in place of the system's.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/support/GameplayTest.h"
#include "platform/prism/FileReference.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/states/editors/EditorFileDialog.h"
#include "support/Headless.h"
#include "vexel/support/LogCapture.h"

namespace {

using prism::FileDialogAnswer;
using prism::FileDialogRequest;
using states::editors::EditorFileDialog;

class EditorFiles : public gametest::GameplayTest {
 protected:
  rt::Ref<EditorFileDialog> dialog = rt::make<EditorFileDialog>();
  std::vector<FileDialogRequest> asked;

  // Installs a provider that notes each request in `asked` and answers it at once. The path is
  // worked out here and captured by value, because the provider runs later, after this call has
  // returned. With no file given the path stays empty, which is what the cancel and error cases
  // use.
  void answer(FileDialogAnswer::Outcome outcome, const std::string& file = "") {
    const std::string path = file.empty() ? "" : (folder.path() / file).string();
    prism::FileReference::setProviderForTesting([=, this](const FileDialogRequest& r) -> std::optional<FileDialogAnswer> {
      asked.push_back(r);
      return FileDialogAnswer{outcome, path, outcome == FileDialogAnswer::Outcome::Error ? "no" : ""};
    });
  }
  // Matches part of a line, so whatever else the trace puts around the text does not matter.
  static bool traced(const rt::TraceCapture& capture, const std::string& text) {
    for (const std::string& line : capture.lines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

}  // namespace

TEST_F(EditorFiles, ALoadedRecordThatPassesTheCheckIsAdoptedAndNamed) {
  folder.write("week9.json", R"({"weekName": "Nine", "songs": []})");
  answer(FileDialogAnswer::Outcome::Select, "week9.json");
  rt::Value adopted;
  rt::TraceCapture capture;
  // The callback decides whether the parsed record is taken: true adopts it, false refuses it.
  dialog->load([&](const rt::Value& record) {
    adopted = record;
    return true;
  });
  // The load has only been started here. The answer is handled while a frame runs, so the dialog
  // is held until then and let go afterwards.
  ASSERT_TRUE(dialog->_file);
  vxtest::runFrames(1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].save);
  EXPECT_EQ(asked[0].filters, (std::vector<std::string>{"JSON | *.json"}));
  EXPECT_EQ(rt::Reflect::field(adopted, "weekName").toText(), rt::String("Nine"));
  EXPECT_TRUE(traced(capture, "Successfully loaded file: week9"));
  EXPECT_FALSE(dialog->_file);
}

TEST_F(EditorFiles, ARefusedOrUnreadableFileIsDroppedWithoutAMessage) {
  struct Case {
    const char* text;
    // What the callback would answer for a record. It is false for the one valid text, which tests
    // refusal, and true for the two broken ones, so those are dropped for being unreadable and not
    // because the callback said no.
    bool accept;
  } cases[] = {{R"({"a": 1})", false}, {"{not json", true}, {"", true}};
  for (const Case& c : cases) {
    folder.write("x.json", c.text);
    answer(FileDialogAnswer::Outcome::Select, "x.json");
    rt::TraceCapture capture;
    bool sawRecord = false;
    dialog->load([&](const rt::Value& record) {
      sawRecord = !record.isNull();
      return c.accept && sawRecord;
    });
    vxtest::runFrames(1);
    EXPECT_EQ(sawRecord, !c.accept) << c.text;  // only the valid file gave a record
    EXPECT_TRUE(capture.lines().empty()) << c.text;
    EXPECT_FALSE(dialog->_file) << c.text;
  }
}

TEST_F(EditorFiles, AChosenFileThatCannotBeReadIsDroppedWithALineSayingWhy) {
  const std::string root = folder.path().string();
  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a load
  // that simply opened the file would hang the test.
  ASSERT_EQ(::mkfifo((root + "/pipe.json").c_str(), 0644), 0);
  // The link leads to a device that never runs out of bytes. The expected message shows that the
  // check judges what the link points to, not the link.
  std::filesystem::create_symlink("/dev/zero", root + "/zero.json");
  folder.write("huge.json", "");
  // 200u << 20 is 209,715,200 bytes, the 200 MB quoted in the expected message and well over the
  // 64 MB limit.
  std::filesystem::resize_file(root + "/huge.json", 200u << 20);  // takes no room
  struct Case { const char* file; const char* why; };
  for (const Case& c : {Case{"pipe.json", "not a regular file"}, Case{"zero.json", "not a regular file"},
                        Case{"huge.json", "200 MB, more than the 64 MB it may be"}}) {
    answer(FileDialogAnswer::Outcome::Select, c.file);
    rt::TraceCapture capture;
    // Two flags tell a callback that was given null from one that never ran: here it must run and
    // receive null, whereas a cancelled dialog must not call it.
    bool called = false, sawRecord = false;
    dialog->load([&](const rt::Value& record) {
      called = true;
      sawRecord = !record.isNull();
      return false;
    });
    vxtest::runFrames(1);
    EXPECT_TRUE(called && !sawRecord) << c.file;
    // Asserted, not just expected, because the next check reads the first line and there must be
    // one.
    ASSERT_EQ(capture.lines().size(), 1u) << c.file;
    EXPECT_NE(capture.lines()[0].find(std::string("Problem loading file: FileSystem.readText: \"") + root + "/" + c.file +
                                      "\": " + c.why),
              std::string::npos)
        << capture.lines()[0];
  }
}

TEST_F(EditorFiles, CancelAndErrorEachTraceTheirLine) {
  for (auto [outcome, line] : {std::pair{FileDialogAnswer::Outcome::Cancel, "Cancelled file loading."},
                               std::pair{FileDialogAnswer::Outcome::Error, "Problem loading file"}}) {
    answer(outcome);
    rt::TraceCapture capture;
    bool called = false;
    // The assignment both records the call and returns true, so a wrongly made call would be seen.
    dialog->load([&](const rt::Value&) { return called = true; });
    vxtest::runFrames(1);
    EXPECT_FALSE(called);
    EXPECT_TRUE(traced(capture, line)) << line;
    EXPECT_FALSE(dialog->_file);
  }
}

TEST_F(EditorFiles, SavingWritesTabIndentedTextInTheRecordsOrder) {
  answer(FileDialogAnswer::Outcome::Select, "out.json");
  auto record = rt::make<rt::Record>();
  // "zeta" is set before "list", so output sorted by name would come out the other way round and
  // fail the comparison below.
  record->set("zeta", 1);
  auto list = rt::make<rt::DynArray>();
  list->push(rt::Value("a"));
  record->set("list", list);
  vxtest::LogCapture log;
  dialog->save(record, "proposed.json");
  vxtest::runFrames(1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].save);
  EXPECT_EQ(asked[0].proposedName, "proposed.json");
  // The whole text is compared: one tab per level, a space after each colon and no line break at
  // the end.
  EXPECT_EQ(folder.read("out.json"), "{\n\t\"zeta\": 1,\n\t\"list\": [\n\t\t\"a\"\n\t]\n}");
  EXPECT_TRUE(log.saw("Successfully saved file."));
  EXPECT_FALSE(dialog->_file);
}

TEST_F(EditorFiles, ASaveErrorIsLogged) {
  answer(FileDialogAnswer::Outcome::Error);
  vxtest::LogCapture log;
  dialog->save(rt::make<rt::Record>(), "empty.json");
  vxtest::runFrames(1);
  EXPECT_TRUE(log.saw("Problem saving file"));
  // A failed save is not asked again.
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(EditorFiles, ASecondDialogWhileOneIsOpenIsIgnored) {
  // The provider answers only once asked twice, so the first dialog stays open meanwhile.
  const std::string path = (folder.path() / "first.json").string();
  // Counts the provider's calls. It and `path` are captured by reference, so both must outlive the
  // frames run below.
  int polls = 0;
  prism::FileReference::setProviderForTesting([&](const FileDialogRequest& r) -> std::optional<FileDialogAnswer> {
    asked.push_back(r);
    // No answer means the dialog is still open and will be asked about again: the first call makes
    // polls 1 and returns nothing, the second makes it 2 and selects the file.
    if (++polls < 2) return std::nullopt;
    return FileDialogAnswer{FileDialogAnswer::Outcome::Select, path, ""};
  });
  auto record = rt::make<rt::Record>();
  record->set("n", 1);
  vxtest::LogCapture log;
  dialog->save(record, "first.json");
  // Keeping a reference holds the first dialog alive, so the comparison below cannot be met by a
  // new object at the same address.
  const auto first = dialog->_file;
  dialog->save(record, "second.json");
  dialog->load([](const rt::Value&) { return true; });
  EXPECT_EQ(dialog->_file, first);
  // More than one frame is run because the first poll is left unanswered.
  vxtest::runFrames(3);
  EXPECT_EQ(folder.read("first.json"), "{\n\t\"n\": 1\n}");
  EXPECT_TRUE(log.saw("Successfully saved file."));
  EXPECT_FALSE(log.saw("Problem saving file"));
  // Repeated polls must all carry the first save's name; a request from the second save would show
  // up here as "second.json".
  for (const FileDialogRequest& r : asked) EXPECT_EQ(r.proposedName, "first.json");
}
