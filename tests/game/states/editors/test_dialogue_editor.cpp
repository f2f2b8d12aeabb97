// The dialogue editor opened for real: the portrait and the bubble read back as pixels,
// lines browsed, added and removed by keys, the panel's typing and its guard, and
// dialogue files through the editors' dialogs read back with the strict reader.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/support/LabelRoom.h"
#include "game/support/PanelTexts.h"
#include "game/support/WeekEditorTest.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/backend/DiscordClient.h"
#include "source/states/editors/DialogueEditorState.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "support/ArchiveWriter.h"
#include "vexel/VxCamera.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/support/LogCapture.h"

namespace {

using states::editors::DialogueEditorState;
using vexel::VxG;

// Packed as alpha, red, green, blue. The two expression frames are solid and differ in colour, so
// a single pixel tells whether the portrait talks, idles or is not there at all.
constexpr uint32_t kTalk = 0xFF0000FF, kIdle = 0xFF00FF00;
// The bubble kinds by the colour of their frame's left half; the right half is white.
constexpr uint32_t kNormal = 0xFFFF0000, kAngry = 0xFFFFFF00, kCenter = 0xFF00FFFF, kCenterAngry = 0xFFFF00FF;
// The grey is the editor's background: 128 is 0x80, the value of the three channels in the
// 0xFF808080 camera colour that the first test checks.
const vxtest::Rgba kGrey{128, 128, 128, 255}, kWhite{255, 255, 255, 255};

// Unpacks by shifting and cutting to a byte, so 0xFFFFFF00 becomes 255, 255, 0. The alpha byte of
// the argument is dropped and the result is opaque.
vxtest::Rgba rgba(uint32_t argb) {
  return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb), 255};
}

// One dialogue line as file text. It leaves out "sound" on purpose of the load test, which expects
// the editor to add that key. The arguments are pasted in unescaped, so a quote or a backslash in
// them would break the JSON.
std::string lineJson(const std::string& portrait, const std::string& text = "", const std::string& box = "normal") {
  return R"({"portrait": ")" + portrait + R"(", "expression": "talk", "text": ")" + text + R"(", "boxState": ")" +
         box + R"(", "speed": 0.05})";
}

// Shared ground for the tests: a bubble and portraits drawn in flat colours, and helpers that work
// the editor through its keys, its panel and queued dialog answers. The tests open the editor
// themselves, so that they can put further files or a widget face in place first.
class DialogueEditor : public gametest::WeekEditorTest {
 protected:
  rt::Ref<DialogueEditorState> editor;

  void SetUp() override {
    WeekEditorTest::SetUp();
    writeBubble();
    // The sheet's two frame names are the ones writeFace refers to as loop and idle, so a change
    // here has to be made there too.
    writeSheet("dialogue/t_face", {{"face talk0000", 200, 200, kTalk}, {"face idle0000", 200, 200, kIdle}});
    for (const char* side : {"left", "center", "right"}) writeFace(std::string("face_") + side, side, 2);
    // "duo" gives a right-hand portrait with two expressions to step through, and "quiet" one with
    // an empty list, for the case where there is nothing to step through.
    writeFace("duo", "right", 2);
    writeFace("quiet", "left", 0);
  }
  void TearDown() override {
    // The fixture's own reference goes first, so that it does not keep the state alive through the
    // base class's teardown.
    editor = nullptr;
    WeekEditorTest::TearDown();
  }

