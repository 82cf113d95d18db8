// IK, transform and path constraints: each changes the world (or applied) transform of its bones after
// the bones they depend on are posed.
#include <algorithm>
#include <cmath>

#include "platform/skeletal/spine/spine_skeleton.h"
#include "platform/skeletal/spine/spine_vertices.h"

namespace narravel::platform::spine {

namespace {

constexpr float kPi = 3.14159265358979f;

// The result lies above -180 and up to 180: 270 gives ceil(0.25) = 1 turn taken off, so -90, while
// both 180 and -180 give 180. Blends multiply a wrapped difference by the mix, so they take the
// short way round.
float Wrap180(float deg) { return deg - std::ceil(deg / 360 - 0.5f) * 360; }
float WrapPi(float r) { return r - std::ceil(r / (2 * kPi) - 0.5f) * 2 * kPi; }
float Atan2Deg(float y, float x) { return std::atan2(y, x) * kRad2Deg; }

// Turns both axes of the world matrix, (a, c) and (b, d), by r radians and leaves worldX and
// worldY alone. The old values are copied first because each result needs two of them.
void RotateWorld(Bone& b, float r) {
    float c = std::cos(r), s = std::sin(r);
    float a = b.a, bb = b.b, cc = b.c, d = b.d;
    b.a = c * a - s * cc;
    b.b = c * bb - s * d;
    b.c = s * a + c * cc;
    b.d = s * bb + c * d;
}

} // namespace

// The parent space of a bone: its parent's matrix, or the skeleton's scale for the root.
struct ParentSpace {
    float a, b, c, d, x, y;
    // Returns a copy of the numbers, so a space taken before the parent is updated goes stale;
    // ApplyIk takes the child's space after turning the parent for this reason.
    static ParentSpace Of(const Skeleton& s, const Bone& bone) {
        if (bone.parent < 0) return {s.scaleX, 0, 0, s.scaleY, s.x, s.y};
        const Bone& p = s.bones()[size_t(bone.parent)];
        return {p.a, p.b, p.c, p.d, p.worldX, p.worldY};
    }
    // Inverts the 2x2 matrix after removing the origin. With a = d = 2, b = c = 0 and origin (10,
    // 0), the world point (14, 6) becomes (2, 3). A parent squashed flat has no inverse, so the
    // result is the origin instead of a division by zero.
    Vector2 ToLocal(Vector2 w) const {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return {0, 0};
        float dx = w.x - x, dy = w.y - y;
        return {(dx * d - dy * b) / det, (dy * a - dx * c) / det};
    }
    // A world direction as an angle in this space.
    float LocalAngle(float worldRadians) const {
        // Takes radians and returns degrees, as local rotations are kept in degrees. The division
        // by det matters for its sign: under a mirrored parent it flips both parts, and atan2
        // would otherwise be half a turn off.
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return 0;
        float dx = std::cos(worldRadians), dy = std::sin(worldRadians);
        return Atan2Deg((dy * a - dx * c) / det, (dx * d - dy * b) / det);
    }
};

// Solves from the current applied pose and blends towards the solution by mix, so it builds on
// what earlier constraints left. The target's world position must be up to date before the call.
void Skeleton::ApplyIk(IkConstraint& ik) {
    const auto& d = *ik.data;
    if (ik.mix == 0) return;
    const Bone& target = bones_[size_t(d.target)];
    Vector2 t{target.worldX, target.worldY};
    if (d.bones.size() == 1) {
        Bone& bone = bones_[size_t(d.bones[0])];
        ParentSpace ps = ParentSpace::Of(*this, bone);
        Vector2 local = ps.ToLocal(t);
        float tx = local.x - bone.ax, ty = local.y - bone.ay;
        // The remaining turn, not the final angle: a target at 90 degrees with a rotation of 30
        // and no shear gives 60, and a mix of 0.5 then ends at 60.
        float r = Atan2Deg(ty, tx) - bone.ashearX - bone.arotation;
        // A negative x scale makes the bone point backwards along its axis, so half a turn brings
        // its tip to the target.
        if (bone.ascaleX < 0) r += 180;
        r = Wrap180(r);
        float sx = bone.ascaleX, sy = bone.ascaleY;
        float length = bone.data->length * sx;
        float dist = std::sqrt(tx * tx + ty * ty);
        // The length guard keeps the division below away from zero and also leaves out bones with
        // a negative x scale. Length 100, distance 150 and mix 0.5 give a factor of 1.25.
        if (length > 0.0001f && ((ik.compress && dist < length) || (ik.stretch && dist > length))) {
            float s = (dist / length - 1) * ik.mix + 1;
            sx *= s;
            if (d.uniform) sy *= s;
        }
        UpdateBone(bone, bone.ax, bone.ay, bone.arotation + r * ik.mix, sx, sy, bone.ashearX, bone.ashearY);
        return;
    }
    // Two bones: place the joint by the triangle of both lengths and the target distance.
    Bone& parent = bones_[size_t(d.bones[0])];
    Bone& child = bones_[size_t(d.bones[1])];
    Vector2 p{parent.worldX, parent.worldY}, joint{child.worldX, child.worldY};
    // Measured between the two origins rather than taken from the parent's length, so a child that
    // does not sit on the parent's tip is still solved correctly.
    float l1 = (joint - p).Length();
    float l2 = child.data->length * child.WorldScaleX();
    Vector2 toTarget = t - p;
    float dist = toTarget.Length();
    float reach = l1 + l2;
    float psx = parent.ascaleX, csx = child.ascaleX;
    if (ik.softness > 0 && dist > reach - ik.softness) {
        // Ease towards full reach instead of snapping straight.
        float over = dist - (reach - ik.softness);
        // At the start of the soft zone this equals dist, so there is no jump, and it then
        // approaches reach without passing it. With reach 100, softness 10 and dist 100, over is
        // 10 and soft is about 96.3.
        float soft = reach - ik.softness * std::exp(-over / ik.softness);
        // The target itself is pulled in along the same line, because the child is aimed at t
        // further down. The direction in toTarget stays valid.
        if (dist > 0) t = p + toTarget * (soft / dist);
        dist = soft;
    }
    if (ik.stretch && dist > reach && reach > 0.0001f) {
        float s = (dist / reach - 1) * ik.mix + 1;
        psx *= s;
        l1 *= s;
        l2 *= s;
    }
    float targetAngle = std::atan2(toTarget.y, toTarget.x);
    float bend = 0;
    if (l1 > 0.0001f && dist > 0.0001f) {
        // Law of cosines for the angle at the parent: sides 3 and 4 with distance 5 give 0.6,
        // about 53 degrees. A target out of reach gives a value above 1, such as 1.2 for lengths
        // 50 and 50 at distance 120; the clamp turns that into a straight limb where acos would
        // return NaN.
        float cosA = std::clamp((l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist), -1.0f, 1.0f);
        bend = std::acos(cosA);
    }
    float jointAngle = targetAngle - float(ik.bendDirection) * bend;
    // Turn the parent so its joint lies on jointAngle (the joint's offset from the x axis is kept).
    float currentJoint = std::atan2(joint.y - p.y, joint.x - p.x);
    float parentWorld = std::atan2(parent.c, parent.a) + WrapPi(jointAngle - currentJoint);
    ParentSpace pps = ParentSpace::Of(*this, parent);
    // The x axis lies at rotation plus shearX in the parent's space, so the shear is taken off to
    // leave the rotation.
    float pr = pps.LocalAngle(parentWorld) - parent.ashearX;
    pr = parent.arotation + Wrap180(pr - parent.arotation) * ik.mix;
    UpdateBone(parent, parent.ax, parent.ay, pr, psx, parent.ascaleY, parent.ashearX, parent.ashearY);
    // The parent has just been turned, so the joint position read at the top is out of date. The
    // child's position must be refreshed here before the aim is computed from it.
    UpdateApplied(child);
    Vector2 j{child.worldX, child.worldY};
    float childWorld = std::atan2(t.y - j.y, t.x - j.x);
    float cr = ParentSpace::Of(*this, child).LocalAngle(childWorld) - child.ashearX;
    if (child.ascaleX < 0) cr += 180;
    // Blending the wrapped difference keeps a partial mix on the short way: from 170 to -170 it
    // moves 20 degrees, not 340.
    cr = child.arotation + Wrap180(cr - child.arotation) * ik.mix;
    UpdateBone(child, child.ax, child.ay, cr, csx, child.ascaleY, child.ashearX, child.ashearY);
}

// Works in one of two ways. The local form blends applied values and hands them to UpdateBone; the
// world form edits the matrix in place, step by step, and finishes with AppliedFromWorld. Each
// part has its own mix.
void Skeleton::ApplyTransform(TransformConstraint& tc) {
    const auto& d = *tc.data;
    const Bone& target = bones_[size_t(d.target)];
    if (d.local) {
        for (int index : d.bones) {
            Bone& b = bones_[size_t(index)];
            float r = b.arotation, lx = b.ax, ly = b.ay, sx = b.ascaleX, sy = b.ascaleY, shy = b.ashearY;
            // Relative adds the target's values on top of the bone's own. Scale is treated as a
            // deviation from 1, so a target scale of 1.5 at mix 0.5 multiplies by 1.25 and an
            // unscaled target changes nothing.
            if (d.relative) {
                r += (target.arotation + d.offsetRotation) * tc.mixRotate;
                lx += (target.ax + d.offsetX) * tc.mixX;
                ly += (target.ay + d.offsetY) * tc.mixY;
                sx *= (target.ascaleX - 1 + d.offsetScaleX) * tc.mixScaleX + 1;
                sy *= (target.ascaleY - 1 + d.offsetScaleY) * tc.mixScaleY + 1;
                shy += (target.ashearY + d.offsetShearY) * tc.mixShearY;
            } else {
                // The absolute form moves from the bone's value towards the target's plus the
                // offset, and reaches it at mix 1.
                r += Wrap180(target.arotation - r + d.offsetRotation) * tc.mixRotate;
                lx += (target.ax - lx + d.offsetX) * tc.mixX;
                ly += (target.ay - ly + d.offsetY) * tc.mixY;
                sx += (target.ascaleX - sx + d.offsetScaleX) * tc.mixScaleX;
                sy += (target.ascaleY - sy + d.offsetScaleY) * tc.mixScaleY;
                shy += Wrap180(target.ashearY - shy + d.offsetShearY) * tc.mixShearY;
            }
            UpdateBone(b, lx, ly, r, sx, sy, b.ashearX, shy);
        }
        return;
    }
    // A mirrored target has a negative determinant and turns the opposite way, so the offset
    // angles change sign with it: 90 becomes -90.
    const float reflect = target.a * target.d - target.b * target.c > 0 ? 1.0f : -1.0f;
    const float offR = d.offsetRotation * kDeg2Rad * reflect, offShY = d.offsetShearY * kDeg2Rad * reflect;
    const float ta = target.a, tb = target.b, tc2 = target.c, td = target.d;
    for (int index : d.bones) {
        Bone& b = bones_[size_t(index)];
        if (tc.mixRotate != 0) {
            // Compares the x axes of target and bone. The relative form leaves out the bone's own
            // angle and so adds the target's whole rotation.
            float r = d.relative ? std::atan2(tc2, ta) + offR : std::atan2(tc2, ta) - std::atan2(b.c, b.a) + offR;
            RotateWorld(b, WrapPi(r) * tc.mixRotate);
        }
        if (tc.mixX != 0 || tc.mixY != 0) {
            Vector2 tp = target.LocalToWorld({d.offsetX, d.offsetY});
            if (d.relative) {
                b.worldX += (tp.x - target.worldX) * tc.mixX;
                b.worldY += (tp.y - target.worldY) * tc.mixY;
            } else {
                b.worldX += (tp.x - b.worldX) * tc.mixX;
                b.worldY += (tp.y - b.worldY) * tc.mixY;
            }
        }
        if (tc.mixScaleX != 0) {
            // Column lengths are the world scales. Bone scale 2, target scale 3 and mix 0.5 give a
            // factor of 1.25, hence 2.5. An axis of zero length has no direction to stretch, so
            // its factor is 1.
            float s = std::sqrt(b.a * b.a + b.c * b.c), ts = std::sqrt(ta * ta + tc2 * tc2);
            float f = d.relative ? (ts - 1 + d.offsetScaleX) * tc.mixScaleX + 1
                      : s > 0    ? (s + (ts - s + d.offsetScaleX) * tc.mixScaleX) / s
                                 : 1;
            b.a *= f, b.c *= f;
        }
        if (tc.mixScaleY != 0) {
            float s = std::sqrt(b.b * b.b + b.d * b.d), ts = std::sqrt(tb * tb + td * td);
            float f = d.relative ? (ts - 1 + d.offsetScaleY) * tc.mixScaleY + 1
                      : s > 0    ? (s + (ts - s + d.offsetScaleY) * tc.mixScaleY) / s
                                 : 1;
            b.b *= f, b.d *= f;
        }
        if (tc.mixShearY != 0) {
            // Shear is the angle between the two axes. The y axis is rebuilt at its new angle with
            // its old length, so the scale set above survives. With 80 degrees in the target, 90
            // in the bone and mix 0.5, the y axis turns by -5.
            float by = std::atan2(b.d, b.b);
            float targetShear = std::atan2(td, tb) - std::atan2(tc2, ta);
            float r = d.relative ? targetShear - kPi / 2 : targetShear - (by - std::atan2(b.c, b.a));
            r = by + (WrapPi(r) + offShY) * tc.mixShearY;
            float s = std::sqrt(b.b * b.b + b.d * b.d);
            b.b = std::cos(r) * s;
            b.d = std::sin(r) * s;
        }
        // The steps above wrote the world matrix directly, while ApplyIk and the local branch read
        // applied values; without this call those would still describe the old pose.
        AppliedFromWorld(b);
    }
}

namespace {

Vector2 Cubic(Vector2 p0, Vector2 c1, Vector2 c2, Vector2 p1, float s) {
    float r = 1 - s;
    float w0 = r * r * r, w1 = 3 * r * r * s, w2 = 3 * r * s * s, w3 = s * s * s;
    return {p0.x * w0 + c1.x * w1 + c2.x * w2 + p1.x * w3, p0.y * w0 + c1.y * w1 + c2.y * w2 + p1.y * w3};
}

// A path sampled into short straight pieces with their running length.
struct SampledPath {
    // Same size as lengths, which starts at 0 and does not decrease; the binary search in At
    // relies on that order.
    std::vector<Vector2> points;
    std::vector<float> lengths; // running length at each point
    float total() const { return lengths.empty() ? 0 : lengths.back(); }

