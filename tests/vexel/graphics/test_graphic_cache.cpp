/*
 * Exercises the cache that files graphics under text keys, together with the graphics themselves:
 * how keys are made, when a bitmap or graphic is shared, and when one is destroyed. Graphics come
 * from factory calls that consult the cache first, and leave it when their last user lets go, on a
 * sweep, or on explicit removal. The current cache is a global, so a test that replaces it has to
 * put it back. A second fixture adds an asset library on disk, for graphics that can be loaded and
 * reloaded by id.
 */
#include <gtest/gtest.h>

#include <limits>

#include "GraphicsFixture.h"
#include "platform/gale/Assets.h"
#include "platform/gale/Resources.h"
#include "runtime/FileSystem.h"
#include "runtime/Reflect.h"
#include "support/Headless.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"

namespace {

using vexel::VxG;
using vexel::graphics::VxGraphic;
using vexel::graphics::frames::VxFrameCollectionType;
using vexel::graphics::frames::VxFramesCollection;
using vexel::math::VxPoint;
using vexel::math::VxRect;

class GraphicCacheTest : public vxtest::GraphicsTest {};

TEST_F(GraphicCacheTest, UniqueKeysShareOneCounterAcrossBaseKeys) {
  auto& cache = *VxG::bitmap;
  // Asking for a key reserves nothing: the base key comes back as long as no graphic is filed
  // under it, and the counter stays at 0. The key becomes taken when the rectangle on the next
  // lines is made with it.
  EXPECT_EQ(cache.getUniqueKey().text(), "pixels");
  EXPECT_EQ(cache._lastUniqueKeyIndex, 0);
  VxGraphic::fromRectangle(1, 1, 0, false, "pixels");
  EXPECT_EQ(cache.getUniqueKey().text(), "pixels1");
  VxGraphic::fromRectangle(1, 1, 0, false, "pixels1");
  EXPECT_EQ(cache.getUniqueKey().text(), "pixels2");
  EXPECT_EQ(cache._lastUniqueKeyIndex, 2);
  VxGraphic::fromRectangle(1, 1, 0, false, "bg_graphic_");
  // The counter stands at 2 after the two pixels keys, so the next taken base key gets 3, not 1.
  // Numbers are therefore unique in the cache but not consecutive for one base.
  EXPECT_EQ(cache.getUniqueKey("bg_graphic_").text(), "bg_graphic_3");
}

TEST_F(GraphicCacheTest, KeyChoice) {
  auto& cache = *VxG::bitmap;
  VxGraphic::fromRectangle(1, 1, 0, false, "a");
  struct Case { const char* system; const char* user; bool unique; const char* key; };
  // The user's key wins, then the system's, which is made unique only on request and only if
  // taken. The a1 row relies on the counter still being 0, so a row added before it that uses up a
  // number would change the expected text.
  for (const Case& c : {Case{"a", "b", false, "b"}, Case{"a", nullptr, false, "a"}, Case{"free", nullptr, true, "free"},
                        Case{"a", nullptr, true, "a1"}, Case{nullptr, nullptr, false, "pixels"}}) {
    EXPECT_EQ(cache.generateKey(c.system, c.user, c.unique).text(), c.key) << c.system << " " << c.user;
  }
}

TEST_F(GraphicCacheTest, KeysOfCutBitmapsListTheirPartsInFixedOrder) {
  auto& cache = *VxG::bitmap;
  VxPoint size = VxPoint::get(16, 16), spacing = VxPoint::get(2, 2), border = VxPoint::get(1, 1);
  // Size, spacing and border always follow in this order, and the region, when given, goes before
  // them. Two equal cuts must spell the same key or the bitmap would be cut and stored twice.
  EXPECT_EQ(cache.getKeyWithSpacesAndBorders("tiles", size, spacing, border).text(),
            "tiles_FrameSize:16_16_Spaces:2_2_Border:1_1");
  EXPECT_EQ(cache.getKeyWithSpacesAndBorders("tiles", size, spacing, border, VxRect::get(0, 0, 64, 32)).text(),
            "tiles_Region:0_0_64_32_FrameSize:16_16_Spaces:2_2_Border:1_1");
  EXPECT_EQ(cache.getKeyWithSpacesAndBorders("tiles", VxPoint::get(2.5, 3)).text(), "tiles_FrameSize:2.5_3");
  EXPECT_EQ(cache.getKeyWithSpacesAndBorders("tiles").text(), "tiles");
}

// The numbers are written as the C library's general format writes them, to the values
// that are not numbers.
TEST_F(GraphicCacheTest, KeysOfCutBitmapsWriteNumbersInTheGeneralFormat) {
  auto& cache = *VxG::bitmap;
  struct Case { double value; const char* text; };
  // The format keeps fifteen significant digits. So 0.1 + 0.2, which is slightly more than 0.3, is
  // written 0.3, and 1e15, which would need sixteen digits, switches to the exponent form.
  // Negative zero keeps its sign and so gets a key different from zero.
  for (const Case& c : {Case{16, "16"}, Case{0.5, "0.5"}, Case{0.1 + 0.2, "0.3"}, Case{1e15, "1e+15"},
                        Case{123456789012345678.0, "1.23456789012346e+17"}, Case{1e-5, "1e-05"}, Case{-0.0, "-0"},
                        Case{std::numeric_limits<double>::quiet_NaN(), "nan"},
                        Case{std::numeric_limits<double>::infinity(), "inf"},
                        Case{-std::numeric_limits<double>::infinity(), "-inf"}}) {
    EXPECT_EQ(cache.getKeyWithSpacesAndBorders("t", VxPoint::get(c.value, 1)).text(),
              std::string("t_FrameSize:") + c.text + "_1")
        << c.text;
    // Puts the same number in the region's height, with the other parts null and so left out, to
    // show that both parts of a key write numbers alike.
    EXPECT_EQ(cache.getKeyWithSpacesAndBorders("t", nullptr, nullptr, nullptr, VxRect::get(0, 0, 2, c.value)).text(),
              std::string("t_Region:0_0_2_") + c.text)
        << c.text;
  }
}

TEST_F(GraphicCacheTest, RectanglesAreCachedByTheirSizeAndColour) {
  auto a = VxGraphic::fromRectangle(16, 16, static_cast<int32_t>(0xFFFF0000u));
  // The colour is written as a signed 32-bit number: 0xFFFF0000 reads as -65536.
  EXPECT_EQ(a->key.text(), "16x16:-65536");
  EXPECT_EQ(VxGraphic::fromRectangle(16, 16, static_cast<int32_t>(0xFFFF0000u)), a);
  auto u = VxGraphic::fromRectangle(16, 16, static_cast<int32_t>(0xFFFF0000u), true);
  EXPECT_NE(u, a);
  // The unique request puts the counter, here 1, straight after the taken key with no separator,
  // so the result looks like one longer number.
  EXPECT_EQ(u->key.text(), "16x16:-655361");
  EXPECT_FALSE(u->unique);  // the unique request makes the key only
  EXPECT_EQ(VxG::bitmap->create(1, 1, -1)->key.text(), "1x1:-1");
  EXPECT_EQ(a->bitmap->getPixel32(15, 15), static_cast<int32_t>(0xFFFF0000u));
}

TEST_F(GraphicCacheTest, BitmapsAndGraphicsAreSharedUnlessUniqueIsAsked) {
  auto bitmap = rt::make<prism::BitmapData>(4, 4, true, 0);
  auto first = VxGraphic::fromBitmapData(bitmap);
  EXPECT_EQ(VxGraphic::fromBitmapData(bitmap), first);
  EXPECT_EQ(VxG::bitmap->findKeyForBitmap(bitmap), first->key);
  // The lookup goes by the bitmap object, not by its pixels, so an identical clone has no key.
  EXPECT_TRUE(VxG::bitmap->findKeyForBitmap(bitmap->clone()).isNull());
  first->assetsKey = "from/asset.png";

  // A different key gives a second graphic over the same bitmap. It takes the asset id from the
  // graphic already filed for that bitmap, which is why the id was set on the first one
  // beforehand.
  auto keyed = VxGraphic::fromBitmapData(bitmap, false, "other");
  EXPECT_NE(keyed, first);
  EXPECT_EQ(keyed->bitmap, bitmap);
  EXPECT_EQ(keyed->assetsKey.text(), "from/asset.png");

  EXPECT_EQ(VxGraphic::fromGraphic(first, false, "ignored"), first);
  EXPECT_EQ(VxG::bitmap->add(rt::Value(first), false, "ignored"), first);
  // A unique copy gets its own clone of the bitmap, so drawing on it leaves the first graphic
  // unchanged. It is still filed, under a key of its own.
  auto copy = VxGraphic::fromGraphic(first, true);
  EXPECT_NE(copy->bitmap, bitmap);
  EXPECT_TRUE(copy->unique);
  EXPECT_EQ(copy->assetsKey.text(), "from/asset.png");
  EXPECT_EQ(VxG::bitmap->get(copy->key), copy);

  // Unique without caching clones the bitmap but files nothing. The wanted key is dropped and the
  // unique flag stays false, so the caller's reference is what keeps this graphic.
  auto loose = VxGraphic::createGraphic(bitmap, "wanted", true, false);
  EXPECT_TRUE(loose->key.isNull());
  EXPECT_FALSE(loose->unique);
  EXPECT_NE(loose->bitmap, bitmap);
  EXPECT_FALSE(VxG::bitmap->checkCache("wanted"));
}

TEST_F(GraphicCacheTest, ANewGraphicStartsUnusedAndAlive) {
  VxGraphic::defaultPersist = true;
  auto g = VxGraphic::fromRectangle(2, 2, 0);
  // The default is read when a graphic is made, so g keeps its true. It is put back at once
  // because it is static and would otherwise reach graphics made by other tests.
  VxGraphic::defaultPersist = false;
  EXPECT_EQ(g->useCount, 0);
  EXPECT_TRUE(g->destroyOnNoUse);
  EXPECT_TRUE(g->persist);
  EXPECT_FALSE(g->isDumped);
  EXPECT_FALSE(g->get_isDestroyed());
  EXPECT_TRUE(g->get_isLoaded());
  EXPECT_EQ(g->width, 2);
}

TEST_F(GraphicCacheTest, LosingTheLastUserRemovesAndDestroysAtOnce) {
  auto g = VxGraphic::fromRectangle(2, 2, 0);
  // Copied first because destruction clears the graphic's own key, and the lookup below would then
  // ask for null.
  rt::String key = g->key;
  g->incrementUseCount();
  g->decrementUseCount();
  EXPECT_TRUE(g->get_isDestroyed());
  EXPECT_FALSE(VxG::bitmap->checkCache(key));

  auto kept = VxGraphic::fromRectangle(3, 3, 0);
  kept->persist = true;
  kept->incrementUseCount();
  kept->decrementUseCount();
  EXPECT_FALSE(kept->get_isDestroyed());

  auto byName = VxGraphic::fromRectangle(4, 4, 0);
  // Writing a count of 0 by name, through the field or the property, does not start the check for
  // unused graphics. Setting destroyOnNoUse does, even though the flag was already true, and the
  // graphic goes at once.
  rt::Reflect::setField(rt::Value(byName), "useCount", 0);
  rt::Reflect::setProperty(rt::Value(byName), "_useCount", 0);
  EXPECT_FALSE(byName->get_isDestroyed());
  byName->set_destroyOnNoUse(true);
  EXPECT_TRUE(byName->get_isDestroyed());
}

// A graphic whose last user lets it go while another cache is the engine's is destroyed
// and unfiled there; the cache it was filed in then makes a new one for its key.
TEST_F(GraphicCacheTest, AGraphicDestroyedWhileFiledElsewhereIsMadeAnew) {
  // Keeps the first cache alive while another takes its place in the global, and allows it to be
  // restored.
  auto home = VxG::bitmap;
  auto g = VxGraphic::fromRectangle(2, 2, 0xFF000000);
  rt::String key = g->key;
  g->incrementUseCount();
  VxG::bitmap = rt::make<vexel::system::frontEnds::BitmapFrontEnd>();
  g->decrementUseCount();
  VxG::bitmap = home;
  ASSERT_TRUE(g->get_isDestroyed());
  // The first cache was never told of the destruction and still has the entry. A lookup has to see
  // that the graphic is destroyed and treat the key as absent, or callers would be handed a
  // disposed bitmap.
  EXPECT_FALSE(home->get(key));
  EXPECT_FALSE(home->checkCache(key));
  auto again = VxGraphic::fromRectangle(2, 2, 0xFF000000);
  // Comparing addresses is reliable here because g still holds the old graphic, so its memory
  // can't have been reused for the new one.
  EXPECT_NE(again.get(), g.get());
  EXPECT_FALSE(again->get_isDestroyed());
  EXPECT_EQ(again->bitmap->getPixel32(1, 1), static_cast<int32_t>(0xFF000000u));
}

TEST_F(GraphicCacheTest, DestroyKeepsTheDisposedBitmapAndCanRunTwice) {
  auto g = VxGraphic::fromRectangle(5, 5, 0);
  auto bitmap = g->bitmap;
  // Setting a null bitmap returns null as an assignment would, yet leaves the present bitmap in
  // place.
  EXPECT_EQ(g->set_bitmap(nullptr), nullptr);
  EXPECT_EQ(g->bitmap, bitmap);
  // Makes the image frame first, so that destroy has a frame and a filed collection to clear away.
  g->get_imageFrame();
  g->destroy();
  EXPECT_EQ(g->bitmap, bitmap);
  EXPECT_FALSE(bitmap->get_readable());
  EXPECT_EQ(g->width, 5);
  EXPECT_TRUE(g->key.isNull());
  EXPECT_EQ(g->imageFrame, nullptr);
  EXPECT_EQ(g->frameCollections, nullptr);
  g->destroy();
  EXPECT_TRUE(g->get_isDestroyed());
  // A destroyed graphic files nothing and has no registry to hand out.
  EXPECT_EQ(g->getFramesCollections(VxFrameCollectionType::IMAGE()), nullptr);
  EXPECT_EQ(g->get_imageFrame(), nullptr);
}

TEST_F(GraphicCacheTest, RegistryFilesOnceByKindAndUserText) {
  auto g = VxGraphic::fromRectangle(8, 8, 0);
  // Making a collection with a type files it in its graphic straight away, while one without a
  // type is not filed. That is why the explicit add further down is a repeat and draws the
  // warning.
  auto untyped = rt::make<VxFramesCollection>(g);
  EXPECT_EQ(g->frameCollections->size(), 0);
  auto c = rt::make<VxFramesCollection>(g, VxFrameCollectionType::USER("mine"));
  g->addFrameCollection(c);
  EXPECT_TRUE(log.saw("Attempting to add already added collection"));
  auto list = g->getFramesCollections(VxFrameCollectionType::USER("mine"));
  EXPECT_EQ(list->length(), 1);
  // The type is built anew for each call, so the list is found by kind and text and not by the
  // identity of the type object. The same text gives the same list, and another text its own.
  EXPECT_EQ(g->getFramesCollections(VxFrameCollectionType::USER("mine")), list);
  EXPECT_NE(g->getFramesCollections(VxFrameCollectionType::USER("other")), list);
  EXPECT_EQ(g->frameCollectionTypes->length(), 0);
}

// As scripts make them: the constructor names with their own argument counts, and USER
// holding its argument as text.
TEST_F(GraphicCacheTest, CollectionTypesByName) {
  const rt::EnumInfo& types = VxFrameCollectionType::info();
  rt::Value five[] = {rt::Value(5)};
  // The number 5 is passed but the constructor stores it as text. A number kept as it is would not
  // match the type made from the string in code, and scripts would get a separate list.
  auto user = types.createOrThrow("USER", rt::Args(five, 1)).as<rt::EnumValue>();
  ASSERT_TRUE(user->args()[0].isString());
  EXPECT_EQ(user->args()[0].asString(), rt::String("5"));
  auto g = VxGraphic::fromRectangle(8, 8, 0);
  EXPECT_EQ(g->getFramesCollections(user), g->getFramesCollections(VxFrameCollectionType::USER("5")));
  EXPECT_EQ(types.createOrThrow("TILES").as<rt::EnumValue>(), VxFrameCollectionType::TILES());
  struct Refused {
    const char* name;
    int32_t count;
  };
  // One row for each way to be refused: too few arguments, too many, and a name that doesn't
  // exist.
  for (const Refused& r : {Refused{"USER", 0}, Refused{"IMAGE", 1}, Refused{"NONE", 0}}) {
    SCOPED_TRACE(r.name);
    EXPECT_THROW(types.createOrThrow(r.name, rt::Args(five, static_cast<size_t>(r.count))), rt::Thrown);
  }
}

TEST_F(GraphicCacheTest, EmptyFrameHasTheSizeAndNoArea) {
  auto g = VxGraphic::fromRectangle(8, 8, 0);
  auto f = g->getEmptyFrame(VxPoint::weak(12, 7));
  EXPECT_EQ(f->type, vexel::graphics::frames::VxFrameKind::EMPTY);
  EXPECT_EQ(f->frame->width, 0);
  EXPECT_EQ(f->sourceSize->x, 12);
  EXPECT_EQ(f->sourceSize->y, 7);
  // The empty frame is made on request and not filed, so asking for it leaves no collection
  // behind.
  EXPECT_EQ(g->frameCollections->size(), 0);
}

TEST_F(GraphicCacheTest, SweepsSpareWhatTheirRuleSpares) {
  auto& cache = *VxG::bitmap;
  // The colours 1 to 5 differ so that each rectangle gets its own key. With equal colours the
  // calls would return one shared graphic and the flags would pile up on it.
  auto unusedNoFlag = VxGraphic::fromRectangle(1, 1, 1);
  unusedNoFlag->destroyOnNoUse = false;
  auto persistent = VxGraphic::fromRectangle(1, 1, 2);
  persistent->persist = true;
  auto used = VxGraphic::fromRectangle(1, 1, 3);
  used->useCount = 2;
  auto plain = VxGraphic::fromRectangle(1, 1, 4);

  // This sweep respects the destroyOnNoUse flag, whereas clearCache below ignores it. Both spare
  // graphics that are persistent or in use; reset spares neither.
  cache.clearUnused();
  EXPECT_TRUE(plain->get_isDestroyed());
  EXPECT_FALSE(unusedNoFlag->get_isDestroyed());

  cache.clearCache();
  EXPECT_TRUE(unusedNoFlag->get_isDestroyed());
  EXPECT_FALSE(persistent->get_isDestroyed());
  EXPECT_FALSE(used->get_isDestroyed());

  auto negative = VxGraphic::fromRectangle(1, 1, 5);
  // The test for no use is a count of exactly 0, so -1 does not qualify.
  negative->useCount = -1;
  cache.removeIfNoUse(negative);
  EXPECT_FALSE(negative->get_isDestroyed());
  negative->useCount = 0;
  cache.removeIfNoUse(negative);
  EXPECT_TRUE(negative->get_isDestroyed());

  cache.reset();
  EXPECT_TRUE(persistent->get_isDestroyed());
  EXPECT_TRUE(used->get_isDestroyed());
  EXPECT_EQ(cache._cache->size(), 0);
}

TEST_F(GraphicCacheTest, RemovalDropsTheKitsCachedBitmapToo) {
  auto& cache = *VxG::bitmap;
  auto g = VxGraphic::fromRectangle(2, 2, 7);
  // Puts the bitmap in the toolkit's own cache under the same key. If removal left that copy
  // behind, a later load by this key could get the old bitmap back.
  prism::Assets::cache->setBitmapData(g->key, g->bitmap);
  rt::String key = g->key;
  cache.removeKey(key);
  EXPECT_FALSE(prism::Assets::cache->hasBitmapData(key));
  EXPECT_FALSE(g->get_isDestroyed());  // removeKey alone destroys nothing

  // Files the graphic again under the key it kept, so that remove, which also destroys, can be
  // tried on it.
  cache.addGraphic(g);
  cache.remove(g);
  EXPECT_TRUE(g->get_isDestroyed());
  cache.remove(g);  // already destroyed: nothing more happens
  cache.remove(nullptr);
  cache.removeByKey(nullptr);

  auto replaced = VxGraphic::fromRectangle(3, 3, 7, false, "same");
  // Filing under a taken key replaces the entry without destroying the graphic that was there.
  // Both share one bitmap here, which destroying the first would have disposed.
  auto replacing = VxGraphic::createGraphic(replaced->bitmap, "same");
  EXPECT_EQ(cache.get("same"), replacing);
  EXPECT_FALSE(replaced->get_isDestroyed());
}

TEST_F(GraphicCacheTest, WhitePixelIsAPersistentWhiteFrame) {
  auto white = VxG::bitmap->get_whitePixel();
  EXPECT_EQ(VxG::bitmap->get_whitePixel(), white);
  EXPECT_TRUE(white->parent.lock()->persist);
  EXPECT_EQ(white->parent.lock()->key.text(), "whitePixels");
  EXPECT_EQ(white->parent.lock()->bitmap->getPixel32(9, 9), -1);
  // An ordinary sweep spares the white frame because its graphic is persistent, even with no user.
  // A reset does not, and the getter then has to notice that and build another.
  VxG::bitmap->clearCache();
  EXPECT_FALSE(white->parent.lock()->get_isDestroyed());
  VxG::bitmap->reset();
  EXPECT_NE(VxG::bitmap->get_whitePixel(), white);
}

TEST_F(GraphicCacheTest, ByNameAccessUsesSettersOnlyWhereAsked) {
  auto g = VxGraphic::fromRectangle(6, 6, 0);
  rt::Value v(g);
  // The plain read comes first because the getter makes the frame on demand. After the getter has
  // run, the field would no longer be null.
  EXPECT_TRUE(rt::Reflect::field(v, "imageFrame").isNull());
  EXPECT_FALSE(rt::Reflect::getProperty(v, "imageFrame").isNull());
  EXPECT_EQ(rt::Reflect::getProperty(v, "isDestroyed").asBool(), false);
  EXPECT_TRUE(rt::Reflect::field(v, "isDestroyed").isNull());
  auto bigger = rt::make<prism::BitmapData>(9, 3, true, 0);
  // The field write stores the bitmap without updating the width. The property write that follows
  // passes the same bitmap, so the setter must do its work even when the value is already there.
  rt::Reflect::setField(v, "bitmap", rt::Value(bigger));
  EXPECT_EQ(g->width, 6);
  rt::Reflect::setProperty(v, "bitmap", rt::Value(bigger));
  EXPECT_EQ(g->width, 9);
  auto fromName = rt::Reflect::getStatic(VxGraphic::staticClass(), "fromRectangle");
  ASSERT_TRUE(fromName);
  rt::Value args[] = {2, 2, 0};
  EXPECT_EQ(rt::call(*fromName, rt::Args(args, 3)).as<VxGraphic>(), VxGraphic::fromRectangle(2, 2, 0));
}

// An image asset in the "default" library.
class AssetGraphicTest : public vxtest::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    // Clears libraries left registered by earlier tests, so the default library found is the one
    // set up here.
    gale::Assets::reset();
    std::string dir = vxtest::storageRoot() + "/graphics_assets/";
    rt::FileSystem::createDirectory(dir);
    // Writes an image built into the program out to disk, so that the manifest's path leads to a
    // real file.
    rt::FileSystem::writeBytes(dir + "radio.png",
                               *gale::Resources::get("__ASSET__:image___ASSET__vexel_vexel_ui_img_radio_png"));
    manifest = gale::AssetManifest::parse(
        R"({"assets": [{"id": "radio.png", "path": "radio.png", "type": "IMAGE"}]})", dir);
    gale::Assets::registerLibrary("default", gale::AssetLibrary::fromManifest(manifest));
  }
  void TearDown() override {
    // The graphics side is taken down first, while the library its assets came from is still
    // registered.
    GraphicsTest::TearDown();
    gale::Assets::reset();
  }
  // Kept so that a test can build a second library from the same description, which differs as an
  // object but has the same content.
  rt::Ref<gale::AssetManifest> manifest;
};

