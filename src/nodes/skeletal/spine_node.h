#pragma once
// SpineNode: the node kind that shows a Spine character (a JSON skeleton and an atlas whose pages are PNG
// pictures) in a scene layer.
//
// Preload asks the batch for the skeleton (SpineSkeletonLoader keyed by the skeleton path plus the atlas
// path; the batch keeps the three most recently used for the next preparation). Create puts an animated
// skeleton object under the layer; it advances itself every frame while active. The runtime node offers
// timed animation on track 0 (what scene commands use), the track form and skin selection (what the
// animation and skin nodes use), layer tint and saturation on the page materials, bounds and hit tests
// on the drawn box.
//
// The page materials belong to the loaded skeleton data, which every node of the same skeleton and atlas
// shares: a tint set through one node shows on all of them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/lifetime.h"
#include "platform/core/object.h"
#include "platform/gfx/shader.h"
#include "platform/skeletal/spine/spine_skeleton_animation.h"
#include "resources/asset_loader.h"
#include "scene/node.h"
#include "scene/node_kind.h"

namespace narravel::player::scene2dnodes {

// Loads a Spine skeleton: paths are (skeleton, atlas). Page pictures are the atlas lines that end in
// ".png", found next to the atlas; a page that cannot be loaded is drawn as a 2 x 2 transparent picture.
class SpineSkeletonLoader : public AssetLoader<platform::spine::SkeletonData> {
public:
    using OnLoaded = std::function<void(std::shared_ptr<platform::spine::SkeletonData>)>;

    // The shader every page material is made with (set by the Spine node kind before it requests).
    static inline std::shared_ptr<platform::Shader> pageShader;

    // Calls back exactly once with the data or null.
    static void Load(const std::vector<std::string>& paths, OnLoaded onLoaded);
    // The page paths of an atlas text: the atlas folder joined with each trimmed line ending in ".png".
    // Lines that would leave the atlas folder are left out.
    static std::vector<std::string> PagePaths(const std::string& atlasPath, std::string text);

    void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override;
    void Destroy() override;

private:
    // Renewed by Destroy and ended with the loader: a load still under way stores nothing.
    platform::Lifetime lifetime_;
};

class SpineNode : public NodeKind<SpineNode> {
public:
    struct Description : SceneGraph::NodeDescription {
        std::string path;      // the skeleton (Spine JSON)
        std::string atlasPath; // the atlas text; its pages lie next to it
        std::string layer;
        std::string skin;      // empty: the default skin
        std::string animation; // empty: none; otherwise looped on track 0
    };

    static constexpr int32_t KeepCount = 3;
    static constexpr const char* kDefaultShader = "Skeletal/Default";

    class Node : public SceneGraph::Node {
    public:
        Node(GroupNode* parent, platform::Entity* object, std::vector<std::shared_ptr<platform::Material>> materials,
             std::shared_ptr<const Description> description);
        ~Node() override;

        void SetDepth(float z) override;
        void SetActive(bool active) override;
        void SetLayerColor(const std::string& layer, platform::Color tint, float saturation) override;
        // Timed form on track 0: t < 0 loops the animation; 0 <= t <= 1 poses it, frozen, at that fraction.
        void Animate(const std::string& animation, float t) override;
        bool GetBounds(platform::Bounds& box) override;
        bool HitTest(platform::Vector2 worldPoint) override;
        std::optional<std::vector<std::string>> GetLayers() override;
        void Release() override;

        // Track form: weight is carried but not used.
        void Animate(const std::string& animation, int track, float weight, float speed, float mix, bool loop);
        void SelectSkin(const std::string& skin);
        // Poses the skeleton now from its animation state and rebuilds the mesh.
        void ForceApply();

        platform::spine::SkeletonAnimation* skeleton() const;
        const std::shared_ptr<platform::spine::TrackEntry>& currentEntry() const { return currentEntry_; }
        const Description& description() const { return *description_; }
        const std::vector<std::shared_ptr<platform::Material>>& materials() const { return materials_; }
        bool saturationEnabled() const { return saturationEnabled_; }

    private:
        platform::Ref<platform::Entity> object_;
        std::shared_ptr<platform::spine::TrackEntry> currentEntry_;
        std::shared_ptr<const Description> description_;
        bool saturationEnabled_ = false;
        std::vector<std::shared_ptr<platform::Material>> materials_;
    };

    // Set by the scene's set-up; page materials are made with it (Skeletal/Default when none).
    std::shared_ptr<platform::Shader> _shader;

    void Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) override;
    // Throws std::invalid_argument for a description of another kind or a null parent.
    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;
};

} // namespace narravel::player::scene2dnodes
