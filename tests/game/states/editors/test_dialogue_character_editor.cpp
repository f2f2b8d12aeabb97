// The dialogue portrait editor opened for real: a mod's default portrait of known solid
// frames read back as pixels where the dialogue box puts it, the ghosts tuned by keys,
// the panels clicked and typed into, and portrait files through the test dialogs.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/support/EditorScreenTest.h"
#include "game/support/LabelRoom.h"
#include "game/support/MouseEvent.h"
#include "game/support/PanelTexts.h"
#include "platform/gale/TextInput.h"
#include "platform/prism/FileReference.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/TextAssets.h"
#include "source/cutscenes/DialogueCharacter.h"
#include "source/states/editors/DialogueCharacterEditorState.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/support/LogCapture.h"

namespace {

using states::editors::DialogueCharacterEditorState;
using vexel::VxG;

// White frames let a ghost's tint come out as pure blue or pure red in the pixel checks.
constexpr uint32_t kWhite = 0xFFFFFFFF;
// What a read-back pixel shows where no portrait or ghost covers the screen; checks just outside a
// picture's edge expect it.
const vxtest::Rgba kGrey{128, 128, 128, 255};

// The default portrait "bf" as a mod file over the sheet "hero": frames of 572 x 286,
// shown 0.7 times as large (400 x 200); two animations. The animations' offsets take the
// place of the centring ones, so the picture stands 86 right and 43 down of x and y.
constexpr const char* kPortrait =
    R"({"image": "hero", "dialogue_pos": "left", "no_antialiasing": false, "scale": 1, "position": [0, 0],)"
    R"( "animations": [{"anim": "talk", "loop_name": "hero talk", "loop_offsets": [0, 0], "idle_name": "hero idle",)"
    R"( "idle_offsets": [0, 0]}, {"anim": "calm", "loop_name": "hero talk", "loop_offsets": [3, 4],)"
    R"( "idle_name": "hero idle", "idle_offsets": [5, 6]}]})";

// Each test runs in the same order: SetUp writes the sheet and the default portrait, the test may
// overwrite that portrait, openEditor builds the state from what is on disk, and keys, clicks or
// prepared dialog answers then drive it. Results are read from the editor's own fields, from its
// JSON record, from pixels or from saved files.
class DialogueCharacterEditor : public gametest::EditorScreenTest {
 protected:
  // Null until openEditor, so a test has to call that before it touches a widget.
  rt::Ref<DialogueCharacterEditorState> editor;

  // The files have to be on disk before openEditor, because the editor reads its default portrait
  // while it opens.
  void SetUp() override {
    EditorScreenTest::SetUp();
    // The placement checks are worked out from this width: a portrait 400 wide on the right stands
    // at 1280 - 400 - 100 = 780.
    VxG::width = 1280;
    VxG::height = 720;
    // The JSON names the frames by prefix: "hero talk" takes the two frames ending in 0000 and
    // 0001, "hero idle" the single one.
    writeSheet("dialogue/hero", {{"hero talk0000", 572, 286, kWhite},
                                 {"hero talk0001", 572, 286, kWhite},
                                 {"hero idle0000", 572, 286, kWhite}});
    // Tests that need another default portrait write to this same path again before they call
    // openEditor.
    gametest::writeText("mods/images/dialogue/bf.json", kPortrait);
  }
  // The fixture's reference to the editor is dropped first, so that it does not outlive what the
  // base class takes down.
  void TearDown() override {
    editor = nullptr;
    EditorScreenTest::TearDown();
  }

