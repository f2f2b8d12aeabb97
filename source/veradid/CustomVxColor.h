#pragma once
// The colour class interpreted scripts know as VxColor: the engine colour's named
// colours and constructors as statics of an ordinary class, each giving a plain Int.
#include <cstdint>

#include "runtime/Reflect.h"

namespace veradid {

class CustomVxColor : public rt::Object {
  RT_CLASS(CustomVxColor, rt::Object, "veradid.CustomVxColor")
 public:
  // Writable: a script that assigns one changes it for every script.
  static int32_t TRANSPARENT, BLACK, WHITE, GRAY, GREEN, LIME, YELLOW, ORANGE, RED, PURPLE, BLUE, BROWN, PINK,
      MAGENTA, CYAN;

  static int32_t fromInt(int32_t value);
  // Channels clamped to 0 ... 255.
  static int32_t fromRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha = 255);
  static int32_t fromRGBFloat(double red, double green, double blue, double alpha = 1);
  static int32_t fromCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1);
  static int32_t fromHSB(double hue, double saturation, double brightness, double alpha = 1);
  // A hue whose remainder modulo 360 is -60 or below gives 0.
  static int32_t fromHSL(double hue, double saturation, double lightness, double alpha = 1);
  // 0 for a text that is no colour.
  static int32_t fromString(const rt::String& text);
};

}  // namespace veradid