    // Point and direction (radians) at a distance along the path.
    void At(float distance, Vector2& p, float& angle) const {
        auto it = std::lower_bound(lengths.begin(), lengths.end(), distance);
        // Index i is the end of the piece, so it must be at least 1; distance 0 would otherwise
        // select 0 and read before the start. With lengths 0, 10, 25 and distance 15, i is 2 and f
        // is a third.
        size_t i = std::clamp(size_t(it - lengths.begin()), size_t(1), points.size() - 1);
        float seg = lengths[i] - lengths[i - 1];
        float f = seg > 0 ? std::clamp((distance - lengths[i - 1]) / seg, 0.0f, 1.0f) : 0;
        p = points[i - 1] + (points[i] - points[i - 1]) * f;
        angle = std::atan2(points[i].y - points[i - 1].y, points[i].x - points[i - 1].x);
    }
};

// Vertices come in threes: incoming handle, anchor, outgoing handle. Four anchors make three
// curves when open and four when closed, which gives 49 or 65 points.
SampledPath SamplePath(const std::vector<Vector2>& v, bool closed) {
    constexpr int kSteps = 16;
    SampledPath out;
    const size_t anchors = v.size() / 3;
    const size_t curves = closed ? anchors : anchors - 1;
    out.points.push_back(v[1]);
    out.lengths.push_back(0);
    for (size_t c = 0; c < curves; ++c) {
        // The remainder leads the last curve of a closed path back to the first anchor.
        size_t n = (c + 1) % anchors;
        Vector2 p0 = v[c * 3 + 1], c1 = v[c * 3 + 2], c2 = v[n * 3], p1 = v[n * 3 + 1];
        for (int s = 1; s <= kSteps; ++s) {
            Vector2 q = Cubic(p0, c1, c2, p1, float(s) / kSteps);
            // The length goes in before the point, because points.back() must still be the
            // previous sample here.
            out.lengths.push_back(out.lengths.back() + (q - out.points.back()).Length());
            out.points.push_back(q);
        }
    }
    return out;
}

} // namespace

// Samples the slot's path in world space, works out a spacing per bone, then walks along the path
// placing the bones in list order.
void Skeleton::ApplyPath(PathConstraint& pc) {
    const auto& d = *pc.data;
    const Slot& slot = slots_[size_t(d.target)];
    if (!slot.attachment || slot.attachment->kind != AttachmentKind::Path) return;
    if (pc.mixRotate == 0 && pc.mixX == 0 && pc.mixY == 0) return;
    std::vector<Vector2> world;
    ComputeWorldVertices(*this, slot, *slot.attachment, world);
    SampledPath path = SamplePath(world, slot.attachment->closed);
    const float total = path.total();
    // A path without length has no direction to follow and would make the remainder in place
    // divide by zero.
    if (total <= 0 || d.bones.empty()) return;
    const size_t n = d.bones.size();
    std::vector<float> spaces(n, 0);
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const Bone& b = bones_[size_t(d.bones[i])];
        float boneLength = b.data->length * b.WorldScaleX();
        switch (d.spacingMode) {
        case SpacingMode::Length:
            spaces[i] = boneLength + pc.spacing;
            break;
        case SpacingMode::Fixed:
            spaces[i] = pc.spacing;
            break;
        case SpacingMode::Percent:
            spaces[i] = pc.spacing * total;
            break;
        case SpacingMode::Proportional:
            spaces[i] = boneLength;
            sum += boneLength;
            break;
        }
    }
    // Shares the path out by bone length: lengths 10 and 30 on a path of 200 with spacing 1 give
    // 50 and 150. If the sum is 0, the spacings stay 0.
    if (d.spacingMode == SpacingMode::Proportional && sum > 0)
        for (float& s : spaces)
            s = s / sum * total * pc.spacing;
    float distance = d.positionMode == PositionMode::Percent ? pc.position * total : pc.position;
    auto place = [&](float s) {
        // fmod keeps the sign of its input, so the total is added and the remainder taken again:
        // -30 on a closed path of 200 becomes 170. On an open path, positions beyond an end stay
        // at that end.
        if (slot.attachment->closed) return std::fmod(std::fmod(s, total) + total, total);
        return std::clamp(s, 0.0f, total);
    };
    for (size_t i = 0; i < n; ++i) {
        Bone& b = bones_[size_t(d.bones[i])];
        Vector2 p, next;
        float tangent, nextTangent;
        path.At(place(distance), p, tangent);
        distance += spaces[i];
        // Where the following bone will start; the chain modes aim at this point.
        path.At(place(distance), next, nextTangent);
        b.worldX += (p.x - b.worldX) * pc.mixX;
        b.worldY += (p.y - b.worldY) * pc.mixY;
        if (pc.mixRotate != 0) {
            float dir = d.rotateMode == RotateMode::Tangent ? tangent : std::atan2(next.y - p.y, next.x - p.x);
            if (d.rotateMode == RotateMode::ChainScale) {
                float boneLength = b.data->length * b.WorldScaleX();
                float reach = (next - p).Length();
                if (boneLength > 0.0001f) {
                    // Stretches the x axis so the bone spans the gap to the next point: length 50
                    // and reach 60 give 1.2 at full mix.
                    float s = ((reach / boneLength) - 1) * pc.mixRotate + 1;
                    b.a *= s, b.c *= s;
                }
            }
            float r = WrapPi(dir + d.offsetRotation * kDeg2Rad - std::atan2(b.c, b.a));
            RotateWorld(b, r * pc.mixRotate);
        }
        AppliedFromWorld(b);
    }
}

} // namespace narravel::platform::spine
