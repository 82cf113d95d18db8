/*
 * Builds a textured quad under the layer its description names and returns a node that controls
 * it. A blend mode with two passes gets a second quad as a child of the first, with its own
 * material, so moving or hiding the first carries the second along. The entity can disappear
 * independently of the node, so methods look it up through quad_ and do nothing, or report a miss,
 * when it is gone. Tinting and the effect nodes work through the list from GetMaterials, which is
 * cached until ReplaceShader or Release clears it.
 */
#include "nodes/image/image_node.h"

#include <stdexcept>

#include "nodes/image/field_check.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx/renderer.h"
#include "resources/texture_loader.h"

namespace narravel::player::scene2dnodes {
namespace {

using platform::Material;
using platform::Texture;

constexpr const char* kSrcBlend = "_SrcBlend";
constexpr const char* kDstBlend = "_DstBlend";
constexpr const char* kBlendOp = "_BlendOp";

// Accepts null, so callers can pass the result of quad_.Get() unchecked; null also means an entity
// without a quad renderer.
platform::QuadRenderer* QuadOf(platform::Entity* e) { return e ? e->GetComponent<platform::QuadRenderer>() : nullptr; }

platform::QuadRenderer* AddQuad(platform::Entity& e, std::shared_ptr<Texture> texture, platform::Color colour,
                                std::shared_ptr<Material> material) {
    auto* quad = e.AddComponent<platform::QuadRenderer>();
    quad->SetTexture(std::move(texture));
    // One pixel per unit and a pivot at (0, 0) make local coordinates equal texture pixels counted
    // from the lower left corner. The scale in Create and the lookup in HitTest both depend on
    // this.
    quad->SetPixelsPerUnit(1);
    quad->SetPivot({0, 0});
    quad->SetColor(colour);
    quad->SetSharedMaterial(std::move(material));
    return quad;
}

// The alpha of texel (x, y) (bottom-up) as the device samples it: the texel is drawn over a 1 x 1 target by
// an orthographic view and read back, so pictures without a CPU copy answer too.
std::optional<uint8_t> SampleAlpha(const Texture& texture, int x, int y) {
    // The temporary target has to be given back on each path that leaves after this point,
    // including the one where the shader is missing.
    auto target = platform::RenderTexture::GetTemporary(1, 1);
    if (!target) return std::nullopt;
    static platform::Mesh* texel = [] {
        auto* m = new platform::Mesh(); // lives with the process, as the blit quad does
        m->SetVertices({{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}});
        m->SetTriangles({0, 2, 1, 2, 3, 1});
        return m;
    }();
    const float w = float(texture.width()), h = float(texture.height());
    // The mesh spans -1 to 1 while the view shows only -0.5 to 0.5, so the target's single pixel
    // lies at the middle of the UV range. For a width of 4 and x = 1 the range is 0.25 to 0.5, and
    // the sample falls on 0.375, the texel's centre.
    const float u0 = float(x) / w, v0 = float(y) / h, u1 = float(x + 1) / w, v1 = float(y + 1) / h;
    // The mesh is shared by all calls, so its UVs must be set again before each render.
    texel->SetUVs({{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}});
    static std::shared_ptr<Material> copy;
    // The material is kept between calls and rebuilt only when it no longer has a shader.
    if (!copy || !copy->shader()) {
        auto shader = platform::Shader::Find("Hidden/Blit");
        if (!shader) {
            platform::RenderTexture::ReleaseTemporary(target);
            return std::nullopt;
        }
        copy = std::make_shared<Material>(shader);
    }
    platform::ViewSetup view;
    view.target = target.get();
    view.clearFlags = platform::CameraClearFlags::SolidColor;
    view.backgroundColor = platform::Color::Clear();
    view.orthographicSize = 0.5f;
    view.aspect = 1;
    view.cameraToWorld = platform::Matrix4x4::Translate({0, 0, -1});
    platform::DrawItem item;
    item.mesh = texel;
    item.material = copy.get();
    item.mainTexture = &texture;
    platform::Graphics::Render(view, {item});
    std::vector<platform::Color32> px = target->ReadPixels();
    platform::RenderTexture::ReleaseTemporary(target);
    // No pixels means the read failed, which is kept apart from a real alpha of 0.
    if (px.empty()) return std::nullopt;
    return px[0].a;
}

// The description with finite numbers and sizes of at least 0 (a bad value becomes the field's default,
// a size below 0 becomes 0, each with a warning); the same object when nothing needed fixing.
std::shared_ptr<const ImageNode::Description> Checked(std::shared_ptr<const ImageNode::Description> d) {
    const float values[] = {d->x, d->y, d->w, d->h, d->r, d->g, d->b, d->a};
    bool good = d->w >= 0 && d->h >= 0;
    for (float v : values)
        good = good && std::isfinite(v);
    if (good) return d;
    constexpr const char* kind = "Image node";
    auto fixed = std::make_shared<ImageNode::Description>(*d);
    fixed->x = FiniteOr(d->x, 0, kind, d->id, "x");
    fixed->y = FiniteOr(d->y, 0, kind, d->id, "y");
    fixed->w = FiniteOr(d->w, 0, kind, d->id, "w");
    fixed->h = FiniteOr(d->h, 0, kind, d->id, "h");
    // This runs after the finite checks, so only finite negative sizes are left here; a width of
    // -5 becomes 0.
    for (float* size : {&fixed->w, &fixed->h})
        if (*size < 0) {
            platform::Log::Warning(std::string(kind) + " \"" + d->id + "\": a size below 0; using 0");
            *size = 0;
        }
    // Colour fields fall back to 1, so a bad value leaves that channel untinted, or the picture
    // opaque, instead of making it black or invisible.
    fixed->r = FiniteOr(d->r, 1, kind, d->id, "r");
    fixed->g = FiniteOr(d->g, 1, kind, d->id, "g");
    fixed->b = FiniteOr(d->b, 1, kind, d->id, "b");
    fixed->a = FiniteOr(d->a, 1, kind, d->id, "a");
    return fixed;
}

} // namespace

// Each entry holds a keyword, the source and destination factors and the blend operation. The list
// must never be empty, because Create reads its first entry unchecked; a second entry becomes the
// quad in front.
std::vector<ImageNode::BlendPass> ImageNode::BlendPasses(BlendMode mode) {
    switch (mode) {
    case BlendMode::Normal:
        return {{"", 5, 10, 0}};
    case BlendMode::Darken:
        return {{"BLEND_DARKEN", 1, 1, 3}};
    case BlendMode::Multiply:
        return {{"BLEND_MULTIPLY", 2, 10, 0}};
    // Color burn, linear burn and color dodge: the shader writes values below 0 (burns) or above 1 (dodge)
    // for these states; see Image.glsl for what an 8-bit target makes of them.
    case BlendMode::ColorBurn:
        return {{"BLEND_COLOR_BURN", 1, 6, 0}};
    case BlendMode::LinearBurn:
        return {{"BLEND_LINEAR_BURN", 1, 1, 0}};
    case BlendMode::Lighten:
        return {{"BLEND_LIGHTEN", 1, 1, 4}};
    case BlendMode::Screen:
        // Screen shares Multiply's keyword; only the factors differ, 1 and 6 here against 2 and 10
        // there.
        return {{"BLEND_MULTIPLY", 1, 6, 0}};
    case BlendMode::ColorDodge:
        return {{"BLEND_COLOR_DODGE", 2, 0, 0}};
    case BlendMode::LinearDodge:
        return {{"", 5, 1, 0}};
    case BlendMode::Overlay:
        return {{"BLEND_OVERLAY", 2, 2, 0}, {"BLEND_OVERLAY2", 2, 0, 0}};
    case BlendMode::SoftLight:
        return {{"BLEND_SOFT_LIGHT", 2, 2, 0}, {"BLEND_SOFT_LIGHT2", 2, 0, 0}};
    case BlendMode::HardLight:
        return {{"BLEND_HARD_LIGHT", 1, 1, 0}, {"BLEND_HARD_LIGHT2", 2, 0, 0}};
    case BlendMode::VividLight:
        return {{"BLEND_VIVID_LIGHT", 2, 0, 0}, {"BLEND_VIVID_LIGHT2", 1, 6, 0}};
    case BlendMode::LinearLight:
        return {{"BLEND_LINEAR_LIGHT", 1, 1, 0}, {"BLEND_LINEAR_LIGHT2", 1, 1, 2}};
    }
    return {{"", -1, -1, -1}}; // outside the enumeration: nothing is set, the shader's defaults hold
}

void ImageNode::ApplyBlendPass(Material& material, const BlendPass& pass) {
    // A negative source factor marks the entry for an unknown mode, and the material is left
    // untouched.
    if (pass.srcBlend < 0) return;
    if (!pass.keyword.empty()) material.EnableKeyword(pass.keyword);
    material.SetInt(kSrcBlend, pass.srcBlend);
    material.SetInt(kDstBlend, pass.dstBlend);
    material.SetInt(kBlendOp, pass.blendOp);
}

// --- ImageNode (factory) ---------------------------------------------------------------------------

void ImageNode::Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) {
    // This is asked for even when the description has no path and therefore requests no texture.
    sink.RetainRecent<TextureLoader>(KeepCount);
    auto* d = dynamic_cast<const Description*>(description.get());
    if (!d || d->path.empty()) return;
    sink.Request<TextureLoader>(d->path, {});
}

