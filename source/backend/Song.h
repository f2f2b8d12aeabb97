#pragma once
// Charts: one song at one difficulty, a record under the root key "song" read and
// changed by field name everywhere. Song finds a chart file (mod folders first), cleans
// and parses its text, chooses the stage folder and brings charts of the older layout up
// to date. The classes Song and Section also describe a chart and a section as
// instances, for scripts; the game itself builds neither.
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace backend {

class Section : public rt::Object {
  RT_CLASS(Section, rt::Object, "backend.Section")
 public:
  rt::Ref<rt::DynArray> sectionNotes;
  double sectionBeats = 0;
  bool gfSection = false;
  bool mustHitSection = false;

  void construct(double sectionBeats = 4);
};

class Song : public rt::Object {
  RT_CLASS(Song, rt::Object, "backend.Song")
 public:
  rt::String song;
  rt::Ref<rt::DynArray> notes;
  rt::Ref<rt::DynArray> events;
  double bpm = 0;
  bool needsVoices = false;
  rt::String arrowSkin;
  rt::String splashSkin;
  rt::String gameOverChar;
  rt::String gameOverSound;
  rt::String gameOverLoop;
  rt::String gameOverEnd;
  bool disableNoteRGB = false;
  double speed = 0;
  rt::String stage;
  rt::String player1;
  rt::String player2;
  rt::String gfVersion;

  void construct(const rt::String& song, rt::Ref<rt::DynArray> notes, double bpm);

  // "data/" + folder + "/" + chart + ".json" (both in their path form), mod folders
  // first; a missing chart or a text that is no JSON throws to the caller.
  static rt::Ref<rt::Record> loadFromJson(const rt::String& jsonInput, const rt::String& folder);
  // The value of the root key "song" of strict JSON text.
  static rt::Value parseJSONshit(const rt::String& rawJson);
  // Moves "player3" to "gfVersion" and the events of the older layout out of the
  // sections, in place.
  static void onLoadJson(const rt::Value& songJson);
};

}  // namespace backend
