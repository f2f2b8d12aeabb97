// The widget button's skins: each look cut from a stacked image or taken from an image of
// its own, stretched by nine slices to the button's size, stacked into one strip (up,
// over, down, then the toggled three) and kept in the graphic cache under a key made of
// the whole request, so equal requests share one strip and find it before any work.
#include <vector>

#include "platform/prism/Error.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUITypedButton.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace vexel::addons::ui {

namespace {

using BitmapRef = rt::Ref<prism::BitmapData>;
using IntArray = rt::Ref<rt::Array<int32_t>>;

// Thrown by loadGraphicSlice9 when its single image arrives while either remembered source
// dimension is still zero, since frame counting compares the image height with the source height.
constexpr const char* kAmbiguous =
    "Ambiguous situation! If you only provide one asset, you MUST provide src_w and src_h. Otherwise I can't tell if "
    "it's a stacked set of frames or a single frame.";

rt::String decimal(int32_t n) { return rt::String(rt::intToText(n)); }

// A bitmap given as a skin image is known by its cache key, or else by a number of its
// own for as long as it lives, so two bitmaps never share a key.
rt::String bitmapId(const BitmapRef& bitmap) {
  // The cache is asked first, so a bitmap already registered there gives the same text as its key
  // passed as a string, and both forms lead to the same strip.
  rt::String key = VxG::bitmap->findKeyForBitmap(bitmap);
  if (!key.isNull()) return key;
  // Weak references let the table know a bitmap without keeping it alive. Both statics are shared
  // by the buttons of both label types, because this function is not a template.
  static std::vector<std::pair<rt::WeakRef<prism::BitmapData>, uint64_t>> known;
  static uint64_t made = 0;
  // Dead entries are dropped on each call that gets this far, so the table stays about as large as
  // the number of keyless bitmaps still alive.
  std::erase_if(known, [](const auto& entry) { return entry.first.expired(); });
  for (const auto& [weak, id] : known)
    if (weak.lock().get() == bitmap.get()) return "bitmap#" + decimal(static_cast<int32_t>(id));
  // The counter only goes up, so a number is not handed out again after its bitmap dies. A new
  // bitmap that lands at the same address still gets a fresh key and cannot pick up a strip built
  // from the old one.
  known.emplace_back(bitmap, ++made);
  return "bitmap#" + decimal(static_cast<int32_t>(made));
}

// Turns one skin image into its part of a cache key. Strings stand for themselves and graphics for
// their key; loose bitmaps go through bitmapId, because their text has to tell two objects apart.
rt::String assetText(const rt::Value& asset) {
  if (asset.isNull()) return "null";
  if (asset.isString()) return asset.asString();
  if (auto graphic = asset.as<graphics::VxGraphic>()) return graphic->key;
  if (auto bitmap = asset.as<prism::BitmapData>()) return bitmapId(bitmap);
  return asset.toText();
}

// A null list gives "null" and an empty one "[]", so the two stay distinct in a key. The list 0,
// 1, 2 gives "[0,1,2]".
rt::String intsText(const IntArray& ints) {
  if (!ints) return "null";
  std::string out = "[";
  for (int32_t i = 0; i < ints->length(); ++i) out += (i ? "," : "") + rt::intToText(ints->get(i));
  return rt::String(out + "]");
}

// Joins a list for a key, with the function passed in writing each element. Nested slices come out
// bracketed inside brackets, such as "[[1,2],null]", which keeps the borders between images
// visible.
template <class List, class Each>
rt::String listText(const List& list, Each each) {
  if (!list) return "null";
  rt::String out = "[";
  for (int32_t i = 0; i < list->length(); ++i) out = out + (i ? "," : "") + each(list->get(i));
  return out + "]";
}

// Both null and the empty string mark a slot without an image; loadGraphicSlice9 itself pads short
// lists with empty strings.
bool isEmptyAsset(const rt::Value& asset) { return asset.isNull() || (asset.isString() && asset.asString().empty()); }

// A look left without a picture (a toggled half of a one-frame skin, an index naming an
// empty slot) is a transparent frame of the button's size.
BitmapRef orTransparent(const BitmapRef& bitmap, int32_t width, int32_t height) {
  // Sizes of zero or less become one pixel, so the bitmap created here has a real area.
  return bitmap ? bitmap : rt::make<prism::BitmapData>(width > 0 ? width : 1, height > 0 ? height : 1, true, 0);
}

}  // namespace

