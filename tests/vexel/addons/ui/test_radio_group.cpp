/*
 * Checks a radio group made of check boxes: how it lays out and labels its radios, how a click or
 * a selection from code changes the checks, and how ids, labels and styles can be replaced later.
 * A click passes from the radio to the group, which leaves only that radio checked, runs the
 * callback and then reports "click_radio_group". Selecting from code changes the checks but calls
 * and reports nothing. The fixture's callback records each picked id and how many reports had been
 * heard by then, so the tests can prove that order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "vexel/addons/ui/VxUIRadioGroup.h"
#include "vexel/addons/ui/WidgetFixture.h"

using namespace vexel;
using addons::ui::CheckStyle;
using addons::ui::VxUICheckBox;
using addons::ui::VxUIRadioGroup;
using Strings = std::vector<std::string>;

namespace {

class RadioGroup : public vxtest::WidgetTest {
 protected:
  static rt::Ref<rt::Array<rt::String>> texts(std::initializer_list<const char*> items) {
    auto list = rt::make<rt::Array<rt::String>>();
    for (const char* t : items) list->push(t);
    return list;
  }
  rt::Ref<VxUIRadioGroup> group(std::initializer_list<const char*> ids, rt::Ref<rt::Array<rt::String>> labels = nullptr,
                                rt::Value ySpace = rt::Value()) {
    // The callback captures the fixture and writes to its two lists, so both grow by one for each
    // click the group accepts.
    auto g = placed<VxUIRadioGroup>(100, 100, texts(ids), labels, rt::closure([this](rt::Args args) {
                                      picked.push_back(args[0].toText().text());
                                      eventsAtCallback.push_back(state->count("click_radio_group"));
                                      return rt::Value();
                                    }),
                                    ySpace);
    // One update passes before a test clicks, because the click areas are fitted to their texts
    // during an update.
    update();
    return g;
  }
  void clickRadio(const rt::Ref<VxUIRadioGroup>& g, int i) {
    const VxUICheckBox::Ref& r = g->getRadios()->get(i);
    // Four across and five down lies within the 11 by 11 box, so the click hits whatever the
    // length of the label.
    click(static_cast<int32_t>(r->x) + 4, static_cast<int32_t>(r->y) + 5);
  }
  static std::vector<bool> checks(const rt::Ref<VxUIRadioGroup>& g) {
    std::vector<bool> out;
    for (const auto& r : *g->getRadios()) out.push_back(r->checked);
    return out;
  }
  std::vector<std::string> picked;
  std::vector<int> eventsAtCallback;
};

TEST_F(RadioGroup, TheFirstRadiosKeepTheCheckBoxSizedButtonsWhenTheRadioImagesLoad) {
  auto g = rt::make<VxUIRadioGroup>(0, 0, texts({"a", "b"}));
  for (const auto& r : *g->getRadios()) {
    EXPECT_EQ(r->box->get_width(), 11);
    EXPECT_EQ(r->mark->get_height(), 11);
    EXPECT_EQ(r->button->get_width(), 118);
    EXPECT_EQ(r->button->get_height(), 16);
    // The radios are silent by themselves; the group speaks for them with an event of its own.
    EXPECT_FALSE(r->broadcastToVxUI);
  }
  EXPECT_EQ(g->_box_asset.toText().text(), "vexel/vexel-ui/img/radio.png");
  // A radio carries its id as its first parameter.
  EXPECT_EQ(g->getRadios()->get(1)->params->get(0).toText().text(), "b");
  // A radio made later, with the radio images, takes the first one's button size.
  g->updateRadios(texts({"a", "b", "c"}), nullptr);
  // The first two radios were there already, so only this one is built after the radio images are
  // in place.
  const auto& third = g->getRadios()->get(2);
  EXPECT_EQ(third->box->get_width(), 11);
  EXPECT_EQ(third->button->get_width(), 118);
  EXPECT_EQ(third->button->get_height(), 16);
  // As a check box's, the click area then follows the text it shows.
  third->update(1.0 / 60);
  // The box is 11 wide, 2 more are added, and the width of the text completes the click area. This
  // replaces the 118 taken from the first radio.
  EXPECT_DOUBLE_EQ(third->button->get_width(), 11 + 2 + third->getLabel()->textField->textWidth());
  EXPECT_EQ(third->button->get_height(), 16);
}

TEST_F(RadioGroup, RadiosStandOnTruncatedRowsAndShowTheirIdWithoutALabel) {
  auto g = rt::make<VxUIRadioGroup>(0, 0, texts({"a", "b", "c", "d"}), texts({"First"}), rt::Value(), 12.5);
  std::vector<double> rows;
  for (const auto& r : *g->getRadios()) rows.push_back(r->y);
  // Rows are multiples of 12.5 with the fraction cut off: 0, 12, 25, and 37 from 37.5. The product
  // is truncated, not the spacing, or the last row would be at 36.
  EXPECT_EQ(rows, (std::vector<double>{0, 12, 25, 37}));
  g->set_x(10);
  g->set_y(20);
  // Moving the group moves its radios with it: 20 + 37 = 57.
  EXPECT_EQ(g->getRadios()->get(3)->y, 57);
  EXPECT_EQ(g->getRadios()->get(3)->x, 10);
  Strings shown;
  for (const auto& r : *g->getRadios()) shown.push_back(r->get_text().text());
  // One label was given for four ids, so the other three show their id in angle brackets.
  EXPECT_EQ(shown, (Strings{"First", "<b>", "<c>", "<d>"}));
  // Without ids there are no radios, and the list grows to its 5 x 5 margin.
  auto none = rt::make<VxUIRadioGroup>();
  EXPECT_EQ(none->get_numRadios(), 0);
  EXPECT_EQ(none->_list->get_width(), 5);
  EXPECT_EQ(none->_list->get_height(), 5);
}

TEST_F(RadioGroup, AClickChecksOnlyThatRadioThenCallsBackThenReports) {
  auto g = group({"a", "b", "c"});
  auto params = rt::newArray<rt::Value>({rt::Value("p")});
  g->set_params(params);
  // New: index 0, nothing checked.
  EXPECT_EQ(g->get_selectedIndex(), 0);
  EXPECT_EQ(g->get_selectedId().text(), "a");
  EXPECT_EQ(checks(g), (std::vector<bool>{false, false, false}));
  clickRadio(g, 1);
  EXPECT_EQ(checks(g), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(g->get_selectedIndex(), 1);
  EXPECT_EQ(picked, Strings{"b"});
  // The count taken inside the callback is 0, while one report has been heard by the end, so the
  // callback runs before the report.
  EXPECT_EQ(eventsAtCallback, std::vector<int>{0});
  // The radio's own button reports; the radio itself does not.
  EXPECT_EQ(state->count("click_check_box"), 0);
  ASSERT_EQ(state->count("click_radio_group"), 1);
  for (const auto& h : state->heard) {
    // Other events, such as those of the radio's inner button, share the record and are passed
    // over.
    if (h.name != "click_radio_group") continue;
    EXPECT_EQ(h.sender.as<VxUIRadioGroup>(), g);
    EXPECT_EQ(h.data.toText().text(), "b");
    EXPECT_EQ(h.params, params);
  }
  clickRadio(g, 1);  // again: checked again, reported again
  EXPECT_EQ(checks(g), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(picked, (Strings{"b", "b"}));
  EXPECT_EQ(state->count("click_radio_group"), 2);
  g->broadcastToVxUI = false;
  clickRadio(g, 2);
  // Quieting the group stops only its report; the callback still runs and the selection still
  // moves.
  EXPECT_EQ(picked.back(), "c");
  EXPECT_EQ(state->count("click_radio_group"), 2);
}

TEST_F(RadioGroup, AnUnclickableGroupLeavesTheClickedRadioToggledAndNothingElse) {
  auto g = group({"a", "b"});
  // Radio 0 is selected first, so the test can show that the later clicks leave the group's
  // selection alone.
  g->set_selectedIndex(0);
  g->set_clickable(false);
  EXPECT_FALSE(g->getRadios()->get(1)->active);
  clickRadio(g, 1);
  EXPECT_EQ(checks(g), (std::vector<bool>{true, false}));  // inactive: the click never reached it
  // One radio is made active again while the group as a whole stays unclickable. The radio then
  // toggles itself like any check box, but the group ignores it, so two radios are checked and the
  // index stays 0.
  g->setRadioActive(1, true);
  clickRadio(g, 1);
  EXPECT_EQ(checks(g), (std::vector<bool>{true, true}));
  EXPECT_EQ(g->get_selectedIndex(), 0);
  EXPECT_TRUE(picked.empty());
  EXPECT_EQ(state->count("click_radio_group"), 0);
}

TEST_F(RadioGroup, SelectingFromCodeChecksQuietlyAndUnknownOnesClearTheSelection) {
  // The id "a" is used twice on purpose, to show what a duplicate does to a selection by id.
  auto g = group({"a", "b", "a"}, texts({"One", "Two", "Three"}));
  EXPECT_EQ(g->set_selectedId("a").text(), "a");
  EXPECT_EQ(checks(g), (std::vector<bool>{true, false, true}));  // every match, the last selected
  EXPECT_EQ(g->get_selectedIndex(), 2);
  EXPECT_EQ(g->get_selectedLabel().text(), "Three");
  EXPECT_EQ(g->set_selectedLabel("Two").text(), "Two");
  EXPECT_EQ(g->get_selectedId().text(), "b");
  // The return value is the selection after the call, so an unknown id gives null and not the id
  // passed in.
  EXPECT_TRUE(g->set_selectedId("zz").isNull());
  EXPECT_EQ(g->get_selectedIndex(), -1);
  EXPECT_TRUE(g->get_selectedId().isNull());
  EXPECT_EQ(checks(g), (std::vector<bool>{false, false, false}));
  // 3 is one past the last radio and -5 is below the first; both end as -1. Radio 1 is selected
  // before each, so there is something to clear.
  for (int32_t index : {3, -5}) {
    g->set_selectedIndex(1);
    EXPECT_EQ(g->set_selectedIndex(index), -1);
    EXPECT_EQ(checks(g), (std::vector<bool>{false, false, false}));
  }
  EXPECT_TRUE(picked.empty());
  EXPECT_EQ(state->count("click_radio_group"), 0);
}

TEST_F(RadioGroup, FewerIdsHideTheRestWhichStillCount) {
  auto g = group({"a", "b", "c"});
  g->updateRadios(texts({"x"}), texts({"X"}));
  // Radios are kept when the id list shrinks, so the count stays at 3 and indices 1 and 2 remain
  // valid for the calls below.
  EXPECT_EQ(g->get_numRadios(), 3);
  EXPECT_TRUE(g->getIsVisible(0));
  EXPECT_FALSE(g->getIsVisible(2));
  EXPECT_FALSE(g->getIsVisible(3));
  EXPECT_EQ(g->getRadios()->get(0)->get_text().text(), "X");
  // A hidden radio can still be selected. It has no id any more, so the selected id reads as null
  // although the index is 2.
  EXPECT_EQ(g->set_selectedIndex(2), 2);
  EXPECT_TRUE(g->get_selectedId().isNull());
  EXPECT_EQ(g->getId(0).text(), "x");
  EXPECT_TRUE(g->getId(1).isNull());
  // An id may be set for any radio that exists, even beyond the end of the current id list; index
  // 3 has no radio and is refused.
  EXPECT_TRUE(g->updateId(2, "late"));
  EXPECT_EQ(g->getId(2).text(), "late");
  EXPECT_FALSE(g->updateId(3, "no"));
  EXPECT_TRUE(g->updateLabel(1, "Shown"));
  EXPECT_EQ(g->getRadios()->get(1)->get_text().text(), "Shown");
  // The width is read right after the label is set, with no update in between to fit it to the
  // text.
  EXPECT_EQ(g->getRadios()->get(1)->button->get_width(), 100);
  EXPECT_FALSE(g->updateLabel(-1, "no"));
}

TEST_F(RadioGroup, NoLabelListReadsAsAnEmptyOne) {
  auto g = group({"a", "b"});
  g->updateRadios(texts({"a", "b"}), nullptr);
  EXPECT_EQ(g->getRadios()->get(1)->get_text().text(), "<b>");
  EXPECT_TRUE(g->getLabel(0).isNull());
  EXPECT_TRUE(g->get_selectedLabel().isNull());
  EXPECT_TRUE(g->set_selectedLabel("x").isNull());
  // Setting one label works even without a list, and the entry before it still reads as null.
  EXPECT_TRUE(g->updateLabel(1, "Bee"));
  EXPECT_EQ(g->getLabel(1).text(), "Bee");
  EXPECT_TRUE(g->getLabel(0).isNull());
  // The new list replaces the old one whole, so "Bee" is gone and radio 1 falls back to its id.
  g->updateRadios(texts({"a", "b"}), texts({"A"}));
  EXPECT_EQ(g->getRadios()->get(1)->get_text().text(), "<b>");
}

TEST_F(RadioGroup, LineScrollingSizesAFixedListOnly) {
  for (bool fixed : {true, false}) {
    auto g = rt::make<VxUIRadioGroup>(0, 0, texts({"a", "b", "c", "d", "e", "f", "g", "h"}));
    g->fixedSize = fixed;
    const double before = g->_list->get_height();
    auto amounts = g->setLineScroll(2, 3);
    EXPECT_EQ(g->_list->scrollIndex, 2);
    EXPECT_EQ(g->_list->get_height(), fixed ? 76 : before) << fixed;
    // x counts the radios scrolled off above and y those left below. Rows start at 0, 25, 50 and
    // 75 within the height of 76, so four show and 8 - 2 - 4 = 2 remain. A list that is not fixed
    // hides none below.
    EXPECT_EQ(amounts->x, 2);
    EXPECT_EQ(amounts->y, fixed ? 2 : 0) << fixed;  // 76 high shows four radios of 16
    amounts.put();
    // The group was never placed in the state, so the test destroys it itself.
    g->destroy();
  }
}

TEST_F(RadioGroup, ActiveAndInactiveRadiosWearTheirStyles) {
  auto g = group({"a", "b"});
  // The style is read through on the next lines, so a missing one has to stop the test.
  ASSERT_TRUE(g->activeStyle);  // made from the first radio when the second came
  EXPECT_EQ(g->activeStyle->checkColor.toInt(), 0xFFFFFF);
  EXPECT_EQ(g->activeStyle->color.toInt(), g->getRadios()->get(0)->button->label->color);
  auto dim = rt::make<CheckStyle>(0x808080, nullptr, nullptr, 0x404040);
  g->set_inactiveStyle(dim);
  // Changing a radio's active state also applies the matching style: the box takes the check
  // colour and the label takes the text colour. Making it active again brings back the white of
  // activeStyle.
  g->setRadioActive(1, false);
  const auto& second = g->getRadios()->get(1);
  EXPECT_FALSE(second->active);
  EXPECT_EQ(second->box->color, 0x808080);
  EXPECT_EQ(second->button->label->_defaultFormat->color.toInt(), 0x404040);
  g->setRadioActive(1, true);
  EXPECT_EQ(second->box->color, 0xFFFFFF);
  g->setRadioActive(7, false);  // out of range: the styles are applied again, nothing else
  // A style without a check colour leaves the box as it is.
  second->set_color(0x00FF00);
  rt::make<CheckStyle>(rt::Value(), nullptr, nullptr, 0x112233)->applyToCheck(second);
  EXPECT_EQ(second->box->color, 0x00FF00);
  g->set_skipButtonUpdate(true);
  EXPECT_TRUE(second->button->skipButtonUpdate);
  g->show(false);
  EXPECT_FALSE(second->visible);
}

TEST_F(RadioGroup, ByNameTheGroupAndItsStyleAreMadeWithTheirArguments) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUIRadioGroup");
  ASSERT_TRUE(cls);
  rt::Value args[] = {rt::Value(5), rt::Value(6), rt::Value(texts({"x", "y"}))};
  rt::Value made = rt::Type::createInstance(cls, args);
  auto g = made.as<VxUIRadioGroup>();
  ASSERT_TRUE(g);
  // No spacing is passed, so the default of 25 applies and the second radio stands at 6 + 25 = 31.
  EXPECT_EQ(g->getRadios()->get(1)->y, 6 + 25);
  // Writing the property by name runs the setter, so the index read next has already moved to 1.
  rt::Reflect::setProperty(made, "selectedId", rt::Value("y"));
  EXPECT_EQ(rt::Reflect::getProperty(made, "selectedIndex").toInt(), 1);
  EXPECT_EQ(rt::Reflect::getProperty(made, "numRadios").toInt(), 2);
  rt::Reflect::setProperty(made, "clickable", false);
  EXPECT_FALSE(g->getRadios()->get(0)->active);
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "CLICK_EVENT").value_or(rt::Value()).toText().text(), "click_radio_group");
  const rt::ClassInfo* style = rt::Type::resolveClass("vexel.addons.ui.CheckStyle");
  ASSERT_TRUE(style);
  // In order: the check colour, an empty value, the alignment and the text colour.
  rt::Value styleArgs[] = {rt::Value(0x123456), rt::Value(), rt::Value("center"), rt::Value(0x654321)};
  auto s = rt::Type::createInstance(style, styleArgs).as<CheckStyle>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->checkColor.toInt(), 0x123456);
  EXPECT_EQ(s->align.text(), "center");
  EXPECT_EQ(s->color.toInt(), 0x654321);
  EXPECT_TRUE(rt::Type::isOfClass(rt::Value(s), rt::Type::resolveClass("vexel.addons.ui.ButtonLabelStyle")));
}

}  // namespace
