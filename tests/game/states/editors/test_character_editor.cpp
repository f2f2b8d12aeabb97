// The stage-character editor switched to for real: characters loaded on their sides, the
// animation rows and page, the bar in the character's colour, the settings and character
// pages' handlers, the ghost read back as pixels, and leaving by Escape.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "game/support/AcceptKey.h"
#include "game/support/LabelRoom.h"
#include "game/support/MenuSounds.h"
#include "game/support/MouseEvent.h"
#include "game/support/PanelTexts.h"
#include "game/support/PlayStateTest.h"
#include "platform/prism/FileReference.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/backend/DiscordClient.h"
#include "source/states/TitleState.h"
#include "source/states/PlayState.h"
#include "source/states/editors/CharacterEditorState.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/VxCamera.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/addons/ui/VxSlider.h"
#include "vexel/support/LogCapture.h"

namespace {

using gametest::PlayStateTest;
using objects::Character;
using states::editors::CharacterEditorState;

// Whether a diagnostic line holding the text was written.
bool traced(const rt::TraceCapture& trace, const std::string& text) {
  // A line matches when the text stands anywhere in it, so callers pass just the part they care
  // about. No lines at all gives false.
  for (const std::string& line : trace.lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Runs the editor as a real screen of the game. A test writes its mod files first, calls open,
// then works the widgets through press, click and choose or sends keys, and reads the outcome from
// the editor's fields or from pixels.
class CharacterEditor : public PlayStateTest {
 protected:
  rt::Ref<CharacterEditorState> editor;

  // The test's own reference is let go before the base class takes the game down, so the fixture
  // does not keep the screen alive through that.
  void TearDown() override {
    editor = nullptr;
    PlayStateTest::TearDown();
  }

  // May be called again within a test; the new screen then replaces the one held. The skip flag
  // has to be set before the switch, so that no fade stands between the call and the new screen.
  // The frame stepped at the end lets the editor update once before anything is checked.
  void open(const char* name = "bf", bool goToPlayState = false) {
    editor = rt::make<CharacterEditorState>(name, goToPlayState);
    vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
    gametest::switchTo(editor);
    gametest::step(17);
  }
  rt::Ref<Character> character() const { return editor->character; }

  // A mod character drawn from dad's sheet with the given extra fields and animations.
  static void modCharacter(const std::string& name, const std::string& fields, const std::string& animations) {
    // The pieces are pasted into the JSON as they are, so fields must end in a comma, as in
    // "flip_x": true, while animations is a bare run of objects without brackets. An empty
    // animations string gives an empty list. The files have to be written before open, which reads
    // them.
    gametest::writeText("mods/characters/" + name + ".json",
                        R"({"image": "characters/dad", "healthicon": "dad", )" + fields + R"("animations": [)" +
                            animations + "]}");
  }
  // Gives each animation its own offset so that rows and saved records can be told apart: a count
  // of 3 makes a0 at 0, a1 at [1,-1] and a2 at [2,-2]. All of them play the same "idle" frames.
  static std::string idleAnims(int count) {
    std::string list;
    for (int i = 0; i < count; ++i)
      list += std::string(i ? "," : "") + R"({"anim": "a)" + std::to_string(i) +
              R"(", "name": "idle", "fps": 24, "loop": false, "offsets": [)" + std::to_string(i) + ",-" +
              std::to_string(i) + "]}";
    return list;
  }

  // A click on the middle of a widget of the heads-up layer, as the mouse does it.
  static void click(const vexel::VxSprite::Ref& widget) {
    // Each mouse event gets a frame of its own. The move comes first so that the widget is already
    // under the pointer when the button goes down, and press and release are split so that the
    // editor sees both as separate changes. The widget's x and y are used as screen coordinates,
    // which holds for widgets that do not scroll.
    const double x = widget->x + widget->get_width() / 2, y = widget->y + widget->get_height() / 2;
    gametest::mouseEvent(SDL_MOUSEMOTION, x, y);
    gametest::step(17);
    gametest::mouseEvent(SDL_MOUSEBUTTONDOWN, x, y);
    gametest::step(17);
    gametest::mouseEvent(SDL_MOUSEBUTTONUP, x, y);
    gametest::step(17);
  }
  // The button of a page whose label reads text.
  rt::Ref<vexel::ui::VxButton> button(const rt::Ref<vexel::addons::ui::VxUITabMenu>& box, const char* page,
                                      const char* text) const {
    // Looks at the page's direct members and takes the first button with that label; members of
    // other kinds fail the cast and are passed over.
    for (const auto& member : *box->getTabGroup(page)->get_members())
      if (auto b = rt::dynamicCast<vexel::ui::VxButton>(member); b && b->get_text() == text) return b;
    return nullptr;
  }
  // Settings and Ghost are pages of the upper box, and any other page name is looked up in the
  // character box. The page is selected and given a frame before the click, so that its button is
  // up when the mouse arrives. A button not found ends this helper but not the calling test, which
  // runs on marked as failed.
  void press(const char* page, const char* text) {
    const bool upper = std::string(page) == "Settings" || std::string(page) == "Ghost";
    const auto& box = upper ? editor->UI_box : editor->UI_characterbox;
    box->set_selected_tab_id(page);
    gametest::step(17);
    auto b = button(box, page, text);
    ASSERT_NE(b, nullptr) << text;
    click(b);
  }
  // An item of a drop-down chosen with the mouse: the header opens the list.
  static void choose(const rt::Ref<vexel::addons::ui::VxUIDropDownMenu>& menu, const char* label) {
    // The header's click has to come first, because an item counts only while it is visible and
    // the list opens through that click. The first visible item with the label is clicked; with
    // none, the test is marked as failed and nothing is chosen.
    click(menu->header->button);
    for (const auto& item : *menu->list)
      if (item->getLabel()->text == label && item->visible) return click(item);
    ADD_FAILURE() << "no item " << label;
  }

  // Visible rows of the animation list, in order.
  std::vector<rt::Ref<vexel::text::VxText>> rows() const {
    // Rows that are no longer needed stay in the group as killed members, so its length says
    // nothing about what is shown. Filtering on exists and alive makes position i here the row of
    // animation i.
    std::vector<rt::Ref<vexel::text::VxText>> out;
    for (const auto& m : *editor->animsTxtGroup->members)
      if (auto t = rt::dynamicCast<vexel::text::VxText>(m); t && t->exists && t->alive) out.push_back(t);
    return out;
  }
  static std::string json(const rt::Value& v) { return rt::Json::stringify(v).text(); }
  static std::string animOf(const rt::Ref<Character>& c) { return c->getAnimationName().text(); }
  vexel::VxSprite::Ref highlightBox() const {
    // Returns the first check box on the Ghost page, which the ghost test clicks to turn the
    // highlight on and off.
    for (const auto& m : *editor->UI_box->getTabGroup("Ghost")->get_members())
      if (auto box = rt::dynamicCast<vexel::addons::ui::VxUICheckBox>(m)) return box;
    return nullptr;
  }
  // Frames until a screen change's fade has run out.
  static void runFade() {
    // 60 frames of 17 ms are 1020 ms. Tests that expect no change of screen run this too, so that
    // a change under way would have finished by the time they look.
    for (int i = 0; i < 60; ++i) gametest::step(17);
  }
};

// ---- construction and leaving ----

TEST_F(CharacterEditor, ANullOrMissingNameEditsTheDefaultCharacterAndReturnsToPlay) {
  // No argument and a null string must come to the same thing: the default character and a return
  // to play. Neither editor is switched to, so the values checked are the ones the constructor
  // leaves, with no character loaded and an empty list.
  for (auto made : {rt::make<CharacterEditorState>(), rt::make<CharacterEditorState>(rt::String())}) {
    EXPECT_EQ(made->_char, "bf");
    EXPECT_TRUE(made->_goToPlayState);
    // Before the screen exists: a paste would give (0, 0), there is nothing to undo.
    EXPECT_EQ(json(made->copiedOffset), "[0,0]");
    EXPECT_EQ(made->undoOffsets, nullptr);
    EXPECT_DOUBLE_EQ(made->ghostAlpha, 0.6);
    EXPECT_EQ(made->assetFolder, "week1");
    EXPECT_EQ(made->characterList->length(), 0);
    EXPECT_EQ(made->character, nullptr);
  }
  const rt::ClassInfo* cls = rt::Type::resolveClass("states.editors.CharacterEditorState");
  ASSERT_NE(cls, nullptr);
  // By name the arguments go in the constructor's order, the character first and then whether to
  // return to play. Passing false shows that the second one is used, since its default is true.
  const rt::Value args[] = {rt::Value("dad"), rt::Value(false)};
  auto byName = rt::Type::createInstance(cls, args).as<CharacterEditorState>();
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->_char, "dad");
  EXPECT_FALSE(byName->_goToPlayState);
  const auto names = cls->fieldNames();
  // Fields in declaration order, the base class's after them.
  ASSERT_GE(names.size(), 55u);
  // The size check above is an assertion because index 54 is read below. The sampled positions pin
  // the order of the names, so a field added, removed or moved before one of them shifts it and
  // fails here.
  EXPECT_EQ(names[0], "character");
  EXPECT_EQ(names[14], "copiedOffset");
  EXPECT_EQ(names[24], "_file");
  EXPECT_EQ(names[54], "holdingFrameElapsed");
  EXPECT_EQ(rt::Reflect::field(rt::Value(byName), "_char"), rt::Value("dad"));
}

TEST_F(CharacterEditor, EscapeLeavesForTheEditorsMenuWithItsMusicOrForPlay) {
  open("bf", false);
  gametest::pressKey(SDLK_ESCAPE);
  // Checked before the fade has run: the key press itself hides the pointer and starts the music,
  // while the new screen is there only after runFade.
  EXPECT_FALSE(vexel::VxG::mouse->visible);
  ASSERT_NE(vexel::VxG::sound->music, nullptr);
  EXPECT_TRUE(vexel::VxG::sound->music->get_playing());
  runFade();
  EXPECT_NE(rt::dynamicCast<states::editors::MasterEditorMenu>(vexel::VxG::get_state()), nullptr);

  open("dad", true);
  gametest::pressKey(SDLK_ESCAPE);
  runFade();
  EXPECT_NE(rt::dynamicCast<states::PlayState>(vexel::VxG::get_state()), nullptr);
}

// The stage comes from its own level; the level that was current is current again after.
TEST_F(CharacterEditor, OpeningLeavesTheCurrentLevelAsItWas) {
  const rt::String before = backend::Paths::currentLevel;
  // Tries a named level, no level and the shared one. Opening loads the stage from week1 in
  // between, so each of them has to be put back afterwards, the null one as null.
  for (const rt::String& level : {rt::String("week7"), rt::String(), rt::String("shared")}) {
    SCOPED_TRACE(level.isNull() ? "none" : level.text());
    backend::Paths::currentLevel = level;
    open("dad");
    EXPECT_EQ(backend::Paths::currentLevel, level);
    EXPECT_EQ(editor->assetFolder, "week1");
  }
  // The level is static and would carry over into later tests. The checks above are expectations,
  // which do not leave the test early, so this line is reached even when one fails.
  backend::Paths::currentLevel = before;
}

// Pins the layout by counting pieces, not drawn lines: an empty piece makes no text but still
// takes its 16 pixels. That is why 35 texts span places 0 to 36.
TEST_F(CharacterEditor, TheHelpListsTheKeysSixteenPixelsApartCountingItsBlankLines) {
  open();
  std::vector<rt::Ref<vexel::text::VxText>> lines;
  for (const auto& m : *editor->helpTexts->get_members()) lines.push_back(rt::dynamicCast<vexel::text::VxText>(m));
  ASSERT_EQ(lines.size(), 35u);  // 37 pieces, two of them empty
  // On a failed search the first line is returned after the failure is recorded, so that callers
  // can read the result's position without a null reference.
  const auto find = [&](const char* text) -> rt::Ref<vexel::text::VxText> {
    for (const auto& line : lines)
      if (line->text == text) return line;
    ADD_FAILURE() << "no line " << text;
    return lines[0];
  };
  const auto top = find("CAMERA");
  EXPECT_EQ(top, lines[0]);
  // 37 pieces of 16 pixels are 592 high, and half of that is 18.5 * 16 = 296, which centres the
  // block. Counting just the 35 drawn lines would give 280 and put the whole list 16 pixels lower.
  EXPECT_DOUBLE_EQ(top->y, (vexel::VxG::height - top->get_height()) / 2 - 18.5 * 16);
  EXPECT_DOUBLE_EQ(top->x, (vexel::VxG::width - 600) / 2.0);
  EXPECT_EQ(lines[1]->text, "\t\t");  // a separator: drawn blank, still a line
  EXPECT_DOUBLE_EQ(lines[1]->y - top->y, 16);
  EXPECT_DOUBLE_EQ(find("CHARACTER")->y - top->y, 10 * 16);  // past an empty piece
  EXPECT_DOUBLE_EQ(find("Ctrl + V - Paste Copied Offset on Current Animation")->y - top->y, 16 * 16);
  EXPECT_DOUBLE_EQ(find("Hold Control - Move camera 4x slower")->y - top->y, 36 * 16);
  EXPECT_EQ(lines.back()->text, "Hold Control - Move camera 4x slower");
  for (const char* text : {"F12 - Toggle Silhouettes", "A/D - Frame Advance (Back/Forward)",
                           "Arrow Keys/Mouse & Right Click - Move Offset",
                           "Hold Shift - Move Offsets 10x faster and Camera 4x faster"})
    find(text);
  EXPECT_FALSE(editor->helpTexts->visible);
  // The position checks sit inside the loop and would pass silently if no text matched, so the
  // flag proves that the tip was found.
  bool tip = false;
  for (const auto& m : *editor->members)
    if (auto t = rt::dynamicCast<vexel::text::VxText>(m); t && t->text == "Press F1 for Help") {
      tip = true;
      EXPECT_DOUBLE_EQ(t->x, vexel::VxG::width - 300);
      EXPECT_DOUBLE_EQ(t->y, vexel::VxG::height - 24);
    }
  EXPECT_TRUE(tip);
}

TEST_F(CharacterEditor, TypingInAFieldStopsTheKeysAndSwitchesTheVolumeKeysOff) {
  open();
  click(editor->imageInputText);
  ASSERT_TRUE(editor->imageInputText->hasFocus);
  // With the focus in a field, F1 and Escape are the keys that would show most: one opens the
  // help, the other leaves the screen. Neither may happen, and the fade is run out below to rule
  // out a late change of screen.
  gametest::pressKey(SDLK_F1);
  gametest::pressKey(SDLK_ESCAPE);
  EXPECT_FALSE(editor->helpBg->visible);
  runFade();
  EXPECT_EQ(vexel::VxG::get_state(), editor);
  EXPECT_NE(vexel::VxG::sound->volumeUpKeys, states::TitleState::volumeUpKeys);
  // Enter is no key of this editor: the field keeps the focus and the keys stay off.
  gametest::pressKey(SDLK_RETURN);
  EXPECT_TRUE(editor->imageInputText->hasFocus);
  EXPECT_NE(vexel::VxG::sound->volumeUpKeys, states::TitleState::volumeUpKeys);
  // A click on the stage takes the focus away.
  gametest::mouseEvent(SDL_MOUSEMOTION, 400, 400);
  // The same three steps as click, but at a bare point of the stage, since there is no widget to
  // aim at.
  gametest::step(17);
  gametest::mouseEvent(SDL_MOUSEBUTTONDOWN, 400, 400);
  gametest::step(17);
  gametest::mouseEvent(SDL_MOUSEBUTTONUP, 400, 400);
  gametest::step(17);
  EXPECT_FALSE(editor->imageInputText->hasFocus);
  EXPECT_EQ(vexel::VxG::sound->volumeUpKeys, states::TitleState::volumeUpKeys);
  // F1 shows the help; Escape then only hides it.
  gametest::pressKey(SDLK_F1);
  EXPECT_TRUE(editor->helpBg->visible);
  EXPECT_TRUE(editor->helpTexts->visible);
  gametest::pressKey(SDLK_ESCAPE);
  EXPECT_FALSE(editor->helpBg->visible);
  // The help being gone is not enough: the frames are run so that an exit started by the same
  // Escape would show.
  runFade();
  EXPECT_EQ(vexel::VxG::get_state(), editor);
}

// ---- loading a character ----

TEST_F(CharacterEditor, TheNamePredictsTheSideAndTheSideItsPlace) {
  // The function answers the opposite question, whether the character is not the player, so the
  // expectation negates this flag. The table shows that starting with "bf" does not decide it, as
  // "bf-opponent" and "bf-gf" are opponents, that the ending "-player" does make a player, and
  // that case counts, as "BF" is not one.
  struct Case {
    const char* name;
    bool player;
  };
  for (const Case& c : std::vector<Case>{{"bf", true}, {"bf-alt", true}, {"bf-dead", true}, {"hero-player", true},
                                         {"bf-opponent", false}, {"dad", false}, {"gf", false}, {"gf-alt", false},
                                         {"bf-gf", false}, {"BF", false}}) {
    EXPECT_EQ(CharacterEditorState::predictCharacterIsNotPlayer(c.name), !c.player) << c.name;
  }
  modCharacter("hero-player", R"("position": [30, -20], )", idleAnims(1));
  modCharacter("gf-alt", R"("position": [12], )", idleAnims(1));
  open("hero-player");
  EXPECT_TRUE(character()->isPlayer);
  // The file's position is added to the side's own place. The player's side stands at (770, 100),
  // so [30, -20] gives (800, 80). The opponent's stands at (100, 100), so the single 12 below
  // gives 112 and leaves y alone.
  EXPECT_DOUBLE_EQ(character()->x, 800);
  EXPECT_DOUBLE_EQ(character()->y, 80);
  EXPECT_TRUE(character()->debugMode);
  EXPECT_TRUE(editor->check_player->checked);
  const auto presence = backend::DiscordClient::presence();
  EXPECT_EQ(presence.details, "Character Editor");
  EXPECT_EQ(presence.state, "Character: hero-player");
  // The small image follows the file's health icon, which modCharacter sets to "dad", and not the
  // character's name.
  EXPECT_EQ(presence.smallImageKey, "dad");
  open("gf-alt");
  EXPECT_FALSE(character()->isPlayer);
  EXPECT_DOUBLE_EQ(character()->x, 112);  // one element: moved sideways only
  EXPECT_DOUBLE_EQ(character()->y, 100);
}

TEST_F(CharacterEditor, TheFilesSavedSideWinsOnALoadButNotOnAReload) {
  // Named "dad" on purpose: the name predicts the opponent's side while the file says player, so
  // the two sources disagree and the result shows which one won.
  modCharacter("dad", R"("flip_x": false, "_editor_isPlayer": true, )", idleAnims(1));
  open("dad");
  EXPECT_TRUE(character()->isPlayer);
  // The player's side mirrors the stored flip: false in the file is drawn as true. After the box
  // turns the character to the other side, the stored false is drawn unchanged.
  EXPECT_TRUE(character()->flipX);  // not the file's flip
  EXPECT_DOUBLE_EQ(character()->x, 770);
  EXPECT_TRUE(editor->check_player->checked);
  // Turned to the opponent's side by the box, a reload keeps that side.
  press("Settings", "Reload Char");
  EXPECT_TRUE(character()->isPlayer);
  click(editor->check_player);
  EXPECT_FALSE(character()->isPlayer);
  EXPECT_FALSE(character()->flipX);
  EXPECT_DOUBLE_EQ(character()->x, 100);
  const double scrollX = vexel::VxG::camera->scroll->x;
  // Two clicks go to the player's side and back, so the side is the opponent's again and the
  // scroll can be compared with the value taken before them.
  click(editor->check_player);
  click(editor->check_player);
  EXPECT_FALSE(character()->isPlayer);
  EXPECT_DOUBLE_EQ(vexel::VxG::camera->scroll->x, scrollX);  // the box never moves the camera
  // The file still says player here. A reload that read the side from it again would move the
  // character back to 770.
  press("Settings", "Reload Char");
  EXPECT_FALSE(character()->isPlayer);
  EXPECT_DOUBLE_EQ(character()->x, 100);
  EXPECT_FALSE(editor->check_player->checked);
}

TEST_F(CharacterEditor, AShorterListReusesTheRowsAndHighlightsTheFirst) {
  modCharacter("many", "", idleAnims(10));
  modCharacter("few", "", idleAnims(3));
  gametest::writeText("mods/data/characterList.txt", "many\nfew\n");
  open("many");
  ASSERT_EQ(rows().size(), 10u);
  // The index in the screen's member list is also the drawing order. The assertion makes sure the
  // character was found, because two failed searches would both give -1 and compare as equal
  // below.
  const int32_t place = editor->members->indexOf(character());
  ASSERT_GE(place, 0);
  choose(editor->charDropDown, "few");
  ASSERT_EQ(editor->_char, "few");
  EXPECT_EQ(editor->members->indexOf(character()), place) << "the new character is drawn where the old one was";
  const auto visible = rows();
  ASSERT_EQ(visible.size(), 3u);
  EXPECT_EQ(editor->animsTxtGroup->members->length(), 10);  // killed, kept for reuse
  // Rows start at y = 32 and stand 20 apart, so the three are at 32, 52 and 72. The pixel count
  // further down relies on these places.
  for (size_t i = 0; i < visible.size(); ++i) EXPECT_DOUBLE_EQ(visible[i]->y, 32 + 20.0 * i);
  EXPECT_EQ(visible[1]->text, "a1: [1,-1]");
  EXPECT_EQ(static_cast<uint32_t>(visible[0]->color) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(static_cast<uint32_t>(visible[2]->color) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(editor->curAnim, 0);
  // Compares the list objects, not their contents: the editor has to work on the new character's
  // own list, or edits would go to the old one.
  EXPECT_EQ(editor->anims, character()->animationsArray);
  // Read back: a lime glyph pixel in the first row, white ones in the others, none lime.
  show();
  // Counts glyph pixels in a strip 20 high and 100 wide starting at x = 10. The thresholds accept
  // near-pure lime or near-white, so the blended edge pixels of the letters count as neither. That
  // is why the checks ask for more than 5 pixels and not for an exact number.
  const auto count = [](double top, bool lime) {
    int n = 0;
    for (int y = static_cast<int>(top); y < top + 20; ++y)
      for (int x = 10; x < 110; ++x) {
        const auto p = pixel(x, y);
        if (lime ? (p.g > 200 && p.r < 60 && p.b < 60) : (p.r > 200 && p.g > 200 && p.b > 200)) ++n;
      }
    return n;
  };
  EXPECT_GT(count(32, true), 5);
  EXPECT_GT(count(52, false), 5);
  EXPECT_EQ(count(52, true), 0);
  EXPECT_EQ(count(72, true), 0);
}

TEST_F(CharacterEditor, ThePageOpensOnTheSteppersOwnDefaultsUntilTheCharacterIsReloaded) {
  modCharacter("slow", R"("sing_duration": 6, "scale": 2, )", idleAnims(1));
  open("slow");
  // The sing and scale steppers start at their own values, not the file's; the character keeps the file's.
  EXPECT_DOUBLE_EQ(editor->singDurationStepper->value, 4);
  EXPECT_DOUBLE_EQ(editor->scaleStepper->value, 1);
  EXPECT_DOUBLE_EQ(character()->singDuration, 6);
  EXPECT_DOUBLE_EQ(character()->jsonScale, 2);
  EXPECT_EQ(editor->vocalsInputText->text, "");  // no postfix
  // Going through the reload fills the page from the loaded character, which is when 6 and 2 from
  // the file reach the steppers.
  press("Settings", "Reload Char");
  EXPECT_DOUBLE_EQ(editor->singDurationStepper->value, 6);
  EXPECT_DOUBLE_EQ(editor->scaleStepper->value, 2);
  EXPECT_EQ(editor->vocalsInputText->text, "");
  // A scale step reloads the image, keeps the animation shown and leaves the camera where it is.
  const double scrollX = vexel::VxG::camera->scroll->x, scrollY = vexel::VxG::camera->scroll->y;
  const std::string shown = animOf(character());
  click(editor->scaleStepper->button_plus);
  // One click adds the stepper's 0.1 to the file's 2. The sum is compared with a tolerance because
  // 0.1 has no exact binary form.
  EXPECT_NEAR(character()->jsonScale, 2.1, 1e-9);
  EXPECT_NEAR(character()->scale->x, 2.1, 1e-9);
  EXPECT_EQ(animOf(character()), shown);
  EXPECT_DOUBLE_EQ(vexel::VxG::camera->scroll->x, scrollX);
  EXPECT_DOUBLE_EQ(vexel::VxG::camera->scroll->y, scrollY);
}

TEST_F(CharacterEditor, TheCharacterListTakesTheListFileThenEveryCharacterFileOnce) {
  // "zed" has no file and is still listed, while "hero" is both in the list and on disk, so a
  // plain join of the two sources would hold it twice.
  gametest::writeText("mods/data/characterList.txt", "zed\nhero\n");
  modCharacter("hero", "", idleAnims(1));
  // Written directly because modCharacter adds a lower-case ".json", and the upper-case ending is
  // the point here.
  gametest::writeText("mods/characters/Volta.JSON", R"({"image": "characters/dad", "animations": []})");
  gametest::writeText("mods/characters/notes.txt", "not a character");
  open("hero");
  const auto& list = editor->characterList;
  const auto count = [&](const char* name) {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise, so a duplicate shows as 2, which a search
    // by index would hide.
    for (const rt::String& entry : *list) n += entry == name;
    return n;
  };
  EXPECT_EQ(count("hero"), 1);
  EXPECT_EQ(count("Volta"), 1);  // the extension's case does not matter; five characters are cut
  EXPECT_EQ(count("Volta.JSON"), 0);
  EXPECT_EQ(count("notes"), 0);
  EXPECT_EQ(count("notes.txt"), 0);
  EXPECT_LT(list->indexOf("zed"), list->indexOf("hero"));    // at its place in the list file
  EXPECT_LT(list->indexOf("hero"), list->indexOf("Volta"));  // files found come after the lists
  EXPECT_EQ(editor->charDropDown->get_selectedLabel(), "hero");
}

TEST_F(CharacterEditor, TheBarTakesTheCharactersColourClampedToAByte) {
  // One value above the range, one inside and one below: [300, 20, -5] must arrive as 255, 20 and
  // 0, both in the steppers and in the drawn bar.
  modCharacter("loud", R"("healthbar_colors": [300, 20, -5], )", idleAnims(1));
  open("loud");
  EXPECT_DOUBLE_EQ(editor->healthColorStepperR->value, 255);
  EXPECT_DOUBLE_EQ(editor->healthColorStepperG->value, 20);
  EXPECT_DOUBLE_EQ(editor->healthColorStepperB->value, 0);
  show();
  const auto& bar = editor->healthBar;
  // Reads at a quarter and at three quarters of the width, so that a point on either side of the
  // middle is checked and both ends must have the colour. The bar's offset is added because the
  // fill starts inside the frame.
  for (double x : {bar->x + bar->barWidth * 0.25, bar->x + bar->barWidth * 0.75}) {
    const auto p = pixel(x + bar->barOffset->x, bar->y + bar->barOffset->y + bar->barHeight / 2.0);
    EXPECT_EQ(p.r, 255) << x;
    EXPECT_EQ(p.g, 20) << x;
    EXPECT_EQ(p.b, 0) << x;
  }
}

// ---- the animations page ----

TEST_F(CharacterEditor, IndicesAreReadOnlyFromAListWithAComma) {
  // The comma decides whether the text is a list at all: "5" alone gives nothing, although it is a
  // number. Within a list, spaces are ignored, and an entry that is empty, negative or no number
  // is dropped while the rest stay, so "1,,-2,x,7" leaves 1 and 7. Hexadecimal is read too: 0x10
  // is 16.
  struct Case {
    const char* text;
    const char* indices;
  };
  for (const Case& c : std::vector<Case>{{"0,1,2", "[0,1,2]"},
                                         {" 3 , 4 ", "[3,4]"},
                                         {"5", "[]"},
                                         {"", "[]"},
                                         {"1,,-2,x,7", "[1,7]"},
                                         {"0x10,2", "[16,2]"}}) {
    EXPECT_EQ(json(rt::Value(CharacterEditorState::parseIndices(c.text))), c.indices) << c.text;
  }
}

TEST_F(CharacterEditor, AddUpdateKeepsTheOffsetsOfAReplacedAnimationAndMovesItLast) {
  modCharacter("trio", "", idleAnims(3));
  open("trio");
  // The name matches the middle one of a0, a1, a2. The old entry is taken out and the new one
  // added at the end, giving a0, a2, a1, so the current index becomes 2. Its offsets [1,-1] come
  // from the replaced entry, since the page has no field for them here.
  editor->animationInputText->set_text("a1");
  editor->animationNameInputText->set_text("idle");
  editor->animationIndicesInputText->set_text("0,1");
  editor->animationFramerate->set_value(12.5);
  {
    rt::TraceCapture trace;
    press("Animations", "Add/Update");
    EXPECT_TRUE(traced(trace, "Added/Updated animation: a1"));
  }
  const auto& list = character()->animationsArray;
  ASSERT_EQ(list->length(), 3);
  const rt::Value last = list->get(2);
  EXPECT_EQ(rt::Reflect::field(last, "anim"), rt::Value("a1"));
  EXPECT_EQ(rt::Reflect::field(list->get(1), "anim"), rt::Value("a2"));
  EXPECT_EQ(json(rt::Reflect::field(last, "offsets")), "[1,-1]");
  EXPECT_EQ(json(rt::Reflect::field(last, "indices")), "[0,1]");
  // The 12.5 set above is stored as a whole number, with the half rounded up to 13.
  EXPECT_EQ(rt::Reflect::field(last, "fps"), rt::Value(13));
  EXPECT_EQ(editor->curAnim, 2);
  EXPECT_EQ(animOf(character()), "a1");
  EXPECT_EQ(rows()[2]->text, "a1: [1,-1]");
  EXPECT_EQ(static_cast<uint32_t>(rows()[2]->color) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(static_cast<uint32_t>(rows()[0]->color) & 0xFFFFFF, 0xFFFFFFu);

  // A new name starts at [0, 0] with an offset entry.
  editor->animationInputText->set_text("fresh");
  // The field still holds "0,1" from the first update and would be used for the new animation as
  // well, so it is emptied.
  editor->animationIndicesInputText->set_text("");
  press("Animations", "Add/Update");
  ASSERT_EQ(list->length(), 4);
  EXPECT_EQ(json(rt::Reflect::field(list->get(3), "offsets")), "[0,0]");
  EXPECT_TRUE(character()->animOffsets->exists("fresh"));
  EXPECT_TRUE(character()->animation->exists("fresh"));

  // Removing the playing one plays the first again.
  {
    rt::TraceCapture trace;
    // Remove goes by the name in the animation field, which still reads "fresh". The braces give
    // this press a capture of its own, so a line traced by an earlier press cannot satisfy the
    // check.
    press("Animations", "Remove");
    EXPECT_TRUE(traced(trace, "Removed animation: fresh"));
  }
  EXPECT_EQ(list->length(), 3);
  EXPECT_FALSE(character()->animation->exists("fresh"));
  EXPECT_FALSE(character()->animOffsets->exists("fresh"));
  EXPECT_EQ(editor->curAnim, 0);
  EXPECT_EQ(animOf(character()), "a0");
}

TEST_F(CharacterEditor, RemovingTheLastAnimationLeavesNoRowsAndNoAnimations) {
  modCharacter("solo", "", idleAnims(1));
  open("solo");
  editor->animationInputText->set_text("a0");
  press("Animations", "Remove");
  EXPECT_EQ(character()->animationsArray->length(), 0);
  EXPECT_TRUE(rows().empty());
  // The drop-down does not go empty: a single entry takes the place of the animations and says
  // that there are none.
  EXPECT_EQ(editor->animationDropDown->list->length(), 1);
  EXPECT_EQ(editor->animationDropDown->list->get(0)->getLabel()->text, "NO ANIMATIONS");
  // An unknown name changes nothing.
  editor->animationInputText->set_text("nothing");
  press("Animations", "Remove");
  EXPECT_EQ(character()->animationsArray->length(), 0);
}

TEST_F(CharacterEditor, ChoosingAnAnimationFillsTheFieldsButKeepsTheEditedOne) {
  // Animation "a" is made to differ from "b" in each field the page shows: a rate above the
  // stepper's limit, looping on and a list of indices. Whatever the second choice leaves behind
  // from the first can then be seen.
  modCharacter("pair", "",
               R"({"anim": "a", "name": "idle", "fps": 300, "loop": true, "indices": [2, 4], "offsets": [1, 1]},)"
               R"({"anim": "b", "name": "idle", "fps": 12, "loop": false, "offsets": [0, 0]})");
  open("pair");
  editor->UI_characterbox->set_selected_tab_id("Animations");
  gametest::step(17);
  choose(editor->animationDropDown, "a");
  EXPECT_EQ(editor->animationInputText->text, "a");
  EXPECT_EQ(editor->animationNameInputText->text, "idle");
  EXPECT_TRUE(editor->animationLoopCheckBox->checked);
  // The file's 300 is above the stepper's maximum of 240 and is cut to it in the field.
  EXPECT_DOUBLE_EQ(editor->animationFramerate->value, 240);
  const auto rate = editor->animationFramerate;
  EXPECT_EQ(std::vector<double>({rate->min, rate->max, rate->stepSize}), std::vector<double>({0, 240, 1}));
  EXPECT_EQ(rate->decimals, 0);
  EXPECT_EQ(editor->animationIndicesInputText->text, "2,4");
  // "b" has no indices in its file, so the text "2,4" left by "a" must be cleared. Choosing fills
  // the fields and nothing else: the current index and the playing animation are still those of
  // "a".
  choose(editor->animationDropDown, "b");
  EXPECT_EQ(editor->animationIndicesInputText->text, "");
  EXPECT_EQ(editor->curAnim, 0);
  EXPECT_EQ(animOf(character()), "a");
}

// ---- the character page ----

TEST_F(CharacterEditor, TheIconsCommonestColourBecomesTheBarsBlackNeverWinning) {
  // Icons of two 4 x 4 frames side by side; the second frame is never counted.
  const auto icon = [&](const std::string& name, const std::vector<uint32_t>& firstFrame) {
    std::vector<uint8_t> rgba;
    // Builds an 8 x 4 image row by row. Columns 0 to 3 come from the given frame and columns 4 to
    // 7 are solid green, so green turning up in a result would mean the second frame was counted.
    // The shifts reorder each colour from alpha first to the red, green, blue, alpha bytes of the
    // image: 0xFFFF0000 becomes FF 00 00 FF.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) {
        const uint32_t c = x < 4 ? firstFrame[y * 4 + x] : 0xFF00FF00u;
        for (int shift : {16, 8, 0, 24}) rgba.push_back(static_cast<uint8_t>(c >> shift));
      }
    rt::FileSystem::createDirectory("mods/images/icons");
    rt::FileSystem::writeBytes("mods/images/icons/" + name + ".png", vxtest::pngImage(8, 4, rgba));
  };
  const uint32_t W = 0xFFFFFFFFu, K = 0xFF000000u, R = 0xFFFF0000u, B = 0xFF0000FFu, T = 0;
  // 12 black texels surround 4 white ones. Black is the most frequent but is left out of the
  // contest, so white wins. With nothing but clear or black texels there is no winner, and the
  // result is black.
  icon("outlined", {K, K, K, K, K, W, W, K, K, W, W, K, K, K, K, K});
  icon("clear", std::vector<uint32_t>(16, T));
  icon("black", std::vector<uint32_t>(16, K));
  // Red first seen (column 0), blue later: equal counts, the last seen wins.
  icon("tie", {R, B, R, B, R, B, R, B, R, B, R, B, R, B, R, B});
  struct Case {
    const char* icon;
    const char* colours;
  };
  open("bf");
  for (const Case& c : std::vector<Case>{{"outlined", "[255,255,255]"},
                                         {"clear", "[0,0,0]"},
                                         {"black", "[0,0,0]"},
                                         {"tie", "[0,0,255]"}}) {
    // The icon is put on the character directly, so updateHealthBar is called to bring the
    // editor's display in line before the button reads the icon's colours.
    character()->healthIcon = c.icon;
    editor->updateHealthBar();
    press("Character", "Get Icon Color");
    EXPECT_EQ(json(character()->healthColorArray), c.colours) << c.icon;
  }
  // The last case left blue, so the page's stepper and the bar must have followed the character's
  // colours and not just the stored list.
  EXPECT_DOUBLE_EQ(editor->healthColorStepperB->value, 255);
  EXPECT_EQ(static_cast<uint32_t>(editor->healthBar->leftBar->color) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(CharacterEditor, FlipXTurnsTheStoredFlipAndTheSideMirrorsIt) {
  open("bf");  // on the player's side, the file flipped
  ASSERT_TRUE(character()->isPlayer);
  EXPECT_FALSE(character()->flipX);
  EXPECT_TRUE(editor->flipXCheckBox->checked);  // the drawn flip, inverted for the player
  ASSERT_TRUE(character()->originalFlipX);
  // For the player the drawn flip is the opposite of the stored one. The file's true is drawn as
  // false, and one click makes the stored value false and the drawn one true. The box shows the
  // stored value, which is why it starts checked while flipX is false.
  click(editor->flipXCheckBox);
  EXPECT_FALSE(character()->originalFlipX);
  EXPECT_TRUE(character()->flipX);
  click(editor->flipXCheckBox);
  EXPECT_TRUE(character()->originalFlipX);
  EXPECT_FALSE(character()->flipX);
}

TEST_F(CharacterEditor, NoAntialiasingFollowsTheBoxAndThePreference) {
  const bool pref = backend::ClientPrefs::data->antialiasing;
  open("bf");
  // The sprite is smoothed when the preference is on and the box is off. With the preference off,
  // unchecking the box must not turn smoothing on, which is what the second round shows.
  for (bool antialiasing : {true, false}) {
    backend::ClientPrefs::data->antialiasing = antialiasing;
    click(editor->noAntialiasingCheckBox);
    EXPECT_TRUE(character()->noAntialiasing);
    EXPECT_FALSE(character()->antialiasing);
    click(editor->noAntialiasingCheckBox);
    EXPECT_FALSE(character()->noAntialiasing);
    EXPECT_EQ(character()->antialiasing, antialiasing);
  }
  // The preference is shared static data, so the value found at the start is put back for the
  // tests that follow.
  backend::ClientPrefs::data->antialiasing = pref;
}

TEST_F(CharacterEditor, ReloadImageRebuildsTheAnimationsAndKeepsTheShownOne) {
  open("dad");
  // Plays something other than the idle animation, so that a reload falling back to a default
  // would be noticed.
  character()->playAnim("singUP", true);
  // Taken before the reload: an equal count afterwards means that the animations were rebuilt
  // without doubling or losing one.
  const int32_t count = character()->animation->getNameList()->length();
  press("Character", "Reload Image");
  EXPECT_EQ(animOf(character()), "singUP");
  EXPECT_EQ(character()->animation->getNameList()->length(), count);
  EXPECT_EQ(character()->imageFile, "characters/dad");
}

// ---- the settings page ----

TEST_F(CharacterEditor, ChoosingACharacterWithoutAFileChangesNothing) {
  // "ghosted" is listed without a file of its own, so it can be chosen in the drop-down and fails
  // on loading.
  gametest::writeText("mods/data/characterList.txt", "dad\nghosted\nbf\n");
  open("bf");
  ASSERT_GE(editor->characterList->indexOf("ghosted"), 0);
  choose(editor->charDropDown, "dad");
  EXPECT_EQ(editor->_char, "dad");
  EXPECT_FALSE(character()->isPlayer);
  EXPECT_DOUBLE_EQ(character()->x, 100);
  EXPECT_FALSE(editor->check_player->checked);
  const auto shown = character();
  choose(editor->charDropDown, "ghosted");
  EXPECT_EQ(gametest::soundsPlaying("cancelMenu"), 1);
  EXPECT_EQ(editor->_char, "dad");
  // The same object is still there, so the refused choice did not even reload the old character.
  // The drop-down, which had already taken the new label, has to be set back as well.
  EXPECT_EQ(character(), shown);
  EXPECT_EQ(editor->charDropDown->get_selectedLabel(), "dad");
  // The drop-down's handler by name, given an entry's id.
  const rt::Value bf[] = {rt::Value(rt::String(rt::intToText(editor->characterList->indexOf("bf"))))};
  // The handler receives an entry's id, which is the index in the character list written as text,
  // and not the character's name.
  rt::Reflect::callNamed(rt::Value(editor), "onCharacterSelected", bf);
  EXPECT_EQ(editor->_char, "bf");
  EXPECT_EQ(editor->charDropDown->get_selectedLabel(), "bf");
}

TEST_F(CharacterEditor, TheTemplateGivesAGreyFaceWithFiveAnimationsToAMissingCharacter) {
  open("nobody");  // no file: drawn black and half transparent
  ASSERT_EQ(static_cast<uint32_t>(character()->color) & 0xFFFFFF, 0u);
  press("Settings", "Load Template");
  // The template replaces the character's data but not the name being edited, so a later save
  // would still be proposed for "nobody".
  EXPECT_EQ(editor->_char, "nobody");
  EXPECT_EQ(static_cast<uint32_t>(character()->color) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_DOUBLE_EQ(character()->alpha, 1);
  EXPECT_EQ(character()->animationsArray->length(), 5);
  EXPECT_EQ(animOf(character()), "idle");
  // 161 is 0xA1, so the grey checked here as a list, in the green stepper and on the right side of
  // the bar is one and the same colour.
  EXPECT_EQ(json(character()->healthColorArray), "[161,161,161]");
  EXPECT_DOUBLE_EQ(editor->healthColorStepperG->value, 161);
  EXPECT_EQ(editor->healthIcon->getCharacter(), "face");
  EXPECT_EQ(editor->imageInputText->text, "characters/RADORURIV");
  EXPECT_EQ(rows().size(), 5u);
  EXPECT_EQ(rows()[1]->text, "singLEFT: [0,0]");
  EXPECT_EQ(static_cast<uint32_t>(editor->healthBar->rightBar->color) & 0xFFFFFF, 0xA1A1A1u);
}

// ---- the ghost ----

TEST_F(CharacterEditor, AHighlightedGhostShowsBlackAsGrey) {
  // A character of one opaque black 60 x 60 frame.
  rt::FileSystem::createDirectory("mods/images/characters");
  // A solid frame makes a single pixel enough to judge the colour, with no edge or transparency to
  // blend in, and black is the colour a plain multiplying tint could not change.
  gametest::GameplayTest::writeSolidPng("mods/images/characters/shadow.png", 60, 60, 0xFF000000u);
  gametest::writeText("mods/images/characters/shadow.xml",
                      R"(<TextureAtlas imagePath="shadow.png"><SubTexture name="idle0000" x="0" y="0" )"
                      R"(width="60" height="60"/></TextureAtlas>)");
  gametest::writeText("mods/characters/shadow.json",
                      R"({"image": "characters/shadow", "scale": 1, "position": [0, 0], "animations": [)"
                      R"({"anim": "idle", "name": "idle", "fps": 24, "loop": false, "offsets": [0, 0]}]})");
  open("shadow");
  ASSERT_FALSE(editor->ghost->visible);
  {
    vxtest::LogCapture log;
    press("Ghost", "Make Ghost");
  }
  EXPECT_TRUE(editor->ghost->visible);
  EXPECT_DOUBLE_EQ(editor->ghost->x, character()->x);
  EXPECT_TRUE(editor->ghost->animation->get_paused());
  // The plain write stores the number without touching the ghost, so the slider's handler is
  // called afterwards to apply it. Full opacity keeps the stage behind from mixing into the pixel.
  rt::Reflect::setField(rt::Value(editor), "ghostAlpha", 1.0);
  rt::Reflect::callNamed(rt::Value(editor), "onGhostAlphaChange", {});
  // The ghost stands at the character's place, so the character is hidden to keep it from covering
  // the pixel that is read.
  character()->set_visible(false);
  const auto& camera = vexel::VxG::camera;
  // Draws a new frame on each call, so a click made before it is in the picture. The middle of the
  // 60 x 60 frame is 30 from its corner, and the camera's scroll is taken off to get from the
  // world to the screen.
  const auto at = [&] {
    show();
    return pixel(editor->ghost->x + 30 - camera->scroll->x, editor->ghost->y + 30 - camera->scroll->y);
  };
  auto p = at();
  EXPECT_LT(p.r, 5);
  EXPECT_LT(p.g, 5);
  click(highlightBox());
  p = at();
  // Black is raised to 125 in each channel instead of staying 0, which makes a black character's
  // ghost visible. The second click has to bring it back to black.
  EXPECT_NEAR(p.r, 125, 2);
  EXPECT_NEAR(p.g, 125, 2);
  EXPECT_NEAR(p.b, 125, 2);
  click(highlightBox());
  EXPECT_LT(at().r, 5);
}

TEST_F(CharacterEditor, AGhostNeedsAShownAnimationAndNeverFollowsTheCharacter) {
  // A character without animations has nothing to copy, so the press must neither show a ghost nor
  // trace that one was made.
  modCharacter("still", "", "");
  open("still");
  {
    rt::TraceCapture trace;
    press("Ghost", "Make Ghost");
    EXPECT_FALSE(traced(trace, "created ghost image"));
  }
  EXPECT_FALSE(editor->ghost->visible);
  open("dad");
  character()->playAnim("singLEFT", true);
  {
    rt::TraceCapture trace;
    press("Ghost", "Make Ghost");
    EXPECT_TRUE(traced(trace, "created ghost image"));
  }
  EXPECT_EQ(editor->ghost->animation->get_name(), "singLEFT");
  character()->playAnim("singUP", true);
  // The character changes both its animation and its place, from 100 to 140, and ten frames pass.
  // The ghost must still show the pose and place of the moment it was made; a second press then
  // takes over the new ones.
  character()->set_x(character()->x + 40);
  for (int i = 0; i < 10; ++i) gametest::step(17);
  EXPECT_EQ(editor->ghost->animation->get_name(), "singLEFT");
  EXPECT_DOUBLE_EQ(editor->ghost->x, 100);
  press("Ghost", "Make Ghost");
  EXPECT_EQ(editor->ghost->animation->get_name(), "singUP");
  EXPECT_DOUBLE_EQ(editor->ghost->x, 140);
}

// ---- saving ----

TEST_F(CharacterEditor, SavingWritesTheCharacterAsTheFileStatesItUnderItsName) {
  std::vector<prism::FileDialogRequest> asked;
  const std::string path = (folder.path() / "saved.json").string();
  // Answers the file dialog from code, picking a path in the test's folder without opening a
  // window. Each request is recorded, so the test can count the dialogs and check the proposed
  // name.
  prism::FileReference::setProviderForTesting(
      [&](const prism::FileDialogRequest& r) -> std::optional<prism::FileDialogAnswer> {
        asked.push_back(r);
        return prism::FileDialogAnswer{prism::FileDialogAnswer::Outcome::Select, path, ""};
      });
  modCharacter("hero", R"("flip_x": true, "_editor_isPlayer": true, "position": [5, -10], )",
               R"({"anim": "idle", "name": "idle", "fps": 24, "loop": false, "offsets": [2, 3]})");
  open("hero");
  editor->imageInputText->set_text("characters/typed");
  character()->imageFile = editor->imageInputText->text;  // what typing the name does
  {
    vxtest::LogCapture log;
    press("Character", "Save Character");
    press("Character", "Save Character");  // the first dialog is still open: ignored
    // The dialog's answer is delivered in a later frame and not inside the click. That gap is what
    // lets the second press meet an open dialog, and one frame is enough to finish the save.
    vxtest::runFrames(1);
    EXPECT_TRUE(log.saw("Successfully saved file."));
  }
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].save);
  EXPECT_EQ(asked[0].proposedName, "hero.json");
  // The reference to the dialog is cleared when the save ends; otherwise a next save would be held
  // off as if the dialog were still open.
  EXPECT_EQ(editor->get__file(), nullptr);
  const std::string text = folder.read("saved.json");
  EXPECT_EQ(text, states::editors::EditorFileDialog::toText(editor->characterRecord()).text());
  const rt::Value saved = rt::Json::parse(text);
  std::vector<std::string> keys;
  for (const rt::String& k : saved.as<rt::Record>()->fieldNames()) keys.push_back(k.text());
  // The order is compared as well as the names, because the record's field order is the order in
  // the written file.
  EXPECT_EQ(keys, (std::vector<std::string>{"animations", "vocals_file", "no_antialiasing", "image", "position",
                                            "healthicon", "flip_x", "healthbar_colors", "camera_position",
                                            "sing_duration", "scale", "_editor_isPlayer"}));
  // The file gave no vocals postfix, and it is written as a null entry, not left out and not an
  // empty string.
  EXPECT_EQ(rt::Reflect::field(saved, "vocals_file"), rt::Value());
  // On the player's side this flip is drawn as false. Saving takes the stored true, so loading the
  // file again does not turn the character round.
  EXPECT_EQ(rt::Reflect::field(saved, "flip_x"), rt::Value(true));
  EXPECT_EQ(rt::Reflect::field(saved, "_editor_isPlayer"), rt::Value(true));
  EXPECT_EQ(rt::Reflect::field(saved, "image"), rt::Value("characters/typed"));
  EXPECT_EQ(json(rt::Reflect::field(saved, "position")), "[5,-10]");
  // Pins the layout of the text: one tab per level, with the first animation's fields three deep.
  EXPECT_NE(text.find("\n\t\"animations\": [\n\t\t{\n\t\t\t\"anim\": \"idle\""), std::string::npos);
}

TEST_F(CharacterEditor, TheDialogInProgressReadsAndWritesByNameAndHoldsOffASave) {
  int asked = 0;
  prism::FileReference::setProviderForTesting(
      [&](const prism::FileDialogRequest&) -> std::optional<prism::FileDialogAnswer> {
        ++asked;
        return prism::FileDialogAnswer{prism::FileDialogAnswer::Outcome::Cancel, "", ""};
      });
  open();
  const rt::Value screen(editor);
  // A plain access and one through the property must both reach the dialog that get__file returns,
  // so scripts see the same state as the editor whichever way they ask.
  for (rt::Access access : {rt::Access::Plain, rt::Access::Property}) {
    SCOPED_TRACE(access == rt::Access::Plain ? "plain" : "property");
    EXPECT_TRUE(rt::Reflect::field(screen, "_file", access).isNull());
    auto dialog = rt::make<prism::FileReference>();
    EXPECT_EQ(rt::Reflect::setField(screen, "_file", rt::Value(dialog), access), rt::Value(dialog));
    EXPECT_EQ(editor->get__file(), dialog);
    EXPECT_EQ(rt::Reflect::field(screen, "_file", access), rt::Value(dialog));
    press("Character", "Save Character");  // a dialog is open: the save waits for it
    vxtest::runFrames(1);
    // The frame has passed and the provider was never called, so the save was dropped while the
    // dialog was set, not put off.
    EXPECT_EQ(asked, 0);
    rt::Reflect::setField(screen, "_file", rt::Value(), access);
    EXPECT_EQ(editor->get__file(), nullptr);
  }
  press("Character", "Save Character");
  // Read before the next frame, while the answer is still outstanding. After that frame the cancel
  // has cleared the field again.
  EXPECT_TRUE(rt::Reflect::field(screen, "_file").as<prism::FileReference>());  // the save's own dialog
  vxtest::runFrames(1);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(rt::Reflect::field(screen, "_file").isNull());  // cancelled
}

TEST_F(CharacterEditor, EachSaveOutcomeEndsOnlyTheDialogInProgress) {
  using vexel::system::frontEnds::LogFrontEnd;
  using Style = vexel::system::debug::log::LogStyle;
  struct Case {
    const char* listener;
    const char* style;  // for an open dialog: the style of its one line, or none
    const char* line;
  } cases[] = {{"onSaveComplete", "notice", "Successfully saved file."},
               {"onSaveCancel", nullptr, nullptr},
               {"onSaveError", "error", "Problem saving file"}};
  open();
  const rt::Value screen(editor);
  std::vector<std::pair<std::string, std::string>> logged;  // style, text
  // Collects each logged line with its style. The style is told by its address, since the notice
  // and error styles are shared objects, and anything else counts as "other".
  LogFrontEnd::observer = [&](const rt::String& text, const Style& style) {
    logged.push_back({&style == Style::NOTICE.get() ? "notice" : &style == Style::ERROR.get() ? "error" : "other",
                      text.text()});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listener);
    logged.clear();
    // A listener may be called when no dialog is open and must then log nothing. The text after
    // the check is built just when it fails, so front() is not asked of an empty list.
    rt::Reflect::callNamed(screen, c.listener, {});  // no dialog open: nothing to end
    EXPECT_TRUE(logged.empty()) << logged.front().second;
    editor->set__file(rt::make<prism::FileReference>());
    const rt::Value event;  // the dialog's event, ignored
    rt::Reflect::callNamed(screen, c.listener, rt::Args(&event, 1));
    EXPECT_EQ(editor->get__file(), nullptr);
    // A cancelled save ends the dialog without a line, so there is nothing further to compare for
    // it.
    if (!c.line) {
      EXPECT_TRUE(logged.empty());
      continue;
    }
    EXPECT_EQ(logged.size(), 1u);
    // Skips the rest when the count is wrong, because the lines below index the first entry.
    if (logged.size() != 1) continue;
    EXPECT_EQ(logged[0].first, c.style);
    EXPECT_NE(logged[0].second.find(c.line), std::string::npos) << logged[0].second;
  }
  // The observer is static and refers to this test's local list, so it has to be cleared before
  // the list goes out of scope.
  LogFrontEnd::observer = nullptr;
}

// ---- keys ----

TEST_F(CharacterEditor, ArrowsMoveTheOffsetTenTimesWithShiftAndTheRowShowsIt) {
  modCharacter("trio", "", idleAnims(3));
  open("trio");
  gametest::pressKey(SDLK_LEFT);
  gametest::pressKey(SDLK_UP);
  // Left and up each add 1 to a0's offset, giving (1, 1). With Shift a step is 10: five to the
  // left make 51, and one down makes 1 - 10 = -9.
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LSHIFT);
  for (int i = 0; i < 5; ++i) gametest::pressKey(SDLK_LEFT);
  gametest::pressKey(SDLK_DOWN);
  gametest::keyEvent(SDL_KEYUP, SDLK_LSHIFT);
  gametest::step(17);
  EXPECT_DOUBLE_EQ(character()->offset->x, 51);
  EXPECT_DOUBLE_EQ(character()->offset->y, -9);
  EXPECT_EQ(rows()[0]->text, "a0: [51,-9]");
  EXPECT_EQ(json(character()->animOffsets->get("a0")), "[51,-9]");
  // A held arrow moves once at once, then waits 0.6 s, then repeats 60 times a second.
  gametest::keyEvent(SDL_KEYDOWN, SDLK_RIGHT);
  for (int i = 0; i < 35; ++i) gametest::step(17);  // under 0.6 s
  // 35 frames are 595 ms, just short of the delay, so the first step from 51 to 50 is all that has
  // happened.
  EXPECT_DOUBLE_EQ(character()->offset->x, 50);
  for (int i = 0; i < 60; ++i) gametest::step(17);  // about a second more
  gametest::keyEvent(SDL_KEYUP, SDLK_RIGHT);
  gametest::step(17);
  // The next 60 frames are 1020 ms at 60 steps a second, which brings 50 to about -10. How the
  // repeats fall within the frames can shift that by a step or so, hence the tolerance of 2.
  EXPECT_NEAR(character()->offset->x, 50 - 60, 2);
  EXPECT_EQ(rows()[0]->text, "a0: [" + rt::String(rt::intToText(static_cast<int32_t>(character()->offset->x))) + ",-9]");
  // Space replays; the frame read-out names the frames.
  gametest::pressKey(SDLK_SPACE);
  // Searching backwards from position 0 can match at the very start alone, so this asks whether
  // the text begins that way.
  EXPECT_EQ(editor->frameAdvanceText->text.text().rfind("Frames: ( ", 0), 0u);
}

TEST_F(CharacterEditor, ControlKeysCopyPasteResetAndUndoTheOffset) {
  modCharacter("trio", "", idleAnims(3));
  open("trio");
  // Control has to be down before the key and up after it, or the key would act by its plain
  // meaning: R alone resets the zoom, for instance.
  const auto withControl = [](SDL_Keycode key) {
    gametest::keyEvent(SDL_KEYDOWN, SDLK_LCTRL);
    gametest::pressKey(key);
    gametest::keyEvent(SDL_KEYUP, SDLK_LCTRL);
    gametest::step(17);
  };
  // Nothing to undo yet, and a paste before a copy gives (0, 0).
  gametest::pressKey(SDLK_RIGHT);
  withControl(SDLK_z);
  EXPECT_DOUBLE_EQ(character()->offset->x, -1);
  withControl(SDLK_c);
  EXPECT_EQ(json(editor->copiedOffset), "[-1,0]");
  gametest::pressKey(SDLK_s);  // the next animation: its own offset, no undo
  EXPECT_EQ(editor->curAnim, 1);
  EXPECT_EQ(editor->undoOffsets, nullptr);
  // Pastes a0's copied [-1,0] over a1's own [1,-1]. The paste is what gives undo something to
  // return to, and undo restores the offset from just before it.
  withControl(SDLK_v);
  EXPECT_EQ(rows()[1]->text, "a1: [-1,0]");
  withControl(SDLK_z);
  EXPECT_EQ(rows()[1]->text, "a1: [1,-1]");
  const double zoom = vexel::VxG::camera->zoom;
  withControl(SDLK_r);  // resets the offset, not the zoom
  EXPECT_EQ(rows()[1]->text, "a1: [0,0]");
  EXPECT_DOUBLE_EQ(vexel::VxG::camera->zoom, zoom);
  // W from the first wraps to the last.
  gametest::pressKey(SDLK_w);
  // The current animation is a1, so the first W goes to a0 and the second wraps round to a2, the
  // last of the three.
  gametest::pressKey(SDLK_w);
  EXPECT_EQ(editor->curAnim, 2);
  EXPECT_EQ(animOf(character()), "a2");
  EXPECT_EQ(static_cast<uint32_t>(rows()[2]->color) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(CharacterEditor, TheIconAndImageFieldsWriteTheCharacterAsTyped) {
  open("dad");
  // Setting the text from code does not tell the editor, so the change event is sent by hand with
  // the field as its sender, which is how the editor learns which value to store.
  const auto typed = [&](const rt::Ref<vexel::addons::ui::VxUIInputText>& field, const char* text) {
    field->set_text(text);
    editor->getEvent(vexel::addons::ui::VxUIInputText::CHANGE_EVENT, rt::Value(field), rt::Value());
  };
  typed(editor->healthIconInputText, "bf");
  EXPECT_EQ(character()->healthIcon, "bf");
  EXPECT_EQ(editor->healthIcon->getCharacter(), "bf");
  EXPECT_EQ(backend::DiscordClient::presence().smallImageKey, "bf");
  // The image name is taken at once but loaded only by "Reload Image".
  const auto frames = character()->frames;
  typed(editor->imageInputText, "characters/elsewhere");
  EXPECT_EQ(character()->imageFile, "characters/elsewhere");
  // The same frames object is still in use, so the typed name was stored without an image being
  // loaded. The saved record already carries the new name.
  EXPECT_EQ(character()->frames, frames);
  EXPECT_EQ(rt::Reflect::field(editor->characterRecord(), "image"), rt::Value("characters/elsewhere"));
  // Only the change events act.
  editor->healthIconInputText->set_text("gf");
  // The sender is right but the event's name is not a change, so the new text must not reach the
  // character.
  editor->getEvent("click_check_box", rt::Value(editor->healthIconInputText), rt::Value());
  EXPECT_EQ(character()->healthIcon, "bf");
}

TEST_F(CharacterEditor, TheViewKeysMoveAndZoomWithinBoundsAndF12TogglesTheSilhouettes) {
  open("dad");
  // All keys go down together, stay down for the given frames and are released before one more
  // frame, so a held modifier applies for the whole stretch and does not leak into the next one.
  const auto hold = [](std::initializer_list<SDL_Keycode> keys, int frames) {
    for (SDL_Keycode k : keys) gametest::keyEvent(SDL_KEYDOWN, k);
    for (int i = 0; i < frames; ++i) gametest::step(17);
    for (SDL_Keycode k : keys) gametest::keyEvent(SDL_KEYUP, k);
    gametest::step(17);
  };
  auto& scroll = vexel::VxG::camera->scroll;
  double before = scroll->x;
  hold({SDLK_j}, 10);
  // J lowers the scroll and L raises it. This distance without a modifier is the yardstick for the
  // checks below: four times as far with Shift, a quarter with Control, over the same number of
  // frames.
  const double plain = before - scroll->x;
  EXPECT_GT(plain, 0);
  before = scroll->x;
  hold({SDLK_LSHIFT, SDLK_j}, 10);
  EXPECT_NEAR(before - scroll->x, plain * 4, 1e-6);
  before = scroll->x;
  hold({SDLK_LCTRL, SDLK_l}, 10);
  EXPECT_NEAR(scroll->x - before, plain / 4, 1e-6);
  before = scroll->y;
  hold({SDLK_k}, 10);
  EXPECT_NEAR(scroll->y - before, plain, 1e-6);
  before = scroll->y;
  hold({SDLK_i}, 10);
  EXPECT_NEAR(before - scroll->y, plain, 1e-6);

  // Held long enough to run into the limit, so the exact 3 here and the exact 0.1 below are the
  // ends of the zoom range and not wherever the speed happened to lead.
  hold({SDLK_LSHIFT, SDLK_e}, 60);
  EXPECT_DOUBLE_EQ(vexel::VxG::camera->zoom, 3);
  EXPECT_EQ(editor->cameraZoomText->text, "Zoom: 3x");
  gametest::pressKey(SDLK_r);
  EXPECT_DOUBLE_EQ(vexel::VxG::camera->zoom, 1);
  EXPECT_EQ(editor->cameraZoomText->text, "Zoom: 1x");
  hold({SDLK_LSHIFT, SDLK_q}, 60);
  EXPECT_DOUBLE_EQ(vexel::VxG::camera->zoom, 0.1);
  EXPECT_EQ(editor->cameraZoomText->text, "Zoom: 0.1x");

  EXPECT_TRUE(editor->silhouettes->visible);
  gametest::pressKey(SDLK_F12);
  EXPECT_FALSE(editor->silhouettes->visible);
  gametest::pressKey(SDLK_F12);
  EXPECT_TRUE(editor->silhouettes->visible);
}

TEST_F(CharacterEditor, FrameKeysStepThroughTheShownAnimationAndWrap) {
  open("dad");
  const auto anim = character()->animation->get_curAnim();
  ASSERT_TRUE(anim);
  const int32_t last = anim->get_numFrames() - 1;
  // The jump of four further down must land on frame 3 without wrapping a second time, so the
  // animation needs at least five frames.
  ASSERT_GE(last, 4);
  // Checks the frame itself and the read-out together. The text gives the last frame's index and
  // not the number of frames, and the colour must be white, since the error message turns it red.
  const auto shows = [&](int32_t frame) {
    EXPECT_EQ(anim->curFrame, frame);
    EXPECT_EQ(editor->frameAdvanceText->text.text(),
              "Frames: ( " + std::to_string(frame) + " / " + std::to_string(last) + " )");
    EXPECT_EQ(static_cast<uint32_t>(editor->frameAdvanceText->color) & 0xFFFFFF, 0xFFFFFFu);
  };
  // The editor opens on the animation's last frame.
  gametest::pressKey(SDLK_d);
  shows(0);
  EXPECT_TRUE(character()->get_animPaused());
  gametest::pressKey(SDLK_a);
  shows(last);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LSHIFT);
  // With Shift a press moves four frames. From the last one the steps go 0, 1, 2, 3, so it ends on
  // frame 3.
  gametest::pressKey(SDLK_d);
  gametest::keyEvent(SDL_KEYUP, SDLK_LSHIFT);
  gametest::step(17);
  shows(3);

  // With no animation at all the read-out says so in red.
  modCharacter("bare", "", "");
  open("bare");
  gametest::pressKey(SDLK_d);
  EXPECT_EQ(editor->frameAdvanceText->text, "ERROR: No Animation Found");
  EXPECT_EQ(static_cast<uint32_t>(editor->frameAdvanceText->color) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(CharacterEditor, EditingTheCharactersFieldsChangesItAtOnce) {
  open("dad");
  click(editor->positionXStepper->button_plus);
  // The stepper moves by 10, and the change is added to the side's own place of 100 at once,
  // without a reload.
  EXPECT_DOUBLE_EQ(character()->x, 110);
  EXPECT_EQ(json(character()->positionArray), "[10,0]");
  click(editor->healthColorStepperR->button_minus);
  // One click takes 20 off the red of 175 that the file gives. The bar's red byte is compared on
  // its own, as the other two channels were not touched.
  EXPECT_EQ(character()->healthColorArray->get(0), 155);
  EXPECT_EQ(static_cast<uint32_t>(editor->healthBar->leftBar->color) & 0xFF0000, 155u << 16);
  click(editor->vocalsInputText);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_x);
  // A key press alone carries no character: the text arrives as a separate SDL event, which is
  // pushed and polled by hand while the key is down. The check is that the character follows the
  // field, whatever text that produced.
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.text[0] = 'x';
  SDL_PushEvent(&e);
  vxtest::app().poll();
  gametest::step(17);
  gametest::keyEvent(SDL_KEYUP, SDLK_x);
  gametest::step(17);
  EXPECT_EQ(character()->vocalsFile, editor->vocalsInputText->text);
  EXPECT_NE(editor->vocalsInputText->text.length(), 0);

  // The page's other steppers, each by one step.
  const double singBefore = character()->singDuration;
  click(editor->singDurationStepper->button_plus);
  EXPECT_NEAR(character()->singDuration, singBefore + 0.1, 1e-9);
  const double yBefore = character()->y;
  click(editor->positionYStepper->button_plus);
  EXPECT_EQ(json(character()->positionArray), "[10,10]");
  EXPECT_DOUBLE_EQ(character()->y, yBefore + 10);
  click(editor->positionCameraXStepper->button_plus);
  click(editor->positionCameraYStepper->button_minus);
  EXPECT_EQ(json(character()->cameraPosition), "[10,-10]");
  // The pointer stands at the opponent's camera point: right of and above its middle.
  const auto middle = character()->getMidpoint();
  EXPECT_DOUBLE_EQ(editor->cameraFollowPointer->x, middle->x + 150 + 10);
  EXPECT_DOUBLE_EQ(editor->cameraFollowPointer->y, middle->y - 100 - 10);
  // The midpoint is a borrowed point and goes back to its pool here, so it must not be read after
  // this. The scale is changed afterwards because that would move the middle the pointer was
  // compared with.
  middle->put();
  click(editor->scaleStepper->button_plus);
  EXPECT_NEAR(character()->jsonScale, 1.1, 1e-9);
  EXPECT_NEAR(character()->scale->x, 1.1, 1e-9);
  EXPECT_NEAR(character()->scale->y, 1.1, 1e-9);
  // One row per stepper with its lowest and highest value, its step and the decimals it shows. The
  // scale's lower bound of 0.05 keeps it above zero.
  struct Bounds {
    rt::Ref<vexel::addons::ui::VxUINumericStepper> stepper;
    double min, max, step;
    int32_t decimals;
  };
  const Bounds bounds[] = {{editor->singDurationStepper, 0, 999, 0.1, 1},  {editor->scaleStepper, 0.05, 10, 0.1, 1},
                           {editor->positionXStepper, -9000, 9000, 10, 0}, {editor->positionCameraYStepper, -9000, 9000, 10, 0},
                           {editor->healthColorStepperB, 0, 255, 20, 0}};
  for (const Bounds& b : bounds) {
    EXPECT_DOUBLE_EQ(b.stepper->min, b.min) << b.stepper->name.text();
    EXPECT_DOUBLE_EQ(b.stepper->max, b.max);
    EXPECT_DOUBLE_EQ(b.stepper->stepSize, b.step);
    EXPECT_EQ(b.stepper->decimals, b.decimals);
  }
}

// ---- texture-atlas characters ----

TEST_F(CharacterEditor, AnAtlasCharacterGetsSymbolAnimationsAndItsOwnGhost) {
  gametest::writeText("mods/characters/puppet.json",
                      R"({"image": "atlasStandin", "scale": 1, "animations": [)"
                      R"({"anim": "idle", "name": "head", "fps": 24, "loop": false, "offsets": [0, 0]}]})");
  open("puppet");
  ASSERT_TRUE(character()->isAnimateAtlas);
  auto atlas = rt::dynamicCast<vxanimate::VxAnimate>(character()->atlas);
  ASSERT_NE(atlas, nullptr);
  // On an atlas character the same three fields make an animation from a symbol: the second one
  // names the symbol "limbs/arm", and the indices choose its frames 2 and 3.
  editor->animationInputText->set_text("arm");
  editor->animationNameInputText->set_text("limbs/arm");
  editor->animationIndicesInputText->set_text("2,3");
  press("Animations", "Add/Update");
  EXPECT_TRUE(atlas->anim->animsMap->exists("arm"));
  EXPECT_EQ(animOf(character()), "arm");

  // The sprite-sheet ghost made first is hidden once the atlas ghost shows.
  editor->ghost->set_visible(true);
  press("Ghost", "Make Ghost");
  ASSERT_NE(editor->animateGhost, nullptr);
  EXPECT_TRUE(editor->animateGhost->visible);
  EXPECT_FALSE(editor->ghost->visible);
  EXPECT_EQ(editor->animateGhostImage, "atlasStandin");
  EXPECT_FALSE(editor->animateGhost->active);  // it never plays on by itself
  // Drawing follows the member order, so the atlas ghost comes directly below the sheet ghost, and
  // both lie behind the character being edited.
  EXPECT_EQ(editor->indexOf(editor->animateGhost.get()) + 1, editor->indexOf(editor->ghost.get()));
  EXPECT_LT(editor->indexOf(editor->ghost.get()), editor->indexOf(character().get()));
  EXPECT_DOUBLE_EQ(editor->animateGhost->alpha, editor->ghostAlpha);
}

TEST_F(CharacterEditor, TheOpacitySliderWritesTheGhostsAlphaByName) {
  open("dad");
  press("Ghost", "Make Ghost");
  rt::Ref<vexel::addons::ui::VxUISlider> slider;
  for (const auto& m : *editor->UI_box->getTabGroup("Ghost")->get_members())
    if (auto s = rt::dynamicCast<vexel::addons::ui::VxUISlider>(m)) slider = s;
  ASSERT_NE(slider, nullptr);
  const auto& body = slider->body;
  // Aims at a quarter of the slider's track, which stands for 0.25. The tolerance covers the
  // rounding of the pointer's place and of the slider's value.
  const double x = body->x + body->get_width() * 0.25, y = body->y + body->get_height() / 2;
  gametest::mouseEvent(SDL_MOUSEMOTION, x, y);
  gametest::step(17);
  gametest::mouseEvent(SDL_MOUSEBUTTONDOWN, x, y);
  gametest::step(17);
  gametest::mouseEvent(SDL_MOUSEBUTTONUP, x, y);
  gametest::step(17);
  EXPECT_NEAR(editor->ghostAlpha, 0.25, 0.05);
  // The field and the sprite must agree exactly: the slider writes the field by name, and its
  // handler then passes that same value on to the ghost.
  EXPECT_DOUBLE_EQ(editor->ghost->alpha, editor->ghostAlpha);
}

// The panels' labels as their face draws them stop short of the widgets beside them.
TEST_F(CharacterEditor, ThePagesReadAsTheyTellTheirUser) {
  open();
  // Collects the texts of one page in member order, so the lists below pin both the wording and
  // the order in which the page was filled.
  const auto page = [&](const rt::Ref<vexel::addons::ui::VxUITabMenu>& box, const char* name) {
    return gametest::panelTexts(box->getTabGroup(name)->get_members());
  };
  using Texts = std::vector<std::string>;
  EXPECT_EQ(page(editor->UI_box, "Ghost"), (Texts{"Make Ghost", "Highlight Ghost"}));
  EXPECT_EQ(page(editor->UI_box, "Settings"), (Texts{"Character:", "Playable Character", "Reload Char", "Load Template"}));
  EXPECT_EQ(page(editor->UI_characterbox, "Character"),
            (Texts{"Image file name:", "Health icon name:", "Vocals File Postfix:", "Sing Animation length:", "Scale:",
                   "Character X/Y:", "Camera X/Y:", "Health bar R/G/B:", "Reload Image", "Get Icon Color", "Flip X",
                   "No Antialiasing", "Save Character"}));
  // These are the pages shown on opening. Tests that click a widget of either page right after
  // open rely on them.
  EXPECT_EQ(editor->UI_box->get_selected_tab_id(), "Settings");
  EXPECT_EQ(editor->UI_characterbox->get_selected_tab_id(), "Character");
}

TEST_F(CharacterEditor, EveryPanelLabelKeepsClearOfTheWidgetsBesideIt) {
  // Not used by name again: it works by existing, from before the editor builds its labels until
  // the test ends, so it has to be declared ahead of open.
  const gametest::WidgetFace face;
  open();
  // The result lists the labels that run into a widget, so comparing it with an empty string makes
  // a failure name them.
  EXPECT_EQ(gametest::crowdedLabels(editor), "");
}

// A reader tells the words of every text in the widgets' face apart, and each word reads as one.
TEST_F(CharacterEditor, EveryTextInTheWidgetsFaceSpacesItsLettersEvenly) {
  const gametest::WidgetFace face;
  open();
  gametest::expectEvenSpacing(editor);
}

}  // namespace
