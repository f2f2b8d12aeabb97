// The standard tools at work on the running state, driven by real pointer and key events:
// selecting, moving, deleting, the debug-draw button, scaling and rotating.
#include <gtest/gtest.h>

#include "InteractionFixture.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"

namespace {

using vexel::VxG;
using vxtest::probe;
using namespace vexel::system::debug::interaction::tools;

class PointerTool : public vxtest::InteractionTest {
 protected:
  void SetUp() override {
    InteractionTest::SetUp();
    activate(tool<Pointer>());
  }
};

TEST_F(PointerTool, AClickSelectsTheTopmostObjectAlone) {
  auto a = sprite(200, 200, 100, 100), b = sprite(250, 250, 100, 100);
  clickAt(270, 270);
  EXPECT_EQ(selection()->length, 1);
  EXPECT_TRUE(selected(b));
  clickAt(220, 220);  // only A there
  EXPECT_TRUE(selected(a));
  EXPECT_FALSE(selected(b));
  clickAt(900, 600);  // empty space empties it
  EXPECT_EQ(selection()->length, 0);
}

TEST_F(PointerTool, ADragSpansTheRectangleWhicheverWayItGoes) {
  auto pointer = tool<Pointer>();
  press(200, 150);
  dragTo(50, 300);
  EXPECT_TRUE(pointer->_selectionHappening);
  EXPECT_EQ(pointer->_selectionArea->x, 50);
  EXPECT_EQ(pointer->_selectionArea->y, 150);
  EXPECT_EQ(pointer->_selectionArea->width, 150);
  EXPECT_EQ(pointer->_selectionArea->height, 150);
  release(50, 300);
  EXPECT_FALSE(pointer->_selectionHappening);
  EXPECT_EQ(pointer->_selectionArea->width, 0);
  press(50, 300);
  dragTo(200, 150);
  EXPECT_EQ(pointer->_selectionArea->x, 50);
  EXPECT_EQ(pointer->_selectionArea->height, 150);
  release(200, 150);
  EXPECT_EQ(vxtest::thrownText([&] { pointer->stopSelectionAndFindItems(); }),
            "stopSelectionAndFindItems called when not selecting");
}

TEST_F(PointerTool, ShiftAddsOrTogglesAndAltTakesOut) {
  auto a = sprite(200, 200, 40, 40), b = sprite(300, 200, 40, 40), c = sprite(400, 200, 40, 40);
  // A drag of no width is a rectangle: all inside are caught.
  press(320, 150);
  release(320, 300);
  EXPECT_TRUE(selected(b));
  keyDown(SDLK_LSHIFT);
  clickAt(220, 220);  // added
  EXPECT_TRUE(selected(a) && selected(b));
  clickAt(320, 220);  // toggled off
  EXPECT_FALSE(selected(b));
  clickAt(900, 600);  // empty space: kept
  EXPECT_EQ(selection()->length, 1);
  press(190, 190);  // a drag over the selected one keeps it
  release(250, 250);
  EXPECT_TRUE(selected(a));
  keyDown(SDLK_LALT);  // both held: adding wins
  press(290, 190);
  release(450, 250);
  EXPECT_TRUE(selected(b) && selected(c));
  keyUp(SDLK_LSHIFT);
  press(190, 190);  // Alt alone takes out what it catches
  release(350, 250);
  EXPECT_FALSE(selected(a));
  EXPECT_FALSE(selected(b));
  EXPECT_TRUE(selected(c));
}

TEST_F(PointerTool, APressUnderAnotherToolStartsNothing) {
  sprite(200, 200, 40, 40);
  activate(tool<Mover>());
  press(210, 210);
  activate(tool<Pointer>());
  release(210, 210);
  EXPECT_EQ(selection()->length, 0);
  EXPECT_FALSE(tool<Pointer>()->_selectionHappening);
}

// By name the flag takes a value's truth and the area a value of another class as null.
TEST_F(PointerTool, ItsFieldsAreReadAndWrittenByName) {
  auto pointer = tool<Pointer>();
  const rt::Value p(pointer);
  rt::Reflect::setField(p, "_selectionHappening", rt::Value(1));
  EXPECT_TRUE(pointer->_selectionHappening);
  EXPECT_TRUE(rt::Reflect::field(p, "_selectionHappening").toBool());
  rt::Reflect::setField(p, "_selectionArea", rt::Value(rt::String("wide")));
  EXPECT_FALSE(pointer->_selectionArea);
  auto area = rt::make<vexel::math::VxRect>(1, 2, 3, 4);
  rt::Reflect::setField(p, "_selectionArea", rt::Value(area));
  EXPECT_EQ(pointer->_selectionArea, area);
  pointer->stopSelection();
  EXPECT_FALSE(pointer->_selectionHappening);
  EXPECT_EQ(area->width, 0);
}

TEST_F(PointerTool, TheRectangleIsDrawnInDarkRedOnlyInBlitRendering) {
  VxG::camera->buffer = rt::make<prism::BitmapData>(400, 400, true, static_cast<int32_t>(0xFF000000u));
  press(100, 100);
  dragTo(200, 150);
  VxG::signals->postDraw->dispatch0();
  EXPECT_EQ(uint32_t(VxG::camera->buffer->getPixel32(100, 120)), 0xFF000000u);
  VxG::renderBlit = true;
  VxG::signals->postDraw->dispatch0();
  VxG::renderBlit = false;
  const uint32_t edge = VxG::camera->buffer->getPixel32(100, 120);
  EXPECT_GT(int((edge >> 16) & 0xFF), 0x30);  // red, the line's share of the pixel
  EXPECT_LT(int((edge >> 8) & 0xFF), 0x10);
  EXPECT_EQ(uint32_t(VxG::camera->buffer->getPixel32(150, 120)), 0xFF000000u);  // inside: untouched
  release(200, 150);
}

class MoverTool : public vxtest::InteractionTest {};

TEST_F(MoverTool, ControlAndTheButtonMoveTheSelectionUnderThePointerTool) {
  auto a = sprite(500, 500, 20, 20);
  auto plain = rt::make<vexel::VxBasic>();
  selection()->add(a);
  selection()->add(plain);  // not an object: stays where it is
  activate(tool<Pointer>());
  keyDown(SDLK_LCTRL);
  press(100, 100);  // starts the move, moves nothing yet
  EXPECT_TRUE(tool<Mover>()->_dragging);
  EXPECT_FALSE(tool<Pointer>()->_selectionHappening);  // the pointer's drag is dropped
  dragTo(115, 95);
  keyUp(SDLK_LCTRL);  // letting go of the key does not end the move
  dragTo(130, 90);
  EXPECT_EQ(a->x, 530);
  EXPECT_EQ(a->y, 490);
  release(130, 90);
  EXPECT_FALSE(tool<Mover>()->_dragging);
  dragTo(200, 200);
  EXPECT_EQ(a->x, 530);
  EXPECT_EQ(selection()->length, 2);  // the selection is as it was
}

TEST_F(MoverTool, AsTheActiveToolItMovesWithoutAKey) {
  auto a = sprite(500, 500, 20, 20);
  selection()->add(a);
  activate(tool<Mover>());
  press(10, 300);
  dragTo(20, 310);
  release(20, 310);
  EXPECT_EQ(a->x, 510);
  EXPECT_EQ(a->y, 510);
  // Pressed while another tool is active, Control starts a move at that frame.
  activate(tool<Pointer>());
  press(100, 300);
  keyDown(SDLK_LCTRL);
  dragTo(105, 300);
  EXPECT_TRUE(tool<Mover>()->_dragging);
  EXPECT_FALSE(tool<Pointer>()->_selectionHappening);
  dragTo(125, 300);
  EXPECT_EQ(a->x, 530);
  release(125, 300);
}

TEST_F(MoverTool, OnAMacKeyboardCommandIsTheShortcut) {
  brain->removeTool(tool<Mover>());
  brain->macKeyboard = true;
  auto mover = rt::make<Mover>();
  brain->addTool(mover);
  EXPECT_EQ(mover->_shortcut.text(), "\u2318");
  std::string tip;
  for (const auto& t : vexel::system::debug::Tooltip::_tooltips->items())
    if (t->owner == mover->button) tip = t->textField->text.text();
  EXPECT_EQ(tip, "Mover (\u2318)");

  auto a = sprite(500, 500, 20, 20);
  selection()->add(a);
  activate(tool<Pointer>());
  keyDown(SDLK_LGUI);
  press(100, 100);
  dragTo(130, 90);
  release(130, 90);
  keyUp(SDLK_LGUI);
  EXPECT_EQ(a->x, 530);
  EXPECT_EQ(a->y, 490);
  keyDown(SDLK_LCTRL);  // no shortcut here: the pointer tool drags its rectangle
  press(100, 100);
  dragTo(130, 90);
  EXPECT_FALSE(mover->_dragging);
  EXPECT_TRUE(tool<Pointer>()->_selectionHappening);
  EXPECT_EQ(a->x, 530);
  release(130, 90);
  keyUp(SDLK_LCTRL);
}

// By name the flag takes a value's truth and the point a value of another class as null;
// without a window the steps that read it raise the null-object error.
TEST_F(MoverTool, ItsFieldsAreReachedByNameAndItNeedsItsWindow) {
  const rt::Value m(tool<Mover>());
  rt::Reflect::setField(m, "_dragging", rt::Value(1));
  EXPECT_TRUE(tool<Mover>()->_dragging);
  rt::Reflect::callNamed(m, "stopDragging", {});
  EXPECT_FALSE(tool<Mover>()->_dragging);
  rt::Reflect::setField(m, "_lastCursorPosition", rt::Value(rt::String("here")));
  EXPECT_FALSE(tool<Mover>()->_lastCursorPosition);
  rt::Reflect::setField(m, "_lastCursorPosition", rt::Value(vexel::math::VxPoint::get(3, 4).ref()));
  EXPECT_EQ(tool<Mover>()->_lastCursorPosition->y, 4);
  auto fresh = rt::make<Mover>();
  for (const char* step : {"update", "startDragging", "doDragging"})
    EXPECT_EQ(vxtest::thrownText([&] { rt::Reflect::callNamed(rt::Value(fresh), step, {}); }), "Null Object Reference")
        << step;
}

class EraserTool : public vxtest::InteractionTest {};

TEST_F(EraserTool, DeleteKillsTheSelectionAndLeavesItInTheState) {
  tap(SDLK_DELETE);  // nothing selected: nothing happens
  EXPECT_EQ(selection()->length, 0);
  auto a = sprite(100, 100, 10, 10), b = sprite(200, 100, 10, 10), c = sprite(300, 100, 10, 10);
  for (auto& s : {a, b, c}) selection()->add(s);
  activate(tool<Pointer>());  // works whatever tool is active
  tap(SDLK_DELETE);
  EXPECT_FALSE(a->alive || b->alive || c->alive);
  EXPECT_FALSE(a->exists);
  EXPECT_EQ(selection()->length, 0);
  EXPECT_TRUE(probe()->members->contains(a));
  a->revive();
  EXPECT_TRUE(a->exists);
}

TEST_F(EraserTool, ShiftDeleteAlsoTakesItOutOfTheStatesGroups) {
  auto outer = rt::make<vexel::group::VxTypedGroup>(), inner = rt::make<vexel::group::VxTypedGroup>();
  probe()->add(outer);
  outer->add(inner);
  auto doomed = sprite(100, 100, 10, 10);
  auto neighbour = sprite(200, 100, 10, 10, inner);
  inner->add(doomed);
  auto spriteGroup = rt::make<vexel::group::VxTypedSpriteGroup>();
  probe()->add(spriteGroup);
  auto held = rt::make<vexel::VxSprite>(0, 0);
  spriteGroup->add(held);
  auto survivor = sprite(300, 100, 10, 10, inner);  // in a selected group, not selected itself
  for (const rt::Ref<vexel::VxBasic>& s : {rt::Ref<vexel::VxBasic>(doomed), rt::Ref<vexel::VxBasic>(held),
                                             rt::Ref<vexel::VxBasic>(inner)})
    selection()->add(s);
  keyDown(SDLK_LSHIFT);
  tap(SDLK_DELETE);
  EXPECT_FALSE(doomed->alive);
  EXPECT_FALSE(probe()->members->contains(doomed));
  EXPECT_FALSE(inner->members->contains(doomed));
  EXPECT_EQ(inner->members->indexOf(neighbour), 0);  // the gap is closed
  EXPECT_EQ(inner->members->indexOf(survivor), 1);
  EXPECT_TRUE(outer->members->contains(inner));     // the groups between stay
  EXPECT_TRUE(inner->alive && survivor->alive);     // a selected group survives
  EXPECT_FALSE(held->alive);                        // killed, but a sprite group is no group here
  EXPECT_TRUE(spriteGroup->group->members->contains(held));
  EXPECT_EQ(selection()->length, 0);
}

class ToggleBoundsTool : public vxtest::InteractionTest {};

TEST_F(ToggleBoundsTool, TheButtonFollowsDebugDrawingAndTheLivingSelection) {
  auto bounds = tool<ToggleBounds>();
  EXPECT_TRUE(bounds->button->enabled);  // before the first update
  EXPECT_NEAR(double(bounds->button->alpha), 0.3, 1e-12);
  EXPECT_FALSE(bounds->button->toggleMode);
  struct Case { bool drawDebug; bool selectLiving; bool enabled; };
  auto a = sprite(100, 100, 10, 10);
  for (const Case& c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
    VxG::debugger->drawDebug = c.drawDebug;
    selection()->clear();
    if (c.selectLiving) selection()->add(a);
    turn();
    EXPECT_EQ(bounds->button->enabled, c.enabled);
    EXPECT_EQ(bounds->button->mouseEnabled, c.enabled);
    EXPECT_NEAR(double(bounds->button->alpha), c.enabled ? 0.3 : 0.1, 1e-12);
  }
  a->kill();
  turn();
  EXPECT_FALSE(bounds->button->enabled);
  // Its click changes nothing and never makes it the active tool.
  a->revive();
  turn();
  bounds->button->changeIcon(rt::make<prism::BitmapData>(20, 20, true, -1));
  const double bx = brain->x + bounds->button->x + 5, by = brain->y + bounds->button->y + 5;
  moveTo(bx, by);
  mouseDown(bx, by);
  mouseUp(bx, by);
  EXPECT_FALSE(brain->activeTool);
  turn();
  EXPECT_NEAR(double(bounds->button->alpha), 0.3, 1e-12);
}

class TransformTool : public vxtest::InteractionTest {
 protected:
  rt::Ref<Transform> take(const rt::Ref<vexel::VxSprite>& target) {
    selection()->add(target);
    activate(tool<Transform>());
    turn();
    return tool<Transform>();
  }
  static std::vector<std::pair<double, double>> markers(const rt::Ref<Transform>& t) {
    std::vector<std::pair<double, double>> out;
    for (const auto& m : t->_markers->items()) out.emplace_back(m->x, m->y);
    return out;
  }
};

TEST_F(TransformTool, MarkersStandAroundTheTargetsHitBox) {
  auto target = sprite(100, 50, 40, 20);
  auto t = take(target);
  EXPECT_EQ(t->_target, target);
  EXPECT_FALSE(brain->shouldDrawItemsSelection);
  EXPECT_EQ(markers(t), (std::vector<std::pair<double, double>>{{95, 45}, {145, 45}, {145, 75}, {95, 75}}));
  VxG::camera->scroll.set(30, 10);
  turn();
  EXPECT_EQ(markers(t), (std::vector<std::pair<double, double>>{{65, 35}, {115, 35}, {115, 65}, {65, 65}}));
  VxG::camera->scroll.set(0, 0);
  target->set_angle(45);  // turned with the engine's fast sine and cosine
  turn();
  const double c = vexel::math::VxMath::fastCos(M_PI / 4), s = vexel::math::VxMath::fastSin(M_PI / 4);
  EXPECT_NEAR(c, 0.70781, 1e-4);
  EXPECT_NEAR(s, 0.70781, 1e-4);
  // About the middle of the box (120, 60).
  EXPECT_NEAR(t->_markers->get(0)->x, 120 + c * -25 - s * -15, 1e-9);
  EXPECT_NEAR(t->_markers->get(0)->y, 60 + s * -25 + c * -15, 1e-9);
  activate(nullptr);
  EXPECT_TRUE(brain->shouldDrawItemsSelection);
}

TEST_F(TransformTool, DraggingAScaleMarkerScalesWithoutBounds) {
  auto target = sprite(100, 50, 40, 20);
  take(target);
  press(145, 45);  // marker 1: scale x
  EXPECT_EQ(tool<Transform>()->cursorInUse.text(), "transformScaleX");
  dragTo(170, 45);
  EXPECT_DOUBLE_EQ(target->scale->x, 3.5);
  EXPECT_DOUBLE_EQ(target->scale->y, 1);
  dragTo(130, 45);
  EXPECT_DOUBLE_EQ(target->scale->x, -0.5);
  auto tip = tool<Transform>()->_tooltip;
  EXPECT_TRUE(tip->visible);
  EXPECT_EQ(tip->textField->text.text(), "w: 20\nh: 20");
  release(130, 45);
  EXPECT_FALSE(tip->visible);
  EXPECT_EQ(tool<Transform>()->_actionMarker, -1);
}

TEST_F(TransformTool, DraggingTheFirstMarkerRotates) {
  auto target = sprite(0, 0, 20, 20);
  target->origin.set(10, 10);
  auto t = take(target);
  press(-5, -5);  // marker 0, off the window's corner: 135 degrees round from the origin
  EXPECT_EQ(t->_actionMarker, 0);
  EXPECT_NEAR(t->_actionTargetStartAngle, -135, 1e-9);
  dragTo(25, -5);
  EXPECT_NEAR(target->angle, 90, 1e-9);
  EXPECT_EQ(t->_tooltip->textField->text.text(), "deg: 90\nrad: 1.571");
  EXPECT_EQ(t->_tooltip->x, 0);
  EXPECT_EQ(t->_tooltip->y, 0);
  release(25, -5);
}

TEST_F(TransformTool, NearMarkersPickTheCursorAndAPressBetweenTwoTakesTheFirst) {
  auto target = sprite(300, 300, 1, 1);
  target->setSize(0, 0);
  auto t = take(target);
  moveTo(300, 295);  // 5 from markers 0 and 1
  turn();
  EXPECT_EQ(t->cursorInUse.text(), "transformScaleX");
  press(300, 295);
  EXPECT_EQ(t->_actionMarker, 0);
  EXPECT_EQ(t->cursorInUse.text(), "transformRotate");
  release(300, 295);
  target->set_angle(0);  // the press turned it
  moveTo(300, 294);
  turn();
  EXPECT_EQ(t->cursorInUse.text(), "");  // over 5 from both: the tool's own
}

TEST_F(TransformTool, WithoutAnOnScreenSpriteFirstThereIsNoTarget) {
  auto t = tool<Transform>();
  activate(t);
  EXPECT_FALSE(t->_target);
  EXPECT_TRUE(brain->shouldDrawItemsSelection);  // an empty selection changes nothing
  activate(nullptr);
  selection()->add(rt::make<vexel::VxObject>(10, 10, 10, 10));
  selection()->add(sprite(100, 100, 10, 10));
  activate(t);
  EXPECT_FALSE(t->_target);
  EXPECT_FALSE(brain->shouldDrawItemsSelection);
}

TEST_F(TransformTool, ATargetDestroyedOrLeftBehindIsLetGo) {
  auto target = sprite(100, 50, 40, 20);
  auto t = take(target);
  press(145, 45);
  target->destroy();
  dragTo(170, 45);
  EXPECT_FALSE(t->_target);
  EXPECT_FALSE(t->_actionHappening);
  EXPECT_FALSE(t->_tooltip->visible);
  release(170, 45);
  // A state switch drops the target too.
  auto next = sprite(100, 50, 40, 20);
  activate(nullptr);
  take(next);
  EXPECT_EQ(t->_target, next);
  VxG::signals->preStateSwitch->dispatch0();
  EXPECT_FALSE(t->_target);
}

TEST_F(TransformTool, MarkersMissingOrCutShortByNameAreANullObjectError) {
  // Made by name and never given its window, the tool has no markers yet.
  const rt::Value fresh =
      rt::Type::createInstance(rt::Type::resolveClass("vexel.system.debug.interaction.tools.Transform"), {});
  EXPECT_EQ(vxtest::thrownText([&] { rt::Reflect::callNamed(fresh, "updateMarkersPosition", {}); }),
            "Null Object Reference");
  auto t = take(sprite(100, 50, 40, 20));
  auto two = rt::make<rt::Array<vexel::math::VxPoint>>();
  two->push(vexel::math::VxPoint::get(0, 0));
  two->push(vexel::math::VxPoint::get(0, 0));
  rt::Reflect::setField(rt::Value(t), "_markers", rt::Value(two));
  EXPECT_EQ(vxtest::thrownText([&] { t->updateMarkersPosition(); }), "Null Object Reference");
}

TEST_F(TransformTool, OutlineAndMarkersAreDrawnInMagentaInBlitRendering) {
  take(sprite(100, 50, 40, 20));
  VxG::camera->buffer = rt::make<prism::BitmapData>(300, 200, true, static_cast<int32_t>(0xFF000000u));
  VxG::renderBlit = true;
  VxG::signals->postDraw->dispatch0();
  VxG::renderBlit = false;
  const uint32_t marker = VxG::camera->buffer->getPixel32(145, 45);
  EXPECT_GT(int((marker >> 16) & 0xFF), 0xC0);
  EXPECT_LT(int((marker >> 8) & 0xFF), 0x40);
  EXPECT_GT(int(marker & 0xFF), 0xC0);
  EXPECT_EQ(uint32_t(VxG::camera->buffer->getPixel32(120, 60)), 0xFF000000u);
}

}  // namespace
