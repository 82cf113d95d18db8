#pragma once
// VideoNode: the node kind that shows a playing video on a quad in a scene layer, tinted by the node colour
// and the layer's tint and saturation, optionally with the frame's transparency in one half of the frame
// (separateAlpha). While enabled it is the scene's factory for VideoNode::Description and the scene's video
// contract (the `Video` command's placement).
//
// Preload fetches the file as bytes for a looping video (VideoDataLoader) and as a local file whenever the
// provider can name one otherwise (VideoFileLoader; a web address is no local file: its bytes are fetched).
// Create makes the quad's object and material and starts the player; the quad is laid out once the player
// is ready (OnVideoLoad): a size below 0.01 is derived from the other one and the video's aspect, centring
// the quad on x (or y) for that axis; texture coordinates are inset by 1.5 pixels on an axis whose size is
// not a multiple of 16 (decoder padding).
//
// Also: when the player turns ready before its texture exists, the layout waits for the texture instead of
// leaving the node without a quad.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "platform/core/statics.h"
#include "platform/gfx/material.h"
#include "platform/gfx/shader.h"
#include "resources/asset_loader.h"
#include "scene/node.h"
#include "scene/video_contract.h"
#include "video/video_player_facade.h"

namespace narravel::player::scene2dnodes {

// The fetched video: exactly one of the two is set.
struct VideoAsset {
    std::optional<std::vector<uint8_t>> data;
    std::string filePath;
    bool HasFilePath() const { return !filePath.empty(); }
};

class VideoDataLoader : public AssetLoader<VideoAsset> {
public:
    void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override;
};

class VideoFileLoader : public VideoDataLoader {
public:
    void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override;
};

class VideoNode : public platform::Behaviour, public NodeFactory, public VideoContract {
public:
    enum class SeparateAlpha : int32_t { Interleaved = 0, AlphaOnRight = 1, AlphaOnBottom = 2 };

    struct Description : SceneGraph::NodeDescription {
        std::string path;
        std::string layer;
        bool loop = false;
        float x = 0, y = 0, w = 0, h = 0;
        float r = 1, g = 1, b = 1, a = 1;
        SeparateAlpha separateAlpha = SeparateAlpha::Interleaved;
    };

    // The quad of a video of vw x vh for a description: position, size and texture rectangle.
    struct Layout {
        float x = 0, y = 0, width = 0, height = 0;
        platform::Vector2 uvMin{0, 0}, uvMax{1, 1};
    };
    static Layout ComputeLayout(const Description& d, int videoWidth, int videoHeight);
    // Whether the layout enables "SEPARATE_ALPHA", and the "_AlphaOffset" it sets.
    static std::optional<platform::Vector4> AlphaOffset(SeparateAlpha layout);

    static constexpr const char* kDefaultShader = "Scene2D/Video";

    class Node : public SceneGraph::Node {
    public:
        Node(GroupNode* parent, std::shared_ptr<const Description> description, platform::Entity* object,
             std::shared_ptr<platform::Material> material, std::unique_ptr<video::VideoPlayerFacade> player);
        ~Node() override;

        void SetDepth(float z) override;
        void SetActive(bool active) override;
        void SetLayerColor(const std::string& layer, platform::Color tint, float saturation) override;
        bool GetBounds(platform::Bounds& box) override;
        bool HitTest(platform::Vector2 worldPoint) override;
        void Release() override;

        // Lays the quad out from the player's texture (the player's ready callback).
        void OnVideoLoad();

        video::VideoPlayerFacade& player() { return *video_; }
        platform::Entity* sceneObject() const { return sceneObject_.Get(); }
        const std::shared_ptr<platform::Material>& material() const { return material_; }
        const Description& description() const { return *description_; }

    private:
        std::unique_ptr<video::VideoPlayerFacade> video_;
        platform::Ref<platform::Entity> sceneObject_;
        std::shared_ptr<platform::Material> material_;
        std::shared_ptr<const Description> description_;
    };

    // Set by the scene's set-up; Scene2D/Video when none.
    std::shared_ptr<platform::Shader> _shader;

    SceneGraph::NodeList Expand(const SceneGraph::NodeDescriptionPtr&, const SceneGraph::Variables&) override {
        return {};
    }
    void Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) override;
    // Throws std::invalid_argument for a description of another kind or a null parent.
    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;

    // The scene's `Video` command.
    void RequestVideo(AssetRequestSink& sink, const std::string& path) override;
    SceneGraph::NodeDescriptionPtr MakeDescription(const Placement& placement) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::SinkToken contractToken_; // the scene's video contract, while enabled
};

// Adds the video node's records ("Narravel.Player.Scene2DNodes.VideoNode+Description") to the registry
// (after the scene's own); safe to call again.
void RegisterVideoNodeRecords();

// Declares the records and adds the video node kind to the entity that hosts the scene's node kinds.
VideoNode* AddVideoNodeKind(platform::Entity& host);

} // namespace narravel::player::scene2dnodes