template <class T>
typename VxUITypedButton<T>::BitmapRef VxUITypedButton<T>::getBmp(rt::Value asset) {
  return U::getBmp(std::move(asset));
}

template <class T>
void VxUITypedButton<T>::loadGraphicSlice9(AssetList assets, int32_t width, int32_t height, SliceList slice9,
                                           int32_t tileMode, double resizeRatio, bool isToggle, int32_t srcW,
                                           int32_t srcH, IntArray frameIndices) {
  // Zero means not given and keeps the source size remembered from an earlier call, which is also
  // what copyGraphic relies on when it copies the two fields before resizing.
  if (srcW != 0) _src_w = srcW;
  if (srcH != 0) _src_h = srcH;
  tile = tileMode;
  has_toggle = isToggle;
  resize_ratio = resizeRatio;
  // The lists are kept as passed, null included. The built-in skin further down replaces only the
  // local variables, so a button using it still has no remembered assets, and copyGraphic then
  // shares its graphic instead of rebuilding.
  _slice9_assets = assets;
  _slice9_arrays = slice9;

  const int32_t looks = has_toggle ? 6 : 3;
  if (!frameIndices) {
    frameIndices = has_toggle ? rt::newArray<int32_t>({0, 1, 2, 3, 4, 5}) : rt::newArray<int32_t>({0, 1, 2});
  } else {
    while (frameIndices->length() < looks) frameIndices->push(frameIndices->length() - 1);
    // Indices are held to the six possible looks. An empty list for a plain button is first padded
    // to -1, 0, 1 and becomes 0, 0, 1 here.
    for (int32_t i = 0; i < frameIndices->length(); ++i)
      frameIndices->set(i, std::clamp(frameIndices->get(i), 0, 5));
  }
  _frame_indeces = frameIndices;

  if (width == 0) width = 80;
  if (height == 0) height = 20;
  {
    // The size is settled before the key is built, so the key carries the final numbers. The point
    // is pooled and goes back after both coordinates are read; it must not be used after put.
    math::VxPoint size = U::applyResize(resize_ratio, resize_ratio_axis, width, height);
    width = rt::toInt(size->x);
    height = rt::toInt(size->y);
    size.put();
  }

  if (!assets) {
    assets = rt::newArray<rt::Value>({rt::Value(has_toggle ? VxUIAssets::IMG_BUTTON_TOGGLE : VxUIAssets::IMG_BUTTON)});
    slice9 = rt::newArray<IntArray>({VxUI9SliceSprite::getRectIntsFromString(VxUIAssets::SLICE9_BUTTON)});
    BitmapRef builtIn = getBmp(assets->get(0));
    // The built-in skin is a single stacked image, and the one-image branch below refuses a zero
    // source size. The size is therefore measured here, one sixth or one third of the height per
    // frame, replacing whatever the caller gave.
    if (!builtIn) rt::throwNullObject();
    _src_w = builtIn->get_width();
    _src_h = builtIn->get_height() / (has_toggle ? 6 : 3);
  }

  // Three slots serve a plain button with up to three images; a fourth image or the toggle flag
  // makes it six. Four images thus turn the toggle on even when the caller did not ask for it.
  const int32_t slots = !has_toggle && assets->length() <= 3 ? 3 : 6;
  if (slots == 6) has_toggle = true;
  std::vector<BitmapRef> bitmaps(static_cast<size_t>(slots));
  // Holds the painted sprites until the strip is stacked, since the bitmaps collected meanwhile
  // are pixels obtained from them.
  std::vector<VxSprite::Ref> sprites;
  // This rectangle is handed to the nine-slice sprites as their target size, so it has to be set
  // before the first one is made.
  this->_flashRect->width = width;
  this->_flashRect->height = height;

  // The base leaves out the final size and the frame indices because grabButtonFrame uses it to
  // name the raw cut frames. Buttons of different sizes over the same source can then share those
  // cuts, while the full key keeps their strips apart.
  rt::String base = listText(assets, assetText) + "_slice9=" + listText(slice9, intsText) + "_src=" + decimal(_src_w) +
                    "x" + decimal(_src_h);
  rt::String key = base + "_final=" + decimal(width) + "x" + decimal(height) + "_fi=" + intsText(_frame_indeces);
  // Tiled and stretched slices paint different strips from the same images.
  if (tile != 0) key = key + "_tile=" + decimal(tile);

  // Looks used at their own size (not painted by slices) may be smaller than the frame size
  // the steps below arrive at; a strip that frame does not fit into would leave the button
  // with no frame at all, so such a strip is cut by the size of its up look.
  int32_t lookW = 0, lookH = 0;
  // For an 80x20 request whose up look is 40x16, a three-look strip is 40x48. Since 80 is more
  // than 40, the frame size becomes 40x16 and the strip cuts into three. With no look size set,
  // this changes nothing.
  auto fitToLooks = [&](const BitmapRef& strip) {
    if (lookW > 0 && lookH > 0 && strip && (width > strip->get_width() || height > strip->get_height())) {
      width = lookW;
      height = lookH;
    }
  };

  if (assets->length() == 1) {
    BitmapRef all = getBmp(assets->get(0));
    if (_src_w == 0 || _src_h == 0) rt::throwValue(rt::Value(rt::make<prism::Error>(kAmbiguous)));
    if (!all) rt::throwNullObject();
    // An image taller than one source frame counts as stacked: with a source height of 20, a 60
    // pixel image is stacked and a 20 pixel one is a single frame.
    const bool stacked = all->get_height() > _src_h;
    base = base + "_all" + (stacked ? "_multiframe" : "");
    key = key + "_all" + (stacked ? "_multiframe" : "");
    // Only a stacked image with slices is painted to the requested size. Otherwise the looks keep
    // their own size, which is recorded before the cache lookup because fitToLooks is needed on a
    // hit as well as after a build.
    if (!(stacked && slice9)) {
      lookW = stacked ? _src_w : all->get_width();
      lookH = stacked ? _src_h : all->get_height();
    }
    // A hit skips cutting and painting altogether. The frame size still has to be worked out here,
    // because the cached strip is cut again for this button.
    if (auto cached = VxG::bitmap->get(key)) {
      fitToLooks(cached->bitmap);
      this->loadGraphic(rt::Value(key), true, width, height);
      return;
    }
    if (stacked) {
      for (int32_t i = 0; i < slots; ++i) bitmaps[i] = grabButtonFrame(all, i, has_toggle, _src_w, _src_h, base);
      if (slice9) {
        const rt::String id = assetText(assets->get(0));
        for (int32_t i = 0; i < slots; ++i) {
          // Every frame of a stacked image is painted with the first slice list. The id with the
          // frame number, such as "skin:2", names the frames apart, as they all come from one
          // image.
          auto painted = rt::make<VxUI9SliceSprite>(0, 0, rt::Value(bitmaps[i]), this->_flashRect,
                                                    slice9->length() > 0 ? slice9->get(0) : nullptr, tile, false,
                                                    id + ":" + decimal(i), resize_ratio);
          painted->set_resize_point(resize_point);
          bitmaps[i] = painted->get_pixels();
          sprites.push_back(painted);
        }
        width = bitmaps[0]->get_width();
        height = bitmaps[0]->get_height();
      }
    } else {
      // Only slot 0 is filled. With the default indices the over and down looks stay null, so
      // assembleButtonFrames produces a strip of just one frame.
      bitmaps[0] = all;
    }
  } else {
    // An empty list or an empty string in first place asks for an invisible skin. A null first
    // image does not count as blank and fails later if no bitmap comes of it.
    const bool blank = assets->length() == 0 || (assets->get(0).isString() && assets->get(0).asString().empty());
    // The first image decides for the whole set: unless it has a non-empty slice list, the other
    // images' slices are not used either.
    const bool sliced = slice9 && slice9->length() > 0 && slice9->get(0) && slice9->get(0)->length() > 0;
    // The up look is the image its index names, painted to the size when sliced; one taken
    // as it is may be smaller than the first image, which sizes the frames.
    if (!blank) {
      const int32_t up = _frame_indeces->length() > 0 ? _frame_indeces->get(0) : 0;
      // Image 0 is always painted when the set is sliced, another only if it has slices of its
      // own. This must match the choice in the build loop below, or the recorded look size would
      // describe a different picture.
      const bool painted = sliced && (up == 0 || (up < slice9->length() && slice9->get(up)));
      if (!painted && up < assets->length() && !isEmptyAsset(assets->get(up))) {
        if (BitmapRef look = getBmp(assets->get(up))) {
          lookW = look->get_width();
          lookH = look->get_height();
        }
      }
    }
    if (auto cached = VxG::bitmap->get(key)) {
      // Images taken as they are set the strip's frame size on the first build; cutting the
      // cached strip by the requested size instead would leave a later button without frames.
      if (!blank && !sliced) {
        BitmapRef first = getBmp(assets->get(0));
        if (!first) rt::throwNullObject();
        width = first->get_width();
        height = first->get_height();
      }
      fitToLooks(cached->bitmap);
      this->loadGraphic(rt::Value(key), true, width, height);
      return;
    }
    while (assets->length() < slots) assets->push(rt::Value(""));
    if (blank) {
      // The blank skin is one transparent bitmap already three frames high, 80x60 for an 80x20
      // button. With default indices and no toggle it passes through assembleButtonFrames as the
      // up look and comes out with the same size.
      bitmaps[0] = rt::make<prism::BitmapData>(width, height * 3, true, 0x00000000);
      _no_graphic = true;
    } else {
      if (sliced) {
        while (slice9->length() < assets->length()) slice9->push(nullptr);
        // The slice list has just been padded to the length of the image list, so reading it at
        // the same index stays in range.
        for (int32_t i = 0; i < slots && i < assets->length(); ++i) {
          // Slots left empty keep a null bitmap; the first slot is never skipped because it sizes
          // the frames.
          if (i > 0 && isEmptyAsset(assets->get(i))) continue;
          VxSprite::Ref painted;
          // An image without slices in a sliced set is taken at its own size through a plain
          // sprite, while its neighbours are stretched to the button.
          if (i == 0 || slice9->get(i)) {
            painted = rt::make<VxUI9SliceSprite>(0, 0, assets->get(i), this->_flashRect, slice9->get(i), tile, false, "",
                                                 resize_ratio);
          } else {
            painted = rt::make<VxUISprite>(0, 0, assets->get(i));
          }
          bitmaps[i] = painted->get_pixels();
          sprites.push_back(painted);
        }
      } else {
        for (int32_t i = 0; i < slots && i < assets->length(); ++i)
          if (!isEmptyAsset(assets->get(i))) bitmaps[i] = getBmp(assets->get(i));
      }
      // The first image is required, since its size becomes the frame size of the strip.
      if (!bitmaps[0]) rt::throwNullObject();
      width = bitmaps[0]->get_width();
      height = bitmaps[0]->get_height();
    }
  }

  // Look j shows the bitmap its index names; an index past the list counts as 0.
  auto look = [&](int32_t j) -> BitmapRef {
    const int32_t index = j < _frame_indeces->length() ? _frame_indeces->get(j) : 0;
    // Indices run to 5 but a plain button has three bitmaps, so an index of 4 there gives null: an
    // up look then turns transparent, and a missing over look leaves the strip at one frame.
    return index < static_cast<int32_t>(bitmaps.size()) ? bitmaps[index] : nullptr;
  };
  BitmapRef strip;
  if (has_toggle) {
    BitmapRef normal = assembleButtonFrames(orTransparent(look(0), width, height), look(1), look(2));
    BitmapRef toggle = assembleButtonFrames(orTransparent(look(3), width, height), look(4), look(5));
    strip = combineToggleBitmaps(normal, toggle);
    // Both halves were copied into the strip, so their pixels can be released at once.
    normal->dispose();
    toggle->dispose();
  } else {
    strip = assembleButtonFrames(orTransparent(look(0), width, height), look(1), look(2));
  }
  fitToLooks(strip);
  // The strip has to be in the cache before loadGraphic, which is given only the key. The next
  // equal request finds it there and returns early.
  VxG::bitmap->add(rt::Value(strip), true, key);
  this->loadGraphic(rt::Value(key), true, width, height);
  for (auto& sprite : sprites) sprite->destroy();  // destroy reviewed: painted here for the strip
}

