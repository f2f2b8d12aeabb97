// U: its one static field, and every helper by name, in the order scripts list them.
#include "vexel/addons/ui/U.h"

#include "vexel/addons/ui/VxUISprite.h"

namespace vexel::addons::ui {

// Null until something is stored in it. There is one for the whole program, so a change made
// through it is seen by the next reader.
rt::Ref<prism::Matrix> U::_matrix;

// The quoted names are what scripts call, so renaming a C++ function must leave its text here
// unchanged. In the parameter lists a bare name such as "data" has no default, while a pair such
// as {"lower", false} gives the value used when the argument is left out. Names and order have to
// follow the C++ parameters.
RT_REGISTER(U)
void U::bind(rt::ClassBuilder<U>& c) {
  // Attribute readers.
  c.staticMethod("xml_str", &U::xml_str, {"data", "att", {"lower", false}, {"default", ""}});
  c.staticMethod("xml_name", &U::xml_name, {"data"});
  // Here cast32Bit is on by default, but for parseHex below it is off, so the two should not be
  // swapped without passing it.
  c.staticMethod("xml_color", &U::xml_color, {"data", "att", {"cast32Bit", true}, "default"});
  c.staticMethod("xml_bool", &U::xml_bool, {"data", "att", {"default", false}});
  // A missing number reads as 0 unless the caller gives its own default, as FontDef::fromXML does
  // with 8 for the size.
  c.staticMethod("xml_i", &U::xml_i, {"data", "att", {"default", 0}});
  c.staticMethod("xml_f", &U::xml_f, {"data", "att", {"default", 0}});
  // Unlike xml_str, this has lower set to true by default; a caller that needs the original case
  // has to pass false.
  c.staticMethod("xml_strArray", &U::xml_strArray, {"data", "att", {"lower", true}, "default"});
  c.staticMethod("xml_iArray", &U::xml_iArray, {"data", "att"});
  c.staticMethod("xml_fArray", &U::xml_fArray, {"data", "att"});
  c.staticMethod("xml_colorArray", &U::xml_colorArray, {"data", "att", {"cast32Bit", true}});
  c.staticMethod("xml_pt", &U::xml_pt, {"data", "att", "default"});
  c.staticMethod("xml_gfx", &U::xml_gfx, {"data", "att", {"test", true}});
  c.staticMethod("xml_blend", &U::xml_blend, {"data", "att"});
  // Documents.
  c.staticMethod("xml", &U::xml, {"id", {"extension", "xml"}, {"getAccess", true}, {"folder", "assets/xml/"}});
  // The folder defaults to an empty text here, but to "assets/xml/" for xml and "assets/json/" for
  // json, so the same id does not name the same place in each.
  c.staticMethod("getXML", &U::getXML, {"id", {"folder", ""}});
  c.staticMethod("json", &U::json, {"id", {"extension", "json"}, {"folder", "assets/json/"}});
  c.staticMethod("readXml", &U::readXml, {"path"});
  c.staticMethod("readAccess", &U::readAccess, {"path"});
  // Both switches are on by default, so a call with only data and path gets the wrapping and the
  // header.
  c.staticMethod("writeXml", &U::writeXml, {"data", "path", {"wrapData", true}, {"addHeader", true}});
  c.staticMethod("copyXml", &U::copyXml, {"data"});
  c.staticMethod("copyAccess", &U::copyAccess, {"data"});
  c.staticMethod("formatXml", &U::formatXml, {"data"});
  c.staticMethod("unparentXML", &U::unparentXML, {"data"});
  c.staticMethod("disposeXML", &U::disposeXML);
  c.staticMethod("endline", &U::endline);
  c.staticMethod("pointify", &U::pointify, {"text"});
  c.staticMethod("getLocList", &U::getLocList, {"x1", "y1", "x2", "y2"});
  c.staticMethod("blendModeFromString", &U::blendModeFromString, {"name"});
  // Asset paths.
  c.staticMethod("gfx", &U::gfx,
                 {"id", {"dir1", ""}, {"dir2", ""}, {"dir3", ""}, {"dir4", ""}, {"useDefault", true}});
  // Takes a single name, where gfx takes an id with up to four directories, each empty by default.
  c.staticMethod("get_gfx", &U::get_gfx, {"name"});
  // The default extension is the same ".ttf" that FontDef starts with. fontStr and _font have no
  // extension parameter.
  c.staticMethod("font", &U::font, {"name", {"style", ""}, {"extension", ".ttf"}});
  c.staticMethod("fontStr", &U::fontStr, {"name", {"style", ""}});
  c.staticMethod("_font", &U::_font, {"name", {"style", ""}});
  c.staticMethod("sfx", &U::sfx, {"id"});
  c.staticMethod("slash", &U::slash);
  c.staticMethod("fixSlash", &U::fixSlash, {"path"});
  c.staticMethod("dirStr", &U::dirStr, {"x", "y"});
  c.staticMethod("fs", &U::fs, {"graphic"});
  c.staticMethod("fsx", &U::fsx, {"graphic"});
  // Bitmaps and scaled images.
  c.staticMethod("getBmp", &U::getBmp, {"asset"});
  // Has no fromCache parameter, unlike the two loaders after it, where it is off unless asked for.
  c.staticMethod("loadScaledImage", &U::loadScaledImage, {"id", "width", "height", {"smooth", true}});
  c.staticMethod("loadImageScaleToHeight", &U::loadImageScaleToHeight,
                 {"id", "height", {"smooth", true}, {"fromCache", false}});
  c.staticMethod("loadMonoScaledImage", &U::loadMonoScaledImage,
                 {"id", "scale", {"smooth", true}, {"fromCache", false}, {"onBlack", false}});
  c.staticMethod("scaleAndStoreTileset", &U::scaleAndStoreTileset,
                 {"key", "scale", "tileWidth", "tileHeight", {"frameWidth", -1}, {"frameHeight", -1}, {"smooth", true}});
  // Shares its parameter list and defaults with scaleAndStoreTileset above; a change to one list
  // is worth checking against the other. Both frame sizes default to -1, not 0.
  c.staticMethod("scaleTileBmp", &U::scaleTileBmp,
                 {"key", "scale", "tileWidth", "tileHeight", {"frameWidth", -1}, {"frameHeight", -1}, {"smooth", true}});
  c.staticMethod("bmpToArrayIntLayer", &U::bmpToArrayIntLayer, {"color", "bitmap"});
  c.staticMethod("bmpToCSVLayer", &U::bmpToCSVLayer, {"color", "bitmap"});
  // Text, numbers and colours.
  c.staticMethod("FU", &U::FU, {"text"});
  c.staticMethod("FUL", &U::FUL, {"text"});
  c.staticMethod("FU_", &U::FU_, {"text"});
  c.staticMethod("strCase", &U::strCase, {"text", "mode"});
  c.staticMethod("boolify", &U::boolify, {"text"});
  c.staticMethod("isStrNum", &U::isStrNum, {"text"});
  c.staticMethod("isStrInt", &U::isStrInt, {"text"});
  c.staticMethod("isStrFloat", &U::isStrFloat, {"text"});
  c.staticMethod("perc_to_float", &U::perc_to_float, {"text"});
  // With only the text given, cast32Bit and safe are both off and the default colour is 0.
  c.staticMethod("parseHex", &U::parseHex, {"text", {"cast32Bit", false}, {"safe", false}, {"defaultColor", 0}});
  c.staticMethod("hexChar2dec", &U::hexChar2dec, {"ch"});
  c.staticMethod("hex2dec", &U::hex2dec, {"text"});
  c.staticMethod("hex2rgb", &U::hex2rgb, {"color"});
  c.staticMethod("rgb2hex", &U::rgb2hex, {"red", "green", "blue"});
  c.staticMethod("interpolate", &U::interpolate, {"from", "to", "t"});
  // The pad is a text, "0", not the number 0.
  c.staticMethod("padDigits", &U::padDigits, {"number", "digits", {"pad", "0"}});
  c.staticMethod("intStr_to_arr", &U::intStr_to_arr, {"text"});
  c.staticMethod("intStr_to_arrStr", &U::intStr_to_arrStr, {"text"});
  c.staticMethod("splitBitString", &U::splitBitString, {"text"});
  c.staticMethod("bitStringDimensions", &U::bitStringDimensions, {"text"});
  c.staticMethod("test_int", &U::test_int, {"a", "op", "b"});
  c.staticMethod("test_float", &U::test_float, {"a", "op", "b"});
  // The operator comes last and defaults to "==", whereas test_int and test_float take it between
  // the two operands and have no default for it.
  c.staticMethod("compareStringVars", &U::compareStringVars, {"a", "b", "type", {"op", "=="}});
  c.staticMethod("getVxKeyTextFromShortText", &U::getVxKeyTextFromShortText, {"shortText"});
  c.staticMethod("getShortTextFromVxKeyText", &U::getShortTextFromVxKeyText, {"keyText"});
  c.staticMethod("checkKestreldef", &U::checkKestreldef, {"name"});
  // Geometry, arrays and objects.
  c.staticMethod("aabb_test", &U::aabb_test, {"a", "b"});
  c.staticMethod("aabb_test_mult", &U::aabb_test_mult, {"a", "b", {"multA", 1}, {"multB", 1}});
  c.staticMethod("circle_test", &U::circle_test, {"x1", "y1", "r1", "x2", "y2", "r2"});
  c.staticMethod("point_circle_test", &U::point_circle_test, {"x1", "y1", "x2", "y2", "r"});
  c.staticMethod("applyResize", &U::applyResize, {"ratio", "axis", "width", "height", "pt"});
  // Both axes are on by default, and centerY can be given by position only after centerX.
  c.staticMethod("center", &U::center, {"a", "b", {"centerX", true}, {"centerY", true}});
  c.staticMethod("conformToBounds", &U::conformToBounds, {"pt", "bounds"});
  c.staticMethod("obj_direction", &U::obj_direction, {"a", "b"});
  c.staticMethod("clearArray", &U::clearArray, {"array"});
  c.staticMethod("clearArraySoft", &U::clearArraySoft, {"array"});
  c.staticMethod("destroyThing", &U::destroyThing, {"thing"});
  c.staticMethod("copy_arr_arr_i", &U::copy_arr_arr_i, {"array"});
  c.staticMethod("copy_shallow_arr", &U::copy_shallow_arr, {"array"});
  c.staticMethod("copy_shallow_arr_i", &U::copy_shallow_arr_i, {"array"});
  c.staticMethod("copy_shallow_arr_str", &U::copy_shallow_arr_str, {"array"});
  // The default is a bare name here, so this list sets no fallback value of its own.
  c.staticMethod("field", &U::field, {"obj", "name", "default"});
  c.staticMethod("setButtonLabel", &U::setButtonLabel, {"button", "label"});
  c.staticMethod("getMatrix", &U::getMatrix);
  // The one static field: a write of anything but a matrix stores null.
  c.staticField("_matrix", &U::_matrix);
  // Everything bound above is static, so an object of this class, which can be made without
  // arguments, is not needed to call the helpers.
  c.constructor<>();
}

}  // namespace vexel::addons::ui
