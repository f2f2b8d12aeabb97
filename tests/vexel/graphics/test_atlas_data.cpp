/*
 * Checks the atlas description types by themselves, with short literals and no graphic: how a JSON
 * value that may be an array or an object is walked, and how Aseprite's color, direction and
 * repeat texts become values.
 */
#include <gtest/gtest.h>

#include "runtime/Json.h"
#include "vexel/graphics/atlas/AtlasData.h"

namespace {

using namespace vexel::graphics::atlas;

TEST(AtlasData, HashOrArrayWalksValuesInOrder) {
  auto array = rt::make<HashOrArray>(rt::Json::parse("[1, 2]"));
  EXPECT_TRUE(array->isArray());
  EXPECT_FALSE(array->isHash());
  EXPECT_EQ(array->toArray()->length(), 2);
  // Key "b" is written before "a", so [1,2] proves document order; walking by sorted key would
  // give [2,1]. Further down, a null value also counts as a hash.
  auto hash = rt::make<HashOrArray>(rt::Json::parse(R"({"b": 1, "a": 2})"));
  EXPECT_TRUE(hash->isHash());
  EXPECT_EQ(hash->iterator()->toString().text(), "[1,2]");
  EXPECT_TRUE(rt::make<HashOrArray>(rt::Value())->isHash());
}

TEST(AtlasData, AsepriteTexts) {
  EXPECT_EQ(rt::make<AseAtlasColor>("#ff0000ff")->toVxColor().toInt(), static_cast<int32_t>(0xFF0000FFu));
  EXPECT_TRUE(rt::make<AseAtlasColor>(nullptr)->toVxColor().isNull());
  struct Direction { const char* text; bool forward, reverse, pingPong; };
  // Matching is case-sensitive: "Forward", like null, ends up as reverse without ping-pong.
  for (const Direction& d : {Direction{"forward", true, false, false}, Direction{"reverse", false, true, false},
                             Direction{"pingpong", true, false, true}, Direction{"pingpong_reverse", false, true, true},
                             Direction{"Forward", false, true, false}, Direction{nullptr, false, true, false}}) {
    auto dir = rt::make<AseAtlasTagDirection>(d.text);
    EXPECT_EQ(dir->isForward(), d.forward) << (d.text ? d.text : "null");
    EXPECT_EQ(dir->isReverse(), d.reverse) << (d.text ? d.text : "null");
    EXPECT_EQ(dir->isPingPong(), d.pingPong) << (d.text ? d.text : "null");
  }
  struct Repeat { const char* text; bool loops; };
  // A missing count loops and so does "2", while "1", "0" and unreadable text do not.
  for (const Repeat& r : {Repeat{nullptr, true}, Repeat{"2", true}, Repeat{"1", false}, Repeat{"0", false},
                          Repeat{"x", false}}) {
    EXPECT_EQ(rt::make<AseAtlasTagRepeat>(r.text)->get_loops(), r.loops) << (r.text ? r.text : "null");
  }
  EXPECT_TRUE(rt::make<AseAtlasTagRepeat>("x")->toInt().isNull());
  EXPECT_EQ(rt::make<AseAtlasTagRepeat>("3")->toInt().toInt(), 3);
}

}  // namespace
