/*
 * The same helpers are reached here by name through runtime reflection, which has to offer the
 * same functions, default arguments and shared matrix as the direct C++ calls. A small fixture
 * looks up the class and calls its static functions with loosely typed values. The matrix is
 * static state shared with direct callers, so the test that overwrites it puts the first one back
 * at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Reflect.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UIFixture.h"

using vexel::addons::ui::U;

namespace {

class UByName : public vxtest::UITest {
 protected:
  // The lookup result is dereferenced unchecked, which is why the first test asserts that the
  // class resolves before it uses cls().
  static const rt::ClassInfo& cls() { return *rt::Type::resolveClass("vexel.addons.ui.U"); }
  // An unknown name records a failure and yields null instead of calling through an empty
  // reference, so the rest of the test still runs.
  static rt::Value call(const char* name, std::vector<rt::Value> args) {
    auto fn = rt::Reflect::getStatic(cls(), name);
    EXPECT_TRUE(fn) << name;
    return fn ? rt::call(*fn, rt::Args(args.data(), args.size())) : rt::Value();
  }
};

TEST_F(UByName, EveryHelperIsListedInOrderWithTheMatrixLast) {
  ASSERT_NE(rt::Type::resolveClass("vexel.addons.ui.U"), nullptr);
  auto names = cls().staticNames();
  // This must be an ASSERT: the fixed indexes below, up to 91, would run past a shorter list.
  ASSERT_EQ(names.size(), 92u);
  EXPECT_EQ(names[0].text(), "xml_str");
  EXPECT_EQ(names[1].text(), "xml_name");
  EXPECT_EQ(names[2].text(), "xml_color");
  EXPECT_EQ(names[89].text(), "setButtonLabel");
  EXPECT_EQ(names[90].text(), "getMatrix");
  EXPECT_EQ(names[91].text(), "_matrix");
  // Entries 0 to 90 are functions; the last one, 91, is a data field and is left out of the loop.
  for (size_t i = 0; i < 91; ++i) {
    auto fn = rt::Reflect::getStatic(cls(), names[i]);
    ASSERT_TRUE(fn) << names[i].text();
    EXPECT_TRUE(fn->isFunction()) << names[i].text();
  }
  EXPECT_TRUE(rt::Type::createInstance(&cls(), {}).isObject());
  EXPECT_TRUE(rt::Type::getInstanceFields(&cls()).empty());
}

TEST_F(UByName, LeftOutAndNullArgumentsTakeTheirDefaults) {
  auto e = rt::Value(rt::Xml::parse("<w n=\"abc\" up=\"ABC\"/>")->firstElement());
  // The attribute exists but "abc" is no number, so the result is 0.
  EXPECT_EQ(call("xml_i", {e, "n"}), rt::Value(0));
  // An explicit null counts as an argument left out, so the default of 0 applies.
  EXPECT_EQ(call("xml_i", {e, "missing", rt::Value()}), rt::Value(0));
  EXPECT_EQ(call("xml_i", {e, "missing", 5}), rt::Value(5));
  // The third argument asks for lower case, turning "ABC" into "abc".
  EXPECT_EQ(call("xml_str", {e, "up", true}).toText().text(), "abc");
  EXPECT_EQ(call("xml_str", {e, "missing", rt::Value(), rt::Value()}).toText().text(), "");
  EXPECT_EQ(call("padDigits", {7, 3}).toText().text(), "007");
  EXPECT_EQ(call("gfx", {"x", "a", rt::Value(), "c"}).toText().text(), "assets/gfx/a/x.png");
  EXPECT_EQ(call("compareStringVars", {"1", "1", "int"}), rt::Value(true));
  // With the resize point left out, one is supplied: axis 1 derives the height, 100 / 2 = 50.
  auto p = call("applyResize", {2, 1, 100, 100});
  EXPECT_EQ(rt::Reflect::field(p, "y"), rt::Value(50));
  EXPECT_EQ(call("blendModeFromString", {"SCREEN"}), rt::Value(12));
  EXPECT_TRUE(call("disposeXML", {}).isNull());
}

TEST_F(UByName, TheMatrixFieldHoldsOnlyAMatrix) {
  // Asking for the matrix first makes sure the field is filled before it is read by name.
  auto matrix = U::getMatrix();
  EXPECT_EQ(rt::Reflect::getStatic(cls(), "_matrix")->as<prism::Matrix>(), matrix);
  EXPECT_EQ(call("getMatrix", {}).as<prism::Matrix>(), matrix);
  // A value of the wrong type doesn't raise an error; it leaves the field empty.
  rt::Reflect::setStatic(cls(), "_matrix", rt::Value("not a matrix"));
  EXPECT_FALSE(U::_matrix);
  auto made = U::getMatrix();  // made again on the next use
  EXPECT_TRUE(made);
  EXPECT_NE(made, matrix);
  rt::Reflect::setStatic(cls(), "_matrix", rt::Value(matrix));
  EXPECT_EQ(U::_matrix, matrix);
}

}  // namespace
