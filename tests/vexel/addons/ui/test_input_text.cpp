/*
 * Drives an editable text field through simulated clicks, keys, input-method text and the
 * clipboard, then checks its text, caret and the changes it reports. Keys act only on a focused
 * field, so most tests focus one first. Typing and pasting pass through the filter, forced case
 * and length limit, whereas text set from code goes in as given. Each edit reports its kind, and
 * takeChanges hands over the reports gathered so far and empties the list, so its calls divide a
 * test into steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prism/Error.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/addons/ui/InputTextFixture.h"

using namespace vexel;
using Strings = std::vector<std::string>;

namespace {

class InputText : public vxtest::InputTextTest {};

TEST_F(InputText, AClickGivesFocusWithTheCaretAtTheEndAndAPressElsewhereTakesItAway) {
  int gained = 0, lost = 0;
  auto f = field("hello");
  f->focusGained = counter(gained);
  f->focusLost = counter(lost);
  EXPECT_FALSE(gale::TextInput::active());
  // The click that gives focus puts the caret after the last character, here 5 for "hello",
  // wherever it lands. The same click on the focused field below moves it to 0.
  focus(f);
  EXPECT_TRUE(f->hasFocus);
  EXPECT_EQ(f->caretIndex, 5);
  EXPECT_TRUE(f->caret->visible);
  EXPECT_TRUE(gale::TextInput::active());
  ASSERT_TRUE(gale::TextInput::rect());
  EXPECT_NEAR(gale::TextInput::rect()->x, f->caret->x, 1);
  // A click inside a focused field puts the caret at the character under the pointer.
  focus(f);
  EXPECT_EQ(f->caretIndex, 0);
  EXPECT_EQ(gained, 1);
  click(600, 600);
  EXPECT_FALSE(f->hasFocus);
  EXPECT_FALSE(f->caret->visible);
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(gale::TextInput::active());
  // Set from code, focus calls neither function.
  f->set_hasFocus(true);
  f->set_hasFocus(false);
  EXPECT_EQ(gained, 1);
  EXPECT_EQ(lost, 1);
  EXPECT_TRUE(state->heard.empty());
}

TEST_F(InputText, KeysTypeWhatTheLayoutAndTheInputMethodGiveOncePerKey) {
  auto f = field();
  key(SDLK_a, KMOD_NONE, "a");  // no focus: nothing
  EXPECT_EQ(f->text.text(), "");
  focus(f);
  type("ab");
  // The typed character comes from the text sent with the key, not from the key code: the 1 key
  // with Shift gives "!".
  key(SDLK_1, KMOD_LSHIFT, "!");
  key(SDLK_c, KMOD_NONE, "c");  // C, V and X without Ctrl type themselves
  key(SDLK_a, KMOD_LCTRL, "a");  // a Ctrl shortcut types nothing
  // Backslash adds nothing, although text arrives with it.
  key(SDLK_BACKSLASH, KMOD_NONE, "\\");
  key(SDLK_ESCAPE);
  commit("\xE6\x97\xA5\xE6\x9C\xAC");  // an input method's commit, without a key
  EXPECT_EQ(f->text.text(), "ab!c\xE6\x97\xA5\xE6\x9C\xAC");
  // The caret counts characters, not bytes: four typed and two committed make 6, while the UTF-8
  // text is 10 bytes long.
  EXPECT_EQ(f->caretIndex, 6);
  EXPECT_EQ(takeChanges(), Strings(6, "input"));
  EXPECT_EQ(texts.back(), f->text.text());
  // What is being composed is not typed.
  SDL_Event editing{};
  // Composition text reaches the application as its own kind of SDL event, so one is queued by
  // hand. Nothing sees it until the poll below empties the queue.
  editing.type = SDL_TEXTEDITING;
  SDL_strlcpy(editing.edit.text, "ka", sizeof editing.edit.text);
  SDL_PushEvent(&editing);
  vxtest::app().poll();
  EXPECT_EQ(f->text.text(), "ab!c\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_TRUE(takeChanges().empty());
}

TEST_F(InputText, TheCaretKeysMoveWithoutReportsAndTheEditKeysReportTheirKind) {
  auto f = field("abc");
  focus(f);
  struct Case { SDL_Keycode key; int32_t caret; const char* text; const char* change; };
  // The steps share one field, so each starts where the last one ended and their order matters.
  // From caret 3 in "abc", Left gives 2 and Home 0; Delete then takes the "a", and Backspace from
  // 1 takes the "b". A null change means that no report may come: a key with nothing to remove
  // stays silent.
  const Case cases[] = {{SDLK_LEFT, 2, "abc", nullptr},      {SDLK_HOME, 0, "abc", nullptr},
                        {SDLK_LEFT, 0, "abc", nullptr},      {SDLK_BACKSPACE, 0, "abc", nullptr},
                        {SDLK_DELETE, 0, "bc", "delete"},    {SDLK_RIGHT, 1, "bc", nullptr},
                        {SDLK_BACKSPACE, 0, "c", "backspace"}, {SDLK_END, 1, "c", nullptr},
                        {SDLK_DELETE, 1, "c", nullptr},      {SDLK_RIGHT, 1, "c", nullptr},
                        {SDLK_RETURN, 1, "c", "enter"},      {SDLK_LSHIFT, 1, "c", nullptr}};
  for (const Case& c : cases) {
    key(c.key);
    EXPECT_EQ(f->caretIndex, c.caret) << SDL_GetKeyName(c.key);
    EXPECT_EQ(f->text.text(), c.text) << SDL_GetKeyName(c.key);
    EXPECT_EQ(takeChanges(), c.change ? Strings{c.change} : Strings{}) << SDL_GetKeyName(c.key);
  }
  EXPECT_TRUE(f->hasFocus);  // Enter keeps it
}

TEST_F(InputText, OddCaretIndicesNeverReachPastTheText) {
  auto f = field("abc");
  focus(f);
  struct Case { int32_t caret; SDL_Keycode key; const char* typed; const char* text; };
  // The text has length 3, so valid carets run from 0 to 3. Below that range typing goes in at the
  // front, above it at the end, and neither Backspace nor Delete removes anything.
  const Case cases[] = {{-1, SDLK_BACKSPACE, nullptr, "abc"}, {-1, SDLK_DELETE, nullptr, "abc"},
                        {-5, SDLK_DELETE, nullptr, "abc"},    {-1, SDLK_x, "x", "xabc"},
                        {4, SDLK_BACKSPACE, nullptr, "abc"},  {4, SDLK_DELETE, nullptr, "abc"},
                        {4, SDLK_y, "y", "abcy"},             {9, SDLK_z, "z", "abcz"}};
  for (const Case& c : cases) {
    f->set_text("abc");
    // Written straight to the field, because set_caretIndex would turn 9 into -1 and the key
    // handling would never meet the value.
    f->caretIndex = c.caret;
    key(c.key, KMOD_NONE, c.typed);
    EXPECT_EQ(f->text.text(), c.text) << c.caret << " " << SDL_GetKeyName(c.key);
  }
}

TEST_F(InputText, TypingAndPastingStopOneShortOfTheLengthLimit) {
  auto f = field();
  f->set_maxLength(5);
  focus(f);
  // With a limit of 5, typing is accepted only while the result stays under 5, so the "e" and "f"
  // are lost.
  type("abcdef");
  EXPECT_EQ(f->text.text(), "abcd");
  ASSERT_TRUE(gale::Clipboard::setText("z"));
  ctrl('v');
  EXPECT_EQ(f->text.text(), "abcd");  // would reach the limit: refused whole
  f->set_text("ab");
  // Two characters plus three make 5, which is the limit, so the paste is refused instead of being
  // cut to fit.
  ASSERT_TRUE(gale::Clipboard::setText("xyz"));
  ctrl('v');
  EXPECT_EQ(f->text.text(), "ab");
  f->set_text("abcdefgh");  // code sets what it likes
  EXPECT_EQ(f->text.text(), "abcdefgh");
  // Setting a limit trims the present text to exactly that length, one more than typing would
  // allow. A limit of 0 means none and trims nothing.
  f->set_maxLength(3);
  EXPECT_EQ(f->text.text(), "abc");
  f->set_maxLength(0);
  EXPECT_EQ(f->text.text(), "abc");
}

TEST_F(InputText, FiltersAndForcedCaseApplyAtOnceAndToWhatIsTyped) {
  auto f = field("a1b2");
  f->set_filterMode(Field::ONLY_NUMERIC);
  EXPECT_EQ(f->text.text(), "12");
  focus(f);
  takeChanges();
  type("x");
  EXPECT_EQ(f->text.text(), "12");
  EXPECT_TRUE(takeChanges().empty());
  f->set_text("");
  f->set_filterMode(Field::ONLY_ALPHA);
  f->set_forceCase(Field::UPPER_CASE);
  f->set_caretIndex(0);
  // The "1" is filtered out and the "a" raised to upper case, leaving "AB".
  type("a1B");
  EXPECT_EQ(f->text.text(), "AB");
  f->set_forceCase(Field::LOWER_CASE);
  EXPECT_EQ(f->text.text(), "ab");
  // The custom pattern names what to remove, not what to keep, so "banana" loses its vowels.
  // Setting the pattern also switches the mode to the custom filter.
  f->set_customFilterPattern(rt::make<rt::Regex>("[aeiou]", "g"));
  EXPECT_EQ(f->filterMode, Field::CUSTOM_FILTER);
  f->set_text("banana");
  // set_text does not filter, so the mode is set again, to the same value, to run the filter over
  // the new text.
  f->set_filterMode(Field::CUSTOM_FILTER);
  EXPECT_EQ(f->text.text(), "bnn");
  f->set_filterMode(Field::ONLY_ALPHANUMERIC);
  f->set_forceCase(Field::ALL_CASES);
  f->set_text("a-b_9");
  f->set_filterMode(Field::ONLY_ALPHANUMERIC);
  EXPECT_EQ(f->text.text(), "ab9");

  // An unknown mode is stored, then fails wherever the filter runs; the text stays.
  auto thrown = vxtest::thrownValue([&] { f->set_filterMode(7); });
  ASSERT_TRUE(thrown && thrown->is<prism::Error>());
  EXPECT_EQ(thrown->as<prism::Error>()->message().text(), "VxInputText: Unknown filterMode (7)");
  EXPECT_EQ(f->filterMode, 7);
  EXPECT_EQ(f->text.text(), "ab9");
}

TEST_F(InputText, ThePasteGoesInAtTheCaretAndReportsInputThenPaste) {
  auto f = field("ab");
  focus(f);
  // With the caret at 1 the paste lands between "a" and "b", and the caret moves past it: 1 + 2 =
  // 3.
  f->set_caretIndex(1);
  ASSERT_TRUE(gale::Clipboard::setText("xy"));
  ctrl('v');
  EXPECT_EQ(f->text.text(), "axyb");
  EXPECT_EQ(f->caretIndex, 3);
  EXPECT_EQ(takeChanges(), (Strings{"input", "paste"}));
  // Nothing on the clipboard, or nothing left after the filter: nothing happens.
  ASSERT_TRUE(gale::Clipboard::setText(""));
  ctrl('v');
  f->set_filterMode(Field::ONLY_NUMERIC);
  // Text from code keeps its letters under the numeric filter. Only the pasted "q" is filtered,
  // which leaves nothing to insert.
  f->set_text("axyb");
  ASSERT_TRUE(gale::Clipboard::setText("q"));
  ctrl('v');
  EXPECT_EQ(f->text.text(), "axyb");
  EXPECT_TRUE(takeChanges().empty());
}

TEST_F(InputText, CopyAndCutTakeTheWholeTextUnlessTheClipboardRefusesIt) {
  auto f = field("secret");
  focus(f);
  ctrl('c');
  EXPECT_EQ(gale::Clipboard::text()->text(), "secret");
  EXPECT_EQ(takeChanges(), Strings{"copy"});
  ctrl('x');
  EXPECT_EQ(f->text.text(), "");
  EXPECT_EQ(f->caretIndex, 0);
  EXPECT_EQ(gale::Clipboard::text()->text(), "secret");
  // A cut reports twice, first the change of text and then its cause, in the same order as a
  // paste.
  EXPECT_EQ(takeChanges(), (Strings{"input", "cut"}));
  ctrl('c');  // an empty text is copied too
  // After an empty text is copied the clipboard holds no text at all, so the earlier "secret" is
  // gone.
  EXPECT_FALSE(gale::Clipboard::text());
  ctrl('x');
  EXPECT_EQ(takeChanges(), (Strings{"copy", "input", "cut"}));

  // A clipboard that refuses: the text stays and nothing is reported.
  f->set_text("kept");
  gale::Clipboard::setRefusingForTesting(true);
  // A cut may clear the field only once the clipboard has taken the text; otherwise the text would
  // be lost from both.
  ctrl('x');
  ctrl('c');
  EXPECT_EQ(f->text.text(), "kept");
  EXPECT_TRUE(takeChanges().empty());
}

TEST_F(InputText, APasswordIsNeverCopiedOrCut) {
  auto f = field("hunter2");
  f->set_passwordMode(true);
  EXPECT_TRUE(f->get_passwordMode());
  EXPECT_TRUE(f->textField->displayAsPassword);
  focus(f);
  // Known text on the clipboard shows that neither shortcut wrote to it, not even an empty text.
  ASSERT_TRUE(gale::Clipboard::setText("before"));
  ctrl('c');
  ctrl('x');
  EXPECT_EQ(gale::Clipboard::text()->text(), "before");
  EXPECT_EQ(f->text.text(), "hunter2");
  ctrl('v');  // pasting into it is fine
  EXPECT_EQ(f->text.text(), "hunter2before");
  EXPECT_EQ(takeChanges(), (Strings{"input", "paste"}));
}

TEST_F(InputText, SettersOfLinesParamsAndTheBackground) {
  auto f = field("t");
  // The setter returns its argument, 0, but the field stores at least 1. A single line does not
  // wrap; more than one turns on both wrapping and multiline.
  EXPECT_EQ(f->set_lines(0), 0);
  EXPECT_EQ(f->lines, 1);
  EXPECT_FALSE(f->textField->wordWrap);
  f->set_lines(3);
  EXPECT_TRUE(f->textField->wordWrap);
  EXPECT_TRUE(f->textField->multiline);
  // The setter returns the null it was given, yet the field's params become a list with one record
  // that holds its current text under "value".
  EXPECT_FALSE(f->set_params(nullptr));
  ASSERT_EQ(f->params->length(), 1);
  auto record = f->params->get(0).as<rt::Record>();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->get("name").toText().text(), "value");
  EXPECT_EQ(record->get("value").toText().text(), "t");
  EXPECT_TRUE(f->backgroundSprite);
  auto bare = field("b", 8, static_cast<int32_t>(0xFF000000u), 0);
  EXPECT_FALSE(bare->background);
  EXPECT_FALSE(bare->backgroundSprite);
  EXPECT_FALSE(bare->fieldBorderSprite);
  // Giving a colour later does not create the sprite that the field was built without.
  bare->set_backgroundColor(static_cast<int32_t>(0xFFFFFFFFu));
  EXPECT_FALSE(bare->backgroundSprite);
}

TEST_F(InputText, InsertSubstringPlacesTheTextWithinTheBaseWhateverTheIndex) {
  auto f = field();
  struct Case { const char* base; int32_t index; const char* want; };
  // An index outside the base is moved to the nearer end: -2 to the front, 9 to the back. The
  // accented case shows that the index counts characters, since each letter is two bytes in UTF-8
  // and a byte index of 1 would split the first.
  for (const Case& c : {Case{"abc", 0, "Xabc"}, Case{"abc", 1, "aXbc"}, Case{"abc", 3, "abcX"}, Case{"abc", -2, "Xabc"},
                        Case{"abc", 9, "abcX"}, Case{"", 0, "X"}, Case{"\u00e9\u00e8", 1, "\u00e9X\u00e8"}}) {
    EXPECT_EQ(f->insertSubstring(c.base, "X", c.index).text(), c.want) << c.base << " at " << c.index;
  }
  // Scripts reach it on a field, as they reach the field's other operations.
  const rt::Value args[] = {rt::Value("abc"), rt::Value("X"), rt::Value(1)};
  EXPECT_EQ(rt::Reflect::callNamed(rt::Value(f), "insertSubstring", rt::Args(args, 3)).toText().text(), "aXbc");
}

TEST_F(InputText, DestroyStopsTheKeysTheBlinkingAndTheTextInput) {
  auto f = field("abc");
  focus(f);
  // Held here so the timer can still be asked about after destroy; finishing it is what ends the
  // blinking.
  auto timer = f->_caretTimer;
  ASSERT_TRUE(timer);
  EXPECT_FALSE(timer->finished);
  f->destroy();
  EXPECT_TRUE(timer->finished);
  EXPECT_FALSE(f->caret);
  EXPECT_FALSE(f->hasFocus);
  EXPECT_FALSE(gale::TextInput::active());
  type("x");
  EXPECT_TRUE(takeChanges().empty());
  // Nothing is checked after this: an update on the destroyed field only has to get through
  // without failing.
  update();
}

TEST_F(InputText, ByNameTheFieldListsItsFieldsAndSettersAndItsConstants) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxInputText");
  ASSERT_TRUE(cls);
  auto fields = rt::Type::getInstanceFields(cls);
  // The highest index read below is 22, so at least 23 names must exist before any is looked at.
  // The fixed positions make the order of the fields part of what is tested.
  ASSERT_GE(fields.size(), 23u);
  EXPECT_EQ(fields[0].text(), "customFilterPattern");
  EXPECT_EQ(fields[7].text(), "caretIndex");
  EXPECT_EQ(fields[22].text(), "lastScroll");
  // A missing constant turns into an empty value here, so the comparison fails instead of an empty
  // optional being read.
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "ONLY_NUMERIC").value_or(rt::Value()).toInt(), 2);
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "PASTE_ACTION").value_or(rt::Value()).toText().text(), "paste");
  rt::Value args[] = {1, 2, 80, rt::Value("made")};
  rt::Value made = rt::Type::createInstance(cls, rt::Args(args, 4));
  auto f = made.as<Field>();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->text.text(), "made");
  rt::Reflect::setProperty(made, "caretIndex", 2);
  EXPECT_EQ(f->caretIndex, 2);
  rt::Reflect::setProperty(made, "filterMode", Field::ONLY_ALPHA);
  // "made" consists of letters, so the alpha filter leaves it whole and the cut to "ma" comes from
  // the limit alone. Both properties must therefore have gone through their setters.
  rt::Reflect::setProperty(made, "maxLength", 2);
  EXPECT_EQ(f->text.text(), "ma");
  rt::Reflect::setProperty(made, "passwordMode", true);
  EXPECT_TRUE(rt::Reflect::getProperty(made, "passwordMode").asBool());
  f->destroy();
}

}  // namespace