  // A portrait on the solid sheet with `count` expressions ("talk", then "e2"...).
  static void writeFace(const std::string& name, const std::string& side, int count) {
    // With a count of 3 the names come out as "talk", "e2", "e3"; with 0 the array stays empty.
    // The expressions share one loop and one idle frame, so switching between them changes the
    // names the editor shows but not the colours on screen.
    std::string animations;
    for (int i = 0; i < count; ++i)
      animations += std::string(i ? ", " : "") + R"({"anim": ")" + (i ? "e" + std::to_string(i + 1) : "talk") +
                    R"(", "loop_name": "face talk", "loop_offsets": [0, 0], "idle_name": "face idle", )"
                    R"("idle_offsets": [0, 0]})";
    // The position [10, 100] is added to the place the editor picks for the side: the default
    // portrait stands at -60, 60, and a left one written here at -50, 160.
    gametest::writeText("mods/images/dialogue/" + name + ".json",
                        R"({"image": "t_face", "dialogue_pos": ")" + side +
                            R"(", "scale": 1, "position": [10, 100], "animations": [)" + animations + "]}");
  }
  // "speech_bubble" with the four kinds' frames of 400 x 200, split down the middle.
  static void writeBubble() {
    // Colours and frame names are paired by index, so the two arrays must keep the same order.
    const uint32_t kinds[] = {kNormal, kAngry, kCenter, kCenterAngry};
    const char* names[] = {"speech bubble normal0000", "loud speech bubble0000", "speech bubble middle0000",
                           "Loud Speech Bubble middle0000"};
    const int w = 400, h = 200;
    // Four frames side by side make a sheet of 1600 x 200. The first 4 in the product counts
    // frames and the second counts bytes per pixel.
    std::vector<uint8_t> pixels(static_cast<size_t>(w * 4 * h * 4), 0);
    std::string xml = "<TextureAtlas imagePath=\"speech_bubble.png\">\n";
    for (int k = 0; k < 4; ++k) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const uint32_t c = x < w / 2 ? kinds[k] : 0xFFFFFFFF;
          // Rows span the whole sheet, not one frame. For frame 2, x 10, y 1 the pixel is 1600 +
          // 800 + 10 = 2410 and its first byte is 9640.
          uint8_t* p = &pixels[static_cast<size_t>((y * w * 4 + k * w + x) * 4)];
          p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c);
          p[3] = 255;
        }
      // The x of a frame repeats the k * w used for its pixels; if the two drift apart the atlas
      // cuts across neighbouring bubbles.
      xml += "  <SubTexture name=\"" + std::string(names[k]) + "\" x=\"" + std::to_string(k * w) +
             "\" y=\"0\" width=\"400\" height=\"200\"/>\n";
    }
    rt::FileSystem::createDirectory("mods/images");
    rt::FileSystem::writeBytes("mods/images/speech_bubble.png", vxtest::pngImage(w * 4, h, pixels));
    gametest::writeText("mods/images/speech_bubble.xml", xml + "</TextureAtlas>\n");
  }

  // The extra frame lets the editor update once before a test looks at it.
  void openEditor() {
    editor = rt::make<DialogueEditorState>();
    open(editor);
    frame();
  }
  // The panel's buttons stand on its page.
  void clickPanelButton(const char* label) {
    // Searches the pages in turn and clicks the first button whose label matches exactly. Without
    // a match the test is marked as failed but runs on, with no click made.
    for (const auto& page : *editor->UI_box->_tab_groups)
      for (const auto& member : *page->get_members())
        if (auto button = rt::dynamicCast<vexel::addons::ui::VxUIButton>(member))
          if (button->label && button->label->text == label) return click(button);
    ADD_FAILURE() << "no button " << label;
  }
  int32_t lineCount() const { return editor->lines()->length(); }
  // Reads the record itself rather than the widgets, so a test can tell what was stored from what
  // is merely displayed. The line index has to be in range.
  std::string field(int32_t line, const char* key) const {
    return editor->lines()->get(line).as<rt::Record>()->get(key).toText().text();
  }
  static std::string text(const rt::Ref<vexel::text::VxText>& t) { return t->text.text(); }
  // A dialogue file in the working folder, loaded through "Load Dialogue".
  void load(const std::string& json) {
    // The answer is queued before the click, because the dialog is opened by the click and needs
    // its answer then. A later call overwrites picked.json.
    gametest::writeText("picked.json", json);
    answer(prism::FileDialogAnswer::Outcome::Select, "picked.json");
    clickPanelButton("Load Dialogue");
  }
  // Matches any part of a traced line, so callers can leave out whatever surrounds the message.
  static bool saw(const rt::TraceCapture& trace, const std::string& text) {
    for (const auto& line : trace.lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // The whole file as one string: a change to a value, a key, the key order or the number of lines
  // shows up in one comparison.
  std::string edited() const { return rt::Json::stringify(editor->dialogueFile).text(); }
};

TEST_F(DialogueEditor, OpensOnOneDefaultLineWithTheDefaultPortrait) {
  openEditor();
  ASSERT_EQ(lineCount(), 1);
  // Compared as text, so the order of the keys is checked as well as their values.
  EXPECT_EQ(edited(), R"({"dialogue":[{"sound":"","speed":0.05,"portrait":"bf","boxState":"normal",)"
                      R"("expression":"talk","text":"placeholder"}]})");
  EXPECT_EQ(text(editor->selectedText), "Line: (1 / 1) - Press A or D to scroll");
  EXPECT_EQ(text(editor->animText), "Animation: talk (1 / 3) - Press W or S to scroll");
  EXPECT_EQ(editor->characterInputText->text.text(), "bf");
  EXPECT_EQ(editor->lineInputText->text.text(), "placeholder");
  EXPECT_DOUBLE_EQ(editor->speedStepper->value, 0.05);
  EXPECT_EQ(editor->daText->sound.text(), "dialogue");  // an empty sound previews the default
  EXPECT_DOUBLE_EQ(editor->daText->x, 175);
  EXPECT_DOUBLE_EQ(editor->daText->y, 460);
  EXPECT_DOUBLE_EQ(editor->character->x, -60);  // "bf" stands on the left
  EXPECT_DOUBLE_EQ(editor->character->y, 60);
  EXPECT_TRUE(editor->box->flipX);
  EXPECT_EQ(animName(editor->box), "normal");
  EXPECT_DOUBLE_EQ(editor->UI_box->x, VxG::width - 260);
  EXPECT_EQ(VxG::camera->bgColor, static_cast<int32_t>(0xFF808080u));
  EXPECT_EQ(backend::DiscordClient::presence().details.text(), "Dialogue Editor");
  EXPECT_EQ(backend::DiscordClient::presence().state.text(), "placeholder");
  EXPECT_TRUE(VxG::mouse->visible);
}

TEST_F(DialogueEditor, ThePortraitStandsAtItsSideAndTheBubbleFollowsIt) {
  // The x of -1 and -2 are marks, turned into real positions in the loop because those depend on
  // the game's width. sampleX is a column inside the portrait.
  struct Case {
    const char* portrait;
    const char* box;
    double x;
    double sampleX;
    const char* bubble;
    uint32_t kind;
    bool flipped;
  } cases[] = {
      {"face_left", "normal", -60 + 10, 50, "normal", kNormal, true},
      {"face_left", "angry", -60 + 10, 50, "angry", kAngry, true},
      {"face_center", "normal", -1, 680, "center", kCenter, false},
      {"face_center", "angry", -1, 680, "center-angry", kCenterAngry, false},
      {"face_right", "angry", -2, 1150, "angry", kAngry, false},
  };
  openEditor();
  for (const Case& c : cases) {
    load(R"({"dialogue": [)" + lineJson(c.portrait, "", c.box) + "]}");
    SCOPED_TRACE(std::string(c.portrait) + " " + c.box);
    // The 200 pixel frame is shown at 0.7 of its size although the file's scale is 1, hence the
    // 140 and the 70 for its half below.
    EXPECT_DOUBLE_EQ(editor->character->get_width(), 140);
    // -1: the middle of the game's width, -2: its right edge less 100.
    const double x = c.x == -1 ? VxG::width / 2.0 - 70 + 10 : c.x == -2 ? VxG::width - 140 - 100 + 10 : c.x;
    EXPECT_DOUBLE_EQ(editor->character->x, x);
    EXPECT_DOUBLE_EQ(editor->character->y, 160);
    EXPECT_EQ(animName(editor->box), c.bubble);
    EXPECT_EQ(editor->box->flipX, c.flipped);
    show();
    const vxtest::Rgba face = pixel(c.sampleX, 260);
    // Either colour will do, since the check is for where the portrait stands and not for whether
    // it is talking at that moment.
    EXPECT_TRUE(face == rgba(kTalk) || face == rgba(kIdle)) << "portrait";
    // Samples a column away from the expected portrait. For the centre and right cases it is
    // column 50, where a left portrait would show, so one drawn at the wrong side is caught.
    vxtest::expectNear(pixel(c.sampleX == 50 ? 560 : 50, 260), kGrey, 3, "beside the portrait");
    // A flipped bubble shows its white half on the left.
    vxtest::expectNear(pixel(150, 470), c.flipped ? kWhite : rgba(c.kind), 3, "bubble's left");
    vxtest::expectNear(pixel(370, 470), c.flipped ? rgba(c.kind) : kWhite, 3, "bubble's right");
  }
}

// The second click matters as much as the first: unticking has to write "normal" back to the
// record, not just change the picture. The default portrait stands on the left, so the bubble is
// "angry" and not "center-angry".
TEST_F(DialogueEditor, TheAngryBoxWritesTheLineAndTurnsTheBubble) {
  openEditor();
  click(editor->angryCheckbox->box);
  EXPECT_TRUE(editor->angryCheckbox->checked);
  EXPECT_EQ(field(0, "boxState"), "angry");
  EXPECT_EQ(animName(editor->box), "angry");
  click(editor->angryCheckbox->box);
  EXPECT_EQ(field(0, "boxState"), "normal");
  EXPECT_EQ(animName(editor->box), "normal");
}

TEST_F(DialogueEditor, KeysBrowseAddAndRemoveLines) {
  openEditor();
  press(SDLK_p);  // a second line after the first, selected
  ASSERT_EQ(lineCount(), 2);
  EXPECT_EQ(editor->curSelected, 1);
  EXPECT_EQ(text(editor->selectedText), "Line: (2 / 2) - Press A or D to scroll");
  // Only the new line is edited. That the first keeps its text shows that the added line is a
  // record of its own and not a second reference to the same one.
  typeInto(editor->lineInputText, "!");
  typeKey(SDLK_ESCAPE);  // typing holds Escape
  click(editor->box);    // and the click takes the focus away
  // Stops the test here if the field still has the focus, because the letter keys pressed next
  // would be typed into it instead of browsing.
  ASSERT_FALSE(editor->lineInputText->hasFocus);
  EXPECT_EQ(field(1, "text"), "placeholder!");
  EXPECT_EQ(field(0, "text"), "placeholder");

  press(SDLK_d);  // past the last: the first
  EXPECT_EQ(editor->curSelected, 0);
  EXPECT_EQ(editor->lineInputText->text.text(), "placeholder");
  press(SDLK_a);  // before the first: the last
  EXPECT_EQ(editor->curSelected, 1);
  EXPECT_EQ(editor->lineInputText->text.text(), "placeholder!");

  // Index 1 no longer exists after the removal, so the selection has to step back to 0 for the
  // fields to have a line to show.
  press(SDLK_o);  // the last of two removed: line 1
  ASSERT_EQ(lineCount(), 1);
  EXPECT_EQ(editor->curSelected, 0);
  EXPECT_EQ(field(0, "text"), "placeholder");
  // Compared as JSON text, because the replacement is a new record and only its contents can be
  // expected to match.
  const std::string fresh = rt::Json::stringify(rt::Value(editor->copyDefaultLine())).text();
  press(SDLK_o);  // the only line: a fresh one takes its place
  ASSERT_EQ(lineCount(), 1);
  EXPECT_EQ(rt::Json::stringify(editor->lines()->get(0)).text(), fresh);
}

TEST_F(DialogueEditor, ExpressionKeysWrapAndAPortraitTypedStartsAtItsFirst) {
  openEditor();
  // The index runs from 0 while the label counts from 1, so stepping back from 0 gives index 2 and
  // the text "3 / 3".
  press(SDLK_w);  // back from the first: the last of bf's three
  EXPECT_EQ(editor->curAnim, 2);
  EXPECT_EQ(field(0, "expression"), "angry");
  EXPECT_EQ(text(editor->animText), "Animation: angry (3 / 3) - Press W or S to scroll");
  press(SDLK_s);
  EXPECT_EQ(editor->curAnim, 0);
  press(SDLK_s);
  EXPECT_EQ(field(0, "expression"), "happy");

  clear(editor->characterInputText);
  // The index was 1 before the name was typed. It goes back to 0 with the new portrait, whose list
  // may be shorter than the old one.
  type("duo");
  EXPECT_EQ(field(0, "portrait"), "duo");
  EXPECT_EQ(editor->curAnim, 0);
  EXPECT_EQ(text(editor->animText), "Animation: talk (1 / 2) - Press W or S to scroll");
  EXPECT_DOUBLE_EQ(editor->character->x, VxG::width - 140 - 100 + 10);
  typeKey(SDLK_RETURN);  // ENTER in the portrait field takes the focus away
  EXPECT_FALSE(editor->characterInputText->hasFocus);

  clear(editor->characterInputText);
  type("quiet");
  EXPECT_EQ(text(editor->animText), "ERROR! NO ANIMATIONS FOUND");
  typeKey(SDLK_RETURN);
  press(SDLK_s);  // nothing to step through
  EXPECT_EQ(editor->curAnim, 0);
  // "happy" was written for bf, and neither portrait typed since has such an expression. Its
  // survival shows that changing the portrait or pressing S on an empty list does not rewrite the
  // line's expression.
  EXPECT_EQ(field(0, "expression"), "happy");
}

TEST_F(DialogueEditor, TypingHoldsTheKeysAndEnterWritesALineBreak) {
  openEditor();
  // Typing nothing is a way to give the field the focus without changing its text.
  typeInto(editor->lineInputText, "");
  EXPECT_FALSE(volumeKeysOn());
  // These four letters are all shortcuts of the editor: remove, add, next line, previous
  // expression. Here they must end up as text, with the line count unchanged.
  type("opdw");
  typeKey(SDLK_ESCAPE);
  EXPECT_EQ(lineCount(), 1);
  EXPECT_EQ(current<DialogueEditorState>(), editor);
  EXPECT_EQ(editor->lineInputText->text.text(), "placeholderopdw");
  typeKey(SDLK_RETURN);
  EXPECT_TRUE(editor->lineInputText->hasFocus);
  // The break is stored as two characters, a backslash and an n, not as a newline character.
  EXPECT_EQ(editor->lineInputText->text.text(), "placeholderopdw\\n");
  type("x");  // the record takes the break with the next edit, after the caret
  EXPECT_EQ(field(0, "text"), "placeholderopdw\\nx");

  // Three rows stand higher.
  clear(editor->lineInputText);
  type("a");
  EXPECT_DOUBLE_EQ(editor->daText->y, 460);
  typeKey(SDLK_RETURN);
  type("b");
  typeKey(SDLK_RETURN);
  type("c");
  EXPECT_EQ(editor->daText->rows, 3);
  // The text moves up by 24 once it reaches three rows; the single row checked above stays at 460.
  EXPECT_DOUBLE_EQ(editor->daText->y, 436);
  click(editor->box);
  EXPECT_TRUE(volumeKeysOn());
  press(SDLK_p);
  EXPECT_EQ(lineCount(), 2);

  // Short and empty texts in the presence.
  editor->curSelected = 0;
  editor->changeText();
  clear(editor->lineInputText);
  EXPECT_EQ(backend::DiscordClient::presence().state.text(), "(Empty)");
  type("hi");
  // The two letters arrive with three spaces behind them, making five characters in all.
  EXPECT_EQ(backend::DiscordClient::presence().state.text(), "hi   ");

  // The speed stepper's own field holds neither the keys nor the volume keys.
  auto speedField = rt::dynamicCast<vexel::addons::ui::VxInputText>(editor->speedStepper->text_field);
  ASSERT_TRUE(speedField);
  click(speedField);
  ASSERT_TRUE(speedField->hasFocus);
  EXPECT_TRUE(volumeKeysOn());
  // The focus is in a text field, yet P still adds a line, taking the count from 2 to 3. The guard
  // applies to the editor's own text fields and not to the stepper's.
  press(SDLK_p);
  EXPECT_EQ(lineCount(), 3);
}

TEST_F(DialogueEditor, TheSpeedSetsTheDelayAndThePortraitsFrameRate) {
  // The rates fit 24 + (0.05 - speed) * 96, held at no less than 12. Speed 0 gives 28.8, while 0.2
  // would give 9.6 and is raised to 12. At 0.0005 the line stores 0 but the rate is 28.752, so it
  // is worked out from the stepper's value and not from the stored one.
  struct Case {
    double speed;
    double stored;
    double fps;
  } cases[] = {{0.05, 0.05, 24}, {0, 0, 28.8}, {0.2, 0.2, 12}, {0.0005, 0, 28.752}, {0.5, 0.5, 12}};
  openEditor();
  for (const Case& c : cases) {
    // The value is set in code, so the test passes the change event to the editor itself. The last
    // step of this test covers the event sent by a real click.
    editor->speedStepper->set_value(c.speed);
    editor->getEvent(vexel::addons::ui::VxUINumericStepper::CHANGE_EVENT, rt::Value(editor->speedStepper),
                     rt::Value(c.speed));
    EXPECT_DOUBLE_EQ(editor->lines()->get(0).as<rt::Record>()->get("speed").toFloat(), c.stored) << c.speed;
    EXPECT_DOUBLE_EQ(editor->daText->delay, c.stored) << c.speed;
    // Called directly because the editor leaves the rate alone for a line without delay, and the
    // rows with a stored 0 would otherwise have nothing to check.
    editor->characterAnimSpeed();
    ASSERT_TRUE(editor->character->animation->get_curAnim());
    EXPECT_NEAR(editor->character->animation->get_curAnim()->frameRate, c.fps, 1e-9) << c.speed;
  }
  // A delay shows the line letter by letter with the rate it gives; none shows it at
  // once and leaves the portrait's rate as it was.
  auto setSpeed = [&](double speed) {
    editor->speedStepper->set_value(speed);
    editor->getEvent(vexel::addons::ui::VxUINumericStepper::CHANGE_EVENT, rt::Value(editor->speedStepper),
                     rt::Value(speed));
    frame();
  };
  setSpeed(0.2);
  // One frame is far too short for the eleven letters of "placeholder" at 0.2 seconds apiece.
  EXPECT_FALSE(editor->daText->finishedText);
  EXPECT_DOUBLE_EQ(editor->character->animation->get_curAnim()->frameRate, 12);
  setSpeed(0);
  EXPECT_TRUE(editor->daText->finishedText);
  // Working the rate out again for speed 0 would give 28.8, so 12 shows that the earlier rate was
  // kept.
  EXPECT_DOUBLE_EQ(editor->character->animation->get_curAnim()->frameRate, 12);

  // The stepper's own buttons send the same event.
  click(editor->speedStepper->button_plus);
  // The stepper stood at 0, so one click shows its step of 0.005. The comparison allows for
  // rounding in the sum.
  EXPECT_NEAR(editor->lines()->get(0).as<rt::Record>()->get("speed").toFloat(), 0.005, 1e-9);
}

TEST_F(DialogueEditor, TheSoundIsStoredAsTypedAndADefaultPreviewedAfterALineChange) {
  openEditor();
  typeInto(editor->soundInputText, "beep");
  EXPECT_EQ(field(0, "sound"), "beep");
  EXPECT_EQ(editor->daText->sound.text(), "beep");
  clear(editor->soundInputText);
  type(" ");
  EXPECT_EQ(field(0, "sound"), " ");
  EXPECT_EQ(editor->daText->sound.text(), " ");
  typeKey(SDLK_RETURN);
  EXPECT_FALSE(editor->soundInputText->hasFocus);
  // With a single line D wraps round to the same one, which is enough to run the line change. Only
  // then does the blank sound give way to the default in the preview.
  press(SDLK_d);
  EXPECT_EQ(editor->daText->sound.text(), "dialogue");
}

TEST_F(DialogueEditor, PortraitNamesThatClimbOutOrFilesThePortraitCannotTakeReadTheDefaultPortrait) {
  gametest::writeText("images/dialogue/outside.json", R"({"image": "t_face", "dialogue_pos": "right"})");
  openEditor();
  gametest::writeText("mods/images/dialogue/broken.json", "{\"image\": ");
  // Files that parse but that the portrait cannot show: a null expression, one without its
  // offsets, an expression that is no record, and a file that is no record.
  const std::string side = R"("image": "t_face", "dialogue_pos": "right", "scale": 1)";
  gametest::writeText("mods/images/dialogue/holes.json", "{" + side + R"(, "animations": [null]})");
  gametest::writeText("mods/images/dialogue/unshifted.json",
                      "{" + side + R"(, "animations": [{"anim": "talk", "loop_name": "face talk", "idle_name": "face idle"}]})");
  gametest::writeText("mods/images/dialogue/numbered.json", "{" + side + R"(, "animations": [3]})");
  gametest::writeText("mods/images/dialogue/listed.json", "[1]");
  for (const char* name : {"../../images/dialogue/outside", "../images/dialogue/outside", "/etc/passwd", "broken", "holes",
                           "unshifted", "numbered", "listed"}) {
    clear(editor->characterInputText);
    type(name);
    // The record keeps the name exactly as typed even when the default portrait is shown in its
    // place.
    EXPECT_EQ(field(0, "portrait"), name);
    EXPECT_EQ(rt::Reflect::field(editor->character->jsonFile, "image").toText().text(), "bf") << name;
    EXPECT_DOUBLE_EQ(editor->character->x, -60) << name;
  }
}

TEST_F(DialogueEditor, EscapeLeavesForTheEditorsMenuWithItsMusicAndRemovesInTheSameFrame) {
  openEditor();
  press(SDLK_p);
  ASSERT_EQ(lineCount(), 2);
  // Both key events are queued before a single frame runs, so one update sees Escape and O
  // together. The line has to go even though leaving has already begun.
  gametest::keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_o);
  frame();
  EXPECT_TRUE(editor->transitioning);
  EXPECT_EQ(lineCount(), 1);
  gametest::keyEvent(SDL_KEYUP, SDLK_o);
  frame();
  press(SDLK_p);  // leaving: only the base update runs
  EXPECT_EQ(lineCount(), 1);
  gametest::keyEvent(SDL_KEYUP, SDLK_ESCAPE);
  // The change of state takes a number of frames, so the test waits for the menu with a limit of
  // 120 instead of expecting it at once.
  EXPECT_TRUE(framesUntil([] { return current<states::editors::MasterEditorMenu>() != nullptr; }, 120));
  ASSERT_TRUE(VxG::sound->music);
  EXPECT_TRUE(VxG::sound->music->get_playing());
}

