/*
 * Turns a note type's text file into a list of path and value records and writes them onto notes
 * through reflection. applyNoteTypeData gets the list from loadNoteTypeData, which parses on the
 * first request and answers from the shared noteTypesData map afterwards. Values are typed once,
 * at parse time, while paths are walked anew for each note. Edits to a file show up after
 * clearNoteTypesData has emptied the map.
 */
#include "source/backend/NoteTypesConfig.h"

#include "runtime/Error.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/Paths.h"

namespace backend {

RT_REGISTER(NoteTypesConfig)
void NoteTypesConfig::bind(rt::ClassBuilder<NoteTypesConfig>& c) {
  c.staticField("noteTypesData", &NoteTypesConfig::noteTypesData);
  c.staticMethod("loadNoteTypeData", &NoteTypesConfig::loadNoteTypeData, {"name"});
  c.staticMethod("applyNoteTypeData", &NoteTypesConfig::applyNoteTypeData, {"note", "name"});
  c.staticMethod("clearNoteTypesData", &NoteTypesConfig::clearNoteTypesData);
  c.staticMethod("_interpretValue", &NoteTypesConfig::_interpretValue, {"value"});
  c.staticMethod("_propCheckArray", &NoteTypesConfig::_propCheckArray,
                 {"obj", "slice", {"setProp", false}, {"valueToSet", rt::Value()}});
}

rt::Ref<rt::StringMap<rt::Ref<NoteTypeProperties>>> NoteTypesConfig::noteTypesData =
    rt::make<rt::StringMap<rt::Ref<NoteTypeProperties>>>();

namespace {

// Hexadecimal colours with their alpha byte read as the 32-bit values they are.
std::optional<int32_t> integerOf(const rt::String& text) {
  // Wrapping lets 0xFF000000 come out as -16777216 instead of failing for being above the signed
  // range.
  return rt::parseInt(text.view(), {.hex = true, .overflow = rt::IntOverflow::Wrap});
}

rt::Ref<NoteTypeProperties> parse(const rt::String& text) {
  auto list = rt::make<NoteTypeProperties>();
  // A missing file arrives as null text and is read as empty, which gives an empty list.
  for (const rt::String& line : rt::textLines(text.isNull() ? rt::String("") : text)) {
    // A colon anywhere in the line is preferred as the separator, and an equals sign counts when
    // there is no colon. A line with neither, such as a blank one, is skipped.
    int32_t at = line.indexOf(":");
    if (at < 0) at = line.indexOf("=");
    if (at < 0) continue;
    auto path = rt::make<rt::Array<rt::String>>();
    // The path alone is split at dots, so "scale.x = 0.5" gives the parts "scale" and "x" and
    // leaves the value 0.5 whole.
    for (const rt::String& part : rt::trim(line.substr(0, at)).split(".")) path->push(rt::trim(part));
    list->push(rt::record({{"property", path},
                           {"value", NoteTypesConfig::_interpretValue(rt::trim(line.substr(at + 1)))}}));
  }
  return list;
}

}  // namespace

rt::Ref<NoteTypeProperties> NoteTypesConfig::loadNoteTypeData(const rt::String& name) {
  // An empty list is a hit too, so a type without a file is looked up on disk once. The caller
  // gets the cached list itself, and changing it changes it for later notes.
  if (auto cached = noteTypesData->find(name)) return *cached;
  auto list = parse(Paths::getTextFromFile("custom_notetypes/" + name + ".txt"));
  noteTypesData->set(name, list);
  return list;
}

void NoteTypesConfig::applyNoteTypeData(const rt::Value& note, const rt::String& name) {
  auto list = loadNoteTypeData(name);
  if (!list || list->empty()) return;
  for (const auto& entry : *list) {
    auto parts = entry->get("property").as<rt::Array<rt::String>>();
    const rt::Value value = entry->get("value");
    // A line whose path begins with noteType is passed over, so a type's file does not reassign
    // the type of the note it is applied to.
    if (!parts || parts->empty() || parts->get(0) == "noteType") continue;
    // The try block sits inside the loop, so a failing line ends itself and the lines after it
    // still run.
    try {
      if (parts->length() == 1) {
        _propCheckArray(note, parts->get(0), true, value);
        continue;
      }
      // extraData is a map, so its entry is set by key and not as a property.
      if (parts->get(0) == "extraData") {
        auto extra = rt::Reflect::getProperty(note, "extraData").as<rt::MapBase>();
        if (!extra) rt::throwNullObject();
        extra->setValue(parts->get(1), value);
        continue;
      }
      rt::Value current = note;
      // For "a.b.c" the loop reads a from the note and b from that result; the call after it then
      // sets c.
      for (int32_t i = 0; i + 1 < parts->length(); ++i) current = _propCheckArray(current, parts->get(i));
      _propCheckArray(current, parts->get(parts->length() - 1), true, value);
    } catch (const std::exception& e) {
      RT_TRACE(rt::caughtValue(e));
    }
  }
}

void NoteTypesConfig::clearNoteTypesData() { noteTypesData->clear(); }

rt::Value NoteTypesConfig::_interpretValue(const rt::String& value) {
  if (value.isNull()) return rt::Value();
  const int32_t length = value.length();
  if (length > 0) {
    const rt::String first = value.substr(0, 1);
    // Quotes are tested before the keywords, so 'true' in quotes stays text. The first and last
    // characters are dropped: a quoted abc has length 5, and three characters from position 1
    // remain. A lone quote is returned as it is.
    if (first == "'" || first == "\"") return length == 1 ? first : value.substr(1, length - 2);
  }
  if (value == "false") return false;
  if (value == "null") return rt::Value();
  if (value == "true") return true;
  if (value.indexOf(".") < 0) {
    auto parsed = integerOf(value);
    // Unquoted text without a dot that is no integer becomes null.
    return parsed ? rt::Value(*parsed) : rt::Value();
  }
  return rt::Value::exactFloat(rt::parseFloat(value.view()));
}

rt::Value NoteTypesConfig::_propCheckArray(const rt::Value& obj, const rt::String& slice, bool setProp,
                                           const rt::Value& valueToSet) {
  if (obj.isNull()) rt::throwNullObject();
  // "name[0][1]" splits into "name", "0]" and "1]"; a single piece means a plain property.
  const std::vector<rt::String> pieces = slice.split("[");
  if (pieces.size() == 1) {
    if (setProp) {
      rt::Reflect::setProperty(obj, slice, valueToSet);
      return valueToSet;
    }
    return rt::Reflect::getProperty(obj, slice);
  }
  auto index = [&](size_t i) {
    const rt::String& piece = pieces[i];
    // Drops the closing bracket and trims; an index that cannot be parsed counts as 0.
    return integerOf(rt::trim(piece.substr(0, piece.length() - 1))).value_or(0);
  };
  rt::Value current = rt::Reflect::getProperty(obj, pieces[0]);
  const size_t last = pieces.size() - 1;
  // Reading follows every index. Setting stops one short, because the last container is needed to
  // write into: for "name[0][1]" the loop reads element 0 and setIndex then writes its element 1.
  for (size_t i = 1; i < (setProp ? last : pieces.size()); ++i) current = rt::Reflect::getIndex(current, index(i));
  if (!setProp) return current;
  rt::Reflect::setIndex(current, index(last), valueToSet);
  return valueToSet;
}

}  // namespace backend
