/*
 * Computes easing curves from t and a few shared constants, and registers them for scripts. With
 * the constants at their initial values an Out curve is its In curve turned about, 1 - in(1 - t).
 * Apart from the elastic one, an InOut curve runs the In shape at half height up to t = 0.5 and
 * the Out shape after it. Back and elastic curves leave the range 0 to 1 on their way.
 */
#include "vexel/tweens/VxEase.h"

#include <cmath>

namespace vexel::tweens {

namespace {
constexpr double PI = 3.141592653589793;
}

double VxEase::PI2 = PI * 0.5;
double VxEase::EL = PI * 2 / 0.45;
// B1, B2 and B4 are the times where bounceOut passes from one arc to the next; B3, B5 and B6 are
// the middles of the second, third and fourth arcs. Changing one alone makes the curve jump.
double VxEase::B1 = 1 / 2.75;
double VxEase::B2 = 2 / 2.75;
double VxEase::B3 = 1.5 / 2.75;
double VxEase::B4 = 2.5 / 2.75;
double VxEase::B5 = 2.25 / 2.75;
double VxEase::B6 = 2.625 / 2.75;
// The elastic curves take asin(1 / amplitude), so an amplitude between 0 and 1 turns elasticIn and
// elasticOut into NaN.
double VxEase::ELASTIC_AMPLITUDE = 1;
double VxEase::ELASTIC_PERIOD = 0.4;

RT_REGISTER(VxEase)
void VxEase::bind(rt::ClassBuilder<VxEase>& c) {
#define VX_EASE(name) c.staticMethod(#name, &VxEase::name, {"t"});
  VX_EASE(linear) VX_EASE(quadIn) VX_EASE(quadOut) VX_EASE(quadInOut)
  VX_EASE(cubeIn) VX_EASE(cubeOut) VX_EASE(cubeInOut)
  VX_EASE(quartIn) VX_EASE(quartOut) VX_EASE(quartInOut)
  VX_EASE(quintIn) VX_EASE(quintOut) VX_EASE(quintInOut)
  VX_EASE(sineIn) VX_EASE(sineOut) VX_EASE(sineInOut)
  VX_EASE(bounceIn) VX_EASE(bounceOut) VX_EASE(bounceInOut)
  VX_EASE(circIn) VX_EASE(circOut) VX_EASE(circInOut)
  VX_EASE(expoIn) VX_EASE(expoOut) VX_EASE(expoInOut)
  VX_EASE(backIn) VX_EASE(backOut) VX_EASE(backInOut)
  VX_EASE(elasticIn) VX_EASE(elasticOut) VX_EASE(elasticInOut)
  VX_EASE(smoothStepIn) VX_EASE(smoothStepOut) VX_EASE(smoothStepInOut)
  VX_EASE(smootherStepIn) VX_EASE(smootherStepOut) VX_EASE(smootherStepInOut)
#undef VX_EASE
  c.staticField("PI2", &VxEase::PI2);
  c.staticField("EL", &VxEase::EL);
  c.staticField("B1", &VxEase::B1);
  c.staticField("B2", &VxEase::B2);
  c.staticField("B3", &VxEase::B3);
  c.staticField("B4", &VxEase::B4);
  c.staticField("B5", &VxEase::B5);
  c.staticField("B6", &VxEase::B6);
  c.staticField("ELASTIC_AMPLITUDE", &VxEase::ELASTIC_AMPLITUDE);
  c.staticField("ELASTIC_PERIOD", &VxEase::ELASTIC_PERIOD);
}

double VxEase::linear(double t) { return t; }
double VxEase::quadIn(double t) { return t * t; }
double VxEase::quadOut(double t) { return -t * (t - 2); }
double VxEase::quadInOut(double t) {
  if (t <= 0.5) return t * t * 2;
  t -= 1;
  return 1 - t * t * 2;
}
double VxEase::cubeIn(double t) { return t * t * t; }
double VxEase::cubeOut(double t) {
  t -= 1;
  return 1 + t * t * t;
}
double VxEase::cubeInOut(double t) {
  if (t <= 0.5) return t * t * t * 4;
  t -= 1;
  return 1 + t * t * t * 4;
}
double VxEase::quartIn(double t) { return t * t * t * t; }
double VxEase::quartOut(double t) {
  t -= 1;
  return 1 - t * t * t * t;
}
double VxEase::quartInOut(double t) {
  if (t <= 0.5) return t * t * t * t * 8;
  double v = t * 2 - 2;
  return (1 - v * v * v * v) / 2 + 0.5;
}
double VxEase::quintIn(double t) { return t * t * t * t * t; }
double VxEase::quintOut(double t) {
  t -= 1;
  return t * t * t * t * t + 1;
}
double VxEase::quintInOut(double t) {
  double u = t * 2;
  if (u < 1) return u * u * u * u * u / 2;
  u -= 2;
  return (u * u * u * u * u + 2) / 2;
}
double VxEase::sineIn(double t) { return -std::cos(PI2 * t) + 1; }
double VxEase::sineOut(double t) { return std::sin(PI2 * t); }
double VxEase::sineInOut(double t) { return -std::cos(PI * t) / 2 + 0.5; }
double VxEase::bounceIn(double t) { return 1 - bounceOut(1 - t); }
double VxEase::bounceOut(double t) {
  // The arcs share the steepness 7.5625 = 2.75 * 2.75, so the first reaches 1 at t = 1 / 2.75. The
  // last one ends at 1 as well: 7.5625 * (0.125 / 2.75)^2 = 0.015625, plus 0.984375.
  if (t < B1) return 7.5625 * (t * t);
  if (t < B2) return 7.5625 * ((t - B3) * (t - B3)) + 0.75;
  if (t < B4) return 7.5625 * ((t - B5) * (t - B5)) + 0.9375;
  return 7.5625 * ((t - B6) * (t - B6)) + 0.984375;
}
double VxEase::bounceInOut(double t) {
  if (t < 0.5) return (1 - bounceOut(1 - 2 * t)) / 2;
  return (bounceOut(2 * t - 1) + 1) / 2;
}
// Past t = 1 the root is of a negative number and gives NaN. VxTween::update can pass such a t on
// its last step, but then replaces the result with 1 or 0.
double VxEase::circIn(double t) { return -(std::sqrt(1 - t * t) - 1); }
double VxEase::circOut(double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
double VxEase::circInOut(double t) {
  if (t <= 0.5) return (std::sqrt(1 - t * t * 4) - 1) / -2;
  return (std::sqrt(1 - (t * 2 - 2) * (t * 2 - 2)) + 1) / 2;
}
// Does not start at 0: t = 0 gives 2^-10, about 0.001, and expoOut likewise ends just short of 1.
double VxEase::expoIn(double t) { return std::pow(2, 10 * (t - 1)); }
double VxEase::expoOut(double t) { return -std::pow(2, -10 * t) + 1; }
double VxEase::expoInOut(double t) {
  double u = t * 2 - 1;
  if (t < 0.5) return std::pow(2, 10 * u) / 2;
  return (-std::pow(2, -10 * u) + 2) / 2;
}
// Negative until t passes about 0.63; t = 0.4 gives about -0.099.
double VxEase::backIn(double t) { return t * t * (2.70158 * t - 1.70158); }
double VxEase::backOut(double t) {
  double u = t - 1;
  return 1 - u * u * (-2.70158 * u - 1.70158);
}
double VxEase::backInOut(double t) {
  double u = t * 2;
  if (u < 1) return u * u * (2.70158 * u - 1.70158) / 2;
  double v = u - 2;
  return (1 - v * v * (-2.70158 * v - 1.70158)) / 2 + 0.5;
}
double VxEase::elasticIn(double t) {
  double u = t - 1;
  // The phase shift that puts a wave crest on the end point. Amplitude 1 and period 0.4 give s =
  // 0.1, a quarter period, so at t = 1 the sine is -1 and the result 1.
  double s = ELASTIC_PERIOD / (2 * PI) * std::asin(1 / ELASTIC_AMPLITUDE);
  return -(ELASTIC_AMPLITUDE * std::pow(2, 10 * u) * std::sin((u - s) * (PI * 2) / ELASTIC_PERIOD));
}
double VxEase::elasticOut(double t) {
  double s = ELASTIC_PERIOD / (2 * PI) * std::asin(1 / ELASTIC_AMPLITUDE);
  return ELASTIC_AMPLITUDE * std::pow(2, -10 * t) * std::sin((t - s) * (PI * 2) / ELASTIC_PERIOD) + 1;
}
double VxEase::elasticInOut(double t) {
  double u = t - 0.5;
  // The shift is a fixed quarter period, so ELASTIC_AMPLITUDE has no effect here. At t = 0.5 w is
  // -1 and both branches give 0.5.
  double w = std::sin((u - ELASTIC_PERIOD / 4) * (PI * 2) / ELASTIC_PERIOD);
  if (t < 0.5) return -0.5 * (w * std::pow(2, 10 * u));
  return w * std::pow(2, -10 * u) * 0.5 + 1;
}
double VxEase::smoothStepIn(double t) {
  // Stretches the lower half of the smooth step to full size: t = 1 gives x = 0.5 and 2 * 0.25 * 2
  // = 1.
  double x = t / 2;
  return 2 * x * x * (3 - 2 * x);
}
double VxEase::smoothStepOut(double t) {
  double x = t / 2 + 0.5;
  return 2 * x * x * (3 - 2 * x) - 1;
}
double VxEase::smoothStepInOut(double t) { return t * t * (t * -2 + 3); }
double VxEase::smootherStepIn(double t) {
  double x = t / 2;
  return 2 * x * x * x * (x * (x * 6 - 15) + 10);
}
double VxEase::smootherStepOut(double t) {
  double x = t / 2 + 0.5;
  return 2 * x * x * x * (x * (x * 6 - 15) + 10) - 1;
}
double VxEase::smootherStepInOut(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

}  // namespace vexel::tweens
