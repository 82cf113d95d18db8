/*
 * Keeps the list of enabled renderers and turns each one into draw items for the cameras. Enabling
 * adds a renderer to the shared list; disabling or destroying removes it. A quad setter only marks
 * the mesh dirty, and the four vertices are rebuilt when draw items are next collected. Draw items
 * hold raw pointers to meshes, materials and textures, so they must be used while the renderer
 * still holds those objects.
 */
#include "platform/gfx/renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/entity.h"
#include "platform/core/transform.h"

namespace narravel::platform {
namespace {

std::vector<Renderer*>& Registry() {
    static auto* list = new std::vector<Renderer*>(); // outlives worlds held in statics
    return *list;
}

void Unregister(Renderer* r) {
    auto& v = Registry();
    v.erase(std::remove(v.begin(), v.end(), r), v.end());
}

} // namespace

// This is the live list, not a copy: enabling, disabling or destroying a renderer while looping
// over it invalidates the iterators.
const std::vector<Renderer*>& Renderer::Enabled() { return Registry(); }

// The copy shares the material objects but is not put in the list; that happens only in its own
// OnEnable.
Renderer::Renderer(const Renderer& other)
    : Behaviour(other), sortingOrder(other.sortingOrder), materials_(other.materials_) {}

// Covers a renderer destroyed while still listed, which would otherwise leave a dangling pointer.
// Unregistering twice does nothing.
Renderer::~Renderer() { Unregister(this); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty())
        materials_.push_back(std::move(m));
    else
        materials_[0] = std::move(m);
}

void Renderer::OnEnable() {
    auto& v = Registry();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Renderer::OnDisable() { Unregister(this); }

// QuadRenderer ----------------------------------------------------------------------------------------

QuadRenderer::QuadRenderer(const QuadRenderer& o)
    : Renderer(o), texture_(o.texture_), rect_(o.rect_), pivot_(o.pivot_), pixelsPerUnit_(o.pixelsPerUnit_),
      color_(o.color_), flipX_(o.flipX_), flipY_(o.flipY_) {}

void QuadRenderer::SetTexture(std::shared_ptr<Texture> t) {
    texture_ = std::move(t);
    // Resets any earlier sub-rectangle, so SetTextureRect has to come after SetTexture.
    rect_ = texture_ ? Rect{0, 0, float(texture_->width()), float(texture_->height())} : Rect{};
    dirty_ = true;
}
void QuadRenderer::SetTextureRect(Rect r) {
    rect_ = r;
    dirty_ = true;
}
void QuadRenderer::SetPivot(Vector2 p) {
    pivot_ = p;
    dirty_ = true;
}
void QuadRenderer::SetPixelsPerUnit(float ppu) {
    // Guards the division in size(): zero, negative, infinite and NaN values all become 1.
    pixelsPerUnit_ = ppu > 0 && std::isfinite(ppu) ? ppu : 1;
    dirty_ = true;
}
void QuadRenderer::SetColor(Color c) {
    color_ = c;
    dirty_ = true;
}
void QuadRenderer::SetFlip(bool x, bool y) {
    flipX_ = x;
    flipY_ = y;
    dirty_ = true;
}

Vector2 QuadRenderer::size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

// A 200x100 rect at 100 pixels per unit is 2x1 units; with pivot (0.5, 0.5) it spans (-1, -0.5) to
// (1, 0.5).
Bounds QuadRenderer::LocalBounds() const {
    Vector2 s = size();
    Vector3 lo{-pivot_.x * s.x, -pivot_.y * s.y, 0};
    return Bounds::FromMinMax(lo, lo + Vector3{s.x, s.y, 0});
}

Bounds QuadRenderer::WorldBounds() const { return LocalBounds().Transformed(GetTransform().LocalToWorldMatrix()); }

void QuadRenderer::Rebuild() {
    Bounds b = LocalBounds();
    Vector3 lo = b.min(), hi = b.max();
    float tw = texture_ ? float(texture_->width()) : 1, th = texture_ ? float(texture_->height()) : 1;
    // Pixels become 0..1 coordinates: x 64 and width 64 in a 256-pixel texture give u from 0.25 to
    // 0.5.
    float u0 = rect_.x / tw, v0 = rect_.y / th, u1 = rect_.xMax() / tw, v1 = rect_.yMax() / th;
    if (!texture_) u0 = v0 = 0, u1 = v1 = 1;
    // Flipping swaps texture coordinates, not corners, so bounds and triangle winding stay the
    // same.
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(v0, v1);
    mesh_->SetVertices({{lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}});
    mesh_->SetUVs({{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}});
    mesh_->SetColors(std::vector<Color32>(4, ToColor32(color_)));
    // Vertices are bottom-left, bottom-right, top-left, top-right; both triangles run clockwise
    // with x right and y up.
    mesh_->SetTriangles({0, 2, 1, 2, 3, 1});
    dirty_ = false;
}

void QuadRenderer::CollectDrawItems(std::vector<DrawItem>& out) {
    auto m = sharedMaterial();
    if (!m) return;
    if (dirty_) Rebuild();
    const Matrix4x4& model = GetTransform().LocalToWorldMatrix();
    DrawItem item;
    item.mesh = mesh_.get();
    item.material = m.get();
    item.model = model;
    item.sortingOrder = sortingOrder;
    item.mainTexture = texture_.get();
    item.worldCenter = model.MultiplyPoint(LocalBounds().center);
    out.push_back(item);
}

// MeshRenderer ----------------------------------------------------------------------------------------

Mesh* MeshRenderer::CurrentMesh() const {
    if (mesh) return mesh.get();
    auto* filter = GetComponent<MeshFilter>();
    return filter ? filter->mesh.get() : nullptr;
}

Bounds MeshRenderer::WorldBounds() const {
    Mesh* m = CurrentMesh();
    if (!m) return {GetTransform().Position(), {}};
    return m->bounds().Transformed(GetTransform().LocalToWorldMatrix());
}

void MeshRenderer::CollectDrawItems(std::vector<DrawItem>& out) {
    Mesh* m = CurrentMesh();
    if (!m) return;
    const Matrix4x4& model = GetTransform().LocalToWorldMatrix();
    Vector3 center = model.MultiplyPoint(m->bounds().center);
    // Materials and sub-meshes pair by index and the surplus of either is not drawn: 3 materials
    // on 2 sub-meshes give at most 2 items.
    int count = std::min(int(materials_.size()), m->subMeshCount());
    for (int i = 0; i < count; ++i) {
        // An empty slot skips its own sub-mesh without shifting the later pairs.
        if (!materials_[size_t(i)]) continue;
        DrawItem item;
        item.mesh = m;
        item.subMesh = i;
        item.material = materials_[size_t(i)].get();
        item.model = model;
        item.sortingOrder = sortingOrder;
        item.worldCenter = center;
        out.push_back(item);
    }
}

} // namespace narravel::platform
