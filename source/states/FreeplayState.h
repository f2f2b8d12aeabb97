#pragma once
// The song list: every song of the unlocked weeks that the list shows, as rows of sprite
// letters with the character's icon, a background in the song's colour, the personal
// best at the chosen difficulty, a preview player, and the way into play outside story
// mode. Only the rows near the selection are visible and updated.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "source/objects/Alphabet.h"
#include "source/objects/HealthIcon.h"
#include "source/states/MusicPlayer.h"
#include "source/states/StoryMenuState.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxGroup.h"
#include "vexel/sound/VxSound.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxTween.h"

namespace states {

// One entry of the song list.
class SongMetadata : public rt::Object {
  RT_CLASS(SongMetadata, rt::Object, "states.SongMetadata")
 public:
  static constexpr int32_t kDefaultColor = static_cast<int32_t>(0xFF9271FD);

  rt::String songName;
  // Position of the song's week in the loaded week list.
  int32_t week = 0;
  rt::String songCharacter;
  int32_t color = kDefaultColor;
  // The mod folder current when the entry was made; "" for none.
  rt::String folder;
  // The difficulty last chosen on this entry, or null.
  rt::String lastDifficulty;

  void construct(const rt::String& song, int32_t week, const rt::String& songCharacter, int32_t color);
};

class FreeplayState : public backend::MusicBeatState {
  RT_CLASS(FreeplayState, backend::MusicBeatState, "states.FreeplayState")
 public:
  using Text = vexel::text::VxText;

  rt::Ref<rt::Array<rt::Ref<SongMetadata>>> songs;
  double lerpSelected = 0;
  int32_t curDifficulty = -1;
  rt::Ref<vexel::VxSprite> scoreBG;
  rt::Ref<Text> scoreText;
  rt::Ref<Text> diffText;
  int32_t lerpScore = 0;
  double lerpRating = 0;
  int32_t intendedScore = 0;
  double intendedRating = 0;
  rt::Ref<vexel::group::VxTypedGroup> grpSongs;
  rt::Ref<rt::Array<rt::Ref<objects::HealthIcon>>> iconArray;
  rt::Ref<vexel::VxSprite> bg;
  int32_t intendedColor = 0;
  rt::Ref<vexel::tweens::VxTween> colorTween;
  rt::Ref<vexel::VxSprite> missingTextBG;
  rt::Ref<Text> missingText;
  rt::String bottomString;
  rt::Ref<Text> bottomText;
  rt::Ref<vexel::VxSprite> bottomBG;
  rt::Ref<objects::MusicPlayer> player;
  int32_t instPlaying = -1;
  double holdTime = 0;
  int32_t _drawDistance = 4;
  rt::Ref<rt::Array<int32_t>> _lastVisibles;

  static int32_t curSelected;
  static rt::String lastDifficultyName;
  static rt::Ref<vexel::sound::VxSound> vocals;

  void construct(rt::Ref<vexel::addons::transition::TransitionData> transIn = nullptr,
                 rt::Ref<vexel::addons::transition::TransitionData> transOut = nullptr);
  void create() override;
  void update(double elapsed) override;
  void closeSubState() override;
  void destroy() override;

  void addSong(const rt::String& songName, int32_t weekNum, const rt::String& songCharacter, int32_t color);
  bool weekIsLocked(const rt::String& name) const { return StoryMenuState::isWeekLocked(name); }
  void changeSelection(int32_t change = 0, bool playSound = true);
  void changeDiff(int32_t change = 0);
  void _updateSongLastDifficulty();
  void positionHighscore();
  void updateTexts(double elapsed = 0);
  static void destroyFreeplayVocals();

  // The row of entry i.
  rt::Ref<objects::Alphabet> row(int32_t i) const;

 private:
  bool inPlayerMode() const;
  rt::Ref<SongMetadata> selected() const;
  void easeScore(double elapsed);
  void listInput(double elapsed, int32_t step);
  void backPressed();
  void startPreview();
  void startSong();
  // The chart error over the darkened list, with the cancel sound.
  void showChartError(const std::exception& error);
};

}  // namespace states