  // The frame after opening lets the new state run once before a test reads it or sends it input.
  void openEditor() {
    editor = rt::make<DialogueCharacterEditorState>();
    open(editor);
    frame();
  }
  // The tab is changed by a real click, so the editor's own handling of a tab change runs too. A
  // failed ASSERT here leaves only this helper; the calling test carries on.
  void showTab(const char* name) {
    clickOn(editor->UI_mainbox->getTab(name));
    frame();
    ASSERT_EQ(editor->UI_mainbox->get_selected_tab_id().text(), name);
  }
  // The frame between the two keys lets the first one register as held before the second arrives;
  // the last frame lets its release be seen, so that it does not affect the next key.
  static void holdWhile(SDL_Keycode held, SDL_Keycode key) {
    gametest::keyEvent(SDL_KEYDOWN, held);
    frame();
    press(key);
    gametest::keyEvent(SDL_KEYUP, held);
    frame();
  }
  rt::Ref<vexel::addons::ui::VxUIButton> button(const char* label) const { return findButton(editor, label); }
  void pressButton(const char* label) { pressButtonOf(editor, label); }
  // A text snapshot of the whole record. Being a copy, it stays as it was when the record changes
  // later, so comparing two of them shows whether a refused load altered anything.
  std::string record() const { return rt::Json::stringify(editor->character->jsonFile).text(); }
};

TEST_F(DialogueCharacterEditor, OpensOnTheDefaultPortraitAtItsPlaceOverTheFlippedBubble) {
  openEditor();
  EXPECT_EQ(editor->UI_mainbox->get_selected_tab_id().text(), "Character");
  EXPECT_EQ(editor->lastTab.text(), "Character");
  EXPECT_EQ(editor->tipText->text.text(), DialogueCharacterEditorState::TIP_TEXT_MAIN.text());
  // The check above compares the shown tip with the constant, so it would pass with a changed
  // constant too. The two lengths pin the constants themselves.
  EXPECT_EQ(DialogueCharacterEditorState::TIP_TEXT_MAIN.length(), 136);
  EXPECT_EQ(DialogueCharacterEditorState::TIP_TEXT_OFFSET.length(), 251);
  EXPECT_FALSE(editor->offsetLoopText->visible);
  // On the Character tab the ghosts are hidden through alpha, not through their visible flag; the
  // flag belongs to the H key.
  EXPECT_DOUBLE_EQ(editor->ghostLoop->alpha, 0);
  EXPECT_DOUBLE_EQ(editor->ghostIdle->alpha, 0);
  EXPECT_EQ(editor->animText->text.text(), "Animation: talk (1 / 2) - Press W or S to scroll");
  EXPECT_EQ(editor->curSelectedAnim.text(), "talk");
  EXPECT_TRUE(editor->leftCheckbox->checked);
  EXPECT_FALSE(editor->rightCheckbox->checked);
  EXPECT_EQ(editor->imageInputText->text.text(), "hero");
  EXPECT_TRUE(editor->box->flipX);
  EXPECT_EQ(animName(editor->box), "normal");
  EXPECT_EQ(backend::DiscordClient::presence().details.text(), "Dialogue Character Editor");
  EXPECT_EQ(backend::DiscordClient::presence().state.text(), "Editting: hero");
  // 572 x 0.7 = 400.4, cut down to 400 whole pixels.
  EXPECT_DOUBLE_EQ(editor->character->get_width(), 400);
  // -60 and 60 are where a left portrait stands when its "position" is [0, 0]; the record's
  // numbers are added to them.
  EXPECT_DOUBLE_EQ(editor->character->x, -60);
  EXPECT_DOUBLE_EQ(editor->character->y, 60);
  EXPECT_TRUE(VxG::mouse->visible);

  // The sample text comes letter by letter.
  EXPECT_FALSE(editor->daText->finishedText);
  // The wait is bounded: if the text never finishes, the check fails after 200 frames instead of
  // hanging.
  EXPECT_TRUE(framesUntil([&] { return editor->daText->finishedText; }, 200));
  EXPECT_EQ(editor->daText->text.text(), "Lorem ipsum dolor sit amet");

  show();
  // With the shift of 86 and 43 the picture covers x from 26 to 426 and y from 103 to 303. So
  // (100, 200) lies inside, (440, 200) is 14 pixels past the right edge and (100, 320) is 17 below
  // the bottom.
  vxtest::expectNear(pixel(100, 200), vxtest::Rgba{255, 255, 255, 255}, 3, "portrait");
  vxtest::expectNear(pixel(440, 200), kGrey, 3, "right of the portrait");
  vxtest::expectNear(pixel(100, 320), kGrey, 3, "below the portrait");
}

// Follows one change through its stages: the box writes dialogue_pos into the record, the portrait
// moves, the bubble turns, and the other boxes lose their check.
TEST_F(DialogueCharacterEditor, ThePositionBoxesPlaceThePortraitAndTurnTheBubble) {
  openEditor();
  clickBox(editor->rightCheckbox);
  EXPECT_EQ(rt::Reflect::field(editor->character->jsonFile, "dialogue_pos").toText().text(), "right");
  EXPECT_TRUE(editor->rightCheckbox->checked);
  EXPECT_FALSE(editor->leftCheckbox->checked);
  // 1280 - 400 - 100.
  EXPECT_DOUBLE_EQ(editor->character->x, 780);
  EXPECT_FALSE(editor->box->flipX);
  show();
  // The picture starts at 780 + 86 = 866, so 880 is just inside it and 850 just outside.
  vxtest::expectNear(pixel(880, 280), vxtest::Rgba{255, 255, 255, 255}, 3, "right portrait");
  vxtest::expectNear(pixel(850, 280), kGrey, 3, "left of it");

  // The checked box stays checked when clicked again.
  clickBox(editor->rightCheckbox);
  EXPECT_TRUE(editor->rightCheckbox->checked);

  clickBox(editor->centerCheckbox);
  // Centred: (1280 - 400) / 2 = 440.
  EXPECT_DOUBLE_EQ(editor->character->x, 440);
  EXPECT_EQ(animName(editor->box), "center");
  EXPECT_FALSE(editor->box->flipX);
  EXPECT_FALSE(editor->rightCheckbox->checked);

  // A stepper moves it at once.
  editor->xStepper->set_value(30);
  // The test raises the change event itself, so what is checked is the editor's getEvent: it has
  // to find out which stepper sent the event and act on that one.
  editor->getEvent(vexel::addons::ui::VxUINumericStepper::CHANGE_EVENT, rt::Value(editor->xStepper), rt::Value(30));
  // The centre place plus the record's offset: 440 + 30.
  EXPECT_DOUBLE_EQ(editor->character->x, 470);
  EXPECT_EQ(rt::Json::stringify(rt::Reflect::field(editor->character->jsonFile, "position")), "[30,0]");

  // The stepper buttons write the record and rebuild the portrait: position in tens, scale in twentieths.
  clickOn(editor->yStepper->button_minus);
  EXPECT_EQ(rt::Json::stringify(rt::Reflect::field(editor->character->jsonFile, "position")), "[30,-10]");
  // Read before the click, because the scale button rebuilds the portrait. The expected width is
  // then 572 x 0.7 x 1.05 = 420.42, cut to 420.
  const double frameWidth = editor->character->frameWidth;
  clickOn(editor->scaleStepper->button_plus);
  // Compared with a tolerance, since 0.05 has no exact binary form.
  EXPECT_NEAR(rt::Reflect::field(editor->character->jsonFile, "scale").toFloat(), 1.05, 1e-9);
  EXPECT_DOUBLE_EQ(editor->character->get_width(),
                   std::trunc(frameWidth * cutscenes::DialogueCharacter::DEFAULT_SCALE * 1.05));
  // The expected limits of one stepper. Two decimals on the scale let a step of 0.05 show in full;
  // the positions move in whole tens and need none.
  struct Bounds {
    rt::Ref<vexel::addons::ui::VxUINumericStepper> stepper;
    double min, max, step;
    int32_t decimals;
  };
  for (const Bounds& b : {Bounds{editor->xStepper, -2000, 2000, 10, 0}, Bounds{editor->yStepper, -2000, 2000, 10, 0},
                          Bounds{editor->scaleStepper, 0.1, 10, 0.05, 2}}) {
    EXPECT_DOUBLE_EQ(b.stepper->min, b.min) << b.stepper->name.text();
    EXPECT_DOUBLE_EQ(b.stepper->max, b.max);
    EXPECT_DOUBLE_EQ(b.stepper->stepSize, b.step);
    EXPECT_EQ(b.stepper->decimals, b.decimals);
  }
}

// On this tab the letter keys move the loop offsets and the arrow keys the idle ones. Both go into
// the record, which the save at the end proves.
TEST_F(DialogueCharacterEditor, OnTheAnimationsTabTheKeysMoveTheGhostsOffsets) {
  openEditor();
  showTab("Animations");
  EXPECT_DOUBLE_EQ(editor->ghostLoop->alpha, 0.6);
  EXPECT_DOUBLE_EQ(editor->character->alpha, 0);
  EXPECT_TRUE(editor->offsetLoopText->visible);
  EXPECT_FALSE(editor->animText->visible);
  EXPECT_EQ(editor->tipText->text.text(), DialogueCharacterEditorState::TIP_TEXT_OFFSET.text());
  EXPECT_EQ(editor->offsetLoopText->text.text(), "Loop: [0,0]");

  // Shift makes a step 10 instead of 1. A raises the loop's x, and since an offset is taken away
  // from the drawing position, the red ghost moves 10 pixels to the left.
  holdWhile(SDLK_LSHIFT, SDLK_a);
  EXPECT_EQ(editor->offsetLoopText->text.text(), "Loop: [10,0]");
  EXPECT_DOUBLE_EQ(editor->ghostLoop->offset->x, 10);
  press(SDLK_UP);
  press(SDLK_RIGHT);
  // Up added 1 to the idle y and Right took 1 from the idle x, while the loop offsets stayed as
  // they were.
  EXPECT_EQ(editor->offsetIdleText->text.text(), "Idle: [-1,1]");
  EXPECT_DOUBLE_EQ(editor->ghostIdle->offset->y, 1);

  // H: the blue ghost alone, then the red one alone (10 pixels to the left), then both.
  press(SDLK_h);
  EXPECT_FALSE(editor->ghostLoop->visible);
  // A ghost shown alone is fully opaque, so its pixel reads as the pure colour and not as a blend
  // with the grey behind it.
  EXPECT_DOUBLE_EQ(editor->ghostIdle->alpha, 1);
  show();
  vxtest::expectNear(pixel(100, 200), vxtest::Rgba{0, 0, 255, 255}, 3, "blue idle ghost");
  press(SDLK_h);
  EXPECT_FALSE(editor->ghostIdle->visible);
  show();
  vxtest::expectNear(pixel(100, 200), vxtest::Rgba{255, 0, 0, 255}, 3, "red loop ghost");
  // Moved by 10, the red ghost covers x from 16 to 416. Unmoved it would cover 26 to 426, and both
  // this check at 20 and the one at 420 would come out the other way round.
  vxtest::expectNear(pixel(20, 200), vxtest::Rgba{255, 0, 0, 255}, 3, "the red ghost's left edge");
  vxtest::expectNear(pixel(420, 200), kGrey, 3, "the red ghost moved left");
  press(SDLK_h);
  EXPECT_TRUE(editor->ghostLoop->visible && editor->ghostIdle->visible);
  EXPECT_DOUBLE_EQ(editor->ghostLoop->alpha, 0.6);

  // Saved with the record.
  answerDialogs(prism::FileDialogAnswer::Outcome::Select, "saved.json");
  // The Save button is on the Character tab. Going there also hides the ghosts and brings the
  // portrait back, which is checked on the way.
  showTab("Character");
  EXPECT_DOUBLE_EQ(editor->ghostLoop->alpha, 0);
  EXPECT_DOUBLE_EQ(editor->character->alpha, 1);
  pressButton("Save Character");
  const std::string text = rt::FileSystem::readText("saved.json").text();
  // Four tabs before each number: one for the record, one for the animation list, one for the
  // entry and one for the offset list.
  EXPECT_NE(text.find("\"loop_offsets\": [\n\t\t\t\t10,\n\t\t\t\t0\n\t\t\t]"), std::string::npos) << text;
}

// The same letters mean something else here than on the Animations tab: W and S pick an animation
// and leave the offsets alone.
TEST_F(DialogueCharacterEditor, CharacterTabKeysScrollTheAnimationsAndMoveAndZoomTheView) {
  openEditor();
  press(SDLK_w);
  EXPECT_EQ(editor->curAnim, 1);
  EXPECT_EQ(editor->animText->text.text(), "Animation: calm (2 / 2) - Press W or S to scroll");
  press(SDLK_s);
  EXPECT_EQ(editor->animText->text.text(), "Animation: talk (1 / 2) - Press W or S to scroll");
  // W and S scroll here: the offsets stay.
  EXPECT_EQ(rt::Json::stringify(rt::Reflect::field(editor->character->dialogueAnimations->get("talk"), "loop_offsets")),
            "[0,0]");

  gametest::keyEvent(SDL_KEYDOWN, SDLK_LSHIFT);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_j);
  // Ten frames of 20 ms make 0.2 s, and at 1200 pixels a second with Shift held that is about 240
  // pixels. The tolerance of 48 allows for two frames more or less.
  frames(10, 20);
  gametest::keyEvent(SDL_KEYUP, SDLK_j);
  gametest::keyEvent(SDL_KEYUP, SDLK_LSHIFT);
  frame();
  EXPECT_NEAR(editor->mainGroup->x, 1200 * 0.2, 1200 * 0.04);
  // The bubble's group has to move together with the portrait's, or the two would drift apart on
  // screen.
  EXPECT_DOUBLE_EQ(editor->hudGroup->x, editor->mainGroup->x);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_q);
  frames(30);
  gametest::keyEvent(SDL_KEYUP, SDLK_q);
  frame();
  EXPECT_LT(editor->camGame->zoom, 1);
  EXPECT_GE(editor->camGame->zoom, 0.1);
  // Held long enough, Q stops at 0.1 and E at 1.
  const auto holdFor = [&](SDL_Keycode key, int count) {
    gametest::keyEvent(SDL_KEYDOWN, key);
    frames(count, 20);
    gametest::keyEvent(SDL_KEYUP, key);
    frame();
  };
  holdFor(SDLK_q, 300);
  EXPECT_DOUBLE_EQ(editor->camGame->zoom, 0.1);
  holdFor(SDLK_e, 300);
  EXPECT_DOUBLE_EQ(editor->camGame->zoom, 1);
  // E pressed again at the limit must not push the zoom past 1.
  holdFor(SDLK_e, 10);
  EXPECT_DOUBLE_EQ(editor->camGame->zoom, 1);
  // Zooming out and hiding the bubble gives R something to restore in each respect; the view is
  // also still shifted from the J key above.
  holdFor(SDLK_q, 30);
  press(SDLK_h);
  EXPECT_FALSE(editor->hudGroup->visible);
  press(SDLK_r);
  EXPECT_DOUBLE_EQ(editor->camGame->zoom, 1);
  EXPECT_DOUBLE_EQ(editor->mainGroup->x, 0);
  EXPECT_TRUE(editor->hudGroup->visible);
}

