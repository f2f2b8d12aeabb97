#pragma once
// The engine's default assets: the names of its two fonts and of the default sound
// extension, the logo drawing, the engine pictures compiled into the program, and the
// resolution of the loose ways engine operations accept a picture (a bitmap, a class
// whose instances are bitmaps, or an asset id) and a described asset (its id, its text
// or the parsed data).
#include "platform/prism/BitmapData.h"
#include "platform/prism/Graphics.h"
#include "platform/prism/Sound.h"
#include "runtime/Bytes.h"
#include "runtime/Reflect.h"
#include "runtime/Xml.h"

namespace vexel::graphics::frames {
class VxAtlasFrames;
namespace bmfont {
class BMFont;
}
}  // namespace vexel::graphics::frames

namespace vexel::system {

class VxAssets : public rt::Object {
  RT_CLASS(VxAssets, rt::Object, "vexel.system.VxAssets")
 public:
  static rt::String FONT_DEFAULT;
  static rt::String FONT_DEBUGGER;
  static rt::String defaultSoundExtension;

  // Five filled polygons in a 0 .. 100 square.
  static void drawLogo(rt::Ref<prism::Graphics> graphics);
  // The libraries' bitmap of the id (cached), or null with an error in the log.
  static rt::Ref<prism::BitmapData> getBitmapData(rt::String id);
  // An instance made with no arguments when it is a bitmap, else null.
  static rt::Ref<prism::BitmapData> getBitmapFromClass(rt::Value bitmapClass);
  // An id that ends in none of ".mp3", ".ogg" and ".wav" gets "." and the default
  // extension appended.
  static rt::Ref<prism::Sound> getSound(rt::String id);
  // A bitmap as it is, a class through getBitmapFromClass, an id through
  // getBitmapData; anything else null.
  static rt::Ref<prism::BitmapData> resolveBitmapData(rt::Value graphic);
  // A key that is given wins; else a class's dotted name or the id itself; else null.
  static rt::String resolveKey(rt::Value graphic, rt::String key = nullptr);
  // The on-screen controls sheet cut into its eleven named frames, through the cache.
  static rt::Ref<graphics::frames::VxAtlasFrames> getVirtualInputFrames();
};

// An XML description: a document, or a String that is an asset id or XML text.
class VxXmlAsset {
 public:
  VxXmlAsset(rt::Value value = {}) : value(std::move(value)) {}
  VxXmlAsset(const rt::Ref<rt::Xml>& xml) : value(xml) {}
  VxXmlAsset(const rt::String& text) : value(text) {}
  VxXmlAsset(const char* text) : value(rt::String(text)) {}

  // An id the libraries know is read from there, other text is parsed itself; null
  // gives null, a document is returned as it is, anything else is an invalid cast.
  rt::Ref<rt::Xml> getXml() const;
  static rt::Ref<rt::Xml> fromPath(const rt::String& id);
  static rt::Ref<rt::Xml> fromXmlString(const rt::String& text);

  rt::Value value;
};

// A JSON description: parsed data, or a String that is an asset id or JSON text.
class VxJsonAsset {
 public:
  VxJsonAsset(rt::Value value = {}) : value(std::move(value)) {}
  VxJsonAsset(const rt::String& text) : value(text) {}
  VxJsonAsset(const char* text) : value(rt::String(text)) {}

  // Strings as for VxXmlAsset; any other value is returned unchecked.
  rt::Value getData() const;
  static rt::Value fromPath(const rt::String& id);
  static rt::Value fromDataString(const rt::String& text);

  rt::Value value;
};

// A bitmap-font description in any form the font reader takes (text, XML or binary).
class VxAngelCodeAsset {
 public:
  VxAngelCodeAsset(rt::Value value = {}) : value(std::move(value)) {}
  rt::Ref<graphics::frames::bmfont::BMFont> parse() const;
  rt::Value value;
};

// The engine logo (100 x 100) and the on-screen controls sheet, compiled into the
// program; the size arguments are ignored, the picture decides.
class GraphicLogo : public prism::BitmapData {
  RT_CLASS(GraphicLogo, prism::BitmapData, "vexel.system.GraphicLogo")
 public:
  static rt::String resourceName;
  void construct(int32_t width = 0, int32_t height = 0, bool transparent = true, int32_t fillRGBA = -1);
};

class GraphicVirtualInput : public prism::BitmapData {
  RT_CLASS(GraphicVirtualInput, prism::BitmapData, "vexel.system.GraphicVirtualInput")
 public:
  static rt::String resourceName;
  void construct(int32_t width = 0, int32_t height = 0, bool transparent = true, int32_t fillRGBA = -1);
};

// The controls sheet's atlas text.
class VirtualInputData : public rt::Bytes {
  RT_CLASS(VirtualInputData, rt::Bytes, "vexel.system.VirtualInputData")
 public:
  static rt::String resourceName;
  void construct(int32_t length = 0);
};

}  // namespace vexel::system
