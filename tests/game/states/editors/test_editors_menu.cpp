// The editors menu opened for real: its rows and bottom bar read back as pixels, the
// selection and the mod folder cycled by SDL key events, and the editors it opens.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/MenuScreenTest.h"
#include "game/support/MenuSounds.h"
#include "runtime/FileSystem.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Mods.h"
#include "source/objects/Alphabet.h"
#include "source/states/editors/CharacterEditorState.h"
#include "source/states/editors/ChartingState.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace {

using backend::Mods;
using gametest::MenuScreenTest;
using states::PlayState;
using states::editors::MasterEditorMenu;

// Opens a menu per test on top of the screen fixture. The mod folder and the song are static, so
// they outlive a test and are put back by hand.
class EditorsMenu : public MenuScreenTest {
 protected:
  rt::Ref<MasterEditorMenu> menu;

  void SetUp() override {
    MenuScreenTest::SetUp();
    // Which row of the folder list the menu starts on depends on this value, so it has to be known
    // before openMenu.
    Mods::currentModDirectory = "";
  }
  void TearDown() override {
    // The fixture lets go of its menu before the base class tears the screen down.
    menu = nullptr;
    Mods::currentModDirectory = "";
    PlayState::SONG = nullptr;
    MenuScreenTest::TearDown();
  }
  void openMenu() {
    menu = rt::make<MasterEditorMenu>();
    open(menu);
  }
  // Gives a null reference if the member at that place is not an Alphabet.
  rt::Ref<objects::Alphabet> row(int32_t i) const {
    return rt::dynamicCast<objects::Alphabet>(menu->grpTexts->members->get(i));
  }
  rt::String bar() const { return menu->directoryTxt->text; }
  static void folder(const char* name) { rt::FileSystem::createDirectory(std::string("mods/") + name); }
  template <class T>
  static bool arrivedAt(int32_t frameLimit = 150) {
    // Arrival means that the current state is a T with no substate open on it. The type is tested
    // first, because current<T>() is null while another state is up. Past the frame limit the wait
    // gives up and the caller's assertion fails.
    return framesUntil([] { return current<T>() != nullptr && !current<T>()->subState; }, frameLimit);
  }
};

TEST_F(EditorsMenu, RowsSettleAtTheirPlacesAndTheSelectedOneIsOpaque) {
  openMenu();
  std::vector<std::string> labels;
  for (const rt::String& label : *menu->options) labels.push_back(label.text());
  EXPECT_EQ(labels, (std::vector<std::string>{"Chart Editor", "Character Editor", "Week Editor", "Menu Character Editor",
                                              "Dialogue Editor", "Dialogue Portrait Editor", "Note Splash Debug"}));
  // The labels were checked against literals above, so here the rows need only match the menu's
  // own list, place by place.
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(row(i)->text, menu->options->get(i));
  EXPECT_EQ(gametest::soundsPlaying("scrollMenu", 0.4), 2);  // the folder line and the selection
  EXPECT_EQ(backend::DiscordClient::presence().details, "Editors Main Menu");
  EXPECT_FALSE(vexel::VxG::mouse->visible);
  // The rows move to their places over time, so the positions are read after 60 frames and with a
  // tolerance of half a pixel.
  frames(60);
  EXPECT_NEAR(row(0)->x, 90, 0.5);
  EXPECT_NEAR(row(0)->y, 320, 0.5);
  // Each place down the list adds 20 to x and 72 to y: 90 + 20 = 110 and 320 + 72 = 392.
  EXPECT_NEAR(row(1)->x, 110, 0.5);
  EXPECT_NEAR(row(1)->y, 392, 0.5);
  EXPECT_DOUBLE_EQ(row(0)->alpha, 1);
  EXPECT_DOUBLE_EQ(row(1)->alpha, 0.6);
  show();
  // The bold letters of the first row are drawn in its box; the bar at the bottom darkens
  // the grey background to 40 %.
  EXPECT_GT(gametest::pixelsUnlike(row(0)->x, row(0)->y, row(0)->x + row(0)->get_width(), row(0)->y + row(0)->get_height(),
                                   pixel(5, 5)),
            200);
  // One probe lies 50 pixels above the bottom edge, over the bare background, and one 10 pixels
  // above it, on the bar. The limit of 0.6 leaves room over the expected 0.4.
  const vxtest::Rgba above = pixel(5, vexel::VxG::height - 50), onBar = pixel(5, vexel::VxG::height - 10);
  EXPECT_LT(onBar.r + onBar.g + onBar.b, (above.r + above.g + above.b) * 0.6);
  EXPECT_EQ(bar(), rt::String("< NO MOD DIRECTORY LOADED >"));
}

TEST_F(EditorsMenu, UpAndDownWrapAroundTheList) {
  openMenu();
  // From row 0, up goes round to the last of the seven rows, and the next down comes back to row
  // 0.
  press(SDLK_UP);
  EXPECT_EQ(menu->options->get(menu->curSelected), rt::String("Note Splash Debug"));
  press(SDLK_DOWN);
  EXPECT_EQ(menu->curSelected, 0);
  press(SDLK_DOWN);
  frames(60);
  EXPECT_NEAR(row(1)->y, 320, 0.5);
  EXPECT_DOUBLE_EQ(row(1)->alpha, 1);
  // A row's target is its distance from the selection: with row 1 selected, row 0 stands at 0 - 1
  // = -1.
  EXPECT_EQ(row(0)->targetY, -1);
}

