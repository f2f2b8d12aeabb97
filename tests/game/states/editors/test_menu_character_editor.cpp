// The menu-character editor opened for real: its three slots on the band read back as
// pixels, the record tuned by keys, clicks and typing, and the typing guard.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "game/support/EditorScreenTest.h"
#include "game/support/LabelRoom.h"
#include "game/support/MouseEvent.h"
#include "platform/prism/FileReference.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/backend/DiscordClient.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "source/states/editors/MenuCharacterEditorState.h"
#include "vexel/VxCamera.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/text/VxText.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/support/LogCapture.h"

namespace {

using states::editors::MenuCharacterEditorState;
using vexel::VxG;

// Colours are written as alpha, red, green, blue. Each sheet has its own, so one pixel tells which
// file a slot has drawn and, with kCheer, which animation.
constexpr uint32_t kDad = 0xFFFF0000, kBf = 0xFF0000FF, kGf = 0xFFFF00FF, kEdited = 0xFF00FFFF, kCheer = 0xFF00FF00;
const vxtest::Rgba kBand{249, 207, 81, 255};

// A colour over the band at an opacity.
vxtest::Rgba overBand(uint32_t argb, double alpha) {
  // Blends one channel and rounds by adding 0.5 before the cast cuts the fraction off. Blue at 0.2
  // over the band gives red 249 * 0.8 = 199.2, so 199, and blue 255 * 0.2 + 81 * 0.8 = 115.8, so
  // 116. The alpha byte of argb plays no part.
  auto mix = [&](int shift, uint8_t under) {
    return static_cast<uint8_t>(((argb >> shift) & 0xFF) * alpha + under * (1 - alpha) + 0.5);
  };
  return {mix(16, kBand.r), mix(8, kBand.g), mix(0, kBand.b), 255};
}

// The slots' default files and the start record's sheet as a mod's solid frames of
// 100 x 200, so every slot's colour and place are known.
class MenuCharacterEditor : public gametest::EditorScreenTest {
 protected:
  rt::Ref<MenuCharacterEditorState> editor;

  void SetUp() override {
    EditorScreenTest::SetUp();
    // A black background makes the area outside the band readable as exactly 0, 0, 0.
    VxG::camera->bgColor = static_cast<int32_t>(0xFF000000u);
    struct Slot {
      const char* name;
      uint32_t colour;
      const char* confirm;
    };
    // One sheet and one JSON record are written for each default character. Just bf gets a confirm
    // animation, since the boyfriend slot is the one that plays it.
    for (const Slot& s : {Slot{"dad", kDad, nullptr}, Slot{"bf", kBf, "cheer"}, Slot{"gf", kGf, nullptr}}) {
      // The animation name in the record is the frame name without its number: "stand" finds
      // "stand0000".
      std::vector<gametest::SheetFrame> frames{{"stand0000", 100, 200, s.colour}};
      std::string json = std::string(R"({"image": "t_)") + s.name +
                         R"(", "scale": 1, "position": [0, 0], "idle_anim": "stand")";
      // The record is left open here so that the confirm name can still be added; the closing
      // brace goes on when the file is written.
      if (s.confirm) {
        frames.push_back({"cheer0000", 100, 200, kCheer});
        json += R"(, "confirm_anim": "cheer")";
      }
      writeSheet(std::string("menucharacters/t_") + s.name, frames);
      gametest::writeText(std::string("mods/images/menucharacters/") + s.name + ".json", json + "}");
    }
    // The start record's idle frame has another colour than dad's own sheet, so the edited
    // opponent slot can be told from its default. The two cheer frames give the confirm animation
    // some length, so that a test can catch it playing.
    writeSheet("menucharacters/Menu_Dad", {{"M Dad Idle0000", 100, 200, kEdited},
                                           {"M Dad Cheer0000", 100, 200, kCheer},
                                           {"M Dad Cheer0001", 100, 200, kCheer}});
  }
  void TearDown() override {
    // The fixture drops its editor before the base class tears the screen down.
    editor = nullptr;
    EditorScreenTest::TearDown();
  }

