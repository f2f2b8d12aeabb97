/*
 * Drives a drop-down menu with simulated clicks, keys and wheel turns and checks its geometry,
 * selection, focus and events. A header click shows the panel and gives the menu the container's
 * focus, which quiets the other widgets; a pick hides the panel, drops the focus, updates the
 * header, runs the callback and then reports. Entries are pairs of id and label, and their buttons
 * are reused when the data changes. The tests share the screen state, its list of heard events and
 * the global pointer and camera, so they restore what they alter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/WidgetFixture.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using namespace vexel;
using addons::ui::StrNameLabel;
using addons::ui::VxUIButton;
using addons::ui::VxUIDropDownMenu;
using Direction = addons::ui::VxUIDropDownMenuDropDirection;
using Strings = std::vector<std::string>;

namespace {

// Drop-downs in the screen's root container at (100, 50): the header spans x 100 to 220
// and y 50 to 70, entry k opens at y 70 + 20 k.
class DropDown : public vxtest::WidgetTest {
 protected:
  // Without byIndex the text serves as both id and label; with it the ids are "0", "1" and so on.
  static VxUIDropDownMenu::Entries entries(std::initializer_list<const char*> labels, bool byIndex = false) {
    auto texts = rt::make<rt::Array<rt::String>>();
    for (const char* l : labels) texts->push(l);
    return VxUIDropDownMenu::makeStrIdLabelArray(texts, byIndex);
  }
  // The id "id3" and the label "Entry 3" differ, so a test can tell which of the two was used.
  static VxUIDropDownMenu::Entries numbered(int n) {
    auto list = rt::make<rt::Array<StrNameLabel::Ref>>();
    for (int i = 0; i < n; ++i)
      list->push(rt::make<StrNameLabel>(rt::String("id" + std::to_string(i)), rt::String("Entry " + std::to_string(i))));
    return list;
  }
  rt::Ref<VxUIDropDownMenu> menu(VxUIDropDownMenu::Entries list, rt::Value onPick = rt::Value(), double y = 50) {
    auto d = rt::make<VxUIDropDownMenu>(100, y, list, onPick);
    state->_ui->add(d);
    update();  // past the container's input delay
    return d;
  }
  // A click on the header, the way the list opens.
  void open() { click(150, 60); }
  // Reads the entry's y at the moment of the call, so the list has to be laid out already. Adding
  // 9 hits the middle of a button 19 high: entry 1 at y 90 is clicked at 99.
  void clickEntry(int k, const rt::Ref<VxUIDropDownMenu>& d) { click(150, static_cast<int32_t>(d->list->get(k)->y) + 9); }
  static void keyUp(SDL_Keycode sym) {
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.sym = sym;
    up.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    up.key.state = SDL_RELEASED;
    SDL_PushEvent(&up);
    vxtest::app().poll();
  }
  // The update between press and release lets the menu see the key go down, and the one after sees
  // it up. Without the release the next tap would not be a fresh press.
  void tap(SDL_Keycode sym) {
    key(sym);
    update();
    keyUp(sym);
    update();
  }
  void wheel(int32_t delta) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = delta;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(e);
    update();
  }
  static std::string headerText(const rt::Ref<VxUIDropDownMenu>& d) { return d->header->text->text.text(); }
  // The panel's own visible flag stands for the open state. It says nothing about the header or
  // the menu as a whole.
  static bool opened(const rt::Ref<VxUIDropDownMenu>& d) { return d->dropPanel->visible; }
};

TEST_F(DropDown, EntriesFromTextsTakeTheTextOrTheIndexAsTheirId) {
  auto byIndex = entries({"a", "b"}, true);
  ASSERT_EQ(byIndex->length(), 2);
  EXPECT_EQ(byIndex->get(0)->name.text(), "0");
  EXPECT_EQ(byIndex->get(1)->name.text(), "1");
  EXPECT_EQ(byIndex->get(1)->label.text(), "b");
  auto byText = entries({"a", "b"});
  EXPECT_EQ(byText->get(1)->name.text(), "b");
}

TEST_F(DropDown, TheListOpensUnderTheHeaderAndAPickClosesItCallsBackThenReports) {
  std::vector<std::string> picked;
  // 99 is a count the test cannot reach, so finding 0 later proves that the callback ran and that
  // no event had been sent by then.
  size_t heardAtCallback = 99;
  auto d = menu(entries({"A", "B", "C"}, true), rt::closure([&](rt::Args args) {
                  picked.push_back(args[0].toText().text());
                  heardAtCallback = state->count("click_dropdown");
                  return rt::Value();
                }));
  auto params = rt::newArray<rt::Value>({rt::Value("p")});
  d->set_params(params);
  EXPECT_EQ(headerText(d), "A");
  EXPECT_EQ(d->get_selectedId().text(), "0");
  EXPECT_FALSE(opened(d));
  // Geometry: the header at the drop-down's origin, the panel under it, an entry per row.
  EXPECT_EQ(d->header->text->x, 102);
  EXPECT_EQ(d->header->text->y, 54);
  EXPECT_EQ(d->header->button->get_width(), 120);
  // The header is 20 high, so the panel starts at 50 + 20 = 70, and three rows of 20 make it 60
  // high.
  EXPECT_EQ(d->dropPanel->y, 70);
  EXPECT_EQ(d->dropPanel->get_height(), 60);
  for (int k = 0; k < 3; ++k) {
    // An entry sits 1 in from the panel's left side and is 118 wide, which leaves 1 on the right
    // of the 120. A height of 19 leaves a gap of 1 before the next row.
    EXPECT_EQ(d->list->get(k)->x, 101) << k;
    EXPECT_EQ(d->list->get(k)->y, 70 + 20 * k) << k;
    EXPECT_EQ(d->list->get(k)->get_width(), 118) << k;
    EXPECT_EQ(d->list->get(k)->get_height(), 19) << k;
  }

  open();
  EXPECT_TRUE(opened(d));
  EXPECT_TRUE(d->list->get(1)->visible);
  EXPECT_EQ(state->_ui->focus, VxSprite::Ref(d));
  // Read here just to empty the list, so that the names checked below come from the pick alone.
  heardNames();
  clickEntry(1, d);
  EXPECT_FALSE(opened(d));
  EXPECT_FALSE(d->list->get(1)->visible);
  EXPECT_FALSE(state->_ui->focus);
  EXPECT_EQ(picked, Strings{"1"});
  EXPECT_EQ(heardAtCallback, 0u);
  EXPECT_EQ(headerText(d), "B");
  EXPECT_EQ(d->get_selectedLabel().text(), "B");
  // The header's arrow button reports its own events; the entries stay quiet.
  EXPECT_EQ(heardNames(), (Strings{"out_button", "click_dropdown"}));
  ASSERT_EQ(state->heard.size(), 0u);

  // Turning the broadcast off stops the event, but the callback still gets the new id.
  d->broadcastToVxUI = false;
  open();
  clickEntry(2, d);
  EXPECT_EQ(picked, (Strings{"1", "2"}));
  EXPECT_EQ(state->count("click_dropdown"), 0);
}

TEST_F(DropDown, TheEventCarriesTheIdAndTheParams) {
  auto d = menu(entries({"A", "B"}));
  auto params = rt::newArray<rt::Value>({rt::Value(7)});
  d->set_params(params);
  open();
  clickEntry(1, d);
  // Points into the list of heard events, which must not grow while the pointer is in use.
  const vxtest::Heard* event = nullptr;
  for (const auto& h : state->heard)
    if (h.name == "click_dropdown") event = &h;
  ASSERT_TRUE(event);
  EXPECT_EQ(event->sender.as<VxUIDropDownMenu>(), d);
  EXPECT_EQ(event->data.toText().text(), "B");
  EXPECT_EQ(event->params, params);
}

TEST_F(DropDown, AnOpenListQuietsTheScreensOtherWidgetsUntilItClosesOrIsDestroyed) {
  int clicks = 0;
  auto other = rt::make<VxUIButton>(400, 300, rt::String("Other"), counter(clicks));
  state->_ui->add(other);
  auto d = menu(entries({"A", "B"}));
  open();
  // The flag is set on the other widget, while the menu's own header button stays live so that it
  // can close the list.
  EXPECT_TRUE(other->skipButtonUpdate);
  EXPECT_FALSE(d->header->button->skipButtonUpdate);
  click(420, 310);  // outside the drop-down: the list closes, the button ignores the press
  EXPECT_FALSE(opened(d));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(other->skipButtonUpdate);
  // The first click was spent on closing the list; with the flag cleared, the same click now
  // reaches the button.
  click(420, 310);
  EXPECT_EQ(clicks, 1);

  // Destroyed while open, it gives the focus back first.
  open();
  ASSERT_TRUE(other->skipButtonUpdate);
  state->_ui->remove(d, true);
  d->destroy();
  EXPECT_FALSE(state->_ui->focus);
  EXPECT_FALSE(other->skipButtonUpdate);
  click(420, 310);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(d->list);
  EXPECT_FALSE(d->dropPanel);
}

TEST_F(DropDown, OnlyALeftPressOutsideOrASecondHeaderClickClosesTheList) {
  auto d = menu(entries({"A", "B"}));
  open();
  // Press and release are sent separately here because the header acts on the release, while a
  // press outside acts at once.
  pointAt(150, 60);
  update();
  press();
  update();
  EXPECT_TRUE(opened(d));  // a press on the header leaves it open...
  release();
  update();
  EXPECT_FALSE(opened(d));  // ...and its release closes it
  open();
  pointAt(600, 400);
  update();
  for (uint8_t which : {SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE}) {
    press(which);
    update();
    release(which);
    update();
    EXPECT_TRUE(opened(d)) << int(which);
  }
  // The list closes on the press, before the release. The release is still sent so that the button
  // is not left down.
  press();
  update();
  EXPECT_FALSE(opened(d));
  release();
  update();
}

TEST_F(DropDown, TheWheelAndTheArrowKeysScrollOneEntryPerFrame) {
  auto d = menu(numbered(10));
  open();
  // Twelve taps on ten entries stop at 9, the last index, where one entry is still shown.
  for (int i = 0; i < 12; ++i) tap(SDLK_DOWN);
  EXPECT_EQ(d->currentScroll, 9);
  EXPECT_EQ(d->list->get(9)->y, d->dropPanel->y);  // only the last, at the panel's top
  // Entries scrolled past keep their visible flag out of it: they are moved 250 below the game's
  // bottom edge.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(d->list->get(k)->y, VxG::height + 250) << k;
  EXPECT_EQ(d->dropPanel->get_height(), 200);  // the panel keeps its size
  tap(SDLK_UP);
  EXPECT_EQ(d->currentScroll, 8);
  // A positive wheel value moves toward the first entry, like the UP key, and a negative one
  // toward the last.
  wheel(3);
  EXPECT_EQ(d->currentScroll, 7);  // one step whatever the wheel says
  wheel(-5);
  EXPECT_EQ(d->currentScroll, 8);
  // Nine taps from position 8 would go one too far, so this also checks the stop at 0.
  for (int i = 0; i < 9; ++i) tap(SDLK_UP);
  EXPECT_EQ(d->currentScroll, 0);
  for (int i = 0; i < 3; ++i) tap(SDLK_DOWN);
  open();  // closes
  open();  // and opens from the first entry
  EXPECT_EQ(d->currentScroll, 0);
  EXPECT_EQ(d->list->get(0)->y, 70);

  d->canScroll = false;
  tap(SDLK_DOWN);
  EXPECT_EQ(d->currentScroll, 0);
  // With one entry the highest position is 0, so there is nowhere to scroll. Its y of 300 keeps
  // the header clear of the first list, which ends at 70 + 200 = 270.
  auto single = menu(numbered(1), rt::Value(), 300);
  click(150, 310);
  ASSERT_TRUE(opened(single));
  tap(SDLK_DOWN);
  EXPECT_EQ(single->currentScroll, 0);
  open();
  EXPECT_FALSE(opened(d));  // closed: no key moves it
  tap(SDLK_DOWN);
  EXPECT_EQ(d->currentScroll, 0);
}

TEST_F(DropDown, AutomaticOpensAboveExactlyWhenTheListWouldPassTheGameAreasBottom) {
  struct Case { int entries; double below; Direction direction; bool up; };
  const double h = VxG::height;
  // y + (n + 1) x 20 against the game height.
  for (const Case& c : {Case{3, 80, Direction::Automatic, false}, Case{3, 79, Direction::Automatic, true},
                        Case{3, 79, Direction::Down, false}, Case{3, 500, Direction::Up, true},
                        Case{10, 219, Direction::Automatic, true}, Case{10, 220, Direction::Automatic, false}}) {
    auto d = rt::make<VxUIDropDownMenu>(100, h - c.below, numbered(c.entries));
    d->set_dropDirection(c.direction);
    EXPECT_EQ(d->dropsUp(), c.up) << c.entries << " " << c.below;
    // Opening up puts the panel's bottom on the header's top: three entries start 60 above the
    // menu's y.
    const double panelTop = c.up ? d->y - c.entries * 20 : d->y + 20;
    // The menu is in no container and gets no update, so setting the direction has to move panel
    // and entries itself.
    EXPECT_EQ(d->dropPanel->y, panelTop) << c.entries << " " << c.below;
    EXPECT_EQ(d->list->get(0)->y, panelTop);
    d->destroy();
  }
  EXPECT_EQ(rt::make<VxUIDropDownMenu>()->dropDirection, Direction::Down);
}

TEST_F(DropDown, NewDataRelabelsTheButtonsThereAreAndMakesOrDropsTheRest) {
  auto d = menu(numbered(5));
  // These references keep the buttons alive after the menu lets go of them, so that the dropped
  // ones can still be looked at.
  std::vector<rt::Ref<VxUIButton>> before(d->list->items().begin(), d->list->items().end());
  // Selects an id the new data does not have, so the later "x" must come from the reset to the
  // first entry.
  d->set_selectedId("id3");
  d->setData(entries({"x", "y"}));
  ASSERT_EQ(d->list->length(), 2);
  EXPECT_EQ(d->list->get(0), before[0]);
  EXPECT_EQ(d->list->get(1), before[1]);
  EXPECT_EQ(d->list->get(1)->label->text.text(), "y");
  // A button's name carries the entry's id, so reusing a button has to renew the name as well as
  // the label.
  EXPECT_EQ(d->list->get(1)->name.text(), "y");
  for (int k = 2; k < 5; ++k) {
    EXPECT_FALSE(d->contains(before[k])) << k;
    EXPECT_FALSE(before[k]->label) << k;  // destroyed
  }
  EXPECT_EQ(d->dropPanel->get_height(), 40);
  EXPECT_EQ(d->get_selectedId().text(), "x");
  EXPECT_EQ(headerText(d), "x");

  d->setData(numbered(5));
  ASSERT_EQ(d->list->length(), 5);
  EXPECT_EQ(d->list->get(0), before[0]);
  for (int k = 2; k < 5; ++k) {
    EXPECT_TRUE(d->contains(d->list->get(k)));
    // A button made while the list is closed has to start hidden, or it would show without its
    // panel.
    EXPECT_FALSE(d->list->get(k)->visible) << k;
  }
  // The first entry is selected every time, also when the old choice is still there.
  d->set_selectedId("id4");
  d->setData(numbered(5));
  EXPECT_EQ(d->get_selectedId().text(), "id0");
  // A made button is bound to its own index.
  open();
  clickEntry(4, d);
  EXPECT_EQ(d->get_selectedId().text(), "id4");

  // No entries select nothing; no list keeps them.
  d->setData(nullptr);
  EXPECT_EQ(d->list->length(), 5);
  EXPECT_EQ(d->get_selectedId().text(), "id4");
  d->setData(rt::make<rt::Array<StrNameLabel::Ref>>());
  EXPECT_EQ(d->list->length(), 0);
  EXPECT_TRUE(d->get_selectedId().isNull());
  EXPECT_TRUE(d->get_selectedLabel().isNull());
  EXPECT_EQ(headerText(d), "");
}

TEST_F(DropDown, AnEmptyOrMissingListSelectsNothingAndShowsAnEmptyHeader) {
  // An empty list and a null one have the same result at creation, unlike in setData().
  for (auto list : {rt::make<rt::Array<StrNameLabel::Ref>>(), VxUIDropDownMenu::Entries()}) {
    auto d = menu(list);
    EXPECT_EQ(d->list->length(), 0);
    EXPECT_TRUE(d->get_selectedId().isNull());
    EXPECT_EQ(headerText(d), "");
    // With no entries the header still opens and closes the panel, and data set later selects its
    // first entry as usual.
    open();
    EXPECT_TRUE(opened(d));
    open();
    d->setData(entries({"Now"}));
    EXPECT_EQ(headerText(d), "Now");
  }
}

TEST_F(DropDown, SelectingByIdOrLabelTakesTheFirstMatchAndIgnoresUnknownOnes) {
  auto list = rt::make<rt::Array<StrNameLabel::Ref>>();
  // Two entries share a label but not an id: choosing "Same" by label finds "a", and the later
  // twin can be reached by its id.
  for (auto [id, label] : {std::pair{"a", "Same"}, std::pair{"b", "Other"}, std::pair{"c", "Same"}})
    list->push(rt::make<StrNameLabel>(id, label));
  auto d = menu(list);
  d->set_selectedId("b");
  d->set_selectedLabel("Same");
  EXPECT_EQ(d->get_selectedId().text(), "a");
  d->set_selectedId("c");
  EXPECT_EQ(d->get_selectedId().text(), "c");
  EXPECT_EQ(d->get_selectedLabel().text(), "Same");
  // The plus sign turns each lambda into a plain function pointer. Their own types differ, and the
  // loop's list needs a single type.
  for (auto unknown : {+[](VxUIDropDownMenu& m) { m.set_selectedId("zz"); },
                       +[](VxUIDropDownMenu& m) { m.set_selectedLabel("Nothing"); }}) {
    unknown(*d);
    EXPECT_EQ(d->get_selectedId().text(), "c");
    EXPECT_EQ(d->get_selectedLabel().text(), "Same");
    EXPECT_EQ(headerText(d), "Same");
  }
  // A relabelled entry keeps the header as it was until something else is selected.
  d->changeLabelById("c", "Renamed");
  EXPECT_EQ(d->getBtnById("c")->label->text.text(), "Renamed");
  // Selecting the id that is already chosen does not refresh the header, so it still reads "Same"
  // while the entry reads "Renamed".
  d->set_selectedId("c");
  EXPECT_EQ(headerText(d), "Same");
  d->changeLabelByIndex(1, "Second");
  EXPECT_EQ(d->getBtnByIndex(1)->label->text.text(), "Second");
  // An index past the end, a negative one and an unknown id each give null, so a caller has to
  // test the result.
  EXPECT_FALSE(d->getBtnByIndex(3));
  EXPECT_FALSE(d->getBtnByIndex(-1));
  EXPECT_FALSE(d->getBtnById("zz"));
  d->changeLabelById("zz", "x");  // nothing to change
  d->changeLabelByIndex(9, "x");
}

TEST_F(DropDown, HidingOrShowingTheDropDownKeepsItsListAsItWas) {
  auto d = menu(entries({"A", "B"}));
  open();
  d->set_visible(false);
  EXPECT_FALSE(d->header->visible);
  // The panel and entries keep their own flags while the menu is hidden, so a list that was open
  // is open again when the menu returns.
  EXPECT_TRUE(opened(d));
  EXPECT_TRUE(d->list->get(0)->visible);
  d->set_visible(true);
  // This click closes the list; hiding and showing the menu afterwards must not open it.
  open();
  d->set_visible(false);
  d->set_visible(true);
  EXPECT_TRUE(d->header->visible);
  EXPECT_FALSE(opened(d));
  EXPECT_FALSE(d->list->get(1)->visible);
}

TEST_F(DropDown, PreparedButtonsKeepTheirOwnHandlersAndSelectNothing) {
  int clicks = 0;
  auto mine = rt::make<VxUIButton>(0, 0, rt::String("Mine"), counter(clicks));
  mine->broadcastToVxUI = false;
  // The data is null and the ready-made buttons come as the last argument. The menu places and
  // sizes them, but with no entries behind them nothing is selected.
  auto d = rt::make<VxUIDropDownMenu>(100, 50, nullptr, rt::Value(), nullptr, nullptr,
                                      rt::newArray<rt::Ref<VxUIButton>>({mine}));
  state->_ui->add(d);
  update();
  EXPECT_TRUE(d->get_selectedId().isNull());
  // A ready-made button gets the full 120, whereas one the menu makes itself is 118 wide.
  EXPECT_EQ(mine->get_width(), 120);
  EXPECT_EQ(mine->x, 101);
  open();
  clickEntry(0, d);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(opened(d));  // not bound to the drop-down: nothing closes it
  EXPECT_EQ(state->count("click_dropdown"), 0);
}

TEST_F(DropDown, OnScreenTheOpenPanelLiesUnderTheHeaderWithThePointedEntryLit) {
  VxG::cameras->set_bgColor(static_cast<int32_t>(0xFF203040u));
  const bool cursor = VxG::mouse->visible;
  // The cursor would be drawn over the entry it points at and spoil the pixel counts; it is
  // restored at the end.
  VxG::mouse->set_visible(false);
  auto d = menu(entries({"MMMM", "MMMM", "MMMM"}));
  open();
  pointAt(150, 99);  // over the second entry
  update();
  vxtest::stage().render();
  // Dark label pixels in a row, between the label's first columns.
  auto inked = [](int32_t rowTop) {
    int dark = 0;
    for (const vxtest::Rgba& p : vxtest::readPixels(103, rowTop + 3, 40, 13)) dark += p.r < 100 && p.g < 100;
    return dark;
  };
  EXPECT_GT(inked(70), 10);
  EXPECT_EQ(inked(90), 0);  // lit: its label turns white
  EXPECT_GT(inked(110), 10);
  // Three rows of 20 from y 70 end the panel at 130: y 120 is inside it and y 135 shows the
  // background.
  const vxtest::Rgba panel = vxtest::readPixel(160, 120), past = vxtest::readPixel(160, 135);
  EXPECT_NE(panel, past);
  EXPECT_EQ(past, vxtest::rgb(0x203040));  // the panel ends at the last entry
  VxG::mouse->set_visible(cursor);
}

TEST_F(DropDown, ByNameItsDirectionFieldsAndHelpersAreThere) {
  const rt::EnumInfo& e = addons::ui::dropDownMenuDropDirectionEnum();
  EXPECT_EQ(e.name().text(), "vexel.addons.ui.VxUIDropDownMenuDropDirection");
  ASSERT_EQ(e.constructors().size(), 3u);
  // The positions matter because a direction can be made from its index, as with 2 for Up below.
  EXPECT_EQ(e.indexOf("Automatic"), 0);
  EXPECT_EQ(e.indexOf("Down"), 1);
  EXPECT_EQ(e.indexOf("Up"), 2);
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUIDropDownMenu");
  ASSERT_TRUE(cls);
  auto made = rt::Type::createInstance(cls, {});
  ASSERT_TRUE(made.as<VxUIDropDownMenu>());
  rt::Reflect::setProperty(made, "dropDirection", e.createByIndex(2));
  EXPECT_EQ(made.as<VxUIDropDownMenu>()->dropDirection, Direction::Up);
  auto helper = rt::Reflect::getStatic(*cls, "makeStrIdLabelArray");
  ASSERT_TRUE(helper && helper->isFunction());
  // True asks for index ids, so the text "q" gets the id "0".
  rt::Value args[] = {rt::Value(rt::newArray<rt::String>({"q"})), rt::Value(true)};
  auto list = rt::call(*helper, args).as<rt::Array<StrNameLabel::Ref>>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->get(0)->name.text(), "0");
  // Setting the flag by name on the menu has to reach the button inside its header.
  rt::Reflect::setProperty(made, "skipButtonUpdate", true);
  EXPECT_TRUE(made.as<VxUIDropDownMenu>()->header->button->skipButtonUpdate);
  EXPECT_TRUE(rt::Type::resolveClass("vexel.addons.ui.VxUIDropDownHeader"));
}

}  // namespace
