// VxUI: parameter lists and "change" elements, the shared attribute readers (colours,
// borders, fonts) and the widget element loaders: texts, check boxes, buttons with their
// skins and label styles, text inputs and numeric steppers.
#include <algorithm>
#include <string>

#include "platform/prism/Assets.h"
#include "platform/prism/Error.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UParse.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/ILabeled.h"
#include "vexel/addons/ui/interfaces/IResizable.h"
#include "vexel/addons/ui/interfaces/IVxUIButton.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::addons::ui {

using rt::String;
using interfaces::IVxUIButton;

namespace {

// Bridges the double results of the size readers to the int32_t sizes and offsets that the widgets
// take.
int32_t truncated(double value) { return rt::toInt(value); }

// Each look's names in "graphic" children: normal 0, highlighted 1, pressed 2; -1 for any other.
int32_t graphicLook(const String& name) {
  // A child whose name reads as empty counts as the normal look. The result doubles as an index
  // into the skin's name and slice lists, where the toggled looks sit three places further on.
  if (name == "" || name == "inactive" || name == "normal" || name == "up") return IVxUIButton::UP;
  if (name == "active" || name == "highlight" || name == "hilight" || name == "hover" || name == "over")
    return IVxUIButton::OVER;
  if (name == "down" || name == "pressed" || name == "pushed") return IVxUIButton::DOWN;
  return -1;
}

// A skin image that names no image asset: the image reader logs it and goes on with the id,
// which leaves a look without a picture (or the button without frames at all), so the element
// is refused with the reader's message instead.
void requireSkinImage(const rt::Ref<rt::Xml>& child, const String& image) {
  // An empty image passes, because a child may bring only a slice9 or leave its look to the
  // fallbacks in _loadButton. The check uses the same U::gfx id that is looked up later.
  if (image.empty() || prism::Assets::exists(U::gfx(image), "IMAGE")) return;
  // Called for its effect alone, the result being dropped; the throw after it keeps the loader
  // from going on with the id.
  U::xml_gfx(child, "image");
  rt::throwError(String("couldn't load bmp \"image\""));
}

// The same for label "color" children, where "highlight" names nothing.
int32_t labelLook(const String& name) { return name == "highlight" ? -1 : graphicLook(name); }

// The first member of a sprite group that is a T.
template <class T>
rt::Ref<T> firstMemberOf(const rt::Ref<VxSprite>& label) {
  // Gives null for a label that is no group, so callers can pass any label. Members are tried in
  // list order, so in a group of icon and caption the icon is passed over and the caption is
  // returned.
  auto group = rt::dynamicCast<group::VxTypedSpriteGroup>(label);
  auto members = group ? group->get_members() : nullptr;
  if (!members) return nullptr;
  for (int32_t i = 0; i < members->length(); ++i)
    if (auto found = rt::dynamicCast<T>(members->get(i))) return found;
  return nullptr;
}

}  // namespace

// ---- parameters and changes ----

VxUI::ParamList VxUI::getParams(XmlRef data) {
  // Null data and an element without param children both give a null list. If there are param
  // children but each lacks a type or value, the result is an empty list instead, which callers
  // can tell apart.
  std::vector<XmlRef> children = data ? data->elementsNamed("param") : std::vector<XmlRef>{};
  if (children.empty()) return nullptr;
  std::vector<rt::Value> entries;
  for (const XmlRef& param : children) {
    if (!param->exists("type") || !param->exists("value")) continue;
    const String type = U::xml_str(param, "type", true);
    const String text = U::xml_str(param, "value");
    rt::Value value(text);
    // The value starts out as the raw text, so a type that matches none of the branches is kept as
    // a string. For a bool, any text but "true" or "1" gives false.
    if (type == "bool" || type == "boolean") {
      const String lower = text.toLowerCase();
      value = rt::Value(lower == "true" || lower == "1");
    } else if (type == "int") {
      auto number = parse::integer(text);
      // Text that is no integer becomes a null entry rather than being skipped, so the params
      // after it keep their positions.
      value = number ? rt::Value(*number) : rt::Value();
    } else if (type == "float") {
      value = rt::Value::exactFloat(parse::number(text));
    } else if (type == "color" || type == "hex") {
      auto color = parse::colorOf(text);
      // The next line dereferences color, so control must not come back from badHex.
      if (!color) parse::badHex(text);
      value = rt::Value(*color);
    }
    auto entry = rt::Record::withCapacity(2);
    entry->set("value", value);
    // Without a sort attribute a param gets -1 and comes ahead of those numbered from 0 up.
    entry->set("sort", U::xml_i(param, "sort", -1));
    entries.push_back(rt::Value(entry));
  }
  // Stability keeps document order among equal sort values: params a (sort 2), b (none), c (sort
  // 0), d (none) come out as b, d, c, a.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const rt::Value& a, const rt::Value& b) { return sortParams(a, b) < 0; });
  auto list = rt::make<rt::DynArray>();
  // The sort key has done its work here; the list carries the bare values.
  for (const rt::Value& entry : entries) list->push(entry.as<rt::Record>()->get("value"));
  return list;
}