  void openEditor() {
    editor = rt::make<MenuCharacterEditorState>();
    open(editor);
    // One more frame runs after opening, so a test starts from an editor that has been updated.
    frame();
  }
  rt::Ref<objects::MenuCharacter> slot(int32_t i) const { return editor->slot(i); }
  // Reads the edited record, not the sprite, so a test can check the two separately.
  double position(int32_t i) const {
    return rt::Reflect::getIndex(editor->characterFile->get("position"), i).toFloat();
  }
  // A key held over frames: down in one, up after.
  static void holdWhile(SDL_Keycode held, SDL_Keycode key, int32_t times) {
    // The held key goes down a frame before the first press, so the editor already sees it as held
    // when that press arrives, and it comes up after the last one.
    gametest::keyEvent(SDL_KEYDOWN, held);
    frame();
    for (int32_t i = 0; i < times; ++i) press(key);
    gametest::keyEvent(SDL_KEYUP, held);
    frame();
  }
  void pressButton(const char* label) { pressButtonOf(editor, label); }
  rt::Ref<vexel::addons::ui::VxUIButton> button(const char* label) const { return findButton(editor, label); }
};

TEST_F(MenuCharacterEditor, ShowsTheStartRecordInTheOpponentSlotOverTheBand) {
  openEditor();
  // The whole record is compared as text, which also pins the order of its keys, the order a saved
  // file has too. Its confirm animation starts out the same as the idle one.
  EXPECT_EQ(rt::Json::stringify(editor->characterFile),
            R"({"idle_anim":"M Dad Idle","image":"Menu_Dad","position":[0,0],"flipX":false,"scale":1,)"
            R"("confirm_anim":"M Dad Idle"})");
  ASSERT_EQ(editor->grpWeekCharacters->length, 3);
  for (int32_t i = 0; i < 3; ++i) {
    // On a screen 1280 wide the slots stand at 170, 490 and 810: quarters of the width, less 150.
    // The pixel probes below lie 50 to the right of these.
    EXPECT_DOUBLE_EQ(slot(i)->x, VxG::width * 0.25 * (1 + i) - 150) << i;
    EXPECT_DOUBLE_EQ(slot(i)->y, 70) << i;
  }
  EXPECT_DOUBLE_EQ(slot(0)->alpha, 1);
  EXPECT_EQ(slot(1)->character.text(), "bf");
  EXPECT_EQ(slot(2)->character.text(), "gf");
  EXPECT_EQ(editor->txtOffsets->text.text(), "[0,0]");
  EXPECT_TRUE(editor->opponentCheckbox->checked);
  EXPECT_FALSE(editor->radorurivCheckbox->checked);
  EXPECT_EQ(backend::DiscordClient::presence().details.text(), "Menu Character Editor");
  EXPECT_EQ(backend::DiscordClient::presence().state.text(), "Editting: Menu_Dad");
  EXPECT_TRUE(VxG::mouse->visible);

  show();
  // x = 40 is left of the first slot, so the band shows there with nothing over it.
  vxtest::expectNear(pixel(40, 300), kBand, 3, "band");
  vxtest::expectNear(pixel(220, 170), overBand(kEdited, 1), 3, "edited slot");
  // The slots that are not selected are drawn at opacity 0.2, so the expected colour is mostly
  // band.
  vxtest::expectNear(pixel(540, 170), overBand(kBf, 0.2), 4, "boyfriend slot");
  vxtest::expectNear(pixel(860, 170), overBand(kGf, 0.2), 4, "girlfriend slot");
  // With the probe at y = 445, this one brackets the band: both rows have to be plain background.
  vxtest::expectNear(pixel(40, 50), vxtest::Rgba{0, 0, 0, 255}, 3, "above the band");
  vxtest::expectNear(pixel(40, 445), vxtest::Rgba{0, 0, 0, 255}, 3, "below the band");
}

