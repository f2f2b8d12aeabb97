#pragma once
// The widget toolkit's helpers, all static: layout attribute readers and XML/JSON
// loading (UXml.cpp), asset paths, fonts and scaled images (UAssets.cpp), text, number,
// colour and key-name conversions (UText.cpp), geometry, array and object helpers
// (UGeometry.cpp). Every helper can also be fetched by name (U.cpp lists them).
#include <cstdint>
#include <optional>

#include "platform/prism/BitmapData.h"
#include "platform/prism/BlendMode.h"
#include "platform/prism/geom/Matrix.h"
#include "platform/prism/geom/Point.h"
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "runtime/Xml.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/math/VxPoint.h"

namespace vexel::addons::ui {

class VxUISprite;

class U : public rt::Object {
  RT_CLASS(U, rt::Object, "vexel.addons.ui.U")
 public:
  using XmlRef = rt::Ref<rt::Xml>;
  using AccessRef = rt::Ref<rt::XmlAccess>;
  using IntArray = rt::Ref<rt::Array<int32_t>>;
  using FloatArray = rt::Ref<rt::Array<double>>;
  using StringArray = rt::Ref<rt::Array<rt::String>>;
  using BitmapRef = rt::Ref<prism::BitmapData>;
  using ObjectRef = rt::Ref<VxObject>;

  // The one matrix the image scalers share; made by getMatrix.
  static rt::Ref<prism::Matrix> _matrix;

  // ---- layout attribute readers; an absent attribute gives the default ----
  static rt::String xml_str(XmlRef data, rt::String att, bool lower = false, rt::String defaultValue = "");
  // "name", else "id", lower-cased.
  static rt::String xml_name(XmlRef data);
  // Throws "U.parseHex() unable to parse hex String ..." for a text that names no colour.
  static rt::Value xml_color(XmlRef data, rt::String att, bool cast32Bit = true, rt::Value defaultValue = {});
  static bool xml_bool(XmlRef data, rt::String att, bool defaultValue = false);
  // A present text without a leading integer gives 0, not the default.
  static int32_t xml_i(XmlRef data, rt::String att, int32_t defaultValue = 0);
  static double xml_f(XmlRef data, rt::String att, double defaultValue = 0);
  static StringArray xml_strArray(XmlRef data, rt::String att, bool lower = true, StringArray defaultValue = nullptr);
  static IntArray xml_iArray(XmlRef data, rt::String att);
  static FloatArray xml_fArray(XmlRef data, rt::String att);
  static IntArray xml_colorArray(XmlRef data, rt::String att, bool cast32Bit = true);
  static math::VxPoint xml_pt(XmlRef data, rt::String att, math::VxPoint defaultValue = nullptr);
  // The image path of the attribute; a missing image is logged, never thrown.
  static rt::String xml_gfx(XmlRef data, rt::String att, bool test = true);
  static std::optional<prism::BlendMode> xml_blend(XmlRef data, rt::String att);

  // ---- XML and JSON documents ----
  // The first element of an XML asset (as an element view when getAccess), or null.
  static rt::Value xml(rt::String id, rt::String extension = "xml", bool getAccess = true,
                       rt::String folder = "assets/xml/");
  static rt::Value getXML(rt::String id, rt::String folder = "");
  static rt::Value json(rt::String id, rt::String extension = "json", rt::String folder = "assets/json/");
  // Files on disk. Reads stay inside the game folder (elsewhere reads as missing);
  // writes stay under its "mods/" folder and replace the file only once the new one is
  // complete.
  static XmlRef readXml(rt::String path);
  static AccessRef readAccess(rt::String path);
  static void writeXml(XmlRef data, rt::String path, bool wrapData = true, bool addHeader = true);
  static XmlRef copyXml(XmlRef data);
  static AccessRef copyAccess(AccessRef data);
  // One tag per line, indented by tabs; text content is dropped.
  static rt::String formatXml(XmlRef data);
  static XmlRef unparentXML(XmlRef data);
  static rt::Value disposeXML();
  static rt::String endline();

