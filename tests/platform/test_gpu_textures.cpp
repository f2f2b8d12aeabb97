#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gale/Window.h"
#include "platform/prism/Bitmap.h"
#include "platform/prism/Context3D.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/Stage.h"
#include "platform/prism/System.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "platform/prism/gl/TextureUpload.h"
#include "platform/prism/utils/ByteArray.h"
#include "runtime/FileSystem.h"
#include "platform/gale/Resources.h"
#include "support/Headless.h"

namespace {

using prism::BitmapData;

class GpuTextures : public testing::Test {
 protected:
  void SetUp() override { vxtest::stage().setColor(0); }
  void TearDown() override {
    auto& s = vxtest::stage();
    while (s.numChildren() > 0) s.removeChildAt(0);
  }
};

}  // namespace

TEST_F(GpuTextures, ABitmapUploadedIntoATextureDrawsFromTheTextureAlone) {
  auto pixels = rt::make<BitmapData>(4, 2, true, static_cast<int32_t>(0xFF00FF00));
  pixels->setPixel32(3, 1, static_cast<int32_t>(0x80FF0000));
  auto context = vxtest::stage().context3D();
  ASSERT_TRUE(context);
  EXPECT_EQ(context, vxtest::stage().context3D());
  EXPECT_FALSE(context->createRectangleTexture(4, 2, "rgba", true));
  auto texture = context->createRectangleTexture(4, 2, "bgra", true);
  ASSERT_TRUE(texture);
  texture->uploadFromBitmapData(pixels);
  pixels->dispose();

  auto onGpu = BitmapData::fromTexture(texture);
  EXPECT_EQ(onGpu->get_width(), 4);
  EXPECT_EQ(onGpu->get_height(), 2);
  EXPECT_FALSE(onGpu->get_readable());
  // Nothing on the processor: reads give 0 and writes and copies change nothing.
  EXPECT_EQ(onGpu->pixelWidth(), 0);
  EXPECT_EQ(onGpu->getPixel32(0, 0), 0);
  onGpu->setPixel32(0, 0, -1);
  onGpu->fillRect(0, 0, 4, 2, -1);
  auto copy = rt::make<BitmapData>(4, 2, true, 0);
  copy->copyPixels(onGpu, onGpu->get_rect(), rt::make<prism::Point>(0, 0));
  EXPECT_EQ(copy->getPixel32(0, 0), 0);

  auto shown = rt::make<prism::Bitmap>(onGpu);
  shown->x = 10;
  shown->y = 20;
  vxtest::stage().addChild(shown);
  vxtest::stage().render();
  EXPECT_EQ(vxtest::readPixel(10, 20), vxtest::rgb(0x00FF00));
  EXPECT_EQ(vxtest::readPixel(12, 21), vxtest::rgb(0x00FF00));
  vxtest::expectNear(vxtest::readPixel(13, 21), vxtest::rgb(0x800000), 2, "half-transparent red on black");
  EXPECT_EQ(vxtest::readPixel(14, 20), vxtest::rgb(0x000000));

  // A disposed texture draws nothing.
  texture->dispose();
  vxtest::stage().render();
  EXPECT_EQ(vxtest::readPixel(10, 20), vxtest::rgb(0x000000));
}

// Pictures of several upload strips (a strip holds 65,536 pixels: whole rows of them) go
// strip by strip through two buffers, premultiplied on a helper: every row lands where it
// belongs, the last short strip included, in each strip count.
TEST_F(GpuTextures, APictureOfManyStripsDrawsEveryRowInPlace) {
  struct Size {
    int32_t width, height;
  };
  // 64 rows a strip and 5 strips, the last of 44 rows; 65 and 3, the last of one row; 256
  // and 2 whole strips.
  for (const Size size : {Size{1024, 300}, Size{1000, 131}, Size{256, 512}}) {
    auto colour = [](int32_t x, int32_t y) {
      return 0xFF000000u | static_cast<uint32_t>((x * 13 + y) & 0xFF) << 16 | static_cast<uint32_t>(y & 0xFF) << 8 |
             static_cast<uint32_t>(((y >> 6) * 40 + (x >> 4)) & 0xFF);
    };
    auto pixels = rt::make<BitmapData>(size.width, size.height, true, 0);
    for (int32_t y = 0; y < size.height; ++y)
      for (int32_t x = 0; x < size.width; ++x) pixels->setPixel32(x, y, static_cast<int32_t>(colour(x, y)));
    // Half-transparent white down the first column: premultiplied over black, mid grey.
    for (int32_t y = 0; y < size.height; ++y) pixels->setPixel32(0, y, static_cast<int32_t>(0x80FFFFFFu));
    auto shown = rt::make<prism::Bitmap>(pixels);
    vxtest::stage().addChild(shown);
    vxtest::stage().render();
    const std::vector<vxtest::Rgba> drawn = vxtest::readPixels(0, 0, size.width, size.height);
    int32_t wrong = 0;
    for (int32_t y = 0; y < size.height; ++y) {
      vxtest::expectNear(drawn[static_cast<size_t>(y) * size.width], vxtest::rgb(0x808080), 2, "half-transparent white");
      for (int32_t x = 1; x < size.width; ++x) {
        const vxtest::Rgba got = drawn[static_cast<size_t>(y) * size.width + x];
        if (got != vxtest::rgb(colour(x, y) & 0xFFFFFFu) && ++wrong <= 3)
          ADD_FAILURE() << size.width << " x " << size.height << " at (" << x << ", " << y << "): " << got;
      }
    }
    EXPECT_EQ(wrong, 0) << size.width << " x " << size.height;
    vxtest::stage().removeChildAt(0);
  }
}

