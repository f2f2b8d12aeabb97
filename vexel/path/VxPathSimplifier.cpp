/*
 * Carries a simplifier between its C++ form and the script enum. Both directions identify a
 * constructor by its index, so the registered order, Kind and the numbers used here must agree.
 */
#include "vexel/path/VxPathSimplifier.h"

#include "runtime/Error.h"

namespace vexel::path {

const rt::EnumInfo& VxPathSimplifier::enumInfo() {
  // The numbers are argument counts, which must match what from() reads and to() passes.
  static const rt::EnumInfo& e = rt::EnumRegistry::add(
      "vexel.path.VxPathSimplifier",
      {{"NONE"}, {"LINE"}, {"RAY"}, {"RAY_STEP", 1}, {"RAY_BOX", 2}, {"CUSTOM", 1}});
  return e;
}

namespace {
// Registers the enum during static initialisation, before any conversion asks for it.
[[maybe_unused]] const rt::EnumInfo& simplifierRegistered = VxPathSimplifier::enumInfo();
}

}  // namespace vexel::path

vexel::path::VxPathSimplifier rt::Convert<vexel::path::VxPathSimplifier>::from(const Value& v) {
  using vexel::path::VxPathSimplifier;
  auto e = v.as<EnumValue>();
  if (!e || e->enumInfo() != &VxPathSimplifier::enumInfo()) throwNullObject();
  const auto& args = e->args();
  switch (e->index()) {
    case 0: return VxPathSimplifier::NONE();
    case 1: return VxPathSimplifier::LINE();
    case 2: return VxPathSimplifier::RAY();
    case 3: return VxPathSimplifier::RAY_STEP(args[0].toFloat());
    case 4: return VxPathSimplifier::RAY_BOX(args[0].toFloat(), args[1].toFloat());
    // Index 5 is the only one left here, so its function argument exists.
    default: return VxPathSimplifier::CUSTOM(args[0]);
  }
}

rt::Value rt::Convert<vexel::path::VxPathSimplifier>::to(const vexel::path::VxPathSimplifier& s) {
  using Kind = vexel::path::VxPathSimplifier::Kind;
  const auto& e = vexel::path::VxPathSimplifier::enumInfo();
  switch (s.kind) {
    case Kind::RAY_STEP: {
      const Value args[] = {Value(s.a)};
      return e.createByIndex(3, args);
    }
    case Kind::RAY_BOX: {
      const Value args[] = {Value(s.a), Value(s.b)};
      return e.createByIndex(4, args);
    }
    case Kind::CUSTOM: {
      const Value args[] = {s.custom};
      return e.createByIndex(5, args);
    }
    // NONE, LINE and RAY carry no arguments, so their kind alone serves as the index.
    default: return e.createByIndex(static_cast<int32_t>(s.kind));
  }
}