// Compares instead of subtracting, so sort values far apart cannot overflow the result. Only its
// sign matters to getParams.
int32_t VxUI::sortParams(rt::Value a, rt::Value b) {
  const int32_t first = rt::Reflect::field(a, "sort").toInt(), second = rt::Reflect::field(b, "sort").toInt();
  if (first < second) return -1;
  if (second < first) return 1;
  return 0;
}

// Applies text and label at once while walking the attributes, but only collects width and height,
// so that a change of both ends in one resize. A name that matches no asset is ignored.
void VxUI::_changeThing(XmlRef data) {
  WidgetRef thing = getAsset(U::xml_name(data), true);
  if (!thing) return;
  // -1 stands for "not given", so a width or height that loads as exactly -1 also leaves that side
  // alone.
  double newWidth = -1, newHeight = -1;
  for (const String& attribute : data->attributeNames()) {
    if (attribute == "text") {
      if (auto text = rt::dynamicCast<VxUIText>(thing)) text->set_text(_loadString(data, "text"));
    } else if (attribute == "label") {
      const String label = _loadString(data, "label");
      // Works on whatever exposes a label, whereas the text attribute above reaches only a
      // VxUIText.
      if (auto* labeled = interfaces::ILabeled::of(thing.get()))
        if (auto shown = labeled->getLabel()) shown->set_text(label);
    } else if (attribute == "width") {
      newWidth = _loadWidth(data);
    } else if (attribute == "height") {
      newHeight = _loadHeight(data);
    }
  }
  auto* resizable = dynamic_cast<interfaces::IResizable*>(thing.get());
  if (resizable && (newWidth != -1 || newHeight != -1)) {
    // resize needs both sides, so the missing one is filled with the current size: width 120 on an
    // 80 by 20 widget gives resize(120, 20). Reading it after the loop means a new text or label
    // is already in place.
    if (newWidth == -1) newWidth = thing->get_width();
    if (newHeight == -1) newHeight = thing->get_height();
    resizable->resize(newWidth, newHeight);
  }
  // Without a param child the widget keeps the params it has; getParams would give null here and
  // wipe them.
  if (data->firstElementNamed("param"))
    if (auto* carrier = dynamic_cast<interfaces::IHasParams*>(thing.get())) carrier->set_params(getParams(data));
}

// Sets the params even when the element has no param child, in which case the carrier receives a
// null list. An unknown name gives a null thing, and the cast of a null pointer is null too, so
// nothing happens.
void VxUI::_changeParamsThing(XmlRef data) {
  WidgetRef thing = getAsset(U::xml_name(data), true);
  if (auto* carrier = dynamic_cast<interfaces::IHasParams*>(thing.get())) carrier->set_params(getParams(data));
}

// ---- shared readers ----

int32_t VxUI::_loadColor(XmlRef data, String attribute, int32_t defaultColor) {
  // Three sources in order: the named attribute, then "value" if the element itself bears that
  // name, then the default. Read for "color", the element <color value="0xFF0000"/> thus yields
  // red. Text that is present but unreadable is refused and does not fall back to the default.
  String text = U::xml_str(data, attribute);
  if (text.empty() && data->nodeName() == attribute) text = U::xml_str(data, "value");
  if (text.empty()) return defaultColor;
  auto color = parse::colorOf(text);
  if (!color) parse::badHex(text);  // a message string, not the kit's error
  return *color;
}

// Takes the border from BorderDef and then replaces its size, since border_size goes through the
// layout's own size reader and the element's rounding rule. Without the attribute the size is
// worked out from a fallback of 1.
BorderDef::Ref VxUI::_loadBorder(XmlRef data) {
  auto border = BorderDef::fromXML(data);
  border->size = truncated(doRound(_getDataSize("h", U::xml_str(data, "border_size"), 1), getRound(data, "floor")));
  return border;
}

