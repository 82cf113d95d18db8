/*
 * Lays out a tree of UI entities and turns its graphics into textured batches for the renderer. A
 * root canvas fits its rectangle to the camera or target and runs the layout; a walk over the tree
 * then passes down transform, opacity, clip and input flags, and a builder turns each graphic's
 * quads into canvas-space geometry. Nested canvases are drawn by their root. The same walk fills
 * the list of graphics with their input state. Enabled canvases are kept in one shared registry,
 * which ForceUpdateCanvases goes through.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"

namespace narravel::platform {
namespace {

// Allocated once and never freed, because a canvas destroyed during static destruction still
// erases itself from the list.
std::vector<Canvas*>& Registry() {
    static auto* list = new std::vector<Canvas*>(); // outlives worlds held in statics
    return *list;
}

// What an entity inherits from its ancestors. It is passed by value down the walk, so a change
// made for one subtree does not reach its siblings. The clip has a meaning only while clipped is
// true.
struct WalkState {
    Matrix4x4 toCanvas;
    float alpha = 1;
    bool clipped = false;
    Rect clip;
    bool blocks = true;
    bool interactable = true;
};

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not meet give a size of zero, not a negative one: x from 0 to 10 against
    // 20 to 25 gives x0 20, x1 10 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The axis-aligned box around the four transformed corners, so a rotated mask clips to the box
// that encloses it.
Rect TransformRect(const Matrix4x4& m, Rect r) {
    Vector3 p[4] = {m.MultiplyPoint({r.x, r.y, 0}), m.MultiplyPoint({r.xMax(), r.y, 0}),
                    m.MultiplyPoint({r.x, r.yMax(), 0}), m.MultiplyPoint({r.xMax(), r.yMax(), 0})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vector3& v : p) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Calls visit(graphic, state) for every enabled graphic below `e` in draw order.
template <class F> void Walk(const Entity& e, WalkState state, bool isRoot, F&& visit) {
    // An inactive entity drops its whole subtree.
    if (!e.ActiveInHierarchy()) return;
    // The root's own matrix is left out, which makes every position relative to the canvas;
    // CollectDrawItems supplies the root's world matrix as the model.
    if (!isRoot) state.toCanvas = state.toCanvas * e.GetTransform().LocalMatrix();
    if (auto* group = e.GetComponent<CanvasGroup>()) {
        // Opacity multiplies down the tree: a group of 0.5 inside another of 0.5 gives 0.25, or
        // 0.5 if it ignores its parents.
        state.alpha = (group->ignoreParentGroups ? 1.0f : state.alpha) * group->alpha;
        state.blocks = (group->ignoreParentGroups || state.blocks) && group->blocksRaycasts;
        state.interactable = (group->ignoreParentGroups || state.interactable) && group->interactable;
    }
    // Handled before the entity's own graphics are visited, so the mask clips those as well as the
    // children.
    if (e.GetComponent<RectMask2D>()) {
        if (auto* r = e.GetComponent<RectTransform>()) {
            Rect own = TransformRect(state.toCanvas, r->rect());
            state.clip = state.clipped ? Intersect(state.clip, own) : own;
            state.clipped = true;
        }
    }
    for (auto& c : e.Components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->IsEnabled() && !g->IsDestroying()) visit(*g, state);
    }
    // Children come after the entity's own graphics and in sibling order, so they are painted over
    // their parent and later siblings over earlier ones.
    for (const Entity* child : e.Children())
        Walk(*child, state, false, visit);
}

// Turns a graphic's local quads into canvas-space batches.
class Builder final : public UIMeshBuilder {
public:
    explicit Builder(std::function<void(const std::shared_ptr<Material>&, const std::shared_ptr<Texture>&,
                                        const Vector3*, const Vector2*, Color32)>
                         emit)
        : emit_(std::move(emit)) {}

    // Has to run before a graphic adds quads. It keeps a pointer to the walk's state, which is
    // valid only during the current visit, and resets the texture that SetTexture may have changed
    // for the previous graphic.
    void Begin(const Graphic& g, const WalkState& s) {
        state_ = &s;
        material_ = g.materialForRendering();
        texture_ = g.mainTexture();
        tint_ = g.tint;
        // Quads can be clipped on the CPU only while they stay axis-aligned.
        const Matrix4x4& m = s.toCanvas;
        axisAligned_ = std::abs(m.At(1, 0)) < 1e-6f && std::abs(m.At(0, 1)) < 1e-6f;
    }
    void SetTexture(std::shared_ptr<Texture> texture) override { texture_ = std::move(texture); }
    void AddQuad(const UIQuad& q) override {
        const Matrix4x4& m = state_->toCanvas;
        Vector3 a = m.MultiplyPoint({q.min.x, q.min.y, 0}), b = m.MultiplyPoint({q.max.x, q.max.y, 0});
        Vector2 uv0 = q.uvMin, uv1 = q.uvMax;
        Vector3 corners[4];
        Vector2 uvs[4];
        if (axisAligned_) {
            if (state_->clipped) {
                Rect c = state_->clip;
                float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y),
                      y1 = std::max(a.y, b.y);
                // A quad that merely touches the clip's edge has no visible area and is dropped
                // too.
                if (x1 <= c.x || x0 >= c.xMax() || y1 <= c.y || y0 >= c.yMax()) return;
                // Trims one axis and moves the texture coordinates in proportion. A quad from 0 to
                // 100 with u from 0 to 1, clipped to 25..50, gets t0 0.25 and t1 0.5 and so u
                // 0.25..0.5. The length keeps its sign, so mirrored quads with p0 above p1 work as
                // well.
                auto clipAxis = [](float& p0, float& p1, float& u0, float& u1, float lo, float hi) {
                    float len = p1 - p0;
                    if (len == 0) return;
                    float n0 = std::clamp(p0, std::min(lo, hi), std::max(lo, hi));
                    float n1 = std::clamp(p1, std::min(lo, hi), std::max(lo, hi));
                    float t0 = (n0 - p0) / len, t1 = (n1 - p0) / len;
                    float du = u1 - u0;
                    // u1 is computed first because it needs the u0 from before the trim.
                    u1 = u0 + du * t1;
                    u0 = u0 + du * t0;
                    p0 = n0;
                    p1 = n1;
                };
                clipAxis(a.x, b.x, uv0.x, uv1.x, c.x, c.xMax());
                clipAxis(a.y, b.y, uv0.y, uv1.y, c.y, c.yMax());
            }
            corners[0] = {a.x, a.y, 0};
            corners[1] = {a.x, b.y, 0};
            corners[2] = {b.x, b.y, 0};
            corners[3] = {b.x, a.y, 0};
        } else {
            corners[0] = a;
            corners[1] = m.MultiplyPoint({q.min.x, q.max.y, 0});
            corners[2] = b;
            corners[3] = m.MultiplyPoint({q.max.x, q.min.y, 0});
        }
        // Follows the order of the corners: min-min, min-max, max-max, max-min.
        uvs[0] = uv0;
        uvs[1] = {uv0.x, uv1.y};
        uvs[2] = uv1;
        uvs[3] = {uv1.x, uv0.y};
        Color c = q.color * tint_;
        c.a *= state_->alpha;
        // A fully transparent quad changes no pixel: it is not drawn (its graphic still takes raycasts).
        if (!(c.a > 0)) return;
        emit_(material_, texture_, corners, uvs, ToColor32(c));
    }

private:
    std::function<void(const std::shared_ptr<Material>&, const std::shared_ptr<Texture>&, const Vector3*,
                       const Vector2*, Color32)>
        emit_;
    const WalkState* state_ = nullptr;
    std::shared_ptr<Material> material_;
    std::shared_ptr<Texture> texture_;
    Color tint_ = Color::White();
    bool axisAligned_ = true;
};

} // namespace

float CanvasScaler::ComputeScaleFactor(Vector2 target) const {
    switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
        // A zero or negative factor falls back to 1, as Fit divides by the result.
        return scaleFactor > 0 ? scaleFactor : 1;
    case ScaleMode::ScaleWithScreenSize: {
        if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || target.x <= 0 || target.y <= 0) return 1;
        float logW = std::log2(target.x / referenceResolution.x), logH = std::log2(target.y / referenceResolution.y);
        // Blends the two ratios as logarithms, so double and half cancel out to 1. A 3840x1080
        // target against 1920x1080 with a match of 0.5 gives logarithms 1 and 0, and so 2^0.5,
        // about 1.41.
        return std::pow(2.0f, Lerp(logW, logH, Clamp01(matchWidthOrHeight)));
    }
    case ScaleMode::ConstantPhysicalSize:
        return 1;
    }
    return 1;
}

// The batches and meshes stay with the source; the copy builds its own and enters the registry
// when it is enabled.
Canvas::Canvas(const Canvas& o)
    : Renderer(o), renderMode(o.renderMode), worldCamera(o.worldCamera), planeDistance(o.planeDistance),
      scaleFactor_(o.scaleFactor_) {}

Canvas::~Canvas() { std::erase(Registry(), this); }

void Canvas::OnEnable() {
    Renderer::OnEnable();
    GetOrAddRect(GetEntity());
    auto& v = Registry();
    // The search keeps a canvas from being listed, and so updated, twice.
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Canvas::OnDisable() {
    Renderer::OnDisable();
    std::erase(Registry(), this);
}

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

bool Canvas::isRootCanvas() const {
    for (const Entity* e = GetEntity().Parent(); e; e = e->Parent())
        if (e->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* found = this;
    for (const Entity* e = GetEntity().Parent(); e; e = e->Parent())
        if (auto* c = e->GetComponent<Canvas>()) found = c;
    return found;
}

RectTransform& Canvas::rectTransform() const { return GetOrAddRect(GetEntity()); }

void Canvas::Fit() {
    auto* scaler = GetComponent<CanvasScaler>();
    Camera* cam = worldCamera.Get();
    // A world-space canvas keeps the size and transform it was given.
    if (renderMode == CanvasRenderMode::WorldSpace) {
        scaleFactor_ = 1;
        return;
    }
    Rect px{0, 0, headlessTargetSize.x, headlessTargetSize.y};
    if (cam) px = cam->pixelRect();
    if (px.width < 1 || px.height < 1) return; // no target yet: keep the last fit
    scaleFactor_ = scaler ? scaler->ComputeScaleFactor({px.width, px.height}) : 1;
    RectTransform& rt = rectTransform();
    Vector2 size{px.width / scaleFactor_, px.height / scaleFactor_};
    // With both anchors at the same point the size delta is the size itself, which the next line
    // relies on.
    if (!(rt.anchorMin() == Vector2{0, 0}) || !(rt.anchorMax() == Vector2{0, 0})) rt.SetAnchors({0, 0}, {0, 0});
    if (!(rt.sizeDelta() == size)) rt.SetSizeDelta(size);
    if (!cam) return;
    // World units per canvas unit: with an orthographic size of 5 and a height of 1000 it is 0.01,
    // so the canvas fills the camera's height.
    float s = 2 * cam->orthographicSize / size.y;
    Transform& camT = cam->GetTransform();
    Transform& t = GetTransform();
    Vector3 forward = camT.TransformDirection({0, 0, 1});
    // The rectangle's pivot sits on the camera's axis.
    Vector2 pv = rt.pivot();
    Vector3 right = camT.TransformDirection({1, 0, 0}), up = camT.TransformDirection({0, 1, 0});
    Vector3 centre = camT.Position() + forward * planeDistance;
    // Offsets the pivot so that the rectangle's centre stays on the axis: a pivot of (0.5, 0.5)
    // adds nothing, while (0, 0) moves the position half the size left and down.
    Vector3 pos = centre + right * ((pv.x - 0.5f) * size.x * s) + up * ((pv.y - 0.5f) * size.y * s);
    // Only on change: a moved transform dirties the world matrices of the whole tree.
    Quaternion rot = camT.Rotation();
    if (!(t.Rotation() == rot)) t.SetRotation(rot);
    if ((t.Position() - pos).Length() > 1e-6f) t.SetPosition(pos);
    if (!(t.LocalScale() == Vector3{s, s, s})) t.SetLocalScale({s, s, s});
}

void Canvas::UpdateCanvas() {
    if (!isRootCanvas()) {
        if (Canvas* root = rootCanvas(); root != this) root->UpdateCanvas();
        return;
    }
    // Layout measures against the root rectangle, so the fit comes first.
    Fit();
    LayoutRebuilder::ForceRebuildLayoutImmediate(rectTransform());
}

void Canvas::ForceUpdateCanvases() {
    // Loops over a copy, since a canvas that registers during an update could reallocate the
    // shared list.
    auto canvases = Registry();
    for (Canvas* c : canvases)
        if (c->isRootCanvas() && c->IsActiveAndEnabled()) c->UpdateCanvas();
}

// Collects the graphics and their input state without running layout or building quads. The
// returned list is overwritten by the next call and by BuildDrawList.
const std::vector<CanvasGraphicEntry>& Canvas::RefreshGraphics() {
    graphics_.clear();
    Walk(GetEntity(), WalkState{}, true, [&](Graphic& g, const WalkState& s) {
        graphics_.push_back({Ref<Graphic>(&g), s.toCanvas, s.clipped, s.clip, s.blocks, s.interactable});
    });
    return graphics_;
}

bool Canvas::ScreenToCanvasPoint(Vector2 screen, Vector2& out) const {
    Camera* cam = worldCamera.Get();
    if (!cam && renderMode == CanvasRenderMode::ScreenSpaceCamera && headlessTargetSize.x > 0 &&
        headlessTargetSize.y > 0) {
        Rect r = rectTransform().rect();
        // Screen pixels become canvas units, then shift to the rectangle's origin: 300 at scale 2
        // with r.x at -400 gives -250.
        out = {screen.x / scaleFactor_ + r.x, screen.y / scaleFactor_ + r.y};
        return true;
    }
    // Without a camera the screen point is taken as a world position.
    Vector3 world{screen.x, screen.y, 0};
    if (cam) world = cam->ScreenToWorldPoint({screen.x, screen.y, planeDistance});
    // Solve in the canvas plane with its x and y axes (its z scale may be 0).
    const Matrix4x4& m = GetTransform().LocalToWorldMatrix();
    Vector3 ax{m.At(0, 0), m.At(1, 0), m.At(2, 0)}, ay{m.At(0, 1), m.At(1, 1), m.At(2, 1)};
    Vector3 o{m.At(0, 3), m.At(1, 3), m.At(2, 3)};
    Vector3 d = world - o;
    // Finds x and y such that ax * x + ay * y comes closest to d, a two-by-two system solved by
    // determinants. Any part of d that points out of the plane drops out.
    float a11 = Vector3::Dot(ax, ax), a12 = Vector3::Dot(ax, ay), a22 = Vector3::Dot(ay, ay);
    float b1 = Vector3::Dot(ax, d), b2 = Vector3::Dot(ay, d);
    float det = a11 * a22 - a12 * a12;
    // The axes are parallel or one has no length, so no unique point exists; the output is left
    // unchanged.
    if (std::abs(det) < 1e-20f) return false;
    out = {(b1 * a22 - b2 * a12) / det, (a11 * b2 - a12 * b1) / det};
    return true;
}

Bounds Canvas::WorldBounds() const {
    Rect r = rectTransform().rect();
    return Bounds::FromMinMax({r.x, r.y, 0}, {r.xMax(), r.yMax(), 0}).Transformed(GetTransform().LocalToWorldMatrix());
}

void Canvas::BuildDrawList() {
    UpdateCanvas();
    size_t used = 0;
    quadCount_ = 0;
    graphics_.clear();
    auto emit = [&](const std::shared_ptr<Material>& material, const std::shared_ptr<Texture>& texture,
                    const Vector3* corners, const Vector2* uvs, Color32 color) {
        // Only the latest batch can be extended. Merging with an earlier one would change the
        // paint order, so materials A, B, A make three batches.
        if (used == 0 || batches_[used - 1].material != material || batches_[used - 1].texture != texture) {
            // Batches from the previous build are reused, and clearing their vectors keeps the
            // memory for the next frame.
            if (batches_.size() <= used) batches_.emplace_back();
            Batch& b = batches_[used++];
            b.material = material;
            b.texture = texture;
            b.positions.clear();
            b.uvs.clear();
            b.colors.clear();
            b.indices.clear();
        }
        Batch& b = batches_[used - 1];
        // Indexes count from the batch's first vertex, so its second quad gets 4, 5, 6, 4, 6, 7.
        auto base = uint32_t(b.positions.size());
        b.positions.insert(b.positions.end(), corners, corners + 4);
        b.uvs.insert(b.uvs.end(), uvs, uvs + 4);
        b.colors.insert(b.colors.end(), 4, color);
        b.indices.insert(b.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        ++quadCount_;
    };
    Builder builder(emit);
    Walk(GetEntity(), WalkState{}, true, [&](Graphic& g, const WalkState& s) {
        graphics_.push_back({Ref<Graphic>(&g), s.toCanvas, s.clipped, s.clip, s.blocks, s.interactable});
        builder.Begin(g, s);
        g.Populate(builder);
    });
    batchCount_ = used;
    // Batches left over from a larger build release their material and texture but stay available
    // for reuse.
    for (size_t i = used; i < batches_.size(); ++i) {
        batches_[i].material.reset();
        batches_[i].texture.reset();
    }
}

void Canvas::CollectDrawItems(std::vector<DrawItem>& out) {
    // The root's walk already covers nested canvases; drawing here too would paint them twice.
    if (!isRootCanvas()) return;
    BuildDrawList();
    const Matrix4x4& model = GetTransform().LocalToWorldMatrix();
    Vector3 centre = GetTransform().Position();
    // The pool of meshes grows to the largest batch count and never shrinks.
    while (meshes_.size() < batchCount_)
        meshes_.push_back(std::make_unique<Mesh>());
    for (size_t i = 0; i < batchCount_; ++i) {
        Batch& b = batches_[i];
        // Skipped batches still use up their index, so batch i belongs to mesh i throughout.
        if (!b.material) continue;
        Mesh& mesh = *meshes_[i];
        mesh.Clear();
        mesh.SetVertices(b.positions);
        mesh.SetUVs(b.uvs);
        mesh.SetColors(b.colors);
        mesh.SetTriangles(b.indices);
        mesh.RecalculateBounds();
        DrawItem item;
        // The item holds plain pointers to objects this canvas keeps. The mesh is refilled by the
        // next collection and the batch may drop its material, so items must be used before then.
        item.mesh = &mesh;
        item.material = b.material.get();
        item.model = model;
        item.sortingOrder = sortingOrder;
        item.mainTexture = b.texture.get();
        item.worldCenter = centre;
        out.push_back(item);
    }
}

} // namespace narravel::platform
