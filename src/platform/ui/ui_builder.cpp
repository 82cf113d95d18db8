/*
 * Builds ready-made UI objects in code: camera, canvas, widgets and layout groups, plus hidden
 * templates for cloning. The widget builders go through CreateObject, which parents the entity,
 * copies the parent's layer and applies the UIRect; they then add the graphics, add the behaviour
 * and wire its references. Setters that redraw a widget run after that wiring, since they act on
 * the references. The returned component belongs to an entity in the parent's world, and callers
 * reach that entity through it.
 */
#include "platform/ui/ui_builder.h"

#include "platform/core/entity.h"
#include "platform/core/transform.h"

namespace narravel::platform {

// The braced UIRect values below are in the order anchorMin, anchorMax, pivot, position, size.
// Size is added to the span between the anchors, so a stretched rectangle uses 0 or a negative
// size.
void UIRect::ApplyTo(RectTransform& r) const {
    r.SetAnchors(anchorMin, anchorMax);
    r.SetPivot(pivot);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(position);
}

Camera* UIBuilder::CreateUICamera(World& world, std::string name, float depth, int layer) {
    Entity* e = world.CreateEntity(std::move(name));
    e->GetTransform().SetLocalPosition({0, 0, -1000});
    auto* cam = e->AddComponent<Camera>();
    cam->orthographicSize = 5;
    cam->depth = depth;
    // Shifting by a negative count or by 32 and more is undefined, so such a layer gives an empty
    // mask. Layer 5 gives 32.
    cam->cullingMask = layer >= 0 && layer < 32 ? 1u << layer : 0;
    cam->clearFlags = CameraClearFlags::Depth;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 2000;
    return cam;
}

Canvas* UIBuilder::CreateCanvas(World& world, std::string name, Camera* camera, const CanvasSetup& setup) {
    Entity* e = world.CreateEntity(std::move(name));
    e->SetLayer(setup.layer);
    GetOrAddRect(*e);
    auto* scaler = e->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = setup.scaleMode;
    scaler->referenceResolution = setup.referenceResolution;
    scaler->matchWidthOrHeight = setup.matchWidthOrHeight;
    scaler->scaleFactor = setup.scaleFactor;
    e->AddComponent<GraphicRaycaster>();
    auto* canvas = e->AddComponent<Canvas>();
    canvas->worldCamera = Ref<Camera>(camera);
    canvas->sortingOrder = setup.sortingOrder;
    canvas->planeDistance = setup.planeDistance;
    // Runs last, once the scaler and canvas settings it may depend on are in place.
    canvas->UpdateCanvas();
    return canvas;
}

EventSystem* UIBuilder::EnsureEventSystem(World& world) {
    // The current event system may belong to another world; in that case this world gets its own.
    if (EventSystem* es = EventSystem::Current(); es && &es->GetWorld() == &world) return es;
    return world.CreateEntity("EventSystem")->AddComponent<EventSystem>();
}

Entity* UIBuilder::CreateObject(Entity& parent, std::string name, const UIRect& rect) {
    Entity* e = parent.GetWorld().CreateEntity(std::move(name), &parent);
    // The layer is copied once, at creation; changing the parent's layer later does not pass
    // through here.
    e->SetLayer(parent.Layer());
    rect.ApplyTo(GetOrAddRect(*e));
    return e;
}

Image* UIBuilder::CreateImage(Entity& parent, std::string name, const UIRect& rect, Color color,
                              std::shared_ptr<Sprite> sprite) {
    auto* image = CreateObject(parent, std::move(name), rect)->AddComponent<Image>();
    image->SetColor(color);
    image->SetSprite(std::move(sprite));
    return image;
}

RawImage* UIBuilder::CreateRawImage(Entity& parent, std::string name, const UIRect& rect,
                                    std::shared_ptr<Texture> texture) {
    auto* image = CreateObject(parent, std::move(name), rect)->AddComponent<RawImage>();
    image->SetTexture(std::move(texture));
    return image;
}

Label* UIBuilder::CreateLabel(Entity& parent, std::string name, const UIRect& rect, std::string_view text,
                              const LabelSetup& s) {
    auto* label = CreateObject(parent, std::move(name), rect)->AddComponent<Label>();
    label->SetText(text);
    label->fontSize = s.fontSize;
    label->SetColor(s.color);
    label->alignment = s.alignment;
    label->font = s.font;
    label->resizeTextForBestFit = s.bestFit;
    label->resizeTextMinSize = s.minSize;
    label->resizeTextMaxSize = s.maxSize;
    return label;
}

Image* UIBuilder::CreateBackdrop(Entity& parent, std::string name, Color color) {
    return CreateImage(parent, std::move(name), UIRect::Stretch(), color);
}

Button* UIBuilder::CreateButton(Entity& parent, std::string name, const UIRect& rect, std::string_view caption,
                                Color background, const LabelSetup& text) {
    Image* bg = CreateImage(parent, std::move(name), rect, background);
    auto* button = bg->GetEntity().AddComponent<Button>();
    button->targetGraphic = Ref<Graphic>(bg);
    Label* label = CreateLabel(bg->GetEntity(), "Text", UIRect::Stretch(), caption, text);
    // The caption covers the whole button, so it is taken out of hit testing and presses land on
    // the background that carries the Button.
    label->raycastTarget = false;
    return button;
}

Toggle* UIBuilder::CreateToggle(Entity& parent, std::string name, const UIRect& rect, std::string_view caption,
                                const LabelSetup& text) {
    Entity* root = CreateObject(parent, std::move(name), rect);
    // The box is sized from the rectangle's size, not its final height, so the caller should pass
    // a fixed height. With 40, the box is 40 by 40, the check mark is inset by 8 and the caption
    // starts at 52.
    float box = rect.size.y;
    Image* bg =
        CreateImage(*root, "Background", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {box, box}}, {0.9f, 0.9f, 0.9f, 1});
    Image* check = CreateImage(bg->GetEntity(), "Checkmark", UIRect::Stretch(box * 0.2f), {0.2f, 0.6f, 0.3f, 1});
    check->raycastTarget = false;
    LabelSetup ls = text;
    ls.alignment = TextAnchor::MiddleLeft;
    // The pivot is on the left edge: moving right by 1.3 boxes and shrinking by the same amount
    // keeps the right edge on the root's.
    Label* label =
        CreateLabel(*root, "Label", {{0, 0}, {1, 1}, {0, 0.5f}, {box * 1.3f, 0}, {-box * 1.3f, 0}}, caption, ls);
    label->raycastTarget = true; // a tap on the caption flips the toggle too
    auto* toggle = root->AddComponent<Toggle>();
    toggle->targetGraphic = Ref<Graphic>(bg);
    toggle->graphic = Ref<Graphic>(check);
    toggle->SetIsOnWithoutNotify(false);
    // Needed as well as the call above: a new toggle is already off, so Set returns early without
    // touching the check mark.
    check->SetEnabled(false);
    return toggle;
}

