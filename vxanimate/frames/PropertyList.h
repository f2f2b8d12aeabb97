#pragma once
// XML property lists as records, lists and values: dict, array, string (a text starting
// with "{" becomes its comma-separated parts without braces), integer, real, true, false,
// date and data.
#include "runtime/Array.h"
#include "runtime/Date.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/Regex.h"
#include "runtime/Xml.h"

namespace vxanimate::frames {

class PropertyList : public rt::Object {
  RT_CLASS(PropertyList, rt::Object, "vxanimate.frames.PropertyList")
 public:
  // The first dict of the document's first element; an empty record when it has none.
  static rt::Ref<rt::Record> parse(rt::String text);
  static rt::Ref<rt::Record> parseDict(rt::Ref<rt::Xml> dict);
  static rt::Value parseValue(rt::Ref<rt::Xml> element);
  // "yyyy-mm-dd" or "yyyy-mm-ddThh:mm:ssZ" found anywhere in the text, as a local date.
  static rt::Ref<rt::Date> parseDate(rt::String text);

  static rt::Ref<rt::Regex>& _dateRegex();
};

}  // namespace vxanimate::frames
