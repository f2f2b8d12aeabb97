#pragma once
// Whether the labels of a screen's panels keep to their room: each check box label and
// slider text, by the ink its face draws, against the other widgets of its panel (their
// boxes, their texts' ink, the frames of fields, steppers and buttons).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/prism/Font.h"
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/VxInputText.h"
#include "vexel/addons/ui/VxSlider.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/group/VxGroup.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/system/VxAssets.h"
#include "vexel/text/VxText.h"

namespace gametest {

// The widgets' face registered as the game registers it at start-up (test programs draw
// an unregistered face in the device's sans), for the scope's life.
class WidgetFace {
 public:
  WidgetFace() : hadNone_(prism::Font::enumerateFonts()->length() == 0) {
    if (!prism::Font::findFont(vexel::system::VxAssets::FONT_DEFAULT))
      prism::Font::registerFontClass(rt::Type::resolveClass("__ASSET__PRISM__vexel_fonts_cellpixel22_ttf"));
  }
  ~WidgetFace() {
    if (hadNone_) prism::Font::clearRegistry();
  }
  WidgetFace(const WidgetFace&) = delete;
  WidgetFace& operator=(const WidgetFace&) = delete;

 private:
  bool hadNone_;
};

// A box of whole pixels in game coordinates, right and bottom excluded.
struct PixelBox {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool meets(const PixelBox& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
  PixelBox grown(double by) const { return {left - by, top - by, right + by, bottom + by}; }
};

// The pixels a text draws (its border too) that show: faint edges of the smoothing count
// as none. Null for a text without ink.
inline std::optional<PixelBox> inkOf(const rt::Ref<vexel::text::VxText>& text) {
  if (!text) return std::nullopt;
  text->regenGraphic();
  if (!text->graphic || !text->graphic->bitmap) return std::nullopt;
  const prism::BitmapData& bitmap = *text->graphic->bitmap;
  const int32_t w = bitmap.pixelWidth(), h = bitmap.pixelHeight();
  const std::vector<uint32_t>& pixels = bitmap.pixels();
  int32_t left = w, top = h, right = 0, bottom = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if ((pixels[static_cast<size_t>(y) * w + x] >> 24) >= 0x40) {
        left = std::min(left, x), right = std::max(right, x + 1);
        top = std::min(top, y), bottom = std::max(bottom, y + 1);
      }
  if (right <= left) return std::nullopt;
  const double x = std::floor(text->x - text->offset->x), y = std::floor(text->y - text->offset->y);
  return PixelBox{x + left, y + top, x + right, y + bottom};
}

inline PixelBox frameOf(const rt::Ref<vexel::VxSprite>& sprite) {
  const double x = std::floor(sprite->x - sprite->offset->x), y = std::floor(sprite->y - sprite->offset->y);
  return {x, y, x + sprite->frameWidth * std::abs(sprite->scale->x),
          y + sprite->frameHeight * std::abs(sprite->scale->y)};
}

// A widget's shown parts: a check box's box and label, a plain text's ink, a field's
// frame, a group's members' parts, any other sprite's frame.
inline void partsOf(const rt::Ref<vexel::VxBasic>& member, std::vector<PixelBox>& out) {
  using namespace vexel::addons::ui;
  if (!member || !member->exists || !member->visible) return;
  if (auto box = rt::dynamicCast<VxUICheckBox>(member)) {
    out.push_back(frameOf(box->box));
    if (auto ink = inkOf(box->getLabel())) out.push_back(*ink);
  } else if (auto field = rt::dynamicCast<VxInputText>(member)) {
    out.push_back(frameOf(field));
  } else if (auto text = rt::dynamicCast<vexel::text::VxText>(member)) {
    if (auto ink = inkOf(text)) out.push_back(*ink);
  } else if (auto sprites = rt::dynamicCast<vexel::group::VxTypedSpriteGroup>(member)) {
    if (sprites->group)
      for (const auto& m : *sprites->group->members) partsOf(m, out);
  } else if (auto group = rt::dynamicCast<vexel::group::VxTypedGroup>(member)) {
    for (const auto& m : *group->members) partsOf(m, out);
  } else if (auto sprite = rt::dynamicCast<vexel::VxSprite>(member)) {
    out.push_back(frameOf(sprite));
  }
}

// The clear pixels a label keeps around its ink: closer, it reads as one with its neighbour.
inline constexpr double kClear = 2;

struct Label {
  std::string text;
  PixelBox ink;
};

// The labels a widget shows: a check box's, a slider's texts.
inline std::vector<Label> labelsOf(const rt::Ref<vexel::VxBasic>& member) {
  using namespace vexel::addons::ui;
  std::vector<Label> out;
  auto add = [&](const rt::Ref<vexel::text::VxText>& text) {
    if (!text || !text->visible) return;
    if (auto ink = inkOf(text)) out.push_back({text->text.text(), *ink});
  };
  if (auto box = rt::dynamicCast<VxUICheckBox>(member)) add(box->getLabel());
  if (auto slider = rt::dynamicCast<VxSlider>(member))
    for (const auto& t : {slider->nameLabel, slider->valueLabel, slider->minLabel, slider->maxLabel}) add(t);
  return out;
}

inline std::string describe(const rt::Ref<vexel::VxBasic>& member) {
  using namespace vexel::addons::ui;
  std::ostringstream out;
  if (auto box = rt::dynamicCast<VxUICheckBox>(member)) out << "check box \"" << box->get_text().text() << "\"";
  else if (auto slider = rt::dynamicCast<VxSlider>(member))
    out << "slider \"" << slider->nameLabel->text.text() << "\"";
  else if (auto text = rt::dynamicCast<vexel::text::VxText>(member)) out << "text \"" << text->text.text() << "\"";
  else out << "widget";
  if (auto object = rt::dynamicCast<vexel::VxObject>(member)) out << " at (" << object->x << ", " << object->y << ")";
  return out.str();
}

// Every label of the screen that meets another widget of its panel, a line each: "label
// [its ink] meets widget [the part met]"; empty when all keep clear. Hidden panels count,
// as their tabs show them.
inline std::string crowdedLabels(const rt::Ref<vexel::group::VxTypedGroup>& screen) {
  std::string found;
  auto box = [](const PixelBox& b) {
    std::ostringstream out;
    out << "[" << b.left << ".." << b.right << " x " << b.top << ".." << b.bottom << "]";
    return out.str();
  };
  std::function<void(const rt::Ref<vexel::group::VxTypedGroup>&)> visit = [&](const auto& group) {
    const auto& members = *group->members;
    for (const auto& member : members) {
      const std::vector<Label> labels = labelsOf(member);
      if (labels.empty()) {
        if (auto sprites = rt::dynamicCast<vexel::group::VxTypedSpriteGroup>(member); sprites && sprites->group)
          visit(sprites->group);
        else if (auto inner = rt::dynamicCast<vexel::group::VxTypedGroup>(member)) visit(inner);
        continue;
      }
      for (const auto& other : members) {
        if (other == member) continue;
        std::vector<PixelBox> parts;
        partsOf(other, parts);
        for (const Label& label : labels)
          for (const PixelBox& part : parts)
            if (label.ink.grown(kClear).meets(part))
              found +=
                  "\"" + label.text + "\" " + box(label.ink) + " meets " + describe(other) + " " + box(part) + "\n";
      }
    }
  };
  visit(screen);
  return found;
}

}  // namespace gametest
