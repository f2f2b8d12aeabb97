/*
 * Holds a name and label pair and offers two comparison functions for sorting lists of such pairs.
 */
#include "vexel/addons/ui/StrNameLabel.h"

#include "vexel/util/VxStringUtil.h"

namespace vexel::addons::ui {

using rt::String;

RT_REGISTER(StrNameLabel)
void StrNameLabel::bind(rt::ClassBuilder<StrNameLabel>& c) {
  c.field("name", &StrNameLabel::name);
  c.field("label", &StrNameLabel::label);
  c.method("copy", &StrNameLabel::copy);
  c.method("toString", &StrNameLabel::toString);
  c.staticMethod("sortByLabel", &StrNameLabel::sortByLabel, {"a", "b"});
  c.staticMethod("sortByName", &StrNameLabel::sortByName, {"a", "b"});
  c.constructor<String, String>({{"name", ""}, {"label", ""}});
}

// A null argument becomes an empty text, so a new entry has neither field null.
void StrNameLabel::construct(String n, String l) {
  name = n.isNull() ? String("") : n;
  label = l.isNull() ? String("") : l;
}

StrNameLabel::Ref StrNameLabel::copy() { return rt::make<StrNameLabel>(name, label); }

namespace {

// Reduces the comparison to exactly -1, 0 or 1: "a" against "ab" gives -1, and equal texts give 0.
int32_t compare(const String& a, const String& b) {
  const int c = a.text().compare(b.text());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

// Equal labels give 0 with no second look at the name, so their order is left to the sort. Both
// entries must be non-null.
int32_t StrNameLabel::sortByLabel(Ref a, Ref b) { return compare(a->label, b->label); }
int32_t StrNameLabel::sortByName(Ref a, Ref b) { return compare(a->name, b->name); }

String StrNameLabel::toString() const {
  using util::LabelValuePair;
  return util::VxStringUtil::getDebugString(
      {LabelValuePair::weak("name", rt::Value(name)), LabelValuePair::weak("label", rt::Value(label))});
}

}  // namespace vexel::addons::ui
