// The note-splash editor opened for real: the shipped and stand-in skins' sets counted,
// directions and sets stepped by keys, offsets moved, copied and pasted, frame rates
// bounded, and the configuration written beside the image and read back by the game.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/support/LabelRoom.h"
#include "game/support/MenuScreenTest.h"
#include "game/support/MouseEvent.h"
#include "game/support/PanelTexts.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/Mods.h"
#include "source/objects/NoteSplash.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "source/states/editors/NoteSplashDebugState.h"
#include "vexel/VxCamera.h"
#include "vexel/support/LogCapture.h"

namespace {

using objects::NoteSplash;
using states::editors::NoteSplashDebugState;
using vexel::VxG;

// All channels full, so a splash from a written skin reads as opaque white and stands clear of the
// editor's 128 grey in the pixel checks.
constexpr uint32_t kSplash = 0xFFFFFFFF;

// Keeps the open editor and puts back the globals that opening an editor or running a test
// changes: the current mod folder, the camera's background colour and the table of read
// configurations. Tests write a skin with writeSkin, open the editor, then load the skin by name,
// and read the result from the editor's public fields.
class NoteSplashEditor : public gametest::MenuScreenTest {
 protected:
  rt::Ref<NoteSplashDebugState> editor;
  rt::String savedMod;
  int32_t savedBackground = 0;

  void SetUp() override {
    MenuScreenTest::SetUp();
    savedMod = backend::Mods::currentModDirectory;
    savedBackground = VxG::camera->bgColor;
    // Tests share skin names and rewrite files, so a configuration kept from an earlier test must
    // not answer for the file just written.
    NoteSplash::configs->clear();
  }
  void TearDown() override {
    // The editor is let go while the base fixture is still up; the base's own teardown runs last,
    // mirroring SetUp.
    editor = nullptr;
    NoteSplash::configs->clear();
    backend::Mods::currentModDirectory = savedMod;
    VxG::camera->bgColor = savedBackground;
    MenuScreenTest::TearDown();
  }