// No font attribute gives a null string, not an empty one, and the style is then not looked at.
String VxUI::_loadFontFace(XmlRef data) {
  const String face = U::xml_str(data, "font");
  if (face.empty()) return String();
  return font(face, U::xml_str(data, "style"));
}

// The size set by fromXML is overwritten, so that "size" is read as a layout height with a
// fallback of 8.
FontDef::Ref VxUI::_loadFontDef(XmlRef data) {
  auto def = FontDef::fromXML(data);
  def->set_size(truncated(_loadHeight(data, 8, "size")));
  return def;
}

// The result holds one of three things: an asset id when the source attribute is given, a sprite
// built from the child element, or null when there is neither. The attribute wins, and the child
// is then not loaded.
rt::Value VxUI::loadPartGraphic(const XmlRef& data, const String& source, const char* childName) {
  if (!source.empty()) return rt::Value(U::gfx(source));
  XmlRef child = data->firstElementNamed(childName);
  if (!child) return rt::Value();
  // A slice9 on the child decides between a stretchable sprite and a plain one.
  if (!U::xml_str(child, "slice9").empty()) return rt::Value(_load9SliceSprite(child));
  return rt::Value(_loadSprite(child));
}

// ---- texts and check boxes ----

VxUI::WidgetRef VxUI::_loadText(XmlRef data) {
  const String text = _loadString(data, "text");
  // The height falls back to -1, which the h > 0 test below reads as "keep the natural height".
  const int32_t w = truncated(_loadWidth(data, 100)), h = truncated(_loadHeight(data, -1));
  const String face = _loadFontFace(data);
  // Refused before any widget exists, so there is nothing to release when this throws.
  if (U::xml_bool(data, "input"))
    prism::raise<prism::Error>("VxUI._loadText(): <text> with input has been deprecated. Use <input_text> instead.");
  String align = U::xml_str(data, "align");
  // Turns an empty align into a null string, so setFormat receives "not given" in one form only.
  if (align.empty()) align = String();
  const int32_t size = truncated(_loadHeight(data, 8, "size", "floor"));
  const int32_t color = _loadColor(data);
  auto border = _loadBorder(data);
  auto widget = rt::make<VxUIText>(0, 0, w, text, size);
  widget->setFormat(face, size, color, align);
  border->apply(widget);
  widget->drawFrame();
  if (data->firstElementNamed("param")) widget->set_params(getParams(data));
  // Checked after font, size and border are set, since the comparison is with the height they lead
  // to. The current width is passed back unchanged.
  if (h > 0 && widget->get_height() != h) widget->resize(widget->get_width(), h);
  // The widget was built with this very text, so setting it again would be no change. Going
  // through a blank first makes the second call a real one, now with the format and size in place.
  widget->set_text(" ");
  widget->set_text(text);
  return widget;
}

// Builds the box and mark first, then the widget around them, then styles its label through
// formatButtonText. Offsets, text and checked state follow the styling.
rt::Ref<VxUICheckBox> VxUI::_loadCheckBox(XmlRef data) {
  const String label = _loadString(data, "label");
  const bool checked = U::xml_bool(data, "checked");
  const int32_t labelWidth = truncated(_loadWidth(data, 100, "label_width"));
  const String checkSource = U::xml_str(data, "check_src", true), boxSource = U::xml_str(data, "box_src", true);
  ParamList params = data->firstElementNamed("param") ? getParams(data) : nullptr;
  const rt::Value box = loadPartGraphic(data, boxSource, "box");
  const rt::Value mark = loadPartGraphic(data, checkSource, "check");
  auto checkBox = rt::make<VxUICheckBox>(0, 0, box, mark, label, labelWidth, params);
  // Does nothing without a text child; the label then keeps the look it was built with.
  formatButtonText(data, checkBox);
  checkBox->set_textX(truncated(_loadWidth(data, 0, "text_x")));
  checkBox->set_textY(truncated(_loadHeight(data, 0, "text_y")));
  checkBox->set_text(label);
  checkBox->set_checked(checked);
  return checkBox;
}

// ---- buttons ----

