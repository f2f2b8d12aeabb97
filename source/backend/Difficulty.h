#pragma once
// The difficulty names the menus offer, and the chart-file suffix of each. A difficulty
// is its index into `list`; an absent index means the play state's chosen one. Static.
#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace backend {

class WeekData;

class Difficulty : public rt::Object {
  RT_CLASS(Difficulty, rt::Object, "backend.Difficulty")
 public:
  using Names = rt::Array<rt::String>;

  static rt::Ref<Names> defaultList;
  // The difficulty whose charts carry no suffix.
  static rt::String defaultDifficulty;
  static rt::Ref<Names> list;

  static void resetList();
  static void copyFrom(const rt::Ref<Names>& names);
  // From the week's "difficulties" text; no week means the current one.
  static void loadFromWeek(const rt::Ref<WeekData>& week = nullptr);
  // Null outside the list.
  static rt::String getString(const rt::Value& index = rt::Value());
  static rt::String getDefault();
  // "" for the default difficulty, else the path form of "-" + name ("-null" outside).
  static rt::String getFilePath(const rt::Value& index = rt::Value());
};

}  // namespace backend
