#pragma once
// Values read from atlas exports: a frames field that is either an array or a record
// keyed by name, and the colour, tag direction and tag repeat texts of an Aseprite export.
#include <optional>

#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace vexel::graphics::atlas {

class HashOrArray : public rt::Object {
  RT_CLASS(HashOrArray, rt::Object, "vexel.graphics.atlas.HashOrArray")
 public:
  rt::Value value;

  void construct(rt::Value value) { this->value = std::move(value); }
  bool isArray() const { return value.objectKind() == rt::ObjectKind::Array && value.isObject(); }
  bool isHash() const { return !isArray(); }
  rt::Ref<rt::ArrayBase> toArray() const { return value.as<rt::ArrayBase>(); }
  rt::Value toHash() const { return value; }
  // An array's elements in order, or a record's values in the order of its keys.
  rt::Ref<rt::DynArray> iterator() const;
};

class AseAtlasColor : public rt::Object {
  RT_CLASS(AseAtlasColor, rt::Object, "vexel.graphics.atlas.AseAtlasColor")
 public:
  rt::String text;

  void construct(rt::String text) { this->text = std::move(text); }
  rt::String toString() const override { return text; }
  // The text after its first character, read as a hexadecimal ARGB value; null for no text.
  rt::Value toVxColor() const;
};

class AseAtlasTagDirection : public rt::Object {
  RT_CLASS(AseAtlasTagDirection, rt::Object, "vexel.graphics.atlas.AseAtlasTagDirection")
 public:
  rt::String text;

  void construct(rt::String text) { this->text = std::move(text); }
  bool isForward() const { return text == "forward" || text == "pingpong"; }
  bool isReverse() const { return !isForward(); }
  bool isPingPong() const { return text == "pingpong" || text == "pingpong_reverse"; }
};

class AseAtlasTagRepeat : public rt::Object {
  RT_CLASS(AseAtlasTagRepeat, rt::Object, "vexel.graphics.atlas.AseAtlasTagRepeat")
 public:
  rt::String text;

  void construct(rt::String text) { this->text = std::move(text); }
  rt::Value toInt() const;
  bool get_loops() const;
};

}  // namespace vexel::graphics::atlas