VxUI::WidgetRef VxUI::_loadButton(XmlRef data, bool giveParams, bool isToggle, String loadCode) {
  // Builds one of three buttons: a text button when no sprite is given, a sprite button, or a
  // sprite button whose label groups sprite and caption. After that come the skin, the label
  // style, the label shift and the hand-over of generated images, in that order.
  const int32_t color = _loadColor(data);
  const double resizeRatio = U::xml_f(data, "resize_ratio", -1);
  math::VxPoint resizePoint = _loadCompass(data);
  const bool resizeLabel = U::xml_bool(data, "resize_label");
  rt::Ref<VxSprite> normalSprite, toggledSprite;
  // The last matching child wins. On a button that is no toggle the toggle flag is ignored, so a
  // child marked with it becomes the normal sprite.
  for (const XmlRef& child : data->elementsNamed("sprite")) {
    auto sprite = _loadThing("sprite", child);
    if (isToggle && U::xml_bool(child, "toggle")) toggledSprite = sprite;
    else normalSprite = sprite;
  }
  const String label = _loadString(data, "label");
  // 0 means "not given"; the default skin further down puts 80 and 20 in its place.
  const int32_t w = truncated(_loadWidth(data, 0)), h = truncated(_loadHeight(data, 0));
  ParamList params = data->firstElementNamed("param") ? getParams(data) : nullptr;
  const std::vector<XmlRef> graphics = data->elementsNamed("graphic");

  rt::Ref<VxSprite> button;
  rt::Ref<VxUIButton> textButton;
  rt::Ref<VxUISpriteButton> spriteButton;
  if (!normalSprite) {
    textButton = rt::make<VxUIButton>(0, 0, label, rt::Value(), graphics.empty(), false, color);
    // The keys of generated images go to this UI's cleanup list at the end of the method, so the
    // button's own cleanup is switched off.
    textButton->_autoCleanup = false;
    button = textButton;
  } else if (label.empty()) {
    spriteButton = rt::make<VxUISpriteButton>(0, 0, normalSprite);
    button = spriteButton;
  } else {
    // Provisional style; a text child replaces it further down through formatButtonText, which
    // finds this caption inside the group.
    auto caption = rt::make<VxUIText>(0, 0, 80, label, 8);
    caption->setFormat(String(), 8, 0x333333, "center");
    auto both = rt::make<group::VxTypedSpriteGroup>();
    both->add(normalSprite);
    both->add(caption);
    spriteButton = rt::make<VxUISpriteButton>(0, 0, both);
    button = spriteButton;
  }
  // Used unchecked below: each button kind made above has to implement this interface, and
  // IHasParams as well when giveParams is set.
  auto* skin = dynamic_cast<IVxUIButton*>(button.get());
  skin->set_resize_ratio(resizeRatio);
  skin->set_resize_point(resizePoint);
  // Comes after set_resize_point because the point is given back here; it must not be used from
  // this line on.
  resizePoint->put();
  skin->set_autoResizeLabel(resizeLabel);
  if (giveParams) dynamic_cast<interfaces::IHasParams*>(button.get())->set_params(params);

  using AssetList = IVxUIButton::AssetList;
  using SliceList = IVxUIButton::SliceList;
  // Only the first graphic child is asked. When it is blank, the other graphic children are
  // ignored and the three looks get empty ids.
  if (!graphics.empty() && U::xml_bool(graphics[0], "blank")) {
    skin->loadGraphicSlice9(rt::newArray<rt::Value>({rt::Value(String("")), rt::Value(String("")), rt::Value(String(""))}),
                            w, h, nullptr, VxUI9SliceSprite::TILE_NONE, resizeRatio);
  } else if (!graphics.empty()) {
    // Slots 0 to 2 are normal, highlighted and pressed; a toggle adds the same three again as
    // slots 3 to 5. Names and slices are kept parallel.
    const int32_t count = isToggle ? 6 : 3;
    std::vector<String> names(static_cast<size_t>(count), String(""));
    std::vector<IVxUIButton::IntArray> slices(static_cast<size_t>(count));
    int32_t srcW = U::xml_i(graphics[0], "src_w"), srcH = U::xml_i(graphics[0], "src_h");
    IVxUIButton::IntArray frames;
    if (const String text = U::xml_str(graphics[0], "frames", true); !text.empty()) {
      frames = rt::make<rt::Array<int32_t>>();
      // A part that is no number becomes frame 0, so the later parts keep their places.
      for (const String& part : text.split(",")) frames->push(parse::integer(part).value_or(0));
    }
    int32_t tile = VxUI9SliceSprite::TILE_NONE;
    for (const XmlRef& child : graphics) {
      const String name = U::xml_name(child), image = U::xml_str(child, "image");
      auto slice = util::VxStringUtil::toIntArray(U::xml_str(child, "slice9"));
      // Overwritten on every pass, so the rule of the last graphic child applies to the whole
      // skin.
      tile = _loadTileRule(child);
      const bool toggled = isToggle && U::xml_bool(child, "toggle");
      if (name == "all" || graphicLook(name) >= 0) requireSkinImage(child, image);
      if (name == "all") {
        // The frame sizes come from the image: one that is empty or cannot be read gives
        // no skin, so the child is left out.
        if (image.empty() || !U::getBmp(rt::Value(U::gfx(image)))) continue;
        int32_t frameCount = isToggle ? 6 : 3;
        // With src_h given, the image itself tells how many frames are stacked in it: 60 pixels
        // high with src_h 20 makes 3. Without it, one frame per look is assumed.
        if (srcH != 0) frameCount = truncated(static_cast<double>(U::getBmp(rt::Value(U::gfx(image)))->get_height()) / srcH);
        // Shrinks both lists to one entry, a single image that holds all the frames. Further
        // children for looks above normal then fall outside the list and are skipped.
        names.assign(1, loadScaledSrc(child, "image", "scale_src", 1, frameCount));
        slices.assign(1, load9SliceSprite_scaleSub(slice, child, names[0], "image"));
        if (auto bitmap = U::getBmp(rt::Value(names[0]))) {
          // The frame size is measured again on the image that was actually produced, as scaling
          // may have changed it: 90 by 120 with 3 frames gives 90 by 40.
          srcW = bitmap->get_width();
          srcH = truncated(static_cast<double>(bitmap->get_height()) / frameCount);
        }
      } else if (int32_t look = graphicLook(name); look >= 0) {
        // For example, "over" with toggle set is 1 + 3 = slot 4.
        const size_t i = static_cast<size_t>(look + (toggled ? 3 : 0));
        // True once an "all" child has cut the list to one entry.
        if (i >= names.size()) continue;
        if (!image.empty()) names[i] = loadScaledSrc(child, "image", "scale_src");
        slices[i] = load9SliceSprite_scaleSub(slice, child, names[i], "image");
      }
      // Missing looks borrow a picture, highlighted from normal and pressed from highlighted. This
      // runs after each child, so order in the document counts: normal a followed by highlighted b
      // ends as a, b, a, because pressed was already filled with a. Only the ids are borrowed, not
      // the slices.
      if (!names[0].empty() && names.size() >= 3) {
        if (names[1].empty()) names[1] = names[0];
        if (names[2].empty()) names[2] = names[1];
      }
      // Each toggled look borrows from its untoggled partner three slots below.
      if (names.size() >= 6) {
        if (names[3].empty()) names[3] = names[0];
        if (names[4].empty()) names[4] = names[1];
        if (names[5].empty()) names[5] = names[2];
      }
    }
    AssetList assets = rt::make<rt::DynArray>();
    for (const String& n : names) assets->push(rt::Value(n));
    SliceList sliceList = rt::make<rt::Array<IVxUIButton::IntArray>>();
    for (const auto& s : slices) sliceList->push(s);
    skin->loadGraphicSlice9(assets, w, h, sliceList, tile, resizeRatio, isToggle, srcW, srcH, frames);
  } else if (loadCode == "tab_menu") {
    AssetList assets = rt::make<rt::DynArray>();
    SliceList sliceList = rt::make<rt::Array<IVxUIButton::IntArray>>();
    // The first three entries, the untoggled looks, get the back tab image and the toggled ones
    // the front tab image, all cut by the same slice.
    for (int i = 0; i < 6; ++i) {
      assets->push(rt::Value(String(i < 3 ? VxUIAssets::IMG_TAB_BACK : VxUIAssets::IMG_TAB)));
      sliceList->push(VxUI9SliceSprite::getRectIntsFromString(VxUIAssets::SLICE9_TAB));
    }
    skin->loadGraphicSlice9(assets, w, h, sliceList, VxUI9SliceSprite::TILE_NONE, resizeRatio, isToggle);
  } else {
    // With no graphic at all, null assets leave the choice of pictures to the button.
    skin->loadGraphicSlice9(nullptr, w > 0 ? w : 80, h > 0 ? h : 20, nullptr, VxUI9SliceSprite::TILE_NONE, resizeRatio,
                            isToggle);
  }

  const bool hasText = data->firstElementNamed("text") != nullptr;
  // A text button is styled from its text child if there is one; otherwise a tab gets white in all
  // six looks and any other button just has its label centred.
  if (!normalSprite) {
    if (hasText) {
      formatButtonText(data, button);
    } else if (loadCode == "tab_menu") {
      for (int32_t look = IVxUIButton::UP; look <= IVxUIButton::DOWN_TOGGLED; ++look) skin->set_lookColor(look, 0xFFFFFF);
    } else {
      skin->autoCenterLabel();
    }
  } else {
    // Centred even without a text child. Styling needs a caption, so a button that shows only a
    // sprite skips it.
    skin->autoCenterLabel();
    if (!label.empty() && hasText) formatButtonText(data, button);
  }

  // The first attribute present wins, so text_x hides label_x; with neither the shift is 0.
  auto shift = [&](const char* first, const char* second, bool horizontal) {
    const char* attribute = data->exists(first) ? first : data->exists(second) ? second : nullptr;
    if (!attribute) return 0;
    return truncated(horizontal ? _loadWidth(data, 0, attribute) : _loadHeight(data, 0, attribute));
  };
  const int32_t textX = shift("text_x", "label_x", true), textY = shift("text_y", "label_y", false);
  // Adjusts what centring left behind, which is why it runs after the label style: a later
  // centring could undo it. An offset x of 0 with text_x 4 becomes -4.
  auto move = [&](const rt::Ref<VxSprite>& sprite) {
    if (!sprite) return;
    sprite->offset->x -= textX;
    sprite->offset->y -= textY;
  };
  if (spriteButton) {
    // In a group only the caption moves and the icon stays put. A bare sprite moves together with
    // its toggled partner, so the two keep the same shift when the button switches.
    if (rt::dynamicCast<group::VxTypedSpriteGroup>(spriteButton->label)) {
      move(firstMemberOf<VxUIText>(spriteButton->label));
    } else {
      move(spriteButton->label);
      move(toggledSprite);
    }
  } else {
    move(textButton->label);
  }
  // A toggled sprite is used only next to a normal one; on a text button it is dropped.
  if (normalSprite && toggledSprite && spriteButton) spriteButton->set_toggle_label(toggledSprite);

  // Exactly one of the two buttons was made, so the other branch can be dereferenced without a
  // check.
  rt::Ref<rt::Array<String>> generated = textButton ? textButton->_assetsToCleanup : spriteButton->_assetsToCleanup;
  if (generated)
    for (const String& key : *generated) addToCleanup(key);
  return button;
}

