/*
 * Drives a check box through simulated clicks, direct setter calls and access by name, then checks
 * its state, the events the screen heard and the pixels drawn. A click reaches the inner button,
 * which spans box and label; the check box toggles, runs the callback, reports itself, and then
 * the button reports. The tests share the screen state of the fixture, whose list of heard events
 * is emptied when its names are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "support/ThrownText.h"
#include "vexel/addons/ui/WidgetFixture.h"

using namespace vexel;
using addons::ui::VxUICheckBox;
using Strings = std::vector<std::string>;

namespace {

class CheckBox : public vxtest::WidgetTest {
 protected:
  // Placed at (100, 100) with a label width of 100, which the fixed click points rely on: x 104 is
  // on the box, 150 on the label, and 230 is past the right edge at 100 + 118 = 218.
  rt::Ref<VxUICheckBox> box(rt::String label = "Mute", rt::Value onClick = rt::Value(),
                            addons::ui::interfaces::ParamList params = nullptr) {
    return placed<VxUICheckBox>(100, 100, rt::Value(), rt::Value(), label, 100, params, onClick);
  }
  // Takes a record named "checked" whose value is really a boolean false. The isBool test comes
  // before asBool so that a null value cannot pass as false.
  static bool isCheckedRecord(const rt::Value& v) {
    auto r = v.as<rt::Record>();
    return r && r->get("name").toText().text() == "checked" && r->get("value").isBool() && !r->get("value").asBool();
  }
};

TEST_F(CheckBox, AClickTogglesCallsBackThenReportsBeforeItsButtonDoes) {
  std::vector<bool> seen;
  // Declared before the callback that captures it by reference; the callback reads it at click
  // time, after the assignment.
  rt::Ref<VxUICheckBox> c;
  c = box("Mute", rt::closure([&](rt::Args) {
            seen.push_back(c->checked);
            // Shows that the callback runs before the report. It holds on the second click too,
            // because "click_button" and "down_button" have been heard since the first
            // "click_check_box".
            EXPECT_TRUE(state->heard.empty() || state->heard.back().name != "click_check_box");
            return rt::Value();
          }));
  // 16 for the box, 2 for the gap and 100 for the label width give 118.
  EXPECT_EQ(c->button->get_width(), 118);
  EXPECT_EQ(c->button->get_height(), 16);
  EXPECT_EQ(c->max_width, 118);
  EXPECT_FALSE(c->mark->visible);
  click(104, 108);  // on the box
  EXPECT_TRUE(c->checked);
  EXPECT_TRUE(c->mark->visible);
  click(150, 108);  // on the label text
  EXPECT_FALSE(c->checked);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  std::vector<rt::Value> clicks;
  for (const auto& h : state->heard) {
    if (h.name == "click_check_box") {
      EXPECT_EQ(h.sender.as<VxUICheckBox>(), c);
      EXPECT_EQ(h.params, c->params);
      clicks.push_back(h.data);
    }
    if (h.name == "click_button") {
      EXPECT_EQ(h.sender.as<addons::ui::VxUIButton>(), c->button);
    }
  }
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_TRUE(clicks[0].asBool());
  EXPECT_FALSE(clicks[1].asBool());
  // "over_button" comes once because both clicks land on the same button. The names are read after
  // the loop above, since reading them empties the list.
  EXPECT_EQ(heardNames(), (Strings{"over_button", "down_button", "click_check_box", "click_button", "down_button",
                                   "click_check_box", "click_button"}));
  click(230, 108);  // right of the click area
  EXPECT_FALSE(c->checked);
}

// A list is made when none is given, and a given list is extended in place rather than copied.
TEST_F(CheckBox, ParamsGetAStaleCheckedRecordAtEverySet) {
  auto none = box();
  ASSERT_EQ(none->params->length(), 1);
  EXPECT_TRUE(isCheckedRecord(none->params->get(0)));
  auto mine = rt::newArray<rt::Value>({rt::Value("a")});
  auto given = box("x", rt::Value(), mine);
  EXPECT_EQ(given->params, mine);  // the caller's list, extended
  ASSERT_EQ(mine->length(), 2);
  EXPECT_EQ(mine->get(0).toText().text(), "a");
  EXPECT_TRUE(isCheckedRecord(mine->get(1)));
  given->set_checked(true);
  // Setting the same list again appends a third element although a record is already there, and
  // its value is false even though the box is now checked.
  given->set_params(mine);
  EXPECT_EQ(mine->length(), 3);
  EXPECT_TRUE(isCheckedRecord(mine->get(2)));
}

TEST_F(CheckBox, QuietHiddenOrSetFromCodeItChangesWhatItShouldAndNoMore) {
  int calls = 0;
  auto c = box("Q", counter(calls));
  // This silences "click_check_box" alone; the callback still runs and the inner button still
  // reports.
  c->broadcastToVxUI = false;
  click(104, 108);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(heardNames(), (Strings{"over_button", "down_button", "click_button"}));
  c->set_visible(false);
  click(104, 108);
  EXPECT_TRUE(c->checked);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(c->mark->visible);  // the members keep their own visibility
  c->set_visible(true);
  // A change from code updates the mark but does not run the callback, so the count stays at 1.
  c->set_checked(false);
  EXPECT_FALSE(c->mark->visible);
  EXPECT_EQ(calls, 1);
}

TEST_F(CheckBox, NewTextShowsAtOnceAndTheLabelAndClickWidthFollowAtTheNextUpdate) {
  auto c = box("Short");
  c->set_text("A much longer label text");
  EXPECT_EQ(c->get_text().text(), "A much longer label text");
  EXPECT_EQ(c->getLabel()->text.text(), "A much longer label text");
  // The old width stays until the update, with checkbox_dirty marking the pending work. Afterwards
  // the width comes from the measured text and no longer from the 100 given at creation.
  EXPECT_EQ(c->button->get_width(), 118);
  EXPECT_TRUE(c->checkbox_dirty);
  update();
  EXPECT_FALSE(c->checkbox_dirty);
  EXPECT_DOUBLE_EQ(c->button->get_width(), 16 + 2 + c->getLabel()->textField->textWidth());
}

TEST_F(CheckBox, TextOffsetsMoveTheLabelAndOnlyTheVerticalOneTheClickArea) {
  auto c = box();
  const double buttonX = c->button->x, buttonY = c->button->y;
  EXPECT_EQ(c->getLabel()->offset->x, -18);
  c->set_textX(5);
  // Setting textX to 5 takes the offset from -18 to -23: the value is subtracted.
  EXPECT_EQ(c->getLabel()->offset->x, -23);
  EXPECT_EQ(c->button->x, buttonX);
  c->set_textY(5);
  EXPECT_EQ(c->button->y, buttonY + 5);
  update();
  // The label is centred on a height of 20 and rounded. With buttonY at 100 and a label 13 high,
  // 105 + 3.5 + 0.5 gives 109.
  EXPECT_EQ(c->getLabel()->y, std::trunc(buttonY + 5 + (20 - c->getLabel()->get_height()) * 0.5 + 0.5));
}

TEST_F(CheckBox, AColourTintsTheMembersAndColoursTheLabel) {
  auto c = box();
  c->set_color(0x80FF80);
  EXPECT_EQ(c->box->color, 0x80FF80);
  EXPECT_EQ(c->mark->color, 0x80FF80);
  EXPECT_EQ(c->button->color, 0x80FF80);
  EXPECT_EQ(c->getLabel()->_defaultFormat->color.toInt(), 0x80FF80);
  EXPECT_EQ(c->getLabel()->get_alignment().text(), "left");
}

TEST_F(CheckBox, TheMarkShowsOnScreenOnlyWhileChecked) {
  VxG::cameras->set_bgColor(static_cast<int32_t>(0xFF000000u));
  // The cursor is hidden so that it cannot cover the sampled pixel, and its old state is put back
  // at the end.
  const bool cursor = VxG::mouse->visible;
  VxG::mouse->set_visible(false);
  auto c = box();
  // Pixel (7, 10) of the mark lands on screen at (107, 110) because the box is placed at (100,
  // 100). It must be opaque, or blending would change the colour read back.
  const uint32_t ink = static_cast<uint32_t>(c->mark->graphic->bitmap->getPixel32(7, 10));
  ASSERT_EQ(ink >> 24, 0xFFu);
  auto screen = [] {
    vxtest::step(17);
    vxtest::stage().render();
    return vxtest::readPixel(107, 110);
  };
  const vxtest::Rgba unchecked = screen();
  EXPECT_NE(unchecked, vxtest::rgb(ink & 0xFFFFFF));
  c->set_checked(true);
  vxtest::expectNear(screen(), vxtest::rgb(ink & 0xFFFFFF), 1, "checked");
  c->set_checked(false);
  EXPECT_EQ(screen(), unchecked);
  VxG::mouse->set_visible(cursor);
}

TEST_F(CheckBox, ByNameItIsMadeWithItsLabelAndAnswersAsLabelledAndClickable) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUICheckBox");
  ASSERT_TRUE(cls);
  auto fields = rt::Type::getInstanceFields(cls);
  ASSERT_GE(fields.size(), 14u);
  EXPECT_EQ(fields[0].text(), "box");
  EXPECT_EQ(fields[12].text(), "callback");
  EXPECT_EQ(fields[13].text(), "text");
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "CLICK_EVENT").value_or(rt::Value()).toText().text(), "click_check_box");
  rt::Value args[] = {5, 6, rt::Value(), rt::Value(), rt::Value("By name"), 50};
  rt::Value made = rt::Type::createInstance(cls, rt::Args(args, 6));
  auto c = made.as<VxUICheckBox>();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->get_text().text(), "By name");
  // 18 for the box and gap plus the label width of 50 passed as the sixth argument.
  EXPECT_EQ(c->button->get_width(), 68);
  EXPECT_EQ(c->box->x, 5);
  rt::Reflect::setProperty(made, "checked", true);
  EXPECT_TRUE(c->mark->visible);
  rt::Reflect::setProperty(made, "skipButtonUpdate", true);
  EXPECT_TRUE(c->button->skipButtonUpdate);
  rt::Reflect::setProperty(made, "text", rt::Value("Renamed"));
  EXPECT_EQ(c->getLabel()->text.text(), "Renamed");
  EXPECT_TRUE(c->checkbox_dirty);
  const double buttonY = c->button->y;
  rt::Reflect::setProperty(made, "textY", 3);
  EXPECT_EQ(c->button->y, buttonY + 3);
  rt::Reflect::setProperty(made, "params", rt::Value(rt::newArray<rt::Value>({rt::Value("p")})));
  ASSERT_EQ(c->params->length(), 2);
  EXPECT_TRUE(isCheckedRecord(c->params->get(1)));
  rt::Reflect::setProperty(made, "visible", false);
  EXPECT_FALSE(c->visible);
  EXPECT_TRUE(c->mark->visible);  // the group's own flag only
  for (const char* i : {"ILabeled", "IVxUIClickable", "IHasParams", "IVxUIWidget"})
    EXPECT_TRUE(rt::Type::isOfClass(made, rt::Type::resolveClass(std::string("vexel.addons.ui.interfaces.") + i))) << i;
  // A null label makes the constructor throw.
  EXPECT_NE(vxtest::thrownValueText([] { rt::make<VxUICheckBox>(0, 0, rt::Value(), rt::Value(), nullptr); }),
            "(nothing thrown)");
}

}  // namespace
