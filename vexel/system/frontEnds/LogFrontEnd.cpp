/*
 * Turns log calls into entries and, on request, captures the process's traces as entries too. The
 * `add`, `warn`, `error` and `notice` calls, and captured traces, all end in `advanced`, which
 * builds the text, shows it to the observer and throws if the style asks for it. Redirection swaps
 * the process-wide trace hook, so the hook found at construction is kept to be put back later.
 */
#include "vexel/system/frontEnds/LogFrontEnd.h"

#include "runtime/Error.h"

namespace vexel::system::frontEnds {

std::function<void(const rt::String&, const LogStyle&)> LogFrontEnd::observer;

RT_REGISTER(LogFrontEnd)
void LogFrontEnd::bind(rt::ClassBuilder<LogFrontEnd>& c) {
  // A write by name has to go through the setter, since the setter is what installs or restores
  // the hook. Storing the flag alone would redirect nothing.
  c.field("redirectTraces", &LogFrontEnd::redirectTraces).property(nullptr, &LogFrontEnd::set_redirectTraces);
  c.method("add", &LogFrontEnd::add, {"data"});
  c.method("warn", &LogFrontEnd::warn, {"data"});
  c.method("error", &LogFrontEnd::error, {"data"});
  c.method("notice", &LogFrontEnd::notice, {"data"});
  c.method("advanced", &LogFrontEnd::advanced, {"data", "style", {"fireOnce", false}});
  c.method("clear", &LogFrontEnd::clear);
  c.method("set_redirectTraces", &LogFrontEnd::set_redirectTraces, {"redirect"});
  c.method("processTraceData", &LogFrontEnd::processTraceDataByName, {"data", "info"});
  c.constructor<>();
}

void LogFrontEnd::construct() {
  redirectTraces = false;
  // Must be taken before any redirection: it is both the fallback of the redirecting hook and the
  // one restored at the end.
  _standardTraceFunction = rt::traceHook();
}

void LogFrontEnd::advanced(rt::Value data, rt::Ref<LogStyle> style, bool fireOnce) {
  if (!style) style = LogStyle::NORMAL;
  auto list = data.as<rt::ArrayBase>();
  auto items = rt::make<rt::DynArray>();
  // An array is spread into separate items and anything else becomes a single item: [1, 2] gives
  // two items, 7 gives one.
  if (list) {
    for (int32_t i = 0; i < list->length(); ++i) items->push(list->getValue(i));
  } else {
    items->push(data);
  }
  // The text is built only when someone will use it, so an ordinary entry with no observer costs
  // no formatting.
  if (observer || style->throwException) {
    rt::String text = style->toLogString(items);
    if (observer) observer(text, *style);
    if (style->throwException) rt::throwError(text);
  }
}

void LogFrontEnd::warnAuthors(const rt::String& text) {
  warn(rt::Value(text));
  // When traces are redirected, tracing here would bring the same text back through
  // `processTraceData` as a second entry.
  if (!redirectTraces) RT_TRACE(text);
}

LogFrontEnd::~LogFrontEnd() {
  if (redirectTraces) rt::setTraceHook(_standardTraceFunction);
}

bool LogFrontEnd::set_redirectTraces(bool redirect) {
  if (redirect) {
    // The hook is process-wide and may outlive this log: it holds the log weakly.
    rt::WeakRef<LogFrontEnd> log(this);
    // Copied into the hook because the member cannot be read once the log is gone; traces then go
    // to this one.
    rt::TraceHook standard = _standardTraceFunction;
    rt::setTraceHook([log, standard](const rt::Value& v, const rt::TracePos& pos) {
      if (auto live = log.lock()) live->processTraceData(v, pos);
      else standard(v, pos);
    });
  } else {
    rt::setTraceHook(_standardTraceFunction);
  }
  return redirectTraces = redirect;
}

void LogFrontEnd::processTraceData(const rt::Value& data, const rt::TracePos& info) {
  auto items = rt::make<rt::DynArray>();
  items->push(data);
  // A trace of "x" with the extra values 1 and 2 becomes one entry of three items, in that order.
  for (auto& extra : info.customParams) items->push(extra);
  advanced(rt::Value(items), LogStyle::NORMAL, false);
}

void LogFrontEnd::processTraceDataByName(rt::Value data, rt::Value info) {
  rt::TracePos position;
  if (auto extra = rt::Reflect::field(info, "customParams").as<rt::ArrayBase>())
    for (int32_t i = 0; i < extra->length(); ++i) position.customParams.push_back(extra->getValue(i));
  processTraceData(data, position);
}

}  // namespace vexel::system::frontEnds