  void openEditor() {
    editor = rt::make<NoteSplashDebugState>();
    open(editor);
    frame();
  }
  // A mod skin "noteSplashes/<name>" of solid 40 x 40 frames, two per animation, for the
  // sets given, and its configuration text when one is given.
  static void writeSkin(const std::string& name, std::vector<int> sets, const std::string& config = "",
                        const std::string& where = "mods/") {
    // A frame name is the animation name, a colour, the set number and a four-digit frame index:
    // set 1's first purple frame is "note splash purple 10000" and its second "note splash purple
    // 10001". Leaving a set out of the list leaves all four of its colours out of the sheet.
    std::vector<gametest::SheetFrame> frames;
    for (int set : sets)
      for (const char* colour : {"purple", "blue", "green", "red"})
        for (int f = 0; f < 2; ++f)
          frames.push_back({std::string("note splash ") + colour + " " + std::to_string(set) + "000" +
                                std::to_string(f),
                            40, 40, kSplash});
    writeSheet("noteSplashes/" + name, frames);
    // writeSheet puts the picture and its XML under mods/, so for another mod folder both are
    // moved there afterwards. The configuration text is written straight to its place, and where
    // has to end in a slash.
    if (where != "mods/") {
      for (const char* ext : {".png", ".xml"}) {
        rt::FileSystem::createDirectory(rt::String(where + "images/noteSplashes"));
        rt::FileSystem::rename(rt::String("mods/images/noteSplashes/" + name + ext),
                               rt::String(where + "images/noteSplashes/" + name + ext));
      }
    }
    if (!config.empty()) gametest::writeText(where + "images/noteSplashes/" + name + ".txt", config);
  }
  // Sets the name and loads directly, without going through the image field, so the field's text
  // does not change with it. The frame afterwards lets the editor update before the test reads it.
  void load(const std::string& name) {
    editor->textureName = rt::String(name);
    editor->loadFrames();
    frame();
  }
  std::string animOf(int32_t i) const { return animName(editor->splash(i)); }
  // Offsets lie in one flat list, four pairs to a set: pair k belongs to set k / 4 + 1 and
  // direction k % 4, so pair(4) is direction 0 of set 2. The numbers are copied out of the live
  // record, and k must be below pairCount().
  std::vector<double> pair(int32_t k) const {
    auto p = editor->config->get("offsets").as<rt::DynArray>()->get(k).as<rt::Array<double>>();
    return {p->get(0), p->get(1)};
  }
  int32_t pairCount() const { return editor->config->get("offsets").as<rt::DynArray>()->length(); }
  // The modifier gets a frame of its own before the key, so the editor already sees it held when
  // the key arrives. The frame after its release keeps it from colouring the next press.
  static void pressWith(SDL_Keycode held, SDL_Keycode key) {
    gametest::keyEvent(SDL_KEYDOWN, held);
    frame();
    press(key);
    gametest::keyEvent(SDL_KEYUP, held);
    frame();
  }
  static std::string readFile(const std::string& path) { return rt::FileSystem::readText(rt::String(path)).text(); }
};

TEST_F(NoteSplashEditor, OpensOnTheDefaultSkinWithSetOnePlayingOnEveryDirection) {
  openEditor();
  EXPECT_EQ(editor->imageInputText->text.text(), "noteSplashes");
  EXPECT_EQ(editor->texturePath.text(), "noteSplashes/noteSplashes");
  EXPECT_EQ(editor->maxAnims, 2);
  EXPECT_EQ(editor->nameInputText->text.text(), "note splash");
  EXPECT_DOUBLE_EQ(editor->stepperMinFps->value, 22);
  EXPECT_DOUBLE_EQ(editor->stepperMaxFps->value, 26);
  EXPECT_EQ(editor->curAnimText->text.text(), "Current Animation: 1 / 2\n(Press W/S to change)");
  EXPECT_EQ(editor->curFrameText->text.text(), "Force Frame Disabled\n(Press Q/E to change)");
  // The box starts 20 pixels up and left of the first arrow, which stands at (240, 290).
  EXPECT_DOUBLE_EQ(editor->selection->x, 220);
  EXPECT_DOUBLE_EQ(editor->selection->y, 270);
  EXPECT_EQ(editor->offsetsText->text.text(), "[10,10]");
  const std::string help =
      "Press SPACE to Reset animation\n\n\t\t\tPress ENTER twice to save to the loaded Note Splash PNG's folder\n\n"
      "\t\t\tA/D change selected note - Arrow Keys to change offset (Hold shift for 10x)\n\n\t\t\tCtrl + C/V - Copy & Paste";
  // Checks the expected literal itself, tabs and line breaks included, before it is looked for
  // among the panel's texts.
  EXPECT_EQ(help.size(), 209u);
  const auto texts = gametest::panelTexts(editor->members);
  for (const std::string& text : {std::string("Image Name:"), std::string("Animation Name:"),
                                  std::string("Min/Max Framerate:"), help})
    EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
  const double pairs[4][2] = {{10, 10}, {12, 10}, {14, 10}, {16, 10}};
  for (int32_t i = 0; i < 4; ++i) {
    auto s = editor->splash(i);
    EXPECT_EQ(animOf(i), "note" + std::to_string(i) + "-1");
    // The rate may fall anywhere between the two bounds, so only the range can be checked here.
    const double rate = s->animation->_curAnim->frameRate;
    EXPECT_GE(rate, 22) << i;
    EXPECT_LE(rate, 26) << i;
    // The splash's offset is a fixed 10 plus the pair from the configuration: direction 3 has the
    // pair (16, 10) and so the offset (26, 20).
    EXPECT_DOUBLE_EQ(s->offset->x, 10 + pairs[i][0]) << i;
    EXPECT_DOUBLE_EQ(s->offset->y, 10 + pairs[i][1]) << i;
    // Arrows stand 220 apart from x 240 and are 112 wide. The splash sits 0.95 of a width to the
    // left, so direction 0 is at 240 - 106.4 = 133.6, and a whole 112 above the arrow's top, 290 -
    // 112 = 178.
    EXPECT_NEAR(s->x, 240 + 220 * i - 0.95 * 112, 1e-9);
    EXPECT_DOUBLE_EQ(s->y, 178);
  }
  // The colour is held as a signed 32-bit number, so the opaque grey has to be cast before it can
  // be compared.
  EXPECT_EQ(VxG::camera->bgColor, static_cast<int32_t>(0xFF808080u));
  show();
  vxtest::expectNear(pixel(600, 40), vxtest::Rgba{128, 128, 128, 255}, 3, "grey background");
  // Two pixels inside the box's corner at (220, 270).
  vxtest::expectNear(pixel(222, 272), vxtest::Rgba{77, 77, 77, 255}, 3, "selection box");
}

// The shipped skin's pictures stand in frames that put their middle on their arrow's,
// moved by the skin's own offset pair; nothing of them is left far up and left.
TEST_F(NoteSplashEditor, TheShippedSplashesStandOnTheirArrows) {
  openEditor();
  editor->notes->set_visible(false);  // the splashes alone on the grey
  show();
  const vxtest::Rgba grey{128, 128, 128, 255};
  const double pairs[4][2] = {{10, 10}, {12, 10}, {14, 10}, {16, 10}};
  for (int32_t i = 0; i < 4; ++i) {
    // 56 is half an arrow. An offset shifts the picture left and up, so the pair is taken away:
    // direction 0 is sampled at (286, 336), direction 3 at (940, 336).
    const double x = 240 + 220 * i + 56 - pairs[i][0], y = 290 + 56 - pairs[i][1];
    EXPECT_NE(pixel(x, y), grey) << "direction " << i;
    vxtest::expectNear(pixel(x - 135, y - 135), grey, 3, "far up and left");
  }
}

TEST_F(NoteSplashEditor, CountsTheCompleteSetsFromTheFirst) {
  openEditor();
  // The shipped skin comes last, after one that counts 0, so its 2 also shows that each load
  // counts afresh.
  struct Case {
    const char* skin;
    int32_t sets;
  } cases[] = {{"splashSetsGap", 2}, {"splashNoGreen", 1}, {"noSuchSkin", 0}, {"noteSplashes", 2}};
  for (const Case& c : cases) {
    load(c.skin);
    EXPECT_EQ(editor->maxAnims, c.sets) << c.skin;
  }
  load("noSuchSkin");
  EXPECT_EQ(editor->curAnimText->text.text(), "INVALID ANIMATION NAME");
  EXPECT_EQ(editor->curFrameText->text.text(), "");
  // No configuration of its own: the default skin's is shown.
  EXPECT_EQ(editor->nameInputText->text.text(), "note splash");
}

TEST_F(NoteSplashEditor, KeysStepTheDirectionAndTheSetRoundTheirEnds) {
  openEditor();
  press(SDLK_a);
  // Stepping back from direction 0 wraps to 3, and the box follows to 220 + 3 * 220 = 880.
  EXPECT_EQ(editor->curSelected, 3);
  EXPECT_DOUBLE_EQ(editor->selection->x, 880);
  press(SDLK_d);
  EXPECT_EQ(editor->curSelected, 0);
  press(SDLK_s);
  EXPECT_EQ(editor->curAnim, 2);
  EXPECT_EQ(animOf(0), "note0-2");
  // The text shows the pair of the set on view: direction 0 in set 2 is pair 4 of the list, not
  // pair 0.
  EXPECT_EQ(editor->offsetsText->text.text(), "[20,20]");
  press(SDLK_w);
  EXPECT_EQ(editor->curAnim, 1);
  // Set numbers start at 1, so going back from 1 wraps to the highest, 2.
  press(SDLK_w);
  EXPECT_EQ(editor->curAnim, 2);
}

TEST_F(NoteSplashEditor, ShowingAMissingSetCopiesPairsFromEarlierOnes) {
  // The sheet has two sets but the text has pairs for the first only, so pairs 4 to 7 do not exist
  // until set 2 is shown.
  writeSkin("fourPairs", {1, 2}, "note splash\n20 24\n1 2\n3 4\n5 6\n7 8");
  openEditor();
  load("fourPairs");
  ASSERT_EQ(editor->maxAnims, 2);
  EXPECT_EQ(pairCount(), 4);
  editor->changeAnim(1);
  ASSERT_EQ(pairCount(), 8);
  // Each new pair takes the numbers of pair 0, not those of its own direction: direction 3 gets
  // (1, 2) although set 1 has (7, 8) there.
  for (int32_t k = 4; k < 8; ++k) EXPECT_EQ(pair(k), (std::vector<double>{1, 2})) << k;
  // The copies stand apart from their source.
  editor->selectedArray(0)->set(0, 99);
  // Set 2 is on view, so the 99 went into pair 4. Had the copy shared its array with pair 0, the
  // change would show up here.
  EXPECT_EQ(pair(0), (std::vector<double>{1, 2}));

  // No offset lines at all: every pair starts at (0, 0).
  writeSkin("noPairs", {1}, "note splash\n20 24");
  load("noPairs");
  // Loading already fills in the pairs of the first set; no key press or changeAnim is needed.
  EXPECT_EQ(pairCount(), 4);
  EXPECT_EQ(editor->offsetsText->text.text(), "[0,0]");
}

TEST_F(NoteSplashEditor, ArrowsMoveTheSelectedSplashOneOrTenPixels) {
  // Zero pairs leave just the fixed 10 in each offset, which keeps the pixel sums below simple.
  writeSkin("solid", {1}, "note splash\n24 24\n0 0\n0 0\n0 0\n0 0");
  openEditor();
  load("solid");
  auto s = editor->splash(0);
  ASSERT_EQ(editor->maxAnims, 1);
  // Drawn at its position less the offset (10, 10): x 123.6, y 168.
  show();
  vxtest::expectNear(pixel(125, 170), vxtest::rgb(kSplash), 3, "splash before");
  pressWith(SDLK_LSHIFT, SDLK_RIGHT);
  // The offset is subtracted when drawing, so moving right lowers the pair: ten pixels right takes
  // x from 0 to -10, and the splash's own offset from 10 to 10 - 10 = 0.
  EXPECT_EQ(pair(0), (std::vector<double>{-10, 0}));
  EXPECT_EQ(editor->offsetsText->text.text(), "[-10,0]");
  EXPECT_DOUBLE_EQ(s->offset->x, 0);
  show();
  vxtest::expectNear(pixel(125, 170), vxtest::Rgba{128, 128, 128, 255}, 3, "left edge left behind");
  // The 40-pixel frame now covers x 133.6 to 173.6. It ended at 163.6 before, so this point was
  // outside it.
  vxtest::expectNear(pixel(170, 170), vxtest::rgb(kSplash), 3, "moved 10 right");

  // Left and right in one frame move left; up and down together move up.
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LEFT);
  // All four keys go down before a single frame, so the editor meets them together. Left and up
  // each add 1, taking the pair from (-10, 0) to (-9, 1).
  gametest::keyEvent(SDL_KEYDOWN, SDLK_RIGHT);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_UP);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_DOWN);
  frame();
  for (SDL_Keycode k : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN}) gametest::keyEvent(SDL_KEYUP, k);
  frame();
  EXPECT_EQ(pair(0), (std::vector<double>{-9, 1}));
}