// While a field has the focus, keys belong to the text: neither the editor's shortcuts nor the
// volume keys may act until Enter gives the focus up.
TEST_F(DialogueCharacterEditor, TypingBlocksTheKeysUntilEnter) {
  openEditor();
  clickOn(editor->imageInputText);
  ASSERT_TRUE(editor->imageInputText->hasFocus);
  // The volume keys are switched off by emptying their list, so a typed character cannot change
  // the volume.
  EXPECT_EQ(VxG::sound->volumeUpKeys->length(), 0);
  // End puts the cursor behind the last letter; Backspace then turns "hero" into "her", and the
  // typed x makes "herx".
  press(SDLK_END);
  press(SDLK_BACKSPACE);
  type("x");
  press(SDLK_ESCAPE);
  press(SDLK_r);
  // Escape would have left for the menu if the field had not held the keys back.
  EXPECT_EQ(current<DialogueCharacterEditorState>(), editor);
  EXPECT_EQ(rt::Reflect::field(editor->character->jsonFile, "image").toText().text(), "herx");
  EXPECT_EQ(editor->curAnim, 0);
  press(SDLK_RETURN);
  EXPECT_FALSE(editor->imageInputText->hasFocus);
  EXPECT_GT(VxG::sound->volumeUpKeys->length(), 0);
  // The typed name shows at the next rebuild: no such sheet, no frames, no crash.
  pressButton("Reload Image");
  EXPECT_EQ(backend::DiscordClient::presence().state.text(), "Editting: herx");

  // A name leaving the game's folder loads nothing.
  editor->imageInputText->set_text("../../../etc/x");
  editor->getEvent(vexel::addons::ui::VxUIInputText::CHANGE_EVENT, rt::Value(editor->imageInputText), rt::Value());
  pressButton("Reload Image");
  // The reload leaves the portrait without frames rather than keeping those it had before.
  EXPECT_FALSE(editor->character->frames);
}

