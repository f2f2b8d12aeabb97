/*
 * Builds the styles a log entry can take and turns a list of logged values into display text. The
 * five shared styles are null until boot has run. toLogString escapes the values and puts the
 * prefix before them; toHtmlString passes that result on to be wrapped in the style's look.
 */
#include "vexel/system/debug/log/LogStyle.h"

#include "runtime/StringTools.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::system::debug::log {

rt::Ref<LogStyle> LogStyle::NORMAL;
rt::Ref<LogStyle> LogStyle::WARNING;
rt::Ref<LogStyle> LogStyle::ERROR;
rt::Ref<LogStyle> LogStyle::NOTICE;
rt::Ref<LogStyle> LogStyle::CONSOLE;

RT_REGISTER(LogStyle)
void LogStyle::bind(rt::ClassBuilder<LogStyle>& c) {
  c.field("prefix", &LogStyle::prefix);
  c.field("color", &LogStyle::color);
  c.field("size", &LogStyle::size);
  c.field("bold", &LogStyle::bold);
  c.field("italic", &LogStyle::italic);
  c.field("underlined", &LogStyle::underlined);
  c.field("errorSound", &LogStyle::errorSound);
  c.field("openConsole", &LogStyle::openConsole);
  c.field("callbackFunction", &LogStyle::callbackFunction);
  c.field("throwException", &LogStyle::throwException);
  c.method("toLogString", &LogStyle::toLogString, {"data"});
  c.method("toHtmlString", &LogStyle::toHtmlString, {"data"});
  c.staticField("NORMAL", &LogStyle::NORMAL);
  c.staticField("WARNING", &LogStyle::WARNING);
  c.staticField("ERROR", &LogStyle::ERROR);
  c.staticField("NOTICE", &LogStyle::NOTICE);
  c.staticField("CONSOLE", &LogStyle::CONSOLE);
  c.constructor<rt::String, rt::String, int32_t, bool, bool, bool, rt::String, bool, rt::Value, bool>(
      {{"prefix", ""}, {"color", "FFFFFF"}, {"size", 12}, {"bold", false}, {"italic", false},
       {"underlined", false}, "errorSound", {"openConsole", false}, "callbackFunction",
       {"throwException", false}});
}

// Scripts can pass null where C++ callers would get a default, so prefix and color fall back here
// to the same values the signature gives. errorSound and callbackFunction may stay null.
void LogStyle::construct(rt::String prefix_, rt::String color_, int32_t size_, bool bold_, bool italic_,
                         bool underlined_, rt::String errorSound_, bool openConsole_, rt::Value callback,
                         bool throwException_) {
  prefix = prefix_.isNull() ? rt::String("") : prefix_;
  color = color_.isNull() ? rt::String("FFFFFF") : color_;
  size = size_;
  bold = bold_;
  italic = italic_;
  underlined = underlined_;
  errorSound = errorSound_;
  openConsole = openConsole_;
  callbackFunction = std::move(callback);
  throwException = throwException_;
}

void LogStyle::boot() {
  NORMAL = rt::make<LogStyle>();
  // The last argument given here is openConsole; throwException keeps its default of false, for
  // ERROR as well.
  WARNING = rt::make<LogStyle>("[WARNING] ", "D9F85C", 12, false, false, false, "vexel/sounds/beep", true);
  ERROR = rt::make<LogStyle>("[ERROR] ", "FF8888", 12, false, false, false, "vexel/sounds/beep", true);
  NOTICE = rt::make<LogStyle>("[NOTICE] ", "5CF878");
  CONSOLE = rt::make<LogStyle>("> ", "5A96FA");
}

rt::String LogStyle::toLogString(rt::Ref<rt::DynArray> data) {
  std::vector<rt::String> parts;
  for (const auto& item : *data) {
    rt::String text = item.toText();
    // The ampersand has to go first: "a<b" becomes "a&lt;b", whereas escaping it last would turn
    // that into "a&amp;lt;b".
    text = rt::replace(text, "&", "&amp;");
    text = rt::replace(text, "<", "&lt;");
    parts.push_back(rt::replace(text, ">", "&gt;"));
  }
  // Only the items are escaped; the prefix goes out as it stands, so CONSOLE's "> " keeps its bare
  // sign. An empty list gives the prefix alone.
  return prefix + rt::join(parts, " ");
}

rt::String LogStyle::toHtmlString(rt::Ref<rt::DynArray> data) {
  return util::VxStringUtil::htmlFormat(toLogString(data), size, color, bold, italic, underlined);
}

}  // namespace vexel::system::debug::log
