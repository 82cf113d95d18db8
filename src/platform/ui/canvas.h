#pragma once
// Canvas, CanvasScaler, CanvasGroup and RectMask2D: the root of a UI tree and how it is sized and drawn.
//
// - A root canvas (one with no canvas above it) draws its whole subtree as a renderer: its entity's layer
//   decides which cameras see it (put UI on its own layer and give the UI camera that culling mask).
//   Across canvases the draw order is `sortingOrder` (Renderer), then distance from the camera; inside a
//   canvas it is hierarchy order (the default UI, text and rounded-corner shaders share the transparent
//   queue; a material override from another queue would be drawn in that queue's turn). Canvases below a
//   root canvas are part of their root's drawing.
// - ScreenSpaceCamera: before each draw, layout pass and raycast, the canvas fits itself to `worldCamera`'s
//   target (the screen or its render texture): it stands `planeDistance` in front of the camera, facing it;
//   its rectangle is the target's pixel size divided by the scale factor, and its scale maps that rectangle
//   onto the camera's view. WorldSpace: the rectangle and the transform are left as they are set.
// - CanvasScaler decides the scale factor: ConstantPixelSize uses `scaleFactor`; ScaleWithScreenSize blends
//   the width and height ratios to `referenceResolution` by `matchWidthOrHeight` (0 = width, 1 = height)
//   in log space; ConstantPhysicalSize assumes 96 dpi (scale 1).
// - UpdateCanvas runs the layout (layout groups, size fitters) and places every RectTransform; it runs
//   before each draw and raycast; ForceUpdateCanvases runs it for every canvas now.
// - CanvasGroup multiplies the alpha of everything below it and can make it non-interactable or let
//   raycasts through; RectMask2D clips what is below it to its rectangle (axis-aligned).
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/renderer.h"
#include "platform/ui/graphic.h"

namespace narravel::platform {

class RectTransform;

enum class CanvasRenderMode : uint8_t { ScreenSpaceCamera, WorldSpace };

class CanvasScaler : public Component {
public:
    enum class ScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    CanvasScaler() = default;
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;
    float referencePixelsPerUnit = 100;

    // The scale factor for a target of that pixel size.
    float ComputeScaleFactor(Vector2 targetPixels) const;
};

class CanvasGroup : public Component {
public:
    CanvasGroup() = default;
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

class RectMask2D : public Component {
public:
    RectMask2D() = default;
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
};

// What the last walk of a canvas found about one graphic, in draw order.
struct CanvasGraphicEntry {
    Ref<Graphic> graphic;
    Matrix4x4 toCanvas; // graphic local -> canvas local
    bool clipped = false;
    Rect clip; // canvas local
    bool blocksRaycasts = true;
    bool interactable = true;
};

class Canvas : public Renderer {
public:
    Canvas() = default;
    Canvas(const Canvas& other);
    ~Canvas() override;
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    void RemapReferences(const CloneMap& map) override { map.Remap(worldCamera); }

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceCamera;
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    // Camera mode without a camera (tests and tools without a GPU): the canvas is sized as for a target of
    // this many pixels and screen points are that target's pixels. Ignored while zero.
    Vector2 headlessTargetSize{0, 0};

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Scale factor in use (from the scaler; 1 without one).
    float scaleFactor() const { return scaleFactor_; }
    RectTransform& rectTransform() const;

    // Fit (camera mode), layout, placement. Cheap enough to run several times per frame.
    void UpdateCanvas();
    static void ForceUpdateCanvases();

    // Walks the tree and records every drawn graphic (for raycasts). The caller runs UpdateCanvas first.
    const std::vector<CanvasGraphicEntry>& RefreshGraphics();
    const std::vector<CanvasGraphicEntry>& Graphics() const { return graphics_; }

    // A screen point (pixels of the camera's target, bottom-left origin) in canvas-local units; false when
    // the canvas cannot map it (no camera in camera mode, or a degenerate transform).
    bool ScreenToCanvasPoint(Vector2 screen, Vector2& canvasPoint) const;

    // Renderer.
    Bounds WorldBounds() const override;
    void CollectDrawItems(std::vector<DrawItem>& out) override;
    // Statistics of the last draw-list build.
    size_t LastBatchCount() const { return batchCount_; }
    size_t LastQuadCount() const { return quadCount_; }
    // Builds the draw list without drawing (benchmarks, tests).
    void BuildDrawList();

    // Every enabled canvas, in enable order.
    static const std::vector<Canvas*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Fit();

    struct Batch {
        std::shared_ptr<Material> material;
        std::shared_ptr<Texture> texture;
        std::vector<Vector3> positions;
        std::vector<Vector2> uvs;
        std::vector<Color32> colors;
        std::vector<uint32_t> indices;
    };
    std::vector<Batch> batches_;
    std::vector<std::unique_ptr<Mesh>> meshes_;
    std::vector<CanvasGraphicEntry> graphics_;
    float scaleFactor_ = 1;
    size_t batchCount_ = 0, quadCount_ = 0;
};

} // namespace narravel::platform