// Add/Update goes by the typed name: a known name changes that entry, an unknown one appends a new
// entry. Remove goes by the same field, not by what the list shows.
TEST_F(DialogueCharacterEditor, AddUpdateAndRemoveEditTheAnimationList) {
  openEditor();
  showTab("Animations");
  clickOn(editor->animationInputText);
  // The spaces around the name are cut off, so this finds the existing "calm" instead of adding a
  // third entry.
  type(" calm ");
  clickOn(editor->loopInputText);
  type("hero idle");
  clickOn(editor->idleInputText);
  type("hero talk");
  press(SDLK_RETURN);
  pressButton("Add/Update");
  const rt::Value calm = editor->character->dialogueAnimations->get("calm");
  // An update replaces the two sheet names and keeps the offsets already tuned, here [3,4] and
  // [5,6].
  EXPECT_EQ(rt::Json::stringify(calm),
            R"({"anim":"calm","loop_name":"hero idle","loop_offsets":[3,4],"idle_name":"hero talk","idle_offsets":[5,6]})");
  EXPECT_EQ(editor->animationArray->length(), 2);

  // Only the name changes; the loop and idle fields still hold the values typed above, and the new
  // entry takes them over.
  editor->animationInputText->set_text("new");
  pressButton("Add/Update");
  ASSERT_EQ(editor->animationArray->length(), 3);
  EXPECT_EQ(editor->animationDropDown->get_selectedLabel().text(), "talk");
  // A new entry starts with zero offsets. Its key order differs from that of entries read from a
  // file, and the comparison is exact, so the order counts.
  EXPECT_EQ(rt::Json::stringify(editor->character->dialogueAnimations->get("new")),
            R"({"loop_name":"hero idle","idle_offsets":[0,0],"idle_name":"hero talk","anim":"new","loop_offsets":[0,0]})");

  // Saved without further edits: its keys in that order, one element a line.
  answerDialogs(prism::FileDialogAnswer::Outcome::Select, "added.json");
  showTab("Character");
  pressButton("Save Character");
  showTab("Animations");
  const std::string text = rt::FileSystem::readText("added.json").text();
  EXPECT_NE(text.find("\t\t{\n\t\t\t\"loop_name\": \"hero idle\",\n\t\t\t\"idle_offsets\": [\n\t\t\t\t0,\n\t\t\t\t0\n"
                      "\t\t\t],\n\t\t\t\"idle_name\": \"hero talk\",\n\t\t\t\"anim\": \"new\",\n\t\t\t\"loop_offsets\": ["),
            std::string::npos)
      << text;

  // Removing the shown one: the first item shows, the ghosts play the first animation.
  editor->animationInputText->set_text("talk");
  pressButton("Remove");
  EXPECT_EQ(editor->animationArray->length(), 2);
  EXPECT_EQ(editor->animationDropDown->get_selectedLabel().text(), "calm");
  EXPECT_EQ(animName(editor->ghostLoop), "calm");
  EXPECT_EQ(animName(editor->ghostIdle), "calm-IDLE");
  EXPECT_EQ(editor->animationInputText->text.text(), "");
  EXPECT_EQ(editor->curSelectedAnim.text(), "talk");  // kept
  // Offset keys on a name no longer there change nothing.
  press(SDLK_a);
  // The entry now first, "calm", has loop offsets [3,4]; the label still reading [0,0] shows that
  // the key moved nothing and did not fall through to another entry.
  EXPECT_EQ(editor->offsetLoopText->text.text(), "Loop: [0,0]");
}

