/*
 * Shows the selected option in a caption label and builds a popup list for changing it. A click
 * toggles between Show and Hide; Show puts a blocker and a panel of option buttons under the root
 * canvas, and those buttons call back into SetValue and Hide. The popup is thrown away on closing,
 * so changes to the options or colours made while it is open appear the next time it opens.
 */
#include "platform/ui/dropdown.h"

#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace narravel::platform {

// list_ is left out, so a copy made while the popup is open starts closed and does not share that
// popup.
Dropdown::Dropdown(const Dropdown& o)
    : Selectable(o), captionText(o.captionText), options(o.options), onValueChanged(o.onValueChanged),
      itemHeight(o.itemHeight), listColor(o.listColor), itemTextColor(o.itemTextColor), value_(o.value_) {}

void Dropdown::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    map.Remap(captionText);
    onValueChanged.RemapReferences(map);
}

void Dropdown::SetValue(int v) {
    if (v == value_) {
        RefreshShownValue();
        return;
    }
    // Stored before the listeners run, so value() already gives the new index inside them. The
    // index is not clamped.
    value_ = v;
    RefreshShownValue();
    onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int v) {
    value_ = v;
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    Label* caption = captionText.Get();
    if (!caption) return;
    // The sign is tested before the cast, because -1 as a size_t would be huge. With three
    // options, 0 to 2 show their text and 3 gives an empty caption.
    bool inRange = value_ >= 0 && size_t(value_) < options.size();
    caption->SetText(std::string_view(inRange ? options[size_t(value_)] : std::string()));
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Hide() {
    if (Entity* list = list_.Get()) {
        list->SetActive(false);
        list->Destroy();
    }
    list_.Reset();
}

void Dropdown::Show() {
    if (IsExpanded()) return;
    Canvas* root = nullptr;
    // There is no break: the last canvas found on the way up is the outermost one.
    for (Entity* e = &GetEntity(); e; e = e->Parent())
        if (auto* c = e->GetComponent<Canvas>()) root = c;
    auto* self = GetComponent<RectTransform>();
    if (!root || !self) return;
    World& world = GetWorld();
    Entity& canvasEntity = root->GetEntity();
    // Where the dropdown is in canvas units.
    Matrix4x4 toCanvas;
    // Each parent's matrix goes on the left, so a point passes through the dropdown's own matrix
    // first. The canvas entity's matrix is left out, which keeps the result in canvas-local units.
    for (const Entity* e = &GetEntity(); e && e != &canvasEntity; e = e->Parent())
        toCanvas = e->GetTransform().LocalMatrix() * toCanvas;
    Rect r = self->rect();
    Vector3 bottomLeft = toCanvas.MultiplyPoint({r.x, r.y, 0});
    Vector3 topRight = toCanvas.MultiplyPoint({r.xMax(), r.yMax(), 0});
    Vector2 canvasPivot = root->rectTransform().pivot();

    Entity* list = world.CreateEntity("Dropdown List", &canvasEntity);
    list->SetLayer(canvasEntity.Layer());
    GetOrAddRect(*list).Stretch();
    list_ = Ref<Entity>(list);

    Entity* blocker = world.CreateEntity("Blocker", list);
    blocker->SetLayer(list->Layer());
    GetOrAddRect(*blocker).Stretch();
    auto* shade = blocker->AddComponent<Image>();
    shade->SetColor({0, 0, 0, 0});
    auto* close = blocker->AddComponent<Button>();
    // The listener holds a Ref instead of a bare pointer, so it does nothing once the dropdown is
    // gone.
    close->onClick.AddListener([ref = Ref<Dropdown>(this)] {
        if (Dropdown* d = ref.Get()) d->Hide();
    });

    Entity* panel = world.CreateEntity("Panel", list);
    panel->SetLayer(list->Layer());
    auto& pr = GetOrAddRect(*panel);
    float width = topRight.x - bottomLeft.x;
    // The canvas pivot is the origin of canvas-local points, so with both anchors there bottomLeft
    // serves directly as the position. The top-left pivot makes the panel hang down from the
    // dropdown's lower edge.
    pr.SetAnchors(canvasPivot, canvasPivot);
    pr.SetPivot({0, 1});
    pr.SetSizeDelta({width, itemHeight * float(options.size())});
    pr.SetAnchoredPosition({bottomLeft.x, bottomLeft.y});
    panel->AddComponent<Image>()->SetColor(listColor);
    Label* caption = captionText.Get();
    for (size_t i = 0; i < options.size(); ++i) {
        Entity* item = world.CreateEntity("Item " + std::to_string(i), panel);
        item->SetLayer(list->Layer());
        auto& ir = GetOrAddRect(*item);
        ir.SetAnchors({0, 1}, {1, 1});
        ir.SetPivot({0.5f, 1});
        ir.SetSizeDelta({0, itemHeight});
        // With itemHeight 40 and three options the panel is 120 high, and item 2 sits at -80,
        // filling the last 40 units.
        ir.SetAnchoredPosition({0, -itemHeight * float(i)});
        auto* bg = item->AddComponent<Image>();
        bg->SetColor(int(i) == value_ ? Color{0.8f, 0.85f, 1, 1} : listColor);
        auto* button = item->AddComponent<Button>();
        button->targetGraphic = Ref<Graphic>(bg);
        button->onClick.AddListener([ref = Ref<Dropdown>(this), index = int(i)] {
            if (Dropdown* d = ref.Get()) {
                // Listeners run while the list is still open. Picking the current option notifies
                // nobody but still closes the list.
                d->SetValue(index);
                d->Hide();
            }
        });
        Entity* text = world.CreateEntity("Text", item);
        text->SetLayer(list->Layer());
        auto& tr = GetOrAddRect(*text);
        tr.Stretch();
        tr.SetOffsetMin({10, 0});
        tr.SetOffsetMax({-10, 0});
        auto* label = text->AddComponent<Label>();
        label->SetText(std::string_view(options[i]));
        label->alignment = TextAnchor::MiddleLeft;
        label->SetColor(itemTextColor);
        label->raycastTarget = false;
        if (caption) {
            label->fontSize = caption->fontSize;
            label->font = caption->font;
        }
    }
}

} // namespace narravel::platform
