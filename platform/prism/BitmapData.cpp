/*
 * Keeps a bitmap's pixels as 32-bit words with alpha in the top byte, and fills them from images,
 * files or pictures decoded ahead. A bitmap may instead hold only its encoded file bytes until the
 * pixels are needed, or stand for a texture with no readable pixels. Edits go through noteChange,
 * which drops the encoded bytes, raises the version and logs the area touched, so that
 * changedSince can say what to refresh. Order matters: pixels are decoded before noteChange, and
 * encoded_ is set after it.
 */
#include "platform/prism/BitmapData.h"

#include <algorithm>
#include <cstring>

#include "platform/gale/Resources.h"
#include "platform/prism/Context3D.h"
#include "platform/prism/geom/ColorTransform.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "platform/prism/utils/ByteArray.h"

namespace prism {

RT_REGISTER(BitmapData)
void BitmapData::bind(rt::ClassBuilder<BitmapData>& c) {
  c.readOnly("width", &BitmapData::get_width);
  c.readOnly("height", &BitmapData::get_height);
  c.readOnly("transparent", &BitmapData::get_transparent);
  c.readOnly("readable", &BitmapData::get_readable);
  c.method("getPixel", &BitmapData::getPixel, {"x", "y"});
  c.method("getPixel32", &BitmapData::getPixel32, {"x", "y"});
  c.method("setPixel", &BitmapData::setPixel, {"x", "y", "color"});
  c.method("setPixel32", &BitmapData::setPixel32, {"x", "y", "color"});
  c.method("fillRect", static_cast<void (BitmapData::*)(int32_t, int32_t, int32_t, int32_t, int32_t)>(&BitmapData::fillRect), {"x", "y", "width", "height", "color"});
  c.method("clone", &BitmapData::clone);
  c.method("dispose", &BitmapData::dispose);
  c.readOnly("rect", &BitmapData::get_rect);
  c.method("copyPixels", &BitmapData::copyPixels,
           {"sourceBitmapData", "sourceRect", "destPoint", {"alphaBitmapData", rt::Value()},
            {"alphaPoint", rt::Value()}, {"mergeAlpha", false}});
  c.method("copyChannel", &BitmapData::copyChannel,
           {"sourceBitmapData", "sourceRect", "destPoint", "sourceChannel", "destChannel"});
  c.method("colorTransform", &BitmapData::colorTransform, {"rect", "colorTransform"});
  c.method("getPixels", &BitmapData::getPixels, {"rect"});
  c.method("setPixels", &BitmapData::setPixels, {"rect", "inputByteArray"});
  c.method("threshold", &BitmapData::threshold,
           {"sourceBitmapData", "sourceRect", "destPoint", "operation", "threshold", {"color", 0}, {"mask", -1},
            {"copySource", false}});
  c.method("merge", &BitmapData::merge,
           {"sourceBitmapData", "sourceRect", "destPoint", "redMultiplier", "greenMultiplier", "blueMultiplier",
            "alphaMultiplier"});
  c.method("lock", &BitmapData::lock);
  c.method("unlock", &BitmapData::unlock);
  c.staticMethod("fromImage", &BitmapData::fromImage, {"image", {"transparent", true}});
  c.staticMethod("fromFile", &BitmapData::fromFile, {"path"});
  c.staticMethod("fromTexture", &BitmapData::fromTexture, {"texture"});
  c.constructor<int32_t, int32_t, bool, int32_t>({"width", "height", {"transparent", true}, {"fillColor", -1}});
}

void BitmapData::construct(int32_t width, int32_t height, bool transparent, int32_t fillColor) {
  // Negative sizes become 0, and the height limit depends on the width already clamped, so width
  // times height stays within kMostPixels. The max with 1 avoids dividing by zero when the width
  // is 0.
  width_ = static_cast<int32_t>(std::clamp<int64_t>(width, 0, kMostPixels));
  height_ = static_cast<int32_t>(std::clamp<int64_t>(height, 0, kMostPixels / std::max(width_, 1)));
  transparent_ = transparent;
  noteChange(std::nullopt);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), normalise(static_cast<uint32_t>(fillColor)));
}

