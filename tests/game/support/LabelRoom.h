#pragma once
// Whether the labels of a screen's panels keep to their room: each check box label and
// slider text, by the ink its face draws, against the other widgets of its panel (their
// boxes, their texts' ink, the frames of fields, steppers and buttons). And whether the
// texts in the widgets' face space their letters evenly, by the columns their ink takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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
#include "vexel/addons/ui/interfaces/ILabeled.h"
#include "vexel/group/VxGroup.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/system/VxAssets.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxButton.h"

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

// Every text a screen shows, once each: plain texts and fields, the labels of buttons and
// check boxes, the texts inside groups and widgets. Hidden ones count, as their tabs show
// them.
inline void textsOf(const rt::Ref<vexel::VxBasic>& member, std::vector<rt::Ref<vexel::text::VxText>>& out) {
  using vexel::ui::VxTypedButton;
  if (!member || !member->exists) return;
  if (auto text = rt::dynamicCast<vexel::text::VxText>(member)) {
    if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
    return;
  }
  if (auto* labeled = vexel::addons::ui::interfaces::ILabeled::of(member.get())) textsOf(labeled->getLabel(), out);
  if (auto button = rt::dynamicCast<VxTypedButton<vexel::text::VxText>>(member)) textsOf(button->label, out);
  if (auto button = rt::dynamicCast<VxTypedButton<vexel::VxSprite>>(member)) textsOf(button->label, out);
  if (auto sprites = rt::dynamicCast<vexel::group::VxTypedSpriteGroup>(member)) {
    if (sprites->group)
      for (const auto& m : *sprites->group->members) textsOf(m, out);
  } else if (auto group = rt::dynamicCast<vexel::group::VxTypedGroup>(member)) {
    for (const auto& m : *group->members) textsOf(m, out);
  }
}

// How the texts of a screen in the widgets' face space their letters, read from the
// columns each line's ink takes: a run of clear columns inside a word is a gap between
// letters (letters whose ink meets leave a gap of none), the clear columns at a space are
// the word space.
struct LetterSpacing {
  int texts = 0;                  // texts measured
  int spaces = 0;                 // word spaces measured
  int widestSpread = 0;           // the most two letter gaps of one word differ by
  int narrowestMargin = INT_MAX;  // the least a word space is wider than its line's widest letter gap
  std::string faults;             // a line for each word or word space that reads wrong
};

// A word reads as one when no two of its letter gaps differ by more than this.
inline constexpr int kEvenGaps = 1;