// Two things switch the volume keys off, a focused field and an open list. The keys may come back
// only when neither holds, so losing the focus to the list must not restore them.
TEST_F(DialogueCharacterEditor, AnOpenAnimationListKeepsTheVolumeKeysAsTypingLeftThem) {
  openEditor();
  showTab("Animations");
  clickOn(editor->animationInputText);
  ASSERT_TRUE(editor->animationInputText->hasFocus);
  EXPECT_EQ(VxG::sound->volumeUpKeys->length(), 0);
  // Opening the list takes the focus; the volume keys stay off while it is open.
  clickOn(editor->animationDropDown->header->button);
  ASSERT_TRUE(editor->animationDropDown->dropPanel->visible);
  ASSERT_FALSE(editor->animationInputText->hasFocus);
  frame();
  EXPECT_EQ(VxG::sound->volumeUpKeys->length(), 0);
  // A second click on the header closes the list without a choice; with no field focused either,
  // the volume keys return.
  clickOn(editor->animationDropDown->header->button);
  ASSERT_FALSE(editor->animationDropDown->dropPanel->visible);
  frame();
  EXPECT_GT(VxG::sound->volumeUpKeys->length(), 0);
}

// A choice has to reach several places at once: the selected name, the input fields, both offset
// labels and both ghosts.
TEST_F(DialogueCharacterEditor, PickingAnAnimationShowsItOnTheGhostsAndAnOpenListStopsTheKeys) {
  openEditor();
  showTab("Animations");
  clickOn(editor->animationDropDown->header->button);
  ASSERT_TRUE(editor->animationDropDown->dropPanel->visible);
  press(SDLK_a);  // the list is open: no key acts
  EXPECT_EQ(editor->offsetLoopText->text.text(), "Loop: [0,0]");
  // The item is looked up by its label, so the test does not depend on where in the list it
  // stands.
  for (const auto& item : *editor->animationDropDown->list)
    if (item->getLabel()->text == "calm" && item->visible) clickOn(item);
  frame();
  EXPECT_FALSE(editor->animationDropDown->dropPanel->visible);
  EXPECT_EQ(editor->curSelectedAnim.text(), "calm");
  EXPECT_EQ(editor->offsetLoopText->text.text(), "Loop: [3,4]");
  EXPECT_EQ(editor->offsetIdleText->text.text(), "Idle: [5,6]");
  EXPECT_EQ(editor->animationInputText->text.text(), "calm");
  EXPECT_EQ(editor->loopInputText->text.text(), "hero talk");
  EXPECT_EQ(animName(editor->ghostLoop), "calm");
  // The idle form of an animation is registered under its name with "-IDLE" added.
  EXPECT_EQ(animName(editor->ghostIdle), "calm-IDLE");
  EXPECT_DOUBLE_EQ(editor->ghostIdle->offset->x, 5);
  press(SDLK_s);
  // S takes 1 from the loop's y: [3,4] becomes [3,3]. The keys now work on the chosen animation,
  // not on the first one.
  EXPECT_EQ(editor->offsetLoopText->text.text(), "Loop: [3,3]");
  // SPACE does nothing here.
  const int32_t shown = editor->daText->text.length();
  press(SDLK_SPACE);
  EXPECT_EQ(editor->daText->text.length(), shown);
}

// H steps through a count: 0 shows both ghosts, 1 the blue one alone, 2 the red one alone.
// Changing tabs sets the count and the alphas back but leaves the visible flags, so the count and
// the picture disagree until the next H.
TEST_F(DialogueCharacterEditor, LeavingTheAnimationsTabResetsTheGhostCountButNotTheirVisibility) {
  openEditor();
  showTab("Animations");
  press(SDLK_h);  // the blue one alone
  EXPECT_FALSE(editor->ghostLoop->visible);
  showTab("Character");
  showTab("Animations");
  EXPECT_EQ(editor->currentGhosts, 0);
  EXPECT_DOUBLE_EQ(editor->ghostLoop->alpha, 0.6);
  EXPECT_DOUBLE_EQ(editor->ghostIdle->alpha, 0.6);
  EXPECT_FALSE(editor->ghostLoop->visible);
  // The count goes from 0 to 1, the view already on screen, so this press changes nothing visible.
  // The next one goes to 2 and swaps the ghosts.
  press(SDLK_h);
  EXPECT_FALSE(editor->ghostLoop->visible);
  press(SDLK_h);
  EXPECT_TRUE(editor->ghostLoop->visible);
  EXPECT_FALSE(editor->ghostIdle->visible);
}

TEST_F(DialogueCharacterEditor, SpaceReplaysTheTalkingFormAndTheText) {
  openEditor();
  ASSERT_TRUE(framesUntil([&] { return editor->daText->finishedText; }, 200));
  // One more frame, so that the editor's update sees the finished text and changes the portrait to
  // its idle form.
  frame();
  EXPECT_EQ(animName(editor->character), "talk-IDLE");  // the text is out: the idle form
  press(SDLK_SPACE);
  EXPECT_FALSE(editor->daText->finishedText);
  EXPECT_EQ(animName(editor->character), "talk");
  // No Antialiasing writes the record and the portrait only.
  clickBox(rt::dynamicCast<vexel::addons::ui::VxUICheckBox>(
      [&]() -> rt::Ref<vexel::VxBasic> {
        for (const auto& m : *editor->UI_mainbox->getTabGroup("Character")->get_members())
          if (auto box = rt::dynamicCast<vexel::addons::ui::VxUICheckBox>(m)) return box;
        return nullptr;
      }()));
  EXPECT_EQ(rt::Reflect::field(editor->character->jsonFile, "no_antialiasing"), rt::Value(true));
  // The record holds the negative: no_antialiasing true means antialiasing off on the sprite.
  EXPECT_FALSE(editor->character->antialiasing);
}

