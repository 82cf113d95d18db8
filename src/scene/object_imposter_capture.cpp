/*
 * Takes pictures of an object, one per scene layer, and builds a node of quads that shows them.
 * CreateImposter makes an empty imposter and passes it to Capture, which checks its inputs and
 * keeps the object's root active for the duration; CaptureActive then measures, renders and builds
 * the quads. In each round of its loop the layer's entities go to the capture camera's engine
 * layer, are rendered, and go back, so those steps must keep their order. The bounds are measured
 * once before the loop and serve both the framing of the picture and the corners of the quad.
 */
#include "scene/object_imposter_capture.h"

#include <climits>
#include <cmath>

#include "platform/core/entity.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/renderer.h"
#include "scene/render_texture_budget.h"
#include "scene/scene_object.h"

namespace narravel::player {

namespace {

using scene2dnodes::GroupNode;

void SetLayerRecursive(platform::Entity& entity, int layer) {
    entity.SetLayer(layer);
    for (platform::Entity* child : entity.Children())
        SetLayerRecursive(*child, layer);
}

// Truncated toward zero; what does not fit an int (an infinite span) counts as the smallest int.
int PixelSpan(float a, float b) {
    const float d = a - b;
    // The range is tested before the cast because converting a float that int cannot hold is
    // undefined. INT_MAX rounds up to 2147483648 as a float, hence >= and not >. A span of 0.9
    // gives 0, which the caller rejects just as it rejects INT_MIN.
    if (!std::isfinite(d) || d >= static_cast<float>(INT_MAX) || d <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

std::shared_ptr<platform::Mesh> QuadBetween(platform::Vector3 a, platform::Vector3 b) {
    auto mesh = std::make_shared<platform::Mesh>();
    // The z of both corners is dropped. With a as the lower and b as the upper corner, u grows
    // with x and v with y, so the picture stands upright.
    mesh->SetVertices({{a.x, a.y, 0}, {b.x, a.y, 0}, {a.x, b.y, 0}, {b.x, b.y, 0}});
    mesh->SetUVs({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    mesh->SetTriangles({0, 2, 1, 2, 3, 1});
    return mesh;
}

// Renders the camera once into texture, looking at centre with the orthographic size fitted to the
// captured height; the camera is left as it was.
void RenderOnce(platform::Camera& camera, const std::shared_ptr<platform::RenderTexture>& texture,
                platform::Vector3 centre, int height) {
    platform::Transform& t = camera.GetTransform();
    const platform::Vector3 position = t.Position();
    const float ortho = camera.orthographicSize;
    const int pixelHeight = camera.pixelHeight();
    t.SetPosition({centre.x, centre.y, position.z});
    // height is the span in screen pixels, not the texture's height, so a texture capped by the
    // budget loses resolution but keeps its framing. For example, size 5 with 1080 camera pixels
    // and a height of 540 gives 2.5.
    if (pixelHeight > 0) camera.orthographicSize = ortho * static_cast<float>(height) / static_cast<float>(pixelHeight);
    camera.targetTexture = texture;
    camera.Render();
    camera.targetTexture.reset();
    camera.orthographicSize = ortho;
    t.SetPosition(position);
}

} // namespace

std::unique_ptr<ObjectImposter> ObjectImposterCapture::CreateImposter(const std::string& objectId, SceneObject& object,
                                                                      std::shared_ptr<platform::Material> material,
                                                                      platform::Camera* captureCamera) {
    auto imposter = std::make_unique<ObjectImposter>();
    Capture(*imposter, objectId, object, material, captureCamera);
    return imposter;
}

void ObjectImposterCapture::Capture(ObjectImposter& imposter, const std::string& objectId, SceneObject& object,
                                    const std::shared_ptr<platform::Material>& material,
                                    platform::Camera* captureCamera) {
    ObjectRootNode* root = object.root;
    // The imposter stays as it came in, so CreateImposter then returns an empty one and not null.
    if (!root || !material || !captureCamera) return;
    // Active while measured too: nodes report no bounds for hidden content.
    const bool wasActive = root->IsActive();
    if (!wasActive) root->SetActive(true);
    CaptureActive(imposter, objectId, object, *root, material, *captureCamera);
    if (!wasActive) root->SetActive(false);
}

void ObjectImposterCapture::CaptureActive(ObjectImposter& imposter, const std::string& objectId, SceneObject& object,
                                          ObjectRootNode& rootNode, const std::shared_ptr<platform::Material>& material,
                                          platform::Camera& camera) {
    ObjectRootNode* root = &rootNode;
    platform::Camera* captureCamera = &camera;
    const auto layers = root->GetLayers();
    if (!layers || layers->empty()) return;
    platform::Bounds bounds;
    if (!root->GetBounds(bounds)) return;
    const platform::Vector3 size = bounds.size();
    // A diagonal below 0.01 counts as nothing to show. This check and the ones above come before
    // the node is made, so leaving early leaves no node behind.
    if (std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z) < 0.01f) return;

    imposter.progressPropertyId = platform::Shader::PropertyToID("_k");
    auto* node = new GroupNode("Imposter<" + objectId + ">", root->Parent());
    imposter.node = node;
    // The placement is set before the loop because the quad corners are converted into the space
    // of this node's layer transforms; moving the node afterwards would move the quads off the
    // object.
    node->SetPosition(root->GetPosition());
    node->SetScaleY(root->GetScaleY());
    node->SetRotationZ(root->GetRotationZ());
    node->SetDepth(root->GetPositionZ());
    imposter.materials.emplace();

    object.Update(0);

    const int captureLayer = captureCamera->GetEntity().Layer();
    for (const std::string& layer : *layers) {
        const platform::Vector3 hi = captureCamera->WorldToScreenPoint(bounds.max());
        const platform::Vector3 lo = captureCamera->WorldToScreenPoint(bounds.min());
        const int width = PixelSpan(hi.x, lo.x), height = PixelSpan(hi.y, lo.y);
        if (width < 1 || height < 1) continue;
        auto copy = std::make_shared<platform::Material>(*material);
        // The copy is kept even if the layer then yields no target or no texture, so materials can
        // hold more entries than textures.
        imposter.materials->push_back(copy);
        platform::Transform* target = node->GetOrAdd(layer);
        if (!target) continue;
        platform::Transform* source = root->TryGetLayerTransform(layer);
        // Moving this layer's part to the camera's engine layer is what singles it out for the
        // render.
        if (source) SetLayerRecursive(source->GetEntity(), captureLayer);
        // Alpha is asked for because the picture must stay transparent around the object, also in
        // the 16-bit format of a low-memory device.
        auto texture = RenderTextureBudget::Get(width, height, false, false, true);
        if (texture) {
            imposter.textures.push_back(texture);
            RenderOnce(*captureCamera, texture, bounds.center, height);
            copy->SetMainTexture(texture);
        }
        // The target was made for the same layer name, so its engine layer is the one to return
        // to. If this were skipped, the part would show up in the next layer's picture too.
        if (source) SetLayerRecursive(source->GetEntity(), target->GetEntity().Layer());
        const platform::Vector3 a = target->InverseTransformPoint(bounds.min());
        const platform::Vector3 b = target->InverseTransformPoint(bounds.max());
        platform::Entity& quad = target->GetEntity();
        auto* filter = quad.AddComponent<platform::MeshFilter>();
        filter->mesh = QuadBetween(a, b);
        quad.AddComponent<platform::MeshRenderer>()->SetSharedMaterial(copy);
    }
}

} // namespace narravel::player
