// Script texts: made by tag into the play state's text map, shown on the target
// instance, styled through any text the play state can name.
#include "runtime/FileSystem.h"
#include "runtime/StringTools.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Paths.h"
#include "source/veradid/CallbackSets.h"
#include "source/veradid/LuaUtils.h"
#include "source/veradid/ScriptCallbacks.h"
#include "vexel/text/VxText.h"

namespace veradid {

// Registers the callbacks that let scripts create, style, read, show and remove texts. makeLuaText
// stores a formatted text under its tag in the play state's modchartTexts map, and addLuaText
// later puts it on the target instance. The styling and reading callbacks find their text through
// LuaUtils::getTextObject, while adding and removing go straight to the map. Most setters share
// withText, which handles the lookup, the report of a missing text and the true or false answer.
RT_REGISTER(TextFunctions)
void TextFunctions::bind(rt::ClassBuilder<TextFunctions>& c) { c.staticMethod("implement", &TextFunctions::implement, {"lua"}); }

namespace {

using vexel::text::VxText;
using vexel::text::VxTextBorderStyle;

// A font in the mod folders takes priority over the built-in one. The fallback path is not checked
// for existence: "osdmono.ttf" without a mod copy simply becomes "assets/fonts/osdmono.ttf".
rt::String fontPath(const rt::String& name) {
  const rt::String mod = backend::Paths::modFolders(rt::String("fonts/") + name);
  if (rt::FileSystem::exists(mod)) return mod;
  return rt::String("assets/fonts/") + name;
}

rt::Value addToTarget(const rt::Value& object) {
  const rt::Value args[] = {object};
  return rt::Reflect::callNamed(LuaUtils::getTargetInstance(), "add", args);
}

// The text a tag names, or null after reporting "<callback>: Object <tag> doesn't exist!".
rt::Ref<VxText> found(const char* callback, const ScriptArgs& a) {
  rt::Ref<VxText> text = LuaUtils::getTextObject(a.text(0)).as<VxText>();
  if (!text) traceProblem(rt::String(callback) + ": Object " + a.text(0) + " doesn't exist!");
  return text;
}

rt::Value makeLuaText(const CallbackContext& c, const ScriptArgs& a) {
  // Dots are stripped from the tag before it is stored, so "score.text" is kept as "scoretext",
  // and later calls have to use that form. The reset comes before the new text is stored and so
  // concerns the earlier holder of the tag.
  const rt::String tag = rt::replace(a.textOr(0, ""), ".", "");
  LuaUtils::resetTextTag(tag);
  // Script order is tag, text, width, x, y, whereas the constructor takes the position first,
  // hence the mixed indices.
  auto text = rt::make<VxText>(a.number(3), a.number(4), static_cast<double>(a.integer(2)), a.text(1), 16, true);
  // The starting look is white, centred, size 16, with a black outline. The setters can change
  // each of these afterwards.
  text->setFormat(fontPath("osdmono.ttf"), 16, static_cast<int32_t>(0xFFFFFFFF), "center", VxTextBorderStyle::OUTLINE,
                  static_cast<int32_t>(0xFF000000), true);
  auto cameras = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
  // The text is tied to the HUD camera, and its zero scroll factor keeps it in place when a camera
  // scrolls.
  cameras->push(c.game().camHUD);
  text->set_cameras(cameras);
  text->scrollFactor.set(0, 0);
  text->set_borderSize(2);
  // From here the text can be found by its tag, but it is not part of the target until addLuaText
  // is called.
  c.game().modchartTexts->set(tag, text);
  return rt::Value();
}

// The setters: each finds its text, applies one change and answers true.
template <class Apply>
rt::Value withText(const char* callback, const ScriptArgs& a, Apply apply) {
  rt::Ref<VxText> text = found(callback, a);
  if (!text) return false;
  // The change runs before withText returns, so the setters' lambdas can hold the script arguments
  // by reference. They also read those arguments only here, so nothing is converted when the text
  // is missing.
  apply(*text);
  return true;
}

rt::Value setTextString(const CallbackContext&, const ScriptArgs& a) {
  return withText("setTextString", a, [&](VxText& t) { t.set_text(a.text(1)); });
}
rt::Value setTextSize(const CallbackContext&, const ScriptArgs& a) {
  return withText("setTextSize", a, [&](VxText& t) { t.set_size(a.integer(1)); });
}
rt::Value setTextWidth(const CallbackContext&, const ScriptArgs& a) {
  return withText("setTextWidth", a, [&](VxText& t) { t.set_fieldWidth(a.number(1)); });
}
rt::Value setTextHeight(const CallbackContext&, const ScriptArgs& a) {
  return withText("setTextHeight", a, [&](VxText& t) { t.set_fieldHeight(a.number(1)); });
}
rt::Value setTextAutoSize(const CallbackContext&, const ScriptArgs& a) {
  return withText("setTextAutoSize", a, [&](VxText& t) { t.set_autoSize(a.flag(1)); });
}
rt::Value setTextColor(const CallbackContext&, const ScriptArgs& a) {
  return withText("setTextColor", a, [&](VxText& t) { t.set_color(backend::CoolUtil::colorFromString(a.text(1))); });
}
rt::Value setTextFont(const CallbackContext&, const ScriptArgs& a) {
  // The name goes through fontPath, so scripts give a file name with its extension and no folder.
  return withText("setTextFont", a, [&](VxText& t) { t.set_font(fontPath(a.text(1))); });
}
rt::Value setTextItalic(const CallbackContext&, const ScriptArgs& a) {
  return withText("setTextItalic", a, [&](VxText& t) { t.set_italic(a.flag(1)); });
}

rt::Value setTextBorder(const CallbackContext&, const ScriptArgs& a) {
  rt::Ref<VxText> text = found("setTextBorder", a);
  if (!text) return false;
  const double size = a.number(1);
  // A size of zero or less means no border, and the style argument is then ignored. With a
  // positive size, a missing style becomes "outline".
  const rt::String style = size > 0 ? a.textOr(3, "outline") : rt::String("none");
  backend::CoolUtil::setTextBorderFromString(text, style);
  // The size is written only when positive, so switching the border off keeps the old width. The
  // colour below is set in both cases.
  if (size > 0) text->set_borderSize(size);
  text->set_borderColor(backend::CoolUtil::colorFromString(a.text(2)));
  return true;
}

rt::Value setTextAlignment(const CallbackContext&, const ScriptArgs& a) {
  rt::Ref<VxText> text = found("setTextAlignment", a);
  if (!text) return false;
  // Left is applied first as the fallback, so an unknown word such as "middle" resets the text to
  // left instead of keeping its old alignment.
  text->set_alignment("left");
  const rt::String wanted = rt::trim(a.textOr(1, "left")).toLowerCase();
  if (wanted == "center" || wanted == "right") text->set_alignment(wanted);
  return true;
}

rt::Value getTextString(const CallbackContext&, const ScriptArgs& a) {
  rt::Ref<VxText> text = LuaUtils::getTextObject(a.text(0)).as<VxText>();
  // A text whose string is null takes the same route as a missing one: it is reported and the
  // script gets null. This is why the lookup does not go through found.
  if (text && !text->text.isNull()) return text->text;
  traceProblem(rt::String("getTextString: Object ") + a.text(0) + " doesn't exist!");
  return rt::Value();
}

rt::Value getTextSize(const CallbackContext&, const ScriptArgs& a) {
  rt::Ref<VxText> text = found("getTextSize", a);
  // A missing text gives -1, which the script can tell apart from a usual size. getTextWidth
  // answers 0 in the same case.
  return text ? text->get_size() : -1;
}

rt::Value getTextFont(const CallbackContext&, const ScriptArgs& a) {
  rt::Ref<VxText> text = found("getTextFont", a);
  return text ? rt::Value(text->get_font()) : rt::Value();
}

rt::Value getTextWidth(const CallbackContext&, const ScriptArgs& a) {
  rt::Ref<VxText> text = found("getTextWidth", a);
  return text ? text->get_fieldWidth() : 0.0;
}

rt::Value addLuaText(const CallbackContext& c, const ScriptArgs& a) {
  auto& texts = *c.game().modchartTexts;
  // An unknown tag does nothing and is not reported. Only texts in the map count, so other texts
  // that the setters can reach cannot be added this way.
  if (texts.exists(a.text(0))) addToTarget(rt::Value(texts.get(a.text(0))));
  return rt::Value();
}

rt::Value removeLuaText(const CallbackContext& c, const ScriptArgs& a) {
  auto& texts = *c.game().modchartTexts;
  const rt::String tag = a.text(0);
  if (!texts.exists(tag)) return rt::Value();
  rt::Ref<VxText> text = texts.get(tag);
  if (!text) rt::throwNullObject();
  const bool destroy = a.flag(1, true);
  // The text is killed, removed from the target and only then discarded, with its map entry going
  // last. With the flag false, the text leaves the target but keeps its tag and can be added
  // again.
  if (destroy) text->kill();
  const rt::Value args[] = {rt::Value(text), rt::Value(true)};
  rt::Reflect::callNamed(LuaUtils::getTargetInstance(), "remove", args);
  if (destroy) {
    vexel::util::VxDestroyUtil::discard(text);
    texts.remove(tag);
  }
  return rt::Value();
}

// The first string in a row is the name scripts call. The callbacks repeat that name in their own
// reports, so a rename has to be made in both places.
constexpr Registration kTextCallbacks[] = {
    {"makeLuaText", &makeLuaText, false},
    {"setTextString", &setTextString, false},
    {"setTextSize", &setTextSize, false},
    {"setTextWidth", &setTextWidth, false},
    {"setTextHeight", &setTextHeight, false},
    {"setTextAutoSize", &setTextAutoSize, false},
    {"setTextBorder", &setTextBorder, false},
    {"setTextColor", &setTextColor, false},
    {"setTextFont", &setTextFont, false},
    {"setTextItalic", &setTextItalic, false},
    {"setTextAlignment", &setTextAlignment, false},
    {"getTextString", &getTextString, false},
    {"getTextSize", &getTextSize, false},
    {"getTextFont", &getTextFont, false},
    {"getTextWidth", &getTextWidth, false},
    {"addLuaText", &addLuaText, false},
    {"removeLuaText", &removeLuaText, false},
};

}  // namespace

void TextFunctions::implement(const rt::Ref<JambleLua>& lua) {
  // A null script throws here, before registerSet is handed a reference to it.
  if (!lua) rt::throwNullObject();
  registerSet(*lua, kTextCallbacks);
}

}  // namespace veradid
