#pragma once
// Text drawn with sprite letters: rows laid out left to right, broken at line feeds and
// (normal text only) at spaces once a row is wide, aligned and scaled as a whole. As a
// menu row it glides to its place in a vertical list.
#include "runtime/EnumClass.h"
#include "source/objects/AlphaCharacter.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/math/VxPoint.h"

namespace objects {

enum class Alignment : int32_t { LEFT, CENTERED, RIGHT };
const rt::EnumInfo& alignmentEnum();

}  // namespace objects

template <>
struct rt::EnumClass<objects::Alignment> {
  static const EnumInfo& info() { return objects::alignmentEnum(); }
  static constexpr auto fallback = objects::Alignment::LEFT;
};

namespace objects {

class Alphabet : public vexel::group::VxTypedSpriteGroup {
  RT_CLASS(Alphabet, vexel::group::VxTypedSpriteGroup, "objects.Alphabet")
 public:
  static double Y_PER_ROW;

  rt::String text;
  bool bold = false;
  rt::Ref<rt::Array<rt::Ref<AlphaCharacter>>> letters;
  bool isMenuItem = false;
  int32_t targetY = 0;
  bool changeX = true;
  bool changeY = true;
  Alignment alignment = Alignment::LEFT;
  double scaleX = 1;
  double scaleY = 1;
  int32_t rows = 0;
  vexel::math::VxPoint distancePerItem;
  vexel::math::VxPoint startPosition;

  void construct(double x, double y, const rt::String& text = "", bool bold = true);

  // Far more letters than a screen shows, even at a quarter of their size: a longer text
  // is cut to this many, with a diagnostic line.
  static constexpr int32_t MOST_CHARACTERS = 2048;
  virtual rt::String set_text(const rt::String& text);
  void clearLetters();
  void createLetters(const rt::String& text);
  void softReloadLetters(double ratio = 1, const rt::Value& ratioY = rt::Value());
  void setScale(double newX, const rt::Value& newY = rt::Value());
  double set_scaleX(double value);
  double set_scaleY(double value);
  Alignment set_alignment(Alignment value);
  void setAlignmentFromString(const rt::String& name);
  void updateAlignment();
  void update(double elapsed) override;
  void snapToPosition();
};

}  // namespace objects