  // ---- points and blend modes ----
  // "(10, 20)", "10x20", "x:1, y:2"... to a pooled point; null unless two parts.
  static math::VxPoint pointify(rt::String text);
  static rt::Ref<rt::Array<math::VxPoint>> getLocList(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  static std::optional<prism::BlendMode> blendModeFromString(rt::String name);

  // ---- asset paths ----
  static rt::String gfx(rt::String id, rt::String dir1 = "", rt::String dir2 = "", rt::String dir3 = "",
                        rt::String dir4 = "", bool useDefault = true);
  static rt::String get_gfx(rt::String name);
  static rt::String font(rt::String name, rt::String style = "", rt::String extension = ".ttf");
  static rt::String fontStr(rt::String name, rt::String style = "");
  static rt::String _font(rt::String name, rt::String style = "");
  static rt::String sfx(rt::String id);
  static rt::String slash();
  static rt::String fixSlash(rt::String path);
  static rt::String dirStr(int32_t x, int32_t y);
  static rt::Ref<VxSprite> fs(rt::Value graphic);
  static rt::Ref<VxUISprite> fsx(rt::Value graphic);

  // ---- bitmaps and scaled images, cached in the graphic cache under derived keys ----
  static BitmapRef getBmp(rt::Value asset);
  static rt::String loadScaledImage(rt::String id, double width, double height, bool smooth = true);
  static rt::String loadImageScaleToHeight(rt::String id, double height, bool smooth = true, bool fromCache = false);
  static rt::String loadMonoScaledImage(rt::String id, double scale, bool smooth = true, bool fromCache = false,
                                        bool onBlack = false);
  static rt::String scaleAndStoreTileset(rt::String key, double scale, int32_t tileWidth, int32_t tileHeight,
                                         int32_t frameWidth = -1, int32_t frameHeight = -1, bool smooth = true);
  static BitmapRef scaleTileBmp(rt::String key, double scale, int32_t tileWidth, int32_t tileHeight,
                                int32_t frameWidth = -1, int32_t frameHeight = -1, bool smooth = true);
  // The most pixels scaleTileBmp lays: four times the 2048 x 2048 of a large real sheet.
  static constexpr int64_t kMostTilePixels = int64_t{1} << 24;
  // 1 where a pixel's RGB equals the colour (given as 0xRRGGBB), else 0, row by row.
  static IntArray bmpToArrayIntLayer(int32_t color, BitmapRef bitmap);
  static rt::String bmpToCSVLayer(int32_t color, BitmapRef bitmap);

  // ---- text, numbers and colours ----
  static rt::String FU(rt::String text);
  static rt::String FUL(rt::String text);
  static rt::String FU_(rt::String text);
  static rt::String strCase(rt::String text, rt::String mode);
  static bool boolify(rt::String text);
  static bool isStrNum(rt::String text);
  static bool isStrInt(rt::String text);
  static bool isStrFloat(rt::String text);
  static double perc_to_float(rt::String text);
  static int32_t parseHex(rt::String text, bool cast32Bit = false, bool safe = false, int32_t defaultColor = 0);
  static int32_t hexChar2dec(rt::String ch);
  static int32_t hex2dec(rt::String text);
  static IntArray hex2rgb(int32_t color);
  static int32_t rgb2hex(int32_t red, int32_t green, int32_t blue);
  static int32_t interpolate(int32_t from, int32_t to, double t);
  static rt::String padDigits(int32_t number, int32_t digits, rt::String pad = "0");
  static IntArray intStr_to_arr(rt::String text);
  static StringArray intStr_to_arrStr(rt::String text);
  static IntArray splitBitString(rt::String text);
  static rt::Ref<prism::Point> bitStringDimensions(rt::String text);
  static bool test_int(int32_t a, rt::String op, int32_t b);
  static bool test_float(double a, rt::String op, int32_t b);
  static bool compareStringVars(rt::String a, rt::String b, rt::String type, rt::String op = "==");
  static rt::String getVxKeyTextFromShortText(rt::String shortText);
  static rt::String getShortTextFromVxKeyText(rt::String keyText);
  // The build conditions this build answers true: a native desktop build for Windows.
  static bool checkKestreldef(rt::String name);

  // ---- geometry, arrays and objects ----
  static bool aabb_test(ObjectRef a, ObjectRef b);
  static bool aabb_test_mult(ObjectRef a, ObjectRef b, double multA = 1, double multB = 1);
  // Compares the squared distance with the sum of the squared radii.
  static bool circle_test(double x1, double y1, double r1, double x2, double y2, double r2);
  static bool point_circle_test(double x1, double y1, double x2, double y2, double r);
  // (width, height) held to the ratio on the axis, each at least 1.
  static math::VxPoint applyResize(double ratio, int32_t axis, double width, double height,
                                   math::VxPoint pt = nullptr);
  static void center(ObjectRef a, ObjectRef b, bool centerX = true, bool centerY = true);
  static rt::Ref<prism::Point> conformToBounds(rt::Ref<prism::Point> pt, rt::Value bounds);
  static math::VxPoint obj_direction(ObjectRef a, ObjectRef b);
  static void clearArray(rt::Ref<rt::ArrayBase> array);
  static void clearArraySoft(rt::Ref<rt::ArrayBase> array);
  static void destroyThing(rt::Value thing);
  static rt::Ref<rt::Array<IntArray>> copy_arr_arr_i(rt::Ref<rt::Array<IntArray>> array);
  static rt::Ref<rt::DynArray> copy_shallow_arr(rt::Ref<rt::ArrayBase> array);
  static IntArray copy_shallow_arr_i(IntArray array);
  static StringArray copy_shallow_arr_str(StringArray array);
  static rt::Value field(rt::Value obj, rt::String name, rt::Value defaultValue = {});
  static void setButtonLabel(rt::Value button, rt::String label);
  static rt::Ref<prism::Matrix> getMatrix();
};

}  // namespace vexel::addons::ui