Slider* UIBuilder::CreateSlider(Entity& parent, std::string name, const UIRect& rect) {
    Entity* root = CreateObject(parent, std::move(name), rect);
    CreateImage(*root, "Background", {{0, 0.25f}, {1, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0.3f, 0.3f, 0.3f, 1});
    Entity* fillArea = CreateObject(*root, "Fill Area", {{0, 0.25f}, {1, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Image* fill = CreateImage(*fillArea, "Fill", {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0.3f, 0.7f, 1, 1});
    fill->raycastTarget = false;
    float h = rect.size.y;
    Entity* slide = CreateObject(*root, "Handle Slide Area", UIRect::Stretch());
    // Both x anchors share one point, so the width comes from the size alone; UpdateVisuals moves
    // that point along the slide area, which also serves as the pointer's track.
    Image* handle = CreateImage(*slide, "Handle", {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {h, 0}}, Color::White());
    auto* slider = root->AddComponent<Slider>();
    slider->fillRect = Ref<RectTransform>(&fill->rectTransform());
    slider->handleRect = Ref<RectTransform>(&handle->rectTransform());
    slider->targetGraphic = Ref<Graphic>(handle);
    // The value is already 0, but Slider::Set still redraws and so places the fill and handle.
    slider->SetValueWithoutNotify(0);
    return slider;
}

Scrollbar* UIBuilder::CreateScrollbar(Entity& parent, std::string name, const UIRect& rect, bool vertical) {
    Image* bg = CreateImage(parent, std::move(name), rect, {0.2f, 0.2f, 0.2f, 0.8f});
    // The scrollbar measures drags on its own rectangle but places the handle inside this area, so
    // the two must be equally long for the handle to keep up with the pointer.
    Entity* area = CreateObject(bg->GetEntity(), "Sliding Area", UIRect::Stretch());
    Image* handle = CreateImage(*area, "Handle", UIRect::Stretch(), {0.8f, 0.8f, 0.8f, 1});
    auto* bar = bg->GetEntity().AddComponent<Scrollbar>();
    bar->direction = vertical ? SliderDirection::BottomToTop : SliderDirection::LeftToRight;
    bar->handleRect = Ref<RectTransform>(&handle->rectTransform());
    bar->targetGraphic = Ref<Graphic>(handle);
    bar->SetSize(0.2f);
    return bar;
}

ScrollRect* UIBuilder::CreateScrollRect(Entity& parent, std::string name, const UIRect& rect, float contentHeight,
                                        bool withScrollbar) {
    Image* bg = CreateImage(parent, std::move(name), rect, {0, 0, 0, 0.25f});
    Entity& root = bg->GetEntity();
    float bar = withScrollbar ? 20.0f : 0.0f;
    // With a scrollbar the viewport is 20 narrower; its pivot is on the left, so the strip is
    // freed on the right.
    Image* viewport = CreateImage(root, "Viewport", {{0, 0}, {1, 1}, {0, 1}, {0, 0}, {-bar, 0}}, {1, 1, 1, 0});
    viewport->GetEntity().AddComponent<RectMask2D>();
    // Anchored and pivoted at the top, so the content starts at its first line and extra height
    // extends downward. Content of 800 in a viewport of 300 leaves 500 to scroll.
    Entity* content =
        CreateObject(viewport->GetEntity(), "Content", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, contentHeight}});
    auto* scroll = root.AddComponent<ScrollRect>();
    scroll->viewport = Ref<RectTransform>(&viewport->rectTransform());
    scroll->content = Ref<RectTransform>(&GetOrAddRect(*content));
    if (withScrollbar) {
        Scrollbar* s = CreateScrollbar(root, "Scrollbar Vertical", {{1, 0}, {1, 1}, {1, 1}, {0, 0}, {bar, 0}});
        // 1 is the top for a vertical bar, matching where the content starts.
        s->SetValueWithoutNotify(1);
        scroll->verticalScrollbar = Ref<Scrollbar>(s);
    }
    return scroll;
}

InputField* UIBuilder::CreateInputField(Entity& parent, std::string name, const UIRect& rect,
                                        std::string_view placeholder, const LabelSetup& text) {
    Image* bg = CreateImage(parent, std::move(name), rect, Color::White());
    LabelSetup ls = text;
    ls.alignment = TextAnchor::MiddleLeft;
    // White text would vanish on the white background, so it is replaced by dark grey; other
    // colours are kept.
    if (ls.color == Color::White()) ls.color = {0.1f, 0.1f, 0.1f, 1};
    Label* value = CreateLabel(bg->GetEntity(), "Text", UIRect::Stretch(10), "", ls);
    value->supportRichText = false;
    value->raycastTarget = false;
    LabelSetup ps = ls;
    ps.color = {0.5f, 0.5f, 0.5f, 1};
    Label* hint = CreateLabel(bg->GetEntity(), "Placeholder", UIRect::Stretch(10), placeholder, ps);
    hint->raycastTarget = false;
    hint->fontStyle = FontStyle::Italic;
    auto* field = bg->GetEntity().AddComponent<InputField>();
    field->targetGraphic = Ref<Graphic>(bg);
    field->textComponent = Ref<Label>(value);
    field->placeholder = Ref<Graphic>(hint);
    // Called after the text and placeholder references are set, so the field already has both.
    field->SetText(std::string_view());
    return field;
}

Dropdown* UIBuilder::CreateDropdown(Entity& parent, std::string name, const UIRect& rect, const LabelSetup& text) {
    Image* bg = CreateImage(parent, std::move(name), rect, Color::White());
    LabelSetup ls = text;
    ls.alignment = TextAnchor::MiddleLeft;
    if (ls.color == Color::White()) ls.color = {0.1f, 0.1f, 0.1f, 1};
    Label* caption = CreateLabel(bg->GetEntity(), "Label", UIRect::Stretch(10), "", ls);
    caption->raycastTarget = false;
    auto* dropdown = bg->GetEntity().AddComponent<Dropdown>();
    dropdown->targetGraphic = Ref<Graphic>(bg);
    dropdown->captionText = Ref<Label>(caption);
    // Takes the rectangle's size, so a height that comes from stretched anchors is not counted.
    dropdown->itemHeight = rect.size.y;
    return dropdown;
}

VerticalLayoutGroup* UIBuilder::AddVerticalLayout(Entity& e, RectOffset padding, float spacing) {
    auto* g = e.AddComponent<VerticalLayoutGroup>();
    g->padding = padding;
    g->spacing = spacing;
    // Rows are not stretched to share spare height; the horizontal version does the same for
    // width.
    g->childForceExpandHeight = false;
    return g;
}

HorizontalLayoutGroup* UIBuilder::AddHorizontalLayout(Entity& e, RectOffset padding, float spacing) {
    auto* g = e.AddComponent<HorizontalLayoutGroup>();
    g->padding = padding;
    g->spacing = spacing;
    g->childForceExpandWidth = false;
    return g;
}

Entity* UITemplates::EnsurePrototypeRoot(Entity& owner, Entity*& prototypeRoot,
                                         std::initializer_list<Entity*> templates) {
    // A live root is returned as it is and the templates argument is then ignored. The caller's
    // pointer must be null or still valid, because it is read here.
    if (prototypeRoot && !prototypeRoot->IsDestroying()) return prototypeRoot;
    World& world = owner.GetWorld();
    prototypeRoot = world.CreateEntity("prototype root", owner.Parent());
    prototypeRoot->SetLayer(owner.Layer());
    // Switched off before the templates move in, so they stay inactive in the hierarchy even
    // though their own flags are turned on below. A clone placed under an active parent is then
    // active at once.
    prototypeRoot->SetActive(false);
    for (Entity* t : templates) {
        if (!t) continue;
        t->SetParent(prototypeRoot, false);
        t->SetActive(true);
    }
    return prototypeRoot;
}

Entity* UITemplates::Instantiate(const Entity& templ, Entity& parent) {
    return parent.GetWorld().Clone(templ, &parent);
}

} // namespace narravel::platform
