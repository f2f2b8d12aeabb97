/*
 * Checks two helpers for reading font descriptions: the scanner that splits a line of text into
 * keys and values, and the XML view that reads child elements and attributes. The view's lookups
 * come in flavours that treat a missing item differently: throw, stay silent, log a line, or call
 * a logger handed in. One small document, parsed anew for each test, serves the XML tests.
 */
#include <gtest/gtest.h>

#include <utility>

#include "runtime/Function.h"
#include "runtime/Xml.h"
#include "support/ThrownText.h"
#include "vexel/text/BMFontFixtures.h"
#include "vexel/graphics/frames/bmfont/BMFontUtil.h"
#include "vexel/graphics/frames/bmfont/BMFontXml.h"

using namespace vexel::graphics::frames::bmfont;
using vxtest::thrownText;
using Pairs = std::vector<std::pair<std::string, std::string>>;

namespace {

// Pairs are kept in the order they are reported, so a repeated key shows up twice instead of being
// merged.
Pairs scan(const std::string& text) {
  Pairs out;
  BMFontUtil::forEachAttribute(rt::String(text), [&](const rt::String& k, const rt::String& v) {
    out.emplace_back(k.text(), v.text());
  });
  return out;
}

}  // namespace

TEST(BMFontAttributes, ScanSplitsKeysAndValuesAsTheFontToolWritesThem) {
  struct Case { const char* text; Pairs expected; };
  // Unquoted values end at white space, and quotes are removed only as an outer pair, so three
  // quotes in a row leave one as the value. A word without an equals sign is skipped. A key is
  // just the word characters before the sign, which turns font-name into name.
  const Case cases[] = {
      {R"(face="Open Sans" size=32)", {{"face", "Open Sans"}, {"size", "32"}}},
      {"a=1\tb=2\rc=3\nd=4\fe=5\vf=6", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}, {"f", "6"}}},
      {R"(a= b="")", {{"a", ""}, {"b", ""}}},
      {R"(letter=""")", {{"letter", "\""}}},
      {R"(letter="=" x=1)", {{"letter", "="}, {"x", "1"}}},
      // An opening quote with no closing quote before white space stays in the value.
      {R"(face="Open Sans)", {{"face", "\"Open"}}},
      {"word k=1", {{"k", "1"}}},
      {"font-name=x", {{"name", "x"}}},
      {"k=1 k=2", {{"k", "1"}, {"k", "2"}}},
      {"padding=1,2,3,4", {{"padding", "1,2,3,4"}}},
      {R"(file="C:\dir\a.png")", {{"file", R"(C:\dir\a.png)"}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(scan(c.text), c.expected) << c.text;
}

class BMFontXmlTest : public fonttest::FontTest {
 protected:
  rt::Ref<rt::Xml> doc = rt::Xml::parse(
      R"(<font><!-- note --><info face="F" size="0x1F" n="abc" lead="  7" tail="12px" neg="-3" f="false" z="0" e=""/>)"
      R"(<chars><char id="1"/><x/><char id="2"/></chars><chars/></font>)");
  // root is made from doc, and info from root. Members are initialised in the order they are
  // declared, so these three must keep theirs.
  rt::Ref<rt::Xml> root = doc->firstElement();
  rt::Ref<rt::Xml> info = root->firstElementNamed("info");
};

TEST_F(BMFontXmlTest, NamesAndNodeKinds) {
  EXPECT_EQ(BMFontXml(doc).name(), rt::String("Document"));
  EXPECT_EQ(BMFontXml(root).name(), rt::String("font"));
  auto comment = root->children()[0];
  EXPECT_EQ(thrownText([&] { BMFontXml view(comment); }), "Invalid nodeType Comment");
  EXPECT_EQ(BMFontXml(root).elements().size(), 3u);  // the comment is no element
}

TEST_F(BMFontXmlTest, ChildElementsInEveryFlavour) {
  BMFontXml font(root);
  EXPECT_TRUE(font.hasNode("chars"));
  EXPECT_FALSE(font.hasNode("kernings"));
  EXPECT_EQ(font.node().get("chars").get(), root->elementsNamed("chars")[0].get());  // the first of two
  auto chars = BMFontXml(font.node().get("chars")).nodes("char");
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[1].xml()->get("id"), rt::String("2"));
  EXPECT_TRUE(BMFontXml(root).nodes("none").empty());

  const std::string message = "font is missing element kernings";
  EXPECT_EQ(thrownText([&] { font.node().get("kernings"); }), message);
  EXPECT_TRUE(log.texts.empty());
  EXPECT_FALSE(font.node().getSafe("kernings"));
  EXPECT_TRUE(log.texts.empty());
  // getWarn and getError both return null and differ in the prefix of the line they log.
  EXPECT_FALSE(font.node().getWarn("kernings"));
  EXPECT_FALSE(font.node().getError("kernings"));
  EXPECT_EQ(log.texts, (std::vector<std::string>{"[WARNING] " + message, "[ERROR] " + message}));

  std::vector<std::string> told;
  rt::Value logger = rt::closure([&](rt::Args a) { told.push_back(a[0].toText().text()); return rt::Value(); });
  EXPECT_FALSE(font.node().getHelper("kernings", logger));
  // A null logger is allowed and tells nobody, so the two calls leave one message in told.
  EXPECT_FALSE(font.node().getHelper("kernings", rt::Value()));
  EXPECT_EQ(told, std::vector<std::string>{message});
  EXPECT_EQ(BMFontXml(doc).node().get("font").get(), root.get());
}

