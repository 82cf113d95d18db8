/*
 * Provides the value types that carry positions, colours and transforms. A rotation usually goes
 * from Euler angles through AngleAxis to a quaternion, then through Matrix4x4::Rotate into a
 * matrix, where TRS joins it with translation and scale. Quaternion and matrix products both apply
 * the right-hand operand first. Default construction gives the identity for both, and the matrix
 * factories rely on this by writing only the cells they change. Quaternion operations that need
 * unit length do not check it.
 */
#pragma once
// Small 2D/3D maths for the engine layer: vectors, colours, rectangles, quaternions and 4x4 matrices.
// Conventions: y up; matrices are column-major (m[column * 4 + row]) and act on column vectors; Euler
// angles are in degrees and applied Z, then X, then Y (roll, pitch, yaw), as scene content expects.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace narravel::platform {

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    // Compares exactly, as the other types here do, so results of different arithmetic may be
    // unequal though very close.
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr bool operator==(const Vector3&) const = default;
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, since swapping the operands flips the sign: x cross y is (0, 0, 1), and y
    // cross x is (0, 0, -1).
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    float Length() const { return std::sqrt(Dot(*this, *this)); }
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vector4&) const = default;
};

// Linear colour with float channels (0..1, not clamped).
struct Color {
    // The default is opaque black, not transparent; Clear() gives zero alpha.
    float r = 0, g = 0, b = 0, a = 1;
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // t is not clamped, so values outside 0..1 extrapolate: from 0 to 1 with t = 2 a channel
    // becomes 2.
    static constexpr Color Lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

// 8-bit colour, as pixels hold it.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr bool operator==(const Color32&) const = default;
};

