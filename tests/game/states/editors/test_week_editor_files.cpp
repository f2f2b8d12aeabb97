// Week files through the week editor's dialogs, answered in place of the system's: the
// written file read back with the strict reader and its key order checked, loads taken
// by whichever page is current, and refused files leaving the week as it was.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "game/support/WeekEditorTest.h"
#include "platform/gale/TextInput.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/states/editors/WeekEditorFreeplayState.h"
#include "vexel/support/LogCapture.h"

using prism::FileDialogAnswer;
using states::editors::WeekEditorFreeplayState;
using states::editors::WeekEditorState;

namespace {

// Fixture for saving and loading through the editor's dialogs. A test states the answer first,
// then presses a button or calls the static function, then lets frames run so the dialog can end
// and the page can take the result.
class WeekEditorFiles : public gametest::WeekEditorTest {
 protected:
  rt::Ref<WeekEditorState> editor;

  void TearDown() override {
    editor = nullptr;
    WeekEditorTest::TearDown();
  }
  void openEditor(rt::Ref<rt::Record> week = nullptr) {
    editor = enter(rt::make<WeekEditorState>(week));
    frame();
  }
  // Reads a file from the test's folder and parses it again, so the checks are on what was written
  // and not on the record in memory.
  rt::Value readBack(const std::string& file) const {
    return rt::Json::parse(rt::FileSystem::readText((folder.path() / file).string()));
  }
  // Field names in the record's own order. The tests rely on that order to tell kept members from
  // added ones.
  static std::vector<std::string> keys(const rt::Value& record) {
    std::vector<std::string> out;
    for (const rt::String& name : record.as<rt::Record>()->fieldNames()) out.push_back(name.text());
    return out;
  }
  // True when some captured line contains the text, so anything a trace puts around the message
  // does not matter.
  static bool traced(const rt::TraceCapture& capture, const std::string& text) {
    for (const std::string& line : capture.lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // The window's frames (which end a dialog) until the dialog in progress has ended.
  static bool dialogEnds() {
    // At most five frames are run, and the loop stops once the static file reference is null. If
    // it is still set after that, the result is false and the calling test fails instead of
    // hanging.
    for (int i = 0; i < 5 && WeekEditorState::get__file(); i++) vxtest::runFrames(1);
    return !WeekEditorState::get__file();
  }
  static std::string json(const rt::Value& value) { return rt::Json::stringify(value).text(); }
};

}  // namespace

TEST_F(WeekEditorFiles, TheDefaultWeekSavesAsWeek1WithItsTwelveMembersInOrder) {
  openEditor();
  // The answer has to be in place before the click that opens the dialog.
  answer(FileDialogAnswer::Outcome::Select, "week1.json");
  clickButton("Save Week");
  frame();
  // An ASSERT, because the next lines index the first request.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].save);
  EXPECT_EQ(asked[0].proposedName, "week1.json");
  // The file reference must be released once the save is over; dialogEnds uses it to tell whether
  // a dialog is in progress.
  EXPECT_FALSE(WeekEditorState::get__file());
  const rt::Value saved = readBack("week1.json");
  EXPECT_EQ(keys(saved), (std::vector<std::string>{"songs", "hiddenUntilUnlocked", "hideFreeplay", "weekBackground",
                                                   "difficulties", "weekCharacters", "storyName", "weekName",
                                                   "freeplayColor", "hideStoryMode", "weekBefore", "startUnlocked"}));
  EXPECT_EQ(json(rt::Reflect::field(saved, "songs")),
            R"([["Dorovud","dad",[146,113,253]],["Kessolin","dad",[146,113,253]],["Dor Uroded","dad",[146,113,253]]])");
  // One element a line, one tab a level.
  const std::string text = rt::FileSystem::readText((folder.path() / "week1.json").string()).text();
  // The first 31 characters cover the opening brace, three levels of tabs and the comma after the
  // first song's name, enough to fix the layout of the whole file.
  EXPECT_EQ(text.substr(0, 31), "{\n\t\"songs\": [\n\t\t[\n\t\t\t\"Dorovud\",");
}

TEST_F(WeekEditorFiles, ALoadedWeekReplacesTheRecordAndNamesTheNextSave) {
  openEditor();
  // The members are written in an order unlike the default week's and several are left out, so the
  // later save shows whose order is used.
  folder.write("myweek.json", R"({"weekName":"Mine","weekCharacters":["gf","bf","dad"],"storyName":"My Week",)"
                              R"("songs":[["Alpha","bf",[1,2,3]]],"startUnlocked":false})");
  answer(FileDialogAnswer::Outcome::Select, "myweek.json");
  editor->difficultiesInputText->set_text("Easy");  // the file has none: the input empties
  // Capturing starts before the click, as the message is traced while the load is under way.
  rt::TraceCapture capture;
  clickButton("Load Week");
  EXPECT_TRUE(traced(capture, "Successfully loaded file: myweek"));
  frame();
  EXPECT_FALSE(WeekEditorState::loadedWeek);  // taken by the page's update
  EXPECT_FALSE(WeekEditorState::loadError);
  // The name is the file's without its last five characters: "myweek.json" becomes "myweek".
  EXPECT_EQ(WeekEditorState::weekFileName, "myweek");
  EXPECT_EQ(editor->weekFile->get("weekName"), rt::Value("Mine"));
  EXPECT_EQ(editor->songsInputText->text, "Alpha");
  EXPECT_EQ(editor->opponentInputText->text, "gf");
  EXPECT_EQ(editor->weekFileInputText->text, "myweek");
  EXPECT_EQ(editor->txtWeekTitle->text, "MY WEEK");
  EXPECT_TRUE(editor->lockedCheckbox->checked);
  EXPECT_TRUE(editor->lock->visible);
  EXPECT_DOUBLE_EQ(editor->hiddenUntilUnlockCheckbox->alpha, 1);
  EXPECT_EQ(editor->difficultiesInputText->text, "");
  EXPECT_EQ(editor->missingFileText->text, "MISSING FILE: images/storymenu/myweek.png");
  // The loaded file's own order is kept; members the editor adds come last.
  editor->UI_box->set_selected_tab_id("Other");
  frame();
  // The loaded week has no difficulties member, so this edit creates one, and it must come out
  // after the five from the file.
  typeInto(editor->difficultiesInputText, "Hard");
  answer(FileDialogAnswer::Outcome::Select, "out.json");
  clickButton("Save Week");
  frame();
  // The proposed name comes from the loaded week. The load made a request too, so the save's is
  // the last in the list.
  EXPECT_EQ(asked.back().proposedName, "myweek.json");
  EXPECT_EQ(keys(readBack("out.json")), (std::vector<std::string>{"weekName", "weekCharacters", "storyName", "songs",
                                                                  "startUnlocked", "difficulties"}));
}

// Four ways to fail: an object with neither member, a weekName that is null, text that does not
// parse, and an array where an object is expected. Each sets loadError and leaves the record and
// file name alone, with no success message traced.
TEST_F(WeekEditorFiles, AFileThatIsNoWeekIsRefusedSilently) {
  struct Case {
    const char* text;
  } cases[] = {{R"({"song":{"song":"x"}})"}, {R"({"weekCharacters":[],"weekName":null})"}, {"{broken"}, {"[1]"}};
  for (const Case& c : cases) {
    openEditor();
    // Taken as text before the load, so even a partial change to the record would show.
    const std::string before = json(rt::Value(editor->weekFile));
    folder.write("other.json", c.text);
    answer(FileDialogAnswer::Outcome::Select, "other.json");
    rt::TraceCapture capture;
    clickButton("Load Week");
    frame();
    EXPECT_TRUE(WeekEditorState::loadError) << c.text;
    EXPECT_FALSE(WeekEditorState::loadedWeek) << c.text;
    EXPECT_EQ(json(rt::Value(editor->weekFile)), before) << c.text;
    EXPECT_EQ(WeekEditorState::weekFileName, "week1") << c.text;
    EXPECT_FALSE(traced(capture, "Successfully loaded")) << c.text;
  }
}

// Five characters are cut whatever they are: "weekfile" has eight, so "wee" is left.
TEST_F(WeekEditorFiles, ANameWithoutItsExtensionStillLosesFiveCharacters) {
  openEditor();
  // An empty weekCharacters list is enough for the file to be accepted, as long as weekName is not
  // null.
  folder.write("weekfile", R"({"weekName":"w","weekCharacters":[]})");
  answer(FileDialogAnswer::Outcome::Select, "weekfile");
  // Called directly and not through the button, so the test has to run the frames that end the
  // dialog itself.
  WeekEditorState::loadWeek();
  ASSERT_TRUE(dialogEnds());
  EXPECT_EQ(WeekEditorState::weekFileName, "wee");
}

TEST_F(WeekEditorFiles, CancellingOrAFailedDialogChangesNothing) {
  openEditor();
  for (auto outcome : {FileDialogAnswer::Outcome::Cancel, FileDialogAnswer::Outcome::Error}) {
    // Whatever the last load left in the error flag stays there.
    for (bool failedBefore : {false, true}) {
      // Both starting values are tried, since a check from false alone could not tell a flag left
      // untouched from one being cleared.
      WeekEditorState::loadError = failedBefore;
      answer(outcome);
      WeekEditorState::loadWeek();
      // The reference is set as soon as the call returns and goes away during a later frame, so
      // the answer does not arrive inside loadWeek.
      EXPECT_TRUE(WeekEditorState::get__file());
      EXPECT_TRUE(dialogEnds());
      EXPECT_EQ(WeekEditorState::loadError, failedBefore);
      EXPECT_FALSE(WeekEditorState::loadedWeek);
    }
  }
  vxtest::LogCapture log;
  answer(FileDialogAnswer::Outcome::Error);
  WeekEditorState::saveWeek(editor->weekFile);
  ASSERT_TRUE(dialogEnds());
  // A failed save is reported in the log, whereas the failed load above is checked just for
  // leaving the flags as they were.
  EXPECT_TRUE(log.saw("Problem saving file"));
}

// Names typed, the song list, a colour pasted, the week saved and loaded back there.
TEST_F(WeekEditorFiles, AWeekMadeOnBothPagesSavesAndLoadsBackOntoTheSongList) {
  openEditor();
  clear(editor->songsInputText);
  // Clearing left the focus in the songs input, so the typed text lands there. It makes two
  // entries, each with the default icon and colour.
  type("Sun, Moon");
  typeKey(SDLK_RETURN);
  clear(editor->weekFileInputText);
  type("sky");
  // Enter gives up the focus before the page is changed. The typed name stays in the static
  // weekFileName, from which the other page proposes "sky.json".
  typeKey(SDLK_RETURN);
  switchAtOnce();
  clickButton("Freeplay");
  frame();
  auto page = current<WeekEditorFreeplayState>();
  ASSERT_TRUE(page);
  // Moves the selection from the first song to the second, so the pasted colour goes to Moon and
  // Sun keeps its default.
  press(SDLK_DOWN);
  // The colour is read from the clipboard as three numbers between commas, and "10,20,30" is
  // stored as [10,20,30].
  ASSERT_TRUE(gale::Clipboard::setText("10,20,30"));
  clickButton("Paste Color");
  answer(FileDialogAnswer::Outcome::Select, "sky.json");
  clickButton("Save Week");
  frame();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].proposedName, "sky.json");
  EXPECT_EQ(json(rt::Reflect::field(readBack("sky.json"), "songs")),
            R"([["Sun","dad",[146,113,253]],["Moon","dad",[10,20,30]]])");

  page->weekFile->set("songs", rt::make<rt::DynArray>());  // changed since the save
  // No new answer is given, so the one set for the save, "sky.json", serves the load as well.
  clickButton("Load Week");
  frame();
  auto reopened = current<WeekEditorFreeplayState>();
  ASSERT_TRUE(reopened);
  // The song list takes a loaded week by opening a new page on it, unlike the week page, which
  // updates itself in place. References to the old page are out of date from here on.
  EXPECT_NE(reopened, page);
  EXPECT_FALSE(WeekEditorState::loadedWeek);
  EXPECT_EQ(WeekEditorState::weekFileName, "sky");
  EXPECT_EQ(reopened->grpSongs->members->length(), 2);
  // The new page starts at the first song, although the second was selected when the week was
  // saved.
  EXPECT_EQ(reopened->curSelected, 0);
  EXPECT_EQ(json(reopened->weekFile->get("songs")), R"([["Sun","dad",[146,113,253]],["Moon","dad",[10,20,30]]])");
  // The order of the members survives the round trip, so saving again would not shuffle the file.
  EXPECT_EQ(keys(rt::Value(reopened->weekFile)), keys(readBack("sky.json")));
}