SceneGraph::Node* ImageNode::Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                                    GroupNode* parent) {
    auto d = std::dynamic_pointer_cast<const Description>(description);
    // A wrong description type or a missing parent throws, whereas a missing layer, texture or
    // shader makes Create return null.
    if (!d) throw std::invalid_argument("ImageNode: the description is not an image description");
    if (!parent) throw std::invalid_argument("ImageNode: no parent node");
    d = Checked(std::move(d));
    platform::Transform* layer = parent->GetOrAdd(d->layer);
    if (!layer) return nullptr;
    // An empty path uses the white texture, which gives a plain rectangle in the description's
    // colour. A path without an asset source gives no texture, and so no node.
    std::shared_ptr<Texture> texture =
        d->path.empty() ? Texture::White() : (assets ? assets->Get<Texture>(d->path, {}) : nullptr);
    if (!texture) return nullptr;
    std::shared_ptr<platform::Shader> shader = _shader ? _shader : platform::Shader::Find(kDefaultShader);
    if (!shader) return nullptr; // logged by the registry
    texture->SetWrapMode(platform::TextureWrapMode::Clamp);

    const std::vector<BlendPass> passes = BlendPasses(d->blendMode);
    auto first = std::make_shared<Material>(shader);
    ApplyBlendPass(*first, passes[0]);
    const platform::Color colour{d->r, d->g, d->b, d->a};

    platform::Entity* quad = layer->GetWorld().CreateEntity(d->id, &layer->GetEntity());
    quad->SetLayer(layer->GetEntity().Layer());
    platform::QuadRenderer* renderer = AddQuad(*quad, texture, colour, first);
    const platform::Vector2 natural = renderer->size(); // texture pixels, never 0
    platform::Transform& t = quad->GetTransform();
    // The quad's unscaled size is the texture's, so the scale is the wanted size divided by it: a
    // 200 x 100 texture shown at 400 x 50 gets 2 and 0.5.
    t.SetLocalScale({d->w / natural.x, d->h / natural.y, 1});
    t.SetLocalPosition({d->x, d->y, 0});

    if (passes.size() > 1) {
        auto second = std::make_shared<Material>(shader);
        ApplyBlendPass(*second, passes[1]);
        // As a child with no scale of its own, the second quad takes its size and place from the
        // first and differs only in z. It needs a separate material because its keyword and blend
        // values differ.
        platform::Entity* front = layer->GetWorld().CreateEntity(d->id + "_add_blend", quad);
        front->SetLayer(quad->Layer());
        AddQuad(*front, texture, renderer->color(), second);
        front->GetTransform().SetLocalPosition({0, 0, -_blendZOffset});
    }
    return new Node(parent, quad, d); // owned by parent
}

