/*
 * Exercises VxUI, a container that keeps named widgets, groups, definitions, variables and tags
 * beside the group that displays them. The tests follow a container from creation through loading,
 * lookup, replacement and events to destruction, and they look straight into its indexes to see
 * what a call left behind. Containers nest, and two links matter throughout: one to the parent
 * that lookups climb to, one to the owner that events go to. Loading with no document is the usual
 * way here to get empty indexes; tests that skip it show what works without them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Reflect.h"
#include "vexel/addons/ui/UIStateFixture.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/WidgetImages.h"
#include "support/ThrownText.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;
using namespace vexel::addons::ui;

namespace {

class UIContainer : public vxtest::UIStateTest {
 protected:
  // The graphic gives the sprite a real width and height, which the centring checks on replacement
  // depend on.
  static VxSprite::Ref sprite(double x = 0, double y = 0, int32_t w = 10, int32_t h = 10) {
    auto s = rt::make<VxSprite>(x, y);
    s->makeGraphic(w, h);
    return s;
  }
  // The list is dereferenced without a test, so it must not be null.
  static std::vector<std::string> texts(const rt::Ref<rt::Array<rt::String>>& list) {
    std::vector<std::string> out;
    for (const auto& s : *list) out.push_back(s.text());
    return out;
  }
};

TEST_F(UIContainer, ANewContainerIsEmptyWithoutIndexesAndWaitsOutItsInputDelay) {
  auto ui = VxUI::allocate();
  // The indexes are null at first, while the cleanup lists exist from the start and are empty.
  EXPECT_FALSE(ui->_asset_index);
  EXPECT_FALSE(ui->_variable_index);
  ASSERT_TRUE(ui->_assetsToCleanUp);
  EXPECT_TRUE(ui->_assetsToCleanUp->empty());
  EXPECT_TRUE(ui->_scaledAssets->empty());
  EXPECT_EQ(ui->get_currMode().text(), "");
  EXPECT_FALSE(ui->get_isRoot());

  struct Case { double step; int updatesAfterFirst, updatesAfterSecond; };
  // The delay lies between one and two steps of 1/144 second, about 0.0069 and 0.0139. A step of
  // 1/60, about 0.0167, therefore ends it at once, and the members are updated in the same call
  // that ends it.
  for (const Case& c : {Case{1.0 / 60, 1, 2}, Case{1.0 / 144, 0, 1}}) {
    auto container = VxUI::allocate();
    auto member = rt::make<vxtest::CountingSprite>();
    container->add(member);
    VxG::elapsed = c.step;
    container->update(c.step);
    EXPECT_EQ(member->updates, c.updatesAfterFirst) << c.step;
    container->update(c.step);
    EXPECT_EQ(member->updates, c.updatesAfterSecond) << c.step;
  }
  // The delay counts the engine's step, not the argument.
  auto container = VxUI::allocate();
  auto member = rt::make<vxtest::CountingSprite>();
  container->add(member);
  // The argument below is a full second, far beyond the delay, so the count would be 1 if the
  // argument were used.
  VxG::elapsed = 0.001;
  container->update(1.0);
  EXPECT_EQ(member->updates, 0);
}

TEST_F(UIContainer, AContainerThatNeverLoadedReadsAsEmptyAndAWriteMakesItsIndex) {
  auto ui = VxUI::allocate();
  EXPECT_FALSE(ui->getAsset("a"));
  EXPECT_FALSE(ui->hasAsset("a"));
  EXPECT_FALSE(ui->getGroup("a"));
  EXPECT_FALSE(ui->getDefinition("a"));
  EXPECT_TRUE(ui->getVariable("a").isNull());
  EXPECT_FALSE(ui->getAssetsWithTag("t"));
  // This one gives an empty array, while the tag lookup above gives null, so callers need a null
  // test there and not here.
  EXPECT_TRUE(ui->getAllAssets()->empty());
  EXPECT_FALSE(ui->removeAsset("a"));
  EXPECT_FALSE(ui->toggleShow("a"));

  auto s = sprite();
  // The widget goes into the new index and into the display group in one call, as the next two
  // checks show.
  EXPECT_TRUE(ui->addAsset("a", s));
  EXPECT_EQ(ui->getAsset("a"), s);
  EXPECT_TRUE(ui->group->members->contains(rt::Ref<VxBasic>(s)));
  ui->_addTags(rt::Array<rt::String>::of({"t"}), "a");
  ASSERT_TRUE(ui->getAssetsWithTag("t"));
  ui->setVariable("v", "1");
  EXPECT_EQ(ui->getVariable("v").text(), "1");
}

TEST_F(UIContainer, LookupsClimbTheParentChainUnlessToldNot) {
  auto root = VxUI::allocate();
  // Loading creates the root's indexes, which this test writes to directly further down. The
  // nested containers are left unloaded, so lookups also have to get past containers without an
  // index.
  root->load(nullptr);
  auto middle = root->createUI();
  auto leaf = middle->createUI();
  auto top = sprite();
  root->addAsset("top", top);
  root->setVariable("v", "root");
  // The search goes from leaf through middle to root and stops at the first match; passing false
  // limits it to the container asked.
  EXPECT_EQ(leaf->getAsset("top"), top);
  EXPECT_FALSE(leaf->getAsset("top", false));
  EXPECT_TRUE(leaf->hasAsset("top"));
  EXPECT_FALSE(leaf->hasAsset("top", false));
  EXPECT_EQ(leaf->getVariable("v").text(), "root");
  // A name only the parent holds is free here.
  auto own = sprite();
  EXPECT_TRUE(middle->addAsset("top", own));
  // The nearest holder wins, so middle's widget now hides the root's one of the same name from
  // leaf.
  EXPECT_EQ(leaf->getAsset("top"), own);
  // Owner and lookup parent are the same container here. Both links are weak, so a nested
  // container does not keep its parent alive.
  EXPECT_EQ(middle->_ptr.lock(), rt::Ref<rt::Object>(root));
  EXPECT_EQ(middle->_superIndexUI.lock(), root);

  // Definitions fall back to the included ones, and only once.
  root->_definition_index->set("include:look", element("<definition name='look'/>"));
  root->_definition_index->set("include:include:x", element("<twice/>"));
  // The plain name is not found, so the lookup tries again with "include:" in front. The check
  // below asks for a name that already has the prefix; it is not added a second time, although the
  // root holds a matching entry.
  EXPECT_EQ(leaf->getDefinition("look"), root->_definition_index->get("include:look"));
  EXPECT_FALSE(leaf->getDefinition("include:x"));
}

TEST_F(UIContainer, DuplicateNamesAreRefusedWithANoticeAndChangeNothing) {
  auto ui = VxUI::allocate();
  ui->load(nullptr);
  auto first = sprite(), second = sprite();
  // The name "screen" is accepted while it is free. What brings the reserved-name notice below is
  // the second use.
  ASSERT_TRUE(ui->addAsset("screen", first));
  // The same sprite may stand under two names; it is the name that has to be unique, not the
  // widget.
  ASSERT_TRUE(ui->addAsset("box", first));
  vxtest::LogCapture log;
  EXPECT_FALSE(ui->addAsset("screen", second));
  EXPECT_FALSE(ui->addAsset("box", second));
  EXPECT_TRUE(log.saw("Failed to add a widget with the name 'screen', that is reserved by the system for the screen itself"));
  EXPECT_TRUE(log.saw("Duplicate screen name 'box'"));
  // The name is checked before the widget is added, so a refused one does not end up on display.
  EXPECT_FALSE(ui->group->members->contains(rt::Ref<VxBasic>(second)));
  EXPECT_EQ(ui->getAsset("box"), first);
}

TEST_F(UIContainer, NamedGroupsTakeTheirWidgetsAndAnswerWhichHoldsOne) {
  auto ui = VxUI::allocate();
  ui->load(nullptr);
  auto panel = rt::make<VxTypedUIGroup>();
  // The index entry makes the group findable by name and the add below puts it on display. Writing
  // the index directly does just the first.
  ui->_group_index->set("panel", panel);
  ui->add(panel);
  auto inPanel = sprite(), loose = sprite();
  ui->addAsset("a", inPanel, "panel");
  // An unknown group name is not an error: the widget falls back to the container's own list, and
  // getAssetGroup then answers null for it.
  ui->addAsset("b", loose, "nowhere");
  EXPECT_TRUE(panel->group->members->contains(rt::Ref<VxBasic>(inPanel)));
  EXPECT_TRUE(ui->group->members->contains(rt::Ref<VxBasic>(loose)));
  EXPECT_EQ(ui->getAssetGroup("a"), panel);
  // With a null name the search goes by the widget itself.
  EXPECT_EQ(ui->getAssetGroup(nullptr, inPanel), panel);
  EXPECT_FALSE(ui->getAssetGroup("b"));
  EXPECT_FALSE(ui->getAssetGroup(""));

  // A nested container finds the parent's group only when told to climb; either way the
  // name is its own.
  auto nested = ui->createUI();
  nested->load(nullptr);
  auto climbed = sprite(), kept = sprite();
  // The true lets the group search climb to the parent. The next call leaves it out, does not find
  // "panel" and puts the widget in the nested container's own list.
  EXPECT_TRUE(nested->addAsset("c", climbed, "panel", true));
  EXPECT_TRUE(nested->addAsset("d", kept, "panel"));
  EXPECT_TRUE(panel->group->members->contains(rt::Ref<VxBasic>(climbed)));
  EXPECT_TRUE(nested->group->members->contains(rt::Ref<VxBasic>(kept)));
  EXPECT_EQ(nested->getAsset("c", false), climbed);
  EXPECT_FALSE(ui->hasAsset("c"));

  // Send to the back or front of the list that holds it.
  auto other = sprite();
  panel->add(other);
  // The first slot is the back and the last is the front. A second sprite is needed in the panel,
  // or both ends would be the same slot.
  ui->sendToBack("a");
  EXPECT_EQ(panel->group->members->get(0), rt::Ref<VxBasic>(inPanel));
  ui->sendToFront("a");
  EXPECT_EQ(panel->group->members->get(panel->group->members->length() - 1), rt::Ref<VxBasic>(inPanel));
  ui->_sendTo(inPanel, 2);  // no such direction
  EXPECT_EQ(panel->group->members->get(panel->group->members->length() - 1), rt::Ref<VxBasic>(inPanel));
}

TEST_F(UIContainer, RemovingAndReplacingWriteTheSlotAndKeepTheTags) {
  auto ui = VxUI::allocate();
  ui->load(nullptr);
  auto a = sprite(10, 20, 40, 20), b = sprite(), c = sprite();
  ui->addAsset("a", a);
  ui->addAsset("b", b);
  ui->addAsset("c", c);
  // The tag reaches "a" three times in these calls, twice in one list and once more after "b", yet
  // its name is listed once and keeps its first place.
  ui->_addTags(rt::Array<rt::String>::of({"t", "t"}), "a");
  ui->_addTags(rt::Array<rt::String>::of({"t"}), "b");
  ui->_addTags(rt::Array<rt::String>::of({"t"}), "a");
  EXPECT_EQ(texts(ui->_tag_index->get("t")), (std::vector<std::string>{"a", "b"}));

  // False takes the widget off the display and out of the index without destroying it, so the
  // caller still has a working sprite.
  EXPECT_EQ(ui->removeAsset("b", false), b);
  EXPECT_TRUE(b->exists);
  EXPECT_FALSE(ui->group->members->contains(rt::Ref<VxBasic>(b)));
  EXPECT_FALSE(ui->hasAsset("b"));
  EXPECT_EQ(texts(ui->_tag_index->get("t")), (std::vector<std::string>{"a", "b"}));  // left as it was
  // The tag list still names "b", but names without a widget are skipped when the widgets are
  // collected.
  auto tagged = ui->getAssetsWithTag("t");
  ASSERT_EQ(tagged->length(), 1);
  EXPECT_EQ(tagged->get(0), a);

  // A narrower replacement is centred on the old widget and takes its slot.
  const int32_t slot = ui->group->members->indexOf(rt::Ref<VxBasic>(a));
  auto narrow = sprite(0, 0, 20, 10);
  EXPECT_FALSE(ui->replaceAsset("a", narrow));
  // Centring gives 10 + (40 - 20) / 2 = 20 across and 20 + (20 - 10) / 2 = 25 down.
  EXPECT_EQ(narrow->x, 20);
  EXPECT_EQ(narrow->y, 25);
  EXPECT_EQ(ui->group->members->get(slot), rt::Ref<VxBasic>(narrow));
  EXPECT_EQ(ui->getAsset("a"), narrow);
  auto plain = sprite(0, 0, 5, 5);
  // With the three flags off, the new widget takes the old one's position as it is; centring would
  // have put it at 27.5 both ways. The old widget is handed back, while the call above destroyed
  // it and returned null.
  EXPECT_EQ(ui->replaceAsset("a", plain, false, false, false), narrow);
  EXPECT_EQ(plain->x, 20);
  EXPECT_EQ(plain->y, 25);
  EXPECT_FALSE(ui->replaceAsset("missing", sprite()));

  ui->removeAsset("c");
  // Without the second argument, removal destroys the widget.
  EXPECT_FALSE(c->exists);
}

TEST_F(UIContainer, ReplaceInGroupKeepsEmptySlotsAndSplicesOnlyARemoval) {
  auto ui = VxUI::allocate();
  auto a = sprite(), b = sprite(), c = sprite();
  ui->add(a);
  ui->add(b);
  ui->add(c);
  // An empty slot ahead of the target shows that the scan steps over null and neither stops there
  // nor fills it.
  ui->group->members->set(0, nullptr);
  auto d = sprite();
  ui->replaceInGroup(b, d);
  EXPECT_EQ(ui->group->members->length(), 3);
  EXPECT_EQ(ui->group->members->get(1), rt::Ref<VxBasic>(d));
  // Replacing with null and asking for a splice closes the gap, so c moves from slot 2 to slot 1.
  // The empty slot 0 is not touched.
  ui->replaceInGroup(d, nullptr, true);
  EXPECT_EQ(ui->group->members->length(), 2);
  EXPECT_EQ(ui->group->members->get(1), rt::Ref<VxBasic>(c));
}

TEST_F(UIContainer, ShowingHidingAndTogglingNamesAssetsBeforeGroups) {
  auto ui = VxUI::allocate();
  ui->load(nullptr);
  auto s = sprite();
  auto g = rt::make<VxTypedUIGroup>();
  // One name is put in both indexes, so the checks can show that the asset is found first and the
  // group stays visible.
  ui->addAsset("both", s);
  ui->_group_index->set("both", g);
  ui->_group_index->set("g", g);
  ui->showAsset("both", false);
  EXPECT_FALSE(s->visible);
  EXPECT_FALSE(s->active);
  // With a third argument of false the widget is shown but stays inactive. Hiding above switched
  // both off.
  ui->showAsset("both", true, false);
  EXPECT_TRUE(s->visible);
  EXPECT_FALSE(s->active);
  // The answer is the new visibility, here false because the sprite was showing.
  EXPECT_FALSE(ui->toggleShow("both"));
  EXPECT_FALSE(s->visible);
  EXPECT_TRUE(g->visible);
  EXPECT_FALSE(ui->toggleShow("g"));
  EXPECT_FALSE(g->visible);
  ui->showGroup("g", true);
  EXPECT_TRUE(g->visible);
  EXPECT_TRUE(g->active);
  // An unknown name also answers false, so the result alone does not tell a hidden widget from a
  // missing one.
  EXPECT_FALSE(ui->toggleShow("neither"));
}

TEST_F(UIContainer, IndexesListTheirNamesInTheOrderTheyCame) {
  auto ui = VxUI::allocate();
  ui->load(nullptr);
  // The names are neither in sorted order nor its reverse, so an index that sorts its keys would
  // fail here.
  for (const char* name : {"zeta", "alpha", "mid"}) ui->addAsset(name, sprite());
  EXPECT_EQ(texts(ui->getAssetKeys()), (std::vector<std::string>{"zeta", "alpha", "mid"}));
  auto all = ui->getAllAssets();
  ASSERT_EQ(all->length(), 3);
  EXPECT_EQ(all->get(1), ui->getAsset("alpha"));
}

TEST_F(UIContainer, CleanupDropsTheListedGraphicsOnceAndThenIgnoresTheLists) {
  auto ui = VxUI::allocate();
  auto s = sprite();
  s->makeGraphic(3, 3, static_cast<int32_t>(0xFF123456), false, "ui-cleanup-key");
  // Making sure the graphic is cached first gives the later check its meaning.
  ASSERT_TRUE(VxG::bitmap->get("ui-cleanup-key"));
  ui->addToCleanup("ui-cleanup-key");
  ui->addToCleanup("ui-cleanup-key");
  EXPECT_EQ(ui->_assetsToCleanUp->length(), 1);
  ui->cleanup();
  EXPECT_FALSE(VxG::bitmap->get("ui-cleanup-key"));
  // Cleanup sets the lists to null instead of emptying them, and the add calls then return without
  // making new ones.
  EXPECT_FALSE(ui->_assetsToCleanUp);
  EXPECT_FALSE(ui->_scaledAssets);
  ui->addToCleanup("later");
  ui->addToScaledAssets("later");
  EXPECT_FALSE(ui->_assetsToCleanUp);
  ui->cleanup();  // a second call finds nothing to do
  EXPECT_FALSE(ui->_assetsToCleanUp);
}

TEST_F(UIContainer, LoadingWithoutADocumentResetsTheIndexesKeepsVariablesAndReportsOnce) {
  auto owner = rt::make<vxtest::RecordingOwner>();
  auto vars = rt::make<rt::StringMap<rt::String>>();
  vars->set("who", "caller");
  auto ui = VxUI::allocate(nullptr, owner, nullptr, nullptr, "", vars);
  vars->set("who", "changed");  // the container keeps a copy
  ASSERT_TRUE(ui->_variable_index);
  // Passing variables creates that index alone; the others still wait for a load or a write.
  EXPECT_FALSE(ui->_asset_index);
  EXPECT_TRUE(owner->heard.empty());
  ui->addAsset("a", sprite());
  ui->load(nullptr);
  // Loading keeps the variables but starts the asset index afresh, so "a", added before it, is no
  // longer known.
  EXPECT_EQ(ui->getVariable("who").text(), "caller");
  EXPECT_FALSE(ui->hasAsset("a"));
  ASSERT_EQ(owner->heard.size(), 1u);
  EXPECT_EQ(owner->heard[0].name, "finish_load");
  EXPECT_EQ(owner->heard[0].sender.as<VxUI>(), ui);
}

TEST_F(UIContainer, EventsGoToTheOwnerAndAPostLoadPassedBackEnds) {
  auto owner = rt::make<vxtest::RecordingOwner>();
  auto ui = VxUI::allocate(nullptr, owner);
  ui->load(nullptr);
  // The load has already reported to the owner, and that entry would upset the counts below.
  owner->heard.clear();
  // Nested containers whose owner is the container: each passes the event back to it.
  auto nested = ui->createUI();
  nested->load(nullptr);
  ui->addAsset("nested", nested);
  auto deeper = nested->createUI();
  deeper->load(nullptr);
  nested->addAsset("deeper", deeper);
  owner->heard.clear();
  ui->getEvent("post_load", rt::Value(ui), 7);
  // Once from the call, once back from each nested container; no fan-out runs twice.
  EXPECT_EQ(owner->heard.size(), 3u);
  for (const auto& h : owner->heard) EXPECT_EQ(h.name, "post_load");

  owner->heard.clear();
  ui->callEvent("click_button", rt::Value(nested), 1);
  ASSERT_EQ(owner->heard.size(), 1u);
  EXPECT_EQ(owner->heard[0].data.toInt(), 1);
  owner->answer = "answered";
  // The owner's answer travels back unchanged as the result of the request.
  EXPECT_EQ(ui->getRequest("ui_get:x", rt::Value(), rt::Value()).toText().text(), "answered");

  // A nested container with an owner of its own hears "post_load" with the same sender
  // and data and no parameters; other events are not passed down.
  auto other = rt::make<vxtest::RecordingOwner>();
  auto apart = VxUI::allocate(nullptr, other);
  // The container is listed under ui but reports to another owner, so what it hears can be told
  // apart from what climbs back up.
  ui->addAsset("apart", apart);
  auto params = rt::make<rt::DynArray>();
  auto sender = sprite();
  ui->getEvent("change", rt::Value(sender), 3, params);
  EXPECT_TRUE(other->heard.empty());
  owner->heard.clear();
  ui->getEvent("post_load", rt::Value(sender), 3, params);
  // The nested containers from the first part echo the event too, so the exact count is left open.
  // The first entry is the original call, with its parameters.
  ASSERT_FALSE(owner->heard.empty());
  EXPECT_EQ(owner->heard[0].params, params);
  ASSERT_EQ(other->heard.size(), 1u);
  EXPECT_EQ(other->heard[0].sender.as<VxSprite>(), sender);
  EXPECT_EQ(other->heard[0].data.toInt(), 3);
  EXPECT_FALSE(other->heard[0].params);

  auto orphan = VxUI::allocate();
  orphan->load(nullptr);
  // The same container is now listed under a parent without an owner, which makes the silence
  // checked below meaningful.
  orphan->addAsset("apart", apart);
  other->heard.clear();
  orphan->getEvent("post_load", rt::Value(), rt::Value());  // no owner: nothing at all, not even below
  EXPECT_TRUE(other->heard.empty());
  EXPECT_TRUE(orphan->getRequest("x", rt::Value(), rt::Value()).isNull());
}

TEST_F(UIContainer, DestroyEmptiesTheIndexesAndKeepsTheFocus) {
  auto owner = rt::make<vxtest::RecordingOwner>();
  auto ui = VxUI::allocate(nullptr, owner);
  ui->load(nullptr);
  auto s = sprite();
  ui->addAsset("a", s);
  ui->set_focus(s);
  ui->destroy();
  EXPECT_FALSE(ui->_asset_index);
  // The test still holds the owner, so an empty link means destroy cut it, not that the owner went
  // away.
  EXPECT_FALSE(ui->_ptr.lock());
  EXPECT_FALSE(ui->_assetsToCleanUp);
  // The focus still refers to the sprite, but destroying the container has destroyed that sprite
  // as well. Check exists before using it.
  EXPECT_EQ(ui->focus, s);
  EXPECT_FALSE(s->exists);
}

TEST_F(UIContainer, TextsComeFromTheProviderOrTheFallbackFormattedByCode) {
  auto tongue = rt::make<vxtest::FakeTongue>();
  auto ui = VxUI::allocate(nullptr, nullptr, nullptr, tongue);
  // The code is applied after the lookup, since the bracketed part added by the provider is in
  // capitals too.
  EXPECT_EQ(ui->getText("hello", nullptr, true, "u").text(), "[DATA]HELLO");
  EXPECT_EQ(ui->getText("hello").text(), "[data]hello");
  auto bare = VxUI::allocate();
  // With neither a provider nor a fallback, the flag comes back exactly as given, and the "u" is
  // not applied.
  EXPECT_EQ(bare->getText("Flag", "ui", true, "u").text(), "Flag");
  bare->getTextFallback = rt::closure([](rt::Args) { return rt::Value(42); });
  // The fallback may return something other than text; the number is turned into "42".
  EXPECT_EQ(bare->getText("Flag").text(), "42");

  struct Case { const char* text; const char* code; const char* result; };
  // Codes match with their case: "U" and "FU" change nothing, and neither does an empty or null
  // code.
  for (const Case& c : {Case{"hello world", "fu", "Hello world"}, Case{"hello big world", "fu_", "Hello Big World"},
                        Case{"ab CD", "l", "ab cd"}, Case{"ab", "u", "AB"}, Case{"ab", "U", "ab"}, Case{"ab", "FU", "ab"},
                        Case{"ab", "", "ab"}})
    EXPECT_EQ(VxUI::formatFromCode(c.text, c.code).text(), c.result) << c.code;
  EXPECT_EQ(VxUI::formatFromCode("ab", nullptr).text(), "ab");
}

TEST_F(UIContainer, AProviderReachesNestedContainersThroughPlainGroups) {
  auto ui = VxUI::allocate();
  auto plain = rt::make<VxTypedUIGroup>();
  auto nested = ui->createUI();
  // The container sits inside a plain group on purpose, so the provider has to pass through
  // something that is not a VxUI.
  plain->add(nested);
  ui->add(plain);
  auto tongue = rt::make<vxtest::FakeTongue>();
  // Set by name as a property, so the setter runs and hands the provider down; a plain write to a
  // field would not reach the nested container.
  rt::Reflect::setProperty(rt::Value(ui), "tongue", rt::Value(tongue));
  EXPECT_EQ(nested->get_tongue(), rt::Ref<rt::Object>(tongue));
}

TEST_F(UIContainer, FontStringsTakeTheStyleSuffixWithoutExtension) {
  struct Case { const char* name; const char* style; const char* result; };
  // A bare name gets the font folder in front, and a path that has it already is kept. The suffix
  // is b, i or z for both; styles match in any case and in either order. An unknown or null style
  // adds nothing.
  for (const Case& c : {Case{"vera", "Bold", "assets/fonts/verab"}, Case{"assets/fonts/vera", "italic", "assets/fonts/verai"},
                        Case{"vera", "bold-italic", "assets/fonts/veraz"}, Case{"vera", "IB", "assets/fonts/veraz"},
                        Case{"vera", "z", "assets/fonts/veraz"}, Case{"vera", "b", "assets/fonts/verab"},
                        Case{"vera", "i", "assets/fonts/verai"}, Case{"vera", "regular", "assets/fonts/vera"},
                        Case{"vera", "heavy", "assets/fonts/vera"},
                        Case{"vera", nullptr, "assets/fonts/vera"}})
    EXPECT_EQ(VxUI::fontStr(c.name, c.style).text(), c.result) << c.style;
  EXPECT_EQ(VxUI::fontSize("any", 12), 12);  // no UI state, no provider
}

TEST_F(UIContainer, ByNameItIsMadeWithSixArgumentsAndListsItsFields) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUI");
  ASSERT_TRUE(cls);
  EXPECT_EQ(cls->base(), &VxTypedUIGroup::staticClass());
  auto names = cls->fieldNames();
  std::vector<std::string> listed;
  for (const auto& n : names) listed.push_back(n.text());
  // Ends the test before the indexed reads below if the list is too short.
  ASSERT_GE(listed.size(), 29u);
  EXPECT_EQ(listed[0], "do_safe_input_delay");
  EXPECT_EQ(listed[5], "focus");
  EXPECT_EQ(listed[6], "cursorLists");  // getTextFallback answers but is not listed
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "getTextFallback"), 0);
  for (const char* p : {"isRoot", "tongue", "currMode"}) EXPECT_EQ(std::count(listed.begin(), listed.end(), p), 1) << p;

  auto owner = rt::make<vxtest::RecordingOwner>();
  // Two of the six arguments are given; the second becomes the owner, as the check on the link
  // shows.
  rt::Value args[] = {rt::Value(), rt::Value(owner)};
  auto made = rt::Type::createInstance(cls, args).as<VxUI>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->_ptr.lock(), rt::Ref<rt::Object>(owner));

  // isRoot cannot be written; focus is written through its setter.
  EXPECT_NE(vxtest::thrownValueText([&] { rt::Reflect::setProperty(rt::Value(made), "isRoot", true); }),
            "(nothing thrown)");
  // The images are set up before the widgets are built and stay in place until the test ends.
  vxtest::EngineImages skin{vxtest::widgetImages()};
  auto menu = rt::make<VxUIDropDownMenu>();
  auto button = rt::make<VxUIButton>();
  made->add(menu);
  made->add(button);
  rt::Reflect::setField(rt::Value(made), "focus", rt::Value(menu));
  EXPECT_EQ(made->focus, VxSprite::Ref(menu));
  // Giving the menu the focus tells the button to skip its updates, which proves that the write by
  // name ran the setter and did not just store the reference.
  EXPECT_TRUE(button->skipButtonUpdate);
  // Methods can be read by name as function values, in the same way as fields.
  auto bound = rt::Reflect::field(rt::Value(made), "getAsset");
  EXPECT_TRUE(bound.isFunction());
  EXPECT_TRUE(rt::Reflect::getStatic(*cls, "event").has_value());
}

}  // namespace
