#pragma once
// The page every settings page derives from: a fixed list of option rows over the
// options background, a check box for every on/off row and a value text for every other
// one, the selected row's description at the bottom, and the accept, left, right and
// reset keys that change the selected row. Key-bind rows capture a new key or gamepad
// input over the page. The page writes every change through the row and saves nothing.
//
// A page's own construct sets `title`, `rpcTitle` and its rows (`addOption`), then runs
// this construct, which keeps them and builds the visible page from the rows.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatSubstate.h"
#include "source/objects/Alphabet.h"
#include "source/options/KeyCapture.h"
#include "source/options/Option.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxGroup.h"
#include "vexel/text/VxText.h"

namespace options {

class BaseOptionsMenu : public backend::MusicBeatSubstate {
  RT_CLASS(BaseOptionsMenu, backend::MusicBeatSubstate, "options.BaseOptionsMenu")
 public:
  static constexpr double kDimmed = 0.6;

  rt::Ref<Option> curOption;
  int32_t curSelected = 0;
  rt::Ref<rt::Array<rt::Ref<Option>>> optionsArray;
  rt::Ref<vexel::group::VxTypedGroup> grpOptions;
  rt::Ref<vexel::group::VxTypedGroup> checkboxGroup;
  rt::Ref<vexel::group::VxTypedGroup> grpTexts;
  rt::Ref<vexel::VxSprite> descBox;
  rt::Ref<vexel::text::VxText> descText;
  rt::String title;
  rt::String rpcTitle;
  rt::Ref<vexel::VxSprite> bg;
  rt::Ref<vexel::VxSprite> box;
  rt::Ref<vexel::VxSprite> optxt;
  int32_t nextAccept = 5;
  double holdTime = 0;
  double holdValue = 0;
  bool bindingKey = false;
  double holdingEsc = 0;
  rt::Ref<vexel::VxSprite> bindingBlack;
  rt::Ref<objects::Alphabet> bindingText;
  rt::Ref<objects::Alphabet> bindingText2;
  int32_t MAX_KEYBIND_WIDTH = 320;

  void construct();

  rt::Ref<Option> addOption(rt::Ref<Option> option);
  virtual void changeSelection(int32_t change = 0);
  void update(double elapsed) override;
  void destroy() override;
  void updateTextFrom(rt::Ref<Option> option);
  void reloadCheckboxes();

  // The key capture of key-bind rows.
  void bindingKeyUpdate(double elapsed);
  void closeBinding();
  void updateBind(rt::String text = nullptr, rt::Ref<Option> option = nullptr);
  void playstationCheck(rt::Ref<objects::Alphabet> alpha);

 private:
  void addRow(int32_t index, const rt::Ref<Option>& option);
  // The description stands at its place, its box fitted round it.
  void placeDescription();
  void changeValue(const rt::Ref<Option>& row, double elapsed);
  void resetRow(const rt::Ref<Option>& row);
  void openBinding();
  // Stores the name as the bind of the device in use, through the row's working pair
  // and its writer.
  void storeBind(Option& row, const rt::String& name);

  capture::VolumeKeysBack volumeKeys_{false};
};

}  // namespace options
