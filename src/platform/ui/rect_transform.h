#pragma once
// RectTransform: the rectangle of a UI entity inside its parent's rectangle. It drives the entity's
// Transform: the local position is the pivot's place in the parent (z and the local scale and rotation are
// the Transform's own).
//
// - Anchors (normalised points of the parent rectangle, min and max) give a reference area; the size is
//   that area's size plus `sizeDelta`; `anchoredPosition` is the pivot's offset from the reference point
//   (the anchors' area at the pivot). `offsetMin` / `offsetMax` are the lower-left and upper-right corners'
//   distances from their anchors; setting one keeps the other corner in place.
// - `rect()` is in the entity's own units with the pivot at (0, 0). A parent without a RectTransform counts
//   as a zero-size rectangle.
// - Every setter places this transform and its RectTransform descendants at once. Re-parenting does not
//   (the canvas places everything again before it draws, or call ForceUpdateRectTransforms).
// - `hasChanged` is set whenever the rectangle or its placement changes; readers clear it.
// - A write to the Transform's local position between two placings (code that moves the entity as a plain
//   transform) is kept: the next placing takes the move into `anchoredPosition`, so layout does not undo it.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace narravel::platform {

class RectTransform : public Component {
public:
    RectTransform() = default;
    RectTransform(const RectTransform& o)
        : Component(o), hasChanged(true), anchorMin_(o.anchorMin_), anchorMax_(o.anchorMax_), pivot_(o.pivot_),
          sizeDelta_(o.sizeDelta_), anchoredPosition_(o.anchoredPosition_) {}
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;

    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Size along one axis (0 = x, 1 = y) relative to the anchors, as layout code sets it.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretches over the whole parent with no offsets.
    void Stretch();

    Rect rect() const;
    Vector2 size() const;
    Vector2 ParentSize() const;
    RectTransform* ParentRect() const;

    // Places this transform and the RectTransforms below it.
    void ForceUpdateRectTransforms();

    // The rectangle's four corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;

    bool hasChanged = true;

private:
    void Changed();
    void PlaceSelf();

    // The parent's RectTransform, remembered for the parent it was found on (lookups are hot in layout).
    mutable const Entity* cachedParent_ = nullptr;
    mutable Ref<RectTransform> cachedParentRect_;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 anchoredPosition_{0, 0};
    // Where the last placing put the Transform (a move from elsewhere shows as a difference).
    bool placed_ = false;
    Vector3 placedAt_{};
};

// The entity's RectTransform, added when missing.
RectTransform& GetOrAddRect(Entity& entity);

} // namespace narravel::platform