// Styles a button's label from the element's text child and returns that label. Null means that
// there was no text child or that the button shows no text; in the second case the look colours
// have still been set.
rt::Ref<text::VxText> VxUI::formatButtonText(XmlRef data, WidgetRef button) {
  if (!data) return nullptr;
  XmlRef textElement = data->firstElementNamed("text");
  if (!textElement) return nullptr;
  XmlRef definition;
  if (const String useDef = U::xml_str(textElement, "use_def", true); !useDef.empty()) definition = getDefinition(useDef);
  // Merges the text child with the definition it names, if any. Everything below reads the merged
  // element, so that values from the definition count.
  XmlRef info = consolidateData(textElement, definition);
  const String face = _loadFontFace(info);
  const int32_t size = truncated(_loadHeight(info, 8, "size", "floor"));
  const int32_t color = _loadColor(info);
  const double labelWidth = U::xml_f(info, "width", 0);
  auto border = _loadBorder(info);
  String align = U::xml_str(info, "align", true);
  if (align.empty()) align = String();

  rt::Ref<VxSprite> target;
  // A check box is styled through the button inside it, and its label is put on the left whatever
  // align says.
  if (auto checkBox = rt::dynamicCast<VxUICheckBox>(button)) {
    target = checkBox->button;
    align = "left";
  } else {
    target = button;
    // Works because an empty align was turned into null above.
    if (align.isNull()) align = "center";
  }
  rt::Ref<text::VxText> label;
  auto textButton = rt::dynamicCast<VxUIButton>(target);
  auto spriteButton = rt::dynamicCast<VxUISpriteButton>(target);
  if (textButton) label = textButton->label;
  else if (spriteButton) {
    // The sprite button's label may be the text itself or a group that holds one; for a bare
    // sprite both tries give null.
    label = rt::dynamicCast<text::VxText>(spriteButton->label);
    if (!label) label = firstMemberOf<text::VxText>(spriteButton->label);
  }
  auto* looks = dynamic_cast<IVxUIButton*>(target.get());
  if (looks) {
    looks->set_lookColor(IVxUIButton::UP, color);
    // 0 marks these looks as not yet given; the colour children may fill them, and the inherit
    // step settles the rest.
    looks->set_lookColor(IVxUIButton::DOWN, 0);
    looks->set_lookColor(IVxUIButton::OVER, 0);
  }
  if (label) {
    if (labelWidth != 0) {
      label->set_width(labelWidth);
      label->resetHelpers();
    }
    // A text button is given the format itself instead of having it set on its label from outside.
    if (textButton) textButton->setLabelFormat(face, size, color, align);
    else label->setFormat(face, size, color, align);
    label->set_borderStyle(border->style);
    label->set_borderColor(border->color);
    label->set_borderSize(border->size);
    label->set_borderQuality(border->quality);
    if (rt::dynamicCast<VxUIText>(label)) label->drawFrame();
    // Centred last, since width, font and border all affect how much room the label takes.
    if (looks) looks->autoCenterLabel();
  }
  if (looks) {
    for (const XmlRef& child : info->elementsNamed("color")) {
      const int32_t c = _loadColor(child);
      const bool visible = U::xml_bool(child, "visible", true), toggled = U::xml_bool(child, "toggle");
      const int32_t look = labelLook(U::xml_name(child));
      // Skipped only after the colour was read, so an unreadable colour is refused even under a
      // name that means nothing.
      if (look < 0) continue;
      looks->set_lookColor(look + (toggled ? 3 : 0), c);
      looks->set_lookVisible(look + (toggled ? 3 : 0), visible);
    }
    // A colour of 0 takes the one before it; an unset colour stays unset.
    auto inherit = [&](int32_t look, int32_t from) {
      const rt::Value mine = looks->get_lookColor(look);
      if (!mine.isNull() && mine.toInt() == 0) looks->set_lookColor(look, looks->get_lookColor(from));
    };
    // The order matters, as each step may pass on what the one before has settled. With up red and
    // the rest 0, over takes red, then down takes it from over, and the toggled looks follow. A
    // child that asks for black (0) on one of these looks is likewise treated as not given.
    inherit(IVxUIButton::OVER, IVxUIButton::UP);
    inherit(IVxUIButton::DOWN, IVxUIButton::OVER);
    inherit(IVxUIButton::UP_TOGGLED, IVxUIButton::UP);
    inherit(IVxUIButton::OVER_TOGGLED, IVxUIButton::OVER);
    inherit(IVxUIButton::DOWN_TOGGLED, IVxUIButton::DOWN);
    if (label) {
      // Shows the normal look on the label right away, without waiting for the button to change
      // state.
      label->set_visible(looks->get_lookVisible(IVxUIButton::UP));
      const rt::Value up = looks->get_lookColor(IVxUIButton::UP);
      if (!up.isNull()) label->set_color(up.toInt());
    }
  }
  return label;
}

