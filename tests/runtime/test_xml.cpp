/*
 * Parses short XML literals, walks the resulting nodes through shared handles, and compares what
 * comes back by handle identity, printed text or the message of a thrown error. Reading is checked
 * first, then printing and parse errors, then how long handles live, and last the calls that
 * change a tree: removing, inserting, renaming and copying. Each test builds its own documents, so
 * their order does not matter; the only shared input is the constant atlas text.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/ThrownText.h"

#include "runtime/Error.h"
#include "runtime/Xml.h"

using namespace rt;

namespace {

// The white space counts as much as the tags: three elements with four runs of white space around
// them give the root seven children. Adding a line or an element here changes the counts and the
// joined text expected below.
const char* kAtlas =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!-- made by hand -->\n"
    "<TextureAtlas imagePath=\"bf.png\">\n"
    "\t<SubTexture name=\"idle0000\" x=\"0\" y=\"0\" width=\"10\" height=\"20\"/>\n"
    "\t<SubTexture name=\"idle0001\" x=\"10\" y=\"0\" width=\"10\" height=\"20\" frameX=\"-1\"/>\n"
    "\t<Other/>\n"
    "</TextureAtlas>\n";

using vxtest::thrownText;

}  // namespace

TEST(Xml, WalksElementsAttributesAndText) {
  auto doc = Xml::parse(kAtlas);
  EXPECT_EQ(doc->nodeType(), XmlNodeType::Document);
  auto root = doc->firstElement();
  // Stops the test here on a null handle, since the lines below call through it.
  ASSERT_TRUE(root);
  EXPECT_EQ(root->nodeName(), "TextureAtlas");
  EXPECT_EQ(root->parent(), doc);
  EXPECT_EQ(root->get("imagePath"), "bf.png");
  EXPECT_TRUE(root->get("imagepath").isNull());  // names are case-sensitive
  EXPECT_FALSE(root->exists("ImagePath"));

  auto subs = root->elementsNamed("SubTexture");
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[1]->attributeNames(),
            (std::vector<String>{"name", "x", "y", "width", "height", "frameX"}));
  // Attributes keep the order of the text, so frameX, written last of six, is at index 5.
  EXPECT_EQ(subs[1]->attributes()[5], (std::pair<String, String>{"frameX", "-1"}));
  EXPECT_EQ(root->elements().size(), 3u);
  EXPECT_EQ(root->firstElementNamed("Other"), root->elements()[2]);
  EXPECT_FALSE(root->firstElementNamed("Missing"));

  // White space between elements is kept as text nodes.
  auto kids = root->children();
  // Three elements plus a text node before each of them and one before the closing tag: 3 + 4 = 7.
  ASSERT_EQ(kids.size(), 7u);
  EXPECT_EQ(kids[0]->nodeType(), XmlNodeType::PCData);
  EXPECT_EQ(kids[0]->nodeValue(), "\n\t");
  EXPECT_EQ(root->firstChild(), kids[0]);
  // The four white-space runs joined in order: "\n\t" three times, then the bare "\n" before the
  // closing tag.
  EXPECT_EQ(root->text(), "\n\t\n\t\n\t\n");
}

TEST(Xml, NodeKindsAndValues) {
  // The declaration and the doctype are children of the document, beside the root element, which
  // makes <d> the third child and not the first.
  auto doc = Xml::parse("<?xml version=\"1.0\"?><!DOCTYPE d><d a=\"&lt;&amp;&quot;\">x &amp; y<![CDATA[<raw>]]><!--note--><?pi data?></d>");
  auto kids = doc->children();
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_EQ(kids[0]->nodeType(), XmlNodeType::Declaration);
  EXPECT_EQ(kids[1]->nodeType(), XmlNodeType::DocType);
  EXPECT_EQ(kids[1]->nodeValue(), "d");
  auto d = kids[2];
  EXPECT_EQ(d->get("a"), "<&\"");
  auto parts = d->children();
  ASSERT_EQ(parts.size(), 4u);
  // Both arrays run parallel to the children of <d>; the size check above keeps the loop's index
  // within all three.
  const XmlNodeType types[] = {XmlNodeType::PCData, XmlNodeType::CData, XmlNodeType::Comment,
                               XmlNodeType::ProcessingInstruction};
  // Entities are decoded in plain text, CDATA is taken as written, and the processing
  // instruction's value leaves out its target, "pi".
  const char* values[] = {"x & y", "<raw>", "note", "data"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(parts[i]->nodeType(), types[i]) << i;
    EXPECT_EQ(parts[i]->nodeValue(), values[i]) << i;
  }
  // Joins plain text and CDATA; the comment and the processing instruction add nothing.
  EXPECT_EQ(d->text(), "x & y<raw>");
}

TEST(Xml, WrongNodeKindsAreRejected) {
  auto doc = Xml::parse("<a>text</a>");
  auto text = doc->firstElement()->firstChild();
  // Names and attributes are asked of a text node, attributes and a value of a document, and a
  // value of an element.
  for (auto& f : std::vector<std::function<void()>>{
           [&] { text->get("x"); }, [&] { text->exists("x"); }, [&] { text->nodeName(); },
           [&] { doc->attributes(); }, [&] { doc->nodeValue(); }, [&] { doc->firstElement()->nodeValue(); }}) {
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with the prefix.
    EXPECT_EQ(thrownText(f).rfind("Xml: ", 0), 0u);
  }
}

TEST(Xml, PrintsUnindentedSoTextRoundTrips) {
  const char* texts[] = {
      "<data>\n\t<text id=\"a\" x=\"1\">Hello, <b>world</b>!</text>\n\t<sprite/>\n</data>",
      "<a>  <b> x </b>  </a>",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><r><!--c--><![CDATA[1 < 2]]></r>",
  };
  for (const char* text : texts) {
    auto doc = Xml::parse(text);
    // Equal byte for byte: white space, attribute order, the self-closing form and CDATA with its
    // bare "<" must all survive.
    EXPECT_EQ(doc->toString(), text);
  }
  auto doc = Xml::parse("<a x=\"1 &amp; 2\">\n  <b>t&lt;</b>\n</a>");
  // Here the parsed values hold plain "&" and "<", so printing has to escape them again in
  // attributes and in text alike.
  EXPECT_EQ(doc->toString(), "<a x=\"1 &amp; 2\">\n  <b>t&lt;</b>\n</a>");
  // Printing a node covers its own subtree only, without the white space beside it.
  EXPECT_EQ(doc->firstElement()->elements()[0]->toString(), "<b>t&lt;</b>");
}

TEST(Xml, MalformedTextThrowsWithPosition) {
  const char* bad[] = {"<a>", "<a></b>", "<a x=1/>", "<a><</a>"};
  for (const char* text : bad) {
    std::string msg = thrownText([&] { Xml::parse(text); });
    EXPECT_EQ(msg.rfind("Xml parse error: ", 0), 0u) << text << ": " << msg;
    EXPECT_NE(msg.find("line 1"), std::string::npos) << msg;
  }
  EXPECT_NE(thrownText([] { Xml::parse("<a>\n\n</b>"); }).find("line 3"), std::string::npos);
}

TEST(Xml, TextWithoutElementsIsAnEmptyDocument) {
  // Text formats are told from XML by parsing and looking for an element.
  for (const char* text : {"", "info face=\"Arial\" size=32", "<!-- only a comment -->"}) {
    auto doc = Xml::parse(text);
    EXPECT_FALSE(doc->firstElement()) << text;
  }
}

TEST(Xml, HandlesKeepTheirDocumentAlive) {
  // Declared outside the block so that it is the only handle left once the document's own goes out
  // of scope.
  Ref<Xml> sub;
  {
    auto doc = Xml::parse(kAtlas);
    sub = doc->firstElement()->elementsNamed("SubTexture")[0];
  }
  EXPECT_EQ(sub->get("name"), "idle0000");
  EXPECT_EQ(sub->parent()->nodeName(), "TextureAtlas");
  EXPECT_EQ(sub->document()->firstElement(), sub->parent());
  // One node, one handle.
  EXPECT_EQ(sub->parent()->elementsNamed("SubTexture")[0], sub);
}

TEST(Xml, RemovedChildrenLiveOnDetached) {
  auto doc = Xml::parse("<ui><group id=\"g\"><button id=\"b\"/>t</group><label/></ui>");
  auto ui = doc->firstElement();
  auto group = ui->firstElement();
  auto button = group->firstElement();
  // Index 1, after the button. The handles are taken before the removal, so the checks below go
  // through handles older than the move.
  auto text = group->children()[1];

  EXPECT_FALSE(ui->removeChild(button));  // not a direct child
  EXPECT_TRUE(ui->removeChild(group));
  // The first removal already took it out, so the second finds no such child and answers false
  // instead of throwing.
  EXPECT_FALSE(ui->removeChild(group));
  EXPECT_EQ(ui->toString(), "<ui><label/></ui>");

  EXPECT_FALSE(group->parent());
  EXPECT_FALSE(group->document());
  EXPECT_EQ(group->get("id"), "g");
  // Handles inside the moved subtree follow it.
  EXPECT_EQ(button->parent(), group);
  EXPECT_EQ(button->get("id"), "b");
  EXPECT_EQ(text->nodeValue(), "t");
  EXPECT_EQ(group->firstElement(), button);
  EXPECT_EQ(group->toString(), "<group id=\"g\"><button id=\"b\"/>t</group>");
  // With the old tree's handles dropped, the detached subtree has to stand without the document it
  // came from.
  doc = nullptr;
  ui = nullptr;
  EXPECT_EQ(button->parent()->get("id"), "g");
}

// A subtree as deep as a text may nest moves out and back with its handles and copies, no
// walk over it (the kit's or the XML library's) taking stack by the level.
TEST(Xml, ADeepSubtreeMovesWithItsHandles) {
  constexpr int kDeep = 200000;
  std::string text = "<ui><top>";
  for (int i = 0; i < kDeep; ++i) text += "<n>";
  text += "<leaf id=\"l\"/>t<after/>";
  for (int i = 0; i < kDeep; ++i) text += "</n>";
  text += "</top></ui>";
  auto ui = Xml::parse(text)->firstElement();
  auto top = ui->firstElement();
  Ref<Xml> at = top;
  // Each step goes down one <n>; after kDeep steps from <top> the handle is on the innermost one,
  // which holds the leaf.
  for (int i = 0; i < kDeep; ++i) at = at->firstElement();
  auto leaf = at->firstElement();
  // Index 1 although a text node lies between: elements() counts elements only.
  auto after = at->elements()[1];
  // From here the test holds no handle on the innermost <n>, so the parent() calls below have to
  // reach it from its children.
  at = nullptr;

  EXPECT_TRUE(ui->removeChild(top));
  EXPECT_EQ(ui->toString(), "<ui/>");
  EXPECT_EQ(leaf->get("id"), "l");
  EXPECT_EQ(leaf->parent()->elements()[1], after);
  ui->insertChild(0, top);
  EXPECT_EQ(top->parent(), ui);
  EXPECT_EQ(leaf->document(), ui->document());
  EXPECT_EQ(after->parent()->firstElement(), leaf);
  EXPECT_EQ(top->deepCopy()->toString(), top->toString());
}

TEST(Xml, AttributeWritesAndRenaming) {
  auto root = Xml::parse("<button id=\"b\" label=\"Go\"/>")->firstElement();
  root->set("label", "Stop");  // an existing attribute keeps its place
  root->set("width", "40");    // a new one goes last
  // An empty value is still written: the attribute exists and prints as empty="".
  root->set("empty", String());
  root->setNodeName("button_toggle");
  EXPECT_EQ(root->toString(), "<button_toggle id=\"b\" label=\"Stop\" width=\"40\" empty=\"\"/>");
  EXPECT_TRUE(root->exists("empty"));
  auto text = Xml::parse("<a>t</a>")->firstElement()->firstChild();
  EXPECT_NE(thrownText([&] { text->set("x", "1"); }).find("needs an element"), std::string::npos);
}

TEST(Xml, InsertingChildrenAtAnIndex) {
  auto root = Xml::parse("<data><a/>t<b/></data>")->firstElement();
  auto a = root->firstElementNamed("a");
  auto other = Xml::parse("<x><c n=\"1\"><d/></c></x>")->firstElement();
  auto c = other->firstElement();
  auto d = c->firstElement();

  root->insertChild(1, c);  // between <a/> and the text node
  EXPECT_EQ(root->toString(), "<data><a/><c n=\"1\"><d/></c>t<b/></data>");
  // Inserting a node that has a parent moves it, so its old parent is left empty.
  EXPECT_EQ(other->toString(), "<x/>");
  // The handles follow the nodes into their new document.
  EXPECT_EQ(c->parent(), root);
  EXPECT_EQ(d->parent(), c);
  EXPECT_EQ(root->elements()[1], c);
  EXPECT_EQ(c->document(), root->document());

  // The children go from a, c, t, b to b, a, c, t; the next call then takes <a> out and appends
  // it, giving b, c, t, a.
  root->insertChild(0, root->firstElementNamed("b"));  // moved within its own parent
  root->insertChild(99, a);                            // beyond the end appends
  EXPECT_EQ(root->toString(), "<data><b/><c n=\"1\"><d/></c>t<a/></data>");

  // A copy belongs to no document until it is inserted, and the handle to it stays the handle of
  // the inserted node.
  auto loose = Xml::parse("<e/>")->firstElement()->deepCopy();
  root->insertChild(0, loose);
  EXPECT_EQ(root->firstElement(), loose);
  // The root is an ancestor of <c>, so this move would close a loop in the tree; a node put into
  // itself is refused alike.
  EXPECT_NE(thrownText([&] { c->insertChild(0, root); }).find("inside itself"), std::string::npos);
  EXPECT_NE(thrownText([&] { d->insertChild(0, d); }).find("inside itself"), std::string::npos);
}

TEST(Xml, DeepCopiesLeaveTheOriginalAlone) {
  auto doc = Xml::parse("<data><definition name=\"d\" w=\"1\"><label/>text<!-- c --></definition></data>");
  auto def = doc->firstElement()->firstElement();
  auto label = def->firstElement();
  auto copy = def->deepCopy();
  EXPECT_NE(copy, def);
  EXPECT_FALSE(copy->parent());
  EXPECT_FALSE(copy->document());
  EXPECT_EQ(copy->toString(), def->toString());
  copy->set("w", "2");
  copy->firstElement()->set("x", "1");
  copy->insertChild(0, Xml::parse("<extra/>")->firstElement());
  // Compared with the literal, since the copy has changed by now: a node shared between the two
  // would show up here.
  EXPECT_EQ(def->toString(), "<definition name=\"d\" w=\"1\"><label/>text<!-- c --></definition>");
  EXPECT_EQ(def->firstElement(), label);
  EXPECT_EQ(label->parent(), def);
  auto docCopy = doc->deepCopy();
  EXPECT_TRUE(docCopy->isDocument());
  EXPECT_EQ(docCopy->toString(), doc->toString());
  // The same text but other nodes: the copied document has handles of its own.
  EXPECT_NE(docCopy->firstElement(), doc->firstElement());
}
