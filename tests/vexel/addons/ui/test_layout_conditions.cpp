// A layout's load tests against the game area, its conditional changes (locale, build
// define, window size), the name lists of its modes' show and hide actions, and the
// rule that a test written with any content inside is a block, not a test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Reflect.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/LayoutFixture.h"
#include "vexel/addons/ui/VxUI.h"

using namespace vexel;
using namespace vexel::addons::ui;

namespace {

class LayoutConditions : public vxtest::LayoutTest {
 protected:
  static void gameSize(int32_t width, int32_t height) {
    VxG::width = width;
    VxG::height = height;
  }
  // The attribute of the element once its conditional children had their say.
  static std::string afterConditionals(const rt::Ref<VxUI>& ui, const char* text, const char* attribute) {
    return ui->applyNodeConditionals(element(text))->get(attribute).text();
  }
};

TEST_F(LayoutConditions, AspectRatioAndResolutionTestsReadTheGameArea) {
  struct Case {
    int32_t width, height;
    const char* test;
    bool passes;
  };
  // 1280 x 720 is 1.7778 wide; 960 x 720 is 1.3333.
  const Case cases[] = {
      {1280, 720, R"(<load_if aspect_ratio="1"/>)", true},  // no tolerance: always a match
      {1280, 720, R"(<load_if aspect_ratio="1.78" tolerance="0.01"/>)", true},
      {1280, 720, R"(<load_if aspect_ratio="1.5" tolerance="0.25"/>)", false},
      {1280, 720, R"(<load_if aspect_ratio="1.5" tolerance="0.25" is="false"/>)", true},
      {1280, 720, R"(<load_if aspect_ratio="1.5" tolerance="0.3" tolerance_plus="0.01"/>)", true},  // tolerance wins
      {1280, 720, R"(<load_if aspect_ratio="1.5" tolerance_plus="0.25"/>)", false},  // wider by 0.278
      {1280, 720, R"(<load_if aspect_ratio="1.5" tolerance_plus="0.3"/>)", true},
      {960, 720, R"(<load_if aspect_ratio="1.5" tolerance_plus="0.01"/>)", true},  // narrower: no limit
      {960, 720, R"(<load_if aspect_ratio="1.5" tolerance_minus="0.1"/>)", false},  // narrower by 0.167
      {960, 720, R"(<load_if aspect_ratio="1.5" tolerance_minus="0.2"/>)", true},
      {1280, 720, R"(<load_if aspect_ratio="1.5" tolerance_minus="0.01"/>)", true},  // wider: no limit
      // A ratio or tolerance that reads as no number limits nothing, whichever tolerance it is.
      {1280, 720, R"(<load_if aspect_ratio="1.5" tolerance="none"/>)", true},
      {1280, 720, R"(<load_if aspect_ratio="wide" tolerance="0.1"/>)", true},
      {1280, 720, R"(<load_if aspect_ratio="wide" tolerance_plus="0.1"/>)", true},
      {1280, 720, R"(<load_if aspect_ratio="wide" tolerance="0.1" is="false"/>)", false},
      {1280, 720, R"(<load_if resolution="1280x720"/>)", true},
      {1280, 720, R"x(<load_if resolution="(1280, 720)"/>)x", true},
      {960, 720, R"(<load_if resolution="1280x720"/>)", false},
      {960, 720, R"(<load_if resolution="960x720"/>)", true},
      {1280, 720, R"(<load_if resolution="1270x730" tolerance="10,10"/>)", true},
      {1280, 720, R"(<load_if resolution="1270x730" tolerance="10,9"/>)", false},
      {1280, 720, R"(<load_if resolution="1280x721" tolerance="0.1"/>)", false},  // one number: exact
      {1280, 720, R"(<load_if resolution="1280x721" is="false"/>)", true},
      {1280, 720, R"(<load_if resolution="wide"/>)", true},  // no point: no test
  };
  auto ui = VxUI::allocate();
  for (const Case& c : cases) {
    gameSize(c.width, c.height);
    EXPECT_EQ(ui->_loadTestSub(element(c.test)), c.passes) << c.test << " at " << c.width << "x" << c.height;
  }
}

TEST_F(LayoutConditions, ConditionalChildrenChangeACopyWhenTheirNameMatches) {
  auto ui = VxUI::allocate(nullptr, nullptr, nullptr, rt::make<vxtest::FakeTongue>());  // locale "xx-XX"
  auto plain = VxUI::allocate();
  struct Case {
    const char* child;  // inside an element of width 5
    const char* width;  // the width afterwards, with the locale provider
  };
  const Case cases[] = {
      {R"(<window name="1280,720"><change width="50"/></window>)", "50"},
      {R"(<window name="1280x720"><change width="50"/></window>)", "5"},
      {R"(<window name="1280,72"><change width="50"/></window>)", "5"},
      {R"(<locale name="XX-xx"><change width="60"/></locale>)", "60"},
      {R"(<locale id="yy-yy"><change width="60"/></locale>)", "5"},
      {R"(<kestreldef name="windows"><change width="70"/></kestreldef>)", "70"},
      {R"(<kestreldef name="html5"><change width="70"/></kestreldef>)", "5"},
      {R"(<kestreldef><change width="70"/></kestreldef>)", "70"},  // no name: every build
      {R"(<window name="1280,720"><change width="1"/><change width="2" height="3"/></window>)", "2"},
  };
  for (const Case& c : cases) {
    const std::string text = std::string(R"(<region name="r" width="5">)") + c.child + "</region>";
    auto original = element(text.c_str());
    auto changed = ui->applyNodeConditionals(original);
    EXPECT_EQ(changed->get("width").text(), c.width) << c.child;
    EXPECT_EQ(original->get("width").text(), "5") << c.child;  // the document stays as written
  }
  EXPECT_EQ(afterConditionals(plain, R"(<r width="5"><locale name="xx-xx"><change width="6"/></locale></r>)", "width"),
            "5");  // no locale provider, no locale changes
  EXPECT_EQ(afterConditionals(ui, R"(<r width="5"><window name="1280,720"><change width="1"/>
                                     <change width="2" height="3"/></window></r>)",
                              "height"),
            "3");
  gameSize(1280, 721);
  EXPECT_EQ(afterConditionals(ui, R"(<r width="5"><window name="1280,720"><change width="50"/></window></r>)", "width"),
            "5");
}

