/*
 * Checks what ManifestResources::init leaves behind: the root path, the manifest path of each
 * library, the two preload queues and the font registry. The later tests then load the "default"
 * library through those paths and read its images, sounds and XML by id, both through the asset
 * calls and through the class named after each id. All these tables are static and shared by the
 * whole process, so the fixture empties them around each test, and a test has to run init, itself
 * or through the derived fixture, before it looks anything up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ManifestResources.h"
#include "platform/gale/Assets.h"
#include "platform/gale/Resources.h"
#include "platform/gale/System.h"
#include "platform/prism/Assets.h"
#include "platform/prism/Font.h"
#include "runtime/FileSystem.h"
#include "runtime/Reflect.h"
#include "runtime/Xml.h"
#include "support/Headless.h"

namespace {

// Copies the list in order into plain strings, so that one comparison checks both content and
// order. The list is dereferenced at once and must not be null.
std::vector<std::string> texts(const rt::Ref<rt::Array<rt::String>>& list) {
  std::vector<std::string> out;
  for (const auto& s : *list) out.push_back(s.text());
  return out;
}

// Asset, bitmap and font state is cleared here, but gale::Resources blocks are not, so a test that
// replaces a block has to put it back itself.
class ManifestResourcesTest : public testing::Test {
 protected:
  void SetUp() override {
    gale::Assets::reset();
    // A bitmap cached by an earlier test could otherwise answer for a library that this test has
    // not loaded.
    prism::Assets::cache->clear();
    prism::Font::clearRegistry();
  }
  void TearDown() override {
    gale::Assets::reset();
    prism::Font::clearRegistry();
  }
  static rt::Ref<rt::Record> rootConfig(const rt::String& root) { return rt::record({{"rootPath", root}}); }
};

TEST_F(ManifestResourcesTest, WithoutConfigurationTheRootIsTheProgramsFolder) {
  ManifestResources::init(nullptr);
  const rt::String dir = gale::System::applicationDirectory();
  // Paths are made by plain concatenation, so the folder must bring its own slash: without it, dir
  // + "manifest/songs.json" would run the two names together.
  EXPECT_TRUE(dir.view().ends_with("/"));
  EXPECT_EQ(ManifestResources::rootPath, dir);
  EXPECT_EQ(gale::Assets::libraryPaths->get("songs"), dir + "manifest/songs.json");
  EXPECT_EQ(gale::Assets::libraryPaths->get("week_assets"), dir + "manifest/week_assets.json");
  EXPECT_EQ(gale::Assets::libraryPaths->get("default"), dir + "manifest/default.json");
  // Nothing is registered after the reset, so all three libraries are queued by name and none as
  // an object.
  EXPECT_EQ(ManifestResources::preloadLibraries->length(), 0);
  EXPECT_EQ(texts(ManifestResources::preloadLibraryNames), (std::vector<std::string>{"songs", "week_assets", "default"}));
}

TEST_F(ManifestResourcesTest, AConfiguredRootEndsWithASeparatorAndMovesTheFonts) {
  struct Case { const char* given; const char* root; };
  // The slash is added only where it is lacking: "/tmp/game" and "/tmp/game/" both lead to
  // "/tmp/game/manifest/default.json".
  for (const Case& c : {Case{"/tmp/game", "/tmp/game/"}, Case{"/tmp/game/", "/tmp/game/"}, Case{"", "/"}}) {
    // Emptied in each round, so the font found below can only be the one registered with this
    // round's root.
    prism::Font::clearRegistry();
    ManifestResources::init(rootConfig(c.given));
    EXPECT_EQ(ManifestResources::rootPath, c.root);
    EXPECT_EQ(gale::Assets::libraryPaths->get("default"), rt::String(c.root) + "manifest/default.json");
    auto rezka = prism::Font::findFont("Rezka Black");
    ASSERT_TRUE(rezka);
    EXPECT_EQ(rezka->__fontPath, rt::String(c.root) + "assets/fonts/osdmono.ttf");
  }
  // A record that lacks "rootPath" counts as no configuration, and the root falls back to the
  // program's folder.
  ManifestResources::init(rt::record({{"other", 1}}));
  EXPECT_EQ(ManifestResources::rootPath, gale::System::applicationDirectory());
}

TEST_F(ManifestResourcesTest, AlreadyRegisteredLibrariesAreQueuedAsObjects) {
  // An empty manifest is enough, because only the identity of the registered object is tested.
  auto library = gale::AssetLibrary::fromManifest(gale::AssetManifest::parse(R"({"assets": []})", ""));
  gale::Assets::registerLibrary("default", library);
  ManifestResources::init(nullptr);
  ASSERT_EQ(ManifestResources::preloadLibraries->length(), 1);
  // Compares pointers: the queue must hold the registered library itself, not an equal copy.
  EXPECT_EQ(ManifestResources::preloadLibraries->get(0).get(), library.get());
  // A library is queued in one list or the other, so "default" is gone from the names.
  EXPECT_EQ(texts(ManifestResources::preloadLibraryNames), (std::vector<std::string>{"songs", "week_assets"}));
  // A second call starts the lists afresh.
  gale::Assets::reset();
  // With "default" no longer registered, all three go back to the names. Lists that kept growing
  // would hold 1 object and 2 + 3 = 5 names instead.
  ManifestResources::init(nullptr);
  EXPECT_EQ(ManifestResources::preloadLibraries->length(), 0);
  EXPECT_EQ(ManifestResources::preloadLibraryNames->length(), 3);
}

// The order is part of the test: entries are matched by index with enumerateFonts, and the last
// two, at indexes 7 and 8, are those expected to have data without any font file.
const char* kFontNames[] = {"Muro Regular", "Muro Slant", "Brasswick 1.5", "Pixel Sans 11 Bold", "Solvanne Mono",
                            "Rezka Black", "Solvanne Sans Bold", "Cellular Pixel FC Small", "Muntara"};

TEST_F(ManifestResourcesTest, NineFontsAreKnownEvenWithoutTheGameFontFiles) {
  std::string empty = vxtest::storageRoot() + "/no-fonts/";
  // The folder exists but holds no fonts, so each font must still be registered under its name
  // when its file cannot be read.
  rt::FileSystem::createDirectory(empty);
  ManifestResources::init(rootConfig(empty));
  auto fonts = prism::Font::enumerateFonts();
  ASSERT_EQ(fonts->length(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(fonts->get(i)->name, kFontNames[i]);
    // Lookup by name and enumeration must give the same object.
    EXPECT_EQ(prism::Font::findFont(kFontNames[i]).get(), fonts->get(i).get());
    EXPECT_EQ(fonts->get(i)->hasData(), i >= 7) << kFontNames[i];  // only the compiled-in ones
  }
}

TEST_F(ManifestResourcesTest, TheGameFontFilesBesideTheProgramCarryTheirNames) {
  ManifestResources::init(nullptr);
  for (const char* name : kFontNames) EXPECT_TRUE(prism::Font::findFont(name)->hasData()) << name;
  // "Solvanne Mono" is the file "OSDMONO REAL.ttf"; "osdmono.ttf" holds another font.
  auto mono = prism::Font::findFont("Solvanne Mono");
  EXPECT_TRUE(mono->__fontPath.view().ends_with("assets/fonts/OSDMONO REAL.ttf"));
  // Opened directly rather than through the registry, to learn the name that the file itself
  // carries.
  auto osd = gale::Font::fromFile(ManifestResources::rootPath + "assets/fonts/osdmono.ttf");
  ASSERT_TRUE(osd);
  EXPECT_EQ(osd->name, "Rezka Black");
  // Different faces show that the two names do not end up on the same file.
  EXPECT_NE(mono->nativeFace(), prism::Font::findFont("Rezka Black")->nativeFace());
}

struct Embedded {
  const char* id;
  int width, height;
};
// Each id must be spelled exactly as the library lists it, since the class name and the block name
// are both derived from it by classOf.
const Embedded kImages[] = {
    {"vexel/vexel-ui/img/box.png", 16, 16}, {"vexel/vexel-ui/img/button.png", 18, 54},
    {"vexel/vexel-ui/img/button_arrow_down.png", 18, 54}, {"vexel/vexel-ui/img/button_arrow_left.png", 18, 54},
    {"vexel/vexel-ui/img/button_arrow_right.png", 18, 54}, {"vexel/vexel-ui/img/button_arrow_up.png", 18, 54},
    {"vexel/vexel-ui/img/button_thin.png", 18, 54}, {"vexel/vexel-ui/img/button_toggle.png", 18, 108},
    {"vexel/vexel-ui/img/check_box.png", 16, 16}, {"vexel/vexel-ui/img/check_mark.png", 16, 16},
    {"vexel/vexel-ui/img/chrome.png", 18, 18}, {"vexel/vexel-ui/img/chrome_flat.png", 12, 12},
    {"vexel/vexel-ui/img/chrome_inset.png", 12, 12}, {"vexel/vexel-ui/img/chrome_light.png", 18, 18},
    {"vexel/vexel-ui/img/dropdown_mark.png", 10, 6}, {"vexel/vexel-ui/img/finger_big.png", 32, 32},
    {"vexel/vexel-ui/img/finger_small.png", 16, 16}, {"vexel/vexel-ui/img/hilight.png", 5, 5},
    {"vexel/vexel-ui/img/invis.png", 5, 5}, {"vexel/vexel-ui/img/minus_mark.png", 6, 6},
    {"vexel/vexel-ui/img/plus_mark.png", 6, 6}, {"vexel/vexel-ui/img/radio.png", 11, 11},
    {"vexel/vexel-ui/img/radio_dot.png", 11, 11}, {"vexel/vexel-ui/img/swatch.png", 16, 16},
    {"vexel/vexel-ui/img/tab.png", 18, 18}, {"vexel/vexel-ui/img/tab_back.png", 18, 18},
    {"vexel/vexel-ui/img/tooltip_arrow.png", 60, 15}, {"vexel/images/logo/default.png", 16, 16},
    {"vexel/images/transitions/circle.png", 544, 32}, {"vexel/images/transitions/diagonal_gradient.png", 318, 128},
    {"vexel/images/transitions/diamond.png", 544, 32}, {"vexel/images/transitions/square.png", 544, 32},
    {"vexel/images/ui/button.png", 80, 80}, {"vxanimate/images/indicator.png", 16, 16},
    {"vxanimate/images/pivot.png", 16, 16},
};

// Turns separators into underscores and lowercases the rest: "vexel/vexel-ui/img/box.png" becomes
// "__ASSET__vexel_vexel_ui_img_box_png". Ids that differ only in case or separators would share
// one class name.
std::string classOf(const std::string& id) {
  std::string out = "__ASSET__";
  for (char ch : id) out += (ch == '/' || ch == '-' || ch == '.' || ch == ' ') ? '_' : static_cast<char>(std::tolower(ch));
  return out;
}

// The real "default" library beside the program, as start-up loads it.
class DefaultLibrary : public ManifestResourcesTest {
 protected:
  // The order matters: the base clears the asset tables, init then records where the manifests
  // lie, and only after that can the library be loaded by name. Running the base last would wipe
  // what the other two set up.
  void SetUp() override {
    ManifestResourcesTest::SetUp();
    ManifestResources::init(nullptr);
    gale::Assets::loadLibrary("default");
  }
};

TEST_F(DefaultLibrary, EveryEmbeddedImageIdGivesItsPicture) {
  for (const auto& e : kImages) {
    auto bitmap = prism::Assets::getBitmapData(e.id);
    ASSERT_TRUE(bitmap) << e.id;
    EXPECT_EQ(bitmap->get_width(), e.width) << e.id;
    EXPECT_EQ(bitmap->get_height(), e.height) << e.id;
    const rt::ClassInfo* cls = rt::Type::resolveClass(classOf(e.id));
    ASSERT_TRUE(cls) << e.id;
    EXPECT_TRUE(cls->isSubclassOf(&gale::Image::staticClass()));
    // Its block is named after it; the class lists the static holding that name and no
    // other, but offers no access to it by name.
    EXPECT_TRUE(gale::Resources::exists("__ASSET__:image_" + classOf(e.id))) << e.id;
    EXPECT_EQ(cls->staticNames(), std::vector<rt::String>{"resourceName"}) << e.id;
    // Reading, reading as a property and writing must each give an empty optional, although
    // staticNames lists the name.
    EXPECT_FALSE(rt::Reflect::getStatic(*cls, "resourceName").has_value()) << e.id;
    EXPECT_FALSE(rt::Reflect::getStatic(*cls, "resourceName", rt::Access::Property).has_value()) << e.id;
    EXPECT_FALSE(rt::Reflect::setStatic(*cls, "resourceName", "other").has_value()) << e.id;
  }
}

TEST_F(DefaultLibrary, ImageClassesIgnoreTheirArgumentsAndMakeDistinctImages) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("__ASSET__vexel_images_ui_button_png");
  // The 100s differ from the picture's 80, so an argument that took effect would show in the size
  // checks below.
  const rt::Value args[] = {rt::Value(), rt::Value(0), rt::Value(0), rt::Value(100), rt::Value(100)};
  auto a = rt::Type::createInstance(cls, args).as<gale::Image>();
  auto b = rt::Type::createInstance(cls, {}).as<gale::Image>();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->width, 80);
  EXPECT_EQ(a->height, 80);
  // Two separate images with equal pixels; the comparison does not tell whether they share
  // storage.
  EXPECT_EQ(a->buffer->data, b->buffer->data);
}

// The block replaced by bytes that are no picture (a later block of a name replaces the
// earlier one), then put back.
TEST_F(DefaultLibrary, ABlockThatDoesNotDecodeGivesAnEmptyImageAndNoBitmap) {
  // The three underscores after "image" are one from the block prefix "image_" and two from the
  // class name's own "__ASSET__".
  const char* block = "__ASSET__:image___ASSET__vexel_vexel_ui_img_box_png";
  // Copied before the block is replaced, and static because a Block carries only a pointer and a
  // size: the restored block may be read by later tests, after this one has returned.
  static const std::vector<uint8_t> kept = gale::Resources::get(block)->data();
  static const unsigned char notAPicture[] = {'n', 'o'};
  const gale::Resources::Block broken{block, notAPicture, sizeof notAPicture};
  gale::Resources::addBlocks(&broken, 1);
  const rt::ClassInfo* cls = rt::Type::resolveClass("__ASSET__vexel_vexel_ui_img_box_png");
  auto image = rt::Type::createInstance(cls, {}).as<gale::Image>();
  // Creation still succeeds when decoding fails; the failure shows as a missing buffer and a size
  // of -1, so callers have to check the buffer rather than the image.
  ASSERT_TRUE(image);
  EXPECT_FALSE(image->buffer);
  EXPECT_EQ(image->width, -1);
  EXPECT_EQ(image->height, -1);
  // Makes the next lookup go back to the broken block instead of a bitmap decoded earlier.
  prism::Assets::cache->clear();
  EXPECT_FALSE(prism::Assets::getBitmapData("vexel/vexel-ui/img/box.png"));
  const gale::Resources::Block restored{block, kept.data(), kept.size()};
  // The fixture does not undo block changes, so without this step later tests in the same process
  // would find box.png broken.
  gale::Resources::addBlocks(&restored, 1);
  EXPECT_TRUE(prism::Assets::getBitmapData("vexel/vexel-ui/img/box.png", false));
}

TEST_F(DefaultLibrary, DataFilesAreServedByPathAsBytesAndText) {
  auto beep = gale::Assets::getBytes("vexel/sounds/beep.ogg");
  ASSERT_TRUE(beep);
  // "OggS" opens every Ogg page, so the bytes are the file as stored, not decoded samples.
  EXPECT_EQ(beep->toString().substr(0, 4), "OggS");
  const rt::ClassInfo* cls = rt::Type::resolveClass("__ASSET__vexel_sounds_beep_ogg");
  // The file has at least the 4 bytes checked above, so a length of 3 or 0 taken from these
  // arguments would be noticed.
  const rt::Value args[] = {rt::Value(3), rt::Value(rt::make<rt::Bytes>())};
  auto made = rt::Type::createInstance(cls, args).as<rt::Bytes>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->length(), beep->length());  // the arguments change nothing
  EXPECT_TRUE(gale::Assets::exists("vexel/sounds/vexel.ogg", "SOUND"));
  EXPECT_TRUE(prism::Assets::getSound("vexel/sounds/vexel.ogg"));
  for (const char* xml : {"vexel/vexel-ui/xml/defaults.xml", "vexel/vexel-ui/xml/default_popup.xml",
                          "vexel/vexel-ui/xml/default_loading_screen.xml"}) {
    // Comparing from the first character also shows that no byte order mark or blank comes before
    // the declaration.
    EXPECT_EQ(gale::Assets::getText(xml).substr(0, 5), "<?xml") << xml;
  }
  // The parse gives the document, so its root element is reached through firstElement.
  auto popup = rt::Xml::parse(gale::Assets::getText("vexel/vexel-ui/xml/default_popup.xml"));
  EXPECT_EQ(popup->firstElement()->nodeName().text(), "data");
}

}  // namespace