// Cuts one look out of a stacked image. A zero source size is derived: the full width, and a third
// or a sixth of the height, so a 120 pixel toggle image gives frames of 20.
template <class T>
typename VxUITypedButton<T>::BitmapRef VxUITypedButton<T>::grabButtonFrame(BitmapRef allFrames, int32_t buttonState,
                                                                           bool hasToggle, int32_t srcW, int32_t srcH,
                                                                           rt::String key) {
  if (!allFrames) rt::throwNullObject();
  if (srcH == 0) srcH = allFrames->get_height() / (hasToggle ? 6 : 3);
  if (srcW == 0) srcW = allFrames->get_width();
  int32_t y = srcH * buttonState;
  // A stacked source of four frames lends its toggled over and down looks from frames 3 and 2.
  if (y >= allFrames->get_height() && srcH > 0 && allFrames->get_height() / srcH == 4) {
    // With frames of 20 in an 80 pixel image, state 4 starts at 80, past the end, and is moved to
    // 60; state 5 is moved to 40. State 3 starts at 60 and needs no change.
    if (buttonState == 4) y = 3 * srcH;
    else if (buttonState == 5) y = 2 * srcH;
  }
  rt::String frameKey;
  if (!key.isNull()) {
    // The name is built from the final offset, after any borrowing, so states 3 and 4 of a
    // four-frame image share one cached frame ending in "y:60w:80h:20}".
    frameKey = key + "{x:0y:" + decimal(y) + "w:" + decimal(srcW) + "h:" + decimal(srcH) + "}";
    if (auto cached = VxG::bitmap->get(frameKey)) return cached->bitmap;
  }
  auto frame = rt::make<prism::BitmapData>(srcW > 0 ? srcW : 1, srcH > 0 ? srcH : 1);
  frame->copyPixels(allFrames, rt::make<prism::Rectangle>(0, y, srcW, srcH), rt::make<prism::Point>(0, 0));
  // A frame found in the cache returned earlier and is not recorded, so a button lists for cleanup
  // only what it added itself. Without a key the frame is neither cached nor recorded.
  if (!key.isNull()) {
    VxG::bitmap->add(rt::Value(frame), true, frameKey);
    addToCleanup(frameKey);
  }
  return frame;
}

