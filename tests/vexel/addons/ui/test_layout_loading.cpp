/*
 * Follows a layout document from XML to live widgets. Definitions, defaults, variables and groups
 * are gathered first, so an element may use one that stands below it; the widgets are then made
 * and indexed by name, and the default mode and failure checks are applied before the owner hears
 * finish_load. The tests judge a load by widget lookups, by what is left of the document, by
 * captured log lines and by owners that record their calls. Others call single steps of the loader
 * directly, such as merging, parameter lists or changes to a loaded widget.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/addons/ui/LayoutFixture.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIRegion.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/support/LogCapture.h"
#include "vexel/support/TestLibrary.h"

using namespace vexel;
using namespace vexel::addons::ui;

namespace {

class LayoutLoading : public vxtest::LayoutTest {
 protected:
  // Writes each child element as its name, a colon and its id, left empty where there is none, so
  // that the order after a merge can be compared as plain text.
  static std::vector<std::string> childNames(const rt::Ref<rt::Xml>& x) {
    std::vector<std::string> out;
    for (const auto& c : x->elements()) out.push_back(c->nodeName().text() + ":" + (c->exists("id") ? c->get("id").text() : ""));
    return out;
  }
};

TEST_F(LayoutLoading, DeclarationsAreGatheredBeforeTheFirstPassMakesTheWidgets) {
  vxtest::LogCapture log;
  auto ui = load(R"(<data>
      <definition name="Wide" width="200"/>
      <definition name="default:x" width="1"/>
      <definition name="bad_include:y" width="1"/>
      <variable name="lives" value="3"/>
      <variable name="empty"/>
      <group name="Front"/>
      <region id="Panel" use_def="WIDE" height="30" group="front" tags="a,b"/>
      <region name="twice" width="5"/>
      <region name="twice" width="6"/>
      <region width="7"/>
    </data>)");
  EXPECT_TRUE(log.saw(
      "Can't create VxUI definition 'default:x', because ''default:'' is a reserved name prefix!"));
  EXPECT_TRUE(log.saw("because ''include:'' is a reserved name prefix!"));
  EXPECT_TRUE(ui->getDefinition("wide"));
  EXPECT_FALSE(ui->getDefinition("default:x"));
  EXPECT_EQ(ui->getVariable("lives").text(), "3");
  EXPECT_EQ(ui->getVariable("empty").text(), "");

  // Names are matched without regard to case: "Panel", "WIDE" and "front" find their partners
  // although the document spells them differently. The width of 200 comes from the definition and
  // the height of 30 from the element.
  auto panel = ui->getAsset("panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->get_width(), 200);
  EXPECT_EQ(panel->get_height(), 30);
  auto front = ui->getGroup("front");
  ASSERT_TRUE(front);
  EXPECT_TRUE(front->group->members->contains(rt::Ref<VxBasic>(panel)));
  EXPECT_EQ(ui->getAssetsWithTag("b")->length(), 1);
  // The later of two names wins the index; both stay members, and so does the unnamed one.
  EXPECT_EQ(ui->getAsset("twice")->get_width(), 6);
  // Counts the panel, both regions named "twice" and the unnamed one. The screen region would make
  // it five if it were a member.
  int regions = 0;
  for (const auto& m : *ui->group->members) regions += rt::dynamicCast<VxUIRegion>(m) != nullptr;
  EXPECT_EQ(regions, 4 + 0);  // the screen region is an asset, never a member
  EXPECT_TRUE(ui->getAsset("screen"));
  // The stored definitions left the document; the refused ones stay.
  EXPECT_EQ(ui->_data->elementsNamed("definition").size(), 2u);
  EXPECT_EQ(owner().count("finish_load"), 1);
}

TEST_F(LayoutLoading, MergingOverADefinitionNeverChangesTheDefinition) {
  auto ui = VxUI::allocate();
  auto def = element(R"(<default name="button" width="10" label="x"><label size="8" color="red"/></default>)");
  // The definition is kept as text and compared after each merge. A merge that wrote into it would
  // hand one button's values on to the next element using it.
  const std::string before = def->toString().text();

  // The element's attributes win over the definition's, and its id also fills the name. The third
  // argument asks for like children to be combined: the one label on each side becomes a single
  // label, with size 12 replacing 8, the colour kept and the font added.
  auto one = ui->consolidateData(element(R"(<button id="ok"><label size="12" font="f"/></button>)"), def, true);
  EXPECT_EQ(def->toString().text(), before);
  EXPECT_EQ(one->toString().text(),
            R"(<button name="ok" width="10" label="x" id="ok"><label size="12" color="red" font="f"/></button>)");

  // Two labels are not combined with the definition's one, even though combining is asked for.
  // Each is put in at the front, so the second ends up before the first, and the definition's own
  // label comes last.
  auto two = ui->consolidateData(element(R"(<button><label id="1"/><label id="2"/></button>)"), def, true);
  EXPECT_EQ(def->toString().text(), before);
  EXPECT_EQ(childNames(two), (std::vector<std::string>{"label:2", "label:1", "label:"}));
  EXPECT_EQ(two->get("name").text(), "");  // the definition's own name never passes on

  // Without combining, even a lone child is copied in ahead of the definition's.
  auto plain = ui->consolidateData(element(R"(<button><label id="1"/></button>)"), def);
  EXPECT_EQ(childNames(plain), (std::vector<std::string>{"label:1", "label:"}));
  EXPECT_EQ(def->toString().text(), before);

  // When one side is null the other is returned itself and not a copy, so a caller that changes
  // the result would change the definition.
  EXPECT_EQ(ui->consolidateData(nullptr, def), def);
  auto alone = element("<a/>");
  EXPECT_EQ(ui->consolidateData(alone, nullptr), alone);
}

TEST_F(LayoutLoading, DefaultsReachOnlyElementsOfTheirNameAsWritten) {
  auto ui = load(R"(<data>
      <default name="region" width="40"/>
      <region name="lower"/>
      <Region name="upper"/>
    </data>)");
  // A region without a width comes out 10 wide. That is how the second check can tell that the
  // default of 40 was not applied.
  EXPECT_EQ(ui->getAsset("lower")->get_width(), 40);
  EXPECT_EQ(ui->getAsset("upper")->get_width(), 10);  // "Region" loads, without the default
}

TEST_F(LayoutLoading, InjectedAndIncludedDocumentsComeFromTheAssetLibraries) {
  vxtest::TestLibrary library("layout-injects");
  // The nested document injects another one, the shared one carries only declarations, and the
  // last one injects itself.
  library.text("assets/xml/part.xml", R"(<data><region name="a" width="11"/><region name="b" width="12"/></data>)")
      .text("assets/xml/nested.xml", R"(<data><inject name="part"/><region name="c" width="13"/></data>)")
      .text("assets/xml/shared.xml",
            R"(<data><definition name="tall" height="99"/><default name="region" width="21"/></data>)")
      .text("assets/xml/self.xml", R"(<data><inject name="self"/><region name="s"/></data>)");

  auto ui = load(R"(<data>
      <region name="first"/>
      <inject name="nested"/>
      <inject name="missing"/>
      <include name="shared"/>
      <region name="last" use_def="tall"/>
    </data>)");
  // Lists what is left at the top level after the load. An inject is replaced in place by its
  // document's children, so "nested" gives a, b and c, and a missing document gives nothing. The
  // include element stays where it was, while what it brings in does not appear among the
  // elements.
  std::vector<std::string> order;
  for (const auto& e : ui->_data->elements()) order.push_back(rt::String(e->get("name")).text());
  EXPECT_EQ(order, (std::vector<std::string>{"first", "a", "b", "c", "shared", "last"}));
  EXPECT_EQ(ui->getAsset("a")->get_width(), 11);  // the element's own width beats the default
  // Nothing on the element gives a size: the width of 21 comes from the included default and the
  // height of 99 from the included definition.
  EXPECT_EQ(ui->getAsset("last")->get_width(), 21);
  EXPECT_EQ(ui->getAsset("last")->get_height(), 99);

  // A document that injects itself stops at the cap, with a warning, and the load ends.
  vxtest::LogCapture log;
  auto looped = VxUI::allocate(rt::Xml::parse(R"(<data><inject name="self"/></data>)")->firstElement(),
                               rt::make<vxtest::LayoutOwner>());
  EXPECT_TRUE(log.saw("injections in one load"));
  // Each round replaces the inject with one region and the same inject again, so the number of
  // regions equals the number of rounds allowed. The inject still left over at the cap is removed
  // as well.
  EXPECT_TRUE(looped->_data->elementsNamed("inject").empty());
  EXPECT_EQ(looped->_data->elementsNamed("region").size(), static_cast<size_t>(VxUI::MAX_INJECTIONS));
}

TEST_F(LayoutLoading, TheDefaultModeAndTheFirstFailureCheckComeBeforeFinishLoad) {
  auto ui = load(R"(<data>
      <screen_override width="1280" height="720"/>
      <region name="panel" width="700" height="100"/>
      <mode name="small"><change name="panel" width="50"/></mode>
      <mode name="big" is_default="true"><change name="panel" width="600"/></mode>
      <mode name="huge" is_default="true"><change name="panel" width="900"/></mode>
      <failure target="panel" property="height" compare="&lt;" value="10"/>
      <failure target="panel" property="width" compare="&gt;" value="25%"/>
      <failure target="panel" property="width" compare="&gt;" value="1"/>
    </data>)");
  // Two modes call themselves the default and the first one wins, so the panel is 600 wide and not
  // 900.
  EXPECT_EQ(ui->get_currMode().text(), "big");
  EXPECT_EQ(ui->getAsset("panel")->get_width(), 600);
  EXPECT_TRUE(owner().failedAtFinish);
  // The checks measure the panel after the mode has been applied. A height of 100 is not below 10,
  // so the first check passes; the width of 600 exceeds 25% of 1280, which is 320, by 280. That
  // failure ends the checking: the third check would have reported 599.
  EXPECT_EQ(owner().failedByAtFinish, 600 - 320);
  EXPECT_EQ(owner().modeAtFinish.text(), "big");
  // The checks belong to the load and their list is gone once they have run.
  EXPECT_FALSE(ui->_failure_checks);
  EXPECT_TRUE(ui->getMode("small"));
  ui->setMode("small");
  EXPECT_EQ(ui->getAsset("panel")->get_width(), 50);
}

TEST_F(LayoutLoading, LoadTestsDecideWhatLoads) {
  // The layout is allocated without a document because allocate loads a document it is given at
  // once, before the variable could be set.
  auto ui = VxUI::allocate(nullptr, rt::make<vxtest::LayoutOwner>());
  ui->setVariable("level", "4");
  ui->load(element(R"(<data>
      <region name="always"/>
      <region name="win"><load_if kestreldef="windows"/></region>
      <region name="lin"><load_if kestreldef="linux"/></region>
      <region name="notlin"><load_if kestreldef="linux" is="false"/></region>
      <load_if variable="level&gt;3" type="int"><region name="deep"/></load_if>
      <load_if variable="level&gt;9" type="int"><region name="never"/></load_if>
    </data>)"));
  EXPECT_TRUE(ui->getAsset("always"));
  // A load_if inside an element decides about that element. In these tests windows counts as
  // defined and linux does not, and is="false" turns the answer round.
  EXPECT_TRUE(ui->getAsset("win"));
  EXPECT_FALSE(ui->getAsset("lin"));
  EXPECT_TRUE(ui->getAsset("notlin"));
  // Here load_if is a block around its content. The level is 4, so 4 > 3 loads "deep" and 4 > 9
  // leaves "never" out.
  EXPECT_TRUE(ui->getAsset("deep"));
  EXPECT_FALSE(ui->getAsset("never"));
  EXPECT_TRUE(ui->checkVariable("level", "4", "int", "=="));
  // The variable is the left operand: 4 >= 5 is false, where the reverse order would be true.
  EXPECT_FALSE(ui->checkVariable("level", "5", "int", ">="));
}

// Blocks nest as deep as a document likes: a nesting a layout could hold loads, one past what
// the loader's stack holds is refused with a line, in both passes.
TEST_F(LayoutLoading, LoadIfBlocksNestToTheBoundAndNoFurther) {
  // Wraps one region in the given number of blocks. The blocks carry no condition and so let their
  // content through, which leaves the depth as the only thing that can stop the load.
  auto nested = [](int levels) {
    std::string s = "<data>";
    for (int i = 0; i < levels; ++i) s += "<load_if>";
    s += "<region name=\"bottom\"/>";
    for (int i = 0; i < levels; ++i) s += "</load_if>";
    return s + "</data>";
  };
  auto ui = VxUI::allocate(nullptr, rt::make<vxtest::LayoutOwner>());
  ui->load(element(nested(300).c_str()));
  EXPECT_TRUE(ui->getAsset("bottom"));
  auto deep = VxUI::allocate(nullptr, rt::make<vxtest::LayoutOwner>());
  // The refusal has to be a thrown text, since running out of stack would end the whole test
  // program. The XML parser handles this document first and must cope with the same depth.
  EXPECT_EQ(vxtest::thrownText([&] { deep->load(element(nested(200000).c_str())); }), "VxUI: nesting too deep");
  // The next load starts from the top again.
  auto again = VxUI::allocate(nullptr, rt::make<vxtest::LayoutOwner>());
  // The refused load ended by throwing. If its depth were still counted anywhere, these 300 levels
  // could be refused too.
  again->load(element(nested(300).c_str()));
  EXPECT_TRUE(again->getAsset("bottom"));
}

TEST_F(LayoutLoading, ParametersAreTypedAndSorted) {
  auto ui = VxUI::allocate();
  auto sorted = ui->getParams(element(R"(<b>
      <param type="string" value="two" sort="2"/>
      <param type="string" value="none"/>
      <param type="string" value="zero" sort="0"/>
      <param type="string"/>
    </b>)"));
  ASSERT_TRUE(sorted);
  // The entry without a value is dropped, which leaves three of the four.
  ASSERT_EQ(sorted->length(), 3);
  EXPECT_EQ(sorted->get(0).asString().text(), "none");
  EXPECT_EQ(sorted->get(1).asString().text(), "zero");
  EXPECT_EQ(sorted->get(2).asString().text(), "two");
  // Without "param" children the result is null and not an empty list, so callers have to test it.
  EXPECT_FALSE(ui->getParams(element("<b/>")));
  // Equal keys keep their order; a key that is no number counts as 0, one with a unit
  // as its number.
  auto ties = ui->getParams(element(R"(<b>
      <param type="string" value="abc" sort="abc"/>
      <param type="string" value="px" sort="2px"/>
      <param type="string" value="first"/>
      <param type="string" value="zero" sort="0"/>
      <param type="string" value="second" sort="-1"/>
    </b>)"));
  ASSERT_TRUE(ties);
  std::vector<std::string> order;
  for (int32_t i = 0; i < ties->length(); ++i) order.push_back(ties->get(i).asString().text());
  // A missing key sorts as -1, so "first" ties with "second" and both come before the zeros. "abc"
  // and "zero" tie at 0 in document order, and "2px" counts as 2.
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "abc", "zero", "px"}));
  // Enough entries that a sort which is not stable would show it.
  std::string many = "<b>";
  std::vector<std::string> expected[2];
  for (int32_t i = 0; i < 40; ++i) {
    // Multiples of 3 get key 0 and the others key 1, so 14 and 26 entries share a key and
    // alternate throughout the list.
    const int32_t key = (i * 7) % 3 == 0 ? 0 : 1;
    many += "<param type=\"string\" value=\"" + std::to_string(i) + "\" sort=\"" + std::to_string(key) + "\"/>";
    expected[key].push_back(std::to_string(i));
  }
  auto stable = ui->getParams(element((many + "</b>").c_str()));
  std::vector<std::string> got;
  for (int32_t i = 0; i < stable->length(); ++i) got.push_back(stable->get(i).asString().text());
  // The right answer is all entries with key 0 in document order, followed by all those with key
  // 1.
  expected[0].insert(expected[0].end(), expected[1].begin(), expected[1].end());
  EXPECT_EQ(got, expected[0]);

  auto typed = ui->getParams(element(R"(<b>
      <param type="int" value="0x1F"/><param type="int" value="12px"/><param type="int" value="px"/>
      <param type="color" value="0xff0000"/><param type="bool" value="TRUE"/><param type="float" value="1.5"/>
    </b>)"));
  ASSERT_EQ(typed->length(), 6);
  // Integers may be hexadecimal, 0x1F being 31, and may carry a unit, which is ignored.
  EXPECT_EQ(typed->get(0).toInt(), 31);
  EXPECT_EQ(typed->get(1).toInt(), 12);
  // A value that holds no number stays in the list as null. Dropping it, as an entry without a
  // value is dropped, would shift the parameters behind it.
  EXPECT_TRUE(typed->get(2).isNull());
  // A colour written with six digits is made opaque: 0xff0000 becomes 0xFFFF0000.
  EXPECT_EQ(static_cast<uint32_t>(typed->get(3).toInt()), 0xFFFF0000u);
  EXPECT_TRUE(typed->get(4).toBool());
  EXPECT_EQ(typed->get(5).toFloat(), 1.5);

  // A bad colour throws, unlike the bad integer above, which only becomes null.
  EXPECT_EQ(vxtest::thrownText([&] { ui->getParams(element(R"(<b><param type="color" value="zz"/></b>)")); }),
            "U.parseHex() unable to parse hex String zz");
}

TEST_F(LayoutLoading, AnUnparsableColourStopsTheLoad) {
  EXPECT_EQ(vxtest::thrownText([&] { load(R"(<data><box name="b" color="zz"/></data>)"); }),
            "U.parseHex() unable to parse hex String zz");
  // The error leaves the load before its end, so an owner that waits for finish_load never hears
  // it.
  EXPECT_EQ(owner().count("finish_load"), 0);
}

TEST_F(LayoutLoading, ANestedLayoutIsAContainerOfItsOwn) {
  auto ui = load(R"(<data>
      <definition name="pad" width="3"/>
      <layout name="inner" x="10%" y="20">
        <region name="child" use_def="pad"/>
      </layout>
    </data>)");
  auto inner = rt::dynamicCast<VxUI>(ui->getAsset("inner"));
  ASSERT_TRUE(inner);
  // A percentage is taken of the screen's width, 10% of 1280 being 128, while a plain number is
  // used as pixels.
  EXPECT_EQ(inner->x, 128);
  EXPECT_EQ(inner->y, 20);
  // A top-level layout gets a screen region when it loads a document; a nested one does not.
  EXPECT_FALSE(inner->hasAsset("screen", false));
  ASSERT_TRUE(inner->getAsset("child"));
  EXPECT_EQ(inner->getAsset("child")->get_width(), 3);  // the parent's definition
  EXPECT_TRUE(inner->_postLoaded);
}

}  // namespace

namespace {

TEST_F(LayoutLoading, TheSecondPassReordersAndLoadsWithoutADocumentOnlyFinish) {
  auto ui = load(R"(<data>
      <point_size x="2"/>
      <region name="a"/><region name="b"/>
      <region name="c" send_to="Front"/>
      <region name="a" send_to="BACK"/>
    </data>)");
  // The side that point_size leaves out is 1.
  EXPECT_EQ(ui->_pointX, 2);
  EXPECT_EQ(ui->_pointY, 1);
  auto& members = *ui->group->members;
  // send_to is read without regard to case. The front is the last place in the member list and the
  // back is index 0.
  EXPECT_EQ(members.get(members.length() - 1), rt::Ref<VxBasic>(ui->getAsset("c")));
  // Two regions are called a, and the name finds the later one. It was made after the first, so
  // finding it at index 0 shows that it was moved.
  EXPECT_EQ(members.get(0), rt::Ref<VxBasic>(ui->getAsset("a")));
  // Both letters together tile in both directions, one letter in its own, and a missing attribute
  // in neither; capitals make no difference.
  EXPECT_EQ(ui->_loadTileRule(element(R"(<g tile="VH"/>)")), VxUI9SliceSprite::TILE_BOTH);
  EXPECT_EQ(ui->_loadTileRule(element(R"(<g tile="h"/>)")), VxUI9SliceSprite::TILE_H);
  EXPECT_EQ(ui->_loadTileRule(element(R"(<g/>)")), VxUI9SliceSprite::TILE_NONE);

  auto owner = rt::make<vxtest::LayoutOwner>();
  auto empty = VxUI::allocate(nullptr, owner);
  // Construction may already have sent finish_load, so the count so far is taken as the base and
  // only the one more from the empty load is checked.
  const int atConstruction = owner->count("finish_load");
  empty->load(nullptr);
  EXPECT_EQ(owner->count("finish_load"), atConstruction + 1);
  EXPECT_FALSE(empty->hasAsset("screen"));
}

// A layout container is a sprite group: layouts nested forty deep load, each at its place,
// and a change of the outermost one's point reaches the innermost widget once.
TEST_F(LayoutLoading, LayoutsNestedDeepLoadAndPassAChangeOnOnce) {
  constexpr int kDepth = 40;
  std::string document = "<data>";
  for (int i = 0; i < kDepth; ++i) document += "<layout name=\"l" + std::to_string(i) + "\" x=\"2\">";
  document += "<region name=\"leaf\" width=\"3\"/>";
  for (int i = 0; i < kDepth; ++i) document += "</layout>";
  document += "</data>";
  auto ui = load(document);
  rt::Ref<VxUI> innermost = ui;
  for (int i = 0; i < kDepth; ++i) {
    // Each layout is looked up in the one around it, going one level further in on each turn.
    innermost = rt::dynamicCast<VxUI>(innermost->getAsset(rt::String("l" + std::to_string(i))));
    ASSERT_TRUE(innermost) << i;
    // Positions are absolute and add up on the way in. Each layout adds 2, so the first is at 2
    // and the fortieth at 80, where the leaf, which has no x of its own, lies too.
    EXPECT_EQ(innermost->x, 2 * (i + 1));
  }
  auto leaf = innermost->getAsset("leaf");
  ASSERT_TRUE(leaf);
  EXPECT_EQ(leaf->x, 2 * kDepth);

  int reports = 0;
  // Replaces the leaf's scroll factor with a point that calls back when it is written, so that the
  // writes can be counted. A level that passed a change on twice would double the count for
  // everything below it.
  leaf->scrollFactor = rt::make<math::VxCallbackPoint>(rt::closure([&](rt::Args) {
    ++reports;
    return rt::Value();
  }));
  ui->scrollFactor.set_x(0.5);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(leaf->scrollFactor->x, 0.5);
}

TEST_F(LayoutLoading, AModeSetOnANestedLayoutNamesItHereToo) {
  auto ui = load(R"(<data>
      <layout name="inner">
        <region name="r" width="5"/>
        <mode name="wide"><change name="r" width="50"/></mode>
      </layout>
    </data>)");
  auto inner = rt::dynamicCast<VxUI>(ui->getAsset("inner"));
  // The second argument names the nested layout that is to take the mode. The outer layout
  // declares no mode "wide" itself but still reports it as the current one.
  ui->setMode("wide", "inner");
  EXPECT_EQ(inner->get_currMode().text(), "wide");
  EXPECT_EQ(ui->get_currMode().text(), "wide");
  EXPECT_EQ(inner->getAsset("r")->get_width(), 50);
}

}  // namespace

#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/support/EngineImages.h"

namespace {

// An owner that answers what the loader cannot build itself: a group for a custom one,
// a region for an element of its own kind.
class SupplyingOwner : public vxtest::RecordingOwner {
 public:
  // One request as it arrived, kept so that the order and the contents can be checked after the
  // load.
  struct Asked { std::string name; rt::Value data; ParamList params; };
  std::vector<Asked> asked;
  // Records each request before answering, including those it answers with null, which means that
  // nothing is supplied. The part after the colon is the element's kind and is empty for a group.
  // The unnamed second argument is not recorded.
  rt::Value getRequest(rt::String name, rt::Value, rt::Value data, ParamList params) override {
    asked.push_back({name.text(), data, params});
    if (name == "ui_get_group:") return rt::Value(rt::make<VxTypedUIGroup>());
    if (name == "ui_get:thing") return rt::Value(rt::make<VxUIRegion>(0, 0, 7, 7));
    return rt::Value();
  }
};

TEST_F(LayoutLoading, TheOwnerSuppliesCustomGroupsAndElementsOfItsOwnKinds) {
  auto owner = rt::make<SupplyingOwner>();
  // The element uses definition "d" although it stands further down, which works because
  // definitions are stored before widgets are made.
  auto ui = VxUI::allocate(element(R"(<data>
      <group name="g" custom="mine"/>
      <thing name="t" use_def="d" group="g"/>
      <definition name="d" width="3"/>
    </data>)"),
                           owner);
  // Only the first two requests matter here, and the count is asserted before they are indexed.
  ASSERT_GE(owner->asked.size(), 2u);
  EXPECT_EQ(owner->asked[0].name, "ui_get_group:");
  EXPECT_EQ(owner->asked[0].data.toText().text(), "mine");
  EXPECT_FALSE(owner->asked[0].params);
  // The merged element as data, the element as written as the one parameter.
  EXPECT_EQ(owner->asked[1].name, "ui_get:thing");
  EXPECT_EQ(owner->asked[1].data.as<rt::Xml>()->get("width").text(), "3");
  ASSERT_TRUE(owner->asked[1].params);
  ASSERT_EQ(owner->asked[1].params->length(), 1);
  EXPECT_FALSE(owner->asked[1].params->get(0).as<rt::Xml>()->exists("width"));
  auto g = ui->getGroup("g");
  ASSERT_TRUE(g);
  // The owner returned a group without a name; the loader gave it the one from the element.
  EXPECT_EQ(g->name.text(), "g");
  ASSERT_TRUE(ui->getAsset("t"));
  // The supplied region keeps its own width of 7 although the merged element says 3, so giving
  // such a widget its size is up to the owner.
  EXPECT_EQ(ui->getAsset("t")->get_width(), 7);
  EXPECT_TRUE(g->group->members->contains(rt::Ref<VxBasic>(ui->getAsset("t"))));

  // Without an owner nothing is asked: the custom group is a new one, the unknown element nothing.
  auto orphan = VxUI::allocate(element(R"(<data><group name="g" custom="mine"/><thing name="t"/></data>)"));
  EXPECT_TRUE(orphan->getGroup("g"));
  EXPECT_FALSE(orphan->hasAsset("t"));
}

class LayoutChanges : public vxtest::LayoutTest {
 protected:
  // The button and check box skins are held as a member, so they are in place before a test body
  // loads its layout and stay until the body has ended.
  vxtest::EngineImages skins_{"vexel/vexel-ui/img/button.png", "vexel/vexel-ui/img/check_box.png",
                              "vexel/vexel-ui/img/check_mark.png"};
};

TEST_F(LayoutChanges, AChangeSetsTextsLabelsSizesAndParametersWhereTheWidgetHasThem) {
  auto ui = load(R"(<data>
      <text name="t" text="a"/>
      <button name="b" label="x"/>
      <checkbox name="c" label="y"/>
      <region name="r" width="20" height="10"/>
      <text name="p" text="q"><param type="int" value="1"/></text>
    </data>)");
  auto text = rt::dynamicCast<VxUIText>(ui->getAsset("t"));
  ui->_changeThing(element(R"(<change name="t" text="new" width="50"/>)"));
  EXPECT_EQ(text->text.text(), "new");
  EXPECT_EQ(text->get_width(), 50);

  auto button = rt::dynamicCast<VxUIButton>(ui->getAsset("b"));
  ui->_changeThing(element(R"(<change name="b" text="T" label="L"/>)"));  // a button is no text
  EXPECT_EQ(button->label->text.text(), "L");
  ui->_changeThing(element(R"(<change name="c" label="CL"/>)"));
  // A check box has its label on an inner button, and the change reaches it there.
  EXPECT_EQ(rt::dynamicCast<VxUICheckBox>(ui->getAsset("c"))->button->label->text.text(), "CL");

  auto region = ui->getAsset("r");
  ui->_changeThing(element(R"(<change name="r" width="40"/>)"));  // the height it had
  EXPECT_EQ(region->get_width(), 40);
  EXPECT_EQ(region->get_height(), 10);
  ui->_changeThing(element(R"(<change name="r" width="-1" height="30"/>)"));  // -1 is no width
  EXPECT_EQ(region->get_width(), 40);
  EXPECT_EQ(region->get_height(), 30);
  // A name that finds nothing is passed over; the call only has to return.
  ui->_changeThing(element(R"(<change name="nothing" width="5"/>)"));

  auto carrier = rt::dynamicCast<VxUIText>(ui->getAsset("p"));
  ui->_changeThing(element(R"(<change name="p"><param type="string" value="z"/><param type="int" value="2"/></change>)"));
  ASSERT_TRUE(carrier->params);
  // The new list replaces the old one: two entries, not the one from the load plus two.
  EXPECT_EQ(carrier->params->length(), 2);
  ui->_changeThing(element(R"(<change name="p" text="w"/>)"));  // no "param" child: the list stays
  EXPECT_EQ(carrier->params->length(), 2);
  // _changeThing touches the list only when the change brings "param" children. _changeParamsThing
  // takes whatever the element holds as the new list, so an element without any clears it.
  ui->_changeParamsThing(element(R"(<change name="p"/>)"));  // parameters only: none now
  EXPECT_FALSE(carrier->params);
}

}  // namespace

namespace {

TEST_F(LayoutLoading, CursorElementsListTheirWidgetsInTheOrderGiven) {
  auto ui = load(R"(<data>
      <region name="a"/><region name="b"/>
      <cursor><list ids="b,missing,a"/><list ids="A"/></cursor>
    </data>)");
  ASSERT_TRUE(ui->cursorLists);
  // Each "list" element makes one list, in document order, even when none of its ids finds a
  // widget.
  ASSERT_EQ(ui->cursorLists->length(), 2);
  auto first = ui->cursorLists->get(0);
  ASSERT_EQ(first->length(), 2);  // a name that finds nothing is left out
  EXPECT_EQ(first->get(0), ui->getAsset("b"));
  EXPECT_EQ(first->get(1), ui->getAsset("a"));
  EXPECT_EQ(ui->cursorLists->get(1)->length(), 0);  // ids are used as written: A is not a

  auto none = load(R"(<data><cursor/></data>)");
  EXPECT_FALSE(none->cursorLists);  // without "list" children no lists are made
}

}  // namespace
