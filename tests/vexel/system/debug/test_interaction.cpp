// The "Tools" window: its toolbar, the active tool, the pointer and keys it follows, the
// cursors it shows, the selection queries and outline; and the tool base.
#include <gtest/gtest.h>

#include "InteractionFixture.h"
#include "runtime/Function.h"
#include "vexel/VxSubState.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"

namespace {

using vexel::VxG;
using vxtest::probe;
using vexel::system::debug::interaction::ObjectList;
using namespace vexel::system::debug::interaction::tools;

// A tool with a button of its own, for toolbar layouts.
class ButtonTool : public Tool {
  RT_CLASS(ButtonTool, Tool, "vxtest.ButtonTool")
 public:
  int activations = 0, deactivations = 0;
  rt::Ref<Tool> init(rt::Ref<vexel::system::debug::interaction::Interaction> b) override {
    Tool::init(b);
    _name = "Extra";
    _shortcut = "E";
    setButton(_Mover::GraphicMoverTool::staticClass().asValue());
    return rt::Ref<Tool>(this);
  }
  void activate() override { ++activations; }
  void deactivate() override { ++deactivations; }
};
RT_REGISTER(ButtonTool)
void ButtonTool::bind(rt::ClassBuilder<ButtonTool>& c) { c.constructor<>(); }

class ToolsWindow : public vxtest::InteractionTest {
 protected:
  std::vector<std::pair<double, double>> buttonPlaces() {
    std::vector<std::pair<double, double>> out;
    for (const auto& t : brain->_tools->items())
      if (t->button) out.emplace_back(t->button->x, t->button->y);
    return out;
  }
  rt::Ref<vexel::math::VxRect> area(double x, double y, double w, double h) {
    return rt::make<vexel::math::VxRect>(x, y, w, h);
  }
};

TEST_F(ToolsWindow, FiveToolsFourButtonsInRowsOfTwo) {
  EXPECT_EQ(brain->_title->text.text(), "Tools");
  EXPECT_EQ(brain->x, 2);
  EXPECT_EQ(brain->y, 100);
  EXPECT_EQ(brain->_width, 60);
  EXPECT_EQ(brain->_height, 60);
  ASSERT_EQ(brain->_tools->length(), 5);
  EXPECT_EQ(brain->countToolsWithUIButton(), 4);
  EXPECT_EQ(buttonPlaces(), (std::vector<std::pair<double, double>>{{10, 20}, {35, 20}, {10, 40}, {35, 40}}));
  EXPECT_TRUE(rt::dynamicCast<Pointer>(brain->_tools->get(0)));
  EXPECT_TRUE(rt::dynamicCast<Mover>(brain->_tools->get(1)));
  EXPECT_TRUE(rt::dynamicCast<Eraser>(brain->_tools->get(2)));
  EXPECT_TRUE(rt::dynamicCast<Transform>(brain->_tools->get(3)));
  EXPECT_TRUE(rt::dynamicCast<ToggleBounds>(brain->_tools->get(4)));
  EXPECT_EQ(brain->getTool(Eraser::staticClass().asValue()), brain->_tools->get(2));  // no button, still found
  EXPECT_EQ(brain->getTool(Tool::staticClass().asValue()), brain->_tools->get(0));    // subclasses count
  EXPECT_FALSE(brain->activeTool);
  // Buttons start toggled: in toggle mode that shows as alpha 0.3.
  EXPECT_TRUE(tool<Pointer>()->button->toggled);
  EXPECT_NEAR(double(tool<Pointer>()->button->alpha), 0.3, 1e-12);

  auto extra = rt::make<ButtonTool>();
  brain->addTool(extra);
  EXPECT_EQ(extra->button->x, 10);
  EXPECT_EQ(extra->button->y, 60);
  EXPECT_EQ(brain->_width, 60);
  EXPECT_EQ(brain->_height, 85);

  brain->removeTool(tool<Pointer>());
  EXPECT_EQ(buttonPlaces(), (std::vector<std::pair<double, double>>{{10, 20}, {35, 20}, {10, 40}, {35, 40}}));
  EXPECT_EQ(brain->_height, 60);
  brain->removeTool(tool<Eraser>());  // no button: only taken out
  EXPECT_EQ(brain->_tools->length(), 4);
  brain->removeTool(tool<Eraser>());  // not there any more: nothing
  brain->resizeByTotal(0);
  EXPECT_EQ(brain->_width, 50);  // 10 x 10 asked, the minimum kept
  EXPECT_EQ(brain->_height, 30);
  brain->resizeByTotal(1);
  EXPECT_EQ(brain->_width, 50);
  EXPECT_EQ(brain->_height, 35);
}

TEST_F(ToolsWindow, TheActiveToolSwitchesAndTheEngineMouseFollowsIt) {
  auto extra = rt::make<ButtonTool>();
  brain->addTool(extra);
  EXPECT_EQ(brain->_tools->length(), 6);
  extra->onButtonClicked();
  EXPECT_EQ(brain->activeTool, extra);
  EXPECT_TRUE(extra->isActive());
  EXPECT_FALSE(extra->button->toggled);
  EXPECT_EQ(extra->activations, 1);
  EXPECT_FALSE(VxG::mouse->enabled);
  EXPECT_TRUE(VxG::mouse->useSystemCursor);  // a tool without a cursor image keeps the system's
  extra->onButtonClicked();  // the active tool again: none active
  EXPECT_FALSE(brain->activeTool);
  EXPECT_EQ(extra->deactivations, 1);
  EXPECT_TRUE(extra->button->toggled);
  EXPECT_TRUE(VxG::mouse->useSystemCursor);
  EXPECT_TRUE(VxG::mouse->enabled);

  activate(extra);
  activate(tool<Pointer>());
  EXPECT_EQ(extra->deactivations, 2);
  EXPECT_TRUE(extra->button->toggled);
  // The window hidden by its own flag: the tool stays the active one but is not active.
  brain->Window::setVisible(false);
  EXPECT_EQ(brain->activeTool, tool<Pointer>());
  EXPECT_FALSE(tool<Pointer>()->isActive());
  brain->Window::setVisible(true);
  // Hiding the debugger alone changes nothing of the tool, and keeps the engine mouse off.
  showDebugger(false);
  EXPECT_TRUE(tool<Pointer>()->isActive());
  EXPECT_FALSE(VxG::mouse->enabled);
  showDebugger(true);
  // Hiding the window through its toggle switches the tool off.
  brain->toggleVisible();
  EXPECT_FALSE(brain->activeTool);
  EXPECT_TRUE(VxG::mouse->enabled);
}

TEST_F(ToolsWindow, AToolWithoutAButtonSwitchesLikeTheOthers) {
  auto eraser = tool<Eraser>();
  auto doomed = sprite(300, 300, 10, 10);
  selection()->add(doomed);
  activate(eraser);  // it deletes at once and leaves no tool active
  EXPECT_FALSE(doomed->alive);
  EXPECT_EQ(selection()->length, 0);
  EXPECT_FALSE(brain->activeTool);
  EXPECT_TRUE(VxG::mouse->enabled);
  activate(tool<Mover>());
  activate(eraser);  // switching away from a buttoned tool to it works the same
  EXPECT_TRUE(tool<Mover>()->button->toggled);
  EXPECT_FALSE(brain->activeTool);
}

TEST_F(ToolsWindow, HidingTheWindowBeforeAnyShowHidesBothCursors) {
  VxG::mouse->set_visible(true);
  VxG::mouse->set_useSystemCursor(true);
  showDebugger(false);  // restores the values saved when it was shown
  rt::Ref<Interaction> fresh = rt::make<Interaction>(container);  // never saw the debugger shown
  container->addChild(fresh);
  VxG::mouse->set_visible(true);
  VxG::mouse->set_useSystemCursor(true);
  fresh->toggleVisible();
  EXPECT_FALSE(VxG::mouse->visible);
  EXPECT_FALSE(VxG::mouse->useSystemCursor);
  EXPECT_FALSE(fresh->_customCursor->visible);
  fresh->destroy();
  container->removeChild(fresh);
  VxG::mouse->set_visible(false);
}

TEST_F(ToolsWindow, AKeyIsJustPressedInTheTurnAfterItWentUp) {
  while (brain->_turn < 7) turn();
  keyDown(SDLK_DELETE);
  EXPECT_TRUE(brain->keyPressed(46));
  keyUp(SDLK_DELETE);
  EXPECT_FALSE(brain->keyPressed(46));
  EXPECT_FALSE(brain->keyJustPressed(46));  // turn 7
  turn();
  EXPECT_TRUE(brain->keyJustPressed(46));  // turn 8
  turn();
  EXPECT_FALSE(brain->keyJustPressed(46));
  EXPECT_FALSE(brain->keyJustPressed(65));  // never released: never reported
  // Hidden, the window counts no turns, though it still follows the keys.
  showDebugger(false);
  const int32_t turnBefore = brain->_turn;
  keyDown(SDLK_LSHIFT);
  turn();
  EXPECT_EQ(brain->_turn, turnBefore);
  EXPECT_TRUE(brain->keyPressed(16));
}

TEST_F(ToolsWindow, ThePointerFlagsFollowTheButtonOutsideTheDebugger) {
  press(400, 300);
  EXPECT_FALSE(brain->pointerJustPressed);  // the turn cleared it
  EXPECT_TRUE(brain->pointerPressed);
  EXPECT_EQ(brain->vexelPointer->x, 400);
  EXPECT_EQ(brain->vexelPointer->y, 300);
  moveTo(500, 310);
  EXPECT_EQ(brain->vexelPointer->x, 500);
  mouseUp(500, 310);
  EXPECT_TRUE(brain->pointerJustReleased);
  EXPECT_FALSE(brain->pointerPressed);
  turn();
  // A press on a debugger element sets nothing; its release does.
  auto element = rt::make<prism::Sprite>();
  element->addChild(rt::make<prism::Bitmap>(rt::make<prism::BitmapData>(30, 30, true, -1)));
  element->x = 600;
  container->addChild(element);
  brain->pointerPressed = true;
  moveTo(610, 10);
  mouseDown(610, 10);
  EXPECT_FALSE(brain->pointerJustPressed);
  mouseUp(610, 10);
  EXPECT_TRUE(brain->pointerJustReleased);
  EXPECT_FALSE(brain->pointerPressed);
  // Over the debugger's container while shown; the event goes no further.
  EXPECT_TRUE(brain->_debuggerInteraction);
  moveTo(900, 400);
  EXPECT_FALSE(brain->_debuggerInteraction);
}

TEST_F(ToolsWindow, TheActiveToolsCursorReplacesTheEnginesOutsideTheDebugger) {
  activate(tool<Transform>());
  moveTo(700, 400);
  turn();
  auto layer = brain->_customCursor;
  ASSERT_TRUE(layer->visible);
  std::vector<std::string> shown;
  for (const auto& child : layer->children())
    if (child->visible) shown.push_back(child->name.text());
  EXPECT_EQ(shown, (std::vector<std::string>{"Transform"}));
  EXPECT_EQ(layer->x, 700);  // empty images: no offset
  EXPECT_FALSE(VxG::mouse->visible);
  // Five cursors: the pointer's, the mover's, the transform's own and its four.
  EXPECT_EQ(layer->numChildren(), 7);
  activate(nullptr);
  EXPECT_TRUE(VxG::mouse->useSystemCursor);
  EXPECT_FALSE(layer->visible);
}

TEST_F(ToolsWindow, QueriesWalkFromTheTopAndIntoGroups) {
  auto a = sprite(200, 200, 50, 50), b = sprite(220, 220, 50, 50);
  auto items = brain->getItemsWithinState(probe(), area(230, 230, 1, 1));
  ASSERT_EQ(items->length(), 2);
  EXPECT_EQ(items->get(0), b);
  EXPECT_EQ(items->get(1), a);
  EXPECT_EQ(brain->getTopItemWithinState(probe(), area(230, 230, 0, 0)), b);  // a zero area inside overlaps
  EXPECT_FALSE(brain->getTopItemWithinState(probe(), area(270, 220, 10, 10)));  // touching an edge only
  EXPECT_EQ(brain->getTopItemWithinState(probe(), area(269.9, 220, 10, 10)), b);

  // A group above them whose members lie elsewhere answers for everything below it.
  auto group = rt::make<vexel::group::VxTypedGroup>();
  probe()->add(group);
  auto inGroup = sprite(600, 600, 10, 10, group);
  EXPECT_FALSE(brain->getTopItemWithinState(probe(), area(230, 230, 1, 1)));
  EXPECT_EQ(brain->getItemsWithinState(probe(), area(230, 230, 1, 1))->length(), 2);
  EXPECT_EQ(brain->getTopItemWithinState(probe(), area(605, 605, 1, 1)), inGroup);
  group->visible = false;  // skipped with its members
  EXPECT_EQ(brain->getTopItemWithinState(probe(), area(230, 230, 1, 1)), b);
  EXPECT_EQ(brain->getItemsWithinState(probe(), area(0, 0, 1000, 1000))->length(), 2);
  // A plain engine object is never an item.
  probe()->add(rt::make<vexel::VxBasic>());
  EXPECT_EQ(brain->getItemsWithinState(probe(), area(0, 0, 1000, 1000))->length(), 2);
  b->kill();
  EXPECT_EQ(brain->getTopItemWithinState(probe(), area(230, 230, 1, 1)), a);
}

TEST_F(ToolsWindow, TheDeepestOpenSubStateAnswersForTheTopItem) {
  auto inState = sprite(200, 200, 50, 50);
  auto sub = rt::make<vexel::VxSubState>();
  probe()->subState = sub;
  auto inSub = rt::make<vexel::VxSprite>(210, 210);
  inSub->makeGraphic(10, 10);
  sub->add(inSub);
  auto items = brain->getItemsWithinState(probe(), area(215, 215, 1, 1));
  ASSERT_EQ(items->length(), 2);
  EXPECT_EQ(items->get(0), inState);  // the state's items first
  EXPECT_EQ(items->get(1), inSub);
  EXPECT_EQ(brain->getTopItemWithinState(probe(), area(215, 215, 1, 1)), inSub);
  EXPECT_FALSE(brain->getTopItemWithinState(probe(), area(240, 240, 1, 1)));
  probe()->subState = nullptr;
  EXPECT_THROW(brain->getItemsWithinState(nullptr, area(0, 0, 1, 1)), rt::Thrown);
}

TEST_F(ToolsWindow, TheOutlineIsDrawnOnlyInBlitRendering) {
  auto object = sprite(50, 50, 20, 20);
  selection()->add(object);
  VxG::camera->buffer = rt::make<prism::BitmapData>(200, 200, true, static_cast<int32_t>(0xFF000000u));
  brain->drawItemsSelection();  // draw-tile rendering: nothing
  EXPECT_EQ(uint32_t(VxG::camera->buffer->getPixel32(49, 60)), 0xFF000000u);
  EXPECT_FALSE(brain->getDebugGraphics());
  VxG::renderBlit = true;
  brain->drawItemsSelection();
  VxG::renderBlit = false;
  const uint32_t edge = VxG::camera->buffer->getPixel32(49, 60);
  for (int shift : {0, 8, 16}) EXPECT_NEAR(int((edge >> shift) & 0xFF), 191, 2) << shift;  // white at 75 %
  EXPECT_EQ(uint32_t(VxG::camera->buffer->getPixel32(60, 60)), 0xFF000000u);
  EXPECT_EQ(uint32_t(VxG::camera->buffer->getPixel32(48, 60)), 0xFF000000u);
}

TEST_F(ToolsWindow, TheToolBaseDefaultsButtonTooltipAndCursors) {
  auto plain = rt::make<Tool>();
  EXPECT_EQ(plain->getName().text(), "(Unknown tool)");
  EXPECT_EQ(plain->cursorInUse.text(), "");
  EXPECT_FALSE(plain->button);
  EXPECT_FALSE(plain->cursor);
  EXPECT_TRUE(plain->_shortcut.isNull());
  EXPECT_THROW(plain->isActive(), rt::Thrown);  // no window before init
  plain->setCursorInUse("other");
  plain->useDefaultCursor();
  EXPECT_EQ(plain->cursorInUse.text(), "");

  auto extra = rt::make<ButtonTool>();
  brain->addTool(extra);
  auto tips = vexel::system::debug::Tooltip::_tooltips;
  auto tipOf = [&](const rt::Ref<Tool>& t) -> std::string {
    for (const auto& tip : tips->items())
      if (tip->owner == t->button) return tip->textField->text.text();
    return "(none)";
  };
  EXPECT_EQ(tipOf(extra), "Extra (E)");
  EXPECT_EQ(tipOf(tool<Pointer>()), "Pointer");
  EXPECT_EQ(tipOf(tool<Mover>()), "Mover (Ctrl)");
  EXPECT_EQ(tipOf(tool<Transform>()), "Transform");
  EXPECT_EQ(tipOf(tool<ToggleBounds>()), "Toggle Debug Draw");
  // A real click on a button with a picture makes its tool active.
  extra->button->changeIcon(rt::make<prism::BitmapData>(20, 20, true, -1));
  const double bx = brain->x + extra->button->x + 5, by = brain->y + extra->button->y + 5;
  moveTo(bx, by);
  mouseDown(bx, by);
  mouseUp(bx, by);
  EXPECT_EQ(brain->activeTool, extra);
  EXPECT_FALSE(brain->pointerJustPressed);  // pressed inside the debugger
  EXPECT_TRUE(tips->get(tips->length() - 1)->visible);  // the button's tooltip shows
}

TEST_F(ToolsWindow, DestroyingLetsGoOfTheToolsAndTheListeners) {
  auto pointer = tool<Pointer>();
  brain->destroy();
  EXPECT_FALSE(brain->_tools);
  EXPECT_FALSE(brain->selectedItems);
  EXPECT_FALSE(brain->_customCursor);
  EXPECT_TRUE(brain->_header);  // the window base's destroy is not run
  moveTo(300, 300);
  mouseDown(300, 300);
  EXPECT_FALSE(brain->pointerJustPressed);
  mouseUp(300, 300);
  VxG::signals->postDraw->dispatch0();
  // Dropped without a destroy, a window keeps nothing of itself alive through the stage
  // and the engine's signals.
  rt::WeakRef<Interaction> weak;
  {
    auto dropped = rt::make<Interaction>(container);
    weak = dropped;
    container->addChild(dropped);
    frameOfStage();
    container->removeChild(dropped);
    container->removeChild(dropped->_customCursor);
  }
  vexel::system::debug::Tooltip::_tooltips->clear();
  EXPECT_TRUE(weak.expired());
  moveTo(310, 300);
  VxG::signals->postDraw->dispatch0();
  VxG::signals->preStateSwitch->dispatch0();
  brain = rt::make<Interaction>(container);  // for the fixture's own end
}

}  // namespace