TEST_F(DialogueEditor, AFreshEditorSavesDialogueJsonWithTheLinesKeysInOrder) {
  openEditor();
  answer(prism::FileDialogAnswer::Outcome::Select, "saved.json");
  vxtest::LogCapture log;
  clickPanelButton("Save Dialogue");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].save);
  EXPECT_EQ(asked[0].proposedName, "dialogue.json");
  const rt::String written = rt::FileSystem::readText("saved.json");
  // The exact text is checked, tabs and line breaks included, so a change in the writer's layout
  // fails here even if the data stays the same.
  EXPECT_EQ(written.text(),
            "{\n\t\"dialogue\": [\n\t\t{\n\t\t\t\"sound\": \"\",\n\t\t\t\"speed\": 0.05,\n\t\t\t\"portrait\": \"bf\",\n"
            "\t\t\t\"boxState\": \"normal\",\n\t\t\t\"expression\": \"talk\",\n\t\t\t\"text\": \"placeholder\"\n"
            "\t\t}\n\t]\n}");
  auto line = rt::Reflect::getIndex(rt::Reflect::field(rt::Json::parse(written), "dialogue"), 0).as<rt::Record>();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->fieldNames(), (std::vector<rt::String>{"sound", "speed", "portrait", "boxState", "expression", "text"}));
  EXPECT_TRUE(log.saw("Successfully saved file."));
  // _file is empty once a dialog has ended. The loop below expects the same after a cancel and
  // after an error, which leaves the next save free to start afresh.
  EXPECT_TRUE(rt::Reflect::field(rt::Value(editor), "_file").isNull());

  for (auto outcome : {prism::FileDialogAnswer::Outcome::Cancel, prism::FileDialogAnswer::Outcome::Error}) {
    answer(outcome);
    clickPanelButton("Save Dialogue");
    EXPECT_TRUE(rt::Reflect::field(rt::Value(editor), "_file").isNull());
  }
  EXPECT_TRUE(log.saw("Problem saving file"));
}

