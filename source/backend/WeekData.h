#pragma once
// One week (a named group of songs with what the menus show of it) and the registry of
// the weeks loaded from the "weeks/" folders of the shared assets, "mods/" and every
// enabled mod, in the order their "weekList.txt" files and folder listings give.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace backend {

class WeekData : public rt::Object {
  RT_CLASS(WeekData, rt::Object, "backend.WeekData")
 public:
  static rt::Ref<rt::StringMap<rt::Ref<WeekData>>> weeksLoaded;
  static rt::Ref<rt::Array<rt::String>> weeksList;

  rt::String folder;
  rt::Ref<rt::DynArray> songs;
  rt::Ref<rt::Array<rt::String>> weekCharacters;
  rt::String weekBackground;
  rt::String weekBefore;
  rt::String storyName;
  rt::String weekName;
  rt::Ref<rt::Array<int32_t>> freeplayColor;
  bool startUnlocked = false;
  bool hiddenUntilUnlocked = false;
  bool hideStoryMode = false;
  bool hideFreeplay = false;
  rt::String difficulties;
  rt::String fileName;

  // Every key of the file that names a field of the week is set by name.
  void construct(const rt::Value& weekFile, const rt::String& fileName);

  // A new week record with the week editor's starting values.
  static rt::Ref<rt::Record> createWeekFile();
  // Null when the file is missing, empty or not a record the tolerant reader accepts.
  static rt::Value getWeekFile(const rt::String& path);
  static void reloadWeekFiles(const rt::Value& isStoryMode = rt::Value());
  static void addWeek(const rt::String& weekToCheck, const rt::String& path, const rt::String& directory,
                      int32_t i, int32_t originalLength);
  static rt::Ref<WeekData> getCurrentWeek();
  static rt::String getWeekFileName();
  static void setDirectoryFromWeek(const rt::Ref<WeekData>& data = nullptr);
};

}  // namespace backend
