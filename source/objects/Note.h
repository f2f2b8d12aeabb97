#pragma once
// A note of the highway: the head of a chart note, hit with its lane's key, or one piece
// of the hold trail behind it. It draws its lane's arrow from the note skin through the
// lane's colour palette, keeps its hit window up to date every frame, follows its lane's
// receptor and clips its hold pieces where they pass the receptor's centre.
//
// The owner (the play state's note lists) keeps every note alive; the links between the
// notes of a chain (prevNote, nextNote, parent) are weak, so a head that is its own
// previous note, or a chain dropped without destroy, is still freed. A head keeps its
// trail (tail) strongly.
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/shaders/RGBPalette.h"
#include "vexel/VxSprite.h"

namespace objects {

class StrumNote;

class Note : public vexel::VxSprite {
  RT_CLASS(Note, vexel::VxSprite, "objects.Note")
 public:
  using Ref = rt::Ref<Note>;
  using NoteList = rt::Array<Ref>;

  static rt::Ref<rt::Array<rt::Ref<shaders::RGBPalette>>> globalRgbShaders;
  static int32_t SUSTAIN_SIZE;
  static double swagWidth;
  static rt::Ref<rt::Array<rt::String>> colArray;
  static rt::String defaultNoteSkin;
  static rt::String _lastValidChecked;

  // Made at its first read: few notes carry extra data.
  // A chart makes thousands of notes: the flags and counts fill what would be padding, here
  // and in the tails of the two lazy references (see VxSprite).
  [[no_unique_address]] rt::LazyRef<rt::StringMap<rt::Value>> extraData;
  bool mustPress = false;
  bool canBeHit = false;
  bool tooLate = false;
  int32_t noteData = 0;
  double strumTime = 0;
  bool wasGoodHit = false;
  bool missed = false;
  bool ignoreNote = false;
  bool hitByOpponent = false;
  bool noteWasHit = false;
  bool spawned = false;
  bool blockHit = false;
  bool isSustainNote = false;
  bool inEditor = false;
  bool copyY = false;
  bool copyAngle = false;
  bool copyAlpha = false;
  bool ratingDisabled = false;
  bool noAnimation = false;
  bool noMissAnimation = false;
  bool hitCausesMiss = false;
  bool hitsoundDisabled = false;
  bool hitsoundChartEditor = false;
  rt::WeakRef<Note> prevNote;
  rt::WeakRef<Note> nextNote;
  rt::Ref<NoteList> tail;
  rt::WeakRef<Note> parent;
  double sustainLength = 0;
  rt::String noteType;
  rt::String eventName;
  rt::String eventVal1;
  rt::String eventVal2;
  rt::Ref<shaders::RGBShaderReference> rgbShader;
  rt::String animSuffix;
  double earlyHitMult = 0;
  double lateHitMult = 0;
  // Notes that start alike share one record of splash settings until a note's own is
  // read by name or written; splashSettings() reads it without making that copy.
  [[no_unique_address]] rt::LazyRef<rt::Record> noteSplashData;
  bool gfNote = false;
  bool lowPriority = false;
  bool copyX = false;
  int32_t eventLength = 0;
  double offsetX = 0;
  double offsetY = 0;
  double offsetAngle = 0;
  double multAlpha = 0;
  double multSpeed = 0;
  double hitHealth = 0;
  double missHealth = 0;
  rt::String rating;
  double ratingMod = 0;
  rt::String texture;
  double distance = 0;
  rt::String hitsound;
  double _lastNoteOffX = 0;
  double originalHeight = 0;
  double correctionOffset = 0;

  // creator: any object whose "songSpeed" is read by name; the play state by default.
  void construct(double strumTime, int32_t noteData, Ref prevNote = nullptr, bool sustainNote = false,
                 bool inEditor = false, const rt::Value& createdFrom = rt::Value());

  const rt::Ref<rt::Record>& splashSettings() const { return noteSplashData.peek(); }
  void destroy() override;
  void update(double elapsed) override;
  RectRef set_clipRect(RectRef rect) override;

  rt::String set_noteType(const rt::String& value);
  // A chart entry's type: a text is set as it is; anything else is set as its text and
  // then as the type of that index (named), as charts are read. The first setting's skin
  // reset (splash texture, colours) is left out: the second one does it again alike.
  void setChartType(const rt::Value& type, const rt::String& named);
  void defaultRGB();
  static rt::Ref<shaders::RGBPalette> initializeGlobalRGBShader(int32_t noteData);
  static rt::String getNoteSkinPostfix();

  // ---- skins and animations ----
  // The skin a texture name and postfix show (an empty name: the chart's, else the default).
  static rt::String skinOf(const rt::String& textureName, const rt::String& postfix);
  // The sheet a non-pixel note of that texture most likely loads: its skin with the
  // preferences' postfix (the note itself falls back when that sheet is missing).
  static rt::String sheetOf(const rt::String& textureName);
  void reloadNote(const rt::String& texture = "", const rt::String& postfix = "");
  rt::String set_texture(const rt::String& value);
  void loadNoteAnims();
  void loadPixelNoteAnims();
  void attemptToAddAnimationByPrefix(const rt::String& name, const rt::String& prefix, double framerate = 24,
                                     bool doLoop = true);

  // ---- movement and clipping ----
  void followStrumNote(const rt::Ref<StrumNote>& myStrum, double fakeCrochet, double songSpeed = 1);
  void clipToStrumNote(const rt::Ref<StrumNote>& myStrum);
  void resizeByRatio(double ratio);
  double set_multSpeed(double value);

  // A lane's place in a list of lanes: its distance from 0, the lowest Int (the lane of a
  // NaN by name), which has none, the highest, past every list.
  static int32_t laneIndex(int32_t lane) { return lane == INT32_MIN ? INT32_MAX : std::abs(lane); }

 private:
  // set_noteType after the skin reset: what the type itself changes, once per new type.
  void takeNoteType(const rt::String& value);
  rt::Ref<vexel::animation::VxAnimationController> makeAnimationController() override;
  Ref self() { return Ref(this); }
  // addByPrefix, with the frames a batch of notes of this skin found already.
  void addAnimationByPrefix(const rt::String& name, const rt::String& prefix, double framerate, bool doLoop);
  bool previousWasHit() const {
    auto previous = prevNote.lock();
    return previous && previous->wasGoodHit;
  }
  // The splash skin a note type sets, without copying a shared record to do it.
  void setSplashTexture(const rt::Value& texture);
  // The colour word of a lane (null outside the list).
  static rt::String colorOf(int32_t lane);
};

}  // namespace objects
