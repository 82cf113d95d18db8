#pragma once
// ScrollRect and the recycling list built on it.
// - ScrollRect moves `content` inside `viewport` (its own rectangle when unset; content is a direct child
//   of the viewport) by dragging, clamped so the content never leaves a gap at either end. Normalised
//   positions run 0..1 over the scrollable range: vertical 1 = top, horizontal 0 = left; content smaller
//   than the viewport stays at the top / left. Scrollbars follow the content each frame and move it when
//   they are dragged.
// - RecyclingListView: a vertical list of `itemCount` rows of `itemHeight` that keeps only the visible
//   rows alive: rows that scroll out are deactivated and reused for rows that scroll in, and each reused or
//   new row gets RecyclingListItem::UpdateItem(index). Rows are copies of `itemTemplate` (kept inactive).
//   `Rebuild(count)` sets a new count and refreshes every visible row. The position, size and viewport size
//   it works with are virtual so a subclass may measure them its own way.
#include <map>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_event.h"

namespace narravel::platform {

class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    ScrollRect() = default;
    ScrollRect(const ScrollRect& other);
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const CloneMap& map) override;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    UIEvent<Vector2> onValueChanged;

    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    // Content rectangle and viewport rectangle, in viewport units.
    Rect ContentBounds() const;
    Rect ViewBounds() const;

    // Moves the content back inside the scrollable range (after its size changed).
    void ClampContent() { Clamp(); }

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData&) override {}

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    RectTransform* View() const;
    void MoveContent(Vector2 delta);
    void Clamp();
    void SyncScrollbars();
    void BindScrollbars();
    Vector2 dragStartPointer_;
    Vector2 dragStartContent_;
    // The scrollbars whose value changes move this content (bound once each, persistently).
    Ref<Scrollbar> boundVertical_, boundHorizontal_;
};

class RecyclingListView;

class RecyclingListItem : public Behaviour {
public:
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    RecyclingListItem() = default;
    RecyclingListItem(const RecyclingListItem& other) : Behaviour(other) {}
    // Shows row `index` (called for every row that becomes visible and on Rebuild).
    virtual void UpdateItem(int index) { (void)index; }
    int index() const { return index_; }
    RecyclingListView* list() const { return list_.Get(); }

private:
    friend class RecyclingListView;
    int index_ = -1;
    Ref<RecyclingListView> list_;
};

class RecyclingListView : public Behaviour {
public:
    RecyclingListView() = default;
    RecyclingListView(const RecyclingListView& other);
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const CloneMap& map) override;

    Ref<ScrollRect> scrollRect;
    Ref<RecyclingListItem> itemTemplate;
    float itemHeight = 0; // 0: the template's height

    int itemCount() const { return count_; }
    void Rebuild(int count);
    // Places rows for the current scroll position (runs every frame; call after moving the content).
    void Refresh();

    // Scrolled distance from the top, content height and viewport height.
    virtual float ContentPosition() const;
    virtual float ContentSize() const;
    virtual float ViewportSize() const;

    size_t ActiveItemCount() const { return active_.size(); }
    size_t CreatedItemCount() const { return created_; }
    // The row showing `index`, or null when it is not visible.
    RecyclingListItem* ItemAt(int index) const;

protected:
    void LateUpdate() override { Refresh(); }
    float RowHeight() const;

private:
    RecyclingListItem* Acquire();
    int count_ = 0;
    std::map<int, Ref<RecyclingListItem>> active_;
    std::vector<Ref<RecyclingListItem>> pool_;
    size_t created_ = 0;
};

} // namespace narravel::platform
