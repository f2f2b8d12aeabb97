/*
 * Turns brightness, contrast, saturation and hue settings into one colour matrix of twenty
 * numbers. DynamicMatrix supplies storage and arithmetic, ColorMatrix fills a 5 x 5 matrix for one
 * kind of change, and AdjustColor keeps one ColorMatrix per setting. Each setter creates its
 * matrix on first use, and all four must have been called before a result can be calculated. The
 * calculation multiplies the four into a fresh matrix, whose first four rows are then flattened
 * for the caller.
 */
#include "vxanimate/motion/AdjustColor.h"

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/Error.h"

namespace vxanimate::motion {

RT_REGISTER(DynamicMatrix)
void DynamicMatrix::bind(rt::ClassBuilder<DynamicMatrix>& c) {
  c.field("m_width", &DynamicMatrix::m_width);
  c.field("m_height", &DynamicMatrix::m_height);
  c.method("create", &DynamicMatrix::create, {"width", "height"});
  c.method("destroy", &DynamicMatrix::destroy);
  c.method("getWidth", &DynamicMatrix::getWidth);
  c.method("getHeight", &DynamicMatrix::getHeight);
  c.method("getValue", &DynamicMatrix::getValue, {"row", "col"});
  c.method("setValue", &DynamicMatrix::setValue, {"row", "col", "value"});
  c.method("loadIdentity", &DynamicMatrix::loadIdentity);
  c.method("loadZeros", &DynamicMatrix::loadZeros);
  c.method("multiplyNumber", &DynamicMatrix::multiplyNumber, {"value"});
  c.method("add", &DynamicMatrix::add, {"other"});
  c.method("multiply", &DynamicMatrix::multiply, {"other", {"order", MATRIX_ORDER_PREPEND}});
  c.staticProperty("MATRIX_ORDER_PREPEND", [] { return MATRIX_ORDER_PREPEND; });
  c.staticProperty("MATRIX_ORDER_APPEND", [] { return MATRIX_ORDER_APPEND; });
  c.constructor<int32_t, int32_t>({"width", "height"});
}

void DynamicMatrix::create(int32_t width, int32_t height) {
  // A side below 1 is ignored and leaves the matrix as it was, while one that is too large throws.
  // Both tests come before the members change, so a failed call keeps the old contents.
  if (width < 1 || height < 1) return;
  // A product takes a side's cube of steps: past this a script's matrix would hold a frame
  // for minutes, and its storage the memory, where colours need 5 x 5.
  if (width > kLargestSide || height > kLargestSide)
    rt::throwError(rt::String("Cannot make a matrix of " + std::to_string(width) + " x " + std::to_string(height) +
                              ": a side must be from 1 to " + std::to_string(kLargestSide)));
  m_width = width;
  m_height = height;
  m_matrix.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0.0);
}

double DynamicMatrix::getValue(int32_t row, int32_t col) const {
  // Cells are stored row by row: in a matrix 5 wide, row 1 and column 4 is index 9. Outside the
  // matrix a read gives 0 and setValue does nothing, so loops over unequal shapes stay within the
  // storage.
  return inside(row, col) ? m_matrix[static_cast<size_t>(row) * m_width + col] : 0.0;
}

void DynamicMatrix::setValue(int32_t row, int32_t col, double value) {
  if (inside(row, col)) m_matrix[static_cast<size_t>(row) * m_width + col] = value;
}

void DynamicMatrix::loadIdentity() {
  if (!hasStorage()) return;
  for (int32_t r = 0; r < m_height; ++r)
    for (int32_t c = 0; c < m_width; ++c) setValue(r, c, r == c ? 1.0 : 0.0);
}

bool DynamicMatrix::multiplyNumber(double value) {
  if (!hasStorage()) return false;
  for (double& v : m_matrix) v *= value;
  return true;
}

bool DynamicMatrix::add(const rt::Ref<DynamicMatrix>& other) {
  if (!hasStorage() || !other || other->m_width != m_width || other->m_height != m_height) return false;
  for (int32_t r = 0; r < m_height; ++r)
    for (int32_t c = 0; c < m_width; ++c) setValue(r, c, getValue(r, c) + other->getValue(r, c));
  return true;
}