TEST_F(NoteSplashEditor, CopyAndPasteAPairBetweenDirections) {
  openEditor();
  pressWith(SDLK_LCTRL, SDLK_v);  // nothing copied yet
  EXPECT_EQ(pair(0), (std::vector<double>{10, 10}));
  press(SDLK_d);
  press(SDLK_d);
  pressWith(SDLK_LCTRL, SDLK_c);
  press(SDLK_a);
  pressWith(SDLK_LCTRL, SDLK_v);
  EXPECT_EQ(pair(1), (std::vector<double>{14, 10}));
  // The paste reaches the splash on screen as well as the record: 10 + 14 = 24.
  EXPECT_DOUBLE_EQ(editor->splash(1)->offset->x, 24);
  EXPECT_EQ(editor->offsetsText->text.text(), "[14,10]");
  press(SDLK_LEFT);
  EXPECT_EQ(pair(1), (std::vector<double>{15, 10}));
  // Moving direction 1 after the paste must leave direction 2 alone, which holds only if the
  // numbers were copied and not the array.
  EXPECT_EQ(pair(2), (std::vector<double>{14, 10}));
}

TEST_F(NoteSplashEditor, TheFrameRateBoundsPushEachOther) {
  openEditor();
  // Clicks the middle of the plus button with the mouse, so the stepper raises its own change
  // event on the way to the editor.
  auto clickPlus = [](const NoteSplashDebugState::Stepper& stepper, int times) {
    auto b = stepper->button_plus;
    for (int i = 0; i < times; ++i) click(b->x + b->get_width() / 2, b->y + b->get_height() / 2);
  };
  // Six steps take the minimum from 22 to 28, past the maximum of 26, which is pushed up to 28
  // with it.
  clickPlus(editor->stepperMinFps, 6);
  EXPECT_DOUBLE_EQ(editor->stepperMinFps->value, 28);
  EXPECT_DOUBLE_EQ(editor->stepperMaxFps->value, 28);
  EXPECT_EQ(editor->config->get("minFps"), rt::Value(28));
  EXPECT_EQ(editor->config->get("maxFps"), rt::Value(28));
  editor->stepperMaxFps->set_value(12);
  // set_value is followed by the change event sent by hand, standing for a click. A maximum of 12
  // pulls the minimum down from 28, and the record follows.
  editor->getEvent(vexel::addons::ui::VxUINumericStepper::CHANGE_EVENT, rt::Value(editor->stepperMaxFps), rt::Value());
  EXPECT_DOUBLE_EQ(editor->stepperMinFps->value, 12);
  EXPECT_EQ(editor->config->get("minFps"), rt::Value(12));
  press(SDLK_SPACE);
  // With both bounds at 12 only one rate is possible, so here it can be compared exactly. SPACE
  // restarts the splashes, which then take up the new range.
  EXPECT_DOUBLE_EQ(editor->splash(0)->animation->_curAnim->frameRate, 12);

  // Both steppers hold 1 to 60 in whole steps; the record keeps a range read outside that
  // until a stepper changes it.
  writeSkin("wide", {1}, "note splash\n0 90\n1 2\n3 4\n5 6\n7 8");
  load("wide");
  EXPECT_DOUBLE_EQ(editor->stepperMinFps->value, 1);
  EXPECT_DOUBLE_EQ(editor->stepperMaxFps->value, 60);
  EXPECT_EQ(editor->config->get("minFps"), rt::Value(0));
  EXPECT_EQ(editor->config->get("maxFps"), rt::Value(90));
  for (const auto& stepper : {editor->stepperMinFps, editor->stepperMaxFps}) {
    EXPECT_DOUBLE_EQ(stepper->stepSize, 1);
    EXPECT_EQ(stepper->decimals, 0);
  }
  EXPECT_EQ(editor->stepperMinFps->name, "min_fps");
  EXPECT_EQ(editor->stepperMaxFps->name, "max_fps");
  auto minus = editor->stepperMaxFps->button_minus;
  click(minus->x + minus->get_width() / 2, minus->y + minus->get_height() / 2);
  // One click on the maximum writes both ends from the steppers: 90 becomes 60 - 1 = 59, and the
  // untouched minimum goes from 0 to the 1 its stepper shows.
  EXPECT_EQ(editor->config->get("minFps"), rt::Value(1));
  EXPECT_EQ(editor->config->get("maxFps"), rt::Value(59));
}

