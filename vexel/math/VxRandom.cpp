/*
 * Turns one stepping state, internalSeed, into integers, floats, normal values, weighted picks and
 * colours. Each draw reaches generate(), directly or through unit(), which scales the new state to
 * a fraction; bool_, sign and weightedPick build on float_, and color builds on int_. Because the
 * state is shared, adding, dropping or reordering a step changes the later results for a given
 * seed. The platform's random source serves only to choose a seed when none is given. The last
 * part binds the class for use by name, with wrappers that turn dynamic arguments into typed ones.
 */
#include "vexel/math/VxRandom.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "runtime/Num.h"
#include "vexel/util/VxRetryBound.h"

namespace vexel::math {

rt::Ref<rt::Array<double>> VxRandom::_arrayFloatHelper;

namespace {

// The platform's non-reproducible source: uniform in [0, 1).
double platformUnit() {
  // Seeded once, on the first call, and then shared by all generators that seed themselves.
  static std::mt19937_64 engine{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

int32_t channel(int32_t color, int shift) { return static_cast<int32_t>((static_cast<uint32_t>(color) >> shift) & 0xFF); }
int32_t limitChannel(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

}  // namespace

// Clears the normal spare before seeding, so the first floatNormal computes a fresh pair. The 1
// put in initialSeed is a placeholder that either branch replaces.
void VxRandom::construct(std::optional<int32_t> seed) {
  _twoPI = 3.141592653589793 * 2.0;
  _floatNormalRand1 = 0;
  _floatNormalRand2 = 0;
  _hasFloatNormalSpare = false;
  initialSeed = 1;
  if (seed) set_initialSeed(*seed);
  else resetInitialSeed();
}

// Keeps a seed within 1 ... 2147483646. Zero must stay out because 0 times the multiplier is 0
// again, and MODULUS itself leaves remainder 0 on the first step. So 0 and negative seeds become
// 1, and 2147483647 becomes 2147483646.
int32_t VxRandom::rangeBound(int32_t value) {
  return rt::toInt(VxMath::bound(value, 1.0, static_cast<double>(MODULUS - 1)));
}

int32_t VxRandom::resetInitialSeed() {
  initialSeed = set_initialSeed(rangeBound(rt::toInt(platformUnit() * MODULUS)));
  return initialSeed;
}

// Restarts the sequence as well as recording the seed. The value stored and returned is the
// bounded one: passing 0 gives 1.
int32_t VxRandom::set_initialSeed(int32_t seed) {
  initialSeed = set_currentSeed(rangeBound(seed));
  return initialSeed;
}

int32_t VxRandom::get_currentSeed() const { return rt::toInt(internalSeed); }

int32_t VxRandom::set_currentSeed(int32_t seed) {
  internalSeed = rangeBound(seed);
  return rt::toInt(internalSeed);
}

// Starting from 1, the states run 48271, then 182605794 (2330089441 less one modulus). The modulus
// is prime, so a whole state from 1 to 2147483646 never steps to 0.
double VxRandom::generate() {
  // The product stays below 2^47, so it and the remainder are exact.
  internalSeed = std::fmod(internalSeed * MULTIPLIER, static_cast<double>(MODULUS));
  return internalSeed;
}

int32_t VxRandom::int_(int32_t min, int32_t max, const rt::Ref<rt::Array<int32_t>>& excludes) {
  // The full range without exclusions gives the new state itself, unscaled, so a normally seeded
  // generator never returns 0 here.
  if (min == 0 && max == VxMath::MAX_VALUE_INT && !excludes) {
    generate();
    return rt::toInt(internalSeed);
  }
  // Equal bounds take no step and ignore the exclusions, so the sequence stays where it was.
  if (min == max) return min;
  int32_t lo = std::min(min, max), hi = std::max(min, max);
  // Exact in doubles, so a range wider than an Int still draws within lo ... hi; for
  // every range that fits it is the Int range itself.
  double range = static_cast<double>(hi) - lo + 1;
  double low = lo;
  // One step per draw. For 1 ... 6 the range is 6, and a unit of 0.5 gives floor(4.0) = 4. The
  // floor matters below zero: for -3 ... -1 a unit of 0.1 gives -2.7, which must become -3;
  // cutting off the fraction would give -2 and make -3 nearly unreachable.
  auto draw = [&] { return rt::toInt(std::floor(unit() * range + low)); };
  if (!excludes) return draw();
  // When every value of the range is excluded, the exclusions cannot be honoured and are
  // dropped: the call is one plain draw.
  if (excludes->length() >= range) {
    // Only distinct values inside the range count. For 1 ... 3 with exclusions 1, 1, 2, 9 the list
    // is long enough to check, but it shrinks to 1, 2, so 3 can still be drawn.
    std::vector<int32_t> inside;
    for (int32_t v : *excludes)
      if (v >= lo && v <= hi) inside.push_back(v);
    std::sort(inside.begin(), inside.end());
    inside.erase(std::unique(inside.begin(), inside.end()), inside.end());
    if (static_cast<double>(inside.size()) >= range) return draw();
  }
  // The generator's own states (whole numbers from 1 to 2147483646, which every step keeps
  // there) go through every value of a range an Int holds, so their retry finds a value
  // left out of the exclusions and is the generator's alone. A state a script wrote
  // elsewhere (0 draws 0 for ever) retries within the engine's bound.
  const bool reachesEveryValue = range <= MODULUS - 1 && internalSeed >= 1 && internalSeed <= MODULUS - 1 &&
                                 internalSeed == std::floor(internalSeed);
  util::VxRetryBound bound("VxRandom.int", "the last value drawn is given, as if nothing were excluded");
  // Must be read ahead of draw(), which changes the state; stepMoved compares the two.
  double before = internalSeed;
  int32_t v = draw();
  // For a state that reaches every value the left side is already true, so the retry bound is not
  // consulted. Each retry costs one more step.
  while (excludes->contains(v) && (reachesEveryValue || bound.another(stepMoved(before)))) {
    before = internalSeed;
    v = draw();
  }
  return v;
}

// A stuck state would repeat the same draw for ever. NaN needs its own test because it compares
// unequal even to itself and would otherwise count as moving.
bool VxRandom::stepMoved(double before) const {
  return !(internalSeed == before || (std::isnan(internalSeed) && std::isnan(before)));
}

// Takes one step, or none when the bounds are equal. With a normally seeded state the unit lies
// strictly between 0 and 1. Exclusions match by exact value, and each excluded draw costs a
// further step.
double VxRandom::float_(double min, double max, const rt::Ref<rt::Array<double>>& excludes) {
  if (min == max) return min;
  if (min > max) {
    // Exchanges the bounds by arithmetic: 5 and 2 become 7 and 2, then 7 and 5, then 2 and 5.
    // These sums can round in doubles, so another way of exchanging them could alter the last
    // digits of a draw.
    min = min + max;
    max = min - max;
    min = min - max;
  }
  double range = max - min;
  double before = internalSeed;
  double v = unit() * range + min;
  if (!excludes) return v;
  // A range of few distinct Floats may be excluded whole, whatever the state.
  util::VxRetryBound bound("VxRandom.float", "the last value drawn is given, as if nothing were excluded");
  while (excludes->contains(v) && bound.another(stepMoved(before))) {
    before = internalSeed;
    v = unit() * range + min;
  }
  return v;
}

// Box-Muller: one pair of uniform draws makes two normal values. The first call takes two steps
// and keeps the sine half; the next takes none and uses it. Calls therefore alternate between two
// steps and zero.
double VxRandom::floatNormal(double mean, double deviation) {
  if (_hasFloatNormalSpare) {
    _hasFloatNormalSpare = false;
    // The spare is kept without mean or deviation, so this call's own arguments apply, not those
    // of the call that made the pair.
    return (deviation * _floatNormalRho) * _floatNormalRand2 + mean;
  }
  _hasFloatNormalSpare = true;
  double theta = unit() * _twoPI;
  // The angle takes the first step and the radius the second. Using 1 - unit() keeps the
  // logarithm's argument above 0 even for the largest state, where the radius is about 6.56; that
  // limits how many deviations a result can lie from the mean.
  _floatNormalRho = std::sqrt(std::log(1 - unit()) * -2.0);
  _floatNormalRand1 = std::cos(theta);
  _floatNormalRand2 = std::sin(theta);
  return _floatNormalRand1 * (_floatNormalRho * deviation) + mean;
}

// The draw lies strictly between 0 and 100 for a normally seeded state, so a chance of 0 is never
// true and 100 is always true. Both still take a step.
bool VxRandom::bool_(double chance) { return chance > float_(0, 100); }

int32_t VxRandom::sign(double chance) { return chance > float_(0, 100) ? 1 : -1; }

// Walks the weights, taking each from the draw until the remainder fits. With weights 1 and 3 and
// a draw of 2.5, the first leaves 1.5, which is below 3, so index 1 is picked.
int32_t VxRandom::weightedPick(const rt::Ref<rt::Array<double>>& weightsArray) {
  double total = 0;
  for (double w : *weightsArray) total += w;
  double r = float_(0, total);
  const auto& weights = weightsArray->items();
  for (size_t i = 0; i < weights.size(); ++i) {
    if (r < weights[i]) return static_cast<int32_t>(i);
    r -= weights[i];
  }
  // Reached when the weights are empty or all zero; the total is then 0 and float_ takes no step.
  return 0;
}

// The length must be above 0, which callers check first. Both ends are limited to the array and
// put in order: with length 5, start 3 and end 1 select 1 ... 3. A shorter weight list lowers the
// end, so objects past its last weight are not picked.
int32_t VxRandom::pickIndex(int32_t length, const rt::Ref<rt::Array<double>>& weightsArray, int32_t start,
                            std::optional<int32_t> end) {
  rt::Ref<rt::Array<double>> weights = weightsArray;
  if (!weights) weights = rt::make<rt::Array<double>>(std::vector<double>(static_cast<size_t>(length), 1.0));
  int32_t last = end ? *end : length - 1;
  start = rt::toInt(VxMath::bound(start, 0.0, length - 1.0));
  last = rt::toInt(VxMath::bound(last, 0.0, length - 1.0));
  if (last < start) std::swap(start, last);
  if (last > weights->length() - 1) last = weights->length() - 1;
  _arrayFloatHelper = weights->slice(start, last + 1);
  // weightedPick counts from the start of the slice, so start is added back to index the objects.
  return start + weightedPick(_arrayFloatHelper);
}

int32_t VxRandom::color(std::optional<int32_t> min, std::optional<int32_t> max, std::optional<int32_t> alpha,
                        bool greyScale) {
  int32_t red, green, blue, a;
  // A missing bound leaves each channel open on that side: 0 below, 255 above.
  auto lowOf = [&](int shift) { return min ? channel(*min, shift) : 0; };
  auto highOf = [&](int shift) { return max ? channel(*max, shift) : 255; };
  if (!min && !max) {
    red = int_(0, 255);
    green = int_(0, 255);
    blue = int_(0, 255);
    a = alpha ? *alpha : int_(0, 255);
  } else {
    red = int_(lowOf(16), highOf(16));
    // Grey reuses the red draw, so the green and blue bounds are ignored and two draws are saved.
    green = greyScale ? red : int_(lowOf(8), highOf(8));
    blue = greyScale ? red : int_(lowOf(0), highOf(0));
    // A given alpha takes no step. Neither does a channel with equal bounds: a min alpha of 255
    // without a max always gives 255.
    a = alpha ? *alpha : int_(lowOf(24), highOf(24));
  }
  // Drawn channels already fit in a byte; the limit matters for a given alpha, where 300 becomes
  // 255 instead of losing its high bits. Packing is done unsigned, so opaque white comes back as
  // -1.
  uint32_t argb = (static_cast<uint32_t>(limitChannel(a)) << 24) | (static_cast<uint32_t>(limitChannel(red)) << 16) |
                  (static_cast<uint32_t>(limitChannel(green)) << 8) | static_cast<uint32_t>(limitChannel(blue));
  return static_cast<int32_t>(argb);
}

namespace {
using V = rt::Value;
// Keeps null apart from 0: a null seed makes the generator seed itself, while a seed of 0 is
// bounded to 1.
std::optional<int32_t> optionalInt(const V& v) {
  if (v.isNull()) return std::nullopt;
  return v.toInt();
}
}  // namespace

RT_REGISTER(VxRandom)
void VxRandom::bind(rt::ClassBuilder<VxRandom>& c) {
  c.field("initialSeed", &VxRandom::initialSeed).property(nullptr, &VxRandom::set_initialSeed);
  c.property("currentSeed", &VxRandom::get_currentSeed, &VxRandom::set_currentSeed);
  // Exposed as the raw double, without rangeBound, so int_ and float_ must cope with states such
  // as 0 or NaN.
  c.field("internalSeed", &VxRandom::internalSeed);
  c.field("_hasFloatNormalSpare", &VxRandom::_hasFloatNormalSpare);
  c.field("_floatNormalRand1", &VxRandom::_floatNormalRand1);
  c.field("_floatNormalRand2", &VxRandom::_floatNormalRand2);
  c.field("_twoPI", &VxRandom::_twoPI);
  c.field("_floatNormalRho", &VxRandom::_floatNormalRho);
  c.method("resetInitialSeed", &VxRandom::resetInitialSeed);
  c.method("set_initialSeed", &VxRandom::set_initialSeed, {"newSeed"});
  c.method("get_currentSeed", &VxRandom::get_currentSeed);
  c.method("set_currentSeed", &VxRandom::set_currentSeed, {"newSeed"});
  c.method("generate", &VxRandom::generate);
  c.method("int", &VxRandom::intByName, {{"min", 0}, {"max", VxMath::MAX_VALUE_INT}, "excludes"});
  c.method("float", &VxRandom::floatByName, {{"min", 0}, {"max", 1}, "excludes"});
  c.method("floatNormal", &VxRandom::floatNormal, {{"mean", 0}, {"deviation", 1}});
  c.method("bool", &VxRandom::bool_, {{"chance", 50}});
  c.method("sign", &VxRandom::sign, {{"chance", 50}});
  c.method("weightedPick", &VxRandom::weightedPick, {"weightsArray"});
  c.method("getObject_Array_String", &VxRandom::getObjectStringsByName,
           {"objects", "weightsArray", {"startIndex", 0}, "endIndex"});
  c.method("getObject_vexel_group_VxTypedGroup_T", &VxRandom::getObjectAnyByName,
           {"objects", "weightsArray", {"startIndex", 0}, "endIndex"});
  c.method("color", &VxRandom::colorByName, {"min", "max", "alpha", {"greyScale", false}});
  // The two constants are listed among the statics but are not values a script can read.
  c.listedStatic("MULTIPLIER").listedStatic("MODULUS");
  c.staticMethod("rangeBound", &VxRandom::rangeBound, {"value"});
  c.staticField("_arrayFloatHelper", &VxRandom::_arrayFloatHelper);
  c.constructor([](rt::Args a) {
    V seed = a.empty() ? V() : a[0];
    return V(rt::make<VxRandom>(optionalInt(seed)));
  });
}

int32_t VxRandom::intByName(int32_t min, int32_t max, rt::Value excludes) {
  return int_(min, max, rt::Array<int32_t>::convertFrom(excludes));
}

double VxRandom::floatByName(double min, double max, rt::Value excludes) {
  return float_(min, max, rt::Array<double>::convertFrom(excludes));
}

rt::Value VxRandom::getObjectStringsByName(rt::Value objects, rt::Value weights, int32_t start, rt::Value end) {
  return getObjectAnyByName(std::move(objects), std::move(weights), start, std::move(end));
}

// Works on an array of any element type. Null objects throw, and an empty array gives null before
// pickIndex, whose limits would otherwise run from 0 to -1; no step is taken in either case.
rt::Value VxRandom::getObjectAnyByName(rt::Value objects, rt::Value weights, int32_t start, rt::Value end) {
  auto any = objects.as<rt::ArrayBase>();
  if (!any) rt::throwNullObject();
  if (any->length() == 0) return V();
  return any->getValue(pickIndex(any->length(), rt::Array<double>::convertFrom(weights), start, optionalInt(end)));
}

int32_t VxRandom::colorByName(rt::Value min, rt::Value max, rt::Value alpha, bool greyScale) {
  return color(optionalInt(min), optionalInt(max), optionalInt(alpha), greyScale);
}

}  // namespace vexel::math
