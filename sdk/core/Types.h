#ifndef SDK_CORE_TYPES_H
#define SDK_CORE_TYPES_H

#include <cmath>
#include <cstdint>
#include <string>

// The SDK's string is a plain std::string; the few SDK string operations the game uses are free functions.
using str = std::string;

namespace lw {

// Leading integer / float of a text, read in the C locale; 0 when there is none.
int StrToInt(const str& s);
float StrToFloat(const str& s);

// Truncates a Lua number toward zero into the int range; NaN gives 0 and out-of-range values clamp.
int ClampToInt(double d);

// printf into a str.
str Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The text ends with the given end (an extension, say); a text shorter than it does not.
bool EndsWith(const str& s, const char* sEnd);

} // namespace lw

struct TVec2 {
  float x = 0.f, y = 0.f;
  TVec2() = default;
  TVec2(float fx, float fy) : x(fx), y(fy) {}
  TVec2 operator+(const TVec2& o) const { return {x + o.x, y + o.y}; }
  TVec2 operator-(const TVec2& o) const { return {x - o.x, y - o.y}; }
  TVec2 operator*(float f) const { return {x * f, y * f}; }
  TVec2& operator+=(const TVec2& o) { x += o.x; y += o.y; return *this; }
  TVec2& operator-=(const TVec2& o) { x -= o.x; y -= o.y; return *this; }
  bool operator==(const TVec2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const TVec2& o) const { return !(*this == o); }
  float LengthSquared() const { return x * x + y * y; }
  float Length() const { return std::sqrt(LengthSquared()); }
  // A zero vector stays zero rather than becoming NaN.
  void Normalize() { float l = Length(); if (l > 0.f) { x /= l; y /= l; } }
};

struct TVec3 {
  float x = 0.f, y = 0.f, z = 0.f;
  TVec3() = default;
  TVec3(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}
};

struct TPoint {
  int x = 0, y = 0;
  TPoint() = default;
  TPoint(int ix, int iy) : x(ix), y(iy) {}
  bool operator==(const TPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const TPoint& o) const { return !(*this == o); }
};

struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  TRect() = default;
  TRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  // Saturated: a rectangle of a picture placed beyond the int range (or nowhere, at a NaN) has sides at the ends of
  // the range, and its extent must not overflow.
  int GetWidth() const { return Extent(left, right); }
  int GetHeight() const { return Extent(top, bottom); }
  bool Contains(const TPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool operator==(const TRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }

 private:
  static int Extent(int iFrom, int iTo) {
    const int64_t iExtent = static_cast<int64_t>(iTo) - iFrom;
    return iExtent > INT32_MAX ? INT32_MAX : iExtent < INT32_MIN ? INT32_MIN : static_cast<int>(iExtent);
  }
};

struct TColor {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
  TColor() = default;
  TColor(float fr, float fg, float fb, float fa) : r(fr), g(fg), b(fb), a(fa) {}
};

#endif // SDK_CORE_TYPES_H
