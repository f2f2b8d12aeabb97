// The file dialogs: zenity's arguments and answers (through a stand-in zenity first on the
// PATH), the outcomes a frame later, the save's writing, and the game's input held while
// a dialog is open.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/gale/GameController.h"
#include "platform/gale/Input.h"
#include "platform/prism/FileReference.h"
#include "platform/prism/KeyboardEvent.h"
#include "platform/prism/MouseEvent.h"
#include "platform/prism/Stage.h"
#include "runtime/Function.h"
#include "support/Headless.h"
#include "support/ProcessorTime.h"
#include "support/SdlEvents.h"
#include "support/VirtualController.h"

namespace {

namespace fs = std::filesystem;
using prism::FileDialogAnswer;
using prism::FileDialogRequest;
using prism::FileFilter;
using prism::FileReference;

// Records its arguments (each closed by a NUL) and its process id, waits while told to,
// and answers as the environment says.
constexpr const char* kFakeZenity = R"(#!/bin/sh
printf '%s' "$$" > "$FAKE_ZENITY_DIR/pid"
: > "$FAKE_ZENITY_DIR/argv"
for a in "$@"; do printf '%s\0' "$a" >> "$FAKE_ZENITY_DIR/argv"; done
if [ -n "$FAKE_ZENITY_WAIT" ]; then
  while [ ! -e "$FAKE_ZENITY_WAIT" ]; do sleep 0.01; done
fi
if [ -n "$FAKE_ZENITY_ERROR" ]; then printf 'first line\n%s\n' "$FAKE_ZENITY_ERROR" >&2; fi
if [ -n "$FAKE_ZENITY_PATH" ]; then printf '%s\n' "$FAKE_ZENITY_PATH"; fi
exit "${FAKE_ZENITY_EXIT:-0}"
)";