// Stacks one half of a strip, with the up look fixing width and frame height. Looks 20 pixels high
// give 60 with all three, 40 without down and 20 without over; a down look without an over look is
// left out.
template <class T>
typename VxUITypedButton<T>::BitmapRef VxUITypedButton<T>::assembleButtonFrames(BitmapRef up, BitmapRef over,
                                                                                BitmapRef down) {
  if (!up) rt::throwNullObject();
  const int32_t h = up->get_height();
  auto strip = rt::make<prism::BitmapData>(up->get_width(), h * (over ? (down ? 3 : 2) : 1));
  auto zero = rt::make<prism::Point>(0, 0);
  strip->copyPixels(up, up->get_rect(), zero);
  if (over) {
    strip->copyPixels(over, over->get_rect(), rt::make<prism::Point>(0, h));
    if (down) strip->copyPixels(down, down->get_rect(), rt::make<prism::Point>(0, 2 * h));
  }
  return strip;
}

// Puts the toggled half under the normal one, at the width of the normal half. Two halves of 60
// give a height of 120, with the toggled looks starting at 60.
template <class T>
typename VxUITypedButton<T>::BitmapRef VxUITypedButton<T>::combineToggleBitmaps(BitmapRef normal, BitmapRef toggle) {
  if (!normal || !toggle) rt::throwNullObject();
  auto strip = rt::make<prism::BitmapData>(normal->get_width(), normal->get_height() + toggle->get_height());
  strip->copyPixels(normal, normal->get_rect(), rt::make<prism::Point>(0, 0));
  strip->copyPixels(toggle, toggle->get_rect(), rt::make<prism::Point>(0, normal->get_height()));
  return strip;
}

