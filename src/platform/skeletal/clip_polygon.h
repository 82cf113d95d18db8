#pragma once
// ClipPolygon: a clipping outline split into convex, counter-clockwise pieces whose union is the outline, so
// that clipping against each piece in turn (a half-plane per edge) also works for concave outlines. A convex
// outline is one piece; a concave one is cut into triangles by removing ears.
#include <cstddef>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace narravel::platform::skeletal {

class ClipPolygon {
public:
    // Concave outlines with more corners are refused (their triangulation would cost too much per frame).
    static constexpr size_t kMaxVertices = 128;

    // Sets the outline (either winding; repeated corners are dropped) and returns whether it clips. It does
    // not for fewer than three corners, a corner that is not a number, or a concave outline of more than
    // kMaxVertices corners. An outline without area clips everything away (it has no pieces).
    bool Set(std::span<const Vector2> outline);
    void Clear() {
        pieces_.clear();
        active_ = false;
    }
    bool empty() const { return !active_; }
    const std::vector<std::vector<Vector2>>& pieces() const { return pieces_; }

private:
    void Triangulate(const std::vector<Vector2>& outline);

    std::vector<std::vector<Vector2>> pieces_;
    bool active_ = false;
    std::vector<size_t> corners_; // scratch for Triangulate
};

} // namespace narravel::platform::skeletal
