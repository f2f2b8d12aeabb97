#pragma once
// The main menu: a strip of three items ("story_mode", "options", "credits") the camera
// glides along, a language box ("sub" or "dub"), and the editors key. A confirmed item
// flickers for a second, then opens its screen; the story entry first plays its loading
// animation and then starts its one song through the loading helper.
#include "runtime/Reflect.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/MusicBeatState.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxGroup.h"

namespace states {

class MainMenuState : public backend::MusicBeatState {
  RT_CLASS(MainMenuState, backend::MusicBeatState, "states.MainMenuState")
 public:
  static rt::String& vornEngineVersion;  // backend::CoolUtil::engineVersion
  static int32_t curSelected;

  rt::Ref<vexel::group::VxTypedGroup> menuItems;
  rt::Ref<backend::TextList> optionShit;
  rt::Ref<vexel::VxSprite> logoBl;
  rt::Ref<vexel::VxObject> camFollow;
  rt::Ref<vexel::VxSprite> leftArrow;
  rt::Ref<vexel::VxSprite> rightArrow;
  rt::Ref<vexel::VxSprite> upArrow;
  rt::Ref<vexel::VxSprite> downArrow;
  rt::Ref<vexel::VxSprite> langauge;
  rt::Ref<vexel::VxSprite> voddel;
  rt::Ref<vexel::VxSprite> loading;
  bool selectedSomethin = false;
  bool subbed = false;

  void construct();
  void create() override;
  void update(double elapsed) override;
  void changeItem(int32_t step = 0);

 private:
  rt::Ref<vexel::VxSprite> item(int32_t index) const;
  void confirmItem();
  void chooseItem();
  void loadingFinished(const rt::String& name);
  static void startStorySong();
};

}  // namespace states
