/*
 * Turns anchors, pivot, size delta and anchored position into a rectangle and a local position on
 * the Transform. Sizes are not stored: size() works them out through the chain of parents on each
 * call, so a change above shows at once. Positions are stored in the Transform, so setters end in
 * Changed(), which pushes them down the tree through PlaceSelf.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/entity.h"
#include "platform/core/transform.h"

namespace narravel::platform {

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x), anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y)};
}

void RectTransform::SetAnchorMin(Vector2 v) {
    anchorMin_ = v;
    Changed();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    anchorMax_ = v;
    Changed();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Changed();
}
void RectTransform::SetPivot(Vector2 v) {
    pivot_ = v;
    Changed();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    Changed();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    Changed();
}

// Moving the lower-left corner by d takes d off the size and moves the pivot by d * (1 - pivot),
// which leaves offsetMax alone. With size delta 100, pivot 0.5 and position 0, going from -50 to
// -30 gives size delta 80 and position 10, so the other corner stays at 10 + 40 = 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 d = v - offsetMin();
    sizeDelta_ = sizeDelta_ - d;
    anchoredPosition_ = anchoredPosition_ + Vector2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)};
    Changed();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 d = v - offsetMax();
    sizeDelta_ = sizeDelta_ + d;
    anchoredPosition_ = anchoredPosition_ + Vector2{d.x * pivot_.x, d.y * pivot_.y};
    Changed();
}

// The anchors' share of the parent is taken off first: 150 wanted in a parent of 200 with anchors
// 0 to 1 stores -50. The size therefore still follows the parent if that is resized later.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float value) {
    Vector2 parent = ParentSize();
    if (axis == 0)
        sizeDelta_.x = value - parent.x * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = value - parent.y * (anchorMax_.y - anchorMin_.y);
    Changed();
}

void RectTransform::Stretch() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchoredPosition_ = {0, 0};
    Changed();
}

RectTransform* RectTransform::ParentRect() const {
    Entity* e = EntityOrNull();
    Entity* p = e ? e->Parent() : nullptr;
    if (!p) return nullptr;
    // The remembered rectangle counts only for the same parent and while it is alive.
    if (p == cachedParent_)
        if (RectTransform* r = cachedParentRect_.Get(); r && !r->IsDestroying()) return r;
    RectTransform* r = p->GetComponent<RectTransform>();
    // A miss is not remembered, so a RectTransform added to the parent later is found.
    cachedParent_ = r ? p : nullptr;
    cachedParentRect_ = Ref<RectTransform>(r);
    return r;
}

Vector2 RectTransform::ParentSize() const {
    RectTransform* parent = ParentRect();
    return parent ? parent->size() : Vector2{};
}

Vector2 RectTransform::size() const {
    Vector2 p = ParentSize();
    return {p.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, p.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Rect RectTransform::rect() const {
    Vector2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void RectTransform::PlaceSelf() {
    Entity* e = EntityOrNull();
    if (!e) return;
    RectTransform* parent = ParentRect();
    if (!parent) return; // a root rectangle (a canvas) is placed by its owner
    Rect pr = parent->rect();
    float rx = Lerp(anchorMin_.x, anchorMax_.x, pivot_.x), ry = Lerp(anchorMin_.y, anchorMax_.y, pivot_.y);
    Transform& t = e->GetTransform();
    Vector3 old = t.LocalPosition();
    // Takes in an outside move before the new position is worked out. If the last placing left x
    // at 10 and other code set it to 15, anchoredPosition.x grows by 5 and the result is 15 again.
    if (placed_ && !(old == placedAt_))
        anchoredPosition_ = anchoredPosition_ + Vector2{old.x - placedAt_.x, old.y - placedAt_.y};
    Vector3 now{pr.x + pr.width * rx + anchoredPosition_.x, pr.y + pr.height * ry + anchoredPosition_.y, old.z};
    if (!(now == old)) {
        t.SetLocalPosition(now);
        hasChanged = true;
    }
    placed_ = true;
    // Read back from the Transform so that the next comparison uses the value it really holds.
    placedAt_ = t.LocalPosition();
}

// Goes down only through children that have a RectTransform; whatever lies below a child without
// one is not reached.
void RectTransform::ForceUpdateRectTransforms() {
    PlaceSelf();
    Entity* e = EntityOrNull();
    if (!e) return;
    for (Entity* child : e->Children())
        if (auto* r = child->GetComponent<RectTransform>()) r->ForceUpdateRectTransforms();
}

// Direct children are marked even if they did not move, as their size may depend on this one;
// deeper ones are marked only when PlaceSelf moves them.
void RectTransform::Changed() {
    hasChanged = true;
    ForceUpdateRectTransforms();
    // Children whose size follows ours changed too.
    if (Entity* e = EntityOrNull())
        for (Entity* child : e->Children())
            if (auto* r = child->GetComponent<RectTransform>()) r->hasChanged = true;
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    Rect r = rect();
    const Transform& t = GetTransform();
    out[0] = t.TransformPoint({r.x, r.y, 0});
    out[1] = t.TransformPoint({r.x, r.yMax(), 0});
    out[2] = t.TransformPoint({r.xMax(), r.yMax(), 0});
    out[3] = t.TransformPoint({r.xMax(), r.y, 0});
}

RectTransform& GetOrAddRect(Entity& entity) {
    if (auto* r = entity.GetComponent<RectTransform>()) return *r;
    return *entity.AddComponent<RectTransform>();
}

} // namespace narravel::platform
