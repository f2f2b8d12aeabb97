#pragma once
// Decoded pictures of the window kit: an image is a view (offset and size) onto a pixel
// buffer of straight (not premultiplied) 8-bit RGBA rows.
#include <cstdint>
#include <vector>

#include "runtime/Bytes.h"
#include "runtime/Reflect.h"

namespace gale {

class ImageBuffer : public rt::Object {
  RT_CLASS(ImageBuffer, rt::Object, "gale.graphics.ImageBuffer")
 public:
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> data;  // width * height * 4 bytes, R, G, B, A per pixel

  void construct(int32_t width_ = 0, int32_t height_ = 0) {
    width = width_ < 0 ? 0 : width_;
    height = height_ < 0 ? 0 : height_;
    data.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  }
  // 0xAARRGGBB of a pixel; 0 outside.
  uint32_t getPixel32(int32_t x, int32_t y) const;

  // Appends count pixels of R, G, B, A bytes as 0xAARRGGBB words, alpha or'ed with opaque,
  // without zeroing the words first.
  static void appendArgb(std::vector<uint32_t>& out, const uint8_t* in, size_t count, uint32_t opaque = 0);

  // The whole buffer as 0xAARRGGBB words, worked out on the worker that decoded it ahead,
  // for the display kit to take once; it holds only while the size is the one it was made
  // at (the sizes can be written by name).
  struct Argb {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> words;
  };
  Argb argbAhead;
  // The words of the whole buffer when they were made ahead (then no longer kept here).
  bool takeArgbAhead(std::vector<uint32_t>& into);
  // A buffer decoded ahead holds its pixels as those words alone until it is taken (one
  // copy of a picture waiting to be asked for, not two): `data` is empty until
  // restoreBytes writes it from them.
  bool heldAsWords() const {
    return data.empty() && argbAhead.width == width && argbAhead.height == height && width > 0 && height > 0 &&
           argbAhead.words.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
  }
  void restoreBytes();

  // The bytes of the file the pixels were decoded from, which a bitmap of the whole
  // picture can keep in place of its pixels (a fraction of their size) and decode again.
  // Null for pixels of any other origin, or once the size is not the decoded one.
  rt::Ref<rt::Bytes> fileBytes() const;
  void keepFileBytes(rt::Ref<rt::Bytes> bytes);

 private:
  rt::Ref<rt::Bytes> fileBytes_;
  int32_t fileWidth_ = 0, fileHeight_ = 0;
};

class Image : public rt::Object {
  RT_CLASS(Image, rt::Object, "gale.graphics.Image")
 public:
  rt::Ref<ImageBuffer> buffer;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t width = -1;   // -1 until a buffer gives it
  int32_t height = -1;
  rt::String type = "DATA";

  // With no buffer but a positive size, makes a buffer of that size filled with
  // colour (0xRRGGBBAA).
  void construct(rt::Ref<ImageBuffer> buffer_ = nullptr, int32_t offsetX_ = 0, int32_t offsetY_ = 0,
                 int32_t width_ = -1, int32_t height_ = -1, rt::Value color = {}, rt::Value type_ = {});

  // The largest picture decoded: no side longer than the GPU's largest texture (MAX_SIDE
  // when no GL context is current, and never more) and MAX_PIXELS pixels in all.
  static constexpr int32_t MAX_SIDE = 16384;
  static constexpr int64_t MAX_PIXELS = int64_t(1) << 26;
  static int32_t maxSide();

  // Decodes encoded image bytes (PNG, JPEG, BMP, GIF and TGA). On success the image
  // takes the pixels, a width or height still -1 takes the picture's, the callback (when
  // given) gets the image, and the result is true. On failure, null bytes included,
  // nothing changes and the result is false. A picture without pixels, larger than the
  // limits above, or larger than its bytes could describe in its form, fails, judged by
  // its header before anything is allocated.
  bool __fromBytes(const rt::Ref<rt::Bytes>& bytes, const rt::Value& callback = {});
  bool __fromFile(const rt::String& path, const rt::Value& callback = {});

  // A new image of the bytes or file, or null when they do not decode.
  static rt::Ref<Image> fromBytes(const rt::Ref<rt::Bytes>& bytes);
  static rt::Ref<Image> fromFile(const rt::String& path);

  // Starts decoding the file on a worker thread, for a screen that is about to load its
  // pictures one after another: the next `fromFile` or `__fromFile` of the same path takes
  // the result instead of decoding, while the file is as the worker read it (same size and
  // time of last change). The decoding is the same, the GPU's side limit as it is here
  // included. A second request for a path still pending does nothing.
  static void decodeAhead(const rt::String& path);
  // The pixels of the path decoded ahead, for a caller that takes them as words (the
  // display kit's bitmap): a buffer held as words (heldAsWords), its file's bytes kept.
  // Null when the path was not decoded ahead, did not decode, or changed since.
  static rt::Ref<ImageBuffer> takeDecodedAhead(const rt::String& path);
  // Drops the results nobody took, waiting for decodings still running.
  static void dropDecodedAhead();

  bool hasPixels() const { return buffer != nullptr; }

 private:
  // The picture the bytes hold, judged against the side limit given; null when they do
  // not decode.
  static rt::Ref<ImageBuffer> decode(const std::vector<uint8_t>& bytes, int32_t side);
  // Takes the decoded pixels: sizes still -1 take the picture's, then the callback runs.
  void adopt(const rt::Ref<ImageBuffer>& decoded, const rt::Value& callback);
  // Decodes and adopts the bytes; fileRead keeps them with the pixels (fileBytes).
  bool decodeAndAdopt(const rt::Ref<rt::Bytes>& bytes, const rt::Value& callback, bool fileRead);
};

}  // namespace gale
