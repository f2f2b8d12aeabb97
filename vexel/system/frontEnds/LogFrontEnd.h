#pragma once
// The engine log (VxG.log). There is no log window: an entry only matters when its style
// asks to throw, in which case the entry's text is raised in the caller.
#include <functional>

#include "runtime/Trace.h"

#include "vexel/system/debug/log/LogStyle.h"

namespace vexel::system::frontEnds {

using debug::log::LogStyle;

class LogFrontEnd : public rt::Object {
  RT_CLASS(LogFrontEnd, rt::Object, "vexel.system.frontEnds.LogFrontEnd")
 public:
  bool redirectTraces = false;
  rt::TraceHook _standardTraceFunction;  // the trace hook when the log was made

  // Hands traces back to the hook it found if it still holds them.
  ~LogFrontEnd() override;
  void construct();

  void add(rt::Value data) { advanced(std::move(data), LogStyle::NORMAL, false); }
  void warn(rt::Value data) { advanced(std::move(data), LogStyle::WARNING, true); }
  void error(rt::Value data) { advanced(std::move(data), LogStyle::ERROR, true); }
  void notice(rt::Value data) { advanced(std::move(data), LogStyle::NOTICE, false); }
  // A warning a mod's author running the game sees too: the log reaches only the debugger,
  // so the line is traced as well unless traces come to the log.
  void warnAuthors(const rt::String& text);
  void advanced(rt::Value data, rt::Ref<LogStyle> style = nullptr, bool fireOnce = false);
  void clear() {}
  bool set_redirectTraces(bool redirect);
  void processTraceData(const rt::Value& data, const rt::TracePos& info);

  // Test and tooling hook: sees every entry (text, style) before any throw.
  static std::function<void(const rt::String& text, const LogStyle& style)> observer;

 private:
  // By name: the position record's extra values are its `customParams`, when it has any.
  void processTraceDataByName(rt::Value data, rt::Value info);
};

}  // namespace vexel::system::frontEnds