TEST_F(DialogueEditor, ALoadKeepsTheSelectedLineWhenInRangeAndSavesTheFilesKeysBack) {
  openEditor();
  // A new line becomes the selected one, so five presses leave index 5 selected and the A that
  // follows moves to 4.
  for (int i = 0; i < 5; ++i) press(SDLK_p);
  press(SDLK_a);
  ASSERT_EQ(editor->curSelected, 4);  // line 5 of 6
  std::string six;
  for (int i = 0; i < 6; ++i) six += (i ? ", " : "") + lineJson("face_right", "line " + std::to_string(i + 1));
  rt::TraceCapture trace;
  // "extra" is a key the editor has no use for. It is there to show that saving writes back the
  // loaded record and not just the dialogue list.
  load(R"({"extra": true, "dialogue": [)" + six + "]}");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].filters, (std::vector<std::string>{"JSON | *.json"}));
  EXPECT_TRUE(saw(trace, "Successfully loaded file: picked"));
  EXPECT_EQ(editor->curSelected, 4);
  EXPECT_EQ(editor->lineInputText->text.text(), "line 5");
  EXPECT_EQ(field(4, "sound"), "");  // a line without a sound gets one
  EXPECT_TRUE(rt::Reflect::field(rt::Value(editor), "_file").isNull());

  answer(prism::FileDialogAnswer::Outcome::Select, "again.json");
  clickPanelButton("Save Dialogue");
  auto again = rt::Json::parse(rt::FileSystem::readText("again.json")).as<rt::Record>();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->fieldNames(), (std::vector<rt::String>{"extra", "dialogue"}));
  auto fifth = rt::Reflect::getIndex(again->get("dialogue"), 4).as<rt::Record>();
  // The keys keep the file's order, and "sound", which the file did not have, comes last because
  // it was added on loading.
  EXPECT_EQ(fifth->fieldNames(),
            (std::vector<rt::String>{"portrait", "expression", "text", "boxState", "speed", "sound"}));

  load(R"({"dialogue": [)" + lineJson("face_left", "only") + "]}");
  // Index 4 does not exist in a file of one line, so the selection starts again at 0.
  EXPECT_EQ(editor->curSelected, 0);
  EXPECT_EQ(editor->lineInputText->text.text(), "only");
  EXPECT_EQ(text(editor->selectedText), "Line: (1 / 1) - Press A or D to scroll");
}

