// Spritemaps of exported atlases, from a folder and from a zip archive, merged into one
// collection; checked against the generated test atlas's pixels.
#include <gtest/gtest.h>

#include "runtime/Json.h"
#include "support/ThrownText.h"
#include "vexel/graphics/frames/VxFrameCollectionType.h"
#include "vxanimate/support/FramesTest.h"

using vexel::graphics::frames::VxFrameCollectionType;
using vxanimate::frames::VxAnimateFrames;

namespace {

// Adds to the frames fixture a builder for spritemap JSON and a file writer, so a test can lay out
// an atlas folder from short piece strings and compare the names that the loader lists.
class SpritemapTest : public vxtest::FramesTest {
 protected:
  static constexpr uint32_t kMark = 0xFFFFFFFF;
  // A spritemap of the given pieces ("name x y w h [r]"), naming its image.
  static std::string spritemap(const std::string& image, std::vector<std::string> pieces) {
    std::string sprites;
    for (const std::string& p : pieces) {
      // The width 63 in the scan leaves one byte for the terminator. The scan ends a name at white
      // space, so a piece name cannot hold a blank.
      char name[64];
      // A piece string must give its name and four numbers; the trailing letter alone may be left
      // out.
      double x, y, w, h;
      // Starts at zero so that a piece string without the sixth field is written as not rotated.
      char r = 0;
      std::sscanf(p.c_str(), "%63s %lf %lf %lf %lf %c", name, &x, &y, &w, &h, &r);
      if (!sprites.empty()) sprites += ",";
      // std::to_string writes six decimals, so 10.7 goes out as 10.700000 and fractions reach the
      // loader. Names are pasted in unescaped: one with a quote or backslash would break the JSON.
      sprites += "{\"SPRITE\": {\"name\": \"" + std::string(name) + "\", \"x\": " + std::to_string(x) +
                 ", \"y\": " + std::to_string(y) + ", \"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) +
                 ", \"rotated\": " + (r == 'r' ? "true" : "false") + "}}";
    }
    return "{\"ATLAS\": {\"SPRITES\": [" + sprites + "]}, \"meta\": {\"image\": \"" + image + "\"}}";
  }
  static void write(const std::string& path, const std::string& text) { rt::FileSystem::writeText(path, text); }
};

TEST_F(SpritemapTest, AFolderAtlasMergesItsSpritemapsInOrder) {
  auto frames = VxAnimateFrames::fromTextureAtlas(testData("atlas"));
  // The first four names come from spritemap1, the rest from the later one. The last name ends in
  // the UTF-8 byte order mark, which the folder reader leaves in place, while the archive test
  // below lists plain "mark".
  EXPECT_EQ(names(frames),
            (std::vector<std::string>{"body", "leg", "head", "shared", "hand", "shared", "mark\xEF\xBB\xBF"}));
  EXPECT_TRUE(log.texts.empty());
  auto body = frames->getByName("body");
  EXPECT_EQ(pixel(body), kMark);
  EXPECT_EQ(pixel(body, 1, 1), 0xFFC81E1Eu);
  // A piece stored turned keeps its region as stored and reports the upright size.
  auto leg = frames->getByName("leg");
  EXPECT_EQ(leg->frame->x, 20);
  // The stored region is 30 wide and 50 high; the source size checked below swaps them to 50 by
  // 30, and the angle of -90 records the turn.
  EXPECT_EQ(leg->frame->width, 30);
  EXPECT_EQ(leg->frame->height, 50);
  EXPECT_EQ(leg->sourceSize->x, 50);
  EXPECT_EQ(leg->sourceSize->y, 30);
  EXPECT_EQ(leg->angle, -90);
  EXPECT_EQ(pixel(leg, 1, 1), 0xFF1EA028u);
  // Both pieces named "shared" are listed; the name finds the later spritemap's.
  EXPECT_EQ(pixel(frames->getByName("shared"), 1, 1), 0xFF00C8C8u);
  // Index 3 counts body, leg and head before it, so this reaches the earlier "shared" that the
  // lookup by name passes over.
  EXPECT_EQ(pixel(frames->frames->get(3), 1, 1), 0xFFC800C8u);
  // Each spritemap's graphic holds the collection built for it.
  EXPECT_NE(body->parent.lock().get(), frames->getByName("hand")->parent.lock().get());
  EXPECT_EQ(body->parent.lock()->getFramesCollections(VxFrameCollectionType::ATLAS())->length(), 1);
  // The merged collection has one parent entry and that entry is null, since its frames come from
  // more than one graphic. Code walking the parents has to expect this.
  EXPECT_EQ(frames->parents->length(), 1);
  EXPECT_FALSE(frames->parents->get(0));
}

TEST_F(SpritemapTest, AZipAtlasReadsItsEntriesByName) {
  auto frames = VxAnimateFrames::fromTextureAtlas(testData("atlas.zip"));
  // Here "shared" is listed once, unlike the folder atlas with its two entries. The pixel read
  // below matches the folder's first "shared", so the archive branch keeps the earlier piece.
  EXPECT_EQ(names(frames), (std::vector<std::string>{"body", "leg", "head", "shared", "hand", "mark"}));
  // The streamed text is evaluated just when the check fails, so front() is not called on an empty
  // log.
  EXPECT_TRUE(log.texts.empty()) << log.texts.front();
  EXPECT_EQ(pixel(frames->getByName("shared"), 1, 1), 0xFFC800C8u);
  EXPECT_EQ(pixel(frames->getByName("hand")), kMark);
  EXPECT_EQ(pixel(frames->getByName("hand"), 2, 2), 0xFFDCC814u);
  EXPECT_EQ(frames->getByName("leg")->angle, -90);
  // No parent entry at all, where the folder branch leaves one null entry.
  EXPECT_EQ(frames->parents->length(), 0);
  auto filed = frames->getByName("body")->parent.lock()->getFramesCollections(VxFrameCollectionType::ATLAS());
  // Either answer will do, no list or an empty one: the archive branch files no atlas collection
  // with the graphic.
  EXPECT_TRUE(!filed || filed->length() == 0);
}

TEST_F(SpritemapTest, StoredArchiveEntriesServeOnlyArchivePaths) {
  auto entries = vxanimate::zip::Zip::unzip(
      vxanimate::zip::Zip::readZip(rt::FileSystem::readBytes(testData("atlas.zip"))));
  auto kept = rt::make<vxanimate::zip::EntryList>();
  // The test on the name keeps both the JSON and its image, and the archive branch needs the two
  // together.
  for (const auto& e : *entries)
    if (e->fileName.indexOf("spritemap1") >= 0) kept->push(e);
  // The list is static, shared by all users of the class rather than held by one collection. The
  // path below names no real file, so the four names can come from nowhere else.
  VxAnimateFrames::zip = kept;
  EXPECT_EQ(names(VxAnimateFrames::fromTextureAtlas("no/such/archive.zip")),
            (std::vector<std::string>{"body", "leg", "head", "shared"}));
  // A folder path reads its own files: seven frames, both "shared" pieces counted, not the four
  // from the stored list.
  EXPECT_EQ(VxAnimateFrames::fromTextureAtlas(testData("atlas"))->get_numFrames(), 7);
}

TEST_F(SpritemapTest, SpritemapFilesAreChosenAndOrderedByTheirName) {
  std::string dir = folder("order");
  // The spritemaps below share one image, so the piece names alone show which files were read and
  // in what order.
  copy(testData("atlas/spritemap1.png"), dir + "/one.png");
  // The listing gives spritemap2.json before spritemap_.json; the number after the name
  // puts the one without a digit (0) first.
  write(dir + "/spritemap2.json", spritemap("one.png", {"second 0 0 4 4"}));
  write(dir + "/spritemap_.json", spritemap("one.png", {"first 0 0 4 4"}));
  // The extension matches in any case, but the "spritemap" prefix does not: the capital S file
  // below is left out.
  write(dir + "/spritemap3.JSON", spritemap("one.png", {"third 0 0 4 4"}));
  write(dir + "/Spritemap1.json", spritemap("one.png", {"capital 0 0 4 4"}));
  write(dir + "/other.json", spritemap("one.png", {"other 0 0 4 4"}));
  EXPECT_EQ(names(VxAnimateFrames::fromTextureAtlas(dir)), (std::vector<std::string>{"first", "second", "third"}));
  // Only the character after "spritemap" counts: spritemap10.json goes with spritemap1.json,
  // before spritemap2.json.
  std::string ten = folder("order-ten");
  copy(testData("atlas/spritemap1.png"), ten + "/one.png");
  write(ten + "/spritemap2.json", spritemap("one.png", {"two 0 0 4 4"}));
  write(ten + "/spritemap10.json", spritemap("one.png", {"ten 0 0 4 4"}));
  // Written last but expected first. Both this file and spritemap10.json sort as 1, and the tie
  // leaves "one" ahead of "ten".
  write(ten + "/spritemap1.json", spritemap("one.png", {"one 0 0 4 4"}));
  EXPECT_EQ(names(VxAnimateFrames::fromTextureAtlas(ten)), (std::vector<std::string>{"one", "ten", "two"}));
}

TEST_F(SpritemapTest, PiecesKeepTheirFirstNameAndTruncateTheirSourceSize) {
  std::string dir = folder("pieces");
  copy(testData("atlas/spritemap1.png"), dir + "/one.png");
  // The name "a" comes twice, at x 0 and x 20, so the x read back tells which piece was kept.
  write(dir + "/spritemap.json", spritemap("one.png", {"a 0 0 10.7 5", "a 20 0 4 4", "b 1 2 3 4"}));
  auto frames = VxAnimateFrames::fromTextureAtlas(dir);
  EXPECT_EQ(names(frames), (std::vector<std::string>{"a", "b"}));
  // The region keeps its fraction, while the source size is cut to 10; rounding would give 11.
  EXPECT_DOUBLE_EQ(frames->getByName("a")->frame->width, 10.7);
  EXPECT_EQ(frames->getByName("a")->sourceSize->x, 10);
  EXPECT_EQ(frames->getByName("a")->frame->x, 0);
}

TEST_F(SpritemapTest, AMissingImageSkipsItsSpritemapWithAReport) {
  std::string dir = folder("missing");
  copy(testData("atlas/spritemap1.png"), dir + "/one.png");
  write(dir + "/spritemap1.json", spritemap("gone.png", {"lost 0 0 4 4"}));
  write(dir + "/spritemap2.json", spritemap("one.png", {"kept 0 0 4 4"}));
  // The failed spritemap does not end the load: the next file still adds its piece.
  EXPECT_EQ(names(VxAnimateFrames::fromTextureAtlas(dir)), (std::vector<std::string>{"kept"}));
  ASSERT_EQ(log.texts.size(), 1u);
  EXPECT_EQ(log.texts[0], "[ERROR] the image called \"gone.png\" does not exist in Path " + dir +
                              ", maybe you changed the image Path somewhere else?");

  // From an archive: without its image entry a spritemap adds nothing and is reported.
  log.texts.clear();
  auto entries = vxanimate::zip::Zip::unzip(
      vxanimate::zip::Zip::readZip(rt::FileSystem::readBytes(testData("atlas.zip"))));
  auto kept = rt::make<vxanimate::zip::EntryList>();
  // Asking for ".json" as well leaves the image out, which sets up the failure under test.
  for (const auto& e : *entries)
    if (e->fileName.indexOf("spritemap1") >= 0 && e->fileName.indexOf(".json") >= 0) kept->push(e);
  ASSERT_EQ(kept->length(), 1);
  VxAnimateFrames::zip = kept;
  // The .zip ending is enough to choose the archive branch, which then works from the stored
  // entries. The result is an empty collection, not null.
  EXPECT_EQ(VxAnimateFrames::fromTextureAtlas("stored.zip")->get_numFrames(), 0);
  ASSERT_EQ(log.texts.size(), 1u);
  EXPECT_EQ(log.texts[0], "[ERROR] the Image called \"spritemap1.png\" isnt in this zip file!");
}

TEST_F(SpritemapTest, ImageNamesStayInsideTheSpritemapsFolder) {
  std::string outer = folder("outer");
  std::string dir = folder("outer/inner");
  rt::FileSystem::createDirectory(dir + "/img");
  // The images exist where the refused names point, so a refusal comes from the path rule and not
  // from an absent file.
  copy(testData("atlas/spritemap1.png"), outer + "/escape.png");
  copy(testData("atlas/spritemap1.png"), dir + "/img/deep.png");
  write(dir + "/spritemap1.json", spritemap("../escape.png", {"up 0 0 4 4"}));
  write(dir + "/spritemap2.json", spritemap(outer + "/escape.png", {"absolute 0 0 4 4"}));
  // Climbing is allowed while the path stays inside: the depth runs 1, 0, 1, 2.
  write(dir + "/spritemap3.json", spritemap("img/../img/deep.png", {"down 0 0 4 4"}));
  // Refused although it ends at a real image inside the folder: the depth runs 1, 0, -1, and going
  // below zero once is enough.
  write(dir + "/spritemap4.json", spritemap("img/../../inner/img/deep.png", {"around 0 0 4 4"}));
  EXPECT_EQ(names(VxAnimateFrames::fromTextureAtlas(dir)), (std::vector<std::string>{"down"}));
  EXPECT_EQ(log.texts.size(), 3u);
  EXPECT_TRUE(log.saw("the image called \"../escape.png\" does not exist"));
  // Asked of the zip branch, a name with a folder is not an entry's base name either.
  EXPECT_EQ(VxAnimateFrames::sheetImagePath("a", "b/../../c.png"), rt::String());
  // A "." step is passed through as written; the path is checked but not normalised.
  EXPECT_EQ(VxAnimateFrames::sheetImagePath("a", "b/./c.png"), "a/b/./c.png");
  // An empty folder adds no slash, which would turn the name into an absolute path.
  EXPECT_EQ(VxAnimateFrames::sheetImagePath("", "c.png"), "c.png");
}

TEST_F(SpritemapTest, EmptyAndBrokenAtlases) {
  // An empty folder and one that does not exist give the same answer: an empty collection and no
  // report.
  EXPECT_EQ(VxAnimateFrames::fromTextureAtlas(folder("empty"))->get_numFrames(), 0);
  EXPECT_EQ(VxAnimateFrames::fromTextureAtlas(testData("nothing here"))->get_numFrames(), 0);
  EXPECT_TRUE(log.texts.empty());
  std::string dir = folder("broken");
  write(dir + "/spritemap1.json", "{\"ATLAS\": ");
  // JSON that cannot be parsed is thrown to the caller, unlike an absent image, which is logged
  // and skipped.
  EXPECT_NE(vxtest::thrownText([&] { VxAnimateFrames::fromTextureAtlas(dir); }).find("Invalid JSON"), std::string::npos);
  // Pieces without what they need give nothing.
  std::string partial = folder("partial");
  copy(testData("atlas/spritemap1.png"), partial + "/one.png");
  // The first entry has no SPRITE and is dropped; the second has a name but no region and still
  // becomes a frame.
  write(partial + "/spritemap1.json", "{\"ATLAS\": {\"SPRITES\": [{\"NOT\": 1}, {\"SPRITE\": {\"name\": \"ok\"}}]}, "
                                      "\"meta\": {\"image\": \"one.png\"}}");
  write(partial + "/spritemap2.json", "{\"meta\": {\"image\": \"one.png\"}}");
  EXPECT_EQ(names(VxAnimateFrames::fromTextureAtlas(partial)), (std::vector<std::string>{"ok"}));
}

TEST_F(SpritemapTest, OneParsedSpritemapOverAGivenImage) {
  // The image name is not looked up here, because the bitmap is handed over with the parsed map.
  rt::Value map = rt::Json::parse(spritemap("ignored.png", {"a 0 0 8 8", "b 8 0 8 8 r"}));
  auto bitmap = coordinateBitmap(32, 32);
  auto first = VxAnimateFrames::fromAnimateAtlas(map, rt::Value(bitmap));
  EXPECT_EQ(names(first), (std::vector<std::string>{"a", "b"}));
  // Piece b starts at x 8, so its pixel 2, 3 is the bitmap's 10, 3. The turned piece is read as
  // stored, with no rotation applied.
  EXPECT_EQ(pixel(first->getByName("b"), 2, 3), static_cast<uint32_t>(coordinate(10, 3)));
  // The same bitmap again: the collection filed for its graphic.
  auto again = VxAnimateFrames::fromAnimateAtlas(rt::Json::parse(spritemap("x.png", {"z 0 0 1 1"})), rt::Value(bitmap));
  EXPECT_EQ(names(again), (std::vector<std::string>{"a", "b"}));
  // The very same frame object comes back, so the second map with its piece "z" had no effect.
  EXPECT_EQ(again->getByName("a").get(), first->getByName("a").get());
  EXPECT_EQ(first->getByName("a")->parent.lock()->getFramesCollections(VxFrameCollectionType::ATLAS())->length(), 1);
  EXPECT_TRUE(log.texts.empty());
}

TEST_F(SpritemapTest, TheReadersAreReachableByName) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vxanimate.frames.VxAnimateFrames");
  ASSERT_NE(cls, nullptr);
  // Scripts find these members by their text, so renaming one in the class without its registered
  // name breaks them.
  for (const char* name : {"fromTextureAtlas", "fromAnimateAtlas", "textureAtlasHelper", "fromSparrow", "fromJson",
                           "fromEdgeAnimate", "texturePackerHelper", "fromStarling", "fromCocos2D", "starlingHelper",
                           "cocosHelper", "fromEaselJS", "zip", "data"})
    EXPECT_TRUE(rt::Reflect::getStatic(*cls, name)) << name;
  EXPECT_EQ(rt::callWith(*rt::Reflect::getStatic(*cls, "max"), 3, 7), rt::Value(7));
  // Goes through the reflected function with a plain path, and must give the same single parent
  // entry as the direct call.
  auto frames = rt::callWith(*rt::Reflect::getStatic(*cls, "fromTextureAtlas"), testData("atlas"));
  EXPECT_EQ(rt::Reflect::field(frames, "parents").as<rt::ArrayBase>()->length(), 1);
}

}  // namespace
