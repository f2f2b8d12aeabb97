#pragma once
// Pixels on the processor: straight (not premultiplied) 0xAARRGGBB values, row by row.
// An opaque bitmap keeps every alpha at 0xFF.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/prism/BlendMode.h"
#include "platform/prism/Context3D.h"
#include "platform/prism/PixelRegion.h"

#include "platform/gale/Image.h"
#include "runtime/Reflect.h"

namespace prism {

class ByteArray;
class ColorTransform;
class Matrix;
class Point;
class Rectangle;

class BitmapData : public rt::Object {
  RT_CLASS(BitmapData, rt::Object, "prism.display.BitmapData")
 public:
  // The largest side of a picture a script may ask for: the largest texture the common GL
  // contexts take, which the processor's renderer keeps as its own.
  static constexpr int32_t kLargestSide = 16384;
  // The most pixels a bitmap holds, a gigabyte of them: a larger one is made with fewer rows.
  static constexpr int64_t kMostPixels = int64_t{kLargestSide} * kLargestSide;

  // Made in two phases so that embedded-picture subclasses can replace the content.
  void construct(int32_t width, int32_t height, bool transparent = true, int32_t fillColor = -1);

  // A texture-backed bitmap reports its texture's size.
  int32_t get_width() const { return texture_ ? textureWidth_ : width_; }
  int32_t get_height() const { return texture_ ? textureHeight_ : height_; }
  // The size of the pixels on the processor: 0 x 0 for a texture-backed bitmap, so
  // every processor operation finds nothing to read or write there.
  int32_t pixelWidth() const { return width_; }
  int32_t pixelHeight() const { return height_; }
  bool get_transparent() const { return transparent_; }
  // False once disposed.
  bool get_readable() const { return readable_; }

  // 0xRRGGBB / 0xAARRGGBB of a pixel; 0 outside.
  int32_t getPixel(int32_t x, int32_t y) const;
  int32_t getPixel32(int32_t x, int32_t y) const;
  // setPixel keeps the pixel's alpha; outside does nothing.
  void setPixel(int32_t x, int32_t y, int32_t color);
  void setPixel32(int32_t x, int32_t y, int32_t color);
  // The rectangle clipped to the bitmap.
  void fillRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t color);
  void fill(int32_t color) { fillRect(0, 0, width_, height_, color); }
  rt::Ref<BitmapData> clone() const;
  // Frees the pixels: the bitmap becomes 0 x 0 and unreadable.
  void dispose();

  // A bitmap of the image's pixels; null for an image without pixels.
  static rt::Ref<BitmapData> fromImage(const rt::Ref<gale::Image>& image, bool transparent = true);
  // Replaces size and pixels with the image's (keeping transparency); false, with
  // nothing changed, for an image without pixels.
  bool __fromImage(const rt::Ref<gale::Image>& image);
  // Decodes the named resource-store block into the bitmap, as embedded pictures do.
  bool __fromResource(const rt::String& resourceName);
  // The decoded picture of an image file; null when it cannot be read or decoded. Safe
  // off the main thread (it touches no GPU or cache state). A bitmap of a whole file
  // keeps the file's bytes while its pixels are unchanged (see releaseDecodedPixels).
  static rt::Ref<BitmapData> fromFile(const rt::String& path);
  // The picture of a file decoded ahead (gale::Image::decodeAhead), made from the
  // worker's pixel words without another copy; null when the file was not decoded ahead,
  // did not decode or changed since (then fromFile decodes it).
  static rt::Ref<BitmapData> fromDecodedAhead(const rt::String& path);
  // The same picture held as its file's bytes alone, for pictures held in case they are
  // used: the pixels are decoded at their first use.
  static rt::Ref<BitmapData> fromFileKeptEncoded(const rt::String& path);
  // A bitmap backed only by the GPU texture: it has the texture's size and no pixels on
  // the processor. Null for a null texture.
  static rt::Ref<BitmapData> fromTexture(const rt::Ref<RectangleTexture>& texture);
  const rt::Ref<RectangleTexture>& texture() const { return texture_; }


