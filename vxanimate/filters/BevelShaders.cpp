/*
 * Builds the GLSL programs that turn a blurred alpha into a highlight and a shadow and lay them
 * over, outside or inside the source image. The programs have one vertex source and one fragment
 * body in common; a subclass supplies only the two output lines, for knockout off and on. Each
 * subclass construct sets its fragment source first and then calls BevelShader::construct, which
 * fills in what is still null and gives the uniforms their starting values.
 */
#include "vxanimate/filters/BevelShaders.h"

#include <string>

namespace vxanimate::filters {

// The offset is in pixels and is divided by the texture size to get texture coordinates: 2 pixels
// on a texture 100 wide is 0.02. The minus sample travels in xy and the plus sample in zw.
const char* const BevelShader::kVertexSource =
    "attribute vec4 prism_Position;\n"
    "attribute vec2 prism_TextureCoord;\n"
    "uniform mat4 prism_Matrix;\n"
    "uniform vec2 prism_TextureSize;\n"
    "uniform vec2 offset;\n"
    "varying vec2 prism_TextureCoordv;\n"
    "varying vec4 textureCoords;\n"
    "void main(void) {\n"
    "  gl_Position = prism_Matrix * prism_Position;\n"
    "  prism_TextureCoordv = prism_TextureCoord;\n"
    "  textureCoords = vec4(prism_TextureCoord - offset / prism_TextureSize, "
    "prism_TextureCoord + offset / prism_TextureSize);\n"
    "}\n";

std::string BevelShader::fragmentSource(const char* output, const char* knockoutOutput) {
  return std::string(
             "uniform sampler2D prism_Texture;\n"
             "uniform vec2 prism_TextureSize;\n"
             "uniform vec4 uColorH;\n"
             "uniform vec4 uColorS;\n"
             "uniform int knockout;\n"
             "uniform sampler2D sourceBitmap;\n"
             "varying vec2 prism_TextureCoordv;\n"
             "varying vec4 textureCoords;\n"
             "void main(void) {\n"
             "  vec4 highlight = texture2D(prism_Texture, textureCoords.zw);\n"
             "  highlight.rgb = vec3(1., 1., 1.) * highlight.a;\n"
             "  vec4 shadow = texture2D(prism_Texture, textureCoords.xy);\n"
             "  shadow.rgb = vec3(1., 1., 1.) * shadow.a;\n"
             "  vec4 a = highlight;\n"
             "  highlight = mix(highlight, vec4(0.), shadow.a);\n"
             "  shadow = mix(shadow, vec4(0.), a.a);\n"
             "  vec4 bevel = (uColorS * shadow) + (uColorH * highlight);\n"
             "  vec4 src = texture2D(sourceBitmap, prism_TextureCoordv);\n"
             "  if (knockout == 0) {\n    ") +
         output + "\n  } else {\n    " + knockoutOutput + "\n  }\n}\n";
}

RT_REGISTER(BevelShader)
void BevelShader::bind(rt::ClassBuilder<BevelShader>& c) {
  c.field("offset", &BevelShader::offset);
  c.field("uColorH", &BevelShader::uColorH);
  c.field("uColorS", &BevelShader::uColorS);
  c.field("knockout", &BevelShader::knockout);
  c.field("sourceBitmap", &BevelShader::sourceBitmap);
  c.constructor<>();
}

void BevelShader::construct() {
  // The null checks let a subclass's source stand. Both sources are in place before the base
  // construct runs, and the uniforms are written only after it.
  if (glVertexSource_.isNull()) set_glVertexSource(kVertexSource);
  if (glFragmentSource_.isNull())
    set_glFragmentSource(rt::String(fragmentSource("gl_FragColor = texture2D(prism_Texture, prism_TextureCoordv);",
                                                   "gl_FragColor = texture2D(prism_Texture, prism_TextureCoordv);")));
  prism::BitmapFilterShader::construct();
  offset->value = rt::make<rt::Array<double>>(std::vector<double>{0, 0});
  uColorH->value = rt::make<rt::Array<double>>(std::vector<double>{0, 0, 0, 0});
  uColorS->value = rt::make<rt::Array<double>>(std::vector<double>{0, 0, 0, 0});
  knockout->value = rt::make<rt::Array<int32_t>>(std::vector<int32_t>{0});
}

RT_REGISTER(InnerCombineShader)
void InnerCombineShader::bind(rt::ClassBuilder<InnerCombineShader>& c) { c.constructor<>(); }
// The result keeps the source alpha, so nothing appears outside the shape. Knockout leaves the
// bevel alone, cut to the shape by src.a.
void InnerCombineShader::construct() {
  if (glFragmentSource_.isNull())
    set_glFragmentSource(rt::String(
        fragmentSource("gl_FragColor = vec4((src.rgb * (1.0 - bevel.a)) + (bevel.rgb * src.a), src.a);",
                       "gl_FragColor = bevel * src.a;")));
  BevelShader::construct();
}

RT_REGISTER(CombineShader)
void CombineShader::bind(rt::ClassBuilder<CombineShader>& c) { c.constructor<>(); }
// The factor 1 - src.a keeps the bevel outside: it is 0 where the source is opaque and 1 where it
// is empty.
void CombineShader::construct() {
  if (glFragmentSource_.isNull())
    set_glFragmentSource(rt::String(
        fragmentSource("gl_FragColor = src + bevel * (1.0 - src.a);", "gl_FragColor = bevel * (1.0 - src.a);")));
  BevelShader::construct();
}

RT_REGISTER(FullCombineShader)
void FullCombineShader::bind(rt::ClassBuilder<FullCombineShader>& c) { c.constructor<>(); }
// Adds the bevel with no mask, so it shows on both sides of the edge; knockout drops the source.
void FullCombineShader::construct() {
  if (glFragmentSource_.isNull())
    set_glFragmentSource(rt::String(fragmentSource("gl_FragColor = src + bevel;", "gl_FragColor = bevel;")));
  BevelShader::construct();
}

}  // namespace vxanimate::filters
