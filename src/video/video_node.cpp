/*
 * Loads videos as a file path or as bytes and shows them on textured quads in scene layers. Both
 * loaders yield the same asset type, so Create can start the player from either form. Create
 * returns a node whose entity has no mesh yet; the player's callback later reaches OnVideoLoad,
 * which measures the video and adds the mesh and renderer once. Until then depth and activity can
 * already change, but bounds and hit tests answer false. The node owns its player, and the
 * player's texture callback points back at the node, so it is cleared before the player is
 * released.
 */
#include "video/video_node.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/gfx/renderer.h"
#include "resources/resource_provider.h"
#include "scene/quad_mesh_builder.h"
#include "scene/scene_2d.h"

namespace narravel::player::scene2dnodes {

// --- loaders ---------------------------------------------------------------------------------------

void VideoDataLoader::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
    const std::string path = paths.empty() ? std::string() : paths[0];
    // The callback writes to this loader, so the loader must live until it runs. onComplete is
    // called on failure too; the caller tells the cases apart by whether result was set.
    ResourceProvider::LoadData(path, [this, onComplete](std::optional<ResourceProvider::Bytes> bytes) {
        if (bytes) {
            auto asset = std::make_shared<VideoAsset>();
            asset->data = std::move(*bytes);
            result = std::move(asset);
        }
        if (onComplete) onComplete();
    });
}

void VideoFileLoader::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
    std::string filePath;
    // Only a local file: a web provider names the file's address, and the decoder would fetch it (and
    // whatever a playlist there names) past the provider's cache and its trusted certificates. Its bytes
    // come through the provider instead.
    const auto local = [](const std::string& p) {
        return !p.empty() && p.rfind("http://", 0) != 0 && p.rfind("https://", 0) != 0;
    };
    if (!paths.empty() && ResourceProvider::TryGetFilePath(paths[0], filePath) && local(filePath)) {
        auto asset = std::make_shared<VideoAsset>();
        asset->filePath = filePath;
        result = std::move(asset);
        // For a local file completion is reported before Load returns, so callers must be ready
        // for the callback during the call.
        if (onComplete) onComplete();
        return;
    }
    VideoDataLoader::Load(paths, std::move(onComplete));
}

// --- layout ----------------------------------------------------------------------------------------

VideoNode::Layout VideoNode::ComputeLayout(const Description& d, int videoWidth, int videoHeight) {
    Layout l;
    l.x = d.x;
    l.y = d.y;
    l.width = d.w;
    l.height = d.h;
    const float vw = float(videoWidth), vh = float(videoHeight);
    // For a 1920 x 1080 video with w = 0, h = 360 and x = 100, the width becomes 360 / 1080 * 1920
    // = 640 and x becomes 100 - 320 = -220. Both video sizes must be non-zero, which OnVideoLoad
    // checks before calling.
    if (std::fabs(d.w) < 0.01f) {
        l.width = d.h / vh * vw;
        l.x -= l.width / 2;
    }
    if (std::fabs(d.h) < 0.01f) {
        l.height = d.w / vw * vh;
        l.y -= l.height / 2;
    }
    // Only one edge of each axis moves. For 1920 x 1080, 1920 is a multiple of 16 and uvMax.x
    // stays 1, while 1080 leaves 8, so uvMin.y becomes 1.5 / 1080, about 0.0014.
    if (videoWidth % 16 != 0) l.uvMax.x -= 1.5f / vw;
    if (videoHeight % 16 != 0) l.uvMin.y += 1.5f / vh;
    return l;
}

std::optional<platform::Vector4> VideoNode::AlphaOffset(SeparateAlpha layout) {
    switch (layout) {
    case SeparateAlpha::AlphaOnRight:
        return platform::Vector4{0.5f, 1, 0.5f, 0};
    case SeparateAlpha::AlphaOnBottom:
        return platform::Vector4{1, 0.5f, 0, 0.5f};
    default:
        return std::nullopt; // Interleaved, and any other number
    }
}

// --- factory ---------------------------------------------------------------------------------------

