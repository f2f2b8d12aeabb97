/*
 * Keeps a bevel's settings, derives offsets, margins and pass counts from them, and picks the
 * shader for each render pass. construct and the setters of distance, angle, blur and type end in
 * __updateSize, which refreshes the derived fields and then the pass counts; __initShader later
 * compares its pass number with those counts. The lower passes blur the alpha and the last one
 * combines the result with the source image. The combine shaders are shared between filters, so
 * each __initShader call writes this filter's values into them again.
 */
#include "vxanimate/filters/BevelFilter.h"

#include <cmath>

#include "vxanimate/filters/BevelShaders.h"

namespace vxanimate::filters {

// The constructor defaults listed here repeat those of construct in the header, so the two lists
// have to be changed together.
RT_REGISTER(BevelFilter)
void BevelFilter::bind(rt::ClassBuilder<BevelFilter>& c) {
  using B = BevelFilter;
  c.field("__distance", &B::__distance);
  c.field("__angle", &B::__angle);
  c.field("__highlightColor", &B::__highlightColor);
  c.field("__highlightAlpha", &B::__highlightAlpha);
  c.field("__shadowColor", &B::__shadowColor);
  c.field("__shadowAlpha", &B::__shadowAlpha);
  c.field("__blurX", &B::__blurX);
  c.field("__blurY", &B::__blurY);
  c.field("__strength", &B::__strength);
  c.field("__quality", &B::__quality);
  c.field("__type", &B::__type);
  c.field("__knockout", &B::__knockout);
  c.field("__offsetX", &B::__offsetX);
  c.field("__offsetY", &B::__offsetY);
  c.field("__horizontalPasses", &B::__horizontalPasses);
  c.field("__verticalPasses", &B::__verticalPasses);
  c.property("distance", &B::get_distance, &B::set_distance);
  c.method("get_distance", &B::get_distance);
  c.method("set_distance", &B::set_distance, {"value"});
  c.property("angle", &B::get_angle, &B::set_angle);
  c.method("get_angle", &B::get_angle);
  c.method("set_angle", &B::set_angle, {"value"});
  c.property("highlightColor", &B::get_highlightColor, &B::set_highlightColor);
  c.method("get_highlightColor", &B::get_highlightColor);
  c.method("set_highlightColor", &B::set_highlightColor, {"value"});
  c.property("highlightAlpha", &B::get_highlightAlpha, &B::set_highlightAlpha);
  c.method("get_highlightAlpha", &B::get_highlightAlpha);
  c.method("set_highlightAlpha", &B::set_highlightAlpha, {"value"});
  c.property("shadowColor", &B::get_shadowColor, &B::set_shadowColor);
  c.method("get_shadowColor", &B::get_shadowColor);
  c.method("set_shadowColor", &B::set_shadowColor, {"value"});
  c.property("shadowAlpha", &B::get_shadowAlpha, &B::set_shadowAlpha);
  c.method("get_shadowAlpha", &B::get_shadowAlpha);
  c.method("set_shadowAlpha", &B::set_shadowAlpha, {"value"});
  c.property("blurX", &B::get_blurX, &B::set_blurX);
  c.method("get_blurX", &B::get_blurX);
  c.method("set_blurX", &B::set_blurX, {"value"});
  c.property("blurY", &B::get_blurY, &B::set_blurY);
  c.method("get_blurY", &B::get_blurY);
  c.method("set_blurY", &B::set_blurY, {"value"});
  c.property("strength", &B::get_strength, &B::set_strength);
  c.method("get_strength", &B::get_strength);
  c.method("set_strength", &B::set_strength, {"value"});
  c.property("quality", &B::get_quality, &B::set_quality);
  c.method("get_quality", &B::get_quality);
  c.method("set_quality", &B::set_quality, {"value"});
  c.property("type", &B::get_type, &B::set_type);
  c.method("get_type", &B::get_type);
  c.method("set_type", &B::set_type, {"value"});
  c.property("knockout", &B::get_knockout, &B::set_knockout);
  c.method("get_knockout", &B::get_knockout);
  c.method("set_knockout", &B::set_knockout, {"value"});
  c.method("__updateSize", &B::__updateSize);
  c.method("__calculateNumShaderPasses", &B::__calculateNumShaderPasses);
  c.method("clone", &B::clone);
  c.constructor<double, double, int32_t, double, int32_t, double, double, double, double, int32_t, rt::String, bool>(
      {{"distance", 4}, {"angle", 45}, {"highlightColor", 0xFFFFFF}, {"highlightAlpha", 1}, {"shadowColor", 0},
       {"shadowAlpha", 1}, {"blurX", 4}, {"blurY", 4}, {"strength", 1}, {"quality", 1}, {"type", "inner"},
       {"knockout", false}});
}

void BevelFilter::construct(double distance, double angle, int32_t highlightColor, double highlightAlpha,
                            int32_t shadowColor, double shadowAlpha, double blurX, double blurY, double strength,
                            int32_t quality, rt::String type, bool knockout) {
  __offsetX = 0;
  __offsetY = 0;
  __distance = distance;
  __angle = angle;
  __highlightColor = highlightColor;
  __highlightAlpha = highlightAlpha;
  __shadowColor = shadowColor;
  __shadowAlpha = shadowAlpha;
  __blurX = blurX;
  __blurY = blurY;
  __strength = strength;
  __quality = quality;
  __type = type.isNull() ? rt::String("inner") : type;
  __knockout = knockout;
  // Runs once all settings are stored, because it reads distance, angle, blur, quality and type
  // from the fields.
  __updateSize();
  // The combine pass reads the unfiltered image beside the blur result.
  __needSecondBitmapData = true;
  __preserveObject = true;
  __renderDirty = true;
}

// The value is stored before __updateSize runs, as that method reads the field and takes no
// argument. Setting an equal value neither marks the filter dirty nor recomputes anything.
double BevelFilter::set_distance(double v) {
  if (!(__distance == v)) {
    change(__distance, v);
    __updateSize();
  }
  return v;
}

double BevelFilter::set_angle(double v) {
  if (!(__angle == v)) {
    change(__angle, v);
    __updateSize();
  }
  return v;
}

double BevelFilter::set_blurX(double v) {
  if (!(__blurX == v)) {
    change(__blurX, v);
    __updateSize();
  }
  return v;
}

double BevelFilter::set_blurY(double v) {
  if (!(__blurY == v)) {
    change(__blurY, v);
    __updateSize();
  }
  return v;
}

// The type decides the margins as well as the shader: going from "inner" to "outer" turns margins
// of 0 into the reach of blur and offset, so the size is refreshed here too.
rt::String BevelFilter::set_type(rt::String v) {
  if (!(__type == v)) {
    change(__type, v);
    __updateSize();
  }
  return v;
}

// Only the twelve settings are passed on. The copy works out its own offsets, margins and pass
// counts in construct, so its counts fit the current quality even if this filter's have not
// followed yet.
rt::Ref<BevelFilter> BevelFilter::clone() {
  return rt::make<BevelFilter>(__distance, __angle, __highlightColor, __highlightAlpha, __shadowColor, __shadowAlpha,
                               __blurX, __blurY, __strength, __quality, __type, __knockout);
}

// Made on the first call and kept from then on. __initShader holds a pointer to this static
// reference, which is valid because the reference outlives the call.
const rt::Ref<prism::BitmapFilterShader>& BevelFilter::__innerCombineShader() {
  static const rt::Ref<prism::BitmapFilterShader> shader = rt::make<InnerCombineShader>();
  return shader;
}
const rt::Ref<prism::BitmapFilterShader>& BevelFilter::__combineShader() {
  static const rt::Ref<prism::BitmapFilterShader> shader = rt::make<CombineShader>();
  return shader;
}
const rt::Ref<prism::BitmapFilterShader>& BevelFilter::__fullCombineShader() {
  static const rt::Ref<prism::BitmapFilterShader> shader = rt::make<FullCombineShader>();
  return shader;
}

namespace {
// Puts a new array in place, so an array read from the parameter earlier keeps its contents.
void setFloats(const rt::Ref<prism::ShaderParameterFloat>& p, std::vector<double> values) {
  p->value = rt::make<rt::Array<double>>(std::move(values));
}
// Splits 0xRRGGBB into fractions of 255 and appends the alpha: 0xFF8000 with alpha 0.5 gives 1,
// about 0.502, 0 and 0.5. Bits above the lowest 24 are masked off.
std::vector<double> colourOf(int32_t rgb, double alpha) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}
}  // namespace