bool DynamicMatrix::multiply(const rt::Ref<DynamicMatrix>& other, int32_t order) {
  if (!hasStorage() || !other) return false;
  // The colour code only multiplies square matrices of one size; other shapes that
  // get past these tests multiply as rows of this by columns of other.
  if (order == MATRIX_ORDER_APPEND ? other->m_width != other->m_height : other->m_width != m_height) return false;
  int32_t rows = m_height, cols = other->m_width, inner = m_width;
  // The product is built apart because getValue still reads this matrix's cells, and other may be
  // this very matrix.
  std::vector<double> product(static_cast<size_t>(rows) * cols, 0.0);
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < cols; ++j) {
      double sum = 0;
      for (int32_t k = 0; k < inner; ++k) sum += getValue(i, k) * other->getValue(k, j);
      product[static_cast<size_t>(i) * cols + j] = sum;
    }
  // create must come first: it sets the new width and height but also fills the storage with
  // zeros, which the product then replaces.
  create(cols, rows);
  m_matrix = std::move(product);
  return true;
}

RT_REGISTER(ColorMatrix)
void ColorMatrix::bind(rt::ClassBuilder<ColorMatrix>& c) {
  c.method("setBrightnessMatrix", &ColorMatrix::setBrightnessMatrix, {"value"});
  c.method("setContrastMatrix", &ColorMatrix::setContrastMatrix, {"value"});
  c.method("setSaturationMatrix", &ColorMatrix::setSaturationMatrix, {"value"});
  c.method("setHueMatrix", &ColorMatrix::setHueMatrix, {"angle"});
  c.method("getFlatArray", &ColorMatrix::getFlatArray);
  c.staticProperty("lumR", [] { return lumR; });
  c.staticProperty("lumG", [] { return lumG; });
  c.staticProperty("lumB", [] { return lumB; });
  c.constructor<>();
}

void ColorMatrix::construct() {
  // Five columns hold the weights of red, green, blue and alpha plus a constant. The fifth row
  // makes the matrix square, so that several can be multiplied together. Starting as the identity,
  // it changes no colour until a setter is called.
  DynamicMatrix::construct(5, 5);
  loadIdentity();
}

void ColorMatrix::setBrightnessMatrix(double value) {
  if (!hasStorage()) return;
  // Column 4 is the constant added to a channel. Only red, green and blue get it, so alpha stays
  // as it is.
  for (int32_t r = 0; r < 3; ++r) setValue(r, 4, value);
}

void ColorMatrix::setContrastMatrix(double value) {
  if (!hasStorage()) return;
  // 127 is neutral: scale 1 and constant 0. The constant keeps the level 63.5 fixed whatever the
  // value: 254 gives scale 2 and constant -63.5, and 2 * 63.5 - 63.5 is 63.5 again. It overwrites
  // any brightness set on the same matrix.
  double scale = value / 127;
  for (int32_t r = 0; r < 3; ++r) setValue(r, r, scale);
  setBrightnessMatrix((127 - value) * 0.5);
}

void ColorMatrix::setSaturationMatrix(double value) {
  if (!hasStorage()) return;
  // Blends between grey and the original colour. At 1 the weights vanish and the diagonal becomes
  // 1, the identity; at 0 all three rows are the same weights, so the channels come out equal.
  // Above 1 the weights turn negative and colours move away from grey.
  double d = 1 - value;
  for (int32_t r = 0; r < 3; ++r) {
    setValue(r, 0, lumR * d);
    setValue(r, 1, lumG * d);
    setValue(r, 2, lumB * d);
  }
  for (int32_t r = 0; r < 3; ++r) setValue(r, r, getValue(r, r) + value);
}

