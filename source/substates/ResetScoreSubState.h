#pragma once
// Asks whether to erase a stored score: a song's at one difficulty (with the character's
// icon), or a week's when given the week's position in the loaded week list. "No" is
// chosen when it opens; left and right switch, accept confirms, back cancels.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatSubstate.h"
#include "source/objects/Alphabet.h"
#include "source/objects/HealthIcon.h"
#include "vexel/VxSprite.h"

namespace substates {

class ResetScoreSubState : public backend::MusicBeatSubstate {
  RT_CLASS(ResetScoreSubState, backend::MusicBeatSubstate, "substates.ResetScoreSubState")
 public:
  static constexpr int32_t kSongMode = -1;

  rt::Ref<vexel::VxSprite> bg;
  rt::Ref<rt::Array<rt::Ref<objects::Alphabet>>> alphabetArray;
  rt::Ref<objects::HealthIcon> icon;
  bool onYes = false;
  rt::Ref<objects::Alphabet> yesText;
  rt::Ref<objects::Alphabet> noText;
  rt::String song;
  int32_t difficulty = 0;
  int32_t week = kSongMode;

  void construct(const rt::String& song, int32_t difficulty, const rt::String& character, int32_t week = kSongMode);
  void update(double elapsed) override;
  void updateOptions();

 private:
  bool songMode() const { return week <= kSongMode; }
  // The week's file name, or null when the position names no loaded week.
  rt::String weekFileName() const;
};

}  // namespace substates