int32_t BitmapData::getPixel32(int32_t x, int32_t y) const {
  // Outside the bitmap the answer is 0, without decoding anything. Inside, rows follow one another
  // in pixels_: in a bitmap 10 wide, (3, 2) is word 23.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  decodeKept();
  return static_cast<int32_t>(pixels_[static_cast<size_t>(y) * width_ + x]);
}

int32_t BitmapData::getPixel(int32_t x, int32_t y) const { return getPixel32(x, y) & 0xFFFFFF; }

void BitmapData::setPixel32(int32_t x, int32_t y, int32_t color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Must come before noteChange, which drops the encoded bytes that decodeEncoded reads; the other
  // pixels of the bitmap would be lost with them.
  decodeKept();
  noteChange(cpu::PixelRegion{x, y, x + 1, y + 1});
  pixels_[static_cast<size_t>(y) * width_ + x] = normalise(static_cast<uint32_t>(color));
}

void BitmapData::setPixel(int32_t x, int32_t y, int32_t color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  decodeKept();
  noteChange(cpu::PixelRegion{x, y, x + 1, y + 1});
  uint32_t& p = pixels_[static_cast<size_t>(y) * width_ + x];
  // The stored alpha stays and only the colour is replaced: 0x80112233 set to 0xFF445566 becomes
  // 0x80445566.
  p = (p & 0xFF000000u) | (static_cast<uint32_t>(color) & 0xFFFFFFu);
}

void BitmapData::fillRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t color) {
  // Clips the rectangle to the bitmap, with x1 and y1 exclusive: x = -2 and width 5 give x0 = 0
  // and x1 = 3, so columns 0 to 2 are filled. A rectangle with nothing left inside changes no
  // pixels and logs no change.
  int32_t x0 = std::max(0, x), y0 = std::max(0, y);
  int32_t x1 = std::min(width_, x + width), y1 = std::min(height_, y + height);
  uint32_t c = normalise(static_cast<uint32_t>(color));
  const bool clearsAll = c == 0 && x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_ && x0 < x1 && y0 < y1;
  // Returning before noteChange leaves version_ alone, so changedSince reports no new area for a
  // repeated clear.
  if (clearsAll && knownClear()) return;  // nothing would change
  if (x0 < x1 && y0 < y1) decodeKept();
  if (x0 < x1 && y0 < y1) noteChange(cpu::PixelRegion{x0, y0, x1, y1});
  for (int32_t yy = y0; yy < y1 && x0 < x1; ++yy) {
    uint32_t* row = pixels_.data() + static_cast<ptrdiff_t>(yy) * width_;
    // Clearing is the library's block fill; a word fill goes a word at a time.
    if (c == 0) std::memset(row + x0, 0, static_cast<size_t>(x1 - x0) * sizeof c);
    else std::fill(row + x0, row + x1, c);
  }
  // Set after noteChange, so it names the version this clear produced; any later change moves
  // version_ past it.
  if (clearsAll) clearedAt_ = version_;
}

void BitmapData::noteChange(std::optional<cpu::PixelRegion> area) {
  // Changed pixels are no longer the file's.
  encoded_ = nullptr;
  ++version_;
  // The log is a ring in which each change overwrites the one kKeptChanges versions older. With 4
  // slots, version 9 would go to slot 1 in place of version 5. An area of nullopt means the change
  // is not limited to a known rectangle.
  changes_[version_ % kKeptChanges] = {version_, area};
}

// Joins the areas of all changes after the given version. Nullopt means the extent is unknown and
// the caller must treat the whole bitmap as changed: the version is newer than this bitmap's, too
// old for the log, or followed by a change without an area. The first test also keeps the unsigned
// subtraction from wrapping.
std::optional<cpu::PixelRegion> BitmapData::changedSince(uint64_t version) const {
  if (version > version_ || version_ - version > kKeptChanges) return std::nullopt;
  cpu::PixelRegion changed;
  for (uint64_t v = version + 1; v <= version_; ++v) {
    const Change& c = changes_[v % kKeptChanges];
    if (c.version != v || !c.area) return std::nullopt;
    changed = changed.unite(*c.area);
  }
  return changed;
}

