/*
 * Drives sliders bound by name to a field of an object and checks both directions: a drag writes
 * the field, and a field changed elsewhere moves the handle and label at the next update. The
 * fixture places each slider at the same spot, so drag can work in fixed screen coordinates and
 * tests that loop destroy one slider before making the next. Other tests cover hover and click
 * feedback, ranges without any travel, bindings that fail, the event sent by the widget form, and
 * rendered pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxSlider.h"
#include "vexel/addons/ui/WidgetFixture.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

namespace slidertest {

// An object with fields a slider can be bound to by name.
class Knob : public rt::Object {
  RT_CLASS(Knob, rt::Object, "vxtest.SliderKnob")
 public:
  double rate = 1;
  int32_t level = 0;
  void construct() {}
  // Throws on each read, which gives the binding test a field that exists by name but fails as
  // soon as the slider tries it.
  double get_broken() const { rt::throwError("no reading"); }
};
RT_REGISTER(Knob)
void Knob::bind(rt::ClassBuilder<Knob>& c) {
  // The slider finds fields by these strings, so a member left out here would read as null through
  // reflection, like "missing" in the binding test.
  c.field("rate", &Knob::rate);
  c.field("level", &Knob::level);
  c.readOnly("broken", &Knob::get_broken);
  c.constructor<>();
}

}  // namespace slidertest

using namespace vexel;
using addons::ui::VxSlider;
using addons::ui::VxUISlider;
using slidertest::Knob;

namespace {

// Sliders at (100, 100): the track spans x 107 to 207 and y 118 to 133.
class Slider : public vxtest::WidgetTest {
 protected:
  template <class S = VxSlider>
  rt::Ref<S> slider(rt::Value object, rt::String field, double min = 0, double max = 10, int32_t width = 100,
                    int32_t thickness = 3) {
    return placed<S>(object, field, 100, 100, min, max, width, 15, thickness);
  }
  // Pressed at x on the track, then let go; an update after each.
  void drag(int32_t x) {
    // The first update lets the slider see the pointer over the track before the button goes down.
    // The last one lets it see the release, so that the next drag counts as a new press.
    pointAt(x, 125);
    update();
    press();
    update();
    release();
    update();
  }
  rt::Ref<Knob> knob = rt::make<Knob>();
};

TEST_F(Slider, TheDefaultPartsStandAroundATrackSharedBySlidersAlike) {
  auto s = slider(rt::Value(knob), "rate");
  EXPECT_EQ(s->body->x, 107);
  EXPECT_EQ(s->body->y, 118);
  EXPECT_EQ(s->body->get_width(), 100);
  EXPECT_EQ(s->body->get_height(), 15);
  // The key spells out width, height, colour and thickness. Sliders that agree on all of these
  // share one graphic, as twin does below, while a thickness of 5 gets its own.
  EXPECT_EQ(s->body->graphic->key.text(), "slider:W=100H=15C=0xFF000000T=3");
  EXPECT_EQ(s->handle->get_width(), 3);
  EXPECT_EQ(s->handle->get_height(), 15);
  EXPECT_EQ(static_cast<uint32_t>(s->handle->graphic->bitmap->getPixel32(1, 7)), 0xFF828282u);
  EXPECT_EQ(s->nameLabel->x, 107);
  EXPECT_EQ(s->nameLabel->y, 100);
  EXPECT_EQ(s->nameLabel->text.text(), "rate");
  EXPECT_EQ(s->valueLabel->x, 107);
  EXPECT_EQ(s->valueLabel->y, 136);
  EXPECT_EQ(s->minLabel->x + 50, 107);   // centred in 100 under the track's ends
  EXPECT_EQ(s->maxLabel->x + 50, 207);
  EXPECT_EQ(s->maxLabel->text.text(), "10");
  for (const VxSprite::Ref& part : {s->body, s->handle, VxSprite::Ref(s->nameLabel), VxSprite::Ref(s->valueLabel),
                                    VxSprite::Ref(s->minLabel), VxSprite::Ref(s->maxLabel)}) {
    EXPECT_EQ(part->scrollFactor->x, 0);
    EXPECT_EQ(part->scrollFactor->y, 0);
  }
  EXPECT_EQ(s->_bounds->x, 107);
  // The area that reacts to the pointer has to move along with the parts: 20 plus the track's
  // inset of 7 is 27.
  s->set_x(20);
  EXPECT_EQ(s->_bounds->x, 27);
  EXPECT_EQ(s->body->x, 27);
  auto twin = slider(rt::Value(knob), "level");
  EXPECT_EQ(twin->body->graphic, s->body->graphic);
  auto other = slider(rt::Value(knob), "level", 0, 10, 100, 5);
  EXPECT_NE(other->body->graphic, s->body->graphic);
}

// Ends of 0.5 and 3 need one decimal, so the label gets two and 1.23456 shows as 1.23. Whole ends
// give one: 2.25 rounds up to 2.3, and 4 shows without a trailing zero. Only the label is rounded;
// s->value keeps the full number.
TEST_F(Slider, TheValueShowsOneDecimalMoreThanTheEndsHave) {
  struct Case { double min, max, value; int32_t decimals; const char* shown; };
  for (const Case& c : {Case{0.5, 3, 1.23456, 2, "1.23"}, Case{0, 10, 2.25, 1, "2.3"}, Case{0, 10, 4, 1, "4"}}) {
    knob->rate = c.value;
    auto s = slider(rt::Value(knob), "rate", c.min, c.max);
    EXPECT_EQ(s->decimals, c.decimals) << c.min;
    update();
    EXPECT_EQ(s->value, c.value);
    EXPECT_EQ(s->valueLabel->text.text(), c.shown) << c.min;
    s->destroy();
  }
}

TEST_F(Slider, DraggingWritesTheFieldAndTheHandleFollowsTheFieldBack) {
  std::vector<double> heard;
  auto s = slider(rt::Value(knob), "rate");
  s->callback = rt::closure([&](rt::Args args) {
    heard.push_back(args[0].toFloat());
    return rt::Value();
  });
  update();
  // The handle's left edge travels the track's width less its own, 100 - 3 = 97, so a tenth of the
  // range lies 9.7 to the right of 107.
  EXPECT_EQ(s->handle->x, 107 + 97 * 0.1);  // rate 1 of 0 to 10
  drag(207);  // the far right
  EXPECT_EQ(knob->rate, 10);
  EXPECT_EQ(s->handle->x, 204);  // at the end less its own width
  EXPECT_EQ(s->get_relativePos(), 1);
  // The callback is given the relative place from 0 to 1, not the field's value, which is 10 here.
  ASSERT_EQ(heard, std::vector<double>{1});
  // Integer division makes this 107 + 48 = 155, hence the 48 in the expected value of about 4.95.
  drag(107 + 97 / 2);
  EXPECT_NEAR(knob->rate, 48.0 / 97 * 10, 1e-9);
  EXPECT_EQ(heard.size(), 2u);
  update();
  EXPECT_EQ(heard.size(), 2u);  // called only when the place changed
  // Written by other code: the handle and the label follow in the next frame.
  knob->rate = 0;
  update();
  EXPECT_EQ(s->handle->x, 107);
  EXPECT_EQ(s->valueLabel->text.text(), "0");
  EXPECT_EQ(heard.size(), 2u);

  // Unwritten, the handle springs back; an Int field takes what the place stands for.
  s->setVariable = false;
  drag(180);
  EXPECT_EQ(knob->rate, 0);
  EXPECT_EQ(s->handle->x, 107);
  // This slider lies on top of the first, which also sees the drag but no longer writes. The place
  // stands for 53 / 97 * 10, about 5.46, and the Int field keeps 5.
  auto whole = slider(rt::Value(knob), "level");
  drag(160);
  EXPECT_EQ(knob->level, static_cast<int32_t>(53.0 / 97 * 10));
}

TEST_F(Slider, TheSliderFadesWhileThePointerIsOverTheTrackUnlessTurnedOff) {
  auto s = slider(rt::Value(knob), "rate");
  pointAt(150, 125);
  update();
  EXPECT_EQ(s->alpha, 0.5);
  EXPECT_EQ(s->handle->alpha, 0.5);
  pointAt(150, 200);
  update();
  EXPECT_EQ(s->alpha, 1);
  EXPECT_EQ(s->body->alpha, 1);
  // A hoverAlpha of 1 turns the fade off, so the 0.7 set by the caller survives both entering and
  // leaving.
  s->hoverAlpha = 1;
  s->set_alpha(0.7);
  pointAt(150, 125);
  update();
  pointAt(150, 200);
  update();
  EXPECT_EQ(s->alpha, 0.7);
}

TEST_F(Slider, TheHoverSoundPlaysOnEachEntryAndTheClickSoundOncePerPress) {
  auto s = slider(rt::Value(knob), "rate");
  s->hoverSound = "hover";
  s->clickSound = "click";
  // Neither asset exists: each play asks the sound kit for it, which says so in the log.
  vxtest::LogCapture log;
  auto plays = [&](const char* id) {
    const std::string asked = std::string("ID of '") + id + "'";
    return std::count_if(log.texts.begin(), log.texts.end(), [&](const std::string& t) { return t.find(asked) != t.npos; });
  };
  pointAt(150, 125);
  update();
  update();
  EXPECT_EQ(plays("hover"), 1);  // entering
  press();
  update();
  update();
  EXPECT_EQ(plays("click"), 1);  // one press, however long it is held
  // Without an update between release and press the slider would not see the button up, and the
  // second press would look like the first one still held.
  release();
  update();
  press();
  update();
  EXPECT_EQ(plays("click"), 2);
  release();
  pointAt(150, 200);
  update();
  pointAt(150, 125);
  update();
  EXPECT_EQ(plays("hover"), 2);  // entering again
}

// A handle 3 wide has a travel of 0 on a track of 3 and of -1 on a track of 2, and equal ends make
// the range 4 - 4 = 0. Dividing by either zero could give NaN, so the position must fall back to
// the left end. Only equal ends are logged.
TEST_F(Slider, EqualEndsOrATrackNoWiderThanTheHandleKeepTheHandleAtTheLeftAndWriteNothing) {
  struct Case { double min, max; int32_t width; bool logged; };
  for (const Case& c : {Case{4, 4, 100, true}, Case{0, 10, 3, false}, Case{0, 10, 2, false}}) {
    vxtest::LogCapture log;
    knob->rate = 4;
    int calls = 0;
    auto s = slider(rt::Value(knob), "rate", c.min, c.max, c.width);
    s->callback = counter(calls);
    EXPECT_EQ(log.saw("VxSlider: MinValue and MaxValue can't be the same (4)"), c.logged) << c.width;
    update();
    EXPECT_EQ(s->handle->x, 107) << c.width;
    EXPECT_EQ(s->get_relativePos(), 0);
    drag(107 + c.width);
    EXPECT_EQ(knob->rate, 4) << c.width;
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(s->handle->x, 107);
    EXPECT_FALSE(std::isnan(s->get_expectedPos()));
    s->destroy();
  }
}

TEST_F(Slider, ABindingThatCannotBeReadOrWrittenIsLoggedAndLetGo) {
  {
    vxtest::LogCapture log;
    auto s = slider(rt::Value(knob), "broken");
    EXPECT_TRUE(log.saw("[ERROR]"));
    EXPECT_TRUE(log.saw("Could not create VxSlider - 'broken' is not a valid field of '"));
    EXPECT_TRUE(s->varString.isNull());
    drag(150);  // unbound: nothing read or written
    EXPECT_EQ(s->value, 0);
  }
  vxtest::LogCapture log;
  // An unknown name passes the check at creation because reading it gives null without an error.
  // The failure comes with the first write, which is logged once and clears varString, so the
  // second drag adds no message.
  auto s = slider(rt::Value(knob), "missing");  // reads as null: bound
  EXPECT_EQ(s->varString.text(), "missing");
  EXPECT_TRUE(log.texts.empty());
  int calls = 0;
  s->callback = counter(calls);
  drag(150);
  ASSERT_EQ(log.texts.size(), 1u);
  EXPECT_NE(log.texts[0].find("could not write 'missing'"), std::string::npos) << log.texts[0];
  EXPECT_TRUE(s->varString.isNull());
  EXPECT_EQ(calls, 1);  // the callback still hears the move
  drag(170);
  EXPECT_EQ(log.texts.size(), 1u);
  EXPECT_EQ(calls, 2);
  // A record is bound like any object.
  auto record = rt::record({{"opacity", rt::Value(0.5)}});
  auto r = slider(rt::Value(record), "opacity", 0, 1);
  drag(207);
  EXPECT_EQ(record->get("opacity").toFloat(), 1);
}

TEST_F(Slider, TheWidgetFormReportsEachChangeAfterTheCallback) {
  auto s = slider<VxUISlider>(rt::Value(knob), "rate", 0.5, 3);
  bool calledFirst = false;
  // Counting the events from inside the callback proves the order: none may have been sent yet.
  // The flag starts false, so a callback that never runs fails the test too.
  s->callback = rt::closure([&](rt::Args) {
    calledFirst = state->count("change_slider") == 0;
    return rt::Value();
  });
  heardNames();
  drag(207);
  EXPECT_TRUE(calledFirst);
  ASSERT_EQ(state->count("change_slider"), 1);
  for (const auto& h : state->heard) {
    if (h.name != "change_slider") continue;
    EXPECT_EQ(h.sender.as<VxUISlider>(), s);
    // Unlike the callback, the event carries the value itself: 3 at the right end, where the
    // relative place is 1.
    EXPECT_EQ(h.data.toFloat(), 3);
    EXPECT_FALSE(h.params);
  }
  state->heard.clear();
  s->broadcastToVxUI = false;
  drag(120);
  EXPECT_EQ(state->count("change_slider"), 0);
  EXPECT_TRUE(rt::Type::isOfClass(rt::Value(s), rt::Type::resolveClass("vexel.addons.ui.interfaces.IVxUIWidget")));
}

TEST_F(Slider, OnScreenTheTrackIsAThreePixelLineWithAGreyHandle) {
  VxG::cameras->set_bgColor(static_cast<int32_t>(0xFFFFFFFFu));
  // The mouse object is shared beyond this test, so its visibility is saved here and put back at
  // the end; a drawn cursor could cover the pixels being read.
  const bool cursor = VxG::mouse->visible;
  VxG::mouse->set_visible(false);
  // A rate of 0 parks the handle on x 107 to 109. Column 160 then shows only the track, 108 only
  // the handle, and 111 at y 120 the white background above the line.
  knob->rate = 0;
  auto s = slider(rt::Value(knob), "rate");
  s->setTexts(nullptr, false);
  update();
  vxtest::stage().render();
  int dark = 0;
  for (const vxtest::Rgba& p : vxtest::readPixels(160, 118, 1, 15)) dark += p.r < 64;
  EXPECT_EQ(dark, 3);
  vxtest::expectNear(vxtest::readPixel(108, 120), vxtest::rgb(0x828282), 2, "handle");
  vxtest::expectNear(vxtest::readPixel(108, 131), vxtest::rgb(0x828282), 2, "handle's foot");
  EXPECT_EQ(vxtest::readPixel(111, 120), vxtest::rgb(0xFFFFFF));
  VxG::mouse->set_visible(cursor);
}

TEST_F(Slider, ByNameItIsBuiltAndListsItsFieldsInOrder) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUISlider");
  ASSERT_TRUE(cls);
  // Only object, field name, x and y are given; the maximum of 10 checked below comes from the
  // constructor's defaults.
  rt::Value args[] = {rt::Value(knob), rt::Value("rate"), rt::Value(5), rt::Value(6)};
  rt::Value made = rt::Type::createInstance(cls, args);
  auto s = made.as<VxUISlider>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->maxValue, 10);
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "CHANGE_EVENT").value_or(rt::Value()).toText().text(), "change_slider");
  rt::Reflect::setProperty(made, "varString", rt::Value("level"));
  EXPECT_EQ(s->varString.text(), "level");
  EXPECT_EQ(rt::Reflect::getProperty(made, "relativePos").toFloat(), 0);
}

}  // namespace