// Reads the attributes of the element itself, not of a text child as formatButtonText does, and
// touches no widget. The colour is filled in any case, by _loadColor's default if need be.
ButtonLabelStyle::Ref VxUI::getLabelStyleFromData(XmlRef data) {
  String align = U::xml_str(data, "align");
  if (align.empty()) align = String();
  return rt::make<ButtonLabelStyle>(_loadFontDef(data), align, rt::Value(_loadColor(data)), _loadBorder(data));
}

// A name without a definition gives null, not a default style.
ButtonLabelStyle::Ref VxUI::getLabelStyleFromDefinition(String name, bool recursive) {
  XmlRef definition = getDefinition(name, recursive);
  return definition ? getLabelStyleFromData(definition) : nullptr;
}

// ---- text inputs and numeric steppers ----

rt::Ref<VxUIInputText> VxUI::_loadInputText(XmlRef data) {
  const String text = _loadString(data, "text");
  const int32_t w = truncated(_loadWidth(data, 100)), h = truncated(_loadHeight(data, -1));
  const String face = _loadFontFace(data);
  String align = U::xml_str(data, "align");
  if (align.empty()) align = String();
  const int32_t size = truncated(_loadHeight(data, 8, "size"));
  const int32_t color = _loadColor(data);
  auto border = _loadBorder(data);
  // An unreadable background quietly becomes 0, whereas the text colour above goes through
  // _loadColor and is refused.
  const int32_t background = parse::colorOf(U::xml_str(data, "background", true, "0x00000000")).value_or(0);
  const bool password = U::xml_bool(data, "password_mode");
  auto input = rt::make<VxUIInputText>(0, 0, w, text, size, color, background);
  input->set_passwordMode(password);
  const String forceCase = U::xml_str(data, "force_case", true);
  // With underscores removed, "only_alpha" and "onlyalpha" match the same entry below. force_case
  // is not treated this way, so its underscored spellings are listed.
  const String filter = rt::replace(U::xml_str(data, "filter", true), "_", "");
  int32_t caseMode = VxInputText::ALL_CASES, filterMode = VxInputText::NO_FILTER;
  // Holds the first refusal, so that the input can be destroyed in one place before the error is
  // raised. Once force_case is refused, the filter is not looked at.
  const char* refused = nullptr;
  if (forceCase == "upper" || forceCase == "upper_case" || forceCase == "uppercase") caseMode = VxInputText::UPPER_CASE;
  else if (forceCase == "lower" || forceCase == "lower_case" || forceCase == "lowercase") caseMode = VxInputText::LOWER_CASE;
  else if (forceCase == "u" || forceCase == "l")
    refused = "VxUI._loadInputText(): 1 letter values have been deprecated (force_case attribute).";
  if (!refused) {
    if (filter == "alpha" || filter == "onlyalpha") filterMode = VxInputText::ONLY_ALPHA;
    else if (filter == "alphanum" || filter == "alphanumeric" || filter == "onlyalphanumeric")
      filterMode = VxInputText::ONLY_ALPHANUMERIC;
    else if (filter == "num" || filter == "numeric" || filter == "onlynumeric") filterMode = VxInputText::ONLY_NUMERIC;
    else if (filter == "a" || filter == "an" || filter == "n")
      refused = "VxUI._loadInputText(): 1 letter values have been deprecated (filter attribute).";
  }
  if (refused) {
    input->destroy();  // destroy reviewed: made here, refused before it was handed out
    prism::raise<prism::Error>(refused);
  }
  input->setFormat(face, size, color, align);
  input->set_forceCase(caseMode);
  input->set_filterMode(filterMode);
  border->apply(input);
  input->drawFrame();
  if (data->firstElementNamed("param")) input->set_params(getParams(data));
  // Same rule as for plain texts: a height that was not given stays at -1 and causes no resize.
  if (h > 0 && input->get_height() != h) input->resize(input->get_width(), h);
  return input;
}

