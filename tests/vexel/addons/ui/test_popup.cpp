// The popup opened over a UI state with its built-in layout: titles, bodies and button
// labels from quickSetup and the fallback texts, and a real click of a numbered button
// reported to the screen below as "click_popup" before the popup closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gale/Resources.h"

#include "runtime/Reflect.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIPopup.h"
#include "vexel/addons/ui/WidgetFixture.h"
#include "vexel/support/TestLibrary.h"

using namespace vexel;
using addons::ui::VxUIButton;
using addons::ui::VxUIPopup;

namespace {

// A localisation provider that knows no word.
class SilentTongue : public vxtest::FakeTongue {
 public:
  // The empty answer counts as having no word, so the popup must find a text of its own.
  rt::String get(rt::String, rt::String, bool) override { return ""; }
};

// Each test opens a popup over the fixture's state and finds its parts by their names in the
// layout. The layout must be served before the first popup opens, and a popup still open at the
// end is closed before the library goes away.
class Popup : public vxtest::WidgetTest {
 protected:
  // The widget images and the built-in popup layout, served as the game serves them.
  void SetUp() override {
    WidgetTest::SetUp();
    library_ = std::make_unique<vxtest::TestLibrary>("popup");
    for (const char* image : vxtest::widgetImages()) library_->engineImage(image);
    auto layout = gale::Resources::get("__ASSET__:file___ASSET__vexel_vexel_ui_xml_default_popup_xml");
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a layout.
    ASSERT_TRUE(layout);
    // The popup's own _xml_id has no extension, while the file is served under its full name with
    // ".xml".
    library_->text("vexel/vexel-ui/xml/default_popup.xml", layout->toString().text());
  }
  void TearDown() override {
    // Some tests leave their popup open on purpose. It is closed, and an update run, while the
    // library and the state still exist.
    if (state->subState) {
      state->closeSubState();
      update();
    }
    library_.reset();
    WidgetTest::TearDown();
  }
  std::unique_ptr<vxtest::TestLibrary> library_;
  // Labels count only when setUp is true; otherwise quickSetup is not called and the popup shows
  // its fallback texts.
  VxUIPopup::Ref opened(std::vector<const char*> labels = {}, bool setUp = false) {
    auto popup = rt::make<VxUIPopup>();
    if (setUp) {
      auto list = rt::make<rt::Array<rt::String>>();
      for (const char* label : labels) list->push(label);
      // The texts are handed over before the popup is opened. Opening uses them up, and the label
      // test finds _quickSetupParams empty afterwards.
      popup->quickSetup("Save?", "Unsaved changes", list);
    }
    state->openSubState(popup);
    update();
    // This is EXPECT and not ASSERT because gtest's fatal checks need a function that returns
    // void.
    EXPECT_EQ(state->subState, rt::Ref<VxSubState>(popup));
    return popup;
  }
  static rt::Ref<VxUIButton> button(const VxUIPopup::Ref& popup, const char* name) {
    return rt::dynamicCast<VxUIButton>(popup->_ui->getAsset(name));
  }
  static std::string label(const VxUIPopup::Ref& popup, const char* name) {
    auto b = button(popup, name);
    // A missing button or label gives "?", so the comparison in the test fails readably instead of
    // reading through null.
    return b && b->label ? b->label->text.text() : "?";
  }
  static std::string text(const VxUIPopup::Ref& popup, const char* name) {
    auto t = rt::dynamicCast<text::VxText>(popup->_ui->getAsset(name));
    return t ? t->text.text() : "?";
  }
};

TEST_F(Popup, WithoutQuickSetupItAlertsWithOneOkButton) {
  auto popup = opened();
  EXPECT_EQ(popup->_xml_id.text(), "vexel/vexel-ui/xml/default_popup");
  EXPECT_EQ(text(popup, "title"), "Alert!");
  // rfind with position 0 can match only at the very start, so this tests a prefix and leaves the
  // rest of the filler text open.
  EXPECT_EQ(text(popup, "body").rfind("Lorem ipsum dolor sit amet", 0), 0u);
  EXPECT_EQ(label(popup, "btn0"), "Ok");
  EXPECT_TRUE(button(popup, "btn0")->visible);
  // Unused buttons are hidden, not removed: the lookup by name still finds them.
  EXPECT_FALSE(button(popup, "btn1")->visible);
  EXPECT_FALSE(button(popup, "btn2")->visible);
  EXPECT_EQ(popup->scrollFactor->x, 0);
  EXPECT_EQ(button(popup, "btn0")->scrollFactor->x, 0);
}

TEST_F(Popup, QuickSetupLabelsChooseTheModeAndMarkersTakeTheLocalWord) {
  struct Case {
    std::vector<const char*> labels;
    std::vector<std::string> shown;  // "" for a hidden button
  };
  // The number of labels picks how many buttons show: two labels show two and three show three.
  // With no provider set, "<yes>" turns into "Yes", while a marker the popup does not know,
  // "<maybe>", is shown as written.
  const Case cases[] = {
      {{"<yes>", "<no>"}, {"Yes", "No", ""}},
      {{"<yes>", "<no>", "<cancel>"}, {"Yes", "No", "Cancel"}},
      {{"Keep", "<maybe>"}, {"Keep", "<maybe>", ""}},
      // Four labels set no mode: the default one-button mode stays, the first three are used.
      {{"a", "b", "c", "d"}, {"a", "", ""}},
  };
  for (const Case& c : cases) {
    auto popup = opened(c.labels, true);
    EXPECT_EQ(text(popup, "title"), "Save?");
    EXPECT_EQ(text(popup, "body"), "Unsaved changes");
    EXPECT_FALSE(popup->_quickSetupParams);
    const char* names[] = {"btn0", "btn1", "btn2"};
    for (int i = 0; i < 3; ++i) {
      auto b = button(popup, names[i]);
      ASSERT_TRUE(b);
      if (c.shown[i].empty()) {
        EXPECT_FALSE(b->visible) << c.labels.size() << " " << names[i];
      } else {
        EXPECT_TRUE(b->visible) << c.labels.size() << " " << names[i];
        EXPECT_EQ(label(popup, names[i]), c.shown[i]);
      }
    }
    if (c.labels.size() == 4) {
      // The hidden buttons got their labels all the same; only their visibility follows the mode.
      EXPECT_EQ(label(popup, "btn1"), "b");
      EXPECT_EQ(label(popup, "btn2"), "c");
    }
    // The popup is closed before the next round, which expects its own popup to become the state's
    // subState.
    state->closeSubState();
    update();
  }
}

TEST_F(Popup, AProviderGivesTheMarkersTheirWords) {
  addons::ui::VxUIState::static_tongue = rt::make<vxtest::FakeTongue>();
  auto popup = opened({"<yes>", "<no>"}, true);
  // The provider is static and so shared by all popups. It is taken away as soon as the popup is
  // open, and the labels checked below keep the words they were given.
  addons::ui::VxUIState::static_tongue = nullptr;
  EXPECT_EQ(label(popup, "btn0"), "[ui]$POPUP_YES");
  EXPECT_EQ(label(popup, "btn1"), "[ui]$POPUP_NO");
  state->closeSubState();
  update();
  // A provider without a word for the marker leaves the marker's own word.
  addons::ui::VxUIState::static_tongue = rt::make<SilentTongue>();
  // The result differs from having no provider at all: there "<yes>" shows "Yes", here the bare
  // marker word "YES" is left.
  auto silent = opened({"<yes>", "<cancel>"}, true);
  addons::ui::VxUIState::static_tongue = nullptr;
  EXPECT_EQ(label(silent, "btn0"), "YES");
  EXPECT_EQ(label(silent, "btn1"), "CANCEL");
}

TEST_F(Popup, ClickingANumberedButtonReportsItBelowAndCloses) {
  auto popup = opened({"<yes>", "<no>"}, true);
  popup->params = rt::newArray<rt::Value>({rt::Value("mine")});
  auto no = button(popup, "btn1");
  ASSERT_TRUE(no && no->visible);
  // Events from opening the popup are dropped, so the search below sees only what the click
  // caused.
  state->heard.clear();
  click(static_cast<int32_t>(no->x + no->get_width() / 2), static_cast<int32_t>(no->y + no->get_height() / 2));
  // This points into the state's record of events, so it is read out before the next update, which
  // could add to the record.
  const vxtest::Heard* reply = nullptr;
  for (const auto& h : state->heard)
    if (h.name == "click_popup") reply = &h;
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->data.toInt(), 1);
  EXPECT_EQ(reply->sender.as<VxUIPopup>(), popup);
  ASSERT_TRUE(reply->params);
  ASSERT_EQ(reply->params->length(), 2);
  EXPECT_EQ(reply->params->get(0).toInt(), 1);  // the button's own number, then the popup's
  EXPECT_EQ(reply->params->get(1).toText().text(), "mine");
  update();
  EXPECT_FALSE(state->subState);
}

