/*
 * Holds the longer calculations of the maths types: reading Euler angles back out of a quaternion,
 * by way of its rotation matrix, and inverting a general 4x4 matrix. Both handle their degenerate
 * case explicitly, gimbal lock in the first and a zero determinant in the second, so that neither
 * divides by zero nor reads an undefined angle.
 */
#include "platform/core/math.h"

namespace narravel::platform {
namespace {

// Brings a finite angle into 0 up to but not including 360: -90 gives 270 and 725 gives 5.
float WrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative remainder such as -0.000001 rounds to exactly 360 once 360 is added, so that
    // result becomes 0.
    return d >= 360.0f ? 0.0f : d;
}

} // namespace

// With R = Ry * Rx * Rz: R[1][2] = -sin(x), R[0][2] / R[2][2] = tan(y), R[1][0] / R[1][1] = tan(z).
Vector3 Quaternion::ToEuler() const {
    // Matrix4x4::Rotate assumes unit length, so a scaled quaternion must be normalised first or
    // the angles would be wrong.
    Matrix4x4 r = Matrix4x4::Rotate(Normalized());
    // Rounding can push the sine slightly past 1, for which asin would return NaN.
    float sx = std::clamp(-r.At(1, 2), -1.0f, 1.0f);
    float ex = std::asin(sx), ey, ez;
    // Both atan2 calls below have arguments scaled by cos(x). Near x = 90 or -90 degrees these
    // shrink towards zero and rounding noise would decide the angles, hence the other branch.
    if (std::abs(sx) < 0.99999f) {
        ey = std::atan2(r.At(0, 2), r.At(2, 2));
        ez = std::atan2(r.At(1, 0), r.At(1, 1));
    } else {
        // Gimbal lock: only y - z (or y + z) is defined; put it all in y.
        ey = std::atan2(-r.At(2, 0), r.At(0, 0));
        // With z at 0 the first column of R is (cos y, 0, -sin y), which is what the atan2 above
        // reads.
        ez = 0;
    }
    return {WrapDegrees(ex * kRad2Deg), WrapDegrees(ey * kRad2Deg), WrapDegrees(ez * kRad2Deg)};
}

// Builds the adjugate (the transposed cofactors) in inv, then divides it by the determinant. For
// Scale({2, 4, 5}), inv[0] is 4 * 5 * 1 = 20 and the determinant 2 * 20 = 40, so the first entry
// becomes 0.5.
Matrix4x4 Matrix4x4::Inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Row 0 of the adjugate times column 0 of this matrix is the determinant, so the cofactors
    // already computed are reused.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero counts as singular; a nearly singular matrix is still divided and may
    // give very large entries. The caller cannot tell this fallback from the true inverse of an
    // identity.
    if (det == 0) return Identity();
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] / det;
    return r;
}

} // namespace narravel::platform
