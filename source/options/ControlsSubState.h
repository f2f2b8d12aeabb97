#pragma once
// The key remapping page: every bind of the controls with its primary and alternative
// slot side by side, in keyboard mode (the keyboard binds, volume and debug keys
// included) or gamepad mode (the gamepad binds). A slot is rebound by the next key or
// button, deleted or left as it was by holding one; the reset row restores the mode's
// defaults. The binds change in memory; the hub writes them when the page closes.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatSubstate.h"
#include "source/objects/Alphabet.h"
#include "source/objects/AttachedSprite.h"
#include "source/options/KeyCapture.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxGroup.h"
#include "vexel/tweens/VxTween.h"

namespace options {

class ControlsSubState : public backend::MusicBeatSubstate {
  RT_CLASS(ControlsSubState, backend::MusicBeatSubstate, "options.ControlsSubState")
 public:
  // One row: [shown in gamepad mode], then a blank line has nothing more, a header or the
  // reset row its label, a bind row its label, bind name and description.
  using Row = rt::DynArray;

  static rt::String defaultKey;

  int32_t curSelected = 0;
  bool curAlt = false;
  rt::Ref<rt::Array<rt::Ref<Row>>> options;
  rt::Ref<rt::Array<int32_t>> curOptions;
  rt::Ref<rt::Array<int32_t>> curOptionsValid;
  rt::Ref<vexel::VxSprite> bg;
  rt::Ref<vexel::group::VxTypedGroup> grpDisplay;
  rt::Ref<vexel::group::VxTypedGroup> grpBlacks;
  rt::Ref<vexel::group::VxTypedGroup> grpOptions;
  rt::Ref<vexel::group::VxTypedGroup> grpBinds;
  rt::Ref<objects::AttachedSprite> selectSpr;
  int32_t gamepadColor = static_cast<int32_t>(0xFFFD7194u);
  int32_t keyboardColor = static_cast<int32_t>(0xFF7192FDu);
  bool onKeyboardMode = true;
  rt::Ref<vexel::VxSprite> controllerSpr;
  int32_t lastID = 0;
  bool binding = false;
  double holdingEsc = 0;
  rt::Ref<vexel::VxSprite> bindingBlack;
  rt::Ref<objects::Alphabet> bindingText;
  rt::Ref<objects::Alphabet> bindingText2;
  double timeForMoving = 0.1;
  rt::Ref<vexel::tweens::VxTween> colorTween;

  void construct();
  void update(double elapsed) override;
  void destroy() override;

  void createTexts();
  void addCenteredText(rt::Ref<objects::Alphabet> text, rt::Ref<Row> option, int32_t id);
  void addKeyText(rt::Ref<objects::Alphabet> text, rt::Ref<Row> option, int32_t id);
  void updateText(int32_t move = 0);
  void updateAlt(bool doSwap = false);
  void swapMode();
  void closeBinding();
  void updateBind(int32_t num, const rt::String& text);
  void playstationCheck(rt::Ref<objects::Alphabet> alpha);

 private:
  rt::Ref<Row> selectedRow() const;
  void acceptRow();
  void bindingUpdate(double elapsed);
  // The list of the bind in the current mode's map; made (empty) when `create` asks and
  // the map has none.
  rt::Ref<rt::Array<int32_t>> bindList(const rt::String& bind, bool create) const;
  rt::String slotName(int32_t code) const;
  // A menu row's text: gliding up and down only, rows 140 apart.
  capture::VolumeKeysBack volumeKeys_{true};
  rt::Ref<objects::Alphabet> menuText(double x, double y, const rt::String& name, bool bold = false);
};

}  // namespace options