void ColorMatrix::setHueMatrix(double angle) {
  if (!hasStorage()) return;
  loadIdentity();
  auto square = [](const double (&rows)[3][3]) {
    auto m = rt::make<DynamicMatrix>(3, 3);
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t c = 0; c < 3; ++c) m->setValue(r, c, rows[r][c]);
    return m;
  };
  // The result is lum + cos * cosPart + sin * sinPart, with the angle in radians. At angle 0 the
  // first two add up to the identity, as in 0.213 + 0.787 = 1 and 0.715 - 0.715 = 0. Rows of lum
  // sum to 1 and those of the other two to 0, so greys stay grey at any angle.
  static const double lum[3][3] = {{0.213, 0.715, 0.072}, {0.213, 0.715, 0.072}, {0.213, 0.715, 0.072}};
  static const double cosPart[3][3] = {
      {0.787, -0.715, -0.072}, {-0.213, 0.28500000000000003, -0.072}, {-0.213, -0.715, 0.928}};
  static const double sinPart[3][3] = {
      {-0.213, -0.715, 0.928}, {0.14300000000000002, 0.14, -0.283}, {-0.787, 0.715, 0.072}};
  auto l = square(lum), c = square(cosPart), s = square(sinPart);
  c->multiplyNumber(std::cos(angle));
  s->multiplyNumber(std::sin(angle));
  l->add(c);
  l->add(s);
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t col = 0; col < 3; ++col) setValue(r, col, l->getValue(r, col));
}

rt::Ref<rt::Array<double>> ColorMatrix::getFlatArray() const {
  if (!hasStorage()) return nullptr;
  auto out = rt::make<rt::Array<double>>();
  // The fifth row serves only the multiplication and is left out, giving 4 x 5 = 20 numbers, row
  // by row.
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 5; ++c) out->push(getValue(r, c));
  return out;
}

// Contrast strength for the whole settings 0 to 100, rising from 0 to 10. set_contrast uses the
// setting as the index, so the order and the count of 101 must stay.
const double AdjustColor::s_arrayOfDeltaIndex[101] = {
    0,    0.01, 0.02, 0.04, 0.05, 0.06, 0.07, 0.08, 0.1,  0.11, 0.12, 0.14, 0.15, 0.16, 0.17, 0.18, 0.2,
    0.21, 0.22, 0.24, 0.25, 0.27, 0.28, 0.3,  0.32, 0.34, 0.36, 0.38, 0.4,  0.42, 0.44, 0.46, 0.48, 0.5,
    0.53, 0.56, 0.59, 0.62, 0.65, 0.68, 0.71, 0.74, 0.77, 0.8,  0.83, 0.86, 0.89, 0.92, 0.95, 0.98, 1,
    1.06, 1.12, 1.18, 1.24, 1.3,  1.36, 1.42, 1.48, 1.54, 1.6,  1.66, 1.72, 1.78, 1.84, 1.9,  1.96, 2,
    2.12, 2.25, 2.37, 2.5,  2.62, 2.75, 2.87, 3,    3.2,  3.4,  3.6,  3.8,  4,    4.3,  4.7,  4.9,  5,
    5.5,  6,    6.5,  6.8,  7,    7.3,  7.5,  7.8,  8,    8.4,  8.7,  9,    9.4,  9.6,  9.8,  10};

RT_REGISTER(AdjustColor)
void AdjustColor::bind(rt::ClassBuilder<AdjustColor>& c) {
  c.field("m_brightnessMatrix", &AdjustColor::m_brightnessMatrix);
  c.field("m_contrastMatrix", &AdjustColor::m_contrastMatrix);
  c.field("m_saturationMatrix", &AdjustColor::m_saturationMatrix);
  c.field("m_hueMatrix", &AdjustColor::m_hueMatrix);
  c.field("m_finalMatrix", &AdjustColor::m_finalMatrix);
  c.staticProperty("s_arrayOfDeltaIndex", [] {
    // A new array is built for each read, so a script that changes it does not alter the table.
    return rt::make<rt::Array<double>>(std::vector<double>(std::begin(s_arrayOfDeltaIndex), std::end(s_arrayOfDeltaIndex)));
  });
  c.property("brightness", nullptr, &AdjustColor::set_brightness);
  c.property("contrast", nullptr, &AdjustColor::set_contrast);
  c.property("saturation", nullptr, &AdjustColor::set_saturation);
  c.property("hue", nullptr, &AdjustColor::set_hue);
  c.method("set_brightness", &AdjustColor::set_brightness, {"value"});
  c.method("set_contrast", &AdjustColor::set_contrast, {"value"});
  c.method("set_saturation", &AdjustColor::set_saturation, {"value"});
  c.method("set_hue", &AdjustColor::set_hue, {"value"});
  c.method("allValuesAreSet", &AdjustColor::allValuesAreSet);
  c.method("calculateFinalMatrix", &AdjustColor::calculateFinalMatrix);
  c.method("calculateFinalFlatArray", &AdjustColor::calculateFinalFlatArray);
  c.constructor<>();
}

