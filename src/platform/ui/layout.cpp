/*
 * Measures and places a tree of UI entities, one axis at a time. For each axis the elements
 * calculate from the leaves up, then the controllers set sizes from the root down, so a group
 * knows its children's totals before it shares out space, and a nested group reads a size its
 * parent has already settled. Groups and fitters get their numbers through LayoutUtility, which
 * merges an entity's elements by priority. During a rebuild gNodes keeps the component lists found
 * at the first lookup, so a component added midway to an entity already looked up takes no part
 * until the next rebuild.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/core/entity.h"

namespace narravel::platform {
namespace {

bool Active(const Behaviour* b) { return b && b->IsEnabled() && !b->IsDestroying(); }

// What layout needs of each entity, found once per rebuild (cross-casts are costly).
struct NodeInfo {
    // The Behaviour is null when the element is not one; such an element counts as switched on.
    std::vector<std::pair<ILayoutElement*, Behaviour*>> elements;
    std::vector<std::pair<ILayoutController*, Behaviour*>> controllers;
    RectTransform* rect = nullptr;
    LayoutElement* layoutElement = nullptr;
};
using NodeCache = std::unordered_map<const Entity*, NodeInfo>;
// Set only while a rebuild runs; it points into the stack frame of the outermost
// ForceRebuildLayoutImmediate.
NodeCache* gNodes = nullptr;

void Describe(const Entity& e, NodeInfo& out) {
    out = {};
    for (auto& c : e.Components()) {
        if (c->IsDestroying()) continue;
        Component* comp = c.get();
        auto* b = dynamic_cast<Behaviour*>(comp);
        if (auto* element = dynamic_cast<ILayoutElement*>(comp)) out.elements.emplace_back(element, b);
        if (auto* controller = dynamic_cast<ILayoutController*>(comp)) out.controllers.emplace_back(controller, b);
        if (!out.rect) out.rect = dynamic_cast<RectTransform*>(comp);
        if (!out.layoutElement) out.layoutElement = dynamic_cast<LayoutElement*>(comp);
    }
}

// Inside a rebuild the reference stays good while more entities are looked up, because
// unordered_map does not move its values when it grows. Outside one, each call refills the same
// per-thread scratch, so a result lasts only until the next call.
const NodeInfo& Info(const Entity& e) {
    static thread_local NodeInfo scratch;
    if (!gNodes) {
        Describe(e, scratch);
        return scratch;
    }
    auto [it, inserted] = gNodes->try_emplace(&e);
    if (inserted) Describe(e, it->second);
    return it->second;
}

const std::vector<std::pair<ILayoutElement*, Behaviour*>>& Elements(const Entity& e) { return Info(e).elements; }

// Takes the value of the highest-priority active element, and the largest value where priorities
// tie. A label preferring 120 at priority 0 beside a LayoutElement preferring 80 at priority 1
// gives 80; if the LayoutElement says -1 it is passed over and 120 stands.
template <class F> float Pick(const Entity& e, float fallback, F&& value) {
    float best = fallback;
    int bestPriority = -1000;
    for (auto [element, b] : Elements(e)) {
        if (b && !Active(b)) continue;
        float v = value(*element);
        if (v < 0) continue;
        int p = element->layoutPriority();
        if (p > bestPriority) {
            bestPriority = p;
            best = v;
        } else if (p == bestPriority) {
            best = std::max(best, v);
        }
    }
    return best;
}

// A disabled LayoutElement does not count, so its entity goes back into the group's layout.
bool Ignored(const Entity& e) {
    LayoutElement* le = Info(e).layoutElement;
    return le && le->IsEnabled() && le->ignoreLayout;
}

// The result is the share of spare space put before the children: a column or row of 1 gives 0.5,
// which centres them.
float AlignmentFraction(TextAnchor a, int axis) {
    if (axis == 0) return float(int(AnchorHorizontal(a))) * 0.5f;
    return float(int(AnchorVertical(a))) * 0.5f;
}

// `pos` runs from the parent's left or top edge, while anchored y grows upwards, hence the signs.
// With pos 10, size 40 and pivot 0.25, x becomes 10 + 10 = 20 and y becomes -10 - 30 = -40.
void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    Vector2 amin = child.anchorMin(), amax = child.anchorMax(), sd = child.sizeDelta(), ap = child.anchoredPosition();
    Vector2 pv = child.pivot();
    if (axis == 0) {
        // With both anchors on one point the parent adds nothing to the size, so sizeDelta is the
        // size itself.
        amin.x = amax.x = 0;
        sd.x = size;
        ap.x = pos + size * pv.x;
    } else {
        amin.y = amax.y = 1;
        sd.y = size;
        ap.y = -pos - size * (1 - pv.y);
    }
    // Each setter places the whole subtree again, so values that already match are not written.
    if (!(child.anchorMin() == amin) || !(child.anchorMax() == amax)) child.SetAnchors(amin, amax);
    if (!(child.sizeDelta() == sd)) child.SetSizeDelta(sd);
    if (!(child.anchoredPosition() == ap)) child.SetAnchoredPosition(ap);
}

void CalculateInputs(Entity& e, int axis) {
    if (!e.ActiveInHierarchy()) return;
    // Children go first because a group's totals are built from what its children report.
    for (Entity* c : e.Children())
        CalculateInputs(*c, axis);
    // Disabled elements calculate too; Pick is what leaves their values out.
    for (auto [element, b] : Elements(e)) {
        (void)b;
        if (axis == 0)
            element->CalculateLayoutInputHorizontal();
        else
            element->CalculateLayoutInputVertical();
    }
}

void SetLayouts(Entity& e, int axis) {
    if (!e.ActiveInHierarchy()) return;
    // Pass 0 runs the self controllers and pass 1 the rest, so a group on the same entity divides
    // the fitted rectangle and not the one from before.
    for (int pass = 0; pass < 2; ++pass)
        for (auto [controller, b] : Info(e).controllers) {
            if (controller->IsSelfController() != (pass == 0)) continue;
            if (b && !Active(b)) continue;
            if (axis == 0)
                controller->SetLayoutHorizontal();
            else
                controller->SetLayoutVertical();
        }
    // Children follow their parent because their own groups divide the size just set here.
    for (Entity* c : e.Children())
        SetLayouts(*c, axis);
}

} // namespace

namespace LayoutUtility {
float GetMinSize(const Entity& e, int axis) {
    return Pick(e, 0, [axis](const ILayoutElement& l) { return axis == 0 ? l.minWidth() : l.minHeight(); });
}
float GetPreferredSize(const Entity& e, int axis) {
    float pref =
        Pick(e, 0, [axis](const ILayoutElement& l) { return axis == 0 ? l.preferredWidth() : l.preferredHeight(); });
    // Min and preferred may come from different elements: a min of 50 with a preferred of 30 gives
    // 50.
    return std::max(pref, GetMinSize(e, axis));
}
float GetFlexibleSize(const Entity& e, int axis) {
    return Pick(e, 0, [axis](const ILayoutElement& l) { return axis == 0 ? l.flexibleWidth() : l.flexibleHeight(); });
}
} // namespace LayoutUtility

// Measuring and placing both use this list, so the totals cover exactly the children that are
// placed.
std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    for (Entity* c : GetEntity().Children()) {
        if (!c->ActiveInHierarchy() || Ignored(*c)) continue;
        if (RectTransform* r = Info(*c).rect) out.push_back(r);
    }
    return out;
}

LayoutGroup::Sizes LayoutGroup::ChildSizes(RectTransform& child, int axis) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    Sizes s;
    if (control) {
        const Entity& e = child.GetEntity();
        s.min = LayoutUtility::GetMinSize(e, axis);
        s.preferred = LayoutUtility::GetPreferredSize(e, axis);
        s.flexible = LayoutUtility::GetFlexibleSize(e, axis);
    } else {
        // A child whose size is not controlled reports its present size as both min and preferred,
        // so the group neither shrinks nor grows it.
        float size = axis == 0 ? child.size().x : child.size().y;
        s.min = s.preferred = size;
    }
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

void LayoutGroup::CalcAlongAxis(int axis) {
    float pad = float(axis == 0 ? padding.horizontal() : padding.vertical());
    // True when `axis` is the direction the children are stacked in: y for a vertical group, x for
    // a horizontal one.
    bool along = (axis == 1) == vertical_;
    // Starting from the padding means a group with no children still reports its padding.
    Sizes total{pad, pad, 0};
    auto children = Children();
    for (RectTransform* c : children) {
        Sizes s = ChildSizes(*c, axis);
        if (along) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            // Across the stacking direction the largest child decides, with the padding added to
            // each candidate.
            total.min = std::max(total.min, s.min + pad);
            total.preferred = std::max(total.preferred, s.preferred + pad);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    // Gaps lie only between children. Two children of min 30 with padding 20 and spacing 5 need 20
    // + 60 + 5 = 85.
    if (along && children.size() > 1) {
        float gaps = spacing * float(children.size() - 1);
        total.min += gaps;
        total.preferred += gaps;
    }
    total.preferred = std::max(total.preferred, total.min);
    total_[axis] = total;
}

// Along the stacking direction this uses the total_ that CalcAlongAxis stored for the same axis,
// so that has to run first.
void LayoutGroup::SetAlongAxis(int axis) {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    float size = axis == 0 ? self->size().x : self->size().y;
    float start = float(axis == 0 ? padding.left : padding.top);
    float pad = float(axis == 0 ? padding.horizontal() : padding.vertical());
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float alignment = AlignmentFraction(childAlignment, axis);
    auto children = Children();
    bool along = (axis == 1) == vertical_;
    if (!along) {
        float inner = size - pad;
        for (RectTransform* c : children) {
            Sizes s = ChildSizes(*c, axis);
            float childSize = axis == 0 ? c->size().x : c->size().y;
            // A flexible child fills the inner space; another takes its preferred size, capped to
            // that space, but min wins over both. With inner 100, preferred 140 and min 120 the
            // child gets 120 and sticks out by 20, split by the alignment.
            if (control) childSize = std::max(s.flexible > 0 ? inner : std::min(inner, s.preferred), s.min);
            float pos = start + (inner - childSize) * alignment;
            SetChildAlongAxis(*c, axis, pos, childSize);
        }
        return;
    }
    const Sizes& total = total_[axis];
    float pos = start;
    float lerp = 0, flexMultiplier = 0;
    // Between min and preferred all children grow by the same fraction: size 150 between totals of
    // 100 and 200 gives 0.5. Equal totals would divide by zero, so they keep 0.
    if (total.min != total.preferred) lerp = Clamp01((size - total.min) / (total.preferred - total.min));
    // Space beyond preferred goes to flexible children by weight: size 260, preferred 200 and
    // total flexible 3 give 20 per unit. With no flexible child the 60 left over shifts the whole
    // row instead, by 30 when centred.
    if (size > total.preferred) {
        if (total.flexible > 0)
            flexMultiplier = (size - total.preferred) / total.flexible;
        else
            pos += (size - total.preferred) * alignment;
    }
    for (RectTransform* c : children) {
        Sizes s = ChildSizes(*c, axis);
        float childSize = control ? Lerp(s.min, s.preferred, lerp) + s.flexible * flexMultiplier
                                  : (axis == 0 ? c->size().x : c->size().y);
        SetChildAlongAxis(*c, axis, pos, childSize);
        pos += childSize + spacing;
    }
}

void ContentSizeFitter::Fit(int axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) return;
    auto* rect = GetComponent<RectTransform>();
    if (!rect) return;
    float value = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(GetEntity(), axis)
                                           : LayoutUtility::GetPreferredSize(GetEntity(), axis);
    float current = axis == 0 ? rect->size().x : rect->size().y;
    // Setting an unchanged size would place the subtree again for nothing.
    if (current != value) rect->SetSizeWithCurrentAnchors(axis, value);
}

namespace LayoutRebuilder {
void ForceRebuildLayoutImmediate(RectTransform& rect) {
    Entity& root = rect.GetEntity();
    NodeCache cache;
    NodeCache* outer = gNodes;
    gNodes = outer ? outer : &cache; // a rebuild inside a rebuild shares the outer cache
    // Both steps finish for x before y begins, because heights such as wrapped text depend on the
    // final widths.
    for (int axis = 0; axis < 2; ++axis) {
        CalculateInputs(root, axis);
        SetLayouts(root, axis);
    }
    gNodes = outer;
    // Places the tree even if no setter ran, which also picks up entities given a new parent since
    // the last placing.
    rect.ForceUpdateRectTransforms();
}
} // namespace LayoutRebuilder

} // namespace narravel::platform