TEST_F(BMFontXmlTest, AttributeValuesFollowTheIntegerAndBooleanRules) {
  auto att = BMFontXml(info).att();
  struct IntCase { const char* name; int32_t expected; };
  // Leading spaces and a 0x prefix are accepted, reading stops at the first character that does
  // not fit (12px gives 12), and a value without digits gives 0.
  for (const IntCase& c : {IntCase{"size", 31}, IntCase{"n", 0}, IntCase{"lead", 7}, IntCase{"tail", 12},
                           IntCase{"neg", -3}, IntCase{"e", 0}}) {
    EXPECT_EQ(att.int_(c.name), c.expected) << c.name;
    EXPECT_EQ(att.intSafe(c.name, 99), c.expected) << c.name;  // present: the default plays no part
  }
  struct BoolCase { const char* name; bool expected; };
  // Of these values only 0 is false; the text false and the empty value are both true.
  for (const BoolCase& c : {BoolCase{"f", true}, BoolCase{"z", false}, BoolCase{"e", true}, BoolCase{"face", true}}) {
    EXPECT_EQ(att.bool_(c.name), c.expected) << c.name;
    // The default handed in is the opposite of the expected value, so a result taken from it would
    // fail the test.
    EXPECT_EQ(att.boolWarn(c.name, !c.expected), c.expected) << c.name;
  }
  EXPECT_EQ(att.string("face"), rt::String("F"));
  EXPECT_EQ(att.string("e"), rt::String(""));
  EXPECT_TRUE(BMFontXml(info).has("e"));
  EXPECT_FALSE(BMFontXml(info).has("nothing"));
  EXPECT_TRUE(log.texts.empty());
}

TEST_F(BMFontXmlTest, MissingAttributesInEveryFlavour) {
  auto att = BMFontXml(info).att();
  const std::string message = "info is missing attribute gone";
  EXPECT_EQ(thrownText([&] { att.string("gone"); }), message);
  EXPECT_EQ(thrownText([&] { att.int_("gone"); }), message);
  EXPECT_EQ(thrownText([&] { att.bool_("gone"); }), message);

  EXPECT_EQ(att.stringSafe("gone", "d"), rt::String("d"));
  EXPECT_EQ(att.intSafe("gone", 5), 5);
  EXPECT_TRUE(att.boolSafe("gone", true));
  EXPECT_TRUE(log.texts.empty());

  // The Warn and Error forms return the default as the Safe ones do, but log a line as well. A
  // null default comes back as the null string.
  EXPECT_EQ(att.intWarn("gone", -1), -1);
  EXPECT_EQ(att.stringError("gone", nullptr), rt::String());
  EXPECT_EQ(log.texts, (std::vector<std::string>{"[WARNING] " + message, "[ERROR] " + message}));

  std::vector<std::string> told;
  rt::Value logger = rt::closure([&](rt::Args a) { told.push_back(a[0].toText().text()); return rt::Value(); });
  EXPECT_EQ(att.intHelper("gone", logger, 4), 4);
  EXPECT_FALSE(att.boolHelper("gone", rt::Value(), false));
  EXPECT_EQ(told, std::vector<std::string>{message});

  // A document has no attributes at all.
  auto docAtt = BMFontXml(doc).att();
  EXPECT_EQ(thrownText([&] { docAtt.string("face"); }), "Cannot access document attribute face");
  EXPECT_EQ(thrownText([&] { BMFontXml(doc).has("face"); }), "Cannot access document attribute face");
  // The Safe form does not throw even on a document; it gives the default.
  EXPECT_EQ(docAtt.intSafe("face", 3), 3);
}
