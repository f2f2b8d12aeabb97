// The 3D element matrix and its 2D part.
#include <gtest/gtest.h>

#include "runtime/Reflect.h"
#include "vxanimate/geom/VxMatrix3D.h"
#include "vxanimate/support/AtlasTest.h"

using vxanimate::geom::VxMatrix3D;

namespace {

using Matrix3DTest = vxtest::AtlasTest;

TEST_F(Matrix3DTest, TheTwoDimensionalPartGoesThereAndBack) {
  auto m = rt::make<vexel::math::VxMatrix>(2, 0.5, -0.25, 3, 7, -8);
  auto three = VxMatrix3D::fromMatrix(m);
  // Four values per column: a and b sit at 0 and 1, c and d at 4 and 5, tx and ty at 12 and 13.
  // The ones at 10 and 15 are filled in.
  EXPECT_EQ(three->rawData->items(), (std::vector<double>{2, 0.5, 0, 0, -0.25, 3, 0, 0, 0, 0, 1, 0, 7, -8, 0, 1}));
  three->rawData->set(14, 99);  // z translation
  three->rawData->set(10, 5);   // z scale
  auto back = three->toMatrix();
  EXPECT_DOUBLE_EQ(back->a, 2);
  EXPECT_DOUBLE_EQ(back->b, 0.5);
  EXPECT_DOUBLE_EQ(back->c, -0.25);
  EXPECT_DOUBLE_EQ(back->d, 3);
  EXPECT_DOUBLE_EQ(back->tx, 7);
  EXPECT_DOUBLE_EQ(back->ty, -8);
}

TEST_F(Matrix3DTest, ClonesAreIndependentAndConcatKeepsTheThirdDimension) {
  auto m = rt::make<VxMatrix3D>();
  auto copy = m->clone();
  // Were rawData shared, the copy would show 40 here too. The 40 also stays as the translation for
  // the concat below.
  m->rawData->set(12, 40);
  EXPECT_DOUBLE_EQ((*copy->rawData)[12], 0);
  EXPECT_EQ(m->toString().text().substr(0, 3), "[1,");
  EXPECT_EQ(rt::Reflect::callNamed(rt::Value(m), "toString", {}).toText(), m->toString());

  // Translated by (40, 0), then scaled by 2: the translation doubles.
  m->rawData->set(14, 3);
  m->concat2D(rt::make<vexel::math::VxMatrix>(2, 0, 0, 2, 1, 0));
  auto two = m->toMatrix();
  EXPECT_DOUBLE_EQ(two->a, 2);
  // The given matrix applies last, its own translation included: 40 * 2 + 1 = 81. The other order
  // would give 41.
  EXPECT_DOUBLE_EQ(two->tx, 81);
  EXPECT_DOUBLE_EQ((*m->rawData)[14], 3);
}

}  // namespace
