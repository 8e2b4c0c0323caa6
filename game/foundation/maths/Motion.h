#pragma once
// Easing profiles over a normalised time: a position from 0 to 1 as t runs
// from 0 to 1, and its velocity. t is clamped to [0, 1] first.

class Motion {
 public:
  Motion() = default;
  virtual ~Motion() = default;

  // Linear.
  virtual float Get(float t) const { return Clamp(t); }
  virtual float GetVelocity(float /*t*/) const { return 1.0f; }

 protected:
  static float Clamp(float t) { return t > 1.0f ? 1.0f : t < 0.0f ? 0.0f : t; }
};

// a t^2 + b t: starts with velocity v and ends with 2 - v.
class MotionQuadratic : public Motion {
 public:
  explicit MotionQuadratic(float initialNormalizedVelocity)
      : a(1.0f - initialNormalizedVelocity), b(initialNormalizedVelocity) {}

  float Get(float t) const override {
    t = Clamp(t);
    return a * t * t + b * t;
  }
  float GetVelocity(float t) const override {
    t = Clamp(t);
    return 2.0f * a * t + b;
  }

  float a;
  float b;
};

// a t^3 + b t^2 + c t: starts and ends with velocity v.
class MotionCubic : public Motion {
 public:
  explicit MotionCubic(float initialNormalizedVelocity)
      : a(2.0f * initialNormalizedVelocity - 2.0f),
        b(3.0f - 3.0f * initialNormalizedVelocity),
        c(initialNormalizedVelocity) {}

  float Get(float t) const override {
    t = Clamp(t);
    return a * t * t * t + b * t * t + c * t;
  }
  float GetVelocity(float t) const override {
    t = Clamp(t);
    return 3.0f * a * t * t + 2.0f * b * t + c;
  }

  float a;
  float b;
  float c;
};