// Cuts an image holding all looks into equal frames and loads them as a strip. An asset that is
// neither a bitmap nor a string leaves no source, and the first cut throws.
template <class T>
void VxUITypedButton<T>::loadGraphicsUpOverDown(rt::Value asset, bool forToggle, rt::String key) {
  _slice9_assets = nullptr;
  _slice9_arrays = nullptr;
  resize_ratio = -1;
  // The flag is only ever switched on here: a button already in toggle mode has its image cut into
  // sixths even when forToggle is false.
  if (forToggle) has_toggle = true;
  BitmapRef source = asset.as<prism::BitmapData>();
  if (!source && asset.isString()) source = getBmp(asset);
  BitmapRef up = grabButtonFrame(source, 0, has_toggle, 0, 0, key);
  BitmapRef over = grabButtonFrame(source, 1, has_toggle, 0, 0, key);
  BitmapRef down = grabButtonFrame(source, 2, has_toggle, 0, 0, key);
  if (has_toggle) {
    BitmapRef normal = assembleButtonFrames(up, over, down);
    BitmapRef toggle = assembleButtonFrames(grabButtonFrame(source, 3, true, 0, 0, key),
                                            grabButtonFrame(source, 4, true, 0, 0, key),
                                            grabButtonFrame(source, 5, true, 0, 0, key));
    BitmapRef strip = combineToggleBitmaps(normal, toggle);
    // The halves are temporary, but the single frames may sit in the cache under the key, so those
    // are not disposed.
    normal->dispose();
    toggle->dispose();
    this->loadGraphic(rt::Value(strip), true, up->get_width(), up->get_height(), false, key);
    return;
  }
  // A strip already cached under the key is loaded by that key instead of being assembled again. A
  // null or empty key always assembles.
  rt::Value graphic = !key.isNull() && !key.empty() && VxG::bitmap->checkCache(key)
                          ? rt::Value(key)
                          : rt::Value(assembleButtonFrames(up, over, down));
  this->loadGraphic(graphic, true, up->get_width(), up->get_height(), false, key);
}

