#pragma once
// The options hub: the settings pages by name over the options background. Each entry
// opens its page as an overlay; the preferences and binds are written to disk whenever a
// page closes and read back when the hub ends. Back returns to the main menu, or into
// the current song when the hub was opened from play (`onPlayState`).
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "source/objects/Alphabet.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxGroup.h"

namespace options {

class OptionsState : public backend::MusicBeatState {
  RT_CLASS(OptionsState, backend::MusicBeatState, "options.OptionsState")
 public:
  // Kept between visits: the next one starts on the entry chosen last.
  static int32_t curSelected;
  static bool onPlayState;

  rt::Ref<rt::Array<rt::String>> options;
  rt::Ref<vexel::VxSprite> bg;
  rt::Ref<vexel::VxSprite> box;
  rt::Ref<vexel::group::VxTypedGroup> grpOptions;
  rt::Ref<objects::Alphabet> selectorLeft;
  rt::Ref<objects::Alphabet> selectorRight;
  rt::Ref<vexel::VxSprite> optxt;

  void construct(rt::Ref<vexel::addons::transition::TransitionData> transIn = nullptr,
                 rt::Ref<vexel::addons::transition::TransitionData> transOut = nullptr);
  void create() override;
  void update(double elapsed) override;
  void changeSelection(int32_t change = 0);
  // The label is both what the entry shows and what picks its page.
  void openSelectedSubstate(const rt::String& label);
  void closeSubState() override;
  void destroy() override;
};

}  // namespace options
