// Callbacks that move and dance the characters, aim and flash the cameras, read the mouse
// and the centres and screen positions of named sprites.
#include "source/backend/CoolUtil.h"
#include "source/veradid/LuaUtils.h"
#include "source/veradid/ScriptCallbacks.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"

namespace veradid::callbacks {

namespace {

using states::PlayState;

// The word is put in lower case first, so "GF" and "Girlfriend" both give gfGroup. A missing first
// argument counts as empty text, and that or any unlisted word ends at radorurivGroup: a misspelt
// name moves that group instead of raising an error.
rt::Ref<vexel::group::VxSpriteGroup> groupOf(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String type = a.given(0) ? a.text(0).toLowerCase() : rt::String("");
  PlayState& game = c.game();
  if (type == "gf" || type == "girlfriend") return game.gfGroup;
  if (type == "dad" || type == "opponent") return game.dadGroup;
  return game.radorurivGroup;
}

// Never gives null: a result of cameraFromString that is no camera raises the null-object error
// here, so the shake, flash, fade and mouse position callbacks can use the camera without a test.
rt::Ref<vexel::VxCamera> cameraOf(const ScriptArgs& a) {
  auto camera = LuaUtils::cameraFromString(a.text(0)).as<vexel::VxCamera>();
  if (!camera) rt::throwNullObject();
  return camera;
}

// Which mouse button: "middle", "right", else the left one; matched exactly.
int button(const ScriptArgs& a) {
  // The codes are 1 for middle, 2 for right and 0 for left; the three mouse callbacks below test
  // for 1 and 2 and otherwise ask about the left button. Case counts: "Right" gives 0.
  const rt::String name = a.text(0);
  return name == "middle" ? 1 : name == "right" ? 2 : 0;
}

// Null when the path leads to nothing or to something that is no sprite; the six position getters
// below test for it. A missing path is looked up as empty text.
rt::Ref<vexel::VxSprite> namedSprite(const ScriptArgs& a) {
  return LuaUtils::objectByPath(a.textOr(0, "")).as<vexel::VxSprite>();
}

}  // namespace

rt::Value mouseClicked(const CallbackContext&, const ScriptArgs& a) {
  auto& m = *vexel::VxG::mouse;
  const int b = button(a);
  return rt::Value(b == 1 ? m.get_justPressedMiddle() : b == 2 ? m.get_justPressedRight() : m.get_justPressed());
}
rt::Value mousePressed(const CallbackContext&, const ScriptArgs& a) {
  auto& m = *vexel::VxG::mouse;
  const int b = button(a);
  return rt::Value(b == 1 ? m.get_pressedMiddle() : b == 2 ? m.get_pressedRight() : m.get_pressed());
}
rt::Value mouseReleased(const CallbackContext&, const ScriptArgs& a) {
  auto& m = *vexel::VxG::mouse;
  const int b = button(a);
  return rt::Value(b == 1 ? m.get_justReleasedMiddle() : b == 2 ? m.get_justReleasedRight() : m.get_justReleased());
}

// The position read and set by these four callbacks is that of the group, not of the character
// inside it.
rt::Value getCharacterX(const CallbackContext& c, const ScriptArgs& a) { return rt::Value::exactFloat(groupOf(c, a)->x); }
rt::Value setCharacterX(const CallbackContext& c, const ScriptArgs& a) {
  groupOf(c, a)->set_x(a.number(1));
  return rt::Value();
}
rt::Value getCharacterY(const CallbackContext& c, const ScriptArgs& a) { return rt::Value::exactFloat(groupOf(c, a)->y); }
rt::Value setCharacterY(const CallbackContext& c, const ScriptArgs& a) {
  groupOf(c, a)->set_y(a.number(1));
  return rt::Value();
}

rt::Value cameraSetTarget(const CallbackContext& c, const ScriptArgs& a) {
  // No lower-casing here, unlike groupOf: "Dad" and "opponent" both give false. The same answer
  // goes to moveCamera and back to the script.
  const bool isDad = a.text(0) == "dad";
  const rt::Value args[] = {rt::Value(isDad)};
  rt::Reflect::callNamed(rt::Value(rt::Ref<PlayState>(&c.game())), "moveCamera", args);
  return rt::Value(isDad);
}

rt::Value cameraShake(const CallbackContext&, const ScriptArgs& a) {
  cameraOf(a)->shake(a.number(1), a.number(2), rt::Value(), true);
  return rt::Value();
}
rt::Value cameraFlash(const CallbackContext&, const ScriptArgs& a) {
  cameraOf(a)->flash(backend::CoolUtil::colorFromString(a.textOr(1, "")), a.number(2), rt::Value(), a.flag(3));
  return rt::Value();
}
rt::Value cameraFade(const CallbackContext&, const ScriptArgs& a) {
  cameraOf(a)->fade(backend::CoolUtil::colorFromString(a.textOr(1, "")), a.number(2), false, rt::Value(), a.flag(3));
  return rt::Value();
}

// Asked relative to the named camera, so one place of the mouse can give different numbers for two
// cameras.
rt::Value getMouseX(const CallbackContext&, const ScriptArgs& a) {
  return rt::Value::exactFloat(vexel::VxG::mouse->getScreenPosition(cameraOf(a))->x);
}
rt::Value getMouseY(const CallbackContext&, const ScriptArgs& a) {
  return rt::Value::exactFloat(vexel::VxG::mouse->getScreenPosition(cameraOf(a))->y);
}

// The 0 for a missing sprite looks to the script just like a midpoint that lies at 0. The getters
// after this one answer in the same way.
rt::Value getMidpointX(const CallbackContext&, const ScriptArgs& a) {
  auto s = namedSprite(a);
  return rt::Value::exactFloat(s ? s->getMidpoint()->x : 0);
}
rt::Value getMidpointY(const CallbackContext&, const ScriptArgs& a) {
  auto s = namedSprite(a);
  return rt::Value::exactFloat(s ? s->getMidpoint()->y : 0);
}
rt::Value getGraphicMidpointX(const CallbackContext&, const ScriptArgs& a) {
  auto s = namedSprite(a);
  return rt::Value::exactFloat(s ? s->getGraphicMidpoint()->x : 0);
}
rt::Value getGraphicMidpointY(const CallbackContext&, const ScriptArgs& a) {
  auto s = namedSprite(a);
  return rt::Value::exactFloat(s ? s->getGraphicMidpoint()->y : 0);
}
rt::Value getScreenPositionX(const CallbackContext&, const ScriptArgs& a) {
  auto s = namedSprite(a);
  // Measured against the global default camera, whichever cameras the sprite itself is drawn on.
  return rt::Value::exactFloat(s ? s->getScreenPosition(nullptr, vexel::VxG::camera)->x : 0);
}
rt::Value getScreenPositionY(const CallbackContext&, const ScriptArgs& a) {
  auto s = namedSprite(a);
  return rt::Value::exactFloat(s ? s->getScreenPosition(nullptr, vexel::VxG::camera)->y : 0);
}

rt::Value characterDance(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String name = a.given(0) ? a.text(0).toLowerCase() : rt::String("");
  PlayState& game = c.game();
  // Handled first and left early, since a missing gf is passed over in silence while a missing dad
  // or radoruriv raises an error below. A name other than these and "dad", "opponent" included,
  // reaches radoruriv.
  if (name == "gf" || name == "girlfriend") {
    if (game.gf) game.gf->dance();  // a stage may have no girlfriend
    return rt::Value();
  }
  // Before the characters exist this is the null-object error, the script's own.
  (name == "dad" ? game.dad : game.radoruriv)->dance();
  return rt::Value();
}

}  // namespace veradid::callbacks