// With 2 horizontal and 2 vertical passes, passes 0 to 3 blur and pass 4 combines. The counts must
// be those __calculateNumShaderPasses last stored, or the combine step would land on the wrong
// pass.
rt::Ref<prism::Shader> BevelFilter::__initShader(rt::Value, int32_t pass, rt::Ref<prism::BitmapData> source) {
  const int32_t h = __horizontalPasses, v = __verticalPasses;
  if (pass < h + v) {
    // The strength goes into the last blur pass alone and the others get 1; given to each pass, it
    // would multiply up from pass to pass.
    const auto& blur = prism::BlurAlphaShader::forPass(prism::BlurPasses::radiusOf(pass, h, get_blurX(), get_blurY()),
                                                       pass == h + v - 1 ? get_strength() : 1.0);
    // Only the alpha of the colour matters to the passes after a blur.
    std::vector<double> colour = blur->uColor->value ? blur->uColor->value->items() : std::vector<double>{0, 0, 0, 0};
    // Brings the list to four entries first, so that writing the alpha at index 3 is in range.
    colour.resize(4, 0);
    colour[3] = 1;
    setFloats(blur->uColor, colour);
    return blur;
  }
  rt::String type = get_type();
  const rt::Ref<prism::BitmapFilterShader>* chosen = nullptr;
  if (type == "full") chosen = &__fullCombineShader();
  else if (type == "inner") chosen = &__innerCombineShader();
  else if (type == "outer") chosen = &__combineShader();
  // A type other than the three names gets no combine shader, though its blur passes and margins
  // are still set up as for "outer".
  if (!chosen) return nullptr;
  // The cast holds because each of the three functions above makes a subclass of BevelShader; a
  // new one must do so too.
  auto* shader = static_cast<BevelShader*>(chosen->get());
  shader->sourceBitmap->input = source;
  setFloats(shader->uColorH, colourOf(get_highlightColor(), get_highlightAlpha()));
  setFloats(shader->uColorS, colourOf(get_shadowColor(), get_shadowAlpha()));
  shader->knockout->value = rt::make<rt::Array<int32_t>>(std::vector<int32_t>{get_knockout() ? 1 : 0});
  setFloats(shader->offset, {__offsetX, __offsetY});
  return *chosen;
}