TEST_F(NoteSplashEditor, QAndEForceAFrameWithinTheLongestAnimation) {
  openEditor();
  press(SDLK_e);
  // Forcing starts from -1, meaning off, so the first E gives frame 0. The text counts from 1 and
  // shows it as 1 / 4.
  EXPECT_EQ(editor->forceFrame, 0);
  EXPECT_EQ(editor->curFrameText->text.text(), "Force Frame: 1 / 4\n(Press Q/E to change)");
  EXPECT_TRUE(editor->splash(0)->animation->_curAnim->paused);
  for (int i = 0; i < 5; ++i) press(SDLK_e);
  // Six presses in all would reach 5, but the frame stops at 3, the last of four. Unlike
  // directions and sets it does not wrap.
  EXPECT_EQ(editor->forceFrame, 3);
  // Read from direction 2 while direction 0 is selected: the forced frame applies to more than the
  // selected splash.
  EXPECT_EQ(editor->splash(2)->animation->_curAnim->curFrame, 3);
  for (int i = 0; i < 5; ++i) press(SDLK_q);
  // Q stops at frame 0 and does not switch forcing off; SPACE does that.
  EXPECT_EQ(editor->forceFrame, 0);
  press(SDLK_SPACE);
  EXPECT_EQ(editor->forceFrame, -1);
}

