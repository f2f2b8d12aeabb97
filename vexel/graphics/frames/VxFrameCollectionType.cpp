/*
 * Creates the enum values that mark how a graphic was cut and compares two such values. The
 * accessors all reach the enum through info(), which registers it on its first call, so a value
 * cannot be asked for before its constructors are registered.
 */
#include "vexel/graphics/frames/VxFrameCollectionType.h"

#include "runtime/Convert.h"

namespace vexel::graphics::frames {

namespace {
// USER carries a text: made by name from a number (or anything else), it holds its text.
rt::ValueList textArg(rt::Args a) { return {rt::Value(rt::Convert<rt::String>::from(a[0]))}; }
}  // namespace

const rt::EnumInfo& VxFrameCollectionType::info() {
  static const rt::EnumInfo& e = rt::EnumRegistry::add(
      "vexel.graphics.frames.VxFrameCollectionType",
      {{"IMAGE"}, {"TILES"}, {"ATLAS"}, {"FONT"}, {"USER", 1, textArg}, {"FILTER"}});
  return e;
}

namespace {
rt::Ref<rt::EnumValue> constant(const char* name) { return VxFrameCollectionType::info().create(name).as<rt::EnumValue>(); }
}  // namespace

rt::Ref<rt::EnumValue> VxFrameCollectionType::IMAGE() { return constant("IMAGE"); }
rt::Ref<rt::EnumValue> VxFrameCollectionType::TILES() { return constant("TILES"); }
rt::Ref<rt::EnumValue> VxFrameCollectionType::ATLAS() { return constant("ATLAS"); }
rt::Ref<rt::EnumValue> VxFrameCollectionType::FONT() { return constant("FONT"); }
rt::Ref<rt::EnumValue> VxFrameCollectionType::FILTER() { return constant("FILTER"); }
rt::Ref<rt::EnumValue> VxFrameCollectionType::USER(const rt::String& text) {
  rt::Value arg(text);
  return info().create("USER", rt::Args(&arg, 1)).as<rt::EnumValue>();
}

// Two nulls match, and a null never matches a value. The enum is compared as well as the index,
// because an equal index in another enum would otherwise pass. Two USER values made from "a" are
// separate objects, yet they match through their argument text.
bool VxFrameCollectionType::same(const rt::Ref<rt::EnumValue>& a, const rt::Ref<rt::EnumValue>& b) {
  if (!a || !b) return a.get() == b.get();
  if (a->enumInfo() != b->enumInfo() || a->index() != b->index()) return false;
  if (a->args().size() != b->args().size()) return false;
  for (size_t i = 0; i < a->args().size(); ++i)
    if (a->args()[i].toText() != b->args()[i].toText()) return false;
  return true;
}

}  // namespace vexel::graphics::frames
