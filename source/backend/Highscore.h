#pragma once
// The score book: best score and its rating per song and difficulty, best score per week
// and difficulty, written to the default save after every change. Static.
#include <cstdint>

#include "runtime/Map.h"
#include "runtime/Reflect.h"

namespace backend {

class Highscore : public rt::Object {
  RT_CLASS(Highscore, rt::Object, "backend.Highscore")
 public:
  static rt::Ref<rt::StringMap<int32_t>> weekScores;
  static rt::Ref<rt::StringMap<int32_t>> songScores;
  static rt::Ref<rt::StringMap<double>> songRating;

  // The song's (or week file's) path form with the difficulty's chart suffix.
  static rt::String formatSong(const rt::String& song, int32_t diff);
  static void load();
  static void saveScore(const rt::String& song, int32_t score = 0, int32_t diff = 0, double rating = -1);
  static void saveWeekScore(const rt::String& week, int32_t score = 0, int32_t diff = 0);
  static void resetSong(const rt::String& song, int32_t diff = 0);
  static void resetWeek(const rt::String& week, int32_t diff = 0);
  // A key never seen is stored as 0 first.
  static int32_t getScore(const rt::String& song, int32_t diff);
  static double getRating(const rt::String& song, int32_t diff);
  static int32_t getWeekScore(const rt::String& week, int32_t diff);
  static void setScore(const rt::String& key, int32_t score);
  static void setRating(const rt::String& key, double rating);
  static void setWeekScore(const rt::String& key, int32_t score);
};

}  // namespace backend