TEST_F(NoteSplashEditor, TypingBlocksTheKeysAndTheAnimationNameFollowsEveryKeystroke) {
  openEditor();
  auto field = editor->nameInputText;
  click(field->x + 4, field->y + 4);
  ASSERT_TRUE(field->hasFocus);
  // The volume keys are emptied while a field has the focus, so typing cannot change the volume.
  EXPECT_EQ(VxG::sound->volumeUpKeys->length(), 0);
  // The click lands near the start of the text, so the caret is sent to the end before the last
  // letter is deleted.
  press(SDLK_END);
  press(SDLK_BACKSPACE);  // the back bind types while the field has the focus
  EXPECT_EQ(editor->config->get("anim").toText().text(), "note splas");
  // The frames are named "note splash" and then a colour, so "note splas" matches no set, and the
  // count follows without ENTER.
  EXPECT_EQ(editor->maxAnims, 0);
  EXPECT_EQ(editor->curAnimText->text.text(), "INVALID ANIMATION NAME");
  type("h");
  EXPECT_EQ(editor->maxAnims, 2);
  EXPECT_EQ(editor->curSelected, 0);
  EXPECT_EQ(current<NoteSplashDebugState>(), editor);
  // The first key only gives up the focus. ESCAPE after it is then taken as the way back to the
  // menu.
  press(SDLK_RETURN);
  EXPECT_FALSE(field->hasFocus);
  press(SDLK_ESCAPE);
  EXPECT_TRUE(framesUntil([] { return current<states::editors::MasterEditorMenu>() != nullptr; }, 120));
  EXPECT_FALSE(VxG::mouse->visible);
}

