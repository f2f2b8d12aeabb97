#include "source/backend/Highscore.h"

#include "source/backend/Difficulty.h"
#include "source/backend/Paths.h"
#include "source/backend/SavedMap.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

namespace backend {

RT_REGISTER(Highscore)
void Highscore::bind(rt::ClassBuilder<Highscore>& c) {
  c.staticField("weekScores", &Highscore::weekScores);
  c.staticField("songScores", &Highscore::songScores);
  c.staticField("songRating", &Highscore::songRating);
  c.staticMethod("formatSong", &Highscore::formatSong, {"song", "diff"});
  c.staticMethod("load", &Highscore::load);
  c.staticMethod("saveScore", &Highscore::saveScore, {"song", {"score", 0}, {"diff", 0}, {"rating", -1}});
  c.staticMethod("saveWeekScore", &Highscore::saveWeekScore, {"week", {"score", 0}, {"diff", 0}});
  c.staticMethod("resetSong", &Highscore::resetSong, {"song", {"diff", 0}});
  c.staticMethod("resetWeek", &Highscore::resetWeek, {"week", {"diff", 0}});
  c.staticMethod("getScore", &Highscore::getScore, {"song", "diff"});
  c.staticMethod("getRating", &Highscore::getRating, {"song", "diff"});
  c.staticMethod("getWeekScore", &Highscore::getWeekScore, {"week", "diff"});
  c.staticMethod("setScore", &Highscore::setScore, {"song", "score"});
  c.staticMethod("setRating", &Highscore::setRating, {"song", "rating"});
  c.staticMethod("setWeekScore", &Highscore::setWeekScore, {"week", "score"});
}

rt::Ref<rt::StringMap<int32_t>> Highscore::weekScores = rt::make<rt::StringMap<int32_t>>();
rt::Ref<rt::StringMap<int32_t>> Highscore::songScores = rt::make<rt::StringMap<int32_t>>();
rt::Ref<rt::StringMap<double>> Highscore::songRating = rt::make<rt::StringMap<double>>();

namespace {

// Writes the whole map under its key and the save to disk; the result is not looked at.
void store(const char* key, const rt::Value& map) {
  auto& save = vexel::VxG::save;
  if (!save) return;
  rt::Reflect::setField(save->data, key, map);
  save->flush();
}

}  // namespace

rt::String Highscore::formatSong(const rt::String& song, int32_t diff) {
  return Paths::formatToSongPath(song) + Difficulty::getFilePath(diff);
}

void Highscore::load() {
  if (!vexel::VxG::save) return;
  const rt::Value data = vexel::VxG::save->data;
  if (data.isNull()) return;
  restoreSavedMap(data, "weekScores", weekScores);
  restoreSavedMap(data, "songScores", songScores);
  restoreSavedMap(data, "songRating", songRating);
}

void Highscore::saveScore(const rt::String& song, int32_t score, int32_t diff, double rating) {
  const rt::String key = formatSong(song, diff);
  // A key whose stored score is null reads as 0 (the map holds Ints), so a better score
  // replaces it: left as it was, that song could never keep a score again.
  if (songScores->exists(key) && songScores->get(key) >= score) return;
  setScore(key, score);
  if (rating >= 0) setRating(key, rating);
}

void Highscore::saveWeekScore(const rt::String& week, int32_t score, int32_t diff) {
  const rt::String key = formatSong(week, diff);
  // As for a song: a stored null reads as 0 and gives way to a better score, or the week
  // would never keep one again.
  if (weekScores->exists(key) && weekScores->get(key) >= score) return;
  setWeekScore(key, score);
}

void Highscore::resetSong(const rt::String& song, int32_t diff) {
  const rt::String key = formatSong(song, diff);
  setScore(key, 0);
  setRating(key, 0);
}

void Highscore::resetWeek(const rt::String& week, int32_t diff) { setWeekScore(formatSong(week, diff), 0); }

int32_t Highscore::getScore(const rt::String& song, int32_t diff) {
  const rt::String key = formatSong(song, diff);
  if (!songScores->exists(key)) setScore(key, 0);
  return songScores->get(key);
}

double Highscore::getRating(const rt::String& song, int32_t diff) {
  const rt::String key = formatSong(song, diff);
  if (!songRating->exists(key)) setRating(key, 0);
  return songRating->get(key);
}

int32_t Highscore::getWeekScore(const rt::String& week, int32_t diff) {
  const rt::String key = formatSong(week, diff);
  if (!weekScores->exists(key)) setWeekScore(key, 0);
  return weekScores->get(key);
}

void Highscore::setScore(const rt::String& key, int32_t score) {
  songScores->set(key, score);
  store("songScores", songScores);
}

void Highscore::setRating(const rt::String& key, double rating) {
  songRating->set(key, rating);
  store("songRating", songRating);
}

void Highscore::setWeekScore(const rt::String& key, int32_t score) {
  weekScores->set(key, score);
  store("weekScores", weekScores);
}

}  // namespace backend