inline void measureSpacing(const rt::Ref<vexel::text::VxText>& text, LetterSpacing& out) {
  const rt::Ref<prism::TextField>& field = text->textField;
  text->regenGraphic();
  const std::vector<prism::TextField::Glyph> glyphs = field->glyphs();
  const rt::Ref<prism::BitmapData> bitmap = field->renderedPixels();
  if (glyphs.empty() || !bitmap) return;
  ++out.texts;
  const int32_t w = bitmap->pixelWidth(), h = bitmap->pixelHeight(), scroll = field->get_scrollH();
  const std::vector<uint32_t>& pixels = bitmap->pixels();
  const std::string quoted = "\"" + text->text.text() + "\"";
  // Lines by their baselines; a line's rows reach from its ascent to the next line's.
  const double ascent = glyphs.front().baseline - prism::TextField::GUTTER;
  std::vector<std::pair<size_t, size_t>> lines;
  for (size_t i = 0; i < glyphs.size(); ++i)
    if (i == 0 || glyphs[i].baseline != glyphs[i - 1].baseline) lines.emplace_back(i, i + 1);
    else lines.back().second = i + 1;
  for (size_t l = 0; l < lines.size(); ++l) {
    const auto [first, end] = lines[l];
    const int32_t top = l == 0 ? 0 : static_cast<int32_t>(std::lround(glyphs[first].baseline - ascent));
    const int32_t bottom =
        l + 1 == lines.size() ? h : static_cast<int32_t>(std::lround(glyphs[lines[l + 1].first].baseline - ascent));
    auto inked = [&](int32_t x) {
      if (x < 0 || x >= w) return false;
      for (int32_t y = std::max(top, 0); y < std::min(bottom, h); ++y)
        if ((pixels[static_cast<size_t>(y) * w + x] >> 24) >= 0x40) return true;
      return false;
    };
    auto column = [&](double x) { return static_cast<int32_t>(std::lround(x)) - scroll; };
    // The words of the line, each between the middles of the spaces around it.
    struct Word {
      std::string text;
      int32_t from = 0, to = 0;  // its columns
      int letters = 0;
      int32_t firstInk = -1, lastInk = -1;
      std::vector<int> gaps;
    };
    std::vector<Word> words;
    int32_t from = 0;
    size_t i = first;
    while (i < end) {
      size_t j = i;
      while (j < end && glyphs[j].codePoint == ' ') ++j;
      if (j > i && !words.empty()) {
        const int32_t middle = (column(glyphs[i].x) + column(glyphs[j - 1].x + glyphs[j - 1].advance)) / 2;
        words.back().to = middle;
        from = middle;
      }
      if (j == end) break;
      Word word;
      word.from = from;
      word.to = w;
      for (i = j; i < end && glyphs[i].codePoint != ' '; ++i) {
        word.text += rt::fromCodePoints(std::u32string(1, static_cast<char32_t>(glyphs[i].codePoint)));
        if (glyphs[i].codePoint > ' ') ++word.letters;
      }
      words.push_back(std::move(word));
    }
    int widestGap = 0;
    for (Word& word : words) {
      int runs = 0;
      int32_t clear = 0;
      for (int32_t x = std::max(word.from, 0); x < std::min(word.to, w); ++x) {
        if (!inked(x)) {
          ++clear;
          continue;
        }
        if (word.firstInk < 0) {
          word.firstInk = x;
          runs = 1;
        } else if (clear > 0) {
          word.gaps.push_back(clear);
          ++runs;
        }
        clear = 0;
        word.lastInk = x;
      }
      if (runs == 0) continue;
      for (int k = runs; k < word.letters; ++k) word.gaps.push_back(0);
      if (word.gaps.empty()) continue;
      const auto [least, most] = std::minmax_element(word.gaps.begin(), word.gaps.end());
      out.widestSpread = std::max(out.widestSpread, *most - *least);
      widestGap = std::max(widestGap, *most);
      if (*most - *least > kEvenGaps)
        out.faults += quoted + ": the gaps between the letters of \"" + word.text + "\" take " +
                      std::to_string(*least) + " to " + std::to_string(*most) + " px\n";
    }
    for (size_t k = 0; k + 1 < words.size(); ++k) {
      if (words[k].lastInk < 0 || words[k + 1].firstInk < 0) continue;
      const int space = words[k + 1].firstInk - words[k].lastInk - 1;
      ++out.spaces;
      out.narrowestMargin = std::min(out.narrowestMargin, space - widestGap);
      if (space <= widestGap)
        out.faults += quoted + ": the space before \"" + words[k + 1].text + "\" takes " + std::to_string(space) +
                      " px, no wider than a gap of " + std::to_string(widestGap) + " px between letters\n";
    }
  }
}

// The spacing of every text of the screen drawn in the widgets' face.
inline LetterSpacing letterSpacingOf(const rt::Ref<vexel::group::VxTypedGroup>& screen) {
  std::vector<rt::Ref<vexel::text::VxText>> texts;
  textsOf(screen, texts);
  LetterSpacing out;
  for (const auto& text : texts)
    if (text->get_font() == vexel::system::VxAssets::FONT_DEFAULT && !text->text.empty()) measureSpacing(text, out);
  return out;
}

// The screen's texts in the widgets' face measured, their figures kept as the test's
// properties: every word's letters evenly apart, every word space wider than its line's
// letter gaps.
inline void expectEvenSpacing(const rt::Ref<vexel::group::VxTypedGroup>& screen) {
  const LetterSpacing spacing = letterSpacingOf(screen);
  ::testing::Test::RecordProperty("texts", spacing.texts);
  ::testing::Test::RecordProperty("spaces", spacing.spaces);
  ::testing::Test::RecordProperty("widestSpread", spacing.widestSpread);
  ::testing::Test::RecordProperty("narrowestMargin", spacing.narrowestMargin);
  EXPECT_GT(spacing.spaces, 0);
  EXPECT_EQ(spacing.faults, "");
}

}  // namespace gametest