TEST_F(NoteSplashEditor, TwoEntersWithinHalfASecondSaveAndTheGameReadsItBack) {
  // The spaces round the name are lost on saving, so they show whether the file was rewritten.
  // Twelve pairs are given where two sets use eight, to see the surplus dropped.
  writeSkin("modSkin", {1, 2}, "  note splash  \n20 24\n1 2\n3 4\n5 6\n7 8\n9 10\n11 12\n13 14\n15 16\n0 0\n0 0\n0 0\n0 0");
  openEditor();
  load("modSkin");
  press(SDLK_LEFT);
  press(SDLK_RETURN);
  EXPECT_EQ(editor->savedText->text.text(), "Press ENTER again to save.");
  EXPECT_TRUE(editor->savedText->visible);
  // Long enough for the half second to run out, so the next ENTER counts as a first one again and
  // does not save.
  frames(40);
  EXPECT_FALSE(editor->savedText->visible);
  EXPECT_EQ(readFile("mods/images/noteSplashes/modSkin.txt").substr(0, 2), "  ");  // not written

  press(SDLK_RETURN);
  press(SDLK_RETURN);
  EXPECT_EQ(editor->savedText->text.text(), "Saved to: mods/images/noteSplashes/modSkin.txt");
  EXPECT_EQ(pairCount(), 8);
  // Saving trims the name, writes the moved first pair as "2 2" and keeps 2 * 4 = 8 pairs,
  // dropping the four zero pairs.
  EXPECT_EQ(readFile("mods/images/noteSplashes/modSkin.txt"),
            "note splash\n20 24\n2 2\n3 4\n5 6\n7 8\n9 10\n11 12\n13 14\n15 16");
  frames(170);
  EXPECT_TRUE(editor->savedText->visible);
  frames(10);
  EXPECT_FALSE(editor->savedText->visible);

  // Without this the configuration already held in memory could be returned, and the saved file
  // would not be put to the test.
  NoteSplash::configs->clear();
  auto read = NoteSplash::precacheConfig("noteSplashes/modSkin");
  ASSERT_TRUE(read);
  EXPECT_EQ(rt::trim(read->get("anim").toText()).text(), "note splash");
  EXPECT_EQ(read->get("minFps"), rt::Value(20));
  EXPECT_EQ(read->get("maxFps"), rt::Value(24));
  auto offsets = read->get("offsets").as<rt::DynArray>();
  ASSERT_EQ(offsets->length(), 8);
  EXPECT_EQ(rt::Json::stringify(offsets->get(0)), "[2,2]");
  EXPECT_EQ(rt::Json::stringify(offsets->get(7)), "[15,16]");
}

