// The parser and interpreter in the classic shape over the kit: trees that any of them
// runs, names kept in two maps, and field access through operations a subclass replaces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures.h"
#include "platform/scriptkit/HScript.h"
#include "runtime/Error.h"

namespace kittest {

// Logs every field access and turns a field of null into the kit's EInvalidAccess.
class LoggingInterp : public hscript::Interp {
  RT_CLASS(LoggingInterp, hscript::Interp, "kittest.LoggingInterp")
 public:
  std::vector<std::string> seen;
  rt::Value get(rt::Value object, rt::String field) override {
    seen.push_back("get " + field.text());
    if (object.isNull()) rt::throwValue(hscript::invalidAccess(field));
    return hscript::Interp::get(object, field);
  }
  rt::Value set(rt::Value object, rt::String field, rt::Value value) override {
    seen.push_back("set " + field.text());
    if (object.isNull()) rt::throwValue(hscript::invalidAccess(field));
    return hscript::Interp::set(object, field, value);
  }
  using hscript::Interp::set;
};

RT_REGISTER(LoggingInterp)
void LoggingInterp::bind(rt::ClassBuilder<LoggingInterp>& c) { c.constructor<>(); }

}  // namespace kittest

namespace {

using Names = std::vector<std::string>;

rt::Ref<hscript::Expr> parse(const std::string& text) {
  return rt::make<hscript::Parser>()->parseString(rt::String(text));
}

// The thrown value's text, or "" when nothing was thrown.
template <class F>
std::string thrown(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return rt::caughtValue(e).toText().text();
  }
  return "";
}

class HScriptLayer : public kittest::KitState {};

TEST_F(HScriptLayer, TreesKeepTheirTextAndAFaultyTextThrowsTheKitsError) {
  auto tree = parse("x = 1");
  EXPECT_EQ(tree->source.text(), "x = 1");
  EXPECT_EQ(tree->toString().text(), "x = 1");
  try {
    rt::make<hscript::Parser>()->parseString(rt::String("var a = 1;\n(2 +"), rt::String("console"));
    FAIL() << "no fault";
  } catch (const std::exception& e) {
    auto error = rt::caughtValue(e).as<scriptkit::ScriptError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->script.text(), "console");
    EXPECT_EQ(error->line, 2);
  }
  // By name, a script catches it like any fault.
  EXPECT_EQ(kittest::run("try { new hscript.Parser().parseString('(') ; 'parsed'; } catch (e:Dynamic) 'caught'"),
            "String caught");
}

TEST_F(HScriptLayer, NamesGoInFromTheMapsAndWhatTheTreeAssignsComesBack) {
  auto in = rt::make<hscript::Interp>();
  in->variables->set("a", rt::Value(2));
  in->locals->set("b", rt::Value(10));
  in->variables->set("b", rt::Value(99));  // locals win
  EXPECT_EQ(in->expr(parse("a * b")).toInt(), 20);
  in->expr(parse("a = 5; fresh = 'new'; var own = 1; b = 11;"));
  EXPECT_EQ(in->variables->get("a").toInt(), 5);
  EXPECT_EQ(in->variables->get("fresh").toText().text(), "new");
  EXPECT_FALSE(in->variables->exists("own"));  // a tree's var is its own
  EXPECT_EQ(in->locals->get("b").toInt(), 11);
  EXPECT_EQ(in->variables->get("b").toInt(), 99);
  // A name taken out of the maps is gone from the next tree; one that covered a standard
  // class gives the class back.
  in->variables->remove("a");
  EXPECT_TRUE(in->expr(parse("a == null")).toBool());
  in->variables->set("Math", rt::Value(3));
  EXPECT_EQ(in->expr(parse("Math")).toInt(), 3);
  in->variables->remove("Math");
  EXPECT_EQ(in->expr(parse("Math.abs(-4)")).toInt(), 4);
  // What ran before a fault stays assigned.
  EXPECT_NE(thrown([&] { in->expr(parse("before = 1; null.x;")); }), "");
  EXPECT_EQ(in->variables->get("before").toInt(), 1);
}

TEST_F(HScriptLayer, EveryFieldAccessGoesThroughTheAccessors) {
  auto in = rt::make<kittest::LoggingInterp>();
  auto mover = rt::make<kittest::Mover>(1.0, rt::String("m"));
  in->variables->set("m", rt::Value(mover));
  in->variables->set("r", rt::Value(rt::make<kittest::Mover>(0.0, rt::String("r"))));
  in->expr(parse("m.x = 3; m.x += 1; m.alpha = 2; m.move(1, 0); r.partner = m; r.partner.hits; 'ab'.length;"));
  EXPECT_EQ(in->seen, (Names{"set x", "get x", "set x", "set alpha", "get move", "set partner", "get partner",
                             "get hits", "get length"}));
  EXPECT_EQ(mover->x, 5);
  EXPECT_EQ(mover->alphaWrites, 1);  // through the property's setter
  EXPECT_EQ(mover->alpha, 1);

  in->seen.clear();
  EXPECT_EQ(thrown([&] { in->expr(parse("var n = null; n.field;")); }), "EInvalidAccess(field)");
  EXPECT_EQ(thrown([&] { in->expr(parse("var n = null; n.call();")); }), "EInvalidAccess(call)");
  EXPECT_EQ(thrown([&] { in->expr(parse("var n = null; n.w = 1;")); }), "EInvalidAccess(w)");
  EXPECT_EQ(in->expr(parse("var n = null; n?.field;")).isNull(), true);  // safe navigation asks nothing
  EXPECT_EQ(in->seen, (Names{"get field", "get call", "set w"}));
  try {
    in->expr(parse("null.f"));
    FAIL() << "no fault";
  } catch (const std::exception& e) {
    auto error = rt::caughtValue(e).as<rt::EnumValue>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->enumInfo(), &hscript::errorEnum());
    EXPECT_EQ(error->constructorName().text(), "EInvalidAccess");
    EXPECT_EQ(error->args()[0].toText().text(), "f");
  }
}

TEST_F(HScriptLayer, TheInterpreterKeepsTheKitsSafeForm) {
  kittest::RefusedEntry::ran = 0;
  auto in = rt::make<hscript::Interp>();
  const std::pair<const char*, const char*> refused[] = {
      {"new Main()", "Tried to create Main which is not allowed."},
      {"Main.run()", "Tried to use Main which is not allowed."},
      {"Type.resolveClass('Main')", "Tried to resolve Main which is not allowed."},
      {"kittest.RefusedChild", "Tried to use kittest.RefusedChild which is not allowed."},
  };
  for (const auto& [source, message] : refused) EXPECT_EQ(thrown([&] { in->expr(parse(source)); }), message) << source;
  EXPECT_EQ(in->expr(parse("[Sys.command, Sys.exit, Sys.putEnv].filter(f -> f != null).length")).toInt(), 0);
  // A refused class put straight into the maps is refused when the tree would see it.
  in->variables->set("entry", kittest::RefusedEntry::staticClass().asValue());
  EXPECT_EQ(thrown([&] { in->expr(parse("entry.run()")); }), "Tried to set Main which is not allowed.");
  EXPECT_EQ(kittest::RefusedEntry::ran, 0);
  // Reached by name from a script, the pair gives the script nothing it lacked.
  EXPECT_EQ(kittest::run("var i = new hscript.Interp(); i.expr(new hscript.Parser().parseString('new Main()'))"),
            "error: hscript:1: Tried to create Main which is not allowed.");
  EXPECT_EQ(kittest::RefusedEntry::ran, 0);
}

}  // namespace