// Axis-aligned rectangle from its minimum corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // The minimum edges are inside and the maximum edges outside, so rectangles sharing an edge do
    // not both claim a point on it. With x = 0 and width = 10, 0 is inside and 10 is not. A zero
    // or negative size contains nothing.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr bool operator==(const Quaternion&) const = default;
    static constexpr Quaternion Identity() { return {}; }

    // The product rotates by q first, then by this one; it is not commutative.
    constexpr Quaternion operator*(Quaternion q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // The axis may have any length except zero, as s divides by it; a zero axis gives the
    // identity. The components use half the angle: 90 degrees about z gives about (0, 0, 0.707,
    // 0.707).
    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        float len = axis.Length();
        if (len == 0) return {};
        float h = degrees * kDeg2Rad * 0.5f, s = std::sin(h) / len;
        return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
    }
    // Rotation by z, then x, then y degrees.
    static Quaternion Euler(Vector3 degrees) {
        // The rightmost factor acts first, hence z at the end. ToEuler takes apart exactly this
        // order, so the two must change together.
        return AngleAxis(degrees.y, {0, 1, 0}) * AngleAxis(degrees.x, {1, 0, 0}) * AngleAxis(degrees.z, {0, 0, 1});
    }
    // This is the conjugate, which equals the inverse only for a unit quaternion.
    constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
    // Unit length (identity when zero).
    Quaternion Normalized() const {
        float len = std::sqrt(x * x + y * y + z * z + w * w);
        if (len == 0) return {};
        return {x / len, y / len, z / len, w / len};
    }
    // Euler angles (degrees, each in 0..360) that Euler() turns back into this rotation.
    Vector3 ToEuler() const;
    // Gives q * v * inverse(q) for a unit quaternion with two cross products. For 90 degrees about
    // z and v = (1, 0, 0), t is about (0, 1.414, 0), t * w adds (0, 1, 0) and the last term adds
    // (-1, 0, 0), leaving (0, 1, 0).
    constexpr Vector3 Rotate(Vector3 v) const {
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
};

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4x4 Identity() { return {}; }
    // Takes the row first although storage runs by column: At(1, 3), the y translation, is m[13].
    constexpr float& At(int row, int col) { return m[col * 4 + row]; }
    constexpr float At(int row, int col) const { return m[col * 4 + row]; }

    // The result applies o first and then this matrix to a column vector.
    constexpr Matrix4x4 operator*(const Matrix4x4& o) const {
        Matrix4x4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k)
                    s += At(rr, k) * o.At(k, c);
                r.At(rr, c) = s;
            }
        return r;
    }
    // Treats p as having w = 1, so the translation column counts.
    constexpr Vector3 MultiplyPoint(Vector3 p) const {
        float px = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
        float py = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
        float pz = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
        float pw = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
        // The perspective divide. It is skipped when w is 1, where it changes nothing, and when w
        // is 0, where the undivided coordinates are returned instead of infinities.
        if (pw != 0 && pw != 1) return {px / pw, py / pw, pz / pw};
        return {px, py, pz};
    }
    // For directions and offsets: the translation column is left out and there is no divide by w.
    constexpr Vector3 MultiplyVector(Vector3 v) const {
        return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
                At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
    }

    static Matrix4x4 Translate(Vector3 t) {
        Matrix4x4 r;
        r.At(0, 3) = t.x;
        r.At(1, 3) = t.y;
        r.At(2, 3) = t.z;
        return r;
    }
    static Matrix4x4 Scale(Vector3 s) {
        Matrix4x4 r;
        r.At(0, 0) = s.x;
        r.At(1, 1) = s.y;
        r.At(2, 2) = s.z;
        return r;
    }
    // Needs a unit quaternion. For 90 degrees about z, zz and wz are both 0.5, so At(0, 0) is 0,
    // At(1, 0) is 1 and At(0, 1) is -1, which turns the x axis into y.
    static Matrix4x4 Rotate(Quaternion q) {
        Matrix4x4 r;
        float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        r.At(0, 0) = 1 - 2 * (yy + zz);
        r.At(0, 1) = 2 * (xy - wz);
        r.At(0, 2) = 2 * (xz + wy);
        r.At(1, 0) = 2 * (xy + wz);
        r.At(1, 1) = 1 - 2 * (xx + zz);
        r.At(1, 2) = 2 * (yz - wx);
        r.At(2, 0) = 2 * (xz - wy);
        r.At(2, 1) = 2 * (yz + wx);
        r.At(2, 2) = 1 - 2 * (xx + yy);
        return r;
    }
    // Scales first, then rotates, then moves, so t is neither scaled nor turned. With scale 2, 90
    // degrees about z and t = (5, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), (0, 2, 0) and
    // finally (5, 2, 0).
    static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s) { return Translate(t) * Rotate(q) * Scale(s); }

    // Orthographic projection onto clip space (-1..1 on every axis, OpenGL convention).
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
        Matrix4x4 r;
        // Opposite bounds must differ on each axis, since their difference is the divisor. With
        // left = 0 and right = 800, x = 0 lands on -1 and x = 800 on 1.
        r.At(0, 0) = 2 / (right - left);
        r.At(1, 1) = 2 / (top - bottom);
        // Negative because the view looks down -z: z = -zNear lands on -1 and z = -zFar on 1.
        r.At(2, 2) = -2 / (zFar - zNear);
        r.At(0, 3) = -(right + left) / (right - left);
        r.At(1, 3) = -(top + bottom) / (top - bottom);
        r.At(2, 3) = -(zFar + zNear) / (zFar - zNear);
        return r;
    }

    // General inverse; a singular matrix yields the identity.
    Matrix4x4 Inverse() const;
};

// NaN passes through, since its comparisons are false; ToByte therefore replaces it before calling
// this.
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// t is not clamped; pass it through Clamp01 first where the result must stay between a and b.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// A 0..1 channel as a byte, rounded; out-of-range values clamp and NaN reads as 0.
inline uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(std::isnan(v) ? 0.0f : v) * 255.0f)); }
// Scales channels directly, with no gamma curve: 0.5 becomes 127.5 and rounds to 128.
inline Color32 ToColor32(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

} // namespace narravel::platform
