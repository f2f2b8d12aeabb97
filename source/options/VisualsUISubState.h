#pragma once
// The options page of how play looks and sounds around the notes: the splashes'
// opacity, the HUD, the pause screen's music (heard at once while chosen) and the
// rich-presence switch. Its receptor preview stays out of view: no row brings it in.
#include <cstdint>

#include "runtime/Array.h"
#include "source/objects/StrumNote.h"
#include "source/options/BaseOptionsMenu.h"
#include "vexel/group/VxGroup.h"
#include "vexel/tweens/VxTween.h"

namespace options {

class VisualsUISubState : public BaseOptionsMenu {
  RT_CLASS(VisualsUISubState, BaseOptionsMenu, "options.VisualsUISubState")
 public:
  int32_t noteOptionID = -1;
  rt::Ref<vexel::group::VxTypedGroup> notes;
  rt::Ref<rt::Array<rt::Ref<vexel::tweens::VxTween>>> notesTween;
  double noteY = 90;
  // Once the pause music changed the music, leaving brings the menu music back.
  bool changedMusic = false;

  void construct();
  void changeSelection(int32_t change = 0) override;
  void destroy() override;

  void onChangePauseMusic();
  // Reached by name only: no row of the page calls them.
  void onChangeNoteSkin();
  void changeNoteSkin(rt::Ref<objects::StrumNote> note);
  void onChangeFPSCounter();
};

}  // namespace options
