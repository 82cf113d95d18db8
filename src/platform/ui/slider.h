#pragma once
// Slider and Scrollbar.
// - Slider: a value in [minValue, maxValue] (whole numbers when asked); `SetValue` clamps and fires
//   `onValueChanged` when the value changes. The fill rectangle spans from the start to the value and the
//   handle sits at the value (their anchors along the slider's axis). A press or a drag sets the value from
//   the pointer's place in the slider's rectangle.
// - Scrollbar: a value in [0, 1] and a handle `size` in [0, 1]; with BottomToTop, value 1 puts the handle at
//   the top. Dragging the handle moves the value by the pointer's movement over the free track.
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace narravel::platform {

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler {
public:
    Slider() = default;
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const CloneMap& map) override;

    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

protected:
    void OnEnable() override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screen);
    float value_ = 0;
};

class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler {
public:
    Scrollbar() = default;
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const CloneMap& map) override;

    SliderDirection direction = SliderDirection::BottomToTop;
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float size() const { return size_; }
    void SetSize(float s);

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

protected:
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    float value_ = 0;
    float size_ = 0.2f;
    Vector2 dragStartLocal_;
    float dragStartValue_ = 0;
};

} // namespace narravel::platform