// Builds a skin from one image per look: up to three make a plain button, four to six a toggle
// one. Gaps are filled in the caller's own array, so the list comes back longer.
template <class T>
void VxUITypedButton<T>::loadGraphicsMultiple(AssetList assets, rt::String key) {
  if (!assets) rt::throwNullObject();
  if (key.isNull()) key = "";
  _slice9_assets = nullptr;
  _slice9_arrays = nullptr;
  resize_ratio = -1;
  // Called only after the gaps are filled, so a list with just "a" and one with "a" three times
  // both give "a,a,a" and share a strip.
  auto keyOf = [&] {
    if (!key.empty()) return key;
    rt::String joined = "";
    for (int32_t i = 0; i < assets->length(); ++i) joined = joined + (i ? "," : "") + assetText(assets->get(i));
    return joined;
  };
  // Images are fetched on demand, so a cache hit below does not load them one by one.
  auto bmp = [&](int32_t i) { return getBmp(assets->get(i)); };
  if (assets->length() <= 3) {
    while (assets->length() < 3) assets->push(rt::Value());
    // Over falls back to up and then down to over, in this order: a single image serves all three
    // looks, and two images a, b become a, b, b.
    if (assets->get(1).isNull()) assets->set(1, assets->get(0));
    if (assets->get(2).isNull()) assets->set(2, assets->get(1));
    const rt::String k = keyOf();
    if (VxG::bitmap->checkCache(k)) {
      loadGraphicsUpOverDown(rt::Value(k), false, k);
      return;
    }
    loadGraphicsUpOverDown(rt::Value(assembleButtonFrames(bmp(0), bmp(1), bmp(2))), false, k);
  } else if (assets->length() <= 6) {
    while (assets->length() < 6) assets->push(rt::Value());
    // The toggled looks follow the same rule from the fourth image on, so a, b, c, d becomes a, b,
    // c, d, d, d.
    if (assets->get(4).isNull()) assets->set(4, assets->get(3));
    if (assets->get(5).isNull()) assets->set(5, assets->get(4));
    const rt::String k = keyOf();
    if (VxG::bitmap->checkCache(k)) {
      loadGraphicsUpOverDown(rt::Value(k), true, k);
      return;
    }
    BitmapRef normal = assembleButtonFrames(bmp(0), bmp(1), bmp(2));
    BitmapRef toggle = assembleButtonFrames(bmp(3), bmp(4), bmp(5));
    loadGraphicsUpOverDown(rt::Value(combineToggleBitmaps(normal, toggle)), true, k);
    normal->dispose();
    toggle->dispose();
  }
  // More than six images load nothing: the skin stays as it was.
}