TEST_F(NoteSplashEditor, UnreadableFrameRatesAreWrittenAsTheSteppersShowThem) {
  // Neither word is a number, so both steppers show their lowest value, 1, and the file gets "1 1"
  // in place of the words.
  writeSkin("odd", {1}, "note splash\nfast slow\n1 2\n3 4\n5 6\n7 8");
  openEditor();
  load("odd");
  EXPECT_DOUBLE_EQ(editor->stepperMinFps->value, 1);
  // Called directly, which skips the double ENTER.
  editor->saveFile();
  EXPECT_EQ(readFile("mods/images/noteSplashes/odd.txt"), "note splash\n1 1\n1 2\n3 4\n5 6\n7 8");
}

TEST_F(NoteSplashEditor, WithoutAnyConfigurationAnEmptyRecordIsShown) {
  const rt::String savedSkin = NoteSplash::defaultNoteSplash, savedTexture = NoteSplashDebugState::defaultTexture;
  NoteSplash::defaultNoteSplash = "noteSplashes/noSuchDefault";
  NoteSplashDebugState::defaultTexture = "noSuchDefault";
  openEditor();
  // Put back as soon as the editor is open and before the first ASSERT, which would leave the test
  // early and carry the false defaults into later tests.
  NoteSplash::defaultNoteSplash = savedSkin;
  NoteSplashDebugState::defaultTexture = savedTexture;
  ASSERT_TRUE(editor->config);
  EXPECT_EQ(editor->nameInputText->text.text(), "");
  EXPECT_EQ(editor->maxAnims, 0);
  EXPECT_EQ(editor->curAnimText->text.text(), "INVALID ANIMATION NAME");
  // Changing direction with no pairs read must still work, and shows a pair of zeros.
  press(SDLK_d);
  EXPECT_EQ(editor->offsetsText->text.text(), "[0,0]");
}

TEST_F(NoteSplashEditor, TheFileWritesNumbersInTheirShortestForm) {
  auto config = rt::record({{"anim", rt::Value("a")}, {"minFps", rt::Value(3)}, {"maxFps", rt::Value(4)}});
  auto offsets = rt::make<rt::DynArray>();
  // Covers a whole number, a negative, a fraction and both exponent forms: 10 is written without a
  // decimal point, 1e15 as "1e+15" and 1e-5 as "1e-05".
  for (const auto& p : std::vector<std::pair<double, double>>{{10, -5}, {12.5, 1e15}, {1e-5, 0}})
    offsets->push(rt::Value(rt::newArray<double>({p.first, p.second})));
  config->set("offsets", rt::Value(offsets));
  // The name, the two rates and each pair take a line of their own, with no line break after the
  // last. configText works on the record alone, so no editor is opened.
  EXPECT_EQ(NoteSplashDebugState::configText(config).text(), "a\n3 4\n10 -5\n12.5 1e+15\n1e-05 0");
}

TEST_F(NoteSplashEditor, AFolderNamedLikeAnImageStillSavesBesideTheImage) {
  rt::FileSystem::createDirectory("mods/my.pngs");
  writeSkin("x", {1}, "p\n1 2\n0 0\n0 0\n0 0\n0 0", "mods/my.pngs/");
  writeSkin("x", {}, "", "mods/my.pngs/");
  // The folder's own name contains ".png". A save path cut at the first ".png" would come out as
  // mods/my.txt, so this file shows whether that happened.
  gametest::writeText("mods/my.txt", "keep me");
  backend::Mods::currentModDirectory = "my.pngs";
  openEditor();
  load("x");
  editor->saveFile();
  EXPECT_EQ(editor->savedText->text.text(), "Saved to: mods/my.pngs/images/noteSplashes/x.txt");
  EXPECT_EQ(readFile("mods/my.txt"), "keep me");
}

TEST_F(NoteSplashEditor, AFailedWriteKeepsTheOldFileAndSaysSo) {
  writeSkin("locked", {1}, "p\n1 2\n0 0\n0 0\n0 0\n0 0");
  // A folder standing at the name with ".saving" added makes the write fail before the real file
  // is touched.
  rt::FileSystem::createDirectory("mods/images/noteSplashes/locked.txt.saving");
  openEditor();
  load("locked");
  vxtest::LogCapture log;
  editor->saveFile();
  EXPECT_EQ(editor->savedText->text.text(), "Could not save to: mods/images/noteSplashes/locked.txt");
  EXPECT_TRUE(log.saw("Could not save"));
  EXPECT_EQ(readFile("mods/images/noteSplashes/locked.txt"), "p\n1 2\n0 0\n0 0\n0 0\n0 0");

  // A typed name that leads out of the game's folder writes nothing there.
  load("../../../../../outside");
  editor->saveFile();
  // rfind with position 0 looks only at the start, so this asks whether the text begins with the
  // message, whatever path follows.
  EXPECT_EQ(editor->savedText->text.text().rfind("Could not save to: ", 0), 0u);
  EXPECT_FALSE(rt::FileSystem::exists("../outside.txt"));
}