rt::Ref<BitmapData> BitmapData::clone() const {
  // Made empty so that no pixels are filled only to be replaced. The copy counts its own versions,
  // so one taken from the original means nothing to its changedSince. A bitmap still encoded is
  // copied in that state, sharing the file bytes.
  auto copy = rt::make<BitmapData>(0, 0, transparent_);
  copy->width_ = width_;
  copy->height_ = height_;
  copy->pixels_ = pixels_;
  copy->encoded_ = encoded_;
  copy->readable_ = readable_;
  return copy;
}

void BitmapData::dispose() {
  // Also drops the encoded bytes, so the pixels cannot be decoded again after disposal.
  noteChange(std::nullopt);
  pixels_.clear();
  // Clearing a vector keeps its capacity; this asks for the memory back. With both sizes at 0,
  // later pixel reads give 0 and writes do nothing.
  pixels_.shrink_to_fit();
  width_ = height_ = 0;
  readable_ = false;
  texture_ = nullptr;
}

rt::Ref<BitmapData> BitmapData::fromFile(const rt::String& path) {
  if (path.isNull()) return nullptr;
  if (auto ahead = fromDecodedAhead(path)) return ahead;
  return fromImage(gale::Image::fromFile(path));
}

rt::Ref<BitmapData> BitmapData::fromDecodedAhead(const rt::String& path) {
  rt::Ref<gale::ImageBuffer> ahead = gale::Image::takeDecodedAhead(path);
  if (!ahead) return nullptr;
  auto bitmap = rt::make<BitmapData>(0, 0, true);
  bitmap->width_ = ahead->width;
  bitmap->height_ = ahead->height;
  // Goes before encoded_ is set, since it would reset it to null.
  bitmap->noteChange(std::nullopt);
  bitmap->encoded_ = ahead->fileBytes();
  // Moved, not copied, so the buffer gives up its words. They must number width x height, because
  // pixel access checks positions against the size alone.
  bitmap->pixels_ = std::move(ahead->argbAhead.words);
  return bitmap;
}

rt::Ref<BitmapData> BitmapData::fromTexture(const rt::Ref<RectangleTexture>& texture) {
  if (!texture) return nullptr;
  // width_ and height_ stay 0 and the texture's size is kept apart, so getPixel32 gives 0 and
  // setPixel does nothing on such a bitmap.
  auto bitmap = rt::make<BitmapData>(0, 0, true);
  bitmap->texture_ = texture;
  bitmap->textureWidth_ = texture->width;
  bitmap->textureHeight_ = texture->height;
  bitmap->readable_ = false;
  return bitmap;
}

std::vector<uint32_t> BitmapData::pixelsOf(const gale::Image& image, bool transparent, int32_t w, int32_t h) {
  const gale::ImageBuffer& buffer = *image.buffer;
  std::vector<uint32_t> px;
  // A whole picture decoded ahead was converted on its worker.
  const bool whole = image.offsetX == 0 && image.offsetY == 0 && w == buffer.width && h == buffer.height;
  // Only a transparent bitmap of the whole buffer can take these words; a cropped view or an
  // opaque bitmap is converted row by row below.
  if (transparent && whole && image.buffer->takeArgbAhead(px)) return px;
  // Appended row by row rather than zeroed first: a backdrop's pixels are written once.
  px.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
  // The rows of the view that lie inside the buffer, converted a short run at a time;
  // the rest reads as 0, as the buffer's pixel reads give outside it.
  const int64_t offsetX = image.offsetX, offsetY = image.offsetY;
  // Columns x0 up to x1 of the view have source pixels. With a buffer 100 wide and w = 50, offsetX
  // = -10 gives x0 = 10 and x1 = 50: 10 filler pixels, then 40 read from source column 0. offsetX
  // = 80 gives 0 and 20, then 30 fillers. The lower bound x0 on x1 keeps the run from going
  // negative when the view misses the buffer.
  const int32_t x0 = static_cast<int32_t>(std::clamp<int64_t>(-offsetX, 0, w));
  const int32_t x1 = static_cast<int32_t>(std::clamp<int64_t>(buffer.width - offsetX, x0, w));
  const uint32_t opaque = transparent ? 0 : 0xFF000000u;
  for (int32_t y = 0; y < h; ++y) {
    const int64_t sy = y + offsetY;
    if (sy < 0 || sy >= buffer.height) {
      px.insert(px.end(), static_cast<size_t>(w), opaque);
      continue;
    }
    px.insert(px.end(), static_cast<size_t>(x0), opaque);
    const uint8_t* in = buffer.data.data() + (static_cast<size_t>(sy) * buffer.width + static_cast<size_t>(x0 + offsetX)) * 4;
    gale::ImageBuffer::appendArgb(px, in, static_cast<size_t>(x1 - x0), opaque);
    px.insert(px.end(), static_cast<size_t>(w - x1), opaque);
  }
  return px;
}