  // --- Pixel operations on the processor (BitmapDataOps.cpp, CpuRasteriser.cpp).
  // Rectangles and points are cut to whole pixels by truncation and clipped to both
  // bitmaps; a null rectangle or point where one is required raises the null-object error.
  rt::Ref<Rectangle> get_rect() const;
  void fillRect(const rt::Ref<Rectangle>& rect, int32_t color);
  // Replaces the destination pixels, or with mergeAlpha blends the source over them.
  // With an alpha bitmap the source's alpha is multiplied by its alpha at alphaPoint
  // plus the pixel's offset in the source rectangle (0 outside it). The source may be
  // this bitmap: the copy reads the pixels as they were before it.
  void copyPixels(const rt::Ref<BitmapData>& source, const rt::Ref<Rectangle>& sourceRect,
                  const rt::Ref<Point>& destPoint, const rt::Ref<BitmapData>& alphaBitmapData = nullptr,
                  const rt::Ref<Point>& alphaPoint = nullptr, bool mergeAlpha = false);
  // Renders a bitmap or a display-object tree (bitmaps, vector drawing, nested sprites
  // with their own placement, alpha, visibility and blend mode; the root's own placement
  // is ignored) through the matrix, colour transform and blend mode, writing only inside
  // the clip rectangle. Smoothing samples bitmaps bilinearly.
  void draw(const rt::Ref<rt::Object>& source, const rt::Ref<Matrix>& matrix = nullptr,
            const rt::Ref<ColorTransform>& colorTransform = nullptr, std::optional<BlendMode> blendMode = std::nullopt,
            const rt::Ref<Rectangle>& clipRect = nullptr, bool smoothing = false);
  // Channels: 1 red, 2 green, 4 blue, 8 alpha. Copying into the alpha of an opaque
  // bitmap does nothing.
  void copyChannel(const rt::Ref<BitmapData>& source, const rt::Ref<Rectangle>& sourceRect,
                   const rt::Ref<Point>& destPoint, int32_t sourceChannel, int32_t destChannel);
  void colorTransform(const rt::Ref<Rectangle>& rect, const rt::Ref<ColorTransform>& transform);
  // The rectangle's pixels row by row, four bytes each, alpha first.
  rt::Ref<ByteArray> getPixels(const rt::Ref<Rectangle>& rect) const;
  // Reads pixels for the rectangle from the bytes' position on; stops with a RangeError
  // when the bytes run out, keeping the pixels already written.
  void setPixels(const rt::Ref<Rectangle>& rect, const rt::Ref<ByteArray>& bytes);
  // Tests (source pixel & mask) against (threshold & mask) with "<", "<=", ">", ">=",
  // "==" or "!="; matching pixels become color, the others the source pixel when
  // copySource is set, else stay. Returns the number of matching pixels; an unknown
  // operation raises an ArgumentError.
  int32_t threshold(const rt::Ref<BitmapData>& source, const rt::Ref<Rectangle>& sourceRect,
                    const rt::Ref<Point>& destPoint, const rt::String& operation, int32_t threshold,
                    int32_t color = 0, int32_t mask = -1, bool copySource = false);
  // Per channel: (source * multiplier + dest * (256 - multiplier)) / 256.
  void merge(const rt::Ref<BitmapData>& source, const rt::Ref<Rectangle>& sourceRect,
             const rt::Ref<Point>& destPoint, int32_t redMultiplier, int32_t greenMultiplier,
             int32_t blueMultiplier, int32_t alphaMultiplier);
  // Batching hints around pixel loops; pixels stay readable while locked.
  void lock() { ++locks_; }
  void unlock() {
    if (locks_ > 0) --locks_;
  }
  bool isLocked() const { return locks_ > 0; }
  // Stores a pixel as this bitmap keeps it (alpha forced opaque on an opaque bitmap).
  uint32_t normalisePixel(uint32_t argb) const { return normalise(argb); }
  // --- End of pixel operations.

  const std::vector<uint32_t>& pixels() const {
    decodeKept();
    return pixels_;
  }
  // Write access for pixel operations; counts as a change, so a texture made from the
  // pixels is uploaded again before it is next drawn.
  std::vector<uint32_t>& editPixels() {
    decodeKept();
    noteChange(std::nullopt);
    return pixels_;
  }
  // The same, for an operation that writes only inside the area (clipped to the bitmap).
  std::vector<uint32_t>& editPixels(const cpu::PixelRegion& within) {
    decodeKept();
    noteChange(within.intersect({0, 0, width_, height_}));
    return pixels_;
  }
  // Whether the pixels are held only as the file's bytes, to be decoded at their next use.
  bool keptEncoded() const { return encoded_ && pixels_.empty(); }
  // Lets the decoded pixels go while the file's bytes they came from are kept (they are
  // unchanged since): the texture uploaded from them serves drawing, and a later use
  // decodes them again, the same pixels. Called once they are on the GPU.
  void releaseDecodedPixels() const {
    if (encoded_) std::vector<uint32_t>().swap(pixels_);
  }
  // Rises with every change of size or pixels.
  uint64_t version() const { return version_; }
  // Whether every pixel is known to be 0: nothing has changed since the whole bitmap was
  // filled with 0 (a transparent camera's picture that nothing was drawn into).
  bool knownClear() const { return clearedAt_ == version_; }
  // The area of pixels that may differ from what they were at that earlier version, of
  // the same size (empty at the current version); none when that is not known: a change
  // of size or of pixels anywhere, or a version further back than the last few changes.
  std::optional<cpu::PixelRegion> changedSince(uint64_t version) const;

 private:
  uint32_t normalise(uint32_t argb) const { return transparent_ ? argb : (argb | 0xFF000000u); }

  int32_t width_ = 0;
  int32_t height_ = 0;
  bool transparent_ = true;
  bool readable_ = true;
  // Empty while held as encoded_ alone, and decoded from it at their next use; the size
  // is known throughout.
  mutable std::vector<uint32_t> pixels_;
  // The file's bytes the pixels decode to, kept until the pixels change.
  rt::Ref<rt::Bytes> encoded_;
  void decodeKept() const {
    if (keptEncoded()) decodeEncoded();
  }
  void decodeEncoded() const;
  // The image's pixels as this bitmap keeps them, w x h of them from its top left.
  static std::vector<uint32_t> pixelsOf(const gale::Image& image, bool transparent, int32_t w, int32_t h);
  uint64_t version_ = 0;
  uint64_t clearedAt_ = UINT64_MAX;  // the version a fill with 0 left the whole bitmap at
  // The last changes, at their version modulo the count: a change's area, or none for a
  // change of size or of anywhere.
  void noteChange(std::optional<cpu::PixelRegion> area);
  struct Change {
    uint64_t version = 0;
    std::optional<cpu::PixelRegion> area;
  };
  static constexpr size_t kKeptChanges = 8;
  std::array<Change, kKeptChanges> changes_{};
  int32_t locks_ = 0;
  rt::Ref<RectangleTexture> texture_;
  int32_t textureWidth_ = 0;
  int32_t textureHeight_ = 0;
};

}  // namespace prism
