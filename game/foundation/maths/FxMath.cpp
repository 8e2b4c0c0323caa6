/*
 * Converts between floats and fixed-point ints and does arithmetic and trigonometry on them,
 * without any stored state. The functions build on each other: Cos and Tan go through Sin, Atan
 * goes through Asin and Sqrt, and Atan2 through Atan, so a change to Sin, Asin or Sqrt shifts the
 * results of those above it.
 */
#include "game/foundation/maths/FxMath.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Format.h"

namespace {

// The low 32 bits of a wider intermediate, read as a signed int (C++20 conversions are modular).
constexpr int Wrap(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// 32-bit two's-complement addition.
constexpr int Add(int a, int b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The exact 64-bit quotient of Div, before the narrowing.
constexpr int64_t Quotient(int a, int divisor) {
  // Left in 64 bits so that Atan2 can check the range before narrowing; Div narrows it at once.
  return divisor == 0 ? 0 : static_cast<int64_t>(a) * FxMath::One / divisor;
}

// Past this, Mul(F, F) + One leaves the usable range and Atan turns wrong or raises.
constexpr int64_t kLargestAtanInput = 2965815;

}  // namespace

float FxMath::ToFloat(int fx) {
  return static_cast<float>(static_cast<double>(fx) / One);
}

int FxMath::ToInt(int fx) {
  return fx >> SHIFT;
}

int FxMath::ToFixed(float fl) {
  const double scaled = static_cast<double>(fl) * One;
  if (!std::isfinite(scaled)) return 0;
  // nearbyint rounds in the default mode: to nearest, halves to even.
  double r = std::fmod(std::nearbyint(scaled), 4294967296.0);
  // Moves r into the unsigned 32-bit range, since casting a negative double to unsigned is
  // undefined: -1 becomes 4294967295, which reads back as -1.
  if (r < 0) r += 4294967296.0;
  return static_cast<int32_t>(static_cast<uint32_t>(r));
}

int FxMath::DegToRadians(int degreesFx) {
  // The division truncates: 180 degrees (737280) gives 12867, one step below PI.
  return Wrap(static_cast<int64_t>(degreesFx) * One / RadToDeg);
}

int FxMath::RadToDegrees(int radiansFx) {
  return Wrap((static_cast<int64_t>(radiansFx) * RadToDeg) >> SHIFT);
}

int FxMath::FromParts(int PreDecimal, int PostDecimal) {
  int result = ToFixed(static_cast<float>(PreDecimal));
  // Scaled before the division to keep the fraction: 141 gives 577536 / 1000 = 577. A negative
  // number needs both parts negative.
  if (PostDecimal != 0) result = Add(result, ToFixed(static_cast<float>(PostDecimal)) / 1000);
  return result;
}

int FxMath::Mul(int a, int b) {
  return Wrap((static_cast<int64_t>(a) * b) >> SHIFT);
}

int FxMath::Div(int a, int divisor) {
  return Wrap(Quotient(a, divisor));
}

int FxMath::Sqrt(int a, int numberOfIterations) {
  if (a < 0) throw fx::ArithmeticError("Input Error - less than zero");
  // Newton steps would only keep halving the first guess here and never settle on 0 within 8
  // steps.
  if (a == 0) return 0;
  int r = Add(a, One) >> 1;
  for (int n = 0; n < numberOfIterations; ++n) {
    const int q = r == 0 ? 0 : Wrap(static_cast<int64_t>(a) * One / r);
    // Averages r with a / r. For 4.0 (16384) r runs 10240, 8396, 8194, 8192, which is 2.0.
    r = Add(r, q) >> 1;
  }
  return r;
}

int FxMath::Sqrt(int a) {
  const int steps = a >= 4096001 ? 16 : a > 409600 ? 12 : 8;
  return Sqrt(a, steps);
}

int FxMath::Sin(int i) {
  int64_t angle = i;
  // Adds enough whole turns to reach 0 or more: -1 becomes 25735. The 64-bit angle lets the lowest
  // int be negated.
  if (angle < 0) angle += ((-angle + PI_2 - 1) / PI_2) * PI_2;
  if (angle > PI_2) angle %= PI_2;
  const int64_t tenths = (angle * 10) >> SHIFT;
  // PI_Half gives 15 tenths and then 85 degrees, hence the table's 4080.
  const int deg = static_cast<int>((tenths * 23468) >> SHIFT);
  int j = 0;
  if (angle != 0 && angle != PI_Half && angle != PI && angle != PI_OneDotHalf && angle != PI_2)
    j = static_cast<int>((((angle * 100) >> SHIFT) * 23468) >> SHIFT);
  // Folds the four quadrants onto 0 to 90, the table's only indices, and negates the lower half
  // turn.
  if (deg <= 90) return sin_lookup(deg, j);
  if (deg <= 180) return sin_lookup(180 - deg, j);
  if (deg <= 270) return -sin_lookup(deg - 180, j);
  return -sin_lookup(360 - deg, j);
}

int FxMath::sin_lookup(int i, int j) {
  int v = SIN_TABLE[static_cast<size_t>(i)];
  // Adds j tenths of the step to the next entry: i = 0, j = 5 gives 35 of 71. At i = 90 there is
  // no next entry.
  if (j >= 1 && j <= 9 && i <= 89) {
    const int step = SIN_TABLE[static_cast<size_t>(i) + 1] - v;
    v += (((step * One) / 10) * j) >> SHIFT;
  }
  return v;
}

int FxMath::Cos(int i) {
  return Sin(Add(i, PI_Half));
}

int FxMath::Tan(int i) {
  const int c = Cos(i);
  if (c == 0) return MinValueFx;
  return Wrap(static_cast<int64_t>(Sin(i)) * One / c);
}

int FxMath::Asin(int F) {
  const int64_t magnitude = std::llabs(static_cast<int64_t>(F));
  if (magnitude > One) {
    throw fx::ArithmeticError("Bad Asin Input:" +
                              engine::FloatText(static_cast<float>(magnitude / 4096.0)));
  }
  // Evaluates a polynomial in |F| by nested multiplication, scales it by the root of 1 - |F| and
  // subtracts it from a quarter turn. At |F| = One the root is 0, so the result is exactly
  // PI_Half; the sign returns at the end.
  const int64_t a = magnitude;
  int64_t p = (a * 35 - 599880) >> SHIFT;
  p = (p * a + 1420468) >> SHIFT;
  p = (p * a - 3592413) >> SHIFT;
  p = (p * a + 26353447) >> SHIFT;
  const int s = Sqrt(static_cast<int>(One - a));
  const int r = Wrap(PI_Half - ((static_cast<int64_t>(s) * p) >> SHIFT));
  return F < 0 ? -r : r;
}

int FxMath::Atan(int F) {
  // Uses atan(F) = asin(F / sqrt(F * F + 1)).
  return Asin(Div(F, Sqrt(Add(Mul(F, F), One))));
}

int FxMath::Atan2(int F1, int F2) {
  if (F1 == 0 && F2 == 0) return 0;
  const int64_t q = Quotient(F1, F2);
  // A vertical direction, or one so steep that Atan would leave the format: a quarter turn.
  if (F2 == 0 || q > kLargestAtanInput || q < -kLargestAtanInput)
    return F1 < 0 ? -PI_Half : PI_Half;
  if (F2 > 0) return Atan(static_cast<int>(q));
  // Left of the y axis the angle is measured back from a half turn, then takes the sign of F1: x =
  // -1, y = 1 gives about three eighths of a turn.
  const int r = PI - Atan(static_cast<int>(q < 0 ? -q : q));
  return F1 < 0 ? -r : r;
}