// The texts a mod maker reads: the hint under the band and the labels over the fields.
TEST_F(MenuCharacterEditor, TheHintAndTheLabelsReadAsTheyShould) {
  openEditor();
  std::string hint;
  // The hint is found by its height of 540, since the search goes through the members and not
  // through a named field.
  for (const auto& member : *editor->members)
    if (auto text = rt::dynamicCast<vexel::text::VxText>(member); text && text->y == 540) hint = text->text.text();
  EXPECT_EQ(hint, "Arrow Keys - Change Offset (Hold shift for 10x speed)\n\t\t\t\n"
                  "Space - Play \"Start Press\" animation (Radoruriv Character Type)");
  std::vector<std::pair<std::string, double>> labels;
  // An input box is itself a text here, so boxes are left out by type, and of the remaining texts
  // those ending in a colon are taken. The heights are compared with the fields' own, so moving a
  // field and its label together keeps this passing.
  for (const auto& member : *editor->UI_mainbox->getTabGroup("Character")->get_members())
    if (auto text = rt::dynamicCast<vexel::text::VxText>(member);
        text && !rt::dynamicCast<vexel::addons::ui::VxUIInputText>(member))
      if (text->text.text().back() == ':') labels.push_back({text->text.text(), text->y});
  EXPECT_EQ(labels, (std::vector<std::pair<std::string, double>>{
                        {"Image file name:", editor->imageInputText->y - 18},
                        {"Idle animation on the .XML:", editor->idleInputText->y - 18},
                        {"Start Press animation on the .XML:", editor->confirmInputText->y - 18},
                        {"Scale:", editor->scaleStepper->y - 18}}));
  EXPECT_EQ(editor->radorurivCheckbox->getLabel()->text.text(), "Radoruriv");
  EXPECT_EQ(editor->flipXCheckbox->getLabel()->text.text(), "Flip X");
}

TEST_F(MenuCharacterEditor, ArrowsMoveThePositionByOneOrTenWithShift) {
  openEditor();
  // Left raises x, because the position is an offset that is taken off when drawing. Five presses
  // with shift held give 5 * 10 = 50.
  holdWhile(SDLK_LSHIFT, SDLK_LEFT, 5);
  EXPECT_DOUBLE_EQ(position(0), 50);
  EXPECT_EQ(editor->txtOffsets->text.text(), "[50,0]");
  // 45 single steps bring x from 50 to 5. In y, one down gives -1, one with shift gives -11, and
  // one up gives -10. Left and right shift are each used once, so both have to work.
  for (int32_t i = 0; i < 45; ++i) press(SDLK_RIGHT);
  press(SDLK_DOWN);
  holdWhile(SDLK_RSHIFT, SDLK_DOWN, 1);
  press(SDLK_UP);
  EXPECT_DOUBLE_EQ(position(0), 5);
  EXPECT_DOUBLE_EQ(position(1), -10);
  EXPECT_EQ(editor->txtOffsets->text.text(), "[5,-10]");
  EXPECT_DOUBLE_EQ(slot(0)->offset->x, 5);
  EXPECT_DOUBLE_EQ(slot(0)->offset->y, -10);
  // The offset moves the drawing the other way: 5 left and 10 down.
  show();
  // The sheet is 100 x 200 and the slot stood at 170, 70. It now covers x from 165 to 265 and y
  // from 80 to 280, so 167 is newly covered, 268 is bare band and 275 lies below the old lower
  // edge of 270.
  vxtest::expectNear(pixel(167, 170), overBand(kEdited, 1), 3, "moved left");
  vxtest::expectNear(pixel(268, 170), kBand, 3, "right edge left behind");
  vxtest::expectNear(pixel(220, 275), overBand(kEdited, 1), 3, "moved down");

  // Held keys do not repeat.
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LEFT);
  // Ten frames with the key down count as one step, from 5 to 6.
  frames(10);
  gametest::keyEvent(SDL_KEYUP, SDLK_LEFT);
  frame();
  EXPECT_DOUBLE_EQ(position(0), 6);
}