bool BitmapData::__fromImage(const rt::Ref<gale::Image>& image) {
  if (!image || !image->buffer) return false;
  // A negative size in the image stands for the buffer's full width or height.
  const int32_t w = image->width < 0 ? image->buffer->width : image->width;
  const int32_t h = image->height < 0 ? image->buffer->height : image->height;
  std::vector<uint32_t> px = pixelsOf(*image, transparent_, w, h);
  width_ = w;
  height_ = h;
  noteChange(std::nullopt);
  // The file's bytes are kept only when the bitmap shows the entire picture; decoding them for a
  // cropped view would give other pixels.
  const bool whole = image->offsetX == 0 && image->offsetY == 0 && w == image->buffer->width && h == image->buffer->height;
  if (whole) encoded_ = image->buffer->fileBytes();
  pixels_ = std::move(px);
  readable_ = true;
  return true;
}

rt::Ref<BitmapData> BitmapData::fromFileKeptEncoded(const rt::String& path) {
  if (path.isNull()) return nullptr;
  // Decoded once here, so a file that does not decode gives no bitmap, as fromFile; its
  // pixels are not converted to this bitmap's form.
  rt::Ref<gale::Image> image = gale::Image::fromFile(path);
  // An image can decode and still have no file bytes to offer; that too gives null, as there would
  // be nothing to decode later.
  rt::Ref<rt::Bytes> bytes = image ? image->buffer->fileBytes() : nullptr;
  if (!bytes) return nullptr;
  auto bitmap = rt::make<BitmapData>(0, 0, true);
  bitmap->width_ = image->buffer->width;
  bitmap->height_ = image->buffer->height;
  bitmap->noteChange(std::nullopt);
  // pixels_ is still empty while the size is already set, so code that touches the pixels must
  // call decodeKept first.
  bitmap->encoded_ = std::move(bytes);
  return bitmap;
}

// Fills pixels_ from a const method because the content does not change, only its form; hence no
// noteChange, and encoded_ stays until a real edit. Either way pixels_ ends up with width_ x
// height_ words, which indexing relies on.
void BitmapData::decodeEncoded() const {
  rt::Ref<gale::Image> image = gale::Image::fromBytes(encoded_);
  // The same bytes decoded before; should they not now, the pixels read as clear.
  pixels_ = image ? pixelsOf(*image, transparent_, width_, height_)
                  : std::vector<uint32_t>(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
}

bool BitmapData::__fromResource(const rt::String& resourceName) {
  return __fromImage(gale::Image::fromBytes(gale::Resources::get(resourceName)));
}

rt::Ref<BitmapData> BitmapData::fromImage(const rt::Ref<gale::Image>& image, bool transparent) {
  if (!image || !image->buffer) return nullptr;
  auto bitmap = rt::make<BitmapData>(0, 0, transparent);
  // The result can be ignored because the check above already covers the cases in which it returns
  // false.
  bitmap->__fromImage(image);
  return bitmap;
}

}  // namespace prism