TEST_F(LayoutConditions, ShowAndHideTakeNameListsGroupsAndEveryAsset) {
  auto ui = load(R"(<data>
      <group name="g"/>
      <region name="a"/><region name="b"/><region name="c"/>
      <mode name="two"><hide name="a,b"/></mode>
      <mode name="spaced"><show name="a, b"/></mode>
      <mode name="none"><hide name="*"/></mode>
      <mode name="group"><hide name="g,nothing"/></mode>
      <mode name="asleep"><show name="c" active="false"/></mode>
    </data>)");
  auto shown = [&](const char* name) { return ui->getAsset(name)->visible; };
  ui->setMode("two");
  EXPECT_FALSE(shown("a"));
  EXPECT_FALSE(shown("b"));
  EXPECT_TRUE(shown("c"));
  ui->setMode("spaced");  // " b" names nothing
  EXPECT_TRUE(shown("a"));
  EXPECT_FALSE(shown("b"));
  ui->setMode("none");
  EXPECT_FALSE(shown("a") || shown("b") || shown("c"));
  ASSERT_TRUE(ui->getGroup("g"));
  EXPECT_TRUE(ui->getGroup("g")->visible) << "a group that is no asset is not every asset";
  ui->setMode("group");
  EXPECT_FALSE(ui->getGroup("g")->visible);
  ui->setMode("asleep");
  EXPECT_TRUE(shown("c"));
  EXPECT_FALSE(ui->getAsset("c")->active);
}

TEST_F(LayoutConditions, ATestWithAnythingInsideIsABlockAndNoTestOfItsElement) {
  auto ui = load(R"(<data>
      <region name="spaced"><load_if kestreldef="html5"> </load_if></region>
      <region name="emptied"><load_if kestreldef="html5"></load_if></region>
      <region name="closed"><load_if kestreldef="html5"/></region>
      <load_if kestreldef="html5"> </load_if>
      <load_if kestreldef="windows"> <region name="inside"/> </load_if>
    </data>)");
  EXPECT_TRUE(ui->getAsset("spaced"));
  EXPECT_FALSE(ui->getAsset("emptied"));
  EXPECT_FALSE(ui->getAsset("closed"));
  EXPECT_TRUE(ui->getAsset("inside"));
}

TEST_F(LayoutConditions, VariableTestsSplitAtTheLongestOperatorAndCompareByType) {
  auto ui = VxUI::allocate();
  struct Split { const char* text; const char* variable; const char* op; const char* value; };
  for (const Split& c : {Split{"score>=10", "score", ">=", "10"}, Split{"a!==b", "a", "!==", "b"},
                         Split{"a!=b", "a", "!=", "b"}, Split{"a==b", "a", "==", "b"}, Split{"a=b", "a", "=", "b"},
                         Split{"a<=b", "a", "<=", "b"}, Split{"a===b", "a", "==", "=b"}, Split{"=", "", "=", ""},
                         // Three parts for "<" and no other operator: no test at all.
                         Split{"a<b<c", nullptr, nullptr, nullptr}, Split{"nothing", nullptr, nullptr, nullptr}}) {
    auto test = ui->parseVarValue(c.text);
    if (!c.variable) {
      EXPECT_FALSE(test) << c.text;
      continue;
    }
    ASSERT_TRUE(test) << c.text;
    EXPECT_EQ(test->get("variable").toText().text(), c.variable) << c.text;
    EXPECT_EQ(test->get("op").toText().text(), c.op) << c.text;
    EXPECT_EQ(test->get("value").toText().text(), c.value) << c.text;
  }

  ui->setVariable("score", "12");
  struct Compare { const char* key; const char* other; const char* type; const char* op; bool result; };
  for (const Compare& c : {Compare{"score", "10", "int", ">=", true},
                           Compare{"score", "10", "string", ">=", false},  // texts know no order
                           Compare{"unset", "0", "int", "==", true},      // the empty text parses as 0
                           Compare{"score", "12.0", "float", "==", true},
                           Compare{"score", "TRUE", "bool", "!=", true},
                           Compare{"score", "12", "number", "==", false}}) {  // a type outside the table
    EXPECT_EQ(ui->checkVariable(c.key, c.other, c.type, c.op), c.result) << c.key << c.op << c.other << " " << c.type;
  }
  // By name: the operator and the parent search have defaults, the type has none, so a
  // type left out or null is one outside the table.
  auto byName = [&](std::vector<rt::Value> args) {
    return rt::Reflect::callNamed(rt::Value(ui), "checkVariable", rt::Args(args.data(), args.size()));
  };
  EXPECT_EQ(byName({rt::Value("score"), rt::Value("12"), rt::Value("string")}), rt::Value(true));
  EXPECT_EQ(byName({rt::Value("score"), rt::Value("12"), rt::Value("int"), rt::Value()}), rt::Value(true));
  EXPECT_EQ(byName({rt::Value("score"), rt::Value("12")}), rt::Value(false));
  EXPECT_EQ(byName({rt::Value("score"), rt::Value("12"), rt::Value()}), rt::Value(false));
}

}  // namespace