// --- ImageNode::Node -------------------------------------------------------------------------------

ImageNode::Node::Node(GroupNode* parent, platform::Entity* quad, std::shared_ptr<const Description> description)
    : SceneGraph::Node(description->id), quad_(quad), description_(std::move(description)) {
    if (parent) parent->AddChild(this);
}

ImageNode::Node::~Node() {
    // The handle is empty after Release or once the entity is gone, so the quad is not destroyed
    // twice.
    if (platform::Entity* q = quad_.Get()) q->Destroy();
}

void ImageNode::Node::SetDepth(float z) {
    if (platform::Entity* q = quad_.Get()) {
        platform::Transform& t = q->GetTransform();
        // Only z changes; x and y keep the position from the description, and a second quad moves
        // along as a child.
        platform::Vector3 p = t.LocalPosition();
        t.SetLocalPosition({p.x, p.y, z});
    }
}

void ImageNode::Node::SetActive(bool active) {
    if (platform::Entity* q = quad_.Get()) q->SetActive(active);
}

void ImageNode::Node::SetLayerColor(const std::string& layer, platform::Color tint, float saturation) {
    // Calls for other layers are ignored, so a caller can offer the same tint to each node.
    if (layer != description_->layer || !quad_) return;
    const Description& d = *description_;
    const platform::Color s = SceneGraph::ColorWithSaturation({d.r, d.g, d.b, 1}, saturation);
    // The channels are multiplied: 0.5 in the tint and 0.8 in s give 0.4. Alpha is passed as 1
    // because the description's alpha is already in the renderer's colour; the tint's own alpha is
    // not used.
    SceneGraph::TintMaterials(GetMaterials(), {tint.r * s.r, tint.g * s.g, tint.b * s.b, 1}, saturation,
                              saturationEnabled_);
    // The renderers keep the description colour that Create gave them: it multiplies the materials' colour,
    // which the scroll, breath and camera-alpha nodes build on.
}