void VideoNode::OnEnable() {
    SceneGraph::RegisterFactory<Description>(this);
    // Released first: a token of this same contract released after the new install would clear it.
    contractToken_.Release();
    contractToken_ = Scene2D::InstallVideoContract(*this);
}

void VideoNode::OnDisable() {
    SceneGraph::UnregisterFactory<Description>(this);
    contractToken_.Release();
}

// Unlike Create, this passes over a description of another kind without throwing.
void VideoNode::Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) {
    auto* d = dynamic_cast<const Description*>(description.get());
    if (!d || d->path.empty()) return;
    if (d->loop)
        sink.Request<VideoDataLoader>(d->path, {});
    else
        sink.Request<VideoFileLoader>(d->path, {});
}

// The command gives no loop flag here, so the file loader is used even if the placement later
// loops; Create accepts whichever form arrives.
void VideoNode::RequestVideo(AssetRequestSink& sink, const std::string& path) {
    if (!path.empty()) sink.Request<VideoFileLoader>(path, {});
}

// Colour and separateAlpha are not part of a placement and keep their defaults: opaque white,
// Interleaved.
SceneGraph::NodeDescriptionPtr VideoNode::MakeDescription(const Placement& placement) {
    auto d = std::make_shared<Description>();
    d->path = placement.path;
    d->layer = placement.layer;
    d->loop = placement.loop;
    d->x = placement.x;
    d->y = placement.y;
    d->w = placement.w;
    d->h = placement.h;
    return d;
}

SceneGraph::Node* VideoNode::Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                                    GroupNode* parent) {
    // Wrong arguments throw, while a missing layer, asset or shader gives null. These checks come
    // before the entity is made, so only a refused load has an entity to destroy.
    auto d = std::dynamic_pointer_cast<const Description>(description);
    if (!d) throw std::invalid_argument("VideoNode: the description is not a video description");
    if (!parent) throw std::invalid_argument("VideoNode: no parent node");
    platform::Transform* layer = parent->GetOrAdd(d->layer);
    if (!layer) return nullptr;
    std::shared_ptr<VideoAsset> asset = assets ? assets->Get<VideoAsset>(d->path, {}) : nullptr;
    if (!asset) return nullptr;
    std::shared_ptr<platform::Shader> shader = _shader ? _shader : platform::Shader::Find(kDefaultShader);
    if (!shader) return nullptr; // logged by the registry

    platform::Entity* object = layer->GetWorld().CreateEntity(d->id);
    object->GetTransform().SetParent(layer, false);
    object->SetLayer(layer->GetEntity().Layer());
    auto material = std::make_shared<platform::Material>(shader);
    material->SetInt("_SrcBlend", 5);
    material->SetInt("_DstBlend", 10);
    material->SetInt("_BlendOp", 0);
    // Without an offset the keyword stays off and the vector is left unset.
    if (auto offset = AlphaOffset(d->separateAlpha)) {
        material->EnableKeyword("SEPARATE_ALPHA");
        material->SetVector("_AlphaOffset", *offset);
    }

    // The node does not exist while the player loads; the callback reaches it through this slot.
    auto self = std::make_shared<Node*>(nullptr);
    auto player = std::make_unique<video::VideoPlayerFacade>();
    auto onLoad = [self] {
        if (*self) (*self)->OnVideoLoad();
    };
    const bool loading = asset->HasFilePath() ? player->Load(asset->filePath, d->loop, onLoad)
                                              : player->Load(asset->data ? &*asset->data : nullptr, d->loop, onLoad);
    if (!loading) {
        object->Destroy();
        return nullptr;
    }
    player->Play();
    auto* node = new Node(parent, d, object, material, std::move(player)); // owned by parent
    *self = node;
    return node;
}

// --- node ------------------------------------------------------------------------------------------

VideoNode::Node::Node(GroupNode* parent, std::shared_ptr<const Description> description, platform::Entity* object,
                      std::shared_ptr<platform::Material> material, std::unique_ptr<video::VideoPlayerFacade> player)
    : SceneGraph::Node(description->id), video_(std::move(player)), sceneObject_(object),
      material_(std::move(material)), description_(std::move(description)) {
    if (parent) parent->AddChild(this);
}

