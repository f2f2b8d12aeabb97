/*
 * Turns the colour effects and filters of an animation document into the objects that drawing
 * uses. A colour effect takes two steps: fromColorJson reads it into a ColorEffect enum value, and
 * parseColorEffect builds the effect object from that value's arguments, with colorEffectOf
 * running both. Filters are built in one step by fromFilterJson. The setFieldBool pair looks a
 * value up under several alternative keys, or writes it under the first.
 */
#include "vxanimate/data/AnimationData.h"

#include "runtime/Num.h"
#include "runtime/Record.h"
#include "vxanimate/data/AnimationEnums.h"
#include "vxanimate/data/AnimationViews.h"
#include "vxanimate/data/AtlasLog.h"
#include "vxanimate/effects/VxColorEffect.h"
#include "vxanimate/filters/BevelFilter.h"
#include "vxanimate/motion/AdjustColor.h"

namespace vxanimate::data {

using effects::VxColorEffect;

RT_REGISTER(AnimationData)
void AnimationData::bind(rt::ClassBuilder<AnimationData>& c) {
  // Reflection gets the form that takes plain values, since the overloads work on a span of
  // strings.
  c.staticMethod("setFieldBool", &AnimationData::setFieldBoolByName, {"object", "keys", "value"});
  c.staticMethod("colorFromString", &AnimationData::colorFromString, {"text"});
  c.staticMethod("fromColorJson", &AnimationData::fromColorJson, {"colorEffect"});
  c.staticMethod("parseColorEffect", &AnimationData::parseColorEffect, {"effect"});
  c.staticMethod("fromFilterJson", &AnimationData::fromFilterJson, {"filters"});
}

// A null value turns the call into a read, so null can't be written this way. A write goes to the
// first key even if the object already holds the value under a later one.
rt::Value AnimationData::setFieldBool(const rt::Value& object, std::span<const rt::String> keys,
                                      const rt::Value& value) {
  if (value.isNull()) return setFieldBool(object, keys);
  if (!object.isObject() || keys.empty()) return rt::Value();
  const rt::Ref<rt::Object>& o = object.asObject();
  if (o->objectKind() == rt::ObjectKind::Record) {
    static_cast<rt::Record*>(o.get())->set(keys.front(), value);
    return value;
  }
  // Any other object answers through reflection.
  return rt::Reflect::setField(object, keys.front(), value);
}

// Keys are tried in order and the first one found wins, with a fallback key after them. The result
// is a reference: into the record itself, to a shared null, or to the per-thread answer below. A
// caller that keeps it past a change to the record or another read must copy it.
const rt::Value& AnimationData::setFieldBool(const rt::Value& object, std::span<const rt::String> keys) {
  static const rt::Value none;
  static const rt::String unnamed = rt::String::intern("");
  if (!object.isObject()) return none;
  const rt::Ref<rt::Object>& o = object.asObject();
  // The kind check is what makes the static_cast valid; other objects take the slower way through
  // reflection.
  if (o->objectKind() == rt::ObjectKind::Record) {
    auto* record = static_cast<rt::Record*>(o.get());
    for (const rt::String& key : keys)
      if (const rt::Value* found = record->find(key)) return *found;
    const rt::Value* fallback = record->find(unnamed);
    return fallback ? *fallback : none;
  }
  // Any other object answers through reflection; its answer is held until the next read.
  thread_local rt::Value answer;
  answer = rt::Value();
  for (const rt::String& key : keys)
    if (rt::Reflect::hasField(object, key)) return answer = rt::Reflect::field(object, key);
  return answer = rt::Reflect::field(object, unnamed);
}

// Keys that are not an array leave the name list empty: a read then tries the fallback key alone,
// and a write gives null.
rt::Value AnimationData::setFieldBoolByName(rt::Value object, rt::Value keys, rt::Value value) {
  std::vector<rt::String> names;
  if (auto list = keys.as<rt::ArrayBase>())
    for (int32_t i = 0; i < list->length(); ++i) names.push_back(list->getValue(i).toText());
  return value.isNull() ? setFieldBool(object, names) : setFieldBool(object, names, value);
}

// Drops the first character, whatever it is, and reads the rest as hexadecimal: "#FF8000" becomes
// "0xFF8000", which is 16744448. Text that doesn't parse gives null.
rt::Value AnimationData::colorFromString(rt::String text) {
  std::string digits = "0x";
  if (!text.isNull()) {
    // Past the first character: its first byte in a pure-ASCII text, without a new string.
    std::string_view view = text.view();
    // On an empty view substr(1) would throw, hence the 0. Other texts may start with a character
    // of several bytes, so they are cut by character instead.
    if (text.isAscii()) digits.append(view.substr(view.empty() ? 0 : 1));
    else digits += text.substr(1).text();
  }
  auto parsed = rt::parseInt(digits, {.hex = true, .overflow = rt::IntOverflow::Wrap});
  return parsed ? rt::Value(*parsed) : rt::Value();
}

// Each mode has two accepted spellings. No effect gives None quietly, while a missing or unknown
// mode gives None and a report.
rt::Ref<rt::EnumValue> AnimationData::fromColorJson(rt::Value effect) {
  if (effect.isNull()) return ColorEffect::None();
  rt::String mode = ColorEffects::get_M(effect);
  auto is = [&](const char* a, const char* b) { return !mode.isNull() && (mode == a || mode == b); };
  if (is("AD", "Advanced")) {
    auto t = rt::make<prism::ColorTransform>();
    t->redMultiplier = ColorEffects::get_RM(effect);
    t->redOffset = ColorEffects::get_RO(effect);
    t->greenMultiplier = ColorEffects::get_GM(effect);
    t->greenOffset = ColorEffects::get_GO(effect);
    t->blueMultiplier = ColorEffects::get_BM(effect);
    t->blueOffset = ColorEffects::get_BO(effect);
    t->alphaMultiplier = ColorEffects::get_AM(effect);
    t->alphaOffset = ColorEffects::get_AO(effect);
    return ColorEffect::Advanced(t);
  }
  if (is("Alpha", "CA")) return ColorEffect::Alpha(ColorEffects::get_AM(effect));
  if (is("Brightness", "CBRT")) return ColorEffect::Brightness(ColorEffects::get_BRT(effect));
  if (is("T", "Tint")) {
    int32_t color = colorFromString(ColorEffects::get_TC(effect)).toInt();
    // The order of the arguments, colour then multiplier, is the one parseColorEffect reads back
    // by index.
    return ColorEffect::Tint(color, ColorEffects::get_TM(effect));
  }
  reportError("color Effect mode " + quoted(mode) + " is invalid or not supported!");
  return ColorEffect::None();
}

// None becomes null, so callers get an effect object only when there is something to apply.
rt::Ref<VxColorEffect> AnimationData::parseColorEffect(rt::Value value) {
  auto effect = ColorEffect::of(value);
  if (!effect || effect->index() == ColorEffect::NONE) return nullptr;
  // An argument that is missing reads as null instead of running past the end of the list.
  auto arg = [&](size_t i) { return i < effect->args().size() ? effect->args()[i] : rt::Value(); };
  switch (effect->index()) {
    case ColorEffect::ADVANCED: return rt::make<effects::VxAdvanced>(arg(0).as<prism::ColorTransform>());
    case ColorEffect::ALPHA: return rt::make<effects::VxAlpha>(arg(0).toFloat());
    case ColorEffect::BRIGHTNESS: return rt::make<effects::VxBrightness>(arg(0).toFloat());
    case ColorEffect::TINT: return rt::make<effects::VxTint>(arg(0).toInt(), arg(1).toFloat());
    default: return rt::make<VxColorEffect>();
  }
}

// Null can also come back for a given effect: an unsupported mode is read as None, which has no
// effect object.
rt::Ref<VxColorEffect> AnimationData::colorEffectOf(const rt::Value& colorEffect) {
  if (colorEffect.isNull()) return nullptr;
  return parseColorEffect(rt::Value(fromColorJson(colorEffect)));
}

// Null filters give null, but an object without any known filter gives an empty list. Filters are
// added in the order reflection lists the fields, and unknown names are skipped without a report.
rt::Ref<prism::FilterList> AnimationData::fromFilterJson(rt::Value filters) {
  if (filters.isNull()) return nullptr;
  auto list = rt::make<prism::FilterList>();
  auto color = [](const rt::String& text) { return colorFromString(text).toInt(); };
  for (const rt::String& name : rt::Reflect::fields(filters)) {
    rt::Value f = rt::Reflect::field(filters, name);
    if (name == "ACF" || name == "AdjustColorFilter") {
      auto adjust = rt::make<motion::AdjustColor>();
      adjust->set_hue(AdjustColorFilter::get_H(f));
      adjust->set_brightness(AdjustColorFilter::get_BRT(f));
      adjust->set_contrast(AdjustColorFilter::get_CT(f));
      adjust->set_saturation(AdjustColorFilter::get_SAT(f));
      // The matrix is computed from the four settings, so they must all be set before this call.
      list->push(rt::make<prism::ColorMatrixFilter>(adjust->calculateFinalFlatArray()));
    } else if (name == "BLF" || name == "BlurFilter") {
      list->push(rt::make<prism::BlurFilter>(BlurFilter::get_BLX(f), BlurFilter::get_BLY(f), BlurFilter::get_Q(f)));
    } else if (name == "BF" || name == "BevelFilter") {
      // Blur sizes and quality are read from the bevel's own entry through the BlurFilter readers.
      // The glow below does the same, so a change to those readers reaches all three filters.
      list->push(rt::make<vxanimate::filters::BevelFilter>(
          BevelFilter::get_DST(f), BevelFilter::get_AL(f), color(BevelFilter::get_HC(f)), BevelFilter::get_HA(f),
          color(BevelFilter::get_SC(f)), BevelFilter::get_SA(f), BlurFilter::get_BLX(f), BlurFilter::get_BLY(f),
          BevelFilter::get_STR(f), BlurFilter::get_Q(f), BevelFilter::get_TP(f), BevelFilter::get_KK(f)));
    } else if (name == "GF" || name == "GlowFilter") {
      list->push(rt::make<prism::GlowFilter>(color(GlowFilter::get_C(f)), GlowFilter::get_A(f),
                                             BlurFilter::get_BLX(f), BlurFilter::get_BLY(f), GlowFilter::get_STR(f),
                                             BlurFilter::get_Q(f), GlowFilter::get_IN(f), GlowFilter::get_KK(f)));
    }
  }
  return list;
}

}  // namespace vxanimate::data