bool ImageNode::Node::GetBounds(platform::Bounds& box) {
    platform::Entity* q = quad_.Get();
    platform::QuadRenderer* r = QuadOf(q);
    if (!r) {
        box = {};
        return false;
    }
    // The box is filled in even for a hidden picture; the return value tells whether it is active
    // in the hierarchy.
    box = r->WorldBounds();
    return q->ActiveInHierarchy();
}

bool ImageNode::Node::HitTest(platform::Vector2 worldPoint) {
    platform::Entity* q = quad_.Get();
    platform::QuadRenderer* r = QuadOf(q);
    if (!r || !r->texture()) return false;
    // The inverse transform removes position and scale, which leaves texture pixels. In a 200
    // pixel wide texture shown 400 wide, a point 100 units from the left edge has a local x of 50.
    const platform::Vector3 local = q->GetTransform().InverseTransformPoint({worldPoint.x, worldPoint.y, 0});
    const Texture& texture = *r->texture();
    const float w = float(texture.width()), h = float(texture.height());
    if (!(local.x >= 0 && local.x <= w && local.y >= 0 && local.y <= h)) return false; // NaN is outside too
    // The built-in white texture is hit anywhere inside its bounds, so the render and readback are
    // skipped.
    if (texture.IsBuiltIn() && r->texture() == Texture::White()) return true;
    // The texel under the point; the far edges belong to the last texel.
    const int x = std::min(int(local.x), texture.width() - 1), y = std::min(int(local.y), texture.height() - 1);
    std::optional<uint8_t> alpha = SampleAlpha(texture, x, y);
    // Any alpha above 0 is a hit, and a failed read is a miss. Only the texture counts: a picture
    // faded by its colour or material can still be hit.
    return alpha && *alpha > 0;
}

std::optional<std::vector<std::string>> ImageNode::Node::GetLayers() {
    return std::vector<std::string>{description_->layer};
}

void ImageNode::Node::Release() {
    if (platform::Entity* q = quad_.Get()) {
        q->SetActive(false);
        // The loop walks a copy, because destroying a child may change the list that Children()
        // returns.
        for (platform::Entity* child : std::vector<platform::Entity*>(q->Children()))
            child->Destroy();
        q->Destroy();
    }
    // With the handle and the cache cleared, later calls find no quad, and GetMaterials returns an
    // empty list.
    quad_.Reset();
    materials_.reset();
}

const std::vector<std::shared_ptr<Material>>& ImageNode::Node::GetMaterials() {
    if (materials_) return *materials_;
    // The list is created before the quad is looked up, so a missing quad also caches an empty
    // result. Order is the first quad, then its children; the reference holds until ReplaceShader
    // or Release.
    materials_.emplace();
    platform::Entity* q = quad_.Get();
    if (!q) return *materials_;
    // Create makes a separate material for each quad, so changing the shared one affects this
    // picture alone.
    if (platform::QuadRenderer* r = QuadOf(q); r && r->sharedMaterial()) materials_->push_back(r->sharedMaterial());
    for (platform::Entity* child : q->Children())
        if (platform::QuadRenderer* r = QuadOf(child); r && r->sharedMaterial())
            materials_->push_back(r->sharedMaterial());
    return *materials_;
}

void ImageNode::Node::ReplaceShader(const std::shared_ptr<platform::Shader>& newShader) {
    // The cached list would still name the replaced materials, so it is dropped first. Callers
    // that kept a copy must ask GetMaterials again.
    materials_.reset();
    auto replace = [&](platform::Entity* e) {
        platform::QuadRenderer* r = QuadOf(e);
        if (!r || !r->sharedMaterial()) return;
        // This refers to a material the renderer may be the last to own, so everything must be
        // read from it before SetSharedMaterial below. Keywords and the three blend values carry
        // over; colours and textures do not.
        const Material& old = *r->sharedMaterial();
        auto fresh = std::make_shared<Material>(newShader);
        for (const std::string& k : old.keywords())
            fresh->EnableKeyword(k);
        // Values the old material lacks are skipped, so a mode that set no blending leaves the new
        // shader's defaults in force.
        for (const char* p : {kSrcBlend, kDstBlend, kBlendOp})
            if (old.FindValue(platform::Shader::PropertyToID(p))) fresh->SetInt(p, old.GetInt(p));
        r->SetSharedMaterial(std::move(fresh));
    };
    platform::Entity* q = quad_.Get();
    if (!q) return;
    replace(q);
    for (platform::Entity* child : q->Children())
        replace(child);
}

} // namespace narravel::player::scene2dnodes
