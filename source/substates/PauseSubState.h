#pragma once
// The pause menu over a running song: title, difficulty and death count, the practice
// and charting labels, art, and the options resume, restart and exit drawn as animated
// sprites, moved through with the menu keys and chosen with accept.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/MusicBeatSubstate.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxGroup.h"
#include "vexel/sound/VxSound.h"
#include "vexel/text/VxText.h"

namespace substates {

class PauseSubState : public backend::MusicBeatSubstate {
  RT_CLASS(PauseSubState, backend::MusicBeatSubstate, "substates.PauseSubState")
 public:
  rt::Ref<backend::TextList> optionShit;
  // One sprite per option; a sprite's ID is its option's index.
  rt::Ref<vexel::group::VxTypedGroup> menuItemz;
  int32_t curSelected = 0;
  // Set once an option was chosen: input is ignored from then on.
  bool selectedSomethin = false;
  rt::Ref<vexel::sound::VxSound> pauseMusic;
  rt::Ref<vexel::text::VxText> practiceText;

  // The pause music in the "music" folder; null plays none.
  static rt::String songName;

  // Builds the whole menu; it has no create of its own.
  void construct();
  void update(double elapsed) override;
  void draw() override;
  void changeItem(int32_t change = 0);
  void destroy() override;

  // Restarts the current song, without the out transition when noTrans.
  static void restartSong(bool noTrans = false);

 private:
  rt::Ref<vexel::text::VxText> menuText(double x, double y, const rt::String& text, int32_t formatSize, bool border);
  void choose(const rt::String& id);
};

}  // namespace substates