// A picture changed in a small part between frames: the new texture takes that part from
// the pixels and the rest from the texture before, drawn clipped and beside another picture
// (which must still land on the stage, unclipped by the copy); many changes at once, or
// most of the picture, upload it whole.
TEST_F(GpuTextures, APictureChangedInPartShowsTheNewPartAndKeepsTheRest) {
  constexpr int32_t kWidth = 300, kHeight = 200;
  std::vector<uint32_t> want(static_cast<size_t>(kWidth) * kHeight);
  auto pixels = rt::make<BitmapData>(kWidth, kHeight, true, 0);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint32_t c = 0xFF000000u | static_cast<uint32_t>((x * 7 + y) & 0xFF) << 16 | static_cast<uint32_t>(y & 0xFF) << 8 |
                         static_cast<uint32_t>(x & 0xFF);
      pixels->setPixel32(x, y, static_cast<int32_t>(c));
      want[static_cast<size_t>(y) * kWidth + x] = c & 0xFFFFFF;
    }
  auto clip = rt::make<prism::Sprite>();
  clip->set_scrollRect(rt::make<prism::Rectangle>(0, 0, kWidth, kHeight - 20));
  clip->addChild(rt::make<prism::Bitmap>(pixels));
  vxtest::stage().addChild(clip);
  auto other = rt::make<prism::Bitmap>(rt::make<BitmapData>(10, 10, true, static_cast<int32_t>(0xFF0000FF)));
  other->x = 400;
  other->y = 190;
  vxtest::stage().addChild(other);
  vxtest::stage().render();

  auto paint = [&](int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    pixels->fillRect(x, y, w, h, static_cast<int32_t>(colour));
    for (int32_t yy = y; yy < y + h; ++yy)
      for (int32_t xx = x; xx < x + w; ++xx) want[static_cast<size_t>(yy) * kWidth + xx] = colour & 0xFFFFFF;
  };
  auto check = [&](const char* what) {
    const std::vector<vxtest::Rgba> drawn = vxtest::readPixels(0, 0, kWidth, kHeight);
    int32_t wrong = 0;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        const vxtest::Rgba expected = vxtest::rgb(y < kHeight - 20 ? want[static_cast<size_t>(y) * kWidth + x] : 0);
        if (drawn[static_cast<size_t>(y) * kWidth + x] != expected && ++wrong <= 3)
          ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << drawn[static_cast<size_t>(y) * kWidth + x];
      }
    EXPECT_EQ(wrong, 0) << what;
    EXPECT_EQ(vxtest::readPixel(405, 195), vxtest::rgb(0x0000FF)) << what;
  };
  paint(120, 40, 12, 9, 0xFFFF0000);
  vxtest::stage().render();
  check("one small change");
  paint(0, 0, 3, 2, 0xFF00FF00);
  paint(290, 150, 10, 50, 0xFFFFFFFF);
  vxtest::stage().render();
  check("two changes far apart, one frame");
  for (int32_t i = 0; i < 12; ++i) paint(10 + 4 * i, 100, 2, 2, 0xFF00FFFF);
  vxtest::stage().render();
  check("more changes than are kept");
  paint(0, 0, 280, 190, 0xFF202020);
  paint(5, 5, 2, 2, 0xFFFF00FF);
  vxtest::stage().render();
  check("most of the picture");
}

