/*
 * Checks which events an input field widget reports for each kind of change, and in what order. A
 * change first runs the field's callback and then, unless broadcasting is off, sends its events
 * with the field as sender and its current text as data. Some tests call onChange directly with a
 * kind, others send keys and clipboard shortcuts to a focused field. heardNames() empties the list
 * of heard events, so each check starts from a clean list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Reflect.h"
#include "vexel/addons/ui/InputTextFixture.h"
#include "vexel/addons/ui/VxUIInputText.h"

using namespace vexel;
using addons::ui::VxUIInputText;
using Strings = std::vector<std::string>;

namespace {

class WidgetInputText : public vxtest::InputTextTest {
 protected:
  rt::Ref<VxUIInputText> widget(rt::String initial = "") { return field<VxUIInputText>(initial); }
};

TEST_F(WidgetInputText, EachChangeKindSendsItsEventsAndTextChangesAlsoChange) {
  auto f = widget("text");
  // A kind and the events it must send, in order. Kinds that alter the text end with the general
  // change event, while enter and copy send only their own. Matching is case-sensitive, so "Paste"
  // sends nothing.
  struct Case { const char* kind; Strings events; };
  const Case cases[] = {{"enter", {"enter_input_text"}},
                        {"backspace", {"delete_input_text", "change_input_text"}},
                        {"delete", {"delete_input_text", "change_input_text"}},
                        {"input", {"input_input_text", "change_input_text"}},
                        {"copy", {"copy_input_text"}},
                        {"cut", {"cut_input_text", "change_input_text"}},
                        {"paste", {"paste_input_text", "change_input_text"}},
                        {"Paste", {}},
                        {"other", {}}};
  for (const Case& c : cases) {
    f->onChange(c.kind);
    // Looks at sender, data and params before heardNames() below empties the list.
    for (const auto& h : state->heard) {
      EXPECT_EQ(h.sender.as<VxUIInputText>(), f) << c.kind;
      EXPECT_EQ(h.data.toText().text(), "text") << c.kind;
      EXPECT_FALSE(h.params) << c.kind;
    }
    EXPECT_EQ(heardNames(), c.events) << c.kind;
  }
  f->onChange(nullptr);
  EXPECT_TRUE(state->heard.empty());
  // The nine kinds in the table plus the null one make ten calls, including those that sent no
  // event.
  EXPECT_EQ(changes.size(), 10u);  // the callback heard every kind first
}

TEST_F(WidgetInputText, KeysAndTheClipboardReachTheStateInTheFieldsOrder) {
  auto f = widget("ab");
  auto params = rt::newArray<rt::Value>({rt::Value(7)});
  f->params = params;
  // Keys go to the focused field, so this has to come before any typing or shortcut.
  focus(f);
  f->set_caretIndex(1);
  ASSERT_TRUE(gale::Clipboard::setText("xy"));
  ctrl('v');
  // Pasting reports twice: first as input, then as a paste, each followed by a change event.
  EXPECT_EQ(heardNames(), (Strings{"input_input_text", "change_input_text", "paste_input_text", "change_input_text"}));
  ctrl('x');
  // The names read above emptied the list, so these four entries belong to the cut alone.
  ASSERT_EQ(state->heard.size(), 4u);
  EXPECT_EQ(state->heard[0].data.toText().text(), "");  // the text after the change
  EXPECT_EQ(state->heard[0].params, params);
  EXPECT_EQ(heardNames(), (Strings{"input_input_text", "change_input_text", "cut_input_text", "change_input_text"}));
  type("q");
  key(SDLK_BACKSPACE);
  key(SDLK_RETURN);
  // Typing and backspace give two events each and return gives one, five in all.
  EXPECT_EQ(heardNames(), (Strings{"input_input_text", "change_input_text", "delete_input_text", "change_input_text",
                                   "enter_input_text"}));
}

TEST_F(WidgetInputText, TheCallbackRunsFirstAndAQuietFieldStillCallsIt) {
  auto f = widget("a");
  // The closure holds a reference to the field that stores it. Assigning the counter further down
  // replaces it and ends that cycle.
  f->callback = rt::closure([f](rt::Args) {
    f->text = "changed by the callback";
    return rt::Value();
  });
  f->onChange("input");
  ASSERT_EQ(state->heard.size(), 2u);
  // The events carry the text as the callback left it, which shows that it is read after the
  // callback has run.
  EXPECT_EQ(state->heard[1].data.toText().text(), "changed by the callback");
  // Called only to empty the list, so that the check for silence below sees nothing left over.
  heardNames();
  int calls = 0;
  f->callback = counter(calls);
  f->broadcastToVxUI = false;
  f->onChange("input");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(state->heard.empty());
}

TEST_F(WidgetInputText, AResizeSetsTheSizeAndRedrawsAtOnce) {
  auto f = widget("size");
  f->resize(120, 20);
  EXPECT_EQ(f->get_width(), 120);
  EXPECT_EQ(f->get_height(), 20);
  EXPECT_FALSE(f->dirty);  // its frame was drawn in the call
  // The background must take the new width too, not just the field itself.
  EXPECT_EQ(f->backgroundSprite->get_width(), 120);
}

TEST_F(WidgetInputText, ByNameItIsAWidgetWithItsEventNames) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUIInputText");
  ASSERT_TRUE(cls);
  EXPECT_EQ(rt::Type::getClassName(cls->base()).text(), "vexel.addons.ui.VxInputText");
  auto fields = rt::Type::getInstanceFields(cls);
  ASSERT_GE(fields.size(), 2u);
  EXPECT_EQ(fields[0].text(), "name");
  EXPECT_EQ(fields[1].text(), "broadcastToVxUI");
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "CHANGE_EVENT").value_or(rt::Value()).toText().text(), "change_input_text");
  // Position and width only; the remaining constructor arguments take their defaults.
  rt::Value args[] = {0, 0, 60};
  rt::Value made = rt::Type::createInstance(cls, rt::Args(args, 3));
  ASSERT_TRUE(made.as<VxUIInputText>());
  EXPECT_TRUE(made.as<VxUIInputText>()->broadcastToVxUI);
  for (const char* i : {"IVxUIWidget", "IResizable", "IHasParams"})
    EXPECT_TRUE(rt::Type::isOfClass(made, rt::Type::resolveClass(std::string("vexel.addons.ui.interfaces.") + i))) << i;
  made.as<VxUIInputText>()->destroy();
}

}  // namespace