TEST_F(MenuCharacterEditor, ChangingTheTypeMovesTheRecordAndReloadsTheOldSlot) {
  openEditor();
  // Slot 1 is looked at because it is the slot that would play the animation if the type were not
  // checked.
  press(SDLK_SPACE);  // not the boyfriend type: nothing plays
  EXPECT_EQ(animName(slot(1)), "idle");
  clickBox(editor->radorurivCheckbox);
  // The three boxes act as one choice: checking one clears the others, moves the record into that
  // slot and makes it opaque.
  EXPECT_EQ(editor->curTypeSelected, 1);
  EXPECT_FALSE(editor->opponentCheckbox->checked);
  EXPECT_TRUE(editor->radorurivCheckbox->checked);
  EXPECT_DOUBLE_EQ(slot(0)->alpha, 0.2);
  EXPECT_DOUBLE_EQ(slot(1)->alpha, 1);
  show();
  // The slot left behind has to load its default file again, or it would go on showing the edited
  // character: red at 0.2 and not cyan.
  vxtest::expectNear(pixel(220, 170), overBand(kDad, 0.2), 4, "opponent slot back to its default");
  vxtest::expectNear(pixel(540, 170), overBand(kEdited, 1), 3, "the record in the boyfriend slot");

  // Clicking the checked box keeps it checked.
  clickBox(editor->radorurivCheckbox);
  // A click on a checkbox would normally clear it. Here that would leave no type chosen, so the
  // box stays checked.
  EXPECT_TRUE(editor->radorurivCheckbox->checked);
  EXPECT_EQ(editor->curTypeSelected, 1);
  clickBox(editor->girlfriendCheckbox);
  EXPECT_EQ(editor->curTypeSelected, 2);
  EXPECT_FALSE(editor->radorurivCheckbox->checked);
  // The middle slot has now been both taken and given back, so its name, opacity and colour all
  // have to be those of bf again.
  EXPECT_EQ(slot(1)->character.text(), "bf");
  EXPECT_DOUBLE_EQ(slot(1)->alpha, 0.2);
  show();
  vxtest::expectNear(pixel(540, 170), overBand(kBf, 0.2), 4, "boyfriend slot back to its default");
  vxtest::expectNear(pixel(860, 170), overBand(kEdited, 1), 3, "the record in the girlfriend slot");
}

TEST_F(MenuCharacterEditor, SpacePlaysTheConfirmAnimationOnTheBoyfriendSlotThenIdle) {
  openEditor();
  clickOn(editor->confirmInputText);
  ASSERT_TRUE(editor->confirmInputText->hasFocus);
  // "M Dad Idle" is ten characters long, so ten backspaces empty the box.
  for (int32_t i = 0; i < 10; ++i) press(SDLK_BACKSPACE);
  type("M Dad Cheer");
  // Typing reaches the record at once, without waiting for Enter.
  EXPECT_EQ(editor->characterFile->get("confirm_anim").toText().text(), "M Dad Cheer");
  // The box has to lose focus first, or the space pressed later would be typed into it and not
  // play the animation.
  press(SDLK_RETURN);
  EXPECT_FALSE(editor->confirmInputText->hasFocus);
  // Changing the type loads the record into slot 1, and that load is what takes up the new confirm
  // name.
  clickBox(editor->radorurivCheckbox);
  press(SDLK_SPACE);
  EXPECT_EQ(animName(slot(1)), "confirm");
  show();
  vxtest::expectNear(pixel(540, 170), overBand(kCheer, 1), 3, "confirm frame");
  frames(10);  // two frames at 24 per second, then idle again
  EXPECT_EQ(animName(slot(1)), "idle");
  // The return to idle does not wait for the typing to end.
  press(SDLK_SPACE);
  ASSERT_EQ(animName(slot(1)), "confirm");
  // Focus is given directly, without a click, while the confirm animation is still running. If the
  // editor skipped this check along with the keys, the slot would stay on the confirm animation
  // for as long as someone typed.
  editor->idleInputText->set_hasFocus(true);
  frames(10);
  EXPECT_EQ(animName(slot(1)), "idle");
  EXPECT_TRUE(editor->idleInputText->hasFocus);
}

TEST_F(MenuCharacterEditor, TheIdleBoxNamesTheIdleFramesShownAfterAReload) {
  openEditor();
  clickOn(editor->idleInputText);
  ASSERT_TRUE(editor->idleInputText->hasFocus);
  // The caret is sent to the end so that the four backspaces take off "Idle" and leave "M Dad ",
  // to which "Cheer" is added.
  press(SDLK_END);
  for (int32_t i = 0; i < 4; ++i) press(SDLK_BACKSPACE);
  type("Cheer");
  press(SDLK_RETURN);
  EXPECT_EQ(editor->characterFile->get("idle_anim").toText().text(), "M Dad Cheer");
  // The other two text fields are checked as well, because a box wired to the wrong key would show
  // up there.
  EXPECT_EQ(editor->characterFile->get("image").toText().text(), "Menu_Dad");
  EXPECT_EQ(editor->characterFile->get("confirm_anim").toText().text(), "M Dad Idle");
  show();
  // The record already has the new name, but the sprite keeps its old frames until it is loaded
  // again.
  vxtest::expectNear(pixel(220, 170), overBand(kEdited, 1), 3, "not before the reload");
  clickOn(button("Reload Char"));
  show();
  vxtest::expectNear(pixel(220, 170), overBand(kCheer, 1), 3, "the new idle frames");
}