// Every colour value under every alpha, in rows whose lengths leave each count of pixels
// past the last whole group of four, in both byte orders: each channel is c * a / 255
// rounded to nearest, the alpha kept.
TEST(TextureUpload, ARowIsPremultipliedChannelByChannelInEitherByteOrder) {
  std::vector<uint32_t> in;
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t c = 0; c < 256; ++c) in.push_back(a << 24 | c << 16 | (255 - c) << 8 | ((c * 7 + a) & 0xFFu));
  auto scaled = [](uint32_t word, int shift) {
    const uint32_t a = word >> 24, c = (word >> shift) & 0xFFu;
    return (c * a + 127) / 255;
  };
  for (bool rgba : {false, true}) {
    for (int32_t tail = 0; tail < 4; ++tail) {
      const auto count = static_cast<int32_t>(in.size()) - tail;
      std::vector<uint32_t> out(in.size(), 0xDEADBEEFu);
      prism::gl::premultiplyRow(in.data(), out.data(), count, rgba);
      int32_t wrong = 0;
      for (int32_t i = 0; i < count; ++i) {
        const uint32_t r = scaled(in[i], 16), g = scaled(in[i], 8), b = scaled(in[i], 0);
        const uint32_t want = (in[i] & 0xFF000000u) | (rgba ? b << 16 | g << 8 | r : r << 16 | g << 8 | b);
        if (out[i] != want && ++wrong <= 3) ADD_FAILURE() << std::hex << in[i] << " gave " << out[i] << ", not " << want;
      }
      EXPECT_EQ(wrong, 0) << "rgba " << rgba << ", tail " << tail;
      for (size_t i = static_cast<size_t>(count); i < out.size(); ++i) EXPECT_EQ(out[i], 0xDEADBEEFu) << "past the row";
    }
  }
}

TEST(BitmapFiles, APictureFileDecodesAndAnythingElseGivesNull) {
  const std::string dir = vxtest::storageRoot() + "/bitmap_files/";
  rt::FileSystem::createDirectory(dir);
  rt::FileSystem::writeBytes(dir + "radio.png", *gale::Resources::get("__ASSET__:image___ASSET__vexel_vexel_ui_img_radio_png"));
  rt::FileSystem::writeText(dir + "text.png", "not a picture");
  auto bitmap = BitmapData::fromFile(dir + "radio.png");
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->get_width(), 11);
  EXPECT_FALSE(BitmapData::fromFile(dir + "text.png"));
  EXPECT_FALSE(BitmapData::fromFile(dir + "none.png"));
  EXPECT_FALSE(BitmapData::fromFile(nullptr));
}

// A picture kept as its file's bytes: whatever first reads or writes its pixels finds the
// ones the file decodes to, as a decoded bitmap of the file would.
TEST(BitmapFiles, APictureKeptEncodedIsDecodedAtTheFirstUseOfItsPixels) {
  const std::string dir = vxtest::storageRoot() + "/bitmap_files/";
  rt::FileSystem::createDirectory(dir);
  rt::FileSystem::writeBytes(dir + "radio.png", *gale::Resources::get("__ASSET__:image___ASSET__vexel_vexel_ui_img_radio_png"));
  rt::FileSystem::writeText(dir + "text.png", "not a picture");
  const auto full = rt::make<prism::Rectangle>(0, 0, 11, 11);
  const struct {
    const char* use;
    std::function<void(BitmapData&)> apply;
  } uses[] = {
      {"pixels", [](BitmapData& b) { (void)b.pixels(); }},
      {"getPixel32", [](BitmapData& b) { EXPECT_NE(b.getPixel32(5, 5), 0x12345678); }},
      {"setPixel32", [](BitmapData& b) { b.setPixel32(3, 4, static_cast<int32_t>(0x80FF0000u)); }},
      {"setPixel", [](BitmapData& b) { b.setPixel(3, 4, 0x00FF00); }},
      {"fillRect", [](BitmapData& b) { b.fillRect(2, 2, 3, 3, static_cast<int32_t>(0xFF0000FFu)); }},
      {"getPixels", [&](BitmapData& b) { EXPECT_EQ(b.getPixels(full)->bytes().size(), 11u * 11 * 4); }},
      {"editPixels", [](BitmapData& b) { b.editPixels()[0] = 0x01020304u; }},
  };
  for (const auto& use : uses) {
    auto decoded = BitmapData::fromFile(dir + "radio.png");
    auto kept = BitmapData::fromFileKeptEncoded(dir + "radio.png");
    ASSERT_TRUE(decoded && kept);
    EXPECT_TRUE(kept->keptEncoded());
    EXPECT_EQ(kept->get_width(), 11);
    EXPECT_EQ(kept->get_height(), 11);
    auto copy = kept->clone();
    use.apply(*decoded);
    use.apply(*kept);
    EXPECT_FALSE(kept->keptEncoded()) << use.use;
    EXPECT_EQ(kept->pixels(), decoded->pixels()) << use.use;
    EXPECT_EQ(kept->version(), decoded->version()) << use.use;  // decoding is no change
    EXPECT_EQ(copy->pixels(), BitmapData::fromFile(dir + "radio.png")->pixels()) << use.use;
  }
  EXPECT_FALSE(BitmapData::fromFileKeptEncoded(dir + "text.png"));
  EXPECT_FALSE(BitmapData::fromFileKeptEncoded(dir + "none.png"));
  EXPECT_FALSE(BitmapData::fromFileKeptEncoded(nullptr));
}

