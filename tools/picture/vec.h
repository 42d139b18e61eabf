// A three-component float vector for the picture generators: just the operations they use.
#pragma once
#include <algorithm>
#include <cmath>

struct Vec3 {
  float X = 0, Y = 0, Z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
  return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
  return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
inline Vec3 operator-(Vec3 a) {
  return {-a.X, -a.Y, -a.Z};
}
inline Vec3 operator*(Vec3 a, float s) {
  return {a.X * s, a.Y * s, a.Z * s};
}
// Component-wise product, not a dot product: {1,2,3}*{4,5,6} gives {4,10,18}; Dot gives the scalar
// sum.
inline Vec3 operator*(Vec3 a, Vec3 b) {
  return {a.X * b.X, a.Y * b.Y, a.Z * b.Z};
}
inline Vec3 operator/(Vec3 a, Vec3 b) {
  return {a.X / b.X, a.Y / b.Y, a.Z / b.Z};
}
inline float Dot(Vec3 a, Vec3 b) {
  return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}
inline float Length(Vec3 a) {
  return std::sqrt(Dot(a, a));
}
// Takes one reciprocal of the length and scales all three components by it, so a non-zero input
// comes out with length 1.
inline Vec3 Normalize(Vec3 a) {
  return a * (1.0f / Length(a));
}
// Right-handed: {1,0,0} x {0,1,0} gives {0*0-0*1, 0*0-1*0, 1*1-0*0} = {0,0,1}.
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
// Picks each axis separately, so Min({1,5,2},{3,4,6}) is {1,4,2}, which may match neither input.
inline Vec3 Min(Vec3 a, Vec3 b) {
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::min(a.Z, b.Z)};
}
inline Vec3 Max(Vec3 a, Vec3 b) {
  return {std::max(a.X, b.X), std::max(a.Y, b.Y), std::max(a.Z, b.Z)};
}