TEST_F(MenuCharacterEditor, WhileTypingTheKeysTypeAndEnterLeavesTheBox) {
  openEditor();
  clickOn(editor->imageInputText);
  ASSERT_TRUE(editor->imageInputText->hasFocus);
  // While a box has focus the sound front end has no volume-up keys, so keys meant as text cannot
  // change the volume.
  EXPECT_EQ(VxG::sound->volumeUpKeys->length(), 0);
  // Each of these keys does something in the editor when no box has focus: move the offset, leave
  // for the menu, play the animation. With the focus in the box, none of that may happen.
  press(SDLK_LEFT);
  press(SDLK_ESCAPE);
  press(SDLK_SPACE);
  EXPECT_DOUBLE_EQ(position(0), 0);
  EXPECT_EQ(current<MenuCharacterEditorState>(), editor);
  press(SDLK_END);
  // "Menu_Dad" has eight characters and the space pressed above adds one more. Twelve backspaces
  // are more than enough, and the extra ones do nothing.
  for (int32_t i = 0; i < 12; ++i) press(SDLK_BACKSPACE);
  type("Menu_DaX");
  // A new image name shows after "Reload Char", not while typing.
  EXPECT_EQ(editor->characterFile->get("image").toText().text(), "Menu_DaX");
  press(SDLK_RETURN);
  EXPECT_FALSE(editor->imageInputText->hasFocus);
  EXPECT_GT(VxG::sound->volumeUpKeys->length(), 0);
  show();
  vxtest::expectNear(pixel(220, 170), overBand(kEdited, 1), 3, "still the old image");

  // The sheet for the new name is written only now, after the old picture has been checked and
  // before the reload that needs it.
  writeSheet("menucharacters/Menu_DaX", {{"M Dad Idle0000", 100, 200, kDad}});
  clickOn(button("Reload Char"));
  show();
  vxtest::expectNear(pixel(220, 170), overBand(kDad, 1), 3, "reloaded");
  // The presence line follows the image name when the character is reloaded.
  EXPECT_EQ(backend::DiscordClient::presence().state.text(), "Editting: Menu_DaX");
}

TEST_F(MenuCharacterEditor, FlipAndScaleApplyToTheSelectedSlot) {
  openEditor();
  clickBox(editor->flipXCheckbox);
  EXPECT_TRUE(slot(0)->flipX);
  EXPECT_EQ(editor->characterFile->get("flipX"), rt::Value(true));
  const auto scale = editor->scaleStepper;
  EXPECT_EQ(std::vector<double>({scale->value, scale->min, scale->max, scale->stepSize}),
            std::vector<double>({1, 0.1, 30, 0.05}));
  EXPECT_EQ(scale->decimals, 2);
  // One click adds one step of 0.05 to the starting 1. The sheet is 100 wide, so the width becomes
  // 105.
  clickOn(scale->button_plus);
  EXPECT_NEAR(editor->characterFile->get("scale").toFloat(), 1.05, 1e-9);
  EXPECT_NEAR(slot(0)->get_width(), 105, 1e-6) << "a scale change reloads the slot";
  // The event is handed to the editor by hand, so its handler is tried with a value that would
  // take many clicks to reach. The stepper is set first, so the value and the event agree.
  editor->scaleStepper->set_value(0.5);
  editor->getEvent(vexel::addons::ui::VxUINumericStepper::CHANGE_EVENT, rt::Value(editor->scaleStepper),
                   rt::Value(0.5));
  EXPECT_DOUBLE_EQ(editor->characterFile->get("scale").toFloat(), 0.5);
  EXPECT_DOUBLE_EQ(slot(0)->scale->x, 0.5);
  EXPECT_DOUBLE_EQ(slot(0)->get_width(), 50);
  EXPECT_TRUE(slot(0)->flipX);  // the reload keeps the record's flip
}