// Reads the number settings, then builds the optional text field and the two buttons through
// _loadThing. Parts without a child element are passed to the stepper as null. By default it steps
// by 1 from 0 to 10.
rt::Ref<VxUINumericStepper> VxUI::_loadNumericStepper(XmlRef data, bool setParams) {
  const double step = U::xml_f(data, "step", 1), value = U::xml_f(data, "value", 0);
  const double low = U::xml_f(data, "min", 0), high = U::xml_f(data, "max", 10);
  const int32_t decimals = U::xml_i(data, "decimals", 0);
  const bool percent = U::xml_bool(data, "percent");
  String stack = U::xml_str(data, "stack", true);
  // "stacking" is read only if "stack" is empty. Any value other than the three vertical spellings
  // gives the horizontal layout.
  if (stack.empty()) stack = U::xml_str(data, "stacking", true);
  const int32_t arrangement = stack == "v" || stack == "vert" || stack == "vertical"
                                  ? VxUINumericStepper::STACK_VERTICAL
                                  : VxUINumericStepper::STACK_HORIZONTAL;
  rt::Ref<text::VxText> field;
  if (XmlRef child = data->firstElementNamed("text")) field = rt::dynamicCast<text::VxText>(_loadThing("text", child));
  // A loaded button that is not of the stepper's button type is turned into null by the cast, just
  // like a missing child.
  auto stepButton = [&](const char* name) -> VxUINumericStepper::StepButton::Ref {
    XmlRef child = data->firstElementNamed(name);
    if (!child) return nullptr;
    return rt::dynamicCast<VxUINumericStepper::StepButton>(_loadThing("button", child));
  };
  auto plus = stepButton("plus");
  auto minus = stepButton("minus");
  auto stepper = rt::make<VxUINumericStepper>(0, 0, step, value, low, high, decimals, arrangement, field, plus, minus,
                                              percent);
  // Runs without looking for param children, so the stepper gets a null list if there are none.
  if (setParams) stepper->set_params(getParams(data));
  return stepper;
}

}  // namespace vexel::addons::ui
