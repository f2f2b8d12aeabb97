/*
 * Keeps the difficulty names in use and turns an index into a name, then into a chart-file suffix.
 * The list is replaced whole: by the defaults, by a copy of a given list, or by a week's
 * comma-separated text. The lookups read whatever was set last, and the bindings expose the same
 * static state by name.
 */
#include "source/backend/Difficulty.h"

#include "runtime/StringTools.h"
#include "source/backend/Paths.h"
#include "source/backend/PlayRun.h"
#include "source/backend/WeekData.h"

namespace backend {

RT_REGISTER(Difficulty)
void Difficulty::bind(rt::ClassBuilder<Difficulty>& c) {
  const rt::Value none;
  c.staticField("defaultList", &Difficulty::defaultList);
  c.staticField("defaultDifficulty", &Difficulty::defaultDifficulty);
  c.staticField("list", &Difficulty::list);
  c.staticMethod("resetList", &Difficulty::resetList);
  c.staticMethod("copyFrom", &Difficulty::copyFrom, {"diffs"});
  c.staticMethod("loadFromWeek", &Difficulty::loadFromWeek, {{"week", none}});
  c.staticMethod("getString", &Difficulty::getString, {{"num", none}});
  c.staticMethod("getDefault", &Difficulty::getDefault);
  c.staticMethod("getFilePath", &Difficulty::getFilePath, {{"num", none}});
}

rt::Ref<Difficulty::Names> Difficulty::defaultList =
    rt::make<Names>(std::initializer_list<rt::String>{"Easy", "Normal", "Hard"});
rt::String Difficulty::defaultDifficulty = "Normal";
rt::Ref<Difficulty::Names> Difficulty::list = rt::make<Names>();

namespace {

int32_t indexOr(const rt::Value& index) {
  // Tests for null rather than 0, because 0 is a valid index: the first difficulty.
  return index.isNull() ? PlayRun::storyDifficulty : index.toInt();
}

}  // namespace

void Difficulty::resetList() { list = defaultList ? defaultList->copy() : rt::make<Names>(); }

void Difficulty::copyFrom(const rt::Ref<Names>& names) { list = names ? names->copy() : rt::make<Names>(); }

void Difficulty::loadFromWeek(const rt::Ref<WeekData>& given) {
  rt::Ref<WeekData> week = given ? given : WeekData::getCurrentWeek();
  if (!week) rt::throwNullObject();
  const rt::String text = week->difficulties;
  if (text.isNull() || text.length() == 0) {
    resetList();
    return;
  }
  // "Easy, Hard ," splits into "Easy", " Hard " and ""; the loop drops the last and trims the
  // middle one, which leaves Easy and Hard. It runs backwards so that a removal does not shift
  // entries still to be visited.
  auto names = rt::make<Names>(rt::trim(text).split(","));
  // The first name is only trimmed with the whole text, so index 0 is not visited.
  for (int32_t i = names->length() - 1; i > 0; --i) {
    if (i >= names->length() || names->get(i).isNull()) continue;
    names->set(i, rt::trim(names->get(i)));
    if (names->get(i).length() == 0) names->remove(rt::String(""));
  }
  // A text such as ", Hard" has an empty first name; the list then stays as it was.
  if (names->length() > 0 && names->get(0).length() > 0) list = names;
}

rt::String Difficulty::getString(const rt::Value& index) { return list ? list->get(indexOr(index)) : rt::String(); }

rt::String Difficulty::getDefault() { return defaultDifficulty; }

rt::String Difficulty::getFilePath(const rt::Value& index) {
  const rt::String name = getString(index);
  // A null name, from an index outside the list, matches only a null default.
  const bool isDefault = name.isNull() ? defaultDifficulty.isNull() : name == defaultDifficulty;
  if (isDefault) return Paths::formatToSongPath("");
  return Paths::formatToSongPath("-" + name);
}

}  // namespace backend