TEST_F(MenuCharacterEditor, EscapeGoesToTheEditorsMenuWithItsMusic) {
  openEditor();
  press(SDLK_ESCAPE);
  // Leaving takes a number of frames, so the test waits for the menu, for at most 120 of them.
  EXPECT_TRUE(framesUntil([] { return current<states::editors::MasterEditorMenu>() != nullptr; }, 120));
  ASSERT_TRUE(VxG::sound->music);
  EXPECT_TRUE(VxG::sound->music->get_playing());
}

TEST_F(MenuCharacterEditor, SavesTheStartRecordTabIndentedUnderTheImagesLastName) {
  openEditor();
  // The answer has to be set before the button is pressed, because the dialog asks for it then.
  answerDialogs(prism::FileDialogAnswer::Outcome::Select, "saved.json");
  vxtest::LogCapture log;
  pressButton("Save Character");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].save);
  // "Menu_Dad" is cut at the underscore and lower-cased, which gives "dad".
  EXPECT_EQ(asked[0].proposedName, "dad.json");
  // The exact text is compared, so the tabs, the line breaks and the lack of a final newline are
  // fixed along with the values.
  EXPECT_EQ(rt::FileSystem::readText("saved.json").text(),
            "{\n\t\"idle_anim\": \"M Dad Idle\",\n\t\"image\": \"Menu_Dad\",\n\t\"position\": [\n\t\t0,\n\t\t0\n\t],\n"
            "\t\"flipX\": false,\n\t\"scale\": 1,\n\t\"confirm_anim\": \"M Dad Idle\"\n}");
  EXPECT_TRUE(log.saw("Successfully saved file."));
  // The file reference is let go once the dialog has been dealt with, after a success as well as
  // after an error.
  EXPECT_TRUE(rt::Reflect::field(rt::Value(editor), "_file").isNull());

  answerDialogs(prism::FileDialogAnswer::Outcome::Error);
  pressButton("Save Character");
  EXPECT_TRUE(log.saw("Problem saving file"));
  EXPECT_TRUE(rt::Reflect::field(rt::Value(editor), "_file").isNull());
}

TEST_F(MenuCharacterEditor, ProposesTheImagesLastPieceLowerCasedWithoutBlanks) {
  // Only what follows the last underscore counts: "a_b_C d" gives "C d", then "cd". A name without
  // an underscore is used whole, and blanks are dropped both at the ends and inside.
  const std::pair<const char*, const char*> cases[] = {
      {" Menu_BF ", "bf.json"}, {"Menu_Big Boss", "bigboss.json"}, {"dad", "dad.json"}, {"a_b_C d", "cd.json"}};
  for (const auto& [image, name] : cases)
    EXPECT_EQ(MenuCharacterEditorState::proposedFileName(image).text(), name) << image;
}

TEST_F(MenuCharacterEditor, LoadsAFileIntoTheSelectedSlotAndSavesItsKeysBack) {
  openEditor();
  // A slot other than the first is chosen, so a load that went to the opponent slot by default
  // would be noticed.
  clickBox(editor->radorurivCheckbox);
  // The file has a key the editor does not know, and it lacks scale and flipX. Both have to come
  // through a load and a save unchanged.
  gametest::writeText("bf.json", R"({"image": "Menu_Dad", "extra": [1, {"a": true}], "position": [5, -10],)"
                                 R"( "idle_anim": "M Dad Idle", "confirm_anim": "M Dad Cheer"})");
  answerDialogs(prism::FileDialogAnswer::Outcome::Select, "bf.json");
  rt::TraceCapture trace;
  pressButton("Load Character");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].save);
  EXPECT_EQ(asked[0].filters, (std::vector<std::string>{"JSON | *.json"}));
  EXPECT_TRUE(saw(trace.lines(), "Successfully loaded file: bf"));
  EXPECT_EQ(editor->curTypeSelected, 1);
  EXPECT_EQ(editor->confirmInputText->text.text(), "M Dad Cheer");
  EXPECT_EQ(editor->txtOffsets->text.text(), "[5,-10]");
  EXPECT_DOUBLE_EQ(editor->scaleStepper->value, 0.1);  // no scale: the stepper's least
  EXPECT_DOUBLE_EQ(slot(1)->scale->x, 0);              // and nothing on the preview
  EXPECT_FALSE(slot(1)->flipX);
  EXPECT_TRUE(rt::Reflect::field(rt::Value(editor), "_file").isNull());

  answerDialogs(prism::FileDialogAnswer::Outcome::Select, "again.json");
  pressButton("Save Character");
  // The saved text is parsed and written out again, so the tabs do not matter but the key order
  // does. No scale turns up although the stepper shows 0.1: filling in the widgets must not write
  // back into the record.
  EXPECT_EQ(rt::Json::stringify(rt::Json::parse(rt::FileSystem::readText("again.json"))),
            R"({"image":"Menu_Dad","extra":[1,{"a":true}],"position":[5,-10],"idle_anim":"M Dad Idle",)"
            R"("confirm_anim":"M Dad Cheer"})");
}