TEST_F(Popup, WordParametersQualifyAndOtherEventsPassThrough) {
  struct Case {
    rt::Value first;
    int32_t number;  // -1: no reply
  };
  // The words stand for the three button numbers, and a fractional number is truncated, so 2.7
  // replies as 2. An unknown word gets no reply and leaves the popup open.
  const Case cases[] = {{rt::Value("affirm"), 0}, {rt::Value("alt"), 1}, {rt::Value("cancel"), 2},
                        {rt::Value("other"), -1}, {rt::Value(2.7), 2}};
  for (const Case& c : cases) {
    auto popup = opened();
    state->heard.clear();
    // The event is delivered by hand because a real button sends its own number and could not
    // produce these parameters.
    popup->getEvent("click_button", rt::Value(), rt::Value(), rt::newArray<rt::Value>({c.first}));
    const int replies = state->count("click_popup");
    EXPECT_EQ(replies, c.number < 0 ? 0 : 1) << c.first.toText().text();
    if (replies) {
      EXPECT_EQ(state->heard.back().data.toInt(), c.number);
    }
    update();
    EXPECT_EQ(static_cast<bool>(state->subState), c.number < 0) << c.first.toText().text();
    if (state->subState) {
      state->closeSubState();
      update();
    }
  }
  auto popup = opened();
  state->heard.clear();
  // Missing parameters must be survived without a reply, and the right word under another event
  // name must not count either. The popup stays open and TearDown closes it.
  popup->getEvent("click_button", rt::Value(), rt::Value(), nullptr);
  popup->getEvent("over_button", rt::Value(), rt::Value(), rt::newArray<rt::Value>({rt::Value("affirm")}));
  EXPECT_EQ(state->count("click_popup"), 0);
}

