/*
 * Checks how a UI state and a UI sub-state build their root container, find a layout, rebuild
 * after a resize, pass on events and let go of what they made. Recording variants keep the events
 * they hear in `heard`, and the tests count those or look at the last one. Many tests call create,
 * update and onResize by hand. Those that go through the static calls of VxUI first make a state
 * current, because these calls look for the deepest open UI state. The mouse, the scale mode and
 * static_tongue are shared by the whole process, so a change to one outlives the object that made
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prism/Error.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/VxGame.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/UIStateFixture.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/WidgetImages.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/EngineImages.h"
#include "vexel/support/LogCapture.h"
#include "vexel/support/TestLibrary.h"

using namespace vexel;
using namespace vexel::addons::ui;
using vxtest::game;

namespace {

class UIStates : public vxtest::UIStateTest {
 protected:
  // Counts log entries that contain the text, not occurrences: an entry holding it twice adds 1,
  // since each find gives true or false. An empty text would match every entry.
  static int lines(const vxtest::LogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& t : log.texts) n += t.find(text) != std::string::npos;
    return n;
  }
};

TEST_F(UIStates, AStateWithoutLayoutHearsFinishLoadOnceFromItsRootBeforeTheInTransition) {
  auto s = rt::make<vxtest::RecordingState>(fade(0.1), nullptr);
  s->create();
  ASSERT_TRUE(s->_ui);
  EXPECT_TRUE(s->_ui->group->members->empty());
  EXPECT_TRUE(s->members->contains(rt::Ref<VxBasic>(s->_ui)));
  // Stops the test here on a miss, because the next line reads heard[0], which would not exist if
  // nothing had been heard.
  ASSERT_EQ(s->count("finish_load"), 1);
  EXPECT_EQ(s->heard[0].sender.as<VxUI>(), s->_ui);
  // Together with the next check this fixes the order: no transition had been requested when
  // finish_load arrived, yet one is pending once create returns.
  EXPECT_FALSE(s->transitionRequestedAtFinish);
  EXPECT_TRUE(s->_requestedSubState);  // the in transition started afterwards
  EXPECT_TRUE(s->tooltips);
  EXPECT_FALSE(s->cursor);
  EXPECT_FALSE(s->_ui->_assetsToCleanUp);  // cleanup ran at the end
}

TEST_F(UIStates, ALayoutFoundNowhereIsLoggedOnceAndSendsNothing) {
  // The tooltip panel's arrow, which every state loads, as the game serves it.
  vxtest::EngineImages arrow{VxUIAssets::IMG_TOOLTIP_ARROW};
  auto s = rt::make<vxtest::RecordingState>();
  s->_xml_id = "nowhere/menu";
  vxtest::LogCapture log;
  s->create();
  // The count must be exactly 1: two places are tried for a layout, and a message for each would
  // give 2.
  EXPECT_EQ(lines(log, "VxUISubState: Could not load _xml_id \"nowhere/menu\""), 1);
  EXPECT_EQ(s->count("finish_load"), 0);
  // The root container is still made when the layout is missing, so it can be dereferenced here;
  // only its loading was left out.
  EXPECT_FALSE(s->_ui->_asset_index);  // never loaded

  auto sub = rt::make<vxtest::RecordingSubState>();
  sub->_xml_id = "nowhere/menu";
  // A second capture, started after the state's message, so that it holds only what the sub-state
  // logs. Unlike the state, the sub-state says nothing about a missing layout.
  vxtest::LogCapture quiet;
  sub->create();
  EXPECT_TRUE(quiet.texts.empty());
  EXPECT_EQ(sub->count("finish_load"), 0);
}

TEST_F(UIStates, LayoutsAreFoundUnderTheXmlFolderOrByTheirIdAndAMalformedOneLeavesCreate) {
  vxtest::TestLibrary library("ui-state-layouts");
  // Ids carry no extension: "menus/main" is found as assets/xml/menus/main.xml, while
  // "Layouts/Side" has no file under that folder and is found as Layouts/Side.xml. The root node
  // names differ, so the checks below can tell which document was loaded.
  library.text("assets/xml/menus/main.xml", "<data><x/></data>")
      .text("Layouts/Side.xml", "<side/>")
      .text("assets/xml/broken.xml", "<a><b></a>");
  auto first = rt::make<vxtest::RecordingState>();
  first->_xml_id = "menus/main";
  first->create();
  ASSERT_TRUE(first->_ui->_data);
  EXPECT_EQ(first->_ui->_data->nodeName().text(), "data");
  auto second = rt::make<vxtest::RecordingState>();
  second->_xml_id = "Layouts/Side";
  second->create();
  ASSERT_TRUE(second->_ui->_data);
  EXPECT_EQ(second->_ui->_data->nodeName().text(), "side");

  // The parser's failure is an error object: the state does not drop it as a text.
  auto thrown = vxtest::thrownValue([] { U::xml("broken"); });
  // An empty result means that nothing was thrown, so the checks on the kind of value must not run
  // in that case.
  ASSERT_TRUE(thrown);
  EXPECT_FALSE(thrown->isString());
  EXPECT_TRUE(thrown->is<prism::Error>());
  auto state = rt::make<vxtest::RecordingState>();
  state->_xml_id = "broken";
  EXPECT_TRUE(vxtest::thrownValue([&] { state->create(); }));
  auto sub = rt::make<vxtest::RecordingSubState>();
  sub->_xml_id = "broken";
  EXPECT_TRUE(vxtest::thrownValue([&] { sub->create(); }));
}

TEST_F(UIStates, VariablesSetBeforeCreateReachTheRootContainer) {
  auto s = rt::make<vxtest::RecordingState>();
  s->setUIVariable("mode", "first");
  s->setUIVariable("mode", "second");
  // Before create there is no root container to take the variables, so they wait in `_ui_vars`.
  // Create hands them over and clears the holder; a later call goes straight to the container and
  // does not bring the holder back.
  ASSERT_TRUE(s->_ui_vars);
  s->create();
  EXPECT_FALSE(s->_ui_vars);
  EXPECT_EQ(s->_ui->getVariable("mode").text(), "second");
  s->setUIVariable("mode", "third");
  EXPECT_FALSE(s->_ui_vars);
  EXPECT_EQ(s->_ui->getVariable("mode").text(), "third");
}

TEST_F(UIStates, TextsComeFromTheProviderTheFallbackOrTheFlag) {
  auto s = rt::make<vxtest::RecordingState>();
  // With neither a provider nor a fallback the flag itself is the answer.
  EXPECT_EQ(s->getText("title").text(), "title");
  // The fallback answers ten times the flag's length, which makes its results easy to recognise:
  // "title" has 5 letters and gives "50", "abc" has 3 and gives "30". It is set before create,
  // which passes it on to the root container.
  s->getTextFallback = rt::closure([](rt::Args args) { return rt::Value(args[0].toText().length() * 10); });
  s->create();
  EXPECT_EQ(s->getText("title").text(), "50");
  EXPECT_EQ(s->_ui->getText("abc").text(), "30");  // handed to the root container

  // The provider is static, so the next state finds it without being given one of its own. It has
  // to be in place before create, where the root container receives it.
  VxUIState::static_tongue = rt::make<vxtest::FakeTongue>();
  auto t = rt::make<vxtest::RecordingState>();
  t->create();
  EXPECT_EQ(t->getText("title").text(), "[ui]title");
  EXPECT_EQ(t->_ui->get_tongue(), VxUIState::static_tongue);
}

TEST_F(UIStates, AResizeRebuildsTheStateAtTheNextUpdateAndTheSubStateAtTheFifth) {
  auto s = rt::make<vxtest::RecordingState>();
  s->reload_ui_on_resize = true;
  s->create();
  auto before = s->_ui;
  // Resizing to the current size shows that the call itself schedules the rebuild, not a change in
  // the measurements.
  const int32_t w = VxG::width, h = VxG::height;
  s->onResize(w, h);
  // A second resize before the update must not lead to a second rebuild; the check against
  // `rebuilt` below would catch one.
  s->onResize(w, h);
  s->update(1.0 / 60);
  // `before` keeps the old container alive past the rebuild, so that its cleared index and its
  // absence from the members can still be examined.
  EXPECT_NE(s->_ui, before);
  EXPECT_FALSE(before->_asset_index);  // destroyed
  EXPECT_FALSE(s->members->contains(rt::Ref<VxBasic>(before)));
  auto rebuilt = s->_ui;
  s->update(1.0 / 60);
  EXPECT_EQ(s->_ui, rebuilt);  // once only
  EXPECT_EQ(s->count("finish_load"), 1);  // the state hears none after a rebuild without document

  auto sub = rt::make<vxtest::RecordingSubState>();
  sub->reload_ui_on_resize = true;
  sub->create();
  auto first = sub->_ui;
  sub->onResize(w, h);
  for (int i = 0; i < 3; ++i) sub->update(1.0 / 60);
  // The count starts at 5 and the three updates above bring it to 2. This resize sets it to 5
  // again, so the four updates that follow leave 1 and the container is unchanged; the fifth
  // rebuilds. Without the restart the rebuild would come at the second of those four.
  sub->onResize(w, h);  // starts the count again
  for (int i = 0; i < 4; ++i) sub->update(1.0 / 60);
  EXPECT_EQ(sub->_ui, first);
  sub->update(1.0 / 60);
  EXPECT_NE(sub->_ui, first);
  // One from create and one from the rebuild. Here the sub-state differs from the state, which
  // stays at 1.
  EXPECT_EQ(sub->count("finish_load"), 2);
  EXPECT_EQ(VxG::width, w);

  // A rebuild asked for with no updates left to count never comes.
  sub->_reload = true;
  // The pending flag is set by hand without a count, a pair that onResize does not produce. The
  // update neither rebuilds nor clears the flag.
  sub->_reload_countdown = 0;
  auto waiting = sub->_ui;
  sub->update(1.0 / 60);
  EXPECT_EQ(sub->_ui, waiting);
  EXPECT_TRUE(sub->_reload);

  // Without the flag a resize schedules nothing.
  auto still = rt::make<vxtest::RecordingState>();
  still->create();
  still->onResize(w, h);
  EXPECT_FALSE(still->_reload);
}

TEST_F(UIStates, AResizeThatSchedulesARebuildMeasuresTheScaleModeAgain) {
  auto saved = VxG::scaleMode;
  auto mode = rt::make<system::scaleModes::BaseScaleMode>();
  // The global scale mode is swapped for one whose deviceSize can be read, so a new measurement
  // shows up as the size passed to onResize. The checks in this test do not end it early, so a
  // failed one still reaches the line that puts the saved mode back.
  VxG::scaleMode = mode;
  auto s = rt::make<vxtest::RecordingState>();
  s->create();
  s->onResize(640, 360);  // the flag is clear: not measured
  EXPECT_NE(mode->deviceSize->x, 640);
  s->reload_ui_on_resize = true;
  s->onResize(640, 360);
  EXPECT_EQ(mode->deviceSize->x, 640);
  EXPECT_EQ(mode->deviceSize->y, 360);
  auto sub = rt::make<vxtest::RecordingSubState>();
  sub->create();
  sub->reload_ui_on_resize = true;
  sub->onResize(320, 200);
  EXPECT_EQ(mode->deviceSize->x, 320);
  // The same call that measures also starts the sub-state's count of updates.
  EXPECT_EQ(sub->_reload_countdown, 5);
  VxG::scaleMode = saved;
}

TEST_F(UIStates, ReloadWithANullIdActsAsTheEmptyId) {
  auto s = rt::make<vxtest::RecordingState>();
  s->create();
  s->_xml_id = nullptr;
  s->reloadUI();
  EXPECT_TRUE(s->_ui);
  // The null id is treated as having no document, so the state's rebuild sends no second
  // finish_load, while the sub-state's below does and reaches 2.
  EXPECT_EQ(s->count("finish_load"), 1);
  auto sub = rt::make<vxtest::RecordingSubState>();
  sub->create();
  sub->_xml_id = nullptr;
  sub->reloadUI();
  EXPECT_EQ(sub->count("finish_load"), 2);
}

TEST_F(UIStates, DestroyReleasesTheRootAndTheTooltips) {
  auto s = rt::make<vxtest::RecordingState>();
  s->create();
  // Held here because destroy clears the state's own reference; the container can then be checked
  // for having been destroyed too.
  auto root = s->_ui;
  s->destroy();
  EXPECT_TRUE(s->destroyed);
  EXPECT_FALSE(s->_ui);
  EXPECT_FALSE(s->tooltips);
  EXPECT_FALSE(root->_asset_index);
  auto sub = rt::make<vxtest::RecordingSubState>();
  sub->create();
  sub->destroy();
  EXPECT_TRUE(sub->destroyed);
  EXPECT_FALSE(sub->_ui);
  EXPECT_FALSE(sub->tooltips);
}

TEST_F(UIStates, TheCursorHidesWhileASubStateIsOpenOnlyWhenAsked) {
  auto s = rt::make<vxtest::RecordingState>();
  s->_makeCursor = true;
  s->hideCursorOnSubstate = true;
  s->create();
  ASSERT_TRUE(s->cursor);
  EXPECT_TRUE(s->members->contains(rt::Ref<VxBasic>(s->cursor)));
  EXPECT_FALSE(s->cursor->visible);  // nothing to point at yet
  s->cursor->addWidget(rt::make<VxUIButton>(10, 10, rt::String(), rt::Value(), false, true));
  // Adding a widget does not by itself settle where the cursor points. This call looks for a place
  // from index 0 and makes the cursor visible, which the hiding checks need as their starting
  // point.
  s->cursor->findVisibleLocation(0);
  ASSERT_TRUE(s->cursor->visible);
  s->openSubState(rt::make<VxSubState>());
  EXPECT_FALSE(s->cursor->visible);
  s->closeSubState();
  EXPECT_TRUE(s->cursor->visible);
  // A cursor already hidden when the sub-state opens was not hidden by it: it stays hidden.
  s->cursor->set_visible(false);
  s->openSubState(rt::make<VxSubState>());
  // `_cursorHidden` records whether opening the sub-state did the hiding. Closing shows the cursor
  // again only if it did, so one hidden by someone else is left alone.
  EXPECT_FALSE(s->_cursorHidden);
  s->closeSubState();
  EXPECT_FALSE(s->cursor->visible);
  s->cursor->set_visible(true);

  s->hideCursorOnSubstate = false;
  s->openSubState(rt::make<VxSubState>());
  EXPECT_TRUE(s->cursor->visible);
  // A UI sub-state never hides its cursor for a sub-state of its own.
  auto sub = rt::make<vxtest::RecordingSubState>();
  sub->_makeCursor = true;
  sub->create();
  ASSERT_TRUE(sub->cursor);
  // Made visible by hand, so that hiding it on openSubState would be noticed.
  sub->cursor->set_visible(true);
  sub->openSubState(rt::make<VxSubState>());
  EXPECT_TRUE(sub->cursor->visible);
  // A cursor events reach getEvent with the widget as sender.
  auto widget = rt::make<VxSprite>();
  // Calls the cursor's callback directly, in place of a real click, to follow the event from the
  // cursor to the state.
  rt::callWith(s->cursor->callback, rt::Value("cursor_click"), rt::Value(widget));
  ASSERT_EQ(s->heard.back().name, "cursor_click");
  EXPECT_EQ(s->heard.back().sender.as<VxSprite>(), widget);
  // The cursor left its own mouse in the engine; a plain one goes back.
  vxtest::restorePlainMouse();
}

TEST_F(UIStates, ACursorMadeInCreateTakesTheLoadedWidgetsAndPointsAtTheFirst) {
  vxtest::TestLibrary library("ui-state-cursor");
  // The buttons in the layout load their pictures while create runs, so the library must serve
  // them before that.
  for (const char* id : vxtest::widgetImages()) library.engineImage(id);
  library.text("assets/xml/pick.xml", R"(<data>
      <button id="first" x="50" y="60" label="One"/>
      <button id="second" x="150" y="60" label="Two"/>
    </data>)");
  auto s = rt::make<vxtest::RecordingState>();
  s->_makeCursor = true;
  s->_xml_id = "pick";
  s->create();
  ASSERT_TRUE(s->cursor && s->cursor->_widgets);
  ASSERT_EQ(s->cursor->_widgets->length(), 2);
  // The test never adds a widget to the cursor itself: the two buttons were collected during
  // create, in document order. Raw pointers are compared, so this checks for the same object and
  // not an equal one.
  EXPECT_EQ(s->cursor->_widgets->get(0).get(), s->_ui->getAsset("first").get());
  EXPECT_EQ(s->cursor->location, 0);
  EXPECT_TRUE(s->cursor->visible);
  vxtest::restorePlainMouse();
}

TEST_F(UIStates, WidgetEventsReachTheDeepestOpenUIStateInTheGameLoop) {
  auto s = rt::make<vxtest::RecordingState>();
  makeCurrent(s);
  EXPECT_TRUE(s->_ui->get_isRoot());
  auto button = rt::make<VxSprite>();
  VxUI::event("click_button", rt::Value(button), 3);
  ASSERT_EQ(s->count("click_button"), 1);
  EXPECT_EQ(s->heard.back().data.toInt(), 3);
  // A request, unlike an event, returns what the state's handler answers, so the recording state
  // is given an answer first.
  s->answer = "yes";
  EXPECT_EQ(VxUI::request("ask", rt::Value(button), rt::Value()).toText().text(), "yes");

  // A UI sub-state opened by request at the next update takes the events.
  auto sub = rt::make<vxtest::RecordingSubState>();
  s->openSubState(sub);
  // openSubState only files a request, and the sub-state takes over at the next step. Until then
  // the parent is still the deepest UI state and hears the event.
  VxUI::event("early", rt::Value(button), rt::Value());  // not open yet
  EXPECT_EQ(s->count("early"), 1);
  vxtest::step(17);
  ASSERT_EQ(s->subState, rt::Ref<VxSubState>(sub));
  // Being root is not fixed at creation: the parent's container loses it while the sub-state is
  // open.
  EXPECT_FALSE(s->_ui->get_isRoot());
  EXPECT_TRUE(sub->_ui->get_isRoot());
  EXPECT_EQ(VxUI::getLeafUIState(), rt::Ref<VxState>(sub));
  VxUI::event("click_button", rt::Value(button), rt::Value());
  EXPECT_EQ(sub->count("click_button"), 1);
  EXPECT_EQ(s->count("click_button"), 1);
  EXPECT_TRUE(VxG::mouse->visible);

  // An ordinary sub-state over the UI state leaves no UI state to report to.
  s->closeSubState();
  // The step lets the close take effect before the next sub-state is requested.
  vxtest::step(17);
  s->openSubState(rt::make<VxSubState>());
  vxtest::step(17);
  // The deepest open state is now an ordinary one. The search does not fall back to the UI state
  // beneath it, so the event is dropped, the request gives null and no text provider is found.
  EXPECT_FALSE(VxUI::getLeafUIState());
  vxtest::LogCapture log;
  VxUI::event("click_button", rt::Value(button), rt::Value());
  EXPECT_TRUE(VxUI::request("ask", rt::Value(button), rt::Value()).isNull());
  EXPECT_EQ(s->count("click_button"), 1);
  // The capture spans both the event and the request, and the two together log a single warning.
  EXPECT_EQ(lines(log, "Warning, VxUI event not handled, IVxUIWidgets need to exist within an IVxUIState"), 1);
  EXPECT_FALSE(VxUI::__getTongue());
  s->closeSubState();
  vxtest::step(17);
}

TEST_F(UIStates, ADropDownTakesTheFocusOfTheLeafStateWhileItsListShows) {
  auto s = rt::make<vxtest::RecordingState>();
  // The menu reports its list through the leaf UI state, so the state has to be current before
  // showList can move the focus.
  makeCurrent(s);
  vxtest::EngineImages skin{vxtest::widgetImages()};
  auto menu = rt::make<VxUIDropDownMenu>();
  s->_ui->add(menu);
  menu->showList(true);
  EXPECT_EQ(s->_ui->focus, VxSprite::Ref(menu));
  menu->showList(false);
  EXPECT_FALSE(s->_ui->focus);
}

TEST_F(UIStates, ASubStateTakesItsParentsResizeFlagAndShowsTheMouse) {
  const bool mouseWasVisible = VxG::mouse->visible;
  struct Case { bool parentIsUI, parentFlag, ownFlag, result; };
  // A UI parent's flag replaces the sub-state's own in both directions: parent true with own false
  // gives true, parent false with own true gives false. An ordinary parent has no such flag, so
  // own true stays true.
  for (const Case& c : {Case{true, true, false, true}, Case{true, false, true, false}, Case{false, false, true, true}}) {
    rt::Ref<VxState> parent;
    if (c.parentIsUI) {
      auto ui = rt::make<vxtest::RecordingState>();
      ui->reload_ui_on_resize = c.parentFlag;
      parent = ui;
    } else {
      parent = rt::make<VxState>();
    }
    auto sub = rt::make<vxtest::RecordingSubState>();
    sub->reload_ui_on_resize = c.ownFlag;
    sub->_parentState = parent;
    // Hidden anew for each case, so that a visible mouse afterwards can only be the work of
    // create.
    VxG::mouse->set_visible(false);
    sub->create();
    EXPECT_EQ(sub->reload_ui_on_resize, c.result) << c.parentIsUI << c.parentFlag;
    EXPECT_TRUE(VxG::mouse->visible);
  }
  VxG::mouse->set_visible(mouseWasVisible);
}

TEST_F(UIStates, ForcedScrollFactorsSkipEmptySlots) {
  auto sub = rt::make<vxtest::RecordingSubState>();
  sub->create();
  auto a = rt::make<VxSprite>(), b = rt::make<VxSprite>();
  sub->_ui->add(a);
  sub->_ui->add(b);
  // The emptied slot comes before b, so b gets its factors only if the walk passes over the gap
  // and goes on. The container itself must take them as well.
  sub->_ui->group->members->set(0, nullptr);
  sub->forceScrollFactor(0.25, 0.5);
  EXPECT_EQ(b->scrollFactor.get_x(), 0.25);
  EXPECT_EQ(b->scrollFactor.get_y(), 0.5);
  EXPECT_EQ(sub->_ui->scrollFactor.get_y(), 0.5);
}

TEST_F(UIStates, ByNameTheStatesListTheirFieldsAndAnswerTheirInterfaces) {
  vxtest::EngineImages skin{vxtest::widgetImages()};  // a drop-down's parts
  struct Case { const char* cls; const char* base; std::vector<std::string> first; };
  for (const Case& c : {Case{"vexel.addons.ui.VxUIState", "vexel.addons.transition.VxTransitionableState",
                             {"destroyed", "cursor", "hideCursorOnSubstate", "_cursorHidden", "tooltips", "_xml_id",
                              "_makeCursor", "_ui_vars", "_ui", "_tongue", "reload_ui_on_resize", "_reload",
                              "_reload_countdown"}},
                        Case{"vexel.addons.ui.VxUISubState", "vexel.VxSubState",
                             {"destroyed", "cursor", "_makeCursor", "tooltips", "_xml_id", "_ui", "_tongue",
                              "reload_ui_on_resize", "_reload", "_reload_countdown"}}}) {
    const rt::ClassInfo* cls = rt::Type::resolveClass(c.cls);
    ASSERT_TRUE(cls) << c.cls;
    EXPECT_EQ(cls->base()->name().text(), c.base);
    auto names = cls->fieldNames();
    // Strictly greater, because the check after the loop reads the name just past the class's own
    // fields.
    ASSERT_GT(names.size(), c.first.size());
    for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(names[i].text(), c.first[i]) << c.cls;
    // The base class's fields follow directly after the class's own. For VxUIState that is index
    // 13, after 13 names; an additional field of its own would shift the base's first name and
    // fail here.
    EXPECT_EQ(names[c.first.size()].text(), cls->base()->fieldNames()[0].text());
  }
  const rt::ClassInfo* state = rt::Type::resolveClass("vexel.addons.ui.VxUIState");
  auto made = rt::Type::createInstance(state, {}).as<VxUIState>();
  ASSERT_TRUE(made);
  // A closure field that was never set reads as null, while a method reads as a function even on a
  // fresh instance.
  EXPECT_TRUE(rt::Reflect::field(rt::Value(made), "getTextFallback").isNull());
  EXPECT_TRUE(rt::Reflect::field(rt::Value(made), "setUIVariable").isFunction());
  rt::Reflect::setStatic(*state, "static_tongue", rt::Value(rt::make<vxtest::FakeTongue>()));
  EXPECT_TRUE(VxUIState::static_tongue);
  const rt::Value sub = rt::Type::createInstance(rt::Type::resolveClass("vexel.addons.ui.VxUISubState"), {});
  ASSERT_TRUE(sub.is<VxUISubState>());

  // Pairs a value with an interface name and the expected answer. The false rows matter as much: a
  // root container is a widget but no UI state, a plain sprite is no widget, and null belongs to
  // no interface.
  struct Is { const char* name; rt::Value value; bool expected; };
  for (const Is& i : {Is{"vexel.addons.ui.interfaces.IVxUIState", rt::Value(made), true},
                      Is{"vexel.addons.ui.interfaces.IEventGetter", sub, true},
                      Is{"vexel.addons.ui.interfaces.IEventGetter", rt::Value(VxUI::allocate()), true},
                      Is{"vexel.addons.ui.interfaces.IVxUIState", rt::Value(VxUI::allocate()), false},
                      Is{"vexel.addons.ui.interfaces.IVxUIWidget", rt::Value(VxUI::allocate()), true},
                      Is{"vexel.addons.ui.interfaces.IResizable", rt::Value(VxUI::allocate()), false},
                      Is{"vexel.addons.ui.interfaces.IHasParams", rt::Value(VxUI::allocate()), false},
                      Is{"vexel.addons.ui.interfaces.ILocaleHub", rt::Value(rt::make<vxtest::FakeTongue>()), true},
                      Is{"vexel.addons.ui.interfaces.IVxUIClickable", rt::Value(rt::make<VxUIDropDownMenu>()), true},
                      Is{"vexel.addons.ui.interfaces.IVxUIWidget", rt::Value(rt::make<VxSprite>()), false},
                      Is{"vexel.addons.ui.interfaces.IVxUIWidget", rt::Value(), false}}) {
    const rt::ClassInfo* iface = rt::Type::resolveClass(i.name);
    ASSERT_TRUE(iface) << i.name;
    EXPECT_TRUE(iface->isInterface());
    EXPECT_EQ(rt::Type::isOfClass(i.value, iface), i.expected) << i.name;
  }
}

}  // namespace

namespace {

TEST_F(UIStates, FontLookUpsUseTheLeafStatesProvider) {
  auto s = rt::make<vxtest::RecordingState>();
  // Set on the state itself before it is made current, since create is where the root container is
  // given its provider.
  s->_tongue = rt::make<vxtest::FakeTongue>();
  makeCurrent(s);
  EXPECT_EQ(VxUI::__getTongue(), s->_tongue);
  // The results differ from what was asked, 18 for 9 and "local_vera" for "vera", which shows that
  // the provider was consulted.
  EXPECT_EQ(VxUI::fontSize("vera", 9), 18);
  EXPECT_EQ(VxUI::fontStr("vera", "b").text(), "assets/fonts/local_verab");
  // Searching backwards from position 0 can only match at the start, so this tests a prefix and
  // leaves the ending open.
  EXPECT_EQ(VxUI::font("vera", nullptr, nullptr).text().rfind("assets/fonts/local_vera", 0), 0u);
  EXPECT_EQ(s->_ui->get_tongue(), s->_tongue);  // handed to the root container at create
}

TEST_F(UIStates, TheTooltipManagerReadsTheDefaultStyleAndTellsItsOwner) {
  auto s = rt::make<vxtest::RecordingState>();
  s->create();
  // Before a definition is read, the default style is a copy of the panel's own.
  auto builtIn = s->tooltips->defaultStyle;
  ASSERT_TRUE(builtIn);
  EXPECT_NE(builtIn, s->tooltips->tooltip->style);
  // The definition is put straight into the index in place of a loaded layout. init must be called
  // again to pick it up, as create has already set the built-in style.
  s->_ui->_definition_index->set("default:tooltip", element("<default name='tooltip'/>"));
  s->tooltips->init();
  ASSERT_TRUE(s->tooltips->defaultStyle);
  EXPECT_NE(s->tooltips->defaultStyle, builtIn);
  // The panel now shares the very object held as default style, whereas before the definition was
  // read the two were separate.
  EXPECT_EQ(s->tooltips->tooltip->style, s->tooltips->defaultStyle);

  auto sub = rt::make<vxtest::RecordingSubState>();
  sub->create();
  // The manager keeps its owner in one of two references, depending on its kind; for a sub-state
  // the one for states stays empty.
  EXPECT_EQ(sub->tooltips->subState.lock(), rt::Ref<VxState>(sub));
  EXPECT_FALSE(sub->tooltips->state.lock());
  sub->tooltips->show(0);  // nothing registered: nothing shows, and nothing fails
  EXPECT_FALSE(sub->tooltips->isVisible());
}

}  // namespace