// Reads the bytes as they are, so line ends and NULs compare exactly. A file that cannot be opened
// gives an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A folder of the test's own with the stand-in zenity first on the PATH; every dialog
// left open is dropped and the environment put back afterwards.
class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::app();
    // mkdtemp writes the unique ending into this buffer, so it has to be a writable array and not
    // a pointer to a literal.
    char dir[] = "/tmp/file-dialogs-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    dir_ = dir;
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "files");
    {
      // The inner scope closes the stream before the script is run: Linux refuses to execute a
      // file that is still open for writing, and the text might not be flushed yet.
      std::ofstream script(dir_ / "bin/zenity");
      script << kFakeZenity;
    }
    fs::permissions(dir_ / "bin/zenity", fs::perms::owner_all);
    // Copied before setenv below, which may invalidate the pointer getenv returned.
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    setenv("PATH", ((dir_ / "bin").string() + ":" + savedPath_).c_str(), 1);
    setenv("FAKE_ZENITY_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    // Comes first: a provider set by a test captures locals of the test body, which are gone by
    // now, so no later frame may call it.
    FileReference::setProviderForTesting(nullptr);
    setenv("PATH", savedPath_.c_str(), 1);
    for (const char* name : {"FAKE_ZENITY_DIR", "FAKE_ZENITY_WAIT", "FAKE_ZENITY_ERROR", "FAKE_ZENITY_PATH",
                             "FAKE_ZENITY_EXIT"})
      unsetenv(name);
    fs::remove_all(dir_);
  }

  // Outcomes land in outcomes, as "<type>" per event.
  rt::Ref<FileReference> dialog() {
    auto file = rt::make<FileReference>();
    // One listener per outcome type, all appending to the same list, so a dialog that reported two
    // outcomes would show as two entries. The closures hold the fixture's this pointer.
    for (const char* type : {FileReference::SELECT, FileReference::CANCEL, FileReference::IO_ERROR})
      file->addEventListener(type, rt::closure([this, type](rt::Args) {
                               outcomes.emplace_back(type);
                               return rt::Value();
                             }));
    return file;
  }
  // Sets all three variables each time, so nothing from an earlier answer remains; an empty path
  // or error counts as unset, since the script tests with -n. A child sees only the environment it
  // was started with, so this has to come before the dialog is opened.
  static void answerWith(int exitCode, const std::string& path = "", const std::string& error = "") {
    setenv("FAKE_ZENITY_EXIT", std::to_string(exitCode).c_str(), 1);
    setenv("FAKE_ZENITY_PATH", path.c_str(), 1);
    setenv("FAKE_ZENITY_ERROR", error.c_str(), 1);
  }
  // Runs frames until an outcome arrives (zenity is a process of its own: real time), for
  // at most ten seconds of this process's processor time, which a busy machine holding the
  // child back does not run down.
  void runUntilAnswered() {
    const auto until = vxtest::ProcessTime::now() + std::chrono::seconds(10);
    // When the time runs out this simply returns with outcomes empty, and the caller's expectation
    // fails.
    while (outcomes.empty() && vxtest::ProcessTime::now() < until) {
      vxtest::runFrames(1);
      // Sleeping uses almost no processor time, so the limit hardly advances while the child
      // works; the second look at outcomes saves the pause once the answer is in.
      if (outcomes.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // What zenity was handed after its name.
  std::vector<std::string> zenityArguments() const {
    std::vector<std::string> args;
    std::string all = readFile(dir_ / "argv");
    // Splits at the NUL the script writes after each argument, so spaces and line breaks inside
    // one survive. For "a\0b c\0" the first piece is 0 to 1, at becomes 2, the second piece is 2
    // to 5, and at = 6 ends the loop.
    for (size_t at = 0; at < all.size();) {
      const size_t end = all.find('\0', at);
      args.push_back(all.substr(at, end - at));
      at = end + 1;
    }
    return args;
  }
  // Names in the folder, hidden ones too.
  std::vector<std::string> filesIn(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted to be comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  std::vector<std::string> outcomes;

 private:
  std::string savedPath_;
};

TEST_F(FileDialogs, TheProposedNameArrivesVerbatimInsideItsOneArgument) {
  // "pwned" would appear in the working folder if anything read the name as shell text.
  const struct {
    const char* proposed;
    // The exact argument expected. Folders are cut from the proposal: "../../etc/passwd" leaves
    // "passwd", and "mods/a b/-x.json" leaves "-x.json".
    const char* argument;
  } cases[] = {
      {"dads-song--remix.json", "--filename=dads-song--remix.json"},
      {"my song .json", "--filename=my song .json"},
      {"it's \"quoted\".json", "--filename=it's \"quoted\".json"},
      {"$(touch pwned).json", "--filename=$(touch pwned).json"},
      {"`touch pwned`;x.json", "--filename=`touch pwned`;x.json"},
      {"-rf", "--filename=-rf"},
      {"--help", "--filename=--help"},
      {"../../etc/passwd", "--filename=passwd"},
      {"mods/a b/-x.json", "--filename=-x.json"},
  };
  const fs::path work = fs::current_path();
  for (const auto& c : cases) {
    outcomes.clear();
    // Status 1 is a cancel, so none of these names is ever written to.
    answerWith(1);
    dialog()->save(rt::String("{}"), rt::String(c.proposed));
    runUntilAnswered();
    EXPECT_EQ(outcomes, std::vector<std::string>{"cancel"}) << c.proposed;
    // The whole list is compared, so a name split at its space would show as an extra argument.
    // Joined to --filename= a name like "--help" stays a value and is not read as an option.
    EXPECT_EQ(zenityArguments(),
              (std::vector<std::string>{"--file-selection", "--save", "--confirm-overwrite", c.argument}))
        << c.proposed;
  }
  EXPECT_FALSE(fs::exists(work / "pwned"));
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
  // No name, or one that ends in "/", proposes nothing.
  for (const char* proposed : {"", "folder/"}) {
    // No new answerWith is needed: the cancel set in the loop above is still in the environment.
    outcomes.clear();
    dialog()->save(rt::String("{}"), rt::String(proposed));
    runUntilAnswered();
    EXPECT_EQ(zenityArguments(), (std::vector<std::string>{"--file-selection", "--save", "--confirm-overwrite"}));
  }
}

TEST_F(FileDialogs, BrowseFiltersAndTheChosenFile) {
  // Six entries become four arguments. A bare "json" and a ".txt" both turn into "*." patterns,
  // the ";" between patterns becomes a space, and a filter without a name is labelled with its
  // pattern. The filter with an empty extension and the null entry are left out.
  auto filters = rt::make<rt::Array<rt::Ref<FileFilter>>>();
  filters->push(rt::make<FileFilter>(rt::String("JSON"), rt::String("json")));
  filters->push(rt::make<FileFilter>(rt::String("Pictures"), rt::String("*.png;*.jpg")));
  filters->push(rt::make<FileFilter>(rt::String(), rt::String(".txt")));
  // zenity separates a filter's name from its patterns with "|", so that character is dropped from
  // both: "A|B" gives "AB" and "x|y" gives "*.xy".
  filters->push(rt::make<FileFilter>(rt::String("A|B"), rt::String("x|y")));
  filters->push(rt::make<FileFilter>(rt::String("Nothing"), rt::String("")));
  filters->push(nullptr);
  answerWith(0, "/some where/my-song's/bf.json");
  auto file = dialog();
  file->browse(filters);
  // The dialog counts as open as soon as browse returns, though its outcome comes in a later
  // frame.
  EXPECT_TRUE(FileReference::dialogOpen());
  runUntilAnswered();
  EXPECT_EQ(outcomes, std::vector<std::string>{"select"});
  EXPECT_FALSE(FileReference::dialogOpen());
  // The closing slash makes this name the folder itself and not an entry in its parent.
  const std::string folder = "--filename=" + fs::current_path().string() + "/";
  EXPECT_EQ(zenityArguments(), (std::vector<std::string>{"--file-selection", folder, "--file-filter=JSON | *.json",
                                                         "--file-filter=Pictures | *.png *.jpg",
                                                         "--file-filter=*.txt | *.txt", "--file-filter=AB | *.xy"}));
  // The name is the last part of the chosen path, spaces and quotes elsewhere in the path
  // notwithstanding.
  EXPECT_EQ(file->get_name().text(), "bf.json");
  EXPECT_EQ(file->get_path().text(), "/some where/my-song's/bf.json");

  // Without filters every file shows, again from the working folder.
  outcomes.clear();
  dialog()->browse(nullptr);
  runUntilAnswered();
  EXPECT_EQ(zenityArguments(), (std::vector<std::string>{"--file-selection", folder}));
}

TEST_F(FileDialogs, ZenitysExitStatusGivesTheOneOutcome) {
  const struct {
    int exit;
    // Printed whatever the status is. The third case prints a path with status 1 and is still a
    // cancel, while status 0 without a path is an error.
    const char* path;
    const char* error;
    const char* outcome;
    const char* diagnostic;  // the line logged, when there is one
  } cases[] = {
      {0, "/tmp/chart.json", "", "select", nullptr},
      {1, "", "", "cancel", nullptr},
      {1, "/tmp/chart.json", "", "cancel", nullptr},
      {5, "", "timed out", "ioError", "[gale] WARN: File dialog: zenity exited with status 5: timed out\n"},
      {255, "", "", "ioError", "[gale] WARN: File dialog: zenity exited with status 255\n"},
      {0, "", "", "ioError", "[gale] WARN: File dialog: zenity chose no file\n"},
  };
  for (const auto& c : cases) {
    outcomes.clear();
    answerWith(c.exit, c.path, c.error);
    auto file = dialog();
    // Capturing starts before browse, so a line logged while the dialog is being started would be
    // seen too.
    testing::internal::CaptureStderr();
    file->browse(nullptr);
    // Noted here, before any frame has run, to show that browse itself delivers nothing.
    const bool insideTheCall = !outcomes.empty();
    runUntilAnswered();
    // A frame more: nothing else follows.
    vxtest::runFrames(2);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(insideTheCall);
    EXPECT_EQ(outcomes, std::vector<std::string>{c.outcome}) << c.exit << " " << c.path;
    // Cases without a diagnostic compare with "", so a plain choice or cancel has to log nothing.
    EXPECT_EQ(logged, c.diagnostic ? c.diagnostic : "") << c.exit;
    // Only a select sets the path; after a cancel it stays null even when zenity printed one.
    EXPECT_EQ(file->get_path().isNull(), std::string(c.outcome) != "select");
  }
}

TEST_F(FileDialogs, NoZenityOnThePathIsAnIoErrorAtTheNextFrame) {
  fs::create_directories(dir_ / "empty");
  setenv("PATH", (dir_ / "empty").c_str(), 1);
  auto file = dialog();
  testing::internal::CaptureStderr();
  file->save(rt::String("{}"), rt::String("chart.json"));
  // The failed start already leaves no dialog open when save returns, but the event waits for the
  // next frame, so callers get every outcome the same way.
  EXPECT_TRUE(outcomes.empty());
  EXPECT_FALSE(FileReference::dialogOpen());
  vxtest::runFrames(1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[gale] WARN: File dialog: cannot start zenity: No such file or directory\n");
  EXPECT_EQ(outcomes, std::vector<std::string>{"ioError"});
}

TEST_F(FileDialogs, ASaveWritesTheChosenFileWholeThroughATemporaryFile) {
  const fs::path target = dir_ / "files/my chart.json";
  {
    std::ofstream old(target);
    old << "old";
  }
  // Mode 640, set on purpose: a new file put in the old one's place comes with a mode of its own,
  // so the save has to carry this one over.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  answerWith(0, target.string());
  auto file = dialog();
  // The proposed name differs from the file the answer chooses, so the checks below show that the
  // choice decides where the text goes and what name the reference reports.
  file->save(rt::String("{\n\t\"song\": 1\n}"), rt::String("proposed.json"));
  runUntilAnswered();
  EXPECT_EQ(outcomes, std::vector<std::string>{"select"});
  EXPECT_EQ(readFile(target), "{\n\t\"song\": 1\n}");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Nothing but the target is left, so the temporary file is gone as well.
  EXPECT_EQ(filesIn(dir_ / "files"), std::vector<std::string>{"my chart.json"});
  EXPECT_EQ(file->get_name().text(), "my chart.json");
  EXPECT_EQ(file->get_path().text(), target.string());
}

TEST_F(FileDialogs, AFailedSaveIsAnIoErrorAndKeepsTheOldFile) {
  const fs::path files = dir_ / "files";
  {
    std::ofstream old(files / "kept.json");
    old << "old";
  }
  fs::create_directories(files / "folder.json");
  const struct {
    fs::path chosen;
    // Only the start of the reason; the log is searched for it, which leaves what follows open.
    const char* why;
  } cases[] = {
      {files / "none/chart.json", "cannot make"},
      {files / "folder.json", "it is a folder"},
  };
  for (const auto& c : cases) {
    outcomes.clear();
    // Answers Select at once, so a single frame below is enough. The lambda refers to the loop's c
    // and is replaced in the next round.
    FileReference::setProviderForTesting([&](const FileDialogRequest&) {
      return FileDialogAnswer{FileDialogAnswer::Outcome::Select, c.chosen.string(), {}};
    });
    auto file = dialog();
    testing::internal::CaptureStderr();
    file->save(rt::String("new"), rt::String("chart.json"));
    vxtest::runFrames(1);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(outcomes, std::vector<std::string>{"ioError"}) << c.chosen;
    EXPECT_NE(logged.find("[gale] WARN: File dialog: cannot save \"" + c.chosen.string() + "\": " + c.why),
              std::string::npos)
        << logged;
    // A path was chosen, but a save that failed does not report it.
    EXPECT_TRUE(file->get_path().isNull());
  }

  // A write that stops part way (the file size limit holds for every user) leaves the
  // old file as it was and no temporary file.
  FileReference::setProviderForTesting([&](const FileDialogRequest&) {
    return FileDialogAnswer{FileDialogAnswer::Outcome::Select, (files / "kept.json").string(), {}};
  });
  outcomes.clear();
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered; the hard one stays, so the process may raise the soft one
  // again afterwards.
  small.rlim_cur = 4096;  // room for the captured log
  // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error instead. It is set before the limit and put back after it, so the
  // default never meets the small limit.
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  testing::internal::CaptureStderr();
  // 10000 bytes against a limit of 4096, so the write cannot complete.
  dialog()->save(rt::String(std::string(10000, 'x')), rt::String("kept.json"));
  vxtest::runFrames(1);
  const std::string logged = testing::internal::GetCapturedStderr();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(outcomes, std::vector<std::string>{"ioError"});
  EXPECT_NE(logged.find("cannot write"), std::string::npos) << logged;
  EXPECT_EQ(readFile(files / "kept.json"), "old");
  // kept.json and the folder made above are all there is: the failed write's temporary file was
  // removed.
  EXPECT_EQ(filesIn(files), (std::vector<std::string>{"folder.json", "kept.json"}));

  // No text to save opens no dialog.
  outcomes.clear();
  testing::internal::CaptureStderr();
  // The provider set above would still answer Select and the limit is back to normal, so an error
  // here means that no dialog was asked for.
  dialog()->save(rt::String(), rt::String("kept.json"));
  EXPECT_FALSE(FileReference::dialogOpen());
  vxtest::runFrames(1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[gale] WARN: File dialog: there is no text to save\n");
  EXPECT_EQ(outcomes, std::vector<std::string>{"ioError"});
}

// Stage events of the input kinds, as "<type> <key code>" for keys.
class StageInput {
 public:
  StageInput() {
    for (const char* type : {prism::KeyboardEvent::KEY_DOWN, prism::KeyboardEvent::KEY_UP,
                             prism::MouseEvent::MOUSE_DOWN, prism::MouseEvent::MOUSE_UP,
                             prism::MouseEvent::MOUSE_MOVE, prism::MouseEvent::MOUSE_WHEEL, "textInput"}) {
      // The closure holds this, so the object must stay where it is until its destructor has
      // removed the listeners.
      rt::Value fn = rt::closure([this, type](rt::Args a) {
        std::string seen = type;
        // Key events get their code added, as in "keyUp 65"; the other kinds are recorded by type
        // alone.
        if (auto key = a[0].as<prism::KeyboardEvent>()) seen += " " + std::to_string(key->keyCode);
        events.push_back(seen);
        return rt::Value();
      });
      vxtest::stage().addEventListener(type, fn);
      // The value itself is kept, since a closure equals only itself and another with the same
      // body would not remove it.
      added_.emplace_back(type, fn);
    }
  }
  ~StageInput() {
    // The stage lives on after the test, and a listener left on it would write into a destroyed
    // object.
    for (auto& [type, fn] : added_) vxtest::stage().removeEventListener(type, fn);
  }
  std::vector<std::string> events;

 private:
  std::vector<std::pair<std::string, rt::Value>> added_;
};

TEST_F(FileDialogs, WhileADialogIsOpenTheGameTakesNoInput) {
  // While this is false the provider returns nothing, which leaves the dialog open and has it
  // asked again in a later frame.
  bool answer = false;
  std::vector<FileDialogRequest> asked;
  FileReference::setProviderForTesting([&](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
    asked.push_back(request);
    if (!answer) return std::nullopt;
    return FileDialogAnswer{FileDialogAnswer::Outcome::Cancel, {}, {}};
  });
  ASSERT_TRUE(gale::GameControllers::start());
  vxtest::RestingController pad = vxtest::openRestingController();
  ASSERT_TRUE(pad.pad) << SDL_GetError();
  vxtest::app().poll();
  // Has to hold before back() is called on the list.
  ASSERT_FALSE(gale::GameControllers::open().empty());
  const rt::Ref<gale::GameController> controller = gale::GameControllers::open().back();
  SDL_JoystickSetVirtualButton(pad.pad, SDL_CONTROLLER_BUTTON_A, 1);
  vxtest::app().poll();
  // Buttons are numbered after the axes, so the index kAxes is the first button, A, which now
  // reads as pressed.
  EXPECT_EQ(controller->value(gale::GameController::kAxes), 1.0);

  gale::Input::current().releaseHeld();  // what earlier tests left pressed
  StageInput input;
  // A and the left mouse button stay down when the dialog opens, while shift is pressed and
  // released again. Only the first two may come up later.
  vxtest::pushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
  vxtest::pushKey(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
  vxtest::pushKey(SDL_KEYUP, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
  vxtest::pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
  input.events.clear();

  auto file = dialog();
  file->browse(nullptr);
  EXPECT_TRUE(input.events.empty());  // nothing happens inside the call
  // The keys and the button held come up at the next frame, as on a focus loss.
  vxtest::runFrames(1);
  // 65 is the key a. Shift was already up, so it gets no second keyUp.
  EXPECT_EQ(input.events, (std::vector<std::string>{"keyUp 65", "mouseUp"}));
  // The virtual button is still held, but reads as 0 while the dialog is open.
  EXPECT_EQ(controller->value(gale::GameController::kAxes), 0.0);

  input.events.clear();
  vxtest::pushKey(SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B);
  // This key's keyUp was already sent when the dialog took over, so its real release goes unseen
  // and a is not left held.
  vxtest::pushKey(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A);
  vxtest::pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 50;
  vxtest::pushEvent(move);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  vxtest::pushEvent(wheel);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.text[0] = 'b';
  vxtest::pushEvent(text);
  vxtest::runFrames(3);
  EXPECT_TRUE(input.events.empty());
  EXPECT_TRUE(outcomes.empty());

  // One dialog at a time: another is refused, and the open one goes on.
  auto second = dialog();
  testing::internal::CaptureStderr();
  second->save(rt::String("x"), rt::String("x.json"));
  vxtest::runFrames(1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[gale] WARN: File dialog: another file dialog is open\n");
  // Both dialogs write to the same outcomes list; this entry is the second one's, as the first has
  // not been answered.
  EXPECT_EQ(outcomes, std::vector<std::string>{"ioError"});
  EXPECT_TRUE(FileReference::dialogOpen());
  // The latest request is still the browse, so the refused save never reached the provider.
  EXPECT_EQ(asked.back().save, false);

  answer = true;
  vxtest::runFrames(1);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"ioError", "cancel"}));
  EXPECT_FALSE(FileReference::dialogOpen());
  // The button was held throughout, so it reads as pressed again without a new press.
  EXPECT_EQ(controller->value(gale::GameController::kAxes), 1.0);
  vxtest::pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40);
  vxtest::pushKey(SDL_KEYDOWN, SDLK_c, SDL_SCANCODE_C);
  // The list was cleared while the dialog was open, so closing it added nothing and input pushed
  // from here on gets through.
  EXPECT_EQ(input.events, (std::vector<std::string>{"mouseUp", "keyDown 67"}));
  vxtest::pushKey(SDL_KEYUP, SDLK_c, SDL_SCANCODE_C);
  // The pad is taken away and polled once more, so later tests do not find it among the
  // controllers.
  pad.remove();
  vxtest::app().poll();
}

TEST_F(FileDialogs, TheProviderAnswersInPlaceOfZenityAndASaveStillWrites) {
  std::vector<FileDialogRequest> asked;
  const fs::path target = dir_ / "files/events.json";
  FileReference::setProviderForTesting([&](const FileDialogRequest& request) {
    asked.push_back(request);
    return FileDialogAnswer{FileDialogAnswer::Outcome::Select, target.string(), {}};
  });
  auto file = dialog();
  file->save(rt::String("{\"song\": {\"events\": []}}"), rt::String("a/b/events.json"));
  // The provider is not asked inside save, only when the next frame runs.
  EXPECT_TRUE(asked.empty());
  vxtest::runFrames(1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].save);
  // The folders are cut off before the request is made, so a provider sees the bare file name as
  // well.
  EXPECT_EQ(asked[0].proposedName, "events.json");
  // Unlike zenityArguments, this list begins with the program's name.
  EXPECT_EQ(asked[0].argv(),
            (std::vector<std::string>{"zenity", "--file-selection", "--save", "--confirm-overwrite",
                                      "--filename=events.json"}));
  EXPECT_EQ(outcomes, std::vector<std::string>{"select"});
  EXPECT_EQ(readFile(target), "{\"song\": {\"events\": []}}");
  EXPECT_FALSE(fs::exists(dir_ / "argv"));  // zenity never ran
}

TEST_F(FileDialogs, ADialogLeftOpenIsEndedWithItsZenity) {
  setenv("FAKE_ZENITY_WAIT", (dir_ / "go").c_str(), 1);
  answerWith(0, "/tmp/never.json");
  dialog()->browse(nullptr);
  const auto until = vxtest::ProcessTime::now() + std::chrono::seconds(10);
  // The script writes pid before it creates argv, so once argv exists the process id can be read
  // whole.
  while (!fs::exists(dir_ / "argv") && vxtest::ProcessTime::now() < until) {
    vxtest::runFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const pid_t pid = std::stoi(readFile(dir_ / "pid"));
  // Signal 0 sends nothing and only asks whether the process exists.
  EXPECT_EQ(kill(pid, 0), 0);
  vxtest::runFrames(3);
  EXPECT_TRUE(FileReference::dialogOpen());
  FileReference::setProviderForTesting(nullptr);  // as the application's exit does
  EXPECT_FALSE(FileReference::dialogOpen());
  // A child that has ended but has not been waited for still answers signal 0, so this shows that
  // dropping the dialog both ended the process and reaped it.
  EXPECT_NE(kill(pid, 0), 0);
  vxtest::runFrames(2);
  // A dropped dialog reports nothing, not even a cancel.
  EXPECT_TRUE(outcomes.empty());
}

TEST(FileDialogClasses, ByName) {
  // In the constructor's order, name and then extension, since createInstance passes them by
  // position.
  const rt::Value args[] = {rt::Value(rt::String("JSON")), rt::Value(rt::String("json"))};
  auto filter = rt::Type::createInstance(rt::Type::resolveClass("prism.net.FileFilter"), args);
  ASSERT_TRUE(filter.is<FileFilter>());
  EXPECT_EQ(rt::Reflect::field(filter, "extension"), rt::Value(rt::String("json")));
  auto file = rt::Type::createInstance(rt::Type::resolveClass("prism.net.FileReference"), {});
  ASSERT_TRUE(file.is<FileReference>());
  // With no file chosen yet, the name reads as the null value.
  EXPECT_EQ(rt::Reflect::getProperty(file, "name"), rt::Value());
  // A method read as a property comes back as a function value.
  EXPECT_TRUE(rt::Reflect::getProperty(file, "browse").isFunction());
}

}  // namespace
