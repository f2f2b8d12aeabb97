/*
 * Builds the registry of weeks from JSON files. reloadWeekFiles empties it, then goes over the
 * folders twice: first by the names in the shared week list, then folder by folder through
 * addWeek. Both passes read with getWeekFile, construct a WeekData from the record and enter it
 * under its file name. The name lists and the map change together, and PlayRun::storyWeek is an
 * index into weeksList, so a reload can change which week it points to.
 */
#include "source/backend/WeekData.h"

#include "runtime/FileSystem.h"
#include "runtime/StringTools.h"
#include "runtime/TolerantJson.h"
#include "runtime/Trace.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Files.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/PlayRun.h"

namespace backend {

RT_REGISTER(WeekData)
void WeekData::bind(rt::ClassBuilder<WeekData>& c) {
  c.field("folder", &WeekData::folder);
  c.field("songs", &WeekData::songs);
  c.field("weekCharacters", &WeekData::weekCharacters);
  c.field("weekBackground", &WeekData::weekBackground);
  c.field("weekBefore", &WeekData::weekBefore);
  c.field("storyName", &WeekData::storyName);
  c.field("weekName", &WeekData::weekName);
  c.field("freeplayColor", &WeekData::freeplayColor);
  c.field("startUnlocked", &WeekData::startUnlocked);
  c.field("hiddenUntilUnlocked", &WeekData::hiddenUntilUnlocked);
  c.field("hideStoryMode", &WeekData::hideStoryMode);
  c.field("hideFreeplay", &WeekData::hideFreeplay);
  c.field("difficulties", &WeekData::difficulties);
  c.field("fileName", &WeekData::fileName);
  c.staticField("weeksLoaded", &WeekData::weeksLoaded);
  c.staticField("weeksList", &WeekData::weeksList);
  const rt::Value none;
  c.staticMethod("createWeekFile", &WeekData::createWeekFile);
  c.staticMethod("getWeekFile", &WeekData::getWeekFile, {"path"});
  c.staticMethod("reloadWeekFiles", &WeekData::reloadWeekFiles, {{"isStoryMode", none}});
  c.staticMethod("addWeek", &WeekData::addWeek, {"weekToCheck", "path", "directory", "i", "originalLength"});
  c.staticMethod("getCurrentWeek", &WeekData::getCurrentWeek);
  c.staticMethod("getWeekFileName", &WeekData::getWeekFileName);
  c.staticMethod("setDirectoryFromWeek", &WeekData::setDirectoryFromWeek, {{"data", none}});
  c.constructor<rt::Value, rt::String>({"weekFile", "fileName"});
}

// weeksLoaded finds a week by file name, while weeksList holds the same names in loading order. A
// name added to one has to be added to the other, since getCurrentWeek goes from index to name to
// week.
rt::Ref<rt::StringMap<rt::Ref<WeekData>>> WeekData::weeksLoaded = rt::make<rt::StringMap<rt::Ref<WeekData>>>();
rt::Ref<rt::Array<rt::String>> WeekData::weeksList = rt::make<rt::Array<rt::String>>();

namespace {

// The first two entries of the directory list in reloadWeekFiles are "mods/" itself and the shared
// assets. Weeks from there belong to no single mod, so only those from index 2 on are given a
// mod's folder name.
constexpr int32_t kBaseFolders = 2;

rt::Ref<rt::DynArray> rgb(int32_t r, int32_t g, int32_t b) { return rt::make<rt::DynArray>(std::initializer_list<rt::Value>{r, g, b}); }

rt::Ref<rt::DynArray> songEntry(const char* name) {
  return rt::make<rt::DynArray>(std::initializer_list<rt::Value>{name, "dad", rgb(146, 113, 253)});
}

// A week hidden from one menu can still be loaded for the other, so the answer depends on the
// mode.
bool kept(const rt::Ref<WeekData>& week, bool storyMode) {
  return storyMode ? !week->hideStoryMode : !week->hideFreeplay;
}

// "mods/<name>/" gives "<name>".
rt::String modName(const rt::String& directory) { return directory.substr(5, directory.length() - 6); }

}  // namespace

// The order matters: folder gets its default before the record's keys are applied, and fileName is
// set after them, so a "fileName" key in the file cannot replace the real name. A value that is no
// record leaves the other fields at their defaults.
void WeekData::construct(const rt::Value& weekFile, const rt::String& name) {
  folder = "";
  if (auto record = weekFile.as<rt::Record>()) {
    const rt::ClassInfo& cls = staticClass();
    for (const auto& [key, value] : record->fields()) {
      const rt::Member* member = cls.findMember(key);
      // Keys that match no field, such as an editor's extra data, are passed over without an
      // error.
      if (member && member->isField()) rt::Reflect::setField(rt::Value(rt::Ref<WeekData>(this)), key, value);
    }
  }
  fileName = name;
}

// Members in the order the week editor writes a new week.
rt::Ref<rt::Record> WeekData::createWeekFile() {
  return rt::record({{"songs", rt::make<rt::DynArray>(std::initializer_list<rt::Value>{
                                   songEntry("Dorovud"), songEntry("Kessolin"), songEntry("Dor Uroded")})},
                     {"hiddenUntilUnlocked", false},
                     {"hideFreeplay", false},
                     {"weekBackground", "stage"},
                     {"difficulties", ""},
                     {"weekCharacters", rt::make<rt::DynArray>(std::initializer_list<rt::Value>{"dad", "bf", "gf"})},
                     {"storyName", "Your New Week"},
                     {"weekName", "Custom Week"},
                     {"freeplayColor", rgb(146, 113, 253)},
                     {"hideStoryMode", false},
                     {"weekBefore", "prelude"},
                     {"startUnlocked", true}});
}

rt::Value WeekData::getWeekFile(const rt::String& path) {
  if (!files::isFile(path)) return rt::Value();
  // Read and parse failures end here with a trace line, so one broken week file does not keep
  // reloadWeekFiles from the others.
  try {
    // A file too large to be a week is refused by the read, named with its size.
    const rt::String text = rt::FileSystem::readText(path);
    if (text.isNull() || text.length() == 0) return rt::Value();
    rt::Value parsed = rt::TolerantJson::parse(text);
    if (parsed.as<rt::Record>()) return parsed;
    RT_TRACE(rt::String("Week file \"") + path + "\" holds no record");
  } catch (const std::exception& e) {
    RT_TRACE(rt::String("Error reading week file \"") + path + "\": " + rt::caughtValue(e).toText());
  }
  return rt::Value();
}

void WeekData::reloadWeekFiles(const rt::Value& storyModeArg) {
  const bool storyMode = storyModeArg.toBool();
  // The list is replaced by a new array while the map is emptied in place. Code that still holds
  // the old list keeps the old names, but code that holds the map sees the reload.
  weeksList = rt::make<rt::Array<rt::String>>();
  weeksLoaded->clear();

  std::vector<rt::String> directories = {Paths::mods(), Paths::getSharedPath()};
  const auto enabled = Mods::parseList()->enabled;
  for (const rt::String& mod : *enabled) directories.push_back(Paths::mods(mod + "/"));

  const auto sharedOrder = CoolUtil::coolTextFile(Paths::getSharedPath("weeks/weekList.txt"));
  // This pass lets the shared list set the order across all folders, so a week it names comes
  // before those found only in the second pass.
  for (const rt::String& name : *sharedOrder) {
    for (size_t j = 0; j < directories.size(); ++j) {
      // The first folder with a usable week takes the name. One that is unreadable or hidden in
      // this mode does not claim it, so a later folder may still supply it.
      if (weeksLoaded->exists(name)) continue;
      const rt::String& directory = directories[j];
      rt::Value file = getWeekFile(directory + "weeks/" + name + ".json");
      if (file.isNull()) continue;
      auto week = rt::make<WeekData>(file, name);
      // For "mods/abc/" (9 characters) modName takes 3 characters from position 5, "abc".
      if (static_cast<int32_t>(j) >= kBaseFolders) week->folder = modName(directory);
      if (kept(week, storyMode)) {
        weeksLoaded->set(name, week);
        weeksList->push(name);
      }
    }
  }

  // The second pass adds what the shared list left out: first the names in the folder's own list,
  // in that order, then other JSON files in the listing. Names met twice do no harm, because
  // addWeek returns early for a loaded one.
  for (size_t i = 0; i < directories.size(); ++i) {
    const rt::String directory = directories[i] + "weeks/";
    if (!files::exists(directory)) continue;
    const auto order = CoolUtil::coolTextFile(directory + "weekList.txt");
    for (const rt::String& name : *order) {
      const rt::String path = directory + name + ".json";
      if (files::exists(path)) addWeek(name, path, directories[i], static_cast<int32_t>(i), kBaseFolders);
    }
    if (!files::isDirectory(directory)) continue;
    for (const rt::String& entry : rt::FileSystem::readDirectory(directory)) {
      const rt::String path = rt::Path::join({directory, entry});
      // Cutting the 5 characters of ".json" turns "week1.json" into the name "week1".
      if (!files::isDirectory(path) && rt::endsWith(entry, ".json"))
        addWeek(entry.substr(0, entry.length() - 5), path, directories[i], static_cast<int32_t>(i), kBaseFolders);
    }
  }
}

void WeekData::addWeek(const rt::String& name, const rt::String& path, const rt::String& directory, int32_t i,
                       int32_t originalLength) {
  if (weeksLoaded->exists(name)) return;
  rt::Value file = getWeekFile(path);
  if (file.isNull()) return;
  auto week = rt::make<WeekData>(file, name);
  if (i >= originalLength) week->folder = modName(directory);
  if (kept(week, PlayRun::isStoryMode)) {
    weeksLoaded->set(name, week);
    weeksList->push(name);
  }
}

rt::Ref<WeekData> WeekData::getCurrentWeek() {
  const rt::String name = getWeekFileName();
  return name.isNull() ? nullptr : weeksLoaded->get(name);
}

rt::String WeekData::getWeekFileName() { return weeksList->get(PlayRun::storyWeek); }

void WeekData::setDirectoryFromWeek(const rt::Ref<WeekData>& data) {
  // Cleared first, so that a null week or one from the base folders does not leave the previous
  // week's mod selected.
  Mods::currentModDirectory = "";
  if (data && !data->folder.isNull() && data->folder.length() > 0) Mods::currentModDirectory = data->folder;
}

}  // namespace backend