TEST_F(DialogueEditor, ALoadIsAnnouncedBeforeTheFileIsTakenAndAFileWithoutTextSaysNothing) {
  openEditor();
  gametest::writeText("picked.json", R"({"dialogue": [)" + lineJson("face_left", "loaded") + "]}");
  answer(prism::FileDialogAnswer::Outcome::Select, "picked.json");
  std::string textWhenAnnounced;
  // The hook reads the editor at the very moment the message is traced, which is the only way to
  // see the order: after the click both the message and the new lines are there.
  rt::TraceHook previous = rt::setTraceHook([&](const rt::Value& line, const rt::TracePos&) {
    if (line.toText().text().find("Successfully loaded file: picked") != std::string::npos)
      textWhenAnnounced = field(0, "text");
  });
  clickPanelButton("Load Dialogue");
  // The hook holds references to locals of this test, so the earlier one has to be put back before
  // they go out of scope.
  rt::setTraceHook(previous);
  EXPECT_EQ(textWhenAnnounced, "placeholder");
  EXPECT_EQ(field(0, "text"), "loaded");

  // Choices that give no text: the working folder itself, and a file that is not there.
  const std::string before = edited();
  for (const char* chosen : {"", "absent.json"}) {
    answer(prism::FileDialogAnswer::Outcome::Select, chosen);
    rt::TraceCapture trace;
    clickPanelButton("Load Dialogue");
    EXPECT_EQ(edited(), before) << chosen;
    // The first traced line is added to the failure message only if there is one, since indexing
    // an empty list would be undefined.
    EXPECT_TRUE(trace.lines().empty()) << chosen << ": " << (trace.lines().empty() ? "" : trace.lines()[0]);
    EXPECT_TRUE(rt::Reflect::field(rt::Value(editor), "_file").isNull()) << chosen;
  }
}

