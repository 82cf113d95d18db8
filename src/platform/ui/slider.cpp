/*
 * Converts between values, pointer positions and anchors for sliders and scrollbars. Setters and
 * drags both end in Set, which cleans the value, stores it, moves the rectangles through
 * UpdateVisuals and then fires the event, so listeners see the finished state. The slider maps the
 * pointer's absolute place on its track, while the scrollbar adds the movement since the press to
 * the value it had when the drag began.
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/core/entity.h"
#include "platform/ui/rect_transform.h"

namespace narravel::platform {
namespace {

int Axis(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }

void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// Places a rectangle between two normalised points of its parent along an axis.
void PlaceBetween(RectTransform& r, int axis, float from, float to) {
    Vector2 amin = r.anchorMin(), amax = r.anchorMax();
    SetAxis(amin, axis, from);
    SetAxis(amax, axis, to);
    // Equal anchors are not written again, so the repeated calls from UpdateVisuals leave an
    // unchanged rectangle alone.
    if (!(amin == r.anchorMin()) || !(amax == r.anchorMax())) r.SetAnchors(amin, amax);
}

// NaN reads as the fallback; infinities clamp like any large value.
float Finite(float v, float fallback) { return std::isnan(v) ? fallback : v; }

} // namespace

void Slider::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    map.Remap(fillRect);
    map.Remap(handleRect);
    onValueChanged.RemapReferences(map);
}

float Slider::ClampValue(float v) const {
    // The range may be given in reverse, but std::clamp needs lo <= hi. NaN becomes lo; a stored
    // NaN never equals itself, so Set would fire on each call.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(Finite(v, lo), lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    v = ClampValue(v);
    if (v == value_) {
        // Redraws even for an equal value, because the range, direction and rectangles are public
        // fields that may have changed since.
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Works for a reversed range too: min 10, max 0 and value 7 give -3 / -10 = 0.3. The clamp
    // covers a range that was narrowed after the value was set.
    return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) { SetValue(Lerp(minValue, maxValue, Clamp01(Finite(n, 0)))); }

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    int axis = Axis(direction);
    float n = normalizedValue();
    bool rev = Reversed(direction);
    if (RectTransform* fill = fillRect.Get()) {
        // At 0.3 a normal fill spans 0 to 0.3 and a reversed one 0.7 to 1.
        if (rev)
            PlaceBetween(*fill, axis, 1 - n, 1);
        else
            PlaceBetween(*fill, axis, 0, n);
    }
    if (RectTransform* handle = handleRect.Get()) {
        float at = rev ? 1 - n : n;
        PlaceBetween(*handle, axis, at, at);
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    // The handle's parent is the track when there is one; else the slider's own rectangle.
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect.Get()) track = h->ParentRect();
    if (!track)
        if (RectTransform* f = fillRect.Get()) track = f->ParentRect();
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    Vector2 local;
    if (!ScreenPointToLocalPoint(*track, screen, local)) return;
    Rect r = track->rect();
    int axis = Axis(direction);
    float len = axis == 0 ? r.width : r.height;
    if (len <= 0) return;
    // r.x is the track's left edge in its local space: with width 200, r.x -100 and local.x -40
    // this is 60 / 200 = 0.3. Places past either end are clamped by SetNormalizedValue.
    float n = axis == 0 ? (local.x - r.x) / len : (local.y - r.y) / len;
    if (Reversed(direction)) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!IsInteractable()) return;
    SetFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
    if (!IsInteractable()) return;
    SetFromPointer(data.position);
}

void Scrollbar::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    map.Remap(handleRect);
    onValueChanged.RemapReferences(map);
}

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::Set(float v, bool notify) {
    v = Clamp01(Finite(v, 0));
    if (v == value_) {
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::SetSize(float s) {
    size_ = Clamp01(Finite(s, 0));
    UpdateVisuals();
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = handleRect.Get();
    if (!h) return;
    int axis = Axis(direction);
    // The handle's start travels over the part it does not cover: value 0.5 with size 0.2 spans
    // 0.4 to 0.6, and value 1 spans 0.8 to 1.
    float start = value_ * (1 - size_);
    if (Reversed(direction)) start = 1 - size_ - start;
    PlaceBetween(*h, axis, start, start + size_);
}

void Scrollbar::OnBeginDrag(PointerEventData& data) {
    dragStartValue_ = value_;
    auto* track = GetComponent<RectTransform>();
    // Measured from the press position, so movement made before the drag was recognised counts as
    // well.
    if (track) ScreenPointToLocalPoint(*track, data.pressPosition, dragStartLocal_);
}

void Scrollbar::OnDrag(PointerEventData& data) {
    if (!IsInteractable()) return;
    auto* track = GetComponent<RectTransform>();
    Vector2 local;
    if (!track || !ScreenPointToLocalPoint(*track, data.position, local)) return;
    int axis = Axis(direction);
    Rect r = track->rect();
    // A track 200 long with size 0.2 leaves 160 free, so moving 40 adds 0.25. A handle that fills
    // the track has no room to move and would divide by zero.
    float free = (axis == 0 ? r.width : r.height) * (1 - size_);
    if (free <= 0) return;
    float moved = axis == 0 ? local.x - dragStartLocal_.x : local.y - dragStartLocal_.y;
    if (Reversed(direction)) moved = -moved;
    SetValue(dragStartValue_ + moved / free);
}

} // namespace narravel::platform
