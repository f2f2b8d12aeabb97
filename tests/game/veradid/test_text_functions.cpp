/*
 * Checks the text callbacks by running Lua snippets and then looking at the text objects they made
 * or changed. Scripts name a text by its tag, which is kept in the game's modchartTexts map; a
 * play state's own text field can be named as well. Making a text only registers it, adding it
 * puts it among the game's members, and removing it either keeps or destroys it. Tests compare
 * what the callbacks answer with the object's own state, and read debug lines newest first.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/support/CallbackSetTest.h"
#include "vexel/text/VxText.h"

using gametest::CallbackSetTest;
using vexel::text::VxText;
using vexel::text::VxTextBorderStyle;

namespace {

class TextFunctions : public CallbackSetTest {
 protected:
  // Reads the map directly instead of asking a callback, so that the object itself can be checked.
  rt::Ref<VxText> tagged(const char* tag) { return game->modchartTexts->get(tag); }
};

}  // namespace

TEST_F(TextFunctions, MadeTextsAreFixedHudLabelsUnderTheirDotFreeTag) {
  run("makeLuaText('hud.label', 'Hi', 0, 5, 6)");
  // The dot is dropped from the tag, so 'hud.label' is stored as "hudlabel".
  auto label = tagged("hudlabel");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text, "Hi");
  EXPECT_DOUBLE_EQ(label->x, 5);
  EXPECT_DOUBLE_EQ(label->y, 6);
  EXPECT_EQ(label->get_size(), 16);
  EXPECT_EQ(label->get_alignment(), "center");
  EXPECT_EQ(label->borderStyle, VxTextBorderStyle::OUTLINE);
  EXPECT_EQ(label->borderColor, static_cast<int32_t>(0xFF000000));
  EXPECT_DOUBLE_EQ(label->borderSize, 2);
  // The expected font name is taken from a second text given the same file, so the check does not
  // depend on how get_font words it.
  auto plain = rt::make<VxText>();
  plain->set_font("assets/fonts/osdmono.ttf");
  EXPECT_EQ(label->get_font(), plain->get_font());
  // A scroll factor of 0 together with the HUD camera keeps the label in place while the game
  // camera moves.
  EXPECT_DOUBLE_EQ(label->scrollFactor->x, 0);
  ASSERT_EQ(label->get_cameras()->length(), 1);
  EXPECT_EQ(label->get_cameras()->get(0), game->camHUD);
  EXPECT_EQ(game->members->indexOf(label), -1);  // shown only by addLuaText
  // The dotted tag names neither a script text nor a field.
  EXPECT_EQ(run("return setTextString('hud.label', 'x')"), rt::Value(false));
  EXPECT_EQ(run("return setTextString('hudlabel', 'Bye')"), rt::Value(true));
  EXPECT_EQ(run("return getTextString('hudlabel')"), rt::Value("Bye"));

  // A second text under the tag takes the first off the screen and destroys it.
  run("addLuaText('hudlabel') makeLuaText('hudlabel', 'again')");
  EXPECT_EQ(game->members->indexOf(label), -1);
  // The test's own reference keeps the destroyed object's memory alive, which is why its exists
  // flag can still be read.
  EXPECT_FALSE(label->exists);
  EXPECT_EQ(tagged("hudlabel")->text, "again");
}

TEST_F(TextFunctions, ModFontsComeFirst) {
  // The file's presence under mods/fonts is what selects this path; its content is no font. A name
  // that is not there gets the assets path instead.
  writeFile("mods/fonts/plain.ttf", "not read here");
  run("makeLuaText('t', '') setTextFont('t', 'plain.ttf')");
  EXPECT_EQ(run("return getTextFont('t')"), rt::Value("mods/fonts/plain.ttf"));
  run("setTextFont('t', 'none.ttf')");
  EXPECT_EQ(run("return getTextFont('t')"), rt::Value("assets/fonts/none.ttf"));
}

TEST_F(TextFunctions, BordersColoursAndAlignment) {
  run("makeLuaText('t', 'x', 100)");
  auto t = tagged("t");
  EXPECT_EQ(run("return setTextBorder('t', 3, '0x80FF0000', 'SHADOW')"), rt::Value(true));
  EXPECT_EQ(t->borderStyle, VxTextBorderStyle::SHADOW);
  EXPECT_DOUBLE_EQ(t->borderSize, 3);
  // The alpha given, 0x80, is replaced by full alpha while the red is kept.
  EXPECT_EQ(t->borderColor, static_cast<int32_t>(0xFFFF0000));
  // No size: no border, the size kept, the colour still taken.
  run("setTextBorder('t', 0, '0xFF0000FF')");
  EXPECT_EQ(t->borderStyle, VxTextBorderStyle::NONE);
  EXPECT_DOUBLE_EQ(t->borderSize, 3);
  EXPECT_EQ(t->borderColor, static_cast<int32_t>(0xFF0000FF));
  run("setTextBorder('t', 1, 'black')");  // the style defaults to an outline
  EXPECT_EQ(t->borderStyle, VxTextBorderStyle::OUTLINE);

  struct Colour { const char* given; uint32_t rgb; };
  // Black is set before each case, so a colour cannot be left over from the case before. Text that
  // is no colour gives white, names ignore case and outer spaces, and tabs and line breaks inside
  // are dropped: 'F\tF\n00\r00' is read as FF0000. The mask below leaves alpha out, so 0x80112233
  // compares as 112233.
  for (const Colour& c : {Colour{"'no colour at all'", 0xFFFFFF}, Colour{"'00FF00'", 0x00FF00}, Colour{"' Blue '", 0x0000FF},
                          Colour{"'F\\tF\\n00\\r00'", 0xFF0000}, Colour{"'0x80\\t112233'", 0x112233}}) {
    run("setTextColor('t', 'black') setTextColor('t', " + std::string(c.given) + ")");
    EXPECT_EQ(t->color & 0xFFFFFF, c.rgb) << c.given;
  }

  struct Case { const char* given; const char* aligned; };
  // The alignment is set to center first, so that nil and an unknown word are seen to move it to
  // left and not just to leave it alone.
  for (const Case& c : {Case{"' Right '", "right"}, Case{"'CENTER'", "center"}, Case{"nil", "left"},
                        Case{"'justify'", "left"}}) {
    run("setTextAlignment('t', 'center') setTextAlignment('t', " + std::string(c.given) + ")");
    EXPECT_EQ(t->get_alignment(), c.aligned) << c.given;
  }

  run("setTextSize('t', 30) setTextWidth('t', 250) setTextItalic('t', true) setTextAutoSize('t', false)"
      " setTextHeight('t', 40)");
  EXPECT_EQ(run("return getTextSize('t')"), rt::Value(30));
  EXPECT_EQ(run("return getTextWidth('t')"), rt::Value(250));
  EXPECT_DOUBLE_EQ(t->get_fieldHeight(), 40);
  EXPECT_TRUE(t->get_italic());
  EXPECT_FALSE(t->get_autoSize());
}

TEST_F(TextFunctions, MissingTextsAnswerTheirFailureValueAndReportInDebugMode) {
  EXPECT_EQ(run("return getTextSize('none')"), rt::Value(-1));
  EXPECT_EQ(run("return getTextWidth('none')"), rt::Value(0));
  EXPECT_EQ(run("return getTextString('none') == nil and getTextFont('none') == nil"), rt::Value(true));
  // The failed calls above left no line, because reports are written only once debug mode is on.
  EXPECT_TRUE(debugLines().empty());
  debugMode();
  EXPECT_EQ(run("return setTextColor('none', 'red')"), rt::Value(false));
  EXPECT_EQ(debugLines().front(), "setTextColor: Object none doesn't exist!");
  // The play state's own texts are reached by their field name.
  game->scoreTxt = rt::make<VxText>();
  EXPECT_EQ(run("return setTextString('scoreTxt', 'Score: 0')"), rt::Value(true));
  EXPECT_EQ(game->scoreTxt->text, "Score: 0");
  // A play-state field that is no text counts as missing.
  EXPECT_EQ(run("return setTextSize('camHUD', 3)"), rt::Value(false));
  // So does, for its text, a text whose text is null.
  run("makeLuaText('blank', '')");
  tagged("blank")->text = nullptr;
  EXPECT_EQ(run("return getTextString('blank') == nil"), rt::Value(true));
  // 'blank' is in the map, but its null text gets the same answer and the same report as a missing
  // object.
  EXPECT_EQ(debugLines().front(), "getTextString: Object blank doesn't exist!");
}

TEST_F(TextFunctions, RemovingCanKeepTheTextForLater) {
  run("makeLuaText('t', 'x') addLuaText('t') addLuaText('t')");
  auto t = tagged("t");
  const int32_t members = game->members->length();
  EXPECT_GE(game->members->indexOf(t), 0);
  run("removeLuaText('t', false)");
  // The text was added twice above, yet one removal leaves no trace of it: the second add did not
  // enter it again.
  EXPECT_EQ(game->members->indexOf(t), -1);
  EXPECT_EQ(game->members->length(), members - 1);  // spliced out
  EXPECT_TRUE(t->exists);
  // Removing with false kept the tag as well as the object, so the same text can be shown again.
  // Without the argument the object is destroyed and its tag forgotten, and a later add does
  // nothing.
  run("addLuaText('t')");
  EXPECT_GE(game->members->indexOf(t), 0);
  run("removeLuaText('t')");
  EXPECT_FALSE(t->exists);
  EXPECT_FALSE(game->modchartTexts->exists("t"));
  run("addLuaText('t') removeLuaText('none')");
  EXPECT_EQ(game->members->indexOf(t), -1);
}
