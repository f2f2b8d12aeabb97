/*
 * Checks the XML and JSON side of U in three settings: attribute readers on elements parsed in
 * place, documents found by id in a test library, and files read and written on disk. The reader
 * tests need no outside data. The library tests register their documents before loading them, and
 * the file tests switch the process to a prepared game folder and back. A recurring point is the
 * difference between a missing attribute, an empty one and an unreadable one, which the readers
 * answer differently.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/Record.h"
#include "support/Headless.h"
#include "support/ThrownText.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UIFixture.h"
#include "vexel/support/LogCapture.h"
#include "vexel/support/TestLibrary.h"

using namespace vexel;
using addons::ui::U;

namespace {

// Null gets a text of its own, so a null string cannot pass where an empty one is expected.
std::string text(const rt::String& s) { return s.isNull() ? "(null)" : s.text(); }

rt::Ref<rt::Xml> element(const char* xml) { return rt::Xml::parse(xml)->firstElement(); }

class UXmlReaders : public vxtest::UITest {};

TEST_F(UXmlReaders, TextsFlagsAndNumbers) {
  // The empty name, the mixed case and the trailing letters are all there for a reason: they drive
  // the fallback, lower-casing and partial-number checks below.
  auto e = element(R"(<w name="" id="Foo" up="ABC" t="TRUE" one="1" yes="yes" zero="0" empty="" px="12px" hex="0x1F"
                      abc="abc" f="2.5e1x" nan="x" list="A,,b "/>)");
  EXPECT_EQ(text(U::xml_str(e, "up")), "ABC");
  EXPECT_EQ(text(U::xml_str(e, "up", true)), "abc");
  EXPECT_EQ(text(U::xml_str(e, "missing", true, "ABC")), "ABC");  // the default is never lower-cased
  EXPECT_EQ(text(U::xml_str(e, "missing")), "");
  EXPECT_EQ(text(U::xml_str(e, "UP")), "");  // names match with their case
  // An empty name counts as no name, so the id "Foo" is used and lower-cased. When both are filled
  // in, as in the third check, the name wins.
  EXPECT_EQ(text(U::xml_name(e)), "foo");
  EXPECT_EQ(text(U::xml_name(element("<w/>"))), "");
  EXPECT_EQ(text(U::xml_name(element(R"(<w name="Bar" id="x"/>)"))), "bar");

  struct Flag { const char* att; bool def, out; };
  // The default applies to a missing attribute alone. One that is present but empty, or holds
  // "yes", reads as false even when the default is true.
  for (const Flag& c : {Flag{"t", false, true}, Flag{"one", false, true}, Flag{"yes", true, false}, Flag{"zero", true, false},
                        Flag{"empty", true, false}, Flag{"missing", true, true}, Flag{"missing", false, false}}) {
    EXPECT_EQ(U::xml_bool(e, c.att, c.def), c.out) << c.att;
  }
  struct Int { const char* att; int32_t out; };
  // The default 5 appears just for the missing attribute; unreadable or empty text gives 0. Digits
  // are read from the front, so "12px" is 12, and 0x1F is 31.
  for (const Int& c : {Int{"px", 12}, Int{"hex", 31}, Int{"abc", 0}, Int{"empty", 0}, Int{"missing", 5}})
    EXPECT_EQ(U::xml_i(e, c.att, 5), c.out) << c.att;
  // The exponent is read and the trailing x ignored: 2.5e1 is 25.
  EXPECT_EQ(U::xml_f(e, "f"), 25);
  EXPECT_EQ(U::xml_f(e, "px"), 12);
  // Unreadable text gives NaN and not the default 3, unlike the integer reader, which gives 0.
  EXPECT_TRUE(std::isnan(U::xml_f(e, "nan", 3)));
  EXPECT_EQ(U::xml_f(e, "missing", 3), 3);

  auto list = U::xml_strArray(e, "list");
  ASSERT_TRUE(list);
  std::vector<std::string> items;
  for (const auto& s : *list) items.push_back(s.text());
  // Empty pieces and trailing spaces survive the split, and by default the texts are lower-cased.
  // Passing false, as below, keeps the capital A.
  EXPECT_EQ(items, (std::vector<std::string>{"a", "", "b "}));
  auto fallback = rt::newArray<rt::String>({"d"});
  // The very same array comes back, not a copy, so a caller who changes the result changes its own
  // default too.
  EXPECT_EQ(U::xml_strArray(e, "empty", true, fallback), fallback);
  EXPECT_EQ(U::xml_strArray(e, "list", false)->get(0).text(), "A");
  EXPECT_EQ(vxtest::thrownValueText([] { U::xml_str(nullptr, "a"); }), "Null Object Reference");
}

TEST_F(UXmlReaders, ArraysColoursPointsAndBlendModes) {
  // The x in the raw string's delimiter is needed: the pt attribute contains a bracket followed by
  // a quote, which would end a plain raw string.
  auto e = element(R"x(<w ints="1,0x10,x, 7" floats="1.5,x" colors="0xFF112233,#00FF00,RED" bad="0xff00ff,nope" empty=""
                      c="0X80FF0000" nope="Nope" pt="(10, 20)" blend="SCREEN" src="Button-Big" gone="Gone"/>)x");
  // The unreadable "x" keeps its place as 0, and the space before 7 does no harm. In the float
  // list below, the same text becomes NaN.
  EXPECT_EQ(U::xml_iArray(e, "ints")->items(), (std::vector<int32_t>{1, 16, 0, 7}));
  auto floats = U::xml_fArray(e, "floats");
  ASSERT_EQ(floats->length(), 2);
  EXPECT_EQ(floats->get(0), 1.5);
  EXPECT_TRUE(std::isnan(floats->get(1)));
  // Empty and missing attributes both give a null array here, so callers must test the result
  // before using it.
  for (const char* att : {"empty", "missing"}) {
    EXPECT_FALSE(U::xml_iArray(e, att)) << att;
    EXPECT_FALSE(U::xml_fArray(e, att)) << att;
    EXPECT_FALSE(U::xml_colorArray(e, att)) << att;
  }
  // The list mixes three spellings: a value with its own alpha, a # value that gains full alpha,
  // and a colour name.
  EXPECT_EQ(U::xml_colorArray(e, "colors")->items(),
            (std::vector<int32_t>{static_cast<int32_t>(0xFF112233), static_cast<int32_t>(0xFF00FF00),
                                  static_cast<int32_t>(0xFFFF0000)}));
  // One unreadable entry makes the whole call throw, even though the entry before it is good.
  EXPECT_EQ(vxtest::thrownText([&] { U::xml_colorArray(e, "bad"); }), "U.parseHex() unable to parse hex String nope");

  // The result is a general value and not an integer, because a missing colour without a default
  // has to come back as null.
  EXPECT_EQ(U::xml_color(e, "c"), rt::Value(static_cast<int32_t>(0x80FF0000)));
  EXPECT_EQ(U::xml_color(e, "empty", true, 7), rt::Value(7));
  EXPECT_TRUE(U::xml_color(e, "missing").isNull());
  EXPECT_EQ(vxtest::thrownText([&] { U::xml_color(e, "nope"); }), "U.parseHex() unable to parse hex String nope");

  auto pt = U::xml_pt(e, "pt");
  ASSERT_TRUE(pt);
  EXPECT_EQ(pt->x, 10);
  EXPECT_EQ(pt->y, 20);
  // The fallback point is returned itself, as the comparison of references below shows.
  auto fallback = math::VxPoint::get(1, 1);
  EXPECT_EQ(U::xml_pt(e, "missing", fallback), fallback);

  EXPECT_EQ(U::xml_blend(e, "blend"), prism::BlendMode::SCREEN);
  EXPECT_EQ(U::xml_blend(e, "missing"), prism::BlendMode::NORMAL);

  // Capturing starts before the first call, so the empty log after it proves that passing false
  // gives no notice. The name is lower-cased and its dash becomes an underscore.
  vxtest::LogCapture log;
  EXPECT_EQ(text(U::xml_gfx(e, "src", false)), "assets/gfx/button_big.png");
  EXPECT_TRUE(log.texts.empty());
  EXPECT_EQ(text(U::xml_gfx(e, "gone")), "assets/gfx/gone.png");  // returned all the same
  EXPECT_TRUE(log.saw("VxUI: U.xml_gfx() : couldn't load bmp \"gone\""));
  EXPECT_EQ(text(U::xml_gfx(e, "empty")), "");
}

TEST_F(UXmlReaders, PointTextsAndLocationGrids) {
  struct Case { const char* in; bool point; double x, y; };
  // Exactly two parts make a point. Brackets are dropped, and a comma or an x separates the
  // numbers. Labelled parts such as "x:3, y:4" still give a point, but its coordinates are NaN;
  // three parts or one give no point at all.
  for (const Case& c : {Case{"(10, 20)", true, 10, 20}, Case{"10x20", true, 10, 20}, Case{"x:3, y:4", true, NAN, NAN},
                        Case{"x=1,y=2", true, NAN, NAN}, Case{"1,2,3", false, 0, 0}, Case{"5", false, 0, 0},
                        Case{"-1.5,2e1", true, -1.5, 20}}) {
    auto p = U::pointify(c.in);
    // An assertion that ends the test is used here because p is dereferenced further down when a
    // point is expected.
    ASSERT_EQ(bool(p), c.point) << c.in;
    if (!p) continue;
    if (std::isnan(c.x)) {
      EXPECT_TRUE(std::isnan(p->x) && std::isnan(p->y)) << c.in;
    } else {
      EXPECT_EQ(p->x, c.x) << c.in;
      EXPECT_EQ(p->y, c.y) << c.in;
    }
  }
  EXPECT_FALSE(U::pointify(nullptr));

  // Both ends are included and x runs fastest, so the grid is listed row by row. When the first x
  // lies beyond the last, as with 3 and 2 below, the list is empty.
  auto grid = U::getLocList(0, 0, 1, 1);
  std::vector<std::pair<double, double>> at;
  for (const auto& p : *grid) at.emplace_back(p->x, p->y);
  EXPECT_EQ(at, (std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(U::getLocList(3, 0, 2, 5)->length(), 0);

  struct Mode { const char* name; prism::BlendMode mode; };
  // Names match in any case; "shader" and the empty name both give NORMAL.
  for (const Mode& m : {Mode{"add", prism::BlendMode::ADD}, Mode{"SCREEN", prism::BlendMode::SCREEN},
                        Mode{"Subtract", prism::BlendMode::SUBTRACT}, Mode{"hardlight", prism::BlendMode::HARDLIGHT},
                        Mode{"shader", prism::BlendMode::NORMAL}, Mode{"", prism::BlendMode::NORMAL}}) {
    EXPECT_EQ(U::blendModeFromString(m.name), m.mode) << m.name;
  }
}

TEST_F(UXmlReaders, CopyingFormattingAndDetaching) {
  auto doc = rt::Xml::parse("<root><a x=\"1\">text<b/><!-- note --><c>in</c></a><d/></root>");
  auto root = doc->firstElement();
  auto a = root->firstElement();
  // The copy is a separate object with the same children, attributes and comment, which the
  // comparison of their texts covers in one go.
  auto copy = U::copyXml(a);
  EXPECT_NE(copy, a);
  EXPECT_EQ(copy->toString(), a->toString());
  EXPECT_EQ(U::copyAccess(rt::make<rt::XmlAccess>(a))->element()->toString(), a->toString());

  // The layout carries elements, attributes and comments but no text, so "text" and "in" are gone.
  // An element whose content is just text still gets separate opening and closing lines, as c
  // does. Do not use the result where the text must survive.
  EXPECT_EQ(text(U::formatXml(root)),
            "<root>\n\t<a x=\"1\">\n\t\t<b/>\n\t\t<!-- note -->\n\t\t<c>\n\t\t</c>\n\t</a>\n\t<d/>\n</root>\n");

  // This must follow the formatting check, because it takes the element out of root. The element
  // itself stays usable and is returned.
  EXPECT_EQ(U::unparentXML(a), a);
  EXPECT_EQ(root->toString().text(), "<root><d/></root>");
  EXPECT_FALSE(a->parent());
  EXPECT_EQ(U::unparentXML(a), a);  // detached already: nothing to do
  EXPECT_TRUE(U::disposeXML().isNull());
  // The line ending is fixed to carriage return and newline, unlike the bare newlines in the
  // formatted text above.
  EXPECT_EQ(text(U::endline()), "\r\n");
}

class UXmlAssets : public vxtest::UITest {
 protected:
  // As a member of the fixture, the library is built anew for each test and outlasts the loads in
  // the body.
  vxtest::TestLibrary library_{"u-xml"};
};

TEST_F(UXmlAssets, DocumentsLoadByIdFromTheLibraries) {
  // The two kinds of path matter: a raw id is completed with the extension alone, while a plain id
  // is looked up under assets/xml/ or assets/json/.
  library_.text("Data/Menu.xml", "<menu kind=\"raw\"/>")
      .text("assets/xml/menus/main.xml", "<?xml version=\"1.0\"?>\n<!-- c --><main/>")
      .text("assets/xml/empty.xml", "<!-- nothing -->")
      .text("assets/xml/broken.xml", "<a><b></a>")
      .text("assets/json/data.json", "{\"a\": [1, 2]}")
      .text("assets/json/blank.json", "")
      .text("assets/json/bad.json", "{} x");
  auto view = U::xml("raw:Data/Menu").as<rt::XmlAccess>();
  ASSERT_TRUE(view);
  EXPECT_EQ(text(view->element()->get("kind")), "raw");
  // The false asks for the bare element instead of the access view that the call above returns.
  auto plain = U::xml("RAW:Data/Menu", "xml", false).as<rt::Xml>();
  ASSERT_TRUE(plain);
  EXPECT_EQ(text(plain->nodeName()), "menu");
  EXPECT_TRUE(U::xml("raw:data/menu").isNull());  // the case is kept
  EXPECT_TRUE(U::xml("Raw:Data/Menu").isNull());  // only the two spellings

  // The folder may be given apart or as part of the id, as the check further down does. The view
  // starts at the root element, past the declaration and the comment.
  auto main = U::getXML("main", "menus").as<rt::XmlAccess>();
  ASSERT_TRUE(main);
  EXPECT_EQ(text(main->element()->nodeName()), "main");
  EXPECT_TRUE(U::getXML("menus/main").is<rt::XmlAccess>());
  // A document without an element answers null just like a missing one. Malformed text throws
  // instead, so callers can tell damage from absence.
  EXPECT_TRUE(U::xml("empty").isNull());
  EXPECT_TRUE(U::xml("missing").isNull());
  EXPECT_NE(vxtest::thrownValueText([] { U::xml("broken"); }), "(nothing thrown)");

  auto data = U::json("data");
  ASSERT_TRUE(data.is<rt::Record>());
  EXPECT_EQ(rt::Json::stringify(data).text(), "{\"a\":[1,2]}");
  // Blank JSON counts as absent, but text after a complete value, as in "{} x", is an error.
  EXPECT_TRUE(U::json("blank").isNull());
  EXPECT_TRUE(U::json("missing").isNull());
  EXPECT_NE(vxtest::thrownValueText([] { U::json("bad"); }), "(nothing thrown)");
}

// Files on disk: a game folder with "mods/" is the working folder while the test runs.
class UXmlFiles : public vxtest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    const std::string base = vxtest::storageRoot() + "/u-xml-files";
    // Clears what an earlier run may have left, so the files found later are those this test
    // wrote.
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base + "/game/mods/pack");
    std::filesystem::create_directories(base + "/outside");
    rt::FileSystem::writeText(rt::String(base + "/outside/secret.xml"), "<secret/>");
    // The link sits under mods/ but leads out of the game folder; it lets the tests show that
    // paths are judged by where they end up.
    std::filesystem::create_symlink(base + "/outside", base + "/game/mods/link");
    // The old folder has to be saved before the switch below, since TearDown puts it back.
    saved_ = rt::FileSystem::workingDirectory();
    rt::FileSystem::setWorkingDirectory(rt::String(base + "/game"));
  }
  void TearDown() override {
    // The working folder belongs to the whole process, so later tests would resolve their relative
    // paths wrongly if it were not restored.
    rt::FileSystem::setWorkingDirectory(saved_);
    UITest::TearDown();
  }
  static std::string read(const char* path) { return rt::FileSystem::readText(path).text(); }
  rt::String saved_;
};

TEST_F(UXmlFiles, WritesGoUnderModsInOnePiece) {
  auto e = element("<layout a=\"1\"><b/></layout>");
  U::writeXml(e, "mods/pack/plain.xml", false, false);
  EXPECT_EQ(read("mods/pack/plain.xml"), "<layout a=\"1\"><b/></layout>");
  // By default the text is wrapped in a data element and preceded by the declaration. The third
  // argument controls the wrapping and the fourth the declaration, as the call with true and false
  // shows.
  U::writeXml(e, "mods/pack/full.xml");
  EXPECT_EQ(read("mods/pack/full.xml"),
            "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<data>\n<layout a=\"1\"><b/></layout></data>");
  U::writeXml(element("<new/>"), "mods/pack/full.xml", true, false);  // replaces the old file
  EXPECT_EQ(read("mods/pack/full.xml"), "<data>\n<new/></data>");
  // The text is first written to a neighbour with .tmp added to its name, and none of that may
  // remain after success.
  EXPECT_FALSE(rt::FileSystem::exists("mods/pack/full.xml.tmp"));

  // This local hides the fixture's read() from here on, so calls to that helper have to stand
  // above it.
  auto read = U::readXml("mods/pack/full.xml");
  ASSERT_TRUE(read);
  EXPECT_EQ(text(read->nodeName()), "data");
  EXPECT_EQ(text(U::readAccess("mods/pack/plain.xml")->element()->get("a")), "1");
}

TEST_F(UXmlFiles, AFailedWriteLeavesTheOldFileAndNoFolderIsEverReplaced) {
  U::writeXml(element("<old/>"), "mods/keep.xml", false, false);
  // The new text cannot be written beside the old file: a folder is in the way.
  rt::FileSystem::createDirectory("mods/keep.xml.tmp");
  // The write fails at the temporary name, before the real file is touched, so the old content
  // survives. The folder in the way is not removed either.
  EXPECT_NE(vxtest::thrownText([] { U::writeXml(element("<new/>"), "mods/keep.xml", false, false); }), "(nothing thrown)");
  EXPECT_EQ(read("mods/keep.xml"), "<old/>");
  EXPECT_TRUE(rt::FileSystem::isDirectory("mods/keep.xml.tmp"));

  // A file inside shows that the folder keeps its content and is not swapped for a new, empty one.
  rt::FileSystem::writeText("mods/pack/inside.txt", "x");
  EXPECT_EQ(vxtest::thrownText([] { U::writeXml(element("<new/>"), "mods/pack", false, false); }),
            "FileSystem.writeText: \"mods/pack\": is a folder");
  EXPECT_EQ(read("mods/pack/inside.txt"), "x");
}

TEST_F(UXmlFiles, PathsOutsideTheirFoldersAreRefusedOrReadAsMissing) {
  rt::FileSystem::writeText("top.xml", "<top/>");
  struct Case { const char* path; };
  // The folder mods itself is not a valid target. A path that climbs out with ".." or goes through
  // a link is refused even though it begins with mods/. The message quotes the path as it was
  // given.
  for (const Case& c : {Case{"top.xml"}, Case{"mods"}, Case{"mods/../top.xml"}, Case{"mods/link/secret.xml"},
                        Case{"../outside/new.xml"}}) {
    EXPECT_EQ(vxtest::thrownText([&] { U::writeXml(element("<x/>"), c.path, false, false); }),
              std::string("Scripts may only write under mods/, not \"") + c.path + "\"")
        << c.path;
  }
  EXPECT_EQ(read("top.xml"), "<top/>");  // nothing touched
  EXPECT_EQ(read("../outside/secret.xml"), "<secret/>");
  EXPECT_FALSE(rt::FileSystem::exists("../outside/new.xml"));

  // Reading is allowed in the whole game folder, writing just below mods/. A path that leads
  // outside reads as missing and does not throw.
  EXPECT_TRUE(U::readXml("top.xml"));
  EXPECT_FALSE(U::readXml("../outside/secret.xml"));
  EXPECT_FALSE(U::readXml("mods/link/secret.xml"));  // a link out of the game folder
  EXPECT_FALSE(U::readAccess("mods/link/secret.xml"));
  EXPECT_FALSE(U::readXml("missing.xml"));
  // Only a path where nothing is reads as missing: a folder there is a read that fails.
  const std::string folder = vxtest::thrownText([] { U::readXml("mods/pack"); });
  // The message is checked in two pieces, so the way the path between them is written stays open.
  EXPECT_NE(folder.find("FileSystem.readText: "), std::string::npos) << folder;
  EXPECT_NE(folder.find("is a folder"), std::string::npos) << folder;
}

}  // namespace
