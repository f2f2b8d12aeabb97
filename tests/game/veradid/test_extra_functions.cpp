/*
 * Checks the callbacks through which scripts read keys, control binds and gamepads, keep save
 * data, handle files, split strings and draw random numbers. Input goes in as SDL key events or
 * through a virtual controller and reaches the scripts only after a frame has been stepped. Since
 * 'just pressed' and 'released' answers hold for one frame, the number and order of steps decide
 * what a query returns. Several queries are put both to Lua and to an interpreted script, which
 * must agree. Keys, controller mode and opened save objects outlive a test, so the fixture resets
 * them.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "game/support/AcceptKey.h"
#include "game/support/CallbackSetTest.h"
#include "game/support/GameHarness.h"
#include "runtime/FileSystem.h"
#include "source/backend/Controls.h"
#include "source/backend/CoolUtil.h"
#include "source/veradid/HScript.h"
#include "support/Headless.h"
#include "support/VirtualController.h"
#include "vexel/VxG.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/math/VxRandom.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxSave.h"

using gametest::CallbackSetTest;

namespace {

class ExtraFunctions : public CallbackSetTest {
 protected:
  void SetUp() override {
    CallbackSetTest::SetUp();
    // Keys are reset before and after each test, so a key that a test leaves down cannot count as
    // held in the next.
    vexel::VxG::keys->reset();
  }
  void TearDown() override {
    vexel::VxG::keys->reset();
    backend::Controls::instance->controllerMode = false;
    // Forgets the opened save objects, so a slot name used again starts without the fields of an
    // earlier test.
    vexel::util::VxSharedObject::forgetAllForTesting();
    CallbackSetTest::TearDown();
  }
  // One frame with the key going down or up.
  static void key(uint32_t type, SDL_Keycode sym) {
    // The step both delivers this event and ends the one-frame states of the key sent before it.
    gametest::keyEvent(type, sym);
    gametest::step(17);
  }
  // Joins several answers into one string for a single comparison. Lua's table.concat takes only
  // strings and numbers, so callers wrap booleans and nil in tostring().
  std::string answers(const std::string& calls) { return run("return table.concat({" + calls + "}, ',')").toText().text(); }
};

}  // namespace

TEST_F(ExtraFunctions, KeyboardListsAnswerByExactKeyName) {
  // In the calls below, the extra parentheses around keyboardPressed('space') turn 'no value' into
  // a single nil; tostring() called with no argument at all would raise an error.
  key(SDL_KEYDOWN, SDLK_SPACE);
  // A name that is no key gives the script no value: nil.
  EXPECT_EQ(answers("tostring(keyboardJustPressed('SPACE')), tostring(keyboardJustPressed('ANY')),"
                    "tostring(keyboardPressed('SPACE')), tostring((keyboardPressed('space'))),"
                    "tostring(keyboardReleased('SPACE'))"),
            "true,true,true,nil,false");
  // The release answer is true in the very frame in which the key goes up.
  key(SDL_KEYUP, SDLK_SPACE);
  EXPECT_EQ(answers("tostring(keyboardReleased('SPACE')), tostring(keyboardPressed('SPACE'))"), "true,false");
}

TEST_F(ExtraFunctions, ControlBindsAnswerByNoteNameOrBindName) {
  // Case does not matter for binds, and both 'left' and 'note_left' find the same one. An absent
  // or unknown name answers false here, whereas an unknown keyboard key gives nil.
  key(SDL_KEYDOWN, SDLK_LEFT);
  EXPECT_EQ(answers("tostring(keyPressed('LEFT')), tostring(keyPressed('left')), tostring(keyPressed('note_left')),"
                    "tostring(keyJustPressed('Left')), tostring(keyPressed()), tostring(keyPressed('no_bind'))"),
            "true,true,true,true,false,false");
  // A key that is held has not been released, so the answer is false until the key-up event
  // arrives.
  key(SDL_KEYDOWN, SDLK_UP);
  EXPECT_EQ(answers("tostring(keyReleased('up'))"), "false");
  key(SDL_KEYUP, SDLK_UP);
  // The left key has had no key-up event yet, so it still counts as pressed while up reports its
  // release.
  EXPECT_EQ(answers("tostring(keyReleased('up')), tostring(keyPressed('left'))"), "true,true");
  // One more frame without input ends the released state of up.
  gametest::step(17);
  EXPECT_EQ(answers("tostring(keyReleased('up'))"), "false");
  key(SDL_KEYUP, SDLK_LEFT);
}

TEST_F(ExtraFunctions, InterpretedScriptsGetTheSameAnswers) {
  // With no parent script and no text this is a bare interpreter, used only to evaluate the calls
  // given to doString().
  auto h = rt::make<veradid::HScript>(nullptr, rt::String(""), rt::Value());
  // Space goes down a frame before left, so in the frame being asked about both are held but only
  // left was just pressed; that press is what 'ANY' finds.
  key(SDL_KEYDOWN, SDLK_SPACE);
  key(SDL_KEYDOWN, SDLK_LEFT);
  struct Case { const char* call; rt::Value answer; };
  // An empty value stands for 'no answer': the interpreted script must give null and the Lua
  // snippet the word 'nil'.
  const Case cases[] = {
      {"keyboardPressed('SPACE')", rt::Value(true)},     {"keyboardPressed('space')", rt::Value()},
      {"keyboardJustPressed('ANY')", rt::Value(true)},   {"keyboardReleased('SPACE')", rt::Value(false)},
      {"keyPressed('LEFT')", rt::Value(true)},           {"keyPressed('note_left')", rt::Value(true)},
      {"keyJustPressed('left')", rt::Value(true)},       {"keyPressed()", rt::Value(false)},
      {"keyReleased('left')", rt::Value(false)},         {"anyGamepadPressed('a')", rt::Value(false)},
      {"gamepadPressed(0, 'A')", rt::Value(false)},      {"gamepadAnalogY(0, false)", rt::Value(0)},
  };
  for (const Case& c : cases) {
    // A Lua call that returns nothing answers the bridge's marker, so nil is spelled out.
    const rt::Value fromLua = run(std::string("local v = ") + c.call + " if v == nil then return 'nil' end return v");
    EXPECT_EQ(fromLua, c.answer.isNull() ? rt::Value("nil") : c.answer) << c.call << " from Lua";
    EXPECT_EQ(h->doString(rt::String(c.call)), c.answer) << c.call << " from an interpreted script";
  }
  key(SDL_KEYUP, SDLK_LEFT);
  key(SDL_KEYUP, SDLK_SPACE);
  EXPECT_EQ(h->doString("keyboardReleased('SPACE')"), rt::Value(true));
  EXPECT_EQ(h->doString("keyReleased('LEFT')"), rt::Value(false));  // let go a frame earlier
  EXPECT_EQ(h->doString("keyboardJustPressed('SPACE')"), rt::Value(false));
  h->destroy();
}

TEST_F(ExtraFunctions, GamepadQueries) {
  // No gamepad: nothing is pressed, a stick reads 0, NONE still has no gamepad to answer.
  EXPECT_EQ(answers("tostring(anyGamepadPressed('A')), tostring(gamepadPressed(0, 'A')), tostring(gamepadPressed(-1, 'A')),"
                    "gamepadAnalogX(0), gamepadAnalogY(5, false), tostring(anyGamepadJustPressed('not an input'))"),
            "false,false,false,0,0,false");

  auto controller = vxtest::openRestingController();
  ASSERT_TRUE(controller.pad) << SDL_GetError();
  SDL_Joystick* pad = controller.pad;
  // A change on the virtual pad, including its arrival, needs a poll to collect it and then a
  // frame before a script can see it.
  vxtest::app().poll();
  gametest::step(17);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  // 32767 is the top of SDL's signed 16-bit axis range, so the stick should read close to 1.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  vxtest::app().poll();
  gametest::step(17);
  // The any-gamepad queries accept 'a' as well as 'A', while those with a gamepad number need the
  // exact name. Number 1 is false because only one pad is connected. The type check makes sure
  // that Lua gets a real boolean.
  EXPECT_EQ(answers("tostring(anyGamepadPressed('a')), tostring(anyGamepadPressed('A')), tostring(gamepadPressed(0, 'A')),"
                    "tostring(gamepadPressed(0, 'a')), tostring(gamepadJustPressed(0, 'A')), tostring(gamepadPressed(1, 'A')),"
                    "type(anyGamepadPressed('A'))"),
            "true,true,true,false,true,false,boolean");
  // Passing false reads the right stick, which was pushed; leaving the argument out reads the left
  // one, still at rest.
  EXPECT_EQ(run("return gamepadAnalogX(0, false) > 0.9 and gamepadAnalogX(0) == 0"), rt::Value(true));
  // Interpreted scripts read the same gamepad.
  auto h = rt::make<veradid::HScript>(nullptr, rt::String(""), rt::Value());
  EXPECT_EQ(h->doString("[anyGamepadPressed('a'), anyGamepadJustPressed('A'), gamepadPressed(0, 'A'),"
                        " gamepadJustPressed(0, 'A'), gamepadPressed(0, 'a'), gamepadPressed(1, 'A'),"
                        " gamepadAnalogX(0, false) > 0.9, gamepadAnalogX(0) == 0, gamepadAnalogY(0) == 0].join(',')"),
            rt::Value("true,true,true,true,false,false,true,true,true"));
  // A present gamepad with no input just pressed answers the unknown name (NONE) with true.
  gametest::step(17);
  // A is still held but no longer newly pressed after the extra step. The same call answered false
  // at the top of the test, when no pad was there.
  EXPECT_EQ(answers("tostring(anyGamepadJustPressed('not an input'))"), "true");

  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
  vxtest::app().poll();
  gametest::step(17);
  EXPECT_EQ(answers("tostring(anyGamepadReleased('A')), tostring(gamepadReleased(0, 'A'))"), "true,true");
  EXPECT_EQ(h->doString("[anyGamepadReleased('a'), gamepadReleased(0, 'A'), gamepadPressed(0, 'A')].join(',')"),
            rt::Value("true,true,false"));
  h->destroy();
  // Removing the pad also takes a poll and a frame, so both are done here and the pad is gone
  // before the test ends.
  controller.remove();
  vxtest::app().poll();
  gametest::step(17);
}

TEST_F(ExtraFunctions, SaveSlotsKeepTheirFirstFolderAndReachTheFileOnlyWhenFlushed) {
  debugMode();
  // The second call is refused with a note and the slot stays with 'mine', which the file path
  // checked below confirms.
  run("initSaveData('slot', 'mine') initSaveData('slot', 'other')");
  EXPECT_EQ(debugLines().front(), "initSaveData: Save file already initialized: slot");
  const rt::String folder = backend::CoolUtil::getSavePath() + "/mine";
  const rt::String file = vexel::util::VxSharedObject::getPath(folder, "slot");
  EXPECT_EQ(answers("getDataFromSave('slot', 'score', 'none')"), "none");
  // The value can be read back at once although no file exists: setting a field changes only the
  // slot in memory.
  run("setDataFromSave('slot', 'score', 12)");
  EXPECT_EQ(run("return getDataFromSave('slot', 'score', 0)"), rt::Value(12));
  EXPECT_FALSE(rt::FileSystem::exists(file));
  run("flushSaveData('slot')");
  EXPECT_TRUE(rt::FileSystem::exists(file));
  run("setDataFromSave('slot', 'score', nil)");  // a field holding null is present
  // The fallback of 5 is used only for a field that is absent, so a field set to nil answers nil.
  EXPECT_EQ(run("return getDataFromSave('slot', 'score', 5) == nil"), rt::Value(true));
  run("eraseSaveData('slot')");
  EXPECT_FALSE(rt::FileSystem::exists(file));
  // Erasing removes the fields along with the file, so the fallback applies again.
  EXPECT_EQ(run("return getDataFromSave('slot', 'score', 5)"), rt::Value(5));

  // One argument list serves all four callbacks, and each must name itself and the unknown slot in
  // its line.
  for (const char* call : {"flushSaveData", "setDataFromSave", "eraseSaveData", "getDataFromSave"}) {
    run(std::string(call) + "('never', 'f', 1)");
    EXPECT_EQ(debugLines().front(), std::string(call) + ": Save file not initialized: never");
  }
  // An unknown slot still gives the script its fallback value, besides the debug line.
  EXPECT_EQ(run("return getDataFromSave('never', 'f', 'fallback')"), rt::Value("fallback"));

  // Without a folder the slot lies in the game's own save folder.
  run("initSaveData('plain') setDataFromSave('plain', 'k', 1) flushSaveData('plain')");
  EXPECT_TRUE(rt::FileSystem::exists(
      vexel::util::VxSharedObject::getPath(backend::CoolUtil::getSavePath() + "/ririvivuzedovu", "plain")));
  // The slot's problems are red, its second opening is not.
  auto colourOf = [this](const std::string& text) {
    // Finds the live debug line with exactly this text and answers its colour without the alpha
    // byte.
    for (const auto& member : game->luaDebugGroup->members->items()) {
      auto line = rt::dynamicCast<vexel::text::VxText>(member);
      if (line && line->exists && line->text == rt::String(text)) return static_cast<uint32_t>(line->color) & 0xFFFFFF;
    }
    // This value is neither red nor white, so a line that was not found fails either check below.
    return 0x123456u;
  };
  EXPECT_EQ(colourOf("flushSaveData: Save file not initialized: never"), 0xFF0000u);
  EXPECT_EQ(colourOf("initSaveData: Save file already initialized: slot"), 0xFFFFFFu);
}

TEST_F(ExtraFunctions, FilesStayInsideTheModFolders) {
  debugMode();
  // One file lies in each searched place, and the short names below must find both without naming
  // the folder.
  writeFile("mods/note.txt", "from mods");
  writeFile("assets/shared/data/info.txt", "shared");
  EXPECT_EQ(run("return getTextFromFile('note.txt')"), rt::Value("from mods"));
  EXPECT_EQ(run("return getTextFromFile('data/info.txt')"), rt::Value("shared"));
  // With true as second argument the path is taken as it stands, without the mod folders, so the
  // bare name finds nothing; 'mods/note.txt' is found that way further down.
  EXPECT_EQ(run("return getTextFromFile('note.txt', true) == nil"), rt::Value(true));
  // A switch reads by its integer value: 0.5 is off, so the mod folders are still searched.
  EXPECT_EQ(run("return getTextFromFile('note.txt', 0.5)"), rt::Value("from mods"));
  EXPECT_EQ(answers("tostring(checkFileExists('note.txt')), tostring(checkFileExists('data/info.txt')),"
                    "tostring(checkFileExists('mods/note.txt', true)), tostring(checkFileExists('gone.txt'))"),
            "true,true,true,false");

  // A relative path writes below "mods/", never above it.
  EXPECT_EQ(run("return saveFile('written.txt', 'hello')"), rt::Value(true));
  EXPECT_EQ(rt::FileSystem::readText("mods/written.txt"), "hello");
  // Without content nothing is written: the file stays as it was.
  EXPECT_EQ(run("return saveFile('written.txt')"), rt::Value(false));
  // rfind with position 0 is a starts-with test; the reason after the colon is left open.
  EXPECT_EQ(debugLines().front().rfind("saveFile: Error trying to save written.txt: ", 0), 0u) << debugLines().front();
  EXPECT_EQ(rt::FileSystem::readText("mods/written.txt"), "hello");
  EXPECT_EQ(run("return saveFile('../escape.txt', 'out')"), rt::Value(false));
  EXPECT_FALSE(rt::FileSystem::exists("escape.txt"));
  EXPECT_EQ(debugLines().front().rfind("saveFile: Error trying to save ../escape.txt: ", 0), 0u);
  // Outside the game folder: an absolute path, and a link inside "mods/" leading there
  // (followed before the check).
  std::string outsideDir = (std::filesystem::temp_directory_path() / "scriptsets-outside-XXXXXX").string();
  // mkdtemp replaces the six X's inside the string itself, so outsideDir holds the real folder
  // name from here on.
  ASSERT_TRUE(mkdtemp(outsideDir.data()));
  const std::string outside = outsideDir + "/escape.txt";
  EXPECT_EQ(run("return saveFile('" + outside + "', 'out', true)"), rt::Value(false));
  EXPECT_FALSE(std::filesystem::exists(outside));
  // A missing parent folder makes the save answer false.
  EXPECT_EQ(run("return saveFile('no/such/folder.txt', 'x')"), rt::Value(false));
  ASSERT_EQ(symlink(outsideDir.c_str(), "mods/out"), 0);
  EXPECT_EQ(run("return saveFile('out/escape.txt', 'x')"), rt::Value(false));
  EXPECT_FALSE(std::filesystem::exists(outside));
  // Listing and existence checks refuse the same link: the list is empty and the folder counts as
  // absent.
  EXPECT_EQ(answers("#directoryFileList('mods/out'), tostring(checkFileExists('mods/out', true))"), "0,false");
  // unlink removes the link and leaves its target, so the outside folder has to be removed
  // separately.
  unlink("mods/out");
  std::filesystem::remove_all(outsideDir);

  const size_t before = debugLines().size();
  EXPECT_EQ(run("return deleteFile('gone.txt')"), rt::Value(false));
  // Deleting a file that is not there answers false without adding a debug line.
  EXPECT_EQ(debugLines().size(), before);
  EXPECT_EQ(run("return deleteFile('written.txt')"), rt::Value(true));
  EXPECT_FALSE(rt::FileSystem::exists("mods/written.txt"));
  EXPECT_EQ(run("return deleteFile('data/info.txt')"), rt::Value(true));  // the shared assets
  EXPECT_FALSE(rt::FileSystem::exists("assets/shared/data/info.txt"));
}

TEST_F(ExtraFunctions, FolderListings) {
  // The file inside 'sub' must not show up: a listing names the direct entries only, folders
  // included.
  writeFile("mods/list/a.txt", "");
  writeFile("mods/list/sub/b.txt", "");
  // A set is used because the order of a folder listing is not fixed.
  std::set<std::string> names;
  const rt::Value listed = run("return table.concat(directoryFileList('mods/list'), '|')");
  for (const rt::String& n : listed.toText().split("|")) names.insert(n.text());
  EXPECT_EQ(names, (std::set<std::string>{"a.txt", "sub"}));
  // A missing folder gives an empty table and not nil, on which # would raise a Lua error.
  EXPECT_EQ(run("return #directoryFileList('mods/none')"), rt::Value(0));
  EXPECT_EQ(run("return #directoryFileList('/')"), rt::Value(0));  // outside the game folder
}

TEST_F(ExtraFunctions, Strings) {
  // Splitting keeps empty parts: 'a,,b,' gives 'a', '', 'b' and '', four in all, joined as
  // 'a||b|'. An empty separator splits into single characters. Trimming removes the tab, newline
  // and spaces at the ends but keeps the space between x and y.
  EXPECT_EQ(answers("table.concat(stringSplit('a,,b,', ','), '|'), #stringSplit('a,,b,', ','),"
                    "table.concat(stringSplit('abc', ''), '|'), stringTrim('\\t x y \\n'),"
                    "tostring(stringStartsWith('solvanne', 'sol')), tostring(stringEndsWith('solvanne', 'sol'))"),
            "a||b|,4,a|b|c,x y,true,false");
}

TEST_F(ExtraFunctions, RandomNumbersHonourTheirExclusions) {
  std::set<int> ints, zeroOrOne;
  bool never = false, always = true;
  // With 200 draws it is practically impossible for one of two equally likely values never to
  // appear, so the sets can be compared exactly.
  for (int i = 0; i < 200; ++i) {
    ints.insert(run("return getRandomInt(1, 3, '2')").toInt());
    zeroOrOne.insert(run("return getRandomInt(0, 1, 'x')").toInt());  // "x" excludes 0
    // The two flags gather all draws: a single true at chance 0, or a single false at chance 100,
    // fails the test.
    never = never || run("return getRandomBool(0)").toBool();
    always = always && run("return getRandomBool(100)").toBool();
    const double f = run("return getRandomFloat(2, 4, '3')").toFloat();
    EXPECT_TRUE(f >= 2 && f <= 4 && f != 3);
  }
  EXPECT_EQ(ints, (std::set<int>{1, 3}));
  EXPECT_EQ(zeroOrOne, (std::set<int>{1}));
  EXPECT_FALSE(never);
  EXPECT_TRUE(always);
  // With equal bounds the only possible answer is the bound itself.
  EXPECT_EQ(run("return getRandomFloat(7, 7)"), rt::Value(7));
  // A range that is wholly excluded still answers from the range.
  const int32_t whole = run("return getRandomInt(4, 5, '4,0x5')").toInt();
  // The list excludes 4 and, written in hexadecimal, 5, so nothing is left to draw; either number
  // is accepted.
  EXPECT_TRUE(whole == 4 || whole == 5);
}
