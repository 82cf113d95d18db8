#include "platform/skeletal/clip_polygon.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace narravel::platform::skeletal {
namespace {

// Twice the signed area of (o, a, b): positive when the turn o -> a -> b is counter-clockwise.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

bool IsConvex(const std::vector<Vector2>& p) {
    for (size_t i = 0; i < p.size(); ++i)
        if (Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < 0) return false;
    return true;
}

} // namespace

bool ClipPolygon::Set(std::span<const Vector2> outline) {
    Clear();
    if (outline.size() < 3) return false;
    std::vector<Vector2> p;
    p.reserve(outline.size());
    for (Vector2 v : outline) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
        if (p.empty() || v.x != p.back().x || v.y != p.back().y) p.push_back(v);
    }
    while (p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y)
        p.pop_back();
    float area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2 &a = p[i], &b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (p.size() < 3 || !(std::abs(area) > 0)) { // no area: nothing is inside
        active_ = true;
        return true;
    }
    if (area < 0) std::reverse(p.begin(), p.end());
    if (IsConvex(p)) {
        pieces_.push_back(std::move(p));
        active_ = true;
        return true;
    }
    if (p.size() > kMaxVertices) return false;
    Triangulate(p);
    active_ = true;
    return true;
}

// Cuts ears (corners turning left whose triangle holds no other corner) off a counter-clockwise outline
// until three corners are left. Every pass removes a corner or ends, so a self-crossing outline ends too:
// when no ear is left, flat corners are dropped and what remains is given as a fan of its left-turning
// triangles.
void ClipPolygon::Triangulate(const std::vector<Vector2>& p) {
    corners_.resize(p.size());
    std::iota(corners_.begin(), corners_.end(), size_t(0));
    size_t start = 0;
    while (corners_.size() > 3) {
        const size_t n = corners_.size();
        bool cut = false;
        for (size_t k = 0; k < n && !cut; ++k) {
            const size_t at = (start + k) % n;
            const size_t a = corners_[(at + n - 1) % n], b = corners_[at], c = corners_[(at + 1) % n];
            if (Cross(p[a], p[b], p[c]) <= 0) continue;
            bool ear = true;
            for (size_t j : corners_)
                if (j != a && j != b && j != c && InTriangle(p[j], p[a], p[b], p[c])) {
                    ear = false;
                    break;
                }
            if (!ear) continue;
            pieces_.push_back({p[a], p[b], p[c]});
            corners_.erase(corners_.begin() + std::ptrdiff_t(at));
            start = at % corners_.size();
            cut = true;
        }
        if (cut) continue;
        size_t flat = 0;
        while (flat < n && Cross(p[corners_[(flat + n - 1) % n]], p[corners_[flat]], p[corners_[(flat + 1) % n]]) != 0)
            ++flat;
        if (flat == n) break;
        corners_.erase(corners_.begin() + std::ptrdiff_t(flat));
    }
    for (size_t i = 1; i + 1 < corners_.size(); ++i)
        if (Cross(p[corners_[0]], p[corners_[i]], p[corners_[i + 1]]) > 0)
            pieces_.push_back({p[corners_[0]], p[corners_[i]], p[corners_[i + 1]]});
}

} // namespace narravel::platform::skeletal