// The game object, from its start, has the graphic cache reload its asset graphics when the
// kit says its libraries changed.
TEST_F(AssetGraphicTest, AReplacedLibraryReloadsTheGraphicsOfItsIds) {
  startGame();
  auto g = VxGraphic::fromAssetKey("radio.png");
  ASSERT_NE(g, nullptr);
  auto rect = VxGraphic::fromRectangle(2, 2, 0, false, "rect");
  const auto old = g->bitmap, rectBitmap = rect->bitmap;
  // Empties the toolkit's cache, since a reload that found the old bitmap there would return it
  // and the comparison below could not tell that anything happened.
  prism::Assets::cache->clear();
  // Registering the library object that is already in place counts as no change, so no reload
  // follows.
  gale::Assets::registerLibrary("default", gale::Assets::getLibrary("default"));  // no change
  EXPECT_EQ(g->bitmap, old);
  gale::Assets::registerLibrary("default", gale::AssetLibrary::fromManifest(manifest));
  EXPECT_NE(g->bitmap, old);
  EXPECT_EQ(g->width, old->get_width());
  EXPECT_EQ(rect->bitmap, rectBitmap);  // made from no asset
}

TEST_F(AssetGraphicTest, AnAssetIsLoadedOnceAndReloadedOnRequest) {
  auto g = VxGraphic::fromAssetKey("radio.png");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->assetsKey.text(), "radio.png");
  EXPECT_EQ(g->key.text(), "radio.png");
  EXPECT_EQ(VxGraphic::fromAssetKey("radio.png"), g);
  // With caching off each call makes its own graphic without a key, although the filed one for the
  // same id exists and is left as it is.
  auto loose1 = VxGraphic::fromAssetKey("radio.png", false, nullptr, false);
  auto loose2 = VxGraphic::fromAssetKey("radio.png", false, nullptr, false);
  EXPECT_NE(loose1, loose2);
  EXPECT_TRUE(loose1->key.isNull());

  prism::Assets::cache->clear();
  auto old = g->bitmap;
  g->onAssetsReload();
  EXPECT_NE(g->bitmap, old);
  EXPECT_EQ(g->width, old->get_width());

  auto rect = VxGraphic::fromRectangle(2, 2, 0);
  auto rectBitmap = rect->bitmap;
  // A graphic without an asset id has nothing to load from, so a reload keeps its drawn bitmap.
  rect->onAssetsReload();
  EXPECT_EQ(rect->bitmap, rectBitmap);
}

