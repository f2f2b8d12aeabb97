// The save files' text format: a text either reads or is refused, and what reads is
// either written back (to a text that reads again) or refused by the writer. A few
// storable types stand in for the game's, so instances, custom content and enum values
// are read too.
#include <cstdlib>

#include "FuzzInput.h"
#include "runtime/Enum.h"
#include "runtime/Reflect.h"
#include "runtime/serialization/Serializer.h"
#include "runtime/serialization/Storable.h"
#include "runtime/serialization/Unserializer.h"

namespace fuzz_save {

using rt::serialization::Serializer;
using rt::serialization::Unserializer;

class Entry : public rt::Object {
  RT_CLASS(Entry, rt::Object, "fuzz.save.Entry")
 public:
  int32_t rank = 0;
  rt::String label;
  rt::Value extra;
};
RT_REGISTER(Entry)
void Entry::bind(rt::ClassBuilder<Entry>& c) {
  c.field("rank", &Entry::rank);
  c.field("label", &Entry::label);
  c.field("extra", &Entry::extra);
}

// Reads and writes its own content: one value and then a count of further values.
class Packed : public rt::Object {
  RT_CLASS(Packed, rt::Object, "fuzz.save.Packed")
 public:
  rt::Value first;
  void hxSerialize(rt::Ref<Serializer> s) {
    // What the reader takes back: the value, then a count of none.
    s->serialize(first);
    s->serialize(rt::Value(0));
  }
  void hxUnserialize(rt::Ref<Unserializer> u) {
    first = u->unserialize();
    for (int32_t n = u->unserialize().toInt(); n > 0; --n) u->unserialize();
  }
};
RT_REGISTER(Packed)
void Packed::bind(rt::ClassBuilder<Packed>& c) {
  c.field("first", &Packed::first);
  c.method("hxSerialize", &Packed::hxSerialize, {"s"});
  c.method("hxUnserialize", &Packed::hxUnserialize, {"u"});
}

const bool registered = [] {
  rt::EnumRegistry::add("fuzz.save.Tone", {{"Plain", 0}, {"Pitched", 1}, {"Chord", 2}});
  rt::serialization::Storable::addClass("fuzz.save.Entry");
  rt::serialization::Storable::addClass("fuzz.save.Packed");
  rt::serialization::Storable::addEnum("fuzz.save.Tone");
  return true;
}();

}  // namespace fuzz_save

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using rt::serialization::Serializer;
  using rt::serialization::Unserializer;
  vxfuzz::refusalsAllowed([&] {
    rt::Value value = Unserializer::run(vxfuzz::text(data, size));
    rt::String written;
    vxfuzz::refusalsAllowed([&] { written = Serializer::run(value); });
    if (written.isNull()) return;
    // What the writer writes, the reader reads.
    try {
      Unserializer::run(written);
    } catch (const rt::Thrown&) {
      std::abort();
    }
  });
  return 0;
}
