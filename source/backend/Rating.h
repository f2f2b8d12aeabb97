#pragma once
// One grade of a hit: its name and pop-up image, its hit window (the preference named
// by the name + "Window"), its weight in the accuracy, its points, whether it splashes,
// and its hits in the current song.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace backend {

class Rating : public rt::Object {
  RT_CLASS(Rating, rt::Object, "backend.Rating")
 public:
  rt::String name;
  rt::String image;
  rt::Value hitWindow;  // Int milliseconds, or null when the preferences hold no window
  double ratingMod = 1;
  int32_t score = 350;
  bool noteSplash = true;
  int32_t hits = 0;

  void construct(const rt::String& name);

  // Books a hit of this grade on the note: the note takes the grade's name and weight, and
  // the grade counts the hit unless the note is left out of the rating. True when the hit
  // splashes: the grade does and the note's splash settings do not turn splashes off.
  // The note (a null or other value throws a null reference).
  bool bookHit(const rt::Value& note);
  // Notes sit a layer up: their class registers how a grade is booked on one.
  static bool (*bookOnNote)(Rating& grade, const rt::Value& note);

  // New ratings, best first: "sick", "good", "bad" and "poor".
  static rt::Ref<rt::Array<rt::Ref<Rating>>> loadDefault();
};

}  // namespace backend