TEST_F(Popup, ItsWidgetPropertiesAreStoredOnly) {
  auto popup = rt::make<VxUIPopup>();
  EXPECT_TRUE(popup->broadcastToVxUI);
  EXPECT_EQ(popup->alpha, 1);
  popup->set_x(30);
  // Called without arguments, setPosition brings both coordinates to 0, whatever set_x was given
  // before.
  popup->setPosition();
  EXPECT_EQ(popup->x, 0);
  EXPECT_EQ(popup->y, 0);
  rt::Reflect::setProperty(rt::Value(popup), "immovable", true);
  EXPECT_TRUE(popup->get_immovable());
  rt::Reflect::setProperty(rt::Value(popup), "width", 12.5);
  EXPECT_EQ(popup->_width, 12.5);
  EXPECT_TRUE(addons::ui::interfaces::IVxUIWidget::isImplementedBy(rt::Value(popup)));
  // The fallback knows the popup's own flags and returns any other flag unchanged, so a missing
  // text shows its key.
  EXPECT_EQ(popup->myGetTextFallback("$POPUP_OK", "", true).text(), "Ok");
  EXPECT_EQ(popup->myGetTextFallback("$ELSE", "", true).text(), "$ELSE");
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUIPopup");
  ASSERT_TRUE(cls);
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "CLICK_EVENT")->toText().text(), "click_popup");
  EXPECT_TRUE(rt::Type::createInstance(cls, rt::Args()).is<VxUIPopup>());
}

}  // namespace