double AdjustColor::set_brightness(double value) {
  // The matrix is made even for a value of 0, because allValuesAreSet asks only whether it exists.
  // A new one is the identity.
  if (!m_brightnessMatrix) m_brightnessMatrix = rt::make<ColorMatrix>();
  if (value != 0) m_brightnessMatrix->setBrightnessMatrix(value);
  return value;
}

double AdjustColor::set_contrast(double value) {
  double t = value / 100;
  if (value > 0) {
    // Positive settings go through the table by their whole part: 50.7 reads entry 50, which is 1,
    // and passes 254, a scale of 2. From 101 on t is 0. The limit is tested before the cast, so a
    // huge value is not converted to an integer. Zero and negative settings are linear: -100 gives
    // t = -1 and scale 0.
    double whole = std::trunc(value);
    t = whole < 101 ? s_arrayOfDeltaIndex[static_cast<int32_t>(whole)] : 0;
  }
  if (!m_contrastMatrix) m_contrastMatrix = rt::make<ColorMatrix>();
  m_contrastMatrix->setContrastMatrix(t * 127 + 127);
  return value;
}

double AdjustColor::set_saturation(double value) {
  // The upper half is three times as steep: 100 gives 4 and 50 gives 2.5, while -100 gives 0,
  // which is grey. A setting of 0 gives 1, the identity, so it needs no case of its own.
  double s = value > 0 ? 1 + 3 * value / 100 : 1 + value / 100;
  if (!m_saturationMatrix) m_saturationMatrix = rt::make<ColorMatrix>();
  m_saturationMatrix->setSaturationMatrix(s);
  return value;
}

double AdjustColor::set_hue(double value) {
  if (!m_hueMatrix) m_hueMatrix = rt::make<ColorMatrix>();
  // The setting is in degrees and setHueMatrix takes radians: 180 becomes pi.
  if (value != 0) m_hueMatrix->setHueMatrix(value * 3.141592653589793 / 180);
  return value;
}

bool AdjustColor::allValuesAreSet() const {
  return m_brightnessMatrix && m_contrastMatrix && m_saturationMatrix && m_hueMatrix;
}

bool AdjustColor::calculateFinalMatrix() {
  // With a setting still missing, the final matrix of an earlier call is left in place.
  if (!allValuesAreSet()) return false;
  m_finalMatrix = rt::make<ColorMatrix>();
  // The product is brightness * contrast * saturation * hue, so a colour meets hue first and
  // brightness last; another order gives other colours. Starting from a new identity leaves the
  // four matrices unchanged, so one setting can be altered and the result calculated again.
  m_finalMatrix->multiply(m_brightnessMatrix);
  m_finalMatrix->multiply(m_contrastMatrix);
  m_finalMatrix->multiply(m_saturationMatrix);
  m_finalMatrix->multiply(m_hueMatrix);
  return true;
}

rt::Ref<rt::Array<double>> AdjustColor::calculateFinalFlatArray() {
  // Calculates anew on each call, and gives null until all four settings have been made.
  return calculateFinalMatrix() ? m_finalMatrix->getFlatArray() : nullptr;
}

}  // namespace vxanimate::motion