TEST_F(AssetGraphicTest, AMissingAssetLogsItsIdAndGivesNothing) {
  EXPECT_EQ(VxGraphic::fromAssetKey("nothing.png"), nullptr);
  EXPECT_TRUE(log.saw("Could not find a BitmapData asset with ID 'nothing.png'."));
  EXPECT_FALSE(VxG::bitmap->checkCache("nothing.png"));
  EXPECT_EQ(VxG::bitmap->add(rt::Value("nothing.png")), nullptr);

  log.texts.clear();
  VxGraphic::fromRectangle(1, 1, 0, false, "cached.png");
  // The cache is asked before the libraries. No asset has this id, yet the filed rectangle is
  // returned and nothing is logged.
  EXPECT_NE(VxGraphic::fromAssetKey("cached.png"), nullptr);
  EXPECT_TRUE(log.texts.empty());
}

}  // namespace

namespace {

TEST_F(GraphicCacheTest, EachGraphicCarriesItsOwnShaderUntilDestroyed) {
  auto a = VxGraphic::fromRectangle(2, 2, 0);
  auto b = VxGraphic::fromRectangle(3, 3, 0);
  ASSERT_NE(a->shader, nullptr);
  // The shader must not be shared, or values set on it for one graphic would show up in another.
  EXPECT_NE(a->shader, b->shader);
  a->destroy();
  EXPECT_EQ(a->shader, nullptr);
  EXPECT_TRUE(a->get_isDestroyed());
}

}  // namespace

namespace {

TEST_F(GraphicCacheTest, LargestTextureSizeComesFromTheCurrentContext) {
  vxtest::window();  // the test program's window makes its GL context current
  // The limit depends on the graphics driver, so the test asks for a modest lower bound and not a
  // fixed value.
  EXPECT_GE(VxG::bitmap->get_maxTextureSize(), 1024);
}

}  // namespace
