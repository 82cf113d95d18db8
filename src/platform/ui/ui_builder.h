#pragma once
// UIBuilder: C++ builder functions that make views: a UI camera, a canvas, and widgets with their usual
// child objects and names. Every view of the app is one builder function over these (see docs/ui.md):
// the function names the objects, sets their fields, texts (localisation keys) and layouts, and wires
// persistent listeners, so a view reads top to bottom in one place.
//
//   Camera* cam = UIBuilder::CreateUICamera(world);
//   Canvas* canvas = UIBuilder::CreateCanvas(world, "Menu", cam, {.referenceResolution = {1080, 1920}});
//   Button* ok = UIBuilder::CreateButton(canvas->GetEntity(), "BtnOk", UIRect::At({0, -200}, {300, 90}), "BUTTON_OK");
//
// Entities made here are on the canvas's layer (kUILayer unless the canvas is elsewhere).
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"

namespace narravel::platform {

constexpr int kUILayer = 5;

// Placement of a new rectangle in its parent.
struct UIRect {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0}; // anchored position
    Vector2 size{100, 100}; // size delta

    // Centred on the parent's centre, offset by `position`.
    static UIRect At(Vector2 position, Vector2 size) {
        return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size};
    }
    // Top-left corner at `position` from the parent's top-left corner (x right, y down).
    static UIRect TopLeft(Vector2 position, Vector2 size) {
        return {{0, 1}, {0, 1}, {0, 1}, {position.x, -position.y}, size};
    }
    // The whole parent, inset by `inset` on every side.
    static UIRect Stretch(float inset = 0) { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}}; }
    void ApplyTo(RectTransform& r) const;
};

struct CanvasSetup {
    CanvasScaler::ScaleMode scaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 1;
    float scaleFactor = 1;
    int sortingOrder = 0;
    float planeDistance = 100;
    int layer = kUILayer;
};

struct LabelSetup {
    int fontSize = 32;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::MiddleCenter;
    FontLibrary* font = nullptr;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
};

class UIBuilder {
public:
    // An orthographic camera that draws only `layer`, over what was drawn before (depth clear).
    static Camera* CreateUICamera(World& world, std::string name = "UI Camera", float depth = 10, int layer = kUILayer);
    static Canvas* CreateCanvas(World& world, std::string name, Camera* camera, const CanvasSetup& setup = {});
    // The world's event system, made when missing.
    static EventSystem* EnsureEventSystem(World& world);

    static Entity* CreateObject(Entity& parent, std::string name, const UIRect& rect);
    static Image* CreateImage(Entity& parent, std::string name, const UIRect& rect, Color color = Color::White(),
                              std::shared_ptr<Sprite> sprite = nullptr);
    static RawImage* CreateRawImage(Entity& parent, std::string name, const UIRect& rect,
                                    std::shared_ptr<Texture> texture);
    static Label* CreateLabel(Entity& parent, std::string name, const UIRect& rect, std::string_view text,
                              const LabelSetup& setup = {});
    // A full-screen image that takes every pointer event below the views above it (a modal backdrop).
    static Image* CreateBackdrop(Entity& parent, std::string name = "Backdrop", Color color = {0, 0, 0, 0.5f});

    // Background image + child "Text" label.
    static Button* CreateButton(Entity& parent, std::string name, const UIRect& rect, std::string_view caption,
                                Color background = {0.25f, 0.45f, 0.85f, 1}, const LabelSetup& text = {});
    // "Background" box with a "Checkmark" image, and a "Label" to its right.
    static Toggle* CreateToggle(Entity& parent, std::string name, const UIRect& rect, std::string_view caption,
                                const LabelSetup& text = {});
    // "Background", "Fill Area/Fill", "Handle Slide Area/Handle".
    static Slider* CreateSlider(Entity& parent, std::string name, const UIRect& rect);
    // "Sliding Area/Handle".
    static Scrollbar* CreateScrollbar(Entity& parent, std::string name, const UIRect& rect, bool vertical = true);
    // "Viewport" (clipped) with "Content" (top-stretched, height `contentHeight`), optional vertical bar.
    static ScrollRect* CreateScrollRect(Entity& parent, std::string name, const UIRect& rect, float contentHeight,
                                        bool withScrollbar = true);
    // Background, child "Text" and "Placeholder" labels.
    static InputField* CreateInputField(Entity& parent, std::string name, const UIRect& rect,
                                        std::string_view placeholder, const LabelSetup& text = {});
    // Background and child "Label" caption.
    static Dropdown* CreateDropdown(Entity& parent, std::string name, const UIRect& rect, const LabelSetup& text = {});
    static VerticalLayoutGroup* AddVerticalLayout(Entity& e, RectOffset padding = {}, float spacing = 0);
    static HorizontalLayoutGroup* AddHorizontalLayout(Entity& e, RectOffset padding = {}, float spacing = 0);
};

// Template handling for views that build rows from hidden templates.
class UITemplates {
public:
    // The hidden "prototype root" next to `owner` (under owner's parent, keeping local values), made once
    // and inactive; `templ` is moved under it and activated, so copies of it start active.
    static Entity* EnsurePrototypeRoot(Entity& owner, Entity*& prototypeRoot, std::initializer_list<Entity*> templates);
    // A deep copy of `templ` as the last child of `parent`, keeping its local placement; references inside
    // the copied subtree point at the copy. The copy is active when the template is active itself.
    static Entity* Instantiate(const Entity& templ, Entity& parent);
};

} // namespace narravel::platform