TEST_F(DialogueEditor, RefusedFilesKeepTheLines) {
  // The first six rows are valid JSON of the wrong shape and are turned down without a message.
  // The last one is cut short, so parsing itself fails and that is reported.
  struct Case {
    const char* json;
    const char* reported;  // the diagnostic line, or none
  } cases[] = {
      {R"({"dialogue": []})", nullptr},
      {R"({"lines": [{"text": "x"}]})", nullptr},
      {R"({"dialogue": [{"text": "x"}, null]})", nullptr},
      {R"({"dialogue": [3]})", nullptr},
      {R"({"dialogue": {"text": "x"}})", nullptr},
      {R"([{"text": "x"}])", nullptr},
      {R"({"dialogue": [{"text": "x"})", "Problem loading file"},
  };
  openEditor();
  // Selects index 1, so that a refused load which still reset the selection to 0 would be noticed.
  press(SDLK_p);
  const std::string before = edited();
  for (const Case& c : cases) {
    rt::TraceCapture trace;
    load(c.json);
    EXPECT_EQ(edited(), before) << c.json;
    EXPECT_EQ(editor->curSelected, 1) << c.json;
    EXPECT_FALSE(saw(trace, "Successfully loaded")) << c.json;
    // The exact count also catches a second message or an unexpected one, which a search for the
    // known text would miss.
    EXPECT_EQ(trace.lines().size(), c.reported ? 1u : 0u) << c.json;
    if (c.reported) {
      EXPECT_TRUE(saw(trace, c.reported)) << c.json;
    }
    EXPECT_TRUE(rt::Reflect::field(rt::Value(editor), "_file").isNull()) << c.json;
  }
  for (const auto& [outcome, line] : {std::pair{prism::FileDialogAnswer::Outcome::Cancel, "Cancelled file loading."},
                                      std::pair{prism::FileDialogAnswer::Outcome::Error, "Problem loading file"}}) {
    answer(outcome);
    rt::TraceCapture trace;
    clickPanelButton("Load Dialogue");
    EXPECT_TRUE(saw(trace, line)) << line;
    EXPECT_EQ(edited(), before);
  }
  // Listeners called with no dialog open change nothing.
  for (const char* listener : {"onLoadComplete", "onLoadCancel", "onLoadError", "onSaveComplete", "onSaveCancel",
                               "onSaveError"})
    rt::Reflect::callMethod(rt::Value(editor), rt::Reflect::field(rt::Value(editor), listener), {});
  // The listeners are called by name, as no dialog exists to call them. They must cope with having
  // no file at hand and leave the lines as they were.
  EXPECT_EQ(edited(), before);
  // A line without a text or a speed reads as empty and instant.
  load(R"({"dialogue": [{"portrait": "face_left"}]})");
  EXPECT_EQ(editor->lineInputText->text.text(), "");
  EXPECT_DOUBLE_EQ(editor->speedStepper->value, 0);
}

