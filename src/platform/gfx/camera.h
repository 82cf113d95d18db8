#pragma once
// Camera: an orthographic camera component. Its pose is its entity's transform (it looks along the
// entity's +z axis, y up); it draws the renderers whose entity layer is in its culling mask.
//
// Every enabled camera on an active entity renders once per frame in RenderAll (called by the host):
// cameras with a target texture first, then screen cameras, each group by ascending depth (ties in
// creation order), except a `covered` one. A disabled camera renders only when Render() is called
// ("render on demand").
// Screen coordinates are pixels of the target with (0, 0) at the bottom-left; a screen point's z is the
// distance in front of the camera in world units.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/gfx/graphics.h"

namespace narravel::platform {

class Camera : public Behaviour {
public:
    Camera();
    ~Camera() override;
    Camera(const Camera& other);
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }

    float orthographicSize = 5;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;                    // draw order among cameras
    uint32_t cullingMask = 0xFFFFFFFFu; // bit n set: layer n is drawn
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
    Rect rect{0, 0, 1, 1}; // normalised viewport
    std::shared_ptr<RenderTexture> targetTexture;
    bool isMain = false; // the app's main camera (see Main)
    // Skipped by RenderAll while set (what it would draw is covered); still listed by AllCameras and Main,
    // and still draws on Render().
    bool covered = false;

    // Width / height; from the pixel rectangle unless set.
    float aspect() const;
    void SetAspect(float a) { aspectOverride_ = a; }
    void ResetAspect() { aspectOverride_.reset(); }

    Rect pixelRect() const;
    int pixelWidth() const { return int(pixelRect().width); }
    int pixelHeight() const { return int(pixelRect().height); }

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;

    // Renders now into the target (or the screen), whether enabled or not.
    void Render();
    bool CullsLayer(int layer) const { return layer < 0 || layer > 31 || !(cullingMask & (1u << layer)); }

    // Every camera that RenderAll would draw, in drawing order.
    static std::vector<Camera*> AllCameras();
    static void RenderAll();
    // The main camera: the first camera of AllCameras marked `isMain`, else the first that draws to the
    // screen; null when there is none.
    static Camera* Main();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ViewSetup Setup() const;
    std::optional<float> aspectOverride_;
    uint64_t serial_ = 0;
};

} // namespace narravel::platform
