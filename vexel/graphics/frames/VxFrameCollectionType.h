#pragma once
// The kinds under which a graphic files the frame collections cut from it. The
// constructors without arguments are shared values; USER carries a text and is made anew
// at each use, so two types are compared by constructor and text, never by identity.
#include "runtime/Enum.h"

namespace vexel::graphics::frames {

class VxFrameCollectionType {
 public:
  static const rt::EnumInfo& info();
  static rt::Ref<rt::EnumValue> IMAGE();
  static rt::Ref<rt::EnumValue> TILES();
  static rt::Ref<rt::EnumValue> ATLAS();
  static rt::Ref<rt::EnumValue> FONT();
  static rt::Ref<rt::EnumValue> USER(const rt::String& text);
  static rt::Ref<rt::EnumValue> FILTER();

  // Same constructor and, for USER, equal text.
  static bool same(const rt::Ref<rt::EnumValue>& a, const rt::Ref<rt::EnumValue>& b);
};

}  // namespace vexel::graphics::frames