TEST_F(NoteSplashEditor, AnImageThatFailsToLoadFallsBackToTheDefaultWithItsMessage) {
  writeSolidPng("mods/images/noteSplashes/oldSheet.png", 8, 8);
  // The sheet gives sizes as w and h where the Sparrow format has width and height, so the picture
  // exists but its frames cannot be loaded.
  gametest::writeText("mods/images/noteSplashes/oldSheet.xml",
                      R"(<TextureAtlas><SubTexture name="a0000" x="0" y="0" w="4" h="4"/></TextureAtlas>)");
  openEditor();
  auto field = editor->imageInputText;
  click(field->x + 4, field->y + 4);
  ASSERT_TRUE(field->hasFocus);
  press(SDLK_END);
  // "noteSplashes" has 12 letters; the two extra presses fall on an empty field and do nothing.
  for (int i = 0; i < 14; ++i) press(SDLK_BACKSPACE);
  type("oldSheet");
  EXPECT_EQ(editor->texturePath.text(), "noteSplashes/noteSplashes");  // typing reloads nothing
  // Starts before ENTER, because the load it sets off is what writes the error line.
  rt::TraceCapture trace;
  press(SDLK_RETURN);
  EXPECT_FALSE(field->hasFocus);
  // The field keeps the name as typed so it can be corrected, while textureName goes back to the
  // skin really shown.
  EXPECT_EQ(field->text.text(), "oldSheet");
  EXPECT_EQ(editor->textureName.text(), "noteSplashes");
  EXPECT_EQ(editor->maxAnims, 2);
  EXPECT_TRUE(editor->missingText->visible);
  EXPECT_TRUE(editor->missingTextBG->visible);
  EXPECT_EQ(editor->missingText->text.text(), "ERROR WHILE LOADING IMAGE:\noldSheet");
  EXPECT_NEAR(editor->missingText->y, (VxG::height - editor->missingText->get_height()) / 2, 1e-9);
  bool reported = false;
  for (const auto& line : trace.lines()) reported = reported || line.find("ERROR! ") != std::string::npos;
  EXPECT_TRUE(reported);
  frames(160);  // 2.5 s
  EXPECT_FALSE(editor->missingText->visible);
  EXPECT_FALSE(editor->missingTextBG->visible);
}

TEST_F(NoteSplashEditor, IsMadeAndReadByName) {
  // Created from its class name with no arguments and never opened, so the values read below are
  // the ones the fields start with.
  auto made = rt::Type::createInstance(rt::Type::resolveClass("states.editors.NoteSplashDebugState"), {});
  ASSERT_TRUE(made.as<NoteSplashDebugState>());
  EXPECT_EQ(rt::Reflect::field(made, "textureName").toText().text(), "noteSplashes");
  EXPECT_EQ(rt::Reflect::field(made, "forceFrame"), rt::Value(-1));
  EXPECT_EQ(rt::Reflect::field(made, "curAnim"), rt::Value(1));
  EXPECT_EQ(rt::Reflect::field(made, "maxNotes"), rt::Value(4));
  const std::vector<rt::String> names = NoteSplashDebugState::staticClass().fieldNames();
  EXPECT_EQ(names.front().text(), "config");
  // Checks a position as well as a name, so adding or moving a field ahead of this one changes the
  // result.
  EXPECT_EQ(names[25].text(), "maxFrame");
}

// A reader tells the words of every text in the widgets' face apart, and each word reads as one.
TEST_F(NoteSplashEditor, EveryTextInTheWidgetsFaceSpacesItsLettersEvenly) {
  // Made before the editor opens, so it is in place while the texts are built, and it lives until
  // the spacing has been checked.
  const gametest::WidgetFace face;
  openEditor();
  gametest::expectEvenSpacing(editor);
}

}  // namespace