template <class T>
void VxUITypedButton<T>::copyGraphic(Ref cb) {
  if (!cb) rt::throwNullObject();
  _src_w = cb->_src_w;
  _src_h = cb->_src_h;
  tile = cb->tile;
  resize_ratio = cb->resize_ratio;
  _no_graphic = cb->_no_graphic;
  // A copy is taken because loadGraphicSlice9 pads and clamps the index list in place, which would
  // otherwise change the other button's list too.
  _frame_indeces = U::copy_shallow_arr_i(cb->_frame_indeces);
  // The point is pooled and owned by this button, so the old one goes back before another is
  // taken, and the values are copied instead of sharing the other button's point.
  if (_centerLabelOffset) _centerLabelOffset.put();
  _centerLabelOffset =
      cb->_centerLabelOffset ? math::VxPoint::get(cb->_centerLabelOffset->x, cb->_centerLabelOffset->y) : nullptr;
  if (cb->_slice9_arrays) _slice9_arrays = cb->_slice9_arrays->copy();
  if (cb->_slice9_assets) _slice9_assets = cb->_slice9_assets->copy();
  // With images and slices both known, the skin is rebuilt at the other button's size. Failing
  // that, its finished graphic is loaded, cut by its current size.
  if (_slice9_arrays && _slice9_assets) {
    resize(cb->get_width(), cb->get_height());
  } else {
    this->loadGraphic(rt::Value(cb->graphic), true, rt::toInt(cb->get_width()), rt::toInt(cb->get_height()));
  }
}

template <class T>
void VxUITypedButton<T>::addToCleanup(rt::String key) {
  if (!_assetsToCleanup) _assetsToCleanup = rt::make<rt::Array<rt::String>>();
  // Each key is listed once, so cleanup removes it once.
  if (_assetsToCleanup->indexOf(key) == -1) _assetsToCleanup->push(key);
}

// Removes the recorded cut frames from the shared cache. Strips finished by loadGraphicSlice9 are
// not recorded by it, so they stay there for other buttons. Dropping the list makes a second call
// do nothing, and a later addToCleanup starts a new one.
template <class T>
void VxUITypedButton<T>::cleanup() {
  if (!_assetsToCleanup) return;
  for (int32_t i = 0; i < _assetsToCleanup->length(); ++i) VxG::bitmap->removeByKey(_assetsToCleanup->get(i));
  _assetsToCleanup = nullptr;
}

// The skin operations of both label types (the rest of the class is instantiated beside
// its other operations).
#define VX_SKIN_OPERATIONS(T)                                                                                          \
  template VxUITypedButton<T>::BitmapRef VxUITypedButton<T>::getBmp(rt::Value);                                        \
  template void VxUITypedButton<T>::loadGraphicSlice9(AssetList, int32_t, int32_t, SliceList, int32_t, double, bool,   \
                                                      int32_t, int32_t, IntArray);                                     \
  template VxUITypedButton<T>::BitmapRef VxUITypedButton<T>::grabButtonFrame(BitmapRef, int32_t, bool, int32_t,        \
                                                                             int32_t, rt::String);                     \
  template VxUITypedButton<T>::BitmapRef VxUITypedButton<T>::assembleButtonFrames(BitmapRef, BitmapRef, BitmapRef);    \
  template VxUITypedButton<T>::BitmapRef VxUITypedButton<T>::combineToggleBitmaps(BitmapRef, BitmapRef);               \
  template void VxUITypedButton<T>::loadGraphicsUpOverDown(rt::Value, bool, rt::String);                               \
  template void VxUITypedButton<T>::loadGraphicsMultiple(AssetList, rt::String);                                       \
  template void VxUITypedButton<T>::copyGraphic(Ref);                                                                  \
  template void VxUITypedButton<T>::addToCleanup(rt::String);                                                          \
  template void VxUITypedButton<T>::cleanup();

// The bodies above are visible only in this source file, so a skin method added here also needs
// its line in the macro; without it, callers elsewhere fail to link.
VX_SKIN_OPERATIONS(VxSprite)
VX_SKIN_OPERATIONS(text::VxText)
#undef VX_SKIN_OPERATIONS

}  // namespace vexel::addons::ui
