#pragma once
// Automatic layout: layout elements report sizes, layout controllers set rectangles.
//
// - ILayoutElement: min / preferred / flexible width and height (negative: "no opinion"). Labels, images
//   and layout groups are elements; `LayoutElement` overrides them for its entity (higher priority).
// - ILayoutController: a LayoutGroup places and sizes its active children (those without
//   `LayoutElement::ignoreLayout`); a ContentSizeFitter sizes its own rectangle to its min or preferred
//   size.
// - LayoutRebuilder::ForceRebuildLayoutImmediate(rect) runs the two passes under a rectangle: widths first
//   (sizes computed children before parents, then set parents before children), then heights (so wrapped
//   text knows its width), then places every RectTransform. Canvases run it over their tree each update.
// Children driven by a group get top-left anchors along the axes the group controls.
#include <memory>

#include "platform/core/behaviour.h"
#include "platform/font/text_layout.h"
#include "platform/ui/rect_transform.h"

namespace narravel::platform {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Fitters size their own entity before groups size its children.
    virtual bool IsSelfController() const { return false; }
};

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

namespace LayoutUtility {
// Sizes of an entity's rectangle along an axis (0 = x, 1 = y) from its layout elements.
float GetMinSize(const Entity& e, int axis);
float GetPreferredSize(const Entity& e, int axis); // at least the min size
float GetFlexibleSize(const Entity& e, int axis);
} // namespace LayoutUtility

class LayoutElement : public Behaviour, public ILayoutElement {
public:
    LayoutElement() = default;
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    bool ignoreLayout = false;
    float minWidthValue = -1, preferredWidthValue = -1, flexibleWidthValue = -1;
    float minHeightValue = -1, preferredHeightValue = -1, flexibleHeightValue = -1;
    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return 1; }
};

class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutController {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1); }
    float minWidth() const override { return total_[0].min; }
    float preferredWidth() const override { return total_[0].preferred; }
    float flexibleWidth() const override { return total_[0].flexible; }
    float minHeight() const override { return total_[1].min; }
    float preferredHeight() const override { return total_[1].preferred; }
    float flexibleHeight() const override { return total_[1].flexible; }
    void SetLayoutHorizontal() override { SetAlongAxis(0); }
    void SetLayoutVertical() override { SetAlongAxis(1); }

protected:
    explicit LayoutGroup(bool vertical) : vertical_(vertical) {}
    LayoutGroup(const LayoutGroup&) = default;

private:
    struct Sizes {
        float min = 0, preferred = 0, flexible = 0;
    };
    std::vector<RectTransform*> Children() const;
    Sizes ChildSizes(RectTransform& child, int axis) const;
    void CalcAlongAxis(int axis);
    void SetAlongAxis(int axis);

    bool vertical_;
    Sizes total_[2];
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
};

class ContentSizeFitter : public Behaviour, public ILayoutController {
public:
    enum class FitMode : uint8_t { Unconstrained, MinSize, PreferredSize };
    ContentSizeFitter() = default;
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    bool IsSelfController() const override { return true; }

private:
    void Fit(int axis);
};

namespace LayoutRebuilder {
void ForceRebuildLayoutImmediate(RectTransform& rect);
} // namespace LayoutRebuilder

} // namespace narravel::platform