// This portrait has neither an animation list nor a position, so each part that reads them has to
// cope with their absence.
TEST_F(DialogueCharacterEditor, AnEmptyAnimationListPlaysNothingAndAddUpdateFillsIt) {
  gametest::writeText("mods/images/dialogue/bf.json", R"({"image": "hero", "dialogue_pos": "left", "scale": 1})");
  openEditor();
  EXPECT_EQ(editor->animText->text.text(), "");
  EXPECT_TRUE(editor->curSelectedAnim.isNull());
  // An empty list still holds one entry, an empty name, so that the drop-down has something to
  // show.
  EXPECT_EQ(editor->animationArray->length(), 1);
  EXPECT_EQ(editor->animationArray->get(0).text(), "");
  press(SDLK_w);
  press(SDLK_SPACE);
  // W has nothing to scroll to, so the index stays at 0.
  EXPECT_EQ(editor->curAnim, 0);
  // No position list: the steppers show 0 and the first change makes it.
  EXPECT_DOUBLE_EQ(editor->xStepper->value, 0);
  editor->yStepper->set_value(20);
  editor->getEvent(vexel::addons::ui::VxUINumericStepper::CHANGE_EVENT, rt::Value(editor->yStepper), rt::Value(20));
  // The position list is made on the first change: the untouched x is filled in as 0 beside the
  // new y.
  EXPECT_EQ(rt::Json::stringify(rt::Reflect::field(editor->character->jsonFile, "position")), "[0,20]");
  EXPECT_DOUBLE_EQ(editor->character->y, 80);

  showTab("Animations");
  editor->animationInputText->set_text("talk");
  editor->loopInputText->set_text("hero talk");
  editor->idleInputText->set_text("hero idle");
  pressButton("Add/Update");
  // The first real name takes the place of the empty one; the length stays 1 instead of growing to
  // 2.
  EXPECT_EQ(editor->animationArray->length(), 1);
  EXPECT_EQ(editor->animationArray->get(0).text(), "talk");
  ASSERT_TRUE(editor->character->dialogueAnimations->exists("talk"));
}

TEST_F(DialogueCharacterEditor, AnEntryWithoutOffsetListsStartsThemAtZero) {
  gametest::writeText("mods/images/dialogue/bf.json",
                      R"({"image": "hero", "dialogue_pos": "left", "scale": 1, "position": [0, 0], "animations":)"
                      R"( [{"anim": "talk", "loop_name": "hero talk", "idle_name": "hero idle"}]})");
  openEditor();
  EXPECT_EQ(editor->offsetLoopText->text.text(), "Loop: [0,0]");
  showTab("Animations");
  // D takes 1 from the loop's x and Down takes 1 from the idle y. Both need a list to write into,
  // which the file did not provide.
  press(SDLK_d);
  press(SDLK_DOWN);
  EXPECT_EQ(editor->offsetLoopText->text.text(), "Loop: [-1,0]");
  EXPECT_EQ(editor->offsetIdleText->text.text(), "Idle: [0,-1]");
}

TEST_F(DialogueCharacterEditor, LoadsTheSecondStandInPortraitOnTheRight) {
  openEditor();
  const std::string source = backend::textassets::require("assets/shared/images/dialogue/dad.json").text();
  // The dialog answers with a file on disk, so the asset's text is copied to one first.
  gametest::writeText("dad.json", source);
  answerDialogs(prism::FileDialogAnswer::Outcome::Select, "dad.json");
  pressButton("Load Character");
  EXPECT_TRUE(editor->rightCheckbox->checked);
  EXPECT_EQ(editor->imageInputText->text.text(), "dad");
  EXPECT_EQ(rt::Json::stringify(editor->animationArray), R"(["talk","mad"])");
  EXPECT_TRUE(editor->character->frames);
  // The place of a right portrait, worked out from its own width because this sheet is not the one
  // written in SetUp.
  EXPECT_DOUBLE_EQ(editor->character->x, VxG::width - editor->character->get_width() - 100);
}

TEST_F(DialogueCharacterEditor, ProposesTheImageUpToItsFirstUnderscoreLowerCasedWithoutSpaces) {
  // " Old Man_2 " is cut at the underscore to " Old Man", then lower-cased and freed of its
  // spaces: "oldman". An empty name leaves just the extension.
  const std::pair<const char*, const char*> cases[] = {
      {"hero_happy", "hero.json"}, {" Old Man_2 ", "oldman.json"}, {"", ".json"}, {"Blue Fox", "bluefox.json"}};
  for (const auto& [image, name] : cases)
    EXPECT_EQ(DialogueCharacterEditorState::proposedFileName(image).text(), name) << image;
}

