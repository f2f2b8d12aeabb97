#pragma once
// Typed views of the atlas JSON: each view is the JSON object itself, read and written
// through accessor functions. Every member has its short key first and, for most, a long
// key second; every accessor goes through AnimationData::setFieldBool and converts:
//   Text   null stays null, anything else its text form
//   Int    null 0, numbers truncated towards zero, flags 1 or 0
//   Number null 0.0, integers and flags their value
//   Flag   true when the value's integer conversion is not 0
//   View   the value itself, unchecked
//   Array  the value when it is an array, else null
// The tables below are the one source of the accessors and of their by-name functions.
#include <array>
#include <typeinfo>

#include "runtime/Array.h"
#include "vxanimate/data/AnimationData.h"

namespace vxanimate::data {

namespace view {
struct Text {
  using type = rt::String;
  static type of(const rt::Value& v) { return rt::Convert<rt::String>::from(v); }
};
struct Int {
  using type = int32_t;
  static type of(const rt::Value& v) { return v.toInt(); }
};
struct Number {
  using type = double;
  static type of(const rt::Value& v) { return v.toFloat(); }
};
struct Flag {
  using type = bool;
  static type of(const rt::Value& v) { return !v.isNull() && v.toInt() != 0; }
};
struct View {
  using type = rt::Value;
  static type of(const rt::Value& v) { return v; }
};
struct List {
  using type = rt::Ref<rt::ArrayBase>;
  // Every array is an ArrayBase: its kind tells it without a dynamic cast.
  static type of(const rt::Value& v) {
    if (v.objectKind() != rt::ObjectKind::Array) return nullptr;
    return type(static_cast<rt::ArrayBase*>(v.asObject().get()));
  }
};

// Each element of a list: the reader's arrays in place, any other through a copy.
template <class F>
void forEach(const rt::ArrayBase& list, F&& f) {
  if (typeid(list) == typeid(rt::DynArray)) {
    for (const rt::Value& v : static_cast<const rt::DynArray&>(list)) f(v);
  } else {
    for (int32_t i = 0; i < list.length(); ++i) f(list.getValue(i));
  }
}

// Interned, as the JSON reader makes the keys of a document that the program interned,
// so a lookup compares pointers. Made when the library loads, before any document is read.
template <size_t N>
std::array<rt::String, N> keys(const char* const (&names)[N]) {
  std::array<rt::String, N> out;
  for (size_t i = 0; i < N; ++i) out[i] = rt::String::intern(names[i]);
  return out;
}
}  // namespace view

// GET(accessor, type, keys...) is a getter; SET(...) a getter with a setter.
#define VXANIMATE_VIEW_AnimAtlas(GET, SET)             \
  GET(AN, View, "AN", "ANIMATION")                   \
  GET(MD, View, "MD", "metadata")                    \
  GET(SD, View, "SD", "SYMBOL_DICTIONARY")
#define VXANIMATE_VIEW_SymbolDictionary(GET, SET) GET(S, List, "S", "Symbols")
#define VXANIMATE_VIEW_Animation(GET, SET)             \
  GET(N, Text, "N", "name")                          \
  GET(STI, View, "STI", "StageInstance")
#define VXANIMATE_VIEW_StageInstance(GET, SET) GET(SI, View, "SI", "SYMBOL_Instance")
#define VXANIMATE_VIEW_SymbolData(GET, SET)            \
  GET(SN, Text, "SN", "SYMBOL_name")                 \
  GET(TL, View, "TL", "TIMELINE")
#define VXANIMATE_VIEW_Timeline(GET, SET) SET(L, List, "L", "LAYERS")
#define VXANIMATE_VIEW_Layers(GET, SET)                \
  GET(LN, Text, "LN", "Layer_name")                  \
  GET(LT, Text, "LT", "Layer_type")                  \
  GET(Clpb, Text, "Clpb", "Clipped_by")              \
  SET(FR, List, "FR", "Frames")
#define VXANIMATE_VIEW_MetaData(GET, SET) GET(FRT, Number, "FRT", "framerate")
#define VXANIMATE_VIEW_Frame(GET, SET)                 \
  GET(N, Text, "N", "name")                          \
  GET(I, Int, "I", "index")                          \
  GET(DU, Int, "DU", "duration")                     \
  GET(E, List, "E", "elements")                      \
  SET(C, View, "C", "color")                         \
  GET(F, View, "F", "filters")
#define VXANIMATE_VIEW_Element(GET, SET) GET(ASI, View, "ASI", "ATLAS_SPRITE_instance")
#define VXANIMATE_VIEW_SymbolInstance(GET, SET)        \
  GET(SN, Text, "SN", "SYMBOL_name")                 \
  GET(IN, Text, "IN", "Instance_Name")               \
  GET(ST, Text, "ST", "symbolType")                  \
  GET(bitmap, View, "BM", "bitmap")                  \
  GET(FF, Int, "FF", "firstFrame")                   \
  GET(LP, Text, "LP", "loop")                        \
  GET(TRP, View, "TRP", "transformationPoint")       \
  GET(M3D, View, "M3D", "Matrix3D")                  \
  SET(C, View, "C", "color")                         \
  GET(F, View, "F", "filters")
#define VXANIMATE_VIEW_ColorEffects(GET, SET)          \
  GET(M, Text, "M", "mode")                          \
  GET(TC, Text, "TC", "tintColor")                   \
  GET(TM, Number, "TM", "tintMultiplier")            \
  GET(AM, Number, "AM", "alphaMultiplier")           \
  GET(AO, Int, "AO", "AlphaOffset")                  \
  GET(RM, Number, "RM", "RedMultiplier")             \
  GET(RO, Int, "RO", "redOffset")                    \
  GET(GM, Number, "GM", "greenMultiplier")           \
  GET(GO, Int, "GO", "greenOffset")                  \
  GET(BM, Number, "BM", "blueMultiplier")            \
  GET(BO, Int, "BO", "blueOffset")                   \
  GET(BRT, Number, "BRT", "Brightness")
#define VXANIMATE_VIEW_Filters(GET, SET)               \
  GET(ACF, View, "ACF", "AdjustColorFilter")         \
  GET(GF, View, "GF")
#define VXANIMATE_VIEW_AdjustColorFilter(GET, SET)     \
  GET(BRT, Number, "BRT", "brightness")              \
  GET(CT, Number, "CT", "contrast")                  \
  GET(SAT, Number, "SAT", "saturation")              \
  GET(H, Number, "H", "hue")
#define VXANIMATE_VIEW_BlurFilter(GET, SET)            \
  GET(BLX, Number, "BLX", "blurX")                   \
  GET(BLY, Number, "BLY", "blurY")                   \
  GET(Q, Int, "Q", "quality")
#define VXANIMATE_VIEW_GlowFilter(GET, SET)            \
  GET(C, Text, "C")                                  \
  GET(A, Number, "A")                                \
  GET(STR, Number, "STR", "strength")                \
  GET(KK, Flag, "KK", "knockout")                    \
  GET(IN, Flag, "IN")
#define VXANIMATE_VIEW_BevelFilter(GET, SET)           \
  GET(SC, Text, "SC", "shadowColor")                 \
  GET(SA, Number, "SA", "shadowAlpha")               \
  GET(HC, Text, "HC", "highlightColor")              \
  GET(HA, Number, "HA", "highlightAlpha")            \
  GET(STR, Number, "STR", "strength")                \
  GET(KK, Flag, "KK", "knockout")                    \
  GET(AL, Number, "AL", "angle")                     \
  GET(DST, Number, "DST", "distance")                \
  GET(TP, Text, "TP", "type")
#define VXANIMATE_VIEW_Bitmap(GET, SET)                \
  GET(N, Text, "N", "name")                          \
  GET(POS, View, "POS", "Position")
#define VXANIMATE_VIEW_AtlasSymbolInstance(GET, SET) GET(M3D, View, "M3D", "Matrix3D")
// The spritemap's meta object; read by name only.
#define VXANIMATE_VIEW_Meta(GET, SET) GET(resolution, Text, "resolution", "scale")

#define VXANIMATE_VIEWS(X)                                                                     \
  X(AnimAtlas) X(SymbolDictionary) X(Animation) X(StageInstance) X(SymbolData) X(Timeline)     \
  X(Layers) X(MetaData) X(Frame) X(Element) X(SymbolInstance) X(ColorEffects) X(Filters)       \
  X(AdjustColorFilter) X(BlurFilter) X(GlowFilter) X(BevelFilter) X(Bitmap)                    \
  X(AtlasSymbolInstance) X(Meta)

#define VXANIMATE_VIEW_GETTER(acc, T, ...)                                                     \
  static inline const auto keys_##acc = view::keys({__VA_ARGS__});                             \
  static view::T::type get_##acc(const rt::Value& object) {                                    \
    return view::T::of(AnimationData::setFieldBool(object, keys_##acc));                      \
  }
#define VXANIMATE_VIEW_SETTER(acc, T, ...)                                                     \
  VXANIMATE_VIEW_GETTER(acc, T, __VA_ARGS__)                                                   \
  static view::T::type set_##acc(const rt::Value& object, const rt::Value& value) {            \
    return view::T::of(AnimationData::setFieldBool(object, keys_##acc, value));                \
  }
#define VXANIMATE_DECLARE_VIEW(name)                                                           \
  class name : public rt::Object {                                                             \
    RT_CLASS(name, rt::Object, "vxanimate.data." #name)                                        \
   public:                                                                                     \
    VXANIMATE_VIEW_##name(VXANIMATE_VIEW_GETTER, VXANIMATE_VIEW_SETTER)                        \
  };

VXANIMATE_VIEWS(VXANIMATE_DECLARE_VIEW)

#undef VXANIMATE_DECLARE_VIEW
#undef VXANIMATE_VIEW_SETTER
#undef VXANIMATE_VIEW_GETTER

}  // namespace vxanimate::data
