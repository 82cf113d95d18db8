#pragma once
// Graphics: the low-level drawing of one view (a camera's matrices, target and clear) over a list of
// draw items, independent of entities. The Camera component builds these from the scene; tests and
// tools may call it directly.
//
// Draw order inside a view (a 2D scene has no depth test): ascending render queue of the material, then
// ascending sorting order of the renderer, then distance from the camera, farthest first, then the order
// the items were given in. Across views, cameras draw by ascending depth (see Camera).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/gfx/material.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/render_texture.h"

namespace narravel::platform {

enum class CameraClearFlags : uint8_t { SolidColor, Depth, Nothing };

struct ViewSetup {
    Matrix4x4 cameraToWorld;    // the camera looks along its +z axis, y up
    float orthographicSize = 5; // half the view height in world units
    float aspect = -1;          // width / height; < 0: from the pixel rectangle
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Rect viewport{0, 0, 1, 1}; // normalised rectangle of the target
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
    RenderTexture* target = nullptr; // null: the screen
};

struct DrawItem {
    Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    Matrix4x4 model;
    int sortingOrder = 0;
    const Texture* mainTexture = nullptr; // replaces the material's "_MainTex" when set
    Vector3 worldCenter;                  // for the distance sort
};

// Pixel rectangle and matrices of a view, derived once per render.
struct ViewMatrices {
    Rect pixelRect;
    float aspect = 1;
    Matrix4x4 view, projection, viewProjection;
};

namespace Graphics {

// Target size in pixels (the screen's for a null target).
void TargetSize(const RenderTexture* target, int& width, int& height);
ViewMatrices ComputeView(const ViewSetup& setup);
// Clears and draws the items (sorted as above) into the view's target.
void Render(const ViewSetup& setup, std::vector<DrawItem> items);
// Fills a render texture with a material drawn over it (a full-target quad, "_MainTex" = source).
void Blit(const Texture* source, RenderTexture* destination, const Material* material = nullptr);
// Screen colour as RGBA32, row 0 = the top row.
std::vector<Color32> ReadScreenPixels();
// Waits until every draw issued so far has finished on the GPU (benchmarks time whole frames with it).
void Finish();
// Draw calls issued since the last reset (statistics, benchmarks).
int DrawCallCount();
void ResetDrawCallCount();

} // namespace Graphics
} // namespace narravel::platform
