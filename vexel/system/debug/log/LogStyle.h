#pragma once
// The style of one engine log entry: its prefix, its look, and whether logging it throws.
#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace vexel::system::debug::log {

class LogStyle : public rt::Object {
  RT_CLASS(LogStyle, rt::Object, "vexel.system.debug.log.LogStyle")
 public:
  rt::String prefix;
  rt::String color;
  int32_t size = 0;
  bool bold = false;
  bool italic = false;
  bool underlined = false;
  rt::String errorSound;
  bool openConsole = false;
  rt::Value callbackFunction;
  bool throwException = false;

  void construct(rt::String prefix = "", rt::String color = "FFFFFF", int32_t size = 12, bool bold = false,
                 bool italic = false, bool underlined = false, rt::String errorSound = nullptr,
                 bool openConsole = false, rt::Value callbackFunction = {}, bool throwException = false);

  // The prefix, then every item's text (HTML-escaped) joined by single blanks.
  rt::String toLogString(rt::Ref<rt::DynArray> data);
  rt::String toHtmlString(rt::Ref<rt::DynArray> data);

  static rt::Ref<LogStyle> NORMAL;
  static rt::Ref<LogStyle> WARNING;
  static rt::Ref<LogStyle> ERROR;
  static rt::Ref<LogStyle> NOTICE;
  static rt::Ref<LogStyle> CONSOLE;
  // Makes the five shared styles; part of the engine's ordered start-up.
  static void boot();
};

}  // namespace vexel::system::debug::log
