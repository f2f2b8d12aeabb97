#pragma once
// The engine's seeded generator: Park-Miller minimal standard (state * 48271 mod
// 2^31 - 1, in doubles). The same seed gives the same draws, call for call; each draw
// states how many steps it takes.
#include <cstdint>
#include <optional>

#include "runtime/Array.h"
#include "vexel/math/VxMath.h"

namespace vexel::math {

class VxRandom : public rt::Object {
  RT_CLASS(VxRandom, rt::Object, "vexel.math.VxRandom")
 public:
  static constexpr double MULTIPLIER = 48271.0;
  static constexpr int32_t MODULUS = 2147483647;
  // The weight slice built by the latest getObject call of any generator.
  static rt::Ref<rt::Array<double>> _arrayFloatHelper;

  int32_t initialSeed = 1;
  bool _hasFloatNormalSpare = false;
  double _floatNormalRand1 = 0;
  double _floatNormalRand2 = 0;
  double _twoPI = 3.141592653589793 * 2.0;
  double _floatNormalRho = 0;
  double internalSeed = 1;

  // Without a seed the generator seeds itself from the platform's random source.
  void construct(std::optional<int32_t> initialSeed = std::nullopt);

  static int32_t rangeBound(int32_t value);

  int32_t resetInitialSeed();
  int32_t set_initialSeed(int32_t seed);
  int32_t get_currentSeed() const;
  int32_t set_currentSeed(int32_t seed);

  // One step; returns the new state.
  double generate();

  // "int", "float" and "bool" by name.
  int32_t int_(int32_t min = 0, int32_t max = VxMath::MAX_VALUE_INT, const rt::Ref<rt::Array<int32_t>>& excludes = nullptr);
  double float_(double min = 0, double max = 1, const rt::Ref<rt::Array<double>>& excludes = nullptr);
  double floatNormal(double mean = 0, double deviation = 1);
  bool bool_(double chance = 50);
  int32_t sign(double chance = 50);
  int32_t weightedPick(const rt::Ref<rt::Array<double>>& weightsArray);
  // One element of objects[start ... end], weighted (by 1 each without weights); the
  // default type for the element when the array is empty or the pick falls outside it.
  template <class T>
  T getObject(const rt::Ref<rt::Array<T>>& objects, const rt::Ref<rt::Array<double>>& weightsArray = nullptr,
              int32_t startIndex = 0, std::optional<int32_t> endIndex = std::nullopt) {
    int32_t length = objects->length();
    if (length == 0) return rt::Convert<T>::empty();
    int32_t index = pickIndex(length, weightsArray, startIndex, endIndex);
    return objects->get(index);
  }
  rt::String getObject_Array_String(const rt::Ref<rt::Array<rt::String>>& objects,
                                    const rt::Ref<rt::Array<double>>& weightsArray = nullptr, int32_t startIndex = 0,
                                    std::optional<int32_t> endIndex = std::nullopt) {
    return getObject(objects, weightsArray, startIndex, endIndex);
  }
  // A 32-bit ARGB colour drawn channel by channel (red, green, blue, then alpha).
  int32_t color(std::optional<int32_t> min = std::nullopt, std::optional<int32_t> max = std::nullopt,
                std::optional<int32_t> alpha = std::nullopt, bool greyScale = false);

 private:
  int32_t intByName(int32_t min, int32_t max, rt::Value excludes);
  double floatByName(double min, double max, rt::Value excludes);
  rt::Value getObjectStringsByName(rt::Value objects, rt::Value weights, int32_t start, rt::Value end);
  rt::Value getObjectAnyByName(rt::Value objects, rt::Value weights, int32_t start, rt::Value end);
  int32_t colorByName(rt::Value min, rt::Value max, rt::Value alpha, bool greyScale);
  double unit() { return generate() / MODULUS; }
  // Whether the last step left the state other than `before` (NaN stays NaN).
  bool stepMoved(double before) const;
  int32_t pickIndex(int32_t length, const rt::Ref<rt::Array<double>>& weights, int32_t start,
                    std::optional<int32_t> end);
};

}  // namespace vexel::math
