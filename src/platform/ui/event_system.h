#pragma once
// Raycasting and pointer events.
//
// - GraphicRaycaster on a root canvas makes its graphics hit-testable. A raycast at a screen point finds,
//   over every such canvas, the graphics with `raycastTarget` whose rectangle holds the point (inside their
//   RectMask2D clips, below no CanvasGroup that lets raycasts through). Results come topmost first: higher
//   camera depth, then higher canvas `sortingOrder`, then later in draw order. Only the topmost result
//   receives events, so a full-screen backdrop image blocks every view below it.
// - EventSystem (one per world; a behaviour) turns the primary pointer into events each frame: a press
//   stamps the event's click time (unscaled world time) after raycasting for it; down, up and
//   click on the pressed object (click only when released over the same handler and no drag began), and
//   begin-drag / drag / end-drag once the pointer moved `dragThreshold` pixels. Handlers are components
//   implementing the I...Handler interfaces; an event goes to the first entity from the hit upwards that
//   has an enabled handler for it.
// - `IsPointerOverUI` answers whether the pointer is over a raycast target (the story engine's tap filter
//   skips taps that land on the UI).
// Tests drive it with Press / Move / Release at screen points, or feed Input and tick the world.
#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/canvas.h"

namespace narravel::platform {

class InputState;
class RectTransform;

struct PointerEventData {
    Vector2 position; // screen pixels, bottom-left origin
    Vector2 pressPosition;
    Vector2 delta;
    Ref<Entity> pointerCurrent; // the topmost raycast hit under the pointer
    Ref<Entity> pointerPress;
    Ref<Entity> pointerDrag;
    bool dragging = false;
    bool eligibleForClick = false;
    // Unscaled world time of the last press, 0 before any: it changes only when a press registers a click.
    float clickTime = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

struct RaycastResult {
    Ref<Graphic> graphic;
    Canvas* canvas = nullptr;
    Vector2 canvasPoint;
    // Sorting keys: camera depth and sorting order of the canvas, draw order within it.
    float cameraDepth = 0;
    int sortingOrder = 0;
    size_t drawIndex = 0;
};

// Makes the graphics of the root canvas on its entity hit-testable. Raycast appends the hits under the
// event's position; a derived raycaster may do more on each query (the event system asks for every pointer
// query, several times for one click).
class GraphicRaycaster : public Component {
public:
    GraphicRaycaster() = default;
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList);
};

// A screen point in a rectangle's local units (through its root canvas); false when it cannot be mapped.
bool ScreenPointToLocalPoint(const RectTransform& rect, Vector2 screen, Vector2& local);

class EventSystem : public Behaviour {
public:
    EventSystem() = default;
    ~EventSystem() override;
    std::unique_ptr<Component> Clone() const override { return nullptr; }

    // The enabled event system (the last one enabled), or null.
    static EventSystem* Current();

    float dragThreshold = 10;

    // Every raycaster's hits, topmost first. The screen-point form asks with an event that carries no click.
    static void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& raycastResults);
    static std::vector<RaycastResult> RaycastAll(Vector2 screen);
    // Whether a raycast target lies under the point / under the current pointer.
    static bool IsPointerOverUI(Vector2 screen);
    bool IsPointerOverGameObject() const;

    // The object the last press selected (an input field keeps focus while it is selected).
    Entity* selected() const { return selected_.Get(); }
    void SetSelected(Entity* e) { selected_ = Ref<Entity>(e); }

    // One frame of pointer input from an input state (Update does this with Input::Current()).
    void Process(const InputState& input);
    // Scripted pointer: press, move while pressed, release (each at a screen point).
    void Press(Vector2 screen);
    void Move(Vector2 screen);
    void Release(Vector2 screen);
    void Click(Vector2 screen) {
        Press(screen);
        Release(screen);
    }
    bool IsPressed() const { return pressed_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    PointerEventData data_;
    Ref<Entity> selected_;
    bool pressed_ = false;
    Vector2 lastPointer_;
};

} // namespace narravel::platform
