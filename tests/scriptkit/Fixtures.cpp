/*
 * Binds the fixture classes and an enum to the names scripts use, and turns the outcome of a
 * script text into one string that tests can compare. A text goes through kit into a new
 * interpreter, and run reads either its error or its value. The classes' static counters and the
 * kit's hook and globals outlive a single test; KitState puts back only the latter two.
 */
#include "Fixtures.h"

#include "platform/scriptkit/Operators.h"

namespace kittest {

int32_t Mover::made = 0;
RT_REGISTER(Mover)
void Mover::bind(rt::ClassBuilder<Mover>& c) {
  c.field("x", &Mover::x);
  c.field("hits", &Mover::hits);
  c.field("label", &Mover::label);
  // Script writes go through set_alpha, which counts them and clamps to 0..1: writing 1.5 stores
  // 1.
  c.field("alpha", &Mover::alpha).property(nullptr, &Mover::set_alpha);
  c.field("alphaWrites", &Mover::alphaWrites);
  c.field("partner", &Mover::partner);
  c.field("crew", &Mover::crew);
  c.readOnly("doubled", &Mover::get_doubled);
  // Only dy has a default, so move(5) adds 5 + 0 to x.
  c.method("move", &Mover::move, {"dx", {"dy", 0}});
  c.method("fail", &Mover::fail);
  c.staticField("made", &Mover::made);
  c.staticMethod("twice", &Mover::twice, {"v"});
  c.constructor<double, rt::String>({{"x", 0}, {"label", "none"}});
}

RT_REGISTER(Runner)
void Runner::bind(rt::ClassBuilder<Runner>& c) {
  c.field("speed", &Runner::speed);
  // The arguments go to the construct inherited from Mover; only the default label differs.
  c.constructor<double, rt::String>({{"x", 0}, {"label", "runner"}});
}

int32_t RefusedEntry::ran = 0;
RT_REGISTER(RefusedEntry)
void RefusedEntry::bind(rt::ClassBuilder<RefusedEntry>& c) {
  c.staticMethod("run", &RefusedEntry::run);
  c.constructor<>();
}
RT_REGISTER(RefusedChild)
void RefusedChild::bind(rt::ClassBuilder<RefusedChild>& c) { c.constructor<>(); }

const rt::EnumInfo& tickEnum() {
  // The static local registers the enum once, however often this is called.
  static const rt::EnumInfo& e =
      rt::EnumRegistry::add(rt::String("kittest.Tick"), {{rt::String("THREE"), 0}, {rt::String("TWO"), 0},
                                                         {rt::String("GO"), 0}, {rt::String("Late"), 1}});
  return e;
}
// Registered before any test runs, as engine enums are.
static const bool tickRegistered = (tickEnum(), true);

std::string describe(const rt::Value& v) {
  if (v.isNull()) return "null";
  return scriptkit::typeName(v) + " " + v.toText().text();
}

rt::Ref<scriptkit::ScriptKit> kit(const std::string& source, bool preset) {
  return rt::make<scriptkit::ScriptKit>(rt::String(source), preset, true);
}

std::string run(const std::string& source) {
  auto k = kit(source);
  // Checked first, as a failed text has no value worth describing.
  if (k->parsingException) return "error: " + k->parsingException->message.text();
  return describe(k->returnValue);
}

// Setting a hook returns the previous one, kept here for TearDown.
void KitState::SetUp() { savedHook_ = scriptkit::ScriptKit::setErrorHook(nullptr); }

void KitState::TearDown() {
  // A test's hook may capture the fixture, so it must not outlive it.
  scriptkit::ScriptKit::setErrorHook(savedHook_);
  scriptkit::ScriptKit::globalVariables()->clear();
}

}  // namespace kittest
