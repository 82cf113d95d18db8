/*
 * Turns the state of mouse button 0 into pointer events on UI entities. Process feeds Press, Move
 * and Release, which share data_ from one press to its release; Press and Release call RaycastAll
 * to find the topmost graphic, then search upwards from it for an entity with a suitable handler.
 * RaycastAll gathers hits from the raycasters on enabled root canvases and sorts them front to
 * back. Enabled systems are kept in a list whose last entry is the current one.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/core/entity.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"

namespace narravel::platform {
namespace {

// The list is allocated once and never freed, so a system destroyed during program exit can still
// remove itself from it.
std::vector<EventSystem*>& Systems() {
    static auto* list = new std::vector<EventSystem*>();
    return *list;
}

// A component that is not a Behaviour has no enabled state to ask for, so it counts as usable
// until it is being destroyed.
bool Usable(const Component* c) {
    if (!c || c->IsDestroying()) return false;
    auto* b = dynamic_cast<const Behaviour*>(c);
    return !b || b->IsActiveAndEnabled();
}

// The first entity from `start` upwards with an enabled handler of type T.
template <class T> Entity* HandlerEntity(Entity* start) {
    for (Entity* e = start; e; e = e->Parent())
        for (auto& c : e->Components())
            if (dynamic_cast<T*>(c.get()) && Usable(c.get())) return e;
    return nullptr;
}

// Calls f on every enabled handler of type T on the entity; false when there was none.
template <class T, class F> bool Execute(Entity* e, F&& f) {
    if (!e) return false;
    // Handlers are collected as Refs before any is called, because a callback may add, remove or
    // disable components. Each is checked again just before its turn. The result tells whether
    // handlers were found, even if an earlier one disabled the rest.
    std::vector<Ref<Component>> handlers;
    for (auto& c : e->Components())
        if (dynamic_cast<T*>(c.get()) && Usable(c.get())) handlers.emplace_back(c.get());
    for (auto& ref : handlers)
        if (Component* c = ref.Get(); c && Usable(c)) f(*dynamic_cast<T*>(c));
    return !handlers.empty();
}

// Calls only the nearest entity that has a usable handler and returns it; ancestors further up are
// not told.
template <class T, class F> Entity* ExecuteHierarchy(Entity* start, F&& f) {
    Entity* e = HandlerEntity<T>(start);
    if (e) Execute<T>(e, f);
    return e;
}

float CameraDepth(const Canvas& c) {
    Camera* cam = c.worldCamera.Get();
    return cam ? cam->depth : 0;
}

} // namespace

bool ScreenPointToLocalPoint(const RectTransform& rect, Vector2 screen, Vector2& local) {
    Canvas* canvas = nullptr;
    for (const Entity* e = &rect.GetEntity(); e; e = e->Parent())
        if (auto* c = e->GetComponent<Canvas>()) canvas = c;
    if (!canvas) return false;
    // Rectangle local -> root canvas local.
    Matrix4x4 toCanvas;
    for (const Entity* e = &rect.GetEntity(); e && e != &canvas->GetEntity(); e = e->Parent())
        toCanvas = e->GetTransform().LocalMatrix() * toCanvas;
    Vector2 p;
    if (!canvas->ScreenToCanvasPoint(screen, p)) return false;
    // The inverse leads from the canvas back to the rectangle. With unscaled, unrotated parents, a
    // rectangle at 50 inside a panel at 100 turns canvas x 160 into local x 10. On failure `local`
    // is left untouched.
    Vector3 l = toCanvas.Inverse().MultiplyPoint({p.x, p.y, 0});
    local = {l.x, l.y};
    return true;
}

EventSystem::~EventSystem() { std::erase(Systems(), this); }

void EventSystem::OnEnable() {
    // Removing first prevents a duplicate entry and makes the system enabled last the current one.
    std::erase(Systems(), this);
    Systems().push_back(this);
}

void EventSystem::OnDisable() { std::erase(Systems(), this); }

EventSystem* EventSystem::Current() { return Systems().empty() ? nullptr : Systems().back(); }

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) {
    Canvas* canvas = GetEntity().GetComponent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled() || !canvas->isRootCanvas()) return;
    Vector2 p;
    // Fit and layout must be up to date before the screen point is mapped and before
    // RefreshGraphics walks the tree.
    canvas->UpdateCanvas();
    if (!canvas->ScreenToCanvasPoint(eventData.position, p)) return;
    const auto& entries = canvas->RefreshGraphics();
    for (size_t i = 0; i < entries.size(); ++i) {
        const CanvasGraphicEntry& en = entries[i];
        Graphic* g = en.graphic.Get();
        if (!g || !g->raycastTarget || !en.blocksRaycasts) continue;
        // The clip rectangle is in canvas units, so it is tested against p itself, edges included,
        // before the point is taken into the graphic's own space.
        if (en.clipped && !(p.x >= en.clip.x && p.x <= en.clip.xMax() && p.y >= en.clip.y && p.y <= en.clip.yMax()))
            continue;
        Vector3 local = en.toCanvas.Inverse().MultiplyPoint({p.x, p.y, 0});
        if (!g->RaycastLocal({local.x, local.y})) continue;
        RaycastResult hit;
        hit.graphic = Ref<Graphic>(g);
        hit.canvas = canvas;
        hit.canvasPoint = p;
        hit.cameraDepth = CameraDepth(*canvas);
        hit.sortingOrder = canvas->sortingOrder;
        hit.drawIndex = i;
        resultAppendList.push_back(hit);
    }
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& hits) {
    hits.clear();
    // A copy: a raycaster may make objects (a canvas among them) while it is asked.
    const auto canvases = Canvas::All();
    for (Canvas* canvas : canvases) {
        if (!canvas->IsActiveAndEnabled() || !canvas->isRootCanvas()) continue;
        if (GraphicRaycaster* raycaster = canvas->GetComponent<GraphicRaycaster>()) raycaster->Raycast(eventData, hits);
    }
    // Hits on different canvases go by higher camera depth, then higher sorting order. Within one
    // canvas the graphic drawn later covers the earlier ones, so the larger drawIndex comes first.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.canvas != b.canvas) {
            if (a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
            return false;
        }
        return a.drawIndex > b.drawIndex;
    });
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) {
    PointerEventData query;
    query.position = screen;
    std::vector<RaycastResult> hits;
    RaycastAll(query, hits);
    return hits;
}

bool EventSystem::IsPointerOverUI(Vector2 screen) { return !RaycastAll(screen).empty(); }

bool EventSystem::IsPointerOverGameObject() const { return IsPointerOverUI(Input::mousePosition()); }

void EventSystem::Update() { Process(Input::Current()); }

void EventSystem::Process(const InputState& input) {
    Vector2 pos = input.mousePosition();
    if (input.GetMouseButtonDown(0)) Press(pos);
    // A press in this same call has already set lastPointer_ to pos, so Move waits for a later
    // change of position. A press and release seen together still run in that order.
    if (pressed_ && !(pos == lastPointer_)) Move(pos);
    if (input.GetMouseButtonUp(0) && pressed_) Release(pos);
    lastPointer_ = pos;
}

void EventSystem::Press(Vector2 screen) {
    // A press still open, for instance because its button-up was never seen, is finished first so
    // that its handlers get their closing events.
    if (pressed_) Release(lastPointer_);
    // The time of the previous press survives the reset, so raycasters asked during this press
    // still see the old value.
    const float clickTime = data_.clickTime;
    data_ = {};
    data_.clickTime = clickTime;
    data_.position = data_.pressPosition = screen;
    std::vector<RaycastResult> hits;
    RaycastAll(data_, hits);
    Entity* current = hits.empty() ? nullptr : &hits.front().graphic->GetEntity();
    // The press registers the click; raycasters see its time from the next query on.
    if (World* world = World::Current()) data_.clickTime = float(world->GetTime().UnscaledTime());
    data_.pointerCurrent = Ref<Entity>(current);
    data_.eligibleForClick = true;
    Entity* pressed =
        ExecuteHierarchy<IPointerDownHandler>(current, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
    // Without a pointer-down handler, the nearest click handler becomes the pressed entity, so
    // that Release can match it.
    if (!pressed) pressed = HandlerEntity<IPointerClickHandler>(current);
    data_.pointerPress = Ref<Entity>(pressed);
    data_.pointerDrag = Ref<Entity>(HandlerEntity<IDragHandler>(current));
    // Pressing where nothing is hit clears the selection.
    selected_ = Ref<Entity>(pressed ? pressed : current);
    pressed_ = true;
    lastPointer_ = screen;
}

void EventSystem::Move(Vector2 screen) {
    if (!pressed_) {
        lastPointer_ = screen;
        return;
    }
    data_.delta = screen - data_.position;
    data_.position = screen;
    lastPointer_ = screen;
    Entity* drag = data_.pointerDrag.Get();
    // With no drag handler the press stays eligible for a click, however far the pointer travels.
    if (!drag) return;
    // Distance is measured from the press point, not from the last move. With a threshold of 10
    // and a press at (100, 100), (106, 100) is too near, while (108, 106) is exactly 10 away and
    // starts the drag. OnDrag then follows in the same call.
    if (!data_.dragging && (screen - data_.pressPosition).Length() >= dragThreshold) {
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
        data_.dragging = true;
        // When another entity takes the drag, the pressed one gets its pointer-up now and is
        // forgotten, so Release does not send it a second one.
        if (Entity* press = data_.pointerPress.Get(); press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
            data_.pointerPress.Reset();
        }
        data_.eligibleForClick = false;
    }
    if (data_.dragging) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::Release(Vector2 screen) {
    if (!pressed_) return;
    // Must come before pressed_ is cleared, since Move does nothing without a press. The last
    // stretch of movement can therefore still start or continue a drag.
    if (!(screen == data_.position)) Move(screen);
    pressed_ = false;
    data_.position = screen;
    Entity* press = data_.pointerPress.Get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    std::vector<RaycastResult> hits;
    RaycastAll(data_, hits);
    Entity* current = hits.empty() ? nullptr : &hits.front().graphic->GetEntity();
    Entity* clickHandler = HandlerEntity<IPointerClickHandler>(current);
    // A click needs the pointer to be released over the same handler entity that took the press,
    // with no drag begun in between.
    if (press && press == clickHandler && data_.eligibleForClick)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    // The end of the drag comes after pointer-up and click, and `dragging` is still true while
    // OnEndDrag runs.
    if (data_.dragging)
        if (Entity* drag = data_.pointerDrag.Get())
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
    data_.dragging = false;
    data_.pointerPress.Reset();
    data_.pointerDrag.Reset();
}

} // namespace narravel::platform
