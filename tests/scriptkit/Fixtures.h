#pragma once
// Small reflected classes scripts reach by name, and helpers to run texts.
#include <gtest/gtest.h>

#include <string>

#include "platform/scriptkit/ScriptKit.h"
#include "runtime/Enum.h"
#include "runtime/Reflect.h"

namespace kittest {

// A game-like object: stored fields, a property with accessors, methods with defaults,
// statics and a constructor.
class Mover : public rt::Object {
  RT_CLASS(Mover, rt::Object, "kittest.Mover")
 public:
  double x = 0;
  int32_t hits = 0;
  rt::String label;
  double alpha = 1;
  int32_t alphaWrites = 0;
  rt::Ref<Mover> partner;
  rt::Ref<rt::Array<rt::Ref<Mover>>> crew = rt::make<rt::Array<rt::Ref<Mover>>>();
  void construct(double startX, rt::String name) {
    x = startX;
    label = name;
  }
  double set_alpha(double v) {
    ++alphaWrites;
    alpha = v < 0 ? 0 : v > 1 ? 1 : v;
    return alpha;
  }
  double get_doubled() const { return x * 2; }
  double move(double dx, double dy) {
    x += dx + dy;
    return x;
  }
  void fail() { rt::throwError(rt::String("mover failed")); }
  static int32_t made;
  static int32_t twice(int32_t v) { return v * 2; }
};

// A subclass, for type tests and inherited members.
class Runner : public Mover {
  RT_CLASS(Runner, Mover, "kittest.pkg.Runner")
 public:
  double speed = 3;
};

// Stands in for the program's entry class, which scripts are refused by its name.
class RefusedEntry : public rt::Object {
  RT_CLASS(RefusedEntry, rt::Object, "Main")
 public:
  static int32_t ran;
  static void run() { ++ran; }
};
class RefusedChild : public RefusedEntry {
  RT_CLASS(RefusedChild, RefusedEntry, "kittest.RefusedChild")
};

// An enum with and without arguments.
const rt::EnumInfo& tickEnum();

// Runs a text in a new interpreter with the standard preset: the value of its last
// top-level expression as "Kind text", or "error: message".
std::string run(const std::string& source);
std::string describe(const rt::Value& v);

rt::Ref<scriptkit::ScriptKit> kit(const std::string& source, bool preset = true);

// Restores the kit's error hook and global variables on the way out.
class KitState : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  scriptkit::ScriptKit::ErrorHook savedHook_;
};

}  // namespace kittest
