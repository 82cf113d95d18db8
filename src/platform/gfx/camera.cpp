/*
 * Keeps a shared list of enabled cameras and turns a camera's fields into a ViewSetup, which
 * Graphics uses for both drawing and coordinate conversion. Setup is rebuilt on every query, so
 * sizes and matrices follow the current transform, target and screen. A frame runs from RenderAll
 * through the sorted AllCameras to Render, which gathers draw items and hands them to
 * Graphics::Render.
 */
#include "platform/gfx/camera.h"

#include <algorithm>

#include "platform/core/entity.h"
#include "platform/core/transform.h"
#include "platform/gfx/renderer.h"

namespace narravel::platform {
namespace {

std::vector<Camera*>& Registry() {
    static auto* list = new std::vector<Camera*>(); // outlives worlds held in statics
    return *list;
}
uint64_t gSerial = 0;

} // namespace

Camera::Camera() : serial_(++gSerial) {}
// A copy takes a fresh serial, so at equal depth it draws after its source, and it shares the
// target texture. It joins the registry only through OnEnable.
Camera::Camera(const Camera& o)
    : Behaviour(o), orthographicSize(o.orthographicSize), nearClipPlane(o.nearClipPlane), farClipPlane(o.farClipPlane),
      depth(o.depth), cullingMask(o.cullingMask), clearFlags(o.clearFlags), backgroundColor(o.backgroundColor),
      rect(o.rect), targetTexture(o.targetTexture), isMain(o.isMain), aspectOverride_(o.aspectOverride_),
      serial_(++gSerial) {}

// Erasing an absent pointer does nothing, so this is harmless after OnDisable and leaves no
// dangling entry if that never ran.
Camera::~Camera() {
    auto& v = Registry();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Camera::OnEnable() {
    auto& v = Registry();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Camera::OnDisable() {
    auto& v = Registry();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

ViewSetup Camera::Setup() const {
    ViewSetup s;
    s.cameraToWorld = GetTransform().LocalToWorldMatrix();
    s.orthographicSize = orthographicSize;
    // -1 marks "not set": ComputeView takes only a positive aspect and otherwise derives one.
    s.aspect = aspectOverride_.value_or(-1);
    s.nearClipPlane = nearClipPlane;
    s.farClipPlane = farClipPlane;
    s.viewport = rect;
    s.clearFlags = clearFlags;
    s.backgroundColor = backgroundColor;
    s.target = targetTexture.get();
    return s;
}

float Camera::aspect() const { return Graphics::ComputeView(Setup()).aspect; }
Rect Camera::pixelRect() const { return Graphics::ComputeView(Setup()).pixelRect; }
Matrix4x4 Camera::worldToCameraMatrix() const { return Graphics::ComputeView(Setup()).view; }
Matrix4x4 Camera::projectionMatrix() const { return Graphics::ComputeView(Setup()).projection; }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    ViewMatrices v = Graphics::ComputeView(Setup());
    Vector3 ndc = v.viewProjection.MultiplyPoint(world);
    // View space looks down -z: a point 3 units ahead has view z -3 and distance 3.
    float distance = -v.view.MultiplyPoint(world).z;
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, distance};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Rect r = pixelRect();
    Vector3 vp = WorldToViewportPoint(world);
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    ViewSetup s = Setup();
    ViewMatrices v = Graphics::ComputeView(s);
    float hh = orthographicSize, hw = hh * v.aspect;
    // cameraToWorld lacks ComputeView's z flip, so viewport.z goes in as forward distance. With
    // size 5 and aspect 2, viewport (1, 0.5, 3) becomes local (10, 0, 3).
    Vector3 local{(viewport.x * 2 - 1) * hw, (viewport.y * 2 - 1) * hh, viewport.z};
    return s.cameraToWorld.MultiplyPoint(local);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Rect r = pixelRect();
    // An empty rectangle gives 0 here instead of a division by zero.
    float vx = r.width > 0 ? (screen.x - r.x) / r.width : 0;
    float vy = r.height > 0 ? (screen.y - r.y) / r.height : 0;
    return ViewportToWorldPoint({vx, vy, screen.z});
}

void Camera::Render() {
    std::vector<DrawItem> items;
    for (Renderer* r : Renderer::Enabled()) {
        if (!r->IsActiveAndEnabled() || CullsLayer(r->GetEntity().Layer())) continue;
        r->CollectDrawItems(items);
    }
    Graphics::Render(Setup(), std::move(items));
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> cams;
    for (Camera* c : Registry())
        if (c->IsActiveAndEnabled()) cams.push_back(c);
    std::sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
        bool at = a->targetTexture != nullptr, bt = b->targetTexture != nullptr;
        if (at != bt) return at;
        if (a->depth != b->depth) return a->depth < b->depth;
        // Serials are unique, so no two cameras compare equal and the unstable sort still gives a
        // fixed order.
        return a->serial_ < b->serial_;
    });
    return cams;
}

Camera* Camera::Main() {
    const auto cameras = AllCameras();
    for (Camera* c : cameras)
        if (c->isMain) return c;
    for (Camera* c : cameras)
        if (!c->targetTexture) return c;
    return nullptr;
}

void Camera::RenderAll() {
    for (Camera* c : AllCameras())
        if (!c->covered) c->Render();
}

} // namespace narravel::platform
