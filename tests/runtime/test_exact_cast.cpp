#include <gtest/gtest.h>

#include "runtime/ExactCast.h"

using namespace rt;

namespace {
class Shape : public Object {};
class Square : public Shape {
 public:
  int side = 3;
};
class BigSquare : public Square {};
class Circle : public Shape {};
// The object part sits after another base here, so the cast must move the pointer.
struct Tag {
  virtual ~Tag() = default;
  int tag = 7;
};
class TaggedSquare : public Tag, public Square {};
}  // namespace

TEST(ExactCast, AnswersAsTheFullCastWhateverTheObjectsClass) {
  const Ref<Shape> shapes[] = {make<Square>(), make<BigSquare>(), make<Circle>(), make<TaggedSquare>(), nullptr};
  for (const auto& shape : shapes) {
    Shape* raw = shape.get();
    EXPECT_EQ(castExactFirst<Square>(raw), dynamic_cast<Square*>(raw));
    EXPECT_EQ(castExactFirst<BigSquare>(raw), dynamic_cast<BigSquare*>(raw));
    EXPECT_EQ(castExactFirst<TaggedSquare>(raw), dynamic_cast<TaggedSquare*>(raw));
    EXPECT_EQ(castExactFirst<Square>(shape).get(), dynamic_cast<Square*>(raw));
  }
}

TEST(ExactCast, AnExactClassAfterAnotherBaseIsReachedAtItsOwnAddress) {
  auto tagged = make<TaggedSquare>();
  Object* asObject = tagged.get();
  TaggedSquare* back = castExactFirst<TaggedSquare>(asObject);
  ASSERT_EQ(back, tagged.get());
  EXPECT_EQ(back->tag, 7);
  EXPECT_EQ(back->side, 3);
  // The reference form holds the object: it outlives the handle it was cast from.
  Ref<TaggedSquare> held = castExactFirst<TaggedSquare>(Ref<Object>(asObject));
  tagged = nullptr;
  EXPECT_EQ(held->side, 3);
}
