#pragma once
// Fixed-point arithmetic: a real number v / 4096 held in a signed 32-bit int
// (12 fraction bits). Every operation works in two's-complement 32-bit
// arithmetic: intermediates that need it are computed in 64 bits and the low
// 32 bits are the result, so overflow wraps around and nothing saturates.
// Callers keep operands inside the usable range (+-524287, and +-724.076 for
// the factors of a product). Angles are radians in the same format.
//
// The sine is a table lookup on the angle quantised to tenths of a radian, so
// it is a coarse step function (Sin(PI_Half) is 4080, not 4096).

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace fx {

// A square root of a negative number or an arcsine outside [-1, 1].
class ArithmeticError : public std::domain_error {
 public:
  explicit ArithmeticError(const std::string& message) : std::domain_error(message) {}
};

}  // namespace fx

class FxMath {
 public:
  static constexpr int SHIFT = 12;
  static constexpr int One = 4096;
  static constexpr int Two = 8192;
  static constexpr int Half = 2048;
  static constexpr int Quarter = 1024;
  static constexpr int Eighth = 512;
  static constexpr int Zero = 0;
  // One step below 524287.0 (524287 x 4096 = 2147479552).
  static constexpr int MaxValueFx = 2147479551;
  static constexpr float MaxValueFloat = 524287.0f;
  static constexpr int MinValueFx = -2147479552;
  static constexpr float MinValueFloat = -524287.0f;
  // Degrees per radian, 180/pi truncated to the format (57.295654296875).
  static constexpr int RadToDeg = 234683;
  static constexpr int PI = 12868;
  static constexpr int PI_Half = 6434;
  static constexpr int PI_2 = 25736;
  static constexpr int PI_OneDotHalf = 19302;

  // The sine of 0 to 90 whole degrees in the format.
  static constexpr std::array<int, 91> SIN_TABLE = {
      0,    71,   142,  214,  285,  357,  428,  499,  570,  641,  711,  781,  851,
      921,  990,  1060, 1128, 1197, 1265, 1333, 1400, 1468, 1534, 1600, 1665, 1730,
      1795, 1859, 1922, 1985, 2048, 2109, 2170, 2230, 2290, 2349, 2407, 2464, 2521,
      2577, 2632, 2686, 2740, 2793, 2845, 2896, 2946, 2995, 3043, 3091, 3137, 3183,
      3227, 3271, 3313, 3355, 3395, 3434, 3473, 3510, 3547, 3582, 3616, 3649, 3681,
      3712, 3741, 3770, 3797, 3823, 3849, 3872, 3895, 3917, 3937, 3956, 3974, 3991,
      4006, 4020, 4033, 4045, 4056, 4065, 4073, 4080, 4086, 4090, 4093, 4095, 4096};

  FxMath() {}

  // fx / 4096, the nearest float.
  static float ToFloat(int fx);
  // fx >> 12: rounds toward minus infinity (-4097 gives -2).
  static int ToInt(int fx);
  // fl x 4096 in double, rounded half to even, wrapped to 32 bits; NaN and infinities give 0.
  static int ToFixed(float fl);
  static int DegToRadians(int degreesFx);
  static int RadToDegrees(int radiansFx);
  // PreDecimal plus PostDecimal thousandths: FromParts(3, 141) is about 3.141.
  static int FromParts(int PreDecimal, int PostDecimal);

  static int Mul(int a, int b);
  // A divisor of 0 gives 0.
  static int Div(int a, int divisor);
  // Newton steps from (a + 1) / 2. Throws fx::ArithmeticError for a < 0.
  static int Sqrt(int a, int numberOfIterations);
  // 16 steps above 1000.0, 12 above 100.0, else 8.
  static int Sqrt(int a);

  static int Sin(int i);
  static int Cos(int i);
  // MinValueFx where the cosine is 0.
  static int Tan(int i);
  // Throws fx::ArithmeticError when |F| > One.
  static int Asin(int F);
  static int Atan(int F);
  // The angle of the point (x = F2, y = F1), in [-PI, PI].
  static int Atan2(int F1, int F2);

 private:
  static int sin_lookup(int i, int j);
};
