#pragma once
// The adjust-colour settings of atlas filters (brightness, contrast, saturation, hue)
// turned into the twenty numbers of a colour-matrix filter.
#include <cstdint>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace vxanimate::motion {

// A rectangular matrix of Floats; entry (row, col). Reads and writes outside it, or
// without storage, do nothing.
class DynamicMatrix : public rt::Object {
  RT_CLASS(DynamicMatrix, rt::Object, "vxanimate.motion.DynamicMatrix")
 public:
  static constexpr int32_t MATRIX_ORDER_PREPEND = 0;
  static constexpr int32_t MATRIX_ORDER_APPEND = 1;
  static constexpr int32_t kLargestSide = 256;

  int32_t m_width = 0;
  int32_t m_height = 0;
  std::vector<double> m_matrix;  // row by row; empty without storage

  void construct(int32_t width, int32_t height) { create(width, height); }

  void create(int32_t width, int32_t height);
  void destroy() { m_matrix.clear(); }
  int32_t getWidth() const { return m_width; }
  int32_t getHeight() const { return m_height; }
  double getValue(int32_t row, int32_t col) const;
  void setValue(int32_t row, int32_t col, double value);
  void loadIdentity();
  void loadZeros() { multiplyNumber(0); }
  bool multiplyNumber(double value);
  bool add(const rt::Ref<DynamicMatrix>& other);
  // This matrix becomes this x other (both n x n); the order makes no difference.
  bool multiply(const rt::Ref<DynamicMatrix>& other, int32_t order = MATRIX_ORDER_PREPEND);

 protected:
  bool hasStorage() const { return !m_matrix.empty(); }
  bool inside(int32_t row, int32_t col) const {
    return hasStorage() && row >= 0 && row < m_height && col >= 0 && col < m_width;
  }
};

// 5 x 5: rows are output channels (red, green, blue, alpha), columns the inputs and, in
// column 4, an added constant on the 0 to 255 scale.
class ColorMatrix : public DynamicMatrix {
  RT_CLASS(ColorMatrix, DynamicMatrix, "vxanimate.motion.ColorMatrix")
 public:
  static constexpr double lumR = 0.3086;
  static constexpr double lumG = 0.6094;
  static constexpr double lumB = 0.082;

  void construct();
  void setBrightnessMatrix(double value);
  void setContrastMatrix(double value);
  void setSaturationMatrix(double value);
  void setHueMatrix(double angle);  // radians
  // Rows 0 to 3, row by row; null without storage.
  rt::Ref<rt::Array<double>> getFlatArray() const;
};

class AdjustColor : public rt::Object {
  RT_CLASS(AdjustColor, rt::Object, "vxanimate.motion.AdjustColor")
 public:
  rt::Ref<ColorMatrix> m_brightnessMatrix;
  rt::Ref<ColorMatrix> m_contrastMatrix;
  rt::Ref<ColorMatrix> m_saturationMatrix;
  rt::Ref<ColorMatrix> m_hueMatrix;
  rt::Ref<ColorMatrix> m_finalMatrix;

  // The contrast curve for positive contrast, by the whole part of the setting.
  static const double s_arrayOfDeltaIndex[101];

  void construct() {}
  double set_brightness(double value);
  double set_contrast(double value);
  double set_saturation(double value);
  double set_hue(double value);  // degrees
  bool allValuesAreSet() const;
  bool calculateFinalMatrix();
  // The combined matrix once all four settings have been set, else null.
  rt::Ref<rt::Array<double>> calculateFinalFlatArray();
};

}  // namespace vxanimate::motion