TEST_F(MenuCharacterEditor, ALoadIsAnnouncedBeforeTheFileIsTakenAndAFileWithoutTextSaysNothing) {
  openEditor();
  gametest::writeText("bf.json", R"({"image": "Menu_Dad", "position": [0, 0], "idle_anim": "M Dad Idle",)"
                                 R"( "confirm_anim": "M Dad Cheer"})");
  answerDialogs(prism::FileDialogAnswer::Outcome::Select, "bf.json");
  std::string confirmWhenAnnounced;
  // The hook looks at the record at the very moment the line is traced, which a capture read
  // afterwards could not do.
  rt::TraceHook previous = rt::setTraceHook([&](const rt::Value& line, const rt::TracePos&) {
    if (line.toText().text().find("Successfully loaded file: bf") != std::string::npos)
      confirmWhenAnnounced = editor->characterFile->get("confirm_anim").toText().text();
  });
  pressButton("Load Character");
  // The hook refers to locals of this test, so the previous one has to be put back before they go
  // out of scope.
  rt::setTraceHook(previous);
  // The old name at the time of the message and the new one afterwards show that the message comes
  // first.
  EXPECT_EQ(confirmWhenAnnounced, "M Dad Idle");
  EXPECT_EQ(editor->characterFile->get("confirm_anim").toText().text(), "M Dad Cheer");

  // Choices that give no text: the working folder itself, and a file that is not there.
  const std::string before = rt::Json::stringify(editor->characterFile).text();
  for (const char* chosen : {"", "absent.json"}) {
    // After a choice without text, the record is as it was, nothing is traced and the file
    // reference is released, so the next load starts from a clean state.
    answerDialogs(prism::FileDialogAnswer::Outcome::Select, chosen);
    rt::TraceCapture trace;
    pressButton("Load Character");
    EXPECT_EQ(rt::Json::stringify(editor->characterFile).text(), before) << chosen;
    EXPECT_TRUE(trace.lines().empty()) << chosen << ": " << (trace.lines().empty() ? "" : trace.lines()[0]);
    EXPECT_TRUE(rt::Reflect::field(rt::Value(editor), "_file").isNull()) << chosen;
  }
}

TEST_F(MenuCharacterEditor, RefusedFilesChangeNothing) {
  // A missing or null animation name, or a top level that is not an object, is refused in silence.
  // Text that is cut short, a position with one number and a position holding a string each give
  // one line.
  struct Case {
    const char* text;
    bool reported;  // one diagnostic line, or refused silently
  } cases[] = {{R"({"image": "x", "position": [0, 0], "confirm_anim": "c"})", false},
               {R"({"image": "x", "position": [0, 0], "idle_anim": "i", "confirm_anim": null})", false},
               {R"({"image": "x", "position": [0, 0], "idle_anim": "i",)", true},
               {R"({"image": "x", "position": [7], "idle_anim": "i", "confirm_anim": "c"})", true},
               {R"({"image": "x", "position": ["1", 2], "idle_anim": "i", "confirm_anim": "c"})", true},
               {R"(["idle_anim", "confirm_anim"])", false}};
  openEditor();
  // The whole record is kept as text, so a load that took over some keys before failing would show
  // as a difference.
  const std::string before = rt::Json::stringify(editor->characterFile).text();
  for (const Case& c : cases) {
    gametest::writeText("picked.json", c.text);
    answerDialogs(prism::FileDialogAnswer::Outcome::Select, "picked.json");
    rt::TraceCapture trace;
    pressButton("Load Character");
    EXPECT_EQ(rt::Json::stringify(editor->characterFile).text(), before) << c.text;
    // The widgets have to stay as they were too, not just the record.
    EXPECT_EQ(editor->imageInputText->text.text(), "Menu_Dad") << c.text;
    EXPECT_FALSE(saw(trace.lines(), "Successfully loaded")) << c.text;
    // The number of lines is checked exactly, so a second message for the same failure also fails
    // the case.
    EXPECT_EQ(trace.lines().size(), c.reported ? 1u : 0u) << c.text;
  }
  // Here no file reaches the editor at all. Each outcome has its own message, and the record has
  // to be untouched just the same.
  for (const auto& [outcome, line] : {std::pair{prism::FileDialogAnswer::Outcome::Cancel, "Cancelled file loading."},
                                      std::pair{prism::FileDialogAnswer::Outcome::Error, "Problem loading file"}}) {
    answerDialogs(outcome);
    rt::TraceCapture trace;
    pressButton("Load Character");
    EXPECT_TRUE(saw(trace.lines(), line)) << line;
    EXPECT_EQ(rt::Json::stringify(editor->characterFile).text(), before);
  }
}

