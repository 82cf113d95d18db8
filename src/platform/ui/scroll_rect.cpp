/*
 * Scrolls a content rectangle inside a viewport, and shows a long list with only as many row
 * entities as the view needs. Drags, scrollbar changes and the position setters all go through
 * MoveContent, which shifts the content, updates the scrollbars and reports a changed position.
 * Normalized positions run from 0 at the bottom to 1 at the top, and from 0 at the left to 1 at
 * the right. The list turns the content's offset into a range of row indices; Refresh moves rows
 * between active_ and pool_ to match, so it has to run again after a scroll.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>

#include "platform/core/entity.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace narravel::platform {

ScrollRect::ScrollRect(const ScrollRect& o)
    : Behaviour(o), content(o.content), viewport(o.viewport), horizontal(o.horizontal), vertical(o.vertical),
      horizontalScrollbar(o.horizontalScrollbar), verticalScrollbar(o.verticalScrollbar),
      onValueChanged(o.onValueChanged), boundVertical_(o.boundVertical_), boundHorizontal_(o.boundHorizontal_) {}

void ScrollRect::RemapReferences(const CloneMap& map) {
    map.Remap(content);
    map.Remap(viewport);
    map.Remap(horizontalScrollbar);
    map.Remap(verticalScrollbar);
    // A copied scrollbar carries the copied binding (its persistent listener is remapped to this copy).
    map.Remap(boundVertical_);
    // If the scrollbar was copied too, a binding left on the source's bar would no longer match
    // it, and BindScrollbars would add a second listener.
    map.Remap(boundHorizontal_);
    onValueChanged.RemapReferences(map);
}

// Without a viewport the entity's own rectangle is the view.
RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = View();
    return v ? v->rect() : Rect{};
}

// Moves the content's rectangle by its local position, which puts it in its parent's space. That
// compares with ViewBounds only when the content is a direct child of the view; the content's
// scale is not counted.
Rect ScrollRect::ContentBounds() const {
    RectTransform* c = content.Get();
    if (!c) return {};
    Rect r = c->rect();
    Vector3 p = c->GetTransform().LocalPosition();
    return {r.x + p.x, r.y + p.y, r.width, r.height};
}

float ScrollRect::verticalNormalizedPosition() const {
    Rect c = ContentBounds(), v = ViewBounds();
    float range = c.height - v.height;
    // Content that fits has no range to divide by. Shorter content aligned to the top has its
    // bottom above the view's, which reads as 1.
    if (range <= 0) return c.y > v.y ? 1.0f : 0.0f;
    // With the view's bottom at 0, view height 100 and content height 300 the range is 200:
    // content bottom at -200 gives 1 (top showing) and at 0 gives 0.
    return Clamp01((v.y - c.y) / range);
}

void ScrollRect::SetVerticalNormalizedPosition(float n) {
    RectTransform* c = content.Get();
    if (!c) return;
    Rect cb = ContentBounds(), v = ViewBounds();
    float range = std::max(0.0f, cb.height - v.height);
    // The inverse of the getter: with range 200 and view bottom 0, n = 0.25 puts the content's
    // bottom at -50. NaN and infinity count as 0, and content that fits goes to the top whatever n
    // is.
    float targetY = range > 0 ? v.y - Clamp01(std::isfinite(n) ? n : 0) * range : v.yMax() - cb.height;
    MoveContent({0, targetY - cb.y});
}

float ScrollRect::horizontalNormalizedPosition() const {
    Rect c = ContentBounds(), v = ViewBounds();
    float range = c.width - v.width;
    if (range <= 0) return 0;
    return Clamp01((v.x - c.x) / range);
}

void ScrollRect::SetHorizontalNormalizedPosition(float n) {
    RectTransform* c = content.Get();
    if (!c) return;
    Rect cb = ContentBounds(), v = ViewBounds();
    float range = std::max(0.0f, cb.width - v.width);
    // When the content fits, range is 0 and its left edge lands on the view's left edge.
    float targetX = v.x - Clamp01(std::isfinite(n) ? n : 0) * range;
    MoveContent({targetX - cb.x, 0});
}

void ScrollRect::MoveContent(Vector2 delta) {
    RectTransform* c = content.Get();
    if (!c || (delta.x == 0 && delta.y == 0)) return;
    // Holds vertical in x and horizontal in y; the Invoke below swaps them, so listeners get
    // horizontal in x.
    Vector2 before{verticalNormalizedPosition(), horizontalNormalizedPosition()};
    c->SetAnchoredPosition(c->anchoredPosition() + delta);
    // The scrollbars are brought up to date before listeners run, so a listener that reads them
    // sees the new position.
    SyncScrollbars();
    Vector2 after{verticalNormalizedPosition(), horizontalNormalizedPosition()};
    // The positions are clamped to 0..1, so a move that stays beyond an edge does not notify.
    if (!(before == after)) onValueChanged.Invoke({after.y, after.x});
}

// Content smaller than the view is pinned to its top and left; larger content is pulled back until
// no gap shows. With a view from 0 to 100 and content of height 300 whose top was dragged to 80,
// d.y is 20.
void ScrollRect::Clamp() {
    Rect c = ContentBounds(), v = ViewBounds();
    Vector2 d{0, 0};
    if (c.height <= v.height)
        d.y = v.yMax() - c.yMax();
    else if (c.yMax() < v.yMax())
        d.y = v.yMax() - c.yMax();
    else if (c.y > v.y)
        d.y = v.y - c.y;
    if (c.width <= v.width)
        d.x = v.x - c.x;
    else if (c.x > v.x)
        d.x = v.x - c.x;
    else if (c.xMax() < v.xMax())
        d.x = v.xMax() - c.xMax();
    MoveContent(d);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!v || !c) return;
    // From the press point, so the content stays under the finger after the drag threshold.
    ScreenPointToLocalPoint(*v, data.pressPosition, dragStartPointer_);
    dragStartContent_ = c->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    Vector2 local;
    if (!v || !c || !ScreenPointToLocalPoint(*v, data.position, local)) return;
    // Measured from the start of the drag and not from the last event, so after Clamp has stopped
    // the content at an edge it lines up with the finger again on the way back.
    Vector2 moved = local - dragStartPointer_;
    // An axis that is switched off keeps the position it had when the drag began.
    Vector2 target = dragStartContent_ + Vector2{horizontal ? moved.x : 0, vertical ? moved.y : 0};
    MoveContent(target - c->anchoredPosition());
    Clamp();
}

// The bound references remember which bar already has the listener, so the repeated calls from
// SyncScrollbars add nothing while the bar stays the same.
void ScrollRect::BindScrollbars() {
    if (Scrollbar* s = verticalScrollbar.Get(); s && boundVertical_.Get() != s) {
        boundVertical_ = Ref<Scrollbar>(s);
        s->onValueChanged.AddPersistentListener<ScrollRect>(this, [](ScrollRect& self, float v) {
            if (self.verticalScrollbar == self.boundVertical_) self.SetVerticalNormalizedPosition(v);
        });
    }
    if (Scrollbar* s = horizontalScrollbar.Get(); s && boundHorizontal_.Get() != s) {
        boundHorizontal_ = Ref<Scrollbar>(s);
        s->onValueChanged.AddPersistentListener<ScrollRect>(this, [](ScrollRect& self, float v) {
            if (self.horizontalScrollbar == self.boundHorizontal_) self.SetHorizontalNormalizedPosition(v);
        });
    }
}

void ScrollRect::SyncScrollbars() {
    BindScrollbars();
    Rect c = ContentBounds(), v = ViewBounds();
    if (Scrollbar* s = verticalScrollbar.Get()) {
        // The handle's size is the visible share: view 100 over content 400 gives 0.25, and
        // content without height fills the bar.
        s->SetSize(c.height > 0 ? Clamp01(v.height / c.height) : 1);
        // The value comes from the content, so notifying would only send it back through the
        // listener as another move.
        s->SetValueWithoutNotify(verticalNormalizedPosition());
    }
    if (Scrollbar* s = horizontalScrollbar.Get()) {
        s->SetSize(c.width > 0 ? Clamp01(v.width / c.width) : 1);
        s->SetValueWithoutNotify(horizontalNormalizedPosition());
    }
}

void ScrollRect::OnEnable() {
    BindScrollbars();
    SyncScrollbars();
}

// Picks up content or view changes that did not pass through MoveContent, such as a layout resize,
// and binds scrollbars assigned after OnEnable.
void ScrollRect::LateUpdate() { SyncScrollbars(); }

// RecyclingListView -----------------------------------------------------------------------------------

RecyclingListView::RecyclingListView(const RecyclingListView& o)
    : Behaviour(o), scrollRect(o.scrollRect), itemTemplate(o.itemTemplate), itemHeight(o.itemHeight) {}

void RecyclingListView::RemapReferences(const CloneMap& map) {
    map.Remap(scrollRect);
    map.Remap(itemTemplate);
}

// The result is above zero because Refresh divides by it; a template without height counts as 1.
float RecyclingListView::RowHeight() const {
    if (itemHeight > 0) return itemHeight;
    if (RecyclingListItem* t = itemTemplate.Get())
        if (auto* r = t->GetComponent<RectTransform>()) return std::max(1.0f, r->rect().height);
    return 1;
}

// How far the content has been scrolled down: 0 when the tops line up, 150 when the content's top
// is 150 above the view's.
float RecyclingListView::ContentPosition() const {
    ScrollRect* s = scrollRect.Get();
    if (!s) return 0;
    return s->ContentBounds().yMax() - s->ViewBounds().yMax();
}

float RecyclingListView::ContentSize() const { return float(count_) * RowHeight(); }

float RecyclingListView::ViewportSize() const {
    ScrollRect* s = scrollRect.Get();
    return s ? s->ViewBounds().height : 0;
}

RecyclingListItem* RecyclingListView::ItemAt(int index) const {
    auto it = active_.find(index);
    return it == active_.end() ? nullptr : it->second.Get();
}

RecyclingListItem* RecyclingListView::Acquire() {
    // Pooled rows may have been destroyed meanwhile; those references are dropped until a live row
    // turns up.
    while (!pool_.empty()) {
        RecyclingListItem* item = pool_.back().Get();
        pool_.pop_back();
        if (item) return item;
    }
    RecyclingListItem* t = itemTemplate.Get();
    ScrollRect* s = scrollRect.Get();
    RectTransform* content = s ? s->content.Get() : nullptr;
    if (!t || !content) return nullptr;
    Entity* copy = GetWorld().Clone(t->GetEntity(), &content->GetEntity());
    if (!copy) return nullptr;
    ++created_;
    return copy->GetComponent<RecyclingListItem>();
}

void RecyclingListView::Rebuild(int count) {
    count_ = std::max(0, count);
    ScrollRect* s = scrollRect.Get();
    if (RectTransform* content = s ? s->content.Get() : nullptr) {
        // Content runs down from the top of the viewport.
        content->SetSizeWithCurrentAnchors(1, ContentSize());
        // Fewer rows can leave the content scrolled past its new end, so this comes before Refresh
        // reads the position.
        s->ClampContent();
    }
    for (auto& [index, ref] : active_)
        if (RecyclingListItem* item = ref.Get()) item->index_ = -1; // forces UpdateItem below
    Refresh();
}

void RecyclingListView::Refresh() {
    float h = RowHeight();
    float pos = std::max(0.0f, ContentPosition());
    float view = ViewportSize();
    // With rows of 40, an offset of 100 and a view of 200, first is floor(2.5) = 2 and last is
    // ceil(7.5) - 1 = 7, so partly visible rows at both ends are included.
    int first = int(std::floor(pos / h));
    int last = int(std::ceil((pos + view) / h)) - 1;
    first = std::max(first, 0);
    // A count of 0 makes last -1: every row is freed and the loop that fills rows does not run.
    last = std::min(last, count_ - 1);
    // Free the rows that left the visible range.
    for (auto it = active_.begin(); it != active_.end();) {
        RecyclingListItem* item = it->second.Get();
        // Freeing comes before filling so that rows leaving at one end can be reused at the other.
        // Destroyed rows are erased without going to the pool.
        if (!item || it->first < first || it->first > last) {
            if (item) {
                item->GetEntity().SetActive(false);
                pool_.emplace_back(item);
            }
            it = active_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last; ++i) {
        RecyclingListItem* item = ItemAt(i);
        if (!item) {
            item = Acquire();
            // Without a template or content no row can be made; rows already filled stay, and the
            // next Refresh tries again.
            if (!item) return;
            active_[i] = Ref<RecyclingListItem>(item);
            // A pooled row still holds its old index, which may equal i while the data has
            // changed, so it is reset to force an update.
            item->index_ = -1;
        }
        item->list_ = Ref<RecyclingListView>(this);
        auto* r = item->GetComponent<RectTransform>();
        if (r) {
            // Anchored to the content's top edge over its full width, with the pivot at the top
            // centre, row i sits at -i * h: row 3 of height 40 is at -120. Matching values are
            // skipped, as each setter places the row's subtree again.
            if (!(r->anchorMin() == Vector2{0, 1}) || !(r->anchorMax() == Vector2{1, 1})) r->SetAnchors({0, 1}, {1, 1});
            if (!(r->pivot() == Vector2{0.5f, 1})) r->SetPivot({0.5f, 1});
            if (!(r->sizeDelta() == Vector2{0, h})) r->SetSizeDelta({0, h});
            if (!(r->anchoredPosition() == Vector2{0, -float(i) * h})) r->SetAnchoredPosition({0, -float(i) * h});
        }
        item->GetEntity().SetActive(true);
        // A row that stayed in view keeps its contents; UpdateItem runs only when the row gets
        // another index or Rebuild reset it.
        if (item->index_ != i) {
            item->index_ = i;
            item->UpdateItem(i);
        }
    }
}

} // namespace narravel::platform
