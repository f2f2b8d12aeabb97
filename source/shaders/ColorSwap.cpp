/*
 * Recolours a sprite in the fragment shader by shifting its texels in hue, saturation and
 * brightness. A ColorSwap owns one shader and mirrors its three amounts into slots 0, 1 and 2 of
 * the uTime uniform. The setters do that mirroring, so C++ code that assigns hue, saturation or
 * brightness directly changes the number but not the picture.
 */
#include "source/shaders/ColorSwap.h"

#include "runtime/Array.h"

namespace shaders {

// Hue and saturation are added to, while brightness is a factor of 1 + uTime[2]. Saturation is
// clamped, so 0.8 shifted by 0.5 ends at 1; hue needs no clamp because fract() wraps it. The tiny
// e keeps the divisions defined for grey and black texels. The outline turns a texel with alpha of
// at most 0.5 white when a texel three away to the left, right, top or bottom is not fully
// transparent.
const char* const ColorSwapShader::kFragmentSource =
    VX_GRAPHICS_FRAGMENT_HEADER
    "uniform vec3 uTime;\n"
    "uniform bool awesomeOutline;\n"
    "vec3 rgb2hsv(vec3 c) {\n"
    "  vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);\n"
    "  vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));\n"
    "  vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));\n"
    "  float d = q.x - min(q.w, q.y);\n"
    "  float e = 1.0e-10;\n"
    "  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);\n"
    "}\n"
    "vec3 hsv2rgb(vec3 c) {\n"
    "  vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);\n"
    "  vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);\n"
    "  return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);\n"
    "}\n"
    "void main(void) {\n"
    "  vec4 color = vexel_texture2D(bitmap, prism_TextureCoordv);\n"
    "  vec4 swagColor = vec4(rgb2hsv(vec3(color[0], color[1], color[2])), color[3]);\n"
    "  swagColor[0] = swagColor[0] + uTime[0];\n"
    "  swagColor[1] = swagColor[1] + uTime[1];\n"
    "  swagColor[2] = swagColor[2] * (1.0 + uTime[2]);\n"
    "  swagColor[1] = clamp(swagColor[1], 0.0, 1.0);\n"
    "  color = vec4(hsv2rgb(vec3(swagColor[0], swagColor[1], swagColor[2])), swagColor[3]);\n"
    "  if (awesomeOutline && color.a <= 0.5) {\n"
    "    float w = 3.0 / prism_TextureSize.x;\n"
    "    float t = 3.0 / prism_TextureSize.y;\n"
    "    vec2 at = prism_TextureCoordv;\n"
    "    if (vexel_texture2D(bitmap, vec2(at.x + w, at.y)).a != 0.0 ||\n"
    "        vexel_texture2D(bitmap, vec2(at.x - w, at.y)).a != 0.0 ||\n"
    "        vexel_texture2D(bitmap, vec2(at.x, at.y + t)).a != 0.0 ||\n"
    "        vexel_texture2D(bitmap, vec2(at.x, at.y - t)).a != 0.0)\n"
    "      color = vec4(1.0, 1.0, 1.0, 1.0);\n"
    "  }\n"
    "  gl_FragColor = color;\n"
    "}\n";

RT_REGISTER(ColorSwapShader)
void ColorSwapShader::bind(rt::ClassBuilder<ColorSwapShader>& c) {
  c.field("uTime", &ColorSwapShader::uTime);
  c.field("awesomeOutline", &ColorSwapShader::awesomeOutline);
  c.constructor<>();
}

void ColorSwapShader::construct() {
  // A source that was set beforehand wins, and it has to be in place before the base shader is
  // constructed.
  if (glFragmentSource_.isNull()) set_glFragmentSource(kFragmentSource);
  VxGraphicsShader::construct();
}

RT_REGISTER(ColorSwap)
void ColorSwap::bind(rt::ClassBuilder<ColorSwap>& c) {
  c.field("shader", &ColorSwap::shader);
  c.field("hue", &ColorSwap::hue).property(nullptr, &ColorSwap::set_hue);
  c.field("saturation", &ColorSwap::saturation).property(nullptr, &ColorSwap::set_saturation);
  c.field("brightness", &ColorSwap::brightness).property(nullptr, &ColorSwap::set_brightness);
  c.method("set_hue", &ColorSwap::set_hue, {"value"});
  c.method("set_saturation", &ColorSwap::set_saturation, {"value"});
  c.method("set_brightness", &ColorSwap::set_brightness, {"value"});
  c.constructor<>();
}

namespace {

// Writes one slot and leaves the other two amounts alone. Without a shader or its parameter the
// write is dropped, and the caller's field still holds the number.
void putShift(const rt::Ref<ColorSwapShader>& shader, int32_t i, double value) {
  if (!shader || !shader->uTime) return;
  if (!shader->uTime->value) shader->uTime->value = rt::make<rt::Array<double>>();
  shader->uTime->value->set(i, value);
}

}  // namespace

void ColorSwap::construct() {
  hue = saturation = brightness = 0;
  shader = rt::make<ColorSwapShader>();
  // Three zeros leave the colours as they are; the array is filled here so each setter finds its
  // slot.
  shader->uTime->value = rt::make<rt::Array<double>>(std::initializer_list<double>{0, 0, 0});
  shader->awesomeOutline->value = rt::make<rt::Array<bool>>(std::initializer_list<bool>{false});
}

// A full turn of the colour wheel is 1, so 0.5 turns red into cyan and 1 gives the starting colour
// again.
double ColorSwap::set_hue(double value) {
  hue = value;
  putShift(shader, 0, value);
  return value;
}

double ColorSwap::set_saturation(double value) {
  saturation = value;
  putShift(shader, 1, value);
  return value;
}

// The amount is relative: 0 changes nothing, 0.5 makes a brightness of 0.4 into 0.6, and -1 gives
// black.
double ColorSwap::set_brightness(double value) {
  brightness = value;
  putShift(shader, 2, value);
  return value;
}

}  // namespace shaders