TEST_F(EditorsMenu, LeftAndRightCycleTheModFoldersAndSetTheCurrentOne) {
  folder("Alpha");
  folder("Images");  // a reserved asset folder, whatever its case
  // A plain file in the mods folder must not be taken for a mod.
  rt::FileSystem::writeText("mods/notes.txt", "a file");
  openMenu();
  // The two entries are the one for no folder, at index 0, and Alpha. Images and notes.txt are
  // left out.
  EXPECT_EQ(menu->directories->length(), 2);
  press(SDLK_RIGHT);
  // The bar shows the name in capitals, while the current folder keeps its case, which matters
  // where file names are case-sensitive.
  EXPECT_EQ(bar(), rt::String("< LOADED MOD DIRECTORY: ALPHA >"));
  EXPECT_EQ(Mods::currentModDirectory, rt::String("Alpha"));
  // With two entries, right from index 1 wraps to 0, and left from 0 wraps back to 1.
  press(SDLK_RIGHT);
  EXPECT_EQ(bar(), rt::String("< NO MOD DIRECTORY LOADED >"));
  EXPECT_EQ(Mods::currentModDirectory, rt::String(""));
  press(SDLK_LEFT);
  EXPECT_EQ(Mods::currentModDirectory, rt::String("Alpha"));
}

TEST_F(EditorsMenu, StartsOnTheCurrentFolderAndDropsOneNoLongerListed) {
  folder("Alpha");
  folder("beta");
  Mods::currentModDirectory = "beta";
  openMenu();
  // Index 0 is no folder, 1 is Alpha and 2 is beta.
  EXPECT_EQ(menu->curDirectory, 2);
  EXPECT_EQ(bar(), rt::String("< LOADED MOD DIRECTORY: BETA >"));
  EXPECT_EQ(Mods::currentModDirectory, rt::String("beta"));
  menu = nullptr;
  Mods::currentModDirectory = "gone";
  openMenu();
  // A name that is not in the list falls back to index 0, and the static is cleared with it, so
  // later code does not go on using a folder that is gone.
  EXPECT_EQ(menu->curDirectory, 0);
  EXPECT_EQ(Mods::currentModDirectory, rt::String(""));
}

TEST_F(EditorsMenu, ConfirmingTheCharacterEditorOpensItOnBfReturningHereWithTheMusicSilent) {
  // Music has to be running beforehand, or a silent volume after the choice would prove nothing.
  vexel::VxG::sound->playMusic(rt::Value(backend::Paths::music("menuLoop")));
  openMenu();
  press(SDLK_DOWN);
  gametest::pressAccept();
  EXPECT_EQ(musicVolume(), 0);
  // The music is turned down to 0 but not stopped.
  EXPECT_TRUE(vexel::VxG::sound->music->get_playing());
  ASSERT_TRUE(arrivedAt<states::editors::CharacterEditorState>());
  auto editor = current<states::editors::CharacterEditorState>();
  EXPECT_EQ(editor->_char, rt::String("bf"));
  EXPECT_FALSE(editor->_goToPlayState);
}

TEST_F(EditorsMenu, EveryChoiceMakesItsEditor) {
  // The options are there as soon as the menu is constructed, so it need not be opened. The copied
  // reference keeps the list alive after the temporary menu is gone.
  const auto labels = rt::make<MasterEditorMenu>()->options;
  for (const rt::String& label : *labels) {
    const auto choice = MasterEditorMenu::editorFor(label);
    // The last branch takes whatever label the others did not match, so a newly added option would
    // be expected to make NoteSplashDebugState until it gets a branch here.
    const rt::String want = "states.editors." + rt::String(label == "Chart Editor"                ? "ChartingState"
                                                           : label == "Character Editor"          ? "CharacterEditorState"
                                                           : label == "Week Editor"               ? "WeekEditorState"
                                                           : label == "Menu Character Editor"     ? "MenuCharacterEditorState"
                                                           : label == "Dialogue Editor"           ? "DialogueEditorState"
                                                           : label == "Dialogue Portrait Editor" ? "DialogueCharacterEditorState"
                                                                                                  : "NoteSplashDebugState");
    ASSERT_TRUE(choice.state) << label.text();
    // The class name is taken from the object itself, so the check sees the concrete editor
    // whatever type the choice is declared to hold.
    EXPECT_EQ(rt::Type::getClassName(rt::Type::getClass(rt::Value(choice.state))), want);
  }
  // An unknown label gives an empty choice and not some default editor.
  EXPECT_FALSE(MasterEditorMenu::editorFor("Nothing").state);
}

TEST_F(EditorsMenu, BackReturnsToTheMainMenu) {
  openMenu();
  press(SDLK_ESCAPE);
  EXPECT_TRUE(arrivedAt<states::MainMenuState>());
}

}  // namespace
