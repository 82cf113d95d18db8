#pragma once
// Renderers: components that draw a mesh with materials as part of the scene their cameras see.
// - QuadRenderer: a sprite-style rectangle showing part of a texture, one world unit per
//   `pixelsPerUnit` texture pixels, placed by a pivot, tinted by its colour (vertex colours).
// - MeshRenderer: the mesh of its own `mesh` or of the entity's MeshFilter, one material per sub-mesh.
// A renderer draws while it is enabled and its entity is active; its layer is the entity's layer, its
// pose the entity's transform. Sorting: see graphics.h.
#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/gfx/graphics.h"

namespace narravel::platform {

class Camera;

class Renderer : public Behaviour {
public:
    ~Renderer() override;

    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) { materials_ = std::move(m); }

    int sortingOrder = 0;

    // World-space box around what is drawn.
    virtual Bounds WorldBounds() const = 0;
    // Adds this renderer's draw items (called by cameras).
    virtual void CollectDrawItems(std::vector<DrawItem>& out) = 0;

    static const std::vector<Renderer*>& Enabled();

protected:
    Renderer() = default;
    Renderer(const Renderer& other);
    void OnEnable() override;
    void OnDisable() override;

    std::vector<std::shared_ptr<Material>> materials_;
};

class QuadRenderer : public Renderer {
public:
    QuadRenderer() = default;
    QuadRenderer(const QuadRenderer& other);
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Shows the whole texture unless a rect is given later.
    void SetTexture(std::shared_ptr<Texture> t);
    // The part of the texture shown, in texture pixels from the bottom-left.
    Rect textureRect() const { return rect_; }
    void SetTextureRect(Rect r);
    // Normalised point of the rectangle at the entity's origin ((0, 0) bottom-left, (0.5, 0.5) centre).
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 p);
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    void SetPixelsPerUnit(float ppu);
    Color color() const { return color_; }
    void SetColor(Color c);
    void SetFlip(bool x, bool y);

    // Size of the rectangle in local units.
    Vector2 size() const;
    Bounds LocalBounds() const;
    Bounds WorldBounds() const override;
    void CollectDrawItems(std::vector<DrawItem>& out) override;

private:
    void Rebuild();
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100;
    Color color_ = Color::White();
    bool flipX_ = false, flipY_ = false;
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
    bool dirty_ = true;
};

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }

    // Drawn instead of the MeshFilter's mesh when set.
    std::shared_ptr<Mesh> mesh;

    Mesh* CurrentMesh() const;
    Bounds WorldBounds() const override;
    void CollectDrawItems(std::vector<DrawItem>& out) override;
};

} // namespace narravel::platform