TEST_F(DialogueCharacterEditor, LoadsAPortraitFileAndSavesItsKeysBack) {
  openEditor();
  // "mood" is a key the editor has no widget for; it is there to show that a load and a save carry
  // such keys through, nested values included.
  gametest::writeText("hero.json",
                      R"({"mood": [1, {"a": true}], "image": "hero", "dialogue_pos": "right", "scale": 0.5,)"
                      R"( "position": [10, -20], "animations": [{"anim": "only", "loop_name": "hero talk",)"
                      R"( "loop_offsets": [1, 2], "idle_name": "hero idle", "idle_offsets": [0, 0]}]})");
  answerDialogs(prism::FileDialogAnswer::Outcome::Select, "hero.json");
  rt::TraceCapture trace;
  pressButton("Load Character");
  // One press opens one dialog, and it is an open dialog, not a save dialog.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].save);
  EXPECT_EQ(asked[0].filters, (std::vector<std::string>{"JSON | *.json"}));
  EXPECT_TRUE(saw(trace.lines(), "Successfully loaded file: hero"));
  // The file reference is let go once the dialog has finished; the other outcomes are checked for
  // the same.
  EXPECT_TRUE(rt::Reflect::field(rt::Value(editor), "_file").isNull());
  EXPECT_TRUE(editor->rightCheckbox->checked);
  EXPECT_DOUBLE_EQ(editor->scaleStepper->value, 0.5);
  EXPECT_DOUBLE_EQ(editor->xStepper->value, 10);
  EXPECT_DOUBLE_EQ(editor->yStepper->value, -20);
  EXPECT_EQ(editor->animText->text.text(), "Animation: only (1 / 1) - Press W or S to scroll");
  EXPECT_EQ(editor->animationArray->length(), 1);
  // 572 x 0.7 x 0.5 = 200 wide: 1280 - 200 - 100 + 10.
  EXPECT_DOUBLE_EQ(editor->character->x, 990);
  // The base height of 60 plus the record's -20.
  EXPECT_DOUBLE_EQ(editor->character->y, 40);

  answerDialogs(prism::FileDialogAnswer::Outcome::Select, "again.json");
  // A save reports through the log, while a load reports through trace, so the two need different
  // captures.
  vxtest::LogCapture log;
  pressButton("Save Character");
  EXPECT_EQ(asked.back().proposedName, "hero.json");
  EXPECT_TRUE(log.saw("Successfully saved file."));
  // Byte for byte: a tab a level, a member or element a line, the file's key order.
  EXPECT_EQ(rt::FileSystem::readText("again.json").text(),
            "{\n"
            "\t\"mood\": [\n\t\t1,\n\t\t{\n\t\t\t\"a\": true\n\t\t}\n\t],\n"
            "\t\"image\": \"hero\",\n"
            "\t\"dialogue_pos\": \"right\",\n"
            "\t\"scale\": 0.5,\n"
            "\t\"position\": [\n\t\t10,\n\t\t-20\n\t],\n"
            "\t\"animations\": [\n"
            "\t\t{\n"
            "\t\t\t\"anim\": \"only\",\n"
            "\t\t\t\"loop_name\": \"hero talk\",\n"
            "\t\t\t\"loop_offsets\": [\n\t\t\t\t1,\n\t\t\t\t2\n\t\t\t],\n"
            "\t\t\t\"idle_name\": \"hero idle\",\n"
            "\t\t\t\"idle_offsets\": [\n\t\t\t\t0,\n\t\t\t\t0\n\t\t\t]\n"
            "\t\t}\n"
            "\t]\n"
            "}");
}

TEST_F(DialogueCharacterEditor, ALoadIsAnnouncedBeforeTheFileIsTakenAndAFileWithoutTextSaysNothing) {
  openEditor();
  gametest::writeText("villain.json", R"({"image": "villain", "dialogue_pos": "center", "scale": 1,)"
                                      R"( "position": [0, 0], "animations": [{"anim": "talk",)"
                                      R"( "loop_name": "hero talk", "idle_name": "hero idle"}]})");
  answerDialogs(prism::FileDialogAnswer::Outcome::Select, "villain.json");
  std::string imageWhenAnnounced;
  // The hook reads the record at the very moment the message is traced, which shows the order of
  // the two steps. Had no message come, the string would stay empty and fail the check below.
  rt::TraceHook previous = rt::setTraceHook([&](const rt::Value& line, const rt::TracePos&) {
    if (line.toText().text().find("Successfully loaded file: villain") != std::string::npos)
      imageWhenAnnounced = rt::Reflect::field(editor->character->jsonFile, "image").toText().text();
  });
  pressButton("Load Character");
  // The earlier hook is put back before the test goes on, because the lambda refers to local
  // variables that end with this test.
  rt::setTraceHook(previous);
  EXPECT_EQ(imageWhenAnnounced, "hero");
  EXPECT_EQ(rt::Reflect::field(editor->character->jsonFile, "image").toText().text(), "villain");

  // Choices that give no text: the working folder itself, and a file that is not there.
  const std::string before = record();
  for (const char* chosen : {"", "absent.json"}) {
    answerDialogs(prism::FileDialogAnswer::Outcome::Select, chosen);
    rt::TraceCapture trace;
    pressButton("Load Character");
    EXPECT_EQ(record(), before) << chosen;
    EXPECT_TRUE(trace.lines().empty()) << chosen << ": " << (trace.lines().empty() ? "" : trace.lines()[0]);
    EXPECT_TRUE(rt::Reflect::field(rt::Value(editor), "_file").isNull()) << chosen;
  }
}

TEST_F(DialogueCharacterEditor, RefusedFilesAndDialogOutcomesKeepTheRecord) {
  openEditor();
  const std::string before = record();
  // The texts are, in order: another kind of JSON without dialogue_pos, a null dialogue_pos, a
  // list instead of an object, and JSON that breaks off. Only the last counts as an error and is
  // reported; the others are passed over in silence.
  struct Case {
    const char* text;
    const char* line;  // the one diagnostic line, or none
  } cases[] = {{R"({"dialogue": [{"portrait": "bf"}]})", nullptr},
               {R"({"dialogue_pos": null, "image": "x"})", nullptr},
               {R"(["dialogue_pos"])", nullptr},
               {R"({"dialogue_pos": "left",)", "Problem loading file"}};
  for (const Case& c : cases) {
    gametest::writeText("picked.json", c.text);
    answerDialogs(prism::FileDialogAnswer::Outcome::Select, "picked.json");
    rt::TraceCapture trace;
    pressButton("Load Character");
    EXPECT_EQ(record(), before) << c.text;
    // The second case brings its own image "x", which would show here if the file had been taken
    // in part.
    EXPECT_EQ(editor->imageInputText->text.text(), "hero") << c.text;
    // The count is exact, so a refusal that should be silent fails on any line, and the broken
    // file must not be reported twice.
    EXPECT_EQ(trace.lines().size(), c.line ? 1u : 0u) << c.text;
    if (c.line) {
      EXPECT_TRUE(saw(trace.lines(), c.line)) << c.text;
    }
    EXPECT_TRUE(rt::Reflect::field(rt::Value(editor), "_file").isNull());
  }
  // Cancelling and failing each have their own message, and neither touches the record.
  for (const auto& [outcome, line] : {std::pair{prism::FileDialogAnswer::Outcome::Cancel, "Cancelled file loading."},
                                      std::pair{prism::FileDialogAnswer::Outcome::Error, "Problem loading file"}}) {
    answerDialogs(outcome);
    rt::TraceCapture trace;
    pressButton("Load Character");
    EXPECT_TRUE(saw(trace.lines(), line)) << line;
    EXPECT_EQ(record(), before);
  }
  answerDialogs(prism::FileDialogAnswer::Outcome::Error);
  vxtest::LogCapture log;
  pressButton("Save Character");
  EXPECT_TRUE(log.saw("Problem saving file"));
  EXPECT_TRUE(rt::Reflect::field(rt::Value(editor), "_file").isNull());
}