// Repeats the steps of Release, because a node can be deleted without it. After a Release the
// entity reference is empty and only the player is released again.
VideoNode::Node::~Node() {
    if (platform::Entity* o = sceneObject_.Get()) o->Destroy();
    sceneObject_.Reset();
    video_->onTexture = nullptr;
    video_->Release();
}

// Can run twice for one video: from the load callback, and again from onTexture when the texture
// came later.
void VideoNode::Node::OnVideoLoad() {
    platform::Entity* object = sceneObject_.Get();
    if (!object) return;
    const auto& texture = video_->Texture();
    if (!texture || video_->Width() == 0 || video_->Height() == 0) {
        // Ready without a texture yet: lay out when it comes.
        if (video_->IsLoaded()) video_->onTexture = [this] { OnVideoLoad(); };
        return;
    }
    // The renderer marks a finished layout, so a further call cannot add a second mesh and
    // renderer.
    if (object->GetComponent<platform::MeshRenderer>()) return; // laid out once
    const Description& d = *description_;
    const Layout l = ComputeLayout(d, video_->Width(), video_->Height());
    material_->SetMainTexture(texture);
    auto* filter = object->AddComponent<platform::MeshFilter>();
    filter->mesh = QuadMeshBuilder::CreateQuad(l.width, l.height, {0, 0}, l.uvMin, l.uvMax);
    material_->SetColor({d.r, d.g, d.b, d.a});
    object->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(material_);
    // z is kept because SetDepth may have run before the layout.
    object->GetTransform().SetLocalPosition({l.x, l.y, object->GetTransform().LocalPosition().z});
}

void VideoNode::Node::SetDepth(float z) {
    if (platform::Entity* o = sceneObject_.Get()) {
        platform::Transform& t = o->GetTransform();
        const platform::Vector3 p = t.LocalPosition();
        t.SetLocalPosition({p.x, p.y, z});
    }
}

void VideoNode::Node::SetActive(bool active) {
    if (platform::Entity* o = sceneObject_.Get()) o->SetActive(active);
    if (active)
        video_->Play();
    else
        video_->Pause();
}

// The colour starts from the description each time, not from the material, so repeated calls do
// not compound. With a saturated red of 0.8 and a tint red of 0.5 the result is 0.4. Alpha stays
// as the material has it; the tint's alpha is ignored.
void VideoNode::Node::SetLayerColor(const std::string& layer, platform::Color tint, float saturation) {
    const Description& d = *description_;
    if (layer != d.layer) return;
    const platform::Color c = SceneGraph::ColorWithSaturation({d.r, d.g, d.b, 1}, saturation);
    const platform::Color old = material_->color();
    material_->SetColor({tint.r * c.r, tint.g * c.g, tint.b * c.b, old.a});
    material_->SetFloat("_Saturation", saturation);
}

// False with an empty box before the layout or after Release. For an inactive entity the box is
// filled in but the answer is still false, so callers must check the result and not the box.
bool VideoNode::Node::GetBounds(platform::Bounds& box) {
    box = {};
    platform::Entity* o = sceneObject_.Get();
    platform::MeshRenderer* r = o ? o->GetComponent<platform::MeshRenderer>() : nullptr;
    if (!r || !r->CurrentMesh()) return false;
    box = r->WorldBounds();
    return o->ActiveInHierarchy();
}

bool VideoNode::Node::HitTest(platform::Vector2 p) {
    platform::Bounds b;
    if (!GetBounds(b)) return false;
    // Edges count as inside and z is ignored: a box from -320 to 320 on x is hit at exactly 320.
    const platform::Vector3 lo = b.min(), hi = b.max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; // NaN is outside
}

// The node object itself stays alive. With the entity reference empty, later depth, bounds and hit
// test calls find nothing to act on.
void VideoNode::Node::Release() {
    if (platform::Entity* o = sceneObject_.Get()) o->Destroy();
    sceneObject_.Reset();
    video_->onTexture = nullptr;
    video_->Release();
}

} // namespace narravel::player::scene2dnodes