TEST_F(DialogueEditor, IsMadeAndReadByName) {
  // The state is made but not opened, so the fields read below hold their starting values and not
  // anything set up by create.
  auto made = rt::Type::createInstance(rt::Type::resolveClass("states.editors.DialogueEditorState"), {});
  auto state = made.as<DialogueEditorState>();
  ASSERT_TRUE(state);
  EXPECT_EQ(rt::Reflect::field(made, "curSelected"), rt::Value(0));
  EXPECT_EQ(rt::Reflect::field(made, "transitioning"), rt::Value(false));
  EXPECT_TRUE(rt::Reflect::field(made, "_file").isNull());
  const auto& cls = DialogueEditorState::staticClass();
  EXPECT_EQ(*rt::Reflect::getStatic(cls, "DEFAULT_TEXT"), rt::Value("placeholder"));
  EXPECT_EQ(*rt::Reflect::getStatic(cls, "DEFAULT_SPEED"), rt::Value(0.05));
  EXPECT_EQ(*rt::Reflect::getStatic(cls, "DEFAULT_BUBBLETYPE"), rt::Value("normal"));
  // The listed names must stay reachable through the class's members; renaming a method without
  // its registered name would fail here and not at compile time.
  for (const char* method : {"addEditorBox", "addDialogueLineUI", "changeText", "characterAnimSpeed",
                             "copyDefaultLine", "reloadCharacter", "reloadText", "updateTextBox", "loadDialogue",
                             "onLoadComplete", "onLoadCancel", "onLoadError", "saveDialogue", "onSaveComplete",
                             "onSaveCancel", "onSaveError", "getEvent", "create", "update"})
    EXPECT_TRUE(state->getClass()->findMember(method)) << method;
}