// A picture of a file, once uploaded, holds its file's bytes in place of its pixels: it
// draws from the texture, and any later use finds the file's pixels again. A changed
// picture, or one not of a file, keeps its pixels.
TEST_F(GpuTextures, APictureOfAFileLetsItsPixelsGoOnceUploadedAndFindsThemAgain) {
  const std::string dir = vxtest::storageRoot() + "/bitmap_files/";
  rt::FileSystem::createDirectory(dir);
  const auto png = gale::Resources::get("__ASSET__:image___ASSET__vexel_vexel_ui_img_radio_png");
  rt::FileSystem::writeBytes(dir + "radio.png", *png);
  const std::vector<uint32_t> filePixels = BitmapData::fromFile(dir + "radio.png")->pixels();
  auto drawn = [](const rt::Ref<BitmapData>& bitmap) {
    vxtest::stage().addChild(rt::make<prism::Bitmap>(bitmap));
    vxtest::stage().render();
    vxtest::stage().removeChildAt(0);
    return vxtest::readPixels(0, 0, 11, 11);
  };

  auto ofFile = BitmapData::fromFile(dir + "radio.png");
  auto copy = rt::make<BitmapData>(11, 11, true, 0);
  copy->editPixels() = filePixels;
  const std::vector<vxtest::Rgba> want = drawn(copy);
  EXPECT_FALSE(copy->keptEncoded());
  EXPECT_EQ(drawn(ofFile), want);
  EXPECT_TRUE(ofFile->keptEncoded());
  EXPECT_EQ(ofFile->clone()->pixels(), filePixels);
  EXPECT_EQ(ofFile->getPixel32(5, 5), static_cast<int32_t>(filePixels[5 * 11 + 5]));
  EXPECT_EQ(ofFile->pixels(), filePixels);
  EXPECT_FALSE(ofFile->keptEncoded());
  EXPECT_EQ(drawn(ofFile), want);
  EXPECT_FALSE(ofFile->keptEncoded());  // unchanged: not uploaded again

  ofFile->setPixel32(0, 0, static_cast<int32_t>(0xFFFF0000u));
  const std::vector<vxtest::Rgba> changed = drawn(ofFile);
  EXPECT_EQ(changed[0], vxtest::rgb(0xFF0000));
  EXPECT_FALSE(ofFile->keptEncoded());
  EXPECT_EQ(ofFile->getPixel32(0, 0), static_cast<int32_t>(0xFFFF0000u));

  // Bytes the caller handed in may change after: not kept.
  auto ofBytes = BitmapData::fromImage(gale::Image::fromBytes(png));
  drawn(ofBytes);
  EXPECT_FALSE(ofBytes->keptEncoded());
  EXPECT_EQ(ofBytes->pixels(), filePixels);
}

TEST(SystemFigures, MemoryInUseGrowsWithAHeldBlock) {
  const uint32_t before = prism::System::totalMemory();
  std::vector<char> block(32u << 20, 1);
  const uint32_t during = prism::System::totalMemory();
  EXPECT_GE(static_cast<double>(during) - before, 31.0 * (1 << 20)) << static_cast<int>(block[7]);
  EXPECT_NO_THROW(prism::System::gc());
}

TEST(SystemFigures, TheDisplayRefreshRateCanBeSetForTests) {
  auto& window = vxtest::window();
  const int32_t real = window.displayRefreshRate();
  EXPECT_GE(real, 0);
  gale::Window::setDisplayRefreshRateForTesting(50);
  EXPECT_EQ(window.displayRefreshRate(), 50);
  gale::Window::setDisplayRefreshRateForTesting(0);
  EXPECT_EQ(window.displayRefreshRate(), real);
}