TEST_F(MenuCharacterEditor, IsMadeAndReadByName) {
  // The state is made from its class name and never opened, so the values below are those it has
  // before create has run. That is why the record is still null.
  auto made = rt::Type::createInstance(rt::Type::resolveClass("states.editors.MenuCharacterEditorState"), {});
  auto state = made.as<MenuCharacterEditorState>();
  ASSERT_TRUE(state);
  EXPECT_EQ(rt::Json::stringify(rt::Reflect::field(made, "defaultCharacters")), R"(["dad","bf","gf"])");
  EXPECT_EQ(rt::Reflect::field(made, "curTypeSelected"), rt::Value(0));
  EXPECT_TRUE(rt::Reflect::field(made, "characterFile").isNull());
  const std::vector<rt::String> names = MenuCharacterEditorState::staticClass().fieldNames();
  // The first 16 names are compared in order, so a field added, removed or moved among them breaks
  // this list. Whatever follows them is left out of the comparison.
  const std::vector<rt::String> own(names.begin(), names.begin() + 16);
  EXPECT_EQ(own, (std::vector<rt::String>{"grpWeekCharacters", "characterFile", "txtOffsets", "defaultCharacters",
                                          "UI_typebox", "UI_mainbox", "blockPressWhileTypingOn", "opponentCheckbox",
                                          "radorurivCheckbox", "girlfriendCheckbox", "curTypeSelected",
                                          "imageInputText", "idleInputText", "confirmInputText", "scaleStepper",
                                          "flipXCheckbox"}));
  EXPECT_TRUE(rt::Reflect::field(made, "_file").isNull());
  // These names are looked up as text, so renaming a method without its entry in the class table
  // is caught here and not by the compiler.
  for (const char* method : {"loadCharacter", "onLoadComplete", "onLoadCancel", "onLoadError", "saveCharacter",
                             "onSaveComplete", "onSaveCancel", "onSaveError", "addEditorBox", "addTypeUI", "addCharacterUI", "updateCharTypeBox", "updateCharacters",
                             "reloadSelectedCharacter", "updateOffset", "getEvent", "create", "update"})
    EXPECT_TRUE(state->getClass()->findMember(method)) << method;
}

// The panels' labels as their face draws them stop short of the widgets beside them.
TEST_F(MenuCharacterEditor, EveryPanelLabelKeepsClearOfTheWidgetsBesideIt) {
  // The face is set up before the editor opens and stays until the end of the test, so it covers
  // both the building of the panels and the measuring.
  const gametest::WidgetFace face;
  openEditor();
  // The helper answers with text, so a failure prints what it found.
  EXPECT_EQ(gametest::crowdedLabels(editor), "");
}

// A reader tells the words of every text in the widgets' face apart, and each word reads as one.
TEST_F(MenuCharacterEditor, EveryTextInTheWidgetsFaceSpacesItsLettersEvenly) {
  // As in the test above, the face comes first, so the texts are made and measured with it in
  // place.
  const gametest::WidgetFace face;
  openEditor();
  gametest::expectEvenSpacing(editor);
}

}  // namespace