TEST_F(DialogueCharacterEditor, ClipboardAddDropsATrailingVAndTheLineFeeds) {
  openEditor();
  ASSERT_TRUE(gale::Clipboard::setText("x\ny"));
  // "abV" loses its last letter, the V that the paste shortcut itself typed, and the clipboard's
  // "x\ny" is added without its line feed: "ab" + "xy".
  EXPECT_EQ(editor->ClipboardAdd("abV").text(), "abxy");
  EXPECT_EQ(editor->ClipboardAdd().text(), "xy");
  const std::vector<rt::Value> args{rt::Value("v")};
  // Called by name, with a lower-case v: the letter is dropped in either case, and nothing but the
  // clipboard's text remains.
  EXPECT_EQ(rt::Reflect::callNamed(rt::Value(editor), "ClipboardAdd", args).toText().text(), "xy");
}

TEST_F(DialogueCharacterEditor, EscapeGoesBackToTheEditorsMenuAndLaterKeysDoNothing) {
  openEditor();
  press(SDLK_ESCAPE);
  EXPECT_TRUE(editor->transitioning);
  // Pressed during the way out: W would scroll to animation 1 if the transition did not block the
  // keys.
  press(SDLK_w);
  EXPECT_EQ(editor->curAnim, 0);
  EXPECT_TRUE(framesUntil([] { return current<states::editors::MasterEditorMenu>() != nullptr; }, 120));
  // An ASSERT, because the next line reads through the pointer and must not run when it is null.
  ASSERT_TRUE(VxG::sound->music);
  EXPECT_TRUE(VxG::sound->music->get_playing());
}

// The state is made through its class name but not opened, so the values read here are the fields'
// initial ones.
TEST_F(DialogueCharacterEditor, IsMadeAndReadByName) {
  auto made = rt::Type::createInstance(rt::Type::resolveClass("states.editors.DialogueCharacterEditorState"), {});
  auto state = made.as<DialogueCharacterEditorState>();
  ASSERT_TRUE(state);
  EXPECT_EQ(rt::Reflect::field(made, "lastTab"), rt::Value("Character"));
  EXPECT_EQ(rt::Reflect::field(made, "curAnim"), rt::Value(0));
  EXPECT_TRUE(rt::Reflect::field(made, "curSelectedAnim").isNull());
  EXPECT_TRUE(rt::Reflect::field(made, "_file").isNull());
  const std::vector<rt::String> names = DialogueCharacterEditorState::staticClass().fieldNames();
  // The class lists its own 33 fields first, and the comparison covers their order too. A field
  // added, renamed or moved among them has to be changed here as well.
  const std::vector<rt::String> own(names.begin(), names.begin() + 33);
  EXPECT_EQ(own, (std::vector<rt::String>{
                     "box", "daText", "tipText", "offsetLoopText", "offsetIdleText", "animText", "camGame", "camHUD",
                     "mainGroup", "hudGroup", "character", "ghostLoop", "ghostIdle", "curAnim", "UI_typebox",
                     "UI_mainbox", "leftCheckbox", "centerCheckbox", "rightCheckbox", "curSelectedAnim",
                     "animationArray", "animationDropDown", "animationInputText", "loopInputText", "idleInputText",
                     "imageInputText", "scaleStepper", "xStepper", "yStepper", "blockPressWhileTypingOn",
                     "currentGhosts", "lastTab", "transitioning"}));
  for (const char* method : {"addTypeUI", "addEditorBox", "addCharacterUI", "addAnimationsUI", "ClipboardAdd",
                             "reloadAnimationsDropDown", "reloadCharacter", "updateCharTypeBox", "updateTextBox",
                             "loadCharacter", "onLoadComplete", "onLoadCancel", "onLoadError", "saveCharacter",
                             "onSaveComplete", "onSaveCancel", "onSaveError", "getEvent", "create", "update"})
    EXPECT_TRUE(state->getClass()->findMember(method)) << method;
}

// The panels' labels as their face draws them stop short of the widgets beside them.
TEST_F(DialogueCharacterEditor, ThePagesReadAsTheyTellTheirUser) {
  openEditor();
  using Texts = std::vector<std::string>;
  // The texts are compared in the order the panel's members are listed, so moving a widget within
  // its group changes the result even if the page looks the same.
  EXPECT_EQ(gametest::panelTexts(editor->UI_typebox->getTabGroup("Character Type")->get_members()),
            (Texts{"Left", "Center", "Right"}));
  EXPECT_EQ(gametest::panelTexts(editor->UI_mainbox->getTabGroup("Animations")->get_members()),
            (Texts{"Animations:", "Animation name:", "Loop name on .XML file:", "Idle/Finished name on .XML file:",
                   "Add/Update", "Remove"}));
  EXPECT_EQ(gametest::panelTexts(editor->UI_mainbox->getTabGroup("Character")->get_members()),
            (Texts{"Image file name:", "Position Offset:", "Scale:", "No Antialiasing", "Reload Image",
                   "Load Character", "Save Character"}));
}

TEST_F(DialogueCharacterEditor, EveryPanelLabelKeepsClearOfTheWidgetsBesideIt) {
  // Made before the editor opens, so that the face is in place while the panels are built, and
  // kept until the test ends.
  const gametest::WidgetFace face;
  openEditor();
  // Compared with an empty text rather than a flag, so that a failure prints what crowdedLabels
  // found.
  EXPECT_EQ(gametest::crowdedLabels(editor), "");
}

// A reader tells the words of every text in the widgets' face apart, and each word reads as one.
TEST_F(DialogueCharacterEditor, EveryTextInTheWidgetsFaceSpacesItsLettersEvenly) {
  const gametest::WidgetFace face;
  openEditor();
  gametest::expectEvenSpacing(editor);
}

}  // namespace