void BevelFilter::__updateSize() {
  constexpr double pi = 3.141592653589793;
  bool inner = !__type.isNull() && __type == "inner";
  // Truncation goes towards zero, so opposite angles give mirrored offsets: distance 4 at 45
  // degrees is 2.83 on each axis and becomes 2, at 225 degrees it becomes -2.
  __offsetX = std::trunc(std::cos(__angle * pi / 180) * __distance);
  __offsetY = std::trunc(std::sin(__angle * pi / 180) * __distance);
  // An inner bevel is drawn only where the shape already is, so it needs no room around it.
  if (inner) {
    __topExtension = __bottomExtension = __leftExtension = __rightExtension = 0;
  } else {
    // The shader samples at plus and minus the offset, so opposite sides get the same margin and
    // the sign is dropped. An offset of -2 with a blur of 4 asks for the margin of 6.
    __topExtension = __bottomExtension = prism::BlurPasses::margin(std::fabs(__offsetY) + __blurY);
    __leftExtension = __rightExtension = prism::BlurPasses::margin(std::fabs(__offsetX) + __blurX);
  }
  __calculateNumShaderPasses();
}

void BevelFilter::__calculateNumShaderPasses() {
  const int32_t h = prism::BlurPasses::count(__blurX, __quality);
  const int32_t v = prism::BlurPasses::count(__blurY, __quality);
  __horizontalPasses = h;
  __verticalPasses = v;
  // The extra pass is the combine step, which comes after both blurs.
  __numShaderPasses = h + v + 1;
}

}  // namespace vxanimate::filters