// The panels' labels as their face draws them stop short of the widgets beside them.
TEST_F(DialogueEditor, ThePageReadsAsItTellsItsUser) {
  openEditor();
  // The list is compared in order, so moving a widget within the page's members changes the result
  // as much as rewording its label does.
  EXPECT_EQ(gametest::panelTexts(editor->UI_box->getTabGroup("Dialogue Line")->get_members()),
            (std::vector<std::string>{"Interval/Speed (ms):", "Character:", "Sound file name:", "Text:", "Angry Textbox",
                                      "Load Dialogue", "Save Dialogue"}));
  const auto screen = gametest::panelTexts(editor->members);
  EXPECT_NE(std::find(screen.begin(), screen.end(),
                      "Press O to remove the current dialogue line, Press P to add another line after the current one."),
            screen.end());
}

TEST_F(DialogueEditor, EveryPanelLabelKeepsClearOfTheWidgetsBesideIt) {
  // The face is not used by name again. It is declared before the editor opens and lives to the
  // end of the test, so that it covers both the making of the labels and their measuring.
  const gametest::WidgetFace face;
  openEditor();
  EXPECT_EQ(gametest::crowdedLabels(editor), "");
}

// A reader tells the words of every text in the widgets' face apart, and each word reads as one.
TEST_F(DialogueEditor, EveryTextInTheWidgetsFaceSpacesItsLettersEvenly) {
  const gametest::WidgetFace face;
  openEditor();
  gametest::expectEvenSpacing(editor);
}

}  // namespace
