#pragma once
// The test play over the chart editor: the chart being edited, from the editor's song
// position at its playback rate, on receptors alone (no stage, characters, health,
// events or scripts). The player's notes are hit by keys and gamepad and judged against
// the rating windows; the opponent's play themselves. Back, Escape or the end of the
// instrumental closes it, and the chart editor puts its playback back.
//
// Method bodies: EditorPlayState.cpp (set-up, song generation, the frame loop, input,
// hits, misses, the end) and EditorPlayStateJudge.cpp (judging, pop-ups, score line).
#include <cstdint>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/MusicBeatSubstate.h"
#include "source/backend/Rating.h"
#include "source/objects/Note.h"
#include "source/objects/NoteSplash.h"
#include "source/objects/StrumNote.h"
#include "vexel/VxCamera.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxGroup.h"
#include "vexel/sound/VxSound.h"
#include "vexel/sound/VxSoundGroup.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxTimer.h"

namespace states::editors {

class EditorPlayState : public backend::MusicBeatSubstate {
  RT_CLASS(EditorPlayState, backend::MusicBeatSubstate, "states.editors.EditorPlayState")
 public:
  using Group = vexel::group::VxTypedGroup;
  using NoteList = rt::Array<rt::Ref<objects::Note>>;
  using SpriteList = rt::Array<rt::Ref<vexel::VxSprite>>;

  rt::Ref<vexel::util::VxTimer> finishTimer;
  double noteKillOffset = 350;
  double spawnTime = 2000;
  bool startingSong = true;
  double playbackRate = 1;
  rt::Ref<vexel::sound::VxSound> vocals, opponentVocals, inst;
  rt::Ref<Group> notes;
  rt::Ref<NoteList> unspawnNotes;
  rt::Ref<rt::Array<rt::Ref<backend::Rating>>> ratingsData;
  // All eight receptors (a member of the screen), and each side's four.
  rt::Ref<Group> strumLineNotes, opponentStrums, playerStrums;
  rt::Ref<Group> grpNoteSplashes;
  int32_t combo = 0;
  rt::Ref<vexel::VxSprite> lastRating, lastCombo;
  rt::Ref<SpriteList> lastScore;
  rt::Ref<backend::TextList> keysArray;
  int32_t songHits = 0, songMisses = 0;
  double songLength = 0;
  double songSpeed = 1;
  int32_t totalPlayed = 0;
  double totalNotesHit = 0;
  double ratingPercent = 0;
  rt::String ratingFC;
  bool showCombo = false, showComboNum = true, showRating = true;
  double startOffset = 0, startPos = 0, timerToStart = 0;
  rt::Ref<vexel::text::VxText> scoreTxt, dataTxt;
  bool unifiedSustains = false;
  int32_t lastStepHit = -1, lastBeatHit = -1;

  // On, the chart editor under the test play is drawn once, in the frame the test play
  // opens, and shown from that picture while it is open; off (a benchmark's comparison),
  // it is drawn every frame.
  static bool holdsEditorPicture;

  void construct(double playbackRate = 1);

  // ---- overrides ----
  void create() override;
  void draw() override;
  void destroy() override;
  void update(double elapsed) override;
  void stepHit() override;
  void beatHit() override;
  void sectionHit() override;

  // ---- set-up ----
  void generateSong(const rt::String& songName);
  void generateStaticArrows(int32_t player);
  // The character's file as a record; the default character's when it has none (or its
  // name climbs out of the game's folder), null when even that cannot be read.
  rt::Value loadCharacterFile(const rt::String& name);
  void cachePopUpScore();
  void startSong();

  // ---- frame loop, input, hits ----
  void onKeyPress(const rt::Value& event);
  void onKeyRelease(const rt::Value& event);
  void keyPressed(int32_t key);
  void keyReleased(int32_t key);
  void keysCheck();
  void goodNoteHit(const rt::Ref<objects::Note>& note);
  void opponentNoteHit(const rt::Ref<objects::Note>& note);
  void noteMiss(const rt::Ref<objects::Note>& note);
  void invalidateNote(const rt::Ref<objects::Note>& note);
  void spawnNoteSplashOnNote(const rt::Ref<objects::Note>& note);
  void spawnNoteSplash(double x, double y, int32_t data, const rt::Ref<objects::Note>& note = nullptr);
  void resyncVocals();
  void finishSong();
  void endSong();

  // ---- judging and score (EditorPlayStateJudge.cpp) ----
  void popUpScore(const rt::Ref<objects::Note>& note);
  void RecalculateRating(bool badHit = false);
  void fullComboUpdate();
  void updateScore(bool miss = false);

 private:
  // Pieces know their head only weakly and ask it whether it was hit after it left
  // play: every head made stays here until the test play is destroyed.
  rt::Ref<NoteList> heads_;
  bool ended_ = false;
  // The test play draws on a camera of its own over the editor's, which keep their picture
  // (the editor does not change while covered) and whose screen is not drawn meanwhile.
  rt::Ref<vexel::VxCamera> camera_;
  std::vector<rt::Ref<vexel::VxCamera>> heldCameras_;
  rt::WeakRef<vexel::VxState> heldScreen_;
  bool screenDrew_ = true;  // the held screen's persistentDraw before
  void holdScreenBeneath();
  void releaseScreenBeneath();
  void spawnNotes();
  void noteStep(const rt::Ref<objects::Note>& note, double beatLength);
  rt::String readout() const;
};

}  // namespace states::editors
