/*
 * Writes credits files into mod folders, opens the credits state on them and checks the rows, the
 * selection and the links. Each line of a file becomes a row of fields split at "::", and from it
 * come a text, an icon for a person, and the description, background colour and link shown while
 * it is selected. A row with a single field is a heading, which the selection passes over. The
 * files and the mods list are written before openCredits, since the rows are built on opening.
 * Links go to a recording opener, so the tests start no browser.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/support/MenuSounds.h"
#include "game/support/ModsMenuTest.h"
#include "platform/gale/System.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/objects/Alphabet.h"
#include "source/states/CreditsState.h"
#include "source/states/MainMenuState.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using states::CreditsState;

namespace {

class CreditsTest : public gametest::ModsMenuTest {
 protected:
  rt::Ref<CreditsState> credits;
  // The links the state asked to open, in order; an ignored link leaves no entry.
  std::vector<std::string> opened;

  void SetUp() override {
    ModsMenuTest::SetUp();
    // The opener captures this fixture, so TearDown has to take it out again before the fixture is
    // gone. It returns true, as if the link had been opened.
    gale::System::setOpenerForTesting([this](const rt::String& url) {
      opened.push_back(url.text());
      return true;
    });
  }
  void TearDown() override {
    credits = nullptr;
    gale::System::setOpenerForTesting(nullptr);
    ModsMenuTest::TearDown();
  }
  // A mod, enabled, with its credits file.
  static void writeCredits(const std::string& folder, const std::string& text) {
    // The text is written as it is: "\\n" in a test's string is a backslash and an n in the file,
    // which the state turns into a line break inside a description, while "\n" ends a row.
    writeMod(folder);
    rt::FileSystem::createDirectory("mods/" + folder + "/data");
    rt::FileSystem::writeText("mods/" + folder + "/data/credits.txt", text);
  }
  void openCredits() {
    open(rt::make<CreditsState>());
    credits = current<CreditsState>();
    ASSERT_TRUE(credits);
  }
  std::vector<std::string> row(int i) const {
    std::vector<std::string> out;
    for (const rt::String& f : *credits->creditsStuff->get(i)) out.push_back(f.text());
    return out;
  }
  // There is one text for each row, headings included, so this index is the one creditsStuff uses.
  // The icons are counted without the headings.
  rt::Ref<objects::Alphabet> text(int i) const {
    return rt::dynamicCast<objects::Alphabet>(credits->grpOptions->members->get(i));
  }
  int rows() const { return credits->creditsStuff->length(); }
};

using Fields = std::vector<std::string>;

TEST_F(CreditsTest, WithoutModCreditsOnlyTheGamesOwnRowsShow) {
  // A mod without a credits file adds no row, not even a separator.
  writeMod("silent");
  openCredits();
  ASSERT_EQ(rows(), 2);
  EXPECT_EQ(row(0), Fields{" "});
  // The fields of a person are name, icon, description, link and colour.
  EXPECT_EQ(row(1), (Fields{" ", " ", " ", CreditsState::kOwnLink, "FFFFFF"}));
  EXPECT_EQ(credits->curSelected, 1);
  EXPECT_EQ(static_cast<uint32_t>(credits->bg->color) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(credits->iconArray->length(), 1);
  EXPECT_EQ(credits->iconArray->get(0)->graphic, backend::Paths::image("credits/missing_icon"));
  // With one person in the list, a move in either direction comes back to the same row.
  press(SDLK_DOWN);
  press(SDLK_UP);
  EXPECT_EQ(credits->curSelected, 1);
  press(SDLK_RETURN);
  EXPECT_EQ(opened, std::vector<std::string>{CreditsState::kOwnLink});
}

TEST_F(CreditsTest, EachEnabledModsFileGivesItsRowsTheFolderAndASeparator) {
  // The file is split at "\n" alone, so the "\r" stays at the end of the last field.
  writeCredits("a", "Team A\nAda::ada::Made it\\nwork::ada.example::FF0000\nSix::six::d::l::00FF00::own\r\n");
  writeCredits("b", "Bo::::Tester");
  writeCredits("off", "Hidden::x::y::z::000000");
  writeList("a|1\noff|0\nb|1");
  openCredits();
  // Mod "a" gives three rows, an empty one after its last line break and a separator; "b" gives
  // one and a separator; the game adds two of its own. The disabled mod gives none.
  ASSERT_EQ(rows(), 9);
  EXPECT_EQ(row(0), Fields{"Team A"});
  EXPECT_EQ(row(1), (Fields{"Ada", "ada", "Made it\nwork", "ada.example", "FF0000", "a"}));
  EXPECT_EQ(row(2), (Fields{"Six", "six", "d", "l", "00FF00", "own\r", "a"})) << "a sixth field stays";
  EXPECT_EQ(row(3), Fields{""}) << "the file's last line break";
  EXPECT_EQ(row(4), Fields{""}) << "the separator";
  // A row of three fields gets no folder at its end, unlike the rows of five and six above.
  EXPECT_EQ(row(5), (Fields{"Bo", "", "Tester"}));
  EXPECT_EQ(row(6), Fields{""});
  EXPECT_EQ(row(7), Fields{" "});
  EXPECT_EQ(credits->curSelected, 1);
  EXPECT_TRUE(text(0)->bold);
  EXPECT_EQ(text(0)->alignment, objects::Alignment::CENTERED);
  EXPECT_FALSE(text(1)->bold);
  EXPECT_TRUE(credits->members->indexOf(credits->grpOptions) >= 0) << "the row texts are shown";
  // Reading the mods' files must not leave one of them set as the current mod.
  EXPECT_EQ(backend::Mods::currentModDirectory, rt::String(""));
  EXPECT_EQ(credits->descText->text, rt::String("Made it\nwork"));

  press(SDLK_DOWN);
  EXPECT_EQ(credits->curSelected, 2);
  press(SDLK_DOWN);
  EXPECT_EQ(credits->curSelected, 5) << "headings are passed over";
  EXPECT_EQ(credits->descText->text, rt::String("Tester"));
  press(SDLK_RETURN);
  EXPECT_TRUE(opened.empty()) << "no link";
  press(SDLK_DOWN);
  press(SDLK_DOWN);
  EXPECT_EQ(credits->curSelected, 1) << "past the last row round to the first person";
}

// A move scrolls silently, lights the selected person and slides its description up
// from 135 to 60 pixels above the bottom in a quarter second.
TEST_F(CreditsTest, TheSelectedRowIsLitAndItsDescriptionSlidesUp) {
  writeCredits("a", "Head\nAl::::One line::::FF0000\nBo::::Two\\nlines::::FF0000");
  writeList("a|1");
  openCredits();
  // The slide begun on opening ends first, and the sounds are cleared after it, so the one counted
  // below comes from the key press.
  frames(20);
  vexel::VxG::sound->destroy(true);
  press(SDLK_DOWN);
  EXPECT_EQ(credits->curSelected, 2);
  EXPECT_EQ(gametest::soundsPlaying("scrollMenu"), 1);
  EXPECT_EQ(gametest::soundsPlaying("scrollMenu", 0), 1) << "at volume 0";
  EXPECT_DOUBLE_EQ(text(0)->alpha, 1) << "a heading keeps its alpha";
  EXPECT_DOUBLE_EQ(text(1)->alpha, 0.6);
  EXPECT_DOUBLE_EQ(text(2)->alpha, 1);
  // The place is measured at the text's bottom edge, because a description of two lines is taller
  // and its y alone would not tell.
  const double height = credits->descText->get_height();
  const double bottom = vexel::VxG::height;
  EXPECT_GT(credits->descText->y + height, bottom - 135) << "on its way";
  EXPECT_LT(credits->descText->y + height, bottom - 60);
  // Fifteen frames of 1/60 s make the quarter second of the slide.
  frames(15);
  EXPECT_DOUBLE_EQ(credits->descText->y + height, bottom - 60);
  EXPECT_DOUBLE_EQ(credits->descText->x, 50);
  EXPECT_DOUBLE_EQ(credits->descText->get_fieldWidth(), 1180);
  // The selected person glides to 70 left of centre, the others to 200 less 40 a row away.
  frames(120);
  EXPECT_NEAR(text(2)->x, (vexel::VxG::width - text(2)->get_width()) / 2 - 70, 0.01);
  // This row is one away from the selected one: 200 - 40 * 1 = 160.
  EXPECT_NEAR(text(1)->x, 160, 0.01);
  EXPECT_DOUBLE_EQ(text(0)->x, vexel::VxG::width * 0.5) << "headings stay";
}

TEST_F(CreditsTest, BackStopsTheColourFadeWithTheCancelSound) {
  writeCredits("a", "Al::::::::FF0000\nBo::::::::0000FF");
  writeList("a|1");
  openCredits();
  press(SDLK_DOWN);
  frames(10);
  press(SDLK_ESCAPE);
  EXPECT_EQ(gametest::soundsPlaying("cancelMenu", 1), 1);
  const int32_t stopped = credits->bg->color;
  // The fade runs from red to blue, so a colour other than full blue shows that it was cut short;
  // the check after 60 more frames shows that it does not go on.
  EXPECT_NE(static_cast<uint32_t>(stopped), 0xFF0000FFu) << "stopped half way";
  frames(60);
  EXPECT_EQ(credits->bg->color, stopped);
}

TEST_F(CreditsTest, IconsComeFromTheRowsModAndFallBackToTheMissingIcon) {
  backend::ClientPrefs::data->antialiasing = true;
  // "S" has one field and is a heading without an icon, so the four icons are those of P, Q and R
  // and the game's own.
  writeCredits("a", "P::pal::x::::FFFFFF\nQ::grid::x::::FFFFFF\nR::none::x::::FFFFFF\nS");
  writeSolidPng("mods/a/images/credits/pal.png", 20, 20, 0xFF00FF00);
  writeSolidPng("mods/a/images/credits/grid-pixel.png", 20, 20, 0xFF0000FF);
  writeList("a|1");
  openCredits();
  ASSERT_EQ(credits->iconArray->length(), 4);
  const auto& icons = *credits->iconArray;
  EXPECT_EQ(icons.get(0)->graphic->bitmap->getPixel32(2, 2), static_cast<int32_t>(0xFF00FF00));
  EXPECT_TRUE(icons.get(0)->antialiasing);
  // The row names "grid", but only "grid-pixel.png" exists: it is found under the plain name and
  // drawn without smoothing although the preference is on.
  EXPECT_EQ(icons.get(1)->graphic->bitmap->getPixel32(2, 2), static_cast<int32_t>(0xFF0000FF));
  EXPECT_FALSE(icons.get(1)->antialiasing);
  EXPECT_EQ(icons.get(2)->graphic, backend::Paths::image("credits/missing_icon"));
  // The icon follows its row's text, 10 pixels past the text's width. Index 2 fits both lists here
  // because no heading comes before this row.
  EXPECT_EQ(icons.get(2)->sprTracker, rt::Ref<vexel::VxSprite>(text(2)));
  EXPECT_DOUBLE_EQ(icons.get(2)->xAdd, text(2)->get_width() + 10);
}

TEST_F(CreditsTest, IconNamesAndModFieldsThatClimbOutOfTheGameFolderFindNothing) {
  // A picture just outside the working folder, which a joined name could reach.
  const std::string outside = (folder.path().parent_path() / (folder.path().filename().string() + "-out.png")).string();
  writeSolidPng(outside, 20, 20, 0xFF00FF00);
  // From mods/a/images/credits, four steps up reach the working folder and the fifth its parent,
  // where the picture was just written. The second row tries the same climb through its sixth
  // field, the place of a mod's folder.
  const std::string climb = "../../../../../" + folder.path().filename().string() + "-out";
  writeCredits("a", "P::" + climb + "::x::::FFFFFF\nQ::pic::x::::FFFFFF::../../../..");
  writeList("a|1");
  openCredits();
  // Removed before the checks, so a failed one does not leave the picture behind.
  std::filesystem::remove(outside);
  ASSERT_EQ(credits->iconArray->length(), 3) << "the two rows and the game's own";
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(credits->iconArray->get(i)->graphic, backend::Paths::image("credits/missing_icon")) << i;
}

TEST_F(CreditsTest, ColoursLinksAndTheirSafeForms) {
  writeCredits("c",
               "Hex::::::http://a.example::0xFF0000\nHash::::::site.example/page::#FF0000\n"
               "Bare::::::ftp://files.example::ff0000\nNamed::::::abc::red\nBad::::::https://b.example::zzz");
  writeList("c|1");
  openCredits();
  std::vector<uint32_t> colours;
  // The row is set directly and refreshed without a step, so each one is visited in order.
  for (int i = 0; i < 5; ++i) {
    credits->curSelected = i;
    credits->changeSelection();
    colours.push_back(static_cast<uint32_t>(credits->intendedColor));
    press(SDLK_RETURN);
  }
  // "0x", "#", bare digits and a colour name all give opaque red; a text that is no colour gives
  // white, and that row's link still opens.
  EXPECT_EQ(colours, (std::vector<uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFFFFFF}));
  // A link without a scheme gets https; only http and https are opened; four letters or
  // fewer are none.
  EXPECT_EQ(opened, (std::vector<std::string>{"http://a.example", "https://site.example/page", "https://b.example"}));

  // The loop ended on white, so going to red starts a fade. Row 1 is red as well, so the tween
  // already running must stay the same object.
  credits->curSelected = 0;
  credits->changeSelection();
  ASSERT_TRUE(credits->colorTween);
  const auto fade = credits->colorTween;
  credits->curSelected = 1;
  credits->changeSelection();
  EXPECT_EQ(credits->colorTween, fade) << "the same colour starts no fade";
}

TEST_F(CreditsTest, HeldAndShiftedStepsAndAShortListOfHeadingsEndOnAPerson) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "P" + std::to_string(i) + "::x\n";
  // The last line break is cut off, since it would add an empty row.
  writeCredits("many", text.substr(0, text.size() - 1));
  writeList("many|1");
  openCredits();
  EXPECT_EQ(credits->curSelected, 0);
  // With Shift held a step covers three rows, from 0 to 3.
  pressWith(SDLK_LSHIFT, SDLK_DOWN);
  EXPECT_EQ(credits->curSelected, 3);
  // The key goes down without a release. The first frame moves at once, and the repeats start only
  // when the key has been held for more than half a second.
  gametest::keyEvent(SDL_KEYDOWN, SDLK_DOWN);
  frame();
  EXPECT_EQ(credits->curSelected, 4);
  frames(29);  // held half a second, in steps of 1/60 s
  EXPECT_EQ(credits->curSelected, 4);
  frames(1);  // past it
  EXPECT_EQ(credits->curSelected, 5);
  frames(5);  // a tenth more
  EXPECT_EQ(credits->curSelected, 6);
  gametest::keyEvent(SDL_KEYUP, SDLK_DOWN);
  frame();

  // Steps of three over rows where they keep meeting the same headings.
  credits->creditsStuff = rt::make<rt::Array<rt::Ref<CreditsState::Row>>>();
  for (const char* fields : {"T", "P::x", "T", "T", "T", "T"}) {
    auto r = rt::make<CreditsState::Row>();
    for (const auto& f : rt::String(fields).split("::")) r->push(f);
    credits->creditsStuff->push(r);
  }
  credits->curSelected = 1;
  credits->changeSelection(3);
  EXPECT_EQ(credits->curSelected, 1);
  credits->changeSelection(-3);
  EXPECT_EQ(credits->curSelected, 1);
}

TEST_F(CreditsTest, BackLeavesOnceAndTheMusicIsRaisedWhenThereIsAny) {
  openCredits();
  frames(3);  // no music: nothing to raise
  vexel::VxG::sound->playMusic(rt::Value(backend::Paths::music("menuLoop")), 0.2);
  frames(30);
  // The volume rises by 0.5 a second: after 30 frames it is 0.2 + 0.25 = 0.45.
  EXPECT_NEAR(vexel::VxG::sound->music->get_volume(), 0.2 + 0.5 * 30 / 60.0, 0.02);
  credits->curSelected = 0;
  writeCredits("late", "");
  press(SDLK_ESCAPE);
  // The flag is set by the key press itself, while the state is still running, so the keys pressed
  // during the way out must be ignored.
  EXPECT_TRUE(credits->quitting);
  press(SDLK_DOWN);
  press(SDLK_RETURN);
  EXPECT_TRUE(opened.empty()) << "no input once leaving";
  ASSERT_TRUE(framesUntil([] { return current<states::MainMenuState>() != nullptr; }, 120));
}

}  // namespace
